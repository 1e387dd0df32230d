/*
 * Decodes the payloads of exact NURBS elements into PCURVE and PSURFACE records. read_record
 * fetches the two sub-records of an element, passes them to the matching decoder and frees them. A
 * decoder walks the kind-2 bytes once with a Cursor, so the reads must keep their order: poles,
 * multiplicities, distinct knots, weights. knot_vector expands the knots, convert_knot_vector
 * trims them to the GCO form, and the poles are stored relative to the first one. A failure
 * returns -1 with the output pointer null.
 */
#include "catia4/reader/geometry/nurbs_elements.h"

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

int half_at(const unsigned char* b, int byte) { return (b[byte] << 8) | b[byte + 1]; }

// A reader over a payload that refuses to step past its end.
struct Cursor {
  const unsigned char* bytes;
  int length;
  int at = 0;
  // Sticky: once a read fails, every later read yields 0 without moving, so a caller may run a
  // whole loop and test ok once at its end.
  bool ok = true;
  bool need(long count) {
    if (!ok || count < 0 || at + count > length) ok = false;
    return ok;
  }
  double real() {
    if (!need(8)) return 0;
    const double v = read_model_double(bytes + at);
    at += 8;
    return v;
  }
  int half() {
    if (!need(2)) return 0;
    const int v = half_at(bytes, at);
    at += 2;
    return v;
  }
  // Rounds up to a multiple of 8 counted from the payload start: 18 becomes 24, and 24 stays.
  void align() { at = (at + 7) / 8 * 8; }
};

// The single knot vector of `total` values from m distinct knots: -1 when
// the multiplicities do not add up to it.
bool knot_vector(Cursor& c, int m, int total, std::vector<double>& knots) {
  std::vector<int> mult(static_cast<size_t>(m));
  long sum = 0;
  for (int& v : mult) {
    v = c.half();
    sum += v;
  }
  c.align();
  // Tested before the expansion, so a bad multiplicity cannot grow knots past total. For p = 3, n
  // = 4 the total is 8: knots 0 and 1, each with multiplicity 4, pass.
  if (!c.ok || sum != total) return false;
  knots.clear();
  for (int i = 0; i < m; ++i) {
    const double k = c.real();
    for (int r = 0; r < mult[static_cast<size_t>(i)]; ++r) knots.push_back(k);
  }
  return c.ok;
}

}  // namespace

// With k given, t0 and t1 have no part in the result: the first and last of its values are
// dropped. For p = 3, n = 4 the eight knots 0 0 0 0 1 1 1 1 become the six 0 0 0 1 1 1.
int convert_knot_vector(int p, int n, double t0, double t1, const double* k, double* out) {
  if (p < 1 || n < p + 1) return -1;
  if (k != nullptr) {
    // The negated less-than also refuses a NaN among the compared knots.
    for (int i = 1; i <= p; ++i)
      if (!(std::fabs(k[i] - k[0]) < 1e-5)) return -1;
    for (int i = n + 1; i <= n + p - 1; ++i)
      if (!(std::fabs(k[i] - k[n + p]) < 1e-5)) return -1;
    for (int j = 0; j <= n + p - 2; ++j) out[j] = k[j + 1];
    return 0;
  }
  // n is at least p + 1 here, so the divisor is not 0. With p = 2, n = 5 over 0 .. 3 the step is 1
  // and out becomes 0 0 1 2 3 3, each end value standing p times.
  const double step = (t1 - t0) / (n - p);
  for (int j = 0; j < p; ++j) out[j] = t0;
  for (int j = p; j <= n - 2; ++j) out[j] = out[j - 1] + step;
  for (int j = n - 1; j <= n + p - 2; ++j) out[j] = t1;
  return 0;
}

int decode_nurbs_curve(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                       PCURVE** curve) {
  *curve = nullptr;
  if (kind2 == nullptr || kind3 == nullptr || length2 < 16 || length3 < 24) return -1;
  const int p = half_at(kind2, 4), m = half_at(kind2, 6), n = half_at(kind2, 8);
  if (p < 1 || n < p + 1 || n > kMaxCount || m < 2) return -1;
  Cursor c{kind2, length2, 16};
  std::vector<double> poles(static_cast<size_t>(4 * n));
  if (!c.need(24L * n)) return -1;
  double origin[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int d = 0; d < 3; ++d) poles[static_cast<size_t>(4 * i + d)] = c.real();
  // Copied out before the shift below, which turns the first pole itself into 0 0 0.
  for (int d = 0; d < 3; ++d) origin[d] = poles[static_cast<size_t>(d)];
  std::vector<double> knots;
  if (!knot_vector(c, m, n + p + 1, knots)) return -1;
  // Weights lie behind the knots, so the fourth coordinate can be filled only now. The poles are
  // shifted in the same pass, but not multiplied by their weights.
  for (int i = 0; i < n; ++i) {
    const double w = c.real();
    for (int d = 0; d < 3; ++d) poles[static_cast<size_t>(4 * i + d)] -= origin[d];
    poles[static_cast<size_t>(4 * i + 3)] = w;
  }
  if (!c.ok) return -1;
  const double range[2] = {read_model_double(kind3 + 8), read_model_double(kind3 + 16)};
  std::vector<double> gco(static_cast<size_t>(n + p - 1));
  if (convert_knot_vector(p, n, range[0], range[1], knots.data(), gco.data()) != 0) {
    log_error("Error: Non standard knot sequence found for NURBS curve\n");
    return -1;
  }
  *curve = create_pcurve(PCURVE_MODE_NURBS, p, n, poles.data(), gco.data(), origin, 1, range, 0, 1, 0, 0, 0);
  if (*curve == nullptr) return -1;
  if (run_settings.debug_level == 19) print_pcurve(*curve);
  return 0;
}

int decode_nurbs_surface(const unsigned char* kind2, int length2, const unsigned char* kind3, int length3,
                         PSURFACE** surface) {
  *surface = nullptr;
  if (kind2 == nullptr || kind3 == nullptr || length2 < 24 || length3 < 40) return -1;
  const int pu = half_at(kind2, 4), pv = half_at(kind2, 6), mu = half_at(kind2, 8), mv = half_at(kind2, 10);
  const int nu = half_at(kind2, 12), nv = half_at(kind2, 14);
  // Only two zero degrees are reported; a single one fails the next test without a message.
  if (pu == 0 && pv == 0) {
    log_error("Error: Invalid mathematical description\n");
    return -1;
  }
  if (pu < 1 || pv < 1 || nu < pu + 1 || nv < pv + 1 || nu > kMaxCount || nv > kMaxCount || mu < 2 || mv < 2)
    return -1;
  const long count = static_cast<long>(nu) * nv;
  Cursor c{kind2, length2, 24};
  // Tested before the allocation, so large counts in a short payload do not reserve memory for
  // poles that are not there.
  if (!c.need(24 * count)) return -1;
  std::vector<double> poles(static_cast<size_t>(4 * count));
  for (long i = 0; i < count; ++i)
    for (int d = 0; d < 3; ++d) poles[static_cast<size_t>(4 * i + d)] = c.real();
  const double origin[3] = {poles[0], poles[1], poles[2]};
  std::vector<double> uk, vk;
  if (!knot_vector(c, mu, nu + pu + 1, uk)) return -1;
  if (!knot_vector(c, mv, nv + pv + 1, vk)) return -1;
  for (long i = 0; i < count; ++i) {
    const double w = c.real();
    for (int d = 0; d < 3; ++d) poles[static_cast<size_t>(4 * i + d)] -= origin[d];
    poles[static_cast<size_t>(4 * i + 3)] = w;
  }
  if (!c.ok) return -1;
  const double u0 = read_model_double(kind3 + 8), u1 = read_model_double(kind3 + 16);
  const double v0 = read_model_double(kind3 + 24), v1 = read_model_double(kind3 + 32);
  std::vector<double> gu(static_cast<size_t>(nu + pu - 1)), gv(static_cast<size_t>(nv + pv - 1));
  if (convert_knot_vector(pu, nu, u0, u1, uk.data(), gu.data()) != 0) {
    log_error("Error: Non standard knot sequence found for U NURB\n");
    return -1;
  }
  if (convert_knot_vector(pv, nv, v0, v1, vk.data(), gv.data()) != 0) {
    log_error("Error: Non standard knot sequence found for V NURB\n");
    return -1;
  }
  *surface = create_psurface(PSURFACE_MODE_NURBS, pu, pv, nu, nv, poles.data(), 0.0, gu.data(), gv.data(), origin,
                             0, 0, 1, 0, 0, 0, 0);
  if (*surface == nullptr) return -1;
  if (run_settings.debug_level == 19) print_psurface(*surface);
  return 0;
}

namespace {
template <typename Record, typename Decode>
int read_record(int element, Record** out, Decode decode) {
  *out = nullptr;
  const int record = record_of_element(element);
  if (record < 0) return -1;
  int n2 = 0, n3 = 0, e2 = 0, e3 = 0;
  unsigned char* k2 = read_element_words(record, 2, 1, n2, e2);
  unsigned char* k3 = read_element_words(record, 3, 1, n3, e3);
  int r = -1;
  // Decoding needs both sub-records read without error. The buffers live only for this call and
  // are freed whatever it returns; std::free accepts the null of a failed read.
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
