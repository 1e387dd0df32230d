/*
 * Gives each test a reader with no model open and the model form set to 0, and sets both back
 * afterwards, because the reader's state outlives a test. Opening a model first finishes the one
 * before, so one test can open several in turn.
 */
#include "tests/catia4/catia4_fixture.h"

#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/run_state.h"

void Catia4_test::SetUp() {
  // The base class is set up first here and torn down last in TearDown, so the reader is reset
  // while the base fixture is in place.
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

// Handles follow the order of the add_element calls. From head 0 the chain runs 1, 1, 1 and so on;
// from head 2 it runs 3, 4, 3, 4, so a walk needs a bound to end.
c4test::Model_builder continuation_rings_model(c4test::Form form) {
  using c4test::Element;
  using c4test::Link;
  using c4test::Payload;
  using c4test::Sub_record;
  c4test::Model_builder m(form, "rings");
  // A head: its identifier only; word 11 (its second link) leads on.
  auto head = [](int next) {
    Element e;
    e.type = 1;
    e.links = {Link{0x7A, next}, Link{0x7A, next}};
    e.subs = {Sub_record{1, Payload().text("*PT1    ")}};
    return e;
  };
  // A continuation (type 246, reader type -10) holding a sub-record of a
  // kind that no walk looks for.
  auto continuation = [](int owner, int next) {
    Element e;
    e.type = 246;
    e.links = {Link{0x7A, owner}, Link{0x7A, next}};
    e.subs = {Sub_record{9, Payload().f64s({1, 2})}};
    return e;
  };
  m.add_element(head(1));
  m.add_element(continuation(kOneRingHead, 1));
  m.add_element(head(3));
  m.add_element(continuation(kTwoRingHead, 4));
  m.add_element(continuation(kTwoRingHead, 3));
  return m;
}
