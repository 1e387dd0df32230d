#pragma once
// The feature records of one body whose history is read: one FEAT_STRUC
// per feature of the body in NX's order, their classes (a primitive
// booleaned when it was made among them), the first instance of an
// instance set named after its master, the lookups over the records, the
// classes of NX's parent strings and the quiet feature queries.  The
// completion of a record before its read is feature_info.h's.

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

// Feature classes (ftype_id).
enum {
  FEAT_NOPROCESS = -3,    // known but not translated
  FEAT_SUPPRESSED = -2,   // suppressed, or not processed by its reader
  FEAT_UNSUPPORTED = -1,  // a type the reader does not know
  FEAT_OPER = 0,          // an operation on an existing body
  FEAT_PRIM = 1,          // makes a body of its own
  FEAT_BOOL = 2,          // a boolean of a target and a tool body
  FEAT_PRIMBOOL = 3       // a primitive booleaned with another body when it was made
};

struct FEAT_STRUC {
  char ftype[385];
  int ftype_id;
  char fname[769];
  tag_t ug_tag;
  int gco_id;
  int work_id;  // the NX body the primitive's body becomes; -1 not considered, 0 to assign
  int num_parents;
  std::vector<tag_t> parent_tags;
  int num_childs;
  std::vector<tag_t> child_tags;
  int hist_proc_no;  // 1 unused, 0 consumed, -n the result of history line n
  int target_ref;    // body tag, -t the feature whose ug_tag is t, 0 unknown
  int tool_ref;
  int num_target_ref_feats;
  std::vector<tag_t> target_ref_feats;
  int num_tool_ref_feats;
  std::vector<tag_t> tool_ref_feats;
  int ug_boolean;  // 4 none, 6 unite, 7 subtract, 8 intersect, -2 not asked
  int suppressed;  // 0 active, 1 suppressed by the reader, 2 suppressed when reading began
};

// Every record back to its first values: 0.
int init_feature_records(FEAT_STRUC* feat, int count);
// The class of an NX type and name (a first instance classified as its
// master).
int classify_feature_type(tag_t tag, const char* type, const char* name);
// The CSG code a feature contributes: 1 union, 2 intersect, 3 subtract, 0
// none, into *kind; 0.
int boolean_kind(const char* type, const char* name, int ug_boolean, int* kind);
// The first feature of the feature's instance set into *first: 0, or 1
// when a query fails.
int ask_first_instance(tag_t tag, tag_t* first);
// A first "INSTANCE" renamed after its master (tag becomes the master's):
// 1 when the record changed, else 0.
int name_instance_as_master(tag_t* tag, FEAT_STRUC* feat, int pos);
// The number in the last parentheses of a feature name, -1 when there is
// none.
int feature_seq_no(const char* name);

// Lookups: the first match in record order, or -1.
int find_feat_by_tag(tag_t tag, const FEAT_STRUC* feat, int count);
int find_feat_by_work_id(int id, const FEAT_STRUC* feat, int count);
int ftype_id_of_tag(tag_t tag, const FEAT_STRUC* feat, int count);
// Copies the record's name into text (769 bytes); unchanged when none.
int fname_of_tag(tag_t tag, const FEAT_STRUC* feat, int count, char* text);
// The record of a feature name, trying the reversed form of an instance
// name; -1 when none.
int get_name_index(const char* name, const FEAT_STRUC* feat, int count);
// Every record on the debug channel.
void print_feat_struc(const FEAT_STRUC* feat, int count);

// Parent type codes of NX's parent strings.
enum {
  TOOL_BODY = 1, TARGET_BODY, BLEND_DEF_EDGE, CHAMFER_DEF_EDGE, BOSS_PARMS, EXTRUDED_REF, TRIM_FACE, RPO_TARGET,
  EID_REFS, PLANAR_FACE, SWEEP_GUIDE, PLACEMENT_FACE, ROTATION_AXIS, FACE_REF, SMART_POINT, PIERCED_FACE,
  MIRROR_PLANE, EDGE_REF, RETAINED, SUBDIV_CURVE, ATTACHMENT_FACE, SELECTED_FACES
};
// The code of a parent string, 0 when none is recognised.
int parse_feature_parent_string(const char* s);
// The code a user file of "TYPE_NAME 'parent string'" lines gives the
// parent string, 0 when none.
int read_parent_type_file(const char* s, const char* path);

// Copies at most size - 1 characters of text into out, NUL-terminated.
void copy_feature_text(char* out, std::size_t size, const char* text);

// Quiet feature queries: NX reports the feature suppressed (a failed query
// counts as active); its type and name (empty when NX gives none); its
// parents and children (false when they cannot be asked).
bool feature_suppressed(tag_t tag);
std::string feature_type(tag_t tag);
std::string feature_name(tag_t tag);
bool feature_relatives(tag_t tag, std::vector<tag_t>& parents, std::vector<tag_t>& children);
// The feature's first child of type "META": 0 with *child (NULL_TAG when it
// has none), or the status of asking its relatives.
int ask_meta_child(tag_t feature, tag_t* child);
// Whether feat[pos], a primitive, was booleaned with its target when NX
// made it: then its class becomes FEAT_PRIMBOOL and *processed counts it.
void check_created_booleaned(FEAT_STRUC* feat, int pos, int count, int* processed);
