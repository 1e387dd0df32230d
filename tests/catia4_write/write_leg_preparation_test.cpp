// The write leg's steps between the units and the model: the tolerances by
// units, and a preparation step that fails ending the write with its
// result, its message and the side files closed unwritten.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "catia4/write/preparation/block_preparation.h"
#include "catia4/write/elements/validation_props.h"
#include "catia4/write/leg/write_leg.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia4_write/preparation_fixture.h"

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Each test starts with a block of one design and one point at (1, 2, 3), enough for a write to
// pass through its steps.
class CatiaWriteLegPreparation : public CatiaPreparation {
 protected:
  void SetUp() override {
    CatiaPreparation::SetUp();
    c4w::add_design(b);
    c4w::add_point(b, {1, 2, 3});
  }
  void TearDown() override {
    // The probes capture locals of the test body by reference, so the probe is taken away before
    // another test can start a write with it.
    set_preparation_probe({});
    CatiaPreparation::TearDown();
  }
  Test_block b;
};

TEST_F(CatiaWriteLegPreparation, TheModelDimensionAndSolidToleranceFollowTheUnits) {
  const struct {
    double units;
    int smart;
    double soltol;  // given; -1 not
    // With smart off the expected values are 10000 / units and 0.25 / units: units 10 give 1000
    // and 0.025. Units 25.4 take the round values of 25, so 400 and 0.01 instead of 393.7 and
    // 0.00984. With smart on the dimension is 2540 / units, so 100 at 25.4; the tolerance stays
    // the same.
    double dimension, tolerance;
  } cases[] = {
      {25.4, 0, -1, 400, 0.01},    {25.4, 1, -1, 100, 0.01},   {1.0, 0, -1, 10000, 0.25},
      {1.0, 1, -1, 2540, 0.25},    {10.0, 0, -1, 1000, 0.025}, {25.0, 0, -1, 400, 0.01},
      {25.4, 0, 0.5, 400, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "units " << c.units << " smart " << c.smart << " soltol " << c.soltol);
    run_settings.units = c.units;
    run_settings.smart = c.smart;
    // The write puts the tolerance it settled on back into this setting, so the -1 has to be set
    // again for each case; otherwise the second case would start with the 0.01 of the first as a
    // given value.
    run_settings.facet.soltol = c.soltol;
    ASSERT_EQ(write_catia_model(temp_path("units.model").c_str(), "UNITS", *b.block()), 0) << progress_text();
    EXPECT_DOUBLE_EQ(writer_state().model_dimension, c.dimension);
    EXPECT_DOUBLE_EQ(run_settings.facet.soltol, c.tolerance);
  }
}

TEST_F(CatiaWriteLegPreparation, SurfaceOptimisationWithoutToleranceTakesAThousandthOfAMillimetre) {
  run_settings.units = 25.4;
  run_settings.catia4_writer.surfopt = 1;
  run_settings.catia4_writer.surfopt_tol = -1;
  ASSERT_EQ(write_catia_model(temp_path("surfopt.model").c_str(), "SURFOPT", *b.block()), 0) << progress_text();
  // The tolerance is held in model units: 0.001 mm at 25.4 mm to the unit is about 0.0000394.
  EXPECT_DOUBLE_EQ(run_settings.catia4_writer.surfopt_tol, 0.001 / 25.4);
}

// A step whose result the probe turns into a failure.
struct Failing_step {
  Preparation_step step;
  int result;
  // Facetting is a step of the solidm sequence alone, so its failure can only be provoked with
  // this set.
  bool solidm;
  int expected;
  const char* message;  // on the error channel; null none
};

TEST_F(CatiaWriteLegPreparation, AFailingStepEndsTheWriteWithItsResultAndTheSideFilesClosed) {
  // Pre-processing is tried with 1 and with -1, since a positive result has to end the write as
  // well. Several steps share a code: edge tolerances, facetting and face checks all give -3.
  const Failing_step cases[] = {
      {PREPARE_STEP_PREPROCESS, 1, false, -5, "Error in initial data pre-processing\n"},
      {PREPARE_STEP_PREPROCESS, -1, true, -5, "Error in initial data pre-processing\n"},
      {PREPARE_STEP_EDGE_TOLERANCES, -1, false, -3, nullptr},
      {PREPARE_STEP_FACETTING, -1, true, -3, nullptr},
      {PREPARE_STEP_FACE_CHECKS, -1, false, -3, nullptr},
      {PREPARE_STEP_SURFACES, -1, false, -4, nullptr},
      {PREPARE_STEP_SURFACES, -1, true, -4, nullptr},
  };
  for (const Failing_step& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " solidm " << c.solidm);
    // The masks are set back before solidm is chosen, so that a case does not depend on what the
    // write before it left in them.
    reset_entity_masks();
    run_settings.catia4_writer.solidm = c.solidm;
    run_settings.catia4_writer.gvp = 1;
    std::vector<Preparation_step> seen;
    // The probe is handed a step with its real result, and the write goes on with what the probe
    // returns. The steps before the chosen one keep their own result and so let the write reach
    // it.
    set_preparation_probe([&](Preparation_step step, int result) {
      seen.push_back(step);
      return step == c.step ? c.result : result;
    });
    // The progress text grows over the cases. Only the part added by this write is searched, or
    // the message of the first two cases would be found again in those that must not print it.
    const std::string before = progress_text();
    const std::string model = temp_path("failing.model");
    EXPECT_EQ(write_catia_model(model.c_str(), "FAILING", *b.block()), c.expected);
    // The sequence stops at the step.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.step);
    const std::string added = progress_text().substr(before.size());
    if (c.message) EXPECT_NE(added.find(c.message), std::string::npos) << added;
    else EXPECT_EQ(added.find("Error in initial data pre-processing"), std::string::npos) << added;
    EXPECT_FALSE(validation_props_open());
    EXPECT_FALSE(exists(temp_path("failing.props")));
    // The cases share one file name, so a model left behind by one would show up here in the next
    // ones too.
    EXPECT_FALSE(exists(model));
  }
}

TEST_F(CatiaWriteLegPreparation, EveryStepRunsInItsOrderByTheMasks) {
  // The two sequences differ in one place: solidm puts facetting between the edge tolerances and
  // the face checks.
  const struct {
    bool solidm;
    std::vector<Preparation_step> steps;
  } cases[] = {
      {false,
       {PREPARE_STEP_BLOCK_ROOM, PREPARE_STEP_PREPROCESS, PREPARE_STEP_EDGE_TOLERANCES, PREPARE_STEP_FACE_CHECKS,
        PREPARE_STEP_SURFACES}},
      {true,
       {PREPARE_STEP_BLOCK_ROOM, PREPARE_STEP_PREPROCESS, PREPARE_STEP_EDGE_TOLERANCES, PREPARE_STEP_FACETTING, PREPARE_STEP_FACE_CHECKS,
        PREPARE_STEP_SURFACES}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.solidm ? "solidm" : "B-rep");
    reset_entity_masks();
    run_settings.catia4_writer.solidm = c.solidm;
    std::vector<Preparation_step> seen;
    set_preparation_probe([&](Preparation_step step, int result) {
      seen.push_back(step);
      return result;
    });
    EXPECT_EQ(write_catia_model(temp_path("order.model").c_str(), "ORDER", *b.block()), 0) << progress_text();
    // Comparing the whole vectors catches a step that is missing, repeated or out of place.
    EXPECT_EQ(seen, c.steps);
  }
}

TEST_F(CatiaWriteLegPreparation, ABlockGrowsToTwiceItsEntitiesAndAtLeastAThousandSlots) {
  const struct {
    // The least number of slots is the largest of 1000, twice the used ones and those already
    // there: 600 used of 1000 need 1200, while 300 used of 1400 keep 1400 although 1000 would do.
    int used, allocated, least;
  } cases[] = {{10, 10, 1000}, {600, 1000, 1200}, {100, 1000, 1000}, {300, 1400, 1400}, {900, 2000, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.used << " of " << c.allocated);
    GCO_block_struct block{nullptr, 0, 0, 0};
    while (block.n_alloc < c.allocated) ASSERT_EQ(increase_gco_block(&block, c.allocated - block.n_alloc), 0);
    // The loop stops at the wanted number or above it, so the real number is read back for the
    // comparison below.
    const int allocated = block.n_alloc;
    // The count is set without filling slots, as the room is worked out from numbers. It goes back
    // to 0 before the block is freed, because there are no entities behind it.
    block.num_ents = c.used;
    EXPECT_EQ(make_block_room(&block), 0);
    EXPECT_GE(block.n_alloc, c.least);
    // A block with room enough keeps its slots.
    if (allocated >= 5 * c.used && allocated >= 1000) {
      // The condition holds for 100 used of 1000, as 1000 is at least 5 * 100. With 300 used of
      // 1400 it asks for 1500, so if the slots are as asked only the lower bound is checked there.
      EXPECT_EQ(block.n_alloc, allocated);
    }
    block.num_ents = 0;
    free_gco_block(&block);
  }
  GCO_block_struct block{nullptr, 0, 0, 0};
  ASSERT_EQ(increase_gco_block(&block, 10), 0);
  const int allocated = block.n_alloc;
  block.num_ents = 5;
  gco_alloc_fail_after(0, 1000);
  EXPECT_EQ(make_block_room(&block), -1);
  // The faults are switched off straight after the call, so that the checks and the free below run
  // with a working allocator.
  gco_alloc_faults_off();
  // A failed growth leaves the slot count as it was, and the block can still be freed in the
  // normal way.
  EXPECT_EQ(block.n_alloc, allocated);
  block.num_ents = 0;
  free_gco_block(&block);
}

TEST_F(CatiaWriteLegPreparation, ABlockThatCannotGrowEndsTheWriteWithMinusSix) {
  run_settings.catia4_writer.gvp = 1;
  const std::string model = temp_path("full.model");
  std::vector<Preparation_step> seen;
  set_preparation_probe([&](Preparation_step step, int result) {
    seen.push_back(step);
    // The block does get its room here; only the result is changed. This tests how the write takes
    // the failure, while the failing allocation itself is tested on make_block_room above.
    return step == PREPARE_STEP_BLOCK_ROOM ? -1 : result;
  });
  EXPECT_EQ(write_catia_model(model.c_str(), "FULL", *b.block()), -6);
  // Making room comes first, so nothing else may have run when it fails.
  EXPECT_EQ(seen, std::vector<Preparation_step>{PREPARE_STEP_BLOCK_ROOM});
  EXPECT_NE(progress_text().find("Error in processing - insufficient memory\n"), std::string::npos);
  EXPECT_FALSE(validation_props_open());
  EXPECT_FALSE(exists(temp_path("full.props")));
  EXPECT_FALSE(exists(model));
}

}  // namespace
