#include "tests/catia4/catia4_fixture.h"

#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/run_state.h"

void Catia4_test::SetUp() {
  Gcv_test::SetUp();
  finish_model_read(nullptr);
  set_model_form_mvs(0);
}

void Catia4_test::TearDown() {
  finish_model_read(nullptr);
  set_model_form_mvs(0);
  Gcv_test::TearDown();
}

std::string Catia4_test::write_model(const std::vector<unsigned char>& bytes, const std::string& name) {
  const std::string path = temp_path(name);
  EXPECT_TRUE(c4test::write_file(path, bytes));
  return path;
}

int Catia4_test::open_model(const std::string& path, int model) {
  finish_model_read(nullptr);
  run_settings.catia4_reader.model = model;
  title_[0] = '\0';
  return open_catia_model(title_, path.c_str(), nullptr, 0);
}
