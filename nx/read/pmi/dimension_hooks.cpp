#include "nx/read/pmi/dimension_hooks.h"

void style_dim2_graphics(DIMENSION2* dim2, const int* /*mpi*/, int* first_dimension, int* first_extension) {
  *first_dimension = -1;
  *first_extension = -1;
  if (!dim2 || !dim2->graphics) return;
  for (int k = 0; k < dim2->ngraphics; ++k) {
    const Gco_dim_graphics* g = dim2->graphics[k];
    if (!g) continue;
    if (g->type == 0 && *first_dimension < 0) *first_dimension = k;
    if (g->type == 1 && *first_extension < 0) *first_extension = k;
  }
}

bool dimension_view_orientation(tag_t /*tag*/, const double /*annotation_matrix*/[9], double /*view_matrix*/[9]) {
  return false;
}

void reorient_dimension_graphics(DIMENSION2* /*dim2*/, int /*first*/, int /*end*/,
                                 const double /*annotation_transposed*/[9], const double /*view_matrix*/[9]) {}
