// Parts shared by the contact, fillet and bend fixes.
#include "geometry/constraints/srev_fix_parts.h"

#include <vector>

#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace srev_fix {

double sign_of(double x) { return x > 0 ? 1.0 : -1.0; }

bool read_neighbour(GCO_block_struct* block, int id, Neighbour* out) {
  out->id = id;
  if (const auto* p = brep_record<PLANE>(block, id, GCO_PLANE)) {
    out->kind = Neighbour::flat;
    vec_copy(p->org, out->point);
    return cross_product_tol(p->uvec, p->vvec, out->normal, 1e-8) == 0;
  }
  const auto* t = brep_record<TCYLINDER>(block, id, GCO_TCYLINDER);
  if (!t) return true;
  if (swept::arc_of(t->generator)) {
    out->kind = Neighbour::circular;
    return true;
  }
  double ends[6], g[3], d[3], low = 0, high = 0;
  if (!swept::line_of(t->generator, ends, g)) return true;
  out->kind = Neighbour::flat;
  vec_copy(ends, out->point);
  return tcyl_direction(t, d, &low, &high) == 0 && cross_product_tol(g, d, out->normal, 1e-8) == 0;
}

GCO_XYZ* two_points(STRING* s) {
  return s && s->nsections >= 1 && s->sections[0].npoints >= 2 ? s->sections[0].points : nullptr;
}

void to_xyz(const GCO_XYZ& p, double out[3]) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

bool line_between(const double a[3], const double b[3], double point[3], double direction[3]) {
  vec_copy(a, point);
  vec_sub(b, a, direction);
  return normalise_vector(direction) == 0;
}

bool carry_generator(STRING* generator, const STRING* axis, const double shift0[3], const double shift1[3]) {
  const int n = generator->sections[0].npoints;
  std::vector<double> c(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    double p[3], foot[3], d = 0;
    to_xyz(generator->sections[0].points[j], p);
    if (project_point_to_string(axis, p, foot, &c[static_cast<std::size_t>(j)], &d) != 0) return false;
  }
  for (int j = 0; j < n; ++j) {
    GCO_XYZ& q = generator->sections[0].points[j];
    const double t = c[static_cast<std::size_t>(j)];
    q.x += t * shift1[0] + (1 - t) * shift0[0];
    q.y += t * shift1[1] + (1 - t) * shift0[1];
    q.z += t * shift1[2] + (1 - t) * shift0[2];
  }
  return true;
}

bool place_conic(CONIC* conic, const double centre[3], const double x[3], const double y[3]) {
  double xa[3], ya[3], local[3], orient[3][3];
  vec_copy(x, xa);
  vec_copy(y, ya);
  if (make_axis_system(centre, xa, ya, local, orient) != 0) return false;
  conic->vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) conic->orient[i][j] = orient[i][j];
  return true;
}

void write_line(Channel channel, const char* format, int value) {
  switch (channel) {
    case Channel::error: log_error(format, value); break;
    case Channel::debug:
      if (fix_debug_flag) log_debug(format, value);
      break;
    case Channel::info_debug:
      if (fix_debug_flag) log_info(format, value);
      break;
    case Channel::info: log_info(format, value); break;
  }
}

void write_text(Channel channel, const char* text) {
  switch (channel) {
    case Channel::error: log_error(own_text, text); break;
    case Channel::debug:
      if (fix_debug_flag) log_debug(own_text, text);
      break;
    case Channel::info_debug:
      if (fix_debug_flag) log_info(own_text, text);
      break;
    case Channel::info: log_info(own_text, text); break;
  }
}

int refit_partner_edges(int row, int surface, int partner, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                        const std::function<int(int)>& refit, Channel channel, const char* refix,
                        const char* location) {
  const FACE_CHECK_REC& face = faces[row];
  bool found = false;
  int result = 0;
  for (int k = 0; k < face.nedges; ++k) {
    const int index = face.edges[k];
    if (index < 0) continue;
    const EDGE_CHECK_REC& e = edges[index];
    if ((e.surface1 == surface ? e.surface2 : e.surface1) != partner) continue;
    found = true;
    if (refit(index) != 0) {
      write_line(channel, refix, e.edge_id);
      result = -1;
    }
  }
  if (found) return result;
  write_text(channel, location);
  return -1;
}

}  // namespace srev_fix
