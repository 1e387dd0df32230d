// UTF-8 sub-texts, GD&T symbols, the rendered placeholder, duplicate ids
// and empty sub-text lists.
#include "pmi/prep/dim2_chars.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"
#include "tests/pmi/pmi_test.h"
#include "tests/support/stdout_capture.h"

namespace {

// One row holds the bytes to decode, passed with their full length as the count, and what both
// functions must give for them. A result of 0 means decoded and -1 replaced; a gdt of 0 means the
// bytes are no GD&T symbol, as for the euro sign, which still decodes well.
struct Decoding {
  const char* name;
  std::string bytes;
  int result;
  unsigned code;
  int gdt;  // gdt_symbol_code
};

// The 16-bit interface: a character beyond it, and a sequence that is no
// UTF-8, give the replacement character and -1.
const Decoding decodings[] = {
    {"ascii", "A", 0, 'A', 0},
    {"latin1_byte_taken_as_is", "\xB1", 0, 0xB1, 0},
    {"two_bytes", "\xC3\xA9", 0, 0xE9, 0},
    {"gdt_position_symbol", "\xE2\x8C\x96", 0, 0x2316, 0x2316},
    {"gdt_flatness_symbol", "\xE2\x8F\xA5", 0, 0x23E5, 0x23E5},
    {"euro_not_gdt", "\xE2\x82\xAC", 0, 0x20AC, 0},
    {"beyond_16_bits_replaced", "\xF0\x9F\x98\x80", -1, 0xFFFD, 0},
    {"bad_continuation_replaced", "\xE2\x41\x96", -1, 0xFFFD, 0},
    {"lead_of_other_length_replaced", "\xC3\xA9\xA9", -1, 0xFFFD, 0},
    {"overlong_replaced", "\xC0\x80", -1, 0xFFFD, 0},
    {"surrogate_replaced", "\xED\xA0\x80", -1, 0xFFFD, 0},
};

class Utf8Decoding : public Pmi_test, public ::testing::WithParamInterface<Decoding> {};

TEST_P(Utf8Decoding, CodeAndSymbol) {
  const Decoding& d = GetParam();
  // The start value is neither a code in the table nor the replacement character, so a call that
  // leaves the output unwritten fails the comparison.
  unsigned short code = 0x1234;
  const int n = static_cast<int>(d.bytes.size());
  int result = 0;
  int gdt = 0;
  std::string printed;
  {
    // The capture lives only in this block and its text is copied out before the block ends. The
    // expectations come after it, so their failure messages are not printed while the capture
    // exists.
    Stdout_capture capture;
    result = utf8_to_unicode(d.bytes.data(), n, &code);
    gdt = gdt_symbol_code(d.bytes.data(), n);
    printed = capture.text();
  }
  EXPECT_EQ(result, d.result);
  EXPECT_EQ(code, d.code);
  EXPECT_EQ(gdt, d.gdt);
  // With the debug channel on, what was decoded is shown.
  char shown[64];
  // The code is shown in decimal and then in hex: C3 A9 gives " Unicode out = 233 e9".
  std::snprintf(shown, sizeof shown, " Unicode out = %u %x\n", d.code, d.code);
  // Comparing two truth values checks both directions: the line must be there after a success and
  // must be missing after a failure.
  EXPECT_EQ(printed.find(shown) != std::string::npos, d.result == 0) << printed;
  // Both calls above write to the same progress text, so a good sequence must leave it free of
  // this error from either of them.
  const bool reported = progress_text().find("Error - Invalid nbyte value") != std::string::npos;
  EXPECT_EQ(reported, d.result != 0);
}

// Row names become part of the test names, so each must be unique and made of letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Decoding, ::testing::ValuesIn(decodings),
                         [](const auto& info) { return std::string(info.param.name); });

// The first three bytes alone would decode to the position symbol, so it is the count of 5 by
// itself that makes the call fail.
TEST_F(Pmi_test, SequenceCountOutsideOneToFourIsReported) {
  unsigned short code = 0;
  EXPECT_EQ(utf8_to_unicode("\xE2\x8C\x96\x41\x42", 5, &code), -1);
  EXPECT_NE(progress_text().find("Error - Invalid nbyte value 5 for UTF8 to unicode conversion\n"),
            std::string::npos);
}

// The length comes from the lead byte alone. A stray continuation byte such as 0xB1 counts as one
// character, while 0xF8 and 0x00 are reported as errors and still give 3, so a caller can't tell
// an error from the returned length.
TEST_F(Pmi_test, LeadByteLengths) {
  struct Case {
    unsigned char lead;
    int length;
    const char* note;  // the debug line it writes, if any
  } cases[] = {{0x41, 1, nullptr},
               {0xE2, 3, nullptr},
               {0xC3, 2, "INFO : First byte = -61 195 (Outside 3-byte range)\n"},
               {0xF0, 4, "(Outside 3-byte range)"},
               {0xB1, 1, "INFO : assuming ascii (1-byte) special char\n"},
               {0xF8, 3, "Error - Invalid 1st byte in sequence\n"},
               {0x00, 3, "Error - Invalid 1st byte in sequence\n"}};
  for (const Case& c : cases) {
    // Progress text piles up over the loop, so the size before the call marks where this row's own
    // output starts.
    const std::size_t before = progress_text().size();
    EXPECT_EQ(utf8_lead_length(c.lead), c.length) << int(c.lead);
    const std::string note = progress_text().substr(before);
    // A row without a note demands silence, not just the absence of a known message.
    if (c.note)
      EXPECT_NE(note.find(c.note), std::string::npos) << note;
    else
      EXPECT_EQ(note, "");
  }
}

// The length is cut to the bytes left: E2 promises three, but with two left the answer is 2. F8,
// which gives 3 by its lead byte, comes down to 1, and an empty string gives 0.
TEST_F(Pmi_test, SequencesEndWithTheirString) {
  struct Case {
    std::string bytes;
    int left;
    int length;
  } cases[] = {{"\xE2\x8C\x96", 3, 3}, {"\xE2\x8C", 2, 2}, {"\xF0\x9F\x98", 3, 3},
               {"\xF8", 1, 1}, {"A", 1, 1}, {"", 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(utf8_sequence_length(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.left),
              c.length)
        << c.left;
}

// A UTF-8 sub-text of exactly `bytes`, in a buffer of just nchars + 1
// elements, as readers make it.
DIMENSION2* utf8_dimension(const std::vector<std::string>& texts) {
  // The caller owns the dimension and releases it with free_dimension2.
  DIMENSION2* dim = create_dimension2(0);
  std::vector<Gco_dim2_stxt*> stxts;
  // Sub-text j of text 0 is made from texts[j], the index the tests use later.
  for (const std::string& t : texts) stxts.push_back(dim2_utf8_stxt(t, 1));
  add_dim2_text(dim, dim2_text_of(0, stxts, {0.0, 0.0, 0.0}));
  return dim;
}

// Characters are counted, not bytes: "A" and one three-byte symbol are four bytes but 2
// characters. In "AB" followed by a lone E2, the cut sequence still counts as one, which gives 3.
TEST_F(Pmi_test, Utf8CharacterCounts) {
  struct Case {
    std::string bytes;
    int count;
  } cases[] = {
      {"A\xE2\x8C\x96", 2},
      {"\xE3\x81\x82\xE3\x81\x84", 2},
      // Lead bytes that promise more than is left end with the string.
      {"AB\xE2", 3},
      {"ABC\xF0\x9F", 4},
      {"\xF8", 1},
  };
  for (const Case& c : cases) {
    DIMENSION2* dim = utf8_dimension({c.bytes});
    EXPECT_EQ(count_stxt_chars(5, dim, 0, 0), c.count) << c.bytes;
    free_dimension2(&dim);
  }
}

TEST_F(Pmi_test, Utf8CountOfAStoredLengthThatDisagrees) {
  DIMENSION2* dim = utf8_dimension({"A\xE2\x8C\x96"});
  // Only the stored number changes; the buffer keeps its size. Four bytes still fit in two
  // elements, so the whole string can be read within the smaller limit.
  dim->text[0]->stxt[0]->string->nchars = 2;  // the characters, not the bytes
  // Two elements hold the four bytes; the count reads no further.
  EXPECT_EQ(count_stxt_chars(5, dim, 0, 0), 2);
  // The pair in the message is the measured length in bytes, 4, then the stored length, 2. The id
  // is the first argument of the count and serves to name the dimension here.
  EXPECT_NE(progress_text().find("ERROR_???: (gco id=5), dim2->text[0]->stxt[0]->nchars mis-match (4 2)\n"),
            std::string::npos);
  free_dimension2(&dim);
}

TEST_F(Pmi_test, Utf8BytesWithoutTerminatorStayInTheirElements) {
  DIMENSION2* dim = utf8_dimension({"x"});
  Gco_char_string* string = dim->text[0]->stxt[0]->string;
  // The old buffer is released before its pointer is overwritten, and the new one comes from the
  // matching allocator because the dimension takes it over.
  gco_free(string->gco_chars);
  // One element of four bytes, none of them NUL.
  string->gco_chars = static_cast<int*>(gco_malloc(sizeof(int)));
  std::memcpy(string->gco_chars, "AB\xE2\x8C", 4);
  string->nchars = 1;
  // A and B count one each, and E2 8C, cut short by the end of the element, counts as the third.
  // The search for a terminator has to stop after nchars * 4 = 4 bytes.
  EXPECT_EQ(count_stxt_chars(0, dim, 0, 0), 3);
  EXPECT_NE(progress_text().find("nchars mis-match (4 1)"), std::string::npos);
  free_dimension2(&dim);
}

TEST_F(Pmi_test, GdtCharacteristicOfSubTexts) {
  progress_switches.debug = 0;  // nothing decoded is shown
  DIMENSION2* utf8 = utf8_dimension({"\xE2\x8C\x96", "0.1", "\xE2\x82\xAC"});
  // E2 8C 96 carries the bits 2, 0C and 16 (hex): 0x2000 + 0x300 + 0x16 = 0x2316.
  EXPECT_EQ(stxt_gdt_characteristic(0, utf8, 0, 0), 0x2316);
  EXPECT_EQ(stxt_gdt_characteristic(0, utf8, 0, 1), 0);
  EXPECT_EQ(stxt_gdt_characteristic(0, utf8, 0, 2), 0);
  free_dimension2(&utf8);
  // One sub-text alone is no frame row.
  DIMENSION2* lone = utf8_dimension({"\xE2\x8C\x96"});
  EXPECT_EQ(stxt_gdt_characteristic(0, lone, 0, 0), 0);
  free_dimension2(&lone);
  // GCO characters: the last code from 151 to 164.
  DIMENSION2* gco = create_dimension2(0);
  // The codes 150 and 165 lie just outside the range at either end, and 157 and 160 lie inside it,
  // so the later of the two is expected. The empty second sub-text keeps the first from being a
  // lone one.
  add_dim2_text(gco, dim2_text_of(0, {dim2_stxt_codes({150, 157, 'A', 160, 165}, 1),
                                      dim2_stxt_of("", 1)},
                                  {0, 0, 0}));
  EXPECT_EQ(stxt_gdt_characteristic(0, gco, 0, 0), 160);
  EXPECT_EQ(stxt_gdt_characteristic(0, gco, 0, 1), 0);
  EXPECT_EQ(stxt_gdt_characteristic(0, gco, 1, 0), 0);  // no such text
  free_dimension2(&gco);
}

TEST_F(Pmi_test, BlankRenderedPlaceholder) {
  for (Dim2_shape shape : all_dim2_shapes) {
    DIMENSION2* src = build_dimension2_shape(shape);
    DIMENSION2* blank = nullptr;
    // The source is only read: it must not pass as a placeholder afterwards, and both dimensions
    // are freed separately below.
    EXPECT_EQ(create_blank_rendered_dim2(&blank, src), 0);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(is_blank_rendered_dim2(blank), 1) << dim2_shape_name(shape);
    EXPECT_EQ(is_blank_rendered_dim2(src), 0);
    EXPECT_EQ(blank->dim_type, src->dim_type);
    // The dimension type, text origin and height follow the source, while the text type, the font
    // and the lack of graphics are the same for every shape.
    EXPECT_EQ(blank->text[0]->text_type, 11);
    EXPECT_EQ(blank->text[0]->origin.y, src->text[0]->origin.y);
    EXPECT_EQ(blank->text[0]->stxt[0]->params.height, src->text[0]->stxt[0]->params.height);
    EXPECT_STREQ(blank->text[0]->stxt[0]->params.font_name, "Arial");
    EXPECT_EQ(blank->ngraphics, 0);
    // With a terminator symbol it is a placeholder no more.
    add_dim2_line(blank, 0, {0, 0}, {1, 0});
    add_dim2_arrow(blank, 0, {0, 0}, 0.0, 1);
    // The answer depends on the current contents, not on how the dimension was made: the same
    // object gave 1 before the additions.
    EXPECT_EQ(is_blank_rendered_dim2(blank), 0);
    free_dimension2(&blank);
    free_dimension2(&src);
  }
}

TEST_F(Pmi_test, DuplicateIdsRemoved) {
  std::vector<int> values = {5, 3, 5, -1, 3};
  int count = 5;
  // The count is both input and output, and the return value stays 0 even when entries go. Sorted,
  // the values are -1, 3, 3, 5, 5, which leaves three; what lies beyond the new count is not
  // looked at.
  EXPECT_EQ(remove_duplicate_ints(values.data(), &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 3), (std::vector<int>{-1, 3, 5}));
  EXPECT_NE(progress_text().find("2 duplicate integers removed\n"), std::string::npos);
  std::vector<int> distinct = {4, 1, 2};
  count = 3;
  const std::size_t before = progress_text().size();
  // Distinct values are still sorted in place, so callers can't rely on the old order even when
  // nothing is removed and nothing is reported.
  remove_duplicate_ints(distinct.data(), &count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(distinct, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(progress_text().substr(before), "");
}

TEST_F(Pmi_test, EmptySubTextListsCleared) {
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::note);
  // The return value is the number of lists cleared, so a dimension whose texts all have sub-texts
  // gives 0.
  EXPECT_EQ(clear_empty_stxt_lists(dim), 0);
  EXPECT_NE(dim->text[0]->stxt, nullptr);
  Gco_char_block2* empty = dim2_text_of(0, {}, {0, 0, 0});
  // This makes a list that is allocated but belongs to a text without sub-texts. Its two slots are
  // null, so there is nothing in them to release.
  empty->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(2, sizeof(Gco_dim2_stxt*)));
  add_dim2_text(dim, empty);
  EXPECT_EQ(clear_empty_stxt_lists(dim), 1);
  EXPECT_EQ(dim->text[1]->stxt, nullptr);
  // Clearing works text by text, so the filled list of the first text must survive.
  EXPECT_NE(dim->text[0]->stxt, nullptr);
  free_dimension2(&dim);
}

}  // namespace
