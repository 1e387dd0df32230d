/*
 * Computes the lines, arcs and end symbols of linear, angular and radial dimensions from the
 * record bytes and the drafting standard, and writes them into tables of 8-byte words. Each
 * builder checks its counts and the record length, locates the values behind the variable part of
 * the record, and places the points from an origin, an angle and running sums of the values. A
 * table is cleared, filled item by item and closed with the number of items. Record angles are in
 * radians; only the arc table holds degrees.
 */
#include "catia4/decode/drafting/dim_geometry.h"

#include <cmath>
#include <cstring>

#include "catia4/decode/drafting/dim_record.h"
#include "catia4/file/numbers.h"
#include "runtime/core/run_state.h"

namespace {

// Used only to turn arc angles into degrees, with the same 32-bit pi as the record readers in
// dim_elements.cpp.
constexpr double kPiSingle = 3.1415927410125732;
constexpr double kQuarterPi = 0.7853981;  // as the record's 32-bit value

struct Pt {
  double x, y;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(double k, Pt a) { return {k * a.x, k * a.y}; }
Pt dir(double a) { return {std::cos(a), std::sin(a)}; }

struct Rec {
  const unsigned char* b;
  int size;
  // Tests for one 4-byte real. The read below has no test, so the builders check the size or call
  // this first.
  bool has(long at) const { return at >= 0 && at + 4 <= size; }
  double real(long at) const { return read_model_float(b + at); }
};

bool dual(const Rec& r) { return r.size > 6 && r.b[6] == 201; }

void line_item(Dim_table& t, Pt a, Pt b) { t.append(1, {a.x, a.y, b.x, b.y}); }

// The stroke is centred on p and is twice half long. At angle 0 and half 2 it runs from p + (1.41,
// 1.41) to p - (1.41, 1.41).
void slash_item(Dim_table& t, Pt p, double angle, double half) {
  const Pt d{std::sin(angle + kQuarterPi), std::cos(angle + kQuarterPi)};
  const Pt a = p + half * d, b = p - half * d;
  t.append(2, {a.x, a.y, b.x, b.y});
}

void circle_item(Dim_table& t, Pt p, double radius) { t.append(3, {p.x, p.y, radius}); }

// Three corners with the tip in the middle, then a pair of integers: 8 words with the heading.
void arrow_item(Dim_table& t, Pt c1, Pt tip, Pt c2) { t.append_with_pair(1, {c1.x, c1.y, tip.x, tip.y, c2.x, c2.y}, 0, 1, {}); }

// The values at words v0, v0 + 2, ...; false when one lies beyond the
// record.
bool read_values(const Rec& r, long v0, int nv, std::vector<double>& values) {
  values.clear();
  for (int i = 0; i < nv; ++i) {
    // Each value takes two words of the record, of which the first is read.
    const long at = 4 * (v0 + 2L * i);
    if (!r.has(at)) return false;
    values.push_back(r.real(at));
  }
  return true;
}

// Dual values alternate between the two units and only the first of each pair has a length in the
// drawing: 10, 0.39, 20, 0.79 becomes 10, 20.
std::vector<double> primary(const std::vector<double>& values, bool is_dual) {
  std::vector<double> p;
  for (size_t i = 0; i < values.size(); i += is_dual ? 2 : 1) p.push_back(values[i]);
  return p;
}

}  // namespace

void Dim_table::set_ints(size_t at, int32_t a, int32_t b) {
  // Writing past the end grows the table, and words skipped on the way are zero.
  if (words_.size() <= at) words_.resize(at + 1, 0);
  uint32_t pair[2] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
  std::memcpy(&words_[at], pair, 8);
}
void Dim_table::set_real(size_t at, double v) {
  if (words_.size() <= at) words_.resize(at + 1, 0);
  std::memcpy(&words_[at], &v, 8);
}
// The three readers do not check the position; it must lie inside the table.
int32_t Dim_table::first_int(size_t at) const {
  int32_t pair[2];
  std::memcpy(pair, &words_[at], 8);
  return pair[0];
}
int32_t Dim_table::second_int(size_t at) const {
  int32_t pair[2];
  std::memcpy(pair, &words_[at], 8);
  return pair[1];
}
double Dim_table::real(size_t at) const {
  double v;
  std::memcpy(&v, &words_[at], 8);
  return v;
}
void Dim_table::append(int kind, const std::vector<double>& values) {
  // The end is noted first because writing the heading already moves it. The heading holds the
  // kind and the item's length in words, itself included, so a line with 4 values gets 1 and 5.
  const size_t at = words_.size();
  set_ints(at, kind, static_cast<int32_t>(values.size() + 1));
  for (size_t i = 0; i < values.size(); ++i) set_real(at + 1 + i, values[i]);
}
void Dim_table::append_with_pair(int kind, const std::vector<double>& before, int32_t a, int32_t b,
                                 const std::vector<double>& after) {
  const size_t at = words_.size();
  // The 2 stands for the heading and the word that holds the pair.
  set_ints(at, kind, static_cast<int32_t>(before.size() + after.size() + 2));
  for (size_t i = 0; i < before.size(); ++i) set_real(at + 1 + i, before[i]);
  set_ints(at + 1 + before.size(), a, b);
  for (size_t i = 0; i < after.size(); ++i) set_real(at + 2 + before.size() + i, after[i]);
}

Dim_standard dim_standard_of(const std::vector<unsigned char>& s) {
  Dim_standard d;
  // The last real read starts at byte 488, so 492 bytes are needed; a shorter standard leaves the
  // defaults.
  if (s.size() < 492) return d;
  d.overshoot = read_model_float(s.data() + 64);
  d.half_angle = read_model_float(s.data() + 72);
  d.arrow = read_model_float(s.data() + 76);
  d.circle = read_model_float(s.data() + 488);
  // The stored codes 2 and 3 change places here. In the builders 3 draws circles, 2 slashes and 1
  // arrows.
  d.terminator = s[15] == 2 ? 3 : s[15] == 3 ? 2 : 1;
  return d;
}

int dim_linear_graphics(int nv, int extension, int witness, int linear, int symbols, int size,
                        const unsigned char* record, const Dim_standard* st, Dim_table& tbwit, Dim_table& tbldl,
                        Dim_table& tbsmb) {
  if (witness < 0 || linear != 1 || symbols < 0) return -2;
  // The standard supplies the overshoot and the symbol sizes, so it may be null only when neither
  // witness lines nor symbols are wanted.
  if ((witness > 0 || symbols > 0) && st == nullptr) return -3;
  const Rec r{record, size};
  if (size < 24) return -5;
  std::vector<double> lengths;
  const int slots = dim_witness_slots(record, size, 38, extension, nullptr, &lengths);
  if (slots < 0) return -5;
  const int b1 = record[1];
  // A word index that matches value_at in dim_elements.cpp: with two slots, b1 = 0 and nv = 3 it
  // is 14 + 6 = 20, which is byte 80.
  const long v0 = (19 + 4 * slots + 1) / 2 + 2L * (b1 + nv);
  std::vector<double> values;
  if (!read_values(r, v0, nv, values)) return -5;
  const std::vector<double> p = primary(values, dual(r));
  double H = 0;
  for (double w : p) H += w;
  const Pt O{r.real(8), r.real(12)};
  const double theta = r.real(16);
  const double eps = theta + 3.14159265358979323846 / 2 + r.real(20);
  const Pt along = dir(theta), out = dir(eps);
  if (witness > 0) {
    tbwit.clear();
    int made = 0;
    for (int j = static_cast<int>(lengths.size()) - 1; j >= 0; --j) {
      double x = 0;
      // Witness line j stands at the sum of the first j values, measured along the dimension line.
      for (int k = 0; k < j && k < static_cast<int>(p.size()); ++k) x += p[static_cast<size_t>(k)];
      const Pt Q = O + x * along;
      const double L = lengths[static_cast<size_t>(j)];
      // A line without length is left out, and made counts only those drawn. The angular builder
      // keeps a zero item instead.
      if (std::fabs(L) <= 1e-4) continue;
      // The line starts beyond the dimension line on the side away from its end: length 20 with
      // overshoot 2 runs from -2 to 20, length -20 from 2 to -20.
      const double s = L > 0 ? -st->overshoot : st->overshoot;
      line_item(tbwit, Q + s * out, Q + L * out);
      ++made;
    }
    tbwit.finish(made);
  }
  tbldl.clear();
  line_item(tbldl, O, O + H * along);
  tbldl.finish(1);
  if (symbols >= 1) {
    tbsmb.clear();
    int made = 0;
    double x = 0;
    for (double w : p) {
      const Pt A = O + x * along, B = O + (x + w) * along;
      // Moved on before the size tests, so a value whose symbols are skipped still shifts the ones
      // after it.
      x += w;
      if (st->terminator == 3) {
        // Two circles need their diameter and a tenth more between the ends: with diameter 4, a
        // value under 4.4 gets none.
        if (std::fabs(w) < 1.1 * st->circle) continue;
        circle_item(tbsmb, A, st->circle / 2);
        circle_item(tbsmb, B, st->circle / 2);
      } else if (st->terminator == 2) {
        if (std::fabs(w) < 2.2 * std::cos(kQuarterPi) * st->arrow) continue;
        slash_item(tbsmb, A, theta, st->arrow / 2);
        slash_item(tbsmb, B, theta, st->arrow / 2);
      } else {
        const double a = st->arrow, v = st->half_angle;
        // Both arrows have their tips on the ends and open towards the middle of the value.
        arrow_item(tbsmb, A + a * dir(theta - v), A, A + a * dir(theta + v));
        arrow_item(tbsmb, B - a * dir(theta - v), B, B - a * dir(theta + v));
      }
      made += 2;
    }
    tbsmb.finish(made);
  }
  return 0;
}

int dim_angular_graphics(int nv, int secondary, int extension, int witness, int circular, int symbols, int size,
                         const unsigned char* record, const Dim_standard* st, Dim_table& tbwit,
                         Dim_table& tbcdl, Dim_table& tbsmb, std::vector<float>& angles) {
  // Symbols come as two per value or not at all, which lets the table be closed with this count at
  // the end.
  if (witness < 0 || (circular != 0 && circular != 1) || (symbols != 0 && symbols != 2 * nv)) return -2;
  if ((witness > 0 || symbols > 0) && st == nullptr) return -3;
  const Rec r{record, size};
  if (size < 28) return -5;
  const int b1 = record[1];
  const long v0 = (secondary == 64 ? 8 : 10) + 2L * (b1 + nv);
  std::vector<double> values;
  if (!read_values(r, v0, nv, values)) return -5;
  const Pt C{r.real(8), r.real(12)};
  const double sigma = r.real(16), R = r.real(24);
  if (witness > 0) {
    std::vector<double> lengths;
    if (dim_witness_slots(record, size, 30, extension, nullptr, &lengths) < 0) return -5;
    tbwit.clear();
    const int e = static_cast<int>(lengths.size());
    for (int j = e - 1; j >= 0; --j) {
      double phi = sigma;
      for (int k = 0; k < j && k < nv; ++k) phi += values[static_cast<size_t>(k)];
      const double L = lengths[static_cast<size_t>(j)];
      // The item keeps its five words, so the table still holds one item for each length and is
      // closed with e.
      if (std::fabs(L) <= 1e-4) {
        // The extension line has no length: its item stays zero.
        for (int k = 0; k < 5; ++k) tbwit.set_real(tbwit.size(), 0.0);
        continue;
      }
      // As for linear dimensions, but measured along the radius: R = 50, L = 10 and overshoot 2
      // give a line from radius 48 to 60.
      const double s = L > 0 ? -st->overshoot : st->overshoot;
      line_item(tbwit, C + (R + s) * dir(phi), C + (R + L) * dir(phi));
    }
    tbwit.finish(e);
  }
  // The angles are handed back in radians, as the record holds them.
  angles.assign(values.begin(), values.end());
  if (circular == 1) {
    double total = 0;
    for (double v : values) total += v;
    tbcdl.clear();
    // One arc spans all values, from sigma to sigma plus their sum: sigma 0 and a sum of half pi
    // give 0 and 90 degrees.
    tbcdl.append_with_pair(1, {C.x, C.y, R}, 1, 0, {sigma * 180 / kPiSingle, (sigma + total) * 180 / kPiSingle});
    tbcdl.finish(1);
  }
  if (symbols > 0) {
    tbsmb.clear();
    double alpha = sigma;
    const double a = st->arrow, v = st->half_angle;
    for (int j = 0; j < nv; ++j) {
      const double beta = alpha + values[static_cast<size_t>(j)];
      const Pt T1 = C + R * dir(alpha), T2 = C + R * dir(beta);
      if (st->terminator == 3) {
        circle_item(tbsmb, T1, st->circle / 2);
        circle_item(tbsmb, T2, st->circle / 2);
      } else if (st->terminator == 2) {
        slash_item(tbsmb, T1, alpha, st->arrow / 2);
        slash_item(tbsmb, T2, beta, st->arrow / 2);
      } else {
        // Offsets of the arrow corners from the tips, along the tangents at both ends and into the
        // angle. The fit below compares the straight distance between the tips with two arrow
        // depths plus a tenth; changing all signs puts the corners on the outer side.
        double o[8] = {a * std::sin(v - alpha), a * std::cos(v - alpha), a * std::sin(alpha + v),
                       a * std::cos(alpha + v), a * std::sin(beta - v),  a * std::cos(beta - v),
                       a * std::sin(beta + v),  a * std::cos(beta + v)};
        // Arrows that do not fit between the ends point inwards from outside.
        if (std::hypot(T1.x - T2.x, T1.y - T2.y) < 2.2 * a * std::cos(v))
          for (double& k : o) k = -k;
        arrow_item(tbsmb, T1 + Pt{o[0], o[1]}, T1, T1 + Pt{-o[2], o[3]});
        arrow_item(tbsmb, T2 + Pt{o[4], -o[5]}, T2, T2 + Pt{o[6], -o[7]});
      }
      // The next value begins where this one ends.
      alpha = beta;
    }
    tbsmb.finish(symbols);
  }
  return 0;
}

int dim_radial_graphics(int nv, int linear, int symbols, int q, int f, int size, const unsigned char* record,
                        const Dim_standard* st, Dim_table& tbldl, Dim_table& tbsmb) {
  if (q < 1 || q > 6) return -3;
  if (linear != 1 && linear != 2) return -2;
  if (q == 1 ? symbols != 0 && symbols != 2 : symbols > (f ? 1 : 0) + 1) return -2;
  const Rec r{record, size};
  // 40 bytes cover the real at byte 36, the last fixed one, which only the bent kinds use.
  if (size < 40) return -5;
  const int b1 = record[1];
  const bool is_dual = dual(r);
  const bool bent = q == 3 || q == 6;
  const long v0 = (bent ? 16 : 14) + 2L * b1 + (is_dual ? 2 : 0);
  std::vector<double> values;
  if (!read_values(r, v0, nv, values)) return -5;
  double rho = 0;
  for (double v : primary(values, is_dual)) rho += v;
  // Kinds 1 to 3 store a diameter, 4 to 6 a radius; from here on rho is the radius.
  if (q <= 3) rho /= 2;
  const long g_at = 4L * ((bent ? 15 : 13) + 2L * b1);
  if (!r.has(g_at)) return -5;
  // Only the sign matters: it selects the side of the circle on which the line is drawn.
  const double g = r.real(g_at);
  const Pt C{r.real(8), r.real(12)};
  const double phi = r.real(16), Bv = r.real(20);
  const Pt U = dir(phi), E = C + rho * U;
  tbldl.clear();
  int lines = 0;
  auto add = [&](Pt a, Pt b) {
    line_item(tbldl, a, b);
    ++lines;
  };
  if (q == 1) {
    if (f) {
      add(C - rho * U, C);
      add(C, C + rho * U);
    } else {
      add(C - rho * U, C + rho * U);
    }
  } else if (bent) {
    // The end lies Bv beyond the circle, on the side of E or opposite to it. With rho = 10 and Bv
    // = 5 it is 15 from C along U, or 15 the other way when g is not positive.
    const Pt second_end = g > 0 ? E + Bv * U : E - (2 * rho + Bv) * U;
    add(second_end, second_end + r.real(36) * dir(phi + r.real(32)));
    add(E, second_end);
  } else if ((q == 2 || q == 5) && f) {
    const double sg = g > 0 ? 1 : -1;
    // A side sign of 0 starts the line like a negative one.
    const Pt start = q == 2 || g <= 0 ? C - (rho * sg) * U : C;
    const Pt end = C + ((Bv + rho) * sg) * U;
    add(start, end);
    const double units = run_settings.units > 0 ? run_settings.units : 1;
    // The shoulder is horizontal and continues away from the start. It is 10 long under units 1
    // and about 0.39 under 25.4; units of zero or less count as 1, so the division holds.
    const double shoulder = (end.x >= start.x ? 1 : -1) * 10 / units;
    add(end, Pt{end.x + shoulder, end.y});
  } else if (q == 2 || q == 5) {
    add(E, g > 0 ? E + Bv * U : E - (2 * rho + Bv) * U);
  } else {  // q == 4
    // Bv near zero starts the line at C; otherwise it starts Bv outside the circle, or inside for
    // a negative Bv.
    const double d = std::fabs(Bv) < 1e-6 ? 0 : Bv + rho;
    const Pt start = C + d * U;
    if (!f || Bv < 0) {
      add(start, E);
    } else {
      const Pt M = 0.5 * (start + E);
      add(start, M);
      add(M, E);
    }
  }
  tbldl.finish(lines);
  if (symbols > 0) {
    // The line table is already complete when this is returned.
    if (st == nullptr) return -4;
    tbsmb.clear();
    // The number of symbols follows from kind and flag; the argument only says whether any are
    // drawn.
    const bool two = q == 1 || (f && q == 2);
    const Pt D = C - rho * U;
    const double a = st->arrow, v = st->half_angle;
    if (st->terminator == 3) {
      circle_item(tbsmb, E, st->circle / 2);
      if (two) circle_item(tbsmb, D, st->circle / 2);
    } else if (st->terminator == 2) {
      slash_item(tbsmb, E, phi, st->arrow / 2);
      if (two) slash_item(tbsmb, D, phi, st->arrow / 2);
    } else if (two) {
      arrow_item(tbsmb, E - a * dir(phi - v), E, E - a * dir(phi + v));
      arrow_item(tbsmb, D + a * dir(phi - v), D, D + a * dir(phi + v));
    } else {
      // With -1 the arrow opens towards C and lies inside the circle; with 1 it opens outwards,
      // along a line that leaves the circle at E.
      const double k = q == 4 || g < 0 || f ? -1 : 1;
      arrow_item(tbsmb, E + (k * a) * dir(phi - v), E, E + (k * a) * dir(phi + v));
    }
    tbsmb.finish(two ? 2 : 1);
  }
  return 0;
}
