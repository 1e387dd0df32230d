// Feature suppression: a feature and its children put aside with the body
// rolled back to its state before them, and put back again.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }


bool is_suppressed(const Nx_part& part, int local) { return (nx_feature_flags(part, local) & nx_flag_suppressed) != 0; }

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

namespace {

// The roll-back of one body by a suppression: its earliest feature going,
// and whether that feature made the body (the body then goes out of the
// part) or kept its state before it (the body takes that state back).
struct Roll_back {
  int body = 0;
  int root = 0;
  bool creates = false;
};

// Everything a suppression of the features takes with it: their
// children, and on every body they are on, each feature after them there
// (the roll-back takes those too), and their children again, in feature
// order.
std::vector<int> going_with(const Nx_part& part, const std::vector<int>& asked) {
  const std::vector<int> order = nx_features_in_order(part);
  std::set<int> taken(asked.begin(), asked.end());
  for (bool grew = true; grew;) {
    grew = false;
    std::set<int> bodies;
    for (int f : order) {
      if (taken.count(f)) {
        if (const int b = on_body(part, f)) bodies.insert(b);
        continue;
      }
      bool goes = bodies.count(on_body(part, f)) != 0 && on_body(part, f) != 0;
      for (int up : object_of(part, f)->properties[nx_f_parents].ints)
        if (taken.count(up)) goes = true;
      if (goes) {
        taken.insert(f);
        if (const int b = on_body(part, f)) bodies.insert(b);
        grew = true;
      }
    }
  }
  std::vector<int> out;
  for (int f : order)
    if (taken.count(f)) out.push_back(f);
  return out;
}

// Whether the feature's suppression can roll the body back by itself: it
// made the body, or kept the body's state before it.
bool rolls_back(const Nx_part& part, int feature, int body) {
  const auto kept = part.features.before.find(feature);
  if (kept != part.features.before.end()) return kept->second.body == body;
  return nx_feature_creates_body(part, feature);
}

// A feature of a tool body a boolean combined into another body, with no
// state of its own.
bool merged_tool(const Nx_part& part, int feature) {
  return (nx_feature_flags(part, feature) & nx_flag_tool) != 0 && !part.features.before.count(feature) &&
         !nx_feature_is_boolean(part, feature);
}

// The suppression (its first feature) that put each suppressed feature
// aside: on the first feature's body, the features from it up to the next
// suppression of its own there, and before it those of a tool body that a
// boolean it put aside had combined into the body.
std::map<int, int> suppression_owners(const Nx_part& part, const std::vector<int>& order) {
  std::map<int, int> owner;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int root = order[k];
    if (!part.features.suppressed.count(root) || !is_suppressed(part, root)) continue;
    const int body = on_body(part, root);
    owner[root] = root;
    for (std::size_t j = k; j-- > 0;) {
      const int g = order[j];
      if (on_body(part, g) != body) continue;
      if (!is_suppressed(part, g) || part.features.suppressed.count(g) || !merged_tool(part, g)) break;
      owner[g] = root;
    }
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int root = order[k];
    if (!part.features.suppressed.count(root) || !is_suppressed(part, root)) continue;
    const int body = on_body(part, root);
    for (std::size_t j = k + 1; j < order.size(); ++j) {
      const int g = order[j];
      if (on_body(part, g) != body || !is_suppressed(part, g)) continue;
      if (owner.count(g)) break;
      owner[g] = root;
    }
  }
  return owner;
}

// Gives a body rolled back by the suppression its state of before again.
void roll_forward(Nx_part& part, const Roll_back& r, Nx_body_before& present) {
  if (r.creates) {
    nx_put_body_back(part, present);
    return;
  }
  Nx_body_before rolled;
  if (nx_swap_body_state(part, present, rolled) == 0) nx_drop_body_before(rolled);
}

}  // namespace

int UF_MODL_suppress_feature(uf_list_p_t features) {
  if (int s = nx_enter("UF_MODL_suppress_feature")) return s;
  Nx_part* part = nullptr;
  std::vector<int> asked;
  if (int s = with_children(features, part, asked)) return s;
  if (!part) return 0;
  const std::vector<int> all = going_with(*part, asked);
  std::vector<int> to_suppress;
  for (int f : all)
    if (!is_suppressed(*part, f)) to_suppress.push_back(f);
  if (to_suppress.empty()) return 0;
  // Each body the features are on rolls back to its state before the
  // earliest of them there, with its state then kept.  The feature that
  // made the body has no state before it: the body goes out of the part
  // with every feature on it, and comes back with them.  Everything is
  // checked before anything changes.
  std::vector<Roll_back> plans;
  for (int f : to_suppress) {
    const int body = nx_feature_body(*part, f);
    if (body == 0) return UF_ERR_NOT_SUPPORTED;
    if (std::none_of(plans.begin(), plans.end(), [&](const Roll_back& r) { return r.body == body; }))
      plans.push_back({body, 0, false});
  }
  const std::set<int> going(all.begin(), all.end());
  for (Roll_back& r : plans) {
    std::vector<int> on;
    for (int f : to_suppress)
      if (nx_feature_body(*part, f) == r.body) on.push_back(f);
    const auto root = std::find_if(on.begin(), on.end(), [&](int f) { return rolls_back(*part, f, r.body); });
    if (root == on.end()) return UF_ERR_NOT_SUPPORTED;
    r.root = *root;
    r.creates = !part->features.before.count(r.root);
    // Before it only the features of a tool body that a boolean going
    // too combined into this one: the state before the boolean has none
    // of them.
    const bool combined = std::any_of(root, on.end(), [&](int f) { return nx_feature_is_boolean(*part, f); });
    for (auto it = on.begin(); it != root; ++it)
      if (!combined || !merged_tool(*part, *it)) return UF_ERR_NOT_SUPPORTED;
    if (r.creates && used_outside(*part, r.body, going)) return UF_ERR_IN_USE;
  }
  std::vector<Nx_body_before> present(plans.size());
  for (std::size_t k = 0; k < plans.size(); ++k) {
    const Roll_back& r = plans[k];
    int s = 0;
    if (r.creates) {
      s = nx_take_body_out(*part, r.body, present[k]);
    } else {
      Nx_body_before state;
      s = nx_copy_body_state(part->features.before.at(r.root), state);
      if (s == 0) {
        s = nx_swap_body_state(*part, state, present[k]);
        if (s) nx_drop_body_before(state);
      }
    }
    if (s) {
      // The bodies rolled back so far go forward again.
      while (k-- > 0) roll_forward(*part, plans[k], present[k]);
      return s;
    }
  }
  for (std::size_t k = 0; k < plans.size(); ++k) part->features.suppressed[plans[k].root] = std::move(present[k]);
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
  // A feature comes back with the roll-back it belongs to.
  const std::vector<int> order = nx_features_in_order(*part);
  const std::map<int, int> owner = suppression_owners(*part, order);
  std::set<int> roots;
  for (int f : asked) {
    const auto o = owner.find(f);
    if (o == owner.end() || on_body(*part, f) == 0) return UF_ERR_NOT_SUPPORTED;
    roots.insert(o->second);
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
  // What comes back with them: the features they put aside on their
  // bodies.  One whose parent stays suppressed (on another body, with a
  // suppression of its own) cannot come back before it.
  std::set<int> back;
  for (const auto& [f, root] : owner)
    if (roots.count(root)) back.insert(f);
  for (int f : back)
    for (int up : object_of(*part, f)->properties[nx_f_parents].ints)
      if (const Store_object* o = object_of(*part, up);
          o && o->type == nx_feature && is_suppressed(*part, up) && !back.count(up))
        return UF_ERR_NOT_SUPPORTED;
  for (int root : roots) {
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
    for (const auto& [f, by] : owner)
      if (by == root) set_suppressed(*part, f, false);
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
