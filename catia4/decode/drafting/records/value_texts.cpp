#include "catia4/decode/drafting/records/value_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "catia4/decode/drafting/records/annotation_texts.h"
#include "catia4/decode/drafting/records/dim_params.h"
#include "catia4/decode/drafting/records/text_items.h"
#include "catia4/file/input_kind.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kPi = 3.141592654;
constexpr double kInch = 0.03937;
constexpr double kLimit = 1e15;  // larger magnitudes are not written as dimension values

int digits(double magnitude) {
  int n = 1;
  for (double t = std::floor(magnitude); t >= 10 && n < 20; t /= 10) ++n;
  return n;
}

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n < 127 ? n : 127) : 0);
}

// convert: apply the unit conversion of lengths (angle pieces do not).
int number_text(double value, int format, int ptype, double precision, int mark, bool convert, Piece_text& out) {
  out = Piece_text{};
  double d = value;
  if (convert) {
    const double units = run_settings.units;
    if (run_settings.pt_assoc) {
      if (std::fabs(units - 1) >= 0.001) d = format == 1 ? value * kInch : value;
      else d = format == 3 ? value / kInch : value;
      if (run_settings.debug_level == 10)
        log_debug("value = %f, dimval = %f, units = %f, unit = %d\n", value, d, units, format);
    } else if (format == 3) {
      d = value / kInch;
    }
  }
  if (!std::isfinite(d) || std::fabs(d) >= kLimit || !std::isfinite(precision)) return -3;
  const bool negative = d < 0;
  const double mag = std::fabs(d);
  if (ptype == 1) {
    int i = 0;
    for (double p = precision; p > 0 && p < 1 && i < 15; p *= 10) ++i;
    double m = std::floor(mag * std::pow(10.0, i) + 0.5);
    int l = i;
    while (l > 0 && std::fmod(m, 10.0) == 0) {
      m /= 10;
      --l;
    }
    // The digits of the rounded number (9.999 at 0.01 is 10).
    const int len = digits(m / std::pow(10.0, l));
    const int n = len + l + (l > 0 ? 1 : 0);
    out.text = printed("%*.*f", n, l, negative ? -(m / std::pow(10.0, l)) : m / std::pow(10.0, l));
    if (l > 0 && mark == 2) {
      const size_t at = static_cast<size_t>(len + (negative ? 1 : 0));
      if (at < out.text.size() && out.text[at] == '.') out.text[at] = ',';
    }
    out.pieces = {n};
    out.kinds = {'n'};
    return 0;
  }
  if (!(precision >= 1) || precision > 1e6) return -3;
  long q = std::lround(precision);
  double g = std::floor(mag);
  long p = static_cast<long>(std::floor(q * (mag - g) + 0.5));
  if (p >= q) {
    // A numerator that rounds up to the denominator carries into the whole part.
    g += 1;
    p = 0;
  }
  reduce_fraction(p, q);
  const int len = digits(g);
  if (p >= 1) {
    const int o = digits(static_cast<double>(p)), c = digits(static_cast<double>(q));
    if (g != 0) {
      out.text = printed("%*.0f%*.0f%*.0f", len, negative ? -g : g, o, static_cast<double>(p), c, static_cast<double>(q));
      out.pieces = {0, len, o, c};
      out.kinds = {'n', 'n', 'p', 'q'};
    } else {
      out.text = printed("%*.0f%*.0f", o, negative ? -static_cast<double>(p) : static_cast<double>(p), c,
                         static_cast<double>(q));
      out.pieces = {0, o, c};
      out.kinds = {'n', 'p', 'q'};
    }
    return 0;
  }
  out.text = printed("%*.0f", len, negative ? -g : g);
  out.pieces = {len};
  out.kinds = {'n'};
  return 0;
}

void append(Piece_text& to, const Piece_text& from) {
  to.text += from.text;
  to.pieces.insert(to.pieces.end(), from.pieces.begin(), from.pieces.end());
  to.kinds.insert(to.kinds.end(), from.kinds.begin(), from.kinds.end());
}

void append_mark(Piece_text& to, unsigned char mark) {
  to.text += static_cast<char>(mark);
  to.pieces.push_back(1);
  to.kinds.push_back('m');
}

// Drops the sign a part formatter printed: the angle's own sign leads.
Piece_text unsigned_part(double v, int ptype, double precision, int mark, int& rc) {
  Piece_text t;
  rc = number_text(std::fabs(v), 1, ptype, precision, mark, false, t);
  return t;
}

}  // namespace

void reduce_fraction(long& numerator, long& denominator) {
  const long a = denominator, b = numerator;
  const long k = a < b ? a : b;
  if (k < 2) return;
  long c = 1;
  for (long i = k; i >= 2; --i)
    if (a % i == 0 && b % i == 0) {
      c = i;
      break;
    }
  if (c > 1) {
    numerator /= c;
    denominator /= c;
  }
}

double piece_width(int n, double h) { return 0.2 * h * (n - 1) + 0.7285714 * h * n; }

int format_number_text(double value, int format, int precision_type, double precision, int mark, Piece_text& out) {
  return number_text(value, format, precision_type, precision, mark, true, out);
}

int format_angle_text(double angle, int format, int ptype, double precision, int mark, Piece_text& out) {
  out = Piece_text{};
  if (!std::isfinite(angle)) return -3;
  const double e = ptype == 1 ? precision / 2 : (precision != 0 ? 1 / (2 * precision) : 0);
  if (format == 9) {
    const int rc = number_text(angle, 1, ptype, precision, mark, false, out);
    return rc != 0 ? rc - 10 : 0;
  }
  const double a = angle / kPi * 180;
  if (format == 8) {
    const int rc = number_text(a, 1, ptype, precision, mark, false, out);
    if (rc != 0) return rc - 10;
    append_mark(out, DEGREE_MARK);
    return 0;
  }
  double f = std::floor(std::fabs(a));
  double g = (std::fabs(a) - f) * 60;
  double h = 0;
  if (std::fabs(60 - g) < e) g = 0, f += 1;
  if (format == 6) {
    const double whole = std::floor(g);
    h = (g - whole) * 60;
    g = whole;
    if (std::fabs(h - 60) < e) {
      h = 0;
      g = whole + 1;
    }
    if (g >= 60) g -= 60, f += 1;
    // Seconds that round away at the precision are not shown as 0".
    if (h < e) h = 0;
  }
  if (g < e) g = 0;
  if (a < 0) out.text = '-';
  int rc = 0;
  append(out, unsigned_part(f, ptype, precision, mark, rc));
  if (rc != 0) return rc - 20;
  append_mark(out, DEGREE_MARK);
  if (g != 0) {
    append(out, unsigned_part(g, ptype, precision, mark, rc));
    if (rc != 0) return rc - 30;
    append_mark(out, MINUTE_MARK);
  }
  if (h != 0) {
    append(out, unsigned_part(h, ptype, precision, mark, rc));
    if (rc != 0) return rc - 40;
    append_mark(out, SECOND_MARK);
  }
  return 0;
}

namespace {
// Adds a text's non-empty pieces (all after the first when keep_first) of
// height h; the count of pieces added.
int add_pieces(const Piece_text& t, double h, bool keep_first, std::vector<Text_piece>& pieces, std::string& text) {
  int count = 0;
  for (size_t i = 0; i < t.pieces.size(); ++i) {
    if (t.pieces[i] == 0 && !(keep_first && i == 0)) continue;
    pieces.push_back(Text_piece{t.pieces[i], piece_width(t.pieces[i], h), i < t.kinds.size() ? t.kinds[i] : 'n'});
    ++count;
  }
  text += t.text;
  return count;
}
}  // namespace

int build_value_texts(int element, Value_texts& out) {
  out = Value_texts{};
  double h0 = 0;
  {
    Sub_record_view texts(element, 165);
    if (!texts.ok()) return -2;
    h0 = texts.real_at(8);
    if (texts.outside()) return ANN_OUTSIDE_RECORD;
  }
  Dim_values v;
  int rc = get_dim_values(element, v);
  if (rc != 0) return rc - 10;
  int kind = 0, subkind = 0;
  rc = annotation_kind(element, kind, subkind);
  if (rc != 0) return rc - 20;
  int dual = 0;
  rc = get_dual_value_flag(element, dual);
  if (rc != 0) return rc - 30;
  const bool separator = kind == 6 && (v.count == 4 || (v.count == 2 && !dual));
  out.count = v.count;
  out.text_code = v.text_code;
  // The chain sign of linked distances and angles.
  char prefix = 0;
  if (kind == 1 || kind == 3) {
    int linked = 0;
    Chain_display cd;
    int direction = 0;
    if (ann_record160_flag(element, linked) == 0 && linked && get_chain_display(element, cd) == 0 && cd.byte0 > 1 &&
        get_chain_direction(element, direction) == 0 && !(cd.byte0 == 2 && direction == 2))
      prefix = direction == 1 ? '-' : '+';
  }
  auto value_mark = [&](int i) {
    if (kind == 6) {
      if (v.count == 4) return i >= 2 ? v.dual_mark : v.mark;
      if (v.count == 2) return i == 1 && dual ? v.dual_mark : v.mark;
      return v.mark;
    }
    return i > 0 ? v.dual_mark : v.mark;
  };
  auto angular = [&](int i) { return kind == 3 || (kind == 6 && is_angular_format(v.format[i])); };
  for (int i = 0; i < v.count; ++i) {
    Piece_text t;
    rc = angular(i) ? format_angle_text(v.value[i], v.format[i], v.precision_type[i], v.precision[i], value_mark(i), t)
                    : format_number_text(v.value[i], v.format[i], v.precision_type[i], v.precision[i], value_mark(i), t);
    if (rc != 0) return rc - 40;
    const double h = h0 * v.height[i];
    out.precision_type[i] = v.precision_type[i];
    out.height[i] = h;
    out.value_offset[i] = out.text.size();
    if (prefix) {
      out.text += prefix;
      // The sign counts in the value's first piece.
      Piece_text signed_text = t;
      for (int& n : signed_text.pieces)
        if (n > 0) {
          ++n;
          break;
        }
      t = signed_text;
    }
    int n = add_pieces(t, h, false, out.pieces, out.text);
    const bool third_of_four = kind == 6 && v.count == 4 && i == 2;
    const bool last = kind == 6 && separator && i == v.count - 1;
    if (third_of_four || last) {
      out.text += static_cast<char>(CHAMFER_SEPARATOR);
      out.pieces.push_back(Text_piece{1, piece_width(1, h), 'm'});
      ++n;
    }
    out.piece_count[i] = n;
  }
  out.value_offset[v.count] = out.text.size();
  // Tolerances: upper and lower of value 1, then of value 2.
  out.tolerance_count = v.tolerance_count;
  for (int k = 0; k < v.tolerance_count && k < 4; ++k) {
    const int i = k / 2;
    const double tv = k % 2 == 0 ? v.upper[i] : v.lower[i];
    Piece_text t;
    rc = angular(i) ? format_angle_text(std::fabs(tv), v.format[i], v.precision_type[i], v.precision[i], value_mark(i), t)
                    : format_number_text(std::fabs(tv), v.format[i], v.precision_type[i], v.precision[i],
                                         value_mark(i), t);
    if (rc != 0) return rc - 40;
    // Every tolerance is written with its sign, which its first piece counts:
    // "+" for upper tolerances, the number's own sign for lower ones.
    const bool minus = k % 2 == 1 && tv < 0;
    t.text.insert(t.text.begin(), minus ? '-' : '+');
    if (!t.pieces.empty()) ++t.pieces[0];
    const double h = 0.7 * h0 * v.height[i];
    out.tolerance_height[k] = h;
    out.tolerance_offset[k] = out.tolerance_text.size();
    out.tolerance_piece_count[k] = add_pieces(t, h, true, out.tolerance_pieces, out.tolerance_text);
  }
  out.tolerance_offset[out.tolerance_count < 4 ? out.tolerance_count : 4] = out.tolerance_text.size();
  return 0;
}

int get_annotation_texts(int element, Side_text texts[12]) {
  static const int roles[12] = {3, 4, 6, 2, 5, 14, 15, 17, 13, 16, 10, 11};
  for (int i = 0; i < 12; ++i) {
    texts[i] = Side_text{};
    texts[i].role = roles[i];
  }
  Sub_record_view r(element, 165);
  if (!r.ok()) return -2;
  const double h0 = r.real_at(8);
  if (r.outside()) return ANN_OUTSIDE_RECORD;
  Text_items items(r);
  Text_item item;
  while (items.next(item)) {
    for (int i = 0; i < 12; ++i) {
      if (item.role != roles[i]) continue;
      Side_text& t = texts[i];
      t.chars = item.chars;
      t.graphism = item.graphism;
      t.width = item.chars * item.factor * 0.7285714 * h0 + (item.chars - 1) * 0.2 * h0;
      t.height = item.factor * h0;
      t.text.assign(reinterpret_cast<const char*>(item.text), static_cast<size_t>(item.chars));
    }
  }
  return 0;
}

int get_display_format_names(int graphism, const int formats[6], std::string& graphism_name, std::string names[6]) {
  static const char* const table[14] = {"NUM.DIMM", "NUM,DIMM", "NUM.DINC", "NUM.DIMP", "ANS.DIMM",
                                        "NUM.ADMS", "NUM,ADMS", "INC.ADMS", "NUM.ARAD", "DISTMM  ",
                                        "DISTINCH", "ANGLEDEC", "ANGLEDMS", "FEET-INC"};
  graphism_name = graphism_name_of(graphism);
  for (int k = 0; k < 6; ++k) {
    const int c = formats[k];
    names[k] = (c >= 1 && c <= 14) ? table[c - 1] : "";
  }
  return 0;
}

int get_chamfer_text_gap(int, double& gap) {
  gap = 1.75;
  return 0;
}

namespace {

// What the measure and the joined block both read.
struct Text_parts {
  Value_texts v;
  Side_text side[12];
  Value_text_params p;
  int dual = 0, kind = 0, subkind = 0;
  double g = 0;  // the gap
  double G = 0;  // the chamfer gap factor, when it applies
  bool chamfer_gap = false;
  double value_width[4] = {}, tol_width[4] = {};

  const Side_text* find(int role) const {
    for (const Side_text& t : side)
      if (t.role == role && t.chars > 0) return &t;
    return nullptr;
  }
  double w(int role) const { return find(role) ? find(role)->width : 0.0; }
  double h(int role) const { return find(role) ? find(role)->height : 0.0; }
  bool separator_piece(int i, int k) const {
    return chamfer_gap && k == v.piece_count[i] - 1 && (i == v.count - 1 || (v.count == 4 && i == 2));
  }
};

int load_parts(int element, Text_parts& t) {
  int rc = build_value_texts(element, t.v);
  if (rc != 0) return rc - 10;
  rc = get_annotation_texts(element, t.side);
  if (rc != 0) return rc - 20;
  rc = get_value_text_params(element, t.p);
  if (rc != 0) return rc - 30;
  rc = get_dual_value_flag(element, t.dual);
  if (rc != 0) return rc - 40;
  rc = annotation_kind(element, t.kind, t.subkind);
  if (rc != 0) return rc - 50;
  const double units = catia_model_units();
  t.g = t.p.b != 0 ? t.p.b : (units > 0 ? 2 / units : 2);
  t.chamfer_gap = t.kind == 6 && !t.dual && (t.v.count == 2 || t.v.count == 4);
  if (t.chamfer_gap) {
    get_chamfer_text_gap(element, t.G);
    if (t.G < 0) t.G = 0;
  }
  size_t at = 0;
  for (int i = 0; i < t.v.count; ++i)
    for (int k = 0; k < t.v.piece_count[i] && at < t.v.pieces.size(); ++k, ++at)
      t.value_width[i] += t.separator_piece(i, k) ? t.G : t.v.pieces[at].width;
  at = 0;
  for (int k = 0; k < t.v.tolerance_count && k < 4; ++k)
    for (int j = 0; j < t.v.tolerance_piece_count[k] && at < t.v.tolerance_pieces.size(); ++j, ++at)
      t.tol_width[k] += t.v.tolerance_pieces[at].width;
  return 0;
}

void line_widths(const Text_parts& t, double& line1, double& line2) {
  line1 = t.w(3) + t.w(10) + t.value_width[0] + t.w(6) + std::max(t.tol_width[0], t.tol_width[1]) + t.w(11) + t.w(4);
  if (t.w(10) > 0 || t.w(11) > 0) line1 += t.p.a;
  line2 = t.dual ? t.value_width[1] + t.w(14) + t.w(17) + std::max(t.tol_width[2], t.tol_width[3]) + t.w(15) : 0.0;
  if (t.chamfer_gap) {
    // Values 1 and 3 on one line, 2 and 4 on the other (of a 4-value chamfer).
    if (t.v.count == 4) {
      line1 = 1.714 * t.G + t.value_width[0] + t.value_width[2];
      line2 = 1.714 * t.G + t.value_width[1] + t.value_width[3];
    } else {
      line1 = 1.714 * t.G + t.value_width[0] + t.value_width[1];
    }
  }
}

}  // namespace

int measure_value_text(int element, double& width, double& height) {
  width = height = 0;
  Text_parts t;
  const int rc = load_parts(element, t);
  if (rc != 0) return rc;
  double line1 = 0, line2 = 0;
  line_widths(t, line1, line2);
  width = std::max(line1, line2);
  const Value_texts& v = t.v;
  const double g = t.g, G = t.G;
  const double h1 = v.height[0], h2 = v.height[1], h3 = v.height[2], h4 = v.height[3];
  double hv = t.dual ? h1 + h2 + 2 * g : h1 + g;
  if (t.kind == 6) {
    if (v.count == 1) hv = h1 + g;
    else if (v.count == 2 && t.dual) hv = h1 + h2 + 2 * g;
    else if (v.count == 2) hv = std::max({G, h1, h2}) + g;
    else if (v.count == 4) hv = std::max({G, h1, h3}) + std::max({G, h2, h4}) + 2 * g;
  }
  const double t1 = v.tolerance_height[0], t3 = v.tolerance_height[2];
  double ht = 2.5 * t1 + 0.05 * g;
  if (t3 != 0) ht += 2.5 * t3 + 0.05 * g;
  auto term = [&](int role) { return t.h(role) != 0 ? t.h(role) + g : 0.0; };
  const double sides[5] = {term(3) + term(14), term(10), term(6) + term(17), term(11), term(4) + term(15)};
  double largest = std::max(hv, ht);
  for (double s : sides) largest = std::max(largest, s);
  height = 2 * (t.h(2) + t.h(13) + t.h(5) + t.h(16)) + largest;
  return 0;
}

int build_dim_text_block(int element, Dim_text_block& b) {
  b = Dim_text_block{};
  Text_parts t;
  const int rc = load_parts(element, t);
  if (rc != 0) return rc;
  const Value_texts& v = t.v;
  const int code = v.text_code;
  auto stacked = [](const Text_piece& p, int base) {
    return p.kind == 'p' ? base + 400 : (p.kind == 'q' ? base + 500 : base);
  };
  auto add = [&](int length, int pcode, double height, double width) {
    b.pieces.push_back(Joined_piece{length, pcode, code, height, width});
  };
  std::vector<size_t> value_first(5, 0);
  {
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
      value_first[static_cast<size_t>(i)] = at;
      if (i < v.count) at += static_cast<size_t>(v.piece_count[i]);
    }
  }
  auto add_value = [&](int i, int base, int separator_code) {
    if (i >= v.count) return;
    b.text.append(v.text, v.value_offset[i], v.value_offset[i + 1] - v.value_offset[i]);
    for (int k = 0; k < v.piece_count[i]; ++k) {
      const size_t at = value_first[static_cast<size_t>(i)] + static_cast<size_t>(k);
      if (at >= v.pieces.size()) break;
      const Text_piece& p = v.pieces[at];
      if (separator_code && t.separator_piece(i, k)) add(p.length, separator_code, v.height[i], t.G);
      else add(p.length, stacked(p, base), v.height[i], p.width);
    }
  };
  std::vector<size_t> tol_first(5, 0);
  {
    size_t at = 0;
    for (int k = 0; k < 4; ++k) {
      tol_first[static_cast<size_t>(k)] = at;
      if (k < v.tolerance_count) at += static_cast<size_t>(v.tolerance_piece_count[k]);
    }
  }
  auto add_tolerances = [&](int i) {
    for (int k = 2 * i; k < 2 * i + 2 && k < v.tolerance_count; ++k) {
      b.text.append(v.tolerance_text, v.tolerance_offset[k], v.tolerance_offset[k + 1] - v.tolerance_offset[k]);
      for (int j = 0; j < v.tolerance_piece_count[k]; ++j) {
        const size_t at = tol_first[static_cast<size_t>(k)] + static_cast<size_t>(j);
        if (at >= v.tolerance_pieces.size()) break;
        const Text_piece& p = v.tolerance_pieces[at];
        add(p.length, stacked(p, k % 2 == 0 ? 2 : 3), v.tolerance_height[k], p.width);
      }
    }
  };
  auto add_side = [&](int role, int pcode) {
    if (const Side_text* s = t.find(role)) {
      add(s->chars, pcode, s->height, s->width);
      b.text += s->text;
    }
  };
  // The characters follow the pieces: each value, tolerance and side text
  // goes in where its pieces do.
  const bool chamfer_lines = t.kind == 6 && !t.dual && v.count >= 2;
  add_value(0, 1, 0);
  if (chamfer_lines) add_value(1, 101, 117);
  add_tolerances(0);
  add_side(10, 15);
  add_side(11, 16);
  add_side(3, 7);
  add_side(4, 8);
  add_side(6, 11);
  add_side(2, 9);
  add_side(5, 10);
  if (t.dual) {
    b.dual_start = static_cast<int>(b.pieces.size());
    add_value(1, 1, 0);
    add_tolerances(1);
    add_side(14, 7);
    add_side(15, 8);
    add_side(17, 11);
    add_side(13, 9);
    add_side(16, 10);
  } else if (chamfer_lines && v.count == 4) {
    add_value(2, 201, 0);
    add_value(3, 201, 217);
  }
  line_widths(t, b.line_width[0], b.line_width[1]);

  const double h1 = v.height[0], h2 = v.height[1], h3 = v.height[2], h4 = v.height[3], G = t.G;
  auto stack_factor = [&](int i) { return v.precision_type[i] == 2 ? 2.5 : 1.0; };
  double va = h1 * stack_factor(0);
  double vb = t.dual ? h2 * stack_factor(1) : 0.0;
  if (t.kind == 6) {
    if (v.count == 1) va = h1, vb = 0;
    else if (v.count == 2 && t.dual) va = h1, vb = h2;
    else if (v.count == 2) va = std::max({G, h1, h2}), vb = 0;
    else if (v.count == 4) va = std::max({G, h1, h3}), vb = std::max({G, h2, h4});
  }
  const double ta = (v.tolerance_height[0] * 2.5 + 0.05 * t.p.b) * stack_factor(0);
  const double tb = t.dual ? (v.tolerance_height[2] * 2.5 + 0.05 * t.p.b) * stack_factor(1) : 0.0;
  b.above = std::max({va, ta, t.h(3), t.h(4), t.h(6), t.h(10), t.h(11)}) + 3 * (t.h(2) + t.h(5));
  b.below = std::max({vb, tb, t.h(14), t.h(15), t.h(17)}) + 3 * (t.h(13) + t.h(16));
  return 0;
}
