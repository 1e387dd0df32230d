/*
 * Completes a model's streams by adding the records that must come last and then closing the data
 * and entry sections. The build functions only fill byte vectors, with positions and sequence
 * numbers from the shared writer_state(), and write_closing_records writes them. A record goes out
 * before its entry, because the entry needs the record's length in units of 8 bytes. The master
 * record follows the drafting elements, since it stores the final sequence number, and words
 * already in the streams are then patched in place. Padding and cards come last, because they fix
 * the lengths.
 */
#include "catia4/write/records/closing_records.h"

#include <cstring>

#include "catia4/write/records/colours.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Fills the 19 words of a card that carry no value, with the same byte, 0x40, that pad_stream
// uses.
constexpr uint32_t kFiller = 0x40404040;

// Stores the float's own bit pattern high byte first, so 1.0f becomes 3F 80 00 00. No unit or
// number format of the output is applied, unlike the value that goes through put_output_float.
void raw_float(unsigned char* at, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put_be32(at, bits);
}

void raw_double(unsigned char* at, double d) { swap_doubles_be(&d, 1, at); }

// Fixed-width text without a terminator: "ISO" in 16 bytes is three letters and 13 blanks, and a
// text longer than the width is cut. Exactly width bytes are written, so neighbouring fields stay
// untouched.
void text(unsigned char* at, const char* t, std::size_t width) {
  std::memset(at, ' ', width);
  std::memcpy(at, t, std::min(width, std::strlen(t)));
}

// The entry of the drafting elements of chain list 2 (type 202).
std::vector<unsigned char> misc_entry(int subtype, int record_units, int& result) {
  // The entry's position goes into chain list 2 while the entry is still being built, so it has to
  // be the next entry written. The entry is returned even when the list refuses it; callers learn
  // of that only through result.
  std::vector<unsigned char> e = begin_entry(5, 202, subtype, record_units);
  e[12] = 0x67;
  e[14] = 2;
  put_be32(e, 24, 44);
  put_be32(e, 28, 6);
  result = append_to_chain_list(2, writer_state().entry_position);
  return e;
}

// The built-in ISO dimension standard (lengths in inches, angles in
// radians), laid out by its regions; bytes of no region stay zero.
std::vector<unsigned char> builtin_dim_standard() {
  // 9512 bytes are the 1189 units of 8 stored at offset 4. The words at 0 and 12 stay zero here,
  // and build_dim_standard_record fills them.
  std::vector<unsigned char> r(9512, 0);
  unsigned char* b = r.data();
  put_be32(b + 4, 1189);
  put_be16(b + 8, 32769);
  put_be16(b + 10, 3);
  struct Head {
    std::size_t at;
    unsigned ordinal, kind, units;
  };
  // The three sub-records follow each other without a gap, with lengths in units of 8 bytes: 16 +
  // 8 * 299 = 2408, 2408 + 8 * 783 = 8672, and 8672 + 8 * 105 = 9512, the end of the record. A
  // change to one length moves all offsets behind it.
  for (const Head& h : {Head{16, 1, 168, 299}, Head{2408, 2, 169, 783}, Head{8672, 3, 170, 105}}) {
    put_be16(b + h.at, h.ordinal);
    put_be16(b + h.at + 2, h.kind);
    put_be32(b + h.at + 4, h.units);
  }
  const double inch = 0.03937007874015748;
  text(b + 24, "ISO", 16);
  std::memcpy(b + 40, "   1   *   1   *", 16);
  put_be32(b + 56, 1);
  std::memset(b + 60, 1, 4);
  for (std::size_t at : {std::size_t{64}, std::size_t{104}}) {
    raw_double(b + at, 1.0000342857142857);
    std::memcpy(b + at + 8, "FAKE DIM", 8);
    raw_double(b + at + 16, 0.006871374807958529);
    put_be32(b + at + 24, 1);
    put_be32(b + at + 28, 1);
    put_be32(b + at + 32, 16777216);
  }
  struct Limit {
    const char* name;
    double value;
  };
  // The lengths are 0.1 mm in inches (0.1 / 25.4 = 0.003937) and the angles half a degree in
  // radians (0.008727).
  const Limit limits[] = {{"g6", -0.003937007874015749}, {"H7", 0.003937007874015749},
                          {"Min", -0.008726646192371845}, {"Max", 0.008726646192371845}};
  for (int i = 0; i < 4; ++i) {
    text(b + 144 + 16 * i, limits[i].name, 8);
    raw_double(b + 152 + 16 * i, limits[i].value);
  }
  for (int i = 0; i < 7; ++i) {
    unsigned char* item = b + 216 + 24 * i;
    put_be32(item, 1);
    put_be32(item + 4, 1);
    raw_double(item + 8, 1.0);
    raw_double(item + 16, 0.1);
  }
  raw_double(b + 424, 0.1);
  raw_double(b + 432, 0.1);
  const char* names[14] = {"g6", "H7", "g6", "H7", "Min", "Max", "g6", "H7", "g6", "H7", "g6", "H7", "g6", "H7"};
  // Names and values are two parallel arrays: 14 names of 8 bytes from 1384 end at 1496, where the
  // values begin. Even indexes hold the lower limit, hence the minus sign, and odd ones the upper;
  // only pair 4 and 5 is an angle.
  for (int i = 0; i < 14; ++i) {
    text(b + 1384 + 8 * i, names[i], 8);
    const bool angle = i == 4 || i == 5;
    const double v = angle ? 0.008726646192371845 : 0.1;
    raw_double(b + 1496 + 8 * i, i % 2 == 0 ? -v : v);
  }
  text(b + 1656, "ALL", 32);
  const char* slots[6] = {"Before", "After", "Insert", "Upper", "Lower", "TEXT"};
  for (int run = 0; run < 2; ++run)
    for (int i = 0; i < 6; ++i) {
      unsigned char* slot = b + 1784 + 192 * run + 32 * i;
      text(slot, slots[i], 16);
      raw_double(slot + 16, 1.0);
      put_be32(slot + 24, 1);
      put_be32(slot + 28, 16777216);
    }
  raw_double(b + 2320, inch);
  raw_float(b + 2372, 1.0f);
  raw_float(b + 2376, 0.25f);
  raw_double(b + 2392, 0.2);
  text(b + 2416, "ISO", 16);
  text(b + 2432, "ISO", 16);
  // The blocks differ only by two cycles: the first size alternates between 3 mm and 2 mm in
  // inches, and the angle runs through 30 degrees, 45 degrees and 0. Block 4, for example, has 3
  // mm and 45 degrees, and the pattern repeats after six blocks.
  for (int k = 0; k < 13; ++k) {
    unsigned char* block = b + 2568 + 104 * k;
    for (int i = 0; i < 6; ++i) {
      raw_float(block + 8 + 4 * i, k % 2 == 0 ? 0.11811024f : 0.078740157f);
      raw_float(block + 32 + 4 * i, k % 3 == 0 ? 0.52359879f : k % 3 == 1 ? 0.78539819f : 0.0f);
      raw_float(block + 56 + 4 * i, 0.0078740157f);
    }
    for (int i = 0; i < 3; ++i) put_be32(block + 92 + 4 * i, 0x00010001);
  }
  const uint32_t codes[4] = {0x000A0100, 0x000A0200, 0x00090100, 0x00090200};
  const char* symbols[6] = {"b", "R", "v", "u", "SPHERE R", " "};
  for (int i = 0; i < 22; ++i) {
    unsigned char* item = b + 3928 + 24 * i;
    put_be32(item, 0x3F800120);
    raw_float(item + 4, 0.039370079f);
    put_be32(item + 12, codes[i % 4]);
    if (i == 20) {
      text(item + 16, "", 8);
      item[16] = 0xF5;  // the diameter sign
    } else if (i == 21) {
      // The text has seven characters, so the eighth byte, item[23], is free for the sign. It must
      // be set after text(), which blanks the whole field first.
      text(item + 16, "SPHERE ", 8);
      item[23] = 0xF5;
    } else {
      text(item + 16, symbols[i % 6], 8);
    }
  }
  const uint32_t formats[4] = {0x000C2000, 0x00012000, 0x00010220, 0x00090220};
  for (int i = 0; i < 28; ++i) {
    unsigned char* slot = b + 4792 + 40 * i;
    raw_float(slot, 1.0f);
    put_be32(slot + 4, 0x00010001);
    std::memset(slot + 8, ' ', 24);
    put_be32(slot + 32, formats[i % 4]);
  }
  return r;
}

// The start model's dimension standard: the last element of type 202,
// subtype 2 before the model element on its ring.
bool start_dim_standard(std::vector<unsigned char>& record) {
  // False makes build_dim_standard_record fall back to the built-in standard, so neither a closed
  // start model nor the environment variable is an error.
  if (!catia_model_is_open() || os_getenv("VX_DONT_COPY_DIM_STD") != nullptr) return false;
  const int model = start_element_position(0);
  if (model <= 0) return false;
  std::vector<unsigned char> entry = read_session_element(model);
  // The walk never takes more steps than the model has entries.
  for (int step = 0; !entry.empty() && step < 1 << 20; ++step) {
    const int position = get_entry_first_link(entry);
    entry = read_session_element(position);
    if (entry.empty()) break;
    int subtype = 0;
    if (get_entry_type(entry, subtype) == 202 && subtype == 2) {
      const int data = get_entry_data_position(entry);
      if (data == 0) break;
      record = read_session_record(static_cast<uint32_t>(data));
      return !record.empty();
    }
    // The links form a ring, so meeting the model element again means that every element on it has
    // been tested.
    if (position == model) break;
  }
  log_warning("Warn: Failed to locate DIM STD record\n");
  return false;
}

int pad_stream(int stream, int counter) {
  // The counter is the position, from 1, of the next unit of 8 bytes, and ten units fill 80 bytes.
  // Counter 14 means 13 units written, so 80 - 24 = 56 bytes complete the second card. On a full
  // card, as with counter 11, a whole 80 bytes are added, so there is room for the zero unit in
  // every case.
  const std::size_t bytes = 80 - 8 * static_cast<std::size_t>((counter - 1) % 10);
  std::vector<unsigned char> pad(bytes, 0x40);
  std::memset(pad.data(), 0, 8);
  return append_stream_bytes(stream, pad.data(), pad.size()) == 0 ? 0 : 610;
}

// The code is handed in so that the result of write_closing_records tells which card failed.
int length_card(int stream, uint32_t first, int code) {
  unsigned char card[80];
  for (int i = 0; i < 20; ++i) put_be32(card + 4 * i, kFiller);
  put_be32(card, first);
  return append_stream_bytes(stream, card, 80) == 0 ? 0 : code;
}

}  // namespace

// kyv_options turns the default round: with it the element is left out unless VX_INCLUDE_2DP is
// set, without it the element is written unless VX_DONT_INCLUDE_2DP is set.
bool include_2d_parameters() {
  if (run_settings.catia4_writer.kyv_options) return os_getenv("VX_INCLUDE_2DP") != nullptr;
  return os_getenv("VX_DONT_INCLUDE_2DP") == nullptr;
}

int build_dim_standard_record(std::vector<unsigned char>& record) {
  if (start_dim_standard(record)) {
    // The first word ties the record to the entry that will follow, so this has to run before that
    // entry is written. A copied standard takes the fixed number 1 at offset 12, while the
    // built-in one uses up the next sequence number.
    put_be32(record, 0, static_cast<uint32_t>(writer_state().entry_position));
    put_be32(record, 12, 1);
    return 0;
  }
  record = builtin_dim_standard();
  put_be32(record, 0, static_cast<uint32_t>(writer_state().entry_position));
  put_be32(record, 12, static_cast<uint32_t>(writer_state().record_sequence++));
  return 0;
}

int build_dim_standard_entry(int record_units, std::vector<unsigned char>& entry) {
  int result = 0;
  entry = misc_entry(2, record_units, result);
  return result;
}

int build_2d_parameters_record(std::vector<unsigned char>& record) {
  Element_record r = begin_record(32769);
  // The array is indexed by record offsets to keep the numbers below readable. Its first 24 bytes
  // are never copied; add_sub_record gets the 512 bytes from offset 24.
  unsigned char b[536] = {};  // at record offsets; the content from 24 on
  const uint32_t w24[] = {0x01010101, 0x01010001, 0x01010101, 0x01020101, 0x01000000};
  for (int i = 0; i < 5; ++i) put_be32(b + 24 + 4 * i, w24[i]);
  const uint32_t w48[] = {0x11000401, 0x01010106, 0x00010000, 0x00000001, 0x00010100};
  for (int i = 0; i < 5; ++i) put_be32(b + 48 + 4 * i, w48[i]);
  raw_float(b + 76, 1.5f);
  raw_float(b + 88, 2.0f);
  raw_float(b + 92, 1.0f);
  put_be32(b + 96, 0x3E32B8C7);
  // The one value here that depends on the model's units, which must not be zero. A refusal does
  // not stop the build: the record is completed and rc returned, and the caller then leaves the
  // element out.
  const int rc = put_output_float(b + 100, 3 / writer_state().units, writer_state().mvs_output);
  const float f104[] = {1, 1, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) raw_float(b + 104 + 4 * i, f104[i]);
  const uint32_t quarter[] = {0x40300000, 0x406AB021, 0x4092A7F0, 0x40B00000};  // 2.75, 3.667, 4.583, 5.5
  for (int i = 0; i < 4; ++i) put_be32(b + 128 + 4 * i, quarter[i]);
  const float f144[] = {1.0f, 0.1f, 0.01f, 25.4f, 0.1f, 0.01f, 0.001f, 1.0f};
  for (int i = 0; i < 8; ++i) raw_float(b + 144 + 4 * i, f144[i]);
  std::memcpy(b + 176, "DSJPDSJPDSJPDSJP", 16);
  raw_float(b + 192, 0.1f);
  raw_float(b + 196, -0.1f);
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i) {
      raw_float(b + 200 + 16 * k + 4 * i, static_cast<float>(3 + i));
      put_be32(b + 264 + 16 * k + 4 * i, quarter[i]);
    }
  for (int i = 0; i < 4; ++i) raw_float(b + 328 + 4 * i, static_cast<float>(3 + i));
  const uint32_t f344[] = {0x400CCCCD, 0x403B851F, 0x406AE148, 0x408CCCCD};
  for (int i = 0; i < 4; ++i) put_be32(b + 344 + 4 * i, f344[i]);
  for (int i = 0; i < 4; ++i) raw_float(b + 376 + 4 * i, 1.25f);
  const uint32_t w392[] = {0x00010001, 0x00010001, 0, 0, 0x00010002, 0x00030004, 4, 8, 16, 32};
  for (int i = 0; i < 10; ++i) put_be32(b + 392 + 4 * i, w392[i]);
  std::memcpy(b + 432, "B[      $       ", 16);
  for (int i = 0; i < 4; ++i) put_be32(b + 448 + 4 * i, 0x3F3BBBBC);
  put_be32(b + 468, 0x01010200);
  raw_float(b + 472, 1.0f);
  raw_float(b + 476, 1.0f);
  const float f500[] = {10, 20, 20, 2, 1};
  for (int i = 0; i < 5; ++i) raw_float(b + 500 + 4 * i, f500[i]);
  add_sub_record(r, 2, b + 24, sizeof b - 24);
  finish_record(r);
  record = std::move(r.bytes);
  return rc;
}

int build_2d_parameters_entry(int record_units, std::vector<unsigned char>& entry) {
  int result = 0;
  entry = misc_entry(1, record_units, result);
  return result;
}

std::vector<unsigned char> build_colour_table() {
  // Entry k is the code at byte 4k and the packed colour at 4k + 2. Entries 8 to 127 hold the
  // table colours 6 to 125, the same layout load_start_colour_table reads back.
  std::vector<unsigned char> t(512, 0);
  const unsigned fixed[8] = {0x0564, 0x006F, 0x0564, 0x0FFF, 0x000F, 0x00F0, 0x0F70, 0x00FF};
  for (int k = 0; k < 128; ++k) {
    put_be16(t, 4 * static_cast<std::size_t>(k), static_cast<unsigned>(colour_code(k)));
    unsigned packed = 0;
    if (k < 8) {
      packed = fixed[k];
    } else {
      double r = 0, g = 0, b = 0;
      int status = 0;
      get_table_colour(k - 2, r, g, b, status);
      if (status != 0) {
        packed = 0x0101;
        log_continue("\n");
      } else {
        // Four bits for each component, with red lowest and fractions cut: red 1, green 0.5 and
        // blue 0 give 15, 7 and 0, packed as 0x007F.
        packed = (static_cast<unsigned>(15 * b) << 8) | (static_cast<unsigned>(15 * g) << 4) |
                 static_cast<unsigned>(15 * r);
      }
    }
    put_be16(t, 4 * static_cast<std::size_t>(k) + 2, packed);
  }
  return t;
}

int patch_symbol_chain_anchor() {
  const Chain_list& l = writer_state().lists[5];
  if (l.end < 0) return 0;
  // A member can be stored negated; only its magnitude is the position to patch.
  return patch_second_subrecord_sequence(l.members[0] < 0 ? -l.members[0] : l.members[0]);
}

int pad_data_stream() { return pad_stream(STREAM_DATA, writer_state().data_position); }
int pad_entry_stream() { return pad_stream(STREAM_ENTRY, writer_state().entry_position); }
int write_data_length_card() {
  return length_card(STREAM_DATA_LENGTH, 8u * static_cast<uint32_t>(writer_state().data_position), 620);
}
int write_entry_length_card() {
  return length_card(STREAM_ENTRY_LENGTH, 8u * static_cast<uint32_t>(writer_state().entry_position), 640);
}
int write_end_cards() {
  for (int i = 0; i < 2; ++i)
    if (length_card(STREAM_ENTRY, 0xFFFFFFFFu, 650) != 0) return 650;
  return 0;
}

// A failed drafting element or colour table is logged and the model is still completed. A failure
// of the master record, a padding or a card ends the function with that step's code.
int write_closing_records() {
  Catia4_writer_state& s = writer_state();
  const Catia4_writer_settings& w = run_settings.catia4_writer;
  const bool parameters = include_2d_parameters();
  if (s.drafts) {
    if ((w.draw_symbols != 0 || w.draw_nfigs != 0) && s.lists[5].end >= 0) patch_symbol_chain_anchor();
    std::vector<unsigned char> record, entry;
    if (build_dim_standard_record(record) != 0 ||
        build_dim_standard_entry(static_cast<int>(record.size() / 8), entry) != 0 ||
        write_data_record(record) != 0 || write_element_entry(entry) != 0)
      log_error("Error - the dimension standard could not be written into the model\n");
    if (parameters && (build_2d_parameters_record(record) != 0 ||
                       build_2d_parameters_entry(static_cast<int>(record.size() / 8), entry) != 0 ||
                       write_data_record(record) != 0 || write_element_entry(entry) != 0))
      log_error("Error - the 2D parameter element could not be written into the model\n");
  }
  // The master work space, written last.
  std::vector<unsigned char>& m = s.master_record;
  // The 16 bytes are the record's head, which the count at offset 10 and the walk from offset 16
  // rely on. An empty record skips the block.
  if (m.size() >= 16) {
    const unsigned count = get_be16(m.data() + 10);
    std::size_t at = 16;
    for (unsigned i = 0; i < count && at + 16 <= m.size(); ++i) {
      if (get_be16(m.data() + at + 2) == 108) {
        // Set only now, because a built-in dimension standard above may have taken another
        // sequence number.
        put_be32(m, at + 8, static_cast<uint32_t>(s.record_sequence));
        break;
      }
      const std::size_t bytes = 8 * static_cast<std::size_t>(get_be32(m.data() + at + 4));
      if (bytes < 8) break;
      at += bytes;
    }
    put_be32(m, 4, static_cast<uint32_t>(m.size() / 8));
    // Position and length are taken before the write, because write_data_record moves
    // data_position on.
    const int p = s.data_position;
    const uint32_t units = static_cast<uint32_t>(m.size() / 8);
    const int e = static_cast<int>(get_be32(m.data()));
    int rc = write_data_record(m);
    if (rc != 0) return rc;
    // The entry was written earlier, so its length and data position are patched in. Positions
    // count units of 8 bytes and words count 4, both from 1: entry e starts at word 2e - 1, and
    // these are its fifth and sixth words, 13 and 14 for e = 5.
    rc = write_model_word(STREAM_ENTRY, 2 * e + 3, 16777216u + units);
    if (rc == 0) rc = write_model_word(STREAM_ENTRY, 2 * e + 4, static_cast<uint32_t>(p));
    if (rc != 0) return rc;
    m.clear();
  }
  // The stored colour table, where the misc-1 record holds its table.
  if (w.colour_table && s.misc1_data_position > 0) {
    const int first = 2 * s.misc1_data_position - 1;
    uint32_t head[2] = {};
    bool stored = false;
    // The table is stored only if a sub-record of type 17 starts 448 bytes into the record with at
    // least 65 units: 520 bytes, that is 8 of head and 512 of table. Without this test the 128
    // words could overwrite other content.
    if (read_model_words(STREAM_DATA, first + 112, 2, head) == 0 && (head[0] & 0xFFFF) == 17 && head[1] >= 65) {
      const std::vector<unsigned char> table = build_colour_table();
      uint32_t words[128];
      for (int i = 0; i < 128; ++i) words[i] = get_be32(table.data() + 4 * i);
      stored = write_model_words(STREAM_DATA, 2 * s.misc1_data_position + 113, 128, words) == 0;
    }
    // The table goes where a misc-1 record holds its colour table: a start
    // model's record of another layout keeps its own.
    if (!stored) log_error("Error - the colour table could not be stored in the misc-1 record of the model\n");
  }
  // Each step runs only if those before it succeeded, so rc keeps the first failure. The end cards
  // share the entry stream with its padding and have to follow it to start on a card boundary.
  int rc = pad_data_stream();
  if (rc == 0) rc = write_data_length_card();
  if (rc == 0) rc = pad_entry_stream();
  if (rc == 0) rc = write_entry_length_card();
  if (rc == 0) rc = write_end_cards();
  return rc;
}
