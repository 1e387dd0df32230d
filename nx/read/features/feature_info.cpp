// The completion of a feature record just before its feature is read, and
// the same queries for a feature without a record.
#include "nx/read/features/feature_info.h"

#include <cstring>
#include <vector>

#include "nx/read/features/feature_suppression.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"

namespace {

// Asks and copies the feature's NX type or name; false on failure.
bool ask_text(int (*ask)(tag_t, char**), tag_t tag, char* out, std::size_t size, const char* failure) {
  // UF allocates the text, so it is copied into out, bounded by size, and then released. On
  // failure out is left untouched, which lets the caller choose its own fallback.
  char* text = nullptr;
  const int s = ask(tag, &text);
  if (s != 0) {
    report_uf_error(failure, s);
    return false;
  }
  copy_feature_text(out, size, text);
  UF_free(text);
  return true;
}

// The two "none" codes are ordinary answers for a feature without a direction or a location, so
// they pass silently. Any other error is reported and reading goes on, since the caller gets no
// status back.
void ask_directions(tag_t tag, double x_dir[3], double y_dir[3], double location[3]) {
  int s = UF_MODL_ask_feat_direction(tag, x_dir, y_dir);
  if (s != 0 && s != UF_MODL_ERR_NO_DIRECTION) report_uf_error("calling UF_MODL_ask_feat_direction", s);
  s = UF_MODL_ask_feat_location(tag, location);
  if (s != 0 && s != UF_MODL_ERR_NO_LOCATION) report_uf_error("calling UF_MODL_ask_feat_location", s);
  if (nx_read_debug()) {
    log_debug("<FEAT> -  Feature direction vectors : X %f %f %f\n", x_dir[0], x_dir[1], x_dir[2]);
    log_debug("<FEAT> -  Feature direction vectors : Y %f %f %f\n", y_dir[0], y_dir[1], y_dir[2]);
    log_debug("<FEAT> -  Feature location : X: %f Y: %f Z: %f\n", location[0], location[1], location[2]);
  }
}

}  // namespace

// Fills feat[pos] for the feature about to be read and hands back its placement and boolean kind.
// A failed query is reported and replaced by an empty or unknown value, so the result is 0 in
// every case. The tag is passed by pointer because an INSTANCE may have it changed; the queries
// after that, and f.ug_tag, use *tag as it then stands.
int get_feature_info(tag_t* tag, int pos, FEAT_STRUC* feat, int next_gco_id, double x_dir[3], double y_dir[3],
                     double location[3], int* kind) {
  FEAT_STRUC& f = feat[pos];
  const tag_t own = *tag;
  bool replaced = false;
  if (std::strcmp(f.ftype, "INSTANCE") == 0) replaced = name_instance_as_master(tag, feat, pos) == 1;
  // 1. suppression as NX reports it now.
  int local_state = -1;  // -1 not known
  int suppressed = 0;
  if (int s = UF_MODL_ask_suppress_feature(*tag, &suppressed)) {
    report_uf_error("Failure to ask body feature suppressed", s);
  } else if (suppressed) {
    // 2 stands for suppressed and 0 for active. Step 5 acts only on 2 and puts the result of the
    // unsuppression in its place, and step 7 stores whatever is left. A failed query keeps -1, so
    // it neither triggers step 5 nor reaches the record.
    local_state = 2;
    if (nx_read_debug()) log_debug("<FEAT> - feature %d is suppressed\n", static_cast<int>(*tag));
  } else {
    local_state = 0;
    f.suppressed = 0;
    if (nx_read_debug()) {
      log_debug("<FEAT> - feature %d is NOT suppressed\n", static_cast<int>(*tag));
      log_debug("<FEAT> - feat[%d].suppressed = %d\n", pos, f.suppressed);
    }
  }
  // 2. type and the boolean kind.
  char type[385];
  // This text goes only into the debug line; the decisions below use f.ftype and f.ftype_id.
  if (!ask_text(UF_MODL_ask_feat_type, *tag, type, sizeof type, "Failure to ask feature type"))
    copy_feature_text(type, sizeof type, f.ftype);
  if (nx_read_debug()) {
    log_debug("\n<FEAT> -Feature %d  Tag = %d Type = %s Name = %s Boolean = %d Suppressed = %d\n", pos,
              static_cast<int>(*tag), type, f.fname, f.ug_boolean, local_state);
    log_debug("<FEAT> - ------------------------------------------------------------\n");
  }
  boolean_kind(f.ftype, f.fname, f.ug_boolean, kind);
  // 3. placement.
  ask_directions(*tag, x_dir, y_dir, location);
  // 4. relatives.
  int np = 0, nc = 0;
  tag_t* parents = nullptr;
  tag_t* children = nullptr;
  if (int s = UF_MODL_ask_feat_relatives(*tag, &np, &parents, &nc, &children)) {
    report_uf_error("Failure to ask feature relatives", s);
    // With both counts at 0 the loops below do nothing and step 7 stores empty parent and child
    // lists.
    np = nc = 0;
  }
  if (nx_read_debug()) log_debug("<FEAT> -  No.of parents= %d No.of children= %d\n", np, nc);
  for (int k = 0; k < nc; ++k) {
    // Done for every child whether or not debugging is on; only the log line depends on it.
    record_mirror_set(children[k]);
    if (nx_read_debug()) log_debug("<FEAT> - Child (%d) Tag %d\n", k, static_cast<int>(children[k]));
  }
  if (nx_read_debug())
    for (int k = 0; k < np; ++k) log_debug("<FEAT> - Parent (%d) Tag %d\n", k, static_cast<int>(parents[k]));
  if (replaced && nx_read_debug()) log_debug("<FEAT> - Master Tag %d\n", static_cast<int>(own));
  // 5. a suppressed feature brought back with its relatives.
  if (local_state == 2) local_state = unsuppress_suppressed_relatives(*tag, np, parents);
  // 6. targets and tools of primitives and booleans.
  int target = -1, tool = -1;
  std::vector<tag_t> targets, tools;
  // Other kinds of feature skip the query, so step 7 gives them empty target and tool lists.
  if (f.ftype_id == FEAT_PRIM || f.ftype_id == FEAT_BOOL) {
    tag_t* refs = nullptr;
    char** names = nullptr;
    int n = 0;
    if (int s = UF_MODL_ask_references_of_features(tag, 1, &refs, &names, &n)) {
      report_uf_error("Failure to ask references_of_features", s);
      n = 0;
    }
    if (nx_read_debug()) log_debug("<FEAT> -  No of ref_parents = %d\n", n);
    for (int k = 0; k < n; ++k) {
      if (nx_read_debug()) log_debug("<FEAT> -   parent[%d] = %d, name '%s'\n", k, static_cast<int>(refs[k]), names[k]);
      const int code = parse_feature_parent_string(names[k]);
      if (code == TARGET_BODY) {
        targets.push_back(refs[k]);
        // The list keeps every target in order while the single value keeps the last: targets 40
        // and 41 give the list {40, 41} and target 41. Tools work the same way.
        target = static_cast<int>(refs[k]);
      } else if (code == TOOL_BODY) {
        tools.push_back(refs[k]);
        tool = static_cast<int>(refs[k]);
      }
    }
    // The names are an array of n separate strings and need the array release, whereas refs is one
    // plain block.
    if (n > 0) UF_free_string_array(n, names);
    UF_free(refs);
  }
  // 7. the record.
  f.parent_tags.assign(parents, parents + np);
  f.num_parents = np;
  // Both relative lists are copied into the record before their UF arrays are released just below.
  f.child_tags.assign(children, children + nc);
  f.num_childs = nc;
  UF_free(parents);
  UF_free(children);
  f.ug_tag = *tag;
  f.gco_id = next_gco_id;
  f.work_id = -1;
  f.hist_proc_no = 1;
  // A reference already set in the record wins, and only -1 is filled in. The lists that follow
  // are overwritten each time, so the single reference need not be one of their entries.
  if (f.target_ref == -1) f.target_ref = target;
  if (f.tool_ref == -1) f.tool_ref = tool;
  f.target_ref_feats = targets;
  f.num_target_ref_feats = static_cast<int>(targets.size());
  f.tool_ref_feats = tools;
  f.num_tool_ref_feats = static_cast<int>(tools.size());
  // A failed suppression query leaves the record as it was.
  if (local_state >= 0) f.suppressed = local_state == 0 ? 0 : local_state;
  return 0;
}

// Writes to the caller's buffers only and touches no record. type must have room for 385
// characters and name for 769. A failed text query leaves its buffer as it was, and the debug line
// still prints it, so both should hold a terminated string on entry. Errors are reported, but the
// result stays 0.
int get_feature_info_by_tag(tag_t tag, char* type, char* name, double x_dir[3], double y_dir[3], double location[3]) {
  ask_text(UF_MODL_ask_feat_type, tag, type, 385, "Failure to ask feature type");
  ask_text(UF_MODL_ask_feat_name, tag, name, 769, "Failure to ask feature name");
  if (nx_read_debug()) {
    log_debug("<FEAT> : Feature Tag = %d Type = %s Name = %s \n", static_cast<int>(tag), type, name);
    log_debug("<FEAT> - ------------------------------------------------------------\n");
  }
  int s = UF_MODL_ask_feat_direction(tag, x_dir, y_dir);
  if (s != 0 && s != UF_MODL_ERR_NO_DIRECTION) report_uf_error("Failure to ask feature direction", s);
  s = UF_MODL_ask_feat_location(tag, location);
  if (s != 0 && s != UF_MODL_ERR_NO_LOCATION) report_uf_error("Failure to ask feature location", s);
  return 0;
}
