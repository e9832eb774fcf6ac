/*
 * Sets up and releases the 3D device, frames the drawing and keeps the camera and world matrix
 * that the draw calls use. Both set-up paths create the 3D object and then the device, and end in
 * FinishSetUp, which alone sets ready. A frame is BeginFrame, any number of draws, then EndFrame.
 * The world matrix is kept here and handed to the device at each draw, so callers change it freely
 * and put back the value they were given.
 */
#include "celleditor/render/renderer.h"

#include <algorithm>
#include <new>

#include "platform/ui/ui.h"

namespace celleditor {
namespace {

// A right angle, so an eye at distance 1 sees a height of 2 units at z = 0. That matches
// PixelScale: at distance 1 one cell pixel covers one pixel of the picture.
constexpr float kFieldOfView = 1.5707963f;
constexpr float kNear = 0.1f;
constexpr float kFar = 100.0f;
constexpr float kEyeRise = 0.33333334f;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

void ErrorBox(ui::Window* owner, const char* text) {
  ui::MessageBox(owner, text, "", ui::Buttons::Ok, ui::Icon::Error);
}

void PlainBox(ui::Window* owner, const char* text) {
  ui::MessageBox(owner, text, "", ui::Buttons::Ok);
}

}  // namespace

// This writes to the lent tables, so they must still exist when the renderer is destroyed.
CDirectDraw::~CDirectDraw() { ReleaseRenderer(); }

void CDirectDraw::InitRenderer(ui::Window* window, int width, int height) {
  using gfx3d::Succeeded;
  // Each early return below leaves the renderer not ready.
  ready = false;
  this->width = width;
  this->height = height;
  d3d.reset();
  device.reset();
  for (TextureDiv& div : textureDivs) div = TextureDiv{};

  bool created = false;
  if (!Succeeded(gfx3d::System::Create(&d3d)) || !d3d) {
    d3d.reset();
    ErrorBox(window, "Direct3DCreate8に失敗");
  } else {
    presentParams = gfx3d::PresentParameters{};
    presentParams.backBufferCount = 1;
    presentParams.enableAutoDepthStencil = true;
    presentParams.autoDepthStencilFormat = gfx3d::Format::D16;
    gfx3d::DisplayMode mode;
    if (!Succeeded(d3d->GetDisplayMode(&mode))) {
      ErrorBox(window, "GetAdapterDisplayModeに失敗");
      d3d.reset();
    } else {
      // The windowed back buffer takes the format of the current display mode, which is why the
      // mode is read first.
      presentParams.backBufferFormat = mode.format;
      presentParams.deviceWindow = window;
      presentParams.windowed = true;
      presentParams.backBufferWidth = 0;
      presentParams.backBufferHeight = 0;
      if (Succeeded(d3d->CreateDevice(window, presentParams, &device)) && device) {
        created = true;
      } else {
        device.reset();
        ReleaseRenderer();
      }
    }
  }
  // The box naming the failed step has been shown by now; this one reports the set-up as a whole.
  if (!created) {
    PlainBox(window, "描画系の初期化に失敗");
    return;
  }

  gfx3d::Caps caps;
  if (!Succeeded(d3d->GetCaps(&caps))) {
    PlainBox(window, "GetDeviceCapsに失敗");
    return;
  }
  FinishSetUp(caps);
}

void CDirectDraw::InitWindowless(int width, int height) {
  using gfx3d::Succeeded;
  ready = false;
  this->width = width;
  this->height = height;
  if (!Succeeded(gfx3d::System::Create(&d3d)) || !d3d) return;
  presentParams = gfx3d::PresentParameters{};
  // With no window to take a size from, the back buffer needs an explicit one.
  presentParams.backBufferWidth = static_cast<uint32_t>(width);
  presentParams.backBufferHeight = static_cast<uint32_t>(height);
  presentParams.backBufferFormat = gfx3d::Format::X8R8G8B8;
  presentParams.enableAutoDepthStencil = true;
  presentParams.autoDepthStencilFormat = gfx3d::Format::D16;
  if (!Succeeded(d3d->CreateDevice(nullptr, presentParams, &device)) || !device) return;
  gfx3d::Caps caps;
  if (!Succeeded(d3d->GetCaps(&caps))) return;
  FinishSetUp(caps);
}

std::unique_ptr<CDirectDraw> MakeWindowlessRenderer(int width, int height) {
  // The size is cast to unsigned for the back buffer, and the height divides in the aspect and in
  // PixelScale.
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<CDirectDraw> dd(new (std::nothrow) CDirectDraw);
  if (!dd) return nullptr;
  dd->InitWindowless(width, height);
  // Dropping the pointer here runs the destructor, which releases whatever was already created.
  if (!dd->Ready()) return nullptr;
  return dd;
}

// Needs the device, width and height in place, as SetupCamera uses all three.
void CDirectDraw::FinishSetUp(const gfx3d::Caps& caps) {
  maxTextureWidth = caps.maxTextureWidth;
  maxTextureHeight = caps.maxTextureHeight;
  // A mirrored quad has its corners in the opposite winding, and culling would drop it.
  device->SetRenderState(gfx3d::RenderState::CullMode, static_cast<uint32_t>(gfx3d::Cull::None));
  device->SetRenderState(gfx3d::RenderState::Lighting, 0);
  device->SetRenderState(gfx3d::RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(gfx3d::RenderState::SrcBlend,
                         static_cast<uint32_t>(gfx3d::Blend::SrcAlpha));
  device->SetRenderState(gfx3d::RenderState::DestBlend,
                         static_cast<uint32_t>(gfx3d::Blend::InvSrcAlpha));
  device->SetTextureStageState(0, gfx3d::TextureStageState::MinFilter,
                               static_cast<uint32_t>(gfx3d::Filter::Linear));

  // One bit of alpha is enough, since palette entries are either fully transparent or fully
  // opaque.
  textureFormat = gfx3d::Format::A1R5G5B5;

  world = gfx3d::Matrix::Identity();
  eye = {0, 0, -1};
  SetupCamera();
  clearColor = kOpaqueBlack;
  ready = true;
}

// Tables are emptied while the records they point to still exist, and textures go before the
// device that made them. The list of tables is cleared as well, so a table used again must be lent
// again.
void CDirectDraw::ReleaseRenderer() {
  for (BitmapTable* table : borrowers) table->fill(nullptr);
  borrowers.clear();
  for (TextureDiv& div : textureDivs) ReleaseTextureDiv(&div);
  device.reset();
  d3d.reset();
}

void CDirectDraw::LendRecords(BitmapTable* table) {
  if (table == nullptr) return;
  // Only the pointer is kept, once per table, however often it is lent.
  if (std::find(borrowers.begin(), borrowers.end(), table) == borrowers.end())
    borrowers.push_back(table);
}

void CDirectDraw::BeginFrame() {
  if (!device) return;
  device->BeginScene();
  device->Clear(gfx3d::kClearTarget | gfx3d::kClearZBuffer, clearColor, 1.0f, 0);
}

void CDirectDraw::EndFrame() {
  if (!device) return;
  device->EndScene();
  device->Present();
}

void CDirectDraw::SetupCamera() {
  if (!device) return;
  // The target is straight ahead of the eye, so raising the eye shifts the picture without tilting
  // it. The up vector of -1 makes y grow downwards, as in the bitmaps.
  const gfx3d::Vector3 at{eye.x, eye.y, 0};
  const gfx3d::Vector3 up{0, -1, 0};
  device->SetTransform(gfx3d::TransformState::View, gfx3d::LookAtRH(eye, at, up));
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  device->SetTransform(gfx3d::TransformState::Projection,
                       gfx3d::PerspectiveFovRH(kFieldOfView, aspect, kNear, kFar));
}

void CDirectDraw::SetEyeForZoom(float zoomFactor) {
  eye.x = 0;
  eye.z = -zoomFactor;
  eye.y = eye.z * kEyeRise;
}

gfx3d::Matrix CDirectDraw::MultiplyWorld(const gfx3d::Matrix& matrix, bool resetFirst,
                                         bool before) {
  const gfx3d::Matrix previous = world;
  if (resetFirst) world = gfx3d::Matrix::Identity();
  // The left factor applies first, so `before` puts the matrix inside the current transform and
  // its absence puts it outside.
  world = before ? matrix * world : world * matrix;
  return previous;
}

gfx3d::Matrix CDirectDraw::ResetWorld() {
  const gfx3d::Matrix previous = world;
  world = gfx3d::Matrix::Identity();
  return previous;
}

void CDirectDraw::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!device) return;
  const float k = PixelScale();
  const PreviewVertex line[2] = {
      {static_cast<float>(x1) * k, static_cast<float>(y1) * k, 0, colour, 0, 0},
      {static_cast<float>(x2) * k, static_cast<float>(y2) * k, 0, colour, 0, 0}};
  // Bitmap quads leave their texture set, so it is removed here for the line to show its plain
  // vertex colour.
  device->SetTexture(0, nullptr);
  device->SetTransform(gfx3d::TransformState::World, world);
  device->SetVertexShader(gfx3d::kVertexFormat);
  device->DrawPrimitiveUP(gfx3d::PrimitiveType::LineList, 1, line, sizeof(PreviewVertex));
}

}  // namespace celleditor
