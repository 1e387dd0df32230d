#pragma once
// The mathematics types of the CATIA V5 layer's visualisation:
// single-precision points and vectors in 3D and 2D, the placement matrices
// of 3D representations (CAT4x4Matrix) and of 2D ones (CAT3x3Matrix), and
// the bounding elements of representations.

#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_math_sets.h"

class CATMathVectorf {
 public:
  CATMathVectorf() = default;
  CATMathVectorf(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  void GetCoord(float& ox, float& oy, float& oz) const { ox = x, oy = y, oz = z; }
  void SetCoord(float nx, float ny, float nz) { x = nx, y = ny, z = nz; }
  float Norm() const;
  // Divides by the length: false (unchanged) for a zero or non-finite one.
  bool Normalize();
  float x = 0, y = 0, z = 0;
};

// A direction: made unit when given (a zero vector stays zero).
class CATMathDirectionf : public CATMathVectorf {
 public:
  CATMathDirectionf() : CATMathVectorf(1, 0, 0) {}
  CATMathDirectionf(float x_, float y_, float z_);
  explicit CATMathDirectionf(const CATMathVectorf& v) : CATMathDirectionf(v.x, v.y, v.z) {}
};

class CATMathPointf {
 public:
  CATMathPointf() = default;
  CATMathPointf(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  void GetCoord(float& ox, float& oy, float& oz) const { ox = x, oy = y, oz = z; }
  void SetCoord(float nx, float ny, float nz) { x = nx, y = ny, z = nz; }
  float DistanceTo(const CATMathPointf& other) const;
  float x = 0, y = 0, z = 0;
};

class CATMathPoint2Df {
 public:
  CATMathPoint2Df() = default;
  CATMathPoint2Df(float x_, float y_) : x(x_), y(y_) {}
  float x = 0, y = 0;
};

class CATMathVector2Df {
 public:
  CATMathVector2Df() = default;
  CATMathVector2Df(float x_, float y_) : x(x_), y(y_) {}
  float Norm() const;
  // Divides by the length: false (unchanged) for a zero or non-finite one.
  bool Normalize();
  float x = 0, y = 0;
};

// An affine placement of 3D coordinates: a point (x, y, z) goes to
// x X + y Y + z Z + O, with X, Y, Z the images of the axes and O the
// origin.  A * B maps by A first, then by B: a representation's matrix on
// the left of its parent's gives the map of its coordinates to the top of
// the tree.  The identity by default.
class CAT4x4Matrix {
 public:
  CAT4x4Matrix() = default;
  CAT4x4Matrix(const CATMathVector& x, const CATMathVector& y, const CATMathVector& z, const CATMathPoint& origin);
  // x' = M x + t.
  explicit CAT4x4Matrix(const CATMathTransformation& transformation);
  // The placement of the axis system: its directions and origin.
  explicit CAT4x4Matrix(const CATMathAxis& axis);
  // The images of the three axes and the origin.
  void GetComponents(CATMathVector& x, CATMathVector& y, CATMathVector& z, CATMathPoint& origin) const;
  // The 12 values: X, Y, Z, then O.
  void GetValues(double out[12]) const;
  // Takes 12 values: false (unchanged) when one is not finite.
  bool SetValues(const double values[12]);
  bool IsIdentity() const;
  bool IsFinite() const;
  CAT4x4Matrix operator*(const CAT4x4Matrix& then) const;
  bool operator==(const CAT4x4Matrix& other) const;
  CATMathPoint Apply(const CATMathPoint& p) const;
  CATMathVector ApplyToVector(const CATMathVector& v) const;

 private:
  double v_[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

// An affine placement of 2D coordinates: (x, y) goes to x U + y V + T; the
// product and the default as for CAT4x4Matrix.
class CAT3x3Matrix {
 public:
  CAT3x3Matrix() = default;
  CAT3x3Matrix(const CATMathVector2Df& u, const CATMathVector2Df& v, const CATMathPoint2Df& t);
  void GetComponents(CATMathVector2Df& u, CATMathVector2Df& v, CATMathPoint2Df& t) const;
  // The 6 values: U, V, then T.
  void GetValues(double out[6]) const;
  bool SetValues(const double values[6]);
  bool IsIdentity() const;
  bool IsFinite() const;
  CAT3x3Matrix operator*(const CAT3x3Matrix& then) const;
  bool operator==(const CAT3x3Matrix& other) const;
  CATMathPoint2Df Apply(const CATMathPoint2Df& p) const;

 private:
  double v_[6] = {1, 0, 0, 1, 0, 0};
};

// A sphere about the geometry of a 3D representation; a negative radius is
// the empty sphere (the default).
class CAT3DBoundingSphere {
 public:
  CAT3DBoundingSphere() = default;
  CAT3DBoundingSphere(const CATMathPointf& center, float radius) : center_(center), radius_(radius) {}
  const CATMathPointf& GetCenter() const { return center_; }
  float GetRadius() const { return radius_; }
  int IsEmpty() const { return radius_ < 0 ? 1 : 0; }

 private:
  CATMathPointf center_;
  float radius_ = -1;
};

// The box about the geometry of a 2D representation: x from x1 to x2, y
// from y1 to y2; empty (x1 above x2) by default.
class CAT2DBoundingBox {
 public:
  CAT2DBoundingBox() = default;
  CAT2DBoundingBox(float x1, float x2, float y1, float y2) : x1_(x1), x2_(x2), y1_(y1), y2_(y2) {}
  void GetParameters(float& x1, float& x2, float& y1, float& y2) const { x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_; }
  // The middle of the box (0, 0 for an empty one).
  void GetCenter(CATMathPoint2Df& center) const;
  int IsEmpty() const { return x1_ > x2_ || y1_ > y2_ ? 1 : 0; }
  // Widens the box to hold the point, or the other box.
  void Add(float x, float y);
  void Add(const CAT2DBoundingBox& other);

 private:
  float x1_ = 1, x2_ = -1, y1_ = 1, y2_ = -1;
};
