#pragma once
// Dimensions attached to the objects of the work part, ordinate origins and
// margins (the store's records: nx_dimensions.h).
//
// Each creator takes up to three associated-object records
// (UF_DRF_object_t, uf_drafting.h): association type 1 the object itself
// (a point, or a line, arc, conic, spline, edge or face; a curve's start
// by modifier 1, its end by modifier 2), 2 an arc's centre, 3 with
// modifier 50 an arc with all its vertices, 5 the drawing position
// assoc_dwg_pos (the object tag unread).  A face stands for one of its
// edges (UF_MODL_ask_face_edges) as the record's view sees the face: of
// its line, circle and ellipse edges (circles only for types 2 and 3) the
// one seen longest, among edges seen as long the one nearest to
// assoc_dwg_pos, then the first in the face's order; the record's modifier
// then names that edge's ends, and the face stays the associated object.
// A face without such an edge: UF_ERR_WRONG_CLASS.  A point stands where a point is asked for; so does
// an arc taken by type 2 or 3, or by type 1 without modifier, at its
// centre (chosen).  Every other record is refused with a status and
// nothing made (*dimension NULL_TAG): a modifier other than 0, 1 and 2
// (UF_ERR_BAD_VALUE; on a point 1 and 2 name its one position), type 2
// or 3 on no arc and an object of a kind a dimension cannot take
// (UF_ERR_WRONG_CLASS), an
// object or view of another part (UF_ERR_BAD_VALUE), an unknown tag
// (UF_ERR_BAD_TAG), type 3 without modifier 50 and any other type
// (UF_ERR_BAD_VALUE).
//
// Where a record is seen: through its view (object_view_tag).  A member
// view takes a model point through its orientation (the view's X and Y rows
// of the point less the view's centre), times its drawing scale, turned by
// its angle on the sheet, plus its reference point: sheet coordinates.  A
// drawing's sheet view takes a point's x and y as they are.  A modelling
// view, and NULL_TAG outside drawing state, take the point into the WCS's
// plane (the dimension then lies in that plane); NULL_TAG in drawing state
// is the current drawing's sheet view.  A drawing position is in the
// coordinates of that plane.  The records of one dimension must all lie on
// the sheet or all in the WCS plane (else UF_ERR_BAD_VALUE).  Distances are
// measured in the first record's view, along its own x and y, and divided
// by its drawing scale: the value is in part units.
//
// What a dimension shows is worked out when it is made and kept: its value
// (horizontal and vertical: along the view's x or y; parallel and
// cylindrical: the distance; perpendicular: from the point to the line
// through the first object; radius r, diameter and hole 2 r, concentric
// circles the difference of the radii, arc length r times the sweep,
// angular the angle in degrees, an ordinate dimension the distance from its
// origin along its margin's direction), its text (the user text of the text
// record when it has one, else the value with the part's dimension decimal
// places, preference mpi[3], at creation; radius and diameter kinds begin
// with the part's radius or diameter text), its extension and dimension
// lines, its arrows (filled, the part's arrowhead size and angle) and, for
// angular and arc-length dimensions, the dimension arc through the origin
// (centre the lines' crossing or the arc's centre, radius the origin's
// distance from it).  The origin is where its text lies (sheet coordinates,
// or a model point taken into the WCS plane).
//
// Read back (uf_read.h, uf_read_annotations.h): UF_DRF_ask_ann_data gives
// the line items (form 3 the extension lines, form 4 the dimension lines),
// the arc item (its centre as origin, its radius, one segment), the arrow
// items (origin the tip, angle the direction it points along), then the
// text item of form 1 (the dimension's value text; uc5574 reads it).
// UF_DRF_ask_dim_info: the text's origin (in the WCS plane a model point,
// else on the sheet with z 0) and one text; of an ordinate origin its
// point and no text.  UF_DRF_ask_associativity_data: per record its
// object, second object and view, its association type as the kind and
// its drawing position as the pick point.  UF_DRF_ask_ordorigin_info: an
// origin's quadrant, display, name and record (arrow line type and symbol
// font 0).  The text box is the text's line, measured as a plain linear
// dimension's.
//
// Type UF_dimension_type with the subtypes below; an ordinate origin is a
// dimension object of subtype UF_dim_ordinate_origin_subtype, a margin a
// drafting entity of subtype UF_draft_ordinate_margin_subtype (chosen).
// UF_OBJ_delete_object deletes a dimension; an origin or margin that a
// margin or ordinate dimension uses gives UF_ERR_IN_USE.

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_types.h"

enum {
  UF_dim_horizontal_subtype = 1,
  UF_dim_vertical_subtype = 2,
  UF_dim_parallel_subtype = 3,
  UF_dim_cylindrical_subtype = 4,
  UF_dim_perpendicular_subtype = 5,
  UF_dim_angular_minor_subtype = 6,
  UF_dim_angular_major_subtype = 7,
  UF_dim_arc_length_subtype = 8,
  UF_dim_radius_subtype = 9,
  UF_dim_diameter_subtype = 10,
  UF_dim_hole_subtype = 11,
  UF_dim_concentric_circle_subtype = 12,
  UF_dim_ordinate_horiz_subtype = 13,
  UF_dim_ordinate_vert_subtype = 14,
  UF_dim_folded_radius_subtype = 16,
  UF_dim_chain_dimensions_subtype = 17,
  UF_dim_ordinate_origin_subtype = 18,
  UF_dim_chamfer_subtype = 20,
};
// Chosen apart from the drafting aids' subtypes (11 is an area fill).
enum { UF_draft_ordinate_margin_subtype = 30 };  // chosen

// The texts of a dimension at creation: user_dim_text null or empty shows
// the value (else up to 132 bytes, no control byte, shown in its place);
// appended texts are set afterwards: lines_app_text must be 0
// (UF_ERR_BAD_VALUE otherwise).
struct UF_DRF_app_text_t {
  int location;
  int num_lines;
  char** text;
};
struct UF_DRF_text_t {
  char* user_dim_text;
  int lines_app_text;
  UF_DRF_app_text_t* appended_text;
};

// Linear dimensions between two objects (points where a point is asked
// for).  The perpendicular one measures from the line of its first object
// (a line, type 1 without modifier) to the point of its second.  Two
// points in one place give UF_ERR_BAD_VALUE for the parallel, cylindrical
// and perpendicular kinds (no direction).
int UF_DRF_create_horizontal_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                                 const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);
int UF_DRF_create_vertical_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                               const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);
int UF_DRF_create_parallel_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                               const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);
int UF_DRF_create_perpendicular_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                                    const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);
int UF_DRF_create_cylindrical_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                                  const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);
// Arc dimensions: the object must be an arc (or an edge that is one).
// Concentric circles: two arcs whose centres are seen in one place
// (else UF_ERR_BAD_VALUE).
int UF_DRF_create_radius_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                             tag_t* dimension);
int UF_DRF_create_diameter_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                               tag_t* dimension);
int UF_DRF_create_hole_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                           tag_t* dimension);
int UF_DRF_create_arclength_dim(const UF_DRF_object_t* object, const UF_DRF_text_t* text, const double origin[3],
                                tag_t* dimension);
int UF_DRF_create_concir_dim(const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                             const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);
// A folded radius: the arc (an arc, or an edge that is one), the offset
// centre and the fold location (records that stand for points).  Its
// dimension line runs from the offset centre to the fold location, then to
// the arc where the line from the arc's centre towards the origin meets
// it, on to the origin when that lies outside; the arrow on the arc points
// out; its value the radius (with the radius text).
int UF_DRF_create_foldedradius_dim(const UF_DRF_object_t* arc, const UF_DRF_object_t* offset_centre,
                                   const UF_DRF_object_t* fold_location, const UF_DRF_text_t* text,
                                   const double origin[3], tag_t* dimension);
// A chamfer: the chamfer line and the line it cuts (both lines, type 1
// without modifier).  Its value the chamfer line's length along the other
// line, shown with the angle between them as "<length> X <angle><$s>" (both
// with the part's decimal places; the degree sign's control code); its
// dimension line a leader from the origin to the chamfer line's middle,
// the arrow there pointing along it.  Lines at an angle not above 0 and
// below 90 degrees: UF_ERR_BAD_VALUE.
int UF_DRF_create_chamfer_dim(const UF_DRF_object_t* chamfer_line, const UF_DRF_object_t* reference_line,
                              const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);
// Chain dimensions (subtype UF_dim_chain_dimensions_subtype, the kind of
// older parts): a run of horizontal or vertical measures from each object
// of the set to the next, the dimension line through the origin.  The
// layer keeps a chain of one link: num_of_objects 2 (records that stand
// for points), read back as a horizontal or vertical dimension of the
// two; a longer chain gives UF_ERR_NOT_SUPPORTED, fewer objects
// UF_ERR_BAD_VALUE, a null set UF_ERR_NULL_ARGUMENT.
int UF_DRF_create_horizontal_chain_dimension(const UF_DRF_object_t* object_set, int num_of_objects,
                                             const double origin[3], tag_t* dimension);
int UF_DRF_create_vertical_chain_dimension(const UF_DRF_object_t* object_set, int num_of_objects,
                                           const double origin[3], tag_t* dimension);
// The angle between two lines (type 1; modifier 1 or 2 the end its side of
// the angle runs to, along the line to its other end when that end lies on
// the crossing; 0 the end farther from the crossing): angle_type 1
// the minor angle (at most 180 degrees), 2 the major one (360 less it).
// Parallel lines, and an origin on the crossing: UF_ERR_BAD_VALUE.
int UF_DRF_create_angular_dim(int angle_type, const UF_DRF_object_t* object1, const UF_DRF_object_t* object2,
                              const UF_DRF_text_t* text, const double origin[3], tag_t* dimension);

// An ordinate origin at the record's point: quadrant 1 to 5, symbol 1 or 2
// (whether its symbol is drawn), display 1 shown or 2 not, its name (1 to
// UF_OBJ_NAME_LEN bytes, else UF_ERR_BAD_VALUE; it becomes the object's
// name).
int UF_DRF_create_ordorigin(const UF_DRF_object_t* object, int quadrant, int symbol, int display, const char* name,
                            tag_t* origin);
// A margin of an origin: type 1 horizontal or 2 vertical; the line through
// the point (sheet or plane coordinates; a record with a type in place of
// the point: its point) along the direction (x, y; not 0), moved by the
// offset to its left.
int UF_DRF_create_ordmargin(int margin_type, tag_t origin, const UF_DRF_object_t* object, const double point[3],
                            const double direction[3], double offset, tag_t* margin);
// An ordinate dimension of the record's point on a margin of the type
// (the margin's own, else UF_ERR_BAD_VALUE): its value the distance of the
// point from the origin along the margin's direction (quadrant 5 signed,
// otherwise its size), its extension line from the point across to the
// margin, its text at the origin given.  The dogleg angle and distance are
// kept; text placement 1 or 2.
int UF_DRF_create_orddimension(tag_t margin, int margin_type, const UF_DRF_object_t* object, double dogleg_angle,
                               double dogleg_distance, const UF_DRF_text_t* text, int text_placement,
                               const double origin[3], tag_t* dimension);

// Reads the text line (from 1; a dimension's text item has one) of a text
// item's data block (uf_read.h) into text (size bytes, room for the
// ending null), its length in bytes in *length.  A line longer than the
// buffer: UF_ERR_BAD_VALUE; a block of another item: UF_ERR_WRONG_CLASS.
int uc5574(int line, const int ann_data[10], char* text, int size, int* length);
