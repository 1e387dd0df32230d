// Tubes and sweeps along a straight guide line: their solids, feature
// kinds and expressions, and what the layer refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

// A 10 x 10 square in the xy plane.
std::vector<tag_t> square() {
  return {line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {10, 10, 0}), line({10, 10, 0}, {0, 10, 0}),
          line({0, 10, 0}, {0, 0, 0})};
}

}  // namespace

// A tube along a line: a cylinder of the outer diameter over the line's
// length, standing on its start, its diameters expressions of the feature.
TEST_F(Nx_test, TubeAlongALine) {
  uf_list_p_t path = list_of({line({5, 0, 0}, {5, 0, 40})});
  char outer[] = "dia=6", inner[] = "0";
  char* limits[2] = {outer, inner};
  uf_list_p_t features = nullptr;
  ASSERT_EQ(UF_MODL_create_tube(path, limits, UF_NULLSIGN, &features), 0);
  UF_MODL_delete_list(&path);
  const tag_t tube = only(&features);
  // NX's swept feature named as a cable.
  EXPECT_EQ(name_of(tube).substr(0, 6), "CABLE(");
  char* type = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_type(tube, &type), 0);
  EXPECT_STREQ(type, "SWP104");
  UF_free(type);
  Vec centre;
  EXPECT_NEAR(volume(body_of(tube), &centre), M_PI * 9 * 40, 1e-6 * M_PI * 9 * 40);
  EXPECT_NEAR(centre[0], 5, 1e-6);
  EXPECT_NEAR(centre[2], 20, 1e-6);
  EXPECT_EQ(faults(body_of(tube)), 0);
  char* left = nullptr;
  char* right = nullptr;
  tag_t dia = NULL_TAG;
  ASSERT_EQ(UF_MODL_dissect_exp_string("dia=6", &left, &right, &dia), 0);
  UF_free(left);
  UF_free(right);
  EXPECT_NE(dia, NULL_TAG);
}

// Tubes along chains of lines and arcs, hollow or not, through Open
// CASCADE's pipe: the disc swept along the chain (a curve given backwards
// is turned to continue it).
TEST_F(Nx_test, TubesAlongChains) {
  UF_CURVE_arc_t data{};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &data.matrix_tag), 0);
  data.end_angle = M_PI;
  data.radius = 10;
  tag_t arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&data, &arc), 0);  // (10, 0, 0) to (-10, 0, 0) about z
  struct Case {
    const char* name;
    std::vector<tag_t> path;
    const char* inner;
    double volume;
  };
  const std::vector<Case> cases = {
      {"hollow line", {line({0, 0, 0}, {10, 0, 0})}, "2", M_PI * 3 * 10},
      {"two lines, the second backwards", {line({0, 5, 0}, {10, 5, 0}), line({20, 5, 0}, {10, 5, 0})}, "0", M_PI * 4 * 20},
      {"half circle", {arc}, "0", M_PI * 4 * 10 * M_PI},
      {"line then arc", {line({10, -20, 0}, {10, 0, 0}), arc}, "0", M_PI * 4 * (20 + 10 * M_PI)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uf_list_p_t path = list_of(c.path);
    std::string o = "4", i = c.inner;
    char* limits[2] = {o.data(), i.data()};
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_create_tube(path, limits, UF_NULLSIGN, &features), 0);
    UF_MODL_delete_list(&path);
    const tag_t tube = only(&features);
    EXPECT_NEAR(volume(body_of(tube)), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body_of(tube)), 0);
  }
}

// What the layer refuses, nothing made.
TEST_F(Nx_test, TubesTheLayerRefuses) {
  const tag_t a = line({0, 0, 0}, {10, 0, 0}), apart = line({20, 0, 0}, {30, 0, 0});
  struct Case {
    std::vector<tag_t> path;
    const char* outer;
    const char* inner;
    int sign;
    int status;
  };
  const std::vector<Case> cases = {
      {{a, apart}, "4", "0", UF_NULLSIGN, UF_ERR_BAD_VALUE},
      {{a}, "4", "0", UF_POSITIVE, UF_ERR_BAD_VALUE},
      {{a}, "4", "5", UF_NULLSIGN, UF_ERR_BAD_VALUE},
      {{}, "4", "0", UF_NULLSIGN, UF_ERR_BAD_VALUE},
  };
  const int bodies = count(part, UF_solid_type);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    uf_list_p_t path = list_of(c.path);
    std::string o = c.outer, i = c.inner;
    char* limits[2] = {o.data(), i.data()};
    uf_list_p_t features = nullptr;
    EXPECT_EQ(UF_MODL_create_tube(path, limits, c.sign, &features), c.status);
    EXPECT_EQ(features, nullptr);
    UF_MODL_delete_list(&path);
  }
  EXPECT_EQ(count(part, UF_solid_type), bodies);
}

// A square swept along a line: the sweep along the guide and the free-form
// sweep both make the prism of the square over the line's length.
TEST_F(Nx_test, SweepsAlongALine) {
  const std::vector<tag_t> section = square();
  const tag_t guide = line({0, 0, 0}, {0, 0, 25});
  uf_list_p_t curves = list_of(section), path = list_of({guide});
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  const double region[3] = {0, 0, 0};
  uf_list_p_t features = nullptr;
  ASSERT_EQ(UF_MODL_create_extrusion_path1(curves, nullptr, offsets, region, false, true, path, 0, UF_NULLSIGN,
                                           &features),
            0);
  const tag_t along = only(&features);
  EXPECT_EQ(name_of(along).substr(0, 12), "SWEEP_GUIDE(");
  EXPECT_NEAR(volume(body_of(along)), 2500, 1e-6 * 2500);
  UF_MODL_delete_list(&curves);
  UF_MODL_delete_list(&path);

  UF_STRING_t guides, sections;
  UF_MODL_create_string_list(1, 1, &guides);
  guides.string[0] = 1;
  guides.dir[0] = 1;
  guides.id[0] = guide;
  UF_MODL_create_string_list(1, 4, &sections);
  sections.string[0] = 4;
  sections.dir[0] = 1;
  for (int k = 0; k < 4; ++k) sections.id[k] = section[static_cast<std::size_t>(k)];
  const UF_METHOD_t orientation{2, 0, {0, 0, 1}, NULL_TAG}, scaling{1, 0, {1, 0, 0}, NULL_TAG};
  const int alignment = 1, inter = 2, body_type = 1;
  const double tol[3] = {0.01, 0.01, 0.01};
  tag_t sweep = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter, &body_type,
                                 UF_NULLSIGN, tol, &sweep),
            0);
  EXPECT_EQ(name_of(sweep).substr(0, 6), "SWEEP(");
  EXPECT_NEAR(volume(body_of(sweep)), 2500, 1e-6 * 2500);
  // A sheet body type and a guide of two curves are refused.
  const int sheet = 0;
  EXPECT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter, &sheet,
                                 UF_NULLSIGN, tol, &sweep),
            UF_ERR_BAD_VALUE);
  EXPECT_EQ(sweep, NULL_TAG);
  UF_MODL_free_string_list(&guides);
  UF_MODL_free_string_list(&sections);
  EXPECT_EQ(guides.id, nullptr);
}

// A 10 x 10 square standing on the x axis swept a quarter turn along an
// arc of radius 25 about z: the quarter ring of Pappus, along the guide and
// free-form with the binormal z kept; an open section is refused.
TEST_F(Nx_test, SweepsAlongAnArc) {
  UF_CURVE_arc_t data{};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &data.matrix_tag), 0);
  data.end_angle = M_PI / 2;
  data.radius = 25;
  tag_t arc = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&data, &arc), 0);
  const std::vector<tag_t> section = {line({20, 0, 0}, {30, 0, 0}), line({30, 0, 0}, {30, 0, 10}),
                                      line({30, 0, 10}, {20, 0, 10}), line({20, 0, 10}, {20, 0, 0})};
  const double ring = 100 * 25 * M_PI / 2;
  uf_list_p_t curves = list_of(section), path = list_of({arc});
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  const double region[3] = {0, 0, 0};
  uf_list_p_t features = nullptr;
  ASSERT_EQ(UF_MODL_create_extrusion_path1(curves, nullptr, offsets, region, false, true, path, 0, UF_NULLSIGN,
                                           &features),
            0);
  const tag_t along = only(&features);
  EXPECT_EQ(name_of(along).substr(0, 12), "SWEEP_GUIDE(");
  EXPECT_NEAR(volume(body_of(along)), ring, 1e-6 * ring);
  EXPECT_EQ(faults(body_of(along)), 0);
  UF_MODL_delete_list(&curves);

  UF_STRING_t guides, sections;
  UF_MODL_create_string_list(1, 1, &guides);
  guides.string[0] = 1;
  guides.dir[0] = 1;
  guides.id[0] = arc;
  UF_MODL_create_string_list(1, 4, &sections);
  sections.string[0] = 4;
  sections.dir[0] = 1;
  for (int k = 0; k < 4; ++k) sections.id[k] = section[static_cast<std::size_t>(k)];
  const UF_METHOD_t orientation{2, 0, {0, 0, 2}, NULL_TAG}, scaling{1, 0, {1, 0, 0}, NULL_TAG};
  const int alignment = 1, inter = 2, body_type = 1;
  const double tol[3] = {0.01, 0.01, 0.01};
  tag_t sweep = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter, &body_type,
                                 UF_NULLSIGN, tol, &sweep),
            0);
  EXPECT_EQ(name_of(sweep).substr(0, 6), "SWEEP(");
  EXPECT_NEAR(volume(body_of(sweep)), ring, 1e-6 * ring);
  EXPECT_EQ(faults(body_of(sweep)), 0);
  // Three sides of the square do not close.
  sections.string[0] = 3;
  EXPECT_EQ(UF_MODL_create_sweep(&guides, &sections, nullptr, &orientation, &scaling, &alignment, &inter, &body_type,
                                 UF_NULLSIGN, tol, &sweep),
            UF_ERR_BAD_VALUE);
  EXPECT_EQ(sweep, NULL_TAG);
  UF_MODL_free_string_list(&guides);
  UF_MODL_free_string_list(&sections);
  UF_MODL_delete_list(&path);
}

// A half disc of radius 2 standing on the x axis at the arc's start (its
// diameter along z at x = 25, bulging out) swept a quarter turn along an
// arc of radius 25 about z: Pappus, the disc's half area times the quarter
// turn of its centroid at 25 + 8 / (3 pi); a whole circle of radius 2
// about the start gives the quarter torus; a half disc that does not close
// is refused.
TEST_F(Nx_test, SweepsOfSectionsWithArcsAlongAnArc) {
  UF_CURVE_arc_t data{};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &data.matrix_tag), 0);
  data.end_angle = M_PI / 2;
  data.radius = 25;
  tag_t guide = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&data, &guide), 0);
  // Arcs in the plane y = 0 about (25, 0, 0): x and z its axes.
  auto arc = [](double a0, double a1) {
    UF_CURVE_arc_t a{};
    const double xz[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    EXPECT_EQ(UF_CSYS_create_matrix(xz, &a.matrix_tag), 0);
    a.start_angle = a0;
    a.end_angle = a1;
    a.arc_center[0] = 25;
    a.radius = 2;
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_arc(&a, &t), 0);
    return t;
  };
  struct Case {
    const char* name;
    std::vector<tag_t> section;
    int status;
    double volume;
  } cases[] = {
      {"half disc", {arc(-M_PI / 2, M_PI / 2), line({25, 0, 2}, {25, 0, -2})}, 0,
       2 * M_PI * (25 + 8 / (3 * M_PI)) * M_PI / 2},
      {"whole circle", {arc(0, 2 * M_PI)}, 0, 4 * M_PI * 25 * M_PI / 2},
      {"half disc without its diameter", {arc(-M_PI / 2, M_PI / 2)}, UF_ERR_BAD_VALUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uf_list_p_t curves = list_of(c.section), path = list_of({guide});
    char zero[] = "0";
    char* offsets[2] = {zero, zero};
    const double region[3] = {0, 0, 0};
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_create_extrusion_path1(curves, nullptr, offsets, region, false, true, path, 0, UF_NULLSIGN,
                                             &features),
              c.status);
    UF_MODL_delete_list(&curves);
    UF_MODL_delete_list(&path);
    if (c.status != 0) continue;
    const tag_t along = only(&features);
    EXPECT_NEAR(volume(body_of(along)), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body_of(along)), 0);
  }
}
