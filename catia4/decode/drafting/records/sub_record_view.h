#pragma once
// A bounded view of one annotation sub-record copy.  Every field read goes
// through it: an index outside the copy reads nothing, gives 0 and marks the
// view, so a decoder can finish its formulas and then refuse the result with
// ANN_OUTSIDE_RECORD.  The copy is freed with the view.

// An index computed from the record lies outside its copy.
constexpr int ANN_OUTSIDE_RECORD = -90;

class Sub_record_view {
 public:
  // The first sub-record of `kind` of the element's data record.
  Sub_record_view(int element, int kind);
  ~Sub_record_view();
  Sub_record_view(const Sub_record_view&) = delete;
  Sub_record_view& operator=(const Sub_record_view&) = delete;

  bool ok() const { return data_ != nullptr; }
  // The read's code when the copy could not be made.
  int error() const { return error_; }
  int length() const { return length_; }
  // Set once any read fell outside the copy.
  bool outside() const { return outside_; }

  int u8(long offset);            // byte at offset
  int s8(long offset);            // signed byte
  int hw(long index);             // signed half-word k (bytes 2k, 2k + 1)
  int hw_at(long offset);         // signed half-word at a byte offset
  double real_at(long offset);    // model short real
  double double_at(long offset);  // model double
  // True when [offset, offset + n) lies inside the copy (no mark).
  bool holds(long offset, long n) const;
  const unsigned char* bytes() const { return data_; }

 private:
  bool take(long offset, long n);
  unsigned char* data_ = nullptr;
  int length_ = 0;
  int error_ = 0;
  bool outside_ = false;
};

// Sub-record 161 with its typed areas: doubles D, reals S, half-words W and
// bytes B behind the header counts W0, W1, W2 and W4.
class Dim_areas : public Sub_record_view {
 public:
  explicit Dim_areas(int element);
  int w0 = 0, w1 = 0, w2 = 0, w4 = 0;
  double D(long k);
  double S(long k);
  int W(long k);
  int B(long k);
};
