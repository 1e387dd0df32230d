// Styles of dim2 graphics by role.
#include "nx/read/pmi/records/dim2_styles.h"

#include "nx/read/services/drafting_placement.h"

void set_dim2_graphic_style(DIMENSION2* dim2, const int* mpi, int k, int graphic) {
  if (!dim2 || !mpi || graphic < 0 || graphic >= dim2->ngraphics || k < 0 || k + 2 >= 100) return;
  Gco_dim_graphics* g = dim2->graphics[graphic];
  if (!g) return;
  g->colour = dr_ug_colour(mpi[k]);
  g->line_font = mpi[k + 1] >= 2 && mpi[k + 1] <= 7 ? mpi[k + 1] : 1;
  g->line_density = mpi[k + 2] == 2 || mpi[k + 2] == 3 ? mpi[k + 2] : 1;
  g->line_width = -1.0;
}

void set_dim2_graphics_styles(DIMENSION2* dim2, const int* mpi, int* first_dim_line, int* first_ext_line) {
  int dim1 = -1, dim2nd = -1, ext1 = -1, ext2 = -1, leader1 = -1;
  for (int g = 0; dim2 && g < dim2->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim2->graphics[g];
    if (!item) continue;
    if (item->type == 0) {
      if (dim1 < 0) dim1 = g;
      else if (dim2nd < 0) dim2nd = g;
    } else if (item->type == 1) {
      if (ext1 < 0) ext1 = g;
      else if (ext2 < 0) ext2 = g;
    } else if (item->type == 2 && leader1 < 0) {
      leader1 = g;
    }
  }
  if (first_dim_line) *first_dim_line = dim1;
  if (first_ext_line) *first_ext_line = ext1;
  if (!dim2 || !mpi) return;
  for (int g = 0; g < dim2->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim2->graphics[g];
    if (!item) continue;
    int k = 47;
    if (g == dim2nd) k = 50;
    else if (g == ext1 || (item->type == 1 && g != ext2)) k = 41;
    else if (g == ext2) k = 44;
    set_dim2_graphic_style(dim2, mpi, k, g);
  }
}
