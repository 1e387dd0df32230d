// Where a drafting object sits and the walk over its annotation data, on
// notes made through the NX layer.
#include <string>

#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

using Nx_placement = Nx_read_test;

tag_t note_at(double x, double y, double z) {
  const double origin[3] = {x, y, z};
  char line1[] = "FIRST", line2[] = "SECOND";
  char* lines[] = {line1, line2};
  tag_t note = NULL_TAG;
  EXPECT_EQ(UF_DRF_create_note(2, lines, origin, 0, &note), 0);
  return note;
}

// A note never given a matrix lies in the drafting plane, whose matrix NX
// gives without a word; one whose matrix cannot be had is warned of and
// placed in the identity frame all the same.
TEST_F(Nx_placement, ANoteWithoutMatrixIsPlacedInTheIdentityFrame) {
  const tag_t note = note_at(1, 2, 3);
  const std::string warning =
      "Warning - Failure to obtain 3D drafting object matrix tag for tag " + std::to_string(note) + "\n";
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the matrix failing" : "the drafting plane");
    if (failing) nx_fault_set("UF_CSYS_ask_matrix_of_object", 1, UF_ERR_BAD_TAG);
    const std::size_t before = progress_text().size();
    double origin[3], matrix[9];
    ask_dim2_placement(note, origin, matrix);
    nx_faults_off();
    EXPECT_EQ(origin[0], 1);
    EXPECT_EQ(origin[1], 2);
    EXPECT_EQ(origin[2], 3);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(matrix[k], identity[k]) << k;
    EXPECT_EQ(progress_text().find(warning, before) != std::string::npos, failing) << progress_text().substr(before);
  }
}

TEST_F(Nx_placement, TheOriginsDepthChoosesThePath) {
  struct Case {
    const char* what;
    int kind;
    double z;
    bool three_d;
  } cases[] = {{"kind 1 off the plane", 1, 2e-5, true},
               {"kind 1 in the plane", 1, 1e-6, false},
               {"kind 2 in the plane", 2, 0, true},
               {"kind 3", 3, 1, false}};
  nx_read_state.vxl_debug = 1;
  progress_switches.debug = 1;
  run_settings.nx_reader.rddim_diags = 271197;
  const int mask[4] = {1, 1, 1, 1};
  for (const Case& c : cases) {
    const tag_t note = note_at(4, 5, c.z);
    const std::string before = progress_text();
    double state = 7;
    dr_ug_dim2_ann_data(note, c.kind, nullptr, mask, nullptr, nullptr, &state);
    EXPECT_EQ(state, 0) << c.what;
    const std::string text = progress_text().substr(before.size());
    EXPECT_EQ(text.find("origin_drft for dim tag is\n") != std::string::npos, c.three_d) << c.what;
    EXPECT_EQ(text.find("<INFO> ; display state = ") != std::string::npos, !c.three_d) << c.what;
    // The note's two lines are walked as its one text item.
    EXPECT_NE(text.find("Dimension " + std::to_string(note) + " Part 1 Type 3 Modifier 0 Nsegs 2\n"),
              std::string::npos)
        << c.what;
    EXPECT_EQ(text.find("............. Part 2 "), std::string::npos) << c.what;
  }
}

}  // namespace
