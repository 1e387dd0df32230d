#pragma once
// What the read leg asks of drafting annotations beyond their annotation
// data (uf_read.h): the segments and arrows of an item's data block, the
// text box, the dimension and associativity queries, the lettering
// preferences and two small matrix services.
//
// The data block of an item that UF_DRF_ask_ann_data hands out names its
// annotation: ann_data[7] is the annotation's tag (chosen), ann_data[0]
// the item's number from 1 and ann_data[9] its data type.  The block
// routines give UF_ERR_BAD_TAG for a block whose annotation is gone,
// UF_ERR_BAD_VALUE for an item or segment number the annotation does not
// have, and UF_ERR_WRONG_CLASS for an item of another data type.
//
// Where an annotation lies: a note in model space keeps its origin's x and
// y in its drafting plane (the annotation plane is the identity); a note
// view dependent in a member view lies on the sheet, its points taken
// through the view: the view's X and Y rows of the point less the view's
// centre, times the view's drawing scale, turned by the view's angle on the
// sheet (counter-clockwise), plus the view's reference point.  A note's
// text lines run down from its origin in the drafting plane by 1.5 times
// its character size each (on a sheet times the view's scale, as its text
// box); a character is the size times the aspect ratio wide, with the size
// times the gap factor between characters (UTF-8 characters counted, not
// bytes).  Notes hold no line, arc or arrow items.  A smart PMI object
// (uf_pd.h) holds no items: its graphics are its builder's.
//
// Dimensions: the layer keeps linear dimensions (type 26, subtype 1
// horizontal, 2 vertical) between two points, made by
// nx_create_linear_dimension.  Their items, in cycle order: a line item of
// form 3 with the two extension lines (from each point to the dimension
// line), a line item of form 4 with the dimension line (through the
// origin, between the feet of the extension lines, along the plane's X for
// a horizontal one, Y for a vertical one), an arrow item at each foot
// (arrow type 1, filled, pointing out along the line: its angle in
// radians, its included angle and length the part's arrowhead preferences
// at creation, its height the width across the head), and a text item at
// the origin.  The text is the dimension's own, or the measured distance
// (in the plane, divided by a member view's scale) with the part's
// decimal places at creation.  A dimension's text box is its text's line,
// from the origin (its lower left) up by the dimension text size; its
// characters 0.6 of the size wide with 0.1 of it between them (chosen).
// Its associativities: per point, the point as first object, kind 1, the
// view it is view dependent in, the point as pick point.
// Assorted-parts dimensions (subtype 15, UF_DRF_create_assortpart_dim) are
// read in their drafting plane as they were made, whatever view they are
// view dependent in: a line item per line (form 0, its segments), an arc
// item per arc (form 0, its centre as origin, its radius, a segment per
// angle pair), an arrow item per arrow (the arrowhead given; heads 1 and 7
// filled; included angle, height and width from the part's arrowhead size
// and angle at creation), then a text item per text line (a component's
// lines 1.5 character sizes apart, down from its origin).  Their text box
// holds every line, each measured as a dimension's text; without text it
// is empty at the plane's origin.  Their dimension information: the origin
// of the first text component (else of the first arrow, line, arc) and the
// number of text components; they are associated with nothing.  Made in
// the modelling state they lie in the WCS plane of their making: their
// items keep its plane coordinates, their origin (and an aid's) is the
// model point, and their matrix that plane's axes.
// Dimensions made on associated objects and ordinate origins
// (uf_drafting_dims.h) read as that header says; UF_DRF_ask_ordorigin_info
// of any other object gives UF_ERR_WRONG_CLASS.
// A dimension query of an object that is no dimension gives
// UF_ERR_WRONG_CLASS.  A call that fails writes nothing through its
// out-arguments (UF_DRF_ask_dim_info sets *info to null).

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_types.h"

// The ends (drafting-plane x, y) of a line item's segment, from 1.
int UF_DRF_ask_ann_line_seg_ends(const int ann_data[10], int segment, double start[2], double end[2]);
// The start and end angles (radians) of an arc item's segment, from 1.
int UF_DRF_ask_ann_arc_seg_angles(const int ann_data[10], int segment, double* start_angle, double* end_angle);
// The upper left corner of the annotation's text (absolute, in the
// annotation's plane), the text's length along the plane's X and its
// height, the lines as long as UF_DRF_render_text draws them (notes,
// labels, symbols and assorted-parts objects); of a drafting aid without text of its own (a centreline, point
// aid, crosshatch, ID or user-defined symbol) the box of what it draws.
// A smart PMI object shows every non-empty string of its attributes' value
// data and each value item's string or number, a line each, in its own
// lettering from its origin down along its plane's Y (UF_ERR_NOT_SUPPORTED
// for one of a part saved before smart PMI objects had an origin).
int UF_DRF_ask_annotation_text_box(tag_t annotation, double upper_left[3], double* length, double* height);

// Whether a dimension is a reference dimension.
int UF_DRF_ask_dim_reference_type(tag_t dimension, logical* is_reference);
// Makes a dimension of the work part's kinds a reference dimension or a
// plain one (the layer's own, for tests and part fixtures; kept in its
// part file).  UF_ERR_BAD_TAG or UF_ERR_WRONG_CLASS for no dimension,
// nothing changed.
int nx_set_dim_reference_type(tag_t dimension, logical is_reference);

// The objects a drafting object is associated with: per record the first
// and the second object, the view they are picked in, the association kind
// (2 an end point) and the pick point.  Handed out (null for none; free
// with UF_free).  A smart PMI object answers its leaders (uf_pd.h); a
// crosshatch its boundary curves in order, kind 1, in its view.
struct UF_DRF_assoc_data_t {
  tag_t first_object;
  tag_t second_object;
  tag_t object_view;
  int assoc_kind;
  double pick_point[3];
};
int UF_DRF_ask_associativity_data(tag_t drafting_object, int* count, UF_DRF_assoc_data_t** data);

// The associative origin of an annotation: its type (8 offset from another
// annotation), the view it is associated in, the annotation it is offset
// from and the alignment (1 below it).
struct UF_DRF_assoc_origin_t {
  int origin_type;
  tag_t associated_view;
  tag_t offset_annotation;
  int alignment;
};
int UF_DRF_has_associative_origin(tag_t annotation, logical* has_origin);
int UF_DRF_ask_associative_origin(tag_t annotation, UF_DRF_assoc_origin_t* origin_data, double origin[3]);
// Gives a note or label of the work part an associative origin (the
// layer's own, for tests and part fixtures; a second call replaces it):
// offset from another annotation of its part (origin type 8 only), in a
// view of its part or none (NULL_TAG), alignment 0 to 9 (chosen).  The
// origin asked back is the annotation's origin (UF_DRF_ask_origin); it goes
// when either annotation or the view is deleted.  UF_ERR_NULL_ARGUMENT,
// UF_ERR_BAD_TAG, UF_ERR_WRONG_CLASS or UF_ERR_BAD_VALUE, nothing changed.
int nx_set_associative_origin(tag_t annotation, const UF_DRF_assoc_origin_t* data);

// An ordinate origin: quadrant and display types, its name (handed out),
// the arrow line type, the symbol font and its associated objects (handed
// out).
struct UF_DRF_ordorigin_info_t {
  int quadrant_type;
  int display_type;
  char* origin_name;
  int arrow_line_type;
  int symbol_font;
  int num_assoc_objects;
  UF_DRF_object_t* assoc_objects;
};
int UF_DRF_ask_ordorigin_info(tag_t ordinate_origin, UF_DRF_ordorigin_info_t* info);

// The work part's lettering preferences per text kind: colour, font,
// width, size, gap (character space) factor, aspect ratio, line space
// factor and angle (degrees), as its drafting preferences hold them.
struct UF_DRF_lettering_t {
  int color;
  int font;
  int width;
  double size;
  double char_space_factor;
  double aspect_ratio;
  double line_space_factor;
  double angle;
};
struct UF_DRF_lettering_preferences_t {
  UF_DRF_lettering_t dimension_text;
  UF_DRF_lettering_t appended_text;
  UF_DRF_lettering_t tolerance_text;
  UF_DRF_lettering_t general_text;
};
int UF_DRF_ask_lettering_preferences(UF_DRF_lettering_preferences_t* preferences);

// Whether view updates of the work part's drawings are suppressed: the
// layer has no way to suppress them, so never.
int UF_DRF_ask_suppress_view_update(logical* suppressed);

// product = matrix (2 x 2, row by row) times vec.
int UF_MTX2_vec_multiply(const double vec[2], const double matrix[4], double product[2]);
// Gives an arc, a conic or a coordinate system the matrix object (a live
// matrix of the same part) as its orientation.  A note, label, GD&T
// symbol or dimension takes it as its annotation plane (UF_CSYS_ask_matrix_of_object
// then answers it, and the object interface's plane is its values); the
// layer keeps the annotation's origin, text box and annotation data as
// they were made (chosen).  The annotation lets go of a matrix object
// that is deleted.
int UF_CSYS_edit_matrix_of_object(tag_t object, tag_t matrix);

// A linear dimension of the work part (the layer's own, for tests and part
// fixtures): subtype 1 horizontal or 2 vertical, between two points of
// the work part, its origin (a model point, as a note's), its text (null
// or empty: the measured value; up to 132 bytes, no control byte).
int nx_create_linear_dimension(int subtype, tag_t first_point, tag_t second_point, const double origin[3],
                               const char* text, tag_t* dimension);
