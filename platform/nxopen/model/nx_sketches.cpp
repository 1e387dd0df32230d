// Sketches of the NX Open layer: the sketch objects, their geometry,
// dimensions and geometric constraints; an update solves them
// (nx_sketch_solver.cpp, uf_sketches.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/model/nx_sketch_solver.h"

namespace {

using Vec = std::array<double, 3>;

// Reads three consecutive doubles, so callers step through packed values by offset: a line's
// second end is vec(r.data() + 3).
Vec vec(const double* v) { return {v[0], v[1], v[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double distance(const Vec& a, const Vec& b) { return std::sqrt(dot(sub(a, b), sub(a, b))); }

// Callers dereference the result without a check, so local must name an object that is in the
// store.
const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// An arc's point at the angle.
Vec arc_point(const Nx_part& part, const Store_object& arc, double angle) {
  // The two angles are in radians at 0 and 1, the centre fills 2 to 4 and the radius is at 5.
  const auto& v = arc.properties[nx_p_first + 1].reals;  // start, end, centre, radius
  // The arc links to a separate matrix object, whose first three reals are the x axis and the next
  // three the y axis. Angle 0 therefore gives the centre plus the radius along x.
  const auto& m = object_of(part, arc.properties[nx_p_first].ints[0])->properties[nx_p_first].reals;
  Vec p;
  for (int k = 0; k < 3; ++k)
    p[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(2 + k)] +
                                     v[5] * (std::cos(angle) * m[static_cast<std::size_t>(k)] +
                                             std::sin(angle) * m[static_cast<std::size_t>(3 + k)]);
  return p;
}

// The ends of a curve (none for a closed one), or the point itself (one
// entry).
std::vector<Vec> ends(const Nx_part& part, int local) {
  const Store_object& o = *object_of(part, local);
  const auto& r = o.properties[nx_p_first].reals;
  if (o.type == nx_point) return {vec(r.data())};
  if (o.type == nx_line) return {vec(r.data()), vec(r.data() + 3)};
  if (o.type == nx_arc) {
    const auto& v = o.properties[nx_p_first + 1].reals;
    // A full turn has no ends, so an end datum on a whole circle finds nothing and datum_point
    // refuses it.
    if (std::fabs(v[1] - v[0] - 2 * M_PI) < 1e-9) return {};
    return {arc_point(part, o, v[0]), arc_point(part, o, v[1])};
  }
  // Conics and splines: their points at the ends of their ranges.
  Nx_curve curve;
  // A curve that cannot be read gives the same empty result as a closed one.
  if (nx_curve_of(part, local, curve) != 0) return {};
  double first[3], last[3], unused[6];
  nx_curve_eval(curve, curve.limits[0], 0, first, unused);
  nx_curve_eval(curve, curve.limits[1], 0, last, unused);
  const Vec a = vec(first), b = vec(last);
  // The tolerance grows with the distance from the origin but never falls below 1e-9: ends about
  // 1000 units out count as meeting within 1e-6.
  if (distance(a, b) <= 1e-9 * std::max(1.0, std::sqrt(std::max(dot(a, a), dot(b, b))))) return {};
  return {a, b};
}

// The sketch solved (nx_sketch_solver.cpp) and its status kept.
void evaluate(Nx_part& part, int sketch) {
  // The solve runs before the sketch is copied because it replaces objects in the store; the copy
  // written back is then the sketch as the solve left it.
  const Nx_sketch_solve solved = nx_solve_sketch(part, sketch);
  Store_object o = *object_of(part, sketch);
  o.properties[nx_s_state].ints[0] = solved.status;
  o.properties[nx_s_state].ints[1] = solved.open;
  nx_replace(part, sketch, std::move(o));
}

// The work part's sketch of a tag: 0 with its store tag.
int find_sketch(tag_t sketch, Nx_part*& part, int& local) {
  if (int s = nx_find_kind(sketch, nx_sketch, part, local)) return s;
  // A sketch that exists in a part other than the work part is refused too, so callers may take
  // part to be the work part on success.
  return part == nx_work() ? 0 : UF_ERR_WRONG_CLASS;
}

// The active sketch named: 0 with its part and store tag.
int active_sketch(tag_t sketch, Nx_part*& part, int& local) {
  if (int s = find_sketch(sketch, part, local)) return s;
  // Store tags are compared without their part, which is enough because find_sketch has already
  // tied the sketch to the work part.
  return part->features.active_sketch == local ? 0 : UF_SKET_ERR_NOT_ACTIVE;
}

// The index of an object in the sketch's geometry, or -1.
int index_in(const Nx_part& part, int sketch, tag_t object) {
  // Constraints keep this zero-based index instead of a tag, so the order of the list must not
  // change once they refer to it. UF_SKET_add_objects keeps to this by appending.
  const std::vector<int>& geometry = object_of(part, sketch)->properties[nx_s_geometry].ints;
  const auto it = part.locals.find(object);
  if (it == part.locals.end()) return -1;
  const auto at = std::find(geometry.begin(), geometry.end(), it->second);
  return at == geometry.end() ? -1 : static_cast<int>(at - geometry.begin());
}

// The point of a dimension's datum.
bool datum_point(const Nx_part& part, int local, int kind, int value, Vec& p) {
  // Kind 1 is an end of the object, kind 2 an arc's centre and kind 3 a point part way along an
  // arc. Other kinds are refused, and p is left alone on failure.
  const Store_object& o = *object_of(part, local);
  if (kind == 2) {
    if (o.type != nx_arc) return false;
    p = vec(o.properties[nx_p_first + 1].reals.data() + 2);
    return true;
  }
  if (kind == 3) {
    if (o.type != nx_arc) return false;
    const auto& v = o.properties[nx_p_first + 1].reals;
    // The value is a percentage of the arc's angular range: 50 on an arc from 0 to pi gives the
    // point at pi/2.
    p = arc_point(part, o, v[0] + (v[1] - v[0]) * value / 100.0);
    return true;
  }
  if (kind != 1) return false;
  const std::vector<Vec> e = ends(part, local);
  if (e.empty()) return false;
  // For an end datum, 0 is the first end and other values the second; a point object has one entry
  // and gives it for either.
  p = value == 0 || e.size() == 1 ? e[0] : e[1];
  return true;
}

// The measured value of a dimension, in the sketch's plane: false when the
// datums do not fit the type.
bool measure(const Nx_part& part, int sketch, int type, const std::vector<int>& locals,
             const std::vector<std::pair<int, int>>& points, double& value) {
  // The sketch's matrix starts with its x and y axes, which the horizontal and vertical types
  // project onto.
  const auto& plane = object_of(part, sketch)->properties[nx_s_plane].reals;
  const Vec x = vec(plane.data()), y = vec(plane.data() + 3);
  const std::size_t n = locals.size();
  auto kind = [&](std::size_t k) { return object_of(part, locals[k])->type; };
  std::vector<Vec> p(n);
  // Datums are resolved up front and a bad one refuses the dimension, except for types that read
  // the curve itself; type 22 resolves its point again further down. Types 19 to 21 need a valid
  // datum even for a single line, whose ends are then used instead.
  for (std::size_t k = 0; k < n; ++k)
    if (!datum_point(part, locals[k], points[k].first, points[k].second, p[k]) &&
        !(type == 17 || type == 18 || type == 23 || type == 36 || type == 22))
      return false;
  auto line_ends = [&](std::size_t k, Vec& a, Vec& b) {
    if (kind(k) != nx_line) return false;
    const auto& r = object_of(part, locals[k])->properties[nx_p_first].reals;
    a = vec(r.data());
    b = vec(r.data() + 3);
    return true;
  };
  Vec a, b;
  switch (type) {
    case 19:
    case 20: {
      // Type 19 measures along the sketch's x axis and 20 along its y. With those on the global
      // axes, a line from (0,0,0) to (3,4,0) gives 3 and 4, and type 21 gives its length, 5.
      const Vec& axis = type == 19 ? x : y;
      // One object must be a line, measured end to end; two objects are measured between their
      // datum points. The absolute value makes the order of the points irrelevant.
      if (n == 1 && line_ends(0, a, b)) value = std::fabs(dot(sub(b, a), axis));
      else if (n == 2) value = std::fabs(dot(sub(p[1], p[0]), axis));
      else return false;
      return true;
    }
    case 21:
      if (n == 1 && line_ends(0, a, b)) value = distance(a, b);
      else if (n == 2) value = distance(p[0], p[1]);
      else return false;
      return true;
    case 22: {
      if (n != 2) return false;
      // The line may come first or second. When both are lines, the first is measured from and the
      // second supplies its datum point.
      const std::size_t line = kind(0) == nx_line ? 0 : 1, other = 1 - line;
      if (!line_ends(line, a, b) || !datum_point(part, locals[other], points[other].first, points[other].second, p[other]))
        return false;
      const Vec d = sub(b, a);
      const double l = std::sqrt(dot(d, d));
      if (!(l > 0)) return false;
      const Vec w = sub(p[other], a);
      // Pythagoras on the distance to the infinite line, not the segment. For a line from (0,0,0)
      // to (10,0,0) and the point (3,4,0), 25 - 9 = 16 gives 4. The max keeps rounding from
      // putting a negative number under the root when the point lies on the line.
      value = std::sqrt(std::max(0.0, dot(w, w) - std::pow(dot(w, d) / l, 2)));
      return true;
    }
    case 17:
    case 18:
    case 36: {
      if (n != 1 || kind(0) != nx_arc) return false;
      const auto& v = object_of(part, locals[0])->properties[nx_p_first + 1].reals;
      // Type 17 is the radius, 18 the diameter and 36 the arc length: radius 2 over a quarter turn
      // gives 2 * pi/2 = pi.
      value = type == 17 ? v[5] : type == 18 ? 2 * v[5] : v[5] * (v[1] - v[0]);
      return true;
    }
    case 23: {
      Vec c, d;
      if (n != 2 || !line_ends(0, a, b) || !line_ends(1, c, d)) return false;
      const Vec u = sub(b, a), w = sub(d, c);
      const double lu = std::sqrt(dot(u, u)), lw = std::sqrt(dot(w, w));
      if (!(lu > 0) || !(lw > 0)) return false;
      // Rounding can carry the cosine of parallel lines just past 1, where acos gives NaN, hence
      // the clamp. The result is in degrees from 0 to 180 and depends on the lines' directions:
      // turning one round makes 30 into 150.
      value = std::acos(std::clamp(dot(u, w) / (lu * lw), -1.0, 1.0)) * 180 / M_PI;
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Sketches are solved whether active or not, and no status is returned: a failed solve shows in
// the state that UF_SKET_ask_sketch_status reads.
void nx_sketches_update(Nx_part& part) {
  // A copy: the solve replaces objects in the tables.
  for (const auto& [tag, local] : Nx_tag_map(part.kind_locals[nx_sketch])) evaluate(part, local);
}

// Starts the sequence of calls: an existing sketch of this name becomes active at once and its tag
// is returned. Otherwise the name is left pending for UF_SKET_create_sketch, and the call succeeds
// with NULL_TAG.
int UF_SKET_initialize_sketch(const char* name, tag_t* sketch) {
  if (int s = nx_enter("UF_SKET_initialize_sketch")) return s;
  if (!name || !sketch) return UF_ERR_NULL_ARGUMENT;
  *sketch = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (int s = nx_check_name(name, UF_OBJ_NAME_LEN)) return s;
  // A name can belong to several objects of different types, so the search goes on to the first
  // one that is a sketch.
  if (const Nx_name_tags* named = part->names.find(name))
    for (tag_t t : *named) {
      const auto local = part->locals.find(t);
      if (local != part->locals.end() && object_of(*part, local->second)->type == nx_sketch) {
        part->features.active_sketch = local->second;
        part->features.sketch_name.clear();
        *sketch = t;
        return 0;
      }
    }
  // A sketch that was active until now stops being so, even though the new one does not exist yet.
  part->features.active_sketch = 0;
  part->features.sketch_name = name;
  return 0;
}

int UF_SKET_create_sketch(const char* name, int option, const double matrix[9], const tag_t* objects,
                          const int* references, int plane_dir, tag_t* sketch) {
  (void)objects;
  (void)references;
  if (int s = nx_enter("UF_SKET_create_sketch")) return s;
  if (!name || !matrix || !sketch) return UF_ERR_NULL_ARGUMENT;
  *sketch = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The name must match the one UF_SKET_initialize_sketch left pending; a successful create clears
  // it again.
  if (part->features.sketch_name != name) return UF_SKET_ERR_NOT_ACTIVE;
  if (option != 2 || (plane_dir != 0 && plane_dir != 1)) return UF_ERR_BAD_VALUE;
  // This has to come before the axis tests, since a NaN makes each of their > comparisons false
  // and would pass them.
  for (int k = 0; k < 9; ++k)
    if (!std::isfinite(matrix[k])) return UF_ERR_BAD_VALUE;
  const Vec x = vec(matrix), y = vec(matrix + 3);
  // Squared lengths are compared with 1, so no root is needed: an x axis of (2,0,0) gives |4 - 1|
  // = 3 and is refused.
  if (std::fabs(dot(x, x) - 1) > 1e-9 || std::fabs(dot(y, y) - 1) > 1e-9 || std::fabs(dot(x, y)) > 1e-9)
    return UF_ERR_NOT_ORTHONORMAL;
  Store_object o;
  o.type = nx_sketch;
  // The order here must match the nx_s_ indices used to read it back: the matrix, then the
  // geometry (empty at first), then the state as status and open degrees of freedom.
  o.properties = {nx_new_display(*part, nx_sketch), nx_text(name), nx_reals(matrix, 9), nx_links({}),
                  nx_ints({UF_SKET_not_evaluated, 0})};
  *sketch = nx_add(*part, std::move(o));
  if (*sketch == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int local = part->locals.at(*sketch);
  // The sketch also needs a feature that refers to it. If none can be made, the sketch object is
  // taken out again so that a failed call leaves no sketch behind.
  if (nx_add_feature(*part, "SKETCH", {}, {}, 0, {}, {}, {local}) == NULL_TAG) {
    nx_remove(*part, local);
    *sketch = NULL_TAG;
    return UF_ERR_TAGS_USED_UP;
  }
  part->features.active_sketch = local;
  part->features.sketch_name.clear();
  return 0;
}

int UF_SKET_ask_preferences(int options[9], double values[3]) {
  if (int s = nx_enter("UF_SKET_ask_preferences")) return s;
  if (!options || !values) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The size comes from the part's own array, so the caller's must be at least as long; the same
  // holds for the values.
  std::memcpy(options, part->features.sketch_options, sizeof part->features.sketch_options);
  std::memcpy(values, part->features.sketch_values, sizeof part->features.sketch_values);
  return 0;
}

int UF_SKET_set_preferences(const int options[9], const double values[3]) {
  if (int s = nx_enter("UF_SKET_set_preferences")) return s;
  if (!options || !values) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // Both arrays are checked in full before either is stored, so a refused call leaves the
  // preferences as they were.
  for (int k = 0; k < 9; ++k)
    if (options[k] != 0 && options[k] != 1) return UF_ERR_BAD_VALUE;
  for (int k = 0; k < 3; ++k)
    if (!(values[k] > 0) || !std::isfinite(values[k])) return UF_ERR_BAD_VALUE;
  std::memcpy(part->features.sketch_options, options, sizeof part->features.sketch_options);
  std::memcpy(part->features.sketch_values, values, sizeof part->features.sketch_values);
  return 0;
}

// Objects that cannot be added (unknown tags, other kinds, those already in a sketch) are passed
// over silently, and the call still returns 0.
int UF_SKET_add_objects(tag_t sketch, int count, const tag_t* objects) {
  if (int s = nx_enter("UF_SKET_add_objects")) return s;
  if (count < 0 || (count > 0 && !objects)) return count < 0 ? UF_ERR_BAD_VALUE : UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = active_sketch(sketch, part, local)) return s;
  // The list grows in a copy that goes back to the store after the loop, so the store shows the
  // old geometry until then.
  Store_object o = *object_of(*part, local);
  std::vector<int>& geometry = o.properties[nx_s_geometry].ints;
  for (int k = 0; k < count; ++k) {
    const auto it = part->locals.find(objects[k]);
    if (it == part->locals.end()) continue;
    const int kind = object_of(*part, it->second)->type;
    if (kind != nx_point && kind != nx_line && kind != nx_arc && kind != nx_conic && kind != nx_spline) continue;
    bool taken = false;
    for (int user : store_users(part->store, it->second))
      taken = taken || object_of(*part, user)->type == nx_sketch;
    // An object listed twice in one call is not yet a user link in the store, so the search of the
    // growing list is what catches it.
    if (taken || std::find(geometry.begin(), geometry.end(), it->second) != geometry.end()) continue;
    geometry.push_back(it->second);
    std::string name = o.properties[nx_p_name].text;
    std::string suffix = ":";
    // The suffix is the one-based position after adding: the third object of sketch SK is named
    // SK:3. The sketch's name is cut to leave room, so the number survives within UF_OBJ_NAME_LEN.
    suffix += std::to_string(geometry.size());
    name = name.substr(0, UF_OBJ_NAME_LEN - suffix.size());
    name += suffix;
    Store_object g = *object_of(*part, it->second);
    g.properties[nx_p_name].text = name;
    nx_replace(*part, it->second, std::move(g));
  }
  // An earlier solve no longer describes the sketch, so its status is dropped; this happens even
  // when nothing was added.
  o.properties[nx_s_state].ints[0] = UF_SKET_not_evaluated;
  o.properties[nx_s_state].ints[1] = 0;
  nx_replace(*part, local, std::move(o));
  return 0;
}

// Returns 0 even when the solve does not succeed; the outcome must be read with
// UF_SKET_ask_sketch_status.
int UF_SKET_update_sketch(tag_t sketch) {
  if (int s = nx_enter("UF_SKET_update_sketch")) return s;
  Nx_part* part;
  int local;
  if (int s = active_sketch(sketch, part, local)) return s;
  evaluate(*part, local);
  return 0;
}

// Reports the state kept in the sketch without solving, and the sketch need not be active. A
// negative count of open degrees of freedom is reported as 0.
int UF_SKET_ask_sketch_status(tag_t sketch, int* status, int* dof_needed) {
  if (int s = nx_enter("UF_SKET_ask_sketch_status")) return s;
  if (!status || !dof_needed) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_sketch(sketch, part, local)) return s;
  const auto& state = object_of(*part, local)->properties[nx_s_state].ints;
  *status = state[0];
  *dof_needed = std::max(state[1], 0);
  return 0;
}

// Does not solve: changes made since the last update stay unsolved until the sketch is updated.
int UF_SKET_terminate_sketch() {
  if (int s = nx_enter("UF_SKET_terminate_sketch")) return s;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (part->features.active_sketch == 0) return UF_SKET_ERR_NOT_ACTIVE;
  part->features.active_sketch = 0;
  return 0;
}

// The dimension takes the geometry's present size as its expression's value, so creating it moves
// nothing. Changing the expression and updating the sketch is what drives the geometry.
int UF_SKET_create_dimensional_constraint(tag_t sketch, int type, int count, const UF_SKET_dim_object_t* objects,
                                          const double origin[3], tag_t* dimension) {
  if (int s = nx_enter("UF_SKET_create_dimensional_constraint")) return s;
  if (!objects || !origin || !dimension) return UF_ERR_NULL_ARGUMENT;
  *dimension = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = active_sketch(sketch, part, local)) return s;
  if (count < 1 || count > 2) return UF_ERR_BAD_VALUE;
  // The leading 1 marks a dimension, where geometric constraints have 2. After the type come three
  // numbers per object: its index in the sketch's geometry, the datum kind and the datum value.
  std::vector<int> values = {1, type}, locals;
  std::vector<std::pair<int, int>> points;
  std::vector<double> reals(origin, origin + 3);
  for (int k = 0; k < count; ++k) {
    const int index = index_in(*part, local, objects[k].object);
    if (index < 0) return UF_ERR_WRONG_CLASS;
    values.insert(values.end(), {index, objects[k].object_assoc_type, objects[k].object_assoc_modifier});
    locals.push_back(object_of(*part, local)->properties[nx_s_geometry].ints[static_cast<std::size_t>(index)]);
    points.push_back({objects[k].object_assoc_type, objects[k].object_assoc_modifier});
    reals.push_back(objects[k].object_assoc_modifier);
  }
  double measured = 0;
  // One infinite or NaN coordinate makes the sum non-finite, so a single test covers all three. It
  // runs before the expression is made, so a refusal leaves nothing to undo.
  if (!measure(*part, local, type, locals, points, measured) || !std::isfinite(origin[0] + origin[1] + origin[2]))
    return UF_ERR_BAD_VALUE;
  char right[32];
  // Sixteen digits keep the text short, 0.3 and not 0.29999999999999999, and fit the buffer with
  // sign and exponent.
  std::snprintf(right, sizeof right, "%.16g", measured);
  int expression = 0;
  if (int s = nx_make_expression(*part, "", right, &expression)) return s;
  Store_object o;
  o.type = nx_sketch_constraint;
  o.properties = {nx_new_display(*part, nx_sketch_constraint), nx_text(""), nx_ints(values),
                  nx_links({local, expression}), nx_reals(reals.data(), static_cast<int>(reals.size()))};
  *dimension = nx_add(*part, std::move(o));
  if (*dimension == NULL_TAG) {
    // Without this the expression would stay in the part with no dimension using it.
    nx_remove(*part, expression);
    return UF_ERR_TAGS_USED_UP;
  }
  return 0;
}

int UF_SKET_read_dimensional_constraint(tag_t sketch, tag_t dimension, int* type, tag_t* expression, int* count,
                                        UF_SKET_dim_object_t** objects, double origin[3]) {
  if (int s = nx_enter("UF_SKET_read_dimensional_constraint")) return s;
  if (!type || !expression || !count || !objects || !origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, dim;
  if (int s = find_sketch(sketch, part, local)) return s;
  if (int s = nx_find_kind(dimension, nx_sketch_constraint, part, dim)) return s;
  const Store_object& o = *object_of(*part, dim);
  const auto& v = o.properties[nx_c_values].ints;
  // Refuses a geometric constraint, whose first value is 2, and a dimension whose link names
  // another sketch.
  if (v[0] != 1 || o.properties[nx_c_links].ints[0] != local) return UF_ERR_WRONG_CLASS;
  const std::vector<int>& geometry = object_of(*part, local)->properties[nx_s_geometry].ints;
  // Undoes the layout of two leading values and three per object: 8 values mean (8 - 2) / 3 = 2
  // objects.
  const int n = static_cast<int>((v.size() - 2) / 3);
  auto* out = static_cast<UF_SKET_dim_object_t*>(nx_hand_out(static_cast<std::size_t>(n) * sizeof(UF_SKET_dim_object_t)));
  // The outputs are written after this point, so a failed call leaves them untouched.
  if (!out) return UF_ERR_BAD_VALUE;
  for (int k = 0; k < n; ++k)
    out[k] = {nx_session_tag(*part, geometry[static_cast<std::size_t>(v[static_cast<std::size_t>(2 + 3 * k)])]),
              v[static_cast<std::size_t>(3 + 3 * k)], v[static_cast<std::size_t>(4 + 3 * k)]};
  *type = v[1];
  *expression = nx_session_tag(*part, o.properties[nx_c_links].ints[1]);
  *count = n;
  *objects = out;
  for (int k = 0; k < 3; ++k) origin[k] = o.properties[nx_c_reals].reals[static_cast<std::size_t>(k)];
  return 0;
}

int UF_SKET_create_geometric_constraint(tag_t sketch, int type, int count, const UF_SKET_con_geom_t* geometries,
                                        tag_t* constraint) {
  if (int s = nx_enter("UF_SKET_create_geometric_constraint")) return s;
  if (!geometries || !constraint) return UF_ERR_NULL_ARGUMENT;
  *constraint = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = active_sketch(sketch, part, local)) return s;
  // Whether the number of geometries suits the type is not checked here, just that it lies between
  // 1 and 4.
  if (!((type >= 1 && type <= 16 && type != 11) || (type >= 30 && type <= 35)) || count < 1 || count > 4)
    return UF_ERR_BAD_VALUE;
  std::vector<int> values = {2, type};
  std::vector<double> reals;
  for (int k = 0; k < count; ++k) {
    const UF_SKET_con_geom_t& g = geometries[k];
    const int index = index_in(*part, local, g.geom_tag);
    if (index < 0) return UF_ERR_WRONG_CLASS;
    if (g.vertex_type < 0 || g.vertex_type > 5 || g.use_help < 0 || g.use_help > 2) return UF_ERR_BAD_VALUE;
    values.insert(values.end(), {index, g.vertex_type, g.second});
    // Each geometry takes four reals, with zeros where it has no help, so the data of geometry k
    // starts at 4 * k.
    reals.insert(reals.end(), {g.use_help == 1 ? g.help_point[0] : 0, g.use_help == 1 ? g.help_point[1] : 0,
                               g.use_help == 1 ? g.help_point[2] : 0, g.use_help == 2 ? g.help_param : 0});
  }
  // Unused help fields were replaced by zeros above, so stray values in them do not refuse the
  // constraint.
  for (double r : reals)
    if (!std::isfinite(r)) return UF_ERR_BAD_VALUE;
  // Each geometry's help kind after the help data, for the constraint's
  // readers, when one of them has help data (without it, none has).
  bool helped = false;
  for (int k = 0; k < count; ++k) helped = helped || geometries[k].use_help != 0;
  // Two geometries give 8 reals without help and 10 with it, the last two being the help kinds, so
  // a reader can tell the cases apart by size.
  for (int k = 0; helped && k < count; ++k) reals.push_back(geometries[k].use_help);
  Store_object o;
  o.type = nx_sketch_constraint;
  // The second link is 0 because a geometric constraint has no expression; for a dimension it is
  // the expression's store tag.
  o.properties = {nx_new_display(*part, nx_sketch_constraint), nx_text(""), nx_ints(values), nx_links({local, 0}),
                  nx_reals(reals.data(), static_cast<int>(reals.size()))};
  *constraint = nx_add(*part, std::move(o));
  return *constraint == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}
