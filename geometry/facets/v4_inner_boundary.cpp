// The inner boundary of a face facetted over its parameter grid for CATIA V4.
#include "geometry/facets/v4_inner_boundary.h"

#include "geometry/facets/grid_crossings.h"

void boundary_uv_box(const double*, int, double box[4]) { box[0] = box[1] = box[2] = box[3] = 0; }
void move_boundary_off_poles(const face_fsurf*, int, double*, int, const int*) {}
int untangle_moved_boundary_point(double*, int, int, int, int, double, const double*) { return -1; }
int offset_face_boundary(GCO_block_struct*, int, const double*, int, const int*, const int*, int, double*,
                         double*, inner_boundary&) {
  return -1;
}
int offset_boundary_loops(const double*, int, const int*, const int*, int, const double*, const double*,
                          double*, double*, inner_boundary&) {
  return -1;
}
int fix_offset_loop(const double*, int, int, inner_boundary&) { return -1; }
void shorten_offset_rays_at_boundary(const double*, int, int, inner_boundary&) {}
void shorten_crossing_offsets(const double*, int, int, inner_boundary&) {}
int untangle_offset_loop(const double*, int, int, inner_boundary&) { return -1; }
void fix_offset_loop_pairs(const double*, int, const int*, inner_boundary&) {}
void pull_back_crossing_offsets(const double*, int, int, int, int, inner_boundary&) {}
void shorten_offset_rays_at_other_boundary(const double*, int, int, int, int, inner_boundary&) {}
void shorten_offset_rays_at_other_offsets(const double*, int, int, int, int, inner_boundary&) {}
void limit_steps_at_close_points(const double*, int, double*, double*) {}
int snap_boundary_to_grid(const face_fsurf*, double*, int, const int*, double, double, int, grid_crossings& out) {
  out = grid_crossings{};
  return -1;
}
