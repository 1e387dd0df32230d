// The meetings of a face's boundary with its facet grid.
#include "geometry/facets/grid_crossings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/v4_general_face.h"
#include "geometry/facets/v4_inner_boundary.h"

namespace {

// The interval of the sorted values holding x (the last one beyond them).
int interval_of(const double* vals, int n, double x) {
  // A value equal to a grid value belongs to the interval starting there, except the last. For
  // values {0, 1, 2}, x = 1 gives 1, x = 2 gives 1 and x = -1 gives 0. At least two values are
  // needed, or the clamp's limits would cross.
  int i = static_cast<int>(std::upper_bound(vals, vals + n, x) - vals) - 1;
  return std::clamp(i, 0, n - 2);
}

// The first grid value closer than tol to x, or -1.
int near_value(const double* vals, int n, double x, double tol) {
  // The search starts just above x - tol, so only one candidate needs testing: if it is too far,
  // the later ones are farther. The comparison is strict, so a tolerance of zero matches nothing.
  const int i = static_cast<int>(std::upper_bound(vals, vals + n, x - tol) - vals);
  if (i < n && std::fabs(vals[i] - x) < tol) return i;
  return -1;
}

// The diagonal of cell (i, j) whose v at u lies within tol of v: *j, or
// false.  i is the interval strictly holding u.
bool near_diagonal(const double* U, int nu, const double* V, int nv, double u, double v, double tol,
                   int* ci, int* cj, double* r_out, double* vd_out) {
  const int i = interval_of(U, nu, u);
  // The fraction of the cell's width at u. A value on a grid line or outside the grid fails the
  // test below, as does a NaN.
  const double r = (u - U[i]) / (U[i + 1] - U[i]);
  if (!(r > 0 && r < 1)) return false;
  // Starting from the row that holds v - tol also reaches a diagonal ending just below v. The rows
  // stop once they begin above v + tol. For U = {0, 2}, V = {0, 1} and u = 1, r is 0.5 and the
  // diagonal stands at v = 0.5.
  int j = std::max(interval_of(V, nv, v - tol) , 0);
  for (; j < nv - 1 && V[j] <= v + tol; ++j) {
    const double vd = V[j] + r * (V[j + 1] - V[j]);
    if (std::fabs(vd - v) < tol) {
      *ci = i;
      *cj = j;
      *r_out = r;
      *vd_out = vd;
      return true;
    }
  }
  return false;
}

// Zero for parallel vectors, and positive when b lies counterclockwise of a.
double cross2(double au, double av, double bu, double bv) { return au * bv - av * bu; }

// The facetting's own snapping: the tolerances lowered so that no two
// boundary points snap together, the points snapped onto grid lines, nodes
// and diagonals, and a record for every snapped point.
void snap_boundary_points(const double* U, int nu, const double* V, int nv, double* uv, int n,
                          const std::vector<int>& prev_of, const std::vector<int>& next_of, double* utol,
                          double* vtol, grid_crossings& out) {
  // Tolerance limit: no two boundary points may snap together.
  const double tu0 = *utol, tv0 = *vtol;
  // bw and bh are full windows, twice the tolerance: two points can reach the same grid line only
  // when they are closer than that. Below, a tolerance is kept at half its window as the window
  // shrinks.
  double bw = 2 * tu0, bh = 2 * tv0;
  double tu = tu0, tv = tv0;
  {
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorting by u lets the inner loop stop at the first partner a full window away, as all later
    // ones are at least as far.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return uv[2 * a] < uv[2 * b]; });
    for (int x = 0; x < n; ++x)
      for (int y = x + 1; y < n; ++y) {
        const int a = order[x], b = order[y];
        const double du = std::fabs(uv[2 * a] - uv[2 * b]);
        if (du >= bw) break;
        const double dv = std::fabs(uv[2 * a + 1] - uv[2 * b + 1]);
        if (dv >= bh) continue;
        // Points this close count as coincident; separating them would drive the tolerances almost
        // to zero.
        if (du <= 1e-5 && dv <= 1e-5) continue;
        // Separating a pair in one direction is enough, so the one needing the smaller relative
        // cut is chosen. With both windows 0.2, du = 0.1 and dv = 0.05, the ratios are 0.5 and
        // 0.25. bw becomes 0.09 and tu 0.045, too short for both points to reach one u line.
        if (du / bw > dv / bh) {
          bw = 0.9 * du;
          tu = bw / 2;
        } else {
          bh = 0.9 * dv;
          tv = bh / 2;
        }
      }
    for (int k = 0; k < n; ++k) {
      const double* p = &uv[2 * prev_of[k]];
      const double* c = &uv[2 * k];
      const double* q = &uv[2 * next_of[k]];
      // The boundary turns back in u at this point while it and its neighbours lie within one v
      // window, so all three could snap onto one v line and flatten the turn. The window is cut
      // below the neighbours' v gap or, when they are almost level, to the larger distance from
      // the point to a neighbour.
      if ((c[0] - p[0]) * (q[0] - c[0]) < 0 && std::fabs(p[1] - c[1]) < bh && std::fabs(q[1] - c[1]) < bh &&
          std::fabs(p[1] - q[1]) < bh) {
        const double d = std::fabs(p[1] - q[1]);
        bh = d > 1e-6 ? 0.9 * d : std::max(std::fabs(p[1] - c[1]), std::fabs(q[1] - c[1]));
        tv = bh / 2;
      }
      // The same for a turn back in v, which limits the u window.
      if ((c[1] - p[1]) * (q[1] - c[1]) < 0 && std::fabs(p[0] - c[0]) < bw && std::fabs(q[0] - c[0]) < bw &&
          std::fabs(p[0] - q[0]) < bw) {
        const double d = std::fabs(p[0] - q[0]);
        bw = d > 1e-6 ? 0.9 * d : std::max(std::fabs(p[0] - c[0]), std::fabs(q[0] - c[0]));
        tu = bw / 2;
      }
    }
    // Both tolerances end up reduced by the same factor, the smaller of the two. With tu0 = 0.1,
    // tv0 = 0.2 and tu cut to 0.05, fu is 0.5 and tv becomes 0.1.
    const double fu = tu0 > 0 ? tu / tu0 : 1, fv = tv0 > 0 ? tv / tv0 : 1;
    if (fu < 1 && fu < fv) tv = tv0 * fu;
    else if (fv < 1 && fu > fv) tu = tu0 * fv;
  }
  *utol = tu;
  *vtol = tv;

  // Snapping.
  for (int k = 0; k < n; ++k) {
    double& u = uv[2 * k];
    double& v = uv[2 * k + 1];
    // Both lookups use the coordinates before either is moved. A match in both puts the point on a
    // node. The diagonal is tried only when neither line is near, so grid lines win, and that snap
    // moves v alone.
    const int h = near_value(U, nu, u, tu);
    const int j = near_value(V, nv, v, tv);
    if (h >= 0) u = U[h];
    if (j >= 0) v = V[j];
    if (h < 0 && j < 0) {
      int ci, cj;
      double r, vd;
      if (near_diagonal(U, nu, V, nv, u, v, tv, &ci, &cj, &r, &vd)) v = vd;
    }
  }

  // Snapped records.
  for (int k = 0; k < n; ++k) {
    const double u = uv[2 * k], v = uv[2 * k + 1];
    // Snapped coordinates now equal the grid values, so a hundredth of the tolerance is enough to
    // recognise them and still absorbs rounding on the diagonals.
    const int h = near_value(U, nu, u, 0.01 * tu);
    const int j = near_value(V, nv, v, 0.01 * tv);
    grid_crossing r{};
    r.point = k;
    r.catid = -1;
    r.u = u;
    r.v = v;
    if (h >= 0 && j >= 0) {
      // Numbers go by threes per node: the u line side starting at node (h, l) has the plain
      // multiple, the v line side adds 1, the diagonal adds 2, and a node has the multiple
      // negated. With nv = 5, node (2, 3) is -39 and the lines starting there are 39, 40 and 41.
      r.number = -(h * nv + j) * 3;
    } else if (h >= 0) {
      const int l = interval_of(V, nv, v);
      r.number = (h * nv + l) * 3;
      r.line_t = (v - V[l]) / (V[l + 1] - V[l]);
    } else if (j >= 0) {
      const int l = interval_of(U, nu, u);
      r.number = (l * nv + j) * 3 + 1;
      r.line_t = (u - U[l]) / (U[l + 1] - U[l]);
    } else {
      int ci, cj;
      double rr, vd;
      // A point on no line gets no record, and its entry in snapped_record stays -1.
      if (!near_diagonal(U, nu, V, nv, u, v, 0.01 * tv, &ci, &cj, &rr, &vd)) continue;
      r.number = (ci * nv + cj) * 3 + 2;
      r.line_t = rr;
    }
    const double* p = &uv[2 * prev_of[k]];
    const double* q = &uv[2 * next_of[k]];
    // prev and next are the steps into and out of the point along the boundary. They reach to the
    // neighbouring boundary points for now and are shortened later if a crossing lies nearer.
    r.prev[0] = u - p[0];
    r.prev[1] = v - p[1];
    r.next[0] = q[0] - u;
    r.next[1] = q[1] - v;
    out.snapped_record[k] = static_cast<int>(out.records.size());
    out.records.push_back(r);
  }
}

}  // namespace

// Snaps the boundary points, moving uv in place, then cuts each boundary segment with the grid's u
// lines, v lines and cell diagonals. The snapped records come first in out.records and the
// crossings follow, segment by segment. The order matters: the crossing search relies on the
// snapped positions, on snapped_record and on the tolerances that the snapping may have lowered.
int intersect_boundary_with_grid(const face_fsurf* face, double* uv, int n,
                                 const std::vector<int>& markers, double* utol, double* vtol,
                                 grid_crossings& out, boundary_snapping snapping) {
  out = grid_crossings{};
  const int nu = face->nuvals, nv = face->nvvals;
  const double* U = face->uvals;
  const double* V = face->vvals;
  out.counts.assign(n, 0);
  out.first.assign(n, 0);
  out.snapped_record.assign(n, -1);
  // The per-point arrays are already sized here, so an empty boundary or grid returns as a valid
  // result with no crossings.
  if (n <= 0 || nu < 2 || nv < 2 || !U || !V) return 0;
  const std::vector<int> loops = boundary_loop_starts(markers, n);
  std::vector<int> loop_of(n), prev_of(n), next_of(n);
  for (std::size_t l = 0; l + 1 < loops.size(); ++l)
    for (int k = loops[l]; k < loops[l + 1]; ++k) {
      loop_of[k] = static_cast<int>(l);
      // Neighbours wrap within their own loop, so the last point of an inner loop leads back to
      // that loop's first point and not into the next loop.
      prev_of[k] = k > loops[l] ? k - 1 : loops[l + 1] - 1;
      next_of[k] = k + 1 < loops[l + 1] ? k + 1 : loops[l];
    }

  if (snapping == boundary_snapping::facetting) {
    snap_boundary_points(U, nu, V, nv, uv, n, prev_of, next_of, utol, vtol, out);
  } else {
    limit_snap_tolerances(uv, n, utol, vtol);
    snap_boundary_to_grid(face, uv, n, markers.data(), *utol, *vtol,
                          snapping == boundary_snapping::general_plane ? 1 : 0, out);
  }
  // Marks where the snapped records end; the records from this index on are crossings.
  out.nsnapped = static_cast<int>(out.records.size());
  double tu = *utol, tv = *vtol;

  // Crossings of every segment.
  tu *= 0.95;
  // Only the working copies shrink; the caller keeps the snapping tolerances. In the facetting
  // mode a point left unsnapped at just about the tolerance from a line is thus not taken as lying
  // on it here.
  tv *= 0.95;
  int ncross = 0;
  for (int k = 0; k < n; ++k) {
    const int k1 = next_of[k];
    const double u0 = uv[2 * k], v0 = uv[2 * k + 1], u1 = uv[2 * k1], v1 = uv[2 * k1 + 1];
    const double lo_u = std::min(u0, u1), hi_u = std::max(u0, u1);
    const double lo_v = std::min(v0, v1), hi_v = std::max(v0, v1);
    // The ranges reach one line past the segment on each side where the grid allows, so they also
    // cover the cells around its ends. For U = {0, 1, 2, 3} and a segment from 1.2 to 1.8, ia is 1
    // and ib is 2, a single cell.
    int ia = std::max(static_cast<int>(std::lower_bound(U, U + nu, lo_u) - U) - 1, 0);
    int ib = std::min(static_cast<int>(std::upper_bound(U, U + nu, hi_u) - U), nu - 1);
    int ja = std::max(static_cast<int>(std::lower_bound(V, V + nv, lo_v) - V) - 1, 0);
    int jb = std::min(static_cast<int>(std::upper_bound(V, V + nv, hi_v) - V), nv - 1);
    // The grid lines through the end points.
    int eh[2], ej[2];
    for (int s = 0; s < 2; ++s) {
      const double eu = s ? u1 : u0, ev = s ? v1 : v0;
      eh[s] = near_value(U, nu, eu, tu);
      ej[s] = near_value(V, nv, ev, tv);
    }
    std::vector<char> umark(ib - ia + 1, 0), vmark(jb - ja + 1, 0);
    // Lines through an end point are marked as done, since the end point already stands for that
    // meeting and a crossing there would double it.
    for (int s = 0; s < 2; ++s) {
      if (eh[s] >= ia && eh[s] <= ib) umark[eh[s] - ia] = 1;
      if (ej[s] >= ja && ej[s] <= jb) vmark[ej[s] - ja] = 1;
    }
    std::vector<grid_crossing> found;
    auto add = [&](int number, double t, double line_t, double u, double v) {
      grid_crossing r{};
      r.number = number;
      r.point = k;
      r.catid = -1;
      r.seg_t = t;
      r.line_t = line_t;
      r.u = u;
      r.v = v;
      found.push_back(r);
    };
    // A segment spanning no more than the tolerance in u is treated as parallel to the u lines,
    // which also keeps the division away from tiny values.
    if (std::fabs(u1 - u0) > tu)
      for (int a = ia; a <= ib; ++a) {
        if (umark[a - ia]) continue;
        const double t = (U[a] - u0) / (u1 - u0);
        if (!(t > 0 && t < 1)) continue;
        const double v = v0 + t * (v1 - v0);
        int j = near_value(V, nv, v, tv);
        // A crossing close to a v line is recorded as the node itself. Marking both lines keeps
        // the v pass from recording the same node a second time.
        if (j >= ja && j <= jb) {
          add(-(a * nv + j) * 3, t, 0, U[a], V[j]);
          umark[a - ia] = 1;
          vmark[j - ja] = 1;
        } else {
          const int l = interval_of(V, nv, v);
          add((a * nv + l) * 3, t, (v - V[l]) / (V[l + 1] - V[l]), U[a], v);
        }
      }
    if (std::fabs(v1 - v0) > tv)
      for (int b = ja; b <= jb; ++b) {
        if (vmark[b - ja]) continue;
        const double t = (V[b] - v0) / (v1 - v0);
        if (!(t > 0 && t < 1)) continue;
        const double u = u0 + t * (u1 - u0);
        const int a = near_value(U, nu, u, tu);
        if (a >= 0) {
          // Nodes turn up here mainly for segments the u pass skipped. When both ends lie on the u
          // line the segment runs along it, and the number is one lower to tell this from passing
          // across. With nv = 5, node (2, 3) gives -40 in place of -39.
          const bool along = std::fabs(u0 - U[a]) < tu && std::fabs(u1 - U[a]) < tu;
          add(-(a * nv + b) * 3 - (along ? 1 : 0), t, 0, U[a], V[b]);
        } else {
          const int l = interval_of(U, nu, u);
          add((l * nv + b) * 3 + 1, t, (u - U[l]) / (U[l + 1] - U[l]), u, V[b]);
        }
      }
    // These pointers are good only until out.records grows, so they are used before this segment's
    // crossings are appended at the end of the loop.
    const grid_crossing* s0 = out.snapped_record[k] >= 0 ? &out.records[out.snapped_record[k]] : nullptr;
    const grid_crossing* s1 = out.snapped_record[k1] >= 0 ? &out.records[out.snapped_record[k1]] : nullptr;
    // Plane cells are facetted whole: their diagonals are no lines.
    const int diag_end = snapping == boundary_snapping::general_plane ? ia : ib;
    for (int i = ia; i < diag_end; ++i)
      for (int j = ja; j < jb; ++j) {
        auto on_node = [&](int s, int ni, int nj) { return eh[s] == ni && ej[s] == nj; };
        // The diagonal joins (i, j) to (i + 1, j + 1). A segment with an end on one of these nodes
        // meets it there already.
        if (on_node(0, i, j) || on_node(1, i, j) || on_node(0, i + 1, j + 1) || on_node(1, i + 1, j + 1)) continue;
        bool along_side = false;
        const int side_nodes[4][4] = {{i, j, i + 1, j}, {i + 1, j, i + 1, j + 1}, {i, j + 1, i + 1, j + 1}, {i, j, i, j + 1}};
        for (const auto& sn : side_nodes) {
          // Tests whether each end of the segment is on one of the side's two nodes. If both are,
          // the segment runs along the side and does not cross the diagonal inside the cell.
          const bool a0 = on_node(0, sn[0], sn[1]) || on_node(0, sn[2], sn[3]);
          const bool a1 = on_node(1, sn[0], sn[1]) || on_node(1, sn[2], sn[3]);
          along_side = along_side || (a0 && a1);
        }
        if (along_side) continue;
        const int diag = (i * nv + j) * 3 + 2;
        // An end point snapped onto this diagonal already carries the meeting.
        if ((s0 && s0->number == diag) || (s1 && s1->number == diag)) continue;
        const double du = U[i + 1] - U[i], dv = V[j + 1] - V[j];
        const double d1u = u1 - u0, d1v = v1 - v0;
        const double wu = U[i] - u0, wv = V[j] - v0;
        const double c = cross2(d1u, d1v, du, dv);
        const double n1 = cross2(wu, wv, du, dv), n2 = cross2(wu, wv, d1u, d1v);
        // Drops parallel and nearly parallel pairs before the division. What it rejects has |c| at
        // most a tenth of both |n1| and |n2|, so s and w would be 10 or more in size and no
        // crossing within the cell is lost.
        if (c * c <= 0.01 * std::min(n1 * n1, n2 * n2)) continue;
        // s is the fraction along the segment and w along the diagonal. In the unit cell, a
        // segment from (0.2, 0.8) to (0.8, 0.2) gives c = 1.2 and n1 = n2 = 0.6, so s = w = 0.5.
        const double s = n1 / c, w = n2 / c;
        if (!(s > 0 && s < 1 && w > 0 && w < 1)) continue;
        const double xu = u0 + s * d1u, xv = v0 + s * d1v;
        // A crossing beside a node that this segment passes through is
        // that node's.
        bool at_node = false;
        for (const grid_crossing& f : found)
          if (crossing_on_node(f) && std::fabs(f.u - xu) < tu && std::fabs(f.v - xv) < tv) at_node = true;
        if (at_node) continue;
        const double l2 = du * du + dv * dv;
        // The u and v parts of the perpendicular from the diagonal to a point tv above or below
        // it, so nearness is measured across the diagonal. In a square cell both are tv / 2.
        const double lu = du * dv / l2 * tv, lv = du * du / l2 * tv;
        auto near_end = [&](double f) {
          return (std::fabs(xu - u0) < f * lu && std::fabs(xv - v0) < f * lv) ||
                 (std::fabs(xu - u1) < f * lu && std::fabs(xv - v1) < f * lv);
        };
        // A crossing within a tenth of these lengths from an end is taken as the end point itself
        // and dropped. Between a tenth and the full length it is kept only when an end of the
        // segment lies on one of the cell's four grid lines.
        if (near_end(1)) {
          if (near_end(0.1)) continue;
          const double lim = 1e-3 * lv;
          auto on_value = [&](double eu, double ev) {
            return std::fabs(ev - V[j]) < lim || std::fabs(ev - V[j + 1]) < lim || std::fabs(eu - U[i]) < lim ||
                   std::fabs(eu - U[i + 1]) < lim;
          };
          if (!on_value(u0, v0) && !on_value(u1, v1)) continue;
        }
        add(diag, s, w, xu, xv);
      }
    // The three passes add crossings by line and not by position, so they are put in order along
    // the segment before neighbours are linked.
    std::sort(found.begin(), found.end(),
              [](const grid_crossing& a, const grid_crossing& b) { return a.seg_t < b.seg_t; });
    const int m = static_cast<int>(found.size());
    for (int q = 0; q < m; ++q) {
      grid_crossing& r = found[q];
      // The neighbours are the adjacent crossings, or the segment's own ends for the first and
      // last one.
      const double pu = q > 0 ? found[q - 1].u : u0, pv = q > 0 ? found[q - 1].v : v0;
      const double nu_ = q + 1 < m ? found[q + 1].u : u1, nv_ = q + 1 < m ? found[q + 1].v : v1;
      r.prev[0] = r.u - pu;
      r.prev[1] = r.v - pv;
      r.next[0] = nu_ - r.u;
      r.next[1] = nv_ - r.v;
    }
    if (m > 0) {
      // The snapped end points now have a nearer neighbour: the first crossing follows point k,
      // and the last one precedes point k1. Without crossings their steps from the snapping stay.
      if (out.snapped_record[k] >= 0) {
        grid_crossing& r = out.records[out.snapped_record[k]];
        r.next[0] = found[0].u - r.u;
        r.next[1] = found[0].v - r.v;
      }
      if (out.snapped_record[k1] >= 0) {
        grid_crossing& r = out.records[out.snapped_record[k1]];
        r.prev[0] = r.u - found[m - 1].u;
        r.prev[1] = r.v - found[m - 1].v;
      }
    }
    // Segment k owns counts[k] entries of crossing_records starting at first[k], and pairs at the
    // same positions in crossing_uv. Counts of 2, 0 and 1 give firsts of 0, 2 and 2.
    out.counts[k] = m;
    out.first[k] = ncross;
    for (const grid_crossing& r : found) {
      out.crossing_uv.push_back(r.u);
      out.crossing_uv.push_back(r.v);
      // The size is read before the record is appended, so it is that record's index.
      out.crossing_records.push_back(static_cast<int>(out.records.size()));
      out.records.push_back(r);
    }
    ncross += m;
  }
  (void)loop_of;
  return 0;
}
