// catia5_probe sub-commands of the CATIA V5 front-end services.
#include "tests/support/catia5/probe_frontend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/helper_library/subprocess.h"
#include "catia5/utilities/companion_line.h"
#include "catia5/utilities/config_file.h"
#include "catia5/utilities/input_check.h"

int probe_cfile(int argc, char** argv) {
  if (argc != 2) return 2;
  char* path = argv[0];
  int count = 0;
  char** list = nullptr;
  const int status = VXC_process_config_file(&path, argv[1], 1, &count, &list);
  for (int k = 0; k < count; ++k) std::printf("%s\n", list[k]);
  VXC_free_argv(count, &list);
  std::free(path);
  return status;
}

int probe_companion(int argc, char** argv) {
  if (argc < 2) return 2;
  const bool read_leg = std::strcmp(argv[0], "read") == 0;
  if (!read_leg && std::strcmp(argv[0], "write") != 0) return 2;
  char** words = argv + 2;
  const int count = argc - 2;
  char* config_path = nullptr;
  const std::uint64_t room = command_options(read_leg ? 1 : 0, 0, count, words, nullptr, config_path, nullptr);
  std::vector<char> line(quoted_length(argv[1]) + static_cast<std::size_t>(room) + 1, '\0');
  VXC_strscpy(line.data(), argv[1]);
  command_options(read_leg ? 1 : 0, 0, count, words, nullptr, config_path, line.data());
  std::free(config_path);
  std::fflush(stdout);
  const int code = VXC_create_subprocess(line.data(), nullptr, 0, 0);
  return code >= 0 && code <= 255 ? code : 1;
}

int probe_check(int argc, char** argv) {
  if (argc != 1) return 2;
  std::printf("%d\n", VXC_check_catia_file(nullptr, argv[0], 1));
  return 0;
}
