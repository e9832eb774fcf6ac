// Pictures of every dialog of the toolset as the Qt host shows them, for the documentation:
//   dialog_gallery FOLDER
// writes celleditor-101.png, celleditor-102.png, recteditor-101.png and interpolator-101.png
// into FOLDER, each a `snapwindow` of the dialog shown offscreen. The preview areas are stand-in
// child windows (dark grey with an outline) at the pixel rectangles the programs use.
#include <cstdio>
#include <string>

#include "platform/qt/qt_host.h"
#include "platform/ui/draw.h"
#include "platform/ui/transcript.h"
#include "platform/ui/ui.h"
#include "resources/celleditor_dialogs.h"
#include "resources/interpolator_dialogs.h"
#include "resources/recteditor_dialogs.h"

namespace {

constexpr uint32_t kPreviewFill = ui::Rgb(64, 64, 64);
constexpr uint32_t kPreviewOutline = ui::Rgb(160, 160, 160);

// What the dialog being pictured shows besides its template.
struct Scene {
  const ui::DialogTemplate* dialogTemplate = nullptr;
  ui::ChildWindowSpec preview;  // none when width is 0
  bool fillLists = false;       // the interpolator's two lists with "%d - " lines
  bool rectNumber = false;      // CellEditor's RECT# number, painted by the dialog
};
Scene scene;

intptr_t PreviewProc(ui::Window* window, const ui::Message& message) {
  if (message.type != ui::MessageType::Paint) return 0;
  const ui::Size size = ui::ClientSize(window);
  ui::PaintContext paint(window);
  paint.FillRect({0, 0, size.width, size.height}, kPreviewFill);
  paint.SetPenColour(kPreviewOutline);
  paint.MoveTo(0, 0);
  paint.LineTo(size.width - 1, 0);
  paint.LineTo(size.width - 1, size.height - 1);
  paint.LineTo(0, size.height - 1);
  paint.LineTo(0, 0);
  return 0;
}

bool DialogProc(ui::Window* dialog, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::InitDialog: {
      if (scene.preview.width > 0) {
        ui::Window* child = ui::CreateChildWindow(dialog, scene.preview, PreviewProc);
        const ui::Size client = ui::ClientSize(child);
        if (scene.preview.horizontalScrollBar) {
          ui::SetScrollInfo(child, ui::ScrollBar::Horizontal, {0, 639, client.width, 0}, true);
        }
        if (scene.preview.verticalScrollBar) {
          ui::SetScrollInfo(child, ui::ScrollBar::Vertical, {0, 479, client.height, 0}, true);
        }
        ui::ShowWindow(child);
      }
      if (scene.fillLists) {
        for (const int id :
             {resources::interpolator::kIdStartList, resources::interpolator::kIdEndList}) {
          for (int i = 0; i < 1024; ++i) ui::ListAdd(dialog, id, std::to_string(i) + " - ");
        }
      }
      return true;
    }
    case ui::MessageType::Paint:
      if (scene.rectNumber) {
        ui::PaintContext paint(dialog);
        paint.DrawText({190, 380, 240, 430}, "0");
      }
      return true;
    case ui::MessageType::Command:
      if (message.id == 2) ui::EndDialog(dialog, 0);
      return true;
    default:
      return false;
  }
}

int Entry() { return ui::RunDialog(*scene.dialogTemplate, nullptr, DialogProc); }

ui::ChildWindowSpec Preview(int width, int height, bool bars) {
  ui::ChildWindowSpec layout;
  layout.className = "child";
  layout.x = 5;
  layout.y = 5;
  layout.width = width;
  layout.height = height;
  layout.horizontalScrollBar = bars;
  layout.verticalScrollBar = bars;
  layout.background = kPreviewFill;
  return layout;
}

bool Picture(const Scene& pictured, const std::string& path) {
  scene = pictured;
  const ui::ScriptRun run = qtui::RunScriptOnDesktop("snapwindow " + ui::Quote(path) + "\n", Entry);
  if (run.status != 0) {
    std::fprintf(stderr, "%s: status %d\n%s", path.c_str(), run.status, run.transcript.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "dialog_gallery");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  bool ok = true;
  ok &= Picture({&resources::kCellEditorMain, Preview(480, 360, false), false, true},
                folder + "celleditor-101.png");
  ok &= Picture({&resources::kCellEditorNumeric, {}, false, false}, folder + "celleditor-102.png");
  ok &= Picture({&resources::kRectEditorMain, Preview(500, 400, true), false, false},
                folder + "recteditor-101.png");
  ok &= Picture({&resources::kInterpolatorMain, {}, true, false}, folder + "interpolator-101.png");
  return ok ? 0 : 1;
}
