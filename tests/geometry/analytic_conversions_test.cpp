// Conversions between analytic surfaces and surfaces of revolution: the
// recognised shapes and senses, the round trip analytic -> revolution ->
// analytic, the revolution's points on the analytic surface, refusals, the
// generator snap and the profile area.
#include "geometry/brep/curves/analytic_conversions.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "math/vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
// Runs the conversions on small shapes whose results can be worked out by hand. line_revolution
// makes a full turn of a straight line, or a test builds its own arc; srev_to_analytic then names
// the shape, and the fields of its record are compared with the expected ones. In the other
// direction an analytic record becomes a revolution, whose points sampled by revolution_points are
// put into the implicit equation of the surface, and it is converted back. The tests free the
// records they make or receive, and release does so for an analytic one by its type code.
class AnalyticConversionsTest : public Gcv_test {};
constexpr double pi = std::numbers::pi;

// A full turn of a straight generator about the z axis.
SREVOLUTION* line_revolution(const double p[3], const double q[3], const double axis_dir[3] = nullptr) {
  // The axis line starts at the origin, so its second point is the direction itself.
  const double zero[3] = {0, 0, 0};
  const double up[3] = {0, 0, 1};
  const double* dir = axis_dir ? axis_dir : up;
  STRING* axis = create_string(STRING_ITEM_LINE, zero[0], zero[1], zero[2], dir[0], dir[1], dir[2],
                               STRING_ITEM_END);
  void* line = create_string(STRING_ITEM_LINE, p[0], p[1], p[2], q[0], q[1], q[2], STRING_ITEM_END);
  GENERATOR* gen = create_generator(GENERATOR_MODE_COPY, int(GCO_STRING), &line);
  SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * pi, &axis, &gen);
  // All three inputs are released while s is handed on, so s has to stand without them.
  free_string(&axis);
  free_generator(&gen);
  free_generator_entity(GCO_STRING, &line);
  return s;
}

// Distance of a point from the z axis.
double radial(const double* x) { return std::hypot(x[0], x[1]); }

// Points of the surface of revolution over its box.
std::vector<std::vector<double>> revolution_points(const SREVOLUTION* s) {
  double box[4];
  get_srevolution_extents(s, box);
  std::vector<std::vector<double>> out;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j < 6; ++j) {
      // The first parameter is taken at both ends of its range, i / 4 running from 0 to 1; the
      // second stops at 5/6 and leaves out its upper end. That gives 5 * 6 = 30 points.
      const double uv[2] = {box[0] + (box[2] - box[0]) * i / 4, box[1] + (box[3] - box[1]) * j / 6};
      double p[3];
      EXPECT_EQ(eval_srevolution_points(s, 1, uv, p), 0);
      out.push_back({p[0], p[1], p[2]});
    }
  return out;
}

// Frees a record by the type code that came with it, so the code must belong to the record. Types
// other than cone and torus, such as GCO_SPHERE, take the last branch, which passes over a null
// record. The pointer comes by value: the caller's copy is not cleared and must not be used
// afterwards.
void release(int type, void* record) {
  if (type == GCO_CONE) {
    CONE* c = static_cast<CONE*>(record);
    free_cone(&c);
  } else if (type == GCO_TORUS) {
    TORUS* t = static_cast<TORUS*>(record);
    free_torus(&t);
  } else if (record) {
    CYLINDER* c = static_cast<CYLINDER*>(record);
    free_cylinder(&c);
  }
}
}  // namespace

TEST_F(AnalyticConversionsTest, StraightGeneratorsBecomeCylindersAndCones) {
  struct Case {
    const char* name;
    std::vector<double> p, q;
    int type;
    // 1 where the generator runs towards +z, the direction of the axis, and -1 where it runs
    // against it.
    int sense;
    // The radius at the generator's start, and the cone's half angle, positive where the radius
    // grows along the generator. From (2, 0, 0) to (1, 0, 1) the radius falls by 1 over a height
    // of 1, so the angle is atan(-1) = -pi/4.
    double radius, angle;
  };
  const double s45 = std::sqrt(0.5);
  const Case cases[] = {
      {"parallel line", {3, 0, 0}, {3, 0, 2}, GCO_CYLINDER, 1, 3, 0},
      {"parallel line, reversed", {3, 0, 2}, {3, 0, 0}, GCO_CYLINDER, -1, 3, 0},
      {"45 degrees outwards", {1, 0, 0}, {2, 0, 1}, GCO_CONE, 1, 1, pi / 4},
      {"45 degrees towards the axis", {2, 0, 0}, {1, 0, 1}, GCO_CONE, 1, 2, -pi / 4},
      {"45 degrees downwards", {1, 0, 1}, {2, 0, 0}, GCO_CONE, -1, 1, pi / 4},
  };
  (void)s45;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SREVOLUTION* s = line_revolution(c.p.data(), c.q.data());
    void* record = nullptr;
    int type = -1, sense = 0;
    ASSERT_EQ(srev_to_analytic(s, 1e-6, &record, &type, &sense), 0);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(sense, c.sense);
    if (type == GCO_CYLINDER) {
      EXPECT_NEAR(static_cast<CYLINDER*>(record)->radius, c.radius, 1e-12);
    } else {
      const CONE* cone = static_cast<const CONE*>(record);
      EXPECT_NEAR(cone->radius, c.radius, 1e-12);
      EXPECT_NEAR(cone->angle, c.angle, 1e-12);
      // The revolution's points lie on the cone.
      for (const auto& x : revolution_points(s)) {
        // Height above the cone's centre, measured along the cone's own axis. The z components are
        // enough because that axis is the z axis or its reverse. For the downward line from (1, 0,
        // 1) to (2, 0, 0) the cone's axis points to -z: the end has along = (0 - 1) * -1 = 1 and
        // the radius 1 + 1 * tan(pi/4) = 2.
        const double along = x[2] * cone->centre_vector[2] - cone->centre_point[2] * cone->centre_vector[2];
        EXPECT_NEAR(radial(x.data()), cone->radius + along * std::tan(cone->angle), 1e-9);
      }
    }
    release(type, record);
    free_srevolution(&s);
  }
}

TEST_F(AnalyticConversionsTest, RefusedGenerators) {
  struct Case {
    const char* name;
    std::vector<double> p, q;
  };
  // The line has length 1 and rises by only cos(a), about 0.0107, while it moves outwards by
  // almost 1, so its surface is nearly a flat disc.
  const double a = 0.4966 * pi;  // 89.4 degrees from the axis
  const Case cases[] = {
      {"nearly perpendicular", {1, 0, 0}, {1 + std::sin(a), 0, std::cos(a)}},
      {"on the axis", {0, 0, 0}, {0, 0, 1}},
      {"shorter than the tolerance", {1, 0, 0}, {1, 0, 1e-8}},
      {"off the plane of the axis", {1, 0, 0}, {1, 1, 1}},
  };
  // The last case is skew to the axis: at height t its distance from the axis is sqrt(1 + t * t),
  // which is not linear in t, so the surface is neither a cylinder nor a cone.
  for (const Case& c : cases) {
    SREVOLUTION* s = line_revolution(c.p.data(), c.q.data());
    // Neither output starts with the value expected after a refusal, so the checks below show that
    // srev_to_analytic resets both when it returns -1.
    void* record = reinterpret_cast<void*>(1);
    int type = -1, sense = 0;
    EXPECT_EQ(srev_to_analytic(s, 1e-6, &record, &type, &sense), -1) << c.name;
    EXPECT_EQ(type, 0) << c.name;
    EXPECT_EQ(record, nullptr) << c.name;
    free_srevolution(&s);
  }
}

TEST_F(AnalyticConversionsTest, AnalyticToRevolutionAndBack) {
  const double p[3] = {1, 2, 3}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  struct Case {
    const char* name;
    // These functions hold references to the points and to axial in the test body, so they may be
    // called only while the test runs. Each call makes a new record that the loop has to release.
    std::function<void*()> make;
    std::function<int(void*, SREVOLUTION**)> convert;
    int type;
    // The implicit equation of the analytic surface at a point, 0 on it.
    std::function<double(const void*, const double*)> implicit;
  };
  // Distance from the upright line through (1, 2), the axis shared by the four surfaces.
  auto axial = [](const double* q) { return std::hypot(q[0] - 1, q[1] - 2); };
  const Case cases[] = {
      {"cylinder", [&] { return create_cylinder(3000, 2.0, p, x, z); },
       [](void* r, SREVOLUTION** s) { return cylinder_to_srev(static_cast<CYLINDER*>(r), s); },
       GCO_CYLINDER, [&](const void* r, const double* q) { return axial(q) - static_cast<const CYLINDER*>(r)->radius; }},
      {"cone", [&] { return create_cone(3100, 1.5, 0.3, p, x, z); },
       [](void* r, SREVOLUTION** s) { return cone_to_srev(static_cast<CONE*>(r), s); }, GCO_CONE,
       [&](const void* r, const double* q) {
         const CONE* c = static_cast<const CONE*>(r);
         // The record's radius belongs to the height of the centre, z = 3; from there it changes
         // by tan(angle) for each unit of height.
         return axial(q) - (c->radius + (q[2] - 3) * std::tan(c->angle));
       }},
      {"sphere", [&] { return create_sphere(3200, 2.5, p, x, z); },
       [](void* r, SREVOLUTION** s) { return sphere_to_srev(static_cast<SPHERE*>(r), s); },
       GCO_SPHERE, [&](const void* r, const double* q) {
         return std::hypot(q[0] - 1, q[1] - 2, q[2] - 3) - static_cast<const SPHERE*>(r)->radius;
       }},
      {"torus", [&] { return create_torus(3300, 5.0, 2.0, p, x, z); },
       [](void* r, SREVOLUTION** s) { return torus_to_srev(static_cast<TORUS*>(r), s); }, GCO_TORUS,
       [&](const void* r, const double* q) {
         const TORUS* t = static_cast<const TORUS*>(r);
         // Distance from the centre circle of the tube, less the radius of the tube.
         return std::hypot(axial(q) - t->major_radius, q[2] - 3) - t->minor_radius;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* analytic = c.make();
    SREVOLUTION* s = nullptr;
    ASSERT_EQ(c.convert(analytic, &s), 0);
    for (const auto& q : revolution_points(s)) EXPECT_NEAR(c.implicit(analytic, q.data()), 0, 1e-9);
    void* back = nullptr;
    int type = 0, sense = 0;
    ASSERT_EQ(srev_to_analytic(s, 1e-6, &back, &type, &sense), 0);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(sense, 1);
    // The same surface again: its equation holds at the revolution's points,
    // with the same axis.
    for (const auto& q : revolution_points(s)) EXPECT_NEAR(c.implicit(back, q.data()), 0, 1e-9);
    // This points into back, so it has to be read before back is released.
    const double* axis = type == GCO_CONE ? static_cast<CONE*>(back)->centre_vector
                         : type == GCO_TORUS ? static_cast<TORUS*>(back)->centre_vector
                                             : static_cast<CYLINDER*>(back)->centre_vector;
    // The equations of the cylinder, the sphere and the torus hold for either direction of the
    // axis and would not show a reversed one.
    EXPECT_NEAR(axis[2], 1.0, 1e-12);
    release(type, back);
    release(c.type, analytic);
    free_srevolution(&s);
  }
}

TEST_F(AnalyticConversionsTest, ProfilesOfTheRevolutions) {
  const double p[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  CYLINDER* cylinder = create_cylinder(3000, 2.0, p, x, z);
  SREVOLUTION* s = nullptr;
  ASSERT_EQ(cylinder_to_srev(cylinder, &s), 0);
  const STRING* profile = static_cast<const STRING*>(s->generator->gen_entity);
  // A cylinder record carries no height here, yet the profile needs two ends: for radius 2 it is a
  // line that rises by exactly 10.
  EXPECT_EQ(profile->sections[0].points[1].z - profile->sections[0].points[0].z, 10.0);
  free_srevolution(&s);
  free_cylinder(&cylinder);

  // Torus arcs: R = r gives -pi to pi, R = 0.5 r gives -2 pi/3 to 2 pi/3.
  for (auto [big, expected] : {std::pair{1.0, pi}, {0.5, 2 * pi / 3}, {3.0, -1.0}}) {
    TORUS* torus = create_torus(3300, big, 1.0, p, x, z);
    ASSERT_EQ(torus_to_srev(torus, &s), 0);
    const CONIC* arc = static_cast<const CONIC*>(s->generator->gen_entity);
    if (expected > 0) {
      // The arc ends where the tube meets the axis, at R + r * cos(t) = 0. For R = 0.5 and r = 1
      // this is cos(t) = -0.5, so t = 2 pi/3.
      EXPECT_NEAR(arc->start_angle, -expected, 1e-12) << big;
      EXPECT_NEAR(arc->end_angle, expected, 1e-12) << big;
    } else {
      // The expected value -1 only marks this case: with R = 3 and r = 1 the tube stays at least 2
      // away from the axis, so the profile is the whole circle.
      EXPECT_EQ(arc->start_angle, 0);
      EXPECT_NEAR(arc->end_angle, 2 * pi, 1e-12);
    }
    free_srevolution(&s);
    free_torus(&torus);
  }
  // Radii that give no real angle are refused.
  for (auto [big, small] : {std::pair{-3.0, 1.0}, {1.0, 0.0}}) {
    TORUS* torus = create_torus(3300, big, small, p, x, z);
    // Cleared before the call, so that the check below shows a refusal hands out no record. For R
    // = -3 and r = 1 the cosine -R / r would be 3; for r = 0 the quotient does not exist.
    s = nullptr;
    EXPECT_EQ(torus_to_srev(torus, &s), -1);
    EXPECT_EQ(s, nullptr);
    free_torus(&torus);
  }
  // A narrowing cone of radius below 1e-4 gets radius 0 and ends at its apex.
  CONE* cone = create_cone(3100, 5e-5, -0.5, p, x, z);
  ASSERT_EQ(cone_to_srev(cone, &s), 0);
  // The conversion writes the zero radius into the cone it was given, so a caller that still needs
  // the old radius must keep it.
  EXPECT_EQ(cone->radius, 0.0);
  const STRING* line = static_cast<const STRING*>(s->generator->gen_entity);
  EXPECT_EQ(line->sections[0].points[0].x, 0.0);
  EXPECT_EQ(s->axis->sections[0].points[0].z, 1.0);  // the axis reversed
  free_srevolution(&s);
  free_cone(&cone);
}

TEST_F(AnalyticConversionsTest, ArcsBecomeSpheresAndTori) {
  const double zero[3] = {0, 0, 0};
  struct Case {
    double centre_x;
    int type;
    // Compared for the torus only; the sphere's entry is a filler.
    double major;
  };
  // The centre of the arc decides the type. Centred at x = 0, the half circle has its ends on the
  // axis at z = -2 and z = 2 and sweeps a whole sphere; centred at x = 5, it covers just the outer
  // half of the tube, from x = 5 to 7, and is still recognised as a torus.
  for (const Case c : {Case{0, GCO_SPHERE, 0}, Case{5, GCO_TORUS, 5}}) {
    // An arc of radius 2 in the xz plane centred at (centre_x, 0, 0).
    const double orient[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // columns x, z, -y
    double local[3] = {c.centre_x, 0, 0};
    CONIC* arc = create_conic(CONIC_MODE_ARC, local, 2.0, -pi / 2, pi / 2, orient);
    ASSERT_NE(arc, nullptr);
    const double up[3] = {0, 0, 1};
    STRING* axis = create_string(STRING_ITEM_LINE, zero[0], zero[1], zero[2], up[0], up[1], up[2],
                                 STRING_ITEM_END);
    void* held = arc;
    // The generator gets a copy, so arc stays with the test and is freed on its own at the end of
    // the loop.
    GENERATOR* gen = create_generator(GENERATOR_MODE_COPY, int(GCO_CONIC), &held);
    SREVOLUTION* s = create_srevolution(SREVOLUTION_MODE_VALUES, 0.0, 2 * pi, &axis, &gen);
    void* record = nullptr;
    int type = 0, sense = 0;
    ASSERT_EQ(srev_to_analytic(s, 1e-6, &record, &type, &sense), 0);
    EXPECT_EQ(type, c.type);
    if (type == GCO_TORUS) {
      EXPECT_NEAR(static_cast<TORUS*>(record)->major_radius, c.major, 1e-12);
      EXPECT_NEAR(static_cast<TORUS*>(record)->minor_radius, 2, 1e-12);
    } else {
      EXPECT_NEAR(static_cast<SPHERE*>(record)->radius, 2, 1e-12);
    }
    release(type, record);
    free_srevolution(&s);
    free_string(&axis);
    free_generator(&gen);
    free_conic(&arc);
  }
}

TEST_F(AnalyticConversionsTest, SnapAndProfileArea) {
  const double p[3] = {1e-3, 0, 0}, q[3] = {2, 0, 2};
  SREVOLUTION* s = line_revolution(p, q);
  // Extended, this line crosses the axis at z of about -0.001, close to its first end. That end is
  // the one moved, and the far end must keep its x exactly.
  ASSERT_EQ(snap_srev_generator_to_axis(s), 0);
  const STRING* line = static_cast<const STRING*>(s->generator->gen_entity);
  EXPECT_NEAR(line->sections[0].points[0].x, 0, 1e-12);  // the nearer end moved onto the axis
  EXPECT_EQ(line->sections[0].points[1].x, 2);
  free_srevolution(&s);
  const double parallel_p[3] = {1, 0, 0}, parallel_q[3] = {1, 0, 1};
  s = line_revolution(parallel_p, parallel_q);
  EXPECT_EQ(snap_srev_generator_to_axis(s), -1);  // lines that never meet
  free_srevolution(&s);

  // A profile above its x axis running towards +x: twice the area, positive.
  PCURVE* profile = curve_fixtures::nurbs_pcurve(1, {{0, 1, 0, 1}, {2, 1, 0, 1}}, {0, 1});
  double area = 0;
  // The line runs at height 1 from x = 0 to x = 2: the area below it is 2, and twice that is 4.
  ASSERT_EQ(profile_signed_area(profile, &area), 0);
  EXPECT_DOUBLE_EQ(area, 4.0);
  profile->trim_flag = 1;  // trimmed: five evaluated points over the range
  // Half of the knot range ends at x = 1, so the area is 1 and the result 2. The evaluated points
  // lie on a straight line, so sampling loses nothing.
  profile->extents[0] = 0;
  profile->extents[1] = 0.5;
  ASSERT_EQ(profile_signed_area(profile, &area), 0);
  EXPECT_DOUBLE_EQ(area, 2.0);
  free_pcurve(&profile);
}

TEST_F(AnalyticConversionsTest, FlatTabulatedCylindersAndPlaneRotation) {
  const double s0[3] = {1, 2, 3}, s1[3] = {3, 2, 3};  // generator along x
  const double d0[3] = {0, 0, 0}, d1[3] = {0, 4, 0};  // swept along y
  void* generator = create_string(STRING_ITEM_LINE, s0[0], s0[1], s0[2], s1[0], s1[1], s1[2], STRING_ITEM_END);
  void* directrix = create_string(STRING_ITEM_LINE, d0[0], d0[1], d0[2], d1[0], d1[1], d1[2], STRING_ITEM_END);
  TCYLINDER* t = create_tcylinder(1100, 0.0, 1.0, int(GCO_STRING), &directrix, int(GCO_STRING), &generator);
  ASSERT_NE(t, nullptr);
  PLANE* plane = nullptr;
  ASSERT_EQ(surface_to_plane(t, &plane), 0);
  EXPECT_NEAR(plane->c, 1, 1e-12);  // unit(x cross y)
  // The plane satisfies c * z + d = 0 at the generator's height z = 3, which gives d = -3.
  EXPECT_NEAR(plane->d, -3, 1e-12);
  // u follows the generator and v the sweep. Exchanged, they would turn the normal to -z and the
  // sign of d with it.
  EXPECT_NEAR(plane->uvec[0], 1, 1e-12);
  EXPECT_NEAR(plane->vvec[1], 1, 1e-12);
  EXPECT_EQ(plane->org[1], 2);
  // A quarter turn about z: the normal stays, u turns to y.
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  // The nine values are read as columns: x goes to (0, 1, 0) and y to (-1, 0, 0). Read as rows
  // they would turn the other way, and u would end at -y.
  ASSERT_EQ(rotate_plane(quarter, &plane), 0);
  EXPECT_NEAR(plane->c, 1, 1e-12);
  EXPECT_NEAR(plane->uvec[1], 1, 1e-12);
  // The origin had y = 2, and the turn carries +y to -x.
  EXPECT_NEAR(plane->org[0], -2, 1e-12);
  // The turn leaves heights as they are, so the plane is still z = 3.
  EXPECT_NEAR(plane->d, -3, 1e-12);
  PLANE* none = nullptr;
  EXPECT_EQ(rotate_plane(quarter, &none), -1);
  free_plane(&plane);
  free_tcylinder(&t);
  free_generator_entity(GCO_STRING, &generator);
  free_generator_entity(GCO_STRING, &directrix);
}
