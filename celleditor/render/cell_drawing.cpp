// What the preview shows of a cell: its layers as clipped quads over the bitmap tiles, the
// cells linked before and after it, its judgement rectangles and its centre mark.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "celleditor/render/renderer.h"

namespace celleditor {
namespace {

// Radians per degree, pi / 180: an angle of 90 becomes 1.5707963.
constexpr float kDegree = 0.017453292f;
constexpr uint32_t kBright = 0xFFFFFFFFu;
// Two thirds of white (0xAA is 170 of 255), and one third for linked cells (0x55 is 85), so a
// layer drawn in kBright stands out from both.
constexpr uint32_t kMainCell = 0xFFAAAAAAu;
constexpr uint32_t kLinkedCell = 0xFF555555u;
constexpr uint32_t kAttack = 0xFF0000FFu;
constexpr uint32_t kOverlap = 0xFFFF0000u;
constexpr uint32_t kHurt = 0xFFFFFF00u;
constexpr uint32_t kCenterMark = 0xFF00FF00u;
// Half the side of the centre mark's square, in cell pixels.
constexpr int32_t kCenterMarkHalf = 20;
// The last cell number: a run of linked cells ends there whatever its flags say.
constexpr uint32_t kLastCell = static_cast<uint32_t>(kTableEntries) - 1;

// Takes 64 bits so that differences of two int32_t values and sums of tile edges arrive without
// wrapping.
float AsFloat(int64_t v) { return static_cast<float>(v); }

// Products of these matrices apply from left to right: in A * B a point goes through A first.
gfx3d::Matrix Move(float x, float y) { return gfx3d::Translation(x, y, 0); }

// The mirrors' planes: left-right across x = d, up-down across y = d.
gfx3d::Plane MirrorPlaneX(float d) { return {-1, 0, 0, d}; }
gfx3d::Plane MirrorPlaneY(float d) { return {0, -1, 0, d}; }

// Scales, turns and mirrors up-down about the cell's centre, mirrors left-right about x = 0,
// then moves to (x, y).
gfx3d::Matrix CellTransform(const CDirectDraw& dd, const CellDef& cell, int32_t x, int32_t y,
                            int32_t angle, bool mirrorX, bool mirrorY, float scaleX, float scaleY) {
  const float k = dd.PixelScale();
  const float cx = AsFloat(cell.centerX) * k;
  const float cy = AsFloat(cell.centerY) * k;
  gfx3d::Matrix m = Move(-cx, -cy) * gfx3d::Scaling(scaleX, scaleY, 1) *
                    gfx3d::RotationZ(AsFloat(angle) * kDegree);
  // Still in the frame whose origin is the cell's centre, so this mirror leaves the centre where
  // it is.
  if (mirrorY) m = m * gfx3d::Reflection(MirrorPlaneY(0));
  m = m * Move(cx, cy);
  // Back in cell coordinates, so this mirror moves the centre too: with centerX 30 and x 100 the
  // centre lands at 70 instead of 130. The move to (x, y) comes after it and is not mirrored.
  if (mirrorX) m = m * gfx3d::Reflection(MirrorPlaneX(0));
  return m * Move(AsFloat(x) * k, AsFloat(y) * k);
}

void DrawRectOutline(CDirectDraw& dd, const HitRect& r, uint32_t colour) {
  dd.DrawLine(r.left, r.top, r.left, r.bottom, colour);
  dd.DrawLine(r.right, r.top, r.right, r.bottom, colour);
  dd.DrawLine(r.left, r.top, r.right, r.top, colour);
  dd.DrawLine(r.left, r.bottom, r.right, r.bottom, colour);
}

}  // namespace

// Draws the linked cells before this one, then its layers, then the linked cells after it, by
// calling itself one cell at a time. With 1 to 5 linked and 3 as the main cell, the order is 1, 2,
// 3, 4, 5. The world matrix is the same on return as on entry.
void CDirectDraw::DrawCell(const BitmapTable* bitmaps, const CellTable* cellTable,
                           const RectTable* rectTable, uint32_t cellNumber,
                           const CellPlacement& placement) {
  const CellPlacement& p = placement;
  // Each recursive call clears one of the two flags, so linked cells get the darker base colour
  // and ignore highlightLayer; allBright still reaches them through the copied placement.
  const bool main = p.withPredecessors && p.withSuccessors;
  if (bitmaps == nullptr || cellTable == nullptr || rectTable == nullptr) return;
  if (cellNumber >= static_cast<uint32_t>(kTableEntries)) return;
  const CellTable& table = *cellTable;
  // The link flag sits on the earlier cell of a pair. Cell 0 is not drawn as a predecessor, since
  // the walk stops at cell 1.
  if (p.withPredecessors && cellNumber > 1 && (table[cellNumber - 1].linkFlags & kLinkNext)) {
    CellPlacement before = p;
    before.withPredecessors = true;
    // Keeps the walk going one way; with both flags set, two linked cells would call each other
    // without end.
    before.withSuccessors = false;
    DrawCell(bitmaps, cellTable, rectTable, cellNumber - 1, before);
  }
  const CellDef& cell = table[cellNumber];
  // Despite its name, cellWorld holds the world from before the cell's transform, kept to be put
  // back after the layers.
  const gfx3d::Matrix cellWorld = MultiplyWorld(
      CellTransform(*this, cell, p.x, p.y, p.angle, p.mirrorX, p.mirrorY, p.scaleX, p.scaleY),
      false, false);
  const uint32_t base = main ? kMainCell : kLinkedCell;
  const float k = PixelScale();
  for (int i = 0; i < kLayers; ++i) {
    const CellPart& part = cell.parts[i];
    // As unsigned, a negative rectangle number is out of range too, so one test skips both kinds
    // of unused layer.
    if (static_cast<uint32_t>(part.rect) >= static_cast<uint32_t>(kTableEntries)) continue;
    const RectDef& rect = (*rectTable)[static_cast<uint32_t>(part.rect)];
    const float rx = AsFloat(rect.centerX) * k;
    const float ry = AsFloat(rect.centerY) * k;
    // Scales and turns the layer about the rectangle's own centre, measured from its top-left
    // corner because the quad is drawn at (0, 0), then moves it to its place in the cell.
    const gfx3d::Matrix layer = Move(-rx, -ry) * gfx3d::Scaling(part.scaleX, part.scaleY, 1) *
                                gfx3d::RotationZ(AsFloat(part.angle) * kDegree) * Move(rx, ry) *
                                Move(AsFloat(part.x) * k, AsFloat(part.y) * k);
    // Multiplied in front of the world, so the layer's transform applies first and the cell's
    // after it. layerWorld is the cell's world without this layer.
    const gfx3d::Matrix layerWorld = MultiplyWorld(layer, false, true);
    const uint32_t colour = (main && i == p.highlightLayer) || p.allBright ? kBright : base;
    if (static_cast<uint32_t>(rect.bitmap) < bitmaps->size()) {
      DrawBitmapRect((*bitmaps)[static_cast<uint32_t>(rect.bitmap)], 0, 0, rect.x1, rect.y1,
                     rect.x2, rect.y2, (part.flags & kFlipX) != 0, (part.flags & kFlipY) != 0,
                     p.depth, colour);
    }
    world = layerWorld;
  }
  // Each linked cell applies the full placement itself, so the cell's transform must be gone
  // before the next one is drawn.
  world = cellWorld;
  if (p.withSuccessors && cellNumber < kLastCell && (cell.linkFlags & kLinkNext)) {
    CellPlacement after = p;
    after.withPredecessors = false;
    after.withSuccessors = true;
    DrawCell(bitmaps, cellTable, rectTable, cellNumber + 1, after);
  }
}

void CDirectDraw::DrawBitmapRect(const TextureDiv* div, int32_t x, int32_t y, int32_t x1,
                                 int32_t y1, int32_t x2, int32_t y2, bool mirrorX, bool mirrorY,
                                 float depth, uint32_t colour) {
  DrawBitmapRect(div, x, y, x1, y1, x2, y2, 1.0f, 1.0f, mirrorX, mirrorY, depth, colour);
}

// Cuts the rectangle into one quad per overlapped tile, in coordinates relative to (x1, y1), and
// places all of them with one shared mirror, scale and move so that the pieces stay joined. x2 and
// y2 are the edges just past the last column and row.
void CDirectDraw::DrawBitmapRect(const TextureDiv* div, int32_t x, int32_t y, int32_t x1,
                                 int32_t y1, int32_t x2, int32_t y2, float scaleX, float scaleY,
                                 bool mirrorX, bool mirrorY, float depth, uint32_t colour) {
  if (div == nullptr || !device) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const float k = PixelScale();
  // As unsigned, a negative x1 or y1 becomes larger than any tile edge, so such a rectangle
  // overlaps no tile and draws nothing.
  const uint32_t ux1 = static_cast<uint32_t>(x1), ux2 = static_cast<uint32_t>(x2);
  const uint32_t uy1 = static_cast<uint32_t>(y1), uy2 = static_cast<uint32_t>(y2);
  // The tile arrays have kMaxTilesPerAxis entries, so the loops stay within them whatever the
  // counts say.
  const uint32_t rows = std::min(div->rows, kMaxTilesPerAxis);
  const uint32_t columns = std::min(div->columns, kMaxTilesPerAxis);
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) {
      // Uses the record's own column count, not the limited one, because that is how the row-major
      // tiles were laid out. A tile without a texture leaves a gap.
      const size_t index = static_cast<size_t>(r) * div->columns + c;
      if (index >= div->tiles.size() || !div->tiles[index]) continue;
      const uint32_t X = div->tileX[c], W = div->tileWidth[c];
      const uint32_t Y = div->tileY[r], H = div->tileHeight[r];
      if (!(X <= ux2 && X + W >= ux1 && Y <= uy2 && Y + H >= uy1)) continue;
      // The sizes are divisors below.
      if (W == 0 || H == 0) continue;
      const int64_t left64 = static_cast<int64_t>(X), top64 = static_cast<int64_t>(Y);
      // The part of the tile cut off on each side, in pixels. For x1 = 272 and x2 = 400, a tile at
      // 256 of width 128 loses 16 on the left: uL is 0.125 and the quad is 112 wide. The next
      // tile, at 384 and 64 wide, loses 48 on the right: uR is 0.25 and the quad is 16 wide, 128
      // in all.
      const float left = left64 < x1 ? AsFloat(x1 - left64) : 0.0f;
      const float right = left64 + W > x2 ? AsFloat(left64 + W - x2) : 0.0f;
      const float top = top64 < y1 ? AsFloat(y1 - top64) : 0.0f;
      const float bottom = top64 + H > y2 ? AsFloat(top64 + H - y2) : 0.0f;
      const float uL = left / AsFloat(W), uR = 1 - right / AsFloat(W);
      const float vT = top / AsFloat(H), vB = 1 - bottom / AsFloat(H);
      const float qw = (AsFloat(W) - left - right) * k;
      const float qh = (AsFloat(H) - top - bottom) * k;
      const PreviewVertex strip[4] = {{0, 0, depth, colour, uL, vT},
                                      {0, qh, depth, colour, uL, vB},
                                      {qw, 0, depth, colour, uR, vT},
                                      {qw, qh, depth, colour, uR, vB}};
      // A tile cut on the left starts at the rectangle's edge; any other starts at its distance
      // from it, 384 - 272 = 112 in the example, where the piece before it ends.
      gfx3d::Matrix m = Move(left64 < x1 ? 0.0f : AsFloat(left64 - x1) * k,
                             top64 < y1 ? 0.0f : AsFloat(top64 - y1) * k);
      // The plane lies at the middle of the whole rectangle, so the pieces swap places as well as
      // flip: in a width of 128, the piece from 0 to 112 goes to 16 to 128.
      if (mirrorX) m = m * gfx3d::Reflection(MirrorPlaneX(AsFloat(int64_t{x2} - x1) * k * 0.5f));
      if (mirrorY) m = m * gfx3d::Reflection(MirrorPlaneY(AsFloat(int64_t{y2} - y1) * k * 0.5f));
      m = m * gfx3d::Scaling(scaleX, scaleY, 1) * Move(AsFloat(x) * k, AsFloat(y) * k) * world;
      device->SetTransform(gfx3d::TransformState::World, m);
      device->SetTexture(0, div->tiles[index].get());
      device->SetVertexShader(gfx3d::kVertexFormat);
      device->DrawPrimitiveUP(gfx3d::PrimitiveType::TriangleStrip, 2, strip, sizeof(PreviewVertex));
    }
  }
}

void CDirectDraw::DrawHitRects(const CellTable* cellTable, const HitSetTable* hits,
                               uint32_t cellNumber, int32_t x, int32_t y, int32_t angle,
                               bool mirrorX, bool mirrorY, float scaleX, float scaleY) {
  if (cellTable == nullptr || hits == nullptr) return;
  if (cellNumber >= static_cast<uint32_t>(kTableEntries)) return;
  // One transform serves all the outlines, whose coordinates are in cell pixels like the cell's
  // layers, so the same placement arguments as for DrawCell put them over the cell.
  const gfx3d::Matrix previous = MultiplyWorld(
      CellTransform(*this, (*cellTable)[cellNumber], x, y, angle, mirrorX, mirrorY, scaleX, scaleY),
      false, false);
  const HitRectSet& set = (*hits)[cellNumber];
  for (int i = 0; i < kHitsPerKind; ++i) {
    DrawRectOutline(*this, set.overlap[i], kOverlap);
    DrawRectOutline(*this, set.hurt[i], kHurt);
    DrawRectOutline(*this, set.attack[i], kAttack);
  }
  world = previous;
}

void CDirectDraw::DrawCenterMark(const CellTable* cellTable, uint32_t cellNumber, int32_t x,
                                 int32_t y, bool mirrorX) {
  if (cellTable == nullptr || cellNumber >= static_cast<uint32_t>(kTableEntries)) return;
  const CellDef& cell = (*cellTable)[cellNumber];
  const float k = PixelScale();
  gfx3d::Matrix m = gfx3d::Matrix::Identity();
  if (mirrorX) m = gfx3d::Reflection(MirrorPlaneX(0));
  m = m * Move(AsFloat(cell.centerX) * k, AsFloat(cell.centerY) * k) *
      Move(AsFloat(x) * k, AsFloat(y) * k);
  // The lines below are drawn around the origin; this world carries them to the centre, and the
  // old one is restored at the end.
  const gfx3d::Matrix previous = MultiplyWorld(m, false, false);
  constexpr int32_t h = kCenterMarkHalf;
  DrawLine(-h, 0, h, 0, kCenterMark);
  DrawLine(0, -h, 0, h, kCenterMark);
  DrawLine(-h, h, h, h, kCenterMark);
  DrawLine(-h, -h, h, -h, kCenterMark);
  DrawLine(h, -h, h, h, kCenterMark);
  DrawLine(-h, -h, -h, h, kCenterMark);
  world = previous;
}

}  // namespace celleditor
