/*
 * Turns two kinds of element data into swept PRIMSOLs: a profile swept along a line, and a
 * rectangle swept along a line or turned about an axis. Both readers build a frame, put the
 * profile's edges into the block as line PCURVEs, tie them into a contour, and hand the sweep
 * record to place_primitive, which owns it from then on. ngco is the next free slot throughout;
 * its value before the first edge is kept so that drop_slots can take the edges back when the
 * primitive fails.
 */
#include "catia4/decode/solids/structure_solids.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/primitive_append.h"
#include "catia4/file/numbers.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// data is an array of 8-byte slots still in the file's real form, so numbers are read through here
// and not straight from the array.
double value(const double* data, int slot) { return file_real_to_native(data + slot); }

void vec(const double* data, int slot, double v[3]) {
  for (int i = 0; i < 3; ++i) v[i] = value(data, slot + i);
}

// Slot 0 holds an integer in its first four bytes, high byte first, whatever the machine's own
// order: 00 00 01 02 gives 258.
int word0(const double* data) {
  unsigned char b[4];
  std::memcpy(b, data, 4);
  return static_cast<int>((static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                          (static_cast<uint32_t>(b[2]) << 8) | b[3]);
}

// Growing the block may replace its slot array, so references into gco_data are taken after this
// call, as make_edge does.
bool room(GCO_block_struct& block, int ngco, int more) {
  while (ngco + more > block.n_alloc)
    if (increase_gco_block(&block, ngco + more - block.n_alloc) != 0) {
      log_error("Error in memory allocation for primitive read - insufficient memory\n");
      return false;
    }
  return true;
}

// A line PCURVE from a to b into slot ngco (advanced); false when it could
// not be made.
bool make_edge(GCO_block_struct& block, int& ngco, const double a[3], const double b[3], int layer, int element) {
  if (!room(block, ngco, 1)) return false;
  ENTITY_HEADER* header = create_entity_header(600, GCO_PCURVE, layer, 'm', 'y', 'y', 'g');
  if (header == nullptr) return false;
  const double pts[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  STRING* string = create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END);
  PCURVE* curve = nullptr;
  const int rc = string ? string_to_pcurve(string, &curve) : -1;
  // The string is a stepping stone to the curve and is released on both outcomes.
  free_string(&string);
  if (rc != 0 || curve == nullptr) {
    free_entity_header(&header);
    return false;
  }
  HEntity_definition& slot = block.gco_data[ngco];
  slot.header = header;
  slot.entity = curve;
  slot.he_id = element;
  slot.tg_id = 0;
  // ngco moves on success alone, so a failed edge leaves no gap and its slot is used by the next
  // one.
  ++ngco;
  return true;
}

// The contour definition of one closed loop of the edges on the plane
// (origin, first and second axis).
CONT_DEF* make_contour(const std::vector<int>& edges, const double plane[9]) {
  // One number and its text for each edge; the arrays must be as long as edges.
  const std::vector<double> zeros(edges.size(), 0.0);
  const std::vector<const char*> texts(edges.size(), "0.0");
  CONT_DOM* dom = create_cont_dom(2600, static_cast<int>(edges.size()), edges.data(), zeros.data(), texts.data());
  CONT_SOL* sol = dom ? create_cont_sol(2600, 1, &dom, 1) : nullptr;
  CONT_DEF* def = sol ? create_cont_def(2600, 1, &sol, plane) : nullptr;
  // Each step runs only if the one before gave a record. The inner records are released here
  // either way, and a null result tells the caller that the contour failed.
  free_cont_sol(&sol);
  free_cont_dom(&dom);
  return def;
}

// The PRIMSOL into slot ngco (advanced) with its colour, TAG and progress
// line; false when it could not be made (the record freed).
bool place_primitive(int model, int type, void* record, int element, int layer, int colour, const char* label,
                     GCO_block_struct& block, int& ngco, int& status) {
  // A null record is accepted and ends in the failure branch, so callers need not test what they
  // created. type must match the record, as it decides how the record is freed: 8 for a PLSWP,
  // otherwise a PRSWP.
  PRIMSOL* psol = record != nullptr && room(block, ngco, 1) ? append_psol(element, layer, type, block, ngco) : nullptr;
  if (psol == nullptr) {
    if (type == 8) {
      auto* p = static_cast<PLSWP*>(record);
      free_plswp(&p);
    } else {
      auto* p = static_cast<PRSWP*>(record);
      free_prswp(&p);
    }
    return false;
  }
  psol->primitive = record;
  // append_psol has already advanced ngco, so the new primitive is in the slot before it.
  const int slot = ngco - 1;
  block.gco_data[slot].tg_id = 0;
  int packed = colour;
  get_cat_colour(model, packed);
  add_colour_attribute(block.gco_data, slot, 100, packed);
  char text[512];
  int length = 0;
  text[0] = '\0';
  // The text is an extra: when it cannot be read, status keeps the code, but the primitive stays
  // and the result is still true.
  read_element_text(model, element, length, text, sizeof text, status);
  // Trailing blanks are cut, and a text of nothing but blanks gives no TAG.
  std::string tag(status == 0 ? text : "");
  while (!tag.empty() && tag.back() == ' ') tag.pop_back();
  if (!tag.empty()) add_tag_attribute(block.gco_data, slot, tag.c_str());
  log_processed_entity(model, element, layer, label, slot);
  return true;
}

// Removes the slots made from `first` on (a primitive that was not made
// leaves no edges behind).
void drop_slots(GCO_block_struct& block, int first, int& ngco) {
  // Entity data goes before its header, and the ids return to -1 so that the slots can be filled
  // afresh.
  for (int s = first; s < ngco; ++s) {
    free_entity_data(block.gco_data, s);
    if (block.gco_data[s].header) free_entity_header(&block.gco_data[s].header);
    block.gco_data[s].he_id = -1;
    block.gco_data[s].tg_id = -1;
  }
  ngco = first;
}

std::string printed(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

}  // namespace

int read_cat_structure(int model, const double* data, int size, int element, int layer, int colour,
                       GCO_block_struct& block, int& ngco, int& status) {
  status = 0;
  if (data == nullptr || size < 14) return -1;
  // Two slots per point follow the first 14: with size 22 at most (22 - 14) / 2 = 4 points fit,
  // the last ending at slot 21. Dividing the size, not multiplying n, keeps a huge count from
  // overflowing.
  const int n = word0(data);
  // The profile's points must lie in the data.
  if (n < 0 || n > (size - 14) / 2) {
    log_error("Error: structure catia id %d has %d profile points beyond its data\n", element, n);
    return -1;
  }
  double p0[3], p1[3], u[3], d[3], w[3];
  vec(data, 1, p0);
  vec(data, 4, p1);
  vec(data, 7, u);
  for (int i = 0; i < 3; ++i) d[i] = p1[i] - p0[i];
  // Taken before d is normalised, as the sweep still needs the full length afterwards.
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (normalise_vector(u) != 0 || normalise_vector(d) != 0 || cross_product_tol(d, u, w, 1e-9) != 0) {
    log_error("Error: structure catia id %d has no sweep frame\n", element);
    return -1;
  }
  const int first = ngco;
  std::vector<int> edges;
  auto point = [&](int j, double out[3]) {
    // Profile points are pairs along u and w from p0: the pair (10, 5) lies at p0 + 10 u + 5 w.
    const double pu = value(data, 14 + 2 * j), pv = value(data, 15 + 2 * j);
    for (int i = 0; i < 3; ++i) out[i] = p0[i] + pu * u[i] + pv * w[i];
  };
  for (int j = 0; j < n; ++j) {
    double a[3], b[3];
    point(j, a);
    // The last point joins back to the first: four points give the edges 0-1, 1-2, 2-3 and 3-0.
    point(j + 1 < n ? j + 1 : 0, b);
    const int slot = ngco;
    if (make_edge(block, ngco, a, b, layer, element)) edges.push_back(slot);
  }
  // No edge was made, as with a count of 0, so there is nothing to take back; 1 sets this apart
  // from a failure.
  if (edges.empty()) return 1;
  // Both planes share their axes and differ in origin alone, so the profile is carried along
  // without turning.
  const double start[9] = {p0[0], p0[1], p0[2], u[0], u[1], u[2], w[0], w[1], w[2]};
  const double end[9] = {p1[0], p1[1], p1[2], u[0], u[1], u[2], w[0], w[1], w[2]};
  CONT_DEF* contour = make_contour(edges, start);
  FEATURE_INFO* info = create_feature_info(0);
  // The text has six significant digits, padded to ten characters: 1234.5678 becomes 1234.57 after
  // three blanks. The number passed beside it keeps full precision.
  const std::string depth = printed("%10g", length);
  PLSWP* sweep = contour ? create_plswp(2600, info, contour, d, 1, 0.0, "0.0", length, depth.c_str(), start, end,
                                        0.0, "0.0", 0.0, "0.0", 0.0, "0.0")
                         : nullptr;
  free_feature_info(&info);
  free_cont_def(&contour);
  if (!place_primitive(model, 8, sweep, element, layer, colour, "str", block, ngco, status)) {
    drop_slots(block, first, ngco);
    return -1;
  }
  return 0;
}

int read_cat_gpr(int model, const double* data, int size, int element, int layer, int colour,
                 GCO_block_struct& block, int& ngco, int& status) {
  status = 0;
  // Slot 13 is the highest one read, for kind 2, hence 14 slots.
  if (data == nullptr || size < 14) return -1;
  const int kind = word0(data);
  if (kind != 1 && kind != 2) {
    log_error("Error: general primitive catia id %d of kind %d\n", element, kind);
    return -1;
  }
  // s and r span the rectangle and q is normal to it. Kind 1 stores s and r and derives q, its
  // sweep direction; kind 2 stores q and derives r, its axis.
  double o[3], s[3], r[3], q[3];
  vec(data, 1, o);
  vec(data, 4, s);
  bool ok = normalise_vector(s) == 0;
  if (kind == 1) {
    vec(data, 7, r);
    ok = ok && normalise_vector(r) == 0 && cross_product_tol(s, r, q, 1e-5) == 0;
  } else {
    vec(data, 7, q);
    ok = ok && normalise_vector(q) == 0 && cross_product_tol(s, q, r, 1e-5) == 0;
  }
  if (!ok) {
    log_error("Error: general primitive catia id %d has no frame\n", element);
    return -1;
  }
  const double a = value(data, 10), b = value(data, 11), sweep = value(data, 12);
  // Kind 2 moves the rectangle along s, away from the axis through o: with e = 50 its centre lies
  // 50 from that axis.
  const double e = kind == 2 ? value(data, 13) : 0.0;
  double centre[3];
  for (int i = 0; i < 3; ++i) centre[i] = o[i] + e * s[i];
  const int first = ngco;
  std::vector<int> edges;
  // Signs of a and b at the start and the end of each edge. With a = 2 and b = 1 the loop runs (2,
  // -1), (2, 1), (-2, 1), (-2, -1) and back, a rectangle of 4 by 2, so a and b are half sizes.
  const int corners[4][4] = {{1, -1, 1, 1}, {1, 1, -1, 1}, {-1, 1, -1, -1}, {-1, -1, 1, -1}};
  for (const auto& c : corners) {
    double p[3], t[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = centre[i] + c[0] * a * s[i] + c[1] * b * r[i];
      t[i] = centre[i] + c[2] * a * s[i] + c[3] * b * r[i];
    }
    const int slot = ngco;
    if (make_edge(block, ngco, p, t, layer, element)) edges.push_back(slot);
  }
  if (edges.empty()) return 1;
  // The origin is o even when the rectangle is moved by e, because the edges already carry that
  // offset in their own coordinates.
  const double placement[9] = {o[0], o[1], o[2], s[0], s[1], s[2], r[0], r[1], r[2]};
  CONT_DEF* contour = make_contour(edges, placement);
  FEATURE_INFO* info = create_feature_info(0);
  const std::string text = printed("%.16g", sweep);
  // Stays null when the contour failed; place_primitive then returns false and the edges are
  // dropped.
  void* record = nullptr;
  if (contour && kind == 1) {
    const double end[9] = {o[0] + sweep * q[0], o[1] + sweep * q[1], o[2] + sweep * q[2], s[0], s[1], s[2],
                           r[0], r[1], r[2]};
    record = create_plswp(2600, info, contour, q, 1, 0.0, "0.0", sweep, text.c_str(), placement, end, 0.0, "0.0",
                          0.0, "0.0", 0.0, "0.0");
  } else if (contour) {
    // The angle is stored in degrees and handed over in radians, 90 becoming about 1.5708, while
    // its text keeps the degrees.
    record = create_prswp(2600, info, contour, o, r, 0.0, "0.0", sweep * 3.1415926536 / 180, text.c_str(), 0.0,
                          "0.0", 0.0, "0.0");
  }
  free_feature_info(&info);
  free_cont_def(&contour);
  // The type follows the same test on kind that chose the record, so the two agree if the record
  // has to be freed.
  if (!place_primitive(model, kind == 1 ? 8 : 6, record, element, layer, colour, "gpr", block, ngco, status)) {
    drop_slots(block, first, ngco);
    return -1;
  }
  return 0;
}
