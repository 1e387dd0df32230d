#pragma once
// Row-level access to the attributes of an entity of a block: the B-rep
// passes, the readers and the writers keep working data on the entities as
// attribute rows (tolerances, facetting lists, facet points) and find, read,
// add, overwrite, resize and delete them here.
//
// A row is one item of the slot's ATTRIBUTES record, addressed by its
// position; rows keep their insertion order and close up when one goes.
// Every operation refuses (-1, nothing changed, no message) an id outside
// the block, a slot that holds no entity (no header, or entity type 0), a
// slot without attributes record, a row that is not an item, a value type
// other than the one asked for, and counts outside the 16-bit item and
// value counts of the record.  The row lookup find_attribute_key and the
// reader of doubles get_attribute_reals are declared in attribute_access.h.

#include <cstdint>

#include "gco/model/gco_block.h"

// The largest number of rows of a record and of values of a row.
constexpr int ATTRIBUTE_COUNT_LIMIT = INT16_MAX;

// The row's key, value type and number of values: 0, or -1.
int get_attribute_info(const GCO_block_struct* block, int id, int row, int* key,
                       char* value_type, int* count);

// Typed readers of a row ('t', 'i' or 'd').  *n is the caller's room on
// entry: when it holds every value, *n becomes their number, all are copied
// and the result is 0; otherwise the first *n values are copied and the
// result is -1.  Texts are new copies (gco_strdup) that the caller frees
// with gco_free; when a copy cannot be made none is left and the result is
// -1.
int get_attribute_texts(const GCO_block_struct* block, int id, int row, int* n, char** texts);
int get_attribute_ints(const GCO_block_struct* block, int id, int row, int* n, int* values);
// The block form of get_attribute_reals: the id and slot are checked, then
// the row is read as the slot form reads it.
int get_attribute_reals(const GCO_block_struct* block, int id, int row, int* n, double* values);

// Add one class 'u' row of `n` doubles, one int or one double: 0, or -1
// when the row cannot be made or added (the slot then keeps its rows).
int add_real_attribute(GCO_block_struct* block, int id, int key, const char* name, int n,
                       const double* values);
int add_int_attribute(GCO_block_struct* block, int id, int key, const char* name, int value);
int add_real_attribute_value(GCO_block_struct* block, int id, int key, const char* name,
                             double value);

// A FACET_POINT row (code 241103, class 'k', five reals: the point, then the
// two further values) added to the entity; a face may carry any number.
// 0, or -1 when the row cannot be made or added.
int add_facet_point_attribute(GCO_block_struct* block, int id, const double point[3], double a,
                              double b);

// Gives a row of that value type room for n values: nothing changes when it
// has at least n; otherwise a new array of n cells takes the old values
// (texts moved, not copied) and zeros after them.  The row's count is left
// for the caller to set.  0, or -1.
int resize_attribute_row(GCO_block_struct* block, int id, int row, int n, char value_type);
// A 'd' row made to hold exactly the n doubles given: 0, or -1.
int set_attribute_values(GCO_block_struct* block, int id, int row, int n, const double* values);

// Frees the row's values and moves the later rows down; the item array goes
// with the last row (the record stays with count 0).  0, or -1.
int delete_attribute_row(GCO_block_struct* block, int id, int row);
// Deletes every row with the key: 0 (also for a slot without attributes),
// or -1 for an id that names no entity.
int delete_attribute_key(GCO_block_struct* block, int id, int key);

// Multiplies the point (first three values) of every FACET_POINT row (key
// 241103, type 'd') of every FACE of the block by the factor.  Returns 0.
int scale_facet_point_attributes(GCO_block_struct* block, double factor);

// Makes a row of that value type hold at least `count` value cells: nothing
// changes when it has that many; otherwise its values are dropped (texts
// freed) and it gets `count` empty cells, its count becoming `count`.  For a
// caller that writes every cell afresh.  0, or -1 when the entity has no
// attributes record, the row is not an item or has another value type, the
// count lies outside the record's limit, or the cells cannot be allocated
// (the row then unchanged).
int ensure_attr_values(GCO_block_struct* block, int id, int row, int count, char value_type);
