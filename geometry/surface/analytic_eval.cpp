// Points and derivatives of the plane and the four analytic surfaces.
#include <cmath>

#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "math/vectors.h"
#include "geometry/surface/surface_eval.h"

namespace {

constexpr double FRAME_TOL = 1e-6;

// X and Z as stored, Y = unit(Z x X).
struct Frame {
  double c[3], x[3], y[3], z[3];
};

bool make_frame(const double* centre, const double* x, const double* z, Frame& f) {
  double y[3];
  if (cross_product_tol(z, x, y, FRAME_TOL) != 0) return false;
  for (int k = 0; k < 3; ++k) {
    f.c[k] = centre[k];
    f.x[k] = x[k];
    f.y[k] = y[k];
    f.z[k] = z[k];
  }
  return true;
}

// radial(u, v) and the z offset give one analytic point; the shape supplies
// rho(u), h(u) and their u derivatives: P = C + rho D(v) + h Z.
template <class Shape>
void eval_revolved(const Frame& f, int count, const double* uv, double* out, bool derivs,
                   Shape shape) {
  const int stride = derivs ? 9 : 3;
  for (int i = 0; i < count; ++i) {
    const double u = uv[2 * i], v = uv[2 * i + 1];
    double rho, h, drho, dh;
    shape(u, rho, h, drho, dh);
    const double cv = std::cos(v), sv = std::sin(v);
    double* o = out + stride * i;
    for (int k = 0; k < 3; ++k) {
      const double d = cv * f.x[k] + sv * f.y[k];
      o[k] = f.c[k] + rho * d + h * f.z[k];
      if (derivs) {
        o[3 + k] = drho * d + dh * f.z[k];
        o[6 + k] = rho * (cv * f.y[k] - sv * f.x[k]);
      }
    }
  }
}

int cylinder_eval(const CYLINDER* s, int count, const double* uv, double* out, bool derivs) {
  Frame f;
  if (!s || !make_frame(s->centre_point, s->ref_axis, s->centre_vector, f)) return -1;
  const double r = s->radius;
  eval_revolved(f, count, uv, out, derivs, [r](double u, double& rho, double& h, double& drho,
                                               double& dh) {
    rho = r, h = u, drho = 0, dh = 1;
  });
  return 0;
}

int cone_eval(const CONE* s, int count, const double* uv, double* out, bool derivs) {
  Frame f;
  if (!s || !make_frame(s->centre_point, s->ref_axis, s->centre_vector, f)) return -1;
  const double r = s->radius, sa = std::sin(s->angle), ca = std::cos(s->angle);
  eval_revolved(f, count, uv, out, derivs, [=](double u, double& rho, double& h, double& drho,
                                               double& dh) {
    rho = r + u * sa, h = u * ca, drho = sa, dh = ca;
  });
  return 0;
}

int sphere_eval(const SPHERE* s, int count, const double* uv, double* out, bool derivs) {
  Frame f;
  if (!s || !make_frame(s->centre_point, s->ref_axis, s->centre_vector, f)) return -1;
  const double r = s->radius;
  eval_revolved(f, count, uv, out, derivs, [r](double u, double& rho, double& h, double& drho,
                                               double& dh) {
    const double cu = std::cos(u), su = std::sin(u);
    rho = r * cu, h = r * su, drho = -r * su, dh = r * cu;
  });
  return 0;
}

int torus_eval(const TORUS* s, int count, const double* uv, double* out, bool derivs) {
  Frame f;
  if (!s || !make_frame(s->centre_point, s->ref_axis, s->centre_vector, f)) return -1;
  const double R = s->major_radius, r = s->minor_radius;
  eval_revolved(f, count, uv, out, derivs, [=](double u, double& rho, double& h, double& drho,
                                               double& dh) {
    const double cu = std::cos(u), su = std::sin(u);
    rho = R + r * cu, h = r * su, drho = -r * su, dh = r * cu;
  });
  return 0;
}

void plane_eval(const PLANE* p, int count, const double* uv, double* out, bool derivs) {
  const int stride = derivs ? 9 : 3;
  for (int i = 0; i < count; ++i) {
    const double u = uv[2 * i], v = uv[2 * i + 1];
    double* o = out + stride * i;
    for (int k = 0; k < 3; ++k) {
      o[k] = p->org[k] + u * p->uvec[k] + v * p->vvec[k];
      if (derivs) {
        o[3 + k] = p->uvec[k];
        o[6 + k] = p->vvec[k];
      }
    }
  }
}

}  // namespace

int eval_plane_points(const PLANE* plane, int count, const double* uv, double* out) {
  if (plane) plane_eval(plane, count, uv, out, true);
  return 0;
}
int eval_plane_uv_points(const PLANE* plane, int count, const double* uv, double* out) {
  if (plane) plane_eval(plane, count, uv, out, false);
  return 0;
}

int eval_cylinder_points(const CYLINDER* s, int n, const double* uv, double* out) {
  return cylinder_eval(s, n, uv, out, true);
}
int eval_cone_points(const CONE* s, int n, const double* uv, double* out) {
  return cone_eval(s, n, uv, out, true);
}
int eval_sphere_points(const SPHERE* s, int n, const double* uv, double* out) {
  return sphere_eval(s, n, uv, out, true);
}
int eval_torus_points(const TORUS* s, int n, const double* uv, double* out) {
  return torus_eval(s, n, uv, out, true);
}
int eval_cylinder_at(const CYLINDER* s, int n, const double* uv, double* out) {
  return cylinder_eval(s, n, uv, out, false);
}
int eval_cone_at(const CONE* s, int n, const double* uv, double* out) {
  return cone_eval(s, n, uv, out, false);
}
int eval_sphere_at(const SPHERE* s, int n, const double* uv, double* out) {
  return sphere_eval(s, n, uv, out, false);
}
int eval_torus_at(const TORUS* s, int n, const double* uv, double* out) {
  return torus_eval(s, n, uv, out, false);
}
