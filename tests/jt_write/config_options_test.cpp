// The configuration options: setters, defaults, command-line overrides,
// the keywords made from the source-system section, and the output units
// and JT version settings of the exporter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jt/config/gco_config_options.h"
#include "jt/structure/jt_units.h"
#include "platform/jt/jtk_export.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class Config_options : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    env_.set("VX_TEMP_DIR", temp_path(""));
    reset_jt_config_settings();
  }
  std::string config(const std::string& section, const std::string& entries, const std::string& toolkit = "") {
    const std::string path = temp_path("tess.config");
    std::ofstream(path) << "RAZTranslator {\n" << toolkit << "}\n" << section << " {\n" << entries << "}\n";
    return path;
  }
  std::string messages(const Raz_Logger& logger) {
    std::string all;
    for (int i = 0; i < logger.messages().getCount(); ++i) all += logger.messages().getItem(i);
    return all;
  }
  Scoped_env env_;
};

struct Args {
  explicit Args(std::vector<std::string> words) : strings(std::move(words)) {
    strings.insert(strings.begin(), {"gcv_jt80", "in.gco"});
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

TEST_F(Config_options, GeneralSettersDefaultsAndOverrides) {
  struct Case {
    const char* entries;
    std::vector<std::string> args;
    const char* key;
    const char* text;  // the option's effective text
    const char* said;  // a message recorded, or ""
  };
  const std::vector<Case> cases = {
      {"", {}, "verbosereporting", "true", "WARNING : Default VerboseReporting Value used \n"},
      {"", {}, "outputunits", "Default to input units", "WARNING : Default OutputUnits to InputUnits \n"},
      {"", {}, "reportfilename", "Default", "WARNING : Default ReportFile Value used \n"},
      {"OutputUnits = Inches\n", {}, "outputunits", "Default to input units",
       "WARNING : Invalid output units setting : Inches \n"},
      {"OutputUnits = Inches\n", {"-OutputUnits", "inches"}, "outputunits", "inches", ""},
      {"AppendCADExtension = false\n", {"-appendCADExtension", "true"}, "appendcadextension", "true", ""},
      {"AppendCADExtension = True\n", {}, "appendcadextension", "true",
       "WARNING : Invalid AppendCADExtension setting : True \n"},
      {"OutputUnits = inputUnits\n", {}, "outputunits", "inputUnits", ""},
      {"ReportFilename = \"my run.log\"\n", {}, "reportfilename", "my run.log", ""},
  };
  for (const Case& c : cases) {
    reset_run_state();
    Gco_ConfigOptions options(config("GcoOptions", c.entries).c_str(), "GcoOptions");
    Args args(c.args);
    options.readGeneralOptions(args.argc(), args.argv());
    EXPECT_STREQ(options.optionText(c.key), c.text) << c.entries;
    EXPECT_NE(messages(options).find(c.said), std::string::npos) << c.entries << messages(options);
  }
  reset_run_state();
  Gco_ConfigOptions units(config("GcoOptions", "OutputUnits = METRES\n").c_str(), "GcoOptions");
  Args none({});
  units.readGeneralOptions(none.argc(), none.argv());
  EXPECT_EQ(run_settings.jt.output_units, 1000.0);
  EXPECT_EQ(jt_config.append_cad_extension, 1);
}

TEST_F(Config_options, WriteWhichFilesVerboseAndTheToolkitSection) {
  Gco_ConfigOptions options(config("GcoOptions", "", "writeWhichFiles = \"assembly_only\"\nVerboseReporting = false\n"
                                                     "outputDirectory = /out\n").c_str(),
                            "GcoOptions");
  Args none({});
  options.readGeneralOptions(none.argc(), none.argv());
  EXPECT_EQ(run_settings.jt.assy_only, 1);
  EXPECT_EQ(run_settings.jt.verbose, 0);
  EXPECT_EQ(run_settings.quiet, 1);
  EXPECT_EQ(jt_config.common_output_directory, "/out");
}

TEST_F(Config_options, ReportFilenameLongerThanTheProgressPathIsRefused) {
  const std::string before = progress_file_path;
  Gco_ConfigOptions options(config("GcoOptions", "").c_str(), "GcoOptions");
  Args long_name({"-ReportFilename", std::string(PROGRESS_PATH_SIZE, 'r')});
  options.readGeneralOptions(long_name.argc(), long_name.argv());
  EXPECT_EQ(std::string(progress_file_path), before);
  EXPECT_STREQ(options.optionText("reportfilename"), "Default");
  EXPECT_NE(messages(options).find("ReportFilename too long"), std::string::npos);
  Args fits({"-ReportFilename", temp_path("run.log")});
  options.readGeneralOptions(fits.argc(), fits.argv());
  EXPECT_EQ(std::string(progress_file_path), temp_path("run.log"));
}

TEST_F(Config_options, ProcessLayers) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
    const char* text;
    int on_3, on_5, on_6, on_300;
  };
  const std::vector<Case> cases = {
      {"5,3,4", {}, "3-5", 1, 1, 0, 0},
      {"1,2,3,7", {}, "1-3,7", 1, 0, 0, 0},
      {"1-10,300", {}, "ALL_LAYERS", 1, 1, 1, 1},  // invalid, then the default
      {"all_layers", {}, "ALL_LAYERS", 1, 1, 1, 1},
      {"5,3,4", {"-ProcessLayers", "999"}, "3-5", 0, 0, 0, 0},  // settled: no default follows
  };
  for (const Case& c : cases) {
    reset_run_state();
    Gco_ConfigOptions options(config("Catia5Options", std::string("ProcessLayers = ") + c.file + "\n").c_str(),
                              "Catia5Options");
    ASSERT_EQ(options.cadSystemCode(), 1);
    Args args(c.args);
    options.readProcessOptions(args.argc(), args.argv());
    EXPECT_STREQ(options.optionText("processlayers"), c.text) << c.file;
    const int* l = entity_masks.layers;
    EXPECT_EQ((std::vector<int>{l[3], l[5], l[6], l[300]}), (std::vector<int>{c.on_3, c.on_5, c.on_6, c.on_300}))
        << c.file;
  }
}

TEST_F(Config_options, ProcessOptionsOnlyForCatiaV5AndSolidWorks) {
  Gco_ConfigOptions gco(config("GcoOptions", "ProcessSolids = false\n").c_str(), "GcoOptions");
  EXPECT_EQ(gco.cadSystemCode(), 6);
  EXPECT_EQ(gco.optionText("processsolids"), nullptr);
  Gco_ConfigOptions sw(config("SolidWorksOptions", "ProcessSolids = false\nProcessWireframe = false\n"
                                                   "ProcessPoints = maybe\n").c_str(),
                       "SolidWorksOptions");
  EXPECT_EQ(sw.cadSystemCode(), 5);
  Args none({});
  sw.readProcessOptions(none.argc(), none.argv());
  EXPECT_EQ(entity_masks.classes[MASK_SOLID], 0);
  EXPECT_EQ(entity_masks.classes[MASK_POINT], 1);  // invalid, then the default
  EXPECT_EQ(run_settings.jt.wireframe_off, 1);
  EXPECT_NE(messages(sw).find("ERROR : Invalid ProcessPoints setting : maybe \n"), std::string::npos);
  EXPECT_STREQ(sw.optionText("processhiddengeom"), "false");
}

TEST_F(Config_options, CollapseHierarchyAndTheReaders) {
  Gco_ConfigOptions options(config("GcoOptions", "CollapseHierarchy = toPart\nautoExpandPart = 4\n"
                                                 "faceCurveListTol = 0.25\nEnhanceColour = FALSE\nShineSetting = 12\n",
                                   "structureOption = FULL_SHATTER\n").c_str(),
                            "GcoOptions");
  int mode = -9;
  EXPECT_EQ(options.setCollapseHierarchy(mode, "expandPart"), 1);
  EXPECT_EQ(mode, 6);
  EXPECT_EQ(options.setCollapseHierarchy(mode, "topart"), 0);
  EXPECT_EQ(mode, 6);
  Args args({"-autoExpandPart", "7"});
  std::string text;
  ASSERT_EQ(options.readStringOption(args.argc(), args.argv(), "collapsehierarchy", text, 1), 1);
  EXPECT_EQ(text, "toPart");
  int limit = 0;
  ASSERT_EQ(options.readIntOption(args.argc(), args.argv(), "autoexpandpart", limit, 1), 1);
  EXPECT_EQ(limit, 7);
  ASSERT_EQ(options.readStringOption(args.argc(), args.argv(), "structureoption", text, 0), 1);
  EXPECT_EQ(text, "FULL_SHATTER");
  float tol = 0;
  EXPECT_EQ(options.readFloatOption("facecurvelisttol", tol), 1);
  EXPECT_FLOAT_EQ(tol, 0.25f);
  EXPECT_EQ(options.enhanceColour(), 0);
  EXPECT_EQ(options.shineSetting(), 12);
  // The section left the working copy; the toolkit's stayed.
  const std::string copy = read_whole_file(options.copyFileName());
  EXPECT_EQ(copy.find("GcoOptions"), std::string::npos);
  EXPECT_NE(copy.find("structureOption = FULL_SHATTER"), std::string::npos);
}

TEST_F(Config_options, KeywordsFromTheSection) {
  struct Case {
    const char* entries;
    std::vector<std::string> args;
    std::vector<std::string> added;
  };
  const std::vector<Case> cases = {
      {"BrepType = XT\n", {}, {"xt_brep", "no_fixup"}},
      {"BrepType = XT\n", {"jt_xt_brep"}, {}},  // a keyword of the row already given
      {"BrepType = Xt\n", {}, {}},
      {"AddSemanticPMI = true\n", {}, {"extended_pmi"}},
      {"AddSemanticPMI = True\n", {}, {}},
      {"SewParasolidBodies = FALSE\n", {}, {"nosew"}},
      {"ParasolidTolerantModellingFactor = 5\nFaceEdgeTol = 0.01\n", {}, {"pstolmodel", "5", "face_edge_tol", "0.01"}},
      {"SavedViewsViewSetName = \"\"\n", {}, {}},
      {"ConvertSurfacesToNurbs = Spheres\n", {}, {"dont_convert_fillets", "convert_spheres"}},
      {"ReadHiddenData = None\n", {}, {}},
      {"GenerateEmptyPart = true\nAdvancedOptions = \"a  b\"\n", {}, {"-generate_empty_part", "a", "b"}},
      {"MassProperties = true\nMaskFileName = m.mask\n", {"mprops"}, {"mask", "m.mask"}},
  };
  for (const Case& c : cases) {
    Gco_ConfigOptions options(config("GcoOptions", c.entries).c_str(), "GcoOptions");
    Args args(c.args);
    const std::vector<std::string> made = options.parse_option_list(args.argc(), args.argv());
    std::vector<std::string> expected = args.strings;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(made, expected) << c.entries;
  }
  EXPECT_EQ(option_list_table().size(), 83u);
  EXPECT_STREQ(option_list_table().back().key, "advancedoptions");
}

TEST_F(Config_options, UnitCodes) {
  struct Case {
    double mm;
    int code;
    const char* name;
    const char* word;
  };
  for (const Case& c : {Case{1, 2, "MILLIMETERS", "millimeters"}, Case{1.05, 2, "MILLIMETERS", "millimeters"},
                        Case{25.4, 7, "INCHES", "inches"}, Case{10, 3, "CENTIMETERS", "centimeters"},
                        Case{1000, 5, "METERS", "meters"}, Case{304.8, 8, "FEET", "feet"},
                        Case{914.4, 9, "YARDS", "yards"}, Case{2, 0, "UNKNOWN", "millimeters"}}) {
    char name[16];
    EXPECT_EQ(jt_unit_code(c.mm, name), c.code) << c.mm;
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(jt_unit_word(c.mm), c.word);
  }
  GCO_block_struct block{nullptr, 0, 0, 'w'};
  run_settings.units = 1.0;
  EXPECT_EQ(set_output_unit_code(&block), 7);  // Inventor data: inches
  block.read_leg = 1;
  EXPECT_EQ(set_output_unit_code(&block), 2);
  run_settings.jt.output_units = 304.8;
  EXPECT_EQ(set_output_unit_code(&block), 8);
}

class Exporter_settings : public Config_options {
 protected:
  void SetUp() override {
    Config_options::SetUp();
    JtkEntityFactory::init(0, 0, nullptr);
    jt_error_count = jt_warning_count = 0;
    open_progress();
    progress_switches.warnings = progress_switches.errors = progress_switches.debug = 1;
  }
  void TearDown() override {
    jtk_reset();
    Config_options::TearDown();
  }
  int version_after(int jtver, int libra, int extended_pmi) {
    run_settings.jt.jtver = jtver;
    run_settings.jt.libra = libra;
    run_settings.jt.extended_pmi = extended_pmi;
    JtkConfig* config = JtkEntityFactory::createConfig();
    JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
    apply_exporter_settings(config, exporter);
    return exporter->getExportOption(JtkVERSION_MASK);
  }
};

TEST_F(Exporter_settings, VersionTableAndWhatTheLayerWrites) {
  struct Case {
    int value;
    int option;
  };
  for (const Case& c : {Case{0, 12}, Case{64, 12}, Case{70, 13}, Case{80, 14}, Case{81, 16}, Case{82, 17},
                        Case{83, 18}, Case{90, 19}, Case{95, 24}, Case{100, 25}, Case{85, -1}})
    EXPECT_EQ(jt_version_option(c.value), c.option) << c.value;
  // The layer writes 8.1 (option 16): a higher version is read back as
  // it was, with the run's warning counted.
  EXPECT_EQ(version_after(64, 0, 0), 16);
  EXPECT_EQ(jt_warning_count, 0);
  EXPECT_EQ(version_after(0, 0, 1), 16);
  EXPECT_EQ(jt_warning_count, 1);
  EXPECT_NE(progress_text().find("JT file version 24 not available - written as 8.1\n"), std::string::npos);
  version_after(0, 1, 1);
  EXPECT_NE(progress_text().find("JT file version 19 not available - written as 8.1\n"), std::string::npos);
  version_after(85, 0, 0);
  EXPECT_NE(progress_text().find("Invalid JT version number supplied (85) - ignored\n"), std::string::npos);
  EXPECT_EQ(jt_warning_count, 2);
}

TEST_F(Exporter_settings, WorkingCopyIsTheToolkitConfiguration) {
  const std::string path = temp_path("toolkit.config");
  std::ofstream(path) << "RAZTranslator {\n structureOption = FULL_SHATTER\n}\n";
  set_jt_toolkit_config_path(path.c_str());
  JtkConfig* config = JtkEntityFactory::createConfig();
  JtkCADExporter* exporter = JtkEntityFactory::createCADExporter();
  apply_exporter_settings(config, exporter);
  EXPECT_EQ(exporter->fileFormat(), JtkFULL_SHATTER);
  std::ofstream(path) << "RAZTranslator {\n structureOption = SIDEWAYS\n}\n";
  apply_exporter_settings(config, exporter);
  EXPECT_NE(progress_text().find("JT configuration settings not applied"), std::string::npos);
  set_jt_toolkit_config_path("");
}

}  // namespace
