#pragma once
// The listing of an NX section (the curves or edges an extrude sweeps) on
// the info channel of the progress file: its rules with their members,
// each rule's output objects and their connections, the starting object
// and direction, and the geometry of every output curve.  Object types are
// named from the "ugopen/uf_object_types.h" header of the installation
// (UGII_BASE_DIR).

#include <string>

#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_types.h"

// Lists the section and hands out its output objects over all its rules:
// *count of them in *tags, each with its own copy of "Extrude Section" in
// *texts (both allocated with UF_allocate_memory, release with UF_free,
// each text too).  No output objects (or a section that cannot be asked):
// count 0 and null lists.  Returns 0.
int get_section_data(tag_t section, int* count, tag_t** tags, char*** texts);

// The readable name of an NX object type and subtype: "arc", "expression"
// and "part" for 5, 65536 and 65537; otherwise looked up in the header
// (the header read afresh for every name), "Unknown type" when it has no
// such type, "(uf_object_types.h not found)" when there is no header.
void object_type_name(int type, int subtype, std::string& text);

// The parts of the listing.
void report_section(tag_t section, int* count, tag_t** tags, char*** texts);
void report_section_rules(int n_rules, const int* rule_types, const UF_SC_input_data_t* rules);
void report_curve_struct(UF_CURVE_struct_p_t curve_struct);

// The line writers: "name = value" lines.  report_doubles writes rows of
// columns values each, later rows indented as far as the first row's
// "name = ".  report_object writes nothing for a null tag.
// report_uf_status writes the error report of a non-zero status (line the
// caller's source line, call the text of the failing call) and returns it.
void report_int(const char* name, int value);
void report_double(const char* name, double value);
void report_logical(const char* name, logical value);
void report_doubles(const char* name, int rows, int columns, const double* values);
void report_object(const char* name, tag_t object);
int report_uf_status(int status, int line, const char* call);
