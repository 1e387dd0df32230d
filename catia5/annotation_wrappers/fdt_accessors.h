#pragma once
// The accessors through which the 3D annotation reader learns what an
// annotation is, where it stands and whether it is shown, and reads its
// drafting values: dimension values with their texts, tolerances and dual
// values, dimension and extension lines, texts with their symbols and
// wrapping, fonts, tolerance frame cells and roughness fields.  They are
// the exports of libcv5wrappers.so; each reads the host's objects of the
// CATIA V5 layer once or a few times and keeps no state.
//
// Arguments named `annotation`, `dimension`, `text`, `properties`, `gdt`
// and `roughness` are interface pointers of the layer (CATBaseUnknown
// handles); `value` and `line` are the addresses of CATBaseUnknown_var
// handles holding a dimension value or a dimension line: an empty one
// raises the layer's null-handle error (CATVar::ThrowErrorNullVar), which
// inside an error frame is thrown, and outside one ends the accessor with
// its results untouched (VXC_read_fdt_dimension_value_get_value gives
// status -1 and VXC_read_fdt_dimension_value_get_text 0 instead).
//
// Texts returned through char*& come from the C heap (std::malloc) and are
// released by the caller with std::free; a text the host gives empty leaves
// the result as it was.  A first argument `utf8` that is not 0 asks for
// UTF-8 (a buffer of four bytes per character); otherwise texts are 8-bit:
// either the layer's 8-bit form (ISO 8859-1) copied, or one byte per
// character where a character of a GCO symbol becomes its code.

#include "platform/caa/core/caa_string.h"

// The frame of a text and the display of its box, as the host numbers them.
enum DftFrameType : int { DftNoFrame = 0 };
enum CATDftTextBoxDisplay : int { CATDftTextBoxStandard = 0 };

// ---------------------------------------------------------------- kinds, show state, placement

// Whether the annotation is of the kind of the test number: 1 .. 7 its
// super type, 10 .. 73 its type, 74 .. 76 the drafting interface it
// answers, 80 and 81 the note-object or weld interface (or else the type
// of test 1's super type), 100 .. 107 that type.  0 for a null annotation
// and a number of no test.
int VXC_read_fdt_cmp_guid(int test, void* annotation);
// The same comparison, without queries, on element index of an array of
// identifier pointers (const IID* each).
int VXC_read_fdt_cmp_guid_list_iid(int test, void* identifiers, int index);
// The show attribute of the object's visual properties: 0 shown, else
// hidden; 0 as well for a null object, one without visual properties and
// a failed read.
int VXC_read_fdt_annotation_show_state(void* object);
// The four corners of the annotation's extent (x1, y1 .. x4, y4): those of
// its annotation component, else those of its representation's 2D bags
// (the last one met), else corners untouched.
void VXC_RD_annotation_extents_wrapper(void* annotation, double* corners);
// One corner (1 .. 4) of the same; x and y untouched otherwise.
void VXC_RD_annotation_extents_wrapper(void* annotation, int corner, double* x, double* y);
// The annotation's position and text angle (each 0.0 first); an
// annotation component's position is its first corner.
void VXC_RD_annotation_data_wrapper(void* annotation, double* x, double* y, double* angle);

// ---------------------------------------------------------------- dimension values

int VXC_read_fdt_dimension_type(void* dimension);
double VXC_read_fdt_dimension_value_get_value(void* value, int* status);
int VXC_read_fdt_dimension_value_get_text(int utf8, void* value, char*& text1, char*& text2, char*& text3,
                                          char*& text4);
// The unit format code (0 mm, 1 inch, 10 degree, 11 radian, 12 grade, 101
// minute, 102 second); -1, with precision and style untouched, without a
// main value or its format.
int VXC_read_fdt_dimension_value_get_format(void* value, double& precision, int& style);
void VXC_read_fdt_dimension_value_get_tolerance(void* value, CATUnicodeString& text, int& second, int& kind);
void VXC_read_fdt_dimension_value_get_tolerance(void* value, CATUnicodeString& text, int& second, int& kind,
                                                double& first_value, double& second_value);
void VXC_read_fdt_dimension_value_get_alphanumeric_tolerance(void* value, CATUnicodeString& first,
                                                             CATUnicodeString& second);
int VXC_read_fdt_dimension_limits(void* annotation, double& first, double& second, double& third);
int VXC_read_fdt_dimension_value_get_dual(void* value, int& has_dual, int& kind, double& t1, double& t2, char*& s1,
                                          char*& s2, char*& s3, char*& s4, char*& s5, char*& s6);
int VXC_read_fdt_dimension_value_get_dual(void* value, int utf8, int& has_dual, int& kind, double& t1, double& t2,
                                          char*& s1, char*& s2, char*& s3, char*& s4, double& precision, int& style,
                                          int& unit);
int VXC_read_fdt_dimension_value_get_fake(void* value, char*& fake1, char*& fake2);
int VXC_read_fdt_dimension_value_get_orientation(void* value);
int VXC_read_fdt_dimension_value_get_orientation_reference(void* value);
void VXC_read_fdt_dimension_value_get_position(void* value, double* position);
double VXC_read_fdt_dimension_value_get_angle(void* value);
void VXC_read_fdt_coordinate_dimension_text(void* coordinate_dimension, char*& text, double factor);

// ---------------------------------------------------------------- dimension and extension lines

double VXC_read_fdt_dimension_line_angle(void* line);
void VXC_read_fdt_dimension_line_direction(void* line, int& kind, double* direction);
void VXC_read_fdt_dimension_line_grapics_parameters(void* line, int& i1, double& d1);
void VXC_read_fdt_dimension_line_leader_angle(void* line, double& angle);
void VXC_read_fdt_dimension_line_leader_length(void* line, double& length);
void VXC_read_fdt_dimension_line_leader_symbol(void* line, int& symbol);
void VXC_read_fdt_dimension_line_number_of_symbols(void* line, int& count);
int VXC_read_fdt_dimension_line_orientation(void* line);
int VXC_read_fdt_dimension_line_orientation_reference(void* line);
void VXC_read_fdt_dimension_line_points(void* line, double* p1, double* p2, double* p3);
void VXC_read_fdt_dimension_line_points(void* line, double* p1, double* p2, double* p3, double* p4);
int VXC_read_fdt_dimension_line_positioning_info(void* line, double& value, int which);
int VXC_read_fdt_dimension_line_representation(void* line);
void VXC_read_fdt_dimension_line_secondary_part_infos(void* line, double& value, int& flag);
void VXC_read_fdt_dimension_line_symbol_grapics_parameters(void* line, int& i1, double& d1, int& i2, double& d2,
                                                           int& i3);
int VXC_read_fdt_dimension_line_symbol_mode(void* line);
void VXC_read_fdt_dimension_line_symbols(void* line, int& symbol1, int& symbol2);
int VXC_read_fdt_dimension_line_till_center_mode(void* line, int& mode, unsigned char& flag);
int VXC_read_fdt_dim_line_end_point(void* line, double* point);
void VXC_read_fdt_extension_line(void* dimension, int& kind, double& d1, double& d2, double& d3, double& d4,
                                 double& d5, int& i1, int& i2, double* p1, double* p2, double* p3);

// ---------------------------------------------------------------- texts, symbols and fonts

void VXC_read_fdt_text_text(int utf8, void* text, char*& result);
void VXC_read_fdt_text_text(int utf8, void* text, CATUnicodeString& result);
void VXC_read_fdt_flag_note_text(int utf8, void* note, char*& result);
void VXC_read_fdt_simple_datum_label(int utf8, void* datum, char*& result);
void VXC_read_fdt_non_semantic_simple_datum_text(int utf8, void* annotation, char*& result);
void VXC_read_fdt_NOA_text(int utf8, void* annotation, char*& result);
void VXC_read_fdt_Weld_text(int utf8, void* annotation, char*& result);
void VXC_RD_CATIA5_FDT_datum_target_text_wrapper(int utf8, void* text, char*& label, char*& first, char*& second);
void VXC_RD_CATIA5_FDT_datum_target_text_wrapper(void* text, char*& label, int& diameter, char*& first,
                                                 char*& second);
void VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(int utf8, void* annotation, char*& first,
                                                              char*& second);
void VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(void* annotation, int& diameter, char*& first,
                                                              char*& second);
// A note object's wide text (UTF-16, ended by 0) as UTF-8 or as one byte
// a character; a null text, and an empty one in 8-bit mode, leave result.
void VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(int utf8, unsigned short* text, char*& result);

// The symbol codes of a text's characters, its spaces turned into line
// feeds where it wraps at its wrapping width.
void VXC_read_fdt_text_symbol(int relative, void* text, int length, char* characters, int* codes);
// The characters a line of a wrapped text holds, or -1.
int VXC_read_fdt_text_wrapped(void* annotation);

char* VXC_read_fdt_font_name(void* properties);
double VXC_read_fdt_font_size(void* properties);
double VXC_read_fdt_font_ratio(void* properties);
double VXC_read_fdt_font_wrapwidth(void* properties);
int VXC_read_fdt_font_wrapped(void* properties);
int VXC_read_fdt_font_justification(void* properties);
int VXC_read_fdt_font_anchorpoint(void* properties);
void VXC_read_fdt_font_colour(void* properties, unsigned int& red, unsigned int& green, unsigned int& blue,
                              unsigned int& alpha);
unsigned char VXC_read_fdt_font_bold(void* properties);
unsigned char VXC_read_fdt_font_italic(void* properties);
unsigned char VXC_read_fdt_font_underline(void* properties);
unsigned char VXC_read_fdt_font_overline(void* properties);
unsigned char VXC_read_fdt_font_strikethru(void* properties);
unsigned char VXC_read_fdt_font_superscript(void* properties);
unsigned char VXC_read_fdt_font_subscript(void* properties);
double VXC_read_fdt_font_charspace(int relative, void* properties);
double VXC_read_fdt_font_linespace(int relative, void* properties);
int VXC_read_fdt_unit_display_mode(void* properties);
DftFrameType VXC_read_fdt_text_frame_type(void* properties);
// 0 for a null handle and a failed read.
CATDftTextBoxDisplay VXC_read_fdt_text_display_type(void* properties);

// ---------------------------------------------------------------- tolerance frames and roughness

int VXC_read_fdt_gdt_row_number(void* gdt);
int VXC_read_fdt_gdt_reference_number(void* gdt, int row);
int VXC_read_fdt_gdt_tolerance_type(void* gdt, int utf8, int row, int* codes, int& count);
// In 8-bit mode the code arrays are allocated here on both roads (room
// for the cell's characters, or for two codes of each symbol read from
// the cell's parts) and released by the caller.
int VXC_read_fdt_gdt_tolerance(void* gdt, int utf8, int row, int*& leading, int& leading_count, int*& trailing,
                               int& trailing_count, char*& text);
int VXC_read_fdt_gdt_reference(void* gdt, int utf8, int row, int column, int*& codes, int& count, char*& text);
int VXC_read_fdt_gdt_upper_and_lower_text(void* annotation, int utf8, char*& upper, char*& lower);
void VXC_read_fdt_roughness_parameter(int utf8, void* roughness, int which, int debug, int* count, int* code,
                                      char** fields);
