#pragma once
// Test fixture of the CATIA V4 model read: each test starts and ends with no
// model open, the AIX number form, and the masks of the CATIA V4 to GCO
// program at their defaults.  A test that keeps blocks frees them in its own
// TearDown before calling this one's.

#include <gtest/gtest.h>

#include <string>

#include "catia4/decode/brep/brep_state.h"
#include "catia4/decode/drafting/drafts_views.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/model/gco_block.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/test_env.h"

class Catia4_model_read_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    reset_entity_masks(Translator_program::catia4_to_gco);
    reset_catia4_masks();
    reset_brep_read_state();
    reset_drawing_numbers();
  }
  void TearDown() override {
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    reset_catia4_masks();
    reset_brep_read_state();
    reset_entity_masks();
    Gcv_test::TearDown();
  }
};

// Test fixture of the element decoders, run once in each number form: the
// model form is that of the test's parameter, and AIX again afterwards.
class Catia4_form_test : public Gcv_test, public ::testing::WithParamInterface<c4test::Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    set_model_form_mvs(GetParam() == c4test::Form::mvs ? 1 : 0);
  }
  void TearDown() override {
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
};

namespace c4test {

// Opens the model file at `path` and reads it whole into `block` (made
// empty first), the model closed after: get_cat_gco's result, or -1 when
// the file does not open.
inline int read_model_file(const std::string& path, GCO_block_struct& block) {
  block = GCO_block_struct{nullptr, 0, 0, 1};
  char title[81] = {};
  if (open_catia_model(title, path.c_str(), nullptr, 0) != 0) {
    finish_model_read(path.c_str());
    return -1;
  }
  const int r = get_cat_gco(block);
  finish_model_read(path.c_str());
  return r;
}

// Writes the model as the file at `path` and opens it as the model, in the
// MVS number form when `mvs`.  False, with the failure reported, when the
// file cannot be written or opened.
inline bool open_model_file(const Model_builder& m, const std::string& path, bool mvs) {
  if (!write_file(path, File_builder().add(m).build())) {
    ADD_FAILURE() << "cannot write " << path;
    return false;
  }
  run_settings.catia4_reader.model = 1;
  run_settings.catia4_reader.mvs = mvs ? 1 : 0;
  char title[81] = {};
  const int rc = open_catia_model(title, path.c_str(), nullptr, 0);
  if (rc != 0) {
    ADD_FAILURE() << "open_catia_model of " << path << ": " << rc;
    return false;
  }
  set_model_form_mvs(mvs ? 1 : 0);
  return true;
}

// Ends a case of a table that read into `block`: the block, when it holds
// slots, freed (its first `count` in use) and emptied, and the model read
// ended, so that the next case starts afresh.
inline void restart_model_read(GCO_block_struct& block, int count) {
  if (block.gco_data != nullptr) {
    block.num_ents = count;
    free_gco_block(&block);
    block = GCO_block_struct{nullptr, 0, 0, 1};
  }
  finish_model_read(nullptr);
}

}  // namespace c4test
