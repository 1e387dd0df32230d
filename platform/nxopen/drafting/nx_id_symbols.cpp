// ID symbols (uf_drafting_id_symbols.h).
//
// A symbol keeps, after the common two properties:
//   2 i1  its shape
//   3 r5  origin x y z, size, character size
//   4 t   its upper text
//   5 t   its lower text
// and the drafting preferences it was made with in a record of their own
// (nx_keep_made_preferences).
#include "platform/nxopen/api/uf_drafting_id_symbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_drafting_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// Positions in a symbol's property list. s_count is the exact length nx_check_id_symbol demands,
// so the list built in nx_create_id_symbol must keep this order and length.
enum { s_shape = 2, s_reals = 3, s_upper = 4, s_lower = 5, s_count = 6 };
constexpr std::size_t longest_text = 132;

// Length is counted in bytes, and an empty text passes. The cast to unsigned char lets bytes from
// 128 up through; as plain char they could be negative and fail the test against 32.
bool text_ok(const std::string& text) {
  if (text.size() > longest_text) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

// True for shapes with a horizontal line through the middle, the datum included;
// nx_id_symbol_texts then moves the texts off that line.
bool divided(int shape) {
  return shape == UF_DRF_sym_divided_circle || shape == UF_DRF_sym_divided_square ||
         shape == UF_DRF_sym_divided_hexagon || shape == UF_DRF_sym_datum;
}

// Adds the closed polygon through the corners.
void polygon(const std::vector<std::array<double, 2>>& corners, std::vector<double>& lines) {
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    // The modulo closes the outline: with four corners, k = 3 joins corner 3 back to corner 0,
    // giving four segments and sixteen numbers.
    const auto& b = corners[(k + 1) % corners.size()];
    lines.insert(lines.end(), {a[0], a[1], b[0], b[1]});
  }
}

int find_symbol(const char* routine, tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  return nx_find_kind(tag, nx_id_symbol, part, local);
}

// Null means either nothing to copy or no memory, so a caller must look at values.empty() to tell
// the two apart. The caller releases the block with UF_free.
double* hand_out_copy(const std::vector<double>& values) {
  if (values.empty()) return nullptr;
  auto* out = static_cast<double*>(nx_hand_out(values.size() * sizeof(double)));
  if (out) std::memcpy(out, values.data(), values.size() * sizeof(double));
  return out;
}

}  // namespace

int nx_check_id_symbol(const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != s_count || p[s_shape].ints.size() != 1) return UF_ERR_BAD_VALUE;
  const int shape = p[s_shape].ints[0];
  // A plain range test, so whatever it admits without a case of its own in nx_id_symbol_frame is
  // drawn there as the rounded box.
  if (shape < UF_DRF_sym_circle || shape > UF_DRF_sym_rounded_box) return UF_ERR_BAD_VALUE;
  const auto& r = p[s_reals].reals;
  if (r.size() != 5 || !store_finite(r.data(), 5) || !(r[3] > 0) || !(r[4] > 0)) return UF_ERR_BAD_VALUE;
  return text_ok(p[s_upper].text) && text_ok(p[s_lower].text) ? 0 : UF_ERR_BAD_VALUE;
}

// Fills lines with four numbers a segment (x y, x y) and arcs with five an arc (centre x y,
// radius, start and end angle in radians). Properties are indexed without tests, so the object
// must already satisfy nx_check_id_symbol.
void nx_id_symbol_frame(const Store_object& o, std::vector<double>& lines, std::vector<double>& arcs) {
  lines.clear();
  arcs.clear();
  const int shape = o.properties[s_shape].ints[0];
  const auto& r = o.properties[s_reals].reals;
  const double x = r[0], y = r[1], size = r[3];
  const double root3 = std::sqrt(3.0);
  auto across = [&](double w) { lines.insert(lines.end(), {x - w / 2, y, x + w / 2, y}); };
  auto circle = [&] { arcs.insert(arcs.end(), {x, y, size / 2, 0, 2 * M_PI}); };
  auto square = [&] {
    // The size is the diagonal, not the side: size 10 gives h = 3.54, a side of 7.07 and corners 5
    // from the origin, on the circle of the same size.
    const double h = size / std::sqrt(2.0) / 2;
    polygon({{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}}, lines);
  };
  auto hexagon = [&] {
    // The size is the width across opposite corners: size 10 gives corners at 5 left and right,
    // and at 2.5 across by 4.33 up and down.
    const double w = size, h = root3 * size / 2;
    polygon({{x + w / 2, y}, {x + w / 4, y - h / 2}, {x - w / 4, y - h / 2}, {x - w / 2, y}, {x - w / 4, y + h / 2},
             {x + w / 4, y + h / 2}},
            lines);
  };
  const double tw = root3 * size / 2;
  switch (shape) {
    case UF_DRF_sym_circle: circle(); break;
    case UF_DRF_sym_divided_circle: across(size), circle(); break;
    case UF_DRF_sym_square: square(); break;
    // The dividing line is as long as the square's side, so it ends on the outline; the hexagon's
    // and circle's use the full size for the same reason.
    case UF_DRF_sym_divided_square: across(size / std::sqrt(2.0)), square(); break;
    case UF_DRF_sym_hexagon: hexagon(); break;
    case UF_DRF_sym_divided_hexagon: across(size), hexagon(); break;
    case UF_DRF_sym_triangle_up: polygon({{x + tw / 2, y - tw / 4}, {x - tw / 2, y - tw / 4}, {x, y + tw / 2}}, lines); break;
    case UF_DRF_sym_triangle_down:
      polygon({{x - tw / 2, y + tw / 4}, {x + tw / 2, y + tw / 4}, {x, y - tw / 2}}, lines);
      break;
    case UF_DRF_sym_datum:
      lines.insert(lines.end(), {x, y + size / 2, x, y - size / 2});
      across(size), circle();
      break;
    default: {  // the rounded box
      const double w = size, h = size / 2, c = (w - h) / 2;
      arcs.insert(arcs.end(), {x - c, y, h / 2, M_PI / 2, 3 * M_PI / 2, x + c, y, h / 2, -M_PI / 2, M_PI / 2});
      lines.insert(lines.end(), {x - c, y + h / 2, x + c, y + h / 2, x - c, y - h / 2, x + c, y - h / 2});
    }
  }
}

void nx_id_symbol_texts(const Store_object& o, std::vector<Nx_id_symbol_text>& texts) {
  texts.clear();
  const auto& r = o.properties[s_reals].reals;
  const int shape = o.properties[s_shape].ints[0];
  // A divided symbol of size 8 has its upper text 2 above the origin and its lower text 2 below;
  // other shapes place text at the origin itself.
  const double step = divided(shape) ? r[3] / 4 : 0;
  const std::string& upper = o.properties[s_upper].text;
  const std::string& lower = o.properties[s_lower].text;
  if (!upper.empty()) texts.push_back({upper, {r[0], r[1] + step}, r[4]});
  if (!lower.empty()) texts.push_back({lower, {r[0], r[1] - step}, r[4]});
}

int nx_create_id_symbol(int symbol_type, const double origin[3], double size, const char* upper,
                        const char* lower, double char_size, tag_t* symbol) {
  // Cleared before the first check, so a caller sees NULL_TAG whenever creation fails.
  if (symbol) *symbol = NULL_TAG;
  if (int s = nx_enter("nx_create_id_symbol")) return s;
  if (!origin || !symbol) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  const double reals[5] = {origin[0], origin[1], origin[2], size, char_size};
  Store_object o;
  o.type = nx_id_symbol;
  o.properties = {nx_new_display(*part, nx_id_symbol), nx_text(""), nx_ints({symbol_type}), nx_reals(reals, 5),
                  nx_text(upper ? upper : ""), nx_text(lower ? lower : "")};
  // The values are tested only here, by the same rules a stored symbol must meet, and before
  // nx_add, so a refused symbol never enters the part.
  if (int s = nx_check_id_symbol(o)) return s;
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (int s = nx_keep_made_preferences(*part, tag)) return s;
  *symbol = tag;
  return 0;
}

int UF_DRF_ask_id_symbol_info(tag_t symbol, UF_DRF_id_symbol_info_t* info) {
  Nx_part* part;
  int local;
  if (int s = find_symbol("UF_DRF_ask_id_symbol_info", symbol, part, local)) return s;
  if (!info) return UF_ERR_NULL_ARGUMENT;
  const Store_object& o = *store_find(part->store, local);
  const auto& r = o.properties[s_reals].reals;
  info->symbol_type = o.properties[s_shape].ints[0];
  info->origin[0] = r[0];
  info->origin[1] = r[1];
  info->size = r[3];
  return 0;
}

int UF_DRF_ask_id_symbol_geometry(tag_t symbol, UF_DRF_id_symbol_geometry_t* geometry) {
  Nx_part* part;
  int local;
  if (int s = find_symbol("UF_DRF_ask_id_symbol_geometry", symbol, part, local)) return s;
  if (!geometry) return UF_ERR_NULL_ARGUMENT;
  *geometry = {};
  std::vector<double> lines, arcs;
  nx_id_symbol_frame(*store_find(part->store, local), lines, arcs);
  double* l = hand_out_copy(lines);
  double* a = hand_out_copy(arcs);
  // A null copy is a failure only if its list had numbers: a square has no arcs, a plain circle no
  // lines. Whichever block was obtained is released, and geometry stays zeroed.
  if ((!lines.empty() && !l) || (!arcs.empty() && !a)) {
    if (l) UF_free(l);
    if (a) UF_free(a);
    return UF_ERR_BAD_VALUE;
  }
  *geometry = {static_cast<int>(lines.size() / 4), l, static_cast<int>(arcs.size() / 5), a};
  return 0;
}

// Copies x, y and z without any test, so the object must be an ID symbol with its five reals in
// place.
void nx_id_symbol_origin(const Store_object& o, double origin[3]) {
  std::copy_n(o.properties[s_reals].reals.begin(), 3, origin);
}
