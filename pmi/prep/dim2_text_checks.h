#pragma once
// The checks of the consistency check that look at one text or sub-text of
// a DIMENSION2 at a time: text parameters, justification, base angle, line
// numbers, orientation, absolute origins, character codes and embedded line
// breaks.  They fill the per-text summaries (tparam) that the layout and
// frame steps read.  Every "GCO_ID=" message is a repair (report_dim2_fix).

#include "pmi/prep/dim2_check_state.h"

// Sets the summary of text `index` to its initial values; returns 0.
int init_text_param(tparam* array, int index);
// Writes the summaries on the debug channel ("INFO : Text param for gco id
// %d\n", the tolerance state of the first, then every field of each text);
// returns 0.
int print_text_params(int gco_id, const tparam* array, int ntext);

// Height, width, spacings, font name and frame of one sub-text: ranges
// repaired, a missing height or width borrowed from an earlier text.
// Returns 0.
int check_stxt_params(int gco_id, DIMENSION2* dim, tparam* array, int text, int stxt,
                      int* counter);
// Frame, justification characters, base angle and (for the first text of a
// true dimension) the orientation against the dimension line.  Returns 0.
int check_text_params(int gco_id, DIMENSION2* dim, tparam* array, int text, int* counter);
// The sub-texts of one text in the text loop: character counts, the
// characteristic, check_stxt_params of each (up to the first with errors),
// then check_text_params.
void check_dim2_text(int gco_id, DIMENSION2* dim, tparam* array, int text, int* counter);

// The line counts of every text and sub-text: 0 becomes 1, and a text
// takes the largest line of its sub-texts.
void check_dim2_line_counts(int gco_id, DIMENSION2* dim, int* counter);
// Orientation, sub-text order and line numbers, colours, absolute origins
// and character codes of every text (counting the line breaks).
void check_dim2_text_order(int gco_id, DIMENSION2* dim, tparam* array, int* counter);

// Splits every sub-text of text `text` at its line breaks (10 or 13) into
// sub-texts on consecutive lines; a piece without characters holds a blank.
// Returns 0 (a sub-text that cannot be made ends the splitting).
int split_stxt_at_newlines(int gco_id, DIMENSION2* dim, tparam* array, int text);
