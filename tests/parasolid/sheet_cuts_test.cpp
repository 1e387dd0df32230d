// Solids cut by a face of a sheet of any surface (SECTFA) and patched by a
// sheet (PATCBY): the pieces on each side and the patched solid of their
// closed-form volumes, clean under the check; refusals change nothing.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_sheet_cuts.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;
constexpr double pi = 3.14159265358979323846;
constexpr double mm = 1e-3;

class SheetCutsTest : public KernelTest {};

// A sheet of one face on the whole sphere.
int sphere_sheet(const kt::Vec& centre, double radius) {
  int surface = 0, body = 0, state = 0, ifail = -1;
  const int none = 0;
  CRSPSU(centre.data(), &radius, &surface, &ifail);
  EXPECT_EQ(ifail, 0);
  CRBYGE(&surface, &none, nullptr, &state, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

int first_face(int body) {
  const std::vector<int> faces = kt::parts_of(body, KERNEL_CLASS_FACE);
  return faces.empty() ? 0 : faces[0];
}

double total_volume(const std::vector<int>& bodies) {
  double v = 0;
  for (int b : bodies) v += kt::volume_of(b);
  return v;
}

// The 10 mm cube cut by spheres: about its corner, apart from it, around
// it.
TEST_F(SheetCutsTest, SphereFaceSortsPiecesBySide) {
  const double r = 5 * mm, eighth = pi * r * r * r / 6, cube = 1e-6;
  struct Case {
    const char* what;
    kt::Vec centre;
    double radius;
    std::size_t n_front, n_back;
    double front, back;
  } cases[] = {
      {"about the corner", {0, 0, 0}, r, 1, 1, cube - eighth, eighth},
      {"apart", {30 * mm, 0, 0}, r, 1, 0, cube, 0},
      {"around", {5 * mm, 5 * mm, 5 * mm}, 20 * mm, 0, 1, 0, cube},
  };
  for (const Case& c : cases)
    for (int own : {0, 1}) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(own);
    const kb::Made block = kb::cube(10 * mm);
    ASSERT_TRUE(block.ok()) << block.error;
    const int sheet = sphere_sheet(c.centre, c.radius);
    const int face = first_face(sheet);
    const int bodies = kt::tag_list({block.body});
    int front = 0, back = 0, ifail = -1;
    SECTFA(&bodies, &face, &own, &front, &back, &ifail);
    ASSERT_EQ(ifail, 0);
    const std::vector<int> f = kt::tags_of(front), b = kt::tags_of(back);
    ASSERT_EQ(f.size(), c.n_front);
    ASSERT_EQ(b.size(), c.n_back);
    EXPECT_NEAR(total_volume(f), c.front, 1e-9 * cube);
    EXPECT_NEAR(total_volume(b), c.back, 1e-9 * cube);
    for (int piece : f) EXPECT_TRUE(kb::check(piece).tokens.empty());
    for (int piece : b) EXPECT_TRUE(kb::check(piece).tokens.empty());
    // The body keeps its tag on the side asked for when it has a piece
    // there; the sheet stays.
    const std::vector<int>& mine = own == 1 ? f : b;
    const std::vector<int>& other = own == 1 ? b : f;
    if (!mine.empty())
      EXPECT_EQ(mine[0], block.body);
    else
      EXPECT_EQ(other[0], block.body);
    EXPECT_EQ(first_face(sheet), face);
  }
}

// A face of a curved B-surface cuts along the surface: the parabolic
// cylinder z = 4 + 0.01 (x - 5)^2 (mm) across the 10 mm cube leaves
// 10 (10 4 + 0.01 250 / 3) mm^3 behind it (below: its normal is x by y).
TEST_F(SheetCutsTest, BSurfaceFaceCutsAlongTheSurface) {
  std::vector<double> poles;
  for (double y : {-5.0, 15.0})
    for (const auto& [x, z] : std::vector<std::pair<double, double>>{{-5, 5}, {5, 3}, {15, 5}})
      poles.insert(poles.end(), {x * mm, y * mm, z * mm});
  const std::vector<double> u_knots = {0, 0, 0, 1, 1, 1}, v_knots = {0, 0, 1, 1};
  const int dimension = 3, three = 3, two = 2, zero = 0;
  int form = -1, surface = 0, sheet = 0, state = 0, ifail = -1;
  CRBSPS(&dimension, &three, &two, &three, &two, poles.data(), u_knots.data(), v_knots.data(), &zero, &form, &surface,
         &ifail);
  ASSERT_EQ(ifail, 0);
  CRBYGE(&surface, &zero, nullptr, &state, &sheet, &ifail);
  ASSERT_EQ(ifail, 0);
  const kb::Made block = kb::cube(10 * mm);
  ASSERT_TRUE(block.ok()) << block.error;
  const int face = first_face(sheet), bodies = kt::tag_list({block.body}), own = 0;
  int front = 0, back = 0;
  SECTFA(&bodies, &face, &own, &front, &back, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> f = kt::tags_of(front), b = kt::tags_of(back);
  ASSERT_EQ(f.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  const double below = 10 * (10 * 4 + 0.01 * 250 / 3) * 1e-9;
  EXPECT_NEAR(kt::volume_of(b[0]), below, 1e-9 * 1e-6);
  EXPECT_NEAR(kt::volume_of(f[0]), 1e-6 - below, 1e-9 * 1e-6);
  EXPECT_EQ(b[0], block.body);
}

TEST_F(SheetCutsTest, SectionRefusesOtherBodies) {
  const kb::Made block = kb::cube(10 * mm);
  ASSERT_TRUE(block.ok()) << block.error;
  const kb::Made other = kb::cube(10 * mm);
  ASSERT_TRUE(other.ok()) << other.error;
  const int sheet = sphere_sheet({0, 0, 0}, 5 * mm);
  const int solid_face = first_face(other.body);
  const int sheets = kt::tag_list({sheet});
  const int bodies = kt::tag_list({block.body});
  int front = 0, back = 0, ifail = -1;
  const int own = 1, bad = 2;
  SECTFA(&bodies, &solid_face, &own, &front, &back, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
  const int face = first_face(sheet);
  SECTFA(&sheets, &face, &own, &front, &back, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
  SECTFA(&bodies, &face, &bad, &front, &back, &ifail);
  EXPECT_EQ(ifail, KERNEL_BAD_VALUE);
  EXPECT_NEAR(kt::volume_of(block.body), 1e-6, 1e-15);
}

// An open box of five faces over the square [2, 8]^2 on the cube's top
// face, reaching to z = top (mm); its normals point out of the box for a
// top above the cube, into it for one below.
kb::Made open_box(double top) {
  const double z = 10;
  std::vector<kb::Point> points = {{2, 2, z}, {8, 2, z}, {8, 8, z}, {2, 8, z},
                                   {2, 2, top}, {8, 2, top}, {8, 8, top}, {2, 8, top}};
  for (kb::Point& p : points)
    for (double& c : p) c *= mm;
  return kb::polyhedron(points, {{4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {3, 2, 1, 0}},
                        KERNEL_CREATE_SHEET, {5}, true);
}

// The cube patched by a box above it (material added or kept as it was)
// and by one sunk into it (a pocket, or the pocket's block left).
TEST_F(SheetCutsTest, PatchAddsOrCutsMaterial) {
  const double cube = 1e-6, box = 72e-9;
  struct Case {
    double top;
    int reverse;
    double volume;
  } cases[] = {{12, 0, cube + box}, {12, 1, cube}, {8, 0, cube - box}, {8, 1, box}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    SCOPED_TRACE(c.reverse);
    const kb::Made block = kb::cube(10 * mm);
    ASSERT_TRUE(block.ok()) << block.error;
    const kb::Made sheet = open_box(c.top);
    ASSERT_TRUE(sheet.ok()) << sheet.error;
    int ifail = -1;
    PATCBY(&block.body, &sheet.body, &c.reverse, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_NEAR(kt::volume_of(block.body), c.volume, 1e-9 * cube);
    EXPECT_TRUE(kb::check(block.body).tokens.empty());
    EXPECT_NE(first_face(sheet.body), 0);
  }
}

TEST_F(SheetCutsTest, PatchApartOrOfOtherBodiesChangesNothing) {
  const kb::Made block = kb::cube(10 * mm);
  ASSERT_TRUE(block.ok()) << block.error;
  const int apart = sphere_sheet({50 * mm, 0, 0}, 5 * mm);
  const kb::Made solid = kb::cube(10 * mm);
  ASSERT_TRUE(solid.ok()) << solid.error;
  struct Case {
    int sheet, reverse, code;
  } cases[] = {{apart, 0, KERNEL_NO_BOOLEAN}, {solid.body, 0, KERNEL_WRONG_CLASS}, {apart, 2, KERNEL_BAD_VALUE}};
  for (const Case& c : cases) {
    int ifail = -1;
    PATCBY(&block.body, &c.sheet, &c.reverse, &ifail);
    EXPECT_EQ(ifail, c.code);
    EXPECT_NEAR(kt::volume_of(block.body), 1e-6, 1e-15);
    EXPECT_EQ(kt::parts_of(block.body, KERNEL_CLASS_FACE).size(), 6u);
  }
}

// The face of the body on a surface of the kind, its other faces taken
// away: a sheet of that one face.
int sheet_face_of_kind(int body, int kind) {
  int kept = 0;
  for (int face : kt::parts_of(body, KERNEL_CLASS_FACE)) {
    int surface = 0, sense = 0, ifail = -1, type = 0, n = 0;
    double data[11];
    IDSOFF(&face, &surface, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    OUTSUR(&surface, &type, &n, data, &ifail);
    EXPECT_EQ(ifail, 0);
    if (type == kind && kept == 0) {
      kept = face;
      continue;
    }
    PIERCE(&face, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  return kept;
}

// A face that ends inside the cube, or whose boundary lies on its faces,
// does not cut it alone; carried over its whole surface it does: a tube
// from z = 2 to 8 mm about the cube's edge on the z axis (the cylinder
// carried along its axis as far as the cube reaches) leaves the quarter of
// the cylinder behind it, a patch of the sphere about the cube's corner
// inside [0, 3 mm]^3 the eighth of the ball.
TEST_F(SheetCutsTest, AFaceThatDoesNotCutCutsAlongItsWholeSurface) {
  const double r = 5 * mm, cube = 1e-6;
  auto tube = [&] {
    const double base[3] = {0, 0, 2 * mm}, axis[3] = {0, 0, 1}, height = 6 * mm;
    int body = 0, ifail = -1;
    CRCYSO(base, axis, &r, &height, &body, &ifail);
    EXPECT_EQ(ifail, 0);
    return sheet_face_of_kind(body, KERNEL_SURFACE_CYLINDER);
  };
  auto patch = [&] {
    const double centre[3] = {0, 0, 0};
    int ball = 0, ifail = -1;
    CRSPSO(centre, &r, &ball, &ifail);
    EXPECT_EQ(ifail, 0);
    const kb::Made corner = kb::cube(3 * mm);
    const int tools = kt::tag_list({corner.body});
    int n = 0, results = 0;
    INTBYS(&ball, &tools, &n, &results, &ifail);
    EXPECT_EQ(ifail, 0);
    const std::vector<int> pieces = kt::tags_of(results);
    EXPECT_EQ(pieces.size(), 1u);
    return pieces.empty() ? 0 : sheet_face_of_kind(pieces[0], KERNEL_SURFACE_SPHERE);
  };
  struct Case {
    const char* what;
    std::function<int()> face;
    double behind;
  };
  const Case cases[] = {{"tube", tube, pi * r * r / 4 * 10 * mm}, {"sphere patch", patch, pi * r * r * r / 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int face = c.face();
    ASSERT_NE(face, 0);
    for (int extend : {0, 1}) {
      SCOPED_TRACE(extend);
      const kb::Made block = kb::cube(10 * mm);
      ASSERT_TRUE(block.ok()) << block.error;
      const int bodies = kt::tag_list({block.body}), own = 0;
      int front = 0, back = 0, ifail = -1;
      (extend ? SECTFE : SECTFA)(&bodies, &face, &own, &front, &back, &ifail);
      ASSERT_EQ(ifail, 0);
      const std::vector<int> f = kt::tags_of(front), b = kt::tags_of(back);
      ASSERT_EQ(f.size() + b.size(), extend ? 2u : 1u);
      if (!extend) {
        EXPECT_NEAR(kt::volume_of(block.body), cube, 1e-9 * cube);
        continue;
      }
      ASSERT_EQ(b.size(), 1u);
      EXPECT_EQ(b[0], block.body);
      EXPECT_NEAR(kt::volume_of(b[0]), c.behind, 1e-7 * cube);
      EXPECT_NEAR(kt::volume_of(f[0]), cube - c.behind, 1e-7 * cube);
      for (int piece : {f[0], b[0]}) EXPECT_TRUE(kb::check(piece).tokens.empty());
    }
  }
}

}  // namespace
