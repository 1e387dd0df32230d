// Fuzz target of the environment files' edit: arbitrary bytes as an
// existing user's or machine's environment file and a value, the first
// byte choosing the scope, the name and whether the variable is set or
// removed; a 0xFF byte ends the file's text and begins the value.
// Properties: a value's line is refused (empty) or reads back as the value
// by the scope's reader rules; after the edit exactly one line assigns the
// name when it was set and none when it was removed, and every line that
// assigned another name (or nothing) is there in its order; the edit again
// gives the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "install/instutil/env_files.h"

namespace {

[[noreturn]] void broken(const char* why) {
  std::fprintf(stderr, "env_file property broken: %s\n", why);
  std::abort();
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return lines;
}

// The value of a NAME="..." line as the scope's reader takes it.
std::string read_back(Env_scope scope, std::string_view line, std::string_view name) {
  std::string_view v = line.substr(name.size() + 2, line.size() - name.size() - 3);
  if (scope == Env_scope::machine) return std::string(v);
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) out += v[++i];
    else if (v[i] == '$' && i + 1 < v.size() && v[i + 1] == '$') out += v[++i];
    else if (v[i] == '"' || v[i] == '`' || v[i] == '\\' || v[i] == '$') broken("an unescaped special character");
    else out += v[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Env_scope scope = (data[0] & 1) ? Env_scope::machine : Env_scope::user;
  const char* names[] = {"GCV_HOME", "A", "_x1", "PATH"};
  const std::string name = names[(data[0] >> 1) & 3];
  const bool set = (data[0] & 8) == 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.find('\xff');
  const std::string_view text = rest.substr(0, split);
  const std::string value(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));

  std::string line;
  if (set) {
    line = env_assignment(scope, name, value);
    if (line.empty()) {
      const bool holdable = !value.empty() && value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos &&
                            (scope == Env_scope::user || value.find('#') == std::string::npos);
      if (holdable) broken("a value the file can hold is refused");
      return 0;
    }
    if (line.rfind(name + "=\"", 0) != 0 || line.back() != '"') broken("the form of the line");
    if (read_back(scope, line, name) != value) broken("the value does not read back");
  }

  bool changed = false;
  const std::string edited = env_edit(text, name, line, &changed);
  int assigning = 0;
  std::vector<std::string_view> others;
  const std::vector<std::string_view> after = lines_of(edited);
  for (std::string_view l : after) {
    if (env_line_assigns(l, name)) {
      ++assigning;
      if (l != line) broken("an assigning line that is not the new one");
    } else {
      others.push_back(l);
    }
  }
  if (assigning != (set ? 1 : 0)) broken("the count of assigning lines");
  // The other lines in their order.
  std::vector<std::string_view> kept;
  const std::vector<std::string_view> before = lines_of(text);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (env_line_assigns(before[i], name)) {
      while (env_line_continues(before[i]) && i + 1 < before.size()) ++i;
      continue;
    }
    kept.push_back(before[i]);
  }
  if (kept != others) broken("other lines lost or changed");
  bool again = false;
  if (env_edit(edited, name, line, &again) != edited) broken("a second edit changes the text");
  return 0;
}
