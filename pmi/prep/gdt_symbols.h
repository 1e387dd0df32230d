#pragma once
// The GCO symbol-font character of a GD&T characteristic or size symbol,
// and a cross-hatch angle turned with its transform.

// The character code that stands for the GD&T code in a DIMENSION2 text
// (5001 to 5014 the characteristics, 5020 to 5023 the size symbols, 5101
// to 5103 the material modifiers); 32, a blank, for any other code.
int gdt_code_to_gco_char(int code);

// Adds the in-plane rotation of the transform (nine doubles, its 3x3 part
// row by row: the angle of the image of the x axis in the xy plane, in
// degrees) to the hatch angle *angle (degrees) in place.  Hatch lines
// repeat every half turn: whole half turns bring the sum into [0, 180),
// and an angle above 179 becomes 0, so the result lies in [0, 179].
void add_half_turn(const double* transform, double* angle);
