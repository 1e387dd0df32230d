#pragma once
// Drafts and views: one DRAWING per wanted draft and, behind it, one VIEW
// per view of the sheet with its placement, orientation, layer mask and
// visibility bit mask; the view that stands for the sheet itself, merged
// into the drawing on request (VXC_DEV).
#include <vector>

#include "gco/model/gco_block.h"

// Reads one draft into the block from slot `count` on.  The block grows when
// the drawing and its views need more room.  On success `count` is the slot
// behind the last view and the drawing's slot is appended to `drawings`.
// 0 when the draft was read or is not wanted; -1 when a view's data cannot
// be read (`count` and `drawings` then stay as they were), or when the block
// cannot hold the draft.
int RD_draft_CATIA(int model, int draft, GCO_block_struct& block, int& count, std::vector<int>& drawings);

// The gco id of the drawing's equivalent view in `result`, or -1; always 0.
int get_draw_equiv_view(const HEntity_definition* slots, int count, int drawing, int& result);

// Merges view slot `view` into the drawing of slot `drawing`: the drawing
// takes the view's number, loses the view from its list, and every other
// view is shifted by -translation; the view's he_id becomes -1.  Always 0.
int merge_view_draw(HEntity_definition* slots, int drawing, int view, const double translation[2]);

// The drawing number counter of the run (the first drawing gets -2).
int next_drawing_number();
void reset_drawing_numbers();
