#pragma once
// The element layer of the CATIA V4 writer: the current layer, the display
// state, colour and line style of an element already written (found from
// its element number: the data position of its first record, whose first
// word is the position of its entry), its identifier read back, and the
// point, line and string elements.
#include <cstdint>
#include <string>
#include <vector>

struct STRING;

// Layer 0 to 254 becomes the current layer: 0, else 351 (the current layer
// stays).
int set_current_layer(int layer);
// State 1 shows, 0 hides the element: 0; 552 another state; 553 a shown
// element without its pick bits cannot be hidden; 901 to 903 a read or the
// write failed.  An element number of 0 or less changes nothing.
int set_element_show_state(int element, int state);
// Line type code 1 to 6 into byte 15 of the entry: 0 or 901 to 903.
int set_element_line_type(int element, int code);
// Thickness number 1 to 6 into byte 14 (0, 2, 4, 6, 8, 10): 0 or 901 to 903.
int set_element_line_thickness(int element, int number);
// Colour 0 to 125 onto the element (and as the current colour): 0; 452 a
// colour outside the table; 901 to 903.
int set_element_colour_catia(int element, int colour);
// The identifier of an element as stored (EBCDIC for MVS); empty when it
// has none.  0, or 901 when a read fails.
int get_element_identifier(int element, std::string& text);
// GCO line font to CATIA line type code.
int map_line_font(int font);

// A point element: 0 or the first failing code; the element number out.
int create_point_element(double x, double y, double z, int& element);
// The values of a line: its "*LN " identifier (the counter advances), the
// start parameter 0 and the length (two reals and 8 zero bytes), and the
// unit direction and the base point (six reals), in the output form.  The
// base is the end nearer the origin (the start when both are as near); a
// line taken from its end turns the writer's curve view ranges round.  0,
// or WRITE_VALUE_REFUSED.
int build_line_values(const double start[3], const double end[3], std::vector<unsigned char>& identifier,
                      unsigned char parameters[24], unsigned char frame[48], double& length);
// A line element (identifier and geometry elements) from start to end, and
// its copy in the solid work space in solid modes 2 and 3: 0 or the first
// failing code.
int create_line_element(const double start[3], const double end[3], int elements[2]);
// One element per section, the element numbers in section order: a line
// for a section of two points, a curve element of degree-1 segments for a
// polyline section of more.  0; 100 for a section of fewer than two points
// or a line shorter than the model's smallest length; 1001 when the
// polyline's curve cannot be made; or the first failing code.
int create_string_elements(const STRING& string, std::vector<int>& elements);

// The model's size limit and smallest length.
double model_size_limit();

// Result of a category writer for an entity that this writer does not
// write (the dispatch names the kind at the end of the pass).
constexpr int WRITE_NOT_WRITTEN = -20;
