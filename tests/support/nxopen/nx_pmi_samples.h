#pragma once
// The PMI samples of the NX readers' tests, kept under tests/data/nxopen/pmi/.
//
// notes.prt: notes in ASCII ("NOTE_ASCII"), with control codes
// ("NOTE_CODES"), in the kanji font ("NOTE_KANJI", two lines), with an
// attribute reference ("NOTE_ATTR", to the string attribute "MATERIAL" of
// the point "ATTR_POINT"), and a GD&T symbol without leader whose one text
// item holds two lines ("SYMBOL_LINES").
//
// graphics.prt: an assorted-parts dimension "GRAPHICS_PARTS" with two
// lines (one of them with a zero-length segment between two real ones), an
// arc of two segments, the arrows of heads 1 to 7 (1 and 7 filled) at the
// lines' and arc's ends and on a line's middle, and a text; a horizontal
// dimension "DIM_POINT_EDGE" between the point "GRAPHICS_POINT" and the
// start of an edge of a block; a horizontal dimension "DIM_ARC_CENTRE"
// from the centre of the arc "GRAPHICS_ARC" to that point; and the curves
// "CURVE_LINE", "CURVE_ARC" and "CURVE_SPLINE" (a quarter circle).
//
// dimensions.prt: in the WCS plane, a dimension of every kind the layer
// makes, named after it ("DIM_HORIZONTAL" ... "DIM_CHAMFER", "DIM_PARTS"
// the assorted-parts one, "DIM_CHAIN" a vertical chain of one link from
// P1 to P3), a reference diameter "DIM_REF_DIAMETER", a dual
// dimension "DIM_DUAL" (inch after metric), a basic one "DIM_BASIC", a PMI
// dimension "DIM_PMI" (a vertical one from P1 to P3 with an identity matrix
// object, a PMI's display instance shown in BACK and BOTTOM only, both
// facing it the other way), and
// ordinate dimensions "DIM_ORD_HORIZONTAL" and "DIM_ORD_VERTICAL" of an
// origin "ORD_ORIGIN".
// views.prt: notes in the XY plane, each given an identity matrix object,
// shown in some of the modelling views only (erased in the others):
// "NOTE_ONE_VIEW" in TOP, "NOTE_TWO_VIEWS" in TOP and BOTTOM,
// "NOTE_THREE_VIEWS" in TOP, BACK and BOTTOM (BACK and BOTTOM face the
// other way: their orientation differs from the notes'), and the line
// "VIEWS_EDGE" shown in every view.
//
// smart_pmi.prt: the PMI objects with their builders, on the faces of a
// cylinder (side, top, bottom): a smart PMI object of each of the
// seventeen attribute kinds and the four PMI drafting aids (a label, the
// symbols of a feature control frame, of datum A and of a target of datum
// B), named and made as nx_pmi_smart_objects lists them.  Every object's
// builder answers the lettering colour (1.0, 0.5, 0.0), text size 3.5,
// tolerance precision 3, ID symbol size 6 and one leader pointing at the
// cylinder's side: arrow at nx_pmi_smart_arrow, a stub of 2 on the right,
// a closed arrowhead, plain, no jogs.  The surface finish is of finish
// type 3 with E "3.2", tolerance type 1 and tolerances 0.1 and -0.05; the
// coordinate note asks for 0 decimal places, has X and I toggled on, the
// prefix "X=" for X and the tracking point (1, 2, 3); the datum target is
// drawn as an X.  After them: a surface finish of each kind of symbol
// string and standard as nx_pmi_smart_finishes lists them (builder values
// as the first one's), and three PMI regions as nx_pmi_smart_regions
// lists them, each associated with the face they lie on.
//
// drafting_aids.prt: a drafting aid of each subtype the layer makes, named
// and of the subtypes nx_pmi_drafting_aids lists: notes (a plain one of
// two lines, one with the control codes of a feature control frame, one
// whose only line refers to the frame "AID_FRAME" by its tag, and one in
// the kanji font whose line begins with "#"), labels with leaders (to a
// drawing position, and to the point "AID_POINT"), a weld symbol (a label
// made one), two ID symbols (a balloon and a rounded box), GD&T symbols
// (a frame with a leader and a datum feature symbol without), a centre
// mark, a crosshatch of a square of four lines, an assorted-parts aid, a
// user-defined symbol of three strokes and the centrelines of subtypes
// 13, 14, 15, 19, 20 and 21.
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_types.h"

// The rows of the sample's notes and symbol that are plain NX text (the
// attribute note's row names the point's tag, which the part fixes).
const std::vector<std::string>& nx_pmi_note_rows();

// The value of the point's attribute that the attribute note shows.
constexpr const char* nx_pmi_attribute_value = "STEEL 42";

// Builds notes.prt in the folder (which must exist) and saves it: 0, or
// the first failing status.  The part is closed afterwards.
int nx_make_pmi_notes_sample(const std::string& folder);

// The arrow heads of GRAPHICS_PARTS, in their order.
constexpr int nx_pmi_graphics_heads[] = {1, 2, 3, 4, 5, 6, 7};

// Builds graphics.prt in the folder alike.
int nx_make_pmi_graphics_sample(const std::string& folder);

// Builds dimensions.prt in the folder alike.
int nx_make_pmi_dimensions_sample(const std::string& folder);
// The notes of views.prt and the views that show each.
struct Nx_pmi_view_note {
  const char* name;
  std::vector<std::string> views;
};
const std::vector<Nx_pmi_view_note>& nx_pmi_view_notes();

// Builds views.prt in the folder alike.
int nx_make_pmi_views_sample(const std::string& folder);

// The objects of smart_pmi.prt: name, product attribute type (-1 for a
// drafting aid) and the value texts of the attribute.
struct Nx_pmi_smart_object {
  const char* name;
  int type;
  std::vector<std::string> texts;
};
const std::vector<Nx_pmi_smart_object>& nx_pmi_smart_objects();
constexpr double nx_pmi_smart_arrow[3] = {12.5, 5, 0};

// The further surface finishes of smart_pmi.prt: name, symbol display
// string and value texts (one value data each, positions from 0).
struct Nx_pmi_smart_finish {
  const char* name;
  const char* symbol;
  std::vector<std::string> texts;
};
const std::vector<Nx_pmi_smart_finish>& nx_pmi_smart_finishes();

// Where the n-th smart PMI object of smart_pmi.prt (the smart objects of
// nx_pmi_smart_objects, then the further surface finishes, in their
// order) is placed: its origin and its plane (rows X, Y and the normal).
// Every third object from the second lies in the plane turned a quarter
// about Z, every third from the third in the XZ plane; the others keep
// the WCS plane they were made in.
struct Nx_pmi_smart_place {
  double origin[3];
  double plane[9];
};
Nx_pmi_smart_place nx_pmi_smart_place(std::size_t n);

// The regions of smart_pmi.prt: "REGION_PLANAR", a rectangle (type 0) on
// the top end (z = 20) of the four lines (-2, -2) to (2, 2), origin point
// (0, 0, 20), the plane's X axis (0, 1, 0) and Y axis (-1, 0, 0);
// "REGION_CYLINDRICAL" (type 3) on the side, bounded by the circles of
// radius 5 at z = 5 and z = 15 with the hatch line (5, 0, 5) to (5, 0,
// 15); "REGION_ARBITRARY" (type 4) on the bottom end (z = 0), the lines
// (-3, -3) to (3, -3) to (3, 0) and an arc of radius 3 about (0, 0) from
// 0 to pi back to (-3, 0) then the line to (-3, -3).
const std::vector<const char*>& nx_pmi_smart_regions();

// Builds smart_pmi.prt in the folder alike.
int nx_make_pmi_smart_sample(const std::string& folder);

// The drafting aids of drafting_aids.prt: name and drafting-aid subtype.
struct Nx_pmi_drafting_aid {
  const char* name;
  int subtype;
};
const std::vector<Nx_pmi_drafting_aid>& nx_pmi_drafting_aids();
// The only line of a note that refers to the frame: "<!FCF=" and the
// frame's tag in five digits at least.
std::string nx_pmi_frame_reference(tag_t frame);
// The line of the kanji note (UTF-8) and its font (the font table's
// "kanji").
constexpr const char* nx_pmi_kanji_note_line = "#\xe6\xbc\xa2\xe5\xad\x97";
constexpr int nx_pmi_kanji_font = 3;

// The objects of drafting_aids.prt made in the work part, the frame note
// naming the frame by its tag in this session: 0, or the first failing
// status.
int nx_add_pmi_drafting_aids();
// Builds drafting_aids.prt in the folder alike.  Opened again, its objects
// get new session tags: the frame note then names a tag of the session
// that built it.
int nx_make_pmi_drafting_aids_sample(const std::string& folder);
