// The whole-model passes of the model read around its element walk: a
// failed solid history pass ends the read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/masks.h"
#include "catia4/read/model_read.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4_read_fixture.h"
#include "tests/support/catia4_wireframe_builder.h"

namespace {

using c4test::Form;

class Model_passes_test : public Catia4_model_read_test {};

// The solid history pass cannot walk a model that cannot be selected: the
// read stops there with the pass's message, before the volumes are tried.
TEST_F(Model_passes_test, a_failed_history_pass_ends_the_read) {
  const struct {
    int smart;
    const char* line;
  } cases[] = {{1, "ERROR : processing csg solids\n"}, {0, "Error: processing csg solids\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.smart);
    open_progress();
    run_read_error_flag = 0;
    run_settings.smart = c.smart;
    entity_masks.classes[MASK_CSG] = 1;
    const std::string path = temp_path("passes.model");
    ASSERT_TRUE(c4test::open_model_file(c4test::wireframe_sample(Form::aix), path, false));
    std::vector<int> ids(static_cast<size_t>(catia4_reader_state().data_end) + 1, -1);
    GCO_block_struct block{nullptr, 1, 16, 1};
    block.gco_data = static_cast<HEntity_definition*>(gco_calloc(16, sizeof(HEntity_definition)));
    for (int i = 0; i < 16; ++i) block.gco_data[i] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(read_cat_gco(-1, ids, block, 10), -1);
    EXPECT_EQ(run_read_error_flag, 1);
    EXPECT_EQ(block.num_ents, 1);
    const std::string text = progress_text();
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(text.find("processing volumes"), std::string::npos) << text;
    EXPECT_EQ(text.find("processing exact solids"), std::string::npos) << text;
    free_gco_block(&block);
    finish_model_read(path.c_str());
  }
}

}  // namespace
