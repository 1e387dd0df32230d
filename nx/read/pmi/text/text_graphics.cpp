// NX-drawn text strokes as graphics of a dim2.
#include "nx/read/pmi/text/text_graphics.h"

#include "gco/model/gco_alloc.h"
#include "nx/read/services/drafting_placement.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {

// Turns captured pen strokes into line and arc graphics held by a dim2, and can write a capture to
// the debug log. The conversion makes one zeroed item at a time, fills in its shape and passes it
// to the append step, which grows the dim2's pointer array by one and hands the item over to it.
// If the array cannot grow, the item is freed and the old array stays as it was, so the item must
// not be used after a false return.
bool append_graphic(DIMENSION2* dim2, Gco_dim_graphics* item) {
  auto** grown = static_cast<Gco_dim_graphics**>(
      gco_realloc(dim2->graphics, sizeof(Gco_dim_graphics*) * static_cast<std::size_t>(dim2->ngraphics + 1)));
  if (!grown) {
    gco_free(item);
    print_gco_error(GCO_NO_MEMORY, "pen_data_to_dim2_graphics");
    return false;
  }
  dim2->graphics = grown;
  dim2->graphics[dim2->ngraphics++] = item;
  return true;
}

}  // namespace

int pen_data_to_dim2_graphics(DIMENSION2* dim2, const pen_data* data, int first_entry, const int* mpi) {
  // A missing argument counts as nothing to draw rather than a failure, so a 0 does not prove that
  // graphics were added.
  if (!dim2 || !data || !mpi) return 0;
  const int colour = dr_ug_colour(mpi[first_entry]);
  // The three preferences lie side by side: first_entry 50 reads mpi[50], mpi[51] and mpi[52].
  // Entry 87 ignores mpi[88] but still takes its density from mpi[89].
  const int font = first_entry == 87 ? 1 : mpi[first_entry + 1];
  const int density = mpi[first_entry + 2];
  auto made = [&](int sub_type) {
    auto* item = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    if (!item) {
      print_gco_error(GCO_NO_MEMORY, "pen_data_to_dim2_graphics");
      return item;
    }
    item->type = 12;
    item->sub_type = sub_type;
    item->visible = 'y';
    item->colour = colour;
    item->line_font = font;
    item->line_density = density;
    item->line_width = -1.0;
    return item;
  };
  double x = 0, y = 0;
  for (int k = 0; k < data->line.num; ++k) {
    const double* p = data->line.loc[k];
    // Pen values other than 1 just move the current point. Points (1,1) pen 0, (5,1) pen 1 and
    // (5,4) pen 1 give two lines; a first point with pen 1 is drawn from (0,0).
    if (data->line.pen[k] == 1) {
      Gco_dim_graphics* item = made(0);
      if (!item) return -1;
      item->dim_graphics.dim_line = {{x, y}, {p[0], p[1]}};
      if (!append_graphic(dim2, item)) return -1;
    }
    x = p[0];
    y = p[1];
  }
  for (int k = 0; k < data->arc.num; ++k) {
    Gco_dim_graphics* item = made(1);
    if (!item) return -1;
    item->dim_graphics.dim_arc = {{data->arc.centre[k][0], data->arc.centre[k][1]}, data->arc.radius[k],
                                  data->arc.start[k], data->arc.end[k]};
    if (!append_graphic(dim2, item)) return -1;
  }
  return 0;
}

void log_pen_data(const pen_data* d) {
  log_debug("INFO :  No of points stored = %d, (alloc'd = %d)\n", d->line.num, d->line.alloc);
  for (int k = 0; k < d->line.num; ++k)
    log_debug("    loc[%d] = %f %f %f, (Pen = %d)\n", k, d->line.loc[k][0], d->line.loc[k][1], d->line.loc[k][2],
              d->line.pen[k]);
  log_debug("INFO :  No of arcs stored = %d, (alloc'd = %d)\n", d->arc.num, d->arc.alloc);
  for (int k = 0; k < d->arc.num; ++k)
    log_debug("    centre[%d] = %f %f %f, radius = %f, start/end angle = %f %f\n", k, d->arc.centre[k][0],
              d->arc.centre[k][1], d->arc.centre[k][2], d->arc.radius[k], d->arc.start[k], d->arc.end[k]);
  log_debug("INFO : Orient matrix is\n");
  for (int k = 0; k < 9; ++k) log_debug("%f%c", d->orient[k], k % 3 == 2 ? '\n' : ' ');
}
