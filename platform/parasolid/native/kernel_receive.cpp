// The transmit reader: the text of a transmit file, checked node by node
// against the layouts of the schema, made into the kernel's records.  The
// reader takes what the writer (kernel_transmit.cpp) writes and refuses
// anything else with the reason; nothing is made from a refused file.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/api/kernel_xt.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_digest.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/parasolid/core/kernel_state.h"

namespace {

// The most a file may hold: bytes of data, and nodes.
constexpr std::size_t MAX_DATA = std::size_t{1} << 30;
constexpr int MAX_COUNT = 1 << 26;
constexpr std::size_t MAX_KEPT_ROOM = std::size_t{1} << 26;

struct Refusal {
  std::string reason;
};

// The value of a plain decimal text at p ([-]digits[.digits], at most 15
// digits, no exponent) as std::from_chars reads it, and its end: the digits
// as a whole number over a power of ten, both exact as doubles, so that
// their quotient is the value correctly rounded.  False for any other text
// (one from_chars would read on, as "1." or "1e5", too).
bool plain_decimal(const char* p, const char* end, double* value, const char** stop) {
  static constexpr double tens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t whole = 0;
  int digits = 0, decimals = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) whole = whole * 10 + static_cast<unsigned>(*p - '0');
  if (digits == 0) return false;
  if (p < end && *p == '.') {
    ++p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++decimals) whole = whole * 10 + static_cast<unsigned>(*p - '0');
    if (decimals == 0) return false;
  }
  // (A longer text may have wrapped the unsigned sum: it is not taken.)
  if (digits + decimals > 15 || (p < end && (*p == 'e' || *p == 'E'))) return false;
  const double x = static_cast<double>(whole) / tens[decimals];
  *value = negative ? -x : x;
  *stop = p;
  return true;
}

// The data after the header, as one stream of fields.  Whether each field
// is in the one form the writer gives its value (integers without leading
// zeros, reals in their shortest form, a vector either null or three
// numbers) is noted as it is read.
struct Parser {
  const std::string& s;
  std::size_t at = 0;
  bool written_form = true;
  explicit Parser(const std::string& text) : s(text) {}

  [[noreturn]] void refuse(const std::string& why) const {
    throw Refusal{why + " at character " + std::to_string(at)};
  }
  // Refuses at `where` (the reason's character is the one read to).
  [[noreturn, gnu::noinline, gnu::cold]] void refuse_at(const char* where, const char* why) {
    at = static_cast<std::size_t>(where - s.data());
    refuse(why);
  }
  // A number of one to nine digits without a leading zero, or 0, and the
  // space after it, read as integer() reads it (in the writer's form,
  // within every integer field's range but a byte's or a short's); false,
  // nothing read, for any other text.
  bool small_number(unsigned* number) {
    const char* const p = s.data() + at;
    const std::size_t left = s.size() - at;
    if (left < 2 || static_cast<unsigned char>(*p - '0') >= 10) return false;
    unsigned v = static_cast<unsigned>(*p - '0');
    std::size_t n = 1;
    if (v != 0)
      for (; n < left && n < 9 && static_cast<unsigned char>(p[n] - '0') < 10; ++n)
        v = v * 10 + static_cast<unsigned>(p[n] - '0');
    if (n >= left || p[n] != ' ') return false;
    *number = v;
    at += n + 1;
    return true;
  }
  long long integer() {
    if (unsigned small = 0; small_number(&small)) return small;
    // Up to 18 digits read here; longer ones by from_chars, which tells
    // those out of range.
    const char* const start = s.data() + at;
    const char* const end = s.data() + s.size();
    const char* digits = start < end && *start == '-' ? start + 1 : start;
    const char* const short_end = end - digits > 18 ? digits + 18 : end;
    const char* q = digits;
    long long v = 0;
    while (q < short_end && static_cast<unsigned char>(*q - '0') < 10) v = v * 10 + (*q++ - '0');
    if (q == digits) refuse("an integer expected");
    if (q < end && static_cast<unsigned char>(*q - '0') < 10) {
      q = long_integer(start, end, &v);
    } else if (digits != start) {
      v = -v;
    }
    if (*digits == '0' && q - start > 1) written_form = false;
    // The space after it.
    if (q >= end || *q != ' ') refuse_at(q, "a space expected");
    at = static_cast<std::size_t>(q + 1 - s.data());
    return v;
  }
  // An integer of more than 18 digits, read by from_chars: its end.
  [[gnu::noinline]] const char* long_integer(const char* start, const char* end, long long* v) {
    const auto r = std::from_chars(start, end, *v);
    if (r.ec != std::errc()) refuse("an integer expected");
    return r.ptr;
  }
  long long node_type() { return integer(); }
  long long length() { return integer(); }
  long long index() { return integer(); }
  void space() {
    if (at >= s.size() || s[at] != ' ') refuse("a space expected");
    ++at;
  }
  bool null() {
    if (at < s.size() && s[at] == '?') {
      ++at;
      return true;
    }
    return false;
  }
  Xt_value value(char kind) {
    Xt_value v;
    if (kind == 'c' || kind == 'l') {
      if (at >= s.size()) refuse("a character expected");
      const char c = s[at++];
      if (kind == 'l' && c != 'T' && c != 'F') refuse("a logical expected");
      return xt_character(c);
    }
    if (null()) return xt_null();
    if (kind == 'f') return real();
    const long long x = integer();
    if (x < INT32_MIN || x > INT32_MAX) refuse("an integer out of range");
    if (kind == 'p' && x < 0) refuse("a negative index");
    if (kind == 'u' && (x < 0 || x > 255)) refuse("a byte out of range");
    if (kind == 'n' && (x < -32768 || x > 32767)) refuse("a short out of range");
    v.number = static_cast<double>(x);
    return v;
  }
  [[gnu::noinline]] Xt_value real() {
    double x = 0;
    const char* const start = s.data() + at;
    const char* const end = s.data() + s.size();
    const char* stop = nullptr;
    if (!plain_decimal(start, end, &x, &stop)) {
      const auto r = std::from_chars(start, end, x);
      if (r.ec != std::errc() || r.ptr == start || !std::isfinite(x)) refuse("a real expected");
      stop = r.ptr;
    }
    if (!xt_shortest_real(start, static_cast<std::size_t>(stop - start), x)) written_form = false;
    at = static_cast<std::size_t>(stop - s.data());
    space();
    return xt_number(x);
  }
  // A field's values (three for a vector) at `out`, which is moved past
  // them.
  void field(char kind, Xt_value*& out) {
    if (kind != 'v') {
      unsigned small = 0;
      if (kind != 'c' && kind != 'l' && kind != 'f' && kind != 'u' && kind != 'n' && small_number(&small)) {
        *out++ = xt_number(static_cast<double>(small));
        return;
      }
      *out++ = value(kind);
      return;
    }
    if (null()) {
      for (int i = 0; i < 3; ++i) *out++ = xt_null();
      return;
    }
    for (int i = 0; i < 3; ++i) {
      *out++ = value('f');
      if (out[-1].null()) written_form = false;  // a null inside a vector
    }
  }
};

// The most values of a layout's fixed part read into room on the stack.
constexpr std::size_t MAX_FIXED_VALUES = 32;

// A field's values added to a node's.
template <class P>
void field_into(P& p, char kind, std::pmr::vector<Xt_value>& out) {
  Xt_value room[3];
  Xt_value* at = room;
  p.field(kind, at);
  out.insert(out.end(), room, at);
}

// The nodes of the data after its prefix, up to the terminator, in either
// form: the parser reads a node type, a length and an index as its form
// writes them, and each field.
template <class P>
void read_nodes(P& p, const std::string& data, std::size_t room, std::vector<Xt_node>& nodes) {
  nodes.clear();
  nodes.reserve(std::min<std::size_t>(room, std::size_t{1} << 20));
  // By index: used (its room kept from one read to the next).
  static std::vector<bool> kept_indices;
  std::vector<bool> indices = std::move(kept_indices);
  indices.clear();
  for (;;) {
    const long long type = p.node_type();
    if (type == XT_TERMINATOR) {
      if (p.index() != 0) p.refuse("a terminator without index 0");
      if (p.at != data.size()) p.refuse("data after the terminator");
      break;
    }
    const char* layout = type > 0 && type <= INT32_MAX ? xt_layout(static_cast<int>(type)) : nullptr;
    if (!layout) p.refuse("node type " + std::to_string(type));
    Xt_node n;
    n.type = static_cast<int>(type);
    const char* star = std::strchr(layout, '*');
    if (star) {
      const long long count = p.length();
      if (count < 0 || count > MAX_COUNT || static_cast<std::size_t>(count) > data.size() - p.at)
        p.refuse("a bad length");
      n.count = static_cast<int>(count);
    }
    const long long index = p.index();
    if (index >= 1 && index <= MAX_COUNT && static_cast<std::size_t>(index) >= indices.size())
      indices.resize(std::min(std::max(static_cast<std::size_t>(index) + 1, 2 * indices.size()),
                              static_cast<std::size_t>(MAX_COUNT) + 1),
                     false);
    if (index < 1 || index > MAX_COUNT || indices[static_cast<std::size_t>(index)])
      p.refuse("a bad or repeated index");
    indices[static_cast<std::size_t>(index)] = true;
    if (nodes.empty() && index != 1) p.refuse("a first node other than index 1");
    n.index = static_cast<int>(index);
    std::size_t values = static_cast<std::size_t>(xt_type_fixed_values(n.type));
    if (star && star[1] != 'c') values += static_cast<std::size_t>(n.count) * (star[1] == 'v' ? 3 : 1);
    n.values.reserve(std::min(values, data.size() - p.at));
    // The fixed part read into room of its own, then taken at once.
    const std::size_t fixed = static_cast<std::size_t>(xt_type_fixed_values(n.type));
    if (fixed <= MAX_FIXED_VALUES) {
      Xt_value room[MAX_FIXED_VALUES];
      Xt_value* at = room;
      for (const char* f = layout; *f && *f != '*'; ++f) p.field(*f, at);
      n.values.assign(room, at);
    } else {
      for (const char* f = layout; *f && *f != '*'; ++f) field_into(p, *f, n.values);
    }
    if (star) {
      if (star[1] == 'c') {
        n.text = data.substr(p.at, static_cast<std::size_t>(n.count));
        p.at += static_cast<std::size_t>(n.count);
      } else {
        for (int i = 0; i < n.count; ++i) field_into(p, star[1], n.values);
      }
    }
    nodes.push_back(std::move(n));
    if (kernel_abort_taken()) throw Refusal{"aborted"};
  }
  if (nodes.empty()) p.refuse("no nodes");
  if (indices.capacity() <= MAX_KEPT_ROOM) kept_indices = std::move(indices);
}

void parse(const std::string& data, bool* written_form, std::vector<Xt_node>& nodes) {
  Parser p(data);
  const std::string prefix = "T";
  if (data.compare(0, 1, prefix) != 0) p.refuse("not the text form");
  p.at = 1;
  const long long modeller_length = p.integer();
  if (modeller_length != static_cast<long long>(std::strlen(XT_MODELLER)) ||
      data.compare(p.at, static_cast<std::size_t>(modeller_length), XT_MODELLER) != 0)
    p.refuse("another modeller version");
  p.at += static_cast<std::size_t>(modeller_length);
  const long long schema_length = p.integer();
  if (schema_length != static_cast<long long>(std::strlen(KERNEL_SCHEMA_KEY)) ||
      data.compare(p.at, static_cast<std::size_t>(schema_length), KERNEL_SCHEMA_KEY) != 0)
    p.refuse("another schema");
  p.at += static_cast<std::size_t>(schema_length);
  if (p.integer() != 0) p.refuse("user fields");
  read_nodes(p, data, data.size() / 32, nodes);
  *written_form = p.written_form;
}

// The data of the neutral binary form (kernel_xt.h), every field read
// against the bytes left.
struct Binary_parser {
  const std::string& s;
  std::size_t at = 0;
  explicit Binary_parser(const std::string& bytes) : s(bytes) {}

  [[noreturn]] void refuse(const std::string& why) const {
    throw Refusal{why + " at byte " + std::to_string(at)};
  }
  long long integer(int bytes) {
    if (s.size() - at < static_cast<std::size_t>(bytes)) refuse("the data ends inside a field");
    std::uint64_t bits = 0;
    for (int i = 0; i < bytes; ++i) bits = (bits << 8) | static_cast<unsigned char>(s[at++]);
    // Sign-extended from the field's width.
    const int shift = 64 - 8 * bytes;
    return static_cast<long long>(bits << shift) >> shift;
  }
  long long node_type() { return integer(2); }
  long long length() { return integer(4); }
  long long index() { return integer(4); }
  double real() {
    const long long bits = integer(8);
    const double x = std::bit_cast<double>(static_cast<std::uint64_t>(bits));
    if (!std::isfinite(x)) refuse("a real expected");
    return x;
  }
  bool text_is(std::size_t length, const char* what) {
    if (s.size() - at < length || s.compare(at, length, what) != 0) return false;
    at += length;
    return true;
  }
  void field(char kind, Xt_value*& out) {
    switch (kind) {
      case 'c': {
        if (at >= s.size()) refuse("a character expected");
        *out++ = xt_character(s[at++]);
        return;
      }
      case 'l': {
        const long long x = integer(1);
        if (x != 0 && x != 1) refuse("a logical expected");
        *out++ = xt_character(x == 1 ? 'T' : 'F');
        return;
      }
      case 'v': {
        double x[3];
        for (double& c : x) c = real();
        const int nulls = (x[0] == XT_NULL_REAL) + (x[1] == XT_NULL_REAL) + (x[2] == XT_NULL_REAL);
        if (nulls != 0 && nulls != 3) refuse("a null inside a vector");
        for (double c : x) *out++ = nulls ? xt_null() : xt_number(c);
        return;
      }
      case 'f': {
        const double x = real();
        *out++ = x == XT_NULL_REAL ? xt_null() : xt_number(x);
        return;
      }
      case 'u': *out++ = xt_number(static_cast<double>(integer(1) & 0xFF)); return;
      case 'n': {
        const long long x = integer(2);
        *out++ = x == XT_NULL_INTEGER ? xt_null() : xt_number(static_cast<double>(x));
        return;
      }
      default: {
        const long long x = integer(4);
        if (x == XT_NULL_INTEGER) {
          *out++ = xt_null();
          return;
        }
        if (kind == 'p' && x < 0) refuse("a negative index");
        *out++ = xt_number(static_cast<double>(x));
      }
    }
  }
};

void parse_binary(const std::string& data, bool* written_form, std::vector<Xt_node>& nodes) {
  Binary_parser p(data);
  if (data.compare(0, 3, std::string("PS\0", 3)) != 0) p.refuse("not the neutral binary form");
  p.at = 3;
  const std::size_t modeller = std::strlen(XT_MODELLER), schema = std::strlen(KERNEL_SCHEMA_KEY);
  if (p.integer(2) != static_cast<long long>(modeller) || !p.text_is(modeller, XT_MODELLER))
    p.refuse("another modeller version");
  if (p.integer(2) != static_cast<long long>(schema) || !p.text_is(schema, KERNEL_SCHEMA_KEY))
    p.refuse("another schema");
  if (p.integer(4) != 0) p.refuse("user fields");
  read_nodes(p, data, data.size() / 48, nodes);
  // Every value is exact: the form has one way of writing each.
  *written_form = true;
}

// What the builder keeps of each node, by its position in the file.
struct Node_state {
  int made = 0;  // the tag made (0: none yet)
  // The vertex's or edge's tag made for the body being made, valid where
  // the stamp is the body's.
  int local_stamp = 0, local_tag = 0;
  int ring_stamp = 0;  // the fin ring being followed
  char busy = 0;       // being made (a cycle refuses)
};

// The nodes made into records under a change of the store.  What is kept
// per node is kept by its position in the file.
struct Builder {
  const std::vector<Xt_node>& nodes;
  // The nodes by index: a table when the indices are not much more than
  // the nodes (as the writer gives them), else a map.
  std::vector<const Xt_node*> by_index;
  std::unordered_map<int, const Xt_node*> sparse;
  std::vector<Node_state>& state;  // by position
  std::vector<int> order;  // the positions of the nodes made, in order
  int body_stamp = 0, ring = 0;
  std::map<std::string, int> definition_of;
  // The records made, by tag from first_tag on (null: none made).
  int first_tag = 0;
  std::vector<const Store_object*> objects;
  // The room of the chains followed most often (a shell's faces, a face's
  // loops, an entity's attributes), kept from one chain to the next.
  std::vector<const Xt_node*> face_room, loop_room, attribute_room;
  // The tolerant vertices read exact: they lie on the untrimmed curves of
  // the exact edges at them (an older writer's form), by position.
  std::set<std::size_t> read_exact;

  Builder(const std::vector<Xt_node>& all, std::vector<Node_state>& room) : nodes(all), state(room) {
    state.assign(all.size(), Node_state{});
    std::size_t highest = 0;
    for (const Xt_node& n : all) highest = std::max(highest, static_cast<std::size_t>(n.index));
    if (highest <= 2 * all.size() + 64) {
      by_index.assign(highest + 1, nullptr);
      for (const Xt_node& n : all) by_index[static_cast<std::size_t>(n.index)] = &n;
    } else {
      sparse.reserve(all.size());
      for (const Xt_node& n : all) sparse[n.index] = &n;
    }
  }
  std::size_t at(const Xt_node& n) const { return static_cast<std::size_t>(&n - nodes.data()); }
  bool is_made(const Xt_node& n) const { return state[at(n)].made != 0; }
  int made_of(const Xt_node& n) const { return state[at(n)].made; }
  int& made_as(const Xt_node& n) {
    int& tag = state[at(n)].made;
    if (tag == 0) order.push_back(static_cast<int>(at(n)));
    return tag;
  }
  const Xt_node* find(double index) const {
    if (index < 1) return nullptr;
    const int i = static_cast<int>(index);
    if (!by_index.empty()) {
      return static_cast<std::size_t>(i) < by_index.size() ? by_index[static_cast<std::size_t>(i)] : nullptr;
    }
    auto it = sparse.find(i);
    return it == sparse.end() ? nullptr : it->second;
  }

  [[noreturn]] static void refuse(const std::string& why) { throw Refusal{why}; }

  const Xt_node& node(double index, std::initializer_list<int> types, const char* what) {
    const Xt_node* found = find(index);
    if (!found) refuse(std::string("a missing ") + what);
    for (int t : types)
      if (found->type == t) return *found;
    refuse(std::string("a ") + what + " of node type " + std::to_string(found->type));
  }
  const Xt_node* optional(double index, std::initializer_list<int> types, const char* what) {
    return index == 0 ? nullptr : &node(index, types, what);
  }
  int add(Store_object o, const char* what) {
    if (kernel_abort_taken()) throw Refusal{"aborted"};
    int tag = 0;
    const Store_object* added = nullptr;
    const int code = kernel_add(std::move(o), &tag, &added);
    if (code == KERNEL_ABORTED) throw Refusal{"aborted"};
    if (code != 0) refuse(std::string("a ") + what + " the kernel refuses (" + std::to_string(code) + ")");
    // The record, kept while it is at hand, for the writer's check.
    if (tag >= first_tag) {
      const std::size_t at = static_cast<std::size_t>(tag - first_tag);
      if (at >= objects.size()) objects.resize(std::max(at + 1, 2 * objects.size()), nullptr);
      objects[at] = added;
    }
    return tag;
  }
  static std::vector<double> reals(const Xt_node& n, int from, int count) {
    std::vector<double> r;
    r.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      const Xt_value& v = n.values[static_cast<std::size_t>(from + i)];
      if (v.null()) refuse("a null real");
      r.push_back(v.number);
    }
    return r;
  }
  static double real(const Xt_node& n, int at) {
    const Xt_value& v = n.values[static_cast<std::size_t>(at)];
    if (v.null()) refuse("a null real");
    return v.number;
  }
  // A null integer or pointer reads as 0 (none).
  static double number(const Xt_value& v) { return v.null() ? 0 : v.number; }
  static int integer(const Xt_node& n, int at) { return static_cast<int>(number(n.values[static_cast<std::size_t>(at)])); }
  static char character(const Xt_node& n, int at) { return n.values[static_cast<std::size_t>(at)].character(); }
  static double pointer(const Xt_node& n, int at) { return number(n.values[static_cast<std::size_t>(at)]); }

  // Knots of a NURBS node in full, and the control points with the weights
  // divided out (weight last).
  void nurbs(const Xt_node& mult, const Xt_node& set, int order, int n, std::vector<double>* knots) {
    if (mult.count != set.count || mult.count < 2) refuse("knot vectors that do not match");
    knots->reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(order));
    long long total = 0;
    for (int i = 0; i < mult.count; ++i) {
      const int m = integer(mult, i);
      if (m < 1 || m > order) refuse("a bad knot multiplicity");
      total += m;
      if (total > n + order) refuse("knot multiplicities that do not sum to vertices + order");
      for (int k = 0; k < m; ++k) knots->push_back(real(set, i));
    }
    if (total != n + order) refuse("knot multiplicities that do not sum to vertices + order");
  }
  std::vector<double> vertices(const Xt_node& v, int n, int dimension, int space) {
    if (v.count != n * dimension) refuse("a vertex count that does not match");
    std::vector<double> poles = reals(v, 0, v.count);
    if (dimension == space + 1)
      for (int i = 0; i < n; ++i) {
        const double w = poles[static_cast<std::size_t>(i * dimension + space)];
        if (!(w > 0)) refuse("a weight not above 0");
        for (int k = 0; k < space; ++k) poles[static_cast<std::size_t>(i * dimension + k)] /= w;
      }
    return poles;
  }
  // A B-curve's head, points and knots: space 3 (a curve) or 2 (an SP
  // curve's parameter curve).
  void bcurve(const Xt_node& b, int space, std::vector<int>* head, std::vector<double>* poles,
              std::vector<double>* knots) {
    const Xt_node& nc = node(pointer(b, 7), {XT_NURBS_CURVE}, "NURBS curve");
    const int degree = integer(nc, 0), n = integer(nc, 1), dimension = integer(nc, 2);
    const bool rational = character(nc, 7) == 'T';
    if (character(nc, 5) != 'F') refuse("a periodic B-curve");
    if (degree < 1 || degree >= KERNEL_MAX_ORDER || n < degree + 1 || n > MAX_COUNT ||
        dimension != space + (rational ? 1 : 0))
      refuse("a bad B-curve");
    *poles = vertices(node(pointer(nc, 9), {XT_BSPLINE_VERTICES}, "vertices"), n, dimension, space);
    nurbs(node(pointer(nc, 10), {XT_KNOT_MULT}, "multiplicities"), node(pointer(nc, 11), {XT_KNOT_SET}, "knots"),
          degree + 1, n, knots);
    if (integer(nc, 3) != node(pointer(nc, 11), {XT_KNOT_SET}, "knots").count) refuse("a bad knot count");
    *head = {dimension, degree + 1, n};
  }

  int surface(double index);
  int curve(double index);
  int point(double index);
};

// A record of the properties, moved in.
template <class... Property>
Store_object record(int type, Property&&... p) {
  std::vector<Store_property> properties;
  properties.reserve(sizeof...(p));
  (properties.push_back(std::forward<Property>(p)), ...);
  return kernel_record(type, std::move(properties));
}

int Builder::point(double index) {
  const Xt_node& n = node(index, {XT_POINT}, "point");
  if (is_made(n)) refuse("a point used twice");
  return made_as(n) = add(record(KT_POINT, kernel_reals(reals(n, 5, 3))), "point");
}

int Builder::surface(double index) {
  const Xt_node& n = node(index, {XT_PLANE, XT_CYLINDER, XT_CONE, XT_SPHERE, XT_TORUS, XT_B_SURFACE, XT_SWEPT_SURF,
                                  XT_SPUN_SURF},
                          "surface");
  if (is_made(n)) return made_of(n);
  if (state[at(n)].busy) refuse("geometry that refers to itself");
  state[at(n)].busy = 1;
  if (character(n, 6) != '+') refuse("a surface sense other than +");
  int tag = 0;
  switch (n.type) {
    case XT_PLANE: {
      std::vector<double> r = reals(n, 7, 9);
      tag = add(record(KT_PLANE, kernel_reals(std::move(r))), "plane");
      break;
    }
    case XT_CYLINDER: {
      std::vector<double> r = reals(n, 7, 6), x = reals(n, 14, 3);
      r.insert(r.end(), x.begin(), x.end());
      r.push_back(real(n, 13));
      tag = add(record(KT_CYLINDER, kernel_reals(std::move(r))), "cylinder");
      break;
    }
    case XT_CONE: {
      std::vector<double> r = reals(n, 7, 6), x = reals(n, 16, 3);
      r.insert(r.end(), x.begin(), x.end());
      r.push_back(real(n, 13));
      r.push_back(std::atan2(real(n, 14), real(n, 15)));
      tag = add(record(KT_CONE, kernel_reals(std::move(r))), "cone");
      break;
    }
    case XT_SPHERE: {
      std::vector<double> r = reals(n, 7, 3), a = reals(n, 11, 6);
      r.insert(r.end(), a.begin(), a.end());
      r.push_back(real(n, 10));
      tag = add(record(KT_SPHERE, kernel_reals(std::move(r))), "sphere");
      break;
    }
    case XT_TORUS: {
      std::vector<double> r = reals(n, 7, 6), x = reals(n, 15, 3);
      r.insert(r.end(), x.begin(), x.end());
      r.push_back(real(n, 13));
      r.push_back(real(n, 14));
      tag = add(record(KT_TORUS, kernel_reals(std::move(r))), "torus");
      break;
    }
    case XT_B_SURFACE: {
      const Xt_node& s = node(pointer(n, 7), {XT_NURBS_SURF}, "NURBS surface");
      const int ud = integer(s, 2), vd = integer(s, 3), nu = integer(s, 4), nv = integer(s, 5),
                dimension = integer(s, 14);
      const bool rational = character(s, 10) == 'T';
      if (character(s, 0) != 'F' || character(s, 1) != 'F') refuse("a periodic B-surface");
      if (ud < 1 || vd < 1 || ud >= KERNEL_MAX_ORDER || vd >= KERNEL_MAX_ORDER || nu <= ud || nv <= vd ||
          nu > MAX_COUNT / nv || dimension != (rational ? 4 : 3))
        refuse("a bad B-surface");
      const std::vector<double> v = vertices(node(pointer(s, 15), {XT_BSPLINE_VERTICES}, "vertices"), nu * nv,
                                             dimension, 3);
      std::vector<double> poles(v.size());
      for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
          for (int k = 0; k < dimension; ++k)
            poles[(static_cast<std::size_t>(j) * nu + i) * dimension + k] =
                v[(static_cast<std::size_t>(i) * nv + j) * dimension + k];
      std::vector<double> uk, vk;
      nurbs(node(pointer(s, 16), {XT_KNOT_MULT}, "multiplicities"), node(pointer(s, 18), {XT_KNOT_SET}, "knots"),
            ud + 1, nu, &uk);
      nurbs(node(pointer(s, 17), {XT_KNOT_MULT}, "multiplicities"), node(pointer(s, 19), {XT_KNOT_SET}, "knots"),
            vd + 1, nv, &vk);
      tag = add(record(KT_BSURFACE, kernel_ints({dimension, ud + 1, vd + 1, nu, nv}),
                       kernel_reals(std::move(poles)), kernel_reals(std::move(uk)), kernel_reals(std::move(vk))),
                "B-surface");
      break;
    }
    case XT_SWEPT_SURF: {
      const int generator = curve(pointer(n, 7));
      std::vector<double> r = reals(n, 8, 3);
      r.push_back(2 * KERNEL_BOX_HALF_SIZE * std::sqrt(3.0));  // reaches across the box
      tag = add(record(KT_SWEPT, kernel_links({generator}), kernel_reals(std::move(r))), "swept surface");
      break;
    }
    default: {
      const int generator = curve(pointer(n, 7));
      std::vector<double> r = reals(n, 8, 6);
      r.push_back(KERNEL_TWO_PI);
      tag = add(record(KT_SPUN, kernel_links({generator}), kernel_reals(std::move(r))), "spun surface");
    }
  }
  state[at(n)].busy = 0;
  return made_as(n) = tag;
}

int Builder::curve(double index) {
  const Xt_node& n = node(index, {XT_LINE, XT_CIRCLE, XT_ELLIPSE, XT_B_CURVE, XT_SP_CURVE, XT_TRIMMED_CURVE}, "curve");
  if (is_made(n)) return made_of(n);
  if (state[at(n)].busy) refuse("geometry that refers to itself");
  state[at(n)].busy = 1;
  int tag = 0;
  switch (n.type) {
    case XT_LINE: tag = add(record(KT_LINE, kernel_reals(reals(n, 7, 6))), "line"); break;
    case XT_CIRCLE: tag = add(record(KT_CIRCLE, kernel_reals(reals(n, 7, 10))), "circle"); break;
    case XT_ELLIPSE: tag = add(record(KT_ELLIPSE, kernel_reals(reals(n, 7, 11))), "ellipse"); break;
    case XT_B_CURVE: {
      std::vector<int> head;
      std::vector<double> poles, knots;
      bcurve(n, 3, &head, &poles, &knots);
      tag = add(record(KT_BCURVE, kernel_ints(std::move(head)), kernel_reals(std::move(poles)), kernel_reals(std::move(knots))), "B-curve");
      break;
    }
    case XT_SP_CURVE: {
      const int s = surface(pointer(n, 7));
      const Store_object& o = *store_find(kernel_session().store, s);
      std::vector<int> head;
      std::vector<double> poles, knots;
      bcurve(node(pointer(n, 8), {XT_B_CURVE}, "parameter curve"), 2, &head, &poles, &knots);
      for (int i = 0; i < head[2]; ++i)
        if (o.type == KT_CONE) poles[static_cast<std::size_t>(i * head[0] + 1)] *= -1;
      tag = add(record(KT_SPCURVE, kernel_links({s}), kernel_ints(std::move(head)), kernel_reals(std::move(poles)), kernel_reals(std::move(knots))),
                "SP curve");
      break;
    }
    default: {
      const Xt_node& basis = node(pointer(n, 7), {XT_LINE, XT_CIRCLE, XT_ELLIPSE, XT_B_CURVE, XT_SP_CURVE}, "basis");
      // A piece runs along its basis: its sense is always +.
      if (character(n, 6) != '+') refuse("a trimmed curve of sense -");
      // Its basis runs with it.
      if (character(basis, 6) != '+') refuse("a piece against its basis");
      const int b = curve(pointer(n, 7));
      tag = add(record(KT_TRIMMED, kernel_links({b}), kernel_reals({real(n, 14), real(n, 15)})), "trimmed curve");
    }
  }
  state[at(n)].busy = 0;
  return made_as(n) = tag;
}


// Follows a chain by the field at `next` from the first node: the nodes in
// order, into `found` (a cycle or a node of another type refuses).
const std::vector<const Xt_node*>& chain_into(Builder& b, double first, int type, int next, const char* what,
                                              std::vector<const Xt_node*>& found) {
  found.clear();
  for (double at = first; at != 0;) {
    const Xt_node& n = b.node(at, {type}, what);
    // A chain longer than the file has nodes loops.
    if (found.size() >= b.nodes.size()) Builder::refuse(std::string("a ") + what + " chain that loops");
    found.push_back(&n);
    at = Builder::pointer(n, next);
  }
  return found;
}

std::vector<const Xt_node*> chain(Builder& b, double first, int type, int next, const char* what) {
  std::vector<const Xt_node*> found;
  chain_into(b, first, type, next, what, found);
  return found;
}


// The attributes on the chain of an entity's node (field at).
void attributes(Builder& b, const Xt_node& owner, int at, int owner_tag) {
  if (Builder::pointer(owner, at) == 0) return;
  for (const Xt_node* a : chain_into(b, Builder::pointer(owner, at), XT_ATTRIBUTE, 3, "attribute", b.attribute_room)) {
    if (Builder::pointer(*a, 2) != owner.index) Builder::refuse("an attribute of another owner");
    const Xt_node& d = b.node(Builder::pointer(*a, 1), {XT_ATTRIB_DEF}, "attribute definition");
    const std::string name = b.node(Builder::pointer(d, 1), {XT_ATT_DEF_ID}, "definition name").text;
    if (a->count != d.count) Builder::refuse("an attribute whose fields do not fit its definition");
    // The values, field by field, and the definition's fields they give.
    std::vector<int> fields, ints;
    std::vector<double> reals, vectors;
    std::string text;
    for (int k = 0; k < d.count; ++k) {
      const int type = Builder::integer(d, 24 + k);
      const double values = Builder::pointer(*a, 7 + k);
      switch (type) {
        case 1: {
          const Xt_node& v = b.node(values, {XT_INT_VALUES}, "integer values");
          for (int i = 0; i < v.count; ++i) {
            ints.push_back(Builder::integer(v, i));
            fields.push_back(KERNEL_FIELD_INTEGER);
          }
          break;
        }
        case 2: {
          const Xt_node& v = b.node(values, {XT_REAL_VALUES}, "real values");
          for (int i = 0; i < v.count; ++i) {
            reals.push_back(Builder::real(v, i));
            fields.push_back(KERNEL_FIELD_REAL);
          }
          break;
        }
        case 3:
          text = b.node(values, {XT_CHAR_VALUES}, "character values").text;
          fields.push_back(KERNEL_FIELD_CHARACTERS);
          break;
        case 5: {
          const Xt_node& v = b.node(values, {XT_VECTOR_VALUES}, "vector values");
          const std::vector<double> r = Builder::reals(v, 0, 3 * v.count);
          vectors.insert(vectors.end(), r.begin(), r.end());
          for (int i = 0; i < v.count; ++i) fields.push_back(KERNEL_FIELD_VECTOR);
          break;
        }
        default: Builder::refuse("a field type this kernel does not hold");
      }
    }
    auto known = b.definition_of.find(name);
    int definition = known == b.definition_of.end() ? 0 : known->second;
    if (definition == 0) definition = kernel_definition_named(name);
    if (definition == 0) {
      int attribute_class = 0;
      for (int c = 0; c < 7 && attribute_class == 0; ++c) {
        bool same = true;
        for (int e = 0; e < 8; ++e) same = same && Builder::integer(d, 3 + e) == xt_class_actions[c][e];
        if (same) attribute_class = c + 1;
      }
      if (attribute_class == 0) Builder::refuse("attribute actions of no class");
      std::vector<int> owners;
      for (int slot = 0; slot < 13; ++slot)
        if (Builder::character(d, 11 + slot) == 'T') {
          if (xt_owner_classes[slot] < 0) Builder::refuse("an owner type this kernel does not hold");
          owners.push_back(xt_owner_classes[slot]);
        }
      Store_property n;
      n.kind = Store_kind::text;
      n.text = name;
      definition = b.add(record(KT_DEFINITION, n, kernel_ints({attribute_class, 0, 0, 0, 0}), kernel_ints({}),
                                                kernel_ints(std::move(owners)), kernel_ints(std::move(fields))),
                         "attribute definition");
    } else {
      const Store_object& o = *store_find(kernel_session().store, definition);
      if (o.properties[4].ints != fields) Builder::refuse("values that do not fit the definition " + name);
    }
    b.definition_of[name] = definition;
    Store_property t;
    t.kind = Store_kind::text;
    t.text = text;
    b.add(record(KT_ATTRIBUTE, kernel_links({owner_tag, definition}), kernel_ints(std::move(ints)), kernel_reals(std::move(reals)), t,
                                kernel_reals(std::move(vectors))),
          "attribute");
  }
}

int body(Builder& b, const Xt_node& n) {
  if (b.is_made(n)) return b.made_of(n);
  const std::size_t first_made = b.order.size();
  const int stamp = ++b.body_stamp;
  // The vertex's or edge's tag made for this body, or null.
  auto local = [&](const Xt_node& x) -> int* {
    const std::size_t at = b.at(x);
    return b.state[at].local_stamp == stamp ? &b.state[at].local_tag : nullptr;
  };
  auto keep_local = [&](const Xt_node& x, int tag) {
    const std::size_t at = b.at(x);
    b.state[at].local_stamp = stamp;
    return b.state[at].local_tag = tag;
  };
  const int body_type = Builder::integer(n, 14);
  const std::vector<const Xt_node*> regions = chain(b, Builder::pointer(n, 20), XT_REGION, 3, "region");
  if (regions.empty()) Builder::refuse("a body without regions");
  for (const Xt_node* r : regions)
    if (Builder::pointer(*r, 2) != n.index) Builder::refuse("a region of another body");
  // Our shells: those of the solid regions (a lump each), or the exterior
  // region's; each with the region holding it.
  std::vector<const Xt_node*> holders;
  if (body_type == 1) {
    for (const Xt_node* r : regions)
      if (Builder::character(*r, 6) == 'S') holders.push_back(r);
    if (holders.empty()) Builder::refuse("a solid without a solid region");
  } else if (body_type != 2 && body_type != 3) {
    Builder::refuse("a body type this kernel does not hold");
  } else if (regions.size() != 1) {
    Builder::refuse("a sheet or wire of several regions");
  } else {
    holders.push_back(regions.front());
  }
  std::vector<const Xt_node*> shells, shell_holders;
  for (const Xt_node* holder : holders) {
    const std::vector<const Xt_node*> held = chain(b, Builder::pointer(*holder, 5), XT_SHELL, 3, "shell");
    if (held.empty()) Builder::refuse("a region without shells");
    shells.insert(shells.end(), held.begin(), held.end());
    shell_holders.insert(shell_holders.end(), held.size(), holder);
  }
  const bool acorn = body_type == 2 && Builder::pointer(*shells.front(), 6) != 0;
  auto vertex = [&](double index) -> int {
    if (index == 0) return 0;
    const Xt_node& v = b.node(index, {XT_VERTEX}, "vertex");
    if (const int* known = local(v)) return *known;
    const int point = b.point(Builder::pointer(v, 5));
    const double tolerance = v.values[6].null() ? 0 : Builder::real(v, 6);
    const int tag = b.add(record(KT_VERTEX, kernel_links({point}), kernel_reals({tolerance})), "vertex");
    b.made_as(v) = tag;
    return keep_local(v, tag);
  };
  auto edge = [&](const Xt_node& e) -> int {
    if (const int* known = local(e)) return *known;
    const Xt_node& along = b.node(Builder::pointer(e, 3), {XT_FIN}, "fin");
    const Xt_node& against = b.node(Builder::pointer(along, 5), {XT_FIN}, "fin");
    if (Builder::character(along, 9) != '+' || Builder::character(against, 9) != '-' ||
        Builder::pointer(against, 5) != along.index || Builder::pointer(along, 6) != e.index ||
        Builder::pointer(against, 6) != e.index)
      Builder::refuse("an edge whose fins are not one along and one against it");
    const int end = vertex(Builder::pointer(along, 4)), start = vertex(Builder::pointer(against, 4));
    if ((start == 0) != (end == 0)) Builder::refuse("an edge with one vertex missing");
    std::vector<int> vertices;
    if (start != 0) vertices = start == end ? std::vector<int>{start} : std::vector<int>{start, end};
    const double curve_index = Builder::pointer(e, 6);
    int curve = 0, sense = 1;
    if (curve_index != 0) {
      curve = b.curve(curve_index);
      const Xt_node& c = b.node(curve_index, {XT_LINE, XT_CIRCLE, XT_ELLIPSE, XT_B_CURVE, XT_TRIMMED_CURVE}, "curve");
      sense = Builder::character(c, 6) == '+' ? 1 : 0;
      // An exact edge ends exactly on its curve: at a tolerant vertex only
      // a piece of it, whose ends lie on it, can say where.  A vertex that
      // lies on the curve all the same (as an older writer gave it) is read
      // exact; one off it is refused.
      if (c.type != XT_TRIMMED_CURVE)
        for (const Xt_node* fin : {&along, &against}) {
          const double v = Builder::pointer(*fin, 4);
          const Xt_node* vn = v == 0 ? nullptr : &b.node(v, {XT_VERTEX}, "vertex");
          if (!vn || vn->values[6].null()) continue;
          Store& store = kernel_session().store;
          const int tag = vertex(v);
          double p[3], t = 0, gap = 0;
          if (!kernel_vertex_point(store, tag, p) || occt_curve_parameter(store, curve, p, &t, &gap) != 0 ||
              gap > KERNEL_RESOLUTION)
            Builder::refuse("an exact edge at a tolerant vertex without a trimmed curve");
          if (b.read_exact.insert(b.at(*vn)).second) {
            Store_object exact = *store_find(store, tag);
            exact.properties[KV_TOLERANCE].reals[0] = 0;
            store_replace(store, tag, std::move(exact));
          }
        }
    }
    const double tolerance = e.values[2].null() ? 0 : Builder::real(e, 2);
    if (curve == 0 && e.values[2].null()) Builder::refuse("an edge without curve or tolerance");
    if (curve != 0 && !e.values[2].null()) Builder::refuse("a tolerant edge with a curve");
    const int tag = b.add(record(KT_EDGE, kernel_ints({sense}), kernel_links({curve}), kernel_links(std::move(vertices)),
                                           kernel_reals({tolerance})),
                          "edge");
    b.made_as(e) = tag;
    return keep_local(e, tag);
  };
  // The fin's curve of a tolerant edge: the SP curve itself when the piece
  // is the whole of it, else the piece.
  auto fin_curve = [&](const Xt_node& fin, int* curve, int* curve_sense) {
    *curve = 0;
    *curve_sense = 1;
    const double index = Builder::pointer(fin, 7);
    if (index == 0) return;
    const Xt_node& t = b.node(index, {XT_TRIMMED_CURVE}, "fin curve");
    const Xt_node& sp = b.node(Builder::pointer(t, 7), {XT_SP_CURVE}, "fin curve basis");
    const bool fin_along = Builder::character(fin, 9) == '+';
    const int basis = b.curve(Builder::pointer(t, 7));
    double range[2] = {0, 0};
    bool periodic = false;
    if (kernel_curve_range(kernel_session().store, basis, range, &periodic) != 0) Builder::refuse("a fin curve without a range");
    const bool sp_along = Builder::character(sp, 6) == '+';
    const double p1 = Builder::real(t, 14), p2 = Builder::real(t, 15);
    if ((sp_along && p1 == range[0] && p2 == range[1]) || (!sp_along && p1 == range[1] && p2 == range[0])) {
      *curve = basis;
      *curve_sense = sp_along == fin_along ? 1 : 0;
      b.made_as(t) = basis;
      return;
    }
    if (!sp_along) Builder::refuse("a piece against its basis");
    *curve = b.curve(index);
    *curve_sense = fin_along ? 1 : 0;
  };
  std::vector<int> our_shells;
  for (std::size_t k = 0; k < shells.size(); ++k) {
    const Xt_node* shell = shells[k];
    if (Builder::pointer(*shell, 7) != shell_holders[k]->index) Builder::refuse("a shell of another region");
    std::vector<int> faces;
    if (body_type == 2) {
      // A wire's edges (or a minimum body's vertex) on one face without
      // geometry: its loop runs along the edges and back.
      std::vector<int> fins, loop_vertex;
      std::vector<int> edges;
      for (const Xt_node* e : chain(b, Builder::pointer(*shell, 5), XT_EDGE, 5, "edge")) {
        if (Builder::pointer(*e, 9) != shell->index) Builder::refuse("a wireframe edge of another shell");
        edges.push_back(edge(*e));
      }
      if (acorn != edges.empty()) Builder::refuse("a wire shell that is neither edges nor one vertex");
      for (int e : edges) fins.push_back(b.add(kernel_fin(1, e), "fin"));
      for (auto it = edges.rbegin(); it != edges.rend(); ++it) fins.push_back(b.add(kernel_fin(-1, *it), "fin"));
      const int v = acorn ? vertex(Builder::pointer(*shell, 6)) : 0;
      const int loop = b.add(record(KT_LOOP, kernel_links(std::move(fins)), kernel_links({v})), "loop");
      faces.push_back(b.add(record(KT_FACE, kernel_ints({1}), kernel_links({0}), kernel_links({loop})), "face"));
    } else {
      for (const Xt_node* f : chain_into(b, Builder::pointer(*shell, 4), XT_FACE, 3, "face", b.face_room)) {
        if (Builder::pointer(*f, 6) != shell->index) Builder::refuse("a face of another shell");
        const int surface = b.surface(Builder::pointer(*f, 7));
        const Xt_node& s = b.node(Builder::pointer(*f, 7), {XT_PLANE, XT_CYLINDER, XT_CONE, XT_SPHERE, XT_TORUS,
                                                            XT_B_SURFACE, XT_SWEPT_SURF, XT_SPUN_SURF},
                                  "surface");
        bool parallel = Builder::character(*f, 8) == Builder::character(s, 6);
        if (s.type == XT_CONE || s.type == XT_SPUN_SURF) parallel = !parallel;
        std::vector<int> loops;
        for (const Xt_node* l : chain_into(b, Builder::pointer(*f, 5), XT_LOOP, 4, "loop", b.loop_room)) {
          if (Builder::pointer(*l, 3) != f->index) Builder::refuse("a loop of another face");
          std::vector<int> fins;
          int loop_vertex = 0;
          const Xt_node& first = b.node(Builder::pointer(*l, 2), {XT_FIN}, "fin");
          if (Builder::pointer(first, 6) == 0) {
            if (Builder::pointer(first, 2) != first.index) Builder::refuse("an isolated loop of several fins");
            loop_vertex = vertex(Builder::pointer(first, 4));
          } else {
            const int ring = ++b.ring;
            for (const Xt_node* fin = &first;;) {
              const bool again = b.state[b.at(*fin)].ring_stamp == ring;
              b.state[b.at(*fin)].ring_stamp = ring;
              if (again || Builder::pointer(*fin, 1) != l->index)
                Builder::refuse("a fin ring that does not close in its loop");
              const Xt_node& edge_node = b.node(Builder::pointer(*fin, 6), {XT_EDGE}, "edge");
              const int e = edge(edge_node);
              int curve = 0, curve_sense = 1;
              fin_curve(*fin, &curve, &curve_sense);
              // A tolerant edge's fins hold its geometry, an exact edge's none.
              if ((curve == 0) != edge_node.values[2].null())
                Builder::refuse(curve == 0 ? "a fin of a tolerant edge without an SP curve"
                                           : "a fin of an exact edge with a curve");
              fins.push_back(b.add(kernel_fin(Builder::character(*fin, 9) == '+' ? 1 : -1, e, curve, curve_sense),
                                   "fin"));
              b.made_as(*fin) = fins.back();
              fin = &b.node(Builder::pointer(*fin, 2), {XT_FIN}, "fin");
              if (fin == &first) break;
            }
          }
          const int loop = b.add(record(KT_LOOP, kernel_links(std::move(fins)), kernel_links({loop_vertex})), "loop");
          b.made_as(*l) = loop;
          attributes(b, *l, 1, loop);
          loops.push_back(loop);
        }
        const int face = b.add(record(KT_FACE, kernel_ints({parallel ? 1 : 0}), kernel_links({surface}),
                                                kernel_links(std::move(loops))),
                               "face");
        b.made_as(*f) = face;
        faces.push_back(face);
      }
    }
    const int shell_tag = b.add(record(KT_SHELL, kernel_links(std::move(faces))), "shell");
    b.made_as(*shell) = shell_tag;
    our_shells.push_back(shell_tag);
  }
  const int kind = body_type == 1 ? KERNEL_BODY_SOLID : body_type == 3 ? KERNEL_BODY_SHEET
                   : acorn        ? KERNEL_BODY_MINIMUM
                                  : KERNEL_BODY_WIRE;
  const int tag = b.add(record(KT_BODY, kernel_ints({kind}), kernel_links(std::move(our_shells))), "body");
  b.made_as(n) = tag;
  // The attributes of everything made for the body.
  for (std::size_t k = first_made; k < b.order.size(); ++k) {
    const Xt_node& x = b.nodes[static_cast<std::size_t>(b.order[k])];
    const int made = b.made_of(x);
    if (x.type == XT_LOOP) continue;  // with its loop
    if (x.type == XT_FIN) continue;   // fins hold none
    if (x.type == XT_TRIMMED_CURVE && store_find(kernel_session().store, made)->type != KT_TRIMMED) continue;
    attributes(b, x, 1, made);
  }
  return tag;
}

int assembly(Builder& b, const Xt_node& n) {
  if (b.is_made(n)) return b.made_of(n);
  if (b.state[b.at(n)].busy) Builder::refuse("an assembly inside itself");
  b.state[b.at(n)].busy = 1;
  const int tag = b.add(record(KT_ASSEMBLY, kernel_ints({5051}), kernel_links({})), "assembly");
  b.made_as(n) = tag;
  std::vector<int> instances;
  for (const Xt_node* i : chain(b, Builder::pointer(n, 16), XT_INSTANCE, 6, "instance")) {
    if (Builder::pointer(*i, 5) != n.index || Builder::integer(*i, 2) != 1) Builder::refuse("a bad instance");
    const Xt_node& part = b.node(Builder::pointer(*i, 3), {XT_BODY, XT_ASSEMBLY}, "part");
    const int part_tag = part.type == XT_BODY ? body(b, part) : assembly(b, part);
    int transform = 0;
    if (const Xt_node* t = b.optional(Builder::pointer(*i, 4), {XT_TRANSFORM}, "transform")) {
      if (Builder::real(*t, 16) != 1 || !t->values[18].null()) Builder::refuse("a scaled or perspective transform");
      if (Builder::integer(*t, 17) != xt_transform_flags(Builder::reals(*t, 4, 12).data()))
        Builder::refuse("a transform whose flags are not those of its matrix");
      transform = b.add(record(KT_TRANSFORM, kernel_reals(Builder::reals(*t, 4, 12))), "transform");
    }
    const int made = b.add(record(KT_INSTANCE, kernel_ints({5071}), kernel_links({tag, part_tag, transform})),
                           "instance");
    b.made_as(*i) = made;
    instances.push_back(made);
  }
  Store& store = kernel_session().store;
  Store_object changed = *store_find(store, tag);
  changed.properties[1].ints = instances;
  if (kernel_validate(store, tag, changed) != 0) Builder::refuse("an assembly the kernel refuses");
  store_replace(store, tag, std::move(changed));
  attributes(b, n, 1, tag);
  for (const int position : std::vector<int>(b.order)) {
    const Xt_node& x = b.nodes[static_cast<std::size_t>(position)];
    const int made = b.made_of(x);
    if (x.type == XT_INSTANCE) {
      const Store_object* o = store_find(store, made);
      if (o && o->properties[KI_LINKS].ints[0] == tag) attributes(b, x, 1, made);
    }
  }
  b.state[b.at(n)].busy = 0;
  return tag;
}

// The room of the nodes read, of those written again and of the
// builder's facts of each, kept from one receive to the next (up to a
// bound) rather than taken afresh each time.  The nodes go before the
// memory resource that holds their values does.
class Node_room {
 public:
  Node_room() : read(take(0)), again(take(1)), states(std::move(kept_states())) {
    kept_states() = {};
  }
  ~Node_room() {
    give(0, read);
    give(1, again);
    if (states.capacity() <= MAX_KEPT_ROOM / sizeof(Node_state)) kept_states() = std::move(states);
  }
  Node_room(const Node_room&) = delete;
  Node_room& operator=(const Node_room&) = delete;
  std::vector<Xt_node> read, again;
  std::vector<Node_state> states;  // the builder's

 private:
  static std::vector<Xt_node>& kept(int which) {
    static std::vector<Xt_node> room[2];
    return room[which];
  }
  static std::vector<Node_state>& kept_states() {
    static std::vector<Node_state> room;
    return room;
  }
  static std::vector<Xt_node> take(int which) {
    std::vector<Xt_node> v = std::move(kept(which));
    kept(which) = {};
    v.clear();
    return v;
  }
  static void give(int which, std::vector<Xt_node>& v) {
    v.clear();
    if (v.capacity() <= MAX_KEPT_ROOM / sizeof(Xt_node)) kept(which) = std::move(v);
  }
};

}  // namespace

namespace {

// The last few texts the read-back check found in the writer's form, in
// this session.  Made again from the same text, a part has the same
// records but for their fresh tags, and its nodes are the same: the check
// would find the same, so it is not run again.  An open reads a body's
// text and its copy's (a result and the datum it shows) close together,
// and a reader reads the same file again once it let go of its part.
//
// A text held with no record of the store changed since (its edit stamp
// the same: records were only added, under fresh tags, which nothing there
// before links to) is received without the check.  Its part is held too:
// the tags its receive took (from `first` up to `end`), and whether its
// records are all it needs (`closed`: no link out of them, none of them
// changed by the receive after it was made).  Such a part is made again
// as the receive would make it, each record the same under the tag the
// receive would give it (Checked_texts::replay).
//
// A text held closed stays held when records change: what its part was
// made of was the text alone, none of the records before it.  Made again
// in full, a part that is closed in its turn, with no record changed by
// the receive, is made of the text alone as well, record for record as the
// held one was, and needs no check either.  One that links out of itself
// (to an attribute definition the session has by now) is checked.
class Checked_texts {
 public:
  struct Held {
    std::string text;
    long long edit_stamp = -1;  // the store's when the text was held
    int first = 0, end = 0, part = 0;
    bool closed = false;
  };
  // The text held, or null; `*unchanged`: no record of the store changed
  // since it was held (else it is held closed).
  const Held* find(const std::string& text, bool* unchanged) const {
    const Kernel_session& session = kernel_session();
    if (session_ != session.number) return nullptr;
    for (std::size_t i = 0; i < held_; ++i) {
      const Held& h = texts_[i];
      const bool same_records = h.edit_stamp == session.store.edit_stamp;
      if ((same_records || h.closed) && h.text == text) {
        *unchanged = same_records;
        return &h;
      }
    }
    return nullptr;
  }
  // The text found in the writer's form by a receive that began at the
  // edit stamp `before` (the receive's own changes, when it made any,
  // leave it held as not closed), and the part made of it: the tags from
  // `first` to the store's next, the part's among them.  `closed`: 1 or 0
  // when the caller found whether the part's records link only to one
  // another, -1 for not looked at yet (in `made`, the records by tag as
  // the receive keeps them, when given).
  void add(const std::string& text, long long before, int first, int part, int closed = -1,
           const std::vector<const Store_object*>* made = nullptr) {
    const Kernel_session& session = kernel_session();
    const bool unchanged = before == session.store.edit_stamp;
    if (session_ != session.number) held_ = 0;
    session_ = session.number;
    // Texts of changed records that are not held closed are of no more
    // use, nor an earlier holding of this text; the rest keep their order,
    // the oldest first, and the oldest goes for room.
    // (An earlier holding's room, holding the text already, is the one
    // taken for it.)
    std::size_t count = held_;
    for (std::size_t i = 0; i < count; ++i)
      if (texts_[i].text == text) {
        std::rotate(texts_ + i, texts_ + i + 1, texts_ + count);
        --count;
        break;
      }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      Held& h = texts_[i];
      if (h.edit_stamp != session.store.edit_stamp && !h.closed) continue;
      if (kept != i) std::swap(texts_[kept], h);
      ++kept;
    }
    if (count < held_) std::swap(texts_[kept], texts_[count]);
    if (kept == ROOM) {
      std::rotate(texts_, texts_ + 1, texts_ + ROOM);
      --kept;
    }
    held_ = kept + 1;
    Held& h = texts_[kept];
    // Each slot keeps its room for the next text put there.
    if (h.text != text) h.text.assign(text);
    h.edit_stamp = session.store.edit_stamp;
    h.first = first;
    h.end = static_cast<int>(std::min<long long>(session.store.next_tag, INT32_MAX));
    h.part = part;
    h.closed = unchanged && (closed < 0 ? Checked_texts::closed(session.store, h.first, h.end, made) : closed == 1);
  }
  // The held part made again, under the tags from the store's next on: 0
  // and the part, or the kernel's code (the records made are the caller's
  // to roll back).
  static int replay(const Held& h, int* part) {
    Store& store = kernel_session().store;
    const long long shift = store.next_tag - h.first;
    for (int tag = h.first; tag < h.end; ++tag) {
      const Store_object* o = store_find(store, tag);
      if (!o) {
        // A tag the receive took for no record of the part.
        if (store_new_tag(store) == 0) return KERNEL_NO_TAGS_LEFT;
        continue;
      }
      Store_object again = *o;
      for (Store_property& p : again.properties)
        if (p.kind == Store_kind::links)
          for (int& linked : p.ints)
            if (linked != 0) linked = static_cast<int>(linked + shift);
      int made = 0;
      if (const int code = kernel_add(std::move(again), &made); code != 0) return code;
      if (made != tag + shift) return KERNEL_TRANSMIT_NOT_VALID;
    }
    *part = static_cast<int>(h.part + shift);
    return 0;
  }

  // Whether the records under the tags from first to end link only to one
  // another; `made`: the records by tag from first on as their maker
  // keeps them (null: looked up in the store).
  static bool closed(const Store& store, int first, int end,
                     const std::vector<const Store_object*>* made = nullptr) {
    for (int tag = first; tag < end; ++tag) {
      const std::size_t at = static_cast<std::size_t>(tag - first);
      const Store_object* o = made && at < made->size() && (*made)[at] ? (*made)[at] : store_find(store, tag);
      if (o)
        for (const Store_property& p : o->properties)
          if (p.kind == Store_kind::links)
            for (int linked : p.ints)
              if (linked != 0 && (linked < first || linked >= end)) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t ROOM = 8;
  long long session_ = -1;
  Held texts_[ROOM];
  std::size_t held_ = 0;
};

Checked_texts& checked_texts() {
  static Checked_texts checked;
  return checked;
}

// The part of the nodes a parser reads into its room (with whether every
// field was in the writer's form), made under one change of the store.
// `own`: the text is the one of the session's transmit receipt, written
// from the records as they still are, and needs no read-back check.
// `text`: the text form read (null for the binary form), which needs no
// check either when one found it in the writer's form (Checked_texts).
template <class Parse>
int received(const Parse& parse_into, int* part, std::string* reason, bool own = false,
             const std::string* text = nullptr) {
  const long long edit_stamp = kernel_session().store.edit_stamp;
  // A text held with records changed since (held closed) is made again in
  // full, unchecked when its part is closed in its turn.
  bool unchanged = false;
  const Checked_texts::Held* held = text && !own ? checked_texts().find(*text, &unchanged) : nullptr;
  const bool held_closed = held && !unchanged;
  if (held && unchanged) own = true;
  Kernel_change change;
  if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  if (held && unchanged && held->closed) {
    const int code = Checked_texts::replay(*held, part);
    if (code == 0) {
      change.finish();
      return 0;
    }
    change.roll_back();
    if (code == KERNEL_ABORTED) {
      if (reason) *reason = "aborted";
      return code;
    }
    // (Not met: the records of a held part are as they were made.)
    if (!change.start()) return KERNEL_NO_TAGS_LEFT;
  }
  const Xt_arena arena;
  Node_room room;
  try {
    bool written_form = false;
    parse_into(&written_form, room.read);
    const std::vector<Xt_node>& nodes = room.read;
    Builder b(nodes, room.states);
    // Room in the store for about a record per node, made at once rather
    // than by rehashing as the records come; grown at least twofold, as
    // the table grows itself, so that a run of small receives does not
    // rehash the whole store every few of them.
    Store& store = kernel_session().store;
    // Every record made from here on has a tag from this one on.
    const int first_tag = static_cast<int>(std::min<long long>(store.next_tag, INT32_MAX));
    b.first_tag = first_tag;
    b.objects.reserve(nodes.size());
    const std::size_t records = store.objects.size() + nodes.size();
    const auto make_room = [records](auto& table) {
      const double held = static_cast<double>(table.bucket_count()) * table.max_load_factor();
      if (static_cast<double>(records) > held)
        table.reserve(std::max(records, static_cast<std::size_t>(2 * held)));
    };
    make_room(store.objects);
    make_room(store.users);
    const Xt_node& root = nodes.front();
    int made = 0;
    if (root.type == XT_BODY) made = body(b, root);
    else if (root.type == XT_ASSEMBLY) made = assembly(b, root);
    else Builder::refuse("a root node that is no body or assembly");
    // Only the form this kernel writes: the part made must give the text
    // back as it came, which it does when every field was read in the form
    // the writer gives it and the writer's nodes have the values read.  The
    // writer's own text of records unchanged since gives itself back.
    if (own && written_form) {
      change.finish();
      *part = made;
      return 0;
    }
    if (held_closed && written_form && store.edit_stamp == edit_stamp &&
        Checked_texts::closed(store, first_tag, static_cast<int>(std::min<long long>(store.next_tag, INT32_MAX)),
                              &b.objects)) {
      change.finish();
      checked_texts().add(*text, edit_stamp, first_tag, made, 1);
      *part = made;
      return 0;
    }
    ++kernel_session().receive_checks;
    std::vector<Xt_node>& again = room.again;
    again.reserve(nodes.size());
    // The entities made are new: they hold attributes only when the file
    // gave some.
    const bool attributes =
        std::any_of(nodes.begin(), nodes.end(), [](const Xt_node& x) { return x.type == XT_ATTRIBUTE; });
    const int code = kernel_transmit_nodes(made, &again, attributes, first_tag, &b.objects);
    if (code == KERNEL_ABORTED) throw Refusal{"aborted"};
    bool same = code == 0 && written_form && again.size() == nodes.size();
    for (std::size_t i = 0; same && i < nodes.size(); ++i) {
      if (kernel_abort_taken()) throw Refusal{"aborted"};
      if (b.read_exact.count(i)) {
        Xt_node exact = nodes[i];
        exact.values[6] = xt_null();
        same = xt_same_text(exact, again[i]);
      } else {
        same = xt_same_text(nodes[i], again[i]);
      }
    }
    if (!same) Builder::refuse("nodes in a form this kernel does not write");
    change.finish();
    if (text) checked_texts().add(*text, edit_stamp, first_tag, made, -1, &b.objects);
    *part = made;
    return 0;
  } catch (const Refusal& r) {
    change.roll_back();
    if (reason) *reason = r.reason;
    return r.reason == "aborted" ? KERNEL_ABORTED : KERNEL_TRANSMIT_NOT_VALID;
  }
}

}  // namespace

namespace {

// The digest a receipt gave for the next receive, taken by it whatever it
// reads.
std::string take_expected_digest() {
  std::string digest = std::move(kernel_session().expected_sound_digest);
  kernel_session().expected_sound_digest.clear();
  return digest;
}

}  // namespace

int kernel_receive_text(const std::string& text, int* part, std::string* reason) {
  const std::string expected = take_expected_digest();
  const int code =
      received([&text](bool* written_form, std::vector<Xt_node>& nodes) { parse(text, written_form, nodes); },
               part, reason, false, &text);
  // The body of a text its receipt says was found sound where it was
  // written, the digest of these very bytes equal to the receipt's.
  if (code == 0 && !expected.empty()) {
    const Store_object* made = store_find(kernel_session().store, *part);
    if (made && made->type == KT_BODY && kernel_sha256_hex(text) == expected) kernel_check_taken_sound(*part);
  }
  return code;
}

int kernel_receive_own_text(const std::string& text, int* part, std::string* reason) {
  take_expected_digest();
  const Kernel_session& session = kernel_session();
  const Kernel_session::Transmit_receipt& r = session.receipt;
  const bool own = r.number == session.number && r.stamp == session.store.stamp && r.text && *r.text == text;
  return received([&text](bool* written_form, std::vector<Xt_node>& nodes) { parse(text, written_form, nodes); },
                  part, reason, own, &text);
}

int kernel_receive_bytes(const std::string& bytes, int* part, std::string* reason) {
  take_expected_digest();
  return received(
      [&bytes](bool* written_form, std::vector<Xt_node>& nodes) { parse_binary(bytes, written_form, nodes); },
      part, reason);
}

int PK_PART_receive(const char* key, int* n_parts, int** parts, std::string* reason) {
  const Kernel_receive_options text;
  return PK_PART_receive(key, &text, n_parts, parts, reason);
}

int PK_PART_receive(const char* key, const Kernel_receive_options* options, int* n_parts, int** parts,
                    std::string* reason) {
  const char* routine = "PK_PART_receive";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  // A receipt's digest holds for the text of this file alone.
  std::string expected = take_expected_digest();
  if (!key || !options || !n_parts || !parts) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  const bool binary = options->transmit_format == KERNEL_TRANSMIT_FORMAT_NEUTRAL;
  if (!binary && options->transmit_format != KERNEL_TRANSMIT_FORMAT_TEXT)
    return kernel_result(routine, KERNEL_NOT_OFFERED);
  const Kernel_frustrum* f = kernel_running_frustrum();
  if (!f) return kernel_result(routine, KERNEL_TRANSMIT_OPEN_FAILED);
  const int guise = KERNEL_GUISE_TRANSMIT, format = binary ? KERNEL_FORMAT_BINARY : KERNEL_FORMAT_TEXT, skip = 1;
  const int key_length = static_cast<int>(std::min<std::size_t>(std::strlen(key), INT32_MAX));
  int stream = -1, status = -1;
  f->ffoprd(&guise, &format, key, &key_length, &skip, &stream, &status);
  if (status != 0) return kernel_result(routine, KERNEL_TRANSMIT_OPEN_FAILED);
  // The records joined: line ends, carriage returns and trailing spaces go.
  // Each record is read straight onto the data; the record being read
  // starts at line_start.  The data's room is kept from one receive to the
  // next (up to a bound).
  static std::string kept_room;
  std::string data = std::move(kept_room);
  data.clear();
  std::size_t line_start = 0;
  int code = 0;
  char buffer[4096];
  auto trim = [&data, &line_start](bool line_end) {
    while (data.size() > line_start &&
           ((line_end && data.back() == '\n') || data.back() == '\r' || data.back() == ' '))
      data.pop_back();
  };
  for (;;) {
    const int max = static_cast<int>(sizeof buffer);
    int count = 0;
    status = -1;
    f->ffread(&guise, &stream, &max, buffer, &count, &status);
    if (status == 4) break;
    if (status != 0 || count < 0 || count > max) {
      code = KERNEL_TRANSMIT_OPEN_FAILED;
      break;
    }
    data.append(buffer, static_cast<std::size_t>(count));
    if (binary) {
      // The bytes as they come: no records.
      if (data.size() > MAX_DATA) {
        code = KERNEL_TRANSMIT_NOT_VALID;
        if (reason) *reason = "a file too large";
        break;
      }
      continue;
    }
    if (data.size() == line_start || data.back() != '\n') {
      if (data.size() - line_start > MAX_DATA) break;
      continue;
    }
    trim(true);
    line_start = data.size();
    if (data.size() > MAX_DATA) {
      code = KERNEL_TRANSMIT_NOT_VALID;
      if (reason) *reason = "a file too large";
      break;
    }
  }
  if (!binary) {
    trim(false);
    data += ' ';  // the last number's space, dropped at the record's end
  }
  const int close = 1;
  f->ffclos(&guise, &stream, &close, &status);
  int part = 0;
  if (code == 0 && !binary) kernel_session().expected_sound_digest = std::move(expected);
  if (code == 0) code = binary ? kernel_receive_bytes(data, &part, reason) : kernel_receive_text(data, &part, reason);
  if (data.capacity() <= MAX_KEPT_ROOM) {
    data.clear();
    kept_room = std::move(data);
  }
  if (code != 0) return kernel_result(routine, code);
  int* array = static_cast<int*>(kernel_array_alloc(sizeof(int)));
  if (!array) {
    DELENT(&part, &status);
    return kernel_result(routine, KERNEL_TRANSMIT_OPEN_FAILED);
  }
  array[0] = part;
  *n_parts = 1;
  *parts = array;
  return 0;
}
