#include "celleditor/preview_window.h"

#include <algorithm>
#include <bit>
#include <new>

#include "celldata/cell_data.h"
#include "celleditor/bitmaps.h"
#include "celleditor/editor_state.h"
#include "celleditor/render/renderer.h"
#include "platform/ui/draw.h"

namespace celleditor {

PreviewDrag previewDrag;

namespace {

constexpr int kWidth = kPreviewWidth;
constexpr int kHeight = kPreviewHeight;
// Half the length of the axes through the cell origin, in cell pixels: past the preview's
// edges at every zoom.
constexpr int32_t kAxisHalf = 999;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

std::unique_ptr<CDirectDraw> previewRenderer;

// One pixel of scale drag: 1.001 and its single-precision reciprocal.
const float kScaleUp = std::bit_cast<float>(0x3F8020C5u);
const float kScaleDown = std::bit_cast<float>(0x3F7FBE87u);

// A preview coordinate as cell space at the current zoom, truncated toward zero.
int32_t ToCell(int pixel, int origin) {
  const float f = ZoomFactor(editorState.zoomIndex);
  return static_cast<int32_t>(f * static_cast<float>(pixel - origin));
}

void EraseLine() {
  const PreviewDrag& d = previewDrag;
  if (d.bandShown) DrawBandLine(editorState.preview, d.startX, d.startY, d.endX, d.endY);
}

void EraseRect() {
  const PreviewDrag& d = previewDrag;
  if (d.bandShown) DrawBandRect(editorState.preview, d.startX, d.startY, d.endX, d.endY);
}

void ShowLine() {
  const PreviewDrag& d = previewDrag;
  DrawBandLine(editorState.preview, d.startX, d.startY, d.endX, d.endY);
  previewDrag.bandShown = true;
}

// A stored word moved by a pixel difference. Words from a file may lie anywhere, so the sum
// wraps as the 32-bit word does instead of overflowing.
int32_t Moved(int32_t word, int pixels) {
  return static_cast<int32_t>(static_cast<uint32_t>(word) + static_cast<uint32_t>(pixels));
}

// A scale multiplied once per pixel of the drag, in single precision step by step.
float Scaled(float scale, int pixels) {
  for (int i = 0; i < pixels; ++i) scale *= kScaleUp;
  for (int i = 0; i < -pixels; ++i) scale *= kScaleDown;
  return scale;
}

void ButtonDown(int px, int py) {
  PreviewDrag& d = previewDrag;
  d.dragging = true;
  switch (editorState.editMode) {
    case CellEditMode::Center: {
      CellDef& cell = cells[editorState.currentCell];
      cell.centerX = ToCell(px, kPreviewOriginX);
      cell.centerY = ToCell(py, kPreviewOriginY);
      InvalidatePreview();
      return;
    }
    case CellEditMode::Rect:
      EraseRect();  // the flag stays: the band is now an empty one at the new point
      break;
    default:
      break;
  }
  d.startX = d.endX = px;
  d.startY = d.endY = py;
}

void MouseMove(int px, int py) {
  PreviewDrag& d = previewDrag;
  if (!d.dragging) return;
  switch (editorState.editMode) {
    case CellEditMode::Move:
      EraseLine();
      d.endX = px;
      d.endY = py;
      ShowLine();
      break;
    case CellEditMode::Rect:
      EraseRect();
      d.endX = px;
      d.endY = py;
      DrawBandRect(editorState.preview, d.startX, d.startY, d.endX, d.endY);
      d.bandShown = true;
      break;
    case CellEditMode::Rotate:
    case CellEditMode::ScaleX:
      EraseLine();
      d.endX = px;
      ShowLine();
      break;
    case CellEditMode::ScaleY:
      EraseLine();
      d.endY = py;
      ShowLine();
      break;
    case CellEditMode::Center:
      break;
  }
}

void ButtonUp(int px, int py) {
  PreviewDrag& d = previewDrag;
  if (!d.dragging) return;
  d.dragging = false;
  CellPart& part = CurrentPart();
  switch (editorState.editMode) {
    case CellEditMode::Move:
      EraseLine();
      d.endX = px;
      d.endY = py;
      d.bandShown = false;
      // One preview pixel is one cell pixel of movement at every zoom.
      part.x = Moved(part.x, d.endX - d.startX);
      part.y = Moved(part.y, d.endY - d.startY);
      InvalidatePreview();
      break;
    case CellEditMode::Rect:
      // The band stays on the screen for the judgement-rectangle buttons.
      d.endX = px;
      d.endY = py;
      break;
    case CellEditMode::Center:
      break;
    case CellEditMode::Rotate:
      EraseLine();
      d.endX = px;
      part.angle = Moved(part.angle, d.endX - d.startX);
      InvalidatePreview();
      break;
    case CellEditMode::ScaleX:
      EraseLine();
      d.endX = px;
      part.scaleX = Scaled(part.scaleX, d.endX - d.startX);
      InvalidatePreview();
      break;
    case CellEditMode::ScaleY:
      EraseLine();
      d.endY = py;
      part.scaleY = Scaled(part.scaleY, d.endY - d.startY);  // a downward drag enlarges
      InvalidatePreview();
      break;
  }
}

// Draws with a one-pixel black pen that inverts, then puts the context back as it was.
class BandPen {
 public:
  explicit BandPen(ui::Window* window) : context_(window) {
    previousOp_ = context_.SetRasterOp(ui::RasterOp::Not);
    previousPen_ = context_.SetPenColour(kBlack);
  }
  ~BandPen() {
    context_.SetPenColour(previousPen_);
    context_.SetRasterOp(previousOp_);
  }
  BandPen(const BandPen&) = delete;
  BandPen& operator=(const BandPen&) = delete;
  ui::DeviceContext& context() { return context_; }

 private:
  ui::WindowContext context_;
  ui::RasterOp previousOp_;
  uint32_t previousPen_;
};

// What one frame shows between the camera and the present.
void DrawPreviewContents(CDirectDraw& dd) {
  const EditorState& s = editorState;
  dd.DrawLine(0, -kAxisHalf, 0, kAxisHalf, kBlack);
  dd.DrawLine(-kAxisHalf, 0, kAxisHalf, 0, kBlack);
  const bool rectMode = s.editMode == CellEditMode::Rect;
  const bool centerMode = s.editMode == CellEditMode::Center;
  const uint32_t cell = static_cast<uint32_t>(s.currentCell);
  CellPlacement placement;
  placement.mirrorX = s.testFlipX != 0;
  placement.mirrorY = s.testFlipY != 0;
  placement.highlightLayer = s.currentLayer;
  placement.allBright = rectMode || centerMode;
  dd.DrawCell(&bitmapTextures, &cells, &rects, cell, placement);
  if (rectMode) {
    dd.ResetWorld();
    dd.DrawHitRects(&cells, &hitSets, cell, 0, 0, 0, s.testFlipX != 0, s.testFlipY != 0, 1.0f,
                    1.0f);
  }
  if (centerMode) {
    dd.ResetWorld();
    dd.DrawCenterMark(&cells, cell, 0, 0, s.testFlipX != 0);
  }
}

}  // namespace

ui::Window* CreatePreviewWindow(ui::Window* dialog) {
  ui::ChildWindowSpec layout;
  layout.className = "child";
  layout.title = "child";
  layout.x = 5;
  layout.y = 5;
  layout.width = kWidth;
  layout.height = kHeight;
  layout.background = kWhite;
  editorState.preview = ui::CreateChildWindow(dialog, layout, &PreviewWndProc);
  return editorState.preview;
}

intptr_t PreviewWndProc(ui::Window* window, const ui::Message& message) {
  switch (message.type) {
    case ui::MessageType::Create:
      // Without a renderer the preview shows its white background only.
      SetPreviewRenderer(std::unique_ptr<CDirectDraw>(new (std::nothrow) CDirectDraw));
      if (previewRenderer) previewRenderer->InitRenderer(window, kWidth, kHeight);
      return 0;
    case ui::MessageType::Destroy:
      return 0;
    case ui::MessageType::Paint:
      PaintPreview(window);
      return 0;
    case ui::MessageType::LButtonDown:
      ButtonDown(ui::PointerX(message), ui::PointerY(message));
      return 0;
    case ui::MessageType::MouseMove:
      MouseMove(ui::PointerX(message), ui::PointerY(message));
      return 0;
    case ui::MessageType::LButtonUp:
      ButtonUp(ui::PointerX(message), ui::PointerY(message));
      return 0;
    default:
      return 0;
  }
}

CDirectDraw* PreviewRenderer() { return previewRenderer.get(); }

bool RendererReady() { return previewRenderer && previewRenderer->Ready(); }

std::unique_ptr<CDirectDraw> SetPreviewRenderer(std::unique_ptr<CDirectDraw> renderer) {
  previewRenderer.swap(renderer);
  return renderer;
}

void ReleasePreviewRenderer() { previewRenderer.reset(); }

void InvalidatePreview() { ui::Invalidate(editorState.preview, nullptr, true); }

void PaintPreview(ui::Window* window) {
  // A repainted window carries no band.
  previewDrag.bandShown = false;
  { ui::PaintContext paint(window); }
  if (!RendererReady()) return;  // the erase has filled the window with its background
  DrawPreviewFrame(*previewRenderer);
}

void DrawPreviewFrame(CDirectDraw& dd) {
  dd.BeginFrame();
  dd.SetEyeForZoom(ZoomFactor(editorState.zoomIndex));
  dd.SetupCamera();
  dd.ResetWorld();
  DrawPreviewContents(dd);
  dd.EndFrame();
}

ui::Rect GetBandRect() {
  const PreviewDrag& d = previewDrag;
  return {
      std::min(d.startX, d.endX) - kPreviewOriginX, std::min(d.startY, d.endY) - kPreviewOriginY,
      std::max(d.startX, d.endX) - kPreviewOriginX, std::max(d.startY, d.endY) - kPreviewOriginY};
}

void DrawBandRect(ui::Window* window, int x0, int y0, int x1, int y1) {
  BandPen pen(window);
  ui::DeviceContext& dc = pen.context();
  dc.MoveTo(x0, y0);
  dc.LineTo(x0, y1);
  dc.LineTo(x1, y1);
  dc.LineTo(x1, y0);
  dc.LineTo(x0, y0);
}

void DrawBandLine(ui::Window* window, int x0, int y0, int x1, int y1) {
  BandPen pen(window);
  ui::DeviceContext& dc = pen.context();
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

}  // namespace celleditor
