// Feature records of a body's history: classes (with the booleans made when
// a primitive was created), instance names, lookups, parent string classes
// and the quiet feature queries.
#include "nx/read/features/feature_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {


bool starts(const char* text, const char* word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

bool in_list(const char* type, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (std::strcmp(type, w) == 0) return true;
  return false;
}

// The class of a type and name as given (no instance substitution).
int class_of(const char* type, const char* name) {
  const char* extract = os_getenv("VXL_OFF_EXTRACT_BODY") ? "DUMMY" : "EXTRACT_BODY";
  int id = FEAT_UNSUPPORTED;
  if (in_list(type, {"CYLINDER", "EXTRUDE", "SKIN", "SPHERE", "CONE", "TORUS", "BREP", "THICKEN_SHEET", "FLANGE",
                     "THRU_CURVE", "THRU_CURVE_MESH", extract, "PROMOTION", "LINKED_BODY", "SEW", "BLOCK"}))
    id = FEAT_PRIM;
  if (std::strcmp(type, "SWP104") == 0 &&
      (starts(name, "REVOLVED") || starts(name, "SWEEP") || starts(name, "CABLE") || starts(name, "EXTRUDED")))
    id = FEAT_PRIM;
  if (in_list(type, {"META", "PATCH"})) id = FEAT_BOOL;
  if (in_list(type, {"BOSS", "BLEND", "FACE_BLEND", "SIMPLE HOLE", "CBORE_HOLE", "CSUNK_HOLE", "TRIM_SHT", "OFFSET",
                     "HOLLOW", "RECT_GROOVE", "MIRROR", "SCALE", "TAPER", "BALL_END_GROOVE", "U_GROOVE", "RECT_PAD",
                     "RECT_POCKET", "CYL_POCKET", "RECT_SLOT", "BALL_END_SLOT", "U_SLOT", "T_SLOT", "DOVE_TAIL_SLOT",
                     "INSTANCE", "CIRCULAR_ISET", "LINEAR_ISET", "CHAMFER"}))
    id = FEAT_OPER;
  if (std::strcmp(type, "SUBDIVIDE_FACE") == 0) id = FEAT_NOPROCESS;
  return id;
}

}  // namespace

void copy_feature_text(char* out, std::size_t size, const char* text) {
  if (size == 0) return;
  std::snprintf(out, size, "%s", text ? text : "");
}

int init_feature_records(FEAT_STRUC* feat, int count) {
  for (int i = 0; i < count; ++i) {
    FEAT_STRUC& f = feat[i];
    f.ftype[0] = '\0';
    f.ftype_id = FEAT_UNSUPPORTED;
    f.fname[0] = '\0';
    f.ug_tag = NULL_TAG;
    f.gco_id = 0;
    f.work_id = -1;
    f.num_parents = 0;
    f.parent_tags.clear();
    f.num_childs = 0;
    f.child_tags.clear();
    f.hist_proc_no = 1;
    f.target_ref = -1;
    f.tool_ref = -1;
    f.num_target_ref_feats = 0;
    f.target_ref_feats.clear();
    f.num_tool_ref_feats = 0;
    f.tool_ref_feats.clear();
    f.ug_boolean = -2;
    f.suppressed = 0;
  }
  return 0;
}

int ask_first_instance(tag_t tag, tag_t* first) {
  tag_t iset = NULL_TAG;
  int s = UF_MODL_ask_instance_iset(tag, &iset);
  if (s != 0) {
    report_uf_error("Error calling UF_MODL_ask_instance_iset", s);
    return 1;
  }
  uf_list_p_t list = nullptr;
  s = UF_MODL_ask_instance(iset, &list);
  if (s != 0) {
    report_uf_error("Error calling UF_MODL_ask_instance", s);
    return 1;
  }
  int n = 0;
  if (UF_MODL_ask_list_count(list, &n) == 0 && nx_read_debug()) log_debug("\n\n<FEAT> - %d items in instance list\n", n);
  s = UF_MODL_ask_list_item(list, 0, first);
  UF_MODL_delete_list(&list);
  if (s != 0) {
    report_uf_error("Error calling UF_MODL_ask_list_item", s);
    return 1;
  }
  return 0;
}

int classify_feature_type(tag_t tag, const char* type, const char* name) {
  char t[385], n[769];
  copy_feature_text(t, sizeof t, type);
  copy_feature_text(n, sizeof n, name);
  if (nx_read_debug()) log_debug("<FEAT> - feat_type = '%s', feat_name = '%s'", t, n);
  if (std::strcmp(t, "INSTANCE") == 0 && std::strstr(n, "INSTANCE[0]")) {
    if (nx_read_debug())
      log_debug("<FEAT> - Instance (before) - Tag '%d', feat_type = '%s', feat_name = '%s'", static_cast<int>(tag), t,
                n);
    tag_t first = NULL_TAG;
    if (ask_first_instance(tag, &first) == 0 && first == tag) {
      if (nx_read_debug()) log_debug("<FEAT> - Tag '%d', first_instance_tag = '%d'\n", static_cast<int>(tag), first);
      tag_t master = NULL_TAG;
      const int s = UF_MODL_ask_master(tag, &master);
      if (s != 0) {
        report_uf_error("Error calling UF_MODL_ask_master", s);
      } else {
        char* mt = nullptr;
        char* mn = nullptr;
        if (UF_MODL_ask_feat_type(master, &mt) == 0 && UF_MODL_ask_feat_name(master, &mn) == 0) {
          copy_feature_text(t, sizeof t, mt);
          copy_feature_text(n, sizeof n, mn);
        }
        UF_free(mt);
        UF_free(mn);
      }
    }
  }
  const int id = class_of(t, n);
  if (nx_read_debug()) log_debug(" - feat_type id returned  = %d\n", id);
  if (id == FEAT_UNSUPPORTED) log_debug("<FEAT> Warning - feat_type = '%s' unsupported\n", type ? type : "");
  return id;
}

int boolean_kind(const char* type, const char* name, int ug_boolean, int* kind) {
  int k = 0;
  if (std::strcmp(type, "META") == 0) {
    if (starts(name, "UNITE")) k = 1;
    else if (starts(name, "SUBTRACT")) k = 3;
    else if (starts(name, "INTERSECT")) k = 2;
  } else {
    k = ug_boolean == 6 ? 1 : ug_boolean == 7 ? 3 : ug_boolean == 8 ? 2 : 0;
  }
  *kind = k;
  return 0;
}

int name_instance_as_master(tag_t* tag, FEAT_STRUC* feat, int pos) {
  FEAT_STRUC& f = feat[pos];
  tag_t first = NULL_TAG;
  if (ask_first_instance(*tag, &first) != 0 || first != *tag) return 0;
  if (nx_read_debug()) log_debug("Feature (tag %d) is first instance\n", static_cast<int>(*tag));
  tag_t master = NULL_TAG;
  if (const int s = UF_MODL_ask_master(*tag, &master)) {
    report_uf_error("Error calling UF_MODL_ask_master", s);
    return 0;
  }
  char* mt = nullptr;
  char* mn = nullptr;
  if (int s = UF_MODL_ask_feat_type(master, &mt)) {
    report_uf_error("Failure to ask feature type", s);
    return 0;
  }
  if (int s = UF_MODL_ask_feat_name(master, &mn)) {
    UF_free(mt);
    report_uf_error("Failure to ask feature name", s);
    return 0;
  }
  const tag_t instance = *tag;
  const std::string old_name = f.fname;
  const long kept = static_cast<long>(old_name.size()) - static_cast<long>(std::strlen(mn)) - 1;
  // A master name as long as the instance's keeps no prefix; the prefix
  // holds at most 384 characters.
  const std::size_t prefix = kept <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(kept), 384);
  std::string renamed = std::string(mn) + "/" + old_name.substr(0, prefix);
  if (nx_read_debug()) {
    log_debug("<FEAT> - replacing INSTANCE type with '%s', name '%s'\n", mt, mn);
    log_debug("<FEAT> - inst_name =  '%s'\n", old_name.c_str());
    log_debug("<FEAT> - replacing INSTANCE name with '%s' (len1 = %d, len2 = %d)\n", renamed.c_str(),
              static_cast<int>(old_name.size()), static_cast<int>(std::strlen(mn)));
  }
  copy_feature_text(f.ftype, sizeof f.ftype, mt);
  copy_feature_text(f.fname, sizeof f.fname, renamed.c_str());
  f.ftype_id = classify_feature_type(master, mt, mn);
  UF_free(mt);
  UF_free(mn);
  f.ug_tag = master;
  f.tool_ref = static_cast<int>(instance);
  int suppressed = 0;
  f.suppressed = UF_MODL_ask_suppress_feature(master, &suppressed) == 0 && suppressed ? 1 : 0;
  *tag = master;
  return 1;
}

int feature_seq_no(const char* name) {
  const char* open = name ? std::strrchr(name, '(') : nullptr;
  if (!open) {
    log_debug("<FEAT> - Error - determining sequence number for feature '%s'\n", name ? name : "");
    return -1;
  }
  std::string inside = open + 1;
  if (!inside.empty()) inside.pop_back();
  // An empty or overlong number is no sequence number.
  if (inside.empty() || inside.size() > 30) {
    log_debug("<FEAT> - Error - determining sequence number for feature '%s'\n", name);
    return -1;
  }
  return std::atoi(inside.c_str());
}

int find_feat_by_tag(tag_t tag, const FEAT_STRUC* feat, int count) {
  for (int i = 0; i < count; ++i)
    if (feat[i].ug_tag == tag) return i;
  return -1;
}

int find_feat_by_work_id(int id, const FEAT_STRUC* feat, int count) {
  for (int i = 0; i < count; ++i)
    if (feat[i].work_id == id) return i;
  return -1;
}

int ftype_id_of_tag(tag_t tag, const FEAT_STRUC* feat, int count) {
  const int i = find_feat_by_tag(tag, feat, count);
  return i < 0 ? -1 : feat[i].ftype_id;
}

int fname_of_tag(tag_t tag, const FEAT_STRUC* feat, int count, char* text) {
  const int i = find_feat_by_tag(tag, feat, count);
  if (i >= 0) copy_feature_text(text, 769, feat[i].fname);
  return i;
}

int get_name_index(const char* name, const FEAT_STRUC* feat, int count) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(feat[i].fname, name) == 0) return i;
  if (!std::strstr(name, "INSTANCE[0]")) return -1;
  const char* slash = std::strchr(name, '/');
  if (!slash) return -1;
  const std::string reversed = std::string(slash + 1) + "/" + std::string(name, slash);
  if (nx_read_debug()) log_debug("<FEAT> - reversed name '%s'\n", reversed.c_str());
  for (int i = 0; i < count; ++i)
    if (reversed == feat[i].fname) return i;
  return -1;
}

void print_feat_struc(const FEAT_STRUC* feat, int count) {
  auto name_of = [](tag_t t) {
    char* n = nullptr;
    std::string s;
    if (UF_MODL_ask_feat_name(t, &n) == 0 && n) s = n;
    UF_free(n);
    return s;
  };
  for (int i = 0; i < count; ++i) {
    const FEAT_STRUC& f = feat[i];
    log_debug("<FEAT> - feat[%d].ftype = %s\n", i, f.ftype);
    log_debug("<FEAT> - feat[%d].ftype_id = %d\n", i, f.ftype_id);
    log_debug("<FEAT> - feat[%d].fname = %s\n", i, f.fname);
    log_debug("<FEAT> - feat[%d].ug_tag = %d\n", i, static_cast<int>(f.ug_tag));
    log_debug("<FEAT> - feat[%d].gco_id = %d\n", i, f.gco_id);
    log_debug("<FEAT> - feat[%d].work_id = %d\n", i, f.work_id);
    log_debug("<FEAT> - feat[%d].num_parents = %d\n", i, f.num_parents);
    for (int k = 0; k < f.num_parents; ++k)
      log_debug("<FEAT> - feat[%d].parent_tags[%d] = %d, Name = '%s'\n", i, k, static_cast<int>(f.parent_tags[k]),
                name_of(f.parent_tags[k]).c_str());
    log_debug("<FEAT> - feat[%d].num_childs = %d\n", i, f.num_childs);
    for (int k = 0; k < f.num_childs; ++k)
      log_debug("<FEAT> - feat[%d].child_tags[%d] = %d, Name = '%s'\n", i, k, static_cast<int>(f.child_tags[k]),
                name_of(f.child_tags[k]).c_str());
    log_debug("<FEAT> - feat[%d].hist_proc_no = %d\n", i, f.hist_proc_no);
    log_debug("<FEAT> - feat[%d].target_ref = %d\n", i, f.target_ref);
    log_debug("<FEAT> - feat[%d].tool_ref = %d\n", i, f.tool_ref);
    log_debug("<FEAT> - feat[%d].ug_boolean = %d\n", i, f.ug_boolean);
    log_debug("<FEAT> - feat[%d].suppressed = %d\n", i, f.suppressed);
    for (int k = 0; k < f.num_target_ref_feats; ++k)
      log_debug("<FEAT> - feat[%d].target_ref_feats[%d] = %d\n", i, k, static_cast<int>(f.target_ref_feats[k]));
    for (int k = 0; k < f.num_tool_ref_feats; ++k)
      log_debug("<FEAT> - feat[%d].tool_ref_feats[%d] = %d\n", i, k, static_cast<int>(f.tool_ref_feats[k]));
  }
  log_debug("\n");
}

namespace {

struct Parent_rule {
  int code;
  std::initializer_list<const char*> texts;
};

const Parent_rule kParentRules[] = {
    {1, {"Tool Body"}},
    {2, {"Target Body", " target sheet body", " target", "Target"}},
    {1, {" tools", "Body f", " sheet_Body  f", " tool sheet body", "Tool"}},
    {3, {"blend_def edge", " edge  f", "blend_def cliff_edge", " Seed Edge"}},
    {4, {" Reference", " edge_refs"}},
    {10, {"Planar Placement "}},
    {12, {"Placement "}},
    {5, {"Horizontal Ref"}},
    {8, {"RPO Target ", "Positioning Target "}},
    {6, {"profile entire_ref ", " Curve  from ", " Section  for", "Extrude Section", " Collected Edge",
         "profile String Object "}},
    {11, {"guide String Object ", "trajectory String Object "}},
    {7, {" Face  from TRIM", " Trim Face  f", " trim_Face  f"}},
    {14, {"Face_ref", " face_refs  f", " Face  f", "wall1 Face  f", "wall2 Face  f", " Face  from TAPER",
          " Face  from SUBDIV"}},
    {20, {" curve  from SUBDIV"}},
    {18, {" Edge  from", "edge_def edge  from", "Bend Edge"}},
    {15, {" smart_point"}},
    {22, {"Select faces for"}},
    {17, {"Mirror Plane f"}},
    {13, {"Rotation Axis f "}},
    {9, {" eids  f"}},
    {19, {" retained_entity  f"}},
    {16, {" pierced_face  f"}},
    {21, {"Attachment Face f "}},
};

const char* const kTypeNames[] = {"TOOL_BODY",    "TARGET_BODY",  "BLEND_DEF_EDGE", "CHAMFER_DEF_EDGE",
                                  "BOSS_PARMS",   "EXTRUDED_REF", "TRIM_FACE",      "RPO_TARGET",
                                  "EID_REFS",     "PLANAR_FACE",  "SWEEP_GUIDE",    "PLACEMENT_FACE",
                                  "ROTATION_AXIS", "FACE_REF",    "SMART_POINT",    "PIERCED_FACE",
                                  "MIRROR_PLANE", "EDGE_REF",     "RETAINED",       "SUBDIV_CURVE",
                                  "ATTACHMENT_FACE"};

}  // namespace

int parse_feature_parent_string(const char* s) {
  if (!s) s = "";
  if (nx_read_debug()) log_debug("<FEAT> - parent string = '%s'", s);
  for (const Parent_rule& rule : kParentRules)
    for (const char* text : rule.texts)
      if (starts(s, text)) return rule.code;
  if (const char* path = os_getenv("VXL_PARENT_TYPE_FILE")) {
    if (const int code = read_parent_type_file(s, path)) return code;
  }
  if (!os_getenv("VXL_NO_EXTRA_LOGIC")) {
    if (nx_read_debug()) {
      log_debug("<FEAT> - Warning - initially unrecognised parent string '%s'", s);
      log_debug("<FEAT> - Warning - attempting additional matching logic");
    }
    std::string lower = s;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return lower.find(w) != std::string::npos; };
    if (has("target")) return 2;
    if (has("tool")) return 1;
    if (has("edge")) return has("blend") ? 3 : has("chamfer") ? 4 : 18;
    if (has("face")) return has("trim") ? 7 : has("pierce") ? 16 : has("attach") ? 21 : 14;
  }
  log_debug("<FEAT> - Warning - unable to recognise parent string '%s' - contact Vantrel", s);
  return 0;
}

int read_parent_type_file(const char* s, const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) {
    log_error("Error - Unable to open file '%s'", path);
    return 0;
  }
  char line[256];
  int code = 0;
  while (std::fgets(line, sizeof line, file)) {
    // A longer line is read as its first 255 characters.
    if (!std::strchr(line, '\n'))
      for (int c = std::fgetc(file); c != EOF && c != '\n';) c = std::fgetc(file);
    // The line end goes first (LF, CRLF, or none on a last line), then the
    // closing quote; a quote with nothing after it holds no parent string.
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
    const char* quote = std::strchr(line, '\'');
    if (!quote || quote[1] == '\0') {
      log_error("Error - delimit the parent type string with single quotes");
      continue;
    }
    std::string parent = quote + 1;
    if (parent.back() == '\'') parent.pop_back();
    if (nx_read_debug()) log_debug("<FEAT>  User supplied parent type string = '%s'", parent.c_str());
    if (parent.empty() || !std::strstr(s, parent.c_str())) continue;
    char word[256] = "";
    std::sscanf(line, "%255s", word);
    if (nx_read_debug()) log_debug("<FEAT> matching parent type string = '%s', name = %s", parent.c_str(), word);
    for (int k = 0; k < 21; ++k)
      if (std::strcmp(word, kTypeNames[k]) == 0) code = k + 1;
    break;
  }
  std::fclose(file);
  return code;
}

bool feature_suppressed(tag_t tag) {
  int s = 0;
  return UF_MODL_ask_suppress_feature(tag, &s) == 0 && s != 0;
}

std::string feature_type(tag_t tag) {
  char* t = nullptr;
  std::string out;
  if (UF_MODL_ask_feat_type(tag, &t) == 0 && t) out = t;
  UF_free(t);
  return out;
}

std::string feature_name(tag_t tag) {
  char* t = nullptr;
  std::string out;
  if (UF_MODL_ask_feat_name(tag, &t) == 0 && t) out = t;
  UF_free(t);
  return out;
}

bool feature_relatives(tag_t tag, std::vector<tag_t>& parents, std::vector<tag_t>& children) {
  int np = 0, nc = 0;
  tag_t* p = nullptr;
  tag_t* c = nullptr;
  if (UF_MODL_ask_feat_relatives(tag, &np, &p, &nc, &c) != 0) return false;
  parents.assign(p, p + np);
  children.assign(c, c + nc);
  UF_free(p);
  UF_free(c);
  return true;
}

int ask_meta_child(tag_t feature, tag_t* child) {
  *child = NULL_TAG;
  int np = 0, nc = 0;
  tag_t* parents = nullptr;
  tag_t* children = nullptr;
  if (int s = UF_MODL_ask_feat_relatives(feature, &np, &parents, &nc, &children)) return s;
  for (int k = 0; k < nc && *child == NULL_TAG; ++k)
    if (feature_type(children[k]) == "META") *child = children[k];
  UF_free(parents);
  UF_free(children);
  return 0;
}

void check_created_booleaned(FEAT_STRUC* feat, int pos, int count, int* processed) {
  FEAT_STRUC& f = feat[pos];
  if (std::strcmp(f.ftype, "OFFSET") == 0) return;
  if (std::strcmp(f.ftype, "SEW") != 0) {
    std::set<tag_t> parent_bools;
    for (tag_t p : f.parent_tags) {
      const int k = find_feat_by_tag(p, feat, count);
      if (k < 0 || feat[k].ftype_id != FEAT_PRIM) continue;
      for (tag_t c : feat[k].child_tags)
        if (ftype_id_of_tag(c, feat, count) == FEAT_BOOL) parent_bools.insert(c);
    }
    for (tag_t c : f.child_tags) {
      const int b = find_feat_by_tag(c, feat, count);
      if (b < pos || feat[b].ftype_id != FEAT_BOOL) continue;
      if (parent_bools.count(c)) {
        if (nx_read_debug()) log_debug("<FEAT> - Boolean child tag %d is also a child of a parent - ignored\n", static_cast<int>(c));
        continue;
      }
      int used_by = -1;
      if (!feat[b].parent_tags.empty()) {
        for (tag_t p : feat[b].parent_tags) {
          const int k = find_feat_by_tag(p, feat, count);
          if (k >= 0 && k < pos && feat[k].ftype_id == FEAT_PRIM) {
            used_by = k;
            break;
          }
        }
      } else {
        for (int k = 0; k < pos && used_by < 0; ++k)
          if (feat[k].ftype_id == FEAT_PRIM && std::find(feat[k].child_tags.begin(), feat[k].child_tags.end(), c) != feat[k].child_tags.end()) used_by = k;
      }
      if (used_by >= 0) {
        if (nx_read_debug())
          log_debug("<FEAT> - '%s' - Boolean child tag %d (%s) has already been used by '%s' - ignored\n", f.fname,
                    static_cast<int>(c), feat[b].fname, feat[used_by].fname);
        continue;
      }
      if (nx_read_debug())
        log_debug("<FEAT> - feat %d '%s' has child META (feat %d) - assumed NOT booleaned at create time\n", pos,
                  f.fname, b);
      return;
    }
  }
  if (f.target_ref > 0 || f.num_parents > 0) {
    f.ftype_id = FEAT_PRIMBOOL;
    ++*processed;
    if (nx_read_debug()) {
      if (f.target_ref > 0) log_debug("<FEAT> - feat %d '%s' assumed booleaned at create time (target_ref > 0)\n", pos, f.fname);
      else log_debug("<FEAT> - feat %d '%s' assumed booleaned at create time (num_parents > 0)\n", pos, f.fname);
    }
    return;
  }
  if (std::strstr(f.fname, "INSTANCE[0]")) {
    for (tag_t c : f.child_tags) {
      const int k = find_feat_by_tag(c, feat, count);
      if (k >= 0 && std::strstr(feat[k].fname, "ARRAY") && feat[k].ug_boolean != 4 && feat[k].num_parents > 0) {
        f.ftype_id = FEAT_PRIMBOOL;
        ++*processed;
        if (nx_read_debug())
          log_debug("<FEAT> - INSTANCE feat %d '%s' assumed booleaned at create time (num_parents > 0)\n", pos, f.fname);
        return;
      }
    }
    return;
  }
  if (nx_read_debug()) log_debug("<FEAT> - feat %d '%s' - assumed NOT booleaned at create time\n", pos, f.fname);
}
