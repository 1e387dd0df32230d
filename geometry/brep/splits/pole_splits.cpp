// Face edges split at the poles of their surfaces.
#include "geometry/brep/splits/pole_splits.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Lengths below are divided by this factor, so a units setting of zero or less falls back to 1.
double unit_factor() { return run_settings.units > 0 ? run_settings.units : 1.0; }

int use_count(const FACE* f) { return f->nedges ? sum_counts(f->nedges, f->ndom) : 0; }

// The domain of a use and its first and last index.
void domain_of(const FACE* f, int use, int* domain, int* first, int* last) {
  // With domains of 4 and 3 uses, use 5 gives domain 1, first 4 and last 6. A use beyond all
  // domains gives domain -1 and an empty range.
  int at = 0;
  for (int d = 0; d < f->ndom; ++d) {
    const int n = f->nedges[d];
    if (use >= at && use < at + n) {
      *domain = d, *first = at, *last = at + n - 1;
      return;
    }
    at += n;
  }
  *domain = -1, *first = 0, *last = -1;
}

// The distance is absolute in the curve's parameter and is not scaled to the length of its range.
bool near_range_end(const PCURVE* c, double s) {
  double a = 0, b = 0;
  get_pcurve_extents(c, &a, &b);
  return std::fabs(s - a) < 1e-6 || std::fabs(s - b) < 1e-6;
}

// Makes room for one split's three slots and takes them: their ids are
// num_ents, + 1, + 2 before the call.  False when the block cannot grow.
bool reserve_split_slots(GCO_block_struct* block) {
  // Room is made before the slots are written, and num_ents moves only after that, so a failed
  // growth leaves the count as it was.
  if (block->num_ents + 3 > block->n_alloc && increase_gco_block(block, 3) != 0) return false;
  for (int k = 0; k < 3; ++k) {
    HEntity_definition& s = block->gco_data[block->num_ents + k];
    s = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  }
  block->num_ents += 3;
  return true;
}

}  // namespace

// A return of 0 means only that the edge has two faces: *other_use stays -1 when the other face or
// its use of the edge cannot be found, so callers must test it too. -1 is returned for a use
// without edge or an edge without exactly two faces.
int find_partner_edge_use(GCO_block_struct* block, int face, int use, int* other_face,
                          int* other_use, int* other_domain) {
  *other_use = -1;
  *other_domain = -1;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || use < 0 || use >= use_count(f) || f->edgeptr[use] <= 0) return -1;
  const int E = f->edgeptr[use];
  const EDGE* e = brep_record<EDGE>(block, E, GCO_EDGE);
  if (!e || e->nface != 2) return -1;
  *other_face = e->faceid[0] == face ? e->faceid[1] : e->faceid[0];
  const FACE* g = brep_record<FACE>(block, *other_face, GCO_FACE);
  if (!g) return 0;
  int at = 0;
  for (int d = 0; d < g->ndom; ++d) {
    for (int i = at; i < at + g->nedges[d]; ++i) {
      // When both sides of the edge lie on the same face, the use asked about is skipped so that
      // its twin is found.
      if (g->edgeptr[i] != E || (*other_face == face && i == use)) continue;
      *other_use = i;
      *other_domain = d;
      return 0;
    }
    at += g->nedges[d];
  }
  return 0;
}

// Samples the edge's 3D curve on both sides of w and inverts each point to (u, v). The position is
// accepted only if both points lie inside the box and off its collapsed sides, so the edge really
// leaves the pole in both directions. A failed evaluation or inversion also rejects it.
int check_pole_split_position(GCO_block_struct* block, int face, int use, double w, double t0,
                              double t1, int udegen, int vdegen, const double box[4]) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  const EDGE* e = f && f->edgeptr[use] > 0 ? brep_record<EDGE>(block, f->edgeptr[use], GCO_EDGE) : nullptr;
  if (!e) return -1;
  const double D = t1 - t0;
  // Each sample lies a tenth of the range from w, or halfway to the end when that end is nearer
  // than a fifth. For the range 0 to 10 and w = 1 the samples are 0.5 and 2.
  const double p[2] = {w - t0 < 0.2 * D ? (t0 + w) / 2 : w - 0.1 * D,
                       t1 - w < 0.2 * D ? (t1 + w) / 2 : w + 0.1 * D};
  double points[6];
  if (eval_gco_curve(block, e->curvid, 2, p, 0, points) != 0) return -1;
  const double su = (box[2] - box[0]) * 1e-6, sv = (box[3] - box[1]) * 1e-6;
  // The inversion may answer in another period of a closed direction: such
  // a parameter is brought into the box before it is tested.
  int closed[2] = {0, 0};
  double cbox[4];
  if (check_surface_closed(block, f->surfid, &closed[0], &closed[1], cbox) != 0) closed[0] = closed[1] = 0;
  for (int k = 0; k < 2; ++k) {
    double eval[9], uv[2] = {0, 0};
    if (surface_point_to_uv(&points[3 * k], block, f->surfid, 1e-4 / unit_factor(), 0, 1, eval, uv) != 0)
      return -1;
    for (int c = 0; c < 2; ++c) {
      // The width of the box serves as the period. An open direction is left alone, so a parameter
      // outside the box there is rejected below.
      const double lo = box[c], hi = box[c + 2], period = hi - lo;
      if (!closed[c] || !(period > 0)) continue;
      while (uv[c] < lo - (c == 0 ? su : sv)) uv[c] += period;
      while (uv[c] > hi + (c == 0 ? su : sv)) uv[c] -= period;
    }
    const double u = uv[0], v = uv[1];
    if (u < box[0] - su || u > box[2] + su || v < box[1] - sv || v > box[3] + sv) return -1;
    // Code 1 marks the low side of a direction as collapsed, 2 the high side and 3 both.
    if ((udegen == 1 || udegen == 3) && std::fabs(u - box[0]) < su) return -1;
    if ((udegen == 2 || udegen == 3) && std::fabs(u - box[2]) < su) return -1;
    if ((vdegen == 1 || vdegen == 3) && std::fabs(v - box[1]) < sv) return -1;
    if ((vdegen == 2 || vdegen == 3) && std::fabs(v - box[3]) < sv) return -1;
  }
  return 0;
}

// Visits each pole in turn and splits the uses whose 3D curve passes within dp of it, away from
// the curve's ends. A candidate that fails a test is skipped, while a failed evaluation or split
// ends the run with -1. The result 0 does not tell whether anything was split.
int split_degenerate_edges(GCO_block_struct* block, int face) {
  const FACE* f0 = brep_record<FACE>(block, face, GCO_FACE);
  if (!f0) return 0;
  const int S = f0->surfid;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(block, S, &udegen, &vdegen, box);
  if (udegen == 0 && vdegen == 0) return 0;
  const double f = unit_factor();
  const double dp = 0.05 / f;
  double poles[2][3];
  bool have[2] = {false, false};
  // A collapsed side is a single point in space, so any point on it yields the pole. The low
  // corner lies on both low sides and the high corner on both high sides, so one evaluation serves
  // u and v alike.
  const double corners[2][2] = {{box[0], box[1]}, {box[2], box[3]}};
  for (int k = 0; k < 2; ++k) {
    const int code = k + 1;
    if (!(udegen == code || udegen == 3 || vdegen == code || vdegen == 3)) continue;
    if (eval_gco_surface(block, S, 1, corners[k], poles[k]) != 0) {
      log_error("Error in evaluation of degenerate surface %d for edge split\n", S);
      return -1;
    }
    have[k] = true;
  }
  const bool code3 = udegen == 3 || vdegen == 3;

  for (int k = 0; k < 2; ++k) {
    if (!have[k]) continue;
    const double* P = poles[k];
    // The count is read again on each pass because a split inserts a use. Pieces are visited too,
    // but the pole now lies at their end and the distance tests below pass them over.
    for (int i = 0; i < use_count(brep_record<FACE>(block, face, GCO_FACE)); ++i) {
      FACE* F = brep_record<FACE>(block, face, GCO_FACE);
      const int E = F->edgeptr[i];
      const EDGE* e = E > 0 ? brep_record<EDGE>(block, E, GCO_EDGE) : nullptr;
      if (!e) continue;
      const int C = e->curvid;
      double L = 0;
      if (curve_length(block->gco_data, C, &L) != 0) {
        log_error("Error in evaluation of curve %d length for edge split\n", C);
        return -1;
      }
      double Q[3], w, d;
      if (project_point_gco_curve(block, C, P, Q, &w, &d) != 0 || !(d < dp)) continue;
      double t0 = 0, t1 = 0;
      if (get_curve_extents(block, C, &t0, &t1) != 0 || !(t1 > t0)) continue;
      if (!(w - t0 > 1e-4 && t1 - w > 1e-4)) continue;
      // Both pieces need a minimum length, estimated by sharing out L in proportion to the
      // parameter. For the range 0 to 2, L = 10 and w = 0.5 the pieces count as 2.5 and 7.5.
      if (!((w - t0) * L / (t1 - t0) > 0.001 / f && (t1 - w) * L / (t1 - t0) > 0.001 / f)) continue;
      int domain, first, last;
      domain_of(F, i, &domain, &first, &last);
      if (domain < 0) continue;
      bool ok = check_pole_split_position(block, face, i, w, t0, t1, udegen, vdegen, box) == 0;

      double s = 0;
      PCURVE* own = F->edgecurve ? F->edgecurve[i] : nullptr;
      if (own) {
        if (eval_face_edge_points(block, S, own, Q, &s) != 0) {
          log_error("Error in normal processing for edge split\n");
          return -1;
        }
        if (near_range_end(own, s)) {
          // The point was matched to an end of the (u, v) curve although w lies inside the 3D
          // curve, so the same fraction of the range is used instead. With t from 0 to 4, w = 1
          // and a (u, v) range of 0 to 1, s becomes 0.25.
          const double r = (w - t0) / (t1 - t0);
          double a = 0, b = 0;
          get_pcurve_extents(own, &a, &b);
          if (r < 0.02 || r > 0.99) ok = false;
          else s = a + r * (b - a);
        }
      }
      int other_face = -1, other_use = -1, other_domain = -1;
      const bool partnered = find_partner_edge_use(block, face, i, &other_face, &other_use, &other_domain) == 0;
      double s2 = 0;
      FACE* G = partnered ? brep_record<FACE>(block, other_face, GCO_FACE) : nullptr;
      PCURVE* partner_curve = G && other_use >= 0 && G->edgecurve ? G->edgecurve[other_use] : nullptr;
      if (partner_curve) {
        if (eval_face_edge_points(block, G->surfid, partner_curve, Q, &s2) != 0) {
          log_error("Error in normal processing for edge2 split\n");
          return -1;
        }
        // The partner curve gets no such substitute; a match at its end drops the split before
        // anything has been changed.
        if (near_range_end(partner_curve, s2)) continue;
      }

      // The neighbouring uses in the domain: a collapsed stretch next to
      // the use may already hold the pole.
      const int prev = i == first ? last : i - 1;
      const int next = i == last ? first : i + 1;
      const auto far_from_pole = [&](int vertex) {
        const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
        return v && point_distance(v->org, P) >= dp;
      };
      // The direction decides which vertex of the edge the use starts from, so that each vertex is
      // paired with the right neighbour.
      const int start_vertex = F->direction[i] >= 1 ? e->vertid[0] : e->vertid[1];
      const int end_vertex = F->direction[i] >= 1 ? e->vertid[1] : e->vertid[0];
      // A neighbour without edge blocks the split, unless the surface has a pole at both ends and
      // the shared vertex is far from this one; the collapsed neighbour then does not belong to
      // this pole.
      if (F->edgeptr[prev] == 0 && !(code3 && far_from_pole(start_vertex))) ok = false;
      if (F->edgeptr[next] == 0 && !(code3 && far_from_pole(end_vertex))) continue;
      if (!ok) continue;

      // The split: new edge N, new curve N + 1, new vertex N + 2.
      const int N = block->num_ents;
      if (!reserve_split_slots(block)) {
        log_error("Error in splitting of sphere edge curve\n");
        return -1;
      }
      // The curve is cut before the face and edge are touched, so on failure it is enough to give
      // the three slots back.
      if (split_gco_curve_at_param(block, C, N + 1, w) != 0) {
        block->num_ents = N;
        log_error("Error in splitting of sphere edge curve\n");
        return -1;
      }
      // Looked up again because reserving slots may have grown the block.
      F = brep_record<FACE>(block, face, GCO_FACE);
      if (own) {
        if (split_face_edge_curve(block, face, domain, i, s, N) != 0) {
          log_error("Error in edge split process\n");
          return -1;
        }
      } else {
        insert_face_edge_use(F, domain, i, N);
      }
      // The new vertex is placed at Q, the point on the curve, and not at the pole itself.
      split_edge_entity(block, E, N + 1, Q, N, N + 2);
      const EDGE* split = brep_record<EDGE>(block, E, GCO_EDGE);
      if (split && split->nface == 2) {
        // An unmatched partner is only logged: the split of this face stays and the loop goes on.
        if (!partnered || other_use < 0) {
          log_error("Normal at split %f %f %f\n", Q[0], Q[1], Q[2]);
          log_error("Error in processing for sphere edge split - cannot match edge %d\n", E);
        } else {
          // On a shared face the insertion above has moved later uses up by one: with i = 2, a
          // partner at 5 is now at 6.
          if (other_face == face && other_use > i) ++other_use;
          G = brep_record<FACE>(block, other_face, GCO_FACE);
          if (!partner_curve) {
            insert_face_edge_use(G, other_domain, other_use, N);
          } else if (split_face_edge_curve(block, other_face, other_domain, other_use, s2, N) != 0) {
            log_error("Error in edge split process\n");
            return -1;
          }
        }
      }
    }
  }
  return 0;
}
