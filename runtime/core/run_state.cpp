// The process-wide run state and its one reset.
#include "runtime/core/run_state.h"

#include <cstring>

#include "runtime/core/confirm.h"
#include "runtime/core/identity.h"
#include "runtime/core/progress.h"

namespace {
constexpr Run_settings default_settings = {
    /*units=*/1.0,
    /*base_layer=*/-1,
    /*cycle_layer=*/0,
    /*viewer=*/0,
    /*quiet=*/0,
    /*debug_level=*/0,
    /*surf_check=*/0,
};
}  // namespace

Run_settings run_settings = default_settings;
int run_error_flag = 0;
int run_status = 0;
int run_read_error_flag = 0;
char program_identifier[PROGRAM_IDENTIFIER_SIZE] = "vxcgcvaa00";

void reset_run_state() {
  run_settings = default_settings;
  run_error_flag = 0;
  run_read_error_flag = 0;
  std::strcpy(program_identifier, "vxcgcvaa00");
  reset_progress_state();
  run_status = 0;
  confirm_number = 0;
  entity_id_label = "";
}
