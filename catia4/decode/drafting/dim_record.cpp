/*
 * Turns a dimension's graphic record into counts and strings in two passes. The header pass sorts
 * the subtype into a kind and counts the lines and terminator symbols. The text pass takes that
 * kind, the secondary number and the extension count back as arguments and lists the texts. In
 * linear records the values sit behind a variable run of witness slots, so the text pass must be
 * given the same extension count that the header pass found.
 */
#include "catia4/decode/drafting/dim_record.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "catia4/decode/drafting/dim_format.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/element_record.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/numbers.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {

// A view of the record that owns nothing. Integers are big-endian, and the readers do no range
// check themselves, so has() comes first.
struct Record {
  const unsigned char* b;
  long size;
  bool has(long at, long n) const { return at >= 0 && at + n <= size; }
  double real(long at) const { return read_model_float(b + at); }
  int u16(long at) const { return (b[at] << 8) | b[at + 1]; }
  // The cast keeps the sign: bytes FF FF give -1, a flag the text pass tests for.
  int s16(long at) const { return static_cast<short>(u16(at)); }
};

int walk_witness_slots(const Record& r, long start, int lines, int* witness) {
  return dim_witness_slots(r.b, static_cast<int>(r.size), start, lines, witness, nullptr);
}

bool dual(const Record& r) { return r.size > 6 && r.b[6] == 201; }

}  // namespace

// A slot takes 8 bytes: a 2-byte run, then a 4-byte length. For 3 lines, runs of 2 and 1 give 2
// slots, and `lengths` gets the first length twice and the second once.
int dim_witness_slots(const unsigned char* record, int size, long start, int lines, int* witness,
                      std::vector<double>* lengths) {
  const Record r{record, size};
  int slots = 0, covered = 0;
  while (covered < lines) {
    const long at = start + 8L * slots;
    if (!r.has(at, 6)) return -1;
    const int n = r.s16(at);
    if (n < 1) break;
    const double length = r.real(at + 2);
    // This adds to the caller's count and does not reset it, so the count must start at zero, as
    // Dim_header's does.
    if (witness && std::fabs(length) > 1e-4) *witness += n;
    if (lengths)
      for (int k = 0; k < n && static_cast<int>(lengths->size()) < lines; ++k) lengths->push_back(length);
    covered += n;
    ++slots;
  }
  return slots;
}

// The block read from the element is owned here and freed on both outcomes. `out` is left
// untouched when the record is too short.
bool read_drafting_standard(std::vector<unsigned char>& out, int bytes) {
  int data = 0;
  if (find_typed_index_entry(1, data) != 0) return false;
  int n = 0, err = 0;
  unsigned char* p = read_element_words(data, 2, 1, n, err);
  if (p == nullptr) return false;
  const bool ok = n >= bytes;
  if (ok) out.assign(p, p + bytes);
  std::free(p);
  return ok;
}

int dim_graphic_header(int subtype, const unsigned char* record, int size, Dim_header& h) {
  h = Dim_header{};
  const Record r{record, size};
  if (!r.has(0, 8)) return -4;
  h.nv = r.b[5];
  const bool f = r.b[4] != 0;
  std::vector<unsigned char> std_record;
  const bool have_standard = read_drafting_standard(std_record, 492);
  // With terminator 1 the threshold stays 0, so no value falls below it and each counted value
  // gets two symbols.
  double threshold = 0;
  if (have_standard) {
    const Record s{std_record.data(), 492};
    if (std_record[15] == 2) {
      h.terminator = 3;
      threshold = 1.1 * s.real(488);
    } else if (std_record[15] == 3) {
      h.terminator = 2;
      // About 1.556 times the slash size: a size of 3 gives a threshold of 4.67, and a shorter
      // value gets no symbols.
      threshold = 2.2 * std::cos(3.14159265358979323846 / 4) * s.real(76);
    }
  }
  const int result = have_standard ? 0 : -3;
  if (subtype >= 16 && subtype <= 18) {
    h.kind = 1;
    const bool is_dual = dual(r);
    if (subtype != 16) {
      // A chain of n values has n + 1 extension lines. Dual records hold each value twice, so 4
      // values there mean 2 measured lengths and 3 lines.
      h.extension = is_dual ? h.nv / 2 + 1 : h.nv + 1;
      if (walk_witness_slots(r, 38, h.extension, &h.witness) < 0) return -4;
    }
    h.linear = 1;
    // The primary values: every value, or every second one in dual
    // dimensioning.
    int slots = subtype == 16 ? 0 : walk_witness_slots(r, 38, h.extension, nullptr);
    // hh counts 2-byte units: the slots start at byte 38, unit 19, and each takes 4 units.
    const int hh = 19 + 4 * slots;
    const int b1 = r.b[1];
    // In 4-byte words: round up behind the witness slots, then skip one 8-byte text slot per value
    // and free text. With one value, one witness slot and no free text, hh is 23, the rounded word
    // is 12, and v0 is 14, byte 56.
    const long v0 = (hh + 1) / 2 + 2L * (b1 + h.nv);
    for (int i = 0; i < h.nv; i += is_dual ? 2 : 1) {
      const long at = 4 * (v0 + 2L * i);
      if (!r.has(at, 4)) return -4;
      h.symbols += std::fabs(r.real(at)) < threshold ? 0 : 2;
    }
    return result;
  }
  if ((subtype >= 32 && subtype <= 34) || subtype == 50 || subtype == 112) return -2;
  if (subtype >= 64 && subtype <= 66) {
    h.kind = 4;
    h.secondary = subtype;
    h.circular = 1;
    h.symbols = 2 * h.nv;
    // Angular records carry one run for all lines: it counts only when byte 31 equals nv + 1 and
    // its length is not zero. Otherwise there are neither extension nor witness lines.
    if (subtype != 64 && r.has(28, 8) && r.b[31] == h.nv + 1 && r.real(32) != 0) h.extension = h.nv + 1;
    h.witness = h.extension;
    return result;
  }
  if (subtype >= 81 && subtype <= 86) {
    const int q = subtype - 80;
    h.kind = 5;
    h.secondary = q;
    // q 3 and 6 have two lines whatever f is; the other q values have two only when f is set.
    h.linear = q == 3 || q == 6 || (f && q != 3 && q != 6) ? 2 : 1;
    h.symbols = q == 1 || (f && q == 2) ? 2 : 1;
    return result;
  }
  log_error("Error: Dimension has unknown secondary type of %d\n", subtype);
  return -3;
}

int dim_graphic_texts(int kind, int secondary, int extension_lines, int mode, int size, const unsigned char* record,
                      Dim_texts& t) {
  t = Dim_texts{};
  if (kind != 1 && kind != 4 && kind != 5) return -2;
  const Record r{record, size};
  if (!r.has(0, 32)) return -4;
  const int nv = r.b[5];
  int b1 = r.b[1];
  const bool is_dual = dual(r);
  int precision = 0, tolerance = 0;
  long v0 = 0, slot_start = 0;
  if (kind == 1) {
    precision = r.b[7] & 0x0F;
    tolerance = r.b[31];
    const int slots = walk_witness_slots(r, 38, extension_lines, nullptr);
    if (slots < 0) return -4;
    const int hh = 19 + 4 * slots;
    slot_start = 2L * hh;
    v0 = (hh + 1) / 2 + 2L * (b1 + nv);
  } else if (kind == 4) {
    // A byte 7 other than 1 is handed on negated, so 3 becomes precision -3.
    precision = r.b[7] == 1 ? r.b[23] : -r.b[7];
    tolerance = r.b[20];
    v0 = (secondary == 64 ? 8 : 10) + 2L * (b1 + nv);
  } else {
    precision = r.b[7] & 0x0F;
    tolerance = r.b[24];
    v0 = (secondary == 3 || secondary == 6 ? 16 : 14) + 2L * b1 + (is_dual ? 2 : 0);
  }
  const int tm = tolerance % 16;
  std::vector<double> values(static_cast<size_t>(nv)), upper(static_cast<size_t>(nv)), lower(static_cast<size_t>(nv));
  for (int i = 0; i < nv; ++i) {
    const long at = 4 * (v0 + 2L * i);
    if (!r.has(at, 4)) return -4;
    // Angles are stored in radians and shown in degrees. The tolerances below are read without
    // this factor.
    values[static_cast<size_t>(i)] = r.real(at) * (kind == 4 ? 57.29577791868205 : 1.0);
    if (tolerance != 0) {
      const long u = 4 * (v0 + 2L * nv + i), l = 4 * (v0 + 2L * nv + nv + i);
      if (!r.has(u, 4) || !r.has(l, 4)) return -4;
      upper[static_cast<size_t>(i)] = r.real(u);
      lower[static_cast<size_t>(i)] = r.real(l);
    }
  }
  // v0 was computed with the stored b1, so dropping a lone free text here does not move the values
  // or tolerances.
  if (tm == 2 && b1 == 1) b1 = 0;
  // For a single value, mode 2 turns deviations into limits: 25 with 0.1 and -0.1 becomes 25.1 and
  // 24.9, later written with a blank instead of a sign.
  if (tm == 2 && nv == 1 && tolerance != 0) {
    upper[0] += values[0];
    lower[0] += values[0];
  }
  // This is the exact number of texts: a radial value adds a symbol text, and a tolerance adds two
  // texts per value. Two radial values with tolerances and one free text give 4 + 1 + 4 = 9.
  const int count = nv * (kind == 5 ? 2 : 1) + b1 + (tolerance != 0 ? 2 * nv : 0);
  const bool full = mode == 1;
  try {
    t.lengths.reserve(static_cast<size_t>(count));
    if (full) {
      t.kinds.reserve(static_cast<size_t>(count));
      t.chars.reserve(256);
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  auto slot_flag = [&](int i) { return r.has(slot_start + 8L * i, 2) ? r.s16(slot_start + 8L * i) : 0; };
  auto slot_position = [&](int i) { return r.has(slot_start + 8L * i + 2, 4) ? r.real(slot_start + 8L * i + 2) : 0.0; };
  auto add = [&](const std::string& text, int text_kind) {
    t.lengths.push_back(static_cast<int>(text.size()));
    if (full) {
      t.kinds.push_back(text_kind);
      t.chars += text;
    }
  };
  // A formatted number, or the formatter's failure.
  int failure = 0;
  // The formatter hands over its buffer, which is copied and released here. A failure returns an
  // empty string and is only acted on after the value loop stops.
  auto number = [&](double v, int unit) -> std::string {
    int length = 0;
    char* text = nullptr;
    const int rc = format_dim_number(kind, v, precision, unit, 1, length, &text);
    if (rc != 0) {
      failure = rc;
      return std::string();
    }
    std::string s(text, static_cast<size_t>(length));
    gco_free(text);
    return s;
  };
  try {
    for (int i = 0; i < nv && failure == 0; ++i) {
      // In dual records the odd indexes are the secondary values, formatted in unit 2.
      const int unit = is_dual && i % 2 == 1 ? 2 : 1;
      const double v = values[static_cast<size_t>(i)];
      std::string text = number(v, unit);
      int value_kind = 1;
      // The leading blanks leave room for the symbol text added next, because placement gives both
      // the same origin.
      if (kind == 5) text = (secondary <= 3 ? "  " : " ") + text;
      // Flag -1 marks a value as 11, and its tolerances then move from 2, 3 and 4 to 12, 13 and
      // 14.
      if (kind == 1 && slot_flag(i) == -1) value_kind = 11;
      add(text, value_kind);
      if (kind == 5) add(secondary >= 4 ? std::string("R") : std::string(1, static_cast<char>(0xF5)), 51);
      if (tolerance != 0) {
        const double tu = upper[static_cast<size_t>(i)], tl = lower[static_cast<size_t>(i)];
        // Deviations equal in size within 1e-5 share one symbol and one number, except in mode 2,
        // where both limits are written.
        if (std::fabs(std::fabs(tl) - std::fabs(tu)) >= 1e-5 || tm == 2) {
          const int up = value_kind == 11 ? 12 : 2;
          add((tm == 2 ? ' ' : '+') + number(tu, unit), up);
          add((tm == 2 ? ' ' : '-') + number(tl, unit), up == 12 ? 13 : 3);
        } else {
          const int sym = value_kind == 11 ? 14 : 4;
          add(std::string(1, static_cast<char>(0xF0)), sym);
          add(" " + number(tl, unit), sym == 14 ? 14 : 4);
        }
      }
    }
    if (failure != 0) {
      t = Dim_texts{};
      return failure;
    }
    // Free texts, each a length byte and its characters, behind the
    // tolerances.
    long at = 4 * (v0 + 4L * nv);
    // The second word of the last value, whose first two bytes give the kinds of the first two
    // free texts in angular and radial records.
    const long kinds_at = 4 * (v0 + 2L * (nv - 1)) + 4;
    for (int i = 0; i < b1; ++i) {
      // A length that runs past the record is cut to the bytes left. A text wholly beyond it
      // becomes empty but still gets an entry, so the number of texts stays as counted.
      int n = at < r.size ? r.b[at] : 0;
      if (at + 1 + n > r.size) n = static_cast<int>(std::max(0L, r.size - at - 1));
      std::string text;
      if (n > 0) text.assign(reinterpret_cast<const char*>(r.b + at + 1), static_cast<size_t>(n));
      if (model_form_is_mvs() && n > 0)
        ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(text.data()), n, 0);
      at += 1 + n;
      int text_kind = -9;
      if (kind == 1) {
        // Slots of free texts follow those of the values. With flag 1 and values at positions 10
        // and 50, a text at 4 gets kind 5, one at 30 gets -9 and one at 62 gets 6.
        const int flag = slot_flag(nv + i);
        const double p = slot_position(nv + i);
        if (flag == -1) text_kind = 71;
        else if (flag == 3) text_kind = 72;
        else if (flag == 1) text_kind = p < slot_position(0) ? 5 : p <= slot_position(nv - 1) ? -9 : 6;
      } else if (i >= 2) {
        text_kind = 5;
      } else {
        auto by_byte = [&](int k) {
          const int c = r.has(kinds_at + k, 1) ? r.b[kinds_at + k] : 0;
          return c == 1 ? 5 : c == 2 ? 6 : -9;
        };
        text_kind = by_byte(i);
        // A single radial text whose first byte sets no kind but whose second byte is 1 goes
        // behind the value.
        if (kind == 5 && b1 == 1 && by_byte(0) == -9 && by_byte(1) == 5) text_kind = 6;
      }
      add(text, text_kind);
    }
    if (full && kind == 1) {
      t.positions.assign(t.lengths.size(), 0.0);
      // Positions follow slot order, values first and then free texts, and not the order of
      // `lengths`, where tolerances come in between. Readers must count slots separately.
      for (int i = 0; i < static_cast<int>(t.positions.size()) && i < nv + b1; ++i)
        t.positions[static_cast<size_t>(i)] = slot_position(i);
    }
  } catch (const std::bad_alloc&) {
    t = Dim_texts{};
    return -1;
  }
  return 0;
}
