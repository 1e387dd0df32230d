/*
 * Builds the bytes of drafting texts and patches texts already written. The six block builders
 * return an empty vector when a block cannot be built, and their callers turn that into a failure.
 * write_text_element joins the blocks into a data record with an entry, while
 * append_dimension_text puts them behind a header in the caller's buffer. The amend functions
 * first find the characters block through text_characters_word and then replace single words in
 * the data stream. Lengths count in units of 8 bytes, so the blocks are all multiples of 8. Unit
 * factor and number format come from the shared writer state.
 */
#include "catia4/write/drafting/draft_text_records.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "catia4/file/numbers.h"
#include "catia4/write/drafting/draft_texts.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"

namespace {

// The value of pi the text angles are stored with.
constexpr double kTextPi = 3.141592654;
constexpr unsigned kCharactersKind = 165;

// Writes 16-bit big-endian values one after the other without checking the end of the block, so
// the caller must have sized it for the whole list.
void put_halves(std::vector<unsigned char>& b, std::size_t at, std::initializer_list<unsigned> halves) {
  for (unsigned h : halves) {
    put_be16(b, at, h);
    at += 2;
  }
}

int mvs() { return writer_state().mvs_output; }

// Blank characters in the output character set.
void put_blanks(std::vector<unsigned char>& b, std::size_t at, std::size_t count) {
  std::memset(b.data() + at, ' ', count);
  to_output_characters(b.data() + at, count);
}

// Reals at consecutive offsets; false when one cannot be stored.
bool put_doubles(std::vector<unsigned char>& b, std::size_t at, std::initializer_list<double> values) {
  // Stops at the first value that cannot be stored, with the earlier ones already in place; the
  // builders then discard the block.
  for (double v : values) {
    if (put_output_double(b.data() + at, v, mvs()) != 0) return false;
    at += 8;
  }
  return true;
}
bool put_floats(std::vector<unsigned char>& b, std::size_t at, std::initializer_list<double> values) {
  for (double v : values) {
    if (put_output_float(b.data() + at, v, mvs()) != 0) return false;
    at += 4;
  }
  return true;
}

// A stored single in the output form as a double.
double output_float_value(uint32_t word) {
  unsigned char bytes[4];
  put_be32(bytes, word);
  // The word is big-endian in `bytes` for the IBM conversion, while the IEEE case reuses its bits
  // directly: 0x40600000 reads as 3.5.
  if (mvs()) return ibm_single_to_ieee_double(bytes);
  float f = 0;
  std::memcpy(&f, &word, 4);
  return f;
}
// Sets `ok` afresh on every call, so a caller that makes two calls must test it in between.
uint32_t output_float_word(double value, bool& ok) {
  unsigned char bytes[4] = {};
  ok = put_output_float(bytes, value, mvs()) == 0;
  return get_be32(bytes);
}

}  // namespace

std::vector<unsigned char> build_text_block_160(double x, double y, double angle_radians) {
  // Twelve halves take bytes 0 to 23 and the three doubles bytes 24 to 47, which fills the block
  // exactly.
  std::vector<unsigned char> b(48, 0);
  put_halves(b, 0, {1, 268, 2305, 257, 5378, 513, 257, 257, 257, 257, 1, 257});
  if (!put_doubles(b, 24, {angle_radians, x, y})) return {};
  return b;
}

std::vector<unsigned char> build_text_block_161(double angle_degrees, int justification, int writing_rule) {
  // Lengths here are millimetres divided by the unit factor, so 5 mm is stored as 5 with a factor
  // of 1 and as about 0.197 with 25.4.
  const double u = writer_state().units;
  std::vector<unsigned char> b(120, 0);
  put_halves(b, 0, {7, 0, 7, 0, 1, 14, 0, 1});
  // The parts meet without gaps: halves to byte 15, seven doubles from 16 to 71, seven singles
  // from 72 to 99, and ten halves from 100 to 119. A value added to one part would shift into the
  // next.
  if (!put_doubles(b, 16, {1.0, 5 / u, 0.0, 5 / u, 0.0, 0.0, angle_degrees * kTextPi / 180}) ||
      !put_floats(b, 72, {1 / u, 2 / u, 2 / u, 2 / u, 5 / u, 0.0, 0.2 / u}))
    return {};
  // Justification and writing rule sit in the low byte of their halves, below a fixed high byte.
  // Justification 3 gives 515 and writing rule 2 gives 258; the masks keep larger values out of
  // the high byte.
  put_halves(b, 100,
             {0, 257, 258, 257, 1281, 512 + static_cast<unsigned>(justification & 0xFF), 1026,
              256 + static_cast<unsigned>(writing_rule & 0xFF), 0, 0});
  return b;
}

std::vector<unsigned char> build_text_block_162() {
  std::vector<unsigned char> b(8, 0);
  put_halves(b, 0, {512, 0});
  put_blanks(b, 4, 4);
  return b;
}

std::vector<unsigned char> build_text_block_164() {
  std::vector<unsigned char> b(8, 0);
  put_halves(b, 0, {513, 0, 0});
  put_blanks(b, 6, 2);
  return b;
}

std::vector<unsigned char> build_text_block_165(int n, const unsigned char* characters, int font_kind,
                                                double font_extra) {
  // The count is stored twice as a 16-bit half, at bytes 24 and 42, which sets the upper limit.
  if (n < 0 || n > 0xFFFF) return {};
  const double u = writer_state().units;
  // The 44 bytes ahead of the characters plus n, rounded up to a multiple of 8: 4 characters need
  // 48 bytes, 5 need 56. Font kind 2 adds 8 bytes for its extra value.
  const std::size_t size = static_cast<std::size_t>((n + 51) / 8 * 8 + (font_kind == 2 ? 8 : 0));
  std::vector<unsigned char> b(size, 0);
  put_halves(b, 0, {513, 1, 0, 259});
  // Base height at byte 8, then at bytes 16 and 20 the height and width factors, which start at 1
  // and are what the amend functions and append_dimension_text replace.
  if (!put_floats(b, 8, {3.5 / u, 1.4 / u, 1.0, 1.0})) return {};
  put_halves(b, 24, {static_cast<unsigned>(n), 1, 2311, font_kind == 2 ? 1291u : 1281u, 0, 0, 0, 0, 0,
                     static_cast<unsigned>(n)});
  // With no characters the pointer is not touched, so it may be null for an empty text.
  if (n > 0) {
    std::memcpy(b.data() + 44, characters, static_cast<std::size_t>(n));
    to_output_characters(b.data() + 44, static_cast<std::size_t>(n));
  }
  // The extra value goes one word past the next word boundary behind the characters. For n = 5
  // they end at byte 49, the boundary is 52 and the value lands at 56, inside the 64 bytes; for n
  // = 4 it lands at 52 of 56.
  if (font_kind == 2 && !put_floats(b, 4 * static_cast<std::size_t>((n + 44 + 3) / 4 + 1), {font_extra})) return {};
  return b;
}

std::vector<unsigned char> build_text_block_166() {
  const double u = writer_state().units;
  std::vector<unsigned char> b(48, 0);
  // Fourteen halves reach byte 27, the single takes bytes 28 to 31, and eight more halves complete
  // the 48 bytes.
  put_halves(b, 0, {513, 3, 257, 0, 0, 9984, 6913, 2, 1, 4608, 18177, 3, 0, 0});
  if (!put_floats(b, 28, {-4.9 / u})) return {};
  put_halves(b, 32, {2, 1280, 20224, 1, 0, 0, 0, 0});
  return b;
}

int build_text_data_record(const std::vector<unsigned char> blocks[6], std::vector<unsigned char>& record) {
  // Must keep the order in which the callers list their blocks. There is no 163, so index 3 is
  // kind 164.
  static const unsigned kinds[6] = {160, 161, 162, 164, 165, 166};
  Element_record r = begin_record(32769);
  for (int k = 0; k < 6; ++k) {
    // An empty block marks one that could not be built. `record` is assigned only at the end, so
    // it is unchanged on this return.
    if (blocks[k].empty()) return -1;
    add_sub_record(r, kinds[k], blocks[k]);
  }
  finish_record(r);
  record = std::move(r.bytes);
  return 0;
}

std::vector<unsigned char> build_text_entry(int record_units) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e = begin_entry(6, 98, 1, record_units);
  put_be16(e, 6, static_cast<unsigned>(s.current_view_number));
  e[10] = static_cast<unsigned char>(s.element_layer);
  e[12] = entry_visibility_byte();
  e[13] = entry_colour_byte();
  e[14] = 2;
  put_be16(e, 32, 2);
  // Both links name this entry's own position under the top byte 0x7A: position 0x1234 gives
  // 0x7A001234. The position has to fit into 24 bits, or it would alter that byte.
  put_be32(e, 40, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position));
  put_be32(e, 44, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position));
  return e;
}

int write_text_element(const Text_element_style& style, double angle_degrees, double x, double y, int n,
                       const unsigned char* characters, int& element) {
  Catia4_writer_state& s = writer_state();
  element = 0;
  const std::vector<unsigned char> blocks[6] = {
      build_text_block_160(x, y, angle_degrees * kTextPi / 180),
      build_text_block_161(angle_degrees, style.justification, style.writing_rule),
      build_text_block_162(),
      build_text_block_164(),
      build_text_block_165(n, characters, style.font_kind, style.font_extra),
      build_text_block_166()};
  std::vector<unsigned char> record;
  if (build_text_data_record(blocks, record) != 0) return TEXT_ELEMENT_FAILED;
  const std::vector<unsigned char> e = build_text_entry(static_cast<int>(record.size() / 8));
  // Taken before the write, because `element` must name the place where this record begins. It is
  // handed out only after success; on failure `element` stays 0.
  const int position = s.data_position;
  // The chain gets the same entry position that build_text_entry stored in the links, so nothing
  // may move the writer state between the two.
  if (append_to_chain_list(1, s.entry_position) != 0 || write_record_and_entry(record, e) != 0)
    return TEXT_ELEMENT_FAILED;
  element = position;
  return 0;
}

// Positions count units of two words from 1. For element 10 the record starts at word 19, its
// length is in word 20, the number of sub-records in the low half of word 21, and the first
// sub-record head is at word 23.
int text_characters_word(int element) {
  if (element < 1) return 0;
  uint32_t w = 0;
  if (read_model_word(STREAM_DATA, 2 * element + 1, w) != 0) return 0;
  const int count = static_cast<int>(w & 0xFFFF);
  uint32_t length_word = 0;
  if (read_model_word(STREAM_DATA, 2 * element, length_word) != 0) return 0;
  const long end = 2L * (element - 1) + 1 + 2L * length_word;  // first word after the record
  long c = 2L * element + 3;
  // Both words of a head must lie inside the record. The second holds the sub-record's length with
  // its head included, so doubling it leads to the next head; a length of 0 would never advance
  // and ends the search.
  for (int k = 0; k < count && c + 1 < end; ++k) {
    uint32_t head[2] = {};
    if (read_model_words(STREAM_DATA, static_cast<int>(c), 2, head) != 0) return 0;
    if ((head[0] & 0xFFFF) == kCharactersKind) return static_cast<int>(c);
    if (head[1] == 0) return 0;
    c += 2L * head[1];
  }
  return 0;
}

int amend_text_factors(int element, double height, double width, const double factors[3]) {
  // A width of 0 ends the call before the height is looked at, so the height factor stays as well.
  if (width == 0) return 0;
  const int c = text_characters_word(element);
  if (c == 0) return TEXT_ELEMENT_FAILED;
  const double u = writer_state().units;
  bool ok = true;
  if (u * height > 0) {
    // Word c + 6 is byte 16 of the block, as its two-word head comes first. With u = 1, a height
    // of 7 and a font factor of 1 the result is 7 / 3.5 = 2.
    const uint32_t w = output_float_word(u * height / (factors[0] * 3.5), ok);
    if (!ok || write_model_word(STREAM_DATA, c + 6, w) != 0) return TEXT_ELEMENT_FAILED;
  }
  if (u * width != 0) {
    const uint32_t w = output_float_word(u * width / (factors[1] * 2.375), ok);
    if (!ok || write_model_word(STREAM_DATA, c + 7, w) != 0) return TEXT_ELEMENT_FAILED;
  }
  return 0;
}

int amend_text_height_and_font(int element, const std::string& graphism, int font_id, double height) {
  if (height == 0) return 0;
  const int c = text_characters_word(element);
  if (c == 0) return TEXT_ELEMENT_FAILED;
  uint32_t base_word = 0;
  if (read_model_word(STREAM_DATA, c + 4, base_word) != 0) return TEXT_ELEMENT_FAILED;
  // The base height was stored in the output number form, so it has to be converted back before it
  // can divide. Written as a negated comparison, the test below turns down zero, negative values
  // and NaN alike.
  const double base = output_float_value(base_word);
  if (!(base > 0)) return TEXT_ELEMENT_FAILED;
  bool ok = true;
  const uint32_t w = output_float_word(height / base, ok);
  if (!ok || write_model_word(STREAM_DATA, c + 6, w) != 0) return TEXT_ELEMENT_FAILED;
  const int number = lookup_font(graphism, font_id).number;
  // The block is built with 1 in the font byte, so these numbers need no write.
  if (number == 0 || number == 1) return 0;
  uint32_t font_word = 0;
  if (read_model_word(STREAM_DATA, c + 8, font_word) != 0) return TEXT_ELEMENT_FAILED;
  // Only the low byte is the font number; the upper half of the word is the character count and
  // must survive. For 5 characters, 0x00050001 with font 40 becomes 0x00050028.
  font_word = (font_word & 0xFFFFFF00u) | (static_cast<uint32_t>(number) & 0xFFu);
  return write_model_word(STREAM_DATA, c + 8, font_word) == 0 ? 0 : TEXT_ELEMENT_FAILED;
}

int append_dimension_text(const Text_element_style& style, double angle_degrees, double x, double y, int n,
                          const unsigned char* characters, double height, double width, int colour,
                          const std::string& graphism, int font_id, std::vector<unsigned char>& buffer) {
  const Text_font font = lookup_font(graphism, font_id);
  // The characters block is built with font kind 1 whatever the style says, so it carries no extra
  // value behind the characters.
  std::vector<unsigned char> blocks[6] = {build_text_block_160(x, y, angle_degrees * kTextPi / 180),
                                          build_text_block_161(angle_degrees, style.justification, style.writing_rule),
                                          build_text_block_162(),
                                          build_text_block_164(),
                                          build_text_block_165(n, characters, 1, 0),
                                          build_text_block_166()};
  for (const std::vector<unsigned char>& b : blocks)
    if (b.empty()) return TEXT_ELEMENT_FAILED;
  std::vector<unsigned char>& chars = blocks[4];
  // Byte 27 is the low byte of the word that amend_text_height_and_font changes at c + 8.
  chars[27] = static_cast<unsigned char>(font.number);
  const double u = writer_state().units;
  bool ok = true;
  if (u * height > 0) put_be32(chars.data() + 16, output_float_word(u * height / (font.factors[0] * 3.5), ok));
  // `ok` is tested first because the second conversion would overwrite a failure of the first.
  if (ok && u * width != 0) put_be32(chars.data() + 20, output_float_word(u * width / (font.factors[1] * 2.375), ok));
  if (!ok) return TEXT_ELEMENT_FAILED;
  std::size_t total = 0;
  for (const std::vector<unsigned char>& b : blocks) total += b.size();
  const std::size_t g = buffer.size();
  // Positions are whole units, so the buffer must end on a multiple of 8. The 9 is the 72-byte
  // header in units, and the total must fit its 16-bit length field.
  if (g % 8 != 0 || total / 8 + 9 > 0xFFFF) return TEXT_ELEMENT_FAILED;
  std::vector<unsigned char> head(72, 0);
  put_be16(head, 0, static_cast<unsigned>(total / 8 + 9));
  head[2] = 98;
  head[3] = 1;
  // Colours 0 and 1 both give 128; colour 5 gives 132.
  head[5] = static_cast<unsigned char>(colour != 0 ? 128 + (colour - 1) : 128);
  head[6] = 2;
  // The position table: (position, length) in units for the codes 160 to
  // 167; 163 and 167 have none.
  static const int codes[6] = {160, 161, 162, 164, 165, 166};
  // The first block follows the header, 9 units past the old end. In an empty buffer the positions
  // are 9, 15, 30, 31 and 32 for the first five blocks, counted from 0.
  uint32_t position = static_cast<uint32_t>((g + 8) / 8 + 8);
  for (int k = 0; k < 6; ++k) {
    // Pairs are placed by code, not by index, so those of 163 at byte 32 and 167 at byte 64 remain
    // zero.
    const std::size_t pair = 8 + 8 * static_cast<std::size_t>(codes[k] - 160);
    const uint32_t units = static_cast<uint32_t>(blocks[k].size() / 8);
    put_be32(head, pair, position);
    put_be32(head, pair + 4, units);
    position += units;
  }
  try {
    buffer.insert(buffer.end(), head.begin(), head.end());
    for (const std::vector<unsigned char>& b : blocks) buffer.insert(buffer.end(), b.begin(), b.end());
  } catch (const std::bad_alloc&) {
    // Cuts off a header or blocks already appended, so the caller's buffer holds just what it did
    // before.
    buffer.resize(g);
    return -1;
  }
  return 0;
}
