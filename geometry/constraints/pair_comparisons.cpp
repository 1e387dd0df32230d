// Geometric comparisons of the surfaces at a tangent edge.
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_tangents.h"

#include <cmath>
#include <initializer_list>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"

namespace {

bool within(double a, double b, double x) { return std::fabs(a - b) <= x; }

void point_of(const GCO_XYZ& p, double out[3]) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

bool is_line_string(const STRING* s) {
  return s && s->nsections == 1 && s->sections && s->sections[0].npoints == 2;
}

// The line string's two points and unit direction; false for another
// string or one too short.
bool line_of(const STRING* s, double ends[6], double direction[3]) {
  return is_line_string(s) && string_line_direction(s, ends, direction) == 0;
}

int generator_type(const SREVOLUTION* s) {
  return s && s->generator && s->generator->gen_entity ? s->generator->gen_type : 0;
}

const STRING* generator_string(const SREVOLUTION* s) {
  return generator_type(s) == GCO_STRING ? static_cast<const STRING*>(s->generator->gen_entity) : nullptr;
}

const CONIC* generator_conic(const SREVOLUTION* s) {
  return generator_type(s) == GCO_CONIC ? static_cast<const CONIC*>(s->generator->gen_entity) : nullptr;
}

// The station of p along the line a + t d (d unit) and its distance from it.
void station_of(const double a[3], const double d[3], const double p[3], double* station, double* radius) {
  double foot[3], t = 0, distance = 0;
  point_ray_deviation(a, d, p, 3, foot, &t, &distance);
  *station = t;
  *radius = distance;
}

}  // namespace

Conic_frame conic_frame(const CONIC* c) {
  Conic_frame f{};
  const double vertex[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
  matrix_to_axes(vertex, &c->orient[0][0], f.centre, f.first, f.second, f.normal);
  return f;
}

bool points_within(const double a[3], const double b[3], double x) {
  return within(a[0], b[0], x) && within(a[1], b[1], x) && within(a[2], b[2], x);
}

int compare_strings(const STRING* s1, const STRING* s2, double x) {
  if (!s1 || !s2 || s1->nsections != s2->nsections) return 0;
  for (int k = 0; k < s1->nsections; ++k)
    if (s1->sections[k].npoints != s2->sections[k].npoints) return 0;
  if (is_line_string(s1)) {
    double a[3], b[3], c[3], d[3];
    point_of(s1->sections[0].points[0], a);
    point_of(s1->sections[0].points[1], b);
    point_of(s2->sections[0].points[0], c);
    point_of(s2->sections[0].points[1], d);
    if (points_within(a, c, x) && points_within(b, d, x)) return 1;
    double e1[6], e2[6], d1[3], d2[3];
    if (!line_of(s1, e1, d1) || !line_of(s2, e2, d2)) return 0;
    if (std::fabs(1 - std::fabs(vector_dot(d1, d2))) > x) return 0;
    double foot[3], t = 0, distance = 0;
    point_ray_deviation(c, d2, a, 3, foot, &t, &distance);
    return distance < x ? 2 : 3;
  }
  for (int k = 0; k < s1->nsections; ++k)
    for (int i = 0; i < s1->sections[k].npoints; ++i) {
      double a[3], b[3];
      point_of(s1->sections[k].points[i], a);
      point_of(s2->sections[k].points[i], b);
      if (!points_within(a, b, x)) return 0;
    }
  return 1;
}

int compare_conics(const CONIC* c1, const CONIC* c2, double x) {
  if (!c1 || !c2 || c1->type != c2->type || !within(c1->hmajor, c2->hmajor, x)) return 0;
  if (c1->type != 'a' && !within(c1->hminor, c2->hminor, x)) return 0;
  const Conic_frame f1 = conic_frame(c1), f2 = conic_frame(c2);
  const double k = vector_dot(f1.normal, f2.normal);
  if (std::fabs(1 - std::fabs(k)) > x) return 0;
  int l = 0;
  if (!points_within(f1.centre, f2.centre, x)) {
    const double offset[3] = {f2.centre[0] - f1.centre[0], f2.centre[1] - f1.centre[1], f2.centre[2] - f1.centre[2]};
    const double in_plane[3] = {f1.first[0] + f1.second[0], f1.first[1] + f1.second[1], f1.first[2] + f1.second[2]};
    if (std::fabs(vector_dot(offset, in_plane)) > x) return 0;
    l = 2;
  }
  if (std::fabs(1 - k) > x || !points_within(f1.first, f2.first, x) || !points_within(f1.second, f2.second, x) ||
      std::fabs(c1->start_angle - c2->start_angle) * c1->hmajor > x)
    return l + 2;
  return std::fabs(c1->end_angle - c2->end_angle) * c1->hmajor <= x ? l + 1 : l + 2;
}

int srev_is_cylinder(const SREVOLUTION* srev, double x, double* radius) {
  double g[6], gd[3], a[6], ad[3];
  if (!srev || !line_of(generator_string(srev), g, gd) || !line_of(srev->axis, a, ad)) return -1;
  if (std::fabs(1 - std::fabs(vector_dot(gd, ad))) > x) return -1;
  double station = 0, r = 0;
  station_of(a, ad, g, &station, &r);
  if (radius) *radius = r;
  return 0;
}

int srev_profiles_match(const SREVOLUTION* first, const SREVOLUTION* partner, double x) {
  if (!first || !partner || compare_strings(first->axis, partner->axis, x) == 0) return -1;
  if (generator_type(first) != generator_type(partner)) return -1;
  double a1[6], d1[3], a2[6], d2[3];
  if (!line_of(first->axis, a1, d1) || !line_of(partner->axis, a2, d2)) return -1;
  if (const CONIC* c1 = generator_conic(first)) {
    const CONIC* c2 = generator_conic(partner);
    if (c1->type != 'a' || c2->type != 'a' || !within(c1->hmajor, c2->hmajor, x)) return -1;
    const Conic_frame f1 = conic_frame(c1), f2 = conic_frame(c2);
    double s1 = 0, r1 = 0, s2 = 0, r2 = 0, foot1[3], foot2[3], t = 0;
    point_ray_deviation(a1, d1, f1.centre, 3, foot1, &t, &r1);
    point_ray_deviation(a2, d2, f2.centre, 3, foot2, &t, &r2);
    (void)s1, (void)s2;
    if (!points_within(foot1, foot2, x) || !within(r1, r2, x) || !within(c1->hmajor + r1, c2->hmajor + r2, x)) return -1;
    return 0;
  }
  double g1[6], gd1[3], g2[6], gd2[3];
  if (line_of(generator_string(first), g1, gd1) && line_of(generator_string(partner), g2, gd2)) {
    // Stations along the first axis from the foot of the first generator's start.
    double s0 = 0, r0 = 0, s1 = 0, r1 = 0;
    station_of(a1, d1, g1, &s0, &r0);
    station_of(a1, d1, g1 + 3, &s1, &r1);
    if (std::fabs(s1 - s0) <= x) return -1;
    for (const double* end : {g2, g2 + 3}) {
      double s = 0, r = 0;
      station_of(a1, d1, end, &s, &r);
      if (!within(r, r0 + (r1 - r0) * (s - s0) / (s1 - s0), x)) return -1;
    }
    return 0;
  }
  if (generator_type(first) == GCO_PCURVE)
    return pcurve_profiles_match(static_cast<const PCURVE*>(first->generator->gen_entity),
                                 static_cast<const PCURVE*>(partner->generator->gen_entity), first->axis, x);
  return -1;
}

int pcurve_profiles_match(const PCURVE* g1, const PCURVE* g2, const STRING* axis, double x) {
  double a[6], d[3];
  if (!g1 || !g2 || !g1->poles || !g2->poles || !line_of(axis, a, d)) return -1;
  if (g1->npoints != g2->npoints || g1->degree != g2->degree) return -1;
  for (int i = 0; i < g1->npoints; ++i) {
    const double* p1 = g1->poles[i];
    const double* p2 = g2->poles[i];
    const double q1[3] = {p1[0] + g1->origin[0], p1[1] + g1->origin[1], p1[2] + g1->origin[2]};
    const double q2[3] = {p2[0] + g2->origin[0], p2[1] + g2->origin[1], p2[2] + g2->origin[2]};
    double s1 = 0, r1 = 0, s2 = 0, r2 = 0;
    station_of(a, d, q1, &s1, &r1);
    station_of(a, d, q2, &s2, &r2);
    if (!within(s1, s2, x) || !within(r1, r2, x) || !within(p1[3], p2[3], x)) return -1;
  }
  const int nknots = g1->npoints + g1->degree - 1;
  if (nknots > 1 && (!g1->knots || !g2->knots)) return -1;
  for (int k = 0; k + 1 < nknots; ++k)
    if (!within(g1->knots[k + 1] - g1->knots[k], g2->knots[k + 1] - g2->knots[k], x)) return -1;
  return 0;
}

int compare_srevs(const SREVOLUTION* first, const SREVOLUTION* partner, double x, double* p, double* q) {
  if (!first || !partner) return 0;
  int b = 0;
  if (generator_type(first) == generator_type(partner)) {
    const void* g1 = first->generator->gen_entity;
    const void* g2 = partner->generator->gen_entity;
    switch (generator_type(first)) {
      case GCO_CONIC: b = compare_conics(static_cast<const CONIC*>(g1), static_cast<const CONIC*>(g2), x); break;
      case GCO_STRING: b = compare_strings(static_cast<const STRING*>(g1), static_cast<const STRING*>(g2), x); break;
      case GCO_PCURVE:
        b = pcurves_equal(static_cast<const PCURVE*>(g1), static_cast<const PCURVE*>(g2), x);
        break;
      default: break;
    }
  }
  const int r = compare_strings(first->axis, partner->axis, x);
  if (r == 0) return compare_srev_arc_line(first, partner, x, p, q);
  if (r == 1 && b == 1)
    return std::fabs(first->start_angle - partner->start_angle) < x &&
                   std::fabs(first->end_angle - partner->end_angle) < x
               ? 1
               : 2;
  if (r == 1 && b == 2) return 3;
  if (r == 2 && b > 0) return 3;
  if (r == 3) return 4;
  return srev_profiles_match(first, partner, x) == 0 ? 14 : 4;
}

int compare_plane_srev(const SREVOLUTION* srev, const PLANE* plane, double x, double* param) {
  if (!srev || !plane) return 0;
  double n[3];
  if (cross_product_tol(plane->uvec, plane->vvec, n, x) != 0) return 0;
  double a[6], ad[3];
  if (const STRING* g = generator_string(srev); is_line_string(g)) {
    double ge[6], gd[3];
    if (!line_of(srev->axis, a, ad) || !line_of(g, ge, gd)) return 0;
    for (const double* end : {a, a + 3}) {
      const double rel[3] = {end[0] - plane->org[0], end[1] - plane->org[1], end[2] - plane->org[2]};
      double foot[3], t = 0, d = 0;
      point_ray_deviation(ge, gd, end, 3, foot, &t, &d);
      if (!within(std::fabs(vector_dot(rel, n)), d, x)) return 0;
    }
    double foot[3], t = 0, d = 0, eval[9], uv[2] = {0, 0};
    point_ray_deviation(ge, gd, a, 3, foot, &t, &d);
    if (srevolution_point_to_uv(foot, const_cast<SREVOLUTION*>(srev), 1e-8, 0, 1, eval, uv) != 0) return 0;
    if (param) *param = uv[1];
    return 1;
  }
  if (const CONIC* c = generator_conic(srev)) {
    if (!line_of(srev->axis, a, ad) || std::fabs(1 - std::fabs(vector_dot(ad, n))) > x) return 0;
    const Conic_frame f = conic_frame(c);
    const double rel[3] = {f.centre[0] - plane->org[0], f.centre[1] - plane->org[1], f.centre[2] - plane->org[2]};
    const double h = vector_dot(rel, n);
    if (!within(std::fabs(h), c->hmajor, x)) return 0;
    const double foot[3] = {f.centre[0] - h * n[0], f.centre[1] - h * n[1], f.centre[2] - h * n[2]};
    double eval[9], uv[2] = {0, 0};
    if (srevolution_point_to_uv(foot, const_cast<SREVOLUTION*>(srev), 1e-8, 0, 1, eval, uv) != 0) return 0;
    if (param) *param = uv[0];
    return 2;
  }
  return 0;
}

int compare_tcyl_plane(const TCYLINDER* tcyl, const PLANE* plane, double x, const double ends[6], double* param) {
  if (!tcyl || !plane || !ends) return -1;
  double d[3], low = 0, high = 0, n[3];
  if (tcyl_direction(tcyl, d, &low, &high) != 0 || cross_product_tol(plane->uvec, plane->vvec, n, x) != 0) return -1;
  const double t = std::fabs(vector_dot(d, n));
  if (t >= 0.005) return 0;
  double uv[2][2] = {{0, 0}, {0, 0}}, eval[9];
  for (int k = 0; k < 2; ++k)
    if (tcylinder_point_to_uv(ends + 3 * k, const_cast<TCYLINDER*>(tcyl), x, 0, 1, eval, uv[k]) != 0) return 0;
  const double u = 0.5 * (uv[0][0] + uv[1][0]);
  if (t >= 0.001) {
    for (int k = 0; k < 2; ++k) {
      const double at[2] = {u, uv[k][1]};
      double moved[9], on_plane[9], puv[2];
      if (eval_tcylinder_at(at, tcyl, moved) != 0 || plane_uv_of_point(moved, plane, on_plane, puv) != 0) return 0;
      const double gap[3] = {moved[0] - on_plane[0], moved[1] - on_plane[1], moved[2] - on_plane[2]};
      if (std::sqrt(vector_dot(gap, gap)) > x) return 0;
    }
  }
  if (param) *param = u;
  return 1;
}
