// The preview window: a 480 x 360 child of dialog 101 in which mouse gestures edit the
// current cell according to the edit mode, with an inverted rubber band while they last.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/ui.h"

namespace celleditor {

class CDirectDraw;

// The gesture under way and the band on the screen, in preview pixels.
struct PreviewDrag {
  bool dragging = false;       // the button went down in the preview and is not yet up there
  bool bandShown = false;      // an inverted band is on the screen
  int startX = 0, startY = 0;  // the button-down point
  int endX = 0, endY = 0;      // the latest point of the gesture
};

extern PreviewDrag previewDrag;

// The cell origin lies on this preview pixel at every zoom.
inline constexpr int kPreviewOriginX = 240;
inline constexpr int kPreviewOriginY = 240;

// Creates the (hidden) preview window in the dialog and keeps it as editorState.preview.
// The window's creation makes the preview's renderer, which stays until released.
ui::Window* CreatePreviewWindow(ui::Window* dialog);

// The preview's renderer, null when there is none.
CDirectDraw* PreviewRenderer();
// A renderer that painting and loading may use.
bool RendererReady();
// Puts `renderer` in the preview's place and hands back the one that was there. The window
// puts its own there; tests, the benchmark and the command line put one made without a
// window (MakeWindowlessRenderer).
std::unique_ptr<CDirectDraw> SetPreviewRenderer(std::unique_ptr<CDirectDraw> renderer);
// Releases the preview's renderer: the bitmap slots it lent records to are emptied, then its
// textures, device and 3D object go.
void ReleasePreviewRenderer();

intptr_t PreviewWndProc(ui::Window* window, const ui::Message& message);
// Queues a new frame of the whole preview, erased first.
void InvalidatePreview();
// The preview's paint: with a ready renderer one frame (clear, camera, contents, present).
void PaintPreview(ui::Window* window);
// One frame of the editor's state: clear, camera for the zoom, contents, present.
void DrawPreviewFrame(CDirectDraw& renderer);

// The band relative to the origin, in preview pixels (not scaled by the zoom).
ui::Rect GetBandRect();
// A rectangle outline or a line, inverting the pixels underneath; drawing it again
// restores them.
void DrawBandRect(ui::Window* window, int x0, int y0, int x1, int y1);
void DrawBandLine(ui::Window* window, int x0, int y0, int x1, int y1);

}  // namespace celleditor
