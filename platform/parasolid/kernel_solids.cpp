// Solid bodies made whole: the records of the geometry and the topology,
// added under an internal mark so that a refused record leaves nothing.
#include "platform/parasolid/kernel_solids.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_state.h"

namespace {

using Vec = std::array<double, 3>;

// Adds the records one after the other; the first refusal stops the rest.
struct Adder {
  // The first refusal's code, never cleared, so one test after the last add covers them all.
  int code = 0;
  // Gives 0 for the refused record and for each one after it. Later records may then be built with
  // links to tag 0, but they never reach kernel_add.
  int add(Store_object o) {
    int tag = 0;
    if (code == 0) code = kernel_add(std::move(o), &tag);
    return tag;
  }
};

// Nine numbers: the point, the axis and a reference direction derived from the axis. Circles and
// the cylinder take the radius as a tenth.
std::vector<double> frame(const Vec& point, const Vec& axis) {
  const Vec x = kernel_reference_direction(axis.data());
  return {point[0], point[1], point[2], axis[0], axis[1], axis[2], x[0], x[1], x[2]};
}

Vec along(const Vec& p, const Vec& d, double s) { return {p[0] + s * d[0], p[1] + s * d[1], p[2] + s * d[2]}; }

}  // namespace

void CRCYSO(const double base[3], const double axis[3], const double* radius, const double* height, int* body,
            int* ifail) {
  if (kernel_enter("CRCYSO", ifail)) return;
  if (!base || !axis || !radius || !height || !body) return kernel_report("CRCYSO", ifail, KERNEL_NULL_ARGUMENT);
  // This has to come before the size tests: a NaN compares false with everything, so it would pass
  // their <= comparisons.
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(base[k]) || !std::isfinite(axis[k])) return kernel_report("CRCYSO", ifail, KERNEL_BAD_VALUE);
  if (!std::isfinite(*radius) || !std::isfinite(*height)) return kernel_report("CRCYSO", ifail, KERNEL_BAD_VALUE);
  const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  if (length <= KERNEL_RESOLUTION || *radius <= KERNEL_RESOLUTION || *height <= KERNEL_RESOLUTION)
    return kernel_report("CRCYSO", ifail, KERNEL_DEGENERATE);
  // With a unit axis the height is a true length: axis (0, 0, 2) and height 5 put the top 5 above
  // the base, not 10.
  const Vec a = {axis[0] / length, axis[1] / length, axis[2] / length};
  // The end planes' normals point out of the solid, so the base plane takes the reversed axis.
  const Vec down = {-a[0], -a[1], -a[2]};
  const Vec b = {base[0], base[1], base[2]};
  const Vec top = along(b, a, *height);
  // The same direction that frame derives from this axis, so each vertex lies where its circle's
  // reference direction meets the circle.
  const Vec x = kernel_reference_direction(a.data());
  // Opened only once the arguments have passed, so the refusals above have nothing to undo.
  Kernel_change change;
  if (!change.start()) return kernel_report("CRCYSO", ifail, KERNEL_NO_TAGS_LEFT);
  Adder r;
  // Geometry: the circles run anticlockwise about the axis, from the
  // points on the reference direction.
  std::vector<double> low_circle = frame(b, a), high_circle = frame(top, a), side = frame(b, a);
  low_circle.push_back(*radius);
  high_circle.push_back(*radius);
  side.push_back(*radius);
  const Vec low_start = along(b, x, *radius), high_start = along(top, x, *radius);
  // Records are added from the bottom up, because each one links to the tags of those it is built
  // on.
  const int low_point = r.add(kernel_record(KT_POINT, {kernel_reals({low_start.begin(), low_start.end()})}));
  const int high_point = r.add(kernel_record(KT_POINT, {kernel_reals({high_start.begin(), high_start.end()})}));
  const int low = r.add(kernel_record(KT_CIRCLE, {kernel_reals(low_circle)}));
  const int high = r.add(kernel_record(KT_CIRCLE, {kernel_reals(high_circle)}));
  const int bottom_plane = r.add(kernel_record(KT_PLANE, {kernel_reals(frame(b, down))}));
  const int top_plane = r.add(kernel_record(KT_PLANE, {kernel_reals(frame(top, a))}));
  const int cylinder = r.add(kernel_record(KT_CYLINDER, {kernel_reals(side)}));
  // Topology: the base's loop uses the lower circle against it, the top's
  // the upper one along it, the side both the other way.
  const int low_vertex = r.add(kernel_record(KT_VERTEX, {kernel_links({low_point}), kernel_reals({0})}));
  const int high_vertex = r.add(kernel_record(KT_VERTEX, {kernel_links({high_point}), kernel_reals({0})}));
  const int low_edge =
      r.add(kernel_record(KT_EDGE, {kernel_ints({1}), kernel_links({low}), kernel_links({low_vertex}), kernel_reals({0})}));
  const int high_edge = r.add(
      kernel_record(KT_EDGE, {kernel_ints({1}), kernel_links({high}), kernel_links({high_vertex}), kernel_reals({0})}));
  // One fin is enough for a loop here, since each edge is a closed circle.
  auto loop = [&](int edge, int sense) {
    const int fin = r.add(kernel_fin(sense, edge, 0, 1));
    return r.add(kernel_record(KT_LOOP, {kernel_links({fin}), kernel_links({0})}));
  };
  // Each edge serves two loops in opposite senses: the lower has -1 in the base and 1 in the side,
  // the upper 1 in the top and -1 in the side. Change one sense and its partner must change too.
  const int bottom_loop = loop(low_edge, -1), top_loop = loop(high_edge, 1);
  const int side_low = loop(low_edge, 1), side_high = loop(high_edge, -1);
  const int bottom =
      r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({bottom_plane}), kernel_links({bottom_loop})}));
  const int upper = r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({top_plane}), kernel_links({top_loop})}));
  // The side is bounded by both circles as separate loops, with no seam edge between them.
  const int wall =
      r.add(kernel_record(KT_FACE, {kernel_ints({1}), kernel_links({cylinder}), kernel_links({side_low, side_high})}));
  const int shell = r.add(kernel_record(KT_SHELL, {kernel_links({bottom, upper, wall})}));
  const int made = r.add(kernel_record(KT_BODY, {kernel_ints({KERNEL_BODY_SOLID}), kernel_links({shell})}));
  // A refusal at any step ends here, and the roll-back also removes the records added before it.
  if (r.code != 0) {
    change.roll_back();
    return kernel_report("CRCYSO", ifail, r.code);
  }
  change.finish();
  *body = made;
  kernel_report("CRCYSO", ifail, 0);
}
