#include "tests/support/loose_faces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/topology.h"

Loose_ids add_loose_faces(Test_block& block, int solid, const std::vector<std::vector<double>>& points,
                          const std::vector<Loose_curve>& curves, const std::vector<Loose_face>& faces) {
  Loose_ids ids;
  for (const Loose_curve& c : curves) ids.curves.push_back(c.slot);
  const Slot_spec sub{.usage = 'g'};
  for (const Loose_face& lf : faces) {
    int total = 0;
    for (const auto& loop : lf.loops) total += static_cast<int>(loop.size());
    FACE* face = create_face(CREATE_FACE_FULL, solid, lf.surface, static_cast<int>(lf.loops.size()), total, lf.dirn);
    const int face_id = block.add(GCO_FACE, face, sub);
    ids.faces.push_back(face_id);
    std::map<int, int> vertex_of;             // point index -> this face's vertex
    std::map<int, std::vector<int>> at_point;  // point index -> this face's edges
    std::vector<int> edge_of_use;
    for (const auto& loop : lf.loops)
      for (const Loose_use& u : loop) {
        const Loose_curve& c = curves[static_cast<size_t>(u.curve)];
        const int faceid[2] = {face_id, -1};
        const int verts[2] = {0, 0};
        const int e = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, c.slot, 1, faceid, verts), sub);
        edge_of_use.push_back(e);
        ids.edges.push_back(e);
        at_point[c.start].push_back(e);
        if (c.end != c.start) at_point[c.end].push_back(e);
      }
    for (auto& [point, edges] : at_point) {
      const std::vector<double>& p = points[static_cast<size_t>(point)];
      const int v = block.add(GCO_VERTEX,
                              create_vertex(CREATE_VERTEX_FULL, p.data(), solid, static_cast<int>(edges.size()),
                                            edges.data()),
                              sub);
      vertex_of[point] = v;
      ids.vertices.push_back(v);
    }
    face = static_cast<FACE*>(block[face_id].entity);
    int k = 0, d = 0;
    for (const auto& loop : lf.loops) {
      face->nedges[d++] = static_cast<int>(loop.size());
      for (const Loose_use& u : loop) {
        const Loose_curve& c = curves[static_cast<size_t>(u.curve)];
        face->edgeptr[k] = edge_of_use[static_cast<size_t>(k)];
        face->direction[k] = u.sense;
        if (!lf.uv.empty()) {
          const auto& a = lf.uv.at(u.sense > 0 ? c.start : c.end);
          const auto& z = lf.uv.at(u.sense > 0 ? c.end : c.start);
          const double poles[2][4] = {{a[0], a[1], 0, 1}, {z[0], z[1], 0, 1}};
          const double knots[2] = {0, 1}, origin[3] = {0, 0, 0}, extents[2] = {0, 1};
          face->edgecurve[k] =
              create_pcurve(PCURVE_MODE_NURBS, 1, 2, &poles[0][0], knots, origin, 0, extents, 0, 0, 0, 0, 0);
        }
        EDGE* e = static_cast<EDGE*>(block[edge_of_use[static_cast<size_t>(k)]].entity);
        e->vertid[0] = vertex_of[c.start];
        e->vertid[1] = vertex_of[c.end];
        ++k;
      }
    }
  }
  return ids;
}

namespace {
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

int add_arc(Test_block& block, double x0, double z, double a0, double a1) {
  const double centre[3] = {x0, 0, z};
  return block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 1.0, a0, a1, kIdentity), Slot_spec{.usage = 'g'});
}

int add_line(Test_block& block, const std::vector<double>& a, const std::vector<double>& b) {
  return block.add(GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END),
                   Slot_spec{.usage = 'g'});
}

int add_plane(Test_block& block, const double normal[3], const double org[3], const double u[3]) {
  double v[3] = {normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
                 normal[0] * u[1] - normal[1] * u[0]};
  const double d = -(normal[0] * org[0] + normal[1] * org[1] + normal[2] * org[2]);
  return block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2], d, org, u, v),
                   Slot_spec{.usage = 'g'});
}
}  // namespace

Loose_ids add_split_cylinder(Test_block& block, int solid, bool caps, double x0) {
  const std::vector<std::vector<double>> points = {{x0 + 1, 0, 0}, {x0 - 1, 0, 0}, {x0 + 1, 0, 2}, {x0 - 1, 0, 2}};
  const double pi = std::acos(-1.0);
  const double centre[3] = {x0, 0, 0}, ref[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
  const int side = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 1.0, centre, ref, axis),
                             Slot_spec{.usage = 'g'});
  std::vector<Loose_curve> curves = {
      {add_arc(block, x0, 0, 0, pi), 0, 1},      {add_arc(block, x0, 0, pi, 2 * pi), 1, 0},
      {add_arc(block, x0, 2, 0, pi), 2, 3},      {add_arc(block, x0, 2, pi, 2 * pi), 3, 2},
      {add_line(block, points[0], points[2]), 0, 2}, {add_line(block, points[1], points[3]), 1, 3}};
  std::vector<Loose_face> faces = {
      {side, -1, {{{4, 1}, {2, 1}, {5, -1}, {0, -1}}}, {{0, {0, 0}}, {1, {0, pi}}, {2, {2, 0}}, {3, {2, pi}}}},
      {side, -1, {{{5, 1}, {3, 1}, {4, -1}, {1, -1}}}, {{0, {0, 2 * pi}}, {1, {0, pi}}, {2, {2, 2 * pi}}, {3, {2, pi}}}},
  };
  if (caps) {
    const double up[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    const double bottom_org[3] = {x0, 0, 0}, top_org[3] = {x0, 0, 2};
    const int bottom = add_plane(block, up, bottom_org, u);
    const int top = add_plane(block, up, top_org, u);
    const std::map<int, std::array<double, 2>> flat = {{0, {1, 0}}, {1, {-1, 0}}, {2, {1, 0}}, {3, {-1, 0}}};
    faces.push_back({bottom, -1, {{{0, 1}, {1, 1}}}, flat});
    faces.push_back({top, 1, {{{2, 1}, {3, 1}}}, flat});
  }
  return add_loose_faces(block, solid, points, curves, faces);
}

Loose_ids add_loose_cube(Test_block& block, int solid, const double origin[3], double size) {
  std::vector<std::vector<double>> points;
  for (int k = 0; k < 8; ++k)
    points.push_back({origin[0] + (k & 1) * size, origin[1] + (k >> 1 & 1) * size, origin[2] + (k >> 2 & 1) * size});
  const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const int loops[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<Loose_curve> curves;
  for (const auto& e : edges) curves.push_back({add_line(block, points[e[0]], points[e[1]]), e[0], e[1]});
  std::vector<Loose_face> faces;
  for (const auto& loop : loops) {
    const std::vector<double>& a = points[loop[0]];
    const std::vector<double>& b = points[loop[1]];
    const std::vector<double>& c = points[loop[2]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double w[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n) x /= len;
    const double ulen = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double uu[3] = {u[0] / ulen, u[1] / ulen, u[2] / ulen};
    const int plane = add_plane(block, n, a.data(), uu);
    Loose_face f{plane, 1, {{}}};
    for (int k = 0; k < 4; ++k) {
      const std::vector<double>& p = points[loop[k]];
      const double d[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
      const double v[3] = {n[1] * uu[2] - n[2] * uu[1], n[2] * uu[0] - n[0] * uu[2], n[0] * uu[1] - n[1] * uu[0]};
      f.uv[loop[k]] = {d[0] * uu[0] + d[1] * uu[1] + d[2] * uu[2], d[0] * v[0] + d[1] * v[1] + d[2] * v[2]};
    }
    for (int k = 0; k < 4; ++k) {
      const int p = loop[k], q = loop[(k + 1) % 4];
      for (int e = 0; e < 12; ++e) {
        if (edges[e][0] == p && edges[e][1] == q) f.loops[0].push_back({e, 1});
        if (edges[e][0] == q && edges[e][1] == p) f.loops[0].push_back({e, -1});
      }
    }
    faces.push_back(f);
  }
  return add_loose_faces(block, solid, points, curves, faces);
}
