// The configuration options of the GCO to JT program.
#include "jt/config/gco_config_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"
#include "runtime/options/entity_masks.h"

Jt_config_settings jt_config;

void reset_jt_config_settings() { jt_config = Jt_config_settings{}; }

namespace {

constexpr const char* toolkit_section = "RAZTranslator";
constexpr const char* todo_text = "todo";
constexpr const char* general_keys[] = {"verbosereporting", "reportfilename", "outputunits", "writewhichfiles",
                                        "appendcadextension"};
constexpr const char* process_keys[] = {"processsolids",    "processopensolids", "processpoints",
                                        "processwireframe", "processhiddengeom", "processlayers"};
// Keys read by the integer and string readers.
constexpr const char* reader_keys[] = {"autoexpandpart", "collapsehierarchy", "structureoption"};

// 1 true, 0 false, -1 neither ("True" with a capital T only is neither).
int truth(const char* v) {
  if (!v) return -1;
  if (std::strcmp(v, "true") == 0 || std::strcmp(v, "TRUE") == 0) return 1;
  if (std::strcmp(v, "false") == 0 || std::strcmp(v, "FALSE") == 0) return 0;
  return -1;
}

bool equal_no_case(const char* a, const char* b) { return config_words_equal(a, b); }

std::string section_message(const char* format, const char* section) {
  char text[256];
  std::snprintf(text, sizeof text, format, section);
  return text;
}

struct Unit_name {
  const char* word;
  double factor;
};
constexpr Unit_name output_unit_names[] = {
    {"mm", 1.0},         {"MM", 1.0},          {"millimetres", 1.0},  {"millimeters", 1.0},
    {"cm", 10.0},        {"CM", 10.0},         {"centimetres", 10.0}, {"centimeters", 10.0},
    {"m", 1000.0},       {"M", 1000.0},        {"meters", 1000.0},    {"metres", 1000.0},
    {"METRES", 1000.0},  {"METERS", 1000.0},   {"metre", 1000.0},     {"meter", 1000.0},
    {"METRE", 1000.0},   {"METER", 1000.0},    {"inches", 25.4},      {"INCHES", 25.4},
    {"feet", 304.8},     {"FEET", 304.8},      {"yards", 914.4},      {"YARDS", 914.4},
};

struct Collapse_word {
  const char* word;
  int mode;
};
constexpr Collapse_word collapse_words[] = {
    {"defaultHierarchy", -1}, {"false", 0},  {"SOLtoDetail", 1},       {"toSets", 2},
    {"toPart", 3},            {"SURandFACtoDetail", 4}, {"toPartOptimized", 5}, {"expandPart", 6},
};

}  // namespace

std::string config_override_key(const char* argument) {
  if (!argument) return "";
  std::string key = std::strlen(argument) > 2 ? argument + 1 : argument;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// ---------------------------------------------------------------- construction

Raz_ConfigOptions::Raz_ConfigOptions(const char* name, const char* section, int code)
    : Raz_ConfigFile_IO(name), code_(code), section_(section ? section : "") {
  if (section_ == "Catia5Options") code_ = 1;
  if (section_ == "SolidWorksOptions") code_ = 5;
  if (!name) return;
  for (const char* key : general_keys) options_.addToHash(key, todo_text);
  if (code_ == 1 || code_ == 5)
    for (const char* key : process_keys) options_.addToHash(key, todo_text);
  if (!checkConfigFile()) return;
  if (!readSection(toolkit_section, toolkit_)) {
    addMessage(RAZ_ERROR, section_message("Failed to find [%s] in", toolkit_section).c_str(), name);
    return;
  }
  if (const char* directory = toolkit_.getValue("outputdirectory"); directory && directory[0])
    jt_config.common_output_directory = directory;
  if (!readSection(section_.c_str(), source_)) {
    addMessage(RAZ_ERROR, section_message("Failed to find [%s] in", section_.c_str()).c_str(), name);
    return;
  }
  if (truth(source_.getValue("enhancecolour")) == 0) enhance_colour_ = 0;
  if (const char* shine = source_.getValue("shinesetting")) shine_setting_ = std::atoi(shine);
  if (!deleteSection(section_.c_str()))
    addMessage(RAZ_ERROR, section_message("Failed to delete [%s] in", section_.c_str()).c_str(), name);
}

bool Raz_ConfigOptions::todo(const char* key) {
  const char* v = options_.getValue(key);
  return v && std::strcmp(v, todo_text) == 0;
}

void Raz_ConfigOptions::settle(const char* key, const char* text) {
  if (!options_.modifyValue(key, text)) options_.addToHash(key, text);
}

void Raz_ConfigOptions::fromSection(Generic_CharChar_Hash& map, const char* key, Setter setter) {
  if (const char* value = map.getValue(key)) (this->*setter)(value);
}

void Raz_ConfigOptions::overrides(int argc, char** argv, const char* key, Setter setter) {
  for (int i = 2; argv && i + 1 < argc; ++i)
    if (argv[i] && argv[i + 1] && config_override_key(argv[i]) == key) (this->*setter)(argv[i + 1]);
}

bool Raz_ConfigOptions::isOptionKey(const char* key) {
  if (!key || !key[0]) return false;
  if (options_.getValue(key)) return true;
  for (const char* k : reader_keys)
    if (std::strcmp(k, key) == 0) return true;
  return false;
}

// ---------------------------------------------------------------- general options

void Raz_ConfigOptions::readGeneralOptions(int argc, char** argv) {
  if (toolkit_.getCount() > 0) {
    fromSection(toolkit_, "verbosereporting", &Raz_ConfigOptions::setVerboseReporting);
    fromSection(toolkit_, "writewhichfiles", &Raz_ConfigOptions::setWriteWhichFiles);
  }
  if (source_.getCount() > 0) {
    fromSection(source_, "appendcadextension", &Raz_ConfigOptions::setAppendCADExtension);
    fromSection(source_, "outputunits", &Raz_ConfigOptions::setOutputUnits);
    fromSection(source_, "reportfilename", &Raz_ConfigOptions::setReportFilename);
  }
  overrides(argc, argv, "verbosereporting", &Raz_ConfigOptions::setVerboseReporting);
  overrides(argc, argv, "appendcadextension", &Raz_ConfigOptions::setAppendCADExtension);
  overrides(argc, argv, "writewhichfiles", &Raz_ConfigOptions::setWriteWhichFiles);
  overrides(argc, argv, "outputunits", &Raz_ConfigOptions::setOutputUnits);
  overrides(argc, argv, "reportfilename", &Raz_ConfigOptions::setReportFilename);
  if (todo("verbosereporting")) {
    addMessage(RAZ_WARNING, "Default VerboseReporting Value used");
    setVerboseReporting("true");
  }
  if (todo("writewhichfiles")) setWriteWhichFiles("false");
  if (todo("appendcadextension")) {
    addMessage(RAZ_WARNING, "Default AppendCADExtension Value used");
    setAppendCADExtension("true");
  }
  if (todo("outputunits")) {
    addMessage(RAZ_WARNING, "Default OutputUnits to InputUnits");
    settle("outputunits", "Default to input units");
  }
  if (todo("reportfilename")) {
    addMessage(RAZ_WARNING, "Default ReportFile Value used");
    settle("reportfilename", "Default");
  }
}

int Raz_ConfigOptions::setVerboseReporting(const char* value) {
  const int t = truth(value);
  if (t < 0) {
    addMessage(RAZ_WARNING, "Invalid verbose setting", value);
    return 0;
  }
  run_settings.jt.verbose = t;
  run_settings.quiet = !t;
  settle("verbosereporting", value);
  return 1;
}

int Raz_ConfigOptions::setAppendCADExtension(const char* value) {
  const int t = truth(value);
  if (t < 0) {
    addMessage(RAZ_WARNING, "Invalid AppendCADExtension setting", value);
    return 0;
  }
  jt_config.append_cad_extension = t;
  settle("appendcadextension", value);
  return 1;
}

int Raz_ConfigOptions::setWriteWhichFiles(const char* value) {
  if (!value) return 0;
  run_settings.jt.assy_only =
      equal_no_case(value, "ASSEMBLY_ONLY") || equal_no_case(value, "\"ASSEMBLY_ONLY\"") ? 1 : 0;
  settle("writewhichfiles", value);
  return 1;
}

int Raz_ConfigOptions::setOutputUnits(const char* value) {
  if (value && std::strcmp(value, "inputUnits") == 0) {
    settle("outputunits", value);
    return 1;
  }
  for (const Unit_name& u : output_unit_names)
    if (value && std::strcmp(value, u.word) == 0) {
      run_settings.jt.output_units = u.factor;
      settle("outputunits", value);
      return 1;
    }
  addMessage(RAZ_WARNING, "Invalid output units setting", value);
  return 0;
}

int Raz_ConfigOptions::setReportFilename(const char* value) {
  if (!value) return 0;
  // The progress path has room for PROGRESS_PATH_SIZE - 1 characters: a
  // longer name is refused rather than cut into another file's name.
  if (std::strlen(value) >= sizeof progress_file_path) {
    addMessage(RAZ_WARNING, "ReportFilename too long (default kept)", value);
    return 0;
  }
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", value);
  progress_path_fixed = 0;
  settle("reportfilename", value);
  return 1;
}

int Raz_ConfigOptions::setCollapseHierarchy(int& mode, const char* text) {
  for (const Collapse_word& w : collapse_words)
    if (text && std::strcmp(text, w.word) == 0) {
      mode = w.mode;
      settle("collapsehierarchy", text);
      return 1;
    }
  addMessage(RAZ_WARNING, "Invalid CollapseHierarchy setting", text);
  return 0;
}

// ---------------------------------------------------------------- process options

void Raz_ConfigOptions::readProcessOptions(int argc, char** argv) {
  static constexpr Setter setters[6] = {&Raz_ConfigOptions::setProcessSolids,   &Raz_ConfigOptions::setProcessOpenSolids,
                                        &Raz_ConfigOptions::setProcessPoints,   &Raz_ConfigOptions::setProcessWireframe,
                                        &Raz_ConfigOptions::setProcessHiddenGeometry,
                                        &Raz_ConfigOptions::setProcessLayers};
  static constexpr const char* warnings[6] = {
      "Default ProcessSolids Value used",    "Default ProcessOpenSolids Value used",
      "Default ProcessPoints Value used",    "Default ProcessWireframe Value used",
      "Default ProcessHiddenGeometry Value used", "Default ProcessLayers Value used"};
  static constexpr const char* defaults[6] = {"true", "true", "true", "true", "false", "ALL_LAYERS"};
  if (source_.getCount() > 0) {
    for (int i = 0; i < 6; ++i) fromSection(source_, process_keys[i], setters[i]);
    float factor = jt_config.splice_diameter_factor;
    if (readFloatOption("splicediamfactor", factor)) jt_config.splice_diameter_factor = factor > 0 ? factor : 1.0f;
  }
  for (int i = 0; i < 6; ++i) overrides(argc, argv, process_keys[i], setters[i]);
  for (int i = 0; i < 6; ++i) {
    if (!todo(process_keys[i])) continue;
    addMessage(RAZ_WARNING, warnings[i]);
    const Setter setter = setters[i];
    (this->*setter)(defaults[i]);
  }
}

int Raz_ConfigOptions::setMaskClass(const char* value, int mask_class, int level, const char* message) {
  const int t = truth(value);
  if (t < 0) {
    addMessage(level, message, value);
    return 0;
  }
  entity_masks.classes[mask_class] = t;
  return 1;
}

int Raz_ConfigOptions::setProcessSolids(const char* value) {
  if (!setMaskClass(value, MASK_SOLID, RAZ_ERROR, "Invalid ProcessSolids setting")) return 0;
  settle("processsolids", value);
  return 1;
}

int Raz_ConfigOptions::setProcessOpenSolids(const char* value) {
  if (!setMaskClass(value, MASK_SKIN, RAZ_ERROR, "Invalid ProcessOpenSolids setting")) return 0;
  settle("processopensolids", value);
  return 1;
}

int Raz_ConfigOptions::setProcessPoints(const char* value) {
  if (!setMaskClass(value, MASK_POINT, RAZ_ERROR, "Invalid ProcessPoints setting")) return 0;
  settle("processpoints", value);
  return 1;
}

int Raz_ConfigOptions::setProcessWireframe(const char* value) {
  if (!setMaskClass(value, MASK_CURVE, RAZ_ERROR, "Invalid ProcessWireFrame setting")) return 0;
  run_settings.jt.wireframe_off = truth(value) == 0 ? 1 : 0;
  settle("processwireframe", value);
  return 1;
}

int Raz_ConfigOptions::setProcessHiddenGeometry(const char* value) {
  const int t = truth(value);
  if (t < 0) {
    addMessage(RAZ_WARNING, "Invalid ProcessHiddenGeometry setting", value);
    return 0;
  }
  jt_config.process_hidden_geometry = t;
  settle("processhiddengeom", value);
  return 1;
}

int Raz_ConfigOptions::setProcessLayers(const char* value) {
  jt_config.layer_filter_state = -1;
  int* layers = entity_masks.layers;
  if (!value || !value[0]) {
    addMessage(RAZ_WARNING, "Invalid process layers setting ", value);
    return 0;
  }
  if (equal_no_case(value, "ALL_LAYERS")) {
    for (int i = 0; i < MASK_LAYER_COUNT; ++i) layers[i] = 1;
    settle("processlayers", "ALL_LAYERS");
    return 1;
  }
  for (int i = 0; i < MASK_LAYER_COUNT; ++i) layers[i] = 0;
  // Every run of digits must be a layer number below 256.
  for (const char* p = value; *p;) {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    long n = 0;
    while (*p >= '0' && *p <= '9') {
      n = n * 10 + (*p - '0');
      if (n > 100000) n = 100000;
      ++p;
    }
    if (n >= 256) {
      addMessage(RAZ_WARNING, "Invalid process layers setting ", value);
      return 0;
    }
  }
  parse_number_list(value, MASK_LAYER_COUNT, layers);
  std::string text;
  for (int i = 0; i < MASK_LAYER_COUNT; ++i) {
    if (!layers[i]) continue;
    int j = i;
    while (j + 1 < MASK_LAYER_COUNT && layers[j + 1]) ++j;
    text += j > i ? std::to_string(i) + "-" + std::to_string(j) + "," : std::to_string(i) + ",";
    i = j;
  }
  if (!text.empty()) text.pop_back();
  if (text.empty()) {
    for (int i = 0; i < MASK_LAYER_COUNT; ++i) layers[i] = 1;
    addMessage(RAZ_WARNING, "Invalid text in ProcessLayers, will default.");
    text = "ALL_LAYERS";
  }
  settle("processlayers", text.c_str());
  return 1;
}

// ---------------------------------------------------------------- other readers

int Raz_ConfigOptions::readFloatOption(const char* key, float& value) {
  const char* v = source_.getValue(key);
  if (!v) return 0;
  value = std::strtof(v, nullptr);
  return 1;
}

int Raz_ConfigOptions::readStringOption(int argc, char** argv, const char* key, std::string& result, int which) {
  result.clear();
  const char* found = (which == 1 ? source_ : toolkit_).getValue(key);
  bool have = found != nullptr;
  if (found) result = found;
  for (int i = 2; argv && i < argc; ++i) {
    if (!argv[i] || config_override_key(argv[i]) != key) continue;
    if (i + 1 < argc && argv[i + 1]) {
      result = argv[i + 1];
      have = true;
    } else {
      log_screen("Command line option : %s has no value\n", key);
    }
    break;
  }
  if (have) settle(key, result.c_str());
  return have ? 1 : 0;
}

int Raz_ConfigOptions::readIntOption(int argc, char** argv, const char* key, int& result, int which) {
  std::string text;
  result = 0;
  if (!readStringOption(argc, argv, key, text, which)) return 0;
  result = std::atoi(text.c_str());
  return 1;
}

void Raz_ConfigOptions::readDefaultSpecularColour(int& r, int& g, int& b) {
  const char* rv = source_.getValue("defaultspecularcolourr");
  const char* gv = source_.getValue("defaultspecularcolourg");
  const char* bv = source_.getValue("defaultspecularcolourb");
  if (!rv || !gv || !bv) return;
  r = std::atoi(rv);
  g = std::atoi(gv);
  b = std::atoi(bv);
}

void Raz_ConfigOptions::readPostCallbackSwitch(int& on) {
  on = truth(source_.getValue("disablepostcb")) == 1 ? 0 : 1;
}

void Raz_ConfigOptions::printOptions() {
  log_screen("\n  Using config file (%s)\n\n", configFileName() ? configFileName() : "NULL PTR");
  if (!run_settings.jt.verbose || !output()) return;
  log_info("Using config file (%s)\n", configFileName() ? configFileName() : "NULL PTR");
  log_info("Using copy config file (%s)\n", copyFileName() ? copyFileName() : "NULL PTR");
  auto line = [&](const char* format, const char* key) {
    const char* v = options_.getValue(key);
    log_info(format, v ? v : "");
  };
  line("\tConfig File Option [VerboseReporting]       = %s\n", "verbosereporting");
  line("\tConfig File Option [ReportFilename]         = %s\n", "reportfilename");
  line("\tConfig File Option [OutputUnits]            = %s\n", "outputunits");
  line("\tConfig File Option [writeWhichFiles]        = %s\n", "writewhichfiles");
  if (code_ != 1 && code_ != 5) return;
  line("\tConfig File Option [AppendCADExtension]     = %s\n", "appendcadextension");
  line("\tConfig File Option [ProcessSolids]          = %s\n", "processsolids");
  line("\tConfig File Option [ProcessOpenSolids]      = %s\n", "processopensolids");
  line("\tConfig File Option [ProcessPoints]          = %s\n", "processpoints");
  line("\tConfig File Option [ProcessWireframe]       = %s\n", "processwireframe");
  line("\tConfig File Option [ProcessHiddenGeometry]  = %s\n", "processhiddengeom");
  line("\tConfig File Option [ProcessLayers]          = %s\n", "processlayers");
}

// ---------------------------------------------------------------- keywords from the section

namespace {

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

struct Choice {
  std::string value;
  std::string words;
};

std::vector<Choice> choices_of(const char* text) {
  std::vector<Choice> out;
  std::string all = text;
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t bar = all.find('|', start);
    const std::string piece = all.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    const std::size_t eq = piece.find('=');
    if (eq != std::string::npos) out.push_back({piece.substr(0, eq), piece.substr(eq + 1)});
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

// The keywords of a row, any of which already in the vector skips it.
std::vector<std::string> row_keywords(const Option_list_row& row) {
  std::vector<std::string> k;
  switch (row.kind) {
    case Option_list_kind::boolean:
      if (row.keyword[0]) k.push_back(row.keyword);
      if (row.false_keyword[0]) k.push_back(row.false_keyword);
      break;
    case Option_list_kind::list:
      for (const Choice& c : choices_of(row.choices))
        for (const std::string& w : words_of(c.words)) k.push_back(w);
      break;
    case Option_list_kind::words:
      break;
    default:
      k.push_back(row.keyword);
  }
  return k;
}

}  // namespace

std::vector<std::string> Raz_ConfigOptions::parse_option_list(int argc, char** argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc > 0 ? argc : 0) + 2 * OPTION_LIST_ROWS + 40);
  for (int i = 0; argv && i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  auto held = [&](const std::string& word) {
    for (const std::string& a : args)
      if (a == word) return true;
    return false;
  };
  for (const Option_list_row& row : option_list_table()) {
    const char* value = source_.getValue(row.key);
    if (!value) continue;
    bool skip = false;
    for (const std::string& k : row_keywords(row))
      if (held(k)) skip = true;
    if (skip) continue;
    switch (row.kind) {
      case Option_list_kind::boolean: {
        const int t = truth(value);
        const char* word = t == 1 ? row.keyword : t == 0 ? row.false_keyword : "";
        if (word[0]) args.emplace_back(word);
        break;
      }
      case Option_list_kind::integer:
      case Option_list_kind::real:
        args.emplace_back(row.keyword);
        args.emplace_back(value);
        break;
      case Option_list_kind::text:
        if (value[0]) {
          args.emplace_back(row.keyword);
          args.emplace_back(value);
        }
        break;
      case Option_list_kind::list:
        for (const Choice& c : choices_of(row.choices))
          if (c.value == value) {
            for (const std::string& w : words_of(c.words)) args.push_back(w);
            break;
          }
        break;
      case Option_list_kind::words:
        for (const std::string& w : words_of(value)) args.push_back(w);
        break;
    }
  }
  return args;
}
