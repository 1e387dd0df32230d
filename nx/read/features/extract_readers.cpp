// Extracted, promoted and linked bodies as dittos of their details.
#include "nx/read/features/extract_readers.h"

#include <algorithm>
#include <cstring>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/part_structure.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {


// The detail of the node standing for the body, -1 when there is none
// ("No matching detail id").
int node_detail(int body_tag) {
  for (const Part_struct_node& node : part_structure())
    if (node.body_tag == body_tag) {
      if (node.gco_detail_id == -1) break;
      return node.gco_detail_id;
    }
  log_info("No matching detail id\n");
  return -1;
}

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// A DITTO of the detail at *next_id (the block grown when full), with the
// placement given (the identity when none): its id, or -1 when it cannot
// be made.
int make_ditto(int detail, int he_id, int layer, GCO_block_struct* block, int* next_id,
               const double* placement = kIdentity) {
  if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) return -1;
  if (*next_id >= block->n_alloc) return -1;
  DITTO* ditto = create_ditto(2710, detail, 1.0, placement);
  if (!ditto) return -1;
  ENTITY_HEADER* header = create_entity_header(600, GCO_DITTO, layer, 'm', 'y', 'y', 'g');
  if (!header) {
    free_ditto(&ditto);
    return -1;
  }
  const int id = *next_id;
  HEntity_definition& slot = block->gco_data[id];
  slot.header = header;
  slot.entity = ditto;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.he_id = he_id;
  ++*next_id;
  if (block->num_ents < *next_id) block->num_ents = *next_id;
  if (nx_read_debug()) log_debug("Ditto created at gco id %d, referencing detail %d\n", id, detail);
  return id;
}

// Where a linked body's link puts its source's detail: the rows of the
// placement are the images of the detail's axes, then the translation in
// the output units.  The identity for a promotion, and when the link does
// not say (the detail is then placed where the source is).
void link_placement(tag_t feature, const char* type, double placement[12]) {
  std::copy(kIdentity, kIdentity + 12, placement);
  if (std::strcmp(type, "LINKED_BODY") != 0) return;
  double t[4][4];
  if (UF_WAVE_ask_link_transform(feature, t) != 0) return;
  tag_t part = NULL_TAG;
  int units = UF_PART_METRIC;
  if (UF_OBJ_ask_owning_part(feature, &part) == 0) UF_PART_ask_units(part, &units);
  const double part_factor = units == UF_PART_METRIC ? 1.0 : 25.4;
  const double output = nx_read_state.model_units > 0 ? nx_read_state.model_units : 1.0;
  for (int axis = 0; axis < 3; ++axis)
    for (int i = 0; i < 3; ++i) placement[3 * axis + i] = t[i][axis];
  for (int i = 0; i < 3; ++i) placement[9 + i] = t[i][3] * part_factor / output;
  if (nx_read_debug())
    log_debug("<FEAT> - link places its source at %f %f %f\n", placement[9], placement[10], placement[11]);
}

// The source id of an extract's ditto: the body when it is an
// occurrence, else the solid the solid table names for it (the body when
// none is named).
int extract_source_id(tag_t body) {
  if (UF_ASSEM_is_occurrence(body)) return static_cast<int>(body);
  const std::vector<Nx_solid_record>& solids = nx_solid_table();
  if (nx_read_debug()) {
    int occurrences = 0;
    for (const Nx_solid_record& s : solids)
      if (s.sol_occ != NULL_TAG) ++occurrences;
    log_debug("<FEAT> - Body %d is NOT an occurrence\n", static_cast<int>(body));
    log_debug("<FEAT> - No of sols = %d, num of sol occurences = %d\n", static_cast<int>(solids.size()), occurrences);
    for (std::size_t k = 0; k < solids.size(); ++k)
      log_debug("<FEAT> - solids[%d].sol_list = %d, solids[%d].sol_occ_list = %d\n", static_cast<int>(k),
                static_cast<int>(solids[k].tag), static_cast<int>(k), static_cast<int>(solids[k].sol_occ));
  }
  for (const Nx_solid_record& s : solids)
    if (s.sol_occ == body) {
      if (nx_read_debug()) log_debug("<FEAT> - Body %d has occ %d\n", static_cast<int>(body), static_cast<int>(s.tag));
      return s.tag != NULL_TAG ? static_cast<int>(s.tag) : static_cast<int>(body);
    }
  return static_cast<int>(body);
}

}  // namespace

int rd_extract_body_feature(tag_t body, tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count,
                            GCO_block_struct* block, int* next_id) {
  if (!feat || pos < 0 || pos >= count || !block || !next_id) return -1;
  FEAT_STRUC& f = feat[pos];
  Feature_extract_body_list* entry = find_extract_feature(tag);
  if (!entry) {
    log_debug("<FEAT> - Error - EXTRACT_BODY '%s' not yet processed\n", f.fname);
    return -1;
  }
  const int detail = node_detail(f.tool_ref);
  if (detail == -1) return -1;
  if (nx_read_debug()) {
    log_debug("<FEAT> - EXTRACT_BODY '%s' is gco detail %d\n", f.fname, entry->detail_id);
    log_debug("<FEAT> - processing body id %d\n", static_cast<int>(body));
    log_debug("<FEAT> - detail_id %d\n", detail);
  }
  if (entry->detail_id == -1) {
    log_debug("<FEAT> - Error - No gco detail id for EXTRACT_BODY '%s'\n", f.fname);
    return -1;
  }
  const int id = make_ditto(detail, extract_source_id(body), layer, block, next_id);
  if (id < 0) return -1;
  f.gco_id = id;
  return 0;
}

int rd_linked_body_feature(tag_t body, tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count,
                           GCO_block_struct* block, int* next_id) {
  if (!feat || pos < 0 || pos >= count || !block || !next_id) return -1;
  FEAT_STRUC& f = feat[pos];
  Feature_extract_body_list* entry = find_extract_feature(tag);
  if (!entry) {
    log_debug("<FEAT> - Error - PROMOTION '%s' not yet processed\n", f.fname);
    return -1;
  }
  const int detail = node_detail(f.tool_ref);
  if (detail == -1) return -1;
  if (nx_read_debug()) {
    log_debug("<FEAT> - PROMOTION '%s' is gco detail %d\n", f.fname, entry->detail_id);
    log_debug("<FEAT> - processing body id %d\n", static_cast<int>(body));
    log_debug("<FEAT> - detail_id %d\n", detail);
  }
  if (entry->detail_id == -1) entry->detail_id = detail;
  double placement[12];
  link_placement(tag, f.ftype, placement);
  const int id = make_ditto(detail, static_cast<int>(body), layer, block, next_id, placement);
  if (id < 0) return -1;
  entry->ditto_id = id;
  f.gco_id = id;
  return 0;
}
