#pragma once
// Faces, edges and loops of CATIA V4 model files for the tests of the B-rep
// readers, laid out as the writer lays them out: a face element (type 6)
// with one link per edge and its loop list (kind 2: the number of loops,
// then the edges of each loop); an edge element (type 249) whose kind-3
// sub-record holds the range of its (u, v) chain and whose kind-2 one the
// segments, each on one patch of the surface; its links: the previous and
// the next member of its ring (its own geometric curve, the other edges of
// the same edge, or itself), then the surface.
#include <array>
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

// One power-form (u, v) segment on patch (pu, pv) (from 1): coefficients
// of the local parameter, constant term first, u and v of one order.
struct Uv_segment {
  int pu = 1, pv = 1;
  std::vector<double> u, v;
};
// The straight segment from (u0, v0) to (u1, v1).  On a plane (patches
// false) it lies on patch (1, 1) with the values as given; on a surface of
// patches the values are patch coordinates (patch number minus 1 plus the
// local parameter) and the segment lies on the patch of its start point.
Uv_segment uv_line(double u0, double v0, double u1, double v1, bool patches = false);

// The used part of an edge chain: segments first to last (from 1) and the
// fractions of the first and last; the default is the whole chain.
struct Uv_range {
  int first = 1, last = -1;  // -1: the last segment
  double s = 0, e = 1;
};

class Face_builder {
 public:
  explicit Face_builder(Model_builder& model) : m_(model) {}

  // A plane element (type 4, subtype 24) of origin o and unit directions u, v.
  int add_plane(const std::vector<double>& o, const std::vector<double>& u, const std::vector<double>& v);
  // A straight line element (type 2) from a to b as the edge's curve.
  int add_line_curve(const std::vector<double>& a, const std::vector<double>& b);
  // An edge on `surface` with the chain of segments; `curve` is the element
  // of its geometric curve (a line, or a curve container whose geometry
  // element follows it), -1 for none.
  int add_edge(int surface, const std::vector<Uv_segment>& segments, int curve = -1, const Uv_range& range = {});
  // Rings the edges into one connection ring (each shares the others' edge);
  // edges with a geometric curve keep their link to it.
  void ring(const std::vector<int>& edges);
  // A face whose loops (outer first) list its edges; `declared` overrides
  // the loop counts stored in the loop list when not empty.
  int add_face(const std::vector<std::vector<int>>& loops, const std::string& id = "*FAC1",
               const std::vector<int>& declared = {});

 private:
  Model_builder& m_;
};

// A prism of height h over the polygon (counter-clockwise seen from +z)
// as CATIA V4 faces on planes facing outwards, the neighbouring faces'
// edges on one line each; returns the faces (bottom, top, then the sides).
// With `top_lift` the top face's plane lies that far above the top edges
// (their lines and the corners stay at h).
std::vector<int> add_prism(Face_builder& f, const std::vector<std::array<double, 2>>& polygon, double h,
                           double top_lift = 0);

}  // namespace c4test
