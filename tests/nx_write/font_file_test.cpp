// The font measuring mode: the width table of an NX font measured on the
// notes the layer draws, printed as a width file that reads back unchanged
// and as a source table, checked on notes of ten characters; the runs
// that measure nothing (no font named, a note that fails) end as failures;
// the dispatcher runs the mode only for exactly "ON", and gcv_re100 then
// ends without writing its part.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/dimension2.h"
#include "nx/writer/drafting/look/text_fonts_ug.h"
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"
#include "nx/writer/drafting/objects/font_file_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_text_font.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/note_test_support.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

class Font_file : public Note_writer_test {
 protected:
  void SetUp() override {
    Note_writer_test::SetUp();
    env.unset("VX_CREATE_ABC_FONT_FILE");
    env.unset("VX_TFONT_DIR");
    env.unset("VX_UG_STEP_GAP_FIX");
    env.unset("VX_USE_FONT");
  }
  void TearDown() override {
    nx_faults_off();
    Note_writer_test::TearDown();
  }
  // A block of a DESIGN and a note-shaped DIMENSION2 in the model: the
  // dimension's gco id.
  int dimension(Test_block& b) {
    nxw::add_design(b);
    return add_dimension2(b, build_dimension2_shape(Dim2_shape::note));
  }
  Scoped_env env;
};

// The lines of text between the line `from` and the line `to` (both whole
// lines), empty when either is missing.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  if (a == std::string::npos) return "";
  const std::size_t start = a + from.size();
  const std::size_t b = text.find(to, start);
  return b == std::string::npos ? "" : text.substr(start, b - start);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The x range of a glyph's strokes in its ink box (strokes only).
void glyph_range(int code, double* low, double* high) {
  Nx_glyph g;
  nx_text_glyph(code, g);
  *low = 1e300;
  *high = -1e300;
  for (const auto& run : g.polylines)
    for (std::size_t k = 0; k + 1 < run.size(); k += 2) {
      *low = std::min(*low, run[k]);
      *high = std::max(*high, run[k]);
    }
}

// The measured table read back through VX_TFONT_DIR.
void load_printed(const std::string& dir, const std::string& font, const std::string& printed, double table[256][3]) {
  std::ofstream(dir + "/" + font + ".txt") << printed;
  Scoped_env e;
  e.set("VX_TFONT_DIR", dir);
  load_text_font_widths(font.c_str(), table);
}

TEST_F(Font_file, TheMeasuredTableReadsBackUnchangedAndFollowsTheDrawnFont) {
  // The gap factor of a note of inter-character spacing s is s / 1.333.
  const double gap_factor = 1 / 1.333;
  for (const char* font : {"blockfont", "full_leroy"}) {
    SCOPED_TRACE(font);
    Test_block b;
    const int id = dimension(b);
    void* own = b[id].entity;
    const int own_type = static_cast<DIMENSION2*>(own)->dim_type;
    const int own_texts = static_cast<DIMENSION2*>(own)->ntext;
    env.set("VX_USE_FONT", font);
    const std::string before = progress_text();
    ASSERT_EQ(write_font_file(b.slots(), b.count(), id), 0);
    EXPECT_EQ(run_error_flag, 0);
    // The entity's own record is back in its slot as it was.
    EXPECT_EQ(b[id].entity, own);
    EXPECT_EQ(static_cast<DIMENSION2*>(own)->dim_type, own_type);
    EXPECT_EQ(static_cast<DIMENSION2*>(own)->ntext, own_texts);
    const std::string log = progress_text().substr(before.size());
    EXPECT_NE(log.find(std::string("Font ") + font + " defined\n"), std::string::npos);
    const std::string name = font;
    const std::string printed = between(log, "Contents of file " + name + ".txt\n", "End of file " + name + ".txt\n");
    ASSERT_FALSE(printed.empty()) << log.substr(0, 2000);

    const std::string dir = temp_path(name);
    std::filesystem::create_directory(dir);
    double table[256][3];
    load_printed(dir, name, printed, table);
    // Read back unchanged: every listed row as printed, every other code
    // the default row of the first line.
    const std::vector<std::string> file = lines_of(printed);
    ASSERT_FALSE(file.empty());
    double listed[256][3] = {};
    bool is_listed[256] = {};
    double first[3] = {};
    ASSERT_EQ(std::sscanf(file[0].c_str(), "0 %lf %lf %lf", &first[0], &first[1], &first[2]), 3) << file[0];
    for (std::size_t k = 1; k < file.size(); ++k) {
      int code = 0;
      double r[3];
      ASSERT_EQ(std::sscanf(file[k].c_str(), "%d %lf %lf %lf", &code, &r[0], &r[1], &r[2]), 4) << file[k];
      ASSERT_TRUE(code >= 1 && code <= 255) << file[k];
      std::copy_n(r, 3, listed[code]);
      is_listed[code] = true;
    }
    for (int code = 0; code < 256; ++code)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(table[code][j], is_listed[code] ? listed[code][j] : first[j]) << code << " " << j;
    // Every printable character draws ink and has its row.
    for (int code = 33; code <= 126; ++code) EXPECT_TRUE(is_listed[code]) << code;

    // Each row as the layer draws the code: the advance at spacing 1, the
    // part of it beyond the ink, and what one more unit of spacing adds.
    double font_table[256][3];
    nx_text_font_widths(font, font_table);
    for (int code : {'A', 'M', 'W', '-', '1', 'L'}) {
      SCOPED_TRACE(code);
      double advance, gap, spacing, low, high;
      nx_text_char_metrics(font_table, code, &advance, &gap, &spacing);
      glyph_range(code, &low, &high);
      const double step = advance + gap_factor * spacing;
      EXPECT_NEAR(table[code][0], step, 2e-6);
      EXPECT_NEAR(table[code][1], step - (high - low) * (advance - gap), 2e-6);
      EXPECT_NEAR(table[code][2], gap_factor * spacing, 2e-6);
    }
    // A blank draws nothing: no row of its own, the default row read back.
    EXPECT_FALSE(is_listed[' ']);

    // The source table: 32 empty rows, the rows 32 to 199 with the empty
    // ones from 127 on taking the default row.
    const std::vector<std::string> source =
        lines_of(between(log, "static double " + name + "[][3] = {\n", "  };\n"));
    ASSERT_EQ(source.size(), 200u);
    auto row_text = [](const double r[3]) {
      char s[128];
      std::snprintf(s, sizeof s, "    {%.6f,%.6f,%.6f},", r[0], r[1], r[2]);
      return std::string(s);
    };
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(source[10], "    {0.0,0.0,0.0},");
    EXPECT_EQ(source[32], row_text(zero));
    EXPECT_EQ(source['A'], row_text(table['A']));
    EXPECT_EQ(source[127], row_text(table[0]));
    EXPECT_EQ(source[131], row_text(table[131]));
    EXPECT_NE(source[131], row_text(table[0]));

    // The check: a group of ten codes against its advances less the last
    // code's gap.
    std::vector<std::string> checks;
    for (const std::string& line : lines_of(log))
      if (line.rfind("Text length measured ", 0) == 0) checks.push_back(line);
    ASSERT_EQ(checks.size(), static_cast<std::size_t>(FONT_TEST_CODE_COUNT / 10));
    for (std::size_t g = 0; g < checks.size(); ++g) {
      double measured = 0, calced = 0;
      ASSERT_EQ(std::sscanf(checks[g].c_str(), "Text length measured %lf, calced %lf", &measured, &calced), 2);
      // The measured rows: a code not listed measured nothing.
      double sum = 0;
      for (std::size_t k = 10 * g; k < 10 * g + 10; ++k) sum += listed[font_test_codes[k]][0];
      sum -= listed[font_test_codes[10 * g + 9]][1];
      EXPECT_NEAR(calced, sum, 1e-4) << checks[g];
      EXPECT_GT(measured, 0) << checks[g];
    }
  }
}

TEST_F(Font_file, FontsOfDifferentWidthsGiveDifferentTables) {
  double tables[2][256][3];
  int n = 0;
  for (const char* font : {"blockfont", "full_leroy"}) {
    Test_block b;
    const int id = dimension(b);
    env.set("VX_USE_FONT", font);
    const std::string before = progress_text();
    ASSERT_EQ(write_font_file(b.slots(), b.count(), id), 0);
    const std::string name = font;
    const std::string log = progress_text().substr(before.size());
    const std::string dir = temp_path(name + "_b");
    std::filesystem::create_directory(dir);
    load_printed(dir, name, between(log, "Contents of file " + name + ".txt\n", "End of file " + name + ".txt\n"),
                 tables[n++]);
  }
  EXPECT_NE(tables[0]['I'][0], tables[1]['I'][0]);
  EXPECT_LT(tables[1]['I'][0], tables[1]['W'][0]);
}

TEST_F(Font_file, WithoutAFontNameNothingIsMeasuredAndTheRunFails) {
  struct Case {
    const char* font;  // null: unset
    const char* message;
  } cases[] = {{nullptr, "VX_USE_FONT not defined\n"},
               {"a_font_name_too_long", "Error - VX_USE_FONT 'a_font_name_too_long' is longer than a font name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Test_block b;
    const int id = dimension(b);
    env.assign("VX_USE_FONT", c.font);
    run_error_flag = 0;
    const std::size_t notes = work_part_notes().size();
    testing::internal::CaptureStdout();
    const int result = write_font_file(b.slots(), b.count(), id);
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(run_error_flag, 1);
    EXPECT_EQ(work_part_notes().size(), notes);
    EXPECT_NE(progress_text().find(c.message), std::string::npos);
    if (!c.font) {
      EXPECT_EQ(screen, "VX_USE_FONT not defined\n");
    }
    EXPECT_EQ(progress_text().find("Contents of file"), std::string::npos);
  }
}

TEST_F(Font_file, AFailingNoteEndsTheModeAsAFailure) {
  const int n = FONT_TEST_CODE_COUNT;
  struct Case {
    int call;  // the failing call of UF_DRF_create_note
    const char* message;
    bool table_printed;
  } cases[] = {{1, "Error Creating UG 3D text entity for char 0\n", false},
               {4, "Error Creating UG 3D text entity for 2 char 1\n", false},
               {2 * n + 11, "Error Creating UG 3D text entity for char 5\n", false},
               {4 * n + 1, "Error Creating UG 3D text entity for 10 char 0\n", true},
               {4 * n + 12, "Error Creating UG 3D text entity for 10 char 110\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Test_block b;
    const int id = dimension(b);
    void* own = b[id].entity;
    env.set("VX_USE_FONT", "blockfont");
    run_error_flag = 0;
    const std::string before = progress_text();
    nx_fault_set("UF_DRF_create_note", c.call, 1);
    EXPECT_EQ(write_font_file(b.slots(), b.count(), id), -1);
    nx_faults_off();
    EXPECT_EQ(run_error_flag, 1);
    EXPECT_EQ(b[id].entity, own);
    const std::string log = progress_text().substr(before.size());
    EXPECT_NE(log.find(c.message), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(log.find("Contents of file blockfont.txt") != std::string::npos, c.table_printed);
  }
}

TEST_F(Font_file, OnlyAnEntityOfTheRightTypeIsMeasured) {
  Test_block b;
  dimension(b);
  env.set("VX_USE_FONT", "blockfont");
  run_error_flag = 0;
  EXPECT_EQ(write_font_file(b.slots(), b.count(), 0), -1);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("Error - Dimension 0 does not have correct type\n"), std::string::npos);
  EXPECT_EQ(progress_text().find("Font blockfont defined"), std::string::npos);
}

TEST_F(Font_file, TheDispatcherMeasuresOnlyForExactlyOn) {
  struct Case {
    const char* value;
    bool measures;
  } cases[] = {{"ON", true}, {"on", false}, {"ON ", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    Test_block b;
    const int id = dimension(b);
    env.assign("VX_CREATE_ABC_FONT_FILE", c.value);
    env.set("VX_USE_FONT", "blockfont");
    nx_write.run_ended = false;
    const std::string before = progress_text();
    tag_t tag = 42;
    const int result = wr_dimension2_ug(b.slots(), b.count(), id, tag);
    const std::string log = progress_text().substr(before.size());
    EXPECT_EQ(nx_write.run_ended, c.measures);
    EXPECT_EQ(log.find("Contents of file blockfont.txt") != std::string::npos, c.measures);
    if (c.measures) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(tag, NULL_TAG);
    }
  }
  nx_write.run_ended = false;
}

// gcv_re100 on a .gco of one DIMENSION2, with the mode's settings.
TEST_F(Font_file, TheProgramMeasuresWithoutWritingItsPart) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    int status;
    bool measured;
    bool part_written;
  } cases[] = {
      {"measured", {"VX_CREATE_ABC_FONT_FILE=ON", "VX_USE_FONT=blockfont"}, 0, true, false},
      {"no font named", {"VX_CREATE_ABC_FONT_FILE=ON"}, 1, false, false},
      {"mode off", {"VX_USE_FONT=blockfont"}, 0, false, true},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = temp_path("run_" + std::to_string(k++));
    std::filesystem::create_directory(dir);
    Test_block b;
    dimension(b);
    ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), 1, b.slots(), b.count()), 0);
    const pid_t pid = start_program(GCV_RE100_PATH, dir, dir + "/screen.txt",
                                    {"in.gco", "out.prt", "progress_file", "p.log"}, dir, -1, c.env);
    ASSERT_GT(pid, 0);
    const int status = wait_for_program(pid);
    const std::string screen = read_whole_file(dir + "/screen.txt");
    const std::string log = read_whole_file(dir + "/p.log");
    EXPECT_EQ(status, c.status) << screen << log;
    EXPECT_EQ(log.find("Contents of file blockfont.txt\n") != std::string::npos, c.measured);
    EXPECT_EQ(std::filesystem::exists(dir + "/out.prt"), c.part_written);
    if (c.status == 1) {
      EXPECT_NE(screen.find("VX_USE_FONT not defined\n"), std::string::npos) << screen;
    }
  }
}

}  // namespace
