#pragma once
// The drafting preferences of a dimension: NX makes every drafting object
// with the part's current preferences, so right before a dimension, label,
// note or GD&T frame is made the look of the GCO entity is turned into
// them (text groups, arrows, extension lines, tolerance form, units, text
// orientation and placement, line fonts and widths).
//
// Text groups (first mpi entry, first mpr entry): Dimension Text (78, 32),
// Tolerance Text (81, 36), Appended Text (84, 40), Drafting Aid Text (87,
// 44).  Line groups (colour, font, width code): Extension Line 1 at 41,
// Extension Line 2 at 44, Arrow Line 1 at 47, Arrow Line 2 at 50, Arrow
// Head 1 at 53, Arrow Head 2 at 56.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// The text group from one text of a DIMENSION2: 0 when set, -99 when set
// but (qzd mode) no sub-text passed the aspect test, -1 when NX refused to
// give or take the preferences or the text has no sub-texts.  A null text
// gives 0 and changes nothing.  `unused` is not read.
int change_drafting_text2_ug(const Gco_char_block2* text, int first_mpi, int first_mpr, int unused,
                             int tolerance_type);

// The whole preference set from the DIMENSION2 of slot `gco_id` (or the
// record given), the text groups included: 0, or -1 when NX refused to
// give or take the preferences.  arc_id: the gco id of the arc of a radius
// dimension, or -1; appended_site 0 for none, else 1 to 6.  The record
// changes in three places: the arrows of a radial inner dimension and zero
// arrow lengths (qzd mode), and a "CR" sub-text taken out.
int change_drafting_parameters2_ug(HEntity_definition* slots, int unused, int gco_id, int value_index, int arc_id,
                                   int appended_site, DIMENSION2* dimension);

// The NX line font code (GCO fonts 2 to 7 kept, any other 1) to mpi[entry]
// and the width code to mpi[entry + 1].
void set_drafting_line_style_ug(int* mpi, int entry, int line_font, int line_density, double line_width);
// The NX width code of a GCO line density and width: 2 heavy, 3 thin, 0
// (specified) by the width (below 0.2: 3, below 0.5: 1, else 2), others 1.
int drafting_width_code(int line_density, double line_width);

// A radial (sub type 0 or 2) radius dimension whose sub-text reads "CR":
// mpi[17] (Radius Symbol) = 5 and that sub-text (or its text, when it is
// the only one) taken out of the dimension.  0.
int set_cr_radius_symbol_ug(DIMENSION2* dimension, int* mpi);
