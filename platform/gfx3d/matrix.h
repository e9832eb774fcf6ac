// 4 x 4 float matrices for the 3D device. Points are row vectors multiplied from the left
// (p * World * View * Proj), so in A * B the transform A applies first.
#pragma once

namespace gfx3d {

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

// A plane a x + b y + c z + d = 0.
struct Plane {
  float a = 0, b = 0, c = 0, d = 0;
};

struct Matrix {
  float m[4][4] = {};

  static Matrix Identity();
  float operator()(int row, int column) const { return m[row][column]; }
};

Matrix operator*(const Matrix& a, const Matrix& b);
bool operator==(const Matrix& a, const Matrix& b);

Matrix Translation(float x, float y, float z);
Matrix Scaling(float x, float y, float z);
// Turns x towards y by the angle in radians.
Matrix RotationZ(float angle);
// Reflection in the plane; the plane is normalised first (its normal made unit length).
Matrix Reflection(const Plane& plane);
// Right-handed camera at eye looking at at; the view looks along -z.
Matrix LookAtRH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Right-handed perspective: vertical field of view in radians, aspect width / height,
// depth 0 at the near plane and 1 at the far plane.
Matrix PerspectiveFovRH(float fovY, float aspect, float zNear, float zFar);

// The point (x, y, z, 1) times the matrix, as x, y, z, w.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};
Vector4 Transform(const Vector3& p, const Matrix& matrix);

}  // namespace gfx3d
