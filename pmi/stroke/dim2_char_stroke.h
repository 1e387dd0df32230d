#pragma once
// Character stroking of dimension texts: one sub-text of a DIMENSION2
// stroked character by character, each character wrapped in a PMI note,
// stroked by the PMI stroking classes, mapped back into the dimension's
// plane and appended to the rendered copy as graphics lines of type 12
// ("render txt"); the pen moves by each character's measured width and a
// character that would overlap its predecessor is pushed along once.  The
// measuring twin lays the characters out alike without graphics.

#include "gco/model/gco_block.h"
#include "gco/records/annotation_types.h"
#include "pmi/stroke/tess/pmi_tess.h"

struct DIMENSION2;
struct Gco_char_block2;

// The graphics type of stroked characters.
constexpr int RENDERED_TEXT_GRAPHICS = 12;
// Room for the longest built-in stroke-font sequence of one character.
constexpr int SYMBOL_TEXT_MAX = 16;

// One GCO character as a built-in stroke-font sequence ("<F" k ">" selects
// built-in font k for the next character, "<c>" circles it): 0 when
// usable, -1 (with "?") when the character is to be skipped.
int gco_char_to_symbol_text(int code, char out[SYMBOL_TEXT_MAX]);

// A generic PMI record of the type and class names with the two codes and
// the display code, no attributes; null when memory runs out.
PMIAttrGeneric* create_pmi_attr_generic(const char* type_name, const char* class_name, short code1, short code2,
                                        int display_code);
// Deep copy of the note part (label, frame, texts, ends, segments,
// vertices) of `from` into `to`, whose own copies are released first.  0,
// or -1 when memory runs out.
int copy_pmi_attr_generic(const PMIAttrHead* from, PMIAttrHead* to);
// Releases the record and everything it owns.
void free_pmi_attr_generic(PMIAttrGeneric* record);
// Releases what the note part owns and clears it.
void clear_pmi_attr_head(PMIAttrHead* head);

// Strokes the note into fresh buffers (after the note's own ends and
// vertices), maps the points into 3D with the note's frame and copies the
// note part into the record.  Nothing when the note has text entities.
// 0, or -1 when memory runs out.
int tessellate_pmi_note(PMITessNoteFrame_GCO& frame, PMIAttrNote& note, PMIAttrGeneric* record);
// Creates the record ("Generic Note", "PMI", 256, 1, 40), strokes the note
// with the font and copies its height and width factor into the record.
// The tessellation's result; *record_out is null when it cannot be made.
int stroke_pmi_note(PMIAttrNote& note, int font_id, PMIAttrGeneric** record_out);

// Strokes dim->text[i]->stxt[j] at `origin` (in the dimension's plane)
// into graphics lines of `out`, widening the four running extents with the
// stroked points.  0, or -1 when a UTF-8 sub-text has no string.
int stroke_stxt_chars(const DIMENSION2* dim, DIMENSION2* out, const ATTRIBUTES* attributes, Gco_xyz origin,
                      const Gco_char_block2* text, int i, int j, double* max_x, double* max_y, double* min_x,
                      double* min_y);
// The same layout and extents without graphics.
int measure_stxt_chars(const DIMENSION2* dim, const ATTRIBUTES* attributes, Gco_xyz origin,
                       const Gco_char_block2* text, int i, int j, double* max_x, double* max_y, double* min_x,
                       double* min_y);
