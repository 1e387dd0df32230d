// Regeneration after expression edits: a feature whose expressions now
// give other values than those its data was made with is made again from
// its data with the new values, and so are the later features on its body
// (each from its own data, on the body as the one before leaves it).  A
// body's first feature (a block, a cylinder) gives the body anew; a
// feature that changed its body in place starts from the body as it was
// before it.  Every body is tried on a kernel copy before anything of the
// part changes.
#include <map>
#include <string>
#include <vector>

#include "platform/nxopen/nx_features.h"
#include "platform/nxopen/nx_kernel_calls.h"
#include "platform/nxopen/nx_state.h"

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
  const Store_object* o = object_of(part, feature);
  data = o->properties[nx_f_data].reals;
  const std::vector<int>& expressions = o->properties[nx_f_expressions].ints;
  const std::size_t at = nx_feature_values_at(part, feature);
  if (at + expressions.size() > data.size()) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < expressions.size(); ++k) {
    const Store_object* e = object_of(part, expressions[k]);
    if (!e || e->type != nx_expression) return UF_ERR_EXPRESSION;
    double value = 0;
    if (int s = nx_expression_value(part, e->properties[nx_p_first].text, value)) return s;
    data[at + k] = value;
  }
  return 0;
}

void set_data(Nx_part& part, int feature, const std::vector<double>& data) {
  Store_object o = *object_of(part, feature);
  o.properties[nx_f_data].reals = data;
  nx_replace(part, feature, std::move(o));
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
int try_chain(const Nx_part& part, const Chain& chain) {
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
    status = nx_replay_on_kernel(part, chain.features[k], trial);
  nx_kernel_delete(trial);
  return status;
}

int make_chain(Nx_part& part, const Chain& chain) {
  std::size_t from = 0;
  if (chain.creates) {
    int fresh = 0;
    if (int s = nx_rebuild_feature_body(part, chain.features[0], &fresh)) return s;
    if (int s = nx_body_take_kernel(part, chain.features[0], chain.body, fresh)) {
      nx_kernel_delete(fresh);
      return s;
    }
    from = 1;
  } else if (int s = nx_restore_feature_body(part, chain.features[0])) {
    return s;
  }
  for (std::size_t k = from; k < chain.features.size(); ++k)
    if (int s = nx_replay_feature(part, chain.features[k], chain.body)) return s;
  return 0;
}

}  // namespace

int nx_features_regenerate(Nx_part& part) {
  const std::vector<int> order = nx_features_in_order(part);
  // The edited features and their data with the new values.
  std::map<int, std::vector<double>> renewed;
  for (int f : order) {
    if (!(nx_feature_made_from_values(part, f) || nx_edge_feature_remade(part, f)) || suppressed(part, f)) continue;
    std::vector<double> data;
    if (data_now(part, f, data) != 0) continue;
    if (data != object_of(part, f)->properties[nx_f_data].reals) renewed[f] = std::move(data);
  }
  if (renewed.empty()) return 0;
  // Each body from its first edited feature on, when every feature there
  // is made from its data.
  std::vector<Chain> chains;
  std::map<int, std::size_t> chain_of;
  for (int f : order) {
    const int body = nx_feature_body(part, f);
    if (body == 0 || !part.kernel_of.count(body)) continue;
    const auto c = chain_of.find(body);
    if (c != chain_of.end()) {
      chains[c->second].features.push_back(f);
      continue;
    }
    if (!renewed.count(f)) continue;
    Chain chain;
    chain.body = body;
    chain.creates = nx_feature_creates_body(part, f);
    chain.features.push_back(f);
    chain_of[body] = chains.size();
    chains.push_back(std::move(chain));
  }
  std::vector<Chain> made;
  for (Chain& chain : chains) {
    bool fits = chain.creates || (made_on_body(part, chain.features[0]) &&
                                  part.features.before.count(chain.features[0]) != 0 &&
                                  nx_body_state_fits(part.features.before.at(chain.features[0])));
    if (chain.creates && (nx_feature_flags(part, chain.features[0]) & nx_flag_tool))
      fits = false;
    for (std::size_t k = 1; k < chain.features.size() && fits; ++k) {
      const int f = chain.features[k];
      fits = made_on_body(part, f) && !suppressed(part, f);
    }
    if (fits) made.push_back(std::move(chain));
  }
  if (made.empty()) return 0;
  // The new values into the data of the features made again, then every
  // body tried; a failure puts the data back.
  std::map<int, std::vector<double>> old;
  for (const Chain& chain : made)
    for (int f : chain.features) {
      const auto r = renewed.find(f);
      if (r == renewed.end()) continue;
      old[f] = object_of(part, f)->properties[nx_f_data].reals;
      set_data(part, f, r->second);
    }
  for (const Chain& chain : made)
    if (int s = try_chain(part, chain)) {
      for (const auto& [f, data] : old) set_data(part, f, data);
      return s;
    }
  for (const Chain& chain : made)
    if (int s = make_chain(part, chain)) return s;
  return 0;
}
