// Test-only builders for the curve and surface records.
#include "tests/support/curve_records.h"

#include <gtest/gtest.h>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "runtime/core/gco_error.h"

namespace curve_fixtures {

std::string gco_error_report(int code, const char* function_name) {
  return "\n%GCO_ERR% " + std::to_string(code) + " in Function [" + function_name + "]\n [" +
         gco_error_text(code) + "]\n";
}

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
namespace {

void same_string(const STRING* e, const STRING* a) {
  ASSERT_EQ(e == nullptr, a == nullptr);
  if (!e) return;
  EXPECT_EQ(a->record_type, GCO_STRING);
  ASSERT_EQ(e->nsections, a->nsections);
  for (int s = 0; s < e->nsections; ++s) {
    ASSERT_EQ(e->sections[s].npoints, a->sections[s].npoints) << "section " << s;
    for (int i = 0; i < e->sections[s].npoints; ++i) {
      EXPECT_EQ(e->sections[s].points[i].x, a->sections[s].points[i].x);
      EXPECT_EQ(e->sections[s].points[i].y, a->sections[s].points[i].y);
      EXPECT_EQ(e->sections[s].points[i].z, a->sections[s].points[i].z);
    }
  }
}

void same_conic(const CONIC* e, const CONIC* a) {
  ASSERT_EQ(e == nullptr, a == nullptr);
  if (!e) return;
  EXPECT_EQ(a->record_type, GCO_CONIC);
  EXPECT_EQ(e->type, a->type);
  EXPECT_EQ(e->vertex.x, a->vertex.x);
  EXPECT_EQ(e->vertex.y, a->vertex.y);
  EXPECT_EQ(e->vertex.z, a->vertex.z);
  EXPECT_EQ(e->theta, a->theta);
  EXPECT_EQ(e->hmajor, a->hmajor);
  EXPECT_EQ(e->hminor, a->hminor);
  EXPECT_EQ(e->start_angle, a->start_angle);
  EXPECT_EQ(e->end_angle, a->end_angle);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(e->orient[i][j], a->orient[i][j], 1e-15);
  }
}

void same_pcurve(const PCURVE* e, const PCURVE* a) {
  ASSERT_EQ(e == nullptr, a == nullptr);
  if (!e) return;
  EXPECT_EQ(a->record_type, GCO_PCURVE);
  EXPECT_EQ(e->form, a->form);
  EXPECT_EQ(e->degree, a->degree);
  ASSERT_EQ(e->npoints, a->npoints);
  for (int i = 0; i < e->npoints; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e->poles[i][k], a->poles[i][k]) << "pole " << i;
  }
  EXPECT_EQ(pcurve_knots(e), pcurve_knots(a));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e->origin[k], a->origin[k]);
  EXPECT_EQ(e->trim_flag, a->trim_flag);
  EXPECT_EQ(e->extents[0], a->extents[0]);
  EXPECT_EQ(e->extents[1], a->extents[1]);
  EXPECT_EQ(e->uniform, a->uniform);
  EXPECT_EQ(e->rational, a->rational);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e->extra_flags[k], a->extra_flags[k]);
  EXPECT_EQ(a->cache, nullptr);
}

void same_psurface(const PSURFACE* e, const PSURFACE* a) {
  ASSERT_EQ(e == nullptr, a == nullptr);
  if (!e) return;
  EXPECT_EQ(a->record_type, GCO_PSURFACE);
  EXPECT_EQ(e->form, a->form);
  EXPECT_EQ(e->degree_u, a->degree_u);
  EXPECT_EQ(e->degree_v, a->degree_v);
  ASSERT_EQ(e->ncols, a->ncols);
  ASSERT_EQ(e->nrows, a->nrows);
  EXPECT_EQ(e->aux_value, a->aux_value);
  for (int r = 0; r < e->nrows; ++r) {
    for (int c = 0; c < e->ncols; ++c) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(e->rows[r][c][k], a->rows[r][c][k]);
    }
  }
  ASSERT_EQ(e->uknots == nullptr, a->uknots == nullptr);
  ASSERT_EQ(e->vknots == nullptr, a->vknots == nullptr);
  if (e->uknots) {
    for (int i = 0; i < e->ncols + e->degree_u - 1; ++i) EXPECT_EQ(e->uknots[i], a->uknots[i]);
    for (int i = 0; i < e->nrows + e->degree_v - 1; ++i) EXPECT_EQ(e->vknots[i], a->vknots[i]);
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e->origin[k], a->origin[k]);
  EXPECT_EQ(e->uniform_u, a->uniform_u);
  EXPECT_EQ(e->uniform_v, a->uniform_v);
  EXPECT_EQ(e->rational, a->rational);
  EXPECT_EQ(e->uclosed, a->uclosed);
  EXPECT_EQ(e->vclosed, a->vclosed);
  EXPECT_EQ(e->extra_flags[0], a->extra_flags[0]);
  EXPECT_EQ(e->extra_flags[1], a->extra_flags[1]);
  EXPECT_EQ(a->cache, nullptr);
}

void same_generator(const GENERATOR* e, const GENERATOR* a) {
  ASSERT_EQ(e == nullptr, a == nullptr);
  if (!e) return;
  EXPECT_EQ(a->record_type, GCO_GENERATOR);
  ASSERT_EQ(e->gen_type, a->gen_type);
  expect_same_curve_record(e->gen_type, e->gen_entity, a->gen_entity);
}

}  // namespace

void expect_same_curve_record(int type, const void* expected, const void* actual) {
  ASSERT_EQ(expected == nullptr, actual == nullptr) << "type " << type;
  if (!expected) return;
  switch (type) {
    case GCO_POINT: {
      auto* e = static_cast<const POINT*>(expected);
      auto* a = static_cast<const POINT*>(actual);
      EXPECT_EQ(a->record_type, GCO_POINT);
      EXPECT_EQ(e->x, a->x);
      EXPECT_EQ(e->y, a->y);
      EXPECT_EQ(e->z, a->z);
      break;
    }
    case GCO_CONIC:
      same_conic(static_cast<const CONIC*>(expected), static_cast<const CONIC*>(actual));
      break;
    case GCO_STRING:
      same_string(static_cast<const STRING*>(expected), static_cast<const STRING*>(actual));
      break;
    case GCO_PCURVE:
      same_pcurve(static_cast<const PCURVE*>(expected), static_cast<const PCURVE*>(actual));
      break;
    case GCO_PSURFACE:
      same_psurface(static_cast<const PSURFACE*>(expected), static_cast<const PSURFACE*>(actual));
      break;
    case GCO_GENERATOR:
      same_generator(static_cast<const GENERATOR*>(expected), static_cast<const GENERATOR*>(actual));
      break;
    case GCO_TCYLINDER: {
      auto* e = static_cast<const TCYLINDER*>(expected);
      auto* a = static_cast<const TCYLINDER*>(actual);
      EXPECT_EQ(a->record_type, GCO_TCYLINDER);
      EXPECT_EQ(e->low_bound, a->low_bound);
      EXPECT_EQ(e->high_bound, a->high_bound);
      same_generator(e->directrix, a->directrix);
      same_generator(e->generator, a->generator);
      EXPECT_EQ(a->cache, nullptr);
      break;
    }
    case GCO_SREVOLUTION: {
      auto* e = static_cast<const SREVOLUTION*>(expected);
      auto* a = static_cast<const SREVOLUTION*>(actual);
      EXPECT_EQ(a->record_type, GCO_SREVOLUTION);
      same_string(e->axis, a->axis);
      EXPECT_EQ(e->start_angle, a->start_angle);
      EXPECT_EQ(e->end_angle, a->end_angle);
      same_generator(e->generator, a->generator);
      EXPECT_EQ(a->cache, nullptr);
      break;
    }
    case GCO_RSURFACE: {
      auto* e = static_cast<const RSURFACE*>(expected);
      auto* a = static_cast<const RSURFACE*>(actual);
      EXPECT_EQ(a->record_type, GCO_RSURFACE);
      EXPECT_EQ(e->jdir, a->jdir);
      EXPECT_EQ(e->pform, a->pform);
      EXPECT_EQ(e->Vstart, a->Vstart);
      EXPECT_EQ(e->Vend, a->Vend);
      same_string(e->point_string, a->point_string);
      ASSERT_EQ(e->curves == nullptr, a->curves == nullptr);
      if (e->curves) {
        same_generator(e->curves[0], a->curves[0]);
        same_generator(e->curves[1], a->curves[1]);
      }
      break;
    }
    case GCO_PLANE: {
      auto* e = static_cast<const PLANE*>(expected);
      auto* a = static_cast<const PLANE*>(actual);
      EXPECT_EQ(a->record_type, GCO_PLANE);
      EXPECT_EQ(e->a, a->a);
      EXPECT_EQ(e->b, a->b);
      EXPECT_EQ(e->c, a->c);
      EXPECT_EQ(e->d, a->d);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(e->org[k], a->org[k]);
        EXPECT_EQ(e->uvec[k], a->uvec[k]);
        EXPECT_EQ(e->vvec[k], a->vvec[k]);
      }
      break;
    }
    case GCO_CST: {
      auto* e = static_cast<const CST*>(expected);
      auto* a = static_cast<const CST*>(actual);
      EXPECT_EQ(a->record_type, GCO_CST);
      ASSERT_EQ(e->num_points, a->num_points);
      EXPECT_EQ(e->inv_dir, a->inv_dir);
      for (int p = 0; p < e->num_points; ++p) {
        const CST_PT_BLK& be = e->cst_pt_blk[p];
        const CST_PT_BLK& ba = a->cst_pt_blk[p];
        EXPECT_EQ(be.constraints, ba.constraints) << "point " << p;
        EXPECT_EQ(be.pt_lock_con, ba.pt_lock_con) << "point " << p;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(be.cst_pt[k], ba.cst_pt[k]) << "point " << p;
        int vectors = 0, scalars = 0;
        cst_constraint_counts(be.constraints, &vectors, &scalars);
        ASSERT_EQ(be.cst_vec == nullptr, ba.cst_vec == nullptr);
        for (int v = 0; v < vectors; ++v) {
          EXPECT_EQ(be.cst_vec[v].i, ba.cst_vec[v].i);
          EXPECT_EQ(be.cst_vec[v].j, ba.cst_vec[v].j);
          EXPECT_EQ(be.cst_vec[v].k, ba.cst_vec[v].k);
        }
        ASSERT_EQ(be.cst_crv == nullptr, ba.cst_crv == nullptr);
        if (be.cst_crv) {
          EXPECT_EQ(*be.cst_crv, *ba.cst_crv);
        }
      }
      break;
    }
    case GCO_COMP_CRV: {
      auto* e = static_cast<const COMP_CRV*>(expected);
      auto* a = static_cast<const COMP_CRV*>(actual);
      EXPECT_EQ(a->record_type, GCO_COMP_CRV);
      ASSERT_EQ(e->ncurves, a->ncurves);
      for (int i = 0; i < e->ncurves; ++i) {
        EXPECT_EQ(e->curve_ids[i], a->curve_ids[i]);
        EXPECT_EQ(e->directions[i], a->directions[i]);
        EXPECT_EQ(e->continuity[i], a->continuity[i]);
      }
      EXPECT_EQ(e->closed, a->closed);
      EXPECT_EQ(e->tolerance, a->tolerance);
      break;
    }
    default:
      ADD_FAILURE() << "no comparison for type " << type;
  }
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
