// Field-by-field comparison of the POINT, CONIC and STRING records.
#include "gco/records/curves.h"
#include "tests/support/record_compare.h"

namespace {
void compare_xyz(const std::string& name, const GCO_XYZ& a, const GCO_XYZ& b, Differences& d) {
  d.real((name + ".x").c_str(), a.x, b.x);
  d.real((name + ".y").c_str(), a.y, b.y);
  d.real((name + ".z").c_str(), a.z, b.z);
}
}  // namespace

void compare_point(const void* a, const void* b, Differences& d) {
  const POINT& x = *static_cast<const POINT*>(a);
  const POINT& y = *static_cast<const POINT*>(b);
  d.number("point.record_type", x.record_type, y.record_type);
  d.real("point.x", x.x, y.x);
  d.real("point.y", x.y, y.y);
  d.real("point.z", x.z, y.z);
}

void compare_conic(const void* a, const void* b, Differences& d) {
  const CONIC& x = *static_cast<const CONIC*>(a);
  const CONIC& y = *static_cast<const CONIC*>(b);
  d.number("conic.record_type", x.record_type, y.record_type);
  d.number("conic.type", x.type, y.type);
  compare_xyz("conic.vertex", x.vertex, y.vertex, d);
  d.real("conic.theta", x.theta, y.theta);
  d.real("conic.hmajor", x.hmajor, y.hmajor);
  d.real("conic.hminor", x.hminor, y.hminor);
  d.real("conic.start_angle", x.start_angle, y.start_angle);
  d.real("conic.end_angle", x.end_angle, y.end_angle);
  d.reals("conic.orient", &x.orient[0][0], &y.orient[0][0], 9);
}

void compare_string(const void* a, const void* b, Differences& d) {
  const STRING& x = *static_cast<const STRING*>(a);
  const STRING& y = *static_cast<const STRING*>(b);
  d.number("string.record_type", x.record_type, y.record_type);
  d.number("string.nsections", x.nsections, y.nsections);
  if (x.nsections != y.nsections || !d.both("string.sections", x.sections, y.sections)) return;
  for (int s = 0; s < x.nsections; ++s) {
    const STRING_SECTION& p = x.sections[s];
    const STRING_SECTION& q = y.sections[s];
    const std::string name = "string.sections[" + std::to_string(s) + "]";
    d.number((name + ".npoints").c_str(), p.npoints, q.npoints);
    if (p.npoints != q.npoints || !d.both((name + ".points").c_str(), p.points, q.points)) continue;
    for (int k = 0; k < p.npoints; ++k)
      compare_xyz(name + ".points[" + std::to_string(k) + "]", p.points[k], q.points[k], d);
  }
}
