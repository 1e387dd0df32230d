#pragma once
// A test of the solid fix's edge refits on a two-face fixture of
// tests/support/brep/heal_fixtures: the check records of its shared edge 0
// and of that edge's two vertices, freed with the test.

#include <vector>

#include <gtest/gtest.h>

#include "geometry/solidfix/fix_records.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

class Shared_edge_test : public Gcv_test {
 protected:
  void TearDown() override {
    for (VERTEX_CHECK_REC& v : vertices_) free_vertex_check_rec(&v);
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }

  // The records of the shared edge 0 (sharp): its vertices 0 and 1 on the
  // psurface (at the corners given) and on the neighbour.
  EDGE_CHECK_REC shared_edge(const Brep_fixture_ids& ids, int corner0, int corner1) {
    for (VERTEX_CHECK_REC& v : vertices_) free_vertex_check_rec(&v);
    vertices_.assign(2, VERTEX_CHECK_REC{});
    const int corners[2] = {corner0, corner1};
    for (int k = 0; k < 2; ++k) {
      VERTEX_CHECK_REC& v = vertices_[static_cast<std::size_t>(k)];
      v.vertex_id = ids.vertices[static_cast<std::size_t>(k)];
      EXPECT_EQ(alloc_vertex_check_rec(&v, 2, 2), 0);
      v.surfaces[0] = ids.surfaces[0];
      v.surfaces[1] = ids.surfaces[1];
      v.corners[0] = corners[k];
    }
    EDGE_CHECK_REC e{};
    e.edge_id = ids.edges[0];
    e.start_vertex = 0;
    e.end_vertex = 1;
    e.surface1 = ids.surfaces[0];
    e.surface2 = ids.surfaces[1];
    e.type = EDGE_SHARP;
    return e;
  }

  std::vector<VERTEX_CHECK_REC> vertices_;
};
