#pragma once
// The line, arc and terminator-symbol items of a version 3 dimension,
// decoded from its dimension graphic record into graphic tables.
#include <cstddef>
#include <cstdint>
#include <vector>

// A graphic table: 8-byte words; word 0 holds the item count and the
// table's length in words; each item starts with a word of its kind and its
// length, followed by its values.  Integer pairs share one word.
class Dim_table {
 public:
  void clear() { words_.assign(1, 0); set_ints(0, 0, 1); }
  void set_ints(std::size_t at, int32_t a, int32_t b);
  void set_real(std::size_t at, double v);
  int32_t first_int(std::size_t at) const;
  int32_t second_int(std::size_t at) const;
  double real(std::size_t at) const;
  std::size_t size() const { return words_.size(); }
  int count() const { return words_.empty() ? 0 : first_int(0); }
  // Appends an item of the kind with its values (one word each), or with
  // an integer pair between two runs of values.
  void append(int kind, const std::vector<double>& values);
  void append_with_pair(int kind, const std::vector<double>& before, int32_t a, int32_t b,
                        const std::vector<double>& after);
  // Word 0: the count and the length so far.
  void finish(int count) { set_ints(0, count, static_cast<int32_t>(words_.size())); }

 private:
  std::vector<uint64_t> words_{0};
};

// The drafting standard values the decoders use.
struct Dim_standard {
  double overshoot = 0;   // byte 64
  double half_angle = 0;  // byte 72, radians
  double arrow = 0;       // byte 76: arrowhead length, slash size
  double circle = 0;      // byte 488
  int terminator = 1;     // 1 arrowhead, 2 slash, 3 circle
};
// From the first 492 bytes of the drafting standard record.
Dim_standard dim_standard_of(const std::vector<unsigned char>& record);

// Decoders; `standard` null when the drafting standard record could not be
// read.  0, -1 memory, -2 counts that do not fit, -3 (linear, angular) no
// standard record, -4 (radial) no standard record, -3 (radial) q outside 1
// to 6, -5 values beyond the record.
int dim_linear_graphics(int nv, int extension, int witness, int linear, int symbols, int size,
                        const unsigned char* record, const Dim_standard* standard, Dim_table& tbwit, Dim_table& tbldl,
                        Dim_table& tbsmb);
int dim_angular_graphics(int nv, int secondary, int extension, int witness, int circular, int symbols, int size,
                         const unsigned char* record, const Dim_standard* standard, Dim_table& tbwit,
                         Dim_table& tbcdl, Dim_table& tbsmb, std::vector<float>& angles);
int dim_radial_graphics(int nv, int linear, int symbols, int q, int f, int size, const unsigned char* record,
                        const Dim_standard* standard, Dim_table& tbldl, Dim_table& tbsmb);
