// Texts and axis systems that a model read would not take back: a text
// whose base direction is null or along its up direction, an axis system
// whose x or y direction is shorter than the read takes.  They are refused
// with an error saying why, and the elements beside them are written; the
// frames just inside what the read takes are written and come back of
// their kind, in both model forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fuzz/catia4_round_trip_check.h"
#include "gco/model/gco_block.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"

namespace {

using c4w::Vec3;

constexpr const char* kTextRefused = "Error - text base direction is null or along its up direction: text not written\n";
constexpr const char* kAxisRefused = "Error - axis system direction shorter than 0.01: axis not written\n";

struct Case {
  const char* name;
  std::function<int(Test_block&)> add;  // the slot of the entity looked at
  int read_type;                        // the kind it comes back as
  const char* refusal;                  // the error of a refused one, or null
};

int text_in(Test_block& b, const Vec3& base, const Vec3& up) {
  return c4w::add_dimension_text(b, {"LABEL"}, {1, 2, 3}, 5, 1, 0, {base, up, Vec3{0, 0, 1}}, 900);
}

std::vector<Case> cases() {
  return {
      {"text of a null base direction", [](Test_block& b) { return text_in(b, {0, 0, 0}, {0, 1, 0}); },
       GCO_DIMENSION2, kTextRefused},
      {"text of a base direction of 1e-10", [](Test_block& b) { return text_in(b, {1e-10, 0, 0}, {0, 1, 0}); },
       GCO_DIMENSION2, kTextRefused},
      {"text of an up direction along its base", [](Test_block& b) { return text_in(b, {3, 0, 0}, {1, 0, 0}); },
       GCO_DIMENSION2, kTextRefused},
      {"text of a null up direction", [](Test_block& b) { return text_in(b, {4, 70, 100}, {0, 0, 0}); },
       GCO_DIMENSION2, kTextRefused},
      {"text of a short base across its up direction",
       [](Test_block& b) { return text_in(b, {1e-6, 0, 0}, {0, 0.5, 0}); }, GCO_DIMENSION2, nullptr},
      {"axis of an x direction of 0.002",
       [](Test_block& b) { return c4w::add_axis(b, "", {1, 2, 3}, {0.002, 0, 0}, {0, 1, 0}, {0, 0, 1}); },
       GCO_ESPACE, kAxisRefused},
      {"axis of a y direction of 0.0099",
       [](Test_block& b) { return c4w::add_axis(b, "", {1, 2, 3}, {0, 0, 1}, {0.0099, 0, 0}, {0, 1, 0}); },
       GCO_ESPACE, kAxisRefused},
      {"axis of directions of 0.0101",
       [](Test_block& b) { return c4w::add_axis(b, "", {1, 2, 3}, {0, 0, 0.0101}, {0.0101, 0, 0}, {0, 1, 0}); },
       GCO_ESPACE, nullptr},
  };
}

class Unreadable_elements_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {};

TEST_P(Unreadable_elements_test, AreRefusedWithTheirReasonOrComeBackOfTheirKind) {
  open_progress();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::size_t before = progress_text().size();
    Test_block b;
    c4w::add_design(b);
    const int beside = c4w::add_point(b, {5, 6, 7});
    const int slot = c.add(b);
    c4rt::Options options;
    options.mvs = GetParam();
    GCO_block_struct read{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("unreadable.model"), options, read), 0) << progress_text();
    const std::string log = progress_text().substr(before);
    auto read_back = [&](int written, int type) {
      const int element = b[written].tg_id;
      return element > 0 && read_holds_element(read, element, type, type);
    };
    EXPECT_TRUE(read_back(beside, GCO_POINT));
    if (c.refusal != nullptr) {
      EXPECT_LE(b[slot].tg_id, 0);
      EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
    } else {
      EXPECT_TRUE(read_back(slot, c.read_type)) << log;
      EXPECT_EQ(log.find("not written\n"), std::string::npos) << log;
    }
    free_gco_block(&read);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Unreadable_elements_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mvs" : "Aix"; });

}  // namespace
