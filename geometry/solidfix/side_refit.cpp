// Refit of a psurface side to the neighbouring surface of its edge.
#include "geometry/solidfix/side_refit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "geometry/solidfix/psurface_knots.h"
#include "geometry/solidfix/side_fit.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_inversion.h"
#include "runtime/core/progress.h"

namespace {

using Index = std::size_t;

// Moves one side of a psurface onto the surface next to it and gives the edge on that side a new
// curve. A reference curve read from the side is trimmed between the two vertices, knots and poles
// are prepared around that stretch, and massage_side_curve does the fit. Only then is the edge's
// curve read back from the fitted side, and the vertices and the curve range follow it. p0 and p1
// carry the parameters of the start and end vertex through the steps, and reversed remembers that
// they were swapped.
double dist3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The corner code of the vertex on the psurface: 1 to 4, else 0.
int psurface_corner(const VERTEX_CHECK_REC& v, int psurface) {
  // A record without arrays, a psurface missing from the list and a code outside 1 to 4 all give
  // 0, which the refit reads as "not at a corner".
  if (!v.surfaces || !v.corners) return 0;
  for (int k = 0; k < v.ns; ++k)
    if (v.surfaces[k] == psurface) return v.corners[k] >= 1 && v.corners[k] <= 4 ? v.corners[k] : 0;
  return 0;
}

// Brings the two vertex parameters of a closed curve of range [a, b] into
// the order of the old edge (c the agreement of the two tangents);
// `threshold` is the agreement the reordering needs.
void align_on_period(double& p0, double& p1, double c, double threshold, double a, double b, bool same_vertex) {
  const double P = b - a;
  if (c > threshold && p0 > p1) {
    // On [0, 1], p0 = 0.9 and p1 = 0.1 fail the second test, so p1 becomes 1.1 and the edge
    // crosses the seam. With p0 = 0.995 and p1 = 0.3 both tests hold and p0 becomes -0.005, which
    // overshoots the range by less than 1 percent.
    if (p1 + P > b + 0.01 * P && p0 - P > a - 0.01 * P)
      p0 -= P;
    else
      p1 += P;
  } else if (c < -threshold && p1 > p0) {
    // An edge running against the curve needs p0 as the larger value: 0.1 and 0.9 on [0, 1] become
    // 1.1 and 0.9. The refit later takes p0 > p1 as the sign to reverse.
    if (p0 + P > b + 0.01 * P && p1 - P > a - 0.01 * P)
      p1 -= P;
    else
      p0 += P;
  } else if (same_vertex) {
    // With one vertex at both ends the parameters coincide and neither branch above applies, so a
    // whole period turns the empty span into the full loop.
    p1 += c > 0 ? P : -P;
  }
}

}  // namespace

int fix_psurf_edge_to_surface(GCO_block_struct* block, double x, int psurface_id, int form, int other,
                              EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int level) {
  if (!block || !vertices || form < 1 || form > 4) return -1;
  HEntity_definition* slots = block->gco_data;
  auto* psurface = static_cast<PSURFACE*>(typed_record(slots, block->num_ents, psurface_id, GCO_PSURFACE));
  const EDGE* e = static_cast<const EDGE*>(typed_record(slots, block->num_ents, edge.edge_id, GCO_EDGE));
  if (!psurface || !e || edge.start_vertex < 0 || edge.end_vertex < 0) return -1;
  VERTEX_CHECK_REC& rec0 = vertices[edge.start_vertex];
  VERTEX_CHECK_REC& rec1 = vertices[edge.end_vertex];
  auto* v0 = static_cast<VERTEX*>(typed_record(slots, block->num_ents, rec0.vertex_id, GCO_VERTEX));
  auto* v1 = static_cast<VERTEX*>(typed_record(slots, block->num_ents, rec1.vertex_id, GCO_VERTEX));
  if (!v0 || !v1) return -1;

  // 1. The edge's curve, its vertex points and their corners.
  const int curve_id = e->curvid;
  double w0[3], w1[3];
  // w0 and w1 are working copies that later steps may move; the VERTEX records themselves are not
  // written before the new curve exists.
  std::copy(v0->org, v0->org + 3, w0);
  std::copy(v1->org, v1->org + 3, w1);
  const int corner0 = psurface_corner(rec0, psurface_id);
  const int corner1 = psurface_corner(rec1, psurface_id);

  // 2. Degree 3 along the side.
  const bool along_u = form == 3 || form == 4;
  // Forms 3 and 4 are the first and last pole row and run along u; forms 1 and 2 are the first and
  // last pole column and run along v.
  const int side_direction = along_u ? 1 : 2;
  const int degree = along_u ? psurface->degree_u : psurface->degree_v;
  if (degree < 3 && increase_psurface_degree(psurface, side_direction, 3 - degree) != 0) {
    if (fix_debug_flag) log_info("Cannot increase degree of solid %d from %d\n", psurface_id, degree);
    return -1;
  }

  // 3. The reference curve: the side's iso curve, with the vertices on it.
  const int iso_direction = along_u ? 2 : 1;
  const double iso_value = form == 1 || form == 3 ? 0.0 : 1.0;
  PCURVE* ref = nullptr;
  if (nsurface_iso_curve(psurface, iso_direction, iso_value, 1, &ref) != 0 || !ref) return -1;
  double foot[3], p0 = 0, p1 = 0, dist = 0;
  if (project_point_to_pcurve_near(ref, w0, 0.01 * x, foot, &p0, &dist) != 0 ||
      project_point_to_pcurve_near(ref, w1, 0.01 * x, foot, &p1, &dist) != 0) {
    free_pcurve(&ref);
    return -1;
  }

  // 4. On a closed side the parameters follow the old edge's direction.
  int closed = 0;
  double range[2] = {0, 0};
  check_pcurve_closed(ref, &closed, range);
  bool aligned = false;
  double c = 0;
  const bool same_vertex = e->vertid[0] == e->vertid[1];
  if (closed == 1) {
    double old_foot[3], pc = 0, dc = 0, old_eval[6], ref_eval[6];
    if (project_point_gco_curve_tol(block, curve_id, w0, x, old_foot, &pc, &dc) == 0 &&
        eval_curve_points(block, curve_id, 1, &pc, 0, old_eval) == 0 &&
        eval_pcurve_points(ref, 1, &p0, 0, ref_eval) == 0) {
      // Entries 3 to 5 hold the tangent after the point, so a positive product means the old curve
      // and the side run the same way at the start vertex. It has to be taken now, because the old
      // curve is freed before step 16 needs the value again.
      c = old_eval[3] * ref_eval[3] + old_eval[4] * ref_eval[4] + old_eval[5] * ref_eval[5];
      aligned = true;
      align_on_period(p0, p1, c, 0.0, range[0], range[1], same_vertex);
    }
  }

  // 5. The reference curve cut to the edge (reversed for an edge against
  // the side's direction).
  ref->trim_flag = 1;
  // The extents run from low to high whatever the edge's direction; that direction survives only
  // in the order of p0 and p1.
  ref->extents[0] = std::min(p0, p1);
  ref->extents[1] = std::max(p0, p1);
  // A failed trim is acted on only after step 6, once the slot holds the current psurface record.
  const bool trimmed = trim_pcurve_entity(&ref) == 0 && ref != nullptr;
  bool reversed = false;
  if (trimmed && p0 > p1) {
    reverse_pcurve(&ref);
    // From here p0 <= p1, as the knot and pole searches need, but p0 then belongs to the end
    // vertex when reversed is set.
    std::swap(p0, p1);
    reversed = true;
  }

  // 6. Knots near the edge's ends along the side.
  {
    const double* K = along_u ? psurface->uknots : psurface->vknots;
    const int q = along_u ? psurface->degree_u : psurface->degree_v;
    const int m = along_u ? psurface->ncols : psurface->nrows;
    std::vector<double> add;
    if (K) {
      // The knot array has m + q - 1 entries, so its last index is m + q - 2.
      const double ka = K[0], kb = K[m + q - 2], R = kb - ka;
      auto near_count = [&](double value) {
        int count = 0;
        for (int i = q; i <= m - 1; ++i)
          if (std::fabs(K[i] - value) <= 0.025 * R) ++count;
        return count;
      };
      if (p0 > ka + 0.05 * R) {
        const int count = near_count(p0);
        // Up to three knots go in, stepping away from the edge, fewer when knots already lie
        // within 2.5 percent of the range. For degree 3 on [0, 1] with p0 = 0.4 and none near,
        // these are 0.4, 0.399 and 0.398. Stacked knots keep the later pole shift from spreading
        // far past the edge's end.
        for (int k = 0; k < std::min(q - count, 3); ++k) add.push_back(p0 - 0.001 * k * R);
      }
      if (p1 < kb - 0.05 * R) {
        const int count = near_count(p1);
        for (int k = 0; k < std::min(q - count, 3); ++k) add.push_back(p1 + 0.001 * k * R);
      }
    }
    if (!add.empty()) {
      // The knots for p0 were added in falling order, so the list has to be sorted before
      // insertion.
      std::sort(add.begin(), add.end());
      const std::vector<int> ones(add.size(), 1);
      PSURFACE* current = psurface;
      const int rc = along_u ? insert_psurface_u_knots(&current, add.data(), ones.data(), static_cast<int>(add.size()))
                             : insert_psurface_v_knots(&current, add.data(), ones.data(), static_cast<int>(add.size()));
      if (rc == 0) psurface = current;
    }
    // Insertion may hand back another record, so the slot is pointed at the one in use before any
    // return below.
    slots[psurface_id].entity = psurface;
  }
  if (!trimmed) {
    free_pcurve(&ref);
    return -1;
  }

  // 7. The side poles to shift.
  const double* K = along_u ? psurface->uknots : psurface->vknots;
  // Pole count and knot array are read again, since the insertion may have changed both.
  const int m = along_u ? psurface->ncols : psurface->nrows;
  const int q = ref->degree;
  if (!K || m < 2) {
    free_pcurve(&ref);
    return -1;
  }
  int first = 0;
  {
    int i = 0;
    while (i < m && !(K[i] > p0)) ++i;
    // In this knot layout the span ending at K[i] is shaped by poles i - q to i. With degree 3, m
    // = 7, knots 0, 0, 0, 0.398, 0.399, 0.4, 1, 1, 1 and p0 = 0.4, i is 6 and the first pole is 3.
    first = q < i ? i - q : 0;
  }
  int last = m;
  {
    int i = first;
    while (i < m && !(K[i] > p1)) ++i;
    last = i <= m - q - 1 ? q + i : m;
  }

  // 8. The vertices' offsets from the other surface.
  double D[2][3] = {{0, 0, 0}, {0, 0, 0}};
  double* wp[2] = {w0, w1};
  const VERTEX_CHECK_REC* recs[2] = {&rec0, &rec1};
  for (int k = 0; k < 2; ++k) {
    double on_ref[3], r = 0, dr = 0, eval[9], uv[2] = {0, 0};
    if (project_point_to_pcurve_near(ref, wp[k], 0.01 * x, on_ref, &r, &dr) != 0) continue;
    if (surface_point_to_uv(on_ref, block, other, 0.01 * x, 0, 1, eval, uv) != 0) continue;
    // A vertex with ns equal to 2 may slide, so its target becomes the point on the other surface
    // and its offset stays zero. Any other vertex keeps its place, and its offset is what the side
    // must be shifted by there. If a projection fails, target and offset stay as they were.
    if (recs[k]->ns == 2) {
      std::copy(eval, eval + 3, wp[k]);
    } else {
      for (int j = 0; j < 3; ++j) D[k][j] = wp[k][j] - eval[j];
    }
  }

  // 9. The side curve.
  std::vector<double> points(3 * static_cast<Index>(m)), weights(static_cast<Index>(m)), chord(static_cast<Index>(m), 0.0);
  int rational = 0;
  for (int i = 0; i < m; ++i) {
    const double* pole = form == 3   ? psurface->rows[0][i]
                         : form == 4 ? psurface->rows[psurface->nrows - 1][i]
                         : form == 1 ? psurface->rows[i][0]
                                     : psurface->rows[i][psurface->ncols - 1];
    // Poles are stored relative to the psurface's origin, while the vertices and offsets are
    // absolute.
    for (int k = 0; k < 3; ++k) points[3 * static_cast<Index>(i) + static_cast<Index>(k)] = pole[k] + psurface->origin[k];
    weights[static_cast<Index>(i)] = pole[3];
    if (std::fabs(pole[3] - weights[0]) > 1e-6) rational = 1;
    if (i > 0) chord[static_cast<Index>(i)] = chord[static_cast<Index>(i) - 1] + dist3(&points[3 * static_cast<Index>(i)], &points[3 * static_cast<Index>(i - 1)]);
  }

  // 10. The shift of the poles of the edge by the end offsets.
  if (last < first + 2) {
    // At least two poles are needed to spread the offsets. With m = 4, first = 3 and last = 4 the
    // range cannot grow upward, so first drops to 2.
    if (first + 2 <= m)
      last = first + 2;
    else if (last - 2 >= 0)
      first = last - 2;
  }
  if (first >= 0 && last <= m && last > first) {
    const double L = chord[static_cast<Index>(last - 1)] - chord[static_cast<Index>(first)];
    if (L > 0)
      for (int k = first; k < last; ++k) {
        // The offsets are blended by chord length: at chords 0, 1 and 4 the middle pole gets 0.75
        // of the start offset and 0.25 of the end offset. For a reversed edge the start vertex
        // sits at the high end, so the weights swap.
        double lambda = (chord[static_cast<Index>(k)] - chord[static_cast<Index>(first)]) / L;
        if (reversed) lambda = 1 - lambda;
        for (int j = 0; j < 3; ++j)
          points[3 * static_cast<Index>(k) + static_cast<Index>(j)] += (1 - lambda) * D[0][j] + lambda * D[1][j];
      }
  }

  // 11. Vertices at the psurface's corners end the side exactly.
  if (corner0 != 0) std::copy(w0, w0 + 3, &points[reversed ? 3 * static_cast<Index>(m - 1) : 0]);
  if (corner1 != 0) std::copy(w1, w1 + 3, &points[reversed ? 0 : 3 * static_cast<Index>(m - 1)]);

  // 12. The fit onto the other surface.
  set_pcurve_fix_target(ref, other);
  const std::vector<double> side_knots(K, K + m + q - 1);
  const int fit = massage_side_curve(block, psurface, form, ref, 1, x, w0, w1, m, q, side_knots.data(), points.data(),
                                     weights.data(), rational, 1);

  // 13. The report.
  if (fix_debug_flag)
    log_info(fit == 0 ? "edge pspr surface %d form %d edge %d to surface %d ok\n"
                      : "edge pspr surface %d form %d edge %d to surface %d not ok\n",
             psurface_id, form, edge.edge_id, other);
  free_pcurve(&ref);
  if (fit != 0) return fit;

  // 14. The edge's new curve: the fitted side's iso curve.
  PCURVE* made = nullptr;
  if (nsurface_iso_curve(psurface, iso_direction, iso_value, 1, &made) != 0 || !made) return 0;
  HEntity_definition& cslot = slots[curve_id];
  const int ctype = cslot.header ? cslot.header->entity_type : -1;
  if (ctype == GCO_CONIC) {
    auto* old = static_cast<CONIC*>(cslot.entity);
    free_conic(&old);
  } else if (ctype == GCO_STRING) {
    auto* old = static_cast<STRING*>(cslot.entity);
    free_string(&old);
  } else if (ctype == GCO_PCURVE) {
    auto* old = static_cast<PCURVE*>(cslot.entity);
    free_pcurve(&old);
  } else {
    // Other curve types are not replaced: the new curve is dropped and the slot stays as it is.
    free_pcurve(&made);
    return -1;
  }
  // The slot now owns the new curve, and the header type must change with it, because typed access
  // goes by that header.
  cslot.entity = made;
  cslot.header->entity_type = GCO_PCURVE;

  // 15. The vertices on the new curve.
  double d0 = 0, d1 = 0, on0[3], on1[3];
  // The projection renews p0 and d0 for the range and the retry test even when the vertex itself
  // is not moved.
  if (project_point_to_pcurve_near(made, w0, 0.01 * x, on0, &p0, &d0) == 0 && rec0.ns == 2)
    std::copy(on0, on0 + 3, v0->org);
  if (project_point_to_pcurve_near(made, w1, 0.01 * x, on1, &p1, &d1) == 0 && rec1.ns == 2)
    std::copy(on1, on1 + 3, v1->org);

  // 16. Closed: the parameters in the edge's order again.
  if (aligned) align_on_period(p0, p1, c, 0.1, range[0], range[1], same_vertex);

  // 17. The edge's range on its new curve.
  int result = 0;
  if (p0 <= p1) {
    if (set_gco_curve_range(block, curve_id, p0, p1) != 0) result = -1;
  } else if (set_gco_curve_range(block, curve_id, p1, p0) == 0) {
    // The range is set from low to high first; reversing then makes the curve run from start to
    // end vertex, and the record it hands back goes into the slot.
    auto* curve = static_cast<PCURVE*>(cslot.entity);
    reverse_pcurve(&curve);
    cslot.entity = curve;
  } else {
    result = -1;
  }

  // 18. Again while a vertex stays off the new curve.
  if ((d0 > x || d1 > x) && level < 2)
    return fix_psurf_edge_to_surface(block, x, psurface_id, form, other, edge, vertices, level + 1);
  return result;
}
