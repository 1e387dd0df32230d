// The product writer of the CATIA V5 write leg: blocks with top-level
// instances written as CATProducts, every written instance's position
// against the ditto chain composed by model_ops, the files each CATProduct
// mode makes, the root's names, and the round trips through the programs.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catia5/write/leg/product_writer.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "model_ops/transform.h"
#include "platform/os/os_file.h"
#include "tests/catia5_write/write_entry_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/caa/caa_3dxml_reader.h"
#include "tests/support/catia5/write_blocks.h"
#include "tests/support/detail_placements.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/scoped_env.h"

namespace {

bool make_folder(const char* path) { return mkdir(path, 0755) == 0; }

constexpr Placement_matrix kTurnZ = {0, 1, 0, -1, 0, 0, 0, 0, 1};      // x -> y, y -> -x
constexpr Placement_matrix kTurnX = {1, 0, 0, 0, 0, 1, 0, -1, 0};      // y -> z, z -> -y
constexpr Placement_matrix kMirrorX = {-1, 0, 0, 0, 1, 0, 0, 0, 1};    // x -> -x
constexpr Placement_matrix kTurnZDoubled = {0, 2, 0, -2, 0, 0, 0, 0, 2};  // kTurnZ, twice as long

// A placement as a 3x3 matrix whose columns are the images of the axes
// times the scale, and its translation.
struct Placement {
  double m[3][3];
  double t[3];
};

// The ditto's full placement: columns s * rows.
Placement full_placement(const DITTO& ditto) {
  Placement p{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) p.m[r][c] = ditto.scale * ditto.transform[c * 3 + r];
  for (int r = 0; r < 3; ++r) p.t[r] = ditto.transform[9 + r];
  return p;
}

const DETAIL* detail_of(GCO_block_struct* block, int id) {
  const HEntity_definition& slot = block->gco_data[id];
  return slot.header && slot.header->entity_type == GCO_DETAIL ? static_cast<const DETAIL*>(slot.entity) : nullptr;
}

// Every chain of dittos from a top-level ditto down to a detail holding
// geometry of its own, composed by model_ops (transform_object_ditto with
// the parent's placement and its derived values).
void chain_placements(GCO_block_struct* block, const DITTO& composed, std::vector<Placement>& out) {
  const DETAIL* detail = detail_of(block, composed.detail_id);
  ASSERT_NE(detail, nullptr);
  bool geometry = false;
  for (int i = 0; i < detail->num_ents; ++i) {
    const int member = detail->member_ids[i];
    const HEntity_definition& slot = block->gco_data[member];
    if (!slot.header) continue;
    if (slot.header->entity_type != GCO_DITTO) {
      geometry = true;
      continue;
    }
    DITTO child = *static_cast<const DITTO*>(slot.entity);
    Gco_transform parent{}, unit{};
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 3; ++k) parent[row][k] = composed.transform[row * 3 + k] * composed.scale;
    for (int k = 0; k < 3; ++k) parent[3][k] = composed.transform[9 + k];
    double scale = 0, det = 0;
    ASSERT_EQ(derive_transform_values(parent, unit, &scale, &det), 0);
    ASSERT_EQ(transform_object_ditto(&child, parent, unit, scale), 0);
    chain_placements(block, child, out);
  }
  if (geometry) out.push_back(full_placement(composed));
}

// The chains of every top-level ditto, and the root's own part at the
// identity when the block has top-level geometry.
std::vector<Placement> expected_placements(GCO_block_struct* block) {
  std::vector<Placement> out;
  bool geometry = false;
  for (int id = 1; id < block->num_ents; ++id) {
    const HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || slot.header->usage != 'n') continue;
    if (slot.header->entity_type == GCO_DITTO && slot.entity)
      chain_placements(block, *static_cast<const DITTO*>(slot.entity), out);
    else if (slot.header->entity_type != GCO_DESIGN && slot.header->entity_type != 0)
      geometry = true;
  }
  if (geometry) out.push_back(Placement{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}});
  return out;
}

// A written part instance: its position composed from the root down with
// the layer's own positions.
struct Written_instance {
  std::string name;
  CATMathTransformation absolute;
};

void walk(const CATIProduct_var& reference, const CATMathTransformation& above, std::vector<Written_instance>& out) {
  CATListValCATBaseUnknown_var* children = reference->GetChildren();
  ASSERT_NE(children, nullptr);
  for (int i = 1; i <= children->Size(); ++i) {
    CATIProduct_var child((*children)[i]);
    CATVar<CATIMovable> movable{CATBaseUnknown_var(child)};
    ASSERT_TRUE(child && movable);
    const CATMathTransformation absolute = above * movable->GetPosition();
    CATIProduct_var own = child->GetReferenceProduct();
    ASSERT_TRUE(own) << "broken link";
    CATUnicodeString name;
    child->GetPrdInstanceName(name);
    if (own->GetChildrenCount() > 0)
      walk(own, absolute, out);
    else
      out.push_back({name.ConvertToChar(), absolute});
  }
  delete children;
}

std::string resolved_path(const std::string& path) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
  return error ? path : real.string();
}

double signed_cube_root(double x) { return x < 0 ? -std::cbrt(-x) : std::cbrt(x); }

double determinant(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Whether the written instance, placing geometry carried at the
// placement's own signed scale, puts every point where the chain does.
bool places_as(const Written_instance& w, const Placement& p, double units) {
  const double factor = signed_cube_root(determinant(p.m));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      if (std::fabs(w.absolute.Matrix(r, c) * factor - p.m[r][c]) > 1e-9) return false;
    double t[3];
    w.absolute.GetVector().GetCoord(t);
    if (std::fabs(t[r] - units * p.t[r]) > 1e-9 * std::max(1.0, units)) return false;
  }
  return true;
}

// Test blocks.  Leaf "Peg": one point; "Sub": a point and a ditto of Peg;
// "Top": a ditto of Sub.
int add_peg(Test_block& block, const char* name = "Peg") {
  const int point = block.add(GCO_POINT, point_at(1, 2, 3), Slot_spec{.usage = 'g'});
  const int detail = block.add(GCO_DETAIL, create_detail(2700, 1, &point), Slot_spec{.usage = 'g'});
  add_tag_attribute(block.slots(), detail, name);
  return detail;
}

int add_sub(Test_block& block, int peg, const Placement_matrix& matrix, double scale) {
  const int point = block.add(GCO_POINT, point_at(-4, 0, 2), Slot_spec{.usage = 'g'});
  const int inner = add_placement(block, peg, scale, matrix, {5, 6, 7}, 'g');
  add_tag_attribute(block.slots(), inner, "peg_in_sub");
  const int members[2] = {point, inner};
  const int detail = block.add(GCO_DETAIL, create_detail(2700, 2, members), Slot_spec{.usage = 'g'});
  add_tag_attribute(block.slots(), detail, "Sub");
  return detail;
}

int place_top(Test_block& block, int detail, double scale, const Placement_matrix& matrix,
              const std::array<double, 3>& translation, const char* tag) {
  const int ditto = add_placement(block, detail, scale, matrix, translation);
  add_tag_attribute(block.slots(), ditto, tag);
  return ditto;
}

struct Structure_case {
  const char* name;
  std::function<void(Test_block&)> build;
  int instances;  // top-level instances of the root
  std::vector<const char*> files;  // written beside the root in multiple mode
};

const std::vector<Structure_case>& structure_cases() {
  static const std::vector<Structure_case> cases = {
      {"placed twice at one scale",
       [](Test_block& b) {
         const int peg = add_peg(b);
         place_top(b, peg, 1.0, kIdentityPlacement, {10, 0, 0}, "peg_a");
         place_top(b, peg, 1.0, kTurnZ, {0, 20, 5}, "peg_b");
       },
       2,
       {"Peg.CATPart"}},
      {"two scales",
       [](Test_block& b) {
         const int peg = add_peg(b);
         place_top(b, peg, 1.0, kTurnX, {1, 2, 3}, "peg_a");
         place_top(b, peg, 2.0, kTurnZ, {-10, 0, 0}, "peg_b");
       },
       2,
       {"Peg.CATPart", "Peg-scale2..CATPart"}},
      {"mirrored",
       [](Test_block& b) {
         const int peg = add_peg(b);
         place_top(b, peg, 1.0, kMirrorX, {3, 0, 0}, "peg_m");
         place_top(b, peg, 1.0, kIdentityPlacement, {0, 0, 0}, "peg_a");
       },
       2,
       {"Peg.CATPart", "Peg-mirrored.CATPart"}},
      {"turned, its matrix and its scale both scaling",
       [](Test_block& b) {
         const int peg = add_peg(b);
         place_top(b, peg, 1.5, kTurnZDoubled, {4, -2, 1}, "peg_s");
         place_top(b, peg, 1.0, kIdentityPlacement, {0, 0, 0}, "peg_a");
       },
       2,
       {"Peg.CATPart"}},
      {"sub-assembly with geometry, turned and scaled",
       [](Test_block& b) {
         const int sub = add_sub(b, add_peg(b), kTurnX, 1.0);
         place_top(b, sub, 2.0, kTurnZ, {100, 0, 0}, "sub_scaled");
         place_top(b, sub, 1.0, kIdentityPlacement, {0, 50, 0}, "sub_plain");
       },
       2,
       {"Sub.CATProduct", "Sub.1.CATPart", "Peg.CATPart"}},
      {"sub-assembly placed twice at one scale",
       [](Test_block& b) {
         const int sub = add_sub(b, add_peg(b), kTurnZ, 1.0);
         place_top(b, sub, 1.0, kTurnX, {0, 0, 10}, "sub_a");
         place_top(b, sub, 1.0, kIdentityPlacement, {0, 30, 0}, "sub_b");
       },
       2,
       {"Sub.CATProduct", "Sub.1.CATPart", "Peg.CATPart"}},
      {"three levels",
       [](Test_block& b) {
         const int sub = add_sub(b, add_peg(b), kTurnZ, 0.5);
         const int inner = add_placement(b, sub, 1.0, kTurnX, {0, 0, 9}, 'g');
         add_tag_attribute(b.slots(), inner, "sub_in_top");
         const int top = b.add(GCO_DETAIL, create_detail(2700, 1, &inner), Slot_spec{.usage = 'g'});
         add_tag_attribute(b.slots(), top, "Top");
         place_top(b, top, 1.0, kTurnZ, {1, 1, 1}, "top");
       },
       1,
       {"Top.CATProduct", "Sub.CATProduct"}},
  };
  return cases;
}

class Product_writer_test : public Write_entry_fixture {
 protected:
  // The root's part instances, in a session of its own; the root's direct
  // children count in *top.
  std::vector<Written_instance> written(const std::string& root, int* top = nullptr) {
    if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    catia5_write_session = nullptr;
    std::vector<Written_instance> out;
    CATSession* session = nullptr;
    EXPECT_EQ(Create_Session("check", session), S_OK);
    CATDocument* document = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString(root.c_str()), document), S_OK) << root;
    if (!document) return out;
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
    if (list && list->Size() > 0) {
      CATIProduct_var product((*list)[1]);
      if (top) *top = product->GetChildrenCount();
      walk(product, CATMathTransformation(), out);
    }
    delete list;
    document->Release();
    Delete_Session("check");
    return out;
  }
  void expect_placed(const std::vector<Placement>& expected, const std::vector<Written_instance>& got, double units) {
    ASSERT_EQ(got.size(), expected.size());
    std::vector<bool> used(got.size(), false);
    for (const Placement& p : expected) {
      bool found = false;
      for (std::size_t i = 0; i < got.size() && !found; ++i)
        if (!used[i] && places_as(got[i], p, units)) used[i] = found = true;
      EXPECT_TRUE(found) << "no written instance places the chain translated to " << p.t[0] << " " << p.t[1] << " "
                         << p.t[2];
    }
  }
};

// Every case in every CATProduct mode: the root holds one instance per
// top-level ditto, and every part instance stands where the chain of
// dittos puts its geometry (the geometry carrying the chain's scale and
// mirror), within 1e-9, in millimetres and in inches.
TEST_F(Product_writer_test, EveryInstanceStandsWhereItsDittoChainPutsIt) {
  for (const Structure_case& c : structure_cases()) {
    for (const char* mode : {"multiple_catproduct", "single_catproduct", "map_catproduct"}) {
      for (const double units : {1.0, 25.4}) {
        SCOPED_TRACE(std::string(c.name) + " / " + mode + " / " + std::to_string(units));
        options.set_default_write_args();
        keywords({"close_session", mode});
        Test_block block;
        add_write_design(block, units);
        c.build(block);
        const std::vector<Placement> expected = expected_placements(block.block());
        const std::string folder = temp_path(std::to_string(&c - structure_cases().data()) + mode +
                                             (units > 1 ? "_in" : "_mm"));
        ASSERT_TRUE(make_folder(folder.c_str()));
        const std::string root = folder + "/assembly.CATProduct";
        EXPECT_EQ(put(block, root, units), 0) << progress_text();
        EXPECT_EQ(errors, 0);
        int top = 0;
        const std::vector<Written_instance> got = written(root, &top);
        EXPECT_EQ(top, c.instances);
        expect_placed(expected, got, units);
        // The files of multiple mode; single and map mode (no detail named
        // after a reference assembly) keep the sub-assemblies in the root.
        for (const char* file : c.files) {
          const bool product = std::string(file).find(".CATProduct") != std::string::npos;
          const bool expected_file = !product || std::string(mode) == "multiple_catproduct";
          EXPECT_EQ(os_file_exists((folder + "/" + file).c_str()), expected_file) << file;
        }
      }
    }
  }
}

// The CATIA V4 structure sample (a scaled and a mirrored placement of its
// bracket), read by cvfil_gcv: every part instance where the sample's
// ditto chain puts it.
TEST_F(Product_writer_test, TheStructureSamplesInstancesStandWhereItsDittoChainPutsThem) {
  const std::string gco = temp_path("st.gco");
  const Program_run read =
      run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model", gco}, {{}, temp_path(""), ""});
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  GCO_block_struct block{};
  const int loaded = load_gco_file(gco.c_str(), &block);
  const std::vector<Placement> expected = loaded > 0 ? expected_placements(&block) : std::vector<Placement>();
  ASSERT_GT(loaded, 0);
  ASSERT_GE(expected.size(), 2u);
  keywords({"close_session"});
  const std::string root = temp_path("st.CATProduct");
  std::FILE* progress = progress_stream();
  const int result = VXC_put_CATIA5_gco_block(progress, 0, options, "V5-6R2020", 1.0, -1.0, -1.0, "GCO id",
                                              root.c_str(), 1, 0, &block, errors, 1);
  open_again();
  free_gco_block(&block);
  EXPECT_EQ(result, 0) << progress_text();
  expect_placed(expected, written(root), 1.0);
}

// A detail placed twice at one scale is written once, the second ditto an
// instance of the same part; instances take their dittos' tags.
TEST_F(Product_writer_test, APartPlacedTwiceIsWrittenOnceAndInstancesTakeTheTags) {
  keywords({"close_session"});
  Test_block block;
  add_write_design(block);
  structure_cases()[0].build(block);
  const std::string root = temp_path("twice.CATProduct");
  EXPECT_EQ(put(block, root), 0);
  const std::string text = progress_text();
  const std::string part = temp_path("Peg.CATPart");
  std::size_t reports = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++reports;
  EXPECT_EQ(reports, 1u) << text;
  const std::vector<Written_instance> got = written(root);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "peg_a");
  EXPECT_EQ(got[1].name, "peg_b");
  // With default_instance_name the names stay CATIA V5's own.
  options.set_default_write_args();
  keywords({"close_session", "default_instance_name"});
  Test_block again;
  add_write_design(again);
  structure_cases()[0].build(again);
  const std::string other = temp_path("other.CATProduct");
  EXPECT_EQ(put(again, other), 0);
  for (const Written_instance& w : written(other)) EXPECT_EQ(w.name.rfind("peg_", 0), std::string::npos) << w.name;
}

// Map mode: a detail that names a reference assembly gets a .CATProduct of
// its own, any other sub-assembly is a component of the root.
TEST_F(Product_writer_test, MapModeGivesOwnProductsToDetailsNamingAReferenceAssembly) {
  keywords({"close_session", "map_catproduct"});
  Test_block block;
  add_write_design(block);
  const int peg = add_peg(block);
  const int sub = add_sub(block, peg, kTurnX, 1.0);
  const int inner = add_placement(block, sub, 1.0, kIdentityPlacement, {0, 0, 1}, 'g');
  const int top = block.add(GCO_DETAIL, create_detail(2700, 1, &inner), Slot_spec{.usage = 'g'});
  add_tag_attribute(block.slots(), top, "Top");
  block.add_text(top, 21101, "REFASSYNAME", "Top.CATProduct");
  place_top(block, top, 1.0, kIdentityPlacement, {0, 0, 0}, "top");
  const std::string root = temp_path("map.CATProduct");
  EXPECT_EQ(put(block, root), 0);
  EXPECT_TRUE(os_file_exists(temp_path("Top.CATProduct").c_str()));
  EXPECT_FALSE(os_file_exists(temp_path("Sub.CATProduct").c_str()));
  EXPECT_EQ(written(root).size(), 2u);  // Sub's own part and Peg
}

// Hybrid mode: a detail naming a reference assembly gets a new product
// saved there only when the path, ".." and links resolved, lies inside the
// output's folder or the common folder; elsewhere the product path, with a
// warning.
TEST_F(Product_writer_test, AReferenceAssemblyIsSavedOnlyInsideTheOutputsOrTheCommonFolder) {
  Scoped_env env;
  const std::string out = temp_path("a/out"), common = temp_path("common"), away = temp_path("away");
  for (const std::string& f : {temp_path("a"), out, common, away}) ASSERT_TRUE(make_folder(f.c_str()));
  env.set("VX_CATIA5_COMMON_DIR", common);
  env.unset("VX_CATIAV5_COMMON_DIR");
  struct Case {
    const char* refassyname;  // relative to the test's folder
    bool at_reference;        // saved there (else beside the output, warned)
  };
  const Case cases[] = {
      {"a/out/Ref.CATProduct", true},
      {"a/out/../../common/Ref.CATProduct", true},
      {"a/out/../../away/Ref.CATProduct", false},
      {"away/Ref.CATProduct", false},
      {"a/out/../Ref.CATProduct", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.refassyname);
    for (const std::string& f : {out + "/Ref.CATProduct", common + "/Ref.CATProduct", away + "/Ref.CATProduct",
                                 temp_path("a/Ref.CATProduct"), out + "/Sub.CATProduct"})
      std::remove(f.c_str());
    options.set_default_write_args();
    keywords({"close_session", "hybrid_parts"});
    Test_block block;
    add_write_design(block);
    const int sub = add_sub(block, add_peg(block), kIdentityPlacement, 1.0);
    const std::string reference = temp_path(k.refassyname);
    block.add_text(sub, 21101, "REFASSYNAME", reference.c_str());
    block.add_text(sub, 21100, "REFASSYTYPE", "CATProduct");
    place_top(block, sub, 1.0, kIdentityPlacement, {0, 0, 0}, "sub");
    const std::size_t before = progress_text().size();
    put(block, out + "/root.CATProduct");
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(os_file_exists(reference.c_str()), k.at_reference) << text;
    EXPECT_EQ(os_file_exists((out + "/Sub.CATProduct").c_str()), !k.at_reference) << text;
    const std::size_t warned =
        text.find("Warn: Reference assembly " + reference + " is outside the output's and the common folder");
    EXPECT_EQ(warned != std::string::npos, !k.at_reference) << text;
    EXPECT_TRUE(os_file_exists((out + "/root.CATProduct").c_str()));
  }
}

// use_products: an existing CATProduct of a sub-assembly is used, not made
// again, from the output's folder or, when it is not there, from the
// common folder (reached relative to the assembly with relative_dir).
TEST_F(Product_writer_test, UseProductsTakesExistingSubAssembliesFromTheOutputOrTheCommonFolder) {
  Scoped_env env;
  env.unset("VX_CATIAV5_COMMON_DIR");
  const std::string first = temp_path("first"), second = temp_path("second"), common = temp_path("common");
  for (const std::string& f : {first, second, common}) ASSERT_TRUE(make_folder(f.c_str()));
  env.unset("VX_CATIA5_COMMON_DIR");
  auto write = [&](const std::string& folder, std::vector<std::string> words) {
    options.set_default_write_args();
    words.push_back("close_session");
    keywords(words);
    Test_block block;
    add_write_design(block);
    place_top(block, add_sub(block, add_peg(block), kTurnZ, 1.0), 1.0, kIdentityPlacement, {0, 0, 0}, "sub");
    const std::size_t before = progress_text().size();
    EXPECT_EQ(put(block, folder + "/root.CATProduct"), 0);
    return progress_text().substr(before);
  };
  // Made once, then used again.
  EXPECT_EQ(write(first, {}).find("Using existing product"), std::string::npos);
  const std::string again = write(first, {"use_products"});
  EXPECT_NE(again.find("Info: Using existing product " + first + "/Sub.CATProduct\n"), std::string::npos) << again;
  EXPECT_EQ(written(first + "/root.CATProduct").size(), 2u);
  // From the common folder: the sub-assembly made there first.
  write(common, {});
  env.set("VX_CATIA5_COMMON_DIR", common);
  for (const char* relative : {"", "relative_dir"}) {
    SCOPED_TRACE(relative);
    std::vector<std::string> words = {"use_products"};
    if (*relative) words.push_back(relative);
    const std::string text = write(second, words);
    EXPECT_NE(text.find("Using existing product "), std::string::npos) << text;
    EXPECT_FALSE(os_file_exists((second + "/Sub.CATProduct").c_str()));
    EXPECT_EQ(written(second + "/root.CATProduct").size(), 2u);
  }
}

// VX_CATIA5_AAC: a sub-assembly's product takes the text in its name; its
// file takes it too under check_for_catparts when the sub-assembly's
// CATPart exists, and neither does when it does not.
TEST_F(Product_writer_test, ASubAssemblysNameTakesTheAacText) {
  Scoped_env env;
  env.set("VX_CATIA5_AAC", "_asm");
  struct Case {
    const char* name;
    bool check_for_catparts, part_exists;
    const char* file;         // the sub-assembly's product file
    const char* part_number;  // its part number
  };
  for (const Case& k : {Case{"plain", false, false, "Sub.CATProduct", "Sub_asm"},
                        Case{"checked, its part there", true, true, "Sub_asm.CATProduct", "Sub_asm"},
                        Case{"checked, no part", true, false, "Sub.CATProduct", "Sub"}}) {
    SCOPED_TRACE(k.name);
    const std::string folder = temp_path(std::string("aac_") + (k.check_for_catparts ? "c" : "") +
                                         (k.part_exists ? "p" : ""));
    ASSERT_TRUE(make_folder(folder.c_str()));
    if (k.part_exists) std::ofstream(folder + "/Sub.CATPart") << "not read";
    options.set_default_write_args();
    if (k.check_for_catparts)
      keywords({"close_session", "check_for_catparts"});
    else
      keywords({"close_session"});
    Test_block block;
    add_write_design(block);
    place_top(block, add_sub(block, add_peg(block), kTurnZ, 1.0), 1.0, kIdentityPlacement, {0, 0, 0}, "sub");
    const std::size_t before = progress_text().size();
    put(block, folder + "/root.CATProduct");
    const std::string text = progress_text().substr(before);
    EXPECT_TRUE(os_file_exists((folder + "/" + k.file).c_str())) << text;
    if (k.check_for_catparts) {
      EXPECT_NE(text.find(k.part_exists ? folder + "/Sub.CATPart exists adding name extension to " + folder + "/Sub\n"
                                        : folder + "/Sub.CATPart does not exist\n"),
                std::string::npos)
          << text;
    }
    if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    catia5_write_session = nullptr;
    CATSession* session = nullptr;
    ASSERT_EQ(Create_Session("check", session), S_OK);
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString((folder + "/" + k.file).c_str()), document), S_OK);
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    ASSERT_TRUE(list && list->Size() > 0);
    EXPECT_EQ(CATIProduct_var((*list)[1])->GetPartNumber().utf8(), k.part_number);
    delete list;
    document->Release();
    Delete_Session("check");
  }
}

// output_type model: a leaf whose part step makes no document takes the
// .model file already beside it (its name in capitals), else the common
// folder's, as its component's shape representation; without either the
// component stays without one, each missing file warned of.
TEST_F(Product_writer_test, ALeafOfAShapeTypeTakesItsExistingFile) {
  Scoped_env env;
  env.unset("VX_CATIAV5_COMMON_DIR");
  const std::string common = temp_path("shapes");
  ASSERT_TRUE(make_folder(common.c_str()));
  env.set("VX_CATIA5_COMMON_DIR", common);
  for (const char* where : {"beside", "common", "none"}) {
    SCOPED_TRACE(where);
    const std::string folder = temp_path(std::string("model_") + where);
    ASSERT_TRUE(make_folder(folder.c_str()));
    std::remove((common + "/PEG.model").c_str());
    std::string expected;
    if (std::string(where) == "beside") expected = folder + "/PEG.model";
    if (std::string(where) == "common") expected = common + "/PEG.model";
    if (!expected.empty()) std::ofstream(expected) << "not read";
    options.set_default_write_args();
    keywords({"close_session", "output_type", "model"});
    Test_block block;
    add_write_design(block);
    const int peg = add_peg(block);
    place_top(block, peg, 1.0, kIdentityPlacement, {0, 0, 0}, "peg_a");
    place_top(block, peg, 1.0, kTurnZ, {5, 0, 0}, "peg_b");
    const std::size_t before = progress_text().size();
    put(block, folder + "/root.CATProduct");
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(text.find("Warn: Failed to locate file " + folder + "/PEG.model\n") != std::string::npos,
              expected != folder + "/PEG.model")
        << text;
    EXPECT_EQ(text.find("Error: Failed to create detail part"), std::string::npos) << text;
    if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    catia5_write_session = nullptr;
    CATSession* session = nullptr;
    ASSERT_EQ(Create_Session("check", session), S_OK);
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString((folder + "/root.CATProduct").c_str()), document), S_OK);
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    ASSERT_TRUE(list && list->Size() > 0);
    CATListValCATBaseUnknown_var* children = CATIProduct_var((*list)[1])->GetChildren();
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->Size(), 2);
    for (int i = 1; i <= children->Size(); ++i) {
      CATIProduct_var reference = CATIProduct_var((*children)[i])->GetReferenceProduct();
      ASSERT_TRUE(reference);
      EXPECT_EQ(reference->GetPartNumber().utf8(), "Peg");
      CATListValCATUnicodeString names;
      ASSERT_EQ(reference->GetShapeRepresentations(names), S_OK);
      ASSERT_EQ(names.Size(), expected.empty() ? 0 : 1);
      if (expected.empty()) continue;
      CATUnicodeString path, type;
      ASSERT_EQ(reference->GetShapeRepresentation(names[1], path, type), S_OK);
      EXPECT_EQ(resolved_path(path.utf8()), resolved_path(expected));
      EXPECT_EQ(type.utf8(), "model");
    }
    delete children;
    delete list;
    document->Release();
    Delete_Session("check");
  }
}

// Hybrid mode, a common folder and use_products: a leaf of reference type
// CATProduct whose reference assembly begins with "../" opens the product
// one folder above the detail's.
TEST_F(Product_writer_test, ALeafsRelativeReferenceAssemblyIsFoundFromItsFolder) {
  Scoped_env env;
  env.unset("VX_CATIAV5_COMMON_DIR");
  const std::string up = temp_path("up"), out = temp_path("up/out"), common = temp_path("up/common");
  for (const std::string& f : {up, out, common}) ASSERT_TRUE(make_folder(f.c_str()));
  env.set("VX_CATIA5_COMMON_DIR", common);
  // The reference assembly, written first as the product of a run of its own.
  {
    options.set_default_write_args();
    keywords({"close_session"});
    Test_block block;
    add_write_design(block);
    place_top(block, add_peg(block), 1.0, kIdentityPlacement, {0, 0, 0}, "peg");
    ASSERT_EQ(put(block, up + "/Ref.CATProduct"), 0) << progress_text();
  }
  options.set_default_write_args();
  keywords({"close_session", "hybrid_parts", "use_products"});
  Test_block block;
  add_write_design(block);
  const int point = block.add(GCO_POINT, point_at(0, 0, 0), Slot_spec{.usage = 'g'});
  const int leaf = block.add(GCO_DETAIL, create_detail(2700, 1, &point), Slot_spec{.usage = 'g'});
  add_tag_attribute(block.slots(), leaf, "Leaf");
  block.add_text(leaf, 21101, "REFASSYNAME", "../Ref.CATProduct");
  block.add_text(leaf, 21100, "REFASSYTYPE", "CATProduct");
  place_top(block, leaf, 1.0, kIdentityPlacement, {0, 0, 0}, "leaf");
  EXPECT_EQ(put(block, out + "/root.CATProduct"), 0) << progress_text();
  EXPECT_FALSE(os_file_exists((out + "/Leaf.CATProduct").c_str())) << progress_text();
  EXPECT_FALSE(os_file_exists(temp_path("Ref.CATProduct").c_str()));
  // The root's instance is of the reference assembly, which holds the peg.
  EXPECT_EQ(written(out + "/root.CATProduct").size(), 1u);
}

// The root's names: a.b.CATProduct is written as a_b.CATProduct, its part
// number a.b; the root's own top-level geometry becomes a part of it.
TEST_F(Product_writer_test, RootNamesAndTheRootsOwnGeometry) {
  keywords({"close_session"});
  Test_block block;
  add_write_design(block);
  const int peg = add_peg(block);
  place_top(block, peg, 1.0, kIdentityPlacement, {0, 0, 0}, "peg");
  block.add(GCO_POINT, point_at(7, 7, 7));
  EXPECT_EQ(put(block, temp_path("a.b.CATProduct")), 0);
  const std::string root = temp_path("a_b.CATProduct");
  ASSERT_TRUE(os_file_exists(root.c_str())) << progress_text();
  EXPECT_FALSE(os_file_exists(temp_path("a.b.CATProduct").c_str()));
  EXPECT_TRUE(os_file_exists(temp_path("a_b.CATPart").c_str()));
  int top = 0;
  const std::vector<Written_instance> got = written(root, &top);
  EXPECT_EQ(top, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].name, "a.b");
}

// A root that cannot be saved is an error line and a failed write.
TEST_F(Product_writer_test, AFailedRootSaveIsAnErrorAndAFailure) {
  keywords({"close_session"});
  Test_block block;
  add_write_design(block);
  place_top(block, add_peg(block), 1.0, kIdentityPlacement, {0, 0, 0}, "peg");
  const std::string folder = temp_path("ro");
  ASSERT_TRUE(make_folder(folder.c_str()));
  // A directory where the root's file would go cannot be written.
  const std::string root = folder + "/root.CATProduct";
  ASSERT_TRUE(make_folder(root.c_str()));
  EXPECT_EQ(put(block, root), -1);
  EXPECT_GT(errors, 0);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: Save failed for " + root + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("file created - read errors"), std::string::npos);
  EXPECT_NE(text.find("Failure to write file data"), std::string::npos) << text;
}

// Another output type than CATPart: every detail a component of the root
// whose reference carries the written file as its shape representation,
// written once for two placements.
TEST_F(Product_writer_test, DetailsOfAnotherOutputTypeAreShapeComponents) {
  keywords({"close_session", "output_type", "cgr", "create_cgr"});
  Test_block block;
  add_write_design(block);
  const int sphere = block.add(GCO_SPHERE, create_sphere(-1, 3.0), Slot_spec{.usage = 'g'});
  const int ball = block.add(GCO_DETAIL, create_detail(2700, 1, &sphere), Slot_spec{.usage = 'g'});
  add_tag_attribute(block.slots(), ball, "Ball");
  place_top(block, ball, 1.0, kIdentityPlacement, {0, 0, 0}, "ball_a");
  place_top(block, ball, 1.0, kTurnZ, {10, 0, 0}, "ball_b");
  // The root's own geometry: a component of the root named after the
  // output, carrying its CGR file.
  block.add(GCO_SPHERE, create_sphere(-1, 2.0));
  const std::string root = temp_path("balls.CATProduct");
  EXPECT_EQ(put(block, root), 0) << progress_text();
  ASSERT_TRUE(os_file_exists(temp_path("Ball.cgr").c_str())) << progress_text();
  ASSERT_TRUE(os_file_exists(temp_path("balls.cgr").c_str())) << progress_text();
  // The shape files the root's instances carry, read in a session of its own.
  if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
  catia5_write_session = nullptr;
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("check", session), S_OK);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(root.c_str()), document), S_OK);
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
  CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
  ASSERT_TRUE(list && list->Size() > 0);
  CATListValCATBaseUnknown_var* children = CATIProduct_var((*list)[1])->GetChildren();
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->Size(), 3);
  for (int i = 1; i <= children->Size(); ++i) {
    CATIProduct_var reference = CATIProduct_var((*children)[i])->GetReferenceProduct();
    ASSERT_TRUE(reference);
    CATListValCATUnicodeString names;
    ASSERT_EQ(reference->GetShapeRepresentations(names), S_OK);
    ASSERT_EQ(names.Size(), 1);
    CATUnicodeString path, type;
    ASSERT_EQ(reference->GetShapeRepresentation(names[1], path, type), S_OK);
    const bool own = i == children->Size();
    EXPECT_EQ(resolved_path(path.utf8()), resolved_path(temp_path(own ? "balls.cgr" : "Ball.cgr")));
    EXPECT_EQ(type.utf8(), "cgr");
    if (own) {
      EXPECT_EQ(reference->GetPartNumber().utf8(), "balls");
    }
  }
  delete children;
  delete list;
  document->Release();
  Delete_Session("check");
}

// A shape detail in two sub-assemblies (multiple mode): each sub-assembly
// document gets a component of its own carrying a file written for it
// (Ball.cgr, then Ball.1.cgr), so that each stands alone; a second ditto
// within one sub-assembly is an instance of that component.
TEST_F(Product_writer_test, AShapeDetailInTwoSubAssembliesIsAComponentOfEach) {
  keywords({"close_session", "output_type", "cgr", "create_cgr"});
  Test_block block;
  add_write_design(block);
  const int sphere = block.add(GCO_SPHERE, create_sphere(-1, 3.0), Slot_spec{.usage = 'g'});
  const int ball = block.add(GCO_DETAIL, create_detail(2700, 1, &sphere), Slot_spec{.usage = 'g'});
  add_tag_attribute(block.slots(), ball, "Ball");
  for (const char* name : {"Left", "Right"}) {
    const int a = add_placement(block, ball, 1.0, kIdentityPlacement, {0, 0, 0}, 'g');
    const int b = add_placement(block, ball, 1.0, kTurnZ, {0, 10, 0}, 'g');
    const int members[2] = {a, b};
    const int sub = block.add(GCO_DETAIL, create_detail(2700, 2, members), Slot_spec{.usage = 'g'});
    add_tag_attribute(block.slots(), sub, name);
    place_top(block, sub, 1.0, kIdentityPlacement, {name[0] == 'L' ? -50.0 : 50.0, 0, 0}, name);
  }
  EXPECT_EQ(put(block, temp_path("pair.CATProduct")), 0) << progress_text();
  for (const char* name : {"Left", "Right"}) {
    SCOPED_TRACE(name);
    // Each sub-assembly read alone, in a session of its own.
    if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    catia5_write_session = nullptr;
    CATSession* session = nullptr;
    ASSERT_EQ(Create_Session("check", session), S_OK);
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(temp_path(std::string(name) + ".CATProduct").c_str()), document),
              S_OK);
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    ASSERT_TRUE(list && list->Size() > 0);
    CATListValCATBaseUnknown_var* children = CATIProduct_var((*list)[1])->GetChildren();
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->Size(), 2);
    for (int i = 1; i <= 2; ++i) {
      CATIProduct_var reference = CATIProduct_var((*children)[i])->GetReferenceProduct();
      ASSERT_TRUE(reference) << "broken link";
      EXPECT_EQ(reference->GetPartNumber().utf8(), "Ball");
      CATListValCATUnicodeString names;
      ASSERT_EQ(reference->GetShapeRepresentations(names), S_OK);
      ASSERT_EQ(names.Size(), 1);
      CATUnicodeString path, type;
      ASSERT_EQ(reference->GetShapeRepresentation(names[1], path, type), S_OK);
      EXPECT_EQ(resolved_path(path.utf8()), resolved_path(temp_path(name[0] == 'L' ? "Ball.cgr" : "Ball.1.cgr")));
    }
    delete children;
    delete list;
    document->Release();
    Delete_Session("check");
  }
}

// check_for_models: the existing .model files of a sub-assembly (beside it,
// its name in capitals) and of the root become components with their
// "model" shape representation; without the files, nothing is added.
TEST_F(Product_writer_test, CheckForModelsAddsTheExistingModelFiles) {
  for (const bool files : {true, false}) {
    SCOPED_TRACE(files);
    const std::string folder = temp_path(files ? "with" : "without");
    ASSERT_TRUE(make_folder(folder.c_str()));
    if (files)
      for (const char* name : {"SUB.model", "ROOT.model"}) std::ofstream(folder + "/" + name) << "model\n";
    options.set_default_write_args();
    keywords({"close_session", "check_for_models"});
    Test_block block;
    add_write_design(block);
    place_top(block, add_sub(block, add_peg(block), kTurnX, 1.0), 1.0, kIdentityPlacement, {0, 0, 0}, "sub");
    const std::string root = folder + "/root.CATProduct";
    EXPECT_EQ(put(block, root), 0) << progress_text();
    if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    catia5_write_session = nullptr;
    CATSession* session = nullptr;
    ASSERT_EQ(Create_Session("check", session), S_OK);
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(root.c_str()), document), S_OK);
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    ASSERT_TRUE(list && list->Size() > 0);
    CATListValCATBaseUnknown_var* children = CATIProduct_var((*list)[1])->GetChildren();
    ASSERT_NE(children, nullptr);
    std::vector<std::string> models;
    for (int i = 1; i <= children->Size(); ++i) {
      CATIProduct_var reference = CATIProduct_var((*children)[i])->GetReferenceProduct();
      CATListValCATUnicodeString names;
      if (!reference || FAILED(reference->GetShapeRepresentations(names)) || names.Size() != 1) continue;
      CATUnicodeString path, type;
      reference->GetShapeRepresentation(names[1], path, type);
      if (type.utf8() == "model") models.push_back(resolved_path(path.utf8()));
    }
    EXPECT_EQ(children->Size(), files ? 3 : 1);
    std::sort(models.begin(), models.end());
    const std::vector<std::string> expected =
        files ? std::vector<std::string>{resolved_path(folder + "/ROOT.model"), resolved_path(folder + "/SUB.model")}
              : std::vector<std::string>{};
    EXPECT_EQ(models, expected);
    delete children;
    delete list;
    document->Release();
    Delete_Session("check");
  }
}

// assy_product N with slot N a DETAIL: the detail's dittos are the root's
// instances, each where its ditto places it within the detail.
TEST_F(Product_writer_test, AssyProductWritesOneDetailsDittosAsTheRoot) {
  Test_block block;
  add_write_design(block);
  const int sub = add_sub(block, add_peg(block), kTurnX, 1.0);
  place_top(block, sub, 1.0, kTurnZ, {100, 0, 0}, "sub");
  keywords({"close_session", "assy_product", std::to_string(sub)});
  const std::string root = temp_path("Sub.CATProduct");
  EXPECT_EQ(put(block, root), 0) << progress_text();
  int top = 0;
  const std::vector<Written_instance> got = written(root, &top);
  EXPECT_EQ(top, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "peg_in_sub");
  const DITTO& inner = *static_cast<const DITTO*>(block[static_cast<const DETAIL*>(block[sub].entity)->member_ids[1]].entity);
  std::vector<Placement> expected = {full_placement(inner)};
  expect_placed(expected, got, 1.0);
}

// A sub-assembly's text goes into the first part below it that the
// pmi_mod_log list names, in a hidden set of anchor lines; a list naming
// no part below it leaves the text named as not written.
class Product_writer_pmi : public Product_writer_test {
 protected:
  void sub_assembly_text(const char* list_text, bool written) {
    Test_block block;
    add_write_design(block);
    const int peg = add_peg(block);
    const int point = block.add(GCO_POINT, point_at(-4, 0, 2), Slot_spec{.usage = 'g'});
    const int inner = add_placement(block, peg, 1.0, kTurnZ, {5, 6, 7}, 'g');
    add_tag_attribute(block.slots(), inner, "peg_in_sub");
    DIMENSION2* text = create_dimension2(0);
    text->dim_type = 9;
    add_dim2_text(text, dim2_text_of(9, {dim2_stxt_of("SUB TEXT", 1)}, {1, 2, 3}));
    const int note = block.add(GCO_DIMENSION2, text, Slot_spec{.usage = 'g'});
    const int members[3] = {point, inner, note};
    const int sub = block.add(GCO_DETAIL, create_detail(2700, 3, members), Slot_spec{.usage = 'g'});
    add_tag_attribute(block.slots(), sub, "Sub");
    const int top = place_top(block, sub, 1.0, kIdentityPlacement, {100, 0, 0}, "sub");
    const std::string list = temp_path("list.txt");
    std::ofstream(list) << list_text;
    keywords({"close_session", "pmi_mod_log", list});
    const std::string root = temp_path("root.CATProduct");
    // (The programs name a text not written and exit 1: the account is
    // the program's, tests/catia5_write/pmi_part_sample_test.cpp.)
    EXPECT_EQ(put(block, root), 0) << progress_text();
    const std::string progress = progress_text();
    const Program_run report = run_program({CAA_DOC_REPORT, temp_path("Peg.CATPart")});
    ASSERT_EQ(report.status, 0) << report.err;
    if (!written) {
      EXPECT_NE(progress.find("Error: Assembly PMI not processed - No subordinate parts for sub assembly '" +
                              std::to_string(top) + "'\n"),
                std::string::npos)
          << progress;
      EXPECT_EQ(report.out.find("SUB TEXT"), std::string::npos) << report.out;
      return;
    }
    EXPECT_NE(progress.find("Info: Using Part '" + temp_path("Peg") + "' \n"), std::string::npos) << progress;
    EXPECT_NE(report.out.find("text \"SUB TEXT\""), std::string::npos) << report.out;
    EXPECT_TRUE(std::regex_search(report.out, std::regex("object GSMTool [^\n]* alias PMIAssyPoints [^\n]* show 0 ")))
        << report.out;
  }
};

TEST_F(Product_writer_pmi, ASubAssemblysTextGoesIntoTheListedPartBelowIt) { sub_assembly_text(";Peg;\n", true); }

TEST_F(Product_writer_pmi, ASubAssemblysTextWithNoListedPartBelowItIsNamed) {
  sub_assembly_text(";Other;\n", false);
}

// part_per_solid: two top-level solids become two parts of a product,
// named by their tags or the output's base name and he_id; off_ditto
// writes an assembly exploded into one part.
TEST_F(Product_writer_test, PartPerSolidAndOffDitto) {
  {
    keywords({"close_session", "part_per_solid"});
    Test_block block;
    add_write_design(block);
    const int first = add_cube_brep(block, 10.0).solid;
    add_tag_attribute(block.slots(), first, "left");
    const int second = add_cube_brep(block, 5.0).solid;
    block[second].he_id = 7;
    put(block, temp_path("model.CATProduct"));
    const std::string text = progress_text();
    EXPECT_NE(text.find("Info: Following brep per body:-\n"), std::string::npos);
    EXPECT_TRUE(os_file_exists(temp_path("model.CATProduct").c_str())) << text;
    EXPECT_TRUE(os_file_exists(temp_path("left.CATPart").c_str()));
    EXPECT_TRUE(os_file_exists(temp_path("model_7.CATPart").c_str()));
    int top = 0;
    written(temp_path("model.CATProduct"), &top);
    EXPECT_EQ(top, 2);
  }
  {
    // A detail of two solids and a point: each solid a part of its own
    // placed within the detail's product (named by the detail's tag, which
    // the naming makes unique with their ids), the point the detail's own
    // part.
    options.set_default_write_args();
    keywords({"close_session", "part_per_solid"});
    Test_block block;
    add_write_design(block);
    const int big = add_cube_brep(block, 10.0).solid, small = add_cube_brep(block, 5.0).solid;
    block[big].header->usage = 'g';
    block[small].header->usage = 'g';
    const int point = block.add(GCO_POINT, point_at(1, 2, 3), Slot_spec{.usage = 'g'});
    const int members[3] = {big, point, small};
    const int pair = block.add(GCO_DETAIL, create_detail(2700, 3, members), Slot_spec{.usage = 'g'});
    add_tag_attribute(block.slots(), pair, "Pair");
    place_top(block, pair, 1.0, kTurnZ, {0, 0, 40}, "pair");
    const std::string folder = temp_path("pairs");
    ASSERT_TRUE(make_folder(folder.c_str()));
    const std::string root = folder + "/pairs.CATProduct";
    EXPECT_EQ(put(block, root), 0) << progress_text();
    const DETAIL* detail = detail_of(block.block(), pair);
    ASSERT_NE(detail, nullptr);
    for (int k : {0, 2}) EXPECT_EQ(block[detail->member_ids[k]].header->entity_type, GCO_DITTO) << k;
    EXPECT_EQ(detail->member_ids[1], point);
    EXPECT_TRUE(os_file_exists((folder + "/Pair.CATProduct").c_str())) << progress_text();
    EXPECT_TRUE(os_file_exists((folder + "/Pair.1.CATPart").c_str()));
    for (int k : {0, 2}) {
      const int solid_detail = static_cast<const DITTO*>(block[detail->member_ids[k]].entity)->detail_id;
      EXPECT_TRUE(os_file_exists((folder + "/Pair_" + std::to_string(solid_detail) + ".CATPart").c_str())) << k;
    }
    int top = 0;
    const std::vector<Written_instance> got = written(root, &top);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(got.size(), 3u);  // the two solids' parts and the point's
  }
  {
    options.set_default_write_args();
    keywords({"close_session", "off_ditto"});
    Test_block block;
    add_write_design(block);
    structure_cases()[3].build(block);  // the turned and scaled sub-assembly
    const std::string part = temp_path("flat.CATPart");
    EXPECT_EQ(put(block, part), 0) << progress_text();
    EXPECT_NE(progress_text().find("Info:Following explosion of structure:-\n"), std::string::npos);
    EXPECT_TRUE(os_file_exists(part.c_str()));
    EXPECT_FALSE(os_file_exists(temp_path("Sub.CATProduct").c_str()));
    EXPECT_FALSE(os_file_exists(temp_path("flat.CATProduct").c_str()));
  }
}

std::vector<std::string> instance_coefficients(const std::string& report) {
  std::vector<std::string> lines;
  const std::regex line("instance ([^ ]+) of [^\\n]* coef ([^\\n]*)\\n");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), line); it != std::sregex_iterator(); ++it)
    lines.push_back((*it)[1].str() + " " + (*it)[2].str());
  return lines;
}

std::vector<double> numbers_of(const std::string& text) {
  std::vector<double> values;
  std::istringstream in(text);
  std::string word;
  in >> word;  // the instance name
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// The row of the entity listing: "  Dittos  2  2" and the like.
std::string listing_row(const std::string& out, const char* kind) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(std::string("\\n  ") + kind + " +([^\\n]*)\\n"))) return "";
  return m[1].str();
}

// output_product_type 3dxml: one archive, read by the test's own reader,
// whose root holds an instance per top-level ditto placed as its ditto
// (the cube's triangles enclosing its volume there) and the root's own
// part; wireframe beside the solids shows nothing and stops nothing.  An
// output type "3dxml" taken from the name writes the parts as CATParts.
TEST_F(Product_writer_test, AProductAs3dxmlIsOneArchiveOfItsInstances) {
  const std::string unzip = program_on_path("unzip"), xmllint = program_on_path("xmllint");
  for (const char* name : {"cubes.CATProduct", "named.3dxml"}) {
    SCOPED_TRACE(name);
    options.set_default_write_args();
    const bool by_name = std::string(name).find(".3dxml") != std::string::npos;
    if (by_name)
      keywords({"close_session", "output_product_type", "3dxml", "output_type", "3dxml"});
    else
      keywords({"close_session", "output_product_type", "3dxml"});
    Test_block block;
    add_write_design(block);
    const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
    block[cube.solid].header->usage = 'g';
    const int line = block.add(GCO_POINT, point_at(0, 0, 20), Slot_spec{.usage = 'g'});
    const int members[2] = {cube.solid, line};
    const int detail = block.add(GCO_DETAIL, create_detail(2700, 2, members), Slot_spec{.usage = 'g'});
    add_tag_attribute(block.slots(), detail, "Cube");
    place_top(block, detail, 1.0, kIdentityPlacement, {0, 0, 0}, "cube_a");
    place_top(block, detail, 1.0, kTurnZ, {20, 0, 5}, "cube_b");
    block.add(GCO_POINT, point_at(7, 7, 7));
    const std::string folder = temp_path(by_name ? "by_name" : "by_type");
    ASSERT_TRUE(make_folder(folder.c_str()));
    EXPECT_EQ(put(block, folder + "/" + name), 0) << progress_text();
    EXPECT_EQ(errors, 0);
    const std::string archive = folder + (by_name ? "/named.3dxml" : "/cubes.3dxml");
    ASSERT_TRUE(os_file_exists(archive.c_str())) << progress_text();
    EXPECT_FALSE(os_file_exists((folder + "/cubes.CATProduct").c_str()));
    EXPECT_TRUE(os_file_exists((folder + "/Cube.CATPart").c_str()));
    Caa_3dxml model;
    std::string why;
    ASSERT_TRUE(caa_read_3dxml(archive, model, why)) << why;
    int top = 0;
    bool turned = false;
    for (const Caa_3dxml_instance& instance : model.instances) {
      if (instance.parent != model.root) continue;
      ++top;
      const Caa_3dxml_reference& reference = model.references[instance.reference];
      if (reference.name != "Cube") continue;
      ASSERT_FALSE(reference.reps.empty()) << instance.name;
      const Caa_3dxml_rep& rep = model.reps[reference.reps[0]];
      EXPECT_NEAR(caa_3dxml_volume(rep, instance.matrix), 1000.0, 1.0) << instance.name;
      if (instance.name != "cube_b") continue;
      turned = true;
      const double expected[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 20, 0, 5};
      for (int k = 0; k < 12; ++k) EXPECT_NEAR(instance.matrix[static_cast<std::size_t>(k)], expected[k], 1e-9) << k;
    }
    EXPECT_EQ(top, 3);
    EXPECT_TRUE(turned);
    if (unzip.empty() || xmllint.empty()) continue;
    const Program_run test = run_program({unzip, "-t", archive});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    const std::string unpacked = folder + "/unpacked";
    ASSERT_EQ(run_program({unzip, "-q", archive, "-d", unpacked}).status, 0);
    for (const std::string& member : model.members) {
      if (member.size() < 4 || (member.substr(member.size() - 4) != ".xml" && member.find(".3d") == std::string::npos))
        continue;
      const Program_run lint = run_program({xmllint, "--noout", unpacked + "/" + member});
      EXPECT_EQ(lint.status, 0) << member << lint.err;
    }
  }
}

// The programs: the cubes product read, written and read again gives the
// same details and dittos, its two instances with the source's
// coefficients; every solid comes back or is named as not written.
TEST(Product_write_programs, TheCubesProductComesBackAsItWentIn) {
  Temp_folder folder;
  const std::string source = std::string(GCV_TEST_DATA_DIR) + "/caa/cubes/cubes.CATProduct";
  const std::string gco = folder.path("c.gcv"), back = folder.path("c2.gcv");
  ASSERT_TRUE(make_folder(folder.path("out").c_str()));
  const std::string out = folder.path("out/cubes.CATProduct");
  const Program_run read = run_program({CV5_GCV, source, gco}, {{}, folder.path(), ""});
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  const Program_run write = run_program({GCV_CV5, gco, out}, {{}, folder.path(), ""});
  ASSERT_TRUE(os_file_exists(out.c_str())) << write.out << write.err;
  const Program_run source_report = run_program({CAA_DOC_REPORT, source});
  const Program_run report = run_program({CAA_DOC_REPORT, out});
  ASSERT_EQ(report.status, 0) << report.err;
  const std::vector<std::string> want = instance_coefficients(source_report.out), got = instance_coefficients(report.out);
  ASSERT_EQ(want.size(), 2u) << source_report.out;
  ASSERT_EQ(got.size(), want.size()) << report.out;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].substr(0, got[i].find(' ')), want[i].substr(0, want[i].find(' ')));
    const std::vector<double> a = numbers_of(want[i]), b = numbers_of(got[i]);
    ASSERT_EQ(a.size(), 12u);
    ASSERT_EQ(b.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(a[k], b[k], 1e-9) << got[i];
  }
  const Program_run again = run_program({CV5_GCV, out, back}, {{}, folder.path(), ""});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(listing_row(again.out, "Details"), listing_row(read.out, "Details"));
  EXPECT_EQ(listing_row(again.out, "Dittos"), listing_row(read.out, "Dittos"));
  // The same solids, every one written, of the same faces, edges and
  // vertices on the same kinds of geometry.
  for (const char* kind : {"Bsolids", "Faces", "Edges", "Vertices", "Planes", "Lines"})
    EXPECT_EQ(listing_row(again.out, kind), listing_row(read.out, kind)) << kind;
  EXPECT_NE(listing_row(read.out, "Bsolids"), "");
  EXPECT_EQ(write.status, 0) << write.out;
  EXPECT_NE(write.out.find("Every entity read was written"), std::string::npos) << write.out;
}

// The CATIA V4 structure sample: as many instances of its top-level dittos
// as it has, each where the ditto chain puts it; with output_product_type
// 3dxml one archive.
TEST(Product_write_programs, TheStructureSampleWritesItsTopLevelDittos) {
  Temp_folder folder;
  const std::string gco = folder.path("st.gco");
  const Program_run read =
      run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model", gco}, {{}, folder.path(), ""});
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  GCO_block_struct block{};
  const int loaded = load_gco_file(gco.c_str(), &block);
  std::vector<std::string> tags;
  for (int id = 1; id < block.num_ents; ++id) {
    const HEntity_definition& slot = block.gco_data[id];
    if (!slot.header || slot.header->entity_type != GCO_DITTO || slot.header->usage != 'n') continue;
    char text[256] = "";
    copy_tag_attribute_text(block.gco_data, id, text, sizeof text);
    tags.emplace_back(text);
  }
  free_gco_block(&block);
  ASSERT_GT(loaded, 0);
  ASSERT_FALSE(tags.empty());
  const std::string out = folder.path("st.CATProduct");
  const Program_run write = run_program({GCV_CV5, gco, out}, {{}, folder.path(), ""});
  ASSERT_TRUE(os_file_exists(out.c_str())) << write.out << write.err;
  const Program_run report = run_program({CAA_DOC_REPORT, out});
  int placed = 0;
  for (const std::string& tag : tags) {
    const std::size_t at = report.out.find("instance " + tag + " of ");
    EXPECT_NE(at, std::string::npos) << tag << "\n" << report.out;
    if (at != std::string::npos) ++placed;
  }
  EXPECT_EQ(placed, static_cast<int>(tags.size()));
}

// With output_product_type 3dxml the structure sample is one archive that
// unzip and xmllint take, holding its three instances, and no CATProduct;
// its patch (a face on a NURBS surface bounded by four NURBS edges beside
// their p-splines) is tessellated into the root part's representation.
TEST(Product_write_programs, TheStructureSampleAs3dxmlIsOneArchive) {
  const std::string unzip = program_on_path("unzip"), xmllint = program_on_path("xmllint");
  if (unzip.empty() || xmllint.empty()) GTEST_SKIP() << "no unzip or no xmllint on the PATH: the archive is not checked by them";
  Temp_folder folder;
  const std::string gco = folder.path("st.gco");
  ASSERT_EQ(run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model", gco},
                        {{}, folder.path(), ""}).status, 0);
  const std::string archive = folder.path("st.3dxml");
  const Program_run xml =
      run_program({GCV_CV5, gco, archive, "output_product_type", "3dxml"}, {{}, folder.path(), ""});
  EXPECT_EQ(xml.status, 0) << xml.out << xml.err;
  ASSERT_TRUE(os_file_exists(archive.c_str())) << xml.out << xml.err;
  EXPECT_FALSE(os_file_exists(folder.path("st.CATProduct").c_str()));
  Caa_3dxml model;
  std::string why;
  ASSERT_TRUE(caa_read_3dxml(archive, model, why)) << why;
  EXPECT_EQ(std::count_if(model.instances.begin(), model.instances.end(),
                          [&](const Caa_3dxml_instance& i) { return i.parent == model.root; }),
            3);
  std::size_t triangles = 0;
  for (const auto& [member, rep] : model.reps) triangles += rep.triangles.size();
  EXPECT_GT(triangles, 0u);
  const Program_run test = run_program({unzip, "-t", archive});
  EXPECT_EQ(test.status, 0) << test.out << test.err;
  const std::string unpacked = folder.path("unpacked");
  ASSERT_EQ(run_program({unzip, "-q", archive, "-d", unpacked}).status, 0);
  const Program_run list = run_program({unzip, "-Z1", archive});
  int documents = 0;
  std::istringstream names(list.out);
  for (std::string name; std::getline(names, name);) {
    if (name.size() < 6 || (name.substr(name.size() - 6) != ".3dxml" && name.substr(name.size() - 4) != ".xml"))
      continue;
    ++documents;
    const Program_run lint = run_program({xmllint, "--noout", unpacked + "/" + name});
    EXPECT_EQ(lint.status, 0) << name << lint.err;
  }
  EXPECT_GT(documents, 0) << list.out;
}

// assy_product: the command file's lines run the script the build lays
// (scripts/gcv_cv5r20.csh beside bin/), each sub-run writing its
// sub-product; a sub-run that fails makes the run end 1.
TEST(Product_write_programs, TheAssemblyCommandFileRunsTheScriptTheBuildLays) {
  Temp_folder folder;
  const std::string gco = folder.path("st.gco");
  ASSERT_EQ(run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/structure.model", gco},
                        {{}, folder.path(), ""}).status, 0);
  const std::string program = GCV_CV5;
  const std::string installation = program.substr(0, program.rfind("/bin/"));
  ASSERT_TRUE(os_file_exists((installation + "/scripts/gcv_cv5r20.csh").c_str()));
  const Program_run run = run_program({GCV_CV5, gco, folder.path("st.CATProduct"), "assy_product"},
                                      {{{"VX_INST", installation}}, folder.path(), ""});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string lines = read_whole_file(folder.path("st.CATProduct.csh"));
  ASSERT_FALSE(lines.empty());
  std::istringstream in(lines);
  int runs = 0;
  for (std::string line; std::getline(in, line);) {
    ++runs;
    // The sub-run's progress file (named on its line) and its product.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(" progress_file ([^ ]+) "))) << line;
    EXPECT_TRUE(os_file_exists(m[1].str().c_str())) << line;
  }
  EXPECT_EQ(runs, 2) << lines;
  EXPECT_TRUE(os_file_exists(folder.path("st.CATProduct").c_str()));
  // An installation whose script fails: an error line and exit 1, the top
  // product still written.
  const std::string broken = folder.path("broken");
  ASSERT_TRUE(make_folder(broken.c_str()));
  ASSERT_TRUE(make_folder((broken + "/scripts").c_str()));
  const std::string script = broken + "/scripts/gcv_cv5r20.csh";
  std::ofstream(script) << "#!/bin/sh\nexit 2\n";
  chmod(script.c_str(), 0755);
  const Program_run failed = run_program({GCV_CV5, gco, folder.path("again.CATProduct"), "assy_product"},
                                         {{{"VX_INST", broken}}, folder.path(), ""});
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(read_whole_file(folder.path("again.progay.log")).find("Error: The sub-product run of the assembly command file"),
            std::string::npos);
  EXPECT_TRUE(os_file_exists(folder.path("again.CATProduct").c_str()));
}

}  // namespace
