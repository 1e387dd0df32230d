// One operation of a CSG history on NX bodies (see csg_operations.h).
#include "nx/writer/features/csg_operations.h"

#include <algorithm>
#include <cstdio>

#include "nx/writer/features/form_features_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "runtime/core/utilities.h"

namespace {

// Carries out one operation of a CSG history on NX bodies. process_csg_operation reads the two
// operand body lists of its row, refuses an operand that refers to the same or a later operation,
// and chooses booleans, split, sew or form features by the operation code. The bodies made go to
// results[index], so the caller must size results beforehand. NX booleans can consume the bodies
// they are given, so the list code keeps checking which tags are still alive and gathers the
// survivors without doubles. Failures come back as a status or skip code, with the messages
// already logged.
constexpr int kDatumPlaneType = 197;
// Status that alive() compares with. A body merged into another no longer reports it, which is how
// the union code finds out which of two tags survived.
constexpr int kAlive = 3;

// Keeps the order of first insertion: adding 7 to {7, 9} changes nothing, adding 4 gives {7, 9,
// 4}. Several pairs of one boolean can return the same target body, so plain appending would list
// it repeatedly.
void add_unique(std::vector<tag_t>& list, tag_t tag) {
  if (std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
}

bool alive(tag_t tag) { return UF_OBJ_ask_status(tag) == kAlive; }

// The solid body of a feature or body: 0, else -1 with its message.
int solid_of(tag_t object, int which, tag_t& body) {
  // The operand number `which` selects the message texts and has no effect on the lookup. An NX
  // failure and an unsuitable object type both fall through to the error at the end, so the caller
  // sees -1 and not the NX status.
  int type = 0, subtype = 0;
  const char* ask = which == 1 ? "Failure to ask boolean solid 1 type" : "Failure to ask boolean solid 2 type";
  if (report_uf_error(ask, UF_OBJ_ask_type_and_subtype(object, &type, &subtype)) == 0) {
    if (type == UF_feature_type) {
      const char* find = which == 1 ? "Failure to find body 1 tag from feature" : "Failure to find body 2 tag from feature";
      if (report_uf_error(find, UF_MODL_ask_feat_body(object, &body)) == 0) return 0;
    } else if (type == UF_solid_type && subtype == 0) {
      body = object;
      return 0;
    }
  }
  log_error("ERROR : solid %d tag %d is invalid for boolean\n", which, static_cast<int>(object));
  return -1;
}

// A null list counts as an operand without bodies and is no failure. When an item cannot be read
// the function returns at once, leaving the bodies read so far in the vector.
int list_bodies(uf_list_p_t list, int which, std::vector<tag_t>& bodies) {
  bodies.clear();
  if (!list) return 0;
  int n = 0;
  const char* count = which == 1 ? "Failure to ask operand 1 body count" : "Failure to ask operand 2 body count";
  const char* item = which == 1 ? "Failure to ask operand 1 body list item" : "Failure to ask operand 2 body list item";
  if (int s = report_uf_error(count, UF_MODL_ask_list_count(list, &n))) return s;
  for (int i = 0; i < n; ++i) {
    tag_t t = NULL_TAG;
    if (int s = report_uf_error(item, UF_MODL_ask_list_item(list, i, &t))) return s;
    bodies.push_back(t);
  }
  return 0;
}

// Text for the log line, chosen by the first test that fits, so the order of the tests matters. A
// negative id is a 1-based operation number: -3 gives "Result of operation 3". The second operand
// of codes 11 to 17 and above 19 is labelled by its gco id even when it has bodies, so the later
// tests for 30 and 107 are reached for the first operand alone.
std::string operand_label(int id, const std::vector<tag_t>& bodies, bool second, int code) {
  char text[96];
  if (id < 0)
    std::snprintf(text, sizeof text, "Result of operation %d", -id);
  else if (id == 0)
    std::snprintf(text, sizeof text, "Nothing");
  else if (second && ((code >= 11 && code <= 17) || code > 19))
    std::snprintf(text, sizeof text, "Feature gco id %d", id);
  else if (bodies.size() == 1)
    std::snprintf(text, sizeof text, "UG Tag %d ", static_cast<int>(bodies[0]));
  else if (!bodies.empty())
    std::snprintf(text, sizeof text, "UG Tags %d ...", static_cast<int>(bodies[0]));
  else if (code == 30)
    std::snprintf(text, sizeof text, "Macro gco id %d ", id);
  else if (code == 107)
    std::snprintf(text, sizeof text, "gco id %d ", id);
  else
    text[0] = '\0';
  return text;
}

// Codes handed to the form-feature writer. Code 106 is not among them and therefore ends in the
// unsupported branch of process_csg_operation.
bool form_feature(int code) {
  return (code >= 11 && code <= 14) || code == 20 || code == 28 || (code >= 100 && code <= 105);
}

// A split's body tool becomes the last face of its face list: 0, or the
// failing status.
int last_face_of(tag_t& tool) {
  // `tool` is input and output: it enters as a body and leaves as a face. List items count from 0,
  // so with 6 faces item 5 is taken. With no faces the tag stays the body.
  uf_list_p_t faces = nullptr;
  if (int s = report_uf_error("Getting faces for UG body", UF_MODL_ask_body_faces(tool, &faces))) return s;
  int n = 0;
  int s = report_uf_error("Getting no of faces for UG body", UF_MODL_ask_list_count(faces, &n));
  if (s == 0 && n > 0) s = report_uf_error("Getting faces for UG body", UF_MODL_ask_list_item(faces, n - 1, &tool));
  // The list is freed whether or not the two calls before it succeeded; only the face tag is kept.
  UF_MODL_delete_list(&faces);
  return s;
}

// The tool object of a split or sew (`what` "split" or "sew"): 0, or -1.
int split_tool(tag_t object, const char* what, bool split, tag_t& tool) {
  int type = 0, subtype = 0;
  const char* ask = split ? "Failure to ask type of split object" : "Failure to ask type of sew object";
  if (int s = report_uf_error(ask, UF_OBJ_ask_type_and_subtype(object, &type, &subtype))) return s;
  // Cleared first, so a return with an error from the type check below leaves no stale tag in the
  // caller's variable.
  tool = NULL_TAG;
  if (type == UF_solid_type && subtype == 0) {
    tool = object;
  } else if (type == UF_feature_type) {
    const char* find = split ? "Failure to find body tag from split feature" : "Failure to find body tag from sew feature";
    if (int s = report_uf_error(find, UF_MODL_ask_feat_body(object, &tool))) return s;
  } else if (type == UF_plane_type || type == kDatumPlaneType) {
    // A split plane or datum plane is used as it stands and returns here, since it has no face
    // list for last_face_of to read.
    if (split) tool = object;
    return 0;
  } else {
    log_error("ERROR : object tag %d type %d is invalid for %s\n", static_cast<int>(object), type, what);
    return -1;
  }
  // Splits go on from the body to one of its faces, while a sew keeps the whole sheet body as its
  // tool.
  if (split) return last_face_of(tool);
  return 0;
}

// Clears the name first, so a null feature or a failed query leaves it empty. Callers that loop
// over targets thus end up with the name for the last target, which may be empty.
void name_feature(tag_t feature, std::string& feature_name) {
  feature_name.clear();
  if (feature == NULL_TAG) return;
  char* name = nullptr;
  if (report_uf_error("Failure to ask feature name", UF_MODL_ask_feat_name(feature, &name)) == 0 && name)
    feature_name = name;
  // NX allocated the string, so it goes back through UF_free after the copy into the std::string.
  if (name) UF_free(name);
}

}  // namespace

const char* nx_csg_operation_name(int code) {
  switch (code) {
    case 0: return "NULL";
    case 1: return "UNION";
    case 2: return "INTERSECT";
    case 3: return "SUBTRACT";
    case 4: return "SPLIT+VE";
    case 5: return "SPLIT-VE";
    case 11: return "FILLET";
    case 12: return "DRAFT";
    case 13: return "CHAMFER";
    case 14: return "SHELL";
    case 18: return "SEW+VE";
    case 19: return "SEW-VE";
    case 20: return "UNTIL";
    case 28: return "THICK";
    case 30: return "TRANSFORM";
    case 100: return "HOLE FEATURE";
    case 101: return "SLOT FEATURE";
    case 102: return "GROOVE FEATURE";
    case 103: return "POCKET_FEATURE";
    case 104: return "BOSS FEATURE";
    case 105: return "PAD FEATURE";
    case 106: return "USER DEFINED FEATURE";
    case 107: return "INSTANCE";
    case 109: return "ROTATION";
    case 110: return "TRANSLATION";
    case 111: return "SCALE";
    case 112: return "MIRROR";
    default: return "UNKNOWN";
  }
}

// Adds to `result` without clearing it, so a caller can collect the bodies of several calls. The
// target and tools may be features or bodies; solid_of resolves each just before use. The tools
// are applied in order, and the first real failure ends the loop with the earlier results kept.
int boolean_bodies(int operation, tag_t target_object, const std::vector<tag_t>& tools, std::vector<tag_t>& result) {
  tag_t target = NULL_TAG;
  if (solid_of(target_object, 1, target) != 0) return -1;
  for (tag_t tool_object : tools) {
    tag_t tool = NULL_TAG;
    if (solid_of(tool_object, 2, tool) != 0) return -1;
    int status = 0;
    std::vector<tag_t> made;
    if (operation == 1) {
      status = UF_MODL_unite_bodies(target, tool);
      // NX refuses a sheet as the target of a union, so the roles are exchanged and the former
      // tool becomes the target that survives. Later tools must then be united with that body,
      // hence the change of `target`.
      if (status == UF_MODL_ERR_SHEET_TARGET) {
        status = UF_MODL_unite_bodies(tool, target);
        if (status == 0) target = tool;
      }
      if (status == 0) made.push_back(target);
    } else {
      int n = 0;
      tag_t* bodies = nullptr;
      status = operation == 2 ? UF_MODL_intersect_bodies(target, tool, &n, &bodies)
                              : UF_MODL_subtract_bodies(target, tool, &n, &bodies);
      // The array belongs to NX: its tags are copied first and the array is then freed, also when
      // a failed call returned one.
      if (status == 0) made.assign(bodies, bodies + n);
      if (bodies) UF_free(bodies);
    }
    // A tool that misses the target is no failure here. A union keeps both bodies. For the other
    // two operations the target is kept unchanged and the tool deleted, so the tool's tag must not
    // be used again afterwards.
    if (status == UF_MODL_ERR_TOOL_OUTSIDE) {
      log_warning("WARNING : Tool body completely outside target body\n");
      if (operation == 1) {
        log_write("INFO : Continuing with both bodies\n");
        made = {target, tool};
      } else {
        report_uf_error("Failure to delete tool body after boolean operation", UF_OBJ_delete_object(tool));
        made = {target};
      }
      status = 0;
    }
    if (status != 0) return report_uf_error("Failure to perform boolean operation", status);
    for (tag_t t : made) add_unique(result, t);
  }
  return 0;
}

// Tests all pairs for a clash first and then performs booleans on those that clash, since the
// bodies change as the loop goes on. The operation must be 1 to 3, as it indexes the word table. A
// failed boolean returns at once, before the clean-up at the end.
int boolean_body_lists(int operation, const std::vector<tag_t>& targets_in, const std::vector<tag_t>& tools_in,
                       std::vector<tag_t>& result) {
  static const char* const words[4][2] = {{"", ""}, {"Union", "and"}, {"Intersect", "with"}, {"Subtract", "from"}};
  const char* verb = words[operation][0];
  const char* link = words[operation][1];
  const int nt = static_cast<int>(targets_in.size()), nl = static_cast<int>(tools_in.size());
  // Subtraction reads the other way round in the log: target 10 and tool 20 give "Subtract 20 from
  // 10", but "Union 10 and 20".
  const bool sub = operation == 3;
  const int t0 = nt ? static_cast<int>(targets_in[0]) : 0, l0 = nl ? static_cast<int>(tools_in[0]) : 0;
  if (nt == 1 && nl == 1)
    log_write("INFO : %s %d %s %d\n", verb, sub ? l0 : t0, link, sub ? t0 : l0);
  else if (nt == 1)
    sub ? log_write("INFO : %s %d bodies %s %d\n", verb, nl, link, t0)
        : log_write("INFO : %s %d %s %d bodies\n", verb, t0, link, nl);
  else if (nl == 1)
    sub ? log_write("INFO : %s %d %s %d bodies\n", verb, l0, link, nt)
        : log_write("INFO : %s %d bodies %s %d\n", verb, nt, link, l0);
  else
    log_write("INFO : %s %d bodies %s %d bodies\n", verb, sub ? nl : nt, link, sub ? nt : nl);

  // Working copies, because the union step overwrites entries with the surviving tags.
  std::vector<tag_t> targets = targets_in, tools = tools_in;
  // Clash matrix: clash[i][j] of target i with tool j.
  std::vector<std::vector<int>> clash(nt, std::vector<int>(nl, 0));
  // One call tests target i against all tools and fills row i. Without tools there is nothing to
  // test and the rows stay empty.
  for (int i = 0; i < nt && nl > 0; ++i) {
    int status = 0;
    uf6544(&targets[i], tools.data(), &nl, &status, clash[i].data());
    if (status != 0) {
      log_error("ERROR : %d checking multiple body clashes\n", status);
      run_error_flag = 1;
      // The call for the whole row failed, so each pair is tested alone. A pair that fails again
      // is marked as clashing, which lets the boolean itself decide.
      for (int j = 0; j < nl; ++j) {
        const int one = 1;
        int single = 0;
        uf6544(&targets[i], &tools[j], &one, &single, &clash[i][j]);
        if (single != 0) clash[i][j] = 1;
      }
    }
  }
  int last = 0;
  for (int i = 0; i < nt; ++i) {
    for (int j = 0; j < nl; ++j) {
      // Equal tags mean that earlier unions have already merged this pair into one body.
      if (targets[i] == tools[j]) continue;
      const int c = clash[i][j];
      // Clash value 1 counts for every operation; 3 counts for unions only.
      if (!(c == 1 || (operation == 1 && c == 3))) continue;
      // The matrix was filled before the first boolean, so a pair marked there may since have lost
      // one of its bodies.
      if (!alive(targets[i]) || !alive(tools[j])) continue;
      tag_t target = targets[i], tool = tools[j];
      if (operation == 2) {
        // An intersection uses up the target. If a later tool also clashes with it, the boolean
        // gets the body from uf6511, and targets[i] stays available for that later tool.
        bool later = false;
        for (int k = j + 1; k < nl; ++k) later = later || clash[i][k] == 1;
        if (later) uf6511(&targets[i], &target);
      }
      if (operation == 2 || operation == 3) {
        // The same for a tool that a later target still needs. With two targets clashing with one
        // tool, the first pair works on the body from uf6511 and the second on the original.
        bool later = false;
        for (int k = i + 1; k < nt; ++k) later = later || clash[k][j] == 1;
        if (later) uf6511(&tools[j], &tool);
      }
      std::vector<tag_t> made;
      last = boolean_bodies(operation, target, {tool}, made);
      if (last != 0) return last;
      for (tag_t t : made) add_unique(result, t);
      if (operation == 1) {
        // Both entries now name the survivor. If target A absorbs tool X, tools[0] becomes A, so a
        // later target B that clashed with X is united with A and reaches the merged body.
        if (alive(targets[i]))
          tools[j] = targets[i];
        else
          targets[i] = tools[j];
      }
    }
  }
  // Bodies gathered early can have been consumed by later booleans, so dead tags are dropped
  // before the untouched bodies are added.
  result.erase(std::remove_if(result.begin(), result.end(), [](tag_t t) { return !alive(t); }), result.end());
  // Targets that met no tool are part of the result, for an intersection too.
  for (tag_t t : targets)
    if (alive(t)) add_unique(result, t);
  for (tag_t t : tools) {
    // A tool tag that is also a result body must be skipped, or the next step would delete the
    // result.
    if (!alive(t) || std::find(result.begin(), result.end(), t) != result.end()) continue;
    if (operation == 1)
      result.push_back(t);
    else
      report_uf_error("Failure to delete tool body after boolean operation", UF_OBJ_delete_object(t));
  }
  return last;
}

// The same list of tags serves as targets and result, because trimming changes the bodies in
// place. A failure on one target does not stop the others; the last failing status is returned.
int split_bodies(int operation, tag_t object, const std::vector<tag_t>& targets, std::vector<tag_t>& result,
                 std::string& feature_name) {
  result = targets;
  feature_name.clear();
  tag_t tool = NULL_TAG;
  if (int s = split_tool(object, "split", true, tool)) return s;
  int status = 0;
  for (tag_t target : targets) {
    tag_t feature = NULL_TAG;
    int s = UF_MODL_trim_body(target, tool, operation == 4 ? 1 : 0, &feature);
    if (s == UF_MODL_ERR_TOOL_OUTSIDE) {
      log_warning("WARNING : Tool body completely outside target body for split\n");
      log_write("INFO : Continuing with target body\n");
      s = 0;
    } else if (s != 0) {
      status = report_uf_error("Failure to trim body", s);
    }
    name_feature(feature, feature_name);
  }
  // Blanks the original tool object, not the face taken from it, even when a trim failed.
  UF_OBJ_set_blank_status(object, 1);
  return status;
}

// Works like split_bodies, but the tool stays a body and operation 19 sets the reverse flag of the
// patch.
int sew_bodies(int operation, tag_t object, const std::vector<tag_t>& targets, std::vector<tag_t>& result,
               std::string& feature_name) {
  result = targets;
  feature_name.clear();
  tag_t tool = NULL_TAG;
  if (int s = split_tool(object, "sew", false, tool)) return s;
  int status = 0;
  for (tag_t target : targets) {
    tag_t feature = NULL_TAG;
    int s = UF_MODL_patch_body(target, tool, operation == 19 ? 1 : 0, &feature);
    if (s == UF_MODL_ERR_TOOL_OUTSIDE) {
      log_warning("WARNING : Tool body completely outside target body for sew\n");
      log_write("INFO : Continuing with target body\n");
      s = 0;
    } else if (s != 0) {
      status = report_uf_error("Failure to patch body", s);
    }
    name_feature(feature, feature_name);
  }
  UF_OBJ_set_blank_status(object, 1);
  return status;
}

int process_csg_operation(int index, Csg_operation_row& row, std::vector<std::vector<tag_t>>& results,
                          std::string& feature_name) {
  feature_name.clear();
  std::vector<tag_t> first, second;
  if (int s = list_bodies(row.bodies[0], 1, first)) return s;
  if (int s = list_bodies(row.bodies[1], 2, second)) return s;
  const int code = row.code;
  for (int k = 0; k < 2; ++k) {
    // Operand -n is the result of operation n, which has index n - 1. For index 2, -2 gives 1 and
    // passes, while -3 gives 2, the operation itself, and is refused.
    if (row.operand[k] < 0 && -row.operand[k] - 1 >= index) {
      log_error("ERROR : in history processing for operation %d\n", index);
      return -1;
    }
  }
  const std::string label1 = operand_label(row.operand[0], first, false, code);
  const std::string label2 = operand_label(row.operand[1], second, true, code);
  const char* name = nx_csg_operation_name(code);
  if (run_settings.nx_writer.feat_diags) {
    log_debug("<FEAT> : Operation start time : \n");
    log_time_stamp();
  }
  log_write("INFO : Operation %d : %s : Operand 1 %s : Operand 2 %s\n", index + 1, name, label1.c_str(),
            label2.c_str());
  std::vector<tag_t>& out = results[index];
  out.clear();
  int status = 0;
  if (code == 0) {
    for (tag_t t : first) add_unique(out, t);
    for (tag_t t : second) add_unique(out, t);
  } else if (code == 30) {
    // A transform's bodies are those its primitive brought in.
    for (tag_t t : second) add_unique(out, t);
  } else if (code >= 1 && code <= 3) {
    // For booleans the first operand holds the targets and the second the tools.
    status = boolean_body_lists(code, first, second, out);
  } else if (code == 4 || code == 5 || code == 18 || code == 19) {
    // Here the roles are reversed: the first operand is the tool, of which only the first body is
    // used, and the second holds the targets.
    if (first.empty()) {
      // No tool: the operation fails.
      status = -1;
    } else if (code <= 5) {
      status = split_bodies(code, first[0], second, out, feature_name);
    } else {
      status = sew_bodies(code, first[0], second, out, feature_name);
    }
  } else if (code == 6) {
    log_error("ERROR : solid processing - unsupported assemble operation\n");
  } else if (form_feature(code) && row.slots) {
    // A view on the row's slots without ownership; it must not be freed here.
    GCO_block_struct view{row.slots, row.count, row.count, 0};
    // A node number outside the table gives a null summary, not an index out of range.
    Csg_solid_result* summary = row.summary_node >= 0 && row.summary_node < static_cast<int>(solid_results.csgs.size())
                                    ? &solid_results.csgs[static_cast<std::size_t>(row.summary_node)]
                                    : nullptr;
    status = create_form_feature_ug(code, &view, row.operand[1], first, summary, feature_name, &row.features[1], out);
    if (status != 0) {
      log_error("ERROR : %s Operation has failed\n", name);
      log_error("ERROR : Continuing to process CSG without feature\n");
      run_error_flag = 1;
      // The writer's own status is replaced by a skip code: 12, 14 and 28 give CSG_SKIP_FORM, the
      // others, such as 11, CSG_SKIP_FEATURE.
      status = code == 12 || code == 14 || code == 28 ? CSG_SKIP_FORM : CSG_SKIP_FEATURE;
    }
  } else if (code == 107) {
    // The instance set was made as the second operand: its body is the
    // result.
    for (tag_t t : second) add_unique(out, t);
  } else if (form_feature(code)) {
    // Edge and face form features are not rebuilt.
    log_error("ERROR : %s Operation has failed\n", name);
    log_error("ERROR : Continuing to process CSG without feature\n");
    run_error_flag = 1;
    status = code == 12 || code == 14 || code == 28 ? CSG_SKIP_FORM : CSG_SKIP_FEATURE;
  } else {
    log_error("ERROR : solid processing - unsupported operation %d\n", code);
    status = -1;
  }
  // Skip codes reach the caller unchanged; testing them first avoids a second error message.
  if (status == CSG_SKIP_FORM || status == CSG_SKIP_FEATURE) {
    // logged above
  } else if (status != 0) {
    log_error("ERROR : solid processing - %s failure\n", name);
    run_error_flag = 1;
  } else {
    log_write("INFO : %s Operation successful - %d bodies %s%s\n", name, static_cast<int>(out.size()),
              feature_name.empty() ? "" : " - Feature Name ", feature_name.c_str());
  }
  if (run_settings.nx_writer.feat_diags) {
    log_debug("<FEAT> : Operation finish time : \n");
    log_time_stamp();
  }
  return status;
}
