// Conversions between analytic surfaces and surfaces of revolution.
#include "geometry/brep/curves/analytic_conversions.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"

namespace {

constexpr double pi = std::numbers::pi;

void add(const double a[3], const double b[3], double s, double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] + s * b[k];
}

double dot(const double a[3], const double b[3]) { return vector_dot(a, b); }

// The straight string's two points, or false.
bool line_points(const STRING* string, double p[3], double q[3]) {
  // Only a single section of exactly two points counts as straight; p and q are left unset for
  // anything else.
  if (!string || string->nsections != 1 || !string->sections ||
      string->sections[0].npoints != 2 || !string->sections[0].points)
    return false;
  const GCO_XYZ* pts = string->sections[0].points;
  p[0] = pts[0].x, p[1] = pts[0].y, p[2] = pts[0].z;
  q[0] = pts[1].x, q[1] = pts[1].y, q[2] = pts[1].z;
  return true;
}

// The axis point A and unit direction D; false when it cannot be normalised.
bool axis_frame(const SREVOLUTION* s, double a[3], double d[3]) {
  double b[3];
  if (!s || !line_points(s->axis, a, b)) return false;
  vec_sub(b, a, d);
  // D runs from the axis string's first point to its second, so the order of those points decides
  // the signs that the recognisers report through *sense.
  return normalise_vector(d) == 0;
}

STRING* line_string(const double p[3], const double q[3]) {
  return create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2], STRING_ITEM_END);
}

// A full turn of the generator about the axis from p to p + z (or back).
int full_turn(int generator_type, void* generator, const double a0[3], const double a1[3],
              SREVOLUTION** out) {
  // Takes over `generator`: it is released on success and on failure alike, so a caller must not
  // touch or free it after the call. *out is written only on success.
  STRING* axis = line_string(a0, a1);
  GENERATOR* held = generator ? create_generator(GENERATOR_MODE_COPY, generator_type, &generator)
                              : nullptr;
  SREVOLUTION* surface = axis && held ? create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * pi,
                                                           &axis, &held)
                                      : nullptr;
  // The axis string and the generator wrapper are only working records for create_srevolution, and
  // both are released here whatever came of it.
  if (axis) free_string(&axis);
  if (held) free_generator(&held);
  free_generator_entity(generator_type, &generator);
  if (!surface) return -1;
  *out = surface;
  return 0;
}

int straight_profile(const double s[3], const double e[3], const double a0[3], const double a1[3],
                     SREVOLUTION** out) {
  STRING* profile = line_string(s, e);
  if (!profile) return -1;
  // The profile passes to full_turn, which frees it, so there is nothing to release here even when
  // the turn fails.
  return full_turn(GCO_STRING, profile, a0, a1, out);
}

// An arc of radius r about c in the plane of x and z, from a0 to a1.
int arc_profile(const double c[3], const double x[3], const double z[3], double r, double a0,
                double a1, const double axis0[3], const double axis1[3], SREVOLUTION** out) {
  // Working copies, because x and z point into the caller's surface record and must not change.
  // Angles run from x towards z, so -pi/2 to pi/2 goes from the pole opposite z to the pole along
  // z.
  double xa[3] = {x[0], x[1], x[2]};
  double ya[3] = {z[0], z[1], z[2]};
  double local[3];
  double orient[3][3];
  if (make_axis_system(c, xa, ya, local, orient) != 0) return -1;
  CONIC* arc = create_conic(CONIC_MODE_ARC, local, r, a0, a1, &orient[0][0]);
  if (!arc) return -1;
  return full_turn(GCO_CONIC, arc, axis0, axis1, out);
}

// Works in the plane of the arc, where e is the direction across the axis and `offset` the signed
// distance of the arc's centre from the axis along e. A centre on the axis gives a sphere, any
// other a torus whose centre is the foot of the arc's centre on the axis.
int recognise_arc(const CONIC* arc, const double a[3], const double d[3], double tol, void** record,
                  int* type, int* sense) {
  double vertex[3] = {arc->vertex.x, arc->vertex.y, arc->vertex.z};
  double c[3], xa[3], ya[3], n[3];
  matrix_to_axes(vertex, &arc->orient[0][0], c, xa, ya, n);
  double ad[3];
  add(a, d, 1.0, ad);
  double from_c[3], from_c2[3];
  vec_sub(a, c, from_c);
  vec_sub(ad, c, from_c2);
  // Two points of the axis are tested because one alone would also pass for an axis that merely
  // pierces the arc's plane.
  if (std::fabs(dot(from_c, n)) > tol || std::fabs(dot(from_c2, n)) > tol) return -1;
  double e[3];
  if (cross_product_tol(d, n, e, 1e-6) != 0) return -1;
  double ca[3];
  vec_sub(c, a, ca);
  const double offset = dot(ca, e);
  const double r = arc->hmajor;
  if (std::fabs(offset) < tol) {
    const double m = 0.5 * (arc->start_angle + arc->end_angle);
    double tangent[3];
    // This is the derivative of the arc point cos(m) xa + sin(m) ya at the middle angle m. The
    // sphere's sense is positive when the arc climbs along the axis direction there.
    for (int k = 0; k < 3; ++k) tangent[k] = std::cos(m) * ya[k] - std::sin(m) * xa[k];
    SPHERE* sphere = create_sphere(3200, r, c, e, d);
    if (!sphere) return -1;
    *record = sphere;
    *type = GCO_SPHERE;
    *sense = dot(tangent, d) > 0 ? 1 : -1;
    return 0;
  }
  double centre[3];
  add(c, e, -offset, centre);
  double major = std::fabs(offset);
  // The arc turns about n from e towards d. Seen from a centre on the negative e side the same
  // turn runs the other way round the tube, hence the sense of -1.
  int s = offset >= 0 ? 1 : -1;
  if (std::fabs(offset) < r) {
    // A self-intersecting torus whose arc middle lies across the axis.
    const double m = 0.5 * (arc->start_angle + arc->end_angle);
    double mid[3];
    for (int k = 0; k < 3; ++k) mid[k] = c[k] + r * (std::cos(m) * xa[k] + std::sin(m) * ya[k]);
    double am[3];
    vec_sub(mid, a, am);
    // `side` tells on which side of the axis the middle of the arc lies. With offset 1 and r 2, an
    // arc whose middle points along -e has side 1 - 2 = -1, opposite to the offset, so the major
    // radius becomes -1 and the sense -1. A negative major radius thus marks the inner part of the
    // torus, and torus_to_srev reads it the same way.
    const double side = dot(am, e);
    if ((side < 0) != (offset < 0) && side != 0) {
      s = offset < 0 ? 1 : -1;
      major = -std::fabs(offset);
    }
  }
  TORUS* torus = create_torus(3300, major, r, centre, e, d);
  if (!torus) return -1;
  *record = torus;
  *type = GCO_TORUS;
  *sense = s;
  return 0;
}

// Splits both ends of the line into a foot on the axis and a radial vector. The lengths of the
// radial vectors are the radii at the two ends, and their comparison decides between cylinder and
// cone.
int recognise_line(const STRING* line, const double a[3], const double d_in[3], double tol,
                   void** record, int* type, int* sense) {
  double p[3], q[3];
  if (!line_points(line, p, q)) return -1;
  double pq[3];
  vec_sub(q, p, pq);
  const double length = vector_length(pq);
  if (length < tol) return -1;  // too short to give a direction
  double d[3] = {d_in[0], d_in[1], d_in[2]};
  double ap[3], aq[3], foot_p[3], foot_q[3], rp[3], rq[3];
  vec_sub(p, a, ap);
  vec_sub(q, a, aq);
  add(a, d, dot(ap, d), foot_p);
  add(a, d, dot(aq, d), foot_q);
  vec_sub(p, foot_p, rp);
  vec_sub(q, foot_q, rq);
  const double r_p = vector_length(rp);
  const double r_q = vector_length(rq);
  double e[3];
  // The reference direction e comes from P, or from Q when P sits on the axis and has no radial
  // direction. The coplanarity test is needed only in the first case, since a line that starts on
  // the axis shares a plane with it.
  if (r_p > tol) {
    for (int k = 0; k < 3; ++k) e[k] = rp[k];
    double normal[3];
    if (cross_product_tol(d, e, normal, tol) != 0) return -1;
    if (std::fabs(dot(aq, normal)) > tol) return -1;  // Q off the plane of the axis and P
  } else if (r_q > tol) {
    for (int k = 0; k < 3; ++k) e[k] = rq[k];
  } else {
    return -1;
  }
  if (normalise_vector(e) != 0) return -1;
  if (std::fabs(r_p - r_q) < tol) {
    CYLINDER* cylinder = create_cylinder(3000, r_p, a, e, d);
    if (!cylinder) return -1;
    *record = cylinder;
    *type = GCO_CYLINDER;
    *sense = dot(pq, d) > 0 ? 1 : -1;
    return 0;
  }
  // The clamp keeps a cosine that rounding has pushed just past 1 or -1 from turning acos into a
  // NaN.
  double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, dot(pq, d) / length)));
  int s = 1;
  // The cone's axis is made to run the same way as the line, which leaves an acute angle. A line
  // from radius 1 to radius 2 that drops by 1 along d has angle 3 pi/4; after the flip it is pi/4
  // with sense -1.
  if (angle > pi / 2) {
    s = -1;
    for (double& x : d) x = -x;
    angle = pi - angle;
  }
  if (angle > 0.495 * pi) return -1;
  // The centre is the foot of P, so r_p is the radius exactly there. The angle is negative when
  // the radius shrinks from P to Q, the same sign rule that cone_to_srev relies on.
  CONE* cone = create_cone(3100, r_p, r_p > r_q ? -angle : angle, foot_p, e, d);
  if (!cone) return -1;
  *record = cone;
  *type = GCO_CONE;
  *sense = s;
  return 0;
}

}  // namespace

int srev_to_analytic(const SREVOLUTION* srevolution, double tol, void** record, int* type,
                     int* sense) {
  if (!record || !type || !sense) return -1;
  *record = nullptr;
  *type = 0;
  double a[3], d[3];
  if (!axis_frame(srevolution, a, d)) return -1;
  const GENERATOR* generator = srevolution->generator;
  if (!generator || !generator->gen_entity) return -1;
  if (generator->gen_type == GCO_CONIC) {
    const CONIC* arc = static_cast<const CONIC*>(generator->gen_entity);
    // Conics of another type, such as 'e', are refused because recognise_arc uses hmajor as the
    // one radius.
    if (arc->type != 'a') return -1;
    return recognise_arc(arc, a, d, tol, record, type, sense);
  }
  if (generator->gen_type == GCO_STRING)
    return recognise_line(static_cast<const STRING*>(generator->gen_entity), a, d, tol, record,
                          type, sense);
  return -1;
}

int surface_to_plane(const TCYLINDER* tcylinder, PLANE** plane) {
  if (!tcylinder || !plane || !tcylinder->generator || !tcylinder->directrix) return -1;
  if (tcylinder->generator->gen_type != GCO_STRING || tcylinder->directrix->gen_type != GCO_STRING)
    return -1;
  const STRING* generator = static_cast<const STRING*>(tcylinder->generator->gen_entity);
  const STRING* directrix = static_cast<const STRING*>(tcylinder->directrix->gen_entity);
  double gp[6], g[3], dp[6], r[3];
  if (string_line_direction(generator, gp, g) != 0 || string_line_direction(directrix, dp, r) != 0)
    return -1;
  double n[3], v[3];
  // Parallel generator and directrix span no plane and fail the first product. The second makes v
  // perpendicular to the generator, so g, v and n form a right-handed frame even when the
  // directrix meets the generator at a slant.
  if (cross_product_tol(g, r, n, 1e-4) != 0 || cross_product_tol(n, g, v, 1e-4) != 0) return -1;
  // The fourth coefficient is -n.gp, so the plane satisfies n.x + d = 0 at the generator's start
  // point.
  PLANE* made = create_plane(2500, n[0], n[1], n[2], -dot(n, gp), gp, g, v);
  if (!made) return -1;
  *plane = made;
  return 0;
}

int cone_to_srev(CONE* cone, SREVOLUTION** srevolution) {
  if (!cone || !srevolution) return -1;
  const double* p = cone->centre_point;
  const double* x = cone->ref_axis;
  const double* z = cone->centre_vector;
  const double a = cone->angle;
  double length = 5;
  if (a < 0 && std::fabs(cone->radius) < 1e-4) cone->radius = 0;
  // A narrowing cone must not run past its apex, which lies radius / sin(|angle|) along the side.
  // Radius 1 at -pi/6 gives 1 / 0.5 = 2, so the profile stops there instead of at 5.
  if (a < 0 && std::fabs(cone->radius) >= 1e-4) length = std::fmin(5, -cone->radius / std::sin(a));
  double s[3], dir[3], e[3], pz[3];
  add(p, x, cone->radius, s);
  for (int k = 0; k < 3; ++k) dir[k] = std::cos(a) * z[k] + std::sin(a) * x[k];
  add(p, z, 1.0, pz);
  // A narrowing cone that starts at its apex has its surface behind it, so the profile runs
  // backwards along the side from the apex. The axis is reversed with it; turning both directions
  // round leaves the surface normal on the same side.
  if (a < 0 && cone->radius < 1e-4) {
    add(s, dir, -length, e);
    return straight_profile(p, e, pz, p, srevolution);
  }
  add(s, dir, length, e);
  return straight_profile(s, e, p, pz, srevolution);
}

int cylinder_to_srev(const CYLINDER* cylinder, SREVOLUTION** srevolution) {
  if (!cylinder || !srevolution) return -1;
  const double* p = cylinder->centre_point;
  double s[3], e[3], pz[3];
  add(p, cylinder->ref_axis, cylinder->radius, s);
  // Five radii is only a provisional extent; straight_face_to_srev moves both ends to the u range
  // of the face when that is known.
  add(s, cylinder->centre_vector, 5 * cylinder->radius, e);
  add(p, cylinder->centre_vector, 1.0, pz);
  return straight_profile(s, e, p, pz, srevolution);
}

int sphere_to_srev(const SPHERE* sphere, SREVOLUTION** srevolution) {
  if (!sphere || !srevolution) return -1;
  double y[3];
  // The product is taken only for its status: it rejects a reference axis parallel to the centre
  // line, which would leave the profile plane undefined.
  if (cross_product_tol(sphere->centre_vector, sphere->ref_axis, y, 1e-7) != 0) return -1;
  double pz[3];
  add(sphere->centre_point, sphere->centre_vector, 1.0, pz);
  return arc_profile(sphere->centre_point, sphere->ref_axis, sphere->centre_vector, sphere->radius,
                     -pi / 2, pi / 2, sphere->centre_point, pz, srevolution);
}

int torus_to_srev(const TORUS* torus, SREVOLUTION** srevolution) {
  if (!torus || !srevolution) return -1;
  const double big = torus->major_radius;
  const double r = torus->minor_radius;
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!(r > 0)) return -1;
  double a0 = 0, a1 = 2 * pi;
  // Well clear of the axis the tube is a plain full circle. When the major radius exceeds r by
  // 0.01 percent or less, the circle almost touches the axis at angle pi, so the range -pi to pi
  // puts that point at its ends and not in its interior.
  if (big > 1.0001 * r) {
    a0 = 0;
    a1 = 2 * pi;
  } else if (big > r) {
    a0 = -pi;
    a1 = pi;
  } else {
    // The arc is cut where it meets the axis, at big + r cos(h) = 0. For r = 2, a major radius of
    // 1 gives h = 2 pi/3, the outer part, and -1 gives pi/3, the inner part. A major radius of 0
    // gives pi/2, the half circle of a sphere.
    const double cosine = big > 0 ? big / r : -big / r;
    if (cosine > 1) return -1;  // no real angle
    const double h = big > 0 ? pi - std::acos(cosine) : std::acos(cosine);
    a0 = -h;
    a1 = h;
  }
  double c[3], pz[3];
  add(torus->centre_point, torus->ref_axis, big, c);
  add(torus->centre_point, torus->centre_vector, 1.0, pz);
  return arc_profile(c, torus->ref_axis, torus->centre_vector, r, a0, a1, torus->centre_point, pz,
                     srevolution);
}

int snap_srev_generator_to_axis(SREVOLUTION* srevolution) {
  if (!srevolution || !srevolution->generator || srevolution->generator->gen_type != GCO_STRING)
    return -1;
  STRING* generator = static_cast<STRING*>(srevolution->generator->gen_entity);
  double gp[6], g[3], ap[6], a[3];
  if (string_line_direction(generator, gp, g) != 0 ||
      string_line_direction(srevolution->axis, ap, a) != 0)
    return -1;
  double t1 = 0, t2 = 0, meet[3];
  if (intersect_lines_3d(gp, g, ap, a, &t1, &t2, meet) != 1) return -1;
  const double d0 = point_distance(gp, meet);
  const double d1 = point_distance(gp + 3, meet);
  // The end nearer the meeting point moves; at equal distances it is the second one. The direction
  // of the generator line was taken before this, so moving the end does not affect the meeting
  // point.
  GCO_XYZ& end = generator->sections[0].points[d1 > d0 ? 0 : 1];
  end = GCO_XYZ{meet[0], meet[1], meet[2]};
  // The cached data was derived from the old generator and has to go once an end has moved.
  free_srevolution_cache(&srevolution->cache);
  return 0;
}

int profile_signed_area(PCURVE* profile, double* area) {
  if (!profile || !area || !profile->poles || profile->npoints < 1) return -1;
  std::vector<double> xy;
  if (profile->trim_flag != 1 && profile->rational != 1) {
    // Poles are stored relative to the curve's origin, which is added back because the area
    // depends on the height above the x axis.
    for (int i = 0; i < profile->npoints; ++i)
      xy.insert(xy.end(), {profile->poles[i][0] + profile->origin[0],
                           profile->poles[i][1] + profile->origin[1]});
  } else {
    double start = 0, end = 0;
    get_pcurve_extents(profile, &start, &end);
    // Five points make four chords, so for a curved profile this is an estimate that serves mainly
    // for its sign and rough size.
    double params[5], points[15];
    for (int i = 0; i < 5; ++i) params[i] = start + (end - start) * i / 4.0;
    if (eval_pcurve(profile, 5, params, 0, points) != 0) return -1;
    for (int i = 0; i < 5; ++i) xy.insert(xy.end(), {points[3 * i], points[3 * i + 1]});
  }
  // The sign gives the direction of a closed loop: the unit square walked anticlockwise from the
  // origin sums to 0 + 0 - 2 + 0 = -2, and clockwise to +2. A single pole gives 0.
  double sum = 0;
  for (std::size_t i = 2; i < xy.size(); i += 2)
    sum += (xy[i] - xy[i - 2]) * (xy[i + 1] + xy[i - 1]);
  *area = sum;
  return 0;
}
