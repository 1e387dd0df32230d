// Rotation angles of a rotation matrix, from the candidates of each angle's
// two branches.
#include "math/rotation_angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/vectors.h"

namespace {
constexpr double PI = std::numbers::pi;

double clamp1(double v) { return std::clamp(v, -1.0, 1.0); }

// The second angle with the same sine as a = asin(value).
double other_branch(double a, double value) { return value >= 0 ? PI - a : -PI - a; }

// Fills the candidates of the three angles from m; previous_x1 is the first
// x candidate of the previous pass (0 on the first).
void make_candidates(const double* m, double previous_x1, ROTATION_CANDIDATES* c) {
  const double m2 = clamp1(m[2]);
  c->y1 = std::asin(-m2);
  c->y2 = -m2 >= 0 ? PI - c->y1 : -PI - c->y1;
  const bool near_pole = std::fabs(std::fabs(m[2]) - 1) < 1e-4;
  if (!near_pole) {
    const double cy = std::cos(c->y1);
    const double p = clamp1(m[0] / cy);
    const double q = clamp1(m[5] / cy);
    c->z1 = std::acos(p);
    c->z2 = -c->z1;
    c->x1 = std::asin(q);
    c->x2 = other_branch(c->x1, q);
  } else if (std::fabs(m[2]) == 1 || m[5] == 0) {
    c->x1 = c->x2 = 0;
    const double v = -clamp1(m[3]);
    c->z1 = std::asin(v);
    c->z2 = other_branch(c->z1, v);
  } else if (m[8] == 0) {
    c->x1 = PI / 2;
    c->x2 = -PI / 2;
    const double v = clamp1(m[6]);
    c->z1 = std::asin(v);
    c->z2 = other_branch(c->z1, v);
  } else if (m[0] == 0 && m[1] != 0) {
    c->z1 = PI / 2;
    c->z2 = -previous_x1;
    const double v = clamp1(m[6]);
    c->x1 = std::asin(v);
    c->x2 = other_branch(c->x1, m[0]);
  } else if (m[0] != 0 && m[1] == 0) {
    c->z1 = 0;
    c->z2 = PI;
    c->x1 = std::acos(clamp1(m[4]));
    c->x2 = -c->x1;
  } else {
    const double m3 = m[3], m4 = m[4], m6 = m[6], m7 = m[7];
    if (std::fabs(m[5]) > std::fabs(m[8])) {
      c->x1 = std::atan2(1 - m3 * m3 - m4 * m4, -(m3 * m6 + m4 * m7));
    } else {
      c->x1 = std::atan2(-(m3 * m6 + m4 * m7), 1 - m6 * m6 - m7 * m7);
    }
    c->x2 = c->x1 <= 0 ? c->x1 + PI : c->x1 - PI;
    if (std::fabs(m[0]) < 1e-12) {
      c->z1 = PI / 2;
      c->z2 = -PI / 2;
    } else {
      if (std::fabs(m[1]) > std::fabs(m[0])) {
        c->z1 = std::atan2(1 - m4 * m4 - m7 * m7, -(m3 * m4 + m6 * m7));
      } else {
        c->z1 = std::atan2(-(m3 * m4 + m6 * m7), 1 - m3 * m3 - m6 * m6);
      }
      c->z2 = c->z1 <= 0 ? c->z1 + PI : c->z1 - PI;
    }
  }
}

// Rebuilds m as an orthonormal frame from its first row and the larger of
// m5 and m8; false when a cross product fails.
bool orthonormalise(double* m) {
  double* r1 = m;
  double* r2 = m + 3;
  double* r3 = m + 6;
  if (normalise_vector(r1) != 0) return false;
  double t[3];
  if (std::fabs(m[5]) > std::fabs(m[8])) {
    if (cross_product_tol(r1, r2, t, 1e-6) != 0) return false;
    std::copy(t, t + 3, r3);
    if (cross_product_tol(r3, r1, t, 1e-6) != 0) return false;
    std::copy(t, t + 3, r2);
  } else {
    if (cross_product_tol(r3, r1, t, 1e-6) != 0) return false;
    std::copy(t, t + 3, r2);
    if (cross_product_tol(r1, r2, t, 1e-6) != 0) return false;
    std::copy(t, t + 3, r3);
  }
  return true;
}
}  // namespace

void rotation_matrix_from_angles(const double angles[3], double m[9]) {
  const double cx = std::cos(angles[0]), sx = std::sin(angles[0]);
  const double cy = std::cos(angles[1]), sy = std::sin(angles[1]);
  const double cz = std::cos(angles[2]), sz = std::sin(angles[2]);
  m[0] = cz * cy;
  m[1] = sz * cy;
  m[2] = -sy;
  m[3] = sy * sx * cz - sz * cx;
  m[4] = sy * sx * sz + cz * cx;
  m[5] = cy * sx;
  m[6] = sy * cx * cz + sz * sx;
  m[7] = sy * cx * sz - cz * sx;
  m[8] = cy * cx;
}

int matrices_equal_tol(const double a[9], const double b[9]) {
  for (int i = 0; i < 9; ++i) {
    if (!(std::fabs(a[i] - b[i]) <= 1e-6)) return 0;
  }
  return 1;
}

void try_rotation_angle_candidates(const double target[9], const ROTATION_CANDIDATES* c,
                                   double angles[3], double work[9], int* found) {
  *found = 0;
  const double xs[2] = {c->x1, c->x2};
  const double ys[2] = {c->y1, c->y2};
  const double zs[2] = {c->z1, c->z2};
  for (double x : xs) {
    for (double y : ys) {
      for (double z : zs) {
        angles[0] = x;
        angles[1] = y;
        angles[2] = z;
        rotation_matrix_from_angles(angles, work);
        if (matrices_equal_tol(target, work)) {
          *found = 1;
          return;
        }
      }
    }
  }
}

int matrix_to_rotation_angles(const double matrix[9], double angles[3]) {
  double m[9];
  std::copy(matrix, matrix + 9, m);
  double work[9];
  ROTATION_CANDIDATES c{};
  int found = 0;
  double previous_x1 = 0;
  for (int pass = 0; pass < 2; ++pass) {
    make_candidates(m, previous_x1, &c);
    try_rotation_angle_candidates(m, &c, angles, work, &found);
    if (found) return 0;
    previous_x1 = c.x1;
    if (pass == 0) {
      if (!orthonormalise(m)) return -1;
      continue;
    }
    if (std::fabs(std::fabs(m[2]) - 1) > 1e-5) break;
    // Near the pole x and z turn about the same line: correct z by the
    // angle between the second rows of the last try and the target.
    double s = std::fabs(work[3] * m[3]) + std::fabs(work[4] * m[4]) + std::fabs(work[5] * m[5]);
    double turn = std::acos(clamp1(s));
    if (turn < 0.2) {
      const double z = c.z2;
      c.z1 = z + turn;
      c.z2 = z - turn;
      try_rotation_angle_candidates(m, &c, angles, work, &found);
      if (found) return 0;
    }
    s = work[3] * m[3] + work[4] * m[4] + work[5] * m[5];
    turn = std::acos(clamp1(s));
    const double z = c.z2;
    c.z1 = z + turn;
    c.z2 = z - turn;
    try_rotation_angle_candidates(m, &c, angles, work, &found);
    if (found) return 0;
  }
  return -1;
}
