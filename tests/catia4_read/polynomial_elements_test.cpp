// The polynomial curve and surface elements: each B-spline made from a
// power-form chain or patch net is evaluated against the polynomials it
// came from, in both model forms, and every decoder is fed cut and
// over-counted data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/geometry/curve_elements.h"
#include "catia4/decode/geometry/polynomial_patches.h"
#include "catia4/decode/geometry/polynomial_segments.h"
#include "catia4/file/numbers.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Power_patch;
using c4test::Power_segment;

// A chain whose segments join in position: each segment's constant terms
// are the end of the one before; `rest` gives the other coefficients.
std::vector<Power_segment> joined(const std::array<double, 3>& start,
                                  const std::vector<std::array<std::vector<double>, 3>>& rest) {
  std::vector<Power_segment> out;
  std::array<double, 3> at = start;
  for (const auto& r : rest) {
    Power_segment s;
    std::vector<double>* c[3] = {&s.x, &s.y, &s.z};
    for (int d = 0; d < 3; ++d) {
      c[d]->push_back(at[d]);
      c[d]->insert(c[d]->end(), r[d].begin(), r[d].end());
      at[d] = 0;
      for (double v : *c[d]) at[d] += v;
    }
    out.push_back(s);
  }
  return out;
}

std::array<double, 3> segment_point(const Power_segment& s, double u) {
  return {c4test::power_value(s.x, u), c4test::power_value(s.y, u), c4test::power_value(s.z, u)};
}

std::array<double, 3> curve_point(PCURVE* c, double t) {
  std::array<double, 3> p{};
  EXPECT_EQ(eval_pcurve(c, 1, &t, 0, p.data()), 0);
  return p;
}

// The distinct knots of a curve: the joints of its segments.
std::vector<double> joints(const PCURVE* c) {
  std::vector<double> k(c->knots, c->knots + c->npoints + c->degree - 1);
  k.erase(std::unique(k.begin(), k.end()), k.end());
  return k;
}

void expect_near3(const std::array<double, 3>& a, const std::array<double, 3>& b, double tol) {
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(a[d], b[d], tol) << "coordinate " << d;
}

class Polynomial_element_test : public Catia4_form_test {
 protected:
  PCURVE* read_curve(const std::vector<double>& data) {
    void* record = nullptr;
    EXPECT_EQ(read_curve_data(1, 7, data.data(), static_cast<int>(data.size()), &record), 0);
    return static_cast<PCURVE*>(record);
  }
};

// Three segments of different speeds and degrees (a quadratic among cubics).
std::vector<Power_segment> sample_chain() {
  return joined({1, 2, 3}, {{{{4, -1, 0.5}, {0.5, 2, -1}, {0, 0.3, 0.1}}},
                            {{{1, 0.5, 0}, {-2, 0, 0}, {1, 0, 0}}},
                            {{{0.2, 0.1, -0.05}, {3, -1, 0.2}, {-0.5, 0.5, 0.25}}}});
}

TEST_P(Polynomial_element_test, WholeChainAgreesWithTheSegmentsAtSampleParameters) {
  const auto chain = sample_chain();
  PCURVE* c = read_curve(curve_record(GetParam(), 1, 3, 0, 1, chain));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->degree, 3);
  EXPECT_EQ(c->npoints, 10);
  EXPECT_EQ(c->trim_flag, 0);
  const auto k = joints(c);
  ASSERT_EQ(k.size(), 4u);
  for (size_t seg = 0; seg < 3; ++seg)
    for (double u : {0.0, 0.1, 0.37, 0.5, 0.8, 1.0})
      expect_near3(curve_point(c, k[seg] + u * (k[seg + 1] - k[seg])), segment_point(chain[seg], u), 1e-9);
  // The chain evaluation agrees with the same polynomials.
  std::vector<double> x(12), y(12), z(12);
  const auto data = curve_record(GetParam(), 1, 3, 0, 1, chain);
  ASSERT_EQ(get_segment_coefficients(data.data(), static_cast<int>(data.size()), 4, 3, x.data(), y.data(), z.data()),
            0);
  const double t[3] = {0.25, 1.5, 2.75};
  double p[9];
  eval_segment_chain(3, t, 3, 4, x.data(), y.data(), z.data(), p);
  for (int i = 0; i < 3; ++i)
    expect_near3({p[3 * i], p[3 * i + 1], p[3 * i + 2]}, segment_point(chain[i], t[i] - i), 1e-12);
  free_pcurve(&c);
}

TEST_P(Polynomial_element_test, TrimmedChainStartsAndEndsInsideItsSegments) {
  const auto chain = sample_chain();
  PCURVE* c = read_curve(curve_record(GetParam(), 2, 3, 0.25, 0.5, chain));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->trim_flag, 1);
  expect_near3(curve_point(c, c->extents[0]), segment_point(chain[1], 0.25), 1e-9);
  expect_near3(curve_point(c, c->extents[1]), segment_point(chain[2], 0.5), 1e-9);
  free_pcurve(&c);
}

TEST_P(Polynomial_element_test, ClosedChainUsedAcrossItsStartIsCutToThatStretch) {
  // A closed loop of three segments: the last ends where the first starts.
  auto chain = joined({0, 0, 0}, {{{{3, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, {{{-1, 0, 0}, {2, 0, 0}, {0, 0, 0}}}});
  Power_segment back;
  const auto end = segment_point(chain[1], 1);
  back.x = {end[0], -end[0], 0};
  back.y = {end[1], -end[1] + 0.5, -0.5};
  back.z = {0, 0, 0};
  chain.push_back(back);
  PCURVE* c = read_curve(curve_record(GetParam(), 3, 4, 0.5, 0.5, chain));
  ASSERT_NE(c, nullptr);
  const double lo = c->trim_flag ? c->extents[0] : c->knots[0];
  const double hi = c->trim_flag ? c->extents[1] : c->knots[c->npoints + c->degree - 2];
  expect_near3(curve_point(c, lo), segment_point(chain[2], 0.5), 1e-9);
  expect_near3(curve_point(c, hi), segment_point(chain[0], 0.5), 1e-9);
  free_pcurve(&c);
}

TEST_P(Polynomial_element_test, DraftingCurveLiesInItsPlane) {
  const auto chain = sample_chain();
  const auto data = curve_record(GetParam(), 1, 3, 0, 1, chain, 2);
  void* record = nullptr;
  ASSERT_EQ(dr_cat_dcrv(data.data(), static_cast<int>(data.size()), &record), 0);
  PCURVE* c = static_cast<PCURVE*>(record);
  const auto k = joints(c);
  for (size_t seg = 0; seg < 3; ++seg) {
    auto expected = segment_point(chain[seg], 0.4);
    expected[2] = 0;
    expect_near3(curve_point(c, k[seg] + 0.4 * (k[seg + 1] - k[seg])), expected, 1e-9);
  }
  free_pcurve(&c);
}

// A global bicubic F(U, V); patch (i, j) holds F(i + s, j + t) in power form.
double global_f(int d, double u, double v) {
  switch (d) {
    case 0: return u + 0.1 * u * u * v - 0.05 * u * u * u;
    case 1: return v + 0.2 * u * v * v + 0.01 * v * v * v * u;
    default: return 0.3 * u * v + 0.02 * u * u * u * v * v * v - 0.1 * v * v;
  }
}

// Power coefficients of F(i + s, j + t) by sampling and solving on a 4 x 4
// grid (the Vandermonde system of the cubic basis).
Power_patch patch_of(int i, int j) {
  Power_patch p;
  p.cu = p.cv = 4;
  std::vector<double>* out[3] = {&p.x, &p.y, &p.z};
  // Inverse of the 4 x 4 Vandermonde matrix at 0, 1/3, 2/3, 1.
  const double nodes[4] = {0, 1.0 / 3, 2.0 / 3, 1};
  double inv[4][4];
  {
    double a[4][8];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        a[r][c] = std::pow(nodes[r], c);
        a[r][4 + c] = r == c;
      }
    for (int c = 0; c < 4; ++c) {
      int piv = c;
      for (int r = c; r < 4; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
      const double f = a[c][c];
      for (int k = 0; k < 8; ++k) a[c][k] /= f;
      for (int r = 0; r < 4; ++r)
        if (r != c) {
          const double g = a[r][c];
          for (int k = 0; k < 8; ++k) a[r][k] -= g * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) inv[r][c] = a[r][4 + c];
  }
  for (int d = 0; d < 3; ++d) {
    out[d]->assign(16, 0.0);
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) {
        double v = 0;
        for (int b = 0; b < 4; ++b)
          for (int a = 0; a < 4; ++a) v += inv[k][a] * inv[l][b] * global_f(d, i + nodes[a], j + nodes[b]);
        (*out[d])[static_cast<size_t>(l * 4 + k)] = v;
      }
  }
  return p;
}

TEST_P(Polynomial_element_test, NearlyCollapsedSideBecomesOnePoint) {
  // A bilinear patch whose side at s = 0 is 0.0005 long: within the
  // degenerate-side tolerance, so its two poles are made one.
  Power_patch p;
  p.cu = 2;
  p.cv = 2;
  p.x = {0, 1, 0, 0};
  p.y = {0, 0, 0.0005, 1};
  p.z = {0, 0, 0, 0};
  const auto data = c4test::surface_record(GetParam(), 1, 1, {p});
  void* record = nullptr;
  ASSERT_EQ(read_surface_data(1, 9, data.data(), static_cast<int>(data.size()), &record), 0);
  PSURFACE* s = static_cast<PSURFACE*>(record);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->ncols, 2);
  ASSERT_EQ(s->nrows, 2);
  const bool column = s->rows[0][0][0] == s->rows[1][0][0] && s->rows[0][0][1] == s->rows[1][0][1];
  const bool row = s->rows[0][0][0] == s->rows[0][1][0] && s->rows[0][0][1] == s->rows[0][1][1];
  EXPECT_TRUE(column || row) << s->rows[0][0][1] << " " << s->rows[1][0][1] << " " << s->rows[0][1][1];
  free_psurface(&s);
}

TEST_P(Polynomial_element_test, BicubicNetOfTwoByThreePatchesAgreesWithThePatches) {
  std::vector<Power_patch> patches;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) patches.push_back(patch_of(i, j));
  const auto data = c4test::surface_record(GetParam(), 2, 3, patches);
  void* record = nullptr;
  ASSERT_EQ(read_surface_data(1, 9, data.data(), static_cast<int>(data.size()), &record), 0);
  PSURFACE* s = static_cast<PSURFACE*>(record);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ncols, 7);
  EXPECT_EQ(s->nrows, 10);
  EXPECT_EQ(std::vector<double>(s->uknots, s->uknots + 9), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(std::vector<double>(s->vknots, s->vknots + 12),
            (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      const Power_patch& p = patches[static_cast<size_t>(i * 3 + j)];
      for (double a : {0.0, 0.3, 0.75, 1.0})
        for (double b : {0.0, 0.45, 1.0}) {
          const double uv[2] = {i + a, j + b};
          double got[3];
          ASSERT_EQ(eval_psurface_point(s, 1, uv, got), 0);
          EXPECT_NEAR(got[0], c4test::patch_value(p.x, 4, 4, a, b), 1e-9);
          EXPECT_NEAR(got[1], c4test::patch_value(p.y, 4, 4, a, b), 1e-9);
          EXPECT_NEAR(got[2], c4test::patch_value(p.z, 4, 4, a, b), 1e-9);
          EXPECT_NEAR(got[2], global_f(2, i + a, j + b), 1e-9);
        }
    }
  free_psurface(&s);
}

TEST_P(Polynomial_element_test, ContinuityFitMergesTheSmoothJointsOfANet) {
  // The 2 x 3 net of one global bicubic: under "cont" every joint is C2, so
  // the fit keeps single knots (5 x 6 poles) and stays on the patches.
  std::vector<Power_patch> patches;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) patches.push_back(patch_of(i, j));
  const auto data = c4test::surface_record(GetParam(), 2, 3, patches);
  run_settings.catia4_reader.cont = 1;
  run_settings.catia4_reader.cont_tol = 0.001;
  void* record = nullptr;
  ASSERT_EQ(read_surface_data(1, 9, data.data(), static_cast<int>(data.size()), &record), 0);
  PSURFACE* s = static_cast<PSURFACE*>(record);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ncols, 5);
  EXPECT_EQ(s->nrows, 6);
  // Break points: the distinct knots of each direction.
  std::vector<double> ub(s->uknots, s->uknots + s->ncols + 2), vb(s->vknots, s->vknots + s->nrows + 2);
  ub.erase(std::unique(ub.begin(), ub.end()), ub.end());
  vb.erase(std::unique(vb.begin(), vb.end()), vb.end());
  ASSERT_EQ(ub.size(), 3u);
  ASSERT_EQ(vb.size(), 4u);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      for (double a : {0.0, 0.3, 1.0})
        for (double b : {0.0, 0.55, 1.0}) {
          const double uv[2] = {ub[i] + a * (ub[i + 1] - ub[i]), vb[j] + b * (vb[j + 1] - vb[j])};
          double got[3];
          ASSERT_EQ(eval_psurface_point(s, 1, uv, got), 0);
          for (int d = 0; d < 3; ++d) EXPECT_NEAR(got[d], global_f(d, i + a, j + b), 1e-3) << i << j << a << b;
        }
  free_psurface(&s);
  // Without "cont" the same net keeps every patch joint: 7 x 10.
  run_settings.catia4_reader.cont = 0;
  ASSERT_EQ(read_surface_data(1, 9, data.data(), static_cast<int>(data.size()), &record), 0);
  s = static_cast<PSURFACE*>(record);
  EXPECT_EQ(s->ncols, 7);
  EXPECT_EQ(s->nrows, 10);
  free_psurface(&s);
}

TEST_P(Polynomial_element_test, DispatchGivesCurveAndSurfaceEntities) {
  const auto data = curve_record(GetParam(), 1, 3, 0, 1, sample_chain());
  HEntity_definition slot{};
  ASSERT_EQ(dr_cat_ent(1, 7, data.data(), static_cast<int>(data.size()), 3, 0, 12, 'n', &slot), 0);
  ASSERT_NE(slot.header, nullptr);
  EXPECT_EQ(slot.header->entity_type, GCO_PCURVE);
  EXPECT_EQ(static_cast<PCURVE*>(slot.entity)->record_type, 6);
  PCURVE* c = static_cast<PCURVE*>(slot.entity);
  free_pcurve(&c);
  free_entity_header(&slot.header);
  EXPECT_TRUE(dr_cat_ent_reads(5));
  EXPECT_TRUE(dr_cat_ent_reads(89));
}

// Every cut of the data and every over-large count fails cleanly.
TEST_P(Polynomial_element_test, CutAndOverCountedDataIsRefused) {
  const auto curve = curve_record(GetParam(), 2, 3, 0.25, 0.5, sample_chain());
  for (size_t n = 0; n < curve.size(); ++n) {
    std::vector<double> cut(curve.begin(), curve.begin() + static_cast<long>(n));
    void* record = nullptr;
    EXPECT_EQ(read_curve_data(1, 7, cut.empty() ? nullptr : cut.data(), static_cast<int>(n), &record), -1) << n;
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(dr_cat_dcrv(cut.empty() ? nullptr : cut.data(), static_cast<int>(n), &record), -1) << n;
  }
  std::vector<Power_patch> patches;
  for (int i = 0; i < 2; ++i) patches.push_back(patch_of(i, 0));
  const auto surface = c4test::surface_record(GetParam(), 2, 1, patches);
  for (size_t n = 0; n < surface.size(); ++n) {
    std::vector<double> cut(surface.begin(), surface.begin() + static_cast<long>(n));
    void* record = nullptr;
    EXPECT_EQ(read_surface_data(1, 9, cut.empty() ? nullptr : cut.data(), static_cast<int>(n), &record), -1) << n;
    EXPECT_EQ(record, nullptr);
  }
  void* record = nullptr;
  // Segment count beyond the data; a wrap of more than one turn; a last
  // segment before the first.
  for (const auto& bad : {curve_record(GetParam(), 1, 3, 0, 1, sample_chain(), 3, 3000),
                          curve_record(GetParam(), 1, 7, 0, 0.5, sample_chain()),
                          curve_record(GetParam(), 3, 2, 0, 0.5, sample_chain())}) {
    EXPECT_EQ(read_curve_data(1, 7, bad.data(), static_cast<int>(bad.size()), &record), -1);
    EXPECT_EQ(record, nullptr);
  }
  // A patch count beyond the data and a coefficient count beyond any order.
  auto over = c4test::surface_record(GetParam(), 40, 40, patches);
  EXPECT_EQ(read_surface_data(1, 9, over.data(), static_cast<int>(over.size()), &record), -1);
  Power_patch huge = patches[0];
  auto big = c4test::surface_record(GetParam(), 1, 1, {huge});
  reinterpret_cast<unsigned char*>(big.data())[8 * 4 + 2] = 0x7f;  // cu
  EXPECT_EQ(read_surface_data(1, 9, big.data(), static_cast<int>(big.size()), &record), -1);
  EXPECT_EQ(record, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, Polynomial_element_test, ::testing::Values(Form::aix, Form::mvs));

// --- the segment routines on native arrays ---

class Segment_routines_test : public Gcv_test {};

TEST_F(Segment_routines_test, PowerBasisToBezier) {
  const double x[3] = {1, 2, 3}, y[3] = {0, 0, 0}, z[3] = {5, 0, 0};
  const double r[3] = {0, 0, 5};
  double p[9];
  power_basis_to_bezier(x, y, z, 2, r, p);
  EXPECT_DOUBLE_EQ(p[0], 1);
  EXPECT_DOUBLE_EQ(p[3], 2);
  EXPECT_DOUBLE_EQ(p[6], 6);
  EXPECT_DOUBLE_EQ(p[2], 0);  // relative to the reference point
}

TEST_F(Segment_routines_test, BezierSubrangeKeepsThePartBetweenItsParameters) {
  // x(s) = s^3 as a cubic Bezier: 0, 0, 0, 1.
  double p[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  bezier_subrange(0.25, 0.75, 3, p);
  // The kept part runs from 0.25^3 to 0.75^3 and, on its own parameter w,
  // is (0.25 + 0.5 w)^3: Bezier points from its power coefficients.
  const double a0 = 0.015625, a1 = 3 * 0.0625 * 0.5, a2 = 3 * 0.25 * 0.25, a3 = 0.125;
  const double expected[4] = {a0, a0 + a1 / 3, a0 + 2 * a1 / 3 + a2 / 3, a0 + a1 + a2 + a3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[3 * i], expected[i], 1e-12);
}

TEST_F(Segment_routines_test, ChainEvaluationExtrapolatesTheLastSegment) {
  // Three linear segments x = k + s (k the segment), m = 2.
  const double x[6] = {0, 1, 1, 1, 2, 1}, y[6] = {}, z[6] = {};
  const double t[2] = {2.5, 3.2};
  double p[6];
  eval_segment_chain(2, t, 3, 2, x, y, z, p);
  EXPECT_DOUBLE_EQ(p[0], 2.5);
  EXPECT_DOUBLE_EQ(p[3], 3.2);
}

TEST_F(Segment_routines_test, CurveLimitsTable) {
  struct Case {
    int first, last;
    double u0, u1;
    int result, out_first, out_last;
    double out_u0, out_u1;
  };
  // Three linear segments spanning 1.5 in x + y each.
  const std::vector<Power_segment> chain = joined({0, 0, 0}, {{{{1}, {0.5}, {0}}}, {{{1}, {0.5}, {0}}},
                                                              {{{1}, {0.5}, {0}}}});
  const Case cases[] = {
      {1, 3, 0, 1, 0, -1, 3, 0, 1},               // whole chain
      {1, 3, 0.9995, 1, 1, 0, 3, 0, 1},           // negligible rest of the first segment
      {1, 3, 0.99, 1, 1, -1, 3, 0.99, 1},         // not negligible
      {1, 3, 0.2, 0.0005, 1, -1, 2, 0.2, 1},      // negligible start of the last segment
      {2, 3, 0.5, 0.5, 1, 0, 3, 0.5, 0.5},        // two segments used
      {3, 4, 0.5, 0.5, 1, 1, 4, 0.5, 0.5},        // across the start
      {1, 7, 0.5, 0.5, -1, 0, 0, 0, 0},           // more than one extra turn
  };
  for (const Case& c : cases) {
    const auto data = curve_record(Form::aix, c.first, c.last, c.u0, c.u1, chain);
    int f = 0, l = 0;
    double a = 0, b = 0;
    const int r = curve_limits(data.data(), static_cast<int>(data.size()), 3, 3, &f, &l, &a, &b);
    EXPECT_EQ(r, c.result) << c.first << " " << c.last << " " << c.u0 << " " << c.u1;
    if (r < 0) continue;
    EXPECT_EQ(f, c.out_first);
    EXPECT_EQ(l, c.out_last);
    EXPECT_DOUBLE_EQ(a, c.out_u0);
    EXPECT_DOUBLE_EQ(b, c.out_u1);
  }
}

// Coefficient arrays of a chain (m per segment).
struct Arrays {
  int count, m;
  std::vector<double> x, y, z;
};
Arrays arrays_of(const std::vector<Power_segment>& chain) {
  Arrays a{static_cast<int>(chain.size()), static_cast<int>(chain[0].x.size()), {}, {}, {}};
  for (const auto& s : chain) {
    a.x.insert(a.x.end(), s.x.begin(), s.x.end());
    a.y.insert(a.y.end(), s.y.begin(), s.y.end());
    a.z.insert(a.z.end(), s.z.begin(), s.z.end());
  }
  return a;
}

TEST_F(Segment_routines_test, TinySegmentOnTheLineIsDroppedAndOneOffTheLineKept) {
  run_settings.units = 1;
  struct Case {
    double dx, dy;
    int poles;
  };
  for (const Case& c : {Case{0.005, 0, 7}, Case{0.004, 0.002, 10}}) {
    // A straight cubic from 0 to 10, then a segment of legs adding up to
    // about 0.005 whose first leg is zero, then another straight segment.
    Power_segment a{{0, 10, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    Power_segment tiny{{10, 0, 0, c.dx}, {0, 0, 0, c.dy}, {0, 0, 0, 0}};
    Power_segment b{{10 + c.dx, 6, 0, 0}, {c.dy, 0, 0, 0}, {0, 0, 0, 0}};
    const Arrays ar = arrays_of({a, tiny, b});
    Segment_bspline out;
    ASSERT_EQ(v4_process_point_sequence(3, 3, ar.x.data(), ar.y.data(), ar.z.data(), 0, 0, 1, 2, out), 0);
    EXPECT_EQ(out.npoles, c.poles) << c.dy;
    EXPECT_EQ(static_cast<int>(out.knots.size()), out.npoles + 2);
  }
}

TEST_F(Segment_routines_test, ClosedFirstSegmentTakesItsLengthFromItsLastLeg) {
  // A loop x = 6 s - 6 s^2 (starts and ends at 0): Bezier 0, 2, 2, 0.
  Power_segment loop{{0, 6, -6, 0}, {0, 0, 3, -3}, {0, 0, 0, 0}};
  const Arrays ar = arrays_of({loop});
  Segment_bspline out;
  ASSERT_EQ(v4_process_point_sequence(1, 3, ar.x.data(), ar.y.data(), ar.z.data(), 0, 0, 1, 0, out), 0);
  // Last leg from (2, 1) to (0, 0): sqrt 5, times the degree.
  EXPECT_NEAR(out.knots.back(), 3 * std::sqrt(5.0), 1e-12);
}

TEST_F(Segment_routines_test, ContinuityOrdersAtCornerSmoothAndStoppedJoints) {
  // A corner between two straight cubics.
  const Arrays corner = arrays_of({{{0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}});
  // One cubic X(U) = U + U^2/4 - U^3/8 split at U = 1 into two segments.
  auto shifted = [](double k) {
    // X(k + s) = (k + k^2/4 - k^3/8) + (1 + k/2 - 3k^2/8) s + (1/4 - 3k/8) s^2 - s^3/8
    return Power_segment{{k + k * k / 4 - k * k * k / 8, 1 + k / 2 - 3 * k * k / 8, 0.25 - 3 * k / 8, -0.125},
                         {0, 0, 0, 0},
                         {0, 0, 0, 0}};
  };
  const Arrays smooth = arrays_of({shifted(0), shifted(1)});
  // A segment whose end derivative is zero (a point).
  const Arrays stopped = arrays_of({{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
  struct Case {
    const Arrays* a;
    int order;
  };
  for (const Case& c : {Case{&corner, 0}, Case{&smooth, 2}, Case{&stopped, 0}}) {
    std::vector<double> t;
    std::vector<int> orders;
    segment_continuity(c.a->count, 3, c.a->x.data(), c.a->y.data(), c.a->z.data(), 0.001, t, orders);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0], c.order);
    for (double v : t) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST_F(Segment_routines_test, ContinuityFitStaysOnTheChain) {
  struct Case {
    std::vector<Power_segment> chain;
    int multiplicity;  // of the joint knot
  };
  const auto smooth = [](double k) {
    return Power_segment{{k + k * k / 4 - k * k * k / 8, 1 + k / 2 - 3 * k * k / 8, 0.25 - 3 * k / 8, -0.125},
                         {k * k, 2 * k, 1, 0},
                         {0, 0, 0, 0}};
  };
  const Case cases[] = {
      {{{{0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}}, 3},
      {{smooth(0), smooth(1)}, 1},
  };
  for (const Case& c : cases) {
    const Arrays a = arrays_of(c.chain);
    Segment_bspline out;
    ASSERT_EQ(fit_continuous_bspline(2, 3, a.x.data(), a.y.data(), a.z.data(), 0, 0, 1, 1, 0.001, out), 0);
    EXPECT_EQ(out.npoles, 4 + c.multiplicity);
    std::vector<double> poles;
    for (int i = 0; i < out.npoles; ++i) {
      for (int d = 0; d < 3; ++d) poles.push_back(out.poles[3 * i + d]);
      poles.push_back(1);
    }
    const double extents[2] = {out.start, out.end};
    PCURVE* pc = create_pcurve(PCURVE_MODE_NURBS, 3, out.npoles, poles.data(), out.knots.data(), out.reference, 0,
                               extents, 0, 0, 0, 0, 0);
    ASSERT_NE(pc, nullptr);
    auto k = joints(pc);
    ASSERT_EQ(k.size(), 3u);
    for (int seg = 0; seg < 2; ++seg)
      for (double u : {0.0, 0.2, 0.5, 0.9, 1.0})
        expect_near3(curve_point(pc, k[seg] + u * (k[seg + 1] - k[seg])), segment_point(c.chain[seg], u), 0.001);
    free_pcurve(&pc);
  }
}

TEST_F(Segment_routines_test, ContinuityToleranceOfTheRun) {
  run_settings.units = 25.4;
  EXPECT_DOUBLE_EQ(continuity_tolerance(), 0.001);
  run_settings.units = 1;
  EXPECT_DOUBLE_EQ(continuity_tolerance(), 0.025);
  run_settings.units = 10;
  EXPECT_DOUBLE_EQ(continuity_tolerance(), 0.0025);
  run_settings.catia4_reader.cont_tol = 0.05;
  EXPECT_DOUBLE_EQ(continuity_tolerance(), 0.05);
}

TEST_F(Segment_routines_test, PartialDegeneracyCodes) {
  // Bilinear net of 2 columns and 3 rows: row 1 of column 0 on the corner.
  struct Case {
    double col1_row1_y;
    int code;
  };
  for (const Case& c : {Case{0, 5}, Case{0.5, 6}}) {
    const double poles[] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, c.col1_row1_y, 0, 1,
                            0, 1, 0, 1, 1, 1, 0, 1};
    const double uk[] = {0, 1}, vk[] = {0, 1, 2}, origin[] = {0, 0, 0};
    PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 3, poles, 0.0, uk, vk, origin, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    run_error_flag = 0;
    check_psurface_degeneracy(s, 1e-4);
    EXPECT_EQ(s->pdegen, c.code);
    EXPECT_EQ(run_error_flag, 1);
    free_psurface(&s);
  }
}

}  // namespace
