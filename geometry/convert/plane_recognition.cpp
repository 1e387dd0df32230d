// Planes recognised in psurfaces: the bilinear patch, the least-squares
// plane of the poles and the plane through three poles.
#include "geometry/convert/plane_recognition.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gco/records/psurface_plane.h"
#include "math/vectors.h"

namespace {

void sub(const double* a, const double* b, double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

double sq(const double v[3]) { return vector_dot(v, v); }

// The comparison is exact, so only poles that coincide completely count as a collapsed edge. Edges
// that are merely short are left to the length limit and the cross product tolerance.
bool exactly_zero(const double v[3]) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

int make_plane(const double n[3], const double org[3], const double uvec[3], const double vvec[3],
               PLANE** plane) {
  // With this sign, n . p + d is 0 for points p on the plane: n = (0, 0, 1) and org = (1, 2, 5)
  // give d = -5.
  const double d = -vector_dot(n, org);
  *plane = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, org, uvec, vvec);
  return 0;
}

// Poles are stored relative to the surface origin. Differences of poles can use them directly, but
// a position handed to make_plane needs the origin added.
const double* pole(const PSURFACE* s, int row, int col) { return s->rows[row][col]; }

}  // namespace

// Each rotation clears one off-diagonal pair of a working copy, and repeated sweeps over the three
// pairs shrink what the others bring back. The diagonal then holds the eigenvalues and the
// accumulated rotations hold the eigenvectors.
void symmetric3_eigen(const double m[9], double values[3], double vectors[9]) {
  double a[3][3];
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = m[3 * i + j];
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    const double scale = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
    // The relative test ends the sweeps once the off-diagonal part is negligible. The absolute
    // tests are needed for a matrix of zeros, where scale is 0 and the relative one cannot hold.
    if (off == 0 || off <= 1e-300 || off < 1e-17 * scale) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        // Skipping a zero entry also avoids the division by it in theta.
        if (a[p][q] == 0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // This is the smaller root of t^2 + 2 theta t - 1 = 0, which keeps the rotation within 45
        // degrees. With both diagonal entries 2 and the off-diagonal entry 1, theta is 0 and t is
        // 1, and the diagonal becomes 1 and 3.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {  // columns p and q of A
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        // The row step must work on the columns already changed above; only both together keep the
        // matrix symmetric and its eigenvalues intact.
        for (int k = 0; k < 3; ++k) {  // rows p and q of A
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {  // eigenvectors are the columns of V
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  int order[3] = {0, 1, 2};
  // Only the indices are sorted, so each eigenvalue stays paired with its column of V.
  // psurface_to_plane_fit relies on the smallest coming first.
  std::sort(order, order + 3, [&](int i, int j) { return a[i][i] < a[j][j]; });
  for (int r = 0; r < 3; ++r) {
    values[r] = a[order[r]][order[r]];
    double e[3] = {v[0][order[r]], v[1][order[r]], v[2][order[r]]};
    normalise_vector(e);
    for (int k = 0; k < 3; ++k) vectors[3 * r + k] = e[k];
  }
}

int psurface_to_plane(const PSURFACE* surface, PLANE** plane, double tolerance) {
  if (!surface || !plane || !surface->rows) return -1;
  if (surface->degree_u > 1 || surface->degree_v > 1 || surface->ncols > 2 || surface->nrows > 2) {
    return psurface_to_plane_general(surface, plane, tolerance);
  }
  // A patch of a single row or column spans no plane.
  if (surface->ncols < 2 || surface->nrows < 2) return -1;
  const double x = tolerance;
  const double* p00 = pole(surface, 0, 0);
  const double* p01 = pole(surface, 0, 1);
  const double* p10 = pole(surface, 1, 0);
  const double* p11 = pole(surface, 1, 1);
  double a[3], b[3], c[3], f[3];
  sub(p01, p00, a);
  sub(p11, p10, b);
  sub(p10, p00, c);
  sub(p11, p01, f);
  const double limit = 0.1 * x * x;
  // An edge is short when its length is below about 0.32 times the tolerance. One short edge still
  // leaves a triangle that defines a plane; two or more do not.
  const int shorts = (sq(a) < limit) + (sq(b) < limit) + (sq(c) < limit) + (sq(f) < limit);
  if (shorts > 1) return -1;

  double org[3];
  for (int k = 0; k < 3; ++k) org[k] = p00[k] + surface->origin[k];
  double n[3], uvec[3], vvec[3];
  // With the first row collapsed to a point, the edge of the second row stands in for it. The
  // products are ordered so that u, v and n keep the same handedness as in the other branches.
  if (exactly_zero(a)) {
    if (cross_product_tol(b, c, n, x) != 0) return -1;
    if (cross_product_tol(c, n, uvec, x) != 0) return -1;
    std::copy(c, c + 3, vvec);
  } else if (exactly_zero(c)) {
    if (cross_product_tol(a, f, n, x) != 0) return -1;
    std::copy(a, a + 3, uvec);
    if (cross_product_tol(n, a, vvec, x) != 0) return -1;
  } else {
    if (cross_product_tol(a, c, n, x) != 0) return -1;
    // If b or f is zero, the fourth pole coincides with one that already defines the plane, so
    // only a true quadrilateral needs the distance check.
    if (!exactly_zero(b) && !exactly_zero(f)) {
      double q[3];
      for (int k = 0; k < 3; ++k) q[k] = p11[k] + surface->origin[k] - org[k];
      if (std::fabs(vector_dot(q, n)) > x) return -1;
    }
    std::copy(a, a + 3, uvec);
    if (cross_product_tol(n, a, vvec, x) != 0) return -1;
  }
  return make_plane(n, org, uvec, vvec, plane);
}

int psurface_to_plane_general(const PSURFACE* surface, PLANE** plane, double tolerance) {
  if (!surface || !plane || !surface->rows || surface->ncols < 1 || surface->nrows < 1) return -1;
  // The fitted normal minimises the sum of squared distances, not the largest one, so a grid
  // rejected there can still pass the check of each pole against the plane below.
  if (psurface_to_plane_fit(surface, plane, tolerance) == 0) return 0;
  const double x = tolerance;
  const int ncols = surface->ncols, nrows = surface->nrows;
  // Rows and columns beyond a one-row or one-column grid are taken from the
  // last one there is.
  const int row1 = std::min(1, nrows - 1);
  const int col1 = std::min(1, ncols - 1);
  const double* p00 = pole(surface, 0, 0);
  double s[3], t[3], n[3];
  sub(pole(surface, row1, ncols / 2), p00, s);
  if (normalise_vector(s) != 0) return -1;
  sub(pole(surface, nrows / 2, col1), p00, t);
  if (cross_product_tol(s, t, n, x * 1e-6) != 0) {
    // If the first two directions are collinear, a pole of the last row gets a second try. In a 4
    // x 4 grid s goes to pole (1, 2), t first to (2, 1) and then to (3, 2).
    sub(pole(surface, nrows - 1, ncols / 2), p00, t);
    if (cross_product_tol(s, t, n, x * 1e-6) != 0) return -1;
  }
  // t is replaced by a direction perpendicular to both n and s, as the chosen poles need not form
  // a right angle.
  if (cross_product_tol(n, s, t, x * 1e-6) != 0) return -1;
  double org[3];
  for (int k = 0; k < 3; ++k) org[k] = p00[k] + surface->origin[k];
  for (int r = 0; r < nrows; ++r) {
    for (int i = 0; i < ncols; ++i) {
      double q[3];
      for (int k = 0; k < 3; ++k) q[k] = surface->rows[r][i][k] + surface->origin[k] - org[k];
      if (std::fabs(vector_dot(q, n)) > x) return -1;
    }
  }
  return make_plane(n, org, s, t, plane);
}

int psurface_to_plane_fit(const PSURFACE* surface, PLANE** plane, double tolerance) {
  if (!surface || !plane || !surface->rows || surface->ncols < 1 || surface->nrows < 1) return -1;
  const double x = tolerance;
  const int ncols = surface->ncols, nrows = surface->nrows;
  const int count = ncols * nrows;
  double c[3] = {0, 0, 0};
  for (int r = 0; r < nrows; ++r)
    for (int i = 0; i < ncols; ++i)
      for (int k = 0; k < 3; ++k) c[k] += surface->rows[r][i][k];
  // The centroid is relative to the surface origin, like the poles, so the origin cancels in the
  // scatter matrix and is added only for org.
  for (double& value : c) value /= count;
  double scatter[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int r = 0; r < nrows; ++r) {
    for (int i = 0; i < ncols; ++i) {
      double d[3];
      sub(surface->rows[r][i], c, d);
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) scatter[3 * j + k] += d[j] * d[k];
    }
  }
  double values[3], vectors[9];
  symmetric3_eigen(scatter, values, vectors);
  const double trace = values[0] + values[1] + values[2];
  // Collinear or coincident poles leave the plane undetermined.
  if (!(trace > 0) || values[1] <= 1e-14 * trace) return -1;
  double n[3] = {vectors[0], vectors[1], vectors[2]};
  if (normalise_vector(n) != 0) return -1;

  // Heights are measured from the centroid, which lies at 0 between the extremes, so 0 is a valid
  // start for both.
  double lo = 0, hi = 0;
  for (int r = 0; r < nrows; ++r) {
    for (int i = 0; i < ncols; ++i) {
      double d[3];
      sub(surface->rows[r][i], c, d);
      const double h = vector_dot(d, n);
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  }
  if (hi - lo > 2 * x) return -1;
  double org[3];
  // Moving the origin to the middle of the spread puts every pole within half of it. Heights from
  // -0.002 to 0.001 pass a tolerance of 0.002, shift the plane by -0.0005 and leave distances of
  // at most 0.0015.
  for (int k = 0; k < 3; ++k) org[k] = surface->origin[k] + c[k] + n[k] * (lo + hi) / 2;

  double s[3], w[3];
  sub(pole(surface, nrows - 1, ncols / 2), pole(surface, 0, 0), s);
  // On a closed grid the chosen pole can coincide with the first one, so the column before it is
  // used to get a direction.
  if (std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]) < 1e-4) {
    sub(pole(surface, nrows - 1, std::max(0, ncols / 2 - 1)), pole(surface, 0, 0), s);
  }
  if (cross_product_tol(n, s, w, x * 1e-6) != 0) return -1;
  // (n x s) x n removes the part of s along the normal, which is needed because the two poles may
  // lie slightly off the fitted plane.
  if (cross_product_tol(w, n, s, x * 1e-6) != 0) return -1;
  return make_plane(n, org, s, w, plane);
}

int plane_from_three_points(const double p0[3], const double p1[3], const double p2[3],
                            PLANE** plane) {
  if (!plane) return -1;
  double u[3], w[3], n[3];
  sub(p1, p0, u);
  sub(p2, p0, w);
  // With u at unit length, the tolerance of the first cross product does not depend on how far p1
  // is from p0.
  if (normalise_vector(u) != 0) return -1;
  if (cross_product_tol(u, w, n, 1e-8) != 0) return -1;
  if (cross_product_tol(w, n, u, 1e-8) != 0) return -1;
  PLANE* made = create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -vector_dot(n, p0), p0, u, w);
  // Unlike make_plane, this reports a failed creation as -1 and leaves *plane unchanged.
  if (!made) return -1;
  *plane = made;
  return 0;
}
