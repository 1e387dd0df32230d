// CRSPSO, CRCOSO and CRTOSO: the records of each solid made at once under
// an internal mark, every record checked as it is added.
#include "platform/parasolid/api/kernel_primitives.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_builders.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

namespace {

using kernel_build::Adder;
using kernel_build::along;
using kernel_build::frame;
using kernel_build::Vec;

// Run before any comparison with a limit: NaN compares false, so a test such as *radius <=
// KERNEL_RESOLUTION would let it through.
bool finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The unit axis: false at or below the resolution.
bool unit_axis(const double* axis, Vec* unit) {
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // Written as a negation so that a NaN length is refused too. An axis of (0, 0, 2) has length 2
  // and gives (0, 0, 1).
  if (!(length > KERNEL_RESOLUTION)) return false;
  *unit = {axis[0] / length, axis[1] / length, axis[2] / length};
  return true;
}

// A solid of one face without loops on the surface record, made under a
// mark: 0 with the body, or the failure code.
int closed_face_solid(Store_object surface, int* body) {
  Kernel_change change;
  if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  Adder r;
  // Records are added from the bottom up, surface, face, shell, body, because each links to the
  // tag of the one before. The adds are not checked singly; r.code is read once after the last.
  const int tag = r.add(std::move(surface));
  // The empty list of loops means the face covers its whole surface, which suits only a surface
  // closed in itself, as the sphere and torus are.
  const int face = r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({tag}), kernel_links({})}));
  const int shell = r.add(kernel_record(KT_SHELL, {kernel_links({face})}));
  const int made = r.add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_SOLID}), kernel_links({shell})}));
  // On failure the records already added are taken back and *body is left as it was.
  if (r.code != 0) {
    change.roll_back();
    return r.code;
  }
  change.finish();
  *body = made;
  return 0;
}

}  // namespace

void CRSPSO(const double centre[3], const double* radius, int* body, int* ifail) {
  if (kernel_enter("CRSPSO", ifail)) return;
  if (!centre || !radius || !body) return kernel_report("CRSPSO", ifail, KERNEL_NULL_ARGUMENT);
  if (!finite(centre, 3) || !finite(radius, 1)) return kernel_report("CRSPSO", ifail, KERNEL_BAD_VALUE);
  if (*radius <= KERNEL_RESOLUTION) return kernel_report("CRSPSO", ifail, KERNEL_DEGENERATE);
  // Ten reals in the order of a sphere record: centre, axis (0, 0, 1), reference direction (1, 0,
  // 0), radius.
  std::vector<double> sphere = {centre[0], centre[1], centre[2], 0, 0, 1, 1, 0, 0, *radius};
  kernel_report("CRSPSO", ifail, closed_face_solid(kernel_record(KT_SPHERE, {kernel_reals(sphere)}), body));
}

void CRTOSO(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
            int* body, int* ifail) {
  if (kernel_enter("CRTOSO", ifail)) return;
  if (!centre || !axis || !major_radius || !minor_radius || !body)
    return kernel_report("CRTOSO", ifail, KERNEL_NULL_ARGUMENT);
  if (!finite(centre, 3) || !finite(axis, 3) || !finite(major_radius, 1) || !finite(minor_radius, 1))
    return kernel_report("CRTOSO", ifail, KERNEL_BAD_VALUE);
  Vec a;
  if (!unit_axis(axis, &a) || *minor_radius <= KERNEL_RESOLUTION)
    return kernel_report("CRTOSO", ifail, KERNEL_DEGENERATE);
  // The tube must be thinner than the ring, so that the torus does not meet itself at its centre:
  // radii 5 and 2 leave a hole of radius 3, while 5 and 5 are refused. This also keeps the major
  // radius above the resolution without a test of its own.
  if (*minor_radius >= *major_radius) return kernel_report("CRTOSO", ifail, KERNEL_BAD_VALUE);
  std::vector<double> torus = frame({centre[0], centre[1], centre[2]}, a);
  // The order matters: the major radius comes before the minor one in the record.
  torus.push_back(*major_radius);
  torus.push_back(*minor_radius);
  kernel_report("CRTOSO", ifail, closed_face_solid(kernel_record(KT_TORUS, {kernel_reals(torus)}), body));
}

void CRCOSO(const double base[3], const double axis[3], const double* first_radius, const double* second_radius,
            const double* height, int* body, int* ifail) {
  if (kernel_enter("CRCOSO", ifail)) return;
  if (!base || !axis || !first_radius || !second_radius || !height || !body)
    return kernel_report("CRCOSO", ifail, KERNEL_NULL_ARGUMENT);
  if (!finite(base, 3) || !finite(axis, 3) || !finite(first_radius, 1) || !finite(second_radius, 1) ||
      !finite(height, 1))
    return kernel_report("CRCOSO", ifail, KERNEL_BAD_VALUE);
  Vec a;
  // One radius may be 0, which makes a pointed cone; only when the larger is within the resolution
  // is there no solid.
  if (!unit_axis(axis, &a) || *height <= KERNEL_RESOLUTION || *first_radius < 0 || *second_radius < 0 ||
      std::max(*first_radius, *second_radius) <= KERNEL_RESOLUTION)
    return kernel_report("CRCOSO", ifail, KERNEL_DEGENERATE);
  // Made from the wide end ("low") towards the narrow one ("high"), the
  // cone's axis pointing that way, so that its angle is above 0.
  const Vec b = {base[0], base[1], base[2]};
  // Radii 2 and 5 with height 4 on axis (0, 0, 1) from the origin are turned round: c is (0, 0,
  // -1), the low centre (0, 0, 4), the high centre the origin, wide 5 and narrow 2. Equal radii
  // count as upwards, so a cylinder keeps the caller's axis.
  const bool upwards = *first_radius >= *second_radius;
  const Vec c = upwards ? a : Vec{-a[0], -a[1], -a[2]};
  const Vec low_centre = upwards ? b : along(b, a, *height);
  const Vec high_centre = along(low_centre, c, *height);
  const double wide = std::max(*first_radius, *second_radius), narrow = std::min(*first_radius, *second_radius);
  // A narrow end within the resolution is a point: it gets no circle and no disc, and the side is
  // then bounded by the low loop alone.
  const bool apex = narrow <= KERNEL_RESOLUTION;
  // The outward normal of the low disc; that of the high disc is c itself.
  const Vec down = {-c[0], -c[1], -c[2]};
  const Vec x = kernel_reference_direction(c.data());
  Kernel_change change;
  if (!change.start()) return kernel_report("CRCOSO", ifail, KERNEL_NO_TAGS_LEFT);
  Adder r;
  std::vector<double> side = frame(low_centre, c);
  side.push_back(wide);
  // Radii that agree within the resolution make a cylinder, whose record ends at the radius. A
  // cone has its half angle after it: 5 and 2 over height 4 give atan(3 / 4), about 0.64.
  const bool straight = wide - narrow <= KERNEL_RESOLUTION;
  if (!straight) side.push_back(std::atan((wide - narrow) / *height));
  const int surface = r.add(kernel_record(straight ? KT_CYLINDER : KT_CONE, {kernel_reals(side)}));
  // A circle edge with its vertex at the circle's start, anticlockwise
  // about the cone's axis.
  auto circle_edge = [&](const Vec& centre, double radius) {
    // Both circles are framed on c, not on the outward normal of their disc, so a fin's sense
    // means the same turn about the axis at either end.
    std::vector<double> circle = frame(centre, c);
    circle.push_back(radius);
    const Vec start = along(centre, x, radius);
    const int point = r.add(kernel_record(KT_POINT, {kernel_reals({start.begin(), start.end()})}));
    const int curve = r.add(kernel_record(KT_CIRCLE, {kernel_reals(circle)}));
    const int vertex = r.add(kernel_record(KT_VERTEX, {kernel_links({point}), kernel_reals({0})}));
    // The single vertex makes the edge a closed one, starting and ending there.
    return r.add(kernel_record(KT_EDGE, {kernel_ints({1}), kernel_links({curve}), kernel_links({vertex}),
                                         kernel_reals({0})}));
  };
  auto loop = [&](int edge, int sense) {
    // The fin carries no curve of its own (0), since the edge is exact and has its circle.
    const int fin = r.add(kernel_fin(sense, edge, 0, 1));
    return r.add(kernel_record(KT_LOOP, {kernel_links({fin}), kernel_links({0})}));
  };
  auto disc = [&](const Vec& centre, const Vec& normal, int edge, int sense) {
    const int plane = r.add(kernel_record(KT_PLANE, {kernel_reals(frame(centre, normal))}));
    return r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({plane}), kernel_links({loop(edge, sense)})}));
  };
  // The low disc uses its circle against it, the high one along it, the
  // side both the other way.
  const int low_edge = circle_edge(low_centre, wide);
  // Every edge must be used once along and once against: the low circle has -1 here and 1 in the
  // side's loop, the high one 1 and -1. Changing one sense without the other would break the
  // pairing.
  std::vector<int> faces = {disc(low_centre, down, low_edge, -1)};
  std::vector<int> side_loops = {loop(low_edge, 1)};
  if (!apex) {
    const int high_edge = circle_edge(high_centre, narrow);
    faces.push_back(disc(high_centre, c, high_edge, 1));
    side_loops.push_back(loop(high_edge, -1));
  }
  // The side comes after the discs because its loops need the edges made with them.
  faces.push_back(r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({surface}), kernel_links(side_loops)})));
  const int shell = r.add(kernel_record(KT_SHELL, {kernel_links(faces)}));
  const int made = r.add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_SOLID}), kernel_links({shell})}));
  if (r.code != 0) {
    change.roll_back();
    return kernel_report("CRCOSO", ifail, r.code);
  }
  change.finish();
  *body = made;
  kernel_report("CRCOSO", ifail, 0);
}

int kernel_wire_from_curve(int curve, int n_intervals, const int* options, int* body) {
  Store& store = kernel_session().store;
  // The curve must be a tag the store knows: c is read below without a test for null.
  const Store_object* c = store_find(store, curve);
  if (kernel_curve_on_surface(store, curve)) return KERNEL_NOT_OFFERED;
  double range[2] = {0, 0};
  bool periodic = false;
  int code = kernel_curve_range(store, curve, range, &periodic);
  if (code != 0) return code;
  // Without an interval the wire takes the curve's whole range.
  double t0 = range[0], t1 = range[1];
  if (n_intervals == 1) {
    // The options are a pair: the kind of option, then the tag of a real list holding the two
    // parameters, the smaller first.
    if (!options) return KERNEL_NULL_ARGUMENT;
    if (options[0] != KERNEL_CURVE_INTERVAL) return KERNEL_NOT_OFFERED;
    const Store_object* list = store_find(store, options[1]);
    if (!list) return KERNEL_UNKNOWN_TAG;
    if (list->type != KT_REAL_LIST) return KERNEL_LIST_TYPE;
    const std::vector<double>& interval = list->properties[0].reals;
    if (interval.size() != 2 || !finite(interval.data(), 2) || !(interval[0] < interval[1])) return KERNEL_BAD_VALUE;
    t0 = interval[0];
    t1 = interval[1];
    const double slack = kernel_parameter_tolerance(range[0], range[1]);
    // On a periodic curve the interval may lie anywhere but spans one turn at most: 6 to 7 runs
    // past two pi and is taken, 0 to 7 is refused. On any other curve both ends must lie in the
    // range, give or take the slack.
    if (periodic ? t1 - t0 > KERNEL_TWO_PI + slack : (t0 < range[0] - slack || t1 > range[1] + slack))
      return KERNEL_OUTSIDE_RANGE;
  } else if (n_intervals != 0) {
    return KERNEL_BAD_VALUE;
  } else if (c->type == KT_LINE) {
    // A line has no ends of its own, so it needs an interval.
    return KERNEL_UNBOUNDED;
  }
  double start[3], end[3];
  // The ends are evaluated before the change starts, so a failure here has nothing to roll back.
  code = occt_curve_point(store, curve, t0, start);
  if (code == 0) code = occt_curve_point(store, curve, t1, end);
  if (code != 0) return code;
  const double gap[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  // Ends that meet within the resolution, as on a full circle, share one vertex, the form a closed
  // edge has.
  const bool closed = std::sqrt(gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2]) <= KERNEL_RESOLUTION;
  Kernel_change change;
  if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  Adder r;
  std::vector<int> vertices;
  for (const double* p : {start, end}) {
    // Compares the pointers, not the coordinates: the second pass is left out when the curve is
    // closed.
    if (p == end && closed) break;
    const int point = r.add(kernel_record(KT_POINT, {kernel_reals({p[0], p[1], p[2]})}));
    vertices.push_back(r.add(kernel_record(KT_VERTEX, {kernel_links({point}), kernel_reals({0})})));
  }
  // The edge links to the curve as a whole; the interval is kept only through the vertices, start
  // before end.
  const int edge =
      r.add(kernel_record(KT_EDGE, {kernel_ints({1}), kernel_links({curve}), kernel_links(vertices), kernel_reals({0})}));
  // A wire is held as one loop that runs along the edge and back, on a face without a surface (0).
  // The reader in kernel_receive.cpp builds wires in the same form, so the two should be changed
  // together.
  const int along = r.add(kernel_fin(1, edge)), back = r.add(kernel_fin(-1, edge));
  const int loop = r.add(kernel_record(KT_LOOP, {kernel_links({along, back}), kernel_links({0})}));
  const int face = r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({0}), kernel_links({loop})}));
  const int shell = r.add(kernel_record(KT_SHELL, {kernel_links({face})}));
  const int made = r.add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_WIRE}), kernel_links({shell})}));
  if (r.code != 0) {
    change.roll_back();
    return r.code;
  }
  change.finish();
  *body = made;
  return 0;
}
