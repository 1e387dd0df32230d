// Read-leg code, facet associations and invalidated solids.
#include "geometry/brep/topology/read_leg_marks.h"

#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"

namespace {

constexpr const char* ASSOCIATION_NAME = "VX_BODY_FACET_ASSOCIATION";

// The slot of `id` when it has a header of that type.
HEntity_definition* typed_slot(GCO_block_struct* block, int id, int type) {
  const Slot_type_rules rules{0, true, true, true};
  return gco_slot_type(block, id, rules) == type ? &block->gco_data[id] : nullptr;
}

void invalidate(GCO_block_struct* block, int id, int type) {
  if (HEntity_definition* slot = typed_slot(block, id, type)) slot->he_id = -1;
}

// Any slot of the block with a header (the geometry of faces and edges is
// of several types).
void invalidate_any(GCO_block_struct* block, int id) {
  // The id comes straight from a face or edge record and no type is checked, so the range test has
  // to stand before the slot is read.
  if (!block || id < 0 || id >= block->num_ents) return;
  HEntity_definition& slot = block->gco_data[id];
  if (slot.header) slot.he_id = -1;
}

}  // namespace

int set_gco_read_leg_code(GCO_block_struct* block, int code) {
  // A block without storage passes when n_alloc is 0: with num_ents 0 the search finds nothing and
  // the growth below supplies the slots.
  if (!block || (!block->gco_data && block->n_alloc > 0)) return -1;
  for (int id = 0; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (slot.header && slot.header->entity_type == GCO_DESIGN)
      return add_int_attribute(block, id, READ_LEG_CODE_KEY, "VX_ATTR_READ_LEG_CODE", code);
  }
  if (block->num_ents >= block->n_alloc) {
    // The two rules meet at 5000 slots: a block of 5000 asks for 1000 more, one of 6000 for 1200.
    const int request = block->n_alloc > 5000 ? block->n_alloc / 5 : 1000;
    if (increase_gco_block(block, request) != 0) {
      log_error(own_text, "set_gco_read_leg_code - failed to expand block\n");
      return -1;
    }
  }
  const int id = block->num_ents;
  // The reference is taken after the growth, since growing can give the block a new slot array.
  HEntity_definition& slot = block->gco_data[id];
  ENTITY_HEADER* header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'y', 'y', 'n');
  DESIGN* design = header ? create_design(-1) : nullptr;
  // The DESIGN is tried only once the header exists, so this one test covers both failures.
  // Nothing has been put in the slot or counted yet, and only the header may need freeing.
  if (!design) {
    if (header) free_entity_header(&header);
    log_error(own_text, "set_gco_read_leg_code - failed to create DESIGN header\n");
    return -1;
  }
  slot.header = header;
  slot.entity = design;
  slot.he_id = 1;
  ++block->num_ents;
  return add_int_attribute(block, id, READ_LEG_CODE_KEY, "VX_ATTR_READ_LEG_CODE", code);
}

// `own` both names the entity in the messages and shows that its kind is accepted: it stays null
// for any kind that name_kind does not know. `partner` serves the debug line only.
int put_body_facet_association_attr(HEntity_definition* slots, int id, int entity_kind,
                                    int associated_kind, int tag) {
  if (!slots || id < 0) return -1;
  HEntity_definition& slot = slots[id];
  const char* own = nullptr;
  const char* partner = nullptr;
  auto name_kind = [&](int kind) {
    if (kind == GCO_BREPSOL || kind == GCO_OPENSOL) {
      own = "BREPSOL";
      partner = associated_kind == GCO_FCETSOL2 ? "FCETSOL2" : "FCETSOL";
    } else if (kind == GCO_FCETSOL || kind == GCO_FCETSOL2) {
      own = kind == GCO_FCETSOL ? "FCETSOL" : "FCETSOL2";
      partner = "BREPSOL";
    }
  };
  // The type in the header decides when there is one, and entity_kind is then ignored.
  if (slot.header) {
    name_kind(slot.header->entity_type);
    if (!own) {
      log_error("ERROR: invalid type (%d) for 'put_body_facet_association_attr'\n",
                slot.header->entity_type);
      return -1;
    }
  } else {
    log_debug(own_text, "INFO : calling 'put_body_facet_association_attr', but no header\n");
    // An OPENSOL is accepted by its header but not through entity_kind: without a header it leaves
    // `own` null and the call ends with -1.
    if (entity_kind == GCO_BREPSOL || entity_kind == GCO_FCETSOL || entity_kind == GCO_FCETSOL2)
      name_kind(entity_kind);
    if (!own) {
      log_error("ERROR: invalid input ent_type (%d) for 'put_body_facet_association_attr'\n",
                entity_kind);
      log_error(own_text, "     : ent_type should be BREPSOL or FCETSOL or FCETSOL2\n");
      return -1;
    }
  }
  int existing = 0;
  if (find_body_facet_association(slots, id, &existing) == 1) {
    bool same = false;
    // The search above reports the first association only, but a slot can hold several, so all
    // items are compared. With tags 7 and 9 present, a call for 9 is told of 7 above, finds 9 here
    // and returns 1; a call for 12 logs the difference with 7 and goes on to add another item.
    for (int i = 0; i < slot.attributes->count; ++i) {
      const ATTRIBUTE_ITEM& item = slot.attributes->items[i];
      if (item.code == BODY_FACET_ASSOCIATION_KEY && item.value_type == 'i' && item.values &&
          item.nvalues > 0 && item.values[0].i == tag)
        same = true;
    }
    if (same) {
      log_info(own_text, "INFO : VX_BODY_FACET_ASSOCIATION already exists\n");
      return 1;
    }
    log_error("ERROR: VX_BODY_FACET_ASSOCIATION already exists (%d), but is different (%d)\n",
              existing, tag);
  }
  log_debug("INFO : Adding attr (VX_BODY_FACET_ASSOCIATION) ent type %s (tag %d) to gco entity "
            "type %s (gco id %d)\n",
            partner, tag, own, id);
  ATTRIBUTES* item = create_attributes(1900, 1, BODY_FACET_ASSOCIATION_KEY, 'k', ASSOCIATION_NAME,
                                       'i', 1, tag);
  if (!item || add_and_free_attributes(slots, id, item) != 0) {
    log_error(own_text, "Error: in malloc/realloc for VX_BODY_FACET_ASSOCIATION attr\n");
    return -1;
  }
  return 0;
}

int find_body_facet_association(const HEntity_definition* slots, int id, int* tag) {
  // The tag is set before the arguments are tested, so that each return of 0 leaves -1 in it.
  if (tag) *tag = -1;
  if (!slots || id < 0 || !tag) return 0;
  const ATTRIBUTES* record = slots[id].attributes;
  if (!record || !record->items) return 0;
  for (int i = 0; i < record->count; ++i) {
    const ATTRIBUTE_ITEM& item = record->items[i];
    if (item.code != BODY_FACET_ASSOCIATION_KEY) continue;
    // The first item with the code decides: when it holds no integer the search ends here, without
    // trying later items.
    if (item.value_type != 'i' || !item.values || item.nvalues < 1) return 0;
    *tag = item.values[0].i;
    return 1;
  }
  return 0;
}

// Only he_id is written; records and links stay as they are, so the walk can meet an edge or
// vertex several times, as with an edge shared by two faces, and setting -1 again does no harm.
int invalidate_brep_solid(GCO_block_struct* block, int id) {
  HEntity_definition* solid_slot = typed_slot(block, id, GCO_BREPSOL);
  if (!solid_slot) solid_slot = typed_slot(block, id, GCO_OPENSOL);
  if (!solid_slot) return -1;
  const auto* solid = static_cast<const BREPSOL*>(solid_slot->entity);
  int nfaces = 0;
  // faceid is one list running through the shells in turn, so its length is the sum of their
  // counts: shells of 3 and 2 faces give 5 entries. A missing count array gives 0 and no face is
  // visited.
  for (int s = 0; solid->nfaces && s < solid->nshells; ++s) nfaces += solid->nfaces[s];
  for (int f = 0; solid->faceid && f < nfaces; ++f) {
    const int face_id = solid->faceid[f];
    HEntity_definition* face_slot = typed_slot(block, face_id, GCO_FACE);
    if (!face_slot) continue;
    const auto* face = static_cast<const FACE*>(face_slot->entity);
    int uses = 0;
    // edgeptr likewise runs through all domains of the face, outer and inner loops alike.
    for (int d = 0; face->nedges && d < face->ndom; ++d) uses += face->nedges[d];
    for (int u = 0; face->edgeptr && u < uses; ++u) {
      // A positive entry is an edge id, a negative one the negated id of a vertex that is a loop
      // by itself, and 0 a use without an edge, which is skipped.
      const int entry = face->edgeptr[u];
      if (entry > 0) {
        HEntity_definition* edge_slot = typed_slot(block, entry, GCO_EDGE);
        if (!edge_slot) continue;
        const auto* edge = static_cast<const EDGE*>(edge_slot->entity);
        invalidate_any(block, edge->curvid);
        invalidate(block, edge->vertid[0], GCO_VERTEX);
        invalidate(block, edge->vertid[1], GCO_VERTEX);
        edge_slot->he_id = -1;
      } else if (entry < 0 && entry > -block->num_ents) {
        invalidate(block, -entry, GCO_VERTEX);
      }
    }
    invalidate_any(block, face->surfid);
    face_slot->he_id = -1;
  }
  solid_slot->he_id = -1;
  return 0;
}
