#pragma once
// The faces and solids the facetting is measured on, built in a test block
// with their (u, v) edge curves made by the face curve list: faces on a
// plane, a cylinder (a seam), a sphere (two poles), a torus (two seams)
// and a wavy bicubic psurface with a round hole, and the closed cube,
// sphere, torus and capped cylinder.  The cylinders, spheres and tori are
// surfaces of revolution (a line or an arc turned about the axis).

#include <string>
#include <vector>

#include "tests/support/brep/fitting_fixtures.h"
#include "tests/support/brep_fixtures.h"

namespace facet_solids {

enum class Face_kind { plane, cylinder, sphere, torus, bspline_hole };
enum class Solid_kind { cube, sphere, torus, capped_cylinder };

// The face of a one-face fixture, with the solid it belongs to.
struct Face_fixture {
  Brep_fixture_ids ids;
  int face = -1;
  // The hole of the bicubic face: its four (u, v) quarters in loop order.
  std::vector<Uv_quadratic> hole;
};

const char* face_kind_name(Face_kind kind);
std::vector<Face_kind> face_kinds();
std::vector<Solid_kind> solid_kinds();
const char* solid_kind_name(Solid_kind kind);

// The plane face is the square sheet of side 10; the cylinder face the
// side of the capped cylinder of radius 2 and height 5; the sphere of
// radius 3 and the torus of radii 5 and 1.5 one face each; the bicubic
// sheet spans (u, v) 0 .. 3 with a hole of radius 0.6 about (1.5, 1.5).
Face_fixture add_facet_face(Test_block& block, Face_kind kind);

// The closed solids: the cube of side 10, the sphere, the torus and the
// capped cylinder above.
Brep_fixture_ids add_facet_solid(Test_block& block, Solid_kind kind);

// The sheet of the bicubic face with its hole on a bicubic of the same
// (u, v) box whose border poles lie on z = 0 and whose four inner poles lie
// `bump` above it: a plane with a hole for a bump of 0.
Brep_fixture_ids add_hole_sheet_on_bicubic(Test_block& block, double bump);

// The closed solids of patch faces: a lens of two faces of two edges, a
// sphere octant whose sphere face has three edges, and a capped cylinder
// whose side is a ring of four faces of four edges.
enum class Patch_solid { lens, sphere_octant, cylinder_quarters };
std::vector<Patch_solid> patch_solids();
const char* patch_solid_name(Patch_solid kind);
Brep_fixture_ids add_patch_solid(Test_block& block, Patch_solid kind);
// The capped cylinder of radius 2 with `bands` bands of height 1 of four
// quarter faces each: 4 bands + 2 faces of the same kinds at every size.
// With `split` every level 1, 5, 9 ... is cut in eighths, so that the
// faces of the two bands beside it have five edges (faces for the grid).
Brep_fixture_ids add_cylinder_bands_solid(Test_block& block, int bands, bool split = false);
double patch_solid_volume(Patch_solid kind);
double patch_solid_area(Patch_solid kind);

// The exact volume and area of a closed fixture.
double solid_volume(Solid_kind kind);
double solid_area(Solid_kind kind);

}  // namespace facet_solids
