#pragma once
// Internal helpers of the annotation and drawing body writers and readers:
// a writer that puts values only while the shared status is zero and keeps
// the first failure in it, and a reader that reads values only while every
// value before them was read and keeps the first failure.  Not for use
// outside gco/file.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gco/file/gco_stream.h"

namespace gco_annotation {

class Body_writer {
 public:
  Body_writer(gco_stream* stream, int* status) : stream_(stream), status_(status) {}
  bool ok() const { return *status_ == 0; }
  void i(int v) { keep(ok() ? put_int(stream_, v) : 0); }
  void c(char v) { keep(ok() ? put_char(stream_, v) : 0); }
  void d(double v) { keep(ok() ? put_double(stream_, v) : 0); }
  void s(const char* v) { keep(ok() ? put_chars(stream_, v ? v : "") : 0); }
  void ints(const int* v, int n) {
    for (int k = 0; k < n; ++k) i(v ? v[k] : 0);
  }
  // A mask word: its two bytes swapped, put as the unsigned value.
  void word(uint16_t w) { i(static_cast<int>(static_cast<uint16_t>((w << 8) | (w >> 8)))); }
  // A flag and the part behind it: int 1 when present, else int 0.
  bool flag(const void* part) {
    i(part ? 1 : 0);
    return part != nullptr && ok();
  }
  int status() const { return *status_; }

 private:
  void keep(int r) {
    if (r != 0 && *status_ == 0) *status_ = r;
  }
  gco_stream* stream_;
  int* status_;
};

// Largest item count a reader accepts for any list; the rest of the file
// bounds every count more tightly.
constexpr int kMaxReadItems = INT_MAX / 8;

class Body_reader {
 public:
  explicit Body_reader(gco_stream* stream) : stream_(stream) {}
  bool ok() const { return status_ == 0; }
  int status() const { return status_; }
  void fail(int r) {
    if (status_ == 0) status_ = r;
  }
  gco_stream* stream() const { return stream_; }

  void i(int& v) {
    if (ok()) fail(get_int(stream_, &v));
  }
  void c(char& v) {
    if (ok()) fail(get_char(stream_, &v));
  }
  void d(double& v) {
    if (ok()) fail(get_double(stream_, &v));
  }
  void d3(double v[3]) {
    for (int k = 0; k < 3; ++k) d(v[k]);
  }
  void d9(double v[9]) {
    for (int k = 0; k < 9; ++k) d(v[k]);
  }
  // A text into a new allocation that the caller owns (null on failure).
  void text(char*& v) {
    v = nullptr;
    if (ok()) fail(get_char_string(stream_, &v));
  }
  // A text copied into a fixed field of `size` bytes (cut to size - 1).
  void fixed(char* field, std::size_t size);
  // A flag: true only for the value 1.
  bool flag() {
    int f = 0;
    i(f);
    return ok() && f == 1;
  }
  // A count of items of at least `values_per_item` values each.  A count
  // below 1 stands for no items and is kept as read; one above 0 must fit
  // its limit and the rest of the file.  After a failed read or a refused
  // count, n is 0.
  void count(int& n, int values_per_item, const char* what, int max_count = kMaxReadItems);
  // A mask word: an int that must hold a 16-bit value, its two bytes
  // swapped back.
  void word(uint16_t& w);
  // `n` ints into v.
  void ints(int* v, int n) {
    for (int k = 0; k < n; ++k) i(v[k]);
  }
  // A mask: its bit count, then the words of |count| bits (of count bits
  // only when a negative count is not allowed, none then).
  void mask(int& bits, std::vector<uint16_t>& words, bool negative_allowed, const char* what);

 private:
  gco_stream* stream_;
  int status_ = 0;
};

}  // namespace gco_annotation
