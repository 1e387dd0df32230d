#pragma once
// Run-time access to the attributes of GCO entities: finding an item by its
// code, reading its values, the accessors of the well-known attributes (tag,
// colour, mass properties, allocation count, PMI extents), the CGR flag
// test, and the usage of group members.  The accessors address an entity
// by the block's slot array and a slot index (a negative index is never
// read); find_attribute_key takes the block and checks the id against it.  Items are looked up in order and the first that matches is used.

#include <cstddef>

#include "gco/model/gco_block.h"

// The first attributes item of the slot with that code (and that value
// type, unless value_type is 0); null when there is none.
ATTRIBUTE_ITEM* first_attribute_item(HEntity_definition* slots, int index, int code,
                                     char value_type = 0);

// Copies the first text of an item into buffer (size bytes, the text cut to
// fit): 0, or -1 when the item or its text is missing.
int copy_first_text(const ATTRIBUTE_ITEM* item, char* buffer, std::size_t size);

// 0 and the position of the first item with that code in *position; -1
// when the slot has no attributes record or no such item (*position is then
// not written).
int find_attribute_index(HEntity_definition* slots, int index, int code, int* position);
// Looks for the first item with that code after *row (from the first when
// *row is negative) on the entity `id` of the block: 0 with *row set, or -1
// with *row unchanged (also for an id outside the block, a slot that holds
// no entity or one without attributes).  A loop that starts at -1 and feeds each found row back
// visits every row with the code.
int find_attribute_key(const GCO_block_struct* block, int id, int code, int* row);
// Copies the doubles of item `row` into values; *count is the room on entry
// and the number copied on return.  -1 when the slot has no attributes, the
// row is not an item, the item is not of type 'd', or it holds more values
// than the room (the room is then filled and *count unchanged); else 0.
int get_attribute_reals(HEntity_definition* slots, int index, int row, int* count,
                        double* values);

// A new copy of the TAG text (code 1001, type 't'), or null; the caller
// frees it with gco_free.
char* get_tag_attribute(HEntity_definition* slots, int index);
// A new copy of the first text of the first 't' item with that code, or
// null; the caller frees it with gco_free.
char* get_text_attribute(HEntity_definition* slots, int index, int code);
// Copies the MPARTNAME text (code 21001) into buffer, cut to its size: 0,
// or -1 when there is none.
int get_attribute_21001_text(HEntity_definition* slots, int index, char* buffer,
                             std::size_t size);
// 0 and a new copy of the PMI_POLYLINE_UNICODE text (code 201002023) in
// *text, or -1; the caller frees it with gco_free.
int get_attribute_201002023_text(HEntity_definition* slots, int index, char** text);
// 0 and the two ints of the COLOUR item (code 1002, type 'i'), or -1 (also
// for a negative index).
int get_colour_attribute(HEntity_definition* slots, int index, int* first, int* second);
// For a DESIGN, DETAIL or DITTO slot, 0 and the first five reals of its
// MPROPS item (code 80001; at most 20 are read); -1 for another type, a
// missing item or fewer than five reals.
int get_mprops_attribute(HEntity_definition* slots, int index, double values[5]);
// 1 when PMI_POLYLINE_LEN (code 201002021: its first real into *length) or
// PMI_POLYLINE_COG (code 201002022: three reals into cog) or both were
// found; 0 otherwise.
int get_pmi_polyline_attributes(HEntity_definition* slots, int index, double* length,
                                double cog[3]);
// 1 and the eight GDT_EXTENTS values (gdt_extent_values of the slot's
// attributes), each divided by the run's units; 0 when there are none.
int scaled_gdt_extent_values(HEntity_definition* slots, int index, double values[8]);
// 1 and the six VX_ATTR_FRAME_EXTENTS reals (code 30409): one corner in
// first, the other in second; 0 when there are none.
int frame_extent_values(HEntity_definition* slots, int index, double first[3],
                        double second[3]);
// 1 when the first GDT_EXTENTS item of type 'd' (code 444445) holds exactly
// eight values (copied out); 0 otherwise, also for a null record.
int gdt_extent_values(const ATTRIBUTES* record, double values[8]);
// The same two readers under the names the PMI preparation calls them by:
// the dimension extents (code 30409, the first six reals as the minimum
// and the maximum corner) and the PMI plane (code 444445, eight reals).
int get_attribute_30409(HEntity_definition* slots, int index, double min[3], double max[3]);
int get_pmi_plane_values(const ATTRIBUTES* record, double values[8]);

// The first COLOUR item of type 'i' with at least two values gets the two
// ints (0); otherwise a COLOUR attribute is added (0, or -2 when the entity
// has a COLOUR item of another form, -1 on failure).
int set_colour_attribute(HEntity_definition* slots, int index, int first, int second);
// Writes `count` values as the slot's MPROPS attribute (code 80001, class
// 'u', type 'd'): a new item when there is none; an item with fewer values
// is replaced by a new one; else its first values are overwritten and its
// count becomes `count`.  0, or -1.
int set_mprops_attribute(HEntity_definition* slots, int index, const double* values, int count);
// The NUM_ALLOC item (code 50704) gets the value as its first value, or one
// is added (class 'k', type 'i', one value).  0, or -1 when the item is not
// an 'i' item with a value or the attribute cannot be added.
int set_num_alloc_attribute(HEntity_definition* slots, int index, int value);
// Unpacks red * 65536 + green * 256 + blue into rgb.
void split_rgb(int colour, int rgb[3]);

// 1 when the slot's attributes hold an item of code 46238, type 't', name
// "CGR_FLAG" and text "CGR"; -1 otherwise.
int has_cgr_flag(const HEntity_definition* slot);

// Sets the usage of every member of the GROUP in slot `id` to mode ('n' or
// 'g'), recursing into member groups; VERTEX, EDGE and FACE members keep
// their usage, and so do BREPSOL and OPENSOL members while VX_TGROUP_OFF is
// set.  A group met again inside itself is not walked a second time.  -1
// when the slot has no header or record, is not a GROUP, or the mode is
// neither 'n' nor 'g'; otherwise the sum of the nested results.
int set_group_member_mode(HEntity_definition* slots, int id, char mode);
