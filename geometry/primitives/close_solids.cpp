// The close primitive as B-rep: the dispatch and the tube closed by two
// planar caps.
#include "geometry/primitives/close_solids.h"

#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "geometry/convert/plane_uv_curves.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/primitives/close_open_surface.h"
#include "geometry/primitives/primitive_curves.h"
#include "geometry/primitives/sweep_slots.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/psurface_support.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Pole i of an end boundary (0 the first, 1 the last) of a surface closed
// in `direction`: along the row for 1, down the pole column for 2.
double* boundary_pole(PSURFACE* s, int direction, int end, int i) {
  // The pointer leads into the surface itself, so flatten_close_boundaries can move poles through
  // it. The coordinates are still relative to the surface origin.
  if (direction == 1) return s->rows[end == 0 ? 0 : s->nrows - 1][i];
  return s->rows[i][end == 0 ? 0 : s->ncols - 1];
}

int boundary_count(const PSURFACE* s, int direction) {
  // A boundary of a surface closed in u is a row, with one pole per column; closed in v it is a
  // column, with one pole per row.
  return direction == 1 ? s->ncols : s->nrows;
}

int not_supported(const char* message) {
  log_error(own_text, message);
  log_error(own_text, "This construction is not supported\n");
  return -1;
}

// The plane of one end boundary: origin P[0], X towards the middle pole,
// Y from a pole a quarter round, Z = X x Y.  0 or -1 with its messages.
int boundary_plane(PSURFACE* s, int direction, int end, double X[3], double Y[3], double Z[3]) {
  const int c = boundary_count(s, direction);
  const double* p0 = boundary_pole(s, direction, end, 0);
  // The ends of a closed boundary coincide, so the middle pole is used to get a vector of useful
  // length.
  vec_sub(boundary_pole(s, direction, end, c / 2), p0, X);
  if (vector_length(X) < 0.001)
    return not_supported("Error - close surface primitive boundary is degenerate\n");
  normalise_vector(X);
  // For 9 poles the middle one is 4 and k is 2. With fewer than 4 poles c / 4 would give pole 0
  // itself, so the pole after the middle is taken, limited to the last.
  int k = c < 4 ? c / 2 + 1 : c / 4;
  if (k > c - 1) k = c - 1;
  vec_sub(boundary_pole(s, direction, end, k), p0, Y);
  // Taking off the part along X makes Y perpendicular to it; a remainder under 0.001 means the
  // poles lie on a line and define no plane.
  const double along = vector_dot(Y, X);
  for (int i = 0; i < 3; ++i) Y[i] -= along * X[i];
  if (vector_length(Y) < 0.001)
    return not_supported("Error - close surface primitive boundary is linear\n");
  normalise_vector(Y);
  vector_cross(X, Y, Z);
  for (int i = 0; i < c; ++i) {
    double d[3];
    vec_sub(boundary_pole(s, direction, end, i), p0, d);
    // X and Y are perpendicular unit vectors, so Z is one too and this product is the pole's
    // distance from the plane.
    if (std::fabs(vector_dot(d, Z)) > 0.001) {
      log_error(own_text, "Error for close surface primitive - non planar boundary\n");
      return -1;
    }
  }
  return 0;
}

// The knots of the surface in one direction (1 u, 2 v).
std::vector<double> direction_knots(const PSURFACE* s, int direction) {
  Psurface_knots knots;
  // An empty result stands for failure, and split_close_surface tests for it.
  if (!psurface_knots(s, knots)) return {};
  return direction == 1 ? knots.u : knots.v;
}

// The built halves and where they go.
struct Close_halves {
  const HEntity_definition* primitive = nullptr;
  PSURFACE* surface = nullptr;  // the closed surface, flattened
  int direction = 0;            // the closed one
  // Owned by create_closed_surface_close_brep, which frees them after the build; the slots get
  // copies.
  PSURFACE* half[2] = {nullptr, nullptr};
  // For each end the plane's origin, then its X, then its Y, three values each.
  double frames[2][9] = {};
  GCO_block_struct* out = nullptr;
  int base = 0;
  int at(int relative) const { return base + relative; }
};

// The iso direction that holds a boundary of the other direction fixed:
// for a tube closed in u the boundaries are rows (v fixed, code 2).
int boundary_iso(int closed) { return closed == 1 ? 2 : 1; }

// The first poles of the boundary rows (columns) the test vector runs
// between: from the boundary to the third, or from the third-last to the
// last (the second, the second-last with only two).
void cap_test_vector(const PSURFACE* s, int closed, int end, double test[3]) {
  const int count = closed == 1 ? s->nrows : s->ncols;
  const int step = count > 2 ? 2 : 1;
  // With 5 rows the vector runs from row 0 to 2 at the start and from row 2 to 4 at the end, so
  // both point the same way along the tube.
  const int from = end == 0 ? 0 : count - 1 - step;
  const int to = end == 0 ? step : count - 1;
  const double* a = closed == 1 ? s->rows[from][0] : s->rows[0][from];
  const double* b = closed == 1 ? s->rows[to][0] : s->rows[0][to];
  vec_sub(b, a, test);
}

// A cap at boundary parameter `end` (0 or 1) into the slot pair from
// `slot`, with the loop of the two boundary edges.  `h` gets the cap's
// winding: +1 when the boundary runs counterclockwise about the cap normal
// that points along the other direction, else -1.
int create_close_cap_face(Close_halves& c, int end, int slot, const int edges[2], int* h) {
  const double* O = c.frames[end];
  double X[3], Y[3], N[3], test[3];
  // Copied because Y may be negated below, while the stored frame stays as it is.
  vec_copy(c.frames[end] + 3, X);
  vec_copy(c.frames[end] + 6, Y);
  vector_cross(X, Y, N);
  cap_test_vector(c.surface, c.direction, end, test);
  // Negating Y turns N, so that N starts out pointing along the tube and the winding found below
  // has a fixed reference.
  if (vector_dot(N, test) < 0)
    for (double& y : Y) y = -y;
  PCURVE* uv[2] = {nullptr, nullptr};
  // The boundary is taken from the two halves, not from the whole surface, so that each piece
  // matches one boundary edge. Until the face takes them, both (u, v) curves are owned here and
  // freed on failure.
  for (int k = 0; k < 2; ++k) {
    PCURVE* iso = nullptr;
    if (nsurface_iso_curve(c.half[k], boundary_iso(c.direction), end, 1, &iso) != 0 || !iso) {
      log_error("Close surface - iso evaluation error at %f\n", static_cast<double>(end));
      for (PCURVE*& u : uv)
        if (u) free_pcurve(&u);
      return -1;
    }
    const int made = pcurve_to_plane_uv(iso, O, X, Y, &uv[k]);
    free_pcurve(&iso);
    if (made != 0) {
      for (PCURVE*& u : uv)
        if (u) free_pcurve(&u);
      return -1;
    }
  }
  // Trapezoid sum over the poles of both pieces, with pu and pv carried from the first to the
  // second. It is minus twice the enclosed area: the counterclockwise unit square gives -2, so a
  // positive sum means clockwise.
  double sum = 0, pu = uv[0]->poles[0][0], pv = uv[0]->poles[0][1];
  for (PCURVE* u : uv)
    for (int i = 0; i < u->npoints; ++i) {
      sum += (u->poles[i][1] + pv) * (u->poles[i][0] - pu);
      pu = u->poles[i][0];
      pv = u->poles[i][1];
    }
  *h = 1;
  // Negating Y and the v values together keeps the points in place in space but makes the loop
  // counterclockwise about the new normal.
  if (sum > 0) {
    *h = -1;
    for (double& y : Y) y = -y;
    for (PCURVE* u : uv)
      for (int i = 0; i < u->npoints; ++i) u->poles[i][1] = -u->poles[i][1];
  }
  // Y may have changed since N was first computed.
  vector_cross(X, Y, N);
  PLANE* plane = create_plane(PLANE_MODE_VALUES, N[0], N[1], N[2], -vector_dot(N, O), O, X, Y);
  // With *h = 1 the normal points along the tube, which is outwards at end 1 and inwards at end 0;
  // with *h = -1 it is the other way round.
  FACE* face = plane ? create_face(CREATE_FACE_FULL, c.at(0), c.at(slot), 1, 2,
                                   end == 1 ? *h : -*h)
                     : nullptr;
  // Nothing is in a slot yet, so the plane and both curves are released here. After the two
  // put_sweep_slot calls the block owns the records.
  if (!face) {
    if (plane) free_plane(&plane);
    for (PCURVE*& u : uv) free_pcurve(&u);
    return -1;
  }
  put_sweep_slot(c.out, c.at(slot), GCO_PLANE, plane);
  put_sweep_slot(c.out, c.at(slot + 1), GCO_FACE, face);
  face->nedges[0] = 2;
  // Both boundary pieces run in the closed direction, one after the other, so both are used
  // forwards.
  for (int k = 0; k < 2; ++k) {
    face->edgeptr[k] = c.at(edges[k]);
    face->direction[k] = 1;
    face->edgecurve[k] = uv[k];
  }
  return 0;
}

int create_close_split_faces(Close_halves& c, int* h) {
  int h_end = 0;
  const int start_edges[2] = {11, 12}, end_edges[2] = {13, 14};
  // The winding at the start cap is the one passed on; the end cap's goes into h_end, which is not
  // read.
  if (create_close_cap_face(c, 0, 5, start_edges, h) != 0) return -1;
  return create_close_cap_face(c, 1, 7, end_edges, &h_end);
}

// One iso edge: the curve of `half` at `value` with the iso code, into the
// edge's curve slot.
int create_close_iso_edge(Close_halves& c, int edge, int half, int iso, int value,
                          const int faces[2], const int vertices[2]) {
  PCURVE* curve = nullptr;
  if (nsurface_iso_curve(c.half[half], iso, value, 1, &curve) != 0 || !curve) {
    log_error("Close surface - iso evaluation error at %f\n", static_cast<double>(value));
    return -1;
  }
  // Edges take slots 9 to 14 and their curves 15 to 20 in the same order, so edge 9 has its curve
  // in slot 15.
  put_sweep_slot(c.out, c.at(edge + 6), GCO_PCURVE, curve);
  const int f[2] = {c.at(faces[0]), c.at(faces[1])};
  const int v[2] = {c.at(vertices[0]), c.at(vertices[1])};
  EDGE* record = create_edge(CREATE_EDGE_FULL, c.at(edge + 6), 2, f, v);
  if (!record) return -1;
  put_sweep_slot(c.out, c.at(edge), GCO_EDGE, record);
  return 0;
}

int create_close_split_edges(Close_halves& c) {
  // Along the closed direction: the seam and the split line; across it,
  // each half's boundary pieces.
  const int along = c.direction == 1 ? 1 : 2, across = boundary_iso(c.direction);
  struct Spec {
    int edge, half, iso, value, faces[2], vertices[2];
  };
  // Slots are relative: faces 2 and 4 are the halves, 6 and 8 the start and end caps. Seam and
  // split line both come from the first half, at its two ends. The second half's boundary pieces
  // run from the split line back to the seam, hence vertices 22 to 21 and 24 to 23.
  const Spec specs[6] = {{9, 0, along, 0, {2, 4}, {21, 23}},  {10, 0, along, 1, {2, 4}, {22, 24}},
                         {11, 0, across, 0, {2, 6}, {21, 22}}, {12, 1, across, 0, {4, 6}, {22, 21}},
                         {13, 0, across, 1, {2, 8}, {23, 24}}, {14, 1, across, 1, {4, 8}, {24, 23}}};
  for (const Spec& s : specs)
    if (create_close_iso_edge(c, s.edge, s.half, s.iso, s.value, s.faces, s.vertices) != 0)
      return -1;
  return 0;
}

int create_close_split_vertices(Close_halves& c) {
  double box[4];
  get_psurface_extents(c.half[0], box);
  // Corners as (closed-direction end, boundary end) of the first half.
  const int corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  double uv[8];
  for (int k = 0; k < 4; ++k) {
    const int a = corners[k][0], b = corners[k][1];
    // The box holds low u, low v, high u, high v. For a tube closed in v with box {0, 0, 1, 0.5},
    // corner (1, 0) gets along = 0.5 and across = 0, which gives (u, v) = (0, 0.5).
    const double along = c.direction == 1 ? box[a == 0 ? 0 : 2] : box[a == 0 ? 1 : 3];
    const double across = c.direction == 1 ? box[b == 0 ? 1 : 3] : box[b == 0 ? 0 : 2];
    uv[2 * k] = c.direction == 1 ? along : across;
    uv[2 * k + 1] = c.direction == 1 ? across : along;
  }
  double points[12];
  if (eval_psurface_point(c.half[0], 4, uv, points) != 0) {
    log_error(own_text, "Error in evaluation of split surface vertices\n");
    return -1;
  }
  // Each corner joins the seam (9) or the split line (10) to the two boundary pieces of its end;
  // the lists must agree with the vertex pairs in create_close_split_edges.
  const int edges[4][3] = {{9, 11, 12}, {10, 11, 12}, {9, 13, 14}, {10, 13, 14}};
  for (int k = 0; k < 4; ++k) {
    const int list[3] = {c.at(edges[k][0]), c.at(edges[k][1]), c.at(edges[k][2])};
    VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, &points[3 * k], c.at(0), 3, list);
    if (!vertex) return -1;
    put_sweep_slot(c.out, c.at(21 + k), GCO_VERTEX, vertex);
  }
  return 0;
}

int build_closed_surface(Close_halves& c) {
  // 25 slots: the solid in 0, surface and face of each half in 1 to 4, plane and face of each cap
  // in 5 to 8, edges from 9, curves from 15, vertices from 21.
  if (!open_sweep_slots(c.primitive, c.out, 25)) return -1;
  const int faces[4] = {c.at(2), c.at(4), c.at(6), c.at(8)};
  const int nfaces = 4;
  BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &nfaces, faces);
  if (!solid) return -1;
  put_sweep_slot(c.out, c.at(0), GCO_BREPSOL, solid);
  int h = 1;
  // The caps come before the halves because their winding decides the sense of the surface faces.
  if (create_close_split_faces(c, &h) != 0) return -1;
  // A boundary running counterclockwise about the tube's axis makes u x v point outwards when u is
  // the closed direction, but inwards when v is, so the sign is turned for direction 2.
  const int sense = c.direction == 2 ? -h : h;
  // Edges in the order low v, high u, high v, low u. When u is closed, the start boundary is the
  // low v side; when v is closed, the seam is, and the start boundary becomes the low u side.
  const int first_u[4] = {11, 10, 13, 9}, second_u[4] = {12, 9, 14, 10};
  const int first_v[4] = {9, 13, 10, 11}, second_v[4] = {10, 14, 9, 12};
  const int* loops[2] = {c.direction == 1 ? first_u : first_v,
                         c.direction == 1 ? second_u : second_v};
  for (int k = 0; k < 2; ++k) {
    int edges[4];
    for (int e = 0; e < 4; ++e) edges[e] = c.at(loops[k][e]);
    if (create_close_surface_face(c.out, c.at(0), c.at(1 + 2 * k), c.half[k], sense, edges) != 0)
      return -1;
  }
  if (create_close_split_edges(c) != 0) return -1;
  return create_close_split_vertices(c);
}

}  // namespace

void close_surface_closed_direction(PSURFACE* s, int* code) {
  *code = 0;
  if (!s || !s->rows || s->nrows < 1 || s->ncols < 1) return;
  // The tolerance scales with the model unit and is applied to each coordinate separately, not to
  // the distance.
  const double t = 0.1 / model_unit_factor();
  auto near = [t](const double* a, const double* b) {
    return std::fabs(a[0] - b[0]) <= t && std::fabs(a[1] - b[1]) <= t &&
           std::fabs(a[2] - b[2]) <= t;
  };
  const int last_row = s->nrows - 1, last_col = s->ncols - 1;
  bool closed = true;
  for (int i = 0; closed && i < s->ncols; ++i) closed = near(s->rows[last_row][i], s->rows[0][i]);
  if (closed) {
    // The last row becomes an exact copy of the first, fourth value included, so the ends meet
    // without the small gap the test allows.
    for (int i = 0; i < s->ncols; ++i)
      for (int k = 0; k < 4; ++k) s->rows[last_row][i][k] = s->rows[0][i][k];
    free_psurface_cache(&s->cache);
    *code = 2;
    // Rows are tested first, so a surface closed in both directions is reported as 2 and its
    // columns are not compared.
    return;
  }
  closed = true;
  for (int r = 0; closed && r < s->nrows; ++r) closed = near(s->rows[r][last_col], s->rows[r][0]);
  if (!closed) return;
  for (int r = 0; r < s->nrows; ++r)
    for (int k = 0; k < 4; ++k) s->rows[r][last_col][k] = s->rows[r][0][k];
  free_psurface_cache(&s->cache);
  *code = 1;
}

int flatten_close_boundaries(PSURFACE* s, int direction, double frames[2][9]) {
  double axes[2][9];
  // Both planes are found before a pole is moved, so an error at the second end leaves the surface
  // unchanged.
  for (int end = 0; end < 2; ++end)
    if (boundary_plane(s, direction, end, axes[end], axes[end] + 3, axes[end] + 6) != 0) return -1;
  const int c = boundary_count(s, direction);
  for (int end = 0; end < 2; ++end) {
    const double* X = axes[end];
    const double* Y = axes[end] + 3;
    const double* Z = axes[end] + 6;
    double p0[3];
    vec_copy(boundary_pole(s, direction, end, 0), p0);
    for (int i = 0; i < c; ++i) {
      double* p = boundary_pole(s, direction, end, i);
      double d[3];
      vec_sub(p, p0, d);
      const double x = vector_dot(d, X), y = vector_dot(d, Y);
      // Leaves out the part along Z, which drops the pole straight onto the plane through the
      // first pole.
      for (int k = 0; k < 3; ++k) p[k] = p0[k] + x * X[k] + y * Y[k];
    }
    // The cap frame: V perpendicular to Z, made from Z's two larger
    // components, and V x Z; both unit, so that the cap's (u, v) curves
    // measure what its plane does.
    int e = 2;
    // Picks the component of Z with the smallest size, so that V is built from the other two and
    // cannot vanish. For Z = (0, 0, 1) e is 0, V = (0, 1, 0) and V x Z = (1, 0, 0); the frame's X
    // x Y then gives Z back.
    if (std::fabs(Z[0]) <= std::fabs(Z[1]) && std::fabs(Z[2]) >= std::fabs(Z[0]))
      e = 0;
    else if (std::fabs(Z[0]) > std::fabs(Z[1]) && std::fabs(Z[2]) >= std::fabs(Z[1]))
      e = 1;
    double V[3];
    V[e] = 0;
    V[(e + 1) % 3] = Z[(e + 2) % 3];
    V[(e + 2) % 3] = -Z[(e + 1) % 3];
    normalise_vector(V);
    double* frame = frames[end];
    // The cap planes are in model space, so the surface origin is added here.
    for (int k = 0; k < 3; ++k) frame[k] = p0[k] + s->origin[k];
    vector_cross(V, Z, frame + 3);
    normalise_vector(frame + 3);
    vec_copy(V, frame + 6);
  }
  free_psurface_cache(&s->cache);
  return 0;
}

int split_close_surface(const PSURFACE* surface, int direction, PSURFACE** first,
                        PSURFACE** second) {
  PSURFACE* source = const_cast<PSURFACE*>(surface);
  *first = copy_psurface(&source);
  *second = copy_psurface(&source);
  const std::vector<double> k = direction_knots(surface, direction);
  const int c = boundary_count(surface, direction);
  const int p = direction == 1 ? surface->degree_u : surface->degree_v;
  // The copies are left in *first and *second on failure, and the caller frees them.
  if (!*first || !*second || k.empty()) {
    log_error(own_text, "Error - cannot divide surface for close primitive\n");
    return -1;
  }
  const double low = k.front(), high = k.back();
  const double middle = (low + high) / 2;
  double d = middle;
  // With enough poles the split is moved to an existing knot, the one nearest the middle. A cubic
  // with 7 poles and inner knots 0.25, 0.5 and 0.75 starts at k[3] = 0 and ends at 0.5; on a tie
  // the earlier knot stays. With fewer poles the plain middle is used.
  if (c >= 2 * p) {
    d = k[p];
    for (int i = p + 1; i <= c - 1; ++i)
      if (std::fabs(k[i] - middle) < std::fabs(d - middle)) d = k[i];
  }
  auto trim = direction == 1 ? trim_surface_u_range : trim_surface_v_range;
  // Each copy is cut in place to its own range, and both ranges share d, so the halves meet at the
  // split line.
  if (trim(*first, low, d) != 0 || trim(*second, d, high) != 0) {
    log_error(own_text, "Error - cannot divide surface for close primitive\n");
    return -1;
  }
  return 0;
}

int create_close_surface_face(GCO_block_struct* out, int solid, int surface_slot,
                              const PSURFACE* surface, int sense, const int edges[4]) {
  PSURFACE* source = const_cast<PSURFACE*>(surface);
  // The block gets its own copy, so the surface passed in remains the caller's.
  PSURFACE* copy = copy_psurface(&source);
  if (!copy) return -1;
  put_sweep_slot(out, surface_slot, GCO_PSURFACE, copy);
  FACE* face = create_face(CREATE_FACE_FULL, solid, surface_slot, 1, 4, sense);
  if (!face) return -1;
  put_sweep_slot(out, surface_slot + 1, GCO_FACE, face);
  double box[4];
  get_psurface_extents(copy, box);
  // The box is reordered to low u, high u, low v, high v, and the true or false result is turned
  // into 0 or -1.
  return fill_lateral_loop(face, edges, box[0], box[2], box[1], box[3]) ? 0 : -1;
}

int create_closed_surface_close_brep(const HEntity_definition* primitive, PSURFACE* surface,
                                     int direction, GCO_block_struct* out) {
  Close_halves c;
  c.primitive = primitive;
  c.surface = surface;
  c.direction = direction;
  c.out = out;
  c.base = out->num_ents;
  // This moves the poles of the surface passed in, and it comes before the split so that both
  // halves inherit the flat ends.
  if (flatten_close_boundaries(surface, direction, c.frames) != 0) return -1;
  if (split_close_surface(surface, direction, &c.half[0], &c.half[1]) != 0)
    log_error(own_text, "Error - failure to split close primitive surface\n");
  int result = c.half[0] && c.half[1] ? build_closed_surface(c) : -1;
  // The faces hold copies, so the halves are freed whether or not the build succeeded.
  for (PSURFACE*& h : c.half)
    if (h) free_psurface(&h);
  return result;
}

int create_close_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                      GCO_block_struct* out) {
  // `out` has to be empty on entry, since a failed build frees it as a whole.
  if (!primitive || !primitive->header || !primitive->entity || !block || !out || out->gco_data)
    return -1;
  if (gco_dispatch_type(primitive->header->entity_type) != GCO_PRIMSOL) return -1;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(primitive->entity);
  if (psol->prim_type != PSOL_CLOSE || !psol->primitive) return -1;
  const int id = static_cast<const PCLOS*>(psol->primitive)->surface_id;
  // The id comes from the model data, so it is checked against the block before it is used as an
  // index.
  if (id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity || gco_dispatch_type(slot.header->entity_type) != GCO_PSURFACE)
    return -1;
  PSURFACE* surface = static_cast<PSURFACE*>(slot.entity);
  int code = 0;
  // May already change the surface, by making nearly equal end rows or columns identical.
  close_surface_closed_direction(surface, &code);
  const int result = code != 0 ? create_closed_surface_close_brep(primitive, surface, code, out)
                               : create_open_surface_close_brep(primitive, surface, out);
  if (result == 0) return 0;
  // A failed build can leave some slots filled, so the block is freed and reset to empty. The
  // returns further up leave `out` untouched.
  free_gco_block(out);
  *out = GCO_block_struct{};
  slot.header->usage = 'n';
  log_info("Close surface gco id %d reset to normal\n", id);
  return result;
}
