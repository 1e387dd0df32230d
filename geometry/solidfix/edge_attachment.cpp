// Edge curves attached to their vertices, and one-face edges refitted
// onto their surface.
#include "geometry/solidfix/edge_attachment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/curves/curve_massage.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/surface/curve_on_surface_points.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The EDGE of the record and the VERTEX records of its two ends; false
// when one of them is missing.
bool edge_and_vertices(GCO_block_struct* block, const EDGE_CHECK_REC& edge, const VERTEX_CHECK_REC* vertices,
                       EDGE** e, VERTEX** v0, VERTEX** v1) {
  // start_vertex and end_vertex are indices into the `vertices` array, not slot ids; the slot id
  // is the vertex_id found there. Only negative indices are turned away here, so the array must be
  // long enough for the others.
  if (!block || !vertices || edge.start_vertex < 0 || edge.end_vertex < 0) return false;
  HEntity_definition* slots = block->gco_data;
  *e = static_cast<EDGE*>(typed_record(slots, block->num_ents, edge.edge_id, GCO_EDGE));
  *v0 = static_cast<VERTEX*>(typed_record(slots, block->num_ents, vertices[edge.start_vertex].vertex_id, GCO_VERTEX));
  *v1 = static_cast<VERTEX*>(typed_record(slots, block->num_ents, vertices[edge.end_vertex].vertex_id, GCO_VERTEX));
  return *e && *v0 && *v1;
}

// The curve slot of an id, or null.
HEntity_definition* curve_slot(GCO_block_struct* block, int id) {
  if (!block || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition* slot = &block->gco_data[id];
  return slot->header && slot->entity ? slot : nullptr;
}

// Puts a new record of type `type` into the slot, the old one freed.
void replace_slot_record(GCO_block_struct* block, int id, void* record, int type) {
  // The slot and its header stay, so a slot pointer taken before remains usable, but its entity
  // must be read again.
  free_entity_data(block->gco_data, id);
  block->gco_data[id].entity = record;
  block->gco_data[id].header->entity_type = type;
}

// The parameter of the point on a new curve in the convention
// set_gco_curve_range reads: a conic's angle, a pcurve's knot parameter,
// the normalised parameter along a string's first section.
int range_param(void* curve, int type, const double point[3], double* param) {
  double foot[3], distance = 0;
  if (project_point_to_curve(curve, type, point, foot, param, &distance) != 0) return -1;
  // Projection onto a string counts in points, which the division turns into 0 to 1: on a section
  // of 5 points the parameter 2.5 becomes 2.5 / 4 = 0.625.
  if (type == GCO_STRING) {
    const auto* s = static_cast<const STRING*>(curve);
    if (s->nsections < 1 || s->sections[0].npoints < 2) return -1;
    *param /= s->sections[0].npoints - 1;
  }
  return 0;
}

// Releases a curve record that no slot holds.
void free_curve_record(void* curve, int type) {
  // For a curve that was made but did not reach a slot; once replace_slot_record has taken it, the
  // block owns it and it must not be freed here.
  if (type == GCO_CONIC) {
    auto* c = static_cast<CONIC*>(curve);
    free_conic(&c);
  } else if (type == GCO_STRING) {
    auto* s = static_cast<STRING*>(curve);
    free_string(&s);
  } else if (type == GCO_PCURVE) {
    auto* p = static_cast<PCURVE*>(curve);
    free_pcurve(&p);
  }
}

// Moves the vertex onto the surface and the curve of its other edge, with
// the parameter of direction k held at its value in uv; its point becomes
// the surface point at the converged (u, v).  0, or -1.
int move_vertex_onto_surface(GCO_block_struct* block, int surface, int edge_id, VERTEX* vertex, int k,
                             double uv[2], double point[3]) {
  // Exactly two edges must meet at the vertex. Then the other edge is the one list entry that is
  // not this edge, and its curve is the one the vertex has to stay on.
  if (vertex->ncurves != 2 || !vertex->edgelist) return -1;
  const int other = vertex->edgelist[0] != edge_id ? vertex->edgelist[0] : vertex->edgelist[1];
  const EDGE* e = static_cast<const EDGE*>(typed_record(block->gco_data, block->num_ents, other, GCO_EDGE));
  if (!e) return -1;
  HEntity_definition* slot = curve_slot(block, e->curvid);
  if (!slot) return -1;
  const int type = gco_dispatch_type(slot->header->entity_type);
  double foot[3], param = 0, distance = 0;
  // Used only for the parameter on the other curve, from which the search below starts.
  if (project_point_to_curve(slot->entity, type, point, foot, &param, &distance) != 0) return -1;
  // The fifth pass's point is taken also when the search has not converged.
  if (converge_point_on_surface(slot->entity, type, block, surface, k, uv, point, 1e-8, &param) < 0) return -1;
  double org[3];
  // The vertex takes the point evaluated from the surface at the final (u, v), so it lies on the
  // surface itself and not merely close to it.
  if (eval_gco_surface(block, surface, 1, uv, org) != 0) return -1;
  vec_copy(org, vertex->org);
  return 0;
}

}  // namespace

// Replaces the edge's curve by a curve of constant u or v when its image on the surface is nearly
// such a line. The steps before the slot is replaced can return -1 with the edge still on its old
// curve, which fit_open_edge_curve then fits instead.
int replace_open_edge_by_iso_curve(GCO_block_struct* block, double t, EDGE_CHECK_REC edge,
                                   VERTEX_CHECK_REC* vertices) {
  EDGE* e = nullptr;
  VERTEX* v[2] = {nullptr, nullptr};
  if (!edge_and_vertices(block, edge, vertices, &e, &v[0], &v[1])) return -1;
  const int surface = edge.surface1;

  // 1. The edge in the surface's (u, v) plane must be one straight piece.
  double ends[6];
  PCURVE* image = nullptr;
  if (create_edge_curve(block, surface, e->curvid, 1, ends, &image) != 0 || !image) {
    free_pcurve(&image);
    return -1;
  }
  // Only an image of exactly two poles passes; three or more mean that it bends or has several
  // pieces.
  if (image->npoints < 2 || image->npoints >= 3) {
    free_pcurve(&image);
    return -1;
  }
  // Poles are stored relative to the curve's origin, so it is added to get the real (u, v). The
  // four values are copied out because the image is freed next.
  const double ua = image->poles[0][0] + image->origin[0], va = image->poles[0][1] + image->origin[1];
  const double ub = image->poles[1][0] + image->origin[0], vb = image->poles[1][1] + image->origin[1];
  free_pcurve(&image);

  // 2. A line of constant u or of constant v.
  int direction = 0;
  double value = 0;
  double uv[4];
  // One parameter has to change more than ten times as much as the other. From (0.30, 0) to (0.32,
  // 0.5) the changes are 0.02 and 0.5, and 0.5 > 0.2 gives a line of constant u at 0.31. A slanted
  // line, or an image shrunk to a point, passes neither test and ends in -1.
  if (std::fabs(vb - va) > 10 * std::fabs(ub - ua)) {
    direction = 1;
    value = 0.5 * (ua + ub);
    const double line[4] = {value, va, value, vb};
    std::copy(line, line + 4, uv);
  } else if (std::fabs(ub - ua) > 10 * std::fabs(vb - va)) {
    direction = 2;
    value = 0.5 * (va + vb);
    const double line[4] = {ua, value, ub, value};
    std::copy(line, line + 4, uv);
  } else {
    return -1;
  }

  // 3. The vertices onto the line's ends.
  double points[6];
  if (eval_gco_surface(block, surface, 2, uv, points) != 0) return -1;
  for (int k = 0; k < 2; ++k) {
    // A vertex within t of its line end stays where it is, and the surface point is kept for
    // cutting the curve. Otherwise the vertex is moved, and its new place becomes the point to cut
    // at.
    if (point_distance(v[k]->org, points + 3 * k) <= t) continue;
    if (move_vertex_onto_surface(block, surface, edge.edge_id, v[k], direction, uv + 2 * k, points + 3 * k) != 0)
      return -1;
    vec_copy(v[k]->org, points + 3 * k);
  }

  // 4. The iso curve in the edge's slot, cut between the vertices.
  int type = 0;
  void* iso = nullptr;
  if (surface_iso_curve(block, surface, direction, value, 0, &type, &iso) != 0 || !iso) return -1;
  double t0 = 0, t1 = 0;
  // The new curve is still in no slot here, so a failure has to release it.
  if (range_param(iso, type, points, &t0) != 0 || range_param(iso, type, points + 3, &t1) != 0) {
    free_curve_record(iso, type);
    return -1;
  }
  // From here on the edge's former curve is gone, and both parameters had to be found before this.
  replace_slot_record(block, e->curvid, iso, type);
  // The range needs its lower end first, and the reversal then restores the edge's sense. With t0
  // = 0.8 and t1 = 0.3 the curve is cut to 0.3 to 0.8 and turned round, so that it starts at the
  // start vertex.
  const int result = set_gco_curve_range(block, e->curvid, std::fmin(t0, t1), std::fmax(t0, t1));
  if (t0 > t1) reverse_curve(&block->gco_data[e->curvid]);
  return result;
}

// Tries the iso curve first and fits the existing curve only when that returns nonzero. The fit
// turns the curve into a pcurve in its slot, puts its end poles on the vertices and hands the
// poles over to be fitted to the surface.
int fit_open_edge_curve(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  if (replace_open_edge_by_iso_curve(block, t, edge, vertices) == 0) return 0;
  EDGE* e = nullptr;
  VERTEX* v0 = nullptr;
  VERTEX* v1 = nullptr;
  if (!edge_and_vertices(block, edge, vertices, &e, &v0, &v1)) return -1;
  HEntity_definition* slot = curve_slot(block, e->curvid);
  if (!slot) return -1;

  // The curve as a PCURVE in its slot.
  const int type = gco_dispatch_type(slot->header->entity_type);
  if (type == GCO_CONIC || type == GCO_STRING) {
    PCURVE* converted = nullptr;
    const int rc = type == GCO_CONIC ? conic_to_pcurve(static_cast<CONIC*>(slot->entity), &converted)
                                     : string_to_pcurve(static_cast<STRING*>(slot->entity), &converted);
    if (rc != 0 || !converted) {
      free_pcurve(&converted);
      return -1;
    }
    // The conversion has read the conic or string by now, so its record may be freed. `slot` still
    // points to the same slot and finds the pcurve through its entity below.
    replace_slot_record(block, e->curvid, converted, GCO_PCURVE);
  } else if (type != GCO_PCURVE) {
    return -1;
  }
  auto** curve = reinterpret_cast<PCURVE**>(&slot->entity);
  // Trimming comes before the poles are read, so that the first and last pole are the ends of the
  // part in use. It works through the slot's own pointer, so the curve is fetched from there
  // afterwards.
  if (trim_pcurve(curve) != 0) return -1;
  PCURVE* c = *curve;
  const int n = c->npoints;
  if (n < 2) return -1;

  // Its poles with the ends on the vertices, fitted onto the surface.
  std::vector<double> poles(3 * static_cast<std::size_t>(n)), weights(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The poles are handed over in model coordinates, with the origin added, because the vertex
    // points that replace the two end poles are in model coordinates too. The fourth value of a
    // pole is its weight.
    for (int k = 0; k < 3; ++k) poles[3 * static_cast<std::size_t>(i) + k] = c->poles[i][k] + c->origin[k];
    weights[static_cast<std::size_t>(i)] = c->poles[i][3];
  }
  vec_copy(v0->org, poles.data());
  vec_copy(v1->org, poles.data() + 3 * (n - 1));
  // A pcurve here has npoints + degree - 1 knots: 4 poles of degree 3 give 6. The copy keeps the
  // knots independent of the curve, which is passed to the fit as well.
  const std::vector<double> knots(c->knots, c->knots + n + c->degree - 1);
  return massage_points_fit(block, edge.surface1, -1, c, t, n, c->degree, knots.data(), poles.data(),
                            weights.data(), c->rational, 0);
}

// Changes only the two end angles, never the conic's shape, and each end on its own. It returns 0
// also when nothing could be found or changed.
int attach_conic_to_vertices(GCO_block_struct* block, int curve, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices) {
  EDGE* e = nullptr;
  VERTEX* v0 = nullptr;
  VERTEX* v1 = nullptr;
  if (!edge_and_vertices(block, edge, vertices, &e, &v0, &v1)) return 0;
  auto* conic = static_cast<CONIC*>(typed_record(block->gco_data, block->num_ents, curve, GCO_CONIC));
  if (!conic) return 0;
  double foot[3], a = 0, b = 0, distance = 0;
  if (project_point_to_conic_form(conic, v0->org, foot, &a, &distance) != 0 ||
      project_point_to_conic_form(conic, v1->org, foot, &b, &distance) != 0)
    return 0;
  const double s = conic->start_angle, en = conic->end_angle;
  // An end may grow by less than 1 but shrink by less than 0.1 in the conic's angle. With a start
  // of 0.5, a vertex at 0.2 or 0.55 is taken, while one at 0.7 leaves the start alone. Differences
  // inward of up to 1e-12 count as no change.
  if ((s - 1 < a && a < s) || (s + 1e-12 < a && a < s + 0.1)) {
    if (fix_debug_flag) log_debug("conic %d start change from %-.8f to %-.8f\n", curve, s, a);
    conic->start_angle = a;
  }
  if ((en < b && b < en + 1) || (en - 0.1 < b && b < en - 1e-12)) {
    if (fix_debug_flag) log_debug("conic %d end change from %-.8f to %-.8f\n", curve, en, b);
    conic->end_angle = b;
  }
  return 0;
}

// Moves the string's end points onto the vertices. The string may run against the edge, so the
// projected parameters decide which vertex belongs to which end.
int attach_string_to_vertices(GCO_block_struct* block, int curve, EDGE_CHECK_REC edge,
                              VERTEX_CHECK_REC* vertices) {
  EDGE* e = nullptr;
  VERTEX* v0 = nullptr;
  VERTEX* v1 = nullptr;
  if (!edge_and_vertices(block, edge, vertices, &e, &v0, &v1)) return 0;
  auto* string = static_cast<STRING*>(typed_record(block->gco_data, block->num_ents, curve, GCO_STRING));
  if (!string) return 0;
  double foot[3], ts = 0, te = 0, distance = 0;
  if (project_point_to_string(string, v0->org, foot, &ts, &distance) != 0 ||
      project_point_to_string(string, v1->org, foot, &te, &distance) != 0)
    return 0;
  // Both parameters are found before either point is set, since moving one end would alter the
  // string that the other is projected on. Equal parameters count as running against the edge.
  const bool along = te > ts;
  set_string_point(string, along ? v0->org : v1->org, 0);
  set_string_point(string, along ? v1->org : v0->org, 1);
  return 0;
}

// Cuts the pcurve between the projections of the two vertices and then sets its ends exactly on
// them. Only a failing trim gives -1; an edge that cannot be handled is left alone with 0.
int attach_pcurve_to_vertices(GCO_block_struct* block, int curve, EDGE_CHECK_REC edge,
                              VERTEX_CHECK_REC* vertices) {
  EDGE* e = nullptr;
  VERTEX* v0 = nullptr;
  VERTEX* v1 = nullptr;
  if (!edge_and_vertices(block, edge, vertices, &e, &v0, &v1)) return 0;
  // With one vertex at both ends the two projections coincide and would leave no range to cut to.
  if (vertices[edge.start_vertex].vertex_id == vertices[edge.end_vertex].vertex_id) return 0;
  auto* pcurve = static_cast<PCURVE*>(typed_record(block->gco_data, block->num_ents, curve, GCO_PCURVE));
  if (!pcurve || pcurve->npoints < 2) return 0;
  double foot[3], ts = 0, te = 0, distance = 0;
  if (project_point_to_pcurve(pcurve, v0->org, foot, &ts, &distance) != 0 ||
      project_point_to_pcurve(pcurve, v1->org, foot, &te, &distance) != 0)
    return 0;

  // A closed curve met the wrong way round is taken over its seam.
  const int n = pcurve->npoints;
  if (ts > te && pcurve->knots) {
    bool closed = true;
    // The end poles share one origin, so they can be compared without adding it. Each coordinate
    // may differ by up to 0.001.
    for (int k = 0; k < 3; ++k)
      if (std::fabs(pcurve->poles[0][k] - pcurve->poles[n - 1][k]) > 0.001) closed = false;
    if (closed) {
      const double first = pcurve->knots[0], last = pcurve->knots[n + pcurve->degree - 2];
      const double span = last - first;
      // The parameter is moved by one full span so that the range runs over the seam. With knots
      // from 0 to 1, ts = 0.9 and te = 0.1 become -0.1 to 0.1, while ts = 0.4 and te = 0.2 become
      // 0.4 to 1.2.
      if (ts > 0.5 * (first + last))
        ts -= span;
      else
        te += span;
    }
  }
  const VERTEX* first_vertex = v0;
  const VERTEX* last_vertex = v1;
  if (ts < te) {
    pcurve->extents[0] = ts;
    pcurve->extents[1] = te;
  } else {
    // The curve runs against the edge: the extents must still rise, so the vertices are swapped
    // along with them and each end gets the vertex that was projected there.
    pcurve->extents[0] = te;
    pcurve->extents[1] = ts;
    first_vertex = v1;
    last_vertex = v0;
  }
  // Marks the extents as a range to cut to, so it has to be set before the trim.
  pcurve->trim_flag = 1;
  auto** slot_curve = reinterpret_cast<PCURVE**>(&block->gco_data[curve].entity);
  if (trim_pcurve(slot_curve) != 0) return -1;
  // Uses the pointer in the slot, which the trim was given to work on, and not the earlier
  // `pcurve`. The ends are set last, because a trim ends at the projected points, which need not
  // be the vertices themselves.
  set_pcurve_end(*slot_curve, 0, first_vertex->org);
  set_pcurve_end(*slot_curve, 1, last_vertex->org);
  return 0;
}
