// The keyword reference pages under docs/keywords/ are the ones the keyword
// tables make.  After a change to a table, write the pages again with
//   GCV_WRITE_KEYWORD_PAGES=1 build/test/tests/runtime_tests --gtest_filter='KeywordReference*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/options/keyword_reference.h"

namespace {

const std::filesystem::path pages = std::filesystem::path(GCV_TEST_DATA_DIR).parent_path().parent_path() / "docs" / "keywords";

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(KeywordReference, PagesMatchTheTables) {
  const bool write = std::getenv("GCV_WRITE_KEYWORD_PAGES") != nullptr;
  for (int k = 0; k < PROGRAM_COUNT; ++k) {
    const auto program = static_cast<Translator_program>(k);
    const std::filesystem::path file = pages / keyword_reference_file(program);
    const std::string page = keyword_reference_page(program);
    if (write) {
      std::filesystem::create_directories(pages);
      std::ofstream(file, std::ios::binary) << page;
    }
    EXPECT_EQ(read_text(file), page) << file << " is stale: write the pages again (see the top of this test)";
  }
}

// A page names every spelling the parser accepts, with how it is compared.
TEST(KeywordReference, PageShowsSpellingsAndValues) {
  const std::string page = keyword_reference_page(Translator_program::catia4_to_gco);
  EXPECT_NE(page.find("# Keywords of `cvfil_gcv`"), std::string::npos);
  EXPECT_NE(page.find("    cvfil_gcv <file 1> <file 2> [keywords ...]"), std::string::npos);
  EXPECT_NE(page.find("| `progress_file` | as written or in capitals | a file name of at most 2055 characters |"),
            std::string::npos);
  EXPECT_NE(page.find("| `scale` | as written or in capitals | a number, above 0 |"), std::string::npos);
  EXPECT_NE(page.find("| `from` | as written or in capitals | a whole number, at least 0 |"), std::string::npos);
  EXPECT_NE(page.find("any argument that begins with it"), std::string::npos);
}
