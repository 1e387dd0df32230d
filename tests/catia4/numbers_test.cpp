// IBM hexadecimal numbers, big-endian reads and the EBCDIC code table.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catia4/file/ebcdic.h"
#include "catia4/file/numbers.h"
#include "tests/support/catia4/catia4_model_builder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Converts in place: the double is laid out as big-endian IEEE bytes, and the same eight bytes
// then hold the IBM number. The status is handed over when the caller asks for it.
Bytes to_ibm(double v, int* status = nullptr) {
  Bytes b = c4test::ieee_be_bytes(v);
  const int st = ieee_to_ibm_double(b.data());
  if (status != nullptr) *status = st;
  return b;
}

double from_ibm(const Bytes& b) { return ibm_to_ieee_double(b.data()); }

// An IBM number is its fraction times 16 to the power of the low seven bits of byte 0 less 64; the
// top bit is the sign. So 0x42 0x64 is 16^2 * 0x64 / 256 = 100. The unnormalised 0x41 0x01 is 16 *
// 1 / 256 = 0.0625. A zero fraction is zero whatever the exponent.
TEST(IbmNumbers, ReadsTheKnownVectors) {
  struct Case {
    Bytes ibm;
    double value;
  } cases[] = {
      {{0x41, 0x10, 0, 0, 0, 0, 0, 0}, 1.0},   {{0xC1, 0x10, 0, 0, 0, 0, 0, 0}, -1.0},
      {{0x42, 0x64, 0, 0, 0, 0, 0, 0}, 100.0}, {{0x40, 0x80, 0, 0, 0, 0, 0, 0}, 0.5},
      {{0x41, 0x01, 0, 0, 0, 0, 0, 0}, 0.0625},  // unnormalised: four left shifts
      {{0x80, 0, 0, 0, 0, 0, 0, 0}, 0.0},      {{0x45, 0, 0, 0, 0, 0, 0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    const double got = from_ibm(c.ibm);
    EXPECT_EQ(got, c.value);
    // -0.0 compares equal to 0.0, so the test for equality cannot see the sign and it is checked
    // by itself.
    EXPECT_FALSE(std::signbit(got) && c.value == 0.0) << "a zero reads as +0.0";
  }
  const unsigned char short_one[4] = {0x41, 0x10, 0, 0};
  EXPECT_EQ(ibm_single_to_ieee_double(short_one), 1.0);
  // The lowest bit of the 56-bit fraction is 2^-56, and exponent byte 0 means 16^-64 = 2^-256.
  // Their product, 2^-312, is the smallest nonzero size a long number can hold.
  const unsigned char lowest_digit[8] = {0x00, 0, 0, 0, 0, 0, 0, 0x01};
  EXPECT_EQ(ibm_to_ieee_double(lowest_digit), std::ldexp(1.0, -56 - 256));
}

TEST(IbmNumbers, WritesTheKnownVectors) {
  EXPECT_EQ(to_ibm(1.0), (Bytes{0x41, 0x10, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(to_ibm(-2.0), (Bytes{0xC1, 0x20, 0, 0, 0, 0, 0, 0}));
  // The final 0x9A is the rounding already present in the double 0.1; all its bits fit, so the
  // conversion adds none of its own.
  EXPECT_EQ(to_ibm(0.1), (Bytes{0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}));
  // A negative zero loses its sign, unlike a tiny negative number that is flushed, which keeps
  // 0x80 in byte 0.
  EXPECT_EQ(to_ibm(-0.0), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
  // 1.0e40 takes its true hexadecimal exponent 34 (0x62) and reads back.
  int status = -5;
  // 16^33 is about 5.4e39 and 16^34 about 8.7e40, so 1.0e40 needs exponent 34, stored as 64 + 34 =
  // 98 = 0x62.
  const Bytes big = to_ibm(1.0e40, &status);
  EXPECT_EQ(status, IBM_EXACT);
  EXPECT_EQ(big[0], 0x62);
  EXPECT_EQ(from_ibm(big), 1.0e40);
  // The by-value form takes the bytes of a big-endian double.
  double be;
  const Bytes one = c4test::ieee_be_bytes(1.0);
  // The double here is just a holder for eight bytes in file order, and its numeric value means
  // nothing. It is therefore filled and emptied with memcpy, never by arithmetic.
  std::memcpy(&be, one.data(), 8);
  const double ibm = ieee_to_ibm_double_value(be, &status);
  unsigned char out[8];
  std::memcpy(out, &ibm, 8);
  EXPECT_EQ(Bytes(out, out + 8), (Bytes{0x41, 0x10, 0, 0, 0, 0, 0, 0}));
}

// A normalised fraction of 56 bits starts with at most three zero bits, which leaves room for all
// 53 bits of a double. Each value in this range must therefore convert exactly. The fixed seed
// makes a failure repeat.
TEST(IbmNumbers, RandomDoublesRoundTripExactlyWithIndependentBytes) {
  std::mt19937_64 rng(20261219);
  // The factor lies from 0.5 up to but not including 1, so the least size is 2^-1 * 2^-259 =
  // 2^-260 = 16^-65 and the greatest stays below 2^252 = 16^63.
  std::uniform_real_distribution<double> mantissa(0.5, 1.0);
  // Exponents over the whole normalised IBM range: 16^-65 .. 16^63.
  std::uniform_int_distribution<int> exponent(-259, 252);
  for (int i = 0; i < 20000; ++i) {
    double v = std::ldexp(mantissa(rng), exponent(rng));
    if (i % 2) v = -v;
    int status = -5;
    const Bytes ibm = to_ibm(v, &status);
    ASSERT_EQ(status, IBM_EXACT) << v;
    // Comparing with the builder's own encoder matters because a writer and a reader with matching
    // errors would still pass the round trip below.
    ASSERT_EQ(ibm, c4test::ibm_long_bytes(v)) << v;
    ASSERT_EQ(from_ibm(ibm), v) << v;
  }
}

// Reading can drop low bits, since 56 fraction bits do not always fit a double's 53, and an
// unnormalised number is written back normalised. So the test compares the values read and not the
// bytes.
TEST(IbmNumbers, EveryIbmValueReadComesBackUnchanged) {
  std::mt19937_64 rng(37);
  for (int i = 0; i < 20000; ++i) {
    Bytes ibm(8);
    const uint64_t r = rng();
    for (int k = 0; k < 8; ++k) ibm[static_cast<size_t>(k)] = static_cast<unsigned char>(r >> (8 * k));
    if (i % 3 == 0) ibm[1] = ibm[2] = 0;  // unnormalised fractions
    // Keeps the sign bit and clears the seven exponent bits, to reach the lowest exponent that
    // random bytes would rarely give.
    if (i % 5 == 0) ibm[0] &= 0x80;       // exponent byte 0
    const double v = from_ibm(ibm);
    int status = -5;
    const Bytes back = to_ibm(v, &status);
    ASSERT_EQ(from_ibm(back), v) << i;
    ASSERT_TRUE(status == IBM_EXACT) << i;
  }
}

TEST(IbmNumbers, LimitsSaturateFlushAndRefuse) {
  // This is 2^252 less its last bit, the highest double that still has an IBM form.
  const double largest = std::ldexp(1.0 - std::ldexp(1.0, -53), 252);  // largest double below 16^63
  int status = -5;
  EXPECT_EQ(from_ibm(to_ibm(largest, &status)), largest);
  EXPECT_EQ(status, IBM_EXACT);
  const double smallest = std::ldexp(1.0, -260);  // 16^-65
  EXPECT_EQ(from_ibm(to_ibm(smallest, &status)), smallest);
  EXPECT_EQ(status, IBM_EXACT);

  const Bytes max_pos = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const Bytes max_neg = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // 16^63 itself would need the stored exponent 128, one more than seven bits hold, so it becomes
  // the largest number of its sign. Infinity is treated the same way and is not refused.
  EXPECT_EQ(to_ibm(std::ldexp(1.0, 252), &status), max_pos);
  EXPECT_EQ(status, IBM_SATURATED);
  EXPECT_EQ(to_ibm(-1e300, &status), max_neg);
  EXPECT_EQ(status, IBM_SATURATED);
  EXPECT_EQ(to_ibm(std::numeric_limits<double>::infinity(), &status), max_pos);
  EXPECT_EQ(status, IBM_SATURATED);
  EXPECT_EQ(to_ibm(-std::numeric_limits<double>::infinity(), &status), max_neg);
  EXPECT_EQ(status, IBM_SATURATED);
  EXPECT_GT(from_ibm(max_pos), 7.2e75);

  // Below 16^-65: unnormalised numbers of exponent byte 0, down to 2^-312.
  EXPECT_EQ(to_ibm(std::ldexp(1.0, -261), &status), (Bytes{0, 0x08, 0, 0, 0, 0, 0, 0}));
  // 2^-261 is 16^-64 * 2^-5, and 2^-5 is 8 / 256, hence 0x08 in the first fraction byte. Giving up
  // normalisation is what lets it stay exact.
  EXPECT_EQ(status, IBM_EXACT);
  EXPECT_EQ(to_ibm(-std::ldexp(1.0, -312), &status), (Bytes{0x80, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(status, IBM_EXACT);
  // 3 * 2^-313 is one and a half times the last bit. The half is cut, so one bit remains and the
  // status says truncated.
  EXPECT_EQ(to_ibm(std::ldexp(3.0, -313), &status), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(status, IBM_TRUNCATED);
  // Half of the last bit leaves nothing, and the status changes from truncated to flushed because
  // the whole value is gone.
  EXPECT_EQ(to_ibm(std::ldexp(1.0, -313), &status), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(status, IBM_FLUSHED);
  EXPECT_EQ(to_ibm(-std::numeric_limits<double>::denorm_min(), &status), (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(status, IBM_FLUSHED);
  // NaN has no IBM form: the bytes become zero, so the status is what tells it from a real zero.
  EXPECT_EQ(to_ibm(std::numeric_limits<double>::quiet_NaN(), &status), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(status, IBM_REFUSED);
}

// The big-endian IEEE single of a float, converted to IBM short form.
Bytes ibm_short_of(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  // The shifts put the low byte first on any host, so the swap below gives the big-endian order
  // that the converter expects.
  Bytes b = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
             static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  swap_bytes_4(b.data());  // native (little-endian) order into file order
  ieee_to_ibm_float(b.data());
  return b;
}

// Worked examples: 118.625 is 0x76.A, so the fraction is 0x76A000 with exponent 2, and the sign
// turns 0x42 into 0xC2. 2^-126 is 16^-31 * 0.25, giving 64 - 31 = 0x21 and 0x40. 2^124 is 16^32 /
// 16, giving 64 + 32 = 0x60 and 0x10. For 0.1f the next digit is A, so rounding would end in 0x9A;
// the cut leaves 0x99.
TEST(IbmShortNumbers, WritesTheKnownVectors) {
  struct Case {
    float value;
    Bytes ibm;
  } cases[] = {
      {1.0f, {0x41, 0x10, 0x00, 0x00}},
      {-118.625f, {0xC2, 0x76, 0xA0, 0x00}},
      {0.5f, {0x40, 0x80, 0x00, 0x00}},
      {100.0f, {0x42, 0x64, 0x00, 0x00}},
      {0.1f, {0x40, 0x19, 0x99, 0x99}},  // cut, not rounded
      {1.0f / 3, {0x40, 0x55, 0x55, 0x55}},
      {25.4f, {0x42, 0x19, 0x66, 0x66}},
      {0.0f, {0, 0, 0, 0}},
      {-0.0f, {0, 0, 0, 0}},
      {std::ldexp(1.0f, -126), {0x21, 0x40, 0x00, 0x00}},
      // 16^31 and above keep their own exponent: a characteristic held at
      // 95 would store them 16 times too small.
      {std::ldexp(1.0f, 124), {0x60, 0x10, 0x00, 0x00}},
      {3.0e38f, {0x60, 0xE1, 0xB1, 0xE6}},
      {-std::ldexp(1.0f, 127), {0xE0, 0x80, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(ibm_short_of(c.value), c.ibm) << c.value;
}

// Swapping twice gives back the first order, so the one function serves both directions.
TEST(IbmShortNumbers, SwapReversesFourBytesInPlace) {
  unsigned char b[4] = {0x3D, 0xCC, 0xCC, 0xCD};
  swap_bytes_4(b);
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{0xCD, 0xCC, 0xCC, 0x3D}));
  swap_bytes_4(b);
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{0x3D, 0xCC, 0xCC, 0xCD}));
}

TEST(IbmShortNumbers, RandomSinglesRoundTripWithinTheCutAndMatchTheBuilder) {
  // Singles over the whole normal range and both signs: the IBM short form
  // keeps 21 to 24 of their 24 significand bits, cut toward zero, exactly
  // as the model builder's own encoder of test models does.
  std::mt19937 rng(67);
  // Exponent fields 0 and 255 are left out: they stand for zero and subnormals, and for infinity
  // and NaN.
  std::uniform_int_distribution<uint32_t> exponent(1, 254);
  std::uniform_int_distribution<uint32_t> fraction(0, (1u << 23) - 1);
  for (int i = 0; i < 100000; ++i) {
    // Builds the single from its fields: the sign from the low bit of i, so the signs alternate,
    // then eight exponent bits and 23 fraction bits.
    const uint32_t bits = (uint32_t(i & 1) << 31) | (exponent(rng) << 23) | fraction(rng);
    float f;
    std::memcpy(&f, &bits, 4);
    const double v = f;
    const Bytes ibm = ibm_short_of(f);
    ASSERT_EQ(ibm, c4test::ibm_short_bytes(v)) << v;
    // The short form is read back as a double, which holds 24 fraction bits exactly, so the
    // difference measured below comes from the cut alone.
    const double back = ibm_single_to_ieee_double(ibm.data());
    ASSERT_LE(std::fabs(back), std::fabs(v)) << v;
    ASSERT_EQ(std::signbit(back), std::signbit(v)) << v;
    // At most 3 of the 24 bits go: the cut stays below 2^-21 of 2^e, the
    // power of two just above |v|.
    int e = 0;
    std::frexp(v, &e);
    // Up to three leading zero bits in the 24-bit fraction leave at least 21 bits of the value.
    // The last one kept is worth at most 2^(e - 21), and what is cut is less than that.
    ASSERT_LT(std::fabs(back - v), std::ldexp(1.0, e - 21)) << v;
  }
}

TEST(IbmNumbers, ModelFormSelectsTheReadOfReals) {
  const Bytes ieee = c4test::ieee_be_bytes(-12.5);
  const Bytes ibm = c4test::ibm_long_bytes(-12.5);
  // The form is a setting shared by the whole program, so the test sets it before each half and
  // puts it back to 0 at the end. Left at 1, it would make later reads take IEEE bytes for IBM
  // ones.
  set_model_form_mvs(0);
  EXPECT_EQ(file_real_to_native(ieee.data()), -12.5);
  // read_be_double takes IEEE bytes whatever the form. Further down, with the form at 1, it needs
  // the IBM bytes converted first, whereas file_real_to_native picks the conversion itself.
  EXPECT_EQ(read_be_double(ieee.data()), -12.5);
  const Bytes f = {0x41, 0x48, 0, 0};  // IEEE single 12.5
  EXPECT_EQ(read_model_float(f.data()), 12.5);
  set_model_form_mvs(1);
  EXPECT_EQ(file_real_to_native(ibm.data()), -12.5);
  EXPECT_EQ(read_be_double(ibm_to_ieee_double_static(ibm.data())), -12.5);
  const Bytes s = c4test::ibm_short_bytes(12.5);
  EXPECT_EQ(read_model_float(s.data()), 12.5);
  unsigned char out[8];
  // Writing follows the form as reading does: the bytes must equal the builder's IBM encoding, not
  // the IEEE one.
  EXPECT_EQ(native_to_file_real(-12.5, out), IBM_EXACT);
  EXPECT_EQ(Bytes(out, out + 8), ibm);
  set_model_form_mvs(0);
}

TEST(ByteOrder, SwapsAndTrims) {
  EXPECT_EQ(swap_bytes_16(0x1234), 0x3412);
  EXPECT_EQ(swap_bytes_32(0x12345678u), 0x78563412u);
  // The strings are arrays because trimming writes into them. One of blanks alone must stop at its
  // start, an empty one has no last character to look at, and the blank inside AB C stays.
  char blanks[] = "    ";
  trim_trailing_blanks(blanks);
  EXPECT_STREQ(blanks, "");
  char text[] = "AB C  ";
  trim_trailing_blanks(text);
  EXPECT_STREQ(text, "AB C");
  char empty[] = "";
  trim_trailing_blanks(empty);
  EXPECT_STREQ(empty, "");
}

// The code page 037 byte of an ISO 8859-1 byte, or of an EBCDIC byte the
// other way, through glibc's iconv.
int iconv_byte(unsigned char in, const char* to, const char* from) {
  // Returns the converted byte from 0 to 255, -2 when iconv lacks the pair of code pages, or -1
  // when the byte does not convert to exactly one byte.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
  char src[1] = {static_cast<char>(in)};
  // The four bytes leave room for a longer result, which then shows as dl other than 3. iconv
  // moves the pointers it is given, so it gets s and d while the arrays stay in reach.
  char dst[4] = {};
  char* s = src;
  char* d = dst;
  size_t sl = 1, dl = 4;
  const size_t rc = iconv(cd, &s, &sl, &d, &dl);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || dl != 3) return -1;
  // Going through unsigned char keeps bytes of 0x80 and above positive, apart from the error
  // values -1 and -2.
  return static_cast<unsigned char>(dst[0]);
}

// Both ends of a range belong to it, so a pair of equal numbers stands for a single byte.
bool in_ranges(int v, const std::vector<std::pair<int, int>>& ranges) {
  for (auto [lo, hi] : ranges)
    if (v >= lo && v <= hi) return true;
  return false;
}

TEST(EbcdicTable, CodePageRowsMatchIconv) {
  const std::vector<std::pair<int, int>> column0 = {
      {0x40, 0x40}, {0x4B, 0x4E}, {0x50, 0x50}, {0x5A, 0x5E}, {0x60, 0x61}, {0x6B, 0x6F}, {0x7A, 0x7F},
      {0x81, 0x89}, {0x91, 0x99}, {0xA2, 0xA9}, {0xC1, 0xC9}, {0xD1, 0xD9}, {0xE0, 0xE0}, {0xE2, 0xE9},
      {0xF0, 0xF9}};
  const std::vector<std::pair<int, int>> column1 = {{0x20, 0x5A}, {0x5F, 0x5F}, {0x61, 0x7D}};
  // Counts the bytes compared. The ranges hold 87 bytes in the first column and 89 in the second,
  // and the final 176 fails if a range is shortened or lost.
  int checked = 0;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (in_ranges(b, column0)) {
      const int expected = iconv_byte(byte, "ISO-8859-1", "IBM037");
      ASSERT_GE(expected, 0);
      EXPECT_EQ(ebcdic_ascii_code(byte, EBCDIC_TO_ASCII), expected) << std::hex << b;
      ++checked;
    }
    if (in_ranges(b, column1)) {
      const int expected = iconv_byte(byte, "IBM037", "ISO-8859-1");
      ASSERT_GE(expected, 0);
      EXPECT_EQ(ebcdic_ascii_code(byte, ASCII_TO_EBCDIC), expected) << std::hex << b;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 176);
}

// Each pair is a byte and its expected result. Most pairs mirror each other: 0x4A gives 0xD5, and
// 0xD5 gives 0x4A. Some go one way: 0xC0 gives 0x85, but 0x85 has no row back and becomes a blank.
// A change to one column must not assume the other is its inverse.
TEST(EbcdicTable, OwnRowsAndSpaces) {
  const int own0[][2] = {{0x4A, 0xD5}, {0xA1, 0xE5}, {0xC0, 0x85}, {0xCD, 0xEB}, {0xD0, 0x87}, {0xDB, 0xEF},
                         {0xDC, 0xF0}, {0xDE, 0xF2}, {0xDF, 0xF3}, {0xEB, 0xF5}, {0xED, 0xF7}, {0xEE, 0xF8},
                         {0xEF, 0xF9}, {0xFC, 0xFC}, {0xFD, 0xFD}, {0xFE, 0xFE}};
  for (auto& r : own0) EXPECT_EQ(ebcdic_ascii_code(static_cast<unsigned char>(r[0]), 0), r[1]) << r[0];
  const int own1[][2] = {{0x5C, 0xE1}, {0xCB, 0x6A}, {0xD5, 0x4A}, {0xE5, 0xA1}, {0xEB, 0xCD}, {0xEF, 0xDB},
                         {0xF0, 0xDC}, {0xF2, 0xDE}, {0xF3, 0xDF}, {0xF5, 0xEB}, {0xF7, 0xED}, {0xF8, 0xEE},
                         {0xF9, 0xEF}, {0xFC, 0xFC}, {0xFD, 0xFD}, {0xFE, 0xFE}};
  for (auto& r : own1) EXPECT_EQ(ebcdic_ascii_code(static_cast<unsigned char>(r[0]), 1), r[1]) << r[0];
  // An unmapped byte becomes the blank of the target code: 0x20 going to ASCII, 0x40 going to
  // EBCDIC.
  for (int b : {0x00, 0x15, 0x4F, 0xFF, 0xB0}) EXPECT_EQ(ebcdic_ascii_code(static_cast<unsigned char>(b), 0), 0x20);
  for (int b : {0x00, 0x0A, 0x5B, 0x5D, 0x5E, 0x60, 0x7E, 0x7F, 0xFF})
    EXPECT_EQ(ebcdic_ascii_code(static_cast<unsigned char>(b), 1), 0x40) << b;
}

TEST(EbcdicTable, ConvertsInPlace) {
  unsigned char e[] = {0xC1, 0xC2, 0x40, 0xF1};
  EXPECT_EQ(ebcdic_ascii_convert(e, 4, EBCDIC_TO_ASCII), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(e), 4), "AB 1");
  unsigned char a[] = {0x61, 0x5B, 0x62};
  // 0x5B, the opening square bracket, has no row and turns into 0x40, while its neighbours convert
  // as letters.
  ebcdic_ascii_convert(a, 3, ASCII_TO_EBCDIC);
  EXPECT_EQ(Bytes(a, a + 3), (Bytes{0x81, 0x40, 0x82}));
  // Letters, digits and mapped punctuation survive the round trip; '[' does not.
  std::string text = "Part_07 (A+B)=C/D, \"ok\"; 50% [x]";
  std::vector<unsigned char> t(text.begin(), text.end());
  ebcdic_ascii_convert(t.data(), static_cast<int>(t.size()), ASCII_TO_EBCDIC);
  ebcdic_ascii_convert(t.data(), static_cast<int>(t.size()), EBCDIC_TO_ASCII);
  // Both brackets come back as blanks, so the text keeps its length of one byte per character.
  EXPECT_EQ(std::string(t.begin(), t.end()), "Part_07 (A+B)=C/D, \"ok\"; 50%  x ");
  unsigned char keep[] = {0xC1};
  // A count of zero or less must change nothing; the byte checked after both calls is still 0xC1.
  ebcdic_ascii_convert(keep, 0, EBCDIC_TO_ASCII);
  ebcdic_ascii_convert(keep, -3, EBCDIC_TO_ASCII);
  EXPECT_EQ(keep[0], 0xC1);
}

// The whole table against iconv's code page 037, byte by byte in both
// columns: a byte of the code-page ranges maps as the code page does; a
// byte of the table's own rows departs from the code page (the row's value
// is its own); every other byte becomes the space.  The own rows are typed
// here from the table's definition, apart from the table.
TEST(EbcdicTable, EveryByteIsTheCodePageAnOwnRowOrTheSpace) {
  // Tries the converter first, so a system whose iconv lacks the code page skips the test rather
  // than failing on each byte.
  iconv_t probe = iconv_open("ISO-8859-1", "IBM037");
  if (probe == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no code page 037";
  iconv_close(probe);
  struct Column {
    int column;
    const char* to;
    const char* from;
    std::vector<std::pair<int, int>> code_page;
    std::map<int, int> own;
    int space;
  };
  const Column columns[] = {
      {EBCDIC_TO_ASCII, "ISO-8859-1", "IBM037",
       {{0x40, 0x40}, {0x4B, 0x4E}, {0x50, 0x50}, {0x5A, 0x5E}, {0x60, 0x61}, {0x6B, 0x6F},
        {0x7A, 0x7F}, {0x81, 0x89}, {0x91, 0x99}, {0xA2, 0xA9}, {0xC1, 0xC9}, {0xD1, 0xD9},
        {0xE0, 0xE0}, {0xE2, 0xE9}, {0xF0, 0xF9}},
       {{0x4A, 0xD5}, {0xA1, 0xE5}, {0xC0, 0x85}, {0xCD, 0xEB}, {0xD0, 0x87}, {0xDB, 0xEF},
        {0xDC, 0xF0}, {0xDE, 0xF2}, {0xDF, 0xF3}, {0xEB, 0xF5}, {0xED, 0xF7}, {0xEE, 0xF8},
        {0xEF, 0xF9}, {0xFC, 0xFC}, {0xFD, 0xFD}, {0xFE, 0xFE}},
       0x20},
      {ASCII_TO_EBCDIC, "IBM037", "ISO-8859-1", {{0x20, 0x5A}, {0x5F, 0x5F}, {0x61, 0x7D}},
       {{0x5C, 0xE1}, {0xCB, 0x6A}, {0xD5, 0x4A}, {0xE5, 0xA1}, {0xEB, 0xCD}, {0xEF, 0xDB},
        {0xF0, 0xDC}, {0xF2, 0xDE}, {0xF3, 0xDF}, {0xF5, 0xEB}, {0xF7, 0xED}, {0xF8, 0xEE},
        {0xF9, 0xEF}, {0xFC, 0xFC}, {0xFD, 0xFD}, {0xFE, 0xFE}},
       0x40},
  };
  for (const Column& c : columns) {
    int code_page = 0, own = 0, space = 0;
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE("column " + std::to_string(c.column) + " byte " + std::to_string(b));
      const auto byte = static_cast<unsigned char>(b);
      const int table = ebcdic_ascii_code(byte, c.column);
      const int iconv_value = iconv_byte(byte, c.to, c.from);
      const auto row = c.own.find(b);
      // An own row is looked up before the ranges, and it must also differ from the code page.
      // That check holds as well when iconv gives no single byte, because the result is then
      // negative.
      if (row != c.own.end()) {
        EXPECT_EQ(table, row->second);
        EXPECT_NE(table, iconv_value) << "an own row that the code page has";
        ++own;
      } else if (in_ranges(b, c.code_page)) {
        ASSERT_GE(iconv_value, 0);
        EXPECT_EQ(table, iconv_value);
        ++code_page;
      } else {
        EXPECT_EQ(table, c.space);
        ++space;
      }
    }
    // A key typed twice would leave the map with fewer than 16 rows, and the count shows it. The
    // first column then divides into 87 code page bytes, 16 own rows and 153 blanks, the second
    // into 89, 16 and 151.
    EXPECT_EQ(own, 16);
    EXPECT_EQ(code_page + own + space, 256);
  }
}

}  // namespace
