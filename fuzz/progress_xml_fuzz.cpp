// Fuzz target of the XML progress file: the bytes are a script of message,
// section and leg calls in any order, with arbitrary message bytes through
// every channel, and runs that end anywhere (inside a leg, inside nothing)
// or are followed by a run that appends to the same file.  Whatever the
// script, the file closed at the end must be one well-formed XML document
// in valid UTF-8 with the root vx_progress, as libxml2 reads it; anything
// else aborts.
//
// Script: one byte picks the call; a message call then takes a length
// byte and that many bytes (fewer at the end of the input).  '%' in a
// message is doubled, so the bytes are the text of the format itself, as
// the callers write their prefixes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz/xml_document.h"
#include "runtime/core/banner.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"
#include "runtime/options/option_table.h"

namespace {

struct Script {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  std::string text() {
    const size_t n = byte();
    std::string out;
    for (size_t k = 0; k < n && at < size; ++k) {
      const char c = static_cast<char>(data[at++]);
      out += c;
      if (c == '%') out += '%';
    }
    return out;
  }
};

const std::string& path() {
  static const std::string name = fuzz_scratch_path("progress", ".xml");
  return name;
}

// A new run on the file: a fresh progress state, the XML form (the
// classified form too when asked: the XML form wins), created or appended.
void open_run(bool append, bool classify) {
  reset_progress_state();
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", path().c_str());
  progress_switches.xml = 1;
  progress_switches.classify = classify ? 1 : 0;
  progress_switches.debug = 1;
  progress_switches.screen_print = 0;
  progress_append = append ? 1 : 0;
  if (open_progress_file() != 0) std::abort();
}

void end_run() {
  close_progress_xml();
  close_progress_file();
}

void call(Script& s, uint8_t op) {
  switch (op % 22) {
    case 0: log_error("%s", s.text().c_str()); break;  // a message as an argument
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: {
      // The message bytes are the format (their '%' doubled).
      static int (*const channels[])(const char*, ...) = {
          log_error, log_warning, log_info, log_debug, log_read,
          log_write, log_list, log_option, log_header, log_footer};
      channels[op % 22 - 1](s.text().c_str());
      break;
    }
    case 11: {
      void (*const channel)(const char*, ...) = log_continue;
      channel(s.text().c_str());
      break;
    }
    case 12: {
      const std::string name = s.text();
      begin_read_leg_xml(name.c_str(), s.text().c_str());
      break;
    }
    case 13: end_read_leg_xml(); break;
    case 14: {
      const std::string name = s.text();
      begin_write_leg_xml(name.c_str(), s.text().c_str());
      break;
    }
    case 15: end_write_leg_xml(); break;
    case 16: {
      const std::string label = s.text();
      const std::string value = s.text();
      const char* labels[1] = {label.c_str()};
      const char* values[1] = {value.c_str()};
      print_banner("GCO", "", "Unigraphics NX", "10.0", "1.0", 1, labels, values);
      break;
    }
    case 17: print_option_table(static_cast<Translator_program>(s.byte() % PROGRAM_COUNT), s.text()); break;
    case 18: log_info("\n%s", s.text().c_str()); break;
    // The run ends here (an error exit or a caught signal closes the file
    // wherever it stands); a later run appends to the file or makes it anew.
    case 19:
    case 20: {
      const bool append = op % 22 == 19;
      const bool classify = (s.byte() & 1) != 0;
      end_run();
      open_run(append, classify);
      break;
    }
    default: log_warning("%s\n", s.text().c_str()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_run_state();
  run_settings.quiet = 1;
  Script s{data, size};
  open_run(false, (s.byte() & 1) != 0);
  while (!s.done()) call(s, s.byte());
  end_run();
  expect_progress_document(path(), "progress_xml");
  reset_progress_state();
  std::remove(path().c_str());
  return 0;
}
