// Exit statuses of the process.
#include "platform/os/os_process.h"

#include <unistd.h>

int os_exit_status(int code) { return code >= 0 && code <= 255 ? code : OS_EXIT_ABNORMAL; }

void os_exit_process(int code) { ::_exit(os_exit_status(code)); }
