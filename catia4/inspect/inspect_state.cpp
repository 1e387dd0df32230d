/*
 * Holds the one state object that the commands share through a reference, and the text helpers
 * that split command lines, ask paging questions and clean up bytes from the file. The streams are
 * null until the reset has run, so it comes before any reading or writing. Words are cut from a
 * shrinking view, and numbers are read from the copied word.
 */
#include "catia4/inspect/inspect_state.h"

#include <cctype>
#include <charconv>

namespace {

Inspector_state g_state;

// isspace is undefined for negative char values, hence the cast.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

Inspector_state& inspector_state() { return g_state; }

void reset_inspector_state() {
  g_state = Inspector_state{};
  g_state.out = stdout;
  g_state.std_out = stdout;
  g_state.std_err = stderr;
  g_state.std_in = stdin;
}

std::string_view strip_space(std::string_view text, bool both) {
  size_t b = 0;
  while (b < text.size() && is_space(text[b])) ++b;
  size_t e = text.size();
  if (both)
    while (e > b && is_space(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string next_word(std::string_view& rest) {
  rest = strip_space(rest);
  size_t n = 0;
  while (n < rest.size() && !is_space(rest[n])) ++n;
  std::string word(rest.substr(0, n));
  rest.remove_prefix(n);
  return word;
}

bool read_integer(const std::string& word, int& value) {
  const char* b = word.data();
  const char* e = b + word.size();
  // from_chars accepts a minus sign but no plus, so the plus is skipped here: "+7" gives 7, while
  // "+-7" is refused.
  if (b != e && *b == '+') {
    ++b;
    if (b != e && *b == '-') return false;
  }
  if (b == e) return false;
  int v = 0;
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) return false;
  // The caller's value changes only once the whole word has parsed, so "12x" leaves it alone.
  value = v;
  return true;
}

bool read_answer(std::string& line) {
  line.clear();
  std::FILE* in = g_state.std_in;
  if (in == nullptr) return false;
  bool any = false;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    // A lone line end counts as something read, which tells an empty line from end of input.
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  return any;
}

bool ask_next() {
  std::fputs("\n(N)ext / (E)xit :", g_state.std_out);
  std::fflush(g_state.std_out);
  std::string answer;
  read_answer(answer);
  return answer.empty() || (answer[0] != ' ' && answer[0] != 'E' && answer[0] != 'e');
}

bool is_control_character(unsigned char c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::string shown_text(const unsigned char* bytes, size_t length) {
  std::string s;
  for (size_t i = 0; i < length && bytes[i] != 0; ++i) {
    const unsigned char c = bytes[i];
    s.push_back(is_control_character(c) ? '.' : static_cast<char>(c));
  }
  return s;
}

std::string trim_blanks(const std::string& text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}
