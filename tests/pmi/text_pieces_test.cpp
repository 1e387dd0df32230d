// Splitting at line breaks and merging prefixes keep every character in
// its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pmi/pmi_test.h"

namespace {

// The pieces of a text between its line breaks (10 and 13), an empty one
// shown as a blank.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == 10 || c == 13)
      out.emplace_back();
    else
      out.back() += c;
  }
  for (std::string& p : out)
    if (p.empty()) p = " ";
  return out;
}

TEST_F(Pmi_test, LineBreaksSplitIntoConsecutiveLines) {
  const std::string texts[] = {"AB\nCD", "\nAB", "AB\n", "A\r\nB", "\n\n", "A\nB\rC\nD", "\n"};
  for (const std::string& text : texts) {
    Test_block block;
    const int id = add_dimension2(block, build_dimension2_shape(Dim2_shape::note));
    set_codes(dim_of(block, id)->text[0]->stxt[0], std::vector<int>(text.begin(), text.end()));
    EXPECT_EQ(check(block, id), 0) << written;
    const Gco_char_block2* t = dim_of(block, id)->text[0];
    std::vector<std::string> want = pieces(text);
    want.push_back("SECOND");
    ASSERT_EQ(t->nstxt, static_cast<int>(want.size())) << text;
    EXPECT_EQ(t->nlines, t->nstxt);
    for (int j = 0; j < t->nstxt; ++j) {
      EXPECT_EQ(stxt_text(t->stxt[j]), want[j]) << "piece " << j << " of " << text;
      EXPECT_EQ(t->stxt[j]->nline, j + 1);
    }
  }
}

TEST_F(Pmi_test, PrefixesMergeInTextOrder) {
  struct Case {
    std::vector<std::string> prefixes;
    std::vector<std::string> merged;
  } cases[] = {
      {{"A", "B"}, {"AB", " "}},
      {{"M", "", "6", "x1"}, {"M6x1", "", " ", " "}},  // an empty prefix stays empty
      {{"", "Q"}, {"Q", " "}},
  };
  for (const Case& c : cases) {
    Test_block block;
    DIMENSION2* d = build_dimension2_shape(Dim2_shape::linear);
    double x = -30.0;
    for (const std::string& p : c.prefixes) {
      add_dim2_text(d, dim2_text_of(4, {dim2_stxt_of(p, 1)}, {x, 2.0, 0.0}));
      x += 5.0;
    }
    const int id = add_dimension2(block, d);
    EXPECT_EQ(check(block, id), 0) << written;
    for (std::size_t k = 0; k < c.merged.size(); ++k)
      EXPECT_EQ(stxt_text(dim_of(block, id)->text[k + 1]->stxt[0]), c.merged[k]) << k;
  }
}

}  // namespace
