// The layout of CATIA V4 assembly files: header, block table, the part
// occurrences of the structure area and the mends of faulty values.
#include "catia4/read/assembly_file.h"

#include <gtest/gtest.h>

#include "catia4/file/numbers.h"

#include "catia4/file/input_kind.h"
#include "tests/support/catia4/catia4_assembly_builder.h"
#include "tests/support/test_env.h"

namespace {

// Fixture that reads assembly files from bytes in memory. parse() runs the two stages in order:
// the layout finds the areas of the file, and only a good layout goes on to the part occurrences.
// Both stages report to the progress log opened in SetUp, which the tests search for messages.
class Assembly_file_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
  // The two results stay apart so that a test can tell which stage refused the file. When the
  // layout fails, the list is empty and status keeps the value the caller gave it.
  std::vector<Assembly_part> parse(const std::vector<unsigned char>& f, int& status, int& layout_result) {
    Assembly_layout layout;
    layout_result = read_assembly_layout(f, "a.asm", layout);
    if (layout_result != 0) return {};
    return parse_assembly_structure(layout, f, status);
  }
};

// Nine matrix reals row by row, then the shift. The first row (0, 2, 0) has length 2, so this is a
// quarter turn about z, scaled by 2 and moved by (10, 20, 30).
const std::vector<double> kPlace = {0, 2, 0, -2, 0, 0, 0, 0, 2, 10, 20, 30};

TEST_F(Assembly_file_test, ReadsEachOccurrence) {
  Catia4_assembly_builder b("TOPCODE");
  b.add_part("BRACKET", "bracket.1", kPlace, "/parts/bracket.model");
  b.add_part("SUB", "sub.1", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5}, "sub.asm", "SUBCODE");
  const std::string path = temp_path("top.asm");
  ASSERT_TRUE(b.write(path));
  EXPECT_EQ(detect_catia_file_type(path.c_str(), 0), CATIA_INPUT_ASSEMBLY);

  // Both start at 1 so that the 0 expected below must have been written by the reader.
  int status = 1, layout = 1;
  const auto parts = parse(b.bytes(), status, layout);
  ASSERT_EQ(layout, 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].product_name, "BRACKET");
  EXPECT_EQ(parts[0].instance_name, "bracket.1");
  EXPECT_EQ(parts[0].location, "/parts/bracket.model");
  EXPECT_EQ(parts[0].code, "");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(parts[0].transform[i], kPlace[i]) << i;
  EXPECT_EQ(parts[1].product_name, "SUB");
  EXPECT_EQ(parts[1].location, "sub.asm");
  EXPECT_EQ(parts[1].code, "SUBCODE");
  EXPECT_EQ(parts[1].transform[11], 5);

  double scale, m[9], t[3];
  // The scale is taken out of the matrix: 2 becomes m[1] = 1 and -2 becomes m[3] = -1. The shift
  // is not divided, so t[2] stays 30.
  assembly_placement(parts[0], scale, m, t);
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(m[1], 1);
  EXPECT_EQ(m[3], -1);
  EXPECT_EQ(t[2], 30);
}

// Both layouts of a product's name, with reals in either number form.
TEST_F(Assembly_file_test, ProductNameLayoutsAndIbmReals) {
  for (int layout : {0, 1}) {
    for (bool ibm : {false, true}) {
      SCOPED_TRACE(testing::Message() << "layout " << layout << (ibm ? " ibm" : " ieee"));
      Catia4_assembly_builder b("TOPCODE");
      b.set_product_layout(layout);
      b.set_ibm_reals(ibm);
      b.add_part("BRACKET", "bracket.1", kPlace, "bracket.model");
      // The number form is global state and must match the form the builder wrote before parse
      // runs. It is put back ahead of the ASSERT, which could leave the test early and keep the
      // wrong form set for later tests.
      set_model_form_mvs(ibm ? 1 : 0);
      int status = 1, layout_result = 1;
      const auto parts = parse(b.bytes(), status, layout_result);
      set_model_form_mvs(0);
      ASSERT_EQ(parts.size(), 1u);
      EXPECT_EQ(parts[0].product_name, "BRACKET");
      for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(parts[0].transform[i], kPlace[i]) << i;
    }
  }
}

TEST_F(Assembly_file_test, ReadsASinglePartFile) {
  Catia4_assembly_builder b("ONE");
  b.single_part("SHAFT", "shaft.model");
  int status = 1, layout = 1;
  const auto parts = parse(b.bytes(), status, layout);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(parts[0].product_name, "SHAFT");
  EXPECT_EQ(parts[0].location, "shaft.model");
  EXPECT_EQ(parts[0].code, "");
  EXPECT_EQ(parts[0].transform[0], 1);
  EXPECT_EQ(parts[0].transform[9], 0);
}

TEST_F(Assembly_file_test, ShortTransformationsAreIdentity) {
  struct Case {
    std::vector<double> reals;
    bool warned;
    double first, last;
  } cases[] = {
      {{2, 0, 0, 0, 2, 0, 0, 0, 2, 7, 8, 9, 99, 98}, false, 2, 9},  // 13 or 14: the first 12
      {{2, 0, 0, 0, 2, 0, 0, 0, 2}, true, 1, 0},                    // matrix only
      {{5, 5}, true, 1, 0},
      {{}, true, 1, 0},
  };
  // Twelve reals are the least that count as a placement. With fourteen, entry 11 is 9 and the
  // extra 99 and 98 are dropped. With nine, the given matrix is dropped too, so the first entry is
  // 1 and not 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reals.size());
    Catia4_assembly_builder b;
    b.add_part("P", "p.1", c.reals, "p.model");
    // The log grows from case to case. Searching from its present length keeps the warning of one
    // case from satisfying the next.
    const size_t before = progress_text().size();
    int status = 1, layout = 1;
    const auto parts = parse(b.bytes(), status, layout);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].transform[0], c.first);
    EXPECT_EQ(parts[0].transform[11], c.last);
    EXPECT_EQ(progress_text().find("identity placement used", before) != std::string::npos, c.warned);
  }
}

TEST_F(Assembly_file_test, AZeroFirstRowIsPlacedUnscaled) {
  Assembly_part part;
  // A first row of length 0 gives no scale to divide by, so 1 is used and the second row passes
  // through with m[4] = 1. The shift is kept.
  const double t[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
  std::copy(t, t + 12, part.transform);
  part.instance_name = "flat.1";
  double scale = 0, m[9], tr[3];
  assembly_placement(part, scale, m, tr);
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(m[4], 1);
  EXPECT_EQ(tr[0], 4);
  EXPECT_NE(progress_text().find("flat.1 has a first row of length 0"), std::string::npos);
}

TEST_F(Assembly_file_test, BadLengthsAndReferencesAreRefused) {
  Catia4_assembly_builder good;
  good.add_part("P", "p.1", kPlace, "p.model");
  const auto bytes = good.bytes();
  // Gives a copy of the good file with one 32-bit word replaced, high byte first. The word must
  // lie wholly inside the file.
  auto with_word = [&](size_t at, uint32_t v) {
    auto f = bytes;
    f[at] = static_cast<unsigned char>(v >> 24);
    f[at + 1] = static_cast<unsigned char>(v >> 16);
    f[at + 2] = static_cast<unsigned char>(v >> 8);
    f[at + 3] = static_cast<unsigned char>(v);
    return f;
  };
  // S is 16, so the structure length changed below is the word at byte 96. Read as signed,
  // 0xfffffff0 is -16 and 0xffffff00 is -256.
  const size_t S = 4 + 8 + 4;
  struct Case {
    const char* what;
    std::vector<unsigned char> file;
    const char* message;
  } cases[] = {
      {"short", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 40), "too short"},
      {"L1 huge", with_word(32, 0x7fffffff), "header lengths"},
      {"L2 negative", with_word(36, 0xffffff00), "header lengths"},
      {"T beyond the end", with_word(S + 80, 0x00ffffff), "structure length"},
      {"T negative", with_word(S + 80, 0xfffffff0), "structure length"},
      {"no block table", std::vector<unsigned char>(bytes.begin(), bytes.end() - 16 * 7 - 8), "block table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = progress_text().size();
    int status = 0, layout = 0;
    EXPECT_TRUE(parse(c.file, status, layout).empty());
    EXPECT_EQ(layout, -1);
    EXPECT_NE(progress_text().find(c.message, before), std::string::npos) << progress_text().substr(before);
  }
  // A record offset that points outside the file: the occurrence is refused.
  auto far = bytes;
  // The table's eight entries of 16 bytes end the file. A high byte of 0x7f makes each offset at
  // least 0x7f000000, far past the end. The table itself is still in place, so the layout is
  // accepted and only the parse fails.
  const size_t table = far.size() - 16 * 8;
  for (size_t e = table; e < far.size(); e += 16) far[e + 4] = 0x7f;
  int status = 0, layout = 0;
  EXPECT_TRUE(parse(far, status, layout).empty());
  EXPECT_EQ(layout, 0);
  EXPECT_EQ(status, -1);
  EXPECT_NE(progress_text().find("Error failed to find transformation block offset"), std::string::npos);
}

// Every truncation and every single damaged byte of a good file is read
// without touching memory outside it (the sanitizers watch).
TEST_F(Assembly_file_test, DamagedFilesStayInBounds) {
  Catia4_assembly_builder b("CODE");
  b.add_part("P", "p.1", kPlace, "p.model");
  b.add_part("Q", "q.1", kPlace, "q.asm", "QC");
  const auto bytes = b.bytes();
  for (size_t n = 0; n < bytes.size(); ++n) {
    int status = 0, layout = 0;
    const auto parts =
        parse(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)), status, layout);
    // Cut before the table's last two entries, the second occurrence (its
    // records last in the table) is incomplete.
    if (n + 16 < bytes.size()) {
      // The longest cut that gets here is 17 bytes short: it loses the whole last entry and one
      // byte of the entry before it. Longer files have no count to meet.
      EXPECT_LT(parts.size(), 2u) << n;
    }
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (unsigned char v : {0x00, 0xff, 0x1c, 0x19}) {
      auto f = bytes;
      f[i] = v;
      int status = 0, layout = 0;
      // A damaged file may still give parts, so their number is left open. A location cannot be as
      // long as the file that also holds the header and the table.
      for (const Assembly_part& p : parse(f, status, layout)) EXPECT_LT(p.location.size(), f.size());
    }
  }
}

}  // namespace
