// The display part's expressions read into EXPRESSION entities.
#include "nx/read/features/expressions.h"
#include "nx/read/services/handed_out.h"

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/sketch_records.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double no_lower_limit = -1e20;
constexpr double no_upper_limit = 1e20;

// The EXPRESSION into slot *num_ents: 0, or -1 when the slot or record
// cannot be made (nothing kept).
int store_expression(GCO_block_struct* block, int* num_ents, tag_t tag, const char* text, double value) {
  // Asks for the shortfall plus 16 slots: with 100 allocated and *num_ents at 100, the block grows
  // by 16. The size is tested again below, so a slot past the end is not written even if the
  // growth call reports success.
  if (*num_ents >= block->n_alloc && increase_gco_block(block, *num_ents - block->n_alloc + 16) != 0) return -1;
  if (*num_ents >= block->n_alloc) return -1;
  EXPRESSION* record = create_expression(CREATE_EXPRESSION_FULL, 0, text, value, no_lower_limit, no_upper_limit);
  if (!record) return -1;
  // Made after the record and before the slot is touched, so a failure here has just the record to
  // release and the block stays as it was.
  ENTITY_HEADER* header = create_entity_header(600, GCO_EXPRESSION, 0, 'm', 'y', 'y', 'n');
  if (!header) {
    free_expression(&record);
    return -1;
  }
  // Bound after any growth, so that the reference points into the array as it now stands.
  HEntity_definition& slot = block->gco_data[*num_ents];
  slot.header = header;
  slot.entity = record;
  slot.relations = nullptr;
  slot.attributes = nullptr;
  slot.he_id = static_cast<int>(tag);
  slot.tg_id = 0;
  log_read("expression UG id %d processed - gco id %d\n", static_cast<int>(tag), *num_ents);
  ++*num_ents;
  // A high-water mark: it is raised when the new slot lies past it and is not lowered.
  if (block->num_ents < *num_ents) block->num_ents = *num_ents;
  return 0;
}

}  // namespace

int get_ug_expressions(GCO_block_struct* block, int* num_ents) {
  if (!block || !num_ents) return -1;
  const tag_t part = UF_PART_ask_display_part();
  int count = 0;
  Nx_tags exps;
  int status = UF_MODL_ask_exps_of_part(part, &count, &exps.tags);
  if (status != 0) {
    report_uf_error("Getting expressions of part", status);
    return status;
  }
  const bool debug = os_getenv("VXL_DEBUG") != nullptr;
  for (int k = 0; k < count; ++k) {
    const tag_t tag = exps.tags[k];
    char* text = nullptr;
    if ((status = UF_MODL_ask_exp_tag_string(tag, &text)) != 0) {
      report_uf_error("Getting expression tag string", status);
      // Leaving the loop with status non-zero makes it the function's result; the entities stored
      // so far stay in the block.
      break;
    }
    double value = 0.0;
    if ((status = UF_MODL_ask_exp_tag_value(tag, &value)) != 0) {
      report_uf_error("Getting expression value", status);
      // The break skips the release further down, so the text has to go here.
      UF_free(text);
      break;
    }
    if (debug)
      log_debug("<FEAT> EXPRESSION : tag = %d string = '%s' value = %f\n", static_cast<int>(tag), text ? text : "",
                value);
    const int made = store_expression(block, num_ents, tag, text, value);
    // Released before the result is looked at, so that both outcomes free it.
    UF_free(text);
    if (made != 0) {
      log_error("ERROR : expression %d could not be stored\n", static_cast<int>(tag));
      // Set for a storage failure alone; a failed NX query is reported and returned without
      // touching run_status.
      run_status = 1;
      status = -1;
      break;
    }
  }
  return status;
}
