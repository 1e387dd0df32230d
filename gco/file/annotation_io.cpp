// The reading helpers of the annotation and drawing body readers: fixed
// text fields, checked item counts and 16-bit mask words.

#include "gco/file/annotation_io.h"

#include "gco/model/gco_alloc.h"
#include "gco/records/annotation_util.h"
#include "runtime/core/progress.h"

namespace gco_annotation {

void Body_reader::fixed(char* field, std::size_t size) {
  char* read = nullptr;
  text(read);
  if (read) set_fixed_text(field, size, read);
  gco_free(read);
}

void Body_reader::count(int& n, int values_per_item, const char* what, int max_count) {
  i(n);
  if (ok() && n > 0 && check_gco_count(stream_, n, max_count, values_per_item, what) != 0)
    fail(-1);
  // A count that was not read or was refused must never size an allocation.
  if (!ok()) n = 0;
}

void Body_reader::word(uint16_t& w) {
  int v = 0;
  i(v);
  if (!ok()) return;
  // A mask word is written as its unsigned value; a signed one is taken too.
  if (v < -32768 || v > 65535) {
    log_error("Error - mask word %d does not fit in 16 bits\n", v);
    fail(-1);
    return;
  }
  const uint16_t u = static_cast<uint16_t>(v);
  w = static_cast<uint16_t>((u << 8) | (u >> 8));
}

void Body_reader::mask(int& bits, std::vector<uint16_t>& words, bool negative_allowed,
                       const char* what) {
  i(bits);
  if (!ok()) return;
  // A negative count (where its sign means something) has the bits of its
  // magnitude; the one count without a magnitude is refused.
  if (negative_allowed && bits == INT_MIN) {
    log_error("Error - %s %d is out of range\n", what ? what : "count", bits);
    fail(-1);
    bits = 0;
    return;
  }
  const int magnitude = bits < 0 ? (negative_allowed ? -bits : 0) : bits;
  const int n = magnitude > 0 ? (magnitude - 1) / 16 + 1 : 0;
  if (n > 0 && check_gco_count(stream_, n, kMaxReadItems, 1, what) != 0) {
    fail(-1);
    return;
  }
  words.assign(static_cast<std::size_t>(n), 0);
  for (uint16_t& w : words) word(w);
}

}  // namespace gco_annotation
