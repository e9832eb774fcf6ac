// Window records, painting and child windows.
#include <algorithm>

#include "platform/ui/host.h"
#include "platform/ui/transcript.h"

namespace ui {
namespace {

// Used until a program's start-up sets a real host: shows nothing, answers every prompt
// with its safe default.
class NoHost final : public Host {
 public:
  // No input can arrive without a host, so a dialog still running is ended at once with 2, the
  // value of Answer::Cancel. Without this RunDialog would have nothing to end it.
  void RunModalLoop(Window& dialog) override {
    if (!dialog.ended) EndDialog(&dialog, 2);
  }
  // Where there is a choice, the declining answer is given: Cancel for OkCancel, No for YesNo. The
  // second member marks the result as unanswered, which the transcript line shows.
  MessageBoxResult AskMessageBox(const MessageBoxRequest& request) override {
    const Answer answer = request.buttons == Buttons::Ok         ? Answer::Ok
                          : request.buttons == Buttons::OkCancel ? Answer::Cancel
                                                                 : Answer::No;
    return {answer, true};
  }
  FileDialogResult AskFile(const FileDialogRequest&) override { return {std::nullopt, true}; }
  int SystemMetric(Metric) override { return kScrollBarSize; }
  Rect DesktopRect() override { return {0, 0, 1920, 1080}; }
};

Host* currentHost = nullptr;

// Rectangles that do not meet would give a negative width or height, so the far edge is moved to
// the near one and the result is empty. Spans 0..10 and 20..30 first give 20..10, then 20..20.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// The bounding box of both, which can include pixels that neither covers. An empty rectangle still
// stretches the result to its edges.
Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Rect ClientRect(Window* window) {
  const Size size = ClientSize(window);
  return {0, 0, size.width, size.height};
}

void DeliverPaint(Window& window) {
  // A hidden window keeps its queued paint; it is delivered once the window is visible.
  if (!window.visible || !window.paintPending) return;
  // The request is copied and cleared before the handler runs. An Invalidate made inside the
  // handler then queues a fresh paint, where clearing afterwards would lose it.
  const Rect area = window.invalid;
  const bool erase = window.erasePending;
  window.paintPending = false;
  window.erasePending = false;
  Message paint;
  paint.type = MessageType::Paint;
  if (window.kind == WindowKind::Dialog) {
    if (erase) CurrentHost().EraseDialog(window, area);
    SendToDialog(window, paint);
  } else {
    if (erase) {
      // A child's pixels live in its surface, so erasing means filling them here, while a dialog
      // is erased by the host. Invalidate has already clipped the area to the client size.
      for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
          window.surface.At(x, y) = window.layout.background;
      }
      CurrentHost().SurfaceChanged(window);
    }
    SendToChild(window, paint);
  }
}

}  // namespace

// The pointer is kept but not owned, so the host must outlive its use here. Null brings back the
// fallback.
void SetHost(Host* host) { currentHost = host; }

Host& CurrentHost() {
  static NoHost fallback;
  return currentHost ? *currentHost : fallback;
}

// An id of kNoId finds nothing, although controls hold that value by default. With duplicate ids
// the first control in the list wins. The pointer refers into the vector, so it ends when the
// vector reallocates.
Control* Window::FindControl(int id) {
  for (Control& control : controls) {
    if (control.id == id && id != kNoId) return &control;
  }
  return nullptr;
}

const Control* Window::FindControl(int id) const {
  return const_cast<Window*>(this)->FindControl(id);
}

std::string WindowName(const Window* window) {
  if (window == nullptr) return "none";
  if (window->kind == WindowKind::Child) return "child";
  return std::to_string(window->Id());
}

Window* ActiveDialog() {
  const auto& dialogs = OpenDialogs();
  return dialogs.empty() ? nullptr : dialogs.back();
}

bool SendToDialog(Window& dialog, const Message& message) {
  return dialog.dialogProc ? dialog.dialogProc(&dialog, message) : false;
}

intptr_t SendToChild(Window& child, const Message& message) {
  return child.windowProc ? child.windowProc(&child, message) : 0;
}

void SendCommand(Window& dialog, int id, Notification notification) {
  Message command;
  command.type = MessageType::Command;
  command.id = id;
  command.notification = notification;
  SendToDialog(dialog, command);
}

// Tests the same two flags as DeliverPaint, so a paint queued for a hidden window does not count.
// Otherwise a caller that loops until nothing is pending would never finish.
bool PaintsPending() {
  for (Window* dialog : OpenDialogs()) {
    if (dialog->visible && dialog->paintPending) return true;
    for (const auto& child : dialog->children) {
      if (child->visible && child->paintPending) return true;
    }
  }
  return false;
}

void DeliverPaints() {
  // A paint handler may open or close dialogs; walk a copy.
  const std::vector<Window*> dialogs = OpenDialogs();
  for (Window* dialog : dialogs) {
    // Only the pointer value is compared, so a dialog that an earlier handler closed is skipped
    // without being touched. One opened during the walk is not in the copy and is passed over.
    if (std::find(OpenDialogs().begin(), OpenDialogs().end(), dialog) == OpenDialogs().end()) {
      continue;
    }
    DeliverPaint(*dialog);
    // A handler may add children, which would invalidate iterators into the vector. Indexing with
    // a size read on each round copes with that and reaches the new ones too.
    for (size_t i = 0; i < dialog->children.size(); ++i) DeliverPaint(*dialog->children[i]);
  }
}

Window* CreateChildWindow(Window* parent, const ChildWindowSpec& layout, WindowProc procedure) {
  if (parent == nullptr || parent->kind != WindowKind::Dialog) {
    ReportError("a child window needs a dialog as its parent");
    return nullptr;
  }
  auto child = std::make_unique<Window>();
  child->kind = WindowKind::Child;
  child->parent = parent;
  child->layout = layout;
  child->windowProc = procedure;
  // Taken before the move. The parent's list owns the child from here on, and its address stays
  // the same when the list grows.
  Window* window = child.get();
  parent->children.push_back(std::move(child));
  // The surface is sized and the host told before Create goes out, since the procedure may already
  // draw or set scroll bars. ClientSize reads the layout, so that must be stored first.
  const Size size = ClientSize(window);
  window->surface.Resize(size.width, size.height, layout.background);
  CurrentHost().ChildCreated(*window);
  Message message;
  message.type = MessageType::Create;
  SendToChild(*window, message);
  message.type = MessageType::Size;
  SendToChild(*window, message);
  return window;
}

void ShowWindow(Window* window) {
  // Showing a visible window again does nothing, so it queues no second paint.
  if (window == nullptr || window->visible) return;
  window->visible = true;
  CurrentHost().WindowShown(*window);
  Invalidate(window, nullptr, true);
}

void Invalidate(Window* window, const Rect* area, bool erase) {
  if (window == nullptr) return;
  const Rect client = ClientRect(window);
  const Rect wanted = area ? Intersect(*area, client) : client;
  // Areas queued before delivery merge: spans 0..10 and 30..40 become 0..40, gap included. Without
  // a pending paint the old rectangle is left over from an earlier one and is replaced. An area
  // outside the client becomes empty but still queues a paint.
  window->invalid = window->paintPending ? Union(window->invalid, wanted) : wanted;
  window->paintPending = true;
  // One request with erase is enough for the whole merged area to be erased.
  window->erasePending = window->erasePending || erase;
  CurrentHost().PaintQueued(*window);
}

Size ClientSize(Window* window) {
  if (window == nullptr) return {};
  if (window->kind == WindowKind::Dialog) {
    return {DialogUnitsToPixelsX(window->dialogTemplate->width),
            DialogUnitsToPixelsY(window->dialogTemplate->height)};
  }
  // A child's layout is already in pixels and includes its bars: 200 wide with a vertical bar of
  // 17 leaves 183.
  Size size{window->layout.width, window->layout.height};
  if (window->layout.verticalScrollBar) size.width -= SystemMetric(Metric::VerticalScrollBarWidth);
  if (window->layout.horizontalScrollBar) {
    size.height -= SystemMetric(Metric::HorizontalScrollBarHeight);
  }
  // A window narrower than its bar, say 10 against 17, would otherwise report a negative size.
  size.width = std::max(size.width, 0);
  size.height = std::max(size.height, 0);
  return size;
}

void SetScrollInfo(Window* window, ScrollBar bar, const ScrollInfo& info, bool /*redraw*/) {
  if (window == nullptr || window->kind != WindowKind::Child) return;
  ScrollInfo stored = info;
  // The order matters: max is raised to min first, so that the limits of the page clamp cannot
  // cross. With 0..99 and page 10 the last position is 99 - 9 = 90, so 95 is stored as 90. Page 0
  // acts like page 1 and allows 99. GetScrollInfo returns these corrected values, not the ones
  // passed in.
  stored.max = std::max(stored.max, stored.min);
  stored.page = std::clamp(stored.page, 0, stored.max - stored.min + 1);
  const int last = std::max(stored.min, stored.max - std::max(stored.page - 1, 0));
  stored.position = std::clamp(stored.position, stored.min, last);
  window->scroll[static_cast<int>(bar)] = stored;
  CurrentHost().ScrollBarChanged(*window, bar);
}

ScrollInfo GetScrollInfo(Window* window, ScrollBar bar) {
  if (window == nullptr || window->kind != WindowKind::Child) return {};
  return window->scroll[static_cast<int>(bar)];
}

int SystemMetric(Metric metric) { return CurrentHost().SystemMetric(metric); }

Rect DesktopRect() { return CurrentHost().DesktopRect(); }

Rect WindowRect(Window* window) {
  if (window == nullptr) return {};
  if (window->kind == WindowKind::Dialog) return window->frame;
  return {window->layout.x, window->layout.y, window->layout.x + window->layout.width,
          window->layout.y + window->layout.height};
}

void MoveDialog(Window* dialog, int x, int y) {
  if (dialog == nullptr || dialog->kind != WindowKind::Dialog) return;
  const int width = dialog->frame.Width();
  const int height = dialog->frame.Height();
  dialog->frame = {x, y, x + width, y + height};
  CurrentHost().DialogMoved(*dialog);
}

Surface* WindowSurface(Window* window) {
  if (window == nullptr || window->kind != WindowKind::Child) return nullptr;
  return &window->surface;
}

void SurfaceChanged(Window* window) {
  if (window != nullptr && window->kind == WindowKind::Child) CurrentHost().SurfaceChanged(*window);
}

}  // namespace ui
