#pragma once
// The outputs of a run beside its progress file and the files it keeps:
// the same-file check with its message, then the whole-file write of
// platform/os.

#include "platform/os/os_output.h"

// True when the name is the progress file, or the same file as one the run
// keeps (os_output_keep): "Error - output file %s is the same file as the
// %s %s\n" on the screen and the error channel.  A check made before
// anything is written; open_run_output makes it again.
bool run_output_refused(const char* path);

// Opens the output through os_output_open after run_output_refused:
// OS_ERR_SAME_FILE for a refused name, else the result of os_output_open.
int open_run_output(const char* path, Os_output_file* output);
