#pragma once
// Assorted-parts dimensions: the non-associative NX dimension made of
// plain arcs, arrows, line segments and positioned texts, the form every
// drawing DIMENSION2 can take when nothing better succeeds.  Drawing
// coordinates are taken less the extents minimum of the dimension's
// drawing.  Also the pieces the label writers share with them: the text
// axis of a label, the drawing offset, the colour and name of a made
// object and the work coordinate system of a text outside the drawing.

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_types.h"

// The NX arrowhead of a visible termination symbol: 6 none, 1 closed (2
// open), 3 cross, X or "/", 4 dot, 5 circle, 7 triangle in the drawing (in
// the model a triangle is an arrow whose tip moves, see the model-realm
// creator); -1 for a symbol that is drawn as graphics.
int assortpart_arrow_type(const Gco_dim2_term_symbol* symbol, bool model_realm);
// The end angle of an arc from start to end (radians): raised by 2 pi
// while below the start, cut to a full circle past start + 2 pi.
double normalised_arc_end(double start, double end);
// The extents minimum of the drawing entity (0, 0 for none).
void drawing_offset_of(HEntity_definition* slots, int count, int drawing, double& x, double& y);
// 'y' for text along x, 'x' for text at 90 degrees, else 'n' (no text:
// 'n'), by the first text's base angle.
char label_text_axis(const DIMENSION2* dim);
// With the QZD option (and VXL_NOPREPROCESS_LABEL unset) a label's texts
// are settled before it is made; dump: the record is printed again when
// they changed.
void preprocess_label_text(DIMENSION2* dim, bool dump);

// The COLOUR and TAG attributes of an entity, read before the object is
// made and put on it afterwards.
struct Label_finish {
  bool has_colour = false;
  int colour_system = 0, colour = 0;
  std::string tag_text;  // cut of trailing blanks; empty for none
  void read(HEntity_definition* slots, int index);
  // The colour (when there is one) and the name: the TAG text cut to 128
  // characters, else "ENT<tag>".
  void apply(tag_t tag) const;
};

// The four part lists of one assorted-parts object, as NX takes them.
struct Assortpart_lists {
  std::vector<int> arc_segments, line_segments, arrow_heads, text_lines;
  std::vector<double> arcs, lines, arrows, text_origins;
  std::vector<std::string> texts;
};

// Points NX's four part records at the lists; strings receives the text
// pointers the text record names (kept by the caller until the object is
// made).
void point_assortpart_records(Assortpart_lists& p, UF_DRF_assortpart_arc_t& arc, UF_DRF_assortpart_line_t& line,
                              UF_DRF_assortpart_arrow_t& arrow, UF_DRF_assortpart_text_t& text,
                              std::vector<char*>& strings);

// The temporary work coordinate system of a text outside the drawing: at
// the origin, oriented as the first text (begin), or at an origin in an
// orientation (nine values by rows, begin_at).  begin: 0 or -1 (reported,
// the run's error status set); end: the saved one back (a failure
// reported with set_message: its code and NX's text) and the temporary
// one deleted, each tried; 0 or -1 likewise.
struct Text_wcs {
  tag_t saved = NULL_TAG, temporary = NULL_TAG;
  int begin(const DIMENSION2* dim);
  int begin_at(const double origin[3], const double orientation[9]);
  int end(const char* set_message = "Error %d setting WCS - %s \n");
};

// 0 with the tag, or -1 (reported, the run's error status set).
int create_non_associative_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing,
                                         tag_t& tag);
// The same for a label whose texts carry frames: the working copy (null
// for the entity's own record), its text axis and the frame kind and line
// count of the frame restructuring.  0 with the tag, or -1 (warned: the
// dispatcher makes the plain dimension next and decides the outcome).
int create_non_assoc_dim2_with_frame_ug(HEntity_definition* slots, int count, int index, int drawing,
                                        DIMENSION2* dimension, char axis, int frame_kind, int frame_lines,
                                        tag_t& tag);
// A framed label: 0 once it ran to its end (the tag tells whether an
// object came), -1 when its frames cannot be fitted or a work coordinate
// system step fails.
int create_label_with_frame_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag);
// With VXL_ADJUST_PREFIX_ORIGIN (a factor): the first sub-text of a linear
// dimension in font 9 moved back along the base angle by its height times
// the factor.  1 when moved, else 0.
int adjust_prefix_origin(DIMENSION2* dim);
