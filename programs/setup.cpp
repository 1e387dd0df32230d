// setup: the autorun window of an installation medium, started in the
// medium's folder; Install runs ./INSTALL.sh there and setup ends with its
// status.  On a terminal it is a dialog; with standard input from
// anything else it reads an event script (platform/ui/ui_front_end.h).
#include "install/setup/autorun.h"
#include "platform/os/os_process.h"
#include "platform/ui/ui_front_end.h"

int main() { return os_exit_status(run_autorun(ui_run)); }
