// The companion command line: the quoting of each argument, the filter of
// what is handed on, and the arguments the child really gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/helper_library/subprocess.h"
#include "catia5/utilities/companion_line.h"
#include "tests/support/test_env.h"

namespace {

using Words = std::vector<std::string>;

std::string strscat(const std::string& start, const char* source) {
  std::vector<char> buffer(start.size() + quoted_length(source) + 2, '\0');
  std::memcpy(buffer.data(), start.c_str(), start.size());
  VXC_strscat(buffer.data(), source);
  return buffer.data();
}

std::string strscpy(const char* source) {
  std::vector<char> buffer(quoted_length(source) + 1, 'x');
  VXC_strscpy(buffer.data(), source);
  return buffer.data();
}

TEST(Companion_quoting, ArgumentsQuotedSoTheChildSplitsThemBack) {
  struct Case {
    const char* source;
    const char* written;
  } cases[] = {
      {"plain", "plain"},
      {"/a b/file.gco", "\"/a b/file.gco\""},
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
      {"C:\\my dir\\\\", "\"C:\\my dir\\\\\\\\\""},
      {"x&y", "\"x&y\""},
      {"(a)", "\"(a)\""},
      {"^", "\"^\""},
      {"&\\", "\"&\\\\\""},
      {"tab\there", "\"tab\there\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "a\\\\\\\"b"},
      {"no\\quote\\", "no\\quote\\"},
      {"\\\\server\\share", "\\\\server\\share"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strscpy(c.source), c.written) << c.source;
    EXPECT_EQ(strscat("prog", c.source), std::string("prog ") + c.written) << c.source;
    EXPECT_EQ(split_windows_command_line(strscat("prog", c.source)), (Words{"prog", c.source})) << c.source;
  }
}

// A keyword test like an option class's: "tol" takes a value, "switch"
// stands alone, "both" is an option of both legs.
int sample_test(const char* word, const char* next) {
  if (std::strcmp(word, "tol") == 0) return next ? 2 : 0;
  if (std::strcmp(word, "switch") == 0) return 1;
  if (std::strcmp(word, "both") == 0) return -1;
  return 0;
}

struct Filtered {
  Words handed_on;
  std::string config_path;
  std::uint64_t size;
  std::string appended;
};

Filtered filter(Keyword_test test, int mode, Words words, const char* const* exclude = nullptr) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::vector<std::string> exclude_texts;
  std::vector<char*> exclude_list;
  for (const char* const* e = exclude; e && *e; ++e) exclude_texts.emplace_back(*e);
  for (std::string& e : exclude_texts) exclude_list.push_back(e.data());
  exclude_list.push_back(nullptr);
  Filtered f;
  char* config = nullptr;
  const int end = static_cast<int>(argv.size());
  f.size = command_options_with(test, mode, 0, end, argv.data(), exclude ? exclude_list.data() : nullptr, config,
                                nullptr);
  std::vector<char> out(static_cast<std::size_t>(f.size) + 1, '\0');
  EXPECT_EQ(command_options_with(test, mode, 0, end, argv.data(), exclude ? exclude_list.data() : nullptr, config,
                                 out.data()),
            0u);
  f.appended = out.data();
  f.config_path = config ? config : "";
  std::free(config);
  Words split = split_windows_command_line("prog" + f.appended);
  f.handed_on.assign(split.begin() + 1, split.end());
  return f;
}

TEST(Companion_filter, FrontEndKeywordsAndTheLegsTest) {
  const std::string existing = std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model";
  const char* const exclude[] = {"SURF_TOL", "surf_tol", nullptr};
  struct Case {
    const char* what;
    int mode;
    Words words;
    Words handed_on;
  } cases[] = {
      {"progress file withheld", 1, {"switch", "progress_file", "p.log", "unknown"}, {"unknown"}},
      {"confirm withheld in a write leg", 0, {"confirm", "5", "x"}, {"x"}},
      {"confirm handed on in a read leg", 1, {"confirm", "5"}, {"confirm", "5"}},
      {"publish std", 1, {"3DPDF_PUBLISH", "STD", "x"}, {"x"}},
      {"publish an existing file", 1, {"3dpdf_publish", existing, "x"}, {"x"}},
      {"publish a missing file", 1, {"3DPDF_PUBLISH", "/no/such.pdf"}, {"/no/such.pdf"}},
      {"template dir takes two", 1, {"TEMPLATE_DIR", "d", "f", "third"}, {"third"}},
      {"value keyword at the end", 1, {"x", "TEMPLATE"}, {"x"}},
      {"alone", 1, {"progress_xml", "SMART", "enable_brep", "3dpdf_publish_std", "y"}, {"y"}},
      {"option with a value", 1, {"tol", "0.1", "z"}, {"z"}},
      {"option without its value", 1, {"tol"}, {"tol"}},
      {"both legs falls through", 1, {"both", "q"}, {"both", "q"}},
      {"exclude list", 0, {"SURF_TOL", "surf_tol", "0.2"}, {"0.2"}},
      {"awkward words whole", 1, {"a b", "say \"hi\"", "x&y", "end\\"}, {"a b", "say \"hi\"", "x&y", "end\\"}},
      {"nothing handed on", 1, {"switch", "-o", "out"}, {}},
  };
  for (const Case& c : cases) {
    const Filtered f = filter(sample_test, c.mode, c.words, exclude);
    EXPECT_EQ(f.handed_on, c.handed_on) << c.what;
    EXPECT_GE(f.size, f.appended.size()) << c.what;
    if (c.handed_on.empty()) {
      EXPECT_EQ(f.size, 0u) << c.what;
    }
  }
  EXPECT_EQ(filter(sample_test, 1, {"a", "vx_cfile", "/cfg dir", "b"}).config_path, "/cfg dir");
  EXPECT_EQ(filter(sample_test, 1, {"a", "vx_cfile", "/cfg dir", "b"}).handed_on, (Words{"a", "b"}));
  EXPECT_EQ(filter(sample_test, 1, {"a", "VX_CFILE"}).handed_on, (Words{"a"}));
  // The size covers each word's blank, quotes and escapes exactly.
  EXPECT_EQ(filter(nullptr, 1, {"ab"}).size, 5u);
  EXPECT_EQ(filter(nullptr, 1, {"a\"\"\"b"}).size, std::string(" a\\\"\\\"\\\"b").size());
}

TEST(Companion_filter, OptionClassesOfBothLegs) {
  struct Case {
    const char* what;
    int mode;
    Words words;
    Words handed_on;
  } cases[] = {
      {"read option, progress file, unknown word", 1, {"noshow", "progress_file", "p.log", "unknown_word"},
       {"unknown_word"}},
      {"read option with its value", 1, {"make_face_tol", "0.01", "z"}, {"z"}},
      {"read option in capitals", 1, {"NOSHOW", "z"}, {"z"}},
      {"write option is the companion's in a read leg", 1, {"simplify_tol", "0.1"}, {"simplify_tol", "0.1"}},
      {"confirm in a read leg", 1, {"confirm", "3"}, {"confirm", "3"}},
      {"confirm in a write leg", 0, {"confirm", "3", "x"}, {"x"}},
      {"write options withheld", 0, {"simplify_tol", "0.1", "extend_conic", "w"}, {"w"}},
      {"read option is the companion's in a write leg", 0, {"noshow"}, {"noshow"}},
      {"an option of both legs is handed on", 1, {"mprops", "verbose"}, {"mprops", "verbose"}},
      {"and in a write leg", 0, {"mprops"}, {"mprops"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    char* config = nullptr;
    const int end = static_cast<int>(argv.size());
    const std::uint64_t size = command_options(c.mode, 0, end, argv.data(), nullptr, config, nullptr);
    std::vector<char> out(static_cast<std::size_t>(size) + 1, '\0');
    EXPECT_EQ(command_options(c.mode, 0, end, argv.data(), nullptr, config, out.data()), 0u);
    std::free(config);
    Words split = split_windows_command_line(std::string("prog") + out.data());
    EXPECT_EQ(Words(split.begin() + 1, split.end()), c.handed_on) << c.what;
  }
}

}  // namespace
