// The box of a facetted solid's polyhedral value: six singles (x min,
// x max, y min, y max, z min, z max), the body's extents widened by the
// model's tolerance; in a mainframe model all six are IBM singles of the
// same values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "catia4/write/elements/facetted_solid_elements.h"
#include "catia4/write/solids/fsolid_writer.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "tests/catia4_write/model_file.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

class Fsolid_box_test : public Catia4_write_test {};

// A block from `low` to `high` as a FCETSOL of six facets.
FCETSOL* block_body(const std::array<double, 3>& low, const std::array<double, 3>& high) {
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 8, 6);
  for (int i = 0; i < 8; ++i) {
    f->points[i][0] = i & 1 ? high[0] : low[0];
    f->points[i][1] = i & 2 ? high[1] : low[1];
    f->points[i][2] = i & 4 ? high[2] : low[2];
  }
  const int loops[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int k = 0; k < 6; ++k) {
    int* list = static_cast<int*>(gco_malloc(5 * sizeof(int)));
    list[0] = 4;
    for (int j = 0; j < 4; ++j) list[j + 1] = loops[k][j];
    f->facets[k].loops = list;
    f->facets[k].ndom = 1;
    f->facets[k].normal[2] = 1;
    f->facets[k].colour = NEW_FACET_COLOUR;
  }
  return f;
}

TEST_F(Fsolid_box_test, TheBoxIsTheBodysExtentsInBothForms) {
  // Off the origin, each axis's minimum and length its own.
  const std::array<double, 3> low = {13, -5, 21}, high = {17, -2, 30};
  FCETSOL* body = block_body(low, high);
  std::vector<unsigned char> colours;
  std::vector<unsigned char> mesh = pack_fsolid_record(*body, false, &colours);
  free_fsol(&body);
  std::vector<unsigned char> header = build_solid_header(mesh, 2026, 1, 0, 0, 0);
  std::vector<unsigned char> value;
  ASSERT_EQ(build_polyhedral_value(mesh, colours, 1.0, value), 0);
  swap_polyhedral_value(value);
  ASSERT_GE(value.size(), 40u);
  std::vector<unsigned char> ibm_header = header, ibm_value = value;
  ASSERT_EQ(convert_polyhedral_to_ibm(ibm_header, ibm_value), 0);
  // The extents widened by 0.001 on each side (a millimetre model).
  const double want[6] = {low[0] - 0.001, high[0] + 0.001, low[1] - 0.001,
                          high[1] + 0.001, low[2] - 0.001, high[2] + 0.001};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const double aix = c4w::model_float(value.data() + 16 + 4 * k, false);
    const double mvs = c4w::model_float(ibm_value.data() + 16 + 4 * k, true);
    EXPECT_NEAR(aix, want[k], 1e-5);
    EXPECT_NEAR(mvs, aix, 4e-6 * (1 + std::fabs(aix))) << "the IBM single of the same value";
    EXPECT_NE(c4w::be32(ibm_value.data() + 16 + 4 * k), c4w::be32(value.data() + 16 + 4 * k)) << "converted";
  }
}

}  // namespace
