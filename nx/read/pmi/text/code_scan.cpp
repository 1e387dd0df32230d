// The scan of NX annotation strings into characters and control codes.
#include "nx/read/pmi/text/code_scan.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/progress.h"

namespace {

// The GCO codes of the "$" escapes a to u.
constexpr int escape_codes[21] = {152, 151, 153, 154, 155, 156, 160, 159, 158, 157, 163,
                                  161, 162, 165, 167, 170, 168, 131, 130, 132, 135};

// Returns 0 when the pair is no escape; the scan then keeps the "$" as an ordinary character and
// reads the next one by itself. "$c" takes entry 2 and gives 153, and "$<" gives a "<" that cannot
// open a code.
int escape_code(char c) {
  if (c == '$' || c == '<' || c == '>') return static_cast<unsigned char>(c);
  if (c >= 'a' && c <= 'u') return escape_codes[c - 'a'];
  return 0;
}

// Reads from the second character, so the code letter is skipped and whatever follows the number
// is ignored. sscanf also accepts "inf" and "nan", which the finite test turns into no number;
// *value may be overwritten by then, so callers must go by the result.
bool real_after(const std::string& body, double* value) {
  return body.size() > 1 && std::sscanf(body.c_str() + 1, "%lf", value) == 1 && std::isfinite(*value);
}

bool int_after(const std::string& body, int* value) {
  return body.size() > 1 && std::sscanf(body.c_str() + 1, "%d", value) == 1;
}

void characters(Code_sink& sink, const char* from, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) sink.plain(from[k]);
}

// Only the "&" reaches the text when the rest is unknown. Characters after the digits do not
// count, so "&80x" is still a new line.
void ampersand(const std::string& body, Code_sink& sink) {
  const char c = body.size() > 1 ? body[1] : '\0';
  if (!std::isdigit(static_cast<unsigned char>(c))) {
    switch (c) {
      case 'E': sink.character(176); return;
      case 'F': sink.character(175); return;
      case 'S': sink.character(173); return;
      case 'T': sink.character(174); return;
      default:
        sink.plain('&');
        log_warning("Warning - Unknown control character <&%c> found in Text\n", c);
        return;
    }
  }
  // Every digit is read; a number of more than nine digits is no code.
  std::size_t k = 1;
  while (k < body.size() && body[k] == '0') ++k;
  std::size_t end = k;
  while (end < body.size() && std::isdigit(static_cast<unsigned char>(body[end]))) ++end;
  const std::string digits = body.substr(k, end - k);
  // Nine digits always fit an int, so atoi cannot overflow. "&007" strips to "7" and gives 157;
  // "&0" strips to nothing and gives 0, which is unknown.
  const int n = digits.size() <= 9 ? (digits.empty() ? 0 : std::atoi(digits.c_str())) : -1;
  if (n >= 1 && n <= 13) {
    sink.character(150 + n);
  } else if (n == 14) {
    sink.character(165);
  } else if (n == 15) {
    sink.character(164);
  } else if (n == 60) {
    sink.box(2);
  } else if (n == 70) {
    sink.box(1);
  } else if (n == 80) {
    sink.new_line();
  } else if (n == 90) {
    sink.frame_end();
  } else {
    sink.plain('&');
    if (n >= 0) log_warning("Warning - Unknown control character <&%d> found in Text\n", n);
    else log_warning("Warning - Unknown control character <&%s> found in Text\n", digits.c_str());
  }
}

// One code: `whole` spans "<" to ">"; returns the bytes read.
std::size_t code(const std::string& body, const char* whole, std::size_t whole_size, bool is_string, Code_sink& sink) {
  // An empty "<>" is given '>' here, which no case handles, so it falls to the default and stays
  // in the text as written.
  const char c0 = body.empty() ? '>' : body[0];
  const char c1 = body.size() > 1 ? body[1] : '\0';
  double r = 1;
  int i = 0;
  switch (c0) {
    case '#': {
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c1)));
      static const char letters[] = "bcdefgh";
      static const int codes[] = {137, 133, 139, 143, 150, 144, 145};
      // strchr finds the terminator when asked for a zero character, which would index past the
      // end of codes, so a bare "<#>" skips the search. "<#D>" finds index 2 and gives 139.
      const char* at = lower ? std::strchr(letters, lower) : nullptr;
      if (at) {
        sink.character(codes[at - letters]);
      } else {
        sink.plain('#');
        log_warning("Warning - Unknown control character <#%c> found in Text\n", c1);
      }
      break;
    }
    case '$':
      if (c1 == 's') sink.character(130);
      else if (c1 == 't') sink.character(132);
      else {
        sink.plain('$');
        log_warning("Warning - Unknown control character <$%c> found in Text\n", c1);
      }
      break;
    case '%':
      log_warning("Warning - UD symbol %%%s unsupported \n", body.c_str() + 1);
      sink.plain('%');
      characters(sink, body.data() + 1, body.size() - 1);
      break;
    case '&': ampersand(body, sink); break;
    case '(':
    case ')': sink.plain(c0); break;
    case '+': sink.plus(); break;
    case 'A':
    case 'U': sink.score(c0 == 'A'); break;
    case 'B': {
      const bool given = real_after(body, &r);
      for (int k = b_code_spaces(r, given); k > 0; --k) sink.plain(' ');
      break;
    }
    case 'C': {
      const bool given = real_after(body, &r);
      sink.size(given ? r : 1, given);
      break;
    }
    case 'D': {
      const bool given = int_after(body, &i);
      sink.density(i, given);
      break;
    }
    case 'E': sink.character(169); break;
    case 'J': sink.character(146); break;
    case 'M': sink.character(167); break;
    case 'O': sink.character(131); break;
    case 'P': sink.character(170); break;
    case 'S': sink.character(168); break;
    case 'F': {
      const bool given = int_after(body, &i);
      sink.font(i, given);
      break;
    }
    case 'G': {
      const bool given = real_after(body, &r);
      sink.spacing(given ? r : 1, given);
      break;
    }
    case 'H':
    case 'L': sink.half(c0); break;
    case 'I': {
      const bool given = real_after(body, &r);
      sink.slant(given ? r : 0, given);
      break;
    }
    case 'N': break;
    case 'Q':
    case 'R':
    case 'V':
      log_warning("Warning - Fraction via <R> or <Q> or <V> \n");
      sink.fraction(body.substr(1));
      break;
    case 'T':
      sink.stacked();
      sink.t_mode = true;
      // Just "<T" is consumed, so the stacked parts go through the main loop and may hold codes of
      // their own. In "<Ta!b>" the scan then meets a, the "!" that breaks the stack, b, and the
      // ">" that ends it.
      return 2;  // reading goes on right after the T
    case 'Z': {
      const bool given = real_after(body, &r);
      sink.line_spacing(given ? r : 1, given, is_string);
      break;
    }
    default:
      // The brackets are kept too: the whole code enters the text as it was written, whether or
      // not the sink wants the warning.
      if (sink.warn_unknown(body)) log_warning("Warning - Unknown control character <%c> found in Text\n", c0);
      characters(sink, whole, whole_size);
      break;
  }
  return whole_size;
}

}  // namespace

int b_code_spaces(double value, bool given) {
  if (!given) return 1;
  if (value - std::floor(value) > 0.001) log_warning("Warning - Non integer in <B> Text\n");
  // Written as a negated test so that a NaN also gives 1, as 0.4 and -3 do.
  if (!(value >= 1)) return 1;
  // Tested before the cast below, since converting a double beyond the int range is undefined.
  // Below the limit, 2.4 gives 2 spaces and 2.5 gives 3.
  if (value >= max_b_spaces) return max_b_spaces;
  return static_cast<int>(std::floor(value + 0.5));
}

void scan_annotation_codes(const char* string, int length, Code_sink& sink) {
  if (!string || length < 1) return;
  const std::size_t n = static_cast<std::size_t>(length);
  std::size_t p = 0;
  while (p < n) {
    const char c = string[p];
    if (c == '<') {
      // The search is bound to the bytes left, so it needs no terminator. The first ">" closes the
      // code, even one written as "$>" inside it.
      const void* close = std::memchr(string + p + 1, '>', n - p - 1);
      if (!close) {
        log_error("Error - Mismatched <> in text string\n");
        sink.plain('<');
        ++p;
        continue;
      }
      const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(close) - string);
      const std::string body(string + p + 1, q - p - 1);
      // Has to come before the grammar, so that a reader can claim a code whose first letter also
      // has a standard meaning; a claimed code is skipped through its ">".
      if (sink.own_code(string, p, q, body)) {
        p = q + 1;
        continue;
      }
      p += code(body, string + p, q - p + 1, p == 0 && q + 1 == n, sink);
      continue;
    }
    if (c == '$' && p + 1 < n) {
      if (const int e = escape_code(string[p + 1])) {
        sink.character(e);
        p += 2;
        continue;
      }
    }
    if (sink.t_mode && c == '!') {
      sink.stack_break();
    } else if (sink.t_mode && c == '>') {
      sink.stack_end(p + 1 == n);
    } else {
      sink.plain(c);
    }
    ++p;
  }
}
