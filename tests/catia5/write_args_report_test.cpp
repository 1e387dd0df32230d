// The write option rows of the progress file (golden texts for the
// defaults and a busy command line, text and XML) and the help of the
// write keywords: listings, topics and the wrapping of descriptions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia5/options/write_args.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

// Checks the two printed faces of the write options: the rows they add to the progress file and
// the help for their keywords. The report fixture parses a word list, prints into an opened
// progress file and compares what was added with golden files. The help fixture captures standard
// output, splits it into rows and cuts out the keyword column. Both go through the global
// progress_switches, so a test sets the switches it depends on before it prints.
const std::string data_dir = std::string(GCV_TEST_DATA_DIR) + "/catia5/";

// A command line that reaches most rows of the report.
const std::vector<std::string> busy_line = {
    "simplify_tol", "0.002", "simplify_cylinder", "convert_curves", "dont_convert_surfaces_to_faces", "extend_nurbs",
    "3", "extend_conics", "dont_extend_gen_string", "extend_gencon", "offditto", "mprops", "vol_tol", "2",
    "area_tol", "0.75", "only_prepare_brep", "dont_blank_planes", "hide_construction_planes", "hide_axis_systems",
    "modify_existing_part", "use_products", "assy_products_gco_file", "sub.gco", "revision", "R1", "source",
    "a source text that is longer than fifty-three characters, cut in two", "description_ref", "first line\nsecond",
    "description_inst", "one", "output_type", "a_very_long_output_type", "output_product_type", "Assy", "cascade",
    "create_2d_edge_curves", "makeface_curvelist", "multiple_pipes", "single_open_body", "group_layer", "publish",
    "model_size", "5000", "resolution", "1e-6", "heal_solids", "0.5", "pmi_mod_log", "mods.txt", "use_ref_name",
    "product_leaf_nodes", "sew_skins", "0.01", "skins_angle", "2", "skins_tangency", "sew_ccrvs", "0.02",
    "ccrvs_connexity", "from", "3", "to", "40", "solid_colour", "dont_wash_colour", "single_skins", "merge_skin",
    "mech_body", "knot_tol", "1e-9", "pmax_distance", "0.3", "laydown", "0.4", "plot_surf_check_pts", "hide_pmi",
    "dont_map_layers", "assemble_boolean", "faces", "write_assembly_script", "create_supporting_geometry",
    "auto_cache_name", "close_session", "large_memory_model", "hybrid_parts", "facet_cull", "0.5",
    "reparameterize_both", "name_solids", "relative_dir", "no_error_dialog", "detail_prefix", "P_", "detail_postfix",
    "_S", "default_ditto_name", "parameter_filter", "filter.txt", "hide_entities", "small_curves",
    "link_applied_material", "gumid_xml_file", "gumid.xml", "material_catalog", "cat.CATMaterial",
    "write_failed_faces", "dont_check_edg_psrf_degen", "no_tags", "old_nurbs", "7", "hide_wireframe",
    "part_per_solid", "ignore_mfcl_checks", "show_failed_geometry", "surf_tol", "0", "create_empty_file",
};

class Write_report_test : public Gcv_test {
 protected:
  // The rows after the defaults and the words, as the progress file holds
  // them (an XML file: inside its options section).
  std::string report(std::vector<std::string> words, bool xml) {
    // The words come in by value because argv needs writable char pointers into them. The loop
    // below takes each word by reference; pointers into loop copies would dangle before the parse.
    // The strings must also outlive the options object's use of argv, which they do until this
    // method returns.
    catia5_write_args options;
    options.set_default_write_args();
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // argv holds option words from index 0, with no program name in front. For the defaults the
    // count is 0 and argv.data() may be null.
    options.process_write_args(0, static_cast<int>(argv.size()), argv.data(), 0);
    progress_switches.xml = xml ? 1 : 0;
    open_progress();
    // Opening the progress file may already have put text in it. The length is noted here so that
    // the golden files hold just what print_write_args adds.
    const std::size_t start = progress_text().size();
    // The section state is set by hand, as this test opens no options section itself; the XML
    // golden file therefore holds the rows without a section start written by the test.
    if (xml) xml_section_state = XML_SECTION_OPTIONS;
    options.print_write_args(progress_stream());
    // Slot 29 is compared after printing: null for the defaults, otherwise the description_ref
    // text of busy_line with its line break still in it. A non-empty word list without that text
    // would fail here.
    const std::string text = progress_text().substr(start);
    // What the report wrote stays unchanged in the slots.
    EXPECT_STREQ(options.get_write_arg_char(29), words.empty() ? nullptr : "first line\nsecond");
    return text;
  }
};

TEST_F(Write_report_test, DefaultsText) { expect_golden_file(data_dir + "write_report_defaults.txt", report({}, false)); }
TEST_F(Write_report_test, DefaultsXml) { expect_golden_file(data_dir + "write_report_defaults.xml", report({}, true)); }
TEST_F(Write_report_test, BusyLineText) {
  expect_golden_file(data_dir + "write_report_busy.txt", report(busy_line, false));
}
// The same words as in the text test, so the two golden files show one set of options in two
// forms.
TEST_F(Write_report_test, BusyLineXml) { expect_golden_file(data_dir + "write_report_busy.xml", report(busy_line, true)); }

TEST_F(Write_report_test, OptionsSwitchOffWritesNothing) {
  catia5_write_args options;
  options.set_default_write_args();
  open_progress();
  const std::size_t start = progress_text().size();
  // Turned off after the file is open and its length noted, so an empty remainder shows that
  // print_write_args itself obeys the switch.
  progress_switches.options = 0;
  options.print_write_args(progress_stream());
  EXPECT_EQ(progress_text().substr(start), "");
}

class Write_help_test : public Gcv_test {
 protected:
  // A null topic asks for the user listing, "-advanced" and "-debug" for the other two, and other
  // texts are looked up as keywords. The switch is cleared on each call, which lets a caller check
  // afterwards that the help set it.
  std::vector<std::string> help(const char* topic) {
    catia5_write_args options;
    progress_switches.screen_print = 0;  // the help turns it on itself
    Stdout_capture capture;
    options.print_help_write_args(topic);
    return lines(capture.text());
  }
  // Splits at line breaks and keeps blank rows in the middle, but a break at the very end starts
  // no further row: "a\nb\n" gives two rows and an empty text gives none.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      // Without a further break, end is npos and the count is far too large; substr then stops at
      // the end of the text.
      out.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
  }
  // The keyword column of the rows after the two heading rows (continuation
  // rows left out).
  static std::vector<std::string> keywords(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    // Starting at 2 also covers a text of fewer than two rows: the loop does not run and the list
    // is empty.
    for (std::size_t k = 2; k < rows.size(); ++k) {
      // The key is what stands before the first " : ", less its trailing blanks. A continuation
      // row has blanks alone before its colon, so its key shrinks to nothing and is dropped. A row
      // without " : " would count as a key as a whole.
      std::string key = rows[k].substr(0, rows[k].find(" : "));
      while (!key.empty() && key.back() == ' ') key.pop_back();
      if (!key.empty()) out.push_back(key);
    }
    return out;
  }
};

// Compared whole, so the trailing blanks of both heading rows are part of the expected text.
const char heading[] = "Command Line Option       : T : Usage                                        ";
const char rule[] = "------------------------  : - : -------------------------------------------- ";

// An empty keyword list means that the topic prints the two heading rows and nothing below them.
struct Topic_case {
  const char* topic;
  std::vector<std::string> keywords;
};

// Covers how a topic finds its rows. Sew_Skins finds sew_skins, so letter case does not matter
// there; Use_Part comes back spelled as it was asked; prep_brep leads to only_prepare_brep;
// create_empty_files gives its row twice. Changing the keyword matching can shift any of these.
TEST_F(Write_help_test, RowsByTopic) {
  const Topic_case cases[] = {
      {"Use_Part", {"Use_Part"}},
      {"USE_EXISTING_CATPRODUCTS", {"USE_EXISTING_CATPRODUCTS"}},
      {"dont_use_existing_catpart", {"dont_use_existing_catpart"}},
      {"Modify_CATPart", {"Modify_CATPart"}},
      {"update_catparts", {"update_catparts"}},
      {"Sew_Skins", {"sew_skins <tol>"}},
      {"create_empty_files", {"create_empty_file", "create_empty_file"}},
      {"simplify_crvs", {"simplify_curves"}},
      {"prep_brep", {"only_prepare_brep"}},
      {"hide_plane", {}},
      {"dont_hide_planes", {"dont_blank_planes"}},
      {"offditto", {"off_ditto"}},
      {"-HELP", {}},
      {"reparameterize", {"reparameterize"}},
  };
  for (const Topic_case& c : cases) {
    SCOPED_TRACE(c.topic);
    const std::vector<std::string> rows = help(c.topic);
    // An assertion rather than an expectation, since rows[0] and rows[1] are read next.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], heading);
    EXPECT_EQ(rows[1], rule);
    EXPECT_EQ(keywords(rows), c.keywords);
  }
  // help() sets the switch to 0 before each topic, so the 1 found here was set by the last
  // print_help_write_args call.
  EXPECT_EQ(progress_switches.screen_print, 1);
}

TEST_F(Write_help_test, Listings) {
  const std::vector<std::string> user = keywords(help(nullptr));
  const std::vector<std::string> advanced = keywords(help("-advanced"));
  const std::vector<std::string> debug = keywords(help("-debug"));
  // Compares the whole key with its placeholder: "vol_tol <tol>" matches, "vol_tol" alone would
  // not.
  const auto has = [](const std::vector<std::string>& rows, const std::string& key) {
    for (const std::string& r : rows)
      if (r == key) return true;
    return false;
  };
  for (const char* key : {"create_empty_file", "vol_tol <tol>", "sew_skins <tol>", "show_failed_geometry"}) {
    EXPECT_TRUE(has(user, key)) << key;
    EXPECT_TRUE(has(advanced, key)) << key;
    EXPECT_TRUE(has(debug, key)) << key;
  }
  // User rows the user listing leaves out, and the rows only some listings show.
  for (const char* key : {"dont_prepare_brep", "attribute_file <file>", "attribute_filter_file <file>",
                          "assy_products_gco_file <file>", "debug <int>", "part_number <str>"})
    EXPECT_FALSE(has(user, key)) << key;
  // The debug listing does not contain the advanced one: these keys are in the advanced listing
  // and absent from debug, and the next loop finds keys the other way round.
  for (const char* key : {"use_ref_name", "pmi_mod_log", "heal_solids <tol>", "assy_products_gco_file <file>"}) {
    EXPECT_TRUE(has(advanced, key)) << key;
    EXPECT_FALSE(has(debug, key)) << key;
  }
  for (const char* key : {"debug <int>", "dont_prepare_brep", "output_type <str>", "-murn"}) {
    EXPECT_TRUE(has(debug, key)) << key;
    EXPECT_FALSE(has(advanced, key)) << key;
  }
  EXPECT_TRUE(has(advanced, "part_number <str>"));
  EXPECT_EQ(user.front(), "create_empty_file");
  EXPECT_EQ(debug.front(), "debug <int>");
}

struct Wrap_case {
  std::string description;
  std::vector<std::string> rows;
};

// A break takes the last blank that lets the row fit, and that blank is dropped: "abc " and 45 x
// give "abc" padded with 42 blanks, then the x row. Without such a blank the word is cut at 45, so
// 46 z and " tail" leave "z tail" plus 39 blanks. One blank after 45 characters still costs a
// second, blank row, and an empty description prints one row.
TEST_F(Write_help_test, DescriptionsWrapAt45) {
  const std::string x45(45, 'x');
  const Wrap_case cases[] = {
      {x45, {"key                       : U : " + x45}},
      {x45 + "y", {"key                       : U : " + x45, "                              : y" + std::string(44, ' ')}},
      {"abc " + x45, {"key                       : U : abc" + std::string(42, ' '),
                      "                              : " + x45}},
      {std::string(46, 'z') + " tail", {"key                       : U : " + std::string(45, 'z'),
                                        "                              : z tail" + std::string(39, ' ')}},
      {x45 + " ", {"key                       : U : " + x45, "                              : " + std::string(45, ' ')}},
      {x45 + " tail", {"key                       : U : " + x45, "                              : tail" + std::string(41, ' ')}},
      {"", {"key                       : U : " + std::string(45, ' ')}},
  };
  for (const Wrap_case& c : cases) {
    SCOPED_TRACE(c.description);
    catia5_write_args options;
    // The table row is printed directly here, without print_help_write_args, so the test turns the
    // screen output on itself.
    progress_switches.screen_print = 1;
    Stdout_capture capture;
    options.print_help_read_args_table("key", 'U', c.description.c_str());
    EXPECT_EQ(lines(capture.text()), c.rows);
  }
}

}  // namespace
