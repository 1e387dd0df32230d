#pragma once
// The translator's view of the tess configuration file: the toolkit's
// section "RAZTranslator" and the section of the program's source system
// ("GcoOptions", "Catia5Options", "SolidWorksOptions" ...), an option set
// of the effective values, the translator's own options read from the file
// and overridden from the command line, their defaults, the print of them,
// and the source-system keys turned into command-line keywords.
//
// Command-line overrides: an argument from the second on whose text, its
// first character dropped and lower-cased, is a key, followed by the
// value ("-OutputUnits inches"); the last such pair wins.

#include <span>
#include <string>
#include <vector>

#include "jt/config/raz_config_file.h"

// Settings of the JT writer that the configuration file sets (beside
// those of the keyword parser in run_settings.jt), each with its default.
struct Jt_config_settings {
  int append_cad_extension = 1;      // AppendCADExtension
  int collapse_hierarchy = -1;       // CollapseHierarchy, -1 not set
  int structure_option = 0;          // 1 FULL_SHATTER, 2 PER_PART, 3 other, 0 absent
  int process_hidden_geometry = 0;   // ProcessHiddenGeometry
  int layer_filter_state = -1;       // -1 not set, 1 set
  float splice_diameter_factor = 1.0f;
  float face_curve_list_tol = 0.005f;
  int specular[3] = {-1, -1, -1};    // default specular colour, -1 not set
  int post_callback = 1;
  std::string common_output_directory;  // "outputDirectory" of "RAZTranslator"
  std::string cad_extension;            // the input's extension once taken
};
extern Jt_config_settings jt_config;
void reset_jt_config_settings();

class Raz_ConfigOptions : public Raz_ConfigFile_IO {
 public:
  // Reads "RAZTranslator" and the section (CAD system code 6, 1 for
  // "Catia5Options", 5 for "SolidWorksOptions"), then removes the
  // section from the working copy.
  Raz_ConfigOptions(const char* name, const char* section, int code);
  virtual ~Raz_ConfigOptions() = default;
  virtual void report() {}

  void readGeneralOptions(int argc, char** argv);
  void readProcessOptions(int argc, char** argv);
  int readFloatOption(const char* key, float& value);
  // which: 1 the source-system section, 0 "RAZTranslator".
  int readStringOption(int argc, char** argv, const char* key, std::string& result, int which);
  int readIntOption(int argc, char** argv, const char* key, int& result, int which);
  int setCollapseHierarchy(int& mode, const char* text);
  void readDefaultSpecularColour(int& r, int& g, int& b);
  void readPostCallbackSwitch(int& on);
  void printOptions();
  // The arguments, then the keywords of the source-system section's keys.
  std::vector<std::string> parse_option_list(int argc, char** argv);

  int setVerboseReporting(const char* value);
  int setAppendCADExtension(const char* value);
  int setWriteWhichFiles(const char* value);
  int setOutputUnits(const char* value);
  int setReportFilename(const char* value);
  int setProcessSolids(const char* value);
  int setProcessOpenSolids(const char* value);
  int setProcessPoints(const char* value);
  int setProcessWireframe(const char* value);
  int setProcessHiddenGeometry(const char* value);
  int setProcessLayers(const char* value);

  int cadSystemCode() const { return code_; }
  int optionsValid() const { return options_valid_; }
  // The effective text of an option ("todo" until settled), or null.
  const char* optionText(const char* key) { return options_.getValue(key); }
  // True when the key is an option of the set or of the source-system section.
  bool isOptionKey(const char* key);
  // Values of the source-system section read at construction.
  int enhanceColour() const { return enhance_colour_; }
  int shineSetting() const { return shine_setting_; }
  Generic_CharChar_Hash& sourceSection() { return source_; }
  Generic_CharChar_Hash& toolkitSection() { return toolkit_; }

 private:
  using Setter = int (Raz_ConfigOptions::*)(const char*);
  void fromSection(Generic_CharChar_Hash& map, const char* key, Setter setter);
  void overrides(int argc, char** argv, const char* key, Setter setter);
  bool todo(const char* key);
  void settle(const char* key, const char* text);
  int setMaskClass(const char* value, int mask_class, int level, const char* message);

  Generic_CharChar_Hash source_;
  Generic_CharChar_Hash toolkit_;
  Generic_CharChar_Hash options_;
  int code_ = 6;
  int options_valid_ = 1;
  int enhance_colour_ = 1;
  int shine_setting_ = 30;
  std::string section_;
};

class Gco_ConfigOptions : public Raz_ConfigOptions {
 public:
  Gco_ConfigOptions(const char* name, const char* section) : Raz_ConfigOptions(name, section, 6) {}
};

// The argument as an override key: its first character dropped (when it
// has more than two), the rest lower-cased; "" for a null argument.
std::string config_override_key(const char* argument);

// The rows that turn source-system keys into keywords.
enum class Option_list_kind { boolean, integer, real, text, list, words };
struct Option_list_row {
  const char* key;
  const char* group;
  Option_list_kind kind;
  const char* keyword;        // integer, real and text rows; the true keyword of bool rows
  const char* false_keyword;  // bool rows
  // List rows: "value=words|value=words" ("" words for nothing).
  const char* choices;
};
constexpr int OPTION_LIST_ROWS = 83;
std::span<const Option_list_row> option_list_table();
