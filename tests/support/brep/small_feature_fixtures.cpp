#include "tests/support/brep/small_feature_fixtures.h"

#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/face_curvelist.h"

Brep_fixture_ids add_plane_polygon_sheet(Test_block& block, const std::vector<std::array<double, 3>>& vertices,
                                         const std::vector<std::array<int, 2>>& edges,
                                         const std::vector<std::vector<std::vector<Curved_use>>>& faces) {
  Curved_shape s;
  s.complet = 1;
  s.vertices = vertices;
  for (const auto& e : edges) {
    const auto& a = vertices[static_cast<size_t>(e[0])];
    const auto& c = vertices[static_cast<size_t>(e[1])];
    s.edges.push_back({GCO_STRING,
                       create_string(STRING_ITEM_LINE, a[0], a[1], a[2], c[0], c[1], c[2], STRING_ITEM_END), e[0],
                       e[1]});
  }
  for (const auto& loops : faces) {
    const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    s.faces.push_back({GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v), 1, loops});
  }
  Brep_fixture_ids ids = add_curved_shape(block, s);
  for (int f : ids.faces) make_face_curvelist(block.block(), f);
  return ids;
}

Brep_fixture_ids add_shared_short_edge_sheet(Test_block& block, double gap) {
  const double lo = 5 - gap / 2, hi = 5 + gap / 2;
  return add_plane_polygon_sheet(
      block, {{0, 0, 0}, {10, 0, 0}, {10, lo, 0}, {10, hi, 0}, {10, 10, 0}, {0, 10, 0}, {20, 0, 0}, {20, 10, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 6}, {6, 7}, {7, 4}},
      {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1), along(4, 1), along(5, 1)}},
       {{along(6, 1), along(7, 1), along(8, 1), along(3, -1), along(2, -1), along(1, -1)}}});
}

Brep_fixture_ids add_sliver_sheet(Test_block& block, double width) {
  return add_plane_polygon_sheet(
      block,
      {{0, -5, 0}, {10, -5, 0}, {10, 0, 0}, {0, 0, 0}, {10, width, 0}, {0, width, 0}, {10, 5, 0}, {0, 5, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}, {4, 5}, {5, 3}, {4, 6}, {6, 7}, {7, 5}},
      {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}},
       {{along(2, -1), along(4, 1), along(5, 1), along(6, 1)}},
       {{along(5, -1), along(7, 1), along(8, 1), along(9, 1)}}});
}

Brep_fixture_ids add_spike_sheet(Test_block& block, double offset) {
  return add_plane_polygon_sheet(
      block, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 2, 0}, {offset, 6, 0}, {-5, 6, 0}, {-5, 0, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0}},
      {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1), along(4, 1), along(5, 1), along(6, 1),
         along(7, 1)}}});
}

Brep_fixture_ids add_self_touching_sheet(Test_block& block, double gap) {
  return add_plane_polygon_sheet(
      block, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {6, 10, 0}, {5, gap, 0}, {4, 10, 0}, {0, 10, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 0}},
      {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1), along(4, 1), along(5, 1), along(6, 1)}}});
}

Brep_fixture_ids add_touching_hole_sheet(Test_block& block, double gap) {
  return add_plane_polygon_sheet(
      block, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, gap, 0}, {3, 5, 0}, {7, 5, 0}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 4}},
      {{{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}, {along(4, 1), along(5, 1), along(6, 1)}}});
}
