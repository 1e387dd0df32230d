// Writes the seed corpus of the CATIA V4 file-layer fuzz target from the
// model-file builder when GCV_CATIA4_SEED_DIR names a folder; checks that
// every seed opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catia4/file/input_kind.h"
#include "tests/catia4/catia4_fixture.h"

namespace {

using c4test::Chain;
using c4test::Element;
using c4test::File_builder;
using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::Payload;
using c4test::Sub_record;

Model_builder seed_model(Form form, const std::string& title) {
  Model_builder m(form, title);
  m.add_point(1, 2, 3);
  m.add_line({0, 1, 0, 0, 0, 10, 0, 0});
  m.add_spline_curve({1, 2, 3, 4});
  m.add_conic({0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 2, 0, 0, 3.14});
  Element cont;
  cont.type = 2;
  cont.links = {Link{0x7A, 7}, Link{0x7A, 7}};
  m.add_element(cont);
  Element geometry;
  geometry.type = 246;
  geometry.subs = {Sub_record{2, Payload().f64s({1, 2, 3, 4, 5, 6})}, Sub_record{3, Payload().f64s({0, 1})}};
  m.add_element(geometry);
  Element view;
  view.type = 30;
  view.subtype = 128;
  view.chain = Chain::draft_group;
  view.links = {Link{0x50, -1, Model_builder::master}};
  view.subs = {Sub_record{6, Payload().u32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0)}};
  m.add_element(view);
  Element filter;
  filter.type = 251;
  filter.subs = {Sub_record{2, Payload().zeros(32)}};
  m.add_element(filter);
  return m;
}

class FuzzSeeds : public Catia4_test {};

TEST_F(FuzzSeeds, WriteWhenAsked) {
  const char* dir = std::getenv("GCV_CATIA4_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "GCV_CATIA4_SEED_DIR not set";
  struct Seed {
    std::string name;
    File_builder file;
  };
  std::vector<Seed> seeds;
  seeds.push_back({"aix_model", File_builder().add(seed_model(Form::aix, "aix"))});
  seeds.push_back({"mvs_model", File_builder().add(seed_model(Form::mvs, "mvs"))});
  seeds.push_back({"two_models", File_builder().add(seed_model(Form::aix, "one")).add(seed_model(Form::mvs, "two"))});
  seeds.push_back({"leading_item", File_builder().leading_item({84}).add(Model_builder(Form::aix, "bare"))});
  seeds.push_back({"continuation_rings", File_builder().add(continuation_rings_model(Form::aix))});
  for (const Seed& s : seeds) {
    const std::string path = std::string(dir) + "/" + s.name;
    ASSERT_TRUE(c4test::write_file(path, s.file.build()));
    ASSERT_EQ(open_model(path), 0) << s.name;
  }
}

}  // namespace
