/*
 * Builds the records that the note tests feed to the writers and reads the resulting notes back
 * from the displayed part. A test fills a Test_block through text_record, add_drawing or
 * add_note_fixtures, lets a writer run, and then calls work_part_notes, which hands each drafting
 * entity to read_note. SetUp has to run first, since the part and the sheet "SHT1" come from it.
 * The text dimension note count outlives a single test, so it is zeroed both before and after.
 * Drawing entities point to their sheet by realm 'd' and realm_id 7, the number of the DRAWING.
 */
#include "tests/nx_write/note_test_support.h"

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/objects/dim2_notes_ug.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/nxopen/nx_drafting_sample.h"

Read_note read_note(tag_t note) {
  Read_note n;
  n.tag = note;
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  // The queries are independent: one that fails leaves its fields at their defaults, so a test
  // sees empty lines or colour 0 instead of an error.
  if (UF_DRF_ask_draft_aid_text_info(note, &count, &info) == 0 && count == 1) {
    for (int k = 0; k < info[0].num_lines; ++k) n.lines.emplace_back(info[0].text[k]);
    for (int k = 0; k < 3; ++k) n.origin[k] = info[0].origin[k];
    n.font = info[0].text_font;
    n.size = info[0].size;
  }
  UF_DRF_free_text(count, &info);
  char name[UF_OBJ_NAME_LEN + 1] = {};
  if (UF_OBJ_ask_name(note, name) == 0) n.name = name;
  UF_OBJ_disp_props_t props{};
  if (UF_OBJ_ask_display_properties(note, &props) == 0) n.colour = props.color;
  return n;
}

std::vector<Read_note> work_part_notes() {
  std::vector<Read_note> notes;
  const tag_t part = UF_PART_ask_display_part();
  // The cycle starts from NULL_TAG and hands back NULL_TAG after the last object, which ends the
  // loop.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &o) == 0 && o != NULL_TAG;)
    notes.push_back(read_note(o));
  return notes;
}

// Round parentheses select the constructor taking a count and a value; braces would ask for a list
// of two elements.
std::vector<int> repeated(int n, int c) { return std::vector<int>(static_cast<std::size_t>(n), c); }

std::vector<int> codes_of(const std::string& text) {
  std::vector<int> v;
  // Going through unsigned char keeps bytes above 127 positive: 0xE4 becomes 228, not -28 where
  // char is signed.
  for (unsigned char c : text) v.push_back(c);
  return v;
}

Gco_char_block* text_record(const std::vector<std::vector<int>>& lines, const char* font_name, double x, double y,
                            double z) {
  Gco_char_block* t = create_text(TEXT_MODE_VALUES, static_cast<int>(lines.size()), x, y, z, 'l', 'b', 'y', 'n', 2.0,
                                  0.0, 0.0, 1.5, 0.0, 1.5, 1.0, 0, font_name);
  // At least one element is allocated, so a text without lines still asks for a block of non-zero
  // size; the same holds for an empty line below.
  t->string = static_cast<Gco_char_string*>(gco_calloc(lines.size() ? lines.size() : 1, sizeof(Gco_char_string)));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // The length is carried by nchars alone; no terminating code is stored.
    t->string[k].nchars = static_cast<int>(lines[k].size());
    t->string[k].gco_chars = static_cast<int*>(gco_calloc(lines[k].size() ? lines[k].size() : 1, sizeof(int)));
    for (std::size_t c = 0; c < lines[k].size(); ++c) t->string[k].gco_chars[c] = lines[k][c];
  }
  return t;
}

void Note_writer_test::SetUp() {
  Nx_write_test::SetUp();
  progress_switches.warnings = progress_switches.errors = progress_switches.info = progress_switches.debug = 1;
  progress_switches.screen_print = 0;
  open_progress();
  set_dim2_note_count(0);
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_PART_new(temp_path("notes.prt").c_str(), UF_PART_METRIC, &part), 0);
  const UF_DRAW_info_t info = nx_custom_sheet_info();
  tag_t sheet = NULL_TAG;
  ASSERT_EQ(UF_DRAW_create_drawing("SHT1", &info, &sheet), 0);
}

void Note_writer_test::TearDown() {
  set_dim2_note_count(0);
  Nx_write_test::TearDown();
}

int Note_writer_test::add_drawing(Test_block& b, double min_x, double min_y) {
  DRAWING* d = create_drawing(-1);
  gco_free(d->name);
  d->name = gco_strdup("SHT1");
  d->number = 7;
  d->extents.min_extent = {min_x, min_y};
  // The sheet is 400 by 300 from its minimum: (10, 20) gives a maximum of (410, 320).
  d->extents.max_extent = {min_x + 400, min_y + 300};
  return b.add(GCO_DRAWING, d);
}

tag_t Note_writer_test::wcs() {
  // Stays NULL_TAG if the query sets nothing, and the status is not reported.
  tag_t w = NULL_TAG;
  UF_CSYS_ask_wcs(&w);
  return w;
}

int Note_writer_test::csys_count() {
  int n = 0;
  const tag_t part = UF_PART_ask_display_part();
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_coordinate_system_type, &o) == 0 && o != NULL_TAG;) ++n;
  return n;
}

// The order of the entities is part of the contract: notes_fixture_test.cpp checks notes by their
// rank, and the block is compared with a stored file. An insertion or a swap needs both updated.
void add_note_fixtures(Test_block& b, std::vector<int>* texts) {
  std::vector<int> ids;
  nxw::add_design(b);
  DRAWING* d = create_drawing(-1);
  gco_free(d->name);
  d->name = gco_strdup("SHT1");
  d->number = 7;
  d->extents.min_extent = {10, 20};
  d->extents.max_extent = {430, 317};
  d->creation_date = d->last_modification_date = 1798500000;  // fixed for the fixture file
  b.add(GCO_DRAWING, d);
  Slot_spec on_sheet;
  on_sheet.realm = 'd';
  ids.push_back(b.add(GCO_TEXT, text_record({codes_of("PLAIN NOTE")}, "", 10, 50)));
  nxw::tag(b, ids.back(), "PLAIN");
  nxw::colour(b, ids.back(), 5, 3);
  // Seven lines are one more than a single note takes here: the text reads back as a note of 6
  // lines and a second one of 1.
  ids.push_back(b.add(GCO_TEXT, text_record(std::vector<std::vector<int>>(7, repeated(100, 'L')), "", 10, 100)));
  // Two codes form one character, so the four codes of the first line read back as two characters.
  ids.push_back(b.add(GCO_TEXT, text_record({{0x88, 0x9F, 0x82, 0xA0}, {0x8A, 0xA3}}, "KANJI", 10, 150)));
  ids.push_back(b.add(GCO_TEXT, text_record({codes_of("ON SHEET")}, "", 60, 70), on_sheet));
  b[ids.back()].header->realm_id = 7;
  // Text-only dimensions: a framed 3D note, a two-line drawing note, a Kanji
  // and a Chinese text on the drawing.
  DIMENSION2* model = create_dimension2(-2);
  // The realm is left as created, unlike the three dimensions that follow, which are put on the
  // drawing.
  add_dim2_text(model, dim2_text_of(1, {dim2_stxt_of("NOTE 3D", 1)}, {5, 5, 5}));
  model->text[0]->frame = dim2_frame_of(0, 20);
  add_dimension2(b, model);
  DIMENSION2* sheet = create_dimension2(-2);
  add_dim2_text(sheet, dim2_text_of(1, {dim2_stxt_of("FIRST LINE", 1), dim2_stxt_of("SECOND", 2)}, {100, 100, 0}));
  b[add_dimension2(b, sheet)].header->realm = 'd';
  // Addresses the dimension just added as the last slot of the block, so nothing may be added
  // between the two lines.
  b[b.count() - 1].header->realm_id = 7;
  Dim2_style kanji;
  kanji.font_name = "KANJI";
  DIMENSION2* jp = create_dimension2(-2);
  add_dim2_text(jp, dim2_text_of(1, {dim2_stxt_codes({0x88, 0x9F, 0x81, 0x40, 0x8A, 0xA3}, 1, kanji)}, {100, 150, 0}));
  b[add_dimension2(b, jp)].header->realm = 'd';
  b[b.count() - 1].header->realm_id = 7;
  Dim2_style chinese;
  chinese.font_name = "chinese";
  chinese.font_id = 101;
  DIMENSION2* cn = create_dimension2(-2);
  add_dim2_text(cn, dim2_text_of(1, {dim2_stxt_codes({17, 18}, 1, chinese)}, {100, 200, 0}));
  b[add_dimension2(b, cn)].header->realm = 'd';
  b[b.count() - 1].header->realm_id = 7;
  // Only the ids of the four TEXTs are handed out; the dimensions are not among them.
  if (texts) *texts = ids;
}
