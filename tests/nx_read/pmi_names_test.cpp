// PMI entities named as NX's part navigator names them: the kind and the
// sequence number, Minor and Major angular dimensions with their two
// blanks, an older TAG text kept in quotes after the name, the tags left
// out untouched; PMI regions until their readers exist; the current model
// view's step, which changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "nx/read/leg/read_driver.h"
#include "nx/read/pmi/views/pmi_names.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/nxopen/nx_pmi_sample_parts.h"

namespace {

// Each test makes NX annotations in a new part, turns them into PMI with `pmi_of`, gives them
// block slots with `slot_of`, runs the naming and reads the result back with `tag_text`. The order
// of the `pmi_of` calls matters, because it decides the sequence numbers that appear in the
// expected names.
class Pmi_tree_names : public Read_leg_test {
 protected:
  // The block belongs to the fixture, so it is released here, before the base class takes down its
  // own state. Tests that never reserve a slot arrive with `gco_data` still null.
  void TearDown() override {
    free_gco_block(&block);
    Read_leg_test::TearDown();
  }
  // The structure is initialised before the tag and type go in, so the fields not set here, such
  // as the modifier that the angular test changes, keep the library's defaults.
  static UF_DRF_object_t on(tag_t object, int type) {
    UF_DRF_object_t record{};
    UF_DRF_init_object_structure(&record);
    record.object_tag = object;
    record.object_assoc_type = type;
    return record;
  }
  tag_t line(double x0, double y0, double x1, double y1) {
    UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  tag_t point(double x, double y) {
    const double at[3] = {x, y, 0};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(at, &t), 0);
    return t;
  }
  // The first annotation passed here in a part gets sequence number 1, the next 2, and so on.
  // Reordering calls in a test therefore changes the names it must expect.
  tag_t pmi_of(tag_t annotation) {
    tag_t pmi = NULL_TAG;
    EXPECT_EQ(UF_PMI_create_pmi(annotation, &pmi), 0);
    return pmi;
  }
  // A DIMENSION2 slot read from the annotation, with a TAG text or none.
  int slot_of(tag_t annotation, const char* tag_text) {
    // Slots are reserved once, on the first call, with a count of 10. Nothing below checks
    // `num_ents` against that or enlarges the block, so a test that needs more than ten slots must
    // raise the count; the largest use here is eight.
    if (!block.gco_data) {
      EXPECT_TRUE(reserve_gco_slots(&block, 0, 10));
    }
    const int at = block.num_ents++;
    HEntity_definition& s = block.gco_data[at];
    s.header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    s.entity = create_dimension2(0);
    // The annotation's tag goes into `he_id`, which is how a slot is tied to its NX object: the
    // naming call gets the slots but no separate list of annotations.
    s.he_id = static_cast<int>(annotation);
    if (tag_text) add_tag_attribute(block.gco_data, at, tag_text);
    return at;
  }
  std::string tag_text(int id) {
    // The buffer starts as an empty string, so a slot without a TAG attribute reads as "" if the
    // copy writes nothing.
    char text[256] = "";
    copy_tag_attribute_text(block.gco_data, id, text, sizeof text);
    return text;
  }
  GCO_block_struct block{nullptr, 0, 0, 5};
  // Holds no text at all and is passed by address wherever a dimension is created without text of
  // its own.
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
};

// Five dimensions cover the separate outcomes: named with older text, named without it in both
// angular kinds, left out by tag, and not a PMI at all. The last two must keep their TAG text
// exactly.
TEST_F(Pmi_tree_names, DimensionsAreNamedByKindAndSequenceNumber) {
  new_part("names", UF_PART_METRIC);
  // Both lines start at the origin, one along X and one along Y, so they enclose 90 degrees. The
  // minor dimension is placed between them at (40, 40), the major one on the far side at (-40,
  // -40).
  UF_DRF_object_t a = on(line(0, 0, 100, 0), 1), b = on(line(0, 0, 0, 100), 1);
  a.object_assoc_modifier = b.object_assoc_modifier = 2;
  const UF_DRF_object_t p = on(point(0, 0), 1), q = on(point(100, 30), 1);
  const double h_at[3] = {50, -20, 0}, angle_at[3] = {40, 40, 0}, major_at[3] = {-40, -40, 0};
  tag_t horizontal = NULL_TAG, minor = NULL_TAG, major = NULL_TAG, left_out = NULL_TAG, unnamed = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, h_at, &horizontal), 0);
  // The first argument picks the kind of angle: 1 must come out as "Minor" and 2 as "Major", with
  // the same two lines in both calls.
  ASSERT_EQ(UF_DRF_create_angular_dim(1, &a, &b, &none, angle_at, &minor), 0);
  ASSERT_EQ(UF_DRF_create_angular_dim(2, &a, &b, &none, major_at, &major), 0);
  // `left_out` and `unnamed` repeat the horizontal dimension's points and position, so a
  // difference in their names can only come from the leave-out list or from having no PMI.
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, h_at, &left_out), 0);
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, h_at, &unnamed), 0);
  // The list order gives horizontal 1, minor 2, major 3 and `left_out` 4. `left_out` is a real PMI
  // with a number, so only the leave-out list can keep its name away.
  for (tag_t t : {horizontal, minor, major, left_out}) pmi_of(t);  // 1 to 4; `unnamed` is no PMI
  const int h = slot_of(horizontal, "D12");
  const int mi = slot_of(minor, nullptr);
  const int ma = slot_of(major, nullptr);
  const int out = slot_of(left_out, "KEEP");
  const int plain = slot_of(unnamed, "PLAIN");
  const tag_t leave_out[1] = {left_out};
  // Skipped slots are no failure: the call still returns 0 with one tag left out and one
  // annotation that is no PMI.
  EXPECT_EQ(set_pmi_tree_names(block.gco_data, block.num_ents, leave_out, 1), 0);
  EXPECT_EQ(tag_text(h), "Horizontal Dimension (1) 'D12'") << "the older TAG text kept in quotes";
  EXPECT_EQ(tag_text(mi), "Minor  Angular Dimension (2)") << "two blanks after Minor";
  EXPECT_EQ(tag_text(ma), "Major  Angular Dimension (3)");
  EXPECT_EQ(tag_text(out), "KEEP") << "a tag left out is untouched";
  EXPECT_EQ(tag_text(plain), "PLAIN") << "no PMI shows it";
}

// `pmi_tree_name` is called directly here, without a block. The number in the name is the one the
// caller passes, not one looked up from the part.
TEST_F(Pmi_tree_names, NotesAndOtherDimensionsTakeTheirKindsNames) {
  new_part("kinds", UF_PART_METRIC);
  const UF_DRF_object_t a = on(point(0, 0), 1), b = on(point(30, 100), 1);
  const double at[3] = {50, -20, 0};
  tag_t vertical = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_vertical_dim(&a, &b, &none, at, &vertical), 0);
  // A writable array is used because the note call takes `char*` lines, which a string literal
  // cannot supply.
  char text[] = "NOTE";
  char* lines[1] = {text};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, at, 0, &note), 0);
  pmi_of(vertical);
  pmi_of(note);
  EXPECT_EQ(pmi_tree_name(vertical, 1), "Vertical Dimension (1)");
  EXPECT_EQ(pmi_tree_name(note, 2), "Note (2)");
  // A plain curve that was never made a PMI still gets a name: the fallback kind with the given 7.
  EXPECT_EQ(pmi_tree_name(line(0, 0, 1, 1), 7), "PMI Annotation (7)") << "anything else";
}

// GD&T display instances are named by what they show: a frame, a datum
// feature symbol with its datum's label, a multiple datum, and datum
// targets of each kind with their datum's label and their own number.
TEST_F(Pmi_tree_names, GdtInstancesAreNamedByWhatTheyShowWithLabelsAndTargetNumbers) {
  using namespace nx_pmi_sample;
  // No test code calls `pmi_of` in this part. The display instances created in the loop bring
  // their PMI with them, so the order of `cases` sets the numbers.
  new_part("gdt", UF_PART_METRIC);
  std::vector<tag_t> faces;
  ASSERT_EQ(cylinder_faces(faces), 0);
  tag_t a = NULL_TAG, b = NULL_TAG;
  // The two labels differ in length so that the target names show the whole label in use, "A3" as
  // against "DAT12", and not just a first letter.
  ASSERT_EQ(datum(&faces[1], "A", &a), 0);
  ASSERT_EQ(datum(&faces[2], "DAT", &b), 0);
  UF_GDT_feature_t side = feature_on(&faces[0], "SIDE");
  UF_GDT_fcf_t fcf;
  UF_GDT_init(UF_GDT_FCF_RECORD, &fcf);
  fcf.tolerance_type = 7;
  fcf.num_frames = 1;
  fcf.frames[0].tolerance.value = 0.1;
  fcf.frames[0].primary.datum = a;
  tag_t feature = NULL_TAG, frame = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_fcf(&side, &fcf, &feature, &frame), 0);
  // Initialised and then left without faces, because the multiple datum is made up of datums `a`
  // and `b` alone.
  UF_GDT_feature_t none_faces;
  UF_GDT_init(UF_GDT_FEATURE_RECORD, &none_faces);
  UF_GDT_multiple_t m;
  UF_GDT_init(UF_GDT_MULTIPLE_RECORD, &m);
  m.num_datums = 2, m.datums[0] = a, m.datums[1] = b;
  tag_t multiple = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_datum_multiple(&none_faces, &m, &multiple), 0);
  tag_t p1 = NULL_TAG, p2 = NULL_TAG;
  ASSERT_EQ(smart_point(faces[2], 1, 0, 0, &p1), 0);
  ASSERT_EQ(smart_point(faces[2], 2, 0, 0, &p2), 0);
  UF_GDT_target_point_t tp;
  UF_GDT_init(UF_GDT_TARGET_POINT_RECORD, &tp);
  // Label and number are joined without a blank: datum "A" with number 3 must read "Datum Target
  // A3". The other targets use 12, 1 and 7, so a mixed-up number or datum shows in the name.
  tp.datum = a, tp.number = 3, tp.point = p1;
  tag_t point_target = NULL_TAG, line_target = NULL_TAG, rect_target = NULL_TAG, dia_target = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_target_point(&tp, &point_target), 0);
  UF_GDT_target_line_t tl;
  UF_GDT_init(UF_GDT_TARGET_LINE_RECORD, &tl);
  tl.datum = b, tl.number = 12, tl.start = p1, tl.end = p2;
  ASSERT_EQ(UF_GDT_create_target_line(&tl, &line_target), 0);
  UF_GDT_target_rect_t tr;
  UF_GDT_init(UF_GDT_TARGET_RECT_RECORD, &tr);
  tr.datum = b, tr.number = 1, tr.centre = p1, tr.length = 2, tr.width = 1;
  ASSERT_EQ(UF_GDT_create_target_rect_area(&tr, &rect_target), 0);
  UF_GDT_target_dia_t td;
  UF_GDT_init(UF_GDT_TARGET_DIA_RECORD, &td);
  td.datum = a, td.number = 7, td.centre = p2, td.diameter = 2;
  ASSERT_EQ(UF_GDT_create_target_dia_area(&td, &dia_target), 0);
  struct Case {
    int type;
    tag_t object;
    std::string name;  // with the instance's PMI sequence number
  };
  // Each name is a `snprintf` format whose `%d` is filled in later. Seven rows share type 3, so
  // the type alone cannot tell them apart and the name has to come from the object shown.
  const std::vector<Case> cases = {
      {5, frame, "Feature Control Frame (%d)"},
      {3, a, "Datum Feature Symbol A (%d)"},
      {3, b, "Datum Feature Symbol DAT (%d)"},
      {3, multiple, "Datum Reference (%d)"},
      {3, point_target, "Datum Target A3 (%d)"},
      {3, line_target, "Datum Target DAT12 (%d)"},
      {3, rect_target, "Datum Target DAT1 (%d)"},
      {3, dia_target, "Datum Target A7 (%d)"},
  };
  ASSERT_EQ(UF_GDT_set_instance_display_information(1), 0);
  std::vector<int> ids;
  for (const Case& c : cases) {
    const double at[3] = {0, 0, 30}, attach[3] = {0, 0, 0};
    tag_t instance = NULL_TAG;
    ASSERT_EQ(UF_GDT_create_instance(c.type, c.object, view_tag("TOP"), NULL_TAG, at, attach, &instance), 0)
        << c.name;
    // The slot gets no TAG text, so the expected names have no quoted part. The ids are kept in
    // case order for the comparison below.
    ids.push_back(slot_of(instance, nullptr));
  }
  // A null list with count 0 leaves nothing out.
  EXPECT_EQ(set_pmi_tree_names(block.gco_data, block.num_ents, nullptr, 0), 0);
  // Each object's first instance made its PMI, numbered in that order.
  for (std::size_t k = 0; k < cases.size(); ++k) {
    char expected[128];
    // Case index k has sequence number k + 1: the frame at k = 0 becomes "Feature Control Frame
    // (1)", and the line target at k = 5 becomes "Datum Target DAT12 (6)".
    std::snprintf(expected, sizeof expected, cases[k].name.c_str(), static_cast<int>(k + 1));
    EXPECT_EQ(tag_text(ids[k]), expected);
  }
}

// Smart PMI objects are named by the kind of their product definition;
// a kind the navigator has no name for is any other PMI annotation.
TEST_F(Pmi_tree_names, SmartPmiObjectsAreNamedByTheirProductDefinitionsKind) {
  using namespace nx_pmi_sample;
  new_part("smart", UF_PART_METRIC);
  std::vector<tag_t> faces;
  ASSERT_EQ(cylinder_faces(faces), 0);
  struct Row {
    int type;
    std::vector<UF_PD_value_item_t> items;
    const char* name;
  };
  // Every expected name includes its row's position counted from 1, so a row inserted in the
  // middle means renumbering those after it. The two UF_PD_NUMBER_OR_STRING rows differ in their
  // value item: a URL item gives "Url Note", a number item gives plain "Note".
  const std::vector<Row> rows = {
      {UF_PD_SURFACE_FINISH, {}, "Surface Finish (1)"},
      {UF_PD_GENERAL_NOTE, {}, "Note (2)"},
      {UF_PD_SPECIFIC_NOTE, {}, "Specific Note (3)"},
      {UF_PD_BALLOON, {}, "Balloon Note (4)"},
      {UF_PD_NUMBER_OR_STRING, {item(UF_PD_VALUE_URL, "LINK", 0, 0, "http://example.com")}, "Url Note (5)"},
      {UF_PD_NUMBER_OR_STRING, {item(UF_PD_VALUE_NUMBER, "COUNT", 0, 12.5, "")}, "Note (6)"},
      {UF_PD_COMPANY_PROPRIETARY, {}, "Company Proprietary Information (7)"},
      {UF_PD_GOVERNMENT_SECURITY, {}, "Government Security Information (8)"},
      {UF_PD_EXPORT_CONTROL, {}, "Export Control (9)"},
      {UF_PD_COORDINATE_NOTE, {}, "Coordinate Note (10)"},
      {UF_PD_LOCATOR_DESIGNATOR, {}, "PMI Annotation (11)"},
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    // The index makes each object's name distinct within the part: SMART0, SMART1 and so on.
    const std::string name = "SMART" + std::to_string(k);
    tag_t made = NULL_TAG;
    ASSERT_EQ(smart_pmi(row.type, name.c_str(), {"TEXT"}, row.items, faces[0], &made), 0) << row.name;
    EXPECT_EQ(pmi_tree_name(made, static_cast<int>(k) + 1), row.name);
  }
}

// Checks that reading a saved part does the naming by itself, with no direct call to
// `set_pmi_tree_names`.
TEST_F(Pmi_tree_names, TheReadOfAPartNamesItsPmi) {
  std::string file;
  new_part("read", UF_PART_METRIC, &file);
  const UF_DRF_object_t p = on(point(0, 0), 1), q = on(point(100, 30), 1);
  const double at[3] = {50, -20, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&p, &q, &none, at, &dim), 0);
  pmi_of(dim);
  // The part has to be on disk before it can be read by file name. After this `dim` is not used
  // again, and the result is found by entity type.
  save_and_end();
  run_settings.nx_reader.pmi_read = 2;
  ASSERT_GT(get_ug_gco(file.c_str(), &block), 0);
  std::vector<std::string> names;
  // Slots may have no header, so that is tested before the type. Comparing the whole list also
  // requires exactly one dimension in the block.
  for (int i = 0; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_DIMENSION2) names.push_back(tag_text(i));
  EXPECT_EQ(names, std::vector<std::string>{"Horizontal Dimension (1)"});
}

TEST_F(Pmi_tree_names, ABlockWithoutDimensionsIsLeftAsItIs) {
  new_part("empty", UF_PART_METRIC);
  // Slots exist but the count passed is 0, so the naming gets a valid pointer with nothing to go
  // through.
  ASSERT_TRUE(reserve_gco_slots(&block, 0, 2));
  EXPECT_EQ(set_pmi_tree_names(block.gco_data, 0, nullptr, 0), 0);
  EXPECT_EQ(block.num_ents, 0);
}

TEST_F(Pmi_tree_names, ATagThatIsNoRegionGivesMinusOne) {
  new_part("regions", UF_PART_METRIC);
  int num_ents = 0;
  // The tag belongs to an ordinary line. The refusal must leave the caller's count at 0, and the
  // block has no slots reserved at this point.
  EXPECT_EQ(get_pmi_region_data(line(0, 0, 1, 0), &block, &num_ents), -1);
  EXPECT_EQ(num_ents, 0);
}

}  // namespace
