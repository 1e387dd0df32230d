// Edge curves from face (u, v) curves.
#include "psbody/repairs/uv_edge_curves.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "psbody/repairs/uv_corner_join.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Turns the (u, v) curves of a face into 3D edge curves and puts them into the edges' curve slots.
// refit_face_edge_curves drives the work: it settles the (u, v) curves and the trimmed surface
// first, then takes each use's curve by mapping poles onto a plane, by reading an iso line off the
// surface, or by sampling and fitting. The fit measures its own error and is repeated on finer
// breaks where it strays. Vertices are checked loop by loop, after the new curves of the loop are
// in place.
double model_units() { return run_settings.units > 0 ? run_settings.units : 1.0; }

void write_progress_line(const char* text) {
  if (std::FILE* f = progress_stream()) {
    std::fputs(text, f);
    std::fflush(f);
  }
}

// The break values of a (u, v) curve's range: its ends and the distinct
// knots between.
std::vector<double> curve_breaks(const PCURVE* c) {
  double t0 = 0, t1 = 0;
  get_pcurve_extents(c, &t0, &t1);
  int n = 0;
  double* values = nullptr;
  int* mults = nullptr;
  // Knot vectors here hold npoints + degree - 1 values, with no extra knot at either end: a cubic
  // with 4 poles has 6.
  if (c->form == 'n')
    knot_multiplicities(c->knots, c->npoints + c->degree - 1, &n, &values, &mults);
  else
    uniform_knot_multiplicities(c->degree, c->npoints, &n, &values, &mults);
  std::vector<double> breaks = {t0};
  // Knots outside a trimmed range drop out, and one within 1e-12 of an end is not taken again; a
  // repeated break would make a span of no length and samples at equal parameters.
  for (int i = 0; i < n; ++i)
    if (values[i] > t0 + 1e-12 && values[i] < t1 - 1e-12) breaks.push_back(values[i]);
  breaks.push_back(t1);
  gco_free(values);
  gco_free(mults);
  return breaks;
}

// Compares axis by axis, not by distance: with x = 0.01 a difference of (0.01, 0.01, 0.01) passes
// although the points are 0.0173 apart. For poles the weight is not looked at.
bool within(const double* a, const double* b, double x) {
  return std::fabs(a[0] - b[0]) <= x && std::fabs(a[1] - b[1]) <= x && std::fabs(a[2] - b[2]) <= x;
}

// The curve of an iso line as a pcurve: 0 with the curve, -1 when the line
// is none (or its curve cannot be had as a pcurve).
int iso_line_pcurve(GCO_block_struct* block, int surface, const PCURVE* uv, PCURVE** out) {
  void* record = nullptr;
  int type = 0;
  if (match_curve_to_iso_boundary(block, surface, uv, &record, &type) != 0 || !record) return -1;
  int r = -1;
  // A record that already is a pcurve is handed to the caller as it stands, so this path returns
  // before the release below.
  if (type == GCO_PCURVE) {
    *out = static_cast<PCURVE*>(record);
    return 0;
  }
  if (type == GCO_STRING) r = string_to_pcurve(static_cast<STRING*>(record), out);
  if (type == GCO_CONIC) r = conic_to_pcurve(static_cast<CONIC*>(record), out);
  // The string or conic has served its turn once converted. A record of another type is released
  // too and ends as -1.
  free_record_by_type(type, &record);
  return r == 0 ? 0 : -1;
}

}  // namespace

int uv_curve_to_plane_curve(const PCURVE* uv, const PLANE* plane, PCURVE** out) {
  PCURVE* source = const_cast<PCURVE*>(uv);
  PCURVE* c = copy_pcurve(&source);
  if (!c) return -1;
  // The copy's cache belongs to the (u, v) poles, which are overwritten below.
  free_pcurve_cache(&c->cache);
  // The origin is mapped as a point and the poles as vectors, so plane->org enters once. With org
  // (0, 0, 5), axes x and y, origin (1, 2) and pole (3, 4), the origin becomes (1, 2, 5) and the
  // pole (3, 4, 0), together (4, 6, 5).
  const double ou = uv->origin[0], ov = uv->origin[1];
  for (int k = 0; k < 3; ++k) c->origin[k] = plane->org[k] + ou * plane->uvec[k] + ov * plane->vvec[k];
  for (int i = 0; i < c->npoints; ++i) {
    const double pu = c->poles[i][0], pv = c->poles[i][1];
    for (int k = 0; k < 3; ++k) c->poles[i][k] = pu * plane->uvec[k] + pv * plane->vvec[k];
  }
  *out = c;
  return 0;
}

int fit_cubic_with_tangents(const double* P, const double* T, const double* t, int n, PCURVE** curve) {
  *curve = nullptr;
  if (n < 2) return -1;
  // F is the Bezier control point a third of a step after point k, B the one a third of a step
  // before it. F needs a following point and B a preceding one.
  auto F = [&](int k, int i) { return P[3 * k + i] + (t[k + 1] - t[k]) * T[3 * k + i] / 3; };
  auto B = [&](int k, int i) { return P[3 * k + i] - (t[k] - t[k - 1]) * T[3 * k + i] / 3; };
  std::vector<double> poles;
  auto add = [&](const double p[3]) {
    poles.insert(poles.end(), {p[0] - P[0], p[1] - P[1], p[2] - P[2], 1.0});
  };
  double p[3];
  add(P);
  for (int i = 0; i < 3; ++i) p[i] = F(0, i);
  add(p);
  // Each inner pole is the mean of two estimates, one running on from F(k - 1) through B(k), one
  // running back from B(k + 1) through F(k). For points 0, 3, 6 at parameters 0, 1, 2 with tangent
  // 3, F and B give 1, 2, 4, 5, both ratios are 1 and the pole is 3.
  for (int k = 1; k + 1 < n; ++k) {
    double pb = 0, bf = 0, pf = 0, fb = 0;
    for (int i = 0; i < 3; ++i) {
      pb += (P[3 * k + i] - B(k, i)) * (P[3 * k + i] - B(k, i));
      bf += (B(k, i) - F(k - 1, i)) * (B(k, i) - F(k - 1, i));
      pf += (P[3 * k + i] - F(k, i)) * (P[3 * k + i] - F(k, i));
      fb += (B(k + 1, i) - F(k, i)) * (B(k + 1, i) - F(k, i));
    }
    // The ratio is held at 3 when the leg is short against the handle, which also keeps a leg of
    // length zero from being divided by.
    const double b = bf > 0.1 * pb ? std::sqrt(pb / bf) : 3.0;
    const double c = fb > 0.1 * pf ? std::sqrt(pf / fb) : 3.0;
    for (int i = 0; i < 3; ++i)
      p[i] = 0.5 * (B(k, i) + b * (B(k, i) - F(k - 1, i)) + F(k, i) + c * (F(k, i) - B(k + 1, i)));
    add(p);
  }
  for (int i = 0; i < 3; ++i) p[i] = B(n - 1, i);
  add(p);
  add(P + 3 * (n - 1));
  // Single inner knots give n + 2 poles and n + 4 knots, shifted to start at 0. Only the first and
  // last points are poles themselves, so a caller has to measure how near the curve comes to the
  // inner ones.
  std::vector<double> knots = {0, 0, 0};
  for (int k = 1; k + 1 < n; ++k) knots.push_back(t[k] - t[0]);
  const double last = t[n - 1] - t[0];
  knots.insert(knots.end(), {last, last, last});
  const double extents[2] = {0, last};
  *curve = create_pcurve(PCURVE_MODE_NURBS, short(3), short(n + 2), poles.data(), knots.data(), P, short(0), extents,
                         short(0), short(0), short(0), short(0), short(0));
  return *curve ? 0 : -1;
}

int calc_edge_curve_uv_data_ps(GCO_block_struct* block, const PCURVE* uv_curve, int surface, double x,
                               PCURVE** curve) {
  *curve = nullptr;
  if (const PLANE* plane = brep_record<PLANE>(block, surface, GCO_PLANE))
    return uv_curve_to_plane_curve(uv_curve, plane, curve);
  if (iso_line_pcurve(block, surface, uv_curve, curve) == 0) return 0;
  PCURVE* uv = const_cast<PCURVE*>(uv_curve);
  // per_span stays a multiple of 4, because every fourth sample becomes a fit point and the three
  // between test the fit. A (u, v) curve of degree 6 gives 8, and a bicubic surface adds 4.
  int per_span = uv->degree < 4 ? 4 : ((uv->degree - 2) / 2) * 4;
  if (const PSURFACE* s = brep_record<PSURFACE>(block, surface, GCO_PSURFACE))
    per_span += ((s->degree_u + s->degree_v) / 6) * 4;
  std::vector<double> breaks = curve_breaks(uv);
  for (int pass = 1;; ++pass) {
    std::vector<double> params;
    for (size_t i = 0; i + 1 < breaks.size(); ++i)
      for (int j = 0; j < per_span; ++j) params.push_back(breaks[i] + j * (breaks[i + 1] - breaks[i]) / per_span);
    params.push_back(breaks.back());
    const int count = static_cast<int>(params.size());
    // Per sample, uvd holds the point and its derivative (3 + 3), and sd the surface point with
    // its u and v derivatives (3 + 3 + 3).
    std::vector<double> uvd(6 * count), uvs(2 * count), sd(9 * count);
    if (eval_pcurve_points(uv, count, params.data(), 0, uvd.data()) != 0) {
      log_error(own_text, "Error in calculation of edge curve u,v data\n");
      return -1;
    }
    for (int i = 0; i < count; ++i) {
      uvs[2 * i] = uvd[6 * i];
      uvs[2 * i + 1] = uvd[6 * i + 1];
    }
    if (eval_surface_points(block, surface, count, uvs.data(), sd.data()) != 0) {
      log_error(own_text, "Error in calculation of edge curve point data\n");
      return -1;
    }
    // The first sample outside the box of half width x round the start proves a real curve; with
    // none, the caller gets 1 and no curve.
    bool spread = false;
    for (int i = 1; i < count && !spread; ++i) spread = !within(&sd[9 * i], &sd[0], x);
    if (!spread) return 1;
    std::vector<double> points, tangents, fit_params;
    // The tangent is taken by the chain rule, Su * u' + Sv * v', so it belongs to the same
    // parameter as the (u, v) curve.
    for (int i = 0; i < count; i += 4) {
      const double* s = &sd[9 * i];
      const double du = uvd[6 * i + 3], dv = uvd[6 * i + 4];
      points.insert(points.end(), {s[0], s[1], s[2]});
      tangents.insert(tangents.end(), {s[3] * du + s[6] * dv, s[4] * du + s[7] * dv, s[5] * du + s[8] * dv});
      fit_params.push_back(params[i]);
    }
    const int n = static_cast<int>(fit_params.size());
    PCURVE* fitted = nullptr;
    if (fit_cubic_with_tangents(points.data(), tangents.data(), fit_params.data(), n, &fitted) != 0) return -1;
    std::vector<double> refined = {breaks.front()};
    bool refine = false;
    for (int f = 0; f + 1 < n; ++f) {
      bool far = false;
      for (int j = 1; j <= 3 && !far; ++j) {
        double foot[3], t = 0, distance = 0;
        // A projection that fails counts as too far, so the span is split rather than accepted
        // unmeasured.
        if (project_point_to_pcurve(fitted, &sd[9 * (4 * f + j)], foot, &t, &distance) != 0 || distance > x)
          far = true;
      }
      const double a = fit_params[f], b = fit_params[f + 1];
      if (far) {
        refine = true;
        refined.insert(refined.end(), {a + 0.25 * (b - a), a + 0.5 * (b - a), a + 0.75 * (b - a)});
      }
      refined.push_back(b);
    }
    // The third fit is returned whatever its distances; earlier ones only when no span was marked.
    if (!refine || pass == 3) {
      *curve = fitted;
      return 0;
    }
    free_pcurve(&fitted);
    // The fit spans that were good keep their fit points as breaks.
    breaks = refined;
    // The breaks are now the fit points themselves, so four steps a span give one fit span between
    // neighbours.
    per_span = 4;
  }
}

void remove_collapsed_pole_rows(PSURFACE* s, double tol) {
  if (!s || s->form != 'n' || !s->rows) return;
  // The poles are treated as one block, row after row, starting at rows[0]; the drops below move
  // them inside it.
  GCO_POLE* net = s->rows[0];
  auto row_matches = [&](int a, int b) {
    for (int c = 0; c < s->ncols; ++c)
      if (!within(s->rows[a][c], s->rows[b][c], tol)) return false;
    return true;
  };
  auto column_matches = [&](int a, int b) {
    for (int r = 0; r < s->nrows; ++r)
      if (!within(s->rows[r][a], s->rows[r][b], tol)) return false;
    return true;
  };
  auto drop_knot = [](double* knots, int count, int index) {
    for (int i = index; i + 1 < count; ++i) knots[i] = knots[i + 1];
  };
  auto drop_row = [&](int row) {
    for (int r = row; r + 1 < s->nrows; ++r)
      for (int c = 0; c < s->ncols; ++c)
        for (int k = 0; k < 4; ++k) net[r * s->ncols + c][k] = net[(r + 1) * s->ncols + c][k];
    --s->nrows;
  };
  auto drop_column = [&](int column) {
    // Taking out a column changes the row stride, so the whole net is packed again. The write
    // position never passes the read position, which lets it work in place.
    int at = 0;
    for (int r = 0; r < s->nrows; ++r)
      for (int c = 0; c < s->ncols; ++c)
        if (c != column) {
          for (int k = 0; k < 4; ++k) net[at][k] = net[r * s->ncols + c][k];
          ++at;
        }
    --s->ncols;
  };
  // The match tests read through s->rows, so the pointers must follow the new stride before the
  // next test.
  auto reset_rows = [&]() {
    for (int r = 0; r < s->nrows; ++r) s->rows[r] = net + r * s->ncols;
  };
  bool changed = false;
  const int dv = s->degree_v, du = s->degree_u;
  // The knot goes before the row, as its count uses the old nrows. With degree 3 and 5 rows there
  // are 7 knots; index 3 is the first inner one, and 6 knots with 4 rows remain.
  if (dv >= 2 && s->nrows > dv + 1 && row_matches(1, 0)) {
    drop_knot(s->vknots, s->nrows + dv - 1, dv);
    drop_row(1);
    reset_rows();
    changed = true;
  }
  if (dv >= 2 && s->nrows > dv + 1 && row_matches(s->nrows - 2, s->nrows - 1)) {
    drop_knot(s->vknots, s->nrows + dv - 1, s->nrows + dv - 2 - dv);
    drop_row(s->nrows - 2);
    reset_rows();
    changed = true;
  }
  if (du >= 2 && s->ncols > du + 1 && column_matches(1, 0)) {
    drop_knot(s->uknots, s->ncols + du - 1, du);
    drop_column(1);
    reset_rows();
    changed = true;
  }
  if (du >= 2 && s->ncols > du + 1 && column_matches(s->ncols - 2, s->ncols - 1)) {
    drop_knot(s->uknots, s->ncols + du - 1, s->ncols + du - 2 - du);
    drop_column(s->ncols - 2);
    reset_rows();
    changed = true;
  }
  if (changed) {
    free_psurface_cache(&s->cache);
    s->pdegen = 0;
  }
}

int refit_face_edge_curves(GCO_block_struct* block, int face, double x) {
  if (make_face_curvelist_checked(block, face, x, 0) != 0) return -1;
  join_face_uv_curves_at_corners(block, face);
  trim_face_surface(block, face);
  // Fetched after the trimming, so surfid is the one that step leaves.
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return -1;
  if (PSURFACE* s = brep_record<PSURFACE>(block, f->surfid, GCO_PSURFACE))
    remove_collapsed_pole_rows(s, 0.001 / model_units());
  const int surface = f->surfid;
  const PLANE* plane = brep_record<PLANE>(block, surface, GCO_PLANE);
  // The uses of the loops lie one after another, so first moves on by each loop's edge count.
  int first = 0;
  for (int d = 0; d < f->ndom; first += f->nedges[d], ++d) {
    for (int k = first; k < first + f->nedges[d]; ++k) {
      const EDGE* e = f->edgeptr[k] > 0 ? brep_record<EDGE>(block, f->edgeptr[k], GCO_EDGE) : nullptr;
      const PCURVE* uv = f->edgecurve[k];
      if (!e || !uv || e->curvid <= 0 || e->curvid >= block->num_ents) continue;
      void* record = nullptr;
      int type = GCO_PCURVE;
      PCURVE* made = nullptr;
      if (plane) {
        if (uv_curve_to_plane_curve(uv, plane, &made) == 0) record = made;
      } else if (match_curve_to_iso_boundary(block, surface, uv, &record, &type) != 0 || !record) {
        record = nullptr;
        type = GCO_PCURVE;
        if (calc_edge_curve_uv_data_ps(block, uv, surface, x, &made) == 0) record = made;
      }
      // A (u, v) curve whose image shrinks to a point gives no record either and also ends here,
      // with the old curve still in its slot.
      if (!record) {
        write_progress_line("Error in creation of curve on surface\n");
        continue;
      }
      // The header's type must change with the record, since a pcurve may take the place of a
      // conic or a string.
      HEntity_definition& slot = block->gco_data[e->curvid];
      free_entity_data(block->gco_data, e->curvid);
      slot.entity = record;
      if (slot.header) slot.header->entity_type = type;
      // The new curve runs along the use; an edge used backwards gets it
      // turned round.
      if (f->direction[k] < 0) reverse_curve(&slot);
    }
    // A separate pass, because a corner's check needs the new curves on both sides of it, the
    // loop's last one included.
    for (int k = first; k < first + f->nedges[d]; ++k) {
      const EDGE* e = f->edgeptr[k] > 0 ? brep_record<EDGE>(block, f->edgeptr[k], GCO_EDGE) : nullptr;
      if (!e) continue;
      const int vertex = f->direction[k] > 0 ? e->vertid[0] : e->vertid[1];
      if (check_vertex_on_curves(block, vertex, x) != 0) write_progress_line("Error in refix of vertex point\n");
    }
  }
  return 0;
}
