#pragma once
// The work records of the solid fix: one record per edge and per vertex of
// the solid being healed, the two tolerances of a fix, the process-wide
// switch of its debug lines, and the target mark by which a reference
// curve names the surface a psurface side is fitted onto.

#include "gco/model/gco_block.h"

struct PCURVE;

// How the two surfaces of an edge meet along it (EDGE_CHECK_REC::type).
constexpr int EDGE_TANGENT = 0;         // |cos| within 1e-5 of 1 at the start
constexpr int EDGE_NEARLY_TANGENT = 1;  // within 1e-4
constexpr int EDGE_SHARP = 2;           // a transversal intersection
constexpr int EDGE_MIXED = 3;           // sharp at the start, tangent further on
constexpr int EDGE_ONE_FACE = 5;

// Where an edge lies in a surface's parameter box (form 1 and 2).
constexpr int FORM_GENERAL = 0;
constexpr int FORM_U_MIN = 1;
constexpr int FORM_U_MAX = 2;
constexpr int FORM_V_MIN = 3;
constexpr int FORM_V_MAX = 4;
constexpr int FORM_U_ISO = 5;  // a constant-u line inside the box
constexpr int FORM_V_ISO = 6;  // a constant-v line inside the box

// Where a vertex lies in a surface's parameter box (VERTEX_CHECK_REC
// corner codes): 0 inside, 1 to 4 the corners (u-min, v-min), (u-max,
// v-min), (u-min, v-max), (u-max, v-max), 5 to 8 the sides u-min, u-max,
// v-min, v-max.
constexpr int CORNER_INSIDE = 0;

// The state of a vertex record.
constexpr int VERTEX_BUILT = 0;
constexpr int VERTEX_ONE_SURFACE_FIXED = 2;
constexpr int VERTEX_ORG_S2_DONE = 4;
constexpr int VERTEX_FOUND_OFF = 100;

// One edge of the solid.
struct EDGE_CHECK_REC {
  int edge_id;         // gco id of the EDGE
  int start_vertex;    // index of vertid[0] in the vertex records
  int end_vertex;      // index of vertid[1]
  int surface1;        // surfid of the first face
  int surface2;        // surfid of the second face; -1 for one face
  int type;            // EDGE_TANGENT ... EDGE_ONE_FACE
  int form1;           // FORM_* on surface 1
  int form2;           // FORM_* on surface 2; 0 for one face
  double iso_param1;   // the constant parameter of form 1
  double iso_param2;   // that of form 2
  double distance1;    // largest distance of the curve from surface 1
  double distance2;    // from surface 2; 0 for one face
  double gap;          // largest distance between the surfaces' points
};

// One vertex of the solid.  Its four arrays come from the allocation
// helper; free_vertex_check_rec releases them.
struct VERTEX_CHECK_REC {
  int vertex_id;     // gco id of the VERTEX
  int ns;            // distinct surfaces of the faces of its edges
  int* surfaces;     // ns gco ids
  double* distances; // ns distances of the vertex point from them
  int* corners;      // ns corner codes
  int* edges;        // ncurves indexes into the edge records
  int status;        // VERTEX_BUILT ... VERTEX_FOUND_OFF
  // The constraint fixer's state of the vertex: how it was fixed, the
  // curve and the surfaces (or faces) that fixed it, and which end of the
  // fixing curves it is (-1 none).
  int ctype = 0;
  int ctype_curve = 0;
  int ctype_surface = 0;
  int ctype_surface2 = 0;
  double ctype_end = -1;
  double ctype_end2 = -1;
};

// One face of the solid in the topology lists: its gco id and the indexes
// of its edges in the edge records.
struct FACE_CHECK_REC {
  int face_id;  // gco id of the FACE
  int nedges;   // entries of `edges`
  int* edges;   // indexes into the edge records (the caller's array)
};

// Gives the record room for ns surfaces and ncurves edges, all zero (the
// old arrays released first).  0, or -1 when the room cannot be had (the
// record then holds no arrays).
int alloc_vertex_check_rec(VERTEX_CHECK_REC* record, int ns, int ncurves);
// Releases the record's arrays and nulls them; ns becomes 0.
void free_vertex_check_rec(VERTEX_CHECK_REC* record);

// A vertex's counts of sharp (its ninter) and of mixed edges among the
// edges of its record; `nedges` bounds the indexes, and the vertex's
// ncurves in the block gives how many entries its edge array holds.
int vertex_sharp_edge_count(GCO_block_struct* block, const VERTEX_CHECK_REC& vertex,
                            const EDGE_CHECK_REC* edges, int nedges);
int vertex_mixed_edge_count(GCO_block_struct* block, const VERTEX_CHECK_REC& vertex,
                            const EDGE_CHECK_REC* edges, int nedges);

// The tolerances of one fix, in model units: x the heal tolerance
// (surface redefinition and the constraint fixer), y the fix tolerance
// (every vertex and edge test).
struct Fix_tolerances {
  double heal;
  double fix;
};

// The tolerances the body builders pass: the heal option's value (below or
// at 0: none given, then 0.001 mm in model units, `units` millimetres per
// model unit) and 2.5e-10 times the kernel scale.
Fix_tolerances body_builder_fix_tolerances(double heal_value, double units, double kernel_scale);

// The fix debug flag: set on every call of the solid fix to 1 when
// DEBUG_FIX_SOLID or VX_DEBUG_FIX_SOLID is defined (any value), to 0
// otherwise; it keeps its value between calls.
extern int fix_debug_flag;
// Sets the flag from the environment; returns it.
int update_fix_debug_flag();

// A reference curve's target: the surface that a side fitted to the curve
// must lie on.  The mark is the curve's second run-time id word holding
// FIX_TARGET_MARK, the surface its first.
constexpr int FIX_TARGET_MARK = 1012;
// Names the surface (an id below 0 takes the mark off).
void set_pcurve_fix_target(PCURVE* curve, int surface);
// The target's gco id, or -1 when the curve names none (no mark, or an id
// below 0).
int pcurve_fix_target(const PCURVE* curve);
