#pragma once
// The appended text of a dimension: up to four records, one per place
// (before, after, above or below the value), each of up to 10 rows of at
// most 132 bytes.  The dimension keeps them (part file kind
// "appended_text"); its annotation data answers each row as a text item
// after the dimension's own items, and its dimension information counts
// them among its texts.  A call that fails changes nothing.

#include "platform/nxopen/api/uf_types.h"

// Locations of the records.
enum {
  UF_DRF_APPENDED_BEFORE = 0,
  UF_DRF_APPENDED_AFTER = 1,
  UF_DRF_APPENDED_ABOVE = 2,
  UF_DRF_APPENDED_BELOW = 3,
};
constexpr int UF_DRF_MAX_APPENDED_ROWS = 10;
constexpr int UF_DRF_MAX_APPENDED_ROW_LEN = 132;

struct UF_DRF_appended_text_t {
  int location;   // UF_DRF_APPENDED_BEFORE ... UF_DRF_APPENDED_BELOW
  int num_lines;  // 0 to UF_DRF_MAX_APPENDED_ROWS
  char** text;    // num_lines rows
};

// Replaces the dimension's appended text by the records (0 records: none).
// UF_ERR_NULL_ARGUMENT for null records (with a count above 0), a null row
// list (with rows) or a null row; UF_ERR_BAD_VALUE for more than 4
// records, a location outside 0 to 3 or given twice, a row count outside
// 0 to 10, a row longer than 132 bytes or holding a line feed;
// UF_ERR_BAD_TAG / UF_ERR_WRONG_CLASS for a tag that is no dimension.
int UF_DRF_set_appended_text(tag_t dimension, int num_text, const UF_DRF_appended_text_t* appended_text);

// The dimension's appended text in the order it was set, handed out
// (UF_DRF_free_appended_text frees it): *num_text 0 and a null list when it
// has none.
int UF_DRF_ask_appended_text(tag_t dimension, int* num_text, UF_DRF_appended_text_t** appended_text);

// Frees what UF_DRF_ask_appended_text handed out: the rows, each row list
// and the list itself.
int UF_DRF_free_appended_text(int num_text, UF_DRF_appended_text_t* appended_text);
