#pragma once
// Facetted solids (FCETSOL) for the tests and benchmarks: any mesh given
// by its points and facet loops, and a closed triangulated sphere.  The
// slot owns its header and record and frees them when it goes.
#include <array>
#include <memory>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/facet_solids.h"

struct Fcetsol_facet {
  std::vector<std::vector<int>> loops;  // the first loop is the outer one
  int colour = NEW_FACET_COLOUR;        // no colour unless given
  // The stored normal; when all zero, that of the outer loop's first three
  // points.
  double normal[3] = {0, 0, 0};
};

class Fcetsol_slot {
 public:
  Fcetsol_slot(const std::vector<std::array<double, 3>>& points,
               const std::vector<Fcetsol_facet>& facets);
  ~Fcetsol_slot();
  Fcetsol_slot(const Fcetsol_slot&) = delete;
  Fcetsol_slot& operator=(const Fcetsol_slot&) = delete;
  HEntity_definition* slot() { return &slot_; }
  FCETSOL* record() { return static_cast<FCETSOL*>(slot_.entity); }

 private:
  HEntity_definition slot_{};
};

// A closed sphere of `rings` bands between its poles and `segments` points
// round each of its rings - 1 inner rings, triangulated and oriented
// outwards (each facet's loop runs counter-clockwise seen from outside):
// 2 + (rings - 1) segments points and 2 (rings - 1) segments triangles.
std::unique_ptr<Fcetsol_slot> make_sphere_fcetsol(int rings, int segments, double radius,
                                                  const std::array<double, 3>& centre = {0, 0, 0});

// An axis-aligned box from `low` to `high` as eight points (point i has
// x of high when bit 0 of i is set, y when bit 1, z when bit 2) and six
// four-point facets oriented outwards, each of colour `colour` + its index.
std::unique_ptr<Fcetsol_slot> make_box_fcetsol(const std::array<double, 3>& low,
                                               const std::array<double, 3>& high,
                                               int colour = NEW_FACET_COLOUR);

// Moves each listed point of the solid by a vector of length `size` in a
// direction drawn from `seed`; the facets' normals stay as they were.
void offset_fcetsol_points(FCETSOL* solid, const std::vector<int>& points, double size,
                           unsigned seed);

// The volume the facets enclose by the divergence theorem over their
// stored (outward) normals: each facet's area, its outer loop less its
// inner loops whichever way they run, times its plane's distance from the
// origin, over three.
double fcetsol_volume(const FCETSOL& solid);

// The area of the solid's facets (outer loops less inner loops).
double fcetsol_area(const FCETSOL& solid);

// A square frame: the block [0, outer]^2 x [0, height] less a centred
// square hole of side `inner`, as 16 points (0-3 the outer square at z = 0,
// 4-7 at z = height, 8-11 and 12-15 the hole's) and ten four-point facets
// oriented outwards: top and bottom with the hole as an inner loop, then
// the four outer and the four inner sides.
std::unique_ptr<Fcetsol_slot> make_frame_fcetsol(double outer, double inner, double height);

// A prism over the regular polygon of `sides` corners on the circle of
// `radius` about the z axis, from z = 0 to `height`: points 0 to sides - 1
// below, sides to 2 sides - 1 above; facets bottom, top, then the sides.
std::unique_ptr<Fcetsol_slot> make_prism_fcetsol(int sides, double radius, double height);

// A hip roof over the base [-2, 2] x [-1, 1] whose ridge, from
// (-half_ridge, 0, 1) to (half_ridge, 0, 1), is one point 12 at (0, 0, 1):
// the apex lies on the planes of the two long sides but off those of the
// two short ones.  Each side has five points (two on its base edge between
// the corners), so the apex meets four distinct large facets.  Facets 0 to
// 3 are the +x, +y, -x and -y sides, 4 the base, of colours 40 to 44; with
// `open` the -y side is left out (an open fan at the apex).
std::unique_ptr<Fcetsol_slot> make_collapsed_hip_roof_fcetsol(bool open = false, double half_ridge = 0.01);

// The point indices of a facet's first loop.
std::vector<int> fcetsol_loop(const Facet& facet);

// The largest distance of a point from the plane of a facet using it (the
// plane through the facet's first point, along its normal).
double fcetsol_worst_plane_gap(const FCETSOL& solid);
