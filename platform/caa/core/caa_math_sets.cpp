// Sets and grids of points of the CATIA V5 layer.
#include "platform/caa/core/caa_math_sets.h"

bool CATMathSetOfPoints::SetPoint(const CATMathPoint& p, int index) {
  if (index < 0 || index >= GetNumberOfPoints()) return false;
  points_[static_cast<std::size_t>(index)] = p;
  return true;
}

bool CATMathSetOfPoints::GetPoint(int index, CATMathPoint& p) const {
  if (index < 0 || index >= GetNumberOfPoints()) return false;
  p = points_[static_cast<std::size_t>(index)];
  return true;
}

CATMathGridOfPoints::CATMathGridOfPoints(int n_u, int n_v) {
  if (n_u > 0 && n_v > 0) {
    n_u_ = n_u, n_v_ = n_v;
    points_.resize(static_cast<std::size_t>(n_u) * static_cast<std::size_t>(n_v));
  }
}

bool CATMathGridOfPoints::SetPoint(const CATMathPoint& p, int i, int j) {
  if (i < 0 || j < 0 || i >= n_u_ || j >= n_v_) return false;
  points_[static_cast<std::size_t>(j) * static_cast<std::size_t>(n_u_) + static_cast<std::size_t>(i)] = p;
  return true;
}

bool CATMathGridOfPoints::GetPoint(int i, int j, CATMathPoint& p) const {
  if (i < 0 || j < 0 || i >= n_u_ || j >= n_v_) return false;
  p = points_[static_cast<std::size_t>(j) * static_cast<std::size_t>(n_u_) + static_cast<std::size_t>(i)];
  return true;
}
