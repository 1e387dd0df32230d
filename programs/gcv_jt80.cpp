// gcv_jt80: a .gco file to JT files.
//   gcv_jt80 <gco file> [source-system switch] [keywords ...]
#include "jt/program/jt_program.h"
#include "platform/os/os_process.h"

int main(int argc, char** argv) { return os_exit_status(run_gcv_jt80(argc, argv)); }
