// Point inversion: dispatch by surface type, the closed forms of the
// analytic surfaces, and the tangent-plane step and damping rule that the
// iterative inversions share.
#include "geometry/surface/surface_inversion.h"

#include <cmath>
#include <numbers>

#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "math/vectors.h"
#include "geometry/surface/surface_eval.h"
#include "runtime/core/progress.h"

namespace {
constexpr double PI = std::numbers::pi;

struct Local {
  double x, y, h, rho;
};

// The point in the surface's frame X, Y = unit(A x X), A.
bool local_coords(const double p[3], const double* c, const double* x, const double* a,
                  Local& l) {
  double y[3];
  if (cross_product_tol(a, x, y, 1e-7) != 0) return false;
  const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  l.x = vector_dot(d, x);
  l.y = vector_dot(d, y);
  l.h = vector_dot(d, a);
  l.rho = std::sqrt(l.x * l.x + l.y * l.y);
  return true;
}

}  // namespace

int plane_uv_of_point(const double p[3], const PLANE* s, double eval[9], double uv[2]) {
  const double d[3] = {p[0] - s->org[0], p[1] - s->org[1], p[2] - s->org[2]};
  uv[0] = vector_dot(d, s->uvec);
  uv[1] = vector_dot(d, s->vvec);
  return eval_plane_points(s, 1, uv, eval);
}

int cylinder_point_to_uv(const double p[3], const CYLINDER* s, double eval[9], double uv[2]) {
  Local l;
  if (!local_coords(p, s->centre_point, s->ref_axis, s->centre_vector, l)) return -1;
  const double w[2] = {l.h, std::atan2(l.y, l.x)};
  if (eval_cylinder_points(s, 1, w, eval) != 0) return -1;
  uv[0] = w[0], uv[1] = w[1];
  return 0;
}

int cone_point_to_uv(const double p[3], const CONE* s, double eval[9], double uv[2]) {
  Local l;
  if (!local_coords(p, s->centre_point, s->ref_axis, s->centre_vector, l)) return -1;
  const double sa = std::sin(s->angle), ca = std::cos(s->angle), r = s->radius;
  double v = std::fabs(l.x) < 1e-6 && std::fabs(l.y) < 1e-6 ? 0 : std::atan2(l.y, l.x);
  double u = (l.rho - r) * sa + l.h * ca;
  // The meridian plane holds the generator at v and, across the apex, the
  // one at v + pi: a point on the far nappe lies on the second.
  const double near = std::fabs((l.rho - r) * ca - l.h * sa);
  const double far = std::fabs((-l.rho - r) * ca - l.h * sa);
  if (far < near) {
    u = (-l.rho - r) * sa + l.h * ca;
    v = v > 0 ? v - PI : v + PI;
  }
  const double w[2] = {u, v};
  if (eval_cone_points(s, 1, w, eval) != 0) return -1;
  uv[0] = w[0], uv[1] = w[1];
  return 0;
}

int sphere_point_to_uv(const double p[3], const SPHERE* s, double eval[9], double uv[2]) {
  Local l;
  if (!local_coords(p, s->centre_point, s->ref_axis, s->centre_vector, l)) return -1;
  const double g = 1e-6 * s->radius;
  const double v = std::fabs(l.x) <= g && std::fabs(l.y) <= g ? 0 : std::atan2(l.y, l.x);
  const double w[2] = {std::atan2(l.h, l.rho), v};
  if (eval_sphere_points(s, 1, w, eval) != 0) return -1;
  uv[0] = w[0], uv[1] = w[1];
  return 0;
}

int torus_point_to_uv(const double p[3], const TORUS* s, double eval[9], double uv[2]) {
  Local l;
  if (!local_coords(p, s->centre_point, s->ref_axis, s->centre_vector, l)) return -1;
  const double R = s->major_radius, r = s->minor_radius;
  double g = 0, sg = 1, off = 0;
  if (std::fabs(R) >= std::fabs(r)) {
    if (r < 0) g = PI;
    if (R < 0) sg = -1, off = PI;
  } else if (r < 0) {
    g = PI, sg = -1, off = PI;
  }
  const double e = 1e-6 * R;
  double u;
  if (!(std::fabs(l.h) <= e && std::fabs(l.rho) <= e)) {
    u = std::atan2(l.h, sg * l.rho - R) + g;
  } else if (r <= R) {
    u = l.h < 0 ? -PI : PI;
  } else {
    u = 0;
  }
  const double v =
      (std::fabs(l.x) <= e && std::fabs(l.y) <= e ? 0 : std::atan2(l.y, l.x)) + off;
  const double w[2] = {u, v};
  if (eval_torus_points(s, 1, w, eval) != 0) return -1;
  uv[0] = w[0], uv[1] = w[1];
  return 0;
}

int surface_newton_step(const double p[3], const double e[9], double* du, double* dv,
                        double* step, int* flag) {
  const double d[3] = {p[0] - e[0], p[1] - e[1], p[2] - e[2]};
  const double* Su = e + 3;
  const double* Sv = e + 6;
  const double lu = vector_length(Su), lv = vector_length(Sv);
  *flag = 0;
  if (lu < 1e-7) {
    if (lv < 1e-7) return -1;
    *du = 0;
    *dv = vector_dot(d, Sv) / (lv * lv);
    *step = vector_length(d);
    return 0;
  }
  if (lv < 1e-7) {
    *dv = 0;
    *du = vector_dot(d, Su) / (lu * lu);
    *step = vector_length(d);
    return 0;
  }
  double a[3], b[3], n[3];
  for (int k = 0; k < 3; ++k) a[k] = Su[k] / lu, b[k] = Sv[k] / lv;
  vector_cross(a, b, n);
  const double ad = vector_dot(a, d), bd = vector_dot(b, d), ab = vector_dot(a, b);
  if ((lu > 50 * lv || lv > 50 * lu) && vector_length(n) < 0.02) {
    const double pp = ad / 2, q = bd / 2;
    *step = std::fabs(pp) + std::fabs(q);
    if (std::fabs(ab * q + pp) > 0.005 * (std::fabs(pp) + std::fabs(q))) {
      *du = pp / lu;
      *dv = q / lv;
      return 0;
    }
    *flag = 1;
  }
  double m[3];
  if (cross_product_tol(n, a, m, 1e-7) != 0) {
    *du = ad / (2 * lu);
    *dv = bd / (2 * lv);
    *step = std::fabs(ad / 2) + std::fabs(bd / 2);
    return 0;
  }
  const double j = vector_dot(m, d) / vector_dot(m, b);
  const double i = ad - j * ab;
  double u = i / lu, v = j / lv;
  auto set_abs = [](double& x, double mag) { x = std::copysign(mag, x); };
  if (lu > 50 * lv) {
    if (std::fabs(i) > 5 * std::fabs(j) && std::fabs(v) > 0.2 * std::fabs(u))
      set_abs(v, 0.1 * std::fabs(u));
    else if (std::fabs(j) < std::fabs(i) && std::fabs(u) < std::fabs(v))
      set_abs(v, 0.5 * std::fabs(u));
  } else if (lv > 50 * lu) {
    if (std::fabs(j) > 5 * std::fabs(i) && std::fabs(u) > 0.2 * std::fabs(v))
      set_abs(u, 0.1 * std::fabs(v));
    else if (std::fabs(j) > std::fabs(i) && std::fabs(u) > std::fabs(v))
      set_abs(u, 0.5 * std::fabs(v));
  }
  *du = u, *dv = v;
  *step = std::sqrt(i * i + j * j);
  return 0;
}

double damping_factor(double du, double dv, double pu, double pv, double threshold) {
  const double m = du * pu + dv * pv, pp = pu * pu + pv * pv;
  if (!(m < 0) || pp <= threshold) return 1;
  if (m < -pp) return -0.5 * pp / m;
  if (m < -0.5 * pp) return 0.5;
  return 0.8;
}

int surface_point_to_uv(const double point[3], GCO_block_struct* block, int id, double tol,
                        int use_start, int closed_check, double eval[9], double uv[2]) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return -1;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return -1;
  const double saved[2] = {uv[0], uv[1]};
  void* r = slot.entity;
  int rc;
  switch (gco_dispatch_type(slot.header->entity_type)) {
    case GCO_PSURFACE:
      rc = psurface_point_to_uv(point, static_cast<PSURFACE*>(r), tol, use_start, closed_check,
                                eval, uv);
      break;
    case GCO_TCYLINDER:
      rc = tcylinder_point_to_uv(point, static_cast<TCYLINDER*>(r), tol, use_start, closed_check,
                                 eval, uv);
      break;
    case GCO_SREVOLUTION:
      rc = srevolution_point_to_uv(point, static_cast<SREVOLUTION*>(r), tol, use_start,
                                   closed_check, eval, uv);
      break;
    case GCO_RSURFACE:
      rc = rsurface_point_to_uv(point, static_cast<RSURFACE*>(r), tol, use_start, closed_check,
                                eval, uv);
      break;
    case GCO_PLANE:
      rc = plane_uv_of_point(point, static_cast<PLANE*>(r), eval, uv);
      break;
    case GCO_CYLINDER:
      rc = cylinder_point_to_uv(point, static_cast<CYLINDER*>(r), eval, uv);
      break;
    case GCO_CONE:
      rc = cone_point_to_uv(point, static_cast<CONE*>(r), eval, uv);
      break;
    case GCO_SPHERE:
      rc = sphere_point_to_uv(point, static_cast<SPHERE*>(r), eval, uv);
      break;
    case GCO_TORUS:
      rc = torus_point_to_uv(point, static_cast<TORUS*>(r), eval, uv);
      break;
    default:
      log_error("Unsupported surface for normal evaluation type %d\n", slot.header->entity_type);
      return -1;
  }
  if (rc == 0) return 0;
  if (use_start == 1) uv[0] = saved[0], uv[1] = saved[1];
  return surface_point_to_uv_iso(point, block, id, tol, use_start, eval, uv);
}
