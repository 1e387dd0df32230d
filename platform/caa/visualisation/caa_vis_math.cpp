// The mathematics types of the CATIA V5 layer's visualisation.
#include "platform/caa/visualisation/caa_vis_math.h"

#include <cmath>

// Arithmetic for the float vectors, the affine placements and the 2D box. Both matrices keep their
// numbers as consecutive triples or pairs, the images of the axes first and the translation last,
// and leave the constant row implied. Points take the translation, vectors do not, and a product
// is the left operand's parts mapped through the right one. Normalize and SetValues test before
// they write, so a refusal leaves the object as it was.
float CATMathVectorf::Norm() const { return std::sqrt(x * x + y * y + z * z); }

bool CATMathVectorf::Normalize() {
  const float n = Norm();
  // The negated comparison holds for zero and for NaN alike; the second test stops an infinite
  // length. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
  if (!(n > 0) || !std::isfinite(n)) return false;
  x /= n, y /= n, z /= n;
  return true;
}

CATMathDirectionf::CATMathDirectionf(float x_, float y_, float z_) : CATMathVectorf(x_, y_, z_) {
  // A refused Normalize leaves the raw coordinates in place, so they are cleared here: a direction
  // is built either unit or (0, 0, 0), also from infinite or NaN input.
  if (!Normalize()) SetCoord(0, 0, 0);
}

float CATMathPointf::DistanceTo(const CATMathPointf& o) const {
  const float dx = x - o.x, dy = y - o.y, dz = z - o.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float CATMathVector2Df::Norm() const { return std::sqrt(x * x + y * y); }

bool CATMathVector2Df::Normalize() {
  const float n = Norm();
  if (!(n > 0) || !std::isfinite(n)) return false;
  x /= n, y /= n;
  return true;
}

// ---------------------------------------------------------------- 4x4

CAT4x4Matrix::CAT4x4Matrix(const CATMathVector& x, const CATMathVector& y, const CATMathVector& z,
                           const CATMathPoint& origin) {
  x.GetCoord(v_);
  y.GetCoord(v_ + 3);
  z.GetCoord(v_ + 6);
  origin.GetCoord(v_ + 9);
}

CAT4x4Matrix::CAT4x4Matrix(const CATMathTransformation& t) {
  // Column j of the transformation becomes the triple starting at 3j: Matrix(0, 1) lands in v_[3],
  // which Apply multiplies by the point's y. Swapping i and j would transpose the rotation.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) v_[j * 3 + i] = t.Matrix(i, j);
  t.GetVector().GetCoord(v_ + 9);
}

CAT4x4Matrix::CAT4x4Matrix(const CATMathAxis& axis) {
  CATMathVector x, y, z;
  CATMathPoint o;
  axis.GetFirstDirection(x);
  axis.GetSecondDirection(y);
  axis.GetThirdDirection(z);
  axis.GetOrigin(o);
  *this = CAT4x4Matrix(x, y, z, o);
}

void CAT4x4Matrix::GetComponents(CATMathVector& x, CATMathVector& y, CATMathVector& z, CATMathPoint& origin) const {
  x.SetCoord(v_[0], v_[1], v_[2]);
  y.SetCoord(v_[3], v_[4], v_[5]);
  z.SetCoord(v_[6], v_[7], v_[8]);
  origin.SetCoord(v_[9], v_[10], v_[11]);
}

void CAT4x4Matrix::GetValues(double out[12]) const {
  for (int i = 0; i < 12; ++i) out[i] = v_[i];
}

bool CAT4x4Matrix::SetValues(const double values[12]) {
  // The whole input is tested before the first write, so a bad last value cannot leave a
  // half-replaced matrix.
  for (int i = 0; i < 12; ++i)
    if (!std::isfinite(values[i])) return false;
  for (int i = 0; i < 12; ++i) v_[i] = values[i];
  return true;
}

// An exact comparison without tolerance: a matrix off by rounding is not the identity.
bool CAT4x4Matrix::IsIdentity() const { return *this == CAT4x4Matrix(); }

bool CAT4x4Matrix::IsFinite() const {
  for (double v : v_)
    if (!std::isfinite(v)) return false;
  return true;
}

CATMathPoint CAT4x4Matrix::Apply(const CATMathPoint& p) const {
  return {p.GetX() * v_[0] + p.GetY() * v_[3] + p.GetZ() * v_[6] + v_[9],
          p.GetX() * v_[1] + p.GetY() * v_[4] + p.GetZ() * v_[7] + v_[10],
          p.GetX() * v_[2] + p.GetY() * v_[5] + p.GetZ() * v_[8] + v_[11]};
}

// Leaves out v_[9] to v_[11]: a direction, or a difference of two points, does not move with the
// origin.
CATMathVector CAT4x4Matrix::ApplyToVector(const CATMathVector& p) const {
  return {p.GetX() * v_[0] + p.GetY() * v_[3] + p.GetZ() * v_[6],
          p.GetX() * v_[1] + p.GetY() * v_[4] + p.GetZ() * v_[7],
          p.GetX() * v_[2] + p.GetY() * v_[5] + p.GetZ() * v_[8]};
}

CAT4x4Matrix CAT4x4Matrix::operator*(const CAT4x4Matrix& then) const {
  CATMathVector x, y, z;
  CATMathPoint o;
  GetComponents(x, y, z, o);
  // The axes go through as vectors and the origin as a point. A move by (1, 0, 0) followed by a
  // doubling has origin (2, 0, 0); the other order gives (1, 0, 0).
  return CAT4x4Matrix(then.ApplyToVector(x), then.ApplyToVector(y), then.ApplyToVector(z), then.Apply(o));
}

bool CAT4x4Matrix::operator==(const CAT4x4Matrix& other) const {
  for (int i = 0; i < 12; ++i)
    if (v_[i] != other.v_[i]) return false;
  return true;
}

// ---------------------------------------------------------------- 3x3

CAT3x3Matrix::CAT3x3Matrix(const CATMathVector2Df& u, const CATMathVector2Df& v, const CATMathPoint2Df& t)
    : v_{u.x, u.y, v.x, v.y, t.x, t.y} {}

void CAT3x3Matrix::GetComponents(CATMathVector2Df& u, CATMathVector2Df& v, CATMathPoint2Df& t) const {
  // The values are held in double and narrowed here; GetValues gives them in full.
  u = CATMathVector2Df(static_cast<float>(v_[0]), static_cast<float>(v_[1]));
  v = CATMathVector2Df(static_cast<float>(v_[2]), static_cast<float>(v_[3]));
  t = CATMathPoint2Df(static_cast<float>(v_[4]), static_cast<float>(v_[5]));
}

void CAT3x3Matrix::GetValues(double out[6]) const {
  for (int i = 0; i < 6; ++i) out[i] = v_[i];
}

bool CAT3x3Matrix::SetValues(const double values[6]) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(values[i])) return false;
  for (int i = 0; i < 6; ++i) v_[i] = values[i];
  return true;
}

bool CAT3x3Matrix::IsIdentity() const { return *this == CAT3x3Matrix(); }

bool CAT3x3Matrix::IsFinite() const {
  for (double v : v_)
    if (!std::isfinite(v)) return false;
  return true;
}

CATMathPoint2Df CAT3x3Matrix::Apply(const CATMathPoint2Df& p) const {
  return {static_cast<float>(p.x * v_[0] + p.y * v_[2] + v_[4]), static_cast<float>(p.x * v_[1] + p.y * v_[3] + v_[5])};
}

CAT3x3Matrix CAT3x3Matrix::operator*(const CAT3x3Matrix& then) const {
  const double* a = v_;
  const double* b = then.v_;
  CAT3x3Matrix r;
  // Worked out on the doubles, as going through Apply would round each part to float.
  r.v_[0] = a[0] * b[0] + a[1] * b[2];
  r.v_[1] = a[0] * b[1] + a[1] * b[3];
  r.v_[2] = a[2] * b[0] + a[3] * b[2];
  r.v_[3] = a[2] * b[1] + a[3] * b[3];
  // T is mapped as a point, so it alone takes b's translation.
  r.v_[4] = a[4] * b[0] + a[5] * b[2] + b[4];
  r.v_[5] = a[4] * b[1] + a[5] * b[3] + b[5];
  return r;
}

bool CAT3x3Matrix::operator==(const CAT3x3Matrix& other) const {
  for (int i = 0; i < 6; ++i)
    if (v_[i] != other.v_[i]) return false;
  return true;
}

// ---------------------------------------------------------------- boxes

void CAT2DBoundingBox::GetCenter(CATMathPoint2Df& center) const {
  // Without the test, an empty box such as x from 5 to 3 would give 4 as its middle.
  center = IsEmpty() ? CATMathPoint2Df() : CATMathPoint2Df((x1_ + x2_) / 2, (y1_ + y2_) / 2);
}

void CAT2DBoundingBox::Add(float x, float y) {
  // The first point replaces the inverted bounds. Widening the default 1 to -1 with x = 5 would
  // give 1 to 5 instead of 5 to 5.
  if (IsEmpty()) {
    x1_ = x2_ = x;
    y1_ = y2_ = y;
    return;
  }
  if (x < x1_) x1_ = x;
  if (x > x2_) x2_ = x;
  if (y < y1_) y1_ = y;
  if (y > y2_) y2_ = y;
}

void CAT2DBoundingBox::Add(const CAT2DBoundingBox& other) {
  // The corners of an empty box are not geometry: the default one would add (1, 1) and (-1, -1).
  if (other.IsEmpty()) return;
  Add(other.x1_, other.y1_);
  Add(other.x2_, other.y2_);
}
