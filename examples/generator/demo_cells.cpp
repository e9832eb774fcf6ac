#include "examples/generator/demo_cells.h"

#include <cstdio>
#include <vector>

#include "examples/generator/demo_art.h"

namespace {

CellPart Layer(int rect, int x, int y, int flags = 0, float scaleX = 1.0f, float scaleY = 1.0f,
               int angle = 0) {
  return CellPart{rect, x, y, flags, scaleX, scaleY, angle};
}

// The angles (clockwise, degrees) and variations of one pose of the robot.
struct Pose {
  int headRect = kRectHead;
  int bodyRect = kRectBody;
  int bob = 0;  // the upper body sinks by this many pixels
  int headAngle = 0;
  int bodyAngle = 0;
  int legLeft = 0, legRight = 0;
  int armLeft = 0, armRight = 0;
  float armRightStretch = 1.0f;  // along the arm
};

// Feet on the ground line y = 0, the robot centred on x = 0. Back to front: shadow, far arm,
// legs, body, head, near arm. The left leg and arm are the right ones mirrored.
std::vector<CellPart> Robot(const Pose& p) {
  return {
      Layer(kRectShadow, -32, -8),
      Layer(kRectArm, -40, -100 + p.bob, kFlipX, 1.0f, 1.0f, p.armLeft),
      Layer(kRectLeg, -28, -54, kFlipX, 1.0f, 1.0f, p.legLeft),
      Layer(kRectLeg, 0, -54, 0, 1.0f, 1.0f, p.legRight),
      Layer(p.bodyRect, -32, -104 + p.bob, 0, 1.0f, 1.0f, p.bodyAngle),
      Layer(p.headRect, -32, -156 + p.bob, 0, 1.0f, 1.0f, p.headAngle),
      Layer(kRectArm, 20, -100 + p.bob, 0, 1.0f, p.armRightStretch, p.armRight),
  };
}

// Where the robot can be hit (head, body, legs) and the box that keeps it apart from others.
void RobotBoxes(HitRectSet& hits, int bob) {
  hits.hurt[0] = {-24, -150 + bob, 24, -100 + bob};
  hits.hurt[1] = {-26, -100 + bob, 26, -50};
  hits.hurt[2] = {-22, -50, 22, 0};
  hits.overlap[0] = {-28, -156 + bob, 28, 0};
}

class Builder {
 public:
  explicit Builder(CellDataFile& doc) : doc_(doc) {}

  // The next cell, with these layers in order and the centre of gravity over the hips.
  int Add(const char* name, std::vector<CellPart> layers) {
    const int n = next_++;
    CellDef& cell = doc_.cells[static_cast<size_t>(n)];
    for (size_t i = 0; i < layers.size() && i < kLayers; ++i) cell.parts[i] = layers[i];
    cell.centerX = 0;
    cell.centerY = -80;
    std::snprintf(doc_.names[static_cast<size_t>(n)].text, kCellNameBytes, "%s", name);
    return n;
  }
  CellDef& Cell(int n) { return doc_.cells[static_cast<size_t>(n)]; }
  HitRectSet& Hits(int n) { return doc_.hitSets[static_cast<size_t>(n)]; }

 private:
  CellDataFile& doc_;
  int next_ = 0;
};

std::vector<CellPart> With(std::vector<CellPart> layers, const CellPart& extra) {
  layers.push_back(extra);
  return layers;
}

}  // namespace

void BuildDemoCells(CellDataFile& doc) {
  Builder b(doc);

  // Standing: still, then breathing with the eyes shut.
  RobotBoxes(b.Hits(b.Add("stand_0", Robot({}))), 0);
  RobotBoxes(b.Hits(b.Add("stand_1", Robot({.headRect = kRectHeadBlink, .bob = 2}))), 2);

  // Walking: legs and arms swing against each other, the body bobs between the strides.
  const Pose walk[4] = {
      {.legLeft = 15, .legRight = -15, .armLeft = -20, .armRight = 20},
      {.bob = 2, .legLeft = 5, .legRight = -5},
      {.legLeft = -15, .legRight = 15, .armLeft = 20, .armRight = -20},
      {.bob = 2, .legLeft = -5, .legRight = 5},
  };
  for (int i = 0; i < 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "walk_%d", i);
    std::vector<CellPart> layers = Robot(walk[i]);
    // A small puff of dust behind the stepping foot.
    if (i == 2) layers.push_back(Layer(kRectDust, -66, -26, 0, 0.6f, 0.6f));
    RobotBoxes(b.Hits(b.Add(name, layers)), walk[i].bob);
  }

  // Punch: wind up, arm straight out, arm stretched with a spark at the fist.
  RobotBoxes(b.Hits(b.Add("punch_0", Robot({.bodyAngle = -4, .armLeft = 20, .armRight = -40}))), 0);
  RobotBoxes(b.Hits(b.Add("punch_1", Robot({.armLeft = 30, .armRight = -90}))), 0);
  const int hit =
      b.Add("punch_2",
            With(Robot({.bodyAngle = 4, .armLeft = 30, .armRight = -90, .armRightStretch = 1.3f}),
                 Layer(kRectSpark, 50, -126, 0, 0.75f, 0.75f, 20)));
  RobotBoxes(b.Hits(hit), 0);
  b.Hits(hit).attack[0] = {70, -106, 96, -82};

  // Chest beam: one frame of three linked cells, the robot, the beam and the recoil dust.
  const int beamRobot =
      b.Add("beam_0", Robot({.bodyRect = kRectBodyFire, .armLeft = 35, .armRight = -35}));
  RobotBoxes(b.Hits(beamRobot), 0);
  b.Cell(beamRobot).linkFlags = kLinkNext;
  const int beam = b.Add("beam_1", {
                                       Layer(kRectBeam, 0, -94),
                                       Layer(kRectSpark, -32, -110, 0, 0.6f, 0.6f, 22),
                                       Layer(kRectSpark, 224, -110, 0, 0.9f, 0.9f, 45),
                                   });
  b.Cell(beam).linkFlags = kLinkNext;
  b.Hits(beam).attack[0] = {0, -90, 128, -66};
  b.Hits(beam).attack[1] = {128, -90, 256, -66};
  b.Hits(beam).attack[2] = {228, -104, 284, -52};
  b.Add("beam_2", {
                      Layer(kRectDust, -76, -30, kFlipX),
                      Layer(kRectDust, -60, -18, kFlipX | kFlipY, 0.7f, 0.7f),
                  });

  // Hit: thrown back, eyes crossed, arms flung up, a spark at the head.
  const int hurt = b.Add("hit_0", With(Robot({.headRect = kRectHeadHurt,
                                              .bob = 4,
                                              .headAngle = -20,
                                              .bodyAngle = -8,
                                              .legLeft = 10,
                                              .legRight = -10,
                                              .armLeft = 150,
                                              .armRight = -150}),
                                       Layer(kRectSpark, -64, -176, kFlipY, 0.6f, 0.6f, 30)));
  RobotBoxes(b.Hits(hurt), 4);
}
