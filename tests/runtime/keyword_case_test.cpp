// Every keyword of every table, parsed in a program that takes its family:
// in capitals it acts exactly as in lower case (or, for the spellings that
// are accepted only as written, not at all), whether it comes with a value
// or last on the line; with letters after it, it acts as itself only where
// its row matches by prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/confirm.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/catia5_handover.h"
#include "runtime/options/command_line.h"
#include "runtime/options/entity_masks.h"
#include "runtime/options/keyword_table.h"
#include "tests/runtime/command_line_support.h"

namespace {
class Silent_options : public Catia5_handover {
 public:
  void set_defaults() override {}
  void set_option(int, int) override {}
  void process_args(int, char**, int) override {}
  void print_rows() override {}
  void print_help() override {}
  void print_usage(const char*) override {}
  int read_config_file(std::string&, const char*, std::vector<std::string>&) override { return 0; }
};

std::string in_capitals(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// What a parse leaves behind.
struct Parse_state {
  int result;
  std::string output;
  Run_settings settings;
  Progress_switches switches;
  std::string progress_path;
  int append;
  int status;
  int error_flag;
  int noshow;
  int text_class;
  int confirm;

  // Messages may quote the keyword as it was typed: the output is compared
  // without regard to case.
  bool operator==(const Parse_state& o) const {
    return result == o.result && in_capitals(output) == in_capitals(o.output) &&
           settings == o.settings && std::memcmp(&switches, &o.switches, sizeof switches) == 0 &&
           progress_path == o.progress_path && append == o.append && status == o.status &&
           error_flag == o.error_flag && noshow == o.noshow && text_class == o.text_class &&
           confirm == o.confirm;
  }
};

bool is_front_end(Translator_program p) {
  return p == Translator_program::catia5_to_nx || p == Translator_program::catia5_to_gco ||
         p == Translator_program::nx_to_catia5 || p == Translator_program::gco_to_catia5;
}

Parse_state parse_line(Translator_program program, const std::vector<std::string>& keywords) {
  reset_run_state();
  std::vector<std::string> args = {program_deliverable(program), "in.file", "out.file", "TITLE"};
  args.insert(args.end(), keywords.begin(), keywords.end());
  Argument_list list(args);
  std::string mask_file;
  Silent_options options;
  testing::internal::CaptureStdout();
  int result = is_front_end(program)
                   ? parse_command_line(program, list.argc(), list.argv(), mask_file, options, true)
                   : parse_command_line(program, list.argc(), list.argv(), mask_file);
  std::string output = testing::internal::GetCapturedStdout();
  return {result,
          output,
          run_settings,
          progress_switches,
          progress_file_path,
          progress_append,
          run_status,
          run_error_flag,
          entity_masks.noshow,
          entity_masks.classes[MASK_TEXT],
          confirm_number};
}

// The state with the parse's warning on an unknown argument taken out of its
// output; the warning must be there (the CATIA V5 front ends leave unknown
// arguments to their option object and name none).
Parse_state without_unknown_warning(Translator_program program, Parse_state state,
                                    const std::string& argument) {
  if (is_front_end(program)) return state;
  const std::string line = "Warning - unknown argument '" + argument + "' ignored\n";
  const size_t at = state.output.find(line);
  EXPECT_NE(at, std::string::npos) << argument << " is not named as unknown in:\n" << state.output;
  if (at != std::string::npos) state.output.erase(at, line.size());
  return state;
}

std::vector<std::string> words_of(const Keyword_row& row) {
  std::vector<std::string> words;
  std::string all = row.words;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find(' ', at);
    if (end == std::string::npos) end = all.size();
    if (end > at) words.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The spellings that are accepted only as written, listed here apart from
// the tables so that a table row marked the wrong way is seen.
const std::vector<std::string> exact_spellings = {
    "draw_wr_geo", "DRAW_WR_geo", "assembly_info_file", "cad_prop_map_file", "check_stub",
    "CHECK_stub", "no_check_stub", "NO_CHECK_stub", "ascii", "binary", "gcv_prep", "GCV_prep",
    "dxn_prep", "DXN_PREP", "-h", "-help", "-config", "-z", "-o", "-output_file", "-v",
    "-AddReadLegProgressFile", "-append_progress", "-solidworks2013", "-catia5",
};

bool is_exact(const std::string& word) {
  return std::find(exact_spellings.begin(), exact_spellings.end(), word) != exact_spellings.end();
}

// The spellings that match every argument beginning with them, listed here
// apart from the tables as the exact ones are.
const std::vector<std::string> prefix_spellings = {
    "map_fig", "mapfig", "map_font", "mapfont", "order_domain", "orderdomain",
    "pdegen", "group_pipes", "group_pipelines", "ungroup_pipelines", "use_axs_txt_name",
    "use_axs_name", "pipeline_layer", "cnode", "ppoint", "prop", "from_ug",
};

bool is_prefix(const std::string& word) {
  return std::find(prefix_spellings.begin(), prefix_spellings.end(), word) !=
         prefix_spellings.end();
}

// The listed prefix spelling that an argument begins with (as written or in
// capitals), empty when none.
std::string prefix_of(const std::string& argument) {
  for (const std::string& p : prefix_spellings) {
    if (argument.size() < p.size()) continue;
    const std::string head = argument.substr(0, p.size());
    if (head == p || head == in_capitals(p)) return p;
  }
  return "";
}

struct Family {
  const char* name;
  Keyword_table table;
  Translator_program program;
};

// Every keyword family with a program that takes it.
std::vector<Family> all_families() {
  return {
      {"common", common_keywords(), Translator_program::catia4_to_nx},
      {"JT units", jt_units_keywords(), Translator_program::gco_to_jt},
      {"progress", progress_keywords(), Translator_program::catia4_to_nx},
      {"CATIA V4 reader", catia4_reader_keywords(), Translator_program::catia4_to_nx},
      {"NX writer", nx_writer_first_keywords(), Translator_program::catia4_to_nx},
      {"NX writer, last group", nx_writer_other_keywords(), Translator_program::gco_to_parasolid},
      {"property map", prop_map_keywords(), Translator_program::gco_to_jt},
      {"Parasolid", parasolid_keywords(), Translator_program::gco_to_parasolid},
      {"facetting", facet_keywords(), Translator_program::gco_to_catia4},
      {"NX reader", nx_reader_keywords(), Translator_program::nx_to_catia4},
      {"CATIA V4 writer", catia4_writer_keywords(), Translator_program::gco_to_catia4},
      {"GCO writer", gco_writer_keywords(), Translator_program::catia5_to_gco},
      {"source system", source_system_keywords(), Translator_program::gco_to_jt},
      {"JT source", jt_source_keywords(), Translator_program::gco_to_catia5},
      {"3D PDF side output", pdf_side_keywords(), Translator_program::catia5_to_nx},
      {"JT writer", jt_writer_keywords(), Translator_program::gco_to_jt},
  };
}

TEST_F(Command_line_test, EveryKeywordInBothCases) {
  std::vector<std::string> exact_seen;
  for (const Family& f : all_families()) {
    EXPECT_FALSE(f.table.empty()) << f.name;
    for (const Keyword_row& row : f.table) {
      for (const std::string& word : words_of(row)) {
        if (is_exact(word)) exact_seen.push_back(word);
        const std::string upper = in_capitals(word);
        for (const std::vector<std::string>& tail :
             {std::vector<std::string>{"2", "quiet"}, std::vector<std::string>{}}) {
          SCOPED_TRACE(std::string(f.name) + ": " + word + (tail.empty() ? " (last)" : ""));
          std::vector<std::string> lower_line = {word}, upper_line = {upper};
          lower_line.insert(lower_line.end(), tail.begin(), tail.end());
          upper_line.insert(upper_line.end(), tail.begin(), tail.end());
          if (upper == word) continue;
          const Parse_state lower_state = parse_line(f.program, lower_line);
          const Parse_state upper_state = parse_line(f.program, upper_line);
          const std::vector<std::string> spellings = words_of(row);
          const bool upper_listed =
              std::find(spellings.begin(), spellings.end(), upper) != spellings.end();
          if (is_exact(word) && !upper_listed) {
            // Only "quiet" of the tail may act.
            Parse_state expected = parse_line(f.program, tail);
            EXPECT_TRUE(without_unknown_warning(f.program, upper_state, upper) == expected);
          } else {
            EXPECT_TRUE(lower_state == upper_state);
          }
        }
      }
    }
  }
  // Every spelling of the list is in a table.
  for (const std::string& word : exact_spellings)
    EXPECT_NE(std::find(exact_seen.begin(), exact_seen.end(), word), exact_seen.end()) << word;
}

// A word with letters after it: every row marked as a prefix takes it as the
// word itself (in capitals too), and every other row refuses it, so that the
// argument then means what the longer word means to the other rows: a
// prefix spelling it begins with, or nothing at all.
TEST_F(Command_line_test, OnlyPrefixRowsTakeAWordWithASuffix) {
  std::vector<std::string> prefix_seen;
  for (const Family& f : all_families()) {
    for (const Keyword_row& row : f.table) {
      for (const std::string& word : words_of(row)) {
        const bool prefix = is_prefix(word);
        if (prefix) prefix_seen.push_back(word);
        std::vector<std::pair<std::string, std::string>> spellings = {{word, "xyz"}};
        if (!is_exact(word) && in_capitals(word) != word)
          spellings.push_back({in_capitals(word), "XYZ"});
        for (const auto& [spelling, suffix] : spellings) {
          const std::string longer = spelling + suffix;
          SCOPED_TRACE(std::string(f.name) + ": " + longer);
          EXPECT_EQ(keyword_matches(row, longer.c_str()), prefix);
          for (const std::vector<std::string>& tail :
               {std::vector<std::string>{"2", "quiet"}, std::vector<std::string>{}}) {
            std::vector<std::string> line = {longer}, expected_line;
            if (prefix) {
              expected_line = {spelling};
            } else if (const std::string p = prefix_of(longer); !p.empty()) {
              expected_line = {p};
            }
            const bool unknown = expected_line.empty();
            line.insert(line.end(), tail.begin(), tail.end());
            expected_line.insert(expected_line.end(), tail.begin(), tail.end());
            Parse_state state = parse_line(f.program, line);
            if (unknown) state = without_unknown_warning(f.program, state, longer);
            // A refused value names its keyword as it was typed.
            const std::string typed = "of '" + longer + "'";
            for (size_t at; prefix && (at = state.output.find(typed)) != std::string::npos;)
              state.output.replace(at, typed.size(), "of '" + spelling + "'");
            EXPECT_TRUE(state == parse_line(f.program, expected_line))
                << (tail.empty() ? "last on the line" : "with a value after it");
          }
        }
      }
    }
  }
  // Every spelling of the list is a row of a table.
  for (const std::string& word : prefix_spellings)
    EXPECT_NE(std::find(prefix_seen.begin(), prefix_seen.end(), word), prefix_seen.end()) << word;
}

}  // namespace
