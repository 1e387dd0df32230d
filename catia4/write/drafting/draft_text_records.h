#pragma once
// The drafting text elements of the CATIA V4 writer: the six blocks of a
// drafting text (sub-record kinds 160, 161, 162, 164, 165 and 166), the text
// element of type 98 (subtype 1) that holds them in the current view, and
// the amendments of a written element's characters block (height and width
// factors, font number).
//
// Reals are stored in the output form (big-endian IEEE, IBM with
// `mvs_output`), characters in the output character set.  The unit factor
// u is the session's millimetres per model unit.
#include <string>
#include <vector>

// The element status of a text that could not be built or amended.
constexpr int TEXT_ELEMENT_FAILED = 1994;

// How the next text element is written: the justification code
// (horizontal 1, 4 or 7 plus vertical 0, 1 or 2), the writing rule (1 0 to
// 360, 2 -90 to +90, 3 geometric), and the kind of its font with the
// font's extra value (a font of kind 2 carries it behind the characters).
struct Text_element_style {
  int justification = 3;
  int writing_rule = 2;
  int font_kind = 1;
  double font_extra = 1;
};

// The blocks; an empty block when a real cannot be stored.  The position
// block also carries the angle (radians) at offset 24, where the model
// read takes it from.
std::vector<unsigned char> build_text_block_160(double x, double y, double angle_radians);
std::vector<unsigned char> build_text_block_161(double angle_degrees, int justification, int writing_rule);
std::vector<unsigned char> build_text_block_162();
std::vector<unsigned char> build_text_block_164();
std::vector<unsigned char> build_text_block_165(int n, const unsigned char* characters, int font_kind,
                                                double font_extra);
std::vector<unsigned char> build_text_block_166();

// The data record of a text element (kind 32769) from its six blocks (160,
// 161, 162, 164, 165, 166): 0, or -1 when a block is missing.
int build_text_data_record(const std::vector<unsigned char> blocks[6], std::vector<unsigned char>& record);
// Its 48-byte entry (type 98, subtype 1) in the current view on the current
// layer, linked to itself.
std::vector<unsigned char> build_text_entry(int record_units);

// The text element: its six blocks in one data record (kind 32769), its
// 48-byte entry in the current view with the current layer, show, pick and
// colour, chained into list 1.  `characters` are ASCII (turned into the
// output character set here).  0 with `element` the data position of its
// record, or TEXT_ELEMENT_FAILED.
int write_text_element(const Text_element_style& style, double angle_degrees, double x, double y, int n,
                       const unsigned char* characters, int& element);

// The characters block of a written text element: the word index of its
// sub-record head in the data stream, 0 when the record has none.
int text_characters_word(int element);

// Sets the height factor (height / (f1 x 3.5) in millimetres) and the width
// factor (width / (f2 x 2.375)) of a written element; nothing when the
// width is 0; a height or width of 0 leaves its factor.  0 or
// TEXT_ELEMENT_FAILED.
int amend_text_factors(int element, double height, double width, const double factors[3]);
// Sets the height factor to `height` over the block's base height and the
// font number of the graphism (looked up by name and font id, else by
// name; 63 for a font 1 in an export file without a start model); numbers
// 0 and 1 leave the font byte.  Nothing when the height is 0.  0 or
// TEXT_ELEMENT_FAILED.
int amend_text_height_and_font(int element, const std::string& graphism, int font_id, double height);

// A text of a dimension appended to a record buffer (a symbol's geometry
// list): an item header of type 98, subtype 1 in the colour, the table of
// the six blocks' positions (units from the buffer's start) and lengths,
// then the blocks; the characters block carries the font number of the
// graphism and font id and the height and width factors of the sizes (over
// the font's factors).  0, TEXT_ELEMENT_FAILED when a block cannot be
// built, -1 when the buffer cannot grow (it is then as it was).
int append_dimension_text(const Text_element_style& style, double angle_degrees, double x, double y, int n,
                          const unsigned char* characters, double height, double width, int colour,
                          const std::string& graphism, int font_id, std::vector<unsigned char>& buffer);
