// gcv_3dpdf's U3D modes on the fixture assembly, the solids sample and the
// NX CSG samples: GCV_U3D's file read back by the library (a3d_model_report)
// gives the node tree, placements and triangle counts of the PRC of the
// same run; U3D_3DPDF makes a one-page PDF that qpdf and poppler accept,
// whose 3D annotation is a U3D stream of the same model; a file that is
// not U3D is refused at its byte and no PDF is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pdf3d/pdf3d_prc_session.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

class Pdf3dU3d : public ::testing::Test {
 protected:
  Program_run run(std::vector<std::string> args) {
    args.insert(args.begin(), GCV_3DPDF);
    return run_program(args, gcv_3dpdf_setup(dir));
  }
  std::string report(const std::string& file) { return model_report(file); }
  std::string tool(const std::string& name, const std::vector<std::string>& args) { return tool_output(name, args); }
  std::string log() { return read_whole_file(dir.path("progress.log")); }
  Temp_folder dir{"pdf3d_u3d"};
};

// A report's lines as U3D holds them: occurrences with their depth, son
// count and origin (U3D has no prototypes: what an occurrence shows is
// its own), and the triangle count of each tessellated item, exact B-rep
// items by their tessellation, each poly-wire and the point count of each
// point set (sets are not nodes of the file).
std::vector<std::string> tree_lines(const std::string& report) {
  std::vector<std::string> out;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, a, b, c;
    words >> kind;
    if (kind == "occurrence") {
      std::string name, depth, sons, x, y, z, skip;
      words >> name >> skip >> depth >> skip >> skip >> skip >> skip >> skip >> sons >> skip >> x >> y >> z;
      out.push_back("occurrence " + name + " " + depth + " " + sons);
      for (const std::string& v : {x, y, z}) out.push_back(v);
    } else if (kind == "item") {
      words >> a >> b >> c;
      if (a == "polybrep" || a == "brep") out.push_back("triangles " + b + " " + c);
      // Wires (as segments in U3D: their point counts differ) and points.
      if (a == "polywire") out.push_back("wire " + b);
      if (a == "pointset") out.push_back("points " + b + " " + c);
    } else if (kind == "brep") {
      // An exact B-rep item of the PRC, written to U3D as its tessellation.
      std::string name, word, triangles;
      words >> name;
      while (words >> word)
        if (word == "triangles") words >> triangles;
      out.push_back("triangles " + name + " " + triangles);
    } else if (kind == "model") {
      words >> a;
      out.push_back(a);
    }
  }
  return out;
}

// Equal line by line, numbers within single precision.
void expect_same_tree(const std::vector<std::string>& u3d, const std::vector<std::string>& prc) {
  ASSERT_EQ(u3d.size(), prc.size());
  for (std::size_t i = 0; i < u3d.size(); ++i) {
    char* end = nullptr;
    const double x = std::strtod(prc[i].c_str(), &end);
    if (end && *end == '\0' && !prc[i].empty()) {
      EXPECT_NEAR(std::strtod(u3d[i].c_str(), nullptr), x, 1e-6 * std::max(1.0, std::fabs(x))) << i;
    } else {
      EXPECT_EQ(u3d[i], prc[i]);
    }
  }
}

}  // namespace

TEST_F(Pdf3dU3d, SamplesThroughGcvU3dAndU3d3dpdf) {
  std::vector<std::string> samples = {"pdf3d/assembly.gco", "prep_solids.gco"};
  for (const auto& f : std::filesystem::directory_iterator(std::string(GCV_TEST_DATA_DIR) + "/nx"))
    if (f.path().filename().string().rfind("csg_", 0) == 0 && f.path().extension() == ".gco")
      samples.push_back("nx/" + f.path().filename().string());
  ASSERT_GT(samples.size(), 5u);
  for (const std::string& sample : samples) {
    SCOPED_TRACE(sample);
    const std::string input = std::string(GCV_TEST_DATA_DIR) + "/" + sample;
    // The samples' CSG solids (and primitives without B-rep, the
    // assembly's dimensions without a stroked form, and the swept sample's
    // sketch with its expressions) are left out of the model: named in the
    // account, and the run ends 3 (a write issue); in both modes alike.
    const Program_run prc = run({"GCV_PRC", input, "out.prc"});
    const bool left_out = log().find("(CSG Solids) not written") != std::string::npos ||
                          log().find("(Primitives) not written") != std::string::npos ||
                          log().find(": no PMI markup") != std::string::npos ||
                          log().find("(Sketches) not written : a sketch has no PRC form") != std::string::npos;
    EXPECT_EQ(left_out, prc.out.find(" entities not written - see progress file") != std::string::npos) << prc.out;
    ASSERT_EQ(prc.status, left_out ? 3 : 0) << prc.out << log();
    // A U3D file holds no PMI: the run names it (PmiIsNamedAsNotWrittenToU3d).
    const Program_run u3d = run({"GCV_U3D", input, "out.u3d"});
    const bool pmi = log().find("not written : PMI has no place in a U3D file") != std::string::npos;
    ASSERT_EQ(u3d.status, left_out || pmi ? 3 : 0) << u3d.out << log();
    EXPECT_NE(log().find("Output_type=\"U3D\""), std::string::npos) << log();
    const std::string from_u3d = report(dir.path("out.u3d"));
    const std::vector<std::string> lines = tree_lines(from_u3d);
    expect_same_tree(lines, tree_lines(report(dir.path("out.prc"))));
    // The fixture's facets, in both of the instances that show them.
    if (sample == "pdf3d/assembly.gco") {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "triangles GraphicalBody 24"), 2) << from_u3d;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "wire WireFrame"), 2) << from_u3d;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "points Points 2"), 2) << from_u3d;
    }
    // Uncompressed, the same model.
    ASSERT_EQ(run({"GCV_U3D", input, "plain.u3d", "compress_tess", "off"}).status, left_out || pmi ? 3 : 0) << log();
    EXPECT_EQ(report(dir.path("plain.u3d")), from_u3d);
    // The U3D file on a page.
    const Program_run pdf = run({"U3D_3DPDF", "out.u3d", "out.pdf"});
    ASSERT_EQ(pdf.status, 0) << pdf.out << log();
    const std::string check = tool("qpdf", {"--check", dir.path("out.pdf")});
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
    const std::string info = tool("pdfinfo", {dir.path("out.pdf")});
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    const std::string json = tool("qpdf", {"--json", "--json-key=qpdf", dir.path("out.pdf")});
    EXPECT_NE(json.find("\"/Subtype\": \"/U3D\""), std::string::npos);
    EXPECT_EQ(json.find("\"/Subtype\": \"/PRC\""), std::string::npos);
    EXPECT_EQ(report(dir.path("out.pdf")), from_u3d);
  }
}

TEST_F(Pdf3dU3d, PmiIsNamedAsNotWrittenToU3d) {
  // A U3D file holds no PMI: GCV_U3D names the sample's dimension and four
  // symbols in the progress file and ends as a run with write issues; the
  // PRC of the same sample holds them (its run ends 0).
  const std::string input = std::string(GCV_TEST_DATA_DIR) + "/pdf3d/pmi.gco";
  ASSERT_EQ(run({"GCV_PRC", input, "out.prc"}).status, 0) << log();
  const Program_run u3d = run({"GCV_U3D", input, "out.u3d"});
  EXPECT_EQ(u3d.status, 3) << u3d.out << log();
  EXPECT_NE(u3d.out.find("5 of 9 entities not written - see progress file"), std::string::npos) << u3d.out;
  const std::string text = log();
  const auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("(Symbols) not written : PMI has no place in a U3D file"), 4) << text;
  EXPECT_EQ(count("(Dimensions) not written : PMI has no place in a U3D file"), 1) << text;
  // The rest of the model is written: its solid's triangles.
  EXPECT_NE(report(dir.path("out.u3d")).find("item polybrep"), std::string::npos);
  // Without PMI asked for, nothing is named and the run ends 0.
  std::remove(dir.path("progress.log").c_str());
  const Program_run without = run({"GCV_U3D", input, "plain.u3d", "no_pmi"});
  EXPECT_EQ(without.status, 0) << without.out << log();
  EXPECT_EQ(log().find("PMI has no place in a U3D file"), std::string::npos) << log();
}

TEST_F(Pdf3dU3d, AFileThatIsNotU3dIsRefusedAndNoPdfWritten) {
  std::ofstream(dir.path("bad.u3d"), std::ios::binary) << std::string("U3D\0\xff\xff\xff\x7f\0\0\0\0", 12);
  const Program_run r = run({"U3D_3DPDF", "bad.u3d", "out.pdf"});
  EXPECT_EQ(r.status, 22) << r.out << log();
  EXPECT_NE(r.err.find("not sound at byte 4"), std::string::npos) << r.err;
  EXPECT_NE(log().find("Input CAD file issue. : A3D error"), std::string::npos) << log();
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.pdf")));
}

