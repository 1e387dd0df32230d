/*
 * Turns a project node into a PRIMSOL: it reads the node's record, fetches the surface, face or
 * skin the node points at, prepares and places it, and appends a primitive naming a face, a unit
 * direction and a placed plane. read_project_primitive drives the other functions. A bare surface
 * has its border poles prepared in the node's own coordinates, is placed, and is then bounded by a
 * face, whereas a face or skin is placed as the solid it was read into. The steps share the block
 * and ngco, its next free slot; slots filled before a failure are not taken back.
 */
#include "catia4/decode/solids/project_primitive.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "catia4/decode/solids/contour_prepare.h"
#include "catia4/decode/solids/primitive_append.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/decode/solids/surface_node_steps.h"
#include "catia4/decode/solids/volume_primitives.h"
#include "catia4/file/entity_info.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/uv_curves.h"
#include "geometry/eval/reverse.h"
#include "math/knots.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The tolerance of the projection preparation: 0.01 mm in model units (0.01
// when the unit factor is 0.1 or less).
double projection_tolerance() {
  const double units = run_settings.units;
  // A unit factor of 25.4 gives about 0.00039; the test also keeps a zero factor out of the
  // division.
  return units > 0.1 ? 0.01 / units : 0.01;
}

// The knots of one direction of a surface (generated for the forms without
// stored knots): poles + degree - 1 values.
std::vector<double> direction_knots(const PSURFACE* s, bool u) {
  const int degree = u ? s->degree_u : s->degree_v;
  const int poles = u ? s->ncols : s->nrows;
  // Two fewer than the textbook poles + degree + 1, as the outermost knot at either end is not
  // held: 4 poles of degree 3 give 6 knots.
  const int count = poles + degree - 1;
  std::vector<double> knots(static_cast<size_t>(std::max(count, 0)));
  const double* stored = u ? s->uknots : s->vknots;
  // The empty vector is the failure sign: callers test for it before they read front() and back().
  if (count < 1) return knots;
  if (s->form == 'n' && stored != nullptr)
    std::copy(stored, stored + count, knots.begin());
  else
    make_uniform_knots(degree, count, knots.data());
  return knots;
}

// The pole at row r, column c with the surface's origin added.
void pole_position(const PSURFACE* s, int r, int c, double p[3]) {
  // Rows hold offsets from the origin, so a shift worked out between two positions can be added to
  // a row as it stands.
  for (int k = 0; k < 3; ++k) p[k] = s->rows[r][c][k] + s->origin[k];
}

// Projects p along d onto the plane (origin o, unit normal n), b = n . d.
void project_along(const double p[3], const double frame[12], const double d[3], double b, double q[3]) {
  double rel[3];
  for (int k = 0; k < 3; ++k) rel[k] = p[k] - frame[k];
  // The plane z = 0 with d = (0, 0, 2) has b = 2; p = (1, 1, 6) gives f = 6 / 2 = 3 and lands on
  // (1, 1, 0). d need not be a unit vector, but b must not be zero, which
  // prepare_projection_surface checks first.
  const double f = dot(rel, frame + 9) / b;
  for (int k = 0; k < 3; ++k) q[k] = p[k] - f * d[k];
}

double distance2(const double a[3], const double b[3]) {
  double s = 0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

// One border line of the net: `count` poles from (r0, c0) by (dr, dc).
struct Border_line {
  // Pole k of the line stands at row r0 + k * dr and column c0 + k * dc, so rows and columns are
  // walked by the same code.
  int r0, c0, dr, dc, count;
};

// The two ends of one border line: the pole next to an end moved so that
// its projection lies 2t from the end's towards the third pole's.
int spread_line_end(PSURFACE* s, const Border_line& line, bool from_end, const double frame[12], const double d[3],
                    double b, double t) {
  int at[3][2];
  for (int i = 0; i < 3; ++i) {
    // Index 0 is the end itself, 1 the pole that may move and 2 the pole that gives the direction:
    // from the far end of 5 poles these are 4, 3 and 2. The line needs at least three poles; with
    // exactly three, both ends adjust the same middle one.
    const int k = from_end ? line.count - 1 - i : i;
    at[i][0] = line.r0 + k * line.dr;
    at[i][1] = line.c0 + k * line.dc;
  }
  double p[3][3], q[3][3];
  for (int i = 0; i < 3; ++i) {
    pole_position(s, at[i][0], at[i][1], p[i]);
    project_along(p[i], frame, d, b, q[i]);
  }
  if (!(distance2(q[0], q[1]) < t)) return 0;
  // The first and third projections set the direction of the shift, so they must be apart before
  // the division by their distance below.
  const double far = distance2(q[0], q[2]);
  if (far < t * t) {
    log_error("Error: projection primitive projected surface becomes degenerate\n");
    return -1;
  }
  const double scale = 2 * t / std::sqrt(far);
  // The shift lies in the plane, so the pole keeps its height and its projection moves by the same
  // amount. With t = 0.01 and projections at 0, 0.005 and 1 on a line, scale is 0.02 and the shift
  // 0.02 - 0.005 = 0.015, which brings the middle one to 0.02.
  for (int k = 0; k < 3; ++k) s->rows[at[1][0]][at[1][1]][k] += (q[2][k] - q[0][k]) * scale + (q[0][k] - q[1][k]);
  return 0;
}

// Slot 0 counts as no entity, so the edge 0 of a degenerate side fails here, as does an id past
// the allocated slots.
bool is_type(const GCO_block_struct& block, int id, int type) {
  return id > 0 && id < block.n_alloc && block.gco_data[id].header != nullptr &&
         block.gco_data[id].header->entity_type == type && block.gco_data[id].entity != nullptr;
}

// The edge curves of a projected face made PCURVEs where they were conics,
// and every use turned forward: an edge used backwards gets its curve
// reversed and its vertices exchanged.  An edge the face uses twice (a
// seam) keeps its senses.
void forward_face_edges(GCO_block_struct& block, FACE* face) {
  // The edges of all the face's loops lie one after another in edgeptr, with direction running
  // parallel to it.
  const int total = sum_counts(face->nedges, face->ndom);
  for (int k = 0; k < total; ++k) {
    const int e = face->edgeptr[k];
    if (!is_type(block, e, GCO_EDGE)) continue;
    EDGE* edge = static_cast<EDGE*>(block.gco_data[e].entity);
    const int curve = edge->curvid;
    const bool has_curve = curve > 0 && curve < block.n_alloc && block.gco_data[curve].header != nullptr;
    // Done before the sense is looked at, so the conics of forward and seam edges are converted
    // too.
    if (has_curve && block.gco_data[curve].header->entity_type == GCO_CONIC)
      convert_conic_slot_to_pcurve(block.gco_data, curve);  // a conic that cannot be converted stays
    if (face->direction[k] >= 0) continue;
    // A seam is met once in either sense; turning its curve round for one use would make the other
    // use wrong.
    if (std::count(face->edgeptr, face->edgeptr + total, e) > 1) continue;
    // Curve, vertices and sense must change together: after the exchange the edge still starts at
    // vertid[0] and the face runs round its loop as before.
    if (has_curve) reverse_curve(&block.gco_data[curve]);
    std::swap(edge->vertid[0], edge->vertid[1]);
    face->direction[k] = 1;
  }
}

}  // namespace

void read_project_node(int model, int solid, int node, int& element, double direction[3], double plane[9], int& nu,
                       int& nv, int& error) {
  (void)model;
  (void)solid;
  // The numeric results are cleared first, so a failed read leaves zeros and not the caller's old
  // values.
  nu = nv = 0;
  for (int k = 0; k < 3; ++k) direction[k] = 0;
  for (int k = 0; k < 9; ++k) plane[k] = 0;
  std::vector<unsigned char> record;
  error = read_node_target(node, record, element);
  if (error != 0) return;
  // Words are 4 bytes and a real takes two of them. The last plane value starts at word 14 + 2 * 8
  // = 30 and ends with word 31, hence 32 words; past this test the node_real calls below stay
  // inside the record, and their results are not checked.
  if (record.size() < 4 * 32) {
    error = 1992;
    return;
  }
  node_grid_counts(record, nu, nv);
  for (int k = 0; k < 3; ++k) node_real(record, 8 + 2 * k, &direction[k]);
  for (int k = 0; k < 9; ++k) node_real(record, 14 + 2 * k, &plane[k]);
}

int prepare_projection_surface(const double frame[12], PSURFACE* s, const double d[3], double t) {
  if (s == nullptr || s->rows == nullptr || s->nrows < 1 || s->ncols < 1) return -1;
  const double* n = frame + 9;
  const int rows = s->nrows, cols = s->ncols;
  // Border poles close to the plane go onto it.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // Inner poles keep their place; the first and last rows and columns alone shape the border.
      if (r != 0 && r != rows - 1 && c != 0 && c != cols - 1) continue;
      double p[3], rel[3];
      pole_position(s, r, c, p);
      for (int k = 0; k < 3; ++k) rel[k] = p[k] - frame[k];
      const double dist = dot(rel, n);
      if (std::fabs(dist) < t)
        for (int k = 0; k < 3; ++k) s->rows[r][c][k] -= dist * n[k];
    }
  }
  // b is the divisor of each projection below. The limit is relative to the length of d, so
  // scaling d does not change the outcome, and a null d fails too because 0 > 0 is false.
  const double b = dot(n, d);
  // Along a direction in the plane nothing projects: the plane's distances
  // would be divided by zero.
  if (!(std::fabs(b) > 1e-12 * std::sqrt(dot(d, d)))) {
    log_error("Error: projection direction lies in the projection plane\n");
    return -1;
  }
  // First and last column, then first and last row. A corner ends two lines, but spreading moves
  // the poles next to the ends and leaves the corners alone.
  const Border_line lines[4] = {{0, 0, 1, 0, rows},
                                {0, cols - 1, 1, 0, rows},
                                {0, 0, 0, 1, cols},
                                {rows - 1, 0, 0, 1, cols}};
  for (const Border_line& line : lines) {
    // Two poles are both ends, with none between them to move.
    if (line.count <= 2) continue;
    for (bool from_end : {false, true})
      if (spread_line_end(s, line, from_end, frame, d, b, t) != 0) return -1;
  }
  // The poles have moved, so nothing cached from their old positions may be kept.
  free_psurface_cache(&s->cache);
  return 0;
}

int psurface_boundary_pcurve(const PSURFACE* s, int side, PCURVE** out) {
  if (s == nullptr || out == nullptr || s->rows == nullptr || side < 0 || side > 3) return -1;
  // Sides 0 and 2 follow a row and so run in u over the columns; sides 1 and 3 follow a column in
  // v.
  const bool along_u = side == 0 || side == 2;
  const int count = along_u ? s->ncols : s->nrows;
  if (count < 2) return -1;
  const bool backwards = side >= 2;
  std::vector<double> poles;
  poles.reserve(4 * static_cast<size_t>(count));
  double origin[3] = {0, 0, 0};
  double legs = 0, last[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    // Together the four sides run round the net in one turn, each starting at the corner where the
    // one before it ended.
    const int k = backwards ? count - 1 - i : i;
    int r = 0, c = 0;
    if (side == 0) r = 0, c = k;
    if (side == 1) r = k, c = s->ncols - 1;
    if (side == 2) r = s->nrows - 1, c = k;
    if (side == 3) r = k, c = 0;
    double p[3];
    pole_position(s, r, c, p);
    // The first pole visited becomes the origin and the others are stored relative to it.
    // make_surface_face_solid relies on this when it takes the curve's origin as the edge's start
    // point.
    if (i == 0) std::copy(p, p + 3, origin);
    if (i > 0) legs += distance2(p, last);
    std::copy(p, p + 3, last);
    poles.insert(poles.end(), {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2], s->rows[r][c][3]});
  }
  // The sum is of squared lengths: a single leg of 0.03 gives 0.0009 and counts as degenerate, one
  // of 0.04 gives 0.0016 and does not.
  if (legs < 0.001) return -1;
  std::vector<double> knots = direction_knots(s, along_u);
  if (knots.empty()) return -1;
  if (backwards) {
    // Mirrored within the range: the reversed poles run over the same
    // parameters.
    const double lo = knots.front(), hi = knots.back();
    // The knots 0 0 1 3 3 reversed are 3 3 1 0 0, and lo + hi - k turns them into 0 0 2 3 3,
    // rising again over the same range. Both limits are read before the reversal.
    std::reverse(knots.begin(), knots.end());
    for (double& k : knots) k = lo + hi - k;
  }
  const short degree = along_u ? s->degree_u : s->degree_v;
  const double extents[2] = {knots.front(), knots.back()};
  PCURVE* curve = create_pcurve(PCURVE_MODE_NURBS, degree, static_cast<short>(count), poles.data(), knots.data(),
                                origin, short{0}, extents, short{0}, s->rational, short{0}, short{0}, short{0});
  if (curve == nullptr) return -1;
  *out = curve;
  return 0;
}

int make_surface_face_solid(GCO_block_struct& block, int surface, int& solid_slot, int& ngco) {
  if (!is_type(block, surface, GCO_PSURFACE)) return -1;
  const int layer = block.gco_data[surface].header->layer_number;
  // At most 4 curves, 4 edges, 4 vertices, the solid and the face: 14 slots. They are reserved
  // before slots is read from the block, so the pointer belongs to the array that has the room.
  if (!reserve_gco_slots(&block, ngco, 14)) return -1;
  const PSURFACE* s = static_cast<const PSURFACE*>(block.gco_data[surface].entity);
  HEntity_definition* slots = block.gco_data;
  // The slot takes the record and a header of the type, or frees the
  // record: false then.
  auto put = [&](int id, int type, char usage, void* record, void (*release)(void*)) {
    // Ownership of the record passes to put in either case, so callers have nothing to free after
    // a failure.
    ENTITY_HEADER* header = record != nullptr ? create_entity_header(600, type, layer, 'm', 'y', 'y', usage) : nullptr;
    if (header == nullptr) {
      if (record != nullptr) release(record);
      return false;
    }
    slots[id].header = header;
    slots[id].entity = record;
    if (id >= block.num_ents) block.num_ents = id + 1;
    return true;
  };
  // Indexed by side, unlike curves, which is packed; a side without a curve keeps its 0.
  int edges[4] = {0, 0, 0, 0};
  std::vector<int> curves, curve_sides;
  for (int side = 0; side < 4; ++side) {
    PCURVE* curve = nullptr;
    if (psurface_boundary_pcurve(s, side, &curve) != 0) continue;
    if (!put(ngco, GCO_PCURVE, 'g', curve, [](void* r) {
          PCURVE* c = static_cast<PCURVE*>(r);
          free_pcurve(&c);
        }))
      return -1;
    curves.push_back(ngco);
    curve_sides.push_back(side);
    ++ngco;
  }
  const int i = static_cast<int>(curves.size());
  if (i == 0) return -1;
  // The slot numbers are fixed before the records exist because edges, vertices, solid and face
  // name one another. From slot 20 with three curves: curves 20 to 22, edges 23 to 25, vertices 26
  // to 28, solid 29, face 30, and ngco becomes 31.
  const int e0 = ngco, v0 = e0 + i, solid = e0 + 2 * i, face = solid + 1;
  // Every slot of the run is the solid's now, made or not.
  ngco = face + 1;
  auto free_simple = [](void* r) { free_plane(&r); };
  for (int k = 0; k < i; ++k) {
    const int faces[2] = {face, -1};
    // Edge k runs from vertex k to the next, the last one back to vertex 0. A skipped side has
    // shrunk to nearly a point, so its neighbours share one vertex there.
    const int ends[2] = {v0 + k, v0 + (k + 1) % i};
    if (!put(e0 + k, GCO_EDGE, 'g', create_edge(CREATE_EDGE_FULL, curves[static_cast<size_t>(k)], 1, faces, ends),
             free_simple))
      return -1;
    edges[curve_sides[static_cast<size_t>(k)]] = e0 + k;
  }
  for (int k = 0; k < i; ++k) {
    // The edge that starts at vertex k and the one that ends there; of four, vertex 0 lists edges
    // 0 and 3.
    const int listed[2] = {e0 + k, e0 + (k + i - 1) % i};
    const PCURVE* curve = static_cast<const PCURVE*>(slots[curves[static_cast<size_t>(k)]].entity);
    if (!put(v0 + k, GCO_VERTEX, 'g', create_vertex(CREATE_VERTEX_FULL, curve->origin, solid, 2, listed),
             [](void* r) {
               VERTEX* v = static_cast<VERTEX*>(r);
               free_vertex(&v);
             }))
      return -1;
  }
  const int one[1] = {1}, face_ids[1] = {face};
  if (!put(solid, GCO_OPENSOL, 'n', create_bsolid(CREATE_BSOLID_FULL, 1, 1, one, face_ids), [](void* r) {
        BREPSOL* b = static_cast<BREPSOL*>(r);
        free_brep(&b);
      }))
    return -1;
  // The outer knots of both directions are the limits of the parameter rectangle.
  const std::vector<double> uknots = direction_knots(s, true), vknots = direction_knots(s, false);
  if (uknots.empty() || vknots.empty()) return -1;
  const int senses[4] = {1, 1, 1, 1};
  int at = face;
  if (create_uv_rect_face(slots, block.n_alloc, solid, surface, edges, senses, uknots.front(), uknots.back(),
                          vknots.front(), vknots.back(), &at) != 0)
    return -1;
  // This face does not go through put, so its layer and the block's entity count are set by hand.
  slots[face].header->layer_number = layer;
  if (face >= block.num_ents) block.num_ents = face + 1;
  solid_slot = solid;
  return 0;
}

void read_project_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                            std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& error) {
  int element = 0, nu = 0, nv = 0;
  double direction[3], values[9];
  read_project_node(model, solid, node, element, direction, values, nu, nv, error);
  if (error != 0) {
    log_error("Error: reading project data - solid %d\n", solid);
    return;
  }
  double frame[12];
  if (plane_from_vectors(values, frame) != 0) {
    error = -1;
    return;
  }
  Catia4_entity_info info{};
  if (!pointed_element_info(model, element, "Project surface processing read error %d\n", info, error)) return;
  const double tolerance = projection_tolerance();
  // Taken before a reader moves ngco on: the entity read next begins at this slot, and later steps
  // find its faces from here.
  int s = ngco;
  bool bare_surface = false;
  if (info.type == 5) {
    const int rc = read_surface_element(model, element, info, 'n', gco_ids, block, ngco, s);
    if (rc == -2) log_error("Error: Failure to read project surface\n");
    if (rc != 0) return;
    tidy_surface(block, s, nu, nv, nullptr);
    // Only a pole net can be bounded and projected.
    if (!is_type(block, s, GCO_PSURFACE)) {
      log_error("Error: Failure to read project surface\n");
      return;
    }
    // Frame and direction are still in the node's coordinates, as the surface is, so this has to
    // come before any placing.
    if (prepare_projection_surface(frame, static_cast<PSURFACE*>(block.gco_data[s].entity), direction, tolerance) != 0)
      return;
    bare_surface = true;
  } else if (info.type == 6) {
    if (!read_face_element(model, element, info, gco_ids, block, ngco)) {
      log_error(" Error - project face - read face failure\n");
      error = -15;
      return;
    }
    const int f = first_face(block, s);
    if (f == 0) return;
    FACE* face = static_cast<FACE*>(block.gco_data[f].entity);
    forward_face_edges(block, face);
    tidy_surface(block, face->surfid, nu, nv, nullptr);
  } else if (info.type == 13) {
    if (!read_skin_element(model, element, info, "Project of CATIA skin entity not supported\n", gco_ids, block,
                           ngco))
      return;
    // A skin may hold many faces, and their surfaces are tidied one by one; a face without a
    // surface is passed over.
    for (const int f : faces_of(block, s)) {
      const int surface = face_surface(block, f);
      if (surface == 0) continue;
      log_info("Project simplification of face.  surf id %d\n", surface);
      tidy_surface(block, surface, nu, nv, nullptr);
    }
  } else {
    log_info("Projection of CATIA entity type %d not supported\n", info.type);
    log_info("Contact Vantrel Solutions for information\n");
    error = -19;
    return;
  }

  // Out of the parent's frame, then into the primitive's: a bare surface
  // by its own transform and then bounded by a face, a face or skin as a
  // whole solid.
  if (bare_surface) {
    int open_solid = 0;
    // Placing comes first, so the side curves and vertices are built from the placed poles and
    // need no transform of their own.
    if (place_surface(block, s, trasfc, traspa) != 0 || make_surface_face_solid(block, s, open_solid, ngco) != 0)
      return;
    s = open_solid;
  } else if (place_solid(block, s, trasfc, traspa) != 0) {
    return;
  }

  double placed[12];
  // Plane and direction take trasfc alone, while the geometry above goes through traspa as well.
  if (transform_plane_frame(trasfc, frame, placed) != 0) return;
  double d[3];
  place_vector(trasfc, direction, d);
  const double length2 = dot(d, d);
  // The limit is on the square, so a length below about 0.00032 counts as vanished. Written with a
  // negation, the test also stops a length that is not a number.
  if (!(length2 >= 1e-7)) return;
  const double length = std::sqrt(length2);
  for (double& v : d) v /= length;

  // For a bare surface s is now the open solid made above, so one search serves all three kinds; a
  // skin contributes its first face.
  const int face = first_face(block, s);
  if (face == 0) return;
  FEATURE_INFO* feature = create_feature_info(0);
  PPROJ* pproj = create_pproj(2600, feature, face, d, placed);
  // The feature information stays owned here and is freed whether or not the record was made.
  free_feature_info(&feature);
  if (append_primitive(solid, info.layer, PSOL_PROJECT, pproj, free_pproj, block, ngco) != 0) return;
  error = 0;
}
