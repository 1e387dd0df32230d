// The listing of an NX section on the info channel, with the output
// objects it yields handed back to the extrude reader.
#include "nx/read/features/section_dump.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "runtime/core/progress.h"

namespace {

// Lists an NX section line by line on the info channel and collects its output objects for the
// caller. get_section_data clears the caller's results, lets report_section walk the section's
// rules and then lists the geometry of the output curves. report_section_rules and
// report_rule_members call each other, because the boundary of some face rules is itself a list of
// rules. Failing NX calls are logged through report_uf_status and do not reach the caller, whose
// result is 0 either way. The section and curve structures are released here once listed; the
// collected lists pass to the caller.
const char kModule[] = "get_section_data";
// An array and not a pointer, so that sizeof counts the characters with the terminator: 15 + 1 =
// 16 bytes for each copy handed out.
const char kParentText[] = "Extrude Section";

// The member name of a rule: "rules[ii]." input "." member.
std::string member(const char* input, const char* name) {
  // The "ii" in the name is literal text; its value is on the "ii = " line written before the
  // rule. For example, input "edge_dumb_input" and name "edges" give
  // "rules[ii].edge_dumb_input.edges".
  return std::string("rules[ii].") + input + "." + name;
}

// A tag list: the count under its name, then each entry under jj.
void report_tags(const std::string& count_name, const std::string& entry_name, int n, const tag_t* tags) {
  // The count is written even when the list is null, so a count without entries below it shows
  // that NX gave no list.
  report_int(count_name.c_str(), n);
  for (int jj = 0; jj < n && tags; ++jj) {
    // For a null tag report_object writes nothing, which leaves this index line standing alone.
    report_int("jj", jj);
    report_object(entry_name.c_str(), tags[jj]);
  }
}

// A rule with two dumb edges gives "rules[ii].edge_dumb_input.num_edges = 2", then for each edge a
// "jj = " line and a "rules[ii].edge_dumb_input.edges[jj] = eid ..." line.
void report_list(const char* input, const char* count, const char* entries, int n, const tag_t* tags) {
  report_tags(member(input, count), member(input, entries) + "[jj]", n, tags);
}

// An unset object, such as a chain without an end edge, has a null tag and so is absent from the
// listing.
void report_member_object(const char* input, const char* name, tag_t tag) {
  report_object(member(input, name).c_str(), tag);
}

void report_member_logical(const char* input, const char* name, logical value) {
  report_logical(member(input, name).c_str(), value);
}

void report_member_double(const char* input, const char* name, double value) {
  report_double(member(input, name).c_str(), value);
}

// The names are spelled exactly as the constants, since they serve as line names in the listing.
// Null means a type that report_rule_members has no case for, and report_section_rules then lists
// just its number. The two switches have to cover the same types.
const char* rule_type_name(int type) {
  switch (type) {
    case UF_SC_EDGE_DUMB_EDGES: return "UF_SC_EDGE_DUMB_EDGES";
    case UF_SC_EDGE_CHAIN_EDGES: return "UF_SC_EDGE_CHAIN_EDGES";
    case UF_SC_EDGE_TANGENT_EDGES: return "UF_SC_EDGE_TANGENT_EDGES";
    case UF_SC_EDGE_FACE_EDGES: return "UF_SC_EDGE_FACE_EDGES";
    case UF_SC_EDGE_BODY_EDGES: return "UF_SC_EDGE_BODY_EDGES";
    case UF_SC_EDGE_FEATURE_EDGES: return "UF_SC_EDGE_FEATURE_EDGES";
    case UF_SC_EDGE_SHBNDARY_EDGES: return "UF_SC_EDGE_SHBNDARY_EDGES";
    case UF_SC_EDGE_BOUNDARY_EDGES: return "UF_SC_EDGE_BOUNDARY_EDGES";
    case UF_SC_EDGE_VERTEX_EDGES: return "UF_SC_EDGE_VERTEX_EDGES";
    case UF_SC_EDGE_VERTEX_TANGENT_EDGES: return "UF_SC_EDGE_VERTEX_TANGENT_EDGES";
    case UF_SC_EDGE_INTERSECT_EDGES: return "UF_SC_EDGE_INTERSECT_EDGES";
    case UF_SC_EDGE_MSEEDTAN_EDGES: return "UF_SC_EDGE_MSEEDTAN_EDGES";
    case UF_SC_FACE_DUMB_FACES: return "UF_SC_FACE_DUMB_FACES";
    case UF_SC_FACE_REGION_FACES: return "UF_SC_FACE_REGION_FACES";
    case UF_SC_FACE_TANGENT_FACES: return "UF_SC_FACE_TANGENT_FACES";
    case UF_SC_FACE_FEATURE_FACES: return "UF_SC_FACE_FEATURE_FACES";
    case UF_SC_FACE_BODY_FACES: return "UF_SC_FACE_BODY_FACES";
    case UF_SC_FACE_ADJACENT_FACES: return "UF_SC_FACE_ADJACENT_FACES";
    case UF_SC_CURVE_DUMB_CURVES: return "UF_SC_CURVE_DUMB_CURVES";
    case UF_SC_CURVE_FEATURE_CURVES: return "UF_SC_CURVE_FEATURE_CURVES";
    case UF_SC_CURVE_FEAT_CHAIN_CURVES: return "UF_SC_CURVE_FEAT_CHAIN_CURVES";
    case UF_SC_CURVE_FEAT_TANGENT_CURVES: return "UF_SC_CURVE_FEAT_TANGENT_CURVES";
    case UF_SC_BODY_DUMB_BODIES: return "UF_SC_BODY_DUMB_BODIES";
    default: return nullptr;
  }
}

// The members of one rule of a known type.
void report_rule_members(int type, const UF_SC_input_data_t& r) {
  // The rule's type alone decides which member of r is read, so the type and the data must come
  // from the same index of their lists. A type that has a name but no case here would be listed
  // without its members.
  switch (type) {
    case UF_SC_EDGE_DUMB_EDGES:
      report_list("edge_dumb_input", "num_edges", "edges", r.edge_dumb_input.num_edges, r.edge_dumb_input.edges);
      break;
    case UF_SC_EDGE_CHAIN_EDGES:
      report_member_object("edge_chain_input", "start_edge", r.edge_chain_input.start_edge);
      report_member_object("edge_chain_input", "end_edge", r.edge_chain_input.end_edge);
      report_member_logical("edge_chain_input", "from_start", r.edge_chain_input.from_start);
      break;
    case UF_SC_EDGE_TANGENT_EDGES:
      report_member_object("edge_tangent_input", "start_edge", r.edge_tangent_input.start_edge);
      report_member_object("edge_tangent_input", "end_edge", r.edge_tangent_input.end_edge);
      report_member_logical("edge_tangent_input", "from_start", r.edge_tangent_input.from_start);
      report_member_double("edge_tangent_input", "angle_tol", r.edge_tangent_input.angle_tol);
      report_member_logical("edge_tangent_input", "same_convexity", r.edge_tangent_input.same_convexity);
      break;
    case UF_SC_EDGE_FACE_EDGES:
      report_list("edge_face_input", "num_faces", "faces", r.edge_face_input.num_faces, r.edge_face_input.faces);
      break;
    case UF_SC_EDGE_BODY_EDGES:
      report_member_object("edge_body_input", "body", r.edge_body_input.body);
      break;
    case UF_SC_EDGE_FEATURE_EDGES:
      report_list("edge_feature_input", "num_features", "features", r.edge_feature_input.num_features,
                  r.edge_feature_input.features);
      break;
    case UF_SC_EDGE_SHBNDARY_EDGES:
      report_member_object("edge_shbndary_input", "sheet", r.edge_shbndary_input.sheet);
      break;
    case UF_SC_EDGE_BOUNDARY_EDGES:
      report_list("edge_boundary_input", "num_faces_n_features", "faces_n_features",
                  r.edge_boundary_input.num_faces_n_features, r.edge_boundary_input.faces_n_features);
      break;
    case UF_SC_EDGE_VERTEX_EDGES:
      report_member_object("edge_vertex_input", "start_edge", r.edge_vertex_input.start_edge);
      report_member_logical("edge_vertex_input", "from_start", r.edge_vertex_input.from_start);
      break;
    case UF_SC_EDGE_VERTEX_TANGENT_EDGES:
      report_member_object("edge_vertex_tangent_input", "start_edge", r.edge_vertex_tangent_input.start_edge);
      report_member_logical("edge_vertex_tangent_input", "from_start", r.edge_vertex_tangent_input.from_start);
      report_member_double("edge_vertex_tangent_input", "angle_tol", r.edge_vertex_tangent_input.angle_tol);
      report_member_logical("edge_vertex_tangent_input", "same_convexity",
                            r.edge_vertex_tangent_input.same_convexity);
      break;
    case UF_SC_EDGE_INTERSECT_EDGES:
      // The two counts are listed under names with a leading blank.
      report_list("edge_intersect_input", " num_faces_n_features1", "faces_n_features1",
                  r.edge_intersect_input.num_faces_n_features1, r.edge_intersect_input.faces_n_features1);
      report_list("edge_intersect_input", " num_faces_n_features2", "faces_n_features2",
                  r.edge_intersect_input.num_faces_n_features2, r.edge_intersect_input.faces_n_features2);
      break;
    case UF_SC_EDGE_MSEEDTAN_EDGES:
      report_list("edge_mseedtan_input", "num_seed_edges", "seed_edges", r.edge_mseedtan_input.num_seed_edges,
                  r.edge_mseedtan_input.seed_edges);
      report_member_double("edge_mseedtan_input", "angle_tol", r.edge_mseedtan_input.angle_tol);
      report_member_logical("edge_mseedtan_input", "same_convexity", r.edge_mseedtan_input.same_convexity);
      break;
    case UF_SC_FACE_DUMB_FACES:
      report_list("face_dumb_input", "num_faces", "faces", r.face_dumb_input.num_faces, r.face_dumb_input.faces);
      break;
    case UF_SC_FACE_REGION_FACES:
    case UF_SC_FACE_TANGENT_FACES: {
      // Region and tangent rules use the same structure in two different members of r, so one body
      // serves both and only the member and its printed name are chosen here.
      const bool tangent = type == UF_SC_FACE_TANGENT_FACES;
      const char* input = tangent ? "face_tangent_input" : "face_region_input";
      const UF_SC_FACE_region_data_t& f = tangent ? r.face_tangent_input : r.face_region_input;
      report_member_object(input, "seed_face", f.seed_face);
      report_list(input, "num_bndary_faces", "bndary_faces", f.num_bndary_faces, f.bndary_faces);
      // The angle tolerance is listed for the tangent rule alone, although the shared structure
      // has the field in both cases.
      if (tangent) report_member_double(input, "angle_tol", f.angle_tol);
      // The boundary is described by rules of its own, so this call recurses. The nested list
      // starts again with its own "n_rules" and "ii" lines under the same names, and a reader
      // tells the levels apart only by their order.
      report_section_rules(f.num_bndary_rules, f.bndary_rule_types, f.bndary_rules);
      break;
    }
    case UF_SC_FACE_FEATURE_FACES:
      report_list("face_feature_input", "num_features", "features", r.face_feature_input.num_features,
                  r.face_feature_input.features);
      break;
    case UF_SC_FACE_BODY_FACES:
      report_member_object("face_body_input", "body", r.face_body_input.body);
      break;
    case UF_SC_FACE_ADJACENT_FACES:
      report_member_object("face_adjacent_input", "seed", r.face_adjacent_input.seed);
      break;
    case UF_SC_CURVE_DUMB_CURVES:
      report_list("curve_dumb_input", "num_curves", "curves", r.curve_dumb_input.num_curves,
                  r.curve_dumb_input.curves);
      break;
    case UF_SC_CURVE_FEATURE_CURVES:
      report_list("curve_feature_input", "num_features", "features", r.curve_feature_input.num_features,
                  r.curve_feature_input.features);
      break;
    case UF_SC_CURVE_FEAT_CHAIN_CURVES: {
      const UF_SC_CURVE_feat_chain_data_t& c = r.curve_feat_chain_input;
      report_list("curve_feat_chain_input", "num_features", "features", c.num_features, c.features);
      report_member_object("curve_feat_chain_input", "seed_curve", c.seed_curve);
      report_member_object("curve_feat_chain_input", "end_curve", c.end_curve);
      report_member_logical("curve_feat_chain_input", "from_seed_start", c.from_seed_start);
      report_member_double("curve_feat_chain_input", "gap_tol", c.gap_tol);
      break;
    }
    case UF_SC_CURVE_FEAT_TANGENT_CURVES: {
      const UF_SC_CURVE_feat_tangent_data_t& c = r.curve_feat_tangent_input;
      report_list("curve_feat_tangent_input", "num_features", "features", c.num_features, c.features);
      report_member_object("curve_feat_tangent_input", "seed_curve", c.seed_curve);
      report_member_object("curve_feat_tangent_input", "end_curve", c.end_curve);
      // The two tolerances are listed as separate scalar lines and not through report_doubles, so
      // that each carries its index in its name.
      report_member_double("curve_feat_tangent_input", "gap_angle_tols[0]", c.gap_angle_tols[0]);
      report_member_double("curve_feat_tangent_input", "gap_angle_tols[1]", c.gap_angle_tols[1]);
      break;
    }
    case UF_SC_BODY_DUMB_BODIES:
      report_list("body_dumb_input", "num_bodies", "bodies", r.body_dumb_input.num_bodies, r.body_dumb_input.bodies);
      break;
    default:
      break;
  }
}

// The path of the header in the installation, empty when the base folder
// is not set.
std::string header_path() {
  // Each step below returns an empty path on failure, which object_type_name takes as a missing
  // header. The null test is separate from the status test, because the call can succeed while
  // base_dir is still null.
  char* base_dir = nullptr;
  if (report_uf_status(UF_translate_variable("UGII_BASE_DIR", &base_dir), __LINE__,
                       "UF_translate_variable(\"UGII_BASE_DIR\", &base_dir)") != 0 ||
      !base_dir)
    return "";
  char api_dir[257] = "", uoth_file[257] = "";
  // The folder is built first and then becomes the base of the header's path, so the order of the
  // two calls matters. Both buffers start empty and are separate, as the first result is the input
  // of the second.
  if (report_uf_status(uc4575(base_dir, 100, "ugopen", api_dir), __LINE__,
                       "uc4575(base_dir, 100, \"ugopen\", api_dir)") != 0)
    return "";
  if (report_uf_status(uc4575(api_dir, 0, "uf_object_types.h", uoth_file), __LINE__,
                       "uc4575(api_dir, 0, \"uf_object_types.h\", uoth_file)") != 0)
    return "";
  return uoth_file;
}

// A "#define UF_<name> <value>" line: true with its parts.
bool definition(const std::string& line, std::string& name, int& value) {
  char text[256];
  int v = 0;
  // Both conversions must succeed, so a definition whose value does not start as a decimal number
  // is passed over. "#define UF_solid_type 70" gives the name "solid_type", without its "UF_", and
  // the value 70. The width 255 leaves room for the terminator in text. The outputs are written
  // only on success, and the caller's old values stay otherwise.
  if (std::sscanf(line.c_str(), "#define UF_%255s %d", text, &v) != 2) return false;
  name = text;
  value = v;
  return true;
}

// Cuts the name at the first occurrence of the mark: "solid_type" with "_type" gives "solid". A
// name without the mark comes back whole.
std::string before(const std::string& name, const char* mark) {
  const std::size_t at = name.find(mark);
  return at == std::string::npos ? name : name.substr(0, at);
}

}  // namespace

void report_int(const char* name, int value) { log_info("%s = %d\n", name, value); }

void report_double(const char* name, double value) { log_info("%s = %f\n", name, value); }

void report_logical(const char* name, logical value) {
  if (value) log_info("%s = TRUE\n", name);
  else log_info("%s = FALSE\n", name);
}

void report_doubles(const char* name, int rows, int columns, const double* values) {
  // A null list or an empty shape writes no line at all, not even the name.
  if (!values || rows < 1 || columns < 1) return;
  // The first row carries "name = " and later rows get as many blanks. With the name "m" the
  // prefix is 4 characters long, so the second row starts after 4 blanks and the columns line up.
  const std::string prefix = std::string(name) + " = ";
  const std::string blanks(prefix.size(), ' ');
  for (int r = 0; r < rows; ++r) {
    std::string row;
    for (int c = 0; c < columns; ++c) {
      char number[64];
      // The values lie row after row: with 4 columns, row 2 and column 1 is values[2 * 4 + 1] =
      // values[9]. The cast makes the multiplication run in size_t, where a large table cannot
      // overflow int.
      std::snprintf(number, sizeof number, "%f", values[static_cast<std::size_t>(r) * columns + c]);
      if (c > 0) row += ", ";
      row += number;
    }
    log_info("%s%s\n", r == 0 ? prefix.c_str() : blanks.c_str(), row.c_str());
  }
}

void report_object(const char* name, tag_t object) {
  // Callers rely on this test and pass optional objects without checking them first.
  if (object == NULL_TAG) return;
  int type = 0, subtype = 0;
  // The status is only logged. The line for the object is still written, with the type and subtype
  // preset to 0 if the call left them alone.
  report_uf_status(UF_OBJ_ask_type_and_subtype(object, &type, &subtype), __LINE__,
                   "UF_OBJ_ask_type_and_subtype(object, &type, &subtype)");
  std::string type_name;
  object_type_name(type, subtype, type_name);
  log_info("%s = eid %d:  %s (%d/%d)\n", name, static_cast<int>(object), type_name.c_str(), type, subtype);
}

int report_uf_status(int status, int line, const char* call) {
  if (status == 0) return 0;
  // UF_get_fail_message expects a buffer of 133 characters.
  char message[133] = "";
  UF_get_fail_message(status, message);
  log_info("*** ERROR code %d at line %d in %s:\n+++  %s\n %s\n", status, line, kModule, message, call);
  return status;
}

void object_type_name(int type, int subtype, std::string& text) {
  // These three types are named before the header is looked for, so they get their names even
  // without an installation folder. Their subtype plays no part in the name.
  if (type == 5) {
    text = "arc";
    return;
  }
  if (type == 65536) {
    text = "expression";
    return;
  }
  if (type == 65537) {
    text = "part";
    return;
  }
  const std::string path = header_path();
  std::ifstream in;
  // An empty path leaves the stream closed, so a missing folder and a file that cannot be opened
  // end in the same text below.
  if (!path.empty()) in.open(path);
  if (!in.is_open()) {
    text = "(uf_object_types.h not found)";
    return;
  }
  // This stays the result when the whole header holds no matching type.
  text = "Unknown type";
  std::string line, name;
  int value = 0;
  bool found = false;
  while (std::getline(in, line)) {
    if (!definition(line, name, value)) continue;
    // A subtype definition does not pass this test: in "_subtype" the letters "type" follow a "b"
    // and not an underscore, so "_type" is not found in it.
    const bool is_type = name.find("_type") != std::string::npos;
    if (!found) {
      // The first type definition with the value wins, and from then on the loop looks for the
      // subtype only. A definition that is not a type is skipped here even when its number
      // matches.
      if (is_type && value == type) {
        text = before(name, "_type");
        found = true;
      }
      continue;
    }
    // The subtypes follow their type up to the next type.
    if (is_type) break;
    if (value == subtype) {
      const std::string sub = before(name, "_subtype");
      const std::string type_name = text;
      // A subtype name that already begins with the type name replaces it: type "solid" with
      // "solid_body" becomes "solid_body". Otherwise both are kept, so "line" with "dashed"
      // becomes "line/dashed". Without a matching subtype the type name stands alone.
      if (sub.compare(0, type_name.size(), type_name) == 0) text = sub;
      else text = type_name + "/" + sub;
      break;
    }
  }
  // Underscores become blanks only now, because the prefix comparison above needs the names as the
  // header spells them. The early returns skip this, so the text for a missing header keeps its
  // underscores.
  for (char& c : text)
    if (c == '_') c = ' ';
}

void report_section_rules(int n_rules, const int* rule_types, const UF_SC_input_data_t* rules) {
  report_int("n_rules", n_rules);
  // The count has been written already, so null arrays still show how many rules were reported.
  // The two arrays run in parallel, with rule_types[ii] describing rules[ii].
  for (int ii = 0; ii < n_rules && rule_types && rules; ++ii) {
    report_int("ii", ii);
    report_int("rule_types[ii]", rule_types[ii]);
    const char* type_name = rule_type_name(rule_types[ii]);
    // An unknown type has its number in the listing but no members, as nothing says which part of
    // the data is meant.
    if (!type_name) continue;
    report_int(type_name, rule_types[ii]);
    report_rule_members(rule_types[ii], rules[ii]);
  }
}

// Writes the three results only when at least one object was collected. A caller other than
// get_section_data has to set them to 0 and null first, or it cannot tell an empty section or a
// failed call from a full one.
void report_section(tag_t section, int* count, tag_t** tags, char*** texts) {
  int n_rules = 0;
  UF_SC_section_data_t* sec_rules = nullptr;
  tag_t starting_object = NULL_TAG;
  double starting_point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  if (report_uf_status(UF_MODL_ask_section(section, &n_rules, &sec_rules, &starting_object, starting_point, direction),
                       __LINE__,
                       "UF_MODL_ask_section(section, &n_rules, &sec_rules, &starting_object, starting_point, "
                       "direction)") != 0)
    return;
  int total = 0;
  // The objects of all the rules are counted before anything is allocated, so the two lists need
  // one allocation each. Rules with 2, 0 and 3 objects give a total of 5.
  for (int ii = 0; ii < n_rules; ++ii) total += sec_rules[ii].n_output_objects;
  tag_t* out_tags = nullptr;
  char** out_texts = nullptr;
  int collected = 0;
  if (total > 0) {
    int error = 0;
    out_tags = static_cast<tag_t*>(UF_allocate_memory(static_cast<unsigned>(total) * sizeof(tag_t), &error));
    out_texts = static_cast<char**>(UF_allocate_memory(static_cast<unsigned>(total) * sizeof(char*), &error));
    // The lists are useful only as a pair. When either allocation fails both are dropped and set
    // to null, which turns off the collecting below while the listing goes on.
    if (!out_tags || !out_texts) {
      log_error("ERROR : Unable to allocate the section's %d output objects\n", total);
      UF_free(out_tags);
      UF_free(out_texts);
      out_tags = nullptr;
      out_texts = nullptr;
    }
  }
  for (int ii = 0; ii < n_rules; ++ii) {
    UF_SC_section_data_t& rule = sec_rules[ii];
    report_int("ii", ii);
    report_section_rules(rule.n_rules, rule.rule_types, rule.rules);
    report_double("sec_rules[ii].chaining_tolerance", rule.chaining_tolerance);
    report_double("sec_rules[ii].distance_tolerance", rule.distance_tolerance);
    report_object("sec_rules[ii].start_connector", rule.start_connector);
    report_object("sec_rules[ii].end_connector", rule.end_connector);
    report_doubles("sec_rules[ii].help_point", 1, 3, rule.help_point);
    report_doubles("sec_rules[ii].intersection_point_1", 1, 3, rule.intersection_point_1);
    report_doubles("sec_rules[ii].intersection_point_2", 1, 3, rule.intersection_point_2);
    report_int("sec_rules[ii].n_output_objects", rule.n_output_objects);
    for (int jj = 0; jj < rule.n_output_objects && rule.output_objects; ++jj) {
      const UF_SC_section_output_t& o = rule.output_objects[jj];
      report_object("sec_rules[ii].output_objects[jj].output_object", o.output_object);
      // The lists hold total entries, and this bound keeps the writes inside them.
      if (out_tags && collected < total) {
        int error = 0;
        char* text = static_cast<char*>(UF_allocate_memory(sizeof kParentText, &error));
        // An object counts only when its text could be allocated. The tag and the text go in at
        // the same index and the index moves on once per pair, so the handed out entries have no
        // gaps.
        if (text) {
          std::memcpy(text, kParentText, sizeof kParentText);
          out_tags[collected] = o.output_object;
          out_texts[collected] = text;
          ++collected;
        }
      }
      report_object("sec_rules[ii].output_objects[jj].start_connected_object", o.start_connected_object);
      report_doubles("sec_rules[ii].output_objects[jj].start_point", 1, 3, o.start_point);
      report_object("sec_rules[ii].output_objects[jj].end_connected_object", o.end_connected_object);
      report_doubles("sec_rules[ii].output_objects[jj].end_point", 1, 3, o.end_point);
    }
    // Releases what the rule holds, so it must come after the last use of the rule. The collected
    // tags and texts are copies and stay valid. The array of rules itself is released after the
    // loop.
    report_uf_status(UF_MODL_free_section_data(&sec_rules[ii]), __LINE__,
                     "UF_MODL_free_section_data(&sec_rules[ii])");
  }
  if (collected > 0) {
    *count = collected;
    *tags = out_tags;
    *texts = out_texts;
  } else {
    // Nothing was collected, so the lists would have no owner. They may be null here, when the
    // total was 0 or an allocation failed.
    UF_free(out_tags);
    UF_free(out_texts);
  }
  UF_free(sec_rules);
  // The starting object, point and direction are local values and not part of the released section
  // data, so they can still be listed.
  report_object("starting_object", starting_object);
  report_doubles("starting_point", 1, 3, starting_point);
  report_doubles("direction", 1, 3, direction);
}

void report_curve_struct(UF_CURVE_struct_p_t curve_struct) {
  int type = 0;
  double* curve_data = nullptr;
  // A structure that cannot be read is logged and left out of the listing; the remaining curves
  // still follow.
  if (report_uf_status(UF_CURVE_ask_curve_struct_data(curve_struct, &type, &curve_data), __LINE__,
                       "UF_CURVE_ask_curve_struct_data(curve_struct, &type, &curve_data)") != 0 ||
      !curve_data)
    return;
  // curve_data is a flat array of doubles whose layout depends on the type, so the offsets in one
  // case mean nothing for another.
  switch (type) {
    case 2:
      log_info("Point:\n ");
      report_doubles(" Absolute coordinates:", 1, 3, curve_data);
      break;
    case 3:
      log_info("Line:\n");
      report_doubles(" Start coordinates:  ", 1, 3, &curve_data[3]);
      report_doubles(" End coordinates:  ", 1, 3, &curve_data[6]);
      break;
    case 5:
      log_info("Arc:\n");
      report_double(" Start angle (radians):  ", curve_data[3]);
      report_double(" End angle (radians):  ", curve_data[4]);
      report_doubles(" Center coordinates:  ", 1, 3, &curve_data[6]);
      report_doubles(" X axis of construction plane:  ", 1, 3, &curve_data[9]);
      report_doubles(" Y axis of construction plane:  ", 1, 3, &curve_data[12]);
      break;
    case 6:
      log_info("Conic:\n");
      report_doubles(" Center coordinates:  ", 1, 3, &curve_data[8]);
      report_doubles(" axis1:  ", 1, 3, &curve_data[11]);
      report_doubles(" axis2:  ", 1, 3, &curve_data[14]);
      break;
    case 9: {
      log_info("Spline:\n");
      report_double(" Number of poles:  ", curve_data[3]);
      report_double(" Order:  ", curve_data[4]);
      // The counts are stored as doubles and size the two tables that follow. A spline has poles +
      // order knots from index 5, and its poles come right after them with 4 values each. With 4
      // poles and order 4 there are 8 knots at 5 to 12, and the poles take 13 to 28.
      const int poles = static_cast<int>(curve_data[3]);
      const int knots = static_cast<int>(curve_data[3] + curve_data[4]);
      report_doubles(" Knots:  ", 1, knots, &curve_data[5]);
      report_doubles(" Poles:  ", poles, 4, (&curve_data[5]) + knots);
      break;
    }
    default:
      report_int("Unknown curve type ", type);
      break;
  }
  // Each case reads straight from the array, so it is released only after the switch.
  UF_free(curve_data);
}

int get_section_data(tag_t section, int* count, tag_t** tags, char*** texts) {
  *count = 0;
  *tags = nullptr;
  *texts = nullptr;
  // The results were cleared just before, because report_section leaves them untouched when it
  // finds nothing to hand out.
  report_section(section, count, tags, texts);
  int n_curves = 0;
  int* indices = nullptr;
  UF_CURVE_struct_p_t* curve_structs = nullptr;
  // The status is logged but not acted on. The count and lists start as 0 and null, so if the call
  // leaves them alone both loops below do nothing.
  report_uf_status(UF_MODL_ask_output_curves_from_section(section, &n_curves, &indices, &curve_structs), __LINE__,
                   "UF_MODL_ask_output_curves_from_section( section, &n_curves, &indices, &curve_structs)");
  report_int("n_curves", n_curves);
  for (int jj = 0; jj < n_curves && indices && curve_structs; ++jj) {
    report_int("jj", jj);
    // The index is listed beside its curve as NX returned it; nothing here uses it to address a
    // list.
    report_int("indices[jj]", indices[jj]);
    report_curve_struct(curve_structs[jj]);
  }
  if (n_curves > 0) {
    // Each structure was handed out on its own, like the two lists.
    for (int jj = 0; jj < n_curves && curve_structs; ++jj) UF_free(curve_structs[jj]);
    UF_free(indices);
    UF_free(curve_structs);
  }
  return 0;
}
