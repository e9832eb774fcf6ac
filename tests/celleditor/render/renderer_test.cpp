// The renderer's frame, camera, world matrix and lines, on a device drawing into a back
// buffer of the preview's size.
#include "celleditor/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "celleditor/editor_shell.h"
#include "celleditor/preview_window.h"
#include "platform/program/program_main.h"
#include "resources/celleditor_dialogs.h"

namespace celleditor {
namespace {

class RendererTest : public testing::Test {
 protected:
  void SetUp() override {
    renderer_ = MakeWindowlessRenderer(480, 360);
    ASSERT_NE(renderer_, nullptr);
  }

  // One frame at the zoom factor with the lines drawn through the current world.
  void Frame(float zoom, void (*draw)(CDirectDraw&)) {
    renderer_->BeginFrame();
    renderer_->SetEyeForZoom(zoom);
    renderer_->SetupCamera();
    draw(*renderer_);
    renderer_->EndFrame();
  }
  uint32_t Pixel(int x, int y) const {
    return renderer_->Device()->BackBuffer().At(x, y) & 0xFFFFFFu;
  }

  std::unique_ptr<CDirectDraw> renderer_;
};

constexpr float kZooms[] = {4.0f, 2.0f, 1.5f, 1.0f, 0.5f, 0.25f};

// The camera looks from the eye straight along z, up being -y; the eye is at x 0, z -zoom
// and y a third of that.
TEST_F(RendererTest, EyeFollowsTheZoom) {
  for (const float zoom : kZooms) {
    SCOPED_TRACE(zoom);
    renderer_->SetEyeForZoom(zoom);
    renderer_->SetupCamera();
    const gfx3d::Vector3 eye{0.0f, -zoom * 0.33333334f, -zoom};
    gfx3d::Matrix view;
    ASSERT_TRUE(
        gfx3d::Succeeded(renderer_->Device()->GetTransform(gfx3d::TransformState::View, &view)));
    EXPECT_EQ(view, gfx3d::LookAtRH(eye, {eye.x, eye.y, 0.0f}, {0.0f, -1.0f, 0.0f}));
  }
}

// The axes through the cell origin fall on column and row 240 at every zoom, and the frame
// is the clear colour everywhere else.
TEST_F(RendererTest, AxesCrossAtTheOriginPixelAtEveryZoom) {
  renderer_->SetClearColor(0xFF0F0F0Fu);
  for (const float zoom : kZooms) {
    SCOPED_TRACE(zoom);
    Frame(zoom, [](CDirectDraw& dd) {
      dd.ResetWorld();
      dd.DrawLine(0, -999, 0, 999, 0xFFFF0000u);
      dd.DrawLine(-999, 0, 999, 0, 0xFF0000FFu);
    });
    int wrong = 0;
    for (int y = 0; y < 360; ++y) {
      for (int x = 0; x < 480; ++x) {
        const uint32_t p = Pixel(x, y);
        const bool axis = x == 240 || y == 240;
        if (axis != (p != 0x0F0F0Fu) && ++wrong < 5) ADD_FAILURE() << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Pixel(240, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(240, 359), 0xFF0000u);
    EXPECT_EQ(Pixel(0, 240), 0x0000FFu);
    EXPECT_EQ(Pixel(479, 240), 0x0000FFu);
  }
}

// At 75 % a 300-pixel line covers 200 screen pixels; lines go through the world matrix.
TEST_F(RendererTest, LinesScaleWithTheZoomAndFollowTheWorld) {
  Frame(1.5f, [](CDirectDraw& dd) { dd.DrawLine(0, -30, 300, -30, 0xFFFFFFFFu); });
  int lit = 0, first = -1;
  for (int x = 0; x < 480; ++x) {
    if (Pixel(x, 220) == 0xFFFFFFu) {
      if (first < 0) first = x;
      ++lit;
    }
  }
  EXPECT_EQ(first, 240);
  EXPECT_EQ(lit, 200);
  Frame(1.0f, [](CDirectDraw& dd) {
    dd.ResetWorld();
    dd.MultiplyWorld(gfx3d::Translation(10 * (2.0f / 360.0f), 0, 0), false, false);
    dd.DrawLine(0, -50, 0, 50, 0xFFFFFFFFu);
  });
  EXPECT_EQ(Pixel(250, 240), 0xFFFFFFu);
  EXPECT_EQ(Pixel(240, 239), 0x000000u);  // the default clear colour is black
}

TEST_F(RendererTest, MultiplyWorldOrdersAndReturnsThePreviousWorld) {
  const gfx3d::Matrix t = gfx3d::Translation(1, 2, 0);
  const gfx3d::Matrix s = gfx3d::Scaling(3, 3, 1);
  renderer_->MultiplyWorld(t, true, false);
  ASSERT_EQ(renderer_->World(), t);
  EXPECT_EQ(renderer_->MultiplyWorld(s, false, false), t);
  EXPECT_EQ(renderer_->World(), t * s);  // the matrix applies after the world
  renderer_->MultiplyWorld(t, true, false);
  ASSERT_EQ(renderer_->World(), t);
  renderer_->MultiplyWorld(s, false, true);
  EXPECT_EQ(renderer_->World(), s * t);  // the matrix applies before it
  const gfx3d::Matrix before = renderer_->World();
  EXPECT_EQ(renderer_->MultiplyWorld(gfx3d::Matrix::Identity(), true, false), before);
  EXPECT_EQ(renderer_->World(), gfx3d::Matrix::Identity());
  renderer_->MultiplyWorld(before, true, false);  // restoring a saved world
  EXPECT_EQ(renderer_->World(), before);
  EXPECT_EQ(renderer_->ResetWorld(), before);
  EXPECT_EQ(renderer_->World(), gfx3d::Matrix::Identity());
}

TEST_F(RendererTest, ReleaseClearsTheInterfacesAndCanRunTwice) {
  renderer_->ReleaseRenderer();
  EXPECT_EQ(renderer_->Device(), nullptr);
  EXPECT_EQ(renderer_->System(), nullptr);
  renderer_->ReleaseRenderer();
  renderer_->BeginFrame();  // without a device a frame does nothing
  renderer_->DrawLine(0, 0, 1, 1, 0xFFFFFFFFu);
  renderer_->EndFrame();
}

// The states the preview draws with; a window-less renderer has them too.
struct StateCase {
  gfx3d::RenderState state;
  uint32_t value;
};
const StateCase kPreviewStates[] = {
    {gfx3d::RenderState::CullMode, static_cast<uint32_t>(gfx3d::Cull::None)},
    {gfx3d::RenderState::Lighting, 0},
    {gfx3d::RenderState::AlphaBlendEnable, 1},
    {gfx3d::RenderState::SrcBlend, static_cast<uint32_t>(gfx3d::Blend::SrcAlpha)},
    {gfx3d::RenderState::DestBlend, static_cast<uint32_t>(gfx3d::Blend::InvSrcAlpha)},
    {gfx3d::RenderState::ZEnable, 1},
    {gfx3d::RenderState::ZFunc, static_cast<uint32_t>(gfx3d::Compare::LessEqual)},
};

// The preview's render states and its projection at the given aspect.
void ExpectPreviewStates(const CDirectDraw& dd, float aspect) {
  for (const StateCase& s : kPreviewStates) {
    uint32_t value = 99;
    EXPECT_TRUE(gfx3d::Succeeded(dd.Device()->GetRenderState(s.state, &value)));
    EXPECT_EQ(value, s.value) << static_cast<int>(s.state);
  }
  gfx3d::Matrix projection;
  ASSERT_TRUE(
      gfx3d::Succeeded(dd.Device()->GetTransform(gfx3d::TransformState::Projection, &projection)));
  EXPECT_EQ(projection, gfx3d::PerspectiveFovRH(1.5707963f, aspect, 0.1f, 100.0f));
}

TEST(WindowlessRendererTest, IsReadyInThePreviewsStatesAtItsOwnSize) {
  const std::unique_ptr<CDirectDraw> dd = MakeWindowlessRenderer(200, 100);
  ASSERT_NE(dd, nullptr);
  EXPECT_TRUE(dd->Ready());
  EXPECT_EQ(dd->Width(), 200);
  EXPECT_EQ(dd->Height(), 100);
  EXPECT_EQ(dd->Device()->BackBuffer().width, 200);
  EXPECT_EQ(dd->Device()->BackBuffer().height, 100);
  EXPECT_EQ(dd->MaxTextureWidth(), 2048u);
  EXPECT_EQ(dd->MaxTextureHeight(), 2048u);
  EXPECT_EQ(dd->TextureFormat(), gfx3d::Format::A1R5G5B5);
  EXPECT_EQ(dd->ClearColor(), 0xFF000000u);
  EXPECT_EQ(dd->PixelScale(), 2.0f / 100.0f);
  ExpectPreviewStates(*dd, 2.0f);
}

std::unique_ptr<CDirectDraw> failed;
int MakeUnderScript() {
  failed = MakeWindowlessRenderer(480, 360);
  return failed == nullptr ? 0 : 1;
}

// No size, or a 3D object or device that cannot be made: no renderer at all.
TEST(WindowlessRendererTest, IsNullWhenItCannotBeMade) {
  EXPECT_EQ(MakeWindowlessRenderer(0, 360), nullptr);
  EXPECT_EQ(MakeWindowlessRenderer(480, -1), nullptr);
  for (const char* script : {"gfx fail create\n", "gfx fail device\n", "gfx fail caps\n"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(ui::RunScript(script, MakeUnderScript).status, 0);
    EXPECT_EQ(failed, nullptr);
  }
}

// The renderer the editor's preview sets up, looked at after the dialog has gone.
std::unique_ptr<CDirectDraw> kept;
int RunEditorDialog() {
  ui::RunDialog(resources::kCellEditorMain, nullptr, &MainDialogProc);
  kept = SetPreviewRenderer(nullptr);
  return 0;
}

TEST(RendererInitTest, SetsEveryFieldAndRenderState) {
  kept = nullptr;
  ASSERT_EQ(ui::RunScript("gfx maxtexture 1024 512\n", RunEditorDialog).status, 0);
  ASSERT_NE(kept, nullptr);
  const std::unique_ptr<CDirectDraw> dd = std::move(kept);
  EXPECT_TRUE(dd->Ready());
  ASSERT_NE(dd->System(), nullptr);
  ASSERT_NE(dd->Device(), nullptr);
  EXPECT_EQ(dd->Width(), 480);
  EXPECT_EQ(dd->Height(), 360);
  EXPECT_EQ(dd->MaxTextureWidth(), 1024u);
  EXPECT_EQ(dd->MaxTextureHeight(), 512u);
  const gfx3d::PresentParameters& params = dd->PresentParams();
  EXPECT_EQ(params.backBufferCount, 1u);
  EXPECT_TRUE(params.enableAutoDepthStencil);
  EXPECT_EQ(params.autoDepthStencilFormat, gfx3d::Format::D16);
  EXPECT_TRUE(params.windowed);
  EXPECT_EQ(params.backBufferWidth, 0u);
  EXPECT_EQ(params.backBufferHeight, 0u);
  EXPECT_NE(params.deviceWindow, nullptr);
  EXPECT_EQ(dd->TextureFormat(), gfx3d::Format::A1R5G5B5);
  EXPECT_EQ(dd->World(), gfx3d::Matrix::Identity());
  EXPECT_EQ(dd->ClearColor(), 0xFFF0F0F0u);  // the editor's 白, written over the initial black
  for (const TextureDiv& div : dd->Records()) ASSERT_EQ(div.used, 0u);
  ExpectPreviewStates(*dd, 480.0f / 360.0f);
}

}  // namespace
}  // namespace celleditor
