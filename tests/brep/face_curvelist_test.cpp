// Face curve lists of the curved fixtures: every (u, v) pole on its edge,
// the loops closed in (u, v) across the seams, vertex loops and uses
// without an edge, marks and their ids, and the .gco round trip.
#include "geometry/brep/curves/face_curvelist.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"

namespace {

// Each test's blocks start without the marks of earlier tests' blocks,
// which may have stood at the same address.
class FaceCurvelistTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    forget_face_marks(nullptr);
  }
};

struct Fixture {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
  bool wrapping;  // its loops run once round the surface
};

const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> list = {
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }, false},
      {"seamed sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }, false},
      {"capped cone", [](Test_block& b) { return add_capped_cone_brep(b); }, true},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }, false},
      {"psurface with a collapsed row", [](Test_block& b) { return add_collapsed_psurface_sheet(b); }, false},
  };
  return list;
}

FACE* face_of(Test_block& block, int id) { return brep_record<FACE>(block.block(), id, GCO_FACE); }

int use_count(const FACE* f) { return sum_counts(f->nedges, f->ndom); }

// The largest distance of the surface point at a pole of an edge use's
// curve from the edge's 3D curve, over every real edge use of the face.
double largest_pole_distance(Test_block& block, int face_id) {
  FACE* f = face_of(block, face_id);
  double largest = 0;
  for (int i = 0; i < use_count(f); ++i) {
    if (f->edgeptr[i] <= 0) continue;
    const EDGE* e = brep_record<EDGE>(block.block(), f->edgeptr[i], GCO_EDGE);
    const PCURVE* c = f->edgecurve[i];
    EXPECT_NE(c, nullptr);
    if (!c) continue;
    for (int k = 0; k < c->npoints; ++k) {
      double uv[2], point[3], foot[3], t = 0, d = 0;
      uv_curve_pole(c, k, uv);
      EXPECT_EQ(eval_gco_surface(block.block(), f->surfid, 1, uv, point), 0);
      EXPECT_EQ(project_point_gco_curve(block.block(), e->curvid, point, foot, &t, &d), 0);
      largest = std::max(largest, d);
    }
  }
  return largest;
}

// The longest step between consecutive poles of a real edge use's curve,
// as a fraction of the period, over the closed directions of the face's
// surface (0 on a surface closed in neither): a curve must not jump a seam.
// (The lines of vertex loops and uses without an edge run whole periods
// along collapsed sides.)
double longest_seam_step(Test_block& block, int face_id) {
  FACE* f = face_of(block, face_id);
  int closed[2] = {0, 0};
  double box[4];
  EXPECT_EQ(check_surface_closed(block.block(), f->surfid, &closed[0], &closed[1], box), 0);
  double longest = 0;
  for (int i = 0; i < use_count(f); ++i) {
    const PCURVE* c = f->edgeptr[i] > 0 ? f->edgecurve[i] : nullptr;
    for (int k = 1; c && k < c->npoints; ++k)
      for (int d = 0; d < 2; ++d)
        if (closed[d])
          longest = std::max(longest, std::fabs(c->poles[k][d] - c->poles[k - 1][d]) / (box[d + 2] - box[d]));
  }
  return longest;
}

Brep_check_options check_options(const Fixture& fixture, bool closed) {
  Brep_check_options o;
  o.tolerance = 1e-6;
  o.uv_tolerance = 1e-6;
  o.closed = closed;
  o.wrapping_loops = fixture.wrapping;
  return o;
}

TEST_F(FaceCurvelistTest, EveryFixtureFaceGetsALoopOfCurvesOnItsEdges) {
  for (const Fixture& fixture : fixtures()) {
    SCOPED_TRACE(fixture.name);
    Test_block block;
    const Brep_fixture_ids ids = fixture.build(block);
    const bool closed = block[ids.solid].header->entity_type == GCO_BREPSOL;
    // Without curves the loops cannot be checked in (u, v).
    EXPECT_FALSE(check_brep_consistency(block.block(), ids.solid, check_options(fixture, closed)).empty());
    for (int face : ids.faces) {
      const int id = block[face].he_id;
      ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0) << "face " << face;
      EXPECT_EQ(block[face].he_id, id);
      EXPECT_LE(largest_pole_distance(block, face), 1e-6) << "face " << face;
      EXPECT_LT(longest_seam_step(block, face), 0.25) << "face " << face;
    }
    const auto faults = check_brep_consistency(block.block(), ids.solid, check_options(fixture, closed));
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

// The (u, v) start of use i and the end of the use before it in its domain.
struct Join_gap {
  double du, dv;
};
std::vector<Join_gap> inner_joins(const FACE* f) {
  std::vector<Join_gap> gaps;
  int start = 0;
  for (int d = 0; d < f->ndom; start += f->nedges[d], ++d)
    for (int k = 1; k < f->nedges[d]; ++k) {
      double e[2] = {}, s[2] = {};
      EXPECT_TRUE(uv_curve_pole(f->edgecurve[start + k - 1], -1, e));
      EXPECT_TRUE(uv_curve_pole(f->edgecurve[start + k], 0, s));
      gaps.push_back({s[0] - e[0], s[1] - e[1]});
    }
  return gaps;
}

TEST_F(FaceCurvelistTest, TheFinishJoinsCurvesFittedInOtherPeriodsAndBringsLoopsIntoTheBox) {
  // The curves of the closed-surface faces moved by whole periods: one
  // curve after another by 0, 2 and -1 periods in each closed direction
  // (the finish joins them again), or all of them by one period up (the
  // loop then lies beyond the box and comes back down).
  struct Shift {
    const char* name;
    std::function<int(int)> periods;  // of use i
  };
  const Shift shifts[] = {{"curve by curve", [](int i) { return i % 3 == 1 ? 2 : i % 3 == 2 ? -1 : 0; }},
                          {"the whole loop a period up", [](int) { return 1; }}};
  for (const Shift& shift : shifts) {
    for (const Fixture& fixture : fixtures()) {
      SCOPED_TRACE(std::string(fixture.name) + ", " + shift.name);
      Test_block block;
      const Brep_fixture_ids ids = fixture.build(block);
      for (int face : ids.faces) {
        ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
        FACE* f = face_of(block, face);
        int uclosed = 0, vclosed = 0;
        double box[4];
        ASSERT_EQ(check_surface_closed(block.block(), f->surfid, &uclosed, &vclosed, box), 0);
        if (uclosed + vclosed == 0) continue;
        std::vector<std::array<double, 2>> built;
        for (int i = 0; i < use_count(f); ++i) built.push_back({f->edgecurve[i]->origin[0], f->edgecurve[i]->origin[1]});
        for (int i = 0; i < use_count(f); ++i) {
          if (f->edgeptr[i] < 0) continue;
          if (uclosed) f->edgecurve[i]->origin[0] += shift.periods(i) * (box[2] - box[0]);
          if (vclosed) f->edgecurve[i]->origin[1] += shift.periods(i) * (box[3] - box[1]);
        }
        EXPECT_EQ(finish_face_curvelist(f, block.block()), 0);
        for (const Join_gap& g : inner_joins(f)) {
          EXPECT_NEAR(g.du, 0, 1e-6);
          EXPECT_NEAR(g.dv, 0, 1e-6);
        }
        // Back where the rebuild had put them.
        for (int i = 0; i < use_count(f); ++i) {
          EXPECT_NEAR(f->edgecurve[i]->origin[0], built[i][0], 1e-9) << "use " << i;
          EXPECT_NEAR(f->edgecurve[i]->origin[1], built[i][1], 1e-9) << "use " << i;
        }
      }
      const bool closed = block[ids.solid].header->entity_type == GCO_BREPSOL;
      const auto faults = check_brep_consistency(block.block(), ids.solid, check_options(fixture, closed));
      EXPECT_TRUE(faults.empty()) << join_faults(faults);
    }
  }
}

TEST_F(FaceCurvelistTest, AFaceWithItsListRoundTripsThroughTheGcoFile) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    Test_block block;
    const Brep_fixture_ids ids = add_capped_cone_brep(block);
    for (int face : ids.faces) ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
    GCO_block_struct loaded{};
    expect_block_reloads(*block.block(), form,
                         temp_path(form == GCO_FORM_ASCII ? "cone_a.gco" : "cone_b.gco"), loaded);
    free_gco_block(&loaded);
  }
}

// ---- vertex loops ------------------------------------------------------------

const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};
constexpr double kPi = 3.14159265358979323846;

TEST_F(FaceCurvelistTest, AVertexLoopRunsAlongTheCollapsedSideThatHoldsIt) {
  struct Case {
    const char* name;
    std::function<int(Test_block&)> surface;
    double vertex[3];
    int result;
    double line[4];
    const char* message;
  };
  // A biquadratic net whose first row and first column are one point.
  auto corner_net = [](Test_block& b) {
    std::vector<double> poles;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) poles.insert(poles.end(), {1.0 * i * j, 1.0 * i * j * j, 1.0 * i * i * j, 1.0});
    const double k[4] = {0, 0, 1, 1}, o[3] = {0, 0, 0};
    return b.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, short(2), short(2), short(3), short(3),
                                               poles.data(), 0.0, k, k, o, short(0), short(0), short(0), short(0),
                                               short(0), short(0), short(0)));
  };
  auto sphere = [](Test_block& b) { return b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, kOrigin, kX, kZ)); };
  auto cone = [](Test_block& b) {
    return b.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 0.0, 0.5, kOrigin, kX, kZ));  // apex at u = 0, umin
  };
  const double h = kPi / 2, p = 2 * kPi;
  const Case cases[] = {
      {"the south pole of a sphere", sphere, {0, 0, -2}, 0, {-h, p, -h, 0}, nullptr},
      {"the north pole of a sphere", sphere, {0, 0, 2}, 0, {h, 0, h, p}, nullptr},
      {"the apex of a cone", cone, {0, 0, 0}, 0, {0, p, 0, 0}, nullptr},
      {"off the poles", sphere, {2, 0, 0}, -1, {0, 0, 0, 0}, "Error in position of vertex on degenerate surface\n"},
      {"0.002 off the pole in y", sphere, {0, 0.002, -2}, -1, {0, 0, 0, 0},
       "Error in position of vertex on degenerate surface\n"},
      {"0.0005 off the pole in each direction", sphere, {0.0005, -0.0005, -2.0005}, 0, {-h, p, -h, 0}, nullptr},
      {"a plane",
       [](Test_block& b) {
         const double u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
         return b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, kOrigin, u, v));
       },
       {0, 0, 0}, -1, {0, 0, 0, 0}, "Error in definition of vertex loop for non-degenerate surface\n"},
      {"a net collapsed in u and in v", corner_net, {0, 0, 0}, -1, {0, 0, 0, 0},
       "Error in definition of vertex loop for doubly--degenerate surface\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    open_progress();
    const int surface = k.surface(block);
    const int vertex = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, k.vertex, 0, 0, nullptr));
    PCURVE* line = nullptr;
    EXPECT_EQ(create_vertex_loop_pcurve(block.block(), surface, vertex, &line), k.result);
    if (k.result == 0) {
      double s[2], e[2];
      uv_curve_pole(line, 0, s);
      uv_curve_pole(line, -1, e);
      EXPECT_NEAR(s[0], k.line[0], 1e-12);
      EXPECT_NEAR(s[1], k.line[1], 1e-12);
      EXPECT_NEAR(e[0], k.line[2], 1e-12);
      EXPECT_NEAR(e[1], k.line[3], 1e-12);
      free_pcurve(&line);
    } else {
      EXPECT_EQ(line, nullptr);
      EXPECT_NE(progress_text().find(k.message), std::string::npos) << progress_text();
    }
  }
}

TEST_F(FaceCurvelistTest, AVertexLoopOnAPlaneMarksTheFace) {
  Test_block block;
  open_progress();
  const double u[3] = {1, 0, 0}, v[3] = {0, 1, 0}, at[3] = {0, 0, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, kOrigin, u, v));
  const int vertex = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, at, 0, 0, nullptr));
  FACE* f = create_face(CREATE_FACE_FULL, 0, plane, 1, 1, 1);
  f->nedges[0] = 1;
  f->edgeptr[0] = -vertex;
  const int face = block.add(GCO_FACE, f, {.he_id = 77});
  EXPECT_EQ(make_face_curvelist_rebuild(block.block(), face), -1);
  EXPECT_EQ(block[face].he_id, -9999);
  EXPECT_NE(progress_text().find("Error in generation of face " + std::to_string(face) + " vertex loop data\n"),
            std::string::npos);
}

// ---- uses without an edge ---------------------------------------------------------

TEST_F(FaceCurvelistTest, AUseWithoutAnEdgeBetweenCurvesThatMeetIsTakenOut) {
  // The psurface sheet with one more use without an edge at the corner
  // where its first two edges meet (and one at the collapsed row, whose
  // neighbours do not meet in (u, v)).
  Test_block block;
  const Brep_fixture_ids ids = add_collapsed_psurface_sheet(block);
  const int face = ids.faces[0];
  ASSERT_EQ(insert_face_edge_use(face_of(block, face), 0, 1, 0), 0);
  FACE* f = face_of(block, face);
  ASSERT_EQ(f->nedges[0], 5);
  ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
  f = face_of(block, face);
  EXPECT_EQ(f->nedges[0], 4);
  const std::vector<int> uses(f->edgeptr, f->edgeptr + 4);
  EXPECT_EQ(uses, (std::vector<int>{0, ids.edges[0], ids.edges[1], ids.edges[2]}));
  const auto faults = check_brep_consistency(block.block(), ids.solid, 1e-6, 1e-6);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

TEST_F(FaceCurvelistTest, ALoneUseWithoutAnEdgeTakesTheCollapsedSideTheOtherDomainWrapsTowards) {
  // A sphere face of two domains: a lone use without an edge first, then a
  // latitude circle.  Its first curve is still missing while the list is
  // built: the circle's wrap is read as it stands.  Run up in v (a cap
  // round the south pole) the lone use takes the south side; down, the
  // north side.
  struct Case {
    const char* name;
    int sense;
    double side;  // the u of the lone use's line
  };
  const double h = kPi / 2;
  const Case cases[] = {{"the circle up in v", 1, -h}, {"the circle down in v", -1, h}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, kOrigin, kX, kZ));
    const double latitude = 0.4, r = 2 * std::cos(latitude), z = 2 * std::sin(latitude);
    const double centre[3] = {0, 0, z}, orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int circle = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, r, 0.0, 2 * kPi, orient));
    const double at[3] = {r, 0, z};
    const int vertex = block.count() + 2;
    FACE* f = create_face(CREATE_FACE_FULL, 0, sphere, 2, 2, 1);
    f->nedges[0] = f->nedges[1] = 1;
    f->edgeptr[0] = 0;
    f->edgeptr[1] = block.count() + 1;
    f->direction[1] = k.sense;
    const int face = block.add(GCO_FACE, f);
    const int faces[2] = {face, -1}, ends[2] = {vertex, vertex};
    const int edge = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, circle, 1, faces, ends));
    const int edges[2] = {edge, edge};
    block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, at, 0, 2, edges));
    ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
    f = face_of(block, face);
    double s[2], e[2];
    uv_curve_pole(f->edgecurve[0], 0, s);
    uv_curve_pole(f->edgecurve[0], -1, e);
    EXPECT_NEAR(s[0], k.side, 1e-12);
    EXPECT_NEAR(e[0], k.side, 1e-12);
    // Along its side the way the box's counter-clockwise sense runs.
    EXPECT_NEAR(e[1] - s[1], k.side < 0 ? -2 * kPi : 2 * kPi, 1e-12);
  }
}

// ---- marks and failures --------------------------------------------------------------

TEST_F(FaceCurvelistTest, AFaceMarkedByAFailedRebuildGetsItsIdBackWhenARetrySucceeds) {
  Test_block block;
  const Brep_fixture_ids ids = add_seamed_sphere_brep(block);
  const int face = ids.faces[0];
  const int id = block[face].he_id;
  EDGE* seam = brep_record<EDGE>(block.block(), ids.edges[0], GCO_EDGE);
  seam->curvid = ids.surfaces[0];  // no curve: the seam's uses fail
  EXPECT_EQ(make_face_curvelist_rebuild(block.block(), face), -1);
  EXPECT_EQ(block[face].he_id, -9999);
  seam->curvid = ids.curves[0];
  EXPECT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
  EXPECT_EQ(block[face].he_id, id);
}

TEST_F(FaceCurvelistTest, AFaceThatCameMarkedIsRebuiltUnderTheRebuildMark) {
  // Marked by someone else: there is no id to give back; a caller that
  // keeps the id restores it itself.
  Test_block block;
  const Brep_fixture_ids ids = add_torus_brep(block);
  block[ids.faces[0]].he_id = -9999;
  EXPECT_EQ(make_face_curvelist_rebuild(block.block(), ids.faces[0]), 0);
  EXPECT_EQ(block[ids.faces[0]].he_id, -9998);
}

TEST_F(FaceCurvelistTest, AnEdgeUseThatNamesNoUsableEdgeMarksTheFace) {
  struct Case {
    const char* name;
    std::function<void(Test_block&, const Brep_fixture_ids&, FACE*)> spoil;
    const char* message = " edge data\n";
  };
  const Case cases[] = {
      {"an edge id beyond the block", [](Test_block& b, const Brep_fixture_ids&, FACE* f) { f->edgeptr[1] = b.count() + 40; }},
      {"a slot without a record", [](Test_block& b, const Brep_fixture_ids&, FACE* f) { f->edgeptr[1] = b.add(GCO_EDGE); }},
      {"a slot of another type", [](Test_block&, const Brep_fixture_ids& ids, FACE* f) { f->edgeptr[1] = ids.vertices[0]; }},
      {"an edge whose curve is a surface",
       [](Test_block& b, const Brep_fixture_ids& ids, FACE* f) {
         brep_record<EDGE>(b.block(), f->edgeptr[1], GCO_EDGE)->curvid = ids.surfaces[0];
       }},
      {"an edge whose curve id is beyond the block",
       [](Test_block& b, const Brep_fixture_ids&, FACE* f) {
         brep_record<EDGE>(b.block(), f->edgeptr[1], GCO_EDGE)->curvid = -3;
       }},
      {"a vertex loop of a vertex beyond the block",
       [](Test_block&, const Brep_fixture_ids&, FACE* f) { f->edgeptr[1] = -1000000; }, " vertex loop data\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    open_progress();
    const Brep_fixture_ids ids = add_capped_cylinder_brep(block);
    const int face = ids.faces[0];
    k.spoil(block, ids, face_of(block, face));
    EXPECT_EQ(make_face_curvelist_rebuild(block.block(), face), -1);
    EXPECT_EQ(block[face].he_id, -9999);
    const std::string message = "Error in generation of face " + std::to_string(face) + k.message;
    EXPECT_NE(progress_text().find(message), std::string::npos) << progress_text();
  }
}

TEST_F(FaceCurvelistTest, AnEdgeUseThatFailsKeepsItsOldCurveQuietly) {
  Test_block block;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(block);
  const int face = ids.faces[0];
  ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
  open_progress();
  const PCURVE* old = face_of(block, face)->edgecurve[1];
  brep_record<EDGE>(block.block(), ids.edges[2], GCO_EDGE)->curvid = ids.surfaces[1];
  EXPECT_EQ(make_face_curvelist_rebuild(block.block(), face), -1);
  EXPECT_EQ(face_of(block, face)->edgecurve[1], old);
  EXPECT_EQ(block[face].he_id, face);
  EXPECT_EQ(progress_text().find("Error in generation of face"), std::string::npos) << progress_text();
}

TEST_F(FaceCurvelistTest, TheSimpleBuildMakesOnlyTheMissingCurves) {
  Test_block block;
  open_progress();
  const Brep_fixture_ids ids = add_torus_brep(block);
  const int face = ids.faces[0];
  ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
  FACE* f = face_of(block, face);
  std::vector<const PCURVE*> kept(f->edgecurve, f->edgecurve + 4);
  free_pcurve(&f->edgecurve[2]);
  kept[2] = nullptr;
  ASSERT_EQ(make_face_curvelist_simple(block.block(), face), 0);
  for (int i : {0, 1, 3}) EXPECT_EQ(f->edgecurve[i], kept[i]) << i;
  ASSERT_NE(f->edgecurve[2], nullptr);
  const auto faults = check_brep_consistency(block.block(), ids.solid, 1e-6, 1e-6);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  // A missing curve that cannot be made is the simple build's message.
  free_pcurve(&f->edgecurve[2]);
  brep_record<EDGE>(block.block(), ids.edges[0], GCO_EDGE)->curvid = ids.surfaces[0];
  EXPECT_EQ(make_face_curvelist_simple(block.block(), face), -1);
  EXPECT_NE(progress_text().find("Error in generation of face " + std::to_string(face) + " simple edge data\n"),
            std::string::npos);
}

}  // namespace
