#pragma once
// What each view shows, as attributes of the GCO block: the visibility bit
// mask of a view ("VIEW ENT VIS BITMASK", code 1, class 'k': the bit count
// and the bytes), the own layer flags of a 3D view
// ("VX_GCO_VIEW_3D_LAYMASK", 20141222, 256 ints, flag k for layer k + 1),
// and the per-entity, per-view state ("VX_GCO_OBJ_3D_VIEW_VIS", 20150109,
// three ints: the view's gco id, its NX tag, the state; above 0 shown).
//
// A mask of n bits has the layout of gco/model/attributes.h: view_mask_bytes
// (n) bytes, the bit of gco id g in byte g / 8 under 0x80 >> g % 8 (gco id
// 0 is the top bit of the first byte).  Only ids 0 to n - 1 are ever set.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

constexpr int VIEW_VIS_BITMASK_CODE = 1;
constexpr int VIEW_3D_LAYMASK_CODE = 20141222;
constexpr int OBJ_3D_VIEW_VIS_CODE = 20150109;

// A zeroed mask of `bits` bits (view_mask_bytes(bits) bytes).
std::vector<unsigned char> new_view_mask(int bits);
// Sets, or tests, the bit of gco id g; an id outside 0 .. bits - 1 is
// never set and tests clear.
void set_view_mask_bit(unsigned char* mask, int bits, int g);
bool view_mask_bit(const unsigned char* mask, int bits, int g);
// The mask of the slot's first code-1 item (null when it has none), its
// bit count in *bits.
const unsigned char* view_vis_mask(HEntity_definition* slots, int id, int* bits);

// The entity's VX_GCO_OBJ_3D_VIEW_VIS item for the view of gco id view_id:
// 1 when one exists (it keeps its state: the first state recorded wins, a
// line says whether the new one agreed), else the item is added and 0; -1
// when it cannot be added.
int set_obj_3d_view_vis_attr(HEntity_definition* slots, int gco_id, int view_id, tag_t view_tag, int state);
// The state of that item, or -1 when the entity has none for the view.
int get_obj_3d_view_vis_state(HEntity_definition* slots, int gco_id, int view_id);
// How the entity's VX_GCO_OBJ_3D_VIEW_VIS items rule it in the view of
// slot view_id, in item order: an item for this view (its gco id and its
// NX tag) decides, 1 for a state above 0, else 0; failing that, 0 when an
// item for another view has a state above 0; -1 when nothing decides.  An
// item naming no VIEW_3D is passed over with a line.
int obj_3d_view_vis_rule(HEntity_definition* slots, int gco_id, int view_id);

// Gives slot view_id the "VIEW ENT VIS BITMASK" item of nbits bits for the
// objects visible_tags[0 .. count) that NX lists as visible in the view
// named view_name: every slot 0 .. nbits - 1 whose he_id is a listed tag
// gets its bit (an EDGE its curve's too); a solid body counts only when
// one of its faces, or else one of its edges, is listed too.  An earlier
// mask item of the slot is replaced, its other attributes kept.  0.
int create_view_vis_attr(int nbits, HEntity_definition* slots, int view_id, const char* view_name,
                         const tag_t* visible_tags, int count);

// The view's own layer flags (count of them) as VX_GCO_VIEW_3D_LAYMASK: -1
// when slot view_id is no VIEW_3D, 1 when it already has the item, else 0
// (-1 when it cannot be added).
int add_view_3d_laymask_attr(HEntity_definition* slots, int view_id, int count, const int* layer_flags);

// Sets in `mask` (nbits bits) the bits of the members of the DITTO's
// DETAIL that the view shows: a model-space member other than a VIEW_3D
// with visible 'y', shown by its VX_GCO_OBJ_3D_VIEW_VIS rows (a row for
// this view decides; else every row for another view must have a state of
// 0 or less), on a layer L of 1 .. count whose flag L - 1 is 1.  A DITTO
// member goes one level down (nested placements at most 64 deep), an EDGE
// member sets its curve's bit too.  -1 when slot ditto_id is no DITTO,
// else 0.
int add_ditto_view_vis(HEntity_definition* slots, tag_t view_tag, int ditto_id, int view_id, const char* view_name,
                       unsigned char* mask, const int* layer_flags, int count, int nbits);

// 1 when slot id holds an entity of the GCO type of the NX type (2 POINT,
// 3 STRING, 5 and 6 CONIC, 9 PCURVE, 13, 25, 26 and 202 DIMENSION2), else
// 0.  tag only names the object in the diagnostics.
int ug_type_matches_gco(tag_t tag, HEntity_definition* slots, int id, int nx_type);

// 1 when tag is among the first count entries of the ascending list.
int tag_in_sorted_list(tag_t tag, const tag_t* list, int count);
