// Readings of the swept surfaces shared by their pair comparisons.
#include "geometry/constraints/swept_generators.h"

#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace swept {

int generator_type(const GENERATOR* g) { return g && g->gen_entity ? g->gen_type : 0; }

const CONIC* conic_of(const GENERATOR* g) {
  return generator_type(g) == GCO_CONIC ? static_cast<const CONIC*>(g->gen_entity) : nullptr;
}
const CONIC* arc_of(const GENERATOR* g) {
  const CONIC* c = conic_of(g);
  return c && c->type == 'a' ? c : nullptr;
}

bool line_of(const STRING* s, double ends[6], double direction[3]) {
  return s && s->nsections == 1 && s->sections && s->sections[0].npoints == 2 &&
         string_line_direction(s, ends, direction) == 0;
}
bool line_of(const GENERATOR* g, double ends[6], double direction[3]) {
  return generator_type(g) == GCO_STRING && line_of(static_cast<const STRING*>(g->gen_entity), ends, direction);
}

double line_distance(const double a[3], const double d[3], const double p[3], double foot[3]) {
  double at[3], t = 0, distance = 0;
  point_ray_deviation(a, d, p, 3, foot ? foot : at, &t, &distance);
  return distance;
}

bool parallel(const double a[3], const double b[3], double x) { return std::fabs(1 - std::fabs(vector_dot(a, b))) <= x; }

double in_plane_offset(const Conic_frame& f, const double p[3]) {
  const double rel[3] = {p[0] - f.centre[0], p[1] - f.centre[1], p[2] - f.centre[2]};
  const double sum[3] = {f.first[0] + f.second[0], f.first[1] + f.second[1], f.first[2] + f.second[2]};
  return std::fabs(vector_dot(rel, sum));
}

bool tcyl_uv(const TCYLINDER* t, const double p[3], double tol, double uv[2], double eval[9]) {
  return tcylinder_point_to_uv(p, const_cast<TCYLINDER*>(t), tol, 0, 1, eval, uv) == 0;
}
bool srev_uv(const SREVOLUTION* s, const double p[3], double tol, double uv[2], double eval[9]) {
  double at[9];
  return srevolution_point_to_uv(p, const_cast<SREVOLUTION*>(s), tol, 0, 1, eval ? eval : at, uv) == 0;
}

void put(double* out, double value) {
  if (out) *out = value;
}

void debug_line(const char* text) {
  if (fix_debug_flag) log_debug(own_text, text);
}

bool generator_ends(const GENERATOR* g, double ends[6], double params[2]) {
  if (generator_type(g) == GCO_STRING) {
    params[0] = 0;
    params[1] = generator_parameter_span(g);
  } else if (get_generator_extents(g, &params[0], &params[1]) != 0) {
    return false;
  }
  return eval_generator_curve(g, 2, params, 0, ends) == 0;
}

bool axis_of(const SREVOLUTION* s, double ends[6], double direction[3]) { return line_of(s->axis, ends, direction); }

}  // namespace swept
