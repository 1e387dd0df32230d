// A knot repeated more often than its degree, where the poles of the break
// coincide within the edge tolerance but differ: each surplus knot takes
// the first pole of the break with it, so the break's last pole survives
// and the poles beyond it move down unchanged.
#include <array>
#include <vector>

#include "catia4/write/preparation/face_preprocessing.h"
#include "gco/records/pcurve.h"
#include "tests/catia4_write/preparation_fixture.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

using Pole = std::array<double, 4>;

TEST_F(CatiaPreparation, TheLastPoleOfACoincidingBreakSurvives) {
  // A cubic of nine poles with a knot of five at 1; poles 3, 4 and 5 lie
  // on the break, 0.2 and 0.4 of the edge tolerance (0.001 mm) apart.
  std::vector<Pole> poles;
  for (int i = 0; i < 9; ++i) poles.push_back({1.0 * i, 0.2 * (i % 3), 0.1 * i * i, 1});
  poles[3] = {3, 1, 1, 1};
  poles[4] = {3 + 2e-4, 1, 1, 1};
  poles[5] = {3 + 4e-4, 1, 1 - 1e-4, 1};
  Test_block b;
  c4w::add_design(b);
  const int id = c4w::add_pcurve(b, 'n', 3, poles, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2});
  int errors = 0;
  fix_edge_tolerances_catia(b.block(), b.count(), &errors);
  ASSERT_EQ(gco_dispatch_type(b[id].header->entity_type), GCO_PCURVE);
  const PCURVE* c = static_cast<const PCURVE*>(b[id].entity);
  const std::vector<int> kept = {0, 1, 2, 5, 6, 7, 8};
  ASSERT_EQ(c->npoints, static_cast<int>(kept.size()));
  for (std::size_t k = 0; k < kept.size(); ++k)
    for (int q = 0; q < 4; ++q) {
      const double want = q < 3 ? poles[kept[k]][q] - c->origin[q] : poles[kept[k]][q];
      EXPECT_NEAR(c->poles[k][q], want, 1e-12) << "pole " << k << " coordinate " << q;
    }
}

}  // namespace
