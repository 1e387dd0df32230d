// The XML section state and the system information line of the option
// table.
#include "runtime/options/option_frame.h"

#include "runtime/core/progress.h"

int xml_section_state = XML_SECTION_NONE;

void print_system_info() {
  if (progress_stream()) {
    log_info("\n");
    log_info("  System Information   : NT\n");
  } else {
    log_screen("\n");
    log_screen("  System Information   : NT\n");
  }
}

void option_line(const char* row) { log_option(row, 0); }
