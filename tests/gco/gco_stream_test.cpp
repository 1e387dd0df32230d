// The .gco value kinds: their bytes in both forms, the ASCII line rules,
// values that straddle binary blocks, and the reader's checks on counts and
// lengths.

#include "gco/file/gco_stream.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "tests/support/gco_stream_support.h"
#include "tests/support/test_env.h"

namespace {

using Writer = Gco_value_writer;

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A value of a line-rule case: an int or a text.
using Value = std::variant<int, std::string>;

std::string letters(int n, char first = 'a') {
  std::string s;
  for (int k = 0; k < n; ++k) s += static_cast<char>(first + k % 26);
  return s;
}

// The next value of a xorshift generator of the given state.
std::uint64_t next_random(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

}  // namespace

class GcoStreamTest : public Gcv_test {
 protected:
  // The bytes that `write` puts after the magic.
  std::string write_values(int form, const Writer& write) {
    const std::string path = temp_path(form == GCO_FORM_ASCII ? "values.gco" : "values.bgco");
    const std::string bytes = write_gco_values(path, form, write);
    EXPECT_GE(bytes.size(), 8u);
    return after_magic(bytes);
  }

  std::string write_file(const std::string& name, const std::string& bytes) {
    return write_bytes_file(temp_path(name), bytes);
  }
};

// ---- golden bytes of every value kind ------------------------------------------

TEST_F(GcoStreamTest, EveryValueKindHasItsAsciiTextAndBinaryBytes) {
  struct Case {
    const char* name;
    Writer write;
    const char* ascii;
    const char* binary;
  };
  const std::vector<Case> cases = {
      {"int", [](gco_stream* s) { return put_int(s, 9); }, ",9", "00 00 00 09"},
      {"negative int", [](gco_stream* s) { return put_int(s, -1); }, ",-1", "FF FF FF FF"},
      {"int limits", [](gco_stream* s) { return put_int(s, INT_MIN) | put_int(s, INT_MAX); },
       ",-2147483648,2147483647", "80 00 00 00 7F FF FF FF"},
      {"short sign-extended", [](gco_stream* s) { return put_short(s, -2); }, ",-2",
       "FF FF FF FE"},
      {"char", [](gco_stream* s) { return put_char(s, 'm'); }, ",109", "6D"},
      {"char above 127", [](gco_stream* s) { return put_char(s, static_cast<char>(0xC8)); },
       ",-56", "C8"},
      {"double one", [](gco_stream* s) { return put_double(s, 1.0); }, ",1",
       "3F F0 00 00 00 00 00 00"},
      {"double tenth", [](gco_stream* s) { return put_double(s, 0.1); }, ",0.1",
       "3F B9 99 99 99 99 99 9A"},
      {"double needing 17 digits", [](gco_stream* s) { return put_double(s, 0.1 + 0.2); },
       ",0.30000000000000004", "3F D3 33 33 33 33 33 34"},
      {"negative zero", [](gco_stream* s) { return put_double(s, -0.0); }, ",-0",
       "80 00 00 00 00 00 00 00"},
      {"chars", [](gco_stream* s) { return put_chars(s, "abc"); }, ",3,abc",
       "00 00 00 03 61 62 63"},
      {"empty chars", [](gco_stream* s) { return put_chars(s, ""); }, ",0,", "00 00 00 00"},
      {"null chars", [](gco_stream* s) { return put_chars(s, nullptr); }, ",0,", "00 00 00 00"},
      {"raw bytes", [](gco_stream* s) { return put_bytes(s, "xy", 2); }, "xy", "78 79"},
      {"marker", [](gco_stream* s) { return put_entity_marker(s, 0); }, ",#0", "23 00 00 00"},
      {"marker keeps 24 bits",
       [](gco_stream* s) { return put_entity_marker(s, 0x1234567); }, ",#19088743",
       "23 23 45 67"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(write_values(GCO_FORM_ASCII, c.write), std::string(c.ascii) + "\n");
    EXPECT_EQ(hex_bytes(write_values(GCO_FORM_BINARY, c.write)), c.binary);
  }
}

TEST_F(GcoStreamTest, MagicOpensEachForm) {
  const std::string a = temp_path("a.gco");
  const std::string b = temp_path("b.gco");
  gco_stream s;
  ASSERT_EQ(open_gco_file(a.c_str(), GCO_FORM_ASCII, &s), 0);
  EXPECT_EQ(s.capacity, 80);
  EXPECT_EQ(s.marker, '#');
  ASSERT_EQ(close_gco_file(&s), 0);
  ASSERT_EQ(open_gco_file(b.c_str(), 7, &s), 0);  // anything but 1 is binary
  EXPECT_EQ(s.form, GCO_FORM_BINARY);
  EXPECT_EQ(s.capacity, 800);
  ASSERT_EQ(close_gco_file(&s), 0);
  EXPECT_EQ(read_whole_file(a), "VXC GCO \n");
  EXPECT_EQ(read_whole_file(b), "vxc gco ");
}

TEST_F(GcoStreamTest, DoublesAreExactTextInTheCLocaleWhateverTheProcessLocale) {
  const char* comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
  const char* set = nullptr;
  for (const char* name : comma_locales)
    if ((set = std::setlocale(LC_ALL, name))) break;
  if (!set) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  const std::string text =
      write_values(GCO_FORM_ASCII, [](gco_stream* s) { return put_double(s, 1.5); });
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(text, ",1.5\n");
}

TEST_F(GcoStreamTest, DoublesReadBackBitForBitInBothForms) {
  const std::vector<double> values = {0.1,     1.0 / 3.0, 0.1 + 0.2, 1e300,   -0.0,
                                      5e-324,  DBL_MAX,   -DBL_MIN,  2.5e-17, 123456789012345678.0,
                                      HUGE_VAL, -HUGE_VAL};
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    const std::string path = temp_path("d.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    for (double v : values) ASSERT_EQ(put_double(&s, v), 0);
    ASSERT_EQ(close_gco_file(&s), 0);
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    for (double v : values) {
      double back = 42.0;
      ASSERT_EQ(get_double(&s, &back), 0);
      EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v << " form " << form;
    }
    double more = 0;
    EXPECT_NE(get_double(&s, &more), 0);
    close_gco_read(&s);
  }
  // The shorter text is used whenever it is exact.
  const std::string text = write_values(GCO_FORM_ASCII, [](gco_stream* s) {
    return put_double(s, 1.0 / 3.0) | put_double(s, DBL_MAX) | put_double(s, 5e-324);
  });
  EXPECT_EQ(text, ",0.3333333333333333,1.7976931348623157e+308,4.940656458412465e-324\n");
}

// The ASCII text of a double is "%.16g" when that reads back to the same
// double, else "%.17g": checked against the C library's printf over exact
// and inexact decimals, whole numbers, binary fractions, both exponent
// forms and random bit patterns.
TEST_F(GcoStreamTest, DoubleTextFollowsTheSixteenOrSeventeenDigitRule) {
  std::vector<double> values = {0.0,    -0.0,    1.0,    -1.0,  0.5,    0.1,     0.2,
                                0.3,    9.1,     1e-4,   1e-5,  9.5e-5, 1e15,    1e16,
                                1e17,   1e22,    1e23,   5e-324, DBL_MAX, DBL_MIN, -936.81,
                                9007199254740993.0, 1234567890123456.0, 123456789012.345678};
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  const auto next = [&state] { return next_random(state); };
  for (int k = 0; k < 20000; ++k) {
    const std::uint64_t r = next();
    double bits_value = 0;
    std::memcpy(&bits_value, &r, sizeof r);
    if (std::isfinite(bits_value)) values.push_back(bits_value);
    values.push_back(static_cast<double>(static_cast<std::int64_t>(r % 2000001) - 1000000) / 1000.0);
    values.push_back(static_cast<double>(r % 1000000) / std::pow(10.0, static_cast<double>(r % 25)));
    values.push_back(-static_cast<double>(r % 1000000) / 3.0);
    values.push_back(std::ldexp(static_cast<double>(r % 1000), -static_cast<int>(r % 40)));
    // Halfway between two texts of 17 digits.
    values.push_back(1125899906842624.0 + static_cast<double>(r % 1000000) + 0.25);
    // Powers of two, whose neighbours below are nearer than those above.
    values.push_back(std::ldexp(1.0, static_cast<int>(r % 200) - 100));
    values.push_back(static_cast<double>(r % 100000000) / 7.0 *
                     std::pow(10.0, static_cast<double>(static_cast<int>(r % 30) - 15)));
  }
  const std::string path = temp_path("rule.gco");
  gco_stream s;
  ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_ASCII, &s), 0);
  for (double v : values) {
    ASSERT_EQ(put_double(&s, v), 0);
    ASSERT_EQ(put_end_of_record(&s), 0);
  }
  ASSERT_EQ(close_gco_file(&s), 0);
  const std::vector<std::string> lines = split_lines(read_whole_file(path));
  ASSERT_EQ(lines.size(), values.size());
  int wrong = 0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    char expected[40];
    std::snprintf(expected, sizeof expected, "%.16g", values[k]);
    if (std::strtod(expected, nullptr) != values[k])
      std::snprintf(expected, sizeof expected, "%.17g", values[k]);
    // The magic and a comma stand before the first value.
    const std::string got = k == 0 ? lines[k].substr(9) : lines[k];
    if (got != expected && ++wrong <= 5) ADD_FAILURE() << got << " for " << expected;
  }
  EXPECT_EQ(wrong, 0);
  // Every text reads back to its double, bit for bit.
  ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
  for (double v : values) {
    double back = 42.0;
    ASSERT_EQ(get_double(&s, &back), 0);
    if (std::memcmp(&back, &v, sizeof v) != 0 && ++wrong <= 5) ADD_FAILURE() << v << " read as " << back;
  }
  close_gco_read(&s);
  EXPECT_EQ(wrong, 0);
}

// A whole number's ASCII text is its "%d" text, at every length, for both
// signs and at the ends of the int range; an entity marker's id too.
TEST_F(GcoStreamTest, WholeNumberTextIsItsDecimalText) {
  std::vector<int> values = {INT_MIN, INT_MIN + 1, INT_MAX, 0};
  for (long long p = 1; p <= 1000000000; p *= 10)
    for (long long w : {p - 1, p, p + 1, 2 * p - 1}) {
      const int v = static_cast<int>(w);
      values.push_back(v);
      values.push_back(-v);
    }
  for (int v = -1200; v <= 12000; v += 7) values.push_back(v);
  const std::string text = write_values(GCO_FORM_ASCII, [&values](gco_stream* s) {
    int failed = 0;
    for (int v : values) failed |= put_int(s, v) | put_end_of_record(s);
    for (int id : {0, 7, 42, 999, 1000, 65535, 16777215})
      failed |= put_entity_marker(s, id) | put_end_of_record(s);
    for (int c : {-128, -1, 0, 9, 10, 110, 127})
      failed |= put_char(s, static_cast<char>(c)) | put_end_of_record(s);
    return failed;
  });
  std::string expected;
  char number[16];
  for (int v : values) {
    std::snprintf(number, sizeof number, "%d", v);
    expected += std::string(expected.empty() ? "," : "") + number + "\n";
  }
  for (int id : {0, 7, 42, 999, 1000, 65535, 16777215}) expected += '#' + std::to_string(id) + '\n';
  for (int c : {-128, -1, 0, 9, 10, 110, 127}) expected += std::to_string(c) + "\n";
  EXPECT_EQ(text, expected);
}

// The same rule over millions of values, straight through the text
// conversion: random bit patterns (subnormals, huge exponents and NaN
// payloads among them), full 53-bit fractions between 1e-5 and 1e16, short
// decimals, powers of two, the neighbours of short decimals, zeros of both
// signs, whole numbers and sixteenths.  A NaN keeps its own text of sign and payload.
TEST_F(GcoStreamTest, DoubleTextFollowsTheRuleOverMillionsOfValues) {
  std::uint64_t state = 0x2545f4914f6cdd1dULL;
  const auto next = [&state] { return next_random(state); };
  const auto from_bits = [](std::uint64_t bits) {
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  };
  long wrong = 0;
  long checked = 0;
  const auto check = [&](double v) {
    char got[48];
    const int n = gco_stream_detail::double_text(v, got, sizeof got);
    got[n] = '\0';
    char expected[48];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    if (std::isnan(v)) {
      const std::uint64_t fraction = bits & 0x000fffffffffffffULL;
      const char* sign = (bits >> 63) != 0 ? "-" : "";
      if (fraction == 0x0008000000000000ULL)
        std::snprintf(expected, sizeof expected, "%snan", sign);
      else
        std::snprintf(expected, sizeof expected, "%snan(0x%llx)", sign,
                      static_cast<unsigned long long>(fraction));
    } else {
      std::snprintf(expected, sizeof expected, "%.16g", v);
      if (std::strtod(expected, nullptr) != v) std::snprintf(expected, sizeof expected, "%.17g", v);
    }
    ++checked;
    if (std::strcmp(got, expected) != 0 && ++wrong <= 5)
      ADD_FAILURE() << std::hexfloat << v << ": " << got << " for " << expected;
  };
  check(0.0);
  check(-0.0);
  check(from_bits(0x7ff8000000000000ULL));
  check(from_bits(0xfff8000000000001ULL));
  check(from_bits(0x7ff0000000000001ULL));
  for (int k = -1074; k < 1024; ++k) {
    check(std::ldexp(1.0, k));
    check(-std::nextafter(std::ldexp(1.0, k), 0.0));
  }
  // Whole numbers either side of the int range and of 1e15.
  for (double w : {1.0, -1.0, 9999.0, -10000.0, 99999999.0, 100000000.0, 2147483647.0, -2147483648.0,
                   2147483648.0, -2147483649.0, 999999999999999.0, -999999999999999.0, 1e15, -1e15 - 2,
                   9007199254740992.0})
    check(w);
  // Sixteenths (halves, quarters, eighths) of every size up to and past
  // 2^31, and their neighbours.
  for (long long k = -40000; k <= 40000; ++k) {
    check(static_cast<double>(k) / 16.0);
    check(std::nextafter(static_cast<double>(k) / 16.0, 1e300));
  }
  for (double edge : {2147483648.0, 4294967296.0, 1e10, 68719476736.0})
    for (int k = -40; k <= 40; ++k) {
      check(edge + k / 16.0);
      check(-edge + k / 16.0);
      check(edge + k / 32.0);
    }
  for (long i = 0; i < 3000000; ++i) {
    const std::uint64_t r = next();
    switch (i % 6) {
      case 0:
        check(from_bits(r));
        break;
      case 1:
        check(std::ldexp(static_cast<double>(r >> 11), -static_cast<int>(r % 90)));
        break;
      case 2:
        check(static_cast<double>(static_cast<std::int64_t>(r % 2000000001) - 1000000000) /
              std::pow(10.0, static_cast<double>(r % 12)));
        // A whole number of 2^-(1 to 5) of any size to 2^35.
        check(std::ldexp(
            static_cast<double>(static_cast<std::int64_t>(r >> 24) - (std::int64_t{1} << 39)),
            -1 - static_cast<int>(r % 5)));
        break;
      case 3:
        // Any exponent from subnormal to huge with a random fraction.
        check(from_bits((r & 0x800fffffffffffffULL) | ((r >> 20) % 2047) << 52));
        break;
      case 4:
        check(from_bits((r & 0x800fffffffffffffULL) | (1003 + r % 72) << 52));
        break;
      default: {
        // A few bits either side of a short decimal.
        std::uint64_t bits = 0;
        const double base = static_cast<double>(r % 100000) / 1000.0;
        std::memcpy(&bits, &base, sizeof bits);
        check(from_bits(bits + static_cast<std::uint64_t>((r >> 40) % 7) - 3));
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << checked;
}

// Numbers in plain digits and every other form an ASCII value may take
// read as the general conversion reads them.
TEST_F(GcoStreamTest, AsciiNumbersOfEveryFormReadAsTheirText) {
  const std::string path = write_file(
      "forms.gco", "VXC GCO ,0,-0,7,-2147483648,2147483647,0012,12.5,+3,1e3,-0.0,.5,2.5,"
                   "0.1,-1234.5678,3.0e-5,123456789012345678,0.30000000000000004\n");
  gco_stream s;
  ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
  const std::vector<int> ints = {0, 0, 7, INT_MIN, INT_MAX, 12, 12, 3, 1};
  for (int expected : ints) {
    int v = -99;
    ASSERT_EQ(get_int(&s, &v), 0);
    EXPECT_EQ(v, expected);
  }
  const std::vector<double> doubles = {-0.0, 0.5, 2.5, 0.1, -1234.5678, 3.0e-5,
                                       123456789012345678.0, 0.30000000000000004};
  for (double expected : doubles) {
    double v = 42.0;
    ASSERT_EQ(get_double(&s, &v), 0);
    EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << expected << " read as " << v;
  }
  int more = 0;
  EXPECT_NE(get_int(&s, &more), 0);
  close_gco_read(&s);
}

// Runs of ints and doubles read the values that single reads give, for
// numbers of every text (plain, signed, at the int limits, too long for the
// quick scan, with exponents, blanks or a NUL inside), runs split anywhere
// and runs that cross line ends.
TEST_F(GcoStreamTest, RunsReadWhatSingleValuesRead) {
  static constexpr char ints_text[] =
      "VXC GCO ,0,7,-3,12,2147483647,-2147483648,0012,+4, 9 ,5\0x,-0\r\n"
      "1,22,333\n4444,55555,666666,7777777,88888888,999999999,1000000000\n";
  const std::string ints_line(ints_text, sizeof ints_text - 1);  // the NUL inside kept
  const std::string doubles_line =
      "VXC GCO ,0,1,2.5,-0.125,10,0.30000000000000004,1e3,-0.0,123456789012345678,"
      "3.0e-5\n9007199254740993,0.1,-7,1234567.5,.5,4.\n";
  struct Case {
    const char* what;
    std::string text;
    bool doubles;
  };
  const Case cases[] = {{"ints", ints_line, false}, {"doubles", doubles_line, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write_file("runs.gco", c.text);
    gco_stream s;
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    std::vector<int> ints;
    std::vector<double> doubles;
    for (;;) {
      int i = 0;
      double d = 0;
      if ((c.doubles ? get_double(&s, &d) : get_int(&s, &i)) != 0) break;
      ints.push_back(i);
      doubles.push_back(d);
    }
    close_gco_read(&s);
    const int n = static_cast<int>(ints.size());
    ASSERT_GE(n, 16);
    for (int split : {1, 2, 3, 5, n}) {
      SCOPED_TRACE(split);
      ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
      std::vector<int> run_ints(n, -99);
      std::vector<double> run_doubles(n, -99.0);
      for (int k = 0; k < n; k += split) {
        const int m = std::min(split, n - k);
        ASSERT_EQ(c.doubles ? get_doubles(&s, &run_doubles[k], m) : get_ints(&s, &run_ints[k], m), 0)
            << k;
      }
      for (int k = 0; k < n; ++k) {
        if (c.doubles)
          EXPECT_EQ(std::memcmp(&run_doubles[k], &doubles[k], sizeof(double)), 0)
              << k << ": " << run_doubles[k] << " against " << doubles[k];
        else
          EXPECT_EQ(run_ints[k], ints[k]) << k;
      }
      int more = 0;
      double extra[2];
      EXPECT_NE(c.doubles ? get_doubles(&s, extra, 2) : get_ints(&s, &more, 1), 0);
      close_gco_read(&s);
    }
  }
}

namespace {
// The same 64-bit values on every run (xorshift).
struct Random_bits {
  std::uint64_t state;
  std::uint64_t operator()() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};
}  // namespace

// The quick scan of a plain double gives the double the general conversion
// gives, for the texts the writer makes of every kind of value (thirds and
// other 16- and 17-digit values, short decimals and their neighbours,
// random fractions and bit patterns from 1e-4 up to 1e16, whole numbers)
// and for other plain texts of up to 19 digits: exact ties between two
// doubles and their neighbours, random digits with the point anywhere.
// Every plain text of up to 19 digits must be taken by the scan.
TEST_F(GcoStreamTest, PlainDoublesScanAsTheGeneralConversionReadsThem) {
  Random_bits next{0x9e3779b97f4a7c15ULL};
  long wrong = 0, declined = 0, taken = 0;
  // `text` ends in a NUL, as the line held does.
  const auto check_text = [&](const char* text, int n) {
    double general = 0;
    const auto res = std::from_chars(text, text + n, general, std::chars_format::general);
    ASSERT_EQ(res.ptr, text + n) << text;
    int digits = 0;
    for (int k = 0; k < n; ++k) digits += text[k] >= '0' && text[k] <= '9';
    const bool plain = std::strspn(text, "-0123456789.") == static_cast<std::size_t>(n);
    double quick = 42.0;
    const char* end = gco_stream_detail::scan_double(text, text + n, &quick);
    if (!end) {
      if (plain && digits <= 19 && ++declined <= 5) ADD_FAILURE() << "declined " << text;
      return;
    }
    ++taken;
    if ((end != text + n || std::memcmp(&quick, &general, sizeof quick) != 0) && ++wrong <= 5)
      ADD_FAILURE() << text << ": " << std::hexfloat << quick << " for " << general;
  };
  const auto check_value = [&](double v) {
    char text[48];
    const int n = gco_stream_detail::double_text(v, text, sizeof text);
    text[n] = '\0';
    check_text(text, n);
  };
  const auto check_digits = [&](std::uint64_t digits, int decimals, bool negative) {
    std::string d = std::to_string(digits);
    if (decimals > 0) {
      if (static_cast<int>(d.size()) <= decimals) d.insert(0, decimals + 1 - d.size(), '0');
      d.insert(d.size() - decimals, 1, '.');
    }
    if (negative) d.insert(0, 1, '-');
    check_text(d.c_str(), static_cast<int>(d.size()));
  };
  // The 19 digits either side of the tie above x = M * 2^(e - 52) (1 <= x
  // < 16), with 18 decimals below 10 and 17 above: texts that lie nearer a
  // tie than the quotient's extra bits can tell.  M = 2^53 - 1 rounds up
  // to the next power of two.
  const auto check_near_tie = [&](std::uint64_t m, int e) {
    using u128 = unsigned __int128;
    for (int decimals : {18, 17}) {
      u128 ten = 1;
      for (int k = 0; k < decimals; ++k) ten *= 10;
      const u128 below = ((2 * static_cast<u128>(m) + 1) * ten << e) >> 53;
      if (below >= 10000000000000000000ULL) continue;
      for (u128 d : {below, below + 1})
        check_digits(static_cast<std::uint64_t>(d), decimals, false);
      break;
    }
  };
  for (int e = 0; e < 4; ++e) check_near_tie((std::uint64_t{1} << 53) - 1, e);
  for (int k = 1; k < 300000; ++k) {
    check_near_tie((std::uint64_t{1} << 52) | (next() >> 12), k % 4);
    check_value(-k / 3.0);
    check_value(1e-3 * k);
    check_value(10.0 + k / 1000.0);
    check_value(k * 0.1 + 0.2);
  }
  for (long i = 0; i < 1500000; ++i) {
    const std::uint64_t r = next();
    switch (i % 5) {
      case 0: {
        // Any fraction, mostly from 1e-4 up to 2^53, else of any finite
        // exponent (the exponent forms and subnormals are left to the
        // general path, but must not be misread).
        const std::uint64_t exponent =
            (r >> 52) % 4 != 0 ? 1010 + (r >> 54) % 66 : (r >> 54) % 2047;
        check_value(std::bit_cast<double>((r & 0x800fffffffffffffULL) | exponent << 52));
        break;
      }
      case 1: {
        // A few bits either side of a short decimal.
        const double base = static_cast<double>(r % 10000000) / 1000.0;
        check_value(std::bit_cast<double>(std::bit_cast<std::uint64_t>(base) + (r >> 40) % 9 - 4));
        break;
      }
      case 2:
        check_value(static_cast<double>(r % 10000000000000000ULL));
        break;
      case 3: {
        // A tie between two doubles of 53 bits, m * 2^-f with m odd and of
        // 54 bits, written with its f exact decimals, and its neighbours.
        const int f = 1 + static_cast<int>(r % 3);
        const std::uint64_t m =
            ((r >> 10) | (std::uint64_t{1} << 53)) & ((std::uint64_t{1} << 54) - 1);
        std::uint64_t five = 1;
        for (int k = 0; k < f; ++k) five *= 5;
        const std::uint64_t tie = (m | 1) * five;
        for (std::uint64_t d : {tie - 1, tie, tie + 1}) check_digits(d, f, (r & 1) != 0);
        break;
      }
      default: {
        // 16 to 19 random digits with the point anywhere in them, or none.
        const int count = 16 + static_cast<int>(r % 4);
        std::uint64_t digits = next();
        std::uint64_t top = 1;
        for (int k = 0; k < count; ++k) top *= 10;
        if (count < 20) digits %= top;
        check_digits(digits, static_cast<int>((r >> 8) % 20), (r >> 7 & 1) != 0);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(declined, 0);
  EXPECT_GT(taken, 2500000);
}

// Values read back bit for bit from a file of many lines, in single reads
// and in runs whose values cross the line ends.
TEST_F(GcoStreamTest, ComputedValuesReadBackAcrossLines) {
  std::vector<double> values;
  for (int k = 0; k < 20000; ++k) {
    values.push_back(-k / 3.0);
    values.push_back(1e-3 * k);
    values.push_back(10.0 + k / 1000.0);
    values.push_back(k % 7);
    values.push_back(std::ldexp(static_cast<double>(k) * 2654435761.0, -k % 60));
  }
  const std::string path = temp_path("computed.gco");
  gco_stream s;
  ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_ASCII, &s), 0);
  for (double v : values) ASSERT_EQ(put_double(&s, v), 0);
  ASSERT_EQ(close_gco_file(&s), 0);
  for (int split : {1, 7}) {
    SCOPED_TRACE(split);
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    std::vector<double> back(values.size(), 42.0);
    for (std::size_t k = 0; k < back.size(); k += split) {
      const int m = std::min(split, static_cast<int>(back.size() - k));
      ASSERT_EQ(split == 1 ? get_double(&s, &back[k]) : get_doubles(&s, &back[k], m), 0) << k;
    }
    EXPECT_EQ(std::memcmp(back.data(), values.data(), sizeof(double) * values.size()), 0);
    double more = 0;
    EXPECT_NE(get_double(&s, &more), 0);
    close_gco_read(&s);
  }
}

// A full line may end in the comma before the next value, which then
// begins the next line; a next line that is empty or begins with a second
// comma or a blank holds no value there.  Single reads and runs alike.
TEST_F(GcoStreamTest, AValueAfterACommaThatEndsTheLineBeginsTheNext) {
  struct Case {
    const char* text;
    double second;  // NAN: the second read fails
    int second_int;
  };
  const Case cases[] = {{"VXC GCO ,1,\n2,3\n", 2, 2},
                        {"VXC GCO ,1,\r\n-2.5\n", -2.5, -2},
                        {"VXC GCO ,1,\n190.00900000000001,0\n", 190.00900000000001, 190},
                        {"VXC GCO ,1,\n1e3\n", 1000, 1},
                        {"VXC GCO ,1,\n+4\n", 4, 4},
                        {"VXC GCO ,1,\n,2\n", NAN, 0},
                        {"VXC GCO ,1,\n 2\n", NAN, 0},
                        {"VXC GCO ,1,\n\n2\n", NAN, 0},
                        {"VXC GCO ,1,\n", NAN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = write_file("comma_end.gco", c.text);
    for (int run : {0, 1}) {
      for (bool doubles : {false, true}) {
        gco_stream s;
        ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
        double d[2] = {0, 0};
        int i[2] = {0, 0};
        int r = 0;
        if (run)
          r = doubles ? get_doubles(&s, d, 2) : get_ints(&s, i, 2);
        else if (doubles)
          r = get_double(&s, &d[0]) != 0 ? -9 : get_double(&s, &d[1]);
        else
          r = get_int(&s, &i[0]) != 0 ? -9 : get_int(&s, &i[1]);
        if (std::isnan(c.second)) {
          EXPECT_EQ(r, -1) << run << doubles;
        } else {
          ASSERT_EQ(r, 0) << run << doubles;
          EXPECT_EQ(doubles ? d[0] : i[0], 1);
          if (doubles)
            EXPECT_EQ(d[1], c.second);
          else
            EXPECT_EQ(i[1], c.second_int);
        }
        close_gco_read(&s);
      }
    }
  }
}

// A line longer than a line of the file is read in pieces of 82
// characters, and a last line without a line end is read whole, in single
// reads and in runs alike.
TEST_F(GcoStreamTest, LongLinesAndALastLineWithoutLineEndRead) {
  std::string text = "VXC GCO ,0\n1";
  for (int k = 0; k < 44; ++k) text += ",1";
  text += "\n5,-6";
  const std::string path = write_file("long_line.gco", text);
  std::vector<int> expected(46, 1);
  expected[0] = 0;
  expected.push_back(5);
  expected.push_back(-6);
  for (int split : {1, 4, static_cast<int>(expected.size())}) {
    SCOPED_TRACE(split);
    gco_stream s;
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    std::vector<int> read(expected.size(), -99);
    for (std::size_t k = 0; k < read.size(); k += split) {
      const int m = std::min(split, static_cast<int>(read.size() - k));
      ASSERT_EQ(split == 1 ? get_int(&s, &read[k]) : get_ints(&s, &read[k], m), 0) << k;
    }
    EXPECT_EQ(read, expected);
    int more = 0;
    EXPECT_NE(get_int(&s, &more), 0);
    close_gco_read(&s);
  }
}

// A closed stream holds nothing: every read of it fails, whatever was left
// unread on its line or in its block.
TEST_F(GcoStreamTest, ReadsOfAClosedStreamFail) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    const std::string path = temp_path("closed.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    for (int k = 0; k < 40; ++k) ASSERT_EQ(put_int(&s, k % 10), 0);
    for (int k = 0; k < 40; ++k) ASSERT_EQ(put_double(&s, k / 4.0), 0);
    ASSERT_EQ(close_gco_file(&s), 0);
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    int i = 0;
    ASSERT_EQ(get_int(&s, &i), 0);
    ASSERT_EQ(close_gco_read(&s), 0);
    int ints[4] = {};
    double d = 0, doubles[4] = {};
    char c = 0;
    EXPECT_EQ(get_int(&s, &i), -1);
    EXPECT_EQ(get_char(&s, &c), -1);
    EXPECT_EQ(get_double(&s, &d), -1);
    EXPECT_EQ(get_ints(&s, ints, 4), -1);
    EXPECT_EQ(get_doubles(&s, doubles, 4), -1);
  }
}

// Binary runs that straddle the read blocks read back unchanged.
TEST_F(GcoStreamTest, BinaryRunsStraddleTheReadBlocks) {
  const int count = GCO_FILE_BLOCK / 4 + 1000;
  const std::string path = temp_path("runs.bgco");
  gco_stream s;
  ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_BINARY, &s), 0);
  for (int k = 0; k < count; ++k) ASSERT_EQ(put_int(&s, k * 31 - 7), 0);
  for (int k = 0; k < count / 2; ++k) ASSERT_EQ(put_double(&s, k / 3.0), 0);
  ASSERT_EQ(close_gco_file(&s), 0);
  ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
  std::vector<int> ints(count);
  for (int k = 0; k < count; k += 7) ASSERT_EQ(get_ints(&s, &ints[k], std::min(7, count - k)), 0);
  for (int k = 0; k < count; ++k) ASSERT_EQ(ints[k], k * 31 - 7) << k;
  std::vector<double> doubles(count / 2);
  for (int k = 0; k < count / 2; k += 11)
    ASSERT_EQ(get_doubles(&s, &doubles[k], std::min(11, count / 2 - k)), 0);
  for (int k = 0; k < count / 2; ++k) ASSERT_EQ(doubles[k], k / 3.0) << k;
  int more = 0;
  EXPECT_NE(get_ints(&s, &more, 1), 0);
  close_gco_read(&s);
}

// A file many read blocks long: ASCII lines and binary values that straddle
// the ends of the blocks read back unchanged.
TEST_F(GcoStreamTest, LongFilesReadBackAcrossTheReadBlocks) {
  const int count = 3 * GCO_FILE_BLOCK / 8;
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    const std::string path = temp_path("long.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    for (int k = 0; k < count; ++k) {
      ASSERT_EQ(put_int(&s, k * 7919), 0);
      ASSERT_EQ(put_double(&s, k / 7.0), 0);
      if (k % 1000 == 0) {
        ASSERT_EQ(put_chars(&s, letters(k % 97).c_str()), 0);
      }
      if (k % 13 == 0) {
        ASSERT_EQ(put_end_of_record(&s), 0);
      }
    }
    ASSERT_EQ(close_gco_file(&s), 0);
    ASSERT_GT(read_whole_file(path).size(), 2u * GCO_FILE_BLOCK);
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    for (int k = 0; k < count; ++k) {
      int i = 0;
      double d = 0;
      ASSERT_EQ(get_int(&s, &i), 0) << k;
      ASSERT_EQ(i, k * 7919);
      ASSERT_EQ(get_double(&s, &d), 0) << k;
      ASSERT_EQ(d, k / 7.0);
      if (k % 1000 == 0) {
        char* text = nullptr;
        ASSERT_EQ(get_char_string(&s, &text), 0) << k;
        EXPECT_EQ(std::string(text), letters(k % 97));
        gco_free(text);
      }
    }
    int more = 0;
    EXPECT_NE(get_int(&s, &more), 0);
    EXPECT_EQ(gco_stream_remaining(&s), 0);
    close_gco_read(&s);
  }
}

// ---- ASCII line rules ----------------------------------------------------------

TEST_F(GcoStreamTest, AsciiLineRulesSplitLinesAndReadBack) {
  struct Case {
    const char* name;
    std::vector<Value> values;
    std::vector<std::string> lines;  // after the magic's own line
  };
  const std::string t27 = letters(27);
  const std::string t200 = letters(200, 'A');
  const std::string t76 = letters(76);
  const std::string t77 = letters(77);
  const std::string t71 = letters(71);
  const std::string t75 = letters(75);
  const std::string t79 = letters(79);
  const std::string t80 = letters(80);
  const std::string t40 = letters(40);
  const std::string t46 = letters(46);
  const std::string t160 = letters(160);
  const std::vector<Case> cases = {
      {"empty text then an int", {std::string(), 7}, {"0,,7"}},
      {"two empty texts", {std::string(), std::string()}, {"0,,0,"}},
      {"text fits the rest of the line", {12, std::string("abc"), 5}, {"12,3,abc,5"}},
      {"number after a text ending at column 79", {t76, 5}, {"76," + t76 + ",", "5"}},
      {"text ending at column 80", {t77, 5}, {"77," + t77, ",5"}},
      {"text ending at column 80 after a number", {12345, t71, 3},
       {"12345,71," + t71, ",3"}},
      {"long text after a short one (30 characters)", {t27, t200, 1},
       {"27," + t27 + ",200,", t200.substr(0, 80), t200.substr(80, 80),
        t200.substr(160) + ",1"}},
      {"text that does not fit the rest starts a line", {t46, t40, 2},
       {"46," + t46 + ",40,", t40 + ",2"}},
      {"text of 80 after a short line fills one line", {1, t80, 9}, {"1,80,", t80, ",9"}},
      {"text of 160 fills two lines", {t160, 4},
       {"160,", t160.substr(0, 80), t160.substr(80), ",4"}},
      {"a number never straddles; the comma stays", {t75, 123}, {"75," + t75 + ",", "123"}},
      {"length of a text at the end of a line", {t75, t40}, {"75," + t75 + ",", "40," + t40}},
      {"empty text after a full line", {t77, std::string(), 4}, {"77," + t77, ",0,,4"}},
      {"empty text whose length fills the line", {t75, std::string(), 4},
       {"75," + t75 + ",0", ",,4"}},
      {"a text with line ends is escaped, its length negated",
       {std::string("a\nb\r\nc\\d"), 6}, {"-12,a\\nb\\r\\nc\\\\d,6"}},
      {"a backslash in a text without line ends stands as it is", {std::string("a\\nb"), 1},
       {"4,a\\nb,1"}},
      {"an escaped text longer than a line straddles it like any text",
       {t79 + "\n", 3}, {"-81,", t79 + "\\", "n,3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp_path("rules.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_ASCII, &s), 0);
    ASSERT_EQ(put_end_of_record(&s), 0);
    for (const Value& v : c.values) {
      if (const int* i = std::get_if<int>(&v)) {
        ASSERT_EQ(put_int(&s, *i), 0);
      } else {
        ASSERT_EQ(put_chars(&s, std::get<std::string>(v).c_str()), 0);
      }
    }
    ASSERT_EQ(close_gco_file(&s), 0);
    std::vector<std::string> lines = split_lines(read_whole_file(path));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "VXC GCO ");
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u);

    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    for (const Value& v : c.values) {
      if (const int* i = std::get_if<int>(&v)) {
        int back = -99;
        ASSERT_EQ(get_int(&s, &back), 0);
        EXPECT_EQ(back, *i);
      } else {
        char* text = nullptr;
        ASSERT_EQ(get_char_string(&s, &text), 0);
        EXPECT_EQ(std::string(text), std::get<std::string>(v));
        gco_free(text);
      }
    }
    int extra = 0;
    EXPECT_EQ(get_int(&s, &extra), -1);  // end of file
    EXPECT_EQ(close_gco_read(&s), 0);
  }
}

// Number tokens of every kind and length, written at every place of a
// line: each goes on the pending line after its comma, or whole on the next
// line when it does not fit, and a file of them crosses the writer's block
// of the file several times.  The file must be the values' own texts ("%d",
// the double rule through snprintf and strtod, '#' and the id) laid out by
// that rule, and the binary file their bytes, whether the values are put
// one by one or in runs.
TEST_F(GcoStreamTest, NumberTokensFollowTheLineRuleAcrossLinesAndBlocks) {
  std::uint64_t state = 0x6a09e667f3bcc909ULL;
  const auto next = [&state] { return next_random(state); };
  struct Token {
    char kind;  // 'i' int, 'c' char, 'd' double, '#' marker, 'e' end of record
    long long i;
    double d;
  };
  std::vector<Token> tokens;
  for (int k = 0; k < 60000; ++k) {
    const std::uint64_t r = next();
    const long long limit[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                               100000000, 1000000000, 2147483648LL};
    switch (r % 9) {
      case 0:
      case 1: {
        const long long v = static_cast<long long>((r >> 8) % limit[(r >> 4) % 11]);
        tokens.push_back({'i', (r >> 40) % 2 ? -v : std::min(v, 2147483647LL), 0});
        break;
      }
      case 2:
        tokens.push_back({'c', static_cast<signed char>(r >> 8), 0});
        break;
      case 3:
        tokens.push_back({'#', static_cast<long long>((r >> 8) % limit[(r >> 4) % 9]), 0});
        break;
      case 4:
        if ((r >> 8) % 8 == 0) tokens.push_back({'e', 0, 0});
        break;
      case 5: {
        double d = 0;
        const std::uint64_t bits = next();
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) tokens.push_back({'d', 0, d});
        break;
      }
      case 6:
        tokens.push_back({'d', 0, static_cast<double>(r % 2000001) / 64.0 - 15625.0});
        break;
      case 7:
        tokens.push_back({'d', 0, (r >> 4) % 2 ? 0.0 : -static_cast<double>(r % 1000) / 3.0});
        break;
      default:
        tokens.push_back({'d', 0, std::ldexp(static_cast<double>(r >> 11), -60)});
    }
  }
  const auto text_of = [](const Token& t) {
    if (t.kind == '#') return '#' + std::to_string(t.i);
    if (t.kind != 'd') return std::to_string(t.i);
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", t.d);
    if (std::strtod(text, nullptr) != t.d) std::snprintf(text, sizeof text, "%.17g", t.d);
    return std::string(text);
  };
  std::string expected;
  std::string line = "VXC GCO ";
  const auto end_line = [&] {
    expected += line + "\n";
    line.clear();
  };
  std::string binary = "vxc gco ";
  const auto big_endian = [&binary](std::uint64_t v, int bytes) {
    for (int b = bytes - 1; b >= 0; --b) binary += static_cast<char>(v >> (8 * b));
  };
  for (const Token& t : tokens) {
    if (t.kind == 'e') {
      if (!line.empty()) end_line();
      continue;
    }
    const std::string text = text_of(t);
    if (!line.empty()) {
      if (line.size() >= 80) end_line();
      line += ',';
    }
    if (line.size() + text.size() > 80) end_line();
    line += text;
    if (t.kind == 'd') big_endian(std::bit_cast<std::uint64_t>(t.d), 8);
    else if (t.kind == 'c') big_endian(static_cast<std::uint64_t>(t.i), 1);
    else if (t.kind == '#') big_endian(0x23000000u | (static_cast<std::uint64_t>(t.i) & 0xffffff), 4);
    else big_endian(static_cast<std::uint64_t>(t.i), 4);
  }
  if (!line.empty()) end_line();
  ASSERT_GT(expected.size(), 2u * GCO_FILE_BLOCK);

  // Each form with every value put alone, and with the ints and doubles
  // that follow one another put as runs (put_ints, put_doubles), which
  // lay them out as the single puts do.
  for (const auto& [form, runs] : {std::pair{GCO_FORM_ASCII, false}, std::pair{GCO_FORM_ASCII, true},
                                  std::pair{GCO_FORM_BINARY, false}, std::pair{GCO_FORM_BINARY, true}}) {
    SCOPED_TRACE(form);
    SCOPED_TRACE(runs ? "runs" : "single values");
    const std::string path = temp_path("tokens.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    int failed = 0;
    for (std::size_t k = 0; runs && k < tokens.size();) {
      std::size_t end = k + 1;
      while (end < tokens.size() && tokens[end].kind == tokens[k].kind) ++end;
      if (tokens[k].kind == 'i') {
        std::vector<int> ints;
        for (std::size_t j = k; j < end; ++j) ints.push_back(static_cast<int>(tokens[j].i));
        failed |= put_ints(&s, ints.data(), static_cast<int>(ints.size()));
      } else if (tokens[k].kind == 'd') {
        std::vector<double> doubles;
        for (std::size_t j = k; j < end; ++j) doubles.push_back(tokens[j].d);
        failed |= put_doubles(&s, doubles.data(), static_cast<int>(doubles.size()));
      } else {
        for (std::size_t j = k; j < end; ++j)
          failed |= tokens[j].kind == 'c'   ? put_char(&s, static_cast<char>(tokens[j].i))
                    : tokens[j].kind == '#' ? put_entity_marker(&s, static_cast<int>(tokens[j].i))
                                            : put_end_of_record(&s);
      }
      k = end;
    }
    for (const Token& t : tokens) {
      if (runs) break;
      switch (t.kind) {
        case 'i':
          failed |= (t.i >= -32768 && t.i <= 32767 && t.i % 2 == 0)
                        ? put_short(&s, static_cast<short>(t.i))
                        : put_int(&s, static_cast<int>(t.i));
          break;
        case 'c':
          failed |= put_char(&s, static_cast<char>(t.i));
          break;
        case '#':
          failed |= put_entity_marker(&s, static_cast<int>(t.i));
          break;
        case 'e':
          failed |= put_end_of_record(&s);
          break;
        default:
          failed |= put_double(&s, t.d);
      }
    }
    ASSERT_EQ(failed, 0);
    ASSERT_EQ(close_gco_file(&s), 0);
    const std::string bytes = read_whole_file(path);
    const std::string& want = form == GCO_FORM_ASCII ? expected : binary;
    ASSERT_EQ(bytes.size(), want.size());
    const auto at = std::mismatch(bytes.begin(), bytes.end(), want.begin()).first - bytes.begin();
    EXPECT_EQ(at, static_cast<long>(bytes.size()))
        << "first difference at byte " << at << ": "
        << bytes.substr(static_cast<std::size_t>(std::max<long>(at - 40, 0)), 80) << " for "
        << want.substr(static_cast<std::size_t>(std::max<long>(at - 40, 0)), 80);
  }
}

TEST_F(GcoStreamTest, AsciiReaderTakesBlanksCommasAndPartialNumbers) {
  const std::string path = write_file(
      "hand.gco", "VXC GCO ,9, 12 ,+3\n-7\n,2.5e3,12abc,xyz,0,,5\r\n3,a,b,1\n\r4,\t-2.5,\r\tnan\n");
  gco_stream s;
  ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
  EXPECT_EQ(s.form, GCO_FORM_ASCII);
  const std::vector<int> ints = {9, 12, 3, -7};
  for (int expected : ints) {
    int v = 0;
    ASSERT_EQ(get_int(&s, &v), 0);
    EXPECT_EQ(v, expected);
  }
  double d = 0;
  ASSERT_EQ(get_double(&s, &d), 0);
  EXPECT_EQ(d, 2500.0);
  int v = 0;
  ASSERT_EQ(get_int(&s, &v), 0);
  EXPECT_EQ(v, 12);  // partial digits
  ASSERT_EQ(get_int(&s, &v), 0);
  EXPECT_EQ(v, 0);   // nothing converted
  char* text = nullptr;
  ASSERT_EQ(get_char_string(&s, &text), 0);  // "0,," then an int
  EXPECT_STREQ(text, "");
  gco_free_and_null(text);
  ASSERT_EQ(get_int(&s, &v), 0);
  EXPECT_EQ(v, 5);
  ASSERT_EQ(get_char_string(&s, &text), 0);  // a comma inside a text is a character
  EXPECT_STREQ(text, "a,b");
  gco_free_and_null(text);
  ASSERT_EQ(get_int(&s, &v), 0);
  EXPECT_EQ(v, 1);
  // A carriage return or tab before a number is white space, as "%d" and
  // the decimal conversion take it.
  ASSERT_EQ(get_int(&s, &v), 0);
  EXPECT_EQ(v, 4);
  ASSERT_EQ(get_double(&s, &d), 0);
  EXPECT_EQ(d, -2.5);
  ASSERT_EQ(get_double(&s, &d), 0);
  EXPECT_TRUE(std::isnan(d));
  close_gco_read(&s);
}

TEST_F(GcoStreamTest, AsciiTokensThatHoldNoIntFail) {
  for (const char* text : {"VXC GCO ,99999999999\n", "VXC GCO ,-2147483649\n", "VXC GCO ,,5\n",
                           "VXC GCO ,\n\n\n"}) {
    SCOPED_TRACE(text);
    const std::string path = write_file("bad.gco", text);
    gco_stream s;
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    int v = 0;
    EXPECT_EQ(get_int(&s, &v), -1);
    close_gco_read(&s);
  }
}

// ---- binary blocks -------------------------------------------------------------

TEST_F(GcoStreamTest, BinaryValuesStraddleBlocksWithoutPadding) {
  const std::string long_text = letters(1700, 'A');
  // Shift the values by 0 to 8 bytes so that ints, doubles and texts each
  // cross the 800-byte block boundary at every offset.
  for (int shift = 0; shift <= 8; ++shift) {
    SCOPED_TRACE(shift);
    const std::string path = temp_path("straddle.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_BINARY, &s), 0);
    for (int k = 0; k < shift; ++k) ASSERT_EQ(put_char(&s, static_cast<char>(k)), 0);
    for (int k = 0; k < 300; ++k) {
      ASSERT_EQ(put_int(&s, k * 7 - 1000), 0);
      ASSERT_EQ(put_double(&s, k / 3.0), 0);
      if (k % 50 == 0) {
        ASSERT_EQ(put_chars(&s, long_text.c_str() + k), 0);
      }
    }
    ASSERT_EQ(close_gco_file(&s), 0);
    std::size_t expected_size = 8 + shift + 300 * 12;
    for (int k = 0; k < 300; k += 50) expected_size += 4 + long_text.size() - k;
    EXPECT_EQ(read_whole_file(path).size(), expected_size);

    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    EXPECT_EQ(s.form, GCO_FORM_BINARY);
    for (int k = 0; k < shift; ++k) {
      char c = -1;
      ASSERT_EQ(get_char(&s, &c), 0);
      EXPECT_EQ(c, static_cast<char>(k));
    }
    for (int k = 0; k < 300; ++k) {
      int i = 0;
      double d = 0;
      ASSERT_EQ(get_int(&s, &i), 0);
      ASSERT_EQ(get_double(&s, &d), 0);
      EXPECT_EQ(i, k * 7 - 1000);
      EXPECT_EQ(d, k / 3.0);
      if (k % 50 == 0) {
        char* text = nullptr;
        ASSERT_EQ(get_char_string(&s, &text), 0);
        EXPECT_EQ(std::string(text), long_text.substr(k));
        gco_free(text);
      }
    }
    EXPECT_EQ(gco_stream_remaining(&s), 0);
    char c = 0;
    EXPECT_EQ(get_char(&s, &c), -1);
    close_gco_read(&s);
  }
}

TEST_F(GcoStreamTest, EndOfRecordWritesPendingBytesOnly) {
  const std::string bytes = write_values(GCO_FORM_BINARY, [](gco_stream* s) {
    return put_int(s, 1) | put_end_of_record(s) | put_end_of_record(s) | put_char(s, 2);
  });
  EXPECT_EQ(hex_bytes(bytes), "00 00 00 01 02");
  const std::string text = write_values(
      GCO_FORM_ASCII,
      [](gco_stream* s) { return put_int(s, 1) | put_end_of_record(s) | put_end_of_record(s) |
                                 put_int(s, 2); });
  EXPECT_EQ(text, ",1\n2\n");  // an empty line is never written
}

// ---- composite readers ---------------------------------------------------------

TEST_F(GcoStreamTest, CompositeReadersTakePointsPolesMatricesAndLists) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    const std::string path = temp_path("composite.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    for (int k = 0; k < 16; ++k) put_double(&s, k + 0.5);  // point, pole, matrix
    put_int(&s, 2);
    for (int k = 0; k < 6; ++k) put_double(&s, -k);
    put_int(&s, 0);   // an empty list
    put_int(&s, -3);  // a negative count reads as none
    ASSERT_EQ(close_gco_file(&s), 0);

    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    double p[3], q[4], m[9];
    ASSERT_EQ(get_point3(&s, p), 0);
    ASSERT_EQ(get_pole(&s, q), 0);
    ASSERT_EQ(get_matrix3x3(&s, m), 0);
    EXPECT_EQ(p[2], 2.5);
    EXPECT_EQ(q[3], 6.5);
    EXPECT_EQ(m[8], 15.5);
    int count = -1;
    double* points = nullptr;
    ASSERT_EQ(get_point_list(&s, &count, &points), 0);
    ASSERT_EQ(count, 2);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points[5], -5.0);
    gco_free_and_null(points);
    double keep = 0;
    double* kept = &keep;
    ASSERT_EQ(get_point_list(&s, &count, &kept), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kept, &keep);
    ASSERT_EQ(get_point_list(&s, &count, &kept), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kept, &keep);
    EXPECT_NE(get_matrix3x3(&s, m), 0);  // a failed read is not a success
    close_gco_read(&s);
  }
}

// ---- checked counts and lengths ------------------------------------------------

TEST_F(GcoStreamTest, CountsAndLengthsAreCheckedBeforeAnythingIsAllocated) {
  struct Case {
    const char* name;
    Writer write;
    std::function<int(gco_stream*)> read;
    const char* message;
    const char* ascii_message = nullptr;  // where the ASCII form says another
  };
  const auto read_text = [](gco_stream* s) {
    char* text = nullptr;
    const int r = get_char_string(s, &text);
    gco_free(text);
    return r;
  };
  const auto read_points = [](gco_stream* s) {
    int n = 0;
    double* p = nullptr;
    const int r = get_point_list(s, &n, &p);
    gco_free(p);
    return r;
  };
  const auto read_members = [](gco_stream* s) {
    int n = 0;
    return get_checked_count(s, &n, 1000, 1, "member count");
  };
  const std::vector<Case> cases = {
      // In ASCII a negative length is that of an escaped text.
      {"negative text length", [](gco_stream* s) { return put_int(s, -5); }, read_text,
       "Error - text length -5 is negative\n",
       "Error - escaped text length 5 is more than the rest of the file can hold\n"},
      {"lowest text length", [](gco_stream* s) { return put_int(s, INT_MIN); }, read_text,
       "Error - text length -2147483648 is negative\n"},
      {"text longer than the file", [](gco_stream* s) { return put_int(s, 2000000000); },
       read_text, "Error - text length 2000000000 is more than the rest of the file can hold\n"},
      {"huge point count", [](gco_stream* s) { return put_int(s, INT_MAX); }, read_points,
       "Error - point count 2147483647 is above its limit 715827882\n"},
      {"point count beyond the file",
       [](gco_stream* s) { return put_int(s, 10) | put_double(s, 1) | put_double(s, 2); },
       read_points, "Error - point count 10 is more than the rest of the file can hold\n"},
      {"count above its field", [](gco_stream* s) { return put_int(s, 1001); }, read_members,
       "Error - member count 1001 is above its limit 1000\n"},
      {"negative count", [](gco_stream* s) { return put_int(s, -1); }, read_members,
       "Error - member count -1 is negative\n"},
  };
  for (const Case& c : cases) {
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(std::string(c.name) + (form ? " ascii" : " binary"));
      open_progress();
      const std::string path = temp_path("count.gco");
      gco_stream s;
      ASSERT_EQ(open_gco_file(path.c_str(), form, &s), 0);
      ASSERT_EQ(c.write(&s), 0);
      ASSERT_EQ(close_gco_file(&s), 0);
      ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
      gco_alloc_fail_after(0, 1000000);  // nothing may be allocated
      EXPECT_EQ(c.read(&s), -1);
      gco_alloc_faults_off();
      close_gco_read(&s);
      EXPECT_EQ(progress_text(),
                form == GCO_FORM_ASCII && c.ascii_message ? c.ascii_message : c.message);
    }
  }
}

TEST_F(GcoStreamTest, RemainingCountsTheBufferAndTheRestOfTheFile) {
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    const std::string path = temp_path("rest.gco");
    gco_stream s;
    ASSERT_EQ(open_gco_file(path.c_str(), form, &s), 0);
    for (int k = 0; k < 500; ++k) put_int(&s, k);
    ASSERT_EQ(close_gco_file(&s), 0);
    const long size = static_cast<long>(read_whole_file(path).size());
    ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
    long before = gco_stream_remaining(&s);
    if (form == GCO_FORM_BINARY) {
      EXPECT_EQ(before, size - 8);
    } else {
      EXPECT_LE(before, size - 8);
    }
    for (int k = 0; k < 500; ++k) {
      int v = 0;
      ASSERT_EQ(get_int(&s, &v), 0);
      const long now = gco_stream_remaining(&s);
      EXPECT_LT(now, before);
      before = now;
    }
    EXPECT_EQ(gco_stream_remaining(&s), 0);
    close_gco_read(&s);
  }
}

TEST_F(GcoStreamTest, FailedTextAllocationGivesMinusOne) {
  const std::string path = temp_path("alloc.gco");
  gco_stream s;
  ASSERT_EQ(open_gco_file(path.c_str(), GCO_FORM_BINARY, &s), 0);
  put_chars(&s, "hello");
  ASSERT_EQ(close_gco_file(&s), 0);
  ASSERT_EQ(open_gco_read(path.c_str(), &s), 0);
  char* text = nullptr;
  gco_alloc_fail_after(0);
  EXPECT_EQ(get_char_string(&s, &text), -1);
  EXPECT_EQ(text, nullptr);
  close_gco_read(&s);
}

// ---- opening -------------------------------------------------------------------

TEST_F(GcoStreamTest, OpeningForReadRecognisesOnlyTheTwoMagics) {
  struct Case {
    const char* name;
    const char* bytes;  // null: no file at all
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no file", nullptr, "Error - failure to open file %s for read access\n"},
      {"shorter than the magic", "VXC GC", "Error - failure to read header from file %s \n"},
      {"wrong magic", "VXC GCO,9", "Error - failure to find gco header in file %s \n"},
      {"magic of another case", "Vxc gco ,9", "Error - failure to find gco header in file %s \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    const std::string path = c.bytes ? write_file("open.gco", c.bytes) : temp_path("none.gco");
    gco_stream s;
    EXPECT_EQ(open_gco_read(path.c_str(), &s), -1);
    char expected[512];
    std::snprintf(expected, sizeof expected, c.message, path.c_str());
    EXPECT_EQ(progress_text(), expected);
  }
  // Each magic alone is a file with nothing in it yet.
  gco_stream s;
  ASSERT_EQ(open_gco_read(write_file("a.gco", "VXC GCO ").c_str(), &s), 0);
  EXPECT_EQ(s.form, GCO_FORM_ASCII);
  close_gco_read(&s);
  ASSERT_EQ(open_gco_read(write_file("b.gco", "vxc gco ").c_str(), &s), 0);
  EXPECT_EQ(s.form, GCO_FORM_BINARY);
  int v = 0;
  EXPECT_EQ(get_int(&s, &v), -1);
  close_gco_read(&s);
}

TEST_F(GcoStreamTest, OpeningForWriteReportsFailures) {
  const std::string bad = temp_path("no/such/dir/x.gco");
  open_progress();
  gco_stream s;
  EXPECT_EQ(open_gco_file(bad.c_str(), GCO_FORM_BINARY, &s), -1);
  EXPECT_EQ(progress_text(), "Error - failure to open binary file for write access\nFile name " +
                                 bad + "\n");
  open_progress();
  EXPECT_EQ(open_gco_file(bad.c_str(), GCO_FORM_ASCII, &s), -1);
  EXPECT_EQ(progress_text(), "Error - failure to open text file for write access\nFile name " +
                                 bad + "\n");
}

TEST_F(GcoStreamTest, TextFileFailureKeepsAnXmlProgressFileWellFormed) {
  progress_switches.xml = 1;
  open_progress();
  const std::string bad = temp_path("a&b<c/x.gco");
  gco_stream s;
  EXPECT_EQ(open_gco_file(bad.c_str(), GCO_FORM_ASCII, &s), -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("failure to open text file for write access"), std::string::npos);
  EXPECT_NE(text.find("a&amp;b&lt;c/x.gco"), std::string::npos);
  EXPECT_EQ(text.find("a&b<c"), std::string::npos);
}

TEST_F(GcoStreamTest, TextFileIsAppendedWhenAskedByTheEnvironment) {
  const std::string path = write_file("confirm.txt", "first\n");
  std::FILE* f = nullptr;
  ::setenv("VX_APPEND_TO_CONFIRM_FILE", "1", 1);
  ASSERT_EQ(open_text_file(path.c_str(), &f), 0);
  std::fputs("second\n", f);
  std::fclose(f);
  ::unsetenv("VX_APPEND_TO_CONFIRM_FILE");
  EXPECT_EQ(read_whole_file(path), "first\nsecond\n");
  ASSERT_EQ(open_text_file(path.c_str(), &f), 0);
  std::fclose(f);
  EXPECT_EQ(read_whole_file(path), "");
}
