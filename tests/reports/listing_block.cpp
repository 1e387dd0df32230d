// The in-code block of the listing tests.
#include "tests/reports/listing_block.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "gco/records/analytic_solids.h"
#include "gco/records/dimension2.h"
#include "gco/records/facet_solids.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

Listing_block_ids fill_listing_block(Test_block& b) {
  Listing_block_ids ids{};
  b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 4.0, 5.0, 6.0), {.usage = 'g'});
  const double centre[3] = {0, 0, 0};
  const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, 1.5, axes));
  b.add(GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, centre, 0.0, 4.0, 2.0, -1.0, 1.0, axes),
        {.usage = 'g'});
  // One section of two points: a line; one of three points, or two
  // sections of two points: strings.
  b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, STRING_ITEM_END));
  const double three[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  b.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_END));
  STRING* two = create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, STRING_ITEM_END);
  const double more[6] = {1, 0, 0, 1, 1, 0};
  modify_string(&two, STRING_MODIFY_APPEND, 2, more);
  b.add(GCO_STRING, two);
  b.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 0, 1}}, {0, 1}));
  add_cube_brep(b, 10.0);
  add_square_sheet(b, 5.0);
  for (int sub : {0, 16, 9, 23, 10, 11, 12, 14, 30}) {
    DIMENSION2* d = create_dimension2(0);
    d->sub_type = sub;
    const int id = b.add(GCO_DIMENSION2, d, {.usage = sub == 30 ? 'g' : 'n'});
    if (sub == 0) ids.dimension = id;
  }
  ids.pmi_fsol = b.add(GCO_FCETSOL, create_fsol(CREATE_FSOL_FULL, 3, 1));
  b.add_ints(ids.pmi_fsol, 40003, "PARENT_PMI_ID", {7});
  ids.fsol = b.add(GCO_FCETSOL, create_fsol(CREATE_FSOL_FULL, 8, 12));
  b.add(GCO_FCETSOL2, create_fsol2(CREATE_FSOL2_FULL, 4, 2));
  for (int type : {1, 7, 1, 1, 20}) b.add(GCO_PRIMSOL, create_psol(2600, type));
  for (int n : {2, 5, 2}) {
    std::vector<int> oper(3 * n, 0);
    std::vector<int> status(n, 0);
    b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, n, reinterpret_cast<const int(*)[3]>(oper.data()),
                                  status.data()));
  }
  return ids;
}

void expect_report_golden(const std::string& name, const std::string& text) {
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/reports/" + name, text);
}
