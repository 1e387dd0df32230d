// The inspector's element type names and its words for single-byte fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "catia4/inspect/type_names.h"

namespace {

// Runs one printer against an in-memory stream and returns exactly what it wrote. A printer that
// writes nothing gives size 0 and so the empty string, which the rows with "" rely on.
std::string annotation(void (*print)(std::FILE*, int), int byte) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&data, &size);
  print(f, byte);
  // open_memstream sets data and size reliably only after a flush or a close, so the stream is
  // closed before the string is built. The buffer belongs to the caller and is freed once copied.
  std::fclose(f);
  std::string s(data, size);
  std::free(data);
  return s;
}

TEST(Element_type_names, named_empty_and_unknown) {
  struct Row {
    int primary, secondary;
    const char* name;
  };
  // Three outcomes are told apart: a name, the empty name for a listed primary type with an
  // unnamed secondary (0/1), and "Unknown" for an unlisted primary (10/0). Primaries 256 and -1
  // also give "Unknown", while secondary 256 under primary 17 gives the empty name. Trailing
  // spaces are part of the names.
  const Row rows[] = {
      {0, 0, "Set"},
      {0, 128, "Current Set"},
      {0, 161, "Current Draft"},
      {0, 1, ""},
      {10, 0, "Unknown"},
      {4, 23, "Space Plane supporting edge / face"},
      {4, 24, "Space Plane supporting edge / face"},
      {18, 4, "Space Structure"},
      {18, 5, ""},
      {93, 0, ""},
      {98, 1, "Draw V4 Text "},
      {104, 0, "Schematic connector "},
      {131, 128, "Current Piping line"},
      {202, 65, "Dim Standard"},
      {255, 106, "Skin Primitive"},
      {255, 107, ""},
      {256, 0, "Unknown"},
      {-1, 0, "Unknown"},
      {17, 256, ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(element_type_name(r.primary, r.secondary), r.name) << r.primary << "/" << r.secondary;
  }
}

TEST(Element_type_names, the_unknown_primary_types) {
  // Every primary type outside the listed ones is "Unknown" whatever the
  // secondary type; a listed one gives at most the empty name.
  std::set<int> unknown = {10, 11, 15, 19, 26, 27, 62, 97, 105, 106, 108, 109, 144, 252};
  // Both ends are included: range(37, 39) adds 37, 38 and 39.
  auto range = [&](int a, int b) {
    for (int t = a; t <= b; ++t) unknown.insert(t);
  };
  range(37, 39);
  range(41, 45);
  range(49, 59);
  range(67, 77);
  range(111, 129);
  range(133, 142);
  range(146, 162);
  range(164, 200);
  range(203, 231);
  range(233, 245);
  for (int primary = 0; primary < 256; ++primary) {
    bool any_named = false;
    for (int secondary = 0; secondary < 256; ++secondary) {
      const std::string name = element_type_name(primary, secondary);
      if (unknown.count(primary)) {
        ASSERT_EQ(name, "Unknown") << primary << "/" << secondary;
      } else {
        ASSERT_NE(name, "Unknown") << primary << "/" << secondary;
        // 34 is the length of "Space Plane supporting edge / face", so a longer name fails here.
        ASSERT_LE(name.size(), 34u);
        any_named = any_named || !name.empty();
      }
    }
    if (!unknown.count(primary)) {
      // Primary 93 is listed but has no name for any secondary type, so it is the one exception.
      EXPECT_EQ(any_named, primary != 93) << primary;
    }
  }
}

TEST(Element_type_names, short_names_of_the_session_kinds) {
  // These numbers are a separate set from the element types: 0 is "Unknown" here, but 0/0 is "Set"
  // there.
  const std::pair<int, const char*> rows[] = {{30, "Ditto"},   {32, "User Release"}, {35, "MWSP"}, {128, "Set"},
                                              {139, "Axis"},   {158, "View"},        {161, "Draft"}, {201, "Misc 3"},
                                              {202, "Misc 1"}, {210, "Misc 2"},      {0, "Unknown"}, {255, "Unknown"}};
  for (const auto& r : rows) {
    EXPECT_EQ(model_record_type_name(r.first), r.second) << r.first;
  }
}

TEST(Field_annotations, words_of_the_single_byte_fields) {
  struct Row {
    void (*print)(std::FILE*, int);
    int byte;
    const char* text;
  };
  // The style rows vary the low four bits (0x35, 0x0F, 0x3F) to show that they do not disturb the
  // word. In the show/pick rows, 0x44 shows, 0x22 picks and 0xE6 holds both low bits, while 0x40
  // alone does neither.
  const Row rows[] = {
      {print_colour_name, 0, "White"},      {print_colour_name, 4, "Yellow"},
      {print_colour_name, 5, "Undefined"},  {print_colour_name, 6, ""},
      {print_line_style, 0x35, "Dot Dashed "}, {print_line_style, 0x0F, "Solid "},
      {print_line_style, 0x50, "Break "},   {print_line_style, 0x60, ""},
      {print_point_style, 0x10, "+ Plus "}, {print_point_style, 0x3F, "* Star "},
      {print_point_style, 0x40, ""},        {print_show_pick, 0xE6, "Colour set Show Pick "},
      {print_show_pick, 0, "No Show No Pick "}, {print_show_pick, 0x44, "Show No Pick "},
      {print_show_pick, 0x40, "No Show No Pick "}, {print_show_pick, 0x22, "No Show Pick "},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(annotation(r.print, r.byte), r.text) << r.byte;
  }
}

}  // namespace
