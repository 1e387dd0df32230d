// The 3D PDF side run, with a stand-in for the GCO to 3D PDF program that
// records its arguments, writes a chosen progress file and ends with a
// chosen exit code.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/utilities/pdf_side_run.h"
#include "gco/model/entity_header.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

using Words = std::vector<std::string>;

constexpr char stand_in[] = R"(#!/bin/sh
if [ "$1" = MANIFEST_3D ]; then
  printf '%s\n' "$@" > "$STANDIN_DIR/manifest_args"
  stem=$(basename "$3" .pdf)
  [ -n "$STANDIN_MANIFEST" ] && printf '%s\n' "$STANDIN_MANIFEST" > "$2/$stem.manifest"
  exit 0
fi
printf '%s\n' "$@" > "$STANDIN_DIR/args"
while [ $# -gt 0 ]; do
  if [ "$1" = progress_file ]; then
    if [ -f "$STANDIN_DIR/child_progress" ]; then cp "$STANDIN_DIR/child_progress" "$2"
    elif [ -z "$STANDIN_NO_PROGRESS" ]; then : > "$2"; fi
  fi
  shift
done
exit ${STANDIN_EXIT:-0}
)";

class Pdf_side_run_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    for (const char* name : {"VX_CATIA5_SAVEAS_PDF_GCO_USE_TEMPLATE", "VX_CATIAV5_SAVEAS_PDF_GCO_USE_TEMPLATE",
                             "VX_CATIA5_DONT_CHECK_PDF", "VXC_LOAD_LIB", "VX_CFILE", "VX_CFILE_OVERIDE",
                             "VX_3DPDF_LIB", "VX_3DPDF_RES", "STANDIN_EXIT", "STANDIN_MANIFEST", "STANDIN_NO_PROGRESS"})
      env_.unset(name);
    env_.set("HOME", temp_path("home"));
    std::filesystem::create_directories(temp_path("home"));
    std::filesystem::create_directories(temp_path("inst/bin"));
    const std::string program = temp_path("inst/bin/gcv_3dpdf");
    std::ofstream(program) << stand_in;
    ::chmod(program.c_str(), 0755);
    env_.set("VX_INST", temp_path("inst"));
    env_.set("STANDIN_DIR", temp_path(""));
    for (int* s : {&progress_switches.errors, &progress_switches.warnings, &progress_switches.info,
                   &progress_switches.screen_print})
      *s = 1;
    open_progress();
    gco_ = temp_path("model.gco");
    std::ofstream(gco_) << "gco";
  }

  struct Call {
    Words words;  // the user's words after program, input and output
    int mode = 0;
    const char* gco = nullptr;  // null: the test's .gco file
    int read_errors = 0;
    int pmi = 0, views = 0, filled = -1, copy = -1, invisible = -1, cut_given = 0;
    int colour[3] = {0, 1, 2};
    double zoom = 0;
    GCO_block_struct* model = nullptr;
    bool clean_up = false;
  };

  int run(Call& c) {
    words_ = {"cv5_gcv", "in.CATPart", "out.gco"};
    words_.insert(words_.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& w : words_) argv.push_back(w.data());
    std::string gco = c.gco ? c.gco : gco_;
    std::string output = temp_path("result.prt");
    std::string base = temp_path("run.log");
    template_dir_ = template_file_ = publish_ = nullptr;
    std::filesystem::remove(temp_path("args"));
    return VXC_split_to_3dpdf_process(progress_stream(), 0, 3, c.gco && !*c.gco ? nullptr : gco.data(),
                                      output.data(), base.data(), nullptr, static_cast<int>(argv.size()),
                                      argv.data(), 0, c.clean_up ? 1 : 0, c.model, c.mode, template_dir_,
                                      template_file_, publish_, c.read_errors, c.pmi, c.views, c.filled, c.copy,
                                      c.invisible, c.cut_given, c.colour, c.zoom);
  }

  // The child's arguments, or {"<no child>"}.
  Words child_args() const {
    std::ifstream in(temp_path("args"));
    if (!in) return {"<no child>"};
    Words out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  Words head(const Words& mode_words) const {
    Words out = mode_words;
    for (const std::string& w : Words{temp_path("result.pdf"), "noprogress_xml", "noscreenprint", "progress_file",
                                      temp_path("run.log.aA")})
      out.push_back(w);
    return out;
  }

  Scoped_env env_;
  std::string gco_;
  Words words_;
  char* template_dir_ = nullptr;
  char* template_file_ = nullptr;
  char* publish_ = nullptr;
};

Words operator+(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Pdf_side_run_test, RequestModesAndTheirCommandLines) {
  const std::string tmpl = temp_path("tmpl/cover.pdf");
  struct Case {
    const char* what;
    Words words;
    int preset_mode;
    int result;
    Words mode_words;  // before the PDF path; empty: no child
    Words tail;        // after the progress file
  } cases[] = {
      {"nothing asked", {"some_option"}, 0, 0, {}, {}},
      {"publish off: plain, the read option withheld", {"PUBLISH", "off", "x"}, 0, 0, {"GCV_3DPDF", gco_},
       {"off", "x", "viewer"}},
      {"report, its value withheld", {"3dpdf_report", "on"}, 0, 0, {"GCV_3DPDF_REPORT", gco_}, {"viewer"}},
      {"template of one path",
       {"TEMPLATE", tmpl},
       0,
       0,
       {"TEMPLATE_DIR", temp_path("tmpl"), tmpl},
       {"use_gcv", gco_, "viewer"}},
      {"preset publish, no template", {}, 8, 0, {"PUBLISH", "STD", gco_}, {"viewer"}},
      {"preset plain", {"w o r d"}, 1, 0, {"GCV_3DPDF", gco_}, {"w o r d", "viewer"}},
  };
  for (Case& c : cases) {
    Call call;
    call.words = c.words;
    call.mode = c.preset_mode;
    EXPECT_EQ(run(call), c.result) << c.what;
    if (c.mode_words.empty()) {
      EXPECT_EQ(child_args(), Words{"<no child>"}) << c.what;
      continue;
    }
    Words expected = head(c.mode_words);
    // The use_gcv pair stands right after the PDF path.
    if (!c.tail.empty() && c.tail[0] == "use_gcv") {
      expected.insert(expected.begin() + static_cast<long>(c.mode_words.size()) + 1, c.tail.begin(),
                      c.tail.begin() + 2);
      c.tail.erase(c.tail.begin(), c.tail.begin() + 2);
    }
    EXPECT_EQ(child_args(), expected + c.tail) << c.what;
  }
}

TEST_F(Pdf_side_run_test, NotInstalledAndNoGcoFile) {
  env_.unset("VX_INST");
  Call call;
  call.words = {"report"};
  EXPECT_EQ(run(call), 1);
  EXPECT_NE(progress_text().find("Warn: 3DPDF Saveas requested but incomplete installation\n"), std::string::npos);
  env_.set("VX_INST", temp_path("inst"));
  Call missing;
  missing.words = {"report"};
  const std::string gone = temp_path("gone.gco");
  missing.gco = gone.c_str();
  EXPECT_EQ(run(missing), 2);
  EXPECT_EQ(child_args(), Words{"<no child>"});
  EXPECT_EQ(catia5_screen_quiet, 0) << "the screen-quiet setting comes back";
}

TEST_F(Pdf_side_run_test, ModelWrittenToTheGcoFileBesideThePdf) {
  GCO_block_struct block{};
  VXC_Update_Gco_block(0, &block);
  HEntity_definition& slot = block.gco_data[0];
  slot.he_id = 0;
  slot.header = create_entity_header(600, GCO_POINT, 0, 'm', 'y', 'y', 'n');
  const double xyz[3] = {1.0, 2.0, 3.0};
  slot.entity = create_point_at(xyz);
  VXC_Increment_Gco_block_num_ents(&block);
  Call call;
  call.words = {"report"};
  call.gco = "";
  call.model = &block;
  call.clean_up = true;
  EXPECT_EQ(run(call), 0);
  const std::string written = temp_path("result.pdf.gco");
  EXPECT_EQ(child_args(), head({"GCV_3DPDF_REPORT", written}) + Words{"viewer"});
  // Cleaning up removes the .gco file made for the child.
  EXPECT_FALSE(std::filesystem::exists(written));
  free_gco_block(&block);
}

TEST_F(Pdf_side_run_test, DefaultsAddedUnlessTheUserGaveThem) {
  struct Case {
    const char* what;
    Words words;
    int pmi, views, filled, copy, invisible, cut_given;
    double zoom;
    Words added;
  } cases[] = {
      {"all defaults",
       {},
       1,
       1,
       1,
       0,
       1,
       1,
       3.5,
       {"part_level_pmi", "part_level_views", "pmi_filled_text", "on", "copy_part_attrs", "off", "cutplaneIS_RGB",
        "1", "2", "3", "invisible", "on", "zoom_views_x", "3.5", "viewer"}},
      {"none asked", {}, 0, 0, -1, -1, -1, 0, 2.0, {"viewer"}},
      {"user settings suppress",
       {"no_part_level_pmi", "PART_LEVEL_VIEWS", "pmi_filled_text", "OFF", "move_part_attrs", "invisible",
        "zoom_views_x", "3", "cutplaneIS_RGB", "4", "4", "4"},
       1,
       1,
       1,
       1,
       1,
       1,
       5.0,
       {"no_part_level_pmi", "PART_LEVEL_VIEWS", "pmi_filled_text", "OFF", "move_part_attrs", "invisible",
        "zoom_views_x", "3", "cutplaneIS_RGB", "4", "4", "4", "viewer"}},
      {"user zoom 2 keeps the default", {"zoom_views_x", "2"}, 0, 0, -1, -1, -1, 0, 4.0,
       {"zoom_views_x", "2", "zoom_views_x", "4", "viewer"}},
      {"read errors", {}, 0, 0, -1, -1, -1, 0, 0, {"viewer"}},
  };
  for (const Case& c : cases) {
    Call call;
    call.words = c.words;
    call.mode = 6;
    call.pmi = c.pmi;
    call.views = c.views;
    call.filled = c.filled;
    call.copy = c.copy;
    call.invisible = c.invisible;
    call.cut_given = c.cut_given;
    call.zoom = c.zoom;
    call.read_errors = std::string(c.what) == "read errors";
    ASSERT_EQ(run(call), 0) << c.what;
    Words added = c.added;
    if (call.read_errors) added.insert(added.begin(), "rd_error");
    EXPECT_EQ(child_args(), head({"GCV_3DPDF_REPORT", gco_}) + added) << c.what;
  }
}

TEST_F(Pdf_side_run_test, TemplateGcoFromPrcOrManifest) {
  env_.set("VX_CATIA5_SAVEAS_PDF_GCO_USE_TEMPLATE", "1");
  const std::string dir = temp_path("tdir");
  std::filesystem::create_directories(dir);
  const std::string tmpl = dir + "/cover.pdf";
  std::ofstream(dir + "/part7.prc") << "prc";
  std::ofstream(dir + "/part7") << "gco of the template";
  // Without a readable template file the folder's first ".prc" names the
  // .gco file.
  Call by_prc;
  by_prc.words = {"TEMPLATE", tmpl};
  by_prc.clean_up = true;
  EXPECT_EQ(run(by_prc), 0);
  EXPECT_EQ(child_args(), head({"TEMPLATE_DIR", dir, tmpl}) + Words{"viewer"});
  EXPECT_TRUE(std::filesystem::exists(dir + "/part7")) << "a template's .gco file stays";
  // With the template file the manifest program names it.
  std::ofstream(tmpl) << "pdf";
  std::ofstream(dir + "/fromman") << "gco";
  env_.set("STANDIN_MANIFEST", "fromman");
  Call by_manifest;
  by_manifest.words = {"TEMPLATE", tmpl};
  EXPECT_EQ(run(by_manifest), 0);
  std::ifstream in(temp_path("manifest_args"));
  std::stringstream manifest_args;
  manifest_args << in.rdbuf();
  EXPECT_EQ(manifest_args.str(), "MANIFEST_3D\n" + dir + "\n" + tmpl + "\nnoscreenprint\n");
  // The manifest's line names the .gco file: without it there is none.
  std::filesystem::remove(dir + "/fromman");
  Call without_gco;
  without_gco.words = {"TEMPLATE", tmpl};
  EXPECT_EQ(run(without_gco), 2);
  // An empty manifest falls back to the plain 3D PDF.
  env_.set("STANDIN_MANIFEST", "");
  std::filesystem::remove(dir + "/cover.manifest");
  std::ofstream(dir + "/cover.manifest");
  Call empty_manifest;
  empty_manifest.words = {"TEMPLATE", tmpl};
  EXPECT_EQ(run(empty_manifest), 0);
  EXPECT_EQ(child_args(), head({"GCV_3DPDF", gco_}) + Words{"viewer"});
}

TEST_F(Pdf_side_run_test, ConfigurationFileOfTheChildQuotedWhole) {
  const std::string dir = temp_path("my options");
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/vx_cfile.iy") << "pmi_filled_text on\n";
  Call call;
  call.words = {"vx_cfile", dir};
  call.mode = 1;
  call.filled = 0;
  EXPECT_EQ(run(call), 0);
  // The file's pmi_filled_text counts as the user's: no default is added.
  EXPECT_EQ(child_args(), (head({"GCV_3DPDF", gco_}) + Words{"vx_cfile", dir + "/vx_cfile.iy", "viewer"}));
}

TEST_F(Pdf_side_run_test, ExitCodeTextsAndTheChildSummary) {
  std::ofstream(temp_path("child_progress"))
      << "  noise\n    Mode          : plain\n  List of gco entities :-\n  **********\n  *  entity  *\n"
         "  **********\n  a counted row\n";
  struct Case {
    int code;
    const char* text;
    bool exe_issue;
  } cases[] = {{1, " - Read Error", false},
               {2, " - Write Error", false},
               {3, " - Read / Write Errors", false},
               {4, " - No Output", false},
               {7, " - Failed to open Output file", false},
               {11, " - Write SEGV Error", false},
               {12, " - User Interupt", false},
               {13, " - Invalid Args", false},
               {14, " - General Error", false},
               {15, " - No Entities Found", false},
               {20, " - Invalid Resource", false},
               {21, " - Invalid Install", false},
               {22, " - API Error", false},
               {23, " - Invalid Data", false},
               {24, " - EXE Issue", true},
               {99, " - EXE Issue", true}};
  for (const Case& c : cases) {
    Scoped_env env;
    env.set("STANDIN_EXIT", std::to_string(c.code));
    const std::size_t before = progress_text().size();
    Call call;
    call.mode = 1;
    EXPECT_EQ(run(call), c.code);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find(std::string("SaveAs 3D PDF") + c.text + "\n"), std::string::npos) << c.code << text;
    EXPECT_EQ(text.find("Error running gcv_3dpdf sub process") != std::string::npos, c.exe_issue) << c.code;
    EXPECT_EQ(text.find("No VX_3DPDF_LIB defined") != std::string::npos, c.exe_issue) << c.code;
    EXPECT_NE(text.find("    Mode          : plain\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  *  entity  *\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  a counted row\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("noise"), std::string::npos) << text;
  }
}

TEST_F(Pdf_side_run_test, MissingChildProgressIsWarnedWithTheOutcome) {
  env_.set("STANDIN_NO_PROGRESS", "1");
  for (int code : {0, 4}) {
    Scoped_env env;
    env.set("STANDIN_EXIT", std::to_string(code));
    const std::size_t before = progress_text().size();
    Call call;
    call.mode = 1;
    EXPECT_EQ(run(call), code);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find("Warn: Unable to open subprogress file " + temp_path("run.log.aA") + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Failure to write file data to 3D PDF"), std::string::npos) << text;
  }
}

TEST_F(Pdf_side_run_test, AppendLogOfADrawing) {
  const std::string log = temp_path("sheet.append.log");
  std::ofstream(log) << "other.pdf\n";
  struct Case {
    const char* file_name;
    bool appended;
  } cases[] = {{"sheet.CATDrawing", true}, {"sheet.CATPart", false}, {"other.CATDrawing", false}};
  for (const Case& c : cases) {
    Test_block model;
    model.add(GCO_DESIGN, create_design(0));
    model.add(GCO_DRAWING, create_drawing(0));
    // The reader names the drawing's file on the DESIGN with its file stats.
    const std::string drawing = temp_path(c.file_name);
    std::ofstream(drawing) << "drawing";
    ASSERT_EQ(VXC_add_gco_file_stats(drawing.c_str(), model.slots(), 0), 1);
    Call call;
    call.mode = 1;
    call.model = model.block();
    EXPECT_EQ(run(call), 0) << c.file_name;
    const Words tail = c.appended ? Words{"append_pdfs", log, "viewer"} : Words{"viewer"};
    EXPECT_EQ(child_args(), head({"GCV_3DPDF", gco_}) + tail) << c.file_name;
  }
}

}  // namespace
