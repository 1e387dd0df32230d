#pragma once
// A face's prepared facetting records made straight from (u, v) loops on a
// plane, a cylinder or a sphere: the surface in a block, one face row with
// its grid values and one edge row per edge, each edge a run of its loop's
// points with its (u, v), shared point ids at the joints and a string
// through its surface points as its curve.

#include <memory>
#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/facets/facet_records.h"

class Test_block;

namespace facet_builder {

enum class Face_surface {
  plane,     // (u, v, 0)
  cylinder,  // radius 2 about z: u along the axis, v the angle
  sphere,    // radius 2 about the origin: u the latitude (-pi/2 .. pi/2, both ends collapsed), v the longitude
};

struct Uv {
  double u, v;
};
using Loop = std::vector<Uv>;

struct Face_spec {
  Face_surface surface = Face_surface::plane;
  std::vector<Loop> loops;  // the outer loop first, as the face's uses run
  std::vector<double> uvals, vvals;
  int sense = 1;
  int edges_per_loop = 3;            // a loop of fewer points gets one edge per point
  std::vector<int> reversed_edges;   // edge uses (counted over all loops) stored against the loop
};

class Face_records {
 public:
  explicit Face_records(const Face_spec& spec);
  ~Face_records();
  Face_records(const Face_records&) = delete;
  Face_records& operator=(const Face_records&) = delete;

  GCO_block_struct* block();
  int face_id = 7;
  int surface_id = -1;
  face_fsurf* face = nullptr;  // one row
  ogl_edge* edges = nullptr;
  int nedges = 0;

 private:
  std::unique_ptr<Test_block> block_;
};

// The surface point of the spec's surface at (u, v).
void surface_point(Face_surface surface, double u, double v, double out[3]);

}  // namespace facet_builder
