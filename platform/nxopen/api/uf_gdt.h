#pragma once
// GD&T on the faces of the work part: features (the faces toleranced
// together), the feature control frames, size tolerances, directed
// dimensions, datum identifiers and multiple datums they hold, datum
// targets, display instances, and the smart points and scalars that place
// targets.  Every record is kept whole in the part (nx_gdt.cpp) and read
// back as it was given.
//
// A feature's tag stands for what it holds: a datum identifier's or a
// multiple datum's tag is the tag of its feature.  A frame and a size
// tolerance have tags of their own (UF_GDT_ask_fcf_tags,
// UF_GDT_ask_size_tolerance_tag).  Records are cleared by UF_GDT_init
// before they are filled; a field the caller does not set keeps what
// UF_GDT_init gave it.  Lists inside records that the layer hands out are
// freed with UF_GDT_free (kind = the record code) or UF_free.

#include "platform/nxopen/api/uf_types.h"

// The object type of a feature (UF_OBJ_ask_type_and_subtype, the object
// cycles); its subtype tells what it holds (chosen): a datum identifier,
// a multiple datum, else tolerances.  A datum target is a GD&T object of
// its own (type UF_tol_feature_type, subtype UF_tol_feature_subtype),
// cycled with the features: its tolerance type is its kind and its display
// instances are its own.  A feature's frames and size tolerances, smart
// points and their scalars are parts, of no type (0).
enum {
  UF_tol_feature_type = 251,
  UF_tol_feature_subtype = 0,
  UF_tol_feature_datum_subtype = 1,
  UF_tol_feature_multiple_subtype = 4
};

// Record codes of UF_GDT_init and UF_GDT_free.
enum {
  UF_GDT_FRAME_RECORD = 0,
  UF_GDT_DATUM_RECORD = 1,
  UF_GDT_NAME_RECORD = 3,
  UF_GDT_DIRECTED_RECORD = 4,
  UF_GDT_FCF_RECORD = 5,
  UF_GDT_MODIFIER_RECORD = 6,
  UF_GDT_MULTIPLE_RECORD = 7,
  UF_GDT_SIZE_RECORD = 8,
  UF_GDT_TARGET_POINT_RECORD = 11,
  UF_GDT_TARGET_LINE_RECORD = 12,
  UF_GDT_TOLERANCE_RECORD = 15,
  UF_GDT_FEATURE_RECORD = 16,
  UF_GDT_TARGET_DIA_RECORD = 17,
  UF_GDT_TARGET_RECT_RECORD = 18
};

// Tolerance types of UF_GDT_ask_tolerance_types.
enum {
  UF_GDT_DATUM_TARGET_POINT_TYPE = 0,
  UF_GDT_DATUM_TARGET_LINE_TYPE = 1,
  UF_GDT_DATUM_IDENTIFIER_TYPE = 3,
  UF_GDT_DATUM_MULTIPLE_TYPE = 4,
  UF_GDT_GEOMETRIC_TOLERANCE_TYPE = 5,
  UF_GDT_SIZE_TOLERANCE_TYPE = 6,
  UF_GDT_DATUM_TARGET_DIA_TYPE = 7,
  UF_GDT_DATUM_TARGET_RECT_TYPE = 8,
  UF_GDT_DIRECTED_DIMENSION_TYPE = 9,
  UF_GDT_DATUM_TARGET_CYL_TYPE = 10
};

constexpr int UF_GDT_MAX_NAME = 32;       // a name or label: at most 31 characters
constexpr int UF_GDT_MAX_MODIFIERS = 8;   // modifiers of a modifier record
constexpr int UF_GDT_MAX_MULTIPLE = 4;    // members of a multiple datum
constexpr int UF_GDT_MAX_FRAMES = 8;      // frames of a composite control frame
constexpr int UF_GDT_MAX_NAME_CHARS = 8;  // the short character list of a name

// Code 6: modifiers (material conditions, projected zone ...).
struct UF_GDT_modifiers_t {
  int num_modifiers;
  int modifiers[UF_GDT_MAX_MODIFIERS];
  double projected_zone;  // init: 0
};

// Code 3: the name of a feature.
struct UF_GDT_name_t {
  char text[UF_GDT_MAX_NAME];
  int num_chars;
  int chars[UF_GDT_MAX_NAME_CHARS];
};

// The feature types a feature keeps (UF_GDT_feature_t::feature_type).
enum UF_GDT_feature_type_e {
  UF_GDT_GENERAL_FEATURE = 0,
  UF_GDT_SLOT_FEATURE = 1,
  UF_GDT_TAB_FEATURE = 2,
  UF_GDT_HOLE_FEATURE = 3,
  UF_GDT_PIN_FEATURE = 4,
  UF_GDT_SOCKET_FEATURE = 5,
  UF_GDT_BALL_FEATURE = 6,
  UF_GDT_ELONGATED_HOLE_FEATURE = 7,
  UF_GDT_PLANE_FEATURE = 8,
  UF_GDT_BOUNDED_FEATURE = 9,
  UF_GDT_TAPERED_HOLE_FEATURE = 10,
  UF_GDT_TAPERED_PIN_FEATURE = 11,
  UF_GDT_HOLLOW_TORUS_FEATURE = 12,
  UF_GDT_SOLID_TORUS_FEATURE = 13,
  UF_GDT_HOLLOW_REVOLVED_FEATURE = 14,
  UF_GDT_SOLID_REVOLVED_FEATURE = 15,
  UF_GDT_COUNTERBORE_HOLE_FEATURE = 16,
  UF_GDT_COUNTERSINK_HOLE_FEATURE = 17,
  UF_GDT_EDGE_BLEND_FEATURE = 18,
  UF_GDT_THICKNESS_GAP_FEATURE = 19,
  UF_GDT_STEPPED_SHAFT_FEATURE = 20,
  UF_GDT_STEPPED_HOLE_FEATURE = 21,
  UF_GDT_COMPLEX_ELONGATED_HOLE_FEATURE = 22,
  UF_GDT_OPPOSED_POINT_FEATURE = 23,
  UF_GDT_OPPOSED_LINE_FEATURE = 24,
  UF_GDT_THREAD_FEATURE = 25,
  UF_GDT_MODEL_AXIS_FEATURE = 26,
  UF_GDT_MODEL_PLANE_FEATURE = 27,
  UF_GDT_SPLINE_FEATURE = 28,
  UF_GDT_GEAR_FEATURE = 29,
  UF_GDT_CIRCULAR_TOOTH_THICKNESS_FEATURE = 30,
  UF_GDT_CIRCULAR_SPACE_WIDTH_FEATURE = 31,
  UF_GDT_PIN_MEASUREMENT_FEATURE = 32,
};

// Code 16: the feature: its faces, name, feature type, pattern (3 a
// pattern), modifiers and the face sets it is seen through.
struct UF_GDT_feature_t {
  int num_faces;
  tag_t* faces;  // the caller's (created) or handed out (asked)
  UF_GDT_name_t name;
  int feature_type;
  int pattern;
  UF_GDT_modifiers_t modifiers;
  int num_sets;
  tag_t* sets;
  int free_state;  // init: 0
};

// Code 15: a tolerance of a frame.
struct UF_GDT_tolerance_t {
  int zone_shape;
  int zone_kind;
  double value;
  int decimals;
  int material_condition;
  double zone_depth;  // init: 0
};

// A datum reference of a frame (part of code 0).
struct UF_GDT_datum_ref_t {
  tag_t datum;  // NULL_TAG: none
  int num_modifiers;
  int modifiers[UF_GDT_MAX_MODIFIERS];
};

// Code 0: one frame of a control frame.
struct UF_GDT_frame_t {
  UF_GDT_tolerance_t tolerance;
  UF_GDT_datum_ref_t primary;
  UF_GDT_datum_ref_t secondary;
  UF_GDT_datum_ref_t tertiary;
  UF_GDT_modifiers_t modifiers;
};

// Code 5: a control frame of one tolerance type and 1 to 8 frames.
struct UF_GDT_fcf_t {
  int tolerance_type;
  int num_frames;
  UF_GDT_frame_t frames[UF_GDT_MAX_FRAMES];
};

// Code 8: a size tolerance.
struct UF_GDT_size_t {
  int kind;
  double nominal;
  int nominal_form;
  double upper;
  int upper_decimals;
  int upper_form;
  double lower;
  int lower_decimals;
  int display_form;
  UF_GDT_modifiers_t modifiers;
  int nominal_decimals;
};

// Code 4: a directed dimension: its flag, size and the faces it is
// directed by.
struct UF_GDT_directed_t {
  int directed;
  UF_GDT_size_t size;
  int num_faces;
  tag_t* faces;
};

// Code 1: a datum identifier.
struct UF_GDT_datum_t {
  char label[UF_GDT_MAX_NAME];
  int shown;  // init: 1
};

// Code 7: a multiple datum of 1 to 4 datums.
struct UF_GDT_multiple_t {
  int num_datums;
  tag_t datums[UF_GDT_MAX_MULTIPLE];
  int separator;
};

// Code 11: a target point.
struct UF_GDT_target_point_t {
  tag_t point;
  double location[3];
  tag_t datum;
  long long number;
};

// Code 12: a target line.
struct UF_GDT_target_line_t {
  tag_t start;
  tag_t end;
  tag_t datum;
  long long number;
};

// Code 18: a rectangular target area.
struct UF_GDT_target_rect_t {
  tag_t datum;
  long long number;
  tag_t centre;
  int form;
  int angle_kind;
  double length;
  int length_decimals;
  double width;
  int width_decimals;
};

// Code 17: a circular target area.
struct UF_GDT_target_dia_t {
  tag_t datum;
  long long number;
  tag_t centre;
  double diameter;
  int diameter_decimals;
  double inner;
  int inner_decimals;
  int form;
  int angle_kind;
};

// Code 19: a cylindrical target area (chosen code): its centre, the
// cylinder's diameter and length.
enum { UF_GDT_TARGET_CYL_RECORD = 19 };
struct UF_GDT_target_cyl_t {
  tag_t datum;
  long long number;
  tag_t centre;
  double diameter;
  int diameter_decimals;
  double length;
  int length_decimals;
  int form;
};

// Clears the record of that code (its defaults); UF_ERR_BAD_VALUE for an
// unknown code.
int UF_GDT_init(int code, void* record);
// Frees the lists the layer handed out inside an asked record of that
// code (feature and directed records); other codes have none.  A list
// the layer did not hand out, or freed already (a copy of a freed
// record), gives UF_ERR_NOT_HANDED_OUT; the record's lists are nulled.
int UF_GDT_free(int code, void* record);

// How edges that bound no feature are selected (1 to 3; the tolerancing
// standard is set with UF_GDT_set_tolerancing_standard, uf_read.h).
int UF_GDT_set_non_feature_edge_selection(int mode);
// The keywords of the part: index 0 is "DIAMETER" ("Dia"); the text is
// handed out.  UF_ERR_BAD_VALUE for another index or name.
int UF_GDT_ask_keyword_name(tag_t part, int index, char** name);
int UF_GDT_ask_keyword_text(tag_t part, const char* name, char** text);

// A new feature with its first control frame: the feature's faces are live
// faces of the work part (UF_ERR_WRONG_CLASS otherwise); at least one
// face.  A frame of 1 to 8 frames, whose datums are datum identifiers or
// multiple datums of the part.
int UF_GDT_create_fcf(const UF_GDT_feature_t* feature, const UF_GDT_fcf_t* fcf, tag_t* feature_tag,
                      tag_t* fcf_tag);
int UF_GDT_add_fcf(tag_t feature, const UF_GDT_fcf_t* fcf, tag_t* fcf_tag);
// Appended text of a frame: `below` 1 below it, 0 above; the lines are
// added after those it holds.
int UF_GDT_set_appended_text(tag_t fcf, int below, int count, char** texts);
// The appended texts of a frame (handed out, one line each with its
// place: 1 below).
int UF_GDT_ask_appended_text(tag_t fcf, int* count, char*** texts, int** below);

// The features that hold the face, in creation order; the faces of a
// feature (both handed out).
int UF_GDT_ask_features_of_face(tag_t face, tag_t** features, int* count);
int UF_GDT_ask_faces(tag_t feature, int* count, tag_t** faces);

// Size tolerances: one per feature.  The tag is the size tolerance's.
int UF_GDT_create_size_tolerance(const UF_GDT_feature_t* feature, const UF_GDT_size_t* size, tag_t* size_tag);
int UF_GDT_add_size_tolerance(tag_t feature, const UF_GDT_size_t* size);
// A directed dimension on a feature (or on its size tolerance's tag).
int UF_GDT_set_directed_dimension(tag_t tag, const UF_GDT_directed_t* directed);

// Datum identifiers and multiple datums: the tag is the feature's.  A
// multiple datum's feature has no faces.
int UF_GDT_create_datum_identifier(const UF_GDT_feature_t* feature, const UF_GDT_datum_t* datum, tag_t* tag);
int UF_GDT_add_datum_identifier(tag_t feature, const UF_GDT_datum_t* datum);
int UF_GDT_create_datum_multiple(const UF_GDT_feature_t* feature, const UF_GDT_multiple_t* multiple, tag_t* tag);

// Datum targets of a datum identifier; the points are smart points.
int UF_GDT_create_target_point(const UF_GDT_target_point_t* target, tag_t* tag);
int UF_GDT_create_target_line(const UF_GDT_target_line_t* target, tag_t* tag);
int UF_GDT_create_target_rect_area(const UF_GDT_target_rect_t* target, tag_t* tag);
int UF_GDT_create_target_dia_area(const UF_GDT_target_dia_t* target, tag_t* tag);
// A cylindrical target area: diameter and length above 0 (UF_ERR_BAD_VALUE
// otherwise).
int UF_GDT_create_target_cyl_area(const UF_GDT_target_cyl_t* target, tag_t* tag);

// Smart objects: a scalar of a value and a point of three scalars, each on
// a parent (a body, face or the part's object); `update` 0 or 1; `kind` of
// the point 3 (three scalars).
int UF_SO_create_scalar_double(tag_t parent, int update, double value, tag_t* scalar);
int UF_SO_create_point_3_scalars(tag_t parent, int kind, const tag_t scalars[3], tag_t* point);
int UF_SO_ask_point_3_scalars(tag_t point, double xyz[3]);
// The parents of a smart object, handed out (UF_free): with
// UF_SO_ASK_ALL_PARENTS, every object it is made on, nearest first (a
// point: its parent, then its scalars, then the scalars' parents), each
// once, those no longer in the part left out (a smart direction: its
// parent, uf_read_sweeps.h).  An object that is no smart
// object gives UF_SO_NOT_A_SMART_OBJECT (*count 0, *parents null); another
// option UF_ERR_BAD_VALUE.
enum { UF_SO_ASK_ALL_PARENTS = 26 };        // chosen
enum { UF_SO_NOT_A_SMART_OBJECT = 1105043 };
int UF_SO_ask_parents(tag_t object, int option, int* count, tag_t** parents);
// The smart objects made on an object (handed out): with
// UF_SO_ASK_ALL_CHILDREN, every smart point, scalar and direction made on it
// directly or through others, nearest first, each once.  Any live object
// may be asked; one without children answers none.
enum { UF_SO_ASK_ALL_CHILDREN = 11 };  // chosen
int UF_SO_ask_children(tag_t object, int option, int* count, tag_t** children);
// The scale of a transform of an assembly context (UF_SO_create_xform_assy_ctxt,
// uf_features.h): the length of its rotation's first row.
int UF_SO_ask_scale_of_xform(tag_t xform, double* scale);

// The tolerance types an object holds (handed out): a feature its
// frames (5), size tolerance (6), directed dimension (9), datum
// identifier (3) or multiple datum (4); a frame 5; a size tolerance 6;
// a target its kind (0, 1, 7, 8, 10).  UF_ERR_WRONG_CLASS for another object.
int UF_GDT_ask_tolerance_types(tag_t tag, int** types, int* count);
int UF_GDT_ask_feature_type(tag_t feature, int* type);

// Display instances: made only while the instance display information is
// 1.  Type 5 a frame's, 3 a datum's, 0 a size tolerance's.  An instance of
// a frame or a size tolerance is drawn with the GD&T symbol NX composes
// for it at the instance's origin, in NX's text codes (one line per frame:
// "<&70><+>", the characteristic, "<+>", zone, value and material
// condition, "<+>" and each datum with its modifier, "<+><&90>"; a size
// its sign, nominal and limits), composed again when the size tolerance
// changes.
int UF_GDT_ask_instance_display_information(int* flag);
int UF_GDT_set_instance_display_information(int flag);
int UF_GDT_create_instance(int type, tag_t object, tag_t view, tag_t attachment, const double origin[3],
                           const double attach_point[3], tag_t* instance);
// The instances of a GD&T object (handed out) and what they show; those
// of a feature are its own, then those of its control frames and size
// tolerance.  An instance's NX subtype tells what it shows: 0 a frame or
// size tolerance, 1 a datum identifier, 2 a point, 3 a line, 5 a
// rectangular, 6 a circular and 7 a cylindrical target.
int UF_GDT_ask_tol_feat_instance(tag_t object, tag_t** instances, int* count);
struct UF_GDT_instance_t {
  int type;
  tag_t object;
  tag_t view;
  tag_t attachment;
  double origin[3];
  double attach_point[3];
};
int UF_GDT_ask_instance_parms(tag_t instance, UF_GDT_instance_t* parms);
// The curves and texts an instance is drawn with, as set with
// UF_GDT_set_instance_graphics (both handed out; a list without members
// is null); of a frame or another GD&T object, those of all its
// instances in creation order.  Members deleted since are left out.
int UF_GDT_ask_tags(tag_t tag, int* num_curves, tag_t** curves, int* num_texts, tag_t** texts);
// What an instance is drawn with: curves are lines and arcs, texts are
// drafting aids (notes, labels, GD&T symbols, crosshatches) and
// dimensions of the part; they replace what it had (a symbol NX composed
// for it that is left out is deleted).  Each list at most 10000, a member
// once.
int UF_GDT_set_instance_graphics(tag_t instance, int num_curves, const tag_t* curves, int num_texts,
                                 const tag_t* texts);
// The views an instance is shown in: the view it was made in, then those
// added, each once (handed out; none when it was made without a view).
int UF_GDT_add_instance_view(tag_t instance, tag_t view);
int UF_GDT_ask_instance_views(tag_t instance, int* count, tag_t** views);
// The cross-hatch of a rectangular or circular target area: its line
// distance (above 0) and angle (degrees).  Asked of the target or of an
// instance of it; UF_ERR_BAD_VALUE when the area has none.
int UF_GDT_set_target_area_xhatch(tag_t target, double distance, double angle);
int UF_GDT_ask_target_area_xhatch(tag_t tag, double* distance, double* angle);
// The leaders of an instance (chosen: one when it is attached, else
// none); of another GD&T object, those of its instances; of a smart PMI
// object or product definition, see uf_pd.h.
int UF_GDT_ask_num_leaders(tag_t tag, int* count);
// A display instance of the work part that shows an instance of a
// component part (a loaded part other than the work part): it keeps the
// original's type, subtype, origin and attach point, and the original by
// its part's file name (relative to the work part's folder when it lies
// there), so that it answers it while that part is loaded.  The instance
// is a PMI of the work part (uf_pmi.h).
int UF_GDT_create_inherited_instance(tag_t original, tag_t view, tag_t* instance);

// Display instances and inherited PMI.  A display instance is an instance
// of a GD&T object (made or inherited) or an annotation made a PMI
// (UF_PMI_create_pmi, uf_pmi.h): a note, label, GD&T symbol, dimension, ID
// or user-defined symbol or assorted-parts aid; and a smart PMI object
// (uf_pd.h), the display of the PMI made with it.  UF_DRF_ask_parent_of_inherited_pmi
// answers the component's original: UF_ERR_BAD_VALUE for an instance
// that is not inherited, UF_ERR_BAD_TAG when the original's part is not
// loaded or the original is gone.
int UF_DRF_is_pmi_display_instance(tag_t tag, logical* is_instance);
int UF_DRF_is_inherited_pmi(tag_t tag, logical* inherited);
int UF_DRF_ask_parent_of_inherited_pmi(tag_t tag, tag_t* parent);

// Enquiries of the reader.
int UF_GDT_ask_feature_parms(tag_t feature, UF_GDT_feature_t* feature_parms);
int UF_GDT_ask_fcf_tags(tag_t feature, tag_t** fcfs, int* count);
int UF_GDT_ask_fcf_parms(tag_t fcf, UF_GDT_fcf_t* fcf_parms);
int UF_GDT_ask_size_tolerance_tag(tag_t feature, tag_t* size_tag);  // NULL_TAG: none
int UF_GDT_ask_size_tolerance_parms(tag_t size_tag, UF_GDT_size_t* size);
int UF_GDT_ask_directed_dimension(tag_t tag, UF_GDT_directed_t* directed);  // UF_ERR_BAD_VALUE: none
int UF_GDT_ask_label_of_datum(tag_t datum, char label[UF_GDT_MAX_NAME]);
int UF_GDT_ask_datum_parms(tag_t datum, UF_GDT_datum_t* parms);
int UF_GDT_ask_datum_multiple_parms(tag_t datum, UF_GDT_multiple_t* parms);
int UF_GDT_ask_targets_of_datum(tag_t datum, tag_t** targets, int* count);
int UF_GDT_ask_target_point_parms(tag_t target, UF_GDT_target_point_t* parms);
int UF_GDT_ask_target_line_parms(tag_t target, UF_GDT_target_line_t* parms);
int UF_GDT_ask_target_rect_parms(tag_t target, UF_GDT_target_rect_t* parms);
int UF_GDT_ask_target_dia_parms(tag_t target, UF_GDT_target_dia_t* parms);
int UF_GDT_ask_target_cyl_parms(tag_t target, UF_GDT_target_cyl_t* parms);
