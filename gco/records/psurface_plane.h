#pragma once
// PSURFACE (type 7), the free-form surface of the model: a polynomial or
// rational tensor-product B-spline given by a grid of poles and two knot
// vectors, in the forms of PCURVE ('n' with knots, origin and flags, 's'
// and 'z' with poles only); and PLANE (type 22), an infinite plane with its
// equation and an in-plane frame.

#include "gco/records/pcurve.h"

// Derived evaluation data of a psurface, built on demand by the surface
// evaluation and released whenever the poles or knots change; never copied
// or written.  Per direction: the distinct knots with their multiplicities,
// then the sample parameters with an iso-parameter curve at each.
struct PSURFACE_CACHE {
  int nu_knots;
  double* u_knot_values;  // owned
  int* u_knot_mults;      // owned
  int nv_knots;
  double* v_knot_values;  // owned
  int* v_knot_mults;      // owned
  int nu_curves;
  double* u_params;       // owned, nu_curves values
  PCURVE** u_curves;      // owned, nu_curves curves (entries may be null)
  int nv_curves;
  double* v_params;       // owned
  PCURVE** v_curves;      // owned
};

struct PSURFACE {
  int record_type;  // 7
  char form;        // 'n', 's', 'z'; 0 in an empty record
  short degree_u;   // along a row
  short degree_v;   // across the rows
  short ncols;      // poles per row
  short nrows;
  double aux_value;  // carried through create, copy, write and read
  GCO_POLE** rows;   // owned: row r points at pole r * ncols of one block
  double* uknots;    // owned, ncols + degree_u - 1 values (form 'n' only)
  double* vknots;    // owned, nrows + degree_v - 1 values (form 'n' only)
  double origin[3];
  short uniform_u, uniform_v;
  short rational;
  short uclosed, vclosed;
  short extra_flags[2];
  short work_flags[2];  // copied, not written
  short pdegen;         // partial-degeneracy code; copied, not written
  PSURFACE_CACHE* cache;  // owned; null at creation
};

struct PLANE {
  int record_type;     // 22
  double a, b, c, d;   // a x + b y + c z + d = 0
  double org[3];       // origin of the in-plane frame
  double uvec[3];      // unit first in-plane direction
  double vvec[3];      // unit second in-plane direction
};

constexpr int PSURFACE_MODE_BSPLINE = 800;
constexpr int PSURFACE_MODE_BEZIER = 801;
constexpr int PSURFACE_MODE_NURBS = 802;
constexpr int PLANE_MODE_VALUES = 2500;

// A new PSURFACE, or null.  The mode comes first, then its values:
//   -1      a Bezier of degrees 3 and 1 with two rows of four poles
//    0      an empty record
//   800/801 degree_u, degree_v, ncols, nrows (shorts), the address of
//           nrows x ncols poles (four doubles each, row after row), aux_value
//   802     as 800, then the addresses of uknots, vknots and origin, then
//           uniform_u, uniform_v, rational, uclosed, vclosed and the two
//           extra flags (shorts)
// Reports through print_gco_error with "create_psurface": 6 a failed
// allocation, 7 a null address, 2 counts below 1 or negative degrees (null
// in each case), 2 an unknown mode (the empty record).
PSURFACE* create_psurface(int mode, ...);

// create_psurface for a caller that reads the values straight into the
// record (the .gco reader), in steps: create_psurface_poles makes the record
// of mode 800, 801 or 802 with its degrees, counts, aux_value, form and room
// for its poles (one block, row pointers set), unfilled; for mode 802,
// add_psurface_knots gives it room for its ncols + degree_u - 1 u knots
// (direction 'u') and then its nrows + degree_v - 1 v knots ('v'), at least
// one each, unfilled; the caller fills the poles, and for mode 802 the
// knots, the origin and the flags.  The same record, the same allocations
// in the same order and the same reports as create_psurface.  A failed step
// releases the record: null, or false with *surface null.  Any other mode
// gives what create_psurface gives.
PSURFACE* create_psurface_poles(int mode, short degree_u, short degree_v, short ncols,
                                short nrows, double aux_value);
bool add_psurface_knots(PSURFACE** surface, char direction);
// A deep copy, or null: mode 802, 800 or 801 by form (work_flags and pdegen
// carried over), mode 0 for an empty record.
PSURFACE* copy_psurface(PSURFACE** source);
// Releases the poles, the knots, the rows, the derived data and the record
// and nulls the pointer; error 1 for a missing record.
void free_psurface(PSURFACE** surface);
// Releases the derived data and every curve in it and nulls the pointer;
// nothing for null.
void free_psurface_cache(PSURFACE_CACHE** cache);
void print_psurface(const PSURFACE* surface);

// A new PLANE, or null.  Modes -1 and 0: the xy plane.  Mode 2500: a, b, c,
// d (doubles), the addresses of org, uvec and vvec (three doubles each); the
// directions are made unit and a degenerate one is rebuilt from the normal
// and the other.  Error 2 ("create_plane") for a bad mode (the xy plane
// returned) and for directions that cannot be repaired (null); error 7 for a
// null address and 6 for a failed allocation (null).
PLANE* create_plane(int mode, ...);
// Turns the plane by the 3x3 matrix m (row by row): the normal (a, b, c),
// org, uvec and vvec each become (v . column 0, v . column 1, v . column 2);
// d is kept.  0, or -1 when there is no plane record.
int rotate_plane(const double m[9], PLANE** plane);
// create_plane mode 2500 with the source's values.
PLANE* copy_plane(PLANE** source);
// Whether mode 2500 would make a plane of the record's values (its in-plane
// directions unit or repairable); the record itself is not changed.
bool plane_directions_usable(const PLANE* plane);
// The parameter data of a plane in the form a B-spline surface gives its
// knots: two u values, 0 and 1 / |uvec|, and two v values, 0 and 1 /
// |vvec|, each with the second values 0 and 1; both counts 2.  The four
// arrays are new (gco_malloc) and the caller's.  0; -1 with nothing
// allocated and the outputs untouched when there is no plane or the room
// cannot be had.
int get_plane_parameter_data(const PLANE* plane, int* nu, double** u, double** u2, int* nv,
                             double** v, double** v2);
// Releases a PLANE record and nulls the pointer; nothing for a missing one.
void free_plane(PLANE** plane);
// The same for any record that owns no array (EDGE records are freed so).
void free_plane(void** record);
void print_plane(const PLANE* plane);
