#pragma once
// Shared helpers of the facetting tests: curves made for the chord tests,
// the largest distance between a curve and the polyline of its distributed
// points, and the facetting tables of a B-rep fixture filled the way the
// solid preparation fills them.

#include <functional>
#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/facets/facet_records.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

struct CONIC;
struct PCURVE;

namespace facet_test {

// A point of a curve at a parameter normalised to 0 .. 1.
using Curve_point = std::function<void(double s, double out[3])>;

// The largest distance of the curve, sampled `samples` times inside every
// segment, from the polyline through `points` at the normalised `params`.
double chord_deviation(const Curve_point& curve, const std::vector<double>& params,
                       const std::vector<double>& points, int samples = 64);

// The same for one chord from a to b of the curve over [s0, s1].
double segment_deviation(const Curve_point& curve, double s0, double s1, const double a[3],
                         const double b[3], int samples = 64);

// A conic of the form in the xy plane about (1, 2, 0): arc, ellipse,
// hyperbola (hmajor, hminor) or parabola (hmajor), over the angles.
CONIC* conic(char form, double hmajor, double hminor, double start, double end);

// Gives every edge use of the face, when it lies on a PLANE, the exact
// (u, v) curve of its edge in the plane's frame (a conic as its rational
// pcurve), in the use's direction; other faces are left as they are.
void exact_plane_uv_curves(GCO_block_struct* block, int face);

// The facetting tables of a solid, built from its B-rep: one face row per
// face of the solid, one edge row per edge (ascending ids) with its faces,
// their rows and its places (a seam used twice by one face has both its
// uses), one vertex row per vertex with its edges.  Freed when it goes.
struct Solid_tables {
  std::vector<int> face_ids, edge_ids, vertex_ids;
  face_fsurf* faces = nullptr;
  ogl_edge* edges = nullptr;
  ogl_vertex* vertices = nullptr;
  ogl_fsurf pool{};
  Solid_tables() = default;
  Solid_tables(const Solid_tables&) = delete;
  Solid_tables& operator=(const Solid_tables&) = delete;
  ~Solid_tables();
  int nfaces() const { return static_cast<int>(face_ids.size()); }
  int nedges() const { return static_cast<int>(edge_ids.size()); }
  int nvertices() const { return static_cast<int>(vertex_ids.size()); }
};
void build_solid_tables(GCO_block_struct* block, const Brep_fixture_ids& ids, Solid_tables& t);

// The edge strings of the solid through the B-rep layer's steps: edge
// divisions, face grids, edge strings.  0 or the first failure.
int run_edge_string_steps(GCO_block_struct* block, Solid_tables& t);

}  // namespace facet_test
