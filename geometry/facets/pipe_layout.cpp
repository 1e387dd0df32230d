// The B-rep layout of pipes: the slots, faces, loops, edges and vertices
// that every pipe construction shares, and the closing of a ring.
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/pipe_construction.h"
#include "geometry/surface/surface_boxes.h"

namespace {

constexpr double pi = std::numbers::pi;

// Slot numbers of the layout for n segments and c tubes.
struct Layout {
  // For n = 1 and c = 2: surfaces 3, 5, 7, 9 with faces 4, 6, 8, 10, end cap plane 11 and face 12,
  // edges 13 to 24, curves 25 to 36, vertices 37 to 44, 45 slots in all. Changing one formula
  // shifts the ranges behind it, and the records store these numbers as references.
  int n, c;
  int surface(int t, int j, int h) const { return 3 + 4 * (t * n + j) + 2 * h; }
  int face(int t, int j, int h) const { return surface(t, j, h) + 1; }
  int start_cap() const { return 2; }
  int end_cap() const { return 4 * n * c + 4; }
  int first_edge() const { return 4 * n * c + 5; }
  int edge(int t, int k) const { return first_edge() + t * (4 * n + 2) + k; }
  // A curve lies a fixed distance behind its edge, the number of edges in all tubes.
  int curve(int t, int k) const { return edge(t, k) + (4 * n + 2) * c; }
  int vertex(int t, int s, int a) const { return first_edge() + 2 * (4 * n + 2) * c + t * (2 * n + 2) + 2 * s + a; }
  int slots() const { return (14 * n + 6) * c + 5; }
  // Edge rows within a tube: the half h of station s, the seam at angle
  // a (0 or pi) along segment j.
  static int section(int s, int h) { return 4 * s + h; }
  static int seam(int j, int a) { return 2 + 4 * j + a; }
};

// The slot must already have its header. An earlier record in the slot is not freed, so the caller
// has to deal with that first.
void put(GCO_block_struct* out, int id, int type, void* record) {
  out->gco_data[id].entity = record;
  out->gco_data[id].header->entity_type = type;
}

// Degree 1 with two poles of four values (u, v, 0, weight), running over parameters 0 to 1.
PCURVE* uv_line(double u0, double v0, double u1, double v1) {
  const double poles[8] = {u0, v0, 0, 1, u1, v1, 0, 1};
  const double knots[2] = {0, 1};
  const double origin[3] = {0, 0, 0}, extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, 1, 2, poles, knots, origin, 0, extents, 0, 0, 0, 1, 0);
}

// The half circle of radius r about the plane's origin, in three arcs of
// 60 degrees: half 0 from (r, 0) through positive v to (-r, 0), half 1
// the same turned by pi.
PCURVE* uv_half_circle(double r, int half) {
  // Poles stand every 30 degrees. The even ones lie on the circle with weight 1; the odd ones are
  // where the end tangents of a 60 degree arc meet, at r / cos 30 with weight cos 30. For r = 1
  // that is distance 1.1547 and weight 0.866, and the middle of the arc comes out at distance 1.
  // Coordinates are stored without the weight multiplied in.
  const double w = std::cos(pi / 6);
  double poles[28];
  for (int i = 0; i < 7; ++i) {
    const double a = i * pi / 6 + (half ? pi : 0);
    const double rr = i % 2 ? r / w : r;
    poles[4 * i] = rr * std::cos(a);
    poles[4 * i + 1] = rr * std::sin(a);
    poles[4 * i + 2] = 0;
    poles[4 * i + 3] = i % 2 ? w : 1;
  }
  // Double knots separate the three arcs. Both halves run over 0 to pi, as half 1 is turned
  // through its poles and not its parameters.
  const double knots[8] = {0, 0, pi / 3, pi / 3, 2 * pi / 3, 2 * pi / 3, pi, pi};
  const double origin[3] = {0, 0, 0}, extents[2] = {0, pi};
  return create_pcurve(PCURVE_MODE_NURBS, 2, 7, poles, knots, origin, 1, extents, 0, 1, 0, 1, 0);
}

// The box comes back as u0, v0, u1, v1. Any type other than a surface of revolution is read as a
// PSURFACE.
void surface_box(int type, const void* s, double box[4]) {
  if (type == GCO_SREVOLUTION) get_srevolution_extents(static_cast<const SREVOLUTION*>(s), box);
  else get_psurface_extents(static_cast<const PSURFACE*>(s), box);
}

int side_face(const Layout& L, int t, int j, int h, const Pipe_tube& tube, int surface_index,
              GCO_block_struct* out) {
  const int k = surface_index;
  double box[4];
  surface_box(tube.surface_types[k], tube.surfaces[k], box);
  const Pipe_side side = tube.sides[k];
  // The rows follow the parameter rectangle: the side at v0, then u1, v1 and u0. On a line v runs
  // round the section, so v0 is the seam where half h begins, at angle 0 for h = 0 and pi for h =
  // 1. On the other kinds u runs round the section, and v0 is the section at station j.
  int rows[4];
  if (side == Pipe_side::line) {
    rows[0] = Layout::seam(j, h);
    rows[1] = Layout::section(j + 1, h);
    rows[2] = Layout::seam(j, 1 - h);
    rows[3] = Layout::section(j, h);
  } else {
    rows[0] = Layout::section(j, h);
    rows[1] = Layout::seam(j, 1 - h);
    rows[2] = Layout::section(j + 1, h);
    rows[3] = Layout::seam(j, h);
  }
  const bool outer = t == 0;
  // A swept half's normal (u along the section, v along the centre line)
  // points away from the centre line, as a bend's does: both take +1 on
  // the outer wall and -1 on the inner one; a straight tube's generator
  // runs the other way.
  const int dirn = side == Pipe_side::line ? (outer ? -1 : 1) : (outer ? 1 : -1);
  FACE* f = create_face(CREATE_FACE_FULL, 0, L.surface(t, j, h), 1, 4, dirn);
  if (!f) return -1;
  f->nedges[0] = 4;
  const double u0 = box[0], v0 = box[1], u1 = box[2], v1 = box[3];
  const double corners[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
  for (int q = 0; q < 4; ++q) {
    f->edgeptr[q] = L.edge(t, rows[q]);
    // Edges run from station to station and from the start to the end of a half. The loop follows
    // the first two sides that way and comes back against the last two.
    f->direction[q] = q < 2 ? 1 : -1;
    f->edgecurve[q] = uv_line(corners[q][0], corners[q][1], corners[q + 1][0], corners[q + 1][1]);
    if (!f->edgecurve[q]) {
      free_record_by_type(GCO_FACE, reinterpret_cast<void**>(&f));
      return -1;
    }
  }
  put(out, L.face(t, j, h), GCO_FACE, f);
  return 0;
}

int cap_face(const Layout& L, int station, const std::vector<Pipe_tube>& tubes,
             const std::vector<double>& radii, GCO_block_struct* out) {
  const bool start = station == 0;
  // The start plane's normal points into the pipe, so its face takes -1 to look outwards; the end
  // plane's normal already points out. There is one loop per tube, with two edges in each.
  FACE* f = create_face(CREATE_FACE_FULL, 0, start ? 1 : L.end_cap() - 1, L.c, 2 * L.c, start ? -1 : 1);
  if (!f) return -1;
  (void)tubes;
  for (int t = 0; t < L.c; ++t) {
    f->nedges[t] = 2;
    for (int h = 0; h < 2; ++h) {
      const int q = 2 * t + h;
      f->edgeptr[q] = L.edge(t, Layout::section(station, h));
      // The second tube bounds the hole, so its loop runs backwards, edges and (u, v) curves
      // alike. The order of the halves can stay: half 0 reversed goes from pi to 0, and half 1
      // reversed goes on from 2 pi to pi.
      f->direction[q] = t == 0 ? 1 : -1;
      f->edgecurve[q] = uv_half_circle(radii[t], h);
      if (!f->edgecurve[q]) {
        free_record_by_type(GCO_FACE, reinterpret_cast<void**>(&f));
        return -1;
      }
      if (t > 0) reverse_pcurve(&f->edgecurve[q]);
    }
  }
  put(out, start ? L.start_cap() : L.end_cap(), GCO_FACE, f);
  return 0;
}

int create_analytic_pipe_edges(const Layout& L, std::vector<Pipe_tube>& tubes, GCO_block_struct* out) {
  const int n = L.n;
  for (int t = 0; t < L.c; ++t) {
    for (int k = 0; k < 4 * n + 2; ++k) {
      int faces[2], verts[2];
      // Edge rows repeat in fours: two section halves, then two seams. With n = 2, rows 0 and 1
      // are the start section, 2 and 3 seams, 4 and 5 the middle section, 6 and 7 seams, 8 and 9
      // the end section.
      if (k % 4 < 2) {  // a section half
        const int s = k / 4, h = k % 4;
        // A section edge joins the face before its station to the face after it; at the first and
        // last station a cap takes the missing side.
        faces[0] = s == 0 ? L.start_cap() : L.face(t, s - 1, h);
        faces[1] = s == n ? L.end_cap() : L.face(t, s, h);
        // Half 0 runs from the angle 0 vertex to the pi vertex and half 1 back again, so together
        // they close the section.
        verts[0] = L.vertex(t, s, h);
        verts[1] = L.vertex(t, s, 1 - h);
      } else {  // a seam
        const int j = k / 4, a = k % 4 - 2;
        faces[0] = L.face(t, j, 0);
        faces[1] = L.face(t, j, 1);
        verts[0] = L.vertex(t, j, a);
        verts[1] = L.vertex(t, j + 1, a);
      }
      EDGE* e = create_edge(CREATE_EDGE_FULL, L.curve(t, k), 2, faces, verts);
      if (!e) return -1;
      put(out, L.edge(t, k), GCO_EDGE, e);
      put(out, L.curve(t, k), tubes[t].curve_types[k], tubes[t].curves[k]);
      // Clearing the pointer as soon as the block has the curve keeps one owner per record, even
      // when a later edge fails.
      tubes[t].curves[k] = nullptr;
    }
  }
  return 0;
}

// The two cap faces, then each tube's side faces with their surfaces in
// the slots before them (the block takes the surfaces from the tubes).
int create_pipe_srev_faces(const Layout& L, std::vector<Pipe_tube>& tubes, const std::vector<double>& radii,
                           GCO_block_struct* out) {
  if (cap_face(L, 0, tubes, radii, out) != 0 || cap_face(L, L.n, tubes, radii, out) != 0) return -1;
  for (int t = 0; t < L.c; ++t) {
    for (int j = 0; j < L.n; ++j) {
      for (int h = 0; h < 2; ++h) {
        const int k = 2 * j + h;
        // The face is made while the tube still has the surface, because side_face reads its
        // parameter box from there.
        if (side_face(L, t, j, h, tubes[t], k, out) != 0) return -1;
        put(out, L.surface(t, j, h), tubes[t].surface_types[k], tubes[t].surfaces[k]);
        tubes[t].surfaces[k] = nullptr;
      }
    }
  }
  return 0;
}

}  // namespace

Pipe_tube::~Pipe_tube() {
  // Entries the block has taken are null and are skipped, so this frees what a failed or partial
  // assembly left behind.
  for (std::size_t k = 0; k < surfaces.size(); ++k)
    if (surfaces[k]) free_record_by_type(surface_types[k], &surfaces[k]);
  for (std::size_t k = 0; k < curves.size(); ++k)
    if (curves[k]) free_record_by_type(curve_types[k], &curves[k]);
  for (PLANE*& p : caps)
    if (p) free_record_by_type(GCO_PLANE, reinterpret_cast<void**>(&p));
}

void create_pipe_vertices(int n, const std::vector<Pipe_tube>& tubes, GCO_block_struct* out) {
  const Layout L{n, static_cast<int>(tubes.size())};
  for (int t = 0; t < L.c; ++t) {
    for (int s = 0; s <= n; ++s) {
      for (int a = 0; a < 2; ++a) {
        // Three edges meet at a vertex of the first or last station and four at one in between.
        // The station's two halves come first, then the seam before it and the seam after it.
        int edges[4];
        int count = 0;
        edges[count++] = L.edge(t, Layout::section(s, 0));
        edges[count++] = L.edge(t, Layout::section(s, 1));
        if (s > 0) edges[count++] = L.edge(t, Layout::seam(s - 1, a));
        if (s < n) edges[count++] = L.edge(t, Layout::seam(s, a));
        VERTEX* v = create_vertex(CREATE_VERTEX_FULL, tubes[t].points[2 * s + a].data(), 0, count, edges);
        put(out, L.vertex(t, s, a), GCO_VERTEX, v);
      }
    }
  }
}

int assemble_pipe_brep(const HEntity_definition& primitive, int n, std::vector<Pipe_tube>& tubes,
                       GCO_block_struct* out, int* count) {
  const Layout L{n, static_cast<int>(tubes.size())};
  // `out` must not own any slots yet. These checks and the size checks below come before anything
  // is allocated or handed over, so a refusal leaves the tubes complete.
  if (!out || out->gco_data || n <= 0 || L.c <= 0) return -1;
  for (const Pipe_tube& t : tubes)
    if (static_cast<int>(t.surfaces.size()) != 2 * n || static_cast<int>(t.curves.size()) != 4 * n + 2 ||
        static_cast<int>(t.points.size()) != 2 * n + 2 || !t.caps[0] || !t.caps[1])
      return -1;
  const int slots = L.slots();
  grow_gco_block(out, slots, 0, nullptr);
  if (!out->gco_data || out->n_alloc < slots) return -1;
  out->num_ents = slots;
  const ENTITY_HEADER* from = primitive.header;
  for (int id = 0; id < slots; ++id) {
    HEntity_definition& slot = out->gco_data[id];
    slot.he_id = id == 0 ? primitive.he_id : 0;
    slot.tg_id = 0;
    // Headers are made for every slot before any record is placed, as put writes the type through
    // them.
    slot.header = create_entity_header(600, 0, from->layer_number, from->realm, from->status,
                                       from->visible, id == 0 ? 'n' : 'g');
    if (!slot.header) return -1;
  }
  std::vector<double> radii;
  for (const Pipe_tube& t : tubes) {
    // The radius has to be read now, since the edge step later takes the curves out of the tubes.
    // A first curve that is not a CONIC gives 0.
    const CONIC* half = t.curve_types[0] == GCO_CONIC ? static_cast<const CONIC*>(t.curves[0]) : nullptr;
    radii.push_back(half ? half->hmajor : 0.0);
  }
  // The solid: one shell of every face.
  std::vector<int> faces;
  // Faces sit in the even slots from the start cap to the end cap. For n = 1 and c = 2 these are
  // 2, 4, 6, 8, 10 and 12.
  for (int id = 2; id <= L.end_cap(); id += 2) faces.push_back(id);
  const int nfaces = static_cast<int>(faces.size());
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &nfaces, faces.data());
  if (!solid) return -1;
  put(out, 0, GCO_BREPSOL, solid);
  // One plane per end serves all tubes, taken from the outer one. The inner tube's planes stay
  // with it and are freed there.
  put(out, 1, GCO_PLANE, tubes[0].caps[0]);
  tubes[0].caps[0] = nullptr;
  put(out, L.end_cap() - 1, GCO_PLANE, tubes[0].caps[1]);
  tubes[0].caps[1] = nullptr;
  if (create_pipe_srev_faces(L, tubes, radii, out) != 0) return -1;
  if (create_analytic_pipe_edges(L, tubes, out) != 0) return -1;
  // Uses the section points alone, which stay in the tubes, so it can follow the steps that took
  // their surfaces and curves.
  create_pipe_vertices(n, tubes, out);
  *count = slots;
  return 0;
}

int close_pipe_ring(int n, int c, GCO_block_struct* out, int* count) {
  // Works on a block that still has the assembled numbering, and compares no points: the caller
  // must know that the end section coincides with the start section, angle 0 on angle 0.
  const Layout L{n, c};
  HEntity_definition* s = out->gco_data;
  BREPSOL* solid = static_cast<BREPSOL*>(s[0].entity);
  // A negative he_id marks the slot as unused. The new solid below does not list the caps either.
  s[L.start_cap()].he_id = -1;
  s[L.end_cap()].he_id = -1;
  // One shell per tube, each of the tube's side faces.
  std::vector<int> faces, counts;
  for (int t = 0; t < c; ++t) {
    counts.push_back(2 * n);
    for (int j = 0; j < n; ++j)
      for (int h = 0; h < 2; ++h) faces.push_back(L.face(t, j, h));
  }
  // Without caps nothing joins the outer wall to the inner one, so each becomes a shell of its own
  // with 2 n faces. The old solid is freed only once the new one exists.
  BREPSOL* ring = create_bsolid(CREATE_BSOLID_FULL, 0, c, counts.data(), faces.data());
  if (!ring) return -1;
  free_record_by_type(GCO_BREPSOL, reinterpret_cast<void**>(&solid));
  s[0].entity = ring;
  for (int t = 0; t < c; ++t) {
    for (int h = 0; h < 2; ++h) {
      const int end_edge = L.edge(t, Layout::section(n, h));
      const int start_edge = L.edge(t, Layout::section(0, h));
      // Both directions of the reference change together: the last face takes the start edge in
      // its loop, and that edge names the last face where it named the start cap.
      FACE* f = static_cast<FACE*>(s[L.face(t, n - 1, h)].entity);
      for (int q = 0; q < 4; ++q)
        if (f->edgeptr[q] == end_edge) f->edgeptr[q] = start_edge;
      EDGE* e = static_cast<EDGE*>(s[start_edge].entity);
      for (int& face : e->faceid)
        if (face == L.start_cap()) face = L.face(t, n - 1, h);
    }
    for (int a = 0; a < 2; ++a) {
      const int seam = L.edge(t, Layout::seam(n - 1, a));
      // The last seams now end at the start section's vertices, which leaves the end section's
      // vertices without a seam.
      static_cast<EDGE*>(s[seam].entity)->vertid[1] = L.vertex(t, 0, a);
      const int vid = L.vertex(t, 0, a);
      VERTEX* v = static_cast<VERTEX*>(s[vid].entity);
      // A start vertex was made with three edges, its two section halves and the first seam. The
      // closing seam is a fourth, so a new record replaces the old one.
      int edges[4] = {v->edgelist[0], v->edgelist[1], v->edgelist[2], seam};
      VERTEX* grown = create_vertex(CREATE_VERTEX_FULL, v->org, 0, 4, edges);
      if (!grown) return -1;
      free_record_by_type(GCO_VERTEX, reinterpret_cast<void**>(&v));
      s[vid].entity = grown;
    }
  }
  // The copy starts from the solid in slot 0 and goes to a separate block, so `out` is released
  // only after it has succeeded.
  GCO_block_struct compact{};
  if (copy_brep_block(out, 0, &compact) != 0) {
    free_gco_block(&compact);
    return -1;
  }
  // The assignment hands the copy's storage to `out`, so `compact` must not be freed afterwards.
  // Layout's slot numbers need no longer hold for the block.
  free_gco_block(out);
  *out = compact;
  *count = compact.num_ents;
  return 0;
}
