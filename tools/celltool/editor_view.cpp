// What celltool takes from the cell editor: its bitmap loader, its tables and state, its
// preview frame and its renderer. With program_commands.cpp the one place that calls into
// the programs' code.
#include "tools/celltool/editor_view.h"

#include <cstdint>
#include <string>
#include <vector>

#include "celldata/cell_file.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_shell.h"
#include "celleditor/editor_state.h"
#include "celleditor/preview_window.h"
#include "celleditor/render/bitmap_loader.h"
#include "celleditor/render/renderer.h"
#include "resources/celleditor_dialogs.h"
#include "tools/celltool/files.h"
#include "tools/celltool/inspect.h"

namespace celltool {

// The index counts from 0 and the file names from 1: index 0 is image1.bmp. The picture goes
// through the editor's own loader and is then dropped, so usable means that the editor would
// accept it. Width and height are set only in that case.
BitmapStatus ProbeBitmap(const std::string& folder, int index) {
  BitmapStatus status;
  status.file = "image" + std::to_string(index + 1) + ".bmp";
  const std::string path = folder + status.file;
  status.exists = PathExists(path);
  if (!status.exists) return status;
  std::vector<uint32_t> picture;
  int32_t width = 0, height = 0;
  status.usable =
      celleditor::Load256Bitmapbits(&picture, &width, &height, path.c_str(), nullptr) == 1;
  if (status.usable) {
    status.width = width;
    status.height = height;
  }
  return status;
}

std::array<BitmapStatus, 12> ProbeBitmaps(const std::string& folder) {
  std::array<BitmapStatus, 12> statuses;
  for (int i = 0; i < 12; ++i) statuses[static_cast<size_t>(i)] = ProbeBitmap(folder, i);
  return statuses;
}

uint32_t BackgroundByName(std::string_view name) {
  using namespace resources::celleditor;
  if (name == "white") return celleditor::BackgroundColour(kIdBackgroundWhite);
  if (name == "black") return celleditor::BackgroundColour(kIdBackgroundBlack);
  if (name == "purple") return celleditor::BackgroundColour(kIdBackgroundPurple);
  if (name == "cyan") return celleditor::BackgroundColour(kIdBackgroundCyan);
  return 0;
}

EditorView::~EditorView() {
  // The renderer is held by the editor's code, not by this object, so a view that never opened
  // must not release it.
  if (open_) celleditor::ReleasePreviewRenderer();
}

// Fills the editor's global tables, so views share them and the last one opened decides what is
// drawn. The renderer is made after the tables are replaced: when that fails, the tables already
// hold the new document.
bool EditorView::Open(const CellDataFile& doc, const std::string& folder, int width, int height) {
  celleditor::cells = doc.cells;
  celleditor::rects = doc.rects;
  celleditor::hitSets = doc.hitSets;
  celleditor::names = doc.names;
  dataFolder = folder;
  auto renderer = celleditor::MakeWindowlessRenderer(width, height);
  if (!renderer) return false;
  celleditor::SetPreviewRenderer(std::move(renderer));
  open_ = true;
  width_ = width;
  height_ = height;
  // Takes no arguments and works from the editor's globals, so the folder and the renderer have to
  // be in place before this call.
  celleditor::ReloadBitmaps();
  return true;
}

std::array<bool, 12> EditorView::LoadedBitmaps() const {
  std::array<bool, 12> loaded{};
  // With open_ false the loop does not run and every slot reports false.
  for (size_t i = 0; open_ && i < loaded.size(); ++i)
    loaded[i] = celleditor::bitmapTextures[i] != nullptr;
  return loaded;
}

namespace {

// Takes the pixels out of the back buffer, which the next frame invalidates. The rows are read as
// one block of width times height pixels, with no gap between them.
Picture Copy(const gfx3d::PixelView& view) {
  Picture picture;
  picture.width = view.width;
  picture.height = view.height;
  picture.pixels.assign(view.pixels, view.pixels + static_cast<size_t>(view.width) * view.height);
  return picture;
}

}  // namespace

// DrawPreviewFrame receives only the renderer, so the settings reach it through the editor's
// state. Each setting is assigned on every call, so none is left over from an earlier preview. The
// result is empty when there is no renderer.
Picture EditorView::Preview(const PreviewSettings& settings) {
  celleditor::CDirectDraw* dd = celleditor::PreviewRenderer();
  if (dd == nullptr) return {};
  celleditor::EditorState& state = celleditor::editorState;
  state.currentCell = settings.cell;
  state.currentLayer = settings.layer;
  state.editMode = celleditor::CellEditMode{settings.mode};
  state.zoomIndex = settings.zoomIndex;
  state.testFlipX = settings.mirrorX ? 1 : 0;
  state.testFlipY = settings.mirrorY ? 1 : 0;
  dd->SetClearColor(settings.background);
  celleditor::DrawPreviewFrame(*dd);
  return Copy(dd->Device()->BackBuffer());
}

// Returns a view of the back buffer, not a copy as Preview does: use or copy it before drawing
// again.
gfx3d::PixelView EditorView::DrawRun(int first, int32_t x, int32_t y, uint32_t clear) {
  celleditor::CDirectDraw* dd = celleditor::PreviewRenderer();
  if (dd == nullptr) return {};
  dd->SetClearColor(clear);
  dd->BeginFrame();
  // Index 3 is the 100 % zoom, the same as the default in PreviewSettings.
  dd->SetEyeForZoom(celleditor::ZoomFactor(3));
  dd->SetupCamera();
  dd->ResetWorld();
  celleditor::CellPlacement placement;
  placement.x = x;
  placement.y = y;
  placement.highlightLayer = 0;
  placement.allBright = true;
  dd->DrawCell(&celleditor::bitmapTextures, &celleditor::cells, &celleditor::rects,
               static_cast<uint32_t>(first), placement);
  dd->EndFrame();
  return dd->Device()->BackBuffer();
}

}  // namespace celltool
