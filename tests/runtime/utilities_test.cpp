// Small run-time utilities: case conversion, temporary directory, words of
// a line, number lists, text files, whole-file reading, byte swaps and the
// points buffer with its reduced retries.
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/access/point_buffer.h"
#include "runtime/core/utilities.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

class UtilitiesTest : public Gcv_test {};

TEST_F(UtilitiesTest, CaseConversionTouchesOnlyAsciiLetters) {
  char text[] = "Ab1-Zz_\xE9\xC3\xA9!";
  to_upper_case(text);
  EXPECT_STREQ(text, "AB1-ZZ_\xE9\xC3\xA9!");
  to_lower_case(text);
  EXPECT_STREQ(text, "ab1-zz_\xE9\xC3\xA9!");
  to_upper_case(nullptr);
  to_lower_case(nullptr);
}

TEST_F(UtilitiesTest, TemporaryDirectoryFromTheEnvironment) {
  struct Case {
    const char* vxc_temp_dir;
    const char* temp;
    const char* tmp;
    const char* directory;
  };
  const Case cases[] = {
      {"/v", "/t", "/m", "/v/"},
      {"v", "/t", nullptr, "/t/"},  // one character is not enough
      {nullptr, "/t/", nullptr, "/t/"},
      {nullptr, nullptr, "/m", "/m/"},
      {nullptr, "", nullptr, "/tmp/"},
      {nullptr, nullptr, nullptr, "/tmp/"},
  };
  for (const Case& c : cases) {
    Scoped_env env;
    const std::pair<const char*, const char*> vars[] = {
        {"VXC_TEMP_DIR", c.vxc_temp_dir}, {"TEMP", c.temp}, {"TMP", c.tmp}};
    for (const auto& [name, value] : vars) env.assign(name, value);
    EXPECT_EQ(get_temp_dir(), c.directory);
  }
}

TEST_F(UtilitiesTest, CopySubstringTakesOneWordOfALine) {
  const char* line = "MASK ON LAYER";
  const int offsets[] = {0, 5, 8, 20};
  const int lengths[] = {4, 2, 10, 3};
  char word[8] = "junk";
  copy_substring(1, offsets, lengths, line, word, sizeof word);
  EXPECT_STREQ(word, "ON");
  copy_substring(2, offsets, lengths, line, word, sizeof word);  // stops at the end of the text
  EXPECT_STREQ(word, "LAYER");
  char small[4];
  copy_substring(0, offsets, lengths, line, small, sizeof small);  // cut to the capacity
  EXPECT_STREQ(small, "MAS");
  copy_substring(-1, offsets, lengths, line, word, sizeof word);
  EXPECT_STREQ(word, "");
}

TEST_F(UtilitiesTest, NumberListsSetTheFlagsTheyName) {
  struct Case {
    const char* text;
    int count;
    std::set<int> set;
  };
  const Case cases[] = {
      {"1,3-5 7", 10, {1, 3, 4, 5, 7}},
      {"2 - 4", 10, {2, 3, 4}},
      {"5-", 10, {5}},
      {"-3", 10, {3}},
      {"4 -", 10, {4}},
      {"1 2", 10, {1, 2}},
      {"1 ,2", 10, {1, 2}},
      {"1-3,6", 10, {1, 2, 3, 6}},
      {"0", 10, {0}},
      {"8,20 9-12", 10, {8, 9}},  // numbers at or above the count are ignored
      {"99999999999999999999,2", 10, {2}},
      {"layers 3 and 6", 10, {3, 6}},
      {"", 10, {}},
  };
  for (const Case& c : cases) {
    int flags[16];
    std::fill(std::begin(flags), std::end(flags), 7);
    parse_number_list(c.text, c.count, flags);
    std::set<int> set;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_TRUE(flags[i] == 0 || flags[i] == 1) << c.text;
      if (flags[i]) set.insert(i);
    }
    EXPECT_EQ(set, c.set) << c.text;
    EXPECT_EQ(flags[c.count], 7) << "written past the flags: " << c.text;
  }
}

TEST_F(UtilitiesTest, TextFileLinesAndClosing) {
  const std::string path = temp_path("lines.txt");
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(write_text_line(f, "first"), 0);
  EXPECT_EQ(write_text_line(f, ""), 0);
  EXPECT_EQ(close_text_file(f), 0);
  EXPECT_EQ(read_whole_file(path), "first\n\n");

  // A close that fails (the device is full) is reported in the progress file.
  open_progress();
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  write_text_line(full, "lost");
  EXPECT_EQ(close_text_file(full), -1);
  EXPECT_EQ(progress_text(), "Error in close of text file\n");
}

TEST_F(UtilitiesTest, ReadFileReturnsTheWholeText) {
  const std::string crlf = temp_path("crlf.txt");
  std::ofstream(crlf, std::ios::binary) << "one\r\ntwo\r\nlone\rcr\r\n";
  char* text = read_file(crlf.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "one\ntwo\nlone\rcr\n");
  free_pointer(text);
  EXPECT_EQ(text, nullptr);

  // Lines longer than one read piece, and a CR/LF split between pieces.
  const std::string long_line = std::string(1021, 'a') + "\r\n" + std::string(3000, 'b') + "\n";
  const std::string big = temp_path("big.txt");
  std::ofstream(big, std::ios::binary) << long_line;
  text = read_file(big.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), std::string(1021, 'a') + "\n" + std::string(3000, 'b') + "\n");
  free_pointer(text);

  const std::string empty = temp_path("empty.txt");
  std::ofstream(empty).flush();
  EXPECT_EQ(read_file(empty.c_str()), nullptr);
  EXPECT_EQ(read_file(temp_path("missing.txt").c_str()), nullptr);
  EXPECT_EQ(read_file(temp_path("").c_str()), nullptr);  // a directory
  EXPECT_EQ(read_file(nullptr), nullptr);
}

TEST_F(UtilitiesTest, ByteSwapsReverseTheEightBytes) {
  const double one = 1.0;  // 3F F0 00 00 00 00 00 00
  const double swapped = swap_double_bytes(one);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(swapped), 0x000000000000F03FULL);
  EXPECT_EQ(swap_double_bytes(swapped), one);
  double value = -2.5;
  swap_bytes_64_in_place(value);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(value), 0x00000000000004C0ULL);
  swap_bytes_64_in_place(value);
  EXPECT_EQ(value, -2.5);
}

namespace {
struct Test_segment {
  int first;
  int count;
};
}  // namespace

TEST_F(UtilitiesTest, PointBufferRetriesWithReducedCapacities) {
  struct Case {
    long failures;  // allocations that fail from the first on
    int result;
    int points;
    int segments;
    const char* messages;
  };
  const char* retry = "Failure to allocate memory for points array\nContinuing with reduced points allocation";
  const Case cases[] = {
      {0, 0, 1000, 100, ""},
      {1, 0, 800, 80, retry},
      {3, 0, 640, 64, retry},
      {6, -1, 640, 64, nullptr},
  };
  for (const Case& c : cases) {
    open_progress();
    Point_buffer<Test_segment> buffer{};
    buffer.running_value = 5.0;
    if (c.failures > 0) gco_alloc_fail_after(0, c.failures);
    EXPECT_EQ(alloc_point_buffer(&buffer, 1000, 100, 42), c.result) << c.failures;
    gco_alloc_faults_off();
    EXPECT_EQ(buffer.point_capacity, c.points);
    EXPECT_EQ(buffer.segment_capacity, c.segments);
    EXPECT_EQ(buffer.caller_value, 42);
    if (c.result == 0) {
      ASSERT_NE(buffer.points, nullptr);
      ASSERT_NE(buffer.segments, nullptr);
      buffer.points[3 * c.points - 1] = 1.0;  // the whole capacity is there
      buffer.segments[c.segments - 1].count = 1;
      EXPECT_EQ(buffer.running_value, 0.0);
      EXPECT_EQ(progress_text(), c.messages);
    } else {
      EXPECT_EQ(buffer.points, nullptr);
      EXPECT_EQ(buffer.segments, nullptr);
      EXPECT_EQ(progress_text(), std::string(retry) + "Memory unavailable for reduced number - terminating\n");
    }
    gco_free_and_null(buffer.points);
    gco_free_and_null(buffer.segments);
  }
}
