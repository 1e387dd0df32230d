#pragma once
// Preparing the drawings of a block for a writer: texts, dimensions and
// cross-hatchings moved from the space of their view into the space of
// their drawing, the content of a drawing moved so that its sheet starts at
// a chosen origin, empty views removed and view and drawing extents fitted
// to their content.  Also the restoring of the usage marks that the group
// transformation leaves on group members.
//
// A view maps its points into the drawing by its scale (sx, sy), a rotation
// a and a translation t: x' = tx + cos(a) sx x - sin(a) sy y,
// y' = ty + sin(a) sx x + cos(a) sy y.  The rotation is draw_angle and t is
// draw_tr when the view's draw_data is 1; otherwise ("Warning - No
// draw_data for view (gco id %d)\n") the rotation is 0 and t the view's
// model_origin.  The view of an annotation is the first VIEW whose number
// is its header's realm_id; its drawing the first DRAWING slot whose he_id
// is the view's drawing_id.  Not re-entrant: the rotation of the move in
// progress is kept for add_rotation_degrees.

#include "gco/model/gco_block.h"

// Moves a TEXT in view space into drawing space: the header's realm becomes
// 'd' and its realm_id the drawing's number (-1 with "Error in finding
// drawing for text\n" when there is none), the origin is mapped and the
// base angle turned by the text angle rule.  0 when moved or not in view
// space; -1 for a slot that is no TEXT ("Error GCO object is not a text
// \n") or whose view is missing ("Error locating text view \n", nothing
// changed).
int move_text_to_drawing(HEntity_definition* slots, int count, int index);
// The same for a DIMENSION or DIMENSION2 ("Error in finding drawing for
// dimension\n" for another type, "Error locating dimension view \n"): its
// picture_number becomes the drawing's number too, and every text, line,
// arc and terminator symbol is mapped; references to curve and facet
// entities are left and reported.
int move_dim2_to_drawing(HEntity_definition* slots, int count, int index);
// The same for an X_HATCH ("Error GCO object is not a cross hatch \n" for
// another type, "Error locating cross hatch view \n"): its graphics items
// and hatch lines are mapped.
int move_xhatch_to_drawing(HEntity_definition* slots, int count, int index);
// Adds the rotation of the move in progress, in degrees, to an angle held
// in degrees; 360 is taken off when the sum exceeds 360.
void add_rotation_degrees(double* angle);

// Moves the content of every drawing whose sheet does not start at the
// origin (within 1e-6) so that it does, the sheet keeping its size and
// starting at 0.  Returns 0.
int reset_drawing_origin(GCO_block_struct* block, double origin_x, double origin_y);

// Removes the views that have neither model nor view entities and whose
// boundary cannot be determined (their he_id becomes -1), narrows the other
// views to their content, and fits every drawing to its views and drawing
// entities; views that a drawing lists but that no longer exist are taken
// off its list.
void remove_empty_views(HEntity_definition* slots, int count);

// Sets the usage 't' of every member of the GROUP back to 'g', restoring
// the members of a member group first.  0, or -1 for a slot without a
// header or of another type.
int restore_group_member_marks(HEntity_definition* slots, int index);
