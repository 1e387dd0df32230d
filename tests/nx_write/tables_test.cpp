// The palette, the attributes, the mapping files, the expressions and the
// views shared by several drawings, written through the NX write leg.
#include <gtest/gtest.h>

#include <fstream>

#include "gco/access/attribute_access.h"
#include "gco/records/dimension2.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/sketch_records.h"
#include "gco/records/text_hatch.h"
#include "nx/writer/leg/dispatch.h"
#include "nx/writer/structure/expressions_views.h"
#include "nx/writer/services/mapping_files.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// Packs red, green and blue into one integer, eight bits each. There is no range check, so a
// component above 255 would carry into the next one. rgb(255, 0, 0) is 255 * 65536 = 16711680, the
// number the palette test looks for in the printed colour table.
int rgb(int r, int g, int b) { return r * 65536 + g * 256 + b; }

// Binary mode writes each "\n" as one byte on every platform, so the map readers get exactly the
// bytes given here. A file of the same name is replaced.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TEST_F(Nx_write_test, PaletteGivesCloseRgbColoursEntriesOfTheirOwn) {
  open_progress();
  Scoped_env env;
  env.set("VXL_PRINT_COLOURS", "1");
  Test_block b;
  nxw::add_design(b);
  // Two points take the same red and the third a red that differs by 5 of 255. Equal values must
  // share one palette index, while the near value must get its own and not be rounded to its
  // neighbour.
  const int a1 = nxw::add_point(b, {0, 0, 0}), a2 = nxw::add_point(b, {1, 0, 0}), c = nxw::add_point(b, {2, 0, 0});
  nxw::colour(b, a1, 100, rgb(255, 0, 0));
  nxw::colour(b, a2, 100, rgb(255, 0, 0));
  nxw::colour(b, c, 100, rgb(250, 0, 0));
  nxrt::Result r;
  nxw::round_trip(b, temp_path("palette.prt"), r);
  const int ia = r.by_slot[a1].colour, ic = r.by_slot[c].colour;
  EXPECT_EQ(r.by_slot[a2].colour, ia);
  EXPECT_NE(ia, ic);
  char* name = nullptr;
  double values[3];
  // The call allocates the name, so it is copied into a std::string and released with UF_free
  // before the second call reuses the pointer.
  ASSERT_EQ(UF_DISP_ask_color(ia, UF_DISP_rgb_model, &name, values), 0);
  const std::string first = name;
  UF_free(name);
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_DOUBLE_EQ(values[1], 0.0);
  // The first new entry's name ends in '#', and the second must be that same name with "1" added,
  // which keeps the two palette entries apart by name.
  ASSERT_EQ(first.back(), '#');
  ASSERT_EQ(UF_DISP_ask_color(ic, UF_DISP_rgb_model, &name, values), 0);
  EXPECT_EQ(std::string(name), first + "1");
  UF_free(name);
  // Palette components are fractions from 0 to 1, so a red of 250 comes back as 250 / 255, about
  // 0.980.
  EXPECT_DOUBLE_EQ(values[0], 250 / 255.0);
  const std::string text = progress_text();
  // Three points were coloured but the count is 2, because it counts distinct colour codes and not
  // coloured objects.
  EXPECT_NE(text.find("No. of Colour Codes Present in GCO = 2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   16711680            2   255      0     0"), std::string::npos);
  EXPECT_NE(text.find("Modifications to UG Colour Palette\n"), std::string::npos);
  nxrt::close(r);
}

// One lookup: the colour system and the value in it go in, and index is the NX colour index
// expected back.
struct Colour_case {
  int system, value, index;
};

// GoogleTest calls this when a case fails. Without it the parameter would be printed as raw bytes.
void PrintTo(const Colour_case& c, std::ostream* os) { *os << "system " << c.system << " value " << c.value; }

class Colour_table : public Nx_write_test, public ::testing::WithParamInterface<Colour_case> {};

TEST_P(Colour_table, NxIndexOfAColour) {
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(temp_path("colours").c_str(), UF_PART_METRIC, &part), 0);
  // No case expects -1, so a lookup that leaves its output untouched fails instead of passing by
  // chance.
  int index = -1;
  get_ug_colour(GetParam().system, GetParam().value, index);
  EXPECT_EQ(index, GetParam().index);
}

// In system 1 the values 0 and -4 lie outside the code range and still give 7, the index that
// codes 1 and 20 give. System 5 hands its value through, 42 to 42. System 9 shows that the system
// matters: value 1 gives 2 there but 7 in system 1.
INSTANTIATE_TEST_SUITE_P(Palette, Colour_table,
                         ::testing::Values(Colour_case{1, 3, 2}, Colour_case{1, 1, 7}, Colour_case{1, 20, 7},
                                           Colour_case{1, 33, 4}, Colour_case{1, 124, 1}, Colour_case{1, 88, 12},
                                           Colour_case{1, 0, 7}, Colour_case{1, -4, 7}, Colour_case{5, 42, 42},
                                           Colour_case{9, 1, 2}));

TEST_F(Nx_write_test, CatiaCodeOf126IsTakenAsRgb) {
  open_progress();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(temp_path("rgb").c_str(), UF_PART_METRIC, &part), 0);
  // The two start values differ on purpose. If neither call set its output, -1 against -2 would
  // still fail the comparison.
  int as_catia = -1, as_rgb = -2;
  get_ug_colour(1, 126, as_catia);
  get_ug_colour(100, 126, as_rgb);
  EXPECT_EQ(as_catia, as_rgb);
  int zero = -1;
  // Code 0 gets a fallback index and also a message, so the progress file has to be open before
  // this call for the text to be found.
  get_ug_colour(1, 0, zero);
  EXPECT_NE(progress_text().find("CATIA colour code 0 not catered for\n"), std::string::npos);
}

TEST_F(Nx_write_test, EntityAttributesOfSeveralValuesAreJoined) {
  Test_block b;
  nxw::add_design(b);
  const int id = nxw::add_point(b, {0, 0, 0});
  // Two values cannot go into one NX number attribute, so they become a string with a blank after
  // each value, the last included: "3 4 ". A single value, as in ONE, keeps its numeric type.
  b.add_ints(id, 0, "PAIR", {3, 4});
  b.add_reals(id, 0, "ONE", {2.5});
  b.add_text(id, 0, "NOTE", "hello");
  b.add_ints(id, 77, "SYSTEM", {9});
  run_settings.nx_writer.write_attrs = 2;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("attrs.prt"), r);
  const tag_t t = r.by_slot[id].tag;
  UF_ATTR_value_t v{};
  // Reading with UF_ATTR_any accepts whatever type was written, and v.type then tells which one it
  // was. The value is a union, so the type is asserted before the string member is touched.
  // Strings belong to the caller and go back through UF_free; the real in between has nothing to
  // free.
  ASSERT_EQ(UF_ATTR_read_value(t, "PAIR", UF_ATTR_any, &v), 0);
  ASSERT_EQ(v.type, UF_ATTR_string);
  EXPECT_STREQ(v.value.string, "3 4 ");
  UF_free(v.value.string);
  ASSERT_EQ(UF_ATTR_read_value(t, "ONE", UF_ATTR_any, &v), 0);
  EXPECT_EQ(v.type, UF_ATTR_real);
  EXPECT_DOUBLE_EQ(v.value.real, 2.5);
  ASSERT_EQ(UF_ATTR_read_value(t, "NOTE", UF_ATTR_any, &v), 0);
  EXPECT_STREQ(v.value.string, "hello");
  UF_free(v.value.string);
  // A non-zero status is the proof of absence: the attribute of type 77 must not reach the point,
  // even with write_attrs at 2.
  EXPECT_NE(UF_ATTR_read_value(t, "SYSTEM", UF_ATTR_any, &v), 0);
  nxrt::close(r);
}

// One setting of write_attrs and whether the attribute TAG must then exist on the part. SIZES and
// MANY do not depend on it and are expected in both cases.
struct Part_attr_case {
  int write_attrs;
  bool tag_written;
};

void PrintTo(const Part_attr_case& c, std::ostream* os) { *os << "write_attrs " << c.write_attrs; }

class Part_attr_table : public Nx_write_test, public ::testing::WithParamInterface<Part_attr_case> {};

TEST_P(Part_attr_table, DesignAttributesBecomePartAttributes) {
  Test_block b;
  nxw::add_design(b);
  // Index 0 is the design's slot, as add_design ran first on the empty block. Attributes of that
  // slot end up on the part itself, which is why the reads below ask r.part and not an object.
  b.add_reals(0, 0, "SIZES", {1, 2, 3});
  b.add_text(0, 1001, "TAG", "DESIGN TAG", 'k');
  std::string many;
  // Each value prints as nine characters with its blank, so forty of them make a string of 360
  // characters, well past the 159 at which a cut would show.
  for (int k = 0; k < 40; ++k) many += "1.000000 ";
  b.add_reals(0, 0, "MANY", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                             1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  nxw::add_point(b, {0, 0, 0});
  run_settings.nx_writer.write_attrs = GetParam().write_attrs;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("part_attrs.prt"), r);
  UF_ATTR_value_t v{};
  ASSERT_EQ(UF_ATTR_read_value(r.part, "SIZES", UF_ATTR_any, &v), 0);
  EXPECT_STREQ(v.value.string, "1.000000 2.000000 3.000000 ");
  UF_free(v.value.string);
  ASSERT_EQ(UF_ATTR_read_value(r.part, "MANY", UF_ATTR_any, &v), 0);
  EXPECT_EQ(std::string(v.value.string), many);  // not cut at 159 characters
  UF_free(v.value.string);
  // Comparing the two booleans checks both directions: the attribute must be there when expected
  // and must be missing when not. The string exists only after a successful read, so the free
  // below depends on the same flag.
  EXPECT_EQ(UF_ATTR_read_value(r.part, "TAG", UF_ATTR_any, &v) == 0, GetParam().tag_written);
  if (GetParam().tag_written) UF_free(v.value.string);
  nxrt::close(r);
}

INSTANTIATE_TEST_SUITE_P(Attributes, Part_attr_table,
                         ::testing::Values(Part_attr_case{1, false}, Part_attr_case{2, true}));

TEST_F(Nx_write_test, LayerMapFileMapsLayersInRange) {
  open_progress();
  // Only "5 6" and "7 8 extra" map something here. The comment and the blank line are passed over,
  // 300 and -1 are outside the layer range, and "5 300" must not undo the earlier 5 to 6. Words
  // after the second number are ignored.
  std::string lines = "# layer map\n5 6\n5 300\n300 5\n-1 3\n\n7 8 extra\n";
  // A first field of 250 characters exceeds the limit of 200. The reader has to skip this whole
  // line and go on, or the good "9 10" after it would be lost.
  lines += std::string(250, '9');
  lines += " 4\n";
  lines += "9 10\n";
  write_file(temp_path("layers.map"), lines);
  Scoped_env env;
  env.set("VX_LAY_MAP_FILE", temp_path("layers.map"));
  Test_block b;
  nxw::add_design(b);
  // Layers 5, 7 and 9 each test one line of the file. Layer 3 has no line of its own and occurs
  // only as the target of the refused "-1 3", so it must stay 3.
  Slot_spec on5, on7, on9, on3;
  on5.layer = 5;
  on7.layer = 7;
  on9.layer = 9;
  on3.layer = 3;
  const int p5 = nxw::add_point(b, {0, 0, 0}, on5), p7 = nxw::add_point(b, {1, 0, 0}, on7),
            p9 = nxw::add_point(b, {2, 0, 0}, on9), p3 = nxw::add_point(b, {3, 0, 0}, on3);
  nxrt::Result r;
  nxw::round_trip(b, temp_path("mapped.prt"), r);
  EXPECT_EQ(r.by_slot[p5].layer, 6);
  EXPECT_EQ(r.by_slot[p7].layer, 8);
  EXPECT_EQ(r.by_slot[p9].layer, 10);  // read after the refused line
  EXPECT_EQ(r.by_slot[p3].layer, 3);
  const std::string text = progress_text();
  // The number 8 counts every physical line, the comment and the blank one included, so adding a
  // line to the file text above changes this message.
  EXPECT_NE(text.find("line 8 refused - field longer than 200 characters"), std::string::npos) << text;
  nxrt::close(r);
}

TEST_F(Nx_write_test, MissingLayerMapIsReportedAndLeftOut) {
  open_progress();
  Scoped_env env;
  env.set("VX_LAY_MAP_FILE", temp_path("none.map"));
  Nx_mapping_tables t;
  clear_mapping_tables(t);
  // A file that is named but absent is an error and not an empty map: the read returns -1 and the
  // table stays marked as unread.
  EXPECT_EQ(read_layer_map(t), -1);
  EXPECT_FALSE(t.layer_map_read);
  EXPECT_NE(progress_text().find("does not exist or is not accessible"), std::string::npos);
}

TEST_F(Nx_write_test, WidthMapGivesObjectsTheirWidth) {
  // Each line gives a layer and then a line width: layer 4 gets width 1 and layer 6 gets 7, which
  // width_word calls "Original". Layer 2 is left without a line to show that an unmapped layer
  // keeps width 0.
  write_file(temp_path("widths.map"), "4 1\n6 7\n");
  Scoped_env env;
  env.set("VX_LAY_THICK_MAP_FILE", temp_path("widths.map"));
  Test_block b;
  nxw::add_design(b);
  Slot_spec on4, on6, on2;
  on4.layer = 4;
  on6.layer = 6;
  on2.layer = 2;
  const int p4 = nxw::add_point(b, {0, 0, 0}, on4), p6 = nxw::add_point(b, {1, 0, 0}, on6),
            p2 = nxw::add_point(b, {2, 0, 0}, on2);
  nxrt::Result r;
  nxw::round_trip(b, temp_path("widths.prt"), r);
  // The same structure is filled by all three queries. Asserting each status first keeps a failed
  // query from passing on the values of the one before.
  UF_OBJ_disp_props_t props{};
  ASSERT_EQ(UF_OBJ_ask_display_properties(r.by_slot[p4].tag, &props), 0);
  EXPECT_EQ(props.line_width, 1);
  ASSERT_EQ(UF_OBJ_ask_display_properties(r.by_slot[p6].tag, &props), 0);
  EXPECT_EQ(props.line_width, 7);
  ASSERT_EQ(UF_OBJ_ask_display_properties(r.by_slot[p2].tag, &props), 0);
  EXPECT_EQ(props.line_width, 0);
  EXPECT_STREQ(width_word(7), "Original");
  nxrt::close(r);
}

TEST_F(Nx_write_test, AttributeMapLines) {
  // Lines starting with '*' or with a blank are comments, so five lines give three entries. The
  // two numbers after the names are the maximum length and the date flag, and both become 0 where
  // they are missing, as for ONLY.
  write_file(temp_path("attr.map"), "* comment\n A blank first\nFROM TO 12 1\nONLY TWO\nSKIP NO_TRANSLATE\n");
  Nx_attr_map map;
  ASSERT_EQ(read_attr_map(temp_path("attr.map").c_str(), map), 0);
  ASSERT_EQ(map.from.size(), 3u);
  EXPECT_EQ(map.max_len[0], 12);
  EXPECT_EQ(map.is_date[0], 1);
  EXPECT_EQ(map.max_len[1], 0);
  EXPECT_EQ(map.is_date[1], 0);
  std::string target;
  // The lookup has three outcomes: 0 with the target name filled in, -2 for a name marked
  // NO_TRANSLATE, and -1 for a name that has no entry. Names are compared with case, so "from"
  // does not find FROM.
  EXPECT_EQ(find_attr_mapping(map, "FROM", target), 0);
  EXPECT_EQ(target, "TO");
  EXPECT_EQ(find_attr_mapping(map, "SKIP", target), -2);
  EXPECT_EQ(find_attr_mapping(map, "from", target), -1);
}

TEST_F(Nx_write_test, ValidAttributeListEndsAtDollar) {
  // The '$' line ends the list, so LATER after it is unknown although its line is well formed.
  // Only the first word of a line is the name that check_attr_name looks up.
  write_file(temp_path("valid.txt"), "NAME string\n* comment\nPART text\n$\nLATER string\n");
  Nx_mapping_tables t;
  ASSERT_EQ(read_valid_attr_list(temp_path("valid.txt").c_str(), t), 0);
  EXPECT_EQ(check_attr_name(t, "NAME"), 1);
  EXPECT_EQ(check_attr_name(t, "PART"), 1);
  EXPECT_EQ(check_attr_name(t, "LATER"), 0);
  write_file(temp_path("dollar.txt"), "$ first\nNAME string\n");
  // A list that ends before its first name is refused with -1 and not accepted as an empty list.
  EXPECT_EQ(read_valid_attr_list(temp_path("dollar.txt").c_str(), t), -1);
}

// Builds an expression record with its own copy of the text. The length counts the closing zero,
// so memcpy carries it along, and gco_calloc leaves the fields not set here at zero. The record is
// then handed to the block and not freed by the test.
EXPRESSION* expression(const char* text) {
  auto* e = static_cast<EXPRESSION*>(gco_calloc(1, sizeof(EXPRESSION)));
  e->record_type = GCO_EXPRESSION;
  const std::size_t n = std::strlen(text) + 1;
  e->expression = static_cast<char*>(gco_malloc(n));
  std::memcpy(e->expression, text, n);
  return e;
}

TEST_F(Nx_write_test, ExpressionsReferringToLaterOnesAreMadeInALaterAttempt) {
  open_progress();
  Test_block b;
  nxw::add_design(b);
  // The order is the point of the test. "length=width*2" comes first and cannot be made while
  // width is unknown; "width=5" succeeds in the same pass, and a further pass can then make
  // length.
  const int first = b.add(GCO_EXPRESSION, expression("length=width*2"));
  const int second = b.add(GCO_EXPRESSION, expression("width=5"));
  nxw::add_point(b, {0, 0, 0});
  run_settings.smart = 1;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("expressions.prt"), r);
  EXPECT_GE(b[first].tg_id, 1);
  EXPECT_GE(b[second].tg_id, 1);
  EXPECT_EQ(progress_text().find("ERROR : not all expressions created"), std::string::npos);
  // Cycling starts from NULL_TAG and gives NULL_TAG again at the end, so this start value is
  // required. The count of 2 also shows that repeated attempts leave no second copy of an
  // expression.
  tag_t e = NULL_TAG;
  int count = 0;
  while (UF_OBJ_cycle_objs_in_part(r.part, UF_expression_type, &e) == 0 && e != NULL_TAG) ++count;
  EXPECT_EQ(count, 2);
  nxrt::close(r);
}

TEST_F(Nx_write_test, ExpressionsThatNeverResolveAreReported) {
  open_progress();
  Test_block b;
  nxw::add_design(b);
  // No expression defines "missing", so further passes cannot help. The writer has to stop trying,
  // mark the slot with -1 and report it, instead of looping for good.
  const int bad = b.add(GCO_EXPRESSION, expression("a=missing+1"));
  run_settings.smart = 1;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("bad_expression.prt"), r);
  EXPECT_EQ(b[bad].tg_id, -1);
  EXPECT_NE(progress_text().find("ERROR : not all expressions created\n"), std::string::npos);
  nxrt::close(r);
}

// Builds a view with its own copy of the name. Views count as shared when they carry the same
// number on different drawings, so the tests vary the drawing and repeat the number.
VIEW* view(const char* name, int number, int drawing) {
  VIEW* v = create_view(0);
  const std::size_t n = std::strlen(name) + 1;
  v->name = static_cast<char*>(gco_malloc(n));
  std::memcpy(v->name, name, n);
  v->number = number;
  v->drawing_id = drawing;
  return v;
}

TEST_F(Nx_write_test, SharedViewsGetNewNumbersAndCopiesOfTheirEntities) {
  Test_block b;
  nxw::add_design(b);
  const int v1 = b.add(GCO_VIEW, view("FRONT", 4, 11));
  const int v2 = b.add(GCO_VIEW, view("FRONT", 4, 12));
  const int v3 = b.add(GCO_VIEW, view("FRONT", 4, 13));
  // This view holds the highest number in use, 6. The renumbered views must start after it, at 7
  // and 8, even though the shared number is 4.
  b.add(GCO_VIEW, view("SIDE", 6, 11));
  Slot_spec in_view;
  // Realm 'v' places a point in a view, and realm_id, set in the loop, names that view by its
  // number. Both points therefore belong to the three FRONT views at once.
  in_view.realm = 'v';
  for (int k = 0; k < 2; ++k) {
    const int p = nxw::add_point(b, {static_cast<double>(k), 0, 0}, in_view);
    b[p].header->realm_id = 4;
  }
  std::vector<HEntity_definition> extra;
  duplicate_shared_views(b.slots(), 0, b.count(), extra);
  // The first view keeps its points, and each of the two others needs a copy of both: 2 * 2 = 4.
  // The size is asserted because the checks below index into the vector. The copies come view by
  // view, so entries 0 and 1 belong to view 7 and entry 2 begins view 8.
  ASSERT_EQ(extra.size(), 4u);
  const VIEW* w2 = static_cast<const VIEW*>(b[v2].entity);
  const VIEW* w3 = static_cast<const VIEW*>(b[v3].entity);
  EXPECT_STREQ(static_cast<const VIEW*>(b[v1].entity)->name, "FRONT");
  // The drawing number is appended to the name of a renumbered view, so FRONT on drawing 12
  // becomes FRONT12. The first view keeps its name.
  EXPECT_STREQ(w2->name, "FRONT12");
  EXPECT_STREQ(w3->name, "FRONT13");
  EXPECT_EQ(w2->number, 7);
  EXPECT_EQ(w3->number, 8);
  EXPECT_EQ(extra[0].header->realm_id, 7);
  EXPECT_EQ(extra[1].header->realm_id, 7);
  EXPECT_EQ(extra[2].header->realm_id, 8);
  // The copies are in this vector and not in the block, so the test has to free them itself.
  for (HEntity_definition& e : extra) free_gco_entity(&e, 0);
}

TEST_F(Nx_write_test, GdtCharacteristicCodes) {
  // Entry k belongs to code 5001 + k. Code 5012 maps to 0, so 0 is a valid result and only -1
  // means unknown, as for the neighbours 5000 and 5015.
  const int numbers[14] = {6, 12, 2, 10, 3, 1, 8, 7, 9, 4, 5, 0, 11, 13};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(gdt_characteristic_to_ug(5001 + k), numbers[k]);
  EXPECT_EQ(gdt_characteristic_to_ug(5000), -1);
  EXPECT_EQ(gdt_characteristic_to_ug(5015), -1);
}

}  // namespace

namespace {

TEST_F(Nx_write_test, TextScaleFactorScalesNoteTexts) {
  Scoped_env env;
  env.set("VX_SCALE_DIM_TEXT", "1.5");
  Test_block b;
  nxw::add_design(b);
  Gco_char_block* text = create_text(-1);
  ASSERT_NE(text, nullptr);
  text->params.height = 2;
  text->params.width = 4;
  const int id = b.add(GCO_TEXT, text);
  nxrt::Result r;
  nxw::round_trip(b, temp_path("text_scale.prt"), r);
  // The scaling changes the block itself, so the result is read from the slot after the write: 2 *
  // 1.5 = 3 and 4 * 1.5 = 6.
  const Gco_char_block* after = static_cast<const Gco_char_block*>(b[id].entity);
  EXPECT_DOUBLE_EQ(after->params.height, 3);
  EXPECT_DOUBLE_EQ(after->params.width, 6);
  nxrt::close(r);
}

// The factor scales every sub-text of a DIMENSION2 too; a factor that is
// no positive number leaves every size as it is, with a warning.
TEST_F(Nx_write_test, TextScaleFactorScalesDimensionSubTextsAndRefusesNonPositiveFactors) {
  // A scale of 1 marks a factor that must be refused, and the warning check at the end of the loop
  // relies on that. A valid factor of "1" would therefore need a different mark before it could
  // join the list.
  struct Case {
    const char* factor;
    double scale;
  };
  for (const Case& c : {Case{"1.5", 1.5}, Case{"abc", 1}, Case{"0", 1}, Case{"-2", 1}, Case{"2x", 1}}) {
    SCOPED_TRACE(c.factor);
    Scoped_env env;
    env.set("VX_SCALE_DIM_TEXT", c.factor);
    Test_block b;
    nxw::add_design(b);
    Gco_char_block* text = create_text(-1);
    ASSERT_NE(text, nullptr);
    text->params.height = 2;
    text->params.width = 4;
    const int t = b.add(GCO_TEXT, text);
    DIMENSION2* d = create_dimension2(0);
    ASSERT_NE(d, nullptr);
    d->ntext = 1;
    d->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
    d->text[0] = create_dimension2_text(0);
    d->text[0]->nstxt = 2;
    d->text[0]->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(2, sizeof(Gco_dim2_stxt*)));
    // The two sub-texts get different sizes, 1 by 3 and 2 by 4. With 1.5 they must become 1.5 by
    // 4.5 and 3 by 6, so a skipped sub-text or one scaled twice shows up.
    for (int k = 0; k < 2; ++k) {
      d->text[0]->stxt[k] = create_dimension2_stxt(0);
      d->text[0]->stxt[k]->params.height = 1 + k;
      d->text[0]->stxt[k]->params.width = 3 + k;
    }
    const int dim = b.add(GCO_DIMENSION2, d);
    open_progress();
    nxrt::Result r;
    nxw::round_trip(b, temp_path("dim_text_scale.prt"), r, false);
    const Gco_char_block* after = static_cast<const Gco_char_block*>(b[t].entity);
    EXPECT_DOUBLE_EQ(after->params.height, 2 * c.scale);
    EXPECT_DOUBLE_EQ(after->params.width, 4 * c.scale);
    const DIMENSION2* dim_after = static_cast<const DIMENSION2*>(b[dim].entity);
    for (int k = 0; k < 2; ++k) {
      EXPECT_DOUBLE_EQ(dim_after->text[0]->stxt[k]->params.height, (1 + k) * c.scale);
      EXPECT_DOUBLE_EQ(dim_after->text[0]->stxt[k]->params.width, (3 + k) * c.scale);
    }
    EXPECT_EQ(progress_text().find("is no positive number") != std::string::npos, c.scale == 1) << progress_text();
    nxrt::close(r);
  }
}

TEST_F(Nx_write_test, ValidAttributesAreWrittenUnderTheirMappedNamesInQzdMode) {
  // Three attributes take three ways. COST is in the valid list and mapped, so it appears as
  // PRICE; OWNER is valid but marked NO_TRANSLATE; OTHER is not in the valid list. The last two
  // are left out, and COST must not remain under its old name beside PRICE.
  write_file(temp_path("valid.txt"), "COST real\nOWNER string\n");
  write_file(temp_path("map.txt"), "COST PRICE 0 0\nOWNER NO_TRANSLATE\n");
  Scoped_env env;
  env.set("VXCDATAPROP", temp_path("valid.txt"));
  env.set("VXC_ATTR_MAP", temp_path("map.txt"));
  Test_block b;
  nxw::add_design(b);
  const int id = nxw::add_point(b, {0, 0, 0});
  b.add_reals(id, 0, "COST", {12.5});
  b.add_text(id, 0, "OWNER", "me");
  b.add_text(id, 0, "OTHER", "x");
  run_settings.qzd = 1;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("valid_attrs.prt"), r);
  UF_ATTR_value_t v{};
  const tag_t t = r.by_slot[id].tag;
  ASSERT_EQ(UF_ATTR_read_value(t, "PRICE", UF_ATTR_any, &v), 0);
  EXPECT_DOUBLE_EQ(v.value.real, 12.5);
  EXPECT_NE(UF_ATTR_read_value(t, "OWNER", UF_ATTR_any, &v), 0);
  EXPECT_NE(UF_ATTR_read_value(t, "OTHER", UF_ATTR_any, &v), 0);
  EXPECT_NE(UF_ATTR_read_value(t, "COST", UF_ATTR_any, &v), 0);
  nxrt::close(r);
}

}  // namespace

namespace {

// A TEXT of one line of characters in a font.
Gco_char_block* text_of(const std::string& chars, int font) {
  Gco_char_block* t = create_text(-1);
  t->font_id = font;
  t->nlines = 1;
  t->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
  t->string[0].nchars = static_cast<int>(chars.size());
  t->string[0].gco_chars = static_cast<int*>(gco_malloc(chars.size() * sizeof(int)));
  // The cast to unsigned char keeps codes above 127 positive. Where char is signed, byte 0xB1
  // would otherwise be stored as -79 and not 177.
  for (std::size_t i = 0; i < chars.size(); ++i) t->string[0].gco_chars[i] = static_cast<unsigned char>(chars[i]);
  return t;
}

// Turns the first line of a text back into a string for comparison. Further lines are not read,
// and codes above 255 would not survive the cast.
std::string chars_of(const HEntity_definition& slot) {
  const Gco_char_block* t = static_cast<const Gco_char_block*>(slot.entity);
  std::string s;
  for (int i = 0; i < t->string[0].nchars; ++i) s += static_cast<char>(t->string[0].gco_chars[i]);
  return s;
}

TEST_F(Nx_write_test, FontCharacterMapsApplyInOrderToTheirFont) {
  // The maps work as a chain. Map 1 turns 97 'a' into 120 'x', and map 3 turns 120 into 121 'y',
  // so "abc" ends as "ybc"; in the reverse order it would stop at 'x'. The line for 98 starts with
  // a blank and so counts as a comment.
  write_file(temp_path("map1.txt"), "* a to x\n97 120\n");
  write_file(temp_path("map3.txt"), "120 121\n 98 122\n");
  Scoped_env env;
  env.set("VX_FONT_MAP_NUM", "3");
  env.set("VX_FONT_MAP_NAME", "7");
  env.set("VX_FONT_CHAR_MAP_FILE", temp_path("map1.txt"));
  env.set("VX_FONT_MAP_NAME_2", "7");  // its file variable unset: left out
  env.set("VX_FONT_MAP_NAME_3", "7");
  env.set("VX_FONT_CHAR_MAP_FILE_3", temp_path("map3.txt"));
  run_settings.qzd = 1;
  Test_block b;
  nxw::add_design(b);
  const int in_font = b.add(GCO_TEXT, text_of("abc", 7));
  const int other = b.add(GCO_TEXT, text_of("abc", 8));
  nxrt::Result r;
  nxw::round_trip(b, temp_path("fonts.prt"), r);
  EXPECT_EQ(chars_of(b[in_font]), "ybc");  // the comment line of map 3 maps nothing
  EXPECT_EQ(chars_of(b[other]), "abc");
  nxrt::close(r);
  // A map whose file fails leaves every map out.
  env.set("VX_FONT_CHAR_MAP_FILE_3", temp_path("missing.txt"));
  Nx_mapping_tables t;
  // Map 1 is still readable, yet the list ends up empty. This differs from an unset file variable,
  // which drops just its own map.
  EXPECT_EQ(read_font_char_maps(t), -1);
  EXPECT_TRUE(t.font_char_maps.empty());
}

}  // namespace

namespace {

TEST_F(Nx_write_test, SharedViewCopiesGoThroughTheLegAndAreFreed) {
  Test_block b;
  nxw::add_design(b);
  b.add(GCO_VIEW, view("TOP", 2, 1));
  b.add(GCO_VIEW, view("TOP", 2, 2));
  Slot_spec in_view;
  in_view.realm = 'v';
  const int p = nxw::add_point(b, {3, 4, 5}, in_view);
  b[p].header->realm_id = 2;
  nxrt::Result r;
  nxw::round_trip(b, temp_path("shared.prt"), r);
  // Two views share number 2, so one is renumbered and the single point in it is copied once.
  EXPECT_EQ(nx_write.extra_count, 1);
  // The point in its view and its copy for the renumbered view.
  EXPECT_EQ(r.type_counts[UF_point_type], 2);
  // b.count() is the first index past the block's own entries. After the run that slot must be
  // empty again, with no header left that points to a freed copy.
  EXPECT_EQ(b.block()->gco_data[b.count()].he_id, -1);
  EXPECT_EQ(b.block()->gco_data[b.count()].header, nullptr);
  nxrt::close(r);
}

}  // namespace

namespace {

TEST_F(Nx_write_test, LineFontMapAppliesInQzdModeAndTheDefaultComesBack) {
  write_file(temp_path("fonts.map"), "4 3\n");
  Scoped_env env;
  env.set("VX_LAY_LFONT_MAP_FILE", temp_path("fonts.map"));
  // The same map and points run without and with qzd. Layer 4 must get font 3 only in the second
  // round, which shows that the map is ignored without qzd.
  for (int qzd = 0; qzd < 2; ++qzd) {
    run_settings.qzd = qzd;
    Test_block b;
    nxw::add_design(b);
    Slot_spec on4;
    on4.layer = 4;
    const int mapped = nxw::add_point(b, {0, 0, 0}, on4);
    // This point has to follow the mapped one: it shows that font 3 does not carry over to the
    // next object.
    const int after = nxw::add_point(b, {1, 0, 0});
    nxrt::Result r;
    nxw::round_trip(b, temp_path(qzd ? "font_qzd.prt" : "font_plain.prt"), r);
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(r.by_slot[mapped].tag, &props), 0);
    EXPECT_EQ(props.font, qzd ? 3 : 1);
    ASSERT_EQ(UF_OBJ_ask_display_properties(r.by_slot[after].tag, &props), 0);
    EXPECT_EQ(props.font, 1);
    nxrt::close(r);
  }
}

TEST_F(Nx_write_test, FailedWorkLayerIsReported) {
  open_progress();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(temp_path("layer_fail").c_str(), UF_PART_METRIC, &part), 0);
  // Makes the layer call fail with UF_ERR_BAD_VALUE, whose number 650005 must appear in the
  // message. The failure also has to raise run_error_flag, since set_ug_work_layer is called here
  // without using any result.
  nx_fault_set("UF_LAYER_set_status", 1, UF_ERR_BAD_VALUE);
  set_ug_work_layer(12);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error 650005 setting work layer - "), std::string::npos) << text;
  EXPECT_NE(text.find("Objects will appear on incorrect layers\n"), std::string::npos);
  EXPECT_EQ(run_error_flag, 1);
}

}  // namespace
