/*
 * Builds small planar B-rep models in a test block: a grid surface, faces over it from corner
 * loops, and an open solid around them. The surface's slot goes into add_grid_faces, and the face
 * slots that come back make up the shells of add_open_solid. Vertices and edges are shared by
 * exact corner values and only within one call of add_grid_faces, so faces that are to meet belong
 * in the same call.
 */
#include "tests/catia4_write/grid_faces.h"

#include <map>
#include <utility>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"

namespace c4w {
namespace {

// A negative colour system or an empty tag leaves that attribute off.
void apply_look(Test_block& b, int id, const Look& look) {
  b[id].header->layer_number = look.layer;
  if (look.hidden) b[id].header->visible = 'n';
  if (look.colour_system >= 0) add_colour_attribute(b.slots(), id, look.colour_system, look.colour_value);
  if (!look.tag.empty()) add_tag_attribute(b.slots(), id, look.tag.c_str());
}

}  // namespace

// Poles are x, y, z, weight. Two poles of degree 1 take 2 + 1 - 1 = 2 knots, so the parameter runs
// from 0 at a to 1 at e.
PCURVE* segment(const Vec3& a, const Vec3& e) {
  const double poles[8] = {a[0], a[1], a[2], 1, e[0], e[1], e[2], 1};
  const double knots[2] = {0, 1};
  const double origin[3] = {0, 0, 0};
  const double extents[2] = {0, 0};
  return create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(1), static_cast<short>(2), poles, knots, origin,
                       static_cast<short>(0), extents, static_cast<short>(0), static_cast<short>(0),
                       static_cast<short>(0), static_cast<short>(0), static_cast<short>(0));
}

int add_grid_surface(Test_block& b) {
  std::vector<std::vector<std::array<double, 4>>> rows;
  for (int j = 0; j < 5; ++j) {
    std::vector<std::array<double, 4>> row;
    for (int i = 0; i < 5; ++i) row.push_back({10.0 * i, 10.0 * j, 0, 1});
    rows.push_back(row);
  }
  // Pole i sits at knot i, so (u, v) = (2.5, 1) lies at (25, 10, 0).
  const int id = add_psurface(b, 'n', 1, 1, rows, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
  b[id].header->usage = 's';
  return id;
}

std::vector<std::vector<Uv>> box_face(double u0, double v0, double u1, double v1) {
  return {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
}

std::vector<Grid_face> add_grid_faces(Test_block& b, int surface, const std::vector<std::vector<std::vector<Uv>>>& faces,
                                      const Look& look, double scale) {
  auto at = [scale](const Uv& p) { return Vec3{scale * p[0], scale * p[1], 0}; };
  std::vector<Grid_face> out;
  std::map<std::pair<Uv, Uv>, int> edge_of;  // corner pair as first met -> edge slot
  std::map<Uv, int> vertex_of;
  std::map<int, std::vector<int>> edges_at;  // vertex -> edges
  for (const auto& loops : faces) {
    int total = 0;
    for (const auto& l : loops) total += static_cast<int>(l.size());
    // The edge uses of all loops are summed because edgeptr, direction and edgecurve are filled by
    // one index running on through the holes.
    FACE* f = create_face(CREATE_FACE_FULL, 0, surface, static_cast<int>(loops.size()), total, 1);
    const int face = b.add(GCO_FACE, f);
    apply_look(b, face, look);
    Grid_face built{face, {}};
    int use = 0;
    for (std::size_t l = 0; l < loops.size(); ++l) {
      f->nedges[l] = static_cast<int>(loops[l].size());
      for (std::size_t k = 0; k < loops[l].size(); ++k, ++use) {
        const Uv p = loops[l][k], q = loops[l][(k + 1) % loops[l].size()];
        for (const Uv& c : {p, q})
          if (vertex_of.count(c) == 0) {
            const Vec3 x = at(c);
            vertex_of[c] = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, x.data(), 0, 0, nullptr));
          }
        int edge = 0, direction = 1;
        // Neighbours of the same orientation run their common side in opposite senses: the boxes
        // [0,1] x [0,1] and [1,2] x [0,1] use (1,0)-(1,1) and (1,1)-(1,0). The second use
        // therefore finds the reversed pair and takes direction -1.
        if (edge_of.count({q, p}) != 0) {
          edge = edge_of[{q, p}];
          direction = -1;
          EDGE* e = static_cast<EDGE*>(b[edge].entity);
          e->nface = 2;
          e->faceid[1] = face;
        } else {
          const int curve = b.add(GCO_PCURVE, segment(at(p), at(q)));
          b[curve].header->usage = 's';
          // The second face stays -1 until a neighbour takes the edge.
          const int faceid[2] = {face, -1};
          const int vertid[2] = {vertex_of[p], vertex_of[q]};
          edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 1, faceid, vertid));
          edge_of[{p, q}] = edge;
          edges_at[vertex_of[p]].push_back(edge);
          edges_at[vertex_of[q]].push_back(edge);
        }
        f->edgeptr[use] = edge;
        f->direction[use] = direction;
        // The (u, v) curve follows this use from p to q, unscaled, even where the shared edge runs
        // the other way.
        f->edgecurve[use] = segment({p[0], p[1], 0}, {q[0], q[1], 0});
        built.edges.push_back(edge);
      }
    }
    out.push_back(built);
  }
  // A vertex's edges are known only after the last face, so each vertex is built again with its
  // list. It keeps its slot, which the edges already refer to, and the old record is freed only
  // after its point has been read.
  for (const auto& [v, edges] : edges_at) {
    VERTEX* old = static_cast<VERTEX*>(b[v].entity);
    b[v].entity = create_vertex(CREATE_VERTEX_FULL, old->org, 0, static_cast<int>(edges.size()), edges.data());
    free_vertex(&old);
  }
  return out;
}

int add_open_solid(Test_block& b, const std::vector<std::vector<int>>& shells, const Look& look) {
  std::vector<int> counts, faces;
  for (const auto& s : shells) {
    counts.push_back(static_cast<int>(s.size()));
    faces.insert(faces.end(), s.begin(), s.end());
  }
  BREPSOL* r = create_bsolid(CREATE_BSOLID_FULL, 1, static_cast<int>(shells.size()), counts.data(), faces.data());
  const int id = b.add(GCO_OPENSOL, r);
  apply_look(b, id, look);
  for (int f : faces) {
    // Negative or empty slots stay in the solid's face list but have no face to mark.
    if (f < 0 || b[f].entity == nullptr) continue;
    b[f].header->usage = 'g';
    static_cast<FACE*>(b[f].entity)->solid = id;
  }
  return id;
}

}  // namespace c4w
