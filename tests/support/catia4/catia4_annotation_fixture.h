#pragma once
// Fixture of the annotation decoder tests, run once in each number form:
// the test builds a model with annotation elements, writes and opens it,
// and asks the decoders about its elements by handle.
#include <gtest/gtest.h>

#include <string>

#include "catia4/decode/drafting/fonts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_annotation_builder.h"
#include "tests/support/test_env.h"

class Catia4_annotation_test : public Gcv_test, public ::testing::WithParamInterface<c4test::Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    forget_graphic_scan();
    free_catia_fonts();
  }
  void TearDown() override {
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    forget_graphic_scan();
    free_catia_fonts();
    Gcv_test::TearDown();
  }
  c4test::Form form() const { return GetParam(); }
  // Writes the model and opens it as the model read does.
  void open(const c4test::Model_builder& m, const std::string& name = "annotations.model") {
    model_ = m;
    const std::string path = temp_path(name);
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(m).build()));
    finish_model_read(nullptr);
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  }
  // The data record address of an element.
  int element(int handle) const { return (model_.data_pointer(handle) - 1) * 8; }
  c4test::Model_builder model_;
};
