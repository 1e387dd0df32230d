// cv5_session: a plug-in command of CATIA V5 run from an event script.
//   cv5_session [--open <document>] [--modified] --load <module> <command>
// Loads the module (its static entries register its commands), opens the
// document as the current editor's (--modified: the document is not saved
// since it was opened), creates the command by its name and runs its
// panels from the events on standard input (typed on a terminal, which
// shows the panels as text).  Exit 0 when the command ends, 2 after a bad
// event, 3 without a module, a document or a command.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/dialogs/caa_session_engine.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: cv5_session [--open <document>] [--modified] --load <module> <command>\n");
  return caa_session_refused;
}

}  // namespace

int main(int argc, char** argv) {
  const char* document = nullptr;
  const char* module = nullptr;
  const char* command = nullptr;
  bool modified = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) {
      document = argv[++i];
    } else if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
      module = argv[++i];
    } else if (std::strcmp(argv[i], "--modified") == 0) {
      modified = true;
    } else if (argv[i][0] != '-' && !command) {
      command = argv[i];
    } else {
      return usage();
    }
  }
  if (!module || !command) return usage();
  int status = caa_session_refused;
  if (FAILED(caa_session_begin())) {
    std::fprintf(stderr, "cv5_session: no session could be made\n");
  } else {
    std::string why;
    if (FAILED(caa_session_load_module(module, &why))) {
      std::fprintf(stderr, "cv5_session: %s\n", why.c_str());
    } else if (document && FAILED(caa_session_open_editor(document, !modified, nullptr))) {
      std::fprintf(stderr, "cv5_session: cannot open %s\n", document);
    } else if (isatty(STDIN_FILENO)) {
      status = caa_session_run_terminal(command, std::cin, std::cout);
    } else {
      status = caa_session_run(command, std::cin);
    }
  }
  caa_session_end();
  caa_reset();
  return status;
}
