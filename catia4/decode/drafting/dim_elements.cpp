/*
 * Reads single facts of a dimension element out of its binary record. Nearly every reader first
 * calls load, which copies the record and supplies the subtype, and returns its status when that
 * is not 0. The subtype gives the family, and the family with the counts in bytes 1 and 5 gives
 * the byte positions of values and tolerances. The datum reader instead follows references between
 * element entries, and the table sizes come from the header and text readers of dim_record.h.
 */
#include "catia4/decode/drafting/dim_elements.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia4/decode/drafting/dim_record.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/run_state.h"

namespace {

// Pi is taken at 32-bit precision, so the factor is 57.2957779 and not 57.2957795; angles compared
// with these results need the same factor.
constexpr double kDegrees = 180 / 3.1415927410125732;

struct Dim_record {
  std::vector<unsigned char> b;
  int subtype = 0;
  int type = 0;
  // The default of 4 is the width of one stored real. The reader below checks nothing itself, so a
  // position has to pass this test first.
  bool has(long at, long n = 4) const { return at >= 0 && at + n <= static_cast<long>(b.size()); }
  double real(long at) const { return read_model_float(b.data() + at); }
};

// The element's record: the cursor's words for a dimension held by it, else
// its kind-2 record.  0, 1994 or 1998.
int load(int model, int element, Dim_record& r) {
  int held_bytes = 0, held_subtype = 0;
  // Words held by the cursor are used as they are, without looking up the element.
  const unsigned char* held = element_cursor_record(91, held_bytes, held_subtype);
  if (held != nullptr) {
    r.b.assign(held, held + held_bytes);
    r.subtype = held_subtype;
    r.type = 91;
    // At least 8 bytes are promised to the callers, which read bytes 1 and 4 to 7 without a test
    // of their own.
    return r.b.size() < 8 ? 1994 : 0;
  }
  const int w = entry_of_element(element);
  if (w < 0) return 1994;
  int zero = 0, error = 0;
  cirtps(model, element, r.type, r.subtype, zero, error);
  if (error != 0) return 1994;
  r.subtype = get_element_subtype(w);
  int bytes = 0, err = 0;
  unsigned char* p = read_element_words(record_of_element(element), 2, 1, bytes, err);
  if (p == nullptr) return err == -9999 ? 1998 : 1994;
  r.b.assign(p, p + bytes);
  std::free(p);
  return r.b.size() < 8 ? 1994 : 0;
}

enum Family { other, linear, angular, radial };
// The families differ in where their values and tolerances lie. A subtype outside these ranges has
// no known positions, and the value and tolerance readers answer it with 5063.
Family family(int subtype) {
  if (subtype >= 16 && subtype <= 18) return linear;
  if (subtype >= 64 && subtype <= 66) return angular;
  if (subtype >= 81 && subtype <= 86) return radial;
  return other;
}

// In a dual record the values come in pairs, so only half of them count when witness slots are
// matched to values.
bool dual(const Dim_record& r) { return r.b[6] == 201; }

// The witness slots counted for the values' positions; -1 beyond the record.
int counted_slots(const Dim_record& r) {
  // A chain of v values has v + 1 ends, and each slot states in a big-endian 16-bit number how
  // many of them it covers. With v = 3 and slots stating 1 and 3, the sum reaches 4 after two
  // slots, so 2 is returned. A number below 1 ends the count early.
  const int v = r.b[5];
  const int w = r.subtype == 16 ? 0 : dual(r) ? v / 2 + 1 : v + 1;
  int slots = 0, sum = 0;
  while (sum < w && slots < w) {
    const long at = 38 + 8L * slots;
    if (!r.has(at, 2)) return -1;
    const int n = static_cast<short>((r.b[at] << 8) | r.b[at + 1]);
    if (n < 1) break;
    sum += n;
    ++slots;
  }
  return slots;
}

// Byte of value i (from 1); -1 when the record is too short to tell.
long value_at(const Dim_record& r, int i) {
  // Values are 8 bytes apart. A linear record with t = 0, v = 3 and two counted slots has value 1
  // at byte 40 + 16 + 24 = 80 and value 2 at byte 88.
  const long t = r.b[1], v = r.b[5];
  switch (family(r.subtype)) {
    case linear: {
      const int k = counted_slots(r);
      return k < 0 ? -1 : 40 + 8L * k + 8 * t + 8 * v + 8L * (i - 1);
    }
    case angular: return 8 * t + 8 * v + (r.subtype == 64 ? 32 : 40) + 8L * (i - 1);
    case radial: {
      const bool bent = r.subtype == 83 || r.subtype == 86;
      return 8 * t + (bent ? 64 : 56) + (dual(r) ? 8 : 0) + 8L * (i - 1);
    }
    default: return -1;
  }
}

}  // namespace

void cirdis(int model, int element, Dim_display& d, int& status) {
  d = Dim_display{};
  // Set before the record is loaded, so these units are there even when the status reports a
  // failure.
  if (run_settings.pt_assoc) d.units[0] = d.units[1] = 1.0;
  Dim_record r;
  status = load(model, element, r);
  if (status != 0) return;
  if (r.type != 91) {
    status = -11;
    return;
  }
  d.standard = r.b[4] != 0 ? 1 : 0;
  int digits = 0;
  if (family(r.subtype) == angular) {
    d.precision_kind = r.b[7];
    digits = r.b[7] == 1 && r.has(23, 1) ? r.b[23] : 0;
  } else {
    digits = r.b[7] & 0x0F;
  }
  double p = 1.0;
  // Together the two loops multiply by 0.1 once per digit: 6 digits make four factors here and two
  // below, about 0.000001. With no digits the precision stays 1.
  for (int g = 0; g < digits / 4; ++g)
    for (int k = 0; k < 4; ++k) p *= 0.1;
  for (int k = 0; k < digits % 4; ++k) p *= 0.1;
  d.precision[0] = p;
  d.precision[1] = 0.0;
}

void cirddl(int model, int element, double point[2], double& angle, double& projection, int& status) {
  Dim_record r;
  status = load(model, element, r);
  // Byte 20 starts the last real used here, so this one test covers the earlier ones too.
  if (status == 0 && !r.has(20)) status = 1994;
  if (status != 0) return;
  point[0] = r.real(8);
  point[1] = r.real(12);
  angle = r.real(16) * kDegrees;
  // The stored angle is relative to the perpendicular of the dimension: a stored 0 with a
  // dimension angle of 30 gives 120.
  projection = r.real(20) * kDegrees + angle + 90;
}

void cirdan(int model, int element, double point[2], double& angle, double& radius, int& status) {
  Dim_record r;
  status = load(model, element, r);
  if (status == 0 && !r.has(24)) status = 1994;
  if (status != 0) return;
  point[0] = r.real(8);
  point[1] = r.real(12);
  angle = r.real(16) * kDegrees;
  radius = r.real(24);
}

void cirdrd(int model, int element, int& kind, int& circle, double point[2], double& angle, double& first,
            double& second, double& second_angle, int& status) {
  Dim_record r;
  status = load(model, element, r);
  if (status != 0) return;
  if (r.subtype < 81 || r.subtype > 87) {
    status = 5996;
    return;
  }
  kind = r.subtype - 80;
  circle = 1;
  const bool bent = kind == 3 || kind == 6;
  // The bent kinds 3 and 6 also read the reals at 32 and 36, so they need the longer record.
  if (!r.has(bent ? 36 : 20)) {
    status = 1994;
    return;
  }
  point[0] = r.real(8);
  point[1] = r.real(12);
  angle = r.real(16) * kDegrees;
  first = r.real(20);
  second = bent ? r.real(36) : 0;
  second_angle = bent ? r.real(32) * kDegrees + angle : 0;
}

void cirdie(int model, int element, int i, int& datum, int& status) {
  status = 0;
  int error = 0;
  select_catia_model(model, nullptr, nullptr, error);
  const int w = error == 0 ? entry_of_element(element) : -1;
  if (w < 0) {
    status = 1994;
    return;
  }
  // References are positions four times the entry number, hence the factor here and the division
  // below. An answer of -1 means there is no i-th reference; other negative ones are read
  // failures.
  int target = find_pointer_of_kind(w * 4, 74, i);
  if (target == -1) {
    status = 5066;
    return;
  }
  if (target < 0) {
    status = 1994;
    return;
  }
  // A missing or unreadable kind-122 reference is no error: the first target then stays the datum.
  const int owner = find_pointer_of_kind(target, 122, 1);
  if (owner >= 0) target = owner;
  // The datum is named as the slots of the block name their elements.
  const int id = element_id_of_entry(target / 4);
  if (id < 1) {
    status = 1994;
    return;
  }
  datum = id;
}

void cirdiv(int model, int element, int i, double& value, int& status) {
  Dim_record r;
  status = load(model, element, r);
  if (status != 0) return;
  if (i < 1 || r.b[5] < i) {
    status = 5996;
    return;
  }
  if (family(r.subtype) == other) {
    status = 5063;
    return;
  }
  const long at = value_at(r, i);
  if (!r.has(at)) {
    status = 1994;
    return;
  }
  // The angular factor is 180 over the same 32-bit pi as kDegrees.
  value = r.real(at) * (family(r.subtype) == angular ? 57.29577791868205 : 1.0);
}

void cirdit(int model, int element, int i, double& lower, double& upper, int& status) {
  Dim_record r;
  status = load(model, element, r);
  if (status != 0) return;
  const int v = r.b[5];
  if (i < 1 || v < i) {
    status = 5996;
    return;
  }
  const Family f = family(r.subtype);
  if (f == other) {
    status = 5063;
    return;
  }
  const long tol_byte = f == linear ? 31 : f == angular ? 20 : 24;
  // A zero flag leaves the status 0 and both tolerances untouched, so the caller must set them
  // beforehand.
  if (!r.has(tol_byte, 1) || r.b[tol_byte] == 0) return;
  const long t = r.b[1];
  long e = 0;
  if (f == linear) {
    const int k = counted_slots(r);
    if (k < 0) {
      status = 1994;
      return;
    }
    e = 2 * t + 4L * v + 10 + 2L * k;
  } else if (f == angular) {
    e = 2 * t + 4L * v + (r.subtype == 64 ? 8 : 10);
  } else {
    e = 2 * t + (r.subtype == 83 || r.subtype == 86 ? 18 : 16) + (dual(r) ? 4 : 0);
  }
  // From word e, right behind the values, come the upper tolerances of all values and then the
  // lower ones. With e = 30 and v = 2, value 1 has its upper at byte 120 and its lower at byte
  // 128.
  const long up = 4 * (e + i - 1), low = 4 * (e + v + i - 1);
  if (!r.has(up) || !r.has(low)) {
    status = 1994;
    return;
  }
  upper = r.real(up);
  lower = r.real(low);
}

void cirdgl(int model, int element, Dim_table_sizes& s, int& status) {
  s = Dim_table_sizes{};
  Dim_record r;
  status = load(model, element, r);
  if (status != 0) return;
  Dim_header h;
  const int rc = dim_graphic_header(r.subtype, r.b.data(), static_cast<int>(r.b.size()), h);
  if (rc != 0) {
    status = rc == -2 ? 5064 : 5063;
    return;
  }
  Dim_texts texts;
  if (dim_graphic_texts(h.kind, h.secondary, h.extension, 0, static_cast<int>(r.b.size()), r.b.data(), texts) != 0) {
    status = 1994;
    return;
  }
  s.witness = h.witness;
  s.linear = h.linear;
  s.circular = h.circular;
  s.fourth = h.fourth;
  s.symbols = h.symbols;
  s.texts = texts.count();
  // The factors are the item sizes that dim_geometry.cpp writes, heading word included, so both
  // must change together. Two witness lines take 5 * 2 + 1 = 11 words.
  s.lengths[0] = 5 * s.witness + 1;
  s.lengths[1] = 5 * s.linear + 1;
  s.lengths[2] = 7 * s.circular + 1;
  s.lengths[3] = 1;
  s.lengths[4] = s.symbols * (h.terminator == 1 ? 8 : h.terminator == 2 ? 5 : 4) + 1;
  s.lengths[5] = 10 * s.texts + 1;
  // Characters are packed eight to a word and rounded up: 9 characters take 2 words.
  for (int n : texts.lengths) s.lengths[5] += (n + 7) / 8;
}
