#pragma once
// The loose 2D elements of a draft, written into the current view with the
// current layer, show, pick and colour: points (type 80), lines in their
// normal form (81), arcs (82) and ellipses (86); and the 2D geometry of
// drawings and views: GCO points, strings (two-point sections as lines,
// longer ones as curves), conics and pcurves of a drawing's or a view's
// realm, a view's entities first brought into drawing coordinates by its
// view matrix.
#include "catia4/write/draft_pass.h"
#include "gco/model/gco_block.h"

// Each: 0 or DRAFT_ELEMENT_FAILED; `element` the data position of the
// element's record.
int write_2d_point_element(double x, double y, int& element);
int write_2d_line_element(const double start[2], bool start_limited, const double end[2], bool end_limited,
                          int& element);
// Angles in degrees.
int write_2d_arc_element(double cx, double cy, double radius, double start, double end, int& element);

// An ellipse (86): rotation of its major axis, start and end in degrees.
int write_2d_ellipse_element(double cx, double cy, double major, double minor, double rotation, double start,
                             double end, int& element);

// The view-axis origin of the current view (x and y); 0 when the table has
// no entry for it.
void current_view_origin(double origin[2]);

// The normal form of the line from S to E seen from the view origin O:
// normal (nx, ny) with ny never negative, the signed distance of the line
// from O and the parameters t0 <= t1 of its ends along (ny, -nx); an end
// that is not limited lies at the model dimension.
void line_normal_form(const double origin[2], const double start[2], bool start_limited, const double end[2],
                      bool end_limited, double values[5]);

// A GCO string or conic of the drawing as 2D elements: the element of the
// last piece written (-2 nothing, -4 too short: result 100).
int wr_2d_string_catia(const HEntity_definition& slot, double start, double end, int& element);
int wr_2d_arc_catia(const HEntity_definition& slot, int& element);
int wr_2d_ellipse_catia(const HEntity_definition& slot, int& element);

// One POINT, CONIC, STRING or PCURVE of a drawing or of one of its views: 0 or the
// writer's result; -1 for an entity of another drawing or of a view
// without a row, -2 for a kind not written.  The slot's tg_id takes the
// element.
int wr_2d_geometry_catia(GCO_block_struct& block, int count, int id, const Drawing_view_table& table);

// Hides an element in the current view: nothing to do in a written model
// (the views' own lists carry it); 0.
int noshow_element_in_view(int element, int state);
// Makes each view of a drawing's table current in turn and hides in it the
// elements of the entities its VIEW erases: 0 or the failing view change.
int view_display(GCO_block_struct& block, const Drawing_view_table& table, int count);
struct DIMENSION2;
// Whether a DIMENSION2 goes as a drafting symbol ("draw_symbols" 2 always;
// 1 but for a text dimension of no graphics, in the drawing also of no
// terminator symbols and at most one text of at most one sub-text) rather
// than as loose elements.
bool dimension_as_symbol(const DIMENSION2& d, bool view_realm);
// A DIMENSION2 or X_HATCH of the drawing of `drawing_number`, of one of its
// views, or (with "draw_model_text" and a drawing of one view) a model
// dimension, written into its view: dimensions as symbols or loose
// elements, cross-hatchings (with "draw_symbols" 1 or 2) as symbols.  0 or
// the writer's result; -1 when the entity is not the drawing's.
int wr_draft_annotation_catia(GCO_block_struct& block, int id, int drawing_number, const Drawing_view_table& table);

// The drawing entity pass: every drawing's 2D geometry written into its
// draft, the draft's own view current at the end of each.  The result of
// the last drawing.  The entities of drawings and views that the pass
// leaves out (cross-hatchings without "draw_symbols", entities that no
// written drawing holds) are named per kind with their count on the
// warning channel and counted in `not_written`, with the entities whose
// writing failed.
int wr_draft_entities_catia(GCO_block_struct& block, int count, const std::vector<Drawing_view_table>& drawings,
                            int* not_written = nullptr);
