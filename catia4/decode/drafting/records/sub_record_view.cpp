/*
 * Copies one sub-record into memory on construction and decodes single values from it, each read
 * being checked against the length of the copy. The scalar readers go through take, which records
 * a miss in outside_ so that the reader can return zero. Dim_areas adds area indexing on top: its
 * constructor loads the header counts, and the later calls derive the start of each area from
 * them.
 */
#include "catia4/decode/drafting/records/sub_record_view.h"

#include <cstdlib>

#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"

Sub_record_view::Sub_record_view(int element, int kind) {
  int bytes = 0;
  data_ = read_element_words(element, kind, 1, bytes, error_);
  if (data_ != nullptr) {
    // A negative size becomes 0: the view is then ok() but a read of one byte or more falls
    // outside.
    length_ = bytes > 0 ? bytes : 0;
    error_ = 0;
  } else if (error_ == 0) {
    error_ = -2;
  }
}

Sub_record_view::~Sub_record_view() { std::free(data_); }

bool Sub_record_view::holds(long offset, long n) const {
  // n is compared with what remains after offset, because offset + n could overflow.
  return data_ != nullptr && offset >= 0 && n >= 0 && offset <= length_ && n <= length_ - offset;
}

bool Sub_record_view::take(long offset, long n) {
  if (holds(offset, n)) return true;
  outside_ = true;
  return false;
}

int Sub_record_view::u8(long offset) { return take(offset, 1) ? data_[offset] : 0; }

int Sub_record_view::s8(long offset) {
  const int v = u8(offset);
  return v >= 128 ? v - 256 : v;
}

int Sub_record_view::hw_at(long offset) {
  if (!take(offset, 2)) return 0;
  // High byte first: FF FE gives 65534, returned as -2.
  const int v = (data_[offset] << 8) | data_[offset + 1];
  return v >= 32768 ? v - 65536 : v;
}

// The bound is tested before doubling, so 2 * index cannot overflow a 32-bit long.
int Sub_record_view::hw(long index) { return index < 0 || index > (1L << 29) ? (outside_ = true, 0) : hw_at(2 * index); }

double Sub_record_view::real_at(long offset) { return take(offset, 4) ? read_model_float(data_ + offset) : 0.0; }

double Sub_record_view::double_at(long offset) { return take(offset, 8) ? file_real_to_native(data_ + offset) : 0.0; }

Dim_areas::Dim_areas(int element) : Sub_record_view(element, 161) {
  if (!ok()) return;
  w0 = hw(0);
  w1 = hw(1);
  w2 = hw(2);
  w4 = hw(4);
}

namespace {
// Area indices stay far below any copy length; larger ones are outside.
bool sane(long k) { return k >= 0 && k < (1L << 24); }
}  // namespace

double Dim_areas::D(long k) {
  // The read at -1 is made for its side effect, marking the view.
  if (!sane(k)) return (void)u8(-1), 0.0;
  return double_at(16 + 8 * k);
}

double Dim_areas::S(long k) {
  if (!sane(k)) return (void)u8(-1), 0.0;
  // Counted in 4-byte units, where each double takes two: w0 = 3 and w1 = 1 put S(0) at byte 4 *
  // (4 + 6 + 2) = 48.
  return real_at(4 * (4 + 2L * w0 + 2L * w1 + k));
}

int Dim_areas::W(long k) {
  if (!sane(k)) return u8(-1), 0;
  return hw(2 * (4 + 2L * w0 + 2L * w1 + w2) + k);
}

int Dim_areas::B(long k) {
  if (!sane(k)) return u8(-1), 0;
  return u8(16 + 8L * w0 + 8L * w1 + 4L * w2 + 2L * w4 + k);
}
