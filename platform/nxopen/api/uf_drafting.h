#pragma once
// Drafting in the work part: drawings with their member views, section
// views, the drafting preferences, notes and the font table, per-view
// visibility (layer masks, clipping, erasures, view-dependent edits and
// objects), layouts and patterns.
//
// A drawing "D" owns its sheet view "D@0"; importing a modelling view "V"
// gives the member view "V@<n>", n counting the member views of the part
// (section views included) from 1.  Member views are views like the
// modelling ones (the routines of uf_views.h take them); the sheet view
// shows only the objects made view dependent in it.  In drawing state
// (UF_DRAW_set_display_state 2) every displayable object made in the work
// part becomes view dependent in the current drawing's sheet view.
//
// What a view shows is computed, never kept: a displayable object of the
// part (bodies stand for their faces and edges) and every object
// occurrence of its components, unless it is blanked, its layer is hidden
// in the view, it is erased there (or edited with font 0 over its whole
// range), it is view dependent in another view, or (an occurrence) its
// component, or one above it, is blanked or hidden in the view.  The
// sheet view of a drawing shows only what is view dependent in it; every
// other view shows no object view dependent elsewhere.  A view's layer
// mask: none (the part's layer statuses: inactive layers hidden), mode 1
// (a flag per layer, and the part's statuses too) or mode 2 (a flag per
// layer alone).
//
// The numbered routines return 1 for a view (or drawing) that does not
// exist, 2 for a view name with a character a view name cannot hold (a
// control byte, or longer than UF_OBJ_NAME_LEN), and 3 for an object they
// cannot act on; the others return the statuses of uf_types.h.  A call
// that fails changes nothing.

#include "platform/nxopen/api/uf_types.h"

// Object types (chosen, but where a caller tests one).
enum {
  UF_pattern_type = 10,
  UF_font_table_type = 27,
  UF_camera_type = 59,
  UF_layout_type = 61,  // chosen
};
// Drafting objects (type 25): notes, labels, GD&T symbols, cross-hatches
// and assorted-parts aids (subtype 15 is a part-circle centreline).
enum { UF_draft_note_subtype = 1, UF_draft_label_subtype = 2, UF_draft_gdt_symbol_subtype = 4,
       UF_draft_crosshatch_subtype = 6, UF_draft_assortpart_aid_subtype = 7 };

// Drawings.  size_state 0: a metric standard sheet (metric_size_code 1 to
// 5, A0 to A4; 0 a user size), 1: an English one (english_size_code 1 to 8,
// A to F, H and J; 0 a user size), 2: a custom sheet (custom_size height,
// width, above 0).  units 1 metric, 2
// English; projection_angle 1 first angle, 2 third angle; scale above 0.
struct UF_DRAW_info_t {
  int size_state;
  struct {
    int metric_size_code;
    int english_size_code;
    double custom_size[2];
  } size;
  double drawing_scale;
  int units;
  int projection_angle;
};
// Names: 1 to UF_OBJ_NAME_LEN - 2 bytes (room for "@0"), no two drawings
// alike.  The new drawing becomes the current one.
int UF_DRAW_create_drawing(const char* name, const UF_DRAW_info_t* info, tag_t* drawing);
int UF_DRAW_ask_drawing_info(tag_t drawing, UF_DRAW_info_t* info);
// The drawings of the work part in creation order (handed out; null for
// none).
int UF_DRAW_ask_drawings(int* count, tag_t** drawings);
// NULL_TAG when the work part has no current drawing.
int UF_DRAW_ask_current_drawing(tag_t* drawing);
int UF_DRAW_open_drawing(tag_t drawing);
// Renames the drawing and its sheet view.
int UF_DRAW_rename_drawing(tag_t drawing, const char* new_name);
// The member views of the drawing (not its sheet view), handed out.
int UF_DRAW_ask_views(tag_t drawing, int* count, tag_t** views);
// The sheet view of the drawing.
int UF_DRAW_ask_view_of_drawing(tag_t drawing, tag_t* view);
// A drawing is out of date once one of its views changed (an import, a
// scale, an edit, an erasure, a mask, clipping) until its views are
// updated.  view_count 0 updates every view (view_names is then unread).
int UF_DRAW_is_object_out_of_date(tag_t drawing, logical* out_of_date);
int UF_DRF_update_views(const char* drawing_name, int view_count, const char* view_names);
// Auto update of a member view starts off (chosen).
int UF_DRAW_ask_auto_update(tag_t view, logical* auto_update);
int UF_DRAW_set_auto_update(tag_t view, logical auto_update);
// Makes the drawing (by name; empty: the current one) current: 0, or 1.
int uc6494(const char* drawing_name);

// Import of a modelling view into a drawing.  view_status 1 active, 2
// reference (chosen); anchor_point NULL_TAG or a point; view_scale above 0;
// the three flags 0 or 1.
struct UF_DRAW_view_info_t {
  int view_status;
  tag_t anchor_point;
  double view_scale;
  logical use_ref_pt;
  logical inherit_boundary;
  logical model_name;
};
void UF_DRAW_initialize_view_info(UF_DRAW_view_info_t* info);
// The member view takes the modelling view's orientation, centre, scale,
// display settings, layer mask and clipping; it sits at the reference
// point (drawing coordinates) at the info's scale.
int UF_DRAW_import_view_nocheck(tag_t drawing, tag_t view, const double reference_point[2],
                                const UF_DRAW_view_info_t* info);
// The border of a member view: x low, y low, x high, y high on the sheet.
int UF_DRAW_define_view_manual_rect(tag_t view, const double rectangle[4]);
// Moves a member view's reference point (drawing name empty: the current
// drawing's view).
int uc6484(const char* drawing_name, const char* view_name, const double reference_point[2]);
// The rotation of a member view on its sheet, degrees.
int UF_DRAW_set_view_angle(tag_t view, double degrees);
// The drawing scale a view is imported at (a modelling view) or shown at
// (a member view).
int uc6442(const char* view_name, double* drawing_scale);
int uc6443(const char* view_name, double drawing_scale);

// The associated-object record of a drafting object.
struct UF_DRF_object_t {
  int object_assoc_type;
  tag_t object_tag;
  tag_t object_view_tag;
  int object_assoc_modifier;
  double assoc_dwg_pos[3];
  tag_t object2_tag;  // a second object of the association (uf_drafting_dims.h)
};
void UF_DRF_init_object_structure(UF_DRF_object_t* object);
// A simple section view of the parent member view on the drawing: the
// section line runs along line_direction (sheet x, y, 0) and the view
// looks along arrow_direction (the part of it across the line); its name
// is "SX@<n>" (chosen).  The object record is the section line's
// (object_assoc_type 5, chosen: a drawing position); the view's simple
// section line (uf_read_views.h) runs through that position.
int UF_DRAW_create_simple_sxview(tag_t drawing, double scale, const double line_direction[3],
                                 const double arrow_direction[3], tag_t parent_view,
                                 const UF_DRF_object_t* section_line, const double reference_point[2],
                                 tag_t* section_view);

// The display record of a member view.  hidden_line 0/1; fonts 0
// (invisible) to UF_OBJ_MAX_FONT; colours 0 (the object's) to
// UF_DISP_MAX_COLOR; widths 0 to 2; the two thickness codes -1 (the
// object's) or 5 to 13; smooth, silhouettes, edge_hiding_edge,
// extracted_edges 0/1; tolerance above 0.  A member view starts with
// hidden lines off (their font 1), smooth edges and silhouettes on (font
// 1), thickness codes -1, tolerance 0.01 and every colour, width and the
// visible-line font 0 (chosen).
struct UF_DRAW_view_display_t {
  int hidden_line;
  int hidden_line_color;
  int hidden_line_font;
  int hidden_line_width;
  int hidden_line_thickness;
  int edge_hiding_edge;
  int smooth;
  int smooth_edge_color;
  int smooth_edge_font;
  int smooth_edge_width;
  int smooth_edge_thickness;
  double tolerance;
  int silhouettes;
  int extracted_edges;
  int visible_line_color;
  int visible_line_font;
  int visible_line_width;
  logical visible_lines;
};
int UF_DRAW_ask_view_display(tag_t view, UF_DRAW_view_display_t* display);
int UF_DRAW_set_view_display(tag_t view, const UF_DRAW_view_display_t* display);
// The section display of a section view.
struct UF_DRAW_sxview_display_t {
  logical show_background;
  logical show_crosshatch;
};
int UF_DRAW_ask_sxview_display(tag_t view, UF_DRAW_sxview_display_t* display);
int UF_DRAW_set_sxview_display(tag_t view, const UF_DRAW_sxview_display_t* display);

// Visibility in views.
// Erases the object in the view (every other view still shows it).
int uc6400(const char* view_name, tag_t object);
// Makes the object view dependent in the view (out of any other).
int uc6402(const char* view_name, tag_t object);
// The colour, font and width of a curve, edge or body in the view over
// its normalised parameter range (0 <= range[0] < range[1] <= 1); -1
// keeps a value, font 0 hides.  An edit of the same range replaces the
// earlier one.
int uc6406(const char* view_name, tag_t object, const double range[2], int color, int font, int width);
// Whether the object is view dependent (status 1, with its view's name)
// or of model space (0, empty name; every occurrence).
int uc6409(tag_t object, int* status, char view_name[UF_OBJ_NAME_LEN + 1]);
// The clipping of a view: status[0] front, status[1] back, each 1 off, 2
// at the distance, 3 automatic.  31 when both are at a distance and the
// front one lies behind the back one.
int uc6436(const char* view_name, int status[2], double distance[2]);
int uc6437(const char* view_name, const int status[2], const double distance[2]);
// The layer mask of a view: its mode (0 none, 1, 2) and the flag of every
// layer as the view shows it; setting mode 1 or 2 with 256 flags (0 or 1).
int uc6446(const char* view_name, int* mode, int flags[UF_LAYER_MAX_LAYER]);
int uc6447(const char* view_name, int mode, const int flags[UF_LAYER_MAX_LAYER]);
// The next object of the view after `object` (NULL_TAG: the first), in
// tag order: option 1 the objects it shows, 2 those view dependent in it,
// 3 those erased in it (an edit of the whole range with font 0), 4 those
// with any other view-dependent edit in it.  NULL_TAG after the last.
enum { UF_VIEW_VISIBLE_OBJECTS = 1, UF_VIEW_DEPENDENT_OBJECTS = 2, UF_VIEW_ERASED_OBJECTS = 3,
       UF_VIEW_MODIFIED_OBJECTS = 4 };
int UF_VIEW_cycle_objects(tag_t view, int option, tag_t* object);
// The same by view name.
int uc6457(const char* view_name, int option, tag_t* object);
// The view-dependent edits of an object in every view, in the order made;
// an erasure is an edit of the whole range with colour -1, font 0 and
// width -1.  Handed out (null for none).
struct UF_VIEW_vde_data_t {
  tag_t view_tag;
  double start_parameter;
  double end_parameter;
  int color;
  int font;
  int width;
};
int UF_VIEW_ask_vde_data(tag_t object, int* count, UF_VIEW_vde_data_t** data);
// Renames a view (member views keep their "@n" form: UF_ERR_WRONG_CLASS).
// Deletes a modelling view with its edits (the work view: UF_ERR_IN_USE; a
// drawing's view: UF_ERR_WRONG_CLASS); a layout that shows it shows the
// work view in its place.  uc6454 deletes one by name.
int UF_VIEW_rename(tag_t view, const char* new_name);
int UF_VIEW_delete(tag_t view);
int uc6454(const char* view_name);
// The zoom of a view is its scale: asking it, multiplying it by a factor
// above 0; updating a view (a member view's drawing then is up to date as
// far as this view goes).
int UF_VIEW_ask_zoom_scale(tag_t view, double* scale);
int UF_VIEW_zoom_view(tag_t view, double factor);
int UF_VIEW_update_view(tag_t view);

// Layouts: "L1" holds the standard views and is the layout of a new part.
// uc6460 makes a layout of arrangement 1 (one view; the text names it)
// at the scale (option 1: the view fitted, chosen): 14 when the layout
// exists.  uc6468 opens a layout (option 1), making its first view the
// work view.
int uc6460(const char* layout_name, int arrangement, const char* view_names, int option, double scale);
int uc6468(const char* layout_name, int option, double scale);

// Drafting preferences of the part: 100 integers, 70 reals and two texts
// of up to 26 characters; the legacy pair of two arrays of 40 bytes (five
// doubles; b[0] the character slant in degrees).  A new part starts with
// defaults (chosen).  Setting checks the colours (1 to 216), character
// fonts (1 to the part's font table's count), line widths (1 to 3, 6 to 14) and
// text sizes (above 0) of the entries that hold them.
int UF_DRF_ask_preferences(int mpi[100], double mpr[70], char radius_val[27], char diameter_val[27]);
int UF_DRF_set_preferences(const int mpi[100], const double mpr[70], const char* radius_val,
                           const char* diameter_val);
// A note's own preferences; a sketch dimension answers its part's.
int UF_DRF_ask_object_preferences(tag_t object, int mpi[100], double mpr[70], char radius_val[27],
                                  char diameter_val[27]);
int UF_DRF_set_object_preferences(tag_t object, const int mpi[100], const double mpr[70],
                                  const char* radius_val, const char* diameter_val);
int uf5523(double a[5], double b[5]);
int uf5524(const double a[5], const double b[5]);

// Notes: 1 to 100 lines of up to 132 bytes at the origin (orientation 0).
// The note takes the drafting aid text preferences (font, size) and keeps
// the whole preference set it was made with (UF_DRF_ask_object_preferences).
int UF_DRF_create_note(int line_count, char* const lines[], const double origin[3], int orientation,
                       tag_t* note);
// Assorted-parts dimensions: a dimension (type UF_dimension_type, subtype
// UF_dim_assorted_parts_subtype) drawn from plain parts given in the
// coordinates of its drafting plane (x, y): arcs, lines, arrows and texts.
// The init routines clear a record (counts 0, arrays null); the caller
// fills it and keeps its arrays.
//
// Arcs: per arc its segment count (1 or more) and, in arc_data, its centre
// x, y and radius (above 0) followed by a start and an end angle (radians)
// per segment: 3 + 2 n reals for an arc of n segments.
struct UF_DRF_assortpart_arc_t {
  int num_arcs;
  int* num_arc_segments;
  double* arc_data;
};
// Lines: per line its segment count (1 or more) and, in line_data, the
// start x, y and end x, y of each segment: 4 n reals for a line of n
// segments.
struct UF_DRF_assortpart_line_t {
  int num_lines;
  int* num_line_segments;
  double* line_data;
};
// Arrows: per arrow its head (1 closed, filled; 2 open; 3 architectural
// cross; 4 dot; 5 origin symbol; 6 none; 7 a filled triangle) and, in
// arrow_data, its tip x, y and the angle (radians) it points along.
struct UF_DRF_assortpart_arrow_t {
  int num_arrows;
  int* arrowhead_subtype;
  double* arrow_data;
};
// Texts: per text component its line count (1 or more) and its origin
// (x, y: the lower left of its first line); text holds the lines of every
// component in order (each up to 132 bytes, no control byte).
struct UF_DRF_assortpart_text_t {
  int num_text;
  int* num_lines_text;
  char** text;
  double* text_origin;
};
enum { UF_dim_assorted_parts_subtype = 15 };
int UF_DRF_init_assortpart_arc(UF_DRF_assortpart_arc_t* arcs);
int UF_DRF_init_assortpart_line(UF_DRF_assortpart_line_t* lines);
int UF_DRF_init_assortpart_arrow(UF_DRF_assortpart_arrow_t* arrows);
int UF_DRF_init_assortpart_text(UF_DRF_assortpart_text_t* texts);
// Makes the dimension in the work part from the four records (any may hold
// nothing, but not all).  It takes the part's arrowhead size and angle and
// its dimension text size as they are now.  A negative count, a null
// array where a count asks for one, a segment or line count below 1, a
// value that is not a finite number, a radius not above 0, an arrowhead
// out of range or a text line that is null, too long or holds a control
// byte: UF_ERR_NULL_ARGUMENT or UF_ERR_BAD_VALUE and nothing made (*tag
// NULL_TAG).  At most 100000 arcs, lines, segments, arrows or text lines
// in all (else UF_ERR_BAD_VALUE).
int UF_DRF_create_assortpart_dim(const UF_DRF_assortpart_arc_t* arcs, const UF_DRF_assortpart_arrow_t* arrows,
                                 const UF_DRF_assortpart_line_t* lines, const UF_DRF_assortpart_text_t* texts,
                                 tag_t* tag);
// The same parts as a drafting aid (type UF_drafting_entity_type, subtype
// UF_draft_assortpart_aid_subtype), read back as the dimension is.
int UF_DRF_create_assortpart_aid(const UF_DRF_assortpart_arc_t* arcs, const UF_DRF_assortpart_arrow_t* arrows,
                                 const UF_DRF_assortpart_line_t* lines, const UF_DRF_assortpart_text_t* texts,
                                 tag_t* tag);

// The text items of a note, label or symbol (one, its lines at its
// origin), or of a dimension or assorted-parts aid: one per text item of
// its annotation data, of one line, its origin in the drafting plane (z
// 0), the dimension text font and the item's size; text type 1 the value
// (any text of an assorted-parts object), 5 a row appended before it, 6
// any other appended row (chosen).  A dimension's or assorted-parts aid's
// item also gives its length and height in its drafting plane, as
// UF_DRF_render_text draws its lines (uf_drafting_render.h): the length
// from the origin to the end of the widest line's last ink, the height
// from the last line's baseline to the first line's character size
// (lines 1.5 sizes apart); other objects' items give 0 for both.
struct UF_DRF_draft_aid_text_info_t {
  int text_type;  // 1 the note's own text (chosen)
  int num_lines;
  char** text;
  double origin[3];
  int text_font;
  double size;
  double length;
  double height;
};
int UF_DRF_ask_draft_aid_text_info(tag_t object, int* count, UF_DRF_draft_aid_text_info_t** info);
int UF_DRF_free_text(int count, UF_DRF_draft_aid_text_info_t** info);
// The origin of a drafting object; of a dimension or an ordinate origin the
// origin its dimension information gives (uf_read.h); of an ID symbol its
// own, of a user-defined symbol its anchor, of a crosshatch the start of
// its first boundary curve, of an assorted-parts aid the lower left of its
// texts' box; of a PMI region its annotation origin (the one
// Annotation::AnnotationOrigin gives).
int UF_DRF_ask_origin(tag_t object, double origin[3]);
// The font table of a part (object type UF_font_table_type, one a part).
// Every part has one: a part with none written yet (a new part, a file
// from before) gets it when it is first looked for (UF_OBJ_cycle_objs_in_part)
// or its first note is made, so a part that never uses it saves without it.  The
// fonts "blockfont", "chinesef", "kanji", "leroy" (ids 1 to 4, chosen),
// then those added, in order.  The name is handed out.
int UF_UGFONT_ask_font_name(tag_t font_table, int font, char** name);
// Adds a font by its name: a name the table holds gives its id; the table
// takes "blockvar", "full_leroy", "fastfont", "slimfont", "futura",
// "lubalins", "greek", "helvet", "iso_font" and "qzd_latin" as new fonts
// (at most 1000 in all) and refuses any other name (UF_ERR_BAD_VALUE,
// nothing added).
int UF_UGFONT_add_font(tag_t font_table, int* font_index, const char* font_name);
int UF_UGFONT_ask_number_of_fonts(tag_t font_table, int* count);

// Patterns.  uc5823 places the part file (relative to the work part's
// folder unless it begins with "/") as a pattern: view name null or empty
// (in drawing state the current drawing's sheet view, else model space)
// or a view the pattern becomes view dependent in; auto_scale 1 or 2;
// transform: rows X, Y, Z (orthonormal), origin, scale (not 0).  The
// pattern is named after the file (its base name without ".prt", cut to
// UF_OBJ_NAME_LEN) and shows its origin marker, name and boundary.
int uc5823(const char* part_file, const char* view_name, int auto_scale, const double transform[13],
           tag_t* pattern);
// A pattern's name, file, view dependency (0, 1), layer and retrieve
// status: 0 when its part file can be read now, 1 when it is not available
// (missing or no part file of this layer).  The second form also gives the
// placement uc5823 made: rows X, Y, Z, origin, scale.
int uc5822(tag_t pattern, char name[UF_OBJ_NAME_LEN + 1], char file[257], int* view_dependent, int* layer,
           int* retrieve_status);
int uc5822(tag_t pattern, char name[UF_OBJ_NAME_LEN + 1], char file[257], int* view_dependent, int* layer,
           int* retrieve_status, double transform[13]);
// Whether the pattern shows its origin marker, its name and its boundary
// (0 or 1 each).
int UF_PATT_set_params(tag_t pattern, int origin_marker, int name_display, int boundary_display);
int UF_PATT_ask_params(tag_t pattern, int* origin_marker, int* name_display, int* boundary_display);

// The inspection type of a dimension: 1 an inspection dimension, 0 not (a
// dimension is made with 0).  Another type: UF_ERR_BAD_VALUE.  The part
// file holds it (one of a version before 6 opens its dimensions with 0).
int UF_DRF_set_dim_inspection_type(tag_t dimension, int type);
int UF_DRF_ask_dim_inspection_type(tag_t dimension, int* type);
