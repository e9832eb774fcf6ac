#include "examples/generator/demo_art.h"

#include <cstdint>

namespace {

enum Colour : uint8_t {
  kOutline = 0,  // dark blue-grey: pure black would be transparent in the editor
  kSteelLight,
  kSteel,
  kSteelDark,
  kEye,
  kEyeShine,
  kRed,
  kOrange,
  kYellow,
  kWhite,
  kDust,
  kDustLight,
  kShadow,
  kBeam,
  kBeamCore,
  kChestLight,
};

// Outline width of every part.
constexpr int kPen = 2;

void OutlinedRoundRect(Sheet& s, int x1, int y1, int x2, int y2, int r, uint8_t fill) {
  s.FillRoundRect(x1 - kPen, y1 - kPen, x2 + kPen, y2 + kPen, r + kPen, kOutline);
  s.FillRoundRect(x1, y1, x2, y2, r, fill);
}

void OutlinedDisc(Sheet& s, int cx, int cy, int r, uint8_t fill) {
  s.FillDisc(cx, cy, r + kPen, kOutline);
  s.FillDisc(cx, cy, r, fill);
}

enum class Eyes { Open, Closed, Crossed };

// Head in the 64 x 64 box at (ox, oy): antenna, rounded face, visor with two eyes, ear bolts.
void DrawHead(Sheet& s, int ox, int oy, Eyes eyes) {
  s.Line(ox + 32, oy + 8, ox + 32, oy + 16, kPen, kOutline);
  OutlinedDisc(s, ox + 32, oy + 7, 4, kRed);
  s.FillDisc(ox + 31, oy + 6, 1, kWhite);
  OutlinedDisc(s, ox + 7, oy + 38, 3, kSteel);
  OutlinedDisc(s, ox + 56, oy + 38, 3, kSteel);
  OutlinedRoundRect(s, ox + 8, oy + 16, ox + 56, oy + 60, 9, kSteelLight);
  s.FillRoundRect(ox + 10, oy + 50, ox + 54, oy + 58, 4, kSteel);
  s.FillRoundRect(ox + 13, oy + 24, ox + 51, oy + 44, 6, kSteelDark);
  for (int eye : {24, 40}) {
    const int cx = ox + eye;
    const int cy = oy + 34;
    switch (eyes) {
      case Eyes::Open:
        s.FillDisc(cx, cy, 6, kEye);
        s.FillDisc(cx - 2, cy - 2, 2, kEyeShine);
        break;
      case Eyes::Closed:
        s.Line(cx - 5, cy + 1, cx + 5, cy + 1, 1, kEye);
        break;
      case Eyes::Crossed:
        s.Line(cx - 4, cy - 4, cx + 4, cy + 4, 1, kRed);
        s.Line(cx - 4, cy + 4, cx + 4, cy - 4, 1, kRed);
        break;
    }
  }
  // Mouth grille.
  for (int x = 24; x <= 40; x += 4) s.FillRect(ox + x, oy + 52, ox + x + 2, oy + 56, kSteelDark);
}

// Torso in the 64 x 64 box: chest panel with a round light, belt with a buckle.
void DrawBody(Sheet& s, int ox, int oy, bool firing) {
  OutlinedRoundRect(s, ox + 6, oy + 4, ox + 58, oy + 60, 7, kSteel);
  s.FillRect(ox + 9, oy + 7, ox + 13, oy + 44, kSteelLight);  // highlight on the left
  OutlinedRoundRect(s, ox + 17, oy + 12, ox + 47, oy + 40, 4, kSteelDark);
  if (firing) {
    s.FillDisc(ox + 32, oy + 26, 11, kOrange);
    s.FillDisc(ox + 32, oy + 26, 7, kYellow);
    s.FillDisc(ox + 32, oy + 26, 3, kWhite);
  } else {
    s.FillDisc(ox + 32, oy + 26, 7, kChestLight);
    s.FillDisc(ox + 30, oy + 24, 2, kWhite);
  }
  s.FillRect(ox + 6, oy + 48, ox + 58, oy + 54, kSteelDark);
  s.FillRect(ox + 28, oy + 47, ox + 36, oy + 55, kYellow);
}

// Arm in the 20 x 56 box, hanging down from the shoulder at (10, 6), fist at the bottom;
// the highlight stripe is on its left, so a mirrored arm shows it on the right.
void DrawArm(Sheet& s, int ox, int oy) {
  OutlinedDisc(s, ox + 10, oy + 8, 5, kSteelDark);
  OutlinedRoundRect(s, ox + 5, oy + 8, ox + 15, oy + 42, 4, kSteelLight);
  s.FillRect(ox + 6, oy + 12, ox + 8, oy + 38, kWhite);
  OutlinedDisc(s, ox + 10, oy + 46, 7, kSteel);
  s.FillRect(ox + 5, oy + 44, ox + 15, oy + 45, kSteelDark);
}

// Leg in the 28 x 56 box, hip at (14, 6), the foot's toe pointing right.
void DrawLeg(Sheet& s, int ox, int oy) {
  OutlinedRoundRect(s, ox + 8, oy + 4, ox + 20, oy + 42, 4, kSteel);
  OutlinedDisc(s, ox + 14, oy + 24, 4, kSteelDark);  // knee
  OutlinedRoundRect(s, ox + 4, oy + 42, ox + 26, oy + 54, 5, kSteelDark);
  s.FillRect(ox + 18, oy + 44, ox + 24, oy + 47, kSteel);  // toe cap
}

// Eight-pointed spark in the 64 x 64 box around (32, 32).
void DrawSpark(Sheet& s, int ox, int oy) {
  const int cx = ox + 32, cy = oy + 32;
  // Tips: four long ones on the axes, four short ones on the diagonals.
  const int tips[8][2] = {{0, -31}, {20, -20}, {31, 0},  {20, 20},
                          {0, 31},  {-20, 20}, {-31, 0}, {-20, -20}};
  for (int pass = 0; pass < 2; ++pass) {
    const int w = pass == 0 ? 8 : 5;
    const uint8_t colour = pass == 0 ? kOrange : kYellow;
    for (const auto& tip : tips) {
      const int tx = tip[0] * (pass == 0 ? 1 : 4) / (pass == 0 ? 1 : 5);
      const int ty = tip[1] * (pass == 0 ? 1 : 4) / (pass == 0 ? 1 : 5);
      // The base of each spike is a short segment across its direction.
      const int bx = -tip[1] * w / 31;
      const int by = tip[0] * w / 31;
      s.FillTriangle(cx + bx, cy + by, cx - bx, cy - by, cx + tx, cy + ty, colour);
    }
  }
  s.FillDisc(cx, cy, 9, kYellow);
  s.FillDisc(cx, cy, 5, kWhite);
}

// Dust cloud in the 48 x 32 box: puffs that rise towards the right.
void DrawDust(Sheet& s, int ox, int oy) {
  const int puffs[4][3] = {{10, 22, 8}, {22, 18, 9}, {34, 13, 7}, {42, 7, 4}};
  for (const auto& p : puffs) s.FillDisc(ox + p[0], oy + p[1], p[2] + 1, kDust);
  for (const auto& p : puffs) s.FillDisc(ox + p[0] - 1, oy + p[1] - 1, p[2] - 2, kDustLight);
}

// Flat shadow under the feet, 64 x 16.
void DrawShadow(Sheet& s, int ox, int oy) { s.FillEllipse(ox + 32, oy + 8, 30, 6, kShadow); }

// Chest beam in the 256 x 32 box, starting at its left middle (0, 16).
void DrawBeam(Sheet& s, int ox, int oy) {
  s.FillRoundRect(ox + 8, oy + 6, ox + 254, oy + 26, 10, kBeam);
  s.FillRoundRect(ox + 12, oy + 12, ox + 250, oy + 20, 4, kBeamCore);
  s.FillDisc(ox + 14, oy + 16, 13, kBeam);
  s.FillDisc(ox + 14, oy + 16, 8, kBeamCore);
  s.FillDisc(ox + 14, oy + 16, 4, kWhite);
  // Rings along the beam.
  for (int x = 60; x < 240; x += 48) s.FillRect(ox + x, oy + 8, ox + x + 3, oy + 24, kWhite);
}

struct Box {
  int rect, bitmap, x1, y1, x2, y2, centerX, centerY;
};

// Where each part lies and its pivot: the neck, the shoulder, the hip, the middle.
constexpr Box kBoxes[] = {
    {kRectHead, 0, 0, 0, 64, 64, 32, 58},         {kRectHeadBlink, 0, 64, 0, 128, 64, 32, 58},
    {kRectHeadHurt, 0, 128, 0, 192, 64, 32, 58},  {kRectBody, 0, 0, 64, 64, 128, 32, 32},
    {kRectBodyFire, 0, 64, 64, 128, 128, 32, 32}, {kRectArm, 0, 128, 64, 148, 120, 10, 6},
    {kRectLeg, 0, 160, 64, 188, 120, 14, 6},      {kRectSpark, 1, 0, 0, 64, 64, 32, 32},
    {kRectDust, 1, 64, 0, 112, 32, 24, 16},       {kRectShadow, 1, 128, 0, 192, 16, 32, 8},
    {kRectBeam, 1, 0, 64, 256, 96, 0, 16},
};

}  // namespace

Palette DemoPalette() {
  Palette p{};
  // Unused entries: a quiet grey ramp, never pure black.
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i < 16 ? 128 : i);
    p[static_cast<size_t>(i)] = {v, v, v};
  }
  p[kOutline] = {28, 30, 44};
  p[kSteelLight] = {188, 206, 224};
  p[kSteel] = {130, 150, 178};
  p[kSteelDark] = {74, 86, 112};
  p[kEye] = {60, 220, 255};
  p[kEyeShine] = {230, 252, 255};
  p[kRed] = {224, 52, 52};
  p[kOrange] = {255, 146, 36};
  p[kYellow] = {255, 228, 64};
  p[kWhite] = {255, 255, 255};
  p[kDust] = {168, 156, 142};
  p[kDustLight] = {212, 202, 188};
  p[kShadow] = {64, 64, 76};
  p[kBeam] = {70, 190, 255};
  p[kBeamCore] = {196, 242, 255};
  p[kChestLight] = {84, 222, 124};
  p[kBackground] = {255, 0, 255};  // magenta, shown transparent by the tools
  return p;
}

std::vector<Sheet> DrawDemoSheets() {
  std::vector<Sheet> sheets;
  Sheet& parts = sheets.emplace_back(256, 256);
  DrawHead(parts, 0, 0, Eyes::Open);
  DrawHead(parts, 64, 0, Eyes::Closed);
  DrawHead(parts, 128, 0, Eyes::Crossed);
  DrawBody(parts, 0, 64, false);
  DrawBody(parts, 64, 64, true);
  DrawArm(parts, 128, 64);
  DrawLeg(parts, 160, 64);
  Sheet& effects = sheets.emplace_back(256, 128);
  DrawSpark(effects, 0, 0);
  DrawDust(effects, 64, 0);
  DrawShadow(effects, 128, 0);
  DrawBeam(effects, 0, 64);
  return sheets;
}

void DefineDemoRects(RectTable& rects) {
  for (const Box& b : kBoxes) {
    rects[static_cast<size_t>(b.rect)] = {b.bitmap, b.x1, b.y1, b.x2, b.y2, b.centerX, b.centerY};
  }
}
