#pragma once
// Element decoding: the geometry data of an element copied out of the model
// file, its decoding into one GCO record by reader type code, the decoders
// of points, lines, planes and conics, and the per-element error and
// progress lines of the read.
#include "gco/model/gco_block.h"

// Copies the element's geometry data (doublewords in the model's form) into
// `buffer`, whose capacity in doublewords is `size` on entry; `size` is the
// element's data size on return.  status 0, -1 buffer too small (nothing
// copied; a capacity of 0 or less is too small for any data), 153 unknown
// type, 1997 a curve without geometry, or the record decoder's code.
void dr_cat_data(int model, int element, int& size, double* buffer, int& status);

// dr_cat_data into a growable buffer of `capacity` doublewords.
int read_element_data(int model, int element, int size, double** buffer, int* capacity);

// One GCO entity from the element data into the slot (header and record):
// 0, or -1 (the header is then left untouched).
int dr_cat_ent(int model, int element, const double* data, int n, int type, int subtype, int layer, char usage,
               HEntity_definition* slot);

// True for the reader types whose decoder dr_cat_ent has.
bool dr_cat_ent_reads(int type);

// "Error: for catia id ..." for an element that could not be read.  A line
// identical to the one before it is not written again but counted;
// end_catia_entity_errors writes the count ("... (repeated N times)", N the
// lines not written) and starts anew.  The model read ends every run.
void log_catia_entity_error(int model, int element, int type);
void end_catia_entity_errors();
void log_processed_entity(int model, int element, int layer, const char* label, int gco_id);

// The decoders: (data, n doublewords, record out) -> 0 or -1.
int read_point_data(const double* data, int n, void** record);
int read_line_data(const double* data, int n, void** record);
int read_plane_data(const double* data, int n, void** record);
int dr_cat_arc(const double* data, int n, void** record);
int read_ellipse_data(const double* data, int n, void** record);
int read_parabola_data(const double* data, int n, void** record);
int read_hyperbola_data(const double* data, int n, void** record);
int read_general_conic(const double* data, int n, void** record);
int decode_circle_element(const double* data, int n, void** record);
int decode_ellipse_element(const double* data, int n, void** record);
int decode_parabola_element(const double* data, int n, void** record);
int decode_hyperbola_element(const double* data, int n, void** record);
int read_draw_point(const double* data, int n, void** record);
int read_draw_line(const double* data, int n, void** record);
int read_draw_circle(const double* data, int n, void** record);
int read_draw_ellipse(const double* data, int n, void** record);
int read_draw_parabola(const double* data, int n, void** record);
int read_draw_hyperbola(const double* data, int n, void** record);

// atan(sinh(t)), the angle of a hyperbolic parameter, in a form whose
// terms cannot overflow (2 atan(tanh(t / 2))): finite for every finite t.
double atan_sinh(double t);
