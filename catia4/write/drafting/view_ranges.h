#pragma once
// The views an element is hidden in, clipped in or drawn with another line
// type in, as the data records of a model entity carry them (sub-record
// 44) while drafts are written:
// - the hidden-view list (16-byte entries) of points, planes, surfaces,
//   solids and texts: one entry per view that erases the entity;
// - the curve view list (32-byte entries) of conics, strings and curves:
//   views that erase it, depth clipping of views, the invisible segments
//   and line types of the entity's display rows per view.
// Both lists live in the writer state (writer_state.h) and are built
// afresh for each entity.
#include <vector>

#include "catia4/write/drafting/draft_pass.h"
#include "gco/model/gco_block.h"

// The drafting condition of the model pass: drafts are written, the draw
// class of the masks is on, "draw_lines" is set and the output is no CATIA
// V3 model.
bool view_lists_wanted();
// Builds the list that the entity's kind carries (none for other kinds).
void prepare_view_lists(GCO_block_struct& block, int id, const std::vector<Drawing_view_table>& drawings);

void collect_view_hidden_list(GCO_block_struct& block, int id, const std::vector<Drawing_view_table>& drawings);
void add_view_hidden_entry(int view_number, int flag);

void wr_zclip_visibility_catia(GCO_block_struct& block, int id, const std::vector<Drawing_view_table>& drawings);
// Appends a curve view entry (mode = 8 x flag); nothing when start > end.
void add_view_range_entry(int entity_type, int view_number, int flag, double start, double end);
// The view's visible-with-own-type entries become hidden; without a hidden
// entry the whole curve is hidden in the view.
void hide_in_view_entry(int entity_type, int view_number);
// The view's visible entries take the line type; a view without entries
// gets one whole-curve line-type entry.
void mark_view_line_type_entry(int view_number, int line_type_code);
