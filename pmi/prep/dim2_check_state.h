#pragma once
// The state of the dimension consistency check, shared by its steps: the
// per-text summaries (tparam), the roles of the texts, the extents of the
// dimension, the frame flags and the layout values.  It is process-wide and
// reset at the start of every check (the check is not reentrant), and the
// reporting of repairs: every repair is one "<ERR-DIM2> : " line on the
// debug channel and one modification.

#include <cstddef>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"

// The summary of one text of the dimension being checked.
struct tparam {
  double height;
  double width;
  double line_spacing;
  double inter_char_spacing;
  double base_angle;
  double origin[3];
  int colour;
  int is_stxt;         // 0 when the text has no sub-text
  int err_stxt;        // unrepaired height/width errors of its sub-texts
  int stxt_frame;      // sub-texts that carry a frame
  int characteristic;  // GD&T characteristic symbol of the first sub-text
  int tot_chars;
  int tot_chars_actual;  // decoded characters
  int err_text;          // unrepaired justification errors
  int text_frame;        // 1 when the text's own frame counts
  int nl_char;           // line-break characters (10 or 13)
  int tol_val;
  int tol_type;
  char tol_show;
  char justification;
  char vjustification;
  char horiz_just;
  char proportional;
  char mirror;
  char direction;
};

struct Dim2_check_state {
  int gco_id = -1;
  int counter = 0;
  // Changes that the check makes without a report (spacings brought into
  // range, merged prefixes, placed texts): they too put the working copy in
  // the slot.
  int silent = 0;

  // Role indices (-1 when absent) and counts of the texts.
  int value_text = -1;
  int simple_text = -1;
  int prefix_text = -1;
  int suffix_text = -1;
  int upper_tol_text = -1;
  int lower_tol_text = -1;
  int above_text = -1;
  int below_text = -1;
  int n_value = 0;
  int n_simple = 0;
  int n_prefix = 0;
  int n_suffix = 0;
  int n_above = 0;
  int n_below = 0;
  int n_line_texts = 0;  // N: value and simple texts with sub-texts, above and below texts
  int tol_flags = 0;     // 1 upper, 2 lower, 3 both

  bool true_dim = false;

  // Extents.
  bool has_dim_extents = false;
  bool has_gdt_extents = false;
  double p[8] = {};  // the GDT_EXTENTS corners p0 .. p3 as x, y pairs
  Gco_xyz box_min{};
  Gco_xyz box_max{};
  double base_angle_calc = 0.0;
  bool rotated = false;

  std::vector<tparam> tparams;

  // Frames.
  std::vector<int> framed;  // framed texts in order
  bool frame_present = false;
  bool rhombus_frame = false;
  bool circle_frame = false;
  int split_mode = 0;
  int last_frame_type = -2;  // the frame type chosen last for a text's frames (none: -2)
  double half = 0.0;         // half frame length

  // Layout.
  double line_gap = 0.0;  // g
  double prefix_width = 0.0;
  double tol_width = 0.0;
  double below_height = 0.0;
  int row_factor = 1;
  int line_breaks = 0;  // line-break characters of the whole dimension

  // The GDT_EXTENTS corner k (0 to 3).
  double px(int k) const { return p[2 * k]; }
  double py(int k) const { return p[2 * k + 1]; }
  // Extents width and height.
  double we() const { return p[2] - p[0]; }
  double he() const { return p[7] - p[1]; }
};

// The state of the check under way.
Dim2_check_state& dim2_check_state();
// Clears it for the check of gco id `gco_id`.
void reset_dim2_check_state(int gco_id);

// Writes "<ERR-DIM2> : " followed by the message and a line end on the
// debug channel and adds 1 to the counter.
void report_dim2_fix(const char* message, int* counter);
// report_dim2_fix of a message formatted by the progress formatter (texts
// given for %s and %c shown with their control characters as '?').
void report_dim2_fixf(int* counter, const char* format, ...) GCV_PRINTF(2, 3);

// ---- access helpers of the checks -----------------------------------------

// The sub-text `j` of text `t`, or null when either is missing.
Gco_dim2_stxt* dim2_stxt(const DIMENSION2* dim, int t, int j);
// The number of characters a sub-text stores (0 without a string).
int stxt_nchars(const Gco_dim2_stxt* s);
// The GCO character codes of a sub-text (null without any).
int* stxt_chars(const Gco_dim2_stxt* s);
// Replaces the characters of a sub-text by `n` codes: 0, or -1 when memory
// runs out (the sub-text is then unchanged).
int set_stxt_chars(Gco_dim2_stxt* s, const int* codes, int n);

// Appends a value to an owned int list with its count: 0, or -1 when
// memory runs out.
int append_int(int** list, int* count, int value);
// Appends an item to an owned pointer array with its count: its index, or
// -1 when memory runs out (the item then stays the caller's).
template <class T>
int append_item(T*** array, int* count, T* item) {
  const int n = *count > 0 ? *count : 0;
  void* grown = gco_realloc(*array, sizeof(T*) * static_cast<std::size_t>(n + 1));
  if (!grown) return -1;
  *array = static_cast<T**>(grown);
  (*array)[n] = item;
  *count = n + 1;
  return n;
}
// Removes item `k` of an owned pointer array (not freed): the later items
// move down and the count drops.
template <class T>
void remove_item(T** array, int* count, int k) {
  for (int i = k; i + 1 < *count; ++i) array[i] = array[i + 1];
  --*count;
}

// Sets a field to a value; a change counts as a silent change of the check.
void set_silently(double& field, double value);
void set_silently(int& field, int value);
