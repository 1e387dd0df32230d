// The kernel's entity records.  In the text form of the store
// (platform/store/store_text.cpp) the kernel's state is the layer
// "parasolid" version 1, with the setting
//
//   setting interface_parameters i2 <parameter 10> <parameter 12>
//
// and one line per entity, its tag, its type and its values (lengths in
// metres, directions unit, angles in radians):
//
//   point      r3 x y z
//   line       r6 root(3) direction(3)
//   circle     r10 centre(3) axis(3) reference(3) radius
//   ellipse    r11 centre(3) axis(3) major direction(3) major radius, minor radius
//   bcurve     i3 dimension order n  r<n*dimension> control points  r<n+order> knots
//   spcurve    l1 surface  i3 dimension order n  r<n*dimension> (u, v[, weight])  r<n+order> knots
//   trimmed    l1 basis curve  r2 start end
//   plane      r9 origin(3) normal(3) reference(3)
//   cylinder   r10 point(3) axis(3) reference(3) radius
//   cone       r11 point(3) axis(3) reference(3) radius angle
//   sphere     r10 centre(3) axis(3) reference(3) radius
//   torus      r11 centre(3) axis(3) reference(3) major radius, minor radius
//   bsurface   i5 dimension order_u order_v n_u n_v  r<n_u*n_v*dimension> control points (row after
//              row, u along a row)  r<n_u+order_u> u knots  r<n_v+order_v> v knots
//   swept      l1 generator  r4 direction(3) length
//   spun       l1 generator  r7 axis point(3) axis direction(3) angle
//   transform  r12 rotation (3 x 3, row after row) translation(3)
//   int_list   i<n> integers
//   real_list  r<n> reals
//   tag_list   i<n> tags
//   definition t<n>:name  i5 class action action action system(0 or 1)  i<n> first list
//              i<n> owner classes  i<n> field types
//   attribute  l2 owner definition  i<n> integers  r<n> reals  t<n>:characters  r<3n> vectors
//
// Version 2 adds the topology (version 1 texts, without it, still load):
//
//   body       i1 type (5601 solid, 5602 sheet, 5603 minimum, 5604 wire)  l<n> shells
//   shell      l<n> faces
//   face       i1 sense (1 along the surface normal, 0 against)  l1 surface (0: none)  l<n> loops
//   loop       l<n> fins, in loop order  l1 vertex (0, or the one vertex of a vertex loop)
//   fin        i1 sense (1 along its edge, -1 against)  l1 edge  l1 curve (0: none; an SP curve
//              or a piece of one)  i1 curve sense (1: the curve runs the fin's way, 0: against it)
//   edge       i1 sense (1 along its curve, 0 against)  l1 curve (0: none)  l<n> vertices (none;
//              one for a closed edge; start, end)  r1 tolerance (0: exact)
//   vertex     l1 point (0: none)  r1 tolerance (0: exact)
//   assembly   i1 class (5051)  l<n> instances
//   instance   i1 type (5071)  l3 assembly part transform (0: none)
//
// A loop's fins run anticlockwise about the face's normal (the surface's
// normal, negated for sense 0).
//
// Version 3 adds the minimum body (5603) and the curves of fins: the edges
// of a face made from SP curves keep their geometry on their fins (the
// edge has no curve).  A fin of a version 1 or 2 text has no curve (l1 0
// i1 1); texts of both versions still load.
// A load checks every record as its routine checks it when it is made, and
// every link's type (a trimmed curve's basis is a curve that is not itself
// trimmed, a generator is no SP curve itself (a piece of one is), an SP curve's
// surface is a surface, an attribute's owner is of a class its definition
// allows and its values fit the definition's fields, definitions have
// distinct names, an entity owns one attribute of a definition at most).
#include "platform/parasolid/core/kernel_records.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/store/store_checks.h"

namespace {

using K = Store_kind;

// Lists are the scratch objects of enquiries: they change no stamp.
bool is_list(int type) { return type == KT_INT_LIST || type == KT_REAL_LIST || type == KT_TAG_LIST; }

Store_schema make_schema() {
  Store_schema s;
  s.unstamped = is_list;
  s.layer = "parasolid";
  s.version = 3;
  s.oldest_version = 1;
  s.types.resize(KT_TYPE_COUNT);
  auto set = [&](int type, const char* name, std::vector<K> layout) {
    s.types[type].name = name;
    if (type >= KT_BODY) s.types[type].since = 2;
    s.types[type].layout = std::move(layout);
  };
  set(KT_POINT, "point", {K::reals});
  set(KT_LINE, "line", {K::reals});
  set(KT_CIRCLE, "circle", {K::reals});
  set(KT_ELLIPSE, "ellipse", {K::reals});
  set(KT_BCURVE, "bcurve", {K::ints, K::reals, K::reals});
  set(KT_SPCURVE, "spcurve", {K::links, K::ints, K::reals, K::reals});
  set(KT_TRIMMED, "trimmed", {K::links, K::reals});
  set(KT_PLANE, "plane", {K::reals});
  set(KT_CYLINDER, "cylinder", {K::reals});
  set(KT_CONE, "cone", {K::reals});
  set(KT_SPHERE, "sphere", {K::reals});
  set(KT_TORUS, "torus", {K::reals});
  set(KT_BSURFACE, "bsurface", {K::ints, K::reals, K::reals, K::reals});
  set(KT_SWEPT, "swept", {K::links, K::reals});
  set(KT_SPUN, "spun", {K::links, K::reals});
  set(KT_TRANSFORM, "transform", {K::reals});
  set(KT_INT_LIST, "int_list", {K::ints});
  set(KT_REAL_LIST, "real_list", {K::reals});
  set(KT_TAG_LIST, "tag_list", {K::ints});
  set(KT_DEFINITION, "definition", {K::text, K::ints, K::ints, K::ints, K::ints});
  set(KT_ATTRIBUTE, "attribute", {K::links, K::ints, K::reals, K::text, K::reals});
  set(KT_BODY, "body", {K::ints, K::links});
  set(KT_SHELL, "shell", {K::links});
  set(KT_FACE, "face", {K::ints, K::links, K::links});
  set(KT_LOOP, "loop", {K::links, K::links});
  set(KT_FIN, "fin", {K::ints, K::links, K::links, K::ints});
  Store_property no_curve, along;
  no_curve.kind = K::links;
  no_curve.ints = {0};
  along.kind = K::ints;
  along.ints = {1};
  s.types[KT_FIN].later = {{3, no_curve}, {3, along}};
  set(KT_EDGE, "edge", {K::ints, K::links, K::links, K::reals});
  set(KT_VERTEX, "vertex", {K::links, K::reals});
  set(KT_ASSEMBLY, "assembly", {K::ints, K::links});
  set(KT_INSTANCE, "instance", {K::ints, K::links});
  s.settings = {{KERNEL_SETTING_PARAMETERS, K::ints}};
  s.validate = kernel_validate;
  s.validate_setting = [](const std::string& name, const Store_property& value) -> int {
    if (name != KERNEL_SETTING_PARAMETERS || value.ints.size() != 2) return KERNEL_BAD_VALUE;
    for (int v : value.ints)
      if (v != 0 && v != 1) return KERNEL_BAD_VALUE;
    return 0;
  };
  return s;
}

bool unit(const double* v) { return std::fabs(store_length3(v) - 1.0) <= KERNEL_UNIT_TOLERANCE; }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool square(const double* a, const double* b) { return std::fabs(dot3(a, b)) <= KERNEL_UNIT_TOLERANCE; }

bool inside(const double* p) { return store_inside_box(p, KERNEL_BOX_HALF_SIZE); }

// Every point of the box lies within its diagonal of a point in it: a
// circle, cylinder or sphere about a point in the box of a greater radius
// has no point in the box, nor has an ellipse of a greater minor radius or
// a torus whose major radius exceeds its minor one by more (each point of
// them lies at least that far from the centre).
constexpr double box_diagonal = 2 * KERNEL_BOX_HALF_SIZE * 1.7320508075688772;

// An axis frame at r: point r[0..2] in the box, unit axis r[3..5], unit
// reference r[6..8] square to it.
int check_frame(const std::vector<double>& r) {
  if (!inside(r.data())) return KERNEL_OUTSIDE_BOX;
  if (!unit(r.data() + 3) || !unit(r.data() + 6) || !square(r.data() + 3, r.data() + 6)) return KERNEL_BAD_VALUE;
  return 0;
}

// Control points of a B-spline form: sizes, weights above 0, 3D points in
// the box (space 3) or none checked (space 2).
int check_bspline(int dimension, int space, int order, int n, const std::vector<double>& poles,
                  const std::vector<double>& knots) {
  if (dimension != space && dimension != space + 1) return KERNEL_BAD_VALUE;
  if (order < 2 || order > KERNEL_MAX_ORDER || n < order) return KERNEL_BAD_VALUE;
  if (poles.size() != static_cast<std::size_t>(n) * dimension) return KERNEL_BAD_VALUE;
  if (knots.size() != static_cast<std::size_t>(n) + order) return KERNEL_BAD_KNOTS;
  if (kernel_check_knots(order, n, knots.data()) != 0) return KERNEL_BAD_KNOTS;
  for (int i = 0; i < n; ++i) {
    const double* p = poles.data() + static_cast<std::size_t>(i) * dimension;
    if (dimension == space + 1 && !(p[space] > 0)) return KERNEL_BAD_WEIGHT;
    if (space == 3 && !inside(p)) return KERNEL_OUTSIDE_BOX;
  }
  return 0;
}

const Store_object* linked(const Store& store, const Store_object& object, int property, int index = 0) {
  const std::vector<int>& links = object.properties[property].ints;
  if (index >= static_cast<int>(links.size())) return nullptr;
  return store_find(store, links[index]);
}

int check_definition(const Store& store, int tag, const Store_object& o) {
  const std::string& name = o.properties[0].text;
  const std::vector<int>& head = o.properties[1].ints;
  if (!store_valid_name(name.data(), static_cast<int>(name.size()), KERNEL_NAME_MAX)) return KERNEL_BAD_VALUE;
  if (head.size() != 5 || head[0] < 1 || (head[4] != 0 && head[4] != 1)) return KERNEL_BAD_VALUE;
  int characters = 0;
  for (int field : o.properties[4].ints) {
    if (field < KERNEL_FIELD_INTEGER || field > KERNEL_FIELD_VECTOR) return KERNEL_BAD_VALUE;
    if (field == KERNEL_FIELD_CHARACTERS) ++characters;
  }
  if (characters > 1) return KERNEL_BAD_VALUE;
  for (const auto& [other, object] : store.objects)
    if (other != tag && object.type == KT_DEFINITION && object.properties[0].text == name) return KERNEL_NAME_EXISTS;
  return 0;
}

int check_attribute(const Store& store, int tag, const Store_object& o) {
  const std::vector<int>& links = o.properties[0].ints;
  if (links.size() != 2) return KERNEL_BAD_VALUE;
  const Store_object* owner = store_find(store, links[0]);
  const Store_object* definition = store_find(store, links[1]);
  if (!owner || !definition) return KERNEL_UNKNOWN_TAG;
  if (definition->type != KT_DEFINITION) return KERNEL_WRONG_CLASS;
  const int owner_class = kernel_type_class(owner->type);
  const std::vector<int>& allowed = definition->properties[3].ints;
  if (owner->type == KT_ATTRIBUTE || owner->type == KT_DEFINITION ||
      std::find(allowed.begin(), allowed.end(), owner_class) == allowed.end())
    return KERNEL_OWNER_NOT_ALLOWED;
  std::size_t integers = 0, reals = 0, characters = 0, vectors = 0;
  for (int field : definition->properties[4].ints) {
    if (field == KERNEL_FIELD_INTEGER) ++integers;
    if (field == KERNEL_FIELD_REAL) ++reals;
    if (field == KERNEL_FIELD_CHARACTERS) ++characters;
    if (field == KERNEL_FIELD_VECTOR) ++vectors;
  }
  if (o.properties[1].ints.size() != integers || o.properties[2].reals.size() != reals ||
      (characters == 0 && !o.properties[3].text.empty()) || o.properties[4].reals.size() != 3 * vectors)
    return KERNEL_WRONG_VALUES;
  for (int user : store_users(store, links[0])) {
    if (user == tag) continue;
    const Store_object* other = store_find(store, user);
    if (other && other->type == KT_ATTRIBUTE && other->properties[0].ints[0] == links[0] &&
        other->properties[0].ints[1] == links[1])
      return KERNEL_BAD_VALUE;
  }
  return 0;
}

int check_trimmed(const Store& store, const Store_object& o) {
  const Store_object* basis = linked(store, o, 0);
  if (!basis) return KERNEL_UNKNOWN_TAG;
  if (kernel_type_class(basis->type) != KERNEL_CLASS_CURVE || basis->type == KT_TRIMMED) return KERNEL_WRONG_CLASS;
  const std::vector<double>& t = o.properties[1].reals;
  if (t.size() != 2) return KERNEL_BAD_VALUE;
  double range[2];
  bool periodic = false;
  const int code = kernel_curve_range(store, o.properties[0].ints[0], range, &periodic);
  if (code != 0) return code;
  const double eps = kernel_parameter_tolerance(range[0], range[1]);
  if (!(t[1] - t[0] > eps)) return KERNEL_BAD_VALUE;
  if (periodic) return t[1] - t[0] <= KERNEL_TWO_PI + eps ? 0 : KERNEL_OUTSIDE_RANGE;
  return t[0] >= range[0] - eps && t[1] <= range[1] + eps ? 0 : KERNEL_OUTSIDE_RANGE;
}

int check_spcurve(const Store& store, const Store_object& o) {
  const Store_object* surface = linked(store, o, 0);
  if (!surface) return KERNEL_UNKNOWN_TAG;
  if (kernel_type_class(surface->type) != KERNEL_CLASS_SURFACE) return KERNEL_WRONG_CLASS;
  const std::vector<int>& head = o.properties[1].ints;
  if (head.size() != 3) return KERNEL_BAD_VALUE;
  const int code = check_bspline(head[0], 2, head[1], head[2], o.properties[2].reals, o.properties[3].reals);
  if (code != 0) return code;
  Kernel_surface_ranges ranges;
  const int range_code = kernel_surface_ranges(store, o.properties[0].ints[0], &ranges);
  if (range_code != 0) return range_code;
  const double eu = kernel_parameter_tolerance(ranges.u[0], ranges.u[1]);
  const double ev = kernel_parameter_tolerance(ranges.v[0], ranges.v[1]);
  const std::vector<double>& poles = o.properties[2].reals;
  for (int i = 0; i < head[2]; ++i) {
    const double u = poles[static_cast<std::size_t>(i) * head[0]];
    const double v = poles[static_cast<std::size_t>(i) * head[0] + 1];
    if (ranges.u_bounded && (u < ranges.u[0] - eu || u > ranges.u[1] + eu)) return KERNEL_NOT_ON_GEOMETRY;
    if (ranges.v_bounded && (v < ranges.v[0] - ev || v > ranges.v[1] + ev)) return KERNEL_NOT_ON_GEOMETRY;
  }
  return 0;
}

int check_generator(const Store& store, const Store_object& o) {
  const Store_object* generator = linked(store, o, 0);
  if (!generator) return KERNEL_UNKNOWN_TAG;
  if (kernel_type_class(generator->type) != KERNEL_CLASS_CURVE) return KERNEL_WRONG_CLASS;
  // A piece of an SP curve generates through its 3D B-curve; a whole SP
  // curve is held as the piece over its whole range (CRSIPS, CRSEPS), never
  // itself.
  if (generator->type == KT_SPCURVE) return KERNEL_NOT_OFFERED;
  return 0;
}

// A rotation or reflection times a factor above 0 (rows square to each
// other and of one length).  Values whose squares overflow are refused:
// their ratios would be no number and pass any comparison.
int check_transform(const std::vector<double>& r) {
  if (r.size() != 12 || !store_finite(r.data(), r.size())) return KERNEL_BAD_VALUE;
  const double squared = (r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3] + r[4] * r[4] + r[5] * r[5] +
                          r[6] * r[6] + r[7] * r[7] + r[8] * r[8]) / 3;
  if (!(squared > KERNEL_UNIT_TOLERANCE * KERNEL_UNIT_TOLERANCE) || !std::isfinite(squared)) return KERNEL_BAD_VALUE;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += r[i * 3 + k] * r[j * 3 + k];
      if (std::fabs(sum / squared - (i == j ? 1.0 : 0.0)) > KERNEL_UNIT_TOLERANCE) return KERNEL_BAD_VALUE;
    }
  return 0;
}

// The links of a property all name objects of the class (0 allowed where
// zero_ok), at least low and at most high of them.
int check_links(const Store& store, const Store_property& p, int wanted_class, std::size_t low, std::size_t high,
                bool zero_ok) {
  if (p.ints.size() < low || p.ints.size() > high) return KERNEL_BAD_VALUE;
  for (int tag : p.ints) {
    if (tag == 0) {
      if (!zero_ok) return KERNEL_BAD_VALUE;
      continue;
    }
    const Store_object* o = store_find(store, tag);
    if (!o) return KERNEL_UNKNOWN_TAG;
    if (kernel_type_class(o->type) != wanted_class) return KERNEL_WRONG_CLASS;
  }
  return 0;
}

// The object is owned by at most one object of the owner type.
int check_one_owner(const Store& store, int tag, int owner_type) {
  if (tag == 0) return 0;
  int owners = 0;
  for (int user : store_users(store, tag)) {
    const Store_object* u = store_find(store, user);
    if (u && u->type == owner_type) ++owners;
  }
  return owners <= 1 ? 0 : KERNEL_BAD_VALUE;
}

int check_tolerance(const std::vector<double>& r) {
  if (r.size() != 1) return KERNEL_BAD_VALUE;
  return r[0] == 0 || (r[0] >= KERNEL_RESOLUTION && r[0] <= KERNEL_BOX_HALF_SIZE) ? 0 : KERNEL_BAD_VALUE;
}

int check_sense(const std::vector<int>& ints, int low, int high) {
  if (ints.size() != 1 || ints[0] < low || ints[0] > high) return KERNEL_BAD_VALUE;
  return 0;
}

constexpr std::size_t many = static_cast<std::size_t>(1) << 30;

int check_topology(const Store& store, int tag, const Store_object& o) {
  const std::vector<Store_property>& p = o.properties;
  int code = 0;
  switch (o.type) {
    case KT_BODY:
      if (p[0].ints.size() != 1 || p[0].ints[0] < KERNEL_BODY_SOLID || p[0].ints[0] > KERNEL_BODY_WIRE)
        return KERNEL_BAD_VALUE;
      code = check_links(store, p[1], KERNEL_CLASS_SHELL, 0, many, false);
      for (std::size_t i = 0; code == 0 && i < p[1].ints.size(); ++i)
        code = check_one_owner(store, p[1].ints[i], KT_BODY);
      return code;
    case KT_SHELL:
      code = check_links(store, p[0], KERNEL_CLASS_FACE, 0, many, false);
      for (std::size_t i = 0; code == 0 && i < p[0].ints.size(); ++i)
        code = check_one_owner(store, p[0].ints[i], KT_SHELL);
      return code;
    case KT_FACE:
      code = check_sense(p[0].ints, 0, 1);
      if (code == 0) code = check_links(store, p[1], KERNEL_CLASS_SURFACE, 1, 1, true);
      if (code == 0) code = check_links(store, p[2], KERNEL_CLASS_LOOP, 0, many, false);
      for (std::size_t i = 0; code == 0 && i < p[2].ints.size(); ++i)
        code = check_one_owner(store, p[2].ints[i], KT_FACE);
      return code;
    case KT_LOOP:
      code = check_links(store, p[0], KERNEL_CLASS_FIN, 0, many, false);
      if (code == 0) code = check_links(store, p[1], KERNEL_CLASS_VERTEX, 1, 1, true);
      if (code == 0 && p[0].ints.empty() == (p[1].ints[0] == 0)) code = KERNEL_BAD_VALUE;
      for (std::size_t i = 0; code == 0 && i < p[0].ints.size(); ++i)
        code = check_one_owner(store, p[0].ints[i], KT_LOOP);
      return code;
    case KT_FIN:
      if (p[0].ints.size() != 1 || (p[0].ints[0] != 1 && p[0].ints[0] != -1)) return KERNEL_BAD_VALUE;
      code = check_links(store, p[1], KERNEL_CLASS_EDGE, 1, 1, false);
      if (code == 0) code = check_links(store, p[KN_CURVE], KERNEL_CLASS_CURVE, 1, 1, true);
      if (code == 0 && p[KN_CURVE].ints[0] != 0 && !kernel_curve_on_surface(store, p[KN_CURVE].ints[0]))
        code = KERNEL_WRONG_CLASS;
      if (code == 0) code = check_sense(p[KN_CURVE_SENSE].ints, 0, 1);
      return code;
    case KT_EDGE:
      code = check_sense(p[0].ints, 0, 1);
      if (code == 0) code = check_links(store, p[1], KERNEL_CLASS_CURVE, 1, 1, true);
      if (code == 0) code = check_links(store, p[2], KERNEL_CLASS_VERTEX, 0, 2, false);
      if (code == 0 && p[2].ints.size() == 2 && p[2].ints[0] == p[2].ints[1]) code = KERNEL_BAD_VALUE;
      if (code == 0 && kernel_curve_on_surface(store, p[1].ints[0])) code = KERNEL_NOT_OFFERED;
      if (code == 0) code = check_tolerance(p[3].reals);
      return code;
    case KT_VERTEX:
      code = check_links(store, p[0], KERNEL_CLASS_POINT, 1, 1, true);
      return code == 0 ? check_tolerance(p[1].reals) : code;
    case KT_ASSEMBLY:
      if (p[0].ints.size() != 1 || p[0].ints[0] != KERNEL_ASSEMBLY_CLASS) return KERNEL_BAD_VALUE;
      return check_links(store, p[1], KERNEL_CLASS_INSTANCE, 0, many, false);
    case KT_INSTANCE: {
      if (p[0].ints.size() != 1 || p[0].ints[0] != KERNEL_INSTANCE_TYPE || p[1].ints.size() != 3)
        return KERNEL_BAD_VALUE;
      const Store_object* assembly = store_find(store, p[1].ints[0]);
      const Store_object* part = store_find(store, p[1].ints[1]);
      if (!assembly || !part) return KERNEL_UNKNOWN_TAG;
      if (assembly->type != KT_ASSEMBLY || (part->type != KT_BODY && part->type != KT_ASSEMBLY))
        return KERNEL_WRONG_CLASS;
      if (p[1].ints[2] != 0) {
        const Store_object* t = store_find(store, p[1].ints[2]);
        if (!t) return KERNEL_UNKNOWN_TAG;
        if (t->type != KT_TRANSFORM) return KERNEL_WRONG_CLASS;
      }
      const std::vector<int>& listed = assembly->properties[1].ints;
      if (std::count(listed.begin(), listed.end(), tag) > 1) return KERNEL_BAD_VALUE;
      return 0;
    }
    default: return KERNEL_BAD_VALUE;
  }
}

}  // namespace

Store_property kernel_ints(std::vector<int> values) {
  Store_property p;
  p.kind = Store_kind::ints;
  p.ints = std::move(values);
  return p;
}

Store_property kernel_links(std::vector<int> tags) {
  Store_property p;
  p.kind = Store_kind::links;
  p.ints = std::move(tags);
  return p;
}

Store_property kernel_reals(std::vector<double> values) {
  Store_property p;
  p.kind = Store_kind::reals;
  p.reals = std::move(values);
  return p;
}

Store_object kernel_record(int type, std::vector<Store_property> properties) {
  Store_object o;
  o.type = type;
  o.properties = std::move(properties);
  return o;
}

Store_object kernel_fin(int sense, int edge, int curve, int curve_sense) {
  std::vector<Store_property> properties;
  properties.reserve(4);
  properties.push_back(kernel_ints({sense}));
  properties.push_back(kernel_links({edge}));
  properties.push_back(kernel_links({curve}));
  properties.push_back(kernel_ints({curve_sense}));
  return kernel_record(KT_FIN, std::move(properties));
}

double kernel_tolerance_of(const Store_object& object) {
  const int property = object.type == KT_EDGE ? static_cast<int>(KE_TOLERANCE) : static_cast<int>(KV_TOLERANCE);
  const double t = object.properties[property].reals[0];
  return t > KERNEL_EXACT_TOLERANCE ? t : KERNEL_EXACT_TOLERANCE;
}

const Store_schema& kernel_schema() {
  static const Store_schema schema = make_schema();
  return schema;
}

int kernel_type_class(int type) {
  switch (type) {
    case KT_POINT: return KERNEL_CLASS_POINT;
    case KT_LINE:
    case KT_CIRCLE:
    case KT_ELLIPSE:
    case KT_BCURVE:
    case KT_SPCURVE:
    case KT_TRIMMED: return KERNEL_CLASS_CURVE;
    case KT_PLANE:
    case KT_CYLINDER:
    case KT_CONE:
    case KT_SPHERE:
    case KT_TORUS:
    case KT_BSURFACE:
    case KT_SWEPT:
    case KT_SPUN: return KERNEL_CLASS_SURFACE;
    case KT_TRANSFORM: return KERNEL_CLASS_TRANSFORM;
    case KT_INT_LIST:
    case KT_REAL_LIST:
    case KT_TAG_LIST: return KERNEL_CLASS_LIST;
    case KT_DEFINITION: return KERNEL_CLASS_ATTRIBUTE_DEFINITION;
    case KT_ATTRIBUTE: return KERNEL_CLASS_ATTRIBUTE;
    case KT_BODY: return KERNEL_CLASS_BODY;
    case KT_SHELL: return KERNEL_CLASS_SHELL;
    case KT_FACE: return KERNEL_CLASS_FACE;
    case KT_LOOP: return KERNEL_CLASS_LOOP;
    case KT_FIN: return KERNEL_CLASS_FIN;
    case KT_EDGE: return KERNEL_CLASS_EDGE;
    case KT_VERTEX: return KERNEL_CLASS_VERTEX;
    case KT_ASSEMBLY: return KERNEL_CLASS_ASSEMBLY;
    case KT_INSTANCE: return KERNEL_CLASS_INSTANCE;
    default: return 0;
  }
}

int kernel_type_kind(int type) {
  switch (type) {
    case KT_LINE: return KERNEL_CURVE_LINE;
    case KT_CIRCLE: return KERNEL_CURVE_CIRCLE;
    case KT_ELLIPSE: return KERNEL_CURVE_ELLIPSE;
    case KT_BCURVE: return KERNEL_CURVE_BCURVE;
    case KT_SPCURVE: return KERNEL_CURVE_SPCURVE;
    case KT_TRIMMED: return KERNEL_CURVE_TRIMMED;
    case KT_PLANE: return KERNEL_SURFACE_PLANE;
    case KT_CYLINDER: return KERNEL_SURFACE_CYLINDER;
    case KT_CONE: return KERNEL_SURFACE_CONE;
    case KT_SPHERE: return KERNEL_SURFACE_SPHERE;
    case KT_TORUS: return KERNEL_SURFACE_TORUS;
    case KT_BSURFACE: return KERNEL_SURFACE_BSURFACE;
    case KT_SWEPT: return KERNEL_SURFACE_SWEPT;
    case KT_SPUN: return KERNEL_SURFACE_SPUN;
    default: return 0;
  }
}

double kernel_parameter_tolerance(double a, double b) {
  return 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::array<double, 3> kernel_reference_direction(const double axis[3]) {
  int least = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(axis[i]) < std::fabs(axis[least])) least = i;
  double e[3] = {0, 0, 0};
  e[least] = 1;
  const double d = axis[least];
  double r[3] = {e[0] - d * axis[0], e[1] - d * axis[1], e[2] - d * axis[2]};
  const double length = store_length3(r);
  return {r[0] / length, r[1] / length, r[2] / length};
}

int kernel_check_knots(int order, int n_poles, const double* knots) {
  const int count = n_poles + order;
  int run = 1;
  for (int i = 1; i <= count; ++i) {
    if (i < count && knots[i] < knots[i - 1]) return KERNEL_BAD_KNOTS;
    if (i < count && knots[i] == knots[i - 1]) {
      ++run;
      continue;
    }
    const bool end = knots[i - 1] == knots[0] || knots[i - 1] == knots[count - 1];
    if (run > (end ? order : order - 1)) return KERNEL_BAD_KNOTS;
    run = 1;
  }
  return knots[n_poles] > knots[order - 1] ? 0 : KERNEL_BAD_KNOTS;
}

bool kernel_curve_on_surface(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return false;
  if (o->type == KT_SPCURVE) return true;
  if (o->type == KT_TRIMMED) {
    const Store_object* basis = store_find(store, o->properties[0].ints[0]);
    return basis && basis->type == KT_SPCURVE;
  }
  return false;
}

int kernel_basis_curve(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  return o && o->type == KT_TRIMMED ? o->properties[0].ints[0] : tag;
}

int kernel_curve_range(const Store& store, int tag, double range[2], bool* periodic) {
  const Store_object* o = store_find(store, tag);
  if (!o) return KERNEL_UNKNOWN_TAG;
  *periodic = false;
  switch (o->type) {
    case KT_LINE: {
      // The part of the line inside the box (its root lies inside).
      const double* r = o->properties[0].reals.data();
      double low = -1e300, high = 1e300;
      for (int i = 0; i < 3; ++i) {
        const double d = r[3 + i];
        if (std::fabs(d) < 1e-300) continue;
        double a = (-KERNEL_BOX_HALF_SIZE - r[i]) / d, b = (KERNEL_BOX_HALF_SIZE - r[i]) / d;
        if (a > b) std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
      }
      range[0] = low;
      range[1] = high;
      return 0;
    }
    case KT_CIRCLE:
    case KT_ELLIPSE:
      range[0] = 0;
      range[1] = KERNEL_TWO_PI;
      *periodic = true;
      return 0;
    case KT_BCURVE:
    case KT_SPCURVE: {
      const int p = o->type == KT_BCURVE ? 0 : 1;
      const std::vector<int>& head = o->properties[p].ints;
      const std::vector<double>& knots = o->properties[p + 2].reals;
      range[0] = knots[head[1] - 1];
      range[1] = knots[head[2]];
      return 0;
    }
    case KT_TRIMMED:
      range[0] = o->properties[1].reals[0];
      range[1] = o->properties[1].reals[1];
      return 0;
    default: return KERNEL_WRONG_CLASS;
  }
}

int kernel_surface_ranges(const Store& store, int tag, Kernel_surface_ranges* out) {
  const Store_object* o = store_find(store, tag);
  if (!o) return KERNEL_UNKNOWN_TAG;
  Kernel_surface_ranges s;
  const std::vector<double>& r = o->properties[o->type == KT_SWEPT || o->type == KT_SPUN ? 1 : 0].reals;
  // The range of (corner - origin) . direction over the box's corners.
  auto cover = [](const double* origin, const double* direction, double* range) {
    range[0] = 1e300;
    range[1] = -1e300;
    for (int c = 0; c < 8; ++c) {
      double value = 0;
      for (int i = 0; i < 3; ++i) {
        const double corner = (c >> i & 1) ? KERNEL_BOX_HALF_SIZE : -KERNEL_BOX_HALF_SIZE;
        value += (corner - origin[i]) * direction[i];
      }
      range[0] = std::min(range[0], value);
      range[1] = std::max(range[1], value);
    }
  };
  auto turn = [](double* range) {
    range[0] = 0;
    range[1] = KERNEL_TWO_PI;
  };
  switch (o->type) {
    case KT_PLANE: {
      const double* n = r.data() + 3;
      const double* x = r.data() + 6;
      const double y[3] = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
      cover(r.data(), x, s.u);
      cover(r.data(), y, s.v);
      break;
    }
    case KT_CYLINDER:
      turn(s.u);
      s.u_periodic = true;
      cover(r.data(), r.data() + 3, s.v);
      break;
    case KT_CONE: {
      turn(s.u);
      s.u_periodic = true;
      cover(r.data(), r.data() + 3, s.v);
      const double apex = r[9] / std::tan(r[10]);
      if (r[10] > 0) s.v[1] = std::min(s.v[1], apex);
      else s.v[0] = std::max(s.v[0], apex);
      break;
    }
    case KT_SPHERE:
      turn(s.u);
      s.u_periodic = true;
      s.v[0] = -KERNEL_TWO_PI / 4;
      s.v[1] = KERNEL_TWO_PI / 4;
      s.v_bounded = true;
      break;
    case KT_TORUS:
      turn(s.u);
      turn(s.v);
      s.u_periodic = s.v_periodic = true;
      break;
    case KT_BSURFACE: {
      const std::vector<int>& head = o->properties[0].ints;
      const std::vector<double>& uk = o->properties[2].reals;
      const std::vector<double>& vk = o->properties[3].reals;
      s.u[0] = uk[head[1] - 1];
      s.u[1] = uk[head[3]];
      s.v[0] = vk[head[2] - 1];
      s.v[1] = vk[head[4]];
      s.u_bounded = s.v_bounded = true;
      break;
    }
    case KT_SWEPT:
    case KT_SPUN: {
      bool periodic = false;
      const int code = kernel_curve_range(store, o->properties[0].ints[0], s.u, &periodic);
      if (code != 0) return code;
      s.u_periodic = periodic;
      s.u_bounded = !periodic && store_find(store, o->properties[0].ints[0])->type != KT_LINE;
      s.v[0] = 0;
      s.v[1] = o->type == KT_SWEPT ? r[3] : r[6];
      s.v_periodic = o->type == KT_SPUN && r[6] >= KERNEL_TWO_PI;
      s.v_bounded = !s.v_periodic;
      break;
    }
    default: return KERNEL_WRONG_CLASS;
  }
  *out = s;
  return 0;
}

int kernel_validate(const Store& store, int tag, const Store_object& o) {
  if (o.type < 0 || o.type >= KT_TYPE_COUNT) return KERNEL_BAD_VALUE;
  const Store_schema& schema = kernel_schema();
  if (o.properties.size() != schema.types[o.type].layout.size()) return KERNEL_BAD_VALUE;
  for (std::size_t i = 0; i < o.properties.size(); ++i)
    if (o.properties[i].kind != schema.types[o.type].layout[i]) return KERNEL_BAD_VALUE;
  for (const Store_property& p : o.properties)
    if (!store_finite(p.reals.data(), p.reals.size())) return KERNEL_BAD_VALUE;
  const std::vector<double>& r = o.properties[0].reals;
  auto sized = [&](std::size_t n) { return o.properties[0].reals.size() == n; };
  switch (o.type) {
    case KT_POINT:
      if (!sized(3)) return KERNEL_BAD_VALUE;
      return inside(r.data()) ? 0 : KERNEL_OUTSIDE_BOX;
    case KT_LINE:
      if (!sized(6)) return KERNEL_BAD_VALUE;
      if (!inside(r.data())) return KERNEL_OUTSIDE_BOX;
      return unit(r.data() + 3) ? 0 : KERNEL_BAD_VALUE;
    case KT_CIRCLE:
    case KT_CYLINDER:
    case KT_SPHERE: {
      if (!sized(10)) return KERNEL_BAD_VALUE;
      const int code = check_frame(r);
      if (code != 0) return code;
      if (!(r[9] > KERNEL_RESOLUTION)) return KERNEL_DEGENERATE;
      return r[9] <= box_diagonal ? 0 : KERNEL_OUTSIDE_BOX;
    }
    case KT_ELLIPSE:
    case KT_TORUS: {
      if (!sized(11)) return KERNEL_BAD_VALUE;
      const int code = check_frame(r);
      if (code != 0) return code;
      if (!(r[9] > KERNEL_RESOLUTION) || !(r[10] > KERNEL_RESOLUTION)) return KERNEL_DEGENERATE;
      if (o.type == KT_ELLIPSE) {
        if (!(r[10] <= r[9])) return KERNEL_BAD_VALUE;
        return r[10] <= box_diagonal ? 0 : KERNEL_OUTSIDE_BOX;
      }
      if (!(r[10] < r[9])) return KERNEL_BAD_VALUE;
      return r[9] - r[10] <= box_diagonal ? 0 : KERNEL_OUTSIDE_BOX;
    }
    case KT_CONE: {
      if (!sized(11)) return KERNEL_BAD_VALUE;
      const int code = check_frame(r);
      if (code != 0) return code;
      if (!(r[9] >= 0)) return KERNEL_DEGENERATE;
      const double a = std::fabs(r[10]);
      return a > KERNEL_ANGULAR_RESOLUTION && a < KERNEL_TWO_PI / 4 - KERNEL_ANGULAR_RESOLUTION ? 0 : KERNEL_BAD_VALUE;
    }
    case KT_PLANE:
      if (!sized(9)) return KERNEL_BAD_VALUE;
      return check_frame(r);
    case KT_BCURVE: {
      const std::vector<int>& head = o.properties[0].ints;
      if (head.size() != 3) return KERNEL_BAD_VALUE;
      return check_bspline(head[0], 3, head[1], head[2], o.properties[1].reals, o.properties[2].reals);
    }
    case KT_SPCURVE: return check_spcurve(store, o);
    case KT_TRIMMED: return check_trimmed(store, o);
    case KT_BSURFACE: {
      const std::vector<int>& head = o.properties[0].ints;
      if (head.size() != 5) return KERNEL_BAD_VALUE;
      const int dimension = head[0], ou = head[1], ov = head[2], nu = head[3], nv = head[4];
      if (dimension != 3 && dimension != 4) return KERNEL_BAD_VALUE;
      if (ou < 2 || ov < 2 || ou > KERNEL_MAX_ORDER || ov > KERNEL_MAX_ORDER || nu < ou || nv < ov)
        return KERNEL_BAD_VALUE;
      if (static_cast<double>(nu) * nv * dimension > 2e9) return KERNEL_BAD_VALUE;
      const std::vector<double>& poles = o.properties[1].reals;
      if (poles.size() != static_cast<std::size_t>(nu) * nv * dimension) return KERNEL_BAD_VALUE;
      const std::vector<double>& uk = o.properties[2].reals;
      const std::vector<double>& vk = o.properties[3].reals;
      if (uk.size() != static_cast<std::size_t>(nu) + ou || vk.size() != static_cast<std::size_t>(nv) + ov)
        return KERNEL_BAD_KNOTS;
      if (kernel_check_knots(ou, nu, uk.data()) != 0 || kernel_check_knots(ov, nv, vk.data()) != 0)
        return KERNEL_BAD_KNOTS;
      for (std::size_t i = 0; i < poles.size(); i += dimension) {
        if (dimension == 4 && !(poles[i + 3] > 0)) return KERNEL_BAD_WEIGHT;
        if (!inside(poles.data() + i)) return KERNEL_OUTSIDE_BOX;
      }
      return 0;
    }
    case KT_SWEPT: {
      const std::vector<double>& d = o.properties[1].reals;
      if (d.size() != 4) return KERNEL_BAD_VALUE;
      if (!unit(d.data())) return KERNEL_BAD_VALUE;
      if (!(d[3] > KERNEL_RESOLUTION)) return KERNEL_DEGENERATE;
      return check_generator(store, o);
    }
    case KT_SPUN: {
      const std::vector<double>& a = o.properties[1].reals;
      if (a.size() != 7) return KERNEL_BAD_VALUE;
      if (!inside(a.data())) return KERNEL_OUTSIDE_BOX;
      if (!unit(a.data() + 3)) return KERNEL_BAD_VALUE;
      if (!(a[6] > KERNEL_ANGULAR_RESOLUTION && a[6] <= KERNEL_TWO_PI)) return KERNEL_BAD_VALUE;
      return check_generator(store, o);
    }
    case KT_TRANSFORM: return check_transform(r);
    case KT_INT_LIST:
    case KT_REAL_LIST: return 0;
    case KT_TAG_LIST:
      for (int v : o.properties[0].ints)
        if (v < 0) return KERNEL_BAD_VALUE;
      return 0;
    case KT_DEFINITION: return check_definition(store, tag, o);
    case KT_ATTRIBUTE: return check_attribute(store, tag, o);
    case KT_BODY:
    case KT_SHELL:
    case KT_FACE:
    case KT_LOOP:
    case KT_FIN:
    case KT_EDGE:
    case KT_VERTEX:
    case KT_ASSEMBLY:
    case KT_INSTANCE: return check_topology(store, tag, o);
    default: return KERNEL_BAD_VALUE;
  }
}
