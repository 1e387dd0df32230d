// Faces on closed surfaces with their edge curves cut at the cell lines.
#include "tests/support/brep/cell_fixtures.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "gco/model/gco_dispatch.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"

namespace {

const double kOrigin[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};

// The 3D curve of the iso segment from a to b: the surface's iso curve cut
// to the segment and running from a to b; the block's slot id.
int iso_segment_curve(Test_block& block, int surface, const std::array<double, 2>& a, const std::array<double, 2>& b,
                      const double pa[3], const double pb[3]) {
  // The comparison is exact, so both ends of a segment must carry the identical constant
  // coordinate; a slanted segment fails the check below.
  const bool along_v = a[0] == b[0];
  EXPECT_TRUE(along_v || a[1] == b[1]) << "segments are iso lines";
  int type = 0;
  void* record = nullptr;
  EXPECT_EQ(surface_iso_curve(block.block(), surface, along_v ? 1 : 2, along_v ? a[0] : a[1], 0, &type, &record), 0);
  const int id = block.add(type, record);
  // The coordinate that changes along the segment serves as the iso curve's parameter, except in
  // the case below.
  double t0 = along_v ? a[1] : a[0], t1 = along_v ? b[1] : b[0];
  const int surface_type = block[surface].header->entity_type;
  // For a line of constant v on a cylinder or cone u is not taken as the curve's parameter: the
  // parameters are found by projecting the two end points, so pa and pb must belong to a and b.
  if (!along_v && (surface_type == GCO_CYLINDER || surface_type == GCO_CONE)) {
    double foot[3], distance = 0;
    EXPECT_EQ(project_point_gco_curve(block.block(), id, pa, foot, &t0, &distance), 0);
    EXPECT_EQ(project_point_gco_curve(block.block(), id, pb, foot, &t1, &distance), 0);
  }
  // The range is set in rising order and the direction restored afterwards: from v = 3 to v = 1
  // the curve is cut to [1, 3] and then reversed so that it starts at a.
  EXPECT_EQ(set_gco_curve_range(block.block(), id, std::min(t0, t1), std::max(t0, t1)), 0);
  if (t0 > t1) reverse_curve(&block[id]);
  return id;
}

}  // namespace

void* cell_cylinder() { return create_cylinder(CREATE_CYLINDER_FULL, 2.0, kOrigin, kX, kZ); }

void* cell_torus() { return create_torus(CREATE_TORUS_FULL, 5.0, 1.5, kOrigin, kX, kZ); }

// Five columns for four sides: the last pole repeats the first to close the tube, and the unit
// knots give each side a length of 1 in u, so u = 1.5 is the point (1, 0.5) of the square.
void* cell_tube_psurface() {
  const double square[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  std::vector<double> poles;
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 4; ++i) poles.insert(poles.end(), {square[i][0], square[i][1], 2.0 * j, 1.0});
  const double uk[5] = {0, 1, 2, 3, 4}, vk[2] = {0, 2};
  return create_psurface(PSURFACE_MODE_NURBS, short(1), short(1), short(5), short(2), poles.data(), 0.0, uk, vk,
                         kOrigin, short(0), short(0), short(0), short(1), short(0), short(0), short(0));
}

// The radius shrinks by 2 / 4 = 0.5 per unit of height, from 2 at the base to 0 at height 4; the
// minus sign of the angle makes it narrow upwards.
void* cell_cone() { return create_cone(CREATE_CONE_FULL, 2.0, -std::atan2(2.0, 4.0), kOrigin, kX, kZ); }

// Builds the records in the order their ids are needed: surface, solid and face slots first, then
// vertices and edges as the loops are walked, then the vertices again with their edge lists, and
// last the FACE with all its uses.
Cell_face_fixture add_cell_face(Test_block& block, int type, void* surface, int dirn,
                                const std::vector<std::vector<std::array<double, 2>>>& loops, bool empty_first,
                                const std::vector<size_t>& vertex_loops) {
  Cell_face_fixture f;
  Slot_spec geometry;
  geometry.usage = 'g';
  f.surface = block.add(type, surface, geometry);
  double range[4] = {0, 0, 0, 0};
  int udegen = 0, vdegen = 0;
  get_gco_surface_uv_range(block.block(), f.surface, &udegen, &vdegen, range);
  double closed_box[4] = {0, 0, 0, 0};
  EXPECT_EQ(check_surface_closed(block.block(), f.surface, &f.closed_u, &f.closed_v, closed_box), 0);
  // The range comes as umin, vmin, umax, vmax and the middles go between: 0, 0, 4, 2 becomes 0, 0,
  // 2, 1, 4, 2.
  const double box[6] = {range[0], range[1], (range[0] + range[2]) / 2, (range[1] + range[3]) / 2, range[2], range[3]};
  std::copy(box, box + 6, f.box);

  // Solid and face name each other, so the solid starts with an empty shell just to get a slot id,
  // and its record is replaced once the face has an id. The face slot stays without a record until
  // the end of the function.
  const int no_faces[1] = {0};
  f.solid = block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, no_faces, nullptr));
  f.face = block.add(GCO_FACE, nullptr, geometry);
  BREPSOL* solid = static_cast<BREPSOL*>(block[f.solid].entity);
  free_brep(&solid);
  const int one[1] = {1};
  block[f.solid].entity = create_bsolid(CREATE_BSOLID_FULL, 1, 1, one, &f.face);

  std::vector<int> uses;
  std::vector<int> senses;
  std::vector<PCURVE*> curves;
  std::vector<int> counts;
  std::vector<std::vector<int>> vertex_edges;
  if (empty_first) counts.push_back(0);
  // Gives the index in f.vertices, not the slot id, of the vertex at a (u, v) point. Vertices are
  // matched by 3D distance, so v = 0 and v = 2 pi on a cylinder give one vertex. vertex_edges
  // grows with f.vertices to keep the two parallel.
  auto vertex_at = [&](const std::array<double, 2>& uv) {
    double p[3] = {0, 0, 0};
    EXPECT_EQ(eval_gco_surface(block.block(), f.surface, 1, uv.data(), p), 0);
    for (size_t k = 0; k < f.vertices.size(); ++k) {
      const VERTEX* v = static_cast<const VERTEX*>(block[f.vertices[k]].entity);
      if (point_distance(v->org, p) < 1e-7) return static_cast<int>(k);
    }
    f.vertices.push_back(block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p, f.solid), geometry));
    vertex_edges.emplace_back();
    return static_cast<int>(f.vertices.size() - 1);
  };
  int parity = 0;
  for (size_t l = 0; l < loops.size(); ++l) {
    const auto& loop = loops[l];
    // A polyline of five points is four uses; the repeated or shifted end point starts none.
    counts.push_back(static_cast<int>(loop.size()) - 1);
    const bool at_vertex = std::find(vertex_loops.begin(), vertex_loops.end(), l) != vertex_loops.end();
    for (size_t k = 0; k + 1 < loop.size(); ++k) {
      const auto& a = loop[k];
      const auto& b = loop[k + 1];
      const int va = vertex_at(a), vb = vertex_at(b);
      PCURVE* line = nullptr;
      // The (u, v) line runs with the use, from a to b, even where the edge is laid the other way.
      create_uv_line_pcurve(a[0], a[1], b[0], b[1], &line);
      if (at_vertex) {
        EXPECT_EQ(va, vb) << "a vertex loop stays at one vertex";
        // A use at a vertex is stored as minus the vertex's slot id, and no edge is made for it.
        uses.push_back(-f.vertices[static_cast<size_t>(va)]);
        senses.push_back(1);
        curves.push_back(line);
        continue;
      }
      // The parity runs on over all loops and counts edges alone, because vertex-loop segments
      // leave the loop body before this line.
      const bool against = (parity++ % 2) == 1;
      const VERTEX* pa = static_cast<const VERTEX*>(block[f.vertices[static_cast<size_t>(va)]].entity);
      const VERTEX* pb = static_cast<const VERTEX*>(block[f.vertices[static_cast<size_t>(vb)]].entity);
      // For an edge against its use the (u, v) ends and the 3D points are swapped together, so the
      // curve runs from b to a and matches the order of ends below.
      const int curve = against ? iso_segment_curve(block, f.surface, b, a, pb->org, pa->org)
                                : iso_segment_curve(block, f.surface, a, b, pa->org, pb->org);
      const int faces[2] = {f.face, -1};
      const int ends[2] = {f.vertices[static_cast<size_t>(against ? vb : va)],
                           f.vertices[static_cast<size_t>(against ? va : vb)]};
      const int edge = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 1, faces, ends), geometry);
      vertex_edges[static_cast<size_t>(va)].push_back(edge);
      if (vb != va) vertex_edges[static_cast<size_t>(vb)].push_back(edge);
      f.edges.push_back(edge);
      uses.push_back(edge);
      senses.push_back(against ? -1 : 1);
      curves.push_back(line);
    }
  }
  // The edge lists are complete only now, so each vertex record is rebuilt in its own slot and the
  // ids held by the edges stay valid. The old record is freed last because its point is read for
  // the new one.
  for (size_t k = 0; k < f.vertices.size(); ++k) {
    VERTEX* v = static_cast<VERTEX*>(block[f.vertices[k]].entity);
    const auto& list = vertex_edges[k];
    block[f.vertices[k]].entity =
        create_vertex(CREATE_VERTEX_FULL, v->org, f.solid, static_cast<int>(list.size()), list.data());
    free_vertex(&v);
  }
  const int total = static_cast<int>(uses.size());
  FACE* face = create_face(CREATE_FACE_FULL, f.solid, f.surface, static_cast<int>(counts.size()), total, dirn);
  for (size_t d = 0; d < counts.size(); ++d) face->nedges[d] = counts[d];
  for (int k = 0; k < total; ++k) {
    face->edgeptr[k] = uses[static_cast<size_t>(k)];
    face->direction[k] = senses[static_cast<size_t>(k)];
    // The face takes over the (u, v) curves here; use k has the same index in all three arrays.
    face->edgecurve[k] = curves[static_cast<size_t>(k)];
  }
  block[f.face].entity = face;
  return f;
}

// Walks the corners counter-clockwise, adds the cuts of each side, and turns the whole list round
// at the end. Sides must be exact iso lines.
std::vector<std::array<double, 2>> clockwise_polygon(const std::vector<std::array<double, 2>>& corners,
                                                     const std::vector<double>& us, const std::vector<double>& vs) {
  std::vector<std::array<double, 2>> loop;
  const size_t n = corners.size();
  for (size_t k = 0; k < n; ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % n];
    loop.push_back(a);
    const bool along_u = a[1] == b[1];
    const double lo = std::min(along_u ? a[0] : a[1], along_u ? b[0] : b[1]);
    const double hi = std::max(along_u ? a[0] : a[1], along_u ? b[0] : b[1]);
    std::vector<double> cuts;
    for (double x : along_u ? us : vs)
      if (x > lo && x < hi) cuts.push_back(x);
    std::sort(cuts.begin(), cuts.end());
    // The cuts must follow the side's direction: from u = 3 to u = 1 with lines at 1.5 and 2, the
    // points come as 2, then 1.5.
    if (along_u ? b[0] < a[0] : b[1] < a[1]) std::reverse(cuts.begin(), cuts.end());
    for (double x : cuts) loop.push_back(along_u ? std::array<double, 2>{x, a[1]} : std::array<double, 2>{a[0], x});
  }
  // With the first corner at both ends, the reversed list still starts and ends there.
  loop.push_back(corners[0]);
  std::reverse(loop.begin(), loop.end());
  return loop;
}

void link_cell_faces(Test_block& block, int solid, const std::vector<int>& new_faces) {
  BREPSOL* s = static_cast<BREPSOL*>(block[solid].entity);
  // Only the first shell is read and one shell is written back, so the solid must have a single
  // shell. The ids are copied out before free_brep releases the array.
  std::vector<int> faces(s->faceid, s->faceid + s->nfaces[0]);
  faces.insert(faces.end(), new_faces.begin(), new_faces.end());
  const int n[1] = {static_cast<int>(faces.size())};
  free_brep(&s);
  block[solid].entity = create_bsolid(CREATE_BSOLID_FULL, 1, 1, n, faces.data());
  for (int id : faces) {
    FACE* f = static_cast<FACE*>(block[id].entity);
    f->solid = solid;
    int total = 0;
    for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
    for (int k = 0; k < total; ++k) {
      // Uses without an edge and vertex-loop uses, which are zero or negative, have no EDGE to
      // follow.
      if (f->edgeptr[k] <= 0) continue;
      const EDGE* e = static_cast<const EDGE*>(block[f->edgeptr[k]].entity);
      for (int v : e->vertid) static_cast<VERTEX*>(block[v].entity)->solid = solid;
    }
  }
}
