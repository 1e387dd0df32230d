#pragma once
// The inspector's record dumps: one field printer driven by a record format
// (a letter per field type, with counts, fields per line and group widths),
// the index record dump with its extra pointers, the data record dump with
// its sub-records (in the user's record formats where given), the element
// display of "each", the model record dump of "title" and the find
// sub-commands "index" and "data".
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catia4/inspect/model_access.h"

// Labels by byte offset: an empty text is no label.
using Field_labels = std::vector<std::string>;

// What follows a field's value.
enum class Field_annotation { none, colour, line_style, point_style, flags, element_type, short_type };
using Field_annotations = std::vector<Field_annotation>;

// Prints the fields of `record` from offset 0 until the format ends or the
// offset reaches `length` (at most the record's size); a field that does
// not fit is not printed and ends the dump.
void print_record_fields(std::FILE* stream, long length, std::string_view format, const Field_labels* labels,
                         const Field_annotations* annotations, const Inspect_record& record);

// A sub-record type and the record format given for it.
using Sub_record_formats = std::vector<std::pair<int, std::string>>;

// The index record dump (the default format of the file kind when `format`
// is empty), then its extra pointers.
void print_index_record(const Inspect_record& record, const std::string& format = "");
void print_extra_pointers(const Inspect_record& record);
void print_data_record(long dra, const Inspect_record& record, const Sub_record_formats& formats, bool raw);
// The index record dump followed by the element's data record dump, with
// the display options of "each".
void show_element(const Inspect_record& index_record, std::string_view options);
// The model record dump of "title": the record of the number text (1 when
// it is no number or outside 1 to 25) plus the repeat counter, which is
// raised by one.
void show_model_record(const std::string& number_text, int& repeat);

void com_find_index(std::string_view args, int& repeat);
void com_find_data(std::string_view args, int& repeat);
