/*
 * Writes point, line and string elements and patches the display bytes of elements already
 * written. A string is split by section: two points go through create_line_element, more points
 * become a degree-1 curve element. The display setters all go through change_entry_word, which
 * follows the element number to its record and from there to its entry. The writer state carries
 * the current layer, the current colour and curve_visibility_ranges. That list must be filled
 * before a curve is written, and create_line_element empties it.
 */
#include "catia4/write/elements/element_layer.h"

#include <cmath>
#include <cstring>

#include "catia4/write/elements/curve_elements.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Changes bytes 12 to 15 of an element's entry through `change` (given
// the four bytes; returns 0 to write them back, or a code).
template <class Change>
int change_entry_word(int element, Change change) {
  // Callers may pass the number of an element that was never written: it counts as success and
  // nothing is touched.
  if (element <= 0) return 0;
  uint32_t entry = 0;
  // Positions count 8-byte units from 1 and words count 4 bytes from 1, so element 5 starts at
  // word 9. That first word holds the entry's position.
  if (read_model_word(STREAM_DATA, 2 * element - 1, entry) != 0 || entry < 1 || entry > WRITE_POSITION_LIMIT)
    return 901;
  // An entry at position 5 also starts at word 9, so its bytes 12 to 15 are word 12, which is 2 *
  // 5 + 2.
  const int word = 2 * static_cast<int>(entry) + 2;
  uint32_t value = 0;
  if (read_model_word(STREAM_ENTRY, word, value) != 0) return 902;
  unsigned char b[4];
  put_be32(b, value);
  const int rc = change(b);
  // A `change` that returns -1 has found nothing to do: the write is skipped and the caller sees
  // 0.
  if (rc != 0) return rc == -1 ? 0 : rc;
  if (write_model_word(STREAM_ENTRY, word, get_be32(b)) != 0) return 903;
  return 0;
}

double length_of(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The identifier record of a line (or its copy without identifier).
std::vector<unsigned char> line_identifier_record(const std::vector<unsigned char>* identifier) {
  Element_record r = begin_record(1);
  // This sub-record kind is the one get_element_identifier searches for; a record without it reads
  // back as an empty identifier.
  if (identifier != nullptr) add_sub_record(r, 1, *identifier);
  finish_record(r);
  return std::move(r.bytes);
}

}  // namespace

double model_size_limit() { return writer_state().model_dimension; }

int set_current_layer(int layer) {
  if (layer < 0 || layer > 254) return 351;
  writer_state().element_layer = layer;
  return 0;
}

int set_element_show_state(int element, int state) {
  if (state != 0 && state != 1) return 552;
  return change_entry_word(element, [&](unsigned char* b) {
    // An entry whose first byte is exactly 0x01 keeps its state, and the call still succeeds.
    if (b[0] == 0x01) return -1;
    // Either of the two bits counts as shown, while showing sets both and hiding clears both.
    // Hiding 0x66 leaves 0x22; 0x44 has no 0x22 bit and gives 553.
    const bool shown = (b[0] & 0x44) != 0;
    if (state == 1) {
      if (shown) return -1;
      b[0] = static_cast<unsigned char>(b[0] | 0x44);
      return 0;
    }
    if (!shown) return -1;
    if ((b[0] & 0x22) == 0) return 553;
    b[0] = static_cast<unsigned char>(b[0] & ~0x44);
    return 0;
  });
}

int set_element_line_type(int element, int code) {
  return change_entry_word(element, [&](unsigned char* b) {
    // The code less one fills the high four bits and the low four are cleared: code 3 gives 0x20.
    b[3] = static_cast<unsigned char>(((code - 1) & 0x0F) << 4);
    return 0;
  });
}

int set_element_line_thickness(int element, int number) {
  // Number 3 gives 4 and number 5 gives 8. Everything outside 1 to 5, zero and negatives included,
  // gives 10.
  const int value = number >= 1 && number <= 5 ? 2 * (number - 1) : 10;
  return change_entry_word(element, [&](unsigned char* b) {
    b[2] = static_cast<unsigned char>(value);
    return 0;
  });
}

int set_element_colour_catia(int element, int colour) {
  if (colour < 0 || colour > 125) return 452;
  // The current colour changes before the entry is looked at, so it stays changed even when the
  // entry is left alone or cannot be read.
  writer_state().element_colour = colour;
  return change_entry_word(element, [&](unsigned char* b) {
    if (b[0] == 1) return -1;
    if (colour != 0) {
      // Colour 1 is stored as 0, the same byte as no colour; bit 0x80 of the first byte tells the
      // two apart.
      b[1] = static_cast<unsigned char>(colour - 1);
      b[0] = static_cast<unsigned char>(b[0] | 0x80);
    } else {
      b[1] = 0;
      b[0] = static_cast<unsigned char>(b[0] & 0x7F);
    }
    return 0;
  });
}

int get_element_identifier(int element, std::string& text) {
  text.clear();
  if (element <= 0) return 0;
  const int first = 2 * element - 1;
  uint32_t head = 0;
  // The low half of this word is the number of sub-records; the first of them starts 16 bytes into
  // the record.
  if (read_model_word(STREAM_DATA, first + 2, head) != 0) return 901;
  int word = first + 4;
  for (uint32_t i = 0; i < (head & 0xFFFF); ++i) {
    uint32_t kind = 0, units = 0;
    // A length counts the sub-record's own 8-byte header, so it is at least 1. Zero would make the
    // byte count below wrap round and keep the walk on the same word.
    if (read_model_word(STREAM_DATA, word, kind) != 0 || read_model_word(STREAM_DATA, word + 1, units) != 0 ||
        units < 1)
      return 901;
    if ((kind & 0xFFFF) == 1) {
      const std::vector<unsigned char>& data = writer_state().streams[STREAM_DATA];
      const std::size_t at = 4 * static_cast<std::size_t>(word + 1);
      // A length of 4 units means 24 bytes of text after the header, and the next sub-record 8
      // words further on.
      const std::size_t bytes = 8 * (static_cast<std::size_t>(units) - 1);
      if (at + bytes > data.size()) return 901;
      text.assign(reinterpret_cast<const char*>(data.data() + at), bytes);
      return 0;
    }
    word += 2 * static_cast<int>(units);
  }
  return 0;
}

int map_line_font(int font) {
  switch (font) {
    case 2: case 6: return 3;
    case 3: return 5;
    case 4: case 7: return 4;
    case 5: return 2;
    case 8: return 6;
    default: return 1;
  }
}

int create_point_element(double x, double y, double z, int& element) {
  const double p[3] = {x, y, z};
  return write_point_element(p, nullptr, 0, element);
}

int build_line_values(const double start[3], const double end[3], std::vector<unsigned char>& identifier,
                      unsigned char parameters_out[24], unsigned char frame_out[48], double& length) {
  Catia4_writer_state& s = writer_state();
  // For start (10,0,0) and end (4,0,0) the base is (4,0,0), the direction (1,0,0) and the length
  // 6.
  const bool from_end = length_of(start) > length_of(end);
  const double* base = from_end ? end : start;
  const double* other = from_end ? start : end;
  double direction[3] = {other[0] - base[0], other[1] - base[1], other[2] - base[2]};
  length = length_of(direction);
  // The two points must differ, as the direction is divided by their distance;
  // create_string_elements turns short lines away before it calls.
  for (double& d : direction) d /= length;
  identifier = next_element_identifier("*LN ", s.counters.lines);
  // A line taken from its end runs its view ranges the other way.
  if (from_end)
    for (std::size_t at = 0; at + 32 <= s.curve_visibility_ranges.size(); at += 32) {
      double range[2];
      std::memcpy(range, s.curve_visibility_ranges.data() + at + 16, 16);
      // A pair of zeros stands for the whole curve and must stay zero; turned round it would
      // become 1 to 1.
      if (std::fabs(range[0]) > 1e-7 || std::fabs(range[1]) > 1e-7) {
        // Ranges are fractions of the line here. Swapping the ends keeps them ascending: 0.2 to
        // 0.5 becomes 0.5 to 0.8.
        const double a = 1 - range[1], b = 1 - range[0];
        std::memcpy(s.curve_visibility_ranges.data() + at + 16, &a, 8);
        std::memcpy(s.curve_visibility_ranges.data() + at + 24, &b, 8);
      }
    }
  const double parameters[2] = {0, length};
  const double frame[6] = {direction[0], direction[1], direction[2], base[0], base[1], base[2]};
  std::memset(parameters_out, 0, 24);
  int rc = put_output_doubles(parameters_out, parameters, 2, s.mvs_output);
  if (rc == 0) rc = put_output_doubles(frame_out, frame, 6, s.mvs_output);
  return rc;
}

int create_line_element(const double start[3], const double end[3], int elements[2]) {
  Catia4_writer_state& s = writer_state();
  elements[0] = elements[1] = 0;
  std::vector<unsigned char> identifier;
  unsigned char sub1[24] = {};
  unsigned char sub2[48] = {};
  double length = 0;
  // This has to run before the ranges are read below, because it may turn them round in the shared
  // list.
  int rc = build_line_values(start, end, identifier, sub1, sub2, length);
  if (rc != 0) return rc;
  const double parameters[2] = {0, length};
  std::vector<unsigned char> views;
  for (std::size_t at = 0; at + 32 <= s.curve_visibility_ranges.size(); at += 32) {
    std::vector<unsigned char> item(s.curve_visibility_ranges.begin() + static_cast<long>(at),
                                    s.curve_visibility_ranges.begin() + static_cast<long>(at) + 32);
    double range[2];
    std::memcpy(range, item.data() + 16, 16);
    if (std::fabs(range[0]) > 1e-7 || std::fabs(range[1]) > 1e-7)
      for (double& v : range) v = parameters[0] + length * v;
    swap_doubles_be(range, 2, item.data() + 16);
    views.insert(views.end(), item.begin(), item.end());
  }
  // The ranges belong to this line alone; left in place they would pass to the next curve.
  s.curve_visibility_ranges.clear();
  int modes[2];
  element_copy_passes(modes);
  for (int copy = 0; copy < 2; ++copy) {
    if (modes[copy] < 0) continue;
    const bool solid = copy == 1;
    // The identifier element.
    const std::vector<unsigned char> record = line_identifier_record(solid ? nullptr : &identifier);
    std::vector<unsigned char> entry = begin_entry(6, 2, 0, static_cast<int>(record.size() / 8));
    entry[10] = static_cast<unsigned char>(s.element_layer);
    unsigned char visibility = entry_visibility_byte();
    if (s.solid_mode >= 1) visibility = static_cast<unsigned char>(visibility & ~0x44);
    entry[12] = visibility;
    entry[13] = solid ? 125 : entry_colour_byte();
    entry[14] = static_cast<unsigned char>(s.display.thickness);
    entry[15] = static_cast<unsigned char>((s.display.line_type & 0x0F) << 4);
    put_be16(entry, 32, 2);
    // The link points to the geometry entry, which is not written yet. It will follow this entry,
    // 6 units further on, so the two writes must stay adjacent and this entry's size must match
    // the 6.
    put_be32(entry, 40, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position + 6));
    put_be32(entry, 44, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position + 6));
    // Kept for the geometry entry's links back, since s.entry_position has moved on by then.
    const int identifier_position = s.entry_position;
    rc = append_to_chain_list(solid ? 4 : 1, s.entry_position);
    if (rc != 0) return rc;
    // The element number is the data position before the write. It is set early, so a caller sees
    // it even when a later step fails.
    elements[copy] = s.data_position;
    rc = write_record_and_entry(record, entry);
    if (rc != 0) return rc;
    // The geometry element.
    Element_record g = begin_record(solid ? 0x8001 : 2);
    add_sub_record(g, 3, sub1, sizeof sub1);
    add_sub_record(g, 2, sub2, sizeof sub2);
    if (!solid && !views.empty()) add_sub_record(g, 44, views);
    finish_record(g);
    std::vector<unsigned char> ge = begin_entry(7, 0xF6, 0, static_cast<int>(g.bytes.size() / 8));
    put_be16(ge, 12, solid ? 0x677F : 0x6700);
    put_be16(ge, 14, 512);
    put_be16(ge, 32, 4);
    put_be32(ge, 40, (0x7Au << 24) | static_cast<uint32_t>(identifier_position));
    put_be32(ge, 44, (0x7Au << 24) | static_cast<uint32_t>(identifier_position));
    put_be32(ge, 48, (0x7Cu << 24) | static_cast<uint32_t>(s.entry_position));
    put_be32(ge, 52, (0x7Cu << 24) | static_cast<uint32_t>(s.entry_position));
    rc = append_to_chain_list(solid ? 4 : 1, s.entry_position);
    if (rc != 0) return rc;
    rc = write_record_and_entry(g.bytes, ge);
    if (rc != 0) return rc;
  }
  return 0;
}

int create_string_elements(const STRING& string, std::vector<int>& elements) {
  elements.clear();
  // A reference to the writer's own list: assigning to it below sets what the next element
  // receives.
  std::vector<unsigned char>& views = writer_state().curve_visibility_ranges;
  if (string.nsections > 0 && string.sections == nullptr) {
    views.clear();
    return 100;
  }
  const double smallest = model_size_limit() * 1e-7;
  // The string's view list: its ranges run over the first section (the
  // string's parameters), so they go with the first element alone; the
  // entries for the whole curve (hidden in a view, a view's line type) go
  // with every section's element.
  std::vector<unsigned char> whole;
  for (std::size_t at = 0; at + 32 <= views.size(); at += 32) {
    double range[2];
    std::memcpy(range, views.data() + at + 16, 16);
    if (std::fabs(range[0]) <= 1e-7 && std::fabs(range[1]) <= 1e-7)
      whole.insert(whole.end(), views.begin() + static_cast<long>(at), views.begin() + static_cast<long>(at) + 32);
  }
  for (int k = 0; k < string.nsections; ++k) {
    // The first element has used up the list, so it is refilled with the whole-curve entries
    // alone.
    if (k > 0) views = whole;
    const STRING_SECTION& section = string.sections[k];
    if (section.npoints < 2 || section.points == nullptr) return 100;
    const GCO_XYZ* p = section.points;
    if (section.npoints > 2) {
      // A polyline: a degree-1 curve through this section's points alone.
      STRING one{};
      // The temporary string only borrows the section, so there is nothing in it to free.
      one.record_type = string.record_type;
      one.nsections = 1;
      one.sections = const_cast<STRING_SECTION*>(&section);
      PCURVE* curve = nullptr;
      if (string_to_pcurve(&one, &curve) != 0 || curve == nullptr) return 1001;
      int element = 0;
      const int rc = create_curve_element(*curve, false, element);
      free_pcurve(&curve);
      if (element > 0) elements.push_back(element);
      if (rc != 0) return rc;
      continue;
    }
    const double a[3] = {p[0].x, p[0].y, p[0].z};
    const double b[3] = {p[1].x, p[1].y, p[1].z};
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = length_of(d);
    if (debug_at(4)) log_debug("DEBUG string data %f %f %f\n", a[0], a[1], a[2]);
    // Written as a negation so that a length that is not a number is refused too. A size limit of
    // 10000 makes the smallest length 0.001.
    if (!(length >= smallest)) {
      log_error("Error - line length too small - %f\n", length);
      return 100;
    }
    int pair[2] = {0, 0};
    const int rc = create_line_element(a, b, pair);
    if (pair[0] > 0) elements.push_back(pair[0]);
    if (rc != 0) return rc;
  }
  return 0;
}
