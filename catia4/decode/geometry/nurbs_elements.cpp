/*
 * Decodes NURBS curves and surfaces from two byte payloads of an element, kinds 2 and 3, into GCO
 * records. The header is read and checked first, because its counts size the arrays that the data
 * reader fills without knowing their lengths. Poles, knots and weights come from kind 2 through a
 * bounds-checked cursor, and the parameter range comes from kind 3. The poles are then made
 * relative to the first one and the knots shortened to the GCO form before the record is created.
 */
#include "catia4/decode/geometry/nurbs_elements.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kMaxCount = 32767;

// Unsigned, so FF FF gives 65535 and no count can be negative; kMaxCount refuses the large ones.
int half_at(const unsigned char* b, int byte) { return (b[byte] << 8) | b[byte + 1]; }

// A reader over a payload that refuses to step past its end.
struct Cursor {
  const unsigned char* bytes;
  int length;
  int at = 0;
  // Stays false after the first failed read. Later reads then give 0 and do not move, so a caller
  // may read a whole run and test this once at the end.
  bool ok = true;
  bool need(long count) {
    if (!ok || count < 0 || at + count > length) ok = false;
    return ok;
  }
  double real() {
    if (!need(8)) return 0;
    const double v = file_real_to_native(bytes + at);
    at += 8;
    return v;
  }
  int half() {
    if (!need(2)) return 0;
    const int v = half_at(bytes, at);
    at += 2;
    return v;
  }
  // Rounds up to a doubleword counted from the start of the payload: 18 becomes 24, and 24 stays.
  void align() { at = (at + 7) / 8 * 8; }
};

// The multiplicities of m distinct knots, then (from the next doubleword)
// the distinct knots expanded into the single knot vector of `total`
// values: false when the multiplicities do not add up to it or the payload
// ends first.
bool read_knot_vector(Cursor& c, int m, int total, int* multiplicities, double* knots) {
  long sum = 0;
  for (int i = 0; i < m; ++i) {
    multiplicities[i] = c.half();
    sum += multiplicities[i];
  }
  c.align();
  // Must come before the expansion, since the sum is what keeps the writes inside knots.
  // Multiplicities 4 and 4 match a total of 8, as for 4 poles of degree 3.
  if (!c.ok || sum != total) return false;
  int at = 0;
  for (int i = 0; i < m; ++i) {
    const double k = c.real();
    for (int r = 0; r < multiplicities[i]; ++r) knots[at++] = k;
  }
  return c.ok;
}

// The poles (x, y, z each, stored order) at the cursor.
bool read_poles(Cursor& c, long count, double* poles) {
  // Asks for all the poles at once, so a payload that is too short fails before any is stored.
  if (!c.need(24 * count)) return false;
  for (long i = 0; i < 3 * count; ++i) poles[i] = c.real();
  return c.ok;
}

// GCO poles: each pole relative to the first, its weight as fourth value.
std::vector<double> relative_poles(const std::vector<double>& poles, const std::vector<double>& weights,
                                   double origin[3]) {
  // The first pole is the origin and so becomes (0, 0, 0) itself. At least one pole is required,
  // which the header checks ensure.
  for (int d = 0; d < 3; ++d) origin[d] = poles[static_cast<size_t>(d)];
  std::vector<double> out(4 * weights.size());
  for (size_t i = 0; i < weights.size(); ++i) {
    for (int d = 0; d < 3; ++d) out[4 * i + d] = poles[3 * i + d] - origin[d];
    out[4 * i + 3] = weights[i];
  }
  return out;
}

}  // namespace

// Turns n + p + 1 knots into the n + p - 1 of the GCO form by leaving out the first and the last.
// With k null, evenly spaced knots from t0 to t1 are made instead. The output array must have room
// for n + p - 1 values.
int convert_knot_vector(int p, int n, double t0, double t1, const double* k, double* out) {
  if (p < 1 || n < p + 1) return -1;
  if (k != nullptr) {
    for (int i = 1; i <= p; ++i)
      if (!(std::fabs(k[i] - k[0]) < 1e-5)) return -1;
    for (int i = n + 1; i <= n + p - 1; ++i)
      if (!(std::fabs(k[i] - k[n + p]) < 1e-5)) return -1;
    for (int j = 0; j <= n + p - 2; ++j) out[j] = k[j + 1];
    return 0;
  }
  // At least 1 in the divisor, as n > p here. For p = 3, n = 5 and the range 0 to 1 the step is
  // 0.5 and the result is 0, 0, 0, 0.5, 1, 1, 1.
  const double step = (t1 - t0) / (n - p);
  for (int j = 0; j < p; ++j) out[j] = t0;
  for (int j = p; j <= n - 2; ++j) out[j] = out[j - 1] + step;
  for (int j = n - 1; j <= n + p - 2; ++j) out[j] = t1;
  return 0;
}

int read_nurbs_curve_header(const unsigned char* kind2, int length2, Nurbs_curve_header& h) {
  h = Nurbs_curve_header{};
  if (kind2 == nullptr || length2 < 16) return -1;
  h.p = half_at(kind2, 4);
  h.m = half_at(kind2, 6);
  h.n = half_at(kind2, 8);
  h.rational = half_at(kind2, 14);
  h.uniform = 0;
  // These limits also guarantee what convert_knot_vector asks for, a degree of at least 1 and more
  // poles than the degree.
  if (h.p < 1 || h.n < h.p + 1 || h.n > kMaxCount || h.m < 2) return -1;
  return 0;
}

// Expects a header that read_nurbs_curve_header accepted, and arrays sized from it: 3n poles, n
// weights, m multiplicities and n + p + 1 knots. After -1 the arrays may be partly filled.
int read_nurbs_curve_data(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                          const Nurbs_curve_header& h, double* poles, double* weights, int* multiplicities,
                          double* knots, double range[2]) {
  if (kind2 == nullptr || kind3 == nullptr || length3 < 24) return -1;
  Cursor c{kind2, length2, 16};
  if (!read_poles(c, h.n, poles)) return -1;
  if (!read_knot_vector(c, h.m, h.n + h.p + 1, multiplicities, knots)) return -1;
  for (int i = 0; i < h.n; ++i) weights[i] = c.real();
  if (!c.ok) return -1;
  range[0] = file_real_to_native(kind3 + 8);
  range[1] = file_real_to_native(kind3 + 16);
  return 0;
}

int read_nurbs_surface_header(const unsigned char* kind2, int length2, Nurbs_surface_header& h) {
  h = Nurbs_surface_header{};
  if (kind2 == nullptr || length2 < 24) return -1;
  h.pu = half_at(kind2, 4);
  h.pv = half_at(kind2, 6);
  h.mu = half_at(kind2, 8);
  h.mv = half_at(kind2, 10);
  h.nu = half_at(kind2, 12);
  h.nv = half_at(kind2, 14);
  h.rational = half_at(kind2, 20);
  // Both degrees zero gets a code of its own, which decode_nurbs_surface logs before it fails; a
  // single zero degree falls under the plain -1 below.
  if (h.pu == 0 && h.pv == 0) return 4508;
  if (h.pu < 1 || h.pv < 1 || h.nu < h.pu + 1 || h.nv < h.pv + 1 || h.nu > kMaxCount || h.nv > kMaxCount ||
      h.mu < 2 || h.mv < 2)
    return -1;
  return 0;
}

int read_nurbs_surface_data(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                            const Nurbs_surface_header& h, double* poles, double* weights, int* u_multiplicities,
                            int* v_multiplicities, double* u_knots, double* v_knots, double range[4]) {
  if (h.pu == 0 && h.pv == 0) return 4508;
  if (kind2 == nullptr || kind3 == nullptr || length3 < 40) return -1;
  const long count = static_cast<long>(h.nu) * h.nv;
  Cursor c{kind2, length2, 24};
  if (!read_poles(c, count, poles)) return -1;
  if (!read_knot_vector(c, h.mu, h.nu + h.pu + 1, u_multiplicities, u_knots)) return -1;
  if (!read_knot_vector(c, h.mv, h.nv + h.pv + 1, v_multiplicities, v_knots)) return -1;
  for (long i = 0; i < count; ++i) weights[i] = c.real();
  if (!c.ok) return -1;
  // The order is u start, u end, v start, v end, from byte 8 to byte 39, hence the minimum length
  // of 40.
  for (int k = 0; k < 4; ++k) range[k] = file_real_to_native(kind3 + 8 * (k + 1));
  return 0;
}

int decode_nurbs_curve(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                       PCURVE** curve) {
  *curve = nullptr;
  Nurbs_curve_header h;
  if (read_nurbs_curve_header(kind2, length2, h) != 0) return -1;
  const size_t n = static_cast<size_t>(h.n);
  std::vector<double> poles(3 * n), weights(n), knots(n + static_cast<size_t>(h.p) + 1);
  std::vector<int> multiplicities(static_cast<size_t>(h.m));
  double range[2];
  if (read_nurbs_curve_data(kind2, length2, kind3, length3, h, poles.data(), weights.data(), multiplicities.data(),
                            knots.data(), range) != 0)
    return -1;
  double origin[3];
  const std::vector<double> gco_poles = relative_poles(poles, weights, origin);
  std::vector<double> gco(static_cast<size_t>(h.n + h.p - 1));
  // The knots are stored ones, so the range does not shape them; it serves as the extents of the
  // curve.
  if (convert_knot_vector(h.p, h.n, range[0], range[1], knots.data(), gco.data()) != 0) {
    log_error("Error: Non standard knot sequence found for NURBS curve\n");
    return -1;
  }
  *curve = create_pcurve(PCURVE_MODE_NURBS, h.p, h.n, gco_poles.data(), gco.data(), origin, 1, range, h.uniform, 1,
                         0, 0, 0);
  if (*curve == nullptr) return -1;
  if (run_settings.debug_level == 19) print_pcurve(*curve);
  return 0;
}

int decode_nurbs_surface(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                         PSURFACE** surface) {
  *surface = nullptr;
  Nurbs_surface_header h;
  const int header = read_nurbs_surface_header(kind2, length2, h);
  if (header == 4508) log_error("Error: Invalid mathematical description\n");
  if (header != 0) return -1;
  const size_t count = static_cast<size_t>(h.nu) * static_cast<size_t>(h.nv);
  std::vector<double> poles(3 * count), weights(count);
  std::vector<double> uk(static_cast<size_t>(h.nu + h.pu + 1)), vk(static_cast<size_t>(h.nv + h.pv + 1));
  std::vector<int> um(static_cast<size_t>(h.mu)), vm(static_cast<size_t>(h.mv));
  double range[4];
  if (read_nurbs_surface_data(kind2, length2, kind3, length3, h, poles.data(), weights.data(), um.data(), vm.data(),
                              uk.data(), vk.data(), range) != 0)
    return -1;
  double origin[3];
  const std::vector<double> file_poles = relative_poles(poles, weights, origin);
  // The element holds its poles u outer (rows of the v poles); the GCO
  // record holds rows of the u poles, one row per v.
  std::vector<double> gco_poles(file_poles.size());
  // With nu = 3 and nv = 2, the pole at i = 1, j = 1 moves from index 3 to index 4. The first pole
  // stays at index 0, so the origin remains right.
  for (size_t i = 0; i < static_cast<size_t>(h.nu); ++i)
    for (size_t j = 0; j < static_cast<size_t>(h.nv); ++j)
      for (size_t k = 0; k < 4; ++k)
        gco_poles[4 * (j * static_cast<size_t>(h.nu) + i) + k] = file_poles[4 * (i * static_cast<size_t>(h.nv) + j) + k];
  std::vector<double> gu(static_cast<size_t>(h.nu + h.pu - 1)), gv(static_cast<size_t>(h.nv + h.pv - 1));
  if (convert_knot_vector(h.pu, h.nu, range[0], range[1], uk.data(), gu.data()) != 0) {
    log_error("Error: Non standard knot sequence found for U NURB\n");
    return -1;
  }
  if (convert_knot_vector(h.pv, h.nv, range[2], range[3], vk.data(), gv.data()) != 0) {
    log_error("Error: Non standard knot sequence found for V NURB\n");
    return -1;
  }
  *surface = create_psurface(PSURFACE_MODE_NURBS, h.pu, h.pv, h.nu, h.nv, gco_poles.data(), 0.0, gu.data(), gv.data(),
                             origin, 0, 0, 1, 0, 0, 0, 0);
  if (*surface == nullptr) return -1;
  if (run_settings.debug_level == 19) print_psurface(*surface);
  return 0;
}

namespace {
// Fetches both payloads, runs the decoder only if both arrived without error, and frees them on
// either outcome. The decoder must therefore not keep pointers into them.
template <typename Record, typename Decode>
int read_record(int element, Record** out, Decode decode) {
  *out = nullptr;
  const int record = record_of_element(element);
  if (record < 0) return -1;
  int n2 = 0, n3 = 0, e2 = 0, e3 = 0;
  unsigned char* k2 = read_element_words(record, 2, 1, n2, e2);
  unsigned char* k3 = read_element_words(record, 3, 1, n3, e3);
  int r = -1;
  if (k2 != nullptr && k3 != nullptr && e2 == 0 && e3 == 0) r = decode(k2, n2, k3, n3, out);
  std::free(k2);
  std::free(k3);
  return r;
}
}  // namespace

int read_nurbs_curve_record(int element, PCURVE** curve) { return read_record(element, curve, decode_nurbs_curve); }
int read_nurbs_surface_record(int element, PSURFACE** surface) {
  return read_record(element, surface, decode_nurbs_surface);
}
