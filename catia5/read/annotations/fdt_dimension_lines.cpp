// The rendered lines and arcs of an annotation classified by the segments
// of its dimension lines and leaders.
#include "catia5/read/annotations/fdt_dimension_lines.h"

#include <cmath>

namespace {

constexpr int rendered = 11;

bool at(Gco_xy p, double x, double y) { return std::fabs(p.x - x) < 0.001 && std::fabs(p.y - y) < 0.001; }

}  // namespace

void classify_render_line(DIMENSION2* record, int type, double x0, double y0, double x1, double y1) {
  if (!record || !record->graphics) return;
  int f = 0;
  if (record->dim_type == 12) {
    for (int g = 0; g < record->ngraphics; ++g) {
      const Gco_dim_graphics* item = record->graphics[g];
      if (!item || item->type != 4 || item->sub_type != 1) continue;
      const Gco_xy centre = item->dim_graphics.dim_arc.origin;
      if (at(centre, x0, y0)) f = 1;
      if (at(centre, x1, y1)) f = 2;
      if (f) break;
    }
  }
  for (int g = 0; g < record->ngraphics; ++g) {
    Gco_dim_graphics* item = record->graphics[g];
    if (!item || item->type != rendered || item->sub_type != 0) continue;
    const Gco_xy s = item->dim_graphics.dim_line.start, e = item->dim_graphics.dim_line.end;
    if (at(s, x0, y0)) {
      if (f == 2 || at(e, x1, y1)) item->type = type;
    } else if (at(s, x1, y1)) {
      if (f == 1 || at(e, x0, y0)) item->type = type;
    }
  }
}

void classify_render_arc(DIMENSION2* record, int type, double cx, double cy, double radius, double start,
                         double end) {
  if (!record || !record->graphics) return;
  for (int g = 0; g < record->ngraphics; ++g) {
    Gco_dim_graphics* item = record->graphics[g];
    if (!item || item->type != rendered || item->sub_type != 1) continue;
    const Gco_arc2d& a = item->dim_graphics.dim_arc;
    if (std::fabs(a.radius - radius) < 1e-5 && std::fabs(a.origin.x - cx) < 1e-5 && std::fabs(a.origin.y - cy) < 1e-5 &&
        std::fabs(a.start_angle - start) < 1e-5 && std::fabs(a.end_angle - end) < 1e-5)
      item->type = type;
  }
}
