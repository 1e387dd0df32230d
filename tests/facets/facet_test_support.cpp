// Helpers of the facetting tests.
#include "tests/facets/facet_test_support.h"

#include <algorithm>
#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/reverse.h"
#include "math/vectors.h"

namespace facet_test {

// Measures how far chords stray from an exact curve, and builds the face, edge and vertex tables
// that the edge string steps work on. A deviation is the largest distance from sampled curve
// points to their chord, taken per segment and then over the whole chain. For a solid,
// build_solid_tables links the records by row number, run_edge_string_steps fills in their
// strings, and the destructor of Solid_tables releases everything. The curve helpers supply conics
// and put uv curves on plane faces, the latter by changing the block itself.
double segment_deviation(const Curve_point& curve, double s0, double s1, const double a[3],
                         const double b[3], int samples) {
  double worst = 0;
  // The ends are skipped: 4 samples test the curve at 1/4, 1/2 and 3/4 of the span, and a count of
  // 1 or less gives 0.
  for (int k = 1; k < samples; ++k) {
    double p[3];
    curve(s0 + (s1 - s0) * k / samples, p);
    double ab[3], ap[3];
    vec_sub(b, a, ab);
    vec_sub(p, a, ap);
    const double len2 = vector_dot(ab, ab);
    // A chord of zero length would divide by zero; t = 0 measures the distance from a instead.
    double t = len2 > 0 ? vector_dot(ap, ab) / len2 : 0;
    // Clamping keeps the foot on the segment, so a curve point beyond b is measured to b and not
    // to the extended line.
    t = std::clamp(t, 0.0, 1.0);
    const double foot[3] = {a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
    worst = std::max(worst, point_distance(p, foot));
  }
  return worst;
}

double chord_deviation(const Curve_point& curve, const std::vector<double>& params,
                       const std::vector<double>& points, int samples) {
  double worst = 0;
  // Points are packed in threes: the chord at i = 1 runs from values 3 to 5 to values 6 to 8.
  // Writing the test as i + 1 keeps an empty list from wrapping the unsigned size.
  for (std::size_t i = 0; i + 1 < params.size(); ++i)
    worst = std::max(worst, segment_deviation(curve, params[i], params[i + 1], &points[3 * i],
                                              &points[3 * i + 3], samples));
  return worst;
}

// The arc takes hmajor as its radius, and neither it nor the parabola uses hminor. Any letter
// other than a, e or h gives a parabola.
CONIC* conic(char form, double hmajor, double hminor, double start, double end) {
  const double vertex[3] = {1, 2, 0};
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  switch (form) {
    case 'a':
      return create_conic(CONIC_MODE_ARC, vertex, hmajor, start, end, orient);
    case 'e':
      return create_conic(CONIC_MODE_ELLIPSE, vertex, 0.0, hmajor, hminor, start, end, orient);
    case 'h':
      return create_conic(CONIC_MODE_HYPERBOLA, vertex, 0.0, hmajor, hminor, start, end, orient);
    default:
      return create_conic(CONIC_MODE_PARABOLA, vertex, 0.0, hmajor, start, end, orient);
  }
}

void exact_plane_uv_curves(GCO_block_struct* block, int face_id) {
  HEntity_definition* slots = block->gco_data;
  FACE* face = static_cast<FACE*>(slots[face_id].entity);
  if (slots[face->surfid].header->entity_type != GCO_PLANE) return;
  const PLANE* plane = static_cast<const PLANE*>(slots[face->surfid].entity);
  // The edge lists of a face are flat over all its bounds, so k is never reset: with bounds of 4
  // and 3 edges, the second starts at 4. It advances in the loop header, so skipped entries still
  // count.
  int k = 0;
  for (int d = 0; d < face->ndom; ++d)
    for (int i = 0; i < face->nedges[d]; ++i, ++k) {
      if (face->edgeptr[k] <= 0) continue;
      const EDGE* edge = static_cast<const EDGE*>(slots[face->edgeptr[k]].entity);
      const int type = slots[edge->curvid].header->entity_type;
      void* curve = slots[edge->curvid].entity;
      PCURVE* uv = nullptr;
      if (type == GCO_STRING) {
        string_to_plane_uv_pcurve(static_cast<const STRING*>(curve), plane->org, plane->uvec, plane->vvec, &uv);
      } else {
        // Only a conic needs this intermediate curve, which is freed after the mapping. Any type
        // other than string or conic is taken to be a PCURVE already.
        PCURVE* space = nullptr;
        if (type == GCO_CONIC) conic_to_pcurve(static_cast<const CONIC*>(curve), &space);
        pcurve_to_plane_uv(type == GCO_CONIC ? space : static_cast<PCURVE*>(curve), plane->org, plane->uvec,
                           plane->vvec, &uv);
        if (space) free_pcurve(&space);
      }
      // Without a result the face keeps the uv curve it had.
      if (!uv) continue;
      // A negative direction means the bound runs against the edge, and the uv curve has to follow
      // the bound.
      if (face->direction[k] < 0) reverse_pcurve(&uv);
      if (face->edgecurve[k]) free_pcurve(&face->edgecurve[k]);
      face->edgecurve[k] = uv;
    }
}

// The counts come from the id lists, so these must keep the lengths the arrays were allocated
// with.
Solid_tables::~Solid_tables() {
  free_ogl_face_data(faces, edges, nfaces(), nedges());
  free_ogl_vertices(vertices, nvertices());
  free_ogl_facets(&pool);
}

// Expects fresh tables, since arrays already there would be overwritten without being freed. Edges
// and vertices are sorted by id while faces keep the fixture's order, and every edge a face names
// must be in the fixture's edge list, because its row is used as an index unchecked.
void build_solid_tables(GCO_block_struct* block, const Brep_fixture_ids& ids, Solid_tables& t) {
  t.face_ids = ids.faces;
  t.edge_ids = ids.edges;
  std::sort(t.edge_ids.begin(), t.edge_ids.end());
  t.vertex_ids = ids.vertices;
  std::sort(t.vertex_ids.begin(), t.vertex_ids.end());
  auto row_of = [](const std::vector<int>& list, int id) {
    const auto it = std::find(list.begin(), list.end(), id);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  };
  HEntity_definition* slots = block->gco_data;
  t.faces = static_cast<face_fsurf*>(gco_calloc(t.face_ids.size(), sizeof(face_fsurf)));
  t.edges = static_cast<ogl_edge*>(gco_calloc(t.edge_ids.size(), sizeof(ogl_edge)));
  t.vertices = static_cast<ogl_vertex*>(gco_calloc(t.vertex_ids.size(), sizeof(ogl_vertex)));
  // Zero is a valid row and place, so unused sides are marked -1; the choice of side below relies
  // on it.
  for (int e = 0; e < t.nedges(); ++e) {
    t.edges[e].face[0] = t.edges[e].face[1] = -1;
    t.edges[e].face_row[0] = t.edges[e].face_row[1] = -1;
    t.edges[e].place[0] = t.edges[e].place[1] = -1;
  }
  for (int f = 0; f < t.nfaces(); ++f) {
    const FACE* face = static_cast<const FACE*>(slots[t.face_ids[f]].entity);
    face_fsurf& r = t.faces[f];
    r.surfid = face->surfid;
    r.surftype = slots[face->surfid].header->entity_type;
    r.sense = face->dirn;
    r.nbounds = face->ndom;
    r.nedges = static_cast<int*>(gco_calloc(face->ndom, sizeof(int)));
    std::vector<int> kept;
    int k = 0;
    for (int d = 0; d < face->ndom; ++d)
      for (int i = 0; i < face->nedges[d]; ++i, ++k) {
        const int edge = face->edgeptr[k];
        if (edge <= 0) continue;
        ++r.nedges[d];
        kept.push_back(edge);
        ogl_edge& oe = t.edges[row_of(t.edge_ids, edge)];
        // The first face that names the edge, then the second (or the
        // same face's second use of a seam).
        const int side = oe.face[0] < 0 ? 0 : 1;
        // Both sides are already taken, so a further use of the edge changes nothing.
        if (side == 1 && oe.place[1] >= 0) continue;
        oe.face[side] = t.face_ids[f];
        oe.face_row[side] = f;
        oe.place[side] = k;
      }
    // The list has two halves: with 3 edges kept, entries 0 to 2 are their ids and 3 to 5 their
    // rows in the edge table. The minimum of 1 avoids an allocation of zero size.
    r.edges = static_cast<int*>(gco_calloc(2 * std::max<std::size_t>(kept.size(), 1), sizeof(int)));
    for (std::size_t i = 0; i < kept.size(); ++i) {
      r.edges[i] = kept[i];
      r.edges[kept.size() + i] = row_of(t.edge_ids, kept[i]);
    }
  }
  for (int e = 0; e < t.nedges(); ++e) {
    const EDGE* edge = static_cast<const EDGE*>(slots[t.edge_ids[e]].entity);
    t.edges[e].curvid = edge->curvid;
    t.edges[e].vertex[0] = row_of(t.vertex_ids, edge->vertid[0]);
    t.edges[e].vertex[1] = row_of(t.vertex_ids, edge->vertid[1]);
  }
  for (int v = 0; v < t.nvertices(); ++v) {
    const VERTEX* vertex = static_cast<const VERTEX*>(slots[t.vertex_ids[v]].entity);
    ogl_vertex& r = t.vertices[v];
    r.id = t.vertex_ids[v];
    for (int k = 0; k < 3; ++k) r.pos[k] = vertex->org[k];
    // Each listed edge can touch the vertex with both ends, hence room for twice the count.
    r.edges = static_cast<int*>(gco_calloc(2 * std::max(vertex->ncurves, 1), sizeof(int)));
    r.ends = static_cast<int*>(gco_calloc(2 * std::max(vertex->ncurves, 1), sizeof(int)));
    for (int j = 0; j < vertex->ncurves; ++j) {
      const int row = row_of(t.edge_ids, vertex->edgelist[j]);
      const EDGE* edge = static_cast<const EDGE*>(slots[vertex->edgelist[j]].entity);
      for (int end = 0; end < 2; ++end)
        if (edge->vertid[end] == t.vertex_ids[v]) {
          r.edges[r.nedges] = row;
          r.ends[r.nedges] = end;
          ++r.nedges;
          // A closed edge matches at both ends; stopping here enters it once per listing, with end
          // 0.
          if (edge->vertid[0] == edge->vertid[1]) break;
        }
    }
  }
  // The pool starts without points and with a growth step of 16.
  alloc_points_array(&t.pool, 0, 0, 16);
}

// The order matters: the first step yields the largest count that the last one needs, and the
// mapping adds its points to the pool. The first nonzero code ends the run and is returned.
int run_edge_string_steps(GCO_block_struct* block, Solid_tables& t) {
  int largest = 0, total = 0;
  if (int rc = facet_edge_curve_tol(block, t.nedges(), &largest, &total, t.edges); rc != 0) return rc;
  for (int f = 0; f < t.nfaces(); ++f)
    if (int rc = surface_facet_segments(block, f, t.faces, 0.01); rc != 0) return rc;
  return map_edge_points_to_vertices(block, largest, t.nedges(), t.edges, t.nvertices(), t.vertices, &t.pool);
}

}  // namespace facet_test
