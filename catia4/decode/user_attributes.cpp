/*
 * Reads the user attribute definitions of a CATIA model and attaches an element's attribute values
 * to a GCO slot. The definitions come from the project record or, if that is not found, from a
 * configured site file, and are kept in one global table sorted by kind. Elements hold only
 * numbers and values, so each item has to be matched with its definition to get a name. The table
 * is loaded on first use and stays until reset_attribute_table, which has to run before another
 * model's definitions can be read.
 */
#include "catia4/decode/user_attributes.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia4/file/ebcdic.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

struct Definition {
  int number = 0;
  // For a discrete attribute this is the count stored in the file, which may exceed the two lines
  // that are kept in line1 and line2.
  int lines = 0;  // discrete
  // For a numeric attribute, `value` holds the comment text; the number itself is stored with the
  // element.
  std::string added_by, ident, value, unit, line1, line2;
};

enum class Load { not_tried, loaded, failed };

struct Table {
  Load state = Load::not_tried;
  // Indexed by kind minus 1, in file order: discrete, numeric, alphanumeric, binary.
  std::vector<Definition> lists[4];
};
Table g_table;

constexpr int kUserCode = 44444;
// One definition in bytes: 8 for who added it, the number at 8, line count or unit at 16, the
// identifier at 24 and 80 characters of text from 40, which ends exactly at 120.
constexpr int kDefinitionSize = 120;

int be32(const unsigned char* p) {
  // Each byte is widened to unsigned before the shift, so a high first byte does not overflow a
  // signed int. The bytes FF FF FF FE give -2.
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

// A fixed-width text: its width of characters, without trailing blanks
// (the first one always kept), in ASCII.
std::string text_field(const unsigned char* p, size_t width) {
  // Conversion works on a copy, leaving the caller's buffer as it was. The text is then cut at the
  // first NUL and stripped: "AB   " becomes "AB", and a field of blanks becomes a single blank.
  std::vector<unsigned char> copy(p, p + width);
  if (model_form_is_mvs()) ebcdic_ascii_convert(copy.data(), static_cast<int>(width), EBCDIC_TO_ASCII);
  std::string s(copy.begin(), copy.end());
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  while (s.size() > 1 && s.back() == ' ') s.pop_back();
  return s;
}

// The four lists and the comment blocks; false when a count or block does
// not fit the data.
bool parse_table(const unsigned char* p, size_t n, Table& t) {
  size_t at = 0;
  for (int kind = 0; kind < 4; ++kind) {
    if (at + 8 > n) return false;
    const int count = be32(p + at);
    // Each list starts with 8 bytes, of which the first four are the count.
    at += 8;
    // Dividing the space left, rather than multiplying the count, keeps a huge count from
    // overflowing. With 250 bytes left, at most 2 definitions are accepted.
    if (count < 0 || static_cast<size_t>(count) > (n - at) / kDefinitionSize) return false;
    for (int i = 0; i < count; ++i, at += kDefinitionSize) {
      const unsigned char* d = p + at;
      Definition def;
      def.added_by = text_field(d, 8);
      def.number = be32(d + 8);
      def.ident = text_field(d + 24, 16);
      if (kind == 0) def.lines = be32(d + 16);
      if (kind == 1) {
        def.unit = text_field(d + 16, 8);
        def.value = text_field(d + 40, 80);  // the comment
      } else {
        def.value = text_field(d + 40, 80);
      }
      t.lists[kind].push_back(def);
    }
  }
  // The comment blocks follow all four lists, in the order of the discrete definitions, so they
  // can only be read in this second pass. Definitions without lines have no block.
  for (Definition& d : t.lists[0]) {
    if (d.lines <= 0) continue;
    // A block of 80 bytes holds one line at byte 8; one of 152 bytes holds a second at byte 80.
    // Three or more lines still take 152 bytes, and only two are read.
    const size_t size = d.lines >= 2 ? 152 : 80;
    if (at + size > n) return false;
    d.line1 = text_field(p + at + 8, 70);
    if (d.lines >= 2) d.line2 = text_field(p + at + 80, 70);
    at += size;
  }
  return true;
}

// Logs the whole table after a successful load. Entries are numbered from 1 within each list, next
// to the attribute number from the file.
void print_table(const Table& t) {
  log_info("Info: Attribute read table\n");
  log_info("Info: %d Discrete values\n", static_cast<int>(t.lists[0].size()));
  int i = 0;
  for (const Definition& d : t.lists[0]) {
    log_info("Info: Discrete Attribute %d Number %d\n", ++i, d.number);
    log_info("Info: Discrete Added by %s\n", d.added_by.c_str());
    log_info("Info: Discrete Ident %s\n", d.ident.c_str());
    log_info("Info: Discrete Value %s\n", d.value.c_str());
    log_info("Info: Discrete Attribute comments %d\n", d.lines);
    if (d.lines >= 1) log_info("Info: Discrete Comment 1 %s\n", d.line1.c_str());
    if (d.lines >= 2) log_info("Info: Discrete Comment 2 %s\n", d.line2.c_str());
  }
  log_info("Info: %d Numeric values\n", static_cast<int>(t.lists[1].size()));
  i = 0;
  for (const Definition& d : t.lists[1]) {
    log_info("Info: Numeric Attribute %d Number %d\n", ++i, d.number);
    log_info("Info: Numeric Added by %s\n", d.added_by.c_str());
    log_info("Info: Numeric Ident %s\n", d.ident.c_str());
    log_info("Info: Numeric Comment %s\n", d.value.c_str());
    log_info("Info: Numeric Unit %s\n", d.unit.c_str());
  }
  const char* names[2] = {"Alphanumeric", "Binary"};
  for (int k = 2; k < 4; ++k) {
    log_info("Info: %d %s values\n", static_cast<int>(t.lists[k].size()), names[k - 2]);
    i = 0;
    for (const Definition& d : t.lists[k]) {
      log_info("Info: %s Attribute %d Number %d\n", names[k - 2], ++i, d.number);
      log_info("Info: %s Added by %s\n", names[k - 2], d.added_by.c_str());
      log_info("Info: %s Ident %s\n", names[k - 2], d.ident.c_str());
      log_info("Info: %s Value %s\n", names[k - 2], d.value.c_str());
    }
  }
}

// The project record's entry (byte address), or -1 when word 6 of the walk
// head's entry leads nowhere.
int project_entry() {
  const int head = catia4_reader_state().walk_head;
  if (head <= 0) return -1;
  // The walk head counts 8-byte units from 1, so head 3 stands for byte address 16. A head of 0 or
  // less means there is nothing to follow.
  const int linked = read_element_link_pointer((head - 1) * 8);
  return linked >= 0 ? linked : -1;
}

bool read_site_file(const std::string& path, std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // fread returns 0 both at the end of the file and on an error, so the stream has to be asked
  // before it is closed. On failure `bytes` may already hold part of the file.
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  return !bad;
}

// Finds a definition by kind (1 to 4) and number, loading the table if needed. The first match
// wins. The pointer refers into g_table and is valid only until the table is reset or replaced.
const Definition* definition(int kind, int number) {
  load_attribute_table();
  if (g_table.state != Load::loaded) return nullptr;
  for (const Definition& d : g_table.lists[kind - 1])
    if (d.number == number) return &d;
  return nullptr;
}

// The element's record address; element 0 is the model element.
int record_address(int element) {
  if (element == 0) {
    int error = 0;
    const uint32_t pointer = get_element_data_pointer(1, error);
    if (error != 0) return -1;
    // Only the low 24 bits are the element pointer. A word of 0x05000011 gives element 17, and so
    // record address 128.
    element = static_cast<int>(pointer & 0xFFFFFF);
  }
  return element > 0 ? (element - 1) * 8 : -1;
}

struct Item {
  int number;
  size_t offset;  // in the payload
  int count;      // kind 54: characters
};

// The items of the element's sub-record of the kind (52 + kind - 1).
std::vector<Item> element_items(int element, int kind, std::vector<unsigned char>& payload) {
  // Splits the sub-record into items and leaves its bytes in `payload`. The items hold only
  // offsets into it, so the caller must keep both together. A missing record and a kind outside 1
  // to 4 both give an empty list.
  std::vector<Item> items;
  payload.clear();
  if (kind < 1 || kind > 4) return items;
  const int address = record_address(element);
  if (address < 0) return items;
  int bytes = 0, error = 0;
  unsigned char* copy = read_element_words(address, 51 + kind, 1, bytes, error);
  if (!copy) return items;
  // The byte count is held at 0 or above, since a negative one would put the end of the range
  // before its start.
  payload.assign(copy, copy + (bytes > 0 ? bytes : 0));
  std::free(copy);
  const size_t n = payload.size();
  size_t at = 0;
  while (at + 8 <= n) {
    Item it{be32(payload.data() + at), at, 0};
    size_t size = kind == 1 ? 8 : 16;
    if (kind == 3) {
      it.count = be32(payload.data() + at + 4);
      // Text follows an 8-byte head and is padded to a multiple of 8 with at least one spare byte:
      // 5 characters make an item of 16 bytes, 8 characters one of 24.
      size = 8 + (it.count > 0 ? static_cast<size_t>((static_cast<long>(it.count) + 8) / 8) * 8 : 0);
    }
    // Once one item runs past the end, the start of the next is unknown, so reading stops; the
    // items found before it are kept. This check also lets the value getters read an item without
    // testing its bounds again.
    if (size > n - at) {
      log_error("Error: attribute value of element %d does not fit its record\n", element);
      break;
    }
    items.push_back(it);
    at += size;
  }
  return items;
}

}  // namespace

void reset_attribute_table() { g_table = Table{}; }

void load_attribute_table() {
  // Both a loaded and a failed table end the call here, so an unreadable table is not read again
  // for each lookup.
  if (g_table.state != Load::not_tried) return;
  std::vector<unsigned char> data;
  size_t start = 0;
  const int entry = project_entry();
  // Without a project entry the state stays not_tried, so a later call tries again.
  if (entry < 0) return;
  const std::string& site = run_settings.catia4_reader.props_file;
  bool have = false;
  if (get_element_type_at(entry) == -113) {
    const int record = read_index_pointer_full(entry);
    int bytes = 0, error = 0;
    unsigned char* copy = record >= 0 ? read_element_words(record, 280, 1, bytes, error) : nullptr;
    if (copy) {
      data.assign(copy, copy + (bytes > 0 ? bytes : 0));
      std::free(copy);
      have = true;
    }
    start = 128;
  } else if (!site.empty()) {
    log_info("Info: Attribute read failed to locate Proj Model True record\n");
    log_info("      Getting attribute map from defined project site .Attribute.project file\n%s\n", site.c_str());
    struct stat st;
    if (::stat(site.c_str(), &st) != 0) {
      log_error("Error: Specified attribute file %s doesn't exist\n", site.c_str());
      return;
    }
    have = read_site_file(site, data);
    if (!have) log_error("Error: Failed to read attribute file %s\n", site.c_str());
    start = 440;
  } else {
    log_info("Info: Attribute read failed to locate Proj Model True record\n");
    log_info("      and no project site file .Attribute.project defined\n");
  }
  Table t;
  // This must come before the subtraction below, which would wrap around to a huge size if the
  // data were shorter than the part to skip.
  if (have && data.size() <= start) {
    log_error("Error: attribute table of %d bytes is empty\n", static_cast<int>(data.size()));
    have = false;
  }
  // Parsing fills a local table, so a table that fails halfway leaves no partial lists in g_table.
  if (have && !parse_table(data.data() + start, data.size() - start, t)) {
    log_error("Error: attribute table counts do not fit the table\n");
    have = false;
  }
  if (!have) {
    g_table.state = Load::failed;
    log_error("Error: Failed to read attribute table\n");
    return;
  }
  t.state = Load::loaded;
  g_table = std::move(t);
  print_table(g_table);
}

// Steps through an element's attributes by number: 0 asks for the first, and any other value for
// the one after it. `end` is set when the element has none, when `previous` is the last item or
// when it does not occur. The record is read again on every call.
int next_element_attribute(int element, int kind, int previous, bool& end, int& error) {
  error = 0;
  end = true;
  std::vector<unsigned char> payload;
  const std::vector<Item> items = element_items(element, kind, payload);
  if (items.empty()) return 0;
  if (previous == 0) {
    end = false;
    return items[0].number;
  }
  // The loop stops one short of the last item, which has no successor.
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    if (items[i].number == previous) {
      end = false;
      return items[i + 1].number;
    }
  }
  return 0;
}

int get_discrete_attribute(int number, int& lines, std::string& ident, std::string& value) {
  const Definition* d = definition(ATTRIBUTE_DISCRETE, number);
  if (!d) return ATTRIBUTE_NOT_FOUND;
  lines = d->lines;
  ident = d->ident;
  value = d->value;
  return 0;
}

int get_discrete_value_line(int number, int line, std::string& text) {
  const Definition* d = definition(ATTRIBUTE_DISCRETE, number);
  if (!d || line < 1 || line > d->lines || line > 2) return ATTRIBUTE_NOT_FOUND;
  text = line == 1 ? d->line1 : d->line2;
  return 0;
}

int get_numeric_attribute(int number, std::string& unit, std::string& ident, std::string& comment) {
  const Definition* d = definition(ATTRIBUTE_NUMERIC, number);
  if (!d) return ATTRIBUTE_NOT_FOUND;
  unit = d->unit;
  ident = d->ident;
  comment = d->value;
  return 0;
}

int get_alphanumeric_attribute(int number, std::string& ident, std::string& value) {
  const Definition* d = definition(ATTRIBUTE_ALPHANUMERIC, number);
  if (!d) return ATTRIBUTE_NOT_FOUND;
  ident = d->ident;
  value = d->value;
  return 0;
}

int get_binary_attribute(int number, std::string& ident, std::string& value) {
  const Definition* d = definition(ATTRIBUTE_BINARY, number);
  if (!d) return ATTRIBUTE_NOT_FOUND;
  ident = d->ident;
  value = d->value;
  return 0;
}

int get_element_numeric_value(int element, int number, bool& found, double& value) {
  found = false;
  value = 0.0;
  std::vector<unsigned char> payload;
  for (const Item& it : element_items(element, ATTRIBUTE_NUMERIC, payload)) {
    if (it.number != number) continue;
    const unsigned char* v = payload.data() + it.offset + 8;
    const int high = be32(v), low = be32(v + 4);
    // Eight bytes of all zeros or all ones mean no value was entered. They are reported as 0.0 and
    // still count as found, without going through the real conversion.
    const bool none = (high == 0 && low == 0) || (high == -1 && low == -1);
    value = none ? 0.0 : file_real_to_native(v);
    found = true;
    return 0;
  }
  return ATTRIBUTE_NOT_FOUND;
}

int get_element_alphanumeric_value(int element, int number, bool& found, std::string& text) {
  found = false;
  text.clear();
  std::vector<unsigned char> payload;
  for (const Item& it : element_items(element, ATTRIBUTE_ALPHANUMERIC, payload)) {
    if (it.number != number) continue;
    // An item without characters returns 0 with `found` false, which callers can tell apart from
    // ATTRIBUTE_NOT_FOUND, meaning the element has no such item.
    if (it.count > 0) {
      text = text_field(payload.data() + it.offset + 8, static_cast<size_t>(it.count));
      found = true;
    }
    return 0;
  }
  return ATTRIBUTE_NOT_FOUND;
}

namespace {
std::string cut_name(const char* name) {
  std::string s = name;
  // Names are limited to 80 characters. Identifiers from the table have at most 16, so the
  // suffixes added below are not cut off.
  if (s.size() > 80) s.resize(80);
  return s;
}
}  // namespace

int add_text_user_attribute(HEntity_definition* slots, int index, const char* name, const char* value) {
  if (!name || !value) return 0;
  const std::string n = cut_name(name);
  // The letter before the count gives the value's type: 't' for text here, 'i' for an integer and
  // 'd' for a real in the two functions below. It has to agree with the argument passed last.
  add_and_free_attributes(slots, index, create_attributes(1900, 1, kUserCode, 'u', n.c_str(), 't', 1, value));
  if (run_settings.debug_level == 5) log_info("INFO: Added Attibute %s %s\n", n.c_str(), value);
  return 0;
}

int add_integer_user_attribute(HEntity_definition* slots, int index, const char* name, int value) {
  if (!name) return 0;
  const std::string n = cut_name(name);
  add_and_free_attributes(slots, index, create_attributes(1900, 1, kUserCode, 'u', n.c_str(), 'i', 1, value));
  if (run_settings.debug_level == 5) log_info("INFO: Added Attibute %s %d\n", n.c_str(), value);
  return 0;
}

int add_real_user_attribute(HEntity_definition* slots, int index, const char* name, double value) {
  if (!name) return 0;
  const std::string n = cut_name(name);
  add_and_free_attributes(slots, index, create_attributes(1900, 1, kUserCode, 'u', n.c_str(), 'd', 1, value));
  if (run_settings.debug_level == 5) log_info("INFO: Added Attibute %s %g\n", n.c_str(), value);
  return 0;
}

void add_model_attribute_values(int element, HEntity_definition* slots, int index) {
  // Taken by reference, so clearing read_attr below changes the run settings themselves and later
  // calls return at the first test.
  Catia4_reader_settings& r = run_settings.catia4_reader;
  if (!r.read_attr) return;
  load_attribute_table();
  if (g_table.state != Load::loaded) {
    // The model has no attribute definitions: nothing more to look for.
    r.read_attr = 0;
    return;
  }
  for (int kind = 1; kind <= 4; ++kind) {
    std::vector<unsigned char> payload;
    // Each item is visited once, whatever numbers the items repeat.
    for (const Item& it : element_items(element, kind, payload)) {
      std::string ident, value, unit, line;
      const int number = it.number;
      if (kind == ATTRIBUTE_DISCRETE) {
        int lines = 0;
        // A number without a definition has no name to store it under, so the item is skipped and
        // the rest go on.
        if (get_discrete_attribute(number, lines, ident, value) != 0) continue;
        add_text_user_attribute(slots, index, ident.c_str(), value.c_str());
        // A discrete attribute "MAT" with value "STEEL" and 2 lines yields "MAT" = "STEEL", "MAT :
        // NBVAL" = 2, "MAT : VALUE 1" and "MAT : VALUE 2".
        add_integer_user_attribute(slots, index, (ident + " : NBVAL").c_str(), lines);
        for (int i = 1; i <= lines; ++i)
          if (get_discrete_value_line(number, i, line) == 0)
            add_text_user_attribute(slots, index, (ident + " : VALUE " + std::to_string(i)).c_str(), line.c_str());
      } else if (kind == ATTRIBUTE_NUMERIC) {
        if (get_numeric_attribute(number, unit, ident, value) != 0) continue;
        // The plain name carries the definition's comment; the unit and the element's own number
        // follow under suffixed names.
        add_text_user_attribute(slots, index, ident.c_str(), value.c_str());
        add_text_user_attribute(slots, index, (ident + " : UNIT").c_str(), unit.c_str());
        bool found = false;
        double v = 0;
        if (get_element_numeric_value(element, number, found, v) == 0 && found)
          add_real_user_attribute(slots, index, (ident + " : VALUE").c_str(), v);
      } else if (kind == ATTRIBUTE_ALPHANUMERIC) {
        if (get_alphanumeric_attribute(number, ident, value) != 0) continue;
        add_text_user_attribute(slots, index, ident.c_str(), value.c_str());
        bool found = false;
        std::string text;
        // An empty text adds no VALUE attribute, though the definition's text above has already
        // been stored.
        if (get_element_alphanumeric_value(element, number, found, text) == 0 && found && !text.empty())
          add_text_user_attribute(slots, index, (ident + " : VALUE").c_str(), text.c_str());
      } else {
        // For the binary kind only the definition's text is attached; the value bytes in the
        // element's item are not read.
        if (get_binary_attribute(number, ident, value) != 0) continue;
        add_text_user_attribute(slots, index, ident.c_str(), value.c_str());
      }
    }
  }
}
