// The body states of features in the part file: each body as it was
// before a feature changed it in place, and each body state a suppression
// put aside, so that a part opened again rolls its features back and
// forward as the session that made them did (a blend or chamfer of a
// tool body a boolean used up keeps its state of that body too: the
// boolean made again finds its edges there); and the source of each
// associative linked body, so that a part opened again still knows where
// its links come from.  They are "feature_state" and "link_source" objects
// after every other object of the text (see nx_part_file.cpp); a load
// takes them out of the part's store into its feature state, a save
// writes them from there into a copy of the store.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_transmit.h"

namespace {

// The properties of a feature state after the common two.
enum {
  st_links = 2,     // l2 the feature, the body
  st_role,          // i1 1 the body before the feature, 2 put aside by the feature's suppression,
                    //    3 the body before the feature, a tool a boolean used up since (no body link),
                    //    4 put aside by a suppression that made later features again (which the
                    //    session alone can give back)
  st_text,          // t  the kernel's transmit text of the state
  st_faces,         // i<f> the store tags of its faces, in the kernel's order
  st_face_display,  // i<5f> their displays
  st_edges,         // i<e> the same of its edges
  st_edge_display,  // i<5e>
  st_names          // t  the names of the faces, then the edges, each ended by a line feed
};
enum { role_before = 1, role_put_aside = 2, role_tool_before = 3, role_put_aside_remade = 4 };

// The properties of a link source after the common two.
enum {
  ls_feature = 2,  // l1 the linked body feature
  ls_file,         // t  the source's part file (relative to the part's folder unless it begins with "/")
  ls_body,         // i1 the source body (its store tag in that part)
  ls_seen          // t  the kernel's transmit text of the source body when the link last followed it
};

std::string folder_of(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool is_linked_body(const Store_object* f) {
  return f && f->type == nx_feature && f->properties[nx_f_kind].text == "LINKED_BODY";
}

int put_link(Store& copy, int feature, const Nx_link_source& link) {
  const Store_object* f = store_find(copy, feature);
  // A link whose feature is gone has nothing to follow.
  if (!is_linked_body(f) || link.stored.empty() || link.body <= 0 || link.seen.empty()) return 0;
  Store_object o;
  o.type = nx_link_source;
  o.properties = {f->properties[nx_p_display], nx_text(""), nx_links({feature}), nx_text(link.stored),
                  nx_ints({link.body}), nx_text(link.seen)};
  return store_insert(copy, std::move(o)) != 0 ? 0 : UF_ERR_TAGS_USED_UP;
}

// The state's faces or edges as the object keeps them.
void put_topology(const std::vector<std::pair<tag_t, Store_object>>& kept, const std::vector<int>& locals,
                  std::vector<int>& tags, std::vector<int>& displays, std::string& names) {
  for (std::size_t k = 0; k < kept.size(); ++k) {
    tags.push_back(k < locals.size() ? locals[k] : 0);
    const std::vector<int>& d = kept[k].second.properties[nx_p_display].ints;
    displays.insert(displays.end(), d.begin(), d.end());
    names += kept[k].second.properties[nx_p_name].text;
    names += '\n';
  }
}

// Whether the feature's state is that of a tool body a boolean used up
// since, kept for the feature to be made again with the boolean's tool:
// a blend's or chamfer's edges are found again by their places in it.
bool of_used_tool(const Nx_part& part, const Store& copy, int feature, const Nx_body_before& state) {
  const Store_object* body = state.body > 0 ? store_find(copy, state.body) : nullptr;
  return !body && !part.kernel_of.count(state.body) && !nx_body_taken_out(part, state.body) &&
         (nx_feature_flags(part, feature) & nx_flag_tool) != 0 && nx_edge_feature_has_edges(part, feature);
}

int put_state(const Nx_part& part, Store& copy, int feature, int role, const Nx_body_before& state) {
  const Store_object* f = store_find(copy, feature);
  const Store_object* body = store_find(copy, state.body);
  if (f && f->type == nx_feature && role == role_before && of_used_tool(part, copy, feature, state)) {
    role = role_tool_before;
    body = nullptr;
  } else if (!f || f->type != nx_feature || !body || body->type != nx_body ||
             (!part.kernel_of.count(state.body) && !nx_body_taken_out(part, state.body))) {
    // A state of a feature or body gone can never be taken back.
    return 0;
  }
  std::string text;
  if (kernel_transmit_text(state.kernel, &text) != 0) return UF_ERR_KERNEL;
  std::vector<int> faces, face_display, edges, edge_display;
  std::string names;
  put_topology(state.faces, state.face_locals, faces, face_display, names);
  put_topology(state.edges, state.edge_locals, edges, edge_display, names);
  Store_object o;
  o.type = nx_feature_state;
  o.properties = {(body ? body : f)->properties[nx_p_display], nx_text(""), nx_links({feature, body ? state.body : 0}),
                  nx_ints({role}),
                  nx_text(std::move(text)), nx_ints(std::move(faces)), nx_ints(std::move(face_display)),
                  nx_ints(std::move(edges)), nx_ints(std::move(edge_display)), nx_text(std::move(names))};
  return store_insert(copy, std::move(o)) != 0 ? 0 : UF_ERR_TAGS_USED_UP;
}

// A body out of the part with its creating feature's suppression is
// saved as the body it was, with its faces, edges and attributes: the
// part opens with it taken out again (the feature suppressed without a
// state of its own), and one saved after the unsuppression reads the
// same.
int put_taken_out(Store& copy, const Nx_body_before& state) {
  std::string text;
  if (kernel_transmit_text(state.kernel, &text) != 0) return UF_ERR_KERNEL;
  for (const auto* kept : {&state.faces, &state.edges}) {
    const std::vector<int>& locals = kept == &state.faces ? state.face_locals : state.edge_locals;
    for (std::size_t k = 0; k < kept->size() && k < locals.size(); ++k)
      if (store_insert_at(copy, locals[k], (*kept)[k].second) == 0) return UF_ERR_TAGS_USED_UP;
  }
  Store_object body = state.body_object;
  body.properties[nx_b_text] = nx_text(std::move(text));
  body.properties[nx_b_faces] = nx_links(state.face_locals);
  body.properties[nx_b_edges] = nx_links(state.edge_locals);
  if (store_insert_at(copy, state.body, std::move(body)) == 0) return UF_ERR_TAGS_USED_UP;
  for (const auto& [local, attribute] : state.attributes)
    if (store_insert_at(copy, local, attribute) == 0) return UF_ERR_TAGS_USED_UP;
  for (const auto& [set, place] : state.memberships) {
    const Store_object* o = store_find(copy, set);
    if (!o || o->type != nx_group) continue;
    Store_object with = *o;
    std::vector<int>& m = with.properties[nx_p_first].ints;
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(std::min(place, m.size())), state.body);
    store_replace(copy, set, std::move(with));
  }
  return 0;
}

// The next name of the names text from `at`: false when there is none.
bool next_name(const std::string& names, std::size_t& at, std::string& name) {
  const std::size_t end = names.find('\n', at);
  if (end == std::string::npos) return false;
  name = names.substr(at, end - at);
  at = end + 1;
  return true;
}

// The faces or edges of a stored state as the feature state keeps them:
// one still in the part under its session tag, one gone under a new one,
// the same in every state that keeps it (`gone`, by store tag), so that
// the states a body passes through agree on it.  False when the tags are
// used up.
bool take_topology(const Nx_part& part, Nx_kind kind, const std::vector<int>& tags, const std::vector<int>& displays,
                   const std::string& names, std::size_t& at, std::vector<std::pair<tag_t, Store_object>>& kept,
                   std::vector<int>& locals, std::map<int, tag_t>& gone) {
  for (std::size_t k = 0; k < tags.size(); ++k) {
    Store_object o;
    o.type = kind;
    std::string name;
    next_name(names, at, name);
    o.properties = {nx_ints(std::vector<int>(displays.begin() + static_cast<std::ptrdiff_t>(nx_d_count * k),
                                             displays.begin() + static_cast<std::ptrdiff_t>(nx_d_count * (k + 1)))),
                    nx_text(std::move(name))};
    tag_t tag = NULL_TAG;
    if (store_find(part.store, tags[k])) {
      tag = nx_session_tag(part, tags[k]);
    } else {
      const auto known = gone.find(tags[k]);
      tag = known != gone.end() ? known->second : nx_new_tag();
      if (tag != NULL_TAG) gone[tags[k]] = tag;
    }
    if (tag == NULL_TAG) return false;
    kept.push_back({tag, std::move(o)});
    locals.push_back(tags[k]);
  }
  return true;
}

}  // namespace

bool nx_state_keeps_face(const Store& store, int face) {
  if (face <= 0) return false;
  for (const auto& [tag, o] : store.objects)
    if (o.type == nx_feature_state) {
      const std::vector<int>& faces = o.properties[st_faces].ints;
      if (std::find(faces.begin(), faces.end(), face) != faces.end()) return true;
    }
  return false;
}

bool nx_has_feature_states(const Nx_part& part) {
  return !part.features.before.empty() || !part.features.suppressed.empty() || !part.features.links.empty();
}

int nx_feature_states_to_store(const Nx_part& part, Store& copy) {
  // They follow the last object, whatever tags the session has handed out
  // since: the same part saves to the same text.
  for (const auto& [feature, state] : part.features.suppressed)
    if (state.taken_out)
      if (int s = put_taken_out(copy, state)) return s;
  long long last = 0;
  for (const auto& entry : copy.objects) last = std::max(last, static_cast<long long>(entry.first));
  copy.next_tag = last + 1;
  for (const auto& [feature, state] : part.features.before)
    if (int s = put_state(part, copy, feature, role_before, state)) return s;
  for (const auto& [feature, state] : part.features.suppressed) {
    if (state.taken_out) continue;
    const auto record = part.features.suppressions.find(feature);
    const bool remade = record != part.features.suppressions.end() &&
                        (record->second.lost || !record->second.remade.empty());
    if (int s = put_state(part, copy, feature, remade ? role_put_aside_remade : role_put_aside, state)) return s;
  }
  for (const auto& [feature, link] : part.features.links)
    if (int s = put_link(copy, feature, link)) return s;
  return 0;
}

int nx_check_link_source(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p[ls_feature].ints.size() != 1 || p[ls_body].ints.size() != 1) return UF_ERR_BAD_VALUE;
  if (!is_linked_body(store_find(store, p[ls_feature].ints[0]))) return UF_ERR_WRONG_CLASS;
  const std::string& file = p[ls_file].text;
  if (file.empty() || p[ls_body].ints[0] <= 0 || p[ls_seen].text.empty()) return UF_ERR_BAD_VALUE;
  for (unsigned char c : file)
    if (c < 0x20 || c == 0x7f) return UF_ERR_BAD_VALUE;
  return 0;
}

int nx_check_feature_state(const Store& store, const Store_object& o) {
  const auto& p = o.properties;
  if (p[st_links].ints.size() != 2 || p[st_role].ints.size() != 1) return UF_ERR_BAD_VALUE;
  const int role = p[st_role].ints[0];
  if (role != role_before && role != role_put_aside && role != role_tool_before && role != role_put_aside_remade)
    return UF_ERR_BAD_VALUE;
  const Store_object* feature = store_find(store, p[st_links].ints[0]);
  const Store_object* body = store_find(store, p[st_links].ints[1]);
  if (!feature || feature->type != nx_feature) return UF_ERR_WRONG_CLASS;
  if (role == role_tool_before) {
    // The state of a used-up tool names no body, and its feature is a
    // boolean's tool.
    if (p[st_links].ints[1] != 0) return UF_ERR_BAD_VALUE;
    if (feature->properties[nx_f_numbers].ints.size() != 4 ||
        (feature->properties[nx_f_numbers].ints[3] & nx_flag_tool) == 0)
      return UF_ERR_WRONG_CLASS;
  } else if (!body || body->type != nx_body) {
    return UF_ERR_WRONG_CLASS;
  }
  if (p[st_text].text.empty()) return UF_ERR_BAD_VALUE;
  std::size_t names = 0;
  for (const auto& [tags, displays, kind] :
       {std::tuple{st_faces, st_face_display, nx_face}, std::tuple{st_edges, st_edge_display, nx_edge}}) {
    const std::vector<int>& t = p[tags].ints;
    const std::vector<int>& d = p[displays].ints;
    if (d.size() != nx_d_count * t.size()) return UF_ERR_BAD_VALUE;
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k] <= 0) return UF_ERR_BAD_VALUE;
      const Store_object* live = store_find(store, t[k]);
      if (live && live->type != kind) return UF_ERR_WRONG_CLASS;
      if (int s = nx_check_display(std::vector<int>(d.begin() + static_cast<std::ptrdiff_t>(nx_d_count * k),
                                                    d.begin() + static_cast<std::ptrdiff_t>(nx_d_count * (k + 1)))))
        return s;
    }
    names += t.size();
  }
  const std::string& text = p[st_names].text;
  if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) != names ||
      (!text.empty() && text.back() != '\n'))
    return UF_ERR_BAD_VALUE;
  std::size_t at = 0;
  std::string name;
  while (next_name(text, at, name))
    if (!name.empty())
      if (int s = nx_check_name(name, UF_OBJ_NAME_LEN)) return s;
  return 0;
}

void nx_feature_states_take(Store& store, std::size_t first_object_line, std::vector<int>& tags,
                            std::vector<Nx_stored_state>& taken) {
  taken.clear();
  long long next = 1;
  for (std::size_t rank = 0; rank < tags.size(); ++rank) {
    const Store_object& o = *store_find(store, tags[rank]);
    if (o.type == nx_link_source) {
      taken.push_back({o, first_object_line + rank});
      continue;
    }
    if (o.type != nx_feature_state) {
      next = std::max(next, static_cast<long long>(tags[rank]) + 1);
      continue;
    }
    taken.push_back({o, first_object_line + rank});
    for (int k : {st_faces, st_edges})
      for (int t : o.properties[k].ints) next = std::max(next, static_cast<long long>(t) + 1);
  }
  if (taken.empty()) return;
  std::size_t kept = 0;
  for (int tag : tags) {
    const int type = store_find(store, tag)->type;
    if (type == nx_feature_state || type == nx_link_source) store_erase(store, tag);
    else tags[kept++] = tag;
  }
  tags.resize(kept);
  // The states followed the last object of the save; the tags of the
  // faces and edges they keep are never handed out to others.
  store.next_tag = next;
}

int nx_feature_states_from_store(Nx_part& part, std::vector<Nx_stored_state>& taken, std::string* reason) {
  auto refuse = [&](const Nx_stored_state& at, const char* why) {
    nx_release_bodies_before(part);
    *reason = "line ";
    *reason += std::to_string(at.line);
    *reason += ": ";
    *reason += why;
    return UF_ERR_BAD_FILE;
  };
  std::map<int, tag_t> gone;
  for (const Nx_stored_state& s : taken) {
    const auto& p = s.object.properties;
    if (s.object.type == nx_link_source) {
      const int feature = p[ls_feature].ints[0];
      if (part.features.links.count(feature)) return refuse(s, "a link source given twice");
      const std::string& file = p[ls_file].text;
      Nx_link_source link;
      link.stored = file;
      link.file = file[0] == '/' ? file : folder_of(part.file_name) + file;
      link.body = p[ls_body].ints[0];
      link.seen = p[ls_seen].text;
      part.features.links[feature] = std::move(link);
      continue;
    }
    const int feature = p[st_links].ints[0];
    Nx_body_before state;
    state.body = p[st_links].ints[1];
    std::string why;
    if (kernel_receive_text(p[st_text].text, &state.kernel, &why) != 0)
      return refuse(s, "a feature state the kernel does not receive");
    std::size_t at = 0;
    const bool tagged =
        take_topology(part, nx_face, p[st_faces].ints, p[st_face_display].ints, p[st_names].text, at, state.faces,
                      state.face_locals, gone) &&
        take_topology(part, nx_edge, p[st_edges].ints, p[st_edge_display].ints, p[st_names].text, at, state.edges,
                      state.edge_locals, gone);
    if (!tagged) {
      nx_drop_body_before(state);
      nx_release_bodies_before(part);
      *reason = "the tags are used up";
      return UF_ERR_TAGS_USED_UP;
    }
    if (!nx_body_state_fits(state)) {
      nx_drop_body_before(state);
      return refuse(s, "a feature state whose faces or edges are not those listed");
    }
    const bool suppressed =
        (store_find(part.store, feature)->properties[nx_f_numbers].ints[3] & nx_flag_suppressed) != 0;
    const int role = p[st_role].ints[0];
    const bool put_aside = role == role_put_aside || role == role_put_aside_remade;
    auto& into = put_aside ? part.features.suppressed : part.features.before;
    const char* wrong = into.count(feature)          ? "a feature state given twice"
                        : put_aside && !suppressed ? "a put-aside state of a feature not suppressed"
                                                   : nullptr;
    if (wrong) {
      nx_drop_body_before(state);
      return refuse(s, wrong);
    }
    into[feature] = std::move(state);
    if (role == role_put_aside_remade) part.features.suppressions[feature].lost = true;
  }
  // A suppressed feature that made its body, saved without a state of its
  // own: the body it made goes out of the part again.
  const bool modified = part.modified;
  for (int f : nx_features_in_order(part)) {
    const Store_object* o = store_find(part.store, f);
    if ((o->properties[nx_f_numbers].ints[3] & nx_flag_suppressed) == 0 || part.features.suppressed.count(f) ||
        !nx_feature_creates_body(part, f))
      continue;
    Nx_body_before kept;
    if (int s = nx_take_body_out(part, nx_feature_body(part, f), kept)) {
      nx_release_bodies_before(part);
      *reason = "a body of a suppressed feature that cannot be put aside";
      return s;
    }
    part.features.suppressed[f] = std::move(kept);
  }
  part.modified = modified;
  return 0;
}
