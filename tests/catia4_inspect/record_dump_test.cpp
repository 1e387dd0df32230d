// The field printer of the record dumps: the items of a record format, the
// field types, and no field read or printed beyond its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catia4/file/numbers.h"
#include "catia4/inspect/inspect_state.h"
#include "catia4/inspect/record_dump.h"
#include "tests/catia4_inspect/inspect_run.h"
#include "tests/support/catia4/catia4_model_builder.h"

namespace {

std::vector<unsigned char> bytes_of(std::initializer_list<int> v) {
  std::vector<unsigned char> b;
  for (int x : v) b.push_back(static_cast<unsigned char>(x));
  return b;
}

std::vector<unsigned char> text_and_ints() {
  std::vector<unsigned char> b = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  for (uint32_t v = 1; v <= 18; ++v) {
    b.resize(b.size() + 4);
    c4test::put_u32(b, b.size() - 4, v);
  }
  return b;
}

class Field_printer : public Inspect_test {};

TEST_F(Field_printer, items_give_their_lines_and_fields) {
  const std::vector<unsigned char> r = text_and_ints();
  // "c8%18i": one line of eight characters, then eighteen lines of one
  // integer (the count before a letter is lines, the "%" ends the 8).
  EXPECT_EQ(dump_fields(r, "c8%18i"), "ABCDEFGH\n 1\n 2\n 3\n 4\n 5\n 6\n 7\n 8\n 9\n 10\n 11\n 12\n 13\n 14\n 15\n 16\n 17\n 18\n");
  EXPECT_EQ(dump_fields(r, "c8%i18"), "ABCDEFGH\n 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n");
  // A count before the letter gives lines, a number after it fields.
  EXPECT_EQ(dump_fields(r, "4b"), " 65  01000001    \n 66  01000010    \n 67  01000011    \n 68  01000100    \n");
  EXPECT_EQ(dump_fields(r, "8c%3i2"), "A\nB\nC\nD\nE\nF\nG\nH\n 1 2\n 3 4\n 5 6\n");
  EXPECT_EQ(dump_fields(r, "2c3"), "ABC\nDEF\n");
  EXPECT_EQ(dump_fields(r, "c8%i2%s"), "ABCDEFGH\n 1 2\n 0\n");
}

TEST_F(Field_printer, the_hexadecimal_run) {
  const std::vector<unsigned char> r = bytes_of({0, 0, 1, 0x0A, 0, 0, 0, 0});
  EXPECT_EQ(dump_fields(r, "H8"), "10a_\n");
  EXPECT_EQ(dump_fields(r, "H8", false), "(H    0) 10a_\n");
  EXPECT_EQ(dump_fields(bytes_of({0xAB, 0, 0, 0, 0, 0, 0, 5}), "H8"), "ab000000_5\n");
}

TEST_F(Field_printer, prefixes_show_the_letter_and_the_offset_in_its_unit) {
  std::vector<unsigned char> r(24, 0);
  EXPECT_EQ(dump_fields(r, "s2i2d", false), "(s    0) 0 0\n(i    1) 0 0\n(d    1) 0.00000000000000000000\n");
  EXPECT_EQ(dump_fields(r, "c", false), "(c    0) .\n");
}

TEST_F(Field_printer, nothing_beyond_the_record_is_read_or_printed) {
  const std::vector<unsigned char> r = text_and_ints();  // 80 bytes
  // The item that reaches the length ends the dump: the field that would
  // not fit is left out, and so is every later item.
  EXPECT_EQ(dump_fields(r, "c8%i19%b"), "ABCDEFGH\n 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n");
  EXPECT_EQ(dump_fields(r, "c8%17i%d"), dump_fields(r, "c8%17i"));
  const std::string doubles = dump_fields(r, "20d");
  EXPECT_EQ(std::count(doubles.begin(), doubles.end(), '\n'), 10);
  EXPECT_EQ(doubles, dump_fields(r, "10d"));
  // A shorter length than the record: a number beyond it is refused too.
  EXPECT_EQ(dump_fields(r, "3c", true, 3), "A\nB\nC\n");
  EXPECT_EQ(dump_fields(r, "c80", true, 3), "A\n");
  // "S" shows the byte after its field only when the record holds it.
  EXPECT_EQ(dump_fields(bytes_of({1, 6, 6}), "S"), " 1     6     6    \n");
  EXPECT_EQ(dump_fields(bytes_of({1, 7, 6}), "S"), " 1     7     6     262  \n");
  EXPECT_EQ(dump_fields(bytes_of({1, 7}), "S"), " 1     7    \n");
}

TEST_F(Field_printer, numbers_beyond_the_record_or_an_int_are_refused) {
  const std::vector<unsigned char> r = text_and_ints();
  EXPECT_EQ(dump_fields(r, "99999999999b"), dump_fields(r, "b"));
  EXPECT_EQ(dump_fields(r, "81c"), dump_fields(r, "c"));
  EXPECT_EQ(dump_fields(r, "c99999999999999999999"), dump_fields(r, "c"));
  EXPECT_EQ(dump_fields(r, "z81"), dump_fields(r, "z"));
  // Fields of no bytes print nothing.
  EXPECT_EQ(dump_fields(r, "z0b"), dump_fields(r, "b"));
  EXPECT_EQ(dump_fields(r, "80c0b"), dump_fields(r, "b"));
}

TEST_F(Field_printer, an_unknown_letter_is_named_once_and_the_dump_goes_on) {
  const std::vector<unsigned char> r = text_and_ints();
  EXPECT_EQ(dump_fields(r, "5q%2c"), "Unknown format option q\nA\nB\n");
  EXPECT_EQ(dump_fields(r, "q", false), "(qUnknown format option q\n");
}

TEST_F(Field_printer, groups_with_their_readings) {
  std::vector<unsigned char> r(16, 0);
  c4test::put_u32(r, 0, 0x41424344);
  c4test::put_u32(r, 4, 0xFFFFFFFF);
  EXPECT_EQ(dump_fields(r, "z"), " ABCD  65  66  67  68  16706  17220  1094861636     12.1414 2.39374e+06\n");
  EXPECT_EQ(dump_fields(r, "y"), " ABCD        65  66  67  68                        \n");
  // The 8-byte reading on lines of an offset of a multiple of 8 and on the
  // odd lines; no reading that would leave the record.
  EXPECT_EQ(dump_fields(r, "4z4"),
            " ABCD  65  66  67  68  16706  17220  1094861636     12.1414 2.39374e+06\n"
            " .... 255 255 255 255  65535  65535          -1        -nan\n"
            " ....   0   0   0   0      0      0           0           0           0\n"
            " ....   0   0   0   0      0      0           0           0\n");
  EXPECT_EQ(dump_fields(r, "2Z3"),
            " ABC   65  66  67      16706  17220  1094861636     12.1414 2.39374e+06\n"
            " D..   68 255 255      17663  65535  1157627903        2048 2.41785e+24\n");
  EXPECT_EQ(dump_fields(r, "z8%z1%Z1"),
            " ABCD....  65  66  67  68 255 255 255 255 2.39374e+06\n"
            " .      0            \n"
            " .      0            \n");
}

TEST_F(Field_printer, the_mvs_form_shows_ebcdic_text_and_keeps_the_stored_values) {
  set_model_form_mvs(1);
  std::vector<unsigned char> r = c4test::ebcdic_bytes("ABCD");
  r.resize(8, 0);
  const std::string z = dump_fields(r, "z");
  EXPECT_EQ(z.substr(0, 22), " ABCD 193 194 195 196 ");
  EXPECT_EQ(dump_fields(bytes_of({0xC1}), "e"), "A\n");
  EXPECT_EQ(dump_fields(bytes_of({0xC1}), "c"), ".\n");
  set_model_form_mvs(0);
  EXPECT_EQ(dump_fields(bytes_of({0xC1}), "e"), "A\n");
}

}  // namespace
