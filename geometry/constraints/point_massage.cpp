// The point massaging of B-spline poles to a curve and to surfaces.
#include "geometry/constraints/point_massage.h"

#include <algorithm>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/curves/curve_massage.h"
#include "geometry/brep/curves/uv_sample_runs.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pole_relaxation.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

void debug_line(const char* line) {
  if (fix_debug_flag) log_debug("%s\n", line);
}

// What is massaged and against what.
struct Massage_case {
  GCO_block_struct* block;
  int curve;  // the reference curve of the curve stage
  int s1, s2;
  PCURVE* record;
  double t;
  int mode;
  bool two_surfaces() const { return s2 >= 1; }
};

// The spline of one level, in arrays of the level's own.
struct Spline {
  int n, d;
  std::vector<double> knots, poles, weights;
};

bool curve_target(const Massage_case& c, const double C[3], double T[3]) {
  double param = 0, distance = 0;
  if (project_point_gco_curve_tol(c.block, c.curve, C, 0.01 * c.t, T, &param, &distance) == 0) return true;
  debug_line("Massage point pt to curve Error");
  return false;
}

// The surface target of C: its foot on s1, or by the mode the intersection
// (the mean point when that fails) or the mean point.  `pole` chooses the
// failure lines of an interpolated pole.
bool surface_target(const Massage_case& c, const double C[3], double T[3], double uv1[2], double uv2[2],
                    int use_start, bool pole) {
  const double tt = 0.01 * c.t;
  std::copy(C, C + 3, T);
  if (!c.two_surfaces()) {
    double eval[9];
    if (surface_point_to_uv(C, c.block, c.s1, tt, use_start, 1, eval, uv1) == 0) {
      std::copy(eval, eval + 3, T);
      return true;
    }
    debug_line("Massage point pt to surf Error");
    return false;
  }
  double n1[3], n2[3];
  if (c.mode == MASSAGE_INTERSECTION) {
    if (massage_point_to_intersection(c.block, c.s1, c.s2, tt, T, n1, n2, uv1, uv2, use_start) == 0) return true;
    std::copy(C, C + 3, T);
    if (massage_point_mean(c.block, c.s1, c.s2, tt, T, n1, n2, uv1, uv2, use_start) == 0) return true;
    debug_line(pole ? "Massage point pt to intersection Error" : "Massage point pt intersection Error");
    return false;
  }
  if (massage_point_mean(c.block, c.s1, c.s2, tt, T, n1, n2, uv1, uv2, use_start) == 0) return true;
  debug_line("Massage point pt mean Error");
  return false;
}

// The curve of a level that adds no knot written into the record: with
// more poles than it holds, new pole and knot arrays (at the first pole as
// origin when `move_origin`), else the pole coordinates alone.
int store_curve(PCURVE* record, const Spline& s, bool move_origin) {
  const size_t n = static_cast<size_t>(s.n);
  if (s.n > record->npoints || !record->poles || !record->knots) {
    if (!pole_record_room(record, s.n, s.knots.size())) return -1;
    record->npoints = static_cast<short>(s.n);
    if (move_origin) std::copy(s.poles.begin(), s.poles.begin() + 3, record->origin);
    std::copy(s.knots.begin(), s.knots.end(), record->knots);
    for (size_t i = 0; i < n; ++i) record->poles[i][3] = s.weights[i];
  }
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) record->poles[i][k] = s.poles[3 * i + k] - record->origin[k];
  free_pcurve_cache(&record->cache);
  return 0;
}

// The refined copy of a spline with every new knot inserted once; false
// when an insertion fails.
bool refine(Spline& s, const std::vector<double>& added) {
  const size_t room = static_cast<size_t>(s.n) + added.size();
  s.poles.resize(3 * room, 0.0);
  s.weights.resize(room, 1.0);
  s.knots.resize(room + static_cast<size_t>(s.d) - 1, 0.0);
  for (double x : added)
    if (insert_bspline_knot(s.poles.data(), &s.n, s.d, s.knots.data(), 0, s.weights.data(), 3, x, 1) != 0)
      return false;
  return static_cast<size_t>(s.n) == room;
}

// The level's frame, shared by both stages: distinct knots, each pole's
// parameter and basis, the poles at knots of full multiplicity put onto
// their target (`interpolated`: pole index and pole), the relaxation
// (`relax_target`, as relax_poles asks), and the mid-span test between
// poles j - 1 and j (`mid_target`: j, C, T) with the knots its spans ask
// for by `bounds`.
struct Level_result {
  int status = 0;  // -1 a failure, 0 done
  bool out_of_tolerance = false;
  std::vector<double> distinct;
  std::vector<int> asked;
  bool trivial = false;  // fewer than two distinct knots
};

template <typename Interpolated, typename Relax_target, typename Mid_target>
Level_result massage_level(Spline& s, double t, const double bounds[4], Interpolated interpolated,
                           Relax_target relax_target, Mid_target mid_target) {
  Level_result r;
  int nd = 0;
  double* dv = nullptr;
  int* dm = nullptr;
  knot_multiplicities(s.knots.data(), s.n + s.d - 1, &nd, &dv, &dm);
  r.distinct.assign(dv, dv + nd);
  const std::vector<int> mults(dm, dm + nd);
  gco_free(dv);
  gco_free(dm);
  if (nd < 2) {
    r.trivial = true;
    return r;
  }
  std::vector<double> param, largest;
  if (!pole_basis_maxima(s.n, s.d, s.knots.data(), r.distinct, param, largest)) {
    r.status = -1;
    return r;
  }
  int running = 0;
  for (int k = 0; k < nd; ++k) {
    const size_t p = static_cast<size_t>(running);
    if (mults[static_cast<size_t>(k)] == s.d && running < s.n) {
      largest[p] = 1;
      param[p] = r.distinct[static_cast<size_t>(k)];
      if (!interpolated(running, &s.poles[3 * p])) {
        r.status = -1;
        return r;
      }
    }
    running += mults[static_cast<size_t>(k)];
  }
  std::vector<Pole_basis> at(static_cast<size_t>(s.n));
  for (size_t p = 0; p < at.size(); ++p)
    if (!pole_basis_at(s.n, s.d, s.knots.data(), param[p], at[p])) {
      r.status = -1;
      return r;
    }
  if (relax_poles(s.poles, s.n, at, largest, t, nullptr, false, relax_target) != 0) {
    r.status = -1;
    return r;
  }
  r.asked.assign(r.distinct.size() - 1, 0);
  for (int j = 1; j < s.n; ++j) {
    const double z = 0.5 * (param[static_cast<size_t>(j) - 1] + param[static_cast<size_t>(j)]);
    Pole_basis bz;
    double C[3], T[3];
    if (!pole_basis_at(s.n, s.d, s.knots.data(), z, bz)) {
      r.status = -1;
      return r;
    }
    pole_basis_point(bz, s.poles, s.n, nullptr, C);
    if (!mid_target(j, C, T)) {
      r.status = -1;
      return r;
    }
    const double delta = point_distance(C, T);
    if (!(delta > t)) continue;
    r.out_of_tolerance = true;
    pole_span_ask(r.asked, pole_span_of(r.distinct, z), pole_knots_asked(delta, t, bounds));
  }
  return r;
}

// The new knots of the asked spans, evenly spread; with `spacing` above 0 a
// span keeps none closer than that.
std::vector<double> spread_knots(const Level_result& r, double spacing) {
  std::vector<double> added;
  for (size_t s = 0; s < r.asked.size(); ++s) {
    int a = r.asked[s];
    if (a <= 0) continue;
    const double width = r.distinct[s + 1] - r.distinct[s];
    if (spacing > 0 && width / (a + 1) < spacing) a = width > spacing ? static_cast<int>(width / spacing) : 0;
    for (int i = 1; i <= a; ++i) added.push_back(r.distinct[s] + i * width / (a + 1));
  }
  return added;
}

// The level rule: below level 6 always, from 6 to 9 while fewer than half
// the distinct knots are added.
bool may_refine(int level, size_t added, size_t distinct) {
  return level < 6 || (static_cast<int>(added) < static_cast<int>(distinct) / 2 && level < 10);
}

void give_back(const Spline& s, double* caller_poles) {
  if (caller_poles) std::copy(s.poles.begin(), s.poles.begin() + 3 * s.n, caller_poles);
}

int run_curve_level(const Massage_case& c, Spline s, int level, double* caller_poles) {
  const int L = level + 1;
  static const double tiers[4] = {5000, 500, 25, 5};
  const auto onto_curve = [&](int, double* pole) {
    double T[3];
    if (!curve_target(c, pole, T)) return false;
    std::copy(T, T + 3, pole);
    return true;
  };
  const auto relax_target = [&](int, int, const double C[3], double T[3]) { return curve_target(c, C, T); };
  const auto mid_target = [&](int, const double C[3], double T[3]) { return curve_target(c, C, T); };
  Level_result r = massage_level(s, c.t, tiers, onto_curve, relax_target, mid_target);
  if (r.status != 0) return r.status;
  give_back(s, caller_poles);
  const std::vector<double> added = r.trivial ? std::vector<double>{} : spread_knots(r, 0);
  if (!added.empty()) {
    if (!may_refine(L, added.size(), r.distinct.size())) return -1;
    if (!refine(s, added)) return -1;
    return massage_pcurve_to_curve_refined(c.block, c.curve, c.s1, c.s2, c.record, c.t, s.n, s.d, s.knots.data(),
                                           s.poles.data(), s.weights.data(), L, c.mode);
  }
  if (c.s1 < 1) return store_curve(c.record, s, true);
  return massage_pcurve_to_surfaces(c.block, c.s1, c.s2, c.record, c.t, s.n, s.d, s.knots.data(), s.poles.data(),
                                    s.weights.data(), L, c.mode);
}

int run_surface_level(const Massage_case& c, Spline s, int level, double* caller_poles) {
  const int L = level + 1;
  static const double tiers[4] = {1000, 100, 10, 4};
  const size_t n = static_cast<size_t>(s.n);
  std::vector<double> uv1(2 * n, 0.0), uv2(2 * n, 0.0);
  const auto onto_target = [&](int p, double* pole) {
    double T[3];
    if (!surface_target(c, pole, T, &uv1[2 * static_cast<size_t>(p)], &uv2[2 * static_cast<size_t>(p)], 0, true))
      return false;
    std::copy(T, T + 3, pole);
    return true;
  };
  const auto relax_target = [&](int p, int pass, const double C[3], double T[3]) {
    double* w1 = &uv1[2 * static_cast<size_t>(p)];
    double* w2 = &uv2[2 * static_cast<size_t>(p)];
    int start = pass > 0 ? 1 : 0;
    if (pass == 0 && s.n > 20 && p > 0) {
      std::copy(w1 - 2, w1, w1);
      std::copy(w2 - 2, w2, w2);
      start = 1;
    }
    return surface_target(c, C, T, w1, w2, start, false);
  };
  bool unwrapped = false;
  const auto unwrap = [&]() {
    unwrapped = true;
    if (!c.two_surfaces()) return;
    for (int which = 0; which < 2; ++which) {
      int uc = 0, vc = 0;
      double box[4] = {0, 0, 0, 0};
      if (check_surface_closed(c.block, which == 0 ? c.s1 : c.s2, &uc, &vc, box) != 0) continue;
      if (uc == 1 || vc == 1) unwrap_periodic_uv(which == 0 ? uv1.data() : uv2.data(), s.n, uc, vc, box);
    }
  };
  const auto mid_target = [&](int j, const double C[3], double T[3]) {
    if (!unwrapped) unwrap();
    const size_t a = 2 * (static_cast<size_t>(j) - 1), b = 2 * static_cast<size_t>(j);
    double w1[2], w2[2];
    for (int k = 0; k < 2; ++k) {
      w1[k] = 0.5 * (uv1[a + k] + uv1[b + k]);
      w2[k] = 0.5 * (uv2[a + k] + uv2[b + k]);
    }
    return surface_target(c, C, T, w1, w2, 1, false);
  };
  Level_result r = massage_level(s, c.t, tiers, onto_target, relax_target, mid_target);
  if (r.status != 0) return r.status;
  give_back(s, caller_poles);
  const double spacing = r.trivial ? 0 : 10 * 1e-7 * (r.distinct.back() - r.distinct.front());
  const std::vector<double> added = r.trivial ? std::vector<double>{} : spread_knots(r, spacing);
  if (!added.empty()) {
    if (!may_refine(L, added.size(), r.distinct.size())) return -1;
    if (!refine(s, added)) return -1;
    return massage_pcurve_to_surfaces(c.block, c.s1, c.s2, c.record, c.t, s.n, s.d, s.knots.data(), s.poles.data(),
                                      s.weights.data(), L, c.mode);
  }
  if (store_curve(c.record, s, false) != 0) return -1;
  return r.out_of_tolerance ? -1 : 0;
}

bool usable(GCO_block_struct* block, PCURVE* record, double t, int n, int d, const double* knots,
            const double* poles) {
  return block && record && knots && poles && d >= 1 && n >= d + 1 && t > 0;
}

Spline spline_of(int n, int d, const double* knots, const double* poles, const double* weights) {
  Spline s{n, d, std::vector<double>(knots, knots + n + d - 1), std::vector<double>(poles, poles + 3 * n),
           weights ? std::vector<double>(weights, weights + n) : std::vector<double>(static_cast<size_t>(n), 1.0)};
  return s;
}

}  // namespace

int massage_point_mean(GCO_block_struct* block, int s1, int s2, double t, double point[3], double normal1[3],
                       double normal2[3], double uv1[2], double uv2[2], int use_start) {
  if (!block || !point || !uv1 || !uv2) return -1;
  double e1[9], e2[9];
  if (surface_point_to_uv(point, block, s1, 0.01 * t, use_start, 1, e1, uv1) != 0) return -1;
  if (surface_point_to_uv(point, block, s2, 0.01 * t, use_start, 1, e2, uv2) != 0) return -1;
  for (int k = 0; k < 3; ++k) point[k] = 0.5 * (e1[k] + e2[k]);
  double m1[3], m2[3];
  if (!surface_foot_normal(block, s1, e1, uv1, t, m1) || !surface_foot_normal(block, s2, e2, uv2, t, m2)) return -1;
  if (normal1) std::copy(m1, m1 + 3, normal1);
  if (normal2) std::copy(m2, m2 + 3, normal2);
  return 0;
}

int massage_pcurve_to_curve(GCO_block_struct* block, int curve, int s1, int s2, PCURVE* record, double t, int n,
                            int d, const double* knots, double* poles, const double* weights, int level,
                            int mode) {
  if (!usable(block, record, t, n, d, knots, poles)) return -1;
  const Massage_case c{block, curve, s1, s2, record, t, mode};
  return run_curve_level(c, spline_of(n, d, knots, poles, weights), level, poles);
}

int massage_pcurve_to_curve_refined(GCO_block_struct* block, int curve, int s1, int s2, PCURVE* record, double t,
                                    int n, int d, const double* knots, double* poles, const double* weights,
                                    int level, int mode) {
  if (!usable(block, record, t, n, d, knots, poles)) return -1;
  const Massage_case c{block, curve, s1, s2, record, t, mode};
  return run_curve_level(c, spline_of(n, d, knots, poles, weights), level, poles);
}

int massage_pcurve_to_surfaces(GCO_block_struct* block, int s1, int s2, PCURVE* record, double t, int n, int d,
                               const double* knots, double* poles, const double* weights, int level, int mode) {
  if (!usable(block, record, t, n, d, knots, poles)) return -1;
  const Massage_case c{block, 0, s1, s2, record, t, mode};
  return run_surface_level(c, spline_of(n, d, knots, poles, weights), level, poles);
}
