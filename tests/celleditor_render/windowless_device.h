// A device for the renderer that draws into a back buffer of the preview's size, without a window.
#pragma once

#include "celleditor/preview_window.h"
#include "celleditor/render/renderer.h"

// The 3D object and the device (X8R8G8B8, 16-bit depth); false when either fails.
inline bool MakeWindowlessDevice(CDirectDraw& dd) {
  previewWidth = 480;
  previewHeight = 360;
  if (!gfx3d::Succeeded(gfx3d::System::Create(&dd.d3d))) return false;
  gfx3d::PresentParameters params;
  params.backBufferWidth = 480;
  params.backBufferHeight = 360;
  params.backBufferFormat = gfx3d::Format::X8R8G8B8;
  params.enableAutoDepthStencil = true;
  params.autoDepthStencilFormat = gfx3d::Format::D16;
  return gfx3d::Succeeded(dd.d3d->CreateDevice(nullptr, params, &dd.device));
}
