// The JT layer's layers, layer filters and layer manager, and the mass
// values of nodes.
#include "platform/jt/jtk_layers.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/jt/jt_file_write.h"
#include "platform/jt/jtk_state.h"
#include "platform/store/store_properties.h"

namespace {

int fail(int code) { return jtk_fail(code); }

enum { mb_volume = 1, mb_area = 2, mb_cog = 4, mb_units = 8, mb_mass = 16, mb_density = 32 };

Store_property links(std::vector<int> v = {}) { return store_ints_property(std::move(v), Store_kind::links); }

void append_link(int tag, int property, int target) {
  jtk_mutable(tag).properties[property].ints.push_back(target);
  jtk_link_added(tag, target);
  store_touch(jtk_state().store);
}

bool holds(const Store_object& o, int property, int tag) {
  const auto& v = o.properties[property].ints;
  return std::find(v.begin(), v.end(), tag) != v.end();
}

int manager_tag() {
  static int cached = 0;
  const Store& s = jtk_state().store;
  const Store_object* o = store_find(s, cached);
  if (o && o->type == jt_layer_manager) return cached;
  cached = 0;
  for (const auto& [tag, object] : s.objects)
    if (object.type == jt_layer_manager) cached = tag;
  return cached;
}

// The handles of a list of links, by index.
template <class T>
int get_linked(const JtkEntity* e, int type, int property, int index, T*& out) {
  out = nullptr;
  int rc;
  const Store_object* o = jtk_object(e, type, &rc);
  if (!o) return rc;
  const auto& v = o->properties[property].ints;
  if (index < 0 || static_cast<std::size_t>(index) >= v.size()) return fail(JTK_E_NOT_FOUND);
  out = static_cast<T*>(jtk_handle(v[static_cast<std::size_t>(index)]));
  return Jtk_OK;
}

int count_linked(const JtkEntity* e, int type, int property) {
  int rc;
  const Store_object* o = jtk_object(e, type, &rc);
  return o ? static_cast<int>(o->properties[property].ints.size()) : rc;
}

const Store_object* unit_node(const JtkEntity* e, int* rc) {
  const Store_object* o = jtk_object(e, jt_node, rc);
  if (o && o->properties[nd_ints].ints[ni_kind] == JtkINSTANCE) {
    *rc = fail(JTK_E_WRONG_TYPE);
    return nullptr;
  }
  return o;
}

}  // namespace

// ---------------------------------------------------------------- checks

int jtk_layers_check(const Store& store, int tag, const Store_object& o) {
  (void)tag;
  auto type_of = [&](int t) {
    const Store_object* f = store_find(store, t);
    return f ? f->type : -1;
  };
  auto all_unique_of = [&](const std::vector<int>& v, int type) {
    std::set<int> seen;
    for (int t : v)
      if (type_of(t) != type || !seen.insert(t).second) return false;
    return true;
  };
  const auto& p = o.properties;
  switch (o.type) {
    case jt_layer:
      return p[ly_number].ints.size() == 1 && all_unique_of(p[ly_nodes].ints, jt_node) ? 0 : -1;
    case jt_layer_filter: {
      if (p[lf_name].text.empty() || p[lf_root].ints.size() != 1 || p[lf_default].ints.size() != 1) return -1;
      const Store_object* root = store_find(store, p[lf_root].ints[0]);
      if (!root || root->type != jt_node || root->properties[nd_ints].ints[ni_kind] == JtkINSTANCE) return -1;
      const int d = p[lf_default].ints[0];
      return (d == 0 || d == 1) && all_unique_of(p[lf_layers].ints, jt_layer) ? 0 : -1;
    }
    case jt_layer_manager: {
      if (!all_unique_of(p[lm_layers].ints, jt_layer) || !all_unique_of(p[lm_filters].ints, jt_layer_filter)) return -1;
      std::set<int> numbers;
      for (int t : p[lm_layers].ints)
        if (!numbers.insert(store_find(store, t)->properties[ly_number].ints[0]).second) return -1;
      std::set<std::pair<int, std::string>> names;
      std::set<int> defaults;
      for (int t : p[lm_filters].ints) {
        const auto& f = store_find(store, t)->properties;
        if (!names.insert({f[lf_root].ints[0], f[lf_name].text}).second) return -1;
        if (f[lf_default].ints[0] == 1 && !defaults.insert(f[lf_root].ints[0]).second) return -1;
      }
      return 0;
    }
    case jt_motion: {
      if (p[mo_root].ints.size() != 1 || (p[mo_root].ints[0] != 0 && type_of(p[mo_root].ints[0]) != jt_node)) return -1;
      if (!all_unique_of(p[mo_nodes].ints, jt_node) || p[mo_counts].ints.size() != p[mo_nodes].ints.size()) return -1;
      std::size_t frames = 0;
      for (int c : p[mo_counts].ints) {
        if (c < 0) return -1;
        frames += static_cast<std::size_t>(c);
      }
      if (p[mo_elements].reals.size() != 16 * frames) return -1;
      for (double v : p[mo_elements].reals)
        if (!std::isfinite(v)) return -1;
      return 0;
    }
  }
  return -1;
}

int jtk_mass_check(const Store_object& node) {
  const auto& r = node.properties[nd_mass].reals;
  const auto& n = node.properties[nd_mass_set].ints;
  if (r.size() != ms_count || n.size() != 2 || n[mq_set] < 0 || n[mq_set] > 63 || n[mq_units] < 0 || n[mq_units] > 9)
    return -1;
  for (double v : r)
    if (!std::isfinite(v)) return -1;
  for (int i : {ms_volume, ms_area, ms_mass, ms_density})
    if (r[static_cast<std::size_t>(i)] < 0) return -1;
  return 0;
}

// ---------------------------------------------------------------- manager

JtkLayerManager* JtkEntityFactory::getLayerManager() {
  if (!jtk_may_create("JtkEntityFactory::getLayerManager")) return nullptr;
  if (int t = manager_tag()) return static_cast<JtkLayerManager*>(jtk_handle(t));
  Store_object o;
  o.type = jt_layer_manager;
  o.properties = {links(), links()};
  auto* m = static_cast<JtkLayerManager*>(jtk_insert(std::move(o)));
  // The session keeps its manager.
  if (m) m->ref();
  return m;
}

JtkLayer* JtkLayerManager::createLayer(int number) {
  int rc;
  const Store_object* m = jtk_object(this, jt_layer_manager, &rc);
  if (!m) return nullptr;
  if (int f = jtk_fault("JtkLayerManager::createLayer")) return fail(f), nullptr;
  for (int t : m->properties[lm_layers].ints)
    if (store_find(jtk_state().store, t)->properties[ly_number].ints[0] == number) return fail(JTK_E_DUPLICATE), nullptr;
  Store_object o;
  o.type = jt_layer;
  o.properties = {store_ints_property({number}), links()};
  JtkEntity* e = jtk_insert(std::move(o));
  if (!e) return nullptr;
  append_link(tag(), lm_layers, e->tag());
  return static_cast<JtkLayer*>(e);
}

JtkLayerFilter* JtkLayerManager::createLayerFilter(const JtkString& name, JtkUnitHierarchy* root) {
  int rc;
  const Store_object* m = jtk_object(this, jt_layer_manager, &rc);
  if (!m || !unit_node(root, &rc)) return nullptr;
  if (name.str().empty()) return fail(JTK_E_NULL), nullptr;
  for (int t : m->properties[lm_filters].ints) {
    const auto& f = store_find(jtk_state().store, t)->properties;
    if (f[lf_root].ints[0] == root->tag() && f[lf_name].text == name.str()) return fail(JTK_E_DUPLICATE), nullptr;
  }
  Store_object o;
  o.type = jt_layer_filter;
  o.properties = {store_text_property(name.str()), links({root->tag()}), links(), store_ints_property({0})};
  JtkEntity* e = jtk_insert(std::move(o));
  if (!e) return nullptr;
  append_link(tag(), lm_filters, e->tag());
  return static_cast<JtkLayerFilter*>(e);
}

int JtkLayerManager::numLayers() const { return count_linked(this, jt_layer_manager, lm_layers); }

int JtkLayerManager::getLayer(int index, JtkLayer*& layer) const {
  return get_linked(this, jt_layer_manager, lm_layers, index, layer);
}

namespace {

std::vector<int> filters_of(const Store_object& m, const JtkUnitHierarchy* root) {
  std::vector<int> out;
  for (int t : m.properties[lm_filters].ints)
    if (!root || jtk_link(*store_find(jtk_state().store, t), lf_root) == root->tag()) out.push_back(t);
  return out;
}

}  // namespace

int JtkLayerManager::numLayerFilters(const JtkUnitHierarchy* root) const {
  int rc;
  const Store_object* m = jtk_object(this, jt_layer_manager, &rc);
  if (!m || (root && !unit_node(root, &rc))) return rc;
  return static_cast<int>(filters_of(*m, root).size());
}

int JtkLayerManager::getLayerFilter(const JtkUnitHierarchy* root, int index, JtkLayerFilter*& filter) const {
  filter = nullptr;
  int rc;
  const Store_object* m = jtk_object(this, jt_layer_manager, &rc);
  if (!m || (root && !unit_node(root, &rc))) return rc;
  const std::vector<int> v = filters_of(*m, root);
  if (index < 0 || static_cast<std::size_t>(index) >= v.size()) return fail(JTK_E_NOT_FOUND);
  filter = static_cast<JtkLayerFilter*>(jtk_handle(v[static_cast<std::size_t>(index)]));
  return Jtk_OK;
}

// ---------------------------------------------------------------- layers and filters

int JtkLayer::add(JtkHierarchy* node) {
  int rc;
  const Store_object* o = jtk_object(this, jt_layer, &rc);
  if (!o || !jtk_object(node, jt_node, &rc)) return rc;
  if (holds(*o, ly_nodes, node->tag())) return fail(JTK_E_DUPLICATE);
  append_link(tag(), ly_nodes, node->tag());
  return Jtk_OK;
}

int JtkLayer::number(int& number) const {
  int rc;
  const Store_object* o = jtk_object(this, jt_layer, &rc);
  if (o) number = o->properties[ly_number].ints[0];
  return o ? Jtk_OK : rc;
}

int JtkLayer::numNodes() const { return count_linked(this, jt_layer, ly_nodes); }

int JtkLayer::getNode(int index, JtkHierarchy*& node) const { return get_linked(this, jt_layer, ly_nodes, index, node); }

int JtkLayerFilter::add(JtkLayer* layer) {
  int rc;
  const Store_object* o = jtk_object(this, jt_layer_filter, &rc);
  if (!o || !jtk_object(layer, jt_layer, &rc)) return rc;
  if (holds(*o, lf_layers, layer->tag())) return fail(JTK_E_DUPLICATE);
  append_link(tag(), lf_layers, layer->tag());
  return Jtk_OK;
}

int JtkLayerFilter::setDefault(int is_default) {
  int rc;
  const Store_object* o = jtk_object(this, jt_layer_filter, &rc);
  if (!o) return rc;
  if (is_default != 0 && is_default != 1) return fail(JTK_E_BAD_VALUE);
  if (is_default == 1) {
    const int root = jtk_link(*o, lf_root);
    for (int t : filters_of(*store_find(jtk_state().store, manager_tag()), nullptr))
      if (t != tag() && jtk_link(*store_find(jtk_state().store, t), lf_root) == root)
        jtk_mutable(t).properties[lf_default].ints[0] = 0;
  }
  jtk_mutable(tag()).properties[lf_default].ints[0] = is_default;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkLayerFilter::isDefault() const {
  int rc;
  const Store_object* o = jtk_object(this, jt_layer_filter, &rc);
  return o ? o->properties[lf_default].ints[0] : rc;
}

JtkString JtkLayerFilter::name() const {
  int rc;
  const Store_object* o = jtk_object(this, jt_layer_filter, &rc);
  return o ? JtkString(o->properties[lf_name].text) : JtkString();
}

int JtkLayerFilter::numLayers() const { return count_linked(this, jt_layer_filter, lf_layers); }

int JtkLayerFilter::getLayer(int index, JtkLayer*& layer) const {
  return get_linked(this, jt_layer_filter, lf_layers, index, layer);
}

// ---------------------------------------------------------------- mass values

namespace {

int set_mass(const JtkEntity* e, int bit, std::size_t at, std::vector<float> values, bool not_negative) {
  int rc;
  if (!unit_node(e, &rc)) return rc;
  for (float v : values)
    if (!std::isfinite(v) || (not_negative && v < 0)) return fail(JTK_E_BAD_VALUE);
  Store_object& o = jtk_mutable(e->tag());
  std::copy(values.begin(), values.end(), o.properties[nd_mass].reals.begin() + static_cast<std::ptrdiff_t>(at));
  o.properties[nd_mass_set].ints[mq_set] |= bit;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int get_mass(const JtkEntity* e, int bit, std::size_t at, float* out, int n) {
  int rc;
  const Store_object* o = unit_node(e, &rc);
  if (!o) return rc;
  if (!(o->properties[nd_mass_set].ints[mq_set] & bit)) return fail(JTK_E_NOT_FOUND);
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(o->properties[nd_mass].reals[at + static_cast<std::size_t>(i)]);
  return Jtk_OK;
}

}  // namespace

int JtkUnitHierarchy::setVolume(float v) { return set_mass(this, mb_volume, ms_volume, {v}, true); }
int JtkUnitHierarchy::setSurfaceArea(float a) { return set_mass(this, mb_area, ms_area, {a}, true); }
int JtkUnitHierarchy::setCenterOfGravity(float x, float y, float z) {
  return set_mass(this, mb_cog, ms_cog, {x, y, z}, false);
}
int JtkUnitHierarchy::setMass(float m) { return set_mass(this, mb_mass, ms_mass, {m}, true); }
int JtkUnitHierarchy::setDensity(float d) { return set_mass(this, mb_density, ms_density, {d}, true); }

int JtkUnitHierarchy::setMassUnits(int units) {
  int rc;
  if (!unit_node(this, &rc)) return rc;
  if (units < 0 || units > 9) return fail(JTK_E_BAD_VALUE);
  Store_object& o = jtk_mutable(tag());
  o.properties[nd_mass_set].ints[mq_units] = units;
  o.properties[nd_mass_set].ints[mq_set] |= mb_units;
  store_touch(jtk_state().store);
  return Jtk_OK;
}

int JtkUnitHierarchy::getVolume(float& v) const { return get_mass(this, mb_volume, ms_volume, &v, 1); }
int JtkUnitHierarchy::getSurfaceArea(float& a) const { return get_mass(this, mb_area, ms_area, &a, 1); }
int JtkUnitHierarchy::getMass(float& m) const { return get_mass(this, mb_mass, ms_mass, &m, 1); }
int JtkUnitHierarchy::getDensity(float& d) const { return get_mass(this, mb_density, ms_density, &d, 1); }

int JtkUnitHierarchy::getCenterOfGravity(float& x, float& y, float& z) const {
  float c[3] = {};
  const int rc = get_mass(this, mb_cog, ms_cog, c, 3);
  if (rc == Jtk_OK) x = c[0], y = c[1], z = c[2];
  return rc;
}

int JtkUnitHierarchy::getMassUnits(int& units) const {
  int rc;
  const Store_object* o = unit_node(this, &rc);
  if (!o) return rc;
  if (!(o->properties[nd_mass_set].ints[mq_set] & mb_units)) return fail(JTK_E_NOT_FOUND);
  units = o->properties[nd_mass_set].ints[mq_units];
  return Jtk_OK;
}

// ---------------------------------------------------------------- export

namespace {

// Numbers separated by blanks.
void append_number(std::string& text, int n) {
  if (!text.empty()) text.push_back(' ');
  text.append(std::to_string(n));
}

}  // namespace

const Store_object* jtk_layer_manager(const Store& store) {
  const Store_object* m = nullptr;
  for (const auto& [tag, object] : store.objects)
    if (object.type == jt_layer_manager) m = &object;
  return m;
}

void jtk_layer_properties(const Store& store, const Store_object* m, int node, std::vector<Jtw_property>* out) {
  const Store_object* n = store_find(store, node);
  if (!n) return;
  auto text = [&](const std::string& key, const std::string& value) {
    Jtw_property p;
    p.key = key;
    p.text = value;
    out->push_back(std::move(p));
  };
  auto number_of = [&](int layer) { return store_find(store, layer)->properties[ly_number].ints[0]; };
  if (m) {
    std::string layers;
    for (int l : m->properties[lm_layers].ints)
      if (holds(*store_find(store, l), ly_nodes, node)) append_number(layers, number_of(l));
    if (!layers.empty()) text("JT_PROP_LAYERS", layers);
    std::string active;
    for (int f : m->properties[lm_filters].ints) {
      const auto& q = store_find(store, f)->properties;
      if (q[lf_root].ints[0] != node) continue;
      std::string list;
      for (int l : q[lf_layers].ints) append_number(list, number_of(l));
      text("JT_LAYER_FILTER:" + q[lf_name].text, list);
      if (q[lf_default].ints[0] == 1) active = q[lf_name].text;
    }
    if (!active.empty()) text("JT_ACTIVE_LAYER_FILTER", active);
  }
  if (n->properties[nd_ints].ints[ni_kind] == JtkINSTANCE) return;
  const int set = n->properties[nd_mass_set].ints[mq_set];
  const auto& r = n->properties[nd_mass].reals;
  auto real = [&](int bit, const char* key, std::size_t at) {
    if (!(set & bit)) return;
    Jtw_property p;
    p.key = key;
    p.type = jtw_float;
    p.real = static_cast<float>(r[at]);
    out->push_back(std::move(p));
  };
  real(mb_volume, "JT_PROP_VOLUME", ms_volume);
  real(mb_area, "JT_PROP_SURFACE_AREA", ms_area);
  real(mb_cog, "JT_PROP_CENTER_OF_GRAVITY_X", ms_cog);
  real(mb_cog, "JT_PROP_CENTER_OF_GRAVITY_Y", ms_cog + 1);
  real(mb_cog, "JT_PROP_CENTER_OF_GRAVITY_Z", ms_cog + 2);
  if (set & mb_units) {
    Jtw_property p;
    p.key = "JT_PROP_MASS_UNITS";
    p.type = jtw_integer;
    p.integer = n->properties[nd_mass_set].ints[mq_units];
    out->push_back(std::move(p));
  }
  real(mb_mass, "JT_PROP_MASS", ms_mass);
  real(mb_density, "JT_PROP_DENSITY", ms_density);
}
