/*
 * Sets and clears bits in the visibility masks of the 3D views in a GCO block, where each bit
 * stands for one entity id. Marking goes down from a detail through its dittos and groups to
 * solids and faces, setting bits on the way; washing goes down the same structure and clears the
 * bits of what lies under a hidden group or ditto. Both change the mask stored in the view's
 * attributes in place and rely on it having a bit for each entity of the block. Ids index
 * gco_data, and the small lookup functions turn an invalid id or an unexpected entity type into
 * null or -1. Since details can refer to each other, marking keeps track of its path and washing
 * limits its depth.
 */
#include "catia5/read/annotations/view_masks.h"

#include <cstdlib>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/utilities/v4_settings.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"

namespace {

constexpr int debug_slot = 0;
constexpr int view_mask_code = 1;
// GEOMETRIC_SET kinds: a set of another kind is marked directly, as is the
// value no reader stores any more; a part or body is walked like a product
// instance.
constexpr int other_set_kind = 2;
constexpr int legacy_set_kind = -999999;
constexpr int part_or_body_kind = 5;

// The range check the other lookups build on: a negative id, one past the block or a slot without
// header all give null.
const ENTITY_HEADER* header_of(const GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  return block->gco_data[id].header;
}

int type_of(const GCO_block_struct* block, int id) {
  const ENTITY_HEADER* h = header_of(block, id);
  return h ? h->entity_type : -1;
}

bool shown(const GCO_block_struct* block, int id) {
  const ENTITY_HEADER* h = header_of(block, id);
  return h && h->visible == 'y';
}

// The member list of a DETAIL or GROUP slot; null for any other.
const DETAIL* members_of(const GCO_block_struct* block, int id) {
  // Groups are read through the DETAIL record as well, so one member loop serves both. The result
  // can also be null when the slot has no entity.
  const int type = type_of(block, id);
  if (type != GCO_DETAIL && type != GCO_GROUP) return nullptr;
  return static_cast<const DETAIL*>(block->gco_data[id].entity);
}

const DITTO* ditto_of(const GCO_block_struct* block, int id) {
  if (type_of(block, id) != GCO_DITTO) return nullptr;
  return static_cast<const DITTO*>(block->gco_data[id].entity);
}

int set_kind(GCO_block_struct* block, int id) {
  return VXC_get_integer_attribute(block->gco_data, id, "GEOMETRIC_SET");
}

bool has_context(GCO_block_struct* block, int id) {
  char* text = VXC_get_text_attribute(block->gco_data, id, "CONTEXT");
  std::free(text);
  return text != nullptr;
}

// The mask of a view when it holds a bit for every entity of the block.
unsigned char* view_mask(const GCO_block_struct* block, int id) {
  if (type_of(block, id) != GCO_VIEW_3D) return nullptr;
  const ATTRIBUTES* attributes = block->gco_data[id].attributes;
  if (!attributes) return nullptr;
  for (int i = 0; i < attributes->count; ++i) {
    const ATTRIBUTE_ITEM& item = attributes->items[i];
    if (item.code != view_mask_code) continue;
    // The first value is the number of bits, the second the mask itself. A mask of 80 bits in a
    // block of 100 entities is refused, because setting the bit of entity 90 would write past its
    // end.
    if (item.nvalues < 2 || !item.values || item.values[0].i < block->num_ents) return nullptr;
    return item.values[1].mask;
  }
  return nullptr;
}

struct Mark_walk {
  int debug;
  // Above 0, dittos of the two directly marked set kinds get their bit; 0 marks shown groups at
  // depth 0 and 1, and -1 marks them at any depth.
  int mode;
  int skip_ditto;
  // Dittos that refer to this detail are not followed.
  int outer_detail;
  // Nonzero follows dittos and groups without looking at their bits and also marks the other shown
  // members.
  int mark_all;
  GCO_block_struct* block;
  unsigned char* mask;
  std::vector<char> on_path;  // details being walked, against cycles

  void set(int id, const char* label) const { set_mask_bit(debug, id, label, mask); }

  // The detail's bit is set even if its members are not walked. on_path is cleared on the way out,
  // so a detail used by several dittos is walked for each of them and only a return into itself is
  // cut off.
  void walk(int detail, int depth) {
    set(detail, "Detail");
    const DETAIL* d = members_of(block, detail);
    // members_of() has to be tested first: it also proves that the id is a valid index for
    // on_path.
    if (!d || !d->member_ids || on_path[detail]) return;
    on_path[detail] = 1;
    for (int k = 0; k < d->num_ents; ++k) member(d->member_ids[k], depth);
    on_path[detail] = 0;
  }

  void member(int m, int depth) {
    if (!header_of(block, m)) return;
    const int type = type_of(block, m);
    const bool is_ditto = type == GCO_DITTO, is_group = type == GCO_GROUP;
    // Groups get the "no attribute" value without a lookup, so the kind test further down lets
    // them through.
    const int kind = is_ditto ? set_kind(block, m) : VXC_NO_INTEGER_ATTRIBUTE;
    if (is_ditto && !skip_ditto && mode > 0 && (kind == other_set_kind || kind == legacy_set_kind))
      set(m, "Ditto Entity");
    // A shown group with a CONTEXT text is neither marked nor walked into.
    const bool context = is_group && shown(block, m) && has_context(block, m);
    // Comes before the bit test below, so a group marked here is also walked in the same pass.
    if (is_group && shown(block, m) && !context && ((depth < 2 && mode == 0) || mode == -1))
      set(m, "Not Ditto Entity");
    if ((is_ditto || is_group) && shown(block, m) && !context &&
        (kind == VXC_NO_INTEGER_ATTRIBUTE || kind == part_or_body_kind)) {
      // A group's record has no detail id: only a ditto can lead back into
      // the outer detail.
      const DITTO* ditto = is_ditto ? ditto_of(block, m) : nullptr;
      const bool guarded = is_ditto && (!ditto || ditto->detail_id == outer_detail);
      if (!guarded && (mark_all || test_mask_bit(debug, m, "Ditto", mask))) {
        // Only groups add to the depth. A group inside a ditto's detail therefore has the same
        // depth as one next to the ditto, which matters for the limit in mode 0.
        if (is_ditto)
          walk(ditto->detail_id, depth);
        else
          walk(m, depth + 1);
      }
    }
    if (type == GCO_BREPSOL) {
      set(m, "Solid");
      if (const BREPSOL* solid = static_cast<const BREPSOL*>(block->gco_data[m].entity)) {
        int faces = 0;
        // faceid is one list over all shells, so its length is the sum of their face counts:
        // shells of 6 and 4 faces give 10 ids.
        for (int s = 0; solid->nfaces && s < solid->nshells; ++s) faces += solid->nfaces[s];
        for (int f = 0; solid->faceid && f < faces; ++f)
          if (header_of(block, solid->faceid[f])) set(solid->faceid[f], "Face");
      }
    }
    if (mark_all && !is_ditto && !is_group && shown(block, m)) set(m, "Ent");
  }
};

}  // namespace

void mark_detail_in_view_masks(std::FILE*, catia5_read_args& args, int mode, int detail_id, int skip_ditto,
                               int outer_detail, int depth, int mark_all, GCO_block_struct* block,
                               unsigned char** mask) {
  if (!block || !block->gco_data || !mask || !*mask || detail_id < 0 || detail_id >= block->num_ents) return;
  // The path markers are created for each call with one entry per entity, so separate calls do not
  // affect each other.
  Mark_walk walk{args.get_read_arg(debug_slot), mode,  skip_ditto, outer_detail,
                 mark_all,                      block, *mask,      std::vector<char>(block->num_ents, 0)};
  walk.walk(detail_id, depth);
}

// Treats each detail that has a 3D view but no ditto without a GEOMETRIC_SET attribute, the sign
// of an assembly. In the masks of its views, the block's plain, part and body dittos that have no
// bit yet are marked together with what they refer to.
void add_product_view_attributes(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block) {
  if (!block || !block->gco_data) return;
  const int debug = args.get_read_arg(debug_slot);
  for (int id = 0; id < block->num_ents; ++id) {
    if (type_of(block, id) != GCO_DETAIL) continue;
    const DETAIL* d = members_of(block, id);
    if (!d || !d->member_ids || d->num_ents <= 0) continue;
    bool assembly = false;
    int first_view = -1;
    for (int k = 0; k < d->num_ents && !assembly; ++k) {
      const int m = d->member_ids[k];
      if (type_of(block, m) == GCO_DITTO && set_kind(block, m) == VXC_NO_INTEGER_ATTRIBUTE) assembly = true;
      if (first_view < 0 && type_of(block, m) == GCO_VIEW_3D) first_view = k;
    }
    if (assembly || first_view < 0) continue;
    // Earlier members cannot be views; later ones that are not give a null mask and are skipped.
    for (int k = first_view; k < d->num_ents; ++k) {
      unsigned char* mask = view_mask(block, d->member_ids[k]);
      if (!mask) continue;
      for (int t = 0; t < block->num_ents; ++t) {
        const DITTO* ditto = ditto_of(block, t);
        if (!ditto) continue;
        const int kind = set_kind(block, t);
        // A ditto whose bit is already set is left alone, and so is its content.
        if ((kind != VXC_NO_INTEGER_ATTRIBUTE && kind != part_or_body_kind) || test_mask_bit(debug, t, "Ditto", mask))
          continue;
        // The ditto's own bit has to be set here, as the call below starts at its detail.
        set_mask_bit(debug, t, "Ditto", mask);
        // Mode -1 marks shown groups at any depth. Passing id as outer detail keeps the walk from
        // going back into the detail that owns the view, and with mark_all 0 nested dittos are
        // followed only if their bit is set.
        mark_detail_in_view_masks(progress, args, -1, ditto->detail_id, 0, id, 0, 0, block, &mask);
      }
    }
  }
}

void make_top_ditto_visible_in_capture_view(std::FILE* progress, catia5_read_args& args, int top_ditto,
                                            GCO_block_struct* block) {
  if (!block || !block->gco_data) return;
  const int debug = args.get_read_arg(debug_slot);
  // Only the variable's presence counts, not its value. When it is set, the loop below changes no
  // mask.
  const bool all_views = std::getenv("VX_CATIA5_TDV_ALL_VIEWS") != nullptr;
  const DITTO* top = ditto_of(block, top_ditto);
  for (int id = 0; id < block->num_ents; ++id) {
    const ENTITY_HEADER* h = header_of(block, id);
    if (!h) {
      if (progress) std::fprintf(progress, "ERROR: make_top_ditto_visible_in_capture_view no GCO header for gco id %d\n", id);
      continue;
    }
    // Only 3D views whose usage is not 'n' are changed. An id that is no ditto leaves top null,
    // and then nothing is marked.
    if (h->entity_type != GCO_VIEW_3D || h->usage == 'n' || all_views || !top) continue;
    unsigned char* mask = view_mask(block, id);
    if (!mask) continue;
    set_mask_bit(debug, top_ditto, "Ditto", mask);
    // The ditto's target is checked separately, since an id outside the block would have no bit in
    // the mask.
    if (header_of(block, top->detail_id)) set_mask_bit(debug, top->detail_id, "Detail", mask);
  }
}

namespace {

// Walks cut off at a nesting deeper than the block has entities: only a
// cycle gets there.
bool too_deep(const GCO_block_struct* block, int level) { return level > block->num_ents; }

// Only clears bits. While visible is nonzero the group's own bit decides for its members; once it
// is zero the group and everything nested in it are cleared. An inner group whose bit is set still
// loses it if the outer group's bit is not.
void group_walk(int debug, unsigned char* mask, GCO_block_struct* block, int group, int visible, int level) {
  if (too_deep(block, level)) return;
  if (visible)
    visible = test_mask_bit(debug, group, "Group", mask);
  else
    clear_mask_bit(debug, group, "Group", mask);
  const DETAIL* d = members_of(block, group);
  if (!d || !d->member_ids) return;
  for (int k = 0; k < d->num_ents; ++k) {
    const int m = d->member_ids[k];
    if (!header_of(block, m)) continue;
    if (type_of(block, m) == GCO_GROUP)
      group_walk(debug, mask, block, m, visible, level + 1);
    else if (!visible)
      clear_mask_bit(debug, m, "Group", mask);
  }
}

// With own nonzero a ditto's bit decides for what it refers to, as for groups. With own zero the
// bits of the dittos are neither read nor cleared, and each group found starts from its own bit.
// Members that are neither group nor ditto are left as they are.
void ditto_walk(int debug, unsigned char* mask, GCO_block_struct* block, int ditto, int own, int visible, int level) {
  if (too_deep(block, level)) return;
  if (own) {
    if (visible)
      visible = test_mask_bit(debug, ditto, "Ditto", mask);
    else
      clear_mask_bit(debug, ditto, "Ditto", mask);
  }
  const DITTO* record = ditto_of(block, ditto);
  const DETAIL* d = record ? members_of(block, record->detail_id) : nullptr;
  if (!d || !d->member_ids) return;
  for (int k = 0; k < d->num_ents; ++k) {
    const int m = d->member_ids[k];
    const int type = type_of(block, m);
    if (type == GCO_GROUP)
      group_walk(debug, mask, block, m, own ? visible : test_mask_bit(debug, m, "Group", mask), level + 1);
    else if (type == GCO_DITTO)
      ditto_walk(debug, mask, block, m, own, visible, level + 1);
  }
}

}  // namespace

// Checks the pointers once and starts at level 0; the recursion counts up from there to stop at
// cycles.
void wash_group_visibility(int debug, unsigned char* mask, GCO_block_struct* block, int group, int visible) {
  if (block && block->gco_data && mask) group_walk(debug, mask, block, group, visible, 0);
}

void wash_ditto_visibility(int debug, unsigned char* mask, GCO_block_struct* block, int ditto, int own, int visible) {
  if (block && block->gco_data && mask) ditto_walk(debug, mask, block, ditto, own, visible, 0);
}

void wash_capture_visibility(std::FILE*, catia5_read_args& args, CATUnicodeString document_type,
                             GCO_block_struct* block) {
  if (!block || !block->gco_data) return;
  const int debug = args.get_read_arg(debug_slot);
  const bool product = document_type == CATUnicodeString("CATProduct");
  for (int id = 0; id < block->num_ents; ++id) {
    if (type_of(block, id) != GCO_VIEW_3D || !block->gco_data[id].attributes) continue;
    unsigned char* mask = view_mask(block, id);
    // A missing attribute and a stored 0 both mean that this branch does not apply.
    const int managed = VXC_get_integer_attribute(block->gco_data, id, "MANAGED_HIDESHOW");
    if (managed != 0 && managed != VXC_NO_INTEGER_ATTRIBUTE && !product) {
      if (!mask) continue;
      for (int e = 0; e < block->num_ents; ++e) {
        const ENTITY_HEADER* h = header_of(block, e);
        // Only entities with usage 'n' serve as starting points; others are reached only through
        // them.
        if (!h || h->usage != 'n') continue;
        if (h->entity_type == GCO_GROUP)
          wash_group_visibility(debug, mask, block, e, test_mask_bit(debug, e, "Group", mask));
        else if (h->entity_type == GCO_DITTO)
          wash_ditto_visibility(debug, mask, block, e, 0, 1);
      }
    } else if (product && VXC_get_integer_attribute(block->gco_data, id, "PART CAPTURE VIEW") !=
                              VXC_NO_INTEGER_ATTRIBUTE) {
      if (!mask) continue;
      for (int e = 0; e < block->num_ents; ++e) {
        // For a part's capture view in a product, the groups directly in each detail are washed,
        // each starting from its own bit because visible is passed as 1.
        const DETAIL* d = type_of(block, e) == GCO_DETAIL ? members_of(block, e) : nullptr;
        for (int k = 0; d && d->member_ids && k < d->num_ents; ++k)
          if (type_of(block, d->member_ids[k]) == GCO_GROUP)
            wash_group_visibility(debug, mask, block, d->member_ids[k], 1);
      }
    }
  }
}
