// The edges of edge features as references, and face blends made for
// tests and sample parts.
//
// What the features keep (see nx_feature_bodies.cpp):
//   BLEND        data: radius, number of edges, their store tags
//   EDGE_BLEND   data: the radius of every point, number of edges, then per
//                edge its store tag, its number of points and their
//                parameters
//   CHAMFER      data: the three values, the subtype, then (parts made
//                since the layer keeps them) the number of edges and their
//                store tags
//   cliff edges  after a BLEND's or EDGE_BLEND's edges: their number, then
//                per cliff edge the index of its blend edge and its store tag
//   FACE_BLEND   a BLEND's data, then the number of faces of the first set;
//                inputs: the faces of both sets, first set first
#include "platform/nxopen/model/nx_fixture_blends.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// The session tag an edge of the feature has or had (see the header).
tag_t edge_tag(const Nx_part& part, int feature, int edge) {
  const Store_object* o = edge > 0 ? object_of(part, edge) : nullptr;
  if (o && o->type == nx_edge) return nx_session_tag(part, edge);
  const auto before = part.features.before.find(feature);
  if (before != part.features.before.end()) {
    const Nx_body_before& b = before->second;
    for (std::size_t k = 0; k < b.edge_locals.size() && k < b.edges.size(); ++k)
      if (b.edge_locals[k] == edge) return b.edges[k].first;
  }
  return NULL_TAG;
}

// The store tags of the edges in the feature's data.
std::vector<int> edge_locals(const Store_object& o) {
  const std::string& k = o.properties[nx_f_kind].text;
  const std::vector<double>& d = o.properties[nx_f_data].reals;
  const std::size_t n_exps = o.properties[nx_f_expressions].ints.size();
  std::vector<int> out;
  auto count_at = [&](std::size_t at) {
    if (at >= d.size()) return -1;
    const double n = d[at];
    return n >= 0 && n == std::floor(n) && n <= 1e6 ? static_cast<int>(n) : -1;
  };
  if (k == "BLEND" || k == "FACE_BLEND" || k == "CHAMFER") {
    const std::size_t at = k == "CHAMFER" ? 4 : 1;
    const int n = count_at(at);
    for (int e = 0; n > 0 && e < n && at + 1 + static_cast<std::size_t>(e) < d.size(); ++e)
      out.push_back(static_cast<int>(d[at + 1 + static_cast<std::size_t>(e)]));
  } else if (k == "EDGE_BLEND") {
    std::size_t at = n_exps;
    const int n = count_at(at++);
    for (int e = 0; n > 0 && e < n && at + 1 < d.size(); ++e) {
      out.push_back(static_cast<int>(d[at]));
      const int points = count_at(at + 1);
      if (points < 0) break;
      at += 2 + static_cast<std::size_t>(points);
    }
  }
  return out;
}

// The BLEND or EDGE_BLEND of the tag, and where its number of edges stands
// in its data (after a blend's radius, after the radii of an edge blend's
// points): 0, or the refusal.
int find_edge_blend(tag_t blend, Nx_part*& part, int& local, std::size_t& count_at) {
  if (int s = nx_find_kind(blend, nx_feature, part, local)) return s;
  const Store_object* o = object_of(*part, local);
  const std::string& k = o->properties[nx_f_kind].text;
  if (k != "BLEND" && k != "EDGE_BLEND") return UF_ERR_WRONG_CLASS;
  count_at = k == "BLEND" ? 1 : o->properties[nx_f_expressions].ints.size();
  return 0;
}

}  // namespace

std::vector<tag_t> nx_edge_feature_edges(const Nx_part& part, int local) {
  std::vector<tag_t> out;
  const Store_object* o = object_of(part, local);
  if (!o || o->type != nx_feature) return out;
  for (int e : edge_locals(*o)) {
    const tag_t t = edge_tag(part, local, e);
    if (t != NULL_TAG) out.push_back(t);
  }
  return out;
}

const char* nx_edge_feature_reference_text(const Nx_part& part, int local) {
  const Store_object* o = object_of(part, local);
  if (!o || o->type != nx_feature) return nullptr;
  const std::string& k = o->properties[nx_f_kind].text;
  if (k == "BLEND" || k == "EDGE_BLEND") return "blend_def edge  from BLEND";
  if (k == "CHAMFER") return " edge_refs  from CHAMFER";
  return nullptr;
}

bool nx_face_blend_faces(const Nx_part& part, int local, std::vector<tag_t>& faces, int* n_first) {
  faces.clear();
  *n_first = 0;
  const Store_object* o = object_of(part, local);
  if (!o || o->type != nx_feature || o->properties[nx_f_kind].text != "FACE_BLEND") return false;
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const auto& inputs = o->properties[nx_f_inputs].ints;
  const int first = d.empty() ? 0 : static_cast<int>(d.back());
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const tag_t t = nx_session_tag(part, inputs[k]);
    if (t == NULL_TAG) continue;
    faces.push_back(t);
    if (static_cast<int>(k) < first) ++*n_first;
  }
  return true;
}

int nx_fixture_face_blend(const char* radius, int n_first, const tag_t first[], int n_second, const tag_t second[],
                          tag_t* feature) {
  if (int s = nx_enter("nx_fixture_face_blend")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  if (!radius || (n_first > 0 && !first) || (n_second > 0 && !second)) return UF_ERR_NULL_ARGUMENT;
  if (n_first < 1 || n_second < 1) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The faces: of the work part, of one body, each in one set only.
  std::vector<int> locals;
  int body = 0;
  for (int k = 0; k < n_first + n_second; ++k) {
    const tag_t t = k < n_first ? first[k] : second[k - n_first];
    Nx_part* owner;
    int local;
    if (int s = nx_find_kind(t, nx_face, owner, local)) return s;
    if (owner != part) return UF_ERR_WRONG_CLASS;
    int holder = 0;
    for (int user : store_users(part->store, local))
      if (store_find(part->store, user)->type == nx_body) holder = user;
    if (holder == 0 || (body != 0 && holder != body)) return UF_ERR_WRONG_CLASS;
    body = holder;
    if (std::find(locals.begin(), locals.end(), local) != locals.end()) return UF_ERR_BAD_VALUE;
    locals.push_back(local);
  }
  // The edges the two sets share.
  const int edge_class = KERNEL_CLASS_EDGE;
  auto edges_of = [&](int from, int to, std::set<int>& out) -> int {
    for (int k = from; k < to; ++k) {
      int list = 0, count = 0, ifail = 0;
      const int kernel = part->kernel_of.at(locals[static_cast<std::size_t>(k)]);
      IDCOEN(&kernel, &edge_class, &list, &count, &ifail);
      if (ifail != 0) return UF_ERR_KERNEL;
      for (int e : nx_kernel_list_items(list)) out.insert(e);
    }
    return 0;
  };
  std::set<int> a, b;
  if (int s = edges_of(0, n_first, a)) return s;
  if (int s = edges_of(n_first, n_first + n_second, b)) return s;
  std::vector<tag_t> common;
  for (int e : a)
    if (b.count(e)) {
      const auto local = part->local_of.find(e);
      if (local != part->local_of.end()) common.push_back(nx_session_tag(*part, local->second));
    }
  if (common.empty()) return UF_ERR_NOT_SUPPORTED;
  uf_list_p_t list = nullptr;
  if (int s = UF_MODL_create_list(&list)) return s;
  for (tag_t e : common) UF_MODL_put_list_item(list, e);
  tag_t made = NULL_TAG;
  const int status = UF_MODL_create_blend(radius, list, 0, 0, 0, 0.0, &made);
  UF_MODL_delete_list(&list);
  if (status != 0) return status;
  // The blend becomes the face blend it is: its kind, its faces, the size
  // of the first set.
  const int local = part->locals.at(made);
  Store_object o = *store_find(part->store, local);
  o.properties[nx_f_kind].text = "FACE_BLEND";
  o.properties[nx_f_inputs].ints = locals;
  o.properties[nx_f_data].reals.push_back(n_first);
  nx_replace(*part, local, std::move(o));
  *feature = made;
  return 0;
}

bool nx_blend_cliff_edges(const std::vector<double>& data, std::size_t at, std::size_t n, std::vector<int>& cliffs) {
  cliffs.assign(n, 0);
  if (at == data.size()) return true;
  const double m = data[at];
  if (!(m >= 1) || m != std::floor(m) || at + 1 + 2 * static_cast<std::size_t>(m) != data.size()) return false;
  for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) {
    const double index = data[at + 1 + 2 * k], edge = data[at + 2 + 2 * k];
    if (!(index >= 0) || index != std::floor(index) || index >= static_cast<double>(n) || !(edge >= 1)) return false;
    cliffs[static_cast<std::size_t>(index)] = static_cast<int>(edge);
  }
  return true;
}

int nx_fixture_blend_cliff_edge(tag_t blend, int index, tag_t cliff_edge) {
  if (int s = nx_enter("nx_fixture_blend_cliff_edge")) return s;
  Nx_part* part;
  int local;
  std::size_t at = 0;
  if (int s = find_edge_blend(blend, part, local, at)) return s;
  const Store_object* o = object_of(*part, local);
  const bool blend_kind = o->properties[nx_f_kind].text == "BLEND";
  // An edge of the body as the blend found it (its tag then).
  const auto before = part->features.before.find(local);
  if (before == part->features.before.end()) return UF_ERR_NOT_SUPPORTED;
  const Nx_body_before& b = before->second;
  int edge = 0;
  for (std::size_t k = 0; k < b.edges.size() && k < b.edge_locals.size(); ++k)
    if (cliff_edge != NULL_TAG && b.edges[k].first == cliff_edge) edge = b.edge_locals[k];
  if (edge == 0) return cliff_edge == NULL_TAG ? UF_ERR_NULL_ARGUMENT : UF_ERR_BAD_VALUE;
  // Where the edges end in the data.
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  if (at >= d.size()) return UF_ERR_NOT_SUPPORTED;
  const std::size_t n = static_cast<std::size_t>(d[at++]);
  for (std::size_t e = 0; e < n && at <= d.size(); ++e)
    at += blend_kind ? 1 : 2 + (at + 1 < d.size() ? static_cast<std::size_t>(d[at + 1]) : 0);
  std::vector<int> cliffs;
  if (at > d.size() || !nx_blend_cliff_edges(d, at, n, cliffs)) return UF_ERR_NOT_SUPPORTED;
  if (index < 0 || static_cast<std::size_t>(index) >= n) return UF_ERR_BAD_VALUE;
  for (int e : edge_locals(*o))
    if (e == edge) return UF_ERR_BAD_VALUE;  // a blended edge is no cliff of itself
  cliffs[static_cast<std::size_t>(index)] = edge;
  Store_object changed = *o;
  std::vector<double>& data = changed.properties[nx_f_data].reals;
  data.resize(at);
  std::vector<double> trailer;
  for (std::size_t e = 0; e < n; ++e)
    if (cliffs[e]) trailer.insert(trailer.end(), {static_cast<double>(e), static_cast<double>(cliffs[e])});
  data.push_back(static_cast<double>(trailer.size() / 2));
  data.insert(data.end(), trailer.begin(), trailer.end());
  nx_replace(*part, local, std::move(changed));
  return 0;
}

int nx_fixture_blend_setbacks(tag_t blend, int index, const char* first, const char* second) {
  if (int s = nx_enter("nx_fixture_blend_setbacks")) return s;
  if (!first || !second) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  std::size_t at = 0;
  if (int s = find_edge_blend(blend, part, local, at)) return s;
  const std::vector<double>& d = object_of(*part, local)->properties[nx_f_data].reals;
  if (at >= d.size()) return UF_ERR_NOT_SUPPORTED;
  if (index < 0 || static_cast<double>(index) >= d[at]) return UF_ERR_BAD_VALUE;
  part->features.setbacks[local][index] = {first, second};
  return 0;
}

std::vector<int> nx_feature_expressions_as_nx(const Nx_part& part, int local) {
  const Store_object* o = object_of(part, local);
  if (!o) return {};
  const std::vector<int>& all = o->properties[nx_f_expressions].ints;
  const std::vector<double>& d = o->properties[nx_f_data].reals;
  const std::string& kind = o->properties[nx_f_kind].text;
  // A sweep along a line keeps the limits of the extrusion it is made as:
  // not parameters of the sweep.
  if (kind == "SWEEP" || kind == "SWEEP_GUIDE") return {};
  // An extrusion answers its taper angle first, then its two limits.
  if ((kind == "EXTRUDED" || kind == "EXTRUDE") && all.size() == 3) return {all[2], all[0], all[1]};
  // An edge blend answers its default radius (its first radius) first, then
  // the radii of its variable points in the order of its edges and points,
  // an edge of one point at the default radius having none.
  if (kind == "EDGE_BLEND" && all.size() > 1) {
    std::vector<int> answered = {all[0]};
    std::size_t at = all.size(), next = 0;
    const int edges = at < d.size() ? static_cast<int>(d[at++]) : 0;
    for (int e = 0; e < edges && at + 2 <= d.size(); ++e) {
      const std::size_t points = static_cast<std::size_t>(std::max(0.0, d[at + 1]));
      at += 2 + points;
      if (next + points > all.size()) return all;
      const bool on_default = points == 1 && all[next] == all[0];
      for (std::size_t p = 0; p < points; ++p, ++next)
        if (!on_default) answered.push_back(all[next]);
    }
    return next == all.size() ? answered : all;
  }
  if (kind != "CHAMFER" || all.size() != 3 || d.size() < 4) return all;
  if (d[3] == 1) return {all[0]};
  if (d[3] == 2) return {all[0], all[1]};
  if (d[3] == 3) return {all[0], all[2]};
  return all;
}
