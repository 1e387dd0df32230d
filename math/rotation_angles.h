#pragma once
// Rotation matrices (nine reals, row by row) and the three angles ax, ay, az
// (radians) that produce them:
//   m0 = cz cy              m1 = sz cy              m2 = -sy
//   m3 = sy sx cz - sz cx   m4 = sy sx sz + cz cx   m5 = cy sx
//   m6 = sy cx cz + sz sx   m7 = sy cx sz - cz sx   m8 = cy cx

// Two candidates for each angle.
struct ROTATION_CANDIDATES {
  double x1, x2, y1, y2, z1, z2;
};

void rotation_matrix_from_angles(const double angles[3], double matrix[9]);
// 1 when all nine elements differ by at most 1e-6, else 0.
int matrices_equal_tol(const double a[9], const double b[9]);
// Tries x1 y1 z1, x1 y1 z2, x1 y2 z1, ... x2 y2 z2 and stops at the first
// triple whose matrix (left in work) equals the target; *found tells
// whether one did.  angles holds the last triple tried.
void try_rotation_angle_candidates(const double target[9], const ROTATION_CANDIDATES* candidates,
                                   double angles[3], double work[9], int* found);
// Angles reproducing the matrix within 1e-6: 0, or -1 when none were found
// (angles then holds the last triple tried).  A matrix that is not quite
// orthonormal is made so and tried a second time.
int matrix_to_rotation_angles(const double matrix[9], double angles[3]);
