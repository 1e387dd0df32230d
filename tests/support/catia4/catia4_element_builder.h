#pragma once
// Geometry data of the CATIA V4 polynomial curve and surface elements in
// either model form, for the tests of their decoders: chains of power-form
// segments and grids of power-form patches in the writer's layout.
#include <array>
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

// One segment: c coefficients per coordinate, constant term first.
struct Power_segment {
  std::vector<double> x, y, z;
};

// A chain record: halves 0 and 1 the first and last segment used, the local
// start and end parameters, the segment count and the segments (z left out
// when dims is 2).  `count` overrides the stored segment count when >= 0.
std::vector<double> curve_record(Form form, int first, int last, double u0, double u1,
                                 const std::vector<Power_segment>& segments, int dims = 3, int count = -1);

// One patch: cu x cv coefficients per coordinate, the u index fastest.
struct Power_patch {
  int cu = 0, cv = 0;
  std::vector<double> x, y, z;
};

// A patch-net record of np x nq patches given with the inner (v) index
// fastest.
std::vector<double> surface_record(Form form, int np, int nq, const std::vector<Power_patch>& patches);

// A face edge segment: the patch it runs in (u, v from 1) and c power
// coefficients of u and of v in that patch's local parameters.
struct Edge_segment {
  int patch_u = 1, patch_v = 1;
  std::vector<double> u, v;
};
// The data of an edge element (reader type 12): the chain header as for
// curves, then the segments.
std::vector<double> edge_record(Form form, int first, int last, double u0, double u1,
                                const std::vector<Edge_segment>& segments, int count = -1);

// A constraint point: its lock code, position and items (a type and the
// values stored after its header, as many as given).
struct Constraint_item {
  int type = 0;
  std::vector<double> values;
};
struct Constraint_point {
  int lock = 0;
  std::array<double, 3> xyz{};
  std::vector<Constraint_item> items;
};
// The data of a constraint element (reader type 14).
std::vector<double> constraint_record(Form form, const std::vector<Constraint_point>& points);

// Power-form value of coefficients c at s.
double power_value(const std::vector<double>& c, double s);
// Tensor-product value of cu x cv coefficients at (s, t).
double patch_value(const std::vector<double>& c, int cu, int cv, double s, double t);

}  // namespace c4test

namespace c4test {
// A curve container (type 3) with its spline geometry element holding the
// chain record as given (already in the model's form): its range in the
// kind-3 sub-record, its segments in the kind-2 one.
int add_polynomial_curve(Model_builder& b, const std::vector<double>& record, const std::string& id);
// A surface element (type 5) holding the patch-net record as given (already
// in the model's form) in its kind-2 sub-record; `subtype` 2 marks a
// B-spline surface.
int add_polynomial_surface(Model_builder& b, const std::vector<double>& record, const std::string& id);
}  // namespace c4test

namespace c4test {
// Kind-2 payload of a NURBS curve element: degree, poles (x, y, z each),
// distinct knots with their multiplicities, weights (as many as given).
std::vector<unsigned char> nurbs_curve_payload(Form form, int degree, const std::vector<std::array<double, 3>>& poles,
                                               const std::vector<double>& knots, const std::vector<int>& mults,
                                               const std::vector<double>& weights, int rational = 1);
// Kind-2 payload of a NURBS surface element: poles in stored order (nu x nv).
std::vector<unsigned char> nurbs_surface_payload(Form form, int pu, int pv, int nu, int nv,
                                                 const std::vector<std::array<double, 3>>& poles,
                                                 const std::vector<double>& uknots, const std::vector<int>& umults,
                                                 const std::vector<double>& vknots, const std::vector<int>& vmults,
                                                 const std::vector<double>& weights);
// Kind-3 payload: a leading doubleword, then the given values.
std::vector<unsigned char> range_payload(Form form, const std::vector<double>& values);
}  // namespace c4test

namespace c4test {
// Payload of the associated B-spline block (kind 75) of a curve element:
// npt, ndeg, irat, itype, the range and the stored knots (none when empty);
// `swapped` stores the first eight halves in the other byte order.
Payload bspline_block_payload(int npt, int ndeg, int irat, int itype, double vdeb, double vfin,
                              const std::vector<double>& knots, bool swapped = false);

// One direction of a surface's B-spline block.
struct Block_direction {
  int npt = 0, ndeg = 0, irat = 3, itype = 1;
  double start = 0, end = 1;
  std::vector<double> knots;  // stored when itype is not 1
};
// Payload of the associated B-spline block of a surface element: the U
// direction (with the block length) followed by the V direction.
Payload surface_bspline_block_payload(const Block_direction& u, const Block_direction& v);
}  // namespace c4test

namespace c4test {
// A facet of a polyhedral body: its normal and its loops, each a list of
// edge numbers (from 1) of the body's edge table.
struct Poly_facet {
  std::array<double, 3> normal;
  std::vector<std::vector<int>> loops;
};
// Kind-2 payload of one polyhedral body as the writer lays it out: the
// counts, the points, one face holding the facets (each with its block
// length and loop count, its normal and its loops of edge numbers), and the
// edge table (two point numbers from 1 per edge).
Payload polyhedral_body_payload(const std::vector<std::array<double, 3>>& points,
                                const std::vector<Poly_facet>& facets,
                                const std::vector<std::array<int, 2>>& edges);
// A tetrahedron on (0, 0, 0), (s, 0, 0), (0, s, 0), (0, 0, s) moved by `at`.
Payload tetrahedron_payload(double s, const std::array<double, 3>& at = {0, 0, 0});
}  // namespace c4test
