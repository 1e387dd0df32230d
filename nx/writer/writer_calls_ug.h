#pragma once
// The few routines of the write leg and of the curve creators that the
// surface, face and coordinate-system creators call: the NX failure text,
// the status report of an NX call, the per-entity log line, the blanked
// mark, the NX matrix of an orientation and the curve creators that make
// generator and edge curves.  They are kept in their own namespace, each
// with the name and arguments of the routine it stands for, so that the
// write leg's own routines take their place where both are linked.

#include <cstddef>

#include "platform/nxopen/uf_types.h"

struct CONIC;
struct STRING;
struct PCURVE;
struct HEntity_definition;

namespace writer_calls {

// NX's text for the status into the buffer (at least 133 bytes), or the
// fallback when NX has none.
const char* fail_text(int status, char* buffer, const char* fallback);
// "ERROR : %s - %s\n" on the error channel for a non-zero status with an
// NX text; the status is returned.
int report_uf_error(const char* call, int status);
// The per-entity line of the progress file: the error line for a non-zero
// result, nothing for a tag below 1, else the written line with the kind.
void report_entity_written(int gco_id, tag_t tag, int result, const char* kind);
// The null attribute "VX_BLANKED" on the object: the NX status.
int set_blanked_attribute(tag_t tag);
// True when the environment variable is set (any value).
bool env_set(const char* name);

// The NX matrix of nine doubles in the CONIC's orient layout (the first
// column the x axis, the second the y axis): 0; -1 for axes that make no
// matrix, and -1 with the error status set when NX refuses the matrix.
int create_ug_matrix(const double orient[9], tag_t* matrix);
// The curve creators: 0 with the tag, else non-zero with the tag 0.
// Arcs and ellipses; other conic forms give -1.
int create_ug_conic(CONIC* conic, tag_t* tag);
// Each section a line (two points) or a degree-1 spline; the tag is the
// last curve's.
int create_ug_string(const STRING* string, tag_t* tag);
// A B-spline of the PCURVE, cut back to its extents first when its trim
// flag is set.
int create_ug_spline(PCURVE** pcurve, tag_t* tag);
// By the slot's type: CONIC, STRING or PCURVE; -1 for any other.
int create_ug_curve(HEntity_definition* slot, tag_t* tag);

}  // namespace writer_calls

// The knot vector that NX takes for a B-spline direction of the model:
// form 'n' the stored knots (poles + degree - 1 values) with the first and
// the last repeated once more, any other form the clamped uniform vector of
// that count likewise; then mapped onto [0, 1].  False (knots unset) for a
// count below 1 or a form 'n' without knots.
bool ug_knot_vector(char form, int degree, int poles, const double* stored, double* knots);
