// The entry of the PMI preparation and its preprocessing pass.
#include "pmi/prep/pmi_entry.h"

#include <string>

#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "pmi/prep/dim2_consistency.h"
#include "pmi/prep/dim2_text_groups.h"
#include "pmi/stroke/stroke_engine.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The result is also null when the header matches but the slot holds no entity, so one null test
// in the caller covers empty slots and other types.
DIMENSION2* slot_dimension(const HEntity_definition& slot) {
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_DIMENSION2) return nullptr;
  return static_cast<DIMENSION2*>(slot.entity);
}

bool rendered(const DIMENSION2* dim) {
  return dim->dim_type == 23 || dim->dim_type == 24 || dim->sub_type == -2 || dim->sub_type == 99;
}

}  // namespace

// Both handled values end as 0, so a second run over the same texts changes nothing. A negative
// id, an empty slot and missing texts are passed over; the caller keeps gco_id within the slot
// array.
int reset_stxt_origin_use(HEntity_definition* slots, int gco_id) {
  const DIMENSION2* dim = slots && gco_id >= 0 ? static_cast<DIMENSION2*>(slots[gco_id].entity) : nullptr;
  for (int t = 0; dim && dim->text && t < dim->ntext; ++t) {
    Gco_char_block2* text = dim->text[t];
    if (!text || text->nlines <= 0) continue;
    for (int j = 0; text->stxt && j < text->nstxt; ++j) {
      Gco_dim2_stxt* s = text->stxt[j];
      if (!s) continue;
      if (s->origin_in_use == 2) {
        s->origin_in_use = 0;
      } else if (s->origin_in_use == 3) {
        s->origin_in_use = 0;
        ++s->nline;
        if (text->nlines < s->nline) text->nlines = s->nline;
      }
    }
  }
  return 0;
}

// Origins are reset first, then the groups rebuilt, then the result checked. Only the changes
// reported by the consistency check are counted, not those of the first two steps.
int preprocess_dim2_entities(GCO_block_struct* block) {
  if (!block || !block->gco_data) return 0;
  HEntity_definition* slots = block->gco_data;
  const int count = block->num_ents;
  int total = 0;
  for (int id = 0; id < count; ++id) {
    HEntity_definition& slot = slots[id];
    DIMENSION2* dim = slot_dimension(slot);
    if (slot.he_id < 0 || !dim || rendered(dim)) continue;
    log_debug("\nINFO : Preprocessing dim2 id %d", id);
    if (char* tag = get_tag_attribute(slots, id)) {
      log_continue(" '%s'\n", tag);
      gco_free(tag);
    } else {
      log_continue(own_text, "\n");
    }
    if (progress_switches.debug) print_dimension2(dim);
    reset_stxt_origin_use(slots, id);
    rebuild_dim2_text_groups(slots, id);
    // The rebuild is given the slot array, not this pointer, so the entity is fetched from its
    // slot again before it is used.
    dim = static_cast<DIMENSION2*>(slot.entity);
    if (dim->ngraphics < 0) dim->ngraphics = 0;
    const int n = check_dim2_consistency(slots, id);
    if (n > 0) {
      log_debug("INFO : %d mods made to dim2 id %d\n", n, id);
      if (progress_switches.debug) print_dimension2(static_cast<DIMENSION2*>(slot.entity));
      total += n;
    }
  }
  return total;
}

void pp_and_stroke_gco_block(GCO_block_struct* block, const char* debug_name) {
  if (run_settings.pp_pmi) {
    preprocess_dim2_entities(block);
    // Written before the stroke pass, so this dump shows the prepared dimensions and not yet their
    // strokes.
    if (debug_name && block) {
      std::string name = debug_name;
      name += ".pp";
      put_gco(name.c_str(), GCO_FORM_BINARY, block->gco_data, block->num_ents);
    }
  }
  if (run_settings.stroke_pmi) {
    run_stroke_engine(block);
    if (debug_name && block) {
      std::string name = debug_name;
      name += ".stroked";
      put_gco(name.c_str(), GCO_FORM_BINARY, block->gco_data, block->num_ents);
    }
  }
}
