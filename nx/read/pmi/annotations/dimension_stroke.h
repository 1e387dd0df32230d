#pragma once
// NX dimensions (object type 26) read as NX draws them: a rendered
// DIMENSION2 (sub_type 99) whose lines, arcs and arrows come from NX's
// annotation data and whose texts are NX's own strokes; the semantic type
// is kept in dim_type and picture_number (100 x dim_type + the semantic
// subtype).  Under pmi_attr the dimension's text is also kept as its
// PMI_POLYLINE_UNICODE attribute; under pmi_pcurves line components that
// leave the annotation's plane are added as pcurves.

#include <functional>

#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_types.h"

// Reads the dimension of tag into the record of block slot *index (not
// counted; the caller completes it).  The subtype the caller passes is
// used in messages only.  0 when the slot's record was set (pcurve
// entities of line components may follow it, *index then on the last of
// them); NX's status when UF_DRF_ask_dim_info fails; 1 when the text
// information cannot be read or nothing was rendered (no record).  A
// subtype NX's table does not map (19, or outside 1 to 20) gives dim_type
// 24 and picture_number 2399 with an error line and the run's error flag.
// A dimension read in its own plane gets NX's text box (in that plane) as
// its VX_ATTR_DIM_EXTENTS attribute; one turned into its view's
// orientation has the turned box, and gets its own matrix back on every
// return.
int RD_dimension_stroke_UG(tag_t tag, int subtype, GCO_block_struct* block, int* index);

// The same with the answer to whether the dimension is a PMI display
// instance given (1 or 0) by a caller that knows it, such as the reader of
// GD&T display instances; -1 asks NX as RD_dimension_stroke_UG does.
int read_dimension_stroke(tag_t tag, int subtype, GCO_block_struct* block, int* index, int display_instance);

// *flag: whether the dimension is a reference dimension by the object
// interface (also when its tolerance type is 13, "reference").  Always 0.
int check_dim_reference_type(tag_t tag, int* flag);

// Sorts count values into descending order, the indices alongside
// (bubble passes, stopping after one that swaps nothing).
void sort_desc_with_index(double* values, int* indices, int count);

// Holds an annotation's initial matrix while it is turned into a view's
// orientation (the view's matrix object made here): on release the
// annotation gets its initial matrix back and the view's matrix object is
// deleted.
class Annotation_matrix_hold {
 public:
  Annotation_matrix_hold(tag_t annotation, tag_t initial_matrix) : annotation_(annotation), initial_(initial_matrix) {}
  ~Annotation_matrix_hold() { release(); }
  Annotation_matrix_hold(const Annotation_matrix_hold&) = delete;
  Annotation_matrix_hold& operator=(const Annotation_matrix_hold&) = delete;
  // Makes the view's matrix object and sets it on the annotation: NX's
  // status (0 when set).
  int turn_to(const double view_matrix[9]);
  // Sets the view's matrix on the annotation again (after the initial one
  // was given back): NX's status.
  int apply() const;
  // Gives the annotation its initial matrix while the view's matrix object
  // is kept for apply: NX's status.
  int restore_initial() const;
  // Gives the initial matrix back and deletes the view's matrix (once).
  void release();
  bool turned() const { return view_ != NULL_TAG; }

 private:
  tag_t annotation_;
  tag_t initial_;
  tag_t view_ = NULL_TAG;
};

// A PMI dimension turned into the orientation of the first model view that
// shows it with another: the view's matrix V (orthonormal) and its
// transpose, whether the view is turned about the annotation's X axis
// (its X axes more than 0.001 apart) or flipped in Y (the Y axes within
// 0.001 of opposite), and the text box taken into the view (corners
// bottom-left, bottom-right, top-left, top-right; known only when NX gave
// the box).
struct Dimension_view_turn {
  int active = 0;
  double V[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double Vt[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int turned_about_x = 0;
  int flipped_in_y = 0;
  int extents_known = 0;
  double extents[8] = {};
  double box_z = 0;  // the text box corner's z in the view
};

// The text items of a dimension turned into its view, laid out from their
// places in the annotation's own orientation (the text box corner there,
// the dimension's text height) into the extents box of the turn: items on
// one line (y within half the text height) left to right, lines numbered
// from the top (a step of half the text height or more down starts the
// next); each item's x the box's x min plus its distance from the box
// corner (for the first item of a line) or the lengths of the items before
// it on its line, each with a text height between; its y the box's y max
// less ((line - 1) x 0.5 + line) item heights, or, with a reference text
// (the prefix text, else the value text) among at least two items, the
// laid-out reference y less its original height above the item, plus
// base_y; its z box_z plus first_text_z.  order gets the processing order
// (count entries).  Items keep their lengths and heights.  before_y_adjust,
// when given, sees the items laid out before the reference adjustment.
void lay_out_reoriented_texts(UF_DRF_draft_aid_text_info_t* items, int count, const double corner[3],
                              double text_height, const Dimension_view_turn& turn, double first_text_z, double base_y,
                              int* order,
                              const std::function<void(const UF_DRF_draft_aid_text_info_t*, int)>& before_y_adjust = {});

// The texts of a dimension turned into its view laid out as above, with
// the marks NX drew about them following: when the view is turned about X
// or flipped in Y the dim2's basic-tolerance box and dual brackets are
// looked for; with a box and an appended text (and no dual text) the
// reference base is the box height less text_height / 1.33, and the box
// moves next to the laid-out texts (shift_basic_tol_box with the text box
// length and height) before the reference adjustment; with a dual text and
// six bracket lines the brackets move next to it afterwards
// (shift_dual_brackets, in x when turned about X, in y when flipped in Y).
void lay_out_turned_dimension_texts(DIMENSION2* dim2, UF_DRF_draft_aid_text_info_t* items, int count,
                                    const double corner[3], double text_height, double box_length, double box_height,
                                    const Dimension_view_turn& turn, double first_text_z, int* order);

// Under orient_pmi_in_view, for a dimension whose annotation matrix (rows
// X, Y and the normal) differs from that of a view showing it: chooses the
// first such view (each differing one is logged, and a notice when there
// are several), takes the text box into it (stored on the block's slot as
// its dim-extents attribute; re-ordered by x and y when the base angle,
// radians, is below 0.001), and makes the view's matrix object through
// the hold, the annotation keeping its initial matrix until its graphics
// are read.  1 when the dimension is to be turned, 0 when not (no view
// differs, NX cannot say, or the matrix object cannot be made).
int prepare_dimension_reorientation(tag_t tag, const double matrix[9], double base_angle, GCO_block_struct* block,
                                    int slot, Annotation_matrix_hold* hold, Dimension_view_turn* turn);
