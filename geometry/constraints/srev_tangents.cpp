// Surfaces of revolution on crossing axes meeting along a circle.
#include "geometry/constraints/srev_tangents.h"

#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/surface/surface_eval.h"
#include "math/vectors.h"

using namespace swept;

namespace {

double station(const double a[3], const double d[3], const double p[3]) {
  const double rel[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
  return vector_dot(rel, d);
}

// The point of the surface at generator parameter u and the middle of its
// angles, projected onto `onto`: its (u, v) there.
bool mid_point_on(const SREVOLUTION* s, double u, const SREVOLUTION* onto, double x, double uv[2]) {
  const double at[2] = {u, 0.5 * (s->start_angle + s->end_angle)};
  double eval[9];
  return eval_srevolution_at(at, s, eval, nullptr) == 0 && srev_uv(onto, eval, x, uv);
}

}  // namespace

int compare_srev_arc_line(const SREVOLUTION* first, const SREVOLUTION* partner, double x, double* p, double* q) {
  if (!first || !partner) return 0;
  double g[6], gd[3];
  const bool first_arc = arc_of(first->generator) && line_of(partner->generator, g, gd);
  if (!first_arc && !(arc_of(partner->generator) && line_of(first->generator, g, gd))) return 0;
  const SREVOLUTION* arc_surface = first_arc ? first : partner;
  const SREVOLUTION* line_surface = first_arc ? partner : first;
  const CONIC* arc = arc_of(arc_surface->generator);
  double aa[6], ad[3], la[6], ld[3];
  if (!axis_of(arc_surface, aa, ad) || !axis_of(line_surface, la, ld)) return 0;
  const Conic_frame f = conic_frame(arc);
  const double radius = arc->hmajor, c = std::fabs(vector_dot(ad, ld));
  const double centre_distance = line_distance(aa, ad, f.centre);
  const bool off = centre_distance > x;
  if (c > x && off) return 0;
  double arc_param = 0, line_param = 0, uv[2];
  int code = 0;
  if (off || c < x) {
    // The straight surface's axis crosses the arc surface's at the
    // centre's station, as far from it as the centre; the straight
    // surface's radius there is the arc's.
    const double s_centre = station(aa, ad, f.centre), s_line = station(aa, ad, la);
    if (std::fabs(s_line - s_centre) > x) return 0;
    const double foot[3] = {aa[0] + s_line * ad[0], aa[1] + s_line * ad[1], aa[2] + s_line * ad[2]};
    if (std::fabs(line_distance(la, ld, foot) - centre_distance) > x) return 0;
    const double t0 = station(la, ld, g), t1 = station(la, ld, g + 3);
    if (std::fabs(t1 - t0) <= x) return 0;
    const double fraction = (station(la, ld, f.centre) - t0) / (t1 - t0);
    const double r0 = line_distance(la, ld, g), r1 = line_distance(la, ld, g + 3);
    if (std::fabs(r0 + fraction * (r1 - r0) - radius) > x) return 0;
    if (!mid_point_on(line_surface, fraction, arc_surface, x, uv)) return 0;
    line_param = fraction;
    arc_param = uv[1];
    code = off ? 5 : 6;
  } else {
    // A sphere-like arc surface touching the straight generator's line.
    double foot[3], touch[3], t = 0, distance = 0;
    line_distance(la, ld, f.centre, foot);
    point_line_deviation(g, g + 3, foot, 3, touch, &t, &distance);
    if (std::fabs(distance - radius) > x) return 0;
    line_param = t;
    if (std::fabs(c - 1) < x) {
      if (!mid_point_on(line_surface, t, arc_surface, x, uv)) return 0;
      arc_param = uv[0];
      code = 6;
    } else {
      code = 7;
    }
  }
  put(p, first_arc ? arc_param : line_param);
  put(q, first_arc ? line_param : arc_param);
  return code;
}
