// The element readers' environment switches: read afresh at each test
// outside a model read, held from a model read's start to its end.
#include <gtest/gtest.h>

#include <string>

#include "catia4/file/input_kind.h"
#include "catia4/file/reader_switches.h"
#include "catia4/read/model_read.h"
#include "gco/model/gco_block.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

class Catia4_reader_switches_test : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    for (const char* name : kNames) env_.unset(name);
  }
  static constexpr const char* kNames[] = {"VX_ZRM_FULL_DRA", "VX_ALLOW_CATIA_POL_ENT", "VX_CATIA4_CATIA5_FACES",
                                           "VX_CATIA5_CATIA4"};
  static constexpr Catia4_switch kSwitches[] = {Catia4_switch::full_dra, Catia4_switch::allow_pol_ent,
                                                Catia4_switch::catia5_faces, Catia4_switch::catia5_catia4};
  Scoped_env env_;
};

TEST_F(Catia4_reader_switches_test, read_at_each_test_outside_a_hold_and_fixed_within_one) {
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(kNames[k]);
    EXPECT_FALSE(catia4_switch_set(kSwitches[k]));
    env_.set(kNames[k], "1");
    EXPECT_TRUE(catia4_switch_set(kSwitches[k])) << "outside a hold the environment is read now";
    {
      const Held_reader_switches hold;
      env_.unset(kNames[k]);
      EXPECT_TRUE(catia4_switch_set(kSwitches[k])) << "held from the hold's start";
      {
        const Held_reader_switches inner;
        EXPECT_TRUE(catia4_switch_set(kSwitches[k])) << "an inner hold keeps the outer values";
      }
      EXPECT_TRUE(catia4_switch_set(kSwitches[k]));
    }
    EXPECT_FALSE(catia4_switch_set(kSwitches[k])) << "after the hold the environment again";
  }
}

// A point of colour code 127 is hidden unless VX_CATIA5_CATIA4 is set: a
// switch set before the read takes effect in it, and one unset before the
// next read is no longer in force there.
TEST_F(Catia4_reader_switches_test, a_switch_set_before_a_model_read_takes_effect_in_it) {
  Model_builder b(Form::aix);
  const int point = b.add_point(1, 2, 3, "P127");
  b.element(point).attributes = 0x67 | 0x80;
  b.element(point).colour = 127;
  const std::string path = temp_path("switches.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
  run_settings.catia4_reader.model = 1;
  struct Case {
    const char* value;  // VX_CATIA5_CATIA4, null: unset
    int entities;       // the design, and the point when shown
  };
  const Case cases[] = {{nullptr, 1}, {"1", 2}, {nullptr, 1}};
  for (const Case& c : cases) {
    env_.assign("VX_CATIA5_CATIA4", c.value);
    GCO_block_struct block{nullptr, 0, 0, 1};
    c4test::read_model_file(path, block);
    EXPECT_EQ(block.num_ents, c.entities) << (c.value ? "set" : "unset");
    free_gco_block(&block);
  }
}

}  // namespace
