// NX arrows as symbol graphics of a dim2.
#include "nx/read/pmi/graphics/arrows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool debugging() { return nx_read_state.vxl_debug != 0; }

int fill_count() {
  const char* value = os_getenv("VXL_ARROW_FILL_FAC");
  return value ? std::atoi(value) : 10;
}

// A symbol line in the arrow style (or the closing-line style).
bool add_line(DIMENSION2* dim2, const double a[2], const double b[2], const int* mpi, bool closing = false) {
  Gco_dim_graphics* item = append_dim2_graphic(dim2, 3, 0, "dr_ug_dim2_arrow");
  if (!item) return false;
  item->dim_graphics.dim_line.start = {a[0], a[1]};
  item->dim_graphics.dim_line.end = {b[0], b[1]};
  item->colour = dr_ug_colour(closing ? mpi[47] : mpi[53]);
  item->line_font = closing ? 1 : mpi[54];
  item->line_density = closing ? 1 : mpi[55];
  return true;
}

bool add_circle(DIMENSION2* dim2, const double centre[2], double radius, const int* mpi) {
  Gco_dim_graphics* item = append_dim2_graphic(dim2, 3, 1, "dr_ug_dim2_arrow");
  if (!item) return false;
  Gco_arc2d& arc = item->dim_graphics.dim_arc;
  arc.origin = {centre[0], centre[1]};
  arc.radius = radius;
  arc.start_angle = 0;
  arc.end_angle = 2 * M_PI;
  item->colour = dr_ug_colour(mpi[53]);
  item->line_font = mpi[54];
  item->line_density = mpi[55];
  return true;
}

}  // namespace

int dr_ug_dim2_arrows(tag_t tag, DIMENSION2* dim2, const int* mpi, const double* mpr) {
  if (!dim2 || !mpi || !mpr) return 0;
  const int display = mpi[32];
  const bool first = display == 1 || display == 2, second = display == 1 || display == 3;
  const bool diags = run_settings.nx_reader.rddim_diags != 0;
  const int mask[4] = {0, 0, 0, 1};
  tag_t annotation = tag;
  int cycle = 0, result = 0;
  for (;;) {
    int data[10] = {}, type = 0, form = 0, segments = 0;
    double origin[2] = {0, 0}, radius_angle = 0;
    if (UF_DRF_ask_ann_data(&annotation, mask, &cycle, data, &type, &form, &segments, origin, &radius_angle) != 0 ||
        cycle == 0)
      break;
    if (diags) {
      char label[32];
      if (cycle == 1) std::snprintf(label, sizeof label, "Dimension %d", static_cast<int>(tag));
      else std::snprintf(label, sizeof label, "%s", ".............");
      log_info("%s Part %d Type %d Modifier %d Nsegs %d\n", label, cycle, type, form, segments);
      log_info(".............Origin X = %.6g, Y = %.6g, Z = %.6g, Angle = %.6g\n", origin[0], origin[1], 0.0,
               radius_angle);
    }
    const int instance = data[4];
    if ((instance == 1 && first) || (instance == 2 && second)) {
      result = dr_ug_dim2_arrow(dim2, data, mpi, mpr);
    } else {
      log_debug("INFO : Arrow id %d is NOT shown - ignoring\n", instance);
    }
  }
  return result;
}

int dr_ug_dim2_arrow(DIMENSION2* dim2, const int ann_data[10], const int* mpi, const double* /*mpr*/) {
  if (!dim2 || !ann_data || !mpi) return -1;
  UF_DRF_arrow_info_t arrow{};
  const int status = report_uf_error("UF_DRF_ask_arrow_data", UF_DRF_ask_arrow_data(ann_data, &arrow));
  if (status != 0) return status;  // nothing known to draw
  log_debug("<INFO> - Arrow inst %d - type = %d, filled = %d\n", ann_data[4], arrow.arrow_type, arrow.fill_flag);
  log_debug("<INFO> - origin = (%f %f), angle %f, include_angle = %f\n", arrow.arrow_origin[0],
            arrow.arrow_origin[1], arrow.arrow_angle, arrow.arrow_include_angle);
  log_debug("<INFO> - height %f, length = %f\n", arrow.arrow_height, arrow.arrow_width);
  const double x = arrow.arrow_origin[0], y = arrow.arrow_origin[1];
  // NX gives the arrow's direction in radians and its included angle in
  // degrees.
  const double angle = arrow.arrow_angle, half = arrow.arrow_include_angle * M_PI / 360, length = arrow.arrow_width;
  const int type = arrow.arrow_type;
  if (type == 6) {
    if (mpi[29] != 16) return 0;
    const double c = length / std::sqrt(2.0);
    const double a0[2] = {x - c, y - c}, a1[2] = {x + c, y + c}, b0[2] = {x - c, y + c}, b1[2] = {x + c, y - c};
    if (!add_line(dim2, a0, a1, mpi) || !add_line(dim2, b0, b1, mpi)) return -1;
    return 0;
  }
  if (type == 1 || type == 2 || type == 3 || type == 7) {
    const double r = length / std::cos(half);
    double tip[2] = {x, y}, p[3][2];
    if (type == 7) {
      tip[0] = x + length * std::cos(angle);
      tip[1] = y + length * std::sin(angle);
      if (debugging()) log_debug("Adjusted org =  (%f %f)\n", tip[0], tip[1]);
      p[0][0] = tip[0] - r * std::cos(angle + half);
      p[0][1] = tip[1] - r * std::sin(angle + half);
      p[2][0] = tip[0] - r * std::cos(angle - half);
      p[2][1] = tip[1] - r * std::sin(angle - half);
    } else {
      p[0][0] = x + r * std::cos(angle + half);
      p[0][1] = y + r * std::sin(angle + half);
      p[2][0] = x + r * std::cos(angle - half);
      p[2][1] = y + r * std::sin(angle - half);
    }
    p[1][0] = (p[0][0] + p[2][0]) / 2;
    p[1][1] = (p[0][1] + p[2][1]) / 2;
    if (debugging()) {
      log_debug("op0 = %f, p[0] =  (%f %f)\n", r, p[0][0], p[0][1]);
      log_debug("          p[2] =  (%f %f)\n", p[2][0], p[2][1]);
      log_debug("          p[1] =  (%f %f)\n", p[1][0], p[1][1]);
    }
    for (const auto& corner : p)
      if (!add_line(dim2, tip, corner, mpi)) return -1;
    if ((type == 1 || type == 7) && !add_line(dim2, p[0], p[2], mpi, true)) return -1;
    return arrow.fill_flag ? fill_triangle_arrow(dim2, tip, p, mpi) : 0;
  }
  const double centre[2] = {x, y};
  if (!add_circle(dim2, centre, arrow.arrow_height / 2, mpi)) return -1;
  return arrow.fill_flag ? fill_circle_arrow(dim2, centre, arrow.arrow_height / 2, mpi) : 0;
}

int fill_triangle_arrow(DIMENSION2* dim2, const double origin[2], const double p[3][2], const int* mpi) {
  if (!dim2 || !origin || !p || !mpi) return -1;
  const int n = fill_count();
  if (n < 1) return 0;
  const double centre[3] = {(origin[0] + p[0][0] + p[2][0]) / 3, (origin[1] + p[0][1] + p[2][1]) / 3, 0};
  if (debugging()) log_debug("          med  =  (%f %f)\n", centre[0], centre[1]);
  const double* from[3] = {origin, p[0], p[2]};
  std::vector<double> params(static_cast<std::size_t>(n)), points[3];
  for (int k = 0; k < n; ++k) params[static_cast<std::size_t>(k)] = (k + 1.0) / (n + 1);
  for (int s = 0; s < 3; ++s) {
    STRING* string = create_string(STRING_ITEM_LINE, from[s][0], from[s][1], 0.0, centre[0], centre[1], centre[2],
                                   STRING_ITEM_END);
    if (!string) {
      log_error("Error - creating string %d for arrow fill\n", s + 1);
      return -1;
    }
    points[s].assign(3 * static_cast<std::size_t>(n), 0.0);
    eval_string_at_params(string, n, params.data(), 1, points[s].data());
    free_string(&string);
  }
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
    const double* a = &points[0][3 * k];
    const double* b = &points[1][3 * k];
    const double* c = &points[2][3 * k];
    if (!add_line(dim2, a, b, mpi) || !add_line(dim2, b, c, mpi) || !add_line(dim2, c, a, mpi)) return -1;
  }
  return 0;
}

int fill_circle_arrow(DIMENSION2* dim2, const double centre[2], double radius, const int* mpi) {
  if (!dim2 || !centre || !mpi) return -1;
  const int n = fill_count();
  for (int k = 1; k <= n; ++k)
    if (!add_circle(dim2, centre, k * radius / (n + 1), mpi)) return -1;
  return 0;
}
