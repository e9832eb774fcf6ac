// A device made for a child window takes the window's size and presents into its surface.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/gfx3d/device.h"
#include "platform/ui/draw.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/fake_host.h"

namespace {

// Set by DialogProc when InitDialog arrives. The test's step reads it as the device window, so the
// dialog has to be initialised before that step runs.
ui::Window* child = nullptr;

intptr_t ChildProc(ui::Window*, const ui::Message&) { return 0; }

bool DialogProc(ui::Window* dialog, const ui::Message& message) {
  if (message.type == ui::MessageType::InitDialog) {
    // The size, 12 by 8, is what the test expects the back buffer to take, and its projection and
    // pixel loops repeat those numbers.
    const ui::ChildWindowSpec layout{"child", "child", 5, 5, 12, 8, false, false, 0xFFFFFFFF};
    child = ui::CreateChildWindow(dialog, layout, &ChildProc);
    ui::ShowWindow(child);
  }
  if (message.type == ui::MessageType::Command && message.id == 2) ui::EndDialog(dialog, 0);
  return true;
}

const std::array<ui::ControlTemplate, 0> kNoControls{};
const ui::DialogTemplate kDialog{101, "present", "font", 9, 100, 100, kNoControls};

class CountingHost : public FakeHost {
 public:
  void SurfaceChanged(ui::Window&) override { ++surfaceChanges; }
  int surfaceChanges = 0;
};

TEST(Present, CopiesTheBackBufferIntoTheWindowSurface) {
  // The settings are shared state, so they go back to their defaults before a device is made.
  gfx3d::Settings() = {};
  CountingHost host;
  // A failed ASSERT in here returns from the lambda only, so RunDialog still carries on
  // afterwards.
  host.steps.push_back([&host](ui::Window&) {
    std::unique_ptr<gfx3d::System> system;
    ASSERT_EQ(gfx3d::System::Create(&system), gfx3d::Result::Ok);
    gfx3d::DisplayMode mode;
    ASSERT_EQ(system->GetDisplayMode(&mode), gfx3d::Result::Ok);
    gfx3d::PresentParameters params;
    params.backBufferFormat = mode.format;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = gfx3d::Format::D16;
    params.deviceWindow = child;
    std::unique_ptr<gfx3d::Device> device;
    ASSERT_EQ(system->CreateDevice(child, params, &device), gfx3d::Result::Ok);
    EXPECT_EQ(device->BackBuffer().width, 12);
    EXPECT_EQ(device->BackBuffer().height, 8);
    // Lets vertices be given in pixels: x = 0 and 12 go to -1 and 1, y = 0 and 8 to 1 and -1. The
    // scaling has to come first, or the shift by one would be scaled too.
    device->SetTransform(gfx3d::TransformState::Projection,
                         gfx3d::Scaling(2.0f / 12, -2.0f / 8, 1) * gfx3d::Translation(-1, 1, 0));
    device->SetRenderState(gfx3d::RenderState::CullMode, static_cast<uint32_t>(gfx3d::Cull::None));
    device->SetVertexShader(gfx3d::kVertexFormat);
    device->BeginScene();
    device->Clear(gfx3d::kClearTarget | gfx3d::kClearZBuffer, 0xFF0F0F0F, 1.0f, 0);
    const gfx3d::Vertex line[2] = {{0, 3, 0, 0xFFFF0000, 0, 0}, {12, 3, 0, 0xFFFF0000, 0, 0}};
    device->DrawPrimitiveUP(gfx3d::PrimitiveType::LineList, 1, line, sizeof line[0]);
    device->EndScene();
    // Taken before the present and read again after it, so the present has to write into this same
    // surface.
    const ui::Surface& surface = *ui::WindowSurface(child);
    EXPECT_EQ(surface.At(0, 0), 0xFFFFFFFFu) << "nothing shows before the present";
    // Earlier steps may already have raised the count, so only the difference is checked.
    const int before = host.surfaceChanges;
    ASSERT_EQ(device->Present(), gfx3d::Result::Ok);
    EXPECT_EQ(host.surfaceChanges, before + 1);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 12; ++x) {
        ASSERT_EQ(surface.At(x, y), y == 3 ? 0xFFFF0000u : 0xFF0F0F0Fu) << x << "," << y;
      }
    }
  });
  ui::RunDialog(kDialog, nullptr, &DialogProc);
}

}  // namespace
