#include "catia5/commands/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "catia5/helper_library/subprocess.h"

namespace {

bool quoted_at_both_ends(const std::string& text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// The text as it goes into the line.
std::string line_form(const std::string& text) {
  if (quoted_at_both_ends(text)) return text;
  std::vector<char> out(quoted_length(text.c_str()) + 1, '\0');
  VXC_strscpy(out.data(), text.c_str());
  return out.data();
}

}  // namespace

void StartCommand(std::string& line, const std::string& program) { line = line_form(program); }

void AppendArgument(std::string& line, const std::string& argument) {
  line += ' ';
  if (!argument.empty()) line += line_form(argument);
}

void AppendKeyword(std::string& line, const char* keyword) {
  line += ' ';
  line += keyword;
}

void AppendLegrunConfiguration(std::string& line, const std::string& configuration) {
  if (configuration.empty()) return;
  const std::size_t xml = configuration.find(".xml");
  if (xml == std::string::npos) {
    AppendKeyword(line, "vx_cfile");
    AppendArgument(line, configuration);
    return;
  }
  AppendKeyword(line, "-c");
  std::string stem = configuration;
  stem.erase(xml, 4);
  AppendArgument(line, stem);
}

int RunCommand(const std::string& line) {
  if (line.empty()) return 0;
  const bool debug = std::getenv("VX_DEBUG") != nullptr;
  if (debug) {
    std::printf("Command %s\n", line.c_str());
    std::fflush(stdout);
  }
  return VXC_create_subprocess(line.c_str(), nullptr, debug ? 1 : 0, 0);
}
