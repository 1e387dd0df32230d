#pragma once
// The brackets NX draws around a dual dimension value (six lines, role
// "dual bracket") and the box it draws around a basic dimension value
// (four lines, role "basic tol"): found among a dim2's graphics and moved
// next to their texts after the texts were laid out anew.  And the line
// components of an annotation that leave its plane (a leader to a model
// point), added as pcurve entities that the dim2 references.
//
// The index lists hold graphics indices from the last graphic to the first
// (descending); they are allocated with gco_malloc for the caller to free
// (gco_free).  Every failure is written on the error channel and leaves
// the graphics as they were.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_types.h"

// The dual-bracket (type 7) or basic-tolerance (type 8) lines of the dim2:
// 1 when some were found, 0 when none, -1 when the dim2 has no graphics or
// the list cannot grow (the list then freed: *list null, *count 0).
int find_dual_bracket_graphics(const DIMENSION2* dim2, int* count, int** list);
int find_basic_tol_graphics(const DIMENSION2* dim2, int* count, int** list);

// The box of the four basic-tolerance lines: corners (x min, y min),
// (x max, y min), (x min, y max), (x max, y max).  0, or -1 when the list
// is not four lines of that role.
int get_basic_tol_box(const DIMENSION2* dim2, int count, const int* list, double corners[8]);

// Moves the box next to the reference text among the text items (the last
// prefix text, else the last value text, else the last dual value text),
// in x when it is narrower than the text box length less a text height and
// in y when it is lower than the text box height less 1.5 text heights.
// 0, or -1 (nothing moved).
int shift_basic_tol_box(DIMENSION2* dim2, const UF_DRF_dim_text_t* texts, int ntexts, double box_length,
                        double box_height, int count, const int* list);

// Moves the six dual brackets next to the dual text (text item dual_index)
// in x and/or y as the flags say.  0, or -1 (nothing moved).
int shift_dual_brackets(DIMENSION2* dim2, int shift_x, int shift_y, const UF_DRF_dim_text_t* texts, int dual_index,
                        int count, const int* list);

// Under pmi_pcurves: each line component of the annotation of tag with an
// end more than 0.1 off the plane of the dim2's first text (through its
// origin, normal its orientation's third axis) becomes a STRING in the next
// slot (the block grows as it needs; *counter advances), converted into a
// PCURVE of usage 'g' in the first sub-text's colour, and a pcurve graphic
// (type -1, sub-type 3) of the dim2.  With such components the dim2 is
// stored as the entity of its own slot (dim2_slot).  0 when all went well;
// -1 when the dim2 has no text or its first text no sub-text.
int check_annotation_component_data(tag_t tag, DIMENSION2* dim2, int dim2_slot, GCO_block_struct* block,
                                    int* counter);
