// The evaluation cache of a pcurve is the same bit for bit whether its
// samples' basis tables are made afresh or taken from the caches built
// before it on the same knots, and whether it is built whole or in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_cache.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {

class PcurveCache : public Gcv_test {};

// The cache's samples as bits: parameters, then points and derivatives.
std::vector<std::uint64_t> picture(PCURVE* c) {
  std::vector<std::uint64_t> bits;
  if (build_pcurve_cache(c) != 0 || !c->cache) return bits;
  const PCURVE_CACHE* k = c->cache;
  for (int i = 0; i < k->nsamples; ++i) bits.push_back(std::bit_cast<std::uint64_t>(k->sample_params[i]));
  for (int i = 0; i < 6 * k->nsamples; ++i) bits.push_back(std::bit_cast<std::uint64_t>(k->sample_points[i]));
  return bits;
}

// Caches on two knot vectors of their own, so that nothing of the curves
// below is kept.
void build_others() {
  for (int degree : {2, 4}) {
    PCURVE* other = nurbs_nets::wavy_curve(degree, 9 + degree, false);
    build_pcurve_cache(other);
    free_pcurve(&other);
  }
}

TEST_F(PcurveCache, TablesOfTheSameKnotsGiveTheFreshCache) {
  struct Curve {
    std::string name;
    PCURVE* c;
  };
  // On one knot vector: a rational quintic, the same with zigzag poles
  // (other intervals cut, some into eight), the same non-rational; then one
  // with an interior knot moved.
  std::vector<Curve> curves;
  curves.push_back({"rational quintic", nurbs_nets::wavy_curve(5, 40, true)});
  curves.push_back({"zigzag", nurbs_nets::wavy_curve(5, 40, true)});
  for (int i = 0; i < 40; ++i) curves.back().c->poles[i][1] += i % 2 ? 6.0 : -6.0;
  curves.push_back({"plain", nurbs_nets::wavy_curve(5, 40, false)});
  curves.push_back({"knot moved", nurbs_nets::wavy_curve(5, 40, true)});
  curves.back().c->knots[20] += 1e-3 * (curves.back().c->knots[21] - curves.back().c->knots[20]);
  std::vector<std::vector<std::uint64_t>> fresh;
  for (Curve& c : curves) {
    build_others();
    fresh.push_back(picture(c.c));
    ASSERT_FALSE(fresh.back().empty()) << c.name;
  }
  // Each after the others, in both orders, with their tables kept.
  for (int round = 0; round < 2; ++round) {
    for (size_t k = 0; k < curves.size(); ++k) {
      const size_t i = round == 0 ? k : curves.size() - 1 - k;
      EXPECT_EQ(picture(curves[i].c), fresh[i]) << curves[i].name << " round " << round;
    }
  }
  for (Curve& c : curves) free_pcurve(&c.c);
}

// Curves for the partial cache: rational and not, cut into eight where
// the tangents turn back, with knots of full multiplicity (breaks), of
// degree 1 and of a uniform form.
struct Partial_case {
  std::string name;
  PCURVE* (*make)();
};

const Partial_case partial_cases[] = {
    {"rational quintic 40", [] { return nurbs_nets::wavy_curve(5, 40, true); }},
    {"zigzag", [] {
       PCURVE* c = nurbs_nets::wavy_curve(5, 40, true);
       for (int i = 0; i < 40; ++i) c->poles[i][1] += i % 2 ? 6.0 : -6.0;
       return c;
     }},
    {"plain quartic", [] { return nurbs_nets::wavy_curve(4, 30, false); }},
    {"cubic with double knots", [] { return nurbs_nets::cubic_curve(30, true); }},
    {"rational quintic with a double knot", [] { return nurbs_nets::rational_quintic(); }},
    {"polyline", [] { return nurbs_nets::wavy_curve(1, 6, false); }},
    {"uniform", [] {
       std::vector<double> poles;
       for (int i = 0; i < 9; ++i) poles.insert(poles.end(), {1.0 * i, 0.5 * (i % 3), 0.1 * i * i, 1.0});
       return nurbs_nets::make_pcurve('s', 3, poles, {}, 0, nullptr);
     }},
};

TEST_F(PcurveCache, PartialCacheGivesTheWholeCachesSamples) {
  for (const Partial_case& pc : partial_cases) {
    PCURVE* whole = pc.make();
    PCURVE* part = pc.make();
    const std::vector<std::uint64_t> expected = picture(whole);
    ASSERT_FALSE(expected.empty()) << pc.name;
    Pcurve_partial_cache partial;
    ASSERT_EQ(build_partial_pcurve_cache(part, &partial), 0) << pc.name;
    ASSERT_NE(part->cache, nullptr) << pc.name;
    const int n = part->cache->nsamples;
    ASSERT_EQ(n, whole->cache->nsamples) << pc.name;
    ASSERT_EQ(static_cast<int>(partial.ready.size()), n) << pc.name;
    // Every parameter, and the points at the distinct knots, from the start;
    // each interval's box holds its samples once they are filled, one at a
    // time or the missing ones of an interval together.
    int missing = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(part->cache->sample_params[i]), expected[i]) << pc.name << " " << i;
      if (!partial.ready[i]) ++missing;
    }
    for (int i = 0; i < n; i += 2) EXPECT_TRUE(fill_partial_pcurve_sample(&partial, i, i % 4 == 0)) << pc.name;
    for (int i = n - 1; i >= 0; --i) EXPECT_TRUE(fill_partial_pcurve_sample(&partial, i, false)) << pc.name;
    EXPECT_FALSE(partial.failed) << pc.name;
    std::vector<std::uint64_t> filled;
    for (int i = 0; i < n; ++i) filled.push_back(std::bit_cast<std::uint64_t>(part->cache->sample_params[i]));
    for (int i = 0; i < 6 * n; ++i) filled.push_back(std::bit_cast<std::uint64_t>(part->cache->sample_points[i]));
    EXPECT_EQ(filled, expected) << pc.name;
    int intervals = 0;
    for (int i = 0; i < n; ++i) {
      const int end = partial.next_knot[i];
      double box[6];
      if (end < 0 || !partial_pcurve_interval_box(partial, i, box)) continue;
      ++intervals;
      for (int j = i; j <= end; ++j)
        for (int k = 0; k < 3; ++k) {
          const double x = part->cache->sample_points[6 * j + k], slack = 1e-12 * (1 + std::fabs(x));
          EXPECT_GE(x, box[k] - slack) << pc.name << " sample " << j;
          EXPECT_LE(x, box[3 + k] + slack) << pc.name << " sample " << j;
        }
    }
    EXPECT_GT(intervals, 0) << pc.name;
    // The samples inside the intervals start missing (every interval of a
    // rational curve is cut; the plain ones here need no cut).
    int inside = -1;  // the last sample has no next knot either
    for (int i = 0; i < n; ++i) inside += partial.next_knot[i] < 0 ? 1 : 0;
    EXPECT_EQ(missing, inside) << pc.name;
    if (part->rational) {
      EXPECT_GT(missing, 0) << pc.name;
    }
    free_pcurve(&whole);
    free_pcurve(&part);
  }
}

TEST_F(PcurveCache, PartialCacheServesOnlyUntilTheNextBuild) {
  PCURVE* c = nurbs_nets::wavy_curve(5, 40, true);
  Pcurve_partial_cache partial;
  ASSERT_EQ(build_partial_pcurve_cache(c, &partial), 0);
  int inner = -1;
  for (int i = 0; i < c->cache->nsamples && inner < 0; ++i)
    if (!partial.ready[i]) inner = i;
  ASSERT_GE(inner, 0);
  build_others();
  EXPECT_FALSE(fill_partial_pcurve_sample(&partial, inner, true));
  EXPECT_TRUE(partial.failed);
  EXPECT_FALSE(partial.ready[inner]);
  free_pcurve(&c);
}

}  // namespace
