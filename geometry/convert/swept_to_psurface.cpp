// Swept surfaces as polynomial psurfaces.
#include "geometry/convert/swept_to_psurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

PSURFACE* make_psurface(const PCURVE* g, int degree_v, int nrows, const double* vknots,
                        const std::vector<double>& poles, int rational = 0) {
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, g->degree, degree_v, g->npoints, nrows, poles.data(),
                         0.0, g->knots, vknots, origin, 0, 0, rational, 0, 0, 0, 0);
}

// The weight of pole i of a pcurve: 1 unless the curve is rational.
double pole_weight(const PCURVE* c, int i) { return c->rational ? c->poles[i][3] : 1.0; }

int sweep_tcylinder(const TCYLINDER* tcylinder, PCURVE* g, PSURFACE** psurface) {
  const GENERATOR* directrix = tcylinder->directrix;
  const STRING* line = directrix && directrix->gen_type == GCO_STRING
                           ? static_cast<const STRING*>(directrix->gen_entity)
                           : nullptr;
  const int nsegs = line ? line->nsections : 0;
  const int nlocs = line && line->nsections > 0 && line->sections ? line->sections[0].npoints : 0;
  if (nsegs != 1 || nlocs != 2 || !line->sections[0].points) {
    log_screen("Tcyl unsupported directrix definition nsegs %d nlocs %d\n", nsegs, nlocs);
    free_pcurve(&g);
    return -1;
  }
  const GCO_XYZ& d0 = line->sections[0].points[0];
  const GCO_XYZ& d1 = line->sections[0].points[1];
  const double shift[2][3] = {{d0.x, d0.y, d0.z}, {d1.x, d1.y, d1.z}};
  std::vector<double> poles;
  int rational = 0;
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < g->npoints; ++i) {
      for (int k = 0; k < 3; ++k) poles.push_back(g->poles[i][k] + g->origin[k] + shift[r][k]);
      const double w = pole_weight(g, i);
      if (std::fabs(w - 1.0) > 1e-5) rational = 1;
      poles.push_back(w);
    }
  }
  const double vknots[2] = {tcylinder->low_bound, tcylinder->high_bound};
  PSURFACE* made = g->knots ? make_psurface(g, 1, 2, vknots, poles, rational) : nullptr;
  free_pcurve(&g);
  if (!made) return -1;
  *psurface = made;
  return 0;
}

}  // namespace

int tcylinder_to_psurface(const TCYLINDER* tcylinder, PSURFACE** psurface) {
  if (!tcylinder || !psurface) return -1;
  PCURVE* g = nullptr;
  if (generator_to_polynomial_pcurve(tcylinder->generator, 11, &g) != 0 || !g) return -1;
  return sweep_tcylinder(tcylinder, g, psurface);
}

int tcylinder_to_psurface_tol(const TCYLINDER* tcylinder, double tolerance, PSURFACE** psurface) {
  if (!tcylinder || !psurface) return -1;
  PCURVE* g = nullptr;
  if (generator_to_pcurve_tol(tcylinder->generator, tolerance, &g) != 0 || !g) return -1;
  return sweep_tcylinder(tcylinder, g, psurface);
}

int srevolution_to_psurface_tol(const SREVOLUTION* srevolution, double tolerance,
                                PSURFACE** psurface) {
  if (!srevolution || !psurface) return -1;
  const STRING* axis = srevolution->axis;
  if (!axis || axis->nsections < 1 || !axis->sections || axis->sections[0].npoints < 2 ||
      !axis->sections[0].points) {
    return -1;
  }
  const GCO_XYZ& a0 = axis->sections[0].points[0];
  const GCO_XYZ& a1 = axis->sections[0].points[1];
  const double p0[3] = {a0.x, a0.y, a0.z};
  double dir[3] = {a1.x - a0.x, a1.y - a0.y, a1.z - a0.z};
  if (normalise_vector(dir) != 0) return -1;

  PCURVE* g = nullptr;
  if (generator_to_pcurve_tol(srevolution->generator, tolerance, &g) != 0 || !g) return -1;
  if (!g->knots) {
    free_pcurve(&g);
    return -1;
  }
  // Foot and radius of every generator pole.
  std::vector<double> feet(3 * static_cast<size_t>(g->npoints));
  std::vector<double> radii(g->npoints);
  std::vector<double> xdirs(3 * static_cast<size_t>(g->npoints));
  double largest = 0;
  for (int i = 0; i < g->npoints; ++i) {
    double q[3], rel[3];
    for (int k = 0; k < 3; ++k) {
      q[k] = g->poles[i][k] + g->origin[k];
      rel[k] = q[k] - p0[k];
    }
    const double along = vector_dot(rel, dir);
    for (int k = 0; k < 3; ++k) {
      feet[3 * i + k] = p0[k] + along * dir[k];
      xdirs[3 * i + k] = q[k] - feet[3 * i + k];
    }
    radii[i] = vector_length(&xdirs[3 * i]);
    largest = std::max(largest, radii[i]);
  }
  // The unit arc scaled by R must stay within the tolerance; a profile lying
  // on the axis takes the tolerance as it is.
  const double arc_tolerance = largest > 1e-12 ? tolerance / largest : tolerance;

  const double centre[3] = {0, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONIC* arc = create_conic(CONIC_MODE_ARC, centre, 1.0, srevolution->start_angle,
                            srevolution->end_angle, identity);
  PCURVE* c = nullptr;
  if (arc && (arc_to_pcurve_tol(arc, arc_tolerance, &c) != 0 || !c)) {
    c = nullptr;
    if (fit_conic_pcurve(arc, arc_tolerance, &c) != 0) c = nullptr;
  }
  if (arc) free_conic(&arc);
  if (!c || !c->knots) {
    if (c) free_pcurve(&c);
    free_pcurve(&g);
    return -1;
  }

  std::vector<double> poles;
  poles.reserve(4 * static_cast<size_t>(g->npoints) * c->npoints);
  for (int j = 0; j < c->npoints; ++j) {
    double cj[3];
    for (int k = 0; k < 3; ++k) cj[k] = c->poles[j][k] + c->origin[k];
    for (int i = 0; i < g->npoints; ++i) {
      const double* f = &feet[3 * i];
      const double l = radii[i];
      if (l > 1e-4) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) x[k] = xdirs[3 * i + k] / l;
        vector_cross(dir, x, y);
        for (int k = 0; k < 3; ++k) {
          poles.push_back(f[k] + l * (cj[0] * x[k] + cj[1] * y[k] + cj[2] * dir[k]));
        }
      } else {
        poles.insert(poles.end(), {f[0], f[1], f[2]});
      }
      poles.push_back(1.0);
    }
  }
  PSURFACE* made = make_psurface(g, c->degree, c->npoints, c->knots, poles);
  free_pcurve(&g);
  free_pcurve(&c);
  if (!made) return -1;
  *psurface = made;
  return 0;
}

int tcyl_to_psurface(const TCYLINDER* tcylinder, PSURFACE** psurface) {
  if (!tcylinder || !psurface) return -1;
  PCURVE* g = nullptr;
  if (generator_to_pcurve(tcylinder->generator, &g) != 0 || !g) return -1;
  return sweep_tcylinder(tcylinder, g, psurface);
}

int srev_to_psurface(const SREVOLUTION* srevolution, PSURFACE** psurface) {
  if (!srevolution || !psurface) return -1;
  PCURVE* g = nullptr;
  if (generator_to_pcurve(srevolution->generator, &g) != 0 || !g) return -1;
  const double centre[3] = {0, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONIC* arc = create_conic(CONIC_MODE_ARC, centre, 1.0, srevolution->start_angle,
                            srevolution->end_angle, identity);
  PCURVE* c = nullptr;
  if (!arc || conic_to_pcurve(arc, &c) != 0) c = nullptr;
  if (arc) free_conic(&arc);
  const STRING* axis = srevolution->axis;
  const bool axis_ok = axis && axis->nsections >= 1 && axis->sections &&
                       axis->sections[0].npoints >= 2 && axis->sections[0].points;
  if (!c || !c->knots || !g->knots || !axis_ok) {
    if (c) free_pcurve(&c);
    free_pcurve(&g);
    return -1;
  }
  const GCO_XYZ& a0 = axis->sections[0].points[0];
  const GCO_XYZ& a1 = axis->sections[0].points[1];
  const double a[3] = {a0.x, a0.y, a0.z};
  double n[3] = {a1.x - a0.x, a1.y - a0.y, a1.z - a0.z};
  if (normalise_vector(n) != 0) {
    free_pcurve(&c);
    free_pcurve(&g);
    return -1;
  }
  // Foot on the axis and radius of every profile pole.
  const size_t np = static_cast<size_t>(g->npoints);
  std::vector<double> feet(3 * np), xdirs(3 * np), radii(np);
  double largest = 0;
  for (size_t i = 0; i < np; ++i) {
    double rel[3];
    for (int k = 0; k < 3; ++k) rel[k] = g->poles[i][k] + g->origin[k] - a[k];
    const double along = vector_dot(rel, n);
    for (int k = 0; k < 3; ++k) {
      feet[3 * i + k] = a[k] + along * n[k];
      xdirs[3 * i + k] = rel[k] - along * n[k];
    }
    radii[i] = vector_length(&xdirs[3 * i]);
    largest = std::max(largest, radii[i]);
  }
  if (largest < 1e-7) {  // the profile lies on the axis
    free_pcurve(&c);
    free_pcurve(&g);
    return -1;
  }
  const double collapse = largest < 2e-4 ? 1e-6 : 1e-4;
  std::vector<double> poles;
  poles.reserve(4 * np * static_cast<size_t>(c->npoints));
  for (int j = 0; j < c->npoints; ++j) {
    double cj[3];
    for (int k = 0; k < 3; ++k) cj[k] = c->poles[j][k] + c->origin[k];
    const double wc = pole_weight(c, j);
    for (size_t i = 0; i < np; ++i) {
      const double* f = &feet[3 * i];
      const double r = radii[i];
      if (r > collapse) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) x[k] = xdirs[3 * i + k] / r;
        vector_cross(n, x, y);
        for (int k = 0; k < 3; ++k) poles.push_back(f[k] + r * (cj[0] * x[k] + cj[1] * y[k] + cj[2] * n[k]));
      } else {
        poles.insert(poles.end(), {f[0], f[1], f[2]});
      }
      poles.push_back(pole_weight(g, static_cast<int>(i)) * wc);
    }
  }
  const int rational = (g->rational || c->rational) ? 1 : 0;
  PSURFACE* made = make_psurface(g, c->degree, c->npoints, c->knots, poles, rational);
  free_pcurve(&g);
  free_pcurve(&c);
  if (!made) return -1;
  *psurface = made;
  return 0;
}
