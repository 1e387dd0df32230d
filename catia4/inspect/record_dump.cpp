/*
 * Turns the raw bytes of model records into text lines by interpreting a small format language. A
 * format string is parsed into items, and one printer moves an offset through the record item by
 * item, testing that each field fits before reading it. The index, data and title dumps differ in
 * the format, labels and annotations they hand to that printer. Whether the file is of a session
 * kind decides the layout in which index records and their extra pointers are read. The shared
 * inspector state supplies the output stream of these dumps and the quiet flag, which drops line
 * prefixes and the paging question.
 */
#include "catia4/inspect/record_dump.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "catia4/file/ebcdic.h"
#include "catia4/file/model_layout.h"
#include "catia4/file/numbers.h"
#include "catia4/inspect/inspect_state.h"
#include "catia4/inspect/type_names.h"

namespace {

// One item of a record format.
struct Format_item {
  int count = 1;   // lines
  char letter = 0;
  int number = 1;  // fields per line, or the group width of y, z and Z
};

bool is_group(char letter) { return letter == 'y' || letter == 'z' || letter == 'Z'; }

// Bytes of a field of the letter (a group's width comes from its item); 0
// for a letter that is no field type.
int field_width(char letter) {
  switch (letter) {
    case 'b': case 'c': case 'C': case 'e': case 'H': case 'h': case 'n': return 1;
    case 'D': case 'S': case 's': return 2;
    case 'O': return 3;
    case 'f': case 'I': case 'i': case 'p': return 4;
    case 'd': return 8;
    default: return 0;
  }
}

// The unit of the offset shown in the line prefix.
int offset_unit(char letter) {
  switch (letter) {
    case 'd': return 8;
    case 'f': case 'I': case 'i': case 'p': return 4;
    case 'S': case 's': return 2;
    default: return 1;
  }
}

// The values of these letters are printed without a leading blank of their own, so the prefix has
// to supply it; the other field types begin with one.
bool blank_after_offset(char letter) { return std::strchr("CDHOceh", letter) != nullptr; }

// The digits at `at` as a number: false (the number refused) when there are
// none, or when it exceeds an int or `limit`.
bool take_number(std::string_view f, size_t& at, long limit, int& value) {
  if (at >= f.size() || f[at] < '0' || f[at] > '9') return false;
  long long v = 0;
  bool refused = false;
  // The whole run of digits is consumed even when the number is refused, or its remaining digits
  // would be taken for format letters. Accumulation stops at the refusal, so v cannot overflow.
  for (; at < f.size() && f[at] >= '0' && f[at] <= '9'; ++at) {
    if (!refused) v = v * 10 + (f[at] - '0');
    if (v > INT_MAX || v > limit) refused = true;
  }
  // value is left as it was, so the caller's default stays in force.
  if (refused) return false;
  value = static_cast<int>(v);
  return true;
}

// Digits before a letter are its line count, digits after it its number, and the latter are taken
// greedily. "iib2si" is thus i, i, b with two fields on a line, s and i: 4 + 4 + 2 + 2 + 4 = 16
// bytes. The limit is the byte count of the dump; a larger number could not be satisfied and falls
// back to the default.
std::vector<Format_item> parse_format(std::string_view f, long limit) {
  std::vector<Format_item> items;
  size_t at = 0;
  while (at < f.size()) {
    Format_item item;
    int n = 0;
    if (take_number(f, at, limit, n)) item.count = n;
    // Digits at the end of the format with no letter after them are dropped.
    if (at >= f.size()) break;
    item.letter = f[at++];
    // A bare group letter means four bytes, so "5z" is five lines of four bytes each.
    if (is_group(item.letter)) item.number = 4;
    if (take_number(f, at, limit, n)) item.number = n;
    // The percent sign separates a number from the count of the next item: "b2%3s" is two b fields
    // on a line and then three lines of s, where "b23s" would ask for 23 b fields.
    if (at < f.size() && f[at] == '%') ++at;
    items.push_back(item);
  }
  return items;
}

bool printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// A cursor over one record: offset_ grows by the width of each printed field and carries over from
// item to item. The byte readers check nothing themselves; they rely on an inside test made
// beforehand for the full width they read. The record, labels and annotations are held by
// reference or pointer and must outlive the printer.
class Field_printer {
 public:
  Field_printer(std::FILE* s, const Field_labels* labels, const Field_annotations* annotations, const Inspect_record& r,
                long limit)
      : s_(s), labels_(labels), annotations_(annotations), r_(r), limit_(limit) {}

  void run(std::string_view format) {
    for (const Format_item& item : parse_format(format, limit_)) {
      // Reaching the limit exactly ends the dump quietly, and items left over in the format are
      // not looked at.
      if (offset_ >= limit_) return;
      if (!print_item(item)) return;
    }
  }

 private:
  // Measured against limit_, which may be less than the record's size when the caller asked for a
  // shorter dump.
  bool inside(long at, long width) const { return at >= 0 && width >= 0 && at + width <= limit_; }
  unsigned byte(long at) const { return r_[static_cast<size_t>(at)]; }
  unsigned u16(long at) const { return (byte(at) << 8) | byte(at + 1); }
  uint32_t u32(long at) const { return (uint32_t{byte(at)} << 24) | (u16(at + 1) << 8) | byte(at + 3); }

  // When labels are in use, a field without one gets blanks in its place, so that the offsets stay
  // in one column.
  void label_and_letter(char letter) {
    if (labels_ != nullptr) {
      const size_t o = static_cast<size_t>(offset_);
      if (o < labels_->size() && !(*labels_)[o].empty()) std::fprintf(s_, "%s ", (*labels_)[o].c_str());
      else std::fputs("                      ", s_);
    }
    std::fprintf(s_, "(%c", letter);
  }

  // The offset is shown in units of the field's own size: a d field at byte 16 shows 2, an s field
  // at byte 10 shows 5.
  void prefix(char letter) {
    if (inspector_state().quiet) return;
    label_and_letter(letter);
    std::fprintf(s_, blank_after_offset(letter) ? "%5ld) " : "%5ld)", offset_ / offset_unit(letter));
  }

  // Looked up by the first byte of the field just printed, so an annotation whose offset falls
  // inside a wider field is not shown. The type annotations also need the following byte, hence
  // their own tests against the limit.
  void annotate(long at) {
    if (annotations_ == nullptr || at < 0 || static_cast<size_t>(at) >= annotations_->size()) return;
    const int b = static_cast<int>(byte(at));
    switch ((*annotations_)[static_cast<size_t>(at)]) {
      case Field_annotation::none: break;
      case Field_annotation::colour: print_colour_name(s_, b); break;
      case Field_annotation::line_style: print_line_style(s_, b); break;
      case Field_annotation::point_style: print_point_style(s_, b); break;
      case Field_annotation::flags: print_show_pick(s_, b); break;
      case Field_annotation::element_type:
        if (inside(at, 2)) std::fputs(element_type_name(b, static_cast<int>(byte(at + 1))).c_str(), s_);
        break;
      case Field_annotation::short_type:
        if (inside(at + 1, 1)) std::fputs(model_record_type_name(static_cast<int>(byte(at + 1))).c_str(), s_);
        break;
    }
  }

  // One item; false when a field did not fit and the dump ends.
  bool print_item(const Format_item& item) {
    const bool group = is_group(item.letter);
    // For a group the item's number is the width of a single field; for the other letters the
    // width is fixed and the number says how many fields share a line.
    const int width = group ? item.number : field_width(item.letter);
    const int fields = group ? 1 : item.number;
    if (!group && width == 0) {
      // No field type: its message, and the dump goes on with the next item.
      if (!inspector_state().quiet) label_and_letter(item.letter);
      std::fprintf(s_, "Unknown format option %c\n", item.letter);
      return true;
    }
    // An item such as "z0" or "b0" would not move the offset, so it is passed over without
    // printing empty lines.
    if (width == 0 || fields == 0) return true;
    for (int line = 0; line < item.count; ++line) {
      hex_leading_ = true;
      for (int f = 0; f < fields; ++f) {
        if (!inside(offset_, width)) {
          // A line already begun is ended properly; when the first field of a line does not fit,
          // nothing of that line has been printed, because the prefix comes after this test.
          if (f > 0) std::fputc('\n', s_);
          return false;
        }
        if (f == 0) prefix(item.letter);
        // The start is kept because the offset moves on before the annotation is looked up.
        const long at = offset_;
        if (group) print_group(item.letter, width, line);
        else print_value(item.letter, f);
        offset_ += width;
        annotate(at);
      }
      std::fputc('\n', s_);
    }
    return true;
  }

  // Highest bit first: the value 5 in four bits is 0101.
  void print_bits(unsigned v, int count) {
    for (int i = count - 1; i >= 0; --i) std::fputc((v >> i) & 1 ? '1' : '0', s_);
  }

  void print_value(char letter, int field) {
    const long at = offset_;
    switch (letter) {
      case 'b':
        std::fprintf(s_, " %-3u ", byte(at));
        print_bits(byte(at), 8);
        std::fputs("    ", s_);
        break;
      case 'c':
      case 'C': std::fputc(printable(static_cast<unsigned char>(byte(at))) ? static_cast<int>(byte(at)) : '.', s_); break;
      // A two-byte character: it is shown when the high byte is zero and the low byte is
      // printable, otherwise as a dot.
      case 'D': {
        const unsigned second = byte(at + 1);
        std::fputc(byte(at) == 0 && printable(static_cast<unsigned char>(second)) ? static_cast<int>(second) : '.', s_);
        break;
      }
      case 'd': std::fprintf(s_, " %22.20lf", file_real_to_native(r_.data() + at)); break;
      // Converted from EBCDIC whatever the form of the model, unlike the text of the groups, which
      // is converted for the MVS form.
      case 'e': {
        const unsigned char c = ebcdic_ascii_code(static_cast<unsigned char>(byte(at)), EBCDIC_TO_ASCII);
        std::fputc(is_control_character(c) ? '.' : c, s_);
        break;
      }
      case 'f': std::fprintf(s_, " %15.10f", read_model_float(r_.data() + at)); break;
      case 'H': print_hex(field); break;
      case 'h': std::fprintf(s_, "%x", byte(at)); break;
      case 'I': {
        int32_t v;
        std::memcpy(&v, r_.data() + at, 4);
        std::fprintf(s_, " %d", v);
        break;
      }
      case 'i': std::fprintf(s_, " %d", static_cast<int32_t>(u32(at))); break;
      // The two halves of the byte, each as a number and as bits: 0x5A gives 5 0101 and 10 1010.
      case 'n': {
        const unsigned high = byte(at) >> 4, low = byte(at) & 0xF;
        std::fprintf(s_, " %-2u ", high);
        print_bits(high, 4);
        std::fprintf(s_, " %-2u ", low);
        print_bits(low, 4);
        std::fputc(' ', s_);
        break;
      }
      // Three bytes that hold one character: a semicolon, the value 1, then the character itself.
      // Any other pattern prints a dot.
      case 'O': {
        const bool shown = byte(at) == ';' && byte(at + 1) == 1 && printable(static_cast<unsigned char>(byte(at + 2)));
        std::fputc(shown ? static_cast<int>(byte(at + 2)) : '.', s_);
        break;
      }
      // The bytes 5 0 1 35 print as type 5 addr 291, since 1 * 256 + 35 = 291.
      case 'p': {
        uint32_t word = u32(at);
        const int type = split_pointer(word);
        std::fprintf(s_, " type %d addr %u", type, word);
        break;
      }
      case 'S': {
        std::fprintf(s_, " %-3u  ", byte(at));
        std::fprintf(s_, " %-3u  ", byte(at + 1));
        // The byte after the field belongs to the next one: shown when the
        // record holds it.
        if (inside(at + 2, 1)) {
          const unsigned second = byte(at + 1), third = byte(at + 2);
          std::fprintf(s_, " %-3u  ", third);
          // Combines the two bytes as index_record_length does for session files: 3 and 1 give 2 *
          // 256 + 1 = 513. Equal bytes would only give the third byte again, which is already on
          // the line.
          if (second != third)
            std::fprintf(s_, " %-3u  ", static_cast<unsigned>(std::abs(static_cast<int>(second) - static_cast<int>(third))) * 256 | third);
        }
        break;
      }
      case 's': std::fprintf(s_, " %d", static_cast<int16_t>(u16(at))); break;
      default: break;
    }
  }

  // Leading zeros are dropped within each word of four bytes, and an underscore separates the
  // words: 0 0 1 2 0 0 0 16 prints as 102_10. A word of zeros prints no digits.
  void print_hex(int field) {
    if (field > 0 && field % 4 == 0) {
      std::fputc('_', s_);
      hex_leading_ = true;
    }
    const unsigned b = byte(offset_);
    if (hex_leading_ && b == 0) return;
    // Once a digit has been shown in the word, a byte needs both its digits, or 1 followed by 2
    // would read as 12 instead of 102.
    std::fprintf(s_, hex_leading_ ? "%x" : "%02x", b);
    hex_leading_ = false;
  }

  // One line holds the bytes as text, then as decimals and, except for y, as numbers of several
  // widths. The numeric readings may reach beyond the group into the bytes that follow, which is
  // why each such reading has its own test against the limit.
  void print_group(char letter, int width, int line) {
    const long at = offset_;
    std::fputc(' ', s_);
    const bool ebcdic = model_form_is_mvs() != 0;
    for (int k = 0; k < width; ++k) {
      unsigned char c = static_cast<unsigned char>(byte(at + k));
      if (ebcdic) c = ebcdic_ascii_code(c, EBCDIC_TO_ASCII);
      std::fputc(printable(c) ? c : '.', s_);
    }
    // Groups narrower than this are filled with blanks in both the text and the decimal part, so
    // that the columns after them line up.
    const int columns = letter == 'y' ? 10 : 4;
    for (int k = width; k < columns; ++k) std::fputc(' ', s_);
    for (int k = 0; k < width; ++k) std::fprintf(s_, " %3u", byte(at + k));
    for (int k = width; k < columns; ++k) std::fputs("    ", s_);
    if (letter == 'y') return;
    const bool eight = inside(at, 8);
    if (width == 8) {
      std::fprintf(s_, " %11g", file_real_to_native(r_.data() + at));
      return;
    }
    if (width >= 2) {
      std::fprintf(s_, " %6u", u16(at));
      if (width >= 3) {
        // A group of three bytes does not cover the second half-word, so the fourth byte has to be
        // tested for.
        if (inside(at + 2, 2)) std::fprintf(s_, " %6u", u16(at + 2));
        if (inside(at, 4)) {
          std::fprintf(s_, " %11d", static_cast<int32_t>(u32(at)));
          std::fprintf(s_, " %11g", read_model_float(r_.data() + at));
        }
      }
      if (eight && (at % 8 == 0 || line % 2 == 0 || letter == 'Z'))
        std::fprintf(s_, " %11g", file_real_to_native(r_.data() + at));
      return;
    }
    // Reached by groups of a single byte.
    if (letter == 'Z' && eight) std::fprintf(s_, " %11g", file_real_to_native(r_.data() + at));
  }

  std::FILE* s_;
  const Field_labels* labels_;
  const Field_annotations* annotations_;
  const Inspect_record& r_;
  long limit_;
  long offset_ = 0;
  // True until the current hex word has shown a digit; set again at each line and after each
  // underscore.
  bool hex_leading_ = true;
};

// Fills the label to the column width of 21, the length of "Col / pick / show 103"; a longer text
// would be cut.
std::string padded(const char* text) {
  std::string s = text;
  s.resize(21, ' ');
  return s;
}

// Offsets without a row stay empty strings, which the printer treats as no label. The rows may
// come in any order, and a repeated offset keeps its last text.
Field_labels labels_at(std::initializer_list<std::pair<int, const char*>> rows) {
  Field_labels labels;
  for (const auto& row : rows) {
    if (labels.size() <= static_cast<size_t>(row.first)) labels.resize(static_cast<size_t>(row.first) + 1);
    labels[static_cast<size_t>(row.first)] = padded(row.second);
  }
  return labels;
}

// The offsets are the field starts of the default model format in print_index_record; a label at
// an offset where no field starts a line is not printed.
const Field_labels& model_index_labels() {
  static const Field_labels labels = labels_at({{0, "Index record length"},
                                                {2, "Fixed 191"},
                                                {4, "Primary type"},
                                                {5, "Secondary type"},
                                                {6, "Background Plane"},
                                                {8, "Fixed"},
                                                {10, "Layer"},
                                                {11, "Fixed"},
                                                {12, "Col / pick / show 103"},
                                                {13, "Colour"},
                                                {14, "Line thickness"},
                                                {15, "Point / Line style"},
                                                {16, "Fixed value 256"},
                                                {18, "Data record length"},
                                                {20, "Data Record Address"},
                                                {24, "Previous ira"},
                                                {28, "Next ira"},
                                                {32, "# Extra Pointers"},
                                                {34, "# Pointers 0 6 10"},
                                                {36, "Index Record Address"}});
  return labels;
}

// Here the three addresses are two-byte fields at 22, 26 and 30, where the model layout has
// four-byte pointers at 20, 24 and 28.
const Field_labels& session_index_labels() {
  static const Field_labels labels = labels_at({{0, "Index record length"},
                                                {2, "Fixed 191"},
                                                {4, "Primary type"},
                                                {6, "Background Plane"},
                                                {12, "Col / pick / show 103"},
                                                {14, "Colour"},
                                                {16, "Line Style"},
                                                {18, "Data record length"},
                                                {22, "Data Record Address"},
                                                {26, "Previous ira"},
                                                {30, "Next ira"},
                                                {32, "# Extra Pointers"},
                                                {34, "# Pointers 0 6 10"},
                                                {36, "Index Record Address"}});
  return labels;
}

const Field_labels& data_header_labels() {
  static const Field_labels labels = labels_at({{0, "Index Record Address"},
                                                {4, "Data Record Length"},
                                                {8, "fixed value"},
                                                {10, "Number of sub records"},
                                                {12, "Data Record Address"}});
  return labels;
}

bool session_file() { return is_session_kind(get_model_block_layout().file_kind); }

// The length of an index record in bytes, from its header.
long index_record_length(const Inspect_record& r) {
  // Fields outside a short record read as 0, which gives length 0 and so an empty dump.
  int b0 = 0, b1 = 0, b2 = 0;
  if (!session_file()) {
    record_u16(r, 0, b0);
    return b0 * 8L;
  }
  record_u8(r, 1, b1);
  record_u8(r, 2, b2);
  // The header counts in 8-byte words, and the high byte is stored as its difference from the low
  // one: bytes 5 and 5 give 5 words or 40 bytes, bytes 6 and 5 give 261 words or 2088 bytes.
  return (std::abs(b1 - b2) * 256L + b2) * 8;
}

std::string index_type_name(const Inspect_record& r) {
  int b4 = 0, b5 = 0;
  record_u8(r, 4, b4);
  record_u8(r, 5, b5);
  // A session record is named by byte 5 alone, a model element by the pair of its primary and
  // secondary type.
  return session_file() ? model_record_type_name(b5) : element_type_name(b4, b5);
}

}  // namespace

void print_record_fields(std::FILE* stream, long length, std::string_view format, const Field_labels* labels,
                         const Field_annotations* annotations, const Inspect_record& record) {
  // A negative length becomes 0 and one beyond the record is cut to its size; the printer's reads
  // depend on this bound.
  const long limit = std::max(0L, std::min(length, static_cast<long>(record.size())));
  Field_printer(stream, labels, annotations, record, limit).run(format);
}

void print_index_record(const Inspect_record& record, const std::string& format) {
  Inspector_state& st = inspector_state();
  const bool session = session_file();
  const std::string used = !format.empty() ? format : session ? "SSSSSSSSSsSsSsSsSSi" : "ssbbssbbbbbnsspppssi";
  long own = 0;
  record_s32(record, 36, own);
  // A record too short to hold its own address at byte 36 leaves own at 0: the heading is left
  // out, but the fields are still dumped.
  if (own > 0)
    std::fprintf(st.std_out, "\nIndex Record %ld: %s %s\n\n", own, index_type_name(record).c_str(), used.c_str());
  int primary = 0;
  record_u8(record, 4, primary);
  // One entry for each offset from 0 to 15, the last one annotated; the printer takes offsets past
  // the end as having none.
  Field_annotations annotations(16, Field_annotation::none);
  annotations[4] = session ? Field_annotation::short_type : Field_annotation::element_type;
  annotations[12] = Field_annotation::flags;
  annotations[13] = Field_annotation::colour;
  // Byte 15 is read as a point style for primary type 1 and as a line style for the other types.
  annotations[15] = primary == 1 ? Field_annotation::point_style : Field_annotation::line_style;
  print_record_fields(st.std_out, index_record_length(record), used,
                      session ? &session_index_labels() : &model_index_labels(), &annotations, record);
  std::fputc('\n', st.std_out);
  print_extra_pointers(record);
}

void print_extra_pointers(const Inspect_record& record) {
  Inspector_state& st = inspector_state();
  const bool session = session_file();
  int count = 0;
  if (session) {
    int b33 = 0, b34 = 0;
    record_u8(record, 33, b33);
    record_u8(record, 34, b34);
    // The same difference coding as the session record length: bytes 0 and 0 mean no pointers,
    // bytes 3 and 2 mean 258.
    count = std::abs(b33 - b34) * 256 + b34;
  } else {
    record_u16(record, 32, count);
  }
  for (int k = 0; k < count; ++k) {
    // The pointers follow the 40 bytes that the default formats cover, four bytes each, so pointer
    // 2 lies at byte 48.
    const long at = 40 + 4L * k;
    // Only the pointers the record holds.
    if (at + 4 > static_cast<long>(record.size())) break;
    long address = 0;
    if (session) {
      int type = 0, stored = 0;
      // A session pointer has its type in the second byte and a 16-bit address in the last two.
      record_u8(record, at + 1, type);
      record_u16(record, at + 2, stored);
      address = stored;
      if (session_table_exists()) {
        // The stored address is not the one to read by when the session table exists; the target
        // is read at the mapped address, while the pointer line still shows the stored one.
        address = mapped_session_address(stored);
        std::fprintf(st.std_out, "Adjusted ira %d -> %ld\n", stored, address);
      }
      std::fprintf(st.std_out, "Extra Pointer %d IRA type %3d addr %5d", k, type, stored);
    } else {
      long stored = 0;
      record_s32(record, at, stored);
      uint32_t word = static_cast<uint32_t>(stored);
      const int type = split_pointer(word);
      address = static_cast<long>(word);
      std::fprintf(st.std_out, "Extra Pointer %d IRA type %3d addr %5ld", k, type, address);
    }
    const Inspect_record target = read_index_record(address);
    if (target.empty()) {
      std::fputs(" Invalid pointer\n", st.std_out);
    } else {
      int primary = 0, secondary = 0;
      index_record_types(target, primary, secondary);
      std::fprintf(st.std_out, " -> ptype %3d stype %3d %s\n", primary, secondary, index_type_name(target).c_str());
    }
    // Asks after every twentieth pointer, and a false answer ends the list; in quiet mode the list
    // runs through without asking.
    if ((k + 1) % 20 == 0 && !st.quiet && !ask_next()) break;
  }
}

void print_data_record(long dra, const Inspect_record& record, const Sub_record_formats& formats, bool raw) {
  std::FILE* s = inspector_state().std_out;
  std::fprintf(s, "\nData Record : %ld\n\n", dra);
  print_record_fields(s, 16, "iib2si", &data_header_labels(), nullptr, record);
  std::fputc('\n', s);
  for (const Sub_record_span& sub : sub_records(record)) {
    std::fprintf(s, "SR %-3d type %-3d length %ld\n", sub.number, sub.type, sub.length);
    // A copy of the content alone, so that offsets in the dump count from the start of the
    // sub-record's content.
    const Inspect_record content(record.begin() + static_cast<long>(sub.content),
                                 record.begin() + static_cast<long>(sub.content + sub.size));
    const long size = static_cast<long>(sub.size);
    // A line for each full four bytes: 24 bytes give "6z". Fewer than four give "0z", which prints
    // nothing.
    const std::string groups = std::to_string(size / 4) + "z";
    std::string format;
    if (raw) {
      format = groups;
    } else {
      const std::string* given = nullptr;
      // The first format given for a type wins over later ones for the same type.
      for (const auto& f : formats)
        if (f.first == sub.type) {
          given = &f.second;
          break;
        }
      char chars[32];
      // One line with all the content as characters. A short size is padded, as in "c12 ", and the
      // blank parses as an item of its own, but the 12 characters have by then reached the limit
      // and the printer stops before it.
      std::snprintf(chars, sizeof chars, "c%-3ld", size);
      // Type 8321 is shown as characters even when the user gave a format for it; type 1 gives way
      // to the user's format. Other types without a format get just their heading line.
      if (sub.type == 8321 || (sub.type == 1 && given == nullptr)) format = chars;
      else if (given != nullptr) format = *given == "z" ? groups : *given;
    }
    if (!format.empty()) print_record_fields(s, size, format, nullptr, nullptr, content);
  }
}

void show_element(const Inspect_record& index_record, std::string_view options) {
  std::string_view rest = options;
  Sub_record_formats formats;
  bool raw = false;
  const std::string first = next_word(rest);
  // A "z" standing alone asks for groups throughout. Followed by anything else it is no such
  // request, and the options are read again from their start as pairs of type and format.
  if (first == "z" && next_word(rest).empty()) {
    raw = true;
  } else {
    rest = options;
    for (std::string word = next_word(rest); !word.empty(); word = next_word(rest)) {
      int type = 0;
      // A word that is no number is skipped and the next one tried as a type, while a type with no
      // format after it ends the list.
      if (!read_integer(word, type)) continue;
      const std::string format = next_word(rest);
      if (format.empty()) break;
      formats.emplace_back(type, format);
    }
  }
  print_index_record(index_record);
  const long dra = data_record_address(index_record);
  const Inspect_record data = read_data_record(dra);
  // The low 24 bits are the address; the top byte of a pointer holds its type and is kept out of
  // the heading.
  if (!data.empty()) print_data_record(dra & 0xFFFFFF, data, formats, raw);
}

void show_model_record(const std::string& number_text, int& repeat) {
  Inspector_state& st = inspector_state();
  int n = 1;
  if (!read_integer(number_text, n) || n < 1 || n > 25) n = 1;
  // The counter is added after the range check, so repeated calls can go past 25; the null test
  // below then ends in the error message. The counter rises on that path too.
  n += repeat;
  ++repeat;
  const unsigned char* card = model_record(n);
  if (card == nullptr) {
    std::fprintf(st.std_out, "ERROR: Unable to read model record number %d\n", n);
    return;
  }
  if (n != 1) return;
  // Relies on the card having at least 80 bytes.
  const Inspect_record record(card, card + 80);
  static const Field_labels title_label = {"Title: "};
  if (!st.quiet) std::fprintf(st.std_out, "Model Record %d: %s Record %s\n", n, "Title", "e80");
  // The 80 characters are fields of one line, so the single label at offset 0 is enough.
  print_record_fields(st.std_out, 80, "e80", &title_label, nullptr, record);
}

void com_find_index(std::string_view args, int&) {
  std::string word = next_word(args);
  bool with_data = false;
  int address = 0;
  if (word == "d") {
    with_data = true;
    word = next_word(args);
  }
  if (!read_integer(word, address) || address < 0) return;
  walk_elements([&](long ira, const Inspect_record& r) {
    const long next = next_index_address(ira, r);
    // An address inside a record finds that record: with one at 20 and the next at 25, 23 prints
    // the one at 20. Address 0 takes the first element of the walk.
    if (!(address == 0 || (address >= ira && address < next))) return true;
    print_index_record(r);
    if (with_data) {
      const long dra = data_record_address(r);
      const Inspect_record data = read_data_record(dra);
      if (!data.empty()) print_data_record(dra & 0xFFFFFF, data, {}, false);
    }
    // Stops the walk after the first match; when no record covers the address, nothing is printed.
    return false;
  });
}

void com_find_data(std::string_view args, int&) {
  int address = 0;
  if (!read_integer(next_word(args), address) || address < 0) return;
  walk_data_records([&](long dra, const Inspect_record& r) {
    // The same interval test as for index records, but 0 has no special meaning here: the walk
    // starts at address 1, so 0 finds nothing.
    if (address < dra || address >= next_data_address(dra, r)) return true;
    print_data_record(dra, r, {}, false);
    return false;
  });
}
