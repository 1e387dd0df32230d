// cv4inspect: looks inside a CATIA V4 model, export or session file.
//   cv4inspect [<model file> [quiet] [<command line> ...]]
#include "catia4/inspect/commands.h"
#include "platform/os/os_process.h"

int main(int argc, char** argv) { return os_exit_status(inspector_main(argc, argv)); }
