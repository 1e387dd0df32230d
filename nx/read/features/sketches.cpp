// The sketches of the display part as SKETCH entities (see sketches.h).
#include "nx/read/features/sketches.h"

#include <cstring>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/sketch_records.h"
#include "nx/read/features/sketch_readers.h"
#include "nx/read/services/entity_log.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_sketches.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {


// The slots from `from` to `to` given back, empty as new slots are.
void release_slots(GCO_block_struct* block, int from, int to) {
  // The range is bounded by n_alloc as well as by to, because a reader may have raised the count
  // past what the block holds.
  for (int k = from; k < to && k < block->n_alloc; ++k) {
    HEntity_definition& s = block->gco_data[k];
    // Slots holding nothing skip the free call, but both ids go back to -1 in either case.
    if (s.entity || s.header || s.attributes || s.relations) free_gco_entity(block->gco_data, k);
    s.he_id = -1;
    s.tg_id = -1;
  }
  // The count is lowered here and not raised: a failure before anything was counted leaves it at
  // or below from already.
  if (block->num_ents > from) block->num_ents = from;
}

}  // namespace

// The words are string literals, so the caller has nothing to free, and an unlisted status still
// gives a word that can go straight into a %s.
const char* sketch_status_word(int status) {
  switch (status) {
    case UF_SKET_not_evaluated: return "Not evaluated";
    case UF_SKET_under_constrained: return "Under constrained";
    case UF_SKET_well_constrained: return "Well constrained";
    case UF_SKET_over_constrained: return "Over constrained";
    case UF_SKET_inconsistently_constrained: return "Inconsistently constrained";
    default: return "Unknown";
  }
}

// The SKETCH slot is reserved first and filled last, since its record needs the ids of everything
// read after it. With *num_ents at 40 the SKETCH takes slot 40 and its geometry starts at 41; slot
// 40 stays without a record until create_sketch succeeds.
int dr_ug_sketch(GCO_block_struct* block, int* num_ents, tag_t sketch, char name[UF_OBJ_NAME_LEN + 1]) {
  name[0] = 0;
  const int reserved = *num_ents;
  // With 100 slots allocated and slot 100 wanted this asks for 16 more. The test that follows
  // catches a block that is still too small after the call.
  if (reserved >= block->n_alloc && increase_gco_block(block, reserved - block->n_alloc + 16) != 0) return -1;
  if (reserved >= block->n_alloc) return -1;
  ++*num_ents;
  // Gives the slot back (with whatever was read after it).
  auto fail = [&](int result) {
    // The slots go before the count is put back, because *num_ents is the end of the range to
    // empty.
    release_slots(block, reserved, *num_ents);
    *num_ents = reserved;
    return result;
  };

  int type = 0, subtype = 0;
  if (int s = UF_OBJ_ask_type_and_subtype(sketch, &type, &subtype))
    return fail(report_uf_error("Failure to ask sketch type", s));
  if (int s = UF_OBJ_ask_name(sketch, name)) {
    // A failed query may have written part of a name, so the caller gets an empty one.
    name[0] = 0;
    return fail(report_uf_error("Failure to ask sketch name", s));
  }
  // The kind is tested after the name is read because the refusal lines print the name.
  if (type != UF_sketch_type || subtype != UF_sketch_subtype) {
    if (type == UF_sketch_type && subtype == 0)
      log_debug("<FEAT> SKETCH INFO : name %s : Pre-V13 Sketch REJECTED\n", name);
    else if (type == UF_sketch_type && subtype == 2)
      log_debug("<FEAT> SKETCH INFO : name %s : Extracted Sketch REJECTED\n", name);
    return fail(-1);
  }
  tag_t opened = NULL_TAG;
  if (int s = UF_SKET_initialize_sketch(name, &opened)) return fail(report_uf_error("Failure to initialize sketch", s));
  // From here on the sketch is the session's current one until the end.
  auto finish = [&](int result) {
    // The status of the termination is reported but does not replace the result, so a sketch that
    // was read is kept even when closing it fails.
    report_uf_error("Failure to terminate sketch", UF_SKET_terminate_sketch());
    return result;
  };
  log_debug("<FEAT> SKETCH : (Type %d,%d) Tag = %d Name = %s\n", type, subtype, static_cast<int>(sketch), name);

  UF_SKET_info_t info{};
  // The nesting sets the order: the error is reported, the slots are given back, then the NX
  // sketch is terminated. Each return after the initialization has to go through finish, or the
  // sketch would stay open in the session.
  if (int s = UF_SKET_ask_sketch_info(sketch, &info)) return finish(fail(report_uf_error("Failure to ask sketch info", s)));
  if (nx_read_debug()) {
    log_debug("<FEAT> SKETCH INFO : sub_type %d : name %s : csys_tag %d\n", info.subtype, info.name,
              static_cast<int>(info.csys_tag));
    for (int k = 0; k < 4; ++k)
      log_debug("<FEAT> SKETCH INFO : csys : %f : %f : %f\n", info.csys[3 * k], info.csys[3 * k + 1],
                info.csys[3 * k + 2]);
  }
  int status = 0, needed = 0;
  if (int s = UF_SKET_ask_sketch_status(sketch, &status, &needed))
    return finish(fail(report_uf_error("Failure to ask sketch status", s)));
  log_info("SKETCH %s STATUS : %s - %d constraints required\n", name, sketch_status_word(status), needed);

  // Origin, X direction, Y direction.
  double plane[9];
  // The csys array holds the X direction at 0 to 2, Y at 3 to 5 and the origin at 9 to 11, so
  // plane[0] comes from csys[9], plane[3] from csys[0] and plane[6] from csys[3]. Entries 6 to 8
  // are not copied.
  for (int k = 0; k < 3; ++k) {
    plane[k] = info.csys[9 + k];
    plane[3 + k] = info.csys[k];
    plane[6 + k] = info.csys[3 + k];
  }

  std::vector<int> prims, geom_ids, dim_ids, exp_ids, con_ids;
  std::vector<tag_t> geom_tags, exp_tags;
  // The order matters: dimensions and constraints are given the geometry's tags and ids, and the
  // expression search works on exp_tags, which is empty until the dimensions are read. Primitives
  // and expressions take *num_ents by value, so they cannot move the caller's count.
  rd_sketch_features(block, *num_ents, sketch, prims);
  rd_sketch_geometry(block, num_ents, sketch, geom_tags, geom_ids);
  rd_sketch_dimensions(block, num_ents, sketch, geom_tags, geom_ids, dim_ids, exp_tags);
  find_sketch_expressions(block, *num_ents, exp_tags, exp_ids);
  // This status is held back until the record is made, so a constraint that fails does not discard
  // the sketch.
  const int result = rd_sketch_constraints(block, num_ents, sketch, geom_tags, geom_ids, con_ids);

  SKETCH* record = create_sketch(CREATE_SKETCH_FULL, plane, static_cast<int>(prims.size()), prims.data(),
                                 static_cast<int>(geom_ids.size()), geom_ids.data(), static_cast<int>(dim_ids.size()),
                                 dim_ids.data(), exp_ids.data(), static_cast<int>(con_ids.size()), con_ids.data());
  if (!record) return finish(fail(-1));
  block->gco_data[reserved].entity = record;
  // The block's count is raised if it lags behind and is otherwise left alone.
  if (block->num_ents < *num_ents) block->num_ents = *num_ents;
  return finish(result);
}

int get_ug_sketches(GCO_block_struct* block, int* num_ents) {
  const tag_t part = UF_PART_ask_display_part();
  if (part == NULL_TAG) return 0;
  tag_t sketch = NULL_TAG;
  for (;;) {
    // NX continues the cycle from the tag passed in: NULL_TAG starts it and comes back at its end.
    // The variable must therefore keep the last sketch between turns, including those skipped with
    // continue.
    if (int s = UF_OBJ_cycle_objs_in_part(part, UF_sketch_type, &sketch))
      return report_uf_error("Failure to cycle sketches", s);
    if (sketch == NULL_TAG) return 0;
    if (run_settings.ditto && UF_ASSEM_is_occurrence(sketch)) continue;
    const int at = *num_ents;
    char name[UF_OBJ_NAME_LEN + 1];
    // The status is not used; the slot decides. After a failure *num_ents equals at again, so the
    // first half of the test below ends the turn before the slot is looked at.
    dr_ug_sketch(block, num_ents, sketch, name);
    // A sketch whose record was made is kept, also when one of its
    // constraints could not be read (that one is reported and left out).
    if (*num_ents <= at || !block->gco_data[at].entity) continue;
    // The reference is taken after the read, since the read can grow the block and a growth may
    // move gco_data.
    HEntity_definition& slot = block->gco_data[at];
    slot.header = create_entity_header(600, GCO_SKETCH, 0, 'm', 'y', 'y', 'n');
    slot.he_id = static_cast<int>(sketch);
    slot.tg_id = 0;
    if (name[0]) add_tag_attribute(block->gco_data, at, name);
    log_entity_processed(sketch, 0, "sketch", at, 0);
  }
}
