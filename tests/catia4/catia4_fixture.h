#pragma once
// Fixture of the CATIA V4 file-layer tests: the run state and the reader
// state reset around each test, and a built model file written to the
// test's folder.
#include <string>
#include <vector>

#include "tests/support/catia4_model_builder.h"
#include "tests/support/test_env.h"

class Catia4_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the bytes to a fresh file and returns its path.
  std::string write_model(const std::vector<unsigned char>& bytes, const std::string& name = "model.model");
  // Opens model `model` of the file (the "model" option) and the model form
  // of the "mvs" option; the open's result.
  int open_model(const std::string& path, int model = 1);
  char title_[81] = {};
};
