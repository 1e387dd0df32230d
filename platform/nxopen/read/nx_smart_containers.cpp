// Smart containers: an object of a part that collects edges or faces by
// its rules (the edges given, those of faces, of a body or of features;
// the faces given, those of features or of a body).  The container keeps
// its rules and the objects they gave when it was made; its queries
// answer the rules and those of the objects still in the part.
//
// Its properties after the common two: i the subtype (1 edges, 2 faces),
// then per rule its type and the number of its members; i the members of
// every rule in order (store tags); i the objects the rules gave (store
// tags).  Store tags, not links: the edges and faces of a body come and
// go with its changes, and a container never holds a body in the part.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

enum { sc_rules = nx_p_first, sc_members, sc_objects };

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

bool alive(const Nx_part& part, int local, int kind) {
  const Store_object* o = local > 0 ? object_of(part, local) : nullptr;
  return o && o->type == kind;
}

// The rules a container of the subtype takes, and whether a rule's
// members are one object (a body) rather than a list.
bool rule_fits(int subtype, int type) {
  if (subtype == UF_smart_wireframe_container_subtype)
    return type == UF_SC_EDGE_DUMB_EDGES || type == UF_SC_EDGE_FACE_EDGES || type == UF_SC_EDGE_BODY_EDGES ||
           type == UF_SC_EDGE_FEATURE_EDGES;
  if (subtype == UF_smart_face_container_subtype)
    return type == UF_SC_FACE_DUMB_FACES || type == UF_SC_FACE_FEATURE_FACES || type == UF_SC_FACE_BODY_FACES;
  return false;
}
bool single_member(int type) { return type == UF_SC_EDGE_BODY_EDGES || type == UF_SC_FACE_BODY_FACES; }

// The kind each member of a rule must be.
Nx_kind member_kind(int type) {
  switch (type) {
    case UF_SC_EDGE_DUMB_EDGES: return nx_edge;
    case UF_SC_EDGE_FACE_EDGES:
    case UF_SC_FACE_DUMB_FACES: return nx_face;
    case UF_SC_EDGE_BODY_EDGES:
    case UF_SC_FACE_BODY_FACES: return nx_body;
    default: return nx_feature;
  }
}

// A rule's members as the caller gave them (count and tags).
void members_given(int type, const UF_SC_input_data_t& r, int& n, const tag_t*& tags) {
  switch (type) {
    case UF_SC_EDGE_DUMB_EDGES: n = r.edge_dumb_input.num_edges, tags = r.edge_dumb_input.edges; break;
    case UF_SC_EDGE_FACE_EDGES: n = r.edge_face_input.num_faces, tags = r.edge_face_input.faces; break;
    case UF_SC_EDGE_BODY_EDGES: n = 1, tags = &r.edge_body_input.body; break;
    case UF_SC_EDGE_FEATURE_EDGES: n = r.edge_feature_input.num_features, tags = r.edge_feature_input.features; break;
    case UF_SC_FACE_DUMB_FACES: n = r.face_dumb_input.num_faces, tags = r.face_dumb_input.faces; break;
    case UF_SC_FACE_FEATURE_FACES: n = r.face_feature_input.num_features, tags = r.face_feature_input.features; break;
    case UF_SC_FACE_BODY_FACES: n = 1, tags = &r.face_body_input.body; break;
    default: n = 0, tags = nullptr;
  }
}

// The edges of a face, in the kernel's order.
int face_edges(const Nx_part& part, int face, std::vector<int>& out) {
  const auto kernel = part.kernel_of.find(face);
  if (kernel == part.kernel_of.end()) return 0;
  int list = 0, count = 0, ifail = 0;
  const int edge_class = KERNEL_CLASS_EDGE;
  IDCOEN(&kernel->second, &edge_class, &list, &count, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  for (int e : nx_kernel_list_items(list)) {
    const auto edge = part.local_of.find(e);
    if (edge != part.local_of.end()) out.push_back(edge->second);
  }
  return 0;
}

// The objects of a list the layer made (store tags of the part).
std::vector<int> locals_of(const Nx_part& part, uf_list_p_t list) {
  std::vector<int> out;
  if (!list) return out;
  for (tag_t t : list->items) {
    const auto it = part.locals.find(t);
    if (it != part.locals.end()) out.push_back(it->second);
  }
  UF_MODL_delete_list(&list);
  return out;
}

// The objects one rule gives.
int objects_of_rule(const Nx_part& part, int type, const std::vector<int>& members, std::vector<int>& out) {
  for (int m : members) {
    const tag_t tag = nx_session_tag(part, m);
    uf_list_p_t list = nullptr;
    switch (type) {
      case UF_SC_EDGE_DUMB_EDGES:
      case UF_SC_FACE_DUMB_FACES: out.push_back(m); break;
      case UF_SC_EDGE_FACE_EDGES:
        if (int s = face_edges(part, m, out)) return s;
        break;
      case UF_SC_EDGE_BODY_EDGES:
      case UF_SC_FACE_BODY_FACES: {
        const auto& of = object_of(part, m)->properties[type == UF_SC_EDGE_BODY_EDGES ? nx_b_edges : nx_b_faces].ints;
        out.insert(out.end(), of.begin(), of.end());
        break;
      }
      case UF_SC_EDGE_FEATURE_EDGES:
        if (int s = UF_MODL_ask_feat_edges(tag, &list)) return s;
        for (int e : locals_of(part, list)) out.push_back(e);
        break;
      case UF_SC_FACE_FEATURE_FACES:
        if (int s = UF_MODL_ask_feature_faces(tag, &list)) return s;
        for (int f : locals_of(part, list)) out.push_back(f);
        break;
      default: return UF_ERR_NOT_SUPPORTED;
    }
  }
  return 0;
}

// The container's rules handed out: the types, and the rules in one block
// with their member lists behind them (freed by UF_free of the block).
int hand_out_rules(const Nx_part& part, const Store_object& o, int* num_rules, int** rule_types,
                   UF_SC_input_data_t** rules) {
  const std::vector<int>& r = o.properties[sc_rules].ints;
  const std::vector<int>& members = o.properties[sc_members].ints;
  const std::size_t n = (r.size() - 1) / 2;
  if (n == 0) return 0;
  *rule_types = static_cast<int*>(nx_hand_out(n * sizeof(int)));
  void* block = nx_hand_out(n * sizeof(UF_SC_input_data_t) + std::max<std::size_t>(members.size(), 1) * sizeof(tag_t));
  if (!*rule_types || !block) {
    UF_free(*rule_types);
    UF_free(block);
    *rule_types = nullptr;
    return UF_ERR_BAD_VALUE;
  }
  *rules = static_cast<UF_SC_input_data_t*>(block);
  tag_t* tags = reinterpret_cast<tag_t*>(static_cast<char*>(block) + n * sizeof(UF_SC_input_data_t));
  std::size_t at = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const int type = r[1 + 2 * k];
    const int count = r[2 + 2 * k];
    (*rule_types)[k] = type;
    UF_SC_input_data_t& in = (*rules)[k];
    std::memset(&in, 0, sizeof in);
    tag_t* mine = tags + at;
    for (int j = 0; j < count; ++j) {
      // One gone from the part answers NULL_TAG.
      const int m = members[at + static_cast<std::size_t>(j)];
      mine[j] = object_of(part, m) ? nx_session_tag(part, m) : NULL_TAG;
    }
    switch (type) {
      case UF_SC_EDGE_DUMB_EDGES: in.edge_dumb_input = {count, mine}; break;
      case UF_SC_EDGE_FACE_EDGES: in.edge_face_input = {count, mine}; break;
      case UF_SC_EDGE_BODY_EDGES: in.edge_body_input.body = mine[0]; break;
      case UF_SC_EDGE_FEATURE_EDGES: in.edge_feature_input = {count, mine}; break;
      case UF_SC_FACE_DUMB_FACES: in.face_dumb_input = {count, mine}; break;
      case UF_SC_FACE_FEATURE_FACES: in.face_feature_input = {count, mine}; break;
      case UF_SC_FACE_BODY_FACES: in.face_body_input.body = mine[0]; break;
      default: break;
    }
    at += static_cast<std::size_t>(count);
  }
  *num_rules = static_cast<int>(n);
  return 0;
}

int container_query(const char* routine, int subtype, tag_t container, int* num_rules, int** rule_types,
                    UF_SC_input_data_t** rules, int* count, tag_t** objects) {
  if (int s = nx_enter(routine)) return s;
  if (!num_rules || !rule_types || !rules || !count || !objects) return UF_ERR_NULL_ARGUMENT;
  *num_rules = *count = 0;
  *rule_types = nullptr;
  *rules = nullptr;
  *objects = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(container, nx_smart_container, part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  if (o.properties[sc_rules].ints[0] != subtype) return UF_ERR_WRONG_CLASS;
  std::vector<tag_t> live;
  const Nx_kind kind = subtype == UF_smart_face_container_subtype ? nx_face : nx_edge;
  for (int t : o.properties[sc_objects].ints)
    if (alive(*part, t, kind)) live.push_back(nx_session_tag(*part, t));
  if (!live.empty()) {
    *objects = static_cast<tag_t*>(nx_hand_out(live.size() * sizeof(tag_t)));
    if (!*objects) return UF_ERR_BAD_VALUE;
    std::copy(live.begin(), live.end(), *objects);
  }
  if (int s = hand_out_rules(*part, o, num_rules, rule_types, rules)) {
    UF_free(*objects);
    *objects = nullptr;
    return s;
  }
  *count = static_cast<int>(live.size());
  return 0;
}

}  // namespace

int UF_MODL_ask_smart_wireframe_container(tag_t container, int* num_rules, int** rule_types,
                                          UF_SC_input_data_t** rules, int* num_edges, tag_t** edges) {
  return container_query("UF_MODL_ask_smart_wireframe_container", UF_smart_wireframe_container_subtype, container,
                         num_rules, rule_types, rules, num_edges, edges);
}

int UF_MODL_ask_smart_face_container(tag_t container, int* num_rules, int** rule_types, UF_SC_input_data_t** rules,
                                     int* num_faces, tag_t** faces) {
  return container_query("UF_MODL_ask_smart_face_container", UF_smart_face_container_subtype, container, num_rules,
                         rule_types, rules, num_faces, faces);
}

int nx_create_smart_container(int subtype, int num_rules, const int* rule_types, const UF_SC_input_data_t* rules,
                              tag_t* container) {
  if (int s = nx_enter("nx_create_smart_container")) return s;
  if (!container || (num_rules > 0 && (!rule_types || !rules))) return UF_ERR_NULL_ARGUMENT;
  *container = NULL_TAG;
  if (num_rules < 1 || num_rules > 1000) return UF_ERR_BAD_VALUE;
  if (subtype != UF_smart_wireframe_container_subtype && subtype != UF_smart_face_container_subtype)
    return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::vector<int> kept = {subtype}, members, objects;
  for (int k = 0; k < num_rules; ++k) {
    const int type = rule_types[k];
    if (!rule_fits(subtype, type)) return UF_ERR_BAD_VALUE;
    int n = 0;
    const tag_t* tags = nullptr;
    members_given(type, rules[k], n, tags);
    if (n < 1 || n > 100000) return UF_ERR_BAD_VALUE;
    if (!tags) return UF_ERR_NULL_ARGUMENT;
    std::vector<int> mine;
    for (int j = 0; j < n; ++j) {
      Nx_part* owner;
      int local;
      if (int s = nx_find_kind(tags[j], member_kind(type), owner, local)) return s;
      if (owner != part) return UF_ERR_WRONG_CLASS;
      mine.push_back(local);
    }
    if (single_member(type) && mine.size() != 1) return UF_ERR_BAD_VALUE;
    if (int s = objects_of_rule(*part, type, mine, objects)) return s;
    kept.push_back(type);
    kept.push_back(static_cast<int>(mine.size()));
    members.insert(members.end(), mine.begin(), mine.end());
  }
  // Each object once, in the order the rules gave them.
  std::vector<int> once;
  std::set<int> seen;
  for (int t : objects)
    if (seen.insert(t).second) once.push_back(t);
  Store_object o;
  o.type = nx_smart_container;
  o.properties = {nx_new_display(*part, nx_smart_container), nx_text(""), nx_ints(std::move(kept)), nx_ints(std::move(members)),
                  nx_ints(std::move(once))};
  *container = nx_add(*part, std::move(o));
  return *container == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int nx_check_smart_container(const Store_object& o) {
  const auto& p = o.properties;
  const std::vector<int>& r = p[sc_rules].ints;
  if (r.size() < 3 || r.size() % 2 == 0) return UF_ERR_BAD_VALUE;
  const int subtype = r[0];
  long long total = 0;
  for (std::size_t k = 1; k + 1 < r.size(); k += 2) {
    if (!rule_fits(subtype, r[k]) || r[k + 1] < 1 || (single_member(r[k]) && r[k + 1] != 1)) return UF_ERR_BAD_VALUE;
    total += r[k + 1];
  }
  if (total != static_cast<long long>(p[sc_members].ints.size())) return UF_ERR_BAD_VALUE;
  for (int id : {sc_members, sc_objects})
    for (int t : p[id].ints)
      if (t <= 0) return UF_ERR_BAD_VALUE;
  return 0;
}

int nx_create_blend_by_container(const char* radius, tag_t container, tag_t* feature) {
  if (int s = nx_enter("nx_create_blend_by_container")) return s;
  if (!radius || !feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(container, nx_smart_container, part, local)) return s;
  if (part != nx_work()) return UF_ERR_WRONG_CLASS;
  int n_rules = 0, n = 0, *types = nullptr;
  UF_SC_input_data_t* rules = nullptr;
  tag_t* edges = nullptr;
  if (int s = UF_MODL_ask_smart_wireframe_container(container, &n_rules, &types, &rules, &n, &edges)) return s;
  uf_list_p_t list = nullptr;
  int status = UF_MODL_create_list(&list);
  for (int k = 0; status == 0 && k < n; ++k) status = UF_MODL_put_list_item(list, edges[k]);
  UF_free(types);
  UF_free(rules);
  UF_free(edges);
  if (status == 0) status = n > 0 ? UF_MODL_create_blend(radius, list, 0, 0, 0, 0, feature) : UF_ERR_BAD_VALUE;
  UF_MODL_delete_list(&list);
  if (status) return status;
  // The blend names the container among what it was made from.
  const int made = part->locals.at(*feature);
  Store_object o = *object_of(*part, made);
  o.properties[nx_f_inputs].ints.push_back(local);
  nx_replace(*part, made, std::move(o));
  return 0;
}
