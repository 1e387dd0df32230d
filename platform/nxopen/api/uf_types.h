#pragma once
// The values and records of the NX Open layer: tags, object types, the
// records the creators take, and the statuses the routines return.
//
// Every routine returns an int status, 0 for success.  Tags are 32-bit,
// 0 (NULL_TAG) names nothing, and a tag is never handed out twice in a
// session: a part opened again, or a second part, gets fresh tags.  Memory
// that a routine hands out (texts, arrays) is freed with UF_free.
//
// The numbers below marked "chosen" are this layer's own; the others are
// the values the callers pass and test.

#include <cstdint>

typedef unsigned int tag_t;
typedef int logical;
constexpr tag_t NULL_TAG = 0;

// Statuses (chosen, except where a caller tests one: 875136).
enum {
  UF_ERR_NOT_INITIALIZED = 650001,  // UF_initialize was not called
  UF_ERR_NULL_ARGUMENT = 650002,    // a required pointer or text is null
  UF_ERR_BAD_TAG = 650003,          // a tag that names no live object of this session
  UF_ERR_WRONG_CLASS = 650004,      // a live tag of another kind of object
  UF_ERR_BAD_VALUE = 650005,        // a number or code outside its range
  UF_ERR_NO_PART = 650006,          // no work part
  UF_ERR_FILE = 650007,             // a part file that cannot be read or written
  UF_ERR_BAD_FILE = 650008,         // a part file whose text is refused
  UF_ERR_NOT_HANDED_OUT = 650009,   // UF_free of memory the layer did not hand out (or freed already)
  UF_ERR_NOT_ORTHONORMAL = 650010,  // a matrix whose rows are not orthonormal
  UF_ERR_RADIUS = 650011,           // a radius or semi-axis not above 0
  UF_ERR_KNOTS = 650012,            // knots that fall, or not n + order of them
  UF_ERR_WEIGHT = 650013,           // a pole weight not above 0
  UF_ERR_CONIC_SUBTYPE = 650014,    // a conic subtype other than 2, 3, 4
  UF_ERR_NAME = 650015,             // a name or title too long, empty or with a control byte
  UF_ERR_PART_LOADED = 650016,      // a part of that file name is loaded already
  UF_ERR_NO_ATTRIBUTE = 650017,     // no attribute of that title and type
  UF_ERR_EXPRESSION = 650018,       // an expression that does not parse or names an unknown one
  UF_ERR_NO_DRAWING = 650019,       // drawing state asked for a part without drawings
  UF_ERR_TAGS_USED_UP = 650020,     // the 32-bit tags are used up
  UF_ERR_IN_USE = 650021,           // an object others depend on (a matrix, a referenced expression)
  UF_ERR_FILE_EXISTS = 650022,      // UF_PART_new on a file that exists
  UF_ERR_MODIFIED = 650023,         // UF_PART_close in mode 0 of a modified part
  UF_ERR_NO_NAME = 650024,          // UF_OBJ_ask_name of an unnamed object
  UF_ERR_NOT_SUPPORTED = 650025,    // a case this layer does not compute (named in the routine)
  UF_ERR_NO_VIEW = 650026,          // no view of that name (routines with tags)
  UF_ERR_WRAPPED = 650027,          // a kernel body that is an NX body already
  UF_ERR_KERNEL = 650028,           // the session's kernel refused or failed (a transmit file it does not read)
  UF_ERR_DEGENERATE = 875136        // a degenerate curve (zero length or sweep)
};

// Object types and subtypes (UF_OBJ_ask_type_and_subtype).
enum {
  UF_point_type = 2,
  UF_line_type = 3,
  UF_circle_type = 5,
  UF_conic_type = 6,
  UF_spline_type = 9,
  UF_group_type = 15,
  UF_part_type = 4,          // the part itself (chosen)
  UF_drafting_entity_type = 25,
  UF_dimension_type = 26,
  UF_coordinate_system_type = 45,
  UF_plane_type = 46,
  UF_matrix_type = 55,
  UF_view_type = 60,
  UF_solid_type = 70,
  UF_faceted_model_type = 139,
  UF_drawing_type = 62,
  UF_expression_type = 143,  // chosen
  UF_layer_category_type = 12,
  UF_bsurface_type = 43,
  UF_traceline_type = 164,
  UF_datum_axis_type = 196,
  UF_datum_plane_type = 197,
  UF_gdt_display_instance_type = 248,  // subtype: what it shows (uf_gdt.h)
};
enum {
  UF_conic_ellipse_subtype = 2,
  UF_conic_parabola_subtype = 3,
  UF_conic_hyperbola_subtype = 4,
};
enum { UF_csys_normal_subtype = 0, UF_csys_wcs_subtype = 1 };  // chosen
// Bodies, faces and edges: objects of type 70.
enum { UF_solid_body_subtype = 0, UF_solid_face_subtype = 2, UF_solid_edge_subtype = 3 };

// UF_OBJ_ask_status.
enum { UF_OBJ_DELETED = 0, UF_OBJ_TEMPORARY = 1, UF_OBJ_CONDEMNED = 2, UF_OBJ_ALIVE = 3 };
enum { UF_OBJ_NOT_BLANKED = 0, UF_OBJ_BLANKED = 1 };
constexpr int UF_OBJ_NAME_LEN = 30;  // longest object name, in bytes

// Units of a part.
enum { UF_PART_METRIC = 1, UF_PART_ENGLISH = 2 };

// Layers 1 to 256; their statuses.
constexpr int UF_LAYER_MAX_LAYER = 256;
enum {
  UF_LAYER_WORK_LAYER = 1,
  UF_LAYER_ACTIVE_LAYER = 2,     // selectable
  UF_LAYER_REFERENCE_LAYER = 3,  // visible only
  UF_LAYER_INACTIVE_LAYER = 4    // invisible
};

// Colours: a palette of 216 entries, index 1 to 216.
constexpr int UF_DISP_MAX_COLOR = 216;
enum { UF_DISP_rgb_model = 0 };
enum { UF_DISP_CCM_EUCLIDEAN_DISTANCE = 1 };  // closeness method: distance in RGB
// Line fonts 1 to 11 and widths 0 (normal), 1 (thick), 2 (thin), 5 to 13
// (the width codes of 0.13 mm to 2.00 mm): chosen ranges.
constexpr int UF_OBJ_MAX_FONT = 11;

// Attribute value types.
enum {
  UF_ATTR_integer = 1,
  UF_ATTR_real = 2,
  UF_ATTR_time = 3,
  UF_ATTR_null = 4,
  UF_ATTR_string = 5,
  UF_ATTR_any = 6,
  UF_ATTR_reference = 7
};
constexpr int UF_ATTR_MAX_TITLE_LEN = 200;   // chosen
constexpr int UF_ATTR_MAX_STRING_LEN = 512;  // chosen

struct UF_ATTR_value_t {
  int type;
  union {
    int integer;
    double real;
    char* reference;  // a reference text; as a string below
    char* string;     // assign: copied; read_value: handed out (UF_free)
    int time[2];      // [0] days since 1 January 1970, [1] seconds since midnight (chosen)
  } value;
};

struct UF_ATTR_part_attr_t {
  char title[UF_ATTR_MAX_TITLE_LEN + 1];
  char string_value[UF_ATTR_MAX_STRING_LEN + 1];
};

struct UF_OBJ_disp_props_t {
  int layer;
  int color;
  int blank_status;
  int line_width;
  int font;
  logical highlight_status;
};

// The display system parameters: 24 int members; the nineteenth
// (`member[18]`, 0-based) is the one that parts start at 1 (chosen: the
// member holds the line-width display, 1 off and 2 on).
struct UF_DISP_system_params_t {
  int member[24];
};

// Layer statuses set in one call.
struct UF_LAYER_status_info_t {
  int layer;
  int status;
};

struct UF_PART_load_status_t {
  logical failed;
  int n_parts;
  char** file_names;  // handed out; UF_PART_free_load_status frees them
  int* statuses;
};

// Curve records.  Matrices are 9 doubles, row-major: the rows are the X, Y
// and Z axes.  Centres are absolute coordinates.
struct UF_CURVE_line_t {
  double start_point[3];
  double end_point[3];
};

struct UF_CURVE_arc_t {
  tag_t matrix_tag;
  double start_angle;
  double end_angle;
  double arc_center[3];
  double radius;
};

// A conic in the plane of its matrix, turned by rotation_angle about the
// centre; with c = centre, u and v the plane's axes turned by the angle:
//   ellipse (2):   c + k1 cos t u + k2 sin t v
//   parabola (3):  c + t^2 / (4 k1) u + t v                (k1 the focal length)
//   hyperbola (4): c + k1 cosh t u + k2 sinh t v,  |t| at most 50 (chosen)
struct UF_CURVE_conic_t {
  int conic_type;
  tag_t matrix_tag;
  double center[3];
  double rotation_angle;
  double start_param;
  double end_param;
  double k1;
  double k2;
};

// Lists of tags (UF_MODL_create_list); evaluators (UF_EVAL_initialize).
struct uf_list_s;
typedef uf_list_s* uf_list_p_t;
struct UF_EVAL_s;
typedef UF_EVAL_s* UF_EVAL_p_t;
