// The plane-to-plane fixes of the plane solver and the plane frame.
#include "geometry/constraints/plane_fixes.h"

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/plane_curve_refits.h"
#include "geometry/constraints/shared_edges.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/primitives/geometric_utilities.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

int plane_normal(const PLANE* plane, double n[3]) {
  return plane && cross_product_tol(plane->uvec, plane->vvec, n, 1e-8) == 0 ? 0 : -1;
}

void set_plane_equation(PLANE* plane, const double n[3]) {
  plane->a = n[0];
  plane->b = n[1];
  plane->c = n[2];
  plane->d = -vector_dot(n, plane->org);
}

int rebuild_plane_frame(PLANE* plane, const double n[3]) {
  double v[3], u[3];
  if (cross_product_tol(n, plane->uvec, v, 1e-8) != 0 || cross_product_tol(v, n, u, 1e-8) != 0) return -1;
  vec_copy(u, plane->uvec);
  vec_copy(v, plane->vvec);
  set_plane_equation(plane, n);
  return 0;
}

int face_vertex_mean(GCO_block_struct* block, const FACE_CHECK_REC& face, const EDGE_CHECK_REC* edges,
                     const VERTEX_CHECK_REC* vertices, double mean[3]) {
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int k = 0; k < face.nedges; ++k) {
    if (face.edges[k] < 0) continue;
    const EDGE_CHECK_REC& e = edges[face.edges[k]];
    if (e.edge_id <= 0) continue;
    for (int row : {e.start_vertex, e.end_vertex}) {
      const VERTEX* v = row < 0 ? nullptr : brep_record<VERTEX>(block, vertices[row].vertex_id, GCO_VERTEX);
      if (!v) continue;
      vec_add(sum, v->org, sum);
      ++count;
    }
  }
  if (count == 0) return -1;
  for (int i = 0; i < 3; ++i) mean[i] = sum[i] / count;
  return 0;
}

void plane_frame_lines(const char* word, const char* stage, const PLANE* p) {
  if (!fix_debug_flag) return;
  log_debug("Plane %s %s org  %-.8f %-.8f %-.8f\n", word, stage, p->org[0], p->org[1], p->org[2]);
  log_debug("Plane %s %s vectors\n%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", word, stage, p->uvec[0], p->uvec[1],
            p->uvec[2], p->vvec[0], p->vvec[1], p->vvec[2]);
}

namespace {

const SURF_CONSTRAINT* constraint_at(const SURF_CONSTRAINT_LIST* lists, int row, int index) {
  const SURF_CONSTRAINT_LIST& r = lists[row];
  return r.constraints && index >= 0 && index < r.nconstraint ? &r.constraints[index] : nullptr;
}

// The plane partner of a constraint, or null.
PLANE* partner_plane(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int row, int index) {
  const SURF_CONSTRAINT* c = constraint_at(lists, row, index);
  return c ? brep_record<PLANE>(block, c->surf_gco_id, GCO_PLANE) : nullptr;
}

// Each edge of the face shared with the partner refitted by "plane type1":
// the sum of the results; *found tells whether any was shared.
int refit_plane_edges(GCO_block_struct* block, int row, int surface, int partner, const FACE_CHECK_REC* faces,
                      EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices, bool* found) {
  int sum = 0;
  *found = for_each_shared_edge(faces[row], surface, partner, edges, [&](int at) {
    sum += fix_plane_type1_curve(block, surface, at, edges, vertices);
    return true;
  });
  return sum;
}

bool tables(const SURF_CONSTRAINT_LIST* lists, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges,
            const VERTEX_CHECK_REC* vertices) {
  return lists && faces && edges && vertices;
}

// The new normal and the plane moved through the face's vertex mean
// (types 12, 13 and two 13): nothing written when a step fails.
int turn_through_mean(GCO_block_struct* block, PLANE* p, const double normal[3], const FACE_CHECK_REC& face,
                      const EDGE_CHECK_REC* edges, const VERTEX_CHECK_REC* vertices, const char* word) {
  double mean[3];
  if (face_vertex_mean(block, face, edges, vertices, mean) != 0) return -1;
  plane_frame_lines(word, "start", p);
  const PLANE before = *p;
  if (rebuild_plane_frame(p, normal) != 0) return -1;
  double rel[3];
  vec_sub(before.org, mean, rel);
  const double h = vector_dot(rel, normal);
  for (int i = 0; i < 3; ++i) p->org[i] = before.org[i] - normal[i] * h;
  set_plane_equation(p, normal);
  plane_frame_lines(word, "modded", p);
  return 0;
}

// The partner's normal m signed like this plane's normal n.
int signed_partner_normal(const PLANE* p, const PLANE* partner, double n[3], double m[3]) {
  if (plane_normal(p, n) != 0 || plane_normal(partner, m) != 0) return -1;
  if (vector_dot(n, m) <= 0) scale_vector(m, -1);
  return 0;
}

// The part of n square to m: unit(unit(m x n) x m).
int square_to(const double m[3], const double n[3], double out[3]) {
  double w[3];
  return cross_product_tol(m, n, w, 1e-8) == 0 && cross_product_tol(w, m, out, 1e-8) == 0 ? 0 : -1;
}

}  // namespace

int fix_plane_type1(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices)) return -1;
  const PLANE* partner = partner_plane(block, lists, row, index);
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  if (!partner || !p) return -1;
  plane_frame_lines("type1", "start", p);
  for (int i = 0; i < 3; ++i) {
    p->org[i] = partner->org[i];
    p->uvec[i] = partner->uvec[i];
    p->vvec[i] = partner->vvec[i];
  }
  p->a = partner->a;
  p->b = partner->b;
  p->c = partner->c;
  p->d = partner->d;
  plane_frame_lines("type1", "modded", p);
  bool found = false;
  const int sum = refit_plane_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges,
                                    vertices, &found);
  if (found) return sum;
  log_error(own_text, "Error in location of plane type1 constraint edge\n");
  return -1;
}

int fix_plane_type2(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices)) return -1;
  const PLANE* partner = partner_plane(block, lists, row, index);
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  double n[3], normal[3];
  if (!partner || !p || signed_partner_normal(p, partner, n, normal) != 0) return -1;
  plane_frame_lines("type2", "start", p);
  if (rebuild_plane_frame(p, normal) != 0) return -1;
  double rel[3];
  vec_sub(p->org, partner->org, rel);
  const double h = vector_dot(rel, normal);
  for (int i = 0; i < 3; ++i) p->org[i] -= normal[i] * h;
  set_plane_equation(p, normal);
  plane_frame_lines("type2", "modded", p);
  bool found = false;
  return refit_plane_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges, vertices,
                           &found);
}

int fix_plane_type12(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                     const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices)) return -1;
  const PLANE* partner = partner_plane(block, lists, row, index);
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  double n[3], normal[3];
  if (!partner || !p || signed_partner_normal(p, partner, n, normal) != 0) return -1;
  return turn_through_mean(block, p, normal, faces[row], edges, vertices, "type12");
}

int fix_plane_type13(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                     const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices)) return -1;
  const PLANE* partner = partner_plane(block, lists, row, index);
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  double n[3], m[3], normal[3];
  if (!partner || !p || plane_normal(p, n) != 0 || plane_normal(partner, m) != 0 || square_to(m, n, normal) != 0)
    return -1;
  return turn_through_mean(block, p, normal, faces[row], edges, vertices, "type13");
}

int fix_plane_2xtype13(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface,
                       const int* dependencies, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                       VERTEX_CHECK_REC* vertices) {
  if (!block || !dependencies || !tables(lists, faces, edges, vertices)) return -1;
  const PLANE* first = partner_plane(block, lists, row, dependencies[0]);
  const PLANE* second = partner_plane(block, lists, row, dependencies[1]);
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  double n[3], m[3], k[3], w[3];
  if (!first || !second || !p || plane_normal(p, n) != 0 || plane_normal(first, m) != 0 ||
      plane_normal(second, k) != 0)
    return -1;
  if (cross_product_tol(m, k, w, 1e-8) != 0 && square_to(m, n, w) != 0) return -1;
  if (vector_dot(n, w) <= 0) scale_vector(w, -1);
  return turn_through_mean(block, p, w, faces[row], edges, vertices, "2xtype13");
}

int fix_plane_echo_type1_2(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                           const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices) || !partner_plane(block, lists, row, index)) return -1;
  bool found = false;
  return refit_plane_edges(block, row, surface, lists[row].constraints[index].surf_gco_id, faces, edges, vertices,
                           &found);
}

namespace {

// The face's edges shared with the partner, each refitted by `refit`; a
// failure writes `refix` with the edge id on the error channel (or, with
// `always_debug`, on the debug channel) and makes the result -1.  No
// shared edge: `location` on the same channel and -1.
template <typename Refit>
int refit_shared(const FACE_CHECK_REC& face, int surface, int partner, EDGE_CHECK_REC* edges, const char* refix,
                 const char* location, bool always_debug, Refit refit) {
  int result = 0;
  const bool found = for_each_shared_edge(face, surface, partner, edges, [&](int at) {
    if (refit(at) == 0) return true;
    result = -1;
    if (always_debug)
      log_debug(refix, edges[at].edge_id);
    else
      log_error(refix, edges[at].edge_id);
    return true;
  });
  if (found) return result;
  if (always_debug)
    log_debug(own_text, location);
  else
    log_error(own_text, location);
  return -1;
}

// The generator curve of a tabulated cylinder evaluated at t.
bool generator_point(const TCYLINDER* t, double value, double out[3]) {
  if (!t->generator || !t->generator->gen_entity) return false;
  double eval[9];
  if (eval_curve_points(t->generator->gen_entity, t->generator->gen_type, 1, &value, 0, eval) != 0) return false;
  vec_copy(eval, out);
  return true;
}

// The (u, v) on the surface of revolution of the point nearest the
// constraint's org, and that point.
bool srev_point_near(GCO_block_struct* block, int srev, const double org[3], double uv[2], double point[3]) {
  double eval[9];
  uv[0] = uv[1] = 0;
  if (surface_point_to_uv(org, block, srev, 1e-8, 0, 1, eval, uv) != 0) return false;
  vec_copy(eval, point);
  return true;
}

}  // namespace

int fix_plane_type5(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices)) return -1;
  const SURF_CONSTRAINT* c = constraint_at(lists, row, index);
  const auto* srev = c ? brep_record<SREVOLUTION>(block, c->surf_gco_id, GCO_SREVOLUTION) : nullptr;
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  double ends[6], axis[3], n[3];
  if (!srev || !p || !srev->generator || !srev->generator->gen_entity || !swept::axis_of(srev, ends, axis) ||
      plane_normal(p, n) != 0)
    return -1;
  if (fix_debug_flag) log_debug("Plane type5 start normal %-.8f %-.8f %-.8f\n", n[0], n[1], n[2]);
  double across[3], q[3];
  if (cross_product_tol(axis, n, across, 1e-8) != 0 || cross_product_tol(across, axis, q, 1e-8) != 0) return -1;
  // The generator's point nearest the axis start; at a cone's apex one
  // unit along the axis.
  double a[3], g[3], t = 0, dist = 0;
  vec_copy(ends, a);
  void* generator = srev->generator->gen_entity;
  const int kind = srev->generator->gen_type;
  if (project_point_to_curve(generator, kind, a, g, &t, &dist) != 0) return -1;
  if (point_distance(g, a) < 1e-5) {
    vec_add(a, axis, a);
    if (project_point_to_curve(generator, kind, a, g, &t, &dist) != 0 || point_distance(g, a) < 1e-5) return -1;
  }
  double f[3], foot[3];
  const double r = swept::line_distance(ends, axis, g, f);
  point_plane_foot(p->org, n, a, foot);
  double rel[3];
  vec_sub(foot, a, rel);
  const double s = vector_dot(rel, n) > 0 ? 1 : -1;
  double touch[3], normal[3];
  for (int i = 0; i < 3; ++i) {
    touch[i] = f[i] + q[i] * r * s;
    normal[i] = (touch[i] - a[i]) * s;
  }
  if (normalise_vector(normal) != 0) return -1;
  // The frame first: a normal it cannot take leaves the plane as it was.
  double off[3];
  vec_sub(p->org, touch, off);
  const double k = vector_dot(off, normal);
  if (rebuild_plane_frame(p, normal) != 0) return -1;
  for (int i = 0; i < 3; ++i) p->org[i] -= normal[i] * k;
  set_plane_equation(p, normal);
  if (fix_debug_flag) {
    log_debug("Plane type5 origin correction %-.8f\n", k);
    log_debug("Plane type5 modded normal %-.8f %-.8f %-.8f\n", normal[0], normal[1], normal[2]);
  }
  double line[3];
  if (cross_product_tol(across, normal, line, 1e-8) != 0) return -1;
  return refit_shared(faces[row], surface, c->surf_gco_id, edges, "Error in refix of plane type5 edge %d\n",
                      "Error in location of plane type5 constraint edge\n", true,
                      [&](int e) { return fix_plane_type5_curve(block, e, edges, vertices, touch, line); });
}

int fix_plane_type6(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                    const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices)) return -1;
  const SURF_CONSTRAINT* c = constraint_at(lists, row, index);
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  double n[3];
  if (!c || !p || plane_normal(p, n) != 0) return -1;
  if (const auto* tcyl = brep_record<TCYLINDER>(block, c->surf_gco_id, GCO_TCYLINDER)) {
    double d[3], w[3], normal[3], at[3], lo = 0, hi = 0;
    if (tcyl_direction(tcyl, d, &lo, &hi) != 0 || cross_product_tol(d, n, w, 1e-8) != 0 ||
        cross_product_tol(w, d, normal, 1e-8) != 0 || !generator_point(tcyl, c->value2, at))
      return -1;
    plane_frame_lines("tcyl type6", "start", p);
    if (rebuild_plane_frame(p, normal) != 0) return -1;
    double foot[3];
    point_plane_foot(p->org, normal, at, foot);
    for (int i = 0; i < 3; ++i) p->org[i] += at[i] - foot[i];
    set_plane_equation(p, normal);
    plane_frame_lines("tcyl type6", "modded", p);
    return refit_shared(faces[row], surface, c->surf_gco_id, edges, "Error in refix of plane tcyl type6 edge %d\n",
                        "Error in identification of constraint edge\n", false,
                        [&](int e) { return fix_plane_type6_curve(block, e, edges, vertices, at, d); });
  }
  const auto* srev = brep_record<SREVOLUTION>(block, c->surf_gco_id, GCO_SREVOLUTION);
  double ends[6], axis[3], uv[2], at[3];
  if (!srev || !swept::axis_of(srev, ends, axis)) return -1;
  if (vector_dot(axis, n) < 0) scale_vector(axis, -1);
  if (!srev_point_near(block, c->surf_gco_id, c->org, uv, at)) {
    log_error(own_text, "Error in plane srev type6 iso definition\n");
    return -1;
  }
  plane_frame_lines("srev type6", "start", p);
  // The frame first, so that a normal it cannot take leaves the plane.
  if (rebuild_plane_frame(p, axis) != 0) return -1;
  double rel[3];
  vec_sub(p->org, at, rel);
  const double h = vector_dot(rel, axis);
  for (int i = 0; i < 3; ++i) p->org[i] -= axis[i] * h;
  set_plane_equation(p, axis);
  plane_frame_lines("srev type6", "modded", p);
  return refit_shared(faces[row], surface, c->surf_gco_id, edges, "Error in refix of plane srev type6 edge %d\n",
                      "Error in identification of constraint edge\n", false, [&](int e) {
                        return fix_plane_type6s_curve(block, surface, c->surf_gco_id, e, edges, vertices, uv[0]);
                      });
}

int fix_plane_echo_type6(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                         const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  if (!block || !tables(lists, faces, edges, vertices)) return -1;
  const SURF_CONSTRAINT* c = constraint_at(lists, row, index);
  const auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  double n[3];
  if (!c || !p) return -1;
  if (const auto* tcyl = brep_record<TCYLINDER>(block, c->surf_gco_id, GCO_TCYLINDER)) {
    double d[3], at[3], lo = 0, hi = 0;
    if (tcyl_direction(tcyl, d, &lo, &hi) != 0 || plane_normal(p, n) != 0 || !tcyl->generator ||
        !tcyl->generator->gen_entity)
      return -1;
    switch (tcyl->generator->gen_type) {
      case GCO_CONIC: vec_copy(conic_frame(static_cast<const CONIC*>(tcyl->generator->gen_entity)).centre, at); break;
      case GCO_STRING: {
        const auto* s = static_cast<const STRING*>(tcyl->generator->gen_entity);
        if (s->nsections < 1 || s->sections[0].npoints < 1) return -1;
        const GCO_XYZ& q = s->sections[0].points[0];
        at[0] = q.x, at[1] = q.y, at[2] = q.z;
        break;
      }
      case GCO_PCURVE:
        if (!generator_point(tcyl, c->value2, at)) return -1;
        break;
      default: return -1;
    }
    double foot[3];
    point_plane_foot(p->org, n, at, foot);
    return refit_shared(faces[row], surface, c->surf_gco_id, edges, "Error in refix of plane tcyl type6 edge %d\n",
                        "Error in identification of echo type6 constraint edge\n", false,
                        [&](int e) { return fix_plane_type6_curve(block, e, edges, vertices, foot, d); });
  }
  if (!brep_record<SREVOLUTION>(block, c->surf_gco_id, GCO_SREVOLUTION)) return -1;
  double uv[2], at[3];
  if (!srev_point_near(block, c->surf_gco_id, c->org, uv, at)) {
    log_error(own_text, "Error in plane srev type6 iso definition\n");
    return -1;
  }
  return refit_shared(faces[row], surface, c->surf_gco_id, edges, "Error in refix of plane srev type6 edge %d\n",
                      "Error in identification of echo type6 constraint edge\n", false, [&](int e) {
                        return fix_plane_type6s_curve(block, surface, c->surf_gco_id, e, edges, vertices, uv[0]);
                      });
}
