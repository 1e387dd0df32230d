// The kept drafting aids sample: the builder makes it, and read back in a
// fresh session every drafting aid of it is one the sample lists, of its
// subtype: labels with their leaders, the weld symbol, the note that
// refers to the frame and the note in the kanji font.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_pmi_samples.h"

namespace {

std::string kept() { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/drafting_aids.prt"; }

std::string whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The part's text without the digits of the frame reference: the note names
// the frame by its session tag, which depends on what the process made
// before.
std::string without_reference_tag(std::string text) {
  const std::size_t at = text.find("<!FCF=");
  if (at == std::string::npos) return text;
  std::size_t end = at + 6;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return text.substr(0, at + 6) + text.substr(end);
}

class Nx_drafting_aids_sample : public Nx_test {
 protected:
  tag_t open_kept() {
    UF_PART_close_all();
    UF_terminate();
    EXPECT_EQ(UF_initialize(), 0);
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status{};
    EXPECT_EQ(UF_PART_open(kept().c_str(), &opened, &status), 0) << nx_last_open_failure();
    UF_PART_free_load_status(&status);
    return opened;
  }
  static tag_t named(const char* name) {
    tag_t tag = NULL_TAG;
    EXPECT_EQ(UF_OBJ_cycle_by_name(name, &tag), 0);
    EXPECT_NE(tag, NULL_TAG) << name;
    return tag;
  }
  static std::string first_line(tag_t aid) {
    int count = 0;
    UF_DRF_draft_aid_text_info_t* info = nullptr;
    EXPECT_EQ(UF_DRF_ask_draft_aid_text_info(aid, &count, &info), 0);
    std::string line = count > 0 && info[0].num_lines > 0 ? info[0].text[0] : "";
    UF_DRF_free_text(count, &info);
    return line;
  }
};

TEST_F(Nx_drafting_aids_sample, TheKeptSampleIsWhatTheBuilderMakes) {
  const std::string made_in = folder.path("made");
  std::filesystem::create_directory(made_in);
  UF_PART_close_all();
  ASSERT_EQ(nx_make_pmi_drafting_aids_sample(made_in), 0);
  // The session is back in the locale text mode after the kanji note.
  int mode = -1;
  ASSERT_EQ(UF_TEXT_ask_text_mode(&mode), 0);
  EXPECT_EQ(mode, UF_TEXT_LOCALE);
  const std::string made = whole(made_in + "/drafting_aids.prt");
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  EXPECT_TRUE(without_reference_tag(made) == without_reference_tag(whole(kept())))
      << "the drafting aids sample differs from the builder's";
}

TEST_F(Nx_drafting_aids_sample, EveryDraftingAidOfThePartIsListedWithItsSubtype) {
  const tag_t opened = open_kept();
  ASSERT_NE(opened, NULL_TAG);
  std::map<tag_t, int> listed;
  for (const Nx_pmi_drafting_aid& aid : nx_pmi_drafting_aids()) {
    SCOPED_TRACE(aid.name);
    const tag_t tag = named(aid.name);
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype), 0);
    EXPECT_EQ(type, UF_drafting_entity_type);
    EXPECT_EQ(subtype, aid.subtype);
    listed[tag] = subtype;
  }
  int found = 0;
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_drafting_entity_type, &t) == 0 && t != NULL_TAG;) {
    EXPECT_TRUE(listed.count(t)) << "drafting aid " << t << " is not listed";
    ++found;
  }
  EXPECT_EQ(found, static_cast<int>(listed.size()));
}

TEST_F(Nx_drafting_aids_sample, LabelsHaveLeadersAndOnlyTheWeldIsAWeldSymbol) {
  open_kept();
  for (const char* name : {"AID_LABEL", "AID_LABEL_POINT", "AID_WELD"}) {
    SCOPED_TRACE(name);
    UF_DRF_label_info_t* info = nullptr;
    ASSERT_EQ(UF_DRF_ask_label_info(named(name), &info), 0);
    EXPECT_EQ(info->num_leaders, 1);
    EXPECT_EQ(info->num_arrows, 1);
    UF_DRF_free_label_info(&info);
    UF_DRF_label_info_t* weld = nullptr;
    const bool is_weld = std::strcmp(name, "AID_WELD") == 0;
    EXPECT_EQ(UF_DRF_ask_weld_symbol(named(name), &weld), is_weld ? 0 : UF_DRF_NOT_A_WELD_SYMBOL);
    EXPECT_EQ(weld != nullptr, is_weld);
    UF_DRF_free_label(&weld);
  }
}

TEST_F(Nx_drafting_aids_sample, TheFrameNoteRefersToTheFrameByItsTag) {
  // Built in this session, the reference names the frame's tag.
  const std::string made_in = folder.path("made");
  std::filesystem::create_directory(made_in);
  UF_PART_close_all();
  ASSERT_EQ(nx_make_pmi_drafting_aids_sample(made_in), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open((made_in + "/drafting_aids.prt").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  const std::string line = first_line(named("AID_FRAME_NOTE"));
  EXPECT_EQ(line.rfind("<!FCF=", 0), 0u) << line;
  EXPECT_GE(line.size(), 11u);
  EXPECT_LE(line.size(), 17u);
  // Reopened, the frame has a new session tag and the text its old one.
  const tag_t frame = named("AID_FRAME");
  EXPECT_NE(line, nx_pmi_frame_reference(frame));
  EXPECT_EQ(nx_pmi_frame_reference(123), "<!FCF=00123");
  EXPECT_EQ(nx_pmi_frame_reference(1234567), "<!FCF=1234567");
}

TEST_F(Nx_drafting_aids_sample, TheKanjiNoteBeginsWithAHashInTheKanjiFont) {
  const tag_t opened = open_kept();
  const tag_t note = named("AID_KANJI");
  EXPECT_EQ(first_line(note), nx_pmi_kanji_note_line);
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_object_preferences(note, mpi, mpr, radius, diameter), 0);
  EXPECT_EQ(mpi[88], nx_pmi_kanji_font);
  tag_t table = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(opened, UF_font_table_type, &table), 0);
  ASSERT_NE(table, NULL_TAG);
  char* font = nullptr;
  ASSERT_EQ(UF_UGFONT_ask_font_name(table, mpi[88], &font), 0);
  EXPECT_EQ(std::string(font).rfind("kanji", 0), 0u) << font;
  UF_free(font);
}

}  // namespace
