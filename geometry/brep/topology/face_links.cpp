// Face link checks and the face-to-face distance report.
#include "geometry/brep/topology/face_links.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

void flush_progress() {
  if (std::FILE* f = progress_stream()) std::fflush(f);
}

// The vertex an edge use ends at: the edge's second vertex when the use
// runs along the edge, its first otherwise.
int use_end_vertex(const EDGE* edge, int direction) {
  return direction >= 1 ? edge->vertid[1] : edge->vertid[0];
}
// The mirror of use_end_vertex: a direction below 1 means the use runs against the edge, so it
// starts at the second vertex.
int use_start_vertex(const EDGE* edge, int direction) {
  return direction >= 1 ? edge->vertid[0] : edge->vertid[1];
}

bool edge_lists_face(const EDGE* edge, int face) {
  // At most two entries of faceid are read, whatever nface says.
  const int n = edge->nface < 2 ? edge->nface : 2;
  for (int i = 0; i < n; ++i)
    if (edge->faceid[i] == face) return true;
  return false;
}

bool vertex_lists_edge(const VERTEX* vertex, int edge) {
  if (vertex->edgelist == nullptr) return false;
  for (int i = 0; i < vertex->ncurves; ++i)
    if (vertex->edgelist[i] == edge) return true;
  return false;
}

}  // namespace

// Walks each loop once and checks three things per use: the edge names the face, the edge's
// vertices name the edge, and the use starts at the vertex where the one before it ended. A failed
// check sets -1 but does not stop the walk, so one call can report several errors.
int check_face_links(GCO_block_struct* block, int face_id) {
  if (block == nullptr) return -1;
  const FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (face == nullptr || face->nedges == nullptr) return -1;
  int result = 0;
  int first = 0;
  for (int d = 0; d < face->ndom; ++d) {
    const int count = face->nedges[d];
    // Where the loop's first edge must start: the end of its last edge.
    int expected = 0;
    // Searched from the back, so that entries without an edge or with an unreadable one at the
    // loop's tail are passed over. When the loop has no edge at all, `expected` stays 0 and is not
    // compared.
    for (int i = first + count - 1; i >= first; --i) {
      const EDGE* last = brep_record<EDGE>(block, face->edgeptr[i], GCO_EDGE);
      if (face->edgeptr[i] > 0 && last != nullptr) {
        expected = use_end_vertex(last, face->direction[i]);
        break;
      }
    }
    for (int i = first; i < first + count; ++i) {
      const int edge_id = face->edgeptr[i];
      // Ids of 0 or below name no edge; they leave `expected` as it is, so the chain is tested
      // across them.
      if (edge_id <= 0) continue;
      const EDGE* edge = brep_record<EDGE>(block, edge_id, GCO_EDGE);
      if (edge == nullptr) {
        log_error(own_text, "Error: face edge entity type\n");
        flush_progress();
        result = -1;
        continue;
      }
      if (!edge_lists_face(edge, face_id)) {
        log_error("Error: face id %d  edge %d (id %d) does not link to face\n", face_id, i, edge_id);
        flush_progress();
        result = -1;
      }
      for (int k = 0; k < 2; ++k) {
        const int vertex_id = edge->vertid[k];
        if (vertex_id < 1) {
          log_error("Error: face id %d edge %d (id %d) vertex %d (id %d) invalid\n", face_id, i,
                    edge_id, k, vertex_id);
          flush_progress();
          result = -1;
          continue;
        }
        const VERTEX* vertex = brep_record<VERTEX>(block, vertex_id, GCO_VERTEX);
        if (vertex == nullptr) {
          log_error("Error: face id %d edge %d (id %d) vertex %d invalid\n", face_id, i, edge_id,
                    vertex_id);
          flush_progress();
          result = -1;
          continue;
        }
        if (!vertex_lists_edge(vertex, edge_id)) {
          log_error("Error: face id %d edge %d (id %d) vertex %d does not link to edge\n", face_id,
                    i, edge_id, vertex_id);
          flush_progress();
          result = -1;
        }
      }
      // Compares vertex ids, not positions, and sets the result without a log line. Example: edges
      // 7 and 8 both run from vertex 1 to 2, used with directions 1 and -1. The last use ends at
      // 1, the first starts at 1 and ends at 2, and the second starts at 2, so the loop closes.
      if (use_start_vertex(edge, face->direction[i]) != expected) result = -1;
      expected = use_end_vertex(edge, face->direction[i]);
    }
    first += count;
  }
  return result;
}

namespace {

constexpr const char* kEndLine = "-------------------------- END --------------------------\n";

// The star that marks a value above the tolerance, or five blanks.
const char* mark(double value, double tolerance) { return value > tolerance ? "*    " : "     "; }

// The points of a face's (u, v) curve at the parameters, on its surface.
bool face_points(GCO_block_struct* block, int surface, PCURVE* curve,
                 const std::vector<double>& params, std::vector<double>& out) {
  const int n = static_cast<int>(params.size());
  std::vector<double> uv(3 * static_cast<std::size_t>(n));
  // The parameters are in the curve's own range, not normalised. Each result takes three doubles,
  // of which the surface evaluation gets the first two, hence the repacking into pairs.
  if (eval_pcurve(curve, n, params.data(), 0, uv.data()) != 0) return false;
  std::vector<double> pairs(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    pairs[2 * i] = uv[3 * i];
    pairs[2 * i + 1] = uv[3 * i + 1];
  }
  out.assign(3 * static_cast<std::size_t>(n), 0.0);
  return eval_gco_surface(block, surface, n, pairs.data(), out.data()) == 0;
}

// The second curve's share facing the first's share x, interpolated
// between the samples of a pass (t ascending).
double facing(const std::vector<double>& t, const std::vector<double>& s, double x) {
  // Values outside the samples get the first or last share. With t = 0, 0.5, 1 and s = 0, 0.4, 1,
  // x = 0.75 lies halfway into the second interval and gives 0.7. An interval of no width gives
  // its lower share instead of dividing by zero.
  const std::size_t n = t.size();
  if (x <= t[0]) return s[0];
  for (std::size_t k = 1; k < n; ++k)
    if (x <= t[k]) {
      const double w = t[k] > t[k - 1] ? (x - t[k - 1]) / (t[k] - t[k - 1]) : 0.0;
      return s[k - 1] + w * (s[k] - s[k - 1]);
    }
  return s[n - 1];
}

double gap(const std::vector<double>& a, int i, const std::vector<double>& b, int j) {
  return point_distance(&a[3 * i], &b[3 * j]);
}

// Keeps the first curve's samples fixed and slides those of the second along their curve until
// they face them, then takes the widest gap. Four passes do this, each on half the range of the
// one before, centred about its worst sample. Shares run from 0 to 1 over each curve's range, and
// `result` is written only at the end.
int edge_pair_distance_sampled(GCO_block_struct* block, const FACE* f1, const FACE* f2, int i1,
                               int i2, int opposite, int n, double tolerance, double* result) {
  PCURVE* c1 = f1->edgecurve ? f1->edgecurve[i1] : nullptr;
  PCURVE* c2 = f2->edgecurve ? f2->edgecurve[i2] : nullptr;
  if (c1 == nullptr || c2 == nullptr) return -1;
  double lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
  if (get_curve_extents(c1, GCO_PCURVE, &lo1, &hi1) != 0 ||
      get_curve_extents(c2, GCO_PCURVE, &lo2, &hi2) != 0)
    return -1;
  // The 3D edge of face 1's use.
  const EDGE* edge = brep_record<EDGE>(block, f1->edgeptr[i1], GCO_EDGE);
  // For the report only: a missing length does not stop the measurement. The star here marks an
  // edge no longer than the tolerance, the other way round from the stars on distances.
  double length = 0;
  if (edge != nullptr && edge->curvid > 0 && edge->curvid < block->num_ents &&
      curve_length(block->gco_data, edge->curvid, &length) == 0)
    log_info("%sLength of 3D edge =  %f\n", length <= tolerance ? "*    " : "     ", length);
  else
    log_info(own_text, "* UNABLE to calc 3D edge length\n");
  // Decides whether the first curve is read backwards so that equal shares face each other. An
  // edge shared by two faces with directions 1 and -1 and `opposite` 0 gives reverse true: t =
  // 0.25 is then read at share 0.75 of the first curve.
  const bool same_sense = (f1->direction[i1] >= 1) == (f2->direction[i2] >= 1);
  const bool reverse = same_sense ? opposite == 1 : opposite == 0;

  double internal = 0, end_max = 0, end_min = 0;
  double internal_at[3] = {0, 0, 0}, end_at[3] = {0, 0, 0};
  double from = 0.0, to = 1.0;  // the sampled share of both ranges
  std::vector<double> t, p1, p2, params1, params2;
  try {
    t.resize(static_cast<std::size_t>(n));
    params1.resize(t.size());
    params2.resize(t.size());
  } catch (const std::bad_alloc&) {
    log_error(own_text, "Memory allocation error\n");
    return -1;
  }
  bool exceeded = false;
  std::vector<double> map_t, map_s;  // the last pass's facing samples
  for (int pass = 0; pass < 4; ++pass) {
    // Needs n of at least 2, which edge_pair_distance checks. With n = 9 over the whole range the
    // samples are 0.125 apart.
    for (int i = 0; i < n; ++i) t[i] = from + (to - from) * i / (n - 1);
    for (int i = 0; i < n; ++i) {
      const double s = reverse ? 1.0 - t[i] : t[i];
      params1[i] = lo1 + s * (hi1 - lo1);
    }
    if (!face_points(block, f1->surfid, c1, params1, p1)) return -1;
    // The second curve's samples start where the last pass found the
    // first's to face them (the whole range at first).
    std::vector<double> s2(t.size());
    for (int i = 0; i < n; ++i) s2[i] = pass == 0 ? t[i] : facing(map_t, map_s, t[i]);
    // Has to run again after every change of s2, since the gaps are measured on p2.
    auto evaluate_second = [&]() {
      for (int i = 0; i < n; ++i) params2[i] = lo2 + s2[i] * (hi2 - lo2);
      return face_points(block, f2->surfid, c2, params2, p2);
    };
    if (!evaluate_second()) return -1;
    // Only in the first pass are samples 0 and n - 1 the true ends of the curves; later passes
    // cover a narrowed range, so the end distances are taken here once.
    if (pass == 0) {
      const double first = gap(p1, 0, p2, 0), last = gap(p1, n - 1, p2, n - 1);
      end_max = std::max(first, last);
      end_min = std::min(first, last);
      vec_copy(&p1[first >= last ? 0 : 3 * (n - 1)], end_at);
    }
    // Slide the inner samples of the second curve to face the first's.
    int moves = 0;
    for (;;) {
      double total = 0;
      // After the first pass the ends of the narrowed range are slid too,
      // each along the chord to its neighbour.
      if (pass > 0) {
        for (int k : {0, n - 1}) {
          const int nb = k == 0 ? 1 : n - 2;
          const double D[3] = {p2[3 * nb] - p2[3 * k], p2[3 * nb + 1] - p2[3 * k + 1],
                               p2[3 * nb + 2] - p2[3 * k + 2]};
          const double dd = vector_dot(D, D);
          if (dd <= 0) continue;
          const double E[3] = {p1[3 * k] - p2[3 * k], p1[3 * k + 1] - p2[3 * k + 1],
                               p1[3 * k + 2] - p2[3 * k + 2]};
          // The offset to the first curve's point is projected on the chord to the neighbour, and
          // the fraction found is scaled to shares. For a chord of length 2, a projection of 0.5
          // and shares 0.1 apart, the step is 0.25 x 0.1 = 0.025. At the upper end the share
          // difference is negative, which turns the step downwards.
          const double step = vector_dot(E, D) / dd * (s2[nb] - s2[k]);
          // Held between the curve's limit and the neighbour's share, so that s2 stays ascending.
          const double moved = k == 0 ? std::clamp(s2[k] + step, 0.0, s2[nb])
                                      : std::clamp(s2[k] + step, s2[nb], 1.0);
          total += std::fabs(moved - s2[k]);
          s2[k] = moved;
        }
      }
      for (int k = 1; k + 1 < n; ++k) {
        // S and U are the distances from the first curve's point to the second's samples before
        // and after k, V and W those from sample k itself to the same two. The step vanishes when
        // S : U equals V : W. With V = W = 1, S = 1.5, U = 0.5 and shares 0.1 apart, it is 0.1 x
        // 0.5 = 0.05 towards the next sample.
        const double S = gap(p1, k, p2, k - 1), U = gap(p1, k, p2, k + 1);
        const double V = point_distance(&p2[3 * k], &p2[3 * (k - 1)]);
        const double W = point_distance(&p2[3 * k], &p2[3 * (k + 1)]);
        // Coinciding samples would divide by zero below; the sample then stays where it is for
        // this round.
        if (W + V <= 0 || U + S <= 0) continue;
        double step = ((s2[k] - s2[k - 1]) + (s2[k + 1] - s2[k])) / (W + V) * (W * S - V * U) / (U + S);
        // The neighbour below has already moved in this sweep, so its new share is the limit; this
        // keeps the shares in order.
        const double moved = std::clamp(s2[k] + step, s2[k - 1], s2[k + 1]);
        total += std::fabs(moved - s2[k]);
        s2[k] = moved;
      }
      ++moves;
      if (!evaluate_second()) return -1;
      // Stops when the mean move per slid sample falls to 1e-7 of the range. The first pass holds
      // both ends still, so it counts n - 2 samples, and at least 1 for n = 2.
      if (total / (pass > 0 ? n : std::max(n - 2, 1)) <= 1e-7) break;
      // After 12 rounds the pass goes on with the shares reached; the report mentions it once at
      // the end.
      if (moves >= 12) {
        exceeded = true;
        break;
      }
    }
    int worst = 0;
    double worst_gap = -1;
    for (int k = 0; k < n; ++k) {
      const double g = gap(p1, k, p2, k);
      if (g > worst_gap) {
        worst_gap = g;
        worst = k;
      }
    }
    // Carried over all passes, so a narrower pass can raise the maximum but not lower it. The end
    // samples take part too.
    if (worst_gap > internal) {
      internal = worst_gap;
      vec_copy(&p1[3 * worst], internal_at);
    }
    // Kept for the next pass, whose first guess for the second curve is read off these pairs by
    // `facing`.
    map_t = t;
    map_s = s2;
    // The next pass: half the range, about the worst sample.
    const double half = (to - from) / 4;
    // The window is moved inside 0 to 1 rather than cut short: after the first pass `half` is
    // 0.25, so a worst sample at 0.125 gives centre 0.25 and the range 0 to 0.5.
    double centre = t[worst];
    centre = std::clamp(centre, half, 1.0 - half);
    from = std::max(0.0, centre - half);
    to = std::min(1.0, centre + half);
  }
  if (exceeded) log_info(own_text, "* Maximum iterations exceeded - Listing best results so far\n");
  log_info("%sMaximum internal distance found  = %.13f\n", mark(internal, tolerance), internal);
  log_info("        at (%f, %f, %f)\n", internal_at[0], internal_at[1], internal_at[2]);
  log_info("%sMaximum end point distance found = %.13f\n", mark(end_max, tolerance), end_max);
  log_info("        at (%f, %f, %f)\n", end_at[0], end_at[1], end_at[2]);
  log_info("%sMinimum end point distance found = %.13f\n", mark(end_min, tolerance), end_min);
  const double largest = std::max(internal, end_max);
  log_info("%sMaximum distance for this pair   = %.13f\n", mark(largest, tolerance), largest);
  flush_progress();
  *result = largest;
  return 0;
}

// The indexes count uses over all domains of their face; `opposite` is 1 when the edges' ends
// match crosswise, first to second.
struct Edge_pair {
  int index1, index2, opposite;
};

const double* vertex_point(GCO_block_struct* block, int id) {
  const VERTEX* v = brep_record<VERTEX>(block, id, GCO_VERTEX);
  return v ? v->org : nullptr;
}

// A vertex that could not be read comes in as null and matches nothing.
bool within(const double* a, const double* b, double tolerance) {
  return a && b && point_distance(a, b) <= tolerance;
}

}  // namespace

int edge_pair_distance(GCO_block_struct* block, int face1, int face2, int index1, int index2,
                       int opposite, int npoints, double tolerance, double* result) {
  // Fewer than two points are refused because the sample spacing divides by npoints - 1.
  if (block == nullptr || result == nullptr || npoints < 2) return -1;
  const FACE* f1 = brep_record<FACE>(block, face1, GCO_FACE);
  const FACE* f2 = brep_record<FACE>(block, face2, GCO_FACE);
  if (f1 == nullptr || f2 == nullptr) return -1;
  if (index1 < 0 || index1 >= sum_counts(f1->nedges, f1->ndom) || index2 < 0 ||
      index2 >= sum_counts(f2->nedges, f2->ndom))
    return -1;
  return edge_pair_distance_sampled(block, f1, f2, index1, index2, opposite, npoints, tolerance,
                                    result);
}

void face_to_face_distance(GCO_block_struct* block, int face1, int face2, int npoints,
                           double tolerance, double* result) {
  if (result) *result = 0.0;
  if (block == nullptr || result == nullptr) return;
  log_info(own_text, "----------- FACE TO FACE DISTANCE CALCULATION -----------\n");
  log_info("3D tol being used  = %f\n", tolerance);
  log_info("Gco id of 1st Face = %d\n", face1);
  log_info("Gco id of 2nd Face = %d\n", face2);
  // Raised before it is reported, so the log shows the number really used.
  if (npoints < 9) npoints = 9;
  log_info("# of trial points  = %d\n", npoints);
  const double units = run_settings.units;
  if (std::fabs(units - 1.0) <= 0.001)
    log_info(own_text, "Model units are mm\n");
  else if (std::fabs(units - 25.4) <= 0.001)
    log_info(own_text, "Model units are inch\n");
  else
    log_info("Model units are UNKNOWN (units = %f)\n", units);

  const FACE* f1 = brep_record<FACE>(block, face1, GCO_FACE);
  const FACE* f2 = brep_record<FACE>(block, face2, GCO_FACE);
  std::vector<Edge_pair> pairs;
  if (f1 != nullptr && f2 != nullptr) {
    const int n1 = sum_counts(f1->nedges, f1->ndom), n2 = sum_counts(f2->nedges, f2->ndom);
    for (int i = 0; i < n1; ++i) {
      const int e1 = f1->edgeptr[i];
      if (e1 <= 0) continue;
      // Faces of one solid share edge records, so equal ids are enough and the first match ends
      // the search. For different solids the edges are matched by the positions of their end
      // vertices.
      if (f1->solid == f2->solid) {
        for (int j = 0; j < n2; ++j)
          if (f2->edgeptr[j] == e1) {
            pairs.push_back({i, j, 0});
            break;
          }
        continue;
      }
      const EDGE* a = brep_record<EDGE>(block, e1, GCO_EDGE);
      if (a == nullptr) continue;
      for (int j = 0; j < n2; ++j) {
        const EDGE* b = f2->edgeptr[j] > 0 ? brep_record<EDGE>(block, f2->edgeptr[j], GCO_EDGE) : nullptr;
        if (b == nullptr) continue;
        const double* a0 = vertex_point(block, a->vertid[0]);
        const double* a1 = vertex_point(block, a->vertid[1]);
        const double* b0 = vertex_point(block, b->vertid[0]);
        const double* b1 = vertex_point(block, b->vertid[1]);
        // The straight match is tried first, so a closed edge, whose ends coincide, is taken as
        // running the same way. There is no break here: one edge may pair with several of the
        // second face.
        if (within(a0, b0, tolerance) && within(a1, b1, tolerance))
          pairs.push_back({i, j, 0});
        else if (within(a0, b1, tolerance) && within(a1, b0, tolerance))
          pairs.push_back({i, j, 1});
      }
    }
  }
  if (pairs.empty()) {
    log_info(own_text, "* No common edges between given Faces\n");
    log_info(own_text, kEndLine);
    flush_progress();
    return;
  }
  log_info("# of common edge pairs = %d\n", static_cast<int>(pairs.size()));
  // A pair that cannot be measured is logged and skipped; the others still count, and *result ends
  // as the largest distance among them.
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    log_info(" Common Edge Pair %d\n", static_cast<int>(k));
    log_info("     Index of edge in 1st face = %d\n", pairs[k].index1);
    log_info("     Index of edge in 2nd face = %d\n", pairs[k].index2);
    double distance = 0;
    if (edge_pair_distance(block, face1, face2, pairs[k].index1, pairs[k].index2,
                           pairs[k].opposite, npoints, tolerance, &distance) != 0)
      log_info(own_text, "* Unable to calculate edge to edge distance\n");
    else
      *result = std::max(*result, distance);
  }
  if (*result > tolerance)
    log_info("\n* Maximum distance between faces = %.13f\n", *result);
  else
    log_info("\nMaximum distance between faces = %.13f\n", *result);
  log_info(own_text, kEndLine);
  flush_progress();
}
