#pragma once
// The primitive solid record PRIMSOL with its primitive types, feature
// information, contour and fillet sub-records and feature primitives.
//
// A PRIMSOL entity (type 29) holds a primitive type code and the record of
// that primitive.  Every primitive record but the plane of type 10 opens with
// a feature information block; a parameter that a source system can drive by
// an expression is a double followed by its text (field name ending _expr),
// the text being the value printed with "%.16g" when there is no expression.
// A record owns every array, text and sub-record it points to.
//
// Create operations take the mode first: 0 and -1 give the empty record with
// its defaults, GCO_PSOL_MODE (2600) a record of the given values, copied
// deeply (the caller keeps its own block, texts and arrays).  A bad mode
// reports error 2 and gives the empty record; a failed allocation reports
// error 6 and gives null; a missing block, vector, axis system, contour or
// array reports error 7 and gives null.  A null text is kept as a null text
// and written as an empty one.  Vectors and axis systems are pointers to
// three, nine or twelve doubles.
//
// Copies take the address of the source record's pointer: a null source
// reports error 1 and gives null; a source without its leading part (the
// contour of a swept primitive, the curves of a pipe or pyramid, otherwise
// the feature information block) gives an empty record; otherwise the copy
// is the create in mode 2600 from the source's fields.  Frees take the
// address of the record pointer, release everything and null the pointer.

#include "gco/model/gco_block.h"
#include "gco/records/feature_info.h"

// Primitive type codes of PRIMSOL.prim_type.
enum Psol_prim_type : int {
  PSOL_SPHERE = 1,
  PSOL_PPIPED = 2,
  PSOL_CYLINDER = 3,
  PSOL_CONE = 4,
  PSOL_TORUS = 5,
  PSOL_VASE = 6,
  PSOL_PIPE = 7,
  PSOL_PRISM = 8,
  PSOL_PYRAMID = 9,
  PSOL_PLANE = 10,
  PSOL_CLOSE = 11,
  PSOL_OFFSET = 12,
  PSOL_PROJECT = 13,
  PSOL_VOLUME = 14,
  PSOL_ISOL = 15,
  PSOL_HOLE = 16,
  PSOL_SLOT = 17,
  PSOL_GROOVE = 18,
  PSOL_POCKET = 19,
  PSOL_BOSS = 20,
  PSOL_PAD = 21,
  PSOL_USER = 22,
  PSOL_FILLET = 23,
  PSOL_DRAFT = 24,
  PSOL_CHAMFER = 25,
  PSOL_SHELL = 26,
  PSOL_SWEEP_GUIDE = 27,
  PSOL_INSTANCE = 28,
  PSOL_TRANSFORM = 29,
  PSOL_VARIABLE_FILLET = 30,
  PSOL_THICKNESS = 31,
};
constexpr int PSOL_MAX_TYPE = 31;

// The record version that put_psol writes.
constexpr int PSOL_RECORD_VERSION = 8;

// The PRIMSOL record.
struct PRIMSOL {
  int record_type;  // always 29
  int prim_type;    // 1 to 31; 0 in an empty record
  union {
    void* primitive;  // the record of prim_type, owned; null until attached
    int solid_id;     // types 14 and 15: gco id of the solid standing for it
  };
};

// ---- simple primitives, types 1 to 13 ----------------------------------------

// Rotation primitive: sphere, cylinder, cone, torus (types 1, 3, 4, 5).
struct PROT {
  FEATURE_INFO* finfo;
  double origin[3];  // first point on the axis
  double axis[3];    // second point on the axis
  double value1;
  char* value1_expr;
  double value2;
  char* value2_expr;
  double value3;
  char* value3_expr;
};

// Parallelepiped (type 2).
struct PPIPD {
  FEATURE_INFO* finfo;
  double origin[3];
  double x_axis[3];
  double y_axis[3];
  double z_axis[3];
  double lengths[3];
  char* length_exprs[3];
  double value4;
  char* value4_expr;
};

// Rotational sweep, "Vase" (type 6).
struct PRSWP {
  FEATURE_INFO* finfo;
  CONT_DEF* contour;
  double axis_point[3];
  double axis_dir[3];  // unit vector
  double angle1;
  char* angle1_expr;
  double angle2;
  char* angle2_expr;
  double offset1;
  char* offset1_expr;
  double offset2;
  char* offset2_expr;
};

// Pipe (type 7).
struct PPIPE {
  FEATURE_INFO* finfo;
  int ncurves;
  int* curve_ids;  // centre-line curves in order
  double outer_radius;
  char* outer_radius_expr;
  double inner_radius;
  char* inner_radius_expr;
  double pipe_value;  // carried unchanged
};

// Linear sweep, "Prism" (type 8).
struct PLSWP {
  FEATURE_INFO* finfo;
  CONT_DEF* contour;
  double direction[3];  // unit vector
  int limit_flag;       // carried unchanged; 1 in the empty record
  double limit1;
  char* limit1_expr;
  double limit2;
  char* limit2_expr;
  double frame1[9];
  double frame2[9];
  double offset1;
  char* offset1_expr;
  double offset2;
  char* offset2_expr;
  double taper_angle;
  char* taper_angle_expr;
  int end_flag;  // carried unchanged
};

// Pyramid (type 9).
struct PRMD {
  FEATURE_INFO* finfo;
  int ncurves;
  int* curve_ids;  // curves of the base contour
  double contour_axes[9];
  double apex[3];
};

// Closed surface (type 11).
struct PCLOS {
  FEATURE_INFO* finfo;
  int surface_id;
};

// Offset (type 12).
struct POFST {
  FEATURE_INFO* finfo;
  int surface_id;
  double offset1;
  char* offset1_expr;
  double offset2;
  char* offset2_expr;
};

// Projection (type 13).
struct PPROJ {
  FEATURE_INFO* finfo;
  int surface_id;
  double direction[3];
  double axes[9];
};

// ---- feature primitives, types 16 to 25 ---------------------------------------

struct PHOLE {  // type 16
  FEATURE_INFO* finfo;
  int drill_type;  // 1 simple, 2 countersunk, 3 counterbored
  double diameter;
  char* diameter_expr;
  double depth;
  char* depth_expr;
  double tip_angle;
  char* tip_angle_expr;
  int through_flag;
  double csink_diameter;
  char* csink_diameter_expr;
  double cbore_diameter;
  char* cbore_diameter_expr;
  double cbore_depth;
  char* cbore_depth_expr;
  double csink_angle;
  char* csink_angle_expr;
};

struct PSLOT {  // type 17
  FEATURE_INFO* finfo;
  int slot_type;  // 1 rectangular, 2 ball end, 3 U, 4 T, 5 dovetail
  double width;
  char* width_expr;
  double depth;
  char* depth_expr;
  double distance;
  char* distance_expr;
  int through_flag;
  double bottom_width;
  char* bottom_width_expr;
  double bottom_depth;
  char* bottom_depth_expr;
  double radius;
  char* radius_expr;
  double angle;
  char* angle_expr;
};

struct PGRVE {  // type 18
  FEATURE_INFO* finfo;
  int groove_type;  // 1 rectangular, 2 ball end, 3 U
  double diameter;
  char* diameter_expr;
  double width;
  char* width_expr;
  double radius;
  char* radius_expr;
};

struct PPOCK {  // type 19
  FEATURE_INFO* finfo;
  int pocket_type;  // 1 rectangular, 2 cylindrical
  double diameter;
  char* diameter_expr;
  double length;
  char* length_expr;
  double width;
  char* width_expr;
  double depth;
  char* depth_expr;
  double floor_radius;
  char* floor_radius_expr;
  double corner_radius;
  char* corner_radius_expr;
  double taper_angle;
  char* taper_angle_expr;
};

struct PBOSS {  // type 20
  FEATURE_INFO* finfo;
  double diameter;
  char* diameter_expr;
  double height;
  char* height_expr;
  double taper_angle;
  char* taper_angle_expr;
};

struct PPAD {  // type 21
  FEATURE_INFO* finfo;
  int pad_type;  // 1 rectangular
  double length;
  char* length_expr;
  double width;
  char* width_expr;
  double height;
  char* height_expr;
  double corner_radius;
  char* corner_radius_expr;
  double taper_angle;
  char* taper_angle_expr;
};

struct PUSER {  // type 22
  FEATURE_INFO* finfo;
  int user_value;  // carried unchanged
};

struct PFILL {  // type 23: constant radius on the edges of finfo
  FEATURE_INFO* finfo;
  double radius;
  char* radius_expr;
};

struct PDRFT {  // type 24
  FEATURE_INFO* finfo;
  double angle;
  char* angle_expr;
};

struct PCHMF {  // type 25
  FEATURE_INFO* finfo;
  int chamfer_type;  // 1 one offset, 2 two offsets, 3 offset and angle
  double offset1;
  char* offset1_expr;
  double offset2;
  char* offset2_expr;
  double angle;
  char* angle_expr;
};

// ---- feature primitives, types 26 to 31 ---------------------------------------

// Thickness (type 31, also the element of a shell): one offset and text per
// face of finfo (its nfaces).
struct PTHCK {
  FEATURE_INFO* finfo;
  double* offsets;
  char** offset_exprs;
};

struct PSHLL {  // type 26
  FEATURE_INFO* finfo;
  double thickness1;
  char* thickness1_expr;
  double thickness2;
  char* thickness2_expr;
  int nthick;
  PTHCK** thick;
};

struct PSWGD {  // type 27: sweep along a guide
  FEATURE_INFO* finfo;
  CONT_DEF* contour;
  double offset1;
  char* offset1_expr;
  double offset2;
  char* offset2_expr;
  double value3;
  char* value3_expr;
  int nguides;
  int* guide_ids;
  int ref_plane_id;  // -1 none
  int axis_id;       // -1 none
};

struct PINST {  // type 28: pattern of features
  FEATURE_INFO* finfo;
  int inst_type;  // 1 rectangular, 2 circular
  int count;
  char* count_expr;
  int x_count;
  char* x_count_expr;
  int y_count;
  char* y_count_expr;
  double radius;
  char* radius_expr;
  double angle;
  char* angle_expr;
  double x_offset;
  char* x_offset_expr;
  double y_offset;
  char* y_offset_expr;
};

struct PTRANSF {  // type 29
  FEATURE_INFO* finfo;
  int transform_type;  // 1 rotation, 2 translation, 3 scale, 4 mirror
  int count;
  char* count_expr;
  double scale;
  char* scale_expr;
  double matrix[12];
};

struct PVFLL {  // type 30: variable fillet
  FEATURE_INFO* finfo;
  int option1;
  int option2;
  int option3;
  int option4;
  int option5;
  double blend_tolerance;
  int nedges;
  FILLET_EDGE** edges;
};

// ---- PRIMSOL ------------------------------------------------------------------
// Mode 2600 sets prim_type; modes 0 and -1 give prim_type 0.  The primitive
// is attached by the caller afterwards.
PRIMSOL* create_psol(int mode, int prim_type = 0);
PRIMSOL* copy_psol(PRIMSOL** source);
void free_psol(PRIMSOL** record);

// ---- creates -------------------------------------------------------------------
PROT* create_prot(int mode, const FEATURE_INFO* finfo = nullptr,
                  const double* origin = nullptr, const double* axis = nullptr,
                  double value1 = 0.0, const char* value1_expr = nullptr,
                  double value2 = 0.0, const char* value2_expr = nullptr,
                  double value3 = 0.0, const char* value3_expr = nullptr);
// length_exprs points to three texts.
PPIPD* create_ppipd(int mode, const FEATURE_INFO* finfo = nullptr,
                    const double* origin = nullptr, const double* x_axis = nullptr,
                    const double* y_axis = nullptr, const double* z_axis = nullptr,
                    const double* lengths = nullptr,
                    const char* const* length_exprs = nullptr, double value4 = 0.0,
                    const char* value4_expr = nullptr);
PRSWP* create_prswp(int mode, const FEATURE_INFO* finfo = nullptr,
                    const CONT_DEF* contour = nullptr, const double* axis_point = nullptr,
                    const double* axis_dir = nullptr, double angle1 = 0.0,
                    const char* angle1_expr = nullptr, double angle2 = 0.0,
                    const char* angle2_expr = nullptr, double offset1 = 0.0,
                    const char* offset1_expr = nullptr, double offset2 = 0.0,
                    const char* offset2_expr = nullptr);
PPIPE* create_ppipe(int mode, const FEATURE_INFO* finfo = nullptr, int ncurves = 0,
                    const int* curve_ids = nullptr, double outer_radius = 0.0,
                    const char* outer_radius_expr = nullptr, double inner_radius = 0.0,
                    const char* inner_radius_expr = nullptr, double pipe_value = 0.0);
PLSWP* create_plswp(int mode, const FEATURE_INFO* finfo = nullptr,
                    const CONT_DEF* contour = nullptr, const double* direction = nullptr,
                    int limit_flag = 0, double limit1 = 0.0,
                    const char* limit1_expr = nullptr, double limit2 = 0.0,
                    const char* limit2_expr = nullptr, const double* frame1 = nullptr,
                    const double* frame2 = nullptr, double offset1 = 0.0,
                    const char* offset1_expr = nullptr, double offset2 = 0.0,
                    const char* offset2_expr = nullptr, double taper_angle = 0.0,
                    const char* taper_angle_expr = nullptr, int end_flag = 0);
// The apex comes before the axis system here, after it in the record.
PRMD* create_prmd(int mode, const FEATURE_INFO* finfo = nullptr, int ncurves = 0,
                  const int* curve_ids = nullptr, const double* apex = nullptr,
                  const double* contour_axes = nullptr);
PCLOS* create_pclos(int mode, const FEATURE_INFO* finfo = nullptr, int surface_id = 0);
POFST* create_pofst(int mode, const FEATURE_INFO* finfo = nullptr, int surface_id = 0,
                    double offset1 = 0.0, const char* offset1_expr = nullptr,
                    double offset2 = 0.0, const char* offset2_expr = nullptr);
PPROJ* create_pproj(int mode, const FEATURE_INFO* finfo = nullptr, int surface_id = 0,
                    const double* direction = nullptr, const double* axes = nullptr);

PHOLE* create_phole(int mode, const FEATURE_INFO* finfo = nullptr, int drill_type = 0,
                    double diameter = 0.0, const char* diameter_expr = nullptr,
                    double depth = 0.0, const char* depth_expr = nullptr,
                    double tip_angle = 0.0, const char* tip_angle_expr = nullptr,
                    int through_flag = 0, double csink_diameter = 0.0,
                    const char* csink_diameter_expr = nullptr,
                    double cbore_diameter = 0.0,
                    const char* cbore_diameter_expr = nullptr, double cbore_depth = 0.0,
                    const char* cbore_depth_expr = nullptr, double csink_angle = 0.0,
                    const char* csink_angle_expr = nullptr);
PSLOT* create_pslot(int mode, const FEATURE_INFO* finfo = nullptr, int slot_type = 0,
                    double width = 0.0, const char* width_expr = nullptr,
                    double depth = 0.0, const char* depth_expr = nullptr,
                    double distance = 0.0, const char* distance_expr = nullptr,
                    int through_flag = 0, double bottom_width = 0.0,
                    const char* bottom_width_expr = nullptr, double bottom_depth = 0.0,
                    const char* bottom_depth_expr = nullptr, double radius = 0.0,
                    const char* radius_expr = nullptr, double angle = 0.0,
                    const char* angle_expr = nullptr);
PGRVE* create_pgrve(int mode, const FEATURE_INFO* finfo = nullptr, int groove_type = 0,
                    double diameter = 0.0, const char* diameter_expr = nullptr,
                    double width = 0.0, const char* width_expr = nullptr,
                    double radius = 0.0, const char* radius_expr = nullptr);
PPOCK* create_ppock(int mode, const FEATURE_INFO* finfo = nullptr, int pocket_type = 0,
                    double diameter = 0.0, const char* diameter_expr = nullptr,
                    double length = 0.0, const char* length_expr = nullptr,
                    double width = 0.0, const char* width_expr = nullptr,
                    double depth = 0.0, const char* depth_expr = nullptr,
                    double floor_radius = 0.0, const char* floor_radius_expr = nullptr,
                    double corner_radius = 0.0,
                    const char* corner_radius_expr = nullptr, double taper_angle = 0.0,
                    const char* taper_angle_expr = nullptr);
PBOSS* create_pboss(int mode, const FEATURE_INFO* finfo = nullptr, double diameter = 0.0,
                    const char* diameter_expr = nullptr, double height = 0.0,
                    const char* height_expr = nullptr, double taper_angle = 0.0,
                    const char* taper_angle_expr = nullptr);
PPAD* create_ppad(int mode, const FEATURE_INFO* finfo = nullptr, int pad_type = 0,
                  double length = 0.0, const char* length_expr = nullptr,
                  double width = 0.0, const char* width_expr = nullptr,
                  double height = 0.0, const char* height_expr = nullptr,
                  double corner_radius = 0.0, const char* corner_radius_expr = nullptr,
                  double taper_angle = 0.0, const char* taper_angle_expr = nullptr);
PUSER* create_puser(int mode, const FEATURE_INFO* finfo = nullptr, int user_value = 0);
PFILL* create_pfill(int mode, const FEATURE_INFO* finfo = nullptr, double radius = 0.0,
                    const char* radius_expr = nullptr);
PDRFT* create_pdrft(int mode, const FEATURE_INFO* finfo = nullptr, double angle = 0.0,
                    const char* angle_expr = nullptr);
PCHMF* create_pchmf(int mode, const FEATURE_INFO* finfo = nullptr, int chamfer_type = 0,
                    double offset1 = 0.0, const char* offset1_expr = nullptr,
                    double offset2 = 0.0, const char* offset2_expr = nullptr,
                    double angle = 0.0, const char* angle_expr = nullptr);

// thick is an array of nthick thickness records to copy.
PSHLL* create_pshll(int mode, const FEATURE_INFO* finfo = nullptr,
                    double thickness1 = 0.0, const char* thickness1_expr = nullptr,
                    double thickness2 = 0.0, const char* thickness2_expr = nullptr,
                    int nthick = 0, PTHCK* const* thick = nullptr);
// The count of both arrays is the nfaces of finfo.
PTHCK* create_pthck(int mode, const FEATURE_INFO* finfo = nullptr,
                    const double* offsets = nullptr,
                    const char* const* offset_exprs = nullptr);
PSWGD* create_pswgd(int mode, const FEATURE_INFO* finfo = nullptr,
                    const CONT_DEF* contour = nullptr, double offset1 = 0.0,
                    const char* offset1_expr = nullptr, double offset2 = 0.0,
                    const char* offset2_expr = nullptr, double value3 = 0.0,
                    const char* value3_expr = nullptr, int nguides = 0,
                    const int* guide_ids = nullptr, int ref_plane_id = 0,
                    int axis_id = 0);
PINST* create_pinst(int mode, const FEATURE_INFO* finfo = nullptr, int inst_type = 0,
                    int count = 0, const char* count_expr = nullptr, int x_count = 0,
                    const char* x_count_expr = nullptr, int y_count = 0,
                    const char* y_count_expr = nullptr, double radius = 0.0,
                    const char* radius_expr = nullptr, double angle = 0.0,
                    const char* angle_expr = nullptr, double x_offset = 0.0,
                    const char* x_offset_expr = nullptr, double y_offset = 0.0,
                    const char* y_offset_expr = nullptr);
// matrix points to twelve doubles.
PTRANSF* create_ptransf(int mode, const FEATURE_INFO* finfo = nullptr,
                        int transform_type = 0, int count = 0,
                        const char* count_expr = nullptr, double scale = 0.0,
                        const char* scale_expr = nullptr, const double* matrix = nullptr);
// edges is an array of nedges fillet edges to copy.
PVFLL* create_pvfll(int mode, const FEATURE_INFO* finfo = nullptr, int option1 = 0,
                    int option2 = 0, int option3 = 0, int option4 = 0, int option5 = 0,
                    double blend_tolerance = 0.0, int nedges = 0,
                    FILLET_EDGE* const* edges = nullptr);

// ---- copies ---------------------------------------------------------------------
PROT* copy_prot(PROT** source);
PPIPD* copy_ppipd(PPIPD** source);
PRSWP* copy_prswp(PRSWP** source);
PPIPE* copy_ppipe(PPIPE** source);
PLSWP* copy_plswp(PLSWP** source);
PRMD* copy_pprmd(PRMD** source);
PCLOS* copy_pclos(PCLOS** source);
POFST* copy_pofst(POFST** source);
PPROJ* copy_pproj(PPROJ** source);
PHOLE* copy_phole(PHOLE** source);
PSLOT* copy_pslot(PSLOT** source);
PGRVE* copy_pgrve(PGRVE** source);
PPOCK* copy_ppock(PPOCK** source);
PBOSS* copy_pboss(PBOSS** source);
PPAD* copy_ppad(PPAD** source);
PUSER* copy_puser(PUSER** source);
PFILL* copy_pfill(PFILL** source);
PDRFT* copy_pdrft(PDRFT** source);
PCHMF* copy_pchmf(PCHMF** source);
PSHLL* copy_pshll(PSHLL** source);
PTHCK* copy_pthck(PTHCK** source);
PSWGD* copy_pswgd(PSWGD** source);
PINST* copy_pinst(PINST** source);
PTRANSF* copy_ptransf(PTRANSF** source);
PVFLL* copy_pvfll(PVFLL** source);

// ---- frees ------------------------------------------------------------------------
void free_prot(PROT** record);
void free_ppipd(PPIPD** record);
void free_prswp(PRSWP** record);
void free_ppipe(PPIPE** record);
void free_plswp(PLSWP** record);
void free_prmd(PRMD** record);
void free_pclos(PCLOS** record);
void free_pofst(POFST** record);
void free_pproj(PPROJ** record);
void free_phole(PHOLE** record);
void free_pslot(PSLOT** record);
void free_pgrve(PGRVE** record);
void free_ppock(PPOCK** record);
void free_pboss(PBOSS** record);
void free_ppad(PPAD** record);
void free_puser(PUSER** record);
void free_pfill(PFILL** record);
void free_pdrft(PDRFT** record);
void free_pchmf(PCHMF** record);
void free_pshll(PSHLL** record);
void free_pthck(PTHCK** record);
void free_pswgd(PSWGD** record);
void free_pinst(PINST** record);
void free_ptransf(PTRANSF** record);
void free_pvfll(PVFLL** record);
