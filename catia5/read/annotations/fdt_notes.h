#pragma once
// What the note-object, weld and non-semantic datum steps share: the
// stroked drawing they fall back on (a settable reader), the lines of a
// note's text, its sub-texts in either form and the frame graphics of a
// DIMENSION2.
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

class catia5_read_args;

// ---------------------------------------------------------------- the stroked drawing

// The reader of an annotation's stroked drawing as the note-object detail
// and the weld steps call it: fills the record, the extents and the colour
// and answers 0, or answers -1 when it made nothing.  The arguments are
// those of RD_annotation_rep_CATIA5.
using Fdt_stroked_reader = int (*)(std::FILE* progress, catia5_read_args& args, void* annotation, double* extents,
                                   GCO_block_struct* block, DIMENSION2* record, int next_id, int& colour,
                                   int first_child, const char* type_text, int global_position);
// A reader that makes nothing and marks the annotation as met by a
// missing step, so that the type step names it as not read (the tests'
// stand-in of a representation the layer cannot give).
int fdt_stroked_not_read(std::FILE* progress, catia5_read_args& args, void* annotation, double* extents,
                         GCO_block_struct* block, DIMENSION2* record, int next_id, int& colour, int first_child,
                         const char* type_text, int global_position);
// Sets the reader (null: RD_annotation_rep_CATIA5, the default).
void fdt_set_stroked_reader(Fdt_stroked_reader reader);
// Calls the reader set.
int fdt_read_stroked(std::FILE* progress, catia5_read_args& args, void* annotation, double* extents,
                     GCO_block_struct* block, DIMENSION2* record, int next_id, int& colour, const char* type_text);

// Names a note object that gives nothing to convert: "Warn: Note object
// <alias> <why>" on the warning channel, the note counted as not read and
// the read marked as failed.
void fdt_name_note_not_read(void* annotation, const char* why);

// ---------------------------------------------------------------- lines of a note

// The characters of a text, one string each: UTF-8 sequences with `utf8`,
// else one byte a character.
std::vector<std::string> fdt_note_characters(const std::string& text, bool utf8);
// The lines of a text cut at its line feeds, which belong to no line; two
// line feeds in a row give an empty line.  With `final_empty` a last line
// feed gives an empty last line (and an empty text one empty line), else
// no line follows it (and an empty text gives none).
std::vector<std::string> fdt_note_unwrapped(const std::vector<std::string>& chars, bool final_empty);
// The lines of a text wrapped at `count` characters (above 0): cut after
// the last white space within them, at a line feed, or at `count` when no
// white space is met, so that nothing but the break is lost.  The white
// space ending a full-length line is dropped, or with `keep_break` begins
// the next line.
std::vector<std::string> fdt_note_wrapped(const std::vector<std::string>& chars, int count, bool keep_break);

// A relative sub-text of line `nline` holding the line: with `utf8` its
// UTF-8 bytes (font -2, nchars counting the bytes), else the symbol codes
// of `symbols` (a text handle for VXC_read_fdt_text_symbol, may be null)
// one a byte.  Null when out of memory.
Gco_dim2_stxt* fdt_note_stxt(const std::string& line, int nline, bool utf8, void* symbols);

// Appends a frame graphic (type 4) of the form (0 line, 1 arc, 2 conic),
// shown, line font -1, density 1, width 1: null when out of memory.
Gco_dim_graphics* fdt_add_frame_graphic(DIMENSION2* record, int form);

// The text as its wide characters (UTF-16, ended by 0).
std::vector<unsigned short> fdt_wide_text(const std::string& utf8);

// The symbol of a non-semantic datum target after its leaders: a circle
// of radius 2h (h the lower text's height) two heights beyond the end of
// the last leader (about the plane's origin without one) with its
// dividing line, both frame graphics in the leader's colour; the lower
// text put below the line, the upper one (may be null) above it.
void fdt_target_symbol(DIMENSION2* record, Gco_dim2_stxt* lower, Gco_dim2_stxt* upper);

// ---------------------------------------------------------------- a note's detail

class CATISketch;

// The box of a detail's content (its texts' positions and its sketch
// geometry) in the detail's frame: empty (xmin 1e9, xmax -1e9) until
// widened; an empty box has centre (0, 0).
struct Fdt_content_box {
  double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
  void widen(double x, double y);
  double centre_x() const;
  double centre_y() const;
};
// The detail's sketch lines, circles and ellipses appended to the record's
// graphics as frame items in their display attributes, widening the box
// (an ellipse does not); an ellipse is a CONIC at the next free slot in
// the plane of the record's first text block, referred to by its item.
// Other elements are named on the info channel and skipped.
void read_noa_sketch_graphics(std::FILE* progress, catia5_read_args& args, CATISketch* sketch, DIMENSION2*& record,
                              GCO_block_struct* block, Fdt_content_box& box);
// The offset of a detail's content by its anchor code (1 .. 9 from the
// extents box b and the content's centre, any other the note's position
// (nx, ny)).
void fdt_note_offset(int anchor, const double b[8], const Fdt_content_box& box, double nx, double ny, double& x0,
                     double& y0);
