/*
 * Answers named drawing parameters from an element's records as a block of 16-byte slots. A
 * request enters at util_dim_yrepn, which allocates the zeroed block; get_annotation_parameter
 * then decodes the element's kind and hands the key to the integer, double or string routine by
 * value type. Those routines write through Answer. On success the block passes to the
 * Annotation_values, which owns it from then on; on failure it is freed and the values stay empty.
 */
#include "catia4/decode/drafting/annotation_parameters.h"

#include <algorithm>
#include <cstring>

#include "catia4/decode/drafting/annotation_requests.h"
#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/decode/drafting/records/annotation_records.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kSlot = 16;
constexpr int kNoMemory = 1998;

// Writes into the request's array, never beyond its count x 16 bytes.
struct Answer {
  unsigned char* bytes;
  long size;
  // An entry that does not fit is dropped without a status, so a small count shortens the answer:
  // count 1 gives 16 bytes, room for integers 0 to 3 or doubles 0 and 1.
  void put_int(int k, int v) {
    if (k >= 0 && 4L * k + 4 <= size) std::memcpy(bytes + 4L * k, &v, sizeof v);
  }
  void put_double(int k, double v) {
    if (k >= 0 && 8L * k + 8 <= size) std::memcpy(bytes + 8L * k, &v, sizeof v);
  }
  void put_text(int k, const char* text) {
    if (k < 0 || kSlot * (k + 1L) > size) return;
    unsigned char* slot = bytes + kSlot * static_cast<long>(k);
    // Clearing the slot and copying at most 15 characters keeps a terminating zero in it.
    std::memset(slot, 0, kSlot);
    std::memcpy(slot, text, std::min<std::size_t>(std::strlen(text), kSlot - 1));
  }
};

const char* standard_name(int code) {
  switch (code) {
    case 1: return "ISO";
    case 2: return "ANSI";
    case 3: return "DIN";
    case 4: return "JIS";
    case 5: return "ASME";
    default: return "UNKNOWN";
  }
}

// A standard that cannot be read counts as code 1.
int standard_code(int address) {
  int standard = 0;
  return get_dim_standard(address, standard) == 0 ? standard : 1;
}

int integer_key(int element, int type, const Text_anchor_info& text, const char* key, Answer& a) {
  const int address = annotation_address(element);
  if (std::strcmp(key, "SPTACT  ") == 0) {
    // Kind 9 answers with its decoded anchor; other kinds get 3 under standard 2 and 5 under the
    // rest.
    a.put_int(0, type == 9 ? text.anchor : standard_code(address) == 2 ? 3 : 5);
  } else if (std::strcmp(key, "SRFDI6  ") == 0) {
    // Text is decoded for kinds 9 and 15 alone, so for other kinds this key and the next two give
    // the struct defaults 0, 5 and 1.
    a.put_int(0, text.direction_reference);
  } else if (std::strcmp(key, "SMODO6  ") == 0) {
    a.put_int(0, text.orientation_mode);
  } else if (std::strcmp(key, "SECRIT  ") == 0) {
    a.put_int(0, text.writing_rule);
  } else if (std::strcmp(key, "UFDUAL  ") == 0) {
    int dual = 0;
    // A failed read answers 1, the same as a dimension without a dual value.
    a.put_int(0, get_dual_flag(element, dual) == 0 && dual == 1 ? 2 : 1);
  } else if (std::strcmp(key, "SMECHA  ") == 0) {
    int v = 0;
    if (type == 6 && get_chamfer_kind(element, v) != 0) return ANN_REQUEST_FAILED;
    a.put_int(0, v);
  } else if (std::strcmp(key, "SMESRE  ") == 0) {
    // At most one of the eight entries is set afterwards, and all eight fit only from count 2 on.
    for (int k = 0; k < 8; ++k) a.put_int(k, 0);
    if (type != 6) return 0;
    int v = 0, n = 0, m = 0;
    if (get_chamfer_kind(element, v) != 0 || v < 1 || v > 8) return ANN_REQUEST_FAILED;
    if (count_dim_line_components(address, n) != 0 || count_dim_symbols(address, m) != 0) return ANN_REQUEST_FAILED;
    if (n < 1 || n > 2 || m < 1 || m > 2) return ANN_REQUEST_FAILED;
    // The measure picks the entry, the counts its value: v = 2 with one symbol and two line
    // components stores 2 in entry 1, while two symbols with one component store 3. Two of both
    // are refused.
    if (m == 1) a.put_int(v - 1, n);
    else if (n == 1) a.put_int(v - 1, 3);
    else return ANN_REQUEST_FAILED;
  } else {
    return ANN_REQUEST_FAILED;
  }
  return 0;
}

int double_key(int element, const char* key, Answer& a) {
  if (std::strcmp(key, "UPACLN  ") == 0) {
    a.put_double(0, 1.4);
    return 0;
  }
  const bool length = std::strcmp(key, "SSYLO1  ") == 0;
  if (!length && std::strcmp(key, "SECHE5  ") != 0) return ANN_REQUEST_FAILED;
  // The symbol sizes are answered whatever their read gives.
  Symbol_size_info s;
  get_symbol_size_info(element, s);
  // After a failed read the count is 0, so the length key stores a single 0. A good read repeats
  // one length 13 times, 104 bytes, which takes a count of at least 7.
  if (!length) a.put_double(0, s.scale);
  else if (s.count > 0)
    for (int k = 0; k < 13; ++k) a.put_double(k, s.length);
  else
    a.put_double(0, s.length);
  return 0;
}

int string_key(int element, const char* key, Answer& a) {
  if (std::strcmp(key, "UNMSTD  ") != 0) return ANN_REQUEST_FAILED;
  int standard = 0;
  a.put_text(0, get_dim_standard(annotation_address(element), standard) == 0 ? standard_name(standard) : "UNKNOWN");
  return 0;
}

}  // namespace

Annotation_values::~Annotation_values() { reset(); }

void Annotation_values::reset() {
  gco_free_and_null(bytes_);
  count_ = 0;
}

int Annotation_values::integer(int k) const {
  int v = 0;
  // The bound is the block's bytes, not the count: a count of 2 holds integers 0 to 7.
  if (bytes_ && k >= 0 && 4L * k + 4 <= kSlot * static_cast<long>(count_)) std::memcpy(&v, bytes_ + 4L * k, sizeof v);
  return v;
}

double Annotation_values::real(int k) const {
  double v = 0;
  if (bytes_ && k >= 0 && 8L * k + 8 <= kSlot * static_cast<long>(count_)) std::memcpy(&v, bytes_ + 8L * k, sizeof v);
  return v;
}

std::string Annotation_values::text(int k) const {
  if (!bytes_ || k < 0 || k >= count_) return {};
  const char* slot = reinterpret_cast<const char*>(bytes_ + kSlot * static_cast<long>(k));
  // The length is capped at the slot, so a text filling all 16 bytes does not run into the next
  // one.
  return std::string(slot, strnlen(slot, kSlot));
}

int get_annotation_parameter(int model, int element, const char* key, int type, int count, unsigned char* result,
                             int& aux) {
  (void)model;
  int error = 0;
  int kind = 0, subkind = 0;
  // An element whose kind cannot be read answers nothing.
  if (decode_annotation_type(annotation_address(element), kind, subkind) != 0) error = ANN_REQUEST_FAILED;
  Text_anchor_info text;
  if ((kind == 9 || kind == 15) && get_text_anchor_info(element, kind, text) != 0) {
    text = Text_anchor_info{};
    // The key is still looked up below, but this error stays set and the result is reported as
    // failed.
    error = ANN_REQUEST_FAILED;
  }
  if (count < 1 || key == nullptr || result == nullptr) return ANN_REQUEST_FAILED;
  Answer a{result, kSlot * static_cast<long>(count)};
  int rc = 0;
  if (type == ANN_PARAM_INT) rc = integer_key(element, kind, text, key, a);
  else if (type == ANN_PARAM_DOUBLE) rc = double_key(element, key, a);
  else if (type == ANN_PARAM_STRING) rc = string_key(element, key, a);
  if (rc != 0) error = rc;
  if (error == 0) aux = 2;
  return error;
}

int util_dim_yrepn(int model, int element, const char* key, int type, int count, const char* description,
                   Annotation_values& values) {
  values.reset();
  if (count < 1) count = 0;
  // One slot is allocated even for count 0, so that null can only mean no memory; the request then
  // refuses the count with 1994.
  void* bytes = gco_calloc(count > 0 ? static_cast<std::size_t>(count) : 1, kSlot);
  if (bytes == nullptr) {
    if (debug_at(20)) log_warning("Warning: mallocing memory in util_dim_yrepn\n");
    return kNoMemory;
  }
  unsigned char* array = static_cast<unsigned char*>(bytes);
  int aux = 0;
  const int error = get_annotation_parameter(model, element, key, type, count, array, aux);
  if (error != 0) {
    gco_free(array);
    if (debug_at(20))
      log_warning("Warning: %d getting %s parameter for %s\n", error, key ? key : "", description ? description : "");
    return error;
  }
  if (type > 10) {
    const int at = type - 10;
    // Ends each text after type - 10 characters: type 18 puts the zero at byte 8, leaving 8
    // characters. The bound on the offset keeps larger types from writing into the next slot.
    for (int k = 0; k < count && at < kSlot; ++k) array[kSlot * k + at] = 0;
  }
  values.bytes_ = array;
  values.count_ = count;
  return 0;
}
