// What the reservation builders share (reservation_block.h).
#include "catia5/reservations/reservation_block.h"

#include <cstdarg>
#include <cstdio>

#include "catia5/helper_library/colours.h"
#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "geometry/primitives/brep_validity.h"

namespace {

// The material item of the opacity.
constexpr int opacity_type = 99991006;

// Both printers end here, so a settings value without a stream silences errors and info lines
// alike. The argument list is used up by the one vfprintf call.
void vprint(const Reservation_settings& s, const char* format, std::va_list args) {
  if (!s.progress) return;
  std::vfprintf(s.progress, format, args);
}

}  // namespace

void reservation_print(const Reservation_settings& s, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  vprint(s, format, args);
  va_end(args);
}

void reservation_info(const Reservation_settings& s, const char* format, ...) {
  if (!s.verbose) return;
  std::va_list args;
  va_start(args, format);
  vprint(s, format, args);
  va_end(args);
}

int reservation_add_entity(GCO_block_struct* block, int type, void* record, char usage) {
  // Growth starts while one slot is still spare: with 10 slots allocated, the call that finds 9
  // entities already asks for more.
  if (block->num_ents + 1 >= block->n_alloc && increase_gco_block(block, 1) != 0) {
    // The record has no slot yet, so a local definition with a header of its type is built for the
    // free routines. After -1 the caller no longer owns the record.
    HEntity_definition lost{-1, -1, create_entity_header(600, type, 0, 'm', 'y', 'y', usage), nullptr, nullptr,
                            record};
    free_entity_data(&lost, 0);
    free_entity_header(&lost.header);
    return -1;
  }
  const int id = block->num_ents;
  // The slot is looked up after the growth above, which may move the array.
  HEntity_definition& slot = block->gco_data[id];
  slot.header = create_entity_header(600, type, 0, 'm', 'y', 'y', usage);
  slot.entity = record;
  slot.he_id = id;
  slot.tg_id = 0;
  ++block->num_ents;
  return id;
}

int reservation_take_brep(const Reservation_settings& s, GCO_block_struct* out, unsigned int colour,
                          unsigned int opacity, GCO_block_struct* block) {
  if (out->num_ents <= 0 || check_brep_validity_tol(out, 0, s.brep_tolerance) != 0) return -1;
  // Entities before this index were in the block already and keep their colours; the loop below
  // starts at the first copy.
  const int first = block->num_ents;
  if (copy_gco_block(out, block) != 0) return -1;
  for (int id = first; id < block->num_ents; ++id) {
    const ENTITY_HEADER* h = block->gco_data[id].header;
    if (!h || (h->entity_type != GCO_FACE && h->entity_type != GCO_BREPSOL)) continue;
    add_colour_attribute(block->gco_data, id, 100, static_cast<int>(colour));
    add_material_colours(block->gco_data, id, 100, opacity, opacity_type, s.opacity_zero);
  }
  return 0;
}

const char* reservation_section_name(int kind) {
  switch (kind) {
    case 0: return "No";
    case 1: return "Rectangle";
    case 2: return "Round";
    case 3: return "FlatOval";
    case 4: return "RadiusCorner";
    case 5: return "Double Ridge";
    default: return "Unknown";
  }
}

int withdraw_gco_entity(GCO_block_struct* block, int gco_id) {
  if (!block || gco_id < 0 || gco_id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[gco_id];
  // The record is freed while the header still holds its entity type, which the next line clears.
  // The slot itself stays, so the ids of later entities do not shift.
  free_entity_data(block->gco_data, gco_id);
  if (slot.header) slot.header->entity_type = 0;
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
  slot.he_id = -999;
  slot.tg_id = -999;
  slot.entity = nullptr;
  return 0;
}
