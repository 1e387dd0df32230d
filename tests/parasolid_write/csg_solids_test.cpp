// CSG histories made into kernel bodies: the booleans, their roll-back
// and retries, plane splits and the operations that do nothing or are not
// offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <utility>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "parasolid/ps_csg.h"
#include "parasolid/ps_primitives.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/parasolid_write/received_bodies.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/primitive_fixtures.h"

namespace {

namespace gf = gcoxt_fixtures;
constexpr double pi = std::numbers::pi;

class Csg_solids : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    progress_switches.write_ents = 1;
    progress_switches.info = 1;
    open_progress();
    run_settings.parasolid.csg_shift = 1e-6;
  }
};

double volume_mm3(int body) { return psb::volume_of(body, 1 - 1e-9) * 1e9; }

std::vector<double> volumes(const Ps_bodies& bodies) {
  std::vector<double> v;
  for (int b : bodies) v.push_back(volume_mm3(b));
  return v;
}

// The lines of the text that start with `start`, in order.
std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind(start, 0) == 0) found.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return found;
}

TEST_F(Csg_solids, TheSampleSolidsHaveTheirVolumes) {
  Test_block b;
  b.add_empty();  // no operand is gco id 0
  const gf::Csg_sample s = gf::csg_sample(b);
  const std::array<double, 3> expected = gf::csg_sample_volumes();
  const int ids[3] = {s.box_minus_cylinder, s.union_of_boxes, s.plane_split};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    Ps_bodies bodies;
    ASSERT_EQ(create_csg_solid(b.block(), ids[k], bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u) << progress_text();
    EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
    EXPECT_NEAR(volume_mm3(bodies[0]), expected[static_cast<std::size_t>(k)], 1e-6 * expected[static_cast<std::size_t>(k)]);
  }
  // The split kept the side the plane's normal points to.
  EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_BODY), 3);
}

TEST_F(Csg_solids, DisjointUnionIsRolledBackAndKeepsBoth) {
  Test_block b;
  b.add_empty();  // no operand is gco id 0
  const int left = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int right = gf::add_rotation_primitive(b, PSOL_SPHERE, {50, 0, 0}, {50, 0, 1}, 0, 5, 'g');
  const int csg = gf::add_csg(b, {{1, left, right}});
  Ps_bodies bodies;
  ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
  ASSERT_EQ(bodies.size(), 2u);
  const std::vector<double> v = volumes(bodies);
  EXPECT_NEAR(v[0], 1000, 1e-6 * 1000);
  EXPECT_NEAR(v[1], 4 * pi * 125 / 3, 1e-6 * 524);
  EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_BODY), 2);
  EXPECT_NE(progress_text().find("Union result 2 bodies :  "), std::string::npos) << progress_text();
  // The roll-back gives the operands back as they were, tags and all.
  int cube = 0, ball = 0;
  ASSERT_EQ(create_primitive_body(b.block(), left, &cube), 0);
  ASSERT_EQ(create_primitive_body(b.block(), right, &ball), 0);
  Ps_bodies united;
  ASSERT_EQ(union_bodies_with_retry(cube, {ball}, united), 0);
  EXPECT_EQ(united, (Ps_bodies{cube, ball}));
}

// A union refused once is tried with the operands exchanged before any
// translation (and then succeeds without one); a subtraction refused three times goes through the first
// three translations of its sequence, in order.
TEST_F(Csg_solids, FailedBooleansRollBackAndRetry) {
  struct Case {
    const char* name;
    int code;
    const char* routine;
    int failures;
    std::vector<std::string> translations;
    double volume;
  };
  const double s = 1e-6;
  char half[32], whole[32], half11[32], whole11[32];
  std::snprintf(half, sizeof half, "translate %14.9f", s / 2);
  std::snprintf(whole, sizeof whole, "translate %14.9f", s);
  std::snprintf(half11, sizeof half11, "translate %14.11f", s / 2);
  std::snprintf(whole11, sizeof whole11, "translate %14.11f", s);
  const Case cases[] = {
      {"union once", 1, "UNIBYS", 1, {}, 2 * 8000.0 - 1000},
      {"union three times", 1, "UNIBYS", 3, {half, half}, 2 * 8000.0 - 1000},
      {"subtract three times", 3, "SUBBYS", 3, {half11, half11, whole11}, 8000.0 - 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    Test_block b;
  b.add_empty();  // no operand is gco id 0
    b.add_empty();  // no operand is gco id 0
    const int first = gf::add_block_primitive(b, {0, 0, 0}, {20, 20, 20}, 'g');
    const int second = gf::add_block_primitive(b, {10, 10, 10}, {20, 20, 20}, 'g');
    const int csg = gf::add_csg(b, {{c.code, first, second}});
    for (int call = 1; call <= c.failures; ++call) kernel_fault_set(c.routine, call, KERNEL_BOOLEAN_INVALID);
    Ps_bodies bodies;
    const int result = create_csg_solid(b.block(), csg, bodies);
    kernel_faults_off();
    ASSERT_EQ(result, 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    // The tools moved by a few 1e-6 m.
    EXPECT_NEAR(volume_mm3(bodies[0]), c.volume, 0.2);
    const std::string text = progress_text();
    std::vector<std::string> translations;
    for (const std::string& line : lines_starting(text, "WRITE : translate")) translations.push_back(line.substr(8));
    if (translations.empty())
      for (const std::string& line : lines_starting(text, "translate")) translations.push_back(line);
    EXPECT_EQ(translations, c.translations) << text;
  }
}

// The least x (mm) of the bodies' vertices beyond x = 25 mm.
double least_x_beyond_25(const Ps_bodies& bodies) {
  double least = 1e300;
  for (const auto& p : vertices_of(bodies))
    if (p[0] * 1000 > 25) least = std::min(least, p[0] * 1000);
  return least;
}

// Disjoint boxes, the union refused as it is and exchanged: the first
// translation succeeds with the two bodies apart, so the union is tried
// once more with the next translation (the tool moved back by s/2 along
// (1, 1, 1)), whose bodies are the result; should that try fail too, the
// first translation is made again.
TEST_F(Csg_solids, UnionLeftApartByTheFirstTranslationIsTriedOnceMore) {
  struct Case {
    const char* name;
    int failures;
    std::size_t translations;
    double shift;  // of the tool along x, in units of s/2 along (1, 1, 1)
  } cases[] = {{"next translation", 2, 2, -1}, {"next translation refused", 3, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    Test_block b;
    b.add_empty();  // no operand is gco id 0
    const int left = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
    const int right = gf::add_block_primitive(b, {50, 0, 0}, {10, 10, 10}, 'g');
    const int csg = gf::add_csg(b, {{1, left, right}});
    for (int call = 1; call <= c.failures; ++call) {
      const int n = call < 3 ? call : 4;  // the third refusal is of the extra try
      kernel_fault_set("UNIBYS", n, KERNEL_BOOLEAN_INVALID);
    }
    Ps_bodies bodies;
    const int result = create_csg_solid(b.block(), csg, bodies);
    kernel_faults_off();
    ASSERT_EQ(result, 0) << progress_text();
    ASSERT_EQ(bodies.size(), 2u) << progress_text();
    const double s = run_settings.parasolid.csg_shift;
    EXPECT_NEAR(least_x_beyond_25(bodies), 50 + c.shift * s / 2 / std::sqrt(3.0) * 1000, 1e-9) << progress_text();
    const std::string text = progress_text();
    std::size_t translations = lines_starting(text, "WRITE : translate").size();
    if (translations == 0) translations = lines_starting(text, "translate").size();
    EXPECT_EQ(translations, c.translations) << text;
    EXPECT_NE(text.find("Roll back and retry - attempt 3"), std::string::npos) << text;
  }
}

// A flat bilinear psurface from the corner along x and y (normal x cross y).
int add_split_patch(Test_block& b, const gf::P3& corner, const gf::P3& x, const gf::P3& y) {
  primitive_fixtures::Pole_grid g;
  g.ncols = g.nrows = 2;
  for (const auto& [i, j] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
    g.poles.push_back({corner[0] + i * x[0] + j * y[0], corner[1] + i * x[1] + j * y[1], corner[2] + i * x[2] + j * y[2], 1});
  g.uknots = g.vknots = {0, 1};
  Slot_spec spec;
  spec.usage = 'g';
  return b.add(GCO_PSURFACE, primitive_fixtures::psurface_of(g), spec);
}

// Solids split by a psurface: operation 4 keeps the piece on the side of
// the surface's normal, 5 the other: a box (decided by its vertices) and
// a cylinder cut across its axis (its cut edges are rings on the surface:
// decided by the centre of the piece's box).
TEST_F(Csg_solids, SurfaceSplitsKeepTheirSide) {
  struct Case {
    const char* name;
    std::function<int(Test_block&)> solid;
    gf::P3 corner, x, y;  // the splitting patch
    double whole, kept;   // volumes of the solid and of the piece operation 4 keeps (mm3)
    int axis;             // the piece kept by 4 starts at `level` along it, the other ends there
    double level;
  };
  const Case cases[] = {
      {"box", [](Test_block& b) { return gf::add_block_primitive(b, {0, 0, 0}, {20, 20, 20}, 'g'); },
       {-5, -5, 10}, {30, 0, 0}, {0, 30, 0}, 8000, 4000, 2, 10},
      {"cylinder",
       [](Test_block& b) { return gf::add_rotation_primitive(b, PSOL_CYLINDER, {0, 0, 0}, {0, 0, 20}, 0, 10, 'g'); },
       {-15, -15, 5}, {30, 0, 0}, {0, 30, 0}, pi * 100 * 20, pi * 100 * 15, 2, 5},
  };
  for (const Case& c : cases) {
    for (const int code : {4, 5}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(code));
      open_progress();
      kernel_session_start(KERNEL_STANDALONE);
      Test_block b;
      b.add_empty();  // no operand is gco id 0
      const int solid = c.solid(b);
      const int patch = add_split_patch(b, c.corner, c.x, c.y);
      const int csg = gf::add_csg(b, {{code, patch, solid}});
      Ps_bodies bodies;
      ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
      ASSERT_EQ(bodies.size(), 1u) << progress_text();
      EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
      const double expected = code == 4 ? c.kept : c.whole - c.kept;
      // The split may have needed the retries, whose translations move the
      // tool by up to 2e-6 m.
      EXPECT_NEAR(volume_mm3(bodies[0]), expected, 2e-3 * pi * 100) << progress_text();
      // The kept piece lies on its side of the patch (the box reaches 1e-7 m
      // beyond the body).
      double box[6];
      int ifail = 0;
      ENBXEN(&bodies[0], box, &ifail);
      const double at = (code == 4 ? box[c.axis] : box[c.axis + 3]) * 1000;
      EXPECT_NEAR(at, c.level, 2e-3);
      EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_BODY), 1);
    }
  }
}

TEST_F(Csg_solids, PlaneSplitsKeepTheirSide) {
  struct Case {
    int code;
    double z_low, z_high;
  } cases[] = {{4, 10, 20}, {5, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Test_block b;
  b.add_empty();  // no operand is gco id 0
    b.add_empty();  // no operand is gco id 0
    const int plane = gf::add_plane(b, {0, 0, 10}, {0, 0, 1});
    const int slab = gf::add_block_primitive(b, {0, 0, 0}, {20, 20, 20}, 'g');
    const int csg = gf::add_csg(b, {{c.code, plane, slab}});
    Ps_bodies bodies;
    ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    double box[6];
    int ifail = 0;
    ENBXEN(&bodies[0], box, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_NEAR(box[2] * 1000, c.z_low, 1e-6);
    EXPECT_NEAR(box[5] * 1000, c.z_high, 1e-6);
    // The other side and the plane are gone.
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_BODY), 1);
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_SURFACE), 6);
    DELENT(&bodies[0], &ifail);
  }
}

TEST_F(Csg_solids, NullAndUnsupportedOperations) {
  Test_block b;
  b.add_empty();  // no operand is gco id 0
  const int box = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int inner = gf::add_block_primitive(b, {2, 2, 2}, {4, 4, 4}, 'g');
  // The second row does nothing and passes the subtraction's body on; the
  // tool lies inside the box without touching it and still makes a void.
  const int fillet = gf::add_csg(b, {{3, box, inner}, {11, -1, 0}});
  Ps_bodies bodies;
  EXPECT_EQ(create_csg_solid(b.block(), fillet, bodies), 0) << progress_text();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(volume_mm3(bodies[0]), 1000 - 64, 1e-6 * 1000);
  EXPECT_NE(progress_text().find("***WARNING*** FILLET is a NULL operation i.e. it does NOTHING to the model \n"),
            std::string::npos);
  EXPECT_EQ(run_error_flag, 1);

  // A feature addition's operand stays a gco id: the kernel entity that
  // happens to carry that number as its tag (here an assembly) is left
  // alone.
  const int cls = KERNEL_ASSEMBLY_CLASS;
  int assembly = 0, ifail = 0;
  CREASS(&cls, &assembly, &ifail);
  ASSERT_EQ(ifail, 0);
  const int other = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int hole = gf::add_csg(b, {{0, other, 0}, {100, -1, assembly}});
  EXPECT_NE(create_csg_solid(b.block(), hole, bodies), 0);
  EXPECT_NE(progress_text().find("Error - solid processing - unsupported operation 100\n"), std::string::npos);
  // Without filefail nothing of the failed history is handed out.
  EXPECT_TRUE(bodies.size() == 1u);
  int types[3] = {0, 0, 0}, n_types = 0;
  const int max_types = 3;
  ENENTY(&assembly, &max_types, &n_types, types, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(types[1], KERNEL_CLASS_ASSEMBLY);
}

// A fillet or chamfer operation blends the GCO edge of its feature,
// found on the body by its vertices; a chamfer's first offset lies on the
// face whose loop runs along the edge.  The box is 40 x 30 x 20, the edge
// the one along x on its top (z = 20) and front (y = 0) faces.
TEST_F(Csg_solids, BlendOperationsRoundAndChamferTheirEdge) {
  struct Case {
    const char* name;
    int code, type;  // the primitive: 23 fillet, 25 chamfer (type 1 or 2)
    double first, second;
    bool forward_on_top;
    double volume, centre_y, centre_z;
  };
  const double pi = std::numbers::pi;
  const double fillet_cut = (1 - pi / 4) * 9 * 40;
  // The piece a round of radius 3 takes: its centroid r (10 - 3 pi) / (12 - 3 pi) from each face.
  const double c = 3 * (10 - 3 * pi) / (12 - 3 * pi);
  const double v0 = 24000;
  auto centre = [&](double removed, double dy, double dz, int k) {
    return k == 0 ? (v0 * 15 - removed * dy) / (v0 - removed) : (v0 * 10 - removed * (20 - dz)) / (v0 - removed);
  };
  const Case cases[] = {
      {"fillet", 23, 0, 3, 0, true, v0 - fillet_cut, centre(fillet_cut, c, c, 0), centre(fillet_cut, c, c, 1)},
      {"chamfer", 25, 1, 2, 0, true, v0 - 80, centre(80, 2.0 / 3, 2.0 / 3, 0), centre(80, 2.0 / 3, 2.0 / 3, 1)},
      // Offset 2 on the top (along y), 3 down the front (along z).
      {"two offsets", 25, 2, 2, 3, true, v0 - 120, centre(120, 2.0 / 3, 1, 0), centre(120, 2.0 / 3, 1, 1)},
      {"two offsets, edge along the front", 25, 2, 2, 3, false, v0 - 120, centre(120, 1, 2.0 / 3, 0),
       centre(120, 1, 2.0 / 3, 1)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block b;
    b.add_empty();
    const int box = gf::add_block_primitive(b, {0, 0, 0}, {40, 30, 20}, 'g');
    const int top = gf::add_plane(b, {0, 0, 20}, {0, 0, 1}), front = gf::add_plane(b, {0, 0, 0}, {0, -1, 0});
    const double p0[3] = {0, 0, 20}, p1[3] = {40, 0, 20};
    Slot_spec spec;
    spec.usage = 'g';
    const int v[2] = {b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0), spec),
                      b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1), spec)};
    const int edge = b.count() + 2;
    int faces[2] = {0, 0};
    for (int f = 0; f < 2; ++f) {
      FACE* face = create_face(CREATE_FACE_FULL, 0, f == 0 ? top : front, 1, 1, 1);
      face->nedges[0] = 1;
      face->edgeptr[0] = edge;
      face->direction[0] = (f == 0) == k.forward_on_top ? 1 : -1;
      faces[f] = b.add(GCO_FACE, face, spec);
    }
    ASSERT_EQ(b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 2, faces, v), spec), edge);
    const double at[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 1, &edge, 0, nullptr, nullptr, at, x, y);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, k.code);
    if (k.code == PSOL_FILLET) p->primitive = create_pfill(GCO_PSOL_MODE, info, k.first, "r");
    else p->primitive = create_pchmf(GCO_PSOL_MODE, info, k.type, k.first, "a", k.second, "b", 0, "0");
    free_feature_info(&info);
    const int feature = b.add(GCO_PRIMSOL, p, spec);
    const int csg = gf::add_csg(b, {{0, box, 0}, {k.code == PSOL_FILLET ? 11 : 13, -1, feature}});
    Ps_bodies bodies;
    ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
    EXPECT_NEAR(volume_mm3(bodies[0]), k.volume, 1e-6 * k.volume);
    const int n = 1, option = KERNEL_MASS_WITH_CENTRE;
    const double accuracy = 1 - 1e-9;
    int area = 0, volume = 0, centre_list = 0, inertia = 0, ifail = 0;
    MASSPR(&n, &bodies[0], &option, &accuracy, &area, &volume, &centre_list, &inertia, &ifail);
    ASSERT_EQ(ifail, 0);
    double g[3] = {0, 0, 0};
    const int first = 1, three = 3;
    GTRLLI(&centre_list, &first, &three, g, &ifail);
    EXPECT_NEAR(g[1] * 1e3, k.centre_y, 1e-6 * 40);
    EXPECT_NEAR(g[2] * 1e3, k.centre_z, 1e-6 * 40);
    DELENT(&bodies[0], &ifail);
  }
}

// A draft tapers the GCO face of its feature (found on the body by its
// plane) about the neutral plane through the feature's location square to
// its pull direction; a shell takes its face away and leaves walls of the
// thickness inside.  The box is 40 x 30 x 20.
TEST_F(Csg_solids, DraftAndShellOperationsWorkOnTheirFace) {
  struct Case {
    const char* name;
    int code;
    gf::P3 point, normal;  // the face's plane
    double volume, centre_x;
  };
  const double lean = 20 * std::tan(5 * std::numbers::pi / 180);  // at the top
  const double wedge = 0.5 * 20 * lean * 30;
  const Case cases[] = {
      // The face x = 40 leans in by 5 degrees from the bottom up.
      {"draft", PSOL_DRAFT, {40, 0, 0}, {1, 0, 0}, 24000 - wedge, (24000 * 20 - wedge * (40 - lean / 3)) / (24000 - wedge)},
      // Open at the top: the inside 36 x 26 x 18 taken away.
      {"shell", PSOL_SHELL, {0, 0, 20}, {0, 0, 1}, 24000 - 36 * 26 * 18, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block b;
    b.add_empty();
    const int box = gf::add_block_primitive(b, {0, 0, 0}, {40, 30, 20}, 'g');
    const int plane = gf::add_plane(b, k.point, k.normal);
    Slot_spec spec;
    spec.usage = 'g';
    const int face = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, plane, 1, 1, 1), spec);
    const int data = 0;
    const double at[3] = {0, 0, 0}, pull[3] = {0, 0, 1}, y[3] = {1, 0, 0};
    FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 1, &face, &data, at, pull, y);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, k.code);
    if (k.code == PSOL_DRAFT) p->primitive = create_pdrft(GCO_PSOL_MODE, info, 5, "5");
    else p->primitive = create_pshll(GCO_PSOL_MODE, info, -2, "-2", 0, "0");
    free_feature_info(&info);
    const int feature = b.add(GCO_PRIMSOL, p, spec);
    const int csg = gf::add_csg(b, {{0, box, 0}, {k.code == PSOL_DRAFT ? 12 : 14, -1, feature}});
    Ps_bodies bodies;
    ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
    EXPECT_NEAR(volume_mm3(bodies[0]), k.volume, 1e-6 * k.volume);
    const int n = 1, option = KERNEL_MASS_WITH_CENTRE;
    const double accuracy = 1 - 1e-9;
    int area = 0, volume = 0, centre_list = 0, inertia = 0, ifail = 0;
    MASSPR(&n, &bodies[0], &option, &accuracy, &area, &volume, &centre_list, &inertia, &ifail);
    double g[3] = {0, 0, 0};
    const int first = 1, three = 3;
    GTRLLI(&centre_list, &first, &three, g, &ifail);
    EXPECT_NEAR(g[0] * 1e3, k.centre_x, 1e-6 * 40);
    DELENT(&bodies[0], &ifail);
  }
}

// An instance operation makes the feature an earlier operation subtracted
// again at each further place of its pattern and subtracts those too: a
// hole at (30, 0) in a 100 x 100 x 10 plate about the origin, turned about
// z by a quarter turn, or stepped by 20 along y twice.  One the earlier
// operation intersected the plate with intersects it with each copy in
// turn: the plate cut down to a cylinder of radius 30 about (10, 0), that
// turned by a quarter turn to (0, 10), leaves the lens the two discs share.
TEST_F(Csg_solids, InstanceOperationsRepeatTheFeature) {
  struct Case {
    const char* name;
    int operation;
    double feature_x, radius;
    int type, count, x_count;
    double angle, offset;
    double volume, centre_x, centre_y;
  };
  const double pi = std::numbers::pi, hole = pi * 25 * 10, plate = 100000;
  const double r = 30, d = std::sqrt(200.0);
  const double lens = (2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d)) * 10;
  const Case cases[] = {
      // A quarter turn anticlockwise about z: the second hole at (0, 30).
      {"circular", 3, 30, 5, 2, 2, 0, 90, 0, plate - 2 * hole, -hole * 30 / (plate - 2 * hole),
       -hole * 30 / (plate - 2 * hole)},
      {"rectangular", 3, 30, 5, 1, 0, 3, 0, 20, plate - 3 * hole, -3 * hole * 30 / (plate - 3 * hole),
       -hole * (0 + 20 + 40) / (plate - 3 * hole)},
      {"circular, of an intersection", 2, 10, r, 2, 2, 0, 90, 0, lens, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    b.add_empty();
    const int slab = gf::add_block_primitive(b, {-50, -50, 0}, {100, 100, 10}, 'g');
    const int cylinder =
        gf::add_rotation_primitive(b, PSOL_CYLINDER, {c.feature_x, 0, -1}, {c.feature_x, 0, 11}, 0, c.radius, 'g');
    const double at[3] = {0, 0, 0};
    const double axis[3] = {0, 0, 1}, along[3] = {0, 1, 0}, across[3] = {-1, 0, 0}, x[3] = {1, 0, 0};
    FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, at,
                                             c.type == 2 ? axis : along, c.type == 2 ? x : across);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_INSTANCE);
    p->primitive = create_pinst(GCO_PSOL_MODE, info, c.type, c.count, "n", c.x_count, "x", 1, "y", 0, "0", c.angle,
                                "a", c.offset, "o", 0, "0");
    free_feature_info(&info);
    Slot_spec spec;
    spec.usage = 'g';
    const int pattern = b.add(GCO_PRIMSOL, p, spec);
    const int csg = gf::add_csg(b, {{c.operation, slab, cylinder}, {107, cylinder, pattern}});
    Ps_bodies bodies;
    ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
    EXPECT_NEAR(volume_mm3(bodies[0]), c.volume, 1e-6 * c.volume);
    const int n = 1, option = KERNEL_MASS_WITH_CENTRE;
    const double accuracy = 1 - 1e-9;
    int area = 0, volume = 0, centre_list = 0, inertia = 0, ifail = 0;
    MASSPR(&n, &bodies[0], &option, &accuracy, &area, &volume, &centre_list, &inertia, &ifail);
    double g[3] = {0, 0, 0};
    const int first = 1, three = 3;
    GTRLLI(&centre_list, &first, &three, g, &ifail);
    EXPECT_NEAR(g[0] * 1e3, c.centre_x, 1e-6 * 100);
    EXPECT_NEAR(g[1] * 1e3, c.centre_y, 1e-6 * 100);
    DELENT(&bodies[0], &ifail);
  }
}

// A row of holes whose copies touch (10 apart, radius 5) cannot be cut in
// one subtraction, nor can every copy alone: each copy the solid is kept
// without is named and the run ends with errors; copies apart cut whole.
TEST_F(Csg_solids, InstanceCopiesThatCannotBeCutAreNamedAndEndTheRunWithErrors) {
  const double pi = std::numbers::pi, hole = pi * 25 * 10, plate = 100000;
  for (const double offset : {20.0, 10.0}) {
    SCOPED_TRACE(offset);
    open_progress();
    run_error_flag = 0;
    Test_block b;
    b.add_empty();
    const int slab = gf::add_block_primitive(b, {-50, -50, 0}, {100, 100, 10}, 'g');
    const int cylinder = gf::add_rotation_primitive(b, PSOL_CYLINDER, {0, -30, -1}, {0, -30, 11}, 0, 5, 'g');
    const double at[3] = {0, 0, 0}, along[3] = {0, 1, 0}, across[3] = {-1, 0, 0};
    FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, at, along, across);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_INSTANCE);
    p->primitive = create_pinst(GCO_PSOL_MODE, info, 1, 0, "n", 4, "x", 1, "y", 0, "0", 0, "a", offset, "o", 0, "0");
    free_feature_info(&info);
    Slot_spec spec;
    spec.usage = 'g';
    const int pattern = b.add(GCO_PRIMSOL, p, spec);
    const int csg = gf::add_csg(b, {{3, slab, cylinder}, {107, cylinder, pattern}});
    Ps_bodies bodies;
    ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    // The holes the solid lacks, by its volume, and the copies named.
    const double missing = (volume_mm3(bodies[0]) - (plate - 4 * hole)) / hole;
    const int named = static_cast<int>(lines_starting(progress_text(), "Error - subtract of solid ").size());
    EXPECT_NEAR(missing, named, 1e-6) << progress_text();
    EXPECT_EQ(run_error_flag, named > 0 ? 1 : 0);
    if (offset == 10.0) {
      EXPECT_GT(named, 0) << progress_text();
      EXPECT_EQ(progress_text().find("Single subtracts successful"), std::string::npos) << progress_text();
    } else {
      EXPECT_EQ(named, 0) << progress_text();
    }
  }
  run_error_flag = 0;
}

// Placed features on the top (z = 20) of a 40 x 40 x 20 box, at its middle,
// their axis down into the box (up out of it for the boss): each takes
// away (adds) the volume of its closed form, and a feature this writer
// cannot make, or one that misses the solid, fails the history by name.
TEST_F(Csg_solids, PlacedFeaturesCutAndAddTheirShapes) {
  struct Case {
    const char* name;
    int type;
    std::function<void*(const FEATURE_INFO*)> record;
    double x;         // the feature's place along x (20: the middle)
    double change;    // the volume added (negative: taken away), mm^3
    const char* refusal;  // the error line of a feature not made, or null
  };
  const double r = 3, slope = std::tan(10 * pi / 180), top = 4 - 5 * slope;
  const std::vector<Case> cases = {
      {"through hole", PSOL_HOLE, [](const FEATURE_INFO* f) -> void* {
         return create_phole(GCO_PSOL_MODE, f, 1, 6, "d", 0, "h", 0, "a", 1);
       }, 20, -pi * r * r * 20, nullptr},
      // A cone of 90 degrees from radius 5 to the hole's 3 over 2 mm.
      {"countersunk hole", PSOL_HOLE, [](const FEATURE_INFO* f) -> void* {
         return create_phole(GCO_PSOL_MODE, f, 2, 6, "d", 10, "h", 0, "a", 0, 10, "c", 0, "0", 0, "0", 90, "s");
       }, 20, -(pi * 9 * 10 + pi * 2 / 3 * (25 + 15 + 9) - pi * 9 * 2), nullptr},
      // A 90 degree drill tip 3 mm long below the 10 mm bore.
      {"tipped hole", PSOL_HOLE, [](const FEATURE_INFO* f) -> void* {
         return create_phole(GCO_PSOL_MODE, f, 1, 6, "d", 10, "h", 90, "a", 0);
       }, 20, -(pi * 9 * 10 + pi * 9 * 3 / 3), nullptr},
      // A drill's 118 degree tip: r / tan(59 degrees) long, shorter than
      // the radius.
      {"hole with a drill's tip", PSOL_HOLE, [](const FEATURE_INFO* f) -> void* {
         return create_phole(GCO_PSOL_MODE, f, 1, 6, "d", 10, "h", 118, "a", 0);
       }, 20, -(pi * 9 * 10 + pi * 9 * (r / std::tan(59 * pi / 180)) / 3), nullptr},
      // Counterbore 10 across and 4 deep, then a countersink from 8 to 6
      // across (1 mm) and the bore to 12 mm.
      {"counterbored and countersunk hole", PSOL_HOLE, [](const FEATURE_INFO* f) -> void* {
         return create_phole(GCO_PSOL_MODE, f, 4, 6, "d", 12, "h", 0, "a", 0, 8, "c", 10, "b", 4, "e", 90, "s");
       }, 20, -(pi * 25 * 4 + pi * 1 / 3 * (16 + 12 + 9) + pi * 9 * 7), nullptr},
      {"tapered boss", PSOL_BOSS, [](const FEATURE_INFO* f) -> void* {
         return create_pboss(GCO_PSOL_MODE, f, 8, "d", 5, "h", 10, "t");
       }, 20, pi * 5 / 3 * (16 + 4 * top + top * top), nullptr},
      // 4 wide, 3 deep and 10 long, its floor's corners rounded by 1.
      {"U slot", PSOL_SLOT, [](const FEATURE_INFO* f) -> void* {
         return create_pslot(GCO_PSOL_MODE, f, 3, 4, "w", 3, "d", 10, "l", 0, 0, "0", 0, "0", 1, "r");
       }, 20, -(12 - 2 * (1 - pi / 4)) * 10, nullptr},
      // A neck 4 wide and 3 deep over a foot 8 wide and 2 deep.
      {"T slot", PSOL_SLOT, [](const FEATURE_INFO* f) -> void* {
         return create_pslot(GCO_PSOL_MODE, f, 4, 4, "w", 3, "d", 10, "l", 0, 8, "b", 2, "e", 0, "0");
       }, 20, -(4 * 3 + 8 * 2) * 10, nullptr},
      // 4 wide at the top, its walls meeting the floor 3 down at 60 degrees.
      {"dovetail slot", PSOL_SLOT, [](const FEATURE_INFO* f) -> void* {
         return create_pslot(GCO_PSOL_MODE, f, 5, 4, "w", 3, "d", 10, "l", 0, 0, "0", 0, "0", 0, "0", 60, "a");
       }, 20, -(4 + 3 / std::tan(pi / 3)) * 3 * 10, nullptr},
      {"slot through the box", PSOL_SLOT, [](const FEATURE_INFO* f) -> void* {
         return create_pslot(GCO_PSOL_MODE, f, 1, 4, "w", 3, "d", 10, "l", 1);
       }, 20, -4 * 20 * 10, nullptr},
      {"groove off a shaft", PSOL_GROOVE, [](const FEATURE_INFO* f) -> void* {
         return create_pgrve(GCO_PSOL_MODE, f, 1, 10, "d", 2, "w");
       }, 20, 0, "Error - GROOVE feature gco id %d not made - its placement face is not on a cylinder or cone\n"},
      {"rounded pocket", PSOL_POCKET, [](const FEATURE_INFO* f) -> void* {
         return create_ppock(GCO_PSOL_MODE, f, 1, 0, "0", 10, "l", 6, "w", 4, "d", 0, "0", 1, "c");
       }, 20, -(60 - (4 - pi)) * 4, nullptr},
      {"rounded pad", PSOL_PAD, [](const FEATURE_INFO* f) -> void* {
         return create_ppad(GCO_PSOL_MODE, f, 1, 10, "l", 6, "w", 5, "h", 1, "c", 0, "0");
       }, 20, (60 - (4 - pi)) * 5, nullptr},
      {"hole beside the box", PSOL_HOLE, [](const FEATURE_INFO* f) -> void* {
         return create_phole(GCO_PSOL_MODE, f, 1, 6, "d", 10, "h", 0, "a", 0);
       }, 100, 0, "Error - HOLE gco id %d not applied to the solid\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    run_error_flag = 0;
    Test_block b;
    b.add_empty();
    const int box = gf::add_block_primitive(b, {0, 0, 0}, {40, 40, 40 / 2}, 'g');
    const bool adds = c.type == PSOL_BOSS || c.type == PSOL_PAD;
    const double at[3] = {c.x, 20, 20}, down[3] = {0, 0, adds ? 1.0 : -1.0}, x[3] = {1, 0, 0};
    FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, at, down, x);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, c.type);
    p->primitive = c.record(info);
    free_feature_info(&info);
    Slot_spec spec;
    spec.usage = 'g';
    const int feature = b.add(GCO_PRIMSOL, p, spec);
    const int code = c.type == PSOL_HOLE ? 100 : c.type == PSOL_SLOT ? 101 : c.type == PSOL_GROOVE ? 102
                   : c.type == PSOL_POCKET ? 103 : c.type == PSOL_BOSS ? 104 : 105;
    const int csg = gf::add_csg(b, {{0, box, 0}, {code, -1, feature}});
    Ps_bodies bodies;
    const int result = create_csg_solid(b.block(), csg, bodies);
    if (c.refusal) {
      EXPECT_NE(result, 0);
      char line[200];
      std::snprintf(line, sizeof line, c.refusal, feature);
      EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
      EXPECT_EQ(run_error_flag, 1);
      continue;
    }
    ASSERT_EQ(result, 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(psb::check_tokens(bodies[0]).empty());
    const double expected = 32000 + c.change;
    EXPECT_NEAR(volume_mm3(bodies[0]), expected, 1e-6 * expected);
    int ifail = 0;
    DELENT(&bodies[0], &ifail);
  }
}

// A transform operation: the operand's body with the copies its transform
// primitive places, united where they meet; a scale replaces the body.
TEST_F(Csg_solids, TransformOperationsPlaceCopies) {
  struct Case {
    const char* name;
    int type, count;
    double scale;
    std::array<double, 12> matrix;
    std::array<double, 4> frame;  // the primitive's origin x and its x axis turned about z (degrees)
    std::size_t bodies;
    double volume, centre_x;
  };
  const Case cases[] = {
      // Two further boxes along x, touching: one body 30 long.
      {"translation", 2, 2, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0}, {0, 0, 0, 0}, 1, 3000, 15},
      // The same step apart: three bodies.
      {"translation apart", 2, 2, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 20, 0, 0}, {0, 0, 0, 0}, 3, 3000, 25},
      // The step along the primitive's own x axis, turned to y: 10 along y.
      {"translation in its frame", 2, 1, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 20, 0, 0}, {0, 0, 0, 90}, 2, 2000, 5},
      // A half turn about the frame's z axis at x = 15: a copy at 20..30.
      {"rotation", 1, 1, 1, {-1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0}, {15, 0, 0, 0}, 2, 2000, 15},
      // Mirrored in the plane x = 10 (point, two vectors in the plane).
      {"mirror", 4, 1, 1, {10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0}, 1, 2000, 10},
      // Doubled about the origin: the box alone, 20 wide.
      {"scale", 3, 1, 2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0}, 1, 8000, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    b.add_empty();
    const int box = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
    FEATURE_INFO* info = create_feature_info(0);
    const double turn = c.frame[3] * std::numbers::pi / 180;
    info->location[0] = c.frame[0];
    info->x_dir[0] = std::cos(turn);
    info->x_dir[1] = std::sin(turn);
    info->y_dir[0] = -std::sin(turn);
    info->y_dir[1] = std::cos(turn);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_TRANSFORM);
    p->primitive = create_ptransf(GCO_PSOL_MODE, info, c.type, c.count, "1", c.scale, "1", c.matrix.data());
    free_feature_info(&info);
    Slot_spec spec;
    spec.usage = 'g';
    const int transform = b.add(GCO_PRIMSOL, p, spec);
    const int csg = gf::add_csg(b, {{30, box, transform}});
    Ps_bodies bodies;
    ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
    EXPECT_EQ(bodies.size(), c.bodies);
    double volume = 0, moment = 0;
    for (int body : bodies) {
      EXPECT_TRUE(psb::check_tokens(body).empty());
      const double v = volume_mm3(body);
      volume += v;
      double box_of[6];
      int ifail = 0;
      ENBXEN(&body, box_of, &ifail);
      moment += v * (box_of[0] + box_of[3]) / 2 * run_settings.scale;
    }
    EXPECT_NEAR(volume, c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(moment / volume, c.centre_x, 1e-6 * 10);
    for (int body : bodies) {
      int ifail = 0;
      DELENT(&body, &ifail);
    }
  }
}

}  // namespace

namespace {

// A ditto operand: its detail's bodies placed by the ditto and given to
// the operation as one list; a ditto of an empty detail fails the solid.
// An operand that is an assembly (a macro whose expansion failed) gives
// its bodies, and the assembly goes, on either side of the operation.
TEST_F(Csg_solids, AssemblyOperandGivesItsBodies) {
  for (const int side : {1, 2}) {
    SCOPED_TRACE(side);
    open_progress();
    Test_block b;
    b.add_empty();  // no operand is gco id 0
    const int first = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
    const int second = gf::add_block_primitive(b, {5, 0, 0}, {10, 10, 10}, 'g');
    int box = 0, pin = 0;
    ASSERT_EQ(create_primitive_body(b.block(), first, &box), 0);
    ASSERT_EQ(create_primitive_body(b.block(), second, &pin), 0);
    const int cls = KERNEL_ASSEMBLY_CLASS, no_transform = 0, type = KERNEL_INSTANCE_TYPE;
    int assembly = 0, instance = 0, ifail = 0;
    CREASS(&cls, &assembly, &ifail);
    CREINS(&assembly, &pin, &no_transform, &type, &instance, &ifail);
    ASSERT_EQ(ifail, 0);
    const int row[3] = {1, side == 1 ? assembly : box, side == 1 ? box : assembly};
    std::vector<Csg_operation_result> results(1);
    ASSERT_EQ(apply_csg_operation(0, row, b.block(), -1, results), 0) << progress_text();
    ASSERT_EQ(results[0].bodies.size(), 1u) << progress_text();
    EXPECT_NEAR(volume_mm3(results[0].bodies[0]), 1500, 1e-6 * 1500);
    const std::string label = "result of macro assembly " + std::to_string(assembly);
    EXPECT_NE(progress_text().find(label), std::string::npos) << progress_text();
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_ASSEMBLY), 0);
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_BODY), 1);
    kernel_session_start(KERNEL_STANDALONE);
  }
}

TEST_F(Csg_solids, DittoOperandsAreMacroLists) {
  Test_block b;
  b.add_empty();  // no operand is gco id 0
  const int box = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int pin = gf::add_block_primitive(b, {0, 0, 0}, {10, 10, 10}, 'g');
  const int ditto = gf::add_ditto(b, gf::add_detail(b, {pin}), 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0});
  const int csg = gf::add_csg(b, {{1, box, ditto}});
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Detail_state state;
  state.write_member = [&b](int id, std::vector<int>& bodies, const char** label) {
    int body = 0;
    const int r = create_primitive_body(b.block(), id, &body);
    if (body > 0) bodies.push_back(body);
    *label = "primitive";
    return r;
  };
  ASSERT_EQ(process_csg_macros(b.block(), csg, 1.0, identity, state), 0) << progress_text();
  EXPECT_GT(b[ditto].tg_id, 0);
  EXPECT_TRUE(state.rows.empty());
  Ps_bodies bodies;
  ASSERT_EQ(create_csg_solid(b.block(), csg, bodies), 0) << progress_text();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(volume_mm3(bodies[0]), 1500, 1e-6 * 1500);

  const int empty = gf::add_ditto(b, gf::add_detail(b, {}), 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  const int failing = gf::add_csg(b, {{1, box, empty}});
  EXPECT_NE(process_csg_macros(b.block(), failing, 1.0, identity, state), 0);
  EXPECT_NE(create_csg_solid(b.block(), failing, bodies), 0);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error in csg solid macro processing\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Error in macro primitive creation\n"), std::string::npos) << text;
}

}  // namespace
