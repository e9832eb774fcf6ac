/*
 * Turns notification and scroll request values into fixed lower-case words. Each function returns
 * a string literal, so the caller has nothing to free and the pointer stays valid.
 */
#include "tests/support/ui_names.h"

const char* NotificationName(ui::Notification notification) {
  switch (notification) {
    case ui::Notification::Clicked:
      return "clicked";
    case ui::Notification::Change:
      return "change";
    case ui::Notification::SetFocus:
      return "setfocus";
    case ui::Notification::KillFocus:
      return "killfocus";
    case ui::Notification::SelectionChange:
      return "selchange";
    case ui::Notification::None:
      // Leaves the switch for the last return, which also serves a value outside the enumerators.
      break;
  }
  return "none";
}

const char* RequestName(ui::ScrollRequest request) {
  switch (request) {
    case ui::ScrollRequest::LineUp:
      return "lineup";
    case ui::ScrollRequest::LineDown:
      return "linedown";
    case ui::ScrollRequest::PageUp:
      return "pageup";
    case ui::ScrollRequest::PageDown:
      return "pagedown";
    case ui::ScrollRequest::ThumbTrack:
      return "track";
    case ui::ScrollRequest::ThumbPosition:
      return "position";
    case ui::ScrollRequest::Top:
      return "top";
    case ui::ScrollRequest::Bottom:
      return "bottom";
    case ui::ScrollRequest::EndScroll:
      // Shares the final return with values that match no case.
      break;
  }
  return "end";
}
