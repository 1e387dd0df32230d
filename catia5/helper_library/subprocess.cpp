// Child processes and run lists.
#include "catia5/helper_library/subprocess.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catia5/helper_library/lookups.h"
#include "platform/os/os_file.h"
#include "platform/os/os_spawn.h"
#include "runtime/core/child_wait.h"
#include "runtime/core/progress.h"

namespace {

char* copy_text(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

bool is_directory(const char* path) {
  struct stat info {};
  return path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const char* path) {
  struct stat info {};
  return path && ::stat(path, &info) == 0;
}

// A growing vector of malloc'd texts.
struct Argv_builder {
  char** entries = nullptr;
  int count = 0;
  int room = 0;

  bool push(const char* text) {
    if (count == room) {
      const int bigger = room + 10;
      void* grown = std::realloc(entries, static_cast<std::size_t>(bigger) * sizeof(char*));
      if (!grown) return false;
      entries = static_cast<char**>(grown);
      room = bigger;
    }
    char* copy = copy_text(text);
    if (!copy) return false;
    entries[count++] = copy;
    return true;
  }
};

bool needs_quotes(const char* source) {
  return *source == '\0' || std::strpbrk(source, " \t&()^") != nullptr;
}

// The text as the child's command line needs it.
std::string quoted(const char* source) {
  const bool quote = needs_quotes(source);
  std::string out;
  if (quote) out += '"';
  std::size_t backslashes = 0;
  for (const char* c = source; *c; ++c) {
    if (*c == '\\') {
      ++backslashes;
      continue;
    }
    if (*c == '"') {
      out.append(2 * backslashes + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += *c;
  }
  out.append(quote ? 2 * backslashes : backslashes, '\\');
  if (quote) out += '"';
  return out;
}

std::string quoted_if_blank(const std::string& text) {
  return text.find(' ') != std::string::npos ? "\"" + text + "\"" : text;
}

}  // namespace

std::vector<std::string> split_windows_command_line(const std::string& command) {
  std::vector<std::string> words;
  std::size_t at = 0;
  const std::size_t end = command.size();
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (at < end && blank(command[at])) ++at;
  if (at == end) return words;
  // The program name: no backslash rules.
  std::string program;
  if (command[at] == '"') {
    ++at;
    while (at < end && command[at] != '"') program += command[at++];
    if (at < end) ++at;
  }
  while (at < end && !blank(command[at])) {
    if (command[at] == '"') {
      ++at;
      while (at < end && command[at] != '"') program += command[at++];
      if (at < end) ++at;
    } else {
      program += command[at++];
    }
  }
  words.push_back(program);
  for (;;) {
    while (at < end && blank(command[at])) ++at;
    if (at == end) break;
    std::string word;
    bool quoting = false;
    while (at < end && (quoting || !blank(command[at]))) {
      if (command[at] == '\\') {
        std::size_t run = 0;
        while (at < end && command[at] == '\\') ++run, ++at;
        if (at < end && command[at] == '"') {
          word.append(run / 2, '\\');
          if (run % 2 == 1) {
            word += '"';
            ++at;
          }
        } else {
          word.append(run, '\\');
        }
        continue;
      }
      if (command[at] == '"') {
        if (quoting && at + 1 < end && command[at + 1] == '"') {
          word += '"';
          at += 2;
          continue;
        }
        quoting = !quoting;
        ++at;
        continue;
      }
      word += command[at++];
    }
    words.push_back(word);
  }
  return words;
}

namespace {

// Starts the child of the words and, unless no_wait, waits for it.
int run_child(const std::vector<std::string>& words, int verbose, int no_wait) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (std::FILE* progress = progress_stream()) std::fflush(progress);
  int result = 0;
  const char* message = "";
  if (no_wait) {
    int child = 0;
    result = os_spawn_start(words, &child);
    if (result == 0) return VXC_CHILD_STARTED;
  } else {
    // Started and waited for inside a recovery point (the requests to stop
    // held from before the start): a request to stop the run while the
    // child works stops the child too, and the run's pending temporaries
    // (the hand-over files among them) go.
    int status = 0;
    result = start_and_wait_for_child([&](int* child) { return os_spawn_start(words, child); }, [] {}, &status);
    if (result == 0) {
      result = status;
      if (result < 0) {
        result = VXC_CHILD_NOT_WAITED;
        message = "Error: WaitForSingleObject: Failed";
      }
    }
  }
  if (verbose && result != 0) {
    std::printf("Warn: Subprocess exited with %d\n%s\n", result, message);
    std::fflush(stdout);
  }
  return result;
}

}  // namespace

std::size_t quoted_length(const char* source) { return source ? quoted(source).size() : 0; }

void VXC_strscpy(char* destination, const char* source) {
  const std::string text = quoted(source ? source : "");
  std::memcpy(destination, text.c_str(), text.size() + 1);
}

void VXC_strscat(char* destination, const char* source) {
  char* end = destination + std::strlen(destination);
  *end++ = ' ';
  VXC_strscpy(end, source);
}

int VXC_create_subprocess(const char* command, const char*, int verbose, int no_wait) {
  const char* line = command ? command : "";
  if (std::strlen(line) > static_cast<std::size_t>(VXC_COMMAND_LIMIT)) {
    std::printf("Command exceeds maximum length 32768\n");
    log_info("Command exceeds maximum length 32768\n");
    if (verbose) {
      std::printf("Command: %s\n", line);
      log_info("Command: %s\n", line);
    }
    std::fflush(stdout);
    return VXC_COMMAND_TOO_LONG;
  }
  if (verbose) {
    std::printf("Command: %s\n", line);
    log_info("Command: %s\n", line);
  }
  return run_child(split_windows_command_line(line), verbose, no_wait);
}

int VXC_create_subprocess(const std::vector<std::string>& argv, int verbose, int no_wait) {
  if (verbose) {
    std::string shown;
    for (const std::string& a : argv) shown += (shown.empty() ? "\"" : " \"") + a + "\"";
    std::printf("Command: %s\n", shown.c_str());
    log_info("Command: %s\n", shown.c_str());
  }
  return run_child(argv, verbose, no_wait);
}

namespace {

// The lines of a run-list file, each read whole.  Only a regular file is
// read (a FIFO or a device could block or never end); false when the file
// is none or cannot be read.  A line longer than VXC_RUN_LINE_LIMIT is
// kept whole and named by too_long (from 0; -1 for none).
bool read_run_list_lines(const char* file_name, std::vector<std::string>& lines, int& too_long) {
  lines.clear();
  too_long = -1;
  if (!file_name || !os_file_is_regular(file_name)) return false;
  std::FILE* file = std::fopen(file_name, "r");
  if (!file) return false;
  std::string line;
  bool open_line = false;
  int c = 0;
  while ((c = std::getc(file)) != EOF) {
    open_line = true;
    line += static_cast<char>(c);
    if (c != '\n') continue;
    lines.push_back(std::move(line));
    line.clear();
    open_line = false;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    lines.clear();
    return false;
  }
  if (open_line) lines.push_back(std::move(line));
  for (std::size_t k = 0; k < lines.size() && too_long < 0; ++k) {
    std::size_t length = lines[k].size();
    if (length > 0 && lines[k][length - 1] == '\n') --length;
    if (length > static_cast<std::size_t>(VXC_RUN_LINE_LIMIT)) too_long = static_cast<int>(k);
  }
  return true;
}

}  // namespace

int VXC_check_process_file(const char* file_name) {
  std::vector<std::string> lines;
  int too_long = -1;
  if (!read_run_list_lines(file_name, lines, too_long)) return 0;
  return static_cast<int>(lines.size());
}

bool VXC_run_list_line_too_long(const char* file_name, int line) {
  std::vector<std::string> lines;
  int too_long = -1;
  if (line < 0 || !read_run_list_lines(file_name, lines, too_long) || line >= static_cast<int>(lines.size()))
    return false;
  const std::string& text = lines[static_cast<std::size_t>(line)];
  std::size_t length = text.size();
  if (length > 0 && text[length - 1] == '\n') --length;
  return length > static_cast<std::size_t>(VXC_RUN_LINE_LIMIT);
}

int split_run_line(const char* line, int argc, char** argv, char*** out) {
  *out = nullptr;
  Argv_builder vector;
  if (argc < 1 || !argv || !argv[0] || !line || !vector.push(argv[0])) {
    std::free(vector.entries);
    return 0;
  }
  const char* at = line;
  bool failed = false;
  while (*at && !failed) {
    while (*at == ' ' || *at == '\n') ++at;
    if (!*at) break;
    std::string token;
    if (*at == '"') {
      ++at;
      while (*at && *at != '"') token += *at++;
    } else {
      while (*at && *at != ' ' && *at != '\n') token += *at++;
    }
    // The last token of a line without a line end is taken as well.
    if (*at) ++at;
    if (!token.empty() && !vector.push(token.c_str())) failed = true;
  }
  for (int i = 3; i < argc && !failed; ++i)
    if (argv[i] && argv[i][0] && !vector.push(argv[i])) failed = true;
  *out = vector.entries;
  return vector.count;
}

int VXC_read_process_files(int argc, char** argv, int line, char*** out) {
  *out = nullptr;
  if (argc <= 2 || !argv || !argv[2] || line < 0) return 0;
  std::vector<std::string> lines;
  int too_long = -1;
  if (!read_run_list_lines(argv[2], lines, too_long)) return 0;
  if (line >= static_cast<int>(lines.size())) return 0;
  const std::string& text = lines[static_cast<std::size_t>(line)];
  std::size_t length = text.size();
  if (length > 0 && text[length - 1] == '\n') --length;
  // A line too long is refused whole: no part of it runs.
  if (length > static_cast<std::size_t>(VXC_RUN_LINE_LIMIT)) return 0;
  return split_run_line(text.c_str(), argc, argv, out);
}

void VXC_free_argv(int argc, char*** argv) {
  if (!argv || !*argv) return;
  for (int i = 0; i < argc; ++i) std::free((*argv)[i]);
  std::free(*argv);
  *argv = nullptr;
}

int VXC_create_process_file(int argc, char** argv, char*** out) {
  *out = nullptr;
  if (argc <= 1 || !argv || !is_directory(argv[1])) return 0;
  if (argc > 2) {
    if (!exists(argv[2])) return 0;
    if (!is_directory(argv[2])) {
      std::printf("\n Error output directory %s is not a directory\n", argv[2]);
      return 0;
    }
  }
  const char separator = VXC_get_directory_separator();
  const std::string list_name = std::string(argc > 2 ? argv[2] : argv[1]) + separator + "jt_files.txt";
  Argv_builder vector;
  if (!vector.push(argv[0] ? argv[0] : "") || !vector.push("run_list") || !vector.push(list_name.c_str())) {
    VXC_free_argv(vector.count, &vector.entries);
    return 0;
  }
  std::FILE* file = std::fopen(list_name.c_str(), "w");
  if (!file) {
    std::printf("\n Error unable to create run_list %s\n", list_name.c_str());
    VXC_free_argv(vector.count, &vector.entries);
    return 0;
  }
  std::string tail;
  for (int i = 2; i < argc; ++i) {
    if (!argv[i]) continue;
    if (std::strcmp(argv[i], "progress_file") == 0) {
      ++i;
      continue;
    }
    tail += ' ' + quoted_if_blank(argv[i]);
  }
  int written = 0;
  bool failed = false;
  if (DIR* directory = ::opendir(argv[1])) {
    while (const dirent* entry = ::readdir(directory)) {
      const std::size_t length = std::strlen(entry->d_name);
      if (length < 3 || std::strcmp(entry->d_name + length - 3, ".jt") != 0) continue;
      const std::string path = std::string(argv[1]) + separator + entry->d_name;
      const std::string row = quoted_if_blank(path) + tail + "\n";
      if (std::fputs(row.c_str(), file) < 0) failed = true;
      ++written;
    }
    ::closedir(directory);
  }
  if (std::fclose(file) != 0) failed = true;
  if (failed) {
    std::printf("\n Error unable to create run_list %s\n", list_name.c_str());
    VXC_free_argv(vector.count, &vector.entries);
    return 0;
  }
  if (written == 0) {
    std::printf("\n Error directory %s contains no .jt files\n", argv[1]);
    VXC_free_argv(vector.count, &vector.entries);
    return 0;
  }
  *out = vector.entries;
  return vector.count;
}
