/*
 * Builds the drawing tables of one dimension: it loads the record, takes its header, lets the
 * decoder for its kind fill the line, arc and symbol tables, then formats the texts and places
 * them in the text table. The graphics must be decoded before the texts are placed, because
 * placement reads the first line or arc back from its table. Linear and radial placement may also
 * lengthen that line and write it back. Text widths are estimated as 1.2 character widths per
 * character.
 */
#include "catia4/decode/drafting/dim_tables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Uses pi rounded to single precision, so it differs slightly from 180 / kPi. Table angles are
// converted both ways with this same factor.
constexpr double kDeg = 180 / 3.1415927410125732;

// Serves as both point and vector in the plane of the dimension.
struct Pt {
  double x, y;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
double norm(Pt a) { return std::hypot(a.x, a.y); }

// The element's record and subtype (the cursor's for a held dimension).
int load(int element, std::vector<unsigned char>& out, int& subtype) {
  int held_bytes = 0, held_subtype = 0;
  // A record held by the cursor wins over the element number, which is then not even checked. Its
  // bytes are copied and the held block is not freed.
  const unsigned char* held = element_cursor_record(91, held_bytes, held_subtype);
  if (held != nullptr) {
    out.assign(held, held + held_bytes);
    subtype = held_subtype;
    return out.empty() ? 1994 : 0;
  }
  if (element < 1) return 1994;
  const int w = entry_of_element(element);
  if (w < 0) return 1994;
  subtype = get_element_subtype(w);
  int bytes = 0, err = 0;
  unsigned char* p = read_element_words(record_of_element(element), 2, 1, bytes, err);
  // Error -9999 is reported as 1998, other read failures as 1994.
  if (p == nullptr) return err == -9999 ? 1998 : 1994;
  out.assign(p, p + bytes);
  std::free(p);
  return bytes < 8 ? 1994 : 0;
}

// Folds the finer kinds used for placement into those the text table holds: 12 becomes 2, 71 and
// 72 become 7, and -9 passes unchanged.
int written_kind(int k) {
  if (k >= 11 && k <= 14) return k - 10;
  if (k == 71 || k == 72) return 7;
  if (k == 51) return 5;
  return k;
}

// H and W are the character height and width of values and free texts; h and w, 0.625 of them, are
// those of tolerances.
struct Text_sizes {
  double H, W, h, w;
};

// Appends one item at the end of the table: a head word, seven reals, a font word, a count word
// and the characters packed eight to a word. The length is 10 words plus the packed ones, so 5
// characters give 11 words and 9 give 12.
void text_item(Dim_table& t, int kind, Pt origin, const Text_sizes& s, double angle_deg, const std::string& chars) {
  const int wk = written_kind(kind);
  const bool small = wk == 2 || wk == 3 || wk == 4;
  const size_t at = t.size();
  const int n = static_cast<int>(chars.size());
  t.set_ints(at, wk, 10 + (n + 7) / 8);
  const double values[7] = {origin.x, origin.y, small ? s.h : s.H, small ? s.w : s.W, angle_deg, 0.0, 1.25};
  for (int k = 0; k < 7; ++k) t.set_real(at + 1 + static_cast<size_t>(k), values[k]);
  // Characters go through a double only because the table's setter takes one. The bytes matter,
  // not the number they would form.
  uint64_t font = 0;
  std::memcpy(&font, "DSUS    ", 8);
  double fd;
  std::memcpy(&fd, &font, 8);
  t.set_real(at + 8, fd);
  float zero = 0;
  int32_t z;
  std::memcpy(&z, &zero, 4);
  t.set_ints(at + 9, n, z);
  for (int k = 0; k < (n + 7) / 8; ++k) {
    // Starting from zeros pads the last word when the text does not fill it.
    unsigned char word[8] = {};
    for (int c = 0; c < 8 && 8 * k + c < n; ++c) word[c] = static_cast<unsigned char>(chars[static_cast<size_t>(8 * k + c)]);
    double d;
    std::memcpy(&d, word, 8);
    t.set_real(at + 10 + static_cast<size_t>(k), d);
  }
}

// Needs texts made in full mode: with only lengths, `chars` is empty and substr throws once the
// offset passes its end.
std::vector<std::string> split(const Dim_texts& t) {
  std::vector<std::string> out;
  size_t at = 0;
  for (int n : t.lengths) {
    out.push_back(t.chars.substr(at, static_cast<size_t>(n)));
    at += static_cast<size_t>(n);
  }
  return out;
}

// A leading number is enough, and blanks before it are skipped, so "12 mm" passes.
bool reads_as_number(const std::string& s) {
  float f = 0;
  return std::sscanf(s.c_str(), "%f", &f) == 1;
}

Pt item_point(const Dim_table& t, size_t at) { return {t.real(at), t.real(at + 1)}; }

void place_linear(const std::vector<unsigned char>& rec, Dim_tables& tb, const Dim_texts& texts,
                  const std::vector<std::string>& r, const Text_sizes& s) {
  const double stored = read_model_float(rec.data() + 16);
  Pt P0 = item_point(tb.tbldl, 2), P1 = item_point(tb.tbldl, 4);
  double L = norm(P1 - P0);
  // A line of no length has no direction, so x is used instead of dividing by zero.
  const Pt d0 = L > 0 ? (1 / L) * (P1 - P0) : Pt{1, 0};
  double t = stored;
  Pt S = P0, d = d0;
  // Text between 90 and 270 degrees would stand upside down. It is turned by half a turn and
  // measured from the other end: 135 degrees becomes 315 and 200 becomes 20.
  if (t > kPi / 2 && t < 4.71238911151886) {
    t = t >= kPi ? t - kPi : t + kPi;
    S = P1;
    d = -1 * d0;
  }
  const double sn = std::sin(t), cs = std::cos(t);
  const double angle = t * kDeg;
  const bool lowered = rec[4] != 0;
  Pt lo = S, hi = S;
  int g = 0;
  double l = 0;
  for (int i = 0; i < texts.count(); ++i) {
    const int k = texts.kinds[static_cast<size_t>(i)];
    const int n = texts.lengths[static_cast<size_t>(i)];
    // g is the slot index into `positions`. Tolerances stay with their value, so kinds 1, 2, 3, 1
    // use slots 0, 0, 0, 1.
    if (i > 0 && (k == 1 || k == 5 || k == 6 || k == 11 || k == 71 || k == 72)) ++g;
    const double a = static_cast<size_t>(g) < texts.positions.size() ? texts.positions[static_cast<size_t>(g)] : 0;
    // F is the foot of the text on the line; B lies one unit off it, square to the writing
    // direction.
    const Pt F = S + a * d, B = F + Pt{-sn, cs};
    Pt origin{0, 0};
    auto extend = [&](Pt E) {
      if (std::fabs(E.x - lo.x) > std::fabs(hi.x - lo.x) || std::fabs(E.y - lo.y) > std::fabs(hi.y - lo.y)) hi = E;
    };
    if (k == 1 || k == 11) {
      // Kind 11 goes on the other side: moving down by the height plus 2 leaves one unit between
      // its top and the line.
      origin = k == 1 ? B : B + (s.H + 2) * Pt{sn, -cs};
      l = n * 1.2 * s.W;
      const Pt E = F + l * d;
      if (g == 0) {
        lo = F;
        hi = E;
      } else {
        extend(E);
      }
    } else if ((k >= 2 && k <= 4) || (k >= 12 && k <= 14)) {
      // Tolerances start one small character behind the value, whose width l was kept from an
      // earlier pass of the loop. The symbol and number of an equal tolerance share this origin,
      // and the number's leading blank leaves room for the symbol.
      Pt T = B + (l + s.w) * d;
      if (k >= 12) T = T + (s.H + 2) * Pt{sn, -cs};
      const bool four_of_three = (k == 4 || k == 14) && i + 2 < texts.count() &&
                                 texts.kinds[static_cast<size_t>(i + 1)] == k && texts.kinds[static_cast<size_t>(i + 2)] == k;
      // The upper tolerance is raised by one small height, so it stands above the lower one. When
      // kind 4 comes three times in a row, the first of them is raised too.
      if (k == 2 || k == 12 || four_of_three) origin = T + s.h * Pt{-sn, cs};
      else if ((k == 3 || k == 13) && lowered) origin = T + (0.25 * s.h) * Pt{sn, -cs};
      else origin = T;
      extend(F + (l + s.w) * d + ((n + 1) * 1.2 * s.w) * d);
    } else if (k == 5) {
      origin = B;
      lo = F;
    } else if (k == 6) {
      origin = B;
      hi = F + ((n + 1) * 1.2 * s.W) * d;
    } else if (k == 71 || k == 72) {
      origin = k == 71 ? F + Pt{5 * sn, -4 * cs} : F + Pt{-5 * sn, (s.H + 6) * cs};
      const Pt E = F + ((n + 1) * 1.2 * s.W) * d;
      if (lo.x > F.x || lo.y > F.y) lo = F;
      if (hi.x < E.x || hi.y < E.y) hi = E;
    }
    // Kinds without a branch above, such as -9, are written at 0, 0, so the item count still
    // equals the number of texts.
    text_item(tb.tbtxt, k, origin, s, angle, r[static_cast<size_t>(i)]);
  }
  // Lengthens the line at P0 when the text starts before it: with L 20 and lo 26 from P1, P0 moves
  // back 6 and L becomes 26. The test for P1 comes after, as it measures from the new P0.
  const double e = norm(P1 - lo) - L;
  if (e > 0) {
    P0 = P0 - e * d0;
    L += e;
  }
  if (norm(hi - P0) > L) P1 = P0 + norm(hi - P0) * d0;
  tb.tbldl.set_real(2, P0.x);
  tb.tbldl.set_real(3, P0.y);
  tb.tbldl.set_real(4, P1.x);
  tb.tbldl.set_real(5, P1.y);
}

void place_angular(Dim_tables& tb, const Dim_texts& texts, const std::vector<std::string>& r, const Text_sizes& s,
                   const std::vector<float>& spans) {
  // Without an arc there is nothing to place against, but each text still gets its item.
  if (tb.tbcdl.count() < 1) {
    for (int i = 0; i < texts.count(); ++i) text_item(tb.tbtxt, texts.kinds[static_cast<size_t>(i)], {0, 0}, s, 0, r[static_cast<size_t>(i)]);
    return;
  }
  const Pt C = item_point(tb.tbcdl, 2);
  const double R = tb.tbcdl.real(4);
  // The table holds the start angle in degrees; the work below is in radians.
  double start = tb.tbcdl.real(6) / kDeg;
  size_t group = 0;
  for (int i = 0; i < texts.count();) {
    // A group: a value and the texts up to the next value.
    int end = i + 1;
    while (end < texts.count() && texts.kinds[static_cast<size_t>(end)] != 1) ++end;
    // u is the width of the whole group, p that of a text before the value, q that of one behind
    // it, and l that of the value.
    double u = 0, p = 0, q = 0, l = 0;
    for (int j = i; j < end; ++j) {
      const int k = texts.kinds[static_cast<size_t>(j)], n = texts.lengths[static_cast<size_t>(j)];
      // Kind 3 adds no width because it stands under kind 2. A one-character kind 4 adds none
      // because it shares the start of the number after it.
      if (j == i && k == 1) u += l = n * 1.2 * s.W;
      else if (k == 2 || (k == 4 && n > 1)) u += (n + 1) * 1.2 * s.w;
      else if (k == 5) u += p = (n + 1) * 1.2 * s.W;
      else if (k == 6) u += q = (n + 1) * 1.2 * s.W;
    }
    const double span = group < spans.size() ? spans[group] : 0;
    const double m = start + span / 2;
    // Text runs along the tangent at the middle of the span. Its direction comes from where that
    // tangent meets the ray at `ref`, which lies R / cos(m - ref) from the centre: with R 100, m
    // 60 and ref 30 degrees, 115.5. In the left half, the vertical ray is used so the text stays
    // upright.
    const double ref = m > kPi / 2 && m < 3 * kPi / 2 ? kPi / 2 : start;
    const Pt M = C + R * Pt{std::cos(m), std::sin(m)};
    const double c = std::cos(m - ref);
    const Pt T = C + (c != 0 ? R / c : R) * Pt{std::cos(ref), std::sin(ref)};
    const double len = norm(T - M);
    const Pt e = len > 0 ? (1 / len) * (T - M) : Pt{1, 0};
    double t = m + kPi / 2;
    if (t > 3 * kPi / 2) t += kPi;
    // The writing direction is opposite to t: m 60 degrees gives t 150 and a written angle of 330.
    double written = (t + kPi) * kDeg;
    if (written > 360) written -= 360;
    // Centres the group on M and lifts it one unit off the tangent. The normal's signs are
    // reversed against the linear case because t points backwards.
    const Pt G = M - (u / 2) * e + Pt{std::sin(t), -std::cos(t)};
    for (int j = i; j < end; ++j) {
      const int k = texts.kinds[static_cast<size_t>(j)];
      Pt o{0, 0};
      if (k == 1) o = G + p * e;
      else if (k == 5) o = G;
      else if (k == 6) o = G + (u - q) * e;
      else if (k >= 2 && k <= 4) {
        o = G + (l + p) * e;
        const bool three = k == 4 && j + 2 < end && texts.kinds[static_cast<size_t>(j + 1)] == 4 &&
                           texts.kinds[static_cast<size_t>(j + 2)] == 4;
        if (k == 2 || three) o = o + s.h * Pt{std::sin(t), -std::cos(t)};
      }
      text_item(tb.tbtxt, k, o, s, written, r[static_cast<size_t>(j)]);
    }
    // Each value starts where the last span ended, so the groups must stay in value order.
    start += span;
    ++group;
    i = end;
  }
}

void place_radial(const std::vector<unsigned char>& rec, int q, bool f, Dim_tables& tb, const Dim_texts& texts,
                  const std::vector<std::string>& r, const Text_sizes& s) {
  const int lines = tb.tbldl.count();
  // The second line begins behind the first, whose length is in its head word. The fallback of 5
  // is a head word and four coordinates.
  const size_t first = 1, second = 1 + static_cast<size_t>(tb.tbldl.second_int(1) > 0 ? tb.tbldl.second_int(1) : 5);
  Pt P0 = item_point(tb.tbldl, first + 1), P1 = item_point(tb.tbldl, first + 3);
  const double extra = q == 3 || q == 6 ? read_model_float(rec.data() + 32) : 0;
  Pt S, e;
  double L, t;
  if (f) {
    // With f set, text runs along x from the end of the last line, or from P0 when there is only
    // one line. L then only fills the variable, as each use of it below is guarded by f.
    S = lines == 1 ? P0 : (q == 1 || q == 4) ? P1 : item_point(tb.tbldl, second + 3);
    e = {1, 0};
    L = 1;
    t = extra;
  } else {
    L = norm(P1 - P0);
    e = L > 0 ? (1 / L) * (P1 - P0) : Pt{1, 0};
    t = read_model_float(rec.data() + 16) + extra;
    S = P0;
    if (t > kPi / 2 && t < 3 * kPi / 2) {
      t = t >= kPi ? t - kPi : t + kPi;
      S = P1;
      e = -1 * e;
    }
  }
  // The value lines.
  double length[2] = {0, 0}, p = 0, qq = 0, l = 0;
  int line = -1;
  for (int i = 0; i < texts.count(); ++i) {
    const int k = texts.kinds[static_cast<size_t>(i)], n = texts.lengths[static_cast<size_t>(i)];
    // Only the first two values open a line of text. Kind 51 adds no width because it sits in the
    // leading blanks of the value.
    if (k == 1 && line < 1) length[++line] += n * 1.2 * s.W;
    else if (line >= 0 && (k == 2 || (k == 4 && n > 1))) length[line] += (n + 1) * 1.2 * s.w;
    else if (line >= 0 && k == 5) length[line] += p = n * 1.2 * s.W;
    else if (line >= 0 && k == 6) length[line] += qq = n * 1.2 * s.W;
  }
  const double D = std::max(length[0], length[1]);
  // The line must carry the longer row of text plus one character: L 10, D 24 and W 2 give x 16
  // and a new L of 26.
  if (!f && D > L && q != 1) {
    const double x = D - L + s.W;
    // A line of no length grows along x.
    const Pt u = L > 0 ? (1 / L) * (P1 - P0) : Pt{1, 0};
    if (q == 4) {
      const Pt grown = P0 - x * u;
      // The text start must follow the end that moves. Exact comparison works because S was copied
      // from that point.
      if (S.x == P0.x && S.y == P0.y) S = grown;
      P0 = grown;
    } else {
      const Pt grown = P1 + x * u;
      if (S.x == P1.x && S.y == P1.y) S = grown;
      P1 = grown;
    }
    L += x;
    tb.tbldl.set_real(first + 1, P0.x);
    tb.tbldl.set_real(first + 2, P0.y);
    tb.tbldl.set_real(first + 3, P1.x);
    tb.tbldl.set_real(first + 4, P1.y);
  } else if (!f && D > L) {
    // For q 1 the drawn line stays as it is; only the length used for centring grows, which leaves
    // an offset of half a character.
    L += D - L + s.W;
  }
  const double o = f ? 0 : (L - D) / 2;
  // The first row stands one unit above the line; the second hangs below it by its height plus
  // one.
  const Pt base[2] = {S + o * e + Pt{-std::sin(t), std::cos(t)}, S + o * e + (1 + s.H) * Pt{std::sin(t), -std::cos(t)}};
  line = -1;
  for (int i = 0; i < texts.count(); ++i) {
    const int k = texts.kinds[static_cast<size_t>(i)];
    if (k == 1 && line < 1) {
      ++line;
      l = texts.lengths[static_cast<size_t>(i)] * 1.2 * s.W;
    }
    // A third value line shares the second's place.
    const Pt b = base[line < 0 ? 0 : line];
    Pt origin{0, 0};
    if (k == 1 || k == 51) origin = b + p * e;
    else if (k >= 2 && k <= 4) {
      origin = b + (p + l + s.w) * e;
      const bool three = k == 4 && i + 2 < texts.count() && texts.kinds[static_cast<size_t>(i + 1)] == 4 &&
                         texts.kinds[static_cast<size_t>(i + 2)] == 4;
      if (k == 2 || three) origin = origin + s.h * Pt{-std::sin(t), std::cos(t)};
    } else if (k == 5) origin = b;
    else if (k == 6) origin = b + (D - qq) * e;
    text_item(tb.tbtxt, k, origin, s, t * kDeg, r[static_cast<size_t>(i)]);
  }
}

}  // namespace

// Lets a text that reads as a number take the place of the measured value. It comes first and gets
// kind 1, while the value moves behind it as -9: "25.0" and "24" become "24" and "25.0". Lists of
// more than three texts are left alone.
void dim_text_override(int kind, Dim_texts& t) {
  const int m = t.count();
  if (m < 2 || t.kinds.empty() || t.kinds[0] != 1) return;
  if (!((kind == 1 && m >= 2) || (kind == 5 && m >= 3))) return;
  const std::vector<std::string> r = split(t);
  int k = 0;
  if (m == 2 && reads_as_number(r[1])) k = 1;
  else if (m == 3 && (r[1] == " " || (r[1] == "R" && (t.kinds[2] == -9 || reads_as_number(r[2]))))) k = 2;
  if (k == 0) return;
  std::vector<int> order;
  // Reverses the first k + 1 texts and keeps the rest in order. Lengths, characters and positions
  // move together, but the kinds stay by place.
  for (int i = k; i >= 0; --i) order.push_back(i);
  for (int i = k + 1; i < m; ++i) order.push_back(i);
  Dim_texts out;
  for (int i : order) {
    out.lengths.push_back(t.lengths[static_cast<size_t>(i)]);
    out.chars += r[static_cast<size_t>(i)];
    if (!t.positions.empty()) out.positions.push_back(t.positions[static_cast<size_t>(i)]);
  }
  out.kinds = t.kinds;
  for (int i = 1; i <= k; ++i) out.kinds[static_cast<size_t>(i)] = -9;
  t = std::move(out);
}

void cirdgv(int, int element, Dim_tables& tb, int& status) {
  status = 0;
  std::vector<unsigned char> rec;
  int subtype = 0;
  status = load(element, rec, subtype);
  if (status != 0) return;
  const int size = static_cast<int>(rec.size());
  Dim_header h;
  const int rc = dim_graphic_header(subtype, rec.data(), size, h);
  if (rc != 0) {
    // A drafting standard that cannot be read ends here as 5063, like an unknown subtype.
    status = rc == -2 ? 5064 : 5063;
    return;
  }
  // The tables are cleared only now, so a failed load or header leaves their old contents.
  for (Dim_table* t : {&tb.tbwit, &tb.tbldl, &tb.tbcdl, &tb.tbvdl, &tb.tbsmb, &tb.tbtxt}) t->clear();
  std::vector<unsigned char> standard_bytes;
  const bool have = read_drafting_standard(standard_bytes, 492);
  const Dim_standard standard = have ? dim_standard_of(standard_bytes) : Dim_standard{};
  const Dim_standard* st = have ? &standard : nullptr;
  std::vector<float> spans;
  const bool f = rec[4] != 0;
  switch (h.kind) {
    case 1:
      // Counts that do not suit the kind give 5065 before a decoder sees them.
      if (h.witness < 0 || h.linear != 1 || h.circular != 0) {
        status = 5065;
        return;
      }
      if (dim_linear_graphics(h.nv, h.extension, h.witness, h.linear, h.symbols, size, rec.data(), st, tb.tbwit,
                              tb.tbldl, tb.tbsmb) != 0)
        status = 1994;
      break;
    case 4:
      if (h.witness < 0 || h.linear != 0 || h.circular > 1) {
        status = 5065;
        return;
      }
      if (dim_angular_graphics(h.nv, h.secondary, h.extension, h.witness, h.circular, h.symbols, size, rec.data(), st,
                               tb.tbwit, tb.tbcdl, tb.tbsmb, spans) != 0)
        status = 1994;
      break;
    case 5:
      if (h.witness != 0 || h.linear < 1 || h.linear > 2 || h.circular != 0) {
        status = 5065;
        return;
      }
      if (dim_radial_graphics(h.nv, h.linear, h.symbols, h.secondary, f ? 1 : 0, size, rec.data(), st, tb.tbldl,
                              tb.tbsmb) != 0)
        status = 1994;
      break;
    default: status = 5063; return;
  }
  if (status != 0) return;
  Dim_texts texts;
  if (dim_graphic_texts(h.kind, h.secondary, h.extension, 1, size, rec.data(), texts) != 0 || !have) {
    status = 1994;
    return;
  }
  // Byte 3 picks one of four character sizes, and a value of 4 or more falls back to the first.
  // Index 2 reads the height at byte 308 and the width at 324.
  const int c = rec[3] < 4 ? rec[3] : 0;
  const double H = read_model_float(standard_bytes.data() + 300 + 4 * c);
  const double W = read_model_float(standard_bytes.data() + 316 + 4 * c);
  const Text_sizes s{H, W, 0.625 * H, 0.625 * W};
  // Must run before the split, so that the strings match the new order of lengths and kinds.
  dim_text_override(h.kind, texts);
  const std::vector<std::string> r = split(texts);
  if (h.kind == 1) place_linear(rec, tb, texts, r, s);
  else if (h.kind == 4) place_angular(tb, texts, r, s, spans);
  else place_radial(rec, h.secondary, f, tb, texts, r, s);
  // Written last, because word 0 takes the table's final length.
  tb.tbtxt.finish(texts.count());
}
