/*
 * Turns the words of a listing command into a selection and runs it over the model. The find
 * command looks its word up in a table and hands the remaining text to a handler. Type, layer and
 * sub-record listings walk the records with a callback whose result says whether to go on, the set
 * listing follows a chain of pointers, and the text search reads the file whole. Quiet mode leaves
 * out the headers, the numeric columns and some of the paging questions.
 */
#include "catia4/inspect/listings.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "catia4/file/ebcdic.h"
#include "catia4/file/model_layout.h"
#include "catia4/file/numbers.h"
#include "catia4/inspect/inspect_state.h"
#include "catia4/inspect/model_access.h"
#include "catia4/inspect/record_dump.h"

namespace {

// Any type: a value no type word can give.
constexpr long ANY = -(1L << 40);

// What "all" and "each" select.
struct Selection {
  // ANY lies outside the range of an int, and typed types are read as ints, so no typed number can
  // act as the wildcard.
  long primary = ANY;
  long secondary = ANY;
  bool layer_mode = false;
  int layer = 0;
  bool cut_names = false;
};

struct Selection_word {
  const char* all_word;
  const char* each_word;
  long primary, secondary;
};

// A secondary of ANY takes the whole primary type: "faces" selects 6 with any secondary, while
// "views" asks for 30 with 0.
const Selection_word kSelections[] = {
    {"sets", "set", 0, 0},       {"drafts", "draft", 0, 33},   {"details", "details", 0, 36},
    {"views", "view", 30, 0},    {"filters", "filter", 251, 0}, {"solids", "solid", 17, ANY},
    {"volumes", "volume", 7, ANY}, {"faces", "face", 6, ANY},  {"skds", "skd", 35, ANY},
    {"skins", "skin", 13, ANY},
};

const char kListingHeader[] = "type stype : ira     dra     layer bpln";

// One listing line: types, addresses, layer and background plane when
// verbose, then the name in both modes.
void print_listing_line(long ira, const Inspect_record& r, bool cut_name) {
  Inspector_state& st = inspector_state();
  if (!st.quiet) {
    int primary = 0, secondary = 0, layer = 0, plane = 0;
    index_record_types(r, primary, secondary);
    record_u8(r, 10, layer);
    record_s16(r, 6, plane);
    std::fprintf(st.out, "%-3d  %-3d   : %-7ld %-7ld %-3d %-3d", primary, secondary, ira, data_record_address(r), layer,
                 plane);
  }
  std::string name;
  if (element_name(r, name)) {
    // With no blank in the name, find gives npos and substr keeps it whole; "SET1 MAIN" is cut to
    // "SET1".
    if (cut_name) name = name.substr(0, name.find(' '));
    std::fputs(name.c_str(), st.out);
  }
  std::fputc('\n', st.out);
}

// A word of "layer": the layer number.
bool layer_number(std::string_view& rest, Selection& s) {
  s.layer_mode = true;
  return read_integer(next_word(rest), s.layer);
}

using Handler = void (*)(std::string_view, int&);
struct Find_entry {
  const char* word;
  Handler handler;
};

// Order matters, because com_find takes the first entry that begins with the typed word: "s"
// reaches "sub", and "string" needs at least "st".
const Find_entry kFindTable[] = {{"all", com_find_all},       {"each", com_find_each}, {"data", com_find_data},
                                 {"index", com_find_index},   {"layers", com_layers},  {"sub", com_find_sub},
                                 {"string", com_find_string}};

}  // namespace

void com_find(std::string_view args, int& repeat) {
  std::string_view rest = args;
  const std::string word = next_word(rest);
  int number = 0;
  // A leading number is a primary type. The full args are passed on, since com_find_each reads the
  // number again: "find 6 2" acts as "find each 6 2".
  if (read_integer(word, number) && number >= 0) {
    com_find_each(strip_space(args), repeat);
    return;
  }
  for (const Find_entry& e : kFindTable) {
    // Only the typed length is compared, so "la" finds "layers" but "alls" finds nothing. An empty
    // word matches the first entry, "all".
    if (std::strncmp(e.word, word.c_str(), word.size()) != 0) continue;
    e.handler(strip_space(rest), repeat);
    return;
  }
  std::fprintf(inspector_state().std_err, "%s: No such find command for Cv4inspect.\n", word.c_str());
}

void com_find_all(std::string_view args, int& repeat) {
  Inspector_state& st = inspector_state();
  std::string_view rest = args;
  Selection s;
  const std::string first = next_word(rest);
  if (first == "layers") {
    com_layers(rest, repeat);
    return;
  }
  bool chosen = first.empty();
  for (const Selection_word& w : kSelections) {
    if (first != w.all_word) continue;
    s.primary = w.primary;
    s.secondary = w.secondary;
    s.cut_names = first == "sets";
    chosen = true;
  }
  if (!chosen && first == "layer") {
    if (!layer_number(rest, s)) return;
    chosen = true;
  }
  if (!chosen) {
    int primary = 0;
    if (!read_integer(first, primary)) return;
    s.primary = primary;
  }
  // A second number also replaces the secondary type of a named row, so "solids 4" narrows 17 with
  // any secondary to 17 with 4. A second word that is negative or no number ends the command
  // before the header is printed.
  if (!first.empty()) {
    const std::string second = next_word(rest);
    int v = 0;
    if (!second.empty()) {
      if (!read_integer(second, v) || v < 0) return;
      s.secondary = v;
    }
  }
  if (!st.quiet) std::fprintf(st.out, "%s \n", kListingHeader);
  walk_elements([&](long ira, const Inspect_record& r) {
    int primary = 0, secondary = 0, layer = 0;
    index_record_types(r, primary, secondary);
    record_u8(r, 10, layer);
    bool match = false;
    if (s.layer_mode) {
      match = layer == s.layer;
    } else {
      match = s.primary == ANY || s.primary == primary;
      // Under primary type 0 a secondary raised by 128 matches too: "drafts" asks for 33 and takes
      // 33 and 161.
      if (match && s.secondary != ANY)
        match = secondary == s.secondary || (primary == 0 && secondary == s.secondary + 128);
    }
    if (match) print_listing_line(ira, r, s.cut_names);
    return true;
  });
}

void com_find_each(std::string_view args, int&) {
  std::string_view rest = args;
  Selection s;
  const std::string first = next_word(rest);
  bool chosen = false;
  bool nothing = first.empty();
  for (const Selection_word& w : kSelections) {
    if (first != w.each_word) continue;
    s.primary = w.primary;
    s.secondary = w.secondary;
    chosen = true;
  }
  if (!chosen && first == "layer") {
    if (!layer_number(rest, s)) return;
    chosen = true;
  }
  int primary = 0;
  if (!chosen && !nothing) {
    if (!read_integer(first, primary)) return;
    s.primary = primary;
  }
  // After "layer n" the remaining words are options for show_element, so no secondary type is
  // taken from them.
  if (!s.layer_mode) {
    const std::string second = next_word(rest);
    int v = 0;
    if (!second.empty()) {
      if (!read_integer(second, v) || v < 0) return;
      s.secondary = v;
    }
  }
  // An empty first word selects nothing.
  if (nothing) return;
  const std::string_view options = strip_space(rest);
  walk_elements([&](long, const Inspect_record& r) {
    int primary = 0, secondary = 0, layer = 0;
    index_record_types(r, primary, secondary);
    record_u8(r, 10, layer);
    const bool match = s.layer_mode ? layer == s.layer
                                    : (s.primary == primary && (s.secondary == ANY || s.secondary == secondary));
    if (!match) return true;
    show_element(r, options);
    return ask_next();
  });
}

void com_layers(std::string_view, int&) {
  Inspector_state& st = inspector_state();
  // The layer is one byte, so it can't index past the 256 counters; a record too short to hold one
  // counts under layer 0.
  long counts[256] = {};
  walk_elements([&](long, const Inspect_record& r) {
    int layer = 0;
    record_u8(r, 10, layer);
    ++counts[layer];
    return true;
  });
  for (int layer = 0; layer < 255; ++layer)
    if (counts[layer] > 0) std::fprintf(st.out, "Layer %3d - %ld\n", layer, counts[layer]);
}

void com_sets(std::string_view args, int&) {
  Inspector_state& st = inspector_state();
  const bool all = next_word(args) == "all";
  if (!st.quiet) std::fprintf(st.out, "%s\n", kListingHeader);
  const long master = element_address_slot(SLOT_MASTER_WORK_SPACE);
  const Inspect_record m = read_index_record(master);
  if (m.empty()) return;
  // The sets form a ring through the first pointer after the 40 fixed bytes. The master only marks
  // where the ring closes and isn't listed itself. A record without that pointer gives -1, which
  // read_index_record refuses, so the loop ends there.
  long member = record_pointer(m, 40);
  // A chain that loops short of its start still ends.
  for (long steps = index_record_bound(); member != master && steps > 0; --steps) {
    const Inspect_record r = read_index_record(member);
    if (r.empty()) return;
    int primary = 0, secondary = 0;
    index_record_types(r, primary, secondary);
    if (all || (primary == 0 && (secondary == 0 || secondary == 128))) print_listing_line(member, r, true);
    member = record_pointer(r, 40);
  }
}

void com_routed(std::string_view args, int&) {
  Inspector_state& st = inspector_state();
  const bool all = next_word(args) == "all";
  if (!st.quiet) std::fprintf(st.out, "%s\n", kListingHeader);
  // Pairs of primary and secondary type; the secondary matches as written or with 128 added, so
  // the first pair takes 24 with 103 or 231.
  static const int pairs[][2] = {{24, 103}, {18, 0}, {131, 0}};
  walk_elements([&](long ira, const Inspect_record& r) {
    int primary = 0, secondary = 0;
    index_record_types(r, primary, secondary);
    bool match = all;
    for (const auto& p : pairs)
      if (primary == p[0] && (secondary == p[1] || secondary == p[1] + 128)) match = true;
    if (match) print_listing_line(ira, r, true);
    return true;
  });
}

// A number alone prints each matching record in full; "a" or "all" before the number lists just
// the addresses.
void com_find_sub(std::string_view args, int&) {
  Inspector_state& st = inspector_state();
  std::string_view rest = args;
  const std::string first = next_word(rest);
  int type = 0;
  bool list = false;
  if (!read_integer(first, type)) {
    if (first != "a" && first != "A" && first != "all" && first != "ALL") return;
    list = true;
    if (!read_integer(next_word(rest), type)) return;
  }
  if (type < 1) return;
  int lines = 0;
  walk_data_records([&](long dra, const Inspect_record& r) {
    // A flag is set rather than a line printed, so a record holding several sub-records of the
    // type shows up once.
    bool match = false;
    for (const Sub_record_span& s : sub_records(r))
      if (s.type == type) match = true;
    if (!match) return true;
    if (list) {
      std::fprintf(st.std_out, " dra %ld\n", dra);
      if (!st.quiet && ++lines > st.page_length) {
        lines = 0;
        return ask_next();
      }
      return true;
    }
    print_data_record(dra, r, {}, false);
    return st.quiet || ask_next();
  });
}

void com_find_string(std::string_view args, int&) {
  Inspector_state& st = inspector_state();
  std::string text = next_word(args);
  // Text in an MVS file is EBCDIC, so the search text is converted before bytes are compared.
  if (model_form_is_mvs())
    ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(text.size()), ASCII_TO_EBCDIC);
  const long long length = st.file_length;
  if (length < 0) return;
  std::vector<unsigned char> file;
  // The whole file is held in memory; one too large for that ends the search without a message.
  try {
    file.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return;
  } catch (const std::length_error&) {
    return;
  }
  if (read_model_file_bytes(0, static_cast<long>(length), file.data()) != 0) return;
  const size_t n = text.size();
  // Moving on one byte at a time finds overlapping matches: "aa" in "aaa" is found at 0 and 1. An
  // empty text skips memcmp and matches at each position, the end included.
  for (size_t at = 0; at + n <= file.size(); ++at)
    if (n == 0 || std::memcmp(file.data() + at, text.data(), n) == 0)
      std::fprintf(st.std_out, "Found %s at %zu\n", text.c_str(), at);
}
