// Field-by-field comparison of PRIMSOL records for the block round trips.
#include "gco/records/features.h"
#include "tests/support/feature_samples.h"
#include "tests/support/record_compare.h"

void compare_psol(const void* a, const void* b, Differences& d) {
  const std::string difference =
      psol_difference(static_cast<const PRIMSOL*>(a), static_cast<const PRIMSOL*>(b));
  if (!difference.empty()) d.add("psol " + difference);
}
