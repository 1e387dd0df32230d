// The preparation of a solid for facetting and its read-back: the rows it
// keeps and the records they give back, a second preparation, the
// VX_MAX_FACE_UV limit (thinned over the whole list, refused, unset, read
// once), and the small loop cut off the boundary of a one-face solid.
#include "geometry/facets/facet_preparation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_rows.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/facet_solid_fixtures.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

using facet_solids::Face_kind;
using facet_solids::Solid_kind;

class FacetPreparationTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    forget_max_face_uv_limit();
  }
  void TearDown() override {
    forget_max_face_uv_limit();
    Gcv_test::TearDown();
  }
};

// The records read back from a prepared solid, freed when they go.
struct Loaded {
  face_fsurf* faces = nullptr;
  ogl_edge* edges = nullptr;
  int nfaces = 0, nedges = 0;
  ~Loaded() { free_ogl_face_data(faces, edges, nfaces, nedges); }
};

bool has_row(Test_block& b, int id, int code) {
  int position = 0;
  return find_attribute_index(b.block()->gco_data, id, code, &position) == 0;
}

TEST_F(FacetPreparationTest, TheRowsGiveBackEveryFaceAndEdgeOfTheSolid) {
  for (Solid_kind kind : facet_solids::solid_kinds()) {
    SCOPED_TRACE(facet_solids::solid_kind_name(kind));
    Test_block b;
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(b, kind);
    run_settings.facet.soltol = 0.01;
    Loaded none;
    EXPECT_EQ(reinit_ogl_fsurf(b.block(), ids.solid, &none.faces, &none.edges, &none.nfaces, &none.nedges), -1);
    ASSERT_EQ(init_ogl_fsurf(b.block(), ids.solid), 0);
    EXPECT_TRUE(has_row(b, ids.solid, OGL_SOLID_HEADER_ROW));
    for (int f : ids.faces) EXPECT_TRUE(has_row(b, f, OGL_FACE_EDGES_ROW));
    Loaded l;
    ASSERT_EQ(reinit_ogl_fsurf(b.block(), ids.solid, &l.faces, &l.edges, &l.nfaces, &l.nedges), 0);
    EXPECT_EQ(l.nfaces, static_cast<int>(ids.faces.size()));
    EXPECT_EQ(l.nedges, static_cast<int>(ids.edges.size()));
    for (int f = 0; f < l.nfaces; ++f) {
      EXPECT_EQ(l.faces[f].nuvals, 0);
      EXPECT_EQ(l.faces[f].uvals, nullptr);
      EXPECT_EQ(l.faces[f].surfid, ids.surfaces[f]);
    }
    for (int e = 0; e < l.nedges; ++e) {
      const ogl_edge& edge = l.edges[e];
      EXPECT_GE(edge.npoints, 2);
      // Both ends of every string are the solid's vertices: the cube's
      // edges meet at eight points, its strings' ends among them.
      EXPECT_GE(edge.face[0], 1);
      if (kind == Solid_kind::cube) {
        EXPECT_EQ(edge.npoints, 2);
      }
    }
  }
}

TEST_F(FacetPreparationTest, PreparingTwiceGivesTheSameRecords) {
  Test_block b;
  const Brep_fixture_ids ids = facet_solids::add_facet_solid(b, Solid_kind::capped_cylinder);
  run_settings.facet.soltol = 0.01;
  std::vector<std::vector<double>> first;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(init_ogl_fsurf(b.block(), ids.solid), 0);
    Loaded l;
    ASSERT_EQ(reinit_ogl_fsurf(b.block(), ids.solid, &l.faces, &l.edges, &l.nfaces, &l.nedges), 0);
    std::vector<std::vector<double>> now;
    for (int e = 0; e < l.nedges; ++e) {
      std::vector<double> row(l.edges[e].params, l.edges[e].params + l.edges[e].npoints);
      row.insert(row.end(), l.edges[e].uv, l.edges[e].uv + 4 * l.edges[e].npoints);
      row.insert(row.end(), l.edges[e].point_ids, l.edges[e].point_ids + l.edges[e].npoints);
      now.push_back(row);
    }
    if (pass == 0) first = now;
    else EXPECT_EQ(now, first);
  }
}

TEST_F(FacetPreparationTest, AListIsThinnedOverItsWholeRange) {
  std::vector<double> values(57);
  for (int i = 0; i < 57; ++i) values[i] = 0.25 * i;
  ASSERT_EQ(thin_parameter_list(values.data(), 57, 40), 40);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_EQ(values[39], 0.25 * 56);
  for (int i = 1; i < 40; ++i) {
    EXPECT_GT(values[i], values[i - 1]);
    EXPECT_LE(values[i] - values[i - 1], 0.5);  // no gap wider than two steps
  }
  std::vector<double> short_list{0, 1, 2};
  EXPECT_EQ(thin_parameter_list(short_list.data(), 3, 40), 3);
}

TEST_F(FacetPreparationTest, TheLimitOfFaceGridsThinsRefusesOrIsAbsent) {
  struct Case {
    const char* value;  // null: unset
    int result;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, 0, nullptr},
      {"0", 0, nullptr},
      {"40", 0, "), reset to user max (40)\n"},
      {"-40", -1, ") - skipping face\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    open_progress();
    Scoped_env env;
    env.assign("VX_MAX_FACE_UV", c.value);
    forget_max_face_uv_limit();
    Test_block b;
    // The torus's grid at 0.01 has more than 40 values around its axis.
    const Brep_fixture_ids ids = facet_solids::add_facet_solid(b, Solid_kind::torus);
    run_settings.facet.soltol = 0.01;
    EXPECT_EQ(init_ogl_fsurf(b.block(), ids.solid), c.result);
    EXPECT_EQ(has_row(b, ids.solid, OGL_SOLID_HEADER_ROW), c.result == 0);
    const std::string text = progress_text();
    if (!c.message) {
      EXPECT_EQ(text.find("irregular face data"), std::string::npos) << text;
      continue;
    }
    const std::size_t at = text.find("ERROR: irregular face data (nuvals=");
    ASSERT_NE(at, std::string::npos) << text;
    int nu = 0, nv = 0, used = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "ERROR: irregular face data (nuvals=%d, nvvals=%d%n", &nu, &nv, &used), 2);
    EXPECT_EQ(text.compare(at + used, std::string(c.message).size(), c.message), 0) << text;
    EXPECT_GT(std::max(nu, nv), 40);
  }
}

TEST_F(FacetPreparationTest, TheLimitIsReadOnce) {
  Scoped_env env;
  env.set("VX_MAX_FACE_UV", "40");
  EXPECT_EQ(max_face_uv_limit(), 40);
  env.set("VX_MAX_FACE_UV", "-40");
  EXPECT_EQ(max_face_uv_limit(), 40);
  Test_block b;
  const Brep_fixture_ids ids = facet_solids::add_facet_solid(b, Solid_kind::torus);
  run_settings.facet.soltol = 0.01;
  EXPECT_EQ(init_ogl_fsurf(b.block(), ids.solid), 0);
}

// One face row of one loop of three edges on a plane, each edge given by
// its (u, v) points, the joints sharing their point ids.
struct Hand_face {
  face_fsurf* face = nullptr;
  ogl_edge* edges = nullptr;
  static constexpr int kFace = 5;
  explicit Hand_face(const std::vector<std::vector<std::array<double, 2>>>& runs) {
    const int n = static_cast<int>(runs.size());
    face = static_cast<face_fsurf*>(gco_calloc(1, sizeof(face_fsurf)));
    edges = static_cast<ogl_edge*>(gco_calloc(n, sizeof(ogl_edge)));
    face->surftype = 22;
    face->sense = 1;
    face->nbounds = 1;
    face->nedges = static_cast<int*>(gco_calloc(1, sizeof(int)));
    face->nedges[0] = n;
    face->edges = static_cast<int*>(gco_calloc(2 * n, sizeof(int)));
    int next_id = 0;
    for (int k = 0; k < n; ++k) {
      face->edges[k] = 100 + k;
      face->edges[n + k] = k;
      ogl_edge& e = edges[k];
      const int m = static_cast<int>(runs[k].size());
      e.npoints = e.npoints2 = m;
      e.params = static_cast<double*>(gco_calloc(m, sizeof(double)));
      e.point_ids = static_cast<int*>(gco_calloc(m, sizeof(int)));
      e.uv = static_cast<double*>(gco_calloc(4 * m, sizeof(double)));
      e.face[0] = kFace;
      e.face[1] = -1;
      e.face_row[0] = 0;
      e.face_row[1] = -1;
      e.place[0] = k;
      e.place[1] = -1;
      e.end_data[0] = 0;
      e.end_data[1] = 1;
      for (int i = 0; i < m; ++i) {
        e.params[i] = static_cast<double>(i) / (m - 1);
        e.uv[2 * i] = runs[k][i][0];
        e.uv[2 * i + 1] = runs[k][i][1];
        if (i == 0 && k > 0) e.point_ids[i] = edges[k - 1].point_ids[edges[k - 1].npoints - 1];
        else if (i == m - 1 && k == n - 1) e.point_ids[i] = edges[0].point_ids[0];
        else e.point_ids[i] = next_id++;
      }
    }
  }
  ~Hand_face() { free_ogl_face_data(face, edges, 1, face->nedges[0]); }
  std::vector<double> uv_of(int k) const { return std::vector<double>(edges[k].uv, edges[k].uv + 2 * edges[k].npoints); }
};

// The first edge runs past the common point of the first two edges and
// curls back to it, so that the second edge's first segment crosses its
// first segment at (1, 0), d from the common point (1, d).
std::vector<std::vector<std::array<double, 2>>> curl(double d) {
  return {{{0, 0}, {1 + d, 0}, {1 + d, d}, {1, d}}, {{1, d}, {1, -1}, {-1, -1}}, {{-1, -1}, {0, 0}}};
}

TEST_F(FacetPreparationTest, ASmallLoopNearTheCommonPointIsCutOff) {
  open_progress();
  Hand_face h(curl(0.001));
  const std::vector<double> second = h.uv_of(1);
  ASSERT_EQ(repair_single_face_boundary(h.face, Hand_face::kFace, h.edges, 3), 0);
  EXPECT_EQ(h.edges[0].npoints, 2);
  EXPECT_EQ(h.edges[0].npoints2, 2);
  EXPECT_EQ(h.uv_of(0), (std::vector<double>{0, 0, 1, 0.001}));
  EXPECT_EQ(h.edges[0].params[1], 1.0);
  EXPECT_EQ(h.edges[0].point_ids[1], h.edges[1].point_ids[0]);
  EXPECT_EQ(h.uv_of(1), second);
  EXPECT_EQ(progress_text().find("Unable to cure"), std::string::npos);
}

TEST_F(FacetPreparationTest, ALoopFarFromTheCommonPointIsReportedAndKept) {
  open_progress();
  Hand_face h(curl(0.5));
  const std::vector<double> first = h.uv_of(0), second = h.uv_of(1);
  ASSERT_EQ(repair_single_face_boundary(h.face, Hand_face::kFace, h.edges, 3), 0);
  EXPECT_EQ(h.uv_of(0), first);
  EXPECT_EQ(h.uv_of(1), second);
  EXPECT_NE(progress_text().find("Unable to cure self-intersecting 2D edge. dist = 0.500000\n"), std::string::npos)
      << progress_text();
}

TEST_F(FacetPreparationTest, AnEdgeOfOneFaceHasNoSecondFace) {
  Test_block b;
  const auto fixture = facet_solids::add_facet_face(b, Face_kind::plane);
  run_settings.facet.soltol = 0.01;
  ASSERT_EQ(init_ogl_fsurf(b.block(), fixture.ids.solid), 0);
  Loaded l;
  ASSERT_EQ(reinit_ogl_fsurf(b.block(), fixture.ids.solid, &l.faces, &l.edges, &l.nfaces, &l.nedges), 0);
  ASSERT_EQ(l.nedges, 4);
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(l.edges[e].face[0], fixture.face);
    EXPECT_EQ(l.edges[e].face[1], -1);
  }
}

}  // namespace
