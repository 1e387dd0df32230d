// Models made by the tests' model-file builder, read, written by the CATIA
// V4 writer and read again: the second read gives the block of the first,
// entity by entity (each paired with the one read from its element), with
// the same layers, display states, TAGs, COLOURs, texts and geometry.
#include <functional>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// The builder's model read as the round trip reads, hidden elements too.
bool read_built(const Model_builder& m, const std::string& path, GCO_block_struct& block) {
  if (!c4test::write_file(path, c4test::File_builder().add(m).build())) return false;
  reset_entity_masks(Translator_program::catia4_to_gco);
  reset_catia4_masks();
  entity_masks.noshow = 1;
  run_settings.catia4_reader.model = 1;
  const bool ok = c4test::read_model_file(path, block) == 0;
  set_model_form_mvs(0);
  return ok;
}

// A model of every wireframe kind the writer writes, in several display
// states, with 3D texts in both layouts.
Model_builder displays_model(Form form) {
  Model_builder b(form, "DISPLAYS");
  const double pi = 3.14159265358979323846;
  const int p = b.add_point(1, 2, 3, "P ONE");
  c4test::set_display(b, p, 17, true, 40);
  const int h = b.add_point(4, 5, 6, "P HIDDEN");
  c4test::set_display(b, h, 3, false, 2);
  const int l = c4test::add_named_line(b, {5, 5, 5}, {-1, 2, -3}, "L ONE");
  c4test::set_display(b, l, 254, false, 0);
  const int e = c4test::add_writer_conic(b, {1, 1, 1}, {0.6, 0.8, 0}, {0, 0, 1}, {0.8, 0, 0, 30, 0.4, -0.5, 2},
                                         "ELLIPSE");
  c4test::set_display(b, e, 9, true, 70);
  c4test::add_writer_conic(b, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0, 3, 0.1, -2, 1.5}, "PARABOLA");
  c4test::add_writer_conic(b, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1.25, 0, 0, 4, -0.3, -0.9, 0.7}, "HYPERBOLA");
  c4test::add_writer_conic(b, {7, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0, 2, 0, 0.3 * pi, 1.7 * pi}, "ARC");
  const int pl = c4test::add_plane(b, {0, 0, 9}, {0, 1, 0}, {0, 0, 1}, "SIDE");
  c4test::set_display(b, pl, 1, true, 5);
  c4test::add_axis(b, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {3, 3, 3}, "MIRRORED");
  c4test::Text_attributes shown;
  shown.colour = 3;
  shown.size = 5;
  c4test::add_text_point(b, {10, 0, 0}, "WITH A BLOCK", 0, &shown, false, "T ONE");
  c4test::add_text_point(b, {0, 10, 0}, "PLAIN", 0, nullptr, true, "T TWO");
  return b;
}

struct Model_case {
  const char* name;
  std::function<Model_builder(Form)> make;
};

class Reverse_round_trip_test : public Catia4_write_test, public ::testing::WithParamInterface<Form> {};

TEST_P(Reverse_round_trip_test, BuiltModelsReadBackTheSameBlock) {
  const Form form = GetParam();
  const Model_case models[] = {{"wireframe sample", c4test::wireframe_sample}, {"displays", displays_model}};
  for (const Model_case& m : models) {
    SCOPED_TRACE(m.name);
    GCO_block_struct first{nullptr, 0, 0, 1};
    ASSERT_TRUE(read_built(m.make(form), temp_path("built.model"), first));
    c4rt::Options options;
    options.mvs = form == Form::mvs;
    std::vector<c4rt::Expectation> expected = c4rt::expectations(first, options);
    ASSERT_GE(expected.size(), 8u);
    // The colours read are colours of the model's table: written back, they
    // read as they were.
    for (c4rt::Expectation& e : expected) {
      int system = 0, value = 0;
      if (e.type != GCO_DIMENSION2 && get_colour_attribute(first.gco_data, e.slot, &system, &value) == 0 &&
          system == 100)
        e.colour = value;
    }
    GCO_block_struct second{nullptr, 0, 0, 1};
    EXPECT_EQ(c4rt::write_and_read(first, temp_path("again.model"), options, second), 0);
    const std::vector<std::string> differences = c4rt::compare(expected, first, second);
    std::string text;
    for (const std::string& d : differences) text += d + "\n";
    EXPECT_TRUE(differences.empty()) << text;
    // Nothing more comes back than was read: the texts of the points too.
    EXPECT_EQ(second.num_ents, first.num_ents);
    free_gco_block(&second);
    free_gco_block(&first);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Reverse_round_trip_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const ::testing::TestParamInfo<Form>& p) { return p.param == Form::mvs ? "Mvs" : "Aix"; });

}  // namespace
