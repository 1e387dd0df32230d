#pragma once
// The sub-records that primitive and feature records hold but that are not
// entities of their own: the feature information block that opens every
// primitive record, the contour definition of swept primitives (contour
// solids made of contour domains) and the fillet edges with their fillet
// points of a variable fillet.  Each has create (modes 0, -1 and 2600) and
// free operations; a copy is the create in mode 2600 with the source's
// fields, so callers always keep their own sub-records.

// The all-values create mode of primitive records and their sub-records.
constexpr int GCO_PSOL_MODE = 2600;

// Feature information block: the edges and faces a feature acts on and where
// it stands.  Arrays whose count is below 1 are null.
struct FEATURE_INFO {
  int flag;       // carried unchanged
  int nedges;
  int* edge_ids;  // nedges gco ids of edges
  int nfaces;
  int* face_ids;   // nfaces gco ids of faces
  int* face_data;  // nfaces further ints, carried unchanged
  double location[3];
  double x_dir[3];
  double y_dir[3];
  int nextra1;
  int* extra1;  // gco ids of further edges
  int nextra2;
  int* extra2;  // gco ids of further faces
};

// Contour domain: one loop of curves, each with a value and its text.
struct CONT_DOM {
  int ncurves;
  int* curve_ids;
  double* values;
  char** value_exprs;
};

// Contour solid: its loops and a closure flag.
struct CONT_SOL {
  int ndoms;
  CONT_DOM** doms;
  int closed;
};

// Contour definition: the contour solids and the axis system of their plane
// (origin, first direction, second direction).
struct CONT_DEF {
  int ncsols;
  CONT_SOL** csols;
  double plane_axes[9];
};

// One point of a variable fillet's radius law.
struct FILLET_POINT {
  double radius;
  char* radius_expr;
  double parameter;  // position on the edge
  int tangency_type;
  double tangency_value;
};

// One edge of a variable fillet.
struct FILLET_EDGE {
  int constraint_type;  // 1 edge, 3 face to face, 4 with cliff edge, 5 tri-tangent
  int edge_id;          // -1 when not found
  int cliff_edge_id;    // -1 when none
  double value1;
  char* value1_expr;
  double value2;
  char* value2_expr;
  int npoints;
  FILLET_POINT** points;
};

// ---- create and free --------------------------------------------------------
// Modes 0 and -1 give the empty record; GCO_PSOL_MODE copies the arguments
// (arrays, texts and sub-records deeply).  A bad mode reports error 2 and
// gives the empty record; a failed allocation reports error 6 and gives null;
// a null array for a count of 1 or more, or a null vector, reports error 7
// and gives null.  A null text is kept as a null text.
FEATURE_INFO* create_feature_info(int mode, int flag = 0, int nedges = 0,
                                  const int* edge_ids = nullptr, int nfaces = 0,
                                  const int* face_ids = nullptr,
                                  const int* face_data = nullptr,
                                  const double* location = nullptr,
                                  const double* x_dir = nullptr,
                                  const double* y_dir = nullptr, int nextra1 = 0,
                                  const int* extra1 = nullptr, int nextra2 = 0,
                                  const int* extra2 = nullptr);
void free_feature_info(FEATURE_INFO** block);

CONT_DEF* create_cont_def(int mode, int ncsols = 0, CONT_SOL* const* csols = nullptr,
                          const double* plane_axes = nullptr);
CONT_SOL* create_cont_sol(int mode, int ndoms = 0, CONT_DOM* const* doms = nullptr,
                          int closed = 0);
CONT_DOM* create_cont_dom(int mode, int ncurves = 0, const int* curve_ids = nullptr,
                          const double* values = nullptr,
                          const char* const* value_exprs = nullptr);
void free_cont_def(CONT_DEF** record);
void free_cont_sol(CONT_SOL** record);
void free_cont_dom(CONT_DOM** record);

FILLET_EDGE* create_fillet_edge(int mode, int constraint_type = 0, int edge_id = 0,
                                int cliff_edge_id = 0, double value1 = 0.0,
                                const char* value1_expr = nullptr, double value2 = 0.0,
                                const char* value2_expr = nullptr, int npoints = 0,
                                FILLET_POINT* const* points = nullptr);
FILLET_POINT* create_fillet_point(int mode, double radius = 0.0,
                                  const char* radius_expr = nullptr,
                                  double parameter = 0.0, int tangency_type = 0,
                                  double tangency_value = 0.0);
void free_fillet_edge(FILLET_EDGE** record);
void free_fillet_point(FILLET_POINT** record);
