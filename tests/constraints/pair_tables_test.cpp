// The constraint codes of the tables of a surface of revolution and of a
// tabulated cylinder for tabulated-cylinder and surface-of-revolution
// partners: two faces on the two surfaces sharing one edge.
#include <cmath>
#include <optional>

#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/solidfix/fix_records.h"
#include "runtime/core/progress.h"
#include "tests/constraints/line_counts.h"
#include "tests/constraints/surface_pairs.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class PairTableTest : public Gcv_test {};

// A surface of a pair: a tabulated cylinder (a the sweep, b the
// directrix's start) or a surface of revolution (a and b the axis ends,
// angles a0 to a1).
struct Surface {
  bool revolution;
  P a, b;
  Profile g;
  double a0 = -pi / 4, a1 = pi / 4;
};

// Two faces on the two surfaces; their one edge runs from `start` and is
// shared by both faces unless `shared` is false.
struct Pair_block {
  Test_block block;
  int surface[2] = {-1, -1}, face[2] = {-1, -1};
  Pair_block(const Motion& m, const Surface (&s)[2], const P& start, bool shared) {
    block.add_empty();  // edge ids start above 0
    for (int k = 0; k < 2; ++k)
      surface[k] = s[k].revolution
                       ? block.add(GCO_SREVOLUTION, srev(m, s[k].a, s[k].b, s[k].g, s[k].a0, s[k].a1))
                       : block.add(GCO_TCYLINDER, tcyl(m, s[k].a, s[k].g, s[k].b));
    const P at = m.apply(start), end = m.apply({start[0], start[1], start[2] + 1});
    VERTEX* ends[2] = {create_vertex(0), create_vertex(0)};
    for (int k = 0; k < 3; ++k) {
      ends[0]->org[k] = at[static_cast<std::size_t>(k)];
      ends[1]->org[k] = end[static_cast<std::size_t>(k)];
    }
    const int v0 = block.add(GCO_VERTEX, ends[0]);
    const int v1 = block.add(GCO_VERTEX, ends[1]);
    EDGE* e = create_edge(0);
    const int edge = block.add(GCO_EDGE, e);
    for (int k = 0; k < 2; ++k) {
      FACE* f = create_face(CREATE_FACE_FULL, 0, surface[k], 1, 1);
      f->nedges[0] = 1;
      f->edgeptr[0] = edge;
      face[k] = block.add(GCO_FACE, f);
    }
    e->nface = shared ? 2 : 1;
    e->faceid[0] = face[0];
    e->faceid[1] = shared ? face[1] : -1;
    e->vertid[0] = v0;
    e->vertid[1] = v1;
  }
};

// What one side's table makes of the edge.
struct Row {
  int type, iso_type;
  double value1, value2;
};

// The constraint of face k of the pair for an edge of forms g (on it) and
// f (on the other) with iso values here and there.
SURF_CONSTRAINT fill(Pair_block& p, int k, int g, int f, double here, double there, double x) {
  const EDGE_CHECK_REC record{};
  const Constraint_edge edge{0, &record, p.surface[1 - k], surface_entity_type(p.block.block(), p.surface[1 - k]),
                             g, f, here, there, iso_direction(g)};
  SURF_CONSTRAINT c{};
  c.surf_gco_id = edge.partner;
  if (surface_entity_type(p.block.block(), p.surface[k]) == GCO_SREVOLUTION)
    fill_srev_constraint(p.block.block(), p.face[k], x, edge, nullptr, &c);
  else
    fill_tcyl_constraint(p.block.block(), p.face[k], x, edge, nullptr, &c);
  return c;
}

void expect_row(const SURF_CONSTRAINT& c, const Row& want) {
  EXPECT_EQ(c.type, want.type);
  EXPECT_EQ(c.iso_type, want.iso_type);
  EXPECT_NEAR(c.value1, want.value1, 1e-6);
  EXPECT_NEAR(c.value2, want.value2, 1e-6);
}

const P kO = {0, 0, 0}, kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1}, kUp = {0, 0, 5};
const P kMinusY = {0, -1, 0};
const Profile kWall = {false, {2, 0, 0}, {2, 0, 5}, {}, 0};
const Profile kTube = {true, kX, kZ, {2, 0, 0}, 0.5};
const double kS = std::sin(pi / 6), kC = std::cos(pi / 6);

// One surface of revolution and one tabulated cylinder seen from both
// sides: the table of the surface of revolution (the first face) and the
// table of the tabulated cylinder.
TEST_F(PairTableTest, ASurfaceOfRevolutionAndATabulatedCylinderTakeTheCodesOfBothTables) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    Surface srev, tcyl;
    int srev_form, tcyl_form;
    double srev_value, tcyl_value;
    Row a, b;
  };
  const Case cases[] = {
      // The plane touching the wall of radius 2 along its ruling at 30
      // degrees: a meridian of the one, a ruling of the other.
      {"a plane touching a cylinder of revolution",
       {true, kO, kUp, kWall},
       {false, kUp, kO, {false, {2 * kC + 3 * kS, 2 * kS - 3 * kC, 0}, {2 * kC - 3 * kS, 2 * kS + 3 * kC, 0}, {}, 0}},
       FORM_V_ISO, FORM_U_ISO, pi / 6, 0.5, {5, 2, pi / 6, 0.5}, {6, 1, 0.5, pi / 6}},
      {"a circular cylinder round a sphere's equator",
       {true, kO, kUp, {true, kZ, kX, {0, 0, 2.5}, 2, 0, pi}},
       {false, kUp, kO, {true, kMinusY, kX, kO, 2, 0, pi}},
       FORM_U_ISO, FORM_V_ISO, pi / 2, 0.5, {6, 1, pi / 2, 0.5}, {5, 2, 0.5, pi / 2}},
      {"the same circular cylinder", {true, kO, kUp, kWall}, {false, kUp, kO, {true, kMinusY, kX, kO, 2, 0, pi}},
       FORM_V_MIN, FORM_U_ISO, -pi / 4, pi / 4, {7, 2, -pi / 4, pi / 4}, {7, 1, 0, 0}},
      {"a circular cylinder meeting a tube", {true, kO, kUp, kTube},
       {false, {0, 5, 0}, kO, {true, kZ, kX, {2, 0, 0}, 0.5}}, FORM_V_ISO, FORM_V_MIN, 0, 0.4,
       {11, 2, 0, 0.4}, {11, 2, 0.4, 0}},
      {"a plane on top of a tube", {true, kO, kUp, kTube}, {false, {5, 0, 0}, kO, {false, {0, -5, 0.5}, {0, 5, 0.5}, {}, 0}},
       FORM_GENERAL, FORM_GENERAL, 0, 0, {5, 1, pi / 2, 0}, {5, 0, 0, pi / 2}},
      {"a coaxial cylinder of another radius", {true, kO, kUp, {false, {3, 0, 0}, {3, 0, 5}, {}, 0}},
       {false, kUp, kO, {true, kMinusY, kX, kO, 2, 0, pi}}, FORM_V_ISO, FORM_U_ISO, 0.1, 0.2, {0, 2, 0, 0},
       {0, 1, 0, 0}},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Surface pair[2] = {c.srev, c.tcyl};
      Pair_block p(m, pair, {2, 0, 0}, true);
      ASSERT_EQ(surface_entity_type(p.block.block(), p.surface[0]), GCO_SREVOLUTION);
      ASSERT_EQ(surface_entity_type(p.block.block(), p.surface[1]), GCO_TCYLINDER);
      expect_row(fill(p, 0, c.srev_form, c.tcyl_form, c.srev_value, c.tcyl_value, x), c.a);
      expect_row(fill(p, 1, c.tcyl_form, c.srev_form, c.tcyl_value, c.srev_value, x), c.b);
    }
  }
}

// Two tabulated cylinders: the generators' relation first, then a shared
// or touching ruling, then the edge's two rulings.
TEST_F(PairTableTest, TwoTabulatedCylindersTakeTheirCodeInTurn) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    Profile here, there;
    P here_sweep, there_sweep;
    int g, f;
    double here_value, there_value;
    bool shared;
    Row want;
    std::optional<P> org;
  };
  const Profile arc = {true, kMinusY, kX, kO, 2, 0, pi};
  const Profile strip = {false, kO, {2, 0, 0}, {}, 0};
  const Profile plane_x2 = {false, {2, -3, 0}, {2, 3, 0}, {}, 0};
  const Profile plane_x0 = {false, kO, {0, 0, 5}, {}, 0};
  // The half circle from 30 degrees on, its end in the plane x = 0.
  const Profile late_arc = {true, kMinusY, kX, kO, 2, pi / 6, pi};
  const P across = {0, 5, 0};
  const double ruling = (3 - std::sqrt(3.0)) / 6;
  const Case cases[] = {
      {"identical", arc, arc, kUp, kUp, FORM_U_MIN, FORM_U_MIN, 0.3, 0.3, true, {1, 1, 0.3, 0.3}, std::nullopt},
      {"identical, the edge on one face", arc, arc, kUp, kUp, FORM_U_MIN, FORM_U_MIN, 0.3, 0.3, false,
       {0, 1, 0, 0}, std::nullopt},
      {"strips on one boundary ruling", strip, {false, {2, 0, 0}, {2, 3, 0}, {}, 0}, kUp, kUp, FORM_U_MAX,
       FORM_U_MIN, 1, 0, true, {4, 1, 1, 0}, P{2, 0, 0}},
      {"a plane touching a circular cylinder", plane_x2, arc, kUp, kUp, FORM_U_ISO, FORM_U_ISO, 0.5, pi / 2, true,
       {6, 1, 0.5, pi / 2}, std::nullopt},
      {"a circular cylinder ending on a crossing plane", late_arc, plane_x0, kUp, across, FORM_U_MAX, FORM_U_ISO,
       0, 0, true, {12, 1, pi, 0}, std::nullopt},
      {"a crossing plane on which a circular cylinder ends", plane_x0, late_arc, across, kUp, FORM_V_ISO,
       FORM_U_MAX, 0, 0, true, {12, 0, 0, pi}, std::nullopt},
      {"a circular cylinder on a ruling of a parallel plane", arc, {false, {1, -3, 0}, {1, 3, 0}, {}, 0}, kUp, kUp,
       FORM_U_ISO, FORM_U_ISO, pi / 6, ruling, true, {6, 1, pi / 6, ruling}, std::nullopt},
      {"circular cylinders on crossing directions", arc, arc, kUp, across, FORM_U_ISO, FORM_U_ISO, 0.1, 0.2, true,
       {0, 1, 0, 0}, std::nullopt},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Surface pair[2] = {{false, c.here_sweep, kO, c.here}, {false, c.there_sweep, kO, c.there}};
      Pair_block p(m, pair, {2, 0, 0}, c.shared);
      const SURF_CONSTRAINT got = fill(p, 0, c.g, c.f, c.here_value, c.there_value, x);
      expect_row(got, c.want);
      if (c.org) {
        const P at = m.apply(*c.org);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.org[k], at[static_cast<std::size_t>(k)], 1e-9);
      }
    }
  }
}

P about_y(const P& v, double angle) {
  return {v[0] * std::cos(angle) + v[2] * std::sin(angle), v[1], -v[0] * std::sin(angle) + v[2] * std::cos(angle)};
}

// A pipe bend, a straight pipe, a sphere and the cones and cylinders they
// meet on crossing axes: the bend's codes from both sides, 10 for the
// sphere's.
TEST_F(PairTableTest, SurfacesOfRevolutionOnCrossingAxesTakeTheirTangentCodes) {
  const double x = 1e-4;
  const Surface bend = {true, kO, kUp, kTube};
  const Surface pipe = {true, {2, 2, 0}, {2, -3, 0}, {false, {2.5, 2, 0}, {2.5, -3, 0}, {}, 0}, 0, pi};
  const Surface ball = {true, kO, kUp, {true, kX, kZ, kO, 2}, 0, pi};
  const Surface cylinder = {true, {-3, 0, 0}, {3, 0, 0}, {false, {-3, 2, 0}, {3, 2, 0}, {}, 0}};
  const double r3 = std::sqrt(3.0);
  const Surface tilted_cone = {true,
                               about_y({0, 0, -3}, pi / 4),
                               about_y({0, 0, 3}, pi / 4),
                               {false, about_y({r3 + 1, 0, 1 - r3}, pi / 4), about_y({r3 - 1, 0, 1 + r3}, pi / 4), {}, 0}};
  struct Case {
    const char* name;
    Surface here, there;
    int g, f;
    Row want;
  };
  const Case cases[] = {
      {"the bend along its meridian", bend, pipe, FORM_V_ISO, FORM_U_MIN, {7, 2, 0, 0.4}},
      {"the pipe along its parallel", pipe, bend, FORM_U_ISO, FORM_V_ISO, {7, 1, 0.4, 0}},
      {"the bend along no iso line", bend, pipe, FORM_GENERAL, FORM_U_MIN, {0, 0, 0, 0}},
      {"a sphere in a cylinder across its axis", ball, cylinder, FORM_GENERAL, FORM_U_ISO, {10, 0, pi / 2, 0.5}},
      {"a sphere in a cone on a crossing axis", ball, tilted_cone, FORM_GENERAL, FORM_U_ISO, {10, 0, 0, 0.5}},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Surface pair[2] = {c.here, c.there};
      Pair_block p(m, pair, {2, 0, 0}, true);
      expect_row(fill(p, 0, c.g, c.f, 0, 0, x), c.want);
    }
  }
}

// The tables' error lines go to the debug channel, only with the fixer's
// debug switch on.
TEST_F(PairTableTest, ErrorLinesOnlyWithTheDebugSwitch) {
  const double x = 1e-4;
  const Profile cone = {false, {1, 0, 0}, {2, 0, 5}, {}, 0};
  struct Case {
    const char* name;
    Surface first, partner;
    int face, g, f;
    bool shared;
    const char* line;
  };
  const Case cases[] = {
      {"a ruling where a meridian is due", {true, kO, kUp, kWall},
       {false, kUp, kO, {false, {2, -3, 0}, {2, 3, 0}, {}, 0}}, 0, FORM_U_ISO, FORM_U_ISO, true,
       "Error in srev-tcyl type 3 match\n"},
      {"a flat cylinder along a cone's generator", {true, kO, kUp, cone},
       {false, {1, 0, 5}, kO, {false, {1, -3, 0}, {1, 3, 0}, {}, 0}}, 1, FORM_U_ISO, FORM_V_ISO, true,
       "tcyl srev type 3 cone check required\n"},
      {"tabulated cylinders on an edge of one face", {false, kUp, kO, kTube}, {false, kUp, kO, kTube}, 0,
       FORM_U_ISO, FORM_U_ISO, false, "Error in tcyl-tcyl p-edge\n"},
  };
  progress_switches.debug = 1;
  open_progress();
  for (const int flag : {1, 0}) {
    fix_debug_flag = flag;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", switch " << flag);
      const Surface pair[2] = {c.first, c.partner};
      Pair_block p(kStill, pair, {2, 0, 0}, c.shared);
      const std::string before = progress_text();
      fill(p, c.face, c.g, c.f, 0, 0, x);
      EXPECT_EQ(count_of(progress_text().substr(before.size()), c.line), flag);
    }
  }
  fix_debug_flag = 0;
}

}  // namespace
