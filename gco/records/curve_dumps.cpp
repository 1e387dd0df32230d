// Dumps of generator curves for the swept and ruled surface dumps.
#include "gco/records/curve_dumps.h"

#include <cstdio>

#include "gco/model/gco_block.h"
#include "gco/records/swept_surfaces.h"
#include "runtime/core/progress.h"

// gen_type decides which record gen_entity is cast to, so the two must always be set together; a
// further curve type needs its own case.
void print_generator_curve(const GENERATOR* generator) {
  if (!generator) return;
  switch (generator->gen_type) {
    case GCO_CONIC:
      print_conic(static_cast<const CONIC*>(generator->gen_entity));
      break;
    case GCO_STRING:
      print_string(static_cast<const STRING*>(generator->gen_entity));
      break;
    case GCO_PCURVE:
      print_pcurve(static_cast<const PCURVE*>(generator->gen_entity));
      break;
    default:
      break;
  }
  // The flush also follows an undumped type; it is skipped when there is no progress stream.
  if (std::FILE* file = progress_stream()) std::fflush(file);
}
