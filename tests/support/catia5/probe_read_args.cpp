#include "tests/support/catia5/probe_read_args.h"

#include <cstdio>
#include <cstring>

#include "catia5/options/read_args.h"
#include "runtime/core/progress.h"

int probe_read_args(int argc, char** argv) {
  catia5_read_args defaults;
  defaults.set_default_read_args();
  catia5_read_args args;
  args.set_default_read_args();
  args.process_read_args(0, argc, argv);
  for (int slot = 0; slot < CATIA5_READ_ARG_COUNT; ++slot) {
    switch (read_arg_kind(slot)) {
      case Read_arg_kind::integer:
        if (args.get_read_arg(slot) != defaults.get_read_arg(slot))
          std::printf("slot %d %d\n", slot, args.get_read_arg(slot));
        break;
      case Read_arg_kind::real:
        if (args.get_read_arg_double(slot) != defaults.get_read_arg_double(slot))
          std::printf("slot %d %.16g\n", slot, args.get_read_arg_double(slot));
        break;
      case Read_arg_kind::text: {
        // 90 and 91 are not given out; compare what the getter gives.
        const char* now = args.get_read_arg_char(slot);
        const char* before = defaults.get_read_arg_char(slot);
        const bool same = (!now && !before) || (now && before && std::strcmp(now, before) == 0);
        if (!same) {
          if (now)
            std::printf("slot %d \"%s\"\n", slot, now);
          else
            std::printf("slot %d none\n", slot);
        }
        break;
      }
      case Read_arg_kind::none:
        break;
    }
  }
  return 0;
}

int probe_read_test(int argc, char** argv) {
  if (argc < 1 || argc > 2) return 2;
  catia5_read_args args;
  std::printf("%d\n", args.valid_arg(argv[0], argc == 2 ? argv[1] : nullptr));
  return 0;
}

int probe_read_report(int argc, char** argv) {
  catia5_read_args args;
  args.set_default_read_args();
  args.process_read_args(0, argc, argv);
  args.print_read_args(stdout);
  replace_progress_stream(nullptr);
  return 0;
}

int probe_read_help(int argc, char** argv) {
  if (argc > 1) return 2;
  catia5_read_args args;
  args.print_help_read_args(argc == 1 ? argv[0] : nullptr);
  return 0;
}
