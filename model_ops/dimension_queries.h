#pragma once
// Queries of the GD&T and PMI writers on DIMENSION2 entities: the toleranced
// features, the datum references of a tolerance segment, the tolerance value
// and its material condition, the first value with its tolerances, the
// related entities, the compartments of a feature-control-frame text, and
// the parameter box of a face domain.  The relations of an entity are read
// as kind, code and related gco id: 1022 a toleranced feature, 1023 a datum
// reference of the current segment, 1024 the start of the next segment,
// 1025 a flag, 1026 a further related entity.
//
// Entities are addressed by block and gco id; ids that an entity holds are
// only followed when they name a slot of the block.  Lists handed out are
// allocated with gco_malloc and owned by the caller (gco_free).

#include "gco/model/gco_block.h"

struct DIMENSION2;
struct FACE;

// The toleranced features of the entity: its 1022 relations in order; or,
// for a DIMENSION2, its datums of type 9 (face) with an id above 0 (every
// other datum is then removed from the record); or the first FACE, or else
// the first EDGE, among the datums of the DIMENSION2 entities its datums
// name; or its datums that name EDGE entities; or those that name POINT,
// CONIC, STRING or PCURVE entities, the first rule that yields ids winning.
// *flag is 1 when the entity has a 1025 relation.  Returns 0; the list is
// null and the count 0 when no rule yields an id.
int get_dim2_datum_ids(GCO_block_struct* block, int id, int** list, int* count, int* flag);
// The first three 1023 relations of segment *segment (from 1; segments are
// separated by 1024 relations) as the primary, secondary and tertiary datum
// references, -1 where there is none.  Returns 0.
int get_dim2_datum_refs(GCO_block_struct* block, int id, const int* segment, int* primary,
                        int* secondary, int* tertiary);
// The tolerance value of segment `segment` of a "gdt" DIMENSION2 (value
// [segment - 1]) and its material-condition code: 5100, or 5101, 5102 or
// 5103 for the last of the character codes 167, 168 and 169 in the string
// that text `text` (from 1) gives for it.  0; -1 when the entity is not a
// DIMENSION2 of dim_type 10; -2 when it has fewer values than the segment.
int get_dim2_gdt_tolerance(GCO_block_struct* block, int id, int segment, int text, double* value,
                           int* material);
// value[0], upper_tol_value[0] and lower_tol_value[0]: 0; -2 when the
// dimension has no values; -1 when the entity is not a DIMENSION2.
int get_dim2_first_value(GCO_block_struct* block, int id, double* value, double* upper,
                         double* lower);
// The ids of the entity's 1026 relations in order.  Returns 0; the list is
// null and the count 0 when there are none.
int get_dim2_relation_ids(GCO_block_struct* block, int id, int** list, int* count);
// Cuts the one sub-text of text `text` (from 1) into its compartments: the
// character code 200 marks their boundaries; each piece (without trailing
// blanks, at least one character) becomes a sub-text with the first
// sub-text's position, character parameters and frame.  With fewer than two
// pieces, or a text without exactly one sub-text, the text is left alone.
// The record is dumped on the info channel before and after.  0; -5 when
// the text does not exist; -1 when a sub-text cannot be made (the text is
// then left as it was); -1 for an entity that is not a DIMENSION2.
int fit_text_lines(GCO_block_struct* block, int id, int text);
// The total length of the lines and arcs of the dimension's graphics and
// their length-weighted centre, carried into the plane of its first text
// (the centre's z replaced by the text's origin z, the point multiplied by
// the text's orient).  0; -1 with "ERROR: Gco id %d is not a dim2
// (get_dim2_total_graphics_length)\n" for another entity or with "INFO : No
// graphics for dim %d (he_id=%d)\n" (length 0) for a dimension without
// graphics.  Items that are references, of another form or whose length
// fails are reported and skipped; when no item has a length the total is
// 0 and the centre is (0, 0) before it is carried into the text's plane
// (the dimension's own plane when it has no text).
int get_dim2_total_graphics_length(GCO_block_struct* block, int id, double* length,
                                   double centre[3]);
// The parameter box (minimum u, minimum v, maximum u, maximum v) of domain
// `domain` (from 0) of the face from its edge curves: the poles plus origin
// of each curve, or the points at the eleven parameters 0, 0.1 ... 1 of a
// rational one.  0; -1 when there is no such domain, the face has no edge
// curves, or the domain has no edge with a curve.
int get_face_domain_box(FACE* face, int domain, double box[4]);

// The modifier of compartment of frame `frame` (from 1) of a "gdt"
// DIMENSION2: the selector 5201 picks the second compartment, 5202 the
// third, 5203 the fourth, any other value the first; 5101, 5102 or 5103 for
// the last of the character codes 167, 168 and 169 it holds, else 5100.
// -1 when the entity is not a DIMENSION2 of dim_type 10, -2 when the frame
// number lies outside 1 .. ntext, -3 when the frame has no such
// compartment.
int gdt_frame_modifier(GCO_block_struct* block, int id, int frame, int selector);
// The ids of the entity's 1027 relations in order.  Returns 0; the list is
// null and the count 0 when there are none.
int related_ids_by_code(GCO_block_struct* block, int id, int** ids, int* count);

// The characteristic of row `row` (from 1) of a feature control frame: the
// code of the first character of the row's first sub-text (5001 to 5014
// the tolerance characteristics, 5020 to 5023 frames without one).  A block
// whose first sub-text has a frame of type 20 continues the block before it
// when that one's does too: the row is then read from the earlier block; a
// row number beyond the blocks names row 1 when a type-20 sub-text of the
// first block carries it as its line number.  -1 when the entity is not a
// DIMENSION2 of dim_type 0, 1 or 10, -2 when it has no text or the row's
// block no sub-text, -4 for a character without a characteristic, -5 for a
// row number outside the blocks.
int gdt_frame_characteristic(GCO_block_struct* block, int id, int row);
// A linear dimension (not "variable axis") between the end of an EDGE (its
// datum's dim_point 1 the curve's start, 2 its end) and a FACE whose first
// value is that end's distance from the face's surface within 0.001 becomes
// sub_type 3, with the face datum moved first.  Anything else is left
// alone.  Returns 0.
int mark_edge_face_distance_dimension(GCO_block_struct* block, int id);
// Frees text `index` (from 0) of the dimension, moves the later texts down
// and lowers ntext.  0, or -1 (nothing changed) for an index outside the
// texts.
int remove_dimension2_text(DIMENSION2* dimension, int index);
// The point (in and out) carried into the drawing coordinates of the first
// VIEW of the slots with that number: turned by model_to_draw, x and y
// scaled by scale.x and moved by model_origin, z turned only.  0, or -1 when
// no VIEW has the number or the slot count is not positive.
int model_point_to_view(const HEntity_definition* slots, int count, int number, double point[3]);
