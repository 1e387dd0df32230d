// The mask file of the CATIA V5 read: ON and OFF lines over entity classes,
// layers and the hidden-data choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "catia5/read/state/mask_file.h"
#include "catia5/read/state/reader_state.h"
#include "tests/support/platform/test_files.h"

namespace {

struct Masks {
  int entity[CATIA5_ENTITY_MASK_COUNT];
  int layer[CATIA5_LAYER_MASK_COUNT];
  int noshow = -1;
  int defined = -1;
  int result = -9;
  // The front ends' defaults: every layer on; Point, Curve, Solid, Axis,
  // Text and Skin on.
  Masks() {
    for (int& e : entity) e = 0;
    for (const int on : {1, 5, 8, 10, 26, 27}) entity[on] = 1;
    for (int& l : layer) l = 1;
  }
};

class Mask_file : public ::testing::Test {
 protected:
  Masks read(const std::string& text, Masks masks = Masks()) {
    const std::string path = folder.path("mask.txt");
    std::ofstream(path, std::ios::binary) << text;
    masks.result = VXC_mask_procy(path.c_str(), args, masks.defined, masks.noshow, masks.entity, masks.layer);
    return masks;
  }
  catia5_read_args args;
  Temp_folder folder{"catia5_mask"};
};

std::vector<int> on_entities(const Masks& m) {
  std::vector<int> out;
  for (int i = 0; i < CATIA5_ENTITY_MASK_COUNT; ++i)
    if (m.entity[i]) out.push_back(i);
  return out;
}

TEST_F(Mask_file, EntityLines) {
  struct Case {
    const char* text;
    std::vector<int> on;
  };
  const Case cases[] = {
      {"on point\n", {1, 5, 8, 10, 26, 27}},
      {"OFF POI\n", {5, 8, 10, 26, 27}},
      {"ONLY LIN\n", {1, 2, 5, 8, 10, 26, 27}},
      {"ON DIMENSION\nON CCRV\n", {1, 5, 8, 10, 24, 26, 27, 31}},
      {"ON  DTXT\n", {1, 5, 8, 10, 25, 26, 27}},          // a run of blanks
      {"ON\tSUR\n", {1, 5, 8, 10, 26, 27}},               // a tab: one word
      {"# ON SUR\nON\nMAYBE SUR\nON XYZ\n", {1, 5, 8, 10, 26, 27}},  // skipped lines
      {"ON SUR\r\nOFF TEXT", {1, 5, 6, 8, 10, 27}},      // CR LF; no last line end
      {"OFF ALL\n", {}},
      {"ON ALL ENT\n", std::vector<int>(0)},
      {"OFF ALL ENT\nON STR\n", {30}},
      {"ON ALL XYZ\n", {1, 5, 8, 10, 26, 27}},
  };
  for (const Case& c : cases) {
    const Masks m = read(c.text);
    EXPECT_EQ(m.result, 0) << c.text;
    EXPECT_EQ(m.defined, 1);
    if (std::string(c.text) == "ON ALL ENT\n")
      EXPECT_EQ(on_entities(m).size(), 33u);
    else
      EXPECT_EQ(on_entities(m), c.on) << c.text;
  }
}

TEST_F(Mask_file, LayerLines) {
  Masks none;
  for (int& l : none.layer) l = 0;
  struct Case {
    const char* text;
    std::vector<int> on;  // listed layers; below 1025
    bool high_on;         // layers 1000 to 1024 all on
  };
  const Case cases[] = {
      {"ON LAY 1,3-5 7\n", {1, 3, 4, 5, 7}, false},
      {"OFF LAY 2000\n", {}, false},
      {"OFF ALL\n", {}, true},
      {"OFF ALL LAY\n", {}, true},
      {"ON ALL ENT\n", {}, false},
  };
  for (const Case& c : cases) {
    const Masks m = read(c.text, none);
    for (int layer = 0; layer < 1000; ++layer) {
      const bool listed = std::find(c.on.begin(), c.on.end(), layer) != c.on.end();
      ASSERT_EQ(m.layer[layer], listed ? 1 : 0) << c.text << " layer " << layer;
    }
    for (int layer = 1000; layer < CATIA5_LAYER_MASK_COUNT; ++layer) ASSERT_EQ(m.layer[layer], c.high_on ? 1 : 0);
  }
  // An OFF LAY list switches the layers off; ON ALL switches every layer on.
  Masks off = read("OFF LAY 0-9 , 1024\n");
  EXPECT_EQ(off.layer[9], 0);
  EXPECT_EQ(off.layer[10], 1);
  EXPECT_EQ(off.layer[1024], 0);
  EXPECT_EQ(read("ON ALL\n", none).layer[500], 1);
}

TEST_F(Mask_file, LongLayerListIsReadWhole) {
  std::string line = "ON LAY";
  for (int layer = 100; layer < 160; ++layer) line += " " + std::to_string(layer);
  ASSERT_GT(line.size(), 79u);
  Masks none;
  for (int& l : none.layer) l = 0;
  const Masks m = read(line + "\n", none);
  EXPECT_EQ(m.layer[100], 1);
  EXPECT_EQ(m.layer[159], 1);
  EXPECT_EQ(m.layer[160], 0);
}

TEST_F(Mask_file, NoshowLines) {
  struct Case {
    const char* text;
    int noshow;
  };
  const Case cases[] = {
      {"ON NOSHOW\n", 7},          {"ON NOSHOW\nOFF NOSHOW PMI\n", 3}, {"ON NOSHOW\nON NOSHOW AXI\n", 15},
      {"ON NOSHOW ALL\n", 15},     {"OFF NOSHOW\n", 0},                {"ON NOSHOW geometry\n", 1},
      {"ON NOSHOW structure\n", 2}, {"ON NOSHOW XYZ\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text).noshow, c.noshow) << c.text;
  // The value starts as the "noshow" option.
  args.set_read_arg(26, 4);
  EXPECT_EQ(read("ON NOSHOW GEO\n").noshow, 5);
}

TEST_F(Mask_file, NoFileAndUnreadableFile) {
  Masks m;
  args.set_read_arg(26, 2);
  m.result = VXC_mask_procy("", args, m.defined, m.noshow, m.entity, m.layer);
  EXPECT_EQ(m.result, 0);
  EXPECT_EQ(m.defined, 0);
  EXPECT_EQ(m.noshow, 2);
  EXPECT_EQ(on_entities(m), on_entities(Masks()));
  m.result = VXC_mask_procy(folder.path("none.txt").c_str(), args, m.defined, m.noshow, m.entity, m.layer);
  EXPECT_EQ(m.result, -1);
  EXPECT_EQ(m.defined, 0);
  EXPECT_EQ(on_entities(m), on_entities(Masks()));
}

}  // namespace
