// The companion filter over the option classes of both legs.
#include "catia5/utilities/companion_line.h"

std::uint64_t command_options(int mode, int first, int end, char** argv, char** exclude, char*& config_path,
                              char* out) {
  return command_options_with(nullptr, mode, first, end, argv, exclude, config_path, out);
}
