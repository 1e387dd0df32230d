#pragma once
// Fixtures of the B-rep preparation: swept surfaces whose swept curve has a
// corner (a cubic pcurve with one knot of full multiplicity), faces on
// closed surfaces that run across the seam, a closed pcurve edge, and the
// records they are made of.

#include <array>
#include <string>
#include <vector>

#include "tests/support/brep_fixtures.h"

struct PCURVE;
struct PSURFACE;
struct SREVOLUTION;
struct TCYLINDER;

namespace prep_fixtures {

// A cubic pcurve of form 'n' from (1, 0, 0) to (0.5, 0, 2) in the xz
// plane, parameters 0 to 2, with its knot 1 held three times: the pole
// (2, 0, 1) there lies on the curve and the curve turns a corner at it.
// With `on_axis` its last pole lies on the z axis, (0, 0, 2).
PCURVE* cornered_pcurve(bool on_axis = false);

// A tabulated cylinder of the cornered pcurve swept along (0, 0, 0)-(0, 3,
// 0), bounds 0 to 3.  `sections` 2 gives a directrix of two sections.
TCYLINDER* cornered_tcylinder(int sections = 1);

// A surface of revolution of the cornered pcurve about the z axis, angles
// 0 to pi / 2.  With `on_axis` the profile ends on the axis; with
// `axial` the profile is the segment (0, 0, 0)-(0, 0, 2) on the axis.
SREVOLUTION* cornered_srevolution(bool on_axis = false, bool axial = false);

// The point of the square tube at (u, z): u 0 to 4 round the square (0,
// 0), (1, 0), (1, 1), (0, 1) of the xy plane, z the height.
std::array<double, 3> tube_point(double u, double z);

// An OPENSOL of one face on the square tube's bilinear PSURFACE (closed in
// u, u 0 to 4, v = z 0 to 2): the rectangle [u0, u1] x [0, 2] with 0 <= u0 <
// u1 <= 4, counter-clockwise in (u, v).  Vertices 0 (u0, 0), 1 (u1, 0), 2
// (u1, 2), 3 (u0, 2); edges 0 bottom, 1 right, 2 top, 3 left, each from
// vertex k to vertex k + 1 (degree-1 PCURVEs through the square's corners
// between), every use with its straight (u, v) curve.
Brep_fixture_ids add_tube_patch(Test_block& block, double u0, double u1);

// An OPENSOL of one face on the cornered tabulated cylinder: the rectangle
// of u 0 to 2 (the generator's range) and v 0 to 3.  Vertices 0 the
// generator's start, 1 its end, 2 and 3 those moved by (0, 3, 0); edges 0
// the generator (a copy of the cornered pcurve, from vertex 0 to 1), 1 the
// line from 1 to 3, 2 the moved generator from 2 to 3 (used -1), 3 the
// line from 0 to 2 (used -1).  The face's (u, v) curves are left null.
Brep_fixture_ids add_cornered_tcylinder_sheet(Test_block& block);

// An OPENSOL of one face on the psurface (the block takes it) over the
// (u, v) rectangle box = (u0, v0, u1, v1), counter-clockwise, its edges
// the surface's own iso curves (PCURVEs) and every use with its straight
// (u, v) curve.  Open: vertices 0 (u0, v0), 1 (u1, v0), 2 (u1, v1), 3 (u0,
// v1); edges 0 bottom, 1 right, 2 top, 3 left, each from vertex k to k + 1.
// With `seam` (a face round a surface closed in u, u0 to u1 its period):
// vertices 0 (u0, v0) and 1 (u0, v1); edge 0 the closed bottom, 1 the seam
// from vertex 0 to 1, 2 the closed top (u0 to u1 at v1), the loop 0 +1,
// 1 +1, 2 -1, 1 -1.
Brep_fixture_ids add_psurface_patch(Test_block& block, PSURFACE* surface, const std::array<double, 4>& box,
                                    bool seam = false);

// The capped cylinder of add_capped_cylinder_brep (radius 2, height 5)
// whose CYLINDER's angle is measured from the direction at -pi / 4: its
// seam edge lies at the surface angle pi / 4, so the side face runs across
// the surface's own seam line.
Brep_fixture_ids add_seam_crossing_cylinder(Test_block& block);

// A closed cubic pcurve of form 'n' without interior corners: the loop
// through (0, 0, 0), starting and ending there, knots 0 to 3.
PCURVE* closed_loop_pcurve();

// What the kernel would refuse in the faces of the solid after
// preparation, one line each: a face on a psurface whose (u, v) box (of
// its curves, made when missing) reaches across an interior knot of full
// multiplicity or across the seam of a closed direction, or beyond its
// surface's range by more than `tol`.
std::vector<std::string> preparation_faults(GCO_block_struct* block, int solid, double tol = 1e-6);

}  // namespace prep_fixtures
