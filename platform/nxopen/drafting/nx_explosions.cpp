// Components in views: hidden components and explosions
// (uf_read_views.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// Slots into an explosion's properties, after its display and name. Slots 3 and 4 run in parallel:
// the instance at position k owns the 16 reals from 16 * k on, stored row by row.
enum { x_views = 2, x_instances = 3, x_transforms = 4 };  // explosion

const Store_object& object_at(const Nx_part& part, int local) { return *store_find(part.store, local); }

// The part occurrence of one of the part's own instances under its root
// part occurrence, or NULL_TAG.
tag_t occurrence_of_instance(const Nx_part& part, int instance) {
  const Nx_occurrence_tree& tree = nx_occurrences();
  const auto root = tree.roots.find(&part);
  if (root == tree.roots.end()) return NULL_TAG;
  // The key pairs the root part occurrence with the instance's session tag, so only an instance
  // placed directly under this part's root is found.
  const auto it = tree.of_instance.find({root->second, nx_session_tag(part, instance)});
  return it == tree.of_instance.end() ? NULL_TAG : it->second;
}

// The instance of the part whose part occurrence the occurrence is or lies
// under (store tag), or 0.
int top_instance(const Nx_part& part, tag_t occurrence) {
  const auto& all = nx_occurrences().all;
  const auto root = nx_occurrences().roots.find(&part);
  if (root == nx_occurrences().roots.end()) return 0;
  // Climbs parent by parent until the next one up is the root. The limit of 64 steps ends the walk
  // even if the parents form a loop; a component nested deeper yields 0.
  for (int depth = 0; depth < 64; ++depth) {
    const auto it = all.find(occurrence);
    if (it == all.end()) return 0;
    if (it->second.parent == root->second) {
      if (it->second.prototype != NULL_TAG) return 0;  // an object occurrence of the root's own part
      Nx_part* owner;
      int instance;
      if (nx_find(it->second.instance, owner, instance) || owner != &part) return 0;
      return instance;
    }
    occurrence = it->second.parent;
  }
  return 0;
}

// The bottom row must be exactly 0 0 0 1, with no tolerance, while the upper left 3 x 3 goes to
// nx_check_matrix. The translation in the fourth column need only be finite.
bool rigid(const double t[4][4]) {
  if (!store_finite(&t[0][0], 16)) return false;
  if (t[3][0] != 0 || t[3][1] != 0 || t[3][2] != 0 || t[3][3] != 1) return false;
  const double rows[9] = {t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2], t[2][0], t[2][1], t[2][2]};
  return nx_check_matrix(rows) == 0;
}

// Returns the store tag of the first explosion that lists the view, or 0. Other objects use the
// view too, hence the type test before the explosion slots are read.
int explosion_of_view(const Nx_part& part, int view) {
  for (int user : store_users(part.store, view)) {
    const Store_object& u = object_at(part, user);
    if (u.type != nx_explosion) continue;
    const auto& views = u.properties[x_views].ints;
    if (std::find(views.begin(), views.end(), view) != views.end()) return user;
  }
  return 0;
}

}  // namespace

int UF_ASSEM_ask_hidden_comps(tag_t view, int* count, tag_t** components) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_ASSEM_ask_hidden_comps", view, part, local)) return s;
  if (!count || !components) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *components = nullptr;
  std::vector<tag_t> hidden;
  for (int user : store_users(part->store, local)) {
    const Store_object& e = object_at(*part, user);
    if (e.type != nx_view_edit || e.properties[ve_links].ints[0] != local ||
        e.properties[ve_ints].ints[0] != ve_hidden)
      continue;
    // Each matching edit names an instance, not an occurrence. One without an occurrence under the
    // root is skipped and is no error.
    const tag_t occurrence = occurrence_of_instance(*part, e.properties[ve_links].ints[1]);
    if (occurrence != NULL_TAG) hidden.push_back(occurrence);
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first: 7, 5, 7 becomes
  // 5, 7. The caller thus gets ascending tags.
  std::sort(hidden.begin(), hidden.end());
  hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
  // With nothing hidden the call succeeds, leaving a count of 0 and a null array.
  if (hidden.empty()) return 0;
  *components = static_cast<tag_t*>(nx_hand_out(hidden.size() * sizeof(tag_t)));
  if (!*components) return UF_ERR_BAD_VALUE;
  std::copy(hidden.begin(), hidden.end(), *components);
  *count = static_cast<int>(hidden.size());
  return 0;
}

int UF_ASSEM_ask_view_explosion(tag_t view, tag_t* explosion) {
  Nx_part* part;
  int local;
  if (int s = nx_enter_view_tag("UF_ASSEM_ask_view_explosion", view, part, local)) return s;
  if (!explosion) return UF_ERR_NULL_ARGUMENT;
  *explosion = nx_session_tag(*part, explosion_of_view(*part, local));
  return 0;
}

// The outputs are written only once every check has passed. A component that is not exploded gets
// the identity matrix and still returns 0.
int UF_ASSEM_ask_comp_explosion(tag_t explosion, tag_t component, logical* exploded, double transform[4][4]) {
  if (int s = nx_enter("UF_ASSEM_ask_comp_explosion")) return s;
  if (!exploded || !transform) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(explosion, nx_explosion, part, local)) return s;
  if (nx_occurrences().all.count(component) == 0) return UF_ERR_BAD_TAG;
  // Explosions hold only top-level instances, so a nested component answers with the transform of
  // the one it lies under.
  const int instance = top_instance(*part, component);
  if (!instance) return UF_ERR_WRONG_CLASS;  // no component of the explosion's part
  const Store_object& o = object_at(*part, local);
  const auto& instances = o.properties[x_instances].ints;
  const auto at = std::find(instances.begin(), instances.end(), instance);
  *exploded = at != instances.end();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) transform[r][c] = r == c ? 1 : 0;
  if (*exploded) {
    // The position in the instance list gives the offset: the third instance starts at real 32,
    // and there k = 7 fills transform[1][3].
    const double* t = o.properties[x_transforms].reals.data() + 16 * (at - instances.begin());
    for (int k = 0; k < 16; ++k) transform[k / 4][k % 4] = t[k];
  }
  return 0;
}

// Works on the work part, which must also own the view. Arguments and components are all checked
// before the first change to the store, so a rejected call leaves the view's present explosion
// alone.
int nx_create_explosion(const char* name, tag_t view, int count, const tag_t components[],
                        const double transforms[][4][4], tag_t* explosion) {
  if (int s = nx_enter("nx_create_explosion")) return s;
  if (!name || !components || !transforms || !explosion) return UF_ERR_NULL_ARGUMENT;
  *explosion = NULL_TAG;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (int s = nx_check_name(name, UF_OBJ_NAME_LEN)) return s;
  if (nx_object_by_name(*part, name, nx_explosion)) return UF_ERR_NAME;
  Nx_part* owner;
  int local;
  if (int s = nx_find_kind(view, nx_view, owner, local)) return s;
  if (owner != part) return UF_ERR_BAD_TAG;
  if (nx_drawing_of_view(*part, local)) return UF_ERR_WRONG_CLASS;  // a modelling view
  if (count < 1) return UF_ERR_BAD_VALUE;
  std::vector<int> instances;
  std::vector<double> values;
  const auto& all = nx_occurrences().all;
  for (int k = 0; k < count; ++k) {
    const auto it = all.find(components[k]);
    if (it == all.end()) return UF_ERR_BAD_TAG;
    const int instance = it->second.prototype == NULL_TAG ? top_instance(*part, components[k]) : 0;
    // Mapping the instance back to its occurrence rejects nested components: for B inside A,
    // top_instance gives A's instance, whose occurrence is A and not B.
    if (!instance || occurrence_of_instance(*part, instance) != components[k]) return UF_ERR_WRONG_CLASS;
    if (std::find(instances.begin(), instances.end(), instance) != instances.end()) return UF_ERR_BAD_VALUE;
    if (!rigid(transforms[k])) return UF_ERR_BAD_VALUE;
    instances.push_back(instance);
    values.insert(values.end(), &transforms[k][0][0], &transforms[k][0][0] + 16);
  }
  // The view shows the new explosion in place of the one it showed.
  if (const int old = explosion_of_view(*part, local)) {
    // The old explosion stays in the part and loses just this view, even if its view list becomes
    // empty. This comes before the add so that two explosions never list the view, as
    // explosion_of_view returns the first it meets.
    Store_object o = object_at(*part, old);
    auto& views = o.properties[x_views].ints;
    views.erase(std::remove(views.begin(), views.end(), local), views.end());
    nx_replace(*part, old, std::move(o));
  }
  Store_object o;
  o.type = nx_explosion;
  // The order here must match the x_ slots.
  o.properties = {nx_new_display(*part, nx_explosion), nx_text(name), nx_links({local}), nx_links(instances),
                  nx_reals(values.data(), static_cast<int>(values.size()))};
  *explosion = nx_add(*part, std::move(o));
  return *explosion == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int nx_check_explosion(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (int s = nx_check_name(p[nx_p_name].text, UF_OBJ_NAME_LEN)) return s;
  for (int view : p[x_views].ints) {
    const Store_object* v = store_find(store, view);
    if (!v || v->type != nx_view) return UF_ERR_WRONG_CLASS;
  }
  const auto& instances = p[x_instances].ints;
  for (int instance : instances) {
    const Store_object* i = store_find(store, instance);
    if (!i || i->type != nx_instance) return UF_ERR_WRONG_CLASS;
  }
  // Sorts a copy, because the stored order pairs each instance with its transform.
  std::vector<int> sorted = instances;
  std::sort(sorted.begin(), sorted.end());
  if (instances.empty() || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return UF_ERR_BAD_VALUE;
  const auto& r = p[x_transforms].reals;
  // This size test must precede the loop, which reads 16 reals per instance without further bounds
  // checks.
  if (r.size() != 16 * instances.size()) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < instances.size(); ++k) {
    double t[4][4];
    std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(16 * k), 16, &t[0][0]);
    if (!rigid(t)) return UF_ERR_BAD_VALUE;
  }
  return 0;
}

// Any type other than a section line is checked as an explosion, so callers must pass only these
// two kinds.
int nx_check_view_read_kinds(const Store& store, const Store_object& o) {
  return o.type == nx_section_line ? nx_check_section_line(store, o) : nx_check_explosion(store, o);
}
