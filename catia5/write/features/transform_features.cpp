// The split of a body by a written element.
#include "catia5/write/features/transform_features.h"

#include <string>

#include "catia5/options/write_args.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

int wr_split_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation, CATIPrtFactory* factory,
                    CATISpecObject_var& current, const CATISpecObject_var& element) {
  CATISpecObject_var split;
  if (factory && element) split = factory->CreateSplit(element, split_side(operation));
  if (!split) {
    log_error("Error: Failed to create split primitive\n");
    return 1;
  }
  current = split;
  const Update_lines lines{"Error: While updating split instance : %s\n", "Info: Created split primitive %s\n",
                           false};
  const int updated = update_feature_guarded(split, lines);
  if (updated == 0) log_error(lines.failed, "the update failed");
  if (updated <= 0) return 1;
  wr_show_mode_CATIA5(progress, element.get(), options.get_write_arg(write_slot::debug), 0);
  return 0;
}
