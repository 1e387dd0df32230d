// The tabulated-cylinder fixes along a shared line: type 6, its echo and
// the double fix of an arc between two flat neighbours.
#include "geometry/constraints/tcyl_line_fixes.h"

#include <algorithm>
#include <cmath>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/plane_curve_refits.h"
#include "geometry/constraints/shared_edges.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/constraints/tcyl_solver.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/iso_curves.h"
#include "geometry/surface/surface_eval.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// This surface, its direction and the constraint.
struct Own {
  TCYLINDER* t = nullptr;
  const SURF_CONSTRAINT* c = nullptr;
  double v[3] = {0, 0, 0};
  double t0 = 0, t1 = 0;
};

bool own_of(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int row, int surface, int index, Own* out) {
  if (!block || !lists) return false;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return false;
  out->c = &r.constraints[index];
  out->t = brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER);
  return out->t && tcyl_direction(out->t, out->v, &out->t0, &out->t1) == 0;
}

void vec_line(const char* format, const double d[3], const TCYLINDER* t) {
  if (fix_debug_flag) log_debug(format, d[0], d[1], d[2], t->low_bound, t->high_bound);
}

void conic_line(const char* format, const double c[3], const double z[3]) {
  if (fix_debug_flag) log_debug(format, c[0], c[1], c[2], z[0], z[1], z[2]);
}

// The model-space centre of the conic generator.
void centre_line(const char* format, const TCYLINDER* t) {
  if (!fix_debug_flag) return;
  const Conic_frame f = conic_frame(swept::conic_of(t->generator));
  log_debug(format, f.centre[0], f.centre[1], f.centre[2]);
}

// The model-space point of the generator at its own parameter u.
bool generator_point(const TCYLINDER* t, double u, double out[3]) {
  return eval_generator_curve(t->generator, 1, &u, 0, out) == 0;
}

// The generator moved by to - from, for the kinds the type 6 routines
// move (a CONIC or a PCURVE).
int move_curved_generator(TCYLINDER* t, const double from[3], const double to[3]) {
  const int kind = swept::generator_type(t->generator);
  if (kind != GCO_CONIC && kind != GCO_PCURVE) return -1;
  double offset[3];
  vec_sub(to, from, offset);
  return translate_tcyl_generator(offset, t);
}

int unit_out(const double d[3], double out[3]) {
  vec_copy(d, out);
  return normalise_vector(out) == 0 ? 0 : -1;
}

}  // namespace

int translate_tcyl_generator(const double offset[3], TCYLINDER* tcyl) {
  if (!offset || !tcyl || !tcyl->generator || !tcyl->generator->gen_entity) return -1;
  free_tcylinder_cache(&tcyl->cache);
  GENERATOR* g = tcyl->generator;
  switch (swept::generator_type(g)) {
    case GCO_CONIC: return translate_conic_vertex(offset, static_cast<CONIC*>(g->gen_entity));
    case GCO_STRING: {
      auto* s = static_cast<STRING*>(g->gen_entity);
      return translate_string(offset, &s);
    }
    case GCO_PCURVE: {
      auto* c = static_cast<PCURVE*>(g->gen_entity);
      return translate_pcurve(offset, &c);
    }
    default: return -1;
  }
}

int fix_tcyl_type6_plane(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                         double point[3], double direction[3]) {
  Own o;
  if (!point || !direction || !own_of(block, lists, row, surface, index, &o)) return -1;
  const PLANE* p = brep_record<PLANE>(block, o.c->surf_gco_id, GCO_PLANE);
  if (!p) return -1;
  vec_line("tcyl type6 orig vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", o.v, o.t);
  double n[3], w[3], turned[3];
  if (cross_product_tol(p->uvec, p->vvec, n, 1e-8) != 0 || cross_product_tol(o.v, n, w, 1e-8) != 0 ||
      cross_product_tol(n, w, turned, 1e-8) != 0)
    return -1;
  if (set_tcyl_direction(o.t, turned, o.t0, o.t1) != 0) return -1;
  vec_line("tcyl type6 reset vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", turned, o.t);
  double g[3], on[3];
  if (!generator_point(o.t, o.c->value1, g)) return -1;
  point_plane_foot(p->org, n, g, on);
  const int moved = move_curved_generator(o.t, g, on);
  vec_copy(on, point);
  vec_copy(turned, direction);
  return moved;
}

int fix_tcyl_type6_srev(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        double point[3], double direction[3]) {
  Own o;
  if (!point || !direction || !own_of(block, lists, row, surface, index, &o)) return -1;
  const SREVOLUTION* s = brep_record<SREVOLUTION>(block, o.c->surf_gco_id, GCO_SREVOLUTION);
  if (!s || swept::generator_type(s->generator) != GCO_STRING || o.c->iso_type != 2 ||
      swept::generator_type(o.t->generator) != GCO_STRING)
    return -1;
  auto* line = static_cast<STRING*>(o.t->generator->gen_entity);
  double a[6], g[3], n[3];
  if (string_line_direction(line, a, g) != 0) {
    swept::debug_line("Error in tcyl-srev type 6 fix tcyl\n");
    return -1;
  }
  if (cross_product_tol(o.v, g, n, 1e-8) != 0) return -1;
  const auto* partner = static_cast<const STRING*>(s->generator->gen_entity);
  if (partner->nsections < 1 || partner->sections[0].npoints < 2) return -1;
  double q[6];
  for (int k = 0; k < 2; ++k) {
    const GCO_XYZ& x = partner->sections[0].points[k];
    const double at[3] = {x.x, x.y, x.z};
    point_plane_foot(a, n, at, q + 3 * k);
  }
  const double uv[4] = {0, o.c->value1, 1, o.c->value1};
  double r[6], f[6], off[6];
  if (eval_tcylinder_uv_points(o.t, 2, uv, r) != 0) return -1;
  for (int k = 0; k < 2; ++k) {
    double t = 0, d = 0;
    point_line_deviation(q, q + 3, r + 3 * k, 3, f + 3 * k, &t, &d);
    vec_sub(f + 3 * k, r + 3 * k, off + 3 * k);
  }
  if (fix_debug_flag) {
    log_debug("tcyl type6 orig gen %-.8f %-.8f %-.8f, %-.8f %-.8f  %-.8f\n", a[0], a[1], a[2], a[3], a[4], a[5]);
    log_debug("tcyl type6  gen offset %-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", off[0], off[1], off[2], off[3],
              off[4], off[5]);
  }
  for (int k = 0; k < 2; ++k)
    line->sections[0].points[k] = {a[3 * k] + off[3 * k], a[3 * k + 1] + off[3 * k + 1], a[3 * k + 2] + off[3 * k + 2]};
  free_tcylinder_cache(&o.t->cache);
  double d[3];
  vec_sub(f + 3, f, d);
  vec_copy(f, point);
  return unit_out(d, direction);
}

int fix_tcyl_type6_tcyl(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        double point[3], double direction[3]) {
  Own o;
  if (!point || !direction || !own_of(block, lists, row, surface, index, &o)) return -1;
  TCYLINDER* partner = brep_record<TCYLINDER>(block, o.c->surf_gco_id, GCO_TCYLINDER);
  double w[3], lo = 0, hi = 0;
  if (!partner || tcyl_direction(partner, w, &lo, &hi) != 0) return -1;
  const int kind = swept::generator_type(partner->generator);
  double g[3], to[3], d[3];
  int result = 0;
  if (kind == GCO_STRING) {
    double a[6], line[3], n[3], m[3], t[3];
    if (!swept::line_of(partner->generator, a, line)) return -1;
    vec_line("tcyl type6 orig vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", o.v, o.t);
    if (cross_product_tol(line, w, n, 1e-8) != 0 || cross_product_tol(n, line, m, 1e-8) != 0 ||
        cross_product_tol(o.v, n, t, 1e-8) != 0 || cross_product_tol(n, t, d, 1e-8) != 0)
      return -1;
    if (set_tcyl_direction(o.t, d, o.t0, o.t1) != 0) return -1;
    vec_line("tcyl type6 reset vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", d, o.t);
    if (!generator_point(o.t, o.c->value1, g)) return -1;
    double rel[3];
    vec_sub(g, a, rel);
    const double along = vector_dot(rel, line), across = vector_dot(rel, m);
    for (int i = 0; i < 3; ++i) to[i] = a[i] + along * line[i] + across * m[i];
    const bool conic = swept::generator_type(o.t->generator) == GCO_CONIC;
    if (conic) centre_line("tcyl type6 start conic org %-.8f %-.8f %-.8f\n", o.t);
    result = move_curved_generator(o.t, g, to);
    if (conic) centre_line("tcyl type6 modded conic org %-.8f %-.8f %-.8f\n", o.t);
  } else if (kind == GCO_CONIC) {
    const Conic_frame f = conic_frame(swept::conic_of(partner->generator));
    if (std::fabs(std::fabs(vector_dot(f.normal, o.v)) - 1) > 1e-8) {
      swept::debug_line("Error in processing ot tcyl type6t conic\n");
      return -1;
    }
    vec_line("tcyl type6 orig vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", o.v, o.t);
    vec_copy(w, d);
    if (vector_dot(o.v, w) < 0) scale_vector(d, -1);
    if (set_tcyl_direction(o.t, d, o.t0, o.t1) != 0) return -1;
    vec_line("tcyl type6 reset vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", d, o.t);
    double uv[2], eval[9];
    if (!generator_point(o.t, o.c->value1, g) || !swept::tcyl_uv(partner, g, 1e-8, uv, eval)) return -1;
    vec_copy(eval, to);
    result = move_curved_generator(o.t, g, to);
  } else {
    return -1;
  }
  vec_copy(to, point);
  if (unit_out(d, direction) != 0) return -1;
  return result;
}

int fix_tcyl_type6(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                   const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !lists || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return -1;
  const int partner = r.constraints[index].surf_gco_id;
  double p[3], d[3];
  int result = -1;
  switch (surface_entity_type(block, partner)) {
    case GCO_PLANE: result = fix_tcyl_type6_plane(block, row, lists, surface, index, p, d); break;
    case GCO_SREVOLUTION: result = fix_tcyl_type6_srev(block, row, lists, surface, index, p, d); break;
    case GCO_TCYLINDER: result = fix_tcyl_type6_tcyl(block, row, lists, surface, index, p, d); break;
    default: return -1;
  }
  if (result != 0) return result;
  return refit_shared_edges(faces[row], surface, partner, edges, "Error in refix of tcyl type6 edge %d\n",
                      "Error in location of tcyl type6 constraint edge\n", 0,
                      [&](int at) { return fix_tcyl_type6_curve(block, at, edges, vertices, p, d); });
}

int fix_tcyl_echo_type6(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  Own o;
  if (!faces || !edges || !vertices || !own_of(block, lists, row, surface, index, &o)) return -1;
  const int partner = o.c->surf_gco_id;
  const PLANE* p = brep_record<PLANE>(block, partner, GCO_PLANE);
  if (!p) {
    // Nothing done here: the echo fails as the other echoes do.
    if (fix_debug_flag) log_debug("echo tcyl type 6 surface %d required\n", surface_entity_type(block, partner));
    return -1;
  }
  double n[3], g[3], on[3];
  if (cross_product_tol(p->uvec, p->vvec, n, 1e-8) != 0) return -1;
  GENERATOR* gen = o.t->generator;
  switch (swept::generator_type(gen)) {
    case GCO_CONIC: vec_copy(conic_frame(swept::conic_of(gen)).centre, g); break;
    case GCO_STRING: {
      const auto* s = static_cast<const STRING*>(gen->gen_entity);
      if (s->nsections < 1 || s->sections[0].npoints < 1) return -1;
      g[0] = s->sections[0].points[0].x;
      g[1] = s->sections[0].points[0].y;
      g[2] = s->sections[0].points[0].z;
      break;
    }
    case GCO_PCURVE:
      if (!generator_point(o.t, o.c->value2, g)) return -1;
      break;
    default: return -1;
  }
  point_plane_foot(p->org, n, g, on);
  return refit_shared_edges(faces[row], surface, partner, edges, "Error in refix of tcyl type6 edge %d\n",
                      "Error in location of tcyl echo type6 constraint edge\n", 0,
                      [&](int at) { return fix_tcyl_type6_curve(block, at, edges, vertices, on, o.v); });
}

int find_common_plane_normal(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int first_row,
                             int second_row, double direction[3]) {
  if (!block || !lists || !direction || first_row < 0 || second_row < 0) return -1;
  const SURF_CONSTRAINT_LIST& a = lists[first_row];
  const SURF_CONSTRAINT_LIST& b = lists[second_row];
  bool found = false;
  double candidate[3] = {0, 0, 0};
  for (int i = 0; a.constraints && i < a.nconstraint; ++i) {
    if (a.constraints[i].type != 13) continue;
    for (int j = 0; b.constraints && j < b.nconstraint; ++j) {
      if (b.constraints[j].type != 13 || b.constraints[j].face_id != a.constraints[i].face_id) continue;
      const PLANE* p = brep_record<PLANE>(block, b.constraints[j].surf_gco_id, GCO_PLANE);
      double n[3];
      if (!p || cross_product_tol(p->uvec, p->vvec, n, 1e-6) != 0) continue;
      if (std::fabs(vector_dot(n, direction) - 1) > 1e-6) continue;
      if (!found) {
        vec_copy(n, candidate);
        found = true;
      } else if (std::fabs(vector_dot(n, candidate) - 1) > 1e-9) {
        return 0;
      }
    }
  }
  if (!found) return -1;
  vec_copy(candidate, direction);
  return 0;
}

namespace {

// A flat neighbour of the arc: a point of it and its unit normal.
bool flat_neighbour(GCO_block_struct* block, int id, double point[3], double normal[3]) {
  if (const PLANE* p = brep_record<PLANE>(block, id, GCO_PLANE)) {
    vec_copy(p->org, point);
    return cross_product_tol(p->uvec, p->vvec, normal, 1e-4) == 0;
  }
  const TCYLINDER* t = brep_record<TCYLINDER>(block, id, GCO_TCYLINDER);
  double w[3], lo = 0, hi = 0, ends[6], g[3];
  if (t && swept::generator_type(t->generator) == GCO_STRING) {
    if (tcyl_direction(t, w, &lo, &hi) != 0 || !swept::line_of(t->generator, ends, g)) return false;
    vec_copy(ends, point);
    return cross_product_tol(g, w, normal, 1e-4) == 0;
  }
  swept::debug_line("2xtype6 other than plane required\n");
  return false;
}

// The arc's centre and frame written back (x and y in the plane square
// to z), its radius `r`.
int write_arc(CONIC* arc, const double centre[3], const double x[3], const double y[3], double r) {
  double local[3], orient[3][3], xx[3], yy[3];
  vec_copy(x, xx);
  vec_copy(y, yy);
  if (make_axis_system(centre, xx, yy, local, orient) != 0) return -1;
  arc->vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) arc->orient[i][j] = orient[i][j];
  arc->hmajor = r;
  return 0;
}

// The fixes' debug line "<fix> <text>" (a line of its own).
void fix_line(const char* fix, const char* text) {
  if (fix_debug_flag) log_debug("%s %s\n", fix, text);
}

// The arc generator of a double fix, or null with its reason.
CONIC* arc_generator(TCYLINDER* t, const char* fix) {
  if (swept::generator_type(t->generator) != GCO_CONIC) {
    fix_line(fix, "other than tcyl conic required");
    return nullptr;
  }
  auto* arc = static_cast<CONIC*>(t->generator->gen_entity);
  if (arc->type != 'a') {
    fix_line(fix, "other than tcyl conic arc required");
    return nullptr;
  }
  return arc;
}

// The direction v made the axis in its own sense and the arc's normal z
// the direction, x and y squared to it (tolerance 1e-4 each).  False, with
// the reason, when v or z is off the axis by more than 1e-4 in the cosine
// or the axes cannot be had.
bool square_to_axis(double v[3], const double axis[3], double z[3], double x[3], double y[3], const char* fix) {
  const double s = vector_dot(v, axis) > 0 ? 1.0 : -1.0;
  if (std::fabs(s * vector_dot(v, axis) - 1) > 1e-4) {
    fix_line(fix, "tcyl vector mismatch required");
    return false;
  }
  for (int i = 0; i < 3; ++i) v[i] = s * axis[i];
  const double a = vector_dot(v, z) > 0 ? 1.0 : -1.0;
  if (std::fabs(a * vector_dot(v, z) - 1) > 1e-4) {
    fix_line(fix, "conic orient mismatch required");
    return false;
  }
  for (int i = 0; i < 3; ++i) z[i] = a * v[i];
  if (cross_product_tol(z, x, y, 1e-4) != 0 || cross_product_tol(y, z, x, 1e-4) != 0) {
    fix_line(fix, "conic vector processing error");
    return false;
  }
  return true;
}

}  // namespace

int fix_tcyl_2xtype6(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface,
                     const int* dependencies, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                     VERTEX_CHECK_REC* vertices) {
  if (!block || !lists || !dependencies || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  TCYLINDER* t = brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER);
  double v[3], t0 = 0, t1 = 0;
  if (!r.constraints || !t || tcyl_direction(t, v, &t0, &t1) != 0) return -1;
  vec_line("tcyl 2xtype6 original vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", v, t);
  const SURF_CONSTRAINT* c[2];
  double pk[2][3], nk[2][3];
  bool neighbours = true;
  for (int k = 0; k < 2; ++k) {
    if (dependencies[k] < 0 || dependencies[k] >= r.nconstraint) return -1;
    c[k] = &r.constraints[dependencies[k]];
    if (!flat_neighbour(block, c[k]->surf_gco_id, pk[k], nk[k])) neighbours = false;
  }
  CONIC* arc = arc_generator(t, "2xtype6");
  if (!arc || !neighbours) return -1;
  const Conic_frame f = conic_frame(arc);
  double centre[3], x[3], z[3];
  vec_copy(f.centre, centre);
  vec_copy(f.first, x);
  vec_copy(f.normal, z);
  conic_line("tcyl 2xtype6 orig conic %-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", centre, z);
  // The axis: square to both normals, or for parallel planes the
  // direction itself, squared by a third plane both lead to or turned
  // into the first plane.
  double axis[3];
  if (cross_product_tol(nk[0], nk[1], axis, 1e-4) != 0) {
    vec_copy(v, axis);
    if (find_common_plane_normal(block, lists, c[0]->face_id, c[1]->face_id, axis) != 0) {
      double side[3];
      if (cross_product_tol(nk[0], v, side, 1e-4) != 0 || cross_product_tol(side, nk[0], axis, 1e-4) != 0)
        return -1;
    }
  }
  double y[3];
  if (!square_to_axis(v, axis, z, x, y, "2xtype6")) return -1;
  // The normals turned to point from their planes towards the centre.
  double dist[2];
  for (int k = 0; k < 2; ++k) {
    double rel[3];
    vec_sub(centre, pk[k], rel);
    dist[k] = vector_dot(rel, nk[k]);
    if (dist[k] < 0) {
      dist[k] = -dist[k];
      scale_vector(nk[k], -1);
    }
  }
  const double p = std::clamp(vector_dot(nk[0], nk[1]), -1.0, 1.0);
  const double q = 1 - p * p;
  double radius = arc->hmajor;
  if (q < 1e-5) {
    if (q > 1e-7) {
      swept::debug_line("tcyl 2xtype6 almost parallel planes required\n");
      return -1;
    }
    if (p > 0 && std::fabs(dist[0] - dist[1]) > 1e-10) {
      swept::debug_line("tcyl 2xtype6 almost equal planes required\n");
      return -1;
    }
    radius = (dist[0] + dist[1]) / 2;
    for (int i = 0; i < 3; ++i) centre[i] += (radius - dist[0]) * nk[0][i];
  } else {
    const double da = ((radius - dist[0]) - p * (radius - dist[1])) / q;
    const double db = ((radius - dist[1]) - p * (radius - dist[0])) / q;
    for (int i = 0; i < 3; ++i) centre[i] += da * nk[0][i] + db * nk[1][i];
  }
  if (write_arc(arc, centre, x, y, radius) != 0 || set_tcyl_direction(t, v, t0, t1) != 0) return -1;
  free_tcylinder_cache(&t->cache);
  vec_line("tcyl 2xtype6 reset vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", v, t);
  conic_line("tcyl 2xtype6 reset conic %-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", centre, z);
  // The edges shared with each neighbour onto its tangent ruling.
  int result = 0;
  for (int k = 0; k < 2; ++k) {
    double touch[3];
    for (int i = 0; i < 3; ++i) touch[i] = centre[i] - nk[k][i] * radius;
    if (refit_shared_edges(faces[row], surface, c[k]->surf_gco_id, edges, "Error in refix of tcyl 2xtype6 edge %d\n",
                     "Error in location of tcyl 2xtype6 constraint edge\n", 0, [&](int at) {
                       const int done = fix_tcyl_2xtype6_curve(block, at, edges, vertices, touch, v);
                       if (done != 0) result = -1;
                       return done;
                     }) != 0)
      result = -1;
  }
  return result;
}

namespace {

// A neighbour of the arc in the arc's plane: a circle (centre, radius) or
// a line (two points, unit direction, in-plane unit normal), with how it
// lies against the arc's centre.
struct Side {
  bool arc = false;
  double centre[3] = {0, 0, 0}, radius = 0;
  double p0[3] = {0, 0, 0}, p1[3] = {0, 0, 0}, along[3] = {0, 0, 0}, normal[3] = {0, 0, 0};
  double sense = 1;     // D: +1 outside the other circle / the centre on the normal's side
  double reach = 0;     // R of a line: the centre's signed distance along the normal
  bool touches = false;
  double touch[3] = {0, 0, 0};
};

void onto_arc_plane(const double p[3], const double c[3], const double v[3], double out[3]) {
  double rel[3];
  vec_sub(p, c, rel);
  const double h = vector_dot(rel, v);
  for (int i = 0; i < 3; ++i) out[i] = p[i] - h * v[i];
}

// The neighbour against the centre c and radius r: sense, touch test
// within x and tangent point.
void measure(Side& k, const double c[3], double r, double x) {
  if (k.arc) {
    double rel[3];
    vec_sub(k.centre, c, rel);
    const double d = vector_length(rel);
    k.sense = k.radius < d && d > r ? 1 : -1;
    k.touches = std::fabs(d - std::fabs(k.sense * r + k.radius)) <= x;
    if (d > 0) scale_vector(rel, 1 / d);
    const double s = k.sense > 0 || r > k.radius ? 1 : -1;
    for (int i = 0; i < 3; ++i) k.touch[i] = c[i] + s * r * rel[i];
    return;
  }
  double rel[3];
  vec_sub(c, k.p0, rel);
  k.reach = vector_dot(rel, k.normal);
  k.sense = k.reach > 0 ? 1 : -1;
  k.touches = std::fabs(k.sense * k.reach - r) <= x;
  for (int i = 0; i < 3; ++i) k.touch[i] = c[i] - k.reach * k.normal[i];
}

// A line neighbour's tangent point from a centre at the radius from it.
void line_touch(Side& k, const double c[3], double r) {
  for (int i = 0; i < 3; ++i) k.touch[i] = c[i] - k.sense * r * k.normal[i];
}

// The curve on which the centre of an arc of radius r touching the
// neighbour lies, in the arc's plane (normal v): the offset circle or the
// line shifted by the radius towards the centre.  The caller frees it.
void* offset_curve(const Side& k, double r, const double v[3], int* type) {
  if (k.arc) {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double origin[3] = {0, 0, 0};
    CONIC* circle = create_conic(CONIC_MODE_ARC, origin, k.sense > 0 ? k.radius + r : std::fabs(r - k.radius), 0.0,
                                 6.28318, identity);
    if (!circle) return nullptr;
    double x[3], y[3], local[3], orient[3][3], seed[3] = {1, 0, 0};
    if (std::fabs(v[0]) > 0.9) seed[0] = 0, seed[1] = 1;
    if (cross_product_tol(v, seed, y, 1e-9) != 0 || cross_product_tol(y, v, x, 1e-9) != 0 ||
        make_axis_system(k.centre, x, y, local, orient) != 0) {
      free_conic(&circle);
      return nullptr;
    }
    circle->vertex = {local[0], local[1], local[2]};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) circle->orient[i][j] = orient[i][j];
    *type = GCO_CONIC;
    return circle;
  }
  double pts[6];
  for (int i = 0; i < 3; ++i) {
    pts[i] = k.p0[i] + k.sense * r * k.normal[i];
    pts[3 + i] = k.p1[i] + k.sense * r * k.normal[i];
  }
  *type = GCO_STRING;
  return create_string(STRING_ITEM_POINTS_ADDRESS, 2, pts, STRING_ITEM_END);
}

}  // namespace

int fix_tcyl_2xtype4(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface,
                     const int* dependencies, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                     VERTEX_CHECK_REC* vertices, double check_tolerance, double fix_tolerance) {
  if (!block || !lists || !dependencies || !faces || !edges || !vertices) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  TCYLINDER* t = brep_record<TCYLINDER>(block, surface, GCO_TCYLINDER);
  if (!r.constraints || !t) return -1;
  CONIC* arc = arc_generator(t, "2xtype4");
  if (!arc) return -1;
  const TCYLINDER* nb[2];
  int ids[2];
  for (int k = 0; k < 2; ++k) {
    if (dependencies[k] < 0 || dependencies[k] >= r.nconstraint) return -1;
    ids[k] = r.constraints[dependencies[k]].surf_gco_id;
    nb[k] = brep_record<TCYLINDER>(block, ids[k], GCO_TCYLINDER);
    if (!nb[k]) return -1;
  }
  double v[3], t0 = 0, t1 = 0;
  if (tcyl_direction(t, v, &t0, &t1) != 0) return -1;
  vec_line("tcyl 2xtype4 original vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", v, t);
  for (int k = 0; k < 2; ++k) {
    const int kind = swept::generator_type(nb[k]->generator);
    if (kind == GCO_CONIC && !swept::arc_of(nb[k]->generator)) {
      if (fix_debug_flag) log_debug("2xtype4 adjacent tcyl %d generator conic not supported\n", ids[k]);
      return -1;
    }
    if (kind != GCO_CONIC && kind != GCO_STRING) {
      if (fix_debug_flag) log_debug("2xtype4 adjacent tcyl %d generator not supported\n", ids[k]);
      return -1;
    }
  }
  double w[2][3], lo = 0, hi = 0;
  for (int k = 0; k < 2; ++k)
    if (tcyl_direction(nb[k], w[k], &lo, &hi) != 0) return -1;
  if (std::fabs(std::fabs(vector_dot(w[0], w[1])) - 1) > 1e-6 && fix_debug_flag) {
    log_debug("2xtype4 adjacent tcyl %d %d vectors don't match\n", ids[0], ids[1]);
    log_debug("%.8f %.8f %.8f  vs %.8f %.8f %.8f\n", w[0][0], w[0][1], w[0][2], w[1][0], w[1][1], w[1][2]);
  }
  const Conic_frame f = conic_frame(arc);
  double c[3], x[3], z[3], y[3];
  vec_copy(f.centre, c);
  vec_copy(f.first, x);
  vec_copy(f.normal, z);
  conic_line("tcyl 2xtype4 orig conic %-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", c, z);
  if (!square_to_axis(v, w[0], z, x, y, "2xtype4")) return -1;
  // The neighbours in this arc's plane.
  double radius = arc->hmajor;
  Side side[2];
  for (int k = 0; k < 2; ++k) {
    Side& n = side[k];
    if (const CONIC* other = swept::arc_of(nb[k]->generator)) {
      n.arc = true;
      onto_arc_plane(conic_frame(other).centre, c, v, n.centre);
      n.radius = other->hmajor;
    } else {
      double ends[6], g[3], rel[3];
      if (!swept::line_of(nb[k]->generator, ends, g)) return -1;
      onto_arc_plane(ends, c, v, n.p0);
      onto_arc_plane(ends + 3, c, v, n.p1);
      vec_sub(n.p1, n.p0, rel);
      if (cross_product_tol(v, rel, n.normal, 1e-4) != 0 || cross_product_tol(n.normal, v, n.along, 1e-4) != 0) {
        swept::debug_line("2xtype4 string vector processing error\n");
        return -1;
      }
    }
    measure(n, c, radius, check_tolerance);
  }
  if (!side[0].touches || !side[1].touches) {
    double to[3];
    vec_copy(c, to);
    double new_radius = radius;
    bool found = false;
    if (!side[0].arc && !side[1].arc) {
      const double cosine = vector_dot(side[0].normal, side[1].normal);
      if (std::fabs(std::fabs(cosine) - 1) >= 0.001) {
        double q[2][3], s1 = 0, s2 = 0;
        for (int k = 0; k < 2; ++k)
          for (int i = 0; i < 3; ++i) q[k][i] = side[k].p0[i] + side[k].sense * radius * side[k].normal[i];
        found = intersect_lines_3d(q[0], side[0].along, q[1], side[1].along, &s1, &s2, to) == 1;
      } else if (side[0].sense * cosine * side[1].sense < 0) {
        // Between two parallel lines: half-way, the radius half the gap.
        const double d1 = std::fabs(side[0].reach), d2 = std::fabs(side[1].reach);
        new_radius = (d1 + d2) / 2;
        for (int i = 0; i < 3; ++i) to[i] = c[i] + (new_radius - d1) * side[0].sense * side[0].normal[i];
        found = true;
      }
    } else {
      int types[2] = {0, 0};
      void* curves[2] = {offset_curve(side[0], radius, v, &types[0]), offset_curve(side[1], radius, v, &types[1])};
      double param = 0;
      found = curves[0] && curves[1] &&
              intersect_curve_by_type(curves[0], types[0], curves[1], types[1], to, 1e-4, &param) == 0;
      for (int k = 0; k < 2; ++k)
        if (curves[k]) free_generator_entity(types[k], &curves[k]);
    }
    if (found && point_distance(to, c) < fix_tolerance) {
      vec_copy(to, c);
      radius = new_radius;
    } else if (found && fix_debug_flag) {
      log_debug("tcyl %d 2xtype4 centre fix too large\n", surface);
    }
    for (int k = 0; k < 2; ++k) {
      measure(side[k], c, radius, check_tolerance);
      if (!side[k].arc && found) line_touch(side[k], c, radius);
    }
  }
  if (write_arc(arc, c, x, y, radius) != 0 || set_tcyl_direction(t, v, t0, t1) != 0) return -1;
  free_tcylinder_cache(&t->cache);
  vec_line("tcyl 2xtype4 reset vec %-.8f %-.8f %-.8f, %-.8f %-.8f\n", v, t);
  conic_line("tcyl 2xtype4 reset conic %-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", c, z);
  int result = 0;
  for (int k = 0; k < 2; ++k) {
    int last = 0;
    const bool shared = for_each_shared_edge(faces[row], surface, ids[k], edges, [&](int at) {
      last = edges[at].edge_id;
      if (fix_tcyl_2x_curve(block, at, edges, vertices, side[k].touch, v, "type4") != 0) {
        log_error("Error in refix of tcyl 2xtype4 edge %d\n", edges[at].edge_id);
        result = -1;
      }
      return true;
    });
    if (!shared) {
      for (int j = 0; j < faces[row].nedges; ++j)
        if (faces[row].edges[j] >= 0) last = edges[faces[row].edges[j]].edge_id;
      log_error("Error in location of tcyl 2xtype4 constraint edge %d\n", last);
      result = -1;
    }
  }
  return result;
}
