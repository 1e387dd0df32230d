// Export and import: objects copied from one part into another.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/os/os_file.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/core/kernel_session.h"

int nx_save_part(Nx_part& part, const std::string& file_name);

namespace {

// The sheet view of a drawing (store tag), or 0.
int sheet_view_of(const Nx_part& part, int drawing) {
  for (int user : store_users(part.store, drawing)) {
    const Store_object& d = *store_find(part.store, user);
    if (d.type == nx_view_data && d.properties[vd_links].ints[1] == drawing &&
        d.properties[vd_ints].ints[vi_member] == 0)
      return d.properties[vd_links].ints[0];
  }
  return 0;
}

bool member_number_used(const Nx_part& part, int member) {
  for (const auto& [tag, o] : part.store.objects)
    if (o.type == nx_view_data && o.properties[vd_ints].ints[vi_member] == member) return true;
  return false;
}

int next_member_number(const Nx_part& part) {
  int high = 0;
  for (const auto& [tag, o] : part.store.objects)
    if (o.type == nx_view_data) high = std::max(high, o.properties[vd_ints].ints[vi_member]);
  return high + 1;
}

// A drawing name the part does not hold yet: the name, else the name with
// "_1", "_2", ... (empty when none fits).
std::string free_drawing_name(const Nx_part& part, const std::string& name) {
  auto taken = [&](const std::string& n) {
    std::string sheet = n;
    sheet += "@0";
    return nx_drawing_by_name(part, n) != 0 || nx_view_by_name(part, sheet) != 0;
  };
  if (!taken(name)) return name;
  for (int k = 1; k < 1000; ++k) {
    std::string n = name;
    n += '_';
    n += std::to_string(k);
    if (nx_check_name(n, UF_OBJ_NAME_LEN - 2) != 0) return "";
    if (!taken(n)) return n;
  }
  return "";
}

// A right side with the expression names of the map replaced.
std::string renamed_right(const std::string& right, const std::map<std::string, std::string>& names) {
  auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::string out;
  for (std::size_t k = 0; k < right.size();) {
    const bool starts = (std::isalpha(static_cast<unsigned char>(right[k])) || right[k] == '_') &&
                        (k == 0 || !word_char(right[k - 1]));
    if (!starts) {
      out += right[k++];
      continue;
    }
    std::size_t end = k;
    while (end < right.size() && word_char(right[end])) ++end;
    const std::string word = right.substr(k, end - k);
    const auto it = names.find(word);
    out += it != names.end() ? it->second : word;
    k = end;
  }
  return out;
}

// New names for the source's expressions whose names the target holds:
// "<name>_<k>" with the smallest k free in both parts.
std::map<std::string, std::string> clashing_expression_names(const Nx_part& from, const Nx_part& to) {
  std::map<std::string, std::string> names;
  std::set<std::string> taken;
  for (const auto& [name, local] : from.expressions) taken.insert(name);
  for (const auto& [name, local] : to.expressions) taken.insert(name);
  std::vector<std::string> clashing;
  for (const auto& [name, local] : from.expressions)
    if (to.expressions.count(name)) clashing.push_back(name);
  std::sort(clashing.begin(), clashing.end());
  for (const std::string& name : clashing)
    for (int k = 1;; ++k) {
      std::string candidate = name + "_" + std::to_string(k);
      if (taken.insert(candidate).second) {
        names[name] = candidate;
        break;
      }
    }
  return names;
}

struct Copier {
  Nx_part& from;
  Nx_part& to;
  std::map<int, int> copied;  // store tag in from -> store tag in to
  std::vector<int> views;     // the drawing views copied (store tags in from)
  // Expressions renamed on the way (an import), else a clash is refused.
  std::map<std::string, std::string> renamed = {};
  bool rename_expressions = false;

  // Copies an object and what it links to first: 0, or a status.  A
  // drawing comes with its sheet view, under a name of its own in the
  // target part.
  int copy(int local) {
    if (copied.count(local)) return 0;
    Store_object o = *store_find(from.store, local);
    if (o.type == nx_face || o.type == nx_edge) return UF_ERR_WRONG_CLASS;
    if (o.type == nx_body) return copy_body(local, o);
    if (o.type == nx_view) return copy_view(local, std::move(o));
    if (o.type == nx_expression && rename_expressions) {
      std::string& name = o.properties[nx_p_name].text;
      const auto it = renamed.find(name);
      if (it != renamed.end()) name = it->second;
      o.properties[nx_p_first].text = renamed_right(o.properties[nx_p_first].text, renamed);
    }
    if (o.type == nx_expression && to.expressions.count(o.properties[nx_p_name].text)) return UF_ERR_EXPRESSION;
    if (o.type == nx_drawing) {
      o.properties[nx_p_name].text = free_drawing_name(to, o.properties[nx_p_name].text);
      if (o.properties[nx_p_name].text.empty()) return UF_ERR_NAME;
    }
    for (Store_property& p : o.properties)
      if (p.kind == Store_kind::links)
        for (int& link : p.ints) {
          if (link == 0) continue;
          if (int s = copy(link)) return s;
          link = copied.at(link);
        }
    const bool drawing = o.type == nx_drawing;
    const tag_t tag = nx_add(to, std::move(o));
    if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
    copied[local] = to.locals.at(tag);
    if (int s = copy_attributes(local)) return s;
    if (drawing)
      if (const int sheet = sheet_view_of(from, local)) return copy(sheet);
    return 0;
  }

  // A drawing's sheet or member view with its data record, after its
  // drawing (and a section view's parent view).  The sheet view is named
  // after the drawing's name in the target; a member view whose number or
  // name the target holds takes the target's next number.  A modelling
  // view is not transferable.
  int copy_view(int local, Store_object o) {
    const int data = nx_view_data_of(from, local);
    const int drawing = data ? nx_drawing_of_view(from, local) : 0;
    if (!drawing) return UF_PART_ERR_NOT_TRANSFERABLE;
    if (int s = copy(drawing)) return s;
    if (copied.count(local)) return 0;  // its drawing brought it
    Store_object d = *store_find(from.store, data);
    int& member = d.properties[vd_ints].ints[vi_member];
    std::string& name = o.properties[nx_p_name].text;
    if (member == 0) {
      name = store_find(to.store, copied.at(drawing))->properties[nx_p_name].text;
      name += "@0";
    } else if (member_number_used(to, member) || nx_view_by_name(to, name)) {
      member = next_member_number(to);
      std::string renamed = name.substr(0, name.rfind('@'));
      renamed += '@';
      renamed += std::to_string(member);
      if (nx_check_name(renamed, UF_OBJ_NAME_LEN) != 0 || nx_view_by_name(to, renamed)) return UF_ERR_NAME;
      name = renamed;
    }
    int& parent = d.properties[vd_parent].ints[0];
    if (parent) {
      if (int s = copy(parent)) return s;
      parent = copied.at(parent);
    }
    const tag_t tag = nx_add(to, std::move(o));
    if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
    const int mine = to.locals.at(tag);
    copied[local] = mine;
    d.properties[vd_links].ints = {mine, copied.at(drawing)};
    if (nx_add(to, std::move(d)) == NULL_TAG) return UF_ERR_TAGS_USED_UP;
    views.push_back(local);
    return copy_attributes(local);
  }

  // The per-view edits, erasures and view dependencies of the copied views
  // whose objects were copied too (an edit of an object left behind has
  // nothing to stand on in the target).
  int copy_view_edits() {
    for (int view : views) {
      std::vector<int> edits;
      for (int user : store_users(from.store, view)) {
        const Store_object* u = store_find(from.store, user);
        if (u && u->type == nx_view_edit && u->properties[ve_links].ints[0] == view &&
            copied.count(u->properties[ve_links].ints[1]))
          edits.push_back(user);
      }
      std::sort(edits.begin(), edits.end());
      edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
      for (int e : edits) {
        Store_object o = *store_find(from.store, e);
        for (int& link : o.properties[ve_links].ints) link = copied.at(link);
        if (nx_add(to, std::move(o)) == NULL_TAG) return UF_ERR_TAGS_USED_UP;
      }
    }
    return 0;
  }

  int copy_attributes(int local) {
    std::vector<int> attributes;
    for (int user : store_users(from.store, local)) {
      const Store_object* u = store_find(from.store, user);
      if (u && u->type == nx_attribute && u->properties[nx_a_owner].ints[0] == local) attributes.push_back(user);
    }
    std::sort(attributes.begin(), attributes.end());
    attributes.erase(std::unique(attributes.begin(), attributes.end()), attributes.end());
    for (int a : attributes) {
      Store_object o = *store_find(from.store, a);
      o.properties[nx_a_owner].ints[0] = copied.at(local);
      if (nx_add(to, std::move(o)) == NULL_TAG) return UF_ERR_TAGS_USED_UP;
    }
    return 0;
  }

  // The kernel body copied and wrapped; the body's faces and edges take
  // their originals' names and display properties, in the kernel's order.
  int copy_body(int local, const Store_object& body) {
    int kernel = 0, copy_tag = 0, ifail = 0;
    Nx_part* part;
    int found;
    if (int s = nx_body_kernel(nx_session_tag(from, local), part, found, kernel)) return s;
    COPYEN(&kernel, &copy_tag, &ifail);
    if (ifail != 0) return UF_ERR_KERNEL;
    tag_t tag = NULL_TAG;
    if (int s = nx_wrap_kernel_body(to, copy_tag, &tag)) {
      DELENT(&copy_tag, &ifail);
      return s;
    }
    const int mine = to.locals.at(tag);
    Store_object made_body = *store_find(to.store, mine);
    made_body.properties[nx_p_display] = body.properties[nx_p_display];
    made_body.properties[nx_p_name] = body.properties[nx_p_name];
    made_body.properties.back() = body.properties.back();  // the density
    const std::vector<Store_property> topology = {made_body.properties[nx_p_first + 1],
                                                  made_body.properties[nx_p_first + 2]};
    nx_replace(to, mine, std::move(made_body));
    copied[local] = mine;
    for (int k = 0; k < 2; ++k) {
      const std::vector<int>& old = body.properties[nx_p_first + 1 + k].ints;
      const std::vector<int>& now = topology[static_cast<std::size_t>(k)].ints;
      for (std::size_t i = 0; i < old.size() && i < now.size(); ++i) {
        const Store_object& original = *store_find(from.store, old[i]);
        Store_object o = *store_find(to.store, now[i]);
        o.properties[nx_p_display] = original.properties[nx_p_display];
        o.properties[nx_p_name] = original.properties[nx_p_name];
        nx_replace(to, now[i], std::move(o));
        copied[old[i]] = now[i];
        if (int s = copy_attributes(old[i])) return s;
      }
    }
    return copy_attributes(local);
  }
};

bool transferable(const Nx_part& part, int local) {
  int type = 0, subtype = 0;
  logical yes = false;
  UF_OBJ_ask_type_and_subtype(nx_session_tag(part, local), &type, &subtype);
  return UF_OBJ_is_type_transferable(type, &yes) == 0 && yes;
}

// A sheet or member view of a drawing: exported with its drawing.
bool drawing_view(const Nx_part& part, int local) {
  return store_find(part.store, local)->type == nx_view && nx_drawing_of_view(part, local) != 0;
}

// The features brought in by a copy follow the target's own in feature
// order (numbers and places after its last, in their order in the
// source), on the bodies and faces copied with them: those are kept as
// store tags, which the copy of links does not follow.
void place_copied_features(const Nx_part& from, Nx_part& to, const std::map<int, int>& copied) {
  std::vector<std::pair<int, int>> brought;  // place in the source, store tag in the target
  std::set<int> mine;
  for (const auto& [source, target] : copied) {
    const Store_object* o = store_find(to.store, target);
    if (!o || o->type != nx_feature) continue;
    brought.push_back({store_find(from.store, source)->properties[nx_f_numbers].ints[1], target});
    mine.insert(target);
  }
  if (brought.empty()) return;
  int number = 0, place = 0;
  for (const auto& [tag, local] : to.locals) {
    const Store_object* o = store_find(to.store, local);
    if (o->type != nx_feature || mine.count(local)) continue;
    number = std::max(number, o->properties[nx_f_numbers].ints[0]);
    place = std::max(place, o->properties[nx_f_numbers].ints[1]);
  }
  std::sort(brought.begin(), brought.end());
  for (const auto& [at, local] : brought) {
    Store_object o = *store_find(to.store, local);
    std::vector<int>& n = o.properties[nx_f_numbers].ints;
    n[0] = ++number;
    n[1] = ++place;
    const auto body = copied.find(n[2]);
    n[2] = body != copied.end() ? body->second : 0;
    std::vector<int> faces;
    for (int f : o.properties[nx_f_faces].ints) {
      const auto face = copied.find(f);
      if (face != copied.end()) faces.push_back(face->second);
    }
    o.properties[nx_f_faces].ints = std::move(faces);
    nx_replace(to, local, std::move(o));
  }
}

}  // namespace

int UF_PART_export_with_options(const char* new_part_name, int n_objects, const tag_t* objects,
                                const UF_PART_export_options_t* options) {
  if (int s = nx_enter("UF_PART_export_with_options")) return s;
  if (!new_part_name || !options || (n_objects > 0 && !objects)) return UF_ERR_NULL_ARGUMENT;
  Nx_part* work = nx_work();
  if (!work) return UF_ERR_NO_PART;
  if (n_objects < 0) return UF_ERR_BAD_VALUE;
  std::vector<int> locals;
  for (int k = 0; k < n_objects; ++k) {
    Nx_part* part;
    int local;
    if (int s = nx_find(objects[k], part, local)) return s;
    if (part != work) return UF_ERR_WRONG_CLASS;
    if (!transferable(*work, local) && !drawing_view(*work, local)) return UF_PART_ERR_NOT_TRANSFERABLE;
    locals.push_back(local);
  }
  const std::string file = nx_part_file_name(new_part_name);
  if (file == work->file_name) return UF_ERR_PART_LOADED;
  Nx_part* target = nx_loaded_part(file);
  const bool was_loaded = target != nullptr;
  tag_t target_tag = NULL_TAG;
  if (!target && options->new_part) {
    if (int s = UF_PART_new(new_part_name, work->store.settings.at("units").ints[0], &target_tag)) return s;
    target = nx_part_of_tag(target_tag);
  } else if (!target) {
    if (int s = nx_load_part(file, target)) return s;
  }
  Nx_session& session = nx_session();
  session.work = work;  // what is copied is no new object of the work part's drawing
  Copier copier{*work, *target, {}, {}};
  int status = 0;
  for (int local : locals)
    if ((status = copier.copy(local))) break;
  if (status == 0) status = copier.copy_view_edits();
  if (status == 0) status = nx_save_part(*target, target->file_name);
  session.work = work;
  if (!was_loaded) UF_PART_close(target->tag, 0, 1);
  session.work = work;
  return status;
}

int UF_PART_import(const char* part_name, const UF_import_part_modes_t* modes, const double dest_csys[6],
                   const double dest_point[3], double scale, tag_t* group) {
  if (int s = nx_enter("UF_PART_import")) return s;
  if (!part_name || !modes || !dest_csys || !dest_point || !group) return UF_ERR_NULL_ARGUMENT;
  *group = NULL_TAG;
  Nx_part* work = nx_work();
  if (!work) return UF_ERR_NO_PART;
  const double identity[6] = {1, 0, 0, 0, 1, 0};
  if (!std::equal(dest_csys, dest_csys + 6, identity) || dest_point[0] != 0 || dest_point[1] != 0 ||
      dest_point[2] != 0 || scale != 1.0)
    return UF_ERR_NOT_SUPPORTED;
  const std::string file = nx_part_file_name(part_name);
  if (file == work->file_name) return UF_ERR_PART_LOADED;
  Nx_part* source = nx_loaded_part(file);
  const bool was_loaded = source != nullptr;
  if (!source)
    if (int s = nx_load_part(file, source)) return s;
  std::vector<int> locals;
  for (const auto& [local, o] : source->store.objects) {
    const bool topology = o.type == nx_face || o.type == nx_edge || o.type == nx_attribute;
    // The source's WCS shares its type with the systems but stays behind:
    // a part holds one WCS.
    if (!topology && o.type != nx_wcs && transferable(*source, local)) locals.push_back(local);
  }
  std::sort(locals.begin(), locals.end());
  Copier copier{*source, *work, {}, {}};
  copier.rename_expressions = true;
  copier.renamed = clashing_expression_names(*source, *work);
  int status = 0;
  for (int local : locals)
    if ((status = copier.copy(local))) break;
  if (status == 0) place_copied_features(*source, *work, copier.copied);
  std::vector<tag_t> members;
  for (int local : locals)
    if (status == 0 && nx_displayable(store_find(source->store, local)->type))
      members.push_back(nx_session_tag(*work, copier.copied.at(local)));
  Nx_session& session = nx_session();
  if (!was_loaded) UF_PART_close(source->tag, 0, 1);
  session.work = work;
  if (status == 0 && modes->group_mode == 1 && !members.empty())
    status = UF_GROUP_create_group(members.data(), static_cast<int>(members.size()), group);
  return status;
}

int uf6511(const tag_t* body, tag_t* duplicate) {
  if (int s = nx_enter("uf6511")) return s;
  if (!body || !duplicate) return UF_ERR_NULL_ARGUMENT;
  *duplicate = NULL_TAG;
  Nx_part* part;
  int local, kernel;
  if (int s = nx_body_kernel(*body, part, local, kernel)) return s;
  Copier copier{*part, *part, {}, {}};
  if (int s = copier.copy(local)) return s;
  *duplicate = nx_session_tag(*part, copier.copied.at(local));
  return 0;
}
