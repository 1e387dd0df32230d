// gcv_3dpdf's template modes run as a user runs them: templates written by
// pdf3d_template filled from master manifests (3D data from GCO and PRC
// files, texts, an image, a signature field, the centre-of-rotation
// button), read back by qpdf, pdfinfo and node; the MANIFEST modes'
// listings; a PUBLISH list of two manifests; the installation's default
// publish folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/document/template_document.h"
#include "tests/support/pdf3d/pdf3d_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/script_checks.h"
#include "tests/support/platform/test_files.h"

namespace {

// Binary mode keeps line ends and image bytes as they are. The stream closes at the end of the
// statement, so a program started next finds the whole file.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string data_file(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/" + name; }

// Wraps the body in the root element that declares the VX_PDF prefix; without it the prefixed
// elements would not be well-formed namespace XML.
std::string manifest(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<VX_PDF:Manifest xmlns:VX_PDF=\"urn:test:manifest\">\n" + body +
         "</VX_PDF:Manifest>\n";
}

// The text of a JSON string that starts at `at` (after its quote), with
// qpdf's "u:" prefix of Unicode strings dropped.
std::string json_string(const std::string& json, std::size_t at) {
  std::string text;
  for (std::size_t i = at; i < json.size() && json[i] != '"'; ++i) {
    // An escaped quote must not end the string, so a backslash is always taken together with the
    // character after it. A backslash at the very end of the text is kept as it is.
    if (json[i] != '\\' || i + 1 >= json.size()) {
      text += json[i];
      continue;
    }
    const char c = json[++i];
    if (c == 'n') text += '\n';
    else if (c == 't') text += '\t';
    else if (c == 'u' && i + 4 < json.size()) {
      text += static_cast<char>(std::stoi(json.substr(i + 1, 4), nullptr, 16));
      i += 4;
    } else text += c;
  }
  return text.rfind("u:", 0) == 0 ? text.substr(2) : text;
}

// GoogleTest makes a new object for each test, so each has a folder of its own that holds its
// templates, manifests, progress file and output. The tests start the real programs there and
// judge them by exit status, progress file and the finished PDF.
class Pdf3d_templates : public ::testing::Test {
 protected:
  // gcv_3dpdf with the arguments in the folder, its progress file there.
  Program_run run(std::vector<std::string> args,
                  const std::vector<std::pair<std::string, std::optional<std::string>>>& env = {}) {
    // The caller gives only the arguments; the program's path goes in front of them.
    args.insert(args.begin(), GCV_3DPDF);
    Program_setup setup;
    setup.folder = dir.path();
    // The fixed settings point the program at this folder and at the build's own installation. The
    // two names without a value keep settings of the machine running the tests from choosing other
    // resources or another publish folder.
    setup.env = {{"TEMP", dir.path()},
                 {"VXC_PROG_FILE", dir.path("progress.log")},
                 {"VX_3DPDF_LIB", A3D_LIB_DIR},
                 {"VX_3DPDF_RES", std::nullopt},
                 {"VX_3DPDF_PUBLISH_DIR", std::nullopt},
                 {"VX_INST", BUILD_VX_INST}};
    // A test's own variables, such as the title or user that a manifest refers to, come after the
    // fixed ones.
    for (const auto& [name, value] : env) setup.env.push_back({name, value});
    return run_program(args, setup);
  }
  // Reads the file anew on each call, so the text is that of the moment; a test that compares
  // several things takes one copy first.
  std::string log() { return read_whole_file(dir.path("progress.log")); }
  // A template from pdf3d_template's lines.
  void write_template(const std::string& name, const std::string& lines) {
    write_file(dir.path(name + ".txt"), lines);
    const Program_run r = run_program({PDF3D_TEMPLATE, dir.path(name + ".txt"), dir.path(name)});
    // An ASSERT leaves only the function it stands in, which has to return void. When it fails
    // here the test itself goes on, marked as failed.
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Asks qpdf for one part of its JSON: "acroform" for the form fields, "qpdf" for all objects. As
  // the function returns a value it can only use EXPECT, and after a failure the callers search
  // whatever text came back.
  std::string json(const std::string& pdf, const char* key) {
    const Program_run r = run_program({"/usr/bin/qpdf", "--json", std::string("--json-key=") + key, dir.path(pdf)});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  // Two independent readers have to accept the document. qpdf ends 0 only without errors and
  // warnings, and pdfinfo has to see a form, because the results of a template run are form
  // fields.
  void expect_sound(const std::string& pdf) {
    const Program_run check = run_program({"/usr/bin/qpdf", "--check", dir.path(pdf)});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
    const Program_run info = run_program({"/usr/bin/pdfinfo", dir.path(pdf)});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Form:            AcroForm"), std::string::npos) << info.out;
  }
  // The value of the form field of that name, or none.
  std::optional<std::string> field_value(const std::string& pdf, const std::string& name) {
    const std::string text = json(pdf, "acroform");
    const std::size_t field = text.find("\"fullname\": \"" + name + "\"");
    if (field == std::string::npos) return std::nullopt;
    // The search runs on from the field's name to the next value key. That key with its colon and
    // blank takes 9 characters, so offset 9 is the first character of the value: a quote means a
    // string whose text starts at offset 10, anything else, such as null, gives none. A missing
    // field also gives none.
    const std::size_t value = text.find("\"value\": ", field);
    if (value == std::string::npos || text.compare(value + 9, 1, "\"") != 0) return std::nullopt;
    return json_string(text, value + 10);
  }
  // The rectangles of the document's 3D annotations.
  std::vector<std::string> annotation_rectangles(const std::string& pdf) {
    const std::string text = json(pdf, "qpdf");
    std::vector<std::string> rects;
    // The 3D activation entry marks the annotations that count, and the search goes on one
    // character further after each find. The order of the result is the order of the objects in
    // the file.
    for (std::size_t at = 0; (at = text.find("\"/3DA\": {", at)) != std::string::npos; ++at) {
      // The JSON lists a dictionary's keys in sorted order, so the /Rect that follows /3DA belongs
      // to the same annotation.
      const std::size_t rect = text.find("\"/Rect\": [", at);
      const std::size_t end = text.find(']', rect);
      std::string numbers;
      std::istringstream in(text.substr(rect + 10, end - rect - 10));
      // The numbers stand on lines of their own in the JSON. Reading word by word and joining with
      // single blanks gives one line with the commas kept, such as "36, 300, 576, 730".
      for (std::string word; in >> word;) numbers += (numbers.empty() ? "" : " ") + word;
      rects.push_back(numbers);
    }
    return rects;
  }
  // Every script of the document (document scripts and field actions)
  // passes node --check; their texts.
  std::vector<std::string> checked_scripts(const std::string& pdf) {
    const std::string text = json(pdf, "qpdf");
    std::vector<std::string> scripts;
    // The key with its colon, blank and opening quote takes 8 characters, so json_string starts at
    // the first character of the script and undoes the escapes before node sees it.
    for (std::size_t at = 0; (at = text.find("\"/JS\": \"", at)) != std::string::npos; ++at)
      scripts.push_back(json_string(text, at + 8));
    expect_scripts_parse(scripts, dir.path("script"));
    return scripts;
  }
  Temp_folder dir{"pdf3d_template"};
};

// True when at least one of the texts contains the piece; it need not be a whole text.
bool holds(const std::vector<std::string>& texts, const std::string& piece) {
  for (const std::string& t : texts)
    if (t.find(piece) != std::string::npos) return true;
  return false;
}

TEST_F(Pdf3d_templates, TemplateDirFillsTheFieldsFromTheManifest) {
  // PRC data for the second 3D field, from the same model.
  const std::string gco = data_file("pdf3d/assembly.gco");
  const Program_run side = run({"GCV_PRC", gco, "imported_3d_side.prc"});
  ASSERT_TRUE(assembly_run_names_only_its_dimensions(side.status, log())) << side.out;
  // The manifest names only a folder and a data type for a 3D field; the file in it is the field's
  // name with that type as ending. So the model is stored as imported_3d_main.gcv and the PRC data
  // as imported_3d_side.prc.
  write_file(dir.path("imported_3d_main.gcv"), read_whole_file(gco));
  write_file(dir.path("notes.txt"), "Read from a file");
  write_file(dir.path("logo.png"), read_whole_file(data_file("a3d/rgb.png")));
  // A field line gives the name, the type, and the left, bottom, right and top edge in points. The
  // 3D fields are plain text fields whose rectangles come back below as those of the annotations.
  write_template("tpl.pdf",
                 "page 612 792\n"
                 "field text_title text 36 740 576 770\n"
                 "field imported_3d_main text 36 300 576 730\n"
                 "field imported_3d_side text 36 120 300 290\n"
                 "field text_user text 320 250 576 290\n"
                 "field text_notes text 320 200 576 240\n"
                 "field my_image button 320 120 576 190\n"
                 "field vx_digital_signature signature 36 36 300 100\n"
                 "field button_c_of_r button 320 36 470 64\n"
                 "field table_bom_parts choice 480 36 576 64\n");
  const std::string d = dir.path();
  // The manifest takes each text from another source. PDF3D_TEST_UNSET has no value, so TITLE
  // falls back to its default; the user comes straight from the environment, the notes from a
  // file. The image definition reaches my_image by a part of its name, and the signature field
  // gets a new name and tool tip.
  write_file(dir.path("defaultManifest.XML"),
             manifest("<VX_PDF:DefineValue define_value=\"TITLE\" default_value=\"Bracket 12-A\">\n"
                      "  <VX_PDF:DefineValueSource env_var=\"PDF3D_TEST_UNSET\"/>\n"
                      "</VX_PDF:DefineValue>\n"
                      "<VX_PDF:TemplateField field_name=\"imported_3d_main\">\n"
                      "  <VX_PDF:Import3D data_type=\"gcv\" transparent_bg=\"yes\">" + d + "</VX_PDF:Import3D>\n"
                      "</VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"imported_3d_side\">\n"
                      "  <VX_PDF:Import3D data_type=\"prc\">" + d + "</VX_PDF:Import3D>\n"
                      "</VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"text_title\"><VX_PDF:TextDef>%TITLE%</VX_PDF:TextDef>"
                      "</VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"text_user\">"
                      "<VX_PDF:TextDef>By %PDF3D_TEST_USER%</VX_PDF:TextDef></VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"text_notes\">"
                      "<VX_PDF:TextDef external_file=\"" + d + "/notes.txt\"/></VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name_match=\"image\">"
                      "<VX_PDF:ImageDef>" + d + "/logo.png</VX_PDF:ImageDef></VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"vx_digital_signature\">"
                      "<VX_PDF:CommonPropsDef name=\"Approval\" toolTip=\"Approved by\"/></VX_PDF:TemplateField>\n" +
                      pdf3d_bom_definition("table_bom_parts", d) + "<VX_PDF:TemplateField field_name=\"end\"/>\n"));
  const Program_run r = run({"TEMPLATE_DIR", d, "tpl.pdf", "out.pdf"}, {{"PDF3D_TEST_USER", "J. Smith"}});
  // The assembly has two dimensions without a stroked form, which the run names and which set its
  // exit status, so a plain comparison with 0 would not do.
  ASSERT_TRUE(assembly_run_names_only_its_dimensions(r.status, log())) << r.out;
  expect_sound("out.pdf");
  // Each 3D field's rectangle holds its annotation; the fields are gone.
  EXPECT_EQ(annotation_rectangles("out.pdf"), (std::vector<std::string>{"36, 300, 576, 730", "36, 120, 300, 290"}));
  // The text field that marked the place must not stay behind, or it would lie over the model.
  EXPECT_FALSE(field_value("out.pdf", "imported_3d_main").has_value());
  EXPECT_EQ(field_value("out.pdf", "text_title"), "Bracket 12-A");
  EXPECT_EQ(field_value("out.pdf", "text_user"), "By J. Smith");
  EXPECT_EQ(field_value("out.pdf", "text_notes"), "Read from a file");
  const std::string objects = json("out.pdf", "qpdf");
  // Only the first field asks for a transparent background.
  const std::size_t transparent = objects.find("\"/Transparent\": true");
  ASSERT_NE(transparent, std::string::npos);
  EXPECT_EQ(objects.find("\"/Transparent\": true", transparent + 1), std::string::npos);
  // /TP 1 makes a button show its icon without a caption, which is the filled image. The other
  // pieces show the signature field still of type /Sig under its new name and tool tip.
  for (const char* piece : {"\"/TP\": 1", "\"/FT\": \"/Sig\"", "\"/T\": \"u:Approval\"", "\"/TU\": \"u:Approved by\""})
    EXPECT_NE(objects.find(piece), std::string::npos) << piece;
  const std::vector<std::string> scripts = checked_scripts("out.pdf");
  EXPECT_TRUE(holds(scripts, "function SetCenterOfRot()"));
  EXPECT_TRUE(holds(scripts, "function notDirty()"));
  EXPECT_TRUE(holds(scripts, "SetCenterOfRot()"));
  // The listing of the same template.
  ASSERT_EQ(run({"MANIFEST_ALL", d, "tpl.pdf"}).status, 0) << log();
  // Seven of the nine fields are listed, in template order; the signature field and the
  // centre-of-rotation button fall under no category.
  EXPECT_EQ(read_whole_file(dir.path("tpl.manifest")),
            "text_title\nimported_3d_main\nimported_3d_side\ntext_user\ntext_notes\nmy_image\ntable_bom_parts\n");
}

TEST_F(Pdf3d_templates, TablesListTheModelAndHtmlTablesAreLaidOut) {
  // The assembly with a part used once beside LEAF used twice.
  ASSERT_EQ(write_pdf3d_assembly_with_pin(dir.path("imported_3d_main.gcv")), 0);
  // The instance table is put on the page before the 3D field on purpose: its rows come from a
  // model that belongs to a later page.
  write_template("tpl.pdf",
                 "page 612 300\n"
                 "field table_instance_1 text 320 100 576 240\n"
                 "page 612 900\n"
                 "field imported_3d_main text 36 600 576 880\n"
                 "field table_bom_1 text 36 430 300 570\n"
                 "field table_html_notes text 36 330 576 410\n"
                 "field table_html_entities text 36 20 576 310\n");
  const std::string d = dir.path();
  // The letter after Steel is two bytes of UTF-8, so the check of the page text below also shows
  // that such characters come through whole.
  write_file(dir.path("notes.html"),
             "<table class=\"n\"><tr><th>Item</th><th>Value</th></tr>"
             "<tr><td>Material</td><td>Steel \xc3\xa9</td></tr></table>\n");
  // The selectors use the class of the table in notes.html, and the fixed width puts the cells of
  // a row side by side.
  write_file(dir.path("notes.css"), "<style>table.n td, table.n th {width:120pt; border:1px solid black}</style>\n");
  write_file(dir.path("defaultManifest.XML"),
             manifest("<VX_PDF:TemplateField field_name=\"imported_3d_main\">"
                      "<VX_PDF:Import3D data_type=\"gcv\">" + d + "</VX_PDF:Import3D></VX_PDF:TemplateField>\n" +
                      pdf3d_bom_definition("table_bom_1", d) +
                      "<VX_PDF:TemplateField field_name=\"table_instance_1\"><VX_PDF:T number_columns=\"2\""
                      " number_displayed_rows=\"3\" column_data_delim=\";\" style_name=\"inst\" style_file=\"" + d +
                      "/inst.css\" scroll_bar_width=\"12\"/>"
                      "<VX_PDF:C column_title=\"Instance\" column_data=\"TAG\" column_data_source=\"instance_node\"/>"
                      "<VX_PDF:C column_title=\"Depth\" column_data=\"D\" column_data_source=\"tree_depth\"/>"
                      "</VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"table_html_notes\"><VX_PDF:TableHTMLDef css_style_file=\"" + d +
                      "/notes.css\">" + d + "/notes.html</VX_PDF:TableHTMLDef></VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"table_html_entities\">"
                      "<VX_PDF:TableHTMLDef generate_entity_table=\"yes\">" + d +
                      "/entities.html</VX_PDF:TableHTMLDef></VX_PDF:TemplateField>\n"
                      "<VX_PDF:TemplateField field_name=\"end\"/>\n"));
  // The extra argument makes the run leave a copy of its last HTML table in TEMP, which run sets
  // to this folder; the last check reads it there.
  const Program_run r = run({"TEMPLATE_DIR", d, "tpl.pdf", "out.pdf", "diagnostics"});
  ASSERT_TRUE(assembly_run_names_only_its_dimensions(r.status, log())) << r.out;
  expect_sound("out.pdf");
  // The bill of materials: the blank heading row, the part used twice and
  // the part used once.
  for (const auto& [cell, value] : std::vector<std::pair<const char*, const char*>>{
           {"A3DSlideTable1_r2c1", "LEAF"}, {"A3DSlideTable1_r2c2", "2"},
           {"A3DSlideTable1_r3c1", "PIN"},  {"A3DSlideTable1_r3c2", "1"}})
    EXPECT_EQ(field_value("out.pdf", cell), value) << cell;
  // The instance table with its scroll bar on the page before the 3D data,
  // every instance in its script.
  EXPECT_EQ(field_value("out.pdf", "instSideTable2_r2c1"), "LEAF_1");
  const std::vector<std::string> scripts = checked_scripts("out.pdf");
  // The first two rows are the bill of materials with its quantities, the other two the instances
  // with their depths: LEAF_2 lies at depth 2, PIN_1 at depth 1.
  for (const char* row : {"[\"LEAF\", \"2\"]", "[\"PIN\", \"1\"]", "[\"LEAF_2\", \"2\"]", "[\"PIN_1\", \"1\"]"})
    EXPECT_TRUE(holds(scripts, row)) << row;
  // The HTML tables as a reader sees them: the notes in their columns, the
  // listing of the model's entities written for the table.
  const Program_run text = run_program({"/usr/bin/pdftotext", "-layout", dir.path("out.pdf"), "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  std::istringstream lines(text.out);
  std::vector<std::string> shown;
  // The layout mode of pdftotext pads columns with blanks, so each line is reduced to words with
  // one blank between them. A line then equals "Item Value" only if both cells were set on the
  // same line of the page.
  for (std::string line; std::getline(lines, line);) {
    std::string words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
    shown.push_back(words);
  }
  for (const char* line : {"Item Value", "Material Steel \xc3\xa9"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end()) << line << "\n" << text.out;
  EXPECT_TRUE(holds(shown, "Dittos")) << text.out;
  // The test never writes entities.html, so its content comes from the run, which
  // generate_entity_table asks for it.
  EXPECT_NE(read_whole_file(dir.path("entities.html")).find("<td>Dittos</td>"), std::string::npos);
  // With diagnostics a copy of the last HTML table and its style in the
  // temporary directory.
  EXPECT_NE(read_whole_file(dir.path("template_table.html")).find("<td>Dittos</td>"), std::string::npos);
}

TEST_F(Pdf3d_templates, MissingThreeDDataLeavesTheFieldOrEndsTheRun) {
  write_template("tpl.pdf", "page 300 300\nfield imported_3d_main text 10 10 290 290\n");
  struct Case {
    const char* what;
    const char* gcv;  // the 3D field's file, null for none
    std::vector<std::string> options;
    // The exit status tells the cases apart: a file that is not there ends 3, one that cannot be
    // read ends 23. The last case ends 3 with the assembly read, so its text in the progress file
    // is what shows that use_gcv was followed.
    int exit_code;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"no file", nullptr, {}, 3,
       {"/imported_3d_main.gcv (not found)", "General error : failed to find 3D data to process"}},
      {"a file that is no GCO file", "not gco", {}, 23, {"GCO Read issue", "Failed to read GCV data"}},
      // use_gcv's file is read in place of the field's.
      {"use_gcv", "not gco", {"use_gcv", data_file("pdf3d/assembly.gco"), "debug"}, 3,
       {"using gcv file from use_gcv arg"}},
  };
  write_file(dir.path("defaultManifest.XML"),
             manifest("<VX_PDF:TemplateField field_name=\"imported_3d_main\"><VX_PDF:Import3D data_type=\"gcv\">" +
                      dir.path() + "</VX_PDF:Import3D></VX_PDF:TemplateField><VX_PDF:TemplateField field_name=\"x\"/>"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the case before must go first, or the case without a file would find it.
    std::remove(dir.path("imported_3d_main.gcv").c_str());
    if (c.gcv) write_file(dir.path("imported_3d_main.gcv"), c.gcv);
    std::vector<std::string> args = {"TEMPLATE_DIR", dir.path(), "tpl.pdf", "out.pdf"};
    // Options follow the four fixed arguments.
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run(args).status, c.exit_code) << log();
    const std::string text = log();
    for (const std::string& s : c.seen) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  }
}

// A 3D field's model is accounted once the document is written: a document
// that cannot be written holds none of its entities.
TEST_F(Pdf3d_templates, AFieldsModelIsNamedWhenTheDocumentIsNotWritten) {
  write_template("tpl.pdf", "page 300 300\nfield imported_3d_main text 10 10 290 290\n");
  write_file(dir.path("defaultManifest.XML"),
             manifest("<VX_PDF:TemplateField field_name=\"imported_3d_main\"><VX_PDF:Import3D data_type=\"gcv\">" +
                      dir.path() + "</VX_PDF:Import3D></VX_PDF:TemplateField><VX_PDF:TemplateField field_name=\"x\"/>"));
  // This model is written without loss when the document can be written, so whatever is named as
  // not written comes from the failed save.
  write_file(dir.path("imported_3d_main.gcv"), read_whole_file(data_file("jt/two_solids.gco")));
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written ? "written" : "its folder a file");
    // A plain file takes the name of the folder, so blocked/out.pdf cannot be created whatever
    // rights the user running the tests has.
    write_file(dir.path("blocked"), "a file\n");
    const std::string out = written ? dir.path("out.pdf") : dir.path("blocked/out.pdf");
    const Program_run r = run({"TEMPLATE_DIR", dir.path(), "tpl.pdf", out});
    const std::string text = log();
    // First and last find at the same place means the account does not appear twice.
    EXPECT_EQ(text.find("Account of gco entities"), text.rfind("Account of gco entities")) << "one account";
    if (written) {
      EXPECT_NE(r.out.find("Every entity read was written"), std::string::npos) << r.out << text;
      continue;
    }
    // The second turn has no document, so the status must not be 0, and an entity of a model that
    // was read without trouble is named along with the path that failed.
    EXPECT_NE(r.status, 0);
    // (The progress file is the XML form here.)
    EXPECT_NE(text.find("gco id 91 (Lines) not written : " + out + " not written </vx_error>"), std::string::npos)
        << text;
    EXPECT_NE(r.out.find("The write failed: " + out + " not written"), std::string::npos) << r.out;
  }
}

// Each 3D field's model keeps its account until the document is written:
// what the first field's model leaves out ends the run as a failed write
// though the second's is whole, and a document not written holds none of
// either's entities.
TEST_F(Pdf3d_templates, EveryFieldsModelIsAccountedOnceTheDocumentIsWritten) {
  write_template("tpl.pdf",
                 "page 600 300\nfield imported_3d_a text 10 10 290 290\nfield imported_3d_b text 310 10 590 290\n");
  // The rest of a 3D field's definition, the same for both: they name one folder, and the field's
  // name picks the file in it. The opening tag with that name goes in front.
  const std::string field = "<VX_PDF:Import3D data_type=\"gcv\">" + dir.path() + "</VX_PDF:Import3D></VX_PDF:TemplateField>";
  write_file(dir.path("defaultManifest.XML"),
             manifest("<VX_PDF:TemplateField field_name=\"imported_3d_a\">" + field +
                      "<VX_PDF:TemplateField field_name=\"imported_3d_b\">" + field +
                      "<VX_PDF:TemplateField field_name=\"x\"/>"));
  // The surface finish of slot 4 has no stroked form: it is left out.
  write_file(dir.path("imported_3d_a.gcv"), read_whole_file(data_file("pmi/dimensions.gco")));
  write_file(dir.path("imported_3d_b.gcv"), read_whole_file(data_file("jt/two_solids.gco")));
  // Counts the places where the piece starts; the search moves on by one character, so places that
  // overlap count as well.
  const auto count = [](const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  };
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written ? "written" : "its folder a file");
    write_file(dir.path("blocked"), "a file\n");
    const std::string out = written ? dir.path("out.pdf") : dir.path("blocked/out.pdf");
    // With stroked_pmi the dimensions need a stroked form, so the one without it is left out.
    const Program_run r = run({"TEMPLATE_DIR", dir.path(), "tpl.pdf", out, "stroked_pmi"});
    const std::string text = log();
    // The status is 3 on both turns: when the document is written because of the one dimension
    // left out, otherwise because of the failed save.
    EXPECT_EQ(r.status, 3) << r.out << text;
    EXPECT_EQ(count(r.out, "Account of gco entities"), 2) << r.out;
    if (written) {
      expect_sound("out.pdf");
      // Exactly one line, that of slot 4: the first account misses 1 of 7 entities, while the
      // second reports its model whole. So the loss of one field is neither hidden by the other
      // nor counted for it.
      EXPECT_EQ(count(text, " not written : "), 1) << text;
      EXPECT_NE(text.find("gco id 4 (Dimensions) not written : no stroked (rendered) form"), std::string::npos) << text;
      EXPECT_NE(r.out.find("1 of 7 entities not written"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("Every entity read was written"), std::string::npos) << r.out;
      continue;
    }
    // Both accounts come after the failed save and name it.
    EXPECT_EQ(count(r.out, "The write failed: " + out + " not written"), 2) << r.out;
    // Lines come from the second field's model and dimensions from the first's, so the two checks
    // show that each account names its own entities.
    EXPECT_NE(text.find("gco id 91 (Lines) not written : " + out + " not written"), std::string::npos) << text;
    EXPECT_NE(text.find("(Dimensions) not written : " + out + " not written"), std::string::npos) << text;
    EXPECT_EQ(r.out.find("Every entity read was written"), std::string::npos) << r.out;
  }
}

TEST_F(Pdf3d_templates, ListingsTakeEachFieldUnderOneCategory) {
  // The names cover what the listings sort by: text, image, 3D, views and tables, one that fits
  // none, and two pages. text_note% has to come out unchanged, which it would not if the name were
  // used as a format string. The second dot in the file name shows that only the last ending is
  // replaced.
  write_template("cover.rev.pdf",
                 "page 612 792\n"
                 "field text_image button 10 10 50 50\n"
                 "field text_note% text 60 10 100 50\n"
                 "field imported_3d_a text 110 10 150 50\n"
                 "field other button 160 10 200 50\n"
                 "page 612 792\n"
                 "field display_views_1 button 10 10 50 50\n"
                 "field table_html_2 text 60 10 100 50\n");
  write_template("plain.pdf", "page 100 100\nfield text_a text 10 10 50 50\n");
  struct Case {
    const char* mode;
    const char* file;  // as given: in the folder, or with it
    const char* listing;
  };
  // The case table keeps a pointer into this string, so it has to stay alive until the loop is
  // done.
  const std::string in_folder = dir.path("cover.rev.pdf");
  // Names decide the category, not field types: text_image is an image and not a text, and
  // display_views_1 counts among the tables. The field called other is in no listing, not even
  // that of MANIFEST_ALL.
  const Case cases[] = {
      {"MANIFEST_ALL", "cover.rev.pdf", "text_image\ntext_note%\nimported_3d_a\ndisplay_views_1\ntable_html_2\n"},
      {"MANIFEST_2D", in_folder.c_str(), "text_image\n"},
      {"MANIFEST_TXT", "cover.rev.pdf", "text_note%\n"},
      {"MANIFEST_3D", "cover.rev.pdf", "imported_3d_a\n"},
      {"MANIFEST_TBL", "cover.rev.pdf", "display_views_1\ntable_html_2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // All modes write the same file, so the one from the mode before is removed; otherwise a run
    // that wrote nothing could pass.
    std::remove(dir.path("cover.rev.manifest").c_str());
    const Program_run r = run({c.mode, dir.path(), c.file});
    EXPECT_EQ(r.status, 0) << r.out << log();
    EXPECT_EQ(read_whole_file(dir.path("cover.rev.manifest")), c.listing);
  }
  // No field of the category: an empty listing, issue 603.
  EXPECT_EQ(run({"MANIFEST_TBL", dir.path(), "plain.pdf"}).status, 3);
  EXPECT_NE(log().find("Empty file created/found : " + dir.path("plain.manifest")), std::string::npos) << log();
  EXPECT_EQ(read_whole_file(dir.path("plain.manifest")), "");
}

TEST_F(Pdf3d_templates, PublishListWritesOneDocumentPerManifest) {
  // One template serves both jobs; the manifests name it themselves, so the command line has no
  // template argument.
  write_template("tpl.pdf", "page 612 792\nfield imported_3d_main text 36 120 576 730\nfield text_title text 36 740 576 770\n");
  for (const char* name : {"one", "two"})
    write_file(dir.path(std::string(name) + ".xml"),
               manifest("<VX_PDF:TemplateFile>" + dir.path("tpl.pdf") + "</VX_PDF:TemplateFile>\n"
                        "<VX_PDF:TemplateField field_name=\"imported_3d_main\">"
                        "<VX_PDF:Import3D use_cmd_line_gcv=\"yes\">" + dir.path() + "</VX_PDF:Import3D>"
                        "</VX_PDF:TemplateField>\n<VX_PDF:TemplateField field_name=\"text_title\">"
                        "<VX_PDF:TextDef>Job " + name + "</VX_PDF:TextDef></VX_PDF:TemplateField>\n"));
  // The list holds one manifest path to a line, and the jobs run with the model and output name of
  // the command line. use_cmd_line_gcv makes the field take that model, as the folder holds no
  // file for it.
  write_file(dir.path("jobs.txt"), dir.path("one.xml") + "\n" + dir.path("two.xml") + "\n");
  const Program_run r = run({"PUBLISH", "jobs.txt", data_file("pdf3d/assembly.gco"), "out.pdf"});
  // Each job names the assembly's two dimensions without a stroked form
  // and ends 3: a job that fails is the list's issue 105, and the list run
  // ends 13.
  EXPECT_EQ(r.status, 13) << r.out << log();
  for (const char* name : {"one", "two"})
    EXPECT_NE(log().find(dir.path(name) + ".xml"), std::string::npos) << name << "\n" << log();
  const std::string text = log();
  std::size_t named = 0;
  // Two jobs with two dimensions each make four lines; fewer would mean that a job ended early or
  // left its findings out of the shared progress file.
  for (std::size_t at = text.find(": no PMI markup"); at != std::string::npos; at = text.find(": no PMI markup", at + 1))
    ++named;
  EXPECT_EQ(named, 4u) << text;
  for (const char* name : {"one", "two"}) {
    SCOPED_TRACE(name);
    // Each job adds its manifest's base name to the output name, so out.pdf becomes out_one.pdf
    // and out_two.pdf and the second does not overwrite the first.
    const std::string pdf = std::string("out_") + name + ".pdf";
    expect_sound(pdf);
    EXPECT_EQ(field_value(pdf, "text_title"), std::string("Job ") + name);
    EXPECT_EQ(annotation_rectangles(pdf), (std::vector<std::string>{"36, 120, 576, 730"}));
  }
}

TEST_F(Pdf3d_templates, DefaultPublishFolderPublishesTheCommandLinesModel) {
  const std::string folder = std::string(BUILD_VX_INST) + "/data/publish_3dpdf";
  // These scripts are installed as files and are checked here on their own, apart from those
  // inside the document.
  expect_scripts_parse({read_whole_file(folder + "/JavaScriptApps/startup.js"),
                        read_whole_file(folder + "/JavaScriptApps/Common/common.js")},
                       dir.path("app"));
  // The output is given without an ending and is written as out.pdf; the title comes from the
  // environment variable.
  const Program_run r = run({"PUBLISH", "std", data_file("pdf3d/assembly.gco"), "out"},
                            {{"VX_PUBLISH_TITLE", "Assembly of the tests"}});
  ASSERT_TRUE(assembly_run_names_only_its_dimensions(r.status, log())) << r.out;
  expect_sound("out.pdf");
  EXPECT_EQ(field_value("out.pdf", "text_title"), "Assembly of the tests");
  const std::optional<std::string> date = field_value("out.pdf", "text_date");
  ASSERT_TRUE(date.has_value());
  // The date changes with the day of the run, so only its length of ten characters is checked.
  EXPECT_EQ(date->size(), 10u) << *date;
  EXPECT_EQ(annotation_rectangles("out.pdf").size(), 1u);
  EXPECT_TRUE(holds(checked_scripts("out.pdf"), "function SetCenterOfRot()"));
}

}  // namespace

// The names the template steps derive: image formats by ending, manifest
// files by the template's base name.
TEST(Pdf3dTemplateNames, ImageFormatsAndManifestFiles) {
  struct Format_case {
    const char* file;
    int format;  // 0: refused with issue 301
  };
  // The ending is compared without regard to case, as logo.PNG shows, but only in the spellings
  // known: .jpg and .targa are taken, .jpeg and .tiff refused.
  const Format_case formats[] = {{"logo.PNG", 2}, {"a.jpg", 3}, {"b.emf", 8}, {"c.gif", 10}, {"d.targa", 13},
                                 {"e.pic", 19},   {"f.jpeg", 0}, {"g.tiff", 0}};
  for (const Format_case& c : formats) {
    clear_pdf_issues();
    // Starts at -1, which is none of the expected formats, so a call that reports success without
    // setting it fails the check.
    int format = -1;
    EXPECT_EQ(image_format_of(c.file, &format), c.format != 0 ? 1 : 0) << c.file;
    if (c.format != 0) {
      EXPECT_EQ(format, c.format) << c.file;
      EXPECT_TRUE(pdf_issues().empty()) << c.file;
    } else {
      // A refused file raises one issue whose text is the file name as given, which is why the
      // list is cleared on each turn.
      ASSERT_EQ(pdf_issues().size(), 1u) << c.file;
      EXPECT_EQ(pdf_issues()[0].code, 301);
      EXPECT_EQ(pdf_issues()[0].text, c.file);
    }
  }
  clear_pdf_issues();
  // The template's folder is dropped, with either kind of slash, and only the last ending is
  // replaced: cover.rev.pdf keeps its .rev. A name without an ending just gets the new one, and
  // odd/ has nothing after its slash, so it is kept whole and gives tpl/odd/.manifest.
  const std::pair<const char*, const char*> manifests[] = {
      {"cover.rev.pdf", "tpl/cover.rev.manifest"}, {"other/cover.rev.pdf", "tpl/cover.rev.manifest"},
      {"c:\\t\\front.pdf", "tpl/front.manifest"},  {"plain", "tpl/plain.manifest"},
      {"odd/", "tpl/odd/.manifest"}};
  for (const auto& [file, path] : manifests) EXPECT_EQ(template_manifest_path("tpl", file), path) << file;
}
