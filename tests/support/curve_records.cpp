// Test-only builders for the curve and surface records.
#include "tests/support/curve_records.h"

#include <gtest/gtest.h>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "tests/support/record_compare.h"

namespace curve_fixtures {

std::vector<double> flat_poles(const std::vector<std::vector<double>>& poles) {
  std::vector<double> flat;
  for (const auto& p : poles) flat.insert(flat.end(), p.begin(), p.end());
  return flat;
}

PCURVE* nurbs_pcurve(int degree, const std::vector<std::vector<double>>& poles,
                     const std::vector<double>& knots, const std::vector<double>& origin,
                     short trim_flag, const std::vector<double>& extents, short rational) {
  const std::vector<double> flat = flat_poles(poles);
  return create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(degree),
                       static_cast<short>(poles.size()), flat.data(), knots.data(), origin.data(),
                       trim_flag, extents.data(), static_cast<short>(0), rational,
                       static_cast<short>(0), static_cast<short>(0), static_cast<short>(0));
}

std::vector<double> pcurve_knots(const PCURVE* curve) {
  if (!curve || !curve->knots) return {};
  return std::vector<double>(curve->knots, curve->knots + curve->npoints + curve->degree - 1);
}

}  // namespace curve_fixtures

// ---- comparisons ---------------------------------------------------------
namespace curve_fixtures {

void expect_same_curve_record(int type, const void* expected, const void* actual) {
  ASSERT_EQ(expected == nullptr, actual == nullptr) << "type " << type;
  if (!expected) return;
  Differences differences;
  if (type == GCO_GENERATOR) {
    compare_generator(expected, actual, differences);
  } else {
    compare_records(type, expected, actual, differences);
  }
  EXPECT_TRUE(differences.empty()) << differences.joined();
}

// ---- a record of every type ----------------------------------------------
namespace {
// Values that need all 17 digits to read back.
constexpr double kThird = 1.0 / 3.0;
constexpr double kTiny = 1e-300;

GENERATOR* held(int type, void* record) {
  GENERATOR* g = create_generator(GENERATOR_MODE_COPY, type, &record);
  release_curve_record(type, record);
  return g;
}

STRING* line_string(double x0, double y0, double z0, double x1, double y1, double z1) {
  return create_string(STRING_ITEM_LINE, x0, y0, z0, x1, y1, z1, STRING_ITEM_END);
}

PSURFACE* nurbs_surface() {
  std::vector<double> poles;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) poles.insert(poles.end(), {c + kThird, r - 0.1, r * c * 0.7, 1 + 0.5 * c});
  }
  const double uknots[4] = {0, 0, 1.5, 1.5}, vknots[3] = {-1, 0.25, 2}, origin[3] = {kThird, -7, 1e6};
  return create_psurface(PSURFACE_MODE_NURBS, 2, 1, 3, 3, poles.data(), 2.5, uknots, vknots, origin,
                         1, 0, 1, 1, 0, -3, 32767);
}
}  // namespace

std::vector<Curve_case> curve_cases() {
  std::vector<Curve_case> cases;
  cases.push_back({GCO_POINT, "point", create_point(POINT_MODE_VALUES, kThird, -kTiny, 1e17)});
  const double vertex[3] = {0.1, -0.2, 0.3};
  const double orient[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  cases.push_back({GCO_CONIC, "arc", create_conic(CONIC_MODE_ARC, vertex, 2.5, -kThird, 2.0, orient)});
  cases.push_back({GCO_CONIC, "ellipse",
                   create_conic(CONIC_MODE_ELLIPSE, vertex, 0.7, 3.0, 1.25, 0.0, 6.0, orient)});
  cases.push_back({GCO_CONIC, "hyperbola",
                   create_conic(CONIC_MODE_HYPERBOLA, vertex, -0.7, 3.0, 1.25, -1.0, 1.0, orient)});
  cases.push_back({GCO_CONIC, "parabola",
                   create_conic(CONIC_MODE_PARABOLA, vertex, 0.2, 4.0, -2.0, 3.0, orient)});
  const double three[9] = {0, 0, 0, kThird, 1, 2, -5, 6, 1e-5};
  cases.push_back({GCO_STRING, "string",
                   create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_END)});
  cases.push_back({GCO_STRING, "string of two sections",
                   create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_LINE, 1.0, 2.0,
                                 3.0, 4.0, 5.0, 6.0, STRING_ITEM_END)});
  cases.push_back({GCO_PCURVE, "nurbs pcurve",
                   nurbs_pcurve(2, {{0, 0, 0, 1}, {1, kThird, 0, 0.5}, {2, 0, -1, 1}, {3, 1, 1, 2}},
                                {0, 0, 0.4, 1, 1}, {10, 20, 30}, 1, {0.1, 0.9}, 1)});
  const double poles[16] = {0, 0, 0, 1, 1, 2, 0, 1, 2, -2, kThird, 1, 3, 0, 0, 1};
  cases.push_back({GCO_PCURVE, "bspline pcurve", create_pcurve(PCURVE_MODE_BSPLINE, 2, 4, poles)});
  cases.push_back({GCO_PCURVE, "bezier pcurve", create_pcurve(PCURVE_MODE_BEZIER, 3, 4, poles)});
  const int ids[3] = {5, 9, 2}, dirs[3] = {1, -1, 1}, cont[3] = {0, 2, 1};
  cases.push_back({GCO_COMP_CRV, "comp_crv",
                   create_comp_crv(COMP_CRV_MODE_VALUES, 3, ids, dirs, cont, 1, kThird)});
  const CST_CODE_PAIR pairs[4] = {{1, 111}, {2, 1}, {3, 10}, {-4, 0}};
  std::vector<double> flat;
  for (int i = 0; i < 3 + 6 + 1 + 3 + 1 + 3 + 3 + 3; ++i) flat.push_back(i * kThird);
  cases.push_back({GCO_CST, "cst", create_cst(CST_MODE_VALUES, 4, -1, pairs, flat.data())});
  const std::vector<double> grid = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, kThird, 1,
                                    0, 2, 0, 1, 1, 2, 0, 1};
  cases.push_back({GCO_PSURFACE, "bspline psurface",
                   create_psurface(PSURFACE_MODE_BSPLINE, 1, 2, 2, 3, grid.data(), -0.5)});
  cases.push_back({GCO_PSURFACE, "nurbs psurface", nurbs_surface()});
  const double org[3] = {1, 2, 3}, u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
  cases.push_back({GCO_PLANE, "plane", create_plane(PLANE_MODE_VALUES, 1.0, 0.0, 0.0, -1.0, org, u, v)});
  {
    void* directrix = line_string(0, 0, 0, 0, 0, 4);
    void* surface = nurbs_surface();
    cases.push_back({GCO_TCYLINDER, "tcylinder on a psurface",
                     create_tcylinder(TCYLINDER_MODE_VALUES, -1.0, kThird, GCO_STRING, &directrix,
                                      GCO_PSURFACE, &surface)});
    release_curve_record(GCO_STRING, directrix);
    release_curve_record(GCO_PSURFACE, surface);
  }
  cases.push_back({GCO_TCYLINDER, "tcylinder", create_tcylinder(-1)});
  {
    STRING* axis = line_string(0, 0, 0, 0, 0, 1);
    GENERATOR* generator = held(GCO_PCURVE, nurbs_pcurve(1, {{1, 0, 0, 1}, {2, 0, 1, 1}}, {0, 1}));
    cases.push_back({GCO_SREVOLUTION, "srevolution",
                     create_srevolution(SREVOLUTION_MODE_VALUES, 0.5, 3.0, &axis, &generator)});
    free_string(&axis);
    free_generator(&generator);
  }
  {
    RSURFACE* base = create_rsurface(-1);
    GENERATOR* point = create_generator(-1);
    RSURFACE* ruled = create_rsurface(RSURFACE_MODE_VALUES, 1, 1, -kThird, 0.75, &base->point_string,
                                      &base->curves[0], &point);
    free_rsurface(&base);
    free_generator(&point);
    cases.push_back({GCO_RSURFACE, "rsurface", ruled});
  }
  return cases;
}

void release_curve_record(int type, void* record) {
  if (!record) return;
  switch (type) {
    case GCO_GENERATOR: {
      auto* g = static_cast<GENERATOR*>(record);
      free_generator(&g);
      break;
    }
    case GCO_TCYLINDER: {
      auto* t = static_cast<TCYLINDER*>(record);
      free_tcylinder(&t);
      break;
    }
    case GCO_SREVOLUTION: {
      auto* s = static_cast<SREVOLUTION*>(record);
      free_srevolution(&s);
      break;
    }
    case GCO_RSURFACE: {
      auto* r = static_cast<RSURFACE*>(record);
      free_rsurface(&r);
      break;
    }
    case GCO_PLANE: {
      auto* p = static_cast<PLANE*>(record);
      free_plane(&p);
      break;
    }
    case GCO_CST: {
      auto* c = static_cast<CST*>(record);
      free_cst(&c);
      break;
    }
    case GCO_COMP_CRV: {
      auto* c = static_cast<COMP_CRV*>(record);
      free_comp_crv(&c);
      break;
    }
    default:
      free_generator_entity(type, &record);
      break;
  }
}

}  // namespace curve_fixtures
