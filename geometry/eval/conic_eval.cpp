// Point evaluation of the four conic forms: planar points in the conic's own
// frame, turned into the model by the conic's orientation.
#include "geometry/eval/conic_eval.h"

#include <cmath>

#include "gco/records/point_conic_string.h"
#include "math/vectors.h"

namespace {

// Turns conic parameters into model points in three steps: the parameter is read by mode, a planar
// worker places the local point around the vertex, and eval_in_plane turns the finished triples
// with orient. The dispatchers choose an evaluator by form letter through eval_by_type, with one
// family for points and one for points with first derivatives. The planar workers take plain
// numbers and no record. Nothing is kept between calls, and out must already have room for the
// results.
double conic_parameter(double p, double start, double end, int mode) {
  return mode != 0 ? (1.0 - p) * start + p * end : p;
}

// Writes the local point (X0, Y0) turned by theta about the centre.
void put_turned(const double centre[3], double x0, double y0, double theta, int stride,
                double* out) {
  const double c = std::cos(theta), s = std::sin(theta);
  out[0] = centre[0] + x0 * c - y0 * s;
  out[1] = centre[1] + x0 * s + y0 * c;
  // A stride of 2 leaves no room for z, and writing it would overwrite the next point's x.
  if (stride >= 3) out[2] = centre[2];
}

// Each triple is turned in place, so mat3_mul_point gets the same address for input and output. No
// translation is added, which is why derivatives can go through the same loop as points.
void orient_points(const CONIC* conic, int n, double* out) {
  for (int i = 0; i < n; ++i) mat3_mul_point(&conic->orient[0][0], out + 3 * i, out + 3 * i);
}

void vertex_of(const CONIC* conic, double centre[3]) {
  centre[0] = conic->vertex.x;
  centre[1] = conic->vertex.y;
  centre[2] = conic->vertex.z;
}

}  // namespace

// With centre (1, 2), radius 2, a range of 0 to pi and mode 1, the parameter 0.5 gives the angle
// pi/2 and the point (1, 4). A count of zero writes nothing.
void eval_arc_angles(const double centre[3], double radius, double start, double end, int n,
                     const double* params, int stride, int mode, double* out) {
  for (int i = 0; i < n; ++i, out += stride) {
    const double a = conic_parameter(params[i], start, end, mode);
    out[0] = centre[0] + radius * std::cos(a);
    out[1] = centre[1] + radius * std::sin(a);
    if (stride >= 3) out[2] = centre[2];
  }
}

// The parameter is not the polar angle of the point: with half axes 4 and 2, t = pi/4 gives (2.83,
// 1.41) before the turn by theta, which lies at about 27 degrees.
void ellipse_plane_points(const double centre[3], double hmajor, double hminor, double start,
                          double end, double theta, int n, const double* params, int stride,
                          int mode, double* out) {
  for (int i = 0; i < n; ++i, out += stride) {
    const double t = conic_parameter(params[i], start, end, mode);
    put_turned(centre, hmajor * std::cos(t), hminor * std::sin(t), theta, stride, out);
  }
}

// The local point is (a sec t, b tan t), so (x/a)^2 - (y/b)^2 = 1. The cosine is a divisor: t must
// stay off odd multiples of pi/2, and beyond pi/2 x changes sign, which is the other branch.
void hyperbola_plane_points(const double centre[3], double hmajor, double hminor, double start,
                            double end, double theta, int n, const double* params, int stride,
                            int mode, double* out) {
  for (int i = 0; i < n; ++i, out += stride) {
    const double t = conic_parameter(params[i], start, end, mode);
    put_turned(centre, hmajor / std::cos(t), hminor * std::tan(t), theta, stride, out);
  }
}

// The local curve is y^2 = hmajor x with t as y itself: hmajor 2 and t = 3 give (4.5, 3). hmajor
// is a divisor and must not be zero.
void parabola_plane_points(const double centre[3], double hmajor, double start, double end,
                           double theta, int n, const double* params, int stride, int mode,
                           double* out) {
  for (int i = 0; i < n; ++i, out += stride) {
    const double t = conic_parameter(params[i], start, end, mode);
    put_turned(centre, t * t / hmajor, t, theta, stride, out);
  }
}

namespace {

// Planar values about the conic's vertex, then their `vectors` triples (the
// points, or the points and derivatives) turned into the model.
template <class Planar>
int eval_in_plane(const CONIC* conic, int vectors, double* out, Planar planar) {
  // The vertex is added in the local frame, before the turn, so the model point is orient x
  // (vertex + local). The planar step has to fill out first, because orient_points reads and
  // rewrites it.
  double centre[3];
  vertex_of(conic, centre);
  planar(centre);
  orient_points(conic, vectors, out);
  return 0;
}

using Conic_eval = int (*)(const CONIC*, int, const double*, int, double*);

// The evaluator of a conic's form letter out of one family; the character
// code for another letter, -1 for a missing or empty record.
int eval_by_type(const CONIC* conic, Conic_eval arc, Conic_eval ellipse, Conic_eval hyperbola,
                 Conic_eval parabola, int n, const double* params, int mode, double* out) {
  // This is the one null check on the way; the per-form evaluators read the record at once.
  if (!conic) return -1;
  switch (conic->type) {
    case 'a':
      return arc(conic, n, params, mode, out);
    case 'e':
      return ellipse(conic, n, params, mode, out);
    case 'h':
      return hyperbola(conic, n, params, mode, out);
    case 'p':
      return parabola(conic, n, params, mode, out);
    default:
      // The cast keeps letters above 127 positive, so that none of them can be mistaken for the -1
      // of an empty record. A letter 'q' returns 113.
      return conic->type != 0 ? static_cast<unsigned char>(conic->type) : -1;
  }
}

}  // namespace

// hmajor serves as the radius, and the record's theta is not used: an arc's start and end angles
// count from the local x axis.
int eval_arc(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, n, out, [&](const double* centre) {
    eval_arc_angles(centre, c->hmajor, c->start_angle, c->end_angle, n, params, 3, mode, out);
  });
}

int eval_ellipse(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, n, out, [&](const double* centre) {
    ellipse_plane_points(centre, c->hmajor, c->hminor, c->start_angle, c->end_angle, c->theta, n,
                         params, 3, mode, out);
  });
}

int eval_hyperbola(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, n, out, [&](const double* centre) {
    hyperbola_plane_points(centre, c->hmajor, c->hminor, c->start_angle, c->end_angle, c->theta, n,
                           params, 3, mode, out);
  });
}

// hminor plays no part here, since hmajor alone fixes the shape of the parabola.
int eval_parabola(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, n, out, [&](const double* centre) {
    parabola_plane_points(centre, c->hmajor, c->start_angle, c->end_angle, c->theta, n, params, 3,
                          mode, out);
  });
}

int eval_conic(const CONIC* conic, int n, const double* params, int mode, double* out) {
  return eval_by_type(conic, eval_arc, eval_ellipse, eval_hyperbola, eval_parabola, n, params,
                      mode, out);
}

// ---- points with first derivatives ----------------------------------------

namespace {

// The local point (X0, Y0) and derivative (X1, Y1), turned by theta, about
// the centre; `dim` 3 writes x, y, z, dx, dy, 0, dim 2 only x, y, dx, dy.
void put_turned_d1(const double centre[3], double x0, double y0, double x1, double y1,
                   double theta, int dim, double* out) {
  const double c = std::cos(theta), s = std::sin(theta);
  out[0] = centre[0] + x0 * c - y0 * s;
  out[1] = centre[1] + x0 * s + y0 * c;
  // The derivative follows the point directly, at index 2 or 3 depending on dim. It is turned by
  // theta but gets no centre, being a direction.
  double* d = out + dim;
  d[0] = x1 * c - y1 * s;
  d[1] = x1 * s + y1 * c;
  if (dim >= 3) {
    out[2] = centre[2];
    d[2] = 0.0;
  }
}

}  // namespace

// The derivative is the radius vector turned by a quarter turn, so its length is the radius. An
// arc has no turn in the plane, hence the angle 0.0.
void arc_plane_points_d1(const double centre[3], double radius, double start, double end, int n,
                         const double* params, int dim, int mode, double* out) {
  for (int i = 0; i < n; ++i, out += 2 * dim) {
    const double a = conic_parameter(params[i], start, end, mode);
    const double ca = std::cos(a), sa = std::sin(a);
    put_turned_d1(centre, radius * ca, radius * sa, -radius * sa, radius * ca, 0.0, dim, out);
  }
}

void ellipse_plane_points_d1(const double centre[3], double hmajor, double hminor, double start,
                             double end, double theta, int n, const double* params, int dim,
                             int mode, double* out) {
  for (int i = 0; i < n; ++i, out += 2 * dim) {
    const double t = conic_parameter(params[i], start, end, mode);
    const double ct = std::cos(t), st = std::sin(t);
    put_turned_d1(centre, hmajor * ct, hminor * st, -hmajor * st, hminor * ct, theta, dim, out);
  }
}

void hyperbola_plane_points_d1(const double centre[3], double hmajor, double hminor,
                               double start, double end, double theta, int n,
                               const double* params, int dim, int mode, double* out) {
  for (int i = 0; i < n; ++i, out += 2 * dim) {
    const double t = conic_parameter(params[i], start, end, mode);
    const double ct = std::cos(t), st = std::sin(t);
    // These are the derivatives of a sec t and b tan t, that is a sin t / cos^2 t and b / cos^2 t.
    // They grow faster than the point itself as t nears pi/2.
    put_turned_d1(centre, hmajor / ct, hminor * st / ct, hmajor * st / (ct * ct),
                  hminor / (ct * ct), theta, dim, out);
  }
}

// With hmajor 2 and t = 3 the local point is (4.5, 3) and the derivative (3, 1). The second
// component is constant because t is the y coordinate.
void parabola_plane_points_d1(const double centre[3], double hmajor, double start, double end,
                              double theta, int n, const double* params, int dim, int mode,
                              double* out) {
  for (int i = 0; i < n; ++i, out += 2 * dim) {
    const double t = conic_parameter(params[i], start, end, mode);
    put_turned_d1(centre, t * t / hmajor, t, 2 * t / hmajor, 1.0, theta, dim, out);
  }
}

// Each parameter yields two triples, a point and a derivative, so 2 n vectors are turned into the
// model.
int eval_arc_points(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, 2 * n, out, [&](const double* centre) {
    arc_plane_points_d1(centre, c->hmajor, c->start_angle, c->end_angle, n, params, 3, mode, out);
  });
}

int eval_ellipse_points(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, 2 * n, out, [&](const double* centre) {
    ellipse_plane_points_d1(centre, c->hmajor, c->hminor, c->start_angle, c->end_angle, c->theta,
                            n, params, 3, mode, out);
  });
}

int eval_hyperbola_points(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, 2 * n, out, [&](const double* centre) {
    hyperbola_plane_points_d1(centre, c->hmajor, c->hminor, c->start_angle, c->end_angle, c->theta,
                              n, params, 3, mode, out);
  });
}

int eval_parabola_points(const CONIC* c, int n, const double* params, int mode, double* out) {
  return eval_in_plane(c, 2 * n, out, [&](const double* centre) {
    parabola_plane_points_d1(centre, c->hmajor, c->start_angle, c->end_angle, c->theta, n, params,
                             3, mode, out);
  });
}

// In the normalised mode the derivatives lack the factor end_angle - start_angle. A caller that
// needs them per unit of the fraction has to multiply by it.
int eval_conic_points(const CONIC* conic, int n, const double* params, int mode, double* out) {
  return eval_by_type(conic, eval_arc_points, eval_ellipse_points, eval_hyperbola_points,
                      eval_parabola_points, n, params, mode, out);
}
