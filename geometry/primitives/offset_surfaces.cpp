// Offset surfaces of the offset primitive.
#include "geometry/primitives/offset_surfaces.h"

#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/degenerate_sides.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/surface/surface_boxes.h"
#include "math/knots.h"
#include "math/matrix_points.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The stored knots of one direction: the record's own (form 'n') or the
// uniform ones of forms 's' and 'z'.
std::vector<double> direction_knots(const PSURFACE* s, bool u) {
  const int degree = u ? s->degree_u : s->degree_v;
  // Leaves out the outermost knot at each end of the textbook vector of poles + degree + 1
  // entries: degree 3 with 7 poles gives 9 knots here, not 11.
  const int count = (u ? s->ncols : s->nrows) + degree - 1;
  std::vector<double> knots(count > 0 ? count : 0);
  if (knots.empty()) return knots;
  const double* stored = u ? s->uknots : s->vknots;
  // A form 'n' record without stored knots falls back to the uniform ones as well.
  if (s->form == 'n' && stored)
    for (int i = 0; i < count; ++i) knots[i] = stored[i];
  else
    make_uniform_knots(degree, count, knots.data());
  return knots;
}

// True when the poles of one direction split into whole spans, neighbours sharing a pole, and each
// group of `degree` successive knots is one value to within 1e-9 of the knot range. Degree 3 with
// 7 poles makes 2 spans, with knot groups starting at 0, 3 and 6. The first return also keeps a
// zero degree out of the modulo and an empty knot vector out of back() and front().
bool whole_spans(int degree, int poles, const std::vector<double>& knots) {
  if (degree < 1 || poles < degree + 1 || (poles - 1) % degree != 0) return false;
  const int spans = (poles - 1) / degree;
  const double range = std::fabs(knots.back() - knots.front());
  const double tol = 1e-9 * (range > 0 ? range : 1.0);
  for (int k = 0; k <= spans; ++k)
    for (int j = 1; j < degree; ++j)
      if (std::fabs(knots[k * degree + j] - knots[k * degree]) > tol) return false;
  return true;
}

// A form 'n' working copy of the base with its knots.
PSURFACE* working_copy(const PSURFACE* base) {
  // The knots are spelled out for forms 's' and 'z' too, so the fit can later hand on the copy's
  // own uknots and vknots whatever the form of the base.
  const std::vector<double> uknots = direction_knots(base, true);
  const std::vector<double> vknots = direction_knots(base, false);
  return create_psurface(PSURFACE_MODE_NURBS, base->degree_u, base->degree_v, base->ncols,
                         base->nrows, &base->rows[0][0][0], base->aux_value, uknots.data(),
                         vknots.data(), base->origin, base->uniform_u, base->uniform_v,
                         base->rational, base->uclosed, base->vclosed, base->extra_flags[0],
                         base->extra_flags[1]);
}

// Moves the poles of each side that collapses to a point (consecutive poles
// within a in every coordinate) toward their neighbours inside the net by
// 10 a, so that the sampling finds a normal there.
void open_degenerate_psurface_sides(PSURFACE* s) {
  // Both lengths follow the model unit: with a factor of 1, sides count as collapsed within 0.0025
  // and their poles move by 0.025.
  const double a = 0.0025 / model_unit_factor();
  const double b = 10 * a;
  const int rows = s->nrows, cols = s->ncols;
  // Each side needs a neighbouring line of poles inside the net to move toward.
  if (rows < 2 || cols < 2) return;
  struct Side {
    bool row;  // a row of poles (else a column)
    int at, neighbour;
  };
  const Side sides[4] = {{true, 0, 1}, {true, rows - 1, rows - 2}, {false, 0, 1},
                         {false, cols - 1, cols - 2}};
  // A corner pole belongs to a row and a column, so the column sides are tested and moved with
  // whatever the row sides have already changed.
  for (const Side& side : sides) {
    const int n = side.row ? cols : rows;
    auto pole = [&](int i, int line) -> double* {
      return side.row ? s->rows[line][i] : s->rows[i][line];
    };
    bool degenerate = true;
    // Each pole is compared with its successor, not with the first one, so a side passes when
    // every single step is small.
    for (int i = 0; degenerate && i + 1 < n; ++i)
      for (int k = 0; k < 3; ++k)
        if (std::fabs(pole(i + 1, side.at)[k] - pole(i, side.at)[k]) > a) degenerate = false;
    if (!degenerate) continue;
    for (int i = 0; i < n; ++i) {
      double* p = pole(i, side.at);
      const double* q = pole(i, side.neighbour);
      double d[3];
      vec_sub(q, p, d);
      const double length = vector_length(d);
      // A pole already on its neighbour gives no direction to move in, and dividing by its length
      // would blow up.
      if (length <= a) continue;
      for (int k = 0; k < 3; ++k) p[k] += b * d[k] / length;
    }
  }
}

// The p + 1 sample parameters of every span of one direction: a span after
// the first starts just inside itself, the last sample on its end knot.
std::vector<double> span_samples(int degree, int spans, const std::vector<double>& knots) {
  std::vector<double> t;
  for (int k = 0; k < spans; ++k) {
    const double s = knots[k * degree];
    const double end = knots[(k + 1) * degree];
    double w = end - s, first = s;
    // With degree 3 and knots 0, 1, 2 the samples are 0, 1/3, 2/3, 1 and then 1.00001, 1.33334,
    // 1.66667, 2. The seam at 1 thus gets two samples, the second lying inside the following span,
    // and offset_sample_points merges them again.
    if (k > 0) {
      first = s + 0.00001 * w;
      w *= 0.99999;
    }
    for (int i = 0; i < degree; ++i) t.push_back(first + i * w / degree);
    t.push_back(end);
  }
  return t;
}

// One sample of the surface: the point, its two first derivatives and the normal from du x dv. The
// offset formulas take n to be of unit length, since they multiply it directly by the distance.
struct Frame {
  double p[3], du[3], dv[3], n[3];
};

// The distance-independent part of the work, filled in by offset_psurface_two: degrees p and q,
// span counts cu and cv, and sample counts nu and nv with degree + 1 samples per span. Degree 3
// with 7 poles in u gives cu = 2 and nu = 8, one more than the poles because the seam is sampled
// twice.
struct Sampling {
  int p = 0, q = 0, cu = 0, cv = 0, nu = 0, nv = 0;
  std::vector<double> us, vs;
  std::vector<Frame> frames;  // v outer, u inner
  std::vector<double> inverse_u, inverse_v;  // one (degree + 1)^2 inverse per span
  const Frame& at(int i, int j) const { return frames[static_cast<size_t>(i) * nu + j]; }
};

// Evaluates the frames one v row at a time; the counts and the parameters us and vs must be set
// before. A failed evaluation or a vanishing normal ends it with -1, leaving the frames only
// partly filled.
int sample_psurface_frames(PSURFACE* s, Sampling& g) {
  g.frames.resize(static_cast<size_t>(g.nu) * g.nv);
  std::vector<double> uv(2 * g.nu), out(9 * g.nu);
  for (int i = 0; i < g.nv; ++i) {
    for (int j = 0; j < g.nu; ++j) {
      uv[2 * j] = g.us[j];
      uv[2 * j + 1] = g.vs[i];
    }
    if (eval_psurface_points(s, g.nu, uv.data(), out.data()) != 0) {
      log_error(own_text, "Error - failure to evaluate surface for offset\n");
      return -1;
    }
    for (int j = 0; j < g.nu; ++j) {
      Frame& f = g.frames[static_cast<size_t>(i) * g.nu + j];
      for (int k = 0; k < 3; ++k) {
        f.p[k] = out[9 * j + k];
        f.du[k] = out[9 * j + 3 + k];
        f.dv[k] = out[9 * j + 6 + k];
      }
      // Parallel or zero derivatives leave no direction to offset in. Collapsed sides would end
      // here had open_degenerate_psurface_sides not pulled their poles apart first.
      if (cross_product_tol(f.du, f.dv, f.n, 1e-9) != 0) {
        log_error(own_text, "Error - failure to evaluate surface normal for offset -");
        log_error(own_text, "surface is degenerate\n");
        return -1;
      }
    }
  }
  return 0;
}

void write_matrix(const double* m, int n) {
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) log_error(" %f", m[r * n + c]);
    log_error(own_text, " \n");
  }
}

// The inverse collocation matrix of every span of one direction: unit rows
// first and last, the Bernstein values at the inner samples between.
int invert_span_collocation(int degree, int spans, const std::vector<double>& t,
                            std::vector<double>& inverses) {
  const int m = degree, h = m + 1;
  inverses.assign(static_cast<size_t>(spans) * h * h, 0.0);
  std::vector<double> matrix(h * h);
  for (int k = 0; k < spans; ++k) {
    // The samples of span k start at k (degree + 1), because span_samples gives each span its own
    // set.
    const double* s = &t[k * h];
    const double width = s[m] - s[0];
    std::fill(matrix.begin(), matrix.end(), 0.0);
    matrix[0] = 1;
    matrix[m * h + m] = 1;
    for (int r = 1; r < m; ++r) {
      // x runs from the span's first sample, not from its knot, so the first sample is exactly 0
      // even where it was shifted inward. For degree 2 the one inner sample has x = 0.5 and the
      // row 0.25, 0.5, 0.25. A span of no width gets x = 0, which repeats the first row and makes
      // the matrix singular.
      const double x = width != 0 ? (s[r] - s[0]) / width : 0.0;
      for (int i = 0; i <= m; ++i)
        matrix[r * h + i] = binomial_coefficient(m, i) * std::pow(x, i) * std::pow(1 - x, m - i);
    }
    double* inverse = &inverses[static_cast<size_t>(k) * h * h];
    if (invert_square_matrix(matrix.data(), h, inverse) != 0) {
      log_error(own_text, "Offset surface primitive matrix inversion failed\n");
      log_error(own_text, "input mat\n");
      write_matrix(matrix.data(), h);
      log_error(own_text, "output mat\n");
      write_matrix(inverse, h);
      return -1;
    }
  }
  return 0;
}

// The offset points of one distance, v outer, u inner.
std::vector<double> offset_sample_points(const Sampling& g, double d) {
  std::vector<double> o(3 * static_cast<size_t>(g.nu) * g.nv);
  auto put = [&](int i, int j, const double v[3]) {
    for (int k = 0; k < 3; ++k) o[3 * (static_cast<size_t>(i) * g.nu + j) + k] = v[k];
  };
  // Every sample first gets its plain offset p + d n; the loops below overwrite those on seams
  // between spans.
  for (int i = 0; i < g.nv; ++i)
    for (int j = 0; j < g.nu; ++j) {
      const Frame& f = g.at(i, j);
      const double v[3] = {f.p[0] + d * f.n[0], f.p[1] + d * f.n[1], f.p[2] + d * f.n[2]};
      put(i, j, v);
    }
  std::vector<char> v_seam_row(g.nv, 0), u_seam_column(g.nu, 0);
  for (int k = 0; k + 1 < g.cv; ++k) v_seam_row[(k + 1) * (g.q + 1) - 1] = v_seam_row[(k + 1) * (g.q + 1)] = 1;
  for (int k = 0; k + 1 < g.cu; ++k)
    u_seam_column[(k + 1) * (g.p + 1) - 1] = u_seam_column[(k + 1) * (g.p + 1)] = 1;
  // One point for the two samples of a seam: the mean normal scaled.
  auto seam = [&](const Frame& a, const Frame& b, double v[3]) {
    // With equal normals c is 1 and the result is the plain offset p + d n.
    const double c = vector_dot(a.n, b.n);
    for (int k = 0; k < 3; ++k) v[k] = a.p[k] + (d / 2) * (a.n[k] + b.n[k]) / (c * c);
  };
  for (int k = 0; k + 1 < g.cu; ++k) {
    const int j1 = (k + 1) * (g.p + 1) - 1, j2 = j1 + 1;
    for (int i = 0; i < g.nv; ++i) {
      // Samples where a u seam crosses a v seam are left to the last loop, which has to weigh four
      // normals instead of two.
      if (v_seam_row[i]) continue;
      double v[3];
      seam(g.at(i, j1), g.at(i, j2), v);
      put(i, j1, v);
      put(i, j2, v);
    }
  }
  for (int k = 0; k + 1 < g.cv; ++k) {
    const int i1 = (k + 1) * (g.q + 1) - 1, i2 = i1 + 1;
    for (int j = 0; j < g.nu; ++j) {
      if (u_seam_column[j]) continue;
      double v[3];
      seam(g.at(i1, j), g.at(i2, j), v);
      put(i1, j, v);
      put(i2, j, v);
    }
  }
  // All four samples around a patch corner receive the same point, so the four patches meet there.
  // When the four normals agree, fa, fb and kk are 1, ma + mb is 2 n, and the point is again p + d
  // n.
  for (int kv = 0; kv + 1 < g.cv; ++kv)
    for (int ku = 0; ku + 1 < g.cu; ++ku) {
      const int i1 = (kv + 1) * (g.q + 1) - 1, i2 = i1 + 1;
      const int j1 = (ku + 1) * (g.p + 1) - 1, j2 = j1 + 1;
      const Frame &a1 = g.at(i1, j1), &a2 = g.at(i1, j2), &b1 = g.at(i2, j1), &b2 = g.at(i2, j2);
      double ma[3], mb[3];
      for (int k = 0; k < 3; ++k) {
        ma[k] = (a1.n[k] + a2.n[k]) / 2;
        mb[k] = (b1.n[k] + b2.n[k]) / 2;
      }
      const double fa = vector_dot(a1.n, a2.n), fb = vector_dot(b1.n, b2.n);
      const double kk = vector_dot(ma, mb);
      const double scale = (d / 2) * (fa * fa * fb * fb) / (kk * kk);
      double v[3];
      for (int k = 0; k < 3; ++k) v[k] = a1.p[k] + scale * (ma[k] / fa + mb[k] / fb);
      put(i1, j1, v);
      put(i1, j2, v);
      put(i2, j1, v);
      put(i2, j2, v);
    }
  return o;
}

// The psurface that interpolates the offset points span by span, with the
// base's degrees, knots and flags; null when it cannot be made.
PSURFACE* fit_offset_psurface(const PSURFACE* work, const Sampling& g,
                              const std::vector<double>& o) {
  const int p = g.p, q = g.q, cols = work->ncols, rows = work->nrows;
  // The poles are solved relative to the first offset point, which goes to create_psurface as the
  // origin of the surface.
  const double origin[3] = {o[0], o[1], o[2]};
  std::vector<double> poles(4 * static_cast<size_t>(cols) * rows, 0.0);
  std::vector<double> row_points(3 * (p + 1)), row_poles(3 * (p + 1));
  std::vector<double> patch(3 * static_cast<size_t>(p + 1) * (q + 1));
  std::vector<double> column(3 * (q + 1)), column_poles(3 * (q + 1));
  for (int us = 0; us < g.cu; ++us)
    for (int vs = 0; vs < g.cv; ++vs) {
      // The fit is a tensor product: this pass turns each row of samples into poles along u, and
      // the next one turns each column of those into poles along v.
      for (int r = 0; r <= q; ++r) {
        const int i = vs * (q + 1) + r;
        for (int c = 0; c <= p; ++c) {
          const int j = us * (p + 1) + c;
          for (int k = 0; k < 3; ++k)
            row_points[3 * c + k] = o[3 * (static_cast<size_t>(i) * g.nu + j) + k] - origin[k];
        }
        multiply_matrix_points(p + 1, &g.inverse_u[static_cast<size_t>(us) * (p + 1) * (p + 1)],
                               row_points.data(), row_poles.data());
        for (int c = 0; c <= p; ++c)
          for (int k = 0; k < 3; ++k) patch[3 * (r * (p + 1) + c) + k] = row_poles[3 * c + k];
      }
      for (int c = 0; c <= p; ++c) {
        for (int r = 0; r <= q; ++r)
          for (int k = 0; k < 3; ++k) column[3 * r + k] = patch[3 * (r * (p + 1) + c) + k];
        multiply_matrix_points(q + 1, &g.inverse_v[static_cast<size_t>(vs) * (q + 1) * (q + 1)],
                               column.data(), column_poles.data());
        for (int r = 0; r <= q; ++r) {
          // Neighbouring spans write the pole they share twice: with p = 3, span 0 fills columns 0
          // to 3 and span 1 columns 3 to 6. Both writes agree because the seam samples were given
          // one common point and the end rows of the collocation matrix are unit rows.
          double* pole = &poles[4 * (static_cast<size_t>(vs * q + r) * cols + us * p + c)];
          for (int k = 0; k < 3; ++k) pole[k] = column_poles[3 * r + k];
          // The result has unit weights; weights of the base act only through the sampled points
          // and normals.
          pole[3] = 1.0;
        }
      }
    }
  return create_psurface(PSURFACE_MODE_NURBS, work->degree_u, work->degree_v, work->ncols,
                         work->nrows, poles.data(), work->aux_value, work->uknots, work->vknots,
                         origin, work->uniform_u, work->uniform_v, work->rational, work->uclosed,
                         work->vclosed, work->extra_flags[0], work->extra_flags[1]);
}

// The offsets of the base by `count` distances from one sampling.
int offset_psurface_two(const PSURFACE* base, int count, const double* distances,
                        PSURFACE** out) {
  // All changes to the poles are made on this copy, so the base stays as it was.
  PSURFACE* work = working_copy(base);
  if (!work) return -1;
  int ucode = 0, vcode = 0;
  double box[4];
  // Has to run before the sides are opened: the codes record which sides were collapsed, and
  // afterwards the poles no longer show it.
  psurface_degeneracy_tol(work, 0.01 / model_unit_factor(), &ucode, &vcode, box);
  open_degenerate_psurface_sides(work);
  Sampling g;
  g.p = work->degree_u;
  g.q = work->degree_v;
  g.cu = (work->ncols - 1) / g.p;
  g.cv = (work->nrows - 1) / g.q;
  g.nu = (g.p + 1) * g.cu;
  g.nv = (g.q + 1) * g.cv;
  g.us = span_samples(g.p, g.cu, direction_knots(work, true));
  g.vs = span_samples(g.q, g.cv, direction_knots(work, false));
  int result = sample_psurface_frames(work, g);
  if (result == 0) result = invert_span_collocation(g.p, g.cu, g.us, g.inverse_u);
  if (result == 0) result = invert_span_collocation(g.q, g.cv, g.vs, g.inverse_v);
  // The frames and inverses serve every distance, so a further one costs only its offset points
  // and its fit.
  for (int n = 0; result == 0 && n < count; ++n) {
    out[n] = fit_offset_psurface(work, g, offset_sample_points(g, distances[n]));
    if (!out[n]) result = -1;
    // Closes the sides again that were opened for sampling, so that a base with a pole gives an
    // offset with one.
    if (out[n] && (ucode != 0 || vcode != 0)) collapse_psurface_edge(out[n], ucode, vcode);
  }
  // Entries of `out` are freed when non-null, so the caller has to pass them in as null.
  if (result != 0)
    for (int n = 0; n < count; ++n)
      if (out[n]) free_psurface(&out[n]);
  free_psurface(&work);
  return result;
}

// The offset of the base by one distance.
int offset_psurface(const PSURFACE* base, double distance, PSURFACE** out) {
  return offset_psurface_two(base, 1, &distance, out);
}

}  // namespace

// The precondition of the sampling and the fit, which step through poles and knots by whole
// degrees. Null, a record without poles and forms other than 'n', 's' and 'z' give false.
bool psurface_has_whole_bezier_spans(const PSURFACE* base) {
  if (!base || !base->rows || (base->form != 'n' && base->form != 's' && base->form != 'z'))
    return false;
  return whole_spans(base->degree_u, base->ncols, direction_knots(base, true)) &&
         whole_spans(base->degree_v, base->nrows, direction_knots(base, false));
}

// Makes both offset surfaces or neither: on -1 the two outputs are null, on 0 the caller owns
// both.
int offset_psurface_pair(const PSURFACE* base, double d1, double d2, PSURFACE** first,
                         PSURFACE** second) {
  *first = *second = nullptr;
  if (!psurface_has_whole_bezier_spans(base)) {
    log_error(own_text, "Error - offset surface is not made of whole Bezier spans\n");
    return -1;
  }
  PSURFACE* made[2] = {nullptr, nullptr};
  int result = -1;
  // A distance below 0.001 yields a plain copy of the base, free of fitting error. For d1 = 0 and
  // d2 = 2 the copy becomes the first surface and only d2 is sampled. If both are that small, the
  // first is copied and the second still goes through the fit.
  if (std::fabs(d1) < 0.001 || std::fabs(d2) < 0.001) {
    const int copied = std::fabs(d1) < 0.001 ? 0 : 1;
    made[copied] = copy_psurface(const_cast<PSURFACE**>(&base));
    const double d = copied == 0 ? d2 : d1;
    if (made[copied]) result = offset_psurface(base, d, &made[1 - copied]);
  } else {
    const double d[2] = {d1, d2};
    result = offset_psurface_two(base, 2, d, made);
  }
  if (result != 0) {
    for (PSURFACE*& s : made)
      if (s) free_psurface(&s);
    return -1;
  }
  *first = made[0];
  *second = made[1];
  return 0;
}

// Moves the plane along (a, b, c), taken as its unit normal, and keeps uvec and vvec, so points
// keep their uv parameters relative to the moved origin. The return value is 0 in every case; a
// plane that could not be made shows only as a null output.
int offset_plane_pair(const PLANE* base, double d1, double d2, PLANE** first, PLANE** second) {
  PLANE** out[2] = {first, second};
  const double d[2] = {d1, d2};
  for (int n = 0; n < 2; ++n) {
    PLANE* plane = create_plane(PLANE_MODE_VALUES, base->a, base->b, base->c, base->d, base->org,
                                base->uvec, base->vvec);
    if (plane && std::fabs(d[n]) > 0.001) {
      plane->org[0] += d[n] * base->a;
      plane->org[1] += d[n] * base->b;
      plane->org[2] += d[n] * base->c;
      // Keeps a x + b y + c z + d = 0 true at the moved origin: for normal (0, 0, 1) and origin
      // height 5, d is -5, and an offset of 2 gives height 7 and d = -7.
      plane->d -= d[n];
    }
    *out[n] = plane;
  }
  return 0;
}
