// User-defined symbols (uf_drafting_symbols.h).
//
// A symbol keeps, after the common two properties:
//   2 t   its name
//   3 r6  anchor point x y z, angle (degrees), length, height
//   4 i   per font entry: its packed anchor, its point count n, then n
//         times pen status, x, y
#include "platform/nxopen/api/uf_drafting_symbols.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/store/store_checks.h"

namespace {

// Slots 0 and 1 hold the display and an empty text that nx_create_ud_symbol puts first. s_count is
// the exact length that nx_check_ud_symbol demands.
enum { s_name = 2, s_reals = 3, s_font = 4, s_count = 5 };
// Coordinates run from 0 to 127, so each half of a packed anchor fits seven bits. Changing grid
// would upset both the packing and the scaling in nx_ud_symbol_strokes.
enum { most_fonts = 100, most_points = 1000, grid = 127, longest_name = 30 };

// The cast to unsigned char matters: where char is signed, bytes above 127 would be negative and
// be refused along with blanks and control characters. With it they pass, and the length limit
// counts bytes.
bool name_ok(const std::string& name) {
  if (name.empty() || name.size() > longest_name) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) <= 32) return false;
  return true;
}

bool in_grid(int v) { return v >= 0 && v <= grid; }

// The font entries of a kept list: false when it does not read.
bool entries_of(const std::vector<int>& ints, std::vector<std::vector<int>>* out) {
  std::size_t at = 0;
  int count = 0;
  while (at < ints.size()) {
    if (at + 2 > ints.size()) return false;
    const int anchor = ints[at], n = ints[at + 1];
    // A packed anchor is x * 128 + y, so the largest is 127 * 128 + 127 = 16383.
    if (anchor < 0 || anchor > (grid << 7 | grid) || n < 1 || n > most_points) return false;
    // Must come before the loop below reads the points. With n = 2 an entry needs 2 + 6 ints: 8
    // left gives 8 - 2 = 6 and passes, 7 left fails.
    if (ints.size() - at - 2 < 3 * static_cast<std::size_t>(n)) return false;
    for (int k = 0; k < n; ++k) {
      const int* p = ints.data() + at + 2 + 3 * k;
      if ((p[0] != UF_DRF_ud_symbol_draw && p[0] != UF_DRF_ud_symbol_move) || !in_grid(p[1]) || !in_grid(p[2]))
        return false;
    }
    // Each copy keeps its own two leading ints, so callers find the anchor at e[0], the count at
    // e[1] and the points from e[2]. When a later entry fails, out already holds the earlier ones.
    if (out) out->emplace_back(ints.begin() + static_cast<long>(at), ints.begin() + static_cast<long>(at + 2 + 3 * n));
    at += 2 + 3 * static_cast<std::size_t>(n);
    if (++count > most_fonts) return false;
  }
  // An empty list skips the loop and is refused here: a symbol has at least one font entry.
  return count >= 1;
}

int find_symbol(const char* routine, tag_t tag, Nx_part*& part, int& local) {
  if (int s = nx_enter(routine)) return s;
  return nx_find_kind(tag, nx_ud_symbol, part, local);
}

}  // namespace

// The readers below index the name, six reals and the font list without testing them, so they rest
// on what is enforced here. The property count is tested first because the slots are indexed right
// after it.
int nx_check_ud_symbol(const Store_object& o) {
  const auto& p = o.properties;
  if (p.size() != s_count || !name_ok(p[s_name].text)) return UF_ERR_BAD_VALUE;
  const auto& r = p[s_reals].reals;
  if (r.size() != 6 || !store_finite(r.data(), 6) || !(r[4] > 0) || !(r[5] > 0)) return UF_ERR_BAD_VALUE;
  return entries_of(p[s_font].ints, nullptr) ? 0 : UF_ERR_BAD_VALUE;
}

int nx_create_ud_symbol(const char* name, const UF_DRF_symbol_data_t* data, int num_fonts,
                        const UF_DRF_ud_symbol_font_t* fonts, tag_t* symbol) {
  // Cleared before any check, so a failed call leaves NULL_TAG; a null symbol is refused only
  // after nx_enter.
  if (symbol) *symbol = NULL_TAG;
  if (int s = nx_enter("nx_create_ud_symbol")) return s;
  if (!name || !data || !fonts || !symbol) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (!name_ok(name) || num_fonts < 1 || num_fonts > most_fonts) return UF_ERR_BAD_VALUE;
  std::vector<int> ints;
  for (int f = 0; f < num_fonts; ++f) {
    const UF_DRF_ud_symbol_font_t& e = fonts[f];
    // A positive count with null points is a null argument; a count of zero or less is a bad value
    // whatever the pointer.
    if (e.num_points > 0 && !e.points) return UF_ERR_NULL_ARGUMENT;
    if (e.num_points < 1 || e.num_points > most_points) return UF_ERR_BAD_VALUE;
    ints.push_back(e.anchor);
    ints.push_back(e.num_points);
    // Anchor, pen status and coordinates go in as given; nx_check_ud_symbol refuses the bad ones
    // before anything is added to the part.
    for (int k = 0; k < e.num_points; ++k) ints.insert(ints.end(), {e.points[k].pen_status, e.points[k].x, e.points[k].y});
  }
  const double reals[6] = {data->anchor_point[0], data->anchor_point[1], data->anchor_point[2],
                           data->angle,           data->length,          data->height};
  Store_object o;
  o.type = nx_ud_symbol;
  o.properties = {nx_new_display(*part, nx_ud_symbol), nx_text(""), nx_text(name), nx_reals(reals, 6),
                  nx_ints(std::move(ints))};
  if (int s = nx_check_ud_symbol(o)) return s;
  const tag_t tag = nx_add(*part, std::move(o));
  if (tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  *symbol = tag;
  return 0;
}

int UF_DRF_ask_ud_symbol_font_info(tag_t symbol, int* num_fonts, UF_DRF_ud_symbol_font_t** fonts) {
  Nx_part* part;
  int local;
  if (int s = find_symbol("UF_DRF_ask_ud_symbol_font_info", symbol, part, local)) return s;
  if (!num_fonts || !fonts) return UF_ERR_NULL_ARGUMENT;
  std::vector<std::vector<int>> entries;
  entries_of(store_find(part->store, local)->properties[s_font].ints, &entries);
  auto* out = static_cast<UF_DRF_ud_symbol_font_t*>(nx_hand_out(entries.size() * sizeof(UF_DRF_ud_symbol_font_t)));
  if (!out) return UF_ERR_BAD_VALUE;
  std::memset(out, 0, entries.size() * sizeof(UF_DRF_ud_symbol_font_t));
  for (std::size_t f = 0; f < entries.size(); ++f) {
    const std::vector<int>& e = entries[f];
    const int n = e[1];
    auto* points = static_cast<UF_DRF_ud_symbol_point_t*>(nx_hand_out(static_cast<std::size_t>(n) * sizeof(UF_DRF_ud_symbol_point_t)));
    if (!points) {
      // Gives back the f entries already filled and the array itself. The caller's num_fonts and
      // fonts are written only at the end, so they stay untouched on failure.
      UF_DRF_free_font(static_cast<int>(f), &out);
      return UF_ERR_BAD_VALUE;
    }
    // For k = 1 this reads e[5], e[6] and e[7], the pen status, x and y of the second point.
    for (int k = 0; k < n; ++k) points[k] = {e[2 + 3 * k], e[3 + 3 * k], e[4 + 3 * k]};
    out[f] = {e[0], n, points};
  }
  *num_fonts = static_cast<int>(entries.size());
  *fonts = out;
  return 0;
}

// The points go before the array that holds their pointers. A failing UF_free does not stop the
// loop, and the last failure is the one returned. The pointer is nulled at the end, so a second
// call finds nothing and returns 0.
int UF_DRF_free_font(int num_fonts, UF_DRF_ud_symbol_font_t** fonts) {
  if (int s = nx_enter("UF_DRF_free_font")) return s;
  if (!fonts) return UF_ERR_NULL_ARGUMENT;
  if (!*fonts) return 0;
  if (num_fonts < 0) return UF_ERR_BAD_VALUE;
  int status = 0;
  for (int f = 0; f < num_fonts; ++f)
    if ((*fonts)[f].points)
      if (int s = UF_free((*fonts)[f].points)) status = s;
  if (int s = UF_free(*fonts)) status = s;
  *fonts = nullptr;
  return status;
}

int UF_DRF_ask_symbol_data(tag_t symbol, UF_DRF_symbol_data_t* data) {
  Nx_part* part;
  int local;
  if (int s = find_symbol("UF_DRF_ask_symbol_data", symbol, part, local)) return s;
  if (!data) return UF_ERR_NULL_ARGUMENT;
  const auto& r = store_find(part->store, local)->properties[s_reals].reals;
  for (int q = 0; q < 3; ++q) data->anchor_point[q] = r[static_cast<std::size_t>(q)];
  data->angle = r[3];
  data->length = r[4];
  data->height = r[5];
  return 0;
}

int nx_ask_ud_symbol_name(tag_t symbol, char* name, int size) {
  Nx_part* part;
  int local;
  if (int s = find_symbol("nx_ask_ud_symbol_name", symbol, part, local)) return s;
  if (!name) return UF_ERR_NULL_ARGUMENT;
  const std::string& n = store_find(part->store, local)->properties[s_name].text;
  // size counts the terminator: a name of 30 characters needs 31. A buffer that is too small is
  // left unwritten.
  if (size < 1 || n.size() >= static_cast<std::size_t>(size)) return UF_ERR_BAD_VALUE;
  std::memcpy(name, n.c_str(), n.size() + 1);
  return 0;
}

void nx_ud_symbol_anchor(const Store_object& o, double anchor[3]) {
  const auto& r = o.properties[s_reals].reals;
  for (int q = 0; q < 3; ++q) anchor[q] = r[static_cast<std::size_t>(q)];
}

// Each font entry is placed so that its own anchor, scaled to the symbol's
// length and height and turned by its angle, lies on the symbol's anchor;
// a Draw point strokes from the pen, a Move point only moves it.
void nx_ud_symbol_strokes(const Store_object& o, std::vector<double>& lines) {
  lines.clear();
  const auto& r = o.properties[s_reals].reals;
  const double turn = r[3] * M_PI / 180, c = std::cos(turn), s = std::sin(turn);
  // The full grid of 127 spans the whole length or height: with length 254 each step is 2, so x =
  // 64 lands 128 from the origin before turning.
  const double sx = r[4] / double{grid}, sy = r[5] / double{grid};
  auto placed = [&](int x, int y, double out[2]) {
    const double px = x * sx, py = y * sy;
    out[0] = c * px - s * py;
    out[1] = s * px + c * py;
  };
  std::vector<std::vector<int>> entries;
  entries_of(o.properties[s_font].ints, &entries);
  for (const std::vector<int>& e : entries) {
    double off[2];
    // An anchor of 8200 unpacks to x = 8200 >> 7 = 64 and y = 8200 & 127 = 8.
    placed(e[0] >> 7, e[0] & grid, off);
    const double base[2] = {r[0] - off[0], r[1] - off[1]};
    // The pen starts at grid point 0, 0 of the entry, so a Draw as the first point strokes from
    // there.
    double pen[2] = {base[0], base[1]};
    for (int k = 0; k < e[1]; ++k) {
      const int* p = e.data() + 2 + 3 * k;
      double at[2];
      placed(p[1], p[2], at);
      const double to[2] = {base[0] + at[0], base[1] + at[1]};
      // Each stroke adds four numbers, the x and y of both ends; the anchor's z takes no part.
      if (p[0] == UF_DRF_ud_symbol_draw) lines.insert(lines.end(), {pen[0], pen[1], to[0], to[1]});
      pen[0] = to[0];
      pen[1] = to[1];
    }
  }
}
