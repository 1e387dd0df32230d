// Operand descriptions of CSG solids.
#include "geometry/primitives/csg_operand_description.h"

#include "gco/model/gco_alloc.h"

// Leaves the struct itself to the caller, as an empty description that can be filled or freed
// again; a null pointer is ignored.
void free_csg_operand_description(Csg_operand_description* d) {
  if (!d) return;
  gco_free_and_null(d->planes);
  gco_free_and_null(d->points);
  gco_free_and_null(d->axes);
  gco_free_and_null(d->radii);
  gco_free_and_null(d->vectors);
  d->nplanes = d->npoints = d->naxes = d->nradii = d->nvectors = 0;
}
