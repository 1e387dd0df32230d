// Natural limits of loopless faces on spheres and tori.
#include "catia5/write/brep/natural_limits.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/brep/edge_pcurves.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/uv_curves.h"

namespace {

using Vec = std::array<double, 3>;

constexpr double pi = std::numbers::pi;

Vec vec(const double* v) { return {v[0], v[1], v[2]}; }

Vec at(const Vec& c, double a, const Vec& x, double b, const Vec& y) {
  return {c[0] + a * x[0] + b * y[0], c[1] + a * x[1] + b * y[1], c[2] + a * x[2] + b * y[2]};
}

// The surface's frame as its evaluation takes it: x as stored, y = z x x,
// both made unit; false when z and x are (nearly) parallel or null.
bool frame_of(const double* ref_axis, const double* centre_vector, Vec& x, Vec& y, Vec& z) {
  x = vec(ref_axis);
  z = vec(centre_vector);
  y = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  const double lx = std::hypot(x[0], x[1], x[2]), lz = std::hypot(z[0], z[1], z[2]);
  const double ly = std::hypot(y[0], y[1], y[2]);
  if (lx < 1e-12 || lz < 1e-12 || ly < 1e-6 * lx * lz) return false;
  for (int k = 0; k < 3; ++k) x[k] /= lx, y[k] /= ly, z[k] /= lz;
  return true;
}

// An arc of `radius` about `centre` in the plane of the axes x and y (y
// made square to x), from angle a0 to a1; null when it cannot be made.
CONIC* arc(const Vec& centre, const Vec& x, const Vec& y, double radius, double a0, double a1) {
  double xa[3] = {x[0], x[1], x[2]}, ya[3] = {y[0], y[1], y[2]}, local[3], orient[3][3];
  if (make_axis_system(centre.data(), xa, ya, local, orient) != 0) return nullptr;
  return create_conic(CONIC_MODE_ARC, local, radius, a0, a1, &orient[0][0]);
}

// One use of the loop: its edge (index among the new edges, -1 for a use
// without an edge), direction and (u, v) segment from (ua, va) to (ub, vb).
struct Use {
  int edge, direction;
  std::array<double, 4> uv;
};

// The limits of one face: vertices, arcs and edges (by their indices in
// these lists; slot ids follow from where they are placed) and the loop
// of a face of dirn -1, anticlockwise round the surface's parameter box.
struct Limits {
  std::vector<Vec> vertices;
  std::vector<CONIC*> arcs;                    // one per edge, the edge's curve
  std::vector<std::array<int, 2>> edge_ends;  // start and end vertex
  std::vector<Use> loop;
  ~Limits() {
    for (CONIC*& c : arcs)
      if (c) free_conic(&c);
  }
};

// 1 with the limits made, 0 for no such surface, -1 when an arc cannot be
// allocated.
int sphere_limits(const SPHERE* s, Limits& l) {
  Vec x, y, z;
  if (!s || !(s->radius > 0) || !frame_of(s->ref_axis, s->centre_vector, x, y, z)) return 0;
  const Vec c = vec(s->centre_point);
  const double r = s->radius;
  l.vertices = {at(c, 0, x, -r, z), at(c, 0, x, r, z)};
  // The meridian at longitude 0, latitude -pi/2 to pi/2.
  l.arcs = {arc(c, x, z, r, -pi / 2, pi / 2)};
  l.edge_ends = {{0, 1}};
  const double a = pi / 2;
  l.loop = {{0, 1, {-a, 0, a, 0}}, {-1, 1, {a, 0, a, 2 * pi}}, {0, -1, {a, 2 * pi, -a, 2 * pi}},
            {-1, 1, {-a, 2 * pi, -a, 0}}};
  return l.arcs[0] ? 1 : -1;
}

int torus_limits(const TORUS* t, Limits& l) {
  Vec x, y, z;
  // A torus whose tube reaches its axis closes at poles: not bounded here.
  if (!t || !(t->minor_radius > 0) || !(t->major_radius > t->minor_radius) ||
      !frame_of(t->ref_axis, t->centre_vector, x, y, z))
    return 0;
  const Vec c = vec(t->centre_point);
  const double big = t->major_radius, small = t->minor_radius;
  l.vertices = {at(c, big + small, x, 0, z)};
  // The tube circle at v = 0 (u from 0 to 2 pi), the outer equator at u = 0.
  l.arcs = {arc(at(c, big, x, 0, z), x, z, small, 0, 2 * pi), arc(c, x, y, big + small, 0, 2 * pi)};
  l.edge_ends = {{0, 0}, {0, 0}};
  l.loop = {{0, 1, {0, 0, 2 * pi, 0}}, {1, 1, {2 * pi, 0, 2 * pi, 2 * pi}}, {0, -1, {2 * pi, 2 * pi, 0, 2 * pi}},
            {1, -1, {0, 2 * pi, 0, 0}}};
  return l.arcs[0] && l.arcs[1] ? 1 : -1;
}

}  // namespace

int bound_face_by_natural_limits(GCO_block_struct* block, int face_id) {
  if (brep_slot_type(block, face_id) != GCO_FACE) return 0;
  auto* face = brep_record<FACE>(block, face_id);
  if (!face || face->ndom > 0) return 0;
  Limits l;
  const int surface_type = brep_slot_type(block, face->surfid);
  const void* surface = brep_record<void>(block, face->surfid);
  const int made = surface_type == GCO_SPHERE  ? sphere_limits(static_cast<const SPHERE*>(surface), l)
                   : surface_type == GCO_TORUS ? torus_limits(static_cast<const TORUS*>(surface), l)
                                               : 0;
  if (made <= 0) return made;
  // The loop as a face of the other side runs it: backwards, each use
  // turned, from its first edge on.
  if (face->dirn > 0) {
    std::vector<Use> back;
    for (auto it = l.loop.rbegin(); it != l.loop.rend(); ++it)
      back.push_back({it->edge, it->edge < 0 ? 1 : -it->direction, {it->uv[2], it->uv[3], it->uv[0], it->uv[1]}});
    std::size_t first = 0;
    while (back[first].edge < 0) ++first;
    l.loop.assign(back.begin() + static_cast<std::ptrdiff_t>(first), back.end());
    l.loop.insert(l.loop.end(), back.begin(), back.begin() + static_cast<std::ptrdiff_t>(first));
  }

  // Slots from num_ents on: the vertices, the arcs, then the edges.
  const int nv = static_cast<int>(l.vertices.size()), ne = static_cast<int>(l.arcs.size());
  const int base = block->num_ents, first_arc = base + nv, first_edge = first_arc + ne;
  const int count = nv + 2 * ne, uses = static_cast<int>(l.loop.size());
  if (!reserve_gco_slots(block, base, count)) return -1;
  face = brep_record<FACE>(block, face_id);

  // Every record and header made before any slot or the face changes.
  std::vector<int> types;
  std::vector<void*> records;
  std::vector<std::vector<int>> vertex_edges(static_cast<std::size_t>(nv));
  for (int e = 0; e < ne; ++e)
    for (int end : {0, 1}) {
      std::vector<int>& list = vertex_edges[static_cast<std::size_t>(l.edge_ends[e][end])];
      if (list.empty() || list.back() != first_edge + e) list.push_back(first_edge + e);
    }
  for (int v = 0; v < nv; ++v) {
    const std::vector<int>& list = vertex_edges[static_cast<std::size_t>(v)];
    types.push_back(GCO_VERTEX);
    records.push_back(create_vertex(CREATE_VERTEX_FULL, l.vertices[v].data(), face->solid,
                                    static_cast<int>(list.size()), list.data()));
  }
  for (int e = 0; e < ne; ++e) {
    types.push_back(GCO_CONIC);
    records.push_back(l.arcs[e]);
    l.arcs[e] = nullptr;
  }
  for (int e = 0; e < ne; ++e) {
    const int faceid[2] = {face_id, face_id};
    const int vertid[2] = {base + l.edge_ends[e][0], base + l.edge_ends[e][1]};
    types.push_back(GCO_EDGE);
    records.push_back(create_edge(CREATE_EDGE_FULL, first_arc + e, 2, faceid, vertid));
  }
  const int layer = block->gco_data[face_id].header->layer_number;
  std::vector<ENTITY_HEADER*> headers;
  for (int k = 0; k < count; ++k) headers.push_back(create_entity_header(600, types[k], layer, 'm', 'y', 'y', 'g'));
  auto* nedges = static_cast<int*>(gco_calloc(1, sizeof(int)));
  auto* edgeptr = static_cast<int*>(gco_calloc(static_cast<std::size_t>(uses), sizeof(int)));
  auto* direction = static_cast<int*>(gco_calloc(static_cast<std::size_t>(uses), sizeof(int)));
  auto* edgecurve = static_cast<PCURVE**>(gco_calloc(static_cast<std::size_t>(uses), sizeof(PCURVE*)));
  bool complete = nedges && edgeptr && direction && edgecurve;
  for (int k = 0; complete && k < uses; ++k) {
    const std::array<double, 4>& uv = l.loop[k].uv;
    complete = create_uv_line_pcurve(uv[0], uv[1], uv[2], uv[3], &edgecurve[k]) != nullptr;
  }
  for (int k = 0; k < count; ++k) complete = complete && records[k] && headers[k];
  if (!complete) {
    for (int k = 0; k < count; ++k) {
      if (types[k] == GCO_VERTEX) {
        auto* v = static_cast<VERTEX*>(records[k]);
        free_vertex(&v);
      } else if (types[k] == GCO_CONIC && records[k]) {
        auto* c = static_cast<CONIC*>(records[k]);
        free_conic(&c);
      } else {
        gco_free_and_null(records[k]);
      }
      if (headers[k]) free_entity_header(&headers[k]);
    }
    gco_free_and_null(nedges);
    gco_free_and_null(edgeptr);
    gco_free_and_null(direction);
    for (int k = 0; edgecurve && k < uses; ++k)
      if (edgecurve[k]) free_pcurve(&edgecurve[k]);
    gco_free_and_null(edgecurve);
    return -1;
  }

  for (int k = 0; k < count; ++k) {
    HEntity_definition& slot = block->gco_data[base + k];
    slot = HEntity_definition{0, 0, headers[k], nullptr, nullptr, records[k]};
    if (types[k] == GCO_EDGE) {
      auto* edge = static_cast<EDGE*>(records[k]);
      for (int side = 0; side < 2; ++side) pcurve_ref(edge)[side] = aux_ref(edge)[side] = -1;
    }
  }
  block->num_ents = base + count;
  // The face's arrays of no loop (one entry each) give way to the loop's.
  if (face->edgecurve && face->edgecurve[0]) free_pcurve(&face->edgecurve[0]);
  gco_free_and_null(face->nedges);
  gco_free_and_null(face->edgeptr);
  gco_free_and_null(face->direction);
  gco_free_and_null(face->edgecurve);
  nedges[0] = uses;
  for (int k = 0; k < uses; ++k) {
    edgeptr[k] = l.loop[k].edge < 0 ? 0 : first_edge + l.loop[k].edge;
    direction[k] = l.loop[k].direction;
  }
  face->nedges = nedges;
  face->edgeptr = edgeptr;
  face->direction = direction;
  face->edgecurve = edgecurve;
  face->ndom = 1;
  return 1;
}

