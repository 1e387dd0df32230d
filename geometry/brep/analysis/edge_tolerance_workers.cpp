// Exact conics and refitted pcurves in place of an edge's drifted curve.
#include "geometry/brep/analysis/edge_tolerance_workers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_massage.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/convert/ruled_psurface.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "math/vectors.h"

namespace {

constexpr double pi = std::numbers::pi;

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.raw = true});
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool normalise(double* v) {
  const double l = std::sqrt(dot(v, v));
  if (!(l > 0)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

void negate(double* v) {
  for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

// Axis j is column j of orient: 0 and 1 span the conic's plane, 2 is its normal.
void axis_of(const CONIC* c, int j, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = c->orient[i][j];
}

// The vertex is stored in the conic's own axes, so the axes weighted by its coordinates give the
// centre in model space. build_frame makes the opposite conversion.
void centre_of(const CONIC* c, double out[3]) {
  const double v[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
  for (int i = 0; i < 3; ++i) out[i] = c->orient[i][0] * v[0] + c->orient[i][1] * v[1] + c->orient[i][2] * v[2];
}

// The plane and the other surface of the pair, by type.
bool pick(GCO_block_struct* block, int s1, int s2, int other_type, const PLANE** plane, int* other) {
  if (slot_type(block, s1) == GCO_PLANE && slot_type(block, s2) == other_type) {
    *plane = static_cast<const PLANE*>(block->gco_data[s1].entity);
    *other = s2;
    return true;
  }
  if (slot_type(block, s2) == GCO_PLANE && slot_type(block, s1) == other_type) {
    *plane = static_cast<const PLANE*>(block->gco_data[s2].entity);
    *other = s1;
    return true;
  }
  return false;
}

bool project_on_conic(const CONIC* c, const double p[3], double* angle) {
  double foot[3], d;
  return project_point_to_curve(const_cast<CONIC*>(c), GCO_CONIC, p, foot, angle, &d) == 0;
}

const double* vertex_point(GCO_block_struct* block, int id) {
  const VERTEX* v = brep_record<VERTEX>(block, id, GCO_VERTEX);
  return v ? v->org : nullptr;
}

// The angles of the new conic from the old ones and the edge's vertices.
// Returns false when the end vertex could not be projected (the end then
// keeps the value set so far); *start_projected tells the caller whether
// the start was.
bool set_angles(CONIC* c, const EDGE* e, GCO_block_struct* block, double s0, double e0, bool F,
                bool* start_projected) {
  // Q is half of the turn the old arc leaves free, so widening both ends by Q opens the conic to a
  // full turn for the projections. With s0 = 0 and e0 = pi/2, Q is 3pi/4 and the range runs from
  // -3pi/4 to 5pi/4.
  const double Q = (s0 + 2 * pi - e0) / 2;
  c->start_angle = s0 - Q;
  c->end_angle = e0 + Q;
  double u = 0;
  const double* a = vertex_point(block, e->vertid[0]);
  *start_projected = a && project_on_conic(c, a, &u);
  if (*start_projected) {
    if (F) {
      // F says the axes have turned from the old ones, so the old angles cannot guide the choice
      // of turn. u is taken as it is, and the end is put just short of a full turn further until
      // the end vertex is projected.
      c->start_angle = u;
      c->end_angle = u + 1.999 * pi;
    } else {
      // Moves u by whole turns to the value nearest s0. With s0 = 6.2 and u = 0.1, delta is 6.1, v
      // is 9.24, the cast gives 1 turn and the start becomes 6.383. A gap of at most pi leaves u
      // alone.
      const double delta = s0 - u;
      const double v = delta > 0 ? pi + delta : delta - pi;
      c->start_angle = std::fabs(delta) > pi ? static_cast<int>(v / (2 * pi)) * 2 * pi + u : u;
    }
  }
  double w = 0;
  const double* b = vertex_point(block, e->vertid[1]);
  if (!b || !project_on_conic(c, b, &w)) return false;
  if (F) {
    c->end_angle = w;
  } else {
    const double delta = e0 - w;
    const double v = (delta > 0 ? pi + delta : delta - pi) / (2 * pi);
    c->end_angle = std::fabs(delta) > pi ? static_cast<int>(v) * 2 * pi + w : w;
  }
  // The arc must run forwards: a start of 1.0 with an end of 0.5 ends at 6.783. A closed edge,
  // whose two vertices give the same angle, becomes a full turn this way.
  if (c->end_angle < c->start_angle + 1e-6) c->end_angle += 2 * pi;
  return true;
}

bool build_frame(CONIC* c, const double centre[3], double W[3], double Y[3]) {
  double local[3], orient[3][3];
  if (make_axis_system(centre, W, Y, local, orient) != 0) return false;
  c->vertex.x = local[0];
  c->vertex.y = local[1];
  c->vertex.z = local[2];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c->orient[i][j] = orient[i][j];
  return true;
}

}  // namespace

// Rebuilds the edge's CONIC in place as the section of the plane with a cylinder or cone. 0 makes
// improve_edge_tolerance skip the refit, -1 sends it there. Each -1 comes before the first write
// to the conic, so the refit starts from the old curve.
int plane_srev_edge_conic(GCO_block_struct* block, int edge, int surface1, int surface2, double T) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e || slot_type(block, e->curvid) != GCO_CONIC) return -1;
  CONIC* conic = static_cast<CONIC*>(block->gco_data[e->curvid].entity);
  const PLANE* plane = nullptr;
  int srev_id = 0;
  if (!pick(block, surface1, surface2, GCO_SREVOLUTION, &plane, &srev_id)) return -1;
  const SREVOLUTION* srev = static_cast<const SREVOLUTION*>(block->gco_data[srev_id].entity);
  if (!srev || !srev->generator || srev->generator->gen_type != GCO_STRING) return -1;
  void* made = nullptr;
  int type = 0, sense = 1;
  // The new record in made is owned here: axis, point, radius and cone angle are copied out before
  // it is freed. A cylinder keeps alpha = 0, which lets the cone formulas below serve both.
  if (srev_to_analytic(srev, 5e-5, &made, &type, &sense) != 0 || !made) return -1;
  double A[3], O[3], r, alpha = 0;
  if (type == GCO_CYLINDER) {
    const CYLINDER* c = static_cast<const CYLINDER*>(made);
    for (int k = 0; k < 3; ++k) A[k] = c->centre_vector[k], O[k] = c->centre_point[k];
    r = c->radius;
    CYLINDER* f = static_cast<CYLINDER*>(made);
    free_cylinder(&f);
  } else if (type == GCO_CONE) {
    const CONE* c = static_cast<const CONE*>(made);
    for (int k = 0; k < 3; ++k) A[k] = c->centre_vector[k], O[k] = c->centre_point[k];
    r = c->radius;
    alpha = c->angle;
    CONE* f = static_cast<CONE*>(made);
    free_cone(&f);
  } else {
    // A sphere or a torus: no plane section of this kind.
    if (type == GCO_SPHERE) {
      SPHERE* f = static_cast<SPHERE*>(made);
      free_sphere(&f);
    } else if (type == GCO_TORUS) {
      TORUS* f = static_cast<TORUS*>(made);
      free_torus(&f);
    }
    return -1;
  }
  double x0[3], y0[3], z0[3];
  axis_of(conic, 0, x0);
  axis_of(conic, 1, y0);
  axis_of(conic, 2, z0);
  double N[3];
  if (cross_product_tol(plane->uvec, plane->vvec, N, T) != 0 || !normalise(A)) return -1;
  // Turning the normal to the old conic's z side keeps the sense of rotation, on which the start
  // and end angles depend.
  if (dot(N, z0) < 0) negate(N);
  if (dot(A, z0) < 0) alpha = -alpha;
  double X[3], theta;
  vector_cross(A, N, X);
  // X is the direction in the plane at right angles to the axis. When the plane is square to the
  // axis the product vanishes: the section is a circle, any direction across the axis will do, and
  // theta is 0.
  if (std::sqrt(dot(X, X)) < 5e-8) {
    if (cross_product_tol(A, x0, X, T) != 0)
      for (int k = 0; k < 3; ++k) X[k] = plane->vvec[k];
    theta = 0;
  } else {
    normalise(X);
    theta = std::acos(std::clamp(dot(N, A), -1.0, 1.0));
  }
  if (dot(X, y0) < 0) negate(X);
  double P[3], W[3], Y[3];
  if (cross_product_tol(X, A, P, T) != 0 || cross_product_tol(X, N, W, T) != 0 ||
      cross_product_tol(N, W, Y, T) != 0)
    return -1;
  if (dot(N, P) < 0) theta = -theta;
  const double E = dot(N, plane->org) - dot(N, O);
  const double t = std::tan(alpha), c = std::cos(theta), s = std::sin(theta);
  // K tells the sections apart: positive is an ellipse, near 0 a parabola, negative a hyperbola.
  // For a cone with alpha 30 degrees, theta = 60 degrees gives 0.25 - 0.25 = 0. The near-parabola
  // keeps its curve and counts as done.
  const double K = c * c - (s * t) * (s * t);
  if (std::fabs(K) < 1e-6) return 0;
  if (K < 0) return -1;
  const double L = t * c * E + r;
  const double I = (L * t + c * E) * s;
  const double Q = L * L - (s * E) * (s * E) + I * I / K;
  if (Q < 0) return -1;
  // For a cylinder of radius 10 cut at theta = 60 degrees, K is 0.25 and Q is 100 whatever E is,
  // giving half axes of 20 and 10. K never exceeds 1, so major is not the smaller one.
  const double major = std::sqrt(Q / K), minor = std::sqrt(Q);
  double centre[3];
  for (int k = 0; k < 3; ++k) centre[k] = O[k] + N[k] * E - W[k] * I / K;
  const double s0 = conic->start_angle, e0 = conic->end_angle;
  // True when X is more than about 8 degrees off the old y axis, taken either way round, as
  // acos(0.99) is 8.1 degrees.
  const bool F = std::fabs(std::fabs(dot(X, y0)) - 1) > 0.01;
  if (!build_frame(conic, centre, W, Y)) return -1;
  conic->hmajor = major;
  if (std::fabs(major - minor) > T) {
    conic->hminor = minor;
    conic->type = 'e';
  } else {
    conic->type = 'a';
    conic->hminor = 0;
  }
  conic->theta = 0;
  bool start_projected = false;
  set_angles(conic, e, block, s0, e0, F, &start_projected);
  return 0;
}

// Works like plane_srev_edge_conic, with the cylinder read from a circular generator arc and the
// directrix's direction. The old curve may also be a PCURVE that passes as an arc within 0.01.
int plane_tcyl_edge_conic(GCO_block_struct* block, int edge, int surface1, int surface2, double T) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  const PLANE* plane = nullptr;
  int tcyl_id = 0;
  if (!pick(block, surface1, surface2, GCO_TCYLINDER, &plane, &tcyl_id)) return -1;
  const TCYLINDER* tc = static_cast<const TCYLINDER*>(block->gco_data[tcyl_id].entity);
  if (!tc || !tc->generator || tc->generator->gen_type != GCO_CONIC || !tc->directrix) return -1;
  const CONIC* g = static_cast<const CONIC*>(tc->generator->gen_entity);
  if (!g || g->type != 'a') return -1;
  double xg[3], yg[3], zg[3], O[3];
  axis_of(g, 0, xg);
  axis_of(g, 1, yg);
  axis_of(g, 2, zg);
  centre_of(g, O);
  const double r = g->hmajor;
  const STRING* d = static_cast<const STRING*>(tc->directrix->gen_entity);
  if (!d || d->nsections < 1 || d->sections[0].npoints < 2) return -1;
  const GCO_XYZ& d0 = d->sections[0].points[0];
  const GCO_XYZ& d1 = d->sections[0].points[d->sections[0].npoints - 1];
  double D[3] = {d1.x - d0.x, d1.y - d0.y, d1.z - d0.z};
  double zn[3] = {zg[0], zg[1], zg[2]};
  if (!normalise(D) || !normalise(zn)) {
    for (int k = 0; k < 3; ++k) D[k] = zg[k];
  } else {
    // The sweep has to run along the arc's axis, either way, within T. A slanted sweep does not
    // give a circular cylinder, and the formulas below would not hold.
    if (std::fabs(std::fabs(dot(D, zn)) - 1) > T) return -1;
    for (int k = 0; k < 3; ++k) zg[k] = D[k];
  }
  double N[3];
  if (cross_product_tol(plane->uvec, plane->vvec, N, T) != 0 || !normalise(D)) return -1;
  if (dot(N, zg) < 0) negate(N);
  double X[3], theta;
  vector_cross(D, N, X);
  if (std::sqrt(dot(X, X)) < 5e-8) {
    if (cross_product_tol(D, xg, X, T) != 0)
      for (int k = 0; k < 3; ++k) X[k] = plane->vvec[k];
    theta = 0;
  } else {
    normalise(X);
    theta = std::acos(std::clamp(dot(N, D), -1.0, 1.0));
  }
  const double m = dot(X, yg);
  if (m < 0) negate(X);
  double P[3], W[3], Y[3];
  if (cross_product_tol(X, D, P, T) != 0 || cross_product_tol(X, N, W, T) != 0 ||
      cross_product_tol(N, W, Y, T) != 0)
    return -1;

  const int curve_type = slot_type(block, e->curvid);
  CONIC* conic = nullptr;
  if (curve_type == GCO_PCURVE) {
    if (pcurve_to_arc(static_cast<PCURVE*>(block->gco_data[e->curvid].entity), 0.01, &conic) != 0 || !conic)
      return -1;
  } else if (curve_type == GCO_CONIC) {
    conic = static_cast<CONIC*>(block->gco_data[e->curvid].entity);
  } else {
    return -1;
  }
  // An arc made from a PCURVE belongs to this function until it is put in the slot, so the early
  // exits below free it. When the edge already had a CONIC, the pointer is the slot's own record
  // and must stay.
  const auto drop = [&]() {
    if (curve_type == GCO_PCURVE) free_conic(&conic);
  };
  if (dot(N, P) < 0) theta = -theta;
  const double E = dot(N, plane->org) - dot(N, O);
  const double c = std::cos(theta), s = std::sin(theta);
  // A plane parallel to the axis cuts straight lines, and the divisions by c * c would blow up.
  // The edge's curve is kept, and 0 stops the refit.
  if (c * c < 1e-6) {
    drop();
    return 0;
  }
  const double Q = r * r - (s * E) * (s * E) + (c * E * s) * (c * E * s) / (c * c);
  if (Q < 0) {
    drop();
    return -1;
  }
  const double major = std::sqrt(Q / (c * c)), minor = std::sqrt(Q);
  double centre[3];
  for (int k = 0; k < 3; ++k) centre[k] = O[k] + N[k] * E - W[k] * (c * E * s) / (c * c);
  double xe[3], ze[3];
  axis_of(conic, 0, xe);
  axis_of(conic, 2, ze);
  bool F = false;
  // The centre is already computed, so N and W may be turned now. A circle has no long axis of its
  // own: taking x from the old conic keeps its angles comparable, and F stays false.
  if (std::fabs(major - minor) < T) {
    if (dot(N, ze) < 0) negate(N);
    double Yc[3], Wc[3];
    if (cross_product_tol(N, xe, Yc, T) == 0) {
      for (int k = 0; k < 3; ++k) Y[k] = Yc[k];
      if (cross_product_tol(Y, N, Wc, T) == 0)
        for (int k = 0; k < 3; ++k) W[k] = Wc[k];
    }
  } else {
    F = std::fabs(std::fabs(m) - 1) > 0.01;
    // Turning W alone flips the frame's normal, so the ellipse runs in the old conic's sense.
    if (dot(N, ze) < 0) negate(W);
  }
  const double s0 = conic->start_angle, e0 = conic->end_angle;
  if (!build_frame(conic, centre, W, Y)) {
    drop();
    return -1;
  }
  if (std::fabs(major - minor) > T) {
    conic->type = 'e';
    conic->hminor = minor;
  } else {
    conic->type = 'a';
    conic->hminor = 0;
  }
  conic->hmajor = major;
  conic->theta = 0;
  bool start_projected = false;
  const bool end_projected = set_angles(conic, e, block, s0, e0, F, &start_projected);
  // set_angles leaves the widened start when the vertex cannot be projected, so the old one is put
  // back.
  if (!start_projected) {
    conic->start_angle = s0;
    if (F) conic->end_angle = s0 + 1.999 * pi;
  }
  if (!end_projected) {
    conic->end_angle = e0;
  } else if (conic->end_angle > conic->start_angle + 2 * pi) {
    // Takes off surplus turns: start 0 and end 7 give one turn, so the end becomes 0.717. The
    // 0.001 keeps an end that passes a full turn by rounding alone from collapsing to almost
    // nothing.
    conic->end_angle -=
        static_cast<int>((conic->end_angle - conic->start_angle - 0.001) / (2 * pi)) * 2 * pi;
  }
  if (curve_type == GCO_PCURVE) {
    HEntity_definition& slot = block->gco_data[e->curvid];
    free_entity_data(block->gco_data, e->curvid);
    slot.entity = conic;
    slot.header->entity_type = GCO_CONIC;
  }
  return 0;
}

int refit_edge_pcurve_to_surfaces(GCO_block_struct* block, int edge, int surface1, int surface2,
                                  double T) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  HEntity_definition& slot = block->gco_data[e->curvid];
  const int type = slot_type(block, e->curvid);
  if (type == GCO_CONIC || type == GCO_STRING) {
    PCURVE* made = nullptr;
    if (type == GCO_CONIC) {
      if (conic_to_pcurve(static_cast<const CONIC*>(slot.entity), &made) != 0 || !made) return -1;
    } else {
      if (string_to_pcurve(static_cast<const STRING*>(slot.entity), &made) != 0 || !made) return -1;
      // A degree-1 curve is straight between its poles, so the degree is raised to let the refit
      // bend it.
      if (elevate_pcurve_degree(made, 2) != 0) {
        free_pcurve(&made);
        return -1;
      }
    }
    // The source is freed once its conversion has succeeded. From here the slot holds the PCURVE
    // even if a later step returns -1.
    free_entity_data(block->gco_data, e->curvid);
    slot.entity = made;
    slot.header->entity_type = GCO_PCURVE;
  } else if (type != GCO_PCURVE) {
    return -1;
  }
  PCURVE* pc = static_cast<PCURVE*>(slot.entity);
  double range[2];
  const bool ranged = edge_param_range(block, edge, range) == 0 && range[0] < range[1];
  if (ranged) {
    pc->trim_flag = 1;
    pc->extents[0] = range[0];
    pc->extents[1] = range[1];
    if (trim_pcurve(&pc) != 0) return -1;
    // trim_pcurve takes the pointer's address and can replace the record, so the slot is set
    // again.
    slot.entity = pc;
  }

  // Both end points moved onto the surfaces' intersection.
  double ends[2][3];
  for (int k = 0; k < 2; ++k) {
    const double* p = vertex_point(block, e->vertid[k]);
    if (!p) return -1;
    for (int j = 0; j < 3; ++j) ends[k][j] = p[j];
    double na[3], nb[3], uva[2] = {0, 0}, uvb[2] = {0, 0};
    // The end points are held to a hundredth of T, the same as in massage_vertex_to_surfaces, so
    // the curve's ends and the vertices moved later agree closely.
    if (massage_point_to_intersection(block, surface1, surface2, T * 0.01, ends[k], na, nb, uva, uvb, 0) != 0)
      return -1;
  }
  const int degree = pc->degree;
  int count = pc->npoints;
  // Weights that agree with the first within 1e-7 make the curve polynomial, and they are replaced
  // by 1.
  const bool rational = [&] {
    for (int i = 1; i < count; ++i)
      if (std::fabs(pc->poles[i][3] - pc->poles[0][3]) > 1e-7) return true;
    return false;
  }();
  // The knot vector has count + degree - 1 entries: 6 poles of degree 3 have 8.
  std::vector<double> knots(pc->knots, pc->knots + count + degree - 1);
  std::vector<double> poles, weights;
  for (int i = 0; i < count; ++i) {
    const double w = rational ? pc->poles[i][3] : 1.0;
    // The origin is added to make the poles absolute. Rational poles are also multiplied by their
    // weights, the form in which knot insertion is linear, and divided again afterwards.
    for (int j = 0; j < 3; ++j) poles.push_back((pc->poles[i][j] + pc->origin[j]) * (rational ? w : 1.0));
    weights.push_back(w);
  }
  double foot[3], u0, u1, d;
  if (ranged && project_point_to_pcurve(pc, ends[0], foot, &u0, &d) == 0 &&
      project_point_to_pcurve(pc, ends[1], foot, &u1, &d) == 0 && u1 > u0) {
    const double t0 = range[0], t1 = range[1];
    const double r1 = (u1 - t0) / (t1 - t0), r0 = (u0 - t0) / (t1 - t0);
    // A knot goes in where an end point projects well inside the curve, so that moving the end
    // pole disturbs less of the rest. Over a range of 0 to 10, u1 = 8 gives 0.8 and a knot, while
    // 9.95 gives 0.995 and none.
    if (r1 > 0.5 && r1 < 0.99)
      insert_curve_knot(poles, count, degree, knots, rational, weights, 3, u1, 1);
    if (r0 > 0.01 && r0 < 0.5)
      insert_curve_knot(poles, count, degree, knots, rational, weights, 3, u0, 1);
  }
  if (rational)
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < 3; ++j) poles[3 * static_cast<size_t>(i) + j] /= weights[static_cast<size_t>(i)];
  for (int j = 0; j < 3; ++j) {
    // The outer poles become the moved end points, so the fit starts from a curve that is meant to
    // end there.
    poles[static_cast<size_t>(j)] = ends[0][j];
    poles[3 * static_cast<size_t>(count - 1) + j] = ends[1][j];
  }
  return massage_points_fit(block, surface1, surface2, pc, T, count, degree, knots.data(), poles.data(),
                            weights.data(), rational ? 1 : 0, 0);
}

// The search works on a copy of the point, so a failure leaves the vertex where it was and
// improve_edge_tolerance can fit it to its curves instead.
int massage_vertex_to_surfaces(GCO_block_struct* block, int vertex, int surface1, int surface2,
                               double T) {
  VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (!v) return -1;
  double p[3] = {v->org[0], v->org[1], v->org[2]};
  double na[3], nb[3], uva[2] = {0, 0}, uvb[2] = {0, 0};
  if (massage_point_to_intersection(block, surface1, surface2, T * 0.01, p, na, nb, uva, uvb, 0) != 0)
    return -1;
  for (int k = 0; k < 3; ++k) v->org[k] = p[k];
  return 0;
}
