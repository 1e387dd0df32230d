#pragma once
// What each drawing view shows: entities erased where the GCO view's
// entity mask, the view's visibility mask or an entity's blanked display
// row says so; bodies switched to hidden-line display where they ask for
// it; view-dependent entities moved into drawing space; and the view pass
// that makes every view of the drawings and applies all of this.  The view
// is always the one named in the current view name (drawings_ug.h).

#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/drawing_view.h"
#include "platform/nxopen/api/uf_types.h"

// 1 when the GCO type is switched off in the entity mask of the VIEW or
// DRAWING slot, 0 when on or beyond the mask, -1 for another kind of slot.
int check_entity_visibility_type(HEntity_definition* slots, int gco_id, int type);
// 1 when a display row of the entity (or, for an EDGE, of its curve) hides
// it whole in that view number, else 0.
int is_ent_blanked_in_view_ug(HEntity_definition* slots, int gco_id, int view_number);
// 0 or the last failing uc6400 status: every object of the occurrence but
// its bodies erased in the view.
int erase_occurrence_from_view_ug(tag_t occurrence, const char* view_name);

// 0 or the NX status of a failed erase.
int erase_entities_in_view(GCO_block_struct& block, int view_id, int gco_id);
// 1 when the body asks for hidden-line display in the view (then set), 0
// when not, -1 on error.
int check_hlr_erase_property(GCO_block_struct& block, int view_id, int body_id, int first, int last);
// 1 when the body owning the edge or face is erased in the view, 0 when
// not, -1 for an invalid tag.
int is_parent_body_erased(GCO_block_struct& block, int gco_id, tag_t tag, const char* view_name);
// Always 0; a failure is only logged.
int erase_body_in_view(tag_t body, const char* view_name);
// The status of the second move: the entity's object scaled and placed on
// the drawing by the view's scale, orientation and origin.
int move_view_entity_to_drawing(GCO_block_struct& block, int gco_id, int view_id, int drawing_id);
// 0 or the NX status of the failing call.
int set_view_display_parms(tag_t view, const char* view_name, int hidden_line);

// The view pass over [first, end) (extra slots after num_ents included
// where the entities are scanned).  0.
int create_drawing_views_ug(const char* output, int first, int end, int extra, double scale, std::vector<tag_t>* tags,
                            GCO_block_struct& block);
// 0 (its drawing made current, or not a drawing entity: index -1) or -1.
int open_drawing_of_entity_ug(HEntity_definition* slots, int count, int gco_id, int& drawing_index);
// The drawing-realm annotations erased from the views they are not shown
// in: the status of the last visibility write.
int set_annotation_view_visibility_ug(int first, int end, GCO_block_struct& block);
