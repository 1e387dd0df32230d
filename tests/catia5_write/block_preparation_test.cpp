// The block preparation of the write leg: the slot reservation, the face
// checks, the facetted block made a 3DXML product, seam and solid healing,
// the original face counts, the order of the surface fix-ups and the
// simplification, and the fix-up left out under debug bit 0x4000.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/write/leg/block_preparation.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "tests/catia5_write/cgr_test_blocks.h"
#include "tests/catia5_write/write_entry_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/catia5/write_blocks.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/platform/run_program.h"

namespace {

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Block_preparation : public Write_entry_fixture {
 protected:
  void SetUp() override {
    Write_entry_fixture::SetUp();
    progress_switches.debug = 1;
    progress_switches.warnings = 1;
  }
  void TearDown() override {
    gco_alloc_faults_off();
    Write_entry_fixture::TearDown();
  }
  std::string since(std::size_t from) const { return progress_text().substr(from); }
};

// A DESIGN and `points` - 1 points in a block of `slots` slots.
void fill_points(Test_block& block, int points) {
  add_write_design(block);
  for (int i = 1; i < points; ++i) {
    const double xyz[3] = {1.0 * i, 0, 0};
    block.add(GCO_POINT, create_point_at(xyz));
  }
}

}  // namespace

TEST_F(Block_preparation, SlotsAreReservedForWhatTheWritersAdd) {
  const struct Case {
    const char* name;
    int entities, slots;
    bool conversion, fail;
    int after;
    const char* line;
  } cases[] = {
      {"conversion on", 500, 999, true, false, 10999, "Debug: Increasing reserved memory from 999 to 10999 bytes\n"},
      {"conversion off", 500, 999, false, false, 5999, "Debug: Increasing reserved memory from 999 to 5999 bytes\n"},
      {"enough already", 500, 20000, true, false, 20000, nullptr},
      {"a thousand and more", 1000, 3999, false, false, 5999,
       "Debug: Increasing reserved memory from 3999 to 5999 bytes\n"},
      {"allocation fails", 500, 999, true, true, 999, "Warn: Failed to increasing reserved memory by 10000 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.set_default_write_args();
    keywords({"debug", "1"});
    if (!c.conversion) keywords({"dont_convert_surfaces_to_faces"});
    Test_block block(c.slots);
    fill_points(block, c.entities);
    ASSERT_EQ(block.block()->n_alloc, c.slots);
    const HEntity_definition* before = block.slots();
    const std::size_t from = progress_text().size();
    if (c.fail) gco_alloc_fail_after(0);
    EXPECT_EQ(reserve_block_slots(options, block.block()), !c.fail);
    gco_alloc_faults_off();
    ASSERT_EQ(block.block()->n_alloc, c.after);
    EXPECT_EQ(block.count(), c.entities);
    if (c.fail) {
      EXPECT_EQ(block.slots(), before);
    }
    const std::string text = since(from);
    if (c.line) {
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("reserved memory"), std::string::npos) << text;
    }
    if (c.after > c.slots) {
      EXPECT_NE(text.find("Debug: Initialise new reserved memory\n"), std::string::npos);
      for (int id : {c.slots, c.after - 1}) {
        EXPECT_EQ(block[id].he_id, -1);
        EXPECT_EQ(block[id].tg_id, -1);
        EXPECT_EQ(block[id].header, nullptr);
        EXPECT_EQ(block[id].entity, nullptr);
      }
      // The entities kept their slots.
      EXPECT_EQ(gco_slot_type(block.block(), c.entities - 1), GCO_POINT);
    }
  }
}

// A large block of two million slots is never grown for two thousand
// entities (g 2, f 1): the slots beyond the first are not looked at.
TEST_F(Block_preparation, ABlockOfTwoMillionSlotsIsNotGrownForTwoThousandEntities) {
  HEntity_definition one{};
  GCO_block_struct block{&one, 2000, 2000000, 0};
  EXPECT_TRUE(reserve_block_slots(options, &block));
  EXPECT_EQ(block.n_alloc, 2000000);
  EXPECT_EQ(block.gco_data, &one);
  block.n_alloc = 7999;  // 1 x 2 x 4 x 2000 = 16000 slots wanted
  block.num_ents = 0;    // nothing to grow for
  EXPECT_TRUE(reserve_block_slots(options, &block));
  EXPECT_EQ(block.n_alloc, 7999);
}

TEST_F(Block_preparation, FaceChecksTakeEveryFaceOrTheNamedOnes) {
  const struct Case {
    const char* name;
    std::vector<std::string> words;
    int first_pass, second_pass;  // faces dumped
  } cases[] = {
      {"none", {}, 0, 0},
      {"check_face_info 0", {"check_face_info", "0"}, 6, 0},
      {"one face", {"check_face_info", "@2"}, 1, 1},
      {"two faces", {"check_face_info", "@2", "check_face2_info", "@4"}, 2, 2},
      {"not a face", {"check_face_info", "@solid"}, 0, 0},
      {"beyond the block", {"check_face_info", "9999"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    add_write_design(block);
    const Brep_fixture_ids cube = add_cube_brep(block);
    std::vector<std::string> words;
    for (const std::string& w : c.words)
      words.push_back(w == "@solid" ? std::to_string(cube.solid)
                      : w[0] == '@' ? std::to_string(cube.faces[static_cast<std::size_t>(std::stoi(w.substr(1)))])
                                    : w);
    options.set_default_write_args();
    keywords(words);
    std::size_t from = progress_text().size();
    check_face_info_CATIA5(options, block.block(), true);
    std::string text = since(from);
    EXPECT_EQ(occurrences(text, "\nDebug: Check face GCO_ID "), c.first_pass) << text;
    if (c.first_pass > 0) {
      EXPECT_NE(text.find("Debug: Check face GCO_ID " + std::to_string(cube.faces[2]) + "\n"), std::string::npos);
    }
    from = progress_text().size();
    check_face_info_CATIA5(options, block.block(), false);
    text = since(from);
    EXPECT_EQ(occurrences(text, "\nDebug: Check face GCO_ID "), c.second_pass) << text;
  }
}

// An edge its only face lists twice becomes a seam of that face; one it
// lists once, or one that has its two faces already, is left.
TEST_F(Block_preparation, AnEdgeListedTwiceByItsOnlyFaceBecomesItsSeam) {
  const struct Case {
    const char* name;
    bool break_seam;   // the seam edge given one face
    bool drop_second;  // the face's second use of the seam made another edge's
    int healed;
  } cases[] = {
      {"listed twice", true, false, 1},
      {"listed once", true, true, 0},
      {"two faces already", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    add_write_design(block);
    const Brep_fixture_ids cylinder = add_capped_cylinder_brep(block);
    const int seam = cylinder.edges[0], side = cylinder.faces[0];
    EDGE* edge = static_cast<EDGE*>(block[seam].entity);
    ASSERT_EQ(edge->faceid[0], side);
    if (c.break_seam) {
      edge->nface = 1;
      edge->faceid[1] = -1;
    }
    FACE* face = static_cast<FACE*>(block[side].entity);
    if (c.drop_second) face->edgeptr[2] = cylinder.edges[1];
    EXPECT_EQ(heal_seam_edges(block.block()), c.healed);
    EXPECT_EQ(edge->nface, c.break_seam && c.healed == 0 ? 1 : 2);
    EXPECT_EQ(edge->faceid[1], c.break_seam && c.healed == 0 ? -1 : side);
  }
}

// With heal_solids every B-rep and open solid is healed, numbered from 1.
TEST_F(Block_preparation, HealSolidsHealsEveryBrepAndOpenSolid) {
  Test_block block;
  add_write_design(block);
  const Brep_fixture_ids cube = add_cube_brep(block);
  const Brep_fixture_ids sheet = add_square_sheet(block);
  keywords({"heal_solids", "0.01", "debug", "65536"});
  const std::size_t from = progress_text().size();
  testing::internal::CaptureStdout();
  prepare_block_CATIA5(options, block.block(), 1.0);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string text = since(from);
  char line[128];
  std::snprintf(line, sizeof line, "Healing Brep Solid %5d gcoid %8d Success\n", 1, cube.solid);
  EXPECT_NE(out.find(line), std::string::npos) << out;
  std::snprintf(line, sizeof line, "Healing Open Solid %5d gcoid %8d Success\n", 2, sheet.solid);
  EXPECT_NE(out.find(line), std::string::npos) << out;
  std::snprintf(line, sizeof line, "Healing Solid %5d gcoid %8d Success\n", 1, cube.solid);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  std::snprintf(line, sizeof line, "Healing Solid %5d gcoid %8d Success\n", 2, sheet.solid);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_LT(text.find("Debug: Store original face count"), text.find("Debug: Heal Solids\n"));
  EXPECT_LT(text.find("Debug: Heal Solids\n"), text.find("Debug: fix up gco block\n"));
}

// Without heal_solids nothing is healed.
TEST_F(Block_preparation, WithoutHealSolidsNoSolidIsHealed) {
  Test_block block;
  add_write_design(block);
  add_cube_brep(block);
  testing::internal::CaptureStdout();
  prepare_block_CATIA5(options, block.block(), 1.0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("Healing"), std::string::npos) << out;
  EXPECT_EQ(progress_text().find("Healing"), std::string::npos);
}

// The face counts are stored before the fix-up splits the seamed sphere's
// face.
TEST_F(Block_preparation, OriginalFaceCountsAreStoredBeforeASeamSplit) {
  Test_block block(64);
  add_write_design(block);
  const Brep_fixture_ids cube = add_cube_brep(block);
  const Brep_fixture_ids sphere = add_seamed_sphere_brep(block);
  keywords({"heal_solids"});  // the fix-up runs with the preparation asked for
  prepare_block_CATIA5(options, block.block(), 1.0);
  EXPECT_EQ(VXC_get_integer_attribute(block.slots(), cube.solid, "ORIG_FACE_COUNT"), 6);
  EXPECT_EQ(VXC_get_integer_attribute(block.slots(), sphere.solid, "ORIG_FACE_COUNT"), 1);
  const BREPSOL* after = static_cast<const BREPSOL*>(block[sphere.solid].entity);
  EXPECT_GT(after->nfaces[0], 1) << "the fix-up no longer splits the sphere at its seam";
}

// The surface fix-up before the simplification with convert_surfs 1, after
// it with 2; the fix-up again after either; nothing of the fix-up under
// debug bit 0x4000, nor in a plain write (no preparation asked for).
TEST_F(Block_preparation, StepsComeInTheirOrder) {
  const struct Case {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> steps;  // step lines in order, each once
    int fixups;
  } cases[] = {
      {"plain", {}, {"Debug: Store original face count before any splitting"}, 0},
      {"healing", {"heal_solids"}, {"Debug: Store original face count before any splitting", "Debug: fix up gco block"}, 1},
      {"convert_surfs 1",
       {"convert_surface", "simplify"},
       {"Debug: fix up gco block", "Debug: Surface fixup", "Debug: Simplify Solids", "Debug: fix up gco block"},
       2},
      {"convert_surfs 2",
       {"convert_simplify_surfaces"},
       {"Debug: fix up gco block", "Debug: Simplify Solids", "Debug: Surface fixup", "Debug: fix up gco block"},
       2},
      {"no fix-up", {"simplify", "debug", "16384"}, {"Debug: Simplify Solids"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.set_default_write_args();
    keywords({"dont_convert_surfaces_to_faces"});
    keywords(c.words);
    options.set_write_arg(0, options.get_write_arg(0) | 0x10000);
    Test_block block(64);
    add_write_design(block);
    const Brep_fixture_ids cube = add_cube_without_edge_curves(block);
    const std::size_t from = progress_text().size();
    prepare_block_CATIA5(options, block.block(), 1.0);
    const std::string text = since(from);
    std::size_t at = 0;
    for (const std::string& step : c.steps) {
      const std::size_t found = text.find(step + "\n", at);
      ASSERT_NE(found, std::string::npos) << step << "\n" << text;
      at = found + 1;
    }
    EXPECT_EQ(occurrences(text, "Debug: fix up gco block\n"), c.fixups) << text;
    const bool surfaces = c.fixups == 2;
    EXPECT_EQ(occurrences(text, "Debug: Surface fixup\n"), surfaces ? 1 : 0) << text;
    EXPECT_EQ(options.get_write_arg(40), surfaces ? 2 : 0);
    // The fix-up makes the faces' curve lists; skipped, they stay missing.
    const FACE* face = static_cast<const FACE*>(block[cube.faces[0]].entity);
    EXPECT_EQ(face->edgecurve && face->edgecurve[0] != nullptr, c.fixups > 0);
  }
}

TEST_F(Block_preparation, FaceToFaceAnalysisMeasuresTwoFacesOrSaysWhichIsNone) {
  Test_block block;
  add_write_design(block);
  const Brep_fixture_ids cube = add_cube_brep(block);
  const std::string a = std::to_string(cube.faces[0]), b = std::to_string(cube.faces[2]);
  const std::string edge = std::to_string(cube.edges[0]);
  const struct Case {
    std::vector<std::string> words;
    std::string out;
  } cases[] = {
      {{"fac_to_fac", "9", a, b}, "Max distance between faces " + a + " and " + b + " is 0\n"},
      {{"fac_to_fac", "9", edge, b}, "Faces 1 " + edge + " not a face\n"},
      {{"fac_to_fac", "9", a, edge}, "Faces 2 " + edge + " not a face\n"},
      {{"fac_to_fac", "0", a, b}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1] + " " + c.words[2] + " " + c.words[3]);
    options.set_default_write_args();
    keywords(c.words);
    const std::size_t from = progress_text().size();
    testing::internal::CaptureStdout();
    face_to_face_analysis_CATIA5(options, block.block());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    const bool measured = c.out.rfind("Max", 0) == 0;
    EXPECT_EQ(since(from).find("FACE TO FACE DISTANCE CALCULATION") != std::string::npos, measured);
  }
}

// A facetted block with a group, under create_cgr and output_product_type
// 3dxml, becomes a product: the group a detail with an instance, the free
// facetted solid a member of a detail named after the output.
TEST_F(Block_preparation, AFacettedBlockWithAGroupBecomesA3dxmlProduct) {
  Test_block block;
  add_write_design(block);
  auto box = make_box_fcetsol({0, 0, 0}, {10, 20, 30});
  auto other = make_box_fcetsol({40, 0, 0}, {50, 10, 10});
  const int free_box = add_fcetsol_copy(block, *box);
  const int member = add_fcetsol_copy(block, *other, {.usage = 'g'});
  const int group = block.add(GCO_GROUP, create_detail(2701, 1, &member));
  keywords({"create_cgr", "output_product_type", "3dxml"});
  const std::string output = temp_path("boxes.CATPart");
  EXPECT_EQ(put(block, output), 0);
  EXPECT_EQ(gco_slot_type(block.block(), group), GCO_DETAIL);
  EXPECT_EQ(block[group].header->usage, 'g');
  EXPECT_EQ(block[free_box].header->usage, 'g');
  int dittos = 0, detail = -1;
  for (int id = group + 1; id < block.count(); ++id) {
    const int type = gco_slot_type(block.block(), id);
    if (type == GCO_DITTO) {
      ++dittos;
      EXPECT_EQ(block[id].header->usage, 'n');
    }
    if (type == GCO_DETAIL) detail = id;
  }
  EXPECT_EQ(dittos, 2);
  ASSERT_GT(detail, 0);
  const DETAIL* solids = static_cast<const DETAIL*>(block[detail].entity);
  ASSERT_EQ(solids->num_ents, 1);
  EXPECT_EQ(solids->member_ids[0], free_box);
  CATUnicodeString tag;
  ASSERT_EQ(VXC_get_gco_data_tag(block.slots(), detail, tag), 0);
  EXPECT_STREQ(tag.ConvertToChar(), "boxes");
  const std::string text = progress_text();
  EXPECT_EQ(occurrences(text, "Info: Ditto "), 2) << text;
  EXPECT_NE(text.find("Info: units mm\n"), std::string::npos);
  EXPECT_TRUE(os_file_exists(temp_path("boxes.3dxml").c_str())) << text;
  // The parts' CGR files were only the archive's material.
  EXPECT_NE(text.find("Info: Deleting CGR files as not required for 3DXMl\n"), std::string::npos) << text;
  const std::string unzip = program_on_path("unzip");
  if (unzip.empty()) GTEST_SKIP() << "no unzip on the PATH: the archive is not opened";
  const Program_run test = run_program({unzip, "-t", temp_path("boxes.3dxml")});
  EXPECT_EQ(test.status, 0) << test.out << test.err;
  const Program_run list = run_program({unzip, "-Z1", temp_path("boxes.3dxml")});
  EXPECT_EQ(list.out, "Manifest.xml\nboxes.3dxml\n3.3DRep\nboxes.3DRep\n");
  // Each instance's triangles: the group's box (the detail named by the
  // group's id) and the free box, twelve triangles each.
  const struct Rep {
    const char* member;
    const char* corner;
  } reps[] = {{"3.3DRep", "50 10 10"}, {"boxes.3DRep", "10 20 30"}};
  for (const Rep& r : reps) {
    SCOPED_TRACE(r.member);
    const std::string rep = run_program({unzip, "-p", temp_path("boxes.3dxml"), r.member}).out;
    const std::size_t strips = rep.find("strips=\"");
    ASSERT_NE(strips, std::string::npos) << rep;
    const std::string list_of = rep.substr(strips + 8, rep.find('"', strips + 8) - strips - 8);
    EXPECT_EQ(std::count(list_of.begin(), list_of.end(), ',') + 1, 12) << list_of;
    EXPECT_NE(rep.find(r.corner), std::string::npos) << rep;
  }
  const std::string structure = run_program({unzip, "-p", temp_path("boxes.3dxml"), "boxes.3dxml"}).out;
  EXPECT_EQ(occurrences(structure, "<Instance3D "), 2) << structure;
  EXPECT_EQ(occurrences(structure, "<ReferenceRep "), 2) << structure;
}

// Without both settings, or with another product type, the block stays one
// CGR file.
TEST_F(Block_preparation, AFacettedBlockStaysOneCgrFileOtherwise) {
  const struct Case {
    std::vector<std::string> words;
  } cases[] = {{{"create_cgr"}}, {{"output_product_type", "3dxml"}}, {{"create_cgr", "output_product_type", "3DXML"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size());
    options.set_default_write_args();
    keywords(c.words);
    Test_block block;
    add_write_design(block);
    auto box = make_box_fcetsol({0, 0, 0}, {10, 20, 30});
    const int solid = add_fcetsol_copy(block, *box);
    const int count = block.count();
    EXPECT_FALSE(make_facetted_product_CATIA5(options, block.block(), "boxes.CATPart"));
    EXPECT_EQ(block.count(), count);
    EXPECT_EQ(block[solid].header->usage, 'n');
  }
}

// A surface of revolution the surface fix-up cannot make a psurface stays
// as it was, live and of its own type, for the writers; the failure is
// said and counted.
TEST_F(Block_preparation, ASurfaceTheFixupCannotConvertStaysAsItWas) {
  Test_block block;
  add_write_design(block);
  const int broken = block.add(GCO_SREVOLUTION, nullptr);
  keywords({"convert_surface", "dont_convert_surfaces_to_faces"});
  const std::size_t from = progress_text().size();
  EXPECT_EQ(prepare_block_CATIA5(options, block.block(), 1.0), 1);
  const std::string text = since(from);
  EXPECT_GE(block[broken].he_id, 0);
  EXPECT_EQ(block[broken].header->entity_type, GCO_SREVOLUTION);
  EXPECT_NE(text.find("Error: in srev conversion - gco id " + std::to_string(broken) + "\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Error: Failed to convert srev or tcyl surface\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Following conversion"), std::string::npos) << text;
  EXPECT_EQ(options.get_write_arg(40), 2);
}

// The sub-products counted: every top-level ditto, except one whose detail
// names an external part (code 21002 without 21003) in a block not read
// from CATIA V5; with assy_product naming a detail, its member count.
// Under debug bit 4 the common beginning of the details' item names
// (MPARTNAME) is shown on standard output.
TEST_F(Block_preparation, SubProductsAreCountedAndTheItemNamesCommonPrefixShown) {
  struct Case {
    const char* name;
    bool external, internal_too;
    int read_leg;
    bool assy_product;
    int expected;
  };
  for (const Case& c : {Case{"plain", false, false, 0, false, 3}, Case{"external part", true, false, 0, false, 2},
                        Case{"external, its own part too", true, true, 0, false, 3},
                        Case{"external, read from CATIA V5", true, false, 32, false, 3},
                        Case{"one detail's members", false, false, 0, true, 2}}) {
    SCOPED_TRACE(c.name);
    options.set_default_write_args();
    Test_block block;
    add_write_design(block);
    block.block()->read_leg = c.read_leg;
    const int p1 = block.add(GCO_POINT, create_point_at(std::array<double, 3>{0, 0, 0}.data()), {.usage = 'g'});
    const int p2 = block.add(GCO_POINT, create_point_at(std::array<double, 3>{1, 0, 0}.data()), {.usage = 'g'});
    const int wheel = block.add(GCO_DETAIL, create_detail(2700, 1, &p1), {.usage = 'g'});
    const int bolt = block.add(GCO_DETAIL, create_detail(2700, 1, &p2), {.usage = 'g'});
    block.add_text(wheel, 21001, "MPARTNAME", "ABC_wheel", 'k');
    block.add_text(bolt, 21001, "MPARTNAME", "ABC_bolt", 'k');
    if (c.external) block.add_text(bolt, 21002, "EXTERNAL", "bolt.model", 'k');
    if (c.internal_too) block.add_text(bolt, 21003, "INTERNAL", "yes", 'k');
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int inner[2] = {block.add(GCO_DITTO, create_ditto(2710, wheel, 1.0, identity), {.usage = 'g'}),
                          block.add(GCO_DITTO, create_ditto(2710, bolt, 1.0, identity), {.usage = 'g'})};
    const int both = block.add(GCO_DETAIL, create_detail(2700, 2, inner), {.usage = 'g'});
    block.add(GCO_DITTO, create_ditto(2710, wheel, 1.0, identity));
    block.add(GCO_DITTO, create_ditto(2710, bolt, 1.0, identity));
    block.add(GCO_DITTO, create_ditto(2710, both, 1.0, identity));
    if (c.assy_product) keywords({"assy_product", std::to_string(both)});
    int solids = -1;
    EXPECT_EQ(count_sub_products(options, block.block(), &solids), c.expected);
    EXPECT_EQ(solids, 0);
  }
  for (const char* third : {"ABX", "XYZ"}) {
    options.set_default_write_args();
    Test_block block;
    add_write_design(block);
    for (const char* name : {"ABC_wheel", "ABC_bolt", third}) {
      const int point = block.add(GCO_POINT, create_point_at(std::array<double, 3>{0, 0, 0}.data()), {.usage = 'g'});
      const int detail = block.add(GCO_DETAIL, create_detail(2700, 1, &point), {.usage = 'g'});
      block.add_text(detail, 21001, "MPARTNAME", name, 'k');
    }
    testing::internal::CaptureStdout();
    count_sub_products(options, block.block(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("common prefix"), std::string::npos);
    keywords({"debug", "4"});
    testing::internal::CaptureStdout();
    count_sub_products(options, block.block(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("Info: Found common prefix for item name ") + (third[0] == 'A' ? "AB" : "") + "\n");
  }
}
