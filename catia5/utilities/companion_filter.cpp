// The companion filter over the option classes of both legs.
#include "catia5/options/read_args.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/companion_line.h"
#include "runtime/core/progress.h"

namespace {

// The keyword tests need an object of each class; making one sets the
// progress switches, which the run keeps as they are.
template <class Options>
struct Keyword_tester {
  Progress_switches saved = progress_switches;
  Options options;
  Keyword_tester() { progress_switches = saved; }
};

template <class Options>
Options& keyword_tester() {
  static Keyword_tester<Options> tester;
  return tester.options;
}

int read_leg_test(const char* word, const char* next) {
  return keyword_tester<catia5_read_args>().valid_arg(word, next);
}

int write_leg_test(const char* word, const char* next) {
  return keyword_tester<catia5_write_args>().valid_arg(word, next);
}

}  // namespace

std::uint64_t command_options(int mode, int first, int end, char** argv, char** exclude, char*& config_path,
                              char* out) {
  return command_options_with(mode ? read_leg_test : write_leg_test, mode, first, end, argv, exclude, config_path,
                              out);
}
