#pragma once
// Fixture of the CATIA V4 file-layer tests: the run state and the reader
// state reset around each test, and a built model file written to the
// test's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"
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

// A Catia4_test that writes a built model, opens it and keeps it in m_, so
// that a test names its elements by their handles.
class Catia4_open_test : public Catia4_test {
 protected:
  void open(const c4test::Model_builder& m) {
    m_ = m;
    ASSERT_EQ(open_model(write_model(c4test::File_builder().add(m).build())), 0);
  }
  // The data record of the element with handle `handle`.
  int id(int handle) const { return m_.data_pointer(handle); }
  c4test::Model_builder m_;
};

// A model of two heads (points) that keep no values of their own, whose
// continuation chains turn in rings: the continuation of the head with
// handle 0 names itself as the next one; the two continuations of the head
// with handle 2 name each other.
constexpr int kOneRingHead = 0, kTwoRingHead = 2;
c4test::Model_builder continuation_rings_model(c4test::Form form);
