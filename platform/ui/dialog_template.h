// Dialog templates as data: what a dialog shows before its procedure runs.
// Positions and sizes are in dialog units; hosts turn them into pixels with ToPixels.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ui {

// Controls without an id of their own (labels, group boxes) share this one.
inline constexpr int kNoId = -1;

enum class ControlKind {
  Button,
  CheckBox,     // automatic: a click toggles it
  RadioButton,  // automatic: a click checks it and unchecks the rest of its group
  Edit,         // single line
  ListBox,
  Label,
  GroupBox,
};

// Style bits beyond the kind.
enum ControlStyle : uint32_t {
  kStyleNone = 0,
  kStyleGroupStart = 1u << 0,        // first control of a radio group
  kStyleDefault = 1u << 1,           // default push button: Enter sends its id
  kStyleAutoHScroll = 1u << 2,       // edit: scrolls instead of stopping at the right edge
  kStyleBorder = 1u << 3,            // edit, list box: drawn with a border
  kStyleNotify = 1u << 4,            // list box: tells the dialog about selection changes
  kStyleVScroll = 1u << 5,           // list box: vertical scroll bar
  kStyleNoIntegralHeight = 1u << 6,  // list box: exact height, not rounded to whole lines
};

struct ControlTemplate {
  int id = kNoId;
  ControlKind kind = ControlKind::Label;
  std::string_view text;                    // UTF-8
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  uint32_t style = kStyleNone;
};

struct DialogTemplate {
  int id = 0;  // the template's resource id; names the dialog in transcripts
  std::string_view caption;
  std::string_view fontFace;
  int fontPoints = 9;
  int width = 0, height = 0;  // dialog units
  std::span<const ControlTemplate> controls;
};

// Dialog units to pixels at base units 8 x 12: x times 2, y times 1.5.
constexpr int DialogUnitsToPixelsX(int units) { return units * 2; }
constexpr int DialogUnitsToPixelsY(int units) { return units * 3 / 2; }

}  // namespace ui
