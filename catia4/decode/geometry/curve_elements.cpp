/*
 * Converts power-form polynomial chains and patch nets into NURBS curve and surface records. Each
 * reader checks the shape of the data first, since the counts found there size every buffer, then
 * fetches the coefficients, joins the pieces into one B-spline and creates the record. Space
 * curves and surfaces may also have a B-spline block of their own, whose knots replace the
 * computed ones when they fit. The run settings choose the continuity fit, the treatment of
 * collapsed surface sides and the debug print. A reader that fails leaves the caller's record
 * null.
 */
#include "catia4/decode/geometry/curve_elements.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "catia4/decode/geometry/nurbs_elements.h"
#include "catia4/decode/geometry/polynomial_patches.h"
#include "catia4/decode/geometry/polynomial_segments.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/degenerate_sides.h"
#include "geometry/convert/patch_surface.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The largest count that a signed 16-bit half-word of the block can state; computed pole counts
// are held to the same limit.
constexpr int kMaxPoles = 32767;

// The associated B-spline block of a curve element (kind 75).
struct Bspline_block {
  int length = 0, npt = 0, ndeg = 0, irat = 0, itype = 0;
  double vdeb = 0, vfin = 0;
  // Empty for a block of itype 1, which stores no knots; convert_knot_vector then gets null and
  // spaces them evenly from vdeb to vfin.
  std::vector<double> knots;  // npt + ndeg + 1 values when stored
};

// The value is signed: bytes FF FE give -2, which the lower limits on npt and ndeg then refuse.
int be16(const unsigned char* b) { return static_cast<int16_t>(static_cast<uint16_t>((b[0] << 8) | b[1])); }

// One direction of the block from doubleword `at`: false when its header,
// counts or stored knots do not fit.
bool read_block_direction(const std::vector<unsigned char>& b, long at, Bspline_block& block) {
  const long base = 8 * at;
  if (at < 0 || base + 40 > static_cast<long>(b.size())) return false;
  const unsigned char* h = b.data() + base;
  block.length = be16(&h[0]);
  block.npt = be16(&h[2]);
  block.ndeg = be16(&h[4]);
  block.irat = be16(&h[10]);
  block.itype = be16(&h[16]);
  block.vdeb = file_real_to_native(&h[24]);
  block.vfin = file_real_to_native(&h[32]);
  // Checked before the knots are counted, so the count below is positive and bounded.
  if (block.npt < 1 || block.ndeg < 1 || block.npt > kMaxPoles || block.ndeg > kMaxSegmentOrder) return false;
  block.knots.clear();
  if (block.itype != 1) {
    // Four poles of degree 3 have 8 knots, so the record must reach 40 + 64 = 104 bytes past the
    // start of this direction.
    const long count = static_cast<long>(block.npt) + block.ndeg + 1;
    // Knots that the record does not hold: the block cannot be used.
    if (base + 40 + 8 * count > static_cast<long>(b.size())) return false;
    for (long i = 0; i < count; ++i) block.knots.push_back(file_real_to_native(&h[40 + 8 * i]));
  }
  return true;
}

// The block of a curve element, when it has a readable one.
bool read_curve_block(int model, int element, Bspline_block& block) {
  std::vector<unsigned char> b;
  int length = 0, status = 0;
  if (model < 1) return false;
  read_bspline_block(element, length, b, status);
  return status == 0 && read_block_direction(b, 0, block);
}

// The U and V blocks of a surface element: the V block follows the U
// block's five header doublewords and its stored knots.
bool read_surface_block(int model, int element, Bspline_block& u, Bspline_block& v) {
  std::vector<unsigned char> b;
  int length = 0, status = 0;
  if (model < 1) return false;
  read_bspline_block(element, length, b, status);
  if (status != 0 || !read_block_direction(b, 0, u)) return false;
  // A U block with 8 stored knots puts the V header at doubleword 13; one with no stored knots
  // puts it at doubleword 5.
  return read_block_direction(b, 5 + static_cast<long>(u.knots.size()), v);
}

// The knots of one direction from its block: true when the block fits the
// converted poles (count and degree) and its knot sequence is standard.
bool block_knots(const Bspline_block& k, int poles, int degree, std::vector<double>& knots) {
  if (k.npt != poles || k.ndeg != degree) return false;
  // Two knots fewer than the block's npt + ndeg + 1, because the GCO form leaves out the first and
  // the last.
  std::vector<double> out(static_cast<size_t>(k.npt + k.ndeg - 1));
  if (convert_knot_vector(k.ndeg, k.npt, k.vdeb, k.vfin, k.knots.empty() ? nullptr : k.knots.data(), out.data()) != 0)
    return false;
  // Written only on success, so after a false return the caller still has its converted knots.
  knots = out;
  return true;
}

void print_surface_direction(const Bspline_block& k, char d) {
  const char* knot_name = d == 'U' ? "itypnu" : "itypnv";
  const char* start = d == 'U' ? "udeb  " : "vdeb  ";
  const char* end = d == 'U' ? "ufin  " : "vfin  ";
  log_debug(" Number of control points %c npt%c   %d\n", d, d == 'U' ? 'u' : 'v', k.npt);
  log_debug(" Degree of the curve %c      ndeg%c  %d\n", d, d == 'U' ? 'u' : 'v', k.ndeg);
  log_debug(" Rationality index %c        irat%c  %d %s form\n", d, d == 'U' ? 'u' : 'v', k.irat,
            k.irat == 3 ? "Polynomial" : "Rational");
  log_debug(" Type of knot sequence %c    %s %d %s sequence\n", d, knot_name, k.itype,
            k.itype == 1 ? "Uniform" : "Non-uniform");
  log_debug(" Starting Parameter %c       %s %lf\n", d, start, k.vdeb);
  log_debug(" Ending Parameter %c         %s %lf\n", d, end, k.vfin);
  if (k.knots.empty()) {
    log_debug(" Knot vector not stored along %c\n", d);
  } else {
    log_debug(" Knot vector along %c\n", d);
    for (size_t i = 0; i < k.knots.size(); ++i) log_debug(" T(%d) %lf\n", static_cast<int>(i + 1), k.knots[i]);
  }
}

void print_surface_block(const Bspline_block& u, const Bspline_block& v) {
  log_debug(" Length of B-Spline block LEN     %d\n", u.length);
  print_surface_direction(u, 'U');
  print_surface_direction(v, 'V');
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
  // The fit is tried when the caller or the run asks for it. If it reports failure, the plain
  // assembly below fills the same b again.
  if ((cont || run_settings.catia4_reader.cont != 0) &&
      fit_continuous_bspline(count, p, x.data(), y.data(), z.data(), s, first, e, last, continuity_tolerance(),
                             b) == 0)
    return;
  v4_process_point_sequence(count, p, x.data(), y.data(), z.data(), s, first, e, last, b);
}

// Widens the poles from three to four doubles with weight 1. The poles stay relative to
// b.reference, which is passed as the origin; trim says whether the extents are part of the curve
// only.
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

// Common path of space curves (dims 3) and drafting curves (dims 2). A null block means that the
// element has none, which also leaves the continuity fit to the run setting alone.
int curve(const double* data, int n, int dims, void** record, const Bspline_block* block) {
  *record = nullptr;
  int count = 0, m = 0;
  // m is the number of coefficients per segment and coordinate, so the degree is m - 1 and a chain
  // of constants is refused.
  if (chain_shape(data, n, dims, &count, &m) != 0 || m < 2) return -1;
  const int p = m - 1;
  int first = 0, last = 0;
  double s = 0, e = 1;
  const int trimmed = curve_limits(data, n, count, dims, &first, &last, &s, &e);
  if (trimmed < 0) return -1;
  // A closed curve used across its start repeats its first segments.
  const int total = last > count ? last : count;
  // Neighbouring segments share a pole: 3 cubic segments give 3 * 3 + 1 = 10. The test comes
  // before the buffers are sized.
  if (static_cast<long>(total) * p + 1 > kMaxPoles) return -1;
  std::vector<double> x(static_cast<size_t>(total * m)), y(x.size()), z(x.size());
  const int got = dims == 3 ? get_segment_coefficients(data, n, m, count, x.data(), y.data(), z.data())
                            : get_plane_segment_coefficients(data, n, m, count, x.data(), y.data(), z.data());
  if (got != 0) return -1;
  // With 4 stored segments and last = 6, segments 4 and 5 become copies of 0 and 1. Going upwards,
  // the source of a copy is already filled.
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
    // The sum is a first, coarse match; block_knots then compares count and degree one by one.
    // Knots that the fit has removed make the sums differ, and the curve keeps its computed knots.
    if (b.npoles + p == block->npt + block->ndeg) {
      if (block_knots(*block, b.npoles, p, b.knots)) {
        // The limits must change together with the knots, as start and end are parameters on that
        // knot sequence.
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
  // A curve that runs past its start was built with repeated segments and is cut down to its
  // extents here. The call takes the address of the pointer, so c must be read again afterwards.
  if (total > count && trim_pcurve(&c) != 0) {
    free_pcurve(&c);
    return -1;
  }
  if (run_settings.debug_level == 19) print_pcurve(c);
  *record = c;
  return 0;
}

}  // namespace

int read_curve_data(int model, int element, const double* data, int n, void** record) {
  Bspline_block block;
  const bool has_block = read_curve_block(model, element, block);
  return curve(data, n, 3, record, has_block ? &block : nullptr);
}

int dr_cat_dcrv(const double* data, int n, void** record) { return curve(data, n, 2, record, nullptr); }

namespace {

// The net of a surface as poles relative to its origin, with its knots.
struct Surface_net {
  // Pole counts in each direction. The knot vectors hold nu + du - 1 and nv + dv - 1 values, where
  // du and dv are the degrees.
  int nu = 0, nv = 0;
  std::vector<double> poles;  // three doubles per pole, u fastest
  std::vector<double> uknots, vknots;
  double origin[3] = {0, 0, 0};
};

// The continuity fit of a grid of more than one patch; false when it fails.
bool convert_patch_net_cont(int np, int nq, int du, int dv, const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& z, Surface_net& net) {
  // A single patch has no joints to smooth, so the caller goes straight to the Bezier net.
  if (np * nq < 2) return false;
  int nu = 0, nv = 0;
  double* poles = nullptr;
  double* uk = nullptr;
  double* vk = nullptr;
  if (patch_surface_to_bspline(np, nq, du, dv, x.data(), y.data(), z.data(), net.origin, continuity_tolerance(), &nu,
                               &nv, &poles, &uk, &vk) != 0)
    return false;
  // Judged before anything is copied, because the copies below take their lengths from these
  // counts: 7 poles of degree 3 mean 9 knots.
  const bool fits = nu >= du + 1 && nv >= dv + 1 && nu <= kMaxPoles && nv <= kMaxPoles;
  if (fits) {
    net.nu = nu;
    net.nv = nv;
    net.poles.assign(poles, poles + 3 * static_cast<size_t>(nu) * nv);
    net.uknots.assign(uk, uk + nu + du - 1);
    net.vknots.assign(vk, vk + nv + dv - 1);
  }
  // The net has its own copies by now, so the three arrays are released whether or not the result
  // fits.
  gco_free(poles);
  gco_free(uk);
  gco_free(vk);
  return fits;
}

// The knots of the surface's B-spline block in place of the converted ones,
// where the block fits them; mismatches are warned of and never fail the
// surface.
void apply_surface_block(const Bspline_block& u, const Bspline_block& v, int du, int dv, Surface_net& net) {
  if (run_settings.debug_level == 19) print_surface_block(u, v);
  bool u_failed = false;
  // Only the sums are compared here: a net of 7 poles and degree 3 passes against a block of 6 and
  // 4, and block_knots then refuses it.
  if (net.nu + du != u.npt + u.ndeg) {
    log_warning("Warning: Unable to calculate correct U control polygon\n");
    log_warning("         to use the associated knot sequence\n");
  } else if (!block_knots(u, net.nu, du, net.uknots)) {
    u_failed = true;
  }
  const char* u_warning = "Warning: : Non standard knot sequence found for U bspline\n";
  // A refused U sequence decides what follows: its warning stands in for any V message and the V
  // knots are not tried, so both directions keep the computed ones. A U mismatch in the sums does
  // not hold V back.
  if (net.nv + dv != v.npt + v.ndeg) {
    if (u_failed) {
      log_warning(own_text, u_warning);
    } else {
      log_warning("Warning: Unable to calculate correct V control polygon\n");
      log_warning("         and use the associated knot sequence\n");
    }
  } else if (u_failed) {
    log_warning(own_text, u_warning);
  } else if (!block_knots(v, net.nv, dv, net.vknots)) {
    log_warning("Warning: : Non standard knot sequence found for V bspline\n");
  }
}

}  // namespace

int read_surface_data(int model, int element, const double* data, int n, void** record) {
  *record = nullptr;
  Bspline_block ublock, vblock;
  const bool has_block = read_surface_block(model, element, ublock, vblock);
  int np = 0, nq = 0, mu = 0, mv = 0;
  if (patch_net_shape(data, n, &np, &nq, &mu, &mv) != 0 || mu < 2 || mv < 2) return -1;
  const int du = mu - 1, dv = mv - 1;
  // A row of 3 patches of degree 3 has 10 poles. Both counts are limited before they are
  // multiplied, which keeps the product within 32 bits.
  const long pu = static_cast<long>(np) * du + 1, pv = static_cast<long>(nq) * dv + 1;
  if (pu > kMaxPoles || pv > kMaxPoles || pu * pv > 4000000) return -1;
  const size_t size = static_cast<size_t>(np) * nq * mu * mv;
  std::vector<double> x(size), y(size), z(size);
  if (get_patch_coefficients(data, n, mu, mv, np, nq, x.data(), y.data(), z.data()) != 0) return -1;
  // A surface with its own B-spline block is fitted for continuity.
  Surface_net net;
  const bool cont = has_block || run_settings.catia4_reader.cont != 0;
  if (!cont || !convert_patch_net_cont(np, nq, du, dv, x, y, z, net)) {
    // A failed fit may already have written to the origin, so the net starts again from empty.
    net = Surface_net{};
    net.nu = static_cast<int>(pu);
    net.nv = static_cast<int>(pv);
    // The first coefficient of each coordinate becomes the origin, and the poles are made relative
    // to it.
    for (int d = 0; d < 3; ++d) net.origin[d] = (d == 0 ? x : d == 1 ? y : z)[0];
    patches_to_bezier_net(np, nq, du, dv, x.data(), y.data(), z.data(), net.origin, net.poles, net.uknots,
                          net.vknots);
  }
  if (has_block) apply_surface_block(ublock, vblock, du, dv, net);
  const long count = static_cast<long>(net.nu) * net.nv;
  std::vector<double> poles(static_cast<size_t>(4 * count));
  for (long i = 0; i < count; ++i) {
    for (int d = 0; d < 3; ++d) poles[4 * i + d] = net.poles[3 * i + d];
    poles[4 * i + 3] = 1;
  }
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, du, dv, net.nu, net.nv, poles.data(), 0.0, net.uknots.data(),
                                net.vknots.data(), net.origin, 0, 0, 0, 0, 0, 0, 0);
  if (s == nullptr) {
    log_error("Error: Malloc failed for surface\n");
    return -1;
  }
  // Turns the fixed tolerances below into model units: with units at 2, 0.01 becomes 0.005. A
  // setting of zero or less counts as 1, so the division is defined.
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  int uclosed = 0, vclosed = 0;
  double box[4];
  check_psurface_closed_tol(s, 0.01 / units, &uclosed, &vclosed, box);
  // The seam is matched before the degeneracy tests, so they look at the adjusted poles.
  if (uclosed == 1 || vclosed == 1) match_psurface_seam(s, uclosed == 1, vclosed == 1);
  s->uclosed = static_cast<short>(uclosed);
  s->vclosed = static_cast<short>(vclosed);
  int udegen = 0, vdegen = 0;
  psurface_degeneracy_tol(s, 0.01 / units, &udegen, &vdegen, box);
  const bool treat = run_settings.catia4_reader.pdegen == 0;
  // The first look uses the coarse tolerance of 0.01. If it finds both directions collapsed, the
  // look is repeated at 0.001 and its codes replace the first ones.
  if (udegen != 0 || vdegen != 0) {
    // The collapsed-side result is cached in the record: each finer look
    // clears it first.
    if (udegen != 0 && vdegen != 0) {
      s->pdegen = 0;
      psurface_degeneracy_tol(s, 0.001 / units, &udegen, &vdegen, box);
    }
    int ufine = 0, vfine = 0;
    s->pdegen = 0;
    psurface_degeneracy_tol(s, 0.001 / units, &ufine, &vfine, box);
    // Sides that also collapse at the finer tolerance are taken as they are. Otherwise the coarse
    // codes are refined first, and only what remains of them is collapsed.
    if (ufine + vfine != 0) {
      collapse_psurface_edge(s, ufine, vfine);
    } else {
      refine_degenerate_side_codes(s, udegen, vdegen);
      if (udegen != 0 || vdegen != 0) collapse_psurface_edge(s, udegen, vdegen);
    }
    s->pdegen = 0;
    // The last check runs only if no collapsed side is left in the codes and the reader's pdegen
    // setting is 0. The cached result is cleared just before it, since collapsing may have changed
    // the poles.
    if (udegen == 0 && vdegen == 0 && treat) check_psurface_degeneracy(s, 1e-4 / units);
  } else {
    s->pdegen = 0;
    if (treat) check_psurface_degeneracy(s, 1e-4 / units);
  }
  if (run_settings.debug_level == 19) print_psurface(s);
  *record = s;
  return 0;
}

PCURVE* segment_to_pcurve(const double* data, int n_words, int header, int u0, double t0, double t1) {
  // The header index counts half-words, four to a doubleword, while u0 counts doublewords.
  if (data == nullptr || header < 0 || u0 < 0 || 4L * n_words < header + 2L) return nullptr;
  const int n = record_half(data, header + 1);
  // With u0 = 2 and n = 4 the three coordinates fill doublewords 2 to 13, so at least 14 are
  // needed.
  if (n < 2 || n > kMaxSegmentOrder || static_cast<long>(u0) + 3L * n > n_words) return nullptr;
  const short partial = (t0 > 0 || t1 < 1) ? 1 : 0;
  std::vector<double> x(static_cast<size_t>(n)), y(x.size()), z(x.size());
  for (int i = 0; i < n; ++i) {
    x[i] = file_real_to_native(data + u0 + i);
    y[i] = file_real_to_native(data + u0 + n + i);
    z[i] = file_real_to_native(data + u0 + 2 * n + i);
  }
  Segment_bspline b;
  if (v4_process_point_sequence(1, n - 1, x.data(), y.data(), z.data(), t0, 0, t1, 0, b) != 0) return nullptr;
  return make_pcurve(n - 1, b, partial);
}

PCURVE* build_point_sequence_pcurve(const double* data, int n_words, int header, int u0, double t0, double t1) {
  return segment_to_pcurve(data, n_words, header, u0, t0, t1);
}

namespace {
double uv_distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }
}  // namespace

// Joins the used segments pole by pole in one (u, v) plane. Each segment is converted to Bezier
// form, cut to the edge limits if it is at an end, given a knot interval and appended.
int read_edge_data(const double* data, int n, void** record) {
  *record = nullptr;
  int count = 0, m = 0;
  if (edge_chain_shape(data, n, &count, &m) != 0 || m < 2) return -1;
  const int p = m - 1;
  int first = 0, last = 0;
  double s = 0, e = 1;
  const int trimmed = edge_limits(data, n, count, &first, &last, &s, &e);
  if (trimmed < 0) return -1;
  // first and last lie just outside the used range: 0 and 4 leave segments 1, 2 and 3.
  const int used = last - first - 1;  // segments first + 1 .. last - 1
  if (used < 1 || static_cast<long>(used) * p + 1 > kMaxPoles) return -1;
  // The edge origin: the constant terms of the first stored segment moved
  // by its patch indices.
  const int at0 = edge_segment_start(data, n, count, 0);
  if (at0 < 0) return -1;
  const int c0 = record_half(data, 4 * at0 + 1);
  // A segment has its coefficient count in half 1, its patch numbers in the next doubleword, then
  // the u and the v coefficients. On patch (3, 2) with constant terms 0.25 and 0.5 the origin is
  // (2.25, 1.5), even when this segment itself is trimmed away.
  const double origin[3] = {file_real_to_native(data + at0 + 2) + record_half(data, 4 * (at0 + 1)) - 1,
                            file_real_to_native(data + at0 + 2 + c0) + record_half(data, 4 * (at0 + 1) + 1) - 1, 0};
  std::vector<double> poles;  // three doubles per pole, relative to the origin
  // Starts with p zeros, and each segment adds p more values, which gives npoles + p - 1 knots for
  // used * p + 1 poles.
  std::vector<double> knots(static_cast<size_t>(p), 0.0);
  double extents[2] = {0, 1};
  double interval = 1, knot = 0;
  std::vector<double> cu(static_cast<size_t>(m)), cv(cu.size()), cz(cu.size(), 0.0), bez(static_cast<size_t>(3 * m));
  for (int k = first + 1; k <= last - 1; ++k) {
    const int at = edge_segment_start(data, n, count, k);
    if (at < 0) return -1;
    const int c = record_half(data, 4 * at + 1);
    for (int i = 0; i < m; ++i) {
      // A segment with fewer coefficients is padded with zeros, which raises it to the common
      // degree without changing its shape.
      cu[i] = i < c ? file_real_to_native(data + at + 2 + i) : 0.0;
      cv[i] = i < c ? file_real_to_native(data + at + 2 + c + i) : 0.0;
    }
    // Each patch has its own 0 to 1 range; adding the patch number less one sets the patches side
    // by side, so patch 2 covers 1 to 2.
    cu[0] += record_half(data, 4 * (at + 1)) - 1;
    cv[0] += record_half(data, 4 * (at + 1) + 1) - 1;
    power_basis_to_bezier(cu.data(), cv.data(), cz.data(), p, origin, bez.data());
    const bool is_first = k == first + 1, is_last = k == last - 1;
    if (is_first && s > 0) {
      // When one segment is both first and last, the two cuts must be made in one call. After a
      // cut at 0.25 alone, the old parameter 0.75 would lie at 0.667 of the rest.
      if (is_last && e < 1) {
        bezier_subrange(s, e, p, bez.data());
        e = 1;
      } else {
        bezier_subrange(s, 1, p, bez.data());
      }
      s = 0;
    } else if (is_last && e < 1) {
      bezier_subrange(0, e, p, bez.data());
      e = 1;
    }
    const double* b = bez.data();
    if (is_first) {
      // The first interval is the chord of the segment. When the ends nearly meet, p times the
      // last leg of the control polygon is used, and 1 if that is tiny as well.
      interval = uv_distance(&b[0], &b[3 * p]);
      if (interval * interval < 1e-6) {
        const double leg = uv_distance(&b[3 * (p - 1)], &b[3 * p]);
        interval = leg * leg > 1e-6 ? p * leg : 1;
      }
    } else {
      const size_t q = poles.size() / 3;
      // Chooses the interval that gives equal speed on both sides of the joint. With the last
      // interval 2, its final leg 0.5 and the new first leg 0.25, the result is 2 * 0.25 / 0.5 =
      // 1. It needs the previous joint pole, so it comes before that pole is dropped.
      const double g = uv_distance(&poles[3 * (q - 2)], &poles[3 * (q - 1)]);
      interval = g > 1e-6 ? interval * uv_distance(&b[0], &b[3]) / g : 1;
    }
    if (is_first) extents[0] = knot;
    if (is_last) extents[1] = knot + interval;
    knot += interval;
    knots.insert(knots.end(), static_cast<size_t>(p), knot);
    // The segment's first pole replaces the joint pole.
    if (!poles.empty()) poles.resize(poles.size() - 3);
    poles.insert(poles.end(), b, b + 3 * m);
  }
  int npoles = static_cast<int>(poles.size() / 3);
  // May lower npoles and shorten the knots in place, so the weighted poles are sized only
  // afterwards.
  if (run_settings.catia4_reader.cont != 0) remove_smooth_knots(&npoles, poles.data(), p, knots.data(), continuity_tolerance());
  std::vector<double> weighted(static_cast<size_t>(4 * npoles));
  for (int i = 0; i < npoles; ++i) {
    weighted[4 * i] = poles[3 * i];
    weighted[4 * i + 1] = poles[3 * i + 1];
    weighted[4 * i + 2] = 0;
    weighted[4 * i + 3] = 1;
  }
  PCURVE* curve = create_pcurve(PCURVE_MODE_NURBS, p, npoles, weighted.data(), knots.data(), origin,
                                static_cast<short>(trimmed), extents, 0, 0, 0, 0, 0);
  if (curve == nullptr) return -1;
  *record = curve;
  return 0;
}
