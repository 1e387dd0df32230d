// P-curves of the edges of a face being written to CATIA V5.
#include "catia5/write/brep/edge_pcurves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/nurbs_creation.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_curve_projection.h"
#include "runtime/core/progress.h"

namespace {

constexpr int project_slot = 34;        // 0 with "project": no projection
constexpr int pmax_distance_slot = 88;  // "pmax_distance" (-0.1: none)
constexpr int laydown_slot = 89;        // "laydown" (-0.1: none)


CATMathPoint curve_point(CATCurve* curve, double t) {
  CATMathPoint p;
  curve->EvalPoint(CATCrvParam(t), p);
  return p;
}

// The plane's normal against the conic's axis: negative when the conic
// turns clockwise about the plane's normal.
bool conic_against_plane(GCO_block_struct* block, int surface_id, int curve_id) {
  const auto* plane = brep_record<PLANE>(block, surface_id);
  const auto* conic = brep_record<CONIC>(block, curve_id);
  if (!plane || !conic || brep_slot_type(block, surface_id) != GCO_PLANE || brep_slot_type(block, curve_id) != GCO_CONIC)
    return false;
  const double* u = plane->uvec;
  const double* v = plane->vvec;
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double z[3] = {conic->orient[0][2], conic->orient[1][2], conic->orient[2][2]};
  return n[0] * z[0] + n[1] * z[1] + n[2] * z[2] < 0;
}

// Whether the P-curve starts at E, ends at S and passes M (within 0.001):
// it runs against the edge's curve.
bool runs_against(int debug, CATPCurve* pcurve, CATCurve* curve_3d, const CATMathPoint& s, const CATMathPoint& m,
                  const CATMathPoint& e) {
  CATCrvLimits limits;
  pcurve->GetLimits(limits);
  const double low = limits.GetLow(), high = limits.GetHigh();
  if (debug & 4) {
    log_info("Info: Evaluate pcurve start %g end %g\n", low, high);
    CATCrvLimits l3;
    if (curve_3d) curve_3d->GetLimits(l3);
    log_info("Info: Curve limits start %g end %g\n", l3.GetLow(), l3.GetHigh());
  }
  const CATMathPoint start = curve_point(pcurve, low);
  if (start.DistanceTo(e) > 0.001) return false;
  const CATMathPoint end = curve_point(pcurve, high);
  if (end.DistanceTo(s) > 0.001) return false;
  const CATMathPoint mid = curve_point(pcurve, (low + high) / 2);
  if (mid.DistanceTo(m) > 0.001) return false;
  if (debug & 4) {
    log_info("Info: Evaluate edge curve start %g %g, %g, %g %g\n", low, start.GetX(), start.GetY(), start.GetZ(),
             start.DistanceTo(e));
    log_info("Info: Evaluate edge curve mid   %g %g, %g, %g %g\n", (low + high) / 2, mid.GetX(), mid.GetY(),
             mid.GetZ(), mid.DistanceTo(m));
    log_info("Info: Evaluate edge curve end   %g %g, %g, %g %g\n", high, end.GetX(), end.GetY(), end.GetZ(),
             end.DistanceTo(s));
  }
  return true;
}

// The edge's curve projected onto the face's surface: the last result
// entirely projected, else the last one; the others removed.
CATPCurve* projection_of(std::FILE* progress, const catia5_write_args& options, int edge_id, int face_tag,
                         CATCurve* curve, CATSurface* surface, CATGeoFactory_var& factory, int* results) {
  const int debug = options.get_write_arg(write_slot::debug);
  CATSurLimits box;
  surface->GetLimits(box);
  if (debug & 4) {
    if (!options.get_write_arg(write_slot::no_tags))
      log_info("Info: Projecting curve tag %d onto surface tag %d\n", static_cast<int>(curve->GetPersistentTag()),
               static_cast<int>(surface->GetPersistentTag()));
    if (progress) std::fflush(progress);
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    box.GetExtremities(u0, v0, u1, v1);
    log_info("Info: Surface limits low %g %g\n", u0, v0);
    log_info("Info: Surface limits high %g %g\n", u1, v1);
  }
  CATPCurve* chosen = nullptr;
  CATPCurve* last = nullptr;
  try {
    CATXHContext frame;
    CATCrvLimits limits;
    curve->GetLimits(limits);
    CATSoftwareConfiguration configuration;
    std::unique_ptr<CATProjectionCrvSur> op(
        CATCreateProjection(factory.get(), &configuration, curve, &limits, surface, &box, nullptr, 1));
    if (!op) caa_raise(E_FAIL, "CATCreateProjection", "no projection operator");
    const double max_distance = options.get_write_arg_double(pmax_distance_slot);
    const double laydown = options.get_write_arg_double(laydown_slot);
    if (max_distance > 0) op->SetMaxDistance(max_distance);
    if (laydown > 0) op->SetLaydownDistance(laydown);
    if (FAILED(op->Run())) caa_raise(E_FAIL, "CATProjectionCrvSur::Run", "the curve does not project");
    *results = op->GetNumberOfCurves();
    if (*results != 1 && options.get_write_arg(write_slot::print_info))
      log_warning("Warn: %d Curves created for surface tag %d\n", *results, face_tag);
    op->BeginningCurve();
    for (int n = 1; op->NextCurve(); ++n) {
      if (last && last != chosen) factory->Remove(last);
      last = op->GetPCurve();
      if (!last) continue;
      if (op->IsEntirelyProjected()) chosen = last;
      if (debug & 4) {
        log_info("Info: Curve %d tag %d %g mm distance from surface tag %d\n", n,
                 static_cast<int>(last->GetPersistentTag()), op->GetDistance(),
                 static_cast<int>(surface->GetPersistentTag()));
        log_info(op->IsEntirelyProjected() ? "Info: Curve Projection entirely projected\n"
                                           : "Info: Curve Projection partially projected\n");
        log_info(op->IsEntirelyLyingOn() ? "Info: Curve is entirely lying on the surface\n"
                                         : "Info: Curve is partially lying on the surface\n");
      }
    }
  } catch (CATError* error) {
    log_error("Error: While creating projection curve gco id %d : %s\n", edge_id, caa_error_message(error).c_str());
  }
  if (chosen && last && chosen != last) factory->Remove(last);
  return chosen ? chosen : last;
}

// ---------------------------------------------------------------- seams

CATSurParam uv_at(CATPCurve* curve, double t) {
  CATSurParam uv;
  curve->EvalUV(CATCrvParam(t), uv);
  return uv;
}

double uv_distance(const CATSurParam& a, const CATSurParam& b) {
  return std::hypot(a.GetParamU() - b.GetParamU(), a.GetParamV() - b.GetParamV());
}

// Where a use of the P-curve starts (`end` false) or ends, as it runs.
CATSurParam use_end(CATPCurve* curve, int direction, bool end) {
  CATCrvLimits limits;
  curve->GetLimits(limits);
  return uv_at(curve, (direction >= 0) != end ? limits.GetLow() : limits.GetHigh());
}

// One period of the surface across the seam the P-curve runs along (it
// keeps u or v), in `step`: the span of the surface's largest limits in
// that parameter, when the surface's points one span over are the
// P-curve's.  False for a P-curve that keeps neither parameter or a
// surface that does not close across it.
bool seam_period(CATPCurve* curve, CATSurface* surface, double resolution, double step[2]) {
  CATCrvLimits limits;
  curve->GetLimits(limits);
  const double low = limits.GetLow(), high = limits.GetHigh();
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  for (int i = 0; i <= 8; ++i) {
    const CATSurParam uv = uv_at(curve, low + (high - low) * i / 8);
    const double p[2] = {uv.GetParamU(), uv.GetParamV()};
    for (int k = 0; k < 2; ++k) {
      lo[k] = i == 0 ? p[k] : std::min(lo[k], p[k]);
      hi[k] = i == 0 ? p[k] : std::max(hi[k], p[k]);
    }
  }
  CATSurLimits max;
  if (FAILED(surface->GetMaxLimits(max))) return false;
  double m[4];
  max.GetExtremities(m[0], m[1], m[2], m[3]);
  for (int k = 0; k < 2; ++k) {
    const double span = m[k + 2] - m[k];
    const double across = hi[k] - lo[k], along = hi[1 - k] - lo[1 - k];
    if (!(span > 0 && span < 1e9) || !(across <= 1e-9 * span) || !(along > across)) continue;
    // One span over, within the largest limits, the same points.
    const CATSurParam mid = uv_at(curve, (low + high) / 2);
    const double at[2] = {mid.GetParamU(), mid.GetParamV()};
    const double over = at[k] - m[k] < m[k + 2] - at[k] ? span : -span;
    const CATSurParam moved(at[0] + (k == 0 ? over : 0), at[1] + (k == 1 ? over : 0));
    CATMathPoint a, b;
    if (FAILED(surface->EvalPoint(mid, a)) || FAILED(surface->EvalPoint(moved, b)) || a.DistanceTo(b) > resolution)
      continue;
    step[k] = span;
    step[1 - k] = 0;
    return true;
  }
  return false;
}

// A copy of the P-curve moved by (du, dv) on its surface, over the same
// limits: P-splines, P-NURBS and P-lines (null for any other).
CATPCurve* moved_pcurve(CATGeoFactory_var& factory, CATPCurve* curve, const double step[2], double times) {
  const double du = step[0] * times, dv = step[1] * times;
  CATSurface* surface = curve->GetSurface();
  CATPCurve* made = nullptr;
  if (curve->IsATypeOf(CATPSplineType)) {
    auto* spline = static_cast<CATPSpline*>(curve);
    std::vector<CATMathPoint2D> points;
    std::vector<double> params;
    for (int i = 1; i <= spline->GetNumberOfPoints(); ++i) {
      const CATMathPoint2D p = spline->GetOnePoint(i);
      points.emplace_back(p.GetX() + du, p.GetY() + dv);
      params.push_back(spline->GetOneParam(i));
    }
    made = factory->CreatePSpline(points, params, surface);
  } else if (curve->IsATypeOf(CATPNurbsType)) {
    auto* nurbs = static_cast<CATPNurbs*>(curve);
    std::unique_ptr<CATKnotVector> knots(nurbs->GetKnotVector());
    if (!knots) return nullptr;
    std::vector<CATMathPoint2D> poles;
    std::vector<double> weights;
    for (int i = 1; i <= nurbs->GetNumberOfControlPoints(); ++i) {
      const CATMathPoint2D p = nurbs->GetOneControlPoint(i);
      poles.emplace_back(p.GetX() + du, p.GetY() + dv);
      weights.push_back(nurbs->GetOneWeight(i));
    }
    made = factory->CreatePNurbs(*knots, nurbs->IsRational(), poles, weights.data(), surface, 0);
  } else if (curve->IsATypeOf(CATPLineType)) {
    CATCrvLimits l;
    curve->GetMaxLimits(l);
    const CATSurParam a = uv_at(curve, l.GetLow()), b = uv_at(curve, l.GetHigh());
    made = factory->CreatePLine(CATSurParam(a.GetParamU() + du, a.GetParamV() + dv),
                                CATSurParam(b.GetParamU() + du, b.GetParamV() + dv), surface);
  }
  CATCrvLimits limits;
  if (made && SUCCEEDED(curve->GetLimits(limits))) made->SetLimits(limits);
  return made;
}

// The flat index of the first use of the face's domain that holds the
// flat use index (-1 beyond the face's uses).
int domain_start(const FACE* face, int flat) {
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d)
    if (flat < first + face->nedges[d]) return first;
  return -1;
}

// The P-curve made for a use (flat index) of an edge on the face, or null.
CATPCurve* use_pcurve(GCO_block_struct* block, int face_id, const FACE* face, int flat,
                      const Created_geometry_list& list) {
  const int e = face->edgeptr[flat];
  auto* edge = e > 0 ? brep_record<EDGE>(block, e) : nullptr;
  const int side = edge ? edge_use_side(face_id, face, edge, flat) : -1;
  const int at = side >= 0 ? pcurve_ref(edge)[side] : 0;
  CATICGMObject* object = at >= 1 && at <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(at - 1)]
                                                                         : nullptr;
  return object && object->IsATypeOf(CATPCurveType) ? static_cast<CATPCurve*>(object) : nullptr;
}

// The periods across the seam the second use (flat index) of a seam lies
// from its first use, along the loop between them: each use's P-curve
// moved by whole periods (`step`, across the seam) to start where the one
// before it ends, as the loop runs.  0 when the loop between them has a
// use without a P-curve (a collapsed side) or they lie on one side.
int periods_along_loop(GCO_block_struct* block, int face_id, const FACE* face, int first, int second,
                       CATPCurve* made, const double step[2], const Created_geometry_list& list) {
  const int k = step[0] > 0 ? 0 : 1;
  CATPCurve* first_curve = use_pcurve(block, face_id, face, first, list);
  if (!first_curve) return 0;
  const auto across = [k](const CATSurParam& p) { return k == 0 ? p.GetParamU() : p.GetParamV(); };
  double at = across(use_end(first_curve, face->direction[first], true));
  for (int j = first + 1; j < second; ++j) {
    CATPCurve* c = use_pcurve(block, face_id, face, j, list);
    if (!c) return 0;
    const double start = across(use_end(c, face->direction[j], false));
    const double shift = step[k] * std::round((at - start) / step[k]);
    at = across(use_end(c, face->direction[j], true)) + shift;
  }
  return static_cast<int>(std::lround((at - across(use_end(made, face->direction[second], false))) / step[k]));
}

// Whether two P-curves on the surface trace the same points (17 at equal
// steps of their limits, within the resolution).
bool same_points(CATPCurve* a, CATPCurve* b, CATSurface* surface, double resolution) {
  CATCrvLimits la, lb;
  a->GetLimits(la);
  b->GetLimits(lb);
  for (int i = 0; i <= 16; ++i) {
    CATMathPoint p, q;
    if (FAILED(surface->EvalPoint(uv_at(a, la.GetLow() + (la.GetHigh() - la.GetLow()) * i / 16), p)) ||
        FAILED(surface->EvalPoint(uv_at(b, lb.GetLow() + (lb.GetHigh() - lb.GetLow()) * i / 16), q)) ||
        p.DistanceTo(q) > resolution)
      return false;
  }
  return true;
}

// The second use of a seam (flat index `second`) whose P-curve `made` lies
// where the first use's does: `made` becomes a copy of it one period across
// the seam, on the side the loop between the two uses reaches.  With a
// collapsed side between them (a pole), on the side a loop running
// anticlockwise about the surface's normal (as the face preparation leaves
// it) takes: the use running up a seam across u on the higher u, the use
// running along a seam across v on the lower v.
void place_seam_use(GCO_block_struct* block, int face_id, const FACE* face, int second, CATSurface* surface,
                    CATGeoFactory_var& factory, const Created_geometry_list& list, CATPCurve*& made) {
  int first = -1;
  for (int k = 0; k < second && first < 0; ++k)
    if (face->edgeptr[k] == face->edgeptr[second]) first = k;
  CATPCurve* first_curve = first >= 0 ? use_pcurve(block, face_id, face, first, list) : nullptr;
  if (!first_curve || !surface) return;
  const double resolution = factory->GetResolution();
  CATCrvLimits a, b;
  first_curve->GetLimits(a);
  made->GetLimits(b);
  if (uv_distance(uv_at(first_curve, (a.GetLow() + a.GetHigh()) / 2), uv_at(made, (b.GetLow() + b.GetHigh()) / 2)) >
      resolution)
    return;
  double step[2] = {0, 0};
  if (!seam_period(made, surface, resolution, step)) return;
  const bool one_loop = domain_start(face, first) == domain_start(face, second);
  int periods = one_loop ? periods_along_loop(block, face_id, face, first, second, made, step, list) : 0;
  if (periods != 1 && periods != -1) {
    const int direction = face->direction[second];
    const CATSurParam from = use_end(made, direction, false), to = use_end(made, direction, true);
    const double along = step[0] > 0 ? to.GetParamV() - from.GetParamV() : from.GetParamU() - to.GetParamU();
    periods = along > 0 ? 1 : -1;
  }
  // The copy must trace the same points: beyond its largest limits a
  // surface (of revolution, a spline) need not run on as itself, and the
  // other side is tried.
  for (const int times : {periods, -periods}) {
    CATPCurve* moved = moved_pcurve(factory, made, step, times);
    if (!moved) return;
    if (same_points(made, moved, surface, resolution)) {
      factory->Remove(made);
      made = moved;
      return;
    }
    factory->Remove(moved);
  }
}

}  // namespace

int edge_use_side(int face_id, const FACE* face, const EDGE* edge, int flat) {
  if (edge->faceid[0] != face_id) return edge->faceid[1] == face_id ? 1 : -1;
  if (edge->faceid[1] != face_id) return 0;
  for (int k = 0; k < flat; ++k)
    if (face->edgeptr[k] == face->edgeptr[flat]) return 1;
  return 0;
}

void wr_edge_pcurves_CATIA5(std::FILE* progress, catia5_write_args& options, int skip, int face_id, int edge_id,
                            int* reverse, PCURVE* curve_2d, CATSurface* surface, CATCurve* curve_3d,
                            GCO_block_struct* block, CATGeoFactory_var& factory, CATPCurve** pcurve,
                            Created_geometry_list* list, int* status) {
  if (pcurve) *pcurve = nullptr;
  const int debug = options.get_write_arg(write_slot::debug);
  const int print_info = options.get_write_arg(write_slot::print_info);
  const int edge_curves = options.get_write_arg(write_slot::edge_curves);
  if (!curve_3d && edge_curves != 2) return;
  auto* edge = brep_record<EDGE>(block, edge_id);
  auto* face = brep_record<FACE>(block, face_id);
  if (!edge || !face || brep_slot_type(block, edge_id) != GCO_EDGE) return;
  // The edge's ends and middle.
  CATMathPoint s, m, e;
  if (curve_3d) {
    CATCrvLimits limits;
    curve_3d->GetLimits(limits);
    const double low = limits.GetLow(), high = limits.GetHigh();
    s = curve_point(curve_3d, low), m = curve_point(curve_3d, (low + high) / 2), e = curve_point(curve_3d, high);
    if (debug & 512) {
      log_info("\nInfo: Evaluate curve start param %g xyz %g, %g, %g\n", low, s.GetX(), s.GetY(), s.GetZ());
      log_info("Info: Evaluate curve mid param %g xyz %g, %g, %g\n", (low + high) / 2, m.GetX(), m.GetY(), m.GetZ());
      log_info("Info: Evaluate curve end param %g xyz %g, %g, %g\n", high, e.GetX(), e.GetY(), e.GetZ());
    }
  }
  // The face's side on the edge.
  int side = edge->faceid[0] == face_id ? 0 : edge->faceid[1] == face_id ? 1 : -1;
  if (side < 0) {
    log_error("Error: edge %d doesn't reference face %d\n", edge_id, face_id);
    *status = 2;
    return;
  }
  int* refs = pcurve_ref(edge);
  bool seam_second = false;
  if (refs[side] > 0) {
    if (refs[1 - side] == -1 && edge->faceid[1 - side] == face_id) {
      log_warning("Warn: This face %d reference this edge %d twice\n", face_id, edge_id);
      side = 1 - side;
      seam_second = true;
    } else {
      log_error("Error: more than two face %d %d reference this edge %d\n", face_id, edge->faceid[side], edge_id);
      *status = 1;
      return;
    }
  }
  if (refs[side] != -1) return;
  const int surface_type = brep_slot_type(block, face->surfid);
  CATPCurve* made = nullptr;
  int results = 0;
  bool projected = false;
  if (options.get_write_arg(project_slot) == 1 && edge_curves != 2 && curve_3d && surface) {
    made = projection_of(progress, options, edge_id, block->gco_data[face_id].tg_id, curve_3d, surface, factory,
                         &results);
    projected = made != nullptr;
  }
  // The face's own (u, v) curve on the surfaces whose parameters are the
  // GCO ones.
  if ((surface_type == GCO_PSURFACE || surface_type == GCO_PLANE) &&
      (!made || (results > 1 && edge_curves == 1) || edge_curves == 2)) {
    if (made) factory->Remove(made);
    projected = false;
    int pnurbs_status = 0;
    made = wr_pnurbs_CATIA5(progress, options, surface, curve_2d, factory, &pnurbs_status);
    if (made && (debug & 512)) {
      CATCrvLimits limits;
      made->GetLimits(limits);
      const double low = limits.GetLow(), high = limits.GetHigh();
      log_info("Info: Create 2D Curve\n");
      log_info("Info: Start %g Mid   %g End   %g\n", low, (low + high) / 2, high);
      const CATMathPoint a = curve_point(made, low), b = curve_point(made, (low + high) / 2), c = curve_point(made, high);
      log_info("Info: 2D Curve Start %g - %g, %g, %g\n", low, a.GetX(), a.GetY(), a.GetZ());
      log_info("Info: 2D Curve Mid   %g - %g, %g, %g\n", (low + high) / 2, b.GetX(), b.GetY(), b.GetZ());
      log_info("Info: 2D Curve End   %g - %g, %g, %g\n", high, c.GetX(), c.GetY(), c.GetZ());
    }
    if (made && skip == 0) {
      int total = 0;
      for (int d = 0; d < face->ndom; ++d) total += face->nedges[d];
      for (int k = 0; k < total; ++k)
        if (face->edgeptr[k] == edge_id) {
          face->direction[k] = 1;
          break;
        }
    }
  }
  if (!made) {
    log_error("Error: Failed to get PCurves for edge tag %d\n", block->gco_data[edge_id].tg_id);
    *status = 5;
    if (print_info && progress) std::fflush(progress);
    return;
  }
  if (seam_second && list && made) {
    // The use's flat index: the face's second use of the edge.
    int second = -1, seen = 0;
    for (int k = 0; k < face_use_count(face) && second < 0; ++k)
      if (face->edgeptr[k] == edge_id && ++seen == 2) second = k;
    if (second >= 0)
      place_seam_use(block, face_id, face, second, surface, factory, *list, made);
  }
  if (pcurve) *pcurve = made;
  if (list) {
    list->push_back(made);
    refs[side] = static_cast<int>(list->size());
  }
  if (print_info) {
    log_created_geometry(progress, options, block, "Edge Pcurve", refs[side], edge_id);
    if (debug & 4) log_info("\n");
  }
  const bool check = (skip == 0 && conic_against_plane(block, face->surfid, edge->curvid)) ||
                     (std::getenv("VX_CHECK_2DR") && projected);
  if (check && curve_3d && runs_against(debug, made, curve_3d, s, m, e)) {
    if (debug & 512) log_info("Info: Reversing edge direction\n");
    if (reverse) *reverse = -1;
  }
  if (print_info && progress) std::fflush(progress);
}

CATPNurbs* wr_pnurbs_CATIA5(std::FILE* progress, catia5_write_args& options, CATSurface* surface,
                            const PCURVE* curve, CATGeoFactory_var& factory, int* status) {
  if (!curve || !surface || !factory) return nullptr;
  const int debug = options.get_write_arg(write_slot::debug);
  const int print_info = options.get_write_arg(write_slot::print_info);
  const double scale = surface->IsATypeOf(CATPlaneType) ? catia5_write_unit_scale() : 1.0;
  if (debug & 2) print_pcurve(curve);
  const int n = curve->npoints;
  if (n < 2 || !curve->poles) return nullptr;
  CATKnotVector knots;
  if (curve->uniform || !curve->knots) {
    const double start = curve->knots ? curve->knots[0] : 0;
    const double step = curve->knots ? curve->knots[curve->degree] - curve->knots[0] : 1;
    knots.SetUniformKnotVector(curve->degree, 0, n - curve->degree, start, step, 0);
  } else {
    int knot_status = 0;
    set_knot_vector_CATIA5(progress, options, curve->degree, 0, n, curve->knots, knots, "pnurbs_knots", &knot_status,
                           1);
    if (knot_status != 0) {
      if (status) *status = knot_status;
      return nullptr;
    }
  }
  std::vector<CATMathPoint2D> poles;
  std::vector<double> weights;
  for (int i = 0; i < n; ++i) {
    const double* p = curve->poles[i];
    poles.emplace_back((p[0] + curve->origin[0]) * scale, (p[1] + curve->origin[1]) * scale);
    weights.push_back(curve->rational ? p[3] : 1.0);
  }
  CATPNurbs* made = factory->CreatePNurbs(knots, curve->rational ? 1 : 0, poles, weights.data(), surface, 0);
  if (!made) {
    log_error("Error: Creating PNurb\n");
    return nullptr;
  }
  if (debug & 4) print_pnurbs_CATIA5(progress, made);
  if (print_info) log_info("Info: Created PNurb id %d\n", static_cast<int>(made->GetPersistentTag()));
  return made;
}

void print_pnurbs_CATIA5(std::FILE*, CATPNurbs* curve) {
  CATKnotVector* knots = curve ? curve->GetKnotVector() : nullptr;
  if (!knots) {
    log_error("Error: Failed to get knot vector\n");
    return;
  }
  const int n = curve->GetNumberOfControlPoints();
  print_nurbs_form_CATIA5(curve->IsRational(), *knots, n);
  for (int i = 1; i <= n; ++i) {
    const CATMathPoint2D p = curve->GetOneControlPoint(i);
    log_info("Info: Cntl Pnt %d xyz %g, %g, %g\n", i, p.GetX(), p.GetY(), curve->GetOneWeight(i));
  }
  CATCrvLimits limits;
  curve->GetLimits(limits);
  log_info("Info: Nurbs limits %g %g\n", limits.GetLow(), limits.GetHigh());
  delete knots;
}
