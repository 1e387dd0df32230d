// Regeneration after expression edits: a feature whose expressions now
// give other values than those its data was made with is made again from
// its data with the new values, and so are the later features on its body
// (each from its own data, on the body as the one before leaves it).  A
// body's first feature (a block, a cylinder) gives the body anew; a
// feature that changed its body in place starts from the body as it was
// before it.  A boolean whose tool body was made by features of their own
// (its first made from its data, each later one on it from the one
// before) is made again with that tool made again by them, when one of
// them or a feature of its target before it was edited; a boolean among
// those features (the tool was itself two bodies combined) is made again
// the same way, with its own tool made again by its features.  Every
// body is tried on a kernel copy before anything of the part changes.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/model/nx_profile_regenerate.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

bool suppressed(const Nx_part& part, int feature) {
  return (nx_feature_flags(part, feature) & nx_flag_suppressed) != 0;
}

// Whether the feature is made again on the body it changed: a tool
// combined with it, or a blend or chamfer of its edges.
bool made_on_body(const Nx_part& part, int feature) {
  return nx_feature_replayable(part, feature) || nx_edge_feature_remade(part, feature);
}

// The feature's data with its values as its expressions give them now; 0,
// or the status of an expression that does not evaluate.
int data_now(const Nx_part& part, int feature, std::vector<double>& data) {
  if (nx_profile_feature(part, feature)) return nx_profile_data_now(part, feature, data);
  const Store_object* o = object_of(part, feature);
  data = o->properties[nx_f_data].reals;
  const std::vector<int>& expressions = o->properties[nx_f_expressions].ints;
  const std::size_t at = nx_feature_values_at(part, feature);
  if (at + expressions.size() > data.size()) return UF_ERR_BAD_VALUE;
  std::vector<double> values;
  if (int s = nx_expression_values_now(part, *o, values)) return s;
  std::copy(values.begin(), values.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
  return 0;
}

void set_data(Nx_part& part, int feature, const std::vector<double>& data) {
  Store_object o = *object_of(part, feature);
  o.properties[nx_f_data].reals = data;
  nx_replace(part, feature, std::move(o));
}

// How deep booleans' tools may hold booleans of their own.
constexpr int kToolDepth = 32;

// The features that made a boolean's tool body, in their order: from the
// tool's latest feature back along each one's parent (the feature before
// it on the tool; for a boolean among them, its target's) to the first,
// made from its data with no parent; empty when the tool was not made so
// (a feature not made again from its data, a suppressed one, a boolean
// among them whose own tool was not made so).
std::vector<int> tool_chain(const Nx_part& part, int boolean, int depth = 0) {
  const Store_object* o = object_of(part, boolean);
  if (!nx_feature_is_boolean(part, boolean) || depth > kToolDepth) return {};
  const std::vector<int>& up = o->properties[nx_f_parents].ints;
  if (up.size() != 2) return {};
  std::vector<int> chain;
  std::set<int> seen;
  for (int f = up.back();;) {
    const Store_object* g = f > 0 ? object_of(part, f) : nullptr;
    if (!g || g->type != nx_feature || !seen.insert(f).second) return {};
    if ((nx_feature_flags(part, f) & nx_flag_tool) == 0 || suppressed(part, f)) return {};
    const bool combines = nx_feature_is_boolean(part, f);
    if (combines && tool_chain(part, f, depth + 1).empty()) return {};
    chain.insert(chain.begin(), f);
    const std::vector<int>& p = g->properties[nx_f_parents].ints;
    if (p.empty() && !combines) break;
    if (p.size() != (combines ? 2u : 1u)) return {};
    f = p[0];
  }
  const std::string& kind = o->properties[nx_f_kind].text;
  const int op = kind == "UNITE" ? 1 : kind == "SUBTRACT" ? 2 : 3;
  if (!nx_feature_made_from_values(part, chain[0]) || (nx_feature_flags(part, chain[0]) >> 1 & 3) != op) return {};
  for (std::size_t k = 1; k < chain.size(); ++k)
    if (!nx_feature_replayable(part, chain[k]) && !nx_edge_feature_has_edges(part, chain[k]) &&
        !nx_feature_is_boolean(part, chain[k]))
      return {};
  return chain;
}

using Tool_chains = std::map<int, std::vector<int>>;  // boolean -> its tool's features

// A boolean's tool body made again by its features (a boolean among them
// with its own tool made again): 0 with the kernel body, or the status.
int make_tool(const Nx_part& part, const Tool_chains& tools, const std::vector<int>& chain, int* tool,
              int depth = 0) {
  if (depth > kToolDepth) return UF_ERR_NOT_SUPPORTED;
  if (int s = nx_rebuild_feature_body(part, chain[0], tool)) return s;
  for (std::size_t k = 1; k < chain.size(); ++k) {
    const auto inner = tools.find(chain[k]);
    int s = 0;
    if (inner == tools.end()) {
      s = nx_replay_on_kernel(part, chain[k], *tool);
    } else {
      int other = 0;
      s = make_tool(part, tools, inner->second, &other, depth + 1);
      if (s == 0) s = nx_boolean_on_kernel(part, chain[k], *tool, other);
    }
    if (s) {
      nx_kernel_delete(*tool);
      *tool = 0;
      return s;
    }
  }
  return 0;
}

// Every feature a boolean's tool is made again by, those of the tools of
// booleans among them too.
void tool_features(const Tool_chains& tools, int boolean, std::set<int>& out, int depth = 0) {
  const auto t = tools.find(boolean);
  if (t == tools.end() || depth > kToolDepth) return;
  for (int f : t->second)
    if (out.insert(f).second) tool_features(tools, f, out, depth + 1);
}

int step_on_kernel(const Nx_part& part, const Tool_chains& tools, int feature, int kernel) {
  const auto t = tools.find(feature);
  if (t == tools.end()) return nx_replay_on_kernel(part, feature, kernel);
  int tool = 0;
  if (int s = make_tool(part, tools, t->second, &tool)) return s;
  return nx_boolean_on_kernel(part, feature, kernel, tool);
}

int step_on_part(Nx_part& part, const Tool_chains& tools, int feature, int body) {
  const auto t = tools.find(feature);
  if (t == tools.end()) return nx_replay_feature(part, feature, body);
  int tool = 0;
  if (int s = make_tool(part, tools, t->second, &tool)) return s;
  return nx_replay_boolean(part, feature, body, tool);
}

// What a body's regeneration makes again: its first edited feature on,
// every later feature on the body.
struct Chain {
  int body = 0;
  bool creates = false;  // the first one made the body
  std::vector<int> features;
};

// The chain tried on a kernel body: the body anew or a copy of its state
// before the first feature, then each feature on it.  0 or the status.
int try_chain(const Nx_part& part, const Tool_chains& tools, const Chain& chain) {
  int trial = 0;
  std::size_t from = 0;
  if (chain.creates) {
    if (int s = nx_rebuild_feature_body(part, chain.features[0], &trial)) return s;
    from = 1;
  } else {
    const auto kept = part.features.before.find(chain.features[0]);
    if (int s = nx_copy_kernel_body(kept->second.kernel, &trial)) return s;
  }
  int status = 0;
  for (std::size_t k = from; k < chain.features.size() && status == 0; ++k)
    status = step_on_kernel(part, tools, chain.features[k], trial);
  nx_kernel_delete(trial);
  return status;
}

// The body given back as it was before the feature; a boolean's kept state
// serves its suppression, so the body takes a copy of it.
int body_before(Nx_part& part, int feature) {
  if (!nx_feature_is_boolean(part, feature)) return nx_restore_feature_body(part, feature);
  Nx_body_before copy, present;
  if (int s = nx_copy_body_state(part.features.before.at(feature), copy)) return s;
  if (int s = nx_swap_body_state(part, copy, present)) {
    nx_drop_body_before(copy);
    return s;
  }
  nx_drop_body_before(present);
  return 0;
}

int make_chain(Nx_part& part, const Tool_chains& tools, const Chain& chain) {
  std::size_t from = 0;
  if (chain.creates) {
    int fresh = 0;
    if (int s = nx_rebuild_feature_body(part, chain.features[0], &fresh)) return s;
    if (int s = nx_body_take_kernel(part, chain.features[0], chain.body, fresh)) {
      nx_kernel_delete(fresh);
      return s;
    }
    from = 1;
  } else if (int s = body_before(part, chain.features[0])) {
    return s;
  }
  for (std::size_t k = from; k < chain.features.size(); ++k)
    if (int s = step_on_part(part, tools, chain.features[k], chain.body)) return s;
  return 0;
}

// Whether the feature made its body from nothing of a body: its parents,
// if any, are features without one (a revolution's datum axis).
bool made_from_no_body(const Nx_part& part, int feature) {
  for (int parent : object_of(part, feature)->properties[nx_f_parents].ints)
    if (nx_feature_body(part, parent) != 0) return false;
  return true;
}

// Whether the feature is the first on its body, the features of booleans'
// tools aside.
bool first_on_body(const Nx_part& part, const std::vector<int>& order, const std::set<int>& in_tools, int feature) {
  const int body = nx_feature_body(part, feature);
  for (int f : order) {
    if (f == feature) return made_from_no_body(part, f);
    if (nx_feature_body(part, f) == body && !in_tools.count(f)) return false;
  }
  return false;
}

}  // namespace

int nx_features_regenerate(Nx_part& part) {
  const std::vector<int> order = nx_features_in_order(part);
  // The booleans whose tools are made again with them.
  Tool_chains tools;
  std::set<int> in_tools;
  for (int f : order) {
    std::vector<int> chain = tool_chain(part, f);
    if (chain.empty()) continue;
    tools[f] = std::move(chain);
  }
  for (const auto& [boolean, chain] : tools) tool_features(tools, boolean, in_tools);
  // The edited features and their data with the new values.
  std::map<int, std::vector<double>> renewed;
  for (int f : order) {
    const bool remade = in_tools.count(f) ? nx_feature_made_from_values(part, f) || nx_edge_feature_has_edges(part, f)
                                          : nx_feature_made_from_values(part, f) || nx_edge_feature_remade(part, f);
    if (!remade || suppressed(part, f)) continue;
    std::vector<double> data;
    if (data_now(part, f, data) != 0) continue;
    if (data != object_of(part, f)->properties[nx_f_data].reals || nx_profile_curves_moved(part, f))
      renewed[f] = std::move(data);
  }
  if (renewed.empty()) return 0;
  // A boolean is made again when a feature of its tool was edited.
  std::set<int> edited;
  for (const auto& [f, data] : renewed) edited.insert(f);
  for (const auto& [boolean, chain] : tools) {
    std::set<int> by;
    tool_features(tools, boolean, by);
    for (int f : by)
      if (renewed.count(f)) edited.insert(boolean);
  }
  // Each body from its first edited feature on, when every feature there
  // is made from its data.
  std::vector<Chain> chains;
  std::map<int, std::size_t> chain_of;
  for (int f : order) {
    if (in_tools.count(f)) continue;
    const int body = nx_feature_body(part, f);
    if (body == 0 || !part.kernel_of.count(body)) continue;
    const auto c = chain_of.find(body);
    if (c != chain_of.end()) {
      chains[c->second].features.push_back(f);
      continue;
    }
    if (!edited.count(f)) continue;
    Chain chain;
    chain.body = body;
    chain.creates = first_on_body(part, order, in_tools, f);
    chain.features.push_back(f);
    chain_of[body] = chains.size();
    chains.push_back(std::move(chain));
  }
  auto on_body = [&](int f) { return made_on_body(part, f) || tools.count(f) != 0; };
  std::vector<Chain> made;
  for (Chain& chain : chains) {
    bool fits = chain.creates || (on_body(chain.features[0]) && part.features.before.count(chain.features[0]) != 0 &&
                                  nx_body_state_fits(part.features.before.at(chain.features[0])));
    if (chain.creates && (nx_feature_flags(part, chain.features[0]) & nx_flag_tool))
      fits = false;
    for (std::size_t k = 1; k < chain.features.size() && fits; ++k) {
      const int f = chain.features[k];
      fits = on_body(f) && !suppressed(part, f);
    }
    if (fits) made.push_back(std::move(chain));
  }
  if (made.empty()) return 0;
  // The new values into the data of the features made again (those of
  // their booleans' tools too), then every body tried; a failure puts the
  // data back.
  std::map<int, std::vector<double>> old;
  auto renew = [&](int f) {
    const auto r = renewed.find(f);
    if (r == renewed.end() || old.count(f)) return;
    old[f] = object_of(part, f)->properties[nx_f_data].reals;
    set_data(part, f, r->second);
  };
  for (const Chain& chain : made)
    for (int f : chain.features) {
      renew(f);
      std::set<int> by;
      tool_features(tools, f, by);
      for (int g : by) renew(g);
    }
  for (const Chain& chain : made)
    if (int s = try_chain(part, tools, chain)) {
      for (const auto& [f, data] : old) set_data(part, f, data);
      return s;
    }
  for (const Chain& chain : made)
    if (int s = make_chain(part, tools, chain)) return s;
  for (const auto& [f, data] : old) nx_profile_follow(part, f);
  return 0;
}
