// Faces from a surface and curves on it.  CRSPTC projects through
// GeomProjLib; CRTSFA measures the loops of SP curves, decides from the
// gaps and lengths against the tolerance, and adds the records of the
// sheet under an internal mark so that a refused record leaves nothing.
#include "platform/parasolid/api/kernel_faces.h"

#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomProjLib.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

using Vec = std::array<double, 3>;

double distance(const Vec& a, const Vec& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Samples along a curve's range (ends included).
constexpr int SAMPLES = 64;

// The SP curve record of a parameter curve in Open CASCADE's (u, v) of the
// surface: the control points mapped into the kernel's (u, v), the knots
// written out in full.
Store_object spcurve_record(int surface_tag, const Store_object& surface, const Handle(Geom2d_BSplineCurve)& c) {
  const int n = c->NbPoles(), order = c->Degree() + 1;
  const bool rational = c->IsRational();
  const int dimension = rational ? 3 : 2;
  std::vector<double> poles, knots;
  for (int i = 1; i <= n; ++i) {
    const gp_Pnt2d p = c->Pole(i);
    const gp_Pnt2d uv = kernel_uv(surface, p.X(), p.Y());
    poles.push_back(uv.X());
    poles.push_back(uv.Y());
    if (rational) poles.push_back(c->Weight(i));
  }
  for (int i = 1; i <= c->NbKnots(); ++i)
    for (int m = 0; m < c->Multiplicity(i); ++m) knots.push_back(c->Knot(i));
  return kernel_record(KT_SPCURVE, {kernel_links({surface_tag}), kernel_ints({dimension, order, n}),
                                    kernel_reals(std::move(poles)), kernel_reals(std::move(knots))});
}

// Whether the curve over [t0, t1] lies on the surface within the
// tolerance at its samples: 0 and the largest distance, or a failure code.
// Given the projections, the curve's samples are evaluated together and
// projected through the surface's kept projection, to the same distances.
int samples_on_surface(const Store& store, int surface_tag, int curve, double t0, double t1, double tolerance,
                       Occt_surface_projections* projections, double* worst) {
  *worst = 0;
  if (projections) {
    std::array<double, SAMPLES + 1> ts{}, d{};
    std::array<double, 3 * (SAMPLES + 1)> points{};
    for (int k = 0; k <= SAMPLES; ++k) ts[static_cast<std::size_t>(k)] = t0 + (t1 - t0) * k / SAMPLES;
    int code = occt_curve_points(store, curve, SAMPLES + 1, ts.data(), points.data());
    if (code == 0) code = projections->distances(surface_tag, SAMPLES + 1, points.data(), d.data());
    if (code != 0) return code;
    for (double x : d) {
      if (x > tolerance) return KERNEL_NOT_ON_GEOMETRY;
      *worst = std::max(*worst, x);
    }
    return 0;
  }
  for (int k = 0; k <= SAMPLES; ++k) {
    double p[3], u = 0, v = 0, d = 0;
    int code = occt_curve_point(store, curve, t0 + (t1 - t0) * k / SAMPLES, p);
    if (code == 0) code = occt_surface_parameters(store, surface_tag, p, &u, &v, &d);
    if (code != 0) return code;
    if (d > tolerance) return KERNEL_NOT_ON_GEOMETRY;
    *worst = std::max(*worst, d);
  }
  return 0;
}

// The SP curve of a 3D curve over [t0, t1] on the surface, and the largest
// distance between the two: 0, or a failure code.
int project(const Store& store, int surface_tag, int curve, double t0, double t1, double tolerance, bool along,
            Store_object* made, double* deviation, Occt_surface_projections* projections = nullptr) {
  const Store_object* surface = store_find(store, surface_tag);
  // The curve lies on the surface.
  double worst = 0;
  if (const int code = samples_on_surface(store, surface_tag, curve, t0, t1, tolerance, projections, &worst))
    return code;
  Handle(Geom2d_BSplineCurve) uv;
  try {
    Handle(Geom_Curve) c = occt_curve_of(store, curve);
    Handle(Geom_Surface) s = occt_surface_of(store, surface_tag);
    if (c.IsNull() || s.IsNull()) return KERNEL_EVALUATION_FAILED;
    double reached = tolerance;
    Handle(Geom2d_Curve) projected = GeomProjLib::Curve2d(c, t0, t1, s, reached);
    if (projected.IsNull()) return KERNEL_APPROXIMATION;
    const double a = std::max(projected->FirstParameter(), -1e100), b = std::min(projected->LastParameter(), 1e100);
    Handle(Geom2d_Curve) bounded = projected;
    if (!Handle(Geom2d_BSplineCurve)::DownCast(projected) || projected->IsPeriodic())
      bounded = new Geom2d_TrimmedCurve(projected, std::max(a, t0), std::min(b, t1));
    uv = Geom2dConvert::CurveToBSplineCurve(bounded);
    if (uv.IsNull()) return KERNEL_APPROXIMATION;
    if (uv->IsPeriodic()) uv->SetNotPeriodic();
    if (!along) uv->Reverse();
    if (uv->Degree() + 1 > KERNEL_MAX_ORDER) return KERNEL_APPROXIMATION;
  } catch (const Standard_Failure&) {
    return KERNEL_APPROXIMATION;
  }
  *made = spcurve_record(surface_tag, *surface, uv);
  occt_spcurve_into_ranges(store, made, tolerance);
  *deviation = worst;
  return 0;
}

// The largest distance of the SP curve (made) from the curve over [t0, t1],
// its ends at the curve's ends (their way, or against it): 0, or a failure
// code (KERNEL_APPROXIMATION beyond the tolerance).
int keeps_to(const Store& store, int sp, int curve, double t0, double t1, bool along, double tolerance,
             double* deviation) {
  double range[2];
  bool periodic = false;
  int code = kernel_curve_range(store, sp, range, &periodic);
  if (code != 0) return code;
  double worst = *deviation;
  for (int k = 0; k <= SAMPLES; ++k) {
    double p[3], t = 0, d = 0;
    code = occt_curve_point(store, sp, range[0] + (range[1] - range[0]) * k / SAMPLES, p);
    if (code == 0) code = occt_curve_parameter(store, curve, p, &t, &d);
    if (code != 0) return code;
    if (k == 0 || k == SAMPLES) {
      double end[3];
      code = occt_curve_point(store, curve, (k == 0) == along ? t0 : t1, end);
      if (code != 0) return code;
      d = std::max(d, distance({p[0], p[1], p[2]}, {end[0], end[1], end[2]}));
    }
    if (d > tolerance) return KERNEL_APPROXIMATION;
    worst = std::max(worst, d);
  }
  *deviation = worst;
  return 0;
}

}  // namespace

void occt_spcurve_into_ranges(const Store& store, Store_object* sp, double tolerance) {
  const int surface = sp->properties[0].ints[0];
  Kernel_surface_ranges ranges;
  if (kernel_surface_ranges(store, surface, &ranges) != 0) return;
  const int dimension = sp->properties[1].ints[0];
  std::vector<double>& poles = sp->properties[2].reals;
  for (std::size_t at = 0; at + 1 < poles.size(); at += static_cast<std::size_t>(dimension))
    for (int k = 0; k < 2; ++k) {
      if (!(k == 0 ? ranges.u_bounded : ranges.v_bounded)) continue;
      const double* range = k == 0 ? ranges.u : ranges.v;
      const double width = range[1] - range[0];
      double& x = poles[at + static_cast<std::size_t>(k)];
      if (x >= range[0] && x <= range[1]) continue;
      // The slack in this direction's parameter: what the fitting
      // tolerance spans at the side the point lies beyond (the surface's
      // speed there, measured a little inside), and never less than a
      // hair of the range.
      double slack = 1e-5 * width;
      double inside[2] = {std::clamp(poles[at], ranges.u[0], ranges.u[1]),
                          std::clamp(poles[at + 1], ranges.v[0], ranges.v[1])};
      const double h = (x < range[0] ? 1e-3 : -1e-3) * width;
      double p[3], q[3];
      if (width > 0 && occt_surface_point(store, surface, inside[0], inside[1], p) == 0) {
        inside[k] += h;
        if (occt_surface_point(store, surface, inside[0], inside[1], q) == 0) {
          const double speed = distance({p[0], p[1], p[2]}, {q[0], q[1], q[2]}) / std::fabs(h);
          if (speed > 0) slack = std::max(slack, tolerance / speed);
        }
      }
      if (x >= range[0] - slack && x <= range[1] + slack) x = std::clamp(x, range[0], range[1]);
    }
}

int occt_spcurve_of_curve(const Store& store, int surface, int curve, double t0, double t1, double tolerance,
                          bool along, Store_object* made, double* deviation) {
  return project(store, surface, curve, t0, t1, tolerance, along, made, deviation);
}

int occt_spcurve_of_curve(const Store& store, Occt_surface_projections& projections, int surface, int curve, double t0,
                          double t1, double tolerance, bool along, Store_object* made, double* deviation) {
  return project(store, surface, curve, t0, t1, tolerance, along, made, deviation, &projections);
}

void CRSPTC(const int* surface, const int* curve, const double* tolerance, double* deviation, const int* sense,
            int* count, int* list, int* ifail) {
  if (kernel_enter("CRSPTC", ifail)) return;
  if (!tolerance || !deviation || !sense || !count || !list) return kernel_report("CRSPTC", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* s = nullptr;
  const Store_object* c = nullptr;
  int code = kernel_lookup_class(surface, KERNEL_CLASS_SURFACE, &s);
  if (code == 0) code = kernel_lookup_class(curve, KERNEL_CLASS_CURVE, &c);
  if (code != 0) return kernel_report("CRSPTC", ifail, code);
  const Store& store = kernel_session().store;
  if (kernel_curve_on_surface(store, *curve)) return kernel_report("CRSPTC", ifail, KERNEL_WRONG_CLASS);
  if (!std::isfinite(*tolerance) || *tolerance < KERNEL_RESOLUTION || (*sense != 0 && *sense != 1))
    return kernel_report("CRSPTC", ifail, KERNEL_BAD_VALUE);
  double range[2];
  bool periodic = false;
  code = kernel_curve_range(store, *curve, range, &periodic);
  if (code != 0) return kernel_report("CRSPTC", ifail, code);
  Store_object made;
  double worst = 0;
  code = project(store, *surface, *curve, range[0], range[1], *tolerance, *sense == 1, &made, &worst);
  if (code != 0) return kernel_report("CRSPTC", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("CRSPTC", ifail, KERNEL_NO_TAGS_LEFT);
  int sp = 0, tags = 0;
  code = kernel_add(std::move(made), &sp);
  if (code == 0)
    code = keeps_to(kernel_session().store, sp, *curve, range[0], range[1], *sense == 1, *tolerance, &worst);
  if (code == 0) code = kernel_new_tag_list({sp}, &tags);
  if (code != 0) {
    change.roll_back();
    return kernel_report("CRSPTC", ifail, code);
  }
  change.finish();
  *deviation = worst;
  *count = 1;
  *list = tags;
  kernel_report("CRSPTC", ifail, 0);
}

namespace {

// One curve of a loop: its ends, its length (by chords) and the length of
// its run in (u, v).
struct Piece {
  int curve = 0;
  Vec start{}, end{};
  double length = 0, uv_length = 0;
};

int measure(const Store& store, int curve, Piece* piece) {
  double range[2];
  bool periodic = false;
  int code = kernel_curve_range(store, curve, range, &periodic);
  const Handle(Geom2d_BSplineCurve) uv = occt_uv_curve(store, curve);
  Vec previous{};
  gp_Pnt2d previous_uv;
  piece->curve = curve;
  for (int k = 0; code == 0 && k <= SAMPLES; ++k) {
    Vec p{};
    const double t = range[0] + (range[1] - range[0]) * k / SAMPLES;
    code = occt_curve_point(store, curve, t, p.data());
    if (code != 0) break;
    const gp_Pnt2d q = uv.IsNull() ? gp_Pnt2d() : uv->Value(std::clamp(t, uv->FirstParameter(), uv->LastParameter()));
    if (k == 0) {
      piece->start = p;
    } else {
      piece->length += distance(previous, p);
      piece->uv_length += previous_uv.Distance(q);
    }
    previous = p;
    previous_uv = q;
  }
  piece->end = previous;
  return code;
}

// Whether a piece runs along a side of the surface that collapses to a
// point (a sphere's pole, a cone's apex): a run in (u, v) whose length in
// space is within the tolerance.  Such a piece bounds nothing and is no
// edge: the pieces on either side of it meet at the point.
bool collapsed(const Piece& p, double tolerance, double uv_size) {
  return p.length <= tolerance && distance(p.start, p.end) <= tolerance && p.uv_length > 1e-6 * uv_size;
}

// The tag list's items, or a failure code.
int tags_of(const int* list, std::vector<int>* items) {
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(list, KERNEL_CLASS_LIST, &o);
  if (code != 0) return code;
  if (o->type != KT_TAG_LIST) return KERNEL_LIST_TYPE;
  *items = o->properties[0].ints;
  return items->empty() ? KERNEL_BAD_VALUE : 0;
}

// Whether the tolerance would swallow an edge or join distinct vertices.
bool swallows(const std::vector<std::vector<Piece>>& loops, const std::vector<Vec>& joins, double tolerance) {
  for (const std::vector<Piece>& loop : loops)
    for (const Piece& p : loop)
      if (p.length < 2 * tolerance) return true;
  for (std::size_t i = 0; i < joins.size(); ++i)
    for (std::size_t j = i + 1; j < joins.size(); ++j)
      if (distance(joins[i], joins[j]) < 2 * tolerance) return true;
  return false;
}

struct Adder {
  int code = 0;
  int add(Store_object o) {
    int tag = 0;
    if (code == 0) code = kernel_add(std::move(o), &tag);
    return tag;
  }
};

}  // namespace

void CRTSFA(const int* surface, const int* sense, const int* loops, const double* edge_tolerance,
            const double* face_tolerance, const int* form, const int* option, int* body, int* face, int* return_code,
            int* ifail) {
  if (kernel_enter("CRTSFA", ifail)) return;
  if (!sense || !loops || !edge_tolerance || !face_tolerance || !form || !option || !body || !face || !return_code)
    return kernel_report("CRTSFA", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* s = nullptr;
  int code = kernel_lookup_class(surface, KERNEL_CLASS_SURFACE, &s);
  if (code == 0 && (*sense != 0 && *sense != 1)) code = KERNEL_BAD_VALUE;
  if (code == 0 && (!std::isfinite(*edge_tolerance) || *edge_tolerance < KERNEL_RESOLUTION ||
                    !std::isfinite(*face_tolerance) || *face_tolerance < KERNEL_RESOLUTION))
    code = KERNEL_BAD_VALUE;
  if (code == 0 && (*form != 1 || *option != KERNEL_FACE_OPTION)) code = KERNEL_NOT_OFFERED;
  std::vector<int> loop_lists;
  if (code == 0) code = tags_of(loops, &loop_lists);
  const Store& store = kernel_session().store;
  std::vector<std::vector<Piece>> pieces;
  for (std::size_t i = 0; code == 0 && i < loop_lists.size(); ++i) {
    std::vector<int> curves;
    code = tags_of(&loop_lists[i], &curves);
    pieces.emplace_back();
    for (std::size_t k = 0; code == 0 && k < curves.size(); ++k) {
      const Store_object* c = nullptr;
      code = kernel_lookup_class(&curves[k], KERNEL_CLASS_CURVE, &c);
      if (code != 0) break;
      if (!kernel_curve_on_surface(store, curves[k]) ||
          store_find(store, kernel_basis_curve(store, curves[k]))->properties[0].ints[0] != *surface)
        code = KERNEL_WRONG_CLASS;
      Piece piece;
      if (code == 0) code = measure(store, curves[k], &piece);
      pieces.back().push_back(piece);
    }
  }
  if (code != 0) return kernel_report("CRTSFA", ifail, code);
  int finding = 0;
  code = occt_geometry_check(store, *surface, false, false, &finding);
  if (code == KERNEL_GEOMETRY_CHECK) code = KERNEL_INVALID_SURFACE;
  if (code != 0) return kernel_report("CRTSFA", ifail, code);
  // Pieces along a collapsed side are left out, and a loop of nothing
  // else with them (it marks the pole the face reaches).
  {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    occt_surface_of(store, *surface)->Bounds(u0, u1, v0, v1);
    const double du = std::min(u1 - u0, 1e100), dv = std::min(v1 - v0, 1e100);
    const double uv_size = std::max(1.0, std::sqrt(du * du + dv * dv));
    std::vector<std::vector<Piece>> kept;
    for (std::vector<Piece>& loop : pieces) {
      std::vector<Piece> edges;
      for (const Piece& p : loop)
        if (!collapsed(p, *edge_tolerance, uv_size)) edges.push_back(p);
      if (edges.empty()) continue;
      kept.push_back(std::move(edges));
    }
    pieces = std::move(kept);
  }
  // The joins: a vertex midway between a curve's end and the next one's start.
  std::vector<Vec> joins;
  std::vector<double> gaps;
  double largest = 0;
  for (const std::vector<Piece>& loop : pieces)
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const Vec& a = loop[k].end;
      const Vec& b = loop[(k + 1) % loop.size()].start;
      joins.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
      gaps.push_back(distance(a, b));
      largest = std::max(largest, gaps.back());
    }
  const double t = *edge_tolerance;
  int verdict = KERNEL_FACE_MADE;
  if (pieces.empty()) verdict = KERNEL_FACE_NO_TOLERANCE;
  else if (swallows(pieces, joins, std::max(largest, KERNEL_RESOLUTION))) verdict = KERNEL_FACE_NO_TOLERANCE;
  else if (swallows(pieces, joins, t)) verdict = KERNEL_FACE_TOLERANCE_TOO_LARGE;
  else if (largest > t) verdict = KERNEL_FACE_GAP;
  if (verdict != KERNEL_FACE_MADE) {
    *body = 0;
    *face = 0;
    *return_code = verdict;
    return kernel_report("CRTSFA", ifail, 0);
  }
  Kernel_change change;
  if (!change.start()) return kernel_report("CRTSFA", ifail, KERNEL_NO_TAGS_LEFT);
  Adder r;
  std::vector<int> loop_tags;
  std::size_t join = 0;
  for (const std::vector<Piece>& loop : pieces) {
    const std::size_t first = join, n = loop.size();
    std::vector<int> vertices;
    std::vector<bool> tolerant;
    for (std::size_t k = 0; k < n; ++k) {
      const Vec& p = joins[first + k];
      const bool wide = gaps[first + k] > KERNEL_EXACT_TOLERANCE;
      const int point = r.add(kernel_record(KT_POINT, {kernel_reals({p[0], p[1], p[2]})}));
      vertices.push_back(r.add(kernel_record(KT_VERTEX, {kernel_links({point}), kernel_reals({wide ? t : 0.0})})));
      tolerant.push_back(wide);
    }
    join += n;
    std::vector<int> fins;
    for (std::size_t k = 0; k < n; ++k) {
      // Curve k runs from the join before it (k - 1) to the join after it (k).
      const std::size_t before = (k + n - 1) % n;
      const std::vector<int> ends = n == 1 ? std::vector<int>{vertices[0]} : std::vector<int>{vertices[before], vertices[k]};
      const double tolerance = tolerant[before] || tolerant[k] ? t : 0.0;
      const int edge = r.add(kernel_record(
          KT_EDGE, {kernel_ints({1}), kernel_links({0}), kernel_links(ends), kernel_reals({tolerance})}));
      fins.push_back(r.add(kernel_fin(1, edge, loop[k].curve, 1)));
    }
    loop_tags.push_back(r.add(kernel_record(KT_LOOP, {kernel_links(fins), kernel_links({0})})));
  }
  const int made_face =
      r.add(kernel_record(KT_FACE, {kernel_ints({*sense}), kernel_links({*surface}), kernel_links(loop_tags)}));
  const int shell = r.add(kernel_record(KT_SHELL, {kernel_links({made_face})}));
  const int made = r.add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_SHEET}), kernel_links({shell})}));
  if (r.code != 0) {
    change.roll_back();
    return kernel_report("CRTSFA", ifail, r.code);
  }
  // Loops that run clockwise about the face's normal would bound the rest
  // of the surface: the face is refused.
  bool clockwise = false;
  try {
    const Kernel_shape* shape = nullptr;
    if (kernel_converted_body(made, &shape) == 0) {
      const auto it = shape->faces.find(made_face);
      clockwise = it != shape->faces.end() && occt_face_runs_clockwise(occt_face_area(it->second));
    }
  } catch (const Standard_Failure&) {
  }
  if (clockwise) {
    change.roll_back();
    *body = 0;
    *face = 0;
    *return_code = KERNEL_FACE_LOOPS_CLOCKWISE;
    return kernel_report("CRTSFA", ifail, 0);
  }
  change.finish();
  *body = made;
  *face = made_face;
  *return_code = KERNEL_FACE_MADE;
  kernel_report("CRTSFA", ifail, 0);
}
