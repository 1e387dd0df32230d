// Kernel edges and curves read back into GCO entities.
#include "psbody/reports/ps_readback.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/brep/curves/curve_services.h"
#include "math/vectors.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "runtime/core/run_state.h"

namespace {

// Period of a conic's angle; trim_intersection_curve takes it off a start angle that lies past the
// end angle.
constexpr double TWO_PI = 6.283185307179586;

bool tracing() { return run_settings.nx_reader.read_diags != 0; }

// Puts the record into the slot *next (the block grown when full) with a
// header of the type and usage; the gco id, or -1.
int add_entity(GCO_block_struct* block, int* next, int type, char usage, int he_id, void* record) {
  // The slot index is the gco id. *next moves on only once the slot is filled, so after -1 the
  // record is in no slot and stays with the caller, which is why rd_line and read_bspline free
  // theirs. num_ents is only ever raised here, because *next may run below it.
  if (*next >= block->n_alloc && increase_gco_block(block, 16) != 0) return -1;
  ENTITY_HEADER* header = create_entity_header(600, type, 1, 'm', 'y', 'y', usage);
  if (!header) return -1;
  const int id = *next;
  HEntity_definition& slot = block->gco_data[id];
  slot.he_id = he_id;
  slot.tg_id = -1;
  slot.header = header;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.entity = record;
  ++*next;
  if (block->num_ents < *next) block->num_ents = *next;
  return id;
}

// Kernel identifier of an entity, or the tag itself when the kernel has none to give. Slots store
// this number as he_id, and rd_vert_ps and rd_fin_curve_ps look entities up by it, so both sides
// of a comparison must come through this function.
int identifier_of(int tag) {
  int id = 0, ifail = 0;
  OUIDEN(&tag, &id, &ifail);
  return ifail == 0 ? id : tag;
}

// Values of a kernel real list, fetched in one call from position 1. A failed enquiry and an empty
// list both give an empty vector, so callers treat empty as an error without seeing the kernel's
// code.
std::vector<double> reals_of(int list) {
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  std::vector<double> values(ifail == 0 && count > 0 ? count : 0);
  const int one = 1;
  if (!values.empty()) GTRLLI(&list, &one, &count, values.data(), &ifail);
  if (ifail != 0) values.clear();
  return values;
}

// Unlike reals_of, this hands the kernel's code back, because an entity with no constituents is a
// normal answer and must be told apart from a failed read. The values count only when *ifail is 0.
std::vector<int> tags_of(int list, int* ifail) {
  int count = 0;
  COLIST(&list, &count, ifail);
  std::vector<int> values(*ifail == 0 && count > 0 ? count : 0);
  const int one = 1;
  if (!values.empty()) GTTGLI(&list, &one, &count, values.data(), ifail);
  return values;
}

// Used for the property tokens of a B-spline. When the list cannot be counted the result is empty,
// and the curve is then taken as not periodic.
std::vector<int> ints_of(int list) {
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  std::vector<int> values(ifail == 0 && count > 0 ? count : 0);
  const int one = 1;
  if (!values.empty()) GTINLI(&list, &one, &count, values.data(), &ifail);
  return values;
}

// The constituents of the class of an entity.
int constituents(int entity, int entity_class, std::vector<int>* out) {
  // A count of 0 is a success with an empty result, and the list is not touched then. After a
  // nonzero return the contents of out must not be used.
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  if (ifail != 0) return ifail;
  out->clear();
  if (count > 0) *out = tags_of(list, &ifail);
  return ifail;
}

// The (u, v) of a curve in the plane z = 0 times the factor.
void scale_uv_curve(PCURVE* uv, double factor) {
  // The poles are stored relative to the origin, so both have to be scaled: origin 2 and pole 3
  // stand for 5, and with factor 1000 they become 2000 and 3000, standing for 5000. The third
  // coordinate is 0 and the weight must keep its value, so neither is touched.
  for (int m = 0; m < 2; ++m) uv->origin[m] *= factor;
  for (int i = 0; i < uv->npoints; ++i) {
    uv->poles[i][0] *= factor;
    uv->poles[i][1] *= factor;
  }
}

// The B-spline data of the kernel as a PCURVE: 3D control points scaled
// and relative to the first, or (u, v) of an SP curve unscaled; the knots
// from the second one on.
PCURVE* pcurve_from_bspline(std::vector<double> cps, int dim, int order, int n, std::vector<double> knots,
                            bool periodic, bool sp, double knot_divisor) {
  // The points and knots come in by value because unwrapping changes them. It has to run before
  // the size checks, which expect the full form of n + order knots; n is updated with it.
  if (periodic) unwrap_periodic_bcurve(cps, dim, &n, order, knots);
  const int p = order - 1;
  if (n < order || static_cast<int>(knots.size()) < n + order ||
      static_cast<int>(cps.size()) < n * dim)
    return nullptr;
  // Dividing before the extents are taken keeps knots and extents in the same parameter. A divisor
  // of 0 leaves the kernel's parameter, which read_bspline needs for comparing against the
  // kernel's own interval.
  if (knot_divisor != 0)
    for (double& k : knots) k /= knot_divisor;
  // The dimension counts the weight: an SP curve has 2 values per point or 3 with a weight, a
  // space curve 3 or 4. Points without one get weight 1.
  const bool rational = sp ? dim == 3 : dim == 4;
  std::vector<double> poles(4 * n);
  double origin[3] = {0, 0, 0};
  const double scale = sp ? 1.0 : run_settings.scale;
  if (sp) {
    origin[0] = cps[0];
    origin[1] = cps[1];
  } else {
    for (int m = 0; m < 3; ++m) origin[m] = cps[m] * scale;
  }
  for (int i = 0; i < n; ++i) {
    const double* c = &cps[i * dim];
    if (sp) {
      poles[4 * i] = c[0] - origin[0];
      poles[4 * i + 1] = c[1] - origin[1];
      poles[4 * i + 2] = 0;
      poles[4 * i + 3] = rational ? c[2] : 1;
    } else {
      for (int m = 0; m < 3; ++m) poles[4 * i + m] = c[m] * scale - origin[m];
      poles[4 * i + 3] = rational ? c[3] : 1;
    }
  }
  // The valid range of a B-spline of degree p runs from knot p to knot n: with order 4 and 6 poles
  // there are 10 knots and the range is knots[3] to knots[6]. The record holds neither the first
  // nor the last of the full knots, so n + p - 1 of them are used, the same count
  // fit_cubic_through_points builds.
  const double extents[2] = {knots[p], knots[n]};
  return create_pcurve(PCURVE_MODE_NURBS, p, n, poles.data(), knots.data() + 1, origin, 0, extents, 0,
                       rational ? 1 : 0, 0, 0, 0);
}

using Bspline_reader = void (*)(const int*, int*, int*, int*, int*, int*, int*, int*);

}  // namespace

// A setting of zero or below counts as not set. The value goes to the kernel without the model
// scale, so it is in the kernel's units.
double ps_bspline_read_tolerance() {
  return run_settings.nx_reader.surf_tol > 0 ? run_settings.nx_reader.surf_tol : 1e-6;
}

// Turns the periodic form (n poles, n + 1 knots) into the open form by repeating the first order -
// 1 poles at the end and continuing the knots by one period on both sides. With order 4, 4 poles
// and knots 0 1 2 3 4, the result is 7 poles and the knots -3 to 7, 11 in all, and the valid range
// is still 0 to 4. Order 1 or fewer than two knots leave everything unchanged.
void unwrap_periodic_bcurve(std::vector<double>& cps, int dim, int* n_poles, int order, std::vector<double>& knots) {
  const int n = *n_poles, extra = order - 1;
  if (n < 1 || extra < 1 || knots.size() < 2) return;
  for (int i = 0; i < extra && i < n; ++i)
    for (int m = 0; m < dim; ++m) cps.push_back(cps[i * dim + m]);
  const std::vector<double> base = knots;  // n + 1 knots
  const int m = static_cast<int>(base.size()) - 1;
  const double period = base[m] - base[0];
  std::vector<double> full;
  // The knots before the start are the last ones of the period moved back by its length, in rising
  // order: 1, 2, 3 become -3, -2, -1 for a period of 4. The later loop mirrors this with 5, 6, 7.
  for (int i = extra; i >= 1; --i) full.push_back(base[m - i] - period);
  full.insert(full.end(), base.begin(), base.end());
  for (int i = 1; i <= extra; ++i) full.push_back(base[i] + period);
  knots.swap(full);
  *n_poles = n + extra;
}

// The tolerance is relative to the length of the range, so it suits any parametrisation: for 0 to
// 4 it is 4e-6, so an interval ending at 4.000001 counts as the whole curve and one ending at 3 as
// a trim. An interval reaching beyond the range also counts.
bool ps_interval_trims(const double range[2], const double interval[2]) {
  const double tol = 1e-6 * (range[1] - range[0]);
  return std::fabs(interval[0] - range[0]) > tol || std::fabs(interval[1] - range[1]) > tol;
}

// Asks for the identifier itself instead of using identifier_of, so the message can say whether
// the number it prints is an identifier or a tag.
void log_ps_entity(int gco_id, const char* kind, int tag) {
  if (!tracing()) return;
  int id = 0, ifail = 0;
  OUIDEN(&tag, &id, &ifail);
  if (ifail == 0) {
    log_read("Parasolid id %d  %s entity  gco id %d\n", id, kind, gco_id);
  } else {
    log_read("Parasolid tag %d  %s entity  gco id %d\n", tag, kind, gco_id);
  }
}

// A kernel line is root + t * direction with t a length, so the scale applies to the root and to
// both parameters but not to the direction. With scale 1000, root x 0.1, direction +x and range 0
// to 0.05, the string runs from 100 to 150.
int rd_line(int curve, const double root[3], const double direction[3], GCO_block_struct* block, int* next) {
  double range[2];
  int ifail = 0;
  ENCUPA(&curve, range, &ifail);
  if (ifail != 0) return log_error_fail("Error in determination of parametric extents for line id %d\n", curve);
  const double s = run_settings.scale;
  double pts[6];
  for (int m = 0; m < 3; ++m) {
    pts[m] = root[m] * s + range[0] * s * direction[m];
    pts[3 + m] = root[m] * s + range[1] * s * direction[m];
  }
  STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END);
  if (!string) return -1;
  const int id = add_entity(block, next, GCO_STRING, 'n', identifier_of(curve), string);
  if (id < 0) {
    free_string(&string);
    return -1;
  }
  log_ps_entity(id, "line", curve);
  return 0;
}

namespace {

// Shared end of rd_circle and rd_ellipse. The centre arrives already scaled while the radii a and
// b are scaled here; the range is made of angles and stays as the kernel gives it. For an arc b is
// not used.
int add_conic(int curve, int mode, const double centre[3], const double x[3], const double y[3], const double n[3],
              double a, double b, GCO_block_struct* block, int* next, const char* kind) {
  double range[2];
  int ifail = 0;
  ENCUPA(&curve, range, &ifail);
  if (ifail != 0) {
    return log_error_fail(mode == CONIC_MODE_ARC ? "Error in determination of parametric extents for circle id %d\n"
                                                 : "Error in determination of parametric extents for ellipse id %d\n",
                          curve);
  }
  // Row-wise 3x3 matrix with the axes x, y and n as its columns.
  double orient[9];
  for (int i = 0; i < 3; ++i) {
    orient[3 * i] = x[i];
    orient[3 * i + 1] = y[i];
    orient[3 * i + 2] = n[i];
  }
  // The conic stores its centre in its own axes, not in model coordinates. A centre (10, 20, 0)
  // with x = (0, 1, 0) and y = (-1, 0, 0) gives (20, -10, 0).
  const double vertex[3] = {vector_dot(centre, x), vector_dot(centre, y), vector_dot(centre, n)};
  const double s = run_settings.scale;
  CONIC* conic = mode == CONIC_MODE_ARC
                     ? create_conic(CONIC_MODE_ARC, vertex, a * s, range[0], range[1], orient)
                     : create_conic(CONIC_MODE_ELLIPSE, vertex, 0.0, a * s, b * s, range[0], range[1], orient);
  if (!conic) return -1;
  const int id = add_entity(block, next, GCO_CONIC, 'n', identifier_of(curve), conic);
  if (id < 0) return -1;
  log_ps_entity(id, kind, curve);
  return 0;
}

}  // namespace

int rd_circle(int curve, const double centre_m[3], GCO_block_struct* block, int* next) {
  const double s = run_settings.scale;
  const double centre[3] = {centre_m[0] * s, centre_m[1] * s, centre_m[2] * s};
  int kind = 0, ifail = 0;
  double c[3], axis[3], ref[3], radius = 0, unused = 0;
  OUTCUR(&curve, &kind, c, axis, ref, &radius, &unused, &ifail);
  if (ifail != 0) return -1;
  // The x axis is the direction from the centre to the kernel's point at parameter 0, so the
  // angles add_conic reads from the kernel are measured from the right place. Both points are
  // still in kernel units, which does no harm since only the direction is kept.
  const double t0 = 0;
  double p0[3];
  ENPOPC(&curve, &t0, p0, &ifail);
  if (ifail != 0) return log_error_fail("Error in evaluation of x axis position for circle id %d\n", curve);
  double x[3], y[3], n[3];
  vec_sub(p0, c, x);
  if (normalise_vector(x) != 0) return log_error_fail("Error in evaluation of u vector for circle id %d\n", curve);
  // y is axis cross x, so angles grow in the kernel's sense around the circle's axis. The normal
  // is then formed from x and y, which keeps the three axes a right-handed frame.
  if (cross_product_tol(axis, x, y, 1e-6) != 0)
    return log_error_fail("Error in evaluation of v vector for circle id %d\n", curve);
  if (cross_product_tol(x, y, n, 1e-6) != 0)
    return log_error_fail("Error in evaluation of normal vector for circle id %d\n", curve);
  return add_conic(curve, CONIC_MODE_ARC, centre, x, y, n, radius, 0, block, next, "circle");
}

// The two axes come straight from the kernel, so no point is evaluated as in rd_circle. a has to
// belong to major and b to minor, because they become the radii along x and y. Axes that are zero
// or parallel end in an error.
int rd_ellipse(int curve, const double centre_m[3], const double major[3], const double minor[3], double a, double b,
               GCO_block_struct* block, int* next) {
  const double s = run_settings.scale;
  const double centre[3] = {centre_m[0] * s, centre_m[1] * s, centre_m[2] * s};
  double x[3], y[3], n[3];
  vec_copy(major, x);
  vec_copy(minor, y);
  if (normalise_vector(x) != 0) return log_error_fail("Error in evaluation of u vector for ellipse id %d\n", curve);
  if (normalise_vector(y) != 0) return log_error_fail("Error in evaluation of v vector for ellipse id %d\n", curve);
  if (cross_product_tol(x, y, n, 1e-6) != 0)
    return log_error_fail("Error in evaluation of normal vector for ellipse id %d\n", curve);
  return add_conic(curve, CONIC_MODE_ELLIPSE, centre, x, y, n, a, b, block, next, "ellipse");
}

namespace {

// Picks the kernel enquiry that supplies the B-spline data and the wording of the messages. Only
// spcurve yields points in the (u, v) of a surface; the other two give points in space.
enum class Bspline_kind { bcurve, trcurve, spcurve };

// Common reader of the three B-spline kinds: kernel data, PCURVE, slot, trim, then the kernel's
// interval. Once the slot is filled the record belongs to the block, so a later error returns -1
// without freeing it and with *next already moved on.
int read_bspline(int curve, Bspline_kind kind, GCO_block_struct* block, int* next) {
  const char* what = kind == Bspline_kind::bcurve ? "curve" : kind == Bspline_kind::trcurve ? "trimmed curve" : "SP curve";
  if (tracing()) {
    if (kind == Bspline_kind::spcurve) {
      log_read("      rd_curve %d\n", curve);
    } else {
      log_read("      rd_curve id %d\n", curve);
    }
  }
  int dim = 0, order = 0, n = 0, cps = 0, knots = 0, props = 0, surface = 0, ifail = 0;
  if (kind == Bspline_kind::bcurve) {
    OUBSPC(&curve, &dim, &order, &n, &cps, &knots, &props, &ifail);
  } else if (kind == Bspline_kind::trcurve) {
    // OUBSCU takes a tolerance for the B-spline it returns, in kernel units; OUBSPC, used for true
    // B-curves, needs none.
    const double tol = 1e-4;
    OUBSCU(&curve, &tol, &dim, &order, &n, &cps, &knots, &props, &ifail);
  } else {
    OUSPCU(&curve, &surface, &dim, &order, &n, &cps, &knots, &ifail);
  }
  if (ifail != 0) return log_error_fail("Error %d in read of %s id %d\n", ifail, what, curve);
  bool periodic = false;
  // Token 13701 among the properties marks a periodic curve. The SP enquiry returns no property
  // list, so SP curves are read in the open form.
  if (kind != Bspline_kind::spcurve)
    for (int p : ints_of(props))
      if (p == 13701) periodic = true;
  const std::vector<double> points = reals_of(cps);
  if (points.empty()) return log_error_fail("Error %d in reading control points for %s id %d\n", 0, what, curve);
  const std::vector<double> knot_values = reals_of(knots);
  // A periodic curve comes with one period of knots, an open one with the full set: for 6 poles of
  // order 4 that is 7 or 10. It is checked here because unwrapping indexes into the knots without
  // looking at their count again.
  const std::size_t wanted = periodic ? n + 1 : n + order;
  if (knot_values.size() < wanted)
    return log_error_fail("Error %d in reading knot values for %s id %d\n", 0, what, curve);
  PCURVE* pcurve = pcurve_from_bspline(points, dim, order, n, knot_values, periodic,
                                       kind == Bspline_kind::spcurve, 0);
  if (!pcurve) return -1;
  // The (u, v) points mean nothing without their surface. rd_fin_curve_ps uses this tag to find
  // the surface's slot and map the curve into space.
  if (kind == Bspline_kind::spcurve) pcurve->sp_surface_tag = surface;
  const int id = add_entity(block, next, GCO_PCURVE, 'n', identifier_of(curve), pcurve);
  if (id < 0) {
    free_pcurve(&pcurve);
    return -1;
  }
  // trim_pcurve gets the address of the slot's pointer, so the curve is read again from the slot
  // afterwards instead of going on with pcurve.
  PCURVE** slot_curve = reinterpret_cast<PCURVE**>(&block->gco_data[id].entity);
  if (trim_pcurve(slot_curve) != 0) {
    if (kind == Bspline_kind::spcurve) return log_error_fail("Error in trim of SP curve id %d\n", curve);
    log_error(kind == Bspline_kind::bcurve ? "Error in trim of curve id %d\n" : "Error in trim of trimmed curve id %d\n",
              curve);
    return -1;
  }
  double interval[2];
  ENCUPA(&curve, interval, &ifail);
  if (ifail != 0) {
    if (kind == Bspline_kind::spcurve)
      return log_error_fail("Error in read for trimming extents for SP curve id %d\n", curve);
    log_error(kind == Bspline_kind::bcurve ? "Error in read for trimming extents for curve id %d\n"
                                           : "Error in read for trimming extents for trim curve id %d\n",
              curve);
    return -1;
  }
  PCURVE* made = *slot_curve;
  double range[2];
  get_pcurve_extents(made, &range[0], &range[1]);
  // The kernel may use only part of the B-spline. Both intervals are in the kernel's parameter
  // because the knots were not divided, so they can be compared and copied directly.
  if (ps_interval_trims(range, interval)) {
    made->trim_flag = 1;
    made->extents[0] = interval[0];
    made->extents[1] = interval[1];
  }
  if (tracing())
    log_read(kind == Bspline_kind::bcurve ? "      rd_curve end\n"
                                          : kind == Bspline_kind::trcurve ? "      rd_trcurve end\n"
                                                                          : "      rd_spcurve end\n");
  log_ps_entity(id, kind == Bspline_kind::bcurve ? "bspline" : kind == Bspline_kind::trcurve ? "trcurve" : "spcurve",
                curve);
  return 0;
}

}  // namespace

int rd_bcurve(int curve, GCO_block_struct* block, int* next) {
  return read_bspline(curve, Bspline_kind::bcurve, block, next);
}
int rd_trcurve(int curve, GCO_block_struct* block, int* next) {
  return read_bspline(curve, Bspline_kind::trcurve, block, next);
}
int rd_spcurve(int curve, GCO_block_struct* block, int* next) {
  return read_bspline(curve, Bspline_kind::spcurve, block, next);
}

// Reads a kernel curve of a supported type into the next slot. On success the new entity is at
// *next - 1, and callers rely on that to find it. Its usage is 'n'; a caller that makes it the
// curve of an edge sets 'g' afterwards.
int rd_curve(int curve, GCO_block_struct* block, int* next) {
  if (tracing()) log_read("      rd_curve id %d\n", curve);
  int kind = 0, ifail = 0;
  double first[3], second[3], third[3], v1 = 0, v2 = 0;
  // What the three vectors hold depends on the type: root and direction for a line, centre for a
  // circle, centre with major and minor axis for an ellipse, whose radii are v1 and v2. For the
  // B-spline types only the type is used and the data is fetched again.
  OUTCUR(&curve, &kind, first, second, third, &v1, &v2, &ifail);
  if (ifail != 0) {
    log_info("  Error %d in read of PS curve id %d\n", ifail, curve);
    return -1;
  }
  if (tracing()) log_read("      curve is type %d\n", kind);
  int r;
  switch (kind) {
    case KERNEL_CURVE_LINE:
      r = rd_line(curve, first, second, block, next);
      break;
    case KERNEL_CURVE_CIRCLE:
      r = rd_circle(curve, first, block, next);
      break;
    case KERNEL_CURVE_ELLIPSE:
      r = rd_ellipse(curve, first, second, third, v1, v2, block, next);
      break;
    case KERNEL_CURVE_BCURVE:
      r = rd_bcurve(curve, block, next);
      break;
    case KERNEL_CURVE_SPCURVE:
      r = rd_spcurve(curve, block, next);
      break;
    case KERNEL_CURVE_TRIMMED:
      r = rd_trcurve(curve, block, next);
      break;
    default:
      log_error("Error in read of curve id %d ", curve);
      return log_error_fail(" => unsupported type %d\n", kind);
  }
  if (tracing()) log_read("      rd_curve end\n");
  return r;
}

// Limits the curve to the part between two points and makes it run from start to end. The points
// must be in the block's units; their parameters are found by projection, so they need not lie
// exactly on the curve.
int trim_intersection_curve(GCO_block_struct* block, int curve, const double start[3], const double end[3], int edge) {
  double foot[3], t0 = 0, t1 = 0, d = 0;
  if (project_point_gco_curve(block, curve, start, foot, &t0, &d) != 0)
    return log_error_fail("Error in trimming of intersection curve for edge %d\n", edge);
  if (project_point_gco_curve(block, curve, end, foot, &t1, &d) != 0)
    return log_error_fail("Error in trimming of intersection curve for Edge %d\n", edge);
  bool reverse = false;
  if (t0 > t1) {
    const HEntity_definition& slot = block->gco_data[curve];
    const auto* conic = slot.header->entity_type == GCO_CONIC ? static_cast<const CONIC*>(slot.entity) : nullptr;
    if (conic && (conic->type == 'a' || conic->type == 'e')) {
      // On a closed conic a start angle above the end angle means the arc crosses the angle 0, not
      // that it runs backwards. Start 5.5 and end 1.0 become -0.783 and 1.0, an arc of 1.783
      // across the seam.
      t0 -= TWO_PI;
    } else {
      // For other curves it means the curve runs against the edge. Parameters 3 and 1 are set as
      // the range 1 to 3 and the curve is turned only after that, because the range refers to the
      // parameter before the turn.
      std::swap(t0, t1);
      reverse = true;
    }
  }
  if (set_gco_curve_range(block, curve, t0, t1) != 0)
    return log_error_fail("Error in trim of intersection curve for edge %d\n", edge);
  if (reverse) reverse_curve(&block->gco_data[curve]);
  return 0;
}

// First choice for an edge's curve: the kernel's B-spline of the edge. An invalid surface leads to
// the fins' curves, any other error or a degenerate result to the edge's own curve, which itself
// falls back to the fins when there is none. The fallbacks never come back here, so the chain
// ends. An unreadable point or knot list is an error without a fallback.
int rd_edge_curve_ps(int edge, GCO_block_struct* block, int* next, int first) {
  if (tracing()) log_read("         rd_edge_curve_ps id %d\n", edge);
  const double tol = ps_bspline_read_tolerance();
  const int option = 0;
  int dim = 0, order = 0, n = 0, cps = 0, knots = 0, props = 0, ifail = 0;
  OUBSED(&edge, &tol, &option, &dim, &order, &n, &cps, &knots, &props, &ifail);
  if (ifail == KERNEL_INVALID_SURFACE) return rd_fin_curve_ps(edge, block, next, first);
  if (ifail != 0 || order <= 1 || n < order) return rd_create_curve_ps(edge, block, next, first);
  bool periodic = false;
  for (int p : ints_of(props))
    if (p == 13701) periodic = true;
  const std::vector<double> points = reals_of(cps);
  if (points.empty()) return log_error_fail("Error %d in reading control points for edge id %d\n", 0, edge);
  const std::vector<double> knot_values = reals_of(knots);
  if (knot_values.size() < static_cast<std::size_t>(periodic ? n + 1 : n + order))
    return log_error_fail("Error %d in reading knot values for edge id %d\n", 0, edge);
  // The parameter length is brought to 1: knots 0 to 4 become 0 to 1. They are divided but not
  // shifted. A span that is not positive gives divisor 1, leaving the knots alone.
  const double span = knot_values.back() - knot_values.front();
  PCURVE* pcurve = pcurve_from_bspline(points, dim, order, n, knot_values, periodic, false, span > 0 ? span : 1);
  if (!pcurve) return -1;
  // The curve was made for this edge, so it has no kernel identifier and is filed under 0.
  const int id = add_entity(block, next, GCO_PCURVE, 'g', 0, pcurve);
  if (id < 0) {
    free_pcurve(&pcurve);
    return -1;
  }
  if (trim_pcurve(reinterpret_cast<PCURVE**>(&block->gco_data[id].entity)) != 0)
    return log_error_fail("Error in trim of curve id %d\n", edge);
  log_ps_entity(id, "edge curve", edge);
  if (tracing()) log_read("         rd_edge_curve_ps end\n");
  return 0;
}

namespace {

// The piece of a fin's curve under the fin, from 65 points the kernel gives
// along it (metres, scaled), fitted as a cubic PCURVE in the next slot
// (usage 'g'): 0, or -1 when no fin's curve can be sampled.
int sampled_fin_curve(const std::vector<int>& fins, GCO_block_struct* block, int* next) {
  // Any failure with one fin moves on to the next; only a failure to get a slot ends the search at
  // once.
  for (const int fin : fins) {
    if (fin == 0) continue;
    int curve = 0, ifail = 0;
    IDCOFE(&fin, &curve, &ifail);
    if (ifail != 0 || curve == 0) continue;
    const int one = 1;
    int kind = 0, sense = 1;
    double p0[3], p1[3], t0 = 0, t1 = 0;
    // Gives the parameters at which the fin starts and ends on its curve. The sense is not used:
    // the samples follow the rising parameter, and for an edge with two vertices rd_edge_ps turns
    // the curve later if it runs the other way.
    OUGEEF(&fin, &one, &curve, &kind, p0, &t0, p1, &t1, &sense, &ifail);
    if (ifail != 0 || !(t1 > t0)) continue;
    constexpr int n = 65;
    std::vector<double> points(3 * n);
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
      // Even steps including both ends: for 2 to 4, sample 32 of 0 to 64 is at 3.
      const double t = t0 + (t1 - t0) * i / (n - 1);
      ENPOPC(&curve, &t, &points[3 * static_cast<std::size_t>(i)], &ifail);
      ok = ifail == 0;
    }
    if (!ok) continue;
    for (double& x : points) x *= run_settings.scale;
    PCURVE* pcurve = nullptr;
    // The points are scaled by now, so the distance below which samples count as coincident has to
    // be scaled too.
    if (fit_cubic_through_points(points.data(), n, 1e-6 * run_settings.scale, &pcurve) != 0 || !pcurve) continue;
    if (add_entity(block, next, GCO_PCURVE, 'g', 0, pcurve) < 0) {
      free_pcurve(&pcurve);
      return -1;
    }
    return 0;
  }
  return -1;
}

}  // namespace

// Curve of an edge taken from one of its fins. A curve in space is used as it is; an SP curve is
// mapped through its surface, which must already be in the block between first and the curve. If
// neither fin gives a result the kernel samples the curve instead.
int rd_fin_curve_ps(int edge, GCO_block_struct* block, int* next, int first) {
  if (tracing()) log_read("         rd_fin_curve_ps id %d\n", edge);
  std::vector<int> fins;
  int ifail = constituents(edge, KERNEL_CLASS_FIN, &fins);
  if (ifail != 0 || fins.empty()) return log_error_fail("Error %d in read for fins for edge curve id %d\n", ifail, edge);
  // Gives exactly two entries: a lone fin gets a 0 beside it, which the loops skip, and fins
  // beyond the second are dropped.
  fins.resize(2, 0);
  if (fins[0] == 0 && fins[1] == 0)
    return log_error_fail("Error in definition of geometry curve for SP curve id %d\n", edge);
  for (int which = 0; which < 2; ++which) {
    const int fin = fins[which];
    if (fin == 0) continue;
    std::vector<int> curves;
    ifail = constituents(fin, KERNEL_CLASS_CURVE, &curves);
    if (ifail != 0 || curves.size() != 1) continue;
    const int before = *next;
    if (rd_curve(curves[0], block, next) != 0 || *next == before) continue;
    const int id = *next - 1;
    int kind = 0;
    double a[3], b[3], c[3], v1 = 0, v2 = 0;
    OUTCUR(&curves[0], &kind, a, b, c, &v1, &v2, &ifail);
    if (ifail != 0) return log_error_fail("Error %d in read of curve for edge curve id %d\n", ifail, edge);
    if (kind != KERNEL_CURVE_SPCURVE) {
      block->gco_data[id].header->usage = 'g';
      log_ps_entity(id, "fin curve", edge);
      if (tracing()) log_read("         rd_fin_curve_ps end\n");
      return 0;
    }
    // An SP curve (turned when it comes from the second fin) maps through
    // its surface, found by its identifier among the slots read before.
    if (which == 1) reverse_curve(&block->gco_data[id]);
    auto* uv = static_cast<PCURVE*>(block->gco_data[id].entity);
    const int surface_id = identifier_of(uv->sp_surface_tag);
    int surface_slot = -1;
    // Edges are filed under their tag, not their identifier, so their number can equal the
    // surface's by chance; they are excluded by type, as are curves and vertices.
    for (int i = std::max(first, 0); i < id && surface_slot < 0; ++i) {
      const HEntity_definition& slot = block->gco_data[i];
      if (slot.header && slot.entity && slot.he_id == surface_id && slot.header->entity_type != GCO_PCURVE &&
          slot.header->entity_type != GCO_EDGE && slot.header->entity_type != GCO_VERTEX)
        surface_slot = i;
    }
    if (surface_slot >= 0) {
      // A plane of the block is parametrised by length in the block's
      // units, the kernel's plane in the kernel's.
      if (block->gco_data[surface_slot].header->entity_type == GCO_PLANE) scale_uv_curve(uv, run_settings.scale);
      PCURVE* model = nullptr;
      if (uv_curve_to_model_pcurve(uv, &block->gco_data[surface_slot], 1e-4, &model) != 0 || !model)
        return log_error_fail("Error in creation of geometry curve for SP curve id %d\n", edge);
      // The curve in space takes the place of the (u, v) curve in the same slot with the same
      // header, so the id stays valid. The old one is freed only after the new one exists.
      free_pcurve(&uv);
      block->gco_data[id].entity = model;
      block->gco_data[id].header->usage = 'g';
      log_ps_entity(id, "fin curve", edge);
      if (tracing()) log_read("         rd_fin_curve_ps end\n");
      return 0;
    }
    // Its surface is not there: the entity goes again, the next fin is
    // tried.
    free_gco_entity(block->gco_data, id);
    // The slot is blanked and *next set back, so the next fin's curve lands in the same slot and
    // no hole is left. num_ents goes down only if this slot was the last one counted.
    block->gco_data[id] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    *next = id;
    if (block->num_ents == id + 1) block->num_ents = id;
  }
  // No surface of either fin's SP curve is among the slots (the surface of
  // a face read as the B-surface of the face): the piece of the first fin's
  // curve that the edge runs along, sampled by the kernel and fitted.
  if (sampled_fin_curve(fins, block, next) == 0) {
    log_ps_entity(*next - 1, "fin curve", edge);
    return 0;
  }
  return log_error_fail("Error in definition of geometry curve for SP curve id %d\n", edge);
}

// Curve of an edge from the one curve the kernel attaches to it, cut to its vertices. An edge
// without a curve goes on to its fins; more than one curve or more than two vertices is an error.
int rd_create_curve_ps(int edge, GCO_block_struct* block, int* next, int first) {
  if (tracing()) log_read("         rd_create_curve_ps id %d\n", edge);
  std::vector<int> curves;
  int ifail = constituents(edge, KERNEL_CLASS_CURVE, &curves);
  if (ifail != 0) return log_error_fail("Error %d in read for curve for edge id %d\n", ifail, edge);
  if (curves.empty()) return rd_fin_curve_ps(edge, block, next, first);
  if (curves.size() > 1)
    return log_error_fail("Error in count %d in read for curve for edge id %d\n", static_cast<int>(curves.size()), edge);
  int curve = curves[0];
  int kind = 0;
  double a[3], b[3], c[3], v1 = 0, v2 = 0;
  OUTCUR(&curve, &kind, a, b, c, &v1, &v2, &ifail);
  if (ifail != 0) return log_error_fail("Error %d in read for curve tag for edge id %d\n", ifail, edge);
  std::vector<int> vertices;
  ifail = constituents(edge, KERNEL_CLASS_VERTEX, &vertices);
  if (ifail != 0 || (vertices.size() != 0 && vertices.size() != 2 && vertices.size() != 1))
    return log_error_fail("Error in vertex count for edge id %d\n", edge);
  if (vertices.size() != 2) {
    // A closed edge: its curve as it is.
    if (rd_curve(curve, block, next) != 0)
      return log_error_fail("Error in curve data read - type %d for edge id %d\n", kind, edge);
    return 0;
  }
  double ends[6];
  const double s = run_settings.scale;
  for (int k = 0; k < 2; ++k) {
    int point = 0;
    IDPOFV(&vertices[k], &point, &ifail);
    if (ifail == 0) OUTPOI(&point, ends + 3 * k, &ifail);
    if (ifail != 0) return log_error_fail("Error in vertex processing for edge id %d\n", edge);
  }
  // The ends are still in kernel units here, as is the limit. On so short an edge projecting the
  // ends would not give a usable range, so a straight piece between the two points replaces the
  // curve, which is not read at all. Ends 3e-6 apart at scale 1000 give a piece 0.003 long.
  if (point_distance(ends, ends + 3) < 5e-6) {
    double pts[6];
    for (int i = 0; i < 6; ++i) pts[i] = ends[i] * s;
    STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END);
    PCURVE* pcurve = nullptr;
    const int r = string ? string_to_pcurve(string, &pcurve) : -1;
    if (string) free_string(&string);
    if (r != 0 || !pcurve) return -1;
    if (add_entity(block, next, GCO_PCURVE, 'g', 0, pcurve) < 0) {
      free_pcurve(&pcurve);
      return -1;
    }
    return 0;
  }
  if (rd_curve(curve, block, next) != 0)
    return log_error_fail("Error in curve data read - type %d for edge id %d\n", kind, edge);
  // Scaled only now, after the short-edge test, because the curve just read is in the block's
  // units and the trim projects onto it.
  for (double& x : ends) x *= s;
  // The edge runs from its first vertex to its second.
  if (trim_intersection_curve(block, *next - 1, ends, ends + 3, edge) != 0) return -1;
  block->gco_data[*next - 1].header->usage = 'g';
  if (tracing()) log_read("         rd_create_curve_ps end\n");
  return 0;
}

namespace {

// Adds the edge at the end of the vertex's list, which drop_last_edge counts on when it takes it
// back. If memory runs out the old list stays valid and the edge is not added.
void append_edge(VERTEX* v, int edge) {
  auto* list = static_cast<int*>(gco_realloc(v->edgelist, sizeof(int) * (v->ncurves + 1)));
  if (!list) return;
  v->edgelist = list;
  v->edgelist[v->ncurves++] = edge;
}

// Removes the edge from the vertex when it is the last listed there.
void drop_last_edge(GCO_block_struct* block, int vertex, int edge) {
  // Index 0 means no vertex: new edges start with both vertex ids at 0, and an edge that failed
  // early may still have them so.
  if (vertex <= 0 || vertex >= block->num_ents) return;
  HEntity_definition& slot = block->gco_data[vertex];
  if (!slot.header || slot.header->entity_type != GCO_VERTEX || !slot.entity) return;
  auto* v = static_cast<VERTEX*>(slot.entity);
  // Only the count goes down; the array keeps its size and the next append_edge resizes it.
  if (v->ncurves > 0 && v->edgelist[v->ncurves - 1] == edge) --v->ncurves;
}

}  // namespace

// Finds or makes the GCO vertex of a kernel vertex and lists the edge there. Slots from first on
// are searched by identifier, so edges meeting at a vertex share one record. point goes in as the
// curve's end and comes out as the vertex's position.
int rd_vert_ps(int vertex, int edge_gco_id, GCO_block_struct* block, int* next, int first, double point[3],
               int* gco_id) {
  if (tracing()) log_read("         rd_vert_ps id %d\n", vertex);
  const int identifier = identifier_of(vertex);
  for (int i = std::max(first, 0); i < *next && i < block->num_ents; ++i) {
    HEntity_definition& slot = block->gco_data[i];
    if (!slot.header || slot.header->entity_type != GCO_VERTEX || !slot.entity || slot.he_id != identifier) continue;
    auto* v = static_cast<VERTEX*>(slot.entity);
    append_edge(v, edge_gco_id);
    // The stored position replaces the caller's, so all edges at this vertex are trimmed to
    // exactly the same point.
    vec_copy(v->org, point);
    *gco_id = i;
    return 0;
  }
  int p = 0, ifail = 0;
  // If the vertex has no point in the kernel, the position passed in, the evaluated end of the
  // curve, is kept for the new vertex.
  IDPOFV(&vertex, &p, &ifail);
  if (ifail == 0) {
    double coords[3];
    OUTPOI(&p, coords, &ifail);
    if (ifail != 0) return log_error_fail("Error %d retrieving point data for vertex id %d\n", ifail, vertex);
    for (int m = 0; m < 3; ++m) point[m] = coords[m] * run_settings.scale;
  }
  VERTEX* v = create_vertex(CREATE_VERTEX_FULL, point, -1, 1, &edge_gco_id);
  if (!v) return -1;
  const int id = add_entity(block, next, GCO_VERTEX, 'g', identifier, v);
  if (id < 0) return -1;
  log_ps_entity(id, "vertex", vertex);
  *gco_id = id;
  return 0;
}

// Reads an edge with its curve and vertices and returns its slot. The curve takes its slot first,
// then the edge, then any new vertices, since each refers to the one before by id.
int rd_edge_ps(int edge, GCO_block_struct* block, int* next, int first, int* gco_id) {
  if (tracing()) log_read("         rd_edge_ps id %d, edge_tag = %d\n", identifier_of(edge), edge);
  for (int i = std::max(first, 0); i < *next && i < block->num_ents; ++i) {
    const HEntity_definition& slot = block->gco_data[i];
    // Edges are filed under their tag, so the comparison is with the tag and not with
    // identifier_of. An edge read before is returned as it is, and its vertices do not list it
    // again.
    if (slot.header && slot.header->entity_type == GCO_EDGE && slot.he_id == edge) {
      *gco_id = i;
      return 0;
    }
  }
  // The curve.
  int curve_id = -1;
  int ifail = 0;
  // With this setting the kernel's own curve is tried first. Whatever goes wrong here leaves
  // curve_id at -1, and the curve is then made by rd_edge_curve_ps, so none of these errors ends
  // the read.
  if (run_settings.nx_reader.rd_native_edge) {
    int curve = 0;
    IDCOFE(&edge, &curve, &ifail);
    if (ifail == KERNEL_NO_GEOMETRY) {
      log_info("INFO : edge %d has no associated geom curve\n", edge);
    } else if (ifail != 0) {
      log_error("Error %d in identifying curve for edge id %d\n", ifail, edge);
    }
    if (ifail == 0 && curve != 0) {
      int kind = 0, sense = 0;
      const int one = 1;
      double p0[3], p1[3], t0 = 0, t1 = 0;
      OUGEEF(&edge, &one, &curve, &kind, p0, &t0, p1, &t1, &sense, &ifail);
      if (ifail != 0) {
        // Curves of these four types are not read directly; rd_edge_curve_ps supplies the curve
        // for them.
        log_error("OUGEEF edge geometry read error %d for edge tag %d\n", ifail, edge);
      } else if (kind != 3004 && kind != 3006 && kind != 3007 && kind != 3008) {
        const int before = *next;
        if (rd_curve(curve, block, next) == 0 && *next > before) {
          curve_id = *next - 1;
          block->gco_data[curve_id].header->usage = 'g';
        }
      }
    }
  }
  if (curve_id < 0) {
    const int before = *next;
    if (rd_edge_curve_ps(edge, block, next, first) != 0 || *next == before) return -1;
    curve_id = *next - 1;
  }
  // The vertices.
  std::vector<int> vertices;
  ifail = constituents(edge, KERNEL_CLASS_VERTEX, &vertices);
  if (ifail != 0 || vertices.size() > 2) return log_error_fail("Error in vertex count for edge id %d\n", edge);
  // The edge is stored with no faces and no vertices because rd_vert_ps needs its id for the
  // vertex's edge list. The vertex ids are filled in below.
  const int no_faces[2] = {-1, -1}, no_vertices[2] = {0, 0};
  EDGE* record = create_edge(CREATE_EDGE_FULL, curve_id, 0, no_faces, no_vertices);
  if (!record) return -1;
  const int id = add_entity(block, next, GCO_EDGE, 'g', edge, record);
  if (id < 0) return -1;
  log_ps_entity(id, "edge", edge);
  *gco_id = id;
  // Both ends of the curve before it is trimmed, start in ends[0..2] and end in ends[3..5]. They
  // serve as positions for vertices the kernel has no point for.
  const double params[2] = {0, 1};
  double ends[6];
  if (eval_gco_curve(block, curve_id, 2, params, 1, ends) != 0)
    return log_error_fail("Error in evaluation of vertex for edge id %d\n", edge);
  if (vertices.size() == 2) {
    // The calls replace the curve's ends by the vertex positions, so the trim that follows runs
    // the curve from the first vertex to the second.
    int r = rd_vert_ps(vertices[0], id, block, next, first, ends, &record->vertid[0]);
    if (r == 0) r = rd_vert_ps(vertices[1], id, block, next, first, ends + 3, &record->vertid[1]);
    if (r == 0) r = trim_intersection_curve(block, curve_id, ends, ends + 3, edge);
    if (r != 0) {
      // Takes back the entries just made, so the vertices do not list an edge whose read failed. A
      // vertex id still at 0 is ignored.
      drop_last_edge(block, record->vertid[0], id);
      if (record->vertid[1] != record->vertid[0]) drop_last_edge(block, record->vertid[1], id);
    }
    return r;
  }
  if (vertices.size() == 1) {
    // A closed edge starts and ends at its one vertex. The second call finds the vertex from the
    // first and lists the edge again, so it appears twice, once for each end. The curve is not
    // trimmed.
    int r = rd_vert_ps(vertices[0], id, block, next, first, ends, &record->vertid[0]);
    r = rd_vert_ps(vertices[0], id, block, next, first, ends, &record->vertid[1]);
    return r;
  }
  // A closed edge without a vertex gets one at the start of its curve. It lists the edge twice, as
  // a single kernel vertex would, and is filed under 0 since no kernel entity stands behind it.
  const int twice[2] = {id, id};
  VERTEX* v = create_vertex(CREATE_VERTEX_FULL, ends, -1, 2, twice);
  if (!v) return -1;
  const int vid = add_entity(block, next, GCO_VERTEX, 'g', 0, v);
  if (vid < 0) return -1;
  log_ps_entity(vid, "edge vertex", edge);
  record->vertid[0] = record->vertid[1] = vid;
  return 0;
}

// Smooth cubic through selected points of a polyline, parametrised by chord length. d is the
// distance below which points count as coincident, in the units of pts. Fewer than 3 points,
// points all within d of an end, or a polyline that turns straight back give -1.
int fit_cubic_through_points(const double* pts, int count, double d, PCURVE** out) {
  if (!pts || count < 3) return -1;
  auto P = [&](int i) { return pts + 3 * i; };
  int e = -1, o = -1;
  // e is the first point clear of the start and o the last one clear of the end, so bunched points
  // at the ends cannot give tiny first or last chords.
  for (int i = 1; i < count; ++i)
    if (point_distance(P(i), P(0)) > d) {
      e = i;
      break;
    }
  for (int i = count - 2; i >= 0; --i)
    if (point_distance(P(i), P(count - 1)) > d) {
      o = i;
      break;
    }
  if (e < 0 || o < 0) return -1;
  std::vector<int> kept;
  if (e < o) {
    // Keeps points more than d apart. For x = 0, 0.5, 2, 2.5, 4, 6 and d = 1, e is 2 and o is 4;
    // 2.5 is dropped and the points 0, 2, 4, 6 remain.
    kept = {0, e};
    double last = 0;
    for (int i = e + 1; i <= o; ++i) {
      last = point_distance(P(i), P(kept.back()));
      if (last > d) kept.push_back(i);
    }
    if (kept.back() != o) {
      // o should be the last inner point. If the point kept before it is closer than d / 2, o
      // replaces it instead of making a very short chord. The size test protects e, which is never
      // replaced.
      if (last < d / 2 && kept.size() > 2) {
        kept.back() = o;
      } else {
        kept.push_back(o);
      }
    }
    kept.push_back(count - 1);
  } else {
    // Too few separate points for a spacing test: one inner point halfway is enough. For 3
    // well-spaced points e and o are both 1 and all three are kept.
    kept = {0, (e + o) / 2, count - 1};
  }
  const int m = static_cast<int>(kept.size());
  std::vector<double> poles;  // absolute, three values each
  auto push = [&](const double* q) { poles.insert(poles.end(), q, q + 3); };
  push(P(kept[0]));
  std::vector<double> lengths(1, 0.0);
  for (int i = 1; i < m - 1; ++i) {
    const double* p = P(kept[i]);
    const double* before = P(kept[i - 1]);
    const double* after = P(kept[i + 1]);
    const double K = point_distance(p, before), V = point_distance(p, after);
    if (K + V < d) return -1;
    double t[3];
    // Weighting each chord by the other's length makes both count equally, so the tangent halves
    // the angle between them. Chords (1, 0) and (0, 3) give (0.75, 0.75), the diagonal. If the
    // polyline turns back on itself they cancel, and the length test below rejects it.
    for (int k = 0; k < 3; ++k) t[k] = ((p[k] - before[k]) * V + (after[k] - p[k]) * K) / (K + V);
    if (vector_length(t) < d) return -1;
    normalise_vector(t);
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      // Handles a third of each chord away, along the tangent. With chord lengths as parameter the
      // pieces on both sides have the same derivative at p, so p is no pole of its own: it is the
      // point (a * V + b * K) / (K + V), which the curve passes through because its knot is
      // double.
      a[k] = p[k] - t[k] * K / 3;
      b[k] = p[k] + t[k] * V / 3;
    }
    push(a);
    push(b);
    lengths.push_back(lengths.back() + K);
  }
  push(P(kept[m - 1]));
  lengths.push_back(lengths.back() + point_distance(P(kept[m - 1]), P(kept[m - 2])));
  // The second and second-to-last poles.
  std::vector<double> all;
  all.insert(all.end(), poles.begin(), poles.begin() + 3);
  std::vector<double> second(3), second_last(3);
  const double* p0 = P(kept[0]);
  const double* p1 = P(kept[1]);
  const double* pn = P(kept[m - 1]);
  const double* pn1 = P(kept[m - 2]);
  const int np = static_cast<int>(poles.size() / 3);
  for (int k = 0; k < 3; ++k) {
    // Inner points bring their own handles, but the ends have no tangent. Their missing handle is
    // the nearest handle of the neighbouring point moved by half the end chord towards the end.
    second[k] = poles[3 + k] + 0.5 * (p0[k] - p1[k]);
    second_last[k] = poles[3 * (np - 2) + k] + 0.5 * (pn[k] - pn1[k]);
  }
  if (m == 2) return -1;
  all.insert(all.end(), second.begin(), second.end());
  all.insert(all.end(), poles.begin() + 3, poles.end() - 3);
  all.insert(all.end(), second_last.begin(), second_last.end());
  all.insert(all.end(), poles.end() - 3, poles.end());
  const int n = static_cast<int>(all.size() / 3);
  std::vector<double> gpoles(4 * n);
  const double origin[3] = {p0[0], p0[1], p0[2]};
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) gpoles[4 * i + k] = all[3 * i + k] - origin[k];
    gpoles[4 * i + 3] = 1;
  }
  // End knots appear three times, inner ones twice. Chords 2, 3 and 5 give 0 0 0 2 2 5 5 10 10 10:
  // 10 knots for the 8 poles of 4 kept points, which is the n + 2 tested below.
  std::vector<double> knots = {0, 0, 0};
  for (int i = 1; i < m - 1; ++i) {
    knots.push_back(lengths[i]);
    knots.push_back(lengths[i]);
  }
  const double total = lengths.back();
  knots.insert(knots.end(), {total, total, total});
  if (static_cast<int>(knots.size()) != n + 2) return -1;
  const double extents[2] = {0, total};
  *out = create_pcurve(PCURVE_MODE_NURBS, 3, n, gpoles.data(), knots.data(), origin, 0, extents, 0, 0, 0, 0, 0);
  return *out ? 0 : -1;
}
