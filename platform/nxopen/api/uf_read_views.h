#pragma once
// What the read leg asks of views, drawings, section lines, kanji notes
// and components in views (with uf_views.h and uf_drafting.h).
//
// A view's window is 200 by 150 model units at scale 1, centred on the
// view's centre: its XY clip bounds are the centre's view X and Y less and
// plus 100 / scale and 75 / scale (chosen).  Views show objects whole, so
// no object is ever clipped: the clipped list of UF_VIEW_ask_visible_objects
// is always empty.  A view is parallel (perspective type 1, distance 0)
// unless a camera was applied to it: then it is a perspective view (type
// 2) whose distance is the camera's, from its position to its target
// (chosen).
//
// Routines taking a view tag return UF_ERR_BAD_TAG for a tag that is no
// live object, UF_ERR_WRONG_CLASS for a live object that is no view, and
// change nothing then.

#include "platform/nxopen/api/uf_types.h"

// View types and subtypes (UF_VIEW_ask_type).
enum { UF_VIEW_MODEL_TYPE = 0, UF_VIEW_DRAWING_MEMBER_TYPE = 1, UF_VIEW_DRAWING_SHEET_TYPE = 2 };
enum { UF_VIEW_ORDINARY_SUBTYPE = 0, UF_VIEW_SECTION_SUBTYPE = 1, UF_VIEW_LIGHTWEIGHT_SECTION_SUBTYPE = 2 };
enum { UF_VIEW_PARALLEL = 1, UF_VIEW_PERSPECTIVE = 2 };

int UF_VIEW_ask_type(tag_t view, int* type, int* subtype);
// x min, x max, y min, y max in the view's own coordinates.
int UF_VIEW_ask_xy_clip(tag_t view, double clip[4]);
// The Z clipping by tag, as uc6436 gives it by name.
int UF_VIEW_ask_Z_clip(tag_t view, int status[2], double distance[2]);
int UF_VIEW_ask_center(tag_t view, double center[3]);
// Rows X, Y, Z of the view's orientation.
int UF_VIEW_ask_rotation(tag_t view, double matrix[9]);
int UF_VIEW_ask_perspective(tag_t view, int* type, double* distance);
// What the view shows (the objects of its part and the object occurrences
// of its components, by the rule of uf_drafting.h), in tag order, and the
// objects it clips (none).  Both handed out (null for none).
int UF_VIEW_ask_visible_objects(tag_t view, int* n_visible, tag_t** visible, int* n_clipped, tag_t** clipped);
// The work view's name.
int uc6448(char view_name[UF_OBJ_NAME_LEN + 1]);
// The reference point of a member view on its drawing (drawing name
// empty: the current drawing), and its borders: left, bottom, right, top.
// A view without a manual border has the border of its window on the
// sheet: the reference point less and plus 100 and 75 times the drawing
// scale over the view scale (chosen).  1 for no such drawing or view.
int uc6483(const char* drawing_name, const char* view_name, double reference_point[2]);
int uc6485(const char* drawing_name, const char* view_name, double borders[4]);

// The rotation of a member view on its sheet (degrees), whether a view is
// a section view.
int UF_DRAW_ask_view_angle(tag_t view, double* degrees);
int UF_DRAW_is_sxview(tag_t view, logical* is_section_view);

// Section lines (type 202) of section views: view dependent in their
// parent view, with segment curves (lines or arcs, view dependent there
// too).  A simple section view of uf_drafting.h makes a simple line of
// three segments: an arrow segment, the cut and an arrow segment.
enum { UF_section_line_type = 202 };
enum { UF_DRAW_SIMPLE_SXLINE = 1, UF_DRAW_STEPPED_SXLINE = 2, UF_DRAW_REVOLVED_SXLINE = 3, UF_DRAW_HALF_SXLINE = 4 };
enum { UF_DRAW_SXSEG_CUT = 1, UF_DRAW_SXSEG_BEND = 2, UF_DRAW_SXSEG_ARROW = 3 };
// The arrow display: style 1 filled, 2 open, 3 closed; length above 0;
// included angle, degrees (0 to 180).
struct UF_DRAW_sxline_display_t {
  int arrow_style;
  double arrow_length;
  double arrow_angle;
};
int UF_DRAW_ask_sxline_display(tag_t sxline, UF_DRAW_sxline_display_t* display);
int UF_DRAW_ask_sxline_type(tag_t sxline, int* type);
// The data of a section line of each type (UF_ERR_WRONG_CLASS for a line of
// another type): its parent view, the direction its arrows point (model
// space), its section views (handed out), its segment count and, for a
// revolved line, the point it turns about.
struct UF_DRAW_sxline_data_t {
  tag_t parent_view;
  double arrow_direction[3];
  int num_sxviews;
  tag_t* sxviews;
  int num_segments;
  double rotation_point[3];
};
int UF_DRAW_ask_simple_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data);
int UF_DRAW_ask_stepped_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data);
int UF_DRAW_ask_half_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data);
int UF_DRAW_ask_revolved_sxline(tag_t sxline, UF_DRAW_sxline_data_t* data);
// A segment (0 to num_segments - 1) of a section line: its kind, whether
// it carries an arrow (arrow 1, else 0) and its curve.
struct UF_DRAW_sxseg_info_t {
  int segment_type;
  int arrow;
};
int UF_DRAW_ask_sxline_sxseg(tag_t sxline, int segment, UF_DRAW_sxseg_info_t* info, tag_t* curve);

// Makes a section line of any type in a member view of a drawing (the
// fixtures' creator; the writer's section views make simple ones): the
// section views (section views of the parent's drawing), the segment
// curves (lines or arcs of the part, made view dependent in the parent)
// with their kinds and arrows, the arrow direction (not 0) and display,
// and for a revolved line its point.
int nx_create_sxline(int type, tag_t parent_view, int n_sxviews, const tag_t sxviews[], int n_segments,
                     const tag_t curves[], const UF_DRAW_sxseg_info_t segments[], const double arrow_direction[3],
                     const UF_DRAW_sxline_display_t* display, const double rotation_point[3], tag_t* sxline);

// A kanji note: a note in the font "kanji" whose lines are JIS X 0208
// characters in EUC-JP (two bytes of 0xA1 to 0xFE each).  codes: for each
// line its character count, then row * 100 + cell of each character; a
// count of 0 ends them (at most 700 ints).  The note's origin, angle
// (degrees), character size, height and width factors (1 and the aspect
// ratio), character spacing (the gap factor times the size) and density
// (its line width code).  UF_ERR_WRONG_CLASS for a note in another font,
// UF_ERR_BAD_VALUE for a line that is no kanji text or codes that do not
// fit.
int uf5506(tag_t note, int codes[700], double origin[3], double* angle, double* size, double* height_factor,
           double* width_factor, double* spacing, int* density);
// The same for a note of any length: the codes, the ending 0 included,
// handed out (*count of them; UF_free frees them).  UF_ERR_BAD_VALUE also
// when memory runs out.
int nx_ask_kanji_note(tag_t note, int* count, int** codes, double origin[3], double* angle, double* size,
                      double* height_factor, double* width_factor, double* spacing, int* density);

// Components in views: the part occurrences hidden in a view (handed
// out, null for none).
int UF_ASSEM_ask_hidden_comps(tag_t view, int* count, tag_t** components);
// Explosions: the explosion a view shows (NULL_TAG for none), and the
// transform a component (a part occurrence, or an object occurrence,
// which moves with its part occurrence) takes in an explosion: exploded 1
// with it (rotation upper left, translation last column), else 0 with the
// identity.
enum { UF_explosion_type = 207 };  // chosen
int UF_ASSEM_ask_view_explosion(tag_t view, tag_t* explosion);
int UF_ASSEM_ask_comp_explosion(tag_t explosion, tag_t component, logical* exploded, double transform[4][4]);
// Makes an explosion of the work part shown in the view (a modelling
// view, which then shows it in place of any other): the components (part
// occurrences of the part's own instances, no two alike) each with a rigid
// transform (an orthonormal rotation, last row 0 0 0 1).
int nx_create_explosion(const char* name, tag_t view, int count, const tag_t components[],
                        const double transforms[][4][4], tag_t* explosion);
