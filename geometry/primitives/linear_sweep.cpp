// The linear sweep primitive as closed B-rep.
#include "geometry/primitives/linear_sweep.h"

#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/facets/bezier_pieces.h"
#include "geometry/primitives/primitive_curves.h"
#include "geometry/primitives/sweep_slots.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// A polynomial segment of `degree` over [0, 1] through degree + 1 poles
// (x, y, z each, relative to `origin`).
PCURVE* segment_pcurve(int degree, const double* poles, const double origin[3]) {
  // Poles are stored as x, y, z, weight, so pole i starts at 4 * i. All weights are 1, which makes
  // the segment polynomial even though the record is of NURBS mode.
  std::vector<double> weighted(4 * (degree + 1));
  for (int i = 0; i <= degree; ++i) {
    for (int k = 0; k < 3; ++k) weighted[4 * i + k] = poles[3 * i + k];
    weighted[4 * i + 3] = 1.0;
  }
  // The knot vector holds npoints + degree - 1 values, without an extra knot at either end. Degree
  // 1 gives {0, 1} and degree 3 gives {0, 0, 0, 1, 1, 1}; the zeros come from the vector's own
  // initialisation.
  std::vector<double> knots(2 * degree);
  for (int i = 0; i < degree; ++i) knots[degree + i] = 1.0;
  const double extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, degree, degree + 1, weighted.data(), knots.data(),
                       origin, 0, extents, 0, 0, 0, 0, 0);
}

void free_segments(std::vector<PCURVE*>& segments) {
  for (PCURVE*& s : segments)
    if (s) free_pcurve(&s);
  segments.clear();
}

// Appends one degree-1 segment per pair of neighbouring points and returns how many it added. A
// section of fewer than two points adds none, and sections are not joined to each other. On -1 the
// segments already appended stay in the vector; split_contour_to_segments removes them.
int string_segments(const STRING* string, std::vector<PCURVE*>& segments) {
  int made = 0;
  for (int s = 0; s < string->nsections; ++s) {
    const STRING_SECTION& section = string->sections[s];
    for (int i = 0; i + 1 < section.npoints; ++i) {
      const GCO_XYZ& a = section.points[i];
      const GCO_XYZ& b = section.points[i + 1];
      // The first point becomes the origin and the poles are differences from it, so the first
      // pole is zero. From (5, 0, 0) to (7, 1, 0) the poles are (0, 0, 0) and (2, 1, 0).
      const double origin[3] = {a.x, a.y, a.z};
      const double poles[6] = {0, 0, 0, b.x - a.x, b.y - a.y, b.z - a.z};
      PCURVE* segment = segment_pcurve(1, poles, origin);
      if (!segment) return -1;
      segments.push_back(segment);
      ++made;
    }
  }
  return made;
}

// Cuts a curve into polynomial pieces, one PCURVE each, and returns their number. As with
// string_segments, a failure part way leaves the finished pieces in the vector for the caller to
// roll back.
int pcurve_segments(const PCURVE* source, std::vector<PCURVE*>& segments) {
  // Trimming replaces the curve it is given, so it works on a copy and the contour curve in the
  // block keeps its full range.
  PCURVE* curve = copy_pcurve(const_cast<PCURVE**>(&source));
  if (!curve) return -1;
  if (curve->trim_flag == 1 && trim_pcurve(&curve) != 0) {
    log_error(own_text, "Pipe centre line curve cannot be trimmed\n");
    log_error(own_text, "Error in conversion\n");
    free_pcurve(&curve);
    return -1;
  }
  const int n = curve->npoints;
  std::vector<double> poles(3 * n), weights(n);
  // The fourth pole value counts as a weight just for a rational curve of form 'n'. Any other
  // curve gets weights of 1, and merge_close_knots is told by its flag that they carry no
  // information.
  const bool weighted = curve->form == 'n' && curve->rational;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) poles[3 * i + k] = curve->poles[i][k];
    weights[i] = weighted ? curve->poles[i][3] : 1.0;
  }
  const std::vector<double> knots = stored_pcurve_knots(curve);
  std::vector<double> pieces_poles;
  int pieces = 0, degree = curve->degree;
  // The pieces come back as consecutive runs of degree + 1 poles, and the degree may differ from
  // the curve's. The loop below must therefore use the returned degree, both for the stride and
  // for the new segments.
  merge_close_knots(poles.data(), n, curve->degree, knots.data(), weighted ? 1 : 0,
                    weights.data(), pieces_poles, &pieces, &degree);
  // Copied out before the working curve is freed, because each segment made below still needs it.
  // The piece poles remain relative to this origin.
  const double origin[3] = {curve->origin[0], curve->origin[1], curve->origin[2]};
  free_pcurve(&curve);
  for (int p = 0; p < pieces; ++p) {
    // With degree 3 a piece takes 12 numbers, so piece 2 starts at 3 * 2 * 4 = 24.
    PCURVE* segment = segment_pcurve(degree, &pieces_poles[3 * p * (degree + 1)], origin);
    if (!segment) return -1;
    segments.push_back(segment);
  }
  return pieces;
}

// The absolute position of pole i of a pcurve.
void pole_point(const PCURVE* curve, int i, double p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = curve->poles[i][k] + curve->origin[k];
}

// One contour solid's build.
struct Sweep_chunk {
  // State shared by the steps of one solid. The segments, neighbour tables and slot formulas must
  // be settled before any record is created, because records refer to each other by computed slot
  // number, often before the target slot is filled.
  const PLSWP* sweep = nullptr;
  // 1 when the limits are distances along the direction; any other value means the limit planes in
  // frames define the ends. orient_swept_profile may reset it to 0.
  int mode = 0;
  // Start and end limit planes, each as origin (0 to 2), first axis (3 to 5) and second axis (6 to
  // 8).
  double frames[2][9] = {};
  int base = 0;  // R
  int n = 0;     // segments
  std::vector<PCURVE*> segments;
  // Both tables hold indices into segments, counted over all domains and not from the domain's
  // start.
  std::vector<int> next, previous;  // within each domain
  std::vector<int> domain_counts;
  std::vector<double> points[2];  // start and end points, 3 per segment
  GCO_block_struct* out = nullptr;

  // Turns a number relative to the solid into a slot index of the output block. With base 0 and n
  // = 4 the start-cap edges are 13 to 16, the end-cap edges 17 to 20, the lateral edges 21 to 24,
  // the start vertices 37 to 40 and the end vertices 41 to 44, which fills the 45 slots exactly.
  int at(int relative) const { return base + relative; }
  int start_cap_edge(int k) const { return at(2 * n + 5 + k); }
  int end_cap_edge(int k) const { return at(3 * n + 5 + k); }
  int lateral_edge(int k) const { return at(4 * n + 5 + k); }
  int start_vertex(int k) const { return at(8 * n + 5 + k); }
  int end_vertex(int k) const { return at(9 * n + 5 + k); }
  int lateral_face(int k) const { return at(6 + 2 * k); }
};

// Builds the plane and face of one end (0 start, 1 end). The start cap gets sense -1 and the end
// cap 1: after orient_swept_profile the sweep runs along the contour normal, so limit planes whose
// normals agree with it give caps that both face out of the solid.
int create_swept_cap_face(Sweep_chunk& c, int end) {
  const double* frame = c.frames[end];
  double normal[3];
  if (cross_product_tol(frame + 3, frame + 6, normal, 0.001) != 0) {
    log_error(own_text, "Error in linear sweep - plane is not defined\n");
    return -1;
  }
  // The fourth plane value is -(origin . normal), which makes the plane equation zero at the
  // frame's origin.
  PLANE* plane = create_plane(PLANE_MODE_VALUES, normal[0], normal[1], normal[2],
                              -vector_dot(frame, normal), frame, frame + 3, frame + 6);
  if (!plane) return -1;
  const int surface = c.at(end == 0 ? 1 : 3);
  put_sweep_slot(c.out, surface, GCO_PLANE, plane);
  FACE* face = create_face(CREATE_FACE_FULL, c.base, surface,
                           static_cast<int>(c.domain_counts.size()), c.n, end == 0 ? -1 : 1);
  if (!face) return -1;
  put_sweep_slot(c.out, surface + 1, GCO_FACE, face);
  // Each contour domain becomes one loop of the cap. The flat edge list below can simply follow
  // segment order, because the segments were appended domain by domain.
  for (size_t d = 0; d < c.domain_counts.size(); ++d) face->nedges[d] = c.domain_counts[d];
  for (int k = 0; k < c.n; ++k) {
    face->edgeptr[k] = end == 0 ? c.start_cap_edge(k) : c.end_cap_edge(k);
    face->direction[k] = 1;
    // The (u, v) curve is measured against the axes held in the plane record and not against the
    // frame, so that it matches the surface the face refers to.
    if (cap_face_uv_curve(c.segments[k], c.sweep->direction, plane->org, plane->uvec,
                          plane->vvec, &face->edgecurve[k]) != 0)
      return -1;
  }
  return 0;
}

// The poles of a segment moved along the direction into a limit plane, as
// x, y, z triples.
int projected_poles(const PCURVE* segment, const double direction[3], const double frame[9],
                    std::vector<double>& poles) {
  poles.resize(3 * segment->npoints);
  for (int i = 0; i < segment->npoints; ++i) pole_point(segment, i, &poles[3 * i]);
  return project_onto_limit_plane(poles.data(), segment->npoints, direction, frame, frame + 3,
                                  frame + 6);
}

// Lateral face for limits given as distances: the segment is the generator and a two-point line
// the directrix. The line's ends are offsets along the direction, not positions, since the
// generator already lies at the contour's place.
int create_swept_tcyl_face(Sweep_chunk& c, int k, const int edges[4]) {
  const PLSWP* s = c.sweep;
  double ends[6];
  for (int i = 0; i < 3; ++i) {
    ends[i] = s->direction[i] * s->limit1;
    ends[3 + i] = s->direction[i] * s->limit2;
  }
  STRING* directrix = create_string(STRING_ITEM_LINE_ADDRESS, ends, STRING_ITEM_END);
  PCURVE* generator = c.segments[k];
  TCYLINDER* surface = directrix ? create_tcylinder(TCYLINDER_MODE_VALUES, s->limit1, s->limit2,
                                                    GCO_STRING, reinterpret_cast<void**>(&directrix),
                                                    GCO_PCURVE,
                                                    reinterpret_cast<void**>(&generator))
                                 : nullptr;
  if (directrix) free_string(&directrix);
  if (!surface) return -1;
  put_sweep_slot(c.out, c.at(5 + 2 * k), GCO_TCYLINDER, surface);
  FACE* face = create_face(CREATE_FACE_FULL, c.base, c.at(5 + 2 * k), 1, 4, 1);
  if (!face) return -1;
  put_sweep_slot(c.out, c.at(6 + 2 * k), GCO_FACE, face);
  // The parameter box is 0 to 1 along the segment, the range segment_pcurve gives every segment,
  // and limit1 to limit2 along the sweep.
  return fill_lateral_loop(face, edges, 0.0, 1.0, s->limit1, s->limit2) ? 0 : -1;
}

// Lateral face as a ruled surface: the segment is projected into both limit planes, and the two
// rows of poles are joined linearly. This also covers limit planes that are tilted against each
// other, where the swept length changes along the segment.
int create_swept_psurface_face(Sweep_chunk& c, int k, const int edges[4]) {
  const PCURVE* segment = c.segments[k];
  std::vector<double> rows[2];
  for (int end = 0; end < 2; ++end)
    if (projected_poles(segment, c.sweep->direction, c.frames[end], rows[end]) != 0) return -1;
  const int ncols = segment->npoints;
  const double origin[3] = {rows[0][0], rows[0][1], rows[0][2]};
  std::vector<double> poles(8 * ncols);
  for (int end = 0; end < 2; ++end)
    for (int i = 0; i < ncols; ++i) {
      // The start row comes first, then the end row, both relative to the first start pole. With 4
      // columns, end pole 1 is pole 5 and begins at 20.
      for (int j = 0; j < 3; ++j) poles[4 * (end * ncols + i) + j] = rows[end][3 * i + j] - origin[j];
      poles[4 * (end * ncols + i) + 3] = segment->poles[i][3];
    }
  const std::vector<double> uknots = stored_pcurve_knots(segment);
  const double vknots[2] = {0, 1};
  PSURFACE* surface = create_psurface(
      PSURFACE_MODE_NURBS, static_cast<short>(segment->degree), static_cast<short>(1),
      static_cast<short>(ncols), static_cast<short>(2), poles.data(), 0.0, uknots.data(), vknots,
      origin, static_cast<short>(0), static_cast<short>(0), static_cast<short>(0),
      static_cast<short>(0), static_cast<short>(0), static_cast<short>(0), static_cast<short>(0));
  if (!surface) return -1;
  put_sweep_slot(c.out, c.at(5 + 2 * k), GCO_PSURFACE, surface);
  FACE* face = create_face(CREATE_FACE_FULL, c.base, c.at(5 + 2 * k), 1, 4, 1);
  if (!face) return -1;
  put_sweep_slot(c.out, c.at(6 + 2 * k), GCO_FACE, face);
  return fill_lateral_loop(face, edges, uknots.front(), uknots.back(), 0.0, 1.0) ? 0 : -1;
}

int create_swept_faces(Sweep_chunk& c) {
  if (create_swept_cap_face(c, 0) != 0 || create_swept_cap_face(c, 1) != 0) return -1;
  for (int k = 0; k < c.n; ++k) {
    // The loop goes round the four-sided face: along the start edge, up the lateral edge where the
    // next segment starts, the end edge, and the segment's own lateral edge. For the last segment
    // of a domain, next wraps to the first, which closes the ring of faces.
    const int edges[4] = {c.start_cap_edge(k), c.lateral_edge(c.next[k]), c.end_cap_edge(k),
                          c.lateral_edge(k)};
    const int result = c.mode == 1 ? create_swept_tcyl_face(c, k, edges)
                                   : create_swept_psurface_face(c, k, edges);
    if (result != 0) return -1;
  }
  return 0;
}

// Each segment contributes three edges: one on each cap and the lateral one at its start. The
// lateral edge at its far end belongs to the next segment, so no edge is made twice.
int create_swept_edges(Sweep_chunk& c) {
  const int n = c.n;
  for (int k = 0; k < n; ++k) {
    for (int end = 0; end < 2; ++end) {
      PCURVE* curve = nullptr;
      if (project_pcurve_on_plane(c.segments[k], c.frames[end], c.sweep->direction, &curve) != 0)
        return -1;
      // The curve goes into its slot before the edge that names it is created. The factor 5 + end
      // selects the start-cap or the end-cap curve range.
      put_sweep_slot(c.out, c.at((5 + end) * n + 5 + k), GCO_PCURVE, curve);
      const int faces[2] = {c.at(end == 0 ? 2 : 4), c.lateral_face(k)};
      const int vertices[2] = {end == 0 ? c.start_vertex(k) : c.end_vertex(k),
                               end == 0 ? c.start_vertex(c.next[k]) : c.end_vertex(c.next[k])};
      EDGE* edge = create_edge(CREATE_EDGE_FULL, c.at((5 + end) * n + 5 + k), 2, faces, vertices);
      if (!edge) return -1;
      put_sweep_slot(c.out, end == 0 ? c.start_cap_edge(k) : c.end_cap_edge(k), GCO_EDGE, edge);
    }
    double line[6];
    for (int i = 0; i < 3; ++i) {
      line[i] = c.points[0][3 * k + i];
      line[3 + i] = c.points[1][3 * k + i];
    }
    STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END);
    if (!string) return -1;
    put_sweep_slot(c.out, c.at(7 * n + 5 + k), GCO_STRING, string);
    // The lateral edge stands at the start of segment k, so it separates that segment's face from
    // the previous one. In a domain of a single segment both entries are the same face.
    const int faces[2] = {c.lateral_face(k), c.lateral_face(c.previous[k])};
    const int vertices[2] = {c.start_vertex(k), c.end_vertex(k)};
    EDGE* edge = create_edge(CREATE_EDGE_FULL, c.at(7 * n + 5 + k), 2, faces, vertices);
    if (!edge) return -1;
    put_sweep_slot(c.out, c.lateral_edge(k), GCO_EDGE, edge);
  }
  return 0;
}

// Three edges meet at each vertex: the cap edge arriving from the previous segment, the lateral
// edge and the cap edge leaving along segment k. In a domain of one segment the arriving and
// leaving cap edges are the same id.
int create_swept_vertices(Sweep_chunk& c) {
  for (int k = 0; k < c.n; ++k)
    for (int end = 0; end < 2; ++end) {
      const int p = c.previous[k];
      const int edges[3] = {end == 0 ? c.start_cap_edge(p) : c.end_cap_edge(p), c.lateral_edge(k),
                            end == 0 ? c.start_cap_edge(k) : c.end_cap_edge(k)};
      VERTEX* vertex = create_vertex(CREATE_VERTEX_FULL, &c.points[end][3 * k], c.base, 3, edges);
      if (!vertex) return -1;
      put_sweep_slot(c.out, end == 0 ? c.start_vertex(k) : c.end_vertex(k), GCO_VERTEX, vertex);
    }
  return 0;
}

// Swaps the limits when the sweep runs against the contour plane's normal.
void orient_swept_profile(Sweep_chunk& c, const double contour_axes[9]) {
  double n[3], d[3];
  vector_cross(contour_axes + 3, contour_axes + 6, n);
  // The first segment's start point is enough for the test, since all points travel along the same
  // direction.
  vec_sub(&c.points[1][0], &c.points[0][0], d);
  if (vector_dot(d, n) >= 0) return;
  for (int i = 0; i < 9; ++i) std::swap(c.frames[0][i], c.frames[1][i]);
  std::swap(c.points[0], c.points[1]);
  // After the swap limit1 and limit2 no longer match start and end, so the lateral faces must be
  // ruled between the swapped frames. Limits 0 and -5 along the contour normal take this path: the
  // start becomes the plane at -5 and the end the one at 0.
  c.mode = 0;
}

// Appends one complete solid to out. The order matters: segments first, since their count fixes
// the slot numbering, then the slots, the limit points, the orientation, and last the records. On
// failure out may be left partly filled; create_swept_brep discards it.
int build_contour_solid(const HEntity_definition* primitive, const PLSWP* sweep,
                        const CONT_SOL* csol, GCO_block_struct* block, GCO_block_struct* out) {
  Sweep_chunk c;
  c.sweep = sweep;
  c.mode = sweep->limit_flag;
  for (int i = 0; i < 9; ++i) {
    c.frames[0][i] = sweep->frame1[i];
    c.frames[1][i] = sweep->frame2[i];
  }
  c.out = out;
  for (int d = 0; d < csol->ndoms; ++d) {
    const CONT_DOM* dom = csol->doms[d];
    std::vector<int> per_curve;
    const size_t first = c.segments.size();
    // A failed split has already removed its own segments; those of earlier domains are still held
    // here and are freed before returning.
    if (split_contour_to_segments(dom->ncurves, dom->curve_ids, block, c.segments, per_curve) !=
        0) {
      free_segments(c.segments);
      return -1;
    }
    const int count = static_cast<int>(c.segments.size() - first);
    c.domain_counts.push_back(count);
    for (int i = 0; i < count; ++i) {
      // Neighbours wrap inside the domain. With first = 4 and count = 3, the next of 6 is 4 and
      // the previous of 4 is 6.
      c.next.push_back(static_cast<int>(first) + (i + 1) % count);
      c.previous.push_back(static_cast<int>(first) + (i + count - 1) % count);
    }
  }
  c.n = static_cast<int>(c.segments.size());
  if (c.n < 1) {
    free_segments(c.segments);
    return -1;
  }
  // Read before the slots are opened, so it is the index of the first new one.
  c.base = out->num_ents;
  int result = open_sweep_slots(primitive, out, 10 * c.n + 5) ? 0 : -1;
  for (int end = 0; result == 0 && end < 2; ++end) {
    c.points[end].resize(3 * c.n);
    // Just the start of each segment is stored; its end is taken to be the start of the next. The
    // contour curves must therefore run head to tail and close within their domain.
    for (int k = 0; k < c.n; ++k) pole_point(c.segments[k], 0, &c.points[end][3 * k]);
    // Here the points are shifted by the limit distances, while the cap curves are projected onto
    // the frames. In this mode the frames must describe the same two planes, or vertices and cap
    // edges would not meet.
    if (c.mode == 1) {
      const double value = end == 0 ? sweep->limit1 : sweep->limit2;
      for (int k = 0; k < c.n; ++k)
        for (int i = 0; i < 3; ++i) c.points[end][3 * k + i] += sweep->direction[i] * value;
    } else if (project_onto_limit_plane(c.points[end].data(), c.n, sweep->direction,
                                        c.frames[end], c.frames[end] + 3,
                                        c.frames[end] + 6) != 0) {
      result = -1;
    }
  }
  if (result == 0) {
    // Must precede every record below, because the caps, edges and vertices read the frames,
    // points and mode that it may change.
    orient_swept_profile(c, sweep->contour->plane_axes);
    std::vector<int> faces(c.n + 2);
    // Faces occupy the even relative slots: 2 and 4 for the caps, then 6, 8 and so on for the
    // segments. The list can be written now although the faces do not exist yet.
    for (int f = 0; f < c.n + 2; ++f) faces[f] = c.at(2 * f + 2);
    const int nfaces = c.n + 2;
    BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &nfaces, faces.data());
    if (solid)
      put_sweep_slot(out, c.base, GCO_BREPSOL, solid);
    else
      result = -1;
  }
  if (result == 0 && create_swept_faces(c) != 0) result = -1;
  if (result == 0 && create_swept_edges(c) != 0) result = -1;
  if (result == 0 && create_swept_vertices(c) != 0) result = -1;
  free_segments(c.segments);
  return result;
}

}  // namespace

// All or nothing for the segments: on failure the vector returns to its length at entry, and
// segments the caller had before are untouched. per_curve is not rolled back, so its counts are
// meaningful just after a result of 0.
int split_contour_to_segments(int count, const int* curve_ids, GCO_block_struct* block,
                              std::vector<PCURVE*>& segments, std::vector<int>& per_curve) {
  const size_t first = segments.size();
  for (int i = 0; i < count; ++i) {
    // A missing id list yields -1, which falls outside the block and ends in the unsupported-curve
    // message with type 0.
    const int id = curve_ids ? curve_ids[i] : -1;
    const HEntity_definition* slot =
        id >= 0 && id < block->num_ents ? &block->gco_data[id] : nullptr;
    const int type = slot && slot->header ? gco_dispatch_type(slot->header->entity_type) : 0;
    int made = -1;
    if (type == GCO_STRING && slot->entity)
      made = string_segments(static_cast<const STRING*>(slot->entity), segments);
    else if (type == GCO_PCURVE && slot->entity)
      made = pcurve_segments(static_cast<const PCURVE*>(slot->entity), segments);
    else {
      log_error(own_text, "Error - unsupported curve for split contour");
      log_error(" - type %d\n", slot && slot->header ? slot->header->entity_type : 0);
    }
    if (made < 0) {
      for (size_t k = first; k < segments.size(); ++k) free_pcurve(&segments[k]);
      segments.resize(first);
      return -1;
    }
    per_curve.push_back(made);
  }
  return 0;
}

// Works in place, and both checks come before the first point is moved, so a failure leaves the
// points unchanged.
int project_onto_limit_plane(double* points, int count, const double direction[3],
                             const double origin[3], const double first_axis[3],
                             const double second_axis[3]) {
  double normal[3];
  if (cross_product_tol(first_axis, second_axis, normal, 0.001) != 0) {
    log_error(own_text, "Error in linear sweep - plane is not defined\n");
    return -1;
  }
  const double along = vector_dot(normal, direction);
  if (std::fabs(along) < 0.001) {
    log_error(own_text, "Error in linear sweep - sweep vector is parallel to plane\n");
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    double* p = points + 3 * i;
    double offset[3];
    vec_sub(p, origin, offset);
    // The offset along the normal is divided by the direction's share of the normal, giving the
    // distance to travel. For the plane z = 4, direction (0.6, 0, 0.8) and point (0, 0, 0), t is
    // -4 / 0.8 = -5 and the point lands on (3, 0, 4).
    const double t = vector_dot(offset, normal) / along;
    for (int k = 0; k < 3; ++k) p[k] -= direction[k] * t;
  }
  return 0;
}

// Moving the poles moves the whole curve, because a parallel projection onto a plane is an affine
// map. That is why weights, knots and range carry over unchanged, and the edge keeps the segment's
// parametrisation.
int project_pcurve_on_plane(const PCURVE* segment, const double frame[9],
                            const double direction[3], PCURVE** out) {
  std::vector<double> points;
  if (projected_poles(segment, direction, frame, points) != 0) return -1;
  const int n = segment->npoints;
  const double origin[3] = {points[0], points[1], points[2]};
  std::vector<double> poles(4 * n);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = points[3 * i + k] - origin[k];
    poles[4 * i + 3] = segment->poles[i][3];
  }
  const std::vector<double> knots = stored_pcurve_knots(segment);
  *out = create_pcurve(PCURVE_MODE_NURBS, segment->degree, n, poles.data(), knots.data(), origin,
                       segment->trim_flag, segment->extents, segment->uniform, segment->rational,
                       segment->extra_flags[0], segment->extra_flags[1], segment->extra_flags[2]);
  return *out ? 0 : -1;
}

int cap_face_uv_curve(const PCURVE* segment, const double direction[3], const double origin[3],
                      const double first_axis[3], const double second_axis[3], PCURVE** out) {
  const int n = segment->npoints;
  std::vector<double> points(3 * n);
  for (int i = 0; i < n; ++i) pole_point(segment, i, &points[3 * i]);
  if (project_onto_limit_plane(points.data(), n, direction, origin, first_axis, second_axis) != 0)
    return -1;
  std::vector<double> poles(4 * n);
  for (int i = 0; i < n; ++i) {
    double offset[3];
    vec_sub(&points[3 * i], origin, offset);
    // The plane coordinates are dot products with the two axes, which presumes unit axes at right
    // angles. With origin (1, 1, 0) and the x and y axes, the point (4, 3, 0) becomes (3, 2, 0).
    poles[4 * i] = vector_dot(offset, first_axis);
    poles[4 * i + 1] = vector_dot(offset, second_axis);
    poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = segment->poles[i][3];
  }
  const std::vector<double> knots = stored_pcurve_knots(segment);
  const double zero[3] = {0, 0, 0};
  *out = create_pcurve(PCURVE_MODE_NURBS, segment->degree, n, poles.data(), knots.data(), zero,
                       segment->trim_flag, segment->extents, segment->uniform, segment->rational,
                       segment->extra_flags[0], segment->extra_flags[1], segment->extra_flags[2]);
  return *out ? 0 : -1;
}

// Appends every contour solid to the same output block, so one failure discards the solids already
// built as well. An output block that already has data is refused and left as it is.
int create_swept_brep(const HEntity_definition* primitive, GCO_block_struct* block,
                      GCO_block_struct* out) {
  if (!primitive || !primitive->header || !primitive->entity || !block || !out || out->gco_data)
    return -1;
  if (gco_dispatch_type(primitive->header->entity_type) != GCO_PRIMSOL) return -1;
  const PRIMSOL* psol = static_cast<const PRIMSOL*>(primitive->entity);
  if (psol->prim_type != PSOL_PRISM || !psol->primitive) return -1;
  const PLSWP* sweep = static_cast<const PLSWP*>(psol->primitive);
  const CONT_DEF* contour = sweep->contour;
  if (!contour || contour->ncsols < 1) return 0;
  for (int s = 0; s < contour->ncsols; ++s) {
    if (build_contour_solid(primitive, sweep, contour->csols[s], block, out) != 0) {
      free_gco_block(out);
      *out = GCO_block_struct{};
      return -1;
    }
  }
  return 0;
}
