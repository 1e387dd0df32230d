// Expression multiplication: the text of a scaled value.  Number texts are
// made with std::to_chars, which prints like printf in the "C" locale.

#include "gco/records/multiply_expression.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {

// The number as printf's "%.<precision>g" prints it.
std::string number_text(double value, int precision) {
  char buffer[64];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value,
                                  std::chars_format::general, precision);
  return std::string(buffer, done.ptr);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes the first occurrence of `factor_text` out of `text` when it counts:
// the character before it is not '*' and the one after it is not refused.
bool cancel_factor(std::string& text, std::string_view factor_text,
                   bool (*refuses_next)(char)) {
  const std::size_t at = text.find(factor_text);
  if (at == std::string::npos) return false;
  if (at > 0 && text[at - 1] == '*') return false;
  const std::size_t after = at + factor_text.size();
  if (after < text.size() && refuses_next(text[after])) return false;
  text.erase(at, factor_text.size());
  return true;
}

char* new_text(const std::string& text) {
  char* made = static_cast<char*>(gco_malloc(text.size() + 1));
  if (made) std::memcpy(made, text.c_str(), text.size() + 1);
  return made;
}

std::string multiplied(const char* text, double value, double factor) {
  if (!text || !*text) return number_text(value * factor, 16);
  std::string work = text;
  bool cancelled = false;
  if (factor > 1.9999 && factor < 2.0001)
    cancelled = cancel_factor(work, "*0.5", is_digit);
  else if (factor > -1.0001 && factor < -0.9999)
    // A digit after it makes it another number ("*-10"), as a decimal
    // point or comma does.
    cancelled = cancel_factor(work, "*-1",
                              [](char c) { return is_digit(c) || c == ',' || c == '.'; });
  const std::size_t equals = work.find('=');
  if (equals != std::string::npos) {
    if (cancelled) return work.substr(equals + 1);
    return work.substr(0, equals) + "*" + number_text(factor, 6);
  }
  if (cancelled) return work;
  return "(" + work + ")*" + number_text(factor, 6);
}

}  // namespace

char* multiply_expression(const char* text, double value, double factor) {
  const bool debug = std::getenv("VXL_DEBUG") != nullptr;
  if (debug) {
    if (text)
      log_info("<FEAT> : Expression to be multiplied '%s' value %f factor %f \n", text, value,
               factor);
    else
      log_info("<FEAT> : Expression to be multiplied NULL value %f factor %f \n", value,
               factor);
  }
  char* result = new_text(multiplied(text, value, factor));
  if (debug && result) log_info("<FEAT> : Multiplied expression string '%s'\n", result);
  return result;
}
