#include "nx/read/history/body_features.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/structure.h"
#include "nx/read/features/expressions.h"
#include "nx/read/features/feature_records.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/sketches.h"
#include "nx/read/history/feature_history.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/part_structure.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/structure/ref_sets.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int id(tag_t t) { return static_cast<int>(t); }

bool is_copy_type(const std::string& type) {
  return type == "EXTRACT_BODY" || type == "PROMOTION" || type == "LINKED_BODY";
}

int list_count(uf_list_p_t list) {
  int n = 0;
  if (!list || UF_MODL_ask_list_count(list, &n) != 0) return 0;
  return n;
}

std::vector<tag_t> list_items(uf_list_p_t list) {
  std::vector<tag_t> out;
  const int n = list_count(list);
  for (int k = 0; k < n; ++k) {
    tag_t t = NULL_TAG;
    if (UF_MODL_ask_list_item(list, k, &t) == 0) out.push_back(t);
  }
  return out;
}

void debug_tags(const char* head, uf_list_p_t list) {
  if (!nx_read_debug()) return;
  log_debug("%s", head);
  for (tag_t t : list_items(list)) log_continue("%d ", id(t));
  log_continue("\n");
}

Feature_process_list* record_of(tag_t body, Feature_process_list* list) {
  for (Feature_process_list* r = list; r; r = r->next)
    if (std::abs(r->tag) == id(body)) return r;
  return nullptr;
}

// The reference sets holding the object: whether it is a member, with the
// names of the sets.
bool refset_member(tag_t object, std::vector<std::string>& names) {
  std::vector<tag_t> sets;
  get_ref_set_names(object, sets, names);
  return !sets.empty();
}

void debug_member(const char* head, tag_t body, const std::vector<std::string>& names, const char* name_line) {
  if (!nx_read_debug()) return;
  log_debug(head, id(body));
  log_continue(" of %d refsets\n", static_cast<int>(names.size()));
  for (const std::string& n : names) log_debug(name_line, n.c_str());
}

// The DETAIL of a CSG solid just made: the CSG solid and the new entities
// from `from` on (usage 'n') as its members, all of them but the CSG solid
// generators, at the next slot.  The detail's slot, or -1 when it cannot be
// made.
int make_body_detail(GCO_block_struct* block, int* used, int csg, int from, int layer, int he_id,
                     const char* suffix, const char* part_file) {
  // The display part's expressions (and with smart_sketch its sketches)
  // join the detail.
  if (run_settings.smart) {
    get_ug_expressions(block, used);
    if (run_settings.smart_sketch) get_ug_sketches(block, used);
  }
  std::vector<int> members{csg};
  for (int i = from; i < *used; ++i) {
    HEntity_definition& s = block->gco_data[i];
    if (i == csg || !s.header || s.header->usage != 'n') continue;
    members.push_back(i);
    s.header->usage = 'g';
  }
  if (nx_read_debug()) print_csol(block, csg);
  const int at = *used;
  if (at >= block->n_alloc && increase_gco_block(block, at - block->n_alloc + 8) != 0) return -1;
  HEntity_definition& slot = block->gco_data[at];
  slot.header = create_entity_header(600, GCO_DETAIL, layer, 'm', 'y', 'y', 'g');
  slot.entity = create_detail(2700, static_cast<int>(members.size()), members.data());
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.he_id = he_id;
  if (!slot.header || !slot.entity) {
    free_gco_entity(block->gco_data, at);
    slot = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    return -1;
  }
  const std::string name = body_detail_name(part_file, he_id, suffix);
  set_detail_names(name.c_str(), part_structure_input().c_str(), block, at);
  *used = at + 1;
  if (block->num_ents < *used) block->num_ents = *used;
  return at;
}

}  // namespace

std::string body_detail_name(const char* part_file, int he_id, const char* suffix) {
  std::string name = part_file ? part_file : "";
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prt") == 0) name.resize(name.size() - 4);
  char tail[64];
  std::snprintf(tail, sizeof tail, "_%d%s.prt", he_id, suffix ? suffix : "");
  return name + tail;
}

int count_extract_features(uf_list_p_t list, int count, uf_list_p_t* extract_list) {
  int n = 0;
  for (int k = 0; k < count; ++k) {
    tag_t f = NULL_TAG;
    if (UF_MODL_ask_list_item(list, k, &f) != 0) continue;
    const std::string type = feature_type(f);
    log_debug("<FEAT> - %d - tag '%d' type '%s'\n", k, id(f), type.c_str());
    if (!is_copy_type(type)) continue;
    ++n;
    if (type != "EXTRACT_BODY") continue;
    if (!*extract_list && UF_MODL_create_list(extract_list) != 0) continue;
    UF_MODL_put_list_item(*extract_list, f);
  }
  return n;
}

void check_referenced_extract_body(tag_t solid, uf_list_p_t list, int* found) {
  *found = -1;
  for (const Feature_extract_body_list& e : extract_body_list()) {
    if (e.parent_body_id != id(solid)) continue;
    *found = id(solid);
    const int n = list_count(list);
    if (nx_read_debug()) {
      log_debug("<FEAT> - Body %d is a referenced EXTRACT_BODY\n", id(solid));
      log_debug("<FEAT> -    nfeats in body %d = %d, nfeats in EXTRACT_BODY = %d\n", id(solid), n, e.num_feat);
    }
    if (e.num_feat != n) *found = -1;
    return;
  }
}

int replace_extract_features(tag_t solid, int count, uf_list_p_t* list) {
  const Feature_extract_body_list* entry = nullptr;
  for (const Feature_extract_body_list& e : extract_body_list())
    if (e.parent_body_id == id(solid)) {
      entry = &e;
      break;
    }
  if (!entry) return -1;
  if (nx_read_debug()) log_debug("<FEAT> - Body %d has EXTRACT_BODY tag %d\n", id(solid), id(entry->extract_tag));
  if (entry->extract_tag == static_cast<tag_t>(-1) || entry->extract_tag == NULL_TAG) return -1;
  const std::vector<tag_t> scratch = list_items(*list);
  const int n = static_cast<int>(scratch.size());
  if (nx_read_debug()) log_debug("<FEAT> - No in body_feature_list (check) = %d\n", n);
  if (n != count) {
    log_debug("<FEAT> - Error - mismatch in no of features %d %d\n", n, count);
    return -1;
  }
  // A copy whose first feature is not in the list has nothing to stand for.
  int at = -1;
  for (int k = 0; k < n; ++k)
    if (!entry->feat_tags.empty() && scratch[static_cast<std::size_t>(k)] == entry->feat_tags.front()) at = k;
  if (at < 0) return -1;
  uf_list_p_t rebuilt = nullptr;
  if (UF_MODL_create_list(&rebuilt) != 0) return -1;
  const int skip = entry->num_feat > 1 ? entry->num_feat - 1 : 0;
  for (int k = 0; k < n; ++k) {
    if (k == at) {
      UF_MODL_put_list_item(rebuilt, entry->extract_tag);
      continue;
    }
    if (k > at && k <= at + skip) continue;
    UF_MODL_put_list_item(rebuilt, scratch[static_cast<std::size_t>(k)]);
  }
  UF_MODL_delete_list(list);
  *list = rebuilt;
  if (nx_read_debug()) {
    log_debug("<FEAT> - No of feats in new body_feature_list = %d\n", list_count(rebuilt));
    debug_tags("<FEAT> - Tags : ", rebuilt);
  }
  return 0;
}

int get_next_extract_body(tag_t solid, tag_t* parent, int count, tag_t* extract_tag, uf_list_p_t extract_list,
                          int* position, uf_list_p_t list) {
  const bool debug = nx_read_debug();
  *extract_tag = NULL_TAG;
  int result = 0;
  for (; *position < count; ++*position) {
    tag_t f = NULL_TAG;
    if (int s = UF_MODL_ask_list_item(list, *position, &f)) {
      ++*position;
      return report_uf_error("UF_MODL_ask_list_item", s);
    }
    const std::string type = feature_type(f);
    if (!is_copy_type(type)) continue;
    Feature_extract_body_list* entry = find_extract_feature(f);
    if (entry && entry->parent_body_id >= 0) {
      ++*position;
      *extract_tag = f;
      return 0;
    }
    if (!entry) {
      Feature_extract_body_list fresh;
      fresh.extract_tag = f;
      fresh.body_id = solid;
      extract_body_list().push_back(std::move(fresh));
      entry = &extract_body_list().back();
    }
    if (debug) log_debug("<FEAT> - EXTRACT_BODY (tag %d) found in body %d at feat pos %d\n", id(f), id(solid), *position);
    char* name_text = nullptr;
    if (int s = UF_MODL_ask_feat_name(f, &name_text)) {
      ++*position;
      return report_uf_error("calling UF_MODL_ask_feat_name", s);
    }
    const std::string name = name_text ? name_text : "";
    UF_free(name_text);
    const int sequence = feature_seq_no(name.c_str());
    if (sequence < 0) {
      log_debug("<FEAT> - Error - determining sequence number for feature '%s'\n", name.c_str());
      ++*position;
      return -1;
    }
    const int limit = type == "EXTRACT_BODY" ? sequence : -1;
    if (debug) log_debug("<FEAT> - feature '%s' - operation number = %d\n", name.c_str(), limit);
    tag_t* parents = nullptr;
    char** names = nullptr;
    int n = 0;
    if (int s = UF_MODL_ask_references_of_features(&f, 1, &parents, &names, &n)) {
      ++*position;
      return report_uf_error("Failure to ask references_of_features", s);
    }
    if (debug) log_debug("<FEAT> -   num_ref_parents = %d\n", n);
    tag_t body = NULL_TAG;
    for (int k = 0; k < n && body == NULL_TAG; ++k)
      if (names && names[k] && parse_feature_parent_string(names[k]) == TOOL_BODY) body = parents[k];
    if (names) UF_free_string_array(n, names);
    UF_free(parents);
    if (body == NULL_TAG) {
      ++*position;
      return -1;
    }
    *parent = body;
    if (debug) log_debug("<FEAT> -  Parent body tag = %d\n", id(body));
    uf_list_p_t parent_features = nullptr;
    int parent_count = 0;
    if (int s = UF_MODL_ask_body_feats(body, &parent_features)) {
      ++*position;
      return report_uf_error("calling UF_MODL_ask_body_feats", s);
    }
    if (int s = UF_MODL_ask_list_count(parent_features, &parent_count)) {
      UF_MODL_delete_list(&parent_features);
      ++*position;
      return report_uf_error("calling UF_MODL_ask_list_count", s);
    }
    entry->extract_name = name;
    entry->parent_body_id = id(body);
    result = collect_extract_features(parent_count, parent_features, name.c_str(), limit, entry->feat_tags,
                                      entry->feat_names, extract_list);
    entry->num_feat = static_cast<int>(entry->feat_tags.size());
    UF_MODL_delete_list(&parent_features);
    if (debug) print_extract_body_list(entry);
    if (result == 0) {
      ++*position;
      *extract_tag = f;
      return 0;
    }
  }
  *position = count;
  return 0;
}

int process_extract_body_into_detail(tag_t solid, tag_t parent, Feature_extract_body_list* entry,
                                     GCO_block_struct* block, int* used, int layer, int colour,
                                     uf_list_p_t extract_list, Feature_process_list* list, int* csg_id,
                                     const char* part_file) {
  const bool debug = nx_read_debug();
  if (debug) {
    log_debug("<FEAT> - Part struc @ 'process_extract_body_into_detail'\n");
    print_part_struc();
  }
  for (const Part_struct_node& n : part_structure())
    if (n.body_tag == id(parent) && n.gco_detail_id != -1) {
      log_debug("<FEAT> - Body '%d' already processed - detail = %d\n", id(parent), n.gco_detail_id);
      entry->detail_id = n.gco_detail_id;
      return 0;
    }
  if (parent == solid) return 0;
  std::vector<std::string> names;
  if (!refset_member(parent, names)) {
    log_debug("<FEAT> - warning - Body tag %d is NOT a refset member\n", id(solid));
    return 0;
  }
  debug_member(" Body tag %d is a refset member", parent, names, "Refset name = %s\n");
  const int start = *used;
  int detail = -1;
  Part_struct_node* node = nullptr;
  update_part_struc(part_file, parent, start, &names, &detail, &node);
  if (detail != -1) return 0;
  const int n = list_count(extract_list);
  if (debug) log_debug("<FEAT> - no. of features in extract_feature_list = %d\n", n);
  int csg = -1;
  const int result = process_features_into_csg(solid, id(parent), block, used, layer, colour, n, extract_list,
                                               record_of(solid, list), &csg);
  if (result != 0) return result;
  *csg_id = csg;
  const int from = *used;
  block->gco_data[csg].header->usage = 'g';
  if (debug) log_debug("<FEAT> - setting CSG '%d' to ENTITY_USAGE_GENERATOR\n", csg);
  const int made = make_body_detail(block, used, csg, from, layer, id(parent), "_xb", part_file);
  if (made < 0) return -99;
  if (node) {
    node->gco_detail_id = made;
    node->body_tag = id(parent);
    node->end_ngco = made;
  }
  entry->detail_id = made;
  if (debug) {
    log_debug("<FEAT> - extract body det_part_name = %s\n", body_detail_name(part_file, id(parent), "_xb").c_str());
    log_debug("<FEAT> - detail gco id %d created for CSG id %d\n", made, csg);
  }
  return 0;
}

int process_body_into_csg(tag_t solid, int csg_body_tag, const Feature_extract_body_list* entry,
                          GCO_block_struct* block, int* used, int layer, int colour, uf_list_p_t feature_list,
                          Feature_process_list* list, int* csg_id, const char* part_file) {
  const bool debug = nx_read_debug();
  if (debug) {
    log_debug("<FEAT> - 'process_body_into_csg'\n");
    print_part_struc();
  }
  std::vector<std::string> names;
  if (!refset_member(solid, names)) {
    // Made nothing, the body would be lost: the Parasolid route reads it.
    log_debug("<FEAT> - warning - Body Tag %d is NOT a refset member\n", id(solid));
    return -99;
  }
  if (debug) {
    log_debug("<FEAT> - Body Tag %d is a refset member", id(solid));
    log_continue(" of %d refsets\n", static_cast<int>(names.size()));
    for (const std::string& n : names) log_debug("<FEAT> - refset name = %s\n", n.c_str());
  }
  const bool promotion = entry && entry->extract_name.rfind("PROMOTION", 0) == 0;
  const int start = *used;
  Part_struct_node* node = nullptr;
  if (!promotion) {
    int detail = -1;
    update_part_struc(part_file, solid, start, &names, &detail, &node);
  }
  const int n = list_count(feature_list);
  if (debug) log_debug("<FEAT> - No. of features in extract_feature_list = %d\n", n);
  int csg = -1;
  const int result = process_features_into_csg(solid, csg_body_tag, block, used, layer, colour, n, feature_list,
                                               record_of(solid, list), &csg);
  if (result != 0) return result;
  *csg_id = csg;
  if (promotion) {
    if (debug) log_debug("<FEAT> - Detail NOT created - PROMOTIONS/LINKED_BODY in body\n");
  } else {
    if (debug) log_debug("<FEAT> - NOT setting CSG '%d' to ENTITY_USAGE_GENERATOR\n", csg);
    const int made = make_body_detail(block, used, csg, *used, layer, id(solid), "", part_file);
    if (made < 0) return -99;
    if (node) {
      node->gco_detail_id = made;
      node->body_tag = id(solid);
      node->start_ngco = start;
      node->end_ngco = made;
    }
    if (debug) {
      log_debug("<FEAT> - det_part_name = %s\n", body_detail_name(part_file, id(solid), "").c_str());
      log_debug("<FEAT> - Detail gco id %d created for ref CSG id %d\n", made, csg);
    }
  }
  if (debug) {
    log_debug("<FEAT> - feat struc after detail create\n");
    print_part_struc();
  }
  return 0;
}

int process_body_features(tag_t solid, int layer, GCO_block_struct* block, int* used, int colour,
                          Feature_process_list* list, const char* part_file) {
  const bool debug = nx_read_debug();
  const auto started = std::chrono::steady_clock::now();
  int result = 0;
  int type = 0, subtype = 0;
  if (colour == 0 || layer == 0) {
    int body_layer = 0, shown = 0, body_colour = 0, font = 0, width = 0;
    check_entity_displayable(solid, &type, &subtype, &body_layer, &shown, &body_colour, &font, &width);
    if (colour == 0) colour = body_colour;
    if (layer == 0) layer = body_layer;
    if (debug)
      log_debug("body id (%d) layer (%d) has colour (%d), ptype (%d), stype (%d)\n", id(solid), layer, colour, type,
                subtype);
  } else {
    UF_OBJ_ask_type_and_subtype(solid, &type, &subtype);
  }
  if (type != UF_solid_type || subtype != UF_solid_body_subtype) return 0;
  int body_type = 0;
  if (UF_MODL_ask_body_type(solid, &body_type) != 0 && UF_OBJ_ask_status(solid) != UF_OBJ_ALIVE &&
      check_body_suppression(solid, list, &body_type) != UF_OBJ_ALIVE) {
    log_debug("<FEAT> - FATAL error - Body %d invalid and can not be recovered\n", id(solid));
    return -99;
  }
  if (body_type != UF_MODL_SOLID_BODY) return 0;

  uf_list_p_t features = nullptr;
  int count = 0;
  if (report_uf_error("Failure to get body feature list", UF_MODL_ask_body_feats(solid, &features)) != 0) return -99;
  if (report_uf_error("Failure to ask body feature count", UF_MODL_ask_list_count(features, &count)) != 0) {
    UF_MODL_delete_list(&features);
    return -99;
  }
  if (debug) {
    log_screen("%d Features in body %d :-\n", count, id(solid));
    log_debug("<FEAT> - %d Features in body %d :-\n", count, id(solid));
    log_debug("<FEAT> - ug2file = %s\n", part_file ? part_file : "");
  }
  uf_list_p_t extracts = nullptr;
  const int copies = count_extract_features(features, count, &extracts);
  if (debug) {
    log_debug("<FEAT> - No of EXTRACT_BODY features = %d\n", copies);
    if (extracts) {
      log_debug("<FEAT> - No of EXTRACT_BODY features in extract_body_list = %d\n", list_count(extracts));
      debug_tags("<FEAT> - Tags : ", extracts);
    }
  }
  std::vector<int> parents(static_cast<std::size_t>(copies) + 1, -1);
  int csg_body_tag = id(solid);
  int csg_id = -1;
  const Feature_extract_body_list* entry = nullptr;
  bool route_body = true;

  if (extract_body_counter() == 0) {
    std::vector<std::string> names;
    if (refset_member(solid, names)) {
      debug_member("<FEAT> - Body tag %d is a refset member", solid, names, "<FEAT> - Refset Name = %s\n");
      int detail = -1;
      update_part_struc(part_file, solid, *used, &names, &detail, nullptr);
    } else if (debug) {
      log_debug("<FEAT> - Body tag %d is NOT a refset member\n", id(solid));
    }
    if (debug) log_debug("<FEAT> - calling process_features_into_csg for body %d\n", id(solid));
    result = process_features_into_csg(solid, -1, block, used, layer, colour, count, features, record_of(solid, list),
                                       &csg_id);
    UF_MODL_delete_list(&features);
    route_body = false;
  } else if (copies > 0) {
    if (extracts)
      report_uf_error("suppressing EXTRACT_BODY features", UF_MODL_suppress_feature(extracts));
    int position = 0;
    for (int k = 0; k < copies; ++k) {
      uf_list_p_t copied = nullptr;
      UF_MODL_create_list(&copied);
      tag_t extract_tag = NULL_TAG;
      tag_t parent = static_cast<tag_t>(parents[static_cast<std::size_t>(k)]);
      const int found = get_next_extract_body(solid, &parent, count, &extract_tag, copied, &position, features);
      if (found != 0) {
        log_debug("<FEAT> - error processing get_next_extract_body (%d)\n", k);
        UF_MODL_delete_list(&copied);
        break;
      }
      const std::string type = feature_type(extract_tag);
      if (type == "PROMOTION" || type == "LINKED_BODY") {
        if (UF_ASSEM_is_occurrence(solid))
          csg_body_tag = id(UF_ASSEM_ask_prototype_of_occ(solid));
        else if (debug)
          log_debug("<FEAT> - body tag '%d' is not an occurrence\n", id(solid));
      }
      if (debug) {
        log_debug("<FEAT> - No of features in extract_feature_list = %d\n", list_count(copied));
        debug_tags("<FEAT> - Tags : ", copied);
      }
      Feature_extract_body_list* e = extract_tag != NULL_TAG ? find_extract_feature(extract_tag) : nullptr;
      if (!e) {
        log_debug("<FEAT> - Error - NULL extract tag\n");
        UF_MODL_delete_list(&copied);
        UF_MODL_delete_list(&features);
        UF_MODL_delete_list(&extracts);
        return -99;
      }
      // An entry filled before names its parent itself.
      if (parent == static_cast<tag_t>(-1) || parent == NULL_TAG) parent = static_cast<tag_t>(std::abs(e->parent_body_id));
      parents[static_cast<std::size_t>(k)] = id(parent);
      if (debug) log_debug("<FEAT> - calling process_extract_body_into_detail for body %d\n", id(parent));
      int extract_csg = -1;
      result = process_extract_body_into_detail(solid, parent, e, block, used, layer, colour, copied, list,
                                                &extract_csg, part_file);
      UF_MODL_delete_list(&copied);
      entry = e;
    }
    if (extracts) {
      if (debug) log_debug("<FEAT> - No of EXTRACT_BODY features in extract_body_list = %d\n", list_count(extracts));
      std::vector<tag_t> still;
      for (tag_t f : list_items(extracts)) {
        int s = 0;
        UF_MODL_ask_suppress_feature(f, &s);
        if (debug) log_debug("<FEAT> - EXTRACT_BODY tag %d is suppress status = %d\n", id(f), s);
        if (s) still.push_back(f);
      }
      if (!still.empty()) {
        uf_list_p_t back = nullptr;
        UF_MODL_create_list(&back);
        for (tag_t f : still) UF_MODL_put_list_item(back, f);
        report_uf_error("unsuppressing EXTRACT_BODY features", UF_MODL_unsuppress_feature(back));
        UF_MODL_delete_list(&back);
      }
    }
  } else {
    int found = -1;
    check_referenced_extract_body(solid, features, &found);
    if (found == id(solid)) {
      UF_MODL_delete_list(&features);
      route_body = false;
      result = 0;
    } else {
      parents[0] = id(solid);
      replace_extract_features(solid, count, &features);
    }
  }
  UF_MODL_delete_list(&extracts);
  if (route_body) {
    result = process_body_into_csg(solid, csg_body_tag, entry, block, used, layer, colour, features, list, &csg_id,
                                   part_file);
    UF_MODL_delete_list(&features);
  }
  if (feature_audit_file_open()) {
    if (const Feature_process_list* r = record_of(solid, list)) {
      const int seconds = static_cast<int>(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
      const int ok = r->num_feat - r->num_suppressed - r->flag1 - r->flag2 - r->num_unsupported;
      write_body_record(result == -99 ? 1 : 0, part_file ? part_file : "", id(solid), seconds, r->num_feat, ok,
                        r->flag1 + r->flag2, r->num_unsupported, r->num_unsupported_refs);
    }
  }
  return result;
}
