// gcv_cv5 and re100_cv5 (ze90_cv5, di85_cv5) run as a user runs them: the
// documents they write read back through cv5_gcv and caa_doc_report, their
// outcomes, run lists and names, the child's command line through the
// argument-writing stand-in, and their mask file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "catia5/front_ends/nx_to_catia5.h"
#include "catia5/front_ends/write_half.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia5_front_ends/cv5_programs.h"

namespace {

using namespace cv5_programs;

// The standalone count of a row of the entity table of a progress file
// ("  Points        3        3"), or -1.
int standalone(const std::string& log, const char* row) {
  std::smatch m;
  if (!std::regex_search(log, m, std::regex(std::string("\\n  ") + row + " +[0-9]+ +([0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

// The entity table of a progress file.
std::string entity_table(const std::string& log) {
  const std::size_t at = log.find("  List of gco entities :-");
  if (at == std::string::npos) return "";
  const std::size_t rule = log.find("  -----------  -------", log.find("  -----------  -------", at) + 1);
  return log.substr(at, rule == std::string::npos ? std::string::npos : rule - at);
}

class Cv5WritePrograms : public Cv5Programs {
 protected:
  void SetUp() override {
    Cv5Programs::SetUp();
    const Result wire = run(CVFIL_GCV_PATH, {std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model", "wire.gco"});
    ASSERT_EQ(wire.status, 0) << wire.screen;
    points_ = standalone(wire.screen, "Points");
    ASSERT_GT(points_, 0);
    write("junk.gco", "not a gco file\n");
    // An ASCII .gco file of no entity (which put_gco does not write).
    write("none.gco", "VXC GCO ,9,0,1\n");
  }
  int points_ = 0;  // the sample's standalone points

  // The GSM points of a document of the layer, or -1 when it does not open.
  int document_points(const std::string& document) const {
    const Result report = run(CAA_DOC_REPORT_PATH, {document});
    if (report.status != 0) return -1;
    // Less the anchor points of annotations, in their own set.
    std::smatch set;
    std::regex_search(report.screen, set, std::regex("object GSMTool ([^\\n]*) alias PMIPartPoints "));
    const std::regex point("object GSMPoint [^\\n]* father ([^\\n]*)\\n");
    int n = 0;
    for (auto it = std::sregex_iterator(report.screen.begin(), report.screen.end(), point); it != std::sregex_iterator();
         ++it)
      if (set.empty() || (*it)[1] != set[1].str()) ++n;
    return n;
  }
};

// The wireframe sample through gcv_cv5 and back through cv5_gcv, twice;
// through gcv_re100's NX part and re100_cv5 with the suite's own
// re100_gcv as its child.
TEST_F(Cv5WritePrograms, RoundTripsOfTheWireframeSample) {
  const int points = points_;
  ASSERT_EQ(run(GCV_CV5_PATH, {"wire.gco", "wire.CATPart"}).status, 0);
  EXPECT_EQ(document_points("wire.CATPart"), points);
  // The part holds the sample's text as a text annotation, which the read
  // leg reads back: the read is whole.
  ASSERT_EQ(run(CV5_GCV_PATH, {"wire.CATPart", "back.gcv"}).status, 0);
  const std::string first = read_whole_file(work("back.progya.log"));
  EXPECT_EQ(first.find("(Annotations) not written"), std::string::npos) << first;
  EXPECT_EQ(first.find(" of kind Text is not read yet"), std::string::npos) << first;
  EXPECT_EQ(standalone(first, "Points"), points);

  // What cv5_gcv read goes round again whole, the part's axis system with
  // it.
  ASSERT_EQ(run(GCV_CV5_PATH, {"back.gcv", "again.CATPart"}).status, 0);
  EXPECT_EQ(read_whole_file(work("again.progay.log")).find(" not written : "), std::string::npos);
  // The text goes round again and the read is whole.
  ASSERT_EQ(run(CV5_GCV_PATH, {"again.CATPart", "again.gcv"}).status, 0);
  const std::string second = read_whole_file(work("again.progya.log"));
  EXPECT_FALSE(entity_table(first).empty());
  // The sample's axis system comes back, and the read makes one of the
  // huge GROUND plane beside the plane, which the write writes; read back,
  // it is the one the plane stands on, not made twice: the second read is
  // the first.
  EXPECT_NE(entity_table(first).find("  Axis systems  2        2\n"), std::string::npos) << entity_table(first);
  EXPECT_EQ(entity_table(second), entity_table(first));

  ASSERT_EQ(run(GCV_RE100_PATH, {"wire.gco", "wire.prt"}, {}, false).status, 0);
  const Result nx = run(RE100_CV5_PATH, {"wire.prt", "nx.CATPart"}, {}, false);
  ASSERT_EQ(nx.status, 0) << nx.screen;
  EXPECT_EQ(document_points("nx.CATPart"), points);
  EXPECT_EQ(standalone(read_whole_file(work("nx.prog5y.log")), "Points"), points);
  EXPECT_FALSE(fs::exists(work("nx.CATPart.gco")));
  EXPECT_FALSE(fs::exists(work("nx.prog5y.log.5a")));
}

TEST_F(Cv5WritePrograms, Outcomes) {
  struct Case {
    const char* program;
    Words args;
    Words env;
    int status;
    const char* confirm;  // the confirm line, null: none asked
  };
  const Words child_writes = {"GCV_ARGV_OUTPUT=" + work("wire.gco")};
  const Case cases[] = {
      {GCV_CV5_PATH, {"wire.gco", "ok.CATPart", "confirm", "7"}, {}, 0, "0,ok.CATPart\n"},
      {GCV_CV5_PATH, {}, {}, 1, nullptr},
      {GCV_CV5_PATH, {"missing.gco", "m.CATPart", "confirm", "7"}, {}, 3, "13,m.CATPart\n"},
      {GCV_CV5_PATH, {"junk.gco", "j.CATPart", "confirm", "7"}, {}, 4, "1,j.CATPart\n"},
      {GCV_CV5_PATH, {"none.gco", "n.CATPart", "confirm", "7"}, {}, 5, "15,n.CATPart\n"},
      // A block whose one slot is marked unused holds no entity either.
      {GCV_CV5_PATH, {std::string(GCV_TEST_DATA_DIR) + "/view_v1.gco", "u.CATPart", "confirm", "7"}, {}, 5,
       "15,u.CATPart\n"},
      {GCV_CV5_PATH, {"run_list"}, {}, 6, nullptr},
      {GCV_CV5_PATH, {"run_list", "none.txt", "confirm", "7"}, {}, 7, "14\n"},
      // The document cannot be saved: a failed write.
      {GCV_CV5_PATH, {"wire.gco", "nodir/w.CATPart", "progress_file", "w.log", "confirm", "7"}, {}, 1,
       "2,nodir/w.CATPart\n"},
      {RE100_CV5_PATH, {"wire.gco", "ok.CATPart", "confirm", "7"}, child_writes, 0, "0,ok.CATPart\n"},
      {RE100_CV5_PATH, {}, {}, 1, nullptr},
      {RE100_CV5_PATH, {"missing.prt", "m.CATPart", "confirm", "7"}, {}, 3, "13,m.CATPart\n"},
      // The child leaves no .gco file: nothing to write.
      {RE100_CV5_PATH, {"wire.gco", "e.CATPart", "confirm", "7"}, {}, 5, "15,e.CATPart\n"},
      // A child that fails after a readable .gco file: written, but failed.
      {RE100_CV5_PATH, {"wire.gco", "f.CATPart", "confirm", "7"}, {child_writes[0], "GCV_ARGV_EXIT=2"}, 1,
       "2,f.CATPart\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + (c.args.empty() ? "" : c.args[0]) + " " +
                 (c.args.size() > 1 ? c.args[1] : ""));
    fs::remove(path("temp/vx_confirm7"));
    const Result r = run(c.program, c.args, c.env);
    EXPECT_EQ(r.status, c.status) << r.screen;
    EXPECT_EQ(confirm_lines(7), c.confirm ? c.confirm : "");
  }
  // A missing input ends the run before its progress file.
  EXPECT_FALSE(fs::exists(work("m.progay.log")));
  EXPECT_FALSE(fs::exists(work("m.prog5y.log")));
  EXPECT_EQ(document_points("f.CATPart"), document_points("ok.CATPart"));
  EXPECT_FALSE(fs::exists(work("e.CATPart")));
  EXPECT_FALSE(fs::exists(work("u.CATPart")));
  // The document that could not be saved is reported as not written.
  std::ifstream log(work("w.log"));
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Failure to write file data to CATIA5 "), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(work("nodir/w.CATPart")));
}

// The account of the entities, with what it says of a write that failed,
// stands in the progress file (ended at its end line, in both forms) as on
// the screen: for a product whose part leaves an entity out and for a part
// whose folder is a file.
TEST_F(Cv5WritePrograms, ProgressFileHoldsTheAccount) {
  write("blocked", "a file, not a folder\n");
  const std::string data = std::string(GCV_TEST_DATA_DIR) + "/jt/";
  struct Case {
    Words args;
    const char* progress;
    std::vector<std::string> lines;  // in the progress file, in this order
    const std::string& closing;      // the account's closing line, on the screen too
  };
  const std::string account = "  Account of gco entities :-";
  const std::string named = "gco id 49 (Texts) not written : Error: Unprocessed entity gco id 2 type TEXT";
  const std::string lost = "  1 of 6 entities not written - see progress file";
  const std::string failed = "  The write failed: CATIA V5 document " + work("blocked/out.CATPart") + " not written";
  const Case cases[] = {
      {{data + "assembly.gco", work("ASSY.CATProduct"), "progress_file", "a.log"}, "a.log",
       {"Error: " + named, account, "  Texts        1        0        0          1", lost}, lost},
      {{data + "two_solids.gco", work("blocked/out.CATPart"), "progress_file", "b.log"}, "b.log", {account, failed},
       failed},
      {{data + "assembly.gco", work("X.CATProduct"), "progress_xml", "progress_file", "x.log"}, "x.xml",
       {"<vx_error> " + named, "<vx_info> " + account, "<vx_info> " + lost, "</vx_write_leg>", "</vx_progress>"},
       lost},
      {{data + "two_solids.gco", work("blocked/out.CATPart"), "progress_xml", "progress_file", "y.log"}, "y.xml",
       {"<vx_info> " + account, "<vx_info> " + failed, "</vx_write_leg>", "</vx_progress>"}, failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    const Result r = run(GCV_CV5_PATH, c.args);
    EXPECT_EQ(r.status, 1) << r.screen;
    const std::string log = read_whole_file(work(c.progress));
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      const std::size_t found = log.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << log;
      if (found != std::string::npos) at = found + line.size();
    }
    // The end line and all after it are dropped at the end of the run.
    EXPECT_EQ(log.find("--- The End ---"), std::string::npos) << log;
    // The screen shows the account once, as before.
    EXPECT_EQ(r.screen.find(account), r.screen.rfind(account)) << r.screen;
    EXPECT_NE(r.screen.find(c.closing), std::string::npos) << r.screen;
  }
}

// A run that counts write errors (the update of an existing part, which
// this write leg refuses), an empty line, a .gco file that cannot be read,
// a good run: the list's code is its last failure's, and the good run does
// not inherit the first one's errors.
TEST_F(Cv5WritePrograms, RunList) {
  ASSERT_EQ(run(GCV_CV5_PATH, {"wire.gco", "a.CATPart"}).status, 0);
  write("list.txt", "wire.gco a.CATPart update_part a progress_file list.log\n\njunk.gco j.CATPart\n"
                    "wire.gco b.CATPart\n");
  const Result r = run(GCV_CV5_PATH, {"run_list", "list.txt", "confirm", "7"});
  EXPECT_EQ(r.status, 4) << r.screen;
  EXPECT_EQ(read_whole_file(work("list.txt.out")),
            "0,wire.gco,a.CATPart,list.log\n1,Error: Failed to read this line\n2,junk.gco,j.CATPart,list.log\n"
            "3,wire.gco,b.CATPart,list.log\n");
  EXPECT_NE(r.screen.find("* CATIA5  file successfully created *\n  * b.CATPart"), std::string::npos) << r.screen;
  EXPECT_EQ(document_points("b.CATPart"), points_);
  // One confirm line after the last run, with the list's code.
  EXPECT_EQ(confirm_lines(7), "1,b.CATPart\n");
}

TEST_F(Cv5WritePrograms, ProgressFileNames) {
  struct Case {
    const char* program;
    Words args;
    Words env;
    const char* progress;  // in the work folder; null: the cached one
  };
  const Words child_writes = {"GCV_ARGV_OUTPUT=" + work("wire.gco")};
  const Case cases[] = {
      {GCV_CV5_PATH, {"wire.gco", "x.CATPart"}, {}, "x.progay.log"},
      {GCV_CV5_PATH, {"wire.gco", "y.CATPart"}, {"VXC_PROG_EXT=txt"}, "y.txt"},
      {GCV_CV5_PATH, {"wire.gco", "z.CATPart", "progress_xml", "progress_file", "z.log"}, {}, "z.xml"},
      {RE100_CV5_PATH, {"wire.gco", "part.CATProduct"}, child_writes, "part.prog5y.log"},
      {GCV_CV5_PATH, {"wire.gco", "auto_cache_name", "confirm", "7"}, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const Result r = run(c.program, c.args, c.env);
    EXPECT_EQ(r.status, 0) << r.screen;
    if (c.progress) {
      EXPECT_TRUE(fs::exists(work(c.progress)));
      continue;
    }
    // The document's own name (in the CATIA V5 cache when it exists) with
    // ".progay".
    const std::string line = confirm_lines(7);
    ASSERT_EQ(line.rfind("0,", 0), 0u) << line;
    std::string document = line.substr(2, line.size() - 3);
    const bool cached = fs::path(document).is_absolute();
    if (!cached) document = work(document);
    EXPECT_TRUE(fs::exists(document + ".progay")) << document;
    if (cached) {
      fs::remove(document + ".CATPart");
      fs::remove(document + ".progay");
    }
  }
}

TEST_F(Cv5WritePrograms, ChildCommandLine) {
  const Result r = run(RE100_CV5_PATH, {"wire.gco", "c.CATPart", "surf_tol", "0.01", "confirm", "3", "nosew",
                                        "debug", "32"},
                       {"GCV_ARGV_OUTPUT=" + work("wire.gco")});
  EXPECT_EQ(r.status, 0) << r.screen;
  // The hand-over files are unique temporaries beside their fixed names.
  Words args = child_args();
  ASSERT_EQ(args.size(), 8u);
  EXPECT_TRUE(args[1].starts_with(".c.CATPart.") && args[1].ends_with(".gco")) << args[1];
  EXPECT_TRUE(args[6].starts_with(".c.prog5y.log.") && args[6].ends_with(".5a")) << args[6];
  args[1] = args[6] = "";
  const Words expected = {"wire.gco", "", "quiet", "surf_tol", "0.01", "progress_file", "", "nosew"};
  EXPECT_EQ(args, expected);
  // Debug bit 32 keeps both hand-over files, under their fixed names.
  EXPECT_TRUE(fs::exists(work("c.CATPart.gco")));
  EXPECT_TRUE(fs::exists(work("c.prog5y.log.5a")));
  // Without it both go, unless the write options keep the .gco file for
  // the product runs.
  const Words child_writes = {"GCV_ARGV_OUTPUT=" + work("wire.gco")};
  ASSERT_EQ(run(RE100_CV5_PATH, {"wire.gco", "d.CATPart"}, child_writes).status, 0);
  EXPECT_FALSE(fs::exists(work("d.CATPart.gco")));
  EXPECT_FALSE(fs::exists(work("d.prog5y.log.5a")));
  ASSERT_EQ(run(RE100_CV5_PATH, {"wire.gco", "k.CATPart", "assy_product", "1"}, child_writes).status, 0);
  EXPECT_TRUE(fs::exists(work("k.CATPart.gco")));
  EXPECT_FALSE(fs::exists(work("k.prog5y.log.5a")));

  // A 3D PDF keyword runs the 3D PDF program on the same .gco file, after
  // the NX to GCO child.
  ASSERT_EQ(run(RE100_CV5_PATH, {"wire.gco", "p.CATPart", "3dpdf_file"}, child_writes).status, 0);
  const Words pdf = child_args();
  ASSERT_GE(pdf.size(), 2u);
  EXPECT_EQ(pdf[0], "GCV_3DPDF");
  EXPECT_EQ(fs::path(pdf[1]).parent_path(), fs::canonical(work(".")));
  const std::string name = fs::path(pdf[1]).filename().string();
  EXPECT_TRUE(name.starts_with(".p.CATPart.") && name.ends_with(".gco")) << pdf[1];
  EXPECT_FALSE(fs::exists(pdf[1]));
  EXPECT_FALSE(fs::exists(work("p.CATPart.gco")));
}

TEST_F(Cv5WritePrograms, ReleaseNames) {
  struct Case {
    const char* program;  // the build copied
    const char* name;     // under this name
    int status;
    const char* screen;   // what the screen holds; null: nothing at all
  };
  const Case cases[] = {
      {RE100_CV5_PATH, "ug110_cv5", 5, "Error: Missing read leg component"},
      {RE100_CV5_PATH, "nx_cv5", 5, nullptr},
      {RE100_CV5_PATH, "di85_cv5", 5, nullptr},
      {DI85_CV5_PATH, "re100_cv5", 5, nullptr},
      {DI85_CV5_PATH, "ze90_cv5", 0, "NX 9.0"},
      {RE100_CV5_PATH, "ze90_cv5", 0, "NX 9.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " as " + c.name);
    fs::create_directories(path("named"));
    const std::string copy = path(std::string("named/") + c.name);
    fs::remove(copy);
    fs::create_symlink(c.program, copy);
    const Result r = run(copy, {"wire.gco", "n.CATPart"}, {"GCV_ARGV_OUTPUT=" + work("wire.gco")});
    EXPECT_EQ(r.status, c.status) << r.screen;
    if (c.screen) {
      EXPECT_NE(r.screen.find(c.screen), std::string::npos) << r.screen;
    } else {
      EXPECT_EQ(r.screen, "");
    }
    if (c.status == 0) {
      EXPECT_EQ(child_args().at(0), "wire.gco");
    }
    fs::remove(copy);
  }

  struct Name {
    const char* program;
    int build;
    const char* version;  // null: none
    const char* stem;
  };
  const Name names[] = {
      {"re100_cv5", 100, "NX 10.0", "re100"},    {"/opt/bin/ze90_cv5.exe", 90, "NX 9.0", "ze90"},
      {"ug110_cv5", 100, "NX 11.0", "ug110"},    {"C:\\v\\ug80_cv5.exe", 100, "NX 8.0", "ug80"},
      {"nx_cv5", 100, nullptr, ""},              {"ug_cv5", 100, nullptr, ""},
      {"ug1a0_cv5", 100, nullptr, ""},           {"re100", 100, nullptr, ""},
      {"/x/di85_cv5", 85, "NX 8.5", "di85"},     {"ug17_cv5.exe", 85, "17", "ug17"},
      {"re100_cv5", 85, nullptr, ""},
  };
  for (const Name& n : names) {
    SCOPED_TRACE(n.program);
    Nx_cv5_release release;
    ASSERT_EQ(find_nx_cv5_release(n.program, n.build, release), n.version != nullptr);
    if (!n.version) continue;
    EXPECT_EQ(release.version_text, n.version);
    EXPECT_EQ(release.stem, n.stem);
  }
}

TEST(Cv5FrontEndMaskFile, Lines) {
  Temp_folder dir("gcv_cv5_masks");
  struct Case {
    Front_end_mask_dialect dialect;
    const char* lines;
    std::vector<int> classes_on;   // the classes on, of those looked at
    std::vector<int> layers_off;   // the layers off
    bool all_layers_off = false;
  };
  using D = Front_end_mask_dialect;
  const std::vector<int> looked_at = {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_TEXT, MASK_DRAW, MASK_SOLID};
  const Case cases[] = {
      {D::nx_to_catia5, "", {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_SOLID}, {}},
      {D::gco_to_catia5, "", {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_TEXT, MASK_DRAW, MASK_SOLID}, {}},
      {D::nx_to_catia5, "off all\non point\nON POI\nOn pipe\n", {MASK_POINT, MASK_PIPE}, {}, true},
      {D::nx_to_catia5, "OFF ALL LAYERS\n", {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_SOLID}, {}, true},
      {D::nx_to_catia5, "OFF ALL ENTITIES\nON ALL\n", {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_TEXT, MASK_DRAW,
                                                       MASK_SOLID}, {}},
      {D::nx_to_catia5, "off lay 3-5, 9\noff pip\non tex\noff\nmaybe point\n",
       {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_SOLID}, {3, 4, 5, 9}},
      {D::gco_to_catia5, "off tex\noff sol\n", {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_DRAW}, {}},
      {D::nx_to_catia5, "on text\n", {MASK_POINT, MASK_LINE, MASK_PIPE, MASK_TEXT, MASK_SOLID}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string name;
    if (*c.lines) {
      name = dir.path("mask.txt");
      std::ofstream(name) << c.lines;
    }
    ASSERT_EQ(read_front_end_mask_file(name, c.dialect), 0);
    EXPECT_EQ(entity_masks.mask_file, *c.lines ? 1 : 0);
    std::vector<int> on, off;
    for (const int cls : looked_at)
      if (entity_masks.classes[cls]) on.push_back(cls);
    for (int layer = 0; layer < MASK_LAYER_COUNT; ++layer)
      if (!entity_masks.layers[layer]) off.push_back(layer);
    std::vector<int> expected_on = c.classes_on;
    std::sort(expected_on.begin(), expected_on.end());
    std::sort(on.begin(), on.end());
    EXPECT_EQ(on, expected_on);
    if (c.all_layers_off) {
      EXPECT_EQ(off.size(), static_cast<std::size_t>(MASK_LAYER_COUNT));
    } else {
      EXPECT_EQ(off, c.layers_off);
    }
  }
  EXPECT_EQ(read_front_end_mask_file(dir.path("none.txt"), Front_end_mask_dialect::nx_to_catia5), -1);
}

}  // namespace
