// Assemblies: instances, children loaded with their parents, occurrence
// trees, reference sets and the customer defaults.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// The instance's properties after the common two.
enum { nx_i_file = nx_p_first, nx_i_refset, nx_i_place, nx_i_layer };

constexpr const char* model_refset_default = "MODEL";
constexpr int deepest_assembly = 64;  // chosen: levels of nesting followed

std::string folder_of(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The child's file as an instance of the part names it, made whole.
std::string child_file(const Nx_part& part, const std::string& stored) {
  if (!stored.empty() && stored[0] == '/') return stored;
  return folder_of(part.file_name) + stored;
}

// The store tags of the part's objects of a kind, rising: from the kind's
// own table, so that the cost is what the kind holds.
std::vector<int> locals_of_kind(const Nx_part& part, Nx_kind kind) {
  std::vector<int> found;
  const Nx_tag_map& tags = part.kind_locals[static_cast<std::size_t>(kind)];
  found.reserve(tags.size());
  for (const auto& [tag, local] : tags) found.push_back(local);
  std::sort(found.begin(), found.end());
  return found;
}

Store_property place(const double origin[3], const double matrix[9]) {
  double values[12];
  std::copy(origin, origin + 3, values);
  std::copy(matrix, matrix + 9, values + 3);
  return nx_reals(values, 12);
}

// The bodies of the child that a reference set of the name shows (empty or
// "Entire Part": every body; "Empty", NX's set of nothing, none; a set the
// child lacks: every body as well).
std::vector<int> shown_bodies(const Nx_part& child, const std::string& refset) {
  const std::vector<int> bodies = locals_of_kind(child, nx_body);
  if (refset.empty() || refset == "Entire Part") return bodies;
  if (refset == "Empty") return {};
  for (int r : locals_of_kind(child, nx_refset)) {
    const Store_object& set = child.store.objects.at(r);
    if (set.properties[nx_p_name].text != refset) continue;
    std::vector<int> shown;
    for (int m : set.properties[nx_r_members].ints)
      if (std::find(bodies.begin(), bodies.end(), m) != bodies.end()) shown.push_back(m);
    return shown;
  }
  return bodies;
}

using Occurrence_key = std::tuple<Nx_part*, tag_t, tag_t>;

bool is_part_occurrence(const Nx_occurrence* o) { return o && o->prototype == NULL_TAG; }

// An occurrence entered into the tree and its indexes (tags made later
// than every other come last among their siblings).
void enter(Nx_occurrence_tree& tree, tag_t tag, const Nx_occurrence& o) {
  tree.all[tag] = o;
  tree.under_root[o.root].push_back(tag);
  if (o.prototype != NULL_TAG) tree.objects_under_root[o.root].insert(tag);
  if (o.parent == NULL_TAG) {
    tree.roots[o.root] = tag;
    return;
  }
  tree.children[o.parent].push_back(tag);
  if (is_part_occurrence(&o)) {
    tree.of_instance[{o.parent, o.instance}] = tag;
    ++tree.placed[o.part];
  }
}

struct Builder {
  std::map<Occurrence_key, tag_t> old;
  Nx_occurrence_tree& made;

  tag_t occurrence(const Nx_occurrence& o, tag_t key) {
    const auto it = old.find({o.root, o.parent, key});
    const tag_t tag = it != old.end() ? it->second : nx_new_tag();
    if (tag != NULL_TAG) enter(made, tag, o);
    return tag;
  }

  // The occurrence of one instance of `part` under the part occurrence
  // `at`, with those of the bodies it shows and its own children; false
  // when the tags are used up.
  bool place(Nx_part& part, int local, tag_t at, Nx_part* root, std::vector<const Nx_part*>& path) {
    const Store_object& instance = part.store.objects.at(local);
    Nx_part* child = nx_loaded_part(child_file(part, instance.properties[nx_i_file].text));
    if (!child || std::find(path.begin(), path.end(), child) != path.end()) return true;
    const tag_t instance_tag = nx_session_tag(part, local);
    const tag_t occ = occurrence({at, instance_tag, child, NULL_TAG, root}, instance_tag);
    if (occ == NULL_TAG) return false;
    for (int body : shown_bodies(*child, instance.properties[nx_i_refset].text)) {
      const tag_t prototype = nx_session_tag(*child, body);
      occurrence({occ, NULL_TAG, child, prototype, root}, prototype);
    }
    build(*child, occ, root, path);
    return true;
  }

  // The parts from the root down to `part` are on the path: a child on it
  // (a part that holds itself) gives no occurrence.
  void build(Nx_part& part, tag_t at, Nx_part* root, std::vector<const Nx_part*>& path) {
    if (static_cast<int>(path.size()) > deepest_assembly) return;
    path.push_back(&part);
    for (int local : locals_of_kind(part, nx_instance))
      if (!place(part, local, at, root, path)) break;
    path.pop_back();
  }
};

// The trees built afresh from the loaded parts' instances.
void rebuild_now() {
  Nx_session& s = nx_session();
  Nx_occurrence_tree& tree = s.occurrences;
  Builder b{{}, tree};
  for (const auto& [tag, o] : tree.all) b.old[{o.root, o.parent, o.instance ? o.instance : o.prototype}] = tag;
  tree = Nx_occurrence_tree{};
  for (const auto& p : s.parts) {
    if (locals_of_kind(*p, nx_instance).empty()) continue;
    // A root is kept under its part alone, as it was stored (no instance,
    // no prototype).
    const tag_t root = b.occurrence({NULL_TAG, NULL_TAG, p.get(), NULL_TAG, p.get()}, NULL_TAG);
    std::vector<const Nx_part*> path;
    if (root != NULL_TAG) b.build(*p, root, p.get(), path);
  }
  // Tags kept from before may come after newer ones.
  for (auto& [parent, under] : tree.children) std::sort(under.begin(), under.end());
}

const Nx_occurrence* occurrence_of(tag_t tag) {
  const auto& all = nx_occurrences().all;
  const auto it = all.find(tag);
  return it == all.end() ? nullptr : &it->second;
}

// The occurrences under a part occurrence, by tag (none for NULL_TAG).
const std::vector<tag_t>* children_of(tag_t occurrence) {
  const auto& children = nx_occurrences().children;
  const auto it = children.find(occurrence);
  return it == children.end() ? nullptr : &it->second;
}

// A live instance: 0 with its part and store tag.
int find_instance(tag_t instance, Nx_part*& part, int& local) {
  return nx_find_kind(instance, nx_instance, part, local);
}

void copy_text(char* to, std::size_t size, const std::string& text) {
  std::snprintf(to, size, "%s", text.c_str());
}

// The 4 x 4 transform of an instance: rotation columns X, Y, Z, translation
// the origin.
void instance_transform(const Store_object& instance, double t[4][4]) {
  const std::vector<double>& v = instance.properties[nx_i_place].reals;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[r][c] = r == c ? 1.0 : 0.0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[r][c] = v[static_cast<std::size_t>(3 + 3 * c + r)];
    t[r][3] = v[static_cast<std::size_t>(r)];
  }
}

// The checks of a member of a reference set: a displayed object of the
// part, or a body.
bool member_kind(int kind) { return kind != nx_face && kind != nx_edge && nx_displayable(kind); }

int load_child(Nx_part& part, int local, std::vector<std::pair<std::string, int>>& failures, int depth) {
  const std::string file = child_file(part, part.store.objects.at(local).properties[nx_i_file].text);
  int status = 0;
  if (!nx_loaded_part(file)) {
    Nx_part* loaded = nullptr;
    status = nx_load_part(file, loaded);
    if (status == 0 && depth < deepest_assembly)
      for (int inner : locals_of_kind(*loaded, nx_instance)) load_child(*loaded, inner, failures, depth + 1);
  }
  part.child_status[local] = status;
  if (status != 0) failures.emplace_back(file, status);
  return status;
}

}  // namespace

int nx_check_instance(const std::vector<Store_property>& p) {
  const Store_property& place = p[nx_i_place];
  if (place.reals.size() != 12 || !store_finite(place.reals.data(), 12) || p[nx_i_layer].ints.size() != 1)
    return UF_ERR_BAD_VALUE;
  if (int s = nx_check_matrix(place.reals.data() + 3)) return s;
  const int layer = p[nx_i_layer].ints[0];
  if (layer < -1 || layer > UF_LAYER_MAX_LAYER) return UF_ERR_BAD_VALUE;
  if (p[nx_i_file].text.empty() || p[nx_i_file].text.size() > 256) return UF_ERR_NAME;
  if (p[nx_i_refset].text.size() > static_cast<std::size_t>(UF_ASSEM_REF_SET_NAME_LEN)) return UF_ERR_NAME;
  return 0;
}

int nx_check_refset(const Store& store, const std::vector<Store_property>& p) {
  if (p[nx_r_subtype].ints.size() != 1 || p[nx_r_place].reals.size() != 12) return UF_ERR_BAD_VALUE;
  const int subtype = p[nx_r_subtype].ints[0];
  if (subtype != UF_reference_design_subtype && subtype != UF_reference_design_model_subtype) return UF_ERR_BAD_VALUE;
  if (!store_finite(p[nx_r_place].reals.data(), 12)) return UF_ERR_BAD_VALUE;
  if (int s = nx_check_matrix(p[nx_r_place].reals.data() + 3)) return s;
  if (int s = nx_check_name(p[nx_p_name].text, UF_ASSEM_REF_SET_NAME_LEN)) return s;
  for (int m : p[nx_r_members].ints) {
    const Store_object* o = store_find(store, m);
    if (!o || !member_kind(o->type)) return UF_ERR_WRONG_CLASS;
  }
  return 0;
}

void nx_open_children(Nx_part& part, std::vector<std::pair<std::string, int>>& failures) {
  for (int local : locals_of_kind(part, nx_instance)) load_child(part, local, failures, 0);
}

int nx_fill_children_status(UF_PART_load_status_t* load_status,
                            const std::vector<std::pair<std::string, int>>& failures) {
  if (!load_status || failures.empty()) return 0;
  *load_status = {};
  load_status->n_parts = static_cast<int>(failures.size());
  load_status->file_names = static_cast<char**>(nx_hand_out(sizeof(char*) * failures.size()));
  load_status->statuses = static_cast<int*>(nx_hand_out(sizeof(int) * failures.size()));
  if (!load_status->file_names || !load_status->statuses) {
    UF_free(load_status->file_names);
    UF_free(load_status->statuses);
    *load_status = {};
    return 0;
  }
  for (std::size_t k = 0; k < failures.size(); ++k) {
    load_status->file_names[k] = nx_hand_out_text(failures[k].first);
    load_status->statuses[k] = failures[k].second;
  }
  return 0;
}

void nx_assembly_rebuild() { nx_session().occurrences.stale = true; }

const Nx_occurrence_tree& nx_occurrences() {
  if (nx_session().occurrences.stale) rebuild_now();
  return nx_session().occurrences;
}

void nx_assembly_part_dropped(const Nx_part& part) {
  Nx_occurrence_tree& tree = nx_session().occurrences;
  // Its own tree goes now, stale or not: the next build keeps the tags of
  // the occurrences it finds again by root part address, and a part made
  // later at this address would take them over (the tags handed out would
  // then hang on the allocator).  Trees that show it are built afresh.
  const auto own = tree.under_root.find(&part);
  if (own != tree.under_root.end()) {
    for (tag_t tag : own->second) {
      const auto it = tree.all.find(tag);
      if (it == tree.all.end()) continue;
      const Nx_occurrence& o = it->second;
      if (o.parent != NULL_TAG && is_part_occurrence(&o)) {
        tree.of_instance.erase({o.parent, o.instance});
        if (--tree.placed[o.part] == 0) tree.placed.erase(o.part);
      }
      tree.children.erase(tag);
      tree.all.erase(it);
    }
    tree.under_root.erase(own);
    tree.objects_under_root.erase(&part);
    tree.roots.erase(&part);
  }
  if (tree.placed.count(&part)) tree.stale = true;
}

void nx_assembly_object_changed(const Nx_part& part, int kind) {
  Nx_occurrence_tree& tree = nx_session().occurrences;
  if (tree.stale || (kind != nx_body && kind != nx_refset && kind != nx_instance)) return;
  if (kind == nx_instance || tree.placed.count(&part)) tree.stale = true;
}

bool nx_occurrence_type(tag_t tag, int* type, int* subtype) {
  const Nx_occurrence* o = occurrence_of(tag);
  if (!o) return false;
  if (is_part_occurrence(o)) {
    *type = UF_component_type;
    *subtype = 0;
    return true;
  }
  Nx_part* part;
  int local;
  if (nx_find(o->prototype, part, local) != 0) return false;
  *type = UF_solid_type;
  *subtype = UF_solid_body_subtype;
  return true;
}

int UF_ASSEM_add_part_to_assembly(tag_t parent_part, const char* part_to_add, const char* refset_name,
                                  const char* instance_name, const double origin[3], const double csys_matrix[6],
                                  int layer, tag_t* instance, UF_PART_load_status_t* error_status) {
  if (error_status) *error_status = {};
  if (int s = nx_enter("UF_ASSEM_add_part_to_assembly")) return s;
  if (!part_to_add || !origin || !csys_matrix || !instance) return UF_ERR_NULL_ARGUMENT;
  *instance = NULL_TAG;
  Nx_part* parent = nx_part_of_tag(parent_part);
  if (!parent) return UF_ERR_BAD_TAG;
  if (!*part_to_add) return UF_ERR_NAME;
  const std::string refset = refset_name ? refset_name : "";
  const std::string name = instance_name ? instance_name : "";
  if (refset.size() > static_cast<std::size_t>(UF_ASSEM_REF_SET_NAME_LEN)) return UF_ERR_NAME;
  if (!name.empty())
    if (int s = nx_check_name(name, UF_OBJ_NAME_LEN)) return s;
  if (layer < -1 || layer > UF_LAYER_MAX_LAYER) return UF_ERR_BAD_VALUE;
  double matrix[9];
  std::copy(csys_matrix, csys_matrix + 6, matrix);
  matrix[6] = csys_matrix[1] * csys_matrix[5] - csys_matrix[2] * csys_matrix[4];
  matrix[7] = csys_matrix[2] * csys_matrix[3] - csys_matrix[0] * csys_matrix[5];
  matrix[8] = csys_matrix[0] * csys_matrix[4] - csys_matrix[1] * csys_matrix[3];
  if (int s = nx_check_matrix(matrix)) return s;
  if (!store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  // The child's file, kept relative to the parent's folder when inside it.
  std::string stored = nx_part_file_name(part_to_add);
  const std::string folder = folder_of(parent->file_name);
  if (stored[0] == '/' && !folder.empty() && stored.rfind(folder, 0) == 0) stored = stored.substr(folder.size());
  const std::string file = child_file(*parent, stored);
  if (file == parent->file_name) return UF_ERR_IN_USE;
  Store_object o;
  o.type = nx_instance;
  o.properties = {nx_new_display(*parent, nx_instance), nx_text(name), nx_text(stored), nx_text(refset),
                  place(origin, matrix), nx_ints({layer})};
  // Load the child first: a child that does not load makes no instance.
  std::vector<std::pair<std::string, int>> failures;
  Nx_part* child = nx_loaded_part(file);
  if (!child) {
    Nx_part* loaded = nullptr;
    const int status = nx_load_part(file, loaded);
    if (status != 0) {
      failures.emplace_back(file, status);
      nx_fill_children_status(error_status, failures);
      return status;
    }
    child = loaded;
    nx_open_children(*child, failures);
  }
  // A child that instances the parent, at any depth, would hold itself.
  std::vector<Nx_part*> below = {child};
  for (std::size_t k = 0; k < below.size() && k < 1000; ++k) {
    if (below[k] == parent) return UF_ERR_IN_USE;
    for (int local : locals_of_kind(*below[k], nx_instance)) {
      Nx_part* inner = nx_loaded_part(child_file(*below[k], below[k]->store.objects.at(local).properties[nx_i_file].text));
      if (inner) below.push_back(inner);
    }
  }
  Nx_occurrence_tree& tree = nx_session().occurrences;
  const bool current = !tree.stale;
  const tag_t tag = nx_add(*parent, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  const int local = parent->locals.at(tag);
  parent->child_status[local] = 0;
  nx_assembly_rebuild();
  // A child without instances of its own under a part that no other part
  // places changes the parent's tree alone: its occurrences are added to
  // it (as a rebuild would make them) instead of building every tree anew.
  if (current && !tree.placed.count(parent) && locals_of_kind(*child, nx_instance).empty()) {
    tree.stale = false;
    Builder b{{}, tree};
    const auto root = tree.roots.find(parent);
    const tag_t at = root != tree.roots.end() ? root->second
                                              : b.occurrence({NULL_TAG, NULL_TAG, parent, NULL_TAG, parent}, NULL_TAG);
    std::vector<const Nx_part*> path = {parent};
    if (at == NULL_TAG || !b.place(*parent, local, at, parent, path)) tree.stale = true;
  }
  nx_fill_children_status(error_status, failures);
  *instance = tag;
  return 0;
}

int UF_ASSEM_remove_instance(tag_t instance) {
  if (int s = nx_enter("UF_ASSEM_remove_instance")) return s;
  Nx_part* part;
  int local;
  if (int s = find_instance(instance, part, local)) return s;
  part->child_status.erase(local);
  nx_remove(*part, local);
  nx_assembly_rebuild();
  return 0;
}

tag_t UF_ASSEM_cycle_inst_of_part(tag_t part, tag_t instance) {
  if (nx_enter("UF_ASSEM_cycle_inst_of_part")) return NULL_TAG;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) return NULL_TAG;
  // In tag order, one lookup a step: a cycle over many instances costs
  // what they are.
  const Nx_tag_map& tags = p->kind_locals[static_cast<std::size_t>(nx_instance)];
  auto it = tags.begin();
  if (instance != NULL_TAG) {
    it = tags.find(instance);
    if (it == tags.end()) return NULL_TAG;
    ++it;
  }
  return it == tags.end() ? NULL_TAG : it->first;
}

int UF_ASSEM_ensure_child_loaded(tag_t instance, UF_PART_load_status_t* load_status) {
  if (load_status) *load_status = {};
  if (int s = nx_enter("UF_ASSEM_ensure_child_loaded")) return s;
  Nx_part* part;
  int local;
  if (int s = find_instance(instance, part, local)) return s;
  std::vector<std::pair<std::string, int>> failures;
  // A child loaded already changes no tree: the trees stand.
  const std::size_t loaded_before = nx_session().parts.size();
  const int status = load_child(*part, local, failures, 0);
  if (nx_session().parts.size() != loaded_before) nx_assembly_rebuild();
  nx_fill_children_status(load_status, failures);
  return status;
}

tag_t UF_ASSEM_ask_root_part_occ(tag_t part) {
  if (nx_enter("UF_ASSEM_ask_root_part_occ")) return NULL_TAG;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) return NULL_TAG;
  const auto& roots = nx_occurrences().roots;
  const auto it = roots.find(p);
  return it == roots.end() ? NULL_TAG : it->second;
}

tag_t UF_ASSEM_ask_part_occ_of_inst(tag_t parent_occurrence, tag_t instance) {
  if (nx_enter("UF_ASSEM_ask_part_occ_of_inst")) return NULL_TAG;
  Nx_part* part;
  int local;
  if (find_instance(instance, part, local) != 0) return NULL_TAG;
  tag_t parent = parent_occurrence;
  if (parent == NULL_TAG) parent = UF_ASSEM_ask_root_part_occ(part->tag);
  if (parent == NULL_TAG) return NULL_TAG;
  const auto& of_instance = nx_occurrences().of_instance;
  const auto it = of_instance.find({parent, instance});
  return it == of_instance.end() ? NULL_TAG : it->second;
}

tag_t UF_ASSEM_ask_inst_of_part_occ(tag_t part_occurrence) {
  if (nx_enter("UF_ASSEM_ask_inst_of_part_occ")) return NULL_TAG;
  const Nx_occurrence* o = occurrence_of(part_occurrence);
  return is_part_occurrence(o) ? o->instance : NULL_TAG;
}

int UF_ASSEM_ask_part_occ_children(tag_t part_occurrence, tag_t** children) {
  if (nx_enter("UF_ASSEM_ask_part_occ_children") || !children) return 0;
  *children = nullptr;
  std::vector<tag_t> found;
  if (const std::vector<tag_t>* under = part_occurrence != NULL_TAG ? children_of(part_occurrence) : nullptr)
    for (tag_t tag : *under)
      if (is_part_occurrence(occurrence_of(tag))) found.push_back(tag);
  if (found.empty()) return 0;
  *children = static_cast<tag_t*>(nx_hand_out(sizeof(tag_t) * found.size()));
  if (!*children) return 0;
  std::copy(found.begin(), found.end(), *children);
  return static_cast<int>(found.size());
}

tag_t UF_ASSEM_ask_prototype_of_occ(tag_t occurrence) {
  if (nx_enter("UF_ASSEM_ask_prototype_of_occ")) return NULL_TAG;
  const Nx_occurrence* o = occurrence_of(occurrence);
  if (!o) return NULL_TAG;
  return is_part_occurrence(o) ? o->part->tag : o->prototype;
}

logical UF_ASSEM_is_occurrence(tag_t object) {
  if (nx_enter("UF_ASSEM_is_occurrence")) return false;
  return occurrence_of(object) != nullptr;
}

tag_t UF_ASSEM_cycle_ents_in_part_occ(tag_t part_occurrence, tag_t object) {
  if (nx_enter("UF_ASSEM_cycle_ents_in_part_occ")) return NULL_TAG;
  const std::vector<tag_t>* under = part_occurrence != NULL_TAG ? children_of(part_occurrence) : nullptr;
  if (!under) return NULL_TAG;
  auto at = under->begin();
  if (object != NULL_TAG) {
    // The one after the object, which must be an object occurrence of it.
    at = std::lower_bound(under->begin(), under->end(), object);
    if (at == under->end() || *at != object || is_part_occurrence(occurrence_of(object))) return NULL_TAG;
    ++at;
  }
  for (; at != under->end(); ++at)
    if (!is_part_occurrence(occurrence_of(*at))) return *at;
  return NULL_TAG;
}

namespace {

// The transform of the child's points into the frame of the reference set
// the instance shows (its axes the rows of its matrix, from its origin),
// the child's units; the identity for a whole-part set.
void refset_transform(const Nx_part& child, const std::string& name, double t[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[r][c] = r == c ? 1.0 : 0.0;
  for (int local : locals_of_kind(child, nx_refset)) {
    const Store_object& set = child.store.objects.at(local);
    if (set.properties[nx_p_name].text != name) continue;
    const std::vector<double>& v = set.properties[nx_r_place].reals;
    if (v.size() < 12) return;
    for (int r = 0; r < 3; ++r) {
      double moved = 0;
      for (int c = 0; c < 3; ++c) {
        t[r][c] = v[static_cast<std::size_t>(3 + 3 * r + c)];
        moved += t[r][c] * v[static_cast<std::size_t>(c)];
      }
      t[r][3] = -moved;
    }
    return;
  }
}

// The whole transform of a part occurrence into its root part (the
// instances from the root down, each after the orientation of the
// reference set it shows; the identity for a root) and its own instance
// (null for a root): false when an instance is gone.
// in_metres: each level's translation taken from its part's units into
// metres, so that levels of parts in other units compose.
bool placement_of(const Nx_occurrence* o, double total[4][4], const Store_object** own, bool in_metres = false) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) total[r][c] = r == c ? 1.0 : 0.0;
  *own = nullptr;
  for (const Nx_occurrence* at = o; at && at->instance != NULL_TAG; at = occurrence_of(at->parent)) {
    Nx_part* part;
    int local;
    if (find_instance(at->instance, part, local) != 0) return false;
    const Store_object* instance = store_find(part->store, local);
    if (!*own) *own = instance;
    double placed[4][4], set[4][4], t[4][4], product[4][4];
    instance_transform(*instance, placed);
    refset_transform(*at->part, instance->properties[nx_i_refset].text, set);
    // The set's origin in the child's units, the placement in the parent's.
    const double set_scale = in_metres ? nx_metres(*at->part) : nx_metres(*at->part) / nx_metres(*part);
    for (int r = 0; r < 3; ++r) {
      set[r][3] *= set_scale;
      if (in_metres) placed[r][3] *= nx_metres(*part);
    }
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        t[r][c] = 0;
        for (int k = 0; k < 4; ++k) t[r][c] += placed[r][k] * set[k][c];
      }
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        product[r][c] = 0;
        for (int k = 0; k < 4; ++k) product[r][c] += t[r][k] * total[k][c];
      }
    std::memcpy(total, product, sizeof product);
  }
  return true;
}

}  // namespace

int UF_ASSEM_ask_component_data(tag_t part_occurrence, char part_name[257],
                                char refset_name[UF_ASSEM_REF_SET_NAME_LEN + 1],
                                char instance_name[UF_OBJ_NAME_LEN + 1], double origin[3], double csys_matrix[9],
                                double transform[4][4]) {
  if (int s = nx_enter("UF_ASSEM_ask_component_data")) return s;
  if (!part_name || !refset_name || !instance_name || !origin || !csys_matrix || !transform)
    return UF_ERR_NULL_ARGUMENT;
  const Nx_occurrence* o = occurrence_of(part_occurrence);
  if (!is_part_occurrence(o) || o->instance == NULL_TAG) return UF_ERR_BAD_TAG;
  double total[4][4];
  const Store_object* own = nullptr;
  if (!placement_of(o, total, &own)) return UF_ERR_BAD_TAG;
  const std::vector<double>& v = own->properties[nx_i_place].reals;
  copy_text(part_name, 257, o->part->file_name);
  copy_text(refset_name, UF_ASSEM_REF_SET_NAME_LEN + 1, own->properties[nx_i_refset].text);
  copy_text(instance_name, UF_OBJ_NAME_LEN + 1, own->properties[nx_p_name].text);
  std::copy(v.begin(), v.begin() + 3, origin);
  std::copy(v.begin() + 3, v.end(), csys_matrix);
  std::memcpy(transform, total, sizeof total);
  return 0;
}

int UF_ASSEM_create_ref_set(const char* name, const double origin[3], const double matrix[9], const tag_t* members,
                            int count, tag_t* refset) {
  if (int s = nx_enter("UF_ASSEM_create_ref_set")) return s;
  if (!name || !origin || !matrix || !refset || (count > 0 && !members)) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (count < 0) return UF_ERR_BAD_VALUE;
  if (int s = nx_check_name(name, UF_ASSEM_REF_SET_NAME_LEN)) return s;
  if (int s = nx_check_matrix(matrix)) return s;
  if (!store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  for (int r : locals_of_kind(*part, nx_refset))
    if (part->store.objects.at(r).properties[nx_p_name].text == name) return UF_ERR_NAME;
  std::vector<int> locals;
  for (int k = 0; k < count; ++k) {
    Nx_part* owner;
    int local;
    if (int s = nx_find(members[k], owner, local)) return s;
    if (owner != part || !member_kind(store_find(part->store, local)->type)) return UF_ERR_WRONG_CLASS;
    if (std::find(locals.begin(), locals.end(), local) == locals.end()) locals.push_back(local);
  }
  Store_object o;
  o.type = nx_refset;
  const int subtype =
      std::strcmp(name, model_refset_default) == 0 ? UF_reference_design_model_subtype : UF_reference_design_subtype;
  o.properties = {nx_new_display(*part, nx_refset), nx_text(name), nx_ints({subtype}), place(origin, matrix),
                  nx_links(locals)};
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  *refset = tag;
  nx_assembly_rebuild();
  return 0;
}

int UF_ASSEM_add_ref_set_members(tag_t refset, int count, const tag_t* members) {
  if (int s = nx_enter("UF_ASSEM_add_ref_set_members")) return s;
  if (count > 0 && !members) return UF_ERR_NULL_ARGUMENT;
  if (count < 0) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(refset, nx_refset, part, local)) return s;
  Store_object o = *store_find(part->store, local);
  std::vector<int>& m = o.properties[nx_r_members].ints;
  for (int k = 0; k < count; ++k) {
    Nx_part* owner;
    int member;
    if (int s = nx_find(members[k], owner, member)) return s;
    if (owner != part || !member_kind(store_find(part->store, member)->type)) return UF_ERR_WRONG_CLASS;
    if (std::find(m.begin(), m.end(), member) == m.end()) m.push_back(member);
  }
  nx_replace(*part, local, std::move(o));
  nx_assembly_rebuild();
  return 0;
}

int UF_ASSEM_ask_ref_set_data(tag_t refset, char name[UF_ASSEM_REF_SET_NAME_LEN + 1], double origin[3],
                              double matrix[9], int* count, tag_t** members) {
  if (int s = nx_enter("UF_ASSEM_ask_ref_set_data")) return s;
  if (!name || !origin || !matrix || !count || !members) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(refset, nx_refset, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  const std::vector<int>& m = o.properties[nx_r_members].ints;
  *members = nullptr;
  if (!m.empty()) {
    *members = static_cast<tag_t*>(nx_hand_out(sizeof(tag_t) * m.size()));
    if (!*members) return UF_ERR_BAD_VALUE;
    for (std::size_t k = 0; k < m.size(); ++k) (*members)[k] = nx_session_tag(*part, m[k]);
  }
  *count = static_cast<int>(m.size());
  copy_text(name, UF_ASSEM_REF_SET_NAME_LEN + 1, o.properties[nx_p_name].text);
  const std::vector<double>& v = o.properties[nx_r_place].reals;
  std::copy(v.begin(), v.begin() + 3, origin);
  std::copy(v.begin() + 3, v.end(), matrix);
  return 0;
}

namespace {

// The reference sets of the object's part that hold it.
int sets_holding(tag_t object, std::vector<tag_t>& found) {
  found.clear();
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  for (int r : locals_of_kind(*part, nx_refset)) {
    const std::vector<int>& m = part->store.objects.at(r).properties[nx_r_members].ints;
    if (std::find(m.begin(), m.end(), local) != m.end()) found.push_back(nx_session_tag(*part, r));
  }
  return 0;
}

}  // namespace

int UF_ASSEM_is_ref_set_member(tag_t object, logical* member) {
  if (int s = nx_enter("UF_ASSEM_is_ref_set_member")) return s;
  if (!member) return UF_ERR_NULL_ARGUMENT;
  std::vector<tag_t> found;
  if (int s = sets_holding(object, found)) return s;
  *member = !found.empty();
  return 0;
}

int UF_ASSEM_ask_ref_sets(tag_t object, int* count, tag_t** refsets) {
  if (int s = nx_enter("UF_ASSEM_ask_ref_sets")) return s;
  if (!count || !refsets) return UF_ERR_NULL_ARGUMENT;
  std::vector<tag_t> found;
  if (int s = sets_holding(object, found)) return s;
  *refsets = nullptr;
  if (!found.empty()) {
    *refsets = static_cast<tag_t*>(nx_hand_out(sizeof(tag_t) * found.size()));
    if (!*refsets) return UF_ERR_BAD_VALUE;
    std::copy(found.begin(), found.end(), *refsets);
  }
  *count = static_cast<int>(found.size());
  return 0;
}

int UF_get_customer_default(const char* name, int, char** value) {
  if (int s = nx_enter("UF_get_customer_default")) return s;
  if (!name || !value) return UF_ERR_NULL_ARGUMENT;
  *value = nullptr;
  const char* text = std::strcmp(name, "Assemblies_ModelReferenceSet") == 0 ? model_refset_default
                     : std::strcmp(name, "UG_objectColor") == 0         ? nx_object_color_default
                     : std::strcmp(name, "UG_viewFittingOption") == 0   ? nx_view_fitting_default
                                                                        : nullptr;
  if (!text) return UF_ERR_BAD_VALUE;
  *value = nx_hand_out_text(text);
  return *value ? 0 : UF_ERR_BAD_VALUE;
}

int nx_ask_instance(tag_t instance, std::string* file, std::string* refset, std::string* name, double origin[3],
                    int* load_status) {
  if (int s = nx_enter("nx_ask_instance")) return s;
  Nx_part* part;
  int local;
  if (int s = find_instance(instance, part, local)) return s;
  const Store_object& o = *store_find(part->store, local);
  *file = o.properties[nx_i_file].text;
  *refset = o.properties[nx_i_refset].text;
  *name = o.properties[nx_p_name].text;
  std::copy(o.properties[nx_i_place].reals.begin(), o.properties[nx_i_place].reals.begin() + 3, origin);
  const auto it = part->child_status.find(local);
  *load_status = it == part->child_status.end() ? 0 : it->second;
  return 0;
}

namespace {

// The key of an occurrence in its root part: the instances' store tags from
// the root down (to the occurrence's own instance for a part occurrence)
// and the prototype's store tag (0 for a part occurrence); false for a tag
// that is no occurrence, or for the root part occurrence (no instance).
bool occurrence_key(tag_t occurrence, std::vector<int>& path, int& prototype, Nx_part*& root) {
  const Nx_occurrence* o = occurrence_of(occurrence);
  if (!o) return false;
  Nx_part* part;
  prototype = 0;
  if (!is_part_occurrence(o) && nx_find(o->prototype, part, prototype) != 0) return false;
  path.clear();
  for (const Nx_occurrence* at = is_part_occurrence(o) ? o : occurrence_of(o->parent);
       at && at->instance != NULL_TAG; at = occurrence_of(at->parent)) {
    int local;
    if (find_instance(at->instance, part, local) != 0) return false;
    path.insert(path.begin(), local);
  }
  root = o->root;
  return !path.empty();
}

// The same for object occurrences only.
bool occurrence_path(tag_t occurrence, std::vector<int>& path, int& prototype, Nx_part*& root) {
  return !is_part_occurrence(occurrence_of(occurrence)) && occurrence_key(occurrence, path, prototype, root);
}

int find_override(const Nx_part& root, const std::vector<int>& path, int prototype) {
  for (int local : locals_of_kind(root, nx_override)) {
    const Store_object& e = root.store.objects.at(local);
    if (e.properties[nx_p_first].ints == path && e.properties[nx_p_first + 1].ints[0] == prototype) return local;
  }
  return 0;
}

}  // namespace

int nx_check_override(const std::vector<Store_property>& p) {
  return !p[nx_p_first].ints.empty() && p[nx_p_first + 1].ints.size() == 1 && p[nx_p_first + 1].ints[0] >= 0
             ? 0
             : UF_ERR_BAD_VALUE;
}

int nx_occurrence_display(tag_t occurrence, std::vector<int>& display) {
  // A part occurrence below the root (a component) shows as its instance is
  // placed: on the instance's layer (1 for the work layer or the child's
  // layers), in no colour of its own, blanked when its root part keeps it
  // blanked.
  const Nx_occurrence* placed = occurrence_of(occurrence);
  if (is_part_occurrence(placed) && placed->instance != NULL_TAG) {
    Nx_part* part;
    int local;
    if (find_instance(placed->instance, part, local) != 0) return -1;
    const int layer = store_find(part->store, local)->properties[nx_i_layer].ints[0];
    display.assign(nx_d_count, 0);
    display[nx_d_layer] = layer >= 1 ? layer : 1;
    std::vector<int> path;
    int prototype = 0;
    Nx_part* root = nullptr;
    if (occurrence_key(occurrence, path, prototype, root))
      if (const int edit = find_override(*root, path, 0))
        display[nx_d_blank] = root->store.objects.at(edit).properties[nx_p_display].ints[nx_d_blank];
    return 0;
  }
  std::vector<int> path;
  int prototype = 0;
  Nx_part* root = nullptr;
  if (!occurrence_path(occurrence, path, prototype, root)) return -1;
  const Nx_occurrence* o = occurrence_of(occurrence);
  display = store_find(o->part->store, prototype)->properties[nx_p_display].ints;
  if (const int edit = find_override(*root, path, prototype)) {
    const std::vector<int>& kept = root->store.objects.at(edit).properties[nx_p_display].ints;
    display[nx_d_color] = kept[nx_d_color];
    display[nx_d_blank] = kept[nx_d_blank];
  }
  return 0;
}

int nx_occurrence_set_display(tag_t occurrence, int which, int value, bool valid) {
  std::vector<int> path;
  int prototype = 0;
  Nx_part* root = nullptr;
  if (!occurrence_key(occurrence, path, prototype, root)) return UF_ERR_WRONG_CLASS;
  // A component takes a blank only; an object occurrence a colour too.
  if (which != nx_d_blank && (prototype == 0 || which != nx_d_color)) return UF_ERR_WRONG_CLASS;
  if (!valid) return UF_ERR_BAD_VALUE;
  std::vector<int> shown;
  nx_occurrence_display(occurrence, shown);
  shown[which] = value;
  if (const int edit = find_override(*root, path, prototype)) {
    Store_object o = root->store.objects.at(edit);
    if (prototype == 0)
      o.properties[nx_p_display].ints[which] = value;
    else
      o.properties[nx_p_display].ints = shown;
    nx_replace(*root, edit, std::move(o));
    return 0;
  }
  if (prototype == 0) {
    // A component's first edit starts from its instance's display, as
    // the edit that holds its attributes does.
    Nx_part* parent;
    int instance;
    if (find_instance(occurrence_of(occurrence)->instance, parent, instance) != 0) return UF_ERR_BAD_TAG;
    shown = store_find(parent->store, instance)->properties[nx_p_display].ints;
    shown[which] = value;
  }
  Store_object o;
  o.type = nx_override;
  o.properties = {nx_ints(shown), nx_text(""), nx_ints(path), nx_ints({prototype})};
  return nx_add(*root, std::move(o)) == NULL_TAG ? UF_ERR_TAGS_USED_UP : 0;
}

int nx_occurrence_attribute_owner(tag_t occurrence, bool create, Nx_part*& part, int& owner) {
  const Nx_occurrence* o = occurrence_of(occurrence);
  if (!o) return UF_ERR_BAD_TAG;
  std::vector<int> path;
  int prototype = 0;
  if (!occurrence_key(occurrence, path, prototype, part)) {
    // The root part occurrence: the part's own attributes.
    part = o->part;
    owner = 0;
    return 0;
  }
  owner = find_override(*part, path, prototype);
  if (owner != 0 || !create) {
    if (owner == 0) owner = -1;
    return 0;
  }
  std::vector<int> shown;
  if (prototype != 0) {
    nx_occurrence_display(occurrence, shown);
  } else {
    Nx_part* parent;
    int instance;
    if (find_instance(o->instance, parent, instance) != 0) return UF_ERR_BAD_TAG;
    shown = store_find(parent->store, instance)->properties[nx_p_display].ints;
  }
  Store_object edit;
  edit.type = nx_override;
  edit.properties = {nx_ints(shown), nx_text(""), nx_ints(path), nx_ints({prototype})};
  const tag_t made = nx_add(*part, std::move(edit));
  if (made == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  owner = part->locals.at(made);
  return 0;
}

std::vector<Nx_part*> nx_loaded_children(const Nx_part& part) {
  std::vector<Nx_part*> children;
  for (int local : locals_of_kind(part, nx_instance)) {
    Nx_part* child = nx_loaded_part(child_file(part, part.store.objects.at(local).properties[nx_i_file].text));
    if (child && child != &part && std::find(children.begin(), children.end(), child) == children.end())
      children.push_back(child);
  }
  return children;
}

int nx_object_occurrence(tag_t occurrence, tag_t* prototype, double transform[4][4]) {
  const Nx_occurrence* o = occurrence_of(occurrence);
  if (!o || is_part_occurrence(o)) return UF_ERR_BAD_TAG;
  const Store_object* own = nullptr;
  if (!placement_of(occurrence_of(o->parent), transform, &own)) return UF_ERR_BAD_TAG;
  *prototype = o->prototype;
  return 0;
}

int nx_object_occurrence_metres(tag_t occurrence, tag_t* prototype, double transform[4][4]) {
  const Nx_occurrence* o = occurrence_of(occurrence);
  if (!o || is_part_occurrence(o)) return UF_ERR_BAD_TAG;
  const Store_object* own = nullptr;
  if (!placement_of(occurrence_of(o->parent), transform, &own, true)) return UF_ERR_BAD_TAG;
  *prototype = o->prototype;
  return 0;
}

int UF_ASSEM_ask_transform_of_occ(tag_t occurrence, double transform[4][4]) {
  if (int s = nx_enter("UF_ASSEM_ask_transform_of_occ")) return s;
  if (!transform) return UF_ERR_NULL_ARGUMENT;
  const Nx_occurrence* o = occurrence_of(occurrence);
  if (!o) return UF_ERR_BAD_TAG;
  // An object occurrence takes its part occurrence's placement.
  const Nx_occurrence* placed = is_part_occurrence(o) ? o : occurrence_of(o->parent);
  const Store_object* own = nullptr;
  return placement_of(placed, transform, &own) ? 0 : UF_ERR_BAD_TAG;
}
