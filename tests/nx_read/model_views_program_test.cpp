// re100_gcv with read_views on the kept drafting part: every modelling
// view comes back as a VIEW_3D entity with its mask, the view with a
// camera with its camera attributes, and the part file (and the folder)
// stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/drawing_view.h"
#include "nx/read/pmi/records/view_vis_attrs.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class Model_views_program : public Read_leg_test {};

TEST_F(Model_views_program, ReadViewsGivesView3dEntitiesWithCamerasAndKeepsThePart) {
  const std::string dir = temp_path("views");
  std::filesystem::create_directory(dir);
  // The pattern part goes beside it when it is kept too.
  for (const char* name : {"drafting.prt", "symbol.prt"})
    if (const std::string kept = std::string(GCV_TEST_DATA_DIR) + "/nxopen/" + name; std::filesystem::exists(kept))
      std::filesystem::copy_file(kept, dir + "/" + name);
  ASSERT_TRUE(std::filesystem::exists(dir + "/drafting.prt"));
  const Folder_run run =
      run_in_folder(RE100_GCV_PATH, dir, dir + "/screen.txt",
                    {"drafting.prt", "out.gco", "read_views", "progress_file", "p.log"}, dir);
  ASSERT_EQ(run.status, 0) << run.screen;
  expect_folder_kept(run, {"out.gco", "p.log", "screen.txt"});
  GCO_block_struct block{};
  ASSERT_GT(load_gco_file((dir + "/out.gco").c_str(), &block), 0);
  std::map<std::string, int> views;
  for (int g = 1; g < block.num_ents; ++g)
    if (gco_slot_type(&block.gco_data[g]) == GCO_VIEW_3D)
      views[static_cast<VIEW_3D*>(block.gco_data[g].entity)->name] = g;
  for (const char* name : {"TOP", "FRONT", "TFR-ISO", "MV1", "MV2", "SEC1"}) {
    ASSERT_EQ(views.count(name), 1u) << name;
    int bits = 0;
    EXPECT_NE(view_vis_mask(block.gco_data, views[name], &bits), nullptr) << name;
    EXPECT_EQ(bits, block.num_ents) << name;
  }
  // Drawing member views are no model views.
  EXPECT_EQ(views.count("TOP@1"), 0u);
  std::map<std::string, int> camera_items;
  const ATTRIBUTES* a = block.gco_data[views["MV1"]].attributes;
  for (int k = 0; a && k < a->count; ++k) ++camera_items[a->items[k].name];
  EXPECT_EQ(camera_items["CAMERA_TARGET"], 1);
  EXPECT_EQ(camera_items["CAMERA_POSITION"], 1);
  EXPECT_EQ(camera_items["CAPTURES_ZOOM"], 1);
  EXPECT_EQ(camera_items["CAPTURES_ANGLE"], 1) << "the kept camera has the default angle";
  EXPECT_EQ(camera_items["VIEW_TYPE"], 1);
  // The lightweight section view keeps its plane.
  std::map<std::string, int> section_items;
  a = block.gco_data[views["SEC1"]].attributes;
  for (int k = 0; a && k < a->count; ++k) ++section_items[a->items[k].name];
  EXPECT_EQ(section_items["CLIP_PLANE_ORG"], 1);
  EXPECT_EQ(section_items["CLIP_PLANE_NORM"], 1);
  EXPECT_EQ(section_items["VIEW ENT VIS BITMASK"], 1);
  free_gco_block(&block);
}

// The kept views sample hides its component C2 in the work view: its
// ditto is hidden there and nowhere else, C1's shows everywhere.
TEST_F(Model_views_program, AComponentHiddenInTheWorkViewIsHiddenInItsView3d) {
  const std::string dir = temp_path("hidden");
  std::filesystem::create_directory(dir);
  for (const char* name : {"views_read.prt", "views_child.prt"})
    std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nxopen/" + name, dir + "/" + name);
  const Folder_run run =
      run_in_folder(RE100_GCV_PATH, dir, dir + "/screen.txt",
                    {"views_read.prt", "out.gco", "read_views", "progress_file", "p.log"}, dir);
  ASSERT_EQ(run.status, 0) << run.screen;
  expect_folder_kept(run, {"out.gco", "p.log", "screen.txt"});
  GCO_block_struct block{};
  ASSERT_GT(load_gco_file((dir + "/out.gco").c_str(), &block), 0);
  std::map<std::string, int> views;
  std::vector<int> dittos;
  for (int g = 1; g < block.num_ents; ++g) {
    if (gco_slot_type(&block.gco_data[g]) == GCO_VIEW_3D)
      views[static_cast<VIEW_3D*>(block.gco_data[g].entity)->name] = g;
    if (gco_slot_type(&block.gco_data[g]) == GCO_DITTO) dittos.push_back(g);
  }
  ASSERT_EQ(dittos.size(), 2u);
  ASSERT_EQ(views.count("TFR-ISO"), 1u);
  EXPECT_EQ(views.size(), 9u) << "the component's own views are not read";
  for (const auto& [name, id] : views) {
    int bits = 0;
    const unsigned char* mask = view_vis_mask(block.gco_data, id, &bits);
    ASSERT_NE(mask, nullptr) << name;
    int shown = 0;
    for (const int d : dittos) shown += view_mask_bit(mask, bits, d);
    EXPECT_EQ(shown, name == "TFR-ISO" ? 1 : 2) << name;
  }
  int hidden = 0;
  for (const int d : dittos) hidden += get_obj_3d_view_vis_state(block.gco_data, d, views["TFR-ISO"]) == 0;
  EXPECT_EQ(hidden, 1);
  free_gco_block(&block);
}

// The explosion of the view EXPLODED (C1 moved up by 50) is reported on the
// debug channel; nothing of the model moves.
TEST_F(Model_views_program, AnExplodedViewReportsItsTransforms) {
  const std::string dir = temp_path("exploded");
  std::filesystem::create_directory(dir);
  for (const char* name : {"views_read.prt", "views_child.prt"})
    std::filesystem::copy_file(std::string(GCV_TEST_DATA_DIR) + "/nxopen/" + name, dir + "/" + name);
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  const Folder_run run =
      run_in_folder(RE100_GCV_PATH, dir, dir + "/screen.txt",
                    {"views_read.prt", "out.gco", "read_views", "progress_file", "p.log"}, dir);
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string log = read_whole_file(dir + "/p.log");
  EXPECT_NE(log.find("'EXPLODED' gco id"), std::string::npos);
  const std::size_t at = log.find("Exploded transform matrix (inst ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(log.find(" 'C1' =\n", at), std::string::npos);
  EXPECT_NE(log.find("  0.000000  0.000000  1.000000  50.000000\n", at), std::string::npos);
  EXPECT_EQ(log.find("Exploded transform matrix", at + 1), std::string::npos) << "C2 is not exploded";
}

}  // namespace
