// Kernel bodies in parts: the kernel bridge, bodies with their faces and
// edges under NX tags, their part-file form and their queries.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// The items of a kernel tag or real list, which is deleted (none for 0).
template <typename T, void (*get)(const int*, const int*, const int*, T*, int*)>
std::vector<T> take_items(int list) {
  std::vector<T> items;
  if (list == 0) return items;
  int count = 0, ifail = 0;
  COLIST(&list, &count, &ifail);
  if (ifail == 0 && count > 0) {
    items.resize(static_cast<std::size_t>(count));
    const int first = 1;
    get(&list, &first, &count, items.data(), &ifail);
    if (ifail != 0) items.clear();
  }
  DELENT(&list, &ifail);
  return items;
}

std::vector<int> take_list(int list) { return take_items<int, GTTGLI>(list); }
std::vector<double> take_reals(int list) { return take_items<double, GTRLLI>(list); }

// The constituents of a kernel entity of a class, or a failure code.
int constituents(int entity, int entity_class, std::vector<int>& found) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  if (ifail != 0) return ifail;
  found = take_list(list);
  return 0;
}

void delete_kernel(int entity) {
  int ifail = 0;
  DELENT(&entity, &ifail);
}

int body_kind(int body) {
  int type = 0, ifail = 0;
  ENBYTY(&body, &type, &ifail);
  return ifail == 0 ? type : 0;
}

// Whether a kernel tag is an NX object of any loaded part.
tag_t object_of_kernel(int kernel) {
  for (const auto& p : nx_session().parts) {
    const auto it = p->local_of.find(kernel);
    if (it != p->local_of.end()) return nx_session_tag(*p, it->second);
  }
  return NULL_TAG;
}

Store_object new_object(const Nx_part& part, Nx_kind kind) {
  Store_object o;
  o.type = kind;
  o.properties.push_back(nx_new_display(part, kind));
  o.properties.push_back(nx_text(""));
  return o;
}

// Adds an NX object for a kernel face or edge: its store tag, or 0.
int add_topology(Nx_part& part, Nx_kind kind, int kernel) {
  const tag_t tag = nx_add(part, new_object(part, kind));
  if (tag == NULL_TAG) return 0;
  const int local = part.locals.at(tag);
  part.kernel_of[local] = kernel;
  part.local_of[kernel] = local;
  return local;
}

void forget_kernel(Nx_part& part, int local) {
  const auto it = part.kernel_of.find(local);
  if (it == part.kernel_of.end()) return;
  part.local_of.erase(it->second);
  part.kernel_of.erase(it);
}

// Removes the NX objects of a body (the body first: it links the others);
// the kernel body stays.
void remove_body_objects(Nx_part& part, int local) {
  const Store_object body = *store_find(part.store, local);
  forget_kernel(part, local);
  nx_remove(part, local);
  for (int k : {nx_b_faces, nx_b_edges})
    for (int t : body.properties[k].ints) {
      forget_kernel(part, t);
      if (store_find(part.store, t)) nx_remove(part, t);
    }
}

// The store tags of the kernel entities, made where an entity has none yet:
// the list, or false when a tag could not be made.
bool locals_of(Nx_part& part, Nx_kind kind, const std::vector<int>& kernels, std::vector<int>& locals) {
  locals.clear();
  for (int k : kernels) {
    const auto it = part.local_of.find(k);
    const int local = it != part.local_of.end() ? it->second : add_topology(part, kind, k);
    if (local == 0) return false;
    locals.push_back(local);
  }
  return true;
}

// Wraps a kernel body of the session in the part: 0 with its tag, or a
// status (nothing added).
int wrap_body(Nx_part& part, int kernel, tag_t* body) {
  if (object_of_kernel(kernel) != NULL_TAG) return UF_ERR_WRAPPED;
  const int kind = body_kind(kernel);
  if (kind == 0) return UF_ERR_KERNEL;
  if (kind != KERNEL_BODY_SOLID && kind != KERNEL_BODY_SHEET) return UF_ERR_WRONG_CLASS;
  std::vector<int> faces, edges;
  if (constituents(kernel, KERNEL_CLASS_FACE, faces) || constituents(kernel, KERNEL_CLASS_EDGE, edges))
    return UF_ERR_KERNEL;
  std::vector<int> face_locals, edge_locals;
  Store_object o = new_object(part, nx_body);
  o.properties.push_back(nx_text(""));
  bool made = locals_of(part, nx_face, faces, face_locals) && locals_of(part, nx_edge, edges, edge_locals);
  o.properties.push_back(nx_links(face_locals));
  o.properties.push_back(nx_links(edge_locals));
  o.properties.push_back(nx_reals(nullptr, 0));
  const tag_t tag = made ? nx_add(part, std::move(o)) : NULL_TAG;
  if (tag == NULL_TAG) {
    for (const std::vector<int>* list : {&face_locals, &edge_locals})
      for (int t : *list) {
        forget_kernel(part, t);
        nx_remove(part, t);
      }
    return UF_ERR_TAGS_USED_UP;
  }
  const int local = part.locals.at(tag);
  part.kernel_of[local] = kernel;
  part.local_of[kernel] = local;
  *body = tag;
  return 0;
}

// A live object of the kind: 0 with its part, store tag and kernel tag.
int find_topology(tag_t tag, Nx_kind kind, Nx_part*& part, int& local, int& kernel) {
  if (int s = nx_find_kind(tag, kind, part, local)) return s;
  kernel = part->kernel_of.at(local);
  return 0;
}

// The body that holds a face or edge (store tags).
int owner_of(const Nx_part& part, int local) {
  for (int user : store_users(part.store, local)) {
    const Store_object* u = store_find(part.store, user);
    if (u && u->type == nx_body) return user;
  }
  return 0;
}

// The bodies a received part gives: the body itself, or copies of the
// bodies an assembly instances, placed; the received part is deleted when
// copies were made.  0, or a kernel failure (nothing left).
int received_bodies(int part, std::vector<int>& bodies) {
  bodies.clear();
  int types[3] = {0, 0, 0}, n = 0, ifail = 0;
  const int max_types = 3;
  ENENTY(&part, &max_types, &n, types, &ifail);
  if (ifail != 0) return ifail;
  if (n >= 2 && types[1] == KERNEL_CLASS_BODY) {
    bodies.push_back(part);
    return 0;
  }
  std::vector<int> instances;
  if (int code = constituents(part, KERNEL_CLASS_INSTANCE, instances)) return code;
  int code = 0;
  for (int instance : instances) {
    std::vector<int> parts, transforms;
    code = constituents(instance, KERNEL_CLASS_BODY, parts);
    if (code == 0) code = constituents(instance, KERNEL_CLASS_TRANSFORM, transforms);
    for (std::size_t k = 0; code == 0 && k < parts.size(); ++k) {
      int copy = 0;
      COPYEN(&parts[k], &copy, &code);
      if (code == 0) bodies.push_back(copy);
      if (code == 0 && !transforms.empty()) APPTRA(&copy, &transforms[0], &code);
    }
    if (code != 0) break;
  }
  // The assembly goes with its instances; then its bodies.
  std::vector<int> originals;
  constituents(part, KERNEL_CLASS_BODY, originals);
  delete_kernel(part);
  std::set<int> gone;
  for (int b : originals)
    if (gone.insert(b).second) delete_kernel(b);
  if (code != 0) {
    for (int b : bodies) delete_kernel(b);
    bodies.clear();
  }
  return code;
}

}  // namespace

int nx_bodies_to_store(Nx_part& part) {
  std::vector<int> bodies;
  for (const auto& [local, kernel] : part.kernel_of)
    if (store_find(part.store, local)->type == nx_body) bodies.push_back(local);
  std::sort(bodies.begin(), bodies.end());
  for (int local : bodies) {
    std::string text;
    if (kernel_transmit_text(part.kernel_of.at(local), &text) != 0) return UF_ERR_KERNEL;
    if (int s = nx_body_refresh(part, local)) return s;
    Store_object o = *store_find(part.store, local);
    o.properties[nx_b_text] = nx_text(std::move(text));
    store_replace(part.store, local, std::move(o));
  }
  return 0;
}

std::vector<int> nx_kernel_list_items(int list) { return take_list(list); }

std::vector<int> nx_kernel_constituents(int entity, int entity_class) {
  std::vector<int> found;
  return constituents(entity, entity_class, found) == 0 ? found : std::vector<int>{};
}

int nx_body_kind(int kernel_body) { return body_kind(kernel_body); }

double nx_metres(const Nx_part& part) {
  return part.store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
}

int nx_body_refresh(Nx_part& part, int local) {
  const int kernel = part.kernel_of.at(local);
  std::vector<int> faces, edges, face_locals, edge_locals;
  if (constituents(kernel, KERNEL_CLASS_FACE, faces) || constituents(kernel, KERNEL_CLASS_EDGE, edges))
    return UF_ERR_KERNEL;
  if (!locals_of(part, nx_face, faces, face_locals) || !locals_of(part, nx_edge, edges, edge_locals))
    return UF_ERR_TAGS_USED_UP;
  Store_object o = *store_find(part.store, local);
  // Faces and edges the kernel no longer has go (a change of topology).
  for (int k : {nx_b_faces, nx_b_edges}) {
    const std::vector<int>& now = k == nx_b_faces ? face_locals : edge_locals;
    for (int t : o.properties[k].ints)
      if (std::find(now.begin(), now.end(), t) == now.end() && store_find(part.store, t)) {
        forget_kernel(part, t);
        Store_object unlinked = o;
        unlinked.properties[k].ints = now;
        store_replace(part.store, local, unlinked);
        nx_remove(part, t);
      }
  }
  o.properties[nx_b_faces] = nx_links(std::move(face_locals));
  o.properties[nx_b_edges] = nx_links(std::move(edge_locals));
  store_replace(part.store, local, std::move(o));
  part.modified = true;
  return 0;
}

int nx_body_take_kernel(Nx_part& part, int feature, int body, int kernel) {
  const int old = part.kernel_of.at(body);
  part.local_of.erase(old);
  part.kernel_of[body] = kernel;
  part.local_of[kernel] = body;
  if (int s = nx_body_refresh(part, body)) {
    part.local_of.erase(kernel);
    part.kernel_of[body] = old;
    part.local_of[old] = body;
    nx_body_refresh(part, body);
    return s;
  }
  nx_kernel_delete(old);
  Store_object f = *store_find(part.store, feature);
  f.properties[nx_f_faces].ints = store_find(part.store, body)->properties[nx_p_first + 1].ints;
  nx_replace(part, feature, std::move(f));
  return 0;
}

int nx_bodies_from_store(Nx_part& part, const std::vector<int>& locals, std::size_t first_object_line,
                         std::string* reason) {
  std::set<int> owned;
  auto refuse = [&](std::size_t rank, const std::string& why) {
    nx_bodies_release(part);
    *reason = "line ";
    *reason += std::to_string(first_object_line + rank);
    *reason += ": ";
    *reason += why;
    return UF_ERR_BAD_FILE;
  };
  for (std::size_t rank = 0; rank < locals.size(); ++rank) {
    const Store_object& o = *store_find(part.store, locals[rank]);
    if (o.type != nx_body) continue;
    int kernel = 0;
    std::string why;
    if (kernel_receive_text(o.properties[nx_b_text].text, &kernel, &why) != 0)
      return refuse(rank, "a body the kernel does not receive: " + why);
    part.kernel_of[locals[rank]] = kernel;
    part.local_of[kernel] = locals[rank];
    const int kind = body_kind(kernel);
    if (kind != KERNEL_BODY_SOLID && kind != KERNEL_BODY_SHEET) return refuse(rank, "a body neither solid nor sheet");
    for (int k : {nx_b_faces, nx_b_edges}) {
      std::vector<int> found;
      if (constituents(kernel, k == nx_b_faces ? KERNEL_CLASS_FACE : KERNEL_CLASS_EDGE, found))
        return refuse(rank, "a body whose topology the kernel does not give");
      const std::vector<int>& listed = o.properties[k].ints;
      if (found.size() != listed.size())
        return refuse(rank, k == nx_b_faces ? "a body whose faces are not those listed"
                                            : "a body whose edges are not those listed");
      for (std::size_t i = 0; i < found.size(); ++i) {
        if (!owned.insert(listed[i]).second) return refuse(rank, "a face or edge of two bodies");
        part.kernel_of[listed[i]] = found[i];
        part.local_of[found[i]] = listed[i];
      }
    }
  }
  for (std::size_t rank = 0; rank < locals.size(); ++rank) {
    const int type = store_find(part.store, locals[rank])->type;
    if ((type == nx_face || type == nx_edge) && !owned.count(locals[rank]))
      return refuse(rank, type == nx_face ? "a face of no body" : "an edge of no body");
  }
  return 0;
}

void nx_bodies_release(Nx_part& part) {
  for (const auto& [local, kernel] : part.kernel_of) {
    const Store_object* o = store_find(part.store, local);
    if (o && o->type == nx_body) delete_kernel(kernel);
  }
  part.kernel_of.clear();
  part.local_of.clear();
}

int nx_delete_body(Nx_part& part, int local) {
  const int kernel = part.kernel_of.at(local);
  remove_body_objects(part, local);
  delete_kernel(kernel);
  return 0;
}

void nx_forget_merged_body(Nx_part& part, int local, int into) {
  const Store_object body = *store_find(part.store, local);
  const Store_object kept = *store_find(part.store, into);
  forget_kernel(part, local);
  nx_remove(part, local);
  for (int k : {nx_b_faces, nx_b_edges})
    for (int t : body.properties[k].ints) {
      const std::vector<int>& now = kept.properties[k].ints;
      if (std::find(now.begin(), now.end(), t) != now.end()) continue;
      forget_kernel(part, t);
      if (store_find(part.store, t)) nx_remove(part, t);
    }
}

int UF_PS_import_data(const char* file_name, uf_list_p_t body_list) {
  if (int s = nx_enter("UF_PS_import_data")) return s;
  if (!file_name) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().lists.count(body_list)) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The kernel reads the file through the session's file interface.
  int n_parts = 0;
  int* parts = nullptr;
  std::string why;
  const int got = PK_PART_receive(file_name, &n_parts, &parts, &why);
  if (got == KERNEL_TRANSMIT_OPEN_FAILED) return UF_ERR_FILE;
  if (got != 0) return UF_ERR_KERNEL;
  const int received = parts[0];
  PK_MEMORY_free(parts);
  std::vector<int> bodies;
  if (received_bodies(received, bodies) != 0) return UF_ERR_KERNEL;
  std::vector<tag_t> made;
  int status = 0;
  for (int kernel : bodies) {
    tag_t body = NULL_TAG;
    status = wrap_body(*part, kernel, &body);
    if (status != 0) break;
    made.push_back(body);
  }
  if (status != 0) {
    for (tag_t t : made) remove_body_objects(*part, part->locals.at(t));
    for (int kernel : bodies) delete_kernel(kernel);
    return status;
  }
  for (tag_t t : made) body_list->items.push_back(t);
  return 0;
}

int UF_PS_ask_ps_tag_of_object(tag_t object, int* ps_tag) {
  if (int s = nx_enter("UF_PS_ask_ps_tag_of_object")) return s;
  if (!ps_tag) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const auto it = part->kernel_of.find(local);
  if (it == part->kernel_of.end()) return UF_ERR_WRONG_CLASS;
  *ps_tag = it->second;
  return 0;
}

int UF_PS_ask_object_of_ps_tag(int ps_tag, tag_t* object) {
  if (int s = nx_enter("UF_PS_ask_object_of_ps_tag")) return s;
  if (!object) return UF_ERR_NULL_ARGUMENT;
  const tag_t found = object_of_kernel(ps_tag);
  if (found == NULL_TAG) return UF_ERR_BAD_TAG;
  *object = found;
  return 0;
}

int UF_PS_create_obj_from_ps_tag(int ps_tag, tag_t* object) {
  if (int s = nx_enter("UF_PS_create_obj_from_ps_tag")) return s;
  if (!object) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  return wrap_body(*part, ps_tag, object);
}

namespace {
std::set<tag_t> partitions;
tag_t current_partition = NULL_TAG;
}  // namespace

void nx_partitions_forget() {
  partitions.clear();
  current_partition = NULL_TAG;
}

int UF_PS_create_partition(tag_t* partition) {
  if (int s = nx_enter("UF_PS_create_partition")) return s;
  if (!partition) return UF_ERR_NULL_ARGUMENT;
  const tag_t tag = nx_new_tag();
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  partitions.insert(tag);
  *partition = tag;
  return 0;
}

int UF_PS_set_current_partition(tag_t partition) {
  if (int s = nx_enter("UF_PS_set_current_partition")) return s;
  if (!partitions.count(partition)) return UF_ERR_BAD_TAG;
  current_partition = partition;
  return 0;
}

int UF_MODL_ask_body_type(tag_t body, int* body_type) {
  if (int s = nx_enter("UF_MODL_ask_body_type")) return s;
  if (!body_type) return UF_ERR_NULL_ARGUMENT;
  // An object occurrence is of its prototype's type.
  tag_t prototype = NULL_TAG;
  double placement[4][4];
  if (nx_object_occurrence(body, &prototype, placement) == 0) body = prototype;
  Nx_part* part;
  int local, kernel;
  if (int s = find_topology(body, nx_body, part, local, kernel)) return s;
  const int kind = body_kind(kernel);
  if (kind == 0) return UF_ERR_KERNEL;
  *body_type = kind == KERNEL_BODY_SOLID ? UF_MODL_SOLID_BODY : UF_MODL_SHEET_BODY;
  return 0;
}

namespace {

int body_list(const char* routine, tag_t body, int property, uf_list_p_t* list) {
  if (int s = nx_enter(routine)) return s;
  if (!list) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, kernel;
  if (int s = find_topology(body, nx_body, part, local, kernel)) return s;
  std::vector<int> found, locals;
  if (constituents(kernel, property == nx_b_faces ? KERNEL_CLASS_FACE : KERNEL_CLASS_EDGE, found))
    return UF_ERR_KERNEL;
  if (!locals_of(*part, property == nx_b_faces ? nx_face : nx_edge, found, locals)) return UF_ERR_TAGS_USED_UP;
  if (int s = UF_MODL_create_list(list)) return s;
  for (int t : locals) (*list)->items.push_back(nx_session_tag(*part, t));
  return 0;
}

int owning_body(const char* routine, tag_t entity, Nx_kind kind, tag_t* body) {
  if (int s = nx_enter(routine)) return s;
  if (!body) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, kernel;
  if (int s = find_topology(entity, kind, part, local, kernel)) return s;
  *body = nx_session_tag(*part, owner_of(*part, local));
  return *body == NULL_TAG ? UF_ERR_KERNEL : 0;
}

// The kind of the geometry of a face or edge (its third type), or 0.
int geometry_kind(int kernel, bool face) {
  int geometry = 0, sense = 0, ifail = 0;
  if (face) IDSOFF(&kernel, &geometry, &sense, &ifail);
  else IDCOFE(&kernel, &geometry, &ifail);
  if (ifail != 0) return 0;
  int types[3] = {0, 0, 0}, n = 0;
  const int max_types = 3;
  ENENTY(&geometry, &max_types, &n, types, &ifail);
  return ifail == 0 && n >= 3 ? types[2] : 0;
}

}  // namespace

int UF_MODL_ask_body_faces(tag_t body, uf_list_p_t* face_list) {
  return body_list("UF_MODL_ask_body_faces", body, nx_b_faces, face_list);
}

int UF_MODL_ask_body_edges(tag_t body, uf_list_p_t* edge_list) {
  return body_list("UF_MODL_ask_body_edges", body, nx_b_edges, edge_list);
}

int UF_MODL_ask_face_edges(tag_t face, uf_list_p_t* edge_list) {
  if (int s = nx_enter("UF_MODL_ask_face_edges")) return s;
  if (!edge_list) return UF_ERR_NULL_ARGUMENT;
  *edge_list = nullptr;
  Nx_part* part;
  int local, kernel;
  if (int s = find_topology(face, nx_face, part, local, kernel)) return s;
  std::vector<int> found, locals;
  if (constituents(kernel, KERNEL_CLASS_EDGE, found)) return UF_ERR_KERNEL;
  if (!locals_of(*part, nx_edge, found, locals)) return UF_ERR_TAGS_USED_UP;
  if (int s = UF_MODL_create_list(edge_list)) return s;
  for (int t : locals) (*edge_list)->items.push_back(nx_session_tag(*part, t));
  return 0;
}

int UF_MODL_ask_face_body(tag_t face, tag_t* body) {
  return owning_body("UF_MODL_ask_face_body", face, nx_face, body);
}

int UF_MODL_ask_edge_body(tag_t edge, tag_t* body) {
  return owning_body("UF_MODL_ask_edge_body", edge, nx_edge, body);
}

int UF_MODL_ask_face_type(tag_t face, int* type) {
  if (int s = nx_enter("UF_MODL_ask_face_type")) return s;
  if (!type) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, kernel;
  if (int s = find_topology(face, nx_face, part, local, kernel)) return s;
  switch (geometry_kind(kernel, true)) {
    case KERNEL_SURFACE_PLANE: *type = UF_MODL_PLANAR_FACE; return 0;
    case KERNEL_SURFACE_CYLINDER: *type = UF_MODL_CYLINDRICAL_FACE; return 0;
    case KERNEL_SURFACE_CONE: *type = UF_MODL_CONICAL_FACE; return 0;
    case KERNEL_SURFACE_SPHERE: *type = UF_MODL_SPHERICAL_FACE; return 0;
    case KERNEL_SURFACE_TORUS: *type = UF_MODL_TOROIDAL_FACE; return 0;
    case KERNEL_SURFACE_BSURFACE:
    case KERNEL_SURFACE_SWEPT:
    case KERNEL_SURFACE_SPUN: *type = UF_MODL_PARAMETRIC_FACE; return 0;
    default: return UF_ERR_KERNEL;
  }
}

int UF_MODL_ask_edge_type(tag_t edge, int* type) {
  if (int s = nx_enter("UF_MODL_ask_edge_type")) return s;
  if (!type) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, kernel;
  if (int s = find_topology(edge, nx_edge, part, local, kernel)) return s;
  switch (geometry_kind(kernel, false)) {
    case KERNEL_CURVE_LINE: *type = UF_MODL_LINEAR_EDGE; return 0;
    case KERNEL_CURVE_CIRCLE: *type = UF_MODL_CIRCULAR_EDGE; return 0;
    case KERNEL_CURVE_ELLIPSE: *type = UF_MODL_ELLIPTICAL_EDGE; return 0;
    case KERNEL_CURVE_BCURVE: *type = UF_MODL_SPLINE_EDGE; return 0;
    case KERNEL_CURVE_SPCURVE: *type = UF_MODL_SP_CURVE_EDGE; return 0;
    case KERNEL_CURVE_TRIMMED: *type = UF_MODL_TRIMMED_EDGE; return 0;
    default: return UF_ERR_KERNEL;
  }
}

int UF_MODL_ask_mass_props_3d(const tag_t* objects, int num_objects, int type, int units, double density,
                              int accuracy_type, const double acc_value[11], double mass_props[47],
                              double statistics[13]) {
  if (int s = nx_enter("UF_MODL_ask_mass_props_3d")) return s;
  if (!objects || !acc_value || !mass_props || !statistics) return UF_ERR_NULL_ARGUMENT;
  if (num_objects < 1 || (type != 1 && type != 2) || units < 1 || units > 4 || !std::isfinite(density) ||
      density < 0 || (accuracy_type != 1 && accuracy_type != 2))
    return UF_ERR_BAD_VALUE;
  if (accuracy_type == 1 && !(acc_value[0] > 0 && acc_value[0] <= 1)) return UF_ERR_BAD_VALUE;
  // The accuracy asked for is a floor: the bodies are always measured at
  // the kernel's finest accuracy, so that the answer is the body's own
  // (to about 1e-9 relative) whatever accuracy the caller could allow.
  const double accuracy = 1.0;
  std::vector<int> kernels;
  std::vector<double> densities;  // kg/m^3 of the bodies that have one, else -1
  // Object occurrences are measured on copies of their prototypes placed
  // as the occurrences are, deleted on the way out.
  struct Copies {
    std::vector<int> made;
    ~Copies() {
      for (int copy : made) delete_kernel(copy);
    }
  } copies;
  for (int k = 0; k < num_objects; ++k) {
    Nx_part* part;
    int local, kernel;
    tag_t prototype = NULL_TAG;
    double placement[4][4];
    // The placement's levels may be parts of other units than the body's:
    // it is composed in metres, the kernel's unit.
    const bool occurrence = nx_object_occurrence_metres(objects[k], &prototype, placement) == 0;
    if (int s = find_topology(occurrence ? prototype : objects[k], nx_body, part, local, kernel)) return s;
    if (occurrence) {
      double matrix[16];
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[4 * r + c] = placement[r][c];
      int copy = 0;
      if (nx_kernel_placed_copy(kernel, matrix, &copy) != 0) return UF_ERR_KERNEL;
      copies.made.push_back(copy);
      kernel = copy;
    }
    const int kind = body_kind(kernel);
    if (kind != (type == 1 ? KERNEL_BODY_SOLID : KERNEL_BODY_SHEET)) return UF_ERR_WRONG_CLASS;
    kernels.push_back(kernel);
    const std::vector<double>& d = store_find(part->store, local)->properties[nx_b_density].reals;
    densities.push_back(d.empty() ? -1.0 : d[0]);
  }
  const int n = static_cast<int>(kernels.size()), option = KERNEL_MASS_WITH_CENTRE;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, kernels.data(), &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  const std::vector<double> a = take_reals(area), v = take_reals(volume), c = take_reals(centre);
  take_reals(inertia);
  if (a.size() != 1 || v.size() != 1 || c.size() != 3) return UF_ERR_KERNEL;
  // Lengths of the unit code, in metres.
  const double length[5] = {0, 0.0254, 0.3048, 0.01, 1.0};
  const double l = length[units];
  // Mass per volume of the unit code, in kg/m^3.
  const double mass_unit[5] = {0, 0.45359237, 0.45359237, 0.001, 1.0};
  const double to_units = mass_unit[units] / (l * l * l);
  std::fill(mass_props, mass_props + 47, 0.0);
  std::fill(statistics, statistics + 13, 0.0);
  mass_props[0] = a[0] / (l * l);
  mass_props[1] = type == 1 ? v[0] / (l * l * l) : 0.0;
  mass_props[2] = (type == 1 ? mass_props[1] : mass_props[0]) * (density == 0 ? 1.0 : density);
  if (density == 0 && type == 1) {
    // Each body by its own density (1 in the asked units without one).
    double mass = 0;
    for (std::size_t k = 0; k < kernels.size(); ++k) {
      const int one = 1, only_volume = KERNEL_MASS_AREA_VOLUME;
      int a1 = 0, v1 = 0, c1 = 0, i1 = 0;
      MASSPR(&one, &kernels[k], &only_volume, &accuracy, &a1, &v1, &c1, &i1, &ifail);
      if (ifail != 0) return UF_ERR_KERNEL;
      take_reals(a1);
      const std::vector<double> vk = take_reals(v1);
      if (vk.size() != 1) return UF_ERR_KERNEL;
      mass += vk[0] / (l * l * l) * (densities[k] < 0 ? 1.0 : densities[k] / to_units);
    }
    mass_props[2] = mass;
  }
  for (int k = 0; k < 3; ++k) mass_props[3 + k] = c[static_cast<std::size_t>(k)] / l;
  return 0;
}

int nx_wrap_kernel_body(Nx_part& part, int kernel, tag_t* body) { return wrap_body(part, kernel, body); }

int nx_body_kernel(tag_t body, Nx_part*& part, int& local, int& kernel) {
  return find_topology(body, nx_body, part, local, kernel);
}

int nx_set_body_density(Nx_part& part, int local, double kg_per_cubic_metre) {
  Store_object o = *store_find(part.store, local);
  o.properties[nx_b_density] = nx_reals(&kg_per_cubic_metre, 1);
  nx_replace(part, local, std::move(o));
  return 0;
}

int UF_MODL_ask_body_consistency(tag_t body, int* num_states, int** states, tag_t** tags) {
  if (int s = nx_enter("UF_MODL_ask_body_consistency")) return s;
  if (!num_states || !states || !tags) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local, kernel;
  if (int s = find_topology(body, nx_body, part, local, kernel)) return s;
  const int n_options = 0;
  int tokens = 0, entities = 0, positions = 0, count = 0, ifail = 0;
  CHCKEN(&kernel, &n_options, nullptr, &tokens, &entities, &positions, &count, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  std::vector<int> token_values(static_cast<std::size_t>(count)), at = take_list(entities);
  if (count > 0) {
    const int first = 1;
    GTINLI(&tokens, &first, &count, token_values.data(), &ifail);
  }
  if (tokens) DELENT(&tokens, &ifail);
  for (int list : take_list(positions)) DELENT(&list, &ifail);
  *num_states = 0;
  *states = nullptr;
  *tags = nullptr;
  if (count == 0) return 0;
  *states = static_cast<int*>(nx_hand_out(sizeof(int) * token_values.size()));
  *tags = static_cast<tag_t*>(nx_hand_out(sizeof(tag_t) * token_values.size()));
  if (!*states || !*tags) {
    UF_free(*states);
    UF_free(*tags);
    *states = nullptr;
    *tags = nullptr;
    return UF_ERR_BAD_VALUE;
  }
  for (int k = 0; k < count; ++k) {
    (*states)[k] = token_values[static_cast<std::size_t>(k)];
    const std::size_t i = static_cast<std::size_t>(k);
    (*tags)[k] = i < at.size() ? object_of_kernel(at[i]) : NULL_TAG;
  }
  *num_states = count;
  return 0;
}

int nx_edge_curve(const Nx_part& part, int local, Nx_curve& c) {
  const auto it = part.kernel_of.find(local);
  if (it == part.kernel_of.end()) return UF_ERR_WRONG_CLASS;
  const double unit = part.store.settings.at("units").ints[0] == UF_PART_ENGLISH ? 0.0254 : 0.001;
  return nx_kernel_edge_curve(it->second, unit, c);
}

int nx_kernel_edge_curve(int edge, double unit, Nx_curve& c) {
  Nx_kernel_edge e;
  if (nx_kernel_edge(edge, e) != 0) return UF_ERR_KERNEL;
  const double *start = e.start, *end = e.end;
  const double t_start = e.t_start;
  double t_end = e.t_end;
  int ifail = 0;
  double first[3], second[3], third[3], value1 = 0, value2 = 0;
  OUTCUR(&e.curve, &e.kind, first, second, third, &value1, &value2, &ifail);
  if (ifail != 0) return UF_ERR_KERNEL;
  const int kind = e.kind;
  c = Nx_curve{};
  // The kernel's piece in the curve's direction: a closed edge a whole turn.
  if (t_end <= t_start) t_end = t_start + 2 * M_PI;
  auto frame = [&](const double x[3], const double z[3]) {
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int k = 0; k < 3; ++k) {
      c.matrix[k] = x[k];
      c.matrix[3 + k] = y[k];
      c.matrix[6 + k] = z[k];
    }
  };
  switch (kind) {
    case KERNEL_CURVE_LINE:
      c.kind = nx_line;
      c.values = {start[0] / unit, start[1] / unit, start[2] / unit, end[0] / unit, end[1] / unit, end[2] / unit};
      return 0;
    case KERNEL_CURVE_CIRCLE:  // centre, axis, reference direction, radius
      c.kind = nx_arc;
      frame(third, second);
      c.values = {t_start, t_end, first[0] / unit, first[1] / unit, first[2] / unit, value1 / unit};
      c.limits[0] = t_start;
      c.limits[1] = t_end;
      return 0;
    case KERNEL_CURVE_ELLIPSE: {  // centre, major and minor directions, radii
      c.kind = nx_conic;
      c.subtype = UF_conic_ellipse_subtype;
      const double z[3] = {second[1] * third[2] - second[2] * third[1], second[2] * third[0] - second[0] * third[2],
                           second[0] * third[1] - second[1] * third[0]};
      frame(second, z);
      c.values = {first[0] / unit, first[1] / unit, first[2] / unit, 0, t_start, t_end, value1 / unit, value2 / unit};
      c.limits[0] = t_start;
      c.limits[1] = t_end;
      return 0;
    }
    default: return UF_ERR_NOT_SUPPORTED;
  }
}
