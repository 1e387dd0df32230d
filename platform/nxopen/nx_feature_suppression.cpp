// Feature suppression: a feature and its children put aside with the body
// rolled back to its state before them, and put back again.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/nxopen/nx_features.h"
#include "platform/nxopen/nx_state.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_read_features.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

int flags_of(const Nx_part& part, int local) { return object_of(part, local)->properties[nx_f_numbers].ints[3]; }

bool is_suppressed(const Nx_part& part, int local) { return (flags_of(part, local) & nx_flag_suppressed) != 0; }

void set_suppressed(Nx_part& part, int local, bool on) {
  Store_object o = *object_of(part, local);
  int& flags = o.properties[nx_f_numbers].ints[3];
  flags = on ? flags | nx_flag_suppressed : flags & ~nx_flag_suppressed;
  nx_replace(part, local, std::move(o));
}

// The features of the list and every feature made from them, in feature
// order; all of one part.
int with_children(uf_list_p_t features, Nx_part*& part, std::vector<int>& out) {
  if (!features || !nx_session().lists.count(features)) return UF_ERR_BAD_VALUE;
  part = nullptr;
  std::set<int> taken;
  for (tag_t f : features->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(f, nx_feature, owner, local)) return s;
    if (part && owner != part) return UF_ERR_WRONG_CLASS;
    part = owner;
    taken.insert(local);
  }
  if (!part) return 0;
  const std::vector<int> order = nx_features_in_order(*part);
  for (int f : order) {
    if (taken.count(f)) continue;
    for (int up : object_of(*part, f)->properties[nx_f_parents].ints)
      if (taken.count(up)) {
        taken.insert(f);
        break;
      }
  }
  out.clear();
  for (int f : order)
    if (taken.count(f)) out.push_back(f);
  return 0;
}

// The body a feature is on: its live body, or the body its creating
// feature's suppression took out of the part; 0 for none.
int on_body(const Nx_part& part, int feature) {
  if (int body = nx_feature_body(part, feature)) return body;
  const int stored = object_of(part, feature)->properties[nx_f_numbers].ints[2];
  return stored != 0 && nx_body_taken_out(part, stored) ? stored : 0;
}

// Whether an object linking the body, its faces or edges stays behind when
// they go out of the part: anything but their attributes, groups, what
// goes with its link and the features suppressed with them.  A reference
// set holding the body keeps it: a read walks the bodies of its sets.
bool used_outside(const Nx_part& part, int body, const std::set<int>& going) {
  const Store_object* b = object_of(part, body);
  std::set<int> own = {body};
  for (int k : {nx_b_faces, nx_b_edges}) own.insert(b->properties[k].ints.begin(), b->properties[k].ints.end());
  for (int t : own)
    for (int user : store_users(part.store, t)) {
      if (own.count(user) || going.count(user)) continue;
      const int kind = object_of(part, user)->type;
      if (kind != nx_attribute && kind != nx_group && !nx_removed_with_link(kind)) return true;
    }
  return false;
}

}  // namespace

int UF_MODL_ask_suppress_feature(tag_t feature, int* suppressed) {
  if (int s = nx_enter("UF_MODL_ask_suppress_feature")) return s;
  if (!suppressed) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(feature, nx_feature, part, local)) return s;
  *suppressed = is_suppressed(*part, local) ? 1 : 0;
  return 0;
}

bool nx_feature_creates_body(const Nx_part& part, int feature) {
  const int body = nx_feature_body(part, feature);
  if (body == 0) return false;
  for (int f : nx_features_in_order(part)) {
    if (f == feature) return true;
    if (nx_feature_body(part, f) == body) return false;
  }
  return false;
}

bool nx_body_taken_out(const Nx_part& part, int body) {
  for (const auto& [feature, state] : part.features.suppressed)
    if (state.taken_out && state.body == body) return true;
  return false;
}

int UF_MODL_suppress_feature(uf_list_p_t features) {
  if (int s = nx_enter("UF_MODL_suppress_feature")) return s;
  Nx_part* part = nullptr;
  std::vector<int> all;
  if (int s = with_children(features, part, all)) return s;
  std::vector<int> to_suppress;
  for (int f : all)
    if (!is_suppressed(*part, f)) to_suppress.push_back(f);
  if (to_suppress.empty()) return 0;
  // The earliest feature on each body carries the roll-back; all on one
  // body, with its state before kept.  The feature that made the body has
  // no state before it: the body goes out of the part with every feature
  // on it, and comes back with them.
  const int first = to_suppress.front();
  const int body = nx_feature_body(*part, first);
  const auto kept = part->features.before.find(first);
  const bool creates = body != 0 && kept == part->features.before.end() && nx_feature_creates_body(*part, first);
  if (body == 0 || (!creates && (kept == part->features.before.end() || kept->second.body != body)))
    return UF_ERR_NOT_SUPPORTED;
  if (creates) {
    std::set<int> taken(to_suppress.begin(), to_suppress.end());
    for (int f : nx_features_in_order(*part))
      if (nx_feature_body(*part, f) == body && !is_suppressed(*part, f) && taken.insert(f).second)
        to_suppress.push_back(f);
    std::sort(to_suppress.begin(), to_suppress.end(), [&, order = nx_features_in_order(*part)](int a, int b) {
      return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
    });
    std::set<int> going(to_suppress.begin(), to_suppress.end());
    for (int f : all) going.insert(f);
    if (used_outside(*part, body, going)) return UF_ERR_IN_USE;
  }
  for (int f : to_suppress)
    if (nx_feature_body(*part, f) != body) return UF_ERR_NOT_SUPPORTED;
  Nx_body_before present;
  if (creates) {
    if (int s = nx_take_body_out(*part, body, present)) return s;
  } else {
    Nx_body_before state;
    if (int s = nx_copy_body_state(kept->second, state)) return s;
    if (int s = nx_swap_body_state(*part, state, present)) {
      nx_drop_body_before(state);
      return s;
    }
  }
  part->features.suppressed[first] = std::move(present);
  for (int f : to_suppress) set_suppressed(*part, f, true);
  return 0;
}

int UF_MODL_unsuppress_feature(uf_list_p_t features) {
  if (int s = nx_enter("UF_MODL_unsuppress_feature")) return s;
  if (!features || !nx_session().lists.count(features)) return UF_ERR_BAD_VALUE;
  Nx_part* part = nullptr;
  std::vector<int> asked;
  for (tag_t f : features->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(f, nx_feature, owner, local)) return s;
    if (part && owner != part) return UF_ERR_WRONG_CLASS;
    part = owner;
    if (is_suppressed(*part, local)) asked.push_back(local);
  }
  if (asked.empty()) return 0;
  // A feature comes back with the roll-back it belongs to: the suppression
  // whose first feature it is or follows on its body.
  std::vector<int> order = nx_features_in_order(*part);
  std::set<int> roots;
  for (int f : asked) {
    int root = 0;
    for (int g : order) {
      if (part->features.suppressed.count(g) && is_suppressed(*part, g) && on_body(*part, g) == on_body(*part, f))
        root = g;
      if (g == f) break;
    }
    if (root == 0 || on_body(*part, f) == 0) return UF_ERR_NOT_SUPPORTED;
    roots.insert(root);
  }
  // A body changed since by a feature made meanwhile cannot take its old
  // state back.
  for (int root : roots) {
    const int body = on_body(*part, root);
    bool after = false;
    for (int g : order) {
      if (g == root) after = true;
      if (after && on_body(*part, g) == body && !is_suppressed(*part, g)) return UF_ERR_IN_USE;
    }
  }
  for (int root : roots) {
    const int body = on_body(*part, root);
    Nx_body_before& state = part->features.suppressed.at(root);
    if (state.taken_out) {
      if (int s = nx_put_body_back(*part, state)) return s;
    } else {
      Nx_body_before present;
      if (int s = nx_swap_body_state(*part, state, present)) return s;
      nx_drop_body_before(present);  // the rolled-back state
    }
    part->features.suppressed.erase(root);
    // The features it put aside come back; a later one suppressed on its
    // own before (a roll-back of its own) stays suppressed, and so do
    // those after it.
    bool after = false;
    for (int g : order) {
      if (g == root) after = true;
      if (!after || on_body(*part, g) != body) continue;
      if (g != root && part->features.suppressed.count(g) && is_suppressed(*part, g)) break;
      if (is_suppressed(*part, g)) set_suppressed(*part, g, false);
    }
  }
  return 0;
}

namespace {

// Deletes the feature with every feature made from it: suppressed, its
// body is rolled back already and its kept states go with it.
int delete_with_followers(Nx_part& part, int feature) {
  std::vector<int> all;
  Nx_part* owner = nullptr;
  uf_list_s one;
  one.items = {nx_session_tag(part, feature)};
  auto& lists = nx_session().lists;
  lists.insert(&one);
  const int found = with_children(&one, owner, all);
  lists.erase(&one);
  if (found) return found;
  std::vector<tag_t> tags;
  for (int f : all) tags.push_back(nx_session_tag(part, f));
  for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
    const int local = part.locals.at(*it);
    if (is_suppressed(part, local)) {
      for (auto* kept : {&part.features.suppressed, &part.features.before}) {
        const auto k = kept->find(local);
        if (k == kept->end()) continue;
        nx_drop_body_before(k->second);
        kept->erase(k);
      }
    }
    if (int s = UF_OBJ_delete_object(*it)) return s;
  }
  return 0;
}

}  // namespace

// Each feature goes, the latest first, with its children.  One that
// changed its body in place with later features there goes as
// UF_OBJ_delete_object takes it: with the features made from it, the
// others made again; any other (suppressed, or the body's first) with
// every feature that follows from it.
int UF_MODL_delete_feature(uf_list_p_t features) {
  if (int s = nx_enter("UF_MODL_delete_feature")) return s;
  if (!features || !nx_session().lists.count(features)) return UF_ERR_BAD_VALUE;
  Nx_part* part = nullptr;
  std::vector<tag_t> asked;
  for (tag_t f : features->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(f, nx_feature, owner, local)) return s;
    if (part && owner != part) return UF_ERR_WRONG_CLASS;
    part = owner;
    asked.push_back(f);
  }
  if (!part) return 0;
  const std::vector<int> order = nx_features_in_order(*part);
  std::vector<tag_t> latest_first;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const tag_t t = nx_session_tag(*part, *it);
    if (std::find(asked.begin(), asked.end(), t) != asked.end()) latest_first.push_back(t);
  }
  for (tag_t t : latest_first) {
    const auto it = part->locals.find(t);
    if (it == part->locals.end()) continue;  // gone with one deleted before
    const int local = it->second;
    const int s = !is_suppressed(*part, local) && nx_feature_kept_before(*part, local) &&
                          nx_feature_followed_on_body(*part, local)
                      ? nx_delete_feature_with_children(*part, local)
                      : delete_with_followers(*part, local);
    if (s) return s;
  }
  return 0;
}
