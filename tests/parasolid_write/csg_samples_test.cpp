// The shipped CSG samples through gcoxt27: every solid is written and the
// transmit file, received again and checked, holds bodies whose volume,
// area and centre of volume are the sample's own mass properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/parasolid_write/received_bodies.h"
#include "tests/support/brep/prep_solids.h"
#include "tests/support/brep_fixtures.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/program_runs.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

class Csg_samples : public Gcv_test {
 protected:
  void TearDown() override {
    stop_kernel();
    Gcv_test::TearDown();
  }
};

struct Solid_mprops {
  int id;
  std::array<double, 5> values;  // volume, area, centre x, y, z (model units)
};

// The solids of the file that carry mass properties, in file order.
std::vector<Solid_mprops> sample_mprops(const std::string& path) {
  GCO_block_struct block{nullptr, 0, 0, 0};
  std::vector<Solid_mprops> solids;
  EXPECT_GT(load_gco_file(path.c_str(), &block), 0) << path;
  for (int i = 0; i < block.num_ents; ++i) {
    Solid_mprops s{i, {}};
    if (block.gco_data[i].header && get_solid_mprops(block.gco_data, i, s.values.data()) == 0) solids.push_back(s);
  }
  free_gco_block(&block);
  return solids;
}

// The bodies' mass properties together in model units (mm): volume, area,
// centre; all -1 when the kernel refuses.
std::array<double, 5> measured(const std::vector<int>& bodies) {
  const int n = static_cast<int>(bodies.size()), option = KERNEL_MASS_WITH_CENTRE;
  const double accuracy = 1 - 1e-9;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, bodies.data(), &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  std::array<double, 5> out = {-1, -1, -1, -1, -1};
  if (ifail != 0) return out;
  const int first = 1, one = 1, three = 3;
  GTRLLI(&volume, &first, &one, &out[0], &ifail);
  GTRLLI(&area, &first, &one, &out[1], &ifail);
  GTRLLI(&centre, &first, &three, &out[2], &ifail);
  for (int list : {area, volume, centre}) DELENT(&list, &ifail);
  out[0] *= 1e9;
  out[1] *= 1e6;
  for (int k = 2; k < 5; ++k) out[k] *= 1e3;
  return out;
}

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-6 * scale; }

TEST_F(Csg_samples, EverySolidIsWrittenWithItsMassProperties) {
  struct Sample {
    const char* path;
    int status;  // 1 where a null operation warns or a solid is not written
    std::vector<int> unwritten;  // solids the kernel cannot make yet, named in the progress file
  };
  const Sample samples[] = {{"nx/csg_primitives.gco", 1, {}},
                            {"nx/csg_transforms.gco", 0, {}},
                            {"nx/csg_prisms.gco", 0, {}},
                            {"nx/csg_blends.gco", 0, {}},
                            {"nx/csg_sweeps.gco", 0, {}},
                            // Its sketch and the two expressions beside the swept solid have
                            // no Parasolid form: named as not written.
                            {"nx/csg_swept.gco", 1, {}},
                            {"nx/csg_placed.gco", 0, {}},  // holes, a boss, a slot, pockets, a pad
                            // U and ball-end slots, rounded and tapered pockets, U and ball grooves, a
                            // prism from a B-surface limit
                            {"nx/csg_kinds.gco", 0, {}},
                            {"nx/csg_splines.gco", 0, {}},  // a spline-guided sweep, rational profiles
                            {"nx/csg_tapers.gco", 0, {}},   // tapered prisms and pockets, widening pockets
                            {"nx/csg_running_blend.gco", 0, {}}};
  for (const auto& [sample, status, unwritten] : samples) {
    SCOPED_TRACE(sample);
    const std::string source = std::string(GCV_TEST_DATA_DIR) + "/" + sample;
    const std::vector<Solid_mprops> solids = sample_mprops(source);
    ASSERT_FALSE(solids.empty());
    const std::string dir = temp_path(fs::path(sample).stem().string());
    fs::create_directories(dir);
    fs::copy_file(source, dir + "/in.gco");
    Folder_run run = run_in_folder(GCOXT27_PATH, dir, dir + "/screen.txt", {"in.gco", "out", "progress_file", "p.log"},
                                   dir);
    const std::string progress = read_whole_file(dir + "/p.log");
    EXPECT_EQ(run.status, status) << progress;
    // No surface is evaluated outside its parameters on the way (the
    // tolerances of vertices where a plane meets a narrow-range net).
    EXPECT_EQ(progress.find("Failure to evaluate"), std::string::npos) << progress;
    for (int id : unwritten)
      EXPECT_NE(progress.find("Error -1 gco id " + std::to_string(id) + " "), std::string::npos) << id;
    std::string reason;
    const std::vector<int> bodies = received_bodies(dir + "/out.xmt_txt", &reason);
    ASSERT_FALSE(bodies.empty()) << reason;
    for (int body : bodies) {
      EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SOLID) << body;
      EXPECT_TRUE(psb::check_tokens(body).empty()) << body;
    }
    // The bodies come in the order of their solids; a solid of several
    // bodies (a union of parts apart) takes as many as make its volume.
    std::size_t next = 0;
    for (const Solid_mprops& s : solids) {
      SCOPED_TRACE("gco id " + std::to_string(s.id));
      if (std::find(unwritten.begin(), unwritten.end(), s.id) != unwritten.end()) continue;
      std::vector<int> group;
      std::array<double, 5> m = {0, 0, 0, 0, 0};
      while (next < bodies.size() && !near(m[0], s.values[0], s.values[0])) {
        group.push_back(bodies[next++]);
        m = measured(group);
        if (m[0] > s.values[0] * (1 + 1e-6)) break;
      }
      EXPECT_TRUE(near(m[0], s.values[0], s.values[0])) << "volume " << m[0] << " for " << s.values[0];
      EXPECT_TRUE(near(m[1], s.values[1], s.values[1])) << "area " << m[1] << " for " << s.values[1];
      // Centres relative to the solid's size (a thin plate's by its area).
      const double size = std::max(std::cbrt(s.values[0]), std::sqrt(s.values[1]));
      for (int k = 2; k < 5; ++k)
        EXPECT_TRUE(near(m[static_cast<std::size_t>(k)], s.values[static_cast<std::size_t>(k)], size))
            << "centre " << k - 2 << " " << m[static_cast<std::size_t>(k)] << " for "
            << s.values[static_cast<std::size_t>(k)];
    }
    EXPECT_EQ(next, bodies.size()) << "bodies beyond the solids'";
    stop_kernel();
  }
}

// The preparation's B-rep solids: a cube, a capped cylinder, a sphere whose
// face runs along a seam meridian from pole to pole and a torus bounded by
// a meridian and its outer equator.  Every one is written, sound, with its
// exact volume, area and centre.
TEST_F(Csg_samples, PreparedBrepSolidsAreWrittenWithTheirMassProperties) {
  Test_block fixture;
  const std::vector<Prep_solid> solids = add_prep_solids(fixture);
  const double centres[4][3] = {{kPrepOffsets[0] + kPrepCubeSize / 2, kPrepCubeSize / 2, kPrepCubeSize / 2},
                                {kPrepOffsets[1], 0, kPrepCylinderHeight / 2},
                                {kPrepOffsets[2], 0, 0},
                                {kPrepOffsets[3], 0, 0}};
  const std::string dir = temp_path("prep");
  fs::create_directories(dir);
  fs::copy_file(prep_solids_sample_path(), dir + "/in.gco");
  Folder_run run = run_in_folder(GCOXT27_PATH, dir, dir + "/screen.txt", {"in.gco", "out", "progress_file", "p.log"},
                                 dir);
  const std::string progress = read_whole_file(dir + "/p.log");
  EXPECT_EQ(run.status, 0) << progress;
  std::string reason;
  const std::vector<int> bodies = received_bodies(dir + "/out.xmt_txt", &reason);
  ASSERT_EQ(bodies.size(), solids.size()) << reason << progress;
  for (std::size_t k = 0; k < solids.size(); ++k) {
    SCOPED_TRACE(solids[k].name);
    EXPECT_EQ(psb::body_type(bodies[k]), KERNEL_BODY_SOLID);
    EXPECT_TRUE(psb::check_tokens(bodies[k]).empty());
    const std::array<double, 5> m = measured({bodies[k]});
    EXPECT_TRUE(near(m[0], solids[k].volume, solids[k].volume)) << "volume " << m[0] << " for " << solids[k].volume;
    EXPECT_TRUE(near(m[1], solids[k].area, solids[k].area)) << "area " << m[1] << " for " << solids[k].area;
    const double size = std::cbrt(solids[k].volume);
    for (int c = 0; c < 3; ++c)
      EXPECT_TRUE(near(m[static_cast<std::size_t>(c + 2)], centres[k][c], size))
          << "centre " << c << " " << m[static_cast<std::size_t>(c + 2)] << " for " << centres[k][c];
  }
}

// A solid the kernel's check finds faulty (a cube whose faces all face
// inwards) is not handed to a reader: left unchecked while it was made (the
// default), it is refused by name with the check's finding and the run
// ends 1; with the checking option its builder mends it on the way.
TEST_F(Csg_samples, ASolidTheCheckFindsFaultyIsRefused) {
  Test_block b;
  const Brep_fixture_ids cube = add_cube_brep(b, 10);
  const Brep_fixture_ids sound = add_cube_brep(b, 10);
  for (int face : cube.faces) static_cast<FACE*>(b[face].entity)->dirn = -1;
  const double apart[3] = {30, 0, 0};
  translate_brep_slots(b, sound.solid, b.count(), apart);
  const std::string dir = temp_path("inward");
  fs::create_directories(dir);
  ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), GCO_FORM_BINARY, b.slots(), b.count()), 0);
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "check" : "nocheck");
    std::vector<std::string> args = {"in.gco", "out", "progress_file", "p.log"};
    if (checked) args.push_back("check");
    Folder_run run = run_in_folder(GCOXT27_PATH, dir, dir + "/screen.txt", args, dir);
    const std::string progress = read_whole_file(dir + "/p.log");
    // Both end 1: without the check the solid is refused; with it the
    // builder mends the solid and says so on the error channel ("Body is
    // inside out", "Body faces reversed"), an error line of the run.
    EXPECT_EQ(run.status, 1) << run.screen << progress;
    EXPECT_EQ(progress.find("Body faces reversed") != std::string::npos, checked) << progress;
    const std::string refusal =
        "Error - invalid solid not written (kernel check 13801) - gco id " + std::to_string(cube.solid) + " \n";
    EXPECT_EQ(progress.find(refusal) != std::string::npos, !checked) << progress;
    std::string reason;
    const std::vector<int> bodies = received_bodies(dir + "/out.xmt_txt", &reason);
    ASSERT_EQ(bodies.size(), checked ? 2u : 1u) << reason;
    for (int body : bodies) {
      EXPECT_TRUE(psb::check_tokens(body).empty());
      EXPECT_NEAR(measured({body})[0], 1000, 1e-6);
    }
    stop_kernel();
  }
}

// A sheet the kernel's check finds faulty (a face whose loop crosses
// itself, a bow tie) is refused by name like a solid, the sound sheet
// beside it written, and the run ends 1.
TEST_F(Csg_samples, ASheetTheCheckFindsFaultyIsRefused) {
  Test_block b;
  const Brep_fixture_ids bow_tie =
      add_polyhedron_brep(b, {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
                          {{0, 1, 2, 3}});
  static_cast<BREPSOL*>(b[bow_tie.solid].entity)->complet = 1;
  b[bow_tie.solid].header->entity_type = GCO_OPENSOL;
  const Brep_fixture_ids sound = add_square_sheet(b, 10);
  const double apart[3] = {30, 0, 0};
  translate_brep_slots(b, sound.solid, b.count(), apart);
  const std::string dir = temp_path("bow_tie");
  fs::create_directories(dir);
  ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), GCO_FORM_BINARY, b.slots(), b.count()), 0);
  Folder_run run = run_in_folder(GCOXT27_PATH, dir, dir + "/screen.txt", {"in.gco", "out", "progress_file", "p.log"},
                                 dir);
  const std::string progress = read_whole_file(dir + "/p.log");
  EXPECT_EQ(run.status, 1) << progress;
  const std::string refusal = "Error - invalid sheet not written (kernel check ";
  const std::size_t at = progress.find(refusal);
  ASSERT_NE(at, std::string::npos) << progress;
  EXPECT_NE(progress.find(") - gco id " + std::to_string(bow_tie.solid) + " ", at), std::string::npos) << progress;
  std::string reason;
  const std::vector<int> bodies = received_bodies(dir + "/out.xmt_txt", &reason);
  ASSERT_EQ(bodies.size(), 1u) << reason;
  EXPECT_EQ(psb::body_type(bodies[0]), KERNEL_BODY_SHEET);
  EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
}

// A facetted solid of two coincident facets facing opposite ways encloses
// nothing: it is refused by name, placed nowhere, and the run ends 1.
TEST_F(Csg_samples, ASolidWithoutVolumeIsRefused) {
  const std::string dir = temp_path("flat");
  fs::create_directories(dir);
  fs::copy_file(std::string(GCV_TEST_DATA_DIR) + "/topology_old_bodies.gco", dir + "/in.gco");
  Folder_run run = run_in_folder(GCOXT27_PATH, dir, dir + "/screen.txt", {"in.gco", "out", "progress_file", "p.log"},
                                 dir);
  const std::string progress = read_whole_file(dir + "/p.log");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(progress.find("Error - solid of no volume not written - gco id 1 \n"), std::string::npos) << progress;
  EXPECT_EQ(progress.find(" instance "), std::string::npos) << progress;
}

}  // namespace
