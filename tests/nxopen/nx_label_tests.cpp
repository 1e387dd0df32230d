// Labels and GD&T symbols of the NX Open layer: made with every argument
// kept, refused without a trace when an argument is wrong, read back through
// their information, drafting-aid text, origin, preferences and annotation
// data (text lines through uc5574), saved and opened again unchanged; the
// text-above-leader setting, the view count of a drawing and the removal of
// a view dependency.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drawing_points.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

using Nx_labels = Nx_drafting_test;

// The defaults form a set of arguments that label accepts, so a test changes only the field it is
// about and whatever the call then returns comes from that change.
struct Label_args {
  std::vector<std::string> rows = {"FIRST", "SECOND ROW"};
  // Pointers into the strings of rows, good only until a row is changed or the vector grows. That
  // is why label and symbol refill them on each call, after the test has finished with rows.
  std::vector<char*> lines;
  double origin[3] = {30, 40, 0};
  double model[3] = {10, 20, 0};
  int attach = UF_DRF_leader_attach_screen;
  UF_DRF_object_t record{};

  Label_args() { UF_DRF_init_object_structure(&record); }
  // With rows emptied, the count is 0 and the data pointer of a never-filled vector may be null,
  // so the call can see a null array as well as a count of zero.
  int label(tag_t* tag) {
    lines.clear();
    for (std::string& r : rows) lines.push_back(r.data());
    return UF_DRF_create_label(static_cast<int>(lines.size()), lines.data(), origin, attach, &record, model, tag);
  }
  int symbol(int leader, int corner, tag_t* tag) {
    lines.clear();
    for (std::string& r : rows) lines.push_back(r.data());
    return UF_DRF_create_gdt_symbol(static_cast<int>(lines.size()), lines.data(), origin, leader, attach, &record,
                                    model, corner, tag);
  }
};

// One piece of an annotation as the reader hands it out. The data block matters beyond the
// listing: uc5574 takes it to fetch single text lines, so it is kept together with the type that
// says whether it holds text.
struct Item {
  int data[10];
  int type, form, segments;
  double origin[2], angle;
};

// Collects the pieces by calling the reader until its flag comes back 0. The flag carries the
// position from one call to the next, so it starts at 0 and lives outside the loop. A failing call
// also ends the list, which is why callers check the exact size.
std::vector<Item> items_of(tag_t annotation) {
  std::vector<Item> items;
  const int every[4] = {1, 1, 1, 1};
  int flag = 0;
  for (;;) {
    Item i{};
    // The reader takes the tag by a non-const address, so each pass hands over a fresh copy and
    // the walk keeps asking about the same annotation.
    tag_t a = annotation;
    // The call has to stand first: it sets the flag that the second half tests. In both ending
    // cases the item holds nothing to keep, so the loop breaks before the push.
    if (UF_DRF_ask_ann_data(&a, every, &flag, i.data, &i.type, &i.form, &i.segments, i.origin, &i.angle) != 0 ||
        flag == 0)
      break;
    items.push_back(i);
  }
  return items;
}

TEST_F(Nx_labels, ALabelKeepsItsArgumentsAndReadsBack) {
  // The qualified name is needed, since the new variable already hides the fixture's method of the
  // same name inside its own initializer.
  tag_t point = Nx_drafting_test::point(1, 2, 3);
  tag_t front = view("FRONT");
  // Set before the label is made, because the check expects the label to carry this value. 7 is
  // not the initial setting of 0, so a label that ignored the setting would show.
  ASSERT_EQ(UF_DRF_set_text_above_leader(7), 0);
  Label_args a;
  a.attach = UF_DRF_leader_attach_object;
  a.record.object_tag = point;
  a.record.object_view_tag = front;
  a.record.object_assoc_type = UF_DRF_assoc_view_position;
  a.record.assoc_dwg_pos[0] = 5;
  a.record.assoc_dwg_pos[1] = 6;
  tag_t label = NULL_TAG;
  ASSERT_EQ(a.label(&label), 0);
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(label, &type, &subtype), 0);
  EXPECT_EQ(type, UF_drafting_entity_type);
  EXPECT_EQ(subtype, UF_draft_label_subtype);

  // Runs on the fresh label and on the reopened one, so it compares with literal values and not
  // with tags of the first session. A failed ASSERT leaves only the lambda, and the test goes on
  // after it.
  auto check = [&](tag_t l) {
    UF_DRF_label_info_t* info = nullptr;
    ASSERT_EQ(UF_DRF_ask_label_info(l, &info), 0);
    ASSERT_EQ(info->num_lines, 2);
    EXPECT_STREQ(info->text[1], "SECOND ROW");
    EXPECT_DOUBLE_EQ(info->origin[0], 30);
    EXPECT_DOUBLE_EQ(info->model_pos[1], 20);
    EXPECT_EQ(info->text_above_leader, 7);
    ASSERT_EQ(info->num_leaders, 1);
    const UF_DRF_leader_t& leader = info->leaders[0];
    EXPECT_EQ(leader.attach_type, 1);
    ASSERT_EQ(leader.num_segment_lists, 1);
    ASSERT_EQ(leader.segment_lists[0].num_segments, 1);
    // The points lie packed as x, y, z, so one segment takes six numbers: p[0] is the x of its
    // start, p[3] the x of its end.
    const double* p = leader.segment_lists[0].points;
    EXPECT_DOUBLE_EQ(p[0], 10);  // from the model position to the text
    EXPECT_DOUBLE_EQ(p[3], 30);
    ASSERT_EQ(leader.num_assoc_objects, 1);
    char name[UF_OBJ_NAME_LEN + 1] = {};
    // The view is compared by name because the tag held in front belongs to the part before it was
    // closed.
    ASSERT_EQ(UF_OBJ_ask_name(leader.assoc_objects[0].object_view_tag, name), 0);
    EXPECT_STREQ(name, "FRONT");
    EXPECT_EQ(leader.assoc_objects[0].object_assoc_type, 5);
    EXPECT_DOUBLE_EQ(leader.assoc_objects[0].assoc_dwg_pos[1], 6);
    ASSERT_EQ(info->num_arrows, 1);
    // The arrow points from the text to the model position: (10, 20) less (30, 40) is (-20, -20),
    // an angle of -3/4 pi. Both signs matter, as the opposite direction would give 1/4 pi.
    EXPECT_NEAR(info->arrows[0].angle, std::atan2(-20.0, -20.0), 1e-12);
    // The free takes the address of the pointer and sets it to null, so the pointer cannot be used
    // again by mistake.
    EXPECT_EQ(UF_DRF_free_label_info(&info), 0);
    EXPECT_EQ(info, nullptr);
    // The drafting-aid text and the origin.
    int count = 0;
    UF_DRF_draft_aid_text_info_t* text = nullptr;
    ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(l, &count, &text), 0);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(text[0].num_lines, 2);
    EXPECT_STREQ(text[0].text[0], "FIRST");
    UF_DRF_free_text(count, &text);
    double origin[3];
    ASSERT_EQ(UF_DRF_ask_origin(l, origin), 0);
    EXPECT_DOUBLE_EQ(origin[1], 40);
    // Its annotation data: the leader, the arrow, one text item of form 1.
    const std::vector<Item> items = items_of(l);
    // An ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].type, UF_DRF_ann_lines);
    EXPECT_EQ(items[1].type, UF_DRF_ann_arrows);
    EXPECT_EQ(items[2].type, UF_DRF_ann_text);
    EXPECT_EQ(items[2].form, 1);
    EXPECT_EQ(items[2].segments, 2);
    // Room for 132 characters and the terminator. A row of 133 bytes is refused when a label is
    // made, as the test of wrong arguments shows.
    char line[133];
    int n = 0;
    // Lines are counted from 1: with two rows, 2 is the last one and 3 is already out of range.
    // The length returned, 10, leaves out the terminator.
    ASSERT_EQ(uc5574(2, items[2].data, line, sizeof line, &n), 0);
    EXPECT_STREQ(line, "SECOND ROW");
    EXPECT_EQ(n, 10);
    EXPECT_EQ(uc5574(3, items[2].data, line, sizeof line, &n), UF_ERR_BAD_VALUE);
    EXPECT_EQ(uc5574(1, items[0].data, line, sizeof line, &n), UF_ERR_WRONG_CLASS);
    EXPECT_EQ(uc5574(2, items[2].data, line, 4, &n), UF_ERR_BAD_VALUE);  // longer than the buffer
  };
  check(label);
  // Saved and opened again: the same.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t again = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &status), 0);
  tag_t reopened = NULL_TAG;
  // A null tag starts the walk, so this gives the first drafting object of the part, here the only
  // one.
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(again, UF_drafting_entity_type, &reopened), 0);
  ASSERT_NE(reopened, NULL_TAG);
  check(reopened);
  UF_PART_close_all();
  const std::string report = nx_part_report(file("part"));
  // The line end belongs to the searched text: without it a count of 10 or more would match too.
  EXPECT_NE(report.find("count label 1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("drafting label 25 2 FIRST|SECOND ROW\n"), std::string::npos) << report;
}

TEST_F(Nx_labels, AWeldSymbolIsALabelThatAnswersAsAWeld) {
  Label_args args;
  tag_t label = NULL_TAG;
  ASSERT_EQ(args.label(&label), 0);
  args.lines.clear();
  for (std::string& r : args.rows) args.lines.push_back(r.data());
  tag_t weld = NULL_TAG;
  ASSERT_EQ(nx_create_weld_symbol(static_cast<int>(args.lines.size()), args.lines.data(), args.origin, args.attach,
                                  &args.record, args.model, &weld),
            0);
  // Takes both tags because type and subtype are the same for the two objects. Only
  // UF_DRF_ask_weld_symbol tells them apart, answering for the weld and refusing the plain label.
  const auto check = [&](tag_t w, tag_t l) {
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(w, &type, &subtype), 0);
    EXPECT_EQ(type, UF_drafting_entity_type);
    EXPECT_EQ(subtype, UF_draft_label_subtype);
    UF_DRF_label_info_t* data = nullptr;
    ASSERT_EQ(UF_DRF_ask_weld_symbol(w, &data), 0);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->num_lines, 2);
    EXPECT_STREQ(data->text[1], "SECOND ROW");
    EXPECT_EQ(data->num_leaders, 1);
    EXPECT_EQ(UF_DRF_free_label(&data), 0);
    EXPECT_EQ(UF_DRF_ask_weld_symbol(l, &data), UF_DRF_NOT_A_WELD_SYMBOL);
    EXPECT_EQ(data, nullptr);
  };
  check(weld, label);
  // A bad argument makes nothing.
  tag_t none = 1;
  EXPECT_EQ(nx_create_weld_symbol(0, args.lines.data(), args.origin, args.attach, &args.record, args.model, &none),
            UF_ERR_BAD_VALUE);
  EXPECT_EQ(none, NULL_TAG);
  // Saved and opened again: still a weld symbol beside the label.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t again = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &status), 0);
  tag_t first = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(again, UF_drafting_entity_type, &first), 0);
  // The walk goes on from the tag it is given, so the second search starts at the first object
  // found.
  tag_t second = first;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(again, UF_drafting_entity_type, &second), 0);
  ASSERT_NE(second, NULL_TAG);
  UF_DRF_label_info_t* data = nullptr;
  // The order in which the reopened part lists the two is not assumed. The question itself finds
  // the weld, and its answer is freed before check asks again.
  if (UF_DRF_ask_weld_symbol(first, &data) == 0) {
    UF_DRF_free_label(&data);
    check(first, second);
  } else {
    check(second, first);
  }
}

TEST_F(Nx_labels, ASymbolWithoutLeaderHasTextAlone) {
  Label_args a;
  tag_t symbol = NULL_TAG;
  ASSERT_EQ(a.symbol(UF_DRF_no_leader, 0, &symbol), 0);
  UF_DRF_label_info_t* info = nullptr;
  // A symbol has its own reader: the label's reader refuses it by class, although both fill the
  // same structure and share one free routine.
  EXPECT_EQ(UF_DRF_ask_label_info(symbol, &info), UF_ERR_WRONG_CLASS);
  ASSERT_EQ(UF_DRF_ask_gdt_symbol_info(symbol, &info), 0);
  EXPECT_EQ(info->num_leaders, 0);
  EXPECT_EQ(info->num_arrows, 0);
  EXPECT_EQ(info->leader_type, UF_DRF_no_leader);
  UF_DRF_free_label_info(&info);
  const std::vector<Item> items = items_of(symbol);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].type, UF_DRF_ann_text);
  tag_t with = NULL_TAG;
  ASSERT_EQ(a.symbol(UF_DRF_with_leader, 3, &with), 0);
  EXPECT_EQ(items_of(with).size(), 3u);
  ASSERT_EQ(UF_DRF_ask_gdt_symbol_info(with, &info), 0);
  EXPECT_EQ(info->frame_corner, 3);
  EXPECT_EQ(info->num_leaders, 1);
  EXPECT_EQ(UF_DRF_free_gdtsymbol(&info), 0);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(UF_DRF_free_gdtsymbol(nullptr), UF_ERR_NULL_ARGUMENT);
  // The preferences it was made with, not those set since.
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  const double size = mpr[5];
  // Changes the current preference after the symbol was made. Without this step the old and the
  // current value would be equal, and the check could not tell which one the symbol answers with.
  mpr[5] = size + 1;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  // Overwrites the arrays just used for setting, so mpr[5] now holds the symbol's own value, to be
  // compared with the size saved before the change.
  ASSERT_EQ(UF_DRF_ask_object_preferences(with, mpi, mpr, r, d), 0);
  EXPECT_DOUBLE_EQ(mpr[5], size);
}

TEST_F(Nx_labels, WrongArgumentsMakeNothing) {
  const tag_t point = Nx_drafting_test::point(0, 0, 0);
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing and the point reaches them as a
    // parameter.
    void (*spoil)(Label_args&, tag_t point);
    int status;
  };
  const Case cases[] = {
      {"no line", [](Label_args& a, tag_t) { a.rows.clear(); }, UF_ERR_NULL_ARGUMENT},
      {"101 lines", [](Label_args& a, tag_t) { a.rows.assign(101, "X"); }, UF_ERR_BAD_VALUE},
      {"a line of 133 bytes", [](Label_args& a, tag_t) { a.rows[0].assign(133, 'X'); }, UF_ERR_BAD_VALUE},
      {"a control byte", [](Label_args& a, tag_t) { a.rows[0] = "A\tB"; }, UF_ERR_BAD_VALUE},
      {"attach type 3", [](Label_args& a, tag_t) { a.attach = 3; }, UF_ERR_BAD_VALUE},
      {"attached to no object", [](Label_args& a, tag_t) { a.attach = UF_DRF_leader_attach_object; },
       UF_ERR_BAD_TAG},
      {"a view position without a view",
       [](Label_args& a, tag_t p) {
         a.attach = UF_DRF_leader_attach_object;
         // A real object is given so that the missing view is the one thing wrong; otherwise the
         // case would resemble the one attached to no object.
         a.record.object_tag = p;
         a.record.object_assoc_type = UF_DRF_assoc_view_position;
       },
       UF_ERR_BAD_VALUE},
      {"a view that is a point", [](Label_args& a, tag_t p) { a.record.object_view_tag = p; }, UF_ERR_WRONG_CLASS},
      {"an association type 3", [](Label_args& a, tag_t) { a.record.object_assoc_type = 3; }, UF_ERR_BAD_VALUE},
      {"an origin not a number", [](Label_args& a, tag_t) { a.origin[0] = std::nan(""); }, UF_ERR_BAD_VALUE},
      {"a model position not finite", [](Label_args& a, tag_t) { a.model[2] = HUGE_VAL; }, UF_ERR_BAD_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Label_args a;
    c.spoil(a, point);
    tag_t tag = 99;
    EXPECT_EQ(a.label(&tag), c.status);
    EXPECT_EQ(tag, NULL_TAG);
  }
  Label_args a;
  tag_t tag = 99;
  EXPECT_EQ(a.symbol(0, 0, &tag), UF_ERR_BAD_VALUE);
  EXPECT_EQ(tag, NULL_TAG);
  EXPECT_EQ(a.symbol(UF_DRF_no_leader, 5, &tag), UF_ERR_BAD_VALUE);
  // The lines were filled by the symbol calls above, so the null record is the only null argument
  // here.
  EXPECT_EQ(UF_DRF_create_label(1, a.lines.data(), a.origin, 2, nullptr, a.model, &tag), UF_ERR_NULL_ARGUMENT);
  tag_t none = NULL_TAG;
  // Covers all the refused calls at once: the part holds no drafting object. It has to come before
  // the last call, which does make a label.
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &none), 0);
  EXPECT_EQ(none, NULL_TAG);
  // The fault table refuses a call that would succeed.
  nx_fault_set("UF_DRF_create_label", 1, UF_ERR_NO_PART);
  EXPECT_EQ(a.label(&tag), UF_ERR_NO_PART);
  EXPECT_EQ(a.label(&tag), 0);
}

TEST_F(Nx_labels, TextAboveLeaderSetting) {
  int option = -1;
  ASSERT_EQ(UF_DRF_ask_text_above_leader(&option), 0);
  EXPECT_EQ(option, 0);
  // The values just outside the range, which puts the accepted settings at 0 to 8.
  for (const int bad : {-1, 9}) EXPECT_EQ(UF_DRF_set_text_above_leader(bad), UF_ERR_BAD_VALUE);
  ASSERT_EQ(UF_DRF_set_text_above_leader(3), 0);
  ASSERT_EQ(UF_DRF_ask_text_above_leader(&option), 0);
  EXPECT_EQ(option, 3);
  EXPECT_EQ(UF_DRF_ask_text_above_leader(nullptr), UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_labels, ViewCountAndViewDependency) {
  const tag_t sheet = drawing("SHT1");
  int n = -1;
  ASSERT_EQ(UF_DRAW_ask_num_views(sheet, &n), 0);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(import(sheet, "FRONT"), 0);
  ASSERT_EQ(import(sheet, "TOP", 200, 100), 0);
  ASSERT_EQ(UF_DRAW_ask_num_views(sheet, &n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_NE(UF_DRAW_ask_num_views(Nx_drafting_test::point(0, 0, 0), &n), 0);
  const tag_t l = line(0, 0, 5, 5);
  // The name picks the first imported view by its source and number; the second is TOP@2.
  ASSERT_EQ(uc6402("FRONT@1", l), 0);
  int status = 0;
  char name[UF_OBJ_NAME_LEN + 1];
  EXPECT_EQ(uc6401("TOP@2", l), 3);  // not dependent in that view
  ASSERT_EQ(uc6401("", l), 0);
  // The zero returned by the removal is not enough, as the same call also returns 0 when there is
  // nothing to take. The status read here shows that the dependency is gone.
  ASSERT_EQ(uc6409(l, &status, name), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(uc6401("", l), 0);  // nothing to take
}

TEST_F(Nx_labels, AnAssortedPartsAidIsADraftingObjectOfTheSameParts) {
  int segments[1] = {1};
  double line_data[4] = {0, 0, 10, 5};
  int heads[1] = {7};
  double arrow_data[3] = {10, 5, 0.5};
  int text_lines[1] = {1};
  char text[] = "AID";
  char* texts[1] = {text};
  double origins[2] = {2, 3};
  // Left empty, so the aid has no arc and its annotation data comes to three items, not four.
  UF_DRF_assortpart_arc_t arc{};
  UF_DRF_assortpart_line_t line{1, segments, line_data};
  // The records keep pointers to the local arrays and copy nothing, so a later change to heads
  // reaches the call through this same record.
  UF_DRF_assortpart_arrow_t arrow{1, heads, arrow_data};
  UF_DRF_assortpart_text_t txt{1, text_lines, texts, origins};
  tag_t aid = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_assortpart_aid(&arc, &arrow, &line, &txt, &aid), 0);
  auto check = [](tag_t a) {
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(a, &type, &subtype), 0);
    EXPECT_EQ(type, UF_drafting_entity_type);
    EXPECT_EQ(subtype, UF_draft_assortpart_aid_subtype);
    // The drafting readers take 7 as assorted parts and 15 as a
    // part-circle centreline.
    EXPECT_EQ(subtype, 7);
    const std::vector<Item> items = items_of(a);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].type, UF_DRF_ann_lines);
    EXPECT_EQ(items[1].type, UF_DRF_ann_arrows);
    EXPECT_EQ(items[2].type, UF_DRF_ann_text);
    char buffer[133];
    int n = 0;
    ASSERT_EQ(uc5574(1, items[2].data, buffer, sizeof buffer, &n), 0);
    EXPECT_STREQ(buffer, "AID");
  };
  check(aid);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  tag_t again = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &status), 0);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(again, UF_drafting_entity_type, &reopened), 0);
  ASSERT_NE(reopened, NULL_TAG);
  check(reopened);
  // A record NX refuses makes nothing.
  heads[0] = 9;
  tag_t none = 5;
  EXPECT_EQ(UF_DRF_create_assortpart_aid(&arc, &arrow, &line, &txt, &none), UF_ERR_BAD_VALUE);
  EXPECT_EQ(none, NULL_TAG);
}

}  // namespace
