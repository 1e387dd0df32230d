#pragma once
// The value texts of version 3 dimensions: decimal numbers, degrees with
// minutes, and degrees with minutes and seconds.

// The decimal mark of the model's dimensions: 2 a comma, anything else a
// point.  Set when the annotation reading of a model is prepared.
void set_dim_decimal_mark(int mark);
int dim_decimal_mark();

// Formats one value.  kind 4 is an angle (degrees), others lengths; unit
// selector 2 converts into the secondary unit first (times 25.4 under the
// units value 25.4, divided by 25.4 under 1).  precision >= 0: decimals,
// trailing zeros dropped; -2 degrees and minutes; other negatives degrees,
// minutes and seconds.  mode 1 also makes the text (`length` characters, not
// terminated, freed by the caller with gco_free); 0, or -1 when memory runs
// out.
int format_dim_number(int kind, double value, int precision, int unit, int mode, int& length, char** text);
// The dimension value formatter by its interface name: format_dim_number.
int format_dim_value(int kind, double value, int precision, int unit, int mode, int& length, char** text);
