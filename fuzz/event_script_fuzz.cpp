// Fuzz target of the event script: arbitrary bytes as the script that
// drives setup's autorun window; every start of a program fails through
// the fault table, so that Install never runs a script of the folder.
// Properties: setup ends with 1 once a start of the script failed (its
// message shown), else with 0, or with 1 only when a line is no event; the
// window is closed at the end; every drawing lies inside the window;
// at most one message per release.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "install/setup/autorun.h"
#include "platform/os/os_faults.h"
#include "platform/ui/ui_front_end.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/ui_window.h"

namespace {

[[noreturn]] void broken(const char* why) {
  std::fprintf(stderr, "event_script property broken: %s\n", why);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ::unsetenv("GCV_UI_STATE");
  const std::string script(reinterpret_cast<const char*>(data), size);
  bool bad = false;
  int releases = 0;
  {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Ui_event event;
      if (ui_parse_event(line, &event) != UI_OK) {
        bad = true;
        break;
      }
      if (event.kind == Ui_event_kind::release) ++releases;
    }
  }
  os_faults_off();
  for (int k = 1; k <= releases; ++k) os_fault_set("os_spawn_start", k, EACCES);
  ui_reset();
  std::istringstream in(script);
  const int status = run_autorun([&](int window) { return ui_run_script(window, in); });
  std::istringstream state(ui_state_text());
  int messages = 0;
  for (std::string line; std::getline(state, line);) {
    if (line.rfind("message ", 0) == 0) ++messages;
    if (line.rfind("window ", 0) == 0 && line.find(" closed 1") == std::string::npos)
      broken("the window is still open");
    if (line.rfind("  blit ", 0) == 0 || line.rfind("  text ", 0) == 0) {
      int l = 0, t = 0, r = 0, b = 0;
      if (std::sscanf(line.c_str() + 7, "%d %d %d %d", &l, &t, &r, &b) != 4) broken("a drawing line");
      if (l < 0 || t < 0 || r > 650 || b > 400 || l >= r || t >= b) broken("a drawing outside the window");
    }
  }
  if (messages > releases) broken("more messages than releases");
  // A failed start ends setup with 1; a bad line does when the window is
  // still open to read it.
  if (messages > 0 ? status != 1 : status != 0 && (status != 1 || !bad)) broken("the exit status");
  os_faults_off();
  ui_reset();
  return 0;
}
