#pragma once
// PCURVE (type 6): the free-form curve of the model, a polynomial or
// rational B-spline given by poles and knots, in three forms sharing one
// record: 'n' NURBS (explicit knots, origin, trim range and flags), 's'
// B-spline and 'z' Bezier (poles only; uniform knots are generated).
//
// A curve of n poles and degree d stores n + d - 1 knots: the clamped
// vector without its first and its last knot.  Its parameter range runs from
// the first to the last stored knot unless trim_flag is 1, when extents
// gives it.

// One pole: x, y, z relative to the curve's origin, and the weight w.
typedef double GCO_POLE[4];

// Derived evaluation data, built on demand by the curve evaluation and
// released whenever the poles or knots change; never copied or written.
struct PCURVE_CACHE {
  int nknots;              // distinct knots
  double* knot_values;     // owned, nknots values
  int* knot_mults;         // owned, their multiplicities
  int nsamples;            // sample parameters
  double* sample_params;   // owned, or the same allocation as knot_values
  double* sample_points;   // owned, six doubles per sample: point, derivative
};

struct PCURVE {
  int record_type;  // 6
  char form;        // 'n', 's', 'z'; 0 in an empty record
  short degree;
  short npoints;
  GCO_POLE* poles;  // owned, npoints poles
  double* knots;    // owned, npoints + degree - 1 values
  double origin[3];
  short trim_flag;  // 1 when extents holds a trimmed range
  double extents[2];
  short uniform;
  short rational;   // 1 when the weights apply
  short extra_flags[3];
  // Run-time halves of the ids a face edge curve carries while a face is
  // read (never written to or read from a .gco file): low half of
  // edge_srf_id, low half of edge_crv_id, then the two high halves.
  short edge_srf_id_lo;
  short edge_crv_id_lo;
  short edge_srf_id_hi;
  short edge_crv_id_hi;
  // Run-time: the kernel tag of the surface of the SP curve a curve was
  // read back from (0 for none); never written to or read from a .gco file.
  int sp_surface_tag;
  PCURVE_CACHE* cache;  // owned; null at creation
};

// The ids of a face edge curve: edge_srf_id, the gco id of the face's
// surface, and edge_crv_id, that of the edge's 3D curve (0 for none).  Each
// is the low half read as unsigned plus 65536 times the high half read as
// signed.  A null curve gives 0 and 0.
void get_edge_curve_ids(const PCURVE* curve, int* srf_id, int* crv_id);
// Stores an id: which 1 edge_srf_id, 2 edge_crv_id; any other which, or a
// null curve, does nothing.  The low half takes the id's low 16 bits, the
// high half id / 65536 when the id is above 65535, else 0.
void set_edge_curve_id(PCURVE* curve, int which, int id);

// Create modes of create_pcurve.
constexpr int PCURVE_MODE_BSPLINE = 700;  // degree, npoints, poles: form 's'
constexpr int PCURVE_MODE_BEZIER = 701;   // as 700: form 'z'
constexpr int PCURVE_MODE_NURBS = 702;    // every value: form 'n'

// A new PCURVE, or null.  The mode comes first, then its values:
//   -1      a Bezier of degree 2 with four poles and no knots
//    0      an empty record
//   700/701 degree, npoints (shorts), address of npoints x 4 doubles
//   702     degree, npoints, poles, address of npoints + degree - 1 knots,
//           address of origin (3 doubles), trim_flag, address of two
//           extents, uniform, rational and the three extra flags (shorts)
// Every pole and knot given is copied.  Reports through print_gco_error with
// "create_pcurve": 6 a failed allocation (null), 7 a null address (null),
// 2 a pole count below 1 or a negative degree (null), 2 an unknown mode (the
// empty record).
PCURVE* create_pcurve(int mode, ...);

// create_pcurve for a caller that reads the values straight into the
// record (the .gco reader), in three steps: create_pcurve_poles makes the
// record of mode 700, 701 or 702 with its degree, its pole count and room
// for the poles, unfilled; add_pcurve_knots gives it room for its
// npoints + degree - 1 knots (at least one), unfilled; the caller then fills
// the poles, and for mode 702 the knots, origin, trim_flag, extents and
// flags, and finish_pcurve sets what create_pcurve derives: the form, the
// knots and extents of modes 700 and 701, the extents of an untrimmed curve.
// The same record, the same allocations in the same order and the same
// reports as create_pcurve.  A failed step releases the record: null, or
// false with *curve null.  Any other mode gives what create_pcurve gives.
PCURVE* create_pcurve_poles(int mode, short degree, short npoints);
bool add_pcurve_knots(PCURVE** curve);
void finish_pcurve(PCURVE* curve, int mode);

// A deep copy, or null: form 'n' through mode 702 with every field, forms
// 's' and 'z' through modes 700 and 701 (their knots are generated afresh),
// an empty record through mode 0.
PCURVE* copy_pcurve(PCURVE** source);

// Releases the poles, the knots, the derived data and the record, and nulls
// the pointer; error 1 for a missing record.
void free_pcurve(PCURVE** curve);
// Releases the derived data and nulls the pointer; nothing for null.
void free_pcurve_cache(PCURVE_CACHE** cache);

// Dumps the record on the info channel; nothing for a missing record.
void print_pcurve(const PCURVE* curve);

