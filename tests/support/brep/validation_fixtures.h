#pragma once
// Fixtures of the validation pass over faces on closed and degenerate
// surfaces: the curved solids of tests/support/brep_fixtures.h (a capped
// cylinder, a sphere of one face with a meridian seam through both poles,
// a capped cone with its apex vertex loop, a torus of one face, a sheet on
// a psurface with a collapsed row) with the (u, v) curve list of every face
// made, as the pass finds them after a read; a planar sheet bounded by two
// loops of one closed edge each; and the questions the tests of the pass
// ask of a face afterwards.

#include <functional>
#include <string>
#include <vector>

#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"

// One curved fixture: its name, its builder (without (u, v) curves) and
// how its loops close.
struct Validation_fixture {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
  bool closed;    // a BREPSOL whose every edge has two faces
  bool wrapping;  // some loop runs once round the surface instead of closing in (u, v)
};

// The five curved fixtures, in the order: capped cylinder, seamed sphere,
// capped cone, torus, collapsed-row psurface sheet.
const std::vector<Validation_fixture>& validation_fixtures();
// The one of that name (a test failure and the first one for another name).
const Validation_fixture& validation_fixture(const std::string& name);

// Builds the fixture and makes the curve list of each of its faces
// (make_face_curvelist_rebuild); a face whose list fails is a test
// failure.
Brep_fixture_ids add_validation_solid(Test_block& block, const Validation_fixture& fixture);

// The consistency check options of the fixture: its closure and wrapping,
// (u, v) loops checked, tolerances 1e-6.
Brep_check_options validation_check_options(const Validation_fixture& fixture);

// An OPENSOL of one face on the plane z = 0 (u = x, v = y; dirn 1) between
// two circles about the origin, each a loop of one closed edge from and to
// its own vertex: the outer circle of radius `outer` counter-clockwise
// (edge 0, vertex 0 at (outer, 0, 0)) and the inner one of radius `inner`
// run clockwise (edge 1 used -1, vertex 1 at (inner, 0, 0)).  Every edge has
// the one face; the (u, v) curve list is made.
Brep_fixture_ids add_annulus_sheet(Test_block& block, double outer = 3.0, double inner = 1.0);

// The six lines of the box of the face's surface: umin, vmin, umid, vmid,
// umax, vmax (the middles halfway), with its closures.
void face_box_lines(Test_block& block, int face, double lines[6], int closed[2]);

// The real edge curves of the face that cross a seam, middle or high line
// of a closed direction of its surface (repeated by whole periods), by
// samples of each curve that lie further than `margin` (a fraction of the
// period) on both sides of one line: "use k crosses u = x" per crossing.
std::vector<std::string> iso_line_crossings(Test_block& block, int face, double margin = 1e-4);
