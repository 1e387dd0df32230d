#pragma once
// NX drafting aids (object type 25) read by what they mean: a DIMENSION2
// typed by the drafting-aid subtype (notes and labels as texts, ID symbols
// as balloons, datum features and feature control frames, centerlines,
// patterns, points, roughness symbols), with its lines, arcs, texts and
// arrows as NX's annotation data gives them, the leader datums of labels,
// the frame of ID symbols and the text of a frame a label refers to
// ("<!FCF=<tag>"); then the object's PMI builder data.  Also the steps that
// give such a dim2's graphics their roles: datum symbol leaders, the
// leader line of a frame, and the frame of an ID symbol.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// Reads the drafting aid of tag (with its drafting-aid subtype) into the
// record of block slot *index; the slot is not counted and gets no header
// (the caller completes it).  The PMI builder readers may put the pcurves
// of 3D leaders in the slots after it: *index is then advanced past them,
// the drafting aid staying in the slot *index named on entry.  A frame
// reference is followed one level deep: inside a referenced frame a
// reference is read as text.  0 (the slot's record set), or -1 when the
// sub-texts of a label cannot be added to the text of the frame it refers
// to (no memory): the label's own record then stays in the slot.
int RD_drafting_aid2_semantic_UG(tag_t tag, int subtype, GCO_block_struct* block, int* index);

// A crosshatch's pattern dimension keeps the angle of the crosshatch's
// lines (degrees, as its dim_angle) and their distance (as its one value):
// its lines alone may not give them (a boundary narrower than the
// distance holds none), and the NX writer makes the crosshatch again of
// them.  Without memory the dimension is left as it was.
void keep_crosshatch_spacing(DIMENSION2* dim2, double degrees, double distance);

// The PMI builder data of the drafting aid whose dim2 is the record of
// slot *index: labels (subtype 2) through get_pmi_label_data, ID symbols
// (3) through get_pmi_symbol_data, subtype 4 through get_pmi_fcf_data for
// a dim2 of dim_type 10 and get_pmi_datum_data for one of 11 (0 for any
// other type).  Their result, or -1 for any other subtype (a debug line).
// *index is advanced as the readers advance it.
int get_draft_aid_instance_data(tag_t tag, int subtype, GCO_block_struct* block, int* index);

// A datum feature symbol's leaders: with exactly one terminator symbol, a
// triangle (type 5), and exactly one text with exactly one sub-text that
// has a frame, every dimension line (graphics type 0) becomes a leader
// (type 2).
void set_datum_symbol_leaders(DIMENSION2* dim2);

// A feature control frame's leader line: for dim_type 10 with exactly one
// terminator symbol and exactly two graphics, a dimension line (type 0)
// then a leader line (type 2), sharing an end point, the first becomes a
// leader when the symbol lies on the free end of either line.  Points are
// equal when x and y each differ by less than 1e-4.
void set_gdt_leader_line(DIMENSION2* dim2);

// The frame of the ID symbol of tag on the dim2's first text (made empty
// when the dim2 has none): frame type, length and height by NX's symbol
// type and size, colour, font and density from integer preferences 59 to
// 61, end size real preference 44 for a rounded box, and its outline as
// frame graphics (type 4) appended to the dim2, their indices in the
// frame's graphics list.  0; NX's status when the symbol's information or
// geometry cannot be asked (an error line, the run's error flag; nothing
// added); -1 without memory (the run's error flag).
int add_id_symbol_frame(DIMENSION2* dim2, const int* mpi, const double* mpr, tag_t tag);
