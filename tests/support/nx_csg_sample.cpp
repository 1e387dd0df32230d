#include "tests/support/nx_csg_sample.h"

#include <array>
#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"

namespace nx_samples {
namespace {

constexpr double kPi = 3.14159265358979323846;
using V3 = std::array<double, 3>;

struct Builder {
  Test_block& b;
  std::vector<Csg_case> cases;

  Slot_spec operand() const {
    Slot_spec s;
    s.usage = 'g';
    return s;
  }
  int primsol(int type, void* primitive) { return add_operand_primsol(b, type, primitive); }
  int prot(int type, V3 p1, V3 p2, double v1, double v2, const char* e2 = nullptr) {
    FEATURE_INFO* info = create_feature_info(0);
    PROT* p = create_prot(GCO_PSOL_MODE, info, p1.data(), p2.data(), v1, nullptr, v2, e2, 0.0, nullptr);
    free_feature_info(&info);
    return primsol(type, p);
  }
  int block(V3 origin, V3 x, V3 y, V3 z, V3 lengths) {
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    PPIPD* p = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    return primsol(PSOL_PPIPED, p);
  }
  int box(V3 origin, V3 lengths) { return block(origin, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, lengths); }
  int plane_z(double z) {
    const double org[3] = {0, 0, z}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    return b.add(GCO_PLANE, create_plane(2500, 0.0, 0.0, 1.0, -z, org, u, v), operand());
  }
  int line(V3 from, V3 to) {
    return b.add(GCO_STRING, create_string(STRING_ITEM_LINE, from[0], from[1], from[2], to[0], to[1], to[2],
                                           STRING_ITEM_END),
                 operand());
  }
  // A pyramid over the closed polygon of the corners (counter-clockwise
  // about z) with the apex.
  int pyramid(const std::vector<V3>& corners, V3 apex) {
    std::vector<int> curves;
    for (std::size_t k = 0; k < corners.size(); ++k) curves.push_back(line(corners[k], corners[(k + 1) % corners.size()]));
    const double axes[9] = {corners[0][0], corners[0][1], corners[0][2], 1, 0, 0, 0, 1, 0};
    FEATURE_INFO* info = create_feature_info(0);
    PRMD* p = create_prmd(GCO_PSOL_MODE, info, static_cast<int>(curves.size()), curves.data(), apex.data(), axes);
    free_feature_info(&info);
    return primsol(PSOL_PYRAMID, p);
  }
  int sphere(V3 centre, double radius) {
    const double ref[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
    return b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, radius, centre.data(), ref, axis), operand());
  }
  void csg(const char* name, const std::vector<std::array<int, 3>>& ops, std::array<double, 5> mprops) {
    cases.push_back(add_csg_solid(b, name, ops, mprops));
  }
};

}  // namespace

int add_operand_primsol(Test_block& b, int type, void* primitive) {
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, type);
  solid->primitive = primitive;
  Slot_spec s;
  s.usage = 'g';
  return b.add(GCO_PRIMSOL, solid, s);
}

Csg_case add_csg_solid(Test_block& b, const char* name, const std::vector<std::array<int, 3>>& ops,
                       const std::array<double, 5>& mprops) {
  std::vector<int> status(ops.size() + 1, 0);
  CSGSOL* c = create_csol(CREATE_CSOL_FULL, static_cast<int>(ops.size()),
                          reinterpret_cast<const int(*)[3]>(ops.data()), status.data(), 0, nullptr);
  const int id = b.add(GCO_CSGSOL, c);
  b.add_text(id, 1001, "TAG", name, 'k');
  set_mprops_attribute(b.slots(), id, mprops.data(), 5);
  Csg_case k{name, id, {}};
  for (std::size_t i = 0; i < 5; ++i) k.mprops[i] = mprops[i];
  return k;
}

std::vector<Csg_case> csg_primitives_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_PRIMITIVES", 'a', 0, 0, 1.0));
  Builder s{b, {}};
  {
    // A 20 mm cube less a through hole of radius 2 along z.
    const int cube = s.box({0, 0, 0}, {20, 20, 20});
    const int hole = s.prot(PSOL_CYLINDER, {10, 10, -10}, {10, 10, 30}, 0, 2);
    const double v = 8000 - kPi * 4 * 20, a = 2400 - 2 * kPi * 4 + 2 * kPi * 2 * 20;
    s.csg("CUBE_HOLE", {{{3, cube, hole}}}, {v, a, 10, 10, 10});
  }
  {
    // A sphere of radius 5 and a cone (radius 3, height 6) standing 1 mm
    // above it: the union keeps both bodies.
    const int sphere = s.prot(PSOL_SPHERE, {0, 0, 0}, {0, 0, 0}, 0, 5, "r=5");
    const int cone = s.prot(PSOL_CONE, {0, 0, 6}, {0, 0, 12}, 3, 0);
    const double vs = 4.0 / 3 * kPi * 125, vc = kPi * 9 * 6 / 3;
    const double a = 4 * kPi * 25 + kPi * 9 + kPi * 3 * std::sqrt(9.0 + 36.0);
    const double z = vc * (6 + 6.0 / 4) / (vs + vc);
    s.csg("SPHERE_CONE", {{{1, sphere, cone}}}, {vs + vc, a, 0, 0, z});
  }
  {
    // Two overlapping blocks intersected: 10 x 15 x 20.
    const int one = s.box({0, 0, 0}, {20, 20, 20});
    const int two = s.box({10, 5, 0}, {20, 20, 20});
    s.csg("BLOCKS_AND", {{{2, one, two}}}, {3000, 2 * (150 + 200 + 300), 15, 12.5, 10});
  }
  for (int op : {4, 5}) {
    // A 10 x 10 x 20 block split at z = 5, the upper or the lower side kept.
    const int plane = s.plane_z(5);
    const int bar = s.box({0, 0, 0}, {10, 10, 20});
    const double h = op == 4 ? 15 : 5;
    s.csg(op == 4 ? "SPLIT_UP" : "SPLIT_DOWN", {{{op, plane, bar}}},
          {100 * h, 200 + 40 * h, 5, 5, op == 4 ? 12.5 : 2.5});
  }
  {
    // NULL of the first result with itself: one body.
    const int cube = s.box({30, 0, 0}, {10, 10, 10});
    s.csg("NULL_SHARED", {{{0, cube, 0}, {0, -1, -1}}}, {1000, 600, 35, 5, 5});
  }
  {
    // Axes 80 degrees apart: a kernel body of the sheared block.
    const double t = 80 * kPi / 180;
    const int skew = s.block({0, 40, 0}, {1, 0, 0}, {std::cos(t), std::sin(t), 0}, {0, 0, 1}, {10, 10, 10});
    const double cx = 5 + 5 * std::cos(t), cy = 40 + 5 * std::sin(t);
    s.csg("SKEWED", {{{0, skew, 0}}}, {1000 * std::sin(t), 2 * 100 * std::sin(t) + 4 * 100, cx, cy, 5});
  }
  {
    // Z against X x Y: the block stands below its origin.
    const int left = s.block({0, 60, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {10, 20, 30});
    s.csg("LEFT_HANDED", {{{0, left, 0}}}, {6000, 2 * (200 + 300 + 600), 5, 70, -15});
  }
  {
    // A tube: outer radius 5, inner radius 2, 10 long along x.
    const int tube = s.prot(PSOL_CYLINDER, {0, -30, 0}, {10, -30, 0}, 2, 5);
    const double a = 2 * kPi * 5 * 10 + 2 * kPi * 2 * 10 + 2 * kPi * (25 - 4);
    s.csg("TUBE", {{{0, tube, 0}}}, {kPi * 21 * 10, a, 5, -30, 0});
  }
  {
    // A torus of radii 10 and 2 about z at (0, 0, -40).
    const int torus = s.prot(PSOL_TORUS, {0, 0, -40}, {0, 0, -30}, 10, 2);
    s.csg("TORUS", {{{0, torus, 0}}}, {2 * kPi * kPi * 10 * 4, 4 * kPi * kPi * 10 * 2, 0, 0, -40});
  }
  {
    // A pyramid of height 30 over a 20 mm square.
    const int pyramid = s.pyramid({{60, 0, 0}, {80, 0, 0}, {80, 20, 0}, {60, 20, 0}}, {70, 10, 30});
    const double a = 400 + 40 * std::sqrt(1000.0);
    s.csg("PYRAMID", {{{0, pyramid, 0}}}, {4000, a, 70, 10, 7.5});
  }
  {
    // A 10 mm cube split by a sphere of radius 5 about its corner: SPLIT+VE
    // by a sphere keeps the eighth of the ball inside the cube.
    const int sphere = s.sphere({60, 40, 0}, 5);
    const int cube = s.box({60, 40, 0}, {10, 10, 10});
    const double r = 5, c = 3 * r / 8;
    s.csg("SPHERE_SPLIT", {{{4, sphere, cube}}}, {kPi * r * r * r / 6, 0.5 * kPi * r * r + 0.75 * kPi * r * r,
                                                  60 + c, 40 + c, c});
  }
  return s.cases;
}

}  // namespace nx_samples
