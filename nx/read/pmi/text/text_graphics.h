#pragma once
// NX-drawn text strokes as graphics of a dim2.

#include "gco/records/dimension2.h"
#include "nx/writer/services/text_capture.h"

// Appends a render-text graphic (type 12) per drawn segment (a line from
// the point before, sub_type 0; a move starts a new polyline) and per arc
// (sub_type 1) of the capture, in the colour, font and density of the
// three integer preferences from first_entry (font 1 for the drafting-aid
// entry 87), width -1: 0; -1 without memory (what was appended stays).
int pen_data_to_dim2_graphics(DIMENSION2* dim2, const pen_data* data, int first_entry, const int* mpi);

// Logs the capture's points, arcs and orientation at the debug level.
void log_pen_data(const pen_data* data);
