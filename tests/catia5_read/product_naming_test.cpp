// Detail and instance naming from the identity attributes, the instance
// naming format taken from the CATIA V5 settings in a product read, and
// the product fixture read in this process where the layer's faults drive
// the walk's failures (a child without a position, a part without a
// detail).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/structure/assembly_report.h"
#include "catia5/read/structure/naming.h"
#include "catia5/read/structure/product_documents.h"
#include "frame/reports/entity_account.h"
#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/caa/caa_fixture.h"
#include "tests/catia5_read/progress_capture.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr int tag_code = 1001;

std::string tag(GCO_block_struct* block, int id) {
  CATUnicodeString t;
  return VXC_get_gco_data_tag(block->gco_data, id, t) == 0 ? t.utf8() : std::string("(none)");
}

struct Attribute {
  const char* name;
  const char* value;
};

struct Detail_case {
  const char* naming;
  const char* argsep;  // null: not given
  const char* namsep;
  std::vector<Attribute> attributes;
  const char* expected;
};

TEST(Product_naming, DetailNameFromAttributes) {
  const std::vector<Detail_case> cases = {
      {"PartNumber,Revision", nullptr, nullptr, {{"PART_NUMBER", "P100"}, {"PART_VERSION", "B"}}, "P100_B"},
      {"PartNumber,Revision", ",", "_", {{"PART_NUMBER", "P100"}}, "P100_"},
      {"Part Number;Definition", ";", "-", {{"PART_NUMBER", "P7"}, {"PART_DEFINITION", "D"}}, "P7-D"},
      {"Nomenclature", nullptr, nullptr, {{"PART_NUMBER", "P100"}}, "old"},
      {",PartNumber", nullptr, nullptr, {{"PART_NUMBER", "P100"}}, "_P100"},
      {"MPARTNAME", nullptr, nullptr, {{"MPARTNAME", "bolt"}}, "bolt"},
  };
  for (const Detail_case& c : cases) {
    catia5_read_args args;
    args.set_default_read_args();
    if (c.argsep) args.set_read_arg(12, c.argsep);
    if (c.namsep) args.set_read_arg(11, c.namsep);
    Test_block b;
    b.add(GCO_DESIGN, create_design(-1));
    const int detail = b.add(GCO_DETAIL, create_detail(0), {.usage = 'g'});
    VXC_add_gco_data_tag(0, b.slots(), detail, "old");
    for (const Attribute& a : c.attributes) VXC_add_text_attribute(nullptr, 0, b.slots(), detail, a.name, a.value);
    set_detail_name_from_attributes(nullptr, args, c.naming, b.block(), detail);
    EXPECT_EQ(tag(b.block(), detail), c.expected) << c.naming;
    // One TAG only.
    int tags = 0;
    for (int k = 0; k < b[detail].attributes->count; ++k) tags += b[detail].attributes->items[k].code == tag_code;
    EXPECT_EQ(tags, 1) << c.naming;
  }
}

struct Instance_case {
  const char* format;
  std::vector<Attribute> detail;
  std::vector<Attribute> ditto;
  const char* file_text;
  const char* expected;
};

TEST(Product_naming, InstanceNameFromFormat) {
  const std::vector<Instance_case> cases = {
      {"#PN#(#IN#)", {{"PART_NUMBER", "B-12"}}, {{"INST_NAME", "Bolt.1"}}, "", "B-12(Bolt.1)"},
      {"#PN#(#IN#)", {{"PART_NUMBER", "B-12"}}, {}, "", "B-12"},
      {"plain", {{"PART_NUMBER", "B-12"}}, {{"INST_NAME", "Bolt.1"}}, "", "plain"},
      {"#SRP#/#SD#", {{"MPARTNAME", "bolt"}, {"REFASSYTYPE", "CATPart"}}, {}, "f", "bolt.CATPart/bolt.CATPart"},
      {"#SRP#|#SD#|#EN#", {}, {}, "file.CATPart", "file.CATPart||"},
      {"#NO#-#RE#-#SO#-#DF#-#DR#-#SN#-#EN#-#SC#-#DI#",
       {{"Nomenclature", "n"}, {"PART_VERSION", "r"}, {"Source", "Made"}, {"PART_DEFINITION", "d"},
        {"Description_Ref", "dr"}, {"SHAPE_NAME", "s"}, {"REFASSYTYPE", "CATPart"}, {"REFASSYNAME", "/p/b"}},
       {{"Description_Inst", "di"}},
       "",
       "n-r-Made-d-dr-s-File-/p/b-di"},
      {"#PN##PN#", {{"PART_NUMBER", "X"}}, {}, "", "XX"},
  };
  for (const Instance_case& c : cases) {
    catia5_read_args args;
    args.set_default_read_args();
    Test_block b;
    b.add(GCO_DESIGN, create_design(-1));
    const int detail = b.add(GCO_DETAIL, create_detail(0), {.usage = 'g'});
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int ditto = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity));
    VXC_add_gco_data_tag(0, b.slots(), ditto, "Bolt.1");
    for (const Attribute& a : c.detail) VXC_add_text_attribute(nullptr, 0, b.slots(), detail, a.name, a.value);
    for (const Attribute& a : c.ditto) VXC_add_text_attribute(nullptr, 0, b.slots(), ditto, a.name, a.value);
    set_instance_name_from_format(nullptr, args, c.format, b.block(), ditto, c.file_text);
    EXPECT_EQ(tag(b.block(), ditto), c.expected) << c.format;
    // Not a ditto, an empty format: nothing changes.
    set_instance_name_from_format(nullptr, args, c.format, b.block(), detail, c.file_text);
    set_instance_name_from_format(nullptr, args, "", b.block(), ditto, c.file_text);
    set_instance_name_from_format(nullptr, args, c.format, b.block(), 99, c.file_text);
    EXPECT_EQ(tag(b.block(), ditto), c.expected) << c.format;
    EXPECT_EQ(tag(b.block(), detail), "(none)");
  }
}

// The product fixture read in this process with "instance_naming" V5: the
// node naming format of the settings names every ditto; a repository that
// cannot be read turns the naming off with a warning.  (The fixture's
// gone.CATPart stays open in this session, so it is read here.)
class Product_naming_read : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_reader_state();
    reset_run_state();
    account_reset();
    CATSession* session = nullptr;
    ASSERT_EQ(Create_Session("Naming", session), S_OK);
    ASSERT_EQ(caa_build_product_fixture(folder.path()), S_OK);
  }
  void TearDown() override {
    caa_faults_off();
    Delete_Session("Naming");
    caa_reset();
    account_reset();
    reset_run_state();
  }

  // The dittos' tags in slot order, the progress text.
  std::vector<std::string> read(catia5_read_args& args, std::string& progress, std::string* design_tag = nullptr) {
    CATDocument* document = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document), S_OK);
    std::vector<std::string> tags;
    if (!document) return tags;
    const std::string path = folder.path("progress.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::FILE* before = replace_progress_stream(file);
    GCO_block_struct block{};
    VXC_Update_Gco_block(1000, &block);
    block.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    block.gco_data[0].entity = create_design(-1);
    block.num_ents = 1;
    double scale = 0;
    int no_data = 0;
    EXPECT_EQ(RD_product_document_CATIA5(file, args, document, &block, &scale, &no_data), 0);
    replace_progress_stream(before);
    std::fclose(file);
    progress = read_whole_file(path);
    for (int i = 1; i < block.num_ents; ++i)
      if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_DITTO)
        tags.push_back(tag(&block, i));
    if (design_tag) *design_tag = tag(&block, 0);
    free_gco_block(&block);
    document->Release();
    return tags;
  }

  Temp_folder folder{"gcv_product_naming"};
};

TEST_F(Product_naming_read, InstanceNamingFromTheSettings) {
  CATSettingRepository* node = CATSettingRepository::GetRepository("NodeCustomize");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->WriteSetting("InstRefLoadFormat", CATUnicodeString("#PN#.#IN#")), S_OK);
  catia5_read_args args;
  args.set_default_read_args();
  args.set_read_arg(9, "V5");
  std::string progress;
  const std::vector<std::string> named = read(args, progress);
  EXPECT_EQ(named, (std::vector<std::string>{"bolt.bolt.1", "bolt.bolt.2", "plate.plate.1", "sub.sub.1", "gone.gone.1"}))
      << progress;
  EXPECT_NE(progress.find("INFO: Ditto Naming #PN#.#IN#\n"), std::string::npos) << progress;

  // "off" leaves the instance names.
  catia5_read_args off;
  off.set_default_read_args();
  off.set_read_arg(9, "off");
  EXPECT_EQ(read(off, progress), (std::vector<std::string>{"bolt.1", "bolt.2", "plate.1", "sub.1", "gone.1"}));

  // A repository that cannot be opened: no "V5" names, a warning.
  catia5_read_args faulted;
  faulted.set_default_read_args();
  faulted.set_read_arg(9, "V5");
  caa_fault_set("CATSettingRepository::GetRepository", 1, E_FAIL);
  EXPECT_EQ(read(faulted, progress), (std::vector<std::string>{"bolt.1", "bolt.2", "plate.1", "sub.1", "gone.1"}));
  EXPECT_NE(progress.find("Warn: Unable to read the CATIA V5 node naming setting"), std::string::npos) << progress;
}

// "detail_naming" names the DESIGN from the root's identity.
TEST_F(Product_naming_read, DetailNamingOfTheRoot) {
  catia5_read_args args;
  args.set_default_read_args();
  args.set_read_arg(10, "PartNumber,Revision");
  std::string progress, design;
  read(args, progress, &design);
  EXPECT_EQ(design, "top_B") << progress;
}

}  // namespace

namespace {

// A child that cannot be asked for its position is named and left out; the
// others are placed.
TEST_F(Product_naming_read, ChildWithoutPositionIsNamedAndLeftOut) {
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document), S_OK);
  {
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    ASSERT_TRUE(roots);
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    ASSERT_NE(list, nullptr);
    CATIProduct_var root((*list)[1]);
    delete list;
    ASSERT_TRUE(root);
    CATListValCATBaseUnknown_var* children = root->GetChildren("CATIProduct");
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->Size(), 4);
    caa_fault_refuse_interface((*children)[2].get(), "CATIMovable");
    delete children;
  }
  document->Release();
  catia5_read_args args;
  args.set_default_read_args();
  std::string progress;
  EXPECT_EQ(read(args, progress), (std::vector<std::string>{"bolt.1", "plate.1", "sub.1", "gone.1"})) << progress;
  EXPECT_NE(progress.find("Error: Failed to read the position of instance bolt.2: it is not placed\n"),
            std::string::npos)
      << progress;
}

}  // namespace

namespace {

// A part document that cannot be set up (no CATInit) gives no detail: its
// instances are named as not read and get no ditto.
TEST_F(Product_naming_read, PartWithoutDetailIsNamedAndNotPlaced) {
  CATDocument* plate = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("plate.CATPart")), plate), S_OK);
  caa_fault_refuse_interface(plate, "CATInit");
  plate->Release();
  catia5_read_args args;
  args.set_default_read_args();
  std::string progress;
  // The sub-product, whose one part gave nothing, has no detail either.
  EXPECT_EQ(read(args, progress), (std::vector<std::string>{"bolt.1", "bolt.2", "gone.1"})) << progress;
  EXPECT_NE(progress.find("Error: Failed to read detail\n"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Error: Whilst reading children\n"), std::string::npos) << progress;
  EXPECT_EQ(run_read_error_flag, 1);
  const std::vector<Account_row> rows = account_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "Dittos");
  EXPECT_EQ(rows[0].not_written, 2);  // plate.1 and sub.1
}

}  // namespace

namespace {

// The assembly report: no file without a path, the three line forms
// verbatim, a second close that does nothing, and a path that cannot be
// opened named by its warning, every line writer then doing nothing.
TEST(Assembly_report, LinesOpenAndClose) {
  Temp_folder folder("gcv_assembly_report");
  assembly_report none;
  open_assembly_report(none, nullptr);
  EXPECT_EQ(none.output.file, nullptr);
  report_line_available(none, "a");

  assembly_report report;
  const std::string path = folder.path("r.txt");
  open_assembly_report(report, path.c_str());
  ASSERT_NE(report.output.file, nullptr);
  report_line_available(report, "/p/sub.CATProduct");
  report_line_hidden(report, "/p/plate.CATPart");
  report_line_not_found(report, "gone");
  report_line_available(report, nullptr);
  close_assembly_report(report);
  close_assembly_report(report);
  EXPECT_EQ(report.output.file, nullptr);
  EXPECT_EQ(read_whole_file(path), "/p/sub.CATProduct;Available\n/p/plate.CATPart;Hidden\n"
                                   "gone;Show ** But file not found on filesystem **\n");

  const std::string nowhere = folder.path("no/such/folder/r.txt");
  const std::string logged = progress_of(folder.path("progress.txt"), [&](std::FILE*) {
    assembly_report failed;
    open_assembly_report(failed, nowhere.c_str());
    EXPECT_EQ(failed.output.file, nullptr);
    report_line_hidden(failed, "x");
    close_assembly_report(failed);
  });
  EXPECT_NE(logged.find("Warning: Unable to open assy report file " + nowhere + "\n"), std::string::npos) << logged;
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
