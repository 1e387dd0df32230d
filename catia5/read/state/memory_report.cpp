#include "catia5/read/state/memory_report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/os_spawn.h"

void run_memory_report(const char* value, const char* label, bool on_screen) {
  if (!value || std::strncmp(value, "memory", 6) != 0 || std::strlen(value) < 8) return;
  std::vector<std::string> words;
  std::string word;
  for (const char* c = value + 7; *c; ++c) {
    if (*c == ' ' || *c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(*c);
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.empty()) return;
  if (on_screen) std::printf("%s\n", label);
  std::printf("%s ", label);
  std::fflush(stdout);
  os_spawn_wait(words);
}
