// Fuzz target of the progress file: the bytes are a script of message,
// section and leg calls in any order, with arbitrary message bytes through
// every channel (as the format itself and as the texts given for its
// conversions, option rows with texts in any column among them), and runs
// that end anywhere (inside a leg, inside nothing) or are followed by a run
// that appends to the same file.  The first byte chooses the form.  In XML
// form, whatever the script, the file closed at the end must be one
// well-formed XML document in valid UTF-8 with the root vx_progress, as
// libxml2 reads it.  In the text and classified forms the message bytes
// are only ever texts given for a conversion, and the file must hold no
// control character but the line ends of the formats.  Anything else
// aborts.
//
// Script: the first byte chooses the form (bit 1: the text forms, bit 0:
// classified); then one byte picks each call; a message call takes a
// length byte and that many bytes (fewer at the end of the input).  '%' in
// a message is doubled, so the bytes are the text of the format itself, as
// the callers write their prefixes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <unistd.h>

#include "fuzz/xml_document.h"
#include "platform/os/os_clock.h"
#include "runtime/core/banner.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"
#include "runtime/options/option_table.h"

namespace {

bool is_control(uint8_t c) { return c < 0x20 || c == 0x7f; }

struct Script {
  const uint8_t* data;
  size_t size;
  bool shown;  // the message bytes with '?' for their control characters
  size_t at = 0;
  bool done() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // A character given for %c.
  int character() {
    const uint8_t c = byte();
    return shown && is_control(c) ? '?' : c;
  }
  std::string text() {
    const size_t n = byte();
    std::string out;
    for (size_t k = 0; k < n && at < size; ++k) {
      const uint8_t b = data[at++];
      // A NUL ends the C text in either run.
      const char c = shown && b != 0 && is_control(b) ? '?' : static_cast<char>(b);
      out += c;
      if (c == '%') out += '%';
    }
    return out;
  }
};

// The text forms (else the XML form) for every run of the input.
bool text_forms = false;

const std::string& path() {
  static const std::string name = fuzz_scratch_path("progress", ".xml");
  return name;
}

// A new run on the file: a fresh progress state, the input's form (the
// classified form too when asked: the XML form wins over it), created or
// appended.
void open_run(bool append, bool classify) {
  reset_progress_state();
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", path().c_str());
  progress_switches.xml = text_forms ? 0 : 1;
  progress_switches.classify = classify ? 1 : 0;
  progress_switches.debug = 1;
  progress_switches.screen_print = 0;
  progress_append = append ? 1 : 0;
  if (open_progress_file() != 0) std::abort();
}

std::string file_text(const std::string& file_path) {
  std::string text;
  if (std::FILE* f = std::fopen(file_path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
  }
  return text;
}

[[noreturn]] void broken(const char* why, size_t at) {
  std::fprintf(stderr, "progress_xml property broken: %s (byte %zu of the text form)\n", why, at);
  std::abort();
}

void end_run() {
  close_progress_xml();
  close_progress_file();
}

using Channel = int (*)(const char*, ...);
constexpr Channel channels[] = {log_error, log_warning, log_info,  log_debug,  log_read,
                                log_write, log_list,    log_option, log_header, log_footer};

// Formats of the callers' kind, with a prefix of some channel and their own
// line ends, for texts given as arguments (three texts, or a text and a
// number).
struct Argument_format {
  const char* format;
  bool text_and_number;
};
constexpr Argument_format argument_formats[] = {
    {"%s", false},          {"%s\n", false},          {"Error - %s\n", false},
    {"INFO : %s\n", false}, {"\n%s", false},           {"WARNING FAIL%s\n", false},
    {"<FEAT> : %s\n", false}, {"  %-14s%-8d\n", true}, {"| mask          | %-53s |\n", false},
    {"| %s | %s | %s |\n", false},
};

void call(Script& s, uint8_t op) {
  switch (op % 27) {
    case 0: log_error("%s", s.text().c_str()); break;  // a message as an argument
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: {
      // The message bytes are the format (their '%' doubled); in the text
      // forms the texts of a file are only ever arguments.
      const std::string text = s.text();
      if (text_forms) channels[op % 27 - 1]("%s", text.c_str());
      else channels[op % 27 - 1](text.c_str());
      break;
    }
    case 11: {
      void (*const channel)(const char*, ...) = log_continue;
      const std::string text = s.text();
      if (text_forms) channel("%s", text.c_str());
      else channel(text.c_str());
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
      const bool append = op % 27 == 19;
      const bool classify = (s.byte() & 1) != 0;
      end_run();
      open_run(append, classify);
      break;
    }
    case 21: log_warning("%s\n", s.text().c_str()); break;
    // Option rows whose conversions stand in several columns, the names of
    // a mask file among their arguments.
    case 22: {
      const int index = s.byte();
      log_option("| Set %3d       | %-50s %3s |\n", index, s.text().c_str(), "On ");
      break;
    }
    case 23: {
      const int index = s.byte();
      log_option("| Ent Tag %5d | %-18s | %s                              |\n", index, s.text().c_str(), "Off");
      break;
    }
    // A channel, a caller's format and texts as its arguments.
    case 24: {
      const Channel channel = channels[s.byte() % std::size(channels)];
      const Argument_format& f = argument_formats[s.byte() % std::size(argument_formats)];
      const std::string a = s.text(), b = s.text(), c = s.text();
      if (f.text_and_number) channel(f.format, a.c_str(), static_cast<int>(b.size()));
      else channel(f.format, a.c_str(), b.c_str(), c.c_str());
      break;
    }
    case 25: {
      const std::string text = s.text();
      log_continue(" %s %c\n", text.c_str(), s.character());
      break;
    }
    default: {
      const int c = s.character();
      log_error("Error - code %c at %s\n", c, s.text().c_str());
      break;
    }
  }
}

// Runs the whole script on a fresh run state; the file is closed after it.
void run_script(const uint8_t* data, size_t size, bool shown) {
  reset_run_state();
  run_settings.quiet = 1;
  Script s{data, size, shown};
  const uint8_t form = s.byte();
  text_forms = (form & 2) != 0;
  open_run(false, (form & 1) != 0);
  while (!s.done()) call(s, s.byte());
  end_run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::tm fixed{};
  fixed.tm_year = 126;
  fixed.tm_mday = 1;
  fixed.tm_hour = 12;
  os_set_fixed_clock(&fixed);  // both runs of the text forms write the same banner
  run_script(data, size, false);
  if (text_forms) {
    // No control character but the formats' line ends, and each one of a
    // text written as '?': the file equals the one the same script writes
    // with '?' already in the texts.
    const std::string given = file_text(path());
    for (size_t i = 0; i < given.size(); ++i)
      if (given[i] != '\n' && is_control(static_cast<uint8_t>(given[i]))) broken("a control character", i);
    run_script(data, size, true);
    const std::string shown = file_text(path());
    if (shown != given) {
      size_t i = 0;
      while (i < given.size() && i < shown.size() && given[i] == shown[i]) ++i;
      broken("a text's control character not written as one '?'", i);
    }
  } else {
    expect_progress_document(path(), "progress_xml");
  }
  reset_progress_state();
  os_set_fixed_clock(nullptr);
  std::remove(path().c_str());
  return 0;
}
