#pragma once
// The writer of a DIMENSION2: what the entity becomes in NX (a 3D note or
// dimension in the model, or on its drawing a Kanji or Chinese note, a
// note, a label, an associative dimension on its own datums, a
// point-associative one on points made for it, or at last a
// non-associative "assorted parts" dimension), tried in a fixed order with
// fallbacks; the merging of stacked framed texts before any creator sees
// the entity; the colour of the result and the messages of the outcome.
//
// The creators are entries of dim2_creators; an entry not filled fails
// without a word (-1, no object) and the chain goes on.  An entity that
// ends without an object after a missing last creator is counted with the
// kinds the writer cannot write yet (result 0).

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// A creator: the slots, their count, the entity's gco id, the drawing
// index (-1 on the 3D path) and the out tag: 0 on success.
using Dim2_creator = int (*)(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag);
// The associative creators also take the working copy (which they may
// fill) and the frame-adjust record (a flag and two counts).
using Dim2_assoc_creator = int (*)(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag,
                                   DIMENSION2** working, int frame_adjust[3]);

struct Dim2_creators {
  Dim2_creator note = nullptr;              // a note from the dimension's text
  Dim2_creator kanji_note = nullptr;
  Dim2_creator chinese_note = nullptr;
  int (*prepare_label_leaders)(HEntity_definition* slots, int index) = nullptr;
  Dim2_creator label = nullptr;             // 0 when it ran to its end, -1 not to be a label
  Dim2_creator label_with_frame = nullptr;
  Dim2_creator non_associative = nullptr;   // the last resort on a drawing
  Dim2_creator assoc_3d = nullptr;
  Dim2_creator non_assoc_3d = nullptr;
  Dim2_assoc_creator assoc = nullptr;       // also -99 (datums in different views), -2 (to be non-associative)
  int (*prepare_from_text)(HEntity_definition* slots, int count, int index, DIMENSION2** working) = nullptr;
  Dim2_assoc_creator pt_assoc = nullptr;
};
extern Dim2_creators dim2_creators;

// Writes the DIMENSION2 of gco id index: 0 when an object was made (its
// tag in tag_out), or for a text dimension without characters, or when the
// creator it needed is not there yet (counted); -1 otherwise.  With
// VX_CREATE_ABC_FONT_FILE "ON" the font measuring mode (write_font_file)
// runs instead, marks the run ended (nx_write.run_ended) and gives its
// result; no object is made.
int wr_dimension2_ug(HEntity_definition* slots, int count, int index, tag_t& tag_out);

// 1 when a text of the dimension is its value (text type 1), else 0 (a
// fake dimension: its value written as plain text).
int has_dim_value_text(const DIMENSION2* dim);
// 1 when the 3D associative creator takes the dimension: linear of sub
// type 0 to 5, radius or diameter of 0 to 14, angular, arc length or
// ordinate.
int is_3d_assoc_dim_type(HEntity_definition* slots, int index);
// Merges stacked framed texts of the record: 0, or -1 when memory runs out
// (reported; the record as it was before the merge that failed).
int merge_dim2_frames(DIMENSION2* dim);
// Marks a point-associative dimension with the "VX_PT_ASSOC" attribute:
// the NX status.
int set_pt_assoc_attribute(tag_t tag);

// The QZD colours of a created dimension object (after its general colour
// and name).
void set_qzd_dimension_colour(HEntity_definition* slots, int index, tag_t tag);
// The creation width of dimensions and drafting entities and the width
// entries of the drafting preferences: the status of the preference set.
int set_dim_create_width(int width);
