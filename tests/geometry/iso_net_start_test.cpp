// The start of the psurface inversion from the iso-curve net: the search
// that passes over curves by the boxes of the net's strips finds, bit for
// bit, the start of the scan over every curve; the boxes hold the surface;
// and a surface changed or replaced never starts from the boxes of its
// former net.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class IsoNetStart : public Gcv_test {};

struct Net {
  std::string name;
  PSURFACE* s;
};

std::vector<Net> nets() {
  return {{"bicubic 40 x 40", nurbs_nets::wavy_surface(3, 3, 40, 40, false)},
          {"rational 40 x 30, degrees 5 x 4", nurbs_nets::wavy_surface(5, 4, 40, 30, true)},
          {"bicubic 20 x 20", nurbs_nets::wavy_surface(3, 3, 20, 20, false)},
          {"rational biquadratic 7 x 6", nurbs_nets::wavy_surface(2, 2, 7, 6, true)},
          {"rational bicubic 4 x 4", nurbs_nets::wavy_surface(3, 3, 4, 4, true)},
          {"bicubic 12 x 12", nurbs_nets::bicubic_surface(12)},
          {"collapsed row", static_cast<PSURFACE*>(surface_fixtures::collapsed_row_psurface())}};
}

// Points around the surface: on it and off it along the normal by
// fractions of the net size on both sides, at parameters a little beyond
// the range too (evaluated at the nearest point of the range), and points
// spread over the box of the poles widened by half its size.
std::vector<double> points_around(PSURFACE* s, int grid) {
  const std::vector<double> ku = nurbs_nets::surface_knots(s, 1), kv = nurbs_nets::surface_knots(s, 2);
  const double size = nurbs_nets::net_size(s);
  std::vector<double> pts;
  for (int i = 0; i < grid; ++i) {
    for (int j = 0; j < grid; ++j) {
      const double fu = -0.1 + 1.2 * (i + 0.31) / grid, fv = -0.1 + 1.2 * (j + 0.57) / grid;
      const double uv[2] = {ku.front() + (ku.back() - ku.front()) * std::fmin(std::fmax(fu, 0.0), 1.0),
                            kv.front() + (kv.back() - kv.front()) * std::fmin(std::fmax(fv, 0.0), 1.0)};
      double e[9];
      int us = -1, vs = -1;
      if (eval_psurface_derivs(uv, s, e, &us, &vs) != 0) continue;
      double n[3] = {e[4] * e[8] - e[5] * e[7], e[5] * e[6] - e[3] * e[8], e[3] * e[7] - e[4] * e[6]};
      const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (!(l > 0)) n[0] = 0, n[1] = 0, n[2] = 1;
      else for (double& x : n) x /= l;
      // Beyond a side: along the unit tangent, outwards.
      const double lu = std::sqrt(e[3] * e[3] + e[4] * e[4] + e[5] * e[5]);
      const double lv = std::sqrt(e[6] * e[6] + e[7] * e[7] + e[8] * e[8]);
      const double bu = lu > 0 && (fu < 0 || fu > 1) ? std::copysign(0.05 * size / lu, fu) : 0;
      const double bv = lv > 0 && (fv < 0 || fv > 1) ? std::copysign(0.05 * size / lv, fv) : 0;
      for (double off : {0.0, 1e-4, 1e-3, -1e-3, 0.02, -0.1, 0.3, 2.0})
        for (int k = 0; k < 3; ++k) pts.push_back(e[k] + off * size * n[k] + bu * e[3 + k] + bv * e[6 + k]);
    }
  }
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c)
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::fmin(lo[k], s->rows[r][c][k] + s->origin[k]);
        hi[k] = std::fmax(hi[k], s->rows[r][c][k] + s->origin[k]);
      }
  std::mt19937 random(17);
  std::uniform_real_distribution<double> f(-0.5, 1.5);
  for (int i = 0; i < 4 * grid; ++i)
    for (int k = 0; k < 3; ++k) pts.push_back(lo[k] + f(random) * (hi[k] - lo[k]));
  return pts;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct Start {
  int rc = -1;
  double uv[2] = {0, 0}, d = 0;
};

Start bounded_start(PSURFACE* s, const double* P) {
  Start r;
  r.rc = psurface_iso_net_start(P, s, r.uv, &r.d);
  return r;
}

Start full_start(PSURFACE* s, const double* P) {
  Start r;
  r.rc = psurface_iso_net_start_full(P, s, r.uv, &r.d);
  return r;
}

// The number of points whose starts differ in any bit.
int differing(const Start& a, const Start& b) {
  if (a.rc != b.rc) return 1;
  if (a.rc != 0) return 0;
  return bits(a.uv[0]) != bits(b.uv[0]) || bits(a.uv[1]) != bits(b.uv[1]) || bits(a.d) != bits(b.d);
}

TEST_F(IsoNetStart, BoundedSearchFindsTheFullScansStart) {
  for (Net& net : nets()) {
    const std::vector<double> pts = points_around(net.s, net.s->ncols >= 30 ? 6 : 9);
    int differ = 0, found = 0;
    for (size_t i = 0; i < pts.size(); i += 3) {
      const Start full = full_start(net.s, &pts[i]);
      const Start bounded = bounded_start(net.s, &pts[i]);
      differ += differing(full, bounded);
      found += full.rc == 0;
    }
    EXPECT_EQ(differ, 0) << net.name;
    EXPECT_GT(found, 0) << net.name;
    free_psurface(&net.s);
  }
}

TEST_F(IsoNetStart, StripBoxesHoldTheSurface) {
  for (Net& net : nets()) {
    PSURFACE* s = net.s;
    ASSERT_EQ(build_psurface_iso_cache(s), 0) << net.name;
    const std::vector<double> ku = nurbs_nets::surface_knots(s, 1), kv = nurbs_nets::surface_knots(s, 2);
    const double slack = 1e-12 * nurbs_nets::net_size(s);
    for (int dir = 1; dir <= 2; ++dir) {
      const double* boxes = psurface_iso_strip_boxes(s->cache, dir);
      ASSERT_NE(boxes, nullptr) << net.name;
      const int n = dir == 1 ? s->cache->nu_curves : s->cache->nv_curves;
      const double* params = dir == 1 ? s->cache->u_params : s->cache->v_params;
      const std::vector<double>& other = dir == 1 ? kv : ku;
      int outside = 0;
      for (int j = 0; j + 1 < n; ++j) {
        const double* b = boxes + 6 * j;
        for (int a = 0; a <= 4; ++a) {
          for (int c = 0; c <= 20; ++c) {
            const double x = params[j] + (params[j + 1] - params[j]) * a / 4;
            const double y = other.front() + (other.back() - other.front()) * c / 20;
            const double uv[2] = {dir == 1 ? x : y, dir == 1 ? y : x};
            double e[9];
            int us = -1, vs = -1;
            ASSERT_EQ(eval_psurface_derivs(uv, s, e, &us, &vs), 0);
            for (int k = 0; k < 3; ++k)
              outside += e[k] < b[k] - slack || e[k] > b[3 + k] + slack;
          }
        }
      }
      EXPECT_EQ(outside, 0) << net.name << " direction " << dir;
    }
    free_psurface(&s);
  }
}

// Without the convex hull property over whole spans there are no boxes,
// and the start is the full scan's.
TEST_F(IsoNetStart, NoBoxesWithoutTheHullProperty) {
  PSURFACE* s = nurbs_nets::wavy_surface(3, 3, 8, 8, true);
  s->rows[3][4][3] = -0.5;
  ASSERT_EQ(build_psurface_iso_cache(s), 0);
  EXPECT_EQ(psurface_iso_strip_boxes(s->cache, 1), nullptr);
  EXPECT_EQ(psurface_iso_strip_boxes(s->cache, 2), nullptr);
  s->rows[3][4][3] = 0.7;
  ASSERT_EQ(build_psurface_iso_cache(s), 0);
  EXPECT_NE(psurface_iso_strip_boxes(s->cache, 1), nullptr);
  EXPECT_NE(psurface_iso_strip_boxes(s->cache, 2), nullptr);
  free_psurface(&s);

  // Unclamped u knots (uniform, 8 columns of degree 3): the u basis does
  // not sum to one near the ends of the range, in strips of either
  // direction.
  std::vector<double> poles;
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 8; ++i) poles.insert(poles.end(), {double(i), double(j), 0.3 * ((i + j) % 3), 1.0});
  std::vector<double> uk;
  for (int i = 0; i < 10; ++i) uk.push_back(i);
  s = nurbs_nets::make_psurface('n', 3, 3, 8, 6, poles, uk, {0, 0, 0, 1, 2, 3, 3, 3});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(build_psurface_iso_cache(s), 0);
  EXPECT_EQ(psurface_iso_strip_boxes(s->cache, 1), nullptr);
  EXPECT_EQ(psurface_iso_strip_boxes(s->cache, 2), nullptr);
  const std::vector<double> pts = points_around(s, 5);
  int differ = 0;
  for (size_t i = 0; i < pts.size(); i += 3) differ += differing(full_start(s, &pts[i]), bounded_start(s, &pts[i]));
  EXPECT_EQ(differ, 0);
  free_psurface(&s);
}

// The surface reversed after its net was built, and a surface freed and
// another created in its place: each starts as a fresh copy of itself does.
TEST_F(IsoNetStart, ChangedSurfaceNeverStartsFromItsFormerNet) {
  PSURFACE* s = nurbs_nets::wavy_surface(3, 3, 20, 20, false);
  const std::vector<double> pts = points_around(s, 5);
  for (size_t i = 0; i < pts.size(); i += 3) bounded_start(s, &pts[i]);
  ASSERT_NE(s->cache, nullptr);
  reverse_psurface(s);
  PSURFACE* fresh = copy_psurface(&s);
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->cache, nullptr);
  int differ = 0;
  for (size_t i = 0; i < pts.size(); i += 3)
    differ += differing(bounded_start(fresh, &pts[i]), bounded_start(s, &pts[i]));
  EXPECT_EQ(differ, 0);
  free_psurface(&fresh);
  free_psurface(&s);

  // Freed with its net; the next record, of the same size, may take the
  // same memory.
  s = nurbs_nets::wavy_surface(3, 3, 20, 20, false);
  for (size_t i = 0; i < pts.size(); i += 3) bounded_start(s, &pts[i]);
  free_psurface(&s);
  s = nurbs_nets::wavy_surface(3, 3, 20, 20, true);
  fresh = copy_psurface(&s);
  differ = 0;
  for (size_t i = 0; i < pts.size(); i += 3)
    differ += differing(bounded_start(fresh, &pts[i]), bounded_start(s, &pts[i]));
  EXPECT_EQ(differ, 0);
  free_psurface(&fresh);
  free_psurface(&s);
}

}  // namespace
