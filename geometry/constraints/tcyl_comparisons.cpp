// Geometric comparisons of tabulated cylinders with their partners.
#include "geometry/constraints/tcyl_comparisons.h"

#include <cmath>
#include <initializer_list>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

using namespace swept;

namespace {

bool within(double a, double b, double x) { return std::fabs(a - b) <= x; }

// The relation of two generator curves of one form: compare_conics,
// compare_strings or pcurves_equal; 0 for different or other forms.
int generator_relation(const GENERATOR* g1, const GENERATOR* g2, double x) {
  const int type = generator_type(g1);
  if (type == 0 || type != generator_type(g2)) return 0;
  switch (type) {
    case GCO_CONIC:
      return compare_conics(static_cast<const CONIC*>(g1->gen_entity), static_cast<const CONIC*>(g2->gen_entity), x);
    case GCO_STRING:
      return compare_strings(static_cast<const STRING*>(g1->gen_entity), static_cast<const STRING*>(g2->gen_entity),
                             x);
    case GCO_PCURVE:
      return pcurves_equal(static_cast<const PCURVE*>(g1->gen_entity), static_cast<const PCURVE*>(g2->gen_entity), x);
    default: return 0;
  }
}

}  // namespace

int compare_tcyls(const TCYLINDER* first, const TCYLINDER* partner, double x) {
  if (!first || !partner) return 0;
  const int type = generator_type(first->generator);
  if (type == 0 || type != generator_type(partner->generator)) return 0;
  const int b = generator_relation(first->generator, partner->generator, x);
  double d1[3], d2[3], low1 = 0, high1 = 0, low2 = 0, high2 = 0;
  if (tcyl_direction(first, d1, &low1, &high1) != 0 || tcyl_direction(partner, d2, &low2, &high2) != 0) return 0;
  const double d = vector_dot(d1, d2);
  if (std::fabs(1 - d) > x) {
    if (std::fabs(d + 1) > x) return 0;
    return b > 0 ? 3 : 4;
  }
  if (b == 1) return within(low1, low2, x) && within(high1, high2, x) ? 1 : 2;
  if (b >= 2 && b <= 4) return 3;
  return 4;
}

int compare_tcyls_crossing(const TCYLINDER* first, const TCYLINDER* partner, double x, double* first_param,
                           double* partner_param) {
  if (!first || !partner) return 0;
  double d1[3], d2[3], low = 0, high = 0;
  if (tcyl_direction(first, d1, &low, &high) != 0 || tcyl_direction(partner, d2, &low, &high) != 0) return 0;
  const int t1 = generator_type(first->generator), t2 = generator_type(partner->generator);
  bool touched_nowhere = false;
  if (parallel(d1, d2, x)) {
    if (t1 == GCO_CONIC && t2 == GCO_CONIC) return 0;
    if (!((t1 == GCO_CONIC && t2 == GCO_STRING) || (t1 == GCO_STRING && t2 == GCO_CONIC))) {
      double e1[6], e2[6], r1[2], r2[2];
      if (!generator_ends(first->generator, e1, r1) || !generator_ends(partner->generator, e2, r2)) return 0;
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
          if (line_distance(e2 + 3 * j, d2, e1 + 3 * i) < x) {
            put(first_param, r1[i]);
            put(partner_param, r2[j]);
            return 4;
          }
      return 0;
    }
    // A line generator touching an arc generator: the centre as far from
    // the line's sweep as the radius.
    const bool conic_first = t1 == GCO_CONIC;
    const CONIC* c = conic_of(conic_first ? first->generator : partner->generator);
    const double* sweep = conic_first ? d2 : d1;
    double l[6], ld[3], n[3];
    if (!line_of(conic_first ? partner->generator : first->generator, l, ld) ||
        cross_product_tol(ld, sweep, n, 1e-6) != 0)
      return 0;
    const Conic_frame f = conic_frame(c);
    const double rel[3] = {f.centre[0] - l[0], f.centre[1] - l[1], f.centre[2] - l[2]};
    const double h = vector_dot(rel, n);
    if (within(std::fabs(h), c->hmajor * std::fabs(vector_dot(d1, d2)), x)) {
      const double touch[3] = {f.centre[0] - h * n[0], f.centre[1] - h * n[1], f.centre[2] - h * n[2]};
      double on_line[3], t = 0, distance = 0, on_arc[3], angle = 0;
      point_line_deviation(l, l + 3, touch, 3, on_line, &t, &distance);
      if (project_point_to_conic_near(c, on_line, x * 0.01, on_arc, &angle, &distance) != 0) return 0;
      put(first_param, conic_first ? angle : t);
      put(partner_param, conic_first ? t : angle);
      return 5;
    }
    touched_nowhere = true;
  }
  // One of the two is flat; the other's direction lies in its plane and an
  // end of its generator on it.
  double l[6], ld[3];
  const bool first_flat = line_of(first->generator, l, ld);
  if (!first_flat && !line_of(partner->generator, l, ld)) return 0;
  const TCYLINDER* flat = first_flat ? first : partner;
  const TCYLINDER* curved = first_flat ? partner : first;
  const int curve = generator_type(curved->generator);
  if (curve != GCO_CONIC && curve != GCO_PCURVE) return 0;
  double n[3];
  if (cross_product_tol(ld, first_flat ? d1 : d2, n, 1e-6) != 0) return 0;
  if (std::fabs(vector_dot(first_flat ? d2 : d1, n)) >= 1e-4) return 0;
  double ends[6], params[2];
  if (!generator_ends(curved->generator, ends, params)) return 0;
  int at = -1;
  for (int k = 0; k < 2 && at < 0; ++k) {
    const double rel[3] = {ends[3 * k] - l[0], ends[3 * k + 1] - l[1], ends[3 * k + 2] - l[2]};
    if (std::fabs(vector_dot(rel, n)) <= x) at = k;
  }
  if (at < 0) return 0;
  double flat_param = 0;
  if (touched_nowhere) {
    double uv[2], eval[9];
    if (!tcyl_uv(flat, ends + 3 * at, x * 0.01, uv, eval)) return 0;
    flat_param = uv[0];
  }
  put(first_param, first_flat ? flat_param : params[at]);
  put(partner_param, first_flat ? params[at] : flat_param);
  return first_flat ? 7 : 6;
}

int compare_tcyl_rulings(const TCYLINDER* first, const TCYLINDER* partner, double x, double first_value,
                         double partner_value) {
  if (!first || !partner) return 0;
  double d1[3], d2[3], low = 0, high = 0, p1[3], p2[3];
  if (tcyl_direction(first, d1, &low, &high) != 0 || tcyl_direction(partner, d2, &low, &high) != 0) return 0;
  if (!parallel(d1, d2, x)) return 0;
  if (eval_generator_curve(first->generator, 1, &first_value, 0, p1) != 0 ||
      eval_generator_curve(partner->generator, 1, &partner_value, 0, p2) != 0)
    return 0;
  return line_distance(p2, d2, p1) <= x ? 5 : 0;
}

int compare_tcyl_srev(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                      double* srev_param) {
  if (!tcyl || !srev) return 0;
  const CONIC* arc = arc_of(tcyl->generator);
  if (arc && generator_type(srev->generator) == GCO_STRING) {
    double g[6], gd[3], d[3], low = 0, high = 0, a[6], ad[3];
    if (!line_of(srev->generator, g, gd) || tcyl_direction(tcyl, d, &low, &high) != 0 || !axis_of(srev, a, ad))
      return 0;
    if (!parallel(gd, d, x)) return 0;
    const Conic_frame f = conic_frame(arc);
    if (parallel(ad, f.normal, x) && parallel(gd, f.normal, x) && in_plane_offset(f, a) <= x)
      return within(line_distance(a, ad, g), arc->hmajor, x) ? 1 : 0;
    return compare_tcyl_srev_line(tcyl, srev, x, tcyl_param, srev_param);
  }
  if (arc) return compare_tcyl_arc_srev(tcyl, srev, x, tcyl_param, srev_param);
  return compare_tcyl_srev_line(tcyl, srev, x, tcyl_param, srev_param);
}

int compare_tcyl_srev_line(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                           double* srev_param) {
  if (!tcyl || !srev) return 0;
  double l[6], ld[3];
  const bool flat = line_of(tcyl->generator, l, ld);
  if (flat && conic_of(srev->generator)) return compare_planar_tcyl_arc_srev(tcyl, srev, x, srev_param);
  double g[6], gd[3], a[6], ad[3], d[3], low = 0, high = 0;
  if (!line_of(srev->generator, g, gd) || !axis_of(srev, a, ad) || tcyl_direction(tcyl, d, &low, &high) != 0)
    return 0;
  const double b = std::fabs(vector_dot(gd, ad));
  if (std::fabs(std::fabs(vector_dot(d, ad)) - b) > x)
    return flat ? compare_planar_tcyl_cylinder(tcyl, srev, x, tcyl_param, srev_param) : 0;
  if (std::fabs(b - 1) > x) {
    debug_line("tcyl srev type 3 cone check required\n");
    return 0;
  }
  const double radius = line_distance(a, ad, g);
  double touch[3], tuv[2] = {0, 0}, suv[2] = {0, 0}, eval[9];
  if (const CONIC* c = arc_of(tcyl->generator)) {
    const Conic_frame f = conic_frame(c);
    if (std::fabs(line_distance(a, ad, f.centre) - radius) >= x + c->hmajor) return 0;
    // The centre lies on the circular cylinder's own axis, where its
    // projection is undefined: the tabulated cylinder takes the touching
    // point that the centre's projection finds on the surface of revolution.
    double on_srev[9];
    if (!srev_uv(srev, f.centre, x * 0.1, suv, on_srev) || !tcyl_uv(tcyl, on_srev, x * 0.1, tuv, eval)) return 0;
  } else if (flat) {
    const double along[3] = {l[3] - l[0], l[4] - l[1], l[5] - l[2]};
    double t1 = 0, t2 = 0;
    if (intersect_lines_3d(l, along, a, ad, &t1, &t2, touch) != 1) return 0;
    const double on_axis[3] = {a[0] + t2 * ad[0], a[1] + t2 * ad[1], a[2] + t2 * ad[2]};
    if (!within(point_distance(touch, on_axis), radius, x) || !srev_uv(srev, touch, x * 0.1, suv)) return 0;
    tuv[0] = t1;
  } else {
    if (generator_type(tcyl->generator) == GCO_PCURVE) debug_line("tcyl srev type 3 pcurve check required\n");
    return 0;
  }
  put(tcyl_param, tuv[0]);
  put(srev_param, suv[1]);
  return 3;
}

int compare_tcyl_arc_srev(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                          double* srev_param) {
  const CONIC* arc = tcyl && srev ? arc_of(tcyl->generator) : nullptr;
  double a[6], ad[3], d[3], low = 0, high = 0;
  if (!arc || !axis_of(srev, a, ad) || tcyl_direction(tcyl, d, &low, &high) != 0) return 0;
  const double w = arc->hmajor;
  const Conic_frame f = conic_frame(arc);
  const CONIC* gc = conic_of(srev->generator);
  if (parallel(f.normal, ad, x) && parallel(d, ad, x)) {
    if (in_plane_offset(f, a) > x) return 0;
    double touch[3], g[6], gd[3];
    if (gc) {
      // The point of the generator circle on the cylinder, straight out
      // from the axis (across it for a centre on the axis).
      const Conic_frame gf = conic_frame(gc);
      double foot[3];
      const double distance = line_distance(a, ad, gf.centre, foot);
      if (std::fabs(std::fabs(distance - w) - gc->hmajor) > x) return 0;
      double out[3] = {gf.centre[0] - foot[0], gf.centre[1] - foot[1], gf.centre[2] - foot[2]};
      if (distance <= x) {
        const double* e = parallel(gf.first, ad, 0.5) ? gf.second : gf.first;
        const double k = vector_dot(e, ad);
        for (int i = 0; i < 3; ++i) out[i] = e[i] - k * ad[i];
      }
      const double len = std::sqrt(vector_dot(out, out));
      if (len <= 0) return 0;
      for (int i = 0; i < 3; ++i) touch[i] = foot[i] + w * out[i] / len;
    } else if (line_of(srev->generator, g, gd)) {
      const double r0 = line_distance(a, ad, g), r1 = line_distance(a, ad, g + 3);
      double s = 0;
      if (within(r0, w, x))
        s = 0;
      else if (within(r1, w, x))
        s = 1;
      else if ((r0 - w) * (r1 - w) < 0)
        s = (w - r0) / (r1 - r0);
      else
        return 0;
      for (int i = 0; i < 3; ++i) touch[i] = g[i] + s * (g[i + 3] - g[i]);
    } else {
      if (generator_type(srev->generator) == GCO_PCURVE) debug_line("tcyl srev type 2 pcurve check required\n");
      return 0;
    }
    double tuv[2], suv[2], eval[9];
    if (!tcyl_uv(tcyl, touch, x * 0.1, tuv, eval) || !srev_uv(srev, touch, x * 0.1, suv)) return 0;
    put(tcyl_param, tuv[1]);
    put(srev_param, suv[0]);
    return 2;
  }
  if (!parallel(d, f.normal, x) || !gc || !within(gc->hmajor, w, x)) return 0;
  const Conic_frame gf = conic_frame(gc);
  const double h = line_distance(a, ad, gf.centre);
  // The two centres apart across the cylinder's direction.
  double apart[3] = {f.centre[0] - gf.centre[0], f.centre[1] - gf.centre[1], f.centre[2] - gf.centre[2]};
  const double k = vector_dot(apart, d);
  for (int i = 0; i < 3; ++i) apart[i] -= k * d[i];
  if (h <= x && std::sqrt(vector_dot(apart, apart)) <= x) return 5;
  if (std::fabs(vector_dot(d, ad)) <= x && h > x && within(line_distance(a, ad, f.centre), h, x)) return 7;
  return 0;
}

int compare_planar_tcyl_arc_srev(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* srev_param) {
  const CONIC* gc = tcyl && srev ? arc_of(srev->generator) : nullptr;
  double l[6], ld[3], a[6], ad[3];
  if (!gc || !line_of(tcyl->generator, l, ld) || !axis_of(srev, a, ad)) return 0;
  const double r = gc->hmajor;
  const Conic_frame f = conic_frame(gc);
  double uv[2], eval[9];
  if (!tcyl_uv(tcyl, f.centre, 1e-8, uv, eval)) return 0;
  const double* foot = eval;
  if (!within(point_distance(f.centre, foot), r, x)) return 0;
  double on_arc[3], param = 0, distance = 0;
  if (project_point_to_conic_near(gc, foot, 1e-8, on_arc, &param, &distance) != 0) return 0;
  put(srev_param, param);
  const double rel[3] = {f.centre[0] - foot[0], f.centre[1] - foot[1], f.centre[2] - foot[2]};
  const double b = std::fabs(vector_dot(rel, ad));
  return b > r || std::sqrt(1 - b / r) * r < x ? 5 : 0;
}

int compare_planar_tcyl_cylinder(const TCYLINDER* tcyl, const SREVOLUTION* srev, double x, double* tcyl_param,
                                 double* srev_param) {
  if (!tcyl || !srev) return 0;
  double g[6], gd[3], l[6], ld[3], a[6], ad[3], d[3], low = 0, high = 0;
  if (!line_of(srev->generator, g, gd) || !line_of(tcyl->generator, l, ld) || !axis_of(srev, a, ad) ||
      tcyl_direction(tcyl, d, &low, &high) != 0)
    return 0;
  if (!parallel(gd, ad, x)) {
    debug_line("tcyl srev type 4 cone check required\n");
    return 0;
  }
  const double radius = line_distance(a, ad, g);
  double n[3];
  if (cross_product_tol(d, ld, n, 1e-6) != 0) return 0;
  for (const double* end : {a, a + 3}) {
    const double rel[3] = {end[0] - l[0], end[1] - l[1], end[2] - l[2]};
    if (!within(std::fabs(vector_dot(rel, n)), radius, x)) return 0;
  }
  const double rel[3] = {a[0] - l[0], a[1] - l[1], a[2] - l[2]};
  const double h = vector_dot(rel, n);
  const double foot[3] = {a[0] - h * n[0], a[1] - h * n[1], a[2] - h * n[2]};
  double suv[2];
  if (!srev_uv(srev, foot, x * 0.1, suv)) return 0;
  put(srev_param, suv[1]);
  if (std::fabs(std::fabs(vector_dot(ld, ad)) - std::fabs(vector_dot(gd, ad))) > x) {
    put(tcyl_param, 0);
    return 6;
  }
  double tuv[2], eval[9];
  if (!tcyl_uv(tcyl, foot, x * 0.1, tuv, eval)) return 0;
  put(tcyl_param, tuv[1]);
  return 4;
}
