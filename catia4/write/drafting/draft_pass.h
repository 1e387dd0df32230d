#pragma once
// The drafting pass of the CATIA V4 writer: before the model entities are
// written, every DRAWING of the block that passes the usage filter and the
// masks becomes a draft with its own view, a background view of the draft
// and one view per VIEW that the drawing lists, each view with its
// background plane, scale, translation, clipping box and layer filter.
// The pass keeps, per drawing, the table of its views, which the element
// writers (the views an entity is hidden or clipped in) and the drawing
// entity pass (what goes into which view) read.
#include <array>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// Results of a drawing.
constexpr int DRAWING_INVALID = 10001;
constexpr int DRAFT_NOT_CREATED = 10002;
constexpr int DRAFT_VIEW_NOT_CREATED = 10003;
constexpr int DRAFT_VIEW_NOT_CURRENT = 10004;
constexpr int DRAFT_VIEW_NOT_RESET = 10005;
constexpr int VIEW_NOT_CREATED = 10006;

// One row of a drawing's view table: the GCO id (slot index), the GCO
// number, the CATIA view number and the view's data position.  Row 0 is
// the drawing with its draft background view.
using Drawing_view_row = std::array<int, 4>;
using Drawing_view_table = std::vector<Drawing_view_row>;

// The pass: the result of the last drawing written (0 when none); the view
// tables of the drawings written, in slot order, in `drawings`.
int wr_drafting_catia(GCO_block_struct& block, int count, std::vector<Drawing_view_table>& drawings);
// One drawing: 0 or one of the results above (each also sets the run's
// error flag).
int wr_drawing_catia(int drawing, GCO_block_struct& block, int count, Drawing_view_table& table);
// One view of a drawing: 0 or the failing step's result.
int wr_view_catia(GCO_block_struct& block, int view, int& view_position, int drawing, int& view_number);
// The draft background view's description reset to the drawing's box.
int view_parms(int view_position, GCO_block_struct& block, int drawing);

// The view tables of the model being written (emptied when a model
// starts).
std::vector<Drawing_view_table>& session_drawing_views();
// The name a drawing's draft takes: its first 16 characters, or "d_" and
// its number for a name shorter than 2 characters (with a warning).
std::string draft_name_of(const char* name, int number);
// The name of a view's layer filter: "f_" and the view's name (cut to 70),
// or "f_" and its number in 10 places for a view without a name.
std::string layer_filter_name_of(const char* name, int number);
