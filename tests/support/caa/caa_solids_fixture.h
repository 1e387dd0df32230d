#pragma once
// Bodies of every kind the B-rep readers meet, as kernel bodies and as the
// part kept as tests/data/caa/solids.CATPart: the cube [0, 10]^3; a
// cylinder of radius 3 and height 5; a sphere of radius 4; a torus of radii
// 5 and 1; a block [0, 10]^3 with the void [3, 6]^3; the square sheet
// [0, 10]^2 at z = 1 with the hole [4, 6]^2; the closed wire of the circle of
// radius 2 about the z axis (one edge, one vertex); a point body at (1, 2, 3).  Each is the result of a "Solid"
// feature of the part body named after it, and so are the bodies built
// cell by cell of caa_built_fixture.h (three faces on one edge, a face
// whose first loop is inner, two faces on one surface).  The part also has a
// right-handed axis system at (20, 0, 0) and a left-handed one at (20, 10,
// 0), both along x and y.
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"

struct Caa_solid {
  std::string name;  // "Cube", "Cylinder", "Sphere", "Torus", "Block with void", ...
  int kernel = 0;    // the kernel body, the caller's
};

// The bodies, made in the running kernel session (in the kernel's metres:
// the cube's side is 0.01); empty with the first failure in *error.
std::vector<Caa_solid> caa_solid_bodies(std::string* error);

// The part of those bodies, saved to the file (a kernel session is started
// afresh).  S_OK, or the first failure.
HRESULT caa_build_solids_part(const std::string& file);

// A kernel body made with the layer's millimetre values scaled in place to
// the kernel's metres (the lengths the layer reads back are then those
// values): the body, or 0 when the kernel refuses the scaling.
int caa_in_metres(int body);

// The kernel body of the target less the tool (both kernel solids, of one
// result), or 0.
int caa_kernel_less(int target, int tool);

// The kernel's distance of a point from a kernel entity and the entity's
// nearest point, both in the layer's millimetres.
double caa_kernel_distance(const double point[3], int entity, double closest[3]);
