// The read side of sketches: plane and name, features made from a sketch,
// its geometry, dimensions and geometric constraints as the sketcher
// keeps them (nx_sketches.cpp).
#include "platform/nxopen/api/uf_read_sketches.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_sketch_extra.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// The sketch constraints of the sketch of one kind (1 dimensions, 2
// geometric constraints), in the order they were made.
std::vector<int> constraints_of(const Nx_part& part, int sketch, int kind) {
  std::vector<int> found;
  for (int user : store_users(part.store, sketch)) {
    const Store_object* o = object_of(part, user);
    if (o && o->type == nx_sketch_constraint && o->properties[nx_c_links].ints[0] == sketch &&
        o->properties[nx_c_values].ints[0] == kind)
      found.push_back(user);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// A list query of the sketch: the routine's checks, then the items.
int sketch_list(const char* routine, tag_t sketch, int* count, tag_t** tags, int kind) {
  if (int s = nx_enter(routine)) return s;
  if (!count || !tags) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *tags = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(sketch, nx_sketch, part, local)) return s;
  const std::vector<int> items =
      kind == 0 ? object_of(*part, local)->properties[nx_s_geometry].ints : constraints_of(*part, local, kind);
  return nx_hand_out_session_tags(*part, items, tags, count);
}

// A constraint of the sketch of the kind: 0 with its part and store tag;
// one of the other kind UF_ERR_WRONG_CLASS, of another sketch
// UF_ERR_BAD_VALUE.
int constraint_of(tag_t sketch, tag_t constraint, int kind, Nx_part*& part, int& local) {
  int sketch_local;
  if (int s = nx_find_kind(sketch, nx_sketch, part, sketch_local)) return s;
  Nx_part* owner;
  if (int s = nx_find_kind(constraint, nx_sketch_constraint, owner, local)) return s;
  const Store_object& o = *object_of(*owner, local);
  if (o.properties[nx_c_values].ints[0] != kind) return UF_ERR_WRONG_CLASS;
  if (owner != part || o.properties[nx_c_links].ints[0] != sketch_local) return UF_ERR_BAD_VALUE;
  return 0;
}

}  // namespace

Nx_part* nx_sketch_dimension_part(tag_t dimension) {
  Nx_part* part;
  int local;
  if (nx_find_kind(dimension, nx_sketch_constraint, part, local) != 0) return nullptr;
  return object_of(*part, local)->properties[nx_c_values].ints[0] == 1 ? part : nullptr;
}

int UF_SKET_ask_sketch_info(tag_t sketch, UF_SKET_info_t* info) {
  if (int s = nx_enter("UF_SKET_ask_sketch_info")) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(sketch, nx_sketch, part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  const std::vector<double>& m = o.properties[nx_s_plane].reals;  // X axis, Y axis, origin
  UF_SKET_info_t out{};
  const std::string& name = o.properties[nx_p_name].text;
  std::memcpy(out.name, name.c_str(), std::min<std::size_t>(name.size(), UF_OBJ_NAME_LEN));
  out.csys_tag = NULL_TAG;
  for (int k = 0; k < 6; ++k) out.csys[k] = m[static_cast<std::size_t>(k)];
  out.csys[6] = m[1] * m[5] - m[2] * m[4];
  out.csys[7] = m[2] * m[3] - m[0] * m[5];
  out.csys[8] = m[0] * m[4] - m[1] * m[3];
  for (int k = 0; k < 3; ++k) out.csys[9 + k] = m[static_cast<std::size_t>(6 + k)];
  out.subtype = nx_sketch_subtype(o);
  *info = out;
  return 0;
}

int UF_SKET_ask_sketch_features(tag_t sketch, uf_list_p_t* features) {
  if (int s = nx_enter("UF_SKET_ask_sketch_features")) return s;
  if (!features) return UF_ERR_NULL_ARGUMENT;
  *features = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(sketch, nx_sketch, part, local)) return s;
  auto* list = new uf_list_s;
  for (int f : nx_features_in_order(*part)) {
    const Store_object& o = *object_of(*part, f);
    if (o.properties[nx_f_kind].text == "SKETCH") continue;
    const std::vector<int>& inputs = o.properties[nx_f_inputs].ints;
    if (std::find(inputs.begin(), inputs.end(), local) != inputs.end()) list->items.push_back(nx_session_tag(*part, f));
  }
  nx_session().lists.insert(list);
  *features = list;
  return 0;
}

int UF_SKET_ask_geoms_of_sketch(tag_t sketch, int* count, tag_t** geometry) {
  return sketch_list("UF_SKET_ask_geoms_of_sketch", sketch, count, geometry, 0);
}

int UF_SKET_ask_dimensions_of_sketch(tag_t sketch, int* count, tag_t** dimensions) {
  return sketch_list("UF_SKET_ask_dimensions_of_sketch", sketch, count, dimensions, 1);
}

int UF_SKET_ask_geo_cons_of_sketch(tag_t sketch, int* count, tag_t** constraints) {
  return sketch_list("UF_SKET_ask_geo_cons_of_sketch", sketch, count, constraints, 2);
}

int UF_SKET_read_dimension(tag_t sketch, tag_t dimension, int* type, UF_SKET_dim_object_t* object1,
                           UF_SKET_dim_object_t* object2, double origin[3], tag_t* expression) {
  if (int s = nx_enter("UF_SKET_read_dimension")) return s;
  if (!type || !object1 || !object2 || !origin || !expression) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = constraint_of(sketch, dimension, 1, part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  const std::vector<int>& v = o.properties[nx_c_values].ints;
  const std::vector<int>& geometry = object_of(*part, o.properties[nx_c_links].ints[0])->properties[nx_s_geometry].ints;
  UF_SKET_dim_object_t* out[2] = {object1, object2};
  for (std::size_t k = 0; k < 2; ++k) {
    const std::size_t at = 2 + 3 * k;
    *out[k] = at + 2 < v.size() ? UF_SKET_dim_object_t{nx_session_tag(*part, geometry[static_cast<std::size_t>(v[at])]),
                                                        v[at + 1], v[at + 2]}
                                : UF_SKET_dim_object_t{NULL_TAG, 0, 0};
  }
  *type = v[1];
  for (std::size_t k = 0; k < 3; ++k) origin[k] = o.properties[nx_c_reals].reals[k];
  *expression = nx_session_tag(*part, o.properties[nx_c_links].ints[1]);
  return 0;
}

int UF_SKET_read_geometric_constraint(tag_t sketch, tag_t constraint, int* type, int* count,
                                      UF_SKET_con_geom_t** geometries) {
  if (int s = nx_enter("UF_SKET_read_geometric_constraint")) return s;
  if (!type || !count || !geometries) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *geometries = nullptr;
  Nx_part* part;
  int local;
  if (int s = constraint_of(sketch, constraint, 2, part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  const std::vector<int>& v = o.properties[nx_c_values].ints;
  const std::vector<double>& r = o.properties[nx_c_reals].reals;
  const std::vector<int>& geometry = object_of(*part, o.properties[nx_c_links].ints[0])->properties[nx_s_geometry].ints;
  const std::size_t n = (v.size() - 2) / 3;
  auto* out = static_cast<UF_SKET_con_geom_t*>(nx_hand_out(n * sizeof(UF_SKET_con_geom_t)));
  if (!out && n > 0) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < n; ++k) {
    UF_SKET_con_geom_t g{};
    g.geom_tag = nx_session_tag(*part, geometry[static_cast<std::size_t>(v[2 + 3 * k])]);
    g.vertex_type = v[3 + 3 * k];
    g.second = v[4 + 3 * k];
    const double* help = r.data() + 4 * k;
    // Without the kinds none has help data; in parts written before the
    // kinds were kept, the kind the stored data shows (a help point at the
    // origin reads as none).
    g.use_help = r.size() == 5 * n ? static_cast<int>(r[4 * n + k])
                 : help[0] != 0 || help[1] != 0 || help[2] != 0 ? UF_SKET_use_help_pt
                 : help[3] != 0                                ? UF_SKET_use_help_param
                                                               : UF_SKET_no_help_data;
    if (g.use_help == UF_SKET_use_help_pt) std::memcpy(g.help_point, help, sizeof g.help_point);
    if (g.use_help == UF_SKET_use_help_param) g.help_param = help[3];
    out[k] = g;
  }
  *type = v[1];
  *count = static_cast<int>(n);
  *geometries = out;
  return 0;
}
