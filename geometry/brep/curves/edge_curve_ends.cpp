/*
 * Cuts an edge's curve to the stretch between the edge's vertices. Both vertices are projected
 * onto the curve; on a closed curve a backward pair of parameters is carried across the seam by
 * one period. A closed pcurve that this interval would leave is joined to itself and one period is
 * cut out of the two turns, starting at the first vertex. The rebuilt pcurve replaces the record
 * in the curve's slot, so pointers to the former record must not be used afterwards.
 */
#include "geometry/brep/curves/edge_curve_ends.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"

namespace {

// A copy cut to its trim range; null when it cannot be copied.
PCURVE* trimmed_copy(PCURVE* c, bool trim, bool* trimmed) {
  // *trimmed is also true for a copy that needed no trim. After a failed trim the copy is still
  // returned, and join_pcurves then leaves the second curve untrimmed too.
  PCURVE* copy = copy_pcurve(&c);
  if (copy == nullptr) return nullptr;
  *trimmed = true;
  if (trim && copy->trim_flag == 1) *trimmed = trim_pcurve(&copy) == 0;
  return copy;
}

int project(GCO_block_struct* block, int curve, const VERTEX* v, double* t) {
  // Only the parameter is kept; how far the vertex lies from the curve is not judged here.
  double foot[3], dist = 0;
  return project_point_gco_curve(block, curve, v->org, foot, t, &dist) == 0 ? 0 : -1;
}

}  // namespace

// Both inputs are copied first, so a and b may be the same curve, as in extend_closed_pcurve.
int join_pcurves(PCURVE* a, PCURVE* b, PCURVE** out) {
  *out = nullptr;
  if (a == nullptr || b == nullptr || a->degree != b->degree) return -1;
  bool first_trimmed = false, second_trimmed = false;
  PCURVE* ca = trimmed_copy(a, true, &first_trimmed);
  PCURVE* cb = ca ? trimmed_copy(b, first_trimmed, &second_trimmed) : nullptr;
  int rc = -1;
  if (ca != nullptr && cb != nullptr && ca->npoints > 0 && cb->npoints > 0 && ca->knots && cb->knots) {
    const int d = ca->degree, na = ca->npoints, nb = cb->npoints;
    const GCO_POLE& end = ca->poles[na - 1];
    const GCO_POLE& start = cb->poles[0];
    bool meet = std::fabs(end[3] - start[3]) <= 1e-4;
    for (int k = 0; k < 3; ++k)
      meet = meet && std::fabs((ca->origin[k] + end[k]) - (cb->origin[k] + start[k])) <= 1e-4;
    // The pole where the curves meet is counted once, hence the - 1 here and the loop over b's
    // poles from index 1.
    const long total = static_cast<long>(na) + nb - 1;
    if (meet && total <= 32767) {
      std::vector<double> poles;
      for (int i = 0; i < na; ++i)
        for (int k = 0; k < 4; ++k) poles.push_back(ca->poles[i][k]);
      for (int i = 1; i < nb; ++i) {
        // Poles are stored relative to their curve's origin, so b's are re-based on a's: origin 12
        // and pole 1 become pole 3 under an origin of 10. The weight has no origin and is copied
        // as it is.
        for (int k = 0; k < 3; ++k) poles.push_back(cb->origin[k] + cb->poles[i][k] - ca->origin[k]);
        poles.push_back(cb->poles[i][3]);
      }
      // A curve has npoints + degree - 1 knots. Two cubics of 4 poles with knots 0,0,0,1,1,1 give
      // 0,0,0,1,1,1,2,2,2: 9 knots, which fits 7 poles.
      const int nka = na + d - 1, nkb = nb + d - 1;
      std::vector<double> knots(ca->knots, ca->knots + nka);
      const double shift = ca->knots[nka - 1] - cb->knots[0];
      for (int i = d; i < nkb; ++i) knots.push_back(cb->knots[i] + shift);
      const double extents[2] = {knots.front(), knots.back()};
      const short rational = (ca->rational || cb->rational) ? 1 : 0;
      *out = create_pcurve(PCURVE_MODE_NURBS, static_cast<int>(d), static_cast<int>(total), poles.data(),
                           knots.data(), ca->origin, 0, extents, 0, static_cast<int>(rational), 0, 0, 0);
      rc = *out ? 0 : -1;
    }
  }
  if (ca) free_pcurve(&ca);
  if (cb) free_pcurve(&cb);
  return rc;
}

int extend_closed_pcurve(PCURVE* curve, const double point[3], PCURVE** out) {
  int closed = 0;
  double range[2] = {0, 0};
  check_pcurve_closed(curve, &closed, range);
  if (closed != 1) return -1;
  *out = nullptr;
  double foot[3], t = 0, dist = 0;
  if (project_point_to_pcurve_near(curve, point, 1e-5, foot, &t, &dist) != 0) return -1;
  const double period = range[1] - range[0];
  if (std::fabs(t - range[0]) <= 0.001 * period && std::fabs(t - range[1]) <= 0.001 * period) return 0;
  PCURVE* joined = nullptr;
  if (join_pcurves(curve, curve, &joined) != 0) return -1;
  // With a period from 0 to 1 and the foot at 0.3, the joined curve runs from 0 to 2 and the part
  // from 0.3 to 1.3 is kept, so the old seam ends up inside.
  joined->trim_flag = 1;
  joined->extents[0] = t;
  joined->extents[1] = t + period;
  if (trim_pcurve(&joined) != 0) {
    free_pcurve(&joined);
    return 0;
  }
  *out = joined;
  return 0;
}

int update_edge_curve_ends(GCO_block_struct* block, int edge) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (e == nullptr) return -1;
  const VERTEX* v0 = brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX);
  const VERTEX* v1 = brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX);
  const int curve = e->curvid;
  double t0 = 0, t1 = 0;
  if (v0 == nullptr || v1 == nullptr || project(block, curve, v0, &t0) != 0 || project(block, curve, v1, &t1) != 0)
    return -1;
  // The small margin also catches equal parameters, which is what a closed edge with one vertex at
  // both ends projects to.
  if (t0 > t1 - 1e-9) {
    PCURVE* pc = brep_record<PCURVE>(block, curve, GCO_PCURVE);
    int closed = 0;
    double range[2] = {0, 0};
    // The closure of a pcurve is that of its untrimmed form.
    const short trim = pc ? pc->trim_flag : 0;
    // The flag is lowered for this one test and put back before any return.
    if (pc && trim == 1) pc->trim_flag = 0;
    const int tested = check_curve_closed(block, curve, &closed, range);
    if (pc && trim == 1) pc->trim_flag = 1;
    const bool is_closed = tested == 0 && closed == 1;
    const double h = range[0], g = range[1], l = g - h;
    if (is_closed && e->vertid[0] == e->vertid[1] &&
        (std::fabs(t0 - h) <= 0.001 * l || std::fabs(t0 - g) <= 0.001 * l))
      return 0;
    if (is_closed) {
      // With a range of 0 to 1, t0 = 0.8 and t1 = 0.2 become 0.8 and 1.2. A start already at the
      // end of the range goes back instead: 1 and 0.3 become 0 and 0.3.
      if ((h < t0 && t0 < g) || t0 <= h)
        t1 += l;
      else
        t0 -= l;
    }
    if (pc && is_closed && (t0 < h - 1e-6 * l || t1 > g + 1e-6 * l)) {
      PCURVE* restarted = nullptr;
      if (extend_closed_pcurve(pc, v0->org, &restarted) != 0) return -1;
      if (restarted != nullptr) {
        free_pcurve(reinterpret_cast<PCURVE**>(&block->gco_data[curve].entity));
        block->gco_data[curve].entity = restarted;
        double t0n = 0;
        if (project(block, curve, v0, &t0n) != 0) return -1;
        // The restarted curve may give the start vertex another parameter, so t1 moves by the same
        // amount and the interval keeps its length.
        t1 += t0n - t0;
        t0 = t0n;
      }
    }
  }
  return set_gco_curve_range(block, curve, t0, t1);
}

int gco_edge_length(HEntity_definition* slots, int edge, double* length) {
  // The slot array comes without its length, so the caller must pass an edge index that lies
  // inside it.
  if (!slots || edge < 0 || !length || !slots[edge].header || slots[edge].header->entity_type != GCO_EDGE ||
      !slots[edge].entity)
    return -1;
  const int curve = static_cast<const EDGE*>(slots[edge].entity)->curvid;
  if (curve < 0 || curve == edge) return -1;
  double l = 0;
  if (curve_length(slots, curve, &l) != 0) return -1;
  *length = l;
  return 0;
}
