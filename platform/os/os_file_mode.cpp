#include "platform/os/os_file_mode.h"

int is_directory_mode(unsigned int mode) { return (mode & 0x4000u) != 0 ? 1 : 0; }
