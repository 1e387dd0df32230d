#pragma once
// Frame restructuring of dimension and label texts.  The frames of a GD&T
// or framed text arrive as plain line graphics of a DIMENSION2, while NX
// draws frames from codes inside the text.  These operations make a
// working copy of the record and rewrite the copy's frame records into
// markers that the row writers turn into NX frame codes:
//  - a sub-text with a frame: a frame boundary before its characters (frame
//    start when no frame is open, else a separator, or a new frame row when
//    the sub-text begins a new line); its one graphics entry names the
//    separator before it (or the first separator's place in the list);
//  - a text frame with 1 graphics entry: a cell end after the text;
//  - a text frame with 2 entries: a new frame row after the text;
//  - a text frame with 3 entries: the frame ends after the text.
// The record passed in is never changed.

#include "gco/records/dimension2.h"

constexpr int FRAME_KIND_SINGLE = 1;
constexpr int FRAME_KIND_COMPOSITE = 2;
constexpr int FRAME_RESTRUCTURE_FAILED = 99;

// Associative dimensions.  0 with *copy set: the copy carries the markers
// and replaces the dimension for writing, with the frame kind (1 single, 2
// composite) and the number of frame rows it spans.  0 with *copy null:
// the first text is neither horizontal nor vertical, nothing was done.  99
// after a warning: the caller discards the copy (free_dimension2) and goes
// on with the dimension it passed in; a record in which no text has a
// frame gives 99 as well.  nframe_lines is the frame line count of
// count_dim2_graphics_ug.
int fit_dim_text_in_frames_ug(const DIMENSION2* dim, DIMENSION2** copy, int* frame_kind, int* frame_lines,
                              int nframe_lines);

// Labels: the same arguments and answers; on 99 the label writer frees the
// copy and gives the label up.
int fit_label_text_in_frames_ug(const DIMENSION2* dim, DIMENSION2** copy, int* frame_kind, int* frame_lines,
                                int nframe_lines);
