/*
 * Puts the edge curves of one face loop into a connected chain: it finds the direction of each
 * curve, closes the gaps at the joints and turns the whole loop to the wanted sense.
 * close_face_loop drives this, keeping the uv ends of neighbouring curves in a sliding window and
 * matching them in uv first. Where uv ends do not meet, join_edge_curves matches the model-space
 * curves instead and either snaps the uv ends together or inserts a straight uv segment. Both
 * matchings share one direction flag per curve, so uv_curve_end_points must first bring each uv
 * curve into the sense of its model curve.
 */
#include "catia4/decode/faces/face_loops.h"

#include <cmath>

#include "catia4/decode/faces/face_record.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Largest uv distance at which two curve ends count as meeting; unlike model_tol it does not scale
// with the units.
constexpr double kUvTol = 0.01;

// Squared distance, so callers compare it with a squared tolerance. It reads three coordinates, so
// uv points need a z of 0.
double d2(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// Model-space joint tolerance: 0.1 with units 1, 0.0001 with units 1000.
double model_tol() { return 0.1 / run_settings.units; }

int curve_id(const PCURVE* c) {
  int srf = 0, crv = 0;
  get_edge_curve_ids(c, &srf, &crv);
  return crv;
}
int surface_id(const PCURVE* c) {
  int srf = 0, crv = 0;
  get_edge_curve_ids(c, &srf, &crv);
  return srf;
}

// Model-space ends of a curve at normalised 0 and 1.
int model_ends(GCO_block_struct& block, int id, double out[6]) {
  if (id <= 0) return -1;
  const double t[2] = {0, 1};
  return eval_gco_curve(&block, id, 2, t, 1, out);
}

// The joint point of a record: its end for direction +1 (as the curve
// before the joint), its start otherwise; `after` takes the other end.
const double* joint_before(const double r[6], int dir) { return dir > 0 ? r + 3 : r; }
// The start for direction +1 and the end otherwise, so the curve after a joint is entered here and
// left at joint_before.
const double* joint_after(const double r[6], int dir) { return dir > 0 ? r : r + 3; }

void print_record(const double r[6]) {
  log_error(" %f %f %f %f %f %f\n", r[0], r[1], r[2], r[3], r[4], r[5]);
}

void report_unmatched_curves(const double a3[6], const double b3[6], int i, int j) {
  log_error("  Face edge curves %d & %d do not match\n", i + 1, j + 1);
  log_error("  End points of non-matching curves\n");
  print_record(a3);
  print_record(b3);
}

// View of one loop inside the face's shared arrays. Positions k count from the loop's start, and
// an inserted segment shifts the later ones, so count() and the references must be taken anew
// after an insertion.
struct Loop {
  FACE* face;
  int loop;
  int start;     // first position of the loop in the face's arrays
  int capacity;  // uses the arrays hold
  GCO_block_struct& block;

  int count() const { return face->nedges[loop]; }
  PCURVE*& curve(int k) { return face->edgecurve[start + k]; }
  int& dir(int k) { return face->direction[start + k]; }
  int& edge(int k) { return face->edgeptr[start + k]; }
};

void print_edge_curve_ends(Loop& l, int i) {
  double e[6];
  if (model_ends(l.block, curve_id(l.curve(i)), e) != 0) return;
  log_error(" %f %f %f %f %f %f\n", e[0], e[1], e[2], e[3], e[4], e[5]);
}

// Direction of the first curve from the model-space curves of the last,
// first and second positions.
int orient_by_three_curves(Loop& l, int last, int first, int second, int& dir) {
  double x[6], y[6], z[6];
  const int pos[3] = {last, first, second};
  double* out[3] = {x, y, z};
  for (int k = 0; k < 3; ++k)
    if (model_ends(l.block, curve_id(l.curve(pos[k])), out[k]) != 0) {
      log_error("  Edge checking - geometry curve %d evaluation error\n", pos[k] + 1);
      return -1;
    }
  // The first four distances pair the last curve's ends with the first curve, the other four pair
  // the first curve's ends with the second. In each four the order is start-start, end-start,
  // start-end, end-end.
  const double c[8] = {d2(x, y), d2(x + 3, y), d2(x, y + 3), d2(x + 3, y + 3),
                       d2(y, z), d2(y + 3, z), d2(y, z + 3), d2(y + 3, z + 3)};
  // With two curves the last is also the second, so the second four would only measure the same
  // pairs again.
  const int n = last == second ? 4 : 8;
  int best = 0;
  for (int k = 1; k < n; ++k)
    if (c[k] < c[best]) best = k;
  const double t = model_tol();
  if (!(c[best] < t * t)) return -1;
  // The first curve runs forward when its start touches the last curve (0, 1) or its end touches
  // the second (5, 7). If index 2 is the nearest, its end touches the last curve and the direction
  // is -1.
  dir = (best == 0 || best == 1 || best == 5 || best == 7) ? 1 : -1;
  return 0;
}

// Repairs the joint between positions i (before; -1 for position 0 with
// its direction known) and j.
int join_edge_curves(Loop& l, int i, int j, const double a_uv[6], double b_uv[6], double a3[6], double b3[6]) {
  const bool known = i < 0;
  const int pi = known ? 0 : i;
  if (model_ends(l.block, curve_id(l.curve(pi)), a3) != 0) {
    log_error("  Edge checking - geometry curve %d evaluation error\n", pi + 1);
    return -1;
  }
  if (model_ends(l.block, curve_id(l.curve(j)), b3) != 0) {
    log_error("  Edge checking - geometry curve %d evaluation error\n", j + 1);
    return -1;
  }
  const double tol = model_tol();
  // Only the very first joint has both directions open. Elsewhere the curve before the joint is
  // already tied to its predecessor, so only the direction of j may be chosen.
  if (pi == 0 && !known) {
    int da = 1, db = 1;
    if (match_curve_ends(a3, b3, tol, da, db) != 0) return -1;
    l.dir(0) = da;
    l.dir(j) = db;
  } else {
    int db = 1;
    if (match_next_curve_end(joint_before(a3, l.dir(pi)), b3, tol, db) != 0) return -1;
    l.dir(j) = db;
  }
  // The uv ends are picked with directions found in model space, which works only because the uv
  // and model curves run the same way.
  const double* ja = joint_before(a_uv, l.dir(pi));
  const double* jb = joint_after(b_uv, l.dir(j));
  double e = std::sqrt(d2(ja, jb));
  double f = std::sqrt(d2(joint_before(a3, l.dir(pi)), joint_after(b3, l.dir(j))));
  // Rounding tiny gaps to 0 means that when the model ends coincide, a uv gap of 1e-8 or more
  // passes the ratio test below.
  if (e < 1e-8) e = 0;
  if (f < 1e-8) f = 0;
  // The surface of the loop's first curve stands for the whole loop.
  const int srf = surface_id(l.curve(0));
  const HEntity_definition* s = srf > 0 && srf < l.block.num_ents ? &l.block.gco_data[srf] : nullptr;
  // A uv gap far larger than the model gap means distinct parameters share nearly one model point,
  // as at a pole. Example: units 1, uv gap 6.28 and model gap 0 give 6.28 > 0, so a connecting
  // segment is considered instead of pulling the ends together.
  if (e > 5 * run_settings.units * f && s != nullptr && s->header != nullptr && s->header->entity_type != GCO_PLANE) {
    int ud = 0, vd = 0;
    double box[4];
    get_gco_surface_uv_range_tol(&l.block, srf, 0.1 * run_settings.units, &ud, &vd, box);
    double corners[4] = {box[0], box[1], box[2], box[3]};
    double lh[6];
    if ((ud != 0 || vd != 0) && eval_gco_surface(&l.block, srf, 2, corners, lh) == 0) {
      // Tells whether either side of the joint lies at the given surface point. With f = 0 the
      // squared distance must be below 1e-8, which is a distance under 0.0001.
      auto near = [&](const double* p) {
        double a = d2(joint_before(a3, l.dir(pi)), p);
        if (a < 1e-8) a = 0;
        if (a <= 5 * f) return true;
        double b = d2(joint_after(b3, l.dir(j)), p);
        if (b < 1e-8) b = 0;
        return b <= 5 * f;
      };
      const bool low = (ud == 1 || ud == 3 || vd == 1 || vd == 3) && near(lh);
      const bool high = (ud == 2 || ud == 3 || vd == 2 || vd == 3) && near(lh + 3);
      if (low || high) {
        // The insertion shifts this loop and all later ones, so one free place is needed after the
        // last use of the face. Example: start 4 and 8 uses from here on fill 12 places; a
        // capacity of 12 is refused, 13 is enough.
        if (l.start + [&] {
              int total = 0;
              for (int k = l.loop; k < l.face->ndom; ++k) total += l.face->nedges[k];
              return total;
            }() >= l.capacity)
          return -1;
        // Copied because jb points into b_uv, which is overwritten below.
        const double a[2] = {ja[0], ja[1]}, b[2] = {jb[0], jb[1]};
        if (insert_gap_segment(&l.face->nedges[l.loop], l.face->ndom - l.loop, &l.curve(0), &l.edge(0), &l.dir(0),
                               pi, a, b) != 0)
          return -1;
        const double seg[6] = {a[0], a[1], 0, b[0], b[1], 0};
        // The segment now holds the position after pi, so the caller's record for that position
        // becomes the segment's ends. The curve that stood there is one position further on.
        for (int k = 0; k < 6; ++k) b_uv[k] = seg[k];
        return 0;
      }
    }
  }
  snap_curve_ends(a_uv, b_uv, l.curve(pi), l.curve(j), l.dir(pi), l.dir(j));
  return 0;
}

}  // namespace

// Besides reading the ends, this may reverse the uv curve itself so that it runs like its model
// curve; `ends` is swapped along with it.
int uv_curve_end_points(PCURVE* curve, GCO_block_struct& block, double ends[6]) {
  if (curve == nullptr || get_pcurve_end_points(curve, ends) != 0) return -1;
  ends[2] = ends[5] = 0;
  int srf = 0, crv = 0;
  get_edge_curve_ids(curve, &srf, &crv);
  // A segment without a model-space curve keeps its sense.
  if (crv <= 0) return 0;
  double c[6], ps[3];
  const double s_uv[2] = {ends[0], ends[1]};
  if (model_ends(block, crv, c) != 0 || eval_gco_surface(&block, srf, 1, s_uv, ps) != 0) return -1;
  // Compares the model curve's start and end with the surface point at the uv start. If the start
  // is at least as near, the senses agree; a closed curve gives a tie and is kept.
  const double b = d2(c, ps), d = d2(c + 3, ps);
  if (b <= d) return 0;
  double pe[3];
  const double e_uv[2] = {ends[3], ends[4]};
  // Without the second point there is no proof of opposite senses, so the curve stays as it is.
  if (eval_gco_surface(&block, srf, 1, e_uv, pe) != 0) return 0;
  const double g = d2(c + 3, pe), m = d2(c, pe);
  // Reverses when the uv end also lies nearer the model start, or when the crossed pairing is
  // closer in total. Example: b = 4, d = 0, g = 4, m = 0 reverses the curve.
  if (g > m || g + b > m + d) {
    reverse_pcurve(&curve);
    for (int k = 0; k < 3; ++k) std::swap(ends[k], ends[3 + k]);
  }
  return 0;
}

// Tries the four end pairings and takes the nearest, the earlier one on a tie. Example: a from
// (0,0) to (1,0) and b from (2,0) to (1,0) give 1, 0, 4, 1; index 1 wins, so a runs forward and b
// backward. On failure the directions are left unchanged.
int match_curve_ends(const double a[6], const double b[6], double tol, int& dir_a, int& dir_b) {
  const double c[4] = {d2(b, a + 3), d2(b + 3, a + 3), d2(b, a), d2(b + 3, a)};
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (c[k] < c[best]) best = k;
  if (!(tol * tol > c[best])) return -1;
  dir_a = best < 2 ? 1 : -1;
  dir_b = best % 2 == 0 ? 1 : -1;
  return 0;
}

// Here the joint point is fixed and only b can turn. Equal distances, as for a closed b, give -1;
// on failure dir_b is left unchanged.
int match_next_curve_end(const double p[3], const double b[6], double tol, int& dir_b) {
  const double a = d2(b, p), c = d2(b + 3, p);
  if (!(tol * tol > std::min(a, c))) return -1;
  dir_b = c > a ? 1 : -1;
  return 0;
}

// Settles cases where a and b meet at both ends or nearly so. Each pairing costs the gap between a
// and b plus the gap from b's free end to the nearer end of c, so the choice that also leads on to
// c wins. Two gaps are summed, hence the limit of 2 * tol.
int match_curve_ends_via_third(const double a[6], const double b[6], const double c[6], double tol, int& dir_a,
                               int& dir_b) {
  auto dist = [](const double* x, const double* y) { return std::sqrt(d2(x, y)); };
  const double wb = std::min(dist(b + 3, c + 3), dist(b + 3, c));
  const double ws = std::min(dist(b, c + 3), dist(b, c));
  const double k[4] = {dist(b, a + 3) + wb, dist(b + 3, a + 3) + ws, dist(b, a) + wb, dist(b + 3, a) + ws};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (k[i] < k[best]) best = i;
  if (!(2 * tol > k[best])) return -1;
  dir_a = best < 2 ? 1 : -1;
  dir_b = best % 2 == 0 ? 1 : -1;
  return 0;
}

// Moves the curves' ends to a common uv point. The records a_uv and b_uv are not updated and keep
// the ends from before the move.
void snap_curve_ends(const double a_uv[6], const double b_uv[6], PCURVE* a, PCURVE* b, int dir_a, int dir_b) {
  if (a == nullptr || b == nullptr) return;
  const double* ja = joint_before(a_uv, dir_a);
  const double* jb = joint_after(b_uv, dir_b);
  const double h = d2(ja, jb);
  // The midpoint is the fallback when the tangent lines give no usable crossing.
  double point[3] = {(ja[0] + jb[0]) / 2, (ja[1] + jb[1]) / 2, 0};
  const double ta = dir_a > 0 ? 1 : 0, tb = dir_b > 0 ? 0 : 1;
  double ea[6], eb[6];
  if (eval_pcurve_points(a, 1, &ta, 1, ea) == 0 && eval_pcurve_points(b, 1, &tb, 1, eb) == 0) {
    double da[3] = {ea[3], ea[4], 0}, db[3] = {eb[3], eb[4], 0};
    const double la = da[0] * da[0] + da[1] * da[1], lb = db[0] * db[0] + db[1] * db[1];
    // The squared tangent lengths must not be near zero, since they are divided by below and a
    // vanishing tangent has no direction.
    if (la >= 0.001 && lb >= 0.001) {
      for (int k = 0; k < 2; ++k) {
        da[k] /= la;
        db[k] /= lb;
      }
      const double pa[3] = {ea[0], ea[1], 0}, pb[3] = {eb[0], eb[1], 0};
      double t1 = 0, t2 = 0, x[3];
      // h is the squared gap, so 9 * h limits the crossing to three gap widths from either end.
      // With a gap of 0.02 it must lie within 0.06 of both, which rejects the far crossings of
      // nearly parallel tangents.
      if (intersect_lines_3d(pa, da, pb, db, &t1, &t2, x) == 1 && d2(x, ja) <= 9 * h && d2(x, jb) <= 9 * h) {
        point[0] = x[0];
        point[1] = x[1];
      }
    }
  }
  const bool trim_a = a->trim_flag == 1, trim_b = b->trim_flag == 1;
  const int which_a = dir_a > 0 ? 1 : 0, which_b = dir_b > 0 ? 0 : 1;
  // An end of a curve with trim_flag 1 is never moved: two such curves keep their gap, and with
  // one the other curve comes to it.
  if (trim_a && trim_b) return;
  if (trim_a) {
    const double p[3] = {ja[0], ja[1], 0};
    set_pcurve_end_point(b, p, which_b);
  } else if (trim_b) {
    const double p[3] = {jb[0], jb[1], 0};
    set_pcurve_end_point(a, p, which_a);
  } else {
    set_pcurve_end_point(a, point, which_a);
    set_pcurve_end_point(b, point, which_b);
  }
}

// `counts` starts at the loop being changed and runs over the later loops, because their entries
// shift too. The arrays must have room for one more entry; this is not checked here. If the line
// cannot be made, nothing has changed.
int insert_gap_segment(int* counts, int ncounts, PCURVE** curves, int* edgeptr, int* direction, int k,
                       const double a[2], const double b[2]) {
  int total = 0;
  for (int i = 0; i < ncounts; ++i) total += counts[i];
  PCURVE* line = nullptr;
  if (create_uv_line_pcurve(a[0], a[1], b[0], b[1], &line) == nullptr) return -1;
  // Runs from the back so that no entry is overwritten before it is copied. Example: counts 3 and
  // 4 with k = 2 move entries 3 to 6 up to 4 to 7, and the segment takes place 3.
  for (int i = total; i >= k + 2; --i) {
    curves[i] = curves[i - 1];
    edgeptr[i] = edgeptr[i - 1];
    direction[i] = direction[i - 1];
  }
  edgeptr[k + 1] = 0;
  direction[k + 1] = 1;
  curves[k + 1] = line;
  int srf = 0, crv = 0;
  // The segment gets the surface of the curve before it, so later lookups by surface also work on
  // it.
  get_edge_curve_ids(curves[k], &srf, &crv);
  set_edge_curve_id(line, 1, srf);
  counts[0] += 1;
  return 0;
}

int insert_line_pcurve(int* counts, int ncounts, PCURVE** curves, int* edgeptr, int* direction, int k,
                       const double a[2], const double b[2]) {
  return insert_gap_segment(counts, ncounts, curves, edgeptr, direction, k, a, b);
}

// Needs at least two curves. On failure nothing is rolled back: directions, moved ends and
// inserted segments stay in the face.
int close_face_loop(FACE* face, int loop, int capacity, int& orientation, GCO_block_struct& block) {
  int start = 0;
  for (int k = 0; k < loop; ++k) start += face->nedges[k];
  Loop l{face, loop, start, capacity, block};
  int n = l.count();
  if (n < 2) return -1;
  double A[6], B[6], C[6], first[6], a3[6] = {}, b3[6] = {};
  if (uv_curve_end_points(l.curve(0), block, A) != 0) {
    log_error("  Edge checking - edge 1 evaluation error\n");
    return -1;
  }
  // With two curves the third record is just the second curve again.
  if (uv_curve_end_points(l.curve(1), block, B) != 0 || uv_curve_end_points(l.curve(n > 2 ? 2 : 1), block, C) != 0) {
    log_error("  Edge checking - edge 2 evaluation error\n");
    return -1;
  }
  if (run_settings.debug_level == 15) {
    log_error("edge ends 0   %f %f  %f %f\n", A[0], A[1], A[3], A[4]);
    print_edge_curve_ends(l, 0);
    log_error("          1   %f %f  %f %f\n", B[0], B[1], B[3], B[4]);
    print_edge_curve_ends(l, 1);
    log_error("          2   %f %f  %f %f\n", C[0], C[1], C[3], C[4]);
    print_edge_curve_ends(l, n > 2 ? 2 : 1);
  }
  int da = 1, db = 1;
  // When the first two curves do not meet in uv, the first curve's direction is sought from the
  // last curve in uv, then from the model curves, and failing both is left to join_edge_curves.
  if (match_curve_ends(A, B, kUvTol, da, db) != 0) {
    double L[6];
    if (uv_curve_end_points(l.curve(n - 1), block, L) != 0) {
      log_error("  Edge checking - last edge evaluation error\n");
      return -1;
    }
    int dl = 1, d0 = 1;
    bool known = true;
    if (match_curve_ends(L, A, kUvTol, dl, d0) == 0) l.dir(0) = d0;
    else if (orient_by_three_curves(l, n - 1, 0, 1, d0) == 0) l.dir(0) = d0;
    else known = false;
    if (join_edge_curves(l, known ? -1 : 0, 1, A, B, a3, b3) != 0) {
      report_unmatched_curves(a3, b3, 0, 1);
      return -1;
    }
    n = l.count();
    // A segment may now stand at position 1, which moves the old second curve to position 2, so
    // the third record is read again.
    if (uv_curve_end_points(l.curve(n > 2 ? 2 : 1), block, C) != 0) {
      log_error("  Edge checking - post add edge 2 evaluation error\n");
      return -1;
    }
  } else {
    if (n > 2) {
      int db2 = 1, dc = 1;
      // If the second curve would need one direction for the first and another for the third, the
      // joint is ambiguous and all three are weighed together.
      if (match_curve_ends(B, C, kUvTol, db2, dc) == 0 && db2 != db) {
        int xa = 1, xb = 1;
        if (match_curve_ends_via_third(A, B, C, kUvTol, xa, xb) == 0) {
          da = xa;
          db = xb;
        }
      }
    }
    l.dir(0) = da;
    l.dir(1) = db;
    snap_curve_ends(A, B, l.curve(0), l.curve(1), da, db);
  }
  // From here A is the curve before the joint, B the current one and C the next; `first` keeps
  // curve 0 for the closing test.
  for (int k = 0; k < 6; ++k) {
    first[k] = A[k];
    A[k] = B[k];
    B[k] = C[k];
  }
  // The count is read on every pass because the loop grows when a segment is inserted. The
  // displaced curve then comes up as the next position and gets its direction there.
  for (int i = 2; i < l.count(); ++i) {
    n = l.count();
    const int next = i + 1 < n ? i + 1 : 0;
    if (uv_curve_end_points(l.curve(next), block, C) != 0) {
      log_error("  Edge checking - edge %d evaluation error\n", i + 1);
      return -1;
    }
    if (run_settings.debug_level == 15) {
      log_error("          %d   %f %f  %f %f\n", i, B[0], B[1], B[3], B[4]);
      print_edge_curve_ends(l, i);
    }
    int di = 1;
    if (match_next_curve_end(joint_before(A, l.dir(i - 1)), B, kUvTol, di) != 0) {
      const int before = l.dir(i - 1);
      // The earlier curve's direction already served the joint before it, so a change would break
      // that joint.
      if (join_edge_curves(l, i - 1, i, A, B, a3, b3) != 0 || l.dir(i - 1) != before) {
        report_unmatched_curves(a3, b3, i - 1, i);
        return -1;
      }
      const int m = l.count();
      if (uv_curve_end_points(l.curve(i + 1 < m ? i + 1 : 0), block, C) != 0) {
        log_error("  Edge checking - post add edge %d evaluation error\n", i + 1);
        return -1;
      }
    } else {
      l.dir(i) = di;
      int xb = 1, xc = 1;
      if (match_curve_ends(B, C, kUvTol, xb, xc) == 0 && xb != di) {
        int ya = 1, yb = 1;
        // The three-curve answer is taken only if it keeps the direction already fixed for the
        // previous curve.
        if (match_curve_ends_via_third(A, B, C, kUvTol, ya, yb) == 0 && ya == l.dir(i - 1)) l.dir(i) = yb;
      }
      snap_curve_ends(A, B, l.curve(i - 1), l.curve(i), l.dir(i - 1), l.dir(i));
    }
    for (int k = 0; k < 6; ++k) {
      A[k] = B[k];
      B[k] = C[k];
    }
  }
  // Closing: the free end of the last curve against the first.
  n = l.count();
  bool closed = true;
  int dfirst = 1;
  if (match_next_curve_end(joint_before(A, l.dir(n - 1)), first, kUvTol, dfirst) == 0) {
    snap_curve_ends(A, first, l.curve(n - 1), l.curve(0), l.dir(n - 1), l.dir(0));
  } else {
    const int before_last = l.dir(n - 1), before_first = l.dir(0);
    double first_copy[6];
    for (int k = 0; k < 6; ++k) first_copy[k] = first[k];
    if (join_edge_curves(l, n - 1, 0, A, first_copy, a3, b3) != 0) {
      closed = false;
    } else {
      if (run_settings.debug_level == 15) {
        log_debug("Contour close at end ok\n");
        for (int k = 0; k < l.count(); ++k) log_debug(" %d", l.dir(k));
        log_debug(" \n");
      }
      // Both curves are already joined to their other neighbours, so a closure that needs either
      // one turned is no closure.
      if (l.dir(n - 1) != before_last || l.dir(0) != before_first) closed = false;
    }
  }
  n = l.count();
  double sum = 0;
  if (closed)
    for (int k = 0; k < n; ++k) {
      double area = 0;
      if (uv_curve_area(l.curve(k), &area) != 0) {
        log_error("  Face domain area evaluation - edge %d evaluation error\n", start + k);
        return -1;
      }
      // The areas are taken along each curve's own sense, so the direction supplies the sign. This
      // must happen before the reversals at the end.
      sum += l.dir(k) * area;
    }
  if (!closed) {
    log_error("Error: in contour at end - failure to close\n");
    log_error("End points of non-matching curves\n");
    print_record(a3);
    print_record(b3);
    return -1;
  }
  // On entry orientation 0 asks for a sum that is not positive, any other value for one that is
  // not negative. On return it is -1 if the loop was turned, else 1. Turning negates the
  // directions but leaves the array order, so a turned loop connects from the last position to the
  // first.
  const bool turn = orientation == 0 ? sum > 0 : sum < 0;
  if (turn) {
    for (int k = 0; k < n; ++k) l.dir(k) = -l.dir(k);
    orientation = -1;
  } else {
    orientation = 1;
  }
  if (run_settings.debug_level == 15) {
    for (int k = 0; k < n; ++k) log_debug(" %d ", l.dir(k));
    log_debug("\n");
  }
  // Comes last because the matching and the area sum rely on the curves' unreversed sense. The
  // direction entries stay at -1 although the uv curves now run along the loop.
  for (int k = 0; k < n; ++k)
    if (l.dir(k) == -1) reverse_uv_curve(l.curve(k));
  return 0;
}
