// The character's bitmaps as grids of tile textures.
#include <bit>
#include <cstddef>
#include <cstring>

#include "celleditor/render/bitmap_loader.h"
#include "celleditor/render/renderer.h"
#include "platform/ui/ui.h"

namespace celleditor {
namespace {

// The smallest tile and the step below which the division ends. Every tile but the last of
// an axis is filled, so the last one's used part is the extent modulo this.
constexpr uint32_t kMinTile = 64;
constexpr uint32_t kMaxFullTiles = 15;

// Divides one extent into tiles starting at `start` (a power of two of at least 64).
// False when a sixteenth full tile would be needed, or for an empty extent (no tile at all).
bool DivideAxis(uint32_t extent, uint32_t start, uint32_t* sizes, uint32_t* offsets,
                uint32_t* count) {
  if (extent == 0) return false;
  uint32_t n = 0;
  uint32_t remaining = extent;
  uint32_t size = start;
  for (;;) {
    for (uint32_t i = remaining / size; i > 0; --i) {
      if (n >= kMaxFullTiles) return false;
      sizes[n++] = size;
    }
    remaining %= size;
    if (remaining == 0) break;
    if (size <= kMinTile) {
      sizes[n++] = kMinTile;
      break;
    }
    size /= 2;
  }
  uint32_t offset = 0;
  for (uint32_t i = 0; i < n; ++i) {
    offsets[i] = offset;
    offset += sizes[i];
  }
  *count = n;
  return true;
}

// The starting tile size for a device maximum: the largest power of two not above it, or
// 0 when the device cannot take a tile of 64.
uint32_t StartingSize(uint32_t maximum) {
  if (maximum < kMinTile) return 0;
  return std::bit_floor(maximum);
}

// The tile formats a picture can be copied into; the X formats and the rest are refused.
bool IsTileFormat(gfx3d::Format format) {
  switch (format) {
    case gfx3d::Format::A1R5G5B5:
    case gfx3d::Format::A8R8G8B8:
    case gfx3d::Format::R5G6B5:
    case gfx3d::Format::A4R4G4B4:
    case gfx3d::Format::A8R3G3B2:
      return true;
    default:
      return false;
  }
}

// A 0xAARRGGBB pixel as a texel of a tile format, its bytes read as one value.
uint32_t TexelValue(gfx3d::Format format, uint32_t argb) {
  uint8_t bytes[sizeof(uint32_t)] = {};
  gfx3d::EncodeTexel(format, argb, bytes);
  if (gfx3d::TexelBytes(format) == sizeof(uint16_t)) {
    uint16_t texel;
    std::memcpy(&texel, bytes, sizeof texel);
    return texel;
  }
  uint32_t texel;
  std::memcpy(&texel, bytes, sizeof texel);
  return texel;
}

// Writes the block of the picture at (x0, y0) into the locked surface: the palette is
// encoded once per block, and each pixel is then one look-up. The device takes the indices
// itself, writing its texels and its decoded copy of them in one pass.
bool WriteIndexed(const IndexedBitmap& bitmap, gfx3d::Format format, uint64_t y0, uint32_t x0,
                  uint32_t width, uint32_t height, gfx3d::TextureSurface& surface) {
  uint32_t texels[bitmap8::kPaletteEntries];
  for (size_t i = 0; i < bitmap8::kPaletteEntries; ++i)
    texels[i] = TexelValue(format, bitmap.palette[i]);
  const bool empty = width == 0 || height == 0;
  const uint8_t* rows = empty ? nullptr : bitmap.Row(y0) + x0;
  const auto stride = static_cast<ptrdiff_t>(bitmap.layout.stride);
  const ptrdiff_t step = bitmap.layout.topRowFirst ? stride : -stride;
  return gfx3d::Succeeded(surface.WriteIndexed(texels, rows, step, width, height));
}

}  // namespace

int CDirectDraw::AssignTextureDiv(TextureDiv* div, uint32_t width, uint32_t height) const {
  if (div == nullptr) return 0;
  const uint32_t startX = StartingSize(maxTextureWidth);
  const uint32_t startY = StartingSize(maxTextureHeight);
  if (startX == 0 || startY == 0) return 0;
  TextureDiv result;
  if (!DivideAxis(width, startX, result.tileWidth, result.tileX, &result.columns)) return 0;
  if (!DivideAxis(height, startY, result.tileHeight, result.tileY, &result.rows)) return 0;
  std::memcpy(div->tileWidth, result.tileWidth, sizeof div->tileWidth);
  std::memcpy(div->tileHeight, result.tileHeight, sizeof div->tileHeight);
  std::memcpy(div->tileX, result.tileX, sizeof div->tileX);
  std::memcpy(div->tileY, result.tileY, sizeof div->tileY);
  div->columns = result.columns;
  div->rows = result.rows;
  return 1;
}

int CDirectDraw::CopyBB2TS(const IndexedBitmap* picture, uint32_t x0, uint32_t y0,
                           gfx3d::Texture* texture, uint32_t widthOverride,
                           uint32_t heightOverride) {
  if (picture == nullptr || texture == nullptr) return 0;
  std::unique_ptr<gfx3d::TextureSurface> surface;
  if (!gfx3d::Succeeded(texture->GetSurfaceLevel(0, &surface)) || !surface) {
    ui::DebugOutput("CopyBB2TS / GetSurfaceLevelに失敗\n");
    return 0;
  }
  gfx3d::SurfaceDesc desc;
  if (!gfx3d::Succeeded(surface->GetDesc(&desc))) {
    ui::DebugOutput("CopyBB2TS / GetDescに失敗\n");
    return 0;
  }
  // Never past the surface, and never past the picture.
  uint32_t blockWidth = widthOverride != 0 ? widthOverride : desc.width;
  uint32_t blockHeight = heightOverride != 0 ? heightOverride : desc.height;
  if (blockWidth > desc.width) blockWidth = desc.width;
  if (blockHeight > desc.height) blockHeight = desc.height;
  const uint32_t columns = picture->layout.width;
  const uint64_t rows = picture->layout.rows;
  if (x0 >= columns || y0 >= rows) {
    blockWidth = blockHeight = 0;
  } else {
    if (blockWidth > columns - x0) blockWidth = columns - x0;
    if (blockHeight > rows - y0) blockHeight = static_cast<uint32_t>(rows - y0);
  }
  if (IsTileFormat(desc.format)) {
    if (!WriteIndexed(*picture, desc.format, y0, x0, blockWidth, blockHeight, *surface)) {
      ui::DebugOutput("CopyBB2TS / LockRectに失敗\n");
      return 0;
    }
    return 1;
  }
  // A format that cannot be written fails at its first texel, so an empty block succeeds.
  gfx3d::LockedRect locked;
  if (!gfx3d::Succeeded(surface->LockRect(&locked))) {
    ui::DebugOutput("CopyBB2TS / LockRectに失敗\n");
    return 0;
  }
  surface->UnlockRect();
  if (blockWidth != 0 && blockHeight != 0) {
    ui::DebugOutput("CopyBB2TS / このフォーマットはコピーできにゃい\n");
    return 0;
  }
  return 1;
}

void CDirectDraw::ReleaseTextureDiv(TextureDiv* div) {
  if (div == nullptr || div->used == 0) return;
  *div = TextureDiv{};
}

TextureDiv* CDirectDraw::LoadTextureDiv(const char* path, const char* palettePath) {
  TextureDiv* div = nullptr;
  for (TextureDiv& candidate : textureDivs) {
    if (candidate.used == 0) {
      div = &candidate;
      break;
    }
  }
  if (div == nullptr) {
    ui::DebugOutput("warning:テクスチャ数がMAXを超えています\n");
    return nullptr;
  }
  // The picture goes from its file's indices straight into the tiles' format.
  IndexedBitmap picture;
  if (!ReadIndexedBitmap(&picture, path, palettePath)) {
    ui::DebugOutput("Load256Bitmapbitsに失敗\n");
    return nullptr;
  }
  const uint32_t w = picture.layout.width, h = picture.layout.rows;
  if (!AssignTextureDiv(div, w, h)) {
    ui::DebugOutput("AssignTextureDivに失敗\n");
    return nullptr;
  }
  div->tiles.clear();
  div->tiles.resize(size_t{div->columns} * div->rows);
  for (uint32_t r = 0; r < div->rows; ++r) {
    for (uint32_t c = 0; c < div->columns; ++c) {
      std::unique_ptr<gfx3d::Texture>& tile = div->tiles[r * div->columns + c];
      if (device == nullptr || !gfx3d::Succeeded(device->CreateTexture(
                                   div->tileWidth[c], div->tileHeight[r], 1, textureFormat, &tile)))
        tile.reset();
    }
  }
  for (uint32_t r = 0; r < div->rows; ++r) {
    for (uint32_t c = 0; c < div->columns; ++c) {
      const uint32_t widthOverride = c + 1 == div->columns ? w % kMinTile : 0;
      const uint32_t heightOverride = r + 1 == div->rows ? h % kMinTile : 0;
      gfx3d::Texture* tile = div->tiles[r * div->columns + c].get();
      if (tile != nullptr)
        CopyBB2TS(&picture, div->tileX[c], div->tileY[r], tile, widthOverride, heightOverride);
    }
  }
  div->used = 1;
  return div;
}

}  // namespace celleditor
