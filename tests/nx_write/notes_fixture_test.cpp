// The shared fixture of texts and text dimensions through the whole NX
// write leg: the fixture file is the builder's block; every note written
// reads back with its lines from the part file; gcv_re100 writes them all.
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_write/note_test_support.h"
#include "tests/support/program_runs.h"
#include "tests/support/stdout_capture.h"

namespace {

using Notes_fixture = Nx_write_test;

const std::string fixture = std::string(GCV_TEST_DATA_DIR) + "/nx_write/notes.gco";
// Three UTF-8 bytes for each of the two characters, six in all.
const std::string kanji_row = "\xE4\xBA\x9C\xE3\x81\x82";  // U+4E9C U+3042

bool has_byte_above_127(const std::vector<std::string>& rows) {
  for (const std::string& r : rows)
    for (char c : r)
      if (static_cast<unsigned char>(c) > 127) return true;
  return false;
}

TEST_F(Notes_fixture, TheFixtureFileIsTheBuildersBlock) {
  Test_block b;
  add_note_fixtures(b);
  const std::string path = temp_path("notes.gco");
  int put = 0;
  {
    // Lives only in this block, so what put_gco prints is swallowed while the assertion messages
    // below still reach the screen.
    Stdout_capture quiet;
    put = put_gco(path.c_str(), GCO_FORM_ASCII, b.slots(), b.count());
  }
  ASSERT_EQ(put, 0);
  // A change to add_note_fixtures shows up here first; the stored file must then follow, because
  // the program run below reads that file and not the builder.
  expect_golden_file(fixture, read_whole_file(path));
}

TEST_F(Notes_fixture, EveryNoteReadsBackWithTheRowsWritten) {
  Test_block b;
  std::vector<int> texts;
  add_note_fixtures(b, &texts);
  nxrt::Result r;
  ASSERT_EQ(nxw::round_trip(b, temp_path("notes.prt"), r), 0);
  // Four TEXTs and four dimensions give 8 entities; the TEXT of 7 lines takes two notes, hence 9.
  EXPECT_EQ(r.written_note_rows.size(), 9u) << "2 notes of the long text, one of every other entity";
  for (const std::string& d : nxrt::compare_notes(r)) ADD_FAILURE() << d;
  // What the writer built, read back: the plain rows, the long text's
  // second note, the Kanji rows in UTF-8.
  std::vector<std::vector<std::string>> notes;
  for (const nxrt::Object& o : r.objects)
    if (o.type == UF_drafting_entity_type) notes.push_back(o.rows);
  // Asserted, not expected, because the fixed indexes up to 8 below would otherwise run past the
  // end. Ranks 0 to 4 are the TEXTs, 5 to 8 the dimensions.
  ASSERT_EQ(notes.size(), 9u);
  EXPECT_EQ(notes[0], std::vector<std::string>{"PLAIN NOTE"});
  EXPECT_EQ(notes[1].size(), 6u);
  EXPECT_EQ(notes[2], std::vector<std::string>{std::string(100, 'L')});
  EXPECT_EQ(notes[3], (std::vector<std::string>{kanji_row, "\xE4\xB9\xBE"}));  // U+4E7E
  EXPECT_EQ(notes[4], std::vector<std::string>{"ON SHEET"});
  for (int id : texts) EXPECT_GE(b[id].tg_id, 1) << "TEXT " << id << " written";
  EXPECT_TRUE(has_byte_above_127(notes[7])) << "the Kanji dimension in UTF-8";
  EXPECT_TRUE(has_byte_above_127(notes[8])) << "the Chinese dimension in UTF-8";
  nxrt::close(r);
}

TEST_F(Notes_fixture, TheNoteComparisonNamesEveryDifference) {
  nxrt::Result r;
  nxrt::Object note;
  note.type = UF_drafting_entity_type;
  note.rows = {"SAME", "OTHER"};
  // The second object is no drafting entity and has no rank among the notes, so the rows written
  // for rank 1 find no partner although two objects exist.
  r.objects = {note, nxrt::Object{}};
  r.written_note_rows[0] = {"SAME", "OTHER"};
  EXPECT_TRUE(nxrt::compare_notes(r).empty());
  r.written_note_rows[0] = {"SAME", "CHANGED"};
  r.written_note_rows[1] = {"GONE"};
  r.written_note_rows[5] = {"BEYOND"};
  const std::vector<std::string> d = nxrt::compare_notes(r);
  ASSERT_EQ(d.size(), 3u);
  // Lines count from 0 in the message: the differing row is the second one.
  EXPECT_EQ(d[0], "note of rank 0 line 1: 'OTHER', written 'CHANGED'");
  EXPECT_EQ(d[1], "note of rank 1: no note read back there");
  EXPECT_EQ(d[2], "note of rank 5: no note read back there");
}

TEST_F(Notes_fixture, GcvRe100WritesEveryTextAndTextDimension) {
  const std::string dir = temp_path("run");
  std::filesystem::create_directories(dir);
  // The program works on a copy in its own folder, so the stored fixture is not touched.
  std::filesystem::copy_file(fixture, dir + "/notes.gco");
  const Folder_run run = run_in_folder(GCV_RE100_PATH, dir, temp_path("screen.txt"),
                                       {"notes.gco", "notes.prt", "progress_file", "p.log"}, dir);
  // Read before the status is checked, so that a failed run shows its log in the message.
  const std::string log = read_whole_file(dir + "/p.log");
  EXPECT_EQ(run.status, 0) << run.screen << log;
  EXPECT_EQ(log.find("TEXT entities were not written"), std::string::npos) << log;
  EXPECT_EQ(log.find("DIMENSION2 entities were not written"), std::string::npos) << log;
  // The program ran on its own; this process needs an initialized session to open the part it
  // wrote.
  ASSERT_EQ(UF_initialize(), 0);
  tag_t part = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open((dir + "/notes.prt").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  int notes = 0, utf8 = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &o) == 0 && o != NULL_TAG;) {
    const Read_note n = read_note(o);
    ++notes;
    utf8 += has_byte_above_127(n.lines);
  }
  EXPECT_EQ(notes, 9);
  // Counts notes, not rows: the two-line Kanji TEXT adds 1.
  EXPECT_EQ(utf8, 3) << "the Kanji TEXT, the Kanji and the Chinese dimension";
}

}  // namespace
