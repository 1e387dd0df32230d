// The JT layer's shapes and cylinder sets, the shapes and kernel bodies of
// parts, and the factory's shape routines.
#include "platform/jt/jtk_shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/jt/jtk_state.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/store/store_properties.h"

namespace {

// Only the four kinds that keep a vertex count per primitive pass. Cylinder sets share the store
// type jt_shape but are laid out differently, so they are left out here.
bool shape_kind(int kind) {
  return kind == JtkTRISTRIPSET || kind == JtkPOLYGONSET || kind == JtkLINESTRIPSET || kind == JtkPOINTSET;
}

// The least vertices of one primitive, and its facets.
int least_vertices(int kind) {
  return kind == JtkLINESTRIPSET ? 2 : kind == JtkPOINTSET ? 1 : 3;
}
// A strip of 5 vertices gives 3 triangles and a line strip of 5 gives 4 segments. Callers first
// check least_vertices, without which the subtraction could fall below 1.
long long facets(int kind, long long vertices) {
  switch (kind) {
    case JtkTRISTRIPSET:
      return vertices - 2;
    case JtkLINESTRIPSET:
      return vertices - 1;
    case JtkPOLYGONSET:
      return 1;
  }
  // Point sets end up here, one facet for each point.
  return vertices;
}

// The items a binding asks of one primitive of v vertices.
long long bound(int kind, int binding, long long v) {
  // The result counts items, not floats: facet normals on a tri-strip of 5 vertices give 3 items,
  // which take 9 floats.
  switch (binding) {
    case JtkShape::JtkVERTEX:
      return v;
    case JtkShape::JtkFACET:
      return facets(kind, v);
    case JtkShape::JtkPRIM:
      return 1;
  }
  // Binding JtkNONE comes here, so a count other than 0 for an unbound value fails the comparison
  // in addPrim.
  return 0;
}

// A length of 0 passes without reading v, so an empty array needs no storage behind it.
bool finite(const double* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

bool finite(const float* v, long long n) {
  for (long long i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// A NaN passes both comparisons, so callers must run finite over the same values first.
bool unit_colours(const float* v, long long n) {
  for (long long i = 0; i < n; ++i)
    if (v[i] < 0 || v[i] > 1) return false;
  return true;
}

// With the flag set only 0 and 1 pass, as cylinder sets need; without it the full range 0 to 3
// does.
bool binding_ok(int b, bool points_or_prims = false) {
  return b >= JtkShape::JtkNONE && b <= (points_or_prims ? JtkShape::JtkVERTEX : JtkShape::JtkPRIM);
}

int fail(int code) { return jtk_fail(code); }

// Resolves a handle to its stored object, or gives null with the failure code in rc. Callers read
// rc only when the result is null. The kind has to be tested as well, because cylinder sets are
// stored as jt_shape too.
const Store_object* shape_of(const JtkEntity* e, int* rc) {
  const Store_object* o = jtk_object(e, jt_shape, rc);
  if (o && !shape_kind(o->properties[sh_ints].ints[si_kind])) {
    *rc = fail(JTK_E_WRONG_TYPE);
    return nullptr;
  }
  return o;
}

// The counterpart of shape_of for cylinder sets; between them the two keep each layout away from
// methods written for the other.
const Store_object* prim_of(const JtkEntity* e, int* rc) {
  const Store_object* o = jtk_object(e, jt_shape, rc);
  if (o && o->properties[sh_ints].ints[si_kind] != JtkCYLINDERSET) {
    *rc = fail(JTK_E_WRONG_TYPE);
    return nullptr;
  }
  return o;
}

// Nodes of other kinds share the store type jt_node, so the kind decides whether this one may hold
// shapes and bodies.
const Store_object* part_of(const JtkEntity* e, int* rc) {
  const Store_object* o = jtk_object(e, jt_node, rc);
  if (o && o->properties[nd_ints].ints[ni_kind] != JtkPART) {
    *rc = fail(JTK_E_WRONG_TYPE);
    return nullptr;
  }
  return o;
}

// Floats widen to double without loss, which lets getPrim hand back exactly the values that were
// added. With n at 0 nothing is inserted and v may be null.
void append(std::vector<double>& to, const float* v, long long n) { to.insert(to.end(), v, v + n); }

bool may_create(const char* routine) {
  if (!jtk_state().open) return jtk_fail(JTK_E_NOT_INITIALISED), false;
  if (int f = jtk_fault(routine)) return jtk_fail(f), false;
  return true;
}

// The order of this list must agree with the sh_ indices used everywhere else, and the six
// integers with the si_ indices. A new shape has line type 0, width 1, no material (0) and level
// of detail -1, a level no part can ask for.
Store_object new_shape(int kind, int normals, int colours, int textures) {
  Store_object o;
  o.type = jt_shape;
  o.properties = {store_ints_property({kind, normals, colours, textures, 0, -1}),
                  store_ints_property({}),
                  store_reals_property({}),
                  store_reals_property({}),
                  store_reals_property({}),
                  store_reals_property({}),
                  store_reals_property({1.0}),
                  store_ints_property({0}, Store_kind::links)};
  return o;
}

// The cast at the end is unchecked, so each factory routine must pass the kind that belongs to T.
template <class T>
T* make_shape(const char* routine, int kind, int normals, int colours, int textures) {
  if (!may_create(routine)) return nullptr;
  const bool points = kind == JtkPOINTSET;
  if (!binding_ok(normals) || !binding_ok(colours) || !binding_ok(textures)) return jtk_fail(JTK_E_BAD_VALUE), nullptr;
  // This follows the range test, so a point set asked for texture binding 7 gets JTK_E_BAD_VALUE,
  // and one asked for binding 1 gets JTK_E_UNSUPPORTED.
  if (points && textures != JtkShape::JtkNONE) return jtk_fail(JTK_E_UNSUPPORTED), nullptr;
  return static_cast<T*>(jtk_insert(new_shape(kind, normals, colours, textures)));
}

// Shared by addPolyShape and addPrimShape, which have already checked the part and the kind of the
// shape.
int add_shape(JtkPart* part, const JtkEntity* shape, const Store_object* s, int lod) {
  if (lod < 0 || lod > 9) return fail(JTK_E_BAD_VALUE);
  // A shape that something already uses is refused, so it cannot be listed twice or at two levels.
  if (!store_users(jtk_state().store, shape->tag()).empty()) return fail(JTK_E_DUPLICATE);
  Store_object& o = jtk_mutable(part->tag());
  o.properties[nd_shapes].ints.push_back(shape->tag());
  jtk_link_added(part->tag(), shape->tag());
  (void)s;
  // The level is kept on the shape, not in the part's list; numPolyShapes and getPolyShape filter
  // the one list by it.
  jtk_mutable(shape->tag()).properties[sh_ints].ints[si_lod] = lod;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

bool kernel_body(int body) {
  int type = 0, ifail = 0;
  // Zero and negative tags are turned away before the kernel is asked.
  if (body <= 0) return false;
  ENBYTY(&body, &type, &ifail);
  return ifail == 0;
}

}  // namespace

// Tests a whole stored shape against the rules that the adders enforce call by call, and returns 0
// when it holds together. The code is returned directly, without going through fail.
int jtk_shape_check(const Store_object& o) {
  const auto& p = o.properties;
  const auto& n = p[sh_ints].ints;
  // The sizes come first because the lines below index into these arrays.
  if (n.size() != 6 || p[sh_width].reals.size() != 1 || p[sh_material].ints.size() != 1) return JTK_E_BAD_VALUE;
  const int kind = n[si_kind];
  // Level -1 is valid here: it marks a shape not yet added to a part.
  if (n[si_lod] < -1 || n[si_lod] > 9 || n[si_line_type] < 0 || n[si_line_type] > 6) return JTK_E_BAD_VALUE;
  // Written as a negated comparison so that NaN is refused too; the second test catches infinity.
  if (!(p[sh_width].reals[0] > 0) || !std::isfinite(p[sh_width].reals[0])) return JTK_E_BAD_VALUE;
  // The loop relies on the vertex, normal, colour and texture arrays having consecutive indices.
  for (int a = sh_vertices; a <= sh_textures; ++a)
    if (!finite(p[a].reals.data(), p[a].reals.size())) return JTK_E_BAD_VALUE;
  if (kind == JtkCYLINDERSET) {
    // The division rounds down, and the later comparison with 3 * count catches a remainder: 7
    // values give a count of 2, and 6 is not 7.
    const std::size_t count = p[sh_vertices].reals.size() / 3;
    // A cylinder set keeps its origins in the vertex array and its five parameters per primitive
    // in the normal array, and leaves the primitive list empty. Two cylinders therefore have 6
    // origin values, 10 parameters and either 0 or 6 colour values.
    if (!binding_ok(n[si_colours], true) || n[si_normals] != 0 || n[si_textures] != 0 || !p[sh_prims].ints.empty() ||
        !p[sh_textures].reals.empty() || p[sh_vertices].reals.size() != 3 * count ||
        p[sh_normals].reals.size() != 5 * count ||
        (p[sh_colours].reals.size() != 0 && p[sh_colours].reals.size() != 3 * count) ||
        (n[si_colours] == 0 && !p[sh_colours].reals.empty()))
      return JTK_E_BAD_VALUE;
    return 0;
  }
  if (!shape_kind(kind) || !binding_ok(n[si_normals]) || !binding_ok(n[si_colours]) || !binding_ok(n[si_textures]))
    return JTK_E_BAD_VALUE;
  long long v = 0, normals = 0, colours = 0, textures = 0;
  for (int count : p[sh_prims].ints) {
    // Checked before the sums, since a count that is too small would make a facet count zero or
    // negative and could cancel out another primitive's.
    if (count < least_vertices(kind)) return JTK_E_BAD_VALUE;
    v += count;
    normals += bound(kind, n[si_normals], count);
    colours += bound(kind, n[si_colours], count);
    textures += bound(kind, n[si_textures], count);
  }
  const auto size = [&](int a) { return static_cast<long long>(p[a].reals.size()); };
  // Two tri-strips of 4 and 5 vertices with facet normals need 27 vertex values (3 * 9) and 15
  // normal values (3 * (2 + 3)).
  if (size(sh_vertices) != 3 * v || size(sh_normals) != 3 * normals || size(sh_colours) != 3 * colours ||
      size(sh_textures) != 2 * textures)
    return JTK_E_BAD_VALUE;
  return 0;
}

// ---------------------------------------------------------------- shapes

int JtkShape::addPrim(const float* vertices, int num_vertices, const float* normals, int num_normals,
                      const float* colours, int num_colours, const float* textures, int num_textures) {
  int rc;
  const Store_object* o = shape_of(this, &rc);
  if (!o) return rc;
  if (int f = jtk_fault("JtkShape::addPrim")) return fail(f);
  const auto& n = o->properties[sh_ints].ints;
  const int kind = n[si_kind];
  if ((num_vertices > 0 && !vertices) || (num_normals > 0 && !normals) || (num_colours > 0 && !colours) ||
      (num_textures > 0 && !textures))
    return fail(JTK_E_NULL);
  if (num_vertices < least_vertices(kind)) return fail(JTK_E_BAD_VALUE);
  // A tri-strip of 4 vertices with vertex normals, facet colours and no textures must come with
  // counts 4, 2 and 0. Negative counts fail here too, as bound does not go below 0 once the vertex
  // count has passed.
  if (num_normals != bound(kind, n[si_normals], num_vertices) || num_colours != bound(kind, n[si_colours], num_vertices) ||
      num_textures != bound(kind, n[si_textures], num_vertices))
    return fail(JTK_E_BAD_VALUE);
  // The products are formed in 64 bits, as three times a large int count could overflow.
  const long long nv = 3LL * num_vertices, nn = 3LL * num_normals, nc = 3LL * num_colours, nt = 2LL * num_textures;
  if (!finite(vertices, nv) || !finite(normals, nn) || !finite(colours, nc) || !finite(textures, nt) ||
      !unit_colours(colours, nc))
    return fail(JTK_E_BAD_VALUE);
  // Nothing is changed before this point, which is what keeps a refused call from leaving half a
  // primitive behind.
  Store_object& m = jtk_mutable(tag());
  // The value arrays are flat, and this list of counts is the only record of where one primitive
  // ends and the next begins.
  m.properties[sh_prims].ints.push_back(num_vertices);
  append(m.properties[sh_vertices].reals, vertices, nv);
  append(m.properties[sh_normals].reals, normals, nn);
  append(m.properties[sh_colours].reals, colours, nc);
  append(m.properties[sh_textures].reals, textures, nt);
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkShape::numPrims() const {
  int rc;
  const Store_object* o = shape_of(this, &rc);
  return o ? static_cast<int>(o->properties[sh_prims].ints.size()) : rc;
}

// No offsets are stored, so the start of a primitive is found by adding up the items of those
// before it; the cost grows with the index.
int JtkShape::getPrim(int index, std::vector<float>* vertices, std::vector<float>* normals,
                      std::vector<float>* colours, std::vector<float>* textures) const {
  int rc;
  const Store_object* o = shape_of(this, &rc);
  if (!o) return rc;
  const auto& p = o->properties;
  const auto& prims = p[sh_prims].ints;
  if (index < 0 || index >= static_cast<int>(prims.size())) return fail(JTK_E_NOT_FOUND);
  const auto& n = p[sh_ints].ints;
  const int kind = n[si_kind];
  // Where the primitive's values start in each array, and how many it has.
  long long at[4] = {0, 0, 0, 0};
  // The order vertices, normals, colours, textures must match that of out and arrays below.
  const auto counts = [&](int v) {
    return std::vector<long long>{v, bound(kind, n[si_normals], v), bound(kind, n[si_colours], v),
                                  bound(kind, n[si_textures], v)};
  };
  for (int i = 0; i < index; ++i) {
    const auto c = counts(prims[i]);
    for (int k = 0; k < 4; ++k) at[k] += c[k];
  }
  const auto c = counts(prims[index]);
  std::vector<float>* out[4] = {vertices, normals, colours, textures};
  const int arrays[4] = {sh_vertices, sh_normals, sh_colours, sh_textures};
  for (int k = 0; k < 4; ++k) {
    if (!out[k]) continue;
    const long long width = k == 3 ? 2 : 3;
    const auto& r = p[arrays[k]].reals;
    // For strips of 4 and 5 vertices with facet normals, index 1 starts at item 2 and has 3 items,
    // so values 6 to 14 are copied. The caller's vector is overwritten, not extended.
    out[k]->assign(r.begin() + width * at[k], r.begin() + width * (at[k] + c[k]));
  }
  return Jtk_OK;
}

int JtkShape::numVertices() const {
  int rc;
  const Store_object* o = shape_of(this, &rc);
  return o ? static_cast<int>(o->properties[sh_vertices].reals.size() / 3) : rc;
}

int JtkShape::getBindings(int& normals, int& colours, int& textures) const {
  int rc;
  const Store_object* o = shape_of(this, &rc);
  if (!o) return rc;
  const auto& n = o->properties[sh_ints].ints;
  normals = n[si_normals], colours = n[si_colours], textures = n[si_textures];
  return Jtk_OK;
}

int JtkShape::setMaterial(JtkMaterial* material) {
  int rc;
  if (!shape_of(this, &rc)) return rc;
  int target = 0;
  if (material) {
    // The material is resolved before the shape is touched, so a bad handle leaves the present
    // material in place.
    if (!jtk_object(material, jt_material, &rc)) return rc;
    target = material->tag();
  }
  Store_object& o = jtk_mutable(tag());
  const int old = o.properties[sh_material].ints[0];
  o.properties[sh_material].ints[0] = target;
  // The new link is reported before the old one is dropped, so setting the same material again
  // does not pass through a state without a link. Either id may be 0, for no material.
  jtk_link_added(tag(), target);
  jtk_link_removed(tag(), old);
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkShape::getMaterial(JtkMaterial*& material) const {
  // Cleared first, so the caller gets null on failure as well.
  material = nullptr;
  int rc;
  const Store_object* o = shape_of(this, &rc);
  if (!o) return rc;
  if (const int m = o->properties[sh_material].ints[0]) material = static_cast<JtkMaterial*>(jtk_handle(m));
  return Jtk_OK;
}

int JtkLineStripSet::setDrawStyle(int line_type, float width) {
  int rc;
  if (!shape_of(this, &rc)) return rc;
  // Both values are checked before either is stored, so the style changes as a pair or not at all.
  if (line_type < 0 || line_type > 6 || !std::isfinite(width) || !(width > 0)) return fail(JTK_E_BAD_VALUE);
  Store_object& o = jtk_mutable(tag());
  o.properties[sh_ints].ints[si_line_type] = line_type;
  o.properties[sh_width].reals[0] = width;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkLineStripSet::getDrawStyle(int& line_type, float& width) const {
  int rc;
  const Store_object* o = shape_of(this, &rc);
  if (!o) return rc;
  line_type = o->properties[sh_ints].ints[si_line_type];
  width = static_cast<float>(o->properties[sh_width].reals[0]);
  return Jtk_OK;
}

// ---------------------------------------------------------------- cylinder sets

int JtkPrim::addSet(const float* origins, int num_origins, const float* parameters, int num_parameters,
                    const float* colours, int num_colours) {
  int rc;
  const Store_object* o = prim_of(this, &rc);
  if (!o) return rc;
  if (int f = jtk_fault("JtkPrim::addSet")) return fail(f);
  if ((num_origins > 0 && !origins) || (num_parameters > 0 && !parameters) || (num_colours > 0 && !colours))
    return fail(JTK_E_NULL);
  // The test for a multiple of 3 comes before the division, which is then exact: 6 origin floats
  // are 2 primitives and need 10 parameter floats.
  if (num_origins < 3 || num_origins % 3 != 0 || num_parameters != num_origins / 3 * 5) return fail(JTK_E_BAD_VALUE);
  const int count = num_origins / 3;
  const bool coloured = o->properties[sh_ints].ints[si_colours] == JtkVERTEX;
  if (num_colours != 0 && (!coloured || num_colours != 3 * count)) return fail(JTK_E_BAD_VALUE);
  // A set holds colours for all of its primitives or for none.
  const std::size_t held = o->properties[sh_vertices].reals.size() / 3;
  // The first call that adds primitives decides whether the set is coloured, and later calls must
  // do the same. With a mixture, colours could no longer be matched to primitives by position.
  if (held > 0 && (o->properties[sh_colours].reals.empty() != (num_colours == 0))) return fail(JTK_E_BAD_VALUE);
  if (!finite(origins, num_origins) || !finite(parameters, num_parameters) || !finite(colours, num_colours) ||
      !unit_colours(colours, num_colours))
    return fail(JTK_E_BAD_VALUE);
  for (int i = 0; i < count; ++i) {
    const float* q = parameters + 5 * i;
    // One radius may be 0, which gives a cone: radii 2 and 0 pass, while 0 and 0 do not.
    if (q[3] < 0 || q[4] < 0 || (q[3] == 0 && q[4] == 0) || (q[0] == 0 && q[1] == 0 && q[2] == 0))
      return fail(JTK_E_BAD_VALUE);
  }
  // Reached only after every primitive has passed, so one bad entry at the end refuses the whole
  // batch.
  Store_object& m = jtk_mutable(tag());
  append(m.properties[sh_vertices].reals, origins, num_origins);
  // The parameters go into the normal array, five per primitive, as jtk_shape_check expects.
  append(m.properties[sh_normals].reals, parameters, num_parameters);
  append(m.properties[sh_colours].reals, colours, num_colours);
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkPrim::numPrims() const {
  int rc;
  const Store_object* o = prim_of(this, &rc);
  // Counted from the origins, because the primitive list stays empty for cylinder sets.
  return o ? static_cast<int>(o->properties[sh_vertices].reals.size() / 3) : rc;
}

// ---------------------------------------------------------------- parts

int JtkPart::addPolyShape(JtkShape* shape, int lod) {
  int rc;
  if (!part_of(this, &rc)) return rc;
  const Store_object* s = shape_of(shape, &rc);
  return s ? add_shape(this, shape, s, lod) : rc;
}

int JtkPart::addPrimShape(JtkPrim* shape, int lod) {
  int rc;
  if (!part_of(this, &rc)) return rc;
  const Store_object* s = prim_of(shape, &rc);
  return s ? add_shape(this, shape, s, lod) : rc;
}

int JtkPart::numPolyShapes(int lod) const {
  int rc;
  const Store_object* o = part_of(this, &rc);
  if (!o) return rc;
  if (lod < 0 || lod > 9) return fail(JTK_E_BAD_VALUE);
  int count = 0;
  // Cylinder sets are counted as well, since both adders put their shapes in this list.
  for (int s : o->properties[nd_shapes].ints)
    if (store_find(jtk_state().store, s)->properties[sh_ints].ints[si_lod] == lod) ++count;
  return count;
}

int JtkPart::getPolyShape(int lod, int index, JtkEntity*& shape) const {
  shape = nullptr;
  int rc;
  const Store_object* o = part_of(this, &rc);
  if (!o) return rc;
  if (lod < 0 || lod > 9) return fail(JTK_E_BAD_VALUE);
  // The index is counted down only at shapes of the wanted level. With levels 0, 1, 0 and a
  // request for level 0, index 1, the first shape lowers it to 0, the second is passed over and
  // the third is returned. A negative index never matches and ends in JTK_E_NOT_FOUND.
  for (int s : o->properties[nd_shapes].ints)
    if (store_find(jtk_state().store, s)->properties[sh_ints].ints[si_lod] == lod && index-- == 0) {
      shape = jtk_handle(s);
      return Jtk_OK;
    }
  return fail(JTK_E_NOT_FOUND);
}

int JtkPart::setBrep(int body) {
  int rc;
  if (!part_of(this, &rc)) return rc;
  if (!kernel_body(body)) return fail(JTK_E_BAD_VALUE);
  // Replaces the whole list, however many bodies addBrep had collected.
  jtk_mutable(tag()).properties[nd_xt_bodies].ints = {body};
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkPart::addBrep(int body) {
  int rc;
  const Store_object* o = part_of(this, &rc);
  if (!o) return rc;
  if (!kernel_body(body)) return fail(JTK_E_BAD_VALUE);
  const auto& held = o->properties[nd_xt_bodies].ints;
  // A body already in the list is refused, so repeated calls cannot list it twice.
  if (std::find(held.begin(), held.end(), body) != held.end()) return fail(JTK_E_DUPLICATE);
  jtk_mutable(tag()).properties[nd_xt_bodies].ints.push_back(body);
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkPart::numXtBodies(int& count) const {
  int rc;
  const Store_object* o = part_of(this, &rc);
  if (!o) return rc;
  // The count goes out through the argument, which keeps its old value when the call fails.
  count = static_cast<int>(o->properties[nd_xt_bodies].ints.size());
  return Jtk_OK;
}

int JtkPart::getXtBody(int index, int& body) const {
  int rc;
  const Store_object* o = part_of(this, &rc);
  if (!o) return rc;
  const auto& held = o->properties[nd_xt_bodies].ints;
  if (index < 0 || index >= static_cast<int>(held.size())) return fail(JTK_E_NOT_FOUND);
  body = held[index];
  return Jtk_OK;
}

// ---------------------------------------------------------------- factory

JtkTriStripSet* JtkEntityFactory::createTriStripSet(int normals, int colours, int textures) {
  return make_shape<JtkTriStripSet>("JtkEntityFactory::createTriStripSet", JtkTRISTRIPSET, normals, colours, textures);
}

JtkPolygonSet* JtkEntityFactory::createPolygonSet(int normals, int colours, int textures) {
  return make_shape<JtkPolygonSet>("JtkEntityFactory::createPolygonSet", JtkPOLYGONSET, normals, colours, textures);
}

JtkLineStripSet* JtkEntityFactory::createLineStripSet(int normals, int colours, int textures) {
  return make_shape<JtkLineStripSet>("JtkEntityFactory::createLineStripSet", JtkLINESTRIPSET, normals, colours,
                                     textures);
}

JtkPointSet* JtkEntityFactory::createPointSet(int normals, int colours, int textures) {
  return make_shape<JtkPointSet>("JtkEntityFactory::createPointSet", JtkPOINTSET, normals, colours, textures);
}

JtkCylinderSet* JtkEntityFactory::createCylinderSet(int colours, int textures) {
  // Does not go through make_shape, because a cylinder set allows only colour bindings 0 and 1.
  if (!may_create("JtkEntityFactory::createCylinderSet")) return nullptr;
  if (!binding_ok(colours, true)) return jtk_fail(JTK_E_BAD_VALUE), nullptr;
  if (textures != JtkPrim::JtkNONE) return jtk_fail(JTK_E_UNSUPPORTED), nullptr;
  // Normals and textures are fixed at 0, the only bindings jtk_shape_check accepts for this kind.
  return static_cast<JtkCylinderSet*>(jtk_insert(new_shape(JtkCYLINDERSET, 0, colours, 0)));
}
