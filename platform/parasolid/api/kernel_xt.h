#pragma once
// The nodes of transmit files in the text form: the node types and field
// layouts of the schema the files declare, and the text of a node.  Used
// inside the layer only (kernel_transmit.cpp writes, kernel_receive.cpp
// reads).
//
// A layout is a string of field types: d int, n short, u byte, p pointer
// (an index, 0 for none), f real, v vector (three reals, or one null), c
// char, l logical; a '*' before the last type makes the node of variable
// length (its count written between the node type and the index).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

enum Xt_type : int {
  XT_TERMINATOR = 1,
  XT_ASSEMBLY = 10,
  XT_INSTANCE = 11,
  XT_BODY = 12,
  XT_SHELL = 13,
  XT_FACE = 14,
  XT_LOOP = 15,
  XT_EDGE = 16,
  XT_FIN = 17,
  XT_VERTEX = 18,
  XT_REGION = 19,
  XT_POINT = 29,
  XT_LINE = 30,
  XT_CIRCLE = 31,
  XT_ELLIPSE = 32,
  XT_BSPLINE_VERTICES = 45,
  XT_PLANE = 50,
  XT_CYLINDER = 51,
  XT_CONE = 52,
  XT_SPHERE = 53,
  XT_TORUS = 54,
  XT_SWEPT_SURF = 67,
  XT_SPUN_SURF = 68,
  XT_LIST = 70,
  XT_POINTER_LIS_BLOCK = 74,
  XT_ATT_DEF_ID = 79,
  XT_ATTRIB_DEF = 80,
  XT_ATTRIBUTE = 81,
  XT_INT_VALUES = 82,
  XT_REAL_VALUES = 83,
  XT_CHAR_VALUES = 84,
  XT_VECTOR_VALUES = 86,
  XT_TRANSFORM = 100,
  XT_B_SURFACE = 124,
  XT_NURBS_SURF = 126,
  XT_KNOT_MULT = 127,
  XT_KNOT_SET = 128,
  XT_TRIMMED_CURVE = 133,
  XT_B_CURVE = 134,
  XT_NURBS_CURVE = 136,
  XT_SP_CURVE = 137,
  XT_GEOMETRIC_OWNER = 141,
};

// The layout of a node type, or null for a type this kernel neither writes
// nor reads.
const char* xt_layout(int type);

// One field value: a number (integers and pointers exactly), a null, or a
// character (c, l: 'T' or 'F').  A vector is three values (all null for
// the null vector, written as one '?').  Held in one double: a character
// as its code, the null as a NaN no finite real can be.
struct Xt_value {
  double number = 0;
  static constexpr std::uint64_t NULL_BITS = 0x7FF800000000ABCDull;
  bool null() const { return std::bit_cast<std::uint64_t>(number) == NULL_BITS; }
  char character() const { return static_cast<char>(static_cast<unsigned char>(static_cast<int>(number))); }
};
inline Xt_value xt_number(double x) { return Xt_value{x}; }
inline Xt_value xt_null() { return Xt_value{std::bit_cast<double>(Xt_value::NULL_BITS)}; }
inline Xt_value xt_character(char c) { return Xt_value{static_cast<double>(static_cast<unsigned char>(c))}; }

struct Xt_node {
  int type = 0;
  int index = 0;
  std::pmr::vector<Xt_value> values;  // in layout order; the variable part last
  std::string text;              // the variable part of a c node
  int count = 0;                 // the variable part's count
};

// The length of the fixed part of a layout in values (a vector as 3).
int xt_fixed_values(const char* layout);
// The same for the layout of a node type, worked out once (0 for a type
// without a layout).
int xt_type_fixed_values(int type);

// The null values of the text form.
constexpr double XT_NULL_REAL = -3.14158e13;
constexpr int XT_NULL_INTEGER = -32764;

// The prefix of the data (the text flag, modeller version, schema key and
// user field size) and the modeller version string it holds.
std::string xt_prefix();
constexpr const char* XT_MODELLER = ": TRANSMIT FILE created by modeller version 1200000";

// The neutral binary form: the data begins "PS" and a zero byte, then the
// modeller version and the schema key, each a 2-byte length and its
// characters, and the user field size (4 bytes, 0).  Each node follows as
// the text form has it: its type (2 bytes), the count of a variable part
// (4), its index (4), then its fields: d and p 4 bytes, n 2, u 1, c one
// character, l one byte (1 true, 0 false), f an IEEE double and v three;
// every integer big-endian.  A null real (a null vector's three) is
// XT_NULL_REAL, a null integer XT_NULL_INTEGER; the terminator is type 1,
// index 0.
std::string xt_binary_prefix();
void xt_put_binary_integer(long long value, int bytes, std::string& out);
// Appends the node's binary form; false when a value cannot go in it (a
// number equal to its null, a null byte, a short out of range).
bool xt_emit_binary(const Xt_node& node, std::string& out);

// Whether the text of a real (value, as read from it) is the one std::to_chars gives its value in
// the shortest form (the writer's form of it).
bool xt_shortest_real(const char* text, std::size_t length, double value);

// Appends a node's text (its fields each followed by one space, except c,
// l and null fields) to out.
void xt_emit(const Xt_node& node, std::string& out);

// Whether xt_emit gives the two nodes the same text: the same type, index,
// count (of a variable part) and characters, and each field it writes the
// same null, character or number in what it writes of them.
bool xt_same_text(const Xt_node& a, const Xt_node& b);

// The kernel classes of the legal owner slots of attribute definitions
// (-1: a slot no entity of this kernel fills), and the actions of the
// attribute classes 1 to 7 on rotate, scale, translate, reflect, split,
// merge, transfer and change.
extern const int xt_owner_classes[13];
extern const int xt_class_actions[7][8];

// The flags of a transform node for a matrix of this kernel (nine values
// by rows, then the translation; no scale, no perspective): translation 1
// when it moves, rotation 2 when its matrix is not the identity,
// reflection 8 when the matrix turns space inside out.
int xt_transform_flags(const double values[12]);

// Makes the memory resource the default one while it lives: the nodes of
// a transmit or receive come from one arena, released at once.  The
// arena's blocks are kept when it ends, for the next arena to take again
// (up to a bound in all), so that a run of transmits and receives does not
// map and fault in fresh memory for each.
class Xt_arena {
 public:
  Xt_arena();
  ~Xt_arena();
  Xt_arena(const Xt_arena&) = delete;
  Xt_arena& operator=(const Xt_arena&) = delete;

 private:
  std::pmr::monotonic_buffer_resource arena_;
  std::pmr::memory_resource* old_;
};

// The data cut into records of at most 80 characters, none ending in a
// space (a separating space that falls at a cut starts the next record),
// each followed by a line feed.
std::string xt_records(const std::string& data);
// The same records one at a time: the end of the data they hold (its
// trailing spaces carry nothing), and the length of the record from `at`,
// a record's start before that end (its line feed not counted).
std::size_t xt_records_end(const std::string& data);
std::size_t xt_record_length(const std::string& data, std::size_t at, std::size_t end);
