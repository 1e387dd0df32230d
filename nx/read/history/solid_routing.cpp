/*
 * Decides how an NX solid body gets into the gco block: as a CSG solid made from its features,
 * through the kernel, or not at all because it is already there or not wanted. The table checks
 * list promoted, linked and extracted bodies and suppress features of the promoted and linked
 * ones; is_solid_processed reads those lists, so they must be filled before it is asked.
 * feature_pre_pass makes the body records that route_solid_body later works from. Once a solid has
 * been dealt with, unsuppress_promote_bodies gives features back to a body linked from it, so
 * suppression started in one step ends in another.
 */
#include "nx/read/history/solid_routing.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "nx/read/features/feature_records.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/history/body_features.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/mass_properties.h"
#include "nx/read/structure/part_structure.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Shared by the whole process and reached from outside through the reference that
// nx_promotion_list hands out. Whether it is empty matters too: with reference sets on,
// is_solid_processed drops a solid unknown to the table only while this list is empty.
std::vector<tag_t> promotions;

// Tags are unsigned in NX but the records, block ids and log formats hold int. The signed form
// also lets a negated tag carry a mark, as Feature_process_list::tag does.
int id(tag_t t) { return static_cast<int>(t); }
bool alive(tag_t t) { return UF_OBJ_ask_status(t) == UF_OBJ_ALIVE; }

// Whether a slot of the block already stands for the body: a solid entity
// (B-rep, open, facetted, primitive or CSG solid) whose source id is the
// body's tag.  The faces, edges and geometry that bodies read through the
// kernel bring carry kernel identifiers, which are no NX tags.
bool stands_for_body(const GCO_block_struct* block, tag_t body) {
  for (int i = 0; i < block->num_ents; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    // The header test must come first, because the entity type below is read through that pointer.
    // A slot whose he_id was set to -1 after a failed feature read no longer matches its body
    // here.
    if (!s.header || s.he_id != id(body)) continue;
    switch (gco_dispatch_type(s.header->entity_type)) {
      case GCO_BREPSOL:
      case GCO_OPENSOL:
      case GCO_FCETSOL:
      case GCO_FCETSOL2:
      case GCO_PRIMSOL:
      case GCO_CSGSOL: return true;
      default: break;
    }
  }
  return false;
}

// An NX list of the tags (null when it cannot be made).
uf_list_p_t make_list(const std::vector<tag_t>& tags) {
  // The caller owns the list and has to free it with UF_MODL_delete_list, which frees the list
  // nodes and leaves the features alone.
  uf_list_p_t list = nullptr;
  if (UF_MODL_create_list(&list) != 0) return nullptr;
  for (tag_t t : tags) UF_MODL_put_list_item(list, t);
  return list;
}

// Copies the tags out, so the result stays usable after the NX list is deleted. A null list or a
// failed count gives an empty vector, and an item that cannot be read is left out, so the result
// can be shorter than the list's count.
std::vector<tag_t> list_items(uf_list_p_t list) {
  std::vector<tag_t> out;
  int n = 0;
  if (!list || UF_MODL_ask_list_count(list, &n) != 0) return out;
  for (int k = 0; k < n; ++k) {
    tag_t t = NULL_TAG;
    if (UF_MODL_ask_list_item(list, k, &t) == 0) out.push_back(t);
  }
  return out;
}

// The first parent of the feature whose parent string is a tool body
// (NULL_TAG none); the status of the references query.
int tool_body_parent(tag_t feature, tag_t* parent, const char* failure) {
  *parent = NULL_TAG;
  tag_t* parents = nullptr;
  char** names = nullptr;
  int n = 0;
  // One feature is asked about, so parents[k] and names[k] are a pair for that feature. The loop
  // stops at the first tool body; a successful query without one still returns 0, so callers must
  // test *parent as well as the status.
  const int status = UF_MODL_ask_references_of_features(&feature, 1, &parents, &names, &n);
  if (status != 0) return report_uf_error(failure, status);
  if (nx_read_debug()) log_debug("<FEAT> -   num_ref_parents = %d\n", n);
  for (int k = 0; k < n && *parent == NULL_TAG; ++k)
    if (names && names[k] && parse_feature_parent_string(names[k]) == TOOL_BODY) *parent = parents[k];
  // NX allocated both arrays for this call. Only the tag copied into *parent outlives them.
  if (names) UF_free_string_array(n, names);
  UF_free(parents);
  return 0;
}

// A new promote entry for the solid, filled from its feature list, its
// features suppressed where they are not already.  parent_override: the
// link source (NULL_TAG: the tool body parent).  0, or -1 on failure.
int add_promote_entry(tag_t solid, uf_list_p_t features, tag_t parent_override) {
  // The entry is built locally and joins the shared list only at the end. A failure inside the
  // loop therefore leaves neither a half-filled entry nor a suppressed feature behind, since
  // suppression starts after the loop.
  Feature_promote_body_list entry;
  entry.body_tag = solid;
  std::vector<tag_t> to_suppress;
  for (tag_t f : list_items(features)) {
    char* type = nullptr;
    if (int s = UF_MODL_ask_feat_type(f, &type)) {
      report_uf_error("UF_MODL_ask_feat_type", s);
      return -1;
    }
    const std::string t = type ? type : "";
    UF_free(type);
    entry.feat_tags.push_back(f);
    entry.feat_types.push_back(t);
    if (t == "PROMOTION" || t == "LINKED_BODY") {
      tag_t parent = NULL_TAG;
      if (tool_body_parent(f, &parent, "UF_MODL_ask_references_of_features") != 0) return -1;
      // A promotion or link without a tool body parent fails the whole entry, even when
      // parent_override would have supplied the tag to store.
      if (parent == NULL_TAG) {
        if (nx_read_debug()) log_debug("<FEAT> - Error - Can't find tool body for solid '%d'\n", id(solid));
        return -1;
      }
      entry.parent_body_tag = parent_override != NULL_TAG ? parent_override : parent;
    }
    // Starts at 0 so that a failed query counts as not suppressed, and the feature then goes into
    // the list to be suppressed.
    int suppressed = 0;
    report_uf_error("UF_MODL_ask_suppress_feature", UF_MODL_ask_suppress_feature(f, &suppressed));
    log_debug("<FEAT> - feat %d, type '%s', suppress ind=%d\n", id(f), t.c_str(), suppressed);
    // States kept per feature: 2 was already suppressed in the part, 0 is active, 1 was suppressed
    // by this function. unsuppress_promote_bodies touches only state 1, so what the part had
    // suppressed stays so.
    entry.suppressed.push_back(suppressed ? 2 : 0);
    if (!suppressed) to_suppress.push_back(f);
  }
  entry.num_feat = static_cast<int>(entry.feat_tags.size());
  if (!to_suppress.empty()) {
    uf_list_p_t list = make_list(to_suppress);
    const int s = list ? UF_MODL_suppress_feature(list) : -1;
    UF_MODL_delete_list(&list);
    if (report_uf_error("calling UF_MODL_suppress_feature", s) == 0) {
      // Asks NX again for each feature instead of relying on the call's status, so state 1 is
      // given only to features that are really suppressed now. Example: states 0, 2, 0 become 1,
      // 2, 1 when both active features went down.
      for (std::size_t k = 0; k < entry.feat_tags.size(); ++k)
        if (entry.suppressed[k] == 0 && feature_suppressed(entry.feat_tags[k])) entry.suppressed[k] = 1;
      entry.suppress_flag = 1;
    }
  }
  promote_body_list().push_back(std::move(entry));
  return 0;
}

bool in_promotions(tag_t t) {
  for (tag_t p : promotions)
    if (p == t) return true;
  return false;
}

Feature_process_list* record_of(tag_t body, const Feature_process_list* list) {
  for (const Feature_process_list* r = list; r; r = r->next)
    if (std::abs(r->tag) == id(body)) return const_cast<Feature_process_list*>(r);
  return nullptr;
}

}  // namespace

std::vector<tag_t>& nx_promotion_list() { return promotions; }

// Returns the number of features whose type equals name exactly, or -1 when the list or a type
// cannot be read. On a positive result *tags is an array the caller must release with gco_free.
// With no match, an error or no memory *tags stays null, so callers test both.
int get_body_features_of_type(uf_list_p_t list, int count, tag_t** tags, const char* name) {
  *tags = nullptr;
  std::vector<tag_t> found;
  for (int k = 0; k < count; ++k) {
    tag_t f = NULL_TAG;
    if (int s = UF_MODL_ask_list_item(list, k, &f)) {
      report_uf_error("UF_MODL_ask_list_item", s);
      return -1;
    }
    char* type = nullptr;
    if (int s = UF_MODL_ask_feat_type(f, &type)) {
      report_uf_error("UF_MODL_ask_feat_type", s);
      return -1;
    }
    if (nx_read_debug()) log_debug("<FEAT> - %d - tag '%d' type '%s'\n", k, id(f), type ? type : "");
    if (type && std::strcmp(type, name) == 0) found.push_back(f);
    UF_free(type);
  }
  if (found.empty()) return 0;
  *tags = static_cast<tag_t*>(gco_malloc(sizeof(tag_t) * found.size()));
  if (!*tags) {
    log_debug("<FEAT> - Error malloc'ing body_type_features\n");
    return 0;
  }
  for (std::size_t k = 0; k < found.size(); ++k) (*tags)[k] = found[k];
  return static_cast<int>(found.size());
}

// Gives -1 on failure, 0 when the body is not a promotion and 1 when it is, or when smart mode
// finds it already listed. A body with a LINKED_BODY feature gets its promote entry in smart mode
// but still gives 0 that first time, so check_solid_table_bodies goes on to the extract check.
int check_promote_body(tag_t prototype, tag_t solid) {
  if (!alive(solid)) return -1;
  if (nx_read_debug()) log_debug("<FEAT> - PROMOTE body check - occ_tag '%d', sol_tag '%d'\n", id(prototype), id(solid));
  uf_list_p_t features = nullptr;
  int count = 0;
  if (report_uf_error("UF_MODL_ask_body_feats", UF_MODL_ask_body_feats(solid, &features)) != 0) return -1;
  if (report_uf_error("UF_MODL_ask_list_count", UF_MODL_ask_list_count(features, &count)) != 0) {
    UF_MODL_delete_list(&features);
    return -1;
  }
  tag_t feature = NULL_TAG;
  for (tag_t f : list_items(features)) {
    char* type = nullptr;
    if (int s = UF_MODL_ask_feat_type(f, &type)) {
      report_uf_error("UF_MODL_ask_feat_type", s);
      UF_MODL_delete_list(&features);
      return -1;
    }
    const bool linked = type && std::strcmp(type, "LINKED_BODY") == 0;
    UF_free(type);
    if (linked) {
      feature = f;
      log_debug("<FEAT> - linked solid '%d has LINKED_BODY tag %d\n", id(prototype), id(f));
      break;
    }
  }
  int result = 0;
  // Asked only when no LINKED_BODY feature was found, so a link takes precedence over a promotion.
  // If the promotion's feature cannot be found the result stays 1, but no entry is made.
  if (feature == NULL_TAG && UF_OBJ_is_object_a_promotion(prototype)) {
    result = 1;
    if (UF_MODL_ask_prom_feat_of_solid(prototype, &feature) != 0) feature = NULL_TAG;
    log_debug("<FEAT> - promoted solid '%d has PROMOTION tag %d\n", id(prototype), id(feature));
  }
  if (run_settings.smart && feature != NULL_TAG) {
    // The body is used for the log alone, but a feature that cannot name its body ends the check
    // with -1 before anything is suppressed.
    tag_t body = NULL_TAG;
    if (report_uf_error("UF_MODL_ask_feat_body", UF_MODL_ask_feat_body(feature, &body)) != 0) {
      UF_MODL_delete_list(&features);
      return -1;
    }
    log_debug("<FEAT> - feat_body is %d\n", id(body));
    // One entry per solid. A second one would find the features already suppressed by the first,
    // record them as state 2 and so treat them as suppressed in the part itself.
    if (find_promote_body(solid)) {
      UF_MODL_delete_list(&features);
      return 1;
    }
    const int added = add_promote_entry(solid, features, NULL_TAG);
    UF_MODL_delete_list(&features);
    if (added != 0) return -1;
    if (nx_read_debug()) print_promote_body_list();
    return result;
  }
  UF_MODL_delete_list(&features);
  if (result == 0 && nx_read_debug()) log_debug("<FEAT> - solid '%d' is not a promotion\n", id(solid));
  return result;
}

// Returns the number of LINKED_BODY features, 0 when there are none or a link's source cannot be
// found, and -1 on failure. Unlike check_promote_body, it stores the link source as the entry's
// parent, in place of the tool body.
int check_link_body(tag_t prototype, tag_t solid) {
  (void)prototype;
  int body_type = 0;
  if (report_uf_error("UF_MODL_ask_body_type", UF_MODL_ask_body_type(solid, &body_type)) != 0) return -1;
  uf_list_p_t features = nullptr;
  int count = 0;
  if (report_uf_error("UF_MODL_ask_body_feats", UF_MODL_ask_body_feats(solid, &features)) != 0) return -1;
  if (report_uf_error("UF_MODL_ask_list_count", UF_MODL_ask_list_count(features, &count)) != 0) {
    UF_MODL_delete_list(&features);
    return -1;
  }
  tag_t* links = nullptr;
  const int n = get_body_features_of_type(features, count, &links, "LINKED_BODY");
  // links is null in each case that leaves here, so only the feature list has to be freed.
  if (n <= 0 || !links) {
    UF_MODL_delete_list(&features);
    return n < 0 ? -1 : 0;
  }
  if (nx_read_debug()) log_debug("<FEAT> - %d LINKED_BODY types in sol %d\n", n, id(solid));
  if (n > 1) log_debug("<FEAT> - Warning -- contact Vantrel -- %d LINKED_BODY types in sol %d\n", n, id(solid));
  int result = n;
  for (int k = 0; k < n; ++k) {
    tag_t source = NULL_TAG;
    if (int s = UF_WAVE_ask_link_source(links[k], 1, &source); s != 0) {
      // A link whose source is not there (not associative, or its part
      // is gone) leaves the body as it stands: it is read as itself.
      log_info("INFO : linked body %d is read without its source - %s\n", id(solid), uf_fail_text(s).c_str());
      result = 0;
      break;
    }
    if (nx_read_debug()) log_debug("<FEAT> - link body src tag = %d for body %d\n", id(source), id(solid));
    // With several links, the first one makes the entry and later ones find it and pass by. The
    // entry's parent is therefore the source of the first link.
    if (!run_settings.smart || find_promote_body(solid)) continue;
    if (add_promote_entry(solid, features, source) != 0) {
      result = -1;
      break;
    }
  }
  gco_free(links);
  UF_MODL_delete_list(&features);
  if (nx_read_debug()) print_promote_body_list();
  return result;
}

// Looks at the features of the prototype, not of the solid, and files the entries under the
// prototype's tag. It returns -1 only when the type query fails and the prototype is not alive; a
// body without copy features, or whose features cannot be listed, gives 0.
int check_extract_body(tag_t prototype, tag_t solid) {
  if (nx_read_debug()) log_debug("<FEAT> - EXTRACT_BODY check - occ_tag '%d', sol_tag '%d'\n", id(prototype), id(solid));
  int body_type = 0;
  if (UF_MODL_ask_body_type(prototype, &body_type) != 0 && !alive(prototype)) {
    log_debug("<FEAT> - Body tag %d is not alive\n", id(prototype));
    return -1;
  }
  uf_list_p_t features = nullptr;
  int count = 0;
  if (report_uf_error("UF_MODL_ask_body_feats", UF_MODL_ask_body_feats(prototype, &features)) != 0) return 0;
  report_uf_error("UF_MODL_ask_list_count", UF_MODL_ask_list_count(features, &count));
  tag_t* extracts = nullptr;
  const int n = get_body_features_of_type(features, count, &extracts, "EXTRACT_BODY");
  UF_MODL_delete_list(&features);
  if (n <= 0 || !extracts) return 0;
  if (nx_read_debug()) log_debug("<FEAT> - %d EXTRACT_BODY types in sol %d\n", n, id(prototype));
  if (n > 1) log_debug("<FEAT> - INFO -- %d EXTRACT_BODY types in sol %d\n", n, id(solid));
  if (run_settings.smart) {
    for (int k = 0; k < n; ++k) {
      bool known = false;
      for (const Feature_extract_body_list& e : extract_body_list())
        if (e.body_id == prototype && e.extract_tag == extracts[k]) known = true;
      // Table records can share one sol_occ, so the same prototype may come here repeatedly. A
      // pair that is already listed ends the loop and no duplicates are added.
      if (known) break;
      Feature_extract_body_list entry;
      entry.extract_tag = extracts[k];
      entry.extract_name = feature_name(extracts[k]);
      entry.body_id = prototype;
      tag_t parent = NULL_TAG;
      tool_body_parent(extracts[k], &parent, "UF_MODL_ask_references_of_features");
      // The parent is stored negated: tool body 512 is kept as -512. Plain -1 stands for no parent
      // found, and a failed query ends up there too because tool_body_parent clears the tag first.
      entry.parent_body_id = parent != NULL_TAG ? -id(parent) : -1;
      extract_body_list().push_back(std::move(entry));
    }
  }
  gco_free(extracts);
  if (nx_read_debug()) print_extract_body_list(nullptr);
  return 0;
}

// A record without an occurrence tag can only be a linked body. For the others the extract check
// runs only after a 0 from the promotion check, so both a promotion (1) and a failure (-1) skip
// it.
void check_solid_table_bodies() {
  if (!run_settings.smart) return;
  for (const Nx_solid_record& r : nx_solid_table()) {
    if (r.sol_occ == NULL_TAG) {
      check_link_body(NULL_TAG, r.tag);
    } else if (check_promote_body(r.sol_occ, r.tag) == 0) {
      check_extract_body(r.sol_occ, r.tag);
    }
  }
}

// Gives 0 when the solid still has to be read, 1 when the table or part structure settles that it
// need not be, and 2 when the block already holds its B-rep or open solid. With ditto off the
// answer is 0 without any lookup, so repeated solids are read again.
int is_solid_processed(tag_t solid, const GCO_block_struct* block, int used) {
  if (!run_settings.ditto) return 0;
  const bool debug = nx_read_debug();
  const std::vector<Nx_solid_record>& table = nx_solid_table();
  const Nx_solid_record* unrequired = nullptr;
  for (const Nx_solid_record& r : table)
    if ((r.tag == solid || r.sol_occ == solid) && !r.required) {
      unrequired = &r;
      break;
    }
  if (unrequired) {
    bool some_required = false;
    for (const Nx_solid_record& r : table)
      if (r.sol_occ == solid && r.required) some_required = true;
    // A solid that is not required is still read when it serves as sol_occ for another record that
    // is. Example: two records with sol_occ 40, one required and one not, let solid 40 through.
    // When the unrequired record matched by its own tag instead, the solid is ignored.
    if (unrequired->sol_occ != solid || !some_required) {
      log_info("<INFO> - NOT Required (e.g. blanked etc) => Solid '%d' ignored\n", id(solid));
      return 1;
    }
    if (debug) log_warning("Warning - Some instances of solid %d are reqd\n", id(solid));
  }
  const bool ref_sets = run_settings.nx_reader.ref_set != 0;
  const Nx_solid_record* as_prototype = nullptr;
  const Nx_solid_record* plain = nullptr;
  const Nx_solid_record* occurrence = nullptr;
  for (const Nx_solid_record& r : table) {
    // The first match of each kind is kept. The solid can be named as sol_occ, be listed by itself
    // without one, or be the tag of a record that has one, and each case is judged differently
    // below.
    if (!as_prototype && r.sol_occ == solid) as_prototype = &r;
    if (!plain && r.tag == solid && r.sol_occ == NULL_TAG) plain = &r;
    if (!occurrence && r.tag == solid && r.sol_occ != NULL_TAG) occurrence = &r;
  }
  // With reference sets on, a solid that is neither a sol_occ nor a plain entry lies outside the
  // set. The presence of any promotion suspends this rule and leaves the decision to the tests
  // below.
  if (ref_sets && !as_prototype && !plain && promotions.empty()) {
    if (debug) log_debug("<FEAT> - Reference Set processing => Solid '%d' ignored\n", id(solid));
    return 1;
  }
  int result = 0;
  if (as_prototype || (ref_sets && plain)) {
    // A structure node counts as read once both ends of its gco range are set; -1 in either means
    // that no complete range has been recorded yet.
    for (const Part_struct_node& n : part_structure())
      if (n.body_tag == id(solid) && n.start_ngco != -1 && n.end_ngco != -1) result = 1;
    if (result && run_settings.smart)
      for (const Feature_extract_body_list& e : extract_body_list())
        if (e.parent_body_id == id(solid)) {
          if (debug) log_debug("<FEAT> - Solid is referenced EXTRACT_BODY\n");
          result = 0;
          break;
        }
  } else if (occurrence) {
    // A solid known only through records with a sol_occ counts as done, since the sol_occ is what
    // gets read. A promotion is the exception and has to be read itself.
    if (ref_sets)
      result = find_promote_body(solid) ? 0 : 1;
    else
      result = UF_OBJ_is_object_a_promotion(occurrence->sol_occ) ? 0 : 1;
  }
  int slot = -1;
  if (result == 0) {
    // The used test comes before the block is touched, which lets feature_pre_pass call with a
    // null block and a count of 0. A caller that passes a positive count must pass a real block.
    for (int i = 0; i < used && i < block->num_ents && slot < 0; ++i) {
      const HEntity_definition& s = block->gco_data[i];
      if (!s.header || s.he_id != id(solid)) continue;
      const int kind = gco_dispatch_type(s.header->entity_type);
      if (kind == GCO_BREPSOL || kind == GCO_OPENSOL) slot = i;
    }
    if (slot >= 0) result = 2;
    else if (in_promotions(solid) && debug) log_debug("INFO : Solid %d is a promotion\n", id(solid));
  }
  if (debug) {
    if (result == 0) {
      log_debug("<FEAT> - Solid '%d' is NOT already processed\n", id(solid));
    } else if (result == 2) {
      log_debug("<FEAT> - Solid '%d' already processed in gco at pos '%d'\n", id(solid), slot);
    } else {
      const Nx_solid_record* r = as_prototype ? as_prototype : occurrence ? occurrence : plain;
      log_debug("<FEAT> - Solid '%d' already processed as '%d'\n", r ? id(r->tag) : id(solid),
                r ? id(r->sol_occ) : 0);
    }
  }
  return result;
}

// Returns 0, or -1 when the features cannot be listed or stored. The counters are added to and not
// reset, so the entry must come in zeroed, as gco_calloc leaves it. The tag may already be
// negative, hence the absolute value.
int RD_preprocess_features_UG(Feature_process_list* entry) {
  const bool debug = nx_read_debug();
  const tag_t body = static_cast<tag_t>(std::abs(entry->tag));
  uf_list_p_t features = nullptr;
  if (UF_MODL_ask_body_feats(body, &features) != 0) {
    const tag_t display = UF_PART_ask_display_part();
    if (debug) {
      char name[257] = {};
      UF_PART_ask_part_name(display, name);
      log_debug("<FEAT> - display part = %d\n", id(display));
      log_debug("<FEAT> - part_fspec of disp part = %s\n", name);
      log_debug("<FEAT> - load status = %d, jadf = %d\n", UF_PART_is_loaded(name), id(body));
    }
    // An occurrence may have no features of its own to list, so its prototype is asked instead. A
    // body that is not an occurrence has no such second source and fails.
    if (!UF_ASSEM_is_occurrence(body)) return -1;
    const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(body);
    if (debug) log_debug("<FEAT> - body_proto from 'UF_ASSEM_ask_prototype_of_occ' = %d\n", id(prototype));
    features = nullptr;
    if (report_uf_error("UF_MODL_ask_body_feats", UF_MODL_ask_body_feats(prototype, &features)) != 0) return -1;
  }
  int count = 0;
  if (report_uf_error("UF_MODL_ask_list_count", UF_MODL_ask_list_count(features, &count)) != 0) {
    UF_MODL_delete_list(&features);
    return -1;
  }
  entry->num_feat = count;
  std::vector<tag_t> all = list_items(features);
  std::vector<tag_t> deleted;
  for (tag_t f : all) {
    int suppressed = 0;
    // A feature whose state cannot be read is kept, since only a confirmed suppression may lead to
    // deletion.
    if (report_uf_error("Failure to ask suppress", UF_MODL_ask_suppress_feature(f, &suppressed)) != 0 || !suppressed)
      continue;
    deleted.push_back(f);
    ++entry->num_suppressed;
    if (debug) log_debug("<FEAT> - Feature '%d' ('%s') suppressed at read time - deleting\n", id(f), feature_name(f).c_str());
  }
  if (!deleted.empty()) {
    std::vector<tag_t> kept;
    for (tag_t f : all) {
      bool gone = false;
      for (tag_t d : deleted) gone |= d == f;
      if (!gone) kept.push_back(f);
    }
    uf_list_p_t list = make_list(deleted);
    report_uf_error("UF_MODL_delete_feature", list ? UF_MODL_delete_feature(list) : -1);
    UF_MODL_delete_list(&list);
    all = kept;
    // After deletion the count covers just the remaining features and nothing is left to report as
    // suppressed. Example: 10 features with 3 suppressed become num_feat 7 and num_suppressed 0,
    // which sizes the array below at 7.
    entry->num_feat -= entry->num_suppressed;
    entry->num_suppressed = 0;
  }
  UF_MODL_delete_list(&features);
  // Releases the array of an earlier pass over the same entry. The pointer is cleared at once so
  // that a body without features ends with null and not a dangling address.
  gco_free(entry->feat_tags);
  entry->feat_tags = nullptr;
  if (entry->num_feat > 0) {
    entry->feat_tags = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(entry->num_feat)));
    if (!entry->feat_tags) {
      log_debug("<FEAT> - Error malloc'ing for feature tags\n");
      return -1;
    }
  }
  // When this variable is found the tag keeps its sign, and feature_pre_pass then neither counts
  // the body as one with copy features nor moves it forward.
  const bool extract_off = os_getenv("VXL_OFF_EXTRACT_BODY") != nullptr;
  int k = 0;
  for (tag_t f : all) {
    // Keeps the write inside the array, which was sized from the count and not from the vector.
    if (k >= entry->num_feat) break;
    entry->feat_tags[k++] = id(f);
    const std::string type = feature_type(f);
    if (!extract_off && (type == "EXTRACT_BODY" || type == "PROMOTION" || type == "LINKED_BODY"))
      entry->tag = -id(body);
    const std::string name = feature_name(f);
    const int kind = classify_feature_type(f, type.c_str(), name.c_str());
    if (kind == FEAT_UNSUPPORTED) {
      ++entry->num_unsupported;
      std::vector<tag_t> parents, children;
      // An unsupported feature that others depend on weighs more than one that can be left out: a
      // single one makes the summary show PS for the whole body and takes it out of the
      // post-processing summary.
      if (feature_relatives(f, parents, children) && !children.empty()) ++entry->num_unsupported_refs;
    } else if (kind == FEAT_OPER) {
      ++entry->num_oper;
    } else if (kind == FEAT_BOOL) {
      ++entry->num_bool;
    } else {
      ++entry->num_prim;
    }
  }
  return 0;
}

// Mode 0 prints the plan made from the counts before reading; any other mode prints the outcome
// from status and the flags, and can set the read error flag. A null list prints empty tables in
// mode 0 and nothing otherwise.
void print_feature_summary(const Feature_process_list* list, int mode) {
  if (mode == 0) {
    static const char* const head = "+-----------------------------------------------------------------+";
    static const char* const sep = "+---------+----------+-------+-------+-------+-----------+--------+";
    log_read("\n");
    log_read("+--------------------------------+\n");
    log_read("| Feature Pre Processing Summary |\n");
    log_read("+--------------------------------+\n");
    log_read("\n");
    log_read("%s\n", head);
    log_read("|         | No. of   |     Numbers of                    |Attempt |\n");
    log_read("| Body Id | features | Prims | Bools | Opers | Noproc    | Action |\n");
    log_read("%s\n", sep);
    bool referenced = false;
    int unsupported = 0;
    for (const Feature_process_list* r = list; r; r = r->next) {
      const int tag = std::abs(r->tag);
      if (r->num_unsupported_refs >= 1) {
        log_read("| %-7d | %-7d  | %-6d| %-6d| %-6d| %-3d (%-3d) |   PS   |\n", tag, r->num_feat, r->num_prim,
                 r->num_bool, r->num_oper, r->num_unsupported, r->num_unsupported_refs);
      } else if (r->num_unsupported < 1) {
        log_read("| %-7d | %-7d  | %-6d| %-6d| %-6d| %-3d       |   F    |\n", tag, r->num_feat, r->num_prim,
                 r->num_bool, r->num_oper, r->num_unsupported);
      } else {
        // FX needs at least one feature left to process. Example: 5 features with 2 unsupported
        // and none suppressed leave 3 and show FX, while 2 features that are both unsupported
        // leave 0 and show PS.
        log_read("| %-7d | %-7d  | %-6d| %-6d| %-6d| %-3d       |   %s   |\n", tag, r->num_feat, r->num_prim,
                 r->num_bool, r->num_oper, r->num_unsupported,
                 r->num_feat - r->num_unsupported - r->num_suppressed < 1 ? "PS" : "FX");
      }
      log_read("%s\n", r->next ? sep : head);
      if (r->num_unsupported_refs > 0) referenced = true;
      unsupported += r->num_unsupported;
    }
    log_read("\n");
    log_read("+--------------------------------+\n");
    log_read("|    Action Attempt - KEY        |\n");
    log_read("+--------------------------------+\n");
    log_read("| F  -  Feature processing       |\n");
    log_read("| FX -  Feature processing except|\n");
    log_read("|        unsupported features    |\n");
    log_read("| PS -  via Parasolid            |\n");
    log_read("+--------------------------------+\n");
    log_read("\n");
    log_read("+-------------------------------------------------------------+\n");
    log_read("| Prims       - Primitives (e.g. Cone, block, ...)            |\n");
    log_read("| Bools       - Booleans   (e.g. Unite, Subtract, ...)        |\n");
    log_read("| Opers       - Tool Operations (e.g. Chamfer, Hole, ...)     |\n");
    if (referenced)
      log_read("| Noproc(ref) - Not supported, (& referenced children) - Abort|\n");
    else
      log_read("| Noproc      - Not supported, not processed                  |\n");
    log_read("+-------------------------------------------------------------+\n");
    log_read("\n");
    if (unsupported > 0 && !referenced) {
      log_screen("\n<FEAT> - Warning - %d features unsupported - not processed\n\n", unsupported);
      log_read("\n");
      log_read("<FEAT> - Warning - %d features unsupported - not processed\n", unsupported);
      log_read("\n");
    }
    return;
  }
  int bodies = 0, success = 0;
  for (const Feature_process_list* r = list; r; r = r->next) {
    // Bodies with referenced unsupported features were never planned for the feature route, so
    // they count neither as success nor as failure.
    if (r->num_unsupported_refs != 0) continue;
    ++bodies;
    if (r->status == 0) ++success;
  }
  if (bodies == 0) return;
  static const char* const head = "+------------------------------------------------------------------+";
  static const char* const sep = "+---------+----------+-------+------+-------+-------+-------+------+";
  log_read("\n");
  log_read("+---------------------------------+\n");
  log_read("| Feature Post Processing Summary |\n");
  log_read("+---------------------------------+\n");
  log_read("\n");
  log_read("+-----------------------------+\n");
  log_read("| No. of  |         |         |\n");
  log_read("| Bodies  | Success | Failed  |\n");
  log_read("+---------+---------+---------+\n");
  log_read("| %-6d  | %-6d  | %-6d  |\n", bodies, success, bodies - success);
  log_read("+---------+----------+--------+\n");
  log_read("\n");
  log_read("\n");
  // A body whose features were not all read is not the body its CSG solid
  // makes: the read ends with errors.
  if (success < bodies) {
    log_screen("\n<FEAT> - Warning - %d bodies not read completely through their features\n\n", bodies - success);
    set_read_error_flag();
  }
  log_read("%s\n", head);
  log_read("|         | No. of   | Processing   |    No. Features processed    |\n");
  log_read("| Body Id | features |Attempt|Actual|Success|Failed |Partial|Noproc|\n");
  log_read("%s\n", sep);
  // The last row that will be printed has to be known beforehand, because skipped records may
  // follow it and its closing rule differs from the separators.
  const Feature_process_list* last = nullptr;
  for (const Feature_process_list* r = list; r; r = r->next)
    if (r->num_unsupported_refs == 0) last = r;
  for (const Feature_process_list* r = list; r; r = r->next) {
    if (r->num_unsupported_refs != 0) continue;
    const int tag = std::abs(r->tag);
    const char* attempt = r->num_unsupported < 1 ? "F " : "FX";
    if (r->status == 0 || r->status == -1 || r->status == -2) {
      // What remains after the failed, partial and unsupported features are taken off. Example: 10
      // features with flag1 1, flag2 2, 1 unsupported and none suppressed give 6. Statuses other
      // than 0, -1 and -2 have no meaningful counts and show PS with dashes.
      const int ok = r->num_feat - r->num_suppressed - r->flag1 - r->flag2 - r->num_unsupported;
      log_read("| %-7d | %-7d  |  %s   |  %s  | %-5d | %-5d | %-5d | %-4d |\n", tag, r->num_feat, attempt, attempt, ok,
               r->flag1, r->flag2, r->num_unsupported);
    } else {
      log_read("| %-7d | %-7d  |  %s   |  %s  | %s  | %s  | %s  | %s |\n", tag, r->num_feat, attempt, "PS", "-   ",
               "-   ", "-   ", "-   ");
    }
    log_read("%s\n", r == last ? head : sep);
  }
  log_read("\n");
}

// Returns 1 after working on the first entry that has this parent and still holds suppressed
// features, and 0 when there is none. The 1 does not say that NX brought the features back;
// suppress_flag staying set shows that it did not.
int unsuppress_promote_bodies(tag_t solid) {
  for (Feature_promote_body_list& e : promote_body_list()) {
    if (e.parent_body_tag != solid || !e.suppress_flag) continue;
    if (nx_read_debug()) {
      log_debug("<FEAT> - solid '%d' is parent of promoted body %d\n", id(solid), id(e.body_tag));
      for (std::size_t k = 0; k < e.feat_tags.size(); ++k)
        log_debug("<FEAT> -  feat %d - Tag %d '%s', suppressed = %d\n", static_cast<int>(k), id(e.feat_tags[k]),
                  e.feat_types[k].c_str(), e.suppressed[k]);
    }
    std::vector<tag_t> back;
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < e.feat_tags.size(); ++k) {
      if (e.suppressed[k] != 1) continue;
      // A feature may have come back by other means since it was suppressed. Its state is then
      // just set to 0, and NX is asked to unsuppress only those still down.
      if (feature_suppressed(e.feat_tags[k])) {
        back.push_back(e.feat_tags[k]);
        at.push_back(k);
      } else {
        e.suppressed[k] = 0;
      }
    }
    if (!back.empty()) {
      uf_list_p_t l = make_list(back);
      const int s = l ? UF_MODL_unsuppress_feature(l) : -1;
      UF_MODL_delete_list(&l);
      if (report_uf_error("calling UF_MODL_unsuppress_feature", s) == 0) {
        for (std::size_t k : at)
          if (!feature_suppressed(e.feat_tags[k])) e.suppressed[k] = 0;
        // Cleared only after the call succeeded. After a failure the flag stays set, so a later
        // call for the same parent tries again.
        e.suppress_flag = 0;
      }
    } else {
      e.suppress_flag = 0;
    }
    if (nx_read_debug()) print_promote_body_list();
    return 1;
  }
  return 0;
}

// New records go to the front of the chain, so it runs in reverse order of the list. Returns 0, or
// -1 when memory runs out; the records made until then are still handed back through *records.
int feature_pre_pass(std::vector<tag_t>& list, Feature_process_list** records) {
  const bool debug = nx_read_debug();
  Feature_process_list* head = *records;
  std::vector<std::size_t> positions;  // list positions of the recorded bodies, in order
  std::vector<bool> extracting;
  int entered = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const tag_t body = list[k];
    int type = 0, subtype = 0, body_type = 0;
    if (UF_OBJ_ask_type_and_subtype(body, &type, &subtype) != 0 || type != UF_solid_type ||
        subtype != UF_solid_body_subtype)
      continue;
    if (UF_MODL_ask_body_type(body, &body_type) != 0 || body_type != UF_MODL_SOLID_BODY) continue;
    // Only the solid table, the part structure and the promote and extract lists can settle the
    // answer here, because no block is passed and the slot search does not run.
    if (is_solid_processed(body, nullptr, 0) != 0) continue;
    auto* r = static_cast<Feature_process_list*>(gco_calloc(1, sizeof(Feature_process_list)));
    if (!r) {
      log_error("Error - unable to malloc Feature_process_list\n");
      *records = head;
      return -1;
    }
    r->tag = id(body);
    // Taken before RD_preprocess_features_UG, which may delete features from the body.
    if (run_settings.mprops) nx_read::ask_solid_mass_props(body, NULL_TAG, nullptr, nullptr, r->mprops);
    r->next = head;
    head = r;
    ++entered;
    RD_preprocess_features_UG(r);
    if (debug) {
      log_debug("<FEAT> - RD_preprocess_features_UG returns - \n");
      log_debug("<FEAT>   num_feat = %d, num_prim = %d, num_bool = %d, num_oper = %d\n", r->num_feat, r->num_prim,
                r->num_bool, r->num_oper);
      log_debug("<FEAT>   num_unsupported = %d, num_suppressed = %d\n", r->num_unsupported, r->num_suppressed);
      log_debug("<FEAT>   Feature tags for body %d :\n", id(body));
      for (int j = 0; j < r->num_feat && r->feat_tags; ++j)
        log_continue(j % 10 == 9 || j + 1 == r->num_feat ? " %d\n" : " %d", r->feat_tags[j]);
    }
    if (r->tag < 0) {
      log_read("<FEAT>   INFO >>> Body %d contains EXTRACT_BODY() features\n", id(body));
      ++extract_body_counter();
    }
    // An unsupported feature will be missing from the result, so the read is marked as having
    // errors even if the rest goes through.
    if (r->num_unsupported > 0) set_read_error_flag();
    // Both vectors grow together, so index j means the same body in each, and entries that were
    // skipped keep their place in the list. Example: for A, B, C with copy features in B and C,
    // the swaps below give B, A, C and then B, C, A.
    positions.push_back(k);
    extracting.push_back(r->tag < 0);
  }
  *records = head;
  if (entered > 0) print_feature_summary(head, 0);
  // A body with copy features goes before the body recorded before it.
  if (positions.size() > 1)
    for (std::size_t j = 1; j < positions.size(); ++j)
      if (extracting[j]) std::swap(list[positions[j]], list[positions[j - 1]]);
  return 0;
}

// Returns 0 when nothing more is to be read for the solid and 1 when it should still go through
// the kernel, which is always so with smart off. With csg_brep set, even a successful feature read
// gives 1, so the body gets both forms. *csg_id stays -1 unless a CSG solid was made.
int route_solid_body(tag_t solid, int layer, GCO_block_struct* block, Feature_process_list* records,
                     const char* part_name, int* csg_id) {
  *csg_id = -1;
  if (!run_settings.smart) return 1;
  int body_type = 0;
  if (UF_MODL_ask_body_type(solid, &body_type) != 0 || body_type != UF_MODL_SOLID_BODY) {
    if (stands_for_body(block, solid)) {
      log_read("<FEAT> - solid (%d) already processed via features\n", id(solid));
      return run_settings.csg_brep ? 1 : 0;
    }
    return 1;
  }
  if (is_solid_processed(solid, block, block->num_ents) != 0) {
    // The bodies linked from a solid that is not read come back all the
    // same: they are read as themselves.
    if (!promote_body_list().empty()) unsuppress_promote_bodies(solid);
    return 0;
  }
  Feature_process_list* r = record_of(solid, records);
  const int route = feature_route_of_body(solid, records);
  // A body without a record, or with a negative route, is passed over entirely: the 0 means it is
  // not offered to the kernel either. Route 0 differs, as it skips the features but can still end
  // in 1.
  if (!r || route < 0) {
    if (nx_read_debug()) log_debug("<FEAT> - ignoring body '%d'\n", id(solid));
    return 0;
  }
  bool succeeded = false;
  if (route == 0) {
    log_read("\n<FEAT> - Feature processing NOT attempted on solid %d\n", id(solid));
    log_screen("\n<FEAT> - Feature processing NOT attempted on solid %d\n", id(solid));
  } else {
    log_read("\n\n<FEAT> - Feature processing on solid %d\n", id(solid));
    log_screen("\n\n<FEAT> - Feature processing on solid %d\n", id(solid));
    // Marks where this attempt starts. Slots from here on belong to it, and both the clean-up
    // after a failure and the mass properties work on that range.
    const int first = block->num_ents;
    int used = first;
    const int result = process_body_features(solid, layer, block, &used, 0, records, part_name);
    // The count only grows, so slots the reader itself has already entered in the block are not
    // lost.
    if (used > block->num_ents) block->num_ents = used;
    if (result == -99) {
      mark_feature_failed(solid, records);
      log_read("\n<FEAT> - Feature processing failed for solid %d\n", id(solid));
      log_screen("\n<FEAT> - Feature processing failed for solid %d\n", id(solid));
      // The slots stay in the block but lose their source id. Otherwise stands_for_body below
      // could take a leftover of the failed attempt for the finished body and keep it from being
      // read through the kernel.
      for (int i = first; i < block->num_ents; ++i) block->gco_data[i].he_id = -1;
    } else {
      int status = 0;
      feature_status_of_body(solid, &status, records);
      for (int i = first; i < block->num_ents; ++i) {
        // A CSG solid carrying the body's own tag wins; failing that, the first one in the range
        // is kept. Example: slot 20 with another tag sets 20, slot 21 with the body's tag replaces
        // it, and slot 22 with another tag changes nothing.
        const HEntity_definition& s = block->gco_data[i];
        if (s.header && gco_dispatch_type(s.header->entity_type) == GCO_CSGSOL &&
            (s.he_id == id(solid) || *csg_id < 0))
          *csg_id = i;
      }
      if (run_settings.mprops) {
        if (nx_read_debug())
          log_debug("<FEAT> - adding mprops for body '%d' - gco range %d - %d\n", id(solid), first, block->num_ents);
        nx_read::add_csg_mprops(solid, first, block->num_ents, block, records);
      }
      succeeded = true;
    }
  }
  // Runs whether the features were read, failed or were not attempted, because bodies linked from
  // this solid still wait with suppressed features.
  if (!promote_body_list().empty()) unsuppress_promote_bodies(solid);
  if (succeeded) return run_settings.csg_brep ? 1 : 0;
  // Reached when the feature route was not taken or failed. Slots from before this attempt may
  // still stand for the body, and then it is not read a second time.
  if (stands_for_body(block, solid)) {
    log_read("<FEAT> - solid (%d) already processed via features\n", id(solid));
    return run_settings.csg_brep ? 1 : 0;
  }
  return 1;
}

// Returns 0 when the body can be used, either because it was alive or because
// check_body_suppression brought it to that state, and -1 when it is still not alive. With smart
// off it gives 0 without asking NX.
int revive_solid_for_parasolid(tag_t solid, const Feature_process_list* records) {
  if (!run_settings.smart || alive(solid)) return 0;
  int body_type = 0;
  const int status = check_body_suppression(solid, records, &body_type);
  if (status == UF_OBJ_ALIVE) return 0;
  log_read("<FEAT> - body (%d) is NOT alive (status = %d)\n", id(solid), status);
  return -1;
}
