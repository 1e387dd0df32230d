#pragma once
// The attributes of a slot: create by mode, modify in place, copy, free, and
// the helpers that add the common attributes (tag, colour, modification
// time, text and int items) and read a solid's mass properties.
//
// An item of code 1 (view visibility bit mask) holds an int bit count n in
// its first cell and an owned block of view_mask_bytes(n) bytes in its
// second, whatever its value_type; every operation here that copies,
// appends or frees values treats its two cells that way.  Errors go through
// print_gco_error with the operation's name; the operations never stop the
// run.

#include <cstddef>

#include "gco/model/gco_block.h"

// Bytes of a code-1 mask of `bits` bits: bits / 8 + 1 (0 for a negative
// count).  The mask holds bits 0 to `bits`, bit g in byte g / 8 at position
// 7 - g % 8.
inline int view_mask_bytes(int bits) { return bits >= 0 ? bits / 8 + 1 : 0; }

// A new attributes record.  The further arguments by mode:
//   0, -1  none: an empty record
//   1900   int count; then per item int code, char class, const char* name,
//          char value_type, int nvalues and the nvalues values one argument
//          each: 'c' a char, 'd' a double, 'f' a float, 'i' an int, 's' a
//          short, 't' a const char* (copied).  A code-1 item takes its bit
//          count as an int and its mask as a const unsigned char* (copied,
//          view_mask_bytes of the count; null for none).
//   1901   int count, const ATTRIBUTE_ITEM* items: a deep copy; a code-1
//          item gets value_type 't'.
//   1902   int count; then per item int code, char class, const char* name,
//          char value_type, int nvalues and a pointer to nvalues values of
//          the type's kind (const char*, const double*, const float*,
//          const int*, const short*, const char* const*); a code-1 item
//          passes its cells (const GCO_VALUE*: bit count, mask).
// A name is cut to 79 characters.  A value of an unknown value_type leaves
// its cell zero (and takes no argument in mode 1900).  A bad mode, or a
// count or nvalues above 32767, reports error 2 and gives null; a null array
// for a positive count reports error 7 and gives null; a failed allocation
// reports error 6 and gives null.
ATTRIBUTES* create_attributes(int mode, ...);

// Changes *record in place.  The further argument by mode:
//   '='  ATTRIBUTES** source: *record becomes a copy of *source (the old
//        record is freed); a missing source reports error 1
//   'c'  ATTRIBUTES** source: copies of all items of *source are appended
//   'e'  const ATTRIBUTE_ITEM* item: a copy of the item is appended
//   'g'  int code: every item with that code is removed, the others keep
//        their order
// 'c', 'e' and 'g' need an existing record (error 1 otherwise); 'c' with a
// null source record and 'e' with a null item report error 7.  Appended
// items keep their value_type.  Returns the record now in place, or null when
// nothing was done because of an error (reported; the record in place is
// then unchanged).  The result is only a test: the record is already
// installed through `record`.
ATTRIBUTES* modify_attributes(ATTRIBUTES** record, int mode, ...);

// A deep copy of *record (mode 1901), or null after error 1 when there is
// none.
ATTRIBUTES* copy_attributes(ATTRIBUTES** record);
// Frees every item's values, the items and the record and nulls *record;
// error 1 when there is none.
void free_attributes(ATTRIBUTES** record);
// Frees one item's values (texts, or the mask of a code-1 item, and the
// value array); the item itself stays in its record.  Error 1 for null.
void free_attribute(ATTRIBUTE_ITEM* item);

// Merges `record` into the slot's attributes: installs a copy when the slot
// has none, else appends copies of its items.  0, or -1 on failure.  The
// caller keeps `record`.
int add_entity_attributes(HEntity_definition* slots, int index, ATTRIBUTES* record);
// add_entity_attributes with a record made for the purpose, which is then
// freed; 0, or -1 when it is null or cannot be merged.  Items whose copies
// would equal them (no mask item) are moved in rather than copied.
int add_and_free_attributes(HEntity_definition* slots, int index, ATTRIBUTES* record);

// Adds item 1001 'u' "TAG" 't' with the text: 0, -2 when the slot already
// has a code-1001 item, -1 on failure.
int add_tag_attribute(HEntity_definition* slots, int index, const char* text);
// Every code-1001 item gets the text as its first value: 0, -3 when such an
// item is not of type 't', -1 on failure; without one the tag is added.
int set_tag_attribute(HEntity_definition* slots, int index, const char* text);
// Copies the text of the first code-1001 't' item into buffer (size bytes,
// the text cut to fit): 0, or -1 when there is none.
int copy_tag_attribute_text(HEntity_definition* slots, int index, char* buffer,
                            std::size_t size);
// Adds item 1002 'u' "COLOUR" 'i' with the two ints: 0, -2 when a code-1002
// item exists, -1 on failure.
int add_colour_attribute(HEntity_definition* slots, int index, int first, int second);
// Adds item 20010904 'u' "MTIME" 't' with the text: 0, -2 when a code
// 20010904 item exists, -1 on failure.
int add_mtime_attribute(HEntity_definition* slots, int index, const char* text);
// Adds one class 'u' text item: 0, or -1.
int add_gco_text_attribute(HEntity_definition* slots, int index, int code, const char* name,
                           const char* text);
// Adds one class 'u' 'i' item with `count` ints from `values`: 0, or -1.
int add_gco_int_attribute(HEntity_definition* slots, int index, int code, const char* name,
                          int count, const int* values);
// For a BREPSOL, OPENSOL, FCETSOL, CSGSOL or FCETSOL2 slot, the first five
// reals of its code-80001 item (volume, surface area, centre of gravity x,
// y, z): 0, or -1 for another type, a missing item or fewer than five reals.
int get_solid_mprops(HEntity_definition* slots, int id, double out[5]);
