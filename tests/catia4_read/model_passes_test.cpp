// The whole-model passes of the model read around its element walk: a
// failed solid history pass ends the read, and the annotations are read
// under the masks of the read (structure or component selection).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/model_read.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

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

// A dimension of the master workspace: read with the model, but not under
// "struct_read" or a component selection, whose masks are off outside the
// component until the read ends.
TEST_F(Model_passes_test, annotations_are_read_under_the_masks_of_the_read) {
  const struct {
    int struct_read;
    int component_mode;
    bool read;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.struct_read);
    SCOPED_TRACE(c.component_mode);
    Model_builder b(Form::aix);
    c4test::add_drafting_standard(b, c4test::Drafting_standard{});
    const int d = c4test::add_dimension(b, 1, 17, c4test::distance_record(Form::aix));
    b.element(d).chain = c4test::Chain::master_group;
    const std::string path = temp_path("annotation.model");
    ASSERT_TRUE(c4test::open_model_file(b, path, false));
    catia4_masks.draft_setting = 2;
    run_settings.struct_read = c.struct_read;
    run_settings.component_mode = c.component_mode;
    run_settings.component_name = c.component_mode != 0 ? "PART" : "";
    open_progress();
    GCO_block_struct block{nullptr, 0, 0, 1};
    ASSERT_EQ(get_cat_gco(block), 0);
    finish_model_read(path.c_str());
    int dims = 0, drawings = 0;
    for (int i = 0; i < block.num_ents; ++i) {
      const ENTITY_HEADER* h = block.gco_data[i].header;
      if (h == nullptr) continue;
      dims += h->entity_type == GCO_DIMENSION2;
      drawings += h->entity_type == GCO_DRAWING;
    }
    EXPECT_EQ(dims, c.read ? 1 : 0) << progress_text();
    EXPECT_EQ(drawings, 1) << "the drafts are read before the masks change";
    // The user's masks are back after the read.
    EXPECT_EQ(entity_masks.classes[MASK_DIMENSION], 1);
    free_gco_block(&block);
  }
}

}  // namespace
