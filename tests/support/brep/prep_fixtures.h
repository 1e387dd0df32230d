#pragma once
// Fixtures of the B-rep preparation: swept surfaces whose swept curve has a
// corner (a cubic pcurve with one knot of full multiplicity), faces on
// closed surfaces that run across the seam, a closed pcurve edge, and the
// records they are made of.

#include <vector>

#include "tests/support/brep_fixtures.h"

struct PCURVE;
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

}  // namespace prep_fixtures
