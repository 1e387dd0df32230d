#pragma once
// The datum objects a dimension made by the writer itself is attached to:
// blanked NX points and lines in model space where the dimension's drawing
// graphics are, with the drawing's sheet view, the member views matched to
// the VIEW entities, the view that holds a drawing position, the mapping of
// a drawing position into model space through a view and the step that
// makes the entity's drawing current again once model geometry was made.
//
// A dimension takes up to kDatumObjects objects; created points and lines
// get association type 1 and modifier 1, a bare drawing position type 5
// with assoc_dwg_pos.  A gco id of -1 in a view id list names no view.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting.h"

constexpr int kDatumObjects = 3;

// The member views of the DRAWING of gco id `drawing` (its slot's tg_id),
// in the order NX lists them, each paired with the gco id of the VIEW it
// was written for (the NX name cut at its last underscore against the
// cleaned upper-case VIEW name); -1 for a view no VIEW matches.  The list
// is handed out (gco_free) in *view_ids, null for none.  The status of the
// last name query, or of the failed view query (then no views).
int get_drawing_view_ids(HEntity_definition* slots, int count, int drawing, int** view_ids, int* nviews);
// The sheet view of the drawing named `drawing_name`: its name in upper
// case followed by "@0".  0, or the NX status with the two error lines.
int ask_drawing_sheet_view(const char* drawing_name, tag_t* sheet_view);
// 1 when the VIEW of gco id `view` holds the drawing position strictly
// inside its extents, else 0 (also for -1 or a slot that is no VIEW).
int view_holds_point(const HEntity_definition* slots, int view, double x, double y);
// The candidate VIEW of the smallest extents diagonal, the earlier of
// equals; -1 for no candidate.
int select_smallest_view(const HEntity_definition* slots, const int* candidates, int count);
// The drawing position (in and out) carried into model space through the
// VIEW of gco id `view`: moved by -model_origin, divided by scale.x and
// turned by the transpose of model_to_draw.  0; -1 for a slot that is no
// VIEW, a zero scale or a refused transpose (the point unchanged).
int draw_point_to_model(const HEntity_definition* slots, int view, double point[3]);
// The drawing named exactly `name`: 0 with its tag, 1 when none is.
int find_drawing_by_name(const char* name, tag_t* drawing);
// Makes the DRAWING of gco id `drawing` current again after a switch back
// to drawing state: by its tag, else by its name, else (with the error line
// naming `caller`) through the legacy routine.  The status of the last NX
// call.
int restore_datum_drawing(HEntity_definition* slots, int drawing, const char* caller);
// A datum without an entity (he_id -1) holds its drawing position as two
// 32-bit floats in the bits of dim_point (x) and picture (y).
bool datum_dwg_pos_unset(const Gco_dim_datum* datum);
void datum_dwg_pos(const Gco_dim_datum* datum, double* x, double* y);
// The parameter a datum's dim_point holds as the bits of a 32-bit float.
double datum_point_param(const Gco_dim_datum* datum);
// Extension lines (graphics of type 1, lines) and arrows (terminator
// symbols of type 1) of the dimension.
void count_ext_lines_and_arrows(const DIMENSION2* dim, int* ext_lines, int* arrows);
// 0 (one view, or allowed), 1 (the drawing-realm object moved to the model
// object's view), 2 (both in the model object's view) or -99 (objects 0 and
// 1 in different views).  datum_ids may be null: no entity known.
int check_datum_views(const HEntity_definition* slots, const int* datum_ids, int nobjects, UF_DRF_object_t* objects);
// Replaces every object whose curve_ids entry is a drawing-realm curve (not
// -1) by a blanked model point at the curve's start, in the first member
// view holding it.  The status of the last NX call, or -1.
int check_datum_objects(HEntity_definition* slots, int count, int drawing, const int* curve_ids,
                        UF_DRF_object_t* objects, int nobjects);
// The fields of one object on the debug channel.
void print_datum_object(const UF_DRF_object_t& object);

// A blanked datum point at the model point: made in modelling state, named,
// blanked and marked, then the drawing state and the drawing restored.  On
// a made point the object takes it (type 1, modifier 1).  The status of the
// restore step; a failed creation is reported and leaves the object alone.
int create_model_datum_point(HEntity_definition* slots, int drawing, const double point[3], UF_DRF_object_t* object,
                             const char* caller);
// The same for a datum line between two model points; *line its tag (0
// when none was made).
int create_model_datum_line(HEntity_definition* slots, int drawing, const double start[3], const double end[3],
                            int index, UF_DRF_object_t* object, tag_t* line, const char* caller);
// A blanked point made where the display state is (on the sheet in drawing
// state): its tag, 0 when none was made.  `drawing_trace` picks the trace
// line of a drawing position point.
tag_t create_sheet_datum_point(const double point[3], bool drawing_trace);
