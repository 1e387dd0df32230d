// Feature records of the NX Open layer: their names, expressions, order,
// parents and children, the queries on them, the active body, expression
// edits and the part file's checks of the feature kinds.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_read_state.h"
#include "platform/nxopen/core/nx_sketch_extra.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/model/nx_profile_regenerate.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/store/store_checks.h"

int nx_feature_flags(const Nx_part& part, int feature) {
  return store_find(part.store, feature)->properties[nx_f_numbers].ints[3];
}

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

bool alive(const Nx_part& part, int local, Nx_kind kind) {
  const Store_object* o = local > 0 ? object_of(part, local) : nullptr;
  return o && o->type == kind;
}

int find_feature(tag_t feature, Nx_part*& part, int& local) { return nx_find_kind(feature, nx_feature, part, local); }

int numbers(const Nx_part& part, int local, int which) {
  return object_of(part, local)->properties[nx_f_numbers].ints[static_cast<std::size_t>(which)];
}

// The features that list the feature as a parent.
// The parents a feature answers: those it was made from, but a boolean of
// a target and a tool answers only the tool's feature (the target's body
// goes on as the boolean's own; NX lists the tool as its parent), and a
// trimmed body answers the feature of its tool after its body's.
std::vector<int> parents_answered(const Nx_part& part, int local) {
  const Store_object* o = object_of(part, local);
  const std::vector<int>& up = o->properties[nx_f_parents].ints;
  const std::string& k = o->properties[nx_f_kind].text;
  if ((k == "UNITE" || k == "SUBTRACT" || k == "INTERSECT") && up.size() == 2) return {up.back()};
  if (k == "TRIM_BODY") {
    const int tool = nx_trim_body_tool_feature(part, local);
    if (tool != 0 && tool != local && std::find(up.begin(), up.end(), tool) == up.end()) {
      std::vector<int> with = up;
      with.push_back(tool);
      return with;
    }
  }
  return up;
}

std::vector<int> children_of(const Nx_part& part, int local) {
  std::vector<int> children;
  for (int user : store_users(part.store, local)) {
    const Store_object* u = object_of(part, user);
    if (!u || u->type != nx_feature) continue;
    const std::vector<int> up = parents_answered(part, user);
    if (std::find(up.begin(), up.end(), local) != up.end() &&
        std::find(children.begin(), children.end(), user) == children.end())
      children.push_back(user);
  }
  std::sort(children.begin(), children.end());
  return children;
}

tag_t* hand_out_tags(const Nx_part& part, const std::vector<int>& locals) {
  if (locals.empty()) return nullptr;
  tag_t* tags = static_cast<tag_t*>(nx_hand_out(locals.size() * sizeof(tag_t)));
  if (tags)
    for (std::size_t k = 0; k < locals.size(); ++k) tags[k] = nx_session_tag(part, locals[k]);
  return tags;
}

// Whether a parameter text is the name of an expression of the part alone.
bool names_expression(const Nx_part& part, const std::string& text, std::string& name) {
  std::string left, right;
  nx_split_expression(text, left, right);
  if (!left.empty() || !part.expressions.count(right)) return false;
  name = right;
  return true;
}

}  // namespace

std::string nx_feature_name(const Nx_part& part, int local) {
  const Store_object* o = object_of(part, local);
  std::string name = o->properties[nx_f_kind].text;
  // A tube is NX's swept feature named as a cable.
  if (name == "TUBE") name = "CABLE";
  // A section view's cut is named after its view (nx_section_cuts.h).
  if (name == "CUT" && !o->properties[nx_p_name].text.empty()) name = o->properties[nx_p_name].text;
  name += '(';
  name += std::to_string(numbers(part, local, 0));
  name += ')';
  return name;
}

std::vector<int> nx_features_in_order(const Nx_part& part) {
  std::vector<std::pair<int, int>> placed;
  for (const auto& [tag, local] : part.locals)
    if (object_of(part, local)->type == nx_feature) placed.push_back({numbers(part, local, 1), local});
  std::sort(placed.begin(), placed.end());
  std::vector<int> order;
  for (const auto& p : placed) order.push_back(p.second);
  return order;
}

int nx_feature_target(const Nx_part& part) {
  if (alive(part, part.features.active_body, nx_body)) return part.features.active_body;
  int last = 0;
  for (const auto& [local, kernel] : part.kernel_of)
    if (object_of(part, local)->type == nx_body) last = std::max(last, local);
  return last;
}

int nx_feature_expressions_check(const Nx_part& part, const std::vector<std::string>& texts,
                                 std::vector<double>& values) {
  values.clear();
  std::set<std::string> made;
  for (const std::string& text : texts) {
    std::string name, left, right;
    double value = 0;
    if (names_expression(part, text, name)) {
      const Store_object* e = object_of(part, part.expressions.at(name));
      if (int s = nx_expression_value(part, e->properties[nx_p_first].text, value)) return s;
    } else {
      nx_split_expression(text, left, right);
      if (text.find('=') != std::string::npos && !nx_expression_identifier(left)) return UF_ERR_EXPRESSION;
      if (right.empty() || right.find('=') != std::string::npos) return UF_ERR_EXPRESSION;
      if (!left.empty() && (part.expressions.count(left) || !made.insert(left).second)) return UF_ERR_NAME;
      if (int s = nx_expression_value(part, right, value)) return s;
    }
    values.push_back(value);
  }
  return 0;
}

int nx_feature_expressions_make(Nx_part& part, const std::vector<std::string>& texts, std::vector<int>& locals) {
  locals.clear();
  // The names the texts give: a name NX chooses for an unnamed one passes
  // them, so that the feature's own named text still finds its name free.
  std::set<std::string> given;
  for (const std::string& text : texts) {
    std::string left, right;
    nx_split_expression(text, left, right);
    if (!left.empty()) given.insert(left);
  }
  for (const std::string& text : texts) {
    std::string name, left, right;
    int local = 0;
    if (names_expression(part, text, name)) {
      local = part.expressions.at(name);
    } else {
      nx_split_expression(text, left, right);
      int next = part.store.settings.at("next_expression").ints[0];
      const bool chosen = left.empty();
      while (left.empty()) {
        char candidate[16];
        std::snprintf(candidate, sizeof candidate, "p%d", next++);
        if (!part.expressions.count(candidate) && !given.count(candidate)) left = candidate;
      }
      int s = nx_make_expression(part, left, right, &local);
      if (s == 0 && chosen) part.store.settings["next_expression"] = nx_ints({next});
      if (s) {
        // Nothing of a refused feature stays.
        for (std::size_t k = 0; k < locals.size(); ++k)
          if (store_users(part.store, locals[k]).empty() && !names_expression(part, texts[k], name))
            nx_remove(part, locals[k]);
        locals.clear();
        return s;
      }
    }
    locals.push_back(local);
  }
  return 0;
}

tag_t nx_add_feature(Nx_part& part, const std::string& kind, const std::vector<int>& expressions,
                     const std::vector<int>& parents, int body, const std::vector<int>& faces,
                     const std::vector<double>& data, const std::vector<int>& inputs) {
  int number = 0, place = 0;
  for (const auto& [tag, local] : part.kind_locals[nx_feature]) {
    number = std::max(number, numbers(part, local, 0));
    place = std::max(place, numbers(part, local, 1));
  }
  Store_object o;
  o.type = nx_feature;
  o.properties = {nx_new_display(part, nx_feature), nx_text(""), nx_text(kind),
                  nx_ints({number + 1, place + 1, body, 0}), nx_links(expressions), nx_links(parents),
                  nx_ints(faces), nx_reals(data.data(), static_cast<int>(data.size())), nx_links(inputs)};
  return nx_add(part, std::move(o));
}

int nx_trim_body_tool(const Nx_part& part, int feature) {
  const Store_object* f = object_of(part, feature);
  if (!f || f->type != nx_feature || f->properties[nx_f_inputs].ints.empty()) return 0;
  const int input = f->properties[nx_f_inputs].ints[0];
  const Store_object* o = input > 0 ? object_of(part, input) : nullptr;
  if (!o) return 0;
  if (o->type == nx_feature) {
    // A datum plane feature: its datum plane.
    for (const auto& [tag, local] : part.locals)
      if (object_of(part, local)->type == nx_datum_plane && nx_datum_feature(part, local) == input) return local;
    return 0;
  }
  if (o->type == nx_face) {
    // A face of a sheet: the sheet; a face of a solid stays itself.
    for (const auto& [tag, local] : part.locals) {
      const Store_object* b = object_of(part, local);
      if (b->type != nx_body) continue;
      const std::vector<int>& faces = b->properties[nx_p_first + 1].ints;
      if (std::find(faces.begin(), faces.end(), input) == faces.end()) continue;
      const auto kernel = part.kernel_of.find(local);
      return kernel != part.kernel_of.end() && nx_body_kind(kernel->second) == KERNEL_BODY_SHEET ? local : input;
    }
    return 0;
  }
  return input;
}

namespace {

// The latest feature before the trim on the trim's tool when that is a
// sheet body, else 0.
int sheet_tool_feature(const Nx_part& part, int feature) {
  const int tool = nx_trim_body_tool(part, feature);
  const auto kernel = part.kernel_of.find(tool);
  if (!alive(part, tool, nx_body) || kernel == part.kernel_of.end() || nx_body_kind(kernel->second) != KERNEL_BODY_SHEET)
    return 0;
  int found = 0;
  for (int g : nx_features_in_order(part)) {
    if (g == feature) break;
    if (nx_feature_body(part, g) == tool) found = g;
  }
  return found;
}

}  // namespace

int nx_trim_body_tool_feature(const Nx_part& part, int feature) {
  const Store_object* f = object_of(part, feature);
  if (!f || f->type != nx_feature || f->properties[nx_f_inputs].ints.empty()) return 0;
  const int input = f->properties[nx_f_inputs].ints[0];
  const Store_object* o = input > 0 ? object_of(part, input) : nullptr;
  if (!o) return 0;
  if (o->type == nx_feature) return input;
  if (o->type == nx_datum_plane) return nx_datum_feature(part, input);
  return sheet_tool_feature(part, feature);
}

int nx_feature_body(const Nx_part& part, int local) {
  const int body = numbers(part, local, 2);
  return alive(part, body, nx_body) ? body : 0;
}

void nx_features_move_body(Nx_part& part, int from, int to) {
  for (const auto& [tag, local] : Nx_tag_map(part.locals)) {
    const Store_object* o = object_of(part, local);
    if (o->type != nx_feature || o->properties[nx_f_numbers].ints[2] != from) continue;
    Store_object changed = *o;
    changed.properties[nx_f_numbers].ints[2] = to;
    nx_replace(part, local, std::move(changed));
  }
}

void nx_features_to_store(Nx_part& part) {
  // The faces a kept body state holds can come back (a later feature
  // deleted or suppressed gives its body back as it was): the features
  // that made them keep them listed.
  std::set<int> kept_faces;
  auto keep = [&](const Nx_body_before& state) { kept_faces.insert(state.face_locals.begin(), state.face_locals.end()); };
  for (const auto& [feature, state] : part.features.before) keep(state);
  for (const auto& [feature, state] : part.features.suppressed) keep(state);
  for (const auto& [feature, record] : part.features.suppressions)
    for (const auto& [f, state] : record.remade_before) keep(state);
  for (const auto& [tag, local] : Nx_tag_map(part.kind_locals[nx_feature])) {
    const Store_object* o = object_of(part, local);
    Store_object kept = *o;
    int& body = kept.properties[nx_f_numbers].ints[2];
    // A body out of the part with a suppression is the feature's still.
    if (!alive(part, body, nx_body) && !nx_body_taken_out(part, body)) body = 0;
    // A suppressed feature's faces are put aside with the body's state
    // before it, not gone: its list is kept whole for the unsuppression
    // (their tags are never handed out again).  Others lose the faces
    // that are gone for good.
    auto& faces = kept.properties[nx_f_faces].ints;
    if ((kept.properties[nx_f_numbers].ints[3] & nx_flag_suppressed) == 0)
      faces.erase(std::remove_if(faces.begin(), faces.end(),
                                 [&](int f) { return !alive(part, f, nx_face) && !kept_faces.count(f); }),
                  faces.end());
    if (kept.properties[nx_f_numbers].ints != o->properties[nx_f_numbers].ints ||
        faces.size() != o->properties[nx_f_faces].ints.size())
      nx_replace(part, local, std::move(kept));
  }
}

int nx_check_feature_kinds(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  auto kind_of = [&](int link) {
    const Store_object* t = store_find(store, link);
    return t ? t->type : -1;
  };
  auto finite = [](const std::vector<double>& v) { return store_finite(v.data(), v.size()); };
  switch (o.type) {
    case nx_feature: {
      if (p[nx_f_kind].text.empty() || p[nx_f_kind].text.size() > 24) return UF_ERR_NAME;
      if (p[nx_f_numbers].ints.size() != 4 || p[nx_f_numbers].ints[0] < 1) return UF_ERR_BAD_VALUE;
      const int body = p[nx_f_numbers].ints[2];
      if (body != 0 && kind_of(body) != nx_body) return UF_ERR_WRONG_CLASS;
      for (int e : p[nx_f_expressions].ints)
        if (kind_of(e) != nx_expression) return UF_ERR_WRONG_CLASS;
      for (int f : p[nx_f_parents].ints)
        if (kind_of(f) != nx_feature) return UF_ERR_WRONG_CLASS;
      // A suppressed feature's faces are aside: their tags name nothing;
      // so may those of another feature that a body state keeps.
      const bool aside = (p[nx_f_numbers].ints[3] & nx_flag_suppressed) != 0;
      for (int f : p[nx_f_faces].ints)
        if (aside ? f <= 0 || (kind_of(f) != -1 && kind_of(f) != nx_face)
                  : kind_of(f) != nx_face && (kind_of(f) != -1 || !nx_state_keeps_face(store, f)))
          return UF_ERR_WRONG_CLASS;
      for (int i : p[nx_f_inputs].ints)
        if (kind_of(i) < 0 || kind_of(i) == nx_attribute) return UF_ERR_WRONG_CLASS;
      return finite(p[nx_f_data].reals) ? 0 : UF_ERR_BAD_VALUE;
    }
    case nx_sketch: {
      if (p[nx_s_plane].reals.size() != 9 || !finite(p[nx_s_plane].reals)) return UF_ERR_BAD_VALUE;
      if (p[nx_s_state].ints.size() < 2 || p[nx_s_state].ints[0] < 1 || p[nx_s_state].ints[0] > 5)
        return UF_ERR_BAD_VALUE;
      if (int s = nx_check_sketch_subtype(p[nx_s_state].ints)) return s;
      for (int g : p[nx_s_geometry].ints) {
        const int k = kind_of(g);
        if (k != nx_point && k != nx_line && k != nx_arc && k != nx_conic && k != nx_spline) return UF_ERR_WRONG_CLASS;
      }
      return nx_check_name(p[nx_p_name].text, UF_OBJ_NAME_LEN);
    }
    case nx_sketch_constraint: {
      const auto& v = p[nx_c_values].ints;
      const auto& l = p[nx_c_links].ints;
      if (v.size() < 2 || (v.size() - 2) % 3 != 0 || (v[0] != 1 && v[0] != 2) || l.size() != 2) return UF_ERR_BAD_VALUE;
      if (kind_of(l[0]) != nx_sketch) return UF_ERR_WRONG_CLASS;
      if (v[0] == 1 ? kind_of(l[1]) != nx_expression : l[1] != 0) return UF_ERR_WRONG_CLASS;
      const std::size_t n = (v.size() - 2) / 3;
      const std::size_t geometry = store_find(store, l[0])->properties[nx_s_geometry].ints.size();
      for (std::size_t k = 0; k < n; ++k)
        if (v[2 + 3 * k] < 0 || static_cast<std::size_t>(v[2 + 3 * k]) >= geometry) return UF_ERR_BAD_VALUE;
      const auto& r = p[nx_c_reals].reals;
      if (!finite(r)) return UF_ERR_BAD_VALUE;
      if (v[0] == 1) return r.size() == 3 + n ? 0 : UF_ERR_BAD_VALUE;
      // A geometric constraint's help data, then (where one geometry has
      // help data, in parts written since they were kept) each geometry's
      // help kind.
      if (r.size() == 4 * n) return 0;
      if (r.size() != 5 * n) return UF_ERR_BAD_VALUE;
      for (std::size_t k = 4 * n; k < 5 * n; ++k)
        if (r[k] != 0 && r[k] != 1 && r[k] != 2) return UF_ERR_BAD_VALUE;
      return 0;
    }
    case nx_xform:
      return p[nx_x_place].reals.size() == 12 && finite(p[nx_x_place].reals) ? nx_check_matrix(p[nx_x_place].reals.data() + 3)
                                                                                 : UF_ERR_BAD_VALUE;
    default: return UF_ERR_BAD_VALUE;
  }
}

int UF_MODL_ask_feat_body(tag_t feature, tag_t* body) {
  if (int s = nx_enter("UF_MODL_ask_feat_body")) return s;
  if (!body) return UF_ERR_NULL_ARGUMENT;
  *body = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  const int b = nx_feature_body(*part, local);
  if (b == 0) return UF_ERR_BAD_TAG;
  *body = nx_session_tag(*part, b);
  return 0;
}

int UF_MODL_ask_feat_name(tag_t feature, char** name) {
  if (int s = nx_enter("UF_MODL_ask_feat_name")) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  *name = nx_hand_out_text(nx_feature_name(*part, local));
  return *name ? 0 : UF_ERR_BAD_VALUE;
}

int UF_MODL_ask_feat_faces(tag_t feature, uf_list_p_t* faces) {
  if (int s = nx_enter("UF_MODL_ask_feat_faces")) return s;
  if (!faces) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  auto* list = new uf_list_s;
  for (int f : object_of(*part, local)->properties[nx_f_faces].ints)
    if (alive(*part, f, nx_face)) list->items.push_back(nx_session_tag(*part, f));
  nx_session().lists.insert(list);
  *faces = list;
  return 0;
}

int UF_MODL_ask_object_feat(tag_t object, tag_t* feature) {
  if (int s = nx_enter("UF_MODL_ask_object_feat")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find(object, part, local)) return s;
  const int kind = object_of(*part, local)->type;
  if (kind == nx_feature) {
    *feature = object;
    return 0;
  }
  if (kind == nx_datum_plane || kind == nx_datum_axis) {
    *feature = nx_session_tag(*part, nx_datum_feature(*part, local));
    return *feature == NULL_TAG ? UF_ERR_WRONG_CLASS : 0;
  }
  for (int f : nx_features_in_order(*part)) {
    const Store_object* o = object_of(*part, f);
    const auto& inputs = o->properties[nx_f_inputs].ints;
    const bool made_it = kind == nx_body ? nx_feature_body(*part, f) == local
                                          : kind == nx_sketch && !inputs.empty() && inputs[0] == local &&
                                                o->properties[nx_f_kind].text == "SKETCH";
    if (made_it) {
      *feature = nx_session_tag(*part, f);
      return 0;
    }
  }
  return UF_ERR_WRONG_CLASS;
}

int UF_MODL_ask_next_feature(tag_t feature, tag_t* next) {
  if (int s = nx_enter("UF_MODL_ask_next_feature")) return s;
  if (!next) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  const std::vector<int> order = nx_features_in_order(*part);
  const auto it = std::find(order.begin(), order.end(), local);
  *next = it + 1 == order.end() ? NULL_TAG : nx_session_tag(*part, *(it + 1));
  return 0;
}

int UF_MODL_ask_feat_relatives(tag_t feature, int* num_parents, tag_t** parents, int* num_children,
                               tag_t** children) {
  if (int s = nx_enter("UF_MODL_ask_feat_relatives")) return s;
  if (!num_parents || !parents || !num_children || !children) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  const std::vector<int> up = parents_answered(*part, local);
  const std::vector<int> down = children_of(*part, local);
  *num_parents = static_cast<int>(up.size());
  *parents = hand_out_tags(*part, up);
  *num_children = static_cast<int>(down.size());
  *children = hand_out_tags(*part, down);
  return 0;
}

int UF_MODL_reorder_feature(tag_t target, uf_list_p_t features, int method) {
  if (int s = nx_enter("UF_MODL_reorder_feature")) return s;
  if (!nx_session().lists.count(features)) return UF_ERR_BAD_VALUE;
  if (method != 1 && method != 2) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int target_local;
  if (int s = find_feature(target, part, target_local)) return s;
  std::vector<int> moved;
  for (tag_t f : features->items) {
    Nx_part* p;
    int local;
    if (int s = find_feature(f, p, local)) return s;
    if (p != part) return UF_ERR_WRONG_CLASS;
    if (local == target_local) return UF_ERR_BAD_VALUE;
    if (std::find(moved.begin(), moved.end(), local) == moved.end()) moved.push_back(local);
  }
  std::vector<int> order = nx_features_in_order(*part);
  std::vector<int> kept;
  for (int f : order)
    if (std::find(moved.begin(), moved.end(), f) == moved.end()) kept.push_back(f);
  std::sort(moved.begin(), moved.end(), [&](int a, int b) { return numbers(*part, a, 1) < numbers(*part, b, 1); });
  auto at = std::find(kept.begin(), kept.end(), target_local);
  if (method == 2) ++at;
  kept.insert(at, moved.begin(), moved.end());
  // Every feature after its parents.
  std::map<int, std::size_t> place;
  for (std::size_t k = 0; k < kept.size(); ++k) place[kept[k]] = k;
  for (int f : kept)
    for (int parent : object_of(*part, f)->properties[nx_f_parents].ints)
      if (place.count(parent) && place[parent] > place[f]) return UF_ERR_BAD_VALUE;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    Store_object o = *object_of(*part, kept[k]);
    if (o.properties[nx_f_numbers].ints[1] == static_cast<int>(k) + 1) continue;
    o.properties[nx_f_numbers].ints[1] = static_cast<int>(k) + 1;
    nx_replace(*part, kept[k], std::move(o));
  }
  return 0;
}

int UF_MODL_active_part(tag_t body, int flag) {
  if (int s = nx_enter("UF_MODL_active_part")) return s;
  if (flag != 0) return UF_ERR_BAD_VALUE;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (body == NULL_TAG) {
    part->features.active_body = 0;
    return 0;
  }
  Nx_part* owner;
  int local;
  if (int s = nx_find_kind(body, nx_body, owner, local)) return s;
  if (owner != part) return UF_ERR_WRONG_CLASS;
  part->features.active_body = local;
  return 0;
}

int UF_MODL_edit_exp(const char* expression) {
  if (int s = nx_enter("UF_MODL_edit_exp")) return s;
  if (!expression) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  std::string left, right;
  nx_split_expression(expression, left, right);
  const auto it = part->expressions.find(left);
  if (it == part->expressions.end()) return UF_ERR_EXPRESSION;
  if (right.empty() || right.find('=') != std::string::npos) return UF_ERR_EXPRESSION;
  // The new right side must evaluate (no loop back to the expression).
  const int local = it->second;
  Store_object changed = *object_of(*part, local);
  const Store_object before = changed;
  changed.properties[nx_p_first].text = right;
  nx_replace(*part, local, std::move(changed));
  double value;
  if (int s = nx_expression_value(*part, right, value)) {
    nx_replace(*part, local, before);
    return s;
  }
  // The features using it follow at the next update, which puts the
  // first right side back if they cannot.
  part->features.edited.emplace(local, before.properties[nx_p_first].text);
  return 0;
}

int UF_MODL_rename_exp(const char* old_name, const char* new_name) {
  if (int s = nx_enter("UF_MODL_rename_exp")) return s;
  if (!old_name || !new_name) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const auto it = part->expressions.find(old_name);
  if (it == part->expressions.end()) return UF_ERR_EXPRESSION;
  const std::string from = old_name, to = new_name;
  if (!nx_expression_identifier(to)) return UF_ERR_NAME;
  if (from == to) return 0;
  if (part->expressions.count(to)) return UF_ERR_NAME;
  const int renamed = it->second;
  // References in other right sides follow the new name.
  for (const auto& [name, local] : std::map<std::string, int>(part->expressions.begin(), part->expressions.end())) {
    if (local == renamed) continue;
    const std::string& right = object_of(*part, local)->properties[nx_p_first].text;
    const std::vector<std::string> names = nx_expression_names(*part, right);
    if (std::find(names.begin(), names.end(), from) == names.end()) continue;
    std::string rewritten;
    for (std::size_t k = 0; k < right.size();) {
      const bool starts = (std::isalpha(static_cast<unsigned char>(right[k])) || right[k] == '_') &&
                          (k == 0 || !(std::isalnum(static_cast<unsigned char>(right[k - 1])) || right[k - 1] == '_'));
      if (!starts) {
        rewritten += right[k++];
        continue;
      }
      std::size_t end = k;
      while (end < right.size() && (std::isalnum(static_cast<unsigned char>(right[end])) || right[end] == '_')) ++end;
      const std::string word = right.substr(k, end - k);
      rewritten += word == from ? to : word;
      k = end;
    }
    Store_object o = *object_of(*part, local);
    o.properties[nx_p_first].text = rewritten;
    nx_replace(*part, local, std::move(o));
  }
  Store_object o = *object_of(*part, renamed);
  o.properties[nx_p_name].text = to;
  nx_replace(*part, renamed, std::move(o));
  return 0;
}

int UF_MODL_update() {
  if (int s = nx_enter("UF_MODL_update")) return s;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The sketches are solved first at their dimensions' new values; then
  // the features whose expressions or curves changed are made again; when
  // one cannot take its new values the edits are refused: their
  // expressions get their right sides back, the sketches their geometry,
  // and no body changes.
  std::map<int, std::string> edited;
  edited.swap(part->features.edited);
  Nx_sketches_before sketches;
  nx_sketches_solve_first(*part, sketches);
  if (int s = nx_features_regenerate(*part)) {
    for (const auto& [local, right] : edited) {
      const Store_object* o = object_of(*part, local);
      if (!o || o->type != nx_expression) continue;
      Store_object back = *o;
      back.properties[nx_p_first].text = right;
      nx_replace(*part, local, std::move(back));
    }
    nx_sketches_put_back(*part, sketches);
    return s;
  }
  part->features.moved.clear();
  nx_links_update(*part);
  return 0;
}

int nx_ask_expression_users(tag_t expression, std::vector<tag_t>* users) {
  if (!users) return UF_ERR_NULL_ARGUMENT;
  users->clear();
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(expression, nx_expression, part, local)) return s;
  std::set<int> seen;
  for (int user : store_users(part->store, local)) {
    const int kind = object_of(*part, user)->type;
    if ((kind == nx_feature || kind == nx_sketch_constraint) && seen.insert(user).second) {}
  }
  for (int user : seen) users->push_back(nx_session_tag(*part, user));
  return 0;
}
