#include "tests/support/nx_csg_blends_sample.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "gco/access/attribute_access.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "tests/support/brep_fixtures.h"

namespace nx_samples {
namespace {

constexpr double kPi = 3.14159265358979323846;
using V3 = std::array<double, 3>;
constexpr double W = 40, D = 30, H = 20;
// The B-rep's edges (the cube's layout): 2 the top front edge along x, 3
// the top back one; its faces: 1 the top, 5 the +x side.
constexpr int kTopFront = 2, kTopBack = 3, kTop = 1, kPlusX = 5;

// A piece of a solid's mass: its volume (negative when taken away), its
// centre and the area it adds.
struct Piece {
  double volume;
  V3 centre;
  double area;
};

struct Builder {
  Test_block& b;
  std::vector<Csg_case> cases;

  int primsol(int type, void* primitive) { return add_operand_primsol(b, type, primitive); }
  // The W x D x H block from the corner: its operand and its B-rep.
  int block(V3 corner, Brep_fixture_ids& brep) {
    std::vector<std::array<double, 3>> v;
    for (int k = 0; k < 8; ++k)
      v.push_back({corner[0] + (k & 1) * W, corner[1] + (k >> 1 & 1) * D, corner[2] + (k >> 2 & 1) * H});
    brep = add_polyhedron_brep(
        b, v, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
    b.slots()[brep.solid].header->usage = 'g';
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1}, lengths = {W, D, H};
    PPIPD* p = create_ppipd(GCO_PSOL_MODE, info, corner.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    return primsol(PSOL_PPIPED, p);
  }
  static FEATURE_INFO* on(V3 corner, std::vector<int> edges, std::vector<int> faces) {
    const V3 n = {0, 0, 1}, x = {1, 0, 0};
    std::vector<int> data(faces.size(), 0);
    return create_feature_info(GCO_PSOL_MODE, 0, static_cast<int>(edges.size()), edges.empty() ? nullptr : edges.data(),
                               static_cast<int>(faces.size()), faces.empty() ? nullptr : faces.data(),
                               faces.empty() ? nullptr : data.data(), corner.data(), n.data(), x.data());
  }
  int fillet(int edge, double radius) {
    FEATURE_INFO* f = on({0, 0, 0}, {edge}, {});
    PFILL* r = create_pfill(GCO_PSOL_MODE, f, radius, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_FILLET, r);
  }
  int variable_fillet(int edge, double radius) {
    FILLET_POINT* p = create_fillet_point(GCO_PSOL_MODE, radius, nullptr, 0, 0, 0);
    FILLET_EDGE* e = create_fillet_edge(GCO_PSOL_MODE, 1, edge, -1, 0, nullptr, 0, nullptr, 1, &p);
    FEATURE_INFO* f = on({0, 0, 0}, {edge}, {});
    PVFLL* r = create_pvfll(GCO_PSOL_MODE, f, 0, 0, 0, 0, 0, 0, 1, &e);
    free_feature_info(&f);
    free_fillet_edge(&e);
    free_fillet_point(&p);
    return primsol(PSOL_VARIABLE_FILLET, r);
  }
  // A variable fillet whose radius runs straight from r0 at the edge's
  // start to r1 at its end.
  int running_fillet(int edge, double r0, double r1) {
    FILLET_POINT* p[2] = {create_fillet_point(GCO_PSOL_MODE, r0, nullptr, 0, 0, 0),
                          create_fillet_point(GCO_PSOL_MODE, r1, nullptr, 1, 0, 0)};
    FILLET_EDGE* e = create_fillet_edge(GCO_PSOL_MODE, 1, edge, -1, 0, nullptr, 0, nullptr, 2, p);
    FEATURE_INFO* f = on({0, 0, 0}, {edge}, {});
    PVFLL* r = create_pvfll(GCO_PSOL_MODE, f, 0, 0, 0, 0, 0, 0, 1, &e);
    free_feature_info(&f);
    free_fillet_edge(&e);
    for (FILLET_POINT*& q : p) free_fillet_point(&q);
    return primsol(PSOL_VARIABLE_FILLET, r);
  }
  int chamfer(int edge, int type, double d1, double d2) {
    FEATURE_INFO* f = on({0, 0, 0}, {edge}, {});
    PCHMF* r = create_pchmf(GCO_PSOL_MODE, f, type, d1, nullptr, d2, nullptr, 0, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_CHAMFER, r);
  }
  int draft(V3 corner, int face, double angle) {
    FEATURE_INFO* f = on(corner, {}, {face});
    PDRFT* r = create_pdrft(GCO_PSOL_MODE, f, angle, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_DRAFT, r);
  }
  int shell(int face, double thickness) {
    FEATURE_INFO* f = on({0, 0, 0}, {}, {face});
    PSHLL* r = create_pshll(GCO_PSOL_MODE, f, thickness, nullptr, 0, nullptr, 0, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_SHELL, r);
  }
  // The CSG solid of the block operand followed by the features, one
  // operation each on the result before; its MPROPS from the pieces.
  void csg(const char* name, int block, std::initializer_list<std::array<int, 2>> features,
           std::initializer_list<Piece> pieces) {
    std::vector<std::array<int, 3>> ops = {{0, block, 0}};
    for (const std::array<int, 2>& f : features) ops.push_back({f[0], -static_cast<int>(ops.size()), f[1]});
    std::array<double, 5> mprops = {0, 0, 0, 0, 0};
    for (const Piece& p : pieces) {
      mprops[0] += p.volume;
      mprops[1] += p.area;
      for (std::size_t k = 0; k < 3; ++k) mprops[2 + k] += p.volume * p.centre[k];
    }
    for (std::size_t k = 2; k < 5; ++k) mprops[k] /= mprops[0];
    cases.push_back(add_csg_solid(b, name, ops, mprops));
  }
};

Piece block_piece(V3 corner) {
  return {W * D * H, {corner[0] + W / 2, corner[1] + D / 2, corner[2] + H / 2}, 2 * (W * D + W * H + D * H)};
}

// What a fillet of radius r takes from a top edge along x at y = y0 (the
// block's front, inward +1, or back, -1): the spandrel under the quarter
// round; the two flat strips give way to the quarter cylinder and each
// end loses the spandrel.
Piece fillet_piece(double x_middle, double y0, double inward, double r) {
  const double c = r * (5.0 / 6 - kPi / 4) / (1 - kPi / 4);
  const double spandrel = (1 - kPi / 4) * r * r;
  return {-spandrel * W, {x_middle, y0 + inward * c, H - c}, -2 * r * W + kPi * r / 2 * W - 2 * spandrel};
}

// What a fillet whose radius runs straight from r0 at x = 0 to r1 at
// x = W takes from the top front edge (y = 0): in each section square to
// the edge the spandrel under a quarter circle of the radius there.  The
// top and front faces lose a strip as wide as the radius, the ends their
// spandrels; the blend face (x, r (1 - sin t), H - r (1 - cos t)), t in
// [0, pi / 2], has the area element r sqrt(1 + k^2 (sin t + cos t - 1)^2)
// with k = r' the law's slope, integrated in t by Simpson's rule.
Piece running_fillet_piece(double r0, double r1) {
  const double k = (r1 - r0) / W, a = 1 - kPi / 4;
  const double volume = a * W * (r0 * r0 + r0 * r1 + r1 * r1) / 3;
  // Moments of the spandrels: along x, and off the two faces (each
  // spandrel's (5/6 - pi/4) r^3).
  const double moment_x = a * (r0 * r0 * W * W / 2 + 2 * r0 * k * W * W * W / 3 + k * k * W * W * W * W / 4);
  const double moment_in = (5.0 / 6 - kPi / 4) * (std::pow(r1, 4) - std::pow(r0, 4)) / (4 * k);
  const int n = 4000;  // even
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = kPi / 2 * i / n, g = std::sin(t) + std::cos(t) - 1;
    sum += (i == 0 || i == n ? 1 : i % 2 ? 4 : 2) * std::sqrt(1 + k * k * g * g);
  }
  const double blend = W * (r0 + r1) / 2 * sum * (kPi / 2 / n) / 3;
  const double area = -W * (r0 + r1) - a * (r0 * r0 + r1 * r1) + blend;
  return {-volume, {moment_x / volume, moment_in / volume, H - moment_in / volume}, area};
}

// What a chamfer of the two offsets takes from a top edge along x.
Piece chamfer_piece(double x_middle, double y0, double inward, double dy, double dz) {
  return {-dy * dz / 2 * W,
          {x_middle, y0 + inward * dy / 3, H - dz / 3},
          -(dy + dz) * W + std::hypot(dy, dz) * W - dy * dz};
}

}  // namespace

std::vector<Csg_case> csg_blends_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_BLENDS", 'a', 0, 0, 1.0));
  Builder s{b, {}};
  Brep_fixture_ids brep;
  {
    // A constant fillet of radius 3 on the top front edge and a variable
    // one (a single radius point of 2) on the top back edge.
    const int block = s.block({0, 0, 0}, brep);
    const int constant = s.fillet(brep.edges[kTopFront], 3);
    const int variable = s.variable_fillet(brep.edges[kTopBack], 2);
    s.csg("BLOCK_FILLETS", block, {{11, constant}, {11, variable}},
          {block_piece({0, 0, 0}), fillet_piece(W / 2, 0, 1, 3), fillet_piece(W / 2, D, -1, 2)});
  }
  {
    // A single-offset chamfer of 2 on the top front edge and a double
    // offset one of 2 and 3 on the top back edge.
    const V3 corner = {100, 0, 0};
    const int block = s.block(corner, brep);
    const int single = s.chamfer(brep.edges[kTopFront], 1, 2, 0);
    const int twice = s.chamfer(brep.edges[kTopBack], 2, 2, 3);
    s.csg("BLOCK_CHAMFERS", block, {{13, single}, {13, twice}},
          {block_piece(corner), chamfer_piece(100 + W / 2, 0, 1, 2, 2), chamfer_piece(100 + W / 2, D, -1, 3, 2)});
  }
  {
    // The +x side drafted by 5 degrees about the bottom, pulled up: the
    // wedge under the leaning side goes, the side grows, the top and the
    // two ends lose its strip and triangles.
    const V3 corner = {0, 100, 0};
    const int block = s.block(corner, brep);
    const double a = 5 * kPi / 180, t = H * std::tan(a);
    const int draft = s.draft(corner, brep.faces[kPlusX], 5);
    s.csg("BLOCK_DRAFT", block, {{12, draft}},
          {block_piece(corner),
           {-H * t / 2 * D, {W - t / 3, 100 + D / 2, 2 * H / 3}, (H / std::cos(a) - H) * D - t * D - H * t}});
  }
  {
    // A shell of 2 inside, open at the top.
    const V3 corner = {100, 100, 0};
    const int block = s.block(corner, brep);
    const double t = 2, w = W - 2 * t, d = D - 2 * t, h = H - t;
    const int shell = s.shell(brep.faces[kTop], -t);
    s.csg("BLOCK_SHELL", block, {{14, shell}},
          {block_piece(corner), {-w * d * h, {100 + W / 2, 100 + D / 2, t + h / 2}, 2 * (w * h + d * h)}});
  }
  return s.cases;
}

std::vector<Csg_case> csg_running_blend_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_RUNNING_BLEND", 'a', 0, 0, 1.0));
  Builder s{b, {}};
  Brep_fixture_ids brep;
  // A fillet on the top front edge whose radius runs from 2 at x = 0 to 4
  // at x = 40.
  const int block = s.block({0, 0, 0}, brep);
  const int running = s.running_fillet(brep.edges[kTopFront], 2, 4);
  s.csg("BLOCK_RUNNING_FILLET", block, {{11, running}}, {block_piece({0, 0, 0}), running_fillet_piece(2, 4)});
  return s.cases;
}

std::vector<Csg_case> csg_refused_blends_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_REFUSED_BLENDS", 'a', 0, 0, 1.0));
  Builder s{b, {}};
  Brep_fixture_ids brep;
  {
    // A fillet of radius 50 on the top front edge of the 40 x 30 x 20
    // block: more than the block holds.
    const int block = s.block({0, 0, 0}, brep);
    const int fillet = s.fillet(brep.edges[kTopFront], 50);
    s.csg("BLOCK_FILLET_TOO_LARGE", block, {{11, fillet}}, {block_piece({0, 0, 0})});
  }
  return s.cases;
}

}  // namespace nx_samples
