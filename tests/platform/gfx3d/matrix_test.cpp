// The matrix kit against values worked out by hand.
#include "platform/gfx3d/matrix.h"

#include <gtest/gtest.h>

namespace {

using gfx3d::Matrix;
using gfx3d::Vector3;
using gfx3d::Vector4;

// Compares w as it stands, without dividing by it, so a transform that disturbs w fails too.
void ExpectPoint(const Vector4& p, float x, float y, float z, float w) {
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_NEAR(p.y, y, 1e-5f);
  EXPECT_NEAR(p.z, z, 1e-5f);
  EXPECT_NEAR(p.w, w, 1e-5f);
}

TEST(Matrix, ProductAppliesTheLeftTransformFirst) {
  // (1, 1, 1) moves to (2, 3, 4) and scales to (4, 9, 16). The other order scales to (2, 3, 4)
  // first and ends at (3, 5, 7).
  const Matrix moveThenScale = gfx3d::Translation(1, 2, 3) * gfx3d::Scaling(2, 3, 4);
  ExpectPoint(gfx3d::Transform({1, 1, 1}, moveThenScale), 4, 9, 16, 1);
  const Matrix scaleThenMove = gfx3d::Scaling(2, 3, 4) * gfx3d::Translation(1, 2, 3);
  ExpectPoint(gfx3d::Transform({1, 1, 1}, scaleThenMove), 3, 5, 7, 1);
  // Multiplying by one and adding zero loses nothing, so exact equality holds.
  EXPECT_EQ(Matrix::Identity() * moveThenScale, moveThenScale);
  EXPECT_EQ(moveThenScale * Matrix::Identity(), moveThenScale);
}

TEST(Matrix, RotationAboutZTurnsXTowardsY) {
  const Matrix quarter = gfx3d::RotationZ(1.5707963f);
  ExpectPoint(gfx3d::Transform({1, 0, 5}, quarter), 0, 1, 5, 1);
  ExpectPoint(gfx3d::Transform({0, 1, 0}, quarter), -1, 0, 0, 1);
  const Matrix sixth = gfx3d::RotationZ(0.5235988f);  // 30 degrees
  ExpectPoint(gfx3d::Transform({2, 0, 0}, sixth), 1.7320508f, 1, 0, 1);
}

TEST(Matrix, ReflectionMirrorsInThePlane) {
  struct Case {
    gfx3d::Plane plane;
    Vector3 point;
    Vector3 expected;
  };
  // A point p goes to p - 2(n.p + d)n for a plane of unit normal n. In the first row n.p + d = -1
  // + 3 = 2, so x = 1 becomes 1 + 4 = 5.
  const Case cases[] = {
      {{-1, 0, 0, 3}, {1, 2, 3}, {5, 2, 3}},     // x -> 2d - x
      {{-1, 0, 0, 0}, {50, 7, 0}, {-50, 7, 0}},  // about the vertical axis
      {{0, -1, 0, 2}, {1, 1, 0}, {1, 3, 0}},     // y -> 2d - y
      {{-2, 0, 0, 6}, {1, 0, 0}, {5, 0, 0}},     // normalised first: same plane as (-1, 0, 0, 3)
      {{1, 1, 0, 0}, {1, 0, 0}, {0, -1, 0}},     // the diagonal x = -y
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plane.a);
    ExpectPoint(gfx3d::Transform(c.point, gfx3d::Reflection(c.plane)), c.expected.x, c.expected.y,
                c.expected.z, 1);
  }
}

TEST(Matrix, LookAtRightHandedWithYDown) {
  // The view z axis points from the target back to the eye, here (0, 0, -1). The last row is minus
  // the eye's position along each view axis: 0, -1/3 and -1.
  const Matrix view = gfx3d::LookAtRH({0, -1.0f / 3, -1}, {0, -1.0f / 3, 0}, {0, -1, 0});
  const float expected[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, -1.0f / 3, -1, 1}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(view(i, j), expected[i][j], 1e-6f) << i << "," << j;
  }
  // From +x towards the origin with z up: world y is the view x axis, world z the view y.
  const Matrix side = gfx3d::LookAtRH({5, 0, 0}, {0, 0, 0}, {0, 0, 1});
  // The camera looks down its negative z, so a point 5 in front lies at -5.
  ExpectPoint(gfx3d::Transform({0, 0, 0}, side), 0, 0, -5, 1);
  ExpectPoint(gfx3d::Transform({0, 1, 0}, side), 1, 0, -5, 1);
  ExpectPoint(gfx3d::Transform({0, 0, 1}, side), 0, 1, -5, 1);
}

TEST(Matrix, PerspectiveMapsNearToZeroAndFarToOne) {
  // At 90 degrees the y scale is 1 / tan 45 = 1, and x is divided by the aspect of 4/3, giving
  // 0.75.
  const Matrix proj = gfx3d::PerspectiveFovRH(1.5707963f, 480.0f / 360.0f, 0.1f, 100.0f);
  EXPECT_NEAR(proj(0, 0), 0.75f, 1e-6f);
  EXPECT_NEAR(proj(1, 1), 1.0f, 1e-6f);
  EXPECT_NEAR(proj(2, 2), -100.0f / 99.9f, 1e-6f);
  EXPECT_EQ(proj(2, 3), -1.0f);
  EXPECT_NEAR(proj(3, 2), -10.0f / 99.9f, 1e-6f);
  EXPECT_EQ(proj(3, 3), 0.0f);
  // w is -z. At the near plane z comes to 10/99.9 - 10/99.9 = 0; at the far plane it comes to
  // 9990/99.9 = 100, and dividing by w = 100 gives 1.
  const Vector4 nearPoint = gfx3d::Transform({0, 0, -0.1f}, proj);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-5f);
  const Vector4 farPoint = gfx3d::Transform({1, 1, -100}, proj);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);
  EXPECT_NEAR(farPoint.x / farPoint.w, 0.0075f, 1e-6f);
}

}  // namespace
