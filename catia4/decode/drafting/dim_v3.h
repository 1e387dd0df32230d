#pragma once
// Version 3 dimension elements into DIMENSION2 records: the entry, the
// steps the kind readers share, the distance reader and the texts.
#include "catia4/decode/drafting/dim_geometry.h"
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// Reads the dimension element into slot `count`: 0 when made, else the
// failing reader's status or -1 (the slot count unchanged).
int dr_cat_dim_v3(int model, int element, int layer, char usage, int plane, int colour, int& count,
                  HEntity_definition* slots);

// The distance reader: 0 or -1.
int dr_cat_dim_distance(int model, int element, int plane, char realm, int colour, int count,
                        HEntity_definition* slots, DIMENSION2* record);

// The angle reader: 0 or -1.
int dr_cat_dim_angle(int model, int element, int plane, char realm, int colour, int count,
                     HEntity_definition* slots, DIMENSION2* record);

// The radius and diameter reader: 0 or -1.
int dr_cat_dim_radius(int model, int element, int plane, char realm, int colour, int count,
                      HEntity_definition* slots, DIMENSION2* record);

// The ANSI layout of a distance: the texts of the table are laid out level
// with the view (angle in radians) on the line between the first two
// symbol positions, or on the first of the extension segments (x1, y1, x2,
// y2; in and out) that the text box touches; without segments `gap` gets
// the gap's start and end (x, y, x, y).  Always 0.
int dim_text_gap_linear(Dim_table& tbtxt, int nvals, const double first[2], const double second[2], double gap[4],
                        int segment_count, double segments[][4], int symbol_count, double view_angle);

// The ANSI layout of an angle: the texts of the table laid out level on the
// arcs about the centre (radius r, dimension angle in degrees); gap k of the
// arc of value k (start and end angle, radians) spans where its text box
// crosses the arc, empty at the arc's middle when it does not; `gaps` holds
// 2 words per arc.  Always 0.
int dim_text_gap_angular(Dim_table& tbtxt, int symbol_count, int nvals, const double* values, double* gaps,
                         const double centre[2], double radius, double dim_angle);

// The ANSI layout of a radius or diameter (record kind 1 to 6): the texts
// laid out level with the view (angle in radians) on a dimension line; the
// lines (x1, y1, x2, y2 each; `nl` in and out, room for `capacity`) that the
// text box crosses are shortened, split or removed.  `positions` holds the
// symbol positions (x, y).  Always 0.
int dim_text_gap_radial(Dim_table& tbtxt, int kind, int& nl, int symbol_count, const double* positions, int capacity,
                        double* lines, double view_angle);

// One text item per text entry (kinds 1 to 7) of the table.  Always 0.
int add_dim_texts(DIMENSION2* record, int colour, const Dim_table& tbtxt);
