// Deleting a feature that later features were made from: the feature goes
// with its children (every feature made from it or from one of them), and
// the body they changed in place comes back as it was before the feature,
// with its own faces and edges under their old tags.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/nxopen/nx_drafting_state.h"
#include "platform/nxopen/nx_features.h"
#include "platform/nxopen/nx_state.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

bool made_from(const Nx_part& part, int feature, const std::set<int>& taken) {
  const Store_object* o = object_of(part, feature);
  for (int k : {nx_f_parents, nx_f_inputs})
    for (int up : o->properties[k].ints)
      if (taken.count(up)) return true;
  return false;
}

// The features made from the feature, directly or through one another, in
// feature order.
std::vector<int> children_of(const Nx_part& part, int feature) {
  std::set<int> taken = {feature};
  std::vector<int> children;
  for (int f : nx_features_in_order(part)) {
    if (f == feature || !made_from(part, f, taken)) continue;
    taken.insert(f);
    children.push_back(f);
  }
  return children;
}

// The kept body states of a feature dropped.
void drop_kept_states(Nx_part& part, int feature) {
  for (auto* kept : {&part.features.before, &part.features.suppressed}) {
    const auto k = kept->find(feature);
    if (k == kept->end()) continue;
    nx_drop_body_before(k->second);
    kept->erase(k);
  }
}

}  // namespace

bool nx_feature_has_children(const Nx_part& part, int feature) { return !children_of(part, feature).empty(); }

int nx_delete_feature_with_children(Nx_part& part, int feature) {
  const std::vector<int> children = children_of(part, feature);
  const std::set<int> going = [&] {
    std::set<int> s(children.begin(), children.end());
    s.insert(feature);
    return s;
  }();
  // The body comes back only from the state the feature kept of it; the
  // children must all be on that body, and every later feature on it must
  // be one of them (nothing else is replayed on the body given back).
  const auto kept = part.features.before.find(feature);
  if (kept == part.features.before.end()) return UF_ERR_IN_USE;
  const int body = kept->second.body;
  if (body == 0 || nx_feature_body(part, feature) != body || !part.kernel_of.count(body)) return UF_ERR_IN_USE;
  if (!nx_body_state_fits(kept->second)) return UF_ERR_KERNEL;
  for (int c : children)
    if (nx_feature_body(part, c) != body) return UF_ERR_IN_USE;
  bool after = false;
  for (int f : nx_features_in_order(part)) {
    if (f == feature) after = true;
    if (after && nx_feature_body(part, f) == body && !going.count(f)) return UF_ERR_IN_USE;
  }
  // Only attributes, groups and what goes with its link may use them.
  for (int f : going)
    for (int user : store_users(part.store, f)) {
      const int k = object_of(part, user)->type;
      if (going.count(user)) continue;
      if (k != nx_attribute && k != nx_group && !nx_removed_with_link(k)) return UF_ERR_IN_USE;
    }
  // The latest first, so that no feature is removed before one made from it.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    drop_kept_states(part, *it);
    nx_remove(part, *it);
  }
  if (int s = nx_restore_feature_body(part, feature)) return s;
  drop_kept_states(part, feature);
  nx_remove(part, feature);
  return 0;
}
