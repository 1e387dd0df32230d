// A test child that writes its arguments after argv[0], one per line, into
// the file GCV_ARGV_LINES names (standard output without it), and ends with
// the status GCV_ARGV_LINES_EXIT gives (0 without it).  With
// GCV_ARGV_LINES_FDS set, a last line "open <n>" tells how many descriptors
// besides the three standard streams and its own output file it inherited.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* path = std::getenv("GCV_ARGV_LINES");
  std::FILE* out = path ? std::fopen(path, "w") : stdout;
  if (!out) return 100;
  for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  if (std::getenv("GCV_ARGV_LINES_FDS")) {
    int open = 0;
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != fileno(out) && ::fcntl(fd, F_GETFD) != -1) ++open;
    std::fprintf(out, "open %d\n", open);
  }
  if (out != stdout && std::fclose(out) != 0) return 100;
  const char* status = std::getenv("GCV_ARGV_LINES_EXIT");
  return status ? std::atoi(status) : 0;
}
