// Face curve lists of the curved fixtures: every (u, v) pole on its edge,
// the loops closed in (u, v) across the seams, vertex loops and uses
// without an edge, marks and their ids, and the .gco round trip.
#include "geometry/brep/face_curvelist.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/brep_slots.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/test_env.h"

namespace {

class FaceCurvelistTest : public Gcv_test {};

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
      double e[2], s[2];
      uv_curve_pole(f->edgecurve[start + k - 1], -1, e);
      uv_curve_pole(f->edgecurve[start + k], 0, s);
      gaps.push_back({s[0] - e[0], s[1] - e[1]});
    }
  return gaps;
}

TEST_F(FaceCurvelistTest, TheFinishJoinsCurvesFittedInOtherPeriods) {
  // Every curve of the closed-surface faces moved by whole periods (the
  // second one twice in each closed direction): the finish joins them again
  // and brings the loop back into the box.
  for (const Fixture& fixture : fixtures()) {
    SCOPED_TRACE(fixture.name);
    Test_block block;
    const Brep_fixture_ids ids = fixture.build(block);
    for (int face : ids.faces) {
      ASSERT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
      FACE* f = face_of(block, face);
      int uclosed = 0, vclosed = 0;
      double box[4];
      ASSERT_EQ(check_surface_closed(block.block(), f->surfid, &uclosed, &vclosed, box), 0);
      if (uclosed + vclosed == 0) continue;
      for (int i = 0; i < use_count(f); ++i) {
        if (f->edgeptr[i] < 0) continue;
        const int periods = i % 3 == 1 ? 2 : i % 3 == 2 ? -1 : 0;
        if (uclosed) f->edgecurve[i]->origin[0] += periods * (box[2] - box[0]);
        if (vclosed) f->edgecurve[i]->origin[1] += periods * (box[3] - box[1]);
      }
      EXPECT_EQ(finish_face_curvelist(f, block.block()), 0);
      for (const Join_gap& g : inner_joins(f)) {
        EXPECT_NEAR(g.du, 0, 1e-6);
        EXPECT_NEAR(g.dv, 0, 1e-6);
      }
    }
    const bool closed = block[ids.solid].header->entity_type == GCO_BREPSOL;
    const auto faults = check_brep_consistency(block.block(), ids.solid, check_options(fixture, closed));
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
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

}  // namespace
