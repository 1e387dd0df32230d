// An edge use of a face on a closed surface cut at the parameters where its
// (u, v) curve crosses the lines of one direction, with its edge, the edge's
// 3D curve and the partner use.
#include "geometry/brep/splits/seam_edge_splits.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/closed_surface_splits.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// A face without a nedges array counts as having no uses, so callers can bound a use index with
// this alone.
int total_uses(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

int domain_of(const FACE* f, int use) {
  // The uses of the domains stand one after another in one array: with nedges {4, 3}, uses 0 to 3
  // belong to domain 0 and 4 to 6 to domain 1. An index past the last domain gives -1.
  for (int d = 0, first = 0; d < f->ndom; first += f->nedges[d], ++d)
    if (use >= first && use < first + f->nedges[d]) return d;
  return -1;
}

// The use before (step -1) or after (+1) `use` in its domain, cyclic.
int neighbour_use(const FACE* f, int domain, int use, int step) {
  const int first = sum_counts(f->nedges, domain), n = f->nedges[domain];
  // The remainder of a negative number is negative in C++, so n is added before the second one:
  // with first 4 and n 3, the use before use 4 is 4 + ((0 - 1) % 3 + 3) % 3 = 6.
  return first + ((use - first + step) % n + n) % n;
}

double range_start(const PCURVE* c) {
  double a = 0, b = 0;
  if (c) get_pcurve_extents(c, &a, &b);
  return a;
}

int fail(const char* message) {
  log_error(own_text, message);
  return -1;
}

}  // namespace

// For each parameter the 3D foot point and the partner's parameter are found before any curve is
// cut, because they decide whether there is a cut at all. Then the use's (u, v) curve, the 3D
// curve, the partner use and last the edge itself are cut, all at that one point.
int split_seam_face_edge(GCO_block_struct* block, int face, int* next_free, const double lines[6], int* pieces,
                         const std::vector<double>& params_in, int domain, int* use_io, int direction, double w) {
  if (params_in.empty()) return 0;
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !next_free || !use_io || domain < 0 || domain >= f->ndom || *use_io < 0 || *use_io >= total_uses(f))
    return -1;
  const int ax = direction == 2 ? 1 : 0;
  const double lo = lines[ax], hi = lines[4 + ax], P = hi - lo;
  const Split_lines split_lines = {{lines[0], lines[1]}, {lines[2], lines[3]}, {lines[4], lines[5]}};
  std::vector<double> params = params_in;
  int& use = *use_io;

  // Going from the last parameter down keeps the smaller ones on the first piece, which stays at
  // index use; the second piece goes in behind it.
  for (size_t n = params.size(); n-- > 0;) {
    f = brep_record<FACE>(block, face, GCO_FACE);
    PCURVE* c = f->edgecurve[use];
    double t = params[n];
    double point[6] = {0, 0, 0, 0, 0, 0};
    if (!c || eval_pcurve_points(c, 1, &t, 0, point) != 0) return fail("Error in evaluation of edge curve split point\n");
    if (c->rational == 1)
      snap_split_point_to_line(c, &t, point, direction, split_lines);
    else
      snap_uv_to_line(point, direction, split_lines);
    const double before_start = range_start(c);
    // The parameters still to come lie on the first piece, whose knots a
    // cut begins at 0 again.
    auto follow_first_piece = [&]() {
      // With a curve over 2..6 and cuts at 3 and 5, the cut at 5 leaves a first piece that starts
      // at 0, so the remaining 3 becomes 3 + (0 - 2) = 1.
      const double now = range_start(brep_record<FACE>(block, face, GCO_FACE)->edgecurve[use]);
      for (size_t k = 0; k < n; ++k) params[k] += now - before_start;
    };

    const int edge = f->edgeptr[use];
    EDGE* e = edge > 0 ? brep_record<EDGE>(block, edge, GCO_EDGE) : nullptr;
    if (edge > 0 && !e) return fail("Failure in splitting of face edge\n");
    double foot[3] = {0, 0, 0}, cparam = 0;
    bool on_end = false;
    int partner_face = -1, partner = -1, partner_domain = -1;
    double partner_param = 0;
    if (e) {
      double s[3] = {0, 0, 0};
      if (eval_gco_surface(block, f->surfid, 1, point, s) != 0)
        return fail("Error in evaluation of edge curve surface point\n");
      double distance = 0;
      // The edge is cut at the foot of the surface point on its 3D curve, and the same foot later
      // gives the partner's parameter, so both faces are cut at one point in space.
      if (project_point_gco_curve_tol(block, e->curvid, s, 1e-9, foot, &cparam, &distance) != 0)
        return fail("Error in evaluation of geometry curve split point\n");
      int closed = 0;
      double range[2] = {0, 0};
      if (check_curve_closed(block, e->curvid, &closed, range) == 0 && closed == 1 &&
          (cparam < range[0] || cparam > range[1])) {
        // On a closed curve the projection may answer one period outside the range: over 0..10,
        // -0.5 becomes 9.5. The foot is evaluated again there, and the old pair is kept if that
        // fails.
        const double moved = cparam < range[0] ? cparam + (range[1] - range[0]) : cparam - (range[1] - range[0]);
        double q[3] = {0, 0, 0};
        if (eval_gco_curve(block, e->curvid, 1, &moved, 0, q) == 0) {
          cparam = moved;
          foot[0] = q[0], foot[1] = q[1], foot[2] = q[2];
        }
      }
      double r0 = 0, r1 = 0;
      get_curve_extents(block, e->curvid, &r0, &r1);
      // The limit follows the length of the parameter range: for a curve over 0..50 a foot within
      // 5e-5 of an end counts as the end, where a cut would leave a piece of almost no length.
      const double limit = 1e-6 * std::fabs(r1 - r0);
      on_end = std::fabs(cparam - r0) < limit || std::fabs(cparam - r1) < limit;

      if (e->nface == 2) {
        partner_face = e->faceid[0] == face ? e->faceid[1] : e->faceid[0];
        FACE* pf = brep_record<FACE>(block, partner_face, GCO_FACE);
        if (!pf) return fail("Failure to identify matching edgelist edge in split process\n");
        // A seam edge has both its uses in this face, so the use being cut is passed over;
        // otherwise it would be found as its own partner.
        for (int k = 0; k < total_uses(pf) && partner < 0; ++k)
          if (pf->edgeptr[k] == edge && !(partner_face == face && k == use)) partner = k;
        if (partner < 0) return fail("Failure to identify matching edgelist edge in split process\n");
        partner_domain = domain_of(pf, partner);
        if (PCURVE* pc = pf->edgecurve[partner]) {
          // The two uses have separate (u, v) curves, so t means nothing on the partner; its
          // parameter is found from the 3D foot.
          if (eval_face_edge_points(block, pf->surfid, pc, foot, &partner_param) != 0)
            return fail("Failure in splitting of seam edge next edge\n");
          double a = 0, b = 0;
          get_pcurve_extents(pc, &a, &b);
          // An end on the partner's curve is enough to call off the cut, even when the 3D curve's
          // own limit was not met.
          if (std::fabs(partner_param - a) < 1e-6 || std::fabs(partner_param - b) < 1e-6) on_end = true;
        }
      }
    }

    if (on_end) {
      // The cut falls on an end of the edge: the curve's end and its
      // neighbour's touching end go onto the line.
      if (pieces) --*pieces;
      double a = 0, b = 0;
      get_pcurve_extents(c, &a, &b);
      const double span = b - a;
      int end = -1, nb = -1;
      // Which end is meant is judged on the (u, v) curve with a wide margin, 0.1 for a range of
      // 0..2. If t is near neither end, no curve is moved.
      if (std::fabs(t - a) <= 0.05 * span) {
        end = 0;
        nb = neighbour_use(f, domain, use, -1);
      } else if (std::fabs(t - b) <= 0.05 * span) {
        end = 1;
        nb = neighbour_use(f, domain, use, 1);
      }
      if (end >= 0) {
        double at[3] = {point[0], point[1], point[2]};
        set_pcurve_end(c, end, at);
        shift_edge_curve_into_period(c, lo, hi, w, direction);
        PCURVE* other = f->edgecurve[nb];
        double touching[2] = {0, 0};
        if (other && nb != use && uv_curve_end(other, end == 0, touching)) {
          // The neighbour may touch one period away. With lines at 0 and 10 and the point at 0, a
          // neighbour ending at 9.9 is too far from 0 but within 0.5 of 10, so its end is put on
          // 10.
          bool move = std::fabs(touching[ax] - at[ax]) < 0.05 * P;
          if (!move)
            for (double shift : {P, -P})
              if (!move && std::fabs(touching[ax] - (at[ax] + shift)) < 0.05 * P) {
                at[ax] += shift;
                move = true;
              }
          if (move) set_pcurve_end(other, end == 0 ? 1 : 0, at);
          shift_edge_curve_into_period(other, lo, hi, w, direction);
        }
      }
      follow_first_piece();
      // No slot was taken and no use added, so next_free and the index stay as they are for the
      // next parameter.
      continue;
    }

    const int M = *next_free;
    // The three slots are reserved before the first curve is cut, so a block that cannot grow
    // fails while this cut has changed nothing.
    if (e && !reserve_new_entity_slots(block, M, 3)) return fail("Failure in splitting of face edge\n");
    // Without an edge entity both pieces keep the edge value the use had; with one, the second
    // piece gets the new edge M.
    if (split_face_edge_curve(block, face, domain, use, t, e ? M : edge) != 0)
      return fail("Failure in splitting of face edge\n");
    f = brep_record<FACE>(block, face, GCO_FACE);
    const double at[3] = {point[0], point[1], point[2]};
    // Both pieces get the snapped point as their common end, which closes any small gap between
    // the cut at t and the line.
    if (f->edgecurve[use]) set_pcurve_end(f->edgecurve[use], 1, at);
    if (f->edgecurve[use + 1]) set_pcurve_end(f->edgecurve[use + 1], 0, at);
    shift_edge_curve_into_period(f->edgecurve[use + 1], lo, hi, w, direction);
    // The first piece is moved into the period only at the last parameter handled, since until
    // then it is still to be cut further.
    if (n == 0) shift_edge_curve_into_period(f->edgecurve[use], lo, hi, w, direction);
    if (!e) {
      follow_first_piece();
      continue;
    }

    if (split_gco_curve_at_param(block, e->curvid, M + 2, cparam) != 0)
      return fail("Failure in splitting of edge geometry curve\n");
    if (PCURVE* g = brep_record<PCURVE>(block, e->curvid, GCO_PCURVE)) g->extra_flags[0] = 0;
    if (PCURVE* g = brep_record<PCURVE>(block, M + 2, GCO_PCURVE)) g->extra_flags[0] = 0;
    if (partner >= 0) {
      FACE* pf = brep_record<FACE>(block, partner_face, GCO_FACE);
      bool broken = false;
      if (partner_face == face && partner > use) {
        // The cut put one use in before the partner.
        ++partner;
        // The partner itself is not cut yet, so its entry must still name the old edge. Any other
        // id means the index is off, and going on would cut a wrong use.
        if (pf->edgeptr[partner] != edge) broken = true;
      }
      if (broken || split_face_edge_curve(block, partner_face, partner_domain, partner, partner_param, M) != 0) {
        log_error("Failure in splitting of seam edge face\n");
        if (broken) log_error("Shared edge curve sorting problem\n");
        free_new_entity_slots(block, M);
        return -1;
      }
      if (shift_split_edge_curves(block, partner_face, partner) != 0) {
        free_new_entity_slots(block, M);
        return -1;
      }
      // A partner earlier in this face pushes the current use up: with use 5 and partner 2, the
      // pieces of use 5 now stand at 6 and 7. This must come before follow_first_piece, which
      // reads the curve at use.
      if (partner_face == face && partner < use) ++use;
    }
    split_edge_entity(block, edge, M + 2, foot, M, M + 1);
    // Whether the edge was split is read from the slots: both the new edge and the new vertex must
    // be there before next_free moves past them.
    if (!brep_record<EDGE>(block, M, GCO_EDGE) || !brep_record<VERTEX>(block, M + 1, GCO_VERTEX)) {
      // Nothing of the cut edge was made: its second curve piece goes too.
      free_new_entity_slots(block, M);
      return fail("Failure in splitting of face edge\n");
    }
    *next_free = M + 3;
    follow_first_piece();
  }
  return 0;
}
