// Placed features on NX bodies: holes (simple, counterbored, countersunk,
// both; through faces found or not), bosses on their face or on a datum
// plane, slots, grooves, pockets and pads, each beside the body's volume
// with its tool's added or taken away; the kinds the layer does not
// evaluate change nothing; in a CSG replay they are skipped and counted.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "nx/writer/replay/csg_replay.h"
#include "nx/writer/features/form_features_ug.h"
#include "nx/writer/features/placed_features_ug.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/nx_write/placed_feature_fixture.h"
#include "tests/support/platform/test_clock.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/tapered_pocket_tool.h"
#include "tests/support/widening_pocket_tool.h"

using placed::Finfo;
using placed::V3;
using placed::volume_of;

namespace {

constexpr double kPi = 3.14159265358979323846;

// What a floor round of radius r leaves of a pocket tapered in by the
// angle (degrees), its floor fx x fy: the round's section where floor and
// wall meet inside at theta = pi / 2 + a, r^2 (cot(theta / 2) - (pi -
// theta) / 2), along each edge's centroid line, which the rounds meeting
// at 45 degrees over each corner shorten by its distance in from the edge
// at both ends.  A cone pocket's round turns the section about the axis
// at its centroid (Pappus).
double floor_round_section(double r, double angle, double* in) {
  const double theta = kPi / 2 + angle * kPi / 180, half = theta / 2, alpha = (kPi - theta) / 2;
  const double d = r / std::tan(half), centre = r / std::sin(half) * std::cos(half);
  const double kite = r * d, kite_in = (d + d * std::cos(theta) + 2 * centre) / 6;
  const double sector = alpha * r * r, sector_in = centre - 2 * r * std::sin(alpha) / (3 * alpha) * std::cos(half);
  *in = (kite * kite_in - sector * sector_in) / (kite - sector);
  return kite - sector;
}
double tapered_floor_round(double r, double fx, double fy, double angle) {
  double in = 0;
  const double section = floor_round_section(r, angle, &in);
  return section * (2 * (fx - 2 * in) + 2 * (fy - 2 * in));
}

class Placed_features_test : public Placed_feature_test {
 protected:
  void SetUp() override {
    Placed_feature_test::SetUp();
    clear_solid_results();
  }
  void TearDown() override {
    clear_solid_results();
    Placed_feature_test::TearDown();
  }
  // A GCO face of four straight edges through the corners.
  int rect_face(V3 a, V3 c, V3 d, V3 e) {
    const V3 corners[4] = {a, c, d, e};
    FACE* f = create_face(CREATE_FACE_FULL, 0, 0, 1, 4, 1);
    f->nedges[0] = 4;
    for (int k = 0; k < 4; ++k) {
      const int curve = nxw::add_string(b, {{corners[k], corners[(k + 1) % 4]}});
      const int ends[2] = {0, 0}, faces[2] = {-1, -1};
      f->edgeptr[k] = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, ends));
    }
    return b.add(GCO_FACE, f);
  }
  int hole(const Finfo& at, int type, double diameter, const char* depth_text, double depth, int through,
           double csink_diameter = 0, double cbore_diameter = 0, double cbore_depth = 0, double csink_angle = 0,
           const char* cbore_depth_text = nullptr) {
    FEATURE_INFO* f = placed::make_finfo(at);
    PHOLE* r = create_phole(GCO_PSOL_MODE, f, type, diameter, nullptr, depth, depth_text, 0, nullptr, through,
                            csink_diameter, nullptr, cbore_diameter, nullptr, cbore_depth, cbore_depth_text, csink_angle,
                            nullptr);
    free_feature_info(&f);
    return add_feature(PSOL_HOLE, r);
  }
  int boss(const Finfo& at, double diameter, double height) {
    FEATURE_INFO* f = placed::make_finfo(at);
    PBOSS* r = create_pboss(GCO_PSOL_MODE, f, diameter, nullptr, height, nullptr, 0, nullptr);
    free_feature_info(&f);
    return add_feature(PSOL_BOSS, r);
  }
  int slot(const Finfo& at, int type, double width, double depth, double length, double bottom_width = 0,
           double bottom_depth = 0, double angle = 0, double radius = 0) {
    FEATURE_INFO* f = placed::make_finfo(at);
    PSLOT* r = create_pslot(GCO_PSOL_MODE, f, type, width, nullptr, depth, nullptr, length, nullptr, 0, bottom_width,
                            nullptr, bottom_depth, nullptr, radius, nullptr, angle, nullptr);
    free_feature_info(&f);
    return add_feature(PSOL_SLOT, r);
  }
  int groove(const Finfo& at, int type, double diameter, double width) {
    FEATURE_INFO* f = placed::make_finfo(at);
    PGRVE* r = create_pgrve(GCO_PSOL_MODE, f, type, diameter, nullptr, width, nullptr, 1, nullptr);
    free_feature_info(&f);
    return add_feature(PSOL_GROOVE, r);
  }
  int pocket(const Finfo& at, int type, double diameter, double x, double y, double z, double floor = 0,
             double corner = 0, double taper = 0) {
    FEATURE_INFO* f = placed::make_finfo(at);
    PPOCK* r = create_ppock(GCO_PSOL_MODE, f, type, diameter, nullptr, x, nullptr, y, nullptr, z, nullptr, floor,
                            nullptr, corner, nullptr, taper, nullptr);
    free_feature_info(&f);
    return add_feature(PSOL_POCKET, r);
  }
  int pad(const Finfo& at, double x, double y, double z) {
    FEATURE_INFO* f = placed::make_finfo(at);
    PPAD* r = create_ppad(GCO_PSOL_MODE, f, 1, x, nullptr, y, nullptr, z, nullptr, 0, nullptr, 0, nullptr);
    free_feature_info(&f);
    return add_feature(PSOL_PAD, r);
  }
  tag_t nx_cylinder(double radius, double height) {
    const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    char h[32], d[32];
    std::snprintf(h, sizeof h, "%.17g", height);
    std::snprintf(d, sizeof d, "%.17g", 2 * radius);
    tag_t feature = NULL_TAG, body = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, origin, h, d, up, &feature), 0);
    EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
    return body;
  }
};

const V3 kDown = {0, 0, -1}, kUp = {0, 0, 1}, kX = {1, 0, 0};

}  // namespace

// Each kind on a 40 x 30 x 20 block (the groove on a cylinder of radius 10
// and height 40): the volume after it beside the body's with the tool's
// added or taken away, within 1e-6; the refused kinds change nothing.
TEST_F(Placed_features_test, EachKindOnItsBody) {
  const V3 top_at = {10, 10, 20};
  const int top = rect_face({0, 0, 20}, {40, 0, 20}, {40, 30, 20}, {0, 30, 20});
  const int bottom = rect_face({0, 0, 0}, {0, 30, 0}, {40, 30, 0}, {40, 0, 0});
  const double up[3] = {0, 0, 1}, ref[3] = {1, 0, 0}, origin[3] = {0, 0, 0};
  const int side = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0,
                                               b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 10, origin, ref, up)),
                                               1, 1, 1));
  struct Case {
    const char* what;
    int code;
    std::function<int()> feature;
    int status;
    double change;  // of the volume
    bool cylinder = false;
  } cases[] = {
      {"simple hole", 100, [&] { return hole({top_at, kDown, kX}, 1, 6, nullptr, 8, 0); }, 0, -kPi * 9 * 8},
      {"through hole, through face found", 100,
       [&] { return hole({top_at, kDown, kX, {top, bottom}}, 1, 6, nullptr, 8, 1); }, 0, -kPi * 9 * 20},
      {"through hole, only the placement face", 100,
       [&] { return hole({top_at, kDown, kX, {top}}, 1, 6, nullptr, 8, 1); }, 0, -kPi * 9 * 20},
      {"counterbored hole", 100, [&] { return hole({top_at, kDown, kX}, 3, 6, nullptr, 12, 0, 0, 10, 4); }, 0,
       -kPi * (25 * 4 + 9 * 8)},
      {"countersunk hole", 100, [&] { return hole({top_at, kDown, kX}, 2, 6, nullptr, 10, 0, 10, 0, 0, 90); }, 0,
       -kPi * (90 + 44.0 / 3)},
      {"counterbored and countersunk hole", 100,
       [&] { return hole({top_at, kDown, kX}, 4, 6, "hd=20", 20, 0, 8, 10, 5, 90, "cd=5"); }, 0,
       -kPi * (125 + 135 + 10.0 / 3)},
      {"boss on its face", 104, [&] { return boss({{30, 20, 20}, kUp, kX}, 8, 5); }, 0, kPi * 16 * 5},
      {"boss on a datum plane", 104, [&] { return boss({{30, 20, 19.5}, kUp, kX}, 8, 5); }, 0, kPi * 16 * 4.5},
      {"rectangular slot", 101, [&] { return slot({{20, 15, 20}, kDown, kX}, 1, 4, 3, 10); }, 0, -120},
      {"slot of type 6", 101, [&] { return slot({{20, 15, 20}, kDown, kX}, 6, 4, 3, 10); }, 0, -120},
      // A half disc of radius 2 under walls 1 deep; floor corners of
      // radius 1 (each leaving 1 - pi/4 of the section).
      {"ball slot", 101, [&] { return slot({{20, 15, 20}, kDown, kX}, 2, 4, 3, 10); }, 0, -10 * (4 + 2 * kPi)},
      {"U slot", 101, [&] { return slot({{20, 15, 20}, kDown, kX}, 3, 4, 3, 10, 0, 0, 0, 1); }, 0,
       -10 * (12 - 2 * (1 - kPi / 4))},
      // 4 wide and 3 deep over a bottom 8 wide and 2 deep; 4 wide at the
      // top, 3 deep, its walls at 60 degrees to the floor.
      {"T slot", 101, [&] { return slot({{20, 15, 20}, kDown, kX}, 4, 4, 3, 10, 8, 2); }, 0, -(120 + 160)},
      {"dove-tail slot", 101, [&] { return slot({{20, 15, 20}, kDown, kX}, 5, 4, 3, 10, 0, 0, 60); }, 0,
       -30 * (4 + 3 / std::sqrt(3.0))},
      {"rectangular groove", 102, [&] { return groove({{0, 0, 20}, kUp, kX, {side}}, 1, 16, 4); }, 0,
       -kPi * (100 - 64) * 4, true},
      // A ball of radius 2 centred on the face: half its disc turned about
      // the axis (by Pappus); the U's floor corners of radius 1 left.
      {"ball groove", 102, [&] { return groove({{0, 0, 20}, kUp, kX, {side}}, 2, 16, 4); }, 0,
       -2 * kPi * (10 * 2 * kPi - 16.0 / 3), true},
      {"U groove", 102, [&] { return groove({{0, 0, 20}, kUp, kX, {side}}, 3, 16, 4); }, 0,
       -kPi * (100 - 64) * 4 + 2 * (1 - kPi / 4) * 2 * kPi * (9 - 2 / (3 * (4 - kPi))), true},
      {"cylindrical pocket", 103, [&] { return pocket({top_at, kDown, kX}, 2, 8, 0, 0, 5); }, 0, -kPi * 16 * 5},
      // A cone from radius 4 narrowing by 5 tan 5 degrees over the 5 deep,
      // its floor edge rounded by 1.
      {"tapered cylindrical pocket with a floor radius", 103,
       [&] { return pocket({top_at, kDown, kX}, 2, 8, 0, 0, 5, 1, 0, 5); }, 0,
       [] {
         const double r1 = 4 - 5 * std::tan(kPi / 36);
         double in = 0;
         const double section = floor_round_section(1, 5, &in);
         return -kPi * 5 / 3 * (16 + 4 * r1 + r1 * r1) + section * 2 * kPi * (r1 - in);
       }()},
      {"rectangular pocket", 103, [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4); }, 0, -240},
      // Corners of radius 2.5 and a floor round of 1 along the straight
      // walls and about the corners (its section's centroid by Pappus).
      {"pocket with corner and floor radii", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 1, 2.5); }, 0,
       -4 * (60 - (4 - kPi) * 6.25) +
           (1 - kPi / 4) * (2 * (10 + 6) - 8 * 2.5 + 2 * kPi * (1.5 + 2 / (3 * (4 - kPi))))},
      // Walls leaning in by 4 tan 5 degrees over the 4 deep: a prismatoid.
      {"tapered pocket", 103, [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 0, 0, 5); }, 0,
       -4.0 / 6 * (60 + (10 - 8 * std::tan(kPi / 36)) * (6 - 8 * std::tan(kPi / 36)) +
                   4 * (10 - 4 * std::tan(kPi / 36)) * (6 - 4 * std::tan(kPi / 36)))},
      // Then its four leaning corner edges rounded by 1: the walls meet
      // inside at pi - acos(sin^2 5 degrees); each round takes its section
      // square to the edge along the edge's length, 4 sqrt(1 + 2 tan^2).
      {"tapered pocket with a corner radius", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 0, 1, 5); }, 0,
       -4.0 / 6 * (60 + (10 - 8 * std::tan(kPi / 36)) * (6 - 8 * std::tan(kPi / 36)) +
                   4 * (10 - 4 * std::tan(kPi / 36)) * (6 - 4 * std::tan(kPi / 36))) +
           4 * (1 / std::tan((kPi - std::acos(std::pow(std::sin(kPi / 36), 2))) / 2) -
                std::acos(std::pow(std::sin(kPi / 36), 2)) / 2) *
               4 * std::sqrt(1 + 2 * std::pow(std::tan(kPi / 36), 2))},
      // Tapered, then its floor edges rounded by 0.5 (the corners sharp).
      {"tapered pocket with a floor radius", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 0.5, 0, 5); }, 0,
       -4.0 / 6 * (60 + (10 - 8 * std::tan(kPi / 36)) * (6 - 8 * std::tan(kPi / 36)) +
                   4 * (10 - 4 * std::tan(kPi / 36)) * (6 - 4 * std::tan(kPi / 36))) +
           tapered_floor_round(0.5, 10 - 8 * std::tan(kPi / 36), 6 - 8 * std::tan(kPi / 36), 5)},
      {"tapered pocket with corner and floor radii", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 0.5, 1, 5); }, 0,
       -tapered_pocket::tool(10, 6, 4, 1, 0.5, 5).volume},
      {"tapered pocket whose floor radius is its corner radius", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 1, 1, 5); }, 0,
       -tapered_pocket::tool(10, 6, 4, 1, 1, 5).volume},
      // Widening to its floor by 4 tan 5 degrees each side, the corners
      // sharp, the floor's edges (acute) rounded by 0.5.
      {"pocket widening downwards with a floor radius", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 0.5, 0, -5); }, 0,
       -widening_pocket::tool(10, 6, 4, 0.5, 5).volume},
      {"pocket widening downwards with corner and floor radii", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 1, 0, 10, 6, 4, 0.5, 1, -5); }, 0,
       -tapered_pocket::tool(10, 6, 4, 1, 0.5, -5).volume},
      // Widening by 30 degrees from a diameter of 2 over the depth 2: the
      // floor round's centre 0.42 from the axis, its tube would reach it.
      {"cylindrical pocket widening downwards whose floor round reaches its axis", 103,
       [&] { return pocket({{20, 15, 20}, kDown, kX}, 2, 2, 0, 0, 2, 1, 0, -30); }, UF_MODL_ERR_NOT_EVALUATED, 0},
      {"pad", 105, [&] { return pad({{20, 15, 20}, kUp, kX}, 10, 6, 3); }, 0, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t body = c.cylinder ? nx_cylinder(10, 40) : nx_block({0, 0, 0}, {40, 30, 20});
    const double before = volume_of(body);
    const int id = c.feature();
    std::string name;
    uf_list_p_t features = nullptr;
    std::vector<tag_t> bodies;
    EXPECT_EQ(create_form_feature_ug(c.code, b.block(), id, {body}, nullptr, name, &features, bodies), c.status);
    ASSERT_EQ(bodies, std::vector<tag_t>{body});
    const double expected = before + c.change;
    EXPECT_NEAR(volume_of(body), expected, 1e-6 * expected);
    if (c.status == 0) {
      EXPECT_FALSE(name.empty());
      ASSERT_NE(features, nullptr);
      int n = 0;
      UF_MODL_ask_list_count(features, &n);
      EXPECT_EQ(n, 1);
    } else {
      EXPECT_TRUE(name.empty());
    }
    if (features) UF_MODL_delete_list(&features);
    UF_OBJ_delete_object(body);
  }
}

// A feature whose face is missing stands on a datum plane at its origin,
// with both halves of the warning on one line.
TEST_F(Placed_features_test, MissingFaceGivesOneWarningLine) {
  const tag_t body = nx_block({0, 0, 0}, {40, 30, 20});
  const int id = pad({{20, 15, 19}, kUp, kX}, 10, 6, 3);
  tag_t feature = NULL_TAG;
  ASSERT_EQ(create_pad_ug(b.block(), id, body, &feature), 0);
  EXPECT_NE(feature, NULL_TAG);
  EXPECT_NEAR(volume_of(body), 24000 + 10 * 6 * 2, 1e-6 * 24000);
  const std::string line = "WARNING : Face for pad feature " + std::to_string(id);
  EXPECT_NE(progress_text().find(line + " not obtained - Creating datum plane instead\n"), std::string::npos)
      << progress_text();
}

// The second hole of a counterbored and countersunk one refers to both
// depths' expressions (names the layer does not give a block's lengths) and stands at the counterbore's floor.
TEST_F(Placed_features_test, CounterboredCountersunkHoleRefersToBothDepths) {
  const tag_t body = nx_block({0, 0, 0}, {40, 30, 20});
  const int id = hole({{10, 10, 20}, kDown, kX}, 4, 6, "hd=20", 20, 0, 8, 10, 5, 90, "cd=5");
  run_settings.nx_writer.feat_diags = 1;
  tag_t feature = NULL_TAG;
  ASSERT_EQ(create_hole_ug(b.block(), id, body, &feature), 0);
  const std::string log = progress_text();
  EXPECT_NE(log.find("<FEAT> : Desired expression string '(hd)-(cd)' value 15.000000"), std::string::npos) << log;
  tag_t expression = NULL_TAG;
  double value = 0;
  char* left = nullptr;
  char* right = nullptr;
  ASSERT_EQ(UF_MODL_dissect_exp_string("hd=20", &left, &right, &expression), 0);
  UF_free(left);
  UF_free(right);
  ASSERT_NE(expression, NULL_TAG) << "the first hole made hd";
  ASSERT_EQ(UF_MODL_ask_exp_tag_value(expression, &value), 0);
  EXPECT_EQ(value, 20);
  // The datum plane of the second hole: 5 below the origin along N.
  EXPECT_NE(log.find("<FEAT> : Counter_bore_sink placement datum plane tag"), std::string::npos) << log;
  int datums = 0;
  for (tag_t f = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG;) {
    char* name = nullptr;
    if (UF_MODL_ask_feat_name(f, &name) == 0 && name && std::string(name).rfind("DATUM_PLANE", 0) == 0) ++datums;
    if (name) UF_free(name);
  }
  EXPECT_EQ(datums, 1);
}

// A through hole takes the first matching face that is not its placement
// face; with only the placement face it is 5000 mm deep.
TEST_F(Placed_features_test, ThroughHoleDepth) {
  const int top = rect_face({0, 0, 20}, {40, 0, 20}, {40, 30, 20}, {0, 30, 20});
  const int bottom = rect_face({0, 0, 0}, {0, 30, 0}, {40, 30, 0}, {40, 0, 0});
  run_settings.nx_writer.feat_diags = 1;
  for (bool found : {true, false}) {
    SCOPED_TRACE(found);
    const std::size_t from = progress_text().size();
    const tag_t body = nx_block({0, 0, 0}, {40, 30, 20});
    const int id = hole({{10, 10, 20}, kDown, kX, found ? std::vector<int>{top, bottom} : std::vector<int>{top}}, 1, 6,
                        "d=8", 8, 1);
    tag_t feature = NULL_TAG;
    ASSERT_EQ(create_hole_ug(b.block(), id, body, &feature), 0);
    const std::string log = progress_text().substr(from);
    EXPECT_EQ(log.find("<FEAT> : Through face found tag") != std::string::npos, found) << log;
    EXPECT_EQ(log.find("<FEAT> : Desired expression string '5000.000000'") != std::string::npos, !found) << log;
    EXPECT_NEAR(volume_of(body), 24000 - kPi * 9 * 20, 1e-6 * 24000);
    UF_OBJ_delete_object(body);
  }
}

// In a replay the refused kinds are skipped, the replay goes on and the
// solid is done with the others' features.
TEST_F(Placed_features_test, RefusedKindsAreSkippedInTheReplay) {
  b.add_empty();
  PRIMSOL* block = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, lengths[3] = {40, 30, 20};
  const char* exprs[3] = {nullptr, nullptr, nullptr};
  FEATURE_INFO* empty = create_feature_info(0);
  block->primitive = create_ppipd(GCO_PSOL_MODE, empty, o, x, y, z, lengths, exprs);
  free_feature_info(&empty);
  const int solid = b.add(GCO_PRIMSOL, block);
  const int boss_id = boss({{30, 20, 20}, kUp, kX}, 8, 5);
  const int tapered = pocket({{20, 15, 20}, kDown, kX}, 2, 2, 0, 0, 2, 1, 0, -30);
  const int cut = pocket({{10, 10, 20}, kDown, kX}, 2, 8, 0, 0, 5);
  const int ops[4][3] = {{0, solid, 0}, {104, -1, boss_id}, {103, -2, tapered}, {103, -3, cut}};
  int status[5] = {0, 0, 0, 0, 0};
  const int csg = b.add(GCO_CSGSOL, create_csol(CREATE_CSOL_FULL, 4, ops, status, 0, nullptr));
  // The audit record counts the operations done and skipped (in no time
  // on a fixed clock, however loaded the machine).
  Fixed_clock clock{test_local_time(2024, 3, 5, 9, 7, 3, 2)};
  Scoped_env env;
  const std::string audit = temp_path("audit.txt");
  env.set("VX_FEATURE_AUDIT_FILE", audit);
  ASSERT_EQ(open_feature_audit_file(), 0);
  ASSERT_GE(write_body_record(0, "csg.gco", b.slots()[csg].he_id, 0, 1, 0, 0, 0, 0), 0);
  close_feature_audit_file();
  ASSERT_EQ(open_feature_audit_file(), 0);
  std::vector<tag_t> bodies;
  const int replayed = write_csg_solid_ug(b.slots(), b.block()->num_ents, csg, &bodies);
  close_feature_audit_file();
  ASSERT_EQ(replayed, 0);
  std::string record = "csg.gco,";
  record += std::to_string(b.slots()[csg].he_id);
  record += ",0,1,0,0,0,0,3,1,NA,NA,NA";
  EXPECT_EQ(read_whole_file(audit).substr(0, record.size()), record);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(volume_of(bodies), 24000 + kPi * 16 * 5 - kPi * 16 * 5, 1e-6 * 24000);
  ASSERT_FALSE(solid_results.csgs.empty());
  EXPECT_EQ(solid_results.csgs.back().success, 1);
  const std::string log = progress_text();
  EXPECT_NE(log.find("ERROR : POCKET_FEATURE Operation has failed\nERROR : Continuing to process CSG without feature\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("INFO : BOSS FEATURE Operation successful - 1 bodies  - Feature Name BOSS("), std::string::npos)
      << log;
  EXPECT_NE(log.find("INFO : POCKET_FEATURE Operation successful"), std::string::npos) << log;
}
