#include "catia4/write/records/element_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "catia4/file/ebcdic.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "platform/os/os_env.h"

namespace {

constexpr uint32_t kLengthWordBase = 16777216;  // 1 in the high byte

void put_units(std::vector<unsigned char>& b, std::size_t at, std::size_t bytes) {
  put_be32(b, at, static_cast<uint32_t>(bytes / 8));
}

}  // namespace

bool text_angle_mode() { return os_getenv("VX_CATIAV4_USE_TEXT_ANGLE") != nullptr; }

Element_record begin_record(unsigned kind_word) {
  Element_record r;
  r.bytes.assign(16, 0);
  put_be16(r.bytes, 8, kind_word);
  return r;
}

std::size_t add_sub_record(Element_record& record, unsigned kind, const unsigned char* content, std::size_t bytes) {
  const std::size_t at = record.bytes.size();
  const std::size_t padded = (bytes + 7) / 8 * 8;
  record.bytes.resize(at + 8 + padded, 0);
  put_be16(record.bytes, at, static_cast<unsigned>(++record.sub_records));
  put_be16(record.bytes, at + 2, kind);
  put_units(record.bytes, at + 4, padded + 8);
  if (bytes > 0) std::memcpy(record.bytes.data() + at + 8, content, bytes);
  return at;
}

std::size_t add_sub_record(Element_record& record, unsigned kind, const std::vector<unsigned char>& content) {
  return add_sub_record(record, kind, content.data(), content.size());
}

void finish_record(Element_record& record) { finish_record(record, writer_state().entry_position); }

void finish_record(Element_record& record, int entry_position) {
  Catia4_writer_state& s = writer_state();
  put_be32(record.bytes, 0, static_cast<uint32_t>(entry_position));
  put_units(record.bytes, 4, record.bytes.size());
  put_be16(record.bytes, 10, static_cast<unsigned>(record.sub_records));
  put_be32(record.bytes, 12, static_cast<uint32_t>(s.record_sequence++));
}

std::vector<unsigned char> begin_entry(int units, int type, int subtype, int record_units) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e(8 * static_cast<std::size_t>(units), 0);
  put_be16(e, 0, static_cast<unsigned>(units));
  put_be16(e, 2, 191);
  e[4] = static_cast<unsigned char>(type);
  e[5] = static_cast<unsigned char>(subtype);
  put_be32(e, 16, kLengthWordBase + static_cast<uint32_t>(record_units));
  put_be32(e, 20, static_cast<uint32_t>(s.data_position));
  put_be32(e, 36, static_cast<uint32_t>(s.entry_position));
  return e;
}

unsigned char entry_visibility_byte() {
  const Catia4_writer_state& s = writer_state();
  return static_cast<unsigned char>(1 + 34 * (s.element_pick ? 1 : 0) + 68 * (s.element_show ? 1 : 0) + (s.element_colour != 0 ? 128 : 0));
}

unsigned char entry_colour_byte() {
  const Catia4_writer_state& s = writer_state();
  return static_cast<unsigned char>(s.element_colour != 0 ? s.element_colour - 1 : 0);
}

long long integer_power(int base, int exponent) {
  long long v = 1;
  for (int i = 0; i < exponent; ++i) v *= base;
  return v;
}

int make_element_identifier(const char* prefix, int counter, char* text, int width) {
  const int p = prefix[3] == ' ' ? 3 : 4;
  std::memcpy(text, prefix, static_cast<std::size_t>(p));
  int at = p;
  const int places = width - p;
  bool significant = false;
  for (int k = places - 1; k >= 0; --k) {
    const long long place = integer_power(10, k);
    const int digit = static_cast<int>((counter / place) % 10);
    if (digit != 0 || significant || k == 0) {
      significant = true;
      if (at < width) text[at++] = static_cast<char>('0' + digit);
    }
  }
  while (at < width) text[at++] = ' ';
  text[width] = '\0';
  return 0;
}

void to_output_characters(unsigned char* bytes, std::size_t count) {
  if (writer_state().mvs_output && count > 0) ebcdic_ascii_convert(bytes, static_cast<int>(count), ASCII_TO_EBCDIC);
}

std::vector<unsigned char> counted_identifier(const char* prefix, int& counter) {
  const int width = counter < 10000 ? 8 : 16;
  char text[17];
  make_element_identifier(prefix, counter, text, width);
  std::vector<unsigned char> id(text, text + width);
  ++counter;
  to_output_characters(id.data(), id.size());
  return id;
}

std::vector<unsigned char> build_solid_identifier() {
  return next_element_identifier("*SOL", writer_state().counters.solids);
}

std::vector<unsigned char> next_element_identifier(const char* prefix, int& counter) {
  const Catia4_writer_state& s = writer_state();
  if (s.tag_name.empty()) return counted_identifier(prefix, counter);
  std::vector<unsigned char> id(s.tag_name.begin(), s.tag_name.end());
  ++counter;
  to_output_characters(id.data(), id.size());
  return id;
}

int build_point_identifier(const double point[3], std::vector<unsigned char>& identifier, double values[3]) {
  identifier = next_element_identifier("*PT ", writer_state().counters.points);
  if (identifier.empty()) return 1002;
  for (int i = 0; i < 3; ++i) values[i] = point[i];
  return 0;
}

int build_element_data_record(const std::vector<unsigned char>& identifier, const double* values, int n,
                              Element_record& record) {
  const Catia4_writer_state& s = writer_state();
  record = begin_record(1);
  add_sub_record(record, 1, identifier);
  std::vector<unsigned char> v(8 * static_cast<std::size_t>(n));
  int rc = put_output_doubles(v.data(), values, n, s.mvs_output);
  add_sub_record(record, 2, v);
  if (s.point_ids) {
    unsigned char block[40] = {};
    put_be16(block, 1);
    put_be16(block + 2, 5);
    block[4] = 0x67;
    block[5] = 0;
    block[6] = 2;
    block[7] = 0x10;
    const int rc2 = put_output_doubles(block + 8, values, 3, s.mvs_output);
    if (rc == 0) rc = rc2;
    add_sub_record(record, 4, block, sizeof block);
  }
  if (!s.view_visibility_list.empty()) add_sub_record(record, 44, s.view_visibility_list);
  finish_record(record);
  return rc;
}

int append_text_subrecord(int length, const unsigned char* text, const double* values, int size_code,
                          const unsigned char* attributes, Element_record& record, bool angle_block) {
  const Catia4_writer_state& s = writer_state();
  const bool angle = angle_block;
  if (length < 1 || length > 65535) return WRITE_COUNT_REFUSED;
  if (angle && !(std::fabs(values[3]) < 32768)) return WRITE_VALUE_REFUSED;
  const std::size_t text_bytes = (static_cast<std::size_t>(length) + 7) / 8 * 8;
  std::vector<unsigned char> c(40 + text_bytes + (angle ? 64 : 0), 0);
  const std::size_t units = (c.size() + 8) / 8;
  if (units - 1 > 65535) return WRITE_COUNT_REFUSED;
  put_be16(c, 0, 1);
  put_be16(c, 2, static_cast<unsigned>(units - 1));
  c[4] = 0x67;
  c[5] = 0;
  c[6] = 2;
  c[7] = static_cast<unsigned char>((size_code * 8) & 0xFF);
  int rc = put_output_doubles(c.data() + 8, values, 3, s.mvs_output);
  put_be32(c, 32, static_cast<uint32_t>(length));
  if (angle) {
    put_be16(c, 36, 0);
    put_be16(c, 38, static_cast<unsigned>(static_cast<int>(values[3])) & 0xFFFF);
  }
  std::memcpy(c.data() + 40, text, static_cast<std::size_t>(length));
  to_output_characters(c.data() + 40, static_cast<std::size_t>(length));
  if (angle) {
    unsigned char* block = c.data() + 40 + text_bytes;
    std::memcpy(block, attributes, 16);
    // The font name is text of the model's character set.
    to_output_characters(block + 8, 8);
    const int rc2 = put_output_doubles(block + 16, values + 4, 6, s.mvs_output);
    if (rc == 0) rc = rc2;
  }
  add_sub_record(record, 4, c);
  put_be32(record.bytes, 4, static_cast<uint32_t>(record.bytes.size() / 8));
  put_be16(record.bytes, 10, static_cast<unsigned>(record.sub_records));
  return rc;
}

int build_point_entry(int record_units, std::vector<unsigned char>& entry, int& element) {
  const Catia4_writer_state& s = writer_state();
  entry = begin_entry(5, 1, 0, record_units);
  entry[10] = static_cast<unsigned char>(s.element_layer);
  entry[12] = entry_visibility_byte();
  entry[13] = entry_colour_byte();
  entry[14] = 2;
  entry[15] = static_cast<unsigned char>((s.point_symbol & 0x0F) << 4);
  element = s.data_position;
  return append_to_chain_list(1, s.entry_position);
}

int write_point_element(const double point[3], const Point_text* texts, int text_count, int& element) {
  std::vector<unsigned char> identifier;
  double values[3];
  int rc = build_point_identifier(point, identifier, values);
  if (rc != 0) return rc;
  Element_record record;
  rc = build_element_data_record(identifier, values, 3, record);
  for (int t = 0; rc == 0 && t < text_count; ++t)
    rc = append_text_subrecord(texts[t].length, texts[t].chars, texts[t].values, texts[t].size_code,
                               texts[t].attributes, record, texts[t].angle_block);
  if (rc != 0) return rc;
  std::vector<unsigned char> entry;
  int number = 0;
  rc = build_point_entry(static_cast<int>(record.bytes.size() / 8), entry, number);
  if (rc != 0) return rc;
  rc = write_data_record(record.bytes);
  if (rc != 0) return rc;
  element = number;
  return write_element_entry(entry);
}

int patch_element_chain_pointer(int entry_position) {
  uint32_t data = 0;
  if (entry_position < 1 || read_model_word(STREAM_ENTRY, 2 * entry_position - 1 + 5, data) != 0) return -2;
  data &= 0x00FFFFFFu;
  if (data < 1) return -2;
  const int record_word = 2 * static_cast<int>(data) - 1;
  uint32_t head = 0;
  if (read_model_word(STREAM_DATA, record_word + 2, head) != 0) return -3;
  const int count = static_cast<int>(head & 0xFFFF);
  int word = record_word + 4;  // the first sub-record head
  for (int i = 0; i < count; ++i) {
    uint32_t kind = 0;
    if (read_model_word(STREAM_DATA, word, kind) != 0) return -4;
    if ((kind & 0xFFFF) == 108) {
      if (write_model_word(STREAM_DATA, word + 2, static_cast<uint32_t>(writer_state().record_sequence)) != 0) return -6;
      return 0;
    }
    uint32_t length = 0;
    if (read_model_word(STREAM_DATA, word + 1, length) != 0) return -5;
    if (length < 1) return -5;
    word += 2 * static_cast<int>(length);
  }
  return 0;
}

int patch_second_subrecord_sequence(int entry_position) {
  uint32_t data = 0;
  if (entry_position < 1 || read_model_word(STREAM_ENTRY, 2 * entry_position - 1 + 5, data) != 0) return -2;
  data &= 0x00FFFFFFu;
  const int record_word = 2 * static_cast<int>(data) - 1;
  uint32_t length = 0;
  if (data < 1 || read_model_word(STREAM_DATA, record_word + 5, length) != 0) return -3;
  // Record offset 16 + 8 L + 8: the content of the second sub-record.
  const int word = record_word + (16 + 8 * static_cast<int>(length) + 8) / 4;
  if (write_model_word(STREAM_DATA, word, static_cast<uint32_t>(writer_state().record_sequence)) != 0) return -4;
  return 0;
}

int raise_reference_count(int entry_position) {
  uint32_t counts = 0;
  const int word = 2 * entry_position + 7;
  if (entry_position < 1 || read_model_word(STREAM_ENTRY, word, counts) != 0) return 952;
  if (write_model_word(STREAM_ENTRY, word, counts + 1) != 0) return 953;
  return 0;
}

int link_element_entry(int element, uint32_t& position) {
  position = 0;
  if (element < 1 || read_model_word(STREAM_DATA, 2 * element - 1, position) != 0) return 951;
  position &= 0x00FFFFFFu;
  return raise_reference_count(static_cast<int>(position));
}

int link_element_entries(std::vector<unsigned char>& entry, std::size_t first, const int* elements,
                         std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    uint32_t position = 0;
    const int rc = link_element_entry(elements[k], position);
    if (rc != 0) return rc;
    put_be32(entry, 40 + 4 * (first + k), position);
  }
  return 0;
}

int set_entry_link(int entry_position, int slot, uint32_t kind, int position) {
  const uint32_t link = (kind << 24) | (static_cast<uint32_t>(position) & 0x00FFFFFFu);
  if (entry_position < 1 || write_model_word(STREAM_ENTRY, 2 * entry_position + 9 + slot, link) != 0) return 953;
  return 0;
}

void put_display_group(unsigned char* at, bool shown, bool pick, int line_type) {
  at[0] = static_cast<unsigned char>(0x01 + 0x44 * (shown ? 1 : 0) + 0x22 * (pick ? 1 : 0));
  at[1] = 0;
  at[2] = 2;
  at[3] = static_cast<unsigned char>((line_type & 0x0F) << 4);
}
