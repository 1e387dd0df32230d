// Extrusions trimmed to planar faces of a solid body: up to one face,
// between two, to more faces on one or two planes, signed into the faces'
// body, and the refusals.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/gauss_legendre.h"
#include "tests/support/slanted_taper.h"

using namespace nx_feature_support;

namespace {

// The planar face of the body whose plane holds the point, with the normal.
tag_t planar_face(tag_t body, const Vec& point, const Vec& normal) {
  uf_list_p_t faces = nullptr;
  UF_MODL_ask_body_faces(body, &faces);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  tag_t found = NULL_TAG;
  for (int k = 0; k < n && found == NULL_TAG; ++k) {
    tag_t face = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &face);
    int type = 0, sense = 0;
    double p[3], d[3], box[6], r = 0, rd = 0;
    UF_MODL_ask_face_data(face, &type, p, d, box, &r, &rd, &sense);
    const double off = (p[0] - point[0]) * normal[0] + (p[1] - point[1]) * normal[1] + (p[2] - point[2]) * normal[2];
    const double along = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
    if (type == UF_MODL_PLANAR_FACE && std::fabs(off) < 1e-9 && along > 0.999999) found = face;
  }
  UF_MODL_delete_list(&faces);
  return found;
}

// The planar face of the body whose box holds the point, its plane square
// to the normal.
tag_t face_at(tag_t body, const Vec& point, const Vec& normal) {
  uf_list_p_t faces = nullptr;
  UF_MODL_ask_body_faces(body, &faces);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  tag_t found = NULL_TAG;
  for (int k = 0; k < n && found == NULL_TAG; ++k) {
    tag_t face = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &face);
    int type = 0, sense = 0;
    double p[3], d[3], box[6], r = 0, rd = 0;
    UF_MODL_ask_face_data(face, &type, p, d, box, &r, &rd, &sense);
    bool inside = true;
    for (int i = 0; i < 3; ++i)
      inside = inside && point[static_cast<std::size_t>(i)] >= box[i] - 1e-9 &&
               point[static_cast<std::size_t>(i)] <= box[3 + i] + 1e-9;
    const double along = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
    if (type == UF_MODL_PLANAR_FACE && inside && std::fabs(along) > 0.999999) found = face;
  }
  UF_MODL_delete_list(&faces);
  return found;
}

uf_list_p_t square_at(double z, double x = 40) {
  const Vec c[4] = {{x, 40, z}, {x + 10, 40, z}, {x + 10, 50, z}, {x, 50, z}};
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  for (int k = 0; k < 4; ++k) {
    UF_CURVE_line_t line{};
    for (int i = 0; i < 3; ++i) {
      line.start_point[i] = c[k][static_cast<std::size_t>(i)];
      line.end_point[i] = c[(k + 1) % 4][static_cast<std::size_t>(i)];
    }
    tag_t t = NULL_TAG;
    UF_CURVE_create_line(&line, &t);
    UF_MODL_put_list_item(list, t);
  }
  return list;
}

}  // namespace

// A 10 x 10 square at z = 20 extruded down to faces of a 100 x 100 x 10
// slab: up to one, between two (in either order), tapered or not, signed
// into the slab; a whole circle up to one and between two (a cylinder),
// tapered (a frustum); faces the sweep runs along, of two bodies or curved
// are refused.
TEST_F(Nx_test, ExtrusionsTrimmedToFaces) {
  const double corner[3] = {0, 0, 0};
  char l[] = "100", w[] = "100", h[] = "10";
  char* lengths[3] = {l, w, h};
  tag_t block = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
  const tag_t slab = body_of(block);
  const tag_t top = planar_face(slab, {0, 0, 10}, {0, 0, 1});
  const tag_t bottom = planar_face(slab, {0, 0, 0}, {0, 0, -1});
  const tag_t side = planar_face(slab, {0, 0, 0}, {-1, 0, 0});
  ASSERT_NE(top, NULL_TAG);
  ASSERT_NE(bottom, NULL_TAG);
  double centre[3] = {200, 0, 0}, axis[3] = {0, 0, 1};
  tag_t cylinder = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, centre, "10", "4", axis, &cylinder), 0);
  uf_list_p_t cyl_faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_faces(cylinder, &cyl_faces), 0);
  tag_t round = NULL_TAG;
  int nf = 0;
  UF_MODL_ask_list_count(cyl_faces, &nf);
  for (int k = 0; k < nf; ++k) {
    tag_t f = NULL_TAG;
    int type = 0;
    UF_MODL_ask_list_item(cyl_faces, k, &f);
    UF_MODL_ask_face_type(f, &type);
    if (type != UF_MODL_PLANAR_FACE) round = f;
  }
  UF_MODL_delete_list(&cyl_faces);
  ASSERT_NE(round, NULL_TAG);

  // The 10 x 10 square swept down from z = 20 with its walls leaning in by
  // 5 degrees, from s = a to b along the sweep: its section (10 - 2 t s)^2.
  const double t = std::tan(5 * M_PI / 180);
  auto tapered = [t](double a, double b) {
    return (std::pow(10 - 2 * t * a, 3) - std::pow(10 - 2 * t * b, 3)) / (6 * t);
  };
  struct Case {
    const char* name;
    std::vector<tag_t> faces;
    int option;
    int sign;
    int status;
    double volume;  // of the feature's body
    const char* taper = "0";
    bool circle = false;  // a whole circle of radius 4 about (45, 45, 20) for the square
  } cases[] = {
      {"up to one face", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0, 10 * 10 * 10},
      {"a circle up to one face", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0, M_PI * 16 * 10, "0", true},
      {"a circle between two faces", {bottom, top}, UF_MODL_TRIM_BETWEEN_FACES, UF_NULLSIGN, 0, M_PI * 16 * 10, "0",
       true},
      {"a circle between two faces, tapered", {top, bottom}, UF_MODL_TRIM_BETWEEN_FACES, UF_NULLSIGN, 0,
       M_PI * (std::pow(4 - t * 10, 3) - std::pow(4 - t * 20, 3)) / (3 * t), "5", true},
      {"up to one face, tapered", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0, tapered(0, 10), "5"},
      {"between two faces, tapered", {top, bottom}, UF_MODL_TRIM_BETWEEN_FACES, UF_NULLSIGN, 0, tapered(10, 20),
       "5"},
      {"between two faces given bottom first, tapered", {bottom, top}, UF_MODL_TRIM_BETWEEN_FACES, UF_NULLSIGN, 0,
       tapered(10, 20), "5"},
      {"a face the sweep runs along, tapered", {side}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, UF_ERR_BAD_VALUE, 0, "5"},
      {"several faces, one the sweep runs along", {top, bottom, side}, UF_MODL_TRIM_TO_FACES, UF_NULLSIGN,
       UF_ERR_BAD_VALUE, 0},
      {"count not the option's", {top}, UF_MODL_TRIM_BETWEEN_FACES, UF_NULLSIGN, UF_ERR_BAD_VALUE, 0},
      {"a face the sweep runs along", {side}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, UF_ERR_BAD_VALUE, 0},
      {"faces of two bodies", {top, round}, UF_MODL_TRIM_BETWEEN_FACES, UF_NULLSIGN, UF_ERR_BAD_VALUE, 0},
      {"a curved face", {round}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, UF_MODL_ERR_NOT_EVALUATED, 0},
      // Last: it changes the slab.
      {"between two faces, subtracted", {top, bottom}, UF_MODL_TRIM_BETWEEN_FACES, UF_NEGATIVE, 0, 100000 - 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> faces = c.faces;
    UF_MODL_SWEEP_TRIM_object_t trim{faces.data(), static_cast<int>(faces.size()), c.option, 0, nullptr};
    uf_list_p_t profile = square_at(20);
    if (c.circle) {
      UF_MODL_delete_list(&profile);
      double matrix[9];
      const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      ASSERT_EQ(UF_MTX3_initialize(x, y, matrix), 0);
      UF_CURVE_arc_t arc{};
      ASSERT_EQ(UF_CSYS_create_matrix(matrix, &arc.matrix_tag), 0);
      arc.end_angle = 2 * M_PI;
      arc.arc_center[0] = arc.arc_center[1] = 45;
      arc.arc_center[2] = 20;
      arc.radius = 4;
      tag_t circle = NULL_TAG;
      ASSERT_EQ(UF_CURVE_create_arc(&arc, &circle), 0);
      UF_MODL_create_list(&profile);
      UF_MODL_put_list_item(profile, circle);
    }
    char l0[] = "0", l1[] = "50", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1};
    uf_list_p_t features = nullptr;
    const int before = count(part, UF_feature_type);
    const int status = UF_MODL_create_extrusion(profile, &trim, c.taper, limits, offsets, origin, false, true, down,
                                                c.sign, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, c.status);
    if (status != 0) {
      EXPECT_EQ(count(part, UF_feature_type), before);
      continue;
    }
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    if (c.sign != UF_NULLSIGN) {
      EXPECT_EQ(body_of(feature), slab);
    }
    EXPECT_NEAR(volume(body_of(feature)), c.volume, 1e-6 * c.volume);
  }
}

// More than two faces: a slab 100 x 100 x 10 with two grooves 10 wide
// and 5 deep across its top (at x = 20 and 60) has three top faces at
// z = 10, two floors at z = 5 and its bottom at z = 0; a 10 x 10 square at
// z = 30 extruded down from limit 0 trims to the faces' planes, coplanar
// faces counting as one, tapered or not.  Faces on three planes trim as
// themselves: under each top face or floor down to the bottom, nothing
// where the profile has no face over it.
TEST_F(Nx_test, ExtrusionsTrimmedToMoreThanTwoFaces) {
  const double corner[3] = {0, 0, 0};
  char l[] = "100", w[] = "100", h[] = "10";
  char* lengths[3] = {l, w, h};
  tag_t block = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
  const tag_t slab = body_of(block);
  for (double x : {20.0, 60.0}) {
    const double at[3] = {x, -1, 5};
    char gl[] = "10", gw[] = "102", gh[] = "10";
    char* g[3] = {gl, gw, gh};
    tag_t groove = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, at, g, &groove), 0);
    int n = 0;
    tag_t* results = nullptr;
    ASSERT_EQ(UF_MODL_subtract_bodies(slab, body_of(groove), &n, &results), 0);
    UF_free(results);
  }
  const tag_t t1 = face_at(slab, {10, 50, 10}, {0, 0, 1}), t2 = face_at(slab, {45, 50, 10}, {0, 0, 1}),
              t3 = face_at(slab, {85, 50, 10}, {0, 0, 1}), f1 = face_at(slab, {25, 50, 5}, {0, 0, 1}),
              f2 = face_at(slab, {65, 50, 5}, {0, 0, 1}), bottom = face_at(slab, {50, 50, 0}, {0, 0, -1});
  for (tag_t f : {t1, t2, t3, f1, f2, bottom}) ASSERT_NE(f, NULL_TAG);
  ASSERT_NE(t1, t2);
  // Tapered by 5 degrees from s = a to b: its section (10 - 2 t s)^2.
  const double t = std::tan(5 * M_PI / 180);
  auto tapered = [t](double a, double b) {
    return (std::pow(10 - 2 * t * a, 3) - std::pow(10 - 2 * t * b, 3)) / (6 * t);
  };
  struct Case {
    const char* name;
    std::vector<tag_t> faces;
    int status;
    double volume;
    const char* taper = "0";
    double x = 80;  // the square's low x
  } cases[] = {
      {"three faces on one plane: up to it", {t1, t2, t3}, 0, 10 * 10 * 20},
      {"faces on two planes: between them", {t1, t2, t3, bottom}, 0, 10 * 10 * 10},
      {"faces on two planes, tapered", {t1, t2, t3, bottom}, 0, tapered(20, 30), "5"},
      {"the bottom first", {bottom, t3, t1}, 0, 10 * 10 * 10},
      {"a top and two floors", {t3, f1, f2}, 0, 10 * 10 * 5},
      {"faces on three planes, none over the profile but the bottom", {t1, f1, bottom}, UF_MODL_ERR_NO_RESULT, 0},
      {"faces on three planes, the profile under a top and a floor", {t1, f1, bottom}, 0, 5 * 10 * 10 + 5 * 10 * 5,
       "0", 15},
      {"faces on three planes, the bottom first", {bottom, f1, t1}, 0, 5 * 10 * 10 + 5 * 10 * 5, "0", 15},
      {"faces on three planes, one over none of the profile", {t3, f1, bottom}, 0, 10 * 10 * 10},
      {"faces on three planes, one over none of the profile, tapered", {t3, f1, bottom}, 0, tapered(20, 30), "5"},
      {"two faces", {t1, t2}, UF_ERR_BAD_VALUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> faces = c.faces;
    UF_MODL_SWEEP_TRIM_object_t trim{faces.data(), static_cast<int>(faces.size()), UF_MODL_TRIM_TO_FACES, 0, nullptr};
    uf_list_p_t profile = square_at(30, c.x);
    char l0[] = "0", l1[] = "50", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1};
    uf_list_p_t features = nullptr;
    const int before = count(part, UF_feature_type);
    const int status = UF_MODL_create_extrusion(profile, &trim, c.taper, limits, offsets, origin, false, true, down,
                                                UF_NULLSIGN, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, c.status);
    if (status != 0) {
      EXPECT_EQ(count(part, UF_feature_type), before);
      continue;
    }
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    EXPECT_NEAR(volume(body_of(feature)), c.volume, 1e-6 * c.volume);
    // Read back as a trim up to one plane, between two, or to the faces.
    int n = 0;
    tag_t* objects = nullptr;
    UF_MODL_SWEEP_TRIM_object_t* trim_read = nullptr;
    char *taper = nullptr, *got_limits[2] = {nullptr, nullptr}, *got_offsets[2] = {nullptr, nullptr};
    double region[3], along[3];
    logical region_set = true, solid = false;
    ASSERT_EQ(UF_MODL_ask_extrusion(feature, &n, &objects, &trim_read, &taper, got_limits, got_offsets, region,
                                    &region_set, &solid, along),
              0);
    ASSERT_NE(trim_read, nullptr);
    const bool three = std::string(c.name).find("three planes") != std::string::npos;
    const bool one = std::string(c.name).find("one plane") != std::string::npos;
    EXPECT_EQ(trim_read->sign, three ? UF_MODL_TRIM_TO_FACES : one ? UF_MODL_TRIM_TO_FACE : UF_MODL_TRIM_BETWEEN_FACES);
    UF_MODL_free_sweep_trim(trim_read);
    UF_free(objects);
    for (char* text : {taper, got_limits[0], got_limits[1], got_offsets[0], got_offsets[1]}) UF_free(text);
  }
}

// A sheet on a flat B-surface trims a body as its plane does; a curved one
// cuts along its surface: the lifted middle pole takes lift × (∫ 2u(1-u)
// dx)² = lift × (55/12)² out of the part above z = 4.
TEST_F(Nx_test, ABodyTrimmedByAFlatBsurfaceSheet) {
  struct Case {
    double lift;  // of the middle poles
    int status;
    double volume;
  } cases[] = {{0, 0, 10 * 10 * 6}, {2, 0, 10 * 10 * 6 - 2 * (55.0 / 12) * (55.0 / 12)}};
  for (const Case& c : cases) {
    const double corner[3] = {0, 0, 0};
    char l[] = "10", w[] = "10", h[] = "10";
    char* lengths[3] = {l, w, h};
    tag_t block = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
    // Quadratic in both directions over [-5, 15]^2 at z = 4.
    std::vector<double> poles;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const double z = 4 + (i == 1 && j == 1 ? c.lift : 0);
        poles.insert(poles.end(), {-5 + 10.0 * i, -5 + 10.0 * j, z, 1});
      }
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    tag_t sheet = NULL_TAG;
    int kf = 0, pf = 0;
    ASSERT_EQ(UF_MODL_create_bsurf(3, 3, 3, 3, knots, knots, poles.data(), &sheet, &kf, &pf), 0);
    tag_t feature = NULL_TAG;
    EXPECT_EQ(UF_MODL_trim_body(body_of(block), sheet, 1, &feature), c.status) << c.lift;
    EXPECT_NEAR(volume(body_of(block)), c.volume, 1e-6 * c.volume) << c.lift;
  }
}

// A whole circle extruded square to its plane is a cylinder, slanted one
// of elliptic section (its area times cos 45 degrees); revolved about an
// axis through its centre it is a sphere.  Tapered, square it is a cone;
// slanted, its section on the plane moved by s is the circle offset by s
// times the cone section of its walls (slanted_taper.h), refused when that
// passes the circle's radius (15 degrees, which square would not).
TEST_F(Nx_test, SweepsOfAWholeCircle) {
  const double pi = 3.14159265358979323846;
  auto slanted = [pi](double degrees, const slanted_taper::Point& d) {
    const double t = degrees * pi / 180;
    const slanted_taper::Point e{d[0], d[1], std::fabs(d[2])};
    return slanted_taper::smooth_volume(4 * pi, slanted_taper::arc_mixed(2, 0, 2 * pi, e, t), e, t, 0, 6);
  };
  const double s = 1 / std::sqrt(2.0), r1 = 2 - 6 * std::tan(4 * pi / 180);
  struct Case {
    const char* name;
    bool revolve;
    double direction[3];
    int status;
    double volume;
    const char* taper = "0";
  } cases[] = {
      {"extruded", false, {0, 0, -1}, 0, pi * 4 * 6},
      {"extruded slanted", false, {0, 1, 1}, 0, pi * 4 * 6 / std::sqrt(2.0)},
      {"revolved about its centre", true, {1, 0, 0}, 0, 4.0 / 3 * pi * 8},
      {"extruded tapered in", false, {0, 0, -1}, 0, pi * 6 * (4 + 2 * r1 + r1 * r1) / 3, "4"},
      {"extruded slanted, tapered in", false, {0, 1, 1}, 0, slanted(4, {0, s, s}), "4"},
      {"extruded slanted across against its normal, tapered out", false, {0.6, 0.48, -0.64}, 0,
       slanted(-7, {0.6, 0.48, -0.64}), "-7"},
      {"extruded slanted, tapered past its radius", false, {0, 1, 1}, UF_ERR_BAD_VALUE, 0, "15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double matrix[9];
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    ASSERT_EQ(UF_MTX3_initialize(x, y, matrix), 0);
    UF_CURVE_arc_t arc{};
    ASSERT_EQ(UF_CSYS_create_matrix(matrix, &arc.matrix_tag), 0);
    arc.end_angle = 2 * pi;
    arc.arc_center[0] = 5;
    arc.radius = 2;
    tag_t circle = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_arc(&arc, &circle), 0);
    uf_list_p_t profile = nullptr;
    UF_MODL_create_list(&profile);
    UF_MODL_put_list_item(profile, circle);
    char l0[] = "0", l1[8], o0[] = "0", o1[] = "0";
    std::snprintf(l1, sizeof l1, "%s", c.revolve ? "360" : "6");
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double centre[3] = {5, 0, 0};
    uf_list_p_t features = nullptr;
    const int status =
        c.revolve ? UF_MODL_create_revolution(profile, nullptr, limits, offsets, centre, false, true, centre,
                                              c.direction, UF_NULLSIGN, &features)
                  : UF_MODL_create_extrusion(profile, nullptr, c.taper, limits, offsets, centre, false, true,
                                             c.direction, UF_NULLSIGN, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, c.status);
    if (status != 0) continue;
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    EXPECT_NEAR(volume(body_of(feature)), c.volume, 1e-6 * c.volume);
  }
}

namespace {

// A stadium in the plane z: 6 long between the centres of its half circles
// of radius 2, from x to x + 6 along y = 45 (area 24 + 4 pi).
uf_list_p_t stadium_at(double z, double x) {
  const double pi = 3.14159265358979323846;
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  for (double y : {43.0, 47.0}) {
    UF_CURVE_line_t line{{x, y, z}, {x + 6, y, z}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&line, &t), 0);
    UF_MODL_put_list_item(list, t);
  }
  const double axes[6] = {1, 0, 0, 0, 1, 0};
  double matrix[9];
  EXPECT_EQ(UF_MTX3_initialize(axes, axes + 3, matrix), 0);
  for (int side = 0; side < 2; ++side) {
    UF_CURVE_arc_t arc{};
    EXPECT_EQ(UF_CSYS_create_matrix(matrix, &arc.matrix_tag), 0);
    arc.arc_center[0] = side == 0 ? x + 6 : x;
    arc.arc_center[1] = 45;
    arc.arc_center[2] = z;
    arc.radius = 2;
    arc.start_angle = side == 0 ? -pi / 2 : pi / 2;
    arc.end_angle = arc.start_angle + pi;
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_arc(&arc, &t), 0);
    UF_MODL_put_list_item(list, t);
  }
  return list;
}

// A whole circle of radius 2 in the plane z about (x + 3, 45): the
// stadium's middle.
uf_list_p_t circle_at(double z, double x) {
  const double pi = 3.14159265358979323846;
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  const double axes[6] = {1, 0, 0, 0, 1, 0};
  double matrix[9];
  EXPECT_EQ(UF_MTX3_initialize(axes, axes + 3, matrix), 0);
  UF_CURVE_arc_t arc{};
  EXPECT_EQ(UF_CSYS_create_matrix(matrix, &arc.matrix_tag), 0);
  arc.arc_center[0] = x + 3;
  arc.arc_center[1] = 45;
  arc.arc_center[2] = z;
  arc.radius = 2;
  arc.end_angle = 2 * pi;
  tag_t t = NULL_TAG;
  EXPECT_EQ(UF_CURVE_create_arc(&arc, &t), 0);
  UF_MODL_put_list_item(list, t);
  return list;
}

// A 12 x 8 rectangle in the plane z from x to x + 12 over y = 41 to 49,
// its corners parabolic arcs (quadratic Beziers about each corner from 3
// along one side to 3 along the other; area 90).
uf_list_p_t rounded_rectangle_at(double z, double x) {
  auto at = [&](double u, double v) { return Vec{x + u, 41 + v, z}; };
  return list_of({line(at(3, 0), at(9, 0)), bezier(at(9, 0), at(12, 0), at(12, 3)), line(at(12, 3), at(12, 5)),
                  bezier(at(12, 5), at(12, 8), at(9, 8)), line(at(9, 8), at(3, 8)),
                  bezier(at(3, 8), at(0, 8), at(0, 5)), line(at(0, 5), at(0, 3)),
                  bezier(at(0, 3), at(0, 0), at(3, 0))});
}

}  // namespace

// Profiles with arcs trimmed to planar faces of the 100 x 100 x 10 slab
// (a stadium of area 24 + 4 pi, extruded down z): from its plane up to the
// top face, from its plane back up to the top face when it starts inside
// the slab, between the top and the bottom (and subtracted from the slab),
// each also with its walls leaning in, up to the slanted top of a ramp
// with them leaning in, and refused where a face (level, or the slanted top
// of a ramp) crosses the plane it starts in; a whole circle up to the
// ramp's top, with its wall upright and leaning in; the stadium and the
// circle swept slanted to their plane up to the top face with their walls
// leaning out, and the stadium swept down the ramp's normal up to its top
// with them leaning in or out, the rectangle of parabolic corners with them
// leaning out (the sweep cut by the ramp's plane).
TEST_F(Nx_test, CurvedProfilesTrimmedToFaces) {
  const double pi = 3.14159265358979323846, area = 24 + 4 * pi;
  // Swept from s = a to b with its walls leaning in by 5 degrees: its
  // section at s the area less its rim (12 + 4 pi) times d = s tan 5 plus
  // pi d^2.
  const double t = std::tan(5 * pi / 180);
  auto tapered = [&](double a, double b) {
    return area * (b - a) - (12 + 4 * pi) * t * (b * b - a * a) / 2 + pi * t * t * (b * b * b - a * a * a) / 3;
  };
  // The stadium at z = 30 from x = 240, swept down with the taper up to the
  // ramp's top: at the depth s its section is the stadium of radius
  // R = 2 - s t about (243, 45) and half-length 3, of which the part left
  // of x = 400 - 10 s (u = 157 - 10 s from its middle) lies above the
  // ramp.  The part right of u: a circle's segment seg(e) =
  // R^2 acos(e / R) - e sqrt(R^2 - e^2) off a cap, a half disc and a
  // rectangle, or all less the other cap's segment.  Integrated over s
  // between the depths where u crosses 3 + R, 3, -3 and -3 - R.
  const double over_ramp = [&] {
    auto kept = [&](double s) {
      const double r = 2 - s * t, u = 157 - 10 * s, whole = 12 * r + pi * r * r;
      auto seg = [r](double e) { return r * r * std::acos(e / r) - e * std::sqrt(r * r - e * e); };
      const double right = u >= 3 + r ? 0 : u >= 3 ? seg(u - 3) : u >= -3 ? pi * r * r / 2 + (3 - u) * 2 * r
                           : u >= -3 - r ? whole - seg(-3 - u) : whole;
      return whole - right;
    };
    const double breaks[] = {0, 152 / (10 - t), 15.4, 16, 162 / (10 + t)};
    double sum = 0;
    for (int k = 0; k + 1 < 5; ++k) sum += gauss_legendre(kept, breaks[k], breaks[k + 1], 16);
    return sum;
  }();
  // The circle about the stadium's middle, radius R = 2 - s t at the depth
  // s, of which the part left of u (as above) lies above the ramp: whole
  // down to where u = R, then less its segment right of u until u = -R.
  const double circle_over_ramp = [&] {
    auto kept = [&](double s) {
      const double r = 2 - s * t, u = 157 - 10 * s;
      const double right = u >= r ? 0 : r * r * std::acos(u / r) - u * std::sqrt(r * r - u * u);
      return pi * r * r - right;
    };
    return gauss_legendre(kept, 0, 155 / (10 - t), 64) + gauss_legendre(kept, 155 / (10 - t), 159 / (10 + t), 64);
  }();
  // Swept down along a direction slanted to the profile's plane with the
  // walls leaning out by 5 degrees, to the top face 10 below it, which it
  // meets at s = 10 / 0.96 (slanted_taper.h): the stadium's pieces' and
  // the circle's tangents give V.
  const Vec slant{0.168, 0.224, -0.96};
  const slanted_taper::Point up{0.168, 0.224, 0.96};
  const double out = -5 * pi / 180, reach = 10 / 0.96;
  const double slanted_stadium = slanted_taper::smooth_volume(
      area,
      slanted_taper::line_mixed({0, 0, 0}, {6, 0, 0}, up, out) + slanted_taper::arc_mixed(2, -pi / 2, pi / 2, up, out) +
          slanted_taper::line_mixed({6, 4, 0}, {0, 4, 0}, up, out) +
          slanted_taper::arc_mixed(2, pi / 2, 3 * pi / 2, up, out),
      up, out, 0, reach);
  const double slanted_circle =
      slanted_taper::smooth_volume(4 * pi, slanted_taper::arc_mixed(2, 0, 2 * pi, up, out), up, out, 0, reach);
  const double corner[3] = {0, 0, 0};
  char l[] = "100", w[] = "100", h[] = "10";
  char* lengths[3] = {l, w, h};
  tag_t block = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
  const tag_t slab = body_of(block);
  const tag_t top = planar_face(slab, {0, 0, 10}, {0, 0, 1});
  const tag_t bottom = planar_face(slab, {0, 0, 0}, {0, 0, -1});
  ASSERT_NE(top, NULL_TAG);
  ASSERT_NE(bottom, NULL_TAG);
  // A ramp beside the slab, its top the plane z = 10 + (x - 200) / 10
  // over x = 200 to 300, reaching z = 13.8 to 14.8 under a stadium from
  // x = 240.
  tag_t ramp_top = NULL_TAG;
  {
    uf_list_p_t side = nullptr;
    UF_MODL_create_list(&side);
    const Vec c[4] = {{200, 0, 0}, {300, 0, 0}, {300, 0, 20}, {200, 0, 10}};
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t line{{c[k][0], c[k][1], c[k][2]}, {c[(k + 1) % 4][0], c[(k + 1) % 4][1], c[(k + 1) % 4][2]}};
      tag_t t = NULL_TAG;
      ASSERT_EQ(UF_CURVE_create_line(&line, &t), 0);
      UF_MODL_put_list_item(side, t);
    }
    char r0[] = "0", r1[] = "100", z0[] = "0", z1[] = "0";
    char* along[2] = {r0, r1};
    char* no_offsets[2] = {z0, z1};
    const double origin[3] = {0, 0, 0}, y[3] = {0, 1, 0};
    uf_list_p_t made = nullptr;
    ASSERT_EQ(UF_MODL_create_extrusion(side, nullptr, "0", along, no_offsets, origin, false, true, y, UF_NULLSIGN,
                                       &made),
              0);
    UF_MODL_delete_list(&side);
    tag_t ramp = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(made, 0, &ramp), 0);
    UF_MODL_delete_list(&made);
    const double s = std::sqrt(101.0);
    ramp_top = face_at(body_of(ramp), {250, 50, 15}, {-1 / s, 0, 10 / s});
    ASSERT_NE(ramp_top, NULL_TAG);
  }
  // The stadium at z = 30 from x = 240 swept down the ramp's normal (slanted
  // to its plane) with its walls leaning in, or out, by 5 degrees, and the
  // rectangle of parabolic corners there with them leaning out by 10
  // (spread wider than its poles' reach), 20 long: the closed form
  // (slanted_taper.h), and cut by the ramp's plane, square to the sweep,
  // keeping the part above it: what the sweep up to the ramp's top must be.
  const double root = std::sqrt(101.0);
  const Vec down_the_normal{1 / root, 0, -10 / root};
  double above_the_ramp[3] = {0, 0, 0};
  for (int lean = 0; lean < 3; ++lean) {
    namespace st = slanted_taper;
    const st::Point up{1 / root, 0, 10 / root};
    const char* taper = lean == 0 ? "5" : lean == 1 ? "-5" : "-10";
    const double in = std::atof(taper) * pi / 180;
    const double whole =
        lean < 2 ? st::smooth_volume(area,
                                     st::line_mixed({0, 0, 0}, {6, 0, 0}, up, in) +
                                         st::arc_mixed(2, -pi / 2, pi / 2, up, in) +
                                         st::line_mixed({6, 4, 0}, {0, 4, 0}, up, in) +
                                         st::arc_mixed(2, pi / 2, 3 * pi / 2, up, in),
                                     up, in, 0, 20)
                 : st::smooth_volume(
                       90,
                       st::line_mixed({3, 0, 0}, {9, 0, 0}, up, in) +
                           st::bezier_mixed({9, 0, 0}, {12, 0, 0}, {12, 3, 0}, up, in) +
                           st::line_mixed({12, 3, 0}, {12, 5, 0}, up, in) +
                           st::bezier_mixed({12, 5, 0}, {12, 8, 0}, {9, 8, 0}, up, in) +
                           st::line_mixed({9, 8, 0}, {3, 8, 0}, up, in) +
                           st::bezier_mixed({3, 8, 0}, {0, 8, 0}, {0, 5, 0}, up, in) +
                           st::line_mixed({0, 5, 0}, {0, 3, 0}, up, in) +
                           st::bezier_mixed({0, 3, 0}, {0, 0, 0}, {3, 0, 0}, up, in),
                       up, in, 0, 20);
    uf_list_p_t profile = lean < 2 ? stadium_at(30, 240) : rounded_rectangle_at(30, 240);
    char l0[] = "0", l1[] = "20", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0};
    uf_list_p_t made = nullptr;
    ASSERT_EQ(UF_MODL_create_extrusion(profile, nullptr, taper, limits, offsets, origin, false, true,
                                       down_the_normal.data(), UF_NULLSIGN, &made),
              0);
    UF_MODL_delete_list(&profile);
    tag_t swept = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(made, 0, &swept), 0);
    UF_MODL_delete_list(&made);
    EXPECT_NEAR(volume(body_of(swept)), whole, 1e-6 * whole);
    const double on[3] = {250, 50, 15}, normal[3] = {-1 / root, 0, 10 / root};
    tag_t plane = NULL_TAG, cut = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_fixed_dplane(on, normal, &plane), 0);
    ASSERT_EQ(UF_MODL_trim_body(body_of(swept), plane, 1, &cut), 0);
    above_the_ramp[lean] = volume(body_of(swept));
    EXPECT_LT(above_the_ramp[lean], whole - 1);
  }
  struct Case {
    const char* name;
    double x, z;  // of the profile
    const char* start;
    std::vector<tag_t> faces;
    int option;
    int sign;
    int status;
    double volume;  // of the feature's body
    const char* taper = "0";
    bool circle = false;
    Vec direction = {0, 0, -1};
    bool rounded = false;
  } cases[] = {
      {"up to the top face", 40, 20, "0", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0, area * 10},
      {"up to the top face, slanted, tapered out", 40, 20, "0", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0,
       slanted_stadium, "-5", false, slant},
      {"a whole circle up to the top face, slanted, tapered out", 40, 20, "0", {top}, UF_MODL_TRIM_TO_FACE,
       UF_NULLSIGN, 0, slanted_circle, "-5", true, slant},
      {"up to the top face, tapered", 40, 20, "0", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0, tapered(0, 10), "5"},
      {"up to the top face from a start moved, tapered", 40, 20, "-3", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0,
       tapered(-3, 10), "5"},
      {"between the top and the bottom, tapered", 40, 20, "0", {bottom, top}, UF_MODL_TRIM_BETWEEN_FACES,
       UF_NULLSIGN, 0, tapered(10, 20), "5"},
      {"the ramp's top, tapered", 240, 30, "0", {ramp_top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0, over_ramp, "5"},
      {"the ramp's top square to a slanted sweep, tapered", 240, 30, "0", {ramp_top}, UF_MODL_TRIM_TO_FACE,
       UF_NULLSIGN, 0, above_the_ramp[0], "5", false, down_the_normal},
      {"the ramp's top square to a slanted sweep, tapered out", 240, 30, "0", {ramp_top}, UF_MODL_TRIM_TO_FACE,
       UF_NULLSIGN, 0, above_the_ramp[1], "-5", false, down_the_normal},
      {"a rectangle of parabolic corners up to the ramp's top square to a slanted sweep, tapered out", 240, 30, "0",
       {ramp_top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0, above_the_ramp[2], "-10", false, down_the_normal, true},
      // The plane z = 14.3 under the circle's centre at x = 243.
      {"a whole circle up to the ramp's top", 240, 30, "0", {ramp_top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0,
       4 * pi * 15.7, "0", true},
      {"a whole circle up to the ramp's top, tapered", 240, 30, "0", {ramp_top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN,
       0, circle_over_ramp, "5", true},
      {"up to the top face from inside the slab", 40, 4, "0", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0,
       area * 6},
      {"up to the top face from a start moved", 40, 20, "-3", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN, 0,
       area * 13},
      {"between the top and the bottom", 40, 20, "0", {bottom, top}, UF_MODL_TRIM_BETWEEN_FACES, UF_NULLSIGN, 0,
       area * 10},
      {"the top face through the start", 40, 10, "0", {top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN,
       UF_MODL_ERR_NOT_EVALUATED, 0},
      {"the ramp's top through the start", 240, 14, "0", {ramp_top}, UF_MODL_TRIM_TO_FACE, UF_NULLSIGN,
       UF_MODL_ERR_NOT_EVALUATED, 0},
      // Last: it changes the slab.
      {"between the top and the bottom, subtracted", 40, 20, "0", {top, bottom}, UF_MODL_TRIM_BETWEEN_FACES,
       UF_NEGATIVE, 0, 100000 - area * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> faces = c.faces;
    UF_MODL_SWEEP_TRIM_object_t trim{faces.data(), static_cast<int>(faces.size()), c.option, 0, nullptr};
    uf_list_p_t profile = c.rounded ? rounded_rectangle_at(c.z, c.x)
                          : c.circle ? circle_at(c.z, c.x)
                                     : stadium_at(c.z, c.x);
    char l0[8], l1[] = "50", o0[] = "0", o1[] = "0";
    std::snprintf(l0, sizeof l0, "%s", c.start);
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0};
    uf_list_p_t features = nullptr;
    const int before = count(part, UF_feature_type);
    const int status = UF_MODL_create_extrusion(profile, &trim, c.taper, limits, offsets, origin, false, true,
                                                c.direction.data(), c.sign, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, c.status);
    if (status != 0) {
      EXPECT_EQ(count(part, UF_feature_type), before);
      continue;
    }
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    if (c.sign != UF_NULLSIGN) {
      EXPECT_EQ(body_of(feature), slab);
    }
    EXPECT_NEAR(volume(body_of(feature)), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body_of(feature)), 0);
  }
}

// A 10 x 10 square in z = 30 over x = 240 to 250, y = 40 to 50, swept down
// with its walls leaning in by 5 degrees up to the slanted top of a ramp,
// z = 10 + (x - 200) / 10: at the depth s its section runs from 240 + t s
// to 250 - t s in x (t = tan 5) and is 10 - 2 t s wide in y, cut where the
// ramp lies at x = 400 - 10 s: whole down to s1 = 150 / (10 - t), then cut
// until nothing is left at s2 = 160 / (10 + t).  Between the ramp's top and
// its bottom (z = 0, s = 30), given either way round, it is the whole
// tapered run to s = 30 less that; a ramp's top through the start is
// refused.
TEST_F(Nx_test, TaperedSquaresTrimmedToASlantedFace) {
  const double t = std::tan(5 * M_PI / 180);
  // The integral of (10 - 2 t s)(f0 + f1 s) over s from a to b (Simpson's
  // rule, exact for cubics).
  auto run = [t](double a, double b, double f0, double f1) {
    auto f = [&](double s) { return (10 - 2 * t * s) * (f0 + f1 * s); };
    return (b - a) / 6 * (f(a) + 4 * f((a + b) / 2) + f(b));
  };
  const double s1 = 150 / (10 - t), s2 = 160 / (10 + t);
  const double above = run(0, s1, 10, -2 * t) + run(s1, s2, 160, -(10 + t));
  const double inside = run(0, 30, 10, -2 * t) - above;
  tag_t ramp_top = NULL_TAG, ramp_bottom = NULL_TAG;
  {
    uf_list_p_t side = nullptr;
    UF_MODL_create_list(&side);
    const Vec c[4] = {{200, 0, 0}, {300, 0, 0}, {300, 0, 20}, {200, 0, 10}};
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t line{{c[k][0], c[k][1], c[k][2]}, {c[(k + 1) % 4][0], c[(k + 1) % 4][1], c[(k + 1) % 4][2]}};
      tag_t e = NULL_TAG;
      ASSERT_EQ(UF_CURVE_create_line(&line, &e), 0);
      UF_MODL_put_list_item(side, e);
    }
    char r0[] = "0", r1[] = "100", z0[] = "0", z1[] = "0";
    char* along[2] = {r0, r1};
    char* no_offsets[2] = {z0, z1};
    const double origin[3] = {0, 0, 0}, y[3] = {0, 1, 0};
    uf_list_p_t made = nullptr;
    ASSERT_EQ(UF_MODL_create_extrusion(side, nullptr, "0", along, no_offsets, origin, false, true, y, UF_NULLSIGN,
                                       &made),
              0);
    UF_MODL_delete_list(&side);
    tag_t ramp = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(made, 0, &ramp), 0);
    UF_MODL_delete_list(&made);
    const double s = std::sqrt(101.0);
    ramp_top = face_at(body_of(ramp), {250, 50, 15}, {-1 / s, 0, 10 / s});
    ASSERT_NE(ramp_top, NULL_TAG);
    ramp_bottom = face_at(body_of(ramp), {250, 50, 0}, {0, 0, -1});
    ASSERT_NE(ramp_bottom, NULL_TAG);
  }
  struct Case {
    const char* name;
    double z;  // of the profile
    std::vector<tag_t> faces;
    int option;
    int status;
    double volume;
  } cases[] = {
      {"up to the ramp's top", 30, {ramp_top}, UF_MODL_TRIM_TO_FACE, 0, above},
      {"between the ramp's top and its bottom", 30, {ramp_top, ramp_bottom}, UF_MODL_TRIM_BETWEEN_FACES, 0, inside},
      {"between the ramp's bottom and its top", 30, {ramp_bottom, ramp_top}, UF_MODL_TRIM_BETWEEN_FACES, 0, inside},
      {"the ramp's top through the start", 14.5, {ramp_top}, UF_MODL_TRIM_TO_FACE, UF_MODL_ERR_NOT_EVALUATED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> faces = c.faces;
    UF_MODL_SWEEP_TRIM_object_t trim{faces.data(), static_cast<int>(faces.size()), c.option, 0, nullptr};
    uf_list_p_t profile = square_at(c.z, 240);
    char l0[] = "0", l1[] = "50", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1};
    uf_list_p_t features = nullptr;
    const int before = count(part, UF_feature_type);
    const int status = UF_MODL_create_extrusion(profile, &trim, "5", limits, offsets, origin, false, true, down,
                                                UF_NULLSIGN, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, c.status);
    if (status != 0) {
      EXPECT_EQ(count(part, UF_feature_type), before);
      continue;
    }
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    EXPECT_NEAR(volume(body_of(feature)), c.volume, 1e-9 * c.volume);
    EXPECT_EQ(faults(body_of(feature)), 0);
  }
}

namespace {

std::vector<tag_t> feature_faces(tag_t feature) {
  uf_list_p_t faces = nullptr;
  EXPECT_EQ(UF_MODL_ask_feat_faces(feature, &faces), 0);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  std::vector<tag_t> tags(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) UF_MODL_ask_list_item(faces, k, &tags[static_cast<std::size_t>(k)]);
  UF_MODL_delete_list(&faces);
  return tags;
}

}  // namespace

// A trimmed extrusion follows the faces it is trimmed to: the slab's height
// "bh" edited from 10 to 15 and the part updated, a 10 x 10 square (or a
// circle of radius 4) at z = 20 extruded down from its plane is made again
// up to the slab's top as it is then, or between its bottom and top, with
// its walls leaning in or not, on a body of its own or subtracted from the
// slab, also in a part saved and opened again; a second update changes
// nothing.  A face gone from the slab (its top cut away) refuses an edit of
// the extrusion with the part as it was.
TEST_F(Nx_test, ATrimmedExtrusionFollowsTheFacesItIsTrimmedTo) {
  const double t = std::tan(5 * M_PI / 180);
  // The square swept down with its walls leaning in by 5 degrees from s = a
  // to b: its section (10 - 2 t s)^2.
  auto tapered = [t](double a, double b) {
    return (std::pow(10 - 2 * t * a, 3) - std::pow(10 - 2 * t * b, 3)) / (6 * t);
  };
  struct Case {
    const char* name;
    bool top_only;  // up to the top, else between the bottom and the top
    int sign;
    const char* taper;
    bool circle;
    bool reopen;
    double before, after;  // of the extrusion's body
  } cases[] = {
      {"up to the top", true, UF_NULLSIGN, "0", false, false, 100 * 10, 100 * 5},
      {"between the bottom and the top", false, UF_NULLSIGN, "0", false, false, 100 * 10, 100 * 15},
      {"up to the top, tapered", true, UF_NULLSIGN, "5", false, false, tapered(0, 10), tapered(0, 5)},
      {"between the bottom and the top, tapered", false, UF_NULLSIGN, "5", false, false, tapered(10, 20),
       tapered(5, 20)},
      {"a circle up to the top", true, UF_NULLSIGN, "0", true, false, M_PI * 16 * 10, M_PI * 16 * 5},
      {"up to the top, opened again", true, UF_NULLSIGN, "0", false, true, 100 * 10, 100 * 5},
      {"between the bottom and the top, subtracted", false, UF_NEGATIVE, "0", false, false, 100000 - 1000,
       150000 - 1500},
      {"between the bottom and the top, subtracted, opened again", false, UF_NEGATIVE, "0", false, true,
       100000 - 1000, 150000 - 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const double corner[3] = {0, 0, 0};
    char l[] = "100", w[] = "100", h[] = "bh=10";
    char* lengths[3] = {l, w, h};
    tag_t block = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
    const tag_t slab = body_of(block);
    std::vector<tag_t> faces = {planar_face(slab, {0, 0, 10}, {0, 0, 1})};
    if (!c.top_only) faces.insert(faces.begin(), planar_face(slab, {0, 0, 0}, {0, 0, -1}));
    for (tag_t f : faces) ASSERT_NE(f, NULL_TAG);
    UF_MODL_SWEEP_TRIM_object_t trim{faces.data(), static_cast<int>(faces.size()),
                                     c.top_only ? UF_MODL_TRIM_TO_FACE : UF_MODL_TRIM_BETWEEN_FACES, 0, nullptr};
    uf_list_p_t profile = c.circle ? nullptr : square_at(20);
    if (c.circle) {
      double matrix[9];
      const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      ASSERT_EQ(UF_MTX3_initialize(x, y, matrix), 0);
      UF_CURVE_arc_t arc{};
      ASSERT_EQ(UF_CSYS_create_matrix(matrix, &arc.matrix_tag), 0);
      arc.end_angle = 2 * M_PI;
      arc.arc_center[0] = arc.arc_center[1] = 45;
      arc.arc_center[2] = 20;
      arc.radius = 4;
      tag_t circle = NULL_TAG;
      ASSERT_EQ(UF_CURVE_create_arc(&arc, &circle), 0);
      profile = list_of({circle});
    }
    char l0[] = "0", l1[] = "50", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1};
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_create_extrusion(profile, &trim, c.taper, limits, offsets, origin, false, true, down, c.sign,
                                       &features),
              0);
    UF_MODL_delete_list(&profile);
    tag_t extrusion = only(&features);
    if (c.reopen) {
      ASSERT_EQ(reopen_part(file(c.name), &part), 0);
      extrusion = last_feature(part, "EXTRUDED");
      ASSERT_NE(extrusion, NULL_TAG);
    }
    const tag_t body = body_of(extrusion);
    EXPECT_NEAR(volume(body), c.before, 1e-6 * c.before);
    ASSERT_EQ(UF_MODL_edit_exp("bh=15"), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), c.after, 1e-6 * c.after);
    EXPECT_EQ(faults(body), 0);
    EXPECT_EQ(body_of(extrusion), body);
    // An update with nothing edited makes nothing again.
    const std::vector<tag_t> before = feature_faces(extrusion);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_EQ(feature_faces(extrusion), before);
    EXPECT_NEAR(volume(body), c.after, 1e-6 * c.after);
    // The slab's height again: the extrusion follows the same faces back.
    ASSERT_EQ(UF_MODL_edit_exp("bh=10"), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), c.before, 1e-6 * c.before);
  }
}

TEST_F(Nx_test, AnExtrusionWhoseTrimFaceIsGoneRefusesAnEdit) {
  const tag_t block = nx_feature_support::block({0, 0, 0}, 100, 100, 10);
  const tag_t slab = body_of(block);
  std::vector<tag_t> faces = {planar_face(slab, {0, 0, 10}, {0, 0, 1})};
  ASSERT_NE(faces[0], NULL_TAG);
  UF_MODL_SWEEP_TRIM_object_t trim{faces.data(), 1, UF_MODL_TRIM_TO_FACE, 0, nullptr};
  uf_list_p_t profile = square_at(20);
  char l0[] = "e0=0", l1[] = "50", o0[] = "0", o1[] = "0";
  char* limits[2] = {l0, l1};
  char* offsets[2] = {o0, o1};
  const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1};
  uf_list_p_t features = nullptr;
  ASSERT_EQ(UF_MODL_create_extrusion(profile, &trim, "0", limits, offsets, origin, false, true, down, UF_NULLSIGN,
                                     &features),
            0);
  UF_MODL_delete_list(&profile);
  const tag_t extrusion = only(&features);
  const tag_t body = body_of(extrusion);
  EXPECT_NEAR(volume(body), 1000, 1e-6 * 1000);
  // The slab's top cut away down to z = 8: its top face is gone.
  ASSERT_EQ(UF_MODL_active_part(slab, 0), 0);
  ASSERT_NE(nx_feature_support::block({-10, -10, 8}, 120, 120, 10, UF_NEGATIVE), NULL_TAG);
  EXPECT_NEAR(volume(slab), 80000, 1e-6 * 80000);
  ASSERT_EQ(UF_MODL_edit_exp("e0=-2"), 0);
  EXPECT_EQ(UF_MODL_update(), UF_ERR_BAD_TAG);
  EXPECT_EQ(right_side(part, "e0"), "0") << "the edit put back";
  EXPECT_NEAR(volume(body), 1000, 1e-6 * 1000);
  EXPECT_NEAR(volume(slab), 80000, 1e-6 * 80000);
}

// A part saved before trimmed extrusions kept their faces (its extrusion's
// data without the faces' count and tags after the plane) opens and reads
// back as trimmed; its plane stays as it was made, and an edit of its own
// start still makes it again up to that plane.
TEST_F(Nx_test, ATrimmedExtrusionOfAPartSavedBeforeKeepsItsPlane) {
  char l[] = "100", w[] = "100", h[] = "bh=10";
  char* lengths[3] = {l, w, h};
  const double corner[3] = {0, 0, 0};
  tag_t block = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
  std::vector<tag_t> faces = {planar_face(body_of(block), {0, 0, 10}, {0, 0, 1})};
  ASSERT_NE(faces[0], NULL_TAG);
  UF_MODL_SWEEP_TRIM_object_t trim{faces.data(), 1, UF_MODL_TRIM_TO_FACE, 0, nullptr};
  uf_list_p_t profile = square_at(20);
  char l0[] = "e0=0", l1[] = "50", o0[] = "0", o1[] = "0";
  char* limits[2] = {l0, l1};
  char* offsets[2] = {o0, o1};
  const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1};
  uf_list_p_t features = nullptr;
  ASSERT_EQ(UF_MODL_create_extrusion(profile, &trim, "0", limits, offsets, origin, false, true, down, UF_NULLSIGN,
                                     &features),
            0);
  UF_MODL_delete_list(&profile);
  UF_MODL_delete_list(&features);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  // The extrusion's data as parts saved before kept it: the face's count
  // and tag before the two limits taken out.
  std::ifstream in(file("part"), std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  in.close();
  std::istringstream lines(whole.str());
  std::string text, line;
  int changed = 0;
  while (std::getline(lines, line)) {
    if (line.find(" feature ") != std::string::npos && line.find("EXTRUDED") != std::string::npos) {
      std::vector<std::string> words;
      std::istringstream split(line);
      for (std::string word; split >> word;) words.push_back(word);
      for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].size() < 2 || words[k][0] != 'r' || !std::isdigit(static_cast<unsigned char>(words[k][1])))
          continue;
        const std::size_t n = std::stoul(words[k].substr(1));
        ASSERT_GE(n, 4u);
        ASSERT_EQ(words[k + n - 3], "1") << "one face";
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k + n - 3),
                    words.begin() + static_cast<std::ptrdiff_t>(k + n - 1));
        words[k] = "r" + std::to_string(n - 2);
        ++changed;
        break;
      }
      line.clear();
      for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    }
    text += line + "\n";
  }
  ASSERT_EQ(changed, 1);
  std::ofstream(file("part"), std::ios::binary) << text;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  const tag_t extrusion = last_feature(part, "EXTRUDED");
  ASSERT_NE(extrusion, NULL_TAG);
  const tag_t body = body_of(extrusion);
  EXPECT_NEAR(volume(body), 1000, 1e-6 * 1000);
  int n = 0;
  tag_t* objects = nullptr;
  UF_MODL_SWEEP_TRIM_object_t* trim_read = nullptr;
  char *taper = nullptr, *got_limits[2] = {nullptr, nullptr}, *got_offsets[2] = {nullptr, nullptr};
  double region[3], along[3];
  logical region_set = true, solid = false;
  ASSERT_EQ(UF_MODL_ask_extrusion(extrusion, &n, &objects, &trim_read, &taper, got_limits, got_offsets, region,
                                  &region_set, &solid, along),
            0);
  ASSERT_NE(trim_read, nullptr);
  EXPECT_EQ(trim_read->sign, UF_MODL_TRIM_TO_FACE);
  UF_MODL_free_sweep_trim(trim_read);
  UF_free(objects);
  for (char* t : {taper, got_limits[0], got_limits[1], got_offsets[0], got_offsets[1]}) UF_free(t);
  ASSERT_EQ(UF_MODL_edit_exp("bh=15"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  EXPECT_NEAR(volume(body), 1000, 1e-6 * 1000) << "the plane as made";
  ASSERT_EQ(UF_MODL_edit_exp("e0=-5"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  EXPECT_NEAR(volume(body), 1500, 1e-6 * 1500);
  EXPECT_EQ(faults(body), 0);
}
