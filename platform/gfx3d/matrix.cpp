/*
 * Builds the world, view and projection transforms as plain values and applies them to points.
 * Each builder fills a zeroed matrix or starts from the identity, keeping translation in row 3
 * because points are row vectors. The product chains transforms, and Transform carries a point
 * through the result. No state is shared, so calls can come in any order.
 */
#include "platform/gfx3d/matrix.h"

#include <cmath>

namespace gfx3d {

namespace {

Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Normalised(const Vector3& v) {
  const float length = std::sqrt(Dot(v, v));
  // A zero vector comes back unchanged, avoiding a division by zero; in LookAtRH, an up parallel
  // to the view therefore gives zero x and y axes.
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

Matrix Matrix::Identity() {
  Matrix r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN differs even from
// itself.
bool operator==(const Matrix& a, const Matrix& b) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (a.m[i][j] != b.m[i][j]) return false;
    }
  }
  return true;
}

Matrix Translation(float x, float y, float z) {
  Matrix r = Matrix::Identity();
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix Scaling(float x, float y, float z) {
  Matrix r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  r.m[3][3] = 1.0f;
  return r;
}

Matrix RotationZ(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  Matrix r = Matrix::Identity();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Matrix Reflection(const Plane& plane) {
  const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
  Plane p = plane;
  if (length != 0.0f) p = {plane.a / length, plane.b / length, plane.c / length, plane.d / length};
  const float n[4] = {p.a, p.b, p.c, p.d};
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    // Subtracts twice the signed distance along the normal; row 3 carries the plane's offset. For
    // z = 1, n is (0, 0, 1, -1), so z = 3 becomes -3 + 2 = -1. A zero normal leaves the identity.
    for (int j = 0; j < 3; ++j) r.m[i][j] = (i == j ? 1.0f : 0.0f) - 2.0f * n[i] * n[j];
    r.m[i][3] = i == 3 ? 1.0f : 0.0f;
  }
  return r;
}

Matrix LookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  const Vector3 zAxis = Normalised(Subtract(eye, at));
  const Vector3 xAxis = Normalised(Cross(up, zAxis));
  // Already unit length, as zAxis and xAxis are perpendicular unit vectors.
  const Vector3 yAxis = Cross(zAxis, xAxis);
  Matrix r;
  const Vector3 axes[3] = {xAxis, yAxis, zAxis};
  for (int j = 0; j < 3; ++j) {
    r.m[0][j] = axes[j].x;
    r.m[1][j] = axes[j].y;
    r.m[2][j] = axes[j].z;
    // Moves the eye to the origin, measured along the rotated axes.
    r.m[3][j] = -Dot(axes[j], eye);
  }
  r.m[3][3] = 1.0f;
  return r;
}

Matrix PerspectiveFovRH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  const float xScale = yScale / aspect;
  Matrix r;
  r.m[0][0] = xScale;
  r.m[1][1] = yScale;
  // zNear and zFar must differ. With 1 and 3, both depth terms are -1.5: z = -3 gives 4.5 - 1.5 =
  // 3, over w = 3, depth 1.
  r.m[2][2] = zFar / (zNear - zFar);
  r.m[2][3] = -1.0f;
  r.m[3][2] = zNear * zFar / (zNear - zFar);
  return r;
}

// Leaves the division by w to the caller.
Vector4 Transform(const Vector3& p, const Matrix& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
          p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

}  // namespace gfx3d
