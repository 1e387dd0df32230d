// The derivative and continuity report of a psurface.
#include "model_repair/derivative_report.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/knot_vectors.h"
#include "math/vectors.h"
#include "psbody/reports/psurface_checks.h"
#include "runtime/core/progress.h"

namespace {

// The knot check of one direction (dir 'U' or 'V'); true when no distinct
// knot keeps a multiplicity above the degree.  values and mults: those of
// the passing collapse.
bool check_knot_list(const double* knots, int count, int degree, char dir, std::vector<double>& values,
                     std::vector<int>& mults) {
  // Every round regroups all the knots at a tolerance ten times tighter, until no multiplicity
  // exceeds the degree or the tolerance is down to about 1e-11. Knots that merged only because
  // they lie close together can separate again, while a true repeat stays merged at every
  // tolerance.
  log_info("Checking %cknotslist:\n", dir);
  // The starting tolerance scales with the parameter range: a range of 10 starts at 1e-6, then
  // tries 1e-7, 1e-8 and so on.
  double t = 1e-7 * (knots[count - 1] - knots[0]);
  bool passed = false;
  int bad_index = 0, bad_mult = 0;
  double bad_value = 0, tried = t;
  while (t > 1e-11 && !passed) {
    tried = t;
    int nd = 0;
    double* v = nullptr;
    int* m = nullptr;
    knot_multiplicities_tol(knots, count, t, &nd, &v, &m);
    // A collapse that yields no distinct knots counts as a failure, so a passing result has at
    // least one value.
    passed = nd > 0;
    // The scan ends at the first offending knot because passed is part of the loop condition; the
    // bad_ variables therefore describe that knot from the last tolerance tried.
    for (int k = 0; k < nd && passed; ++k) {
      if (m[k] > degree) {
        passed = false;
        bad_index = k;
        bad_mult = m[k];
        bad_value = v[k];
      }
    }
    if (passed) {
      // Copied out here because both arrays are released at the end of every round, passing or
      // not.
      values.assign(v, v + nd);
      mults.assign(m, m + nd);
    } else {
      if (dir == 'U') log_warning("  Warning: Having to tighten tol to resolve multiplicity > degree\n");
      else log_info("  Warning: Having to tighten tol to resolve multiplicity > degree\n");
      t /= 10;
    }
    gco_free(v);
    gco_free(m);
  }
  if (passed) {
    log_info("  %cknotslist OK\n", dir);
    return true;
  }
  log_info("  Possible invalid %cknotslist:\n", dir);
  log_info("    Breakpoint [%d] has multiplicity %d but deg%c = %d\n", bad_index, bad_mult, dir == 'U' ? 'u' : 'v',
           degree);
  // Prints tried rather than t, since t has already been divided by ten after the last failed
  // round.
  log_info("    Tolerance checked to = %.15f\n", tried);
  log_info("    Multiple knot value = %.15f\n", bad_value);
  return false;
}

// Normalises a copy, so the derivative held in the patch data keeps its length for the magnitude
// and comparison lines.
void unit_of(const double* in, double out[3]) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  normalise_vector_or_zero(out);
}

void magnitude_line(const double* v) {
  double u[3];
  unit_of(v, u);
  log_info("            Magnitude = %f, Unit dirn = %f %f %f\n", vector_length(v), u[0], u[1], u[2]);
}

// Goes through the curvature of the two derivatives, so the result depends on the shape of the
// curve and not only on the raw second derivative.
double radius_of(const double* d1, const double* d2) {
  double cur = 0;
  curvature_from_derivatives(d1, d2, &cur);
  return radius_of_curvature(cur);
}

// The head text gets no newline here; log_curvature_tail continues the same line from the same
// derivative pair.
void second_derivative_line(const char* head, const double* d1, const double* d2) {
  log_info("    %s  =  %f %f %f", head, d2[0], d2[1], d2[2]);
  log_curvature_tail(d1, d2);
}

double distance3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return vector_length(d);
}

// Breaks after the seventh value and then after every eighth: 20 knots print as 7, 8 and 5. The
// caller has already written a label on the first line.
void knot_lines(const double* knots, int count) {
  bool open = false;
  for (int i = 0; i < count; ++i) {
    log_info(" %f", knots[i]);
    open = true;
    if (i == 6 || (i > 6 && (i - 6) % 8 == 0)) {
      log_info(" \n");
      open = false;
    }
  }
  // Ends a partly filled line only; with 15 knots the break after index 14 has already closed it,
  // and a second one would leave a blank line.
  if (open) log_info(" \n");
}

// A vector pair of a difference line: the first (left or lower) patch's
// corner, then the second's.
void vector_pair(const char* name, int v0, int u0, int c0, const double* a, int v1, int u1, int c1, const double* b) {
  for (int k = 0; k < 2; ++k) {
    const double* x = k == 0 ? a : b;
    double u[3];
    unit_of(x, u);
    log_info("    %s for (%d,%d) corner %d  =  %f %f %f\n", name, k == 0 ? v0 : v1, k == 0 ? u0 : u1, k == 0 ? c0 : c1,
             x[0], x[1], x[2]);
    log_info("       Magnitude = %f\n", vector_length(x));
    log_info("       Unit dirn = %f %f %f\n", u[0], u[1], u[2]);
  }
  log_info("\n");
}

void radius_pair(int v0, int u0, int c0, double r0, int v1, int u1, int c1, double r1) {
  for (int k = 0; k < 2; ++k) {
    const double r = k == 0 ? r0 : r1;
    // Radii above 1e11 are shown as infinite, but the difference below is still taken from the raw
    // numbers.
    if (r > 1e11) log_info("    (%d,%d) corner %d Radius = Infinite\n", k == 0 ? v0 : v1, k == 0 ? u0 : u1, k == 0 ? c0 : c1);
    else log_info("    (%d,%d) corner %d Radius = %f\n", k == 0 ? v0 : v1, k == 0 ? u0 : u1, k == 0 ? c0 : c1, r);
  }
  log_info("       Difference = %f\n", std::fabs(r0 - r1));
  log_info("\n");
}

// The comparison across the neighbours of one direction (in_u: left and
// right patches along u, else lower and upper along v).
void compare_neighbours(const std::vector<Patch_corners>& pc, int nu, int nv, bool in_u, double tol) {
  log_info(in_u ? "Comparing derivatives across adjacent patches in u-direction\n"
                : "Comparing derivatives across adjacent patches in v-direction\n");
  double max_d1 = 0, max_rad = 0, max_cross = 0;
  bool flag = false;
  // Derivative slots: first derivative 1 (Su) or 3 (Sv), second 2 or 4.
  const int d1 = in_u ? 1 : 3, d2 = in_u ? 2 : 4;
  // Corner pairs (first patch's corner, second's): in u 1-0 and 3-2, in v
  // 2-0 and 3-1.
  const int a0 = in_u ? 1 : 2, b0 = 0, a1 = 3, b1 = in_u ? 2 : 1;
  const char* name = in_u ? "du" : "dv";
  // The outer loop picks a strip of patches and the inner one walks along it. With nu = 3 and nv =
  // 2, the u-direction compares 2 x 2 = 4 pairs and the v-direction 3 x 1 = 3.
  const int outer = in_u ? nv : nu, inner = in_u ? nu : nv;
  for (int o = 0; o < outer; ++o) {
    for (int k = 0; k + 1 < inner; ++k) {
      const int v0 = in_u ? o : k, u0 = in_u ? k : o;
      const int v1 = in_u ? o : k + 1, u1 = in_u ? k + 1 : o;
      // Patches are stored with u running fastest, so with nu = 3 patch (1,2) is element 5. This
      // must match the layout used when the report prints them.
      const Patch_corners& P = pc[static_cast<std::size_t>(v0 * nu + u0)];
      const Patch_corners& Q = pc[static_cast<std::size_t>(v1 * nu + u1)];
      const double* pa0 = P.corner[a0].d[d1];
      const double* qb0 = Q.corner[b0].d[d1];
      const double* pa1 = P.corner[a1].d[d1];
      const double* qb1 = Q.corner[b1].d[d1];
      // Radii are compared instead of second derivatives, each computed from the first and second
      // derivative on its own side of the shared edge.
      const double rp0 = radius_of(pa0, P.corner[a0].d[d2]), rq0 = radius_of(qb0, Q.corner[b0].d[d2]);
      const double rp1 = radius_of(pa1, P.corner[a1].d[d2]), rq1 = radius_of(qb1, Q.corner[b1].d[d2]);
      const double A = distance3(qb0, pa0), C = distance3(qb1, pa1);
      const double B = std::fabs(rp0 - rq0), D = std::fabs(rp1 - rq1);
      // Slot 5 is the mixed derivative, compared at both ends of the shared edge whichever
      // direction is being crossed.
      const double E = distance3(Q.corner[b0].d[5], P.corner[a0].d[5]);
      const double F = distance3(Q.corner[b1].d[5], P.corner[a1].d[5]);
      // The maxima are taken over all pairs, before the tolerance test skips the matching ones.
      max_d1 = std::fmax(max_d1, std::fmax(A, C));
      max_rad = std::fmax(max_rad, std::fmax(B, D));
      max_cross = std::fmax(max_cross, std::fmax(E, F));
      // A difference exactly equal to the tolerance counts as a match. A and C are first
      // derivative gaps, B and D radius gaps, E and F mixed derivative gaps, at the first and
      // second end of the edge.
      if (!(A > tol || B > tol || C > tol || D > tol || E > tol || F > tol)) continue;
      flag = true;
      log_info("Differences between patches (%d,%d) & (%d,%d):\n", v0, u0, v1, u1);
      if (A > tol) vector_pair(name, v0, u0, a0, pa0, v1, u1, b0, qb0);
      if (B > tol) radius_pair(v0, u0, a0, rp0, v1, u1, b0, rq0);
      if (C > tol) vector_pair(name, v0, u0, a1, pa1, v1, u1, b1, qb1);
      if (D > tol) radius_pair(v0, u0, a1, rp1, v1, u1, b1, rq1);
      if (E > tol) vector_pair("dudv", v0, u0, a0, P.corner[a0].d[5], v1, u1, b0, Q.corner[b0].d[5]);
      if (F > tol) vector_pair("dudv", v0, u0, a1, P.corner[a1].d[5], v1, u1, b1, Q.corner[b1].d[5]);
    }
  }
  if (flag) {
    // Only the kinds of difference that went beyond the tolerance get a summary line, so a lone
    // radius mismatch prints just the radius maximum.
    if (max_d1 > tol) log_info("   Max first derivative difference found    = %f\n", max_d1);
    if (max_rad > tol) log_info("   Max radius of curvature difference found = %f\n", max_rad);
    if (max_cross > tol) log_info("   Max cross derivative difference found    = %f\n", max_cross);
  } else {
    log_info("   No differences beyond tol found\n");
  }
  log_info("\n");
}

}  // namespace

int report_psurface_derivatives(PSURFACE* s, double tol) {
  if (!s || !s->rows || !s->uknots || !s->vknots || s->ncols < 1 || s->nrows < 1) return 0;
  log_info("----------- GCO PSURFACE DERIVATIVES -----------\n");
  const int degu = s->degree_u, degv = s->degree_v, ncols = s->ncols, nrows = s->nrows;
  // The stored knot vectors leave out one knot at each end: 4 columns of degree 3 have 6 stored
  // knots, where the full vector has 8.
  const int nuk = ncols + degu - 1, nvk = nrows + degv - 1;
  std::vector<double> ub, vb;
  std::vector<int> um, vm;
  // Both directions are checked before either result is tested, so a bad u vector does not hide a
  // problem in v.
  const bool u_ok = check_knot_list(s->uknots, nuk, degu, 'U', ub, um);
  const bool v_ok = check_knot_list(s->vknots, nvk, degv, 'V', vb, vm);
  if (!u_ok || !v_ok) {
    log_error("Unable to continue due to knotlist error\n");
    return 0;
  }
  // Patches lie between consecutive distinct knots, so there is one fewer than the number of
  // values.
  const int nu = static_cast<int>(ub.size()) - 1, nv = static_cast<int>(vb.size()) - 1;
  if (nu < 1 || nv < 1) return 0;
  const int rational = s->rational ? 1 : 0;
  std::vector<double> net(4 * static_cast<std::size_t>(ncols) * static_cast<std::size_t>(nrows));
  for (int c = 0; c < ncols; ++c)
    for (int r = 0; r < nrows; ++r) {
      const double* p = s->rows[r][c];
      // The fourth component is read only for a rational surface; otherwise the weight is 1.
      const double w = rational ? p[3] : 1.0;
      // The net runs column by column although the surface stores rows, so the pole of column c
      // and row r starts at 4 * (c * nrows + r).
      double* q = &net[4 * (static_cast<std::size_t>(c) * nrows + r)];
      // The origin has to be added before the weight is applied: coordinate 2 with origin 1 and
      // weight 0.5 becomes 1.5, not 2.
      for (int i = 0; i < 3; ++i) q[i] = (p[i] + s->origin[i]) * w;
      q[3] = w;
    }
  std::vector<double> U, V;
  // Repeats the first and last knots once more to build the full-length vectors, on copies so the
  // surface's own knots stay as they are.
  U.push_back(s->uknots[0]);
  U.insert(U.end(), s->uknots, s->uknots + nuk);
  U.push_back(s->uknots[nuk - 1]);
  V.push_back(s->vknots[0]);
  V.insert(V.end(), s->vknots, s->vknots + nvk);
  V.push_back(s->vknots[nvk - 1]);
  // The end multiplicities must count the knots just added: a cubic end of 3 becomes 4. Doing this
  // before the knot check would make such an end exceed the degree and fail.
  ++um.front();
  ++um.back();
  ++vm.front();
  ++vm.back();
  std::vector<Patch_corners> pc(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv));
  psurface_patch_corner_derivatives(net.data(), ncols, nrows, degu, degv, U.data(), nu, um.data(), V.data(), nv,
                                    vm.data(), rational, 2, pc.data());
  log_info("Derivative equality tolerance being used = %f\n", tol);
  log_info("Degree in u-direction:  %d\n", degu);
  log_info("Degree in v-direction:  %d\n", degv);
  log_info("# of rows in control polygon:  %d\n", nrows);
  log_info("# of cols in control polygon:  %d\n", ncols);
  log_info("# of patches in u-direction:  %d\n", nu);
  log_info("# of patches in v-direction:  %d\n", nv);
  log_info("\n");
  for (const char* line : {"Patch corners numbered as follows:\n", "     +--------+\n", "  ^  |2      3|\n",
                           "  |  |        |\n", "  v  |        |\n", "     |0      1|\n", "     +--------+\n",
                           "         u->\n", "\n"})
    log_info(own_text, line);
  for (int i = 0; i < nv; ++i) {
    for (int j = 0; j < nu; ++j) {
      const Patch_corners& p = pc[static_cast<std::size_t>(i * nu + j)];
      log_info("Patch (%d,%d):\n", i, j);
      // Corner k sits at the high u end when k is odd and at the high v end when k is 2 or 3. The
      // slots of d are point, du, d2u, dv, d2v and dudv, in that order.
      for (int k = 0; k < 4; ++k) {
        const Patch_corner& c = p.corner[k];
        log_info("  Corner %d:\n", k);
        log_info("    Pnt  =  X%f Y%f Z%f\n", c.d[0][0], c.d[0][1], c.d[0][2]);
        log_info("    du   =  %f %f %f\n", c.d[1][0], c.d[1][1], c.d[1][2]);
        magnitude_line(c.d[1]);
        second_derivative_line("d2u", c.d[1], c.d[2]);
        log_info("    dv   =  %f %f %f\n", c.d[3][0], c.d[3][1], c.d[3][2]);
        magnitude_line(c.d[3]);
        second_derivative_line("d2v", c.d[3], c.d[4]);
        log_info("    dudv =  %f %f %f\n", c.d[5][0], c.d[5][1], c.d[5][2]);
        magnitude_line(c.d[5]);
      }
      // Widths and heights are straight distances between corner points, not lengths along the
      // surface.
      log_info("      Chordal width corners  0 -> 1 =  %f\n", distance3(p.corner[0].d[0], p.corner[1].d[0]));
      log_info("      Chordal width corners  2 -> 3 =  %f\n", distance3(p.corner[2].d[0], p.corner[3].d[0]));
      log_info("      Chordal height corners 0 -> 2 =  %f\n", distance3(p.corner[0].d[0], p.corner[2].d[0]));
      log_info("      Chordal height corners 1 -> 3 =  %f\n", distance3(p.corner[1].d[0], p.corner[3].d[0]));
    }
  }
  log_info("\n");
  if (s->form == 'n') {
    log_info("U knots ");
    knot_lines(s->uknots, nuk);
    log_info(" \nV knots ");
    knot_lines(s->vknots, nvk);
    log_info(" \n");
  }
  // Comparison needs at least two patches in the direction crossed; a single one has no neighbour
  // there.
  if (nu > 1) compare_neighbours(pc, nu, nv, true, tol);
  if (nv > 1) compare_neighbours(pc, nu, nv, false, tol);
  return 0;
}
