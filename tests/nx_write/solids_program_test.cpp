// The CATIA V4 solids sample through cvfil_gcv and gcv_re100 with mprops
// and the real GCO to Parasolid program: the run ends 0 with no failed
// solid, no volume deviation above 0.1 %, no temporary file, and the part
// holds a clean solid body per B-rep solid (beside the bodies the body
// builder makes of the same solids), bodies for the open solids and a facet
// model per facetted solid.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "frame/sequence/legs.h"
#include "frame/sequence/run_sequence.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "nx/writer/leg/dispatch.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "psbody/bodies/brep_solid_body.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

// Solid results are process-wide and are filled by the translator, which this test runs in its own
// process. TearDown clears them so that a later test does not start with the results of these
// three solids.
class Solids_program_test : public Nx_write_test {
 protected:
  void TearDown() override {
    clear_solid_results();
    Nx_write_test::TearDown();
  }
};

// What is read back from one body of the reopened part. states counts the problem states of the
// consistency check, so 0 means a clean body; volume stays 0 for a sheet, as mass properties are
// asked of solid bodies only.
struct Part_body {
  std::string name;
  int type = 0;
  int faces = 0;
  int states = 0;
  double volume = 0;  // cubic metres
};

TEST_F(Solids_program_test, TheSolidsSampleBecomesCheckedBodiesAndFacetModels) {
  const std::string dir = temp_path("solids");
  const std::string temp = temp_path("tmp");
  std::filesystem::create_directory(dir);
  std::filesystem::create_directory(temp);
  const std::string model = std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model";
  // The first program runs with dir as its folder, so the bare names solids.gco and a.log land
  // there, and the second program is then given the full path.
  Folder_run gco = run_in_folder(CVFIL_GCV_PATH, dir, dir + "/s.txt",
                                 {model, "solids.gco", "pdegen", "mprops", "progress_file", "a.log"}, dir);
  ASSERT_EQ(gco.status, 0) << gco.screen;

  Scoped_env env;
  // The variable takes the folder that holds the program, not the program itself, so the file name
  // is cut off.
  env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
  env.set("VXC_TEMP_DIR", temp);
  // Settings inherited from the caller's shell would change the run: with VXC_NO_DEL_PS_FILES set,
  // for example, files stay behind and the check for an empty temp folder fails.
  for (const char* v : {"VX_INST", "VXC_PROG_FILE", "VXC_GE_PROC", "VXC_NO_DEL_PS_FILES", "VXC_RETAIN_GCO"})
    env.unset(v);
  select_nx_build(100);
  std::vector<std::string> args = {"gcv_re100", dir + "/solids.gco", dir + "/solids.prt",
                                   "mprops",    "progress_file",      dir + "/b.log"};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not grow or change between here and the end
  // of the run.
  for (std::string& a : args) argv.push_back(a.data());
  Gco_to_nx_legs legs;
  const int code = run_translator(program_row(Translator_program::gco_to_nx), static_cast<int>(argv.size()),
                                  argv.data(), legs.legs);
  EXPECT_EQ(code, 0);
  const std::string log = read_whole_file(dir + "/b.log");
  EXPECT_EQ(log.find("Solid Summary not obtained"), std::string::npos);
  EXPECT_EQ(log.find("Write errors found"), std::string::npos);
  // One row of the solid summary, matched to the blank: 3 processed, 3 successful, 0 failed.
  EXPECT_NE(log.find("|      3      |      3           |      0        |\n"), std::string::npos) << log;
  int compared = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Total volume (input) :") == std::string::npos) continue;
    const std::size_t at = line.find("Deviation ");
    ASSERT_NE(at, std::string::npos) << line;
    ++compared;
    // "Deviation " is 10 characters long, so the number starts at at + 10; stod stops at the first
    // character that is not part of it. The limit is in per cent.
    EXPECT_LE(std::stod(line.substr(at + 10)), 0.1) << line;
  }
  // Without this count a log holding no volume lines at all would pass the loop above.
  EXPECT_GE(compared, 3);
  EXPECT_TRUE(std::filesystem::is_empty(temp));

  // The part opened again.
  ASSERT_EQ(UF_is_initialized() == 1 ? 0 : UF_initialize(), 0);
  tag_t part = NULL_TAG;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open((dir + "/solids.prt").c_str(), &part, &load), 0);
  UF_PART_free_load_status(&load);
  std::vector<Part_body> bodies;
  int facet_models = 0;
  // o is both cursor and result: NULL_TAG starts the cycle and comes back after the last object,
  // so the body must leave it unchanged.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_all(part, &o) == 0 && o != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    if (type == UF_faceted_model_type) ++facet_models;
    // Faces and edges share the type of bodies, so the subtype has to be tested as well.
    if (type != UF_solid_type || subtype != UF_solid_body_subtype) continue;
    Part_body b;
    b.name = ask_ug_name(o);
    UF_MODL_ask_body_type(o, &b.type);
    uf_list_p_t faces = nullptr;
    UF_MODL_ask_body_faces(o, &faces);
    UF_MODL_ask_list_count(faces, &b.faces);
    UF_MODL_delete_list(&faces);
    int* states = nullptr;
    tag_t* tags = nullptr;
    UF_MODL_ask_body_consistency(o, &b.states, &states, &tags);
    if (states) UF_free(states);
    if (tags) UF_free(tags);
    if (b.type == UF_MODL_SOLID_BODY) {
      const double accuracy[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      double props[47] = {}, stats[13] = {};
      EXPECT_EQ(UF_MODL_ask_mass_props_3d(&o, 1, 1, 4, 1.0, 1, accuracy, props, stats), 0);
      // Slot 1 of the mass properties is the volume, in cubic metres with the units asked for
      // here.
      b.volume = props[1];
    }
    bodies.push_back(b);
  }
  int sheets = 0;
  for (const Part_body& b : bodies) sheets += b.type == UF_MODL_SHEET_BODY;
  EXPECT_EQ(facet_models, 2);
  EXPECT_GE(sheets, 4);

  // Beside each B-rep solid, the body the body builder makes of it.
  GCO_block_struct block{nullptr, 0, 0, 0};
  ASSERT_GT(load_gco_file((dir + "/solids.gco").c_str(), &block), 0);
  int breps = 0;
  for (int id = 0; id < block.num_ents; ++id) {
    HEntity_definition& s = block.gco_data[id];
    if (!s.header || gco_dispatch_type(s.header->entity_type) != GCO_BREPSOL) continue;
    ++breps;
    char* tag = get_tag_attribute(block.gco_data, id);
    ASSERT_NE(tag, nullptr);
    // The tag is copied before gco_free, because the caller owns the returned text. Trailing
    // blanks go next, since names are compared exactly.
    std::string name = tag;
    gco_free(tag);
    strip_trailing_blanks(name);
    int matches = 0;
    const Part_body* found = nullptr;
    // The loop goes on after a hit, so two bodies with one name give matches 2 and fail. found may
    // point into bodies because nothing is added to it any more.
    for (const Part_body& b : bodies)
      if (b.name == name) {
        ++matches;
        found = &b;
      }
    ASSERT_EQ(matches, 1) << name;
    EXPECT_EQ(found->type, UF_MODL_SOLID_BODY) << name;
    EXPECT_EQ(found->states, 0) << name;
    // A solid of several disjoint shells is one body of the part (its
    // volume checked against the source above); the body builder in this
    // process makes only its first shell, so it is compared no further.
    if (static_cast<const BREPSOL*>(s.entity)->nshells > 1) continue;
    std::vector<int> tags(64, 0);
    int made = 0, ok = 0, failed = 0;
    ASSERT_EQ(brep_solid_to_ps_body(&block, id, tags.data(), &made, &ok, &failed), 0) << name;
    ASSERT_EQ(made, 1) << name;
    int kernel_faces = 0;
    {
      // The kernel body gets an NX object around it, so that both face counts come from the same
      // NX call.
      tag_t wrapped = NULL_TAG;
      ASSERT_EQ(UF_PS_create_obj_from_ps_tag(tags[0], &wrapped), 0);
      uf_list_p_t faces = nullptr;
      UF_MODL_ask_body_faces(wrapped, &faces);
      UF_MODL_ask_list_count(faces, &kernel_faces);
      UF_MODL_delete_list(&faces);
    }
    EXPECT_EQ(found->faces, kernel_faces) << name;
    const double volume = nx_kernel_volume(tags[0]);
    // The tolerance is relative: a body of 0.008 cubic metres may differ by 8e-9.
    EXPECT_NEAR(found->volume, volume, 1e-6 * volume) << name;
  }
  EXPECT_EQ(breps, 3);
  free_gco_block(&block);
}

}  // namespace
