#pragma once
// The mathematics types of the CATIA V5 layer: points, vectors, planes and
// transformations (a 3x3 matrix and a translation).

// The circle constant and the factors between degrees and radians.
inline constexpr double CATPI = 3.14159265358979323846;
inline constexpr double CAT3PIBY2 = 1.5 * CATPI;
inline constexpr double CAT2PI = 2 * CATPI;
inline constexpr double CATDegreeToRadian = CATPI / 180.0;
inline constexpr double CATRadianToDegree = 180.0 / CATPI;

class CATMathVector {
 public:
  CATMathVector() = default;
  CATMathVector(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  void GetCoord(double& x, double& y, double& z) const { x = x_, y = y_, z = z_; }
  void GetCoord(double out[3]) const { out[0] = x_, out[1] = y_, out[2] = z_; }
  void SetCoord(double x, double y, double z) { x_ = x, y_ = y, z_ = z; }
  double GetX() const { return x_; }
  double GetY() const { return y_; }
  double GetZ() const { return z_; }
  double Norm() const;
  // Divides by the length: false (unchanged) for a zero or non-finite one.
  bool Normalize();
  friend double operator*(const CATMathVector& a, const CATMathVector& b) {
    return a.x_ * b.x_ + a.y_ * b.y_ + a.z_ * b.z_;
  }
  friend CATMathVector operator^(const CATMathVector& a, const CATMathVector& b) {
    return {a.y_ * b.z_ - a.z_ * b.y_, a.z_ * b.x_ - a.x_ * b.z_, a.x_ * b.y_ - a.y_ * b.x_};
  }
  friend CATMathVector operator*(double s, const CATMathVector& v) { return {s * v.x_, s * v.y_, s * v.z_}; }
  friend CATMathVector operator+(const CATMathVector& a, const CATMathVector& b) {
    return {a.x_ + b.x_, a.y_ + b.y_, a.z_ + b.z_};
  }

 private:
  double x_ = 0, y_ = 0, z_ = 0;
};

class CATMathPoint {
 public:
  CATMathPoint() = default;
  CATMathPoint(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  explicit CATMathPoint(const double xyz[3]) : x_(xyz[0]), y_(xyz[1]), z_(xyz[2]) {}
  void GetCoord(double& x, double& y, double& z) const { x = x_, y = y_, z = z_; }
  void GetCoord(double out[3]) const { out[0] = x_, out[1] = y_, out[2] = z_; }
  void SetCoord(double x, double y, double z) { x_ = x, y_ = y, z_ = z; }
  double GetX() const { return x_; }
  double GetY() const { return y_; }
  double GetZ() const { return z_; }
  double DistanceTo(const CATMathPoint& other) const;
  double SquareDistanceTo(const CATMathPoint& other) const;
  friend CATMathVector operator-(const CATMathPoint& a, const CATMathPoint& b) {
    return {a.x_ - b.x_, a.y_ - b.y_, a.z_ - b.z_};
  }
  friend CATMathPoint operator+(const CATMathPoint& p, const CATMathVector& v) {
    return {p.x_ + v.GetX(), p.y_ + v.GetY(), p.z_ + v.GetZ()};
  }

 private:
  double x_ = 0, y_ = 0, z_ = 0;
};

// A plane: an origin and two directions as given; its normal is their
// cross product made unit.  The default plane is the XY plane at 0.
class CATMathPlane {
 public:
  CATMathPlane() = default;
  CATMathPlane(const CATMathPoint& origin, const CATMathVector& first, const CATMathVector& second)
      : origin_(origin), first_(first), second_(second) {}
  void GetOrigin(CATMathPoint& origin) const { origin = origin_; }
  CATMathPoint GetOrigin() const { return origin_; }
  void GetDirections(CATMathVector& first, CATMathVector& second) const { first = first_, second = second_; }
  void GetFirstDirection(CATMathVector& first) const { first = first_; }
  CATMathVector GetFirstDirection() const { return first_; }
  void GetSecondDirection(CATMathVector& second) const { second = second_; }
  CATMathVector GetSecondDirection() const { return second_; }
  // The unit normal; the zero vector when the directions are parallel.
  void GetNormal(CATMathVector& normal) const;
  CATMathVector GetNormal() const {
    CATMathVector n;
    GetNormal(n);
    return n;
  }
  void SetOrigin(const CATMathPoint& origin) { origin_ = origin; }
  void SetDirections(const CATMathVector& first, const CATMathVector& second) { first_ = first, second_ = second; }

 private:
  CATMathPoint origin_;
  CATMathVector first_{1, 0, 0};
  CATMathVector second_{0, 1, 0};
};

// A transformation x' = M x + t.  Its 12 coefficients are the matrix row
// by row, then the translation; the identity by default.
class CATMathTransformation {
 public:
  CATMathTransformation() = default;
  // The 12 coefficients into out.
  void GetCoef(double out[12]) const;
  void GetCoefficients(double out[12]) const { GetCoef(out); }
  // Takes 12 coefficients: false (unchanged) when one is not finite.
  bool SetCoef(const double coef[12]);
  // The matrix value of row i, column j (0-based).
  double Matrix(int i, int j) const { return m_[j * 3 + i]; }
  CATMathVector GetVector() const { return {t_[0], t_[1], t_[2]}; }
  void SetVector(const CATMathVector& t) { t.GetCoord(t_); }
  // This transformation applied to a point.
  CATMathPoint operator*(const CATMathPoint& p) const;
  // This transformation after the other one.
  CATMathTransformation operator*(const CATMathTransformation& other) const;
  bool operator==(const CATMathTransformation& other) const;

 private:
  double m_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double t_[3] = {0, 0, 0};
};
