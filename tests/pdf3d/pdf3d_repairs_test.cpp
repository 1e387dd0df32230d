// The repairs model through the preparation: primitives as B-rep, the fix-up
// of solids, groups removed or exploded, the prepared block read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "geometry/primitives/brep_validity.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/model_access.h"
#include "pdf3d/prep/solid_repairs.h"
#include "tests/support/block_builder.h"
#include "tests/support/pdf3d/pdf3d_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string data_dir = std::string(GCV_TEST_DATA_DIR) + "/pdf3d/";

std::map<std::string, int> counts(const std::string& out) {
  std::map<std::string, int> c;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string word, type;
    int n = 0;
    if (l >> word >> type >> n && word == "count") c[type] = n;
  }
  return c;
}

struct Loaded {
  explicit Loaded(const std::string& path) {
    ok = load_gco_file(path.c_str(), &block) > 0;
    model.block = &block;
  }
  ~Loaded() { free_gco_block(&block); }
  int live_of_type(int type) {
    int n = 0;
    for (int id = 0; id < block.num_ents; ++id) n += model_type(model, id) == type && block.gco_data[id].he_id >= 0;
    return n;
  }
  std::vector<int> members(int detail) {
    const DETAIL* d = model_record<const DETAIL>(model, detail, GCO_DETAIL);
    return d ? std::vector<int>(d->member_ids, d->member_ids + d->num_ents) : std::vector<int>{};
  }
  GCO_block_struct block{};
  GcoModel model;
  bool ok = false;
};

TEST(Pdf3d_repairs, ShippedRepairsModelsAreTheFixturesOutput) {
  Temp_folder dir("pdf3d_repairs_fixture");
  for (bool v5 : {false, true}) {
    const std::string name = v5 ? "repairs_v5.gco" : "repairs.gco";
    ASSERT_EQ(write_pdf3d_repairs(dir.path(name), v5), 0);
    if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(dir.path(name), data_dir + name, fs::copy_options::overwrite_existing);
    EXPECT_EQ(read_whole_file(dir.path(name)), read_whole_file(data_dir + name)) << name << " differs";
  }
}

// The run: no group is left, the vase, pipe and prism have B-rep,
// the corrupt face is gone, and the written block loads again.
TEST(Pdf3d_repairs, FullFixupWithGroupsRemovedGivesASoundBlock) {
  Temp_folder dir("pdf3d_repairs");
  Test_block fixture;
  const Pdf3d_repairs_ids ids = build_pdf3d_repairs(fixture);
  Loaded input(data_dir + "repairs.gco");
  ASSERT_TRUE(input.ok);
  Program_setup setup;
  setup.env = {{"VXC_TEMP_DIR", dir.path()}};
  const Program_run r = run_program({PDF3D_PREPARE, data_dir + "repairs.gco", "fixup", "remove_groups", "diagnostics",
                                     "-p", dir.path("progress.log"), "-o", dir.path("prepared.gco")},
                                    setup);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::map<std::string, int> c = counts(r.out);
  EXPECT_EQ(c["GROUP"], 0) << r.out;
  // Three B-rep primitives more; the cube that lost its face is open now.
  EXPECT_EQ(c["BREPSOL"], input.live_of_type(GCO_BREPSOL) + 3 - 1) << r.out;
  const std::string log = read_whole_file(dir.path("progress.log"));
  for (const char* line : {"Skipping Corrupt Face [", "FixGcoData - done", "convert_prim_to_brep - done"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_EQ(log.find("FixGcoDataLite - done"), std::string::npos);

  Loaded out(dir.path("prepared.gco"));
  ASSERT_TRUE(out.ok);
  const std::vector<int> parts = out.members(ids.parts);
  ASSERT_GE(parts.size(), 2u);
  // The vase and the pipe are B-rep solids in their places now, each sound.
  for (int i = 0; i < 2; ++i) {
    const int solid = parts[static_cast<std::size_t>(i)];
    EXPECT_EQ(model_type(out.model, solid), GCO_BREPSOL) << i;
    EXPECT_EQ(check_brep_validity_default(&out.block, solid), 0) << i;
  }
  // The pipe primitive keeps the 0.1 it was converted with.
  const PRIMSOL* pipe = model_record<const PRIMSOL>(out.model, ids.pipe, GCO_PRIMSOL);
  ASSERT_TRUE(pipe);
  EXPECT_DOUBLE_EQ(static_cast<const PPIPE*>(pipe->primitive)->pipe_value, 0.1);
  // The prism's PRIMSOL stays beside its B-rep, outside the part.
  EXPECT_EQ(model_type(out.model, ids.prism), GCO_PRIMSOL);
  for (int m : parts) EXPECT_NE(m, ids.prism);
  // The cube lost its corrupt face and stays, open.
  const BREPSOL* cube = model_record<const BREPSOL>(out.model, ids.corrupt_cube, GCO_OPENSOL);
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube->nfaces[0], 5);
  EXPECT_GE(out.block.gco_data[ids.corrupt_cube].he_id, 0);
  // G1's points follow the detail's other members, G2's inside G1's place.
  const int n = static_cast<int>(parts.size());
  EXPECT_EQ(model_type(out.model, parts[static_cast<std::size_t>(n - 1)]), GCO_POINT);
  EXPECT_EQ(model_type(out.model, parts[static_cast<std::size_t>(n - 2)]), GCO_POINT);
}

// The fix-up modes: full and light both cut the corrupt face out; without
// a fix-up the cube keeps it.
TEST(Pdf3d_repairs, ConvertedPrimitivesAreSoundInTheModel) {
  Test_block b;
  const Pdf3d_repairs_ids ids = build_pdf3d_repairs(b);
  Pdf_options options;
  GcoModel model;
  model.block = b.block();
  model.options = &options;
  const int before = b.count();
  convert_prim_to_brep(model);
  const std::vector<int> parts = [&] {
    const DETAIL* d = static_cast<const DETAIL*>(b[ids.parts].entity);
    return std::vector<int>(d->member_ids, d->member_ids + d->num_ents);
  }();
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(parts[static_cast<std::size_t>(i)], before);
    EXPECT_EQ(check_brep_validity_default(b.block(), parts[static_cast<std::size_t>(i)]), 0) << i;
  }
}

TEST(Pdf3d_repairs, FixupModes) {
  struct Case {
    std::vector<std::string> keywords;
    const char* done;
    int cube_faces;
  };
  Test_block fixture;
  const Pdf3d_repairs_ids ids = build_pdf3d_repairs(fixture);
  for (const Case& c : {Case{{"fixup"}, "FixGcoData - done", 5}, Case{{}, "FixGcoDataLite - done", 5},
                        Case{{"no_fixup"}, nullptr, 6}}) {
    Temp_folder dir("pdf3d_fixup_modes");
    std::vector<std::string> args = {PDF3D_PREPARE, data_dir + "repairs.gco"};
    args.insert(args.end(), c.keywords.begin(), c.keywords.end());
    for (const char* a : {"diagnostics", "-p"}) args.emplace_back(a);
    args.push_back(dir.path("progress.log"));
    args.emplace_back("-o");
    args.push_back(dir.path("prepared.gco"));
    Program_setup setup;
    setup.env = {{"VXC_TEMP_DIR", dir.path()}};
    const Program_run r = run_program(args, setup);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = read_whole_file(dir.path("progress.log"));
    if (c.done) EXPECT_NE(log.find(c.done), std::string::npos) << c.done;
    else EXPECT_EQ(log.find("Fixup"), std::string::npos);
    Loaded out(dir.path("prepared.gco"));
    ASSERT_TRUE(out.ok);
    const BREPSOL* cube = static_cast<const BREPSOL*>(out.block.gco_data[ids.corrupt_cube].entity);
    EXPECT_EQ(cube->nfaces[0], c.cube_faces) << (c.done ? c.done : "no fix-up");
  }
}

// CATIA V5 data's groups become nodes of the tree by default, other data's
// are removed; CATIA V5 data's surfaces of revolution (the vase's) become
// NURBS, other data keeps them.
TEST(Pdf3d_repairs, TheReadLegDecidesGroupsAndSurfaces) {
  for (bool v5 : {false, true}) {
    Temp_folder dir("pdf3d_groups_leg");
    Program_setup setup;
    setup.env = {{"VXC_TEMP_DIR", dir.path()}};
    const Program_run r =
        run_program({PDF3D_PREPARE, data_dir + (v5 ? "repairs_v5.gco" : "repairs.gco"), "-p", dir.path("p.log")}, setup);
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, int> c = counts(r.out);
    EXPECT_EQ(c["GROUP"], 0) << v5;
    EXPECT_EQ(r.out.find(" name G1 detail ") != std::string::npos, v5) << r.out;
    EXPECT_EQ(r.out.find(" name T detail ") != std::string::npos, v5) << r.out;
    EXPECT_EQ(c["SREVOLUTION"] > 0, !v5) << r.out;
  }
}

}  // namespace
