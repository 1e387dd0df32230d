// Projection of edge-curve sample runs onto face surfaces and the
// conditioning of their (u, v) before a fit.
#include "geometry/brep/curves/uv_sample_runs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/brep/curves/point_run_normals.h"
#include "geometry/eval/surface_extents.h"
#include "math/vectors.h"

namespace {

// Projects a run of points onto a surface and conditions the resulting (u, v) pairs in separate
// passes: jumps across a period are removed, samples are snapped onto box sides, tangents are
// derived, and ends on collapsed sides get a usable free coordinate. The passes share flat arrays,
// two doubles per sample for uv and nine for surface data, with the u derivative at offset 3 and
// the v derivative at offset 6. Boxes are ordered umin, vmin, umax, vmax. A collapse code of 1
// means the low side, 2 the high side and 3 both.
bool low_side(int code) { return code == 1 || code == 3; }
bool high_side(int code) { return code == 2 || code == 3; }

// The seed of one coordinate of the first half's start (sample d - 1),
// extrapolated from samples d and d + 1 by r and kept in [lo, hi] unless
// sample d itself lies outside.
double seed_coordinate(double xd, double xn, double r, double lo, double hi) {
  // A step of a quarter of the range or more is taken for a jump and not extrapolated. In the
  // range 0 to 1 with xd 0.5, xn 0.6 and r 0.5, the seed is 0.45.
  double x = 0.25 * (hi - lo) > std::fabs(xd - xn) ? xd + r * (xd - xn) : xd;
  // When sample d is itself below lo, the seed may go no lower than that sample; the next line
  // mirrors this at hi.
  if (x < lo) x = xd >= lo ? lo : std::max(x, xd);
  if (x > hi) x = xd <= hi ? hi : std::min(x, xd);
  return x;
}

}  // namespace

int project_points_to_surface(const double* points, int count, GCO_block_struct* block, int surface,
                              double tol, double* surface_data, double* uv) {
  if (count < 1 || !points || !surface_data || !uv) return -1;
  // The whole run is tried in one pass first. On failure the run is split at its middle, and both
  // halves overwrite whatever that pass left in the output arrays.
  if (eval_normals_from_far_end(points, count, block, surface, tol, surface_data, uv) == 0) return 0;
  const int d = count / 2;
  if (eval_normals_along_points(points + 3 * d, count - d, block, surface, tol, surface_data + 9 * d,
                                uv + 2 * d) != 0)
    return -1;
  // A single point has no first half, so the second half was the whole run.
  if (d == 0) return 0;

  double seed[2] = {uv[2 * d], uv[2 * d + 1]};
  if (count - d >= 2) {
    const double* pd = points + 3 * d;
    double e = 0, f = 0;
    for (int k = 0; k < 3; ++k) {
      e += (pd[3 + k] - pd[k]) * (pd[3 + k] - pd[k]);
      f += (pd[k - 3] - pd[k]) * (pd[k - 3] - pd[k]);
    }
    // The ratio of the squared chord before sample d to the squared chord after it, held at 0.5
    // when it would be larger or when the chord after is too short to divide by. Squares of 1 and
    // 4 give 0.25.
    const double r = f > 0.5 * e || e < 0.0001 ? 0.5 : f / e;
    double box[4];
    get_surface_extents(block, surface, &box[0], &box[1], &box[2], &box[3]);
    for (int c = 0; c < 2; ++c)
      seed[c] = seed_coordinate(uv[2 * d + c], uv[2 * (d + 1) + c], r, box[c], box[c + 2]);
  }

  // The first half backwards from the seed, then back in its order.
  std::vector<double> run(3 * d), data(9 * d), w(2 * d);
  // Reversed, the run starts at sample d - 1, the neighbour of the sample already solved, so the
  // seed is close to its first point.
  for (int j = 0; j < d; ++j) std::copy(points + 3 * (d - 1 - j), points + 3 * (d - j), &run[3 * j]);
  w[0] = seed[0], w[1] = seed[1];
  double normal[3];
  // The normal at sample d, from its two derivatives, is handed on so that the backward half
  // starts from the second half's orientation.
  vector_cross(surface_data + 9 * d + 3, surface_data + 9 * d + 6, normal);
  if (eval_normals_from_start(run.data(), d, block, surface, tol, normal, data.data(), w.data()) != 0)
    return -1;
  for (int j = 0; j < d; ++j) {
    std::copy(&data[9 * j], &data[9 * j] + 9, surface_data + 9 * (d - 1 - j));
    std::copy(&w[2 * j], &w[2 * j] + 2, uv + 2 * (d - 1 - j));
  }
  return 0;
}

// Works in place on each coordinate whose closed flag is exactly 1, and leaves a coordinate
// without a positive period alone.
int unwrap_periodic_uv(double* uv, int count, int uclosed, int vclosed, const double box[4]) {
  if (!uv || count < 2) return 0;
  for (int c = 0; c < 2; ++c) {
    if ((c == 0 ? uclosed : vclosed) != 1) continue;
    const double P = box[c + 2] - box[c];
    if (!(P > 0)) continue;
    auto x = [&](int i) -> double& { return uv[2 * i + c]; };
    bool moved = false;
    for (int i = 1; i < count; ++i) {
      const double jump = x(i) - x(i - 1);
      if (std::fabs(jump) <= P / 2) continue;
      const double a = std::fabs(jump);
      double k = 1;
      // Jumps of more than one and a half periods need several shifts, rounded to the nearest
      // whole number: 2.7 P gives floor 2, a remainder of 0.7 P, and so k = 3.
      if (a > 1.5 * P) {
        k = std::floor(a / P);
        if (a - k * P > P / 2) k += 1;
      }
      const double shift = jump > 0 ? -k * P : k * P;
      // The shift is carried forward until the following sample already lies within 0.4 P. With P
      // = 1, the run 0.9, 0.05, 0.1 becomes 0.9, 1.05, 1.1.
      for (int j = i; j < count; ++j) {
        x(j) += shift;
        moved = true;
        if (j + 1 < count && std::fabs(x(j) - x(j + 1)) < 0.4 * P) break;
      }
    }
    // A run without jumps keeps its place, even outside the box.
    if (!moved) continue;
    double mean = 0;
    for (int i = 0; i < count; ++i) mean += x(i);
    mean /= count;
    // The whole run moves by at most one period, judged by its mean, so the differences between
    // samples survive.
    const double shift = mean < box[c] ? P : mean > box[c + 2] ? -P : 0;
    if (shift != 0)
      for (int i = 0; i < count; ++i) x(i) += shift;
  }
  return 0;
}

double param_tolerance_from_derivative(double z, const double D[3], double z_over_width,
                                       double width) {
  // Divides the model distance z by the speed D, capped at the full width. With width 2 and z 0.01
  // the threshold is 0.005; a speed of 0.001 would give 10 and returns 2 instead.
  const double length = vector_length(D);
  return length < z_over_width ? width : z / length;
}

namespace {

// The parameter tolerances of z at sample i.
struct Step_tolerances {
  double u, v;
};

// x onto the box side lo or hi within tol; the side's value through *side.
bool snap_to_side(double& x, double lo, double hi, double tol, double* side = nullptr) {
  double s;
  if (std::fabs(x - lo) <= tol)
    s = lo;
  else if (std::fabs(x - hi) <= tol)
    s = hi;
  else
    return false;
  x = s;
  if (side) *side = s;
  return true;
}

}  // namespace

int snap_uv_run_to_boundaries(double* uv, const double* surface_data, int count, double z,
                              const double box[4]) {
  if (!uv || !surface_data || count < 3) return 0;
  const double pu = box[2] - box[0], pv = box[3] - box[1];
  auto tolerances = [&](int i) {
    const double* s = surface_data + 9 * i;
    return Step_tolerances{param_tolerance_from_derivative(z, s + 3, pu > 0 ? z / pu : 0, pu),
                           param_tolerance_from_derivative(z, s + 6, pv > 0 ? z / pv : 0, pv)};
  };
  // Whether the step from i to i + 1 runs along u at the tolerances t.
  auto along_u = [&](int i, const Step_tolerances& t) {
    // Compares the two steps measured in their own tolerances, cross-multiplied to avoid dividing;
    // a tie counts as along u.
    return std::fabs(uv[2 * i + 2] - uv[2 * i]) * t.v >= std::fabs(uv[2 * i + 3] - uv[2 * i + 1]) * t.u;
  };
  auto U = [&](int i) -> double& { return uv[2 * i]; };
  auto V = [&](int i) -> double& { return uv[2 * i + 1]; };

  // The first step, with the tolerances of sample 1.
  Step_tolerances t = tolerances(1);
  bool arriving = along_u(0, t);
  double side = 0;
  if (arriving) {
    // The coordinate across the step is snapped. Sample 0 follows only onto the side sample 1
    // reached, so the first segment stays parallel to that side.
    if (snap_to_side(V(1), box[1], box[3], t.v, &side) && std::fabs(V(0) - side) <= t.v) V(0) = side;
    // Along the step, the end is snapped only if the step is longer than ten tolerances, as
    // snapping could otherwise distort or swallow a short one.
    if (std::fabs(U(1) - U(0)) > 10 * t.u) snap_to_side(U(0), box[0], box[2], t.u);
  } else {
    if (snap_to_side(U(1), box[0], box[2], t.u, &side) && std::fabs(U(0) - side) <= t.u) U(0) = side;
    if (std::fabs(V(1) - V(0)) > 10 * t.v) snap_to_side(V(0), box[1], box[3], t.v);
  }
  // The inner samples: across the step that arrives.
  bool arriving_last = arriving;
  for (int k = 1; k <= count - 2; ++k) {
    t = tolerances(k);
    // The direction used here belongs to the step from k - 1 to k; it is replaced only after the
    // sample has been snapped.
    if (arriving)
      snap_to_side(V(k), box[1], box[3], t.v);
    else
      snap_to_side(U(k), box[0], box[2], t.u);
    arriving_last = arriving;
    arriving = along_u(k, t);
  }
  // The last sample, with the tolerances of the one before it.
  const int L = count - 1;
  t = tolerances(L - 1);
  if (arriving_last) {
    // A copy, because only the side is wanted here and sample L - 1 must keep its value.
    double s = V(L - 1);
    if (snap_to_side(s, box[1], box[3], t.v, &side) && std::fabs(V(L) - side) <= t.v) V(L) = side;
    if (std::fabs(U(L) - U(L - 1)) > 10 * t.u) snap_to_side(U(L), box[0], box[2], t.u);
  } else {
    double s = U(L - 1);
    if (snap_to_side(s, box[0], box[2], t.u, &side) && std::fabs(U(L) - side) <= t.u) U(L) = side;
    if (std::fabs(V(L) - V(L - 1)) > 10 * t.v) snap_to_side(V(L), box[1], box[3], t.v);
  }
  return 0;
}

// Solves T = Su u' + Sv v' for the rates (u', v') at each sample, with separate cases where a
// derivative vanishes, the two are parallel, or the system is badly conditioned.
int compute_uv_tangents(const double* curve_samples, const double* surface_data, const double* uv,
                        const double* params, int count, int udegen, int vdegen, const double box[4],
                        double* tangents) {
  if (count < 1 || !curve_samples || !surface_data || !uv || !params || !tangents) return -1;
  const int L = count - 1;
  // The finite-difference tangent of coordinate c at sample j.
  auto difference = [&](int j, int c) {
    if (count == 2) return (uv[2 + c] - uv[c]) / (params[1] - params[0]);
    // The ends borrow the slope of the nearest inner sample.
    const int i = std::clamp(j, 1, count - 2);
    const double h1 = params[i] - params[i - 1], h2 = params[i + 1] - params[i];
    // The slope of the parabola through three samples: steps 1 and 3 with slopes 2 and 4 give (2 *
    // 3 + 4 * 1) / 4 = 2.5.
    return ((uv[2 * i + c] - uv[2 * i - 2 + c]) / h1 * h2 + (uv[2 * i + 2 + c] - uv[2 * i + c]) / h2 * h1) /
           (h1 + h2);
  };
  for (int j = 0; j < count; ++j) {
    const double* T = curve_samples + 6 * j + 3;
    const double* S = surface_data + 9 * j;
    const double a = vector_length(S + 3), b = vector_length(S + 6);
    const double u = uv[2 * j], v = uv[2 * j + 1];
    double* out = tangents + 2 * j;
    const bool end = j == 0 || j == L;
    // The u derivative vanishes where a v side collapses, which is accepted only at a run's end.
    // The sign points into the box at the start and out of it at the last sample, and a single
    // sample counts as a start.
    if (a < 1e-7) {
      if (!end || b < 1e-7) return -1;
      const double speed = vector_length(T) / b;
      if (std::fabs(v - box[1]) < 1e-7 && low_side(vdegen))
        out[1] = j == L && j != 0 ? -speed : speed;
      else if (std::fabs(v - box[3]) < 1e-7 && high_side(vdegen))
        out[1] = j == 0 ? -speed : speed;
      else
        return -1;
      out[0] = 0;
      continue;
    }
    if (b < 1e-7) {
      if (!end) return -1;
      double speed = vector_length(T) / a;
      if (std::fabs(u - box[0]) < 1e-7 && low_side(udegen)) {
        if (j == L && j != 0) speed = -speed;
      } else if (std::fabs(u - box[2]) < 1e-7 && high_side(udegen)) {
        if (j == 0) speed = -speed;
      } else if (count >= 2) {
        if ((j == 0 && uv[0] > uv[2]) || (j == L && uv[2 * L] < uv[2 * L - 2])) speed = -speed;
      }
      out[0] = speed;
      out[1] = 0;
      continue;
    }
    const double eu[3] = {S[3] / a, S[4] / a, S[5] / a};
    const double ev[3] = {S[6] / b, S[7] / b, S[8] / b};
    double n[3], m[3];
    vector_cross(eu, ev, n);
    if (cross_product_tol(n, eu, m, 1e-7) != 0) {
      // The derivatives are parallel: the step along the box side.
      if (count < 2 || !end) return -1;
      const int other = j == 0 ? 1 : L - 1;
      if (seam_step(T, eu, ev, uv + 2 * j, uv + 2 * other, a, b, box, out) != 0) return -1;
      continue;
    }
    const double F = vector_dot(eu, ev);
    // Derivatives within about 18 degrees of parallel, or more than a factor of 100 apart in
    // length, would magnify errors in the solution, so differences of uv are used.
    if (std::fabs(F) > 0.95 || a > 100 * b || b > 100 * a) {
      if (count < 2) return -1;
      out[0] = difference(j, 0);
      out[1] = difference(j, 1);
      continue;
    }
    // m is perpendicular to eu, so the dot product removes the u part. With F = 0, a = 2, b = 1
    // and T = 4 eu + 3 ev, B is 3 and the result is (2, 3).
    const double B = vector_dot(T, m) / vector_dot(ev, m);
    out[1] = B / b;
    out[0] = (vector_dot(T, eu) - F * B) / a;
    // Along a box side the component across it is 0.
    if (count < 2) continue;
    const int other = j == 0 ? 1 : j - 1;
    const double side[4] = {box[0], box[1], box[2], box[3]};
    for (int s = 0; s < 4; ++s) {
      // Sides 0 and 2 bound u and sides 1 and 3 bound v, so s % 2 names the coordinate held
      // constant.
      const int c = s % 2, o = 1 - c;
      if (std::fabs(uv[2 * j + c] - side[s]) <= 1e-5 && std::fabs(uv[2 * other + c] - side[s]) <= 1e-5 &&
          std::fabs(uv[2 * j + o] - uv[2 * other + o]) > 0.001) {
        out[c] = 0;
        // The previous sample lies on the same side, so its component across is cleared too,
        // although its own turn has passed.
        if (j > 0) tangents[2 * other + c] = 0;
        break;
      }
    }
  }
  return 0;
}

int settle_uv_run_pole_ends(double* uv, double* tangents, int count, double z, int udegen,
                            int vdegen, const double box[4]) {
  if (!uv || !tangents || count < 4) return 0;
  for (int end = 0; end < 2; ++end) {
    const int e = end == 0 ? 0 : count - 1, step = end == 0 ? 1 : -1;
    const int n1 = e + step, n2 = e + 2 * step, n3 = e + 3 * step;
    const double u = uv[2 * e], v = uv[2 * e + 1];
    const bool on_v = (low_side(vdegen) && std::fabs(v - box[1]) < z) ||
                      (high_side(vdegen) && std::fabs(v - box[3]) < z);
    const bool on_u = !on_v && ((low_side(udegen) && std::fabs(u - box[0]) < z) ||
                                (high_side(udegen) && std::fabs(u - box[2]) < z));
    if (!on_v && !on_u) continue;
    // On a u side v is free (coordinate 1), on a v side u (coordinate 0).
    const int fixed = on_u ? 0 : 1, free = 1 - fixed;
    // A run that stays at the fixed value is moving along the collapsed side itself and is left as
    // it is.
    if (!(std::fabs(uv[2 * e + fixed] - uv[2 * n1 + fixed]) > z)) continue;
    if (flatten_uv_run_end(uv, tangents, count, on_u ? 1 : 2, end) == 0) continue;
    tangents[2 * e + free] = 2 * tangents[2 * n1 + free] - tangents[2 * n2 + free];
    // Quadratic extrapolation from three neighbours: 1, 4, 9 gives 3 - 12 + 9 = 0.
    double x = 3 * uv[2 * n1 + free] - 3 * uv[2 * n2 + free] + uv[2 * n3 + free];
    const double lo = box[free], hi = box[free + 2], x1 = uv[2 * n1 + free];
    // Clamped only when the neighbour is inside that limit, so a run already beyond the box is not
    // pulled back.
    if (x < lo && lo < x1)
      x = lo;
    else if (x > hi && hi > x1)
      x = hi;
    uv[2 * e + free] = x;
  }
  return 0;
}

int settle_run_ends_at_collapsed_points(double* uv, const double* surface_data, int count) {
  if (!uv || !surface_data || count < 2) return 0;
  const int ends[2][3] = {{0, 1, 2}, {count - 1, count - 2, count - 3}};
  for (const auto& e : ends) {
    const double lu = vector_length(surface_data + 9 * e[0] + 3), lv = vector_length(surface_data + 9 * e[0] + 6);
    const double larger = std::max(lu, lv);
    if (!(larger > 0)) continue;
    // A vanishing derivative means its parameter does not move the point, so that coordinate is
    // arbitrary there and can be replaced.
    const int c = lv < 1e-6 * larger ? 1 : lu < 1e-6 * larger ? 0 : -1;
    if (c < 0) continue;
    const double next = uv[2 * e[1] + c];
    // Neighbours at 0.3 and 0.4 give 0.2. Shorter runs copy the neighbour, since the third index
    // would be the opposite end or out of range.
    uv[2 * e[0] + c] = count >= 4 ? 2 * next - uv[2 * e[2] + c] : next;
  }
  return 0;
}

int settle_polyline_pole_ends(double* uv, int count, double tol, int udegen, int vdegen,
                              const double box[4]) {
  if (!uv || count < 2) return 0;
  // A thousandth of the range, at most 0.01, but never less than tol: a range of 5 gives 0.005.
  const double su = std::max(tol, std::min(0.001 * (box[2] - box[0]), 0.01));
  const double sv = std::max(tol, std::min(0.001 * (box[3] - box[1]), 0.01));
  for (int end = 0; end < 2; ++end) {
    const int e = end == 0 ? 0 : count - 1, n = end == 0 ? 1 : count - 2;
    const double u = uv[2 * e], v = uv[2 * e + 1];
    // The free coordinate is copied from the neighbour, so the end segment meets the collapsed
    // side at a constant parameter. The v sides take precedence at a corner.
    if ((low_side(vdegen) && std::fabs(v - box[1]) <= sv) || (high_side(vdegen) && std::fabs(v - box[3]) <= sv))
      uv[2 * e] = uv[2 * n];
    else if ((low_side(udegen) && std::fabs(u - box[0]) <= su) ||
             (high_side(udegen) && std::fabs(u - box[2]) <= su))
      uv[2 * e + 1] = uv[2 * n + 1];
  }
  return 0;
}

// Returns 0 when at least nb hits are found and -1 otherwise, not the number itself.
int count_uv_boundary_hits(const double* uv, int count, int nb, const int* flags, int n, double tol,
                           int udegen, int vdegen, const double box[4]) {
  if (nb > 2) return -1;
  if (!uv || count < 1 || !flags || n < 2) return nb <= 0 ? 0 : -1;
  auto hits_at = [&](int i) {
    const double u = uv[2 * i], v = uv[2 * i + 1];
    // An end at a corner of two collapsed sides counts twice.
    return int(low_side(udegen) && std::fabs(u - box[0]) < tol) +
           int(high_side(udegen) && std::fabs(u - box[2]) < tol) +
           int(low_side(vdegen) && std::fabs(v - box[1]) < tol) +
           int(high_side(vdegen) && std::fabs(v - box[3]) < tol);
  };
  int hits = 0;
  if (flags[0]) hits += hits_at(0);
  if (flags[n - 2]) hits += hits_at(count - 1);
  return hits >= nb ? 0 : -1;
}
