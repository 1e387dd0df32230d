#pragma once
// Which entities each 3D view shows: per-entity states
// (VX_GCO_OBJ_3D_VIEW_VIS, view_vis_attrs.h), the pairs of dimensions and
// the views that show them ("view_visible_pmi", 30301, both ways), and the
// visibility bit mask of every VIEW_3D ("VIEW ENT VIS BITMASK"), one per
// view: a view's later mask replaces its earlier one.

#include <vector>

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The NX objects that take part in view visibility: types 2, 3, 5, 6, 7,
// 9, 22, 25, 26, 45, 46, 139, 144, 151, 158, 164, 165, 197, 205, 251; part
// occurrences (63, 1, and 63, 0 as our layer answers them); solid bodies
// (70, 0).
bool is_view_object_type(int type, int subtype);
// The GCO type a visible object is matched to: 2 POINT, 3 STRING, 5 and 6
// CONIC, 9 PCURVE, 25, 26, 151, 158 DIMENSION2, 46, 197 PLANE, 63 DITTO,
// 70 BREPSOL; -1 for any other.
int nx_type_to_gco_type(int type);

// The view made the work view of the current layout and its objects (of
// is_view_object_type) listed: what it shows, the part occurrences of the
// body occurrences among them, then its view-dependent objects.  The view
// is fitted for the listing and put back afterwards.  0.
int list_vis_objects_in_view(tag_t view, const char* name, std::vector<tag_t>* objects);
// The bodies among the listed objects: an occurrence as its prototype.
void list_vis_bodies_in_view(const std::vector<tag_t>& objects, std::vector<tag_t>* bodies);

// The mask of the VIEW_3D of slot view_id over slots 0 .. n - 1 from the
// entities' per-view states, dimension pairs, the sorted visible tags and
// the view's own layer table (VX_GCO_VIEW_3D_LAYMASK; without one every
// layer shows and the layer rule of dimensions is off).  0, or -1 when
// the mask cannot be made.
int build_view_vis_bitmask(GCO_block_struct* block, int n, int view_id, const char* name,
                           const std::vector<tag_t>& visible);

// Dimensions of slots first .. *num_ents - 1 paired with the views that
// show them, and state 2 for the other entities each view shows (a view's
// VIEW_3D made when it has none).  0, or -1 when the working list cannot
// be made.
int read_view_visible_pmi(tag_t part, GCO_block_struct* block, int first, int* num_ents);
// For each VIEW_3D of slots first .. num_ents - 1: hidden components
// (state 0 of their DITTO), bodies blanked that the view does not show
// (and the dittos placing them), then its mask.  0.
int process_3d_view_dep_ents(GCO_block_struct* block, int first, int num_ents);

// The part the read opened (NULL_TAG: the display part is taken).
extern tag_t nx_views_input_part;

// The views of the part just read (slots from first on), when 3D views are
// read, for the input part (component parts too with read_assy_pmi): its
// VIEW_3D entities, the dimensions and entities they show, and for a
// component part their masks at once.  0.
int read_views_of_part(tag_t part, GCO_block_struct* block, int first);
// The view's masks on the debug channel: a title line, then one line per
// 64 bits, each byte as the number of its first bit and its bits from the
// top one.
void print_view_vis_bitmask(GCO_block_struct* block, int view_id);
// The explosion transforms of the dittos in every exploded VIEW_3D from
// slot first on, on the debug channel only: nothing changes.  The last NX
// status.
int report_exploded_views(GCO_block_struct* block, int first);
// After the whole read: the masks of every VIEW_3D from the first
// standalone one on, then (with exploded views read) the explosions
// reported.  0.
int finish_3d_view_masks(GCO_block_struct* block);
