#pragma once
// Further mathematics types of the CATIA V5 layer, as the geometry factory
// takes them: directions, axis systems (an origin and three directions),
// points of a parameter plane, and sets and grids of points.

#include <vector>

#include "platform/caa/core/caa_math.h"

// A direction: a vector as given (the factory makes it unit where it needs
// to, and refuses a zero one).
class CATMathDirection : public CATMathVector {
 public:
  CATMathDirection() : CATMathVector(1, 0, 0) {}
  CATMathDirection(double x, double y, double z) : CATMathVector(x, y, z) {}
  CATMathDirection(const CATMathVector& v) : CATMathVector(v) {}  // NOLINT: implicit as the callers use it
};

// An axis system: an origin and three directions as given, unit or not,
// right- or left-handed.  The default is the world's at 0.
class CATMathAxis {
 public:
  CATMathAxis() = default;
  CATMathAxis(const CATMathPoint& origin, const CATMathVector& first, const CATMathVector& second,
              const CATMathVector& third)
      : origin_(origin), first_(first), second_(second), third_(third) {}
  void GetOrigin(CATMathPoint& origin) const { origin = origin_; }
  CATMathPoint GetOrigin() const { return origin_; }
  void GetDirections(CATMathVector& first, CATMathVector& second, CATMathVector& third) const {
    first = first_, second = second_, third = third_;
  }
  void GetFirstDirection(CATMathVector& v) const { v = first_; }
  void GetSecondDirection(CATMathVector& v) const { v = second_; }
  void GetThirdDirection(CATMathVector& v) const { v = third_; }
  CATMathVector GetFirstDirection() const { return first_; }
  CATMathVector GetSecondDirection() const { return second_; }
  CATMathVector GetThirdDirection() const { return third_; }
  void SetOrigin(const CATMathPoint& origin) { origin_ = origin; }
  void SetDirections(const CATMathVector& first, const CATMathVector& second, const CATMathVector& third) {
    first_ = first, second_ = second, third_ = third;
  }

 private:
  CATMathPoint origin_;
  CATMathVector first_{1, 0, 0};
  CATMathVector second_{0, 1, 0};
  CATMathVector third_{0, 0, 1};
};

// A point of a parameter plane (u, v).
class CATMathPoint2D {
 public:
  CATMathPoint2D() = default;
  CATMathPoint2D(double x, double y) : x_(x), y_(y) {}
  void GetCoord(double& x, double& y) const { x = x_, y = y_; }
  void SetCoord(double x, double y) { x_ = x, y_ = y; }
  double GetX() const { return x_; }
  double GetY() const { return y_; }

 private:
  double x_ = 0, y_ = 0;
};

// A set of n points, indexed from 0; every point at 0 until set.
class CATMathSetOfPoints {
 public:
  CATMathSetOfPoints() = default;
  explicit CATMathSetOfPoints(int n) : points_(n > 0 ? static_cast<std::size_t>(n) : 0) {}
  int GetNumberOfPoints() const { return static_cast<int>(points_.size()); }
  // False (nothing changed) for an index outside the set.
  bool SetPoint(const CATMathPoint& p, int index);
  bool GetPoint(int index, CATMathPoint& p) const;

 private:
  std::vector<CATMathPoint> points_;
};

// A grid of points: n_u along u by n_v along v, indexed (i, j) from 0.
class CATMathGridOfPoints {
 public:
  CATMathGridOfPoints() = default;
  CATMathGridOfPoints(int n_u, int n_v);
  int GetNumberOfPointsInRow() const { return n_u_; }  // along u
  int GetNumberOfRows() const { return n_v_; }          // along v
  bool SetPoint(const CATMathPoint& p, int i, int j);
  bool GetPoint(int i, int j, CATMathPoint& p) const;

 private:
  int n_u_ = 0, n_v_ = 0;
  std::vector<CATMathPoint> points_;  // row after row of v, u fastest
};
