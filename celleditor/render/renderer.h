// The preview renderer: owns the 3D device of the preview window, clears and presents
// frames, places the camera for the zoom, keeps the world matrix that cell and layer
// transforms are multiplied onto, draws lines, and holds the character's bitmaps as tiles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "celldata/cell_data.h"
#include "platform/gfx3d/device.h"
#include "platform/gfx3d/matrix.h"

namespace ui {
struct Window;
}

namespace celleditor {

// One vertex of everything the preview draws (the device's vertex format 0x142).
using PreviewVertex = gfx3d::Vertex;

// The most tiles on one axis of a bitmap.
inline constexpr uint32_t kMaxTilesPerAxis = 16;
// The number of bitmap records the renderer holds.
inline constexpr int kTextureDivCount = 1024;

// One bitmap as a grid of power-of-two tiles, each its own texture. All zero when free.
struct TextureDiv {
  uint32_t used = 0;
  uint32_t tileWidth[kMaxTilesPerAxis] = {};   // of column c
  uint32_t tileHeight[kMaxTilesPerAxis] = {};  // of row r
  uint32_t tileX[kMaxTilesPerAxis] = {};       // left edge of column c in the bitmap
  uint32_t tileY[kMaxTilesPerAxis] = {};       // top edge of row r in the bitmap
  uint32_t columns = 0;
  uint32_t rows = 0;
  // columns x rows, row-major; null where a texture could not be created.
  std::vector<std::unique_ptr<gfx3d::Texture>> tiles;
};

// A bitmap as its file stores it (bitmap_loader.h).
struct IndexedBitmap;

// The twelve bitmap slots a cell's rectangles name, null where a bitmap is absent.
using BitmapTable = std::array<TextureDiv*, 12>;

// Where and how DrawCell shows a cell, and which of its layers and linked cells come along.
struct CellPlacement {
  int32_t x = 0;  // in cell pixels
  int32_t y = 0;
  float depth = 0.0f;
  int32_t angle = 0;  // in degrees
  bool mirrorX = false;
  bool mirrorY = false;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  // The layer of the main cell shown at full brightness; -1 for none.
  int highlightLayer = -1;
  // The cells linked before it and after it; the main cell has both.
  bool withPredecessors = true;
  bool withSuccessors = true;
  // Every layer at full brightness (the rectangle and centre modes).
  bool allBright = false;
};

class CDirectDraw {
 public:
  CDirectDraw() = default;
  ~CDirectDraw();
  CDirectDraw(const CDirectDraw&) = delete;
  CDirectDraw& operator=(const CDirectDraw&) = delete;

  // Creates the 3D object and the device for the window of width x height pixels, sets the
  // render states and the camera. Failures are shown in message boxes owned by the window;
  // Ready() tells the rest.
  void InitRenderer(ui::Window* window, int width, int height);
  // The same for a renderer not set up yet, without a window: the device draws into a
  // width x height back buffer of its own (X8R8G8B8, 16-bit depth). Failures are silent;
  // Ready() tells them.
  void InitWindowless(int width, int height);
  // Empties the tables lent the records (see LendRecords), then releases every texture,
  // then the device, then the 3D object.
  void ReleaseRenderer();
  // Notes a table whose slots will point into the records, so that releasing the renderer
  // empties it and no slot outlives its record.
  void LendRecords(BitmapTable* table);
  // World units per cell pixel: the preview's height spans 2 units.
  float PixelScale() const { return 2.0f / static_cast<float>(height); }

  // What the programs read: whether the device is set up, the picture's size in pixels
  // (the camera's aspect and the pixel scale come from it), the device (for its back
  // buffer), and the colour frames are cleared to.
  bool Ready() const { return ready; }
  int Width() const { return width; }
  int Height() const { return height; }
  gfx3d::Device* Device() const { return device.get(); }
  uint32_t ClearColor() const { return clearColor; }
  void SetClearColor(uint32_t colour) { clearColor = colour; }
  // What the set-up chose, for checking it: the 3D object, the presentation asked of it,
  // the largest texture the device takes (the tiles' division follows it), the tiles'
  // format, the world matrix, and the bitmap records.
  const gfx3d::System* System() const { return d3d.get(); }
  const gfx3d::PresentParameters& PresentParams() const { return presentParams; }
  uint32_t MaxTextureWidth() const { return maxTextureWidth; }
  uint32_t MaxTextureHeight() const { return maxTextureHeight; }
  gfx3d::Format TextureFormat() const { return textureFormat; }
  const gfx3d::Matrix& World() const { return world; }
  std::span<const TextureDiv, kTextureDivCount> Records() const { return textureDivs; }

  // Begins the scene and clears the target to the clear colour and the depth to 1.0.
  void BeginFrame();
  // Ends the scene and presents the whole back buffer.
  void EndFrame();
  // Sets view and projection from the eye.
  void SetupCamera();
  // Sets the eye for a zoom index (z = -ZoomFactor, y a third of it, x 0).
  void SetEyeForZoom(float zoomFactor);
  // Returns the world as it was; resetFirst makes it the identity first, then the matrix
  // applies before the world (before set) or after it.
  gfx3d::Matrix MultiplyWorld(const gfx3d::Matrix& matrix, bool resetFirst, bool before);
  // Returns the world as it was and makes it the identity.
  gfx3d::Matrix ResetWorld();
  // A line between two points in cell pixels, through the world matrix.
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);

  // One cell through the world matrix, placed as asked, with the linked cells it names.
  void DrawCell(const BitmapTable* bitmaps, const CellTable* cellTable, const RectTable* rectTable,
                uint32_t cellNumber, const CellPlacement& placement);
  // The rectangle (x1, y1)-(x2, y2) of a bitmap with its top-left corner at (x, y), one
  // clipped quad per tile it overlaps, mirrored within its own bounds as asked.
  void DrawBitmapRect(const TextureDiv* div, int32_t x, int32_t y, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2, float scaleX, float scaleY, bool mirrorX,
                      bool mirrorY, float depth, uint32_t colour);
  void DrawBitmapRect(const TextureDiv* div, int32_t x, int32_t y, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2, bool mirrorX, bool mirrorY, float depth,
                      uint32_t colour);
  // The outlines of a cell's nine judgement rectangles, attack last of each three.
  void DrawHitRects(const CellTable* cellTable, const HitSetTable* hits, uint32_t cellNumber,
                    int32_t x, int32_t y, int32_t angle, bool mirrorX, bool mirrorY, float scaleX,
                    float scaleY);
  // The 40 x 40 square with its cross at the cell's centre of gravity.
  void DrawCenterMark(const CellTable* cellTable, uint32_t cellNumber, int32_t x, int32_t y,
                      bool mirrorX);

  // Loads a bitmap file into the free record of lowest index; null on failure.
  TextureDiv* LoadTextureDiv(const char* path, const char* palettePath);
  // The tile sizes, offsets and counts of a bitmap of the given size; 1, or 0 when an axis
  // needs too many tiles (the record is then left as it was).
  int AssignTextureDiv(TextureDiv* div, uint32_t width, uint32_t height) const;
  // Copies a block of the picture starting at (x0, y0) into the top-left corner of the
  // texture, converted to its format. An override of 0 means the whole tile extent.
  // 1 on success, 0 on any failure (with a debug line but for null arguments).
  static int CopyBB2TS(const IndexedBitmap* picture, uint32_t x0, uint32_t y0,
                       gfx3d::Texture* texture, uint32_t widthOverride, uint32_t heightOverride);
  // Releases the record's tiles and makes it free; a null or free record is left alone.
  static void ReleaseTextureDiv(TextureDiv* div);

 private:
  // The last steps of either set-up, on the device made: the texture limits of its caps, and
  // the render states, texture format, world matrix, camera and clear colour the preview
  // starts with. The renderer is ready then.
  void FinishSetUp(const gfx3d::Caps& caps);

  bool ready = false;
  int width = 0;
  int height = 0;
  std::unique_ptr<gfx3d::System> d3d;
  std::unique_ptr<gfx3d::Device> device;
  gfx3d::PresentParameters presentParams;
  uint32_t maxTextureWidth = 0;
  uint32_t maxTextureHeight = 0;
  gfx3d::Format textureFormat = gfx3d::Format::A1R5G5B5;
  gfx3d::Matrix world = gfx3d::Matrix::Identity();
  std::array<TextureDiv, kTextureDivCount> textureDivs;
  gfx3d::Vector3 eye{0, 0, -1};
  uint32_t clearColor = 0xFF000000u;
  // The tables lent the records (LendRecords).
  std::vector<BitmapTable*> borrowers;
};

// A ready renderer drawing into a width x height back buffer of its own, without a window
// (X8R8G8B8, 16-bit depth), in the preview's drawing states; null when the 3D object or the
// device cannot be made. For tests, the benchmark and the command line.
std::unique_ptr<CDirectDraw> MakeWindowlessRenderer(int width, int height);

}  // namespace celleditor
