// The partial-degeneracy repair of a CATIA V4 model read.
#include "catia4/read/degeneracy_pass.h"

#include "geometry/brep/curves/partial_degeneracy.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

void fix_partial_degeneracies(GCO_block_struct& block, int* count, bool report) {
  int errors = 0;
  repair_partial_degeneracy(&block, &errors);
  if (count) *count = errors;
  if (!report || errors == 0) return;
  log_error("Found checking for partial degeneracies ... continuing\n");
  // A collapse that stays in place ends the run with errors.
  if (run_settings.debug_level != 200) run_status = 1;
}
