#pragma once
// The readers that complete the dim2 of a PMI object from the object's NX
// Open builder: the seventeen PMI attribute objects (notes,
// specifications, surface finish, balloon, locator designator, coordinate
// note, integer, number, string and URL values) and the four PMI drafting
// aids (label, feature control frame, datum feature symbol, datum
// target).  The object was read into a dim2 already, the record of slot
// *id of the block (its he_id the NX tag); no reader makes one.
//
// Every reader follows one road: it opens the object's builder on the
// display part, gives every sub-text the builder's lettering colour
// (0xRRGGBB, each channel truncated) and, where it differs by more than
// 0.0001, its text size as height and width, adds the builder's leaders
// (pmi_leader_data.h) to that dim2 (the slots of 3D leader pcurves
// following one another, *id advanced past them) and destroys the
// builder, whatever happens on the way.  The drafting readers add leaders
// only to a dim2 without a leader line of its own (a datum target also
// under pmi_pcurves).  Per kind:
//  - number: the value is logged;
//  - surface finish: for finish types 3 to 5 with an E text and a
//    tolerance type, the value (the E text) and tolerances; afterwards,
//    unless stroke_pmi, the symbol's graphics (pmi_symbol_graphics.h);
//  - balloon: afterwards a circle frame on its one unframed text;
//  - locator designator: afterwards the symbol's graphics;
//  - coordinate note: its texts (point of its one leader, else the
//    tracking point; 4 places when it asks for none), one sub-text each;
//  - feature control frame, datum and datum target: nothing, for an
//    object of another class.
//
// An NX Open exception ends the reader with what the dim2 had gained: the
// line "ERROR : Exception thown in '<reader>' for tag ..." on standard
// output; any other exception the reader's unknown-exception text and the
// tag.  Each returns 0.

#include "gco/model/gco_block.h"
#include "platform/nxopen/api/uf_types.h"

// The PMI attribute objects.
int get_pmi_string_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_integer_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_number_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_url_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_enterprise_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_part_identification_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_material_specification_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_process_specification_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_surface_finish_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_generic_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_specific_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_balloon_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_locator_designator_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_export_control_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_government_security_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_company_proprietary_note_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_coordinate_note_data(tag_t tag, GCO_block_struct* block, int* id);

// The PMI drafting aids.
int get_pmi_label_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_fcf_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_datum_data(tag_t tag, GCO_block_struct* block, int* id);
int get_pmi_symbol_data(tag_t tag, GCO_block_struct* block, int* id);
