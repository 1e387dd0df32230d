#include "catia4/write/elements/face_edge_curves.h"

#include <algorithm>
#include <cmath>

#include "catia4/write/records/element_records.h"
#include "catia4/write/records/writer_state.h"
#include "catia4/write/records/write_numbers.h"
#include "geometry/convert/poly_segments.h"
#include "geometry/eval/bezier.h"
#include "gco/records/pcurve.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The segments of a (u, v) curve with its breakpoints, the origin not yet
// added; false with no segment.
bool uv_segments(const PCURVE& c, Poly_segments& out) {
  const int p = c.degree;
  const int n = c.npoints;
  if (c.poles == nullptr || p < 1 || n < p + 1) return false;
  std::vector<double> poles, weights;
  pcurve_poles_and_weights(c, 2, poles, weights);
  if (c.form == 'z') {
    single_bezier_segment(poles.data(), p, 2, out);
    return true;
  }
  std::vector<double> knots;
  int rational = 0;
  if (!pcurve_segment_knots(c, knots, &rational)) return false;
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  if (rational && w.surfopt) {
    const double tolerance = std::min(w.surfopt_tol, 1e-6);
    if (bspline_to_poly_segments(poles.data(), n, p, knots.data(), 1, weights.data(), 2, tolerance, out) != 0) {
      log_error(own_text, "Error in rational edge curve optimisation\n");
      return false;
    }
    return out.count > 0;
  }
  return bspline_to_poly_split(poles.data(), n, p, knots.data(), rational, weights.data(), 2, out) == 0 &&
         out.count > 0;
}

// The first segment from `from` whose end breakpoint exceeds t, from 1, and
// the local parameter of t in it (not below 0); false when none does.
bool locate(const std::vector<double>& b, double t, int from, int& span, double& local) {
  const int n = static_cast<int>(b.size()) - 1;
  for (int k = from; k < n; ++k)
    if (b[static_cast<std::size_t>(k) + 1] > t) {
      const double length = b[static_cast<std::size_t>(k) + 1] - b[static_cast<std::size_t>(k)];
      local = length > 0 ? (t - b[static_cast<std::size_t>(k)]) / length : 0;
      if (local < 0) local = 0;
      span = k + 1;
      return true;
    }
  return false;
}

// The patch index (from 0) of a segment along one parameter: the patch its
// constant lies in; a segment that starts on a patch boundary and runs back
// belongs to the patch below.  The constant becomes local to the patch.
int place_on_patch(double* a, int g, int patches, double rounding) {
  // Taken as an index only within reach of the patches (a constant far
  // outside them, or not a number, lands on the end patch all the same).
  const double at = a[0] + rounding;
  int k = !(at > 0) ? 0 : at >= patches + 1.0 ? patches + 1 : static_cast<int>(at);
  if (k > 0 && a[0] - k < 1e-5) {
    double factorial = 1;
    for (int i = 1; i < g; ++i) {
      factorial *= i;
      const double derivative = a[i] * factorial;
      if (std::fabs(derivative) > 1e-5) {
        if (derivative < 0) --k;
        break;
      }
    }
  }
  const int index = std::clamp(k, 0, std::max(patches - 1, 0));
  a[0] -= index;
  return index;
}

}  // namespace

int build_edge_curve_record(const PCURVE& curve, int patches_u, int patches_v, int display_points,
                            Edge_curve_record& r) {
  r = Edge_curve_record{};
  Poly_segments s;
  if (!uv_segments(curve, s)) {
    r.first = 0;
    r.last = 0;
    return -1;
  }
  const int g = s.degree + 1;
  r.count = s.count;
  r.degree = s.degree;
  r.coefficients.assign(static_cast<std::size_t>(2 * g * s.count), 0.0);
  // Power coefficients come per power as (u, v) pairs; the record keeps the
  // g of u, then the g of v, with the curve's origin in the constants.
  for (int k = 0; k < s.count; ++k)
    for (int i = 0; i < g; ++i)
      for (int d = 0; d < 2; ++d)
        r.coefficients[static_cast<std::size_t>(k * 2 * g + d * g + i)] =
            s.coefficients[static_cast<std::size_t>(k * 2 * g + 2 * i + d)] + (i == 0 ? curve.origin[d] : 0.0);
  if (curve.trim_flag == 1) {
    if (!locate(s.breakpoints, curve.extents[0], 0, r.first, r.start)) {
      r.first = 1;
      r.start = 0;
    }
    if (!locate(s.breakpoints, curve.extents[1], r.first - 1, r.last, r.end)) {
      r.last = s.count;
      r.end = 1;
    }
  } else {
    r.first = 1;
    r.last = s.count;
    r.start = 0;
    r.end = 1;
  }
  int p = display_points;
  if (p > 0 && s.count > 1) p = 3 * s.count < p ? p / s.count + 1 : 4;
  if (p < 2 || p > 999) p = 20;
  r.display_counts.assign(static_cast<std::size_t>(s.count), p);
  r.patch_u.resize(static_cast<std::size_t>(s.count));
  r.patch_v.resize(static_cast<std::size_t>(s.count));
  for (int k = 0; k < s.count; ++k) {
    double* u = r.coefficients.data() + static_cast<std::size_t>(k * 2 * g);
    r.patch_u[static_cast<std::size_t>(k)] = place_on_patch(u, g, patches_u, 5e-6) + 1;
    r.patch_v[static_cast<std::size_t>(k)] = place_on_patch(u + g, g, patches_v, 5e-5) + 1;
  }
  return 0;
}

long edge_curve_record_units(const Edge_curve_record& r) {
  return 4 + static_cast<long>(r.count) * (2 * (r.degree + 1) + 2);
}

int encode_edge_curve_record(const Edge_curve_record& r, int mvs, std::vector<unsigned char>& bytes) {
  bytes.assign(8 * static_cast<std::size_t>(edge_curve_record_units(r)), 0);
  unsigned char* b = bytes.data();
  int rc = put_segment_record_head(b, r.first, r.last, r.start, r.end, r.count, mvs);
  const int g = r.degree + 1;
  std::size_t at = 32;
  for (int k = 0; k < r.count && rc == 0; ++k) {
    const auto ks = static_cast<std::size_t>(k);
    put_segment_head(b + at, 2 * g + 2, g, r.display_counts[ks]);
    put_be16(b + at + 8, static_cast<unsigned>(r.patch_u[ks]));
    put_be16(b + at + 10, static_cast<unsigned>(r.patch_v[ks]));
    rc = put_output_doubles(b + at + 16, r.coefficients.data() + ks * 2 * static_cast<std::size_t>(g), 2 * g, mvs);
    at += 8 * static_cast<std::size_t>(2 * g + 2);
  }
  return rc;
}

std::vector<unsigned char> build_edge_curve_data_record(const std::vector<unsigned char>& record) {
  Element_record e = begin_record(1);
  add_sub_record(e, 3, record.data(), 24);
  add_sub_record(e, 2, record.data() + 24, record.size() - 24);
  finish_record(e);
  return std::move(e.bytes);
}

namespace {

constexpr long kLongestSubRecord = 65535;
constexpr uint32_t kRingTag = 0x7Cu << 24;
constexpr uint32_t kPosition = 0x00FFFFFFu;

// Word index of byte `at` of the entry at an entry position.
int entry_word(uint32_t position, int at) { return 2 * static_cast<int>(position & kPosition) - 1 + at / 4; }

// The entry position of the element whose data record is at a data
// position.
int entry_of(int data_position, uint32_t& position) {
  if (data_position < 1) return -2;
  const int rc = read_model_word(STREAM_DATA, 2 * data_position - 1, position);
  position &= kPosition;
  return rc;
}

// Joins the new element (entry position `self`) to the ring of the curve
// whose container is at data position `curve`; links[0..1] receive the
// new element's links at bytes 40 and 44.
int join_curve_ring(int curve, uint32_t self, uint32_t links[2]) {
  uint32_t container = 0, geometry = 0, g[2] = {0, 0};
  if (entry_of(curve, container) != 0) return 960;
  if (read_model_word(STREAM_ENTRY, entry_word(container, 44), geometry) != 0) return 961;
  geometry &= kPosition;
  if (read_model_words(STREAM_ENTRY, entry_word(geometry, 48), 2, g) != 0) return 962;
  if (g[0] != g[1]) return 980;
  const uint32_t member = g[0] & kPosition;
  if (member == geometry) {
    const uint32_t both[2] = {kRingTag | self, kRingTag | self};
    if (write_model_words(STREAM_ENTRY, entry_word(geometry, 48), 2, both) != 0) return 970;
    links[0] = links[1] = kRingTag | geometry;
    return 0;
  }
  uint32_t type = 0, e[2] = {0, 0};
  if (read_model_word(STREAM_ENTRY, entry_word(member, 4), type) != 0) return 963;
  if ((type >> 24) != 249) return 981;
  if (read_model_words(STREAM_ENTRY, entry_word(member, 40), 2, e) != 0) return 964;
  if ((e[0] & kPosition) != geometry || (e[1] & kPosition) != geometry) return 990;
  if (write_model_word(STREAM_ENTRY, entry_word(geometry, 52), kRingTag | self) != 0) return 970;
  if (write_model_word(STREAM_ENTRY, entry_word(member, 40), kRingTag | self) != 0) return 971;
  links[0] = kRingTag | geometry;
  links[1] = kRingTag | member;
  return 0;
}

// Joins the new element to the edge curve of the other face (data
// position `twin`): each one's two links lead to the other.
int join_twin(int twin, uint32_t self, uint32_t links[2]) {
  uint32_t other = 0;
  if (entry_of(twin, other) != 0) return 965;
  const uint32_t both[2] = {kRingTag | self, kRingTag | self};
  if (write_model_words(STREAM_ENTRY, entry_word(other, 40), 2, both) != 0) return 972;
  links[0] = links[1] = kRingTag | other;
  return 0;
}

// The link to the face's surface and its linked-by count raised.
int link_surface(int surface, uint32_t& link) {
  uint32_t position = 0, type = 0, counts = 0;
  if (entry_of(surface, position) != 0) return 966;
  if (read_model_word(STREAM_ENTRY, entry_word(position, 4), type) != 0) return 967;
  const bool plane = (type >> 24) == 4 && ((type >> 16) & 0xFF) == 24;
  link = (plane ? 0x18u << 24 : 0u) | position;
  if (read_model_word(STREAM_ENTRY, entry_word(position, 32), counts) != 0) return 968;
  if (write_model_word(STREAM_ENTRY, entry_word(position, 32), counts + 1) != 0) return 973;
  return 0;
}

}  // namespace

int write_edge_curve_element(const Edge_curve_record& record, const int surface[2], const int curve[2], int twin[2]) {
  Catia4_writer_state& s = writer_state();
  const long units = edge_curve_record_units(record);
  if (record.count < 1 || record.count > 65535 || units - 2 > kLongestSubRecord) return WRITE_COUNT_REFUSED;
  std::vector<unsigned char> bytes;
  int rc = encode_edge_curve_record(record, s.mvs_output, bytes);
  if (rc != 0) return rc;
  int passes[2];
  element_copy_passes(passes);
  for (int copy = 0; copy < 2; ++copy) {
    if (passes[copy] < 0) continue;
    const int pass = passes[copy];
    const std::vector<unsigned char> data = build_edge_curve_data_record(bytes);
    std::vector<unsigned char> entry = begin_entry(7, 249, 0, static_cast<int>(data.size() / 8));
    const uint32_t self = static_cast<uint32_t>(s.entry_position);
    entry[10] = static_cast<unsigned char>(s.element_layer);
    if (pass == 0) {
      const int show = s.solid_mode >= 1 ? 0 : (s.element_show ? 1 : 0);
      entry[12] = static_cast<unsigned char>(0x01 + 0x44 * show + 0x22 * (s.element_pick ? 1 : 0));
      entry[13] = static_cast<unsigned char>(s.element_colour);
    } else {
      entry[12] = 0x67;
      entry[13] = 0x7F;
    }
    entry[14] = 2;
    put_be16(entry, 32, 3);
    uint32_t links[2] = {kRingTag | self, kRingTag | self};
    if (curve[copy] > 0)
      rc = join_curve_ring(curve[copy], self, links);
    else if (twin[copy] > 0)
      rc = join_twin(twin[copy], self, links);
    uint32_t surface_link = 0;
    if (rc == 0) rc = link_surface(surface[copy], surface_link);
    if (rc != 0) return rc;
    put_be32(entry, 40, links[0]);
    put_be32(entry, 44, links[1]);
    put_be32(entry, 48, surface_link);
    twin[copy] = s.data_position;
    rc = append_to_chain_list(pass == 0 ? 1 : 4, s.entry_position);
    if (rc == 0) rc = write_record_and_entry(data, entry);
    if (rc != 0) return rc;
  }
  ++s.edge_curves_written;
  return 0;
}

void print_edge_curve_record(const Edge_curve_record& r) {
  log_info("%d %d %d %d\n", r.first, r.last, 0, 0);
  log_info("%f %f\n", r.start, r.end);
  log_info("%d %d %d %d\n", r.count, 0, 0, 0);
  const int g = r.degree + 1;
  for (int k = 0; k < r.count; ++k) {
    const auto ks = static_cast<std::size_t>(k);
    log_info("%d %d %d %d\n", 2 * g + 2, g, r.display_counts[ks], 0);
    log_info("%d %d %d %d\n", r.patch_u[ks], r.patch_v[ks], 0, 0);
    for (int d = 0; d < 2; ++d) {
      for (int i = 0; i < g; ++i)
        log_continue("%f   ", r.coefficients[ks * 2 * static_cast<std::size_t>(g) + static_cast<std::size_t>(d * g + i)]);
      log_continue("\n");
    }
  }
}
