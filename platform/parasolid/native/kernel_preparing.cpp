// Bodies prepared for the callers: the closed-face test of SPLTEN and the
// geometry replacements of SIMPEN.
#include "platform/parasolid/api/kernel_preparing.h"

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"

namespace {

using Vec = std::array<double, 3>;

Store& store() { return kernel_session().store; }

// Gives 0 for a solid or sheet, the lookup's own code when that fails, and KERNEL_WRONG_CLASS for
// a body of another kind.
int solid_or_sheet(const int* body) {
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID &&
      b->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET)
    code = KERNEL_WRONG_CLASS;
  return code;
}

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// The control points of a B-curve or B-surface record (x, y, z each).
std::vector<Vec> poles_of(const Store_object& o, int dimension) {
  std::vector<Vec> poles;
  const std::vector<double>& r = o.properties[1].reals;
  // The stride is the record's dimension, so a weight after x, y, z is stepped over: 8 reals of
  // dimension 4 give two points, from reals 0 to 2 and 4 to 6. The reader in kernel_receive.cpp
  // divides weights out before it makes a record, so the points need no division here.
  for (std::size_t i = 0; i + 2 < r.size(); i += static_cast<std::size_t>(dimension)) poles.push_back({r[i], r[i + 1], r[i + 2]});
  return poles;
}

// The line record of a straight B-curve, or false.
bool straight(const Store_object& curve, Store_object* line) {
  const std::vector<Vec> poles = poles_of(curve, curve.properties[0].ints[0]);
  if (poles.size() < 2) return false;
  const Vec d = minus(poles.back(), poles.front());
  const double length = norm(d);
  // The direction comes from the first and last control points, so a curve that ends where it
  // starts has none and is refused here, before the division by length.
  if (length <= KERNEL_RESOLUTION) return false;
  const Vec u = {d[0] / length, d[1] / length, d[2] / length};
  // With u a unit vector, the length of the cross product is the point's distance from the line:
  // an offset of (3, 4, 0) against u = (1, 0, 0) gives 4. A B-curve with positive weights stays
  // within the hull of its control points, so testing these bounds the whole curve.
  for (const Vec& p : poles)
    if (norm(cross(minus(p, poles.front()), u)) > KERNEL_RESOLUTION) return false;
  *line = kernel_record(KT_LINE, {kernel_reals({poles.front()[0], poles.front()[1], poles.front()[2], u[0], u[1], u[2]})});
  return true;
}

// The plane record of a planar B-surface (its normal the surface's at the
// middle of its parameter box), or false.
bool planar(int tag, const Store_object& surface, Store_object* plane) {
  Kernel_surface_ranges r;
  if (kernel_surface_ranges(store(), tag, &r) != 0) return false;
  const double u = 0.5 * (r.u[0] + r.u[1]), v = 0.5 * (r.v[0] + r.v[1]);
  // Steps of a thousandth of the range for central differences: a u range of 0 to 10 is sampled at
  // 4.99, 5 and 5.01.
  const double hu = 1e-3 * (r.u[1] - r.u[0]), hv = 1e-3 * (r.v[1] - r.v[0]);
  Vec p[5];
  const double at[5][2] = {{u, v}, {u + hu, v}, {u - hu, v}, {u, v + hv}, {u, v - hv}};
  for (int k = 0; k < 5; ++k)
    if (occt_surface_point(store(), tag, at[k][0], at[k][1], p[k].data()) != 0) return false;
  // The u difference crossed with the v difference, in this order; swapping them would turn the
  // normal over and with it the meaning of the sense of a face on the plane.
  const Vec n = cross(minus(p[1], p[2]), minus(p[3], p[4]));
  const double length = norm(n);
  // The differences vanish or are parallel where the middle of the surface is degenerate; there is
  // no normal to divide by then.
  if (length <= 0) return false;
  const Vec unit = {n[0] / length, n[1] / length, n[2] / length};
  // Each control point's distance from the plane through the middle point; as with the curve, the
  // hull of the points bounds the surface between them.
  for (const Vec& q : poles_of(surface, surface.properties[0].ints[0]))
    if (std::fabs(dot(minus(q, p[0]), unit)) > KERNEL_RESOLUTION) return false;
  const std::array<double, 3> x = kernel_reference_direction(unit.data());
  *plane = kernel_record(KT_PLANE, {kernel_reals({p[0][0], p[0][1], p[0][2], unit[0], unit[1], unit[2], x[0], x[1], x[2]})});
  return true;
}

// Stops at the first fin whose curve link is not 0. A face without loops gives false.
bool fins_carry_curves(int face) {
  for (int loop : store_find(store(), face)->properties[KF_LOOPS].ints)
    for (int fin : store_find(store(), loop)->properties[KL_FINS].ints)
      if (store_find(store(), fin)->properties[KN_CURVE].ints[0] != 0) return true;
  return false;
}

// Erases geometry nothing but attributes uses, with those attributes.
void erase_if_unused(int tag) {
  // The attributes are only collected at first: a user of another type ends the call, and by then
  // nothing may have been erased.
  std::vector<int> attributes;
  for (int user : store_users(store(), tag)) {
    const Store_object* u = store_find(store(), user);
    if (!u) continue;
    if (u->type != KT_ATTRIBUTE) return;
    attributes.push_back(user);
  }
  // Attributes go first, while the geometry they are attached to still exists.
  for (int attribute : attributes) store_erase(store(), attribute);
  store_erase(store(), tag);
}

}  // namespace

void SPLTEN(const int* body, int* ifail) {
  if (kernel_enter("SPLTEN", ifail)) return;
  int code = solid_or_sheet(body);
  if (code != 0) return kernel_report("SPLTEN", ifail, code);
  // Nothing is split: the body is only examined, and KERNEL_SPLIT_NEEDED tells the caller that a
  // closed face or edge was found.
  const Kernel_body_parts parts = kernel_body_parts(store(), *body);
  for (int face : parts.faces) {
    const int surface = store_find(store(), face)->properties[KF_SURFACE].ints[0];
    Kernel_surface_ranges r;
    // The surface is judged, not the face's extent on it: a face covering a quarter of a cylinder
    // counts if the cylinder's range is periodic. A face without a surface (0) does not count.
    if (surface != 0 && kernel_surface_ranges(store(), surface, &r) == 0 && (r.u_periodic || r.v_periodic))
      code = KERNEL_SPLIT_NEEDED;
  }
  // A closed edge has one vertex, or none at all; an open one has two.
  for (int edge : parts.edges)
    if (store_find(store(), edge)->properties[KE_VERTICES].ints.size() < 2) code = KERNEL_SPLIT_NEEDED;
  kernel_report("SPLTEN", ifail, code);
}

void SIMPEN(const int* body, const int* option, int* n_simplified, int* ifail) {
  if (kernel_enter("SIMPEN", ifail)) return;
  if (!option || !n_simplified) return kernel_report("SIMPEN", ifail, KERNEL_NULL_ARGUMENT);
  int code = solid_or_sheet(body);
  if (code == 0 && *option != KERNEL_SIMPLIFY_GEOMETRY) code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_report("SIMPEN", ifail, code);
  const Kernel_body_parts parts = kernel_body_parts(store(), *body);
  Kernel_change change;
  // From here on the change is open, so each way out has to pass through roll_back or finish.
  if (!change.start()) return kernel_report("SIMPEN", ifail, KERNEL_NO_TAGS_LEFT);
  std::map<int, int> replaced;  // old geometry -> its replacement
  int count = 0;
  // Points one entity at the simpler record, which is added the first time its old geometry is
  // met. Two edges on one curve therefore share one line and count once. After a failed add no
  // other is tried, and the code is dealt with after both loops.
  auto relink = [&](int entity, int property, int old_tag, const Store_object& simpler) {
    auto it = replaced.find(old_tag);
    if (it == replaced.end()) {
      int made = 0;
      if (code == 0) code = kernel_add(simpler, &made);
      if (code != 0) return;
      it = replaced.emplace(old_tag, made).first;
      ++count;
    }
    // The record found in the store is only read; a changed copy is put in its place.
    Store_object o = *store_find(store(), entity);
    o.properties[property].ints[0] = it->second;
    store_replace(store(), entity, std::move(o));
  };
  for (int edge : parts.edges) {
    const int curve = store_find(store(), edge)->properties[KE_CURVE].ints[0];
    const Store_object* c = curve ? store_find(store(), curve) : nullptr;
    Store_object line;
    // The curve's record is read by straight before relink adds anything to the store, and c is
    // not used afterwards.
    if (c && c->type == KT_BCURVE && store_find(store(), edge)->properties[KE_VERTICES].ints.size() == 2 &&
        straight(*c, &line))
      relink(edge, KE_CURVE, curve, line);
  }
  for (int face : parts.faces) {
    const int surface = store_find(store(), face)->properties[KF_SURFACE].ints[0];
    const Store_object* s = surface ? store_find(store(), surface) : nullptr;
    Store_object plane;
    // A fin's curve may be an SP curve, which is given in the parameters of its surface. Such a
    // face keeps its surface, since a plane with other parameters would not fit the curve.
    if (s && s->type == KT_BSURFACE && !fins_carry_curves(face) && planar(surface, *s, &plane))
      relink(face, KF_SURFACE, surface, plane);
  }
  // Rolling back covers the relinked edges and faces as well as the records added, and
  // n_simplified is left unwritten.
  if (code != 0) {
    change.roll_back();
    return kernel_report("SIMPEN", ifail, code);
  }
  // Old geometry goes only after every edge and face has been relinked. What something other than
  // an attribute still uses stays in the store, though it is counted as simplified.
  for (const auto& [old_tag, made] : replaced) erase_if_unused(old_tag);
  change.finish();
  *n_simplified = count;
  kernel_report("SIMPEN", ifail, 0);
}
