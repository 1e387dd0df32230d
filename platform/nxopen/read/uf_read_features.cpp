// The read side of features: NX's type texts, body feature lists, signs,
// directions and locations, references with NX's parent texts, sets,
// linked body sources, expressions of a feature and the mirror matrix.
#include "platform/nxopen/api/uf_read_features.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read_shells.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/nxopen/drafting/nx_parameter_texts.h"
#include "platform/nxopen/model/nx_fixture_blends.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

// Yields null when the store holds no object under this local number, so a caller that isn't sure
// of the number has to test the result before using it.
const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// Turns a session tag into its part and the object's local number, and fails unless the tag names
// a feature. Nearly every routine below starts with it, and part and local may be used only when
// it returns 0.
int find_feature(tag_t feature, Nx_part*& part, int& local) { return nx_find_kind(feature, nx_feature, part, local); }

// Dereferences the lookup unchecked, so local must already be known to be a feature, for instance
// from find_feature, a parent list or nx_features_in_order. The reference points into the stored
// object.
const std::string& kind_of(const Nx_part& part, int local) { return object_of(part, local)->properties[nx_f_kind].text; }

// The layout of these reals depends on the feature's kind, so a reader must test the kind and the
// size before indexing. The same precondition as kind_of holds for local.
const std::vector<double>& data_of(const Nx_part& part, int local) {
  return object_of(part, local)->properties[nx_f_data].reals;
}

// Built once, on the first call. Several kinds share one text, for example EXTRUDED, REVOLVED and
// SWEEP all give SWP104, so a text can't be turned back into a kind. The tests in this code
// therefore compare the stored kind and not this text.
const std::map<std::string, std::string>& nx_types() {
  static const std::map<std::string, std::string> types = {
      {"UNITE", "META"},           {"SUBTRACT", "META"},     {"INTERSECT", "META"},
      {"EXTRUDED", "SWP104"},      {"REVOLVED", "SWP104"},   {"SWEEP", "SWP104"},
      {"SWEEP_GUIDE", "SWP104"},   {"SIMPLE_HOLE", "SIMPLE HOLE"}, {"BALL_SLOT", "BALL_END_SLOT"},
      {"BALL_GROOVE", "BALL_END_GROOVE"}, {"BLEND", "BLEND"}, {"EDGE_BLEND", "BLEND"},
      {"MIRROR_BODY", "MIRROR"},   {"THICKEN", "THICKEN_SHEET"}, {"TUBE", "SWP104"},
      {"TRIM_BODY", "TRIM_SHT"}};
  return types;
}

// A kind without an entry is its own type text: BLOCK gives BLOCK, while UNITE gives META. A new
// kind needs a table entry only where the two differ.
std::string nx_type(const std::string& kind) {
  const auto it = nx_types().find(kind);
  return it == nx_types().end() ? kind : it->second;
}

bool is_boolean(const std::string& k) { return k == "UNITE" || k == "SUBTRACT" || k == "INTERSECT"; }
// SKETCH counts as a datum here, so sketches too are left out of body feature lists, reference
// lists and the members of a set.
bool is_datum(const std::string& k) { return k == "DATUM_PLANE" || k == "DATUM_AXIS" || k == "SKETCH"; }
bool is_iset(const std::string& k) { return k == "LINEAR_ISET" || k == "CIRCULAR_ISET"; }
// Kinds whose data starts with a point and then one axis direction, six reals in all. The location
// and direction routines read them by that layout, so a kind added here must store its data that
// way.
bool on_axis(const std::string& k) {
  return k == "CYLINDER" || k == "CONE" || k == "SIMPLE_HOLE" || k == "CBORE_HOLE" || k == "CSUNK_HOLE" ||
         k == "BOSS" || k == "CYL_POCKET" || k == "RECT_GROOVE" || k == "U_GROOVE" || k == "BALL_GROOVE";
}
// These three kinds are in on_axis as well. Code that treats grooves differently has to ask this
// question first.
bool is_groove(const std::string& k) { return k == "RECT_GROOVE" || k == "U_GROOVE" || k == "BALL_GROOVE"; }
// Kinds whose data starts with a point, an x direction and a y direction, nine reals in all.
// Unlike the on_axis kinds they store their second direction, so it doesn't have to be computed.
bool on_box(const std::string& k) {
  return k == "RECT_SLOT" || k == "T_SLOT" || k == "DOVE_TAIL_SLOT" || k == "U_SLOT" || k == "BALL_SLOT" ||
         k == "RECT_POCKET" || k == "RECT_PAD";
}
// Kinds that make a body of their own when unsigned.
bool makes_body(const std::string& k) {
  return k == "BLOCK" || k == "CYLINDER" || k == "CONE" || k == "SPHERE" || k == "EXTRUDED" || k == "EXTRUDE" || k == "REVOLVED" ||
         k == "SWEEP" || k == "SWEEP_GUIDE" || k == "TUBE" || k == "MIRROR_BODY" || k == "LINKED_BODY" ||
         k == "THICKEN" || k == "THRU_CURVE" || k == "SKIN" || k == "BREP";
}


// The features that list the feature as a parent, in feature order.
std::vector<int> children_of(const Nx_part& part, int local) {
  std::vector<int> children;
  // Parents are stored but children are not, so they are found by scanning every feature of the
  // part. Each call costs one full pass, which matters when it is called in a loop.
  for (int f : nx_features_in_order(part)) {
    const auto& up = object_of(part, f)->properties[nx_f_parents].ints;
    if (std::find(up.begin(), up.end(), local) != up.end()) children.push_back(f);
  }
  return children;
}

// Whether the feature is the tool of a later boolean feature (its parents
// are the target's feature, then the tool's).
bool boolean_tool(const Nx_part& part, int local) {
  for (int child : children_of(part, local)) {
    if (!is_boolean(kind_of(part, child))) continue;
    const auto& up = object_of(part, child)->properties[nx_f_parents].ints;
    // With two parents the last one is the tool. A boolean that lists a single parent has it as
    // both front and back, and it counts as the tool too. With any other number the feature must
    // be both first and last.
    if (!up.empty() && up.back() == local && (up.size() == 2 || up.front() == local)) return true;
  }
  return false;
}

// The sign the feature was combined with at its making: 0 none, 1 unite,
// 2 subtract, 3 intersect.
int made_sign(const Nx_part& part, int local) {
  // Boolean features carry their sign in their kind, so they are answered before the flags are
  // looked at.
  const std::string& k = kind_of(part, local);
  if (k == "UNITE") return 1;
  if (k == "SUBTRACT") return 2;
  if (k == "INTERSECT") return 3;
  const int flags = nx_feature_flags(part, local);
  // A feature without the tool flag was not combined. One that a separate boolean feature consumed
  // reports 0 as well, since that boolean feature reports the sign itself.
  if ((flags & nx_flag_tool) == 0 || boolean_tool(part, local)) return 0;
  // The shift binds tighter than the mask, so this reads bits 1 and 2 of the flags. With only bit
  // 2 set, 4 >> 1 is 2, which means subtract. The result stays within 0 to 3, and
  // UF_MODL_ask_feature_boolean relies on that to index its table.
  return flags >> 1 & 3;
}

// Converts local numbers to session tags and keeps their order. No locals give an empty list and
// not a null pointer. The list is allocated here and its pointer is entered in the session's set
// of lists.
uf_list_p_t new_list(const Nx_part& part, const std::vector<int>& locals) {
  auto* list = new uf_list_s;
  for (int l : locals) list->items.push_back(nx_session_tag(part, l));
  nx_session().lists.insert(list);
  return list;
}

void unit_square_to(const double* axis, double out[3]) {
  // The WCS-free choice: the cross product with the coordinate axis the
  // given one is farthest from.
  int k = 0;
  // The strict comparison lets the lowest index win a tie. For the axis (0, 0, 1) k stays 0, e is
  // (1, 0, 0) and the result is (0, 1, 0).
  for (int i = 1; i < 3; ++i)
    if (std::fabs(axis[i]) < std::fabs(axis[k])) k = i;
  double e[3] = {0, 0, 0};
  e[k] = 1;
  out[0] = axis[1] * e[2] - axis[2] * e[1];
  out[1] = axis[2] * e[0] - axis[0] * e[2];
  out[2] = axis[0] * e[1] - axis[1] * e[0];
  // The chosen coordinate axis can't be parallel to a nonzero axis, so n is above zero for one.
  // The given axis need not have unit length, but it must not be the zero vector.
  const double n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  for (int i = 0; i < 3; ++i) out[i] /= n;
}

// Does no bounds check: the caller must have made sure that d holds at least at + 3 numbers.
void copy3(const std::vector<double>& d, std::size_t at, double out[3]) {
  for (std::size_t i = 0; i < 3; ++i) out[i] = d[at + i];
}

// A live object of the part.
bool alive(const Nx_part& part, int local, int kind) {
  // Numbers of 0 or below stand for no object and are not looked up. The type test also turns away
  // a number that belongs to an object of another kind.
  const Store_object* o = local > 0 ? object_of(part, local) : nullptr;
  return o && o->type == kind;
}

// The loaded part of a file, by its name as given or, failing that, by
// the file it is; null when none.
const Nx_part* loaded_part_of(const std::string& file) {
  if (const Nx_part* p = nx_loaded_part(file)) return p;
  namespace fs = std::filesystem;
  std::error_code error;
  // The comparison works on the text of the paths: relative names are taken from the current
  // directory and dot segments are folded, so sub/../a.prt matches a.prt. Symbolic links are not
  // followed.
  const fs::path wanted = fs::absolute(fs::path(file), error).lexically_normal();
  if (error) return nullptr;
  for (const auto& [name, part] : nx_session().files) {
    // A name that can't be made absolute is passed over and does not end the search. The error
    // code is cleared by the next call that succeeds.
    const fs::path here = fs::absolute(fs::path(name), error).lexically_normal();
    if (!error && here == wanted) return part;
  }
  return nullptr;
}

// The part and body an associative link was made from while both are in
// the session (with `load`, the source's part loaded when it is not),
// else null.
const Nx_part* link_source(const Nx_part& part, int feature, int& body, bool load = false) {
  // Links are kept by the local number of the linked feature. A feature without an entry has no
  // source to find, and the result is null.
  const auto link = part.features.links.find(feature);
  if (link == part.features.links.end()) return nullptr;
  const Nx_part* from = loaded_part_of(link->second.file);
  if (!from && load) {
    Nx_part* loaded = nullptr;
    if (nx_load_part(link->second.file, loaded) == 0) from = loaded;
  }
  // The part may be loaded while the body in it is gone, so both are tested. The output body is
  // written only on success, and a caller's initial value survives a failure.
  if (!from || !alive(*from, link->second.body, nx_body)) return nullptr;
  body = link->second.body;
  return from;
}

}  // namespace

int UF_MODL_ask_feat_type(tag_t feature, char** type) {
  if (int s = nx_enter("UF_MODL_ask_feat_type")) return s;
  if (!type) return UF_ERR_NULL_ARGUMENT;
  *type = nullptr;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  *type = nx_hand_out_text(nx_type(kind_of(*part, local)));
  // The text is handed out as a copy made for the caller, and a null pointer from that step is
  // reported as an error in place of success without a text.
  return *type ? 0 : UF_ERR_BAD_VALUE;
}

int UF_MODL_ask_body_feats(tag_t body, uf_list_p_t* features) {
  if (int s = nx_enter("UF_MODL_ask_body_feats")) return s;
  if (!features) return UF_ERR_NULL_ARGUMENT;
  *features = nullptr;
  // A body's occurrence answers the features of the body it shows.
  tag_t prototype = NULL_TAG;
  double placement[4][4];
  // The placement is required by the call but not used. From here on body is the prototype's tag,
  // so the lookup below finds the part that owns the body.
  if (nx_object_occurrence(body, &prototype, placement) == 0) body = prototype;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(body, nx_body, part, local)) return s;
  std::set<int> taken;
  std::vector<int> todo;
  for (int f : nx_features_in_order(*part))
    if (nx_feature_body(*part, f) == local) todo.push_back(f);
  // With the features they were made from that belong to no other body.
  while (!todo.empty()) {
    const int f = todo.back();
    todo.pop_back();
    // A feature can be reached through several children, and it is handled once. This also ends
    // the walk if the parent lists should ever form a loop.
    if (!taken.insert(f).second) continue;
    for (int up : object_of(*part, f)->properties[nx_f_parents].ints) {
      // A parent whose body is another one stops the walk in that direction. A parent with body 0,
      // such as a sketch, is followed, so the features behind it are reached too.
      const int b = nx_feature_body(*part, up);
      if (b == 0 || b == local) todo.push_back(up);
    }
  }
  std::vector<int> ordered;
  // The walk collects features in stack order, so the part's feature order is restored here.
  // Datums are dropped only now, because dropping them during the walk would have hidden their own
  // parents.
  for (int f : nx_features_in_order(*part))
    if (taken.count(f) && !is_datum(kind_of(*part, f))) ordered.push_back(f);
  *features = new_list(*part, ordered);
  return 0;
}

int UF_MODL_ask_feature_boolean(tag_t feature, int* sign) {
  if (int s = nx_enter("UF_MODL_ask_feature_boolean")) return s;
  if (!sign) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  // Indexed by the result of made_sign, so the order none, unite, subtract, intersect must stay
  // the same in both places.
  static const int signs[4] = {UF_MODL_NO_BOOLEAN, UF_MODL_BOOLEAN_UNITE, UF_MODL_BOOLEAN_SUBTRACT,
                               UF_MODL_BOOLEAN_INTERSECT};
  *sign = signs[made_sign(*part, local)];
  return 0;
}

namespace {

// Where a taper's neutral point starts in its data (the angle, the count
// and the faces or edges before it), followed by the pull direction; 0
// for data without them.
int taper_frame(const std::vector<double>& d) {
  if (d.size() < 2) return 0;
  // The count in d[1] shifts everything after it. With two faces the point starts at 2 + 2 = 4 and
  // the pull direction at 7, so at least 10 numbers are needed. A valid start is never below 2 for
  // a count of 0 or more, which leaves 0 free to mean none.
  const std::size_t at = 2 + static_cast<std::size_t>(d[1]);
  return d.size() >= at + 6 ? static_cast<int>(at) : 0;
}

}  // namespace

int UF_MODL_ask_feat_direction(tag_t feature, double x_direction[3], double y_direction[3]) {
  if (int s = nx_enter("UF_MODL_ask_feat_direction")) return s;
  if (!x_direction || !y_direction) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  const std::string& k = kind_of(*part, local);
  const std::vector<double>& d = data_of(*part, local);
  // Each branch tests the size along with the kind, so a feature with too little data falls
  // through to the no direction error and is not read past its end.
  if (k == "BLOCK" && d.size() >= 12) {
    copy3(d, 3, x_direction);
    copy3(d, 6, y_direction);
  } else if ((on_axis(k) || k == "CIRCULAR_ISET") && d.size() >= 6) {
    copy3(d, 3, x_direction);
    // Kinds with a single axis have no second direction of their own. One is computed square to
    // the axis, and it depends on the axis alone, so repeated calls agree.
    unit_square_to(x_direction, y_direction);
  } else if (on_box(k) && d.size() >= 9) {
    copy3(d, 3, x_direction);
    copy3(d, 6, y_direction);
  } else if (k == "LINEAR_ISET" && d.size() >= 6) {
    // The data of a linear set starts with its two directions and has no point in front, hence
    // offsets 0 and 3 where the other kinds use 3 and 6.
    copy3(d, 0, x_direction);
    copy3(d, 3, y_direction);
  } else if (k == "TAPER" && taper_frame(d) > 0) {
    // The pull direction follows the three numbers of the neutral point, which is why 3 is added
    // to the start of the frame.
    copy3(d, static_cast<std::size_t>(taper_frame(d)) + 3, x_direction);
    unit_square_to(x_direction, y_direction);
  } else {
    return UF_MODL_ERR_NO_DIRECTION;
  }
  return 0;
}

int UF_MODL_ask_feat_location(tag_t feature, double location[3]) {
  if (int s = nx_enter("UF_MODL_ask_feat_location")) return s;
  if (!location) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  const std::string& k = kind_of(*part, local);
  const std::vector<double>& d = data_of(*part, local);
  if ((k == "BLOCK" || k == "SPHERE" || on_axis(k) || on_box(k) || k == "CIRCULAR_ISET") && d.size() >= 3) {
    copy3(d, 0, location);
    return 0;
  }
  if (k == "TAPER" && taper_frame(d) > 0) {
    copy3(d, static_cast<std::size_t>(taper_frame(d)), location);
    return 0;
  }
  // A linear set stores no point of its own, so it answers the point of the first parent that has
  // one. Datum parents are its direction references and are skipped.
  if (k == "LINEAR_ISET") {
    for (int up : object_of(*part, local)->properties[nx_f_parents].ints) {
      const std::string& pk = kind_of(*part, up);
      const std::vector<double>& pd = data_of(*part, up);
      if (!is_datum(pk) && pd.size() >= 3 && (pk == "BLOCK" || pk == "SPHERE" || on_axis(pk) || on_box(pk))) {
        copy3(pd, 0, location);
        return 0;
      }
    }
  }
  return UF_MODL_ERR_NO_LOCATION;
}

int UF_MODL_ask_feature_faces(tag_t feature, uf_list_p_t* faces) {
  if (int s = nx_enter("UF_MODL_ask_feature_faces")) return s;
  if (!faces) return UF_ERR_NULL_ARGUMENT;
  *faces = nullptr;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  std::vector<int> live;
  // The stored list can name faces that later features have removed, so only those still present
  // are returned. A feature that has lost all its faces gives an empty list and success.
  for (int f : object_of(*part, local)->properties[nx_f_faces].ints)
    if (alive(*part, f, nx_face)) live.push_back(f);
  *faces = new_list(*part, live);
  return 0;
}

int UF_MODL_ask_references_of_features(const tag_t* features, int num_features, tag_t** parents,
                                       char*** parent_names, int* num_parents) {
  if (int s = nx_enter("UF_MODL_ask_references_of_features")) return s;
  if (!features || !parents || !parent_names || !num_parents) return UF_ERR_NULL_ARGUMENT;
  *parents = nullptr;
  *parent_names = nullptr;
  *num_parents = 0;
  if (num_features < 0) return UF_ERR_BAD_VALUE;
  // The pairs are gathered for all the features before anything is handed out. If one tag in the
  // input is bad, the routine returns with the outputs still null and a count of 0.
  std::vector<std::pair<tag_t, std::string>> found;
  for (int n = 0; n < num_features; ++n) {
    Nx_part* part;
    int local;
    if (int s = find_feature(features[n], part, local)) return s;
    const Store_object* o = object_of(*part, local);
    const std::string& k = o->properties[nx_f_kind].text;
    const int body = nx_feature_body(*part, local);
    const auto& inputs = o->properties[nx_f_inputs].ints;
    const auto& up = o->properties[nx_f_parents].ints;
    // An input gone since (a face a later feature took away) is named no
    // more.
    auto add = [&](int l, const char* text) {
      if (l > 0 && object_of(*part, l)) found.push_back({nx_session_tag(*part, l), text});
    };
    auto kind_is = [&](int l, int kind) {
      const Store_object* i = object_of(*part, l);
      return i && i->type == kind;
    };
    // A datum or sketch in the input adds no references and is not an error.
    if (is_datum(k)) continue;
    if (k == "EXTRACT_BODY") {
      if (!inputs.empty()) add(inputs[0], "Tool Body");
      continue;
    }
    if (k == "MIRROR_BODY" || k == "LINKED_BODY") {
      int source = 0;
      // A mirror stores the feature it mirrors as its first parent, and the body is found through
      // that feature. Without a parent source stays 0 and add drops it.
      if (k == "MIRROR_BODY" && !up.empty()) source = nx_feature_body(*part, up.front());
      if (k == "LINKED_BODY") {
        // The source can live in another part, so its tag is made from that part and add, which
        // works on the feature's own part, is not used. Loading is not asked for here: a link
        // whose source part isn't in the session gives no entry.
        if (const Nx_part* from = link_source(*part, local, source))
          found.push_back({nx_session_tag(*from, source), "Tool Body"});
      } else {
        add(source, "Tool Body");
      }
      if (k == "MIRROR_BODY" && !inputs.empty())
        add(inputs[0], kind_is(inputs[0], nx_feature) ? "Mirror Plane from DATUM_PLANE" : "Mirror Plane from PLANE");
      continue;
    }
    // A block with sign 0 started its own body and has no target, while the same block united with
    // a body has one. Kinds outside makes_body, such as holes, work on an existing body and name
    // it whatever their sign.
    if (!makes_body(k) || made_sign(*part, local) != 0) add(body, "Target Body");
    // The tool body of a boolean is gone: the feature that made it stands
    // for it.
    if (is_boolean(k) && up.size() == 2) add(up.back(), "Tool Body");
    // Grooves also satisfy on_axis, so this test must come before that one, or they would get the
    // planar placement texts.
    if (is_groove(k)) {
      if (!inputs.empty()) add(inputs[0], "Placement Face");
    } else if (on_axis(k) || on_box(k)) {
      if (!inputs.empty())
        add(inputs[0], kind_is(inputs[0], nx_feature) ? "Planar Placement Datum" : "Planar Placement Face");
      // The first input is the placement. The ones after it are the faces a through feature runs
      // to, and placed_parms derives its through flag from their presence.
      for (std::size_t i = 1; i < inputs.size(); ++i) add(inputs[i], " Trim Face  from THRU");
    } else if (k == "EXTRUDED" || k == "EXTRUDE" || k == "REVOLVED") {
      for (int i : inputs) add(i, kind_is(i, nx_sketch) ? "Sketch" : "Extrude Section");
      // The faces an extrusion is trimmed to, while they are there.
      std::vector<int> trim_faces;
      if (nx_extrusion_trim_faces(o->properties[nx_f_data].reals, nullptr, &trim_faces))
        for (int f : trim_faces)
          if (kind_is(f, nx_face)) add(f, " Trim Face  from EXTRUDE");
    } else if (k == "THRU_CURVE") {
      for (int i : inputs) add(i, " Section  for THRU_CURVE");
    } else if (k == "SKIN") {
      // The last input is the guide and the ones before it are sections. With three inputs, the
      // first two get the section text and the third the guide text.
      for (std::size_t i = 0; i < inputs.size(); ++i)
        add(inputs[i], i + 1 < inputs.size() ? " Section  for SKIN" : "guide String Object ");
    } else if (k == "FLANGE") {
      if (!inputs.empty()) add(inputs[0], "Attachment Face f FLANGE");
    } else if (k == "TRIM_SHT" || k == "TRIM_BODY") {
      // The datum plane or plane, or each face of the tool sheet.
      const int tool = k == "TRIM_BODY" ? nx_trim_body_tool(*part, local) : inputs.empty() ? 0 : inputs[0];
      // A tool that is a sheet body is reported face by face, through the face list stored in the
      // body. A plane or datum plane is reported as a single entry. Tool 0 means that none is
      // known, and nothing is added.
      if (alive(*part, tool, nx_body)) {
        for (int f : object_of(*part, tool)->properties[nx_p_first + 1].ints)
          if (alive(*part, f, nx_face)) add(f, " Trim Face  from TRIM_SHT");
      } else if (tool > 0) {
        add(tool, " Trim Face  from TRIM_SHT");
      }
    } else if (k == "TAPER") {
      // The tapered faces (or the edges they were tapered from) the
      // feature keeps after its angle.
      const std::vector<double>& d = o->properties[nx_f_data].reals;
      const std::size_t n = d.size() > 1 ? static_cast<std::size_t>(d[1]) : 0;
      // Bounded by the stored count and by the size of the data, so a count larger than the data
      // can't run past the end.
      for (std::size_t i = 0; i < n && i + 2 < d.size(); ++i) {
        // Object numbers are kept among the reals next to the angle, so they are turned back into
        // integers before the lookup.
        const int l = static_cast<int>(d[i + 2]);
        if (alive(*part, l, nx_face)) add(l, " Face  from TAPER");
        else if (alive(*part, l, nx_edge)) add(l, " Edge  from TAPER");
      }
    } else if (k == "HOLLOW" || k == "OFFSET" || k == "SCALE") {
      // The helper appends to found directly, so its entries keep their place among those of the
      // other features.
      nx_shell_feature_references(*part, local, found);
    } else if (k == "THICKEN") {
      // The faces of the sheet it thickened.
      if (!inputs.empty() && alive(*part, inputs[0], nx_body))
        for (int f : object_of(*part, inputs[0])->properties[nx_p_first + 1].ints)
          if (alive(*part, f, nx_face)) add(f, " Face  from THICKEN");
    } else if (k == "SUBDIVIDE_FACE") {
      // The first input is the divided face and is listed only while it is still a face. The rest
      // are curves, for which existing is enough.
      for (std::size_t i = 0; i < inputs.size(); ++i)
        if (i > 0 || alive(*part, inputs[i], nx_face))
          add(inputs[i], i == 0 ? " Face  from SUBDIV" : " curve  from SUBDIV");
    } else if (const char* text = nx_edge_feature_reference_text(*part, local)) {
      // Edges taken through a smart container: the container stands for
      // them.
      const auto container = std::find_if(inputs.begin(), inputs.end(),
                                          [&](int i) { return alive(*part, i, nx_smart_container); });
      if (container != inputs.end()) {
        add(*container, text);
      } else {
        // These are already session tags, so they go into found directly and not through add,
        // which expects local numbers.
        for (tag_t e : nx_edge_feature_edges(*part, local)) found.push_back({e, text});
      }
    } else if (k == "FACE_BLEND") {
      for (int f : inputs)
        if (alive(*part, f, nx_face)) add(f, " face_refs  from FACE_BLEND");
    }
  }
  // Having no references is a success: both arrays stay null and the count stays 0.
  if (found.empty()) return 0;
  *parents = static_cast<tag_t*>(nx_hand_out(found.size() * sizeof(tag_t)));
  *parent_names = static_cast<char**>(nx_hand_out(found.size() * sizeof(char*)));
  if (!*parents || !*parent_names) return UF_ERR_BAD_VALUE;
  // The two arrays run in parallel, so entry k of the names describes entry k of the parents. The
  // count is set after both are filled.
  for (std::size_t k = 0; k < found.size(); ++k) {
    (*parents)[k] = found[k].first;
    (*parent_names)[k] = nx_hand_out_text(found[k].second);
  }
  *num_parents = static_cast<int>(found.size());
  return 0;
}

namespace {

// The features an instance set repeats (not its datum references).
std::vector<int> repeated_by(const Nx_part& part, int iset) {
  // Applied to mirrors as well as instance sets: in both, the parents that aren't datums are the
  // members.
  std::vector<int> repeated;
  for (int up : object_of(part, iset)->properties[nx_f_parents].ints)
    if (!is_datum(kind_of(part, up))) repeated.push_back(up);
  return repeated;
}

// The sets (instance sets, mirrors) that hold the feature.
std::vector<int> sets_of(const Nx_part& part, int local) {
  std::vector<int> sets;
  for (int child : children_of(part, local)) {
    const std::string& k = kind_of(part, child);
    if (is_iset(k)) {
      // Being a parent of the set is not enough, because a datum that only gives the set its
      // direction is a parent too. Checking against the repeated features leaves it out.
      const std::vector<int> r = repeated_by(part, child);
      if (std::find(r.begin(), r.end(), local) != r.end()) sets.push_back(child);
    }
  }
  // Only instance sets are collected here, in feature order. UF_MODL_ask_instance_iset and
  // UF_MODL_ask_master count on that, and UF_MODL_ask_sets_of_member adds the mirrors itself.
  return sets;
}

// Looks up a feature and checks its kind with the given test. A bad tag gives the lookup's error,
// and a feature of another kind gives UF_ERR_WRONG_CLASS.
int set_feature(tag_t tag, Nx_part*& part, int& local, bool (*is)(const std::string&)) {
  if (int s = find_feature(tag, part, local)) return s;
  return is(kind_of(*part, local)) ? 0 : UF_ERR_WRONG_CLASS;
}

bool is_mirror(const std::string& k) { return k == "MIRROR_BODY"; }

}  // namespace

int UF_MODL_ask_instance(tag_t iset, uf_list_p_t* features) {
  if (int s = nx_enter("UF_MODL_ask_instance")) return s;
  if (!features) return UF_ERR_NULL_ARGUMENT;
  *features = nullptr;
  Nx_part* part;
  int local;
  if (int s = set_feature(iset, part, local, is_iset)) return s;
  *features = new_list(*part, repeated_by(*part, local));
  return 0;
}

int UF_MODL_ask_instance_iset(tag_t feature, tag_t* iset) {
  if (int s = nx_enter("UF_MODL_ask_instance_iset")) return s;
  if (!iset) return UF_ERR_NULL_ARGUMENT;
  *iset = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  const std::vector<int> sets = sets_of(*part, local);
  // A feature can belong to several sets. The first in feature order is answered, and a feature in
  // no set is an error and not a null tag with success.
  if (sets.empty()) return UF_ERR_WRONG_CLASS;
  *iset = nx_session_tag(*part, sets.front());
  return 0;
}

int UF_MODL_ask_master(tag_t feature, tag_t* master) {
  if (int s = nx_enter("UF_MODL_ask_master")) return s;
  if (!master) return UF_ERR_NULL_ARGUMENT;
  *master = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  // Membership in an instance set is the only condition. The feature a set repeats is stored as
  // its parent, so the feature passed in is itself the master.
  if (sets_of(*part, local).empty()) return UF_ERR_WRONG_CLASS;
  *master = feature;
  return 0;
}

int UF_MODL_ask_all_members_of_set(tag_t set, tag_t** members, int* count) {
  if (int s = nx_enter("UF_MODL_ask_all_members_of_set")) return s;
  if (!members || !count) return UF_ERR_NULL_ARGUMENT;
  *members = nullptr;
  *count = 0;
  Nx_part* part;
  int local;
  if (int s = find_feature(set, part, local)) return s;
  const std::string& k = kind_of(*part, local);
  if (!is_iset(k) && !is_mirror(k)) return UF_ERR_WRONG_CLASS;
  std::vector<int> members_of = repeated_by(*part, local);
  return nx_hand_out_session_tags(*part, members_of, members, count);
}

int UF_MODL_ask_sets_of_member(tag_t feature, tag_t** sets, int* count) {
  if (int s = nx_enter("UF_MODL_ask_sets_of_member")) return s;
  if (!sets || !count) return UF_ERR_NULL_ARGUMENT;
  *sets = nullptr;
  *count = 0;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  std::vector<int> found = sets_of(*part, local);
  // Mirrors come after the instance sets, so the combined result is grouped by sort of set and is
  // not in overall feature order.
  for (int child : children_of(*part, local))
    if (is_mirror(kind_of(*part, child))) {
      const std::vector<int> r = repeated_by(*part, child);
      if (std::find(r.begin(), r.end(), local) != r.end()) found.push_back(child);
    }
  return nx_hand_out_session_tags(*part, found, sets, count);
}

int UF_MODL_ask_features_of_mirror_set(tag_t mirror, tag_t** features, int* count) {
  if (int s = nx_enter("UF_MODL_ask_features_of_mirror_set")) return s;
  if (!features || !count) return UF_ERR_NULL_ARGUMENT;
  *features = nullptr;
  *count = 0;
  Nx_part* part;
  int local;
  if (int s = set_feature(mirror, part, local, is_mirror)) return s;
  return nx_hand_out_session_tags(*part, repeated_by(*part, local), features, count);
}

int UF_MODL_ask_plane_of_mirror_set(tag_t mirror, tag_t* plane) {
  if (int s = nx_enter("UF_MODL_ask_plane_of_mirror_set")) return s;
  if (!plane) return UF_ERR_NULL_ARGUMENT;
  *plane = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = set_feature(mirror, part, local, is_mirror)) return s;
  const auto& inputs = object_of(*part, local)->properties[nx_f_inputs].ints;
  // The mirror plane is the first input. It can have been deleted since the mirror was made, so
  // the object is looked up before its tag is handed out.
  if (inputs.empty() || !object_of(*part, inputs[0])) return UF_ERR_BAD_TAG;
  *plane = nx_session_tag(*part, inputs[0]);
  return *plane == NULL_TAG ? UF_ERR_BAD_TAG : 0;
}

int UF_MODL_ask_prom_feat_of_solid(tag_t body, tag_t* feature) {
  if (int s = nx_enter("UF_MODL_ask_prom_feat_of_solid")) return s;
  if (!feature) return UF_ERR_NULL_ARGUMENT;
  *feature = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = nx_find_kind(body, nx_body, part, local)) return s;
  return UF_ERR_WRONG_CLASS;
}

int UF_WAVE_ask_link_source(tag_t linked_feature, logical allow_load, tag_t* source) {
  if (int s = nx_enter("UF_WAVE_ask_link_source")) return s;
  if (!source) return UF_ERR_NULL_ARGUMENT;
  *source = NULL_TAG;
  Nx_part* part;
  int local;
  if (int s = find_feature(linked_feature, part, local)) return s;
  if (kind_of(*part, local) != "LINKED_BODY") return UF_ERR_WRONG_CLASS;
  int body = 0;
  // With allow_load set, this call can bring the source's part into the session as a side effect.
  // Without it, a source that isn't loaded ends in UF_ERR_NOT_SUPPORTED.
  const Nx_part* from = link_source(*part, local, body, allow_load);
  if (!from) return UF_ERR_NOT_SUPPORTED;
  *source = nx_session_tag(*from, body);
  return 0;
}

int UF_WAVE_ask_link_transform(tag_t linked_feature, double transform[4][4]) {
  if (int s = nx_enter("UF_WAVE_ask_link_transform")) return s;
  if (!transform) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part;
  int local;
  if (int s = find_feature(linked_feature, part, local)) return s;
  if (kind_of(*part, local) != "LINKED_BODY") return UF_ERR_WRONG_CLASS;
  // The link's data: the translation, the images of the three axes, then
  // whether it is associative.
  const std::vector<double>& d = object_of(*part, local)->properties[nx_f_data].reals;
  if (d.size() < 12) return UF_ERR_BAD_VALUE;
  // The axis images are stored one after the other and become the columns of the matrix.
  // transform[1][0] is d[4], the y component of the image of x, and transform[1][3] is d[1], the y
  // translation. The loop also clears the bottom row.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) transform[r][c] = d[static_cast<std::size_t>(3 + 3 * c + r)];
    transform[r][3] = d[static_cast<std::size_t>(r)];
    transform[3][r] = 0;
  }
  transform[3][3] = 1;
  return 0;
}

int UF_MODL_ask_exps_of_part(tag_t part_tag, int* count, tag_t** expressions) {
  if (int s = nx_enter("UF_MODL_ask_exps_of_part")) return s;
  if (!count || !expressions) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *expressions = nullptr;
  Nx_part* part = nx_part_of_tag(part_tag);
  if (!part) return UF_ERR_BAD_TAG;
  std::vector<int> locals;
  // The expressions come out in the order of the part's table of locals, which need not be the
  // order in which features use them.
  for (const auto& [tag, local] : part->locals)
    if (object_of(*part, local)->type == nx_expression) locals.push_back(local);
  return nx_hand_out_session_tags(*part, locals, expressions, count);
}

int UF_MODL_ask_exps_of_feature(tag_t feature, int* count, tag_t** expressions) {
  if (int s = nx_enter("UF_MODL_ask_exps_of_feature")) return s;
  if (!count || !expressions) return UF_ERR_NULL_ARGUMENT;
  *count = 0;
  *expressions = nullptr;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  return nx_hand_out_session_tags(*part, nx_feature_expressions_as_nx(*part, local), expressions, count);
}

namespace {

int ask_alive(const char* routine, tag_t object, Nx_kind kind, tag_t* alive_object) {
  if (int s = nx_enter(routine)) return s;
  if (!alive_object) return UF_ERR_NULL_ARGUMENT;
  *alive_object = NULL_TAG;
  Nx_part* part;
  int local;
  // An object counts as alive when its tag still resolves to the wanted kind, and then the same
  // tag is handed back. Otherwise the lookup's error is returned and the output stays NULL_TAG.
  if (int s = nx_find_kind(object, kind, part, local)) return s;
  *alive_object = object;
  return 0;
}

}  // namespace

int UF_MODL_ask_alive_face(tag_t face, tag_t* alive_face) {
  return ask_alive("UF_MODL_ask_alive_face", face, nx_face, alive_face);
}

int UF_MODL_ask_alive_edge(tag_t edge, tag_t* alive_edge) {
  return ask_alive("UF_MODL_ask_alive_edge", edge, nx_edge, alive_edge);
}

int UF_MTX4_mirror(const double point[3], const double normal[3], double matrix[16]) {
  if (!point || !normal || !matrix) return UF_ERR_NULL_ARGUMENT;
  const double len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // Written as a negated comparison so that a NaN length fails as well as a zero one. The second
  // test turns away infinite lengths, which would make n useless.
  if (!(len > 0) || !std::isfinite(len)) return UF_ERR_BAD_VALUE;
  const double n[3] = {normal[0] / len, normal[1] / len, normal[2] / len};
  // The signed distance of the plane from the origin along the unit normal. Any point of the plane
  // gives the same value.
  const double d = point[0] * n[0] + point[1] * n[1] + point[2] * n[2];
  for (int r = 0; r < 3; ++r) {
    // Builds the reflection I - 2nn^T with the translation 2dn in the last column, row by row. For
    // the point (0, 0, 5) and the normal (0, 0, 2), n is (0, 0, 1) and d is 5, so matrix[10] is -1
    // and matrix[11] is 10, and a point at z = 3 goes to z = 7.
    for (int c = 0; c < 3; ++c) matrix[4 * r + c] = (r == c ? 1.0 : 0.0) - 2 * n[r] * n[c];
    matrix[4 * r + 3] = 2 * d * n[r];
  }
  matrix[12] = matrix[13] = matrix[14] = 0;
  matrix[15] = 1;
  return 0;
}

namespace {

// The texts of the feature's expressions by the edit flag, in the kind's
// order, and its value of each.
int parameter_texts(const char* routine, tag_t feature, int edit, const char* kind, std::size_t count,
                    std::vector<std::string>& texts, std::vector<double>& values) {
  if (int s = nx_enter(routine)) return s;
  if (edit != 0 && edit != 1) return UF_ERR_BAD_VALUE;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  if (kind_of(*part, local) != kind) return UF_ERR_WRONG_CLASS;
  const auto& exps = object_of(*part, local)->properties[nx_f_expressions].ints;
  // Callers index texts and values by fixed positions, so a feature with a different number of
  // expressions is refused here. After success both vectors hold exactly count entries if they
  // were passed in empty.
  if (exps.size() != count) return UF_ERR_BAD_VALUE;
  for (int e : exps) {
    const Store_object* o = object_of(*part, e);
    if (!o || o->type != nx_expression) return UF_ERR_BAD_TAG;
    double v = 0;
    if (int s = nx_expression_value(*part, o->properties[nx_p_first].text, v)) return s;
    values.push_back(v);
    // For an expression named p3 with the text 2*5, edit 1 gives p3=2*5 and edit 0 gives the text
    // of the value 10. The value is computed in both cases, so an expression that can't be
    // evaluated fails with either flag.
    texts.push_back(edit == 1 ? o->properties[nx_p_name].text + "=" + o->properties[nx_p_first].text : nx_value_text(v));
  }
  return 0;
}

}  // namespace

int UF_MODL_ask_block_parms(tag_t feature, int edit, char* size[3]) {
  if (!size) return UF_ERR_NULL_ARGUMENT;
  std::vector<std::string> texts;
  std::vector<double> values;
  if (int s = parameter_texts("UF_MODL_ask_block_parms", feature, edit, "BLOCK", 3, texts, values)) return s;
  return nx_hand_out_texts(texts, {&size[0], &size[1], &size[2]});
}

int UF_MODL_ask_cylinder_parms(tag_t feature, int edit, char** diameter, char** height) {
  std::vector<std::string> texts;
  std::vector<double> values;
  if (int s = parameter_texts("UF_MODL_ask_cylinder_parms", feature, edit, "CYLINDER", 2, texts, values)) return s;
  // The stored expressions run height first and diameter second, the reverse of the arguments,
  // hence the swapped indices.
  return nx_hand_out_texts({texts[1], texts[0]}, {diameter, height});
}

int UF_MODL_ask_cone_parms(tag_t feature, int edit, char* diameters[2], char** height, char** half_angle) {
  if (!diameters) return UF_ERR_NULL_ARGUMENT;
  std::vector<std::string> texts;
  std::vector<double> values;
  if (int s = parameter_texts("UF_MODL_ask_cone_parms", feature, edit, "CONE", 3, texts, values)) return s;
  // The stored order is height, then the two diameters. Diameters 20 and 10 with height 5 give
  // atan(10 / 2 / 5), which is 45 degrees. The angle has no expression of its own, so it is handed
  // out as a plain value even when edit is 1.
  const double angle = std::atan((values[1] - values[2]) / 2 / values[0]) * 180 / M_PI;
  return nx_hand_out_texts({texts[1], texts[2], texts[0], nx_value_text(angle)},
                        {&diameters[0], &diameters[1], height, half_angle});
}

int UF_MODL_ask_sphere_parms(tag_t feature, int edit, char** diameter) {
  std::vector<std::string> texts;
  std::vector<double> values;
  if (int s = parameter_texts("UF_MODL_ask_sphere_parms", feature, edit, "SPHERE", 1, texts, values)) return s;
  return nx_hand_out_texts(texts, {diameter});
}

namespace {

// The parameters of a placed feature: the feature's expression texts in
// the order of `order` into the slots, and whether a through face gave the
// depth.
int placed_parms(const char* routine, tag_t feature, int edit, const char* kind, std::size_t count,
                 const std::vector<int>& order, const std::vector<char**>& slots, int* thru) {
  std::vector<std::string> texts;
  std::vector<double> values;
  if (int s = parameter_texts(routine, feature, edit, kind, count, texts, values)) return s;
  std::vector<std::string> ordered;
  // order[i] is the position in the feature's expression list that feeds slots[i], so both must
  // have the same length and each index must be below count.
  for (int k : order) ordered.push_back(texts[static_cast<std::size_t>(k)]);
  if (thru) {
    Nx_part* part;
    int local;
    // Repeats the lookup because parameter_texts keeps the part and local number to itself. The
    // status can be ignored, since the same tag was resolved successfully a moment ago.
    find_feature(feature, part, local);
    *thru = object_of(*part, local)->properties[nx_f_inputs].ints.size() > 1 ? 1 : 0;
  }
  return nx_hand_out_texts(ordered, slots);
}

}  // namespace

int UF_MODL_ask_simple_hole_parms(tag_t feature, int edit, char** diameter, char** depth, char** tip_angle,
                                  int* thru_flag) {
  // placed_parms takes a null thru to mean that the kind has no through flag, so a missing
  // argument has to be caught here or it would pass unnoticed.
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_simple_hole_parms", feature, edit, "SIMPLE_HOLE", 3, {0, 1, 2},
                      {diameter, depth, tip_angle}, thru_flag);
}

int UF_MODL_ask_c_bore_hole_parms(tag_t feature, int edit, char** cbore_diameter, char** diameter, char** cbore_depth,
                                  char** depth, char** tip_angle, int* thru_flag) {
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  // The stored order is diameter, depth, counterbore diameter, counterbore depth and tip angle.
  // The index list puts the counterbore diameter, stored at 2, into the first argument.
  return placed_parms("UF_MODL_ask_c_bore_hole_parms", feature, edit, "CBORE_HOLE", 5, {2, 0, 3, 1, 4},
                      {cbore_diameter, diameter, cbore_depth, depth, tip_angle}, thru_flag);
}

int UF_MODL_ask_c_sunk_hole_parms(tag_t feature, int edit, char** csink_diameter, char** diameter, char** depth,
                                  char** csink_angle, char** tip_angle, int* thru_flag) {
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  // The stored order is diameter, depth, countersink diameter, countersink angle and tip angle, so
  // only the first three need rearranging.
  return placed_parms("UF_MODL_ask_c_sunk_hole_parms", feature, edit, "CSUNK_HOLE", 5, {2, 0, 1, 3, 4},
                      {csink_diameter, diameter, depth, csink_angle, tip_angle}, thru_flag);
}

int UF_MODL_ask_boss_parms(tag_t feature, int edit, char** diameter, char** height, char** taper_angle) {
  return placed_parms("UF_MODL_ask_boss_parms", feature, edit, "BOSS", 3, {0, 1, 2}, {diameter, height, taper_angle},
                      nullptr);
}

int UF_MODL_ask_rect_pad_parms(tag_t feature, int edit, char* sizes[3], char** corner_radius, char** taper_angle) {
  // The addresses of the array's elements are formed below, so the array itself must be checked
  // first.
  if (!sizes) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_rect_pad_parms", feature, edit, "RECT_PAD", 5, {0, 1, 2, 3, 4},
                      {&sizes[0], &sizes[1], &sizes[2], corner_radius, taper_angle}, nullptr);
}

int UF_MODL_ask_rect_pocket_parms(tag_t feature, int edit, char* sizes[3], char** corner_radius, char** floor_radius,
                                  char** taper_angle) {
  if (!sizes) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_rect_pocket_parms", feature, edit, "RECT_POCKET", 6, {0, 1, 2, 3, 4, 5},
                      {&sizes[0], &sizes[1], &sizes[2], corner_radius, floor_radius, taper_angle}, nullptr);
}

int UF_MODL_ask_cyl_pocket_parms(tag_t feature, int edit, char** diameter, char** depth, char** floor_radius,
                                 char** taper_angle) {
  return placed_parms("UF_MODL_ask_cyl_pocket_parms", feature, edit, "CYL_POCKET", 4, {0, 1, 2, 3},
                      {diameter, depth, floor_radius, taper_angle}, nullptr);
}

int UF_MODL_ask_rect_slot_parms(tag_t feature, int edit, char** width, char** depth, char** length, int* thru_flag) {
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_rect_slot_parms", feature, edit, "RECT_SLOT", 3, {0, 1, 2}, {width, depth, length},
                      thru_flag);
}

int UF_MODL_ask_ball_slot_parms(tag_t feature, int edit, char** ball_diameter, char** depth, char** length,
                                int* thru_flag) {
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_ball_slot_parms", feature, edit, "BALL_SLOT", 3, {0, 1, 2},
                      {ball_diameter, depth, length}, thru_flag);
}

int UF_MODL_ask_u_slot_parms(tag_t feature, int edit, char** width, char** depth, char** corner_radius,
                             char** length, int* thru_flag) {
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_u_slot_parms", feature, edit, "U_SLOT", 4, {0, 1, 2, 3},
                      {width, depth, corner_radius, length}, thru_flag);
}

int UF_MODL_ask_t_slot_parms(tag_t feature, int edit, char** top_width, char** top_depth, char** bottom_width,
                             char** bottom_depth, char** length, int* thru_flag) {
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_t_slot_parms", feature, edit, "T_SLOT", 5, {0, 1, 2, 3, 4},
                      {top_width, top_depth, bottom_width, bottom_depth, length}, thru_flag);
}

int UF_MODL_ask_dovetail_slot_parms(tag_t feature, int edit, char** width, char** depth, char** angle, char** length,
                                    int* thru_flag) {
  if (!thru_flag) return UF_ERR_NULL_ARGUMENT;
  return placed_parms("UF_MODL_ask_dovetail_slot_parms", feature, edit, "DOVE_TAIL_SLOT", 4, {0, 1, 2, 3},
                      {width, depth, angle, length}, thru_flag);
}

int UF_MODL_ask_rect_groove_parms(tag_t feature, int edit, char** groove_diameter, char** width) {
  return placed_parms("UF_MODL_ask_rect_groove_parms", feature, edit, "RECT_GROOVE", 2, {0, 1},
                      {groove_diameter, width}, nullptr);
}

int UF_MODL_ask_ball_groove_parms(tag_t feature, int edit, char** groove_diameter, char** ball_diameter) {
  return placed_parms("UF_MODL_ask_ball_groove_parms", feature, edit, "BALL_GROOVE", 2, {0, 1},
                      {groove_diameter, ball_diameter}, nullptr);
}

int UF_MODL_ask_u_groove_parms(tag_t feature, int edit, char** groove_diameter, char** width, char** corner_radius) {
  return placed_parms("UF_MODL_ask_u_groove_parms", feature, edit, "U_GROOVE", 3, {0, 1, 2},
                      {groove_diameter, width, corner_radius}, nullptr);
}

int UF_MODL_ask_chamfer_parms(tag_t feature, int edit, int* subtype, char** offset1, char** offset2, char** angle) {
  if (!subtype) return UF_ERR_NULL_ARGUMENT;
  std::vector<std::string> texts;
  std::vector<double> values;
  if (int s = parameter_texts("UF_MODL_ask_chamfer_parms", feature, edit, "CHAMFER", 3, texts, values)) return s;
  Nx_part* part;
  int local;
  find_feature(feature, part, local);
  const std::vector<double>& d = data_of(*part, local);
  // The subtype is the fourth number of the data, and only 1, 2 and 3 can be reported. This is
  // tested before any text is handed out, so a refused chamfer leaves the outputs untouched.
  if (d.size() < 4 || (d[3] != 1 && d[3] != 2 && d[3] != 3)) return UF_ERR_NOT_SUPPORTED;
  // The three texts are handed out whatever the subtype is, and the subtype is written only once
  // that has succeeded.
  if (int s = nx_hand_out_texts(texts, {offset1, offset2, angle})) return s;
  *subtype = static_cast<int>(d[3]);
  return 0;
}

int UF_MODL_ask_blend_parms(tag_t feature, int edit, char** radius) {
  if (int s = nx_enter("UF_MODL_ask_blend_parms")) return s;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  // Two kinds are accepted but parameter_texts compares with one, so the actual kind is read first
  // and passed on.
  const std::string k = kind_of(*part, local);
  if (k != "BLEND" && k != "EDGE_BLEND") return UF_ERR_WRONG_CLASS;
  // A blend with several radius expressions, or with none, can't be told through the single radius
  // argument. Testing here gives UF_ERR_NOT_SUPPORTED, where parameter_texts would answer
  // UF_ERR_BAD_VALUE.
  if (object_of(*part, local)->properties[nx_f_expressions].ints.size() != 1) return UF_ERR_NOT_SUPPORTED;
  std::vector<std::string> texts;
  std::vector<double> values;
  if (int s = parameter_texts("UF_MODL_ask_blend_parms", feature, edit, k.c_str(), 1, texts, values)) return s;
  return nx_hand_out_texts(texts, {radius});
}

int UF_MODL_ask_feat_edges(tag_t feature, uf_list_p_t* edges) {
  if (int s = nx_enter("UF_MODL_ask_feat_edges")) return s;
  if (!edges) return UF_ERR_NULL_ARGUMENT;
  *edges = nullptr;
  Nx_part* part;
  int local;
  if (int s = find_feature(feature, part, local)) return s;
  std::vector<int> found;
  // Two faces of the feature can share an edge. The set keeps such an edge from being listed
  // twice, while found keeps the order in which edges were first met.
  std::set<int> seen;
  const int edge_class = KERNEL_CLASS_EDGE;
  for (int f : object_of(*part, local)->properties[nx_f_faces].ints) {
    if (!alive(*part, f, nx_face)) continue;
    const auto kernel = part->kernel_of.find(f);
    if (kernel == part->kernel_of.end()) continue;
    int list = 0, count = 0, ifail = 0;
    // Asks the kernel for the edges connected to the face. The arguments are passed by address,
    // which is why the class code is copied into a variable. A kernel failure ends the routine
    // with the output still null.
    IDCOEN(&kernel->second, &edge_class, &list, &count, &ifail);
    if (ifail != 0) return UF_ERR_KERNEL;
    for (int e : nx_kernel_list_items(list)) {
      // The kernel answers with its own tags, which are mapped back to the part's local numbers.
      // An edge without a local number is passed over.
      const auto edge = part->local_of.find(e);
      if (edge != part->local_of.end() && seen.insert(edge->second).second) found.push_back(edge->second);
    }
  }
  *edges = new_list(*part, found);
  return 0;
}
