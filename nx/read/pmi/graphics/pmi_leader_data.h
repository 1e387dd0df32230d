#pragma once
// The leaders of NX PMI objects (the LeaderData items of a PMI builder's
// leader list) as graphics of the dim2 that stands for the object: the
// leader line from the arrow point to the annotation, one line per jog,
// the stub, the all-around circle and the terminator symbol at the arrow.
// Under pmi_pcurves a leader whose arrow point lies more than 0.1 off the
// plane of the PMI is made instead as 3D PCURVE entities (the leader line
// and the strokes of its arrowhead) in the slots after the current one,
// which the dim2's graphics reference.
//
// Leader kinds (what the readers pass to add_pmi_leader_graphics): 0
// plain, 1 all around, 3 flag, 4 plain without stub, 5 datum.  The dim2's
// frame is that of its first text: its orient O maps a frame point to
// model space, O transposed maps back.  The dimension extents are the
// eight reals of the slot's VX_ATTR_DIM_EXTENTS attribute (corners
// bottom-left, bottom-right, top-left, top-right, x and y each, in the
// frame).  The arrow size is the object's real drafting preference 5,
// -1.0 when unknown (the symbol then takes half the text height).
//
// An NX Open exception inside a reader is reported on standard output
// and the reader returns 0 with what the dim2 had gained so far.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

namespace NXOpen::Annotations {
class LeaderData;
}

// The leader of a PMI attribute, label, feature control frame or datum
// feature: the dim2 is the record of slot *id of the block, the object's
// NX tag that slot's he_id.  The leader ends at the left or right side of
// the dimension extents (its stub side; under check_stub the side of the
// arrow), at the text origin without extents; a flag leader on the box
// edge its arrow touches, a datum leader on the edge facing its arrow.
// The dim2 stays the record of slot *id; the pcurves of a 3D leader take
// the next slots and *id is advanced past them.  Returns 0.
int get_pmi_leader_data(NXOpen::Annotations::LeaderData* leader, GCO_block_struct* block, int* id);

// The leader of a line weld symbol: the dim2 given, tag the annotation's
// NX tag, origin the symbol's model-space origin.  The leader ends at the
// left of the annotation's text box (get_ann_text_box; the symbol's origin
// without a box), a stub moving that end by its size to its side.  3D
// leader pcurves as above.  Returns 0.
int get_pmi_leader_data2(NXOpen::Annotations::LeaderData* leader, DIMENSION2* dim2, tag_t tag,
                         const double origin[3], GCO_block_struct* block, int* id);

// The leader of a datum target symbol (dim2 of slot *id as for
// get_pmi_leader_data): its box is the square around the largest circle of
// the rendered symbol (dim_type 12 or 13), else the extents; the stub side
// follows the arrow; the stub grows by a quarter of id_symbol_size (not
// for a leader without stub); with draw_x a leader of no arrowhead ends in
// an X of the preference's drafting aid text size.  Returns 0.
int get_pmi_datum_target_leader_data(NXOpen::Annotations::LeaderData* leader, GCO_block_struct* block, int* id,
                                     bool draw_x, double id_symbol_size);

// The builder the readers share.  arrow: the model-space arrow point;
// base: where the leader ends before its stub, in the dim2's frame (x, y,
// z); jogs: njogs model-space points (three reals each; null for none);
// kind as above; stub_side 0 left, 1 right; symbol_type 0 for no
// terminator symbol; arrow_size the symbol's size or -1.0.  Appends the
// leader's graphics items (every one visible, in the first sub-text's
// colour, font 1, density 1, width -1) and, for a 2D leader with a symbol,
// one terminator symbol on its first line.  A 3D leader (arrow off the
// plane, pmi_pcurves on) gives PCURVE slots from *id + 1 on (usage 'g',
// the leader on layer 0, the arrowhead strokes on layer 1, he_id the
// PMI object's tag: pmi_tag, or slot *id's he_id when that is NULL_TAG;
// *id advanced; the block grows as needed) and pcurve graphics items for
// them, and no leader line or symbol of its own.  Slot *id then holds the
// dim2 as its record.  -1 with nothing changed when the dim2 has no text
// or its first text no sub-text, else 0.
int add_pmi_leader_graphics(DIMENSION2* dim2, const double arrow[3], const double base[3], int njogs,
                            const double* jogs, int kind, double stub_size, int stub_side, int symbol_type,
                            int symbol_sub_type, double arrow_size, GCO_block_struct* block, int* id,
                            tag_t pmi_tag = NULL_TAG);
