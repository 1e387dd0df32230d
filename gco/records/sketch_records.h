#pragma once
// Parametric sketch records: SKETCH (41), the sketch plane with the gco ids
// of its features, curves, dimensions, expressions and constraints;
// CONSTRAINT (40), one geometric constraint; EXPRESSION (42), a named or
// formula value with its limits.

#include "gco/model/gco_block.h"

struct gco_stream;

// Lists whose count is below 1 are null.
struct SKETCH {
  int record_type;  // 41
  double cpln[9];   // origin, x direction, y direction
  int no_of_prims;
  int* prim_ids;    // owned, PRIMSOL ids of the features using the sketch
  int no_of_geoms;
  int* geom_ids;    // owned, sketch curve ids
  int no_of_dim2s;
  int* dim2_ids;    // owned, DIMENSION2 ids
  int* exp_ids;     // owned, per dimension its EXPRESSION id, -1 none
  int no_of_cons;
  int* con_ids;     // owned, CONSTRAINT ids
};

struct Constraint_geometry {
  int geom_id;       // gco id of the constrained curve or point; below 1 unset
  int vertex_type;   // which point of the geometry (vertex type table)
  int vertex_index;  // carried unchanged
  int use_help;      // 0 no help data, 1 help point, 2 help parameter
  double help_point[3];
  double help_parm;
};

struct CONSTRAINT {
  int record_type;  // 40
  int type;         // constraint kind (kind table)
  int no_of_geoms;
  Constraint_geometry** con_geoms;  // owned; null when the count is below 1
};

struct EXPRESSION {
  int record_type;  // 42
  int type;         // 0 a real value, non-zero an integer value
  char* expression;  // owned text: a number or a formula
  double value;
  double lower_limit;
  double upper_limit;
};

constexpr int CREATE_SKETCH_FULL = 3400;
constexpr int CREATE_CONSTRAINT_FULL = 3500;
constexpr int CREATE_EXPRESSION_FULL = 3600;
constexpr int SKETCH_BODY_VERSION = 8;

// Names of the constraint kinds ("CONS_NONE" ... "CONS_ASSOC_OFFSET"), of
// the vertex types ("VERTEX_NONE" ... "VERTEX_ANCHOR") and of the help types
// ("No help data", "Help point", "Help parameter"), indexed by code.
constexpr int CONSTRAINT_KIND_COUNT = 23;
constexpr int VERTEX_TYPE_COUNT = 6;
constexpr int HELP_TYPE_COUNT = 3;
extern const char* const constraint_kind_names[CONSTRAINT_KIND_COUNT];
extern const char* const vertex_type_names[VERTEX_TYPE_COUNT];
extern const char* const help_type_names[HELP_TYPE_COUNT];

// Create operations: modes 0 and -1 give the empty record (a sketch with the
// main plane); any other mode but the full one reports error 2 and gives
// the empty record; a failed allocation reports error 6 and gives null, a
// null argument that the full mode needs error 7 and null.
SKETCH* create_sketch(int mode, const double* cpln = nullptr, int no_of_prims = 0,
                      const int* prim_ids = nullptr, int no_of_geoms = 0,
                      const int* geom_ids = nullptr, int no_of_dim2s = 0,
                      const int* dim2_ids = nullptr, const int* exp_ids = nullptr,
                      int no_of_cons = 0, const int* con_ids = nullptr);
// The constraint makes its own copy of each geometry record given.
CONSTRAINT* create_gco_constraint(int mode, int type = 0, int no_of_geoms = 0,
                                  Constraint_geometry* const* con_geoms = nullptr);
Constraint_geometry* create_constraint_geometry(int mode, int geom_id = 0, int vertex_type = 0,
                                                int vertex_index = 0, int use_help = 0,
                                                const double* help_point = nullptr,
                                                double help_parm = 0.0);
EXPRESSION* create_expression(int mode, int type = 0, const char* expression = nullptr,
                              double value = 0.0, double lower_limit = 0.0,
                              double upper_limit = 0.0);

// Deep copies through the full mode; error 1 and null for a missing record
// or one of another type.  An expression without text is copied as an empty
// record with the same numbers.
SKETCH* copy_sketch(SKETCH** record);
CONSTRAINT* copy_constraint(CONSTRAINT** record);
EXPRESSION* copy_expression(EXPRESSION** record);

// Release what the record owns and the record, and null the pointer.
void free_sketch(SKETCH** record);
void free_constraint(CONSTRAINT** record);
void free_expression(EXPRESSION** record);

// .gco body writers (a null record sets the status to -1) and readers.
int put_sketch(gco_stream* stream, const SKETCH* record, int* status);
int put_constraint(gco_stream* stream, const CONSTRAINT* record, int* status);
int put_constraint_geometry(gco_stream* stream, const Constraint_geometry* record,
                            int* status);
int put_expression(gco_stream* stream, const EXPRESSION* record, int* status);
int get_sketch(gco_stream* stream, void** record);
int get_constraint(gco_stream* stream, void** record);
// Reads one constraint geometry into a new record in *record.
int get_constraint_geometry(gco_stream* stream, Constraint_geometry** record);
int get_expression(gco_stream* stream, void** record);
