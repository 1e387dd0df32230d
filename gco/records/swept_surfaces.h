#pragma once
// Surfaces defined by curves: TCYLINDER (type 8), a tabulated cylinder that
// sweeps a generator curve along a straight directrix; SREVOLUTION (type 9),
// a surface of revolution that turns a generator curve about an axis; and
// RSURFACE (type 10), a ruled surface between two curves.  Their curves are
// held in GENERATOR sub-records (kind 20), each owning a private copy of one
// POINT, CONIC, STRING, PCURVE or PSURFACE record.

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"

struct GENERATOR {
  int record_type;   // 20
  char gen_type;     // type of the held record: 1, 2, 3, 6, 7; 0 none
  void* gen_entity;  // owned, the held record
};

// Derived directrix data of a tabulated cylinder: generator parameters and
// the generator's points at them.
struct TCYLINDER_CACHE {
  int count;
  double* params;   // owned, count values
  GCO_XYZ* points;  // owned, count points
};

// Derived data of a surface of revolution: profile parameters and the
// parallel circle at each.
struct SREVOLUTION_CACHE {
  int count;
  double* params;   // owned, count values
  CONIC** circles;  // owned, count circles
};

// A point at (u, v) is the generator's point at u plus P0 + (P1 - P0)
// (v - low_bound) / (high_bound - low_bound), P0 and P1 the directrix ends.
struct TCYLINDER {
  int record_type;  // 8
  double low_bound;
  double high_bound;
  GENERATOR* directrix;  // owned: a STRING of one section of two points
  GENERATOR* generator;  // owned: the swept curve
  TCYLINDER_CACHE* cache;  // owned; null at creation
};

struct SREVOLUTION {
  int record_type;  // 9
  STRING* axis;     // owned: two points, through the first towards the second
  double start_angle, end_angle;
  GENERATOR* generator;      // owned: the profile curve
  SREVOLUTION_CACHE* cache;  // owned; null at creation
};

struct RSURFACE {
  int record_type;  // 10
  int jdir;         // 1: the start of curve 1 is joined to the end of curve 2
  int pform;        // 1: points of equal relative distance are joined
  double Vstart, Vend;
  STRING* point_string;  // owned
  GENERATOR** curves;    // owned pair: curve 1 and curve 2
};

constexpr int GENERATOR_MODE_COPY = 1200;
constexpr int TCYLINDER_MODE_VALUES = 1100;
constexpr int SREVOLUTION_MODE_VALUES = 1300;
constexpr int RSURFACE_MODE_VALUES = 1400;

// True for the record types a generator can hold.
bool generator_type_supported(int type);

// A new GENERATOR, or null.  Mode -1 holds a new POINT (0, 0, 0), mode 0
// nothing, mode 1200 a copy of a record: its type code (int) and the
// address of its pointer (void**).  Error 2 ("create_generator") and null
// for another mode or type; error 1 when the copy fails (the generator is
// returned without it); error 6 and null when it cannot be allocated.
GENERATOR* create_generator(int mode, ...);
GENERATOR* copy_generator(GENERATOR** source);
void free_generator(GENERATOR** generator);
// Releases a record of a generator type by its type and nulls the pointer;
// nothing for null.
void free_generator_entity(int type, void** record);

// Mode -1: a cylinder of radius 1 and height 1 about the z axis; 0: no
// curves, bounds 0 and 1; 1100: low_bound, high_bound (doubles), then for
// the directrix and the generator each a type code (int) and the address of
// a record pointer (void**), both copied.
TCYLINDER* create_tcylinder(int mode, ...);
TCYLINDER* copy_tcylinder(TCYLINDER** source);
void free_tcylinder(TCYLINDER** surface);
void free_tcylinder_cache(TCYLINDER_CACHE** cache);

// Mode -1: a full turn of the line (0, 0, 0)-(1, 1, 1) about the y axis; 0:
// no members; 1300: start_angle, end_angle (doubles), the address of an
// axis STRING pointer and of a GENERATOR pointer, both copied.
SREVOLUTION* create_srevolution(int mode, ...);
SREVOLUTION* copy_srevolution(SREVOLUTION** source);
void free_srevolution(SREVOLUTION** surface);
void free_srevolution_cache(SREVOLUTION_CACHE** cache);

// Mode -1: the unit square of the xy plane; 0: no members; 1400: jdir,
// pform (ints), Vstart, Vend (doubles), the address of the point_string
// pointer and of curve 1's and curve 2's GENERATOR pointers, all copied.
RSURFACE* create_rsurface(int mode, ...);
RSURFACE* copy_rsurface(RSURFACE** source);
void free_rsurface(RSURFACE** surface);

// Dumps on the info channel; nothing for a missing record.
void print_tcylinder(const TCYLINDER* surface);
void print_srevolution(const SREVOLUTION* surface);
void print_rsurface(const RSURFACE* surface);
