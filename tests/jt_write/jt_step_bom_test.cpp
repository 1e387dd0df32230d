// The STEP bill of materials of gcv_jt80: the block handed to gcv_step (a
// stand-in that tells what it was given) in temporary files of unique names,
// the child's progress merged, and a missing or failing gcv_step a write
// error; and the real gcv_step's file read back through Open CASCADE's STEP
// reader to the product tree of the JT that gcv_jt80 writes of the same
// block.
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPConstruct_ExternRefs.hxx>
#include <STEPControl_Reader.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/jt/jt_read.h"
#include "tests/jt_write/jt_run.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

class Jt_step_bom : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    dir_ = temp_path("bom");
    fs::create_directories(dir_ + "/tmp");
    fs::create_directories(dir_ + "/inst/bin");
    fs::create_directories(dir_ + "/scratch");
  }
  // gcv_jt80 on the shipped assembly with write_stepbom; the program (the
  // stand-in unless told) is the installation's gcv_step unless `missing`;
  // its temporary files in scratch/, with the progress file.
  Program_run run(bool missing, std::vector<std::pair<std::string, std::optional<std::string>>> env = {},
                  const std::string& program = GCV_STEP_STAND_IN,
                  const std::string& gco = std::string(GCV_TEST_DATA_DIR) + "/jt/assembly.gco") {
    if (!missing && !fs::exists(dir_ + "/inst/bin/gcv_step")) fs::create_symlink(program, dir_ + "/inst/bin/gcv_step");
    Program_setup setup;
    setup.folder = dir_;
    setup.env = {{"TEMP", dir_}, {"VX_TEMP_DIR", dir_ + "/tmp"}, {"VXC_TEMP_DIR", dir_ + "/scratch"},
                 {"TMP", std::nullopt},       {"VXC_PROG_FILE", std::nullopt}, {"VX_INST", dir_ + "/inst"},
                 {"VXC_DEBUG", std::nullopt}, {"VX_KEEP_STEP_FILES", std::nullopt}};
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    return run_program({GCV_JT80, gco, "-o", dir_ + "/out/assy.jt",
                        "-z", std::string(GCV_TEST_DATA_DIR) + "/jt/tessGCO.config", "write_stepbom", "confirm", "1"},
                       setup);
  }
  std::vector<std::string> lines(const std::string& path) const {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::vector<std::string> scratch() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ + "/scratch"))
      if (e.path().filename() != "vxcprogressai.log") names.push_back(e.path().filename().string());
    return names;
  }
  std::string progress() const { return read_whole_file(dir_ + "/scratch/vxcprogressai.log"); }
  std::string dir_;
};

TEST_F(Jt_step_bom, GcvStepGetsItsTenArgumentsAndOnlyTheStandardStreams) {
  const Program_run r =
      run(false, {{"GCV_STEP_PROGRESS", "gco id 1 read\ngco id 2 read\nSTEP written\ngco id 3 late\n"}});
  ASSERT_EQ(r.status, jt_assembly_exit) << r.out << progress();
  const std::string step = dir_ + "/out/assy.stpx";
  const std::vector<std::string> args = lines(step + ".args");
  ASSERT_EQ(args.size(), 10u) << r.out;
  const std::string scratch_dir = dir_ + "/scratch/";
  EXPECT_EQ(args[0].rfind(scratch_dir + "assy.", 0), 0u) << args[0];
  EXPECT_EQ(args[0].substr(args[0].size() - 4), ".gco");
  EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.begin() + 8),
            (std::vector<std::string>{step, "default_header", "overwrite", "ap", "242", "ext_ref", "progress_file"}));
  EXPECT_EQ(args[8].rfind(scratch_dir + "assy.", 0), 0u) << args[8];
  EXPECT_EQ(args[8].substr(args[8].size() - 7), ".progaB");
  EXPECT_EQ(args[9], "fds 0");
  // The block reached it whole, and its files are gone.
  EXPECT_NE(lines(step).at(0), "gco 0");
  EXPECT_EQ(scratch(), std::vector<std::string>{});
  const std::string log = progress();
  const std::size_t summary = log.find("INFO : ........... 2 GCO Read messages have been suppressed \n");
  ASSERT_NE(summary, std::string::npos) << log;
  EXPECT_LT(summary, log.find("STEP written\n"));
  EXPECT_EQ(log.find("gco id 1 read"), std::string::npos);
  EXPECT_NE(log.find("gco id 3 late\n"), std::string::npos);
  EXPECT_NE(log.find("Kolvane process returned exit code 0"), std::string::npos);
}

TEST_F(Jt_step_bom, KeptFilesStayAndAProgressOfGcoLinesOnlyIsNotSummarised) {
  const Program_run r = run(false, {{"VX_KEEP_STEP_FILES", "1"}, {"GCV_STEP_PROGRESS", "gco id 1 read\n"}});
  ASSERT_EQ(r.status, jt_assembly_exit) << r.out;
  std::vector<std::string> kept;
  for (const std::string& name : scratch()) kept.push_back(name.substr(0, 5) + name.substr(name.rfind('.')));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"assy..gco", "assy..progaB"}));
  EXPECT_EQ(progress().find("GCO Read messages have been suppressed"), std::string::npos);
}

TEST_F(Jt_step_bom, MissingOrFailingGcvStepIsAWriteError) {
  Program_run r = run(true);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ERROR : gcv_step executable (" + dir_ + "/inst/bin/gcv_step) not found \n"), std::string::npos)
      << r.out;
  EXPECT_EQ(read_whole_file(dir_ + "/vx_confirm1").substr(0, 2), "2,");
  EXPECT_EQ(scratch(), std::vector<std::string>{});
  r = run(false, {{"GCV_STEP_EXIT", "3"}});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(progress().find("Kolvane process returned exit code 3"), std::string::npos);
  EXPECT_EQ(scratch(), std::vector<std::string>{});
}

}  // namespace

// ---------------------------------------------------------------------------
// The real gcv_step: its file read back through Open CASCADE.

// Open CASCADE's STEP reader keeps some of its tables (the static editors
// of its work session, the driver table of the application framework) to
// the end of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKVCAF.so\nleak:libTKXDESTEP.so\n";
}

namespace {

// A product of the STEP file as Open CASCADE's reader gives it: its name,
// the external documents of its product definition, and its placed
// children.
struct Read_product {
  std::string name;
  std::vector<std::string> documents;
  struct Child {
    double placement[12];  // rotation rows and translation (mm)
    Read_product* product;
  };
  std::vector<Child> children;
};

std::string label_name(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return "";
  return TCollection_AsciiString(name->Get()).ToCString();
}

struct Read_bom {
  std::map<std::string, Read_product> products;  // by name
  Read_product* root = nullptr;
  std::string failure;
};

Read_product* read_label(const TDF_Label& label, Read_bom& bom) {
  Read_product& p = bom.products[label_name(label)];
  p.name = label_name(label);
  if (!p.children.empty()) return &p;
  TDF_LabelSequence components;
  XCAFDoc_ShapeTool::GetComponents(label, components);
  for (int i = 1; i <= components.Length(); ++i) {
    TDF_Label referred;
    if (!XCAFDoc_ShapeTool::GetReferredShape(components(i), referred)) continue;
    Read_product::Child child{};
    const gp_Trsf t = XCAFDoc_ShapeTool::GetLocation(components(i)).Transformation();
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) child.placement[r * 3 + c] = t.Value(r + 1, c + 1);
      child.placement[9 + r] = t.Value(r + 1, 4);
    }
    child.product = read_label(referred, bom);
    p.children.push_back(child);
  }
  return &p;
}

Read_bom read_step_bom(const std::string& path) {
  Read_bom bom;
  // The reader tries the external JT files as STEP files too: its
  // complaints stay off the test's output.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPCAFControl_Reader reader;
  reader.SetNameMode(Standard_True);
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
    bom.failure = "not read";
    return bom;
  }
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  reader.Transfer(document);
  const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  TDF_LabelSequence free;
  tool->GetFreeShapes(free);
  if (free.Length() != 1) {
    bom.failure = std::to_string(free.Length()) + " top products";
  } else {
    bom.root = read_label(free(1), bom);
  }
  // The external documents, by the name of the product they belong to.
  STEPConstruct_ExternRefs references(reader.Reader().WS());
  references.LoadExternRefs();
  for (int i = 1; i <= references.NbExternRefs(); ++i) {
    const Handle(StepBasic_ProductDefinition) definition = references.ProdDef(i);
    const std::string owner = definition.IsNull() ? "" : definition->Formation()->OfProduct()->Name()->ToCString();
    bom.products[owner].documents.push_back(references.FileName(i));
  }
  XCAFApp_Application::GetApplication()->Close(document);
  return bom;
}

// The STEP product and the JT node hold the same tree: names, placements
// (the JT's matrix holds the translation in its last row, millimetres) and
// for each leaf one document, a JT file beside the STEP file.
void expect_same_tree(const Read_product& step, const Jt_read_node& jt, const Jt_read_result& jt_file,
                      const std::string& folder, const std::string& where) {
  EXPECT_EQ(step.name, jt.name) << where;
  std::vector<const Jt_read_node*> children;
  for (const Jt_read_node& c : jt.children) children.push_back(&c);
  ASSERT_EQ(step.children.size(), children.size()) << where << " " << step.name;
  if (children.empty()) {
    ASSERT_EQ(step.documents.size(), 1u) << where << " " << step.name;
    Jt_read_result part;
    std::string reason;
    EXPECT_EQ(jt_read_file(folder + "/" + step.documents[0], false, &part, &reason), 0)
        << step.documents[0] << ": " << reason;
    return;
  }
  EXPECT_TRUE(step.documents.empty()) << step.name;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Jt_read_node* node = children[i];
    const Read_product::Child& child = step.children[i];
    const float* m = node->transform;
    const double expected[12] = {m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10], m[12], m[13], m[14]};
    for (int k = 0; k < 12; ++k)
      EXPECT_NEAR(child.placement[k], node->has_transform ? expected[k] : (k % 4 == 0 && k < 9 ? 1 : 0), 1e-6)
          << where << " " << node->name << " element " << k;
    const Jt_read_node* shown = node;
    if (node->kind == "instance") {
      const auto original = jt_file.originals.find(node->original);
      ASSERT_NE(original, jt_file.originals.end()) << node->name;
      shown = &original->second;
    }
    expect_same_tree(*child.product, *shown, jt_file, folder, where + "/" + node->name);
  }
}

}  // namespace

TEST_F(Jt_step_bom, GcvStepWritesTheProductTreeOfTheJtThatOpenCascadeReadsBack) {
  const Program_run bom = run(false, {}, GCV_STEP);
  ASSERT_EQ(bom.status, jt_assembly_exit) << bom.out << progress();
  EXPECT_NE(progress().find("written : 3 products, 3 instances, 2 external part files"), std::string::npos)
      << progress();
  // The same block as a JT assembly, read by the JT layer's reader.
  Program_setup setup;
  setup.folder = dir_;
  setup.env = {{"TEMP", dir_},         {"VX_TEMP_DIR", dir_ + "/tmp"}, {"VXC_TEMP_DIR", dir_ + "/scratch"},
               {"TMP", std::nullopt},  {"VXC_PROG_FILE", std::nullopt}, {"VX_INST", std::nullopt},
               {"VXC_DEBUG", std::nullopt}};
  const Program_run jt = run_program({GCV_JT80, std::string(GCV_TEST_DATA_DIR) + "/jt/assembly.gco", "-o",
                                      dir_ + "/jt/assy.jt", "-z", std::string(GCV_TEST_DATA_DIR) + "/jt/tessGCO.config"},
                                     setup);
  ASSERT_EQ(jt.status, jt_assembly_exit) << jt.out;
  Jt_read_result tree;
  std::string reason;
  ASSERT_EQ(jt_read_file(dir_ + "/jt/assy.jt", true, &tree, &reason), 0) << reason;
  const Read_bom step = read_step_bom(dir_ + "/out/assy.stpx");
  ASSERT_TRUE(step.failure.empty()) << step.failure;
  ASSERT_NE(step.root, nullptr);
  expect_same_tree(*step.root, tree.root, tree, dir_ + "/out", "");
}

// The top-level PMI beside the dittos (pmi_assembly.gco: dimensions,
// notes and captures at the root): a plain JT run puts it on the root
// assembly of assy.jt; with the STEP bill of materials, which writes no
// assembly file, it goes into the top-level part assy_geom.jt, the leaf the
// STEP file names for it.  Every document the STEP file names is a JT file
// beside it that reads, and the part holds the PMI the plain run's root
// holds.
TEST_F(Jt_step_bom, TopLevelPmiIsWrittenIntoTheGeometryLeafTheBillNames) {
  const std::string gco = std::string(GCV_TEST_DATA_DIR) + "/pdf3d/pmi_assembly.gco";
  const Program_run bom = run(false, {}, GCV_STEP, gco);
  ASSERT_EQ(bom.status, 0) << bom.out << progress();
  EXPECT_EQ(progress().find("is not there"), std::string::npos) << progress();
  EXPECT_NE(progress().find("written : 3 products, 3 instances, 2 external part files"), std::string::npos)
      << progress();
  const Read_bom step = read_step_bom(dir_ + "/out/assy.stpx");
  ASSERT_TRUE(step.failure.empty()) << step.failure;
  ASSERT_NE(step.root, nullptr);
  std::vector<std::string> documents;
  for (const auto& [name, product] : step.products) documents.insert(documents.end(), product.documents.begin(),
                                                                     product.documents.end());
  std::sort(documents.begin(), documents.end());
  EXPECT_EQ(documents, (std::vector<std::string>{"PART.jt", "assy_geom.jt"}));
  for (const std::string& document : documents) {
    Jt_read_result part;
    std::string reason;
    EXPECT_EQ(jt_read_file(dir_ + "/out/" + document, false, &part, &reason), 0) << document << ": " << reason;
  }
  // The plain JT run of the same block.
  Program_setup setup;
  setup.folder = dir_;
  setup.env = {{"TEMP", dir_},         {"VX_TEMP_DIR", dir_ + "/tmp"}, {"VXC_TEMP_DIR", dir_ + "/scratch"},
               {"TMP", std::nullopt},  {"VXC_PROG_FILE", std::nullopt}, {"VX_INST", std::nullopt},
               {"VXC_DEBUG", std::nullopt}};
  const Program_run jt = run_program(
      {GCV_JT80, gco, "-o", dir_ + "/jt/assy.jt", "-z", std::string(GCV_TEST_DATA_DIR) + "/jt/tessGCO.config"}, setup);
  ASSERT_EQ(jt.status, 0) << jt.out;
  Jt_read_result plain, geometry;
  std::string reason;
  ASSERT_EQ(jt_read_file(dir_ + "/jt/assy.jt", false, &plain, &reason), 0) << reason;
  ASSERT_EQ(jt_read_file(dir_ + "/out/assy_geom.jt", false, &geometry, &reason), 0) << reason;
  ASSERT_EQ(plain.root.pmi_manager.size(), 1u);
  const Jt_read_pmi_manager& expected = plain.root.pmi_manager[0];
  ASSERT_FALSE(expected.entities.empty());
  ASSERT_EQ(geometry.root.pmi_manager.size(), 1u) << geometry.root.kind << " " << geometry.root.name;
  const Jt_read_pmi_manager& got = geometry.root.pmi_manager[0];
  ASSERT_EQ(got.entities.size(), expected.entities.size());
  for (std::size_t i = 0; i < got.entities.size(); ++i) EXPECT_EQ(got.entities[i].kind, expected.entities[i].kind) << i;
  EXPECT_EQ(got.views.size(), expected.views.size());
  EXPECT_FALSE(expected.views.empty());
}

// gcv_step's own command line and failures, one row each: the exit, a text
// of its progress file, and that no STEP file is left.
struct Step_case {
  const char* label;
  std::vector<std::string> words;  // after the .gco file and the output; "<gco>" the fixture
  const char* gco;                 // under tests/data/
  int status;
  const char* progress;  // in the progress file ("" for none asked)
};

class Gcv_step_cases : public Gcv_test, public ::testing::WithParamInterface<Step_case> {};

TEST_P(Gcv_step_cases, RefusesWhatItCannotWriteAndLeavesNoFile) {
  const Step_case& c = GetParam();
  const std::string dir = temp_path("step");
  fs::create_directories(dir);
  std::vector<std::string> argv = {GCV_STEP, std::string(GCV_TEST_DATA_DIR) + "/" + c.gco, dir + "/out.stpx"};
  argv.insert(argv.end(), c.words.begin(), c.words.end());
  argv.insert(argv.end(), {"progress_file", dir + "/progress.log"});
  const Program_run r = run_program(argv);
  EXPECT_EQ(r.status, c.status) << r.out;
  EXPECT_FALSE(fs::exists(dir + "/out.stpx"));
  if (*c.progress) EXPECT_NE(read_whole_file(dir + "/progress.log").find(c.progress), std::string::npos) << r.out;
  else EXPECT_FALSE(fs::exists(dir + "/progress.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gcv_step_cases,
    ::testing::Values(
        Step_case{"NoExternalReferences", {"overwrite", "ap", "242"}, "jt/assembly.gco", 1, ""},
        Step_case{"AnotherProtocol", {"ap", "214", "ext_ref"}, "jt/assembly.gco", 1, ""},
        Step_case{"UnknownKeyword", {"ext_ref", "colours"}, "jt/assembly.gco", 1, ""},
        Step_case{"NoGcoFile", {"ext_ref"}, "jt/no_such.gco", 2, "ERROR : cannot read the GCO file"},
        Step_case{"LeafWithoutPartFile", {"ext_ref"}, "jt/assembly.gco", 3,
                  "not written: \"BOLT\" (gco id 50) names no part file"},
        Step_case{"SinglePartWithoutPartFile", {"ext_ref"}, "jt/empty.gco", 3,
                  "not written: \"out\" (gco id 0) names no part file"}),
    [](const ::testing::TestParamInfo<Step_case>& info) { return std::string(info.param.label); });

TEST_F(Jt_step_bom, GcvStepOverwritesOnlyWhenAskedAndWritesWhole) {
  // The block gcv_jt80 hands over, kept, with its part names.
  ASSERT_EQ(run(false, {{"VX_KEEP_STEP_FILES", "1"}}, GCV_STEP).status, jt_assembly_exit) << progress();
  std::string gco;
  for (const std::string& name : scratch())
    if (name.size() > 4 && name.substr(name.size() - 4) == ".gco") gco = dir_ + "/scratch/" + name;
  ASSERT_FALSE(gco.empty());
  // Beside the part files the run wrote.
  const std::string step = dir_ + "/out/again.stpx";
  std::ofstream(step) << "earlier\n";
  Program_run r = run_program({GCV_STEP, gco, step, "ap", "242", "ext_ref", "progress_file", dir_ + "/p.log"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(read_whole_file(dir_ + "/p.log").find("again.stpx exists"), std::string::npos);
  EXPECT_EQ(read_whole_file(step), "earlier\n");
  r = run_program({GCV_STEP, gco, step, "overwrite", "ap", "242", "ext_ref"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_whole_file(step).rfind("ISO-10303-21;", 0), 0u);
  EXPECT_NE(read_whole_file(step).find("AP242"), std::string::npos);
  // Nothing of Open CASCADE's on standard output, no temporary beside it.
  EXPECT_EQ(r.out, "");
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(dir_ + "/out")) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"BOLT.jt", "PLATE.jt", "again.stpx", "assy.stpx"}));
}

// A part file that is not beside the STEP file leaves its leaf out, named;
// with none there nothing is written.
TEST_F(Jt_step_bom, GcvStepLeavesOutLeavesWhosePartFileIsNotThere) {
  ASSERT_EQ(run(false, {{"VX_KEEP_STEP_FILES", "1"}}, GCV_STEP).status, jt_assembly_exit) << progress();
  std::string gco;
  for (const std::string& name : scratch())
    if (name.size() > 4 && name.substr(name.size() - 4) == ".gco") gco = dir_ + "/scratch/" + name;
  ASSERT_FALSE(gco.empty());
  fs::remove(dir_ + "/out/BOLT.jt");
  const std::string step = dir_ + "/out/plate.stpx";
  Program_run r = run_program({GCV_STEP, gco, step, "ap", "242", "ext_ref", "progress_file", dir_ + "/p.log"});
  // Written without the bolt, and incomplete.
  const std::string log = read_whole_file(dir_ + "/p.log");
  ASSERT_EQ(r.status, 3) << log;
  EXPECT_NE(log.find("WARNING : part file BOLT.jt of BOLT is not there: its instances are left out of the STEP file"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("written : 2 products, 1 instances, 1 external part files"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR : STEP file " + step + " is incomplete: 1 part files are not there"), std::string::npos)
      << log;
  const Read_bom bom = read_step_bom(step);
  ASSERT_TRUE(bom.failure.empty()) << bom.failure;
  ASSERT_NE(bom.root, nullptr);
  ASSERT_EQ(bom.root->children.size(), 1u);
  EXPECT_EQ(bom.root->children[0].product->name, "PLATE");
  fs::remove(dir_ + "/out/PLATE.jt");
  r = run_program({GCV_STEP, gco, dir_ + "/out/none.stpx", "ap", "242", "ext_ref", "progress_file", dir_ + "/p.log"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(read_whole_file(dir_ + "/p.log").find("not written: none of its part files is there"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ + "/out/none.stpx"));
}
