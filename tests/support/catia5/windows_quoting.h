#pragma once
// A command line made by the Windows quoting rules, so that a child started
// through the CATIA V5 helper library gets back every word unchanged.

#include <string>
#include <vector>

// One word quoted so that it splits back unchanged: a word without blank,
// tab or '"' stands as it is; otherwise it is quoted, the backslashes before
// a '"' (and before the closing quote) doubled and the '"' escaped.
inline std::string windows_quoted(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// The words quoted and joined by single blanks.
inline std::string windows_command_line(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + windows_quoted(w);
  return line;
}
