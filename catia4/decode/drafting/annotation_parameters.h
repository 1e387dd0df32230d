#pragma once
// Named parameters of a version 4 annotation, asked for as the drafting
// interface of the modelling system asks for them: an 8-character key
// (blank-padded), a value type and a count.  Only a few keys are answered
// from the element's records; every other key is missing (error 1994) and
// the caller takes its default.
#include <string>

// Value types of a parameter request.
constexpr int ANN_PARAM_INT = 4;
constexpr int ANN_PARAM_DOUBLE = 8;
constexpr int ANN_PARAM_STRING = 18;

// The answer of a request: count x 16 bytes.  Integers lie packed at
// 4-byte steps, doubles at 8-byte steps, strings one to a 16-byte slot.
class Annotation_values {
 public:
  Annotation_values() = default;
  ~Annotation_values();
  Annotation_values(const Annotation_values&) = delete;
  Annotation_values& operator=(const Annotation_values&) = delete;

  bool empty() const { return bytes_ == nullptr; }
  int count() const { return count_; }
  // Entry k; 0 or an empty text outside the array.
  int integer(int k) const;
  double real(int k) const;
  std::string text(int k) const;

 private:
  friend int util_dim_yrepn(int, int, const char*, int, int, const char*, Annotation_values&);
  void reset();
  unsigned char* bytes_ = nullptr;
  int count_ = 0;
};

// The parameter `key` of the element (CATIA id): 0 with its values, or the
// failure (1994 not answered, 1998 no memory) with `values` empty.  The
// description names the parameter in the debug-level-20 warning.
int util_dim_yrepn(int model, int element, const char* key, int type, int count, const char* description,
                   Annotation_values& values);

// Fills `result` (count x 16 bytes) with the answer for `key`: 0, or 1994
// when the key is not answered for the element.  `aux` becomes 2 on success.
int get_annotation_parameter(int model, int element, const char* key, int type, int count, unsigned char* result,
                             int& aux);
