// Fixed rows of the option table.
#include "runtime/options/option_frame.h"

#include "runtime/core/progress.h"

void option_line(const char* row) { log_option(row, 0); }
