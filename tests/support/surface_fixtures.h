#pragma once
// Test-only surface records: one small record of every surface type and the
// awkward ones (a psurface with a collapsed row, a rational bicubic, a
// surface of revolution whose generator ends on its axis, a spindle torus, a
// cone used past its apex, a ruled surface with jdir 1), each with the
// (u, v) pairs at which tests probe it.

#include <string>
#include <vector>

class Test_block;

namespace surface_fixtures {

struct UV {
  double u, v;
};

struct Surface_case {
  std::string name;
  int type;                // entity type code
  void* record;            // owned by the caller until handed to a block
  std::vector<UV> interior;  // regular points strictly inside the box
  std::vector<UV> special;   // seams, poles, collapsed rows, corners
};

// Every fixture, freshly built.
std::vector<Surface_case> surface_cases();
// The cases that exercise the inversion's rules for closed directions,
// collapsed sides and generators ending on the axis: a quadratic tube
// closed in u, a flat cone closed in u whose top row collapses to its apex,
// a biquadratic torus closed in u and v, a disc swept by a line from the axis.
std::vector<Surface_case> inversion_cases();
// Releases a record by its type code (for cases not handed to a block).
void release_surface_record(int type, void* record);
// Appends the case's record to the block (which then owns it); its id.
int add_surface(Test_block& block, Surface_case& c);

// Single builders, also used by the conversion tests.
void* bicubic_psurface(bool rational);   // 5 x 5 poles, one interior knot per direction
void* collapsed_row_psurface();          // biquadratic, row 0 one point (a sphere-like pole)
void* bilinear_psurface_s();             // form 's', 2 x 2 poles, origin (0, 0, 5)
void* line_srevolution();                // line (1,0,0)-(1,0,1) about the z axis, full turn
void* arc_on_axis_srevolution();         // quarter arc from the equator to the pole
void* pcurve_srevolution();              // closed cubic loop turned about the z axis
void* pcurve_tcylinder();                // cubic pcurve swept along (0,0,0)-(0,0,2), bounds 0..2
void* jdir1_rsurface();                  // two cubic pcurves, jdir 1
void* string_rsurface(int jdir);
void* disc_srevolution();                // line (0,0,0)-(2,0,0) about the z axis, full turn
void* rounded_tube_psurface();           // closed quadratic loop (u 0..7) from z = 0 to 2 (v)
void* rounded_torus_psurface();          // the loop swept around the loop scaled by 4 (u, v 0..7)
void* flat_cone_psurface();              // the loop at z = 0 to the apex (0, 0, 0.5)         // (0,0,0)-(1,0,0) to (0,1,0)-(1,1,0)

}  // namespace surface_fixtures
