#include "tests/support/nx_csg_sweeps.h"

#include <array>
#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "tests/support/primitive_fixtures.h"

namespace nx_samples {
namespace {

constexpr double kPi = 3.14159265358979323846;
namespace pf = primitive_fixtures;

struct Sweeps {
  Test_block& b;
  std::vector<Csg_case> cases;

  int primsol(int type, void* primitive) { return add_operand_primsol(b, type, primitive); }
  CONT_DEF* contour(const std::vector<int>& ids, const std::array<double, 9>& frame) {
    const std::vector<double> values(ids.size(), 0.0);
    const std::vector<const char*> texts(ids.size(), "0.0");
    CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, static_cast<int>(ids.size()), ids.data(), values.data(), texts.data());
    CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
    CONT_DEF* def = create_cont_def(GCO_PSOL_MODE, 1, &sol, frame.data());
    free_cont_dom(&dom);
    free_cont_sol(&sol);
    return def;
  }
  // The 100 x 100 x 10 slab about the z axis and a through hole of radius
  // 5 at (x, y).
  std::array<int, 2> slab_and_hole(double x, double y) {
    FEATURE_INFO* info = create_feature_info(0);
    const double origin[3] = {-50, -50, 0}, ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0}, az[3] = {0, 0, 1},
                 lengths[3] = {100, 100, 10};
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const int slab = primsol(PSOL_PPIPED, create_ppipd(GCO_PSOL_MODE, info, origin, ax, ay, az, lengths, exprs));
    const double p1[3] = {x, y, -1}, p2[3] = {x, y, 11};
    const int hole =
        primsol(PSOL_CYLINDER, create_prot(GCO_PSOL_MODE, info, p1, p2, 0.0, nullptr, 5.0, "hr=5", 0.0, nullptr));
    free_feature_info(&info);
    return {slab, hole};
  }
  int instance(int type, const std::array<double, 9>& frame, int n, double angle, int nx, double sx) {
    FEATURE_INFO* info =
        create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, &frame[0], &frame[3], &frame[6]);
    PINST* p = create_pinst(GCO_PSOL_MODE, info, type, n, nullptr, nx, nullptr, 1, nullptr, 0.0, nullptr, angle,
                            nullptr, sx, nullptr, 0.0, nullptr);
    free_feature_info(&info);
    return primsol(PSOL_INSTANCE, p);
  }
  void csg(const char* name, const std::vector<std::array<int, 3>>& ops, std::array<double, 5> mprops) {
    cases.push_back(add_csg_solid(b, name, ops, mprops));
  }
};

}  // namespace

std::vector<Csg_case> csg_sweeps_sample(Test_block& b) {
  if (b.count() == 0) b.add(GCO_DESIGN, create_design(900, "CSG_SWEEPS", 'a', 0, 0, 1.0));
  Sweeps s{b, {}};
  FEATURE_INFO* info = create_feature_info(0);
  {
    // A ring: the rectangle from radius 10 to 20, 10 high, turned about z.
    const std::vector<int> ids = pf::add_polygon(b, {{10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {10, 0, 10}});
    CONT_DEF* def = s.contour(ids, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
    const int vase = s.primsol(PSOL_VASE, create_prswp(GCO_PSOL_MODE, info, def, point, axis, 0.0, nullptr, 2 * kPi,
                                                       nullptr, 0.0, nullptr, 0.0, nullptr));
    free_cont_def(&def);
    s.csg("VASE_RING", {{{0, vase, 0}}}, {3000 * kPi, 1200 * kPi, 0, 0, 5});
  }
  {
    // A solid pipe of radius 2 along 30 on x.
    const int pipe = pf::add_pipe(b, {pf::add_line(b, {0, 0, 0}, {30, 0, 0})}, 2);
    b.slots()[pipe].header->usage = 'g';
    s.csg("PIPE", {{{0, pipe, 0}}}, {120 * kPi, 128 * kPi, 15, 0, 0});
  }
  {
    // A solid pipe of radius 2 along 30 on x, then a quarter arc of radius
    // 10 turning to +y: a cylinder and a quarter of a torus (its centre
    // (R + a^2 / 4R) 2 sqrt 2 / pi from the arc's centre on the bisector).
    const int line = pf::add_line(b, {0, 0, 0}, {30, 0, 0});
    const int arc = pf::add_arc(b, {30, 10, 0}, 10, -kPi / 2, 0);
    const int pipe = pf::add_pipe(b, {line, arc}, 2);
    b.slots()[pipe].header->usage = 'g';
    const double straight = 120 * kPi, bent = 20 * kPi * kPi, shift = 10.1 * 2 / kPi;
    const double x = (straight * 15 + bent * (30 + shift)) / (straight + bent), y = bent * (10 - shift) / (straight + bent);
    s.csg("BENT_PIPE", {{{0, pipe, 0}}}, {straight + bent, 4 * kPi * (30 + 5 * kPi) + 8 * kPi, x, y, 0});
  }
  {
    // A 10 x 10 square standing on the x axis from 20 to 30 swept a
    // quarter turn along an arc of radius 25 about z (the centre at
    // (76 / 3) 2 / pi on both axes).
    const std::vector<int> ids = pf::add_polygon(b, {{20, 0, 0}, {30, 0, 0}, {30, 0, 10}, {20, 0, 10}});
    const int guide = pf::add_arc(b, {0, 0, 0}, 25, 0, kPi / 2);
    CONT_DEF* def = s.contour(ids, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    const int sweep = s.primsol(PSOL_SWEEP_GUIDE, create_pswgd(GCO_PSOL_MODE, info, def, 0.0, nullptr, 0.0, nullptr,
                                                              0.0, nullptr, 1, &guide, -1, -1));
    free_cont_def(&def);
    const double c = 76.0 / 3 * 2 / kPi;
    s.csg("BENT_SWEEP", {{{0, sweep, 0}}}, {1250 * kPi, 200 + 500 * kPi, c, c, 5});
  }
  {
    // A 10 x 10 square swept 30 along z.
    const std::vector<int> ids = pf::add_polygon(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    const int guide = pf::add_line(b, {0, 0, 0}, {0, 0, 30});
    CONT_DEF* def = s.contour(ids, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    const int sweep = s.primsol(PSOL_SWEEP_GUIDE, create_pswgd(GCO_PSOL_MODE, info, def, 0.0, nullptr, 0.0, nullptr,
                                                              0.0, nullptr, 1, &guide, -1, -1));
    free_cont_def(&def);
    s.csg("SWEEP", {{{0, sweep, 0}}}, {3000, 1400, 5, 5, 15});
  }
  {
    // Six holes 60 degrees apart at radius 30 about z.
    const auto [slab, hole] = s.slab_and_hole(30, 0);
    const int inst = s.instance(2, {0, 0, 0, 0, 0, 1, 1, 0, 0}, 6, 60, 0, 0);
    s.csg("CIRCULAR_HOLES", {{{3, slab, hole}}, {{107, hole, inst}}},
          {100000 - 1500 * kPi, 24000 + 300 * kPi, 0, 0, 5});
  }
  {
    // Three holes 20 apart along y.
    const auto [slab, hole] = s.slab_and_hole(0, -30);
    const int inst = s.instance(1, {0, 0, 0, 0, 1, 0, -1, 0, 0}, 0, 0, 3, 20);
    const double v = 100000 - 750 * kPi;
    s.csg("LINEAR_HOLES", {{{3, slab, hole}}, {{107, hole, inst}}}, {v, 24000 + 150 * kPi, 0, 30 * 250 * kPi / v, 5});
  }
  free_feature_info(&info);
  return s.cases;
}

}  // namespace nx_samples
