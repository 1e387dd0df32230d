// Corrections of a face's boundary before its facet grid is traced.
#include "geometry/facets/edge_corrections.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/edge_strings.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/surface_segments.h"
#include "geometry/surface/surface_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

int face_uses(const face_fsurf& f) {
  int total = 0;
  for (int b = 0; b < f.nbounds && f.nedges; ++b) total += std::max(f.nedges[b], 0);
  return total;
}

// The edge row of use k of the face, or -1.
int use_row(const face_fsurf& f, int k, int nedges) {
  const int total = face_uses(f);
  if (k < 0 || k >= total || !f.edges) return -1;
  const int row = f.edges[total + k];
  return row >= 0 && row < nedges ? row : -1;
}

// The side (0 or 1) of the edge that belongs to face row `row`.
int side_of(const ogl_edge& e, int row) { return e.face_row[0] == row ? 0 : 1; }

double dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

double line_distance(const double* a, const double* b, const double* p) {
  double ab[3], ap[3];
  vec_sub(b, a, ab);
  vec_sub(p, a, ap);
  const double len2 = vector_dot(ab, ab);
  if (len2 <= 0) return dist3(a, p);
  const double t = vector_dot(ap, ab) / len2;
  const double foot[3] = {a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
  return dist3(foot, p);
}

}  // namespace

int face_gco_id_of_row(const face_fsurf* faces, int row, const ogl_edge* edges, int nedges) {
  if (!faces || !edges || row < 0) return -1;
  const face_fsurf& f = faces[row];
  const int total = face_uses(f);
  for (int k = 0; k < total; ++k) {
    const int r = use_row(f, k, nedges);
    if (r < 0) continue;
    for (int s = 0; s < 2; ++s)
      if (edges[r].face_row[s] == row) return edges[r].face[s];
  }
  return -1;
}

int srev_extra_points(int n) { return n <= 2 ? 9 : n == 3 ? 5 : n <= 9 ? 3 : n <= 15 ? 2 : 1; }

int check_srev_face_rotation(GCO_block_struct* block, face_fsurf* faces, int row, ogl_edge* edges,
                             int nedges, ogl_fsurf* pool) {
  if (!block || !faces || !edges || !pool || row < 0) return -1;
  face_fsurf& f = faces[row];
  const auto* srev = facet_record<SREVOLUTION>(block, f.surfid, GCO_SREVOLUTION);
  if (!srev) return -1;
  const double tol = facet_tolerance();
  const int total = face_uses(f);
  bool coarse = false;
  for (int k = 0; k < total && !coarse; ++k) {
    const int r = use_row(f, k, nedges);
    if (r < 0) continue;
    const ogl_edge& e = edges[r];
    const int n = e.npoints2 > 0 ? std::min(e.npoints2, e.npoints) : e.npoints;
    if (n < 2 || !e.uv || !e.point_ids) continue;
    const double* uv = e.uv + (side_of(e, row) == 0 ? 0 : 2 * e.npoints);
    for (int i = 0; i + 1 < n && !coarse; ++i) {
      const double mid[2] = {(uv[2 * i] + uv[2 * i + 2]) / 2, (uv[2 * i + 1] + uv[2 * i + 3]) / 2};
      double p[3];
      if (eval_srevolution_points(srev, 1, mid, p) != 0) {
        log_error(own_text, "Error in evaluation of srev check point\n");
        return -1;
      }
      const double* a = &pool->points[3 * e.point_ids[i]];
      const double* b = &pool->points[3 * e.point_ids[i + 1]];
      const double m[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
      if (dist3(p, m) > std::sqrt(2.0) * tol && line_distance(a, b, p) > 1.5 * tol) coarse = true;
    }
  }
  if (coarse) {
    std::vector<int> done;
    for (int k = 0; k < total; ++k) {
      const int r = use_row(f, k, nedges);
      if (r < 0 || std::find(done.begin(), done.end(), r) != done.end()) continue;
      done.push_back(r);
      ogl_edge& e = edges[r];
      const int n = e.npoints2 > 0 ? std::min(e.npoints2, e.npoints) : e.npoints;
      if (n >= 25 || facet_slot_type(block, e.curvid) == GCO_STRING) continue;
      if (increase_edge_definition(block, srev_extra_points(n), edges, r, pool) != 0) return -1;
    }
    for (int r : done) {
      const ogl_edge& e = edges[r];
      for (int s = 0; s < 2; ++s) {
        const int other = e.face_row[s];
        if (other < 0 || other == row) continue;
        if (faces[other].surftype == GCO_PLANE || faces[other].nuvals > 0) continue;
        if (surface_facet_segments(block, other, faces, tol) != 0) return -1;
      }
    }
  }
  if (f.nuvals == 0 && surface_facet_segments(block, row, faces, tol) != 0) return -1;
  return 0;
}

void fill_face_boundary_polygon(const face_fsurf* face, const ogl_edge* edges,
                                const std::vector<int>& rows, const std::vector<int>& offsets,
                                const std::vector<int>& directions, const std::vector<int>& starts,
                                face_edge_polygon& out) {
  out = face_edge_polygon{};
  int k = 0;
  for (int b = 0; b < face->nbounds; ++b) {
    out.loop_starts.push_back(out.npoints);
    for (int i = 0; i < face->nedges[b]; ++i, ++k) {
      const ogl_edge& e = edges[rows[k]];
      const int pos = out.npoints;
      out.marks.push_back(i == 0 ? -pos : pos);
      for (int m = 0; m + 1 < e.npoints; ++m) {
        const int at = starts[k] + directions[k] * m;
        out.ids.push_back(e.point_ids[at]);
        out.uv.push_back(e.uv[offsets[k] + 2 * at]);
        out.uv.push_back(e.uv[offsets[k] + 2 * at + 1]);
        out.flags.push_back(1);
        ++out.npoints;
      }
    }
  }
  out.nedges = k;
  for (int m : out.marks)
    if (m < 0 && m > -out.npoints) out.flags[-m] = -1;
  out.loop_starts.push_back(out.npoints);
  double area = 0;
  for (std::size_t l = 0; l + 1 < out.loop_starts.size(); ++l)
    for (int p = out.loop_starts[l]; p < out.loop_starts[l + 1]; ++p) {
      const int q = p + 1 < out.loop_starts[l + 1] ? p + 1 : out.loop_starts[l];
      area += (out.uv[2 * q] - out.uv[2 * p]) * (out.uv[2 * p + 1] + out.uv[2 * q + 1]);
    }
  out.area = area;
}

int collect_face_edge_data(const face_fsurf* face, int face_id, const ogl_edge* edges, int nedges,
                           face_edge_polygon& polygon) {
  polygon = face_edge_polygon{};
  if (!face || !edges || face->nbounds <= 0 || !face->nedges || !face->edges) return -1;
  const int total = face_uses(*face);
  std::vector<int> rows, offsets, directions, starts;
  if (sort_face_edge_data(face, face_id, total, edges, nedges, rows, offsets, directions, starts) != 0)
    return -1;
  fill_face_boundary_polygon(face, edges, rows, offsets, directions, starts, polygon);
  return 0;
}

int add_fsol_edges(GCO_block_struct* block, face_fsurf* faces, int row, ogl_edge* edges,
                   int nedges, int keep, ogl_fsurf* pool) {
  if (!block || !faces || !edges || !pool || row < 0) return -1;
  face_fsurf& f = faces[row];
  const int total = face_uses(f);
  const double tol = facet_tolerance();
  std::vector<double> lo(total, 0), hi(total, 0);
  std::vector<bool> extent_ok(total, false);
  for (int k = 0; k < total; ++k) {
    const int r = use_row(f, k, nedges);
    if (r >= 0 && get_curve_extents(block, edges[r].curvid, &lo[k], &hi[k]) == 0) extent_ok[k] = true;
    if (lo[k] > hi[k]) std::swap(lo[k], hi[k]);
  }
  // Uses k that start a loop, and the loop's last use.
  std::vector<int> previous(total, -1);
  for (int b = 0, first = 0; b < f.nbounds; first += f.nedges[b], ++b)
    for (int i = 0; i < f.nedges[b]; ++i) previous[first + i] = i == 0 ? first + f.nedges[b] - 1 : first + i - 1;
  std::vector<std::vector<double>> hits(total);
  bool any = false;
  for (int k = 0; k < total; ++k) {
    const int r = use_row(f, k, nedges);
    if (r < 0) continue;
    const ogl_edge& e = edges[r];
    if (e.npoints < 2 || !e.point_ids) continue;
    const int s = side_of(e, row);
    const bool forward = e.end_data[2 * s + 1] > e.end_data[2 * s];
    const int far = forward ? e.npoints - 1 : 0, near = forward ? 0 : e.npoints - 1;
    for (int i = 0; i < e.npoints; ++i) {
      if (i == far) continue;
      const double* p = &pool->points[3 * e.point_ids[i]];
      for (int j = 0; j < total; ++j) {
        const int rj = use_row(f, j, nedges);
        if (rj < 0 || rj == r || !extent_ok[j]) continue;
        if (i == near && j == previous[k]) continue;
        double foot[3], t = 0, d = 0;
        if (project_point_gco_curve(block, edges[rj].curvid, p, foot, &t, &d) != 0) continue;
        const double margin = 1e-6 * (hi[j] - lo[j]);
        if (t > lo[j] + margin && t < hi[j] - margin && d < tol) {
          hits[j].push_back(t);
          any = true;
        }
      }
    }
  }
  if (!any) return 0;
  std::vector<int> done;
  for (int k = 0; k < total; ++k) {
    const int r = use_row(f, k, nedges);
    if (r < 0 || std::find(done.begin(), done.end(), r) != done.end()) continue;
    done.push_back(r);
    std::vector<double> params;
    for (int j = 0; j < total; ++j)
      if (use_row(f, j, nedges) == r) params.insert(params.end(), hits[j].begin(), hits[j].end());
    if (!params.empty()) {
      std::sort(params.begin(), params.end());
      if (insert_edge_points(block, faces, row, edges, r, static_cast<int>(params.size()), params.data(), pool) != 0) {
        log_error(own_text, "Error in fsol edge add\n");
        return -1;
      }
    } else if (keep == 0) {
      if (recompute_edge_uv(block, edges, r, pool) != 0) return -1;
    }
  }
  return 0;
}

void find_loop_edges_at(int a, int b, const std::vector<int>& marks, int* i, int* j) {
  int ia = 0, ib = 0;
  for (std::size_t k = 1; k < marks.size(); ++k) {
    if (std::abs(marks[k]) <= a) ia = static_cast<int>(k);
    if (std::abs(marks[k]) <= b) ib = static_cast<int>(k);
  }
  *i = ia;
  *j = ib;
}

void count_loop_starts(int i, int j, const std::vector<int>& marks, int* ni, int* nj) {
  int ci = 0, cj = 0;
  for (int k = 1; k < static_cast<int>(marks.size()); ++k) {
    if (marks[k] < 0 && k <= i) ++ci;
    if (marks[k] < 0 && k <= j) ++cj;
  }
  *ni = ci;
  *nj = cj;
}

int refine_overlapping_edges(int i, int j, bool may_i, bool may_j, int a, int b,
                             const std::vector<int>& marks, bool force) {
  const int both = (may_i ? 1 : 0) | (may_j ? 2 : 0);
  int ni = 0, nj = 0;
  count_loop_starts(i, j, marks, &ni, &nj);
  if (force || !(may_i && may_j) || j != i + 1 || ni != nj) return both;
  const int g = std::abs(marks[j]);
  if (a + 1 == g) return 1;
  if (b == g) return 2;
  return both;
}

int refine_crossing_edges(GCO_block_struct* block, face_fsurf* faces, int row,
                          std::vector<int>& counters, int a, int b,
                          const std::vector<int>& marks, ogl_edge* edges, int nedges, bool force,
                          ogl_fsurf* pool) {
  if (!faces || marks.empty() || counters.size() < marks.size()) return -1;
  int i = 0, j = 0;
  find_loop_edges_at(a, b, marks, &i, &j);
  ++counters[i];
  if (j != i) ++counters[j];
  const bool may_i = counters[i] < 3, may_j = counters[j] < 3;
  if (!may_i && !may_j) return -1;
  const int which = refine_overlapping_edges(i, j, may_i, may_j, a, b, marks, force);
  const face_fsurf& f = faces[row];
  const int ri = use_row(f, i, nedges), rj = use_row(f, j, nedges);
  if ((which & 1) && ri >= 0) quarter_edge_segments(block, faces, row, edges, ri, pool);
  if ((which & 2) && rj >= 0 && !((which & 1) && rj == ri)) quarter_edge_segments(block, faces, row, edges, rj, pool);
  return 0;
}

int quarter_edge_segments(GCO_block_struct* block, face_fsurf* faces, int row, ogl_edge* edges,
                          int erow, ogl_fsurf* pool) {
  if (!block || !faces || !edges || erow < 0) return -1;
  if (increase_edge_definition(block, 3, edges, erow, pool) != 0) {
    log_error("  Failure to evaluate curve %s %d to correct overlapping edge\n", facet_id_label(),
              facet_message_id(block, edges[erow].curvid));
    return -1;
  }
  const ogl_edge& e = edges[erow];
  int order[2] = {e.face_row[0] == row ? e.face_row[1] : e.face_row[0], row};
  if (order[0] == row) order[0] = -1;
  for (int r : order) {
    if (r < 0 || faces[r].surftype == GCO_PLANE) continue;
    if (faces[r].nuvals > 0) {
      quarter_fsurf_params(faces, r);
    } else if (surface_facet_segments(block, r, faces, facet_tolerance() / 16) != 0) {
      return -1;
    }
  }
  return 0;
}

int check_polygon_ccw(const double* uv, int n) {
  if (!uv || n < 3) return -1;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const int p = i == 0 ? n - 1 : i - 1;
    sum += (uv[2 * i] - uv[2 * p]) * (uv[2 * i + 1] + uv[2 * p + 1]);
  }
  return sum < 0 ? 0 : -1;
}

bool segments_cross(const double p0[2], const double p1[2], const double q0[2], const double q1[2],
                    double* s_out, double* t_out) {
  const double d1[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  const double d2[2] = {q1[0] - q0[0], q1[1] - q0[1]};
  const double cross = d1[0] * d2[1] - d1[1] * d2[0];
  if (cross * cross <= 1e-10 * (d1[0] * d1[0] + d1[1] * d1[1]) * (d2[0] * d2[0] + d2[1] * d2[1])) return false;
  const double w[2] = {q0[0] - p0[0], q0[1] - p0[1]};
  const double s = (w[0] * d2[1] - w[1] * d2[0]) / cross;
  const double t = (w[0] * d1[1] - w[1] * d1[0]) / cross;
  if (s_out) *s_out = s;
  if (t_out) *t_out = t;
  const bool s_in = s >= 0 && s <= 1, t_in = t >= 0 && t <= 1;
  const bool s_inner = s > 1e-6 && s < 0.999999, t_inner = t > 1e-6 && t < 0.999999;
  return (t_in && s_inner) || (s_in && t_inner);
}

int find_polygon_edge_crossing(const double* a, int na, const double* b, int nb, int* edge_a,
                               int* edge_b) {
  if (!a || !b || na < 2 || nb < 2) return 0;
  for (int i = 0; i < na; ++i) {
    const int ia = i == 0 ? na - 1 : i - 1;
    for (int j = 0; j < nb; ++j) {
      const int jb = j == 0 ? nb - 1 : j - 1;
      if (segments_cross(&a[2 * ia], &a[2 * i], &b[2 * jb], &b[2 * j], nullptr, nullptr)) {
        if (edge_a) *edge_a = ia;
        if (edge_b) *edge_b = jb;
        return -1;
      }
    }
  }
  return 0;
}

int line_nearest_point(const double p1[3], const double p2[3], const double p3[3],
                       const double p4[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = p1[k];
  double d1[3], d2[3], n[3], m[3];
  vec_sub(p2, p1, d1);
  vec_sub(p4, p3, d2);
  if (normalise_vector(d1) != 0 || normalise_vector(d2) != 0) return -1;
  if (cross_product_tol(d1, d2, n, 1e-4) != 0 || normalise_vector(n) != 0) return -1;
  if (cross_product_tol(n, d1, m, 1e-4) != 0 || normalise_vector(m) != 0) return -1;
  double w3[3], w4[3];
  vec_sub(p3, p1, w3);
  vec_sub(p4, p1, w4);
  const double a = vector_dot(w3, m);
  const double b = vector_dot(w4, m) - a;
  if (std::fabs(b) < 1e-4) return -1;
  const double s = vector_dot(w3, d1) - (vector_dot(w4, d1) - vector_dot(w3, d1)) * a / b;
  for (int k = 0; k < 3; ++k) out[k] = p1[k] + s * d1[k];
  return 0;
}
