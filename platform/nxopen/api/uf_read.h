#pragma once
// What the NX read leg asks of the layer when it opens a part and walks
// it: the release and system log of the session, customer defaults and
// search directories, objects by type and subtype, layer categories, the
// GD&T standard, B-surfaces, datum planes and axes, tracelines.
//
// The numbers marked "chosen" are this layer's own; the others are NX's.

#include "platform/nxopen/api/uf_types.h"

// The customer defaults UF_get_customer_default gives (chosen).
constexpr const char* nx_object_color_default = "7";
constexpr const char* nx_view_fitting_default = "0";

// A status of nx_set_release (chosen).
enum { UF_ERR_SESSION_RUNNING = 650101 };  // the release is set before UF_initialize

// The release the session is to report, set before UF_initialize (the
// layer's own): 10.0.0 ("V10.0", the default), 9.0.0 and 9.0.1 ("V9.0"),
// 8.5.0 ("V8.5").  Others: UF_ERR_BAD_VALUE; while the session runs:
// UF_ERR_SESSION_RUNNING.  The release stays for later sessions.
int nx_set_release(int major, int minor, int subminor);

// The file name of the session's system log (handed out).  UF_initialize
// writes it in the temporary directory (TMPDIR, else /tmp) with, among
// others, the lines "UGII_MAJOR_VERSION <n>", "UGII_MINOR_VERSION <n>" and
// "UGII_SUBMINOR_VERSION <n>"; UF_terminate removes it.
int UF_ask_syslog_filename(char** file_name);

// Memory for the caller, freed with UF_free: null (with *error
// UF_ERR_BAD_VALUE) for 0 bytes or when out of memory.
void* UF_allocate_memory(unsigned int bytes, int* error);
// Frees each of the count texts and the array (all handed out by the
// layer); a null array is 0.
int UF_free_string_array(int count, char** strings);

// The search directories of the session: the "search_directory <folder>"
// lines of the load-options file last restored (UF_ASSEM_restore_load_options),
// in their order; a folder ending in "/..." is searched with its
// subfolders (flag true; the "..." taken off).  Each folder handed out
// ends with "/" (added when the line has none).  None before a file with
// such lines was restored.  Both arrays handed out (null for none; the
// texts with UF_free_string_array).
int UF_ASSEM_ask_search_directories(int* count, char*** directories, logical** subdirectories);

// The next object of the work part of the type and subtype after *object
// (NULL_TAG: the first), in creation order; NULL_TAG after the last.
int UF_MODL_ask_object(int type, int subtype, tag_t* object);
// Whether the object is shown in a display (geometry, systems, notes,
// datums, bodies); a blanked object still is.
int UF_OBJ_is_displayable(tag_t object, int* displayable);
// Whether a body is a promotion of a body of another part: false (the
// layer makes no promotions); false for any tag that is no body.
logical UF_OBJ_is_object_a_promotion(tag_t object);

// Layer categories (type 12): a name of 1 to UF_OBJ_NAME_LEN bytes unique
// in the work part (UF_ERR_NAME), a description of at most
// UF_LAYER_MAX_CATEGORY_DESCR bytes (chosen), the flags of layers 1 to 256
// (layer_mask[0] is layer 1).
constexpr int UF_LAYER_MAX_CATEGORY_DESCR = 80;
struct UF_LAYER_category_info_s {
  char name[UF_OBJ_NAME_LEN + 1];
  char descr[UF_LAYER_MAX_CATEGORY_DESCR + 1];
  logical layer_mask[UF_LAYER_MAX_LAYER];
};
typedef UF_LAYER_category_info_s UF_LAYER_category_info_t;
int UF_LAYER_create_category(const UF_LAYER_category_info_t* info, tag_t* category);
int UF_LAYER_ask_category_info(tag_t category, UF_LAYER_category_info_t* info);

// The GD&T tolerancing standard of a part (chosen codes; a part starts
// with 0).  The part file does not keep it: a part opened has 0.
enum {
  UF_GDT_ANSI_Y14_5_1982 = 0,
  UF_GDT_ASME_Y14_5_1994 = 1,
  UF_GDT_ISO_1101 = 2,
  UF_GDT_DIN_ISO = 3,
  UF_GDT_JIS = 4
};
int UF_GDT_ask_tolerancing_standard(tag_t part, int* standard);
int UF_GDT_set_tolerancing_standard(tag_t part, int standard);

// B-surfaces (type 43): the legacy surface objects of older parts, not
// sheet bodies (UF_MODL_create_bsurf makes those).  Made for tests and
// part fixtures (the layer's own).  Poles are four values each, (w x, w y,
// w z, w), u running fastest (pole i, j at 4 (i + num_poles_u j)); knots
// num_poles + order in each direction, the checks those of a spline's
// (orders 2 to 24).
int nx_create_bsurface(int num_poles_u, int num_poles_v, int order_u, int order_v, const double* knots_u,
                       const double* knots_v, const double* poles, tag_t* bsurface);
// The legacy B-surface enquiries (numbers chosen).  uc5451: the sizes,
// knots in u, knots in v, and the pole count; uc5452: orders (u, v), pole
// counts (u, v), knots in u and in v and the weighted poles into arrays
// of those sizes.  uc5453 of a B-surface or plane: 1 when the surface is
// polynomial (every weight the same; a plane), else 0, and its patch
// counts in u and v (the knot spans of non-zero length; a plane 1 and 1).
int uc5451(tag_t bsurface, int sizes[3]);
int uc5452(tag_t bsurface, int orders[2], int pole_counts[2], double* knots_u, double* knots_v, double* poles);
int uc5453(tag_t surface, int* polynomial, int patch_counts[2]);

// Datum planes (197) and axes (196): the objects that the features of
// UF_MODL_create_fixed_dplane and UF_MODL_create_fixed_daxis own.  A datum
// plane is drawn as the square of side 2 nx_datum_plane_half_side about
// its origin (chosen), its sides along X and Y of the plane (the plane's X
// the projection of the absolute X axis, or of Y when X is too near the
// normal).
constexpr double nx_datum_plane_half_side = 50;
// The objects a feature owns (handed out, null for none): a datum
// feature its datum, a sketch feature its sketch, a body feature its body.
int UF_MODL_ask_feat_object(tag_t feature, int* count, tag_t** objects);
// The origin and unit normal of a datum plane (its object or feature).
int UF_MODL_ask_datum_plane_parms(tag_t datum_plane, double origin[3], double normal[3]);
// The four corners of a datum plane, counter-clockwise about the normal
// from origin - X - Y (the layer's own).
int nx_ask_datum_plane_corners(tag_t datum_plane, double corners[4][3]);

// Tracelines (164): a traceline of a curve of the work part (its shape;
// the reader takes a spline), made for tests and part fixtures (the
// layer's own).  UF_ERR_WRONG_CLASS for a shape that is no curve.
int nx_create_traceline(tag_t shape, tag_t* traceline);
int nx_ask_traceline_shape(tag_t traceline, tag_t* shape);

// The whole transform of an occurrence into its root part (4 x 4, rotation
// in the upper left, translation in the last column; an object occurrence
// that of its part occurrence, a root part occurrence the identity).
int UF_ASSEM_ask_transform_of_occ(tag_t occurrence, double transform[4][4]);

// Annotation data of drafting objects (uf_read_annotations.h reads their
// segments, arrows and text boxes; other kinds: UF_ERR_WRONG_CLASS).
// UF_DRF_ask_ann_data cycles the items that the search mask (lines, arcs,
// text, arrows; 1 each to take them) takes: *cycle_flag 0 starts, and a
// call gives 0 after the last item.  A note gives a text item (type 3,
// form 0, one segment) per line, its 2D origin the note's origin moved
// down by 1.5 times the note's character size per line before it (chosen),
// in the drafting plane (uf_read_annotations.h), the angle 0; ann_data[0]
// the item's number from 1, ann_data[1] the line's byte count (a line or
// arc item: its segment count), ann_data[7] the annotation's tag,
// ann_data[9] the data type, the others 0 (chosen).  *annotation stays the
// note.  An arrow item's form is its arrow type and ann_data[4] its number
// among the annotation's arrows, from 1.
enum { UF_DRF_ann_lines = 1, UF_DRF_ann_arcs = 2, UF_DRF_ann_text = 3, UF_DRF_ann_arrows = 4 };
int UF_DRF_ask_ann_data(tag_t* annotation, const int search_mask[4], int* cycle_flag, int ann_data[10],
                        int* ann_data_type, int* ann_data_form, int* num_segments, double ann_origin[2],
                        double* radius_angle);
// The arrow of an arrow item's data block (uf_read_annotations.h): a block
// of another item gives UF_ERR_WRONG_CLASS.
struct UF_DRF_arrow_info_t {
  int arrow_type;
  int fill_flag;
  double arrow_origin[2];
  double arrow_angle;
  double arrow_include_angle;
  double arrow_height;
  double arrow_width;
};
int UF_DRF_ask_arrow_data(const int ann_data[10], UF_DRF_arrow_info_t* arrow);
// The information of a dimension (handed out; UF_DRF_free_dimension frees
// it with everything it holds): its origin (in its drafting plane,
// uf_read_annotations.h), its subtype, and its annotation data item by item
// (uf_read_annotations.h): its texts, lines, arcs and arrows.  Any other
// object gives UF_ERR_WRONG_CLASS (a note among them).
//
// A text: one per text item of the annotation data (an assorted-parts
// component's lines together); its type as UF_DRF_ask_draft_aid_text_info
// gives it, font, size, angle (degrees, 0), origin (z 0), length (its
// longest line, measured as the text box measures it) and height (its
// lines from the first's top to the last's foot), distance 0 (chosen),
// aspect ratio and gap factor of its characters, line spacing (lines
// apart, in sizes), and its lines (bytes and text; no integer codes).
struct UF_DRF_dim_text_line_t {
  int num_chars;
  char* string;
  int num_ints;
  int* int_string;
};
struct UF_DRF_dim_text_t {
  int text_type;
  int text_font;
  double text_size;
  double text_angle;
  double text_origin[3];
  double text_length;
  double text_height;
  double text_distance;
  double text_aspect_ratio;
  double text_gap;
  double text_line_spacing;
  int num_lines;
  UF_DRF_dim_text_line_t* text_line;
};
// An object a line comes from: the extension lines (form 3) hold the
// objects the dimension is associated with (UF_DRF_ask_associativity_data:
// tag, view, kind as type, modifier 0 but where one was given), any other
// line none.
struct UF_DRF_dim_assoc_object_t {
  tag_t object_tag;
  tag_t object_view_tag;
  int object_assoc_type;
  int object_assoc_modifier;
};
struct UF_DRF_dim_segment_t {
  double start[3];
  double end[3];
};
struct UF_DRF_dim_line_t {
  int line_form;
  int num_segments;
  UF_DRF_dim_segment_t* segments;
  int num_assoc_objs;
  UF_DRF_dim_assoc_object_t* assoc_objs;
};
// An arc segment: centre (z 0), radius, start and end angle (radians).
struct UF_DRF_dim_arc_t {
  double center[3];
  double radius;
  double start_angle;
  double end_angle;
};
// An arrow as UF_DRF_ask_arrow_data gives it.
struct UF_DRF_dim_arrow_t {
  int arrow_type;
  int arrow_fill;
  double arrow_origin[3];
  double arrow_angle;
  double arrow_include_angle;
  double arrow_height;
  double arrow_width;
};
struct UF_DRF_dim_info_t {
  double dim_origin[3];
  int num_text;
  int dim_subtype;
  UF_DRF_dim_text_t* text_info;
  int num_lines;
  UF_DRF_dim_line_t* dim_line_info;
  int num_arcs;
  UF_DRF_dim_arc_t* dim_arc_info;
  int num_arrows;
  UF_DRF_dim_arrow_t* dim_arrow_info;
};
int UF_DRF_ask_dim_info(tag_t dimension, UF_DRF_dim_info_t** info);
int UF_DRF_free_dimension(UF_DRF_dim_info_t** info);
