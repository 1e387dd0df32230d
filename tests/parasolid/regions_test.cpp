// Regions derived from shells, shell signs, mass properties of bodies and
// regions against MASSPR, ranges between topologies, and temporary points
// with their minimum bodies.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

class RegionsTest : public KernelTest {};

int box(double size, const kb::Point& origin) {
  const kb::Made m = kb::polyhedron(kb::cube_points(size, origin), kb::cube_faces(), KERNEL_CREATE_SOLID);
  EXPECT_TRUE(m.ok()) << m.error;
  return m.body;
}

// The block [0, 0.1]^3 with the void [0.04, 0.06]^3.
int block_with_void() {
  const int target = box(0.1, {0, 0, 0});
  const int inner = box(0.02, {0.04, 0.04, 0.04});
  const int tools = kt::tag_list({inner});
  int n = 0, results = 0, ifail = -1;
  SUBBYS(&target, &tools, &n, &results, &ifail);
  EXPECT_EQ(ifail, 0);
  return target;
}

// One solid body of two blocks apart: the second block's shell moved into
// the first block's body through the saved state.
int two_lumps() {
  const int first = box(0.1, {0, 0, 0});
  const int second = box(0.05, {0.3, 0, 0});
  const int first_shell = kt::parts_of(first, KERNEL_CLASS_SHELL).at(0);
  const int second_shell = kt::parts_of(second, KERNEL_CLASS_SHELL).at(0);
  const std::string text = kernel_save_text();
  // Line by line: the first body takes both shells, the second goes.
  const std::string first_tag = std::to_string(first) + " body ", second_tag = std::to_string(second) + " body ";
  std::string edited;
  std::size_t at = 0;
  int changed = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind(second_tag, 0) == 0) {
      ++changed;
      continue;
    }
    const std::string one_shell = " l1 " + std::to_string(first_shell);
    if (line.rfind(first_tag, 0) == 0 && line.size() >= one_shell.size() &&
        line.compare(line.size() - one_shell.size(), one_shell.size(), one_shell) == 0) {
      line = line.substr(0, line.size() - one_shell.size()) + " l2 " + std::to_string(first_shell) + " " +
             std::to_string(second_shell);
      ++changed;
    }
    if (line.rfind("end ", 0) == 0) line = "end " + std::to_string(std::stoi(line.substr(4)) - 1);
    edited += line + "\n";
  }
  EXPECT_EQ(changed, 2) << text.substr(0, 600);
  std::string reason;
  EXPECT_EQ(kernel_load_text(edited, &reason), 0) << reason;
  return first;
}

std::vector<int> regions_of(int body) {
  int n = -1, *regions = nullptr;
  EXPECT_EQ(PK_BODY_ask_regions(body, &n, &regions), 0);
  std::vector<int> out(regions, regions + (n > 0 ? n : 0));
  EXPECT_EQ(PK_MEMORY_free(regions), 0);
  return out;
}

std::vector<int> shells_of(int region) {
  int n = -1, *shells = nullptr;
  EXPECT_EQ(PK_REGION_ask_shells(region, &n, &shells), 0);
  std::vector<int> out(shells, shells + (n > 0 ? n : 0));
  EXPECT_EQ(PK_MEMORY_free(shells), 0);
  return out;
}

bool solid(int region) {
  bool is = false;
  EXPECT_EQ(PK_REGION_is_solid(region, &is), 0);
  return is;
}

int sign(int shell) {
  int s = 0;
  EXPECT_EQ(PK_SHELL_find_sign(shell, &s), 0);
  return s;
}

Kernel_mass_options options(int mass = KERNEL_MASS_WITH_INERTIA) {
  Kernel_mass_options o;
  o.version = KERNEL_MASS_OPTIONS_VERSION;
  o.mass = mass;
  o.periphery = KERNEL_MASS_PERIPHERY_YES;
  o.together = KERNEL_MASS_TOGETHER;
  o.warnings = KERNEL_MASS_REPORT_NONE;
  o.errors = KERNEL_MASS_REPORT_NONE;
  return o;
}

struct Props {
  int code = -1;
  double amount = 0, mass = 0, periphery = 0;
  double centre[3] = {0, 0, 0};
  double inertia[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

Props props_of(const std::vector<int>& topols, const Kernel_mass_options& o = options()) {
  Props p;
  p.code = PK_TOPOL_eval_mass_props(static_cast<int>(topols.size()), topols.data(), 0.999999, &o, &p.amount, &p.mass,
                                    p.centre, p.inertia, &p.periphery);
  return p;
}

// MASSPR's values of a body: area, volume, centre, inertia.
std::vector<double> masspr_of(int body) {
  const int one = 1, option = KERNEL_MASS_WITH_INERTIA;
  const double accuracy = 0.999999;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = -1;
  MASSPR(&one, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  EXPECT_EQ(ifail, 0);
  std::vector<double> out = kt::reals_of(area);
  for (int list : {volume, centre, inertia})
    for (double v : kt::reals_of(list)) out.push_back(v);
  return out;
}

void expect_props_match_masspr(const Props& p, int body, bool sheet, const std::string& what) {
  const std::vector<double> m = masspr_of(body);
  ASSERT_EQ(m.size(), 14u);
  const double scale = std::max(std::fabs(sheet ? m[0] : m[1]), 1e-12);
  EXPECT_NEAR(p.amount, sheet ? m[0] : m[1], 1e-6 * scale) << what;
  EXPECT_NEAR(p.mass, p.amount, 1e-15) << what;
  EXPECT_NEAR(p.periphery, m[0], 1e-6 * m[0]) << what;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.centre[k], m[2 + k], 1e-7) << what << " centre " << k;
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(p.inertia[k], m[5 + k], 1e-6 * std::fabs(m[5]) + 1e-15) << what << " " << k;
}

TEST_F(RegionsTest, RegionsAndShellSignsFollowTheShells) {
  struct Case {
    const char* what;
    int (*make)();
    std::vector<bool> solid;            // per region
    std::vector<std::vector<int>> signs;  // per region, its shells' signs
  };
  const int outer = KERNEL_SHELL_OUTER, hollow = KERNEL_SHELL_VOID, open = KERNEL_SHELL_OPEN;
  const Case cases[] = {
      {"a block", [] { return box(0.1, {0, 0, 0}); }, {false, true}, {{outer}, {outer}}},
      {"a block with a void", block_with_void, {false, true, false}, {{outer}, {outer, hollow}, {hollow}}},
      {"two lumps", two_lumps, {false, true, true}, {{outer, outer}, {outer}, {outer}}},
      {"a sheet", [] { return kb::polygon_sheet({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}}).body; }, {false},
       {{open}}},
  };
  for (const Case& c : cases) {
    kernel_session_start(KERNEL_STANDALONE);
    const int body = c.make();
    const std::vector<int> regions = regions_of(body);
    ASSERT_EQ(regions.size(), c.solid.size()) << c.what;
    for (std::size_t r = 0; r < regions.size(); ++r) {
      EXPECT_EQ(solid(regions[r]), c.solid[r]) << c.what << " region " << r;
      std::vector<int> signs;
      for (int shell : shells_of(regions[r])) signs.push_back(sign(shell));
      EXPECT_EQ(signs, c.signs[r]) << c.what << " region " << r;
    }
    // Asked again, the same regions.
    EXPECT_EQ(regions_of(body), regions) << c.what;
  }
}

// The signs of shells asked of one body, then another, then the first
// again, and after the second is turned inside out: each answer that of
// the body as it stands.
TEST_F(RegionsTest, ShellSignsFollowTheBodyTheyAreAskedOf) {
  const int hollow_block = block_with_void();
  const int block = box(0.05, {0.3, 0, 0});
  auto signs_of = [](int body) {
    std::vector<int> signs;
    for (int shell : kt::parts_of(body, KERNEL_CLASS_SHELL)) signs.push_back(sign(shell));
    std::sort(signs.begin(), signs.end());
    return signs;
  };
  std::vector<int> hollow_signs = {KERNEL_SHELL_OUTER, KERNEL_SHELL_VOID};
  std::sort(hollow_signs.begin(), hollow_signs.end());
  EXPECT_EQ(signs_of(hollow_block), hollow_signs);
  EXPECT_EQ(signs_of(block), std::vector<int>{KERNEL_SHELL_OUTER});
  EXPECT_EQ(signs_of(hollow_block), hollow_signs);
  EXPECT_EQ(signs_of(block), std::vector<int>{KERNEL_SHELL_OUTER});
  int ifail = -1;
  NEGENT(&block, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(signs_of(block), std::vector<int>{KERNEL_SHELL_VOID});
}

TEST_F(RegionsTest, ARegionGoesWithTheShellsItCameFrom) {
  const int body = box(0.1, {0, 0, 0});
  const std::vector<int> before = regions_of(body);
  const int inner = box(0.02, {0.04, 0.04, 0.04});
  const int tools = kt::tag_list({inner});
  int n = 0, results = 0, ifail = -1;
  SUBBYS(&body, &tools, &n, &results, &ifail);
  ASSERT_EQ(ifail, 0);
  bool is = false;
  EXPECT_EQ(PK_REGION_is_solid(before[1], &is), KERNEL_UNKNOWN_TAG);
  EXPECT_EQ(regions_of(body).size(), 3u);
  int s = 0;
  EXPECT_EQ(PK_SHELL_find_sign(body, &s), KERNEL_WRONG_CLASS);
}

TEST_F(RegionsTest, MassPropertiesOfBodiesAndRegionsAgreeWithMasspr) {
  const int block = box(0.1, {0.2, 0, 0});
  ASSERT_EQ(regions_of(block).size(), 2u);
  expect_props_match_masspr(props_of({block}), block, false, "block body");
  expect_props_match_masspr(props_of({regions_of(block)[1]}), block, false, "block region");
  const int hollow = block_with_void();
  const Props h = props_of({regions_of(hollow)[1]});
  expect_props_match_masspr(h, hollow, false, "hollow region");
  EXPECT_NEAR(h.amount, 0.001 - 0.000008, 1e-12);
  const int sheet = kb::polygon_sheet({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}}).body;
  expect_props_match_masspr(props_of({sheet}), sheet, true, "sheet");
  // The two lumps together, region by region, add up to the body.
  kernel_session_start(KERNEL_STANDALONE);
  const int lumps = two_lumps();
  const std::vector<int> r = regions_of(lumps);
  ASSERT_EQ(r.size(), 3u);
  const Props a = props_of({r[1]}), b = props_of({r[2]}), both = props_of({r[1], r[2]});
  EXPECT_NEAR(a.amount + b.amount, 0.001 + 0.000125, 1e-12);
  EXPECT_NEAR(both.amount, a.amount + b.amount, 1e-12);
  expect_props_match_masspr(both, lumps, false, "two lumps");
}

TEST_F(RegionsTest, MassPropertiesRefuseWhatTheyCannotMeasure) {
  const int block = box(0.1, {0, 0, 0});
  const int sheet = kb::polygon_sheet({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}}).body;
  EXPECT_EQ(props_of({regions_of(block)[0]}).code, KERNEL_NOT_OFFERED);  // the infinite void
  EXPECT_EQ(props_of({block, sheet}).code, KERNEL_MIXED_KINDS);
  Kernel_mass_options old = options();
  old.version = 2;
  EXPECT_EQ(props_of({block}, old).code, KERNEL_ARRAY_SIZE);
  Kernel_mass_options bounded = options();
  bounded.bounded = true;
  EXPECT_EQ(props_of({block}, bounded).code, KERNEL_NOT_OFFERED);
  const Props plain = props_of({block}, options(KERNEL_MASS_AREA_VOLUME));
  ASSERT_EQ(plain.code, 0);
  EXPECT_EQ(plain.centre[0], 0);
  EXPECT_EQ(plain.inertia[0], 0);
}

TEST_F(RegionsTest, ATemporaryPointRangesToAFaceAndGoesAgain) {
  const kb::Made block = kb::polyhedron(kb::cube_points(0.1), kb::cube_faces(), KERNEL_CREATE_SOLID);
  ASSERT_TRUE(block.ok());
  const double p[3] = {0.03, 0.04, 0.25};
  int point = 0, body = 0;
  ASSERT_EQ(PK_POINT_create(p, &point), 0);
  ASSERT_EQ(PK_POINT_make_minimum_body(point, &body), 0);
  int again = 0;
  EXPECT_EQ(PK_POINT_make_minimum_body(point, &again), KERNEL_IN_USE);
  int type = 0, ifail = -1;
  ENBYTY(&body, &type, &ifail);
  EXPECT_EQ(type, KERNEL_BODY_MINIMUM);
  // The top face (z = 0.1) is the nearest.
  int top = 0;
  for (int face : block.faces) {
    int surface = 0, sense = 0;
    IDSOFF(&face, &surface, &sense, &ifail);
    const kt::Vec q = kt::surface_point(surface, 0, 0);
    int n_data = 0, kind = 0;
    double data[11];
    OUTSUR(&surface, &kind, &n_data, data, &ifail);
    if (std::fabs(q[2] - 0.1) < 1e-12 && std::fabs(std::fabs(data[5]) - 1) < 1e-12) top = face;
  }
  ASSERT_NE(top, 0);
  for (int target : {top, block.body}) {
    Kernel_range_result r;
    ASSERT_EQ(PK_TOPOL_range(body, target, &r), 0);
    EXPECT_NEAR(r.distance, 0.15, 1e-9);
    EXPECT_EQ(r.end[1].entity, top);
    EXPECT_NEAR(r.end[1].point[0], 0.03, 1e-9);
    EXPECT_NEAR(r.end[1].point[1], 0.04, 1e-9);
    EXPECT_NEAR(r.end[1].point[2], 0.1, 1e-9);
    int surface = 0, sense = 0;
    IDSOFF(&top, &surface, &sense, &ifail);
    const kt::Vec on = kt::surface_point(surface, r.end[1].parameters[0], r.end[1].parameters[1]);
    EXPECT_LT(kt::distance(on, {0.03, 0.04, 0.1}), 1e-9);
    EXPECT_EQ(r.end[0].point[2], 0.25);
  }
  const int both[2] = {point, body};
  ASSERT_EQ(PK_ENTITY_delete(2, both), 0);
  EXPECT_EQ(store_find(kernel_session().store, point), nullptr);
  EXPECT_EQ(store_find(kernel_session().store, body), nullptr);
  EXPECT_EQ(PK_ENTITY_delete(1, &point), KERNEL_DEAD_TAG);
}

}  // namespace

namespace {

// Ranges taken to and fro between two bodies (as a result's cells are
// matched against those of its operands) convert each body once.
TEST_F(RegionsTest, RangesToAndFroBetweenTwoBodiesConvertEachOnce) {
  const kb::Made small = kb::polyhedron(kb::cube_points(0.1), kb::cube_faces(), KERNEL_CREATE_SOLID);
  const kb::Made large = kb::polyhedron(kb::cube_points(0.2), kb::cube_faces(), KERNEL_CREATE_SOLID);
  ASSERT_TRUE(small.ok());
  ASSERT_TRUE(large.ok());
  const double p[3] = {0.03, 0.04, 0.25};
  const auto range = [&](int topology) {
    double d = 0;
    Kernel_range_end on;
    EXPECT_EQ(kernel_point_range(topology, p, &d, &on), 0);
    return d;
  };
  const long long before = kernel_body_conversions();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(range(small.body), 0.15, 1e-9);
    EXPECT_GE(range(large.faces[0]), 0.05 - 1e-9);
    EXPECT_NEAR(range(large.body), 0.05, 1e-9);
  }
  EXPECT_EQ(kernel_body_conversions() - before, 2);
  // A new body is an edit: the large one is made afresh, and of three the
  // one used longest ago goes.
  const kb::Made third = kb::polyhedron(kb::cube_points(0.05), kb::cube_faces(), KERNEL_CREATE_SOLID);
  ASSERT_TRUE(third.ok());
  const long long edited = kernel_body_conversions();
  range(large.body), range(third.body), range(large.body), range(small.body);
  EXPECT_EQ(kernel_body_conversions() - edited, 3);
}

// A point's range without its minimum body: the same ends as through one,
// nothing made, and the routine's refusals.
TEST_F(RegionsTest, APointRangesToTopologyWithoutABody) {
  const kb::Made block = kb::polyhedron(kb::cube_points(0.1), kb::cube_faces(), KERNEL_CREATE_SOLID);
  ASSERT_TRUE(block.ok());
  const double p[3] = {0.03, 0.04, 0.25};
  int point = 0, body = 0;
  ASSERT_EQ(PK_POINT_create(p, &point), 0);
  ASSERT_EQ(PK_POINT_make_minimum_body(point, &body), 0);
  std::vector<int> targets = {block.body};
  targets.insert(targets.end(), block.faces.begin(), block.faces.end());
  const std::vector<int> edges = kt::parts_of(block.body, KERNEL_CLASS_EDGE);
  targets.insert(targets.end(), edges.begin(), edges.end());
  std::vector<Kernel_range_result> through_body;
  for (int target : targets) {
    Kernel_range_result r;
    ASSERT_EQ(PK_TOPOL_range(body, target, &r), 0);
    through_body.push_back(r);
  }
  const int both[2] = {point, body};
  ASSERT_EQ(PK_ENTITY_delete(2, both), 0);
  const long long next = kernel_session().store.next_tag;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    double d = -1;
    Kernel_range_end on;
    ASSERT_EQ(kernel_point_range(targets[i], p, &d, &on), 0);
    EXPECT_NEAR(d, through_body[i].distance, 1e-12) << targets[i];
    EXPECT_EQ(on.entity, through_body[i].end[1].entity) << targets[i];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(on.point[k], through_body[i].end[1].point[k], 1e-12);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(on.parameters[k], through_body[i].end[1].parameters[k], 1e-12);
  }
  EXPECT_EQ(kernel_session().store.next_tag, next);
  double d = 0;
  Kernel_range_end on;
  EXPECT_EQ(kernel_point_range(block.body, nullptr, &d, &on), KERNEL_NULL_ARGUMENT);
  const double nan_point[3] = {0, std::nan(""), 0};
  EXPECT_EQ(kernel_point_range(block.body, nan_point, &d, &on), KERNEL_BAD_VALUE);
  int surface = 0, sense = 0, ifail = 0;
  IDSOFF(&block.faces[0], &surface, &sense, &ifail);
  EXPECT_EQ(kernel_point_range(surface, p, &d, &on), KERNEL_WRONG_CLASS);
  EXPECT_EQ(kernel_point_range(999999, p, &d, &on), KERNEL_UNKNOWN_TAG);
}

}  // namespace
