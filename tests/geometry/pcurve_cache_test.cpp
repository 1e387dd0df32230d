// The evaluation cache of a pcurve is the same bit for bit whether its
// samples' basis tables are made afresh or taken from the caches built
// before it on the same knots.
#include <gtest/gtest.h>

#include <bit>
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

}  // namespace
