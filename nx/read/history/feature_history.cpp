// A body's feature history read into primitives and one CSGSOL.
#include "nx/read/history/feature_history.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "nx/read/features/blend_readers.h"
#include "nx/read/features/body_sheet_readers.h"
#include "nx/read/features/extract_readers.h"
#include "nx/read/features/extrusion_readers.h"
#include "nx/read/features/feature_info.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/form_readers.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/features/revolution_readers.h"
#include "nx/read/features/shell_readers.h"
#include "nx/read/features/trim_readers.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

// The variable only has to exist: an empty value switches the record dumps on as well.
bool code_debug() { return os_getenv("VXL_CODE_DEBUG") != nullptr; }

bool has(const std::vector<tag_t>& tags, tag_t t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); }

int cls(const FEAT_STRUC* feat, int count, tag_t tag) { return ftype_id_of_tag(tag, feat, count); }

// Whether one of the record's children is a record of the class.
bool child_of_class(const FEAT_STRUC* feat, int count, int i, int id) {
  // The class match alone is not enough. The child must also be found among the records, so a
  // child feature outside this body's list does not count.
  for (tag_t c : feat[i].child_tags)
    if (cls(feat, count, c) == id && find_feat_by_tag(c, feat, count) >= 0) return true;
  return false;
}

// Class counts of the records.
struct Counts {
  // The first five are counted directly by class. prim is set by the callers as what remains of
  // the record count, so it covers FEAT_PRIM and FEAT_PRIMBOOL together.
  int oper = 0, boolean = 0, noprocess = 0, suppressed = 0, unsupported = 0, prim = 0;
};

// Sets the expected number of history lines and the number of primitives that carry their own
// boolean. Joining n primitives takes n - 1 booleans; those without a boolean feature must have
// been made at creation. Example: prim 3, boolean 1, oper 2 gives prim_ops = 3 - 1 - 1 = 1 and
// lhis = 2 + 3 - 1 = 4.
void lines_of(const Counts& c, int* lhis, int* prim_ops, bool info) {
  // Each primitive but one has its boolean feature, so a line is needed per operation and per
  // boolean. A lone primitive without operations gives 0 lines, which process_history treats as a
  // case of its own.
  if (c.prim - c.boolean == 1) {
    *prim_ops = 0;
    *lhis = c.oper + c.boolean;
  } else {
    *prim_ops = c.prim - c.boolean - 1;
    *lhis = c.oper + c.prim - 1;
    if (nx_read_debug()) {
      if (info) log_debug("<FEAT> - <INFO> - %d boolean operations performed at primary creation time\n", *prim_ops);
      else log_debug("\n<FEAT> - %d boolean operations performed at primary creation time\n", *prim_ops);
    }
  }
  if (nx_read_debug()) {
    log_debug("<FEAT> - nfeat_unsupported = %d\n", c.unsupported);
    log_debug("<FEAT> - nfeat_suppressed = %d\n", c.suppressed);
    log_debug("<FEAT> - nfeat_noprocess = %d\n", c.noprocess);
    log_debug("<FEAT> - nfeat_prim = %d, nfeat_bool = %d, nfeat_oper = %d\n", c.prim, c.boolean, c.oper);
    log_debug("<FEAT> - No of lines in history table = %d\n", *lhis);
  }
}

// FEAT_PRIM and FEAT_PRIMBOOL fall through uncounted on purpose: both reach the prim count by
// subtraction in the callers.
void count_class(Counts& c, int id) {
  if (id == FEAT_OPER) ++c.oper;
  else if (id == FEAT_BOOL) ++c.boolean;
  else if (id == FEAT_NOPROCESS) ++c.noprocess;
  else if (id == FEAT_SUPPRESSED) ++c.suppressed;
  else if (id == FEAT_UNSUPPORTED) ++c.unsupported;
}

}  // namespace

// Fills type, name, class and tag of each record from the NX list, in list order, and returns the
// expected line count. Record i stays tied to list item i, which process_feature_list relies on.
// The count is provisional: it is taken again with count_history_lines once the readers have
// changed classes.
int preprocess_feature_records(int count, FEAT_STRUC* feat, uf_list_p_t feature_list, int* prim_ops) {
  Counts c;
  for (int i = 0; i < count; ++i) {
    tag_t tag = NULL_TAG;
    // Failed queries are reported but do not stop the loop. A type or name that stays null is
    // classified as an empty string, so the record still gets a class and is counted.
    if (int s = UF_MODL_ask_list_item(feature_list, i, &tag)) report_uf_error("Failure to ask body feature list item", s);
    char* type = nullptr;
    char* name = nullptr;
    if (int s = UF_MODL_ask_feat_type(tag, &type)) report_uf_error("Failure to ask feature type", s);
    if (int s = UF_MODL_ask_feat_name(tag, &name)) report_uf_error("Failure to ask feature name", s);
    const int id = classify_feature_type(tag, type ? type : "", name ? name : "");
    if (id == FEAT_UNSUPPORTED) log_debug("<FEAT> - Warning - feature type (%s) not recognised\n", type ? type : "");
    // The strings belong to NX and are freed just below, so the record takes its own copies,
    // bounded by the size of its fields.
    copy_feature_text(feat[i].ftype, sizeof feat[i].ftype, type);
    copy_feature_text(feat[i].fname, sizeof feat[i].fname, name);
    UF_free(type);
    UF_free(name);
    feat[i].ftype_id = id;
    feat[i].ug_tag = tag;
    count_class(c, id);
    // Only the first member of an instance set counts as an operation. The others are moved to
    // noprocess in the counts, while their records keep the class FEAT_OPER for now. With
    // INSTANCE[0], INSTANCE[1] and INSTANCE[2], one operation and two unprocessed features are
    // counted.
    if (std::strcmp(feat[i].ftype, "INSTANCE") == 0 && std::strncmp(feat[i].fname, "INSTANCE[0]", 11) != 0 &&
        id == FEAT_OPER) {
      --c.oper;
      ++c.noprocess;
    }
    if (std::strcmp(feat[i].ftype, "MIRROR") == 0) {
      tag_t meta = NULL_TAG;
      ask_meta_child(tag, &meta);
      // A mirror with a meta child is counted as not processed instead of as a boolean, so no
      // history line is expected for the mirror itself.
      if (meta != NULL_TAG) {
        ++c.noprocess;
        --c.boolean;
      } else {
        log_debug("<FEAT> - Warning - Mirror feature (Tag %d) is not booleaned\n", static_cast<int>(tag));
      }
    }
  }
  // What no other class claimed is a primitive. The corrections for instances and mirrors must be
  // done before this, since they change the terms subtracted here.
  c.prim = count - c.noprocess - c.suppressed - c.unsupported - c.oper - c.boolean;
  int lhis = 0;
  lines_of(c, &lhis, prim_ops, false);
  return lhis;
}

// Counts purely from the classes now in the records, without asking NX. The readers may have
// turned records into FEAT_NOPROCESS or FEAT_SUPPRESSED, so this result replaces the one from the
// first pass; *prim_ops is recomputed too.
int count_history_lines(int count, const FEAT_STRUC* feat, int* prim_ops) {
  Counts c;
  for (int i = 0; i < count; ++i) count_class(c, feat[i].ftype_id);
  c.prim = count - c.noprocess - c.suppressed - c.unsupported - c.oper - c.boolean;
  int lhis = 0;
  lines_of(c, &lhis, prim_ops, true);
  return lhis;
}

namespace {

// The body whose history process_feature_list reads (the extracted and
// linked body readers place their dittos for it).
tag_t history_body = NULL_TAG;
// The colour of the body being read, for the readers that read bodies.
int dispatch_colour = 0;


// Dispatch of one feature to its reader: the reader's result, -2 for a
// type without one; *code the CSG code to store (-1 none).
int dispatch(const char* type, const char* name, tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count,
             double x_dir[3], double y_dir[3], double location[3], GCO_block_struct* block, int* next_id, int kind,
             int* code, int* processed) {
  const std::string t = type;
  *code = kind;
  // The four basic solids leave *code at kind, as found by get_feature_info, because the operation
  // depends on the feature and not on its type. The form features below overwrite it with a fixed
  // code.
  if (t == "BLOCK") return rd_block_feature(tag, layer, pos, feat, count, x_dir, y_dir, location, block, next_id);
  if (t == "CYLINDER") return rd_cylinder_feature(tag, layer, pos, feat, count, x_dir, location, block, next_id);
  if (t == "SPHERE") return rd_sphere_feature(tag, layer, pos, feat, count, location, block, next_id);
  if (t == "CONE") return rd_cone_feature(tag, layer, pos, feat, count, x_dir, location, block, next_id);
  if (t == "BOSS") {
    *code = 104;
    return rd_boss_feature(tag, layer, pos, feat, count, x_dir, location, block, next_id);
  }
  if (t == "CIRCULAR_ISET" || t == "LINEAR_ISET") {
    *code = 107;
    return t == "CIRCULAR_ISET"
               ? rd_circular_iset_feature(tag, layer, pos, feat, count, x_dir, y_dir, location, block, next_id,
                                          block->n_alloc)
               : rd_linear_iset_feature(tag, layer, pos, feat, count, x_dir, y_dir, location, block, next_id,
                                        block->n_alloc);
  }
  if (t == "BLEND" || t == "FACE_BLEND" || t == "CHAMFER") {
    *code = t == "CHAMFER" ? 13 : 11;
    if (t == "BLEND") return rd_blend_by_kind(tag, layer, pos, feat, count, block, next_id);
    return t == "CHAMFER" ? rd_chamfer_feature(tag, layer, pos, feat, count, block, next_id, block->n_alloc)
                          : rd_face_blend_feature(tag, layer, pos, feat, count, block, next_id, block->n_alloc);
  }
  // A META feature makes no entity and succeeds at once. Its code stays kind, so its place in
  // op_codes still carries the operation for the history line.
  if (t == "META") return 0;
  if (t == "RECT_PAD") {
    *code = 105;
    return rd_pad_feature(tag, layer, pos, feat, count, x_dir, y_dir, location, block, next_id, block->n_alloc);
  }
  if (t == "RECT_POCKET" || t == "CYL_POCKET") {
    *code = 103;
    return rd_pocket_feature(tag, layer, pos, feat, count, x_dir, y_dir, location, block, next_id, block->n_alloc);
  }
  if (t == "RECT_SLOT" || t == "BALL_END_SLOT" || t == "U_SLOT" || t == "T_SLOT" || t == "DOVE_TAIL_SLOT") {
    *code = 101;
    return rd_slot_feature(tag, layer, pos, feat, count, x_dir, y_dir, location, block, next_id, block->n_alloc);
  }
  if (t == "RECT_GROOVE" || t == "BALL_END_GROOVE" || t == "U_GROOVE") {
    *code = 102;
    return rd_groove_feature(tag, layer, pos, feat, count, x_dir, location, block, next_id, block->n_alloc);
  }
  if (t == "SIMPLE HOLE" || t == "CBORE_HOLE" || t == "CSUNK_HOLE") {
    *code = 100;
    return rd_hole_feature(tag, layer, pos, feat, count, x_dir, location, block, next_id, block->n_alloc);
  }
  if (t == "TAPER") {
    *code = 12;
    return rd_taper_feature(tag, layer, pos, feat, count, x_dir, location, block, next_id, block->n_alloc);
  }
  if (t == "INSTANCE") return rd_instance_feature(tag, layer, pos, feat);
  if (t == "EXTRUDE") return rd_extrude_feature(tag, layer, pos, feat, count, block, block->n_alloc, next_id, processed);
  // The body being read goes along through history_body, which process_feature_list sets just
  // before each dispatch; it is not a parameter of this function.
  if (t == "EXTRACT_BODY") return rd_extract_body_feature(history_body, tag, layer, pos, feat, count, block, next_id);
  if (t == "PROMOTION" || t == "LINKED_BODY")
    return rd_linked_body_feature(history_body, tag, layer, pos, feat, count, block, next_id);
  if (t == "HOLLOW" || t == "SCALE" || t == "MIRROR" || t == "OFFSET") {
    *code = t == "HOLLOW" ? 14 : t == "OFFSET" ? 28 : 30;
    // The four readers share one signature, so a single call serves them. *code was chosen from
    // the same type just above; a new type in this group needs an entry in both chains, since the
    // last branch of each is the default.
    auto* reader = t == "HOLLOW" ? rd_hollow_feature : t == "SCALE" ? rd_scale_feature
                   : t == "MIRROR" ? rd_mirror_feature : rd_offset_feature;
    return reader(tag, layer, pos, feat, count, block, next_id, block->n_alloc);
  }
  // The readers from here on that make bodies or faces also take the colour, which reaches them
  // through file state set by process_feature_list, or set to 0 by read_feature_by_tag.
  const int colour = dispatch_colour;
  if (t == "SEW") return rd_sew_feature(tag, layer, pos, feat, count, block, next_id, colour);
  if (t == "FLANGE") return rd_flange_feature(tag, layer, pos, feat, count, block, next_id, colour);
  if (t == "THRU_CURVE" || t == "THRU_CURVE_MESH")
    return rd_thru_curve_feature(tag, layer, pos, feat, count, block, next_id, colour);
  if (t == "THICKEN_SHEET") return rd_thicken_sheet_feature(tag, layer, pos, feat, count, block, next_id, colour);
  if (t == "SUBDIVIDE_FACE") return rd_subdivide_face_feature(tag, layer, pos, feat, count, block, next_id);
  if (t == "BREP") return rd_brep_feature(tag, layer, pos, feat, count, block, next_id, colour);
  if (t == "SKIN") return rd_skin_feature(tag, layer, pos, feat, count, block, next_id, colour);
  // Here code itself is passed to the reader, so the value set first is a default that the reader
  // is able to replace. Codes 4, 5 and 18 matter later: process_history swaps the operands for
  // them.
  if (t == "TRIM_SHT" || t == "PATCH") {
    *code = t == "TRIM_SHT" ? 4 : 18;
    return t == "TRIM_SHT" ? rd_trim_sheet_feature(tag, layer, pos, feat, count, block, next_id, colour, code)
                           : rd_patch_feature(tag, layer, pos, feat, count, block, next_id, colour, code);
  }
  // This prints a warning and nothing more. The feature still goes to rd_swp104_feature below,
  // whose result decides what becomes of it.
  if (t == "SWP104" && !(std::strncmp(name, "REVOLVED", 8) == 0 || std::strncmp(name, "SWEEP", 5) == 0 ||
                         std::strncmp(name, "CABLE", 5) == 0 || std::strncmp(name, "EXTRUDED", 8) == 0))
    log_debug("<FEAT - WARNING> - UG SWP104 type '%s' not supported (yet?) - ignoring\n", name);
  if (t == "SWP104")
    return rd_swp104_feature(tag, layer, pos, feat, count, block, block->n_alloc, next_id, processed);
  // A type without a reader is not processed.
  *code = -1;
  // The caller counts -2 in flag2 and takes the feature out of the history. Code -1 keeps op_codes
  // at its initial 0 for this position.
  return -2;
}

// The readers whose failed query makes no entity.
bool reader_reports(const std::string& t) {
  return t == "BLOCK" || t == "CYLINDER" || t == "SPHERE" || t == "CONE" || t == "BOSS" || t == "CIRCULAR_ISET" ||
         t == "LINEAR_ISET";
}

// The types whose readers make an entity (a primitive, a body, faces or a
// tool) to name after the feature; the form features' readers name theirs
// only when they answer 0.
bool names_its_entity(const std::string& t) {
  static const std::set<std::string> named = {
      "BLEND",         "FACE_BLEND", "CHAMFER", "EXTRACT_BODY", "PROMOTION",     "LINKED_BODY",    "HOLLOW",
      "SCALE",         "MIRROR",     "OFFSET",  "SEW",          "FLANGE",        "THRU_CURVE",     "THRU_CURVE_MESH",
      "BREP",          "SKIN",       "THICKEN_SHEET", "SUBDIVIDE_FACE", "TRIM_SHT", "PATCH",     "SWP104"};
  return reader_reports(t) || named.count(t) != 0;
}

}  // namespace

// Walks the features in creation order, rolling the part forward one feature at a time so that
// each is read in the state it was made in. The result codes of the readers change the record
// classes and *lhis. Returns -99 as soon as a reader does, without finishing the list; the caller
// then gives up the entities made and restores the suppression.
int process_feature_list(tag_t body_tag, uf_list_p_t feature_list, int count, FEAT_STRUC* feat, int colour, int layer,
                         int* lhis, GCO_block_struct* block, Feature_process_list* body_record, int prim_ops,
                         int* processed, std::vector<int>& op_codes, int* next_id) {
  (void)body_tag;
  dispatch_colour = colour;
  // Every position starts with code 0, also those skipped below, so that op_codes can be indexed
  // by record position in the history.
  op_codes.assign(static_cast<std::size_t>(count), 0);
  for (int pos = 0; pos < count; ++pos) {
    tag_t tag = NULL_TAG;
    UF_MODL_ask_list_item(feature_list, pos, &tag);
    // A feature suppressed when reading began is left as it is.
    if (feat[pos].suppressed == 2) continue;
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    // The mark 1 means suppressed during this read, as opposed to 2. It must be set before the
    // roll forward below, which works from the records and this list.
    if (feature_suppressed(tag)) {
      feat[pos].suppressed = 1;
      UF_MODL_put_list_item(list, tag);
    }
    // The feature has to be live before its directions, location and operation are asked for in
    // the next step.
    unsuppress_up_to_feature(feat, pos, list);
    double x_dir[3] = {0, 0, 0}, y_dir[3] = {0, 0, 0}, location[3] = {0, 0, 0};
    int kind = 0;
    get_feature_info(&tag, pos, feat, *next_id, x_dir, y_dir, location, &kind);
    int code = 0;
    const std::string type = feat[pos].ftype;
    history_body = body_tag;
    int result = dispatch(feat[pos].ftype, feat[pos].fname, tag, layer, pos, feat, count, x_dir, y_dir, location,
                          block, next_id, kind, &code, processed);
    // The code is stored before the result is judged. A feature that then fails keeps its code,
    // but does no harm with it once its class no longer produces a history line.
    if (code >= 0) op_codes[static_cast<std::size_t>(pos)] = code;
    // A reader whose query failed made no entity: the feature failed, and
    // is left out of the history like one not processed.
    const bool failed_read = reader_reports(type) && result != 0;
    // Checked before the other results, because -99 gives up the whole body: counters and classes
    // are of no more use then.
    if (result == -99) return -99;
    // For the readers listed in reader_reports, any nonzero result other than -99 lands here, so
    // their -1, -2 and -3 do not reach the branches below. A primitive does not lower *lhis here;
    // the later recount settles the line count for it.
    if (failed_read) {
      if (body_record) ++body_record->flag1;
      if (feat[pos].ftype_id != FEAT_PRIM) --*lhis;
      feat[pos].ftype_id = FEAT_SUPPRESSED;
    } else if (result == -3) {
      // The result -3 withdraws the feature without counting it as a failure: neither flag1 nor
      // flag2 goes up, and the class becomes FEAT_NOPROCESS. process_history can then still follow
      // the record to another one with the same gco id.
      if (feat[pos].ftype_id != FEAT_PRIM) --*lhis;
      feat[pos].ftype_id = FEAT_NOPROCESS;
    } else if (result == -2) {
      if (body_record) ++body_record->flag2;
      if (feat[pos].ftype_id != FEAT_PRIM) --*lhis;
      feat[pos].ftype_id = FEAT_SUPPRESSED;
    } else if (result == -1) {
      // Counted as a failure, yet the record keeps its class and its history line, and its entity
      // is still named below.
      if (body_record) ++body_record->flag1;
    }
    if (nx_read_debug()) log_debug("<FEAT> - feature %d suppress flag = %d\n", pos, feat[pos].suppressed);
    if (!failed_read && (result == 0 || result == -1)) {
      // A parent that is an EXTRACT_BODY is replaced by that feature's own first parent. p is both
      // input and output: ask_first_parent takes the tag by value and writes the result only if
      // there is a parent, so otherwise the old tag stays.
      for (tag_t& p : feat[pos].parent_tags)
        if (feature_type(p) == "EXTRACT_BODY") ask_first_parent(p, &p);
      // The entity the reader made takes the feature's name.
      if (*next_id - 1 >= 0 && *next_id - 1 < block->n_alloc && block->gco_data[*next_id - 1].entity &&
          (names_its_entity(type) || (result == 0 && is_form_feature_type(type.c_str()))))
        add_tag_attribute(block->gco_data, *next_id - 1, feat[pos].fname);
    }
  }
  // Runs after the loop because it looks at records whose operations are known only once all
  // features have been read. It adds to the processed count, which the caller compares with the
  // recomputed prim_ops.
  if (prim_ops > 0)
    for (int i = 0; i < count; ++i)
      if (feat[i].ftype_id == FEAT_PRIM && feat[i].ug_boolean != 4) check_created_booleaned(feat, i, count, processed);
  return 0;
}

// Reads one feature on its own, outside any body history, as the entity for a face's feature
// attribute. Returns -99 for an INSTANCE or when the reader gives up; otherwise 0, also for types
// that make nothing and for readers that fail. The caller can tell whether an entity was made from
// *next_id, not from the result.
int read_feature_by_tag(tag_t tag, int layer, GCO_block_struct* block, int* next_id) {
  char type[385] = "", name[769] = "";
  double x_dir[3] = {0, 0, 0}, y_dir[3] = {0, 0, 0}, location[3] = {0, 0, 0};
  get_feature_info_by_tag(tag, type, name, x_dir, y_dir, location);
  const std::string t = type;
  if (t == "INSTANCE") {
    log_error("ERROR : Unexpected INSTANCE feature tag : %d\n", static_cast<int>(tag));
    return -99;
  }
  static const char* const none[] = {"META", "SEW", "FLANGE", "THRU_CURVE", "THRU_CURVE_MESH", "SUBDIVIDE_FACE",
                                     "EXTRACT_BODY", "PROMOTION", "LINKED_BODY", "TRIM_SHT", "PATCH", "SKIN"};
  for (const char* n : none)
    if (t == n) {
      if (nx_read_debug()) log_debug("<FEAT> : Feature type : %s - No Primitive for FACE FEATURE ATTRIBUTE\n", type);
      return 0;
    }
  // A B-rep feature's body is no face feature's.
  if ((!names_its_entity(t) || t == "BREP") && !is_form_feature_type(type)) {
    log_read("<FEAT> : Unsupported feature type : %s\n", type);
    return 0;
  }
  // The readers see this global mode, so the former value is put back straight after the dispatch
  // and before any return that follows it.
  const int saved = face_feature_mode;
  face_feature_mode = 1;
  dispatch_colour = 0;
  int code = 0;
  // There are no records here: feat and processed are null, count and pos are 0. A reader reached
  // through this path must not index the records or write to processed without checking.
  const int result =
      dispatch(type, name, tag, layer, 0, nullptr, 0, x_dir, y_dir, location, block, next_id, 0, &code, nullptr);
  face_feature_mode = saved;
  if (result == -99) return -99;
  // The newest entity sits just below *next_id. On another result there may be no new entity, and
  // the name would end up on an earlier one.
  if (result == 0) add_tag_attribute(block->gco_data, *next_id - 1, name);
  return 0;
}

// Tries to bring the number of FEAT_PRIMBOOL records down to prim_ops by turning some back into
// plain primitives. Returns 1 when the numbers still differ; the class changes remain, and
// check_feature_counts judges the outcome.
int resolve_prim_bool_mismatch(FEAT_STRUC* feat, int count, int prim_ops, int* processed) {
  if (nx_read_debug()) print_feat_struc(feat, count);
  int np = 0;
  for (int i = 0; i < count; ++i) {
    if (feat[i].ftype_id != FEAT_PRIMBOOL) continue;
    // A primitive with a boolean feature among its children is joined by that feature, so it
    // cannot also count as booleaned at creation. Example: prim_ops 1 and two FEAT_PRIMBOOL
    // records, one with such a child: that one becomes FEAT_PRIM, np is 1 and the mismatch is
    // gone.
    if (child_of_class(feat, count, i, FEAT_BOOL)) feat[i].ftype_id = FEAT_PRIM;
    else ++np;
  }
  if (np == prim_ops) {
    *processed = np;
    return 0;
  }
  log_debug("<FEAT> - Unable to resolve primitive boolean mis-match\n");
  log_debug("<FEAT> - prim_ops = %d, np = %d\n", prim_ops, np);
  return 1;
}

// The gate before the history is built. Returns 0 when consistent, 1 when the primitives and
// booleans do not pair up, 2 when they do but the line count is off.
int check_feature_counts(const FEAT_STRUC* feat, int count, int lhis) {
  int ops = 0, prims = 0, bools = 0, primbools = 0;
  for (int i = 0; i < count; ++i) {
    const int id = feat[i].ftype_id;
    if (id < -3 || id > 3) log_debug("<FEAT> - ERROR - unrecognised ftype_id (%d)\n", id);
    if (id == FEAT_OPER) ++ops;
    else if (id == FEAT_PRIM) ++prims;
    else if (id == FEAT_BOOL) ++bools;
    else if (id == FEAT_PRIMBOOL) ++primbools;
  }
  // Primitives booleaned at creation bring their own operation, so only plain ones are weighed
  // against boolean features. Example: 2 plain primitives, 1 boolean, 1 FEAT_PRIMBOOL and 2
  // operations pass, since 2 - 1 = 1 and the lines are 2 + 1 + 1 = 4.
  if (prims - bools == 1) {
    if (lhis == ops + primbools + bools) return 0;
    log_debug("<FEAT> - ERROR - nbools = %d, nfeatbools = %d, nops = %d\n", primbools, bools, ops);
    return 2;
  }
  log_debug("<FEAT> - ERROR - nprims = %d, nbools = %d\n", prims, bools);
  if (code_debug()) print_feat_struc(feat, count);
  return 1;
}

// Reverses the operation of a FEAT_PRIMBOOL whose target is an earlier record with ug_boolean 7.
// It compares target_ref with work_id, so it has to follow process_references, and it must precede
// process_history, which writes op_codes into the table.
void adjust_primbool_signs(FEAT_STRUC* feat, int count, int prim_ops, std::vector<int>& op_codes) {
  if (prim_ops <= 0) return;
  for (int i = 0; i < count; ++i) {
    FEAT_STRUC& f = feat[i];
    if (f.ftype_id != FEAT_PRIMBOOL || f.target_ref == 0) continue;
    for (int k = 0; k < i; ++k) {
      if (feat[k].work_id != f.target_ref || feat[k].ug_boolean != 7) continue;
      // The record and its code change together: 7 becomes 6 with code 1, and 6 becomes 7 with
      // code 3. Other values of ug_boolean are left alone.
      if (f.ug_boolean == 7) {
        f.ug_boolean = 6;
        op_codes[static_cast<std::size_t>(i)] = 1;
      } else if (f.ug_boolean == 6) {
        f.ug_boolean = 7;
        op_codes[static_cast<std::size_t>(i)] = 3;
      }
      if (nx_read_debug()) log_debug("<FEAT> - primbool %s boolean adjusted\n", f.fname);
    }
  }
}

// Finds the primitive that the rest of the body is built on, and returns its index or -1 when the
// choice is not unique. It also prepares work_id: 0 marks a record open for assignment, while -1
// marks one not yet reached.
int get_target_id(FEAT_STRUC* feat, int count, int prim_ops) {
  int n = 0, found = 0, target = -1;
  for (int i = 0; i < count; ++i) {
    if (feat[i].ftype_id != FEAT_PRIM) continue;
    tag_t mirrored = NULL_TAG;
    // Primitives inside a mirror set are left out of both counts, so they cannot be chosen by the
    // first test.
    if (find_mirror_set_of_child(feat[i].ug_tag, &mirrored) != NULL_TAG) continue;
    ++n;
    if (!child_of_class(feat, count, i, FEAT_BOOL)) {
      if (nx_read_debug()) log_debug("<FEAT> - possible target (%d) - feat[%d]\n", found, i);
      ++found;
      target = i;
    }
  }
  if (nx_read_debug()) log_debug("<FEAT> - targets_found = %d\n", found);
  // A tool has a boolean feature among its children, so a single primitive without one must be the
  // target. All records are then opened, and the caller gives the target its id straight
  // afterwards.
  if (found == 1) {
    for (int i = 0; i < count; ++i) feat[i].work_id = 0;
    return target;
  }
  // Otherwise work by elimination: primitives that a boolean names as parents are opened and taken
  // off n. The test for -1 keeps a primitive shared by two booleans from being subtracted twice.
  // Example: of 3 primitives, two are named as parents, n falls to 1, and the one still at -1 is
  // returned.
  for (int b = 0; b < count; ++b) {
    if (feat[b].ftype_id != FEAT_BOOL) continue;
    for (tag_t p : feat[b].parent_tags) {
      const int k = find_feat_by_tag(p, feat, count);
      if (k >= 0 && feat[k].ftype_id == FEAT_PRIM && feat[k].work_id == -1) {
        feat[k].work_id = 0;
        --n;
      }
    }
  }
  // If that was not enough, the primitives booleaned at creation are taken off as well. The test
  // on n is made once before the loop, so all of them are subtracted, not just as many as needed.
  if (n != 1 && prim_ops > 0)
    for (int i = 0; i < count; ++i)
      if (feat[i].ftype_id == FEAT_PRIMBOOL && feat[i].work_id == -1) {
        feat[i].work_id = 0;
        --n;
      }
  if (n != 1) return -1;
  for (int i = 0; i < count; ++i)
    if (feat[i].ftype_id == FEAT_PRIM && feat[i].work_id == -1) return i;
  return -1;
}

// Decides which earlier record a body reference of the record at pos means, and stores the
// reference as that record's work_id. Kind 2 uses the target lists, other kinds the tool lists. An
// assignment is made only when one candidate is left; otherwise -1 is returned and nothing
// changes.
int assign_ref_id(int ref_id, FEAT_STRUC* feat, int pos, int kind) {
  if (nx_read_debug()) {
    log_debug("\n<FEAT> - processing ref_id (%d), tool_target = %d, current feat = %d\n", ref_id, kind, pos);
    log_debug("<FEAT> -   (feat_name = %s)\n", feat[pos].fname);
  }
  std::vector<int> open;
  // Boolean records own no body, so they cannot stand for one. Only records before pos count,
  // since the body must exist before it is used.
  for (int k = 0; k < pos; ++k)
    if (feat[k].work_id == 0 && feat[k].ftype_id != FEAT_BOOL) open.push_back(k);
  if (open.size() == 1) {
    feat[open[0]].work_id = ref_id;
    if (nx_read_debug()) log_debug("<FEAT> -   SUCCESS ref_id (%d) assigned to feature at pos %d\n", ref_id, open[0]);
    return open[0];
  }
  // The primitives the reference lists name.
  auto candidates = [&](const FEAT_STRUC& r) {
    std::vector<int> found;
    const std::vector<tag_t>& list = kind == 2 ? r.target_ref_feats : r.tool_ref_feats;
    for (tag_t t : list) {
      // The search stops at pos even when the lists of an earlier record are consulted, because
      // the candidate must precede the feature being resolved.
      const int k = find_feat_by_tag(t, feat, pos);
      if (k < 0) {
        log_debug("<FEAT> -   ERROR - CAN'T find feature having ug tag = %d\n", static_cast<int>(t));
        continue;
      }
      if (feat[k].work_id == 0) {
        if (nx_read_debug()) log_debug("<FEAT> -   POSSIBLE work_id match at feat pos %d\n", k);
        found.push_back(k);
      }
    }
    return found;
  };
  // The feature's own lists come first, being the closest evidence. More than one open match
  // counts as no answer here.
  std::vector<int> own = candidates(feat[pos]);
  if (own.size() == 1) {
    feat[own[0]].work_id = ref_id;
    return own[0];
  }
  if (nx_read_debug()) {
    log_debug("<FEAT> -   %d possible matches for ref_id (%d)\n", static_cast<int>(own.size()), ref_id);
    log_debug("<FEAT> -   Processing preceding feat elements for ref_id (%d) match\n", ref_id);
  }
  // Lists of earlier features may narrow it down where the own list could not. The first record
  // with exactly one open match wins, so the order of the records matters.
  for (int r = 0; r < pos; ++r) {
    std::vector<int> c = candidates(feat[r]);
    if (c.size() == 1) {
      feat[c[0]].work_id = ref_id;
      if (nx_read_debug()) log_debug("<FEAT> -   success ref_id (%d) assigned to feature at pos %d\n", ref_id, c[0]);
      return c[0];
    }
  }
  return -1;
}

// Last attempt for primitives still without an id after the walk in process_references: a boolean
// whose tool nobody holds gives its tool_ref to the first open primitive in its tool list. *unset
// comes in as the number open before and leaves as the number open now.
int process_unset_work_ids(FEAT_STRUC* feat, int count, int* unset) {
  std::vector<int> open;
  for (int i = 0; i < count; ++i)
    if (feat[i].ftype_id == FEAT_PRIM && feat[i].work_id == 0) open.push_back(i);
  for (int b = 0; b < count; ++b) {
    if (feat[b].ftype_id != FEAT_BOOL || feat[b].tool_ref <= 0) continue;
    // A work id must stay with one holder, so a tool that already has a record is skipped.
    if (find_feat_by_work_id(feat[b].tool_ref, feat, count) >= 0) continue;
    for (int k : open)
      if (feat[k].work_id == 0 && has(feat[b].tool_ref_feats, feat[k].ug_tag)) {
        feat[k].work_id = feat[b].tool_ref;
        if (nx_read_debug()) log_debug("<FEAT> - work_id at pos '%d' set to %d\n", k, feat[b].tool_ref);
        break;
      }
  }
  int now = 0;
  for (int i = 0; i < count; ++i)
    if (feat[i].ftype_id == FEAT_PRIM && feat[i].work_id == 0) ++now;
  if (now != *unset) log_debug("<FEAT> - Error - unset work id mismatch\n");
  *unset = now;
  return 0;
}

// Answers 1 while the record has no META child among the features up to pos, that is, while its
// body may still be free at that point. Only the first META child decides. With that child at
// index 4, the answer is 0 for pos 6 and 1 for pos 3.
int meta_child_after(const FEAT_STRUC* feat, int k, int pos, int count) {
  if (feat[k].child_tags.empty()) return 1;
  for (tag_t c : feat[k].child_tags) {
    char* t = nullptr;
    // A child whose type cannot be asked ends the search with 1, so the record stays in the
    // running as a target.
    if (UF_MODL_ask_feat_type(c, &t) != 0) return 1;
    const bool meta = t && std::strcmp(t, "META") == 0;
    UF_free(t);
    if (!meta) continue;
    const int at = find_feat_by_tag(c, feat, count);
    return at < 0 || at > pos ? 1 : 0;
  }
  return 1;
}

// Guesses the target of a primitive booleaned at creation when NX gives none. The tests go from
// strict to loose, and a result is accepted only if it is unique; otherwise -1 leaves the choice
// to the caller.
int check_for_previous_prim_target(const FEAT_STRUC* feat, int pos, int count) {
  std::vector<int> prims;
  for (int k = 0; k < pos; ++k)
    if (feat[k].ftype_id == FEAT_PRIM) prims.push_back(k);
  int result = -1;
  if (prims.size() == 1) {
    result = prims[0];
  } else if (prims.size() >= 2) {
    // Among several primitives, keep those not yet taken up by a META feature at or before pos.
    std::vector<int> after;
    for (int k : prims)
      if (meta_child_after(feat, k, pos, count)) after.push_back(k);
    if (after.size() == 1) result = after[0];
  }
  if (result < 0) {
    std::vector<int> candidates;
    // Next, compare the relations. If the feature leads to META features, the target's first child
    // must be one of them. If it has children but no META among them, primitives with a META child
    // are ruled out. Without children, only childless primitives qualify.
    if (!feat[pos].child_tags.empty()) {
      std::vector<tag_t> metas;
      for (tag_t c : feat[pos].child_tags)
        if (feature_type(c) == "META") metas.push_back(c);
      for (int k : prims) {
        bool meta_child = false;
        for (tag_t c : feat[k].child_tags)
          if (feature_type(c) == "META") meta_child = true;
        if (!metas.empty() ? (!feat[k].child_tags.empty() && has(metas, feat[k].child_tags.front())) : !meta_child)
          candidates.push_back(k);
      }
    } else {
      for (int k : prims)
        if (feat[k].child_tags.empty()) candidates.push_back(k);
    }
    if (candidates.size() == 1) result = candidates[0];
  }
  if (result >= 0 && nx_read_debug()) log_debug("<FEAT> - target pos '%d' from 'check_for_previous_prim_target'\n", result);
  return result;
}

int previous_prim_index(const FEAT_STRUC* feat, int pos) {
  for (int k = pos - 1; k >= 0; --k)
    if (feat[k].ftype_id == FEAT_PRIM) return k;
  return -1;
}

// Open results carry their line number negated, so the smallest value is the latest line: -5 is
// preferred to -3. Returns -1 when no record holds a line yet.
int last_history_feature(const FEAT_STRUC* feat, int count) {
  int best = -1;
  for (int i = 0; i < count; ++i)
    if (feat[i].hist_proc_no < 0 && (best < 0 || feat[i].hist_proc_no < feat[best].hist_proc_no)) best = i;
  return best;
}

// Finds the primitives behind the tool and target bodies of each boolean. The model is rolled back
// and then forward again, so that NX is asked about those bodies just before the boolean joins
// them, while their feature lists are still separate.
void get_reference_body_lists(FEAT_STRUC* feat, int count, int target) {
  (void)target;
  bool linked = false;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(feat[i].ftype, "PROMOTION") == 0 || std::strcmp(feat[i].ftype, "LINKED_BODY") == 0) linked = true;
  // Bodies with promoted or linked features are read as they stand, without rolling.
  const bool roll = !linked && count >= 2;
  if (roll) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (int i = 0; i < count; ++i) {
      tag_t t = feat[i].ug_tag;
      tag_t master = NULL_TAG;
      // For an instance, the master is the feature to suppress; the tag in the record stays that
      // of the instance.
      if (take_master_instance(feat, i, &master, nullptr, nullptr, nullptr) == 1) {
        if (nx_read_debug()) log_debug("<FEAT> - feature tag id %d is a master instance, using %d instead\n", static_cast<int>(t), static_cast<int>(master));
        t = master;
      }
      // Already suppressed features are not marked, so the forward steps below do not bring them
      // back.
      if (feature_suppressed(t)) continue;
      UF_MODL_put_list_item(list, t);
      if (feat[i].suppressed == 0) feat[i].suppressed = 1;
    }
    // NX refused the list. It is tried once more without its first entry, and if that fails too
    // the work goes on with whatever state the model is in.
    if (UF_MODL_suppress_feature(list) != 0) {
      log_debug("<FEAT> - ERROR - suppressing features in 'get_reference_body_lists'\n");
      tag_t first = NULL_TAG;
      int n = 0;
      UF_MODL_ask_list_count(list, &n);
      if (n > 0 && UF_MODL_ask_list_item(list, 0, &first) == 0) {
        uf_list_p_t rest = nullptr;
        UF_MODL_create_list(&rest);
        for (int k = 1; k < n; ++k) {
          tag_t t = NULL_TAG;
          if (UF_MODL_ask_list_item(list, k, &t) == 0) UF_MODL_put_list_item(rest, t);
        }
        UF_MODL_delete_list(&list);
        list = rest;
        if (nx_read_debug()) log_debug("<FEAT> - feature tag id %d removed from suppress list\n", static_cast<int>(first));
        if (UF_MODL_suppress_feature(list) != 0)
          log_debug("<FEAT> - ERROR - Suppressing features in 'get_reference_body_lists'\n");
      }
    }
    UF_MODL_delete_list(&list);
    // The marks are brought back in line with the model, since after a failure some marked
    // features are still live.
    for (int i = 0; i < count; ++i)
      if (feat[i].suppressed == 1 && !feature_suppressed(feat[i].ug_tag)) feat[i].suppressed = 0;
  }
  log_debug("<FEAT> - Processing reference_body_lists for %d features\n", count);
  for (int pos = 0; pos < count; ++pos) {
    if (roll) {
      // Brings back the features before pos but not pos itself: a boolean being examined has not
      // been carried out yet.
      std::vector<tag_t> back;
      for (int k = 0; k < pos; ++k)
        if (feat[k].suppressed == 1 && feature_suppressed(feat[k].ug_tag)) back.push_back(feat[k].ug_tag);
      if (!back.empty()) {
        uf_list_p_t list = nullptr;
        UF_MODL_create_list(&list);
        for (tag_t t : back) UF_MODL_put_list_item(list, t);
        if (UF_MODL_unsuppress_feature(list) != 0) {
          log_debug("<FEAT> - ERROR - unsuppressing Features to feat %d\n", pos);
          log_debug("<FEAT> -         - No in unsuppress list = %d\n", static_cast<int>(back.size()));
          // If the list as a whole is refused, at least the relatives of the current feature are
          // tried, since its bodies depend on them.
          unsuppress_suppressed_relatives(feat[pos].ug_tag, feat[pos].num_parents, feat[pos].parent_tags.data());
        }
        UF_MODL_delete_list(&list);
      }
      for (int k = 0; k < pos; ++k)
        if (feat[k].suppressed == 1 && !feature_suppressed(feat[k].ug_tag)) feat[k].suppressed = 0;
    }
    FEAT_STRUC& f = feat[pos];
    if (f.ftype_id != FEAT_BOOL && f.ftype_id != FEAT_PRIMBOOL) continue;
    if (nx_read_debug()) log_debug("<FEAT> - <DIAGS> - processing feat %d (%s)\n", pos, f.fname);
    // The primitives of a body NX names, located among the records before
    // the boolean.
    auto body_features = [&](int ref, std::vector<tag_t>& out) {
      int type = 0, subtype = 0;
      const tag_t body = static_cast<tag_t>(ref);
      // The reference is used as an NX tag here. Anything that is not a solid body leaves the
      // output empty, and the caller then keeps the list it had.
      if (UF_OBJ_ask_type_and_subtype(body, &type, &subtype) != 0 || type != UF_solid_type ||
          subtype != UF_solid_body_subtype)
        return;
      uf_list_p_t feats = nullptr;
      if (UF_MODL_ask_body_feats(body, &feats) != 0) return;
      int n = 0;
      UF_MODL_ask_list_count(feats, &n);
      for (int k = 0; k < n; ++k) {
        tag_t ft = NULL_TAG;
        UF_MODL_ask_list_item(feats, k, &ft);
        char* name = nullptr;
        UF_MODL_ask_feat_name(ft, &name);
        // The body's features are matched to the records by name. An unknown name ends the search,
        // with the primitives found so far kept.
        const int at = get_name_index(name ? name : "", feat, count);
        if (at < 0) {
          log_debug("<FEAT> -    Unable to get_name_index for '%s'\n", name ? name : "");
          UF_free(name);
          break;
        }
        UF_free(name);
        // The list is taken to follow creation order, so reaching the boolean or a later feature
        // ends the useful part.
        if (at >= pos) break;
        if (feat[at].ftype_id == FEAT_PRIM) out.push_back(feat[at].ug_tag);
      }
      UF_MODL_delete_list(&feats);
    };
    if (f.tool_ref > 0) {
      std::vector<tag_t> tools;
      body_features(f.tool_ref, tools);
      if (!tools.empty()) {
        f.tool_ref_feats = tools;
        f.num_tool_ref_feats = static_cast<int>(tools.size());
      }
    }
    if (f.target_ref > 0) {
      std::vector<tag_t> targets;
      body_features(f.target_ref, targets);
      if (!targets.empty()) {
        f.target_ref_feats = targets;
        f.num_target_ref_feats = static_cast<int>(targets.size());
      }
    }
    // A primitive booleaned at creation may come without a positive target. Three sources are
    // tried in turn: the relations, the holder of the latest history line, and the nearest earlier
    // primitive. Only the last is announced on the screen as an assumption.
    if (f.ftype_id == FEAT_PRIMBOOL && f.target_ref <= 0) {
      int chosen = check_for_previous_prim_target(feat, pos, count);
      bool last_resort = false;
      if (chosen < 0) chosen = last_history_feature(feat, count);
      if (chosen < 0) {
        chosen = previous_prim_index(feat, pos);
        last_resort = chosen >= 0;
      }
      if (chosen >= 0) {
        // A reference has two forms: positive for a work id, negative for the tag of a feature
        // record. Example: a chosen record with tag 4711 and work_id 0 gives -4711, which
        // named_record later matches against ug_tag.
        f.target_ref = feat[chosen].work_id > 0 ? feat[chosen].work_id : -static_cast<int>(feat[chosen].ug_tag);
        if (last_resort)
          log_screen("<FEAT> - Warning - Unable to determine target for Primitive '%s' booleaned at create time,\n"
                     "                     assuming last operation '%s'\n",
                     f.fname, feat[chosen].fname);
      } else {
        log_debug("<FEAT> - Error - target_ref = 0, and unable to determine\n");
      }
    }
  }
  // The loop brings back features before its position, so the last one is still suppressed when it
  // ends and needs a step of its own.
  if (count > 0 && feat[count - 1].suppressed == 1 && feature_suppressed(feat[count - 1].ug_tag)) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    UF_MODL_put_list_item(list, feat[count - 1].ug_tag);
    if (int s = UF_MODL_unsuppress_feature(list)) {
      report_uf_error("Failure to UNsuppress last feature ", s);
      log_debug("<FEAT> - ERROR - unsuppressing last features \n");
    }
    UF_MODL_delete_list(&list);
    feat[count - 1].suppressed = 0;
  }
}

// Gives the target primitive its body id and then works out which record each tool and target
// reference stands for. Returns 1 when no unique target exists. References left open do not fail
// here; process_history fails later if it needs one of them.
int process_references(tag_t body_tag, int second_tag, FEAT_STRUC* feat, int count, int prim_ops) {
  const int target = get_target_id(feat, count, prim_ops);
  if (target < 0) {
    log_debug("<FEAT> - Error from get_target_id\n");
    return 1;
  }
  // Set before get_reference_body_lists, which uses a positive work_id when it has to choose a
  // target for a primitive.
  feat[target].work_id = second_tag != -1 ? second_tag : static_cast<int>(body_tag);
  if (nx_read_debug()) {
    log_debug("<FEAT> - target id = %d\n", target);
    log_debug("<FEAT> - feat[%d].work_id set to %d\n", target, feat[target].work_id);
  }
  get_reference_body_lists(feat, count, target);
  if (code_debug()) {
    log_debug("\n<FEAT> - feat struc after get_reference_body_lists\n");
    print_feat_struc(feat, count);
  }
  // Negative references already name a record by its tag, and 0 names none, so neither needs an
  // assignment.
  auto unassigned = [&](int ref) { return ref > 0 && find_feat_by_work_id(ref, feat, count) < 0; };
  // The walk starts again after each assignment while work ids are open,
  // at most once per record.
  for (int pass = 0; pass <= count; ++pass) {
    bool assigned = false;
    int unset = 0;
    int i = 0;
    for (; i < count; ++i) {
      FEAT_STRUC& f = feat[i];
      if (f.ftype_id == FEAT_BOOL || f.ftype_id == FEAT_PRIMBOOL) {
        // The target is resolved before the tool: once it is assigned, fewer records are open and
        // the tool may become unique.
        if (unassigned(f.target_ref) && assign_ref_id(f.target_ref, feat, i, 2) >= 0) assigned = true;
        if (f.ftype_id == FEAT_PRIMBOOL && std::strstr(f.fname, "INSTANCE[0]")) {
          if (f.tool_ref > 0 && nx_read_debug()) log_debug("<FEAT> - WARNING - tool_ref > 0 for FEAT_PRIMBOOL\n");
        } else if (unassigned(f.tool_ref) && assign_ref_id(f.tool_ref, feat, i, 1) >= 0) {
          assigned = true;
        }
      } else if (f.ftype_id == FEAT_OPER) {
        tag_t* refs = nullptr;
        char** names = nullptr;
        int n = 0;
        bool found_target = false;
        // For an operation, NX is asked for the labelled references, and the one labelled as
        // target body supplies the positive reference. Should several carry that label, the last
        // one stands.
        if (UF_MODL_ask_references_of_features(&f.ug_tag, 1, &refs, &names, &n) == 0) {
          for (int r = 0; r < n; ++r) {
            if (nx_read_debug()) log_debug("<FEAT> - parent_names %d (%d) = %s\n", r, static_cast<int>(refs[r]), names[r]);
            if (parse_feature_parent_string(names[r]) != TARGET_BODY) continue;
            found_target = true;
            f.target_ref = static_cast<int>(refs[r]);
            // An earlier open primitive with this operation among its children, compared by name,
            // is the owner of the target body and takes its id.
            for (int k = 0; k < i; ++k)
              if (feat[k].ftype_id == FEAT_PRIM && feat[k].work_id == 0) {
                for (tag_t c : feat[k].child_tags) {
                  char name[769] = "";
                  if (fname_of_tag(c, feat, count, name) >= 0 && std::strcmp(name, f.fname) == 0) {
                    feat[k].work_id = f.target_ref;
                    assigned = true;
                  }
                }
              }
          }
          if (n > 0) UF_free_string_array(n, names);
          UF_free(refs);
        }
        if (!found_target) {
          bool located = false;
          // Without a labelled target, the first parent found among the earlier records serves, as
          // a negative reference to its tag.
          for (tag_t p : f.parent_tags) {
            const int k = find_feat_by_tag(p, feat, i);
            if (k >= 0) {
              f.target_ref = -static_cast<int>(p);
              located = true;
              break;
            }
          }
          // The parent may have been replaced by a copy feature, in which case the list of
          // extracted bodies leads to the record that now stands for it.
          if (!located && extract_dependence()) {
            located = locate_extract_body_target(feat, i) == 1;
            if (nx_read_debug())
              log_debug(located ? "<FEAT> - Success - locating EXTRACT_BODY target\n"
                                : "<FEAT> - Error locating EXTRACT_BODY target\n");
          }
          // An instance set needs no target of its own here: process_history reaches its operand
          // through the master in tool_ref.
          if (!located && std::strstr(f.ftype, "_ISET") && f.tool_ref > 0) {
            located = true;
            if (nx_read_debug()) log_debug("<FEAT> - Success - locating %s target\n", f.ftype);
          }
          if (!located && nx_read_debug()) log_debug("<FEAT> - Error locating target\n");
        }
      } else if (f.ftype_id == FEAT_PRIM && f.work_id == 0) {
        ++unset;
      }
      // A new id shrinks the set of open records, so a reference that was ambiguous earlier may
      // now have one candidate. Stopping here sends the walk back to the start.
      if (assigned && unset > 0) break;
    }
    if (!(assigned && unset > 0 && i < count)) break;
    if (nx_read_debug()) log_debug("<FEAT> - reprocessing work_id at i = %d\n", i);
  }
  int open = 0;
  for (int i = 0; i < count; ++i)
    if (feat[i].ftype_id == FEAT_PRIM && feat[i].work_id == 0) ++open;
  if (nx_read_debug()) log_debug("<FEAT> - num_prims_with_no_work_id = %d\n", open);
  if (open > 0) {
    process_unset_work_ids(feat, count, &open);
    if (nx_read_debug()) log_debug("<FEAT> - num_prims_with_no_work_id (after process_unset_work_ids) = %d\n", open);
  }
  return 0;
}

namespace {

// The earlier record whose work id (positive ref) or tag (negative) the
// reference names, or -1.
int named_record(const FEAT_STRUC* feat, int pos, int ref) {
  for (int k = 0; k < pos; ++k) {
    // The sign selects the key. A reference of 0 matches nothing, which the boolean branch of
    // process_history uses to skip a lookup.
    if (ref > 0 && feat[k].work_id == ref) return k;
    if (ref < 0 && static_cast<int>(feat[k].ug_tag) == -ref) return k;
  }
  return -1;
}

// A superseded record's true target: the first later record before pos
// with its gco id, else such a child after it, else such a parent before.
int true_target(const FEAT_STRUC* feat, int k, int pos, int count) {
  for (int j = k + 1; j < pos; ++j)
    if (feat[j].gco_id == feat[k].gco_id && feat[j].ftype_id != FEAT_NOPROCESS) {
      if (nx_read_debug()) log_debug("<FEAT> - Found true feature target 'feat[%d] '%s'\n", j, feat[j].fname);
      return j;
    }
  for (tag_t c : feat[k].child_tags) {
    // The children are searched over all records, so unlike the loop above this may yield a record
    // at or after pos.
    const int j = find_feat_by_tag(c, feat, count);
    if (j > k && feat[j].gco_id == feat[k].gco_id && feat[j].ftype_id != FEAT_NOPROCESS) return j;
  }
  int best = -1;
  for (tag_t p : feat[k].parent_tags) {
    const int j = find_feat_by_tag(p, feat, count);
    if (j >= 0 && j < k && feat[j].gco_id == feat[k].gco_id && feat[j].ftype_id != FEAT_NOPROCESS && j > best) best = j;
  }
  if (best >= 0) {
    if (nx_read_debug()) log_debug("<FEAT> - found true feature target 'feat[%d] '%s'\n", best, feat[best].fname);
    return best;
  }
  // The superseded record is returned itself, so the caller still gets a valid index.
  log_debug("<FEAT> - Error - target %d has been invalidated and unable to trace parent\n", k);
  return k;
}

// The operand that stands for record k's body now: its gco id while
// unused, its line while it holds one; a consumed body is traced through
// target links to its holder, each record once.  false when the chain
// ends without one (or loops).
bool operand_of(const FEAT_STRUC* feat, int count, int k, int& operand) {
  std::vector<bool> seen(static_cast<std::size_t>(count), false);
  int at = k;
  while (at >= 0 && at < count) {
    if (seen[static_cast<std::size_t>(at)]) return false;
    seen[static_cast<std::size_t>(at)] = true;
    const FEAT_STRUC& r = feat[at];
    // hist_proc_no has three states: 1 for an unused entity, negative for the line that holds the
    // body, 0 for consumed. An unused record counts only as the starting point; one met on the way
    // is not the body that swallowed k.
    if (r.hist_proc_no == 1 && at == k) {
      operand = r.gco_id;
      return true;
    }
    if (r.hist_proc_no < 0) {
      operand = r.hist_proc_no;
      return true;
    }
    int next = -1;
    // A withdrawn record hands over to the next later record with the same gco id.
    if (r.ftype_id == FEAT_NOPROCESS) {
      for (int j = at + 1; j < count && next < 0; ++j)
        if (feat[j].gco_id == r.gco_id) next = j;
    }
    // Otherwise follow the target link, which a boolean copies to its tool when consuming it. A
    // positive link skips the record itself; a record linked to its own tag is caught by the seen
    // list.
    if (next < 0 && r.target_ref != 0) {
      for (int j = 0; j < count && next < 0; ++j)
        if ((r.target_ref > 0 && feat[j].work_id == r.target_ref && j != at) ||
            (r.target_ref < 0 && static_cast<int>(feat[j].ug_tag) == -r.target_ref))
          next = j;
    }
    at = next;
  }
  return false;
}

}  // namespace

// Turns the records into lines of code and two operands. A positive operand is a gco id, a
// negative one the result of an earlier line, counted from 1. Example: block 5 and cylinder 6
// joined with code 1 give {1, 5, 6}; a blend with gco id 7 then gives {11, -1, 7}. Returns 1 when
// an operand cannot be resolved.
int process_history(FEAT_STRUC* feat, int count, int* lhis, std::vector<History_line>& table,
                    const std::vector<int>& op_codes, int prim_ops) {
  table.clear();
  auto code_of = [&](int i) { return i < static_cast<int>(op_codes.size()) ? op_codes[static_cast<std::size_t>(i)] : 0; };
  // No operation at all: the table is one line with code 0 and the single primitive. *lhis stays 0
  // and is raised to 1 by process_features_into_csg.
  if (*lhis == 0) {
    int n = 0, id = 0;
    for (int i = 0; i < count; ++i)
      if (feat[i].ftype_id == FEAT_PRIM) {
        ++n;
        id = feat[i].gco_id;
      }
    if (n != 1) {
      if (nx_read_debug()) log_debug("<FEAT> - ERROR - lhis = 0 and num_prims = %d\n", n);
      return 1;
    }
    table.push_back({0, id, 0});
    if (nx_read_debug()) log_debug("<FEAT> - hist[0 1 2] = %d %d %d\n", 0, id, 0);
    return 0;
  }
  auto line = [&](int code, int a, int b) {
    table.push_back({code, a, b});
    const int n = static_cast<int>(table.size()) - 1;
    if (nx_read_debug()) log_debug("<FEAT> - hist[%d %d %d] = %d %d %d\n", 3 * n, 3 * n + 1, 3 * n + 2, code, a, b);
    return static_cast<int>(table.size());
  };
  for (int i = 0; i < count; ++i) {
    FEAT_STRUC& f = feat[i];
    // The number the next line will get. Operands are resolved before the line is pushed, so L has
    // to be fixed first; the target then holds -L.
    const int L = static_cast<int>(table.size()) + 1;
    int found = -1;
    if (f.ftype_id == FEAT_BOOL) {
      if (f.target_ref == 0 || f.tool_ref == 0) return 1;
      const int t = named_record(feat, i, f.target_ref > 0 ? f.target_ref : 0);
      const int u = named_record(feat, i, f.tool_ref > 0 ? f.tool_ref : 0);
      // A reference naming a feature (negative) is looked up by its tag.
      const int target = t >= 0 ? t : (f.target_ref < 0 ? named_record(feat, i, f.target_ref) : -1);
      const int tool = u >= 0 ? u : (f.tool_ref < 0 ? named_record(feat, i, f.tool_ref) : -1);
      if (target < 0 || tool < 0) {
        log_debug("<FEAT> - Error processing history\n");
        return 1;
      }
      int a = 0, b = 0;
      if (!operand_of(feat, count, target, a)) {
        log_debug("<FEAT> - Error processing history\n");
        return 1;
      }
      // Unlike the target, a tool is not traced: it must be unused or hold a line itself. A tool
      // already consumed is an error.
      if (!(feat[tool].hist_proc_no == 1 || feat[tool].hist_proc_no < 0)) {
        log_debug("<FEAT> - Error processing tool ref\n");
        return 1;
      }
      b = feat[tool].hist_proc_no == 1 ? feat[tool].gco_id : feat[tool].hist_proc_no;
      feat[target].hist_proc_no = -L;
      feat[tool].hist_proc_no = 0;
      // The consumed tool now points where its body went, so a later reference to it can be traced
      // by operand_of to the holder.
      feat[tool].target_ref = f.target_ref;
      f.hist_proc_no = 0;
      const int code = code_of(i);
      // Code 18 takes the tool as first operand and the target as second; the other codes take the
      // target first.
      if (code == 18) line(code, b, a);
      else line(code, a, b);
      found = target;
    } else if (f.ftype_id == FEAT_OPER) {
      int target = -1;
      // An instance set repeats its master: the master's own entity is
      // the operand.
      int master = -1;
      if (std::strstr(f.ftype, "_ISET") && f.tool_ref != 0) {
        // For an instance set, tool_ref is a feature tag, not a body id, hence the search by tag.
        // A master without an entity, gco_id -1, is not used.
        const int m = find_feat_by_tag(static_cast<tag_t>(f.tool_ref), feat, i);
        if (m >= 0 && feat[m].gco_id != -1) master = m;
        if (master >= 0 && nx_read_debug()) log_debug("<FEAT> - processing feat %s using master instance %d\n", f.fname, f.tool_ref);
      }
      if (master >= 0) {
        FEAT_STRUC& mr = feat[master];
        const int a = mr.gco_id;
        mr.hist_proc_no = -L;
        // If the master is itself the first instance, the body it was applied to must move on to
        // the new line as well, or later operations on that body would refer to an outdated line.
        if (std::strstr(mr.fname, "INSTANCE[0]")) {
          const int ref = mr.target_ref;
          for (int k = 0; k < i; ++k) {
            const bool named = (ref < 0 && static_cast<int>(feat[k].ug_tag) == -ref) ||
                               (ref > 0 && (feat[k].work_id == ref || static_cast<int>(feat[k].ug_tag) == ref));
            if (named && feat[k].hist_proc_no < 0) {
              if (nx_read_debug())
                log_debug("<FEAT> - updated hist_proc_no of feat '%s' from %d to %d\n", feat[k].fname,
                          feat[k].hist_proc_no, mr.hist_proc_no);
              feat[k].hist_proc_no = mr.hist_proc_no;
              break;
            }
          }
        }
        line(code_of(i), a, f.gco_id);
        f.hist_proc_no = 0;
        found = master;
      }
      if (master < 0 && f.target_ref != 0) {
        const int k = named_record(feat, i, f.target_ref);
        // A negative reference to an INSTANCE record is not accepted as target; the search then
        // goes on to the parents.
        if (k >= 0 && !(f.target_ref < 0 && std::strcmp(feat[k].ftype, "INSTANCE") == 0)) {
          target = feat[k].ftype_id == FEAT_NOPROCESS ? true_target(feat, k, i, count) : k;
          if (nx_read_debug()) log_debug("<FEAT> - processing feat '%s' using target ref %d\n", f.fname, f.target_ref);
        }
      }
      if (master < 0 && target < 0)
        for (tag_t p : f.parent_tags) {
          const int k = find_feat_by_tag(p, feat, i);
          if (k >= 0 && feat[k].ftype_id == FEAT_PRIM) {
            target = k;
            break;
          }
        }
      int a = 0;
      if (master >= 0) {
        // written above
      } else if (target >= 0) {
        if (!operand_of(feat, count, target, a)) {
          log_debug("<FEAT> - Error processing history\n");
          return 1;
        }
        feat[target].hist_proc_no = -L;
      } else {
        log_debug("<FEAT> - Warning - No FEAT_PRIM found for feature %s\n", f.fname);
        log_debug("<FEAT> -           assuming feature applied to last operation\n");
        // Without a target, the operation is applied to the latest result. The reference is filled
        // in as well, so that a later trace through this record finds the holder. Before the first
        // line there is no result, and the entity of record 0 is used.
        const int holder = last_history_feature(feat, count);
        if (holder >= 0) {
          a = feat[holder].hist_proc_no;
          feat[holder].hist_proc_no = -L;
          f.target_ref = -static_cast<int>(feat[holder].ug_tag);
          target = holder;
        } else {
          a = feat[0].gco_id;
          feat[0].hist_proc_no = -L;
          target = 0;
        }
      }
      if (master < 0) {
        const int code = code_of(i);
        // Codes 4 and 5 put the feature's own entity first and the body second, the reverse of the
        // other operations.
        if (code == 4 || code == 5) line(code, f.gco_id, a);
        else line(code, a, f.gco_id);
        f.hist_proc_no = 0;
        found = target;
      }
    } else if (f.ftype_id == FEAT_PRIMBOOL && prim_ops > 0) {
      int target = -1;
      if (f.target_ref != 0) {
        target = named_record(feat, i, f.target_ref);
      } else if (f.num_parents == 0) {
        // No line is written for this record, so the table comes out shorter than expected; *lhis
        // is corrected at the end.
        log_debug("<FEAT> - WARNING - FEAT_PRIMBOOL has NO parents - can't establish target\n");
        continue;
      } else {
        std::vector<int> possible;
        for (tag_t p : f.parent_tags) {
          const int k = find_feat_by_tag(p, feat, i);
          // Only primitives that start a body, without parents of their own, come into question.
          // If several remain, the first in parent order is taken.
          if (k >= 0 && feat[k].ftype_id == FEAT_PRIM && feat[k].num_parents == 0) possible.push_back(k);
        }
        if (possible.size() != 1 && nx_read_debug())
          log_debug("<FEAT> - WARNING - FEAT_PRIMBOOL has %d possible targets\n", static_cast<int>(possible.size()));
        if (!possible.empty()) target = possible.front();
      }
      int a = 0;
      if (target >= 0) {
        if (nx_read_debug()) log_debug("<FEAT> - processing feat %s using target ref %d\n", f.fname, f.target_ref);
        if (!operand_of(feat, count, target, a)) {
          log_debug("<FEAT> - Error processing history\n");
          return 1;
        }
        // The target takes over the new line, and below the primitive's own record is set to 0
        // because its entity is used up.
        feat[target].hist_proc_no = -L;
      } else {
        log_debug("<FEAT> - Warning - no FEAT_PRIM found for feat %s\n", f.fname);
        const int holder = last_history_feature(feat, count);
        if (holder >= 0) {
          a = feat[holder].hist_proc_no;
          feat[holder].hist_proc_no = -L;
          target = holder;
        } else {
          a = feat[0].gco_id;
          feat[0].hist_proc_no = -L;
          target = 0;
        }
      }
      line(code_of(i), a, f.gco_id);
      f.hist_proc_no = 0;
      found = target;
    }
    // Records that share the target's gco id stand for the same body. They must show the same
    // line, otherwise a reference through one of them would pick up the old entity or an older
    // line.
    if (found >= 0)
      for (int k = 0; k < count; ++k)
        if (k != found && feat[k].ftype_id != FEAT_BOOL && feat[k].gco_id == feat[found].gco_id &&
            feat[k].hist_proc_no != feat[found].hist_proc_no) {
          if (nx_read_debug()) {
            log_debug("<FEAT> - feat[%d] has same gco_id as feat[%d]\n", k, found);
            log_debug("<FEAT> - feat[%d].hist_proc_no changed from '%d' to '%d'\n", k, feat[k].hist_proc_no,
                      feat[found].hist_proc_no);
          }
          feat[k].hist_proc_no = feat[found].hist_proc_no;
        }
    if (nx_read_debug()) log_debug("<FEAT> - i = %d, ipos = %d\n", i, static_cast<int>(table.size()));
  }
  // The table is what counts: a different expected number is replaced, because the caller sizes
  // the CSG arrays from it.
  if (static_cast<int>(table.size()) != *lhis) {
    log_debug("<FEAT> - WARNING - history line mis-match between calculated (%d) and actual (%d)\n", *lhis,
              static_cast<int>(table.size()));
    log_debug("<FEAT> -           history line changed to actual\n");
    *lhis = static_cast<int>(table.size());
  }
  return 0;
}

// Runs the whole feature route for one body: classify, roll back, read, resolve references, build
// the table, store the CSGSOL. On success *used and *csg_id are set; on -99 neither is changed and
// the entities made are released. The returns before the rollback need no restoring, as no feature
// has been suppressed by then.
int process_features_into_csg(tag_t solid, int csg_body_tag, GCO_block_struct* block, int* used, int layer,
                              int colour, int count, uf_list_p_t feature_list, Feature_process_list* body_record,
                              int* csg_id) {
  if (count <= 0) return -99;
  std::vector<FEAT_STRUC> records(static_cast<std::size_t>(count));
  FEAT_STRUC* feat = records.data();
  init_feature_records(feat, count);
  int prim_ops = 0;
  int lhis = preprocess_feature_records(count, feat, feature_list, &prim_ops);
  if (lhis < 0) return -99;
  for (int i = 0; i < count; ++i) {
    if (feat[i].ftype_id != FEAT_UNSUPPORTED) continue;
    if (nx_read_debug()) log_debug("<FEAT>  - feat_type = '%s', feat_name = '%s' not supported", feat[i].ftype, feat[i].fname);
    std::vector<tag_t> parents, children;
    // An unsupported feature is tolerated as long as nothing depends on it. With children, the
    // later features would rest on geometry that cannot be read, so the body is given up.
    if (feature_relatives(feat[i].ug_tag, parents, children) && !children.empty()) {
      log_error("        - and is referenced by other features");
      log_error("<FATAL ERROR> - aborting");
      log_screen("        - and is referenced by other features\n<FATAL ERROR> - aborting\n");
      return -99;
    }
  }
  // The CSG solid first, its history filled at the end.
  const int start = *used;
  int next_id = *used;
  // Grows by the shortfall plus 16 slots: next_id 100 with n_alloc 100 adds 16.
  if (next_id >= block->n_alloc && increase_gco_block(block, next_id - block->n_alloc + 16) != 0) return -99;
  if (nx_read_debug()) log_debug("<FEAT> - creating CSG structure at gco id %d\n", next_id);
  const int csg = next_id;
  {
    HEntity_definition& slot = block->gco_data[csg];
    slot.header = create_entity_header(600, GCO_CSGSOL, layer, 'm', 'y', 'y', 'n');
    // The id stays -1 and the solid empty until the history is known. Taking the slot now places
    // the CSG solid before the entities that the readers append.
    slot.he_id = -1;
    slot.entity = create_csol(-1);
    if (!slot.header || !slot.entity) {
      free_gco_entity(block->gco_data, csg);
      slot = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
      return -99;
    }
    const int rgb = dr_ug_colour(colour);
    add_colour_attribute(block->gco_data, csg, 100, rgb);
    if (nx_read_debug()) log_debug("adding colour attribute (%d) to CSG solid", rgb);
    ++next_id;
    if (block->num_ents < next_id) block->num_ents = next_id;
  }
  // Must come before the rollback: afterwards, features suppressed for reading could not be told
  // from those that were suppressed to begin with.
  record_initial_suppression(feat, count, body_record);
  bool linked = false;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(feat[i].ftype, "PROMOTION") == 0 || std::strcmp(feat[i].ftype, "LINKED_BODY") == 0) linked = true;
  // Roll the body back to its first feature.
  if (!linked && count > 1) {
    std::vector<tag_t> away;
    // Collected from last to first, so dependents come before the features they rest on. Record 0
    // stays live to keep a body to read.
    for (int i = count - 1; i >= 1; --i)
      if (feat[i].suppressed == 0) {
        if (nx_read_debug()) log_debug("<FEAT> - suppressing feature tag id %d (%s)", static_cast<int>(feat[i].ug_tag), feat[i].fname);
        away.push_back(feat[i].ug_tag);
        feat[i].suppressed = 1;
      }
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    for (tag_t t : away) UF_MODL_put_list_item(list, t);
    const int s = away.empty() ? 0 : UF_MODL_suppress_feature(list);
    UF_MODL_delete_list(&list);
    if (s != 0) {
      report_uf_error("Failure to suppress feature list", s);
      if (nx_read_debug()) log_debug("<FEAT> - ERROR suppressing features");
      // One stubborn feature can make the whole list fail, so the rest are tried singly; a refusal
      // is retried after the feature's live children have been suppressed.
      for (tag_t t : away) {
        if (feature_suppressed(t)) continue;
        uf_list_p_t one = nullptr;
        UF_MODL_create_list(&one);
        UF_MODL_put_list_item(one, t);
        int r = UF_MODL_suppress_feature(one);
        log_debug("<FEAT> - Individual suppressing feature tag %d (%s) %s", static_cast<int>(t), feature_type(t).c_str(),
                  r == 0 ? "OK" : "failed");
        if (r != 0) {
          const int k = find_feat_by_tag(t, feat, count);
          if (k >= 0 && suppress_unsuppressed_children(feat, k) > 0) {
            r = UF_MODL_suppress_feature(one);
            log_debug("<FEAT> - Retry - Individual suppressing feature tag %d %s", static_cast<int>(t),
                      r == 0 ? "OK" : "failed");
          }
        }
        UF_MODL_delete_list(&one);
      }
    }
    for (int i = count - 1; i >= 0; --i)
      if (feat[i].suppressed == 1 && !feature_suppressed(feat[i].ug_tag)) feat[i].suppressed = 0;
  }
  // The marks are set from what NX reports, whatever the steps above achieved. Those marked 2 are
  // left out, because that mark must survive until the restore.
  for (int i = 0; i < count; ++i) {
    if (feat[i].suppressed == 2) continue;
    int s = 0;
    if (int st = UF_MODL_ask_suppress_feature(feat[i].ug_tag, &s)) {
      report_uf_error("Failure enquiring if feature suppressed", st);
      continue;
    }
    feat[i].suppressed = s ? 1 : 0;
  }
  int result = 0;
  int processed = 0;
  std::vector<int> op_codes;
  std::vector<History_line> table;
  if (process_feature_list(solid, feature_list, count, feat, colour, layer, &lhis, block, body_record, prim_ops,
                           &processed, op_codes, &next_id) == -99) {
    result = -99;
  } else {
    // The readers may have changed classes, so both the line count and prim_ops are taken afresh
    // before they are compared with processed.
    const int recount = count_history_lines(count, feat, &prim_ops);
    if (recount != lhis && nx_read_debug()) log_debug("<FEAT> - lhis change from %d to %d\n", lhis, recount);
    lhis = recount;
    if (prim_ops > 0 && processed != prim_ops) {
      if (nx_read_debug()) log_debug("<FEAT> - prim_ops inconsistency (calc = %d, processed = %d)\n", prim_ops, processed);
      resolve_prim_bool_mismatch(feat, count, prim_ops, &processed);
    }
    if (check_feature_counts(feat, count, lhis) != 0) {
      log_debug("<FEAT> - ERROR - feature body processing inconsistent\n                 Solid processing aborted\n\n");
      log_screen("<FEAT - ERROR> - feature body processing inconsistent\n                 Solid processing aborted\n");
      result = -99;
    }
  }
  if (result == 0) {
    int still = 0;
    for (int i = 0; i < count; ++i) {
      if (feat[i].suppressed != 1) continue;
      if (feature_suppressed(feat[i].ug_tag)) ++still;
      else feat[i].suppressed = 0;
    }
    if (still > 0) log_debug("<FEAT> - ERROR - no of suppressed features = %d\n", still);
    // A failure here is logged only. If it leaves a reference the history needs, process_history
    // reports the error and the body is given up there.
    if (int r = process_references(solid, csg_body_tag >= 1 ? csg_body_tag : -1, feat, count, prim_ops))
      log_debug("<FEAT> - ERROR %d processing references\n", r);
    if (code_debug()) {
      log_debug("<FEAT> - before process_history\n");
      print_feat_struc(feat, count);
    }
    adjust_primbool_signs(feat, count, prim_ops, op_codes);
    if (int r = process_history(feat, count, &lhis, table, op_codes, prim_ops)) {
      log_debug("<FEAT> - ERROR %d processing history\n", r);
      result = -99;
    }
  }
  if (result == 0) {
    // Covers the lone primitive, whose table has one line although no operation was counted.
    if (lhis == 0) lhis = 1;
    std::vector<int> triples(3 * static_cast<std::size_t>(lhis), 0), status(static_cast<std::size_t>(lhis), 0);
    for (std::size_t k = 0; k < table.size() && k < static_cast<std::size_t>(lhis); ++k)
      for (int j = 0; j < 3; ++j) triples[3 * k + static_cast<std::size_t>(j)] = table[k][static_cast<std::size_t>(j)];
    CSGSOL* full = create_csol(CREATE_CSOL_FULL, lhis, reinterpret_cast<const int(*)[3]>(triples.data()), status.data());
    // The slot is looked up again by index. A reference kept from before the readers ran would no
    // longer hold if the block's array had moved meanwhile.
    HEntity_definition& slot = block->gco_data[csg];
    if (full) {
      // The empty solid is freed only once the full one exists, so a failure leaves the slot
      // owning a valid entity for the release below.
      auto* empty = static_cast<CSGSOL*>(slot.entity);
      free_csol(&empty);
      slot.entity = full;
      slot.he_id = csg_body_tag >= 1 ? csg_body_tag : static_cast<int>(solid);
      *csg_id = csg;
    } else {
      result = -99;
    }
  }
  // Runs on success and failure alike, so the user's part gets its suppression state back before
  // the result is returned.
  restore_suppressed_features(feat, count);
  unsuppress_suppressed_children(feat, count);
  if (result == -99) {
    // What the attempt made is given up.
    for (int k = start; k < next_id && k < block->n_alloc; ++k) {
      free_gco_entity(block->gco_data, k);
      block->gco_data[k] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    }
    // The entity count goes back only if it ends within the range given up; entities counted
    // beyond next_id are left in place.
    if (block->num_ents > start && block->num_ents <= next_id) block->num_ents = start;
    return -99;
  }
  *used = next_id;
  return 0;
}

// Returns the NX status when the query fails. A feature without parents also gives 0 and leaves
// *parent as it was, so the caller should set it beforehand.
int ask_first_parent(tag_t feature, tag_t* parent) {
  int np = 0, nc = 0;
  tag_t* parents = nullptr;
  tag_t* children = nullptr;
  if (int s = UF_MODL_ask_feat_relatives(feature, &np, &parents, &nc, &children)) return s;
  if (nx_read_debug()) {
    log_debug("<FEAT> -  No.of parents= %d - Tags are\n", np);
    for (int k = 0; k < np; ++k) log_debug("%d ", static_cast<int>(parents[k]));
    if (np > 0) log_debug("\n");
    log_debug("<FEAT> -  No.of children= %d - Tags are\n", nc);
    for (int k = 0; k < nc; ++k) log_debug("%d ", static_cast<int>(children[k]));
    if (nc > 0) log_debug("\n");
  }
  if (np > 0) *parent = parents[0];
  UF_free(parents);
  UF_free(children);
  return 0;
}

// Looks for a copy feature that took over one of the record's parents, and makes it the target.
// Example: a parent 310 copied by extract feature 355 gives target_ref -355, provided 355 is a
// record before pos. Returns 1 when set, else 0.
int locate_extract_body_target(FEAT_STRUC* feat, int pos) {
  if (code_debug()) print_extract_body_list(nullptr);
  for (tag_t p : feat[pos].parent_tags)
    for (const Feature_extract_body_list& e : extract_body_list()) {
      if (std::find(e.feat_tags.begin(), e.feat_tags.end(), p) == e.feat_tags.end()) continue;
      // The first entry that lists the parent decides: if its copy feature is not among the
      // earlier records, the search ends without trying other entries or parents.
      if (find_feat_by_tag(e.extract_tag, feat, pos) < 0) return 0;
      feat[pos].target_ref = -static_cast<int>(e.extract_tag);
      return 1;
    }
  return 0;
}
