/*
 * Turns CATIA curves into STRING, CONIC and PCURVE records in the block, and prints curve types
 * for diagnosis. rd_curve_CATIA5 is the dispatcher: it first tries the reader for the curve's
 * exact kind, then sends edge curves to the chooser, and last fits a NURBS to whatever still has
 * no slot. Slot ids travel as ints, with -1 meaning no entity, so each stage runs only while the
 * id is still negative. 3D and (u, v) NURBS forms share one record builder, which takes over the
 * knot vector it is given. A curve on a surface depends on its support's slot, which is read
 * temporarily when the block has none.
 */
#include "catia5/read/geometry/curve_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/geometry/edge_curves.h"
#include "catia5/read/geometry/geometry_common.h"
#include "catia5/read/geometry/geometry_services.h"
#include "catia5/read/geometry/nurbs_conversion.h"
#include "catia5/read/geometry/pcurve_readers.h"
#include "catia5/read/geometry/surface_readers.h"
#include "catia5/read/state/read_log.h"
#include "catia5/read/state/selection_marks.h"
#include "catia5/utilities/pole_nets.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "model_repair/knot_removal.h"
#include "platform/caa/core/caa_system.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

// Only the presence of the variable counts, so setting it to an empty value or to 0 also switches
// it on.
bool psplines_set() { return os_getenv("VXC_PSPLINES") != nullptr; }

struct Curve_name {
  CATGeometricType type;
  const char* name;
};
// The printer walks the whole table and prints each row that matches, so the row order is the
// order of the words on the line.
constexpr Curve_name curve_names[] = {
    {CATBoundedCurveType, "Bounded"},   {CATBSplineCurveType, "BSpline"},     {CATCircleType, "Circle"},
    {CATEllipseType, "Ellipse"},        {CATHyperbolaType, "Hyperbola"},      {CATParabolaType, "Parabola"},
    {CATHelixType, "Helix"},            {CATEdgeCurveType, "Edge_Curve"},     {CATIntCurveType, "IntCurve"},
    {CATMergedCurveType, "Merged"},     {CATSimCurveType, "Sim"},             {CATContactCurveType, "Contact"},
    {CATLineType, "line"},              {CATNurbsCurveType, "Nurbs_Curve"},   {CATPCircleType, "PCircle"},
    {CATPCurveEquationType, "PCurve Equation"}, {CATPEllipseType, "PEllipse"}, {CATPParabolaType, "PParabola"},
    {CATPHyperbolaType, "PHyperbola"},  {CATPLineType, "PLine"},              {CATPNurbsType, "PNurbs"},
    {CATForeignPCurveType, "foreign_Pcurve"}, {CATPSplineType, "PSpline"},    {CATSplineCurveType, "Spline"},
    {CATForeignCurveType, "foreign"},   {CATProcCurveType, "ProcCurve"},
    {CATNonLinearTransfoPCurveType, "NonLinearTransoPCurve"}, {CATConicType, "Conic"},
};

}  // namespace

// Calls itself for the members of an edge curve, with depth setting the indent. The reference
// curve is printed at any setting; the full member list is printed only when recursion is nonzero,
// and that setting is passed down unchanged to nested edge curves.
void print_curve_type_CATIA5(std::FILE* progress, int recursion, int depth, CATCurve* curve, int debug) {
  if (!curve) return;
  CATCrvLimits limits;
  curve->GetLimits(limits);
  log_info(depth == 0 ? "%d Tag %u " : " %d Tag %u ", depth, curve->GetPersistentTag());
  log_info(" Lims Low %g High %g ", limits.GetLow(), limits.GetHigh());
  // There is no break after a match, because a curve can answer to a derived type and to its base
  // type and both are printed.
  for (const Curve_name& n : curve_names)
    if (curve->IsATypeOf(n.type)) {
      log_info("%s ", n.name);
      // An equation P-curve ends here, before its surface would be asked for.
      if (n.type == CATPCurveEquationType) {
        log_info("\n");
        return;
      }
    }
  if (curve->IsATypeOf(CATPCurveType)) {
    log_info("PCurve Surface ");
    print_surface_type_CATIA5(progress, static_cast<CATPCurve*>(curve)->GetSurface(), debug);
  } else {
    log_info("\n");
  }
  if (!curve->IsATypeOf(CATEdgeCurveType)) return;
  auto* edge = static_cast<CATEdgeCurve*>(curve);
  auto member_line = [&](CATCurve* member) {
    // Pads with 7 blanks per level: 7 for the members of the outermost curve, 14 for the members
    // of those.
    log_info("%*s", 7 * (depth + 1), "");
    print_curve_type_CATIA5(progress, recursion, depth + 1, member, debug);
    // The direction can only follow the member's own lines, since the recursive call has already
    // written them. It is relative to this edge curve, not to the outermost one.
    log_info("Dir %s ", edge->GetRelativeOrientation(member) < 0 ? "opposite" : "same");
    log_info("\n");
  };
  if (CATCurve* reference = edge->GetReferenceCurve()) member_line(reference);
  if (recursion)
    for (int i = 1; i <= edge->GetNumberOfCurves(); ++i)
      if (CATCurve* member = edge->GetOneCurve(i)) member_line(member);
}

namespace {

// Whether a record's stored knots (the clamped vector without its end
// knots) are uniform as the layer answers it: the distinct values evenly
// spaced (relatively to 1e-12) and every interior one single.
int stored_knots_uniform(const double* knots, int count) {
  // Works on the stored form, so a clamped cubic has end knots of multiplicity 3. For example 0 0
  // 0 1 2 3 3 3 gives the values 0, 1, 2, 3 and the answer 1, while 0 0 0 1 1 2 2 2 has an
  // interior double knot and gives 0.
  if (!knots || count < 2) return 0;
  std::vector<double> values;
  std::vector<int> mults;
  for (int i = 0; i < count; ++i) {
    // Equality is exact: two knots that differ by rounding count as two values, and their tiny gap
    // then fails the spacing test.
    if (!values.empty() && knots[i] == values.back()) {
      ++mults.back();
    } else {
      values.push_back(knots[i]);
      mults.push_back(1);
    }
  }
  const std::size_t m = values.size();
  if (m < 2) return 0;
  const double step = values[1] - values[0];
  for (std::size_t i = 1; i < m; ++i) {
    // For steps below 1 the tolerance is 1e-12 absolute; it grows with the step only above that.
    if (std::fabs(values[i] - values[i - 1] - step) > 1e-12 * std::max(1.0, std::fabs(step))) return 0;
    // The first and last values are left out, since their multiplicity comes from the clamping and
    // says nothing about spacing.
    if (i < m - 1 && mults[i] != 1) return 0;
  }
  return 1;
}

// The PCURVE record of a NURBS form of the layer over the limits: its
// knots, `count` poles given by `pole` (x, y, z) and `weight`, about the
// first control point; a periodic form opened into wrap-around poles.
template <class Pole, class Weight>
PCURVE* nurbs_form_record(CATKnotVector* kv, int n, bool rational, Pole pole, Weight weight, double low, double high) {
  // Owns kv from here on, so callers must pass a knot vector they may give up. All that is needed
  // from it is copied before the delete, and the later null returns have nothing to release. The
  // pole and weight callbacks count from 1, as the layer does.
  if (!kv) return nullptr;
  const int p = kv->GetDegree();
  const std::vector<double> flat = kv->flat();
  const bool periodic = kv->IsPeriodic() != 0;
  const int uniform = kv->IsUniform();
  delete kv;
  if (p < 1 || n < 1) return nullptr;
  // Opening a periodic form of n poles and degree p repeats p poles at the end, so 8 poles of a
  // cubic become 11. The array is sized for them now, although the loop below fills just the first
  // n.
  const int count = periodic ? n + p : n;
  std::vector<double> poles(static_cast<std::size_t>(count) * 4);
  double origin[3];
  // The first control point becomes the origin, so the first stored pole is (0, 0, 0). Code that
  // needs real coordinates must add the origin back, as fitted_support_curve does.
  pole(1, origin);
  for (int i = 0; i < n; ++i) {
    double xyz[3];
    pole(i + 1, xyz);
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = xyz[c] - origin[c];
    poles[4 * i + 3] = weight(i + 1);
  }
  std::vector<double> full;
  if (periodic) {
    // The n spans of one period need n + 1 knots, and with p above n there are too few poles to
    // repeat.
    if (static_cast<int>(flat.size()) < n + 1 || p > n) return nullptr;
    // Keeps the knots of one period and leaves room for p more on each side. With n = 8 and p = 3
    // that is 9 knots grown to 15, which equals count + p + 1 = 11 + 3 + 1.
    full.assign(flat.begin(), flat.begin() + n + 1);
    full.resize(static_cast<std::size_t>(n + 1 + 2 * p));
    int ncols = n;
    unwrap_periodic_in_rows(poles.data(), full.data(), 1, &ncols, p);
  } else {
    full = flat;
  }
  // Guards the record against a knot vector whose length does not fit the poles. It matters most
  // for the non-periodic form, whose flat vector is taken as it comes.
  if (static_cast<int>(full.size()) != count + p + 1) return nullptr;
  // The record leaves out the first and last knot, so it holds count + p - 1 of them: 13 for the
  // 15 above. Code that reads a record's knots must use this length.
  std::vector<double> stored(full.begin() + 1, full.end() - 1);
  const double extents[2] = {low, high};
  PCURVE* record =
      create_pcurve(PCURVE_MODE_NURBS, short(p), short(count), poles.data(), stored.data(), origin, short(1), extents,
                    short(uniform), short(rational ? 1 : 0), short(0), short(0), short(0));
  if (!record) return nullptr;
  trim_pcurve(&record);
  return record;
}

// A 2D NURBS curve's record: its (u, v) as x and y, z 0.
PCURVE* pnurbs_record(CATPNurbs* curve, double low, double high) {
  // Must come before the call below, whose arguments already dereference the curve.
  if (!curve) return nullptr;
  return nurbs_form_record(
      curve->GetKnotVector(), curve->GetNumberOfControlPoints(), curve->IsRational() != 0,
      [&](int i, double xyz[3]) {
        curve->GetOneControlPoint(i).GetCoord(xyz[0], xyz[1]);
        xyz[2] = 0;
      },
      [&](int i) { return curve->GetOneWeight(i); }, low, high);
}

}  // namespace

namespace {

// The 2D curve of a curve on the face's own surface where that surface was
// fitted (its slot's tg_id the face surface's tag): null unless its first
// point lies within the fitted surface's knot ranges.
PCURVE* fitted_support_curve(std::FILE* progress, int debug, CATCurve* curve, const CATCrvParam& start,
                             const CATCrvParam& end, int face_surface_tag, CATGeoFactory* factory,
                             id_bucket_lists* tags, GCO_block_struct* block) {
  // A curve that lies on no surface has no (u, v) form to give.
  if (!curve->IsATypeOf(CATPCurveType)) return nullptr;
  CATSurface* support = static_cast<CATPCurve*>(curve)->GetSurface();
  const int id = support ? find_id_in_bucket_list(tags, 1, support->GetPersistentTag()) : -1;
  // The negative id is tested first because it would index the slots out of range. The slot must
  // also hold a PSURFACE, since its entity is cast to one below.
  if (id < 0 || block->gco_data[id].tg_id != face_surface_tag || gco_slot_type(block, id) != GCO_PSURFACE)
    return nullptr;
  // The status stays local: the 2D curve is an extra here, and a failed fit must not mark the 3D
  // curve, already stored by then, as failed.
  int status = 0;
  PCURVE* uv = rd_curve_as_nurbs_CATIA5(progress, debug, curve, start, end, factory, &status);
  const auto* s = static_cast<const PSURFACE*>(block->gco_data[id].entity);
  // Without knots on the surface or poles on the curve there is nothing to compare, so the result
  // goes back untested; this also returns null when the fit gave none.
  if (!uv || !s->uknots || !s->vknots || uv->npoints < 1) return uv;
  const double u = uv->origin[0] + uv->poles[0][0], v = uv->origin[1] + uv->poles[0][1];
  // The stored knot count again, poles + degree - 1: 11 columns of degree 3 give 13 knots, the
  // last at index 12.
  const int nu = s->ncols + s->degree_u - 1, nv = s->nrows + s->degree_v - 1;
  // Only the first point is tested, not the whole curve. Release leaves uv null, which is then the
  // answer.
  if (u < s->uknots[0] || u > s->uknots[nu - 1] || v < s->vknots[0] || v > s->vknots[nv - 1])
    release_record(&uv, free_pcurve);
  return uv;
}

}  // namespace

// The curve stays the caller's; just the knot vector fetched for this call is consumed. The result
// is a new record that the caller must store or free, or null.
PCURVE* nurbs_curve_record(CATNurbsCurve* curve, double low, double high) {
  if (!curve) return nullptr;
  return nurbs_form_record(
      curve->GetKnotVector(), curve->GetNumberOfControlPoints(), curve->IsRational() != 0,
      [&](int i, double xyz[3]) { curve->GetOneControlPoint(i).GetCoord(xyz); },
      [&](int i) { return curve->GetOneWeight(i); }, low, high);
}

// Uses the line's own limits, as it receives no edge parameters. A null line returns -1 without
// touching status; a record that cannot be made sets it to -1.
int rd_line_CATIA5(std::FILE* progress, int debug, int print_info, int usage, CATLine* line,
                   GCO_block_struct* block, int* status) {
  if (!line) return -1;
  CATCrvLimits limits;
  line->GetLimits(limits);
  double origin[3], direction[3];
  line->GetOrigin().GetCoord(origin);
  line->GetDirection().GetCoord(direction);
  double points[6];
  for (int c = 0; c < 3; ++c) {
    // The parameter is a multiple of the direction: origin (1, 0, 0), direction (0, 0, 1) and
    // limits 2 and 5 give the ends (1, 0, 2) and (1, 0, 5).
    points[c] = origin[c] + direction[c] * limits.GetLow();
    points[3 + c] = origin[c] + direction[c] * limits.GetHigh();
  }
  STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, points, STRING_ITEM_END);
  if (!string) {
    if (status) *status = -1;
    return -1;
  }
  return store_geometry_record(progress, debug, print_info, "line", line->GetPersistentTag(), GCO_STRING, usage,
                               string, block);
}

// The two unnamed doubles are the caller's start and end parameters, which are ignored: the arc
// runs between the circle's own angles. rd_ellipse_CATIA5 differs here and does use the parameters
// it is given.
int rd_circle_CATIA5(std::FILE* progress, int debug, int print_info, int usage, CATCircle* circle, double,
                     double, GCO_block_struct* block, int* status) {
  if (!circle) return -1;
  double centre[3], u[3], v[3];
  const CATMathPlane axis = circle->GetAxis();
  circle->GetCenter().GetCoord(centre);
  axis.GetFirstDirection().GetCoord(u);
  axis.GetSecondDirection().GetCoord(v);
  const double radius = circle->GetRadius(), start = circle->GetStartAngle(), end = circle->GetEndAngle();
  if (debug & 4) {
    std::fprintf(progress ? progress : stdout, "Debug: Circle Radius %g Start %g End %g\n", radius, start, end);
    std::fprintf(progress ? progress : stdout, "Debug: Circle Centre %g, %g, %g\n", centre[0], centre[1], centre[2]);
    std::fprintf(progress ? progress : stdout, "Debug: Circle Uvec   %g, %g, %g\n", u[0], u[1], u[2]);
    std::fprintf(progress ? progress : stdout, "Debug: Circle Vvec   %g, %g, %g\n", v[0], v[1], v[2]);
  }
  double local[3], orient[3][3];
  // Turns the centre and the two axis directions into the local position and 3 by 3 orientation
  // that the conic record takes.
  if (make_axis_system(centre, u, v, local, orient) != 0) {
    if (status) *status = -1;
    return -1;
  }
  CONIC* conic = create_conic(CONIC_MODE_ARC, local, radius, start, end, &orient[0][0]);
  if (!conic) {
    if (status) *status = -1;
    return -1;
  }
  return store_geometry_record(progress, debug, print_info, "Circle", circle->GetPersistentTag(), GCO_CONIC, usage,
                               conic, block);
}

int rd_ellipse_CATIA5(std::FILE* progress, int debug, int print_info, int usage, CATEllipse* ellipse,
                      double start, double end, GCO_block_struct* block) {
  if (!ellipse) return -1;
  double centre[3], u[3], v[3];
  const CATMathPlane axis = ellipse->GetAxis();
  ellipse->GetCenter().GetCoord(centre);
  axis.GetFirstDirection().GetCoord(u);
  axis.GetSecondDirection().GetCoord(v);
  const double a = ellipse->GetMajorRadius(), b = ellipse->GetMinorRadius();
  log_info("Info: Ellipse Center %g, %g, %g\n", centre[0], centre[1], centre[2]);
  log_info("Info: Ellipse Major axis %g Minor axis %g\n", a, b);
  log_info("Info: Ellipse Start angle %g End angle %g\n", ellipse->GetStartAngle(), ellipse->GetEndAngle());
  double local[3], orient[3][3];
  if (make_axis_system(centre, u, v, local, orient) != 0) {
    log_error("Error: failed to create conic\n");
    return -1;
  }
  // The parameters per radian: sqrt(major^2 + minor^2) for an ellipse of
  // the factory, 1 for an edge's (its angles are its parameters).
  CATCrvLimits limits;
  // The fallback, used when the limits cannot be had or the angles span nothing, which would make
  // the division below meaningless.
  double scale = std::sqrt(a * a + b * b);
  const double turn = ellipse->GetEndAngle() - ellipse->GetStartAngle();
  // Measures the scale from the ellipse itself. With radii 4 and 3, limits 0 to 10 and angles 0 to
  // 2, it is 5, the same as the square root, so parameter 5 becomes 1 radian. With limits 0 to 2
  // and the same angles it is 1, and parameters pass through unchanged.
  if (SUCCEEDED(ellipse->GetLimits(limits)) && turn > 0) scale = (limits.GetHigh() - limits.GetLow()) / turn;
  CONIC* conic = create_conic(CONIC_MODE_ELLIPSE, local, 0.0, a, b, start / scale, end / scale, &orient[0][0]);
  if (!conic) return -1;
  return store_geometry_record(progress, debug, print_info, "ellipse", ellipse->GetPersistentTag(), GCO_CONIC,
                               usage, conic, block);
}

// Reads the curve over its own whole limits; start and end appear only in the debug output. The
// record may end up as a STRING or CONIC when simplify_curve is set, so callers must look at the
// slot's type and not assume a PCURVE.
int rd_nurbs_curve_CATIA5(std::FILE* progress, int debug, int print_info, int simplify_curve, int,
                          double con_curve_tol, int usage, int, CATNurbsCurve* curve, const CATCrvParam& start,
                          const CATCrvParam& end, GCO_block_struct* block, int* simplified) {
  if (simplified) *simplified = 0;
  if (!curve) return -1;
  // This copy serves the presence check and the debug print alone. The record builder fetches and
  // deletes its own, so this one has to be deleted here.
  CATKnotVector* kv = curve->GetKnotVector();
  if (!kv) {
    log_error("Error: Failed to get knot vector\n");
    return -1;
  }
  if (debug & 4) {
    log_info("Debug: Nurbs Curve\n");
    log_info(curve->IsRational() ? "Debug: Is Rational\n" : "Debug: Is Non Rational\n");
    log_info(kv->IsPeriodic() ? "Debug: Is Periodic\n" : "Debug: Is Non Periodic\n");
    log_info(kv->IsUniform() ? "Debug: Is Uniform\n" : "Debug: Is Non Uniform\n");
    const int knots = kv->GetNumberOfKnots();
    log_info("Debug: Degree %d No. Cntl Pnts %d No. Arcs %d No. Knots %d\n", kv->GetDegree(),
             curve->GetNumberOfControlPoints(), knots - 1, knots);
    for (int k = 1; k <= knots; ++k)
      log_info("Debug: Knot %d Multiplicity %d value %15.10g difference %15.10g\n", k, kv->GetKnotMultiplicity(k),
               kv->GetKnotValue(k), k == 1 ? 0.0 : kv->GetKnotValue(k) - kv->GetKnotValue(k - 1));
    for (int i = 1; i <= curve->GetNumberOfControlPoints(); ++i) {
      const CATMathPoint p = curve->GetOneControlPoint(i);
      log_info("Debug: Cntl Pnt %4d xyz %15.10g, %15.10g, %15.10g, %15.10g\n", i, p.GetX(), p.GetY(), p.GetZ(),
               curve->GetOneWeight(i));
    }
  }
  delete kv;
  CATCrvLimits limits;
  curve->GetLimits(limits);
  if (debug & 4) {
    log_info("Debug: Edge  limits %15.10g %15.10g\n", start.GetParam(), end.GetParam());
    log_info("Debug: Nurbs limits %15.10g %15.10g\n", limits.GetLow(), limits.GetHigh());
  }
  // Knot removal follows only where the first pole's weight is 1 to within 1e-9, at a tenth of
  // con_curve_tol.
  PCURVE* record = nurbs_curve_record(curve, limits.GetLow(), limits.GetHigh());
  if (!record) return -1;
  // Knots taken out leave the record's uniform flag as its knots now are.
  if (std::fabs(record->poles[0][3] - 1.0) <= 1e-9 && remove_pcurve_knot_tol(record, con_curve_tol / 10) > 0)
    record->uniform = short(stored_knots_uniform(record->knots, record->npoints + record->degree - 1));
  // The type and the pointer must change together, since the store call is told by the type what
  // the untyped pointer holds.
  int type = GCO_PCURVE;
  void* kept = record;
  if (simplify_curve) {
    STRING* line = nullptr;
    CONIC* arc = nullptr;
    // A straight line is tried before an arc, so a straight curve does not reach the arc test.
    const int straight = pcurve_is_straight(record, 1e-5, &line);
    if (straight >= 0 && line) {
      if (debug & 1) log_info("Info: Converted NURBS curve to Line\n");
      // The line replaces the NURBS record, which nothing else holds by now.
      free_pcurve(&record);
      kept = line, type = GCO_STRING;
      if (simplified) *simplified = straight;
    } else {
      const int round = pcurve_to_arc(record, 0.005, &arc);
      // An arc with a radius above 1000000 is refused as too flat, and the NURBS record is kept.
      if (round >= 0 && arc && arc->hmajor <= 1000000.0) {
        if (debug & 1) log_info("Info: Converted NURBS curve to Arc\n");
        free_pcurve(&record);
        kept = arc, type = GCO_CONIC;
        if (simplified) *simplified = round;
      } else if (arc) {
        // Frees the refused arc; kept still points at the NURBS record.
        free_conic(&arc);
      }
    }
  }
  return store_geometry_record(progress, debug, print_info, "Pcurve", curve->GetPersistentTag(), type, usage, kept,
                               block);
}

// Fits a NURBS to the curve between the two parameters and returns a new record that the caller
// owns. A curve on a surface gives its (u, v) curve, any other its 3D curve. Status becomes 3 when
// the fit fails or throws and is otherwise left alone, also for a null curve or factory.
PCURVE* rd_curve_as_nurbs_CATIA5(std::FILE*, int debug, CATCurve* curve, const CATCrvParam& start,
                                 const CATCrvParam& end, CATGeoFactory* factory, int* status) {
  if (!curve || !factory) return nullptr;
  if (debug & 4) log_info("Debug: Converting edge curve to PNurbs type\n");
  // The fit needs ascending limits, so parameters 5 and 2 become the range 2 to 5. The record
  // therefore runs along the curve's own direction, whatever the order of start and end.
  const double low = std::fmin(start.GetParam(), end.GetParam()), high = std::fmax(start.GetParam(), end.GetParam());
  const bool on_surface = curve->IsATypeOf(CATPCurveType) != 0;
  PCURVE* record = nullptr;
  CATCrvFittingToNurbsCrv* fit = nullptr;
  CATGeoFactory* into = fit_container(factory);
  CATXHContext frame;
  try {
    fit = CATCGMCreateCrvFittingToNurbsCrv(into, curve, CATCrvLimits(CATCrvParam(low), CATCrvParam(high)), 1e-6, 1, 1);
    CATNurbsCurve* result = nullptr;
    CATPNurbs* uv = nullptr;
    if (fit && fit->Run() == S_OK) {
      result = fit->GetResult();
      uv = fit->GetPNurbsResult();
    }
    // On a surface both results are required, although only the 2D one is turned into a record.
    if (!result || (on_surface && !uv)) {
      log_error("Error: Failed to convert curve to nurbs curve\n");
      if (status) *status = 3;
    } else {
      CATCrvLimits limits;
      // The limits are those of the fitted curve that is recorded, not the ones asked for, so that
      // they agree with its knots.
      if (on_surface)
        uv->GetLimits(limits);
      else
        result->GetLimits(limits);
      if (debug & 4) {
        CATKnotVector* kv = on_surface ? uv->GetKnotVector() : result->GetKnotVector();
        for (int k = 1; kv && k <= kv->GetNumberOfKnots(); ++k)
          log_info("Debug: Knot %d Multiplicity %d value %g\n", k, kv->GetKnotMultiplicity(k), kv->GetKnotValue(k));
        delete kv;
        log_info("Debug: Curve limits %g %g\n", limits.GetLow(), limits.GetHigh());
      }
      // A curve on a surface gives its 2D curve in the support's (u, v).
      record = on_surface ? pnurbs_record(uv, limits.GetLow(), limits.GetHigh())
                          : nurbs_curve_record(result, limits.GetLow(), limits.GetHigh());
    }
    // Must follow the record, which is built by reading these curves. It also runs after a failed
    // fit, where either pointer may be null.
    drop_fitted(into, uv);
    drop_fitted(into, result);
  } catch (CATError* error) {
    log_error("Error: While creating NURBS Curve : %s\n", error->GetNLSMessage().utf8().c_str());
    error->Release();
    if (status) *status = 3;
  }
  // The operator is declared outside the try block so that this release is reached after an error
  // as well.
  if (fit) fit->Release();
  return record;
}

// Returns the slot of the curve's entity, or -1. A caller_mode of -2 silences the failure messages
// and, unless VXC_PSPLINES is set, skips the chooser and the fit; other values are passed on as
// the tag of the face's surface. A curve left in curve_2d belongs to the caller, and can be there
// even when -1 is returned.
int rd_curve_CATIA5(std::FILE* progress, catia5_read_args& args, name_tag_list* selection_sets, surface_list* cache,
                    CATGeoFactory* factory, int caller_mode, int face_surface_id, int keep_analytic, int usage,
                    CATCurve* curve, const CATCrvParam& start, const CATCrvParam& end, id_bucket_lists* tags,
                    GCO_block_struct* block, PCURVE** curve_2d, int* status, CATEdgeCurve* edge_curve) {
  const int debug = args.get_read_arg(geo_arg_debug), print_info = args.get_read_arg(geo_arg_print_info);
  const int read_2d = args.get_read_arg(geo_arg_read_2d_edges), simplify = args.get_read_arg(geo_arg_simplify_curve);
  const int compare = args.get_read_arg(geo_arg_compare_curves);
  const double tol = args.get_read_arg_double(geo_arg_con_curve_tol);
  // Cleared before the first return, so the caller can test it after a failure too.
  if (curve_2d) *curve_2d = nullptr;
  if (!curve) {
    if (caller_mode != -2) log_error("Error: Failed to create curve\n");
    return -1;
  }
  const double t0 = start.GetParam(), t1 = end.GetParam();
  int id = -1;
  if (keep_analytic) {
    // Each kind of curve on a surface is a kind of P-curve: a curve that is
    // none is asked no further.
    const bool pcurve = curve->IsATypeOf(CATPCurveType) != 0;
    const bool conic_pcurve = pcurve && (curve->IsATypeOf(CATPCircleType) || curve->IsATypeOf(CATPEllipseType) ||
                                         curve->IsATypeOf(CATPParabolaType) || curve->IsATypeOf(CATPHyperbolaType));
    // These kinds are defined in the (u, v) of their support, so their 3D shape cannot be worked
    // out without the support's entity.
    const bool support_needed = conic_pcurve || (pcurve && (curve->IsATypeOf(CATPNurbsType) ||
                                                            curve->IsATypeOf(CATPLineType) ||
                                                            curve->IsATypeOf(CATPSplineType)));
    int support_id = -1;
    bool temporary = false;
    bool analytic = true;
    if (support_needed) {
      CATSurface* support = static_cast<CATPCurve*>(curve)->GetSurface();
      if (support) {
        // Uses the support's existing slot where there is one, so that no duplicate surface is
        // read.
        support_id = find_id_in_bucket_list(tags, 1, support->GetPersistentTag());
        if (support_id < 0) {
          CATFace* no_face = nullptr;
          int surface_status = 0;
          support_id = rd_surface_by_type_CATIA5(progress, args, selection_sets, cache, 1, factory, surface_mode_only,
                                                 'g', no_face, support, tags, block, &surface_status);
          // Only a slot made by this call is marked for removal; one found in the list belongs to
          // other users.
          temporary = support_id >= 0;
        }
      }
      if (face_surface_id == -1) face_surface_id = support_id;
      // No support, or a support slot with a positive tg_id, rules out the analytic readers. The
      // id then stays -1 and the curve goes on to the fit.
      if (support_id < 0 || block->gco_data[support_id].tg_id > 0) analytic = false;
    }
    if (debug & 4) {
      log_info("Debug: Read Curve ");
      log_info("%s\n", curve->kind_word());
    }
    int error = 0;
    // Edge curves are held back here for the chooser further down.
    if (!analytic || curve->IsATypeOf(CATEdgeCurveType)) {
      id = -1;
    } else if (curve->IsATypeOf(CATCircleType)) {
      id = rd_circle_CATIA5(progress, debug, print_info, usage, static_cast<CATCircle*>(curve), t0, t1, block, status);
    } else if (curve->IsATypeOf(CATEllipseType)) {
      id = rd_ellipse_CATIA5(progress, debug, print_info, usage, static_cast<CATEllipse*>(curve), t0, t1, block);
    } else if (curve->IsATypeOf(CATIntCurveType)) {
      // Not a failure: the id stays -1 and the NURBS fit below gets its turn.
      if (debug & 1) log_info("Debug: Int curve type not handled\n");
    } else if (curve->IsATypeOf(CATLineType)) {
      id = rd_line_CATIA5(progress, debug, print_info, usage, static_cast<CATLine*>(curve), block, status);
    } else if (curve->IsATypeOf(CATNurbsCurveType)) {
      int simplified = 0;
      id = rd_nurbs_curve_CATIA5(progress, debug, print_info, simplify, compare, tol, usage, 0,
                                 static_cast<CATNurbsCurve*>(curve), start, end, block, &simplified);
    } else if (curve->IsATypeOf(CATPCircleType)) {
      id = rd_pcircle_CATIA5(progress, debug, print_info, 0, usage, static_cast<CATPCircle*>(curve), t0, t1, block,
                             &error);
    } else if (curve->IsATypeOf(CATPEllipseType)) {
      id = rd_pellipse_CATIA5(progress, debug, print_info, 0, usage, static_cast<CATPEllipse*>(curve), t0, t1, block,
                              &error);
    } else if (curve->IsATypeOf(CATPParabolaType)) {
      id = rd_pparabola_CATIA5(progress, debug, print_info, 0, usage, static_cast<CATPParabola*>(curve), t0, t1,
                               block, &error);
    } else if (curve->IsATypeOf(CATPHyperbolaType)) {
      id = rd_phyperbola_CATIA5(progress, debug, print_info, 0, usage, static_cast<CATPHyperbola*>(curve), t0, t1,
                                block, &error);
    } else if (curve->IsATypeOf(CATPLineType)) {
      if (face_surface_id >= 0) {
        PCURVE* uv = nullptr;
        auto* line = static_cast<CATPLine*>(curve);
        const std::uint32_t support_tag = line->GetSurface() ? line->GetSurface()->GetPersistentTag() : 0;
        // The reference is used for the comparison on the next statement only. The readers called
        // afterwards add to the block, so it should not be used past them.
        const HEntity_definition& face_slot = block->gco_data[face_surface_id];
        // True when the face's slot carries the support's tag but is a different slot from the
        // support's own, so that there are two candidates to read the line on.
        const bool both = face_slot.he_id == static_cast<int>(support_tag) && support_id >= 0 &&
                          support_id != face_surface_id;
        // The face's slot is tried first, because the 2D line should belong to the surface the
        // face really uses.
        id = rd_2d_line_CATIA5(progress, debug, 0, compare, both ? face_surface_id : support_id,
                               curve->GetPersistentTag(), usage, line, t0, t1, tags, block, &uv, &error);
        // An error counts as a failure even with a valid id, and the support's own slot is then
        // tried.
        if (both && (id < 0 || error != 0)) {
          // The first attempt may have left a 2D curve, which the second would overwrite and lose.
          release_record(&uv, free_pcurve);
          error = 0;
          id = rd_2d_line_CATIA5(progress, debug, 0, compare, support_id, curve->GetPersistentTag(), usage, line, t0,
                                 t1, tags, block, &uv, &error);
        }
        // Without a place to hand the 2D curve over, it has no owner and is freed.
        if (curve_2d) *curve_2d = uv;
        else release_record(&uv, free_pcurve);
      }
    } else if (debug & 1) {
      // Goes from particular to general types: CATPCurveType or CATCurveType placed earlier would
      // match first and hide the exact kind. These branches only report; the curve is still fitted
      // below.
      if (curve->IsATypeOf(CATPNurbsType)) log_info("Debug: PNurbs type not handled\n");
      else if (curve->IsATypeOf(CATForeignPCurveType)) log_info("Debug: Foreign Pcurve type not handled\n");
      else if (curve->IsATypeOf(CATPSplineType)) log_info("Debug: PSpline curve type not handled\n");
      else if (curve->IsATypeOf(CATSplineCurveType)) log_info("Debug: Spline curve type not handled\n");
      else if (curve->IsATypeOf(CATForeignCurveType)) log_info("Debug: Foreign curve type not handled\n");
      else if (curve->IsATypeOf(CATProcCurveType)) log_info("Debug: Proc curve type not handled\n");
      else if (curve->IsATypeOf(CATConicType)) log_info("Debug: Conic curve type not handled\n");
      else if (curve->IsATypeOf(CATPCurveEquationType)) log_info("Debug: Equation Pcurve type not handled\n");
      else if (curve->IsATypeOf(CATPCurveType)) log_info("Debug: Pcurve type not handled\n");
      else if (curve->IsATypeOf(CATCurveType)) log_info("Debug: Curve type not handled\n");
      else log_info("Debug: Unknown curve type not handled\n");
    }
    // P-lines are left out because their reader has already supplied the 2D curve. This does not
    // depend on the id, so a curve still waiting for its 3D fit gets its 2D curve here.
    if (read_2d && curve->IsATypeOf(CATPCurveType) && !curve->IsATypeOf(CATPLineType) && curve_2d && !*curve_2d)
      *curve_2d = rd_curve_as_nurbs_CATIA5(progress, debug, curve, start, end, factory, status);
    if (temporary) {
      // Done only after the P-curve readers, which need the slot. The list entry goes together
      // with the slot, or a later lookup of the same support would find an erased one.
      remove_id_from_bucket_list(tags, 1, support_id);
      erase_gco_entity(block->gco_data, support_id);
    }
  }
  // An edge curve goes to the chooser, which reads the member on the
  // face's surface or the reference (the edge curve itself, when the
  // chooser hands it back, is fitted below).
  if (id < 0 && keep_analytic && curve->IsATypeOf(CATEdgeCurveType) && edge_curve != curve &&
      (caller_mode != -2 || psplines_set())) {
    CATCrvParam a = start, b = end;
    // The test on edge_curve above stops endless recursion: a curve that arrives as its own edge
    // curve has been through the chooser and is not sent there again.
    id = rd_edge_curve_CATIA5(progress, args, selection_sets, cache, factory, static_cast<std::uint32_t>(caller_mode),
                              -1, keep_analytic, curve, usage, a, b, tags, block, curve_2d, nullptr, status);
  }
  if (id < 0 && factory && (caller_mode != -2 || psplines_set())) {
    CATCrvParam a = start, b = end;
    // A range shorter than 5e-5 is not fitted if there is an edge curve to fall back on.
    // Parameters 1.0 and 1.00002 span 2e-5 and go straight to the edge curve; without one the fit
    // is attempted all the same.
    if (std::fabs(t1 - t0) >= 5e-5 || !edge_curve)
      id = convert_curve_to_nurbs_CATIA5(progress, debug, print_info, simplify, compare, tol, usage, 0, 0, curve, a,
                                         b, factory, block, status);
    if (id < 0 && edge_curve) {
      // Takes the edge curve's own limits, since start and end are parameters of the other curve
      // and may mean nothing on this one.
      CATCrvParam low = edge_curve->GetStartLimit(), high = edge_curve->GetEndLimit();
      id = convert_curve_to_nurbs_CATIA5(progress, debug, print_info, simplify, compare, tol, usage, 0, 0,
                                         edge_curve, low, high, factory, block, status);
    }
    // Applies only when the 3D curve came from the fit and no earlier step supplied a 2D curve.
    // Here caller_mode serves as the face surface's tag.
    if (id >= 0 && read_2d == 2 && curve_2d && !*curve_2d)
      *curve_2d = fitted_support_curve(progress, debug, curve, start, end, caller_mode, factory, tags, block);
  }
  if ((debug & 4) && curve_2d && *curve_2d) {
    log_info("DEBUG: 2D Curve\n");
    print_pcurve(*curve_2d);
  }
  if (id < 0) {
    if (caller_mode != -2) log_error("Error: Failed to create curve\n");
    return -1;
  }
  // The marks go by the tag of the curve passed in, even where the entity came from its edge
  // curve.
  mark_selection_sets_CATIA5(progress, args, selection_sets, block, id, curve->GetPersistentTag());
  return id;
}
