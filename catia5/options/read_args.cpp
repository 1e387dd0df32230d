#include "catia5/options/read_args.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/helper_library/lookups.h"
#include "catia5/options/option_rows.h"
#include "platform/caa/core/caa_system.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"

namespace {

struct Slot_range {
  int first, last;
};

constexpr Slot_range int_slots[] = {
    {0, 8},     {13, 13},   {16, 17},   {23, 31},   {33, 33},   {36, 38},   {41, 43},   {45, 54},
    {56, 59},   {61, 65},   {67, 67},   {69, 69},   {73, 75},   {77, 79},   {85, 89},   {93, 109},
    {112, 112}, {114, 115}, {117, 119}, {121, 124}, {126, 126}, {136, 143}, {148, 148}, {150, 157},
    {159, 162}, {164, 166}, {168, 169},
};
constexpr int double_slots[] = {32, 39, 40, 44, 55, 60, 68, 110, 111, 120, 135, 144, 145, 163, 167, 170};
constexpr Slot_range text_slots[] = {
    {9, 12},   {14, 15},   {18, 22},   {34, 35},   {66, 66},   {70, 71},   {76, 76},   {80, 84},
    {90, 92},  {113, 113}, {116, 116}, {125, 125}, {127, 134}, {146, 147}, {149, 149}, {158, 158},
};

template <std::size_t N>
bool in_ranges(const Slot_range (&ranges)[N], int type) {
  for (const Slot_range& r : ranges)
    if (type >= r.first && type <= r.last) return true;
  return false;
}

char platform_separator() { return CATGetOperatingSystem() == 1 ? '\\' : '/'; }

// A file name cut into its pieces (the extension dropped by the callers).
struct Path_pieces {
  bool has_directory = false;
  std::string directory, base_name;
};

Path_pieces split_path(const char* path) {
  std::vector<char> buffer(path, path + std::strlen(path) + 1);
  char *directory = nullptr, *base_name = nullptr, *extension = nullptr;
  split_file_path(buffer.data(), &directory, &base_name, &extension);
  Path_pieces pieces;
  pieces.has_directory = directory != nullptr;
  if (directory) pieces.directory = directory;
  if (base_name) pieces.base_name = base_name;
  return pieces;
}

bool is_existing_directory(const char* path) {
  Os_file_info info{};
  return path && os_file_info(path, &info) == 0 && info.is_directory == 1;
}

// The harness definition file made from a file name: its base name with
// "-", " " and "." made "_", beside its directory, with ".hmd".
std::string harness_file_name(const char* path) {
  const Path_pieces pieces = split_path(path);
  std::string base = pieces.base_name;
  for (char& c : base)
    if (c == '-' || c == ' ' || c == '.') c = '_';
  std::string name;
  if (pieces.has_directory) {
    name.append(pieces.directory);
    name.push_back(platform_separator());
  }
  name.append(base);
  name.append(".hmd");
  return name;
}

}  // namespace

namespace {

// The kind of a slot from the tables above, the integers first.
Read_arg_kind kind_from_tables(int type) {
  if (in_ranges(int_slots, type)) return Read_arg_kind::integer;
  for (const int slot : double_slots)
    if (slot == type) return Read_arg_kind::real;
  if (in_ranges(text_slots, type)) return Read_arg_kind::text;
  return Read_arg_kind::none;
}

}  // namespace

Read_arg_kind read_arg_kind(Catia5_read_arg_type type) {
  // Made once of the tables: the readers ask a slot's kind at every value.
  static const std::array<Read_arg_kind, CATIA5_READ_ARG_COUNT> kinds = [] {
    std::array<Read_arg_kind, CATIA5_READ_ARG_COUNT> made{};
    for (int t = 0; t < CATIA5_READ_ARG_COUNT; ++t) made[static_cast<std::size_t>(t)] = kind_from_tables(t);
    return made;
  }();
  if (type < 0 || type >= CATIA5_READ_ARG_COUNT) return Read_arg_kind::none;
  return kinds[static_cast<std::size_t>(type)];
}

catia5_read_args::catia5_read_args() {
  Progress_switches& s = progress_switches;
  s.header = s.footer = s.list = s.errors = s.options = s.warnings = s.info = s.read_ents = s.write_ents = 1;
  s.debug = 0;
  run_settings.mfclt_check = 0;
}

int catia5_read_args::set_read_arg(Catia5_read_arg_type type, int value) {
  if (read_arg_kind(type) != Read_arg_kind::integer) return 0;
  slots_[type].integer = value;
  return 1;
}

int catia5_read_args::set_read_arg(Catia5_read_arg_type type, double value) {
  if (read_arg_kind(type) != Read_arg_kind::real) return 0;
  slots_[type].real = value;
  return 1;
}

int catia5_read_args::set_read_arg(Catia5_read_arg_type type, const char* value) {
  if (read_arg_kind(type) != Read_arg_kind::text || !value) return 0;
  std::optional<std::string>& text = slots_[type].text;
  switch (type) {
    case 9:
      if (text && std::strcmp(value, "null") == 0) {
        text.reset();
        return 0;
      }
      break;
    case 66: {
      const Path_pieces pieces = split_path(value);
      std::string name = pieces.has_directory ? pieces.directory : std::string(".");
      name.push_back(platform_separator());
      name.append(pieces.base_name.empty() ? std::string("no_basename") : pieces.base_name);
      name.append(".captures");
      text = name;
      return 0;
    }
    case 127: {
      const std::string name = harness_file_name(value);
      if (!text || *text != name) text = name;
      return 1;
    }
    case 128:
      if (!os_file_exists(value)) return 0;
      break;
    case 131: {
      const Path_pieces pieces = split_path(value);
      text = pieces.base_name;
      if (pieces.has_directory) slots_[132].text = pieces.directory;
      return 1;
    }
    default:
      break;
  }
  text = value;
  return 1;
}

int catia5_read_args::set_read_arg(Catia5_read_arg_type type) {
  if (type != 127 || !slots_[131].text) return 0;
  const std::string output = *slots_[131].text;
  if (is_existing_directory(output.c_str())) {
    const char separator = platform_separator();
    std::string path = output;
    if (path.empty() || path.back() != separator) path += separator;
    const char* input = text_of(129) ? text_of(129) : "";
    const char* last = std::strrchr(input, separator);
    path += last ? last + 1 : input;
    return set_read_arg(127, path.c_str());
  }
  return set_read_arg(127, output.c_str());
}

int catia5_read_args::get_read_arg(Catia5_read_arg_type type, int* value) const {
  if (value) *value = 0;
  if (read_arg_kind(type) != Read_arg_kind::integer) return 0;
  if (value) *value = slots_[type].integer;
  return 1;
}

int catia5_read_args::get_read_arg(Catia5_read_arg_type type) const {
  return read_arg_kind(type) == Read_arg_kind::integer ? slots_[type].integer : 0;
}

int catia5_read_args::get_read_arg(Catia5_read_arg_type, float* value) const {
  if (value) *value = 0.0f;
  return 0;
}

float catia5_read_args::get_read_arg_float(Catia5_read_arg_type) const { return 0.0f; }

int catia5_read_args::get_read_arg(Catia5_read_arg_type type, double* value) const {
  if (value) *value = 0.0;
  if (read_arg_kind(type) != Read_arg_kind::real) return 0;
  if (value) *value = slots_[type].real;
  return 1;
}

double catia5_read_args::get_read_arg_double(Catia5_read_arg_type type) const {
  return read_arg_kind(type) == Read_arg_kind::real ? slots_[type].real : 0.0;
}

int catia5_read_args::get_read_arg(Catia5_read_arg_type type, char** value) {
  if (value) *value = nullptr;
  if (read_arg_kind(type) != Read_arg_kind::text || type == 90 || type == 91) return 0;
  if (value) *value = get_read_arg_char(type);
  return 1;
}

char* catia5_read_args::get_read_arg_char(Catia5_read_arg_type type) {
  if (read_arg_kind(type) != Read_arg_kind::text || type == 90 || type == 91) return nullptr;
  std::optional<std::string>& text = slots_[type].text;
  return text ? text->data() : nullptr;
}

void catia5_read_args::set_default_read_args() {
  struct Int_default {
    int slot, value;
  };
  static constexpr Int_default int_defaults[] = {
      {1, 1},    {2, 1},    {4, 1},    {7, 1},    {8, 1},    {17, 1},   {23, 1},   {25, 1},   {28, 1},
      {41, -1},  {43, -1},  {45, -1},  {46, 1},   {49, 256}, {56, 1},   {57, 1},   {62, 1},   {86, 1},
      {96, 1},   {99, 1},   {100, -1}, {102, 1},  {105, 1},  {106, 1},  {109, 1},  {114, 1},  {119, 1},
      {138, -1}, {141, 1},  {142, 1},  {159, 1},  {162, 1},  {165, 15}, {168, 1},
  };
  struct Double_default {
    int slot;
    double value;
  };
  static constexpr Double_default double_defaults[] = {
      {32, 1e-05},  {39, 1e-05},   {40, 1e-05},  {44, 0.001},   {55, 1e-05},    {60, 0.001},
      {68, 1.0},    {110, 100.0},  {111, 1000.0}, {120, 0.1},   {135, 1e-05},   {144, 0.5},
      {145, 0.0001}, {163, 0.0001}, {167, -0.0001}, {170, 1000000.0},
  };
  static constexpr int texts_cleared[] = {9,   10,  14,  15,  18,  19,  20,  34,  35,  66,  71,  90,  91,
                                          92,  113, 116, 125, 127, 128, 129, 130, 131, 132, 146, 147, 158};
  for (int type = 0; type < CATIA5_READ_ARG_COUNT; ++type) {
    if (read_arg_kind(type) == Read_arg_kind::integer) slots_[type].integer = 0;
    if (read_arg_kind(type) == Read_arg_kind::real) slots_[type].real = 0.0;
  }
  for (const Int_default& d : int_defaults) slots_[d.slot].integer = d.value;
  for (const Double_default& d : double_defaults) slots_[d.slot].real = d.value;
  for (const int slot : texts_cleared) slots_[slot].text.reset();
  struct Text_default {
    int slot;
    const char* text;
  };
  static constexpr Text_default text_defaults[] = {{11, "_"}, {12, ","}, {133, " -."}, {134, "_"}};
  for (const Text_default& d : text_defaults) slots_[d.slot].text.emplace(d.text);
}

void catia5_read_args::output_filename_sanitize(CATUnicodeString& name, CATUnicodeString extension) {
  bool on_output_slot = false;
  if (name.IsNull()) {
    name = CATUnicodeString(text_of(131));
    on_output_slot = true;
  }
  if (name.IsNull()) return;
  const CATUnicodeString replaced(text_of(133));
  const CATUnicodeString replacement(text_of(134));
  const CATUnicodeString separator(std::string(1, VXC_get_directory_separator()).c_str());
  const int last_separator = name.SearchSubString(separator, 0, CATBackwardSearch);
  const int last_dot = name.SearchSubString(CATUnicodeString("."), 0, CATBackwardSearch);
  // Only the file's own name is rewritten: a name with a dot after its last
  // separator keeps the part after the separator, and otherwise the folders
  // before the last separator stay as they are.
  CATUnicodeString folder;
  if (last_separator > 0 && last_separator < last_dot) {
    name = name.SubString(last_separator + 1, last_dot - last_separator);
  } else if (last_separator >= 0) {
    folder = name.SubString(0, last_separator + 1);
    name = name.SubString(last_separator + 1, name.GetLengthInChar());
  }
  for (int k = 0; k < replaced.GetLengthInChar(); ++k) name.ReplaceAll(replaced.SubString(k, 1), replacement);
  name = folder + name;
  name.Append(extension);
  if (on_output_slot) slots_[131].text = name.ConvertToChar();
}

void catia5_read_args::output_filename_sanitize(const char* extension) {
  CATUnicodeString name;
  output_filename_sanitize(name, CATUnicodeString(extension));
}

void catia5_read_args::print_multiline_opts(const char* name, const char* value) {
  ::print_multiline_opts(name, value);
}
