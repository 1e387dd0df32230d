// The solid fix driver.
#include "geometry/solidfix/solid_fix.h"

int fix_solid(GCO_block_struct* block, int solid, double tolerance, double min_tolerance) {
  (void)block;
  (void)solid;
  (void)tolerance;
  (void)min_tolerance;
  return -1;
}
