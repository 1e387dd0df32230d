// The prism sample of the NX writer's feature mode (see nx_csg_sample.h).
#include <array>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "tests/support/nx_csg_sample.h"
#include "tests/support/primitive_fixtures.h"

namespace nx_samples {
namespace {

namespace pf = primitive_fixtures;

// The operands subordinate, the limit texts none.
int prism(Test_block& b, std::array<double, 3> corner, double a, double c, pf::P3 direction, double start, double end,
          const std::vector<int>& limits = {}, const std::vector<int>& kinds = {},
          const std::vector<int>& references = {}) {
  const double x = corner[0], y = corner[1], z = corner[2];
  const std::vector<int> curves = pf::add_polygon(b, {{x, y, z}, {x + a, y, z}, {x + a, y + c, z}, {x, y + c, z}});
  const int id = pf::add_prism(b, {pf::Contour_solid{{curves}}}, {x, y, z, 1, 0, 0, 0, 1, 0}, direction, start, end);
  b.slots()[id].header->usage = 'g';
  PLSWP* p = static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[id].entity)->primitive);
  gco_free_and_null(p->limit1_expr);
  gco_free_and_null(p->limit2_expr);
  free_feature_info(&p->finfo);
  const double zero[3] = {0, 0, 0};
  p->finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, static_cast<int>(limits.size()),
                                 limits.empty() ? nullptr : limits.data(), kinds.empty() ? nullptr : kinds.data(),
                                 zero, zero, zero, 0, nullptr, static_cast<int>(references.size()),
                                 references.empty() ? nullptr : references.data());
  return id;
}

void csg(Test_block& b, std::vector<Csg_case>& cases, const char* name, const std::vector<std::array<int, 3>>& ops,
         std::array<double, 5> mprops) {
  cases.push_back(add_csg_solid(b, name, ops, mprops));
}

}  // namespace

std::vector<Csg_case> csg_prisms_sample(Test_block& b) {
  std::vector<Csg_case> cases;
  if (b.count() == 0) b.add(GCO_DESIGN, create_design(900, "CSG_PRISMS", 'a', 0, 0, 1.0));
  {
    const int p = prism(b, {0, 0, 0}, 10, 20, {0, 0, 1}, 0, 30);
    csg(b, cases, "PRISM_PLAIN", {{{0, p, 0}}}, {6000, 2 * (200 + 300 + 600), 5, 10, 15});
  }
  {
    // From the plane z = 5 to the end length 30.
    const double n[3] = {0, 0, 1}, org[3] = {0, 0, 5}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    Slot_spec g;
    g.usage = 'g';
    const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], -5.0, org, u, v), g);
    const int p = prism(b, {30, 0, 0}, 10, 20, {0, 0, 1}, 0, 30, {plane}, {3});
    csg(b, cases, "PRISM_LIMIT_PLANE", {{{0, p, 0}}}, {5000, 2 * (200 + 250 + 500), 35, 10, 17.5});
  }
  {
    // A plate 100 x 100 x 10 minus a 10 x 10 prism through it.
    FEATURE_INFO* info = create_feature_info(0);
    const double origin[3] = {100, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, l[3] = {100, 100, 10};
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
    solid->primitive = create_ppipd(GCO_PSOL_MODE, info, origin, x, y, z, l, exprs);
    free_feature_info(&info);
    Slot_spec g;
    g.usage = 'g';
    const int plate = b.add(GCO_PRIMSOL, solid, g);
    const int top = pf::add_plane_face(b, {100, 0, 10}, {1, 0, 0}, {0, 1, 0},
                                       {{{100, 0, 10}, {200, 0, 10}, {200, 100, 10}, {100, 100, 10}}});
    const int bottom = pf::add_plane_face(b, {100, 0, 0}, {0, 1, 0}, {1, 0, 0},
                                          {{{100, 0, 0}, {100, 100, 0}, {200, 100, 0}, {200, 0, 0}}});
    const int p = prism(b, {140, 40, 20}, 10, 10, {0, 0, -1}, 0, 50, {}, {}, {top, bottom});
    const double v = 100000 - 1000;
    csg(b, cases, "PLATE_MINUS_PRISM", {{{3, plate, p}}},
        {v, 2 * (10000 - 100) + 4 * 1000 + 4 * 100, (100000 * 150 - 1000 * 145) / v, (100000 * 50 - 1000 * 45) / v, 5});
  }
  return cases;
}

}  // namespace nx_samples
