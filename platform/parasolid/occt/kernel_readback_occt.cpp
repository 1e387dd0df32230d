// Read-back of curves and edges: B-curve records as they are, other curves
// through GeomConvert (exact for the kernel's curve kinds), points along a
// curve through GCPnts_TangentialDeflection with the longer steps cut.
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomConvert.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

Store& store() { return kernel_session().store; }

// The lists of a read-back, made together: 0, or a failure code (nothing
// made).
struct Bcurve_data {
  // The sizes stand beside flat lists, and both are copies taken from a record, so adding new
  // records while they are handed out does not disturb them.
  int dimension = 0, order = 0, n_poles = 0;
  std::vector<double> poles, knots;
};

// Adds the lists to the store inside one change and writes the outputs only once that change is
// finished, so a failed call leaves the caller's variables as they were. A null properties means
// the caller has no such output, and then no integer list is made.
int hand_out(const Bcurve_data& d, int* dimension, int* order, int* n_poles, int* control_points, int* knots,
             int* properties) {
  Kernel_change change;
  if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  int lists[3] = {0, 0, 0};
  int code = kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(d.poles)}), &lists[0]);
  if (code == 0) code = kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(d.knots)}), &lists[1]);
  // Each step runs only while the code is still 0, so the first failure is the one returned. The
  // property list is handed out empty.
  if (code == 0 && properties) code = kernel_add(kernel_record(KT_INT_LIST, {kernel_ints({})}), &lists[2]);
  // If the knots cannot be added after the poles were, the pole list has to go too, or a list that
  // no caller knows of would stay in the session.
  if (code != 0) {
    change.roll_back();
    return code;
  }
  change.finish();
  *dimension = d.dimension;
  *order = d.order;
  *n_poles = d.n_poles;
  *control_points = lists[0];
  *knots = lists[1];
  if (properties) *properties = lists[2];
  return 0;
}

// The data of a B-curve or SP curve record (first property of a B-curve:
// dimension, order, n; an SP curve has its surface first).
Bcurve_data record_data(const Store_object& o, int first) {
  // The counts, poles and knots lie in three properties in a row. With first = 0 they are
  // properties 0, 1 and 2; with first = 1, as for an SP curve, they are 1, 2 and 3.
  Bcurve_data d;
  d.dimension = o.properties[first].ints[0];
  d.order = o.properties[first].ints[1];
  d.n_poles = o.properties[first].ints[2];
  d.poles = o.properties[first + 1].reals;
  d.knots = o.properties[first + 2].reals;
  return d;
}

// Goes by way of a record so that a converted curve gets the same layout of poles and knots as a
// stored one. The record is a local value and is not added to the session here.
Bcurve_data occt_data(const Handle(Geom_BSplineCurve)& curve) {
  const Store_object o = occt_bcurve_record(curve);
  return record_data(o, 0);
}

// Covers the five outputs that the curve routines share. The properties or surface pointer differs
// between them, so each caller tests that itself.
bool null_outputs(const int* dimension, const int* order, const int* n_poles, const int* control_points,
                  const int* knots) {
  return !dimension || !order || !n_poles || !control_points || !knots;
}

// Both limits are allowed, and NaN and infinities fail. The pointer is read at once, so callers
// must have tested it for null before.
bool good_tolerance(const double* tolerance) {
  return std::isfinite(*tolerance) && *tolerance >= KERNEL_RESOLUTION && *tolerance <= KERNEL_BOX_HALF_SIZE;
}

// A 3D curve over the parameters as a B-curve: 0, or a failure code.
int piece_as_bspline(int curve, double t0, double t1, bool reversed, Handle(Geom_BSplineCurve)* out) {
  // An SP curve has no 3D curve for occt_curve_of to return, so it is refused here with a code of
  // its own rather than as a failed evaluation.
  if (kernel_curve_on_surface(store(), curve)) return KERNEL_NOT_OFFERED;
  // A trimmed curve is replaced by its basis, and t0 and t1 are applied to that basis.
  Handle(Geom_Curve) basis = occt_curve_of(store(), kernel_basis_curve(store(), curve));
  if (basis.IsNull()) return KERNEL_EVALUATION_FAILED;
  // Open CASCADE throws for a range it cannot trim to, such as an empty one. Nothing is caught
  // here, so callers must hold this call in a try block.
  Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(basis, t0, t1));
  if (b.IsNull()) return KERNEL_EVALUATION_FAILED;
  if (b->IsPeriodic()) b->SetNotPeriodic();
  // Reversing keeps the parameter range and mirrors the curve within it: over 2 to 5, the point
  // that was at 3 is then at 4.
  if (reversed) b->Reverse();
  *out = b;
  return 0;
}

}  // namespace

void OUBSPC(const int* curve, int* dimension, int* order, int* n_poles, int* control_points, int* knots,
            int* properties, int* ifail) {
  if (kernel_enter("OUBSPC", ifail)) return;
  if (null_outputs(dimension, order, n_poles, control_points, knots) || !properties)
    return kernel_report("OUBSPC", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  // The lookup accepts curves of every kind, so the type is tested after it. That test reads o,
  // which is only set when the code is 0.
  int code = kernel_lookup_class(curve, KERNEL_CLASS_CURVE, &o);
  if (code == 0 && o->type != KT_BCURVE) code = KERNEL_WRONG_CLASS;
  if (code == 0) code = hand_out(record_data(*o, 0), dimension, order, n_poles, control_points, knots, properties);
  kernel_report("OUBSPC", ifail, code);
}

void OUSPCU(const int* curve, int* surface, int* dimension, int* order, int* n_poles, int* control_points,
            int* knots, int* ifail) {
  if (kernel_enter("OUSPCU", ifail)) return;
  if (null_outputs(dimension, order, n_poles, control_points, knots) || !surface)
    return kernel_report("OUSPCU", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(curve, KERNEL_CLASS_CURVE, &o);
  if (code == 0 && o->type != KT_SPCURVE) code = KERNEL_WRONG_CLASS;
  if (code == 0) code = hand_out(record_data(*o, 1), dimension, order, n_poles, control_points, knots, nullptr);
  // Written last, so a call that fails leaves the surface output alone.
  if (code == 0) *surface = o->properties[0].ints[0];
  kernel_report("OUSPCU", ifail, code);
}

void OUBSPS(const int* surface, int* dimension, int* order_u, int* order_v, int* n_u, int* n_v, int* control_points,
            int* u_knots, int* v_knots, int* properties, int* ifail) {
  if (kernel_enter("OUBSPS", ifail)) return;
  if (!dimension || !order_u || !order_v || !n_u || !n_v || !control_points || !u_knots || !v_knots || !properties)
    return kernel_report("OUBSPS", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(surface, KERNEL_CLASS_SURFACE, &o);
  if (code == 0 && o->type != KT_BSURFACE) code = KERNEL_WRONG_CLASS;
  if (code != 0) return kernel_report("OUBSPS", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("OUBSPS", ifail, KERNEL_NO_TAGS_LEFT);
  int lists[4] = {0, 0, 0, 0};
  // Property 0 holds the counts, so the lists start at property 1: control points, then u knots,
  // then v knots, in the order of lists[0] to lists[2]. The loop stops at the first failure.
  for (int k = 0; k < 3 && code == 0; ++k)
    code = kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(o->properties[1 + k].reals)}), &lists[k]);
  if (code == 0) code = kernel_add(kernel_record(KT_INT_LIST, {kernel_ints({})}), &lists[3]);
  if (code != 0) {
    change.roll_back();
    return kernel_report("OUBSPS", ifail, code);
  }
  change.finish();
  const std::vector<int>& counts = store_find(store(), *surface)->properties[0].ints;
  *dimension = counts[0];
  *order_u = counts[1];
  *order_v = counts[2];
  *n_u = counts[3];
  *n_v = counts[4];
  *control_points = lists[0];
  *u_knots = lists[1];
  *v_knots = lists[2];
  *properties = lists[3];
  kernel_report("OUBSPS", ifail, 0);
}

void OUTRCU(const int* curve, int* basis, double start[3], double end[3], double range[2], int* ifail) {
  if (kernel_enter("OUTRCU", ifail)) return;
  if (!basis || !start || !end || !range) return kernel_report("OUTRCU", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(curve, KERNEL_CLASS_CURVE, &o);
  if (code == 0 && o->type != KT_TRIMMED) code = KERNEL_WRONG_CLASS;
  if (code != 0) return kernel_report("OUTRCU", ifail, code);
  const double t0 = o->properties[1].reals[0], t1 = o->properties[1].reals[1];
  double p0[3], p1[3];
  // Both end points are worked out into locals before any output is written, so a failure at the
  // second end does not leave a half-filled answer.
  code = occt_curve_point(store(), *curve, t0, p0);
  if (code == 0) code = occt_curve_point(store(), *curve, t1, p1);
  if (code != 0) return kernel_report("OUTRCU", ifail, code);
  *basis = o->properties[0].ints[0];
  for (int k = 0; k < 3; ++k) {
    start[k] = p0[k];
    end[k] = p1[k];
  }
  range[0] = t0;
  range[1] = t1;
  kernel_report("OUTRCU", ifail, 0);
}

void OUBSCU(const int* curve, const double* tolerance, int* dimension, int* order, int* n_poles,
            int* control_points, int* knots, int* properties, int* ifail) {
  if (kernel_enter("OUBSCU", ifail)) return;
  if (null_outputs(dimension, order, n_poles, control_points, knots) || !properties || !tolerance)
    return kernel_report("OUBSCU", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(curve, KERNEL_CLASS_CURVE, &o);
  // The tolerance is checked but plays no part in the result, since the conversion of the other
  // curve kinds is exact.
  if (code == 0 && !good_tolerance(tolerance)) code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("OUBSCU", ifail, code);
  // A B-curve is handed out with its stored poles and knots, without a trip through Open CASCADE.
  if (o->type == KT_BCURVE)
    return kernel_report("OUBSCU", ifail,
                         hand_out(record_data(*o, 0), dimension, order, n_poles, control_points, knots, properties));
  double range[2];
  bool periodic = false;
  code = kernel_curve_range(store(), *curve, range, &periodic);
  // A line has no ends of its own to make a B-curve between. A trimmed line passes, because its
  // range bounds it.
  if (code == 0 && store_find(store(), kernel_basis_curve(store(), *curve))->type == KT_LINE &&
      o->type != KT_TRIMMED)
    code = KERNEL_UNBOUNDED;
  Handle(Geom_BSplineCurve) b;
  try {
    if (code == 0) code = piece_as_bspline(*curve, range[0], range[1], false, &b);
  } catch (const Standard_Failure&) {
    // Turns an Open CASCADE exception into a code. The curve may still be null then, and the test
    // of the code below keeps it from being read.
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code == 0) code = hand_out(occt_data(b), dimension, order, n_poles, control_points, knots, properties);
  kernel_report("OUBSCU", ifail, code);
}

void OUBSED(const int* edge, const double* tolerance, const int* option, int* dimension, int* order, int* n_poles,
            int* control_points, int* knots, int* properties, int* ifail) {
  if (kernel_enter("OUBSED", ifail)) return;
  if (null_outputs(dimension, order, n_poles, control_points, knots) || !properties || !tolerance || !option)
    return kernel_report("OUBSED", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* e = nullptr;
  int code = kernel_lookup_class(edge, KERNEL_CLASS_EDGE, &e);
  if (code == 0 && !good_tolerance(tolerance)) code = KERNEL_BAD_VALUE;
  if (code == 0 && *option != 0) code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_report("OUBSED", ifail, code);
  const int curve = e->properties[KE_CURVE].ints[0];
  if (curve == 0) {
    // Geometry on the fins, or none at all.
    bool on_fins = false;
    // Looks through the records that use the edge for a fin with a curve, to tell an edge whose
    // geometry lies on its fins from one with no geometry at all. The two get different codes.
    for (int user : store_users(store(), *edge)) {
      const Store_object* u = store_find(store(), user);
      if (u && u->type == KT_FIN && u->properties[KN_CURVE].ints[0] != 0) on_fins = true;
    }
    return kernel_report("OUBSED", ifail, on_fins ? KERNEL_INVALID_SURFACE : KERNEL_NO_GEOMETRY);
  }
  Kernel_edge_piece piece;
  code = kernel_edge_piece(store(), *edge, &piece);
  Handle(Geom_BSplineCurve) b;
  try {
    // The piece is cut in the curve's own direction. A sense other than 1 has the result reversed,
    // so that the B-curve runs the edge's way.
    if (code == 0) code = piece_as_bspline(curve, piece.t0, piece.t1, e->properties[KE_SENSE].ints[0] != 1, &b);
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code == 0) code = hand_out(occt_data(b), dimension, order, n_poles, control_points, knots, properties);
  kernel_report("OUBSED", ifail, code);
}

void OUCOCU(const int* curve, const double start[3], const double end[3], const double* chord_tolerance,
            const double* angular_tolerance, const double* max_step, int* points, int* count, int* ifail) {
  if (kernel_enter("OUCOCU", ifail)) return;
  if (!start || !end || !chord_tolerance || !angular_tolerance || !max_step || !points || !count)
    return kernel_report("OUCOCU", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(curve, KERNEL_CLASS_CURVE, &o);
  if (code == 0) {
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(start[k]) || !std::isfinite(end[k])) code = KERNEL_BAD_VALUE;
    // The angle may run from the angular resolution up to half a turn. Finiteness is tested first
    // because NaN would pass both comparisons.
    if (!good_tolerance(chord_tolerance) || !std::isfinite(*angular_tolerance) ||
        *angular_tolerance < KERNEL_ANGULAR_RESOLUTION || *angular_tolerance > 3.14159265358979323846 ||
        !good_tolerance(max_step))
      code = KERNEL_BAD_VALUE;
  }
  if (code == 0 && kernel_curve_on_surface(store(), *curve)) code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_report("OUCOCU", ifail, code);
  double range[2];
  bool periodic = false;
  code = kernel_curve_range(store(), *curve, range, &periodic);
  double t[2] = {0, 0};
  // Finds the parameter of the start, then of the end. A point farther from the curve than
  // KERNEL_ON_GEOMETRY is refused instead of being moved onto it.
  for (int k = 0; k < 2 && code == 0; ++k) {
    double distance = 0;
    code = occt_curve_parameter(store(), *curve, k == 0 ? start : end, &t[k], &distance);
    if (code == 0 && distance > KERNEL_ON_GEOMETRY) code = KERNEL_NOT_ON_GEOMETRY;
  }
  if (code != 0) return kernel_report("OUCOCU", ifail, code);
  const double eps = kernel_parameter_tolerance(range[0], range[1]);
  // The end is moved on by whole turns until it lies after the start. From 6 to 1 becomes 6 to
  // about 7.283, across the seam; equal ends at 2 become 2 to about 8.283, the whole curve.
  if (periodic) {
    while (t[1] <= t[0] + eps) t[1] += KERNEL_TWO_PI;
  } else if (t[0] > t[1] + eps) {
    return kernel_report("OUCOCU", ifail, KERNEL_START_AFTER_END);
  }
  std::vector<double> values;
  try {
    Handle(Geom_Curve) basis = occt_curve_of(store(), kernel_basis_curve(store(), *curve));
    if (basis.IsNull()) return kernel_report("OUCOCU", ifail, KERNEL_EVALUATION_FAILED);
    // On an open curve the end may lie before the start by up to eps, and the adaptor throws for a
    // range that runs backwards, hence the larger of the two.
    GeomAdaptor_Curve adaptor(basis, t[0], std::max(t[1], t[0]));
    std::vector<double> parameters;
    // Ends that coincide on an open curve give the same point twice, so the list still has a start
    // and an end, and the sampler is not asked to work on an empty range.
    if (t[1] - t[0] <= eps) {
      parameters = {t[0], t[0]};
    } else {
      // The sampler takes the angle before the chord tolerance, and the 2 is the least number of
      // points. Its points are numbered from 1.
      GCPnts_TangentialDeflection sampler(adaptor, t[0], t[1], *angular_tolerance, *chord_tolerance, 2);
      for (int i = 1; i <= sampler.NbPoints(); ++i) parameters.push_back(sampler.Parameter(i));
    }
    gp_Pnt previous = basis->Value(parameters.front());
    auto put = [&](const gp_Pnt& p) { values.insert(values.end(), {p.X(), p.Y(), p.Z()}); };
    put(previous);
    for (std::size_t i = 1; i < parameters.size(); ++i) {
      const gp_Pnt next = basis->Value(parameters[i]);
      // Steps longer than max_step are cut into equal parameter pieces.
      const double steps = std::ceil(previous.Distance(next) / *max_step);
      // Tested while still a double, because converting a value too large for an int is undefined.
      if (steps > KERNEL_SAMPLE_POINT_LIMIT) return kernel_report("OUCOCU", ifail, KERNEL_TOO_MANY_POINTS);
      const int pieces = static_cast<int>(steps);
      for (int k = 1; k < pieces; ++k)
        put(basis->Value(parameters[i - 1] + (parameters[i] - parameters[i - 1]) * k / pieces));
      put(next);
      previous = next;
      // The list holds three reals to a point, hence the factor of 3. Testing after each step ends
      // the sampling early, before a long curve can fill memory.
      if (values.size() > 3u * KERNEL_SAMPLE_POINT_LIMIT) return kernel_report("OUCOCU", ifail, KERNEL_TOO_MANY_POINTS);
    }
  } catch (const Standard_Failure&) {
    return kernel_report("OUCOCU", ifail, KERNEL_EVALUATION_FAILED);
  }
  int list = 0;
  // The points go into one flat list of x, y, z, and the count handed back is of reals, not
  // points: 5 points give 15.
  code = kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(values)}), &list);
  if (code != 0) return kernel_report("OUCOCU", ifail, code);
  *points = list;
  *count = static_cast<int>(values.size());
  kernel_report("OUCOCU", ifail, 0);
}
