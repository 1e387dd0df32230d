#include "catia4/decode/masks.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "catia4/file/ebcdic.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/option_services.h"

Catia4_masks catia4_masks;

void reset_catia4_masks() { catia4_masks = Catia4_masks{}; }

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void add_name(Catia4_name_list& list, const char* name, int value) {
  std::string n = name ? name : "";
  if (!n.empty() && n.back() == '\n') n.pop_back();
  n = upper(n);
  for (auto& e : list.names)
    if (e.name == n) {
      e.value = value;
      return;
    }
  list.names.push_back({n, value});
}

// The words of a line and where each begins in it.
struct Words {
  std::vector<std::string> words;
  std::vector<size_t> starts;
};

Words split_words(const std::string& line) {
  Words w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    w.words.push_back(line.substr(start, i - start));
    w.starts.push_back(start);
  }
  return w;
}

// The rest of the line from word k on, inner blanks kept, trailing blanks
// dropped.
std::string rest_from(const std::string& line, const Words& w, size_t k) {
  std::string r = line.substr(w.starts[k]);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

bool starts(const std::string& word, const char* key, size_t n) {
  return word.size() >= n && word.compare(0, n, key, n) == 0;
}

void report_unknown_option(const char* fmt, const char* a, const char* b) {
  log_screen(fmt, a, b);
  if (progress_stream() != nullptr) log_info(fmt, a, b);
}

struct Keyword {
  const char* key;
  int entry;
};
constexpr Keyword kKeywords[] = {
    {"POI", MASK_POINT},  {"LIN", MASK_LINE},   {"ARC", MASK_ARC},         {"CON", MASK_CONIC},
    {"FAC", MASK_FACE},   {"SOL", MASK_SOLID},  {"CSG", MASK_CSG},         {"AXI", MASK_AXIS},
    {"BRE", MASK_BREP},   {"DPO", MASK_DPOINT}, {"DLI", MASK_DLINE},       {"DCI", MASK_DCIRCLE},
    {"DAX", MASK_DAXIS},  {"DEL", MASK_DELLIPSE}, {"DPA", MASK_DPARABOLA}, {"DHY", MASK_DHYPERBOLA},
    {"PIP", MASK_PIPE},   {"ISO", MASK_ISOL},   {"DCU", MASK_DCURVE},      {"DIM", MASK_DIMENSION},
    {"DTX", MASK_DTEXT},  {"TEX", MASK_TEXT},   {"SKI", MASK_SKIN},        {"CST", MASK_CST},
    {"GPR", MASK_GPR},    {"STR", MASK_STR},
};

void set_bits(int entry, int bit, int mode, bool plain) {
  int& v = entity_masks.classes[entry];
  if (mode != 0) v |= bit;
  else if (plain) v = 0;
  else v &= ~bit;
}

void apply_line(const std::string& raw) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  for (char& c : line)
    if (c == '\t') c = ' ';
  const Words w = split_words(line);
  if (w.words.size() < 2) return;
  const std::string first = upper(w.words[0]);
  if (first[0] == '#') return;
  int mode;
  if (starts(first, "ONLY", 4)) mode = 2;
  else if (starts(first, "ON", 2)) mode = 1;
  else if (starts(first, "OFF", 3)) mode = 0;
  else {
    log_screen("Info: Unknown mask option %s\n", w.words[0].c_str());
    if (progress_stream() != nullptr) log_info("Info: Unknown mask option %s\n", w.words[0].c_str());
    return;
  }
  const std::string second = upper(w.words[1]);
  const size_t n = w.words.size();
  auto all_layers = [&](int m) {
    for (int& l : entity_masks.layers) l = m;
  };
  auto all_entities = [&](int m) {
    for (int& e : entity_masks.classes) e = m;
  };
  if (starts(second, "ALL", 3)) {
    if (n == 2) {
      all_entities(mode);
      all_layers(mode);
      return;
    }
    const std::string third = upper(w.words[2]);
    if (starts(third, "ENT", 3)) all_entities(mode);
    else if (starts(third, "LAY", 3)) all_layers(mode);
    else if (starts(third, "DRA", 3)) {
      catia4_masks.drafts.default_value = mode;
      catia4_masks.draft_setting = mode != 0 ? 2 : 0;
    } else if (starts(third, "SET", 3)) catia4_masks.sets.default_value = mode;
    else if (starts(third, "TAG", 3)) catia4_masks.tags.default_value = mode;
    return;
  }
  if (starts(second, "NOSHOW", 6)) {
    if (n == 2) entity_masks.noshow = mode;
    else if (n == 4 && starts(upper(w.words[2]), "LAY", 3)) {
      const int layer = std::atoi(w.words[3].c_str());
      entity_masks.noshow = -(layer + 1);
    }
    return;
  }
  if (starts(second, "FILTER", 6)) {
    if (n == 3) {
      std::string name = w.words[2];
      name.resize(80, ' ');
      catia4_masks.filter_name = name;
      catia4_masks.filter_mode = mode;
      return;
    }
  } else if (starts(second, "LAY", 3)) {
    if (n < 3) return;
    static int flags[MASK_LAYER_COUNT];
    parse_number_list(rest_from(line, w, 2).c_str(), MASK_LAYER_COUNT, flags);
    for (int i = 0; i < MASK_LAYER_COUNT; ++i)
      if (flags[i]) entity_masks.layers[i] = mode;
    return;
  } else if (starts(second, "SET", 3)) {
    if (n == 2) catia4_masks.sets.default_value = mode;
    else add_set_name(rest_from(line, w, 2).c_str(), mode);
    return;
  } else if (starts(second, "TAG", 3)) {
    if (n == 2) catia4_masks.tags.default_value = mode;
    else add_tag_name(rest_from(line, w, 2).c_str(), mode);
    return;
  } else if (starts(second, "DRA", 3)) {
    if (n == 2) {
      catia4_masks.drafts.default_value = mode;
      catia4_masks.draft_setting = 2;
    } else {
      add_draft_name(rest_from(line, w, 2).c_str(), mode);
      catia4_masks.draft_setting = 1;
    }
    return;
  } else if (starts(second, "CUR", 3)) {
    set_bits(MASK_CURVE, MASK_BIT_PLAIN, mode, true);
    return;
  } else if (starts(second, "BCU", 3)) {
    set_bits(MASK_CURVE, MASK_BIT_BSPLINE, mode, false);
    return;
  } else if (starts(second, "NCU", 3)) {
    set_bits(MASK_CURVE, MASK_BIT_NURBS, mode, false);
    return;
  } else if (starts(second, "SUR", 3)) {
    set_bits(MASK_SURFACE, MASK_BIT_PLAIN, mode, true);
    return;
  } else if (starts(second, "BSU", 3)) {
    set_bits(MASK_SURFACE, MASK_BIT_BSPLINE, mode, false);
    return;
  } else if (starts(second, "NSU", 3)) {
    set_bits(MASK_SURFACE, MASK_BIT_NURBS, mode, false);
    return;
  } else {
    for (const Keyword& k : kKeywords)
      if (starts(second, k.key, 3)) {
        entity_masks.classes[k.entry] = mode;
        return;
      }
  }
  static const char* const kModeNames[] = {"Off", "On", "Only"};
  report_unknown_option("Info: Unknown mask option %s %s\n", kModeNames[mode], w.words[1].c_str());
}

}  // namespace

void add_set_name(const char* name, int value) { add_name(catia4_masks.sets, name, value); }
void add_tag_name(const char* name, int value) { add_name(catia4_masks.tags, name, value); }
void add_draft_name(const char* name, int value) { add_name(catia4_masks.drafts, name, value); }
void set_set_mask(int value) { catia4_masks.sets.default_value = value; }
void set_tag_mask(int value) { catia4_masks.tags.default_value = value; }
void set_draft_mask(int value) { catia4_masks.drafts.default_value = value; }

int read_catia_mask_file(const char* path) {
  if (path == nullptr || *path == '\0') {
    catia4_masks.mask_file = 0;
    return 0;
  }
  std::FILE* f = std::fopen(path, "r");
  if (!f) {
    log_screen("    Mask file defined - cannot be opened => %s\n", path);
    return -1;
  }
  // Lines are read whole, however long they are.
  std::string line;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      apply_line(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  if (!line.empty()) apply_line(line);
  std::fclose(f);
  catia4_masks.mask_file = 1;
  return 1;
}

void read_element_text(int model, int element, int& length, char* buffer, int capacity, int& status) {
  (void)model;
  length = 0;
  status = 0;
  if (buffer == nullptr || capacity < 1) return;
  buffer[0] = '\0';
  if (element <= 0) return;
  // The identifier is read straight into the buffer, with room for its end.
  auto* text = reinterpret_cast<unsigned char*>(buffer);
  int n = 0;
  const int error = copy_element_words(record_of_element(element), 1, 1, text, capacity - 1, n);
  if (error != 0) {
    // No identifier sub-record: no text; an unreadable record: 1992.
    if (error != -5 && error != -6) status = 1992;
    buffer[0] = '\0';
    return;
  }
  if (model_form_is_mvs()) ebcdic_ascii_convert(text, n, EBCDIC_TO_ASCII);
  // The identifier is padded with zeros to whole doublewords.
  while (n > 0 && buffer[n - 1] == '\0') --n;
  buffer[n] = '\0';
  length = static_cast<int>(std::strlen(buffer));
}

std::string trimmed_element_text(int model, int element, bool* read) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  if (read) *read = status == 0;
  if (status != 0) return std::string();
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int match_name_list(const Catia4_name_list& list, const std::string& name) {
  for (const auto& e : list.names) {
    if (!e.name.empty() && e.name.back() == '%') {
      const std::string prefix = e.name.substr(0, e.name.size() - 1);
      if (name.compare(0, prefix.size(), prefix) == 0) return e.value;
    } else if (e.name == name) {
      return e.value;
    }
  }
  return list.default_value;
}

int set_test(int model, int element) {
  (void)element;
  if (catia4_masks.sets.names.empty()) return 1;
  // The set is the group whose head the element walk passed last.
  const int head = catia4_reader_state().last_group_head;
  if (head <= 0) return 1;
  const int w = entry_position_of_pointer(head);
  const int set_element = w >= 0 ? element_id_of_entry(w) : -1;
  if (set_element <= 0) return 1;
  const std::string name = trimmed_element_text(model, set_element);
  if (name.empty()) return 1;
  return match_name_list(catia4_masks.sets, upper(name));
}

int tag_test(int model, int element) {
  if (catia4_masks.tags.names.empty()) return 1;
  std::string name = trimmed_element_text(model, element);
  if (name.empty()) name = std::to_string(element);
  return match_name_list(catia4_masks.tags, upper(name));
}

int draft_name_requested(const char* draft_name) {
  if (catia4_masks.drafts.names.empty()) return 1;
  return match_name_list(catia4_masks.drafts, upper(draft_name ? draft_name : ""));
}

void print_set_mask() {
  if (catia4_masks.sets.default_value == 0)
    log_option("| Set Mask      | %s                | Mask for sets                    |\n", "Off");
  int i = 0;
  for (const auto& e : catia4_masks.sets.names)
    log_option("| Set %3d       | %-50s %3s |\n", i++, e.name.c_str(), e.value ? "On " : "Off");
}

void print_tag_mask() {
  if (catia4_masks.tags.default_value == 0)
    log_option("| Ent Tag Mask  | %s                | Mask for ents                    |\n", "Off");
  int i = 0;
  for (const auto& e : catia4_masks.tags.names)
    log_option("| Ent Tag %5d | %-18s | %s                              |\n", i++, e.name.c_str(),
               e.value ? "On " : "Off");
}

void apply_catia4_name_options() {
  // "read_set" and "read_tag" add one name each and switch the list's
  // default off.
  for (const auto& s : run_settings.catia4_reader.read_sets) {
    add_set_name(s.c_str(), 1);
    set_set_mask(0);
  }
  for (const auto& t : run_settings.catia4_reader.read_tags) {
    add_tag_name(t.c_str(), 1);
    set_tag_mask(0);
  }
}

namespace {
int mask_file_service(const char* name) {
  reset_catia4_masks();
  const int r = read_catia_mask_file(name);
  apply_catia4_name_options();
  return r;
}
void print_rows_service() {
  print_set_mask();
  print_tag_mask();
}
}  // namespace

void register_catia4_option_services() {
  option_services.read_catia4_mask_file = mask_file_service;
  option_services.print_catia4_set_tag_masks = print_rows_service;
}
