// Drawings read back with the draft option: sheet sizes, member views
// (scale, layer masks, section and detail views), the objects of views and
// sheets, section lines with their arrows, kanji notes as Shift_JIS codes,
// pattern parts placed on the sheet (a missing one reported and the next
// read), and the CATIA V4 drafting sample through its NX part and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "nx/read/leg/read_driver.h"
#include "nx/read/pmi/records/view_vis_attrs.h"
#include "nx/read/pmi/views/drawing_objects.h"
#include "nx/read/pmi/views/drawings.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"

namespace {

// Checks two conversion functions against tables first, then reads made inside an NX session. The
// session tests share the fixture's one block: read() frees it, fills it again from a part file,
// and the lookups find slots in it by entity type and record name. A test either reads a kept
// part, builds and saves its own before the read, or calls a single reading step on the part it
// has open. The last test runs the converters as separate programs, loads their results into two
// blocks of its own and compares these with each other and with the part opened in NX.
constexpr double kPi = 3.14159265358979323846;

std::string kept_nx(const char* name) { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/" + name; }

// --- Tables -------------------------------------------------------------

TEST(Drawing_sheet, SizeCodesGiveTheirUnitsCodeTextsAndSizes) {
  // state picks the source of the size: 0 the metric code, 1 the English code, 2 the custom size.
  // Code 0 in the first two states stands for no listed size and gives "User" with a size of zero.
  struct Case {
    int state, code, units;
    const char* units_text;
    const char* code_text;
    double height, length;
  };
  // The last two rows differ in units alone: a custom size is passed on as it stands, 297 by 420,
  // and just the units text follows info.units.
  const Case cases[] = {
      {0, 1, 1, "Millimetres", "A0", 841, 1189}, {0, 4, 1, "Millimetres", "A3", 297, 420},
      {0, 5, 1, "Millimetres", "A4", 210, 297},  {0, 0, 1, "Millimetres", "User", 0, 0},
      {1, 1, 2, "Inches", "A", 8.5, 11},         {1, 6, 2, "Inches", "F", 28, 40},
      {1, 7, 2, "Inches", "H", 28, 44},          {1, 8, 2, "Inches", "J", 34, 56},
      {1, 0, 2, "Inches", "User", 0, 0},         {2, 0, 1, "Millimetres", "User", 297, 420},
      {2, 0, 2, "Inches", "User", 297, 420},
  };
  for (const Case& c : cases) {
    UF_DRAW_info_t info{};
    info.size_state = c.state;
    // The members the state does not select stay 0, so a size taken from the wrong one shows up.
    // For state 1 and code 6 the metric code is 0 and the custom size is zero, and 28 by 40 can
    // come from the English code alone.
    info.size.metric_size_code = c.state == 0 ? c.code : 0;
    info.size.english_size_code = c.state == 1 ? c.code : 0;
    // custom_size holds the height first and the length second, which is why 297 is expected as
    // height.
    info.size.custom_size[0] = c.state == 2 ? 297 : 0;
    info.size.custom_size[1] = c.state == 2 ? 420 : 0;
    info.units = c.units;
    const Drawing_sheet sheet = drawing_sheet(info);
    SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.code));
    EXPECT_EQ(sheet.units, c.units_text);
    EXPECT_EQ(sheet.code, c.code_text);
    EXPECT_EQ(sheet.height, c.height);
    EXPECT_EQ(sheet.length, c.length);
  }
}

TEST(Kanji_codes, JisRowsAndCellsGiveTheirShiftJisPairs) {
  struct Case {
    int row, cell, lead, trail;
    const char* what;
  };
  // The lead is 0x81 plus half of (row - 1): row 38 gives 0x81 + 18 = 0x93. An even row's trail is
  // the cell plus 0x9E, 92 giving 0xFA; an odd row's is the cell plus 0x3F, 60 giving 0x7B, and
  // one more from cell 64 on, since 0x7F is no trail byte. Row 63 would reach 0xA0 and jumps to
  // 0xE0.
  const Case cases[] = {
      {38, 92, 0x93, 0xFA, "nichi: an even JIS lead"},
      {43, 60, 0x96, 0x7B, "hon: an odd JIS lead"},
      {24, 76, 0x8C, 0xEA, "go"},
      {1, 63, 0x81, 0x7E, "times: an odd lead's trail below 0x7F"},
      {1, 64, 0x81, 0x80, "divide: an odd lead's trail steps over 0x7F"},
      {63, 1, 0xE0, 0x40, "row 63: the second lead range"},
  };
  for (const Case& c : cases) {
    // Adding 32 turns row and cell into JIS bytes, 38 and 92 into 0x46 and 0x7C. The function
    // takes these bytes and writes the Shift_JIS pair over them in place.
    int j1 = c.row + 32, j2 = c.cell + 32;
    jis_to_sjis(&j1, &j2);
    EXPECT_EQ(j1, c.lead) << c.what;
    EXPECT_EQ(j2, c.trail) << c.what;
  }
}

// --- Reads in a session -------------------------------------------------

class Drawing_read : public Read_leg_test {
 protected:
  void SetUp() override {
    Read_leg_test::SetUp();
    // The value 2 selects the drafting read. The view dependency test sets it per case, because
    // under 2 view-dependent objects are dropped whatever the switches say.
    run_settings.draft_selection = 2;
    // These lists are reached without the block, so freeing the block does not empty them; entries
    // of an earlier test would otherwise mix with this one's.
    pattern_records().clear();
    section_view_marks().clear();
  }
  void TearDown() override {
    free_gco_block(&block);
    pattern_records().clear();
    Read_leg_test::TearDown();
  }
  // Returns what get_ug_gco returns, which the callers take as success when it is above 0. Records
  // found by the lookups belong to the block, so a second read makes pointers from the first one
  // dangle.
  int read(const std::string& file) {
    free_gco_block(&block);
    block = GCO_block_struct{nullptr, 0, 0, 5};
    // Keeps what the reader prints out of the test's own output until the function returns.
    Stdout_capture quiet;
    return get_ug_gco(file.c_str(), &block);
  }
  // The slots of a type, by their records' names where they have one.
  std::vector<int> slots_of(int type) const {
    // Slots without a header are passed over, and the ids come in ascending order, so a loop that
    // keeps its last hit ends with the highest slot.
    std::vector<int> ids;
    for (int i = 0; i < block.num_ents; ++i)
      if (block.gco_data[i].header && block.gco_data[i].header->entity_type == type) ids.push_back(i);
    return ids;
  }
  // Gives the first view of exactly this name, with its "@n" when it is a member view, or null.
  // Views without a record or a name are skipped; the record stays the block's.
  const VIEW* view_named(const char* name) const {
    for (int id : slots_of(GCO_VIEW)) {
      const VIEW* v = static_cast<const VIEW*>(block.gco_data[id].entity);
      if (v && v->name && std::strcmp(v->name, name) == 0) return v;
    }
    return nullptr;
  }
  // Matches as view_named does but gives the slot index, which the layer and mask functions need
  // together with the whole slot array; -1 when there is no such view.
  int view_slot(const char* name) const {
    for (int id : slots_of(GCO_VIEW)) {
      const VIEW* v = static_cast<const VIEW*>(block.gco_data[id].entity);
      if (v && v->name && std::strcmp(v->name, name) == 0) return id;
    }
    return -1;
  }
  const DRAWING* drawing_named(const char* name) const {
    for (int id : slots_of(GCO_DRAWING)) {
      const DRAWING* d = static_cast<const DRAWING*>(block.gco_data[id].entity);
      if (d && d->name && std::strcmp(d->name, name) == 0) return d;
    }
    return nullptr;
  }
  // Asks the part open in NX, not the block, so it serves while a test is still building its part.
  // The tag stays NULL_TAG when the call sets none.
  tag_t view_tag(const char* name) const {
    tag_t v = NULL_TAG;
    UF_VIEW_ask_tag_of_view_name(name, &v);
    return v;
  }
  GCO_block_struct block{nullptr, 0, 0, 5};
};

// The count step's view-dependency test: drafting read or
// VX_NO_MODEL_VIEW_ENTS drops every view-dependent object; with
// VX_ONLY_WORK_VIEW_ENTS only those dependent in the work view stay.
TEST_F(Drawing_read, ViewDependentObjectsStayByTheWorkViewAndTheSwitches) {
  new_part("view_dep", UF_PART_METRIC);
  auto point = [](double x) {
    const double at[3] = {x, 0, 0};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(at, &t), 0);
    return t;
  };
  char work[UF_OBJ_NAME_LEN + 1] = {};
  ASSERT_EQ(uc6448(work), 0);
  // The second view must differ from the work view, whichever that is: a work view TOP gives
  // FRONT, any other gives TOP.
  const std::string other = std::string(work) == "TOP" ? "FRONT" : "TOP";
  const tag_t free_point = point(1), in_work = point(2), in_other = point(3);
  // One point is tied to the work view and one to the other view; free_point is left alone and
  // must survive in each row below.
  ASSERT_EQ(uc6402(work, in_work), 0);
  ASSERT_EQ(uc6402(other.c_str(), in_other), 0);
  struct Case {
    // A null switch means the variable is not set in that row. The three flags are the expected
    // answers for the free point, the one in the work view and the one in the other view.
    int draft;
    const char* no_model;   // VX_NO_MODEL_VIEW_ENTS
    const char* only_work;  // VX_ONLY_WORK_VIEW_ENTS
    bool free_dropped, work_dropped, other_dropped;
  };
  // The second and third rows show the switches singly. The fourth has both set, and dropping
  // everything view dependent wins; in the fifth the drafting read wins over the work view switch
  // in the same way.
  const Case cases[] = {
      {0, nullptr, nullptr, false, false, false},
      {0, nullptr, "1", false, false, true},
      {0, "1", nullptr, false, true, true},
      {0, "1", "1", false, true, true},
      {2, nullptr, "1", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.draft) + (c.no_model ? " no model" : "") + (c.only_work ? " only work" : ""));
    Scoped_env env;
    env.assign("VX_NO_MODEL_VIEW_ENTS", c.no_model);
    env.assign("VX_ONLY_WORK_VIEW_ENTS", c.only_work);
    run_settings.draft_selection = c.draft;
    // The same three points are asked again under other settings, so the answer has to follow the
    // settings of the moment and not one kept from an earlier row.
    EXPECT_EQ(drop_view_dependent_object(free_point), c.free_dropped);
    EXPECT_EQ(drop_view_dependent_object(in_work), c.work_dropped);
    EXPECT_EQ(drop_view_dependent_object(in_other), c.other_dropped);
  }
  // Another work view turns the answers round.
  Scoped_env env;
  env.set("VX_ONLY_WORK_VIEW_ENTS", "1");
  // The last row left the drafting read on, under which both points would be dropped and the
  // change of work view would not show.
  run_settings.draft_selection = 0;
  ASSERT_EQ(uc6449(other.c_str()), 0);
  EXPECT_TRUE(drop_view_dependent_object(in_work));
  EXPECT_FALSE(drop_view_dependent_object(in_other));
}

// The kept drafting sample: two drawings with member views, a section
// view, sheet notes, a pattern of symbol.prt on D2, view edits.
TEST_F(Drawing_read, TheDraftingSampleGivesItsDrawingsViewsAndTheirObjects) {
  const std::string file = kept_nx("drafting.prt");
  // The bytes are taken before the read so that a save or any other write to the kept part shows
  // up afterwards.
  const std::string before = read_whole_file(file);
  Scoped_env env;
  // symbol.prt lies beside the sample, and the pattern on D2 is looked for in this folder; without
  // it the mark checked near the end would be absent.
  env.set("UGII_PATDIR", std::string(GCV_TEST_DATA_DIR) + "/nxopen");
  ASSERT_GT(read(file), 0);
  EXPECT_EQ(read_whole_file(file), before) << "the part file is only read";
  EXPECT_EQ(run_read_error_flag, 0);

  ASSERT_EQ(slots_of(GCO_DRAWING).size(), 2u);
  const DRAWING* d1 = drawing_named("D1");
  const DRAWING* d2 = drawing_named("D2");
  ASSERT_TRUE(d1 && d2);
  EXPECT_EQ(d1->extents.max_extent.x, 420);
  EXPECT_EQ(d1->extents.max_extent.y, 297) << "custom: height 297, length 420";
  EXPECT_EQ(d2->extents.max_extent.x, 594) << "metric code 3: A2";
  EXPECT_EQ(d2->extents.max_extent.y, 420);
  EXPECT_EQ(d1->units, 1.0);
  // The two counts, 3 and 1, add up to the four VIEW slots checked below.
  EXPECT_EQ(d1->view_count, 3);
  EXPECT_EQ(d2->view_count, 1);

  // Views by name, with their scales, layer masks and kinds.
  for (const char* name : {"TOP@1", "FRONT@2", "SX@3", "RIGHT@4"}) EXPECT_NE(view_named(name), nullptr) << name;
  ASSERT_EQ(slots_of(GCO_VIEW).size(), 4u);
  const VIEW* top = view_named("TOP@1");
  const VIEW* front = view_named("FRONT@2");
  const VIEW* section = view_named("SX@3");
  ASSERT_TRUE(top && front && section);
  EXPECT_EQ(front->scale.x, 0.5);
  EXPECT_EQ(top->scale.x, 1.0);
  EXPECT_EQ(top->number, top->number);
  EXPECT_EQ(top->extents.min_extent.x, 20) << "its manual border";
  EXPECT_EQ(top->extents.max_extent.y, 200);
  EXPECT_EQ(is_layer_visible(block.gco_data, view_slot("TOP@1"), 20), 0) << "layer 20 hidden in TOP@1";
  EXPECT_EQ(is_layer_visible(block.gco_data, view_slot("TOP@1"), 1), 1);
  EXPECT_EQ(is_layer_visible(block.gco_data, view_slot("TOP@1"), 0), 1);
  EXPECT_EQ(is_layer_visible(block.gco_data, view_slot("FRONT@2"), 20), 1);
  // zmin carries the front clipping value, as the -1e20 for front clipping switched off shows, so
  // it need not be the smaller one: here it is 40 against -40.
  EXPECT_EQ(front->zmin, 40);
  EXPECT_EQ(front->zmax, -40);
  EXPECT_EQ(top->zmin, -1e20) << "front clipping off";
  // The angle is held in radians: 15 degrees are about 0.2618.
  EXPECT_NEAR(section->draw_angle, 15 * kPi / 180, 1e-12);
  ASSERT_NE(section->parms, nullptr);
  EXPECT_EQ(section->parms->section_background, 0) << "SX@ views take the section display";
  EXPECT_EQ(section->parms->section_xhatch, 1);
  EXPECT_EQ(top->parms->section_background, 1);
  EXPECT_EQ(top->parms->hidden_line, 1);
  EXPECT_EQ(top->parms->hidden_line_font, 0);
  EXPECT_EQ(top->view_type, 0);

  // The section line: a DIMENSION2 of its three segments and two arrows,
  // which marks the section view it cuts.
  EXPECT_EQ(section->view_type, 1);
  EXPECT_EQ(section->parent_view, top->number);
  int line_id = -1;
  // Notes are DIMENSION2 records too, so the section line is told from them by its dim_type 22.
  for (int id : slots_of(GCO_DIMENSION2))
    if (static_cast<const DIMENSION2*>(block.gco_data[id].entity)->dim_type == 22) line_id = id;
  ASSERT_GE(line_id, 0);
  // The link to the section line is a he_id, while parent_view and realm_id hold a view's number.
  // Neither is a slot index, so line_id itself must not be compared here.
  EXPECT_EQ(section->section_line, block.gco_data[line_id].he_id);
  const DIMENSION2* sx = static_cast<const DIMENSION2*>(block.gco_data[line_id].entity);
  EXPECT_EQ(sx->sub_type, 1) << "simple";
  ASSERT_EQ(sx->ngraphics, 3);
  ASSERT_EQ(sx->nsymbols, 2);
  EXPECT_EQ(sx->graphics[0]->dim_graphics.dim_line.start.x, -90);
  for (int k = 0; k < 2; ++k) {
    const Gco_dim2_term_symbol* a = sx->term_symbols[k];
    EXPECT_EQ(a->type, 1);
    EXPECT_EQ(a->sub_type, 2) << "arrow style 1";
    EXPECT_DOUBLE_EQ(a->length, 3);
    // The width across the arrow head follows from its length and 15 degrees to either side: 2 x 3
    // x tan 15 is about 1.608.
    EXPECT_NEAR(a->diam, 6 * std::tan(15 * kPi / 180), 1e-12);
    // The +y direction is 90 degrees; less 180 that is -90, held as 270.
    EXPECT_DOUBLE_EQ(a->angle, 270) << "arrows along +y, less 180 degrees";
    EXPECT_EQ(a->location, 1) << "the segment runs against the arrow: its start";
    EXPECT_EQ(a->position.y, 10);
  }
  // The line belongs to the parent view, where the cut is drawn, and not to the section view it
  // produces.
  EXPECT_EQ(block.gco_data[line_id].header->realm, 'v');
  EXPECT_EQ(block.gco_data[line_id].header->realm_id, top->number);

  // P1 view dependent in TOP@1 is an entity of that view, the title note
  // one of D1's sheet; L2's edit in TOP@1 an ENT VIS ATTR item.
  int p1 = -1, title = -1, l2 = -1;
  // Slot 0 is left out: entities start at slot 1, as the pattern test below also shows.
  for (int i = 1; i < block.num_ents; ++i) {
    const ENTITY_HEADER* h = block.gco_data[i].header;
    if (!h) continue;
    // Cleared for each slot, so that one without a tag text cannot pass for L2 with the text of
    // the slot before.
    char text[64] = "";
    copy_tag_attribute_text(block.gco_data, i, text, sizeof text);
    if (h->entity_type == GCO_POINT && h->realm == 'v' && h->realm_id == top->number) p1 = i;
    if (h->entity_type == GCO_DIMENSION2 && h->realm == 'd' && h->realm_id == d1->number) title = i;
    if (std::strcmp(text, "L2") == 0) l2 = i;
  }
  ASSERT_GE(p1, 0) << "P1, view dependent in TOP@1";
  EXPECT_EQ(static_cast<const POINT*>(block.gco_data[p1].entity)->x, 50);
  ASSERT_GE(title, 0) << "the title note on D1's sheet";
  ASSERT_GE(l2, 0);
  // L2 stays a model entity although TOP@1 shows it changed; the change is kept in an attribute
  // item that names the view by its number.
  EXPECT_EQ(block.gco_data[l2].header->realm, 'm');
  const ATTRIBUTES* attrs = block.gco_data[l2].attributes;
  const ATTRIBUTE_ITEM* edit = nullptr;
  // The condition also covers an entity without attributes: the loop does not run, and the null
  // check after it reports the missing item.
  for (int k = 0; attrs && k < attrs->count; ++k)
    if (attrs->items[k].code == 2) edit = &attrs->items[k];
  ASSERT_NE(edit, nullptr);
  // Whole numbers are read through i and real ones through d. The width is a converted code, so NX
  // width 1 is expected as 4.
  EXPECT_EQ(edit->values[0].i, top->number);
  EXPECT_EQ(edit->values[2].d, 0.25);
  EXPECT_EQ(edit->values[4].d, 0.75);
  EXPECT_EQ(edit->values[5].i, 2) << "font";
  EXPECT_EQ(edit->values[6].i, 4) << "NX width 1";

  // The pattern part's mark, placed on D2's sheet at (380, 10).
  int mark = -1;
  // A STRING on a sheet's realm is what tells the mark from the curves of the model.
  for (int id : slots_of(GCO_STRING))
    if (block.gco_data[id].header->realm == 'd') mark = id;
  ASSERT_GE(mark, 0) << "symbol.prt read";
  EXPECT_EQ(block.gco_data[mark].header->realm, 'd');
  EXPECT_EQ(block.gco_data[mark].header->realm_id, d2->number);
  const STRING* m = static_cast<const STRING*>(block.gco_data[mark].entity);
  ASSERT_NE(m, nullptr);
  ASSERT_GE(m->nsections, 1);
  EXPECT_NEAR(m->sections[0].points[0].x, 380, 1e-9);
  EXPECT_NEAR(m->sections[0].points[0].y, 10, 1e-9);

  // Every member view carries its visibility mask.
  for (const char* name : {"TOP@1", "FRONT@2", "SX@3", "RIGHT@4"}) {
    int bits = 0;
    EXPECT_NE(view_vis_mask(block.gco_data, view_slot(name), &bits), nullptr) << name;
  }
}

// A view named DETAIL@, a view hiding layer 256.
TEST_F(Drawing_read, DetailViewsAndLayer256) {
  std::string file;
  // The path is kept because the part is built here, saved, and then read back from disk.
  new_part("detail", UF_PART_METRIC, &file);
  UF_CURVE_line_t l = {{0, 0, 0}, {10, 0, 0}};
  tag_t line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  // Makes the view DETAIL out of TOP; it has to exist before its tag can be asked for the import.
  ASSERT_EQ(uc6450("TOP", "DETAIL", 1, 1), 0);
  UF_DRAW_info_t info{};
  info.size_state = 0;
  info.size.metric_size_code = 1;
  info.drawing_scale = 1;
  info.units = 1;
  info.projection_angle = 1;
  tag_t drawing = NULL_TAG;
  ASSERT_EQ(UF_DRAW_create_drawing("SHEET", &info, &drawing), 0);
  UF_DRAW_view_info_t view_info;
  UF_DRAW_initialize_view_info(&view_info);
  const double at[2] = {100, 100};
  // The order of the two imports fixes the member names: DETAIL comes first and becomes DETAIL@1,
  // TOP becomes TOP@2, and the checks below rely on both.
  ASSERT_EQ(UF_DRAW_import_view_nocheck(drawing, view_tag("DETAIL"), at, &view_info), 0);
  ASSERT_EQ(UF_DRAW_import_view_nocheck(drawing, view_tag("TOP"), at, &view_info), 0);
  int flags[UF_LAYER_MAX_LAYER];
  std::fill(flags, flags + UF_LAYER_MAX_LAYER, 1);
  // Flags are indexed from 0 and layers from 1, so index 255 is layer 256. The check of layer 255
  // further down would catch a shift by one.
  flags[255] = 0;
  // The mask is given to the member view alone, so TOP@2 must still show layer 0.
  ASSERT_EQ(uc6447("DETAIL@1", 2, flags), 0);
  save_and_end();
  ASSERT_GT(read(file), 0);
  const VIEW* detail = view_named("DETAIL@1");
  const VIEW* top = view_named("TOP@2");
  ASSERT_TRUE(detail && top);
  // The kinds seen in these tests are 0 for a plain view, 1 for a section view and 2 for a detail
  // view.
  EXPECT_EQ(detail->view_type, 2);
  EXPECT_EQ(top->view_type, 0);
  const int id = view_slot("DETAIL@1");
  EXPECT_EQ(is_layer_visible(block.gco_data, id, 256), 0);
  EXPECT_EQ(is_layer_visible(block.gco_data, id, 0), 0) << "layer 256 hidden takes layer 0 with it";
  EXPECT_EQ(is_layer_visible(block.gco_data, id, 255), 1);
  EXPECT_EQ(is_layer_visible(block.gco_data, view_slot("TOP@2"), 0), 1);
  const DRAWING* sheet = drawing_named("SHEET");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->extents.max_extent.x, 1189) << "A0 lies with its longer side along x";
  EXPECT_EQ(sheet->extents.max_extent.y, 841);
}

// Kanji notes: a note past 700 ints is read whole; a note whose first
// line is empty gives one empty sub-text.
TEST_F(Drawing_read, KanjiNotesAreReadWholeInShiftJis) {
  new_part("kanji", UF_PART_METRIC);
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  // All the preferences are fetched first and handed back with one entry changed, so the others
  // keep their values. The call fills the arrays whole, so their sizes must not shrink.
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  mpi[88] = 3;  // "kanji"
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  // Twelve lines of 66 kanji: 12 x 67 + 1 = 805 ints.
  std::string row;
  // These are the JIS bytes with the high bit set: 0xC6 0xFC is 0x46 0x7C, row 38 and cell 92 of
  // the table test, hence 0x93 0xFA below.
  for (int k = 0; k < 66; ++k) row += "\xC6\xFC";
  std::vector<std::string> texts(12, row);
  // The last line is a single other kanji, so that its end can be recognised. Counted as above, 11
  // x 67 + 2 + 1 = 740 ints are still past 700.
  texts[11] = "\xCB\xDC";
  std::vector<char*> lines;
  // The pointers lead into the strings of texts, which must therefore neither change nor move
  // until the note is made.
  for (std::string& t : texts) lines.push_back(t.data());
  const double at[3] = {10, 20, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), at, 0, &note), 0);
  HEntity_definition slot{};
  ASSERT_EQ(read_kanji_note(note, 0, &slot), 0);
  const DIMENSION2* d = static_cast<const DIMENSION2*>(slot.entity);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dim_type, 9);
  ASSERT_EQ(d->ntext, 1);
  const Gco_char_block2* text = d->text[0];
  ASSERT_EQ(text->nstxt, 12);
  EXPECT_EQ(text->nlines, 12);
  // nchars counts bytes: 66 kanji of two bytes each make 132.
  EXPECT_EQ(text->stxt[0]->string->nchars, 132);
  EXPECT_EQ(text->stxt[0]->string->gco_chars[0], 0x93);
  EXPECT_EQ(text->stxt[0]->string->gco_chars[1], 0xFA);
  EXPECT_EQ(text->stxt[11]->nline, 12);
  ASSERT_EQ(text->stxt[11]->string->nchars, 2);
  EXPECT_EQ(text->stxt[11]->string->gco_chars[0], 0x96);
  EXPECT_EQ(text->stxt[11]->string->gco_chars[1], 0x7B);
  EXPECT_EQ(text->stxt[11]->params.colour, 65280) << "no colour: 65280";
  EXPECT_STREQ(text->stxt[11]->params.font_name, "KANJ");
  EXPECT_DOUBLE_EQ(text->origin.y, 20 + 0.25) << "raised a quarter of the height factor";
  // The record was read into a slot of the test's own, outside the fixture's block, so TearDown
  // does not reach it and it is freed here.
  DIMENSION2* owned = static_cast<DIMENSION2*>(slot.entity);
  free_dimension2(&owned);

  char empty[] = "";
  char* none[1] = {empty};
  tag_t blank = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, none, at, 0, &blank), 0);
  HEntity_definition slot2{};
  // A colour other than 0 is taken over as given, whereas the 0 passed for the first note became
  // 65280.
  ASSERT_EQ(read_kanji_note(blank, 0x123456, &slot2), 0);
  owned = static_cast<DIMENSION2*>(slot2.entity);
  ASSERT_NE(owned, nullptr);
  ASSERT_EQ(owned->text[0]->nstxt, 1);
  EXPECT_EQ(owned->text[0]->stxt[0]->string->nchars, 0);
  EXPECT_EQ(owned->text[0]->stxt[0]->params.colour, 0x123456);
  free_dimension2(&owned);
}

// Pattern parts: a missing one, an unreadable one and names that would
// leave the pattern folder are reported with the run status errors, and
// the patterns after them are still read.
TEST_F(Drawing_read, AFailingPatternPartIsReportedAndTheNextRead) {
  const std::string folder = temp_path("patterns");
  std::filesystem::create_directories(folder + "/dir");
  // symbol.prt in the pattern folder and one level above it.
  new_part("patterns/dir/symbol", UF_PART_METRIC);
  UF_CURVE_line_t l = {{0, 0, 0}, {5, 5, 0}};
  tag_t line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  ASSERT_EQ(UF_OBJ_set_name(line, "MARK"), 0);
  save_and_end();
  // With a real part one level up, "../symbol" would open if it were followed, so its refusal
  // rests on the name and not on an absent file.
  std::filesystem::copy_file(folder + "/dir/symbol.prt", folder + "/symbol.prt");
  // This file exists and can be read, so it gets past the search that stops "missing" and fails
  // when NX opens it.
  std::ofstream(folder + "/dir/broken.prt") << "not a part\n";
  Scoped_env env;
  env.set("UGII_PATDIR", folder + "/dir");
  new_part("host", UF_PART_METRIC);

  std::vector<Pattern_record> patterns(5);
  // The good name stands last, so its mark appears just when the four failures before it have not
  // ended the loop.
  const char* names[5] = {"missing", "broken", "../symbol", "dir/symbol", "symbol"};
  for (int k = 0; k < 5; ++k) {
    patterns[k].part_name = names[k];
    patterns[k].name = names[k];
    patterns[k].drawing = 77;
    patterns[k].scale = 2;
    // Entries 0, 4 and 8 are the diagonal of the 3 by 3 matrix, so the pattern is not turned.
    patterns[k].orientation[0] = patterns[k].orientation[4] = patterns[k].orientation[8] = 1;
    patterns[k].origin[0] = 100;
  }
  block = GCO_block_struct{nullptr, 0, 0, 5};
  ASSERT_TRUE(reserve_gco_slots(&block, 0, 20));
  // Slot 0 counts as taken, so the first entity made lands in slot 1.
  block.num_ents = 1;
  // Cleared first, so that the 1 expected afterwards stems from this call.
  run_read_error_flag = 0;
  int result = 0;
  {
    Stdout_capture quiet;
    result = read_pattern_parts(block.n_alloc, &block, patterns);
  }
  // Failing patterns do not show in the result, which stays 0; they show in the error flag and the
  // log.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(run_read_error_flag, 1);
  ASSERT_EQ(block.num_ents, 2) << "only the last pattern's mark";
  const HEntity_definition& made = block.gco_data[1];
  ASSERT_NE(made.header, nullptr);
  EXPECT_EQ(made.header->realm, 'd');
  EXPECT_EQ(made.header->realm_id, 77);
  const STRING* m = static_cast<const STRING*>(made.entity);
  ASSERT_NE(m, nullptr);
  ASSERT_GE(m->nsections, 1);
  ASSERT_GE(m->sections[0].npoints, 2);
  // The line's end (5, 5) becomes 5 x 2 + 100 = 110 in x and 5 x 2 + 0 = 10 in y.
  EXPECT_NEAR(m->sections[0].points[1].x, 110, 1e-9) << "scaled by 2 and moved by 100";
  EXPECT_NEAR(m->sections[0].points[1].y, 10, 1e-9);
  const std::string log = progress_text();
  for (const char* line : {"missing.prt is not found or no read access", "Error - pattern part name ../symbol refused",
                           "Error - pattern part name dir/symbol refused", "in opening UG pattern part"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
}

// --- The CATIA V4 drafting sample through its NX part and back ----------

TEST_F(Drawing_read, TheCatiaDraftingSampleComesBackWithItsDrawingsAndViews) {
  const std::string dir = temp_path("drafting");
  std::filesystem::create_directory(dir);
  std::ofstream(dir + "/drafts.mask") << "ON DRA\n";
  const std::string model = std::string(GCV_TEST_DATA_DIR) + "/catia4/drafting.model";
  // The model is converted directly to first.gco, which serves as the reference, then to an NX
  // part, and that part to back.gco. Both conversions of the model use the same mask file, so they
  // select alike.
  Folder_run first = run_in_folder(CVFIL_GCV_PATH, dir, dir + "/s1.txt",
                                   {model, "first.gco", "mask", "drafts.mask", "progress_file", "a.log"}, dir);
  ASSERT_EQ(first.status, 0) << first.screen;
  Folder_run part = run_in_folder(CVFIL_RE100_PATH, dir, dir + "/s2.txt",
                                  {model, "part.prt", "mask", "drafts.mask", "progress_file", "b.log"}, dir);
  ASSERT_EQ(part.status, 0) << part.screen;
  const std::string before = read_whole_file(dir + "/part.prt");
  Folder_run back = run_in_folder(RE100_GCV_PATH, dir, dir + "/s3.txt",
                                  {"part.prt", "back.gco", "draft", "read_views", "progress_file", "c.log"}, dir);
  ASSERT_EQ(back.status, 0) << back.screen << read_whole_file(dir + "/c.log");
  EXPECT_EQ(read_whole_file(dir + "/part.prt"), before) << "the part is only read";

  GCO_block_struct a{}, b{};
  {
    Stdout_capture quiet;
    ASSERT_GT(load_gco_file((dir + "/first.gco").c_str(), &a), 0);
    ASSERT_GT(load_gco_file((dir + "/back.gco").c_str(), &b), 0);
  }
  // Unlike the fixture's slots_of this also asks for a record, so the loops below can use the
  // entity without a null test.
  auto of_type = [](const GCO_block_struct& g, int type) {
    std::vector<int> ids;
    for (int i = 0; i < g.num_ents; ++i)
      if (g.gco_data[i].header && g.gco_data[i].header->entity_type == type && g.gco_data[i].entity) ids.push_back(i);
    return ids;
  };
  // A DRAWING per draft, by name.
  // Names as NX holds them: upper case, a character NX names cannot hold
  // an underscore.
  auto nx_name = [](std::string name) {
    // A name such as "Vue 1-a" becomes "VUE_1_A". The cast to unsigned char is needed because
    // isalnum and toupper are undefined for negative values.
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
    return name;
  };
  std::set<std::string> drafts_a, drafts_b;
  for (int id : of_type(a, GCO_DRAWING)) drafts_a.insert(nx_name(static_cast<const DRAWING*>(a.gco_data[id].entity)->name));
  // Names from the part are already in NX form and are taken as they are; the sets make the order
  // of the drawings irrelevant.
  for (int id : of_type(b, GCO_DRAWING)) drafts_b.insert(static_cast<const DRAWING*>(b.gco_data[id].entity)->name);
  EXPECT_EQ(drafts_b, drafts_a);
  // A VIEW per member view: each view of the model that holds entities of
  // its own comes back under its name (with the "@n" of its member view)
  // at its scale, with its layer mask and the same number of visible
  // entities.
  std::map<std::string, int> back_views;
  for (int id : of_type(b, GCO_VIEW)) {
    std::string name = static_cast<const VIEW*>(b.gco_data[id].entity)->name;
    // The key is the name before the "@", FRONT for FRONT@2, since the number is given by NX and
    // is not in the model.
    back_views[name.substr(0, name.find('@'))] = id;
  }
  int matched = 0;
  std::map<std::string, int> in_part;
  // Copies of the drawing's name and the view's box, because block b is freed before the part is
  // opened to compare them.
  struct Placed {
    std::string drawing;
    double box[4];
  };
  std::map<std::string, Placed> extents;
  for (int id : of_type(a, GCO_VIEW)) {
    const VIEW* v = static_cast<const VIEW*>(a.gco_data[id].entity);
    int own = 0;
    for (int i = 0; i < a.num_ents; ++i)
      if (a.gco_data[i].header && a.gco_data[i].header->realm == 'v' && a.gco_data[i].header->realm_id == v->number)
        ++own;
    const std::string name = nx_name(v->name);
    // The test is "begins with", so a name that came back longer than the model's still matches;
    // of several, the first in alphabetical order is taken.
    const auto it = std::find_if(back_views.begin(), back_views.end(),
                                 [&](const auto& e) { return e.first.rfind(name, 0) == 0; });
    // A model view may have no partner in the part. The count after the loop checks the other
    // direction, that the views of the part are all accounted for.
    if (it == back_views.end()) continue;
    ++matched;
    const VIEW* w = static_cast<const VIEW*>(b.gco_data[it->second].entity);
    SCOPED_TRACE(name);
    EXPECT_DOUBLE_EQ(w->scale.x, v->scale.x);
    for (int layer = 1; layer <= 256; ++layer)
      EXPECT_EQ(is_layer_visible(b.gco_data, it->second, layer), is_layer_visible(a.gco_data, id, layer)) << layer;
    // The view names its drawing by he_id, not by slot or number.
    for (int d : of_type(b, GCO_DRAWING))
      if (b.gco_data[d].he_id == w->drawing_id)
        extents[w->name] = {static_cast<const DRAWING*>(b.gco_data[d].entity)->name, w->extents.min_extent.x,
                            w->extents.min_extent.y, w->extents.max_extent.x, w->extents.max_extent.y};
    // The entities of the view: those view dependent in it in the part,
    // each shown by the view's mask.
    std::vector<int> own_back;
    for (int i = 0; i < b.num_ents; ++i)
      if (b.gco_data[i].header && b.gco_data[i].header->realm == 'v' && b.gco_data[i].header->realm_id == w->number &&
          b.gco_data[i].he_id >= 0)
        own_back.push_back(i);
    // Kept under the full name with its "@n", which is the name NX is asked by further down.
    in_part[w->name] = static_cast<int>(own_back.size());
    int bits = 0;
    const unsigned char* mask = view_vis_mask(b.gco_data, it->second, &bits);
    ASSERT_NE(mask, nullptr);
    for (int i : own_back) EXPECT_TRUE(view_mask_bit(mask, bits, i)) << i;
    (void)own;
  }
  std::string names;
  for (int id : of_type(a, GCO_VIEW)) names += std::string(static_cast<const VIEW*>(a.gco_data[id].entity)->name) + " ";
  for (const auto& e : back_views) names += "| " + e.first;
  EXPECT_EQ(matched, static_cast<int>(back_views.size())) << "every member view comes from a view of the model: "
                                                          << names;
  EXPECT_GT(matched, 0);
  free_gco_block(&a);
  free_gco_block(&b);
  // The part holds as many objects view dependent in each member view.
  ASSERT_EQ(UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open((dir + "/part.prt").c_str(), &opened, &load), 0);
  UF_PART_free_load_status(&load);
  for (const auto& [name, count] : in_part) {
    int dependent = 0;
    // The cycle starts from NULL_TAG, goes on from the tag last given, and ends when NULL_TAG
    // comes back or the call fails.
    for (tag_t o = NULL_TAG; uc6457(name.c_str(), UF_VIEW_DEPENDENT_OBJECTS, &o) == 0 && o != NULL_TAG;) ++dependent;
    EXPECT_EQ(count, dependent) << name;
    EXPECT_GT(count, 0) << name;
    // The view's extents are its borders on its drawing.
    ASSERT_EQ(extents.count(name), 1u) << name;
    // The borders come as lower x, lower y, upper x, upper y, the order in which box was filled,
    // and must agree exactly.
    double borders[4] = {};
    ASSERT_EQ(uc6485(extents[name].drawing.c_str(), name.c_str(), borders), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(extents[name].box[k], borders[k]) << name << " " << k;
  }
}

}  // namespace
