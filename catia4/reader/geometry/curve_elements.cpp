/*
 * Turns the stored polynomial segments and patches of curves, edges and surfaces into B-spline
 * records. Space and plane curves share the path through curve: shape, limits, coefficients,
 * assembly, then the element's own knots where they fit. Edges are joined here segment by segment
 * in the (u, v) space of the patch net, and surfaces become one Bezier net that is then checked
 * for closed and collapsed sides. The read functions return 0 with a new record that the caller
 * owns, or -1 with a null record.
 */
#include "catia4/reader/geometry/curve_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/reader/geometry/nurbs_elements.h"
#include "catia4/reader/geometry/polynomial_patches.h"
#include "catia4/reader/geometry/polynomial_segments.h"
#include "geometry/brep/degenerate_sides.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kMaxPoles = 32767;

// The associated B-spline block of a curve element (kind 75).
struct Bspline_block {
  int length = 0, npt = 0, ndeg = 0, irat = 0, itype = 0;
  double vdeb = 0, vfin = 0;
  std::vector<double> knots;  // npt + ndeg + 1 values when stored
};

// The sign is kept: FF FE reads as -2, so a count above 32767 turns negative and fails the range
// checks. The bytes 00 06 give 6, while 06 00 give 1536, which as a length in doublewords exceeds
// a short record and so reveals swapped halves.
int be16(const unsigned char* b) { return static_cast<int16_t>(static_cast<uint16_t>((b[0] << 8) | b[1])); }

// The block of the element, when it has a readable one.
bool read_curve_block(int model, int element, Bspline_block& block) {
  if (model < 1 || element < 1) return false;
  const int record = record_of_element(element);
  if (record < 0) return false;
  int bytes = 0, error = 0;
  unsigned char* raw = read_element_words(record, 75, 1, bytes, error);
  if (raw == nullptr) return false;
  // Copied so that the raw buffer can be freed at once and the later returns have nothing to
  // release.
  std::vector<unsigned char> b(raw, raw + (bytes > 0 ? bytes : 0));
  std::free(raw);
  if (error != 0 || b.size() < 40) return false;
  // A leading count beyond the record: the first eight halves are stored in
  // the other byte order.
  if (be16(b.data()) * 8L > static_cast<long>(b.size()))
    for (int h = 0; h < 8; ++h) std::swap(b[2 * h], b[2 * h + 1]);
  block.length = be16(&b[0]);
  block.npt = be16(&b[2]);
  block.ndeg = be16(&b[4]);
  block.irat = be16(&b[10]);
  block.itype = be16(&b[16]);
  block.vdeb = read_model_double(&b[24]);
  block.vfin = read_model_double(&b[32]);
  // These bounds also keep the knot count below small enough to size the vector.
  if (block.npt < 1 || block.ndeg < 1 || block.npt > kMaxPoles || block.ndeg > kMaxSegmentOrder) return false;
  // Type 1, a uniform sequence, stores no knots and leaves the vector empty; curve then passes a
  // null pointer for them.
  if (block.itype != 1) {
    // For 7 poles of degree 3 that is 11 knots, so the record needs 40 + 88 = 128 bytes.
    const long count = static_cast<long>(block.npt) + block.ndeg + 1;
    // Knots that the record does not hold: the block cannot be used.
    if (40 + 8 * count > static_cast<long>(b.size())) return false;
    for (long i = 0; i < count; ++i) block.knots.push_back(read_model_double(&b[40 + 8 * i]));
  }
  return true;
}

void print_curve_block(const Bspline_block& k) {
  log_debug("Debug: Length of B-Spline block LEN   %d\n", k.length);
  log_debug("Debug: Number of control points npt   %d\n", k.npt);
  log_debug("Debug: Degree of the curve      ndeg  %d\n", k.ndeg);
  log_debug("Debug: Rationality index        irat  %d %s form\n", k.irat,
            k.irat == 3 ? "Debug:Polynomial" : "Rational");
  log_debug("Debug: Type of knot sequence    itype %d %s sequence\n", k.itype,
            k.itype == 1 ? "Debug:Uniform" : "Non-uniform");
  log_debug("Debug: Starting Parameter       vdeb  %lf\n", k.vdeb);
  log_debug("Debug: Ending Parameter         vfin  %lf\n", k.vfin);
  if (k.knots.empty()) {
    log_debug("Debug: Knot vector not stored\n");
  } else {
    log_debug("Debug: Knot vector\n");
    for (size_t i = 0; i < k.knots.size(); ++i) log_debug("Debug: T(%d) %lf\n", static_cast<int>(i + 1), k.knots[i]);
  }
}

// The assembly of segments 0 .. count - 1 under the run's continuity
// switch, falling back to the position-continuous form.
void assemble(int count, int p, const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& z, double s, int first, double e, int last, Segment_bspline& b,
              bool cont) {
  // The continuous fit is tried when the curve has its own block or the run asks for it. The
  // status of the fallback is not returned; a result with fewer than two poles is turned away in
  // make_pcurve.
  if ((cont || run_settings.catia4_reader.cont != 0) &&
      fit_continuous_bspline(count, p, x.data(), y.data(), z.data(), s, first, e, last, continuity_tolerance(),
                             b) == 0)
    return;
  v4_process_point_sequence(count, p, x.data(), y.data(), z.data(), s, first, e, last, b);
}

// Spreads the x, y, z triples into groups of four with weight 1. Gives null for a pole count
// outside 2 to 32767.
PCURVE* make_pcurve(int p, const Segment_bspline& b, short trim) {
  if (b.npoles < 2 || b.npoles > kMaxPoles) return nullptr;
  std::vector<double> poles(static_cast<size_t>(4 * b.npoles));
  for (int i = 0; i < b.npoles; ++i) {
    for (int d = 0; d < 3; ++d) poles[4 * i + d] = b.poles[3 * i + d];
    poles[4 * i + 3] = 1;
  }
  const double extents[2] = {b.start, b.end};
  return create_pcurve(PCURVE_MODE_NURBS, p, b.npoles, poles.data(), b.knots.data(), b.reference, trim, extents,
                       0, 0, 0, 0, 0);
}

// dims 3 reads space segments and dims 2 plane ones. A null block means that the curve has no
// B-spline block of its own.
int curve(const double* data, int n, int dims, void** record, const Bspline_block* block) {
  *record = nullptr;
  int count = 0, m = 0;
  // m is the number of coefficients per segment, so the degree is m - 1; m below 2 would leave
  // only constants.
  if (chain_shape(data, n, dims, &count, &m) != 0 || m < 2) return -1;
  const int p = m - 1;
  int first = 0, last = 0;
  double s = 0, e = 1;
  // A negative answer is an error; otherwise it becomes the trim flag of the record.
  const int trimmed = curve_limits(data, n, count, dims, &first, &last, &s, &e);
  if (trimmed < 0) return -1;
  // A closed curve used across its start repeats its first segments.
  const int total = last > count ? last : count;
  // The pole count of joined segments: 4 cubic ones give 13. It is worked out as a long so that
  // the product cannot overflow before the test.
  if (static_cast<long>(total) * p + 1 > kMaxPoles) return -1;
  std::vector<double> x(static_cast<size_t>(total * m)), y(x.size()), z(x.size());
  const int got = dims == 3 ? get_segment_coefficients(data, n, m, count, x.data(), y.data(), z.data())
                            : get_plane_segment_coefficients(data, n, m, count, x.data(), y.data(), z.data());
  if (got != 0) return -1;
  // With 4 segments and last 5, segment 4 becomes a copy of segment 0. The source always lies
  // before the target, so it is already filled.
  for (int k = count; k < total; ++k)
    for (int i = 0; i < m; ++i) {
      x[k * m + i] = x[(k - count) * m + i];
      y[k * m + i] = y[(k - count) * m + i];
      z[k * m + i] = z[(k - count) * m + i];
    }
  Segment_bspline b;
  // A curve with its own B-spline block is fitted for continuity.
  assemble(total, p, x, y, z, s, first + 1, e, last - 1, b, block != nullptr);
  short trim = static_cast<short>(trimmed);
  if (block != nullptr) {
    if (run_settings.debug_level == 19) print_curve_block(*block);
    // Equal sums mean equally long knot vectors, but not yet the same curve: 8 poles of degree 2
    // and 7 of degree 3 both give 10. Hence the separate test of count and degree below.
    if (b.npoles + p == block->npt + block->ndeg) {
      // The record holds two knots fewer than the block: for 7 poles of degree 3, 9 instead of 11.
      std::vector<double> knots(static_cast<size_t>(block->npt + block->ndeg - 1));
      if (block->npt == b.npoles && block->ndeg == p &&
          convert_knot_vector(block->ndeg, block->npt, block->vdeb, block->vfin,
                              block->knots.empty() ? nullptr : block->knots.data(), knots.data()) == 0) {
        // Knots and range change together, as vdeb and vfin are parameters on the new vector and
        // not on the assembled one. The trim flag is set so that this range applies even to a
        // curve used whole.
        b.knots = knots;
        b.start = block->vdeb;
        b.end = block->vfin;
        trim = 1;
      } else {
        log_warning("Warning: Non standard knot sequence found for bspline curve\n");
      }
    } else if (block->itype != 1) {
      log_warning("Warning: Using optimised knot sequence for control polygon\n");
      log_warning("         instead of associated knot sequence\n");
    }
  }
  PCURVE* c = make_pcurve(p, b, trim);
  if (c == nullptr) return -1;
  // A curve that runs across its start was built with repeated segments, so it is cut to its range
  // at once. On failure it is freed here, since the caller has not yet received it.
  if (total > count && trim_pcurve(&c) != 0) {
    free_pcurve(&c);
    return -1;
  }
  if (run_settings.debug_level == 19) print_pcurve(c);
  *record = c;
  return 0;
}

}  // namespace

// An unreadable block counts as none: the shape comes from the segments, and the block only steers
// the fit and the knots.
int read_curve_data(int model, int element, const double* data, int n, void** record) {
  Bspline_block block;
  const bool has_block = read_curve_block(model, element, block);
  return curve(data, n, 3, record, has_block ? &block : nullptr);
}

int dr_cat_dcrv(const double* data, int n, void** record) { return curve(data, n, 2, record, nullptr); }

namespace {

// Segment starts of an edge chain: a header doubleword, the patch indices,
// then c u and c v coefficients.
int edge_segment_starts(const double* data, int n, int count, std::vector<int>& starts) {
  // Positions count doublewords and record_half counts halves, four to a doubleword, hence 4 * at.
  // The first segment follows four doublewords of edge header. With 4 coefficients a segment takes
  // at least 2 + 8 = 10 doublewords, so the next starts at 14 or later. Each length is checked
  // against the rest of the record, so the coefficient reads in read_edge_data stay inside it.
  if (count < 1 || count > n) return -1;
  int at = 4;
  for (int k = 0; k < count; ++k) {
    if (at >= n) return -1;
    const int length = record_half(data, 4 * at);
    const int c = record_half(data, 4 * at + 1);
    if (c < 1 || c > kMaxSegmentOrder || length < 2 + 2 * c || length > n - at) return -1;
    starts.push_back(at);
    at += length;
  }
  return 0;
}

double uv_distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

// Segments may differ in order; they are raised to the highest one and joined into a single curve.
// The knot span of each segment is chosen so that the speed carries over the joins.
int read_edge_data(const double* data, int n, void** record) {
  *record = nullptr;
  // Half 12 lies in the fourth doubleword, and one more is needed for a segment to begin.
  if (data == nullptr || n < 5) return -1;
  const int count = record_half(data, 12);
  std::vector<int> starts;
  if (edge_segment_starts(data, n, count, starts) != 0) return -1;
  int m = 0;
  for (int at : starts) m = std::max(m, record_half(data, 4 * at + 1));
  if (m < 2) return -1;
  const int p = m - 1;
  // The range: the first and last segment used and the fractions of them.
  const int a = record_half(data, 0), b = record_half(data, 1);
  double s = read_model_double(data + 1), e = read_model_double(data + 2);
  short trim = 0;
  int first = 0, last = count - 1;
  if (!(a == 1 && b == count && s == 0 && e == 1)) {
    // A closed edge used across its start wraps at most once.
    if (a < 1 || a > count || b < a || b > 2 * count || !std::isfinite(s) || !std::isfinite(e) || s < 0 ||
        s > 1 || e < 0 || e > 1)
      return -1;
    trim = 1;
    first = a - 1;
    last = b - 1;
  }
  const int used = last - first + 1;
  if (static_cast<long>(used) * p + 1 > kMaxPoles) return -1;
  // The edge origin: the first segment's constant terms on its patch.
  const int at0 = starts[0];
  // Taken from the first stored segment even when the range starts at a later one.
  const double origin[3] = {read_model_double(data + at0 + 2) + record_half(data, 4 * at0 + 4) - 1,
                            read_model_double(data + at0 + 2 + record_half(data, 4 * at0 + 1)) +
                                record_half(data, 4 * at0 + 5) - 1,
                            0};
  std::vector<double> poles;  // (u, v, 0) relative to the origin
  // p equal knots to begin with and p more for each segment: two cubic segments give 9 knots for 7
  // poles.
  std::vector<double> knots(static_cast<size_t>(p), 0.0);
  double start = 0, end = 0, D = 0, G = 0;
  std::vector<double> bez(static_cast<size_t>(3 * (p + 1)));
  for (int k = first; k <= last; ++k) {
    const int at = starts[static_cast<size_t>(k % count)];
    const int c = record_half(data, 4 * at + 1);
    const int pu = record_half(data, 4 * at + 4), pv = record_half(data, 4 * at + 5);
    // Zeros for the missing higher powers raise a lower segment to degree p without changing its
    // shape.
    std::vector<double> x(static_cast<size_t>(p + 1), 0.0), y(x.size(), 0.0), z(x.size(), 0.0);
    for (int i = 0; i < c; ++i) {
      x[i] = read_model_double(data + at + 2 + i);
      y[i] = read_model_double(data + at + 2 + c + i);
    }
    // Moves the patch's own 0 to 1 range to its place in the net. The end u = 1 of patch 2 and the
    // start u = 0 of patch 3 both become 2, so segments on neighbouring patches meet.
    x[0] += pu - 1;
    y[0] += pv - 1;
    power_basis_to_bezier(x.data(), y.data(), z.data(), p, origin, bez.data());
    if (k == first && s > 0) {
      // When one segment holds both ends, both cuts are made in one step. Cutting 0.2 to 1 first
      // and then taking 0.6 of the rest would end at 0.68 and not at 0.6. Setting e to 1 keeps the
      // later test from cutting again.
      if (k == last && e < 1) {
        bezier_subrange(s, e, p, bez.data());
        e = 1;
      } else {
        bezier_subrange(s, 1, p, bez.data());
      }
      s = 0;
    }
    if (k == last && e < 1) {
      bezier_subrange(0, e, p, bez.data());
      e = 1;
    }
    const double* first_pole = &bez[0];
    const double* last_pole = &bez[3 * p];
    if (k == first) {
      // The first span is as long as the chord. If the ends nearly coincide, p times the last leg
      // of the polygon stands in, and 1 if that is tiny too.
      D = uv_distance(first_pole, last_pole);
      if (D * D < 1e-6) {
        const double l = uv_distance(&bez[3 * (p - 1)], last_pole);
        D = l * l > 1e-6 ? p * l : 1;
      }
      start = knots.back();
    } else {
      // The end speed of a Bezier segment is p times its end leg over its span. With D 2, a last
      // leg of 0.5 and a next first leg of 0.25, the new span is 1 and the speed is p * 0.25 on
      // both sides.
      D = G > 1e-6 ? D * uv_distance(first_pole, &bez[3]) / G : 1;
    }
    // Kept for the next segment, so it must be set after D has used the previous value.
    G = uv_distance(&bez[3 * (p - 1)], last_pole);
    if (k == last) end = knots.back() + D;
    // The vector grows with each push, so the index steps through the previous group of p knots
    // and adds D to each.
    for (int j = 0; j < p; ++j) knots.push_back(knots[knots.size() - static_cast<size_t>(p)] + D);
    // Later segments leave out their first pole, which is the last pole of the segment before: two
    // cubic ones give 4 + 3 = 7.
    for (int i = k == first ? 0 : 1; i <= p; ++i)
      for (int d = 0; d < 3; ++d) poles.push_back(d < 2 ? bez[3 * i + d] : 0.0);
  }
  const int npoles = static_cast<int>(poles.size() / 3);
  std::vector<double> homogeneous(static_cast<size_t>(4 * npoles));
  for (int i = 0; i < npoles; ++i) {
    for (int d = 0; d < 3; ++d) homogeneous[4 * i + d] = poles[3 * i + d];
    homogeneous[4 * i + 3] = 1;
  }
  // The unused parts have been cut away above, so the range covers the whole curve even when trim
  // is 1.
  const double extents[2] = {start, end};
  PCURVE* c = create_pcurve(PCURVE_MODE_NURBS, p, npoles, homogeneous.data(), knots.data(), origin, trim, extents,
                            0, 0, 0, 0, 0);
  if (c == nullptr) return -1;
  *record = c;
  return 0;
}

// Builds the surface first and then repairs it in a fixed order: the seam of a closed surface,
// collapsed sides, and last the partial collapses.
int read_surface_data(int model, int element, const double* data, int n, void** record) {
  (void)model;
  (void)element;
  *record = nullptr;
  int np = 0, nq = 0, mu = 0, mv = 0;
  if (patch_net_shape(data, n, &np, &nq, &mu, &mv) != 0 || mu < 2 || mv < 2) return -1;
  const int du = mu - 1, dv = mv - 1;
  // Neighbouring patches share a row of poles: 2 patches of degree 3 give 7. The product is
  // limited before the arrays are sized.
  const long pu = static_cast<long>(np) * du + 1, pv = static_cast<long>(nq) * dv + 1;
  if (pu > kMaxPoles || pv > kMaxPoles || pu * pv > 4000000) return -1;
  const size_t size = static_cast<size_t>(np) * nq * mu * mv;
  std::vector<double> x(size), y(size), z(size);
  if (get_patch_coefficients(data, n, mu, mv, np, nq, x.data(), y.data(), z.data()) != 0) return -1;
  const double origin[3] = {x[0], y[0], z[0]};
  std::vector<double> net, uknots, vknots;
  patches_to_bezier_net(np, nq, du, dv, x.data(), y.data(), z.data(), origin, net, uknots, vknots);
  std::vector<double> poles(static_cast<size_t>(4 * pu * pv));
  for (long i = 0; i < pu * pv; ++i) {
    for (int d = 0; d < 3; ++d) poles[4 * i + d] = net[3 * i + d];
    poles[4 * i + 3] = 1;
  }
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, du, dv, static_cast<int>(pu), static_cast<int>(pv),
                                poles.data(), 0.0, uknots.data(), vknots.data(), origin, 0, 0, 0, 0, 0, 0, 0);
  if (s == nullptr) {
    log_error("Error: Malloc failed for surface\n");
    return -1;
  }
  // The tolerances below are divided by this, so a value that is not positive is replaced by 1.
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  int uclosed = 0, vclosed = 0;
  double box[4];
  check_psurface_closed_tol(s, 0.01 / units, &uclosed, &vclosed, box);
  // The seam poles are matched before the search for collapsed sides, which then sees the final
  // seam.
  if (uclosed == 1 || vclosed == 1) match_psurface_seam(s, uclosed == 1, vclosed == 1);
  s->uclosed = static_cast<short>(uclosed);
  s->vclosed = static_cast<short>(vclosed);
  int udegen = 0, vdegen = 0;
  psurface_degeneracy_tol(s, 0.01 / units, &udegen, &vdegen, box);
  // A setting of 0 switches the partial check on.
  const bool treat = run_settings.catia4_reader.pdegen == 0;
  if (udegen != 0 || vdegen != 0) {
    // The collapsed-side result is cached in the record: each finer look
    // clears it first.
    if (udegen != 0 && vdegen != 0) {
      s->pdegen = 0;
      psurface_degeneracy_tol(s, 0.001 / units, &udegen, &vdegen, box);
    }
    // A collapse confirmed at the finer tolerance is applied with the finer codes. Otherwise the
    // coarse codes are refined, and a side is collapsed only if one of them remains.
    int ufine = 0, vfine = 0;
    s->pdegen = 0;
    psurface_degeneracy_tol(s, 0.001 / units, &ufine, &vfine, box);
    if (ufine + vfine != 0) {
      collapse_psurface_edge(s, ufine, vfine);
    } else {
      refine_degenerate_side_codes(s, udegen, vdegen);
      if (udegen != 0 || vdegen != 0) collapse_psurface_edge(s, udegen, vdegen);
    }
    s->pdegen = 0;
    // The partial check runs only when no collapsed side is left, and at a tolerance ten times
    // finer than the last look.
    if (udegen == 0 && vdegen == 0 && treat) check_psurface_degeneracy(s, 1e-4 / units);
  } else {
    s->pdegen = 0;
    if (treat) check_psurface_degeneracy(s, 1e-4 / units);
  }
  if (run_settings.debug_level == 19) print_psurface(s);
  *record = s;
  return 0;
}

// Converts one segment, or its part from t0 to t1, to a curve that the caller owns; null on
// failure. header counts halves while u0 counts doublewords.
PCURVE* segment_to_pcurve(const double* data, int n_words, int header, int u0, double t0, double t1) {
  if (data == nullptr || header < 0 || u0 < 0 || 4L * n_words < header + 2L) return nullptr;
  const int n = record_half(data, header + 1);
  // The x, y and z coefficients lie one group after another from u0, so a cubic segment needs 12
  // doublewords.
  if (n < 2 || n > kMaxSegmentOrder || static_cast<long>(u0) + 3L * n > n_words) return nullptr;
  const short partial = (t0 > 0 || t1 < 1) ? 1 : 0;
  std::vector<double> x(static_cast<size_t>(n)), y(x.size()), z(x.size());
  for (int i = 0; i < n; ++i) {
    x[i] = read_model_double(data + u0 + i);
    y[i] = read_model_double(data + u0 + n + i);
    z[i] = read_model_double(data + u0 + 2 * n + i);
  }
  Segment_bspline b;
  // One segment only, so the first and last segment index are both 0 and t0 and t1 are fractions
  // of it.
  if (v4_process_point_sequence(1, n - 1, x.data(), y.data(), z.data(), t0, 0, t1, 0, b) != 0) return nullptr;
  return make_pcurve(n - 1, b, partial);
}
