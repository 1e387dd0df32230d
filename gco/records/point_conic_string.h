#pragma once
// The three simplest geometric records: POINT (type 1), CONIC (type 2: a
// circular arc, ellipse, hyperbola or parabola) and STRING (type 3: a
// polyline in one or more sections), and make_axis_system, which builds a
// conic's orientation from model-space axes.

// Three doubles x, y, z.
struct GCO_XYZ {
  double x, y, z;
};

struct POINT {
  int record_type;  // 1
  double x, y, z;
};

// A conic's model point at parameter t is orient times the local point
// vertex + R(theta) f(t), f(t) in the local xy plane: (hmajor cos t,
// hmajor sin t) for 'a' (no rotation), (hmajor cos t, hminor sin t) for
// 'e', (hmajor / cos t, hminor tan t) for 'h', (t^2 / hmajor, t) for 'p'.
struct CONIC {
  int record_type;  // 2
  char type;        // 'a', 'e', 'h', 'p'; 0 in an empty record
  GCO_XYZ vertex;   // centre (vertex of a parabola) in the local frame
  double theta;     // rotation of the major axis about the local z axis
  double hmajor;
  double hminor;
  double start_angle, end_angle;
  double orient[3][3];  // row by row; its columns are the local x, y, z axes
};

struct STRING_SECTION {
  short npoints;
  GCO_XYZ* points;  // owned, npoints points
};

struct STRING {
  int record_type;  // 3
  short nsections;
  STRING_SECTION* sections;  // owned, nsections sections
};

// Create modes and items.
constexpr int POINT_MODE_VALUES = 100;   // x, y, z (doubles)
constexpr int POINT_MODE_ADDRESS = 101;  // address of three doubles
constexpr int CONIC_MODE_ARC = 200;
constexpr int CONIC_MODE_ELLIPSE = 204;
constexpr int CONIC_MODE_HYPERBOLA = 206;
constexpr int CONIC_MODE_PARABOLA = 208;
constexpr int STRING_ITEM_POINTS = 300;          // count, then count x 3 doubles
constexpr int STRING_ITEM_POINTS_ADDRESS = 301;  // count, address of count x 3 doubles
constexpr int STRING_ITEM_LINE = 302;            // six doubles
constexpr int STRING_ITEM_LINE_ADDRESS = 303;    // address of six doubles
constexpr int STRING_ITEM_END = 304;
constexpr int STRING_MODIFY_APPEND = 1;   // count, address of count x 3 doubles
constexpr int STRING_MODIFY_REPLACE = 61;  // address of another STRING pointer

// A new POINT: modes -1 and 0 give (0, 0, 0), 100 takes x, y, z, 101 the
// address of three doubles.  Error 6 ("create_point") and null when the
// record cannot be allocated; error 2 for a bad mode, the record returned.
POINT* create_point(int mode, ...);
// create_point(POINT_MODE_ADDRESS, xyz) without the argument list, for a
// caller that makes many points (the .gco reader).
POINT* create_point_at(const double* xyz);
POINT* vx_copy_point(POINT** source);
// Releases the record and nulls the pointer; error 1 for a missing record.
void free_point(POINT** point);

// A new CONIC, or null (modes -1 unit circle, 0 empty, 200 arc, 204
// ellipse, 206 hyperbola, 208 parabola).  Orientation values of magnitude
// 1e-15 or less are taken as 0, then the orientation is made orthonormal; a
// conic whose orientation cannot be is released without a message.  Error 2
// for a bad mode, error 7 for a null address, error 6 for a failed
// allocation; null in each case.
CONIC* create_conic(int mode, ...);
// A copy made through the create mode of its form letter, so the copy is
// orthonormalised again and a copied arc has theta and hminor 0.
CONIC* copy_conic(CONIC** source);
void free_conic(CONIC** conic);
// Whether the conic's orientation, taken as the creation takes it, can be
// made orthonormal: a conic whose orientation cannot is no conic that the
// creation (and so the .gco reader) would make.
bool conic_orientation_usable(const CONIC* conic);

// A new STRING from a list of items ended by 304 (or by -1, the default
// line from (0, 0, 0) to (1, 1, 1), or by 0, no sections).  Null after a
// failed allocation (error 6), a null point address (error 7) or a point
// count outside 1 to 32767 (error 2); an unknown item is reported (error 2)
// and the next value is taken as the next item.
STRING* create_string(int item, ...);
// Mode 1 appends a section (count, address of 3 x count doubles); mode 61
// replaces the record by a copy of another STRING (address of its pointer).
// Returns the current STRING pointer.  A failed append leaves the record as
// it was.
STRING* modify_string(STRING** string, int mode, ...);
// create_string and modify_string's append for a caller that reads the
// points straight into the record (the .gco reader): a new section of count
// points, unfilled, on a new record when *string is null (as create_string
// with one section of points makes it) or appended to *string (as
// modify_string appends it).  The same allocations in the same order and
// the same reports; the section's points, or null with *string released
// and null.
GCO_XYZ* add_string_points(STRING** string, int count);
STRING* copy_string(STRING** source);
// Moves an end point of a string: end 0 the first point of the first
// section; 1 the last point of the last section; any other end (or a string
// without points) -1.
int set_string_point(STRING* string, const double point[3], int end);
void free_string(STRING** string);

// Dumps on the info channel; nothing for a missing record.
void print_point(const POINT* point);
void print_conic(const CONIC* conic);
void print_string(const STRING* string);

// The orientation of a conic from a model-space point p, an x axis X
// (normalised in place) and a direction Y in the plane (overwritten with the
// unit y axis): Z = unit(X x Y), Y = unit(Z x X), the orientation's columns
// X, Y, Z, and the local coordinates (p . X, p . Y, p . Z) of p, ready as a
// vertex.  0, or -1 with the outputs unset.
int make_axis_system(const double p[3], double x_axis[3], double y_direction[3],
                     double local[3], double orient[3][3]);
