// The close of an open surface: surface face, base triangles and side caps.
#include "geometry/primitives/close_open_surface.h"

#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/primitives/close_solids.h"
#include "geometry/primitives/primitive_curves.h"
#include "geometry/primitives/sweep_slots.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_boxes.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Closes a surface patch that is open in both directions into a solid, adding one or two flat base
// triangles and a flat cap between each curved side and its chord. The four sides are classified
// first and their poles moved in place; the codes then fix the slot numbers, and the moved poles
// give the face sense. After that the slots are filled with faces, edges with their curves, and
// vertices, which name one another by number before the records exist. All steps share one
// Close_layout, so its codes and corners must be final before a slot number is taken from it.
constexpr double close_tol = 0.001;

// The grid positions (row, column) of the poles of boundary j, in stored
// order (increasing column along rows, increasing row down columns).
std::vector<std::pair<int, int>> boundary_positions(const PSURFACE* s, int j) {
  std::vector<std::pair<int, int>> at;
  const int R = s->nrows - 1, C = s->ncols - 1;
  // Boundaries 2 and 3 come back in parameter order, which is against the loop: the list for 2
  // starts at (R, 0), loop corner 3, and ends at (R, C), loop corner 2.
  if (j == 0 || j == 2)
    for (int c = 0; c <= C; ++c) at.emplace_back(j == 0 ? 0 : R, c);
  else
    for (int r = 0; r <= R; ++r) at.emplace_back(r, j == 3 ? 0 : C);
  return at;
}

// A corner pole of the surface, its origin added.
void corner_point(const PSURFACE* s, int row, int col, double p[3]) {
  // Poles are stored relative to the surface origin, while planes, chords and vertices need model
  // coordinates.
  for (int k = 0; k < 3; ++k) p[k] = s->rows[row][col][k] + s->origin[k];
}

// Corner j: the start of boundary j in loop order.
void loop_corner(const PSURFACE* s, int j, double p[3]) {
  const int R = s->nrows - 1, C = s->ncols - 1;
  // The corners go round the grid as (0, 0), (0, C), (R, C), (R, 0), so boundary j runs from
  // corner j to corner (j + 1) % 4.
  const int rows[4] = {0, 0, R, R}, cols[4] = {0, C, C, 0};
  corner_point(s, rows[j], cols[j], p);
}

// The block's layout for the codes.
struct Close_layout {
  int codes[4] = {};
  // Origin in entries 0 to 2, chord direction in 3 to 5, in-plane axis in 6 to 8; a boundary that
  // is not planar keeps its zeros.
  double frames[4][9] = {};
  int p = 0, z = 0;
  // The first free slot when the build starts; the slot numbers in the next line are relative to
  // it.
  int base = 0;
  // `edges` is the first curve slot, not the first edge: the edge records begin at
  // `boundary_edges`.
  int caps = 0, boundary_edges = 0, chords = 0, diagonal = 0, edges = 0, vertices = 0, total = 0;
  int boundary_index[4] = {-1, -1, -1, -1};  // among the boundaries not collapsed
  int planar_index[4] = {-1, -1, -1, -1};    // among the planar ones
  double corners[4][3] = {};
  int sense = 1;
  const HEntity_definition* primitive = nullptr;
  PSURFACE* surface = nullptr;
  GCO_block_struct* out = nullptr;

  int at(int relative) const { return base + relative; }
  // A collapsed boundary has no edge and gives 0 instead of a slot number.
  int edge_of(int j) const { return boundary_index[j] < 0 ? 0 : at(boundary_edges + boundary_index[j]); }
  int chord_of(int j) const { return planar_index[j] < 0 ? 0 : at(chords + planar_index[j]); }
  // A cap's PLANE slot comes just before its FACE slot, hence the + 1. Ask for planar boundaries
  // alone: an index of -1 would land on the slot before the caps.
  int cap_face(int j) const { return at(caps + 2 * planar_index[j] + 1); }
  int base_edge(int j) const { return codes[j] == 0 ? chord_of(j) : codes[j] == 1 ? edge_of(j) : 0; }
  // With two triangles, boundaries 0 and 1 border the first (FACE 4) and 2 and 3 the second (FACE
  // 6); a single triangle borders them all.
  int base_face(int j) const { return at(z == 0 && j >= 2 ? 6 : 4); }
  int vertex_of(int j) const { return at(vertices + boundary_index[j]); }
  // The next (previous) boundary that is not collapsed, round the loop.
  int next(int j) const {
    // k = 4 comes back to j, so the search ends even when no other boundary is left. With boundary
    // 1 collapsed next(0) is 2, whose corner is then the same point as corner 1.
    for (int k = 1; k <= 4; ++k)
      if (codes[(j + k) % 4] != 2) return (j + k) % 4;
    return j;
  }
  int previous(int j) const {
    for (int k = 1; k <= 4; ++k)
      if (codes[(j + 4 - k) % 4] != 2) return (j + 4 - k) % 4;
    return j;
  }
  // Edges and curves form two parallel runs of equal length, so the distance between the runs
  // leads from an edge to its curve. It takes absolute slot numbers, as edge_of and chord_of
  // return them.
  int curve_of(int edge) const { return edge + (edges - boundary_edges); }
};

// Running sums give the slots. Four planar sides (p = 4, nb = 4) make caps 7, boundary_edges 15,
// chords 19, diagonal 23, edges 24, vertices 33 and total 37. One collapsed and three planar sides
// make caps 5, boundary_edges 11, chords 14, edges 17, vertices 23 and total 26.
void make_layout(Close_layout& l) {
  l.p = l.z = 0;
  int nb = 0;
  for (int j = 0; j < 4; ++j) {
    if (l.codes[j] != 2) l.boundary_index[j] = nb++;
    if (l.codes[j] == 0) l.planar_index[j] = l.p++;
    if (l.codes[j] == 2) ++l.z;
  }
  l.caps = l.z == 0 ? 7 : 5;
  l.boundary_edges = l.caps + 2 * l.p;
  l.chords = l.boundary_edges + nb;
  // When a side is collapsed there is no diagonal and this number equals the first curve slot, so
  // z has to be tested before it is used.
  l.diagonal = l.chords + l.p;
  const int count = nb + l.p + (l.z == 0 ? 1 : 0);
  l.edges = l.boundary_edges + count;  // the first curve
  l.vertices = l.edges + count;
  l.total = l.vertices + nb;
  // Read after the poles were moved, so the two corners of a collapsed boundary are the same
  // point.
  for (int j = 0; j < 4; ++j) loop_corner(l.surface, j, l.corners[j]);
}

// A planar face of straight uses: the loop's edges and senses and the
// corners it passes (use k from corner k to corner k + 1), in the plane
// through `origin` with the normal of the cross product of the two
// vectors.  The plane's axes: A = unit(N x e), e the unit axis of N's
// smallest component, and N x A.
int create_close_base_face(Close_layout& l, int slot, const double origin[3], const double a[3],
                           const double b[3], int count, const int* edges, const int* senses,
                           const double (*corners)[3], int face_sense) {
  double N[3];
  if (cross_product_tol(a, b, N, 0.001) != 0) {
    log_error(own_text, "Error in generation of close base plane\n");
    log_error(own_text, "Degenerate edge or included angle of base is < .05 degrees\n");
    return -1;
  }
  // The unit axis least aligned with N keeps N x e well away from zero. For N = (0, 0, 1) e stays
  // 0, which gives A = (0, 1, 0) and B = (-1, 0, 0), and A x B is N again.
  int e = 0;
  if (std::fabs(N[1]) < std::fabs(N[e])) e = 1;
  if (std::fabs(N[2]) < std::fabs(N[e])) e = 2;
  double unit[3] = {0, 0, 0}, A[3], B[3];
  unit[e] = 1;
  if (cross_product_tol(N, unit, A, 0.001) != 0) {
    log_error(own_text, "Error in generation of close base plane\n");
    return -1;
  }
  vector_cross(N, A, B);
  PLANE* plane = create_plane(PLANE_MODE_VALUES, N[0], N[1], N[2], -vector_dot(N, origin), origin,
                              A, B);
  if (!plane) return -1;
  // From here the record belongs to the block, so the error returns below release nothing;
  // create_close_brep frees the whole block when the build fails.
  put_sweep_slot(l.out, l.at(slot), GCO_PLANE, plane);
  FACE* face = create_face(CREATE_FACE_FULL, l.at(0), l.at(slot), 1, count, face_sense);
  if (!face) return -1;
  put_sweep_slot(l.out, l.at(slot + 1), GCO_FACE, face);
  face->nedges[0] = count;
  // The (u, v) lines follow the loop whatever the sense of the shared edge. The modulo closes it:
  // with three corners the last line runs from corner 2 to corner 0.
  for (int k = 0; k < count; ++k) {
    double from[3], to[3];
    vec_sub(corners[k], origin, from);
    vec_sub(corners[(k + 1) % count], origin, to);
    face->edgeptr[k] = edges[k];
    face->direction[k] = senses[k];
    face->edgecurve[k] = uv_line(vector_dot(from, A), vector_dot(from, B), vector_dot(to, A),
                                 vector_dot(to, B));
    if (!face->edgecurve[k]) return -1;
  }
  return 0;
}

// One base triangle of the two (z = 0): corners c0, c1, c2 with the loop
// edges between them; given sense below 1 turns the plane and the loop.
int create_close_base_plane(Close_layout& l, int slot, const int corner_ids[3], const int edges[3],
                            const int senses[3], int given) {
  const double* c[3] = {l.corners[corner_ids[0]], l.corners[corner_ids[1]],
                        l.corners[corner_ids[2]]};
  int e[3] = {edges[0], edges[1], edges[2]}, s[3] = {senses[0], senses[1], senses[2]};
  // Swapping two corners flips the normal, and the loop is then walked backwards: the edges swap
  // ends and each sense is negated. Senses {1, 1, -1} become {1, -1, -1}.
  if (given < 1) {
    std::swap(c[1], c[2]);
    e[0] = edges[2];
    e[2] = edges[0];
    for (int k = 0; k < 3; ++k) s[k] = -senses[2 - k];
  }
  double a[3], b[3], corners[3][3];
  vec_sub(c[1], c[0], a);
  vec_sub(c[2], c[0], b);
  for (int k = 0; k < 3; ++k) vec_copy(c[k], corners[k]);
  return create_close_base_face(l, slot, c[0], a, b, 3, e, s, corners, 1);
}

// The single base triangle (z >= 1) through the first corner and the two
// corners opposite the collapsed boundary.
int create_close_single_base_plane(Close_layout& l) {
  const PSURFACE* s = l.surface;
  const int R = s->nrows - 1, C = s->ncols - 1;
  int second[2], third[2];
  // A collapsed boundary merges two loop corners; the distinct ones are taken in loop order: 0, 2,
  // 3 when boundary 0 is collapsed, 0, 1, 3 for boundary 1, and 0, 1, 2 otherwise.
  if (l.codes[0] == 2) {
    second[0] = R, second[1] = C, third[0] = R, third[1] = 0;
  } else if (l.codes[1] == 2) {
    second[0] = 0, second[1] = C, third[0] = R, third[1] = 0;
  } else {
    second[0] = 0, second[1] = C, third[0] = R, third[1] = C;
  }
  double o[3], p1[3], p2[3], a[3], b[3];
  corner_point(s, 0, 0, o);
  corner_point(s, second[0], second[1], p1);
  corner_point(s, third[0], third[1], p2);
  vec_sub(p1, o, a);
  vec_sub(p2, o, b);
  int edges[4], senses[4], count = 0;
  double corners[4][3];
  for (int j = 0; j < 4; ++j) {
    if (l.codes[j] == 2) continue;
    edges[count] = l.base_edge(j);
    // Edges and chords run with the surface parameter, and the loop walks boundaries 2 and 3
    // against it. With boundary 1 collapsed the loop is 0, 2, 3 with senses 1, -1, -1.
    senses[count] = j < 2 ? 1 : -1;
    vec_copy(l.corners[j], corners[count]);
    ++count;
  }
  // Here the plane keeps the loop's orientation and the sign goes into the face sense, whereas
  // create_close_base_plane turns the plane itself and passes 1.
  return create_close_base_face(l, 3, o, a, b, count, edges, senses, corners, -l.sense);
}

// The iso curve along boundary j.
int boundary_iso_curve(const PSURFACE* s, int j, PCURVE** curve) {
  // A row is an iso curve at fixed v (direction 2), a column one at fixed u (direction 1). On
  // success the curve is the caller's to free or to place in a slot.
  const int direction = j == 0 || j == 2 ? 2 : 1;
  const double value = j == 0 || j == 3 ? 0.0 : 1.0;
  if (nsurface_iso_curve(s, direction, value, 1, curve) != 0 || !*curve) {
    log_error("Close surface - iso evaluation error at %f\n", value);
    return -1;
  }
  return 0;
}

// The side cap of planar boundary j: the plane of its frame with the
// second axis turned, one loop of the boundary edge and its chord.
int create_close_side_cap(Close_layout& l, int j) {
  const double* O = l.frames[j];
  const double* D = l.frames[j] + 3;
  // The curve bulges towards the frame's axis, so with that axis negated the loop runs
  // counterclockwise about N. A chord of length 10 with a bulge of 2 gives (0, 0), (5, -2), (10,
  // 0) and back, a signed area of +10.
  const double A[3] = {-l.frames[j][6], -l.frames[j][7], -l.frames[j][8]};
  double N[3];
  vector_cross(D, A, N);
  const int slot = l.caps + 2 * l.planar_index[j];
  PLANE* plane = create_plane(PLANE_MODE_VALUES, N[0], N[1], N[2], -vector_dot(N, O), O, D, A);
  if (!plane) return -1;
  put_sweep_slot(l.out, l.at(slot), GCO_PLANE, plane);
  // Each cap uses its boundary edge forwards, but the surface loop walks boundaries 2 and 3
  // backwards; the sign changes with j so that the cap and the surface face use the shared edge in
  // opposite ways.
  FACE* face = create_face(CREATE_FACE_FULL, l.at(0), l.at(slot), 1, 2, j < 2 ? -l.sense : l.sense);
  if (!face) return -1;
  put_sweep_slot(l.out, l.at(slot + 1), GCO_FACE, face);
  face->nedges[0] = 2;
  PCURVE* iso = nullptr;
  if (boundary_iso_curve(l.surface, j, &iso) != 0) return -1;
  const int made = pcurve_to_plane_uv(iso, O, D, A, &face->edgecurve[0]);
  // Only the (u, v) image is kept, so the iso curve is released before the result is tested.
  free_pcurve(&iso);
  if (made != 0) return -1;
  const PCURVE* uv = face->edgecurve[0];
  const GCO_POLE& first = uv->poles[0];
  const GCO_POLE& last = uv->poles[uv->npoints - 1];
  // The chord is drawn between the end poles of the converted curve, so the two pieces of the loop
  // meet exactly.
  face->edgecurve[1] = uv_line(last[0], last[1], first[0], first[1]);
  if (!face->edgecurve[1]) return -1;
  // Edge and chord start at the same vertex, so going out along one and back along the other takes
  // directions 1 and -1.
  face->edgeptr[0] = l.edge_of(j);
  face->direction[0] = 1;
  face->edgeptr[1] = l.chord_of(j);
  face->direction[1] = -1;
  return 0;
}

int put_close_edge(Close_layout& l, int edge, int type, void* curve, int face1, int face2,
                   int start, int end) {
  // The curve goes into its slot first, and the EDGE record refers to it by that slot number. All
  // numbers passed in are absolute.
  put_sweep_slot(l.out, l.curve_of(edge), type, curve);
  const int faces[2] = {face1, face2}, vertices[2] = {start, end};
  EDGE* record = create_edge(CREATE_EDGE_FULL, l.curve_of(edge), 2, faces, vertices);
  if (!record) return -1;
  put_sweep_slot(l.out, edge, GCO_EDGE, record);
  return 0;
}

STRING* segment_string(const double a[3], const double b[3]) {
  const double line[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  return create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END);
}

int create_close_open_edges(Close_layout& l) {
  for (int j = 0; j < 4; ++j) {
    if (l.codes[j] == 2) continue;
    const int own = l.vertex_of(j), next = l.vertex_of(l.next(j));
    // Edges run with the parameter, so for boundaries 2 and 3 the start is the vertex of the next
    // boundary: with nothing collapsed, edge 2 goes from vertex 3 to vertex 2.
    const int start = j < 2 ? own : next, end = j < 2 ? next : own;
    PCURVE* curve = nullptr;
    if (boundary_iso_curve(l.surface, j, &curve) != 0) return -1;
    // A straight boundary borders the base directly; a planar one borders its cap, and the chord
    // made below joins that cap to the base.
    const int other = l.codes[j] == 1 ? l.base_face(j) : l.cap_face(j);
    if (put_close_edge(l, l.edge_of(j), GCO_PCURVE, curve, l.at(2), other, start, end) != 0)
      return -1;
    if (l.codes[j] != 0) continue;
    // Switched in the same way as start and end above, so that the chord's geometry agrees with
    // its vertices.
    const int from = j < 2 ? j : l.next(j), to = j < 2 ? l.next(j) : j;
    STRING* chord = segment_string(l.corners[from], l.corners[to]);
    if (!chord ||
        put_close_edge(l, l.chord_of(j), GCO_STRING, chord, l.base_face(j), l.cap_face(j), start,
                       end) != 0)
      return -1;
  }
  if (l.z != 0) return 0;
  STRING* diagonal = segment_string(l.corners[0], l.corners[2]);
  if (!diagonal) return -1;
  return put_close_edge(l, l.at(l.diagonal), GCO_STRING, diagonal, l.at(4), l.at(6),
                        l.vertex_of(0), l.vertex_of(2));
}

int create_close_open_vertices(Close_layout& l) {
  for (int j = 0; j < 4; ++j) {
    if (l.codes[j] == 2) continue;
    // A corner is met by the boundary that starts there and by the one before it that is not
    // collapsed, each with its chord when planar. With four planar sides corners 1 and 3 get four
    // edges, and corners 0 and 2 get five with the diagonal.
    std::vector<int> edges = {l.edge_of(j)};
    if (l.codes[j] == 0) edges.push_back(l.chord_of(j));
    const int before = l.previous(j);
    edges.push_back(l.edge_of(before));
    if (l.codes[before] == 0) edges.push_back(l.chord_of(before));
    if (l.z == 0 && (j == 0 || j == 2)) edges.push_back(l.at(l.diagonal));
    VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, l.corners[j], l.at(0),
                                   static_cast<int>(edges.size()), edges.data());
    if (!vertex) return -1;
    put_sweep_slot(l.out, l.vertex_of(j), GCO_VERTEX, vertex);
  }
  return 0;
}

int build_open_surface(Close_layout& l) {
  if (!open_sweep_slots(l.primitive, l.out, l.total)) return -1;
  // The solid lists its faces by slot number before they are built, which works because
  // make_layout has already fixed the numbers.
  std::vector<int> faces = {l.at(2), l.at(4)};
  if (l.z == 0) faces.push_back(l.at(6));
  for (int j = 0; j < 4; ++j)
    if (l.codes[j] == 0) faces.push_back(l.cap_face(j));
  const int nfaces = static_cast<int>(faces.size());
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &nfaces, faces.data());
  if (!solid) return -1;
  put_sweep_slot(l.out, l.at(0), GCO_BREPSOL, solid);
  const int loop[4] = {l.edge_of(0), l.edge_of(1), l.edge_of(2), l.edge_of(3)};
  if (create_close_surface_face(l.out, l.at(0), l.at(1), l.surface, l.sense, loop) != 0) return -1;
  if (l.z == 0) {
    const int first_corners[3] = {0, 1, 2}, second_corners[3] = {0, 2, 3};
    const int first_edges[3] = {l.base_edge(0), l.base_edge(1), l.at(l.diagonal)};
    const int second_edges[3] = {l.at(l.diagonal), l.base_edge(2), l.base_edge(3)};
    // The diagonal runs from corner 0 to corner 2. The first triangle (0, 1, 2) returns along it,
    // hence -1; the second (0, 2, 3) starts along it, hence 1, and then takes edges 2 and 3
    // backwards.
    const int first_senses[3] = {1, 1, -1}, second_senses[3] = {1, -1, -1};
    if (create_close_base_plane(l, 3, first_corners, first_edges, first_senses, -l.sense) != 0 ||
        create_close_base_plane(l, 5, second_corners, second_edges, second_senses, -l.sense) != 0)
      return -1;
  } else if (create_close_single_base_plane(l) != 0) {
    return -1;
  }
  for (int j = 0; j < 4; ++j)
    if (l.codes[j] == 0 && create_close_side_cap(l, j) != 0) return -1;
  if (create_close_open_edges(l) != 0) return -1;
  return create_close_open_vertices(l);
}

}  // namespace

int boundary_plane_fit(const double* points, int count, double tolerance, const double origin[3],
                       const double direction[3], const double* params, int farthest,
                       double axis[3], double* in_plane) {
  (void)params;
  if (!points || count < 2 || farthest < 0 || farthest >= count) return -1;
  // Removing the part along the line leaves the perpendicular. For a line along x from the origin
  // and a farthest point (5, 2, 0), the axis becomes (0, 1, 0).
  vec_sub(points + 3 * farthest, origin, axis);
  const double along = vector_dot(axis, direction);
  for (int k = 0; k < 3; ++k) axis[k] -= along * direction[k];
  if (vector_length(axis) < 0.001) return -1;
  normalise_vector(axis);
  double normal[3];
  if (cross_product_tol(direction, axis, normal, 0.001) != 0) return -1;
  int result = 1;
  // The ends are set to exactly 0 and not tested, since they define the line.
  in_plane[0] = in_plane[count - 1] = 0;
  for (int i = 1; i + 1 < count; ++i) {
    double d[3];
    vec_sub(points + 3 * i, origin, d);
    in_plane[i] = vector_dot(d, axis);
    // A point off the plane does not stop the loop, so in_plane is filled for the whole boundary
    // even when the result is 0.
    if (std::fabs(vector_dot(d, normal)) > tolerance) result = 0;
  }
  return result;
}

int classify_close_boundaries(PSURFACE* s, int codes[4], double frames[4][9]) {
  if (!s || !s->rows || s->nrows < 2 || s->ncols < 2) return -1;
  // Worked on a copy of the poles, written back when all four are known.
  const int n = s->nrows * s->ncols;
  std::vector<double> grid(3 * n);
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c)
      for (int k = 0; k < 3; ++k) grid[3 * (r * s->ncols + c) + k] = s->rows[r][c][k];
  // Rows come before columns, and each boundary reads the grid as the earlier ones left it:
  // collapsing row 0 moves corner (0, C) onto (0, 0), and boundary 1 then starts from there.
  static const int order[4] = {0, 2, 1, 3};
  for (int j : order) {
    const auto at = boundary_positions(s, j);
    const int count = static_cast<int>(at.size());
    std::vector<double> points(3 * count), params(count), in_plane(count);
    auto pole = [&](int i) { return &grid[3 * (at[i].first * s->ncols + at[i].second)]; };
    for (int i = 0; i < count; ++i) vec_copy(pole(i), &points[3 * i]);
    double origin[3], direction[3], axis[3];
    int farthest = 0;
    const int line = fit_line_to_points(points.data(), count, close_tol, origin, direction,
                                        params.data(), &farthest);
    if (line == -1) {
      // No line could be fitted. Poles that all lie within the tolerance of the first make a
      // collapsed boundary; one that lies farther away means a closed loop.
      for (int i = 1; i < count; ++i)
        if (point_distance(&points[3 * i], &points[0]) > close_tol) {
          log_error(own_text, "Error - close surface primitive boundary is a closed loop\n");
          log_error(own_text, "This construction is not supported\n");
          return -1;
        }
      codes[j] = 2;
      for (int i = 1; i < count; ++i) vec_copy(&points[0], pole(i));
      continue;
    }
    if (line == 1) {
      codes[j] = 1;
      for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) pole(i)[k] = origin[k] + params[i] * direction[k];
      continue;
    }
    // Both 0 (a pole off the plane) and -1 (no plane found) are refused here.
    if (boundary_plane_fit(points.data(), count, close_tol, origin, direction, params.data(),
                           farthest, axis, in_plane.data()) != 1) {
      log_error(own_text, "Error for close surface primitive - non planar boundary\n");
      return -1;
    }
    codes[j] = 0;
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < 3; ++k)
        pole(i)[k] = origin[k] + params[i] * direction[k] + in_plane[i] * axis[k];
    for (int k = 0; k < 3; ++k) {
      // The grid holds poles without the surface origin, while the frame is used for planes in
      // model space.
      frames[j][k] = origin[k] + s->origin[k];
      frames[j][3 + k] = direction[k];
      frames[j][6 + k] = axis[k];
    }
  }
  // Reached once all four boundaries have a code, so an error above leaves the surface as it was.
  // The fourth value of each pole is not touched.
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c)
      for (int k = 0; k < 3; ++k) s->rows[r][c][k] = grid[3 * (r * s->ncols + c) + k];
  // The cache was built for the old poles and must not outlive them.
  free_psurface_cache(&s->cache);
  return 0;
}

void close_surface_face_sense(const PSURFACE* s, const int codes[4], int* sense) {
  *sense = 1;
  const int R = s->nrows - 1, C = s->ncols - 1;
  int first = -1;
  for (int j = 0; j < 4 && first < 0; ++j)
    if (codes[j] == 0) first = j;
  if (first < 0) {
    // Every side lies in the base: the base is on the side of the surface
    // that the middle of its diagonal (the centroid of the single triangle)
    // lies on, seen from the middle of the surface.
    double box[4];
    get_psurface_extents(s, box);
    const double uv[2] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
    double e[9];
    // If the evaluation fails, the sense stays at 1.
    if (eval_psurface_points(const_cast<PSURFACE*>(s), 1, uv, e) != 0) return;
    double n[3], corners[4][3], base[3] = {0, 0, 0};
    vector_cross(e + 3, e + 6, n);
    for (int j = 0; j < 4; ++j) loop_corner(s, j, corners[j]);
    int z = 0;
    for (int j = 0; j < 4; ++j) z += codes[j] == 2;
    if (z == 0) {
      for (int k = 0; k < 3; ++k) base[k] = (corners[0][k] + corners[2][k]) / 2;
    } else {
      // Picks the same three distinct corners as create_close_single_base_plane, so the centroid
      // is that of the real base triangle.
      const int far = codes[0] == 2 ? 2 : 1;
      const int next = codes[0] == 2 || codes[1] == 2 ? 3 : 2;
      for (int k = 0; k < 3; ++k) base[k] = (corners[0][k] + corners[far][k] + corners[next][k]) / 3;
    }
    double d[3];
    vec_sub(base, e, d);
    *sense = vector_dot(n, d) > 0 ? -1 : 1;
    return;
  }
  // At the first planar side: its first corner B, the neighbour poles N1
  // along it and N2 across it, and T its other end, on its chord; the
  // chord lies towards the base.
  static const int rows[4][4] = {{0, 0, 1, 0}, {0, 1, 0, -1}, {-1, -1, -2, -1}, {-1, -2, -1, 0}};
  static const int cols[4][4] = {{0, 1, 0, -1}, {-1, -1, -2, -1}, {-1, -2, -1, 0}, {0, 0, 1, 0}};
  // Negative entries count back from the last row (column): -1 the last.
  double p[4][3];
  for (int k = 0; k < 4; ++k) {
    // With R = 3, an entry of -1 gives row 3 and -2 gives row 2.
    const int r = rows[first][k] < 0 ? R + 1 + rows[first][k] : rows[first][k];
    const int c = cols[first][k] < 0 ? C + 1 + cols[first][k] : cols[first][k];
    corner_point(s, r, c, p[k]);
  }
  double a[3], b[3], t[3], n[3];
  vec_sub(p[1], p[0], a);
  vec_sub(p[2], p[0], b);
  vec_sub(p[3], p[0], t);
  // The neighbours are laid out so that a x b points along the surface normal on each side: u x v
  // on boundary 0, v x -u on 1, -u x -v on 2, -v x u on 3. A chord on the normal's side means the
  // normal points into the solid, hence -1.
  vector_cross(a, b, n);
  *sense = vector_dot(n, t) > 0 ? -1 : 1;
}

int create_open_surface_close_brep(const HEntity_definition* primitive, PSURFACE* surface,
                                   GCO_block_struct* out) {
  Close_layout l;
  l.primitive = primitive;
  l.surface = surface;
  l.out = out;
  // Taken before open_sweep_slots is called, so the new slots follow those in use.
  l.base = out->num_ents;
  if (classify_close_boundaries(surface, l.codes, l.frames) != 0) return -1;
  make_layout(l);
  if (l.z > 1) {
    log_error("Close primitive surface has %d zero length edges\n", l.z);
    log_error(own_text, "This construction is not supported\n");
  }
  // Needs the codes and the moved poles, so it has to follow the classification.
  close_surface_face_sense(surface, l.codes, &l.sense);
  return build_open_surface(l);
}
