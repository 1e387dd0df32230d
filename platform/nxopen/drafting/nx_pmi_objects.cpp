// GD&T display instances as the PMI readers see them (uf_gdt.h): what an
// instance is drawn with, the views it is shown in, the leaders it has,
// the cross-hatch of a target area, and instances inherited from a
// component part.  The layouts are those of nx_gdt.cpp.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/core/nx_pmi_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

enum { p_links = nx_p_first, p_ints, p_reals, p_text };

// The integers of an instance in its long form.
// An instance that shows texts the layer composed for it (nx_gdt_composed.cpp)
// holds one more: their count, the first of its texts.
enum { i_type, i_subtype, i_curves, i_texts, i_views, i_inherited, i_original, i_count, i_composed = i_count };

constexpr int max_members = 10000;

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

int find_kind(const char* routine, tag_t tag, std::initializer_list<int> kinds, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  if (int s = nx_find(tag, part, local)) return s;
  const int kind = object_of(*part, local)->type;
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end() ? 0 : UF_ERR_WRONG_CLASS;
}

// The instances whose first link is `owner`, in store tag order.
std::vector<int> instances_of(const Nx_part& part, int owner) {
  std::vector<int> found;
  for (int user : store_users(part.store, owner)) {
    const Store_object* o = object_of(part, user);
    if (o && o->type == nx_gdt_instance && o->properties[p_links].ints[0] == owner) found.push_back(user);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

// An instance written back in its long form from its parts.
void nx_rewrite_instance_graphics(Nx_part& part, int local, const Nx_instance_graphics& g) {
  Store_object o = *object_of(part, local);
  auto& links = o.properties[p_links].ints;
  auto& ints = o.properties[p_ints].ints;
  links.resize(3);
  links.insert(links.end(), g.curves.begin(), g.curves.end());
  links.insert(links.end(), g.texts.begin(), g.texts.end());
  links.insert(links.end(), g.views.begin(), g.views.end());
  ints.resize(g.composed > 0 ? i_count + 1 : i_count);
  if (g.composed > 0) ints[i_composed] = g.composed;
  ints[i_curves] = static_cast<int>(g.curves.size());
  ints[i_texts] = static_cast<int>(g.texts.size());
  ints[i_views] = static_cast<int>(g.views.size());
  ints[i_inherited] = g.inherited ? 1 : 0;
  ints[i_original] = g.original;
  nx_replace(part, local, std::move(o));
  part.modified = true;
}

namespace {

void rewrite(Nx_part& part, int local, const Nx_instance_graphics& g) { nx_rewrite_instance_graphics(part, local, g); }

// The members of a list as store tags of the part, each of an accepted
// kind and each once.
int members(const Nx_part& part, int count, const tag_t* tags, bool (*accepted)(int), std::vector<int>& out) {
  out.clear();
  if (count < 0 || count > max_members) return UF_ERR_BAD_VALUE;
  if (count && !tags) return UF_ERR_NULL_ARGUMENT;
  for (int k = 0; k < count; ++k) {
    Nx_part* p;
    int local;
    if (int s = nx_find(tags[k], p, local)) return s;
    if (p != &part) return UF_ERR_BAD_VALUE;
    if (!accepted(object_of(part, local)->type)) return UF_ERR_WRONG_CLASS;
    if (std::find(out.begin(), out.end(), local) != out.end()) return UF_ERR_BAD_VALUE;
    out.push_back(local);
  }
  return 0;
}

bool attached(const Store_object& instance) { return instance.properties[p_links].ints[2] != 0; }

std::string folder_of(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The original's part file as an inherited instance keeps it: relative to
// the inheriting part's folder when it lies there (so that the two parts
// can move together), else whole; and made whole again.
std::string kept_file(const Nx_part& part, const std::string& file) {
  const std::string folder = folder_of(part.file_name);
  if (!folder.empty() && file.size() > folder.size() && file.rfind(folder, 0) == 0) return file.substr(folder.size());
  return file;
}

std::string whole_file(const Nx_part& part, const std::string& kept) {
  if (kept.empty() || kept[0] == '/') return kept;
  const std::string folder = folder_of(part.file_name);
  return folder.empty() ? kept : folder + kept;
}

}  // namespace

Nx_instance_graphics nx_instance_graphics(const Store_object& o) {
  Nx_instance_graphics g;
  const auto& links = o.properties[p_links].ints;
  const auto& ints = o.properties[p_ints].ints;
  if (ints.size() == 2) {
    g.valid = links.size() == 3;
    return g;
  }
  if ((ints.size() != i_count && ints.size() != i_count + 1) || links.size() < 3) {
    g.valid = false;
    return g;
  }
  const long long nc = ints[i_curves], nt = ints[i_texts], nv = ints[i_views];
  if (nc < 0 || nt < 0 || nv < 0 || nc > max_members || nt > max_members || nv > max_members ||
      static_cast<long long>(links.size()) != 3 + nc + nt + nv || (ints[i_inherited] != 0 && ints[i_inherited] != 1)) {
    g.valid = false;
    return g;
  }
  auto at = links.begin() + 3;
  g.curves.assign(at, at + nc);
  g.texts.assign(at + nc, at + nc + nt);
  g.views.assign(at + nc + nt, links.end());
  g.inherited = ints[i_inherited] == 1;
  g.original = ints[i_original];
  if (ints.size() == i_count + 1) {
    g.composed = ints[i_composed];
    if (g.composed < 1 || g.composed > nt) g.valid = false;
  }
  return g;
}

bool nx_instance_curve_kind(int kind) { return kind == nx_line || kind == nx_arc; }

bool nx_instance_text_kind(int kind) {
  return kind == nx_note || kind == nx_label || kind == nx_gdt_symbol || kind == nx_crosshatch ||
         kind == nx_dimension;
}

int UF_GDT_set_instance_graphics(tag_t instance, int num_curves, const tag_t* curves, int num_texts,
                                 const tag_t* texts) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_GDT_set_instance_graphics", instance, {nx_gdt_instance}, part, local)) return s;
  Nx_instance_graphics g = nx_instance_graphics(*object_of(*part, local));
  const std::vector<int> composed(g.texts.begin(), g.texts.begin() + g.composed);
  if (int s = members(*part, num_curves, curves, nx_instance_curve_kind, g.curves)) return s;
  if (int s = members(*part, num_texts, texts, nx_instance_text_kind, g.texts)) return s;
  // The texts the layer composed stay composed while they lead the new
  // list in their order; those left out go with what they showed.
  g.composed = 0;
  while (g.composed < static_cast<int>(composed.size()) && g.composed < static_cast<int>(g.texts.size()) &&
         g.texts[static_cast<std::size_t>(g.composed)] == composed[static_cast<std::size_t>(g.composed)])
    ++g.composed;
  rewrite(*part, local, g);
  for (int text : composed)
    if (std::find(g.texts.begin(), g.texts.end(), text) == g.texts.end() && object_of(*part, text))
      nx_remove(*part, text);
  return 0;
}

int UF_GDT_add_instance_view(tag_t instance, tag_t view) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_GDT_add_instance_view", instance, {nx_gdt_instance}, part, local)) return s;
  Nx_part* vp;
  int v;
  if (int s = nx_find(view, vp, v)) return s;
  if (vp != part) return UF_ERR_BAD_VALUE;
  if (object_of(*part, v)->type != nx_view) return UF_ERR_WRONG_CLASS;
  const Store_object& o = *object_of(*part, local);
  Nx_instance_graphics g = nx_instance_graphics(o);
  if (o.properties[p_links].ints[1] == v || std::find(g.views.begin(), g.views.end(), v) != g.views.end())
    return UF_ERR_BAD_VALUE;
  if (g.views.size() >= static_cast<std::size_t>(max_members)) return UF_ERR_BAD_VALUE;
  g.views.push_back(v);
  rewrite(*part, local, g);
  return 0;
}

int UF_GDT_ask_instance_views(tag_t instance, int* count, tag_t** views) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_GDT_ask_instance_views", instance, {nx_gdt_instance}, part, local)) return s;
  if (!count || !views) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *object_of(*part, local);
  std::vector<int> list;
  const int first = o.properties[p_links].ints[1];
  if (first && object_of(*part, first)) list.push_back(first);
  for (int v : nx_instance_graphics(o).views)
    if (object_of(*part, v)) list.push_back(v);
  return nx_hand_out_session_tags(*part, list, views, count);
}

int UF_GDT_set_target_area_xhatch(tag_t target, double distance, double angle) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_GDT_set_target_area_xhatch", target, {nx_gdt_target}, part, local)) return s;
  Store_object o = *object_of(*part, local);
  const int kind = o.properties[p_ints].ints[0];
  if (kind != UF_GDT_DATUM_TARGET_RECT_TYPE && kind != UF_GDT_DATUM_TARGET_DIA_TYPE) return UF_ERR_WRONG_CLASS;
  if (!std::isfinite(distance) || !std::isfinite(angle) || distance <= 0) return UF_ERR_BAD_VALUE;
  auto& reals = o.properties[p_reals].reals;
  reals.resize(2);
  reals.push_back(distance);
  reals.push_back(angle);
  nx_replace(*part, local, std::move(o));
  part->modified = true;
  return 0;
}

int UF_GDT_ask_target_area_xhatch(tag_t tag, double* distance, double* angle) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_GDT_ask_target_area_xhatch", tag, {nx_gdt_target, nx_gdt_instance}, part, local))
    return s;
  if (!distance || !angle) return UF_ERR_NULL_ARGUMENT;
  *distance = *angle = 0;
  const Store_object* o = object_of(*part, local);
  if (o->type == nx_gdt_instance) {
    o = object_of(*part, o->properties[p_links].ints[0]);
    if (!o || o->type != nx_gdt_target) return UF_ERR_WRONG_CLASS;
  }
  const int kind = o->properties[p_ints].ints[0];
  if (kind != UF_GDT_DATUM_TARGET_RECT_TYPE && kind != UF_GDT_DATUM_TARGET_DIA_TYPE) return UF_ERR_WRONG_CLASS;
  const auto& reals = o->properties[p_reals].reals;
  if (reals.size() != 4) return UF_ERR_BAD_VALUE;
  *distance = reals[2];
  *angle = reals[3];
  return 0;
}

int UF_GDT_ask_num_leaders(tag_t tag, int* count) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_GDT_ask_num_leaders", tag,
                        {nx_gdt_instance, nx_gdt_feature, nx_gdt_fcf, nx_gdt_size_tolerance, nx_gdt_target,
                         nx_smart_pmi, nx_product_definition},
                        part, local))
    return s;
  if (!count) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  const Store_object& o = *object_of(*part, local);
  std::vector<int> leaders;
  std::vector<double> points;
  if (o.type == nx_smart_pmi) {
    nx_smart_pmi_leaders(*part, local, leaders, points);
    *count = static_cast<int>(leaders.size());
    return 0;
  }
  if (o.type == nx_product_definition) {
    std::vector<int> users = store_users(part->store, local);
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    for (int user : users)
      if (nx_smart_pmi_leaders(*part, user, leaders, points) == 0 &&
          object_of(*part, user)->properties[p_links].ints[0] == local)
        *count += static_cast<int>(leaders.size());
    return 0;
  }
  if (o.type == nx_gdt_instance) {
    *count = attached(o) ? 1 : 0;
    return 0;
  }
  for (int instance : instances_of(*part, local)) *count += attached(*object_of(*part, instance)) ? 1 : 0;
  return 0;
}

int UF_GDT_create_inherited_instance(tag_t original, tag_t view, tag_t* instance) {
  if (int s = nx_enter("UF_GDT_create_inherited_instance")) return s;
  if (!instance) return UF_ERR_NULL_ARGUMENT;
  *instance = NULL_TAG;
  Nx_part* work = nx_work();
  if (!work) return UF_ERR_NO_PART;
  Nx_part* from;
  int o;
  if (int s = nx_find(original, from, o)) return s;
  const Store_object& shown = *object_of(*from, o);
  if (shown.type != nx_gdt_instance) return UF_ERR_WRONG_CLASS;
  if (from == work) return UF_ERR_BAD_VALUE;  // a component's PMI, not the part's own
  int v = 0;
  if (view != NULL_TAG) {
    Nx_part* vp;
    if (int s = nx_find(view, vp, v)) return s;
    if (vp != work) return UF_ERR_BAD_VALUE;
    if (object_of(*work, v)->type != nx_view) return UF_ERR_WRONG_CLASS;
  }
  const auto& ints = shown.properties[p_ints].ints;
  const auto& reals = shown.properties[p_reals].reals;
  Store_object made;
  made.type = nx_gdt_instance;
  made.properties = {nx_new_display(*work, nx_gdt_instance), nx_text(""), nx_links({0, v, 0}),
                     nx_ints({ints[i_type], ints[i_subtype], 0, 0, 0, 1, o}),
                     nx_reals(reals.data(), static_cast<int>(reals.size())), nx_text(kept_file(*work, from->file_name))};
  tag_t t = nx_add(*work, std::move(made));
  if (t == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (int s = nx_add_pmi(*work, 0, &t)) return s;
  work->modified = true;
  *instance = t;
  return 0;
}

int UF_DRF_is_pmi_display_instance(tag_t tag, logical* is_instance) {
  if (int s = nx_enter("UF_DRF_is_pmi_display_instance")) return s;
  if (!is_instance) return UF_ERR_NULL_ARGUMENT;
  *is_instance = false;
  Nx_part* part;
  int local;
  if (int s = nx_find(tag, part, local)) return s;
  // A GD&T object's instance, an annotation made a PMI (UF_PMI_create_pmi)
  // or a smart PMI object (made a PMI with it): the display of its PMI,
  // shown in the views it is shown in.
  const int kind = object_of(*part, local)->type;
  const bool annotation = kind == nx_note || kind == nx_label || kind == nx_gdt_symbol || kind == nx_dimension ||
                          kind == nx_id_symbol || kind == nx_ud_symbol || kind == nx_assorted_aid ||
                          kind == nx_smart_pmi;
  *is_instance = kind == nx_gdt_instance || (annotation && nx_pmi_of_display(*part, local) != 0);
  return 0;
}

int UF_DRF_is_inherited_pmi(tag_t tag, logical* inherited) {
  if (int s = nx_enter("UF_DRF_is_inherited_pmi")) return s;
  if (!inherited) return UF_ERR_NULL_ARGUMENT;
  *inherited = false;
  Nx_part* part;
  int local;
  if (int s = nx_find(tag, part, local)) return s;
  const Store_object& o = *object_of(*part, local);
  *inherited = o.type == nx_gdt_instance && nx_instance_graphics(o).inherited;
  return 0;
}

int UF_DRF_ask_parent_of_inherited_pmi(tag_t tag, tag_t* parent) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_DRF_ask_parent_of_inherited_pmi", tag, {nx_gdt_instance}, part, local)) return s;
  if (!parent) return UF_ERR_NULL_ARGUMENT;
  *parent = NULL_TAG;
  const Store_object& o = *object_of(*part, local);
  const Nx_instance_graphics g = nx_instance_graphics(o);
  if (!g.inherited) return UF_ERR_BAD_VALUE;
  const Nx_part* from = nx_loaded_part(whole_file(*part, o.properties[p_text].text));
  if (!from) return UF_ERR_BAD_TAG;
  const Store_object* original = object_of(*from, g.original);
  if (!original || original->type != nx_gdt_instance) return UF_ERR_BAD_TAG;
  *parent = nx_session_tag(*from, g.original);
  return *parent == NULL_TAG ? UF_ERR_BAD_TAG : 0;
}

int UF_SO_ask_children(tag_t object, int option, int* count, tag_t** children) {
  if (int s = nx_enter("UF_SO_ask_children")) return s;
  if (!count || !children) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *children = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  if (option != UF_SO_ASK_ALL_CHILDREN) return UF_ERR_BAD_VALUE;
  // Breadth first through the smart objects that link each one found.
  std::vector<int> found, queue = {local};
  for (std::size_t at = 0; at < queue.size(); ++at) {
    std::vector<int> users = store_users(part->store, queue[at]);
    std::sort(users.begin(), users.end());
    for (int user : users) {
      const Store_object* o = object_of(*part, user);
      if (!o || (o->type != nx_smart_point && o->type != nx_smart_scalar && o->type != nx_smart_direction) ||
          user == local)
        continue;
      if (std::find(found.begin(), found.end(), user) != found.end()) continue;
      found.push_back(user);
      queue.push_back(user);
    }
  }
  return nx_hand_out_session_tags(*part, found, children, count);
}

int UF_SO_ask_scale_of_xform(tag_t xform, double* scale) {
  Nx_part* part;
  int local;
  if (int s = find_kind("UF_SO_ask_scale_of_xform", xform, {nx_xform}, part, local)) return s;
  if (!scale) return UF_ERR_NULL_ARGUMENT;
  const auto& place = object_of(*part, local)->properties[nx_x_place].reals;
  if (place.size() != 12) return UF_ERR_BAD_VALUE;
  *scale = std::sqrt(place[3] * place[3] + place[4] * place[4] + place[5] * place[5]);
  return 0;
}
