/*
 * Readies the entity slots of a GCO block for NX. Expressions become NX objects in repeated
 * passes, and the tag of each is kept in its slot. Before annotations move into drawing space,
 * views that share a number get numbers of their own, and copies of their dependents are collected
 * and appended behind the block's entities. The copies are handled first, then the originals.
 * Failures of both add to the writer's shared error count, which can also cut the run over the
 * originals short.
 */
#include "nx/writer/structure/expressions_views.h"

#include <cstdlib>
#include <cstring>

#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "gco/records/sketch_records.h"
#include "model_ops/drawing_space.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int slot_type(const HEntity_definition& s) {
  return s.he_id >= 0 && s.header ? gco_dispatch_type(s.header->entity_type) : 0;
}

// A slot without expression text fails with UF_ERR_NULL_ARGUMENT and no NX call, so it fails again
// in each pass. The tg_id of -1 left by a failure is overwritten when a later pass succeeds.
bool try_expression(HEntity_definition* slots, int id, int& status) {
  const EXPRESSION* e = static_cast<const EXPRESSION*>(slots[id].entity);
  tag_t tag = NULL_TAG;
  status = e && e->expression ? UF_MODL_create_exp_tag(e->expression, &tag) : UF_ERR_NULL_ARGUMENT;
  const bool feat = run_settings.nx_writer.feat_diags != 0;
  if (status == 0) {
    slots[id].tg_id = static_cast<int>(tag);
    log_write("INFO : gco id %d UG id %d ent type Expression \n", id, static_cast<int>(tag));
    if (feat) log_debug("<FEAT> : expression '%s' created UG id %d\n", e->expression, static_cast<int>(tag));
    return true;
  }
  slots[id].tg_id = -1;
  if (feat) {
    report_uf_error("Failure to create expression object", status);
    log_error("ERROR : expression '%s' not created\n", e && e->expression ? e->expression : "");
  }
  return false;
}

// The link to a view is its number, not its slot index, so a view that changes its number loses
// its dependents unless they carry the new number too.
bool view_dependent_of(const HEntity_definition& s, int number) {
  return s.he_id >= 0 && s.header && s.header->realm == 'v' && s.header->realm_id == number;
}

}  // namespace

int create_expressions(HEntity_definition* slots, int count, int n, const int* ids) {
  int status = n;
  std::vector<int> pending;
  for (int k = 0; k < n; ++k) {
    const int id = ids[k];
    if (id < 0 || id >= count || slot_type(slots[id]) != GCO_EXPRESSION) continue;
    if (!try_expression(slots, id, status)) pending.push_back(id);
  }
  // A failed expression may refer to one created later in the same pass. For a, b, c where a needs
  // b and b needs c, the first pass creates c, the first retry b and the second a. Each useful
  // retry shortens the list by at least one, so n retries are enough, and a retry that creates
  // nothing ends the loop.
  for (int attempt = 0; attempt < n && !pending.empty(); ++attempt) {
    std::vector<int> still;
    for (int id : pending)
      if (!try_expression(slots, id, status)) still.push_back(id);
    if (still.size() == pending.size()) {
      pending.swap(still);
      break;
    }
    pending.swap(still);
  }
  if (!pending.empty()) log_error("ERROR : not all expressions created\n");
  return status;
}

void duplicate_shared_views(HEntity_definition* slots, int first, int count, std::vector<HEntity_definition>& extra) {
  int largest = 0;
  int extra_count = 0;
  std::vector<int> views;
  for (int i = first; i < count; ++i)
    if (slot_type(slots[i]) == GCO_VIEW && slots[i].entity) views.push_back(i);
  auto dependents = [&](int number) {
    int n = 0;
    for (int i = first; i < count; ++i)
      if (view_dependent_of(slots[i], number)) ++n;
    return n;
  };
  for (std::size_t a = 0; a < views.size(); ++a) {
    const VIEW* v = static_cast<const VIEW*>(slots[views[a]].entity);
    if (v->number > largest) largest = v->number;
    for (std::size_t b = a + 1; b < views.size(); ++b)
      if (static_cast<const VIEW*>(slots[views[b]].entity)->number == v->number) extra_count += dependents(v->number);
  }
  if (extra_count > 0) log_info("Info - %d extra GCO entities created for multiple views \n", extra_count);
  // New numbers start above the largest view number in the range, so they cannot meet an existing
  // one. With views numbered 1, 1 and 3, the second view becomes 4.
  int next = largest;
  for (std::size_t a = 0; a < views.size(); ++a) {
    VIEW* v = static_cast<VIEW*>(slots[views[a]].entity);
    for (std::size_t b = a + 1; b < views.size(); ++b) {
      VIEW* w = static_cast<VIEW*>(slots[views[b]].entity);
      // Equal names are separated even when the view numbers differ: a second "TOP" on drawing 2
      // becomes "TOP2". If the allocation fails, the old name stays.
      if (v->name && w->name && std::strcmp(v->name, w->name) == 0) {
        const std::string renamed = std::string(w->name) + std::to_string(w->drawing_id);
        char* text = static_cast<char*>(gco_malloc(renamed.size() + 1));
        if (text) {
          std::memcpy(text, renamed.c_str(), renamed.size() + 1);
          gco_free(w->name);
          w->name = text;
        }
      }
      if (w->number == v->number) {
        const int old_number = w->number;
        const int new_number = ++next;
        // The originals stay with the first view and the copies go to the second. They are put in
        // the vector, not in the slots, so the array being scanned neither grows nor moves here.
        for (int i = first; i < count; ++i) {
          if (!view_dependent_of(slots[i], old_number)) continue;
          HEntity_definition copy{-1, -1, nullptr, nullptr, nullptr, nullptr};
          if (copy_gco_data_entity(slots, i, &copy, 0) != 0 || !copy.header) continue;
          copy.header->realm_id = new_number;
          extra.push_back(copy);
        }
        w->number = new_number;
      }
    }
  }
}

int move_annotations_to_drawings(const char* output, int start, int end, double scale, std::vector<tag_t>* tags,
                                 int& extra_count, GCO_block_struct& block) {
  std::vector<HEntity_definition> extra;
  duplicate_shared_views(block.gco_data, start, end, extra);
  extra_count = static_cast<int>(extra.size());
  if (extra_count > 0) {
    // Growth leaves 100 spare slots: 495 entities, 10 copies and room for 500 give 605 slots. The
    // slots from the old capacity on are set empty, since realloc leaves them undefined. When it
    // fails, the old array stays valid and the copies, not yet in the block, are freed here.
    if (block.n_alloc < block.num_ents + extra_count) {
      const int wanted = block.num_ents + extra_count + 100;
      auto* grown = static_cast<HEntity_definition*>(
          gco_realloc(block.gco_data, static_cast<std::size_t>(wanted) * sizeof(HEntity_definition)));
      if (!grown) {
        for (HEntity_definition& e : extra) free_gco_entity(&e, 0);
        extra_count = 0;
        return -1;
      }
      for (int i = block.n_alloc; i < wanted; ++i) grown[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
      block.gco_data = grown;
      block.n_alloc = wanted;
    }
    for (int k = 0; k < extra_count; ++k) block.gco_data[block.num_ents + k] = extra[static_cast<std::size_t>(k)];
  }
  // Taken only now because the growth above may have moved the array.
  HEntity_definition* slots = block.gco_data;
  const int total = block.num_ents + extra_count;
  // The -2 means "not an annotation" and lets the two loops below differ: a copy is then written
  // as an ordinary entity, an original is left alone. A cross-hatch without graphics, or with
  // member entities, gives 0 and is neither moved nor written.
  auto move = [&](int id) {
    switch (slot_type(slots[id])) {
      case GCO_TEXT: return move_text_to_drawing(slots, total, id);
      case GCO_DIMENSION:
      case GCO_DIMENSION2: return move_dim2_to_drawing(slots, total, id);
      case GCO_X_HATCH: {
        const X_HATCH* x = static_cast<const X_HATCH*>(slots[id].entity);
        return x && x->ngraphics > 0 && x->nents == 0 ? move_xhatch_to_drawing(slots, total, id) : 0;
      }
      default: return -2;
    }
  };
  int last = 0;
  for (int id = block.num_ents; id < total; ++id) {
    if (last != 0) {
      ++nx_write.error_count;
      last = 0;
    }
    const int moved = move(id);
    last = moved == -2 ? write_member_entity(output, slots, total, id, scale, tags) : moved;
  }
  if (last != 0) {
    ++nx_write.error_count;
    last = 0;
  }
  for (int id = start; id < end; ++id) {
    // The limit is tested before the previous slot's failure is counted, so one more slot is
    // handled after the failure that reaches it. The loop over the copies has no such limit.
    if (nx_write.error_count >= nx_write.max_nerr) break;
    if (last != 0) {
      ++nx_write.error_count;
      last = 0;
    }
    const int moved = move(id);
    last = moved == -2 ? 0 : moved;
  }
  // The failure of the last slot examined counts too.
  if (last != 0) ++nx_write.error_count;
  return last;
}

// Code 5001 gives 6 and 5012 gives 0. As 0 is a valid result, callers must test for -1 to find an
// unknown code.
int gdt_characteristic_to_ug(int code) {
  static const int numbers[14] = {6, 12, 2, 10, 3, 1, 8, 7, 9, 4, 5, 0, 11, 13};
  return code >= 5001 && code <= 5014 ? numbers[code - 5001] : -1;
}
