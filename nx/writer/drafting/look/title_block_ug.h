#pragma once
// Title-block attribute values from annotation texts: the text lines of an
// annotation, the titles of the AUTOANN mapping table, values shortened to
// a title's length (NX control sequences dropped first), sequence values
// split into revision, status and sequence, date values split into a
// converted date ("%Y-%m-%d") and a name, and titles expanded into every
// title mapped from the same source name.  Strings handed out are
// gco_malloc'd, as are the arrays that hold them.

#include "nx/writer/services/mapping_files.h"
#include "platform/nxopen/api/uf_types.h"

// Appends the annotation's text lines (each a new string) to *lines and
// adds their number to *count.  0.
int get_annotation_text_lines_ug(int annotation, char*** lines, int* count);
// The date flag and the maximum length of the AUTOANN table's first row
// with the title; 0 when none.
int is_date_attribute(const char* title);
int get_attribute_max_length(const char* title);
// Shortens the value in place to max_len; non-zero when dropping control
// sequences alone made it fit, else 0.  chop 0 reports an over-long value
// without cutting it.
int shorten_attribute_value(const char* title, char* value, int max_len, int chop);
// The revision, status and sequence of a sequence value, each pair not
// empty in that order: the number of pairs (0 to 3).
int split_sequence_attribute(const char* value, char*** titles, char*** values);
// The title with "_X", the title, and a name title when the value ends in
// a name: 2 or 3 pairs; -1 when the control characters do not pair up, 0
// when memory runs out.
int split_date_attribute(const char* title, const char* value, char*** titles, char*** values);
// Every title of the table mapped from the source name the title is mapped
// from (the title alone when none is): their number, -1 when memory runs
// out.
int map_attribute_titles(const Nx_attr_map& table, const char* title, char*** titles);
// Frees n strings and their array.
void free_string_array(int n, char** strings);

