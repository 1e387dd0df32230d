// Pipes along B-spline centre lines: the centre line cut into Bezier
// segments, section circles carried along each segment by a moving frame
// at positions placed from the pipe tolerance, and each half of the
// section skinned by cubic interpolation through its positions.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/facets/bezier_pieces.h"
#include "geometry/facets/curve_segments.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/pipe_brep.h"
#include "geometry/facets/pipe_construction.h"
#include "math/knots.h"
#include "math/matrix_points.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Builds a pipe with a curved centre line as B-rep geometry, one tube per radius.
// create_spline_pipe_brep drives the work: split_pipe_centre_line turns the centre curves into
// polynomial segments, create_pipe_tube_surfaces makes the surfaces, curves, caps and points of
// each tube, and assemble_pipe_brep takes the finished tubes. Within a tube one Frame is passed on
// from section to section and across segment joints, so sections must be made in centre line
// order. The tubes share the same segments and tolerance, which gives them the same section
// positions.
constexpr double pi = std::numbers::pi;

// One section of the pipe: p is the centre point, x and y span the section plane. Angles run from
// x towards y, and y is built as t cross x, so x cross y points along the tangent t.
struct Frame {
  double p[3], x[3], y[3];
};

// The polynomial segment of degree g through its g + 1 poles (x, y, z
// relative to `origin`), range 0 to 1.
PCURVE* segment_pcurve(int g, const double* xyz, const double origin[3]) {
  std::vector<double> poles(4 * static_cast<std::size_t>(g + 1)), knots(2 * static_cast<std::size_t>(g));
  for (int i = 0; i <= g; ++i) {
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = xyz[3 * i + c];
    poles[4 * i + 3] = 1;
  }
  // The knot count is poles + degree - 1, with no extra knot at the ends: a cubic has 4 poles and
  // the 6 knots 0 0 0 1 1 1.
  for (int i = 0; i < 2 * g; ++i) knots[i] = i < g ? 0 : 1;
  const double extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, g, g + 1, poles.data(), knots.data(), origin, 0, extents, 0, 0, 0, 1, 0);
}

// Skips null entries, which segment_pcurve can leave in the list, and clears the list, so a second
// call does nothing.
void free_segments(std::vector<PCURVE*>& segments) {
  for (PCURVE*& s : segments)
    if (s) free_pcurve(&s);
  segments.clear();
}

// The stored knots of a pcurve whatever its form.
std::vector<double> stored_knots(const PCURVE* c) {
  const int count = c->npoints + c->degree - 1;
  std::vector<double> k(static_cast<std::size_t>(count > 0 ? count : 0));
  if (c->form == 'n' && c->knots) std::copy(c->knots, c->knots + count, k.begin());
  else if (count > 0) make_uniform_knots(c->degree, count, k.data());
  return k;
}

// Rational quadratic arc of radius r about p in the frame from angle a0 to
// a1: arcs of at most 60 degrees, poles relative to p.
PCURVE* half_circle_pcurve(const Frame& f, double r, double a0, double a1) {
  // Subtracting 0.1 keeps rounding from deciding the number of arcs: for a half circle (pi - 0.1)
  // / (pi / 3) is about 2.90, so k is 3 and each arc spans 60 degrees. Without it the quotient
  // would sit right at 3.
  const int k = static_cast<int>(std::floor((a1 - a0 - 0.1) / (pi / 3))) + 1;
  const double s = (a1 - a0) / k;
  const double w = std::cos(s / 2);
  const int n = 2 * k + 1;
  std::vector<double> poles(4 * static_cast<std::size_t>(n)), knots(2 * static_cast<std::size_t>(k) + 2);
  for (int i = 0; i < n; ++i) {
    const double a = a0 + i * s / 2;
    // Odd poles are the corners where the end tangents of an arc meet, at distance r / w with
    // weight w; even poles lie on the circle. A half circle has 7 poles, the odd ones at about
    // 1.155 r with weight 0.866.
    const double rr = i % 2 ? r / w : r;
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = rr * (std::cos(a) * f.x[c] + std::sin(a) * f.y[c]);
    poles[4 * i + 3] = i % 2 ? w : 1;
  }
  // Double knots at the arc joints, 8 for 7 poles. The parameter starts at 0 also for the half
  // that begins at angle pi.
  for (int i = 0; i <= k; ++i) knots[2 * i] = knots[2 * i + 1] = i * s;
  const double extents[2] = {0, k * s};
  return create_pcurve(PCURVE_MODE_NURBS, 2, n, poles.data(), knots.data(), f.p, 0, extents, 0, 1, 0, 1, 0);
}

// The same half circle as an arc: the section's edge curve, exact as the
// surfaces of revolution have it, for the facetting of the caps.
CONIC* half_circle_conic(const Frame& f, double r, double a0, double a1) {
  double x[3] = {f.x[0], f.x[1], f.x[2]}, y[3] = {f.y[0], f.y[1], f.y[2]};
  double local[3];
  double orient[3][3];
  if (make_axis_system(f.p, x, y, local, orient) != 0) return nullptr;
  return create_conic(CONIC_MODE_ARC, local, r, a0, a1, &orient[0][0]);
}

PLANE* section_plane(const Frame& f) {
  double n[3];
  // The normal x cross y points along the tangent, so both caps face in the direction of travel.
  // The fourth plane value is -n.p, which makes n.q + d zero for points q of the plane.
  if (cross_product_tol(f.x, f.y, n, 0.001) != 0) return nullptr;
  double org[3] = {f.p[0], f.p[1], f.p[2]}, u[3] = {f.x[0], f.x[1], f.x[2]}, v[3] = {f.y[0], f.y[1], f.y[2]};
  return create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -vector_dot(n, f.p), org, u, v);
}

// Takes as a the coordinate axis with the smallest tangent component, which keeps a cross t well
// away from zero. For t = (0, 0, 1) a is the x axis, f.x becomes (0, -1, 0) and f.y (1, 0, 0). The
// result is nonzero when a product fails, as with a zero tangent.
int pipe_start_section(const double p[3], const double t[3], Frame& f) {
  const double ax = std::fabs(t[0]), ay = std::fabs(t[1]), az = std::fabs(t[2]);
  double a[3] = {0, 0, 0};
  if (ax > az && ay > az) a[2] = 1;
  else if (ax > ay) a[1] = 1;
  else a[0] = 1;
  vec_copy(p, f.p);
  if (cross_product_tol(a, t, f.x, 0.001) != 0) return -1;
  return cross_product_tol(t, f.x, f.y, 0.001);
}

// Carries the frame on without letting it spin about the tangent: (t cross x) cross t is the old x
// projected into the plane normal to t. If t is nearly parallel to the old x, that projection
// vanishes and the old y is used: with x = (1, 0, 0), y = (0, 1, 0) and a new t of (1, 0, 0), x
// becomes (0, 0, -1) and y stays. f is written only after the products succeed, so on -1 it is
// unchanged.
int pipe_next_section(const double p[3], const double t[3], Frame& f) {
  double x[3], y[3];
  if (cross_product_tol(t, f.x, y, 0.001) == 0) {
    if (cross_product_tol(y, t, x, 0.001) != 0) return -1;
  } else {
    if (cross_product_tol(f.y, t, x, 0.001) != 0 || cross_product_tol(t, x, y, 0.001) != 0) return -1;
  }
  vec_copy(p, f.p);
  vec_copy(x, f.x);
  vec_copy(y, f.y);
  return 0;
}


// The side surface of one half over the segment's sections, its seams.
int skin_half(const std::vector<PCURVE*>& halves, const std::vector<double>& inverse, int h,
              const std::vector<double>& vknots, const double origin[3], Pipe_tube& tube, PCURVE* seams[2]) {
  const PCURVE* first = halves[0];
  const int ncols = first->npoints;
  std::vector<double> column(3 * static_cast<std::size_t>(h)), control(3 * static_cast<std::size_t>(h));
  std::vector<double> poles(4 * static_cast<std::size_t>(ncols) * h);
  std::vector<double> seam_poles[2];
  // Each pole column is interpolated on its own: column holds pole i of the h sections relative to
  // origin, and the inverse matrix turns these into the control points of a cubic that passes
  // through them.
  for (int i = 0; i < ncols; ++i) {
    for (int k = 0; k < h; ++k) {
      const PCURVE* c = halves[k];
      for (int q = 0; q < 3; ++q) column[3 * k + q] = c->poles[i][q] + c->origin[q] - origin[q];
    }
    multiply_matrix_points(h, inverse.data(), column.data(), control.data());
    for (int k = 0; k < h; ++k) {
      double* pole = poles.data() + 4 * (static_cast<std::size_t>(k) * ncols + i);
      for (int q = 0; q < 3; ++q) pole[q] = control[3 * k + q];
      // The sections are the same arc in different frames, so a weight depends only on its column
      // and the first section's weights serve for the whole surface.
      pole[3] = first->poles[i][3];
    }
    // The first and last columns have weight 1, so their control points alone describe the seams,
    // and the seams match the surface borders.
    if (i == 0 || i == ncols - 1)
      for (int k = 0; k < h; ++k) {
        std::vector<double>& s = seam_poles[i == 0 ? 0 : 1];
        for (int q = 0; q < 3; ++q) s.push_back(control[3 * k + q]);
        s.push_back(1);
      }
  }
  const int uk = ncols + 1;
  PSURFACE* surface = create_psurface(PSURFACE_MODE_NURBS, 2, 3, static_cast<short>(ncols), static_cast<short>(h),
                                      poles.data(), 0.0, first->knots, vknots.data(), origin, 0, 0, 1, 0, 0, 0, 0);
  (void)uk;
  if (!surface) return -1;
  tube.add_surface(GCO_PSURFACE, surface, Pipe_side::spline);
  const double extents[2] = {0, vknots.back()};
  for (int s = 0; s < 2; ++s) {
    seams[s] = create_pcurve(PCURVE_MODE_NURBS, 3, h, seam_poles[s].data(), vknots.data(), origin, 0, extents, 0,
                             0, 0, 1, 0);
    if (!seams[s]) return -1;
  }
  return 0;
}

int fail(const char* text) {
  log_error(own_text, text);
  return -1;
}

// The surfaces, curves, caps and section points of one tube.
int create_pipe_tube_surfaces(double tolerance, double r, const std::vector<PCURVE*>& segments, Pipe_tube& tube) {
  // Positions and points are worked out for the whole centre line first, so nothing has entered
  // the tube if an evaluation fails.
  std::vector<std::vector<double>> positions(segments.size());
  for (std::size_t j = 0; j < segments.size(); ++j)
    if (pipe_calculation_positions(segments[j], tolerance, positions[j]) != 0)
      return fail("Error in evaluating pipe calculation positions\n");
  std::vector<std::vector<double>> evals(segments.size());
  for (std::size_t j = 0; j < segments.size(); ++j) {
    evals[j].resize(6 * positions[j].size());
    if (eval_curve_points(segments[j], GCO_PCURVE, static_cast<int>(positions[j].size()), positions[j].data(), 0,
                          evals[j].data()) != 0)
      return fail("Error in evaluating pipe centre line points\n");
  }
  Frame f{};
  if (pipe_start_section(evals[0].data(), evals[0].data() + 3, f) != 0)
    return fail("Error in calculating pipe starting plane\n");
  tube.caps[0] = section_plane(f);
  PCURVE* start[2] = {half_circle_pcurve(f, r, 0, pi), half_circle_pcurve(f, r, pi, 2 * pi)};
  CONIC* start_arcs[2] = {half_circle_conic(f, r, 0, pi), half_circle_conic(f, r, pi, 2 * pi)};
  // Passed to the tube before the check, so the failure path has only the start pcurves to free.
  for (CONIC* c : start_arcs) tube.add_curve(GCO_CONIC, c);
  if (!tube.caps[0] || !start[0] || !start[1] || !start_arcs[0] || !start_arcs[1]) {
    for (PCURVE*& c : start)
      if (c) free_pcurve(&c);
    return fail("Error in calculating pipe starting plane\n");
  }
  auto add_points = [&](PCURVE* const halves[2]) {
    for (int k = 0; k < 2; ++k) {
      std::array<double, 3> p{};
      // The first pole of each half has weight 1 and lies on the circle, so a section adds its
      // points at angle 0 and at pi.
      for (int q = 0; q < 3; ++q) p[q] = halves[k]->poles[0][q] + halves[k]->origin[q];
      tube.points.push_back(p);
    }
  };
  add_points(start);
  // Needed only for the two points; the segment loop builds the first section again from the same
  // frame.
  for (PCURVE*& c : start) free_pcurve(&c);
  for (std::size_t j = 0; j < segments.size(); ++j) {
    const std::vector<double>& p = positions[j];
    const int h = static_cast<int>(p.size());
    std::vector<double> params(p.size()), vknots;
    for (int i = 0; i < h; ++i) params[i] = p[i] - p[0];
    vknots = {0, 0, 0};
    // The parameters next to the ends, 1 and h - 2, get no knot, which leaves h + 2 knots for h
    // control points. Seven positions give 0 0 0 p2 p3 p4 p6 p6 p6; four give a single cubic
    // without inner knots.
    for (int i = 2; i <= h - 3; ++i) vknots.push_back(params[i]);
    for (int i = 0; i < 3; ++i) vknots.push_back(params[h - 1]);
    std::vector<PCURVE*> halves[2];
    auto release = [&]() {
      for (auto& list : halves)
        for (PCURVE*& c : list)
          if (c) free_pcurve(&c);
    };
    const double* origin = evals[j].data();
    for (int i = 0; i < h; ++i) {
      const double* e = evals[j].data() + 6 * i;
      // The first section of a segment keeps the frame left by the previous segment, so
      // neighbouring surfaces meet in the same circle.
      if (i > 0 && pipe_next_section(e, e + 3, f) != 0) {
        release();
        return -1;
      }
      halves[0].push_back(half_circle_pcurve(f, r, 0, pi));
      halves[1].push_back(half_circle_pcurve(f, r, pi, 2 * pi));
      if (!halves[0].back() || !halves[1].back()) {
        release();
        return -1;
      }
    }
    std::vector<double> inverse;
    if (invert_pipe_interpolation_matrix(h, params.data(), vknots, inverse) != 0) {
      release();
      return -1;
    }
    PCURVE* seams[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    int made = 0;
    for (int half = 0; half < 2 && made == 0; ++half)
      made = skin_half(halves[half], inverse, h, vknots, origin, tube, seams[half]);
    // Seams at angle 0 and pi are the first and last columns of half 0.
    tube.add_curve(GCO_PCURVE, seams[0][0]);
    tube.add_curve(GCO_PCURVE, seams[0][1]);
    // The seams of half 1 lie at pi and 2 pi, the same lines as those of half 0, so these
    // duplicates are dropped.
    for (PCURVE*& c : seams[1])
      if (c) free_pcurve(&c);
    // These point into the section lists, so the end points must be taken before release frees
    // them.
    PCURVE* end[2] = {halves[0].back(), halves[1].back()};
    CONIC* end_arcs[2] = {half_circle_conic(f, r, 0, pi), half_circle_conic(f, r, pi, 2 * pi)};
    // A finished tube of n segments has received 2 + 4n curves: the two start arcs, then two seams
    // and two end arcs per segment.
    tube.add_curve(GCO_CONIC, end_arcs[0]);
    tube.add_curve(GCO_CONIC, end_arcs[1]);
    if (made == 0 && seams[0][0] && seams[0][1] && end_arcs[0] && end_arcs[1]) add_points(end);
    release();
    if (made != 0 || !seams[0][0] || !seams[0][1] || !end_arcs[0] || !end_arcs[1]) return -1;
  }
  tube.caps[1] = section_plane(f);
  return tube.caps[1] ? 0 : -1;
}

}  // namespace

// The inverse of the interpolation matrix: unit first and last rows, row
// i the cubic basis at parameter i.
int invert_pipe_interpolation_matrix(int h, const double* params, const std::vector<double>& knots,
                                     std::vector<double>& inverse) {
  // Row i says that the curve at parameter i passes through section i, so m times the control
  // points gives the section points and the inverse goes the other way. With h = 4 and parameters
  // 0, 1/3, 2/3, 1, row 1 is 8/27, 12/27, 6/27, 1/27.
  std::vector<double> m(static_cast<std::size_t>(h) * h, 0.0);
  m[0] = 1;
  m[static_cast<std::size_t>(h) * h - 1] = 1;
  for (int i = 1; i < h - 1; ++i) {
    double basis[4];
    int first = 0;
    if (bspline_basis_values(static_cast<int>(knots.size()), 3, knots.data(), params[i], 0, basis, &first) != 0)
      return -1;
    for (int q = 0; q < 4; ++q)
      if (first + q >= 0 && first + q < h) m[static_cast<std::size_t>(i) * h + first + q] = basis[q];
  }
  inverse.assign(m.size(), 0.0);
  // On failure both matrices are logged before -1 is returned.
  if (invert_square_matrix(m.data(), h, inverse.data()) == 0) return 0;
  log_error(own_text, "Pipe primitive surface matrix inversion failed\n");
  log_error(own_text, "input mat\n");
  for (int i = 0; i < h; ++i) {
    for (int k = 0; k < h; ++k) log_error(" %f", m[static_cast<std::size_t>(i) * h + k]);
    log_error(own_text, " \n");
  }
  log_error(own_text, "output mat\n");
  for (int i = 0; i < h; ++i) {
    for (int k = 0; k < h; ++k) log_error(" %f", inverse[static_cast<std::size_t>(i) * h + k]);
    log_error(own_text, " \n");
  }
  return -1;
}

// Checks the types of the whole list before building anything, then appends segments in curve
// order: one straight piece for a string, one or more Bezier pieces for a pcurve. On -1 the
// segments made so far are freed and the list is empty.
int split_pipe_centre_line(int ncurves, const int* ids, GCO_block_struct* block, std::vector<PCURVE*>& segments) {
  segments.clear();
  for (int k = 0; k < ncurves; ++k) {
    const int type = facet_slot_type(block, ids[k]);
    if (type != GCO_STRING && type != GCO_PCURVE) {
      log_error(own_text, "Error - unsupported curve for split contour");
      log_error(" - type %d\n", type);
      free_segments(segments);
      return -1;
    }
  }
  for (int k = 0; k < ncurves; ++k) {
    void* record = block->gco_data[ids[k]].entity;
    if (facet_slot_type(block, ids[k]) == GCO_STRING) {
      const STRING* s = static_cast<const STRING*>(record);
      if (!s || s->nsections < 1 || s->sections[0].npoints < 2) {
        free_segments(segments);
        return -1;
      }
      const GCO_XYZ* pts = s->sections[0].points;
      const double origin[3] = {pts[0].x, pts[0].y, pts[0].z};
      const double xyz[6] = {0, 0, 0, pts[1].x - pts[0].x, pts[1].y - pts[0].y, pts[1].z - pts[0].z};
      segments.push_back(segment_pcurve(1, xyz, origin));
      continue;
    }
    PCURVE* source = static_cast<PCURVE*>(record);
    // Trimming changes the curve, so it works on a copy and the block's record stays as it is. The
    // copy is freed on each path below.
    PCURVE* curve = source ? copy_pcurve(&source) : nullptr;
    if (!curve) {
      free_segments(segments);
      return -1;
    }
    if (curve->trim_flag == 1 && trim_pcurve(&curve) != 0) {
      log_error(own_text, "Pipe centre line curve cannot be trimmed\n");
      log_error(own_text, "Error in conversion\n");
      free_pcurve(&curve);
      free_segments(segments);
      return -1;
    }
    std::vector<double> xyz, weights;
    for (int i = 0; i < curve->npoints; ++i) {
      for (int c = 0; c < 3; ++c) xyz.push_back(curve->poles[i][c]);
      weights.push_back(curve->poles[i][3]);
    }
    const std::vector<double> knots = stored_knots(curve);
    std::vector<double> pieces;
    int count = 0, degree = 0;
    // Gives count pieces of degree + 1 poles each, still relative to the curve's origin. With
    // degree 3, piece 2 starts at double 3 * 2 * 4 = 24.
    merge_close_knots(xyz.data(), curve->npoints, curve->degree, knots.data(), curve->rational > 0 ? 1 : 0,
                      weights.data(), pieces, &count, &degree);
    for (int p = 0; p < count; ++p) segments.push_back(segment_pcurve(degree, pieces.data() + 3 * p * (degree + 1), curve->origin));
    free_pcurve(&curve);
    if (count <= 0) {
      free_segments(segments);
      return -1;
    }
  }
  // Null results of segment_pcurve were pushed unchecked above and are caught here.
  for (PCURVE* s : segments)
    if (!s) {
      free_segments(segments);
      return -1;
    }
  return 0;
}

// Measures the curve in steps whose chords stay about t from it. counts[i] is the number of steps
// from the start to params[i], so whole counts mark the places for sections. Returns -1 without
// knots, without a span of usable length, or where the first derivative is close to zero.
int curvature_step_counts(PCURVE* curve, double t, std::vector<double>& counts, std::vector<double>& params) {
  counts.clear();
  params.clear();
  const std::vector<double> knots = stored_knots(curve);
  if (knots.empty()) return -1;
  double lo = knots.front(), hi = knots.back();
  if (curve->form == 'n' && curve->trim_flag == 1) {
    lo = curve->extents[0];
    hi = curve->extents[1];
  }
  const double range = hi - lo;
  const double e = 1e-5 * (knots.back() - knots.front());
  std::vector<double> xyz, w;
  for (int i = 0; i < curve->npoints; ++i) {
    for (int c = 0; c < 3; ++c) xyz.push_back(curve->poles[i][c]);
    w.push_back(curve->poles[i][3]);
  }
  auto step_at = [&](double u, double* step) {
    double d[9];
    if (eval_pcurve_derivatives(xyz.data(), curve->npoints, curve->degree, knots.data(), curve->rational > 0,
                                w.data(), 3, 2, u, d) != 0)
      return -1;
    const double* d1 = d + 3;
    const double* d2 = d + 6;
    const double d11 = vector_dot(d1, d1);
    if (d11 < 1e-6) return -1;
    const double along = vector_dot(d2, d1) / d11;
    double n[3];
    // Taking away the part of d2 along d1 leaves the bending; the removed part only changes the
    // speed of the parameter.
    for (int c = 0; c < 3; ++c) n[c] = d2[c] - along * d1[c];
    const double H = vector_length(n);
    *step = t < H * range * range / 8 ? std::sqrt(8 * t / H) : range;
    return 0;
  };
  counts.push_back(0);
  params.push_back(lo);
  std::size_t last_break = 0;
  for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
    double u = knots[k], v = knots[k + 1];
    // Skips repeated knots and spans that overlap the measured range by no more than e.
    if (!(v > u + e) || std::min(v, hi) - std::max(u, lo) <= e) continue;
    u = std::max(u, lo);
    v = std::min(v, hi);
    const double q = (v - u) / 4;
    double steps[5];
    for (int m = 0; m <= 4; ++m)
      if (step_at(u + m * q, &steps[m]) != 0) return -1;
    const double span_start = counts.back();
    for (int m = 0; m < 4; ++m) {
      // The length of the quarter divided by the mean of the step sizes at its two ends.
      counts.push_back(counts.back() + 2 * q / (steps[m] + steps[m + 1]));
      params.push_back(u + (m + 1) * q);
    }
    bool more = false;
    for (std::size_t k2 = k + 1; k2 + 1 < knots.size(); ++k2)
      if (knots[k2 + 1] > knots[k2] + e && knots[k2] < hi - e) more = true;
    // At the end of the curve, and at each knot of a degree 1 curve, the counts since the last
    // break are scaled to a whole total, so polyline corners land on whole counts. The one percent
    // allowance lets a small excess shrink away: starting from 0, a raw 4.02 gives ceil(3.98) = 4,
    // while 3.4 is stretched to 4.
    if (!more || curve->degree < 2) {
      const double raw = counts.back();
      const double target = std::ceil(raw - 0.01 * (raw - span_start));
      const double base = counts[last_break];
      for (std::size_t i = last_break + 1; i < counts.size(); ++i)
        counts[i] = raw > base ? base + (counts[i] - base) * (target - base) / (raw - base) : target;
      last_break = counts.size() - 1;
    }
  }
  return counts.size() > 1 ? 0 : -1;
}

// Sections go to the whole counts, or to four evenly spaced parameters when there are two steps or
// fewer, because the cubic skin needs at least four positions. A straight segment from 0 to 1
// counts one step and gets 0, 1/3, 2/3 and 1.
int pipe_calculation_positions(PCURVE* segment, double tolerance, std::vector<double>& positions) {
  std::vector<double> counts, params;
  if (curvature_step_counts(segment, tolerance, counts, params) != 0) return -1;
  // The last count is whole up to rounding; the 0.01 stops a tiny excess from adding a step.
  const int m = static_cast<int>(std::ceil(counts.back() - 0.01));
  if (m > 2) {
    positions.assign(static_cast<std::size_t>(m) + 1, 0.0);
    params_at_whole_counts(static_cast<int>(counts.size()) - 1, counts.data(), params.data(), m, positions.data());
  } else {
    const double lo = params.front(), hi = params.back();
    positions = {lo, lo + (hi - lo) / 3, lo + 2 * (hi - lo) / 3, hi};
  }
  return 0;
}

// The centre line is split once for the tubes, and assembly starts only when each of them was
// built. The segments are freed before that, on success and failure alike.
int create_spline_pipe_brep(GCO_block_struct* block, int primitive, GCO_block_struct* out, int* count) {
  const HEntity_definition& slot = block->gco_data[primitive];
  const PPIPE* pipe = static_cast<const PPIPE*>(static_cast<const PRIMSOL*>(slot.entity)->primitive);
  double radii[2] = {0, 0};
  const int c = pipe_tube_radii(pipe, radii);
  std::vector<PCURVE*> segments;
  if (split_pipe_centre_line(pipe->ncurves, pipe->curve_ids, block, segments) != 0) return -1;
  double tolerance = pipe->pipe_value;
  // Written as a negation so that a NaN also falls back to the facet tolerance.
  if (!(tolerance > 0)) {
    tolerance = facet_tolerance();
    log_warning("Warning - pipe %s %d has no tolerance - the facet tolerance %g is used\n", facet_id_label(),
                slot.he_id, tolerance);
  }
  std::vector<Pipe_tube> tubes(static_cast<std::size_t>(c));
  int result = 0;
  for (int t = 0; t < c && result == 0; ++t)
    result = create_pipe_tube_surfaces(tolerance, radii[t], segments, tubes[t]);
  // Read before free_segments clears the list.
  const int n = static_cast<int>(segments.size());
  free_segments(segments);
  if (result != 0) return -1;
  return assemble_pipe_brep(slot, n, tubes, out, count);
}
