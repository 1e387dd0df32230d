// Matching one keyword row and applying it: the generic value handling that
// every row without a handler of its own goes through.
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/keyword_table.h"

namespace {
bool same_in_capitals(std::string_view word, std::string_view arg) {
  if (word.size() != arg.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(word[i])) != static_cast<unsigned char>(arg[i]))
      return false;
  return true;
}

bool word_matches(Spelling spelling, std::string_view word, std::string_view arg) {
  switch (spelling) {
    case Spelling::exact:
      return arg == word;
    case Spelling::both_cases:
      return arg == word || same_in_capitals(word, arg);
    case Spelling::prefix:
      if (arg.size() < word.size()) return false;
      arg = arg.substr(0, word.size());
      return arg == word || same_in_capitals(word, arg);
  }
  return false;
}

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  return p;
}

void mark_run(Run_mark mark) {
  if (mark == Run_mark::run_status) run_status = 1;
  if (mark == Run_mark::write_status) run_error_flag = 1;
}

enum class Value_outcome { bad, taken, refused };

// Checks a value against the row; stores it when it passes.  A text longer
// than its field is refused: taken off the line, but not stored.
Value_outcome take_value(const Keyword_row& row, Keyword_scan& scan, const char* value) {
  switch (row.kind) {
    case Value_kind::integer: {
      int n = read_integer(value);
      if (!row.range.holds(n)) return Value_outcome::bad;
      *row.int_value = n;
      return Value_outcome::taken;
    }
    case Value_kind::real: {
      double v = read_real(value);
      if (!row.range.holds(v)) return Value_outcome::bad;
      *row.real_value = v;
      return Value_outcome::taken;
    }
    case Value_kind::text:
    case Value_kind::list: {
      if (row.text_check == Text_check::existing_file && !readable_file(value))
        return Value_outcome::bad;
      if (row.text_check == Text_check::length && std::strlen(value) > size_t(row.max_length))
        return Value_outcome::bad;
      if (row.refuse_long && !value_fits(scan, scan.argument(), value, row.max_length))
        return Value_outcome::refused;
      if (row.kind == Value_kind::text)
        *row.text_value = value;
      else
        row.list_value->push_back(value);
      return Value_outcome::taken;
    }
    default:
      return Value_outcome::bad;
  }
}
}  // namespace

bool readable_file(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool check_session_directory(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  struct stat st {};
  if (::stat(name, &st) == 0 && S_ISDIR(st.st_mode)) return true;
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) return false;
  const std::string folder = slash == name ? std::string("/") : std::string(name, slash);
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool keyword_matches(const Keyword_row& row, const char* argument) {
  std::string_view words(row.words);
  std::string_view arg(argument);
  while (!words.empty()) {
    size_t end = words.find(' ');
    std::string_view word = words.substr(0, end);
    if (!word.empty() && word_matches(row.spelling, word, arg)) return true;
    if (end == std::string_view::npos) break;
    words.remove_prefix(end + 1);
  }
  return false;
}

void act_on_keyword(const Keyword_row& row, Keyword_scan& scan) {
  for (const Assign& a : row.acts) a.apply();
  if (row.kind == Value_kind::custom) {
    row.handler(row, scan);
    return;
  }
  if (row.kind == Value_kind::none) return;
  const char* keyword = scan.argument();
  const char* value = scan.next();
  if (!value) {
    if (row.missing) say(row.channel, row.missing, keyword, nullptr);
    row.missing_set.apply();
    mark_run(row.missing_mark);
    return;
  }
  switch (take_value(row, scan, value)) {
    case Value_outcome::taken:
      for (const Assign& a : row.taken) a.apply();
      scan.take();
      return;
    case Value_outcome::refused:
      scan.take();
      return;
    case Value_outcome::bad:
      break;
  }
  if (row.invalid) say(row.channel, row.invalid, keyword, value);
  scan.refuse_value(row.invalid != nullptr);
  row.invalid_set.apply();
  if (row.always_takes) scan.take();
}

int read_integer(const char* text) {
  const char* p = skip_blanks(text);
  if (*p == '+') ++p;
  long long v = 0;
  auto [end, ec] = std::from_chars(p, p + std::strlen(p), v);
  if (ec == std::errc::result_out_of_range)
    return *p == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  if (ec != std::errc() || end == p) return 0;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

double read_real(const char* text) {
  const char* p = skip_blanks(text);
  if (*p == '+') ++p;
  double v = 0;
  auto [end, ec] = std::from_chars(p, p + std::strlen(p), v);
  if (ec != std::errc() || end == p || !std::isfinite(v)) return 0;
  return v;
}

bool begins_with_integer(const char* text) {
  const char* p = skip_blanks(text);
  if (*p == '+' || *p == '-') ++p;
  return std::isdigit(static_cast<unsigned char>(*p)) != 0;
}

void say(Message_channel channel, const char* message, const char* keyword, const char* value) {
  int n = 0;
  for (const char* p = std::strstr(message, "%s"); p; p = std::strstr(p + 2, "%s")) ++n;
  const char* first = n == 2 ? keyword : (value ? value : keyword);
  if (!first) first = "";
  if (!value) value = "";
  if (channel == Message_channel::screen) {
    if (n == 0)
      log_screen(own_text, message);
    else if (n == 1)
      log_screen(message, first);
    else
      log_screen(message, keyword, value);
    return;
  }
  if (n == 0)
    std::fputs(message, stdout);
  else if (n == 1)
    std::printf(message, first);
  else
    std::printf(message, keyword, value);
  std::fflush(stdout);
}

bool text_fits(const char* name, const char* value, size_t width) {
  size_t length = std::strlen(value);
  if (length <= width) return true;
  std::printf("Error - '%s' value is %zu characters long, at most %zu are allowed\n", name, length,
              width);
  std::fflush(stdout);
  return false;
}

bool value_fits(Keyword_scan& scan, const char* keyword, const char* value, size_t width) {
  if (text_fits(keyword, value, width)) return true;
  scan.refuse();
  return false;
}

void take_word(const Keyword_row& row, Keyword_scan& scan) {
  const char* value = scan.next();
  if (!value) {
    if (row.missing) say(row.channel, row.missing, scan.argument(), nullptr);
    mark_run(row.missing_mark);
    return;
  }
  Keyword_row word_row;
  for (auto* w = static_cast<const Word_value*>(row.data); w->words; ++w) {
    word_row.words = w->words;
    if (keyword_matches(word_row, value)) {
      *row.int_value = w->value;
      scan.take();
      return;
    }
  }
  if (row.invalid) say(row.channel, row.invalid, scan.argument(), value);
  scan.refuse_value(row.invalid != nullptr);
  row.invalid_set.apply();
}

void toggle_setting(const Keyword_row& row, Keyword_scan&) { *row.int_value = !*row.int_value; }
