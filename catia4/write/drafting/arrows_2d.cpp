/*
 * Writes a 2D arrow from two point elements, whose coordinates it reads back from the data stream.
 * The points must therefore be there before the arrow is made. Their coordinates are decoded to
 * native doubles, reduced to tail, angle, length and size, and encoded again; the writer state's
 * output flag governs both conversions.
 */
#include "catia4/write/drafting/arrows_2d.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catia4/file/numbers.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"

namespace {

constexpr double kTwoPi = 2 * 3.141592653589793;

// A stored double in the output form as a native double.
double output_double_value(const uint32_t words[2]) {
  unsigned char bytes[8];
  put_be32(bytes, words[0]);
  put_be32(bytes + 4, words[1]);
  if (writer_state().mvs_output) return ibm_to_ieee_double(bytes);
  // The first word is the high half, so the shift gives the right bits on a host of either byte
  // order.
  const uint64_t bits = static_cast<uint64_t>(words[0]) << 32 | words[1];
  double d = 0;
  std::memcpy(&d, &bits, 8);
  return d;
}

}  // namespace

// On failure x and y are left as they were.
int read_2d_point(int element, double& x, double& y) {
  uint32_t words[4] = {};
  if (element < 1 || read_model_words(STREAM_DATA, 2 * element + 5, 4, words) != 0) return -2;
  x = output_double_value(words);
  y = output_double_value(words + 2);
  return 0;
}

void arrow_geometry(const double tip[2], const double tail[2], double size, double values[5]) {
  const double dx = tip[0] - tail[0], dy = tip[1] - tail[1];
  const double length = std::sqrt(dx * dx + dy * dy);
  double angle = 0;
  if (length > 0) {
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. acos
    // covers only 0 to pi, so a negative dy is mirrored: dx 0, dy -2 gives pi/2, then 3pi/2.
    angle = std::acos(std::fmax(-1.0, std::fmin(1.0, dx / length)));
    if (dy < 0) angle = kTwoPi - angle;
    // A tiny negative dy can give acos 0 and so a full turn, which is folded to 0 to keep the
    // angle below 2 pi.
    if (angle >= kTwoPi) angle = 0;
  }
  values[0] = tail[0];
  values[1] = tail[1];
  values[2] = angle;
  values[3] = length;
  values[4] = size;
}

// By default `first` is the tip and `second` the tail; `tail_first` swaps them. `element` stays 0
// on every failure.
int write_arrow_element(int first, int second, double size, int terminator, bool tail_first, int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  double a[2], b[2];
  if (read_2d_point(first, a[0], a[1]) != 0 || read_2d_point(second, b[0], b[1]) != 0) return DRAFT_ELEMENT_FAILED;
  double values[5];
  arrow_geometry(tail_first ? b : a, tail_first ? a : b, size, values);
  Element_record r = begin_record(32769);
  std::vector<unsigned char> encoded(40);
  if (put_output_doubles(encoded.data(), values, 5, s.mvs_output) != 0) return DRAFT_ELEMENT_FAILED;
  add_sub_record(r, 2, encoded);
  const double zeros[3] = {0, 0, 0};
  std::vector<unsigned char> third(24);
  put_output_doubles(third.data(), zeros, 3, s.mvs_output);
  add_sub_record(r, 194, third);
  finish_record(r);
  std::vector<unsigned char> e = begin_entry(5, 100, terminator + 10, static_cast<int>(r.bytes.size() / 8));
  put_be16(e, 6, static_cast<unsigned>(s.current_view_number));
  e[10] = static_cast<unsigned char>(s.element_layer);
  e[12] = static_cast<unsigned char>(entry_visibility_byte() & 0x7F);
  e[13] = 0;
  e[14] = 2;
  const int position = s.data_position;
  // The chain list takes the entry position as it stands before the write; if the append fails,
  // nothing is written.
  if (append_to_chain_list(1, s.entry_position) != 0 || write_record_and_entry(r.bytes, e) != 0)
    return DRAFT_ELEMENT_FAILED;
  element = position;
  return 0;
}
