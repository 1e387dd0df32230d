// The nominal value of a dimension text line.
#include "nx/read/pmi/text/dim_value_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The offset of the next unsigned number at or after `from`, or npos.
std::size_t next_number(const std::string& s, std::size_t from) {
  // A point starts a number only when a digit follows: ".5" is a number, the full stop in "R. 5"
  // is not.
  for (std::size_t k = from; k < s.size(); ++k)
    if (digit(s[k]) || (s[k] == '.' && k + 1 < s.size() && digit(s[k + 1]))) return k;
  return std::string::npos;
}

// The number at `at` (digits, one point, digits) and the offset after it.
double number_at(const std::string& s, std::size_t at, std::size_t* end) {
  std::size_t k = at;
  bool point = false;
  // A second point ends the number, so "1.2.3" gives 1.2 and leaves ".3" for the next search.
  while (k < s.size() && (digit(s[k]) || (s[k] == '.' && !point))) {
    if (s[k] == '.') point = true;
    ++k;
  }
  *end = k;
  return std::strtod(s.substr(at, k - at).c_str(), nullptr);
}

}  // namespace

int parse_dim_value_text(const char* line, double* value) {
  if (!line || !value) return -1;
  std::string s(line);
  for (char& c : s)
    if (c == ',') c = '.';
  const std::size_t first_at = next_number(s, 0);
  if (first_at != std::string::npos) {
    std::size_t end = 0;
    double first = number_at(s, first_at, &end);
    if (first_at > 0 && s[first_at - 1] == '-') first = -first;
    // A zero or negative first number is left to the sscanf below, which reads from the start of
    // the line: "-5" gives the value -5, while "R-5" fails because no number leads.
    if (first > 0) {
      double result = first;
      const std::size_t second_at = next_number(s, end);
      if (second_at != std::string::npos) {
        std::size_t after = 0;
        const double second = number_at(s, second_at, &after);
        const char before = second_at > 0 ? s[second_at - 1] : ' ';
        const double gap = std::fabs(second - first);
        // "10-10.5" gives 10.25 through the '-', "100 100.9" gives 100.45 because 0.9 is under 1 %
        // of 100, and "10 5" stays 10.
        if (before == '-' || before == '!' || gap < 0.2 || gap < 0.01 * first) result = 0.5 * (first + second);
      }
      *value = result;
      return 0;
    }
  }
  double whole = 0;
  if (std::sscanf(s.c_str(), "%lf", &whole) != 1) return -1;
  *value = whole;
  return 0;
}
