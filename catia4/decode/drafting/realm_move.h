#pragma once
// Moving dimensions and draw arrows from a view's coordinates onto the
// drawing sheet (dim_draw_realm).
#include "gco/model/gco_block.h"
#include "gco/records/annotation_types.h"

// A view's placement on its sheet: scale, angle (degrees), translation.
struct View_placement {
  double scale = 1;
  double angle = 0;
  double tx = 0, ty = 0;
};

// Moves the DIMENSION or DIMENSION2 of slot i onto the drawing: 0 (moved, or
// already on a drawing plane) or -1 (no view of its picture among the slots
// before it, another record, or unreadable view data; the record is then
// unchanged).
int move_dim_to_draw(int model, HEntity_definition* slots, int i, int plane);

// The drawing point of a view point.
void rotate_view_point(const View_placement& v, double p[2]);
// A point, the two ends of a line, and an arc (its origin onto the drawing,
// its radius scaled and its angles, in radians, turned by the view) moved
// in place.
void move_dim_point(const View_placement& v, Gco_xy& point);
void move_dim_line(const View_placement& v, Gco_xy& start, Gco_xy& end);
void move_dim_arc(const View_placement& v, Gco_xy& origin, double& radius, double& start, double& end);
// A dimension angle (degrees) turned by the view angle and brought back
// into 0 to 179.
void add_view_angle_deg(const View_placement& v, double& angle);
// A text origin onto the drawing and its angle (radians) turned by the view.
void move_dim_text_origin(const View_placement& v, const char* label, int index, double origin[2], double& angle);
