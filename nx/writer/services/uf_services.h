#pragma once
// The small pieces the whole NX writer relies on: the session logon, the
// assembly load options of "assy_close", the one-line report of a failed
// NX Open call, the closest NX colour of an RGB triple, and the object
// services of the writer (matrices, object types, lookup by name).

#include <string>

#include "platform/nxopen/api/uf_types.h"

// 0 when the session is usable (out set to 0), -1 when it is not.
int ug_logon(int& out);
// 0, or the first failing NX status.
int set_assy_load_options();
// Returns the status unchanged; a non-zero one is logged on the error
// channel as "ERROR : %s - %s\n" with the call name and NX's text, or with
// "Unable to obtain UF error message" when NX has none.
int report_uf_error(const char* call, int status);
// NX's text of a status, or the fallback when it has none.
std::string uf_fail_text(int status, const char* fallback = "Unable to obtain UF error message");
// 0 or the failing NX status; rgb is overwritten with NX's values.
int find_closest_colour(double rgb[3], int& colour_id, std::string& colour_name);

// The NX matrix object of a 3 x 3 orientation stored row by row, whose
// first column is the X direction and second the Y direction: 0, or -1
// (the run's error status set when NX refuses the matrix).
int create_ug_matrix(const double orient[3][3], tag_t& matrix);
// The GCO entity type of an NX object type and subtype, 0 (with a warning)
// for any other.
int map_ug_object_type(int type, int subtype);
// The next object of that name and type after `after` in the part, 0 when
// none.
tag_t find_ug_object_by_name(tag_t part, const char* name, int type, tag_t after);
