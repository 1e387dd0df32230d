// CGR files as the shapes of product nodes, read by cv5_gcv: a reference
// of the product document whose shape is a CGR gets the CGR's facets in
// its detail; a CGR that is the cached visualisation of a part stands for
// that part, unless "cache_cgr" asks for the visualisation; a CGR that
// cannot be read leaves a failed detail and the run's read error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/facet_solids.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string data = std::string(GCV_TEST_DATA_DIR);

CATIProduct_var root_of(CATDocument* document) {
  CATIProduct_var root;
  if (CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)}; roots)
    if (CATListValCATBaseUnknown_var* list = roots->GiveDocRoots()) {
      if (list->Size() > 0) root = CATIProduct_var((*list)[1]);
      delete list;
    }
  return root;
}

// What the read gave: the exit, the texts, and per entity type the gco
// ids; the details' tags, types and members.
struct Seen {
  int status = -1;
  std::string screen, progress, report;
  std::map<int, std::vector<int>> of_type;
  struct Detail {
    std::string tag, type;
    std::vector<int> members;
  };
  std::map<int, Detail> details;
  std::vector<int> facets;  // nfac of each FCETSOL
};

std::string text_attribute(GCO_block_struct& block, int id, const char* name) {
  char* value = VXC_get_text_attribute(block.gco_data, id, name);
  const std::string out = value ? value : "";
  std::free(value);
  return out;
}

class Cgr_shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    CATSession* session = nullptr;
    ASSERT_EQ(Create_Session("CgrShapes", session), S_OK);
    ASSERT_FALSE(folder.path().empty());
    fs::copy_file(data + "/caa/cube.CATPart", folder.path("cube.CATPart"));
    fs::copy_file(data + "/caa/cube.cgr", folder.path("cube.cgr"));
  }
  void TearDown() override {
    Delete_Session("CgrShapes");
    caa_reset();
  }

  // A product placing a reference twice, the reference's "Default" shape
  // the file given (of type "cgr"): with `in_part` the reference is the
  // cube part's root, else a reference of the product document itself.
  std::string make_product(const std::string& cgr, bool in_part, const std::string& name = "top") {
    CATDocument* part = nullptr;
    CATIProduct_var reference;
    if (in_part) {
      EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("cube.CATPart")), part), S_OK);
      reference = root_of(part);
      EXPECT_TRUE(reference);
      if (!reference) return std::string();
      EXPECT_EQ(reference->SetPartNumber("cube"), S_OK);
      EXPECT_EQ(reference->AddShapeRepresentation("Default", CATUnicodeString::from_utf8(cgr), "cgr"), S_OK);
      EXPECT_EQ(CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder.path("cube.CATPart"))), S_OK);
    }
    CATDocument* product = nullptr;
    EXPECT_EQ(CATDocumentServices::New("Product", product), S_OK);
    CATIProduct_var top = root_of(product);
    EXPECT_TRUE(top);
    if (!top) return std::string();
    EXPECT_EQ(top->SetPartNumber("top"), S_OK);
    CATIProduct_var first;
    if (in_part) {
      first = top->AddProduct(reference);
    } else {
      first = top->AddNewProduct("bracket");
      EXPECT_TRUE(first);
      if (first) {
        EXPECT_EQ(first->AddShapeRepresentation("Default", CATUnicodeString::from_utf8(cgr), "cgr"), S_OK);
      }
    }
    EXPECT_TRUE(first);
    if (first) {
      EXPECT_TRUE(top->AddProduct(first->GetReferenceProduct()));
    }
    const std::string path = folder.path(name + ".CATProduct");
    EXPECT_EQ(CATDocumentServices::SaveAs(*product, CATUnicodeString::from_utf8(path)), S_OK);
    product->Release();
    if (part) part->Release();
    return path;
  }

  Seen read(const std::string& product, std::vector<std::string> options = {}) {
    std::vector<std::string> argv = {CV5_GCV_PATH, product, folder.path("out.gcv"), "ascii", "assy_report_file",
                                     folder.path("report.txt")};
    argv.insert(argv.end(), options.begin(), options.end());
    Program_setup setup;
    setup.folder = folder.path();
    setup.env = {{"TEMP", folder.path()}, {"VX_TEMP_DIR", folder.path()}};
    const Program_run run = run_program(argv, setup);
    Seen seen;
    seen.status = run.status;
    seen.screen = run.out + run.err;
    seen.progress = read_whole_file(folder.path("out.progya.log"));
    seen.report = read_whole_file(folder.path("report.txt"));
    GCO_block_struct block{};
    if (load_gco_file(folder.path("out.gcv").c_str(), &block) <= 0) {
      ADD_FAILURE() << seen.screen;
      return seen;
    }
    for (int i = 1; i < block.num_ents; ++i) {
      const HEntity_definition& s = block.gco_data[i];
      if (!s.header) continue;
      seen.of_type[s.header->entity_type].push_back(i);
      if (s.header->entity_type == GCO_FCETSOL) seen.facets.push_back(static_cast<const FCETSOL*>(s.entity)->nfac);
      if (s.header->entity_type == GCO_DETAIL) {
        const DETAIL* d = static_cast<const DETAIL*>(s.entity);
        CATUnicodeString tag;
        Seen::Detail& detail = seen.details[i];
        if (VXC_get_gco_data_tag(block.gco_data, i, tag) == 0) detail.tag = tag.utf8();
        detail.type = text_attribute(block, i, "REFASSYTYPE");
        detail.members.assign(d->member_ids, d->member_ids + d->num_ents);
      }
    }
    free_gco_block(&block);
    return seen;
  }

  bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

  Temp_folder folder{"gcv_cgr_shapes"};
};

// A reference of the product whose "Default" shape is a CGR: the CGR is
// read once into one detail, named after the file, that both instances
// place; the report names the file once.
TEST_F(Cgr_shapes, ACgrShapeIsReadIntoTheNodesDetail) {
  const std::string cgr = folder.path("cube.cgr");
  const Seen r = read(make_product(cgr, false));
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  ASSERT_EQ(r.details.size(), 1u) << r.progress;
  const Seen::Detail& detail = r.details.begin()->second;
  EXPECT_EQ(detail.tag, "cube");
  EXPECT_EQ(detail.type, "cgr");
  ASSERT_EQ(detail.members.size(), 1u);
  ASSERT_EQ(r.of_type.count(GCO_FCETSOL), 1u);
  EXPECT_EQ(r.of_type.at(GCO_FCETSOL), detail.members);
  EXPECT_EQ(r.facets, std::vector<int>{12});
  EXPECT_EQ(r.of_type.count(GCO_DITTO) ? r.of_type.at(GCO_DITTO).size() : 0u, 2u);
  EXPECT_EQ(r.report, cgr + ";Available\n");
  EXPECT_FALSE(has(r.progress, "is not read yet")) << r.progress;
}

// A CGR that is not there, or not read ("dont_read_cgr"), leaves the node
// an empty detail and says why; the missing file is a read error of the
// run (exit 4) and is named in its account; "dont_read_cgr" asked for it.
TEST_F(Cgr_shapes, ACgrNotReadLeavesAnEmptyDetail) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> options;
    int status;
  };
  const Case cases[] = {
      {"missing", "missing.cgr", {}, 4},
      {"not a CGR", "cube.CATPart", {}, 4},
      {"dont_read_cgr", "cube.cgr", {"dont_read_cgr"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen r = read(make_product(folder.path(c.file), false, c.options.empty() ? c.file : "kept"), c.options);
    EXPECT_EQ(r.status, c.status) << r.screen << r.progress;
    EXPECT_TRUE(has(r.progress, "Warn: Failed to read part document because its of  cgr type\n")) << r.progress;
    EXPECT_EQ(r.of_type.count(GCO_FCETSOL), 0u);
    ASSERT_EQ(r.details.size(), 1u) << r.progress;
    EXPECT_TRUE(r.details.begin()->second.members.empty());
    EXPECT_EQ(r.details.begin()->second.type, "cgr");
    EXPECT_EQ(has(r.progress, "Warn: Failed to read the CGR file"), c.status == 4) << r.progress;
  }
}

// The cached visualisation of a part: the part is read in its place (its
// B-rep solid, the cache lines), and with "cache_cgr" the visualisation is
// read instead; a structure-only read reads neither and says the part's
// file is used.
TEST_F(Cgr_shapes, ACachedCgrLeadsToItsPart) {
  const std::string product = make_product(folder.path("cube.cgr"), true);
  const std::string part = folder.path("cube.CATPart");
  {
    SCOPED_TRACE("the part");
    const Seen r = read(product);
    EXPECT_EQ(r.status, 0) << r.screen << r.progress;
    EXPECT_TRUE(has(r.progress, "Info: Opened Cached file CATPart " + part + "\n")) << r.progress;
    EXPECT_TRUE(has(r.screen, "    Cached file     : " + part + "\n")) << r.screen;
    EXPECT_EQ(r.of_type.count(GCO_BREPSOL) ? r.of_type.at(GCO_BREPSOL).size() : 0u, 1u);
    EXPECT_EQ(r.of_type.count(GCO_FCETSOL), 0u);
    ASSERT_EQ(r.details.size(), 1u);
    EXPECT_EQ(r.details.begin()->second.type, "CATPart");
  }
  {
    SCOPED_TRACE("cache_cgr");
    const Seen r = read(product, {"cache_cgr"});
    EXPECT_EQ(r.status, 0) << r.screen << r.progress;
    EXPECT_FALSE(has(r.progress, "Cached file")) << r.progress;
    EXPECT_EQ(r.of_type.count(GCO_BREPSOL), 0u);
    EXPECT_EQ(r.facets, std::vector<int>{12});
    ASSERT_EQ(r.details.size(), 1u);
    EXPECT_EQ(r.details.begin()->second.type, "cgr");
  }
  {
    SCOPED_TRACE("struct_read");
    const Seen r = read(product, {"struct_read"});
    EXPECT_TRUE(has(r.progress, "Info: Uses Cached file CATPart " + part + "\n")) << r.progress;
    EXPECT_EQ(r.of_type.count(GCO_BREPSOL), 0u);
    EXPECT_EQ(r.of_type.count(GCO_FCETSOL), 0u);
  }
}

}  // namespace
