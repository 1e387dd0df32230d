// CATProducts made with the layer's product side, read by cv5_gcv and
// checked against the .gcv block read back: one DETAIL per part document,
// one DITTO per instance at its position, nested products as nested
// details, a missing part named as a read error.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catia5/helper_library/colours.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_attributes.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/materials/caa_material.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string data = std::string(GCV_TEST_DATA_DIR);

// A rotation of a third of a turn about (1, 1, 1) (x to y, y to z, z to x),
// then a translation; the matrix row by row as SetCoef takes it.
constexpr double turned[12] = {0, 0, 1, 1, 0, 0, 0, 1, 0, 10.5, -3.25, 7};
// A scale of 2 with a translation.
constexpr double doubled[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, -40, 0.001, 1e-3};
// A quarter turn about Z.
constexpr double quarter[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 100.0 / 3};

CATMathTransformation transformation(const double coef[12]) {
  CATMathTransformation t;
  EXPECT_TRUE(t.SetCoef(coef));
  return t;
}

// A document made or opened in the session, with its root product.
struct Doc {
  CATDocument* document = nullptr;
  CATIProduct_var root;
  Doc() = default;
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;
  ~Doc() { release(); }
  void release() {
    root = CATIProduct_var();
    if (document) document->Release();
    document = nullptr;
  }
  void take_root() {
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    ASSERT_TRUE(roots);
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    ASSERT_NE(list, nullptr);
    root = CATIProduct_var((*list)[1]);
    delete list;
    ASSERT_TRUE(root);
  }
  void make(const char* part_number) {
    ASSERT_EQ(CATDocumentServices::New("Product", document), S_OK);
    take_root();
    ASSERT_EQ(root->SetPartNumber(part_number), S_OK);
  }
  void open(const std::string& path) {
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(path), document), S_OK);
    take_root();
  }
  // A new instance of the other document's root, placed.
  void place(const Doc& part, const double coef[12]) {
    CATIProduct_var instance = root->AddProduct(part.root);
    ASSERT_TRUE(instance);
    CATVar<CATIMovable> movable(instance);
    ASSERT_TRUE(movable);
    ASSERT_EQ(movable->SetPosition(transformation(coef)), S_OK);
  }
  void save(const std::string& path) {
    ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(path)), S_OK);
  }
};

// One entity of the block read back.
struct Ditto_seen {
  int id, detail;
  std::string tag;
  double scale, transform[12];
  char visible = 'y';
  int colour = -1;  // the COLOUR attribute's second value, -1 without one
  bool opacity = false;  // material colours of opacity written
};

struct Read_back {
  int status = -1;
  std::string screen, progress, report;
  std::vector<int> solids;                 // gco ids of the BREPSOLs
  std::map<int, std::vector<int>> details;  // DETAIL id -> members
  std::map<int, std::string> detail_tags;
  std::map<int, std::string> original_names;  // "ORIGDETNAME" of details
  std::map<int, std::string> suppliers;       // "Supplier" of any entity
  std::map<int, std::string> representations;  // "REPRESENTATION" of any entity
  std::vector<Ditto_seen> dittos;
  std::map<int, char> usage;
  std::map<int, int> types;  // entity type of any entity

  const Ditto_seen* ditto(const std::string& tag) const {
    for (const Ditto_seen& d : dittos)
      if (d.tag == tag) return &d;
    return nullptr;
  }
  std::vector<const Ditto_seen*> dittos_of(int detail) const {
    std::vector<const Ditto_seen*> out;
    for (const Ditto_seen& d : dittos)
      if (d.detail == detail) out.push_back(&d);
    return out;
  }
};

std::string tag_of(GCO_block_struct& block, int id) {
  CATUnicodeString tag;
  return VXC_get_gco_data_tag(block.gco_data, id, tag) == 0 ? tag.utf8() : std::string("(none)");
}

// A point placed by a ditto.
CATMathPoint place(const Ditto_seen& d, const CATMathPoint& p) {
  const double* r = d.transform;
  const double s = d.scale;
  return {p.GetX() * s * r[0] + p.GetY() * s * r[3] + p.GetZ() * s * r[6] + r[9],
          p.GetX() * s * r[1] + p.GetY() * s * r[4] + p.GetZ() * s * r[7] + r[10],
          p.GetX() * s * r[2] + p.GetY() * s * r[5] + p.GetZ() * s * r[8] + r[11]};
}

// The chain of dittos places three points where the transformation does.
void expect_places(const std::vector<const Ditto_seen*>& chain, const CATMathTransformation& expected,
                   const char* what) {
  for (const CATMathPoint& p : {CATMathPoint(0, 0, 0), CATMathPoint(1, 0, 0), CATMathPoint(0.5, -2, 3)}) {
    CATMathPoint placed = p;
    for (const Ditto_seen* d : chain) placed = place(*d, placed);
    const CATMathPoint want = expected * p;
    EXPECT_NEAR(placed.GetX(), want.GetX(), 1e-9) << what;
    EXPECT_NEAR(placed.GetY(), want.GetY(), 1e-9) << what;
    EXPECT_NEAR(placed.GetZ(), want.GetZ(), 1e-9) << what;
  }
}

class Product_read : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    CATSession* session = nullptr;
    ASSERT_EQ(Create_Session("ProductFixture", session), S_OK);
    ASSERT_FALSE(folder.path().empty());
    fs::copy_file(data + "/caa/cube.CATPart", folder.path("cube.CATPart"));
    cube.open(folder.path("cube.CATPart"));
    ASSERT_EQ(cube.root->SetPartNumber("cube"), S_OK);
    cube.save(folder.path("cube.CATPart"));
  }
  void TearDown() override {
    cube.release();
    Delete_Session("ProductFixture");
    caa_reset();
  }

  // cv5_gcv on the product, the .gcv file read back.
  void read(const std::string& product, Read_back& out, std::vector<std::string> options = {},
            bool output = true) {
    std::vector<std::string> argv = {CV5_GCV_PATH, product, folder.path("out.gcv"), "ascii", "assy_report_file",
                                     folder.path("report.txt")};
    argv.insert(argv.end(), options.begin(), options.end());
    Program_setup setup;
    setup.folder = folder.path();
    setup.env = {{"TEMP", folder.path()}, {"VX_TEMP_DIR", folder.path()}};
    const Program_run run = run_program(argv, setup);
    out.status = run.status;
    out.screen = run.out + run.err;
    out.progress = read_whole_file(folder.path("out.progya.log"));
    out.report = read_whole_file(folder.path("report.txt"));
    if (!output) {
      EXPECT_FALSE(fs::exists(folder.path("out.gcv")));
      return;
    }
    GCO_block_struct block{};
    ASSERT_GT(load_gco_file(folder.path("out.gcv").c_str(), &block), 0) << out.screen;
    for (int i = 1; i < block.num_ents; ++i) {
      const HEntity_definition& s = block.gco_data[i];
      if (!s.header) continue;
      out.usage[i] = s.header->usage;
      out.types[i] = s.header->entity_type;
      if (s.header->entity_type == GCO_BREPSOL) out.solids.push_back(i);
      if (char* supplier = VXC_get_text_attribute(block.gco_data, i, "Supplier")) {
        out.suppliers[i] = supplier;
        std::free(supplier);
      }
      if (char* representation = VXC_get_text_attribute(block.gco_data, i, "REPRESENTATION")) {
        out.representations[i] = representation;
        std::free(representation);
      }
      if (s.header->entity_type == GCO_DETAIL) {
        const DETAIL* d = static_cast<const DETAIL*>(s.entity);
        out.details[i] = std::vector<int>(d->member_ids, d->member_ids + d->num_ents);
        out.detail_tags[i] = tag_of(block, i);
        if (char* original = VXC_get_text_attribute(block.gco_data, i, "ORIGDETNAME")) {
          out.original_names[i] = original;
          std::free(original);
        }
      }
      if (s.header->entity_type == GCO_DITTO) {
        const DITTO* d = static_cast<const DITTO*>(s.entity);
        Ditto_seen seen{i, d->detail_id, tag_of(block, i), d->scale, {}};
        std::copy(d->transform, d->transform + 12, seen.transform);
        seen.visible = s.header->visible;
        int given = 0, value = 0;
        seen.opacity = get_material_colours(block.gco_data, i, 99991006, given, value) == 1;
        for (int a = 0; s.attributes && a < s.attributes->count; ++a)
          if (s.attributes->items[a].code == 1002 && s.attributes->items[a].nvalues == 2)
            seen.colour = s.attributes->items[a].values[1].i;
        out.dittos.push_back(seen);
      }
    }
    free_gco_block(&block);
  }

  Temp_folder folder{"gcv_product_read"};
  Doc cube;
};

// The splices of a sub-product's document are read after its children,
// as members of its detail used as geometry.
TEST_F(Product_read, TheSplicesOfASubProductAreMembersOfItsDetail) {
  for (const char* name : {"harness.CATProduct", "w1.CATPart", "w2.CATPart", "w3.CATPart"})
    fs::copy_file(data + "/caa/harness/" + name, folder.path(name));
  Doc harness, top;
  harness.open(folder.path("harness.CATProduct"));
  top.make("top");
  top.place(harness, quarter);
  top.save(folder.path("top.CATProduct"));
  for (const bool on : {true, false}) {
    Read_back r;
    std::vector<std::string> options;
    if (on) options.push_back("read_esplice");
    read(folder.path("top.CATProduct"), r, options);
    EXPECT_EQ(r.status, 0) << r.screen << r.progress;
    int sub = -1;
    for (const auto& [id, tag] : r.detail_tags)
      if (tag == "Harness") sub = id;
    ASSERT_GE(sub, 0) << on;
    int splices = 0;
    for (int member : r.details[sub])
      if (r.types[member] == GCO_DIMENSION2) {
        ++splices;
        EXPECT_EQ(r.usage[member], 'g');
      }
    EXPECT_EQ(splices, on ? 1 : 0) << on;
  }
}

// A builder of one case: the product documents, and the path read.
using Build = std::function<std::string(Product_read& fixture, Doc& cube, const Temp_folder& folder)>;

TEST_F(Product_read, OnePartTwiceIsOneDetailUnderTwoDittos) {
  Doc top;
  top.make("top");
  top.place(cube, turned);
  top.place(cube, doubled);
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  ASSERT_EQ(r.solids.size(), 1u);
  ASSERT_EQ(r.details.size(), 1u);
  const int detail = r.details.begin()->first;
  EXPECT_EQ(r.details.begin()->second, std::vector<int>{r.solids[0]});
  EXPECT_EQ(r.detail_tags[detail], "cube");
  EXPECT_EQ(r.usage[r.solids[0]], 'g');
  ASSERT_EQ(r.dittos.size(), 2u);
  const Ditto_seen* first = r.ditto("cube.1");
  const Ditto_seen* second = r.ditto("cube.2");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->detail, detail);
  EXPECT_EQ(second->detail, detail);
  EXPECT_EQ(r.usage[first->id], 'n');
  EXPECT_NEAR(first->scale, 1.0, 1e-12);
  EXPECT_NEAR(second->scale, 2.0, 1e-12);
  // The rows are the images of the axes: x goes to y.
  const double x_image[3] = {0, 1, 0};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(first->transform[k], x_image[k], 1e-12);
  expect_places({first}, transformation(turned), "cube.1");
  expect_places({second}, transformation(doubled), "cube.2");
  // The part was read once.
  EXPECT_EQ(r.report, folder.path("cube.CATPart") + ";Available\n");
}

TEST_F(Product_read, NestedProductIsReadOnceAndItsChainPlacesThePart) {
  Doc sub, top;
  sub.make("sub");
  sub.place(cube, quarter);
  sub.save(folder.path("sub.CATProduct"));
  top.make("top");
  top.place(sub, turned);
  top.place(sub, doubled);
  top.place(cube, doubled);
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  ASSERT_EQ(r.solids.size(), 1u);
  ASSERT_EQ(r.details.size(), 2u);
  int part = -1, assembly = -1;
  for (const auto& [id, tag] : r.detail_tags) (tag == "cube" ? part : assembly) = id;
  ASSERT_GE(part, 0);
  ASSERT_GE(assembly, 0);
  EXPECT_EQ(r.detail_tags[assembly], "sub");
  const std::vector<const Ditto_seen*> in_sub = r.dittos_of(part);
  ASSERT_EQ(in_sub.size(), 2u);  // cube.1 in sub, cube.1 at the top
  const Ditto_seen* inner = r.ditto("cube.1");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(r.details[assembly], std::vector<int>{inner->id});
  EXPECT_EQ(r.usage[inner->id], 'g');
  const std::vector<const Ditto_seen*> subs = r.dittos_of(assembly);
  ASSERT_EQ(subs.size(), 2u);
  expect_places({inner, r.ditto("sub.1")}, transformation(turned) * transformation(quarter), "sub.1/cube.1");
  expect_places({inner, r.ditto("sub.2")}, transformation(doubled) * transformation(quarter), "sub.2/cube.1");
  // The sub-product and the part are each read once.
  EXPECT_EQ(r.report, folder.path("sub.CATProduct") + ";Available\n" + folder.path("cube.CATPart") + ";Available\n");
}

// The shipped products: the cubes (one part, two instances) and the top
// product with its bolt twice, a sub-product and a part whose file is gone.
TEST_F(Product_read, ShippedProductsGiveTheirDetailsDittosAndReport) {
  fs::create_directories(folder.path("cubes"));
  fs::create_directories(folder.path("product"));
  for (const char* name : {"cube.CATPart", "cubes.CATProduct"})
    fs::copy_file(data + "/caa/cubes/" + name, folder.path(std::string("cubes/") + name));
  for (const char* name : {"bolt.CATPart", "plate.CATPart", "sub.CATProduct", "top.CATProduct"})
    fs::copy_file(data + "/caa/product/" + name, folder.path(std::string("product/") + name));

  Read_back cubes;
  read(folder.path("cubes/cubes.CATProduct"), cubes);
  EXPECT_EQ(cubes.status, 0) << cubes.screen;
  ASSERT_EQ(cubes.solids.size(), 1u);
  ASSERT_EQ(cubes.details.size(), 1u);
  EXPECT_EQ(cubes.details.begin()->second, std::vector<int>{cubes.solids[0]});
  const Ditto_seen* one = cubes.ditto("cube.1");
  const Ditto_seen* two = cubes.ditto("cube.2");
  ASSERT_TRUE(one && two);
  // caa_doc_report lists cube.2 at "coef 0 -1 0 1 0 0 0 0 1 30 5 2.5" (row
  // by row): X goes to Y.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double two_placed[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 30, 5, 2.5};
  for (int k = 0; k < 12; ++k) {
    EXPECT_NEAR(one->transform[k], identity[k], 1e-12) << k;
    EXPECT_NEAR(two->transform[k], two_placed[k], 1e-12) << k;
  }

  Read_back top;
  read(folder.path("product/top.CATProduct"), top);
  EXPECT_EQ(top.status, 4) << top.screen;
  EXPECT_NE(top.progress.find(folder.path("product/gone.CATPart")), std::string::npos) << top.progress;
  int bolt = -1, sub = -1, plate = -1, gone = -1;
  for (const auto& [id, tag] : top.detail_tags) {
    if (tag == "bolt") bolt = id;
    if (tag == "sub") sub = id;
    if (tag == "plate") plate = id;
    if (tag == "gone.1") gone = id;
  }
  ASSERT_TRUE(bolt > 0 && sub > 0 && plate > 0 && gone > 0) << top.progress;
  const std::vector<const Ditto_seen*> bolts = top.dittos_of(bolt);
  ASSERT_EQ(bolts.size(), 2u);
  EXPECT_NEAR(bolts[0]->scale, 1.0, 1e-12);
  EXPECT_NEAR(bolts[1]->scale, 2.0, 1e-12);
  EXPECT_EQ(top.dittos_of(sub).size(), 1u);
  EXPECT_EQ(top.dittos_of(gone).size(), 1u);
  EXPECT_TRUE(top.details[gone].empty());
  EXPECT_EQ(top.report, folder.path("product/bolt.CATPart") + ";Available\n" + folder.path("product/sub.CATProduct") +
                            ";Available\n" + folder.path("product/plate.CATPart") +
                            ";Available\ngone;Show ** But file not found on filesystem **\n");

  // With "off_ditto" the structure is exploded into plain entities.
  Read_back flat;
  read(folder.path("cubes/cubes.CATProduct"), flat, {"off_ditto"});
  EXPECT_EQ(flat.status, 0) << flat.screen;
  EXPECT_EQ(flat.solids.size(), 2u);
  EXPECT_TRUE(flat.details.empty());
  EXPECT_TRUE(flat.dittos.empty());
  EXPECT_NE(flat.progress.find("Following explosion of structure:-"), std::string::npos);
}

// A sub-product named like the part it holds: its detail is named with its
// gco id appended and keeps its name as "ORIGDETNAME"; placed twice, it is
// read once.
TEST_F(Product_read, ProductNamedLikeItsPart) {
  Doc sub, top;
  sub.make("cube");
  sub.place(cube, quarter);
  sub.save(folder.path("holder.CATProduct"));
  top.make("top");
  top.place(sub, turned);
  top.place(sub, doubled);
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  ASSERT_EQ(r.details.size(), 2u);
  ASSERT_EQ(r.original_names.size(), 1u);
  const int holder = r.original_names.begin()->first;
  EXPECT_EQ(r.original_names[holder], "cube");
  EXPECT_EQ(r.detail_tags[holder], "cube." + std::to_string(holder));
  EXPECT_EQ(r.dittos_of(holder).size(), 2u);
}

// The attributes of the part's root product go on its detail, those of an
// instance on its ditto.
TEST_F(Product_read, AttributesOfPartsAndInstances) {
  auto supplier = [](const CATIProduct_var& product, const char* value) {
    CATVar<CATISpecAttrAccess> access{CATBaseUnknown_var(product)};
    ASSERT_TRUE(access);
    CATISpecAttrKey key;
    ASSERT_EQ(access->AddAttribute("Supplier", tk_string, key), S_OK);
    ASSERT_EQ(access->SetString(key, value), S_OK);
  };
  supplier(cube.root, "ACME");
  cube.save(folder.path("cube.CATPart"));
  Doc top;
  top.make("top");
  top.place(cube, turned);
  top.place(cube, doubled);
  CATListValCATBaseUnknown_var* children = top.root->GetChildren();
  ASSERT_NE(children, nullptr);
  supplier(CATIProduct_var((*children)[2]), "Bolts Ltd");
  delete children;
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  ASSERT_EQ(r.details.size(), 1u);
  const int detail = r.details.begin()->first;
  const Ditto_seen* second = r.ditto("cube.2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(r.suppliers, (std::map<int, std::string>{{detail, "ACME"}, {second->id, "Bolts Ltd"}}));
  // The properties of each instance as the walk reads them.
  for (const char* line : {"Info: Part Number         : cube\n", "Info: Instance Name       : cube.2\n",
                           "Info: DescriptionInst     : \n", "Info: Representation 1    : Default (Default)\n"})
    EXPECT_NE(r.progress.find(line), std::string::npos) << line << r.progress;
}

// A flexible sub-product is read again for its instance; the part inside
// stays one detail.
TEST_F(Product_read, FlexibleSubProductIsReadPerInstance) {
  Doc sub, top;
  sub.make("sub");
  sub.place(cube, quarter);
  sub.save(folder.path("sub.CATProduct"));
  top.make("top");
  top.place(sub, turned);
  top.place(sub, doubled);
  CATListValCATBaseUnknown_var* children = top.root->GetChildren();
  ASSERT_NE(children, nullptr);
  CATVar<CATIBlockMovable> flexible{(*children)[2]};
  delete children;
  ASSERT_TRUE(flexible);
  ASSERT_EQ(flexible->SetFlexible(TRUE_CAA), S_OK);
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  EXPECT_EQ(r.solids.size(), 1u);
  int subs = 0;
  for (const auto& [id, tag] : r.detail_tags) subs += tag == "sub";
  EXPECT_EQ(subs, 2);
  EXPECT_EQ(r.details.size(), 3u);
  EXPECT_NE(r.progress.find("Info: Is Flexible         : True\n"), std::string::npos);
  const Ditto_seen* second = r.ditto("sub.2");
  ASSERT_NE(second, nullptr);
  expect_places({r.dittos_of(r.details.begin()->first)[1], second}, transformation(doubled) * transformation(quarter),
                "sub.2/cube.1");
}

// A hidden instance is not read (a "Hidden" line in the report) unless
// hidden structure is asked for ("noshow_struct"), when its ditto is not
// visible; an instance's own colour goes on its ditto.
TEST_F(Product_read, HiddenInstancesAndColours) {
  Doc top;
  top.make("top");
  top.place(cube, turned);
  top.place(cube, doubled);
  CATListValCATBaseUnknown_var* children = top.root->GetChildren();
  ASSERT_NE(children, nullptr);
  CATVar<CATIVisProperties> first{(*children)[1]}, second{(*children)[2]};
  delete children;
  ASSERT_TRUE(first && second);
  CATVisPropertiesValues values;
  ASSERT_EQ(values.SetColor(255, 0, 0), S_OK);
  ASSERT_EQ(first->SetPropertiesAtt(values, CATVPColor, CATVPAsm), S_OK);
  CATVisPropertiesValues hidden;
  ASSERT_EQ(hidden.SetShowAttr(CATNoShowAttr), S_OK);
  ASSERT_EQ(second->SetPropertiesAtt(hidden, CATVPShow, CATVPGlobalType), S_OK);
  // An instance carries no other kind.
  EXPECT_EQ(second->SetPropertiesAtt(values, CATVPColor, CATVPMesh), E_FAIL);
  top.save(folder.path("top.CATProduct"));

  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  ASSERT_EQ(r.dittos.size(), 1u);
  EXPECT_EQ(r.dittos[0].tag, "cube.1");
  EXPECT_EQ(r.dittos[0].colour, 0xFF0000);
  EXPECT_EQ(r.report, folder.path("cube.CATPart") + ";Available\n" + folder.path("cube.CATPart") + ";Hidden\n");
  EXPECT_NE(r.progress.find("Info: Ditto               : 0.2 Not in show\n"), std::string::npos) << r.progress;
  EXPECT_EQ(r.progress.find("Whilst reading children"), std::string::npos);

  Read_back all;
  read(folder.path("top.CATProduct"), all, {"noshow_struct"});
  EXPECT_EQ(all.status, 0) << all.screen;
  ASSERT_EQ(all.dittos.size(), 2u);
  ASSERT_NE(all.ditto("cube.2"), nullptr);
  EXPECT_EQ(all.ditto("cube.2")->visible, 'n');
  EXPECT_EQ(all.ditto("cube.2")->colour, -1);
  // Material colours on every ditto, own colour or not.
  EXPECT_TRUE(all.ditto("cube.2")->opacity);
  EXPECT_TRUE(all.ditto("cube.1")->opacity);
  EXPECT_EQ(all.ditto("cube.1")->visible, 'y');
}

// "depth" limits the documents read below the root; a filter list keeps
// the root's children whose part numbers begin with one of its lines.
TEST_F(Product_read, DepthAndFilterList) {
  Doc sub, top, ab;
  sub.make("sub");
  sub.place(cube, quarter);
  sub.save(folder.path("sub.CATProduct"));
  fs::copy_file(folder.path("cube.CATPart"), folder.path("ab.CATPart"));
  ab.open(folder.path("ab.CATPart"));
  ASSERT_EQ(ab.root->SetPartNumber("AB1"), S_OK);
  ab.save(folder.path("ab.CATPart"));
  top.make("top");
  top.place(sub, turned);
  top.place(ab, doubled);
  top.save(folder.path("top.CATProduct"));

  Read_back one;
  read(folder.path("top.CATProduct"), one, {"depth", "1"});
  EXPECT_EQ(one.status, 0) << one.screen;
  ASSERT_EQ(one.details.size(), 2u);  // AB1, and sub without members
  int sub_detail = -1;
  for (const auto& [id, tag] : one.detail_tags)
    if (tag == "sub") sub_detail = id;
  ASSERT_GT(sub_detail, 0);
  EXPECT_TRUE(one.details[sub_detail].empty());
  EXPECT_EQ(one.dittos.size(), 2u);
  EXPECT_EQ(one.progress.find("Whilst reading children"), std::string::npos) << one.progress;

  // "depth" 0 reads no child: no data.
  fs::remove(folder.path("out.gcv"));
  Read_back none;
  read(folder.path("top.CATProduct"), none, {"depth", "0"}, false);
  EXPECT_EQ(none.status, 5) << none.screen;
  EXPECT_NE(none.screen.find("No data written"), std::string::npos) << none.screen;

  std::ofstream(folder.path("filter.txt")) << "AB\n";
  Read_back filtered;
  read(folder.path("top.CATProduct"), filtered, {"filter_list", folder.path("filter.txt")});
  EXPECT_EQ(filtered.status, 0) << filtered.screen;
  ASSERT_EQ(filtered.dittos.size(), 1u);
  EXPECT_EQ(filtered.dittos[0].tag, "AB1.1");
  ASSERT_EQ(filtered.details.size(), 1u);
  EXPECT_EQ(filtered.detail_tags.begin()->second, "AB1");
}

// The cases of a part reached by two links, and of parts that cannot be
// read: the path read, the exit, and what must hold.
struct Link_case {
  const char* name;
  Build build;
  int status;
  int details;     // DETAIL entities
  int solids;      // BREPSOL entities
  const char* named;  // in the progress file, or null
};

void PrintTo(const Link_case& c, std::ostream* os) { *os << c.name; }

// Replaces the path of the links to `from` in a saved product text.
void relink(const std::string& product, const std::string& from, const std::string& to) {
  std::string text = read_whole_file(product);
  const std::string old = "t" + std::to_string(from.size()) + ":" + from + " ";
  const std::size_t at = text.find(old);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, old.size(), "t" + std::to_string(to.size()) + ":" + to + " ");
  std::ofstream(product, std::ios::binary) << text;
}

const std::vector<Link_case>& link_cases() {
  static const std::vector<Link_case> cases = {
      {"a relative and an absolute link to one part share its detail",
       [](Product_read&, Doc& cube, const Temp_folder& folder) {
         fs::create_directories(folder.path("asm"));
         Doc sub, top;
         sub.make("sub");
         sub.place(cube, quarter);
         sub.save(folder.path("asm/sub.CATProduct"));
         relink(folder.path("asm/sub.CATProduct"), "../cube.CATPart", folder.path("cube.CATPart"));
         top.make("top");
         top.place(cube, turned);
         top.place(sub, doubled);
         top.save(folder.path("top.CATProduct"));
         EXPECT_NE(read_whole_file(folder.path("asm/sub.CATProduct")).find(":" + folder.path("cube.CATPart")),
                   std::string::npos);
         return folder.path("top.CATProduct");
       },
       0, 2, 1, nullptr},
      {"a missing part keeps an empty detail and its ditto, and is a read error",
       [](Product_read&, Doc& cube, const Temp_folder& folder) {
         fs::copy_file(folder.path("cube.CATPart"), folder.path("gone.CATPart"));
         Doc gone, top;
         gone.open(folder.path("gone.CATPart"));
         top.make("top");
         top.place(cube, turned);
         top.place(gone, doubled);
         top.save(folder.path("top.CATProduct"));
         fs::remove(folder.path("gone.CATPart"));
         return folder.path("top.CATProduct");
       },
       4, 2, 1, "gone.CATPart not found or not readable"},
      {"an unreadable part is named the same way",
       [](Product_read&, Doc& cube, const Temp_folder& folder) {
         fs::copy_file(folder.path("cube.CATPart"), folder.path("bad.CATPart"));
         Doc bad, top;
         bad.open(folder.path("bad.CATPart"));
         top.make("top");
         top.place(cube, turned);
         top.place(bad, doubled);
         top.save(folder.path("top.CATProduct"));
         std::ofstream(folder.path("bad.CATPart"), std::ios::binary) << "not a document\n";
         return folder.path("top.CATProduct");
       },
       4, 2, 1, "bad.CATPart not found or not readable"},
      // The part number names a readable part: the walk never opens a
      // file by a product's name, only what the links name.
      {"a missing part named like an existing file is not looked up by its name",
       [](Product_read&, Doc&, const Temp_folder& folder) {
         fs::copy_file(folder.path("cube.CATPart"), folder.path("gone.CATPart"));
         Doc gone, top;
         gone.open(folder.path("gone.CATPart"));
         EXPECT_EQ(gone.root->SetPartNumber(CATUnicodeString::from_utf8(folder.path("cube.CATPart"))), S_OK);
         gone.save(folder.path("gone.CATPart"));
         top.make("top");
         top.place(gone, doubled);
         top.save(folder.path("top.CATProduct"));
         fs::remove(folder.path("gone.CATPart"));
         return folder.path("top.CATProduct");
       },
       4, 1, 0, "gone.CATPart not found or not readable"},
  };
  return cases;
}

class Product_links : public Product_read, public ::testing::WithParamInterface<Link_case> {};

TEST_P(Product_links, DetailsDittosAndExit) {
  const Link_case& c = GetParam();
  const std::string path = c.build(*this, cube, folder);
  Read_back r;
  read(path, r);
  EXPECT_EQ(r.status, c.status) << r.screen;
  EXPECT_EQ(static_cast<int>(r.details.size()), c.details);
  EXPECT_EQ(static_cast<int>(r.solids.size()), c.solids);
  // Every DITTO places a DETAIL of the block.
  for (const Ditto_seen& d : r.dittos) EXPECT_EQ(r.details.count(d.detail), 1u) << d.tag;
  if (c.named) {
    EXPECT_NE(r.progress.find(c.named), std::string::npos) << r.progress;
    EXPECT_NE(r.screen.find("Documents    1        0        0          1"), std::string::npos) << r.screen;
  } else {
    EXPECT_EQ(r.progress.find("Broken link"), std::string::npos) << r.progress;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Product_links, ::testing::ValuesIn(link_cases()),
                         [](const ::testing::TestParamInfo<Link_case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace

namespace {

// A CATIA V4 model as the "Default" shape of two product references of the
// same part number in two documents: the model is read once, into one
// detail that both instances place; the second is found in the product
// tree.  A model that cannot be read leaves an empty detail and the run's
// error.
TEST_F(Product_read, ACatiaV4ModelShapeIsReadOnceForTwoNodes) {
  struct Case {
    const char* name;
    std::string model;
    bool readable;
    int members;  // the model's standalone entities but its text (the Text
                  // class is off for a referenced model)
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"wireframe", data + "/catia4/wireframe.model", true, 10, {}},
      {"missing", folder.path("missing.model"), false, 0, {}},
      // A structure-only read makes the detail without reading the model.
      {"structure", data + "/catia4/wireframe.model", true, 0, {"struct_read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = folder.path(c.name);
    for (const char* side : {"_a", "_b"}) {
      Doc shape;
      shape.make("wireframe");
      ASSERT_EQ(shape.root->AddShapeRepresentation("Default", CATUnicodeString::from_utf8(c.model), "model"), S_OK);
      shape.save(stem + side + ".CATProduct");
    }
    Doc a, b, top;
    a.open(stem + "_a.CATProduct");
    b.open(stem + "_b.CATProduct");
    top.make("top");
    top.place(a, turned);
    top.place(b, doubled);
    top.save(stem + "_top.CATProduct");
    Read_back r;
    read(stem + "_top.CATProduct", r, c.options);
    if (!c.readable) {
      // The two nodes keep their empty detail; the run says the read failed.
      EXPECT_EQ(r.status, 4) << r.screen;
      EXPECT_NE(r.progress.find("Warn: Failed to read part document because its of "), std::string::npos) << r.progress;
      EXPECT_NE(r.screen.find("missing.model"), std::string::npos) << r.screen;
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.screen << r.progress;
    ASSERT_EQ(r.details.size(), 1u) << r.progress;
    const int detail = r.details.begin()->first;
    EXPECT_EQ(static_cast<int>(r.details.begin()->second.size()), c.members);
    EXPECT_EQ(r.dittos_of(detail).size(), 2u);
    EXPECT_NE(r.progress.find("Info: Linked reference already read gco id " + std::to_string(detail)),
              std::string::npos)
        << r.progress;
    // The model was read once.
    EXPECT_EQ(r.report, c.model + ";Available\n");
  }
}

}  // namespace

namespace {

// Two sub-products whose own "Default" shape is the same CATIA V4 model,
// beside their part: the model is read once, into a detail below the
// first, and each sub-product's detail holds a ditto of it at its origin
// beside the part's ditto.
TEST_F(Product_read, TheLinkedCatiaV4ModelOfSubProductsIsReadOnce) {
  const std::string model = data + "/catia4/wireframe.model";
  for (const char* side : {"a", "b"}) {
    Doc sub;
    sub.make((std::string("sub_") + side).c_str());
    sub.place(cube, turned);
    ASSERT_EQ(sub.root->AddShapeRepresentation("Default", CATUnicodeString::from_utf8(model), "model"), S_OK);
    sub.save(folder.path(std::string("sub_") + side + ".CATProduct"));
  }
  Doc a, b, top;
  a.open(folder.path("sub_a.CATProduct"));
  b.open(folder.path("sub_b.CATProduct"));
  top.make("top");
  top.place(a, turned);
  top.place(b, doubled);
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  // The cube, the model, and the two sub-products.
  ASSERT_EQ(r.details.size(), 4u) << r.progress;
  int model_detail = -1;
  for (const auto& [id, tag] : r.detail_tags)
    if (tag == "wireframe") model_detail = id;
  ASSERT_GT(model_detail, 0) << r.progress;
  EXPECT_EQ(r.details[model_detail].size(), 10u);
  const std::vector<const Ditto_seen*> placed = r.dittos_of(model_detail);
  ASSERT_EQ(placed.size(), 2u);
  for (const Ditto_seen* d : placed) {
    EXPECT_EQ(d->tag, model);
    EXPECT_NEAR(d->scale, 1.0, 1e-12);
    expect_places({d}, CATMathTransformation(), "the model's ditto");
    // Each sub-product's detail holds its ditto.
    int holders = 0;
    for (const auto& [id, members] : r.details)
      for (const int m : members)
        if (m == d->id) ++holders;
    EXPECT_EQ(holders, 1);
  }
  EXPECT_NE(r.progress.find("Info: Linked reference already read gco id " + std::to_string(model_detail)),
            std::string::npos)
      << r.progress;
}

}  // namespace

namespace {

// The absolute position of every instance below the product, by the path
// of instance names from the root ("sub.1/cube.1"), as the layer gives it.
void absolute_positions(const CATIProduct_var& product, const std::string& prefix,
                        std::map<std::string, CATMathTransformation>& out) {
  CATListValCATBaseUnknown_var* children = product->GetChildren("CATIProduct");
  if (!children) return;
  for (int k = 1; k <= children->Size(); ++k) {
    CATIProduct_var child((*children)[k]);
    CATUnicodeString name;
    if (!child || FAILED(child->GetPrdInstanceName(name))) continue;
    const std::string path = prefix.empty() ? name.utf8() : prefix + "/" + name.utf8();
    CATVar<CATIMovable> movable{CATBaseUnknown_var(child)};
    if (movable) out[path] = movable->GetAbsPosition();
    absolute_positions(child, path, out);
  }
  delete children;
}

// Every chain of dittos from the top of the block down, by the path of
// their tags: the chain from the innermost ditto out.
void ditto_chains(const Read_back& r, const Ditto_seen& d, const std::string& prefix,
                  std::vector<const Ditto_seen*> outer, std::map<std::string, std::vector<const Ditto_seen*>>& out) {
  const std::string path = prefix.empty() ? d.tag : prefix + "/" + d.tag;
  outer.insert(outer.begin(), &d);
  out[path] = outer;
  const auto members = r.details.find(d.detail);
  if (members == r.details.end()) return;
  for (int m : members->second)
    for (const Ditto_seen& inner : r.dittos)
      if (inner.id == m) ditto_chains(r, inner, path, outer, out);
}

std::map<std::string, std::vector<const Ditto_seen*>> top_chains(const Read_back& r) {
  std::map<std::string, std::vector<const Ditto_seen*>> chains;
  for (const Ditto_seen& d : r.dittos)
    if (r.usage.at(d.id) == 'n') ditto_chains(r, d, "", {}, chains);
  return chains;
}

// Two levels of sub-products, a part placed at several depths and scales:
// every ditto composed up its chain stands where the layer places the
// instance.
TEST_F(Product_read, DittoChainsGiveTheAbsolutePositions) {
  Doc inner, sub, top;
  inner.make("inner");
  inner.place(cube, doubled);
  inner.place(cube, turned);
  inner.save(folder.path("inner.CATProduct"));
  sub.make("sub");
  sub.place(inner, quarter);
  sub.place(cube, turned);
  sub.save(folder.path("sub.CATProduct"));
  top.make("top");
  top.place(sub, turned);
  top.place(sub, doubled);
  top.place(inner, quarter);
  top.save(folder.path("top.CATProduct"));
  std::map<std::string, CATMathTransformation> absolute;
  absolute_positions(top.root, "", absolute);
  ASSERT_EQ(absolute.size(), 13u);

  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  const auto chains = top_chains(r);
  ASSERT_EQ(chains.size(), absolute.size());
  for (const auto& [path, position] : absolute) {
    const auto chain = chains.find(path);
    ASSERT_NE(chain, chains.end()) << path;
    expect_places(chain->second, position, path.c_str());
  }
}

// A component selection: "component" reads the first part of that part
// number where it stands and nothing else, without structure;
// "subassy" reads each component of that part number with its structure,
// its ditto at the top of the block at its absolute position; "components"
// does the same and explodes the structure; "entity_list" matches nothing,
// so nothing below the root makes a detail.
TEST_F(Product_read, ComponentSelections) {
  Doc sub, top, ab;
  fs::copy_file(folder.path("cube.CATPart"), folder.path("ab.CATPart"));
  ab.open(folder.path("ab.CATPart"));
  ASSERT_EQ(ab.root->SetPartNumber("AB1"), S_OK);
  ab.save(folder.path("ab.CATPart"));
  sub.make("sub");
  sub.place(cube, quarter);
  sub.place(ab, turned);
  sub.save(folder.path("sub.CATProduct"));
  top.make("top");
  top.place(sub, turned);
  top.place(ab, doubled);
  top.place(cube, doubled);
  top.place(sub, quarter);
  top.save(folder.path("top.CATProduct"));
  std::map<std::string, CATMathTransformation> absolute;
  absolute_positions(top.root, "", absolute);

  // Mode 1: the cube inside sub, read on its own: its solid at the top.
  Read_back one;
  read(folder.path("top.CATProduct"), one, {"component", "cube"});
  EXPECT_EQ(one.status, 0) << one.screen;
  EXPECT_EQ(one.solids.size(), 1u);
  EXPECT_TRUE(one.details.empty());
  EXPECT_TRUE(one.dittos.empty());
  ASSERT_EQ(one.solids.size(), 1u);
  EXPECT_EQ(one.usage[one.solids[0]], 'n');
  EXPECT_EQ(one.report, folder.path("sub.CATProduct") + ";Available\n" + folder.path("cube.CATPart") + ";Available\n");
  // The part number compares as the platform compares, the case of ASCII
  // letters aside.
  Read_back upper;
  read(folder.path("top.CATProduct"), upper, {"component", "CUBE"});
  EXPECT_EQ(upper.solids.size(), 1u);
  EXPECT_EQ(upper.report, one.report);

  // Mode 3: every AB1, under both instances of sub and at the top, one
  // detail placed three times at the top of the block; nothing else read.
  Read_back subassy;
  read(folder.path("top.CATProduct"), subassy, {"subassy", "AB1"});
  EXPECT_EQ(subassy.status, 0) << subassy.screen;
  ASSERT_EQ(subassy.details.size(), 1u);
  EXPECT_EQ(subassy.detail_tags.begin()->second, "AB1");
  ASSERT_EQ(subassy.dittos.size(), 3u);
  for (const Ditto_seen& d : subassy.dittos) {
    EXPECT_EQ(subassy.usage[d.id], 'n') << d.tag;
    EXPECT_EQ(d.detail, subassy.details.begin()->first) << d.tag;
  }
  // In the walk's order.
  expect_places({&subassy.dittos[0]}, absolute.at("sub.1/AB1.1"), "sub.1/AB1.1");
  expect_places({&subassy.dittos[1]}, absolute.at("AB1.1"), "AB1.1");
  expect_places({&subassy.dittos[2]}, absolute.at("sub.2/AB1.1"), "sub.2/AB1.1");

  // Mode 3 on a sub-product: it is read with its structure.
  Read_back whole;
  read(folder.path("top.CATProduct"), whole, {"subassy", "sub"});
  EXPECT_EQ(whole.status, 0) << whole.screen;
  EXPECT_EQ(whole.details.size(), 3u);  // sub, cube, AB1
  const auto sub_chains = top_chains(whole);
  EXPECT_EQ(sub_chains.size(), 6u);  // sub.1 and sub.2 with their two parts
  for (const auto& [path, chain] : sub_chains) expect_places(chain, absolute.at(path), path.c_str());

  // Mode 2: the same components, exploded into plain entities.
  Read_back flat;
  read(folder.path("top.CATProduct"), flat, {"components", "AB1"});
  EXPECT_EQ(flat.status, 0) << flat.screen;
  EXPECT_EQ(flat.solids.size(), 3u);
  EXPECT_TRUE(flat.details.empty());
  EXPECT_TRUE(flat.dittos.empty());
  EXPECT_NE(flat.progress.find("Following explosion of structure:-"), std::string::npos);

  // Mode 4: no part is read, so there is no data.
  fs::remove(folder.path("out.gcv"));
  Read_back none;
  read(folder.path("top.CATProduct"), none, {"entity_list", "AB1"}, false);
  EXPECT_EQ(none.status, 5) << none.screen;
  EXPECT_EQ(none.progress.find("Failed to read detail"), std::string::npos) << none.progress;
}

}  // namespace

namespace {

// A part with the representations Default (its own file) and Light
// (another part file beside it), placed twice: "representations" reads
// both, the second under bracketed names; "representation" reads the one
// named, or "Default" with warnings when the part has no such one.
TEST_F(Product_read, Representations) {
  fs::copy_file(folder.path("cube.CATPart"), folder.path("light.CATPart"));
  ASSERT_EQ(cube.root->AddShapeRepresentation("Default", "cube.CATPart", "CATPart"), S_OK);
  ASSERT_EQ(cube.root->AddShapeRepresentation("Light", "light.CATPart", "CATPart"), S_OK);
  cube.save(folder.path("cube.CATPart"));
  Doc top;
  top.make("top");
  top.place(cube, turned);
  top.place(cube, doubled);
  top.save(folder.path("top.CATProduct"));

  Read_back both;
  read(folder.path("top.CATProduct"), both, {"representations"});
  EXPECT_EQ(both.status, 0) << both.screen;
  ASSERT_EQ(both.details.size(), 2u);
  int plain = -1, light = -1;
  for (const auto& [id, tag] : both.detail_tags) (tag == "cube[Light]" ? light : plain) = id;
  ASSERT_GT(light, 0);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(both.detail_tags[plain], "cube");
  EXPECT_EQ(both.solids.size(), 2u);
  ASSERT_EQ(both.dittos.size(), 4u);
  const char* tags[] = {"cube.1", "cube.1[Light]", "cube.2", "cube.2[Light]"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(both.dittos[k].tag, tags[k]);
    EXPECT_EQ(both.dittos[k].detail, k % 2 ? light : plain) << tags[k];
    EXPECT_EQ(both.representations[both.dittos[k].id], k % 2 ? "Light" : "Default") << tags[k];
  }
  expect_places({&both.dittos[3]}, transformation(doubled), "cube.2[Light]");
  EXPECT_EQ(both.report, folder.path("cube.CATPart") + ";Available\n" + folder.path("light.CATPart") + ";Available\n");
  EXPECT_NE(both.progress.find("Info: Product has 2 representations\n"), std::string::npos) << both.progress;
  EXPECT_NE(both.progress.find("Info: piReference representation 2 : Light \n"), std::string::npos);

  Read_back named;
  read(folder.path("top.CATProduct"), named, {"representation", "Light"});
  EXPECT_EQ(named.status, 0) << named.screen;
  ASSERT_EQ(named.details.size(), 1u);
  ASSERT_EQ(named.dittos.size(), 2u);
  EXPECT_EQ(named.dittos[0].tag, "cube.1");
  EXPECT_TRUE(named.representations.empty());
  EXPECT_EQ(named.report, folder.path("light.CATPart") + ";Available\n");
  EXPECT_EQ(named.progress.find("Warn: Failed"), std::string::npos) << named.progress;

  Read_back missing;
  read(folder.path("top.CATProduct"), missing, {"representation", "Heavy"});
  EXPECT_EQ(missing.status, 0) << missing.screen;
  ASSERT_EQ(missing.dittos.size(), 2u);
  EXPECT_EQ(missing.report, folder.path("cube.CATPart") + ";Available\n");
  EXPECT_NE(missing.progress.find("Warn: Failed to read Representation Heavy\n"), std::string::npos)
      << missing.progress;
  EXPECT_NE(missing.progress.find("Warn: Failed to read named representation Heavy\n"), std::string::npos);

  // The debug lines of a node's default representation and document.
  Read_back traced;
  read(folder.path("top.CATProduct"), traced, {"debug", "5"});
  EXPECT_EQ(traced.status, 0) << traced.screen;
  for (const std::string& line : {std::string("    Default Rep mode      : Design\n"),
                                 "    Shape name 1    : Default " + folder.path("cube.CATPart") + "\n",
                                 std::string("Info: Env Name            : File\n"),
                                 "Info: Disp Name           : " + folder.path("cube.CATPart") + "\n"})
    EXPECT_NE(traced.progress.find(line), std::string::npos) << line << traced.progress;
}

}  // namespace

namespace {

// A hybrid JT instance: a child whose part file is gone, named Engine_1,
// in a product beside the file Engine.CATProduct.  With "hybrid_jt" that
// product stands in for it; without, it is a broken link.  A product whose
// own name would make the instance read it again, and an instance name
// that would lead out of the folder, leave the child broken.
TEST_F(Product_read, HybridJtInstances) {
  Doc engine;
  engine.make("Engine");
  engine.place(cube, quarter);
  engine.save(folder.path("Engine.CATProduct"));
  auto hybrid_product = [&](const std::string& path, const char* part_number, const char* instance_name) {
    fs::copy_file(folder.path("cube.CATPart"), folder.path("jt.CATPart"), fs::copy_options::overwrite_existing);
    Doc jt, product;
    jt.open(folder.path("jt.CATPart"));
    ASSERT_EQ(jt.root->SetPartNumber("jt"), S_OK);
    jt.save(folder.path("jt.CATPart"));
    product.make(part_number);
    product.place(jt, turned);
    CATListValCATBaseUnknown_var* children = product.root->GetChildren();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(CATIProduct_var((*children)[1])->SetPrdInstanceName(instance_name), S_OK);
    delete children;
    product.save(path);
    jt.release();
    product.release();
  };

  hybrid_product(folder.path("top.CATProduct"), "top", "Engine_1");
  fs::remove(folder.path("jt.CATPart"));
  Read_back plain;
  read(folder.path("top.CATProduct"), plain);
  EXPECT_EQ(plain.status, 4) << plain.screen;
  Read_back hybrid;
  read(folder.path("top.CATProduct"), hybrid, {"hybrid_jt"});
  EXPECT_EQ(hybrid.status, 0) << hybrid.screen;
  int stand_in = -1;
  for (const auto& [id, tag] : hybrid.detail_tags)
    if (tag == "Engine") stand_in = id;
  ASSERT_GT(stand_in, 0) << hybrid.progress;
  const Ditto_seen* instance = hybrid.ditto("Engine_1");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->detail, stand_in);
  ASSERT_EQ(hybrid.details[stand_in].size(), 1u);
  const Ditto_seen* inner = hybrid.ditto("cube.1");
  ASSERT_NE(inner, nullptr);
  expect_places({inner, instance}, transformation(turned) * transformation(quarter), "Engine_1/cube.1");
  EXPECT_EQ(hybrid.progress.find("Broken link"), std::string::npos) << hybrid.progress;

  // One level down, in a product of the name Engine_Top: cyclic.
  hybrid_product(folder.path("holder.CATProduct"), "Engine_Top", "Engine_1");
  fs::remove(folder.path("jt.CATPart"));
  {
    Doc holder, top;
    holder.open(folder.path("holder.CATProduct"));
    top.make("top");
    top.place(holder, doubled);
    top.save(folder.path("cyclic.CATProduct"));
  }
  Read_back cyclic;
  read(folder.path("cyclic.CATProduct"), cyclic, {"hybrid_jt"});
  EXPECT_EQ(cyclic.status, 4) << cyclic.screen;
  EXPECT_NE(cyclic.progress.find("Error: hybrid_jt part name Engine is the same as the current CATProduct name.\n"),
            std::string::npos)
      << cyclic.progress;
  EXPECT_NE(cyclic.progress.find("Cyclic hybrid JT assembly condition encountered"), std::string::npos);

  // An instance name that leads out of the folder is no file name.
  fs::create_directories(folder.path("asm"));
  hybrid_product(folder.path("asm/top.CATProduct"), "top", "../Engine_1");
  fs::remove(folder.path("jt.CATPart"));
  Read_back outside;
  read(folder.path("asm/top.CATProduct"), outside, {"hybrid_jt"});
  EXPECT_EQ(outside.status, 4) << outside.screen;
  EXPECT_NE(outside.progress.find("Warn: hybrid_jt instance ../Engine_1 names no product file of the assembly's "
                                  "folder\n"),
            std::string::npos)
      << outside.progress;
  EXPECT_EQ(outside.detail_tags.size(), 1u);  // the broken link's empty detail
  EXPECT_EQ(outside.progress.find("Info: Created detail tag Engine"), std::string::npos);
}

}  // namespace

namespace {

// The text attribute of an entity in a .gcv file, or "(none)".
std::string text_in_file(const std::string& gcv, int id, const char* name) {
  GCO_block_struct block{};
  if (load_gco_file(gcv.c_str(), &block) <= 0) return "(no file)";
  std::string out = "(none)";
  if (char* value = id < block.num_ents ? VXC_get_text_attribute(block.gco_data, id, name) : nullptr) {
    out = value;
    std::free(value);
  }
  free_gco_block(&block);
  return out;
}

// With "material_prop" a part's material goes on its detail and an
// instance's on its ditto; with "mprops" the part's inertia goes on its
// detail (an instance of the layer has none of its own: the warning).
TEST_F(Product_read, MaterialsAndMassPropertiesOfDetailsAndDittos) {
  fs::create_directories(folder.path("mat"));
  for (const char* name : {"part.CATPart", "catalog.CATMaterial"})
    fs::copy_file(data + "/caa/materials/" + name, folder.path(std::string("mat/") + name));
  Doc part, top;
  part.open(folder.path("mat/part.CATPart"));
  top.make("top");
  top.place(cube, turned);
  top.place(part, doubled);
  top.place(part, quarter);
  {
    CATDocument* catalogue = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("mat/catalog.CATMaterial")), catalogue),
              S_OK);
    CATVar<CATIMaterialDocument> materials{CATBaseUnknown_var(catalogue)};
    CATIMaterialFeature* composite = nullptr;
    ASSERT_TRUE(materials && materials->GetMaterial(2, 1, composite) == S_OK && composite);
    CATListValCATBaseUnknown_var* children = top.root->GetChildren();
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(ApplyMaterialOnSupport(composite, (*children)[3].get(), 1), 0);
    delete children;
    composite->Release();
    catalogue->Release();
  }
  top.save(folder.path("top.CATProduct"));

  Read_back plain;
  read(folder.path("top.CATProduct"), plain);
  EXPECT_EQ(plain.progress.find("Material Label"), std::string::npos);
  EXPECT_EQ(plain.progress.find("Inertia"), std::string::npos);

  Read_back r;
  read(folder.path("top.CATProduct"), r, {"material_prop", "mprops"});
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  int cube_detail = -1, part_detail = -1;
  for (const auto& [id, tag] : r.detail_tags) (tag == "cube" ? cube_detail : part_detail) = id;
  ASSERT_GT(cube_detail, 0);
  ASSERT_GT(part_detail, 0);
  const std::string gcv = folder.path("out.gcv");
  EXPECT_EQ(text_in_file(gcv, part_detail, "MATERIAL_NAME"), "Steel") << r.progress;
  EXPECT_EQ(text_in_file(gcv, cube_detail, "MATERIAL_NAME"), "(none)");
  const std::vector<const Ditto_seen*> placed = r.dittos_of(part_detail);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(text_in_file(gcv, placed[0]->id, "MATERIAL_NAME"), "(none)");
  EXPECT_EQ(text_in_file(gcv, placed[1]->id, "MATERIAL_NAME"), "Composite") << r.progress;
  // Each part's detail is measured, no ditto is.
  auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = r.progress.find(what); at != std::string::npos; at = r.progress.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Info: Mass                : 0.001    Kg\n"), 2) << r.progress;
  EXPECT_EQ(count("Warn: Failed to read Inertia\n"), 3);
}

}  // namespace

namespace {

const std::string kept_product = data + "/caa/product";
// The kept files the builder makes beside top.CATProduct and its parts.
const char* const grown_files[] = {"ab.CATPart", "rep.CATPart", "light.CATPart", "holder.CATProduct",
                                   "grown.CATProduct"};

// The grown product: holder (a product named bolt that holds the bolt),
// the bolt twice (scales 1 and 2), sub twice and once more flexible, the
// plate hidden, the part gone (its file not kept), the part AB1 (for a
// filter list) and a part with the representations Default and Light.
void build_grown_product(const Temp_folder& folder) {
  for (const char* name : {"bolt.CATPart", "plate.CATPart", "sub.CATProduct"})
    fs::copy_file(kept_product + "/" + name, folder.path(name), fs::copy_options::overwrite_existing);
  Doc bolt, plate, sub;
  bolt.open(folder.path("bolt.CATPart"));
  plate.open(folder.path("plate.CATPart"));
  sub.open(folder.path("sub.CATProduct"));
  auto new_part = [&](Doc& d, const char* part_number, const char* file) {
    ASSERT_EQ(CATDocumentServices::New("Part", d.document), S_OK);
    d.take_root();
    ASSERT_EQ(d.root->SetPartNumber(part_number), S_OK);
    if (std::string(part_number) == "rep") {
      ASSERT_EQ(d.root->AddShapeRepresentation("Default", "rep.CATPart", "CATPart"), S_OK);
      ASSERT_EQ(d.root->AddShapeRepresentation("Light", "light.CATPart", "CATPart"), S_OK);
    }
    d.save(folder.path(file));
  };
  Doc ab, rep, light, gone, holder, grown;
  new_part(ab, "AB1", "ab.CATPart");
  new_part(light, "light", "light.CATPart");
  new_part(rep, "rep", "rep.CATPart");
  new_part(gone, "gone", "gone.CATPart");
  holder.make("bolt");
  holder.place(bolt, quarter);
  holder.save(folder.path("holder.CATProduct"));
  grown.make("grown");
  grown.place(holder, turned);
  grown.place(bolt, turned);
  grown.place(bolt, doubled);
  grown.place(sub, quarter);
  grown.place(sub, turned);
  grown.place(plate, doubled);
  grown.place(gone, turned);
  grown.place(sub, doubled);
  grown.place(ab, quarter);
  grown.place(rep, doubled);
  CATListValCATBaseUnknown_var* children = grown.root->GetChildren();
  ASSERT_NE(children, nullptr);
  CATVar<CATIVisProperties> hidden_plate{(*children)[6]};
  CATVar<CATIBlockMovable> flexible{(*children)[8]};
  delete children;
  ASSERT_TRUE(hidden_plate && flexible);
  CATVisPropertiesValues hidden;
  ASSERT_EQ(hidden.SetShowAttr(CATNoShowAttr), S_OK);
  ASSERT_EQ(hidden_plate->SetPropertiesAtt(hidden, CATVPShow, CATVPGlobalType), S_OK);
  ASSERT_EQ(flexible->SetFlexible(TRUE_CAA), S_OK);
  grown.save(folder.path("grown.CATProduct"));
}

// The builder makes the kept files (GCV_WRITE_SAMPLES=1 makes them anew).
TEST_F(Product_read, TheBuilderMakesTheGrownProduct) {
  Temp_folder built("gcv_grown_product");
  build_grown_product(built);
  for (const char* name : grown_files) {
    ASSERT_TRUE(fs::exists(built.path(name))) << name;
    if (std::getenv("GCV_WRITE_SAMPLES"))
      fs::copy_file(built.path(name), kept_product + "/" + name, fs::copy_options::overwrite_existing);
    EXPECT_EQ(read_whole_file(built.path(name)), read_whole_file(kept_product + "/" + name)) << name;
  }
}

// The kept grown product read whole, then by depth, by a filter list and
// with every representation.
TEST_F(Product_read, TheGrownProduct) {
  fs::create_directories(folder.path("product"));
  for (const char* name : {"bolt.CATPart", "plate.CATPart", "sub.CATProduct"})
    fs::copy_file(kept_product + "/" + name, folder.path(std::string("product/") + name));
  for (const char* name : grown_files)
    fs::copy_file(kept_product + "/" + name, folder.path(std::string("product/") + name));
  const std::string grown = folder.path("product/grown.CATProduct");
  const std::string in = folder.path("product/");

  Read_back r;
  read(grown, r);
  EXPECT_EQ(r.status, 4) << r.screen;  // gone
  EXPECT_NE(r.progress.find("gone.CATPart not found or not readable"), std::string::npos) << r.progress;
  std::map<std::string, std::vector<int>> by_tag;
  for (const auto& [id, tag] : r.detail_tags) by_tag[tag].push_back(id);
  ASSERT_EQ(by_tag["bolt"].size(), 1u) << r.progress;
  const int bolt = by_tag["bolt"][0];
  const std::vector<const Ditto_seen*> bolts = r.dittos_of(bolt);
  ASSERT_EQ(bolts.size(), 3u);  // in holder, and twice at the top
  EXPECT_NEAR(bolts[1]->scale, 1.0, 1e-12);
  EXPECT_NEAR(bolts[2]->scale, 2.0, 1e-12);
  // holder: named like its part, with its gco id, and ORIGDETNAME.
  ASSERT_EQ(r.original_names.size(), 1u);
  const int holder = r.original_names.begin()->first;
  EXPECT_EQ(r.original_names[holder], "bolt");
  EXPECT_EQ(r.detail_tags[holder], "bolt." + std::to_string(holder));
  // sub twice on one detail, and its flexible instance on one of its own.
  ASSERT_EQ(by_tag["sub"].size(), 2u);
  const std::size_t shared = r.dittos_of(by_tag["sub"][0]).size() == 2 ? 0 : 1;
  EXPECT_EQ(r.dittos_of(by_tag["sub"][shared]).size(), 2u);
  EXPECT_EQ(r.dittos_of(by_tag["sub"][1 - shared]).size(), 1u);
  EXPECT_TRUE(r.details[by_tag["gone.1"].at(0)].empty());
  EXPECT_EQ(r.dittos_of(by_tag["AB1"].at(0)).size(), 1u);
  EXPECT_EQ(r.ditto("plate.2"), nullptr);  // hidden
  // The report, verbatim.
  EXPECT_EQ(r.report, in + "holder.CATProduct;Available\n" + in + "bolt.CATPart;Available\n" + in +
                          "sub.CATProduct;Available\n" + in + "plate.CATPart;Available\n" + in +
                          "plate.CATPart;Hidden\ngone;Show ** But file not found on filesystem **\n" + in +
                          "sub.CATProduct;Available\n" + in + "ab.CATPart;Available\n" + in + "rep.CATPart;Available\n")
      << r.report;
  // The chains stand where the layer places the instances.
  Doc top;
  top.open(grown);
  std::map<std::string, CATMathTransformation> absolute;
  absolute_positions(top.root, "", absolute);
  for (const auto& [path, chain] : top_chains(r))
    if (absolute.count(path)) expect_places(chain, absolute.at(path), path.c_str());

  // "depth" 1: sub-products one document down keep empty details.
  Read_back one;
  read(grown, one, {"depth", "1"});
  EXPECT_EQ(one.status, 4) << one.screen;
  for (const auto& [id, tag] : one.detail_tags)
    if (tag == "sub") {
      EXPECT_TRUE(one.details[id].empty());
    }
  EXPECT_EQ(one.progress.find("Whilst reading children"), std::string::npos) << one.progress;
  // "depth" 0: no child at all.
  fs::remove(folder.path("out.gcv"));
  Read_back none;
  read(grown, none, {"depth", "0"}, false);
  EXPECT_EQ(none.status, 5) << none.screen;

  // A filter list AB: the root's children of part numbers from AB alone.
  std::ofstream(folder.path("filter.txt")) << "AB\n";
  Read_back filtered;
  read(grown, filtered, {"filter_list", folder.path("filter.txt")});
  EXPECT_EQ(filtered.status, 0) << filtered.screen;
  ASSERT_EQ(filtered.dittos.size(), 1u);
  EXPECT_EQ(filtered.dittos[0].tag, "AB1.1");

  // Every representation: rep's Light beside its Default.
  Read_back reps;
  read(grown, reps, {"representations"});
  ASSERT_NE(reps.ditto("rep.1[Light]"), nullptr) << reps.progress;
  ASSERT_NE(reps.ditto("rep.1"), nullptr);
  EXPECT_EQ(reps.detail_tags[reps.ditto("rep.1[Light]")->detail], "rep[Light]");
}

}  // namespace

namespace {

void hide_child(Doc& product, int k) {
  CATListValCATBaseUnknown_var* children = product.root->GetChildren();
  ASSERT_NE(children, nullptr);
  CATVar<CATIVisProperties> child{(*children)[k]};
  delete children;
  ASSERT_TRUE(child);
  CATVisPropertiesValues hidden;
  ASSERT_EQ(hidden.SetShowAttr(CATNoShowAttr), S_OK);
  ASSERT_EQ(child->SetPropertiesAtt(hidden, CATVPShow, CATVPGlobalType), S_OK);
}

// A hidden sub-product: one "Hidden" line and nothing for what lies below
// it.  A sub-product whose every child is hidden makes no detail: its
// parent names it as not read and places nothing.
TEST_F(Product_read, HiddenSubProducts) {
  Doc sub, top;
  sub.make("sub");
  sub.place(cube, quarter);
  sub.save(folder.path("sub.CATProduct"));
  top.make("top");
  top.place(sub, turned);
  top.place(cube, doubled);
  hide_child(top, 1);
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  EXPECT_EQ(r.status, 0) << r.screen << r.progress;
  EXPECT_EQ(r.report, folder.path("sub.CATProduct") + ";Hidden\n" + folder.path("cube.CATPart") + ";Available\n");
  ASSERT_EQ(r.dittos.size(), 1u);
  EXPECT_EQ(r.dittos[0].tag, "cube.1");

  Doc empty, outer;
  empty.make("empty");
  empty.place(cube, quarter);
  hide_child(empty, 1);
  empty.save(folder.path("empty.CATProduct"));
  outer.make("outer");
  outer.place(empty, turned);
  outer.place(cube, doubled);
  outer.save(folder.path("outer.CATProduct"));
  Read_back e;
  read(folder.path("outer.CATProduct"), e);
  EXPECT_EQ(e.status, 4) << e.screen;
  EXPECT_NE(e.progress.find("Error: Failed to read detail\n"), std::string::npos) << e.progress;
  EXPECT_EQ(e.progress.find("Whilst reading children"), std::string::npos) << e.progress;
  ASSERT_EQ(e.dittos.size(), 1u);
  EXPECT_EQ(e.dittos[0].tag, "cube.1");
  EXPECT_EQ(e.details.size(), 1u);
}

}  // namespace

namespace {

// The file names on a sub-product's detail by "extension", and those of a
// flexible one, which carry its detail's gco id.
TEST_F(Product_read, FileNamesOfSubProducts) {
  Doc sub, top;
  sub.make("S1");
  sub.place(cube, quarter);
  sub.save(folder.path("Sub1.CATProduct"));
  top.make("top");
  top.place(sub, turned);
  top.place(sub, doubled);
  CATListValCATBaseUnknown_var* children = top.root->GetChildren();
  ASSERT_NE(children, nullptr);
  CATVar<CATIBlockMovable> flexible{(*children)[2]};
  delete children;
  ASSERT_TRUE(flexible);
  ASSERT_EQ(flexible->SetFlexible(TRUE_CAA), S_OK);
  top.save(folder.path("top.CATProduct"));
  const std::string file = folder.path("Sub1.CATProduct");
  const std::string gcv = folder.path("out.gcv");
  struct Case {
    std::vector<std::string> options;
    std::string plain, flexible;  // "MPARTNAME" of each
  };
  for (const Case& c : {Case{{}, "Sub1.CATProduct", "Sub1_@.CATProduct"}, Case{{"no_extension"}, "Sub1", "Sub1_@"},
                        Case{{"full_name"}, file, folder.path("Sub1_@.CATProduct")},
                        Case{{"extension"}, "(none)", "(none)"}}) {
    Read_back r;
    read(folder.path("top.CATProduct"), r, c.options);
    ASSERT_EQ(r.status, 0) << r.screen;
    const Ditto_seen* one = r.ditto("S1.1");
    const Ditto_seen* two = r.ditto("S1.2");
    ASSERT_TRUE(one && two);
    const std::string id = std::to_string(two->detail);
    auto with_id = [&](std::string text) {
      if (const std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, id);
      return text;
    };
    const std::string what = c.options.empty() ? "default" : c.options[0];
    EXPECT_EQ(text_in_file(gcv, one->detail, "MPARTNAME"), c.plain) << what;
    EXPECT_EQ(text_in_file(gcv, two->detail, "MPARTNAME"), with_id(c.flexible)) << what;
    EXPECT_EQ(text_in_file(gcv, one->detail, "REFASSYNAME"), file) << what;
    EXPECT_EQ(text_in_file(gcv, one->detail, "ALTMPARTNAME"), "(none)") << what;
    EXPECT_EQ(text_in_file(gcv, two->detail, "ALTMPARTNAME"), "S1_" + id) << what;
    EXPECT_EQ(text_in_file(gcv, two->detail, "FLEXIBLE"), file) << what;
    for (const auto& [id, tag] : r.detail_tags)
      if (tag == "cube") {
        EXPECT_EQ(text_in_file(gcv, id, "SHAPE_NAME"), "Default") << what;
      }
  }
}

}  // namespace

namespace {

// A part of a product that holds 3D annotations: they are named as not
// read, and the run marks it.
// A part's 3D annotations in a product go through the annotation reader as
// the part's own read does: each one it cannot read yet is named.
TEST_F(Product_read, AnnotationsOfAPartInAProductAreNamed) {
  fs::copy_file(data + "/caa/annotations.CATPart", folder.path("annotations.CATPart"));
  Doc part, top;
  part.open(folder.path("annotations.CATPart"));
  top.make("top");
  top.place(part, turned);
  top.place(cube, doubled);
  top.save(folder.path("top.CATProduct"));
  Read_back r;
  read(folder.path("top.CATProduct"), r);
  // Its shown annotations are named as a part read alone names them: a
  // text holding no value, and the flatness and datum that only read_pmi
  // reads.
  EXPECT_NE(r.progress.find("Warn: Omitting Text GCO ID"), std::string::npos) << r.progress;
  EXPECT_NE(r.progress.find("Text.1 (Annotations) not written"), std::string::npos) << r.progress;
  for (const char* left : {"Flatness.1 of kind Flatness", "Datum.1 of kind Simple datum"})
    EXPECT_NE(r.progress.find(std::string("Warn: 3D annotation ") + left + " is not read without read_pmi"),
              std::string::npos)
        << left << r.progress;
  EXPECT_NE(r.screen.find("Annotations  3        0        0          3"), std::string::npos) << r.screen;
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.details.size(), 2u);
}

}  // namespace
