#pragma once
// The visibility masks of capture views (one bit per gco id in the code-1
// attribute of a VIEW_3D) made consistent with the product structure: what
// a shown ditto brings is shown with it, the views of a product's parts
// show the instances of those parts, the top ditto is shown in the part's
// own views, and a hidden group hides everything inside it.

#include <cstdio>

#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_string.h"

class catia5_read_args;

// Sets the bit of `detail_id` ("Detail") and walks its members: a solid is
// marked with every face, a ditto of GEOMETRIC_SET 2 (or -999999) when
// `skip_ditto` is 0 and `mode` is above 0, a shown group without CONTEXT
// text ("Not Ditto Entity") when `depth` is below 2 and `mode` 0, or `mode`
// -1; with `mark_all` every other shown plain member ("Ent").  A shown
// ditto or group of no set kind (GEOMETRIC_SET absent or 5), without
// CONTEXT text and whose bit is set (any bit with `mark_all`) is walked in
// turn: a ditto through its detail unless that is `outer_detail`, a group
// as itself one level deeper.  A detail already on the walk's path is not
// entered again.  The mask must hold a bit for every entity of the block.
void mark_detail_in_view_masks(std::FILE* progress, catia5_read_args& args, int mode, int detail_id, int skip_ditto,
                               int outer_detail, int depth, int mark_all, GCO_block_struct* block,
                               unsigned char** mask);
// The same walk under the name the capture reader calls it by.
inline void mask_detail_members(std::FILE* progress, catia5_read_args& args, int part_flag, int detail_id,
                                int ditto_flag, int excluded_detail, int depth, int all, GCO_block_struct* block,
                                unsigned char** mask) {
  mark_detail_in_view_masks(progress, args, part_flag, detail_id, ditto_flag, excluded_detail, depth, all, block,
                            mask);
}

// The three steps of the capture-view pass, run in this order.  Each works
// on the views whose mask covers every entity of the block and leaves a
// shorter mask as it is.
//
// In every view that a part detail holds (a detail without a product
// instance among its members), every ditto of no set kind that the view
// does not show is shown with what it brings.
void add_product_view_attributes(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block);
// The top ditto and its detail shown in every view inside a detail, unless
// VX_CATIA5_TDV_ALL_VIEWS is set.  A slot without a header is reported in
// the progress file.
void make_top_ditto_visible_in_capture_view(std::FILE* progress, catia5_read_args& args, int top_ditto,
                                            GCO_block_struct* block);
// Hidden groups hide their content: in the views that manage hide and show
// of a part (not a "CATProduct") from every top-level group and ditto, in a
// product's part capture views from every group inside a detail.
void wash_capture_visibility(std::FILE* progress, catia5_read_args& args, CATUnicodeString document_type,
                             GCO_block_struct* block);

// The group walk: with `visible` set the group's own bit decides, without
// it the group's bit is cleared; member groups are walked with that flag,
// other members are cleared when it is not set.
void wash_group_visibility(int debug, unsigned char* mask, GCO_block_struct* block, int group, int visible);
// The ditto walk: with `own` set the ditto's bit is kept when `visible` is
// set and cleared when not; the groups of its detail are walked (each by
// its own bit when `own` is not set), its dittos in turn.
void wash_ditto_visibility(int debug, unsigned char* mask, GCO_block_struct* block, int ditto, int own, int visible);
