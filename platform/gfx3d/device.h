// A deterministic software 3D device: the fixed-function subset the preview renderer uses.
// Create a System, read its display mode and caps, create a Device for a child window,
// set states and transforms, draw from user memory between BeginScene and EndScene, and
// Present into the window's surface. Every call reports a Result; none throws. The
// failure points of Settings() (device_settings.h) are read at each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx3d/device_settings.h"
#include "platform/gfx3d/matrix.h"

namespace ui {
struct Window;
}

namespace gfx3d {

enum class Result {
  Ok,
  Failed,       // the call failed (a failure point, or the device could not do it)
  InvalidCall,  // bad arguments or a call out of order
};

inline bool Succeeded(Result r) { return r == Result::Ok; }

// Format numbers as the programs store them.
enum class Format : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  R3G3B2 = 27,
  A8 = 28,
  A8R3G3B2 = 29,
  X4R4G4B4 = 30,
  D16 = 80,
};

// Bytes per texel of a texture format, 0 for one that textures cannot have.
uint32_t TexelBytes(Format format);
// A texel of the format as 0xAARRGGBB, narrow channels widened by bit replication.
uint32_t DecodeTexel(Format format, const uint8_t* texel);
// Writes 0xAARRGGBB as a texel of the format, each channel cut to its upper bits (alpha
// to one bit: set where the alpha is not 0); false for a format that textures cannot have.
bool EncodeTexel(Format format, uint32_t argb, uint8_t* texel);

// Position, diffuse colour, one texture coordinate.
constexpr uint32_t kVertexFormat = 0x142;
struct Vertex {
  float x, y, z;
  uint32_t diffuse;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(Vertex) == 24);

enum class PrimitiveType { LineList, TriangleStrip };

enum class TransformState { World, View, Projection };

enum class RenderState {
  CullMode,          // a Cull value; default Cull::CounterClockwise
  Lighting,          // 0 or 1; default 1 (vertex colours are used as given either way)
  AlphaBlendEnable,  // 0 or 1; default 0
  SrcBlend,          // a Blend value; default Blend::One
  DestBlend,         // a Blend value; default Blend::Zero
  ZEnable,           // 0 or 1; default 1 when the device has a depth buffer
  ZWriteEnable,      // 0 or 1; default 1
  ZFunc,             // a Compare value; default Compare::LessEqual
  Count,
};

// Which winding on the screen is culled.
enum class Cull : uint32_t { None, Clockwise, CounterClockwise };
enum class Blend : uint32_t { Zero, One, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha };
enum class Compare : uint32_t {
  Never,
  Less,
  Equal,
  LessEqual,
  Greater,
  NotEqual,
  GreaterEqual,
  Always
};

// Stage 0 combines texture colour x diffuse colour and takes the texture's alpha
// (the diffuse colour and alpha without a texture); only the filters are states.
enum class TextureStageState {
  MinFilter,  // a Filter value; default Filter::Point
  MagFilter,  // a Filter value; default Filter::Point
  Count,
};
enum class Filter : uint32_t { Point, Linear };

// What Clear clears.
enum ClearFlags : uint32_t { kClearTarget = 1, kClearZBuffer = 2 };

struct DisplayMode {
  uint32_t width = 0, height = 0;
  Format format = Format::Unknown;
};

struct Caps {
  uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
};

struct PresentParameters {
  uint32_t backBufferWidth = 0;               // 0: the window's client width
  uint32_t backBufferHeight = 0;              // 0: the window's client height
  Format backBufferFormat = Format::Unknown;  // X8R8G8B8, A8R8G8B8 or Unknown
  uint32_t backBufferCount = 1;
  bool windowed = true;
  bool enableAutoDepthStencil = false;
  Format autoDepthStencilFormat = Format::Unknown;  // D16 when enabled
  ui::Window* deviceWindow = nullptr;               // null: the window given to CreateDevice
};

struct SurfaceDesc {
  Format format = Format::Unknown;
  uint32_t width = 0, height = 0;
};

struct LockedRect {
  int pitch = 0;         // bytes from one row to the next
  void* bits = nullptr;  // the first texel of the top row
};

// The read-only back buffer, for tests and tools: 0xAARRGGBB, top row first.
struct PixelView {
  int width = 0, height = 0;
  const uint32_t* pixels = nullptr;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct TextureData;
class Device;

// The texels a draw samples, as stored: rows of pitch bytes, top row first.
struct TexelView {
  Format format = Format::Unknown;
  uint32_t width = 0, height = 0, pitch = 0;
  const uint8_t* bits = nullptr;  // null: no texture bound
};

// One DrawPrimitiveUP that passed its checks, with every state it draws with.
struct DrawCall {
  PrimitiveType type = PrimitiveType::TriangleStrip;
  uint32_t primitiveCount = 0;
  uint32_t vertexCount = 0;
  const void* vertices = nullptr;  // vertexCount vertices, stride bytes apart
  uint32_t stride = 0;
  const uint32_t* renderStates = nullptr;  // by RenderState, RenderState::Count of them
  const uint32_t* stageStates = nullptr;   // by TextureStageState, stage 0
  Matrix world, view, projection;
  TexelView texture;
};

// Sees what a device draws, for tools that record a frame to replay or check it elsewhere.
// Only calls that passed their checks are reported; the pointers live for the call only.
class DeviceObserver {
 public:
  virtual void Cleared(uint32_t flags, uint32_t colour, float z) = 0;
  virtual void Drawn(const DrawCall& call) = 0;

 protected:
  ~DeviceObserver() = default;
};

// Level 0 of a texture. It keeps the texels alive after the texture is gone.
class TextureSurface {
 public:
  ~TextureSurface();
  TextureSurface(const TextureSurface&) = delete;
  TextureSurface& operator=(const TextureSurface&) = delete;

  Result GetDesc(SurfaceDesc* desc) const;
  // The whole surface; one lock at a time.
  Result LockRect(LockedRect* locked);
  Result UnlockRect();
  // A lock, a copy and an unlock in one: writes the top-left width x height texels from
  // rows of 8-bit indices, rowStep bytes apart, index i becoming texels[i] (256 of them,
  // each a texel of the surface's format in its low bytes); the other texels keep what
  // they held. The device's own copy of the texels is made in the same pass, so that a
  // picture loaded this way touches each texel once. Fails where LockRect would.
  Result WriteIndexed(const uint32_t* texels, const uint8_t* rows, ptrdiff_t rowStep,
                      uint32_t width, uint32_t height);

  explicit TextureSurface(std::shared_ptr<TextureData> data);

 private:
  std::shared_ptr<TextureData> data_;
};

class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t LevelCount() const { return 1; }
  Result GetSurfaceLevel(uint32_t level, std::unique_ptr<TextureSurface>* surface);
  Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;

  explicit Texture(std::shared_ptr<TextureData> data);

 private:
  friend class Device;  // binds the texels for drawing
  std::shared_ptr<TextureData> data_;
};

struct DeviceState;

class Device {
 public:
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  Result SetRenderState(RenderState state, uint32_t value);
  Result GetRenderState(RenderState state, uint32_t* value) const;
  Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
  Result SetTransform(TransformState which, const Matrix& matrix);
  Result GetTransform(TransformState which, Matrix* matrix) const;
  // The device keeps the texture's texels until another texture (or none) is set.
  Result SetTexture(uint32_t stage, const Texture* texture);
  Result SetVertexShader(uint32_t vertexFormat);  // kVertexFormat only

  Result BeginScene();
  Result EndScene();
  // Clears the whole back buffer and/or depth buffer (depth 0.0 to 1.0).
  Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil);
  // Draws primitiveCount lines (2 vertices each) or strip triangles (count + 2 vertices).
  Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride);
  // Copies the back buffer into the window's surface and tells the host.
  Result Present();

  // levels 0 or 1 (one level); forcedFormat of the settings replaces the format.
  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, Format format,
                       std::unique_ptr<Texture>* texture);

  PixelView BackBuffer() const;
  // Reports every later clear and draw to observer (null: none, the default).
  void SetObserver(DeviceObserver* observer) { observer_ = observer; }

  explicit Device(std::unique_ptr<DeviceState> state);

 private:
  void Report(PrimitiveType type, uint32_t primitiveCount, uint32_t count, const void* vertices,
              uint32_t stride) const;

  std::unique_ptr<DeviceState> state_;
  DeviceObserver* observer_ = nullptr;
};

// The 3D object: display mode, caps, device creation.
class System {
 public:
  static Result Create(std::unique_ptr<System>* system);

  Result GetDisplayMode(DisplayMode* mode) const;
  Result GetCaps(Caps* caps) const;
  // A device drawing into the window's surface. With a window of no surface (or none),
  // the back buffer size must be given and Present shows nothing.
  Result CreateDevice(ui::Window* focusWindow, const PresentParameters& params,
                      std::unique_ptr<Device>* device) const;
};

}  // namespace gfx3d
