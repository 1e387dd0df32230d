#pragma once
// GCO points and curves made as kernel geometry for the body builders (edge
// curves, the generators of swept surfaces, vertex points), the kernel's
// tag and integer lists, and the error report that ends an operation.
//
// Lengths go to the kernel divided by the run's kernel scale
// (run_settings.scale); directions are not scaled.  A sense of +1 keeps a
// curve's direction, -1 reverses it.  Every routine returns 0 on success and
// reports its failure on the error channel.

#include <cstdarg>

#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"

struct CONIC;
struct GENERATOR;
struct PCURVE;
struct STRING;
struct VERTEX;

// Writes the message on the error channel with its values; returns -1.
int log_error_fail(const char* format, ...) GCV_PRINTF(1, 2);

// The curve of the slot by its type: CONIC (word "arc" for an arc, else
// "conic"), STRING ("string"), PCURVE ("pcurve"); -1 for another type (the
// word left alone).  *word is one of these fixed texts.
int gco_curve_to_ps(HEntity_definition* slot, int sense, const char** word, int* tag);

// A pcurve as a kernel B-curve: trimmed to its range first (in place),
// joints of full multiplicity whose poles are collinear removed, a failed
// creation retried once with its collapsed end spans cut off (with
// fix_degen).  0 or -1.
int pcurve_to_ps(PCURVE* pcurve, int sense, int* tag);
// An arc as a circle (with pstrim the piece between its ends), an ellipse
// as an ellipse or, when the kernel refuses it, as a B-curve, a hyperbola
// or parabola as a B-curve.  0, -1 or the kernel's failure code.
int conic_to_ps(CONIC* conic, int sense, int* tag);
int circle_to_ps(const CONIC* conic, int sense, int* tag);
int ellipse_to_ps(const CONIC* conic, int sense, int* tag);
// A string as one curve: a line for two points, else the polyline as a
// B-curve of degree 1.  Sections that meet end to end are one polyline; a
// string whose sections do not meet is refused.  0, -1 or the kernel's
// failure code.
int string_to_ps(const STRING* string, int sense, int* tag);

// The generator of a swept or ruled surface in its own direction: an arc as
// the piece of its circle between its ends, other conics and strings as
// B-curves, a pcurve as itself.  0 or -1.
int generator_to_ps(const GENERATOR* generator, int* tag);
int generator_conic_to_ps(const CONIC* conic, int* tag);
int string_pcurve_to_ps(const STRING* string, int* tag);

// Kernel points of a position and of a VERTEX's org.  0 or -1.
int create_ps_point(const double point[3], int* tag);
int create_ps_vertex_point(const VERTEX* vertex, int* tag);

// Kernel lists of tags and of integers, filled from position 1.  0 or -1.
int create_ps_tag_list(const int* tags, int count, int* list);
int create_ps_int_list(const int* values, int count, int* list);
