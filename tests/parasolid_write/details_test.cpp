// Details made once per scale and placed once per ditto: the cache, the
// mirror, the transforms, nesting to its limit and a detail that places
// itself, in both placement modes.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "parasolid/ps_details.h"
#include "parasolid/ps_primitives.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/parasolid_write/received_bodies.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/program_runs.h"
#include "tests/support/test_env.h"

namespace {

namespace gf = gcoxt_fixtures;
constexpr double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class Details : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    progress_switches.write_ents = 1;
    open_progress();
    b.add_empty();
    state.write_member = [this](int id, std::vector<int>& bodies, const char** label) {
      int body = 0;
      const int r = create_primitive_body(b.block(), id, &body);
      if (r == 0) bodies.push_back(body);
      *label = "primitive";
      return r;
    };
  }
  // A top-level ditto's detail made and its row added.
  int make(int ditto) {
    int list = 0, transform = 0;
    long long size = 0;
    const int r = create_detail_bodies(b.block(), ditto, 1.0, identity, &list, &transform, state, &size);
    if (r == 0 && list > 0) state.rows.push_back({list, ditto, transform, 0});
    return r;
  }
  int new_assembly() {
    const int cls = KERNEL_ASSEMBLY_CLASS;
    int assembly = 0, ifail = 0;
    CREASS(&cls, &assembly, &ifail);
    return assembly;
  }
  // The boxes (mm) of the bodies an assembly holds.
  std::vector<std::array<double, 6>> placed_boxes(int assembly) {
    std::vector<std::array<double, 6>> boxes;
    int list = 0, count = 0, ifail = 0;
    const int cls = KERNEL_CLASS_BODY, one = 1;
    IDCOEN(&assembly, &cls, &list, &count, &ifail);
    for (int i = 1; i <= count; ++i) {
      int body = 0;
      GTTGLI(&list, &i, &one, &body, &ifail);
      std::array<double, 6> box{};
      ENBXEN(&body, box.data(), &ifail);
      for (double& v : box) v *= 1000;
      boxes.push_back(box);
    }
    return boxes;
  }
  Test_block b;
  Detail_state state;
};

std::array<double, 12> moved(double x, double y, double z) { return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}; }

void expect_box(const std::array<double, 6>& box, const std::array<double, 6>& expected) {
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-6) << i;
}

TEST_F(Details, SameScaleUsesTheCacheOtherScalesMakeItAgain) {
  struct Case {
    double second_scale;
    std::size_t cache_rows;
    double second_volume;
  } cases[] = {{1, 1, 1000}, {2, 2, 8000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_scale);
    state.cache.clear();
    const int box = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
    const int detail = gf::add_detail(b, {box});
    const int first = gf::add_ditto(b, detail, 1, moved(100, 0, 0));
    const int second = gf::add_ditto(b, detail, c.second_scale, moved(0, 100, 0));
    ASSERT_EQ(make(first), 0) << progress_text();
    ASSERT_EQ(make(second), 0) << progress_text();
    EXPECT_EQ(state.cache.size(), c.cache_rows);
    EXPECT_EQ(progress_text().find("Existing detail gco id") != std::string::npos, c.cache_rows == 1);
    const int assembly = new_assembly();
    int instances = 0;
    ASSERT_EQ(copy_ditto_instances(state, assembly, &instances, b.block()), 0) << progress_text();
    EXPECT_EQ(instances, 2);
    const auto boxes = placed_boxes(assembly);
    ASSERT_EQ(boxes.size(), 2u);
    expect_box(boxes[0], {100, 0, 0, 110, 10, 10});
    const double s = c.second_scale * 10;
    expect_box(boxes[1], {0, 100, 0, s, 100 + s, s});
    open_progress();
  }
}

// A mirroring ditto: the detail's bodies inverted through the origin and
// placed with a proper rotation, where the block's transform puts them.
TEST_F(Details, MirroringDittoPlacesTheMirrorImage) {
  const int box = gf::add_block_primitive(b, {10, 0, 0}, {10, 5, 5}, 'g');
  const int detail = gf::add_detail(b, {box});
  const int mirror = gf::add_ditto(b, detail, 1, {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 50, 0});
  ASSERT_EQ(make(mirror), 0) << progress_text();
  const int assembly = new_assembly();
  int instances = 0;
  ASSERT_EQ(copy_ditto_instances(state, assembly, &instances, b.block()), 0) << progress_text();
  const auto boxes = placed_boxes(assembly);
  ASSERT_EQ(boxes.size(), 1u);
  expect_box(boxes[0], {-20, 50, 0, -10, 55, 5});
  int list = 0, count = 0, ifail = 0;
  const int cls = KERNEL_CLASS_BODY;
  IDCOEN(&assembly, &cls, &list, &count, &ifail);
  int body = 0;
  const int one = 1;
  GTTGLI(&list, &one, &one, &body, &ifail);
  EXPECT_NEAR(psb::volume_of(body, 1 - 1e-9) * 1e9, 250, 1e-6 * 250);
}

// Copies nest to 20 levels; the 21st stops with the message.
TEST_F(Details, NestingStopsAfterTwentyLevels) {
  for (const int levels : {20, 21}) {
    SCOPED_TRACE(levels);
    open_progress();
    int ditto = gf::add_ditto(b, gf::add_detail(b, {gf::add_block_primitive(b, {0, 0, 0}, {1, 1, 1}, 'g')}), 1,
                              moved(1, 0, 0));
    for (int k = 1; k < levels; ++k) ditto = gf::add_ditto(b, gf::add_detail(b, {ditto}), 1, moved(1, 0, 0));
    ASSERT_EQ(make(ditto), 0) << progress_text();
    const int assembly = new_assembly();
    int instances = 0;
    copy_ditto_instances(state, assembly, &instances, b.block());
    EXPECT_EQ(progress_text().find("Error in nested ditto processing\n") != std::string::npos, levels > 20);
    const auto boxes = placed_boxes(assembly);
    ASSERT_EQ(boxes.size(), levels > 20 ? 0u : 1u);
    if (levels == 20) expect_box(boxes[0], {20, 0, 0, 21, 1, 1});
  }
}

// A detail that places itself, directly or one level down, fails as a
// failed detail; a later ditto of it fails at once.
TEST_F(Details, DetailPlacingItselfFails) {
  for (const int depth : {1, 2}) {
    SCOPED_TRACE(depth);
    open_progress();
    const int box = gf::add_block_primitive(b, {0, 0, 0}, {1, 1, 1}, 'g');
    const int detail = gf::add_detail(b, {box});
    const int inner = gf::add_ditto(b, detail, 1, moved(5, 0, 0));
    int outer = inner;
    if (depth == 2) outer = gf::add_ditto(b, gf::add_detail(b, {inner}), 1, moved(0, 5, 0));
    // The detail now also holds the ditto that places it.
    auto* record = static_cast<DETAIL*>(b[detail].entity);
    record->member_ids[0] = outer;
    EXPECT_NE(make(inner), 0);
    EXPECT_NE(make(inner), 0);
    EXPECT_NE(progress_text().find("Error - detail already processed and failed\n"), std::string::npos)
        << progress_text();
    EXPECT_TRUE(state.rows.empty());
    state.cache.clear();
  }
}

TEST_F(Details, TransformsMustBeOrthogonalPairByPair) {
  struct Case {
    const char* name;
    std::array<double, 12> values;
    int result;
  } cases[] = {
      {"identity", moved(1, 2, 3), 0},
      {"a turn about z", {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}, 0},
      // x.y = 0.1, x.z = -0.1, y.z = 0: the three sum to nothing.
      {"skewed with a cancelling sum", {1, 0, 0, 0.1, 1, 0, -0.1, 0.01, 1, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int transform = 0;
    EXPECT_EQ(create_ps_transform(c.values.data(), &transform), c.result);
    EXPECT_EQ(transform > 0, c.result == 0);
  }
  EXPECT_NE(progress_text().find("Error in transformation - not-orthogonal\n"), std::string::npos);
}

// In assembly mode one sub-assembly per list, named after the detail,
// placed once per ditto; a detail of one body is placed as the body.
TEST_F(Details, AssemblyModePlacesNamedSubAssemblies) {
  run_settings.parasolid.ps_assy = 1;
  const int left = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int right = gf::add_block_primitive(b, {20, 0, 0}, {10, 10, 10}, 'g');
  const int pair = gf::add_detail(b, {left, right}, "BRACKET");
  const int single = gf::add_detail(b, {gf::add_block_primitive(b, {0, 0, 0}, {1, 1, 1}, 'g')}, "PIN");
  ASSERT_EQ(make(gf::add_ditto(b, pair, 1, moved(100, 0, 0))), 0) << progress_text();
  ASSERT_EQ(make(gf::add_ditto(b, pair, 1, moved(200, 0, 0))), 0) << progress_text();
  ASSERT_EQ(make(gf::add_ditto(b, single, 1, moved(300, 0, 0))), 0) << progress_text();
  EXPECT_EQ(state.rows[0].list, state.rows[1].list);
  const int assembly = new_assembly();
  int instances = 0;
  ASSERT_EQ(add_detail_instances(state, assembly, &instances, b.block()), 0) << progress_text();
  EXPECT_EQ(instances, 2);
  const std::string saved = kernel_save_text();
  std::size_t bracket = 0, pin = 0, assemblies = 0;
  std::istringstream lines(saved);
  for (std::string line; std::getline(lines, line);) {
    bracket += line.find(" attribute ") != std::string::npos && line.find("BRACKET") != std::string::npos;
    pin += line.find(" attribute ") != std::string::npos && line.find("PIN") != std::string::npos;
    assemblies += line.find(" assembly ") != std::string::npos;
  }
  EXPECT_EQ(bracket, 1u) << saved;
  EXPECT_EQ(pin, 1u) << saved;
  EXPECT_EQ(assemblies, 2u) << saved;  // the output assembly and BRACKET
}

TEST_F(Details, AnInstanceIsNamedAfterItsDetailWithItsScale) {
  const int pin = gf::add_detail(b, {gf::add_block_primitive(b, {0, 0, 0}, {1, 1, 1}, 'g')}, "PIN");
  const int ditto = gf::add_ditto(b, pin, 1, moved(300, 0, 0));
  b.add_text(ditto, 1001, "TAG", "PIN-3");
  const int bare = gf::add_ditto(b, gf::add_detail(b, {}), 1, moved(0, 0, 0));
  struct Case {
    int ditto;
    double factor, scale;
    const char* detail;
    const char* own;
  };
  const Case cases[] = {{ditto, 1, 1.0, "PIN", "PIN-3"},
                        {ditto, 2, 1.5, "PIN_3", "PIN-3"},
                        {ditto, 1, 1.00000001, "PIN", "PIN-3"},
                        {ditto, 0.5, 0.25, "PIN_0.125", "PIN-3"},
                        {bare, 2, 1.0, "", ""},
                        {pin, 1, 1.0, "", ""}};
  for (const Case& c : cases) {
    std::string detail = "old", own = "old";
    detail_instance_name(b.block(), c.ditto, c.factor, c.scale, detail, own);
    EXPECT_EQ(detail, c.detail) << c.factor << " x " << c.scale;
    EXPECT_EQ(own, c.own) << c.factor << " x " << c.scale;
  }
}

}  // namespace

namespace {

// A detail whose members all fail makes no body: the run's error flag, a
// failed cache row, and a later ditto of it failing at once.
TEST_F(Details, DetailWithoutBodiesIsCachedAsFailed) {
  const int flat = gf::add_rotation_primitive(b, PSOL_CYLINDER, {1, 2, 3}, {1, 2, 3}, 0, 5, 'g');
  const int detail = gf::add_detail(b, {flat});
  const int first = gf::add_ditto(b, detail, 1, moved(0, 0, 0));
  const int second = gf::add_ditto(b, detail, 1, moved(10, 0, 0));
  EXPECT_NE(make(first), 0);
  EXPECT_EQ(run_error_flag, 1);
  ASSERT_EQ(state.cache.size(), 1u);
  EXPECT_EQ(state.cache[0].list, -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error in creation of gco id " + std::to_string(flat)), std::string::npos) << text;
  EXPECT_NE(text.find("Error - Detail gco id " + std::to_string(detail) + " processed with no bodies created\n"),
            std::string::npos)
      << text;
  EXPECT_NE(make(second), 0);
  EXPECT_NE(progress_text().find("Error - detail already processed and failed\n"), std::string::npos);
  EXPECT_TRUE(state.rows.empty());
}

// A CSG solid in a detail placed at scale 2 through gcoxt27: its macro (a
// ditto of another detail) is made in the detail's own units, like the
// rest of the solid, and the whole solid is scaled once: the union of two
// 10 mm boxes 5 mm apart, 1500 mm3, becomes 12000 mm3 from x = 100 to 130.
TEST_F(Details, CsgSolidInADetailIsScaledOnceWithItsMacro) {
  const int first = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int second = gf::add_block_primitive(b, {5, 0, 0}, {10, 10, 10}, 'g');
  const int macro = gf::add_ditto(b, gf::add_detail(b, {second}), 1, moved(0, 0, 0));
  const int csg = gf::add_csg(b, {{1, first, macro}});
  b[macro].header->usage = 'g';
  b[csg].header->usage = 'g';
  gf::add_ditto(b, gf::add_detail(b, {csg}), 2, moved(100, 0, 0));
  const std::string dir = temp_path("run");
  std::filesystem::create_directories(dir);
  ASSERT_EQ(put_gco((dir + "/scaled.gco").c_str(), 1, b.slots(), b.count()), 0);
  Folder_run run = run_in_folder(GCOXT27_PATH, dir, temp_path("screen.txt"),
                                 {"scaled.gco", "scaled", "writeents", "progress_file", "p.log"}, dir);
  const std::string progress = read_whole_file(dir + "/p.log");
  ASSERT_EQ(run.status, 0) << progress;
  kernel_session_start(KERNEL_STANDALONE);
  std::string reason;
  const std::vector<int> bodies = received_bodies(dir + "/scaled.xmt_txt", &reason);
  ASSERT_EQ(bodies.size(), 1u) << reason << progress;
  EXPECT_NEAR(psb::volume_of(bodies[0], 1 - 1e-9) * 1e9, 12000, 1e-6 * 12000) << progress;
  std::array<double, 6> box{};
  int ifail = 0;
  ENBXEN(&bodies[0], box.data(), &ifail);
  for (double& v : box) v *= 1000;
  expect_box(box, {100, 0, 0, 130, 20, 20});
  stop_kernel();
}

}  // namespace
