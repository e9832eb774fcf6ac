/*
 * Carries out the calls of the 3D device on shared texel storage and one DeviceState. A texture,
 * its surfaces and the device it is bound to share one TextureData, which keeps stored texels and
 * a decoded copy and makes either from the other when needed. A draw takes its vertices to clip
 * space and passes them to the line and triangle routines, which may leave triangles waiting in
 * the run. The run is therefore drawn before the buffers are cleared, shown or handed out, and
 * texels that it samples are not changed until it has been. Drawing needs an open scene and
 * Present a closed one.
 */
#include "platform/gfx3d/device.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx3d/device_state.h"
#include "platform/gfx3d/pixel_rules.h"
#include "platform/gfx3d/raster.h"
#include "platform/gfx3d/texel_format.h"
#include "platform/ui/draw.h"

namespace gfx3d {

namespace {

bool Fails(FailurePoint point) { return Settings().Fails(point); }

}  // namespace

// Makes the stored texels on demand. Once they have been encoded from the decoded copy the flag is
// dropped, so later writes must keep both copies up to date.
uint8_t* TextureData::Bits() {
  if (bitsFromDecoded) {
    bits.resize(static_cast<size_t>(pitch) * height);
    EncodeTexels(format, decoded.data(), width, height, bits.data(), pitch);
    bitsFromDecoded = false;
  } else if (bits.empty()) {
    bits.assign(static_cast<size_t>(pitch) * height, 0);
  }
  return bits.data();
}

void TextureData::Decode() {
  decoded.resize(static_cast<size_t>(width) * height);
  // Bits comes first to supply zeros for a texture never written; the decoder also reports whether
  // each alpha is 0 or 255.
  cutout = DecodeTexels(format, Bits(), pitch, width, height, decoded.data());
  decodedValid = true;
}

// Works in one of two ways: a texture with no texels yet gets its block and a cleared remainder,
// while one with texels has its copies brought up to date first, because only the block is
// written. The caller has checked that the block fits.
void TextureData::WriteIndexed(const uint32_t* texels, const uint8_t* rows, ptrdiff_t rowStep,
                               uint32_t blockWidth, uint32_t blockHeight) {
  const size_t rowBytes = size_t{blockWidth} * TexelBytes(format);
  // A picture's texels need not be stored as well when they come back from their decoded
  // colours, which saves a third of a load's writes and of the texture's memory.
  const bool encodesBack = EncodesBack(format, texels);
  // Both tests are needed: bits is also empty when the texels exist only in their decoded form.
  const bool fresh = bits.empty() && !bitsFromDecoded;
  if (fresh) {
    // Nothing was stored yet: the block is written, and everything else is cleared here,
    // so no texel is written twice. The rest decodes as a zero texel does.
    decoded.resize(static_cast<size_t>(width) * height);
    if (!encodesBack) bits.resize(static_cast<size_t>(pitch) * height);
    const uint8_t zero[4] = {};
    const uint32_t zeroArgb = DecodeTexel(format, zero);
    for (uint32_t y = 0; y < height; ++y) {
      uint32_t* argb = decoded.data() + static_cast<size_t>(y) * width;
      // Rows beside the block are filled from its right edge, rows below it from the start. In a
      // texture 4 wide with a block of 3 x 2, row 0 fills texel 3 and row 2 fills texels 0 to 3.
      std::fill(argb + (y < blockHeight ? blockWidth : 0), argb + width, zeroArgb);
      if (!encodesBack) {
        // Clearing runs to the pitch, so padding is covered too: 5 texels of 2 bytes have a pitch
        // of 12, and a block 3 wide leaves bytes 6 to 11 to clear.
        const size_t from = y < blockHeight ? rowBytes : 0;
        std::memset(bits.data() + static_cast<size_t>(y) * pitch + from, 0, pitch - from);
      }
    }
    bitsFromDecoded = encodesBack;
    // Judges the cleared colour alone; the block's own alphas are taken into account after it is
    // written.
    cutout = (zeroArgb >> 24) == 0 || (zeroArgb >> 24) == 255;
    decodedValid = true;
  } else {
    // The decoded copy can be out of date here when Bits made zeros for a texture that was never
    // decoded.
    if (!decodedValid) Decode();
    // These texels would not survive the way back from their decoded colours, so the stored copy
    // has to exist from now on. Bits builds it from the old colours before the block overwrites
    // them.
    if (!encodesBack) Bits();
  }
  // Null tells the writer to fill only the decoded copy.
  uint8_t* stored = bitsFromDecoded ? nullptr : bits.data();
  const bool blockCutout = WriteIndexedTexels(format, texels, rows, rowStep, blockWidth,
                                              blockHeight, stored, pitch, decoded.data(), width);
  // One mixed alpha in the block settles the answer. The full scan below is needed only when the
  // texture was mixed before and the block might have covered the last such texel.
  if (!blockCutout) {
    cutout = false;
  } else if (!cutout && !fresh) {
    // Whether the texels that made the old decoded copy mixed were all overwritten.
    cutout = std::all_of(decoded.begin(), decoded.end(),
                         [](uint32_t t) { return (t >> 24) == 0 || (t >> 24) == 255; });
  }
}

const uint32_t* TextureData::Decoded() {
  if (!decodedValid) Decode();
  return decoded.data();
}

// Surfaces and textures.

TextureSurface::TextureSurface(std::shared_ptr<TextureData> data) : data_(std::move(data)) {}
TextureSurface::~TextureSurface() = default;

Result TextureSurface::GetDesc(SurfaceDesc* desc) const {
  if (desc == nullptr) return Result::InvalidCall;
  if (Fails(FailurePoint::Describe)) return Result::Failed;
  *desc = {data_->format, data_->width, data_->height};
  return Result::Ok;
}

Result TextureSurface::LockRect(LockedRect* locked) {
  if (locked == nullptr || data_->locked) return Result::InvalidCall;
  if (Fails(FailurePoint::Lock)) return Result::Failed;
  // Triangles held back still have to sample the old texels, and the caller may write through the
  // pointer as soon as this returns.
  data_->BeforeChange();
  data_->locked = true;
  locked->pitch = static_cast<int>(data_->pitch);
  locked->bits = data_->Bits();
  return Result::Ok;
}

Result TextureSurface::WriteIndexed(const uint32_t* texels, const uint8_t* rows, ptrdiff_t rowStep,
                                    uint32_t width, uint32_t height) {
  // Null rows are accepted for an empty block, since no index is read then.
  if (data_->locked || texels == nullptr || width > data_->width || height > data_->height ||
      (rows == nullptr && width != 0 && height != 0)) {
    return Result::InvalidCall;
  }
  if (Fails(FailurePoint::Lock)) return Result::Failed;
  // A block without width has no rows either, so the null rows allowed above are not stepped
  // through.
  if (width == 0) height = 0;
  data_->BeforeChange();
  data_->WriteIndexed(texels, rows, rowStep, width, height);
  return Result::Ok;
}

Result TextureSurface::UnlockRect() {
  if (!data_->locked) return Result::InvalidCall;
  data_->locked = false;
  // Decoded now, while the texels are being loaded, so that no draw waits for it.
  data_->Decode();
  return Result::Ok;
}

Texture::Texture(std::shared_ptr<TextureData> data) : data_(std::move(data)) {}
Texture::~Texture() = default;

// Each call makes a new surface over the same TextureData. The lock flag lives there, so a lock
// taken through one surface also blocks the others.
Result Texture::GetSurfaceLevel(uint32_t level, std::unique_ptr<TextureSurface>* surface) {
  if (surface == nullptr || level != 0) return Result::InvalidCall;
  if (Fails(FailurePoint::Surface)) return Result::Failed;
  *surface = std::make_unique<TextureSurface>(data_);
  return Result::Ok;
}

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
  if (desc == nullptr || level != 0) return Result::InvalidCall;
  if (Fails(FailurePoint::Describe)) return Result::Failed;
  *desc = {data_->format, data_->width, data_->height};
  return Result::Ok;
}

// The device.

Device::Device(std::unique_ptr<DeviceState> state) : state_(std::move(state)) {}
Device::~Device() = default;

// Values are checked against the last enumerator of the state's type, which relies on those enums
// counting up from 0 without gaps. SrcBlend takes 0 to 5 and refuses 6. A refused value leaves the
// old one in place.
Result Device::SetRenderState(RenderState state, uint32_t value) {
  const int i = static_cast<int>(state);
  // The number indexes an array, and a cast can put any integer into the enum.
  if (i < 0 || i >= static_cast<int>(RenderState::Count)) return Result::InvalidCall;
  uint32_t largest = 1;  // the on/off states
  switch (state) {
    case RenderState::CullMode:
      largest = static_cast<uint32_t>(Cull::CounterClockwise);
      break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
      largest = static_cast<uint32_t>(Blend::InvDestAlpha);
      break;
    case RenderState::ZFunc:
      largest = static_cast<uint32_t>(Compare::Always);
      break;
    default:
      break;
  }
  if (value > largest) return Result::InvalidCall;
  state_->renderStates[i] = value;
  return Result::Ok;
}

Result Device::GetRenderState(RenderState state, uint32_t* value) const {
  const int i = static_cast<int>(state);
  if (value == nullptr || i < 0 || i >= static_cast<int>(RenderState::Count)) {
    return Result::InvalidCall;
  }
  *value = state_->renderStates[i];
  return Result::Ok;
}

Result Device::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
  const int i = static_cast<int>(state);
  if (stage != 0 || i < 0 || i >= static_cast<int>(TextureStageState::Count)) {
    return Result::InvalidCall;
  }
  if (value > static_cast<uint32_t>(Filter::Linear)) return Result::InvalidCall;
  state_->stageStates[i] = value;
  return Result::Ok;
}

Result Device::SetTransform(TransformState which, const Matrix& matrix) {
  switch (which) {
    case TransformState::World:
      state_->world = matrix;
      return Result::Ok;
    case TransformState::View:
      state_->view = matrix;
      return Result::Ok;
    case TransformState::Projection:
      state_->projection = matrix;
      return Result::Ok;
  }
  // Reached only by a number that is none of the three enumerators.
  return Result::InvalidCall;
}

Result Device::GetTransform(TransformState which, Matrix* matrix) const {
  if (matrix == nullptr) return Result::InvalidCall;
  switch (which) {
    case TransformState::World:
      *matrix = state_->world;
      return Result::Ok;
    case TransformState::View:
      *matrix = state_->view;
      return Result::Ok;
    case TransformState::Projection:
      *matrix = state_->projection;
      return Result::Ok;
  }
  return Result::InvalidCall;
}

Result Device::SetTexture(uint32_t stage, const Texture* texture) {
  if (stage != 0) return Result::InvalidCall;
  // Shares the texels rather than pointing at the Texture, which may be destroyed while bound;
  // null unbinds.
  state_->texture = texture != nullptr ? texture->data_ : nullptr;
  return Result::Ok;
}

// A new device has format 0, so DrawPrimitiveUP refuses to draw until this has succeeded once.
Result Device::SetVertexShader(uint32_t vertexFormat) {
  if (vertexFormat != kVertexFormat) return Result::InvalidCall;
  state_->vertexFormat = vertexFormat;
  return Result::Ok;
}

Result Device::BeginScene() {
  if (state_->inScene) return Result::InvalidCall;
  state_->inScene = true;
  return Result::Ok;
}

Result Device::EndScene() {
  if (!state_->inScene) return Result::InvalidCall;
  state_->run.Draw();  // the scene's pixels are final here
  state_->inScene = false;
  return Result::Ok;
}

Result Device::Clear(uint32_t flags, uint32_t colour, float z, uint32_t /*stencil*/) {
  // Written as a negated range test so that a NaN depth is refused too. The depth matters only
  // when the depth buffer is to be cleared, and a refusal leaves both buffers untouched.
  if ((flags & kClearZBuffer) != 0 && (state_->depth.empty() || !(z >= 0.0f && z <= 1.0f))) {
    return Result::InvalidCall;
  }
  // Triangles held back were issued before the clear; drawn after it, they would show up in the
  // new picture.
  state_->run.Draw();
  if ((flags & kClearTarget) != 0) {
    // Alpha is forced to 255, so 0x00102030 is stored as 0xFF102030.
    std::fill(state_->colour.begin(), state_->colour.end(), colour | 0xFF000000u);
  }
  if ((flags & kClearZBuffer) != 0) {
    // The whole buffer now holds this one value, which makes it the exact lower bound again.
    state_->depthFloor = QuantizeDepth(z);
    std::fill(state_->depth.begin(), state_->depth.end(), state_->depthFloor);
  }
  if (observer_ != nullptr) observer_->Cleared(flags, colour, z);
  return Result::Ok;
}

Result Device::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                               uint32_t stride) {
  // The limit on the count keeps the vertex count below from overflowing: 2^24 lines need 2^25
  // vertices. Refusing 0 guarantees a strip at least three vertices.
  if (!state_->inScene || vertices == nullptr || stride < sizeof(Vertex) ||
      state_->vertexFormat != kVertexFormat || primitiveCount == 0 || primitiveCount > (1u << 24)) {
    return Result::InvalidCall;
  }
  // Four lines need 8 vertices, four strip triangles 6.
  const uint32_t count = type == PrimitiveType::LineList ? primitiveCount * 2 : primitiveCount + 2;
  if (observer_ != nullptr) Report(type, primitiveCount, count, vertices, stride);
  // World is applied first, then view, then projection; the product is made once for all vertices
  // of the call.
  const Matrix transform = state_->world * state_->view * state_->projection;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  auto load = [&](uint32_t i) {
    Vertex v;
    // Copied out because the caller's memory and stride need not suit the alignment of a Vertex.
    std::memcpy(&v, bytes + static_cast<size_t>(i) * stride, sizeof v);
    const Vector4 p = Transform({v.x, v.y, v.z}, transform);
    return ClipVertex{p.x,
                      p.y,
                      p.z,
                      p.w,
                      static_cast<float>(v.diffuse >> 24),
                      static_cast<float>((v.diffuse >> 16) & 255),
                      static_cast<float>((v.diffuse >> 8) & 255),
                      static_cast<float>(v.diffuse & 255),
                      v.u,
                      v.v};
  };
  if (type == PrimitiveType::LineList) {
    state_->run.Draw();  // lines test and write pixel by pixel
    for (uint32_t i = 0; i < count; i += 2) DrawLine(*state_, load(i), load(i + 1));
    return Result::Ok;
  }
  ClipVertex a = load(0), b = load(1);
  // The last two vertices are carried along, so each is transformed once. Vertices 0 to 4 give the
  // triangles 0 1 2, then 2 1 3, then 2 3 4.
  for (uint32_t i = 2; i < count; ++i) {
    const ClipVertex c = load(i);
    // Every other triangle of a strip is wound the other way; keep the winding of the first.
    if (i % 2 == 0) {
      DrawTriangle(*state_, a, b, c);
    } else {
      DrawTriangle(*state_, b, a, c);
    }
    a = b;
    b = c;
  }
  return Result::Ok;
}

// Runs before the call's own vertices are drawn and lends the observer pointers to the live states
// and vertices rather than copies.
void Device::Report(PrimitiveType type, uint32_t primitiveCount, uint32_t count,
                    const void* vertices, uint32_t stride) const {
  DrawCall call{type,
                primitiveCount,
                count,
                vertices,
                stride,
                state_->renderStates,
                state_->stageStates,
                state_->world,
                state_->view,
                state_->projection,
                {}};
  const TextureData* texture = state_->texture.get();
  // A locked texture is reported with no texels, as its holder may be in the middle of writing
  // them.
  if (texture != nullptr && !texture->locked) {
    // Bits may have to encode the stored texels here, after which the texture keeps both copies.
    call.texture = {texture->format, texture->width, texture->height, texture->pitch,
                    state_->texture->Bits()};
  }
  observer_->Drawn(call);
}

Result Device::Present() {
  if (state_->inScene) return Result::InvalidCall;
  state_->run.Draw();
  ui::Surface* surface = ui::WindowSurface(state_->window);
  if (surface == nullptr) return Result::Ok;
  // Only the overlap is copied, without scaling: a back buffer 640 wide in a surface 800 wide
  // leaves the right 160 columns as they were.
  const int w = std::min(surface->width, state_->width);
  const int h = std::min(surface->height, state_->height);
  for (int y = 0; y < h; ++y) {
    const uint32_t* from = state_->colour.data() + static_cast<size_t>(y) * state_->width;
    for (int x = 0; x < w; ++x) surface->At(x, y) = from[x] | 0xFF000000u;
  }
  ui::SurfaceChanged(state_->window);
  return Result::Ok;
}

Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, Format format,
                             std::unique_ptr<Texture>* texture) {
  if (texture == nullptr || levels > 1 || width == 0 || height == 0) return Result::InvalidCall;
  const DeviceSettings& settings = Settings();
  if (width > settings.maxTextureWidth || height > settings.maxTextureHeight) {
    return Result::InvalidCall;
  }
  // Replaced before the texel size is looked up, so that the check and the pitch both follow the
  // forced format.
  if (settings.forcedFormat) format = static_cast<Format>(*settings.forcedFormat);
  const uint32_t bytes = TexelBytes(format);
  if (bytes == 0) return Result::InvalidCall;
  if (settings.Fails(FailurePoint::Texture)) return Result::Failed;
  // No texels are allocated yet; the first lock, write or decode does that.
  auto data = std::make_shared<TextureData>();
  data->width = width;
  data->height = height;
  data->format = format;
  // Rows are rounded up to a multiple of 4 bytes: 5 texels of 2 bytes take 10, which becomes 12.
  data->pitch = (width * bytes + 3) / 4 * 4;
  *texture = std::make_unique<Texture>(std::move(data));
  return Result::Ok;
}

// The view points at the live buffer, so later drawing changes what it shows, and it must not
// outlive the device.
PixelView Device::BackBuffer() const {
  state_->run.Draw();  // the pointer is read after this call returns
  return {state_->width, state_->height, state_->colour.data()};
}

// The 3D object.

Result System::Create(std::unique_ptr<System>* system) {
  if (system == nullptr) return Result::InvalidCall;
  if (Fails(FailurePoint::Create)) return Result::Failed;
  *system = std::make_unique<System>();
  return Result::Ok;
}

Result System::GetDisplayMode(DisplayMode* mode) const {
  if (mode == nullptr) return Result::InvalidCall;
  if (Fails(FailurePoint::DisplayMode)) return Result::Failed;
  *mode = {1920, 1080, Format::X8R8G8B8};
  return Result::Ok;
}

Result System::GetCaps(Caps* caps) const {
  if (caps == nullptr) return Result::InvalidCall;
  if (Fails(FailurePoint::Caps)) return Result::Failed;
  // The same limits that CreateTexture enforces.
  caps->maxTextureWidth = Settings().maxTextureWidth;
  caps->maxTextureHeight = Settings().maxTextureHeight;
  return Result::Ok;
}

Result System::CreateDevice(ui::Window* focusWindow, const PresentParameters& params,
                            std::unique_ptr<Device>* device) const {
  if (device == nullptr) return Result::InvalidCall;
  if (Fails(FailurePoint::Device)) return Result::Failed;
  if (params.backBufferFormat != Format::Unknown && params.backBufferFormat != Format::X8R8G8B8 &&
      params.backBufferFormat != Format::A8R8G8B8) {
    return Result::InvalidCall;
  }
  if (params.enableAutoDepthStencil && params.autoDepthStencilFormat != Format::D16) {
    return Result::InvalidCall;
  }
  ui::Window* window = params.deviceWindow != nullptr ? params.deviceWindow : focusWindow;
  const ui::Surface* surface = ui::WindowSurface(window);
  uint32_t width = params.backBufferWidth, height = params.backBufferHeight;
  // Width and height fall back to the surface separately, so one may be given and the other left
  // at 0.
  if (width == 0 && surface != nullptr) width = static_cast<uint32_t>(surface->width);
  if (height == 0 && surface != nullptr) height = static_cast<uint32_t>(surface->height);
  constexpr uint32_t kLargest = 8192;
  // Also catches a size still 0 for lack of a surface, and a negative surface size, which the cast
  // has turned into a huge number.
  if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
    return Result::InvalidCall;
  }
  auto state = std::make_unique<DeviceState>();
  state->window = window;
  state->width = static_cast<int>(width);
  state->height = static_cast<int>(height);
  // The picture starts opaque black and the depth at its farthest value, which agrees with the
  // initial depthFloor.
  state->colour.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  if (params.enableAutoDepthStencil)
    state->depth.assign(static_cast<size_t>(width) * height, 65535);
  // Defaults are written straight into the array; the filter states stay 0, which is
  // Filter::Point.
  auto set = [&](RenderState s, uint32_t v) { state->renderStates[static_cast<int>(s)] = v; };
  set(RenderState::CullMode, static_cast<uint32_t>(Cull::CounterClockwise));
  set(RenderState::Lighting, 1);
  set(RenderState::AlphaBlendEnable, 0);
  set(RenderState::SrcBlend, static_cast<uint32_t>(Blend::One));
  set(RenderState::DestBlend, static_cast<uint32_t>(Blend::Zero));
  set(RenderState::ZEnable, params.enableAutoDepthStencil ? 1 : 0);
  set(RenderState::ZWriteEnable, 1);
  set(RenderState::ZFunc, static_cast<uint32_t>(Compare::LessEqual));
  *device = std::make_unique<Device>(std::move(state));
  return Result::Ok;
}

}  // namespace gfx3d
