#pragma once
// NX drafting aids (object type 25: notes, labels, ID symbols, GD&T frames
// and datum symbols, user-defined symbols, centerlines, patterns, points,
// line welds) read as NX draws them: a rendered DIMENSION2 (sub_type 99)
// whose lines, arcs and arrows come from NX's annotation data and whose
// texts are NX's own strokes; the kind of drafting aid is kept in dim_type
// and picture_number (100 x dim_type + the variant of the subtype).  Also
// the frame references "<!FCF=<tag>" of notes and labels, followed by the
// rendered and the semantic reader alike, one level deep.

#include <functional>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// Reads the drafting aid of tag (with its drafting-aid subtype) into the
// record of block slot *index (not counted; the caller completes the slot).
// 0 when the slot's record was set; a note or label whose first line begins
// with "#" is handed over to RD_drafting_aid2_semantic_UG and its result
// returned.  A note whose only line refers to a frame ("<!FCF=" and the
// frame's tag) takes the frame's graphics, moved to the note's origin.
int RD_drafting_aid2_stroke_UG(tag_t tag, int subtype, GCO_block_struct* block, int* index);

// *code: the number n of the first of the markers "<&1>" to "<&15>" (tried
// in that order) found in line when the text at its first '<' begins with
// "<&60" or "<&70"; -1 otherwise (also for a null line).  Returns *code.
int get_fcf_control_code(const char* line, int* code);

// Moves every line (both ends) and arc (centre) of the dim2 of block slot
// *index by the origin of the note of tag taken into the frame of the
// dim2's first text; with more than one line in the note's first text
// (nlines) the origin is first lowered by the character height of that
// text's first sub-text.  Always 0 (nothing moves when NX cannot give the
// origin or the slot holds no dim2 with a text).
int origin_shift_dim2_graphics(tag_t tag, GCO_block_struct* block, int* index, int nlines);

// Whether every associativity pick point of the PMI of tag lies in its
// annotation plane (within 0.1 of where the line through it along the
// plane's normal meets the plane through the annotation origin; points
// nearer the origin than 0.001 and lines that miss the plane are passed
// over): 1 when all do (or there are none), 0 when one lies off the plane,
// -1 when the annotation has no plane.  NX Open exceptions are reported on
// standard output; the result reached so far is returned.
int check_pmi_planar_assoc_objects(tag_t tag);

// The frame tag of a frame reference: text that begins with "<!FCF="
// followed right away by a decimal number of at least 1 (digits after the
// six characters, up to the first non-digit); NULL_TAG for any other text
// (a null text, no digits, 0, a number beyond the range of tags).  The
// callers check the length rule of their own text.
tag_t fcf_reference_tag(const char* text);

// The frame tag of a note's or label's first line that refers to a frame:
// 11 to 17 characters that fcf_reference_tag reads; NULL_TAG for any other
// line (a line of 10 characters is plain text).
tag_t note_frame_reference(const char* line);

// Reads a frame by read(frame, frame_subtype) when frame is a drafting aid
// (NX type 25) and no frame reference is being followed already: while it
// runs, references met inside the frame are not followed again
// (fcf_reference_following() is true; a frame referring back to itself or
// to a note that refers to it is read once).  *result gets read's result.
// 1 when the frame was read, 0 when it was not (NULL_TAG, not a drafting
// aid, NX cannot say its type, or already inside a referenced frame).
int follow_fcf_reference(tag_t frame, const std::function<int(tag_t frame, int frame_subtype)>& read, int* result);

// Whether a frame reference is being followed (the reader is inside a
// referenced frame): such a reference is then read as plain text.
bool fcf_reference_following();

// The steps the reader hands to the semantic drafting-aid reader (the
// hand-over of a "#" note or label and the instance data of the builder
// readers) and to the readers of user-defined symbols, centerlines, custom
// symbols and line welds: by default RD_drafting_aid2_semantic_UG,
// get_draft_aid_instance_data, dr_ug_ud_symbol, get_centerline_data,
// get_custom_data and get_weld_data.  A step set to null is not taken
// (tests put their own readers in).
struct Drafting_aid_stroke_steps {
  int (*semantic_reader)(tag_t tag, int subtype, GCO_block_struct* block, int* index);
  int (*instance_data)(tag_t tag, int subtype, GCO_block_struct* block, int* index);
  int (*ud_symbol)(DIMENSION2* dim2, tag_t tag);
  int (*centerline_data)(tag_t tag, DIMENSION2* dim2);
  int (*custom_data)(tag_t tag, DIMENSION2* dim2);
  int (*weld_data)(tag_t tag, DIMENSION2* dim2, GCO_block_struct* block, int* index);
};
// The default steps.
Drafting_aid_stroke_steps default_drafting_aid_stroke_steps();
// Sets the steps (all of them).
void set_drafting_aid_stroke_steps(const Drafting_aid_stroke_steps& steps);
