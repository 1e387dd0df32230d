// The formatter behind the channels: numbers and texts formatted as the C
// library formats them, and the texts given for %s and %c shown with their
// control characters replaced.
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/core/message_format.h"
#include "tests/support/test_env.h"

namespace {

std::string formatted(Argument_texts texts, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out;
  format_message(out, format, args, texts);
  va_end(args);
  return out;
}

// The formatter's message beside the C library's for the same arguments.
template <class... Value>
void expect_as_the_c_library(const char* format, Value... value) {
  const int n = std::snprintf(nullptr, 0, format, value...);
  ASSERT_GE(n, 0) << format;
  std::string expected(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(expected.data(), expected.size(), format, value...);
  expected.pop_back();
  EXPECT_EQ(formatted(Argument_texts::shown, format, value...), expected) << format;
  EXPECT_EQ(formatted(Argument_texts::as_given, format, value...), expected) << format;
}

class MessageFormatTest : public Gcv_test {};

TEST_F(MessageFormatTest, ConversionsFormatAsTheCLibraryFormatsThem) {
  expect_as_the_c_library("plain text, no conversion\n");
  expect_as_the_c_library("%d|%5d|%-5d|%+d|%05d|% d|%i\n", 7, -42, 3, 9, -8, 5, 0);
  expect_as_the_c_library("%*d|%*d|%-*d|\n", 6, 42, -6, 42, 4, 1);
  expect_as_the_c_library("%.*f|%.*f|%*.*e\n", 3, 3.14159, -1, 2.5, 12, 2, 6.02e23);
  expect_as_the_c_library("%hhd %hd %ld %lld %zu %td %jd\n", 300, 70000, -5L, -1234567890123LL,
                          static_cast<std::size_t>(99), static_cast<std::ptrdiff_t>(-3),
                          static_cast<intmax_t>(17));
  expect_as_the_c_library("%u %o %x %X %#x %#o %lx %llu %hhu\n", 4000000000u, 8u, 255u, 255u, 255u, 8u,
                          0xFFFFFFFFFFUL, 18446744073709551615ULL, 511u);
  expect_as_the_c_library("%f %e %E %g %G %a %.0f %10.4f %-10.2g|\n", 1.5, 12345.678, 0.00012, 1e-5, 3e20,
                          0.1, 2.5, -3.14159, 42.0);
  expect_as_the_c_library("%Lf %Lg\n", 1.25L, 1e300L);
  expect_as_the_c_library("%f %.3f\n", 1e300, -0.0);  // longer than the small buffer
  expect_as_the_c_library("%p %p\n", static_cast<void*>(nullptr), static_cast<const void*>("x"));
  expect_as_the_c_library("100%% %d%%\n", 5);
  expect_as_the_c_library("[%c|%3c|%-3c]\n", 'a', 'b', 'c');
  expect_as_the_c_library("[%s|%8s|%-8s|%.2s|%8.3s]\n", "one", "two", "three", "four", "fivefive");
  expect_as_the_c_library("[%ls|%5ls]\n", L"wide", L"w");
  expect_as_the_c_library("%s %d %s %.3f %c\n", "mixed", 1, "types", 2.0, 'z');
  // The bare conversions at their ends, and a text longer than the small buffer.
  const std::string long_text(600, 'x');
  expect_as_the_c_library("%d %d %d %i %u %u %s|%s\n", INT_MIN, INT_MAX, 0, -1, 0u, UINT_MAX, long_text.c_str(), "");
}

TEST_F(MessageFormatTest, WidthsAndTheLeftFlagPadAsTheCLibraryPads) {
  // The columns of the progress lines: a width, perhaps '-', narrower and
  // wider than the value, and the forms next to them that take other paths.
  expect_as_the_c_library("[%10u|%-6d|%6d|%1d|%-1u|%3i|%-12s|%12s|%2s|%-s]\n", 4000000000u, -42, INT_MIN, 123,
                          77u, -7, "Point", "Vertex", "Edge", "bare");
  expect_as_the_c_library("[%9999d|%-40s|%40u|%04d|%-05d|%+6d|% 6d|%#8x]\n", 5, "wide", 9u, 3, 4, 5, 6, 255u);
  expect_as_the_c_library("[%12345d|%-10ld|%10hd|%-8c|%8.3d]\n", 1, 123456789L, 12, 'q', 5);
  expect_as_the_c_library("[%-10s|%10s]\n", "", "");
  EXPECT_EQ(formatted(Argument_texts::shown, "[%-8s|%6s]", "a\x1b" "b", "\tc"), "[a?b     |    ?c]");
}

TEST_F(MessageFormatTest, PrecisionBoundsTheBytesReadOfAText) {
  // Four bytes and no terminating NUL: "%.4s" must not read past them.
  const char bytes[4] = {'a', '\x1b', 'c', 'd'};
  EXPECT_EQ(formatted(Argument_texts::shown, "<%.4s>", bytes), "<a?cd>");
  EXPECT_EQ(formatted(Argument_texts::shown, "<%.*s>", 2, bytes), "<a?>");
}

TEST_F(MessageFormatTest, ShownTextsHaveTheirControlCharactersReplaced) {
  struct Text_case {
    const char* format;
    std::string text;
    const char* shown;
  };
  const Text_case cases[] = {
      {"model %s\n", "\x1b[2J", "model ?[2J\n"},
      {"model %s\n", "bell\x07", "model bell?\n"},
      {"%s\n", "one\nERROR: forged line", "one?ERROR: forged line\n"},
      {"%s\n", "carriage\rreturn", "carriage?return\n"},
      {"%s\n", "tab\there", "tab?here\n"},
      {"%s\n", "del\x7f", "del?\n"},
      {"%s\n", "\x01\x1f", "??\n"},
      // Bytes from 0x80 up are no control characters.
      {"%s\n", "caf\xE9 \xC3\xA9", "caf\xE9 \xC3\xA9\n"},
      // One '?' a character: the columns stay where they were.
      {"|%-6s|\n", "a\nb", "|a?b   |\n"},
      {"|%6s|\n", "a\tb", "|   a?b|\n"},
      {"|%.2s|\n", "\x1b\x1b\x1b", "|??|\n"},
      // Conversions in a file's text are text, not conversions.
      {"tag %s\n", "%s%n%d", "tag %s%n%d\n"},
  };
  for (const Text_case& c : cases) {
    EXPECT_EQ(formatted(Argument_texts::shown, c.format, c.text.c_str()), c.shown) << c.format;
    EXPECT_EQ(formatted(Argument_texts::as_given, c.format, c.text.c_str()),
              [&] {
                char out[128];
                std::snprintf(out, sizeof out, c.format, c.text.c_str());
                return std::string(out);
              }())
        << c.format;
  }
  // %c shows a control character, a NUL among them, as '?' too.
  struct Char_case {
    int c;
    const char* shown;
  };
  const Char_case chars[] = {{'\n', "[?]"}, {0, "[?]"}, {27, "[?]"}, {0x7f, "[?]"}, {'x', "[x]"}};
  for (const Char_case& c : chars) EXPECT_EQ(formatted(Argument_texts::shown, "[%c]", c.c), c.shown) << c.c;
  EXPECT_EQ(formatted(Argument_texts::as_given, "[%c]", 0), std::string("[\0]", 3));
}

TEST_F(MessageFormatTest, NullTextsAndCountsWriteNothingOfTheirOwn) {
  for (Argument_texts texts : {Argument_texts::shown, Argument_texts::as_given}) {
    EXPECT_EQ(formatted(texts, "<%s|%5s|%-3s>", static_cast<const char*>(nullptr),
                        static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
              "<|     |   >");
    int count = -1;
    EXPECT_EQ(formatted(texts, "ab%ncd %d", &count, 7), "abcd 7");
    EXPECT_EQ(count, -1);
  }
}

TEST_F(MessageFormatTest, WritingToAStreamCountsTheBytes) {
  const std::string path = temp_path("stream.txt");
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  auto write = [&](const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = write_message(f, format, args, Argument_texts::shown);
    va_end(args);
    return n;
  };
  EXPECT_EQ(write("name %s, %d\n", "a\x1b" "b", 12), 13);
  EXPECT_EQ(write("%s", ""), 0);
  // A message longer than the pieces it is handed on in, every byte of it.
  const std::string long_text(1500, 'y');
  EXPECT_EQ(write("[%-8d|%s|%600s]\n", 3, long_text.c_str(), "z"), 1 + 8 + 1 + 1500 + 1 + 600 + 2);
  std::fclose(f);
  EXPECT_EQ(read_whole_file(path), "name a?b, 12\n[3       |" + long_text + "|" + std::string(599, ' ') + "z]\n");
  EXPECT_EQ(shown_text(std::string("x\0y\n", 4)), "x?y?");
}

}  // namespace
