// The kept PMI graphics sample: the builder makes it, its annotation lines,
// arcs and arrows, its associated objects and its curves read back in a
// fresh session, and the NX to GCO program reads it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "gco/records/dimension2.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/graphics/arrows.h"
#include "nx/read/pmi/graphics/curve_graphics.h"
#include "nx/read/pmi/records/associativity.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_read/ann_parts.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/nx_pmi_samples.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

// Reads one kept NX part back through the PMI graphics readers and checks the DIMENSION2 records
// they fill. The part named here is both what the reading tests open in a fresh session and the
// reference that a newly built sample must match byte for byte. Those tests look up objects by
// name, take an empty record from fresh(), and hand both to a reader together with the preference
// arrays that SetUp filled. The last test runs the whole program on the same part.
std::string kept() { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/graphics.prt"; }

class Nx_pmi_graphics : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    install_annotation_segment_readers();
    // mpi and mpr have no initialiser, so they hold no defined values before this call. A test
    // that changes a preference does so afterwards.
    prefs_for_arrows(mpi, mpr);
    // A value inherited from the shell must not reach the arrow code, as the tests count the
    // graphics it draws.
    env.unset("VXL_ARROW_FILL_FAC");
  }
  void TearDown() override {
    // dim2 is still null here in a test that never called fresh().
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  void open_kept() { open_in_fresh_session(kept()); }
  tag_t named(const char* name) {
    tag_t tag = NULL_TAG;
    EXPECT_EQ(UF_OBJ_cycle_by_name(name, &tag), 0);
    EXPECT_NE(tag, NULL_TAG) << name;
    return tag;
  }
  // Each count checked afterwards starts from an empty record. Pointers taken from the earlier
  // record are dead after this call.
  void fresh() {
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
  }
  Scoped_env env;
  DIMENSION2* dim2 = nullptr;
  int mpi[100];
  double mpr[70];
};

TEST_F(Nx_pmi_graphics, TheKeptSampleIsWhatTheBuilderMakes) {
  const std::string folder = temp_path("pmi");
  std::filesystem::create_directory(folder);
  UF_PART_close_all();
  ASSERT_EQ(nx_make_pmi_graphics_sample(folder), 0);
  std::ifstream in(folder + "/graphics.prt", std::ios::binary);
  const std::string made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With the variable set, the new sample replaces the kept one before it is read below, so the
  // comparison then sees its own output. The temporary stream closes at the end of this statement,
  // which puts the bytes on disk in time.
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  std::ifstream old(kept(), std::ios::binary);
  const std::string was((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files.
  EXPECT_TRUE(made == was) << "the PMI graphics sample differs from the builder's";
}

TEST_F(Nx_pmi_graphics, TheAnnotationPartsReadBackAsGraphicsAndSymbols) {
  open_kept();
  const tag_t parts = named("GRAPHICS_PARTS");
  fresh();
  const int mask[4] = {1, 1, 0, 1};
  dr_ug_dim2_ann_data(parts, 2, dim2, mask, mpi, mpr, nullptr);
  // Three line items (the zero-length segment skipped) and two arcs.
  ASSERT_EQ(dim2->ngraphics, 5);
  for (int g = 0; g < 3; ++g) EXPECT_EQ(dim2->graphics[g]->sub_type, 0) << g;
  for (int g = 3; g < 5; ++g) EXPECT_EQ(dim2->graphics[g]->sub_type, 1) << g;
  ASSERT_EQ(dim2->nsymbols, 7);
  struct Expect {
    int type, graphic, location;
  } expect[7] = {{1, 0, 1}, {1, 1, 2}, {7, 2, 0}, {3, 3, 1}, {4, 3, 2}, {6, 4, 1}, {5, 2, 2}};
  for (int k = 0; k < 7; ++k) {
    const Gco_dim2_term_symbol* s = dim2->term_symbols[k];
    EXPECT_EQ(s->type, expect[k].type) << k;
    EXPECT_EQ(s->assoc_graphics, expect[k].graphic) << k;
    EXPECT_EQ(s->location, expect[k].location) << k;
  }
  // The same arrows drawn: heads 1 and 7 filled, 6 a cross only with its
  // preference.
  fresh();
  mpi[29] = 16;
  EXPECT_EQ(dr_ug_dim2_arrows(parts, dim2, mpi, mpr), 0);
  // Two of the seven are shown (instances 1 and 2): a filled closed head
  // and an open one.
  EXPECT_EQ(dim2->ngraphics, 4 + 30 + 3);
}

TEST_F(Nx_pmi_graphics, TheDimensionsKeepTheirAssociatedObjects) {
  open_kept();
  fresh();
  ASSERT_EQ(dr_ug_dim2_associativity(named("DIM_POINT_EDGE"), dim2), 0);
  ASSERT_EQ(dim2->ndatum, 2);
  EXPECT_EQ(dim2->datum[0]->he_id, static_cast<int>(named("GRAPHICS_POINT")));
  EXPECT_EQ(dim2->datum[0]->type, 2);
  EXPECT_EQ(dim2->datum[1]->type, 8);
  fresh();
  ASSERT_EQ(dr_ug_dim2_associativity(named("DIM_ARC_CENTRE"), dim2), 0);
  ASSERT_EQ(dim2->ndatum, 2);
  EXPECT_EQ(dim2->datum[0]->he_id, static_cast<int>(named("GRAPHICS_ARC")));
  EXPECT_EQ(dim2->datum[0]->dim_point, -1);
}

TEST_F(Nx_pmi_graphics, TheCurvesReadBackAsGraphics) {
  open_kept();
  fresh();
  add_text(dim2);
  EXPECT_EQ(add_curve_to_dim2(dim2, named("CURVE_LINE"), 3, 0), 0);
  EXPECT_EQ(add_curve_to_dim2(dim2, named("CURVE_ARC"), 5, 0), 0);
  EXPECT_EQ(add_curve_to_dim2(dim2, named("CURVE_SPLINE"), 9, 0), 0);
  ASSERT_EQ(dim2->ngraphics, 3);
  EXPECT_EQ(dim2->graphics[0]->dim_graphics.dim_line.end.x, 30);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_arc.radius, 8);
  // The spline is recognised as a circular arc, hence sub_type 1 and the looser tolerance.
  const Gco_arc2d& quarter = dim2->graphics[2]->dim_graphics.dim_arc;
  EXPECT_EQ(dim2->graphics[2]->sub_type, 1);
  EXPECT_NEAR(quarter.origin.x, 80, 0.01);
  EXPECT_NEAR(quarter.radius, 6, 0.01);
  // From the x axis a quarter turn on (the start may read as a whole turn).
  EXPECT_NEAR(std::remainder(quarter.start_angle, 2 * M_PI), 0, 1e-3);
  EXPECT_NEAR(quarter.end_angle - quarter.start_angle, M_PI / 2, 1e-3);
}

TEST_F(Nx_pmi_graphics, TheNxToGcoProgramReadsTheGraphics) {
  const std::string dir = temp_path("graphics_run");
  std::filesystem::create_directory(dir);
  // The output name is relative and is looked for in dir, so the program has to run with dir as
  // its working folder.
  const Folder_run run = run_in_folder(RE100_GCV_PATH, dir, dir + "/screen.txt", {kept(), "graphics.gco"}, dir);
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_TRUE(std::filesystem::exists(dir + "/graphics.gco"));
}

}  // namespace
