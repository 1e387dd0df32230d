// The node layouts of the schema the transmit files declare and the text
// of a node.  The layouts follow the XT Format Reference; the fields the
// newer editions add for later modeller versions (meshes, lattices,
// polylines, indexed transmit, compound bodies, field names, transform
// precision, the fin owner of attribute definitions) are not part of this
// schema and are not written.
#include "platform/parasolid/api/kernel_xt.h"

#include <algorithm>
#include <charconv>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"

namespace {

struct Layout {
  int type;
  const char* fields;
};

// Curves and surfaces begin with node id, attributes, owner, next,
// previous, geometric owner and sense.
const Layout layouts[] = {
    {XT_ASSEMBLY, "dpppppppffpppupup"},
    {XT_INSTANCE, "dpuppppppp"},
    {XT_BODY, "dppppppffpppupuuppppppp"},
    {XT_SHELL, "dpppppppp"},
    {XT_FACE, "dpfpppppcppppp"},
    {XT_LOOP, "dpppp"},
    {XT_EDGE, "dpfppppppp"},
    {XT_FIN, "pppppppppc"},
    {XT_VERTEX, "dpppppfp"},
    {XT_REGION, "dpppppc"},
    {XT_POINT, "dppppv"},
    {XT_LINE, "dpppppcvv"},
    {XT_CIRCLE, "dpppppcvvvf"},
    {XT_ELLIPSE, "dpppppcvvvff"},
    {XT_BSPLINE_VERTICES, "*f"},
    {XT_PLANE, "dpppppcvvv"},
    {XT_CYLINDER, "dpppppcvvfv"},
    {XT_CONE, "dpppppcvvfffv"},
    {XT_SPHERE, "dpppppcvfvv"},
    {XT_TORUS, "dpppppcvvffv"},
    {XT_SWEPT_SURF, "dpppppcpvf"},
    {XT_SPUN_SURF, "dpppppcpvvvvffvf"},
    {XT_LIST, "dpppudddppdl"},
    {XT_POINTER_LIS_BLOCK, "dp*p"},
    {XT_ATT_DEF_ID, "*c"},
    {XT_ATTRIB_DEF, "ppduuuuuuuulllllllllllll*u"},
    {XT_ATTRIBUTE, "dpppppp*p"},
    {XT_INT_VALUES, "*d"},
    {XT_REAL_VALUES, "*f"},
    {XT_CHAR_VALUES, "*c"},
    {XT_VECTOR_VALUES, "*v"},
    {XT_TRANSFORM, "dpppfffffffffvfdv"},
    {XT_B_SURFACE, "dpppppcpp"},
    {XT_NURBS_SURF, "llnnddu" "uddlllunppppp"},
    {XT_KNOT_MULT, "*n"},
    {XT_KNOT_SET, "*f"},
    {XT_TRIMMED_CURVE, "dpppppcpvvff"},
    {XT_B_CURVE, "dpppppcpp"},
    {XT_NURBS_CURVE, "ndndullluppp"},
    {XT_SP_CURVE, "dpppppcpppf"},
    {XT_GEOMETRIC_OWNER, "pppp"},
};

void number(double value, bool integral, std::string& out) {
  char buffer[40];
  const auto result = integral ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value))
                               : std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
  out += ' ';
}

void field(char kind, const Xt_value* v, std::string& out) {
  switch (kind) {
    case 'c':
    case 'l': out += v->character(); return;
    case 'v':
      if (v->null()) {
        out += '?';
        return;
      }
      for (int i = 0; i < 3; ++i) number(v[i].number, false, out);
      return;
    default:
      if (v->null()) {
        out += '?';
        return;
      }
      number(v->number, kind != 'f', out);
  }
}

// The same number in the text: integers as written (truncated), reals to
// the bit (0 and -0 differ).
bool same_number(double a, double b, bool integral) {
  if (integral) return static_cast<long long>(a) == static_cast<long long>(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

bool same_field(char kind, const Xt_value* a, const Xt_value* b) {
  switch (kind) {
    case 'c':
    case 'l': return a->character() == b->character();
    case 'v':
      if (a->null() || b->null()) return a->null() == b->null();
      for (int i = 0; i < 3; ++i)
        if (!same_number(a[i].number, b[i].number, false)) return false;
      return true;
    default:
      if (a->null() || b->null()) return a->null() == b->null();
      return same_number(a->number, b->number, kind != 'f');
  }
}

}  // namespace

const int xt_owner_classes[13] = {KERNEL_CLASS_ASSEMBLY, KERNEL_CLASS_INSTANCE, KERNEL_CLASS_BODY,
                                  KERNEL_CLASS_SHELL,    KERNEL_CLASS_FACE,     KERNEL_CLASS_LOOP,
                                  KERNEL_CLASS_EDGE,     KERNEL_CLASS_VERTEX,   -1,
                                  KERNEL_CLASS_SURFACE,  KERNEL_CLASS_CURVE,    KERNEL_CLASS_POINT,
                                  -1};

const int xt_class_actions[7][8] = {{0, 0, 0, 0, 3, 5, 0, 0}, {0, 1, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
                                    {2, 2, 2, 2, 3, 5, 0, 0}, {2, 2, 2, 2, 1, 1, 1, 1}, {0, 0, 0, 0, 3, 6, 0, 0},
                                    {2, 2, 2, 2, 3, 6, 0, 0}};

int xt_transform_flags(const double r[12]) {
  bool rotation = false;
  for (int a = 0; a < 9; ++a) rotation = rotation || r[a] != (a % 4 == 0 ? 1.0 : 0.0);
  const bool translation = r[9] != 0 || r[10] != 0 || r[11] != 0;
  const double det = r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) +
                     r[2] * (r[3] * r[7] - r[4] * r[6]);
  return (translation ? 1 : 0) | (rotation ? 2 : 0) | (det < 0 ? 8 : 0);
}

int xt_fixed_values(const char* layout) {
  int n = 0;
  for (const char* f = layout; *f && *f != '*'; ++f) n += *f == 'v' ? 3 : 1;
  return n;
}

namespace {

// The layouts by node type and the lengths of their fixed parts, built once.
struct By_type {
  const char* fields[XT_GEOMETRIC_OWNER + 1] = {};
  int fixed[XT_GEOMETRIC_OWNER + 1] = {};
  By_type() {
    for (const Layout& l : layouts) {
      fields[l.type] = l.fields;
      fixed[l.type] = xt_fixed_values(l.fields);
    }
  }
};

const By_type& by_type() {
  static const By_type table;
  return table;
}

}  // namespace

const char* xt_layout(int type) {
  return type >= 0 && type <= XT_GEOMETRIC_OWNER ? by_type().fields[type] : nullptr;
}

int xt_type_fixed_values(int type) {
  return type >= 0 && type <= XT_GEOMETRIC_OWNER && by_type().fields[type] ? by_type().fixed[type] : 0;
}

std::string xt_prefix() {
  const std::string modeller = XT_MODELLER;
  const std::string schema = KERNEL_SCHEMA_KEY;
  std::string prefix = "T";
  prefix += std::to_string(modeller.size());
  prefix += ' ';
  prefix += modeller;
  prefix += std::to_string(schema.size());
  prefix += ' ';
  prefix += schema;
  prefix += "0 ";
  return prefix;
}

std::string xt_binary_prefix() {
  const std::string modeller = XT_MODELLER;
  const std::string schema = KERNEL_SCHEMA_KEY;
  std::string prefix("PS\0", 3);
  xt_put_binary_integer(static_cast<long long>(modeller.size()), 2, prefix);
  prefix += modeller;
  xt_put_binary_integer(static_cast<long long>(schema.size()), 2, prefix);
  prefix += schema;
  xt_put_binary_integer(0, 4, prefix);
  return prefix;
}

void xt_put_binary_integer(long long value, int bytes, std::string& out) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

namespace {

void put_binary_real(double x, std::string& out) {
  xt_put_binary_integer(static_cast<long long>(std::bit_cast<std::uint64_t>(x)), 8, out);
}

// One field in the binary form; false for a value the form cannot tell
// from its null or cannot hold.
bool binary_field(char kind, const Xt_value* v, std::string& out) {
  switch (kind) {
    case 'c': out += v->character(); return true;
    case 'l': out += static_cast<char>(v->character() == 'T' ? 1 : 0); return v->character() == 'T' || v->character() == 'F';
    case 'v':
      if (v->null()) {
        for (int i = 0; i < 3; ++i) put_binary_real(XT_NULL_REAL, out);
        return true;
      }
      for (int i = 0; i < 3; ++i) {
        if (v[i].null() || v[i].number == XT_NULL_REAL) return false;
        put_binary_real(v[i].number, out);
      }
      return true;
    case 'f':
      if (v->null()) {
        put_binary_real(XT_NULL_REAL, out);
        return true;
      }
      put_binary_real(v->number, out);
      return v->number != XT_NULL_REAL;
    case 'u':
      if (v->null() || v->number < 0 || v->number > 255) return false;
      out += static_cast<char>(static_cast<int>(v->number));
      return true;
    case 'n':
      if (v->null()) {
        xt_put_binary_integer(XT_NULL_INTEGER, 2, out);
        return true;
      }
      xt_put_binary_integer(static_cast<long long>(v->number), 2, out);
      return v->number >= -32768 && v->number <= 32767 && v->number != XT_NULL_INTEGER;
    default:  // d, p
      if (v->null()) {
        xt_put_binary_integer(XT_NULL_INTEGER, 4, out);
        return true;
      }
      xt_put_binary_integer(static_cast<long long>(v->number), 4, out);
      return v->number >= INT32_MIN && v->number <= INT32_MAX && v->number != XT_NULL_INTEGER;
  }
}

}  // namespace

bool xt_emit_binary(const Xt_node& node, std::string& out) {
  const char* layout = xt_layout(node.type);
  if (!layout) return false;
  xt_put_binary_integer(node.type, 2, out);
  const char* star = std::strchr(layout, '*');
  if (star) xt_put_binary_integer(node.count, 4, out);
  xt_put_binary_integer(node.index, 4, out);
  bool sound = true;
  std::size_t at = 0;
  for (const char* f = layout; *f && *f != '*'; ++f) {
    sound = binary_field(*f, &node.values[at], out) && sound;
    at += *f == 'v' ? 3 : 1;
  }
  if (!star) return sound;
  const char kind = star[1];
  if (kind == 'c') {
    out += node.text;
    return sound;
  }
  for (int i = 0; i < node.count; ++i) {
    sound = binary_field(kind, &node.values[at], out) && sound;
    at += kind == 'v' ? 3 : 1;
  }
  return sound;
}

namespace {

// True when the text is a scientific form [-]d[.digits]e(+|-)dd[d] that is
// the shortest one of its value: a first digit 1-9, no trailing zero after
// the point, at most 15 significant digits (no other decimal of that many
// digits or fewer gives the same normal double), an exponent of two digits
// or of three without a leading zero, and shorter than the fixed form of
// the same digits (the fixed form is written on a tie).  False tells
// nothing: the caller then compares with the written form.
bool shortest_scientific(const char* text, std::size_t length, double value) {
  if (!(std::fabs(value) >= DBL_MIN)) return false;  // a subnormal has fewer digits
  const char* p = text;
  const char* end = text + length;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p == end || *p < '1' || *p > '9') return false;
  ++p;
  std::size_t significant = 1;
  if (p < end && *p == '.') {
    ++p;
    const char* fraction = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    if (p == fraction || p[-1] == '0') return false;
    significant += static_cast<std::size_t>(p - fraction);
  }
  if (significant > 15 || end - p < 4 || *p != 'e' || (p[1] != '+' && p[1] != '-')) return false;
  const bool below_one = p[1] == '-';
  p += 2;
  const std::size_t exponent_digits = static_cast<std::size_t>(end - p);
  if (exponent_digits > 3 || (exponent_digits == 3 && *p == '0')) return false;
  long exponent = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    exponent = exponent * 10 + (*p - '0');
  }
  // The fixed form: the digits with zeros up to the point, or the digits
  // with a point inside, or 0. with zeros before them.
  std::size_t fixed = (negative ? 1 : 0);
  if (below_one) {
    if (exponent == 0) return false;  // "e-00" is never written
    fixed += 2 + static_cast<std::size_t>(exponent - 1) + significant;
  } else if (significant <= static_cast<std::size_t>(exponent) + 1) {
    fixed += static_cast<std::size_t>(exponent) + 1;
  } else {
    fixed += significant + 1;
  }
  return length < fixed;
}

}  // namespace

bool xt_shortest_real(const char* text, std::size_t length, double value) {
  // The plain forms, told by their digits: [-]digits or [-]digits.digits
  // of at most 15 significant digits, no leading zero before other digits,
  // no trailing zero after the point.  Such digits are the shortest that
  // give the value back, and this fixed form is the one written when it is
  // shorter than the scientific one.
  const char* p = text;
  const char* end = text + length;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* whole = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  const std::size_t whole_digits = static_cast<std::size_t>(p - whole);
  bool plain = whole_digits > 0 && (whole_digits == 1 || *whole != '0');
  std::size_t significant = whole_digits == 1 && *whole == '0' ? 0 : whole_digits;
  std::size_t leading = 0;  // zeros after the point before the first digit, for 0.x
  if (plain && p < end) {
    plain = *p == '.';
    ++p;
    const char* fraction = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    const std::size_t fraction_digits = static_cast<std::size_t>(p - fraction);
    plain = plain && p == end && fraction_digits > 0 && p[-1] != '0';
    if (plain && significant == 0) {
      while (fraction[leading] == '0') ++leading;
      significant = fraction_digits - leading;
    } else {
      significant += fraction_digits;
    }
  } else if (plain) {
    // An integer: no trailing zeros unless it is 0.
    plain = significant == 0 || p[-1] != '0';
  }
  if (plain && significant <= 15) {
    const std::size_t scientific = (negative ? 1 : 0) + std::max<std::size_t>(significant, 1) +
                                   (significant > 1 ? 1 : 0) + 4;
    if (length < scientific) return true;
  }
  if (!plain && shortest_scientific(text, length, value)) return true;
  char shortest[32];
  const auto w = std::to_chars(shortest, shortest + sizeof shortest, value);
  return w.ec == std::errc() && static_cast<std::size_t>(w.ptr - shortest) == length &&
         std::memcmp(shortest, text, length) == 0;
}

void xt_emit(const Xt_node& node, std::string& out) {
  const char* layout = xt_layout(node.type);
  number(node.type, true, out);
  const char* star = std::strchr(layout, '*');
  if (star) number(node.count, true, out);
  number(node.index, true, out);
  std::size_t at = 0;
  for (const char* f = layout; *f && *f != '*'; ++f) {
    field(*f, &node.values[at], out);
    at += *f == 'v' ? 3 : 1;
  }
  if (!star) return;
  const char kind = star[1];
  if (kind == 'c') {
    out += node.text;
    return;
  }
  for (int i = 0; i < node.count; ++i) {
    field(kind, &node.values[at], out);
    at += kind == 'v' ? 3 : 1;
  }
}

bool xt_same_text(const Xt_node& a, const Xt_node& b) {
  if (a.type != b.type || a.index != b.index) return false;
  const char* layout = xt_layout(a.type);
  if (!layout) return false;
  const char* star = std::strchr(layout, '*');
  if (star && a.count != b.count) return false;
  std::size_t needed = static_cast<std::size_t>(xt_type_fixed_values(a.type));
  if (star && star[1] != 'c') needed += static_cast<std::size_t>(a.count) * (star[1] == 'v' ? 3 : 1);
  if (a.values.size() < needed || b.values.size() < needed) return false;
  // Values of the same bits read the same, whatever their kind, unless
  // one is a NaN other than the null (one such real differs from itself).
  bool alike = !star || star[1] != 'c' || a.text == b.text;
  for (std::size_t i = 0; alike && i < needed; ++i) {
    const auto x = std::bit_cast<std::uint64_t>(a.values[i].number);
    alike = x == std::bit_cast<std::uint64_t>(b.values[i].number) &&
            (a.values[i].number == a.values[i].number || x == Xt_value::NULL_BITS);
  }
  if (alike) return true;
  std::size_t at = 0;
  for (const char* f = layout; *f && *f != '*'; ++f) {
    if (!same_field(*f, &a.values[at], &b.values[at])) return false;
    at += *f == 'v' ? 3 : 1;
  }
  if (!star) return true;
  const char kind = star[1];
  if (kind == 'c') return a.text == b.text;
  for (int i = 0; i < a.count; ++i) {
    if (!same_field(kind, &a.values[at], &b.values[at])) return false;
    at += kind == 'v' ? 3 : 1;
  }
  return true;
}

namespace {

// The blocks of ended arenas, taken again by the next ones: a block is
// reused for a request of at least half its size.
constexpr std::size_t XT_FIRST_BLOCK = std::size_t{1} << 20;
constexpr std::size_t XT_MOST_KEPT = std::size_t{1} << 27;
struct Kept_blocks : std::pmr::memory_resource {
  struct Block {
    void* data;
    std::size_t size, alignment;
  };
  std::vector<Block> free, used;
  std::size_t kept = 0;  // bytes in free

  ~Kept_blocks() override {
    for (const Block& b : free) std::pmr::new_delete_resource()->deallocate(b.data, b.size, b.alignment);
  }
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    std::size_t best = free.size();
    for (std::size_t i = 0; i < free.size(); ++i)
      if (free[i].size >= bytes && free[i].size / 2 <= bytes && free[i].alignment >= alignment &&
          (best == free.size() || free[i].size < free[best].size))
        best = i;
    Block b{nullptr, bytes, alignment};
    if (best < free.size()) {
      b = free[best];
      kept -= b.size;
      free.erase(free.begin() + static_cast<std::ptrdiff_t>(best));
    } else {
      b.data = std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    used.push_back(b);
    return b.data;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
    for (std::size_t i = 0; i < used.size(); ++i) {
      if (used[i].data != p) continue;
      const Block b = used[i];
      used.erase(used.begin() + static_cast<std::ptrdiff_t>(i));
      if (kept + b.size <= XT_MOST_KEPT) {
        free.push_back(b);
        kept += b.size;
      } else {
        std::pmr::new_delete_resource()->deallocate(b.data, b.size, b.alignment);
      }
      return;
    }
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

Kept_blocks& kept_blocks() {
  static Kept_blocks blocks;
  return blocks;
}

}  // namespace

Xt_arena::Xt_arena() : arena_(XT_FIRST_BLOCK, &kept_blocks()), old_(std::pmr::set_default_resource(&arena_)) {}

Xt_arena::~Xt_arena() { std::pmr::set_default_resource(old_); }

std::size_t xt_records_end(const std::string& data) {
  std::size_t end = data.size();
  while (end > 0 && data[end - 1] == ' ') --end;  // trailing spaces carry nothing
  return end;
}

std::size_t xt_record_length(const std::string& data, std::size_t at, std::size_t end) {
  std::size_t n = std::min<std::size_t>(80, end - at);
  // A record never ends in a space: the reader drops trailing spaces.
  while (n > 1 && data[at + n - 1] == ' ') --n;
  return n;
}

std::string xt_records(const std::string& data) {
  std::string out;
  out.reserve(data.size() + data.size() / 79 + 2);
  const std::size_t end = xt_records_end(data);
  for (std::size_t at = 0, n = 0; at < end; at += n) {
    n = xt_record_length(data, at, end);
    out.append(data, at, n);
    out += '\n';
  }
  return out;
}
