// Edge spikes of faces: found by their edge-edge widths, cut back along the
// neighbour they run along, and the neighbour's curve trimmed to its new
// vertices.
#include "psbody/repairs/face_fix_spikes.h"

#include <algorithm>
#include <cmath>

#include "gco/access/attribute_rows.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/edge_curve_ends.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "math/vectors.h"
#include "psbody/repairs/face_fix_slivers.h"
#include "runtime/core/progress.h"

namespace {

// Removes edges that stick out of a face's loop and run back along the edge next to them.
// fix_face_all_edge_edge_width goes through the widths and hands each narrow edge to
// fix_edge_spike, which samples it and tests the samples against the neighbours at its two ends.
// If the spike's tip reaches the neighbour's far end, both uses leave the face; otherwise the
// neighbour is cut at the tip and its curve trimmed. When a face lies behind the neighbour and the
// corner remains, the spike takes over the stretch given up there. Positions shift with each
// repair, so edges are looked up again by id.
constexpr double two_pi = 6.283185307179586;

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.needs_entity = true, .raw = true});
}

// The flat index of the face's first use of the edge; -1 when none.
int use_index(const FACE* f, int edge) {
  int domain = 0, position = 0, index = 0;
  return f && find_in_edge_list(f, edge, &domain, &position, &index) == 0 ? index : -1;
}

int other_face(const EDGE* e, int face) {
  if (e->faceid[0] != face) return e->nface > 0 ? e->faceid[0] : -1;
  return e->nface > 1 ? e->faceid[1] : -1;
}

// nface is tested before each slot, so an id left in an unused slot does not count.
bool bounds_face(const EDGE* e, int face) {
  return (e->nface > 0 && e->faceid[0] == face) || (e->nface > 1 && e->faceid[1] == face);
}

double polyline_length(const std::vector<double>& p) {
  double s = 0;
  // Points are packed as x, y, z. An empty list or a single point has length 0.
  for (size_t i = 3; i + 2 < p.size(); i += 3) s += point_distance(&p[i - 3], &p[i]);
  return s;
}

// How the samples lie along an edge: along it all within the tolerance
// and its range widened by 0.001 of its length, some strictly inside the
// range, some in the widened margins.
struct Along {
  // A failed test leaves all three false. inside separates a real overlap from samples that only
  // touch the zone around one end.
  bool along = false, inside = false, beyond = false;
};

Along test_along(GCO_block_struct* block, int edge, const std::vector<double>& samples, double tolerance) {
  Along r;
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  double range[2] = {0, 0};
  if (!e || edge_param_range(block, edge, range) != 0) return r;
  // An edge over 0 to 2 gets a margin of 0.002 and takes feet from -0.002 to 2.002, so a sample
  // just past a shared vertex does not spoil the test.
  const double margin = 0.001 * (range[1] - range[0]);
  for (size_t i = 0; i + 2 < samples.size(); i += 3) {
    double foot[3], t = 0, d = 0;
    // One sample that cannot be projected or lies off the edge ends the test with an empty result;
    // along therefore speaks for the whole list.
    if (project_point_gco_curve(block, e->curvid, &samples[i], foot, &t, &d) != 0) return Along{};
    if (!(d <= tolerance) || t < range[0] - margin || t > range[1] + margin) return Along{};
    if (t > range[0] && t < range[1]) r.inside = true;
    else r.beyond = true;
  }
  r.along = true;
  return r;
}

void unlink(GCO_block_struct* block, int vertex, int edge) {
  if (VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX)) remove_id_from_list(v, edge);
}

}  // namespace

int sample_face_edge(GCO_block_struct* block, int face, int position, double conic_factor, int conic_minimum,
                     std::vector<double>& points) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || position < 0 || position >= face_edge_total(f)) return -1;
  const EDGE* e = brep_record<EDGE>(block, f->edgeptr[position], GCO_EDGE);
  if (!e) return -1;
  double range[2] = {0, 0};
  if (edge_param_range(block, f->edgeptr[position], range) != 0) return -1;
  const double D = range[1] - range[0];
  int n = 10;
  switch (slot_type(block, e->curvid)) {
    case GCO_CONIC:
      // The number of points grows with the angle swept: a factor of 5 and a quarter turn give 5 x
      // 1.5708 + 2 = 9.85, cut down to 9, unless the minimum is higher.
      n = std::max(conic_minimum, static_cast<int>(conic_factor * std::fabs(D) + 2));
      break;
    case GCO_STRING:
      n = 5;
      break;
    case GCO_PCURVE:
      n = brep_record<PCURVE>(block, e->curvid, GCO_PCURVE)->npoints + 3;
      break;
    default:
      break;
  }
  // The spacing below divides by n - 1, so fewer than two points cannot be allowed.
  if (n < 2) n = 2;
  std::vector<double> t(static_cast<size_t>(n));
  // The samples stay 0.001 of the range away from both ends. A range from 0 to 10 with 5 points
  // gives 0.01, 2.505, 5, 7.495 and 9.99.
  for (int i = 0; i < n; ++i) t[static_cast<size_t>(i)] = range[0] + 0.001 * D + i * (D - 0.002 * D) / (n - 1);
  // The points follow the face's loop and not the edge's own direction.
  if (f->direction[position] < 0) std::reverse(t.begin(), t.end());
  points.assign(static_cast<size_t>(3 * n), 0.0);
  return eval_gco_curve(block, e->curvid, n, t.data(), 0, points.data()) == 0 ? 0 : -1;
}

int trim_edge_curve_to_vertices(GCO_block_struct* block, int edge) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  // The ends are taken from vertid, so a caller has to enter the new vertices before the call. The
  // curve record itself is changed, which also affects another edge that names the same curve.
  const VERTEX* v0 = brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX);
  const VERTEX* v1 = brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX);
  if (!v0 || !v1) return -1;
  const int curve = e->curvid;
  double f0[3], f1[3], ts = 0, te = 0, d = 0;
  switch (slot_type(block, curve)) {
    case GCO_CONIC: {
      CONIC* c = brep_record<CONIC>(block, curve, GCO_CONIC);
      if (project_point_gco_curve(block, curve, v0->org, f0, &ts, &d) != 0) return -1;
      if (project_point_gco_curve(block, curve, v1->org, f1, &te, &d) != 0) {
        log_error("Error in location of vertex trimming point on edge conic\n");
        return -1;
      }
      // An end angle that does not lie after the start is moved on by one turn, because the arc
      // runs through angle 0. Start 5 and end 1 become 5 and 7.283; a closed arc with both feet at
      // 0 becomes a full turn.
      if (!(ts < te - 1e-7) && (point_distance(v0->org, v1->org) < 1e-5 || (te - ts) * c->hmajor < 1e-7))
        te += two_pi;
      c->start_angle = ts;
      c->end_angle = te;
      return 0;
    }
    case GCO_STRING: {
      STRING* s = brep_record<STRING>(block, curve, GCO_STRING);
      if (project_point_gco_curve(block, curve, v0->org, f0, &ts, &d) != 0 ||
          project_point_gco_curve(block, curve, v1->org, f1, &te, &d) != 0)
        return -1;
      if (s->nsections < 1 || s->sections[0].npoints < 2) return -1;
      // The feet on the curve are stored rather than the vertex positions, so a vertex slightly
      // off the line does not tilt it.
      s->sections[0].points[0] = GCO_XYZ{f0[0], f0[1], f0[2]};
      s->sections[0].points[1] = GCO_XYZ{f1[0], f1[1], f1[2]};
      return 0;
    }
    case GCO_PCURVE:
      break;
    default:
      return -1;
  }
  PCURVE* p = brep_record<PCURVE>(block, curve, GCO_PCURVE);
  if (project_point_gco_curve(block, curve, v0->org, f0, &ts, &d) != 0 ||
      project_point_gco_curve(block, curve, v1->org, f1, &te, &d) != 0)
    return -1;
  const int k = p->degree;
  // The number of knots is the number of poles plus the degree minus 1. A cubic with 4 poles has
  // 6, such as 0 0 0 1 1 1, where knots[k] ends the first span and knots[nk - 1] is the last.
  const int nk = p->npoints + k - 1;
  if (k < 1 || p->npoints < 2 || nk < k + 1) return -1;
  const double span = p->knots[k] - p->knots[0];
  const double L = point_distance(p->poles[0], p->poles[1]);
  double c;
  if (span > 1e-4) {
    // c turns a distance of 1e-4 into a parameter step, using the curve's speed at its start, k x
    // L / span. A cubic with span 1 and first poles 2 apart gives 1e-4 / 6, about 1.7e-5; the cap
    // is 0.001.
    c = L <= 1e-4 ? 1e-5 : std::min(0.001, span * 1e-4 / (k * L));
  } else {
    const double w = p->knots[k + p->npoints - 2] - p->knots[0];
    // With hardly any first span there is no usable speed, so a very short knot range gives a
    // tenth of itself and any other range a fixed step.
    c = w > 1e-13 && w < 1e-4 ? 0.1 * w : 1e-5;
  }
  const double K0 = p->knots[0], K1 = p->knots[nk - 1];

  // The end does not lie after the start. Only a closed curve can still serve, by running through
  // its seam.
  if (ts > te - 1e-4 * c) {
    int closed = 0;
    double range[2] = {K0, K1};
    const char* order = "Error in vertex trimming points on edge bcurve - incorrect order\n";
    if (check_curve_closed(block, curve, &closed, range) != 0 || closed != 1) {
      log_error(own_text, order);
      return -1;
    }
    const double lo = range[0], hi = range[1], period = hi - lo;
    const bool coincident = std::fabs(ts - te) < c;
    if (coincident) {
      // Both vertices are at one place, so the edge is the whole closed curve. At the seam the
      // range itself will do; elsewhere it starts at the vertex and runs one period on, so a curve
      // over 0 to 4 with both feet at 1 gets 1 to 5.
      if (std::fabs(ts - lo) < c || std::fabs(ts - hi) < c || std::fabs(te - lo) < c || std::fabs(te - hi) < c) {
        ts = lo;
        te = hi;
      } else {
        if (ts < lo) ts += period;
        else if (ts > hi) ts -= period;
        te = ts + period;
      }
    } else {
      // The end is reached only after the seam: on a range of 0 to 4, start 3 and end 1 become 3
      // to 5.
      te += period;
    }
    // The curve is joined to itself to give one curve long enough for a range that passes the
    // seam.
    PCURVE* joined = nullptr;
    if (join_pcurves(p, p, &joined) != 0 || joined == nullptr) {
      log_error(own_text, order);
      return -1;
    }
    joined->trim_flag = 1;
    joined->extents[0] = ts;
    joined->extents[1] = te;
    if (trim_pcurve(&joined) != 0) {
      free_pcurve(&joined);
      log_error(own_text, order);
      return -1;
    }
    // The old curve is freed only after the new one has been trimmed, so a failure above leaves
    // the block with the curve it had. The slot then owns the new one, and pointers to the old
    // record must not be used again.
    free_pcurve(&p);
    block->gco_data[curve].entity = joined;
    log_error(own_text, coincident ? "Error in vertex trimming points on edge bcurve\n" : order);
    log_warning("Closed curve found - curve will be cycled and trimmed - WARNING only\n");
    return 0;
  }

  double lo = K0, hi = K1;
  if (p->trim_flag == 1) get_pcurve_extents(p, &lo, &hi);
  if ((std::fabs(ts - K0) < c && std::fabs(te - K1) < c) || (std::fabs(ts - lo) < c && std::fabs(te - hi) < c))
    return 0;
  // The same conversion as for c, but for a distance of 0.001: the overshoot past the knots that
  // passes without a message.
  const double g = L > 1e-4 && span > 1e-4 ? span * 0.001 / (k * L) : 0.001;
  if (ts < K0 - g || te > K1 + g) {
    log_error("Error in vertex trimming points on edge bcurve - not on curve\n");
    const double v = 0.1 * (K1 - K0);
    // The larger overshoot of the two ends decides. For knots from 0 to 1 and g = 0.001, 0.005
    // gives a plain warning, 0.05 a severe one and 0.15 a very severe one, while 0.25 gives up.
    const double off = std::max(K0 - ts, te - K1);
    if (off > 2 * v) return -1;
    if (off <= 10 * g) log_warning("   ... continuing to process - WARNING only\n");
    else if (off <= v) log_warning("   ... continuing to process - SEVERE WARNING\n");
    else log_warning("   ... continuing to process - VERY SEVERE WARNING!!\n");
    // An accepted overshoot is cut back to the knot range, since the curve has no shape beyond it.
    ts = std::max(ts, K0);
    te = std::min(te, K1);
  }
  // Only the extents move; poles and knots stay, so a later call can still widen the range again
  // up to the end knots.
  p->trim_flag = 1;
  p->extents[0] = ts;
  p->extents[1] = te;
  return 0;
}

int cut_neighbour_at_spike(GCO_block_struct* block, int face, int spike, int neighbour, int corner, int tip,
                           const double cut[3], double /*tolerance*/) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  EDGE* B = brep_record<EDGE>(block, neighbour, GCO_EDGE);
  EDGE* S = brep_record<EDGE>(block, spike, GCO_EDGE);
  if (!f || !B || !S || !bounds_face(B, face) || !bounds_face(S, face)) return -1;
  const int G = other_face(B, face);
  FACE* g = G > 0 ? brep_record<FACE>(block, G, GCO_FACE) : nullptr;
  const int bi = use_index(f, neighbour), si = use_index(f, spike);
  if (bi < 0 || si < 0) return -1;
  // The cut's (u, v) parameters on both faces are worked out before the first change, so a failure
  // up to that point leaves the block alone.
  double s_here = 0, s_there = 0;
  const bool here_curve = f->edgecurve[bi] != nullptr;
  if (here_curve && eval_face_edge_points(block, f->surfid, f->edgecurve[bi], cut, &s_here) != 0) return -1;
  const int gi = g ? use_index(g, neighbour) : -1;
  const bool there_curve = g && gi >= 0 && g->edgecurve[gi] != nullptr;
  if (g && gi < 0) return -1;
  if (there_curve && eval_face_edge_points(block, g->surfid, g->edgecurve[gi], cut, &s_there) != 0) return -1;

  // The piece of B between the tip and the corner under a temporary id.
  int temp = 50000;
  // The temporary id has to differ from those in the face, because the piece is later taken out by
  // id. If the largest is 60123, temp becomes 60124.
  for (int i = 0; i < face_edge_total(f); ++i) temp = std::max(temp, f->edgeptr[i] + 1);
  const int bdomain = domain_of_index(f, bi);
  const bool b_before_spike = face_edge_end(B, f->direction[bi]) == corner;
  const int rc = here_curve ? split_face_edge_curve(block, face, bdomain, bi, s_here, temp)
                            : insert_face_edge_use(f, bdomain, bi, temp);
  if (rc != 0) return -1;
  f = brep_record<FACE>(block, face, GCO_FACE);
  // A neighbour that arrives at the corner has its corner piece second in the loop; one that
  // leaves the corner has it first. Both ids are written again, so that temp names the corner
  // piece in either case.
  const int near_corner = b_before_spike ? bi + 1 : bi;
  f->edgeptr[near_corner] = temp;
  f->edgeptr[near_corner == bi ? bi + 1 : bi] = neighbour;

  const int corner_end = B->vertid[1] == corner ? 1 : 0;
  // The neighbour now ends at the tip. Its vertex list entries and vertid change together, and
  // both come before the trim, which reads the new ends from the edge.
  unlink(block, corner, neighbour);
  B->vertid[corner_end] = tip;
  add_edge_to_vertex(block, tip, neighbour);
  trim_edge_curve_to_vertices(block, neighbour);

  // Both signs are read now, because the removals below take the spike's use away; G needs them at
  // the end.
  const int d_spike = f->direction[use_index(f, spike)] > 0 ? 1 : -1;
  const int d_b = f->direction[use_index(f, neighbour)] > 0 ? 1 : -1;
  remove_edge_from_face(f, spike);
  remove_edge_from_face(f, temp);

  S = brep_record<EDGE>(block, spike, GCO_EDGE);
  // The spike has left this face. Where it bounds a second face, G takes over the freed slot, or
  // without G the other face moves to slot 0.
  if (S->nface == 2) {
    if (G > 0) {
      if (S->faceid[0] == face) S->faceid[0] = G;
      else S->faceid[1] = G;
    } else {
      if (S->faceid[0] == face) S->faceid[0] = S->faceid[1];
      S->faceid[1] = -1;
      S->nface = 1;
    }
  } else if (G > 0) {
    // The spike bounded this face alone, so G replaces it and nface stays 1.
    S->faceid[0] = G;
  } else {
    // No face is left on either side, so the spike goes with its curve, and so do ends that
    // nothing else uses.
    const int ends[2] = {corner, tip};
    unlink(block, corner, spike);
    unlink(block, tip, spike);
    delete_edge_with_curve(block, spike);
    delete_vertex_if_unused(block, ends[0]);
    delete_vertex_if_unused(block, ends[1]);
    return 0;
  }

  if (g) {
    g = brep_record<FACE>(block, G, GCO_FACE);
    const int gj = use_index(g, neighbour);
    if (gj < 0) return 0;
    const int gdomain = domain_of_index(g, gj);
    const int grc = there_curve ? split_face_edge_curve(block, G, gdomain, gj, s_there, spike)
                                : insert_face_edge_use(g, gdomain, gj, spike);
    if (grc != 0) return 0;
    // The piece next to the corner is the spike's.
    const bool corner_second = (g->direction[gj] > 0) == (corner_end == 1);
    g->edgeptr[corner_second ? gj + 1 : gj] = spike;
    g->edgeptr[corner_second ? gj : gj + 1] = neighbour;
    // Equal signs in the first face mean that one edge runs out and the other back, so they point
    // opposite ways in space. G must go on running the same way and turns the sign for the spike.
    if (d_spike == d_b) g->direction[corner_second ? gj + 1 : gj] = -g->direction[corner_second ? gj + 1 : gj];
  }
  return 0;
}

int remove_spike_and_neighbour(GCO_block_struct* block, int face, int spike, int neighbour, int corner,
                               int tip, int far_end) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  EDGE* B = brep_record<EDGE>(block, neighbour, GCO_EDGE);
  EDGE* S = brep_record<EDGE>(block, spike, GCO_EDGE);
  if (!f || !B || !S || !bounds_face(B, face) || !bounds_face(S, face)) return -1;
  const int G = other_face(B, face);
  // The signs are kept from before the removals, to set the spike's direction in G later.
  const int d_spike = f->direction[use_index(f, spike)] > 0 ? 1 : -1;
  const int d_b = f->direction[use_index(f, neighbour)] > 0 ? 1 : -1;

  bool corner_gone = false;
  if (VERTEX* c = brep_record<VERTEX>(block, corner, GCO_VERTEX)) {
    remove_id_from_list(c, neighbour);
    // If nothing but the spike meets the corner once the neighbour is out, the two edges form a
    // dead end, and both disappear along with the corner.
    bool only_spike = true;
    for (int k = 0; k < c->ncurves; ++k)
      if (c->edgelist[k] != spike) only_spike = false;
    if (only_spike) {
      remove_id_from_list(c, spike);
      delete_gco_entity(block, corner);
      corner_gone = true;
    }
  }
  unlink(block, far_end, neighbour);
  if (corner_gone) unlink(block, tip, spike);
  // The tip is merged into the far end, which keeps its position. fix_edge_spike calls this only
  // when the two are less than 2 tolerances apart, so the edges moved over shift by less than
  // that.
  if (tip != far_end) {
    VERTEX* t = brep_record<VERTEX>(block, tip, GCO_VERTEX);
    if (t) {
      // The list is copied first, so that changes to vertex lists inside the loop cannot disturb
      // the walk.
      const std::vector<int> moved(t->edgelist, t->edgelist + t->ncurves);
      for (int edge : moved) {
        add_edge_to_vertex(block, far_end, edge);
        if (EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE))
          for (int k = 0; k < 2; ++k)
            if (e->vertid[k] == tip) e->vertid[k] = far_end;
      }
      // When the corner is gone the spike has already left the tip's list and the loop above
      // misses it, so its ends are changed separately.
      if (EDGE* s = brep_record<EDGE>(block, spike, GCO_EDGE))
        for (int k = 0; k < 2; ++k)
          if (s->vertid[k] == tip) s->vertid[k] = far_end;
      delete_gco_entity(block, tip);
    }
  }
  f = brep_record<FACE>(block, face, GCO_FACE);
  remove_edge_from_face(f, spike);
  remove_edge_from_face(f, neighbour);

  S = brep_record<EDGE>(block, spike, GCO_EDGE);
  bool drop_spike = corner_gone;
  if (corner_gone) {
    // With the corner gone neither edge separates faces any longer, so G loses its uses of both as
    // well.
    if (FACE* g = G > 0 ? brep_record<FACE>(block, G, GCO_FACE) : nullptr) {
      int domain = 0, position = 0, index = 0;
      if (find_in_edge_list(g, spike, &domain, &position, &index) == 0 && remove_edge_from_face(g, spike) != 0)
        return -1;
      if (find_in_edge_list(g, neighbour, &domain, &position, &index) == 0 &&
          remove_edge_from_face(g, neighbour) != 0)
        return -1;
    }
  } else if (G <= 0) {
    // Nothing lies behind the neighbour. The spike stays as the border of its other face if it has
    // one, and otherwise goes too.
    if (S->nface == 2) {
      if (S->faceid[0] == face) S->faceid[0] = S->faceid[1];
      S->faceid[1] = -1;
      S->nface = 1;
    } else {
      unlink(block, corner, spike);
      // The spike's other end is far_end by now, because the tip was merged into it.
      unlink(block, far_end, spike);
      drop_spike = true;
    }
  } else {
    FACE* g = brep_record<FACE>(block, G, GCO_FACE);
    const int gi = use_index(g, neighbour);
    if (gi >= 0) {
      // The spike takes the neighbour's place at the same index in G. As in the cut, equal signs
      // in the first face mean opposite directions, so a 1 becomes -1.
      g->edgeptr[gi] = spike;
      if (d_spike == d_b) g->direction[gi] = -g->direction[gi];
    }
    if (S->faceid[0] == face) S->faceid[0] = G;
    else if (S->nface > 1 && S->faceid[1] == face) S->faceid[1] = G;
  }
  delete_edge_with_curve(block, neighbour);
  if (drop_spike) delete_edge_with_curve(block, spike);
  delete_vertex_if_unused(block, corner);
  return 0;
}

int fix_edge_spike(GCO_block_struct* block, int face, int position, double tolerance) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || position < 0 || position >= face_edge_total(f) || f->edgeptr[position] <= 0) return -1;
  const int spike = f->edgeptr[position];
  const EDGE* S = brep_record<EDGE>(block, spike, GCO_EDGE);
  if (!S) return -1;
  const int start = face_edge_start(S, f->direction[position]);
  const int end = face_edge_end(S, f->direction[position]);
  int P = 0, N = 0;
  // P is the edge that meets the spike at its start and N the one at its end; either may be the
  // edge it runs along.
  if (find_edge_in_face_loops(block, face, spike, start, &P) != 0 ||
      find_edge_in_face_loops(block, face, spike, end, &N) != 0)
    return -1;
  std::vector<double> samples;
  if (sample_face_edge(block, face, position, 5, 0, samples) != 0) return -1;
  // A spike shorter than the tolerance would seem to lie along almost anything near it, so it is
  // deleted as a short edge before the test.
  if (polyline_length(samples) < tolerance) return delete_short_edge(block, spike, tolerance);

  const Along p = test_along(block, P, samples, tolerance);
  Along n;
  // N is tested only when P is no clear match. A neighbour with samples inside its range wins; one
  // touched only in its margins is taken just when it is P and N does not fit at all, or when it
  // is N and P does not fit.
  if (!p.along || !p.inside) n = test_along(block, N, samples, tolerance);
  bool along_p = false, along_n = false;
  if (p.along && p.inside) along_p = true;
  else if (p.along) {
    if (n.along && n.inside) along_n = true;
    else if (n.along) return 0;
    else along_p = true;
  } else if (n.along) {
    along_n = true;
  } else {
    return 0;
  }

  // The spike's tip and the neighbour's far end.
  const int B = along_p ? P : N;
  const EDGE* eb = brep_record<EDGE>(block, B, GCO_EDGE);
  const int bi = use_index(f, B);
  if (!eb || bi < 0) return -1;
  const int tip = along_p ? end : start;
  const int corner = along_p ? start : end;
  // P arrives at the corner, so its far end is where it starts; N leaves the corner, so its far
  // end is where it ends.
  const int far_end = along_p ? face_edge_start(eb, f->direction[bi]) : face_edge_end(eb, f->direction[bi]);
  const VERTEX* vt = brep_record<VERTEX>(block, tip, GCO_VERTEX);
  const VERTEX* vf = brep_record<VERTEX>(block, far_end, GCO_VERTEX);
  if (!vt || !vf) return -1;
  const double gap = point_distance(vt->org, vf->org);
  bool covers = gap < tolerance;
  // A tip one to two tolerances away still counts as reaching the far end if most of the gap is
  // sideways. With tolerance 1, gap 1.2 and a foot 0.9 from the far end, both edges are removed.
  if (!covers && gap < 2 * tolerance) {
    double foot[3], t = 0, d = 0;
    covers = project_point_gco_curve(block, eb->curvid, vt->org, foot, &t, &d) == 0 &&
             point_distance(foot, vf->org) < tolerance;
  }
  if (covers) return remove_spike_and_neighbour(block, face, spike, B, corner, tip, far_end);
  // The neighbour is cut at the tip itself, where the next use of the loop
  // starts, so that the face's (u, v) loop stays closed.
  (void)along_n;
  return cut_neighbour_at_spike(block, face, spike, B, corner, tip, vt->org, tolerance);
}

int fix_face_all_edge_edge_width(GCO_block_struct* block, int face, int n, double* widths, double tolerance) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return 0;
  const int solid = f->solid;
  bool below = false;
  // The limit is read again in each cycle, so it falls as the face loses edges.
  for (int cycle = 0; f && cycle < face_edge_total(f); ++cycle) {
    bool fixed = false;
    const int total = face_edge_total(f);
    for (int m = 0; m < n && m < total; ++m) {
      const double w = widths[m];
      // Negative widths and values that are not numbers are skipped. The limit is slightly wider
      // than the tolerance, so a width right at it is tried as well.
      if (!(w >= 0 && w < 1.001 * tolerance)) continue;
      const int edge = f->edgeptr[m];
      log_info("#AMSG00 Face %d edge %d has edge-edge width value %f\n", face, edge, w);
      if (fix_edge_spike(block, face, m, tolerance) == 0) {
        log_info("#AMSG00 Solid %d Face %d Edge %d Edge Spike FIXED\n", solid, face, edge);
        fixed = true;
        // After a repair the positions no longer match the widths, so the scan stops and the
        // widths are measured again.
        break;
      }
      f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f) return 0;
    }
    f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f) return 0;
    const int now = face_edge_total(f);
    // A single edge has no neighbour in the loop to be close to, so nothing is recorded for it.
    if (now == 1) {
      below = false;
      break;
    }
    below = false;
    for (int m = 0; m < n; ++m) {
      // Twice the tolerance marks a position as not narrow. It also covers positions past the
      // shortened list and those without an edge.
      widths[m] = 2 * tolerance;
      double w = 0;
      if (m < now && f->edgeptr[m] > 0 && edge_edge_width(block, face, m, tolerance, &w) == 0 && w < tolerance) {
        widths[m] = w;
        below = true;
      }
    }
    // Another cycle needs both a repair in this one and a narrow width left over; without a repair
    // the same edges would only be tried again.
    if (!(fixed && below)) break;
  }
  if (!brep_record<FACE>(block, face, GCO_FACE)) return 0;
  // The old attribute goes in any case, as its values belong to the loop before the repairs; a new
  // one is added only while narrow widths remain.
  delete_attribute_key(block, face, FACE_EDGE_EDGE_WIDTH_CODE);
  if (below) {
    f = brep_record<FACE>(block, face, GCO_FACE);
    // The caller's array holds n widths and the face may have fewer or more edges, so the smaller
    // number bounds the rows written.
    const int total = std::min(n, face_edge_total(f));
    log_info("FACE_EDGE_EDGE_WIDTH added to face %d\n", face);
    for (int m = 0; m < total; ++m)
      if (widths[m] < tolerance) log_info("  width %f located on edge %d edge id %d\n", widths[m], m, f->edgeptr[m]);
    add_real_attribute(block, face, FACE_EDGE_EDGE_WIDTH_CODE, "FACE_EDGE_EDGE_WIDTH", total, widths);
  }
  return 0;
}
