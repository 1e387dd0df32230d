// Surfaces of faces as B-surfaces through GeomConvert (exact for the
// kernel's analytic, swept and spun surfaces, B-surfaces segmented) or,
// where it cannot, GeomConvert_ApproxSurface; every result checked with
// ShapeAnalysis_Surface against the surface it stands for.
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

// Answers queries about stored surfaces and the surfaces of faces: a B-surface copy handed out as
// new lists, the parameters of a point, and parameter boxes. The two B-surface routines share one
// path: arguments and tags are checked, the Open CASCADE surface and its box are found,
// bsurface_over converts them into a Bsurface_data, and hand_out makes records of that. The lists
// are reopened and measured before they leave, so data_of, knot_list and opened must keep to one
// layout. Boxes come in two orders: u0, u1, v0, v1 in the helpers, in Open CASCADE's parameters,
// and u0, v0, u1, v1 at the public routines, in the kernel's. Results reach the caller's arguments
// only on success.
Store& store() { return kernel_session().store; }

// The samples of the check, each way across the box.
constexpr int CHECK_SAMPLES = 9;

// The lists' data before any record exists. The poles hold n_u * n_v groups of dimension reals
// with u running fastest, so pole (i, j) starts at (j * n_u + i) * dimension. In a periodic
// direction the knot list has one more entry than there are poles; in an open one it has poles
// plus order entries.
struct Bsurface_data {
  int dimension = 3, order_u = 0, order_v = 0, n_u = 0, n_v = 0;
  std::vector<double> poles, u_knots, v_knots;
  // Holds a code for each periodic direction, and is empty when both are open; opened reads it to
  // learn which knot layout it was given.
  std::vector<int> properties;
};

// The finite test turns away NaN and infinities, and both limits are themselves allowed. The
// pointer is read at once, so callers test it for null first.
bool good_tolerance(const double* tolerance) {
  return std::isfinite(*tolerance) && *tolerance >= KERNEL_RESOLUTION && *tolerance <= KERNEL_BOX_HALF_SIZE;
}

// The knots of one direction as the lists give them: open, the flat
// sequence; periodic, one period of it from the first knot's first place.
std::vector<double> knot_list(const TColStd_Array1OfReal& knots, const TColStd_Array1OfInteger& mults,
                              bool periodic) {
  std::vector<double> out;
  const int n = knots.Length();
  for (int i = 1; i <= n; ++i) {
    // A periodic B-spline has as many poles as the sum of its multiplicities without the last
    // knot, which is the first one a period on. Knots 0, 1, 2, each of multiplicity 2, therefore
    // give 0, 0, 1, 1, 2: five entries for four poles.
    const int times = periodic ? (i == n ? 1 : mults(i)) : mults(i);
    for (int k = 0; k < times; ++k) out.push_back(knots(i));
  }
  return out;
}

// The lists' data of a B-surface, the control points of a periodic
// direction starting at the given place.
Bsurface_data data_of(const Handle(Geom_BSplineSurface)& b, int shift_u, int shift_v) {
  Bsurface_data d;
  // Rational in either direction means that every pole carries a weight, so the dimension is
  // settled once for the whole surface.
  d.dimension = b->IsURational() || b->IsVRational() ? 4 : 3;
  d.order_u = b->UDegree() + 1;
  d.order_v = b->VDegree() + 1;
  d.n_u = b->NbUPoles();
  d.n_v = b->NbVPoles();
  for (int j = 0; j < d.n_v; ++j)
    for (int i = 0; i < d.n_u; ++i) {
      // The shift turns the poles round cyclically while the knots stay put: with four poles in u
      // and a shift of 1, poles 2, 3, 4, 1 are written. The + 1 is for Open CASCADE's counting
      // from one. An open direction must come with shift 0, as its poles have no cyclic order.
      const int pi = (i + shift_u) % d.n_u + 1, pj = (j + shift_v) % d.n_v + 1;
      const gp_Pnt p = b->Pole(pi, pj);
      d.poles.insert(d.poles.end(), {p.X(), p.Y(), p.Z()});
      // The weight follows the plain point; the coordinates are not multiplied by it, and opened
      // reads them back the same way.
      if (d.dimension == 4) d.poles.push_back(b->Weight(pi, pj));
    }
  // The arrays are sized to the knot counts exactly, as Open CASCADE's getters fill arrays of
  // matching length.
  TColStd_Array1OfReal uk(1, b->NbUKnots()), vk(1, b->NbVKnots());
  TColStd_Array1OfInteger um(1, b->NbUKnots()), vm(1, b->NbVKnots());
  b->UKnots(uk);
  b->VKnots(vk);
  b->UMultiplicities(um);
  b->VMultiplicities(vm);
  d.u_knots = knot_list(uk, um, b->IsUPeriodic());
  d.v_knots = knot_list(vk, vm, b->IsVPeriodic());
  if (b->IsUPeriodic()) d.properties.push_back(KERNEL_PERIODIC_U);
  if (b->IsVPeriodic()) d.properties.push_back(KERNEL_PERIODIC_V);
  return d;
}

// Knots and multiplicities of a flat knot list.
void group_knots(const std::vector<double>& flat, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults) {
  std::vector<double> values;
  std::vector<int> counts;
  for (double k : flat) {
    // Knots are compared with the first value of their group, not with the one just before, so a
    // run of tiny steps can't drift into one knot. The slack is needed because opened makes knots
    // by adding and subtracting a period, and rounding may part values that should coincide. The
    // list must be in ascending order for equal knots to meet.
    if (!values.empty() && std::fabs(k - values.back()) <= 1e-12 * std::max(1.0, std::fabs(k))) {
      ++counts.back();
    } else {
      values.push_back(k);
      counts.push_back(1);
    }
  }
  // The arrays are made with new and pass to the caller, which has to delete them.
  knots = new TColStd_Array1OfReal(1, static_cast<int>(values.size()));
  mults = new TColStd_Array1OfInteger(1, static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    knots->SetValue(static_cast<int>(i) + 1, values[i]);
    mults->SetValue(static_cast<int>(i) + 1, counts[i]);
  }
}

// The open B-surface the lists stand for: a periodic direction is opened
// by repeating its first degree control points after its last and
// continuing its knots by a period at each end.
Handle(Geom_BSplineSurface) opened(const Bsurface_data& d) {
  const bool pu = std::find(d.properties.begin(), d.properties.end(), KERNEL_PERIODIC_U) != d.properties.end();
  const bool pv = std::find(d.properties.begin(), d.properties.end(), KERNEL_PERIODIC_V) != d.properties.end();
  const int du = d.order_u - 1, dv = d.order_v - 1;
  // An open B-spline needs poles + degree + 1 flat knots. Four periodic poles of degree 2 become
  // 6, and the 5 listed knots gain 2 at each end, which makes the 9 that are needed.
  const int nu = d.n_u + (pu ? du : 0), nv = d.n_v + (pv ? dv : 0);
  auto extend = [](const std::vector<double>& k, int n, int p) {
    // The entry at place n closes the period. For 0, 0, 1, 1, 2 with n = 4 and degree 2 the period
    // is 2: the last two knots before the close give -1, -1 in front, and those after the first
    // give 2, 3 behind. The result, -1, -1, 0, 0, 1, 1, 2, 2, 3, still has 0 to 2 as its parameter
    // range.
    const double period = k[n] - k[0];
    std::vector<double> out;
    for (int i = 0; i < p; ++i) out.push_back(k[n - p + i] - period);
    out.insert(out.end(), k.begin(), k.end());
    for (int i = 0; i < p; ++i) out.push_back(k[1 + i] + period);
    return out;
  };
  const std::vector<double> uk = pu ? extend(d.u_knots, d.n_u, du) : d.u_knots;
  const std::vector<double> vk = pv ? extend(d.v_knots, d.n_v, dv) : d.v_knots;
  TColgp_Array2OfPnt points(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      // The remainder repeats the first poles past the end: with n_u = 4 and degree 2, places 4
      // and 5 read poles 0 and 1. In an open direction the index never reaches the count, so it
      // changes nothing.
      const double* p = d.poles.data() + (static_cast<std::size_t>(j % d.n_v) * d.n_u + i % d.n_u) * d.dimension;
      points.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
      // A surface without weights gets 1.0 throughout, so that a single constructor serves both
      // cases.
      weights.SetValue(i + 1, j + 1, d.dimension == 4 ? p[3] : 1.0);
    }
  TColStd_Array1OfReal *uknots = nullptr, *vknots = nullptr;
  TColStd_Array1OfInteger *umults = nullptr, *vmults = nullptr;
  group_knots(uk, uknots, umults);
  group_knots(vk, vknots, vmults);
  Handle(Geom_BSplineSurface) b;
  try {
    b = new Geom_BSplineSurface(points, weights, *uknots, *vknots, *umults, *vmults, du, dv);
  } catch (const Standard_Failure&) {
    // Knots or multiplicities that Open CASCADE refuses give a null handle instead of an
    // exception, and bsurface_over then goes on to the next starting place.
    b.Nullify();
  }
  // Reached after a refusal as well as a success, since the catch above does not leave the
  // function.
  delete uknots;
  delete vknots;
  delete umults;
  delete vmults;
  return b;
}

// The largest distance, at a grid over the first surface's box, from the
// first surface to the second.
double deviation(const Handle(Geom_Surface)& from, const double box[4], const Handle(Geom_Surface)& to) {
  // Holds the projection data of the target, so one object serves all the samples.
  ShapeAnalysis_Surface onto(to);
  double worst = 0;
  for (int i = 0; i < CHECK_SAMPLES; ++i)
    for (int j = 0; j < CHECK_SAMPLES; ++j) {
      // Dividing by one less than the sample count puts samples on both edges: nine samples stand
      // at 0/8 to 8/8 of the width. The box order here is u0, u1, v0, v1.
      const double u = box[0] + (box[1] - box[0]) * i / (CHECK_SAMPLES - 1);
      const double v = box[2] + (box[3] - box[2]) * j / (CHECK_SAMPLES - 1);
      const gp_Pnt p = from->Value(u, v);
      const gp_Pnt2d uv = onto.ValueOfUV(p, 1e-9);
      // The target is evaluated again at the parameters found, so the gap is measured to the point
      // those parameters really give. A foot point that is not the nearest makes the gap larger,
      // not smaller.
      worst = std::max(worst, to->Value(uv.X(), uv.Y()).Distance(p));
    }
  return worst;
}

// Whether a B-surface and the surface over the box agree within the
// tolerance, each way.
bool agrees(const Handle(Geom_BSplineSurface)& b, const Handle(Geom_Surface)& s, const double box[4],
            double tolerance) {
  double own[4];
  // The B-surface is sampled over its own parameter range, because an approximation or conversion
  // need not keep the parameters of the box.
  b->Bounds(own[0], own[1], own[2], own[3]);
  Handle(Geom_Surface) piece = new Geom_RectangularTrimmedSurface(s, box[0], box[1], box[2], box[3]);
  // Leaves room for rounding, so that a result right at the tolerance is not refused: a tolerance
  // of 1e-5 becomes about 1.00001e-5.
  const double reach = tolerance * (1 + 1e-6) + 1e-10;
  // One direction alone is not enough. A B-surface covering just part of the box would pass the
  // first test, and one reaching beyond the box could pass the second.
  return deviation(b, own, piece) <= reach && deviation(s, box, b) <= reach;
}

// The B-surface of a surface over a box (Open CASCADE's parameters),
// reversed in u when asked, periodic in the directions asked where the
// surface closes there: 0 with the lists' data, or a failure code.
int bsurface_over(const Handle(Geom_Surface)& s, const double box[4], bool reverse, bool periodic_u,
                  bool periodic_v, double tolerance, Bsurface_data* out) {
  try {
    // Written as a negated comparison so that NaN bounds fail too, along with empty and reversed
    // boxes.
    if (!(box[1] > box[0]) || !(box[3] > box[2])) return KERNEL_NO_BSPLINE;
    Handle(Geom_BSplineSurface) b;
    Handle(Geom_Surface) piece = new Geom_RectangularTrimmedSurface(s, box[0], box[1], box[2], box[3]);
    // This inner try keeps a failed exact conversion from ending the call; the null handle leads
    // on to the approximation.
    try {
      b = GeomConvert::SurfaceToBSplineSurface(piece);
    } catch (const Standard_Failure&) {
      b.Nullify();
    }
    if (b.IsNull()) {
      // Asks for C1 continuity both ways, with degree at most 14 and at most 32 segments.
      // HasResult can be true for a surface that misses the tolerance, which is why agrees judges
      // the outcome whichever way it was made.
      GeomConvert_ApproxSurface approx(piece, tolerance, GeomAbs_C1, GeomAbs_C1, 14, 14, 32, 0);
      if (approx.HasResult()) b = approx.Surface();
    }
    if (b.IsNull() || !agrees(b, s, box, tolerance)) return KERNEL_NO_BSPLINE;
    // Open CASCADE makes a whole turn periodic: open unless asked.
    if (b->IsUPeriodic() && !periodic_u) b->SetUNotPeriodic();
    if (b->IsVPeriodic() && !periodic_v) b->SetVNotPeriodic();
    // Turning u round leaves the shape as it was and flips the normal, so the check made above
    // still holds.
    if (reverse) b->UReverse();
    // A direction that was asked to be periodic but does not close stays open, and no property is
    // listed for it.
    if (periodic_u && b->IsUClosed()) b->SetUPeriodic();
    if (periodic_v && b->IsVClosed()) b->SetVPeriodic();
    // The place the control points of a periodic direction start at, so
    // that the lists open into the same surface.
    const int nu = b->IsUPeriodic() ? b->NbUPoles() : 1, nv = b->IsVPeriodic() ? b->NbVPoles() : 1;
    double best = 1e300;
    Bsurface_data chosen;
    // The search ends at the first layout within the tolerance. An open surface also takes this
    // round trip once, so its lists are proved as well.
    for (int su = 0; su < nu && best > tolerance; ++su)
      for (int sv = 0; sv < nv && best > tolerance; ++sv) {
        Bsurface_data d = data_of(b, su, sv);
        Handle(Geom_BSplineSurface) open = opened(d);
        if (open.IsNull()) continue;
        double own[4];
        open->Bounds(own[0], own[1], own[2], own[3]);
        const double gap = deviation(open, own, b);
        if (gap < best) {
          best = gap;
          chosen = d;
        }
      }
    // Also catches the case where no candidate could be built, as best then still has its starting
    // value.
    if (best > tolerance) return KERNEL_NO_BSPLINE;
    *out = chosen;
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_NO_BSPLINE;
  }
}

bool null_outputs(const int* dimension, const int* order_u, const int* order_v, const int* n_u, const int* n_v,
                  const int* control_points, const int* u_knots, const int* v_knots, const int* properties) {
  return !dimension || !order_u || !order_v || !n_u || !n_v || !control_points || !u_knots || !v_knots ||
         !properties;
}

// The new lists of a B-surface: 0, or a failure code (nothing made).
int hand_out(const Bsurface_data& d, int* dimension, int* order_u, int* order_v, int* n_u, int* n_v,
             int* control_points, int* u_knots, int* v_knots, int* properties) {
  // The four lists are made under one change, so a failure part of the way through takes back
  // those already added.
  Kernel_change change;
  if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  int lists[4] = {0, 0, 0, 0};
  int code = kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(d.poles)}), &lists[0]);
  if (code == 0) code = kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(d.u_knots)}), &lists[1]);
  if (code == 0) code = kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(d.v_knots)}), &lists[2]);
  // Added even when there are no properties, so the caller gets a list tag in that case too.
  if (code == 0) code = kernel_add(kernel_record(KT_INT_LIST, {kernel_ints(d.properties)}), &lists[3]);
  if (code != 0) {
    change.roll_back();
    return code;
  }
  // The outputs are written after this point, so on a failure the caller's variables keep what
  // they held.
  change.finish();
  *dimension = d.dimension;
  *order_u = d.order_u;
  *order_v = d.order_v;
  *n_u = d.n_u;
  *n_v = d.n_v;
  *control_points = lists[0];
  *u_knots = lists[1];
  *v_knots = lists[2];
  *properties = lists[3];
  return 0;
}

// The face's record and its converted face: 0, or the failure code.
int converted_face(int face, const Store_object** f, const Kernel_shape*& shape, TopoDS_Face* made) {
  // Sets the face's record for the caller, which goes on to read the surface and sense from it.
  // Exceptions are not caught here; both callers hold the call inside a try.
  int code = kernel_lookup_class(&face, KERNEL_CLASS_FACE, f);
  if (code != 0) return code;
  const int body = kernel_body_of(store(), face);
  if (body == 0) return KERNEL_BODY_INCOMPLETE;
  const int kind = store_find(store(), body)->properties[KB_KIND].ints[0];
  if (kind != KERNEL_BODY_SOLID && kind != KERNEL_BODY_SHEET) return KERNEL_NOT_OFFERED;
  const std::vector<int>& s = (*f)->properties[KF_SURFACE].ints;
  // A face may have no surface, shown by an empty link or a tag of 0. Testing it here lets the
  // callers read the first entry without looking again.
  if (s.empty() || s[0] == 0) return KERNEL_NO_GEOMETRY;
  code = kernel_converted_body(body, &shape);
  if (code != 0) return code;
  const auto it = shape->faces.find(face);
  // The conversion of the body can succeed without an entry for this face, so the lookup has its
  // own failure.
  if (it == shape->faces.end()) return KERNEL_EVALUATION_FAILED;
  *made = it->second;
  return 0;
}

}  // namespace

// Takes the extent from the converted face's (u, v) bounds, so the B-surface covers a box round
// the face and is not trimmed to its loops. Unlike OUBSSU it refuses planes, may give periodic
// directions and follows the face's sense.
void OUBSFA(const int* face, const double* tolerance, int* dimension, int* order_u, int* order_v, int* n_u, int* n_v,
            int* control_points, int* u_knots, int* v_knots, int* properties, int* ifail) {
  if (kernel_enter("OUBSFA", ifail)) return;
  if (null_outputs(dimension, order_u, order_v, n_u, n_v, control_points, u_knots, v_knots, properties) ||
      !tolerance || !face)
    return kernel_report("OUBSFA", ifail, KERNEL_NULL_ARGUMENT);
  if (!good_tolerance(tolerance)) return kernel_report("OUBSFA", ifail, KERNEL_BAD_VALUE);
  const Store_object* f = nullptr;
  Bsurface_data d;
  int code = 0;
  try {
    const Kernel_shape* shape = nullptr;
    TopoDS_Face made;
    code = converted_face(*face, &f, shape, &made);
    if (code == 0 && store_find(store(), f->properties[KF_SURFACE].ints[0])->type == KT_PLANE)
      code = KERNEL_INVALID_SURFACE;
    if (code == 0) {
      // The surface the face was made on (a sphere may be turned to the
      // frame of its boundary circles).
      const auto turned = shape->turned.find(*face);
      const auto own = shape->surfaces.find(f->properties[KF_SURFACE].ints[0]);
      // The bounds below are in the parameters of the surface the face was built on, so that very
      // surface must be converted. A turned one comes first, then the one kept with the shape, and
      // a fresh one is built only when neither exists.
      Handle(Geom_Surface) s = turned != shape->turned.end() ? turned->second
                               : own != shape->surfaces.end() ? own->second
                                                             : occt_surface_of(store(), f->properties[KF_SURFACE].ints[0]);
      if (s.IsNull()) return kernel_report("OUBSFA", ifail, KERNEL_EVALUATION_FAILED);
      double box[4];
      occt_face_uv_bounds(made, box[0], box[1], box[2], box[3]);
      const double eps = 1e-9;
      // Periodic is asked for only when the face spans a whole period: on a surface of period 2 pi
      // a half turn stays open. The periodicity test has to come first, because UPeriod raises an
      // exception on a surface that is not periodic.
      const bool pu = s->IsUPeriodic() && box[1] - box[0] >= s->UPeriod() - eps;
      const bool pv = s->IsVPeriodic() && box[3] - box[2] >= s->VPeriod() - eps;
      // Along the face's normal: the surface's, or against it for sense 0
      // (a spun surface's normal is Open CASCADE's too, dv x du in the
      // kernel's own parameters).
      const bool against = f->properties[KF_SENSE].ints[0] == 0;
      // Open CASCADE's u and v are kept as they are, even for a spun surface; exchanging them as
      // OUBSSU does would flip the normal that the sense has just settled.
      code = bsurface_over(s, box, against, pu, pv, *tolerance, &d);
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code == 0) code = hand_out(d, dimension, order_u, order_v, n_u, n_v, control_points, u_knots, v_knots, properties);
  kernel_report("OUBSFA", ifail, code);
}

// Converts a caller's box of a surface, given in the kernel's parameters as u0, v0, u1, v1. No
// face is involved, so nothing is reversed, and both directions come out open even over a whole
// period.
void OUBSSU(const int* surface, const double box[4], const double* tolerance, int* dimension, int* order_u,
            int* order_v, int* n_u, int* n_v, int* control_points, int* u_knots, int* v_knots, int* properties,
            int* ifail) {
  if (kernel_enter("OUBSSU", ifail)) return;
  if (null_outputs(dimension, order_u, order_v, n_u, n_v, control_points, u_knots, v_knots, properties) ||
      !tolerance || !box)
    return kernel_report("OUBSSU", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(surface, KERNEL_CLASS_SURFACE, &o);
  if (code == 0 && !good_tolerance(tolerance)) code = KERNEL_BAD_VALUE;
  for (int k = 0; k < 4 && code == 0; ++k)
    if (!std::isfinite(box[k])) code = KERNEL_BAD_VALUE;
  // The corners must be in strict order, so a box with no width in either direction is refused
  // before any conversion.
  if (code == 0 && !(box[2] > box[0] && box[3] > box[1])) code = KERNEL_BAD_VALUE;
  Kernel_surface_ranges ranges;
  if (code == 0) code = kernel_surface_ranges(store(), *surface, &ranges);
  if (code == 0) {
    // Limits are tested only where the surface is bounded, with a small allowance so that a box
    // taken from the surface's own range is not refused through rounding.
    const double eu = kernel_parameter_tolerance(ranges.u[0], ranges.u[1]);
    const double ev = kernel_parameter_tolerance(ranges.v[0], ranges.v[1]);
    if ((ranges.u_bounded && (box[0] < ranges.u[0] - eu || box[2] > ranges.u[1] + eu)) ||
        (ranges.v_bounded && (box[1] < ranges.v[0] - ev || box[3] > ranges.v[1] + ev)))
      code = KERNEL_OUTSIDE_RANGE;
  }
  Bsurface_data d;
  try {
    Handle(Geom_Surface) s = code == 0 ? occt_surface_of(store(), *surface) : nullptr;
    if (code == 0 && s.IsNull()) code = KERNEL_EVALUATION_FAILED;
    if (code == 0) {
      const gp_Pnt2d a = occt_uv(*o, box[0], box[1]), b = occt_uv(*o, box[2], box[3]);
      // The mapping may exchange the parameters or run one backwards, so the corners are sorted
      // again. This is also where the order changes from u0, v0, u1, v1 to the u0, u1, v0, v1 that
      // bsurface_over expects.
      const double occt_box[4] = {std::min(a.X(), b.X()), std::max(a.X(), b.X()), std::min(a.Y(), b.Y()),
                                  std::max(a.Y(), b.Y())};
      // A spun surface has Open CASCADE's u and v the other way about: its
      // B-surface is turned back into the kernel's.
      code = bsurface_over(s, occt_box, false, false, false, *tolerance, &d);
      if (code == 0 && o->type == KT_SPUN) {
        // Transposes the grid, reading from d while writing to t. With 2 poles in u and 3 in v of
        // dimension 3, pole (1, 0) moves from place 3 to place 9. The properties need no exchange
        // because no periodic direction was asked for and the list is empty; asking for one above
        // would mean exchanging them here too.
        Bsurface_data t = d;
        std::swap(t.order_u, t.order_v);
        std::swap(t.n_u, t.n_v);
        std::swap(t.u_knots, t.v_knots);
        for (int j = 0; j < d.n_v; ++j)
          for (int i = 0; i < d.n_u; ++i)
            for (int k = 0; k < d.dimension; ++k)
              t.poles[(static_cast<std::size_t>(i) * d.n_v + j) * d.dimension + k] =
                  d.poles[(static_cast<std::size_t>(j) * d.n_u + i) * d.dimension + k];
        d = t;
      }
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code == 0) code = hand_out(d, dimension, order_u, order_v, n_u, n_v, control_points, u_knots, v_knots, properties);
  kernel_report("OUBSSU", ifail, code);
}

// Finds the (u, v) of a point that must lie on the surface: one further away than
// KERNEL_ON_GEOMETRY is refused instead of being dropped onto it, and uv is then left alone.
void ENPAPS(const int* surface, const double point[3], double uv[2], int* ifail) {
  if (kernel_enter("ENPAPS", ifail)) return;
  if (!point || !uv) return kernel_report("ENPAPS", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(surface, KERNEL_CLASS_SURFACE, &o);
  for (int k = 0; k < 3 && code == 0; ++k)
    if (!std::isfinite(point[k])) code = KERNEL_BAD_VALUE;
  double u = 0, v = 0, distance = 0;
  if (code == 0) code = occt_surface_parameters(store(), *surface, point, &u, &v, &distance);
  if (code == 0 && distance > KERNEL_ON_GEOMETRY) code = KERNEL_NOT_ON_GEOMETRY;
  if (code != 0) return kernel_report("ENPAPS", ifail, code);
  uv[0] = u;
  uv[1] = v;
  kernel_report("ENPAPS", ifail, 0);
}

int PK_FACE_find_uvbox(int face, double uvbox[4]) {
  const char* routine = "PK_FACE_find_uvbox";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!uvbox) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const Store_object* f = nullptr;
  // The result is gathered here and copied out at the end, so a failure or an exception leaves the
  // caller's box untouched.
  double found[4] = {0, 0, 0, 0};
  int code = 0;
  try {
    const Kernel_shape* shape = nullptr;
    TopoDS_Face made;
    code = converted_face(face, &f, shape, &made);
    if (code == 0) {
      // The box of the face's (u, v) in the kernel's parameters of its
      // surface (as ENPBEN gives it).
      double u0, u1, v0, v1;
      occt_face_uv_bounds(made, u0, u1, v0, v1);
      const Store_object& surface = *store_find(store(), f->properties[KF_SURFACE].ints[0]);
      // Two opposite corners are mapped and then sorted one parameter at a time, since the
      // kernel's parameters may be exchanged or run the other way.
      const gp_Pnt2d a = kernel_uv(surface, u0, v0), b = kernel_uv(surface, u1, v1);
      found[0] = std::min(a.X(), b.X());
      found[1] = std::min(a.Y(), b.Y());
      found[2] = std::max(a.X(), b.X());
      found[3] = std::max(a.Y(), b.Y());
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_result(routine, code);
  std::copy(found, found + 4, uvbox);
  return kernel_result(routine, 0);
}

int PK_SURF_ask_uvbox(int surface, double uvbox[4]) {
  if (const int fault = kernel_enter_pk("PK_SURF_ask_uvbox")) return fault;
  if (!uvbox) return kernel_result("PK_SURF_ask_uvbox", KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  int code = kernel_lookup_class(&surface, KERNEL_CLASS_SURFACE, &o);
  Kernel_surface_ranges ranges;
  if (code == 0) code = kernel_surface_ranges(store(), surface, &ranges);
  // A periodic direction counts as limited because its range is one period. A surface that is
  // periodic in u but endless in v is still refused, as both directions need limits.
  if (code == 0 && ((!ranges.u_bounded && !ranges.u_periodic) || (!ranges.v_bounded && !ranges.v_periodic)))
    code = KERNEL_UNBOUNDED;
  if (code != 0) return kernel_result("PK_SURF_ask_uvbox", code);
  uvbox[0] = ranges.u[0];
  uvbox[1] = ranges.v[0];
  uvbox[2] = ranges.u[1];
  uvbox[3] = ranges.v[1];
  return kernel_result("PK_SURF_ask_uvbox", 0);
}
