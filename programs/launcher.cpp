// launcher: starts a program with the options after its run target in a
// configuration file (VXC_CONFIG) or folded into one argument.
//   launcher <command> [arguments ...] -run <target> [options ...]
// Its exit status is the program's; 255 when nothing could be started.
#include "install/launcher/launcher.h"
#include "platform/os/os_process.h"

int main(int argc, char** argv) { return os_exit_status(run_launcher(argc, argv)); }
