// The entity colour override and the surface-check summary.
#include <gtest/gtest.h>

#include <array>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/facet_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "frame/reports/entity_colour.h"
#include "frame/reports/entity_listing.h"
#include "frame/reports/surface_check.h"
#include "tests/reports/listing_block.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class ColourOverride : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    reset_entity_colour();
    progress_switches.info = 1;
    open_progress();
  }
  void set_rgb(int r, int g, int b) {
    run_settings.entity_colour[0] = r;
    run_settings.entity_colour[1] = g;
    run_settings.entity_colour[2] = b;
  }
};

TEST_F(ColourOverride, RedReachesEveryColourField) {
  set_rgb(255, 0, 0);
  Test_block b;
  const int dim = b.add(GCO_DIMENSION2, build_dimension2());
  const int fsol = b.add(GCO_FCETSOL, create_fsol(CREATE_FSOL_FULL, 3, 2));
  const int fsol2 = b.add(GCO_FCETSOL2, create_fsol2(CREATE_FSOL2_FULL, 3, 2));
  VIEW* view = create_view(-1);
  if (!view->parms) view->parms = static_cast<Gco_view_parms*>(gco_calloc(1, sizeof(Gco_view_parms)));
  const int v = b.add(GCO_VIEW, view);
  const int coloured = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  b.add_ints(coloured, 1002, "COLOUR", {3, 12345});
  b.add_ints(coloured, 2, "DISPLAY", {1, 2, 3, 4, 5, 6, 7, 8});
  b.add_ints(coloured, 2, "SHORT", {1, 2, 3});
  const int plain = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  const int hidden = b.add(GCO_FCETSOL, create_fsol(CREATE_FSOL_FULL, 3, 1), {.he_id = -4});
  for (int i = 0; i < b.count(); ++i) EXPECT_EQ(apply_entity_colour(b.slots(), b.count(), i), 0);

  const int red = 16711680;
  const DIMENSION2* d = static_cast<const DIMENSION2*>(b[dim].entity);
  ASSERT_GT(d->ntext, 0);
  for (int t = 0; t < d->ntext; ++t)
    for (int s = 0; s < d->text[t]->nstxt; ++s) {
      const Gco_dim2_stxt* sub = d->text[t]->stxt[s];
      EXPECT_EQ(sub->params.colour, red);
      if (sub->frame) {
        EXPECT_EQ(sub->frame->colour, red);
        EXPECT_EQ(sub->frame->int_colour, red);
      }
      if (sub->score) {
        EXPECT_EQ(sub->score->colour, red);
      }
    }
  for (int g = 0; g < d->ngraphics; ++g) EXPECT_EQ(d->graphics[g]->colour, red);
  for (int s = 0; s < d->nsymbols; ++s) {
    EXPECT_EQ(d->term_symbols[s]->colour, red);
    EXPECT_EQ(d->term_symbols[s]->int_colour, red);
  }
  for (int f = 0; f < 2; ++f) {
    EXPECT_EQ(static_cast<FCETSOL*>(b[fsol].entity)->facets[f].colour, red);
    EXPECT_EQ(static_cast<FCETSOL2*>(b[fsol2].entity)->facets[f].colour, red);
  }
  EXPECT_EQ(static_cast<VIEW*>(b[v].entity)->parms->hidden_line_colour, red);
  EXPECT_EQ(static_cast<VIEW*>(b[v].entity)->parms->smooth_edge_colour, red);
  int first = 0, second = 0;
  ASSERT_EQ(get_colour_attribute(b.slots(), coloured, &first, &second), 0);
  EXPECT_EQ(first, 100);
  EXPECT_EQ(second, red);
  EXPECT_EQ(b[coloured].attributes->items[1].values[7].i, red);
  EXPECT_EQ(b[coloured].attributes->items[2].values[2].i, 3);
  // No COLOUR attribute is added, no attributes record made.
  EXPECT_EQ(b[plain].attributes, nullptr);
  EXPECT_NE(static_cast<FCETSOL*>(b[hidden].entity)->facets[0].colour, red);
  EXPECT_NE(progress_text().find("INFO : colour change [255 0 0] applied to entities\n"), std::string::npos);
}

TEST_F(ColourOverride, InvalidComponentsSwitchItOffOnce) {
  struct Case {
    int r, g, b;
  } cases[] = {{-2, 0, 0}, {0, -1, 0}, {0, 0, 256}, {300, 0, 0}, {0, 1000, 0}};
  for (const Case& c : cases) {
    reset_entity_colour();
    set_rgb(c.r, c.g, c.b);
    Test_block b;
    const int fsol = b.add(GCO_FCETSOL, create_fsol(CREATE_FSOL_FULL, 3, 1));
    const int before = static_cast<FCETSOL*>(b[fsol].entity)->facets[0].colour;
    apply_entity_colour(b.slots(), b.count(), fsol);
    apply_entity_colour(b.slots(), b.count(), fsol);
    EXPECT_EQ(static_cast<FCETSOL*>(b[fsol].entity)->facets[0].colour, before);
    EXPECT_EQ(run_settings.entity_colour[0], -1);
    EXPECT_FALSE(entity_colour_active());
  }
  const std::string text = progress_text();
  EXPECT_NE(text.find("INFO : NO colour change applied to entities\n"
                      "     :    Invalid RGB values supplied [0 0 256]\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Invalid RGB values supplied [300 0 0]"), std::string::npos);
}

TEST_F(ColourOverride, PackedColours) {
  EXPECT_EQ(packed_colour(255, 0, 0), 16711680);
  EXPECT_EQ(packed_colour(0, 255, 0), 65280);
  EXPECT_EQ(packed_colour(0, 0, 255), 255);
  EXPECT_EQ(packed_colour(255, 255, 255), 16777215);
}

class SurfaceCheck : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    run_settings.surf_check = 1;
    progress_switches.info = 1;
    open_progress();
  }
  void add_points(Test_block& b, int face, std::initializer_list<std::array<double, 3>> points) {
    for (const auto& p : points) b.add_reals(face, 241103, "FACET_POINT", {p[0], p[1], p[2], 0.0, 0.0}, 'k');
  }
  // The cube with check points on three faces, and a second body.
  std::string summary(int level) {
    run_settings.surf_check_diags = level;
    Test_block b;
    const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
    add_points(b, cube.faces[0], {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}});
    add_points(b, cube.faces[1], {{0, 0, 10}, {1, 0, 10}});
    add_points(b, cube.faces[2], {{5, 0, 5}});
    const Brep_fixture_ids sheet = add_square_sheet(b, 2.0);
    add_points(b, sheet.faces[0], {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}});
    Face_check_table table;
    for (int i = 0; i < b.count(); ++i)
      if (b[i].header && b[i].header->entity_type == GCO_FACE) {
        EXPECT_EQ(collect_face_check_points(b.slots(), b.count(), i, table), 0);
      }
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(print_surface_check_summary(table), 0);
    return progress_text();
  }
};

TEST_F(SurfaceCheck, GoldenSummariesAtLevels1And2) {
  const std::string one = summary(1);
  expect_report_golden("surface_check_level1.txt", one);
  EXPECT_EQ(one.find("Max dist"), std::string::npos);
  EXPECT_EQ(one.find("| Body Id"), one.rfind("| Body Id"));
  close_progress_file();
  open_progress();
  const std::string two = summary(2);
  expect_report_golden("surface_check_level2.txt", two);
  // The face with one point keeps 1000000 and is the widest of the cube.
  EXPECT_NE(two.find("Max dist between adjacent points = 1000000.000000"), std::string::npos);
  EXPECT_NE(two.find("Max dist between adjacent points = 2.000000"), std::string::npos);
}

TEST_F(SurfaceCheck, OffWithoutDiagnosticsAndFaceChecks) {
  run_settings.surf_check_diags = 0;
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b, 1.0);
  Face_check_table table;
  EXPECT_EQ(collect_face_check_points(b.slots(), b.count(), cube.faces[0], table), -1);
  EXPECT_EQ(print_surface_check_summary(table), -1);
  run_settings.surf_check_diags = 1;
  // Not a face, or outside the block: refused.
  EXPECT_EQ(collect_face_check_points(b.slots(), b.count(), cube.solid, table), -1);
  EXPECT_EQ(collect_face_check_points(b.slots(), b.count(), 9999, table), -1);
  EXPECT_EQ(collect_face_check_points(b.slots(), b.count(), -1, table), -1);
  EXPECT_TRUE(table.empty());
}

TEST_F(SurfaceCheck, SurfaceTypeNamesAndFacetTolerance) {
  run_settings.surf_check_diags = 1;
  run_settings.facet.soltol = 0.05;
  Test_block b;
  const int srev = b.add(GCO_SREVOLUTION);
  FACE* face = create_face(CREATE_FACE_FULL, 0, srev, 1, 1);
  face->nedges[0] = 1;
  const int f = b.add(GCO_FACE, face);
  Face_check_table table;
  collect_face_check_points(b.slots(), b.count(), f, table);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_STREQ(table[0].faces[0].surface_type, "TCYL  ");
  EXPECT_EQ(table[0].faces[0].point_count, 0);
  print_surface_check_summary(table);
  EXPECT_NE(progress_text().find("facet_tol = 0.050000  "), std::string::npos) << progress_text();
  EXPECT_NE(progress_text().find("(Note : default = 0.010000)"), std::string::npos);
}

TEST_F(SurfaceCheck, ListingPrintsTheSummaryAfterTheTable) {
  run_settings.surf_check_diags = 1;
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
  add_points(b, cube.faces[0], {{0, 0, 0}});
  int count = b.count();
  {
    Stdout_capture capture;
    list_gco_entities(*b.block(), count);
  }
  const std::string text = progress_text();
  EXPECT_LT(text.find("List of gco entities"), text.find("<CHCK>"));
  EXPECT_NE(text.find("| PLANE      |       1           |"), std::string::npos) << text;
}

TEST_F(SurfaceCheck, ClosestPairIsTheFirstInPointOrder) {
  const double points[] = {0, 0, 0, 5, 0, 0, 1, 0, 0, 6, 0, 0};
  double d = 0, pair[6] = {};
  min_face_point_distance(4, points, &d, pair);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[3], 1);
  min_face_point_distance(1, points, &d, pair);
  EXPECT_DOUBLE_EQ(d, 1000000.0);
}

}  // namespace
