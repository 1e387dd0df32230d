#pragma once
// Smart PMI objects (NX type 158: notes, specific notes, balloons, surface
// finishes, locator designators, identifications, specifications,
// notices, integer, number, string and URL attributes, coordinate notes),
// each the instance of a product definition, read into one DIMENSION2:
// dim_type by the definition's type (9 surface finish 14 "roughness" with
// the symbol kind as sub_type, 21 without one; 12 balloon 13 / -1; 13
// locator designator 28 / -2; any other of 1 to 17 text 9 / -1; 0 and
// above 17 none), texts from the product attributes, datums for the faces
// and edges it refers to, its text box as the dim-extents attribute, the
// leaders and graphics of its NX Open builder (pmi_builder_readers.h) or a
// basic leader, and a copyright notice of the top part on the DESIGN
// entity.
//
// Texts made here are of text_type 0, one sub-text per line with the
// line's bytes as characters, height and width the draft-aid text size
// (smart_pmi_text_size), line and character spacing 1.0.

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_types.h"

// The object into slot *count of the block (room for it made): the record
// with the dim2 header (type 37, the layer, 'm', 'y', 'y', 'n') and the
// object's tag as he_id; *count then passes the entity and the pcurves
// its builder leaders put after it.  An object that gives no entity (no
// product definition, an unsupported type, an attribute without values or
// texts, annotation data that cannot be read) leaves the slot empty and
// *count as it was.  Under pmi_attr the entity's PMI unicode text holds
// its texts in the literal form (key "TXT") and its polyline attributes
// are put.  top_part: the object belongs to the top part (only then does a
// copyright notice reach entity 0).  0.
int RD_smart_pmi_UG(tag_t tag, int subtype, int layer, GCO_block_struct* block, int* count, int top_part);

// The text of one product attribute's value data appended to the record
// by the rule of the product definition type (5 to 8, 10 to 13, 15 to 17
// each their own, any other every string its own line); empty strings are
// passed over.  For types 15 to 17 the strings of position 1 form the
// copyright text (each after a "\n"), handed out in *copyright (malloc'd,
// the caller frees it; null when there is none or copyright is null).  0,
// or -1 for a missing argument or without memory.
int add_pmi_attribute_strings(DIMENSION2* dim2, const UF_PD_attribute_data_t* data, int type, char** copyright);

// The rule of each product definition type (each 0, or -1): enterprise
// identification (5), part identification (6), the material and the
// process notes (7, 8), general note (10), specific note (11), balloon
// note (12), locator designator (13), the notices (15 to 17; the copyright
// text as above) and every other type.
int add_enterprise_identification_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_part_identification_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_specification_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_general_note_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_specific_note_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_balloon_note_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_locator_designator_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);
int add_notice_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data, char** copyright);
int add_every_string_lines(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);

// One text of two lines per value item: the value type's word ("Integer",
// "Number", "String", "List", "URL Note"; "?" for another), then the
// title, ": " and the value (an integer by %d, a number by %f with the
// zeros ending its fraction cut, and the point with them when nothing
// remains; "?????" for another type).  0, or -1.
int add_pmi_attribute_values(DIMENSION2* dim2, const UF_PD_attribute_data_t* data);

// The copyright text on slot `slot` (entity 0, DESIGN): a new item 10000
// 'k' "ATTR_COPYRIGHT_NOTICE_TEXT" 't' with the text, or, when the slot
// has one, the text appended to its text after "\n\n".  -1 for an empty or
// null text ("INFO : No Copyright text  set!!\n") or a slot without
// header; else 0.
int add_copyright_notice(HEntity_definition* slots, int slot, const char* text);

// The NX Open builder reader of the attribute's type (types 1 by the
// first value item's value type, 2 to 13, 15 to 17; "Coordinate Note" of
// types 0, 1 and 14 the coordinate note reader too) on the dim2 of slot
// *id: its status; 0 when none applies; -1 for a type without reader.
int read_pmi_attribute_builder(tag_t tag, const UF_PD_attribute_data_t* data, GCO_block_struct* block, int* id);
