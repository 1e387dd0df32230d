// gcv_3dpdf: a .gco file to a 3D PDF document.
//   gcv_3dpdf <mode> <mode files> [options]
#include "pdf3d/run/pdf_run.h"
#include "platform/os/os_process.h"

int main(int argc, char** argv) { return os_exit_status(run_gcv_3dpdf(argc, argv)); }
