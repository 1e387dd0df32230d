// Feature suppression: a feature and its children put aside with the body
// rolled back to its state before them, and put back again.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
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

// The features of the list, all of one part (none: no part).
int listed(uf_list_p_t features, Nx_part*& part, std::vector<int>& out) {
  if (!features || !nx_session().lists.count(features)) return UF_ERR_BAD_VALUE;
  part = nullptr;
  out.clear();
  for (tag_t f : features->items) {
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(f, nx_feature, owner, local)) return s;
    if (part && owner != part) return UF_ERR_WRONG_CLASS;
    part = owner;
    out.push_back(local);
  }
  return 0;
}

// The features of the list and every feature made from them, in feature
// order; all of one part.
int with_children(uf_list_p_t features, Nx_part*& part, std::vector<int>& out) {
  std::vector<int> asked;
  if (int s = listed(features, part, asked)) return s;
  if (!part) return 0;
  std::set<int> taken(asked.begin(), asked.end());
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
// they go out of the part: anything but their attributes, the groups and
// reference sets that hold them (the body leaves them and comes back at its
// place), what goes with its link and the features suppressed with them.
bool used_outside(const Nx_part& part, int body, const std::set<int>& going) {
  const Store_object* b = object_of(part, body);
  std::set<int> own = {body};
  for (int k : {nx_b_faces, nx_b_edges}) own.insert(b->properties[k].ints.begin(), b->properties[k].ints.end());
  for (int t : own)
    for (int user : store_users(part.store, t)) {
      if (own.count(user) || going.count(user)) continue;
      const int kind = object_of(part, user)->type;
      if (kind != nx_attribute && kind != nx_group && kind != nx_refset && !nx_removed_with_link(kind)) return true;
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

// A feature of a tool body a boolean combined into another body, with no
// state of its own.
bool merged_tool(const Nx_part& part, int feature) {
  return (nx_feature_flags(part, feature) & nx_flag_tool) != 0 && !part.features.before.count(feature) &&
         !nx_feature_is_boolean(part, feature);
}

bool instance_set(const Nx_part& part, int feature) {
  const std::string& kind = object_of(part, feature)->properties[nx_f_kind].text;
  return kind.size() >= 5 && kind.compare(kind.size() - 5, 5, "_ISET") == 0;
}

// Everything a suppression of the features takes with it, in feature
// order: the features made from them (naming one that goes as a parent
// other than the body's own previous feature, taking one as an input, or
// one of its faces), and every feature on a body one that goes made; and
// so on.  The body's own previous feature is the latest before it on the
// body that is not a tool body's merged into it by a boolean; an instance
// set is made from all its parents.  The later features on a body that
// were not made from them stay.
std::vector<int> going_with(const Nx_part& part, const std::vector<int>& asked) {
  const std::vector<int> order = nx_features_in_order(part);
  std::map<int, int> previous;
  {
    std::map<int, int> last_on;
    for (int f : order) {
      const int body = on_body(part, f);
      previous[f] = instance_set(part, f) ? 0 : last_on[body];
      if (body != 0 && !merged_tool(part, f)) last_on[body] = f;
    }
  }
  std::set<int> taken(asked.begin(), asked.end());
  for (bool grew = true; grew;) {
    grew = false;
    std::set<int> faces, made;
    for (int f : taken) {
      const auto& own = object_of(part, f)->properties[nx_f_faces].ints;
      faces.insert(own.begin(), own.end());
      if (nx_feature_creates_body(part, f)) made.insert(nx_feature_body(part, f));
    }
    for (int g : order) {
      if (taken.count(g)) continue;
      const Store_object* o = object_of(part, g);
      bool from = on_body(part, g) != 0 && made.count(on_body(part, g)) != 0;
      for (int up : o->properties[nx_f_parents].ints) from = from || (up != previous[g] && taken.count(up));
      for (int in : o->properties[nx_f_inputs].ints) from = from || taken.count(in) || faces.count(in);
      if (!from) continue;
      taken.insert(g);
      faces.insert(o->properties[nx_f_faces].ints.begin(), o->properties[nx_f_faces].ints.end());
      if (nx_feature_creates_body(part, g)) made.insert(nx_feature_body(part, g));
      grew = true;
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

namespace {

// The later features on a body rolled back to its state before `root`
// that stay (not suppressed, not going), in feature order, split into
// those made again on it from their data (`again`) and the booleans whose
// tool is one of those, combined the same way, which stay as they are
// (`carried`): 0, or UF_ERR_NOT_SUPPORTED for one that can be neither.
int staying_after(const Nx_part& part, const std::vector<int>& order, int root, int body,
                  const std::set<int>& going, std::vector<int>& again, std::vector<int>& carried) {
  again.clear();
  carried.clear();
  bool after = false;
  for (int f : order) {
    if (f == root) after = true;
    if (!after || going.count(f) || is_suppressed(part, f) || nx_feature_body(part, f) != body) continue;
    if (nx_feature_replayable(part, f) || nx_edge_feature_remade(part, f)) {
      again.push_back(f);
      continue;
    }
    if (!nx_boolean_carried(part, f, again)) return UF_ERR_NOT_SUPPORTED;
    carried.push_back(f);
  }
  return 0;
}

// The features made again take the body rolled back: tried on a copy of
// the state first.  0 or the status of the first that cannot.
int try_again(const Nx_part& part, const Nx_body_before& state, const std::vector<int>& again) {
  if (again.empty()) return 0;
  int trial = 0;
  if (int s = nx_copy_kernel_body(state.kernel, &trial)) return s;
  int status = 0;
  for (int f : again)
    if ((status = nx_replay_on_kernel(part, f, trial)) != 0) break;
  nx_kernel_delete(trial);
  return status;
}

// The records of the features made again given back as they were, with
// their kept states (the states their making again kept dropped).
void give_records_back(Nx_part& part, Nx_suppression& record) {
  for (auto& [f, o] : record.remade) {
    if (!object_of(part, f)) continue;
    nx_replace(part, f, std::move(o));
    const auto now = part.features.before.find(f);
    if (now != part.features.before.end()) {
      nx_drop_body_before(now->second);
      part.features.before.erase(now);
    }
    const auto then = record.remade_before.find(f);
    if (then != record.remade_before.end()) {
      part.features.before[f] = std::move(then->second);
      record.remade_before.erase(then);
    }
  }
  record.remade.clear();
  for (auto& [f, state] : record.remade_before) nx_drop_body_before(state);
  record.remade_before.clear();
}

}  // namespace

void nx_drop_suppression(Nx_part& part, int feature) {
  const auto it = part.features.suppressions.find(feature);
  if (it == part.features.suppressions.end()) return;
  for (auto& [f, state] : it->second.remade_before) nx_drop_body_before(state);
  part.features.suppressions.erase(it);
}

int UF_MODL_suppress_feature(uf_list_p_t features) {
  if (int s = nx_enter("UF_MODL_suppress_feature")) return s;
  Nx_part* part = nullptr;
  std::vector<int> asked;
  if (int s = listed(features, part, asked)) return s;
  if (!part) return 0;
  const std::vector<int> all = going_with(*part, asked);
  std::vector<int> to_suppress;
  for (int f : all)
    if (!is_suppressed(*part, f)) to_suppress.push_back(f);
  if (to_suppress.empty()) return 0;
  // Each body the features are on rolls back to its state before the
  // earliest of them there, with its state then kept, and the later
  // features there that stay are made again on it.  The feature that made
  // the body has no state before it: the body goes out of the part with
  // every feature on it, and comes back with them.  Everything is checked
  // before anything changes.
  std::vector<Roll_back> plans;
  for (int f : to_suppress) {
    const int body = nx_feature_body(*part, f);
    if (body == 0) return UF_ERR_NOT_SUPPORTED;
    if (std::none_of(plans.begin(), plans.end(), [&](const Roll_back& r) { return r.body == body; }))
      plans.push_back({body, 0, false});
  }
  const std::vector<int> order = nx_features_in_order(*part);
  const std::set<int> going(all.begin(), all.end());
  std::vector<std::vector<int>> again(plans.size()), carried(plans.size());
  for (std::size_t k = 0; k < plans.size(); ++k) {
    Roll_back& r = plans[k];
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
    if (r.creates) {
      if (used_outside(*part, r.body, going)) return UF_ERR_IN_USE;
      continue;
    }
    if (int s = staying_after(*part, order, r.root, r.body, going, again[k], carried[k])) return s;
    // A feature of another body made from the body as those made again
    // left it would have to follow them: not done here.
    std::set<int> remade(again[k].begin(), again[k].end());
    remade.insert(carried[k].begin(), carried[k].end());
    for (int g : order) {
      if (going.count(g) || is_suppressed(*part, g) || nx_feature_body(*part, g) == r.body) continue;
      for (int up : object_of(*part, g)->properties[nx_f_parents].ints)
        if (remade.count(up)) return UF_ERR_NOT_SUPPORTED;
    }
    if (int s = try_again(*part, part->features.before.at(r.root), again[k])) return s;
  }
  std::vector<Nx_body_before> present(plans.size());
  std::vector<Nx_suppression> records(plans.size());
  for (std::size_t k = 0; k < plans.size(); ++k)
    for (int f : to_suppress)
      if (nx_feature_body(*part, f) == plans[k].body) records[k].put_aside.push_back(f);
  for (std::size_t k = 0; k < plans.size(); ++k) {
    const Roll_back& r = plans[k];
    int s = 0;
    if (r.creates) {
      s = nx_take_body_out(*part, r.body, present[k]);
    } else {
      // The records of those made again as they are now, to be given back.
      for (int f : again[k]) {
        records[k].remade.push_back({f, *object_of(*part, f)});
        const auto kept = part->features.before.find(f);
        if (kept != part->features.before.end() && s == 0)
          s = nx_copy_body_state(kept->second, records[k].remade_before[f]);
      }
      Nx_body_before state;
      if (s == 0) s = nx_copy_body_state(part->features.before.at(r.root), state);
      if (s == 0) {
        s = nx_swap_body_state(*part, state, present[k]);
        if (s) nx_drop_body_before(state);
      }
      for (std::size_t j = 0; s == 0 && j < again[k].size(); ++j) s = nx_replay_feature(*part, again[k][j], r.body);
      if (s && present[k].kernel != 0) {
        // Made again part way: the body and the records as they were.
        roll_forward(*part, r, present[k]);
        present[k] = Nx_body_before{};
        give_records_back(*part, records[k]);
      }
    }
    if (s) {
      for (auto& [f, state] : records[k].remade_before) nx_drop_body_before(state);
      // The bodies rolled back so far go forward again.
      while (k-- > 0) {
        roll_forward(*part, plans[k], present[k]);
        give_records_back(*part, records[k]);
      }
      return s;
    }
  }
  for (std::size_t k = 0; k < plans.size(); ++k) {
    part->features.suppressed[plans[k].root] = std::move(present[k]);
    nx_drop_suppression(*part, plans[k].root);
    part->features.suppressions[plans[k].root] = std::move(records[k]);
  }
  for (int f : to_suppress) set_suppressed(*part, f, true);
  return 0;
}

int UF_MODL_unsuppress_feature(uf_list_p_t features) {
  if (int s = nx_enter("UF_MODL_unsuppress_feature")) return s;
  Nx_part* part = nullptr;
  std::vector<int> listed_features;
  if (int s = listed(features, part, listed_features)) return s;
  if (!part) return 0;
  std::vector<int> asked;
  for (int f : listed_features)
    if (is_suppressed(*part, f)) asked.push_back(f);
  if (asked.empty()) return 0;
  // A feature comes back with the roll-back it belongs to: the one that
  // put it aside in this session, else (a part opened again) the one its
  // place on the body gives.
  const std::vector<int> order = nx_features_in_order(*part);
  std::map<int, int> owner = suppression_owners(*part, order);
  for (const auto& [root, record] : part->features.suppressions)
    if (part->features.suppressed.count(root))
      for (int f : record.put_aside) owner[f] = root;
  std::set<int> roots;
  for (int f : asked) {
    const auto o = owner.find(f);
    if (o == owner.end() || on_body(*part, f) == 0) return UF_ERR_NOT_SUPPORTED;
    roots.insert(o->second);
  }
  // A body changed since by a feature made meanwhile cannot take its old
  // state back; nor one whose features made again were changed since.
  for (int root : roots) {
    const auto record = part->features.suppressions.find(root);
    std::set<int> remade;
    if (record != part->features.suppressions.end()) {
      if (record->second.lost) return UF_ERR_NOT_SUPPORTED;
      for (const auto& [f, o] : record->second.remade) {
        const Store_object* now = object_of(*part, f);
        if (!now || now->type != nx_feature || is_suppressed(*part, f)) return UF_ERR_IN_USE;
        remade.insert(f);
      }
    }
    const int body = on_body(*part, root);
    bool after = false;
    for (int g : order) {
      if (g == root) after = true;
      if (after && on_body(*part, g) == body && !is_suppressed(*part, g) && !remade.count(g)) {
        // A boolean carried over a tool made again stays as it was.
        const std::vector<int>& up = object_of(*part, g)->properties[nx_f_parents].ints;
        if (!remade.empty() && nx_feature_is_boolean(*part, g) && up.size() >= 2 && remade.count(up[1])) continue;
        return UF_ERR_IN_USE;
      }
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
    const auto record = part->features.suppressions.find(root);
    if (record != part->features.suppressions.end()) give_records_back(*part, record->second);
    nx_drop_suppression(*part, root);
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
      nx_drop_suppression(part, local);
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
