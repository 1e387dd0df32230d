// Contours and profiles of primitives brought into NX, and prisms as
// extrusions: plain lengths, limit planes, a trimmed subtraction with its
// retries, the sheet retry and the B-rep route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/sketch_records.h"
#include "geometry/eval/curve_eval.h"
#include "nx/writer/features/contours_ug.h"
#include "geometry/primitives/prism_sweep.h"
#include "nx/writer/features/csg_primitives.h"
#include "nx/writer/replay/csg_replay.h"
#include "nx/writer/features/feature_faces_ug.h"
#include "nx/writer/features/prisms_ug.h"
#include "nx/writer/features/sketches_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/nx_csg_sample.h"
#include "tests/support/program_runs.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/scoped_env.h"

namespace {

namespace pf = primitive_fixtures;
constexpr double kPi = 3.14159265358979323846;

class Prisms_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    progress_switches.info = progress_switches.errors = progress_switches.warnings = 1;
  }
  void TearDown() override {
    reset_nx_write_state();
    Nx_geometry_test::TearDown();
  }
  Test_block b;
};

double volume_of(const std::vector<tag_t>& bodies) {
  if (bodies.empty()) return -1;
  double props[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1.0, 1, acc, props, stats) != 0)
    return -1;
  return props[1] * 1000.0;
}

void expect_volume(const std::vector<tag_t>& bodies, double expected) {
  EXPECT_NEAR(volume_of(bodies), expected, 1e-6 * expected);
}

std::string name_of(tag_t object) {
  char name[UF_OBJ_NAME_LEN + 1] = "";
  UF_OBJ_ask_name(object, name);
  return name;
}

int add_prot(Test_block& b, int type, pf::P3 p1, pf::P3 p2, double v1, double v2, double v3 = 0) {
  if (b.block()->num_ents == 0) b.add_empty();
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, type);
  FEATURE_INFO* info = create_feature_info(0);
  solid->primitive = create_prot(GCO_PSOL_MODE, info, p1.data(), p2.data(), v1, nullptr, v2, nullptr, v3, nullptr);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, solid);
}

int add_block(Test_block& b, pf::P3 origin, pf::P3 lengths) {
  if (b.block()->num_ents == 0) b.add_empty();
  PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_PPIPED);
  const char* exprs[3] = {nullptr, nullptr, nullptr};
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  FEATURE_INFO* info = create_feature_info(0);
  solid->primitive = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x, y, z, lengths.data(), exprs);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, solid);
}

PLSWP& prism_record(Test_block& b, int id) {
  return *static_cast<PLSWP*>(static_cast<PRIMSOL*>(b.slots()[id].entity)->primitive);
}

// A prism of the rectangle [x0, x0 + a] x [y0, y0 + c] at height z, swept
// along the direction from start to end (limit texts none).
int add_box_prism(Test_block& b, double a, double c, double z, pf::P3 direction, double start, double end,
                  int mode = 1, pf::P3 corner = {0, 0, 0}) {
  if (b.block()->num_ents == 0) b.add_empty();
  const double x0 = corner[0], y0 = corner[1];
  const std::vector<int> curves =
      pf::add_polygon(b, {{x0, y0, z}, {x0 + a, y0, z}, {x0 + a, y0 + c, z}, {x0, y0 + c, z}});
  const int id = pf::add_prism(b, {pf::Contour_solid{{curves}}}, {0, 0, z, 1, 0, 0, 0, 1, 0}, direction, start, end, mode);
  PLSWP& p = prism_record(b, id);
  gco_free_and_null(p.limit1_expr);
  gco_free_and_null(p.limit2_expr);
  return id;
}

// The feature information of the prism replaced: limit entities with
// their kind codes, and the second list of reference faces.
void set_finfo(PLSWP& p, const std::vector<int>& limits, const std::vector<int>& kinds,
               const std::vector<int>& faces = {}) {
  free_feature_info(&p.finfo);
  const double zero[3] = {0, 0, 0};
  p.finfo = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, static_cast<int>(limits.size()),
                                limits.empty() ? nullptr : limits.data(), kinds.empty() ? nullptr : kinds.data(), zero,
                                zero, zero, 0, nullptr, static_cast<int>(faces.size()),
                                faces.empty() ? nullptr : faces.data());
}

int add_plane(Test_block& b, pf::P3 origin, pf::P3 normal, pf::P3 u) {
  PLANE* plane = static_cast<PLANE*>(gco_calloc(1, sizeof(PLANE)));
  plane->record_type = 22;
  plane->a = normal[0];
  plane->b = normal[1];
  plane->c = normal[2];
  plane->d = -(normal[0] * origin[0] + normal[1] * origin[1] + normal[2] * origin[2]);
  const pf::P3 v = {normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
                    normal[0] * u[1] - normal[1] * u[0]};
  for (int i = 0; i < 3; ++i) {
    plane->org[i] = origin[static_cast<std::size_t>(i)];
    plane->uvec[i] = u[static_cast<std::size_t>(i)];
    plane->vvec[i] = v[static_cast<std::size_t>(i)];
  }
  return b.add(GCO_PLANE, plane, Slot_spec{0, 'm', 'g'});
}

// The bodies of a creator's feature tags.
std::vector<tag_t> bodies_of(const std::vector<tag_t>& features) {
  std::vector<tag_t> bodies;
  for (tag_t f : features) {
    tag_t body = NULL_TAG;
    UF_MODL_ask_feat_body(f, &body);
    bodies.push_back(body);
  }
  return bodies;
}

// The prism `id` of the block written alone as one extrusion of the
// expected volume.
void expect_prism_volume(Test_block& t, int id, double volume) {
  Csg_operation_row row;
  row.operand[0] = id;
  int count = t.block()->num_ents;
  std::vector<tag_t> features;
  const int status = create_prism_ug(t.block(), &count, id, row, 0, features);
  free_operation_row(row);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(features.size(), 1u);
  expect_volume(bodies_of(features), volume);
}

}  // namespace

// ---- profiles ------------------------------------------------------------------

// The reference direction: (1, 0, 0) for an axis with a small X component,
// else (0, 0, 1); the plane's X axis is the axis crossed with it.
TEST_F(Prisms_test, CylinderProfileReferenceDirections) {
  struct Case {
    pf::P3 axis;
    pf::P3 x;
  } cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, 0, -1}}};
  for (const Case& c : cases) {
    const int id = add_prot(b, PSOL_CYLINDER, {1, 2, 3}, {1 + 7 * c.axis[0], 2 + 7 * c.axis[1], 3 + 7 * c.axis[2]}, 0, 2);
    Primitive_profile profile;
    const PROT& cylinder = *static_cast<PROT*>(static_cast<PRIMSOL*>(b.slots()[id].entity)->primitive);
    ASSERT_EQ(create_cylinder_profile(cylinder, profile), 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(profile.plane[3 + i], c.x[static_cast<std::size_t>(i)], 1e-12) << i;
      EXPECT_NEAR(profile.direction[i], c.axis[static_cast<std::size_t>(i)], 1e-12) << i;
    }
    EXPECT_EQ(profile.limits[1], "7");
    EXPECT_EQ(profile.curves.size(), 1u);
  }
}

// A cone of top radius 0 is profiled by two lines, one with a top radius
// by three; the plane holds the axis.
TEST_F(Prisms_test, ConeProfileTwoAndThreeLines) {
  struct Case {
    double top;
    std::size_t curves;
  } cases[] = {{0.0, 2}, {3.0, 3}};
  for (const Case& c : cases) {
    const int id = add_prot(b, PSOL_CONE, {0, 0, 0}, {0, 0, 10}, 5, c.top, 10);
    Primitive_profile profile;
    ASSERT_EQ(create_cone_profile(*static_cast<PROT*>(static_cast<PRIMSOL*>(b.slots()[id].entity)->primitive), profile), 0);
    EXPECT_EQ(profile.curves.size(), c.curves) << c.top;
    EXPECT_NEAR(profile.plane[3], 0, 1e-12);
    EXPECT_NEAR(profile.plane[4], 1, 1e-12);
    EXPECT_NEAR(profile.direction[2], 1, 1e-12);
  }
  const int flat = add_prot(b, PSOL_CONE, {0, 0, 0}, {0, 0, 10}, 5, 0, 0);
  Primitive_profile profile;
  EXPECT_EQ(create_cone_profile(*static_cast<PROT*>(static_cast<PRIMSOL*>(b.slots()[flat].entity)->primitive), profile), -1);
  EXPECT_NE(progress_text().find("ERROR : in cone definition - zero height\n"), std::string::npos);
}

// The sketches made from curves count through the run, whatever other
// sketches the part holds; the WCS is set back.
TEST_F(Prisms_test, SketchFromCurvesNamedByRunCount) {
  tag_t wcs = NULL_TAG, matrix = NULL_TAG;
  double before[3], after[3];
  ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  ASSERT_EQ(UF_CSYS_ask_csys_info(wcs, &matrix, before), 0);
  const double plane[9] = {5, 6, 7, 1, 0, 0, 0, 0, 1};
  tag_t last = NULL_TAG;
  for (int k = 0; k < 5; ++k) {
    UF_CURVE_line_t l{{5, 6, 7}, {9, 6, 7}};
    tag_t line = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
    ASSERT_EQ(create_sketch_from_curves({line}, plane, &last), 0);
  }
  EXPECT_EQ(name_of(last), "SKETCH_5");
  ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  ASSERT_EQ(UF_CSYS_ask_csys_info(wcs, &matrix, after), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]);
}

// A part that already holds a sketch of the next name (one written from a
// read part): the count goes past it and the new sketch is made, not the
// old one opened.
TEST_F(Prisms_test, SketchFromCurvesPassesANameThePartHolds) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  tag_t held = NULL_TAG;
  ASSERT_EQ(UF_SKET_initialize_sketch("SKETCH_1", &held), 0);
  ASSERT_EQ(UF_SKET_create_sketch("SKETCH_1", 2, identity, nullptr, nullptr, 1, &held), 0);
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  UF_CURVE_line_t l{{0, 0, 0}, {4, 0, 0}};
  tag_t line = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  tag_t made = NULL_TAG;
  ASSERT_EQ(create_sketch_from_curves({line}, plane, &made), 0) << progress_text();
  EXPECT_NE(made, held);
  EXPECT_EQ(name_of(made), "SKETCH_2");
  EXPECT_EQ(nx_write.primitive_sketch_count, 2);
  EXPECT_EQ(run_error_flag, 0);
}

// A contour curve NX refuses as degenerate is left out with a warning; the
// WCS is set back.
TEST_F(Prisms_test, DegenerateContourCurveSkipped) {
  b.add_empty();
  const int l1 = pf::add_line(b, {0, 0, 0}, {10, 0, 0});
  const int arc = pf::add_arc(b, {10, 5, 0}, 5, 1.0, 1.0);
  const int l2 = pf::add_line(b, {10, 0, 0}, {0, 0, 0});
  const int ids[3] = {l1, arc, l2};
  tag_t wcs = NULL_TAG, matrix = NULL_TAG;
  double before[3], after[3];
  ASSERT_EQ(UF_CSYS_ask_wcs(&wcs), 0);
  ASSERT_EQ(UF_CSYS_ask_csys_info(wcs, &matrix, before), 0);
  std::vector<tag_t> tags;
  const double plane[9] = {3, 4, 0, 1, 0, 0, 0, 1, 0};
  ASSERT_EQ(create_contour_curves_ug(3, ids, b.block(), plane, tags), 0);
  EXPECT_EQ(tags.size(), 2u);
  EXPECT_NE(progress_text().find("Warning Contour curve 1 being ignored\n"), std::string::npos);
  EXPECT_EQ(static_cast<tag_t>(b.slots()[l2].tg_id), tags[1]);
  ASSERT_EQ(UF_CSYS_ask_csys_info(wcs, &matrix, after), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]);
}

// With the sketch option a block or cylinder becomes an extrusion of its
// sketched profile, a sphere a revolution; a cone, whose open profile the
// layer does not revolve, is made a cone feature; a torus revolves its arc
// in a sketch.
TEST_F(Prisms_test, SketchRoutesOfPrimitives) {
  run_settings.smart_sketch = 1;
  struct Case {
    int type;
    const char* kind;
    const char* feature;
    double volume;
  } cases[] = {
      {PSOL_PPIPED, "Primitive Linear Sweep", "EXTRUDED", 10 * 20 * 30},
      {PSOL_CYLINDER, "Primitive Linear Sweep", "EXTRUDED", kPi * 4 * 10},
      {PSOL_TORUS, "Primitive Torus", "REVOLVED", 2 * kPi * kPi * 10 * 4},
      {PSOL_SPHERE, "Primitive Rotational Sweep", "REVOLVED", 4.0 / 3 * kPi * 27},
      // The layer revolves no open profile: the regular feature.
      {PSOL_CONE, "Primitive Cone", "CONE", kPi * 10 / 3 * (25 + 15 + 9)},
  };
  for (const Case& c : cases) {
    const int id = c.type == PSOL_PPIPED   ? add_block(b, {100, 0, 0}, {10, 20, 30})
                   : c.type == PSOL_TORUS  ? add_prot(b, PSOL_TORUS, {0, 0, -200}, {0, 0, -190}, 10, 2)
                   : c.type == PSOL_SPHERE ? add_prot(b, PSOL_SPHERE, {300, 0, 0}, {300, 0, 0}, 0, 3)
                   : c.type == PSOL_CONE   ? add_prot(b, PSOL_CONE, {0, 300, 0}, {0, 300, 10}, 5, 3, 10)
                                           : add_prot(b, PSOL_CYLINDER, {0, 100, 0}, {0, 100, 10}, 0, 2);
    Csg_operation_row row;
    row.operand[0] = id;
    std::string kind, feature;
    std::vector<tag_t> bodies;
    ASSERT_EQ(create_primitive_solid_ug(b.slots(), b.block()->num_ents, row, 0, kind, feature, bodies), 0) << c.kind;
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(feature.substr(0, feature.find('(')), c.feature);
    expect_volume(bodies, c.volume);
    free_operation_row(row);
  }
  EXPECT_EQ(nx_write.primitive_sketch_count, 5) << "each made a sketch";
}

// ---- prisms --------------------------------------------------------------------

// Plain lengths: the direction turned onto the contour's normal keeps
// the prism's height and volume.
TEST_F(Prisms_test, PrismOfPlainLengths) {
  const double c = std::cos(0.03), s = std::sin(0.03);
  struct Case {
    pf::P3 direction;
    double start, end, volume;
  } cases[] = {
      {{0, 0, 1}, 0, 30, 10 * 20 * 30},
      {{0, 0, -1}, 0, 30, 10 * 20 * 30},
      {{s, 0, c}, 5, 35, 10 * 20 * 30 * c},
  };
  double z = 0;
  for (const Case& k : cases) {
    const int id = add_box_prism(b, 10, 20, z, k.direction, k.start, k.end);
    z += 500;
    expect_prism_volume(b, id, k.volume);
  }
}

// A taper of 2 degrees leans the walls in along the sweep: the 10 x 20
// section shrinks by 2 tan 2 degrees a side per unit; swept against the
// contour's normal the writer turns the sweep and reverses the taper, so
// the body is the same.
TEST_F(Prisms_test, TaperedPrismNarrowsAlongItsSweep) {
  const double k = 2 * std::tan(2 * M_PI / 180), a = 10, c = 20, h = 30;
  const double volume = a * c * h - (a + c) * k * h * h / 2 + k * k * h * h * h / 3;
  double z = 0;
  for (const pf::P3 direction : {pf::P3{0, 0, 1}, pf::P3{0, 0, -1}}) {
    SCOPED_TRACE(direction[2]);
    const int id = add_box_prism(b, a, c, z, direction, 0, h);
    z += 500;
    PLSWP& p = prism_record(b, id);
    p.taper_angle = 2;
    gco_free_and_null(p.taper_angle_expr);
    p.taper_angle_expr = gco_strdup("draft=2");
    expect_prism_volume(b, id, volume);
  }
}

// One limit plane or B-surface: the extrusion runs 50 mm past it and is
// split by it; the other end is the record's length.
TEST_F(Prisms_test, PrismWithOneLimitSurface) {
  for (const bool psurface : {false, true}) {
    SCOPED_TRACE(psurface ? "B-surface" : "plane");
    UF_PART_close_all();
    ASSERT_EQ(UF_PART_new(temp_path(psurface ? "bsurf.prt" : "plane.prt").c_str(), UF_PART_METRIC, &part), 0);
    Test_block t;
    const int id = add_box_prism(t, 10, 20, 0, {0, 0, 1}, 0, 30);
    int limit = 0;
    if (psurface) {
      pf::Pole_grid g = pf::flat_patch(40, 40);
      for (auto& pole : g.poles) {
        pole[0] -= 10;
        pole[1] -= 10;
        pole[2] = 5;
      }
      limit = t.add(GCO_PSURFACE, pf::psurface_of(g), Slot_spec{0, 'm', 'g'});
    } else {
      limit = add_plane(t, {0, 0, 5}, {0, 0, 1}, {1, 0, 0});
    }
    set_finfo(prism_record(t, id), {limit}, {3});
    Prism_limits limits;
    ASSERT_EQ(analyse_prism_trim_limits(t.block(), id, limits), 0);
    EXPECT_NEAR(limits.limits[0], 5 - 50, 1e-6);
    EXPECT_NEAR(limits.limits[1], 30, 1e-9);
    EXPECT_EQ(limits.directions[0], 1);
    EXPECT_NE(limits.objects[0], NULL_TAG);
    EXPECT_EQ(limits.objects[1], NULL_TAG);

    expect_prism_volume(t, id, 10 * 20 * 25);
    EXPECT_NE(progress_text().find("INFO : SPLIT+VE Operation successful"), std::string::npos);
  }
}

// Two non-parallel limit planes: 5000 mm past both, split by both.
TEST_F(Prisms_test, PrismBetweenNonParallelPlanes) {
  const double a = 10 * kPi / 180;
  const int id = add_box_prism(b, 10, 20, 0, {0, 0, 1}, 0, 20, 2);
  PLSWP& p = prism_record(b, id);
  const double frame1[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const double frame2[9] = {0, 0, 20, std::cos(a), 0, -std::sin(a), 0, 1, 0};
  for (int i = 0; i < 9; ++i) {
    p.frame1[i] = frame1[i];
    p.frame2[i] = frame2[i];
  }
  Prism_limits limits;
  ASSERT_EQ(create_prism_limit_planes(b.block(), id, limits), 0);
  EXPECT_NEAR(limits.limits[0], -5000, 1e-9);
  EXPECT_NEAR(limits.limits[1], 5020, 1e-9);
  EXPECT_EQ(limits.directions[0], 1);
  EXPECT_EQ(limits.directions[1], -1);

  expect_prism_volume(b, id, 4000 - 1000 * std::tan(a));
}

namespace {

// A slab 0..100 x 0..100 x 0..10 as the first operand, and a prism through
// it whose reference faces are the slab's top and bottom.
struct Trim_case {
  Test_block* b = nullptr;
  int prism = 0;
  tag_t slab = NULL_TAG;
  Csg_operation_row row;
  void build() {
    const double corner[3] = {0, 0, 0};
    char l[] = "100", w[] = "100", h[] = "10";
    char* lengths[3] = {l, w, h};
    tag_t block = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
    ASSERT_EQ(UF_MODL_ask_feat_body(block, &slab), 0);
    prism = add_box_prism(*b, 10, 10, 20, {0, 0, -1}, 0, 50, 1, {40, 40, 0});
    const int top = pf::add_plane_face(*b, {0, 0, 10}, {1, 0, 0}, {0, 1, 0}, {{{0, 0, 10}, {100, 0, 10}, {100, 100, 10}, {0, 100, 10}}});
    const int bottom = pf::add_plane_face(*b, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {{{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}}});
    set_finfo(prism_record(*b, prism), {}, {}, {top, bottom});
    row.code = 3;
    row.operand[0] = 1;
    row.operand[1] = prism;
    ASSERT_EQ(UF_MODL_create_list(&row.bodies[0]), 0);
    ASSERT_EQ(UF_MODL_put_list_item(row.bodies[0], slab), 0);
  }
};

}  // namespace

// A prism subtracted from a body whose reference faces are found is one
// trimmed extrusion with sign 2, and the CSG operation is skipped; under
// faults the reversed retry, then the untrimmed one (the operation
// restored) are taken.
TEST_F(Prisms_test, TrimmedSubtractionAndItsRetries) {
  struct Case {
    int faults;
    int code;
    const char* warning;
    double volume;  // of the prism's result
  } cases[] = {
      {0, 0, nullptr, 100 * 100 * 10 - 10 * 10 * 10},
      {1, 0, "WARNING : retrying with reversed direction\n", 100 * 100 * 10 - 10 * 10 * 10},
      {2, 3, "WARNING : retrying without any trimming\n", 10 * 10 * 50},
  };
  for (const Case& c : cases) {
    UF_PART_close_all();
    reset_nx_write_state();
    ASSERT_EQ(UF_PART_new(temp_path("trim" + std::to_string(c.faults) + ".prt").c_str(), UF_PART_METRIC, &part), 0);
    Test_block block;
    block.add_empty();
    Trim_case t;
    t.b = &block;
    t.build();
    if (HasFatalFailure()) return;
    nx_faults_off();
    for (int k = 1; k <= c.faults; ++k) nx_fault_set("UF_MODL_create_extrusion", k, UF_MODL_ERR_NOT_EVALUATED);
    std::string kind, feature;
    std::vector<tag_t> bodies;
    ASSERT_EQ(create_primitive_solid_ug(block.slots(), block.block()->num_ents, t.row, 1, kind, feature, bodies), 0)
        << c.faults;
    nx_faults_off();
    EXPECT_EQ(kind, "Primitive Linear Sweep");
    EXPECT_EQ(t.row.code, c.code) << c.faults;
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0] == t.slab, c.code == 0) << "a trimmed extrusion changes the slab";
    expect_volume(bodies, c.volume);
    if (c.warning) {
      EXPECT_NE(progress_text().find(c.warning), std::string::npos) << c.warning;
    }
    free_operation_row(t.row);
  }
}

// A sheet result (the body type not read as solid) removes the sketch and
// is made again from the curves; a second one of a contour of B-splines
// goes to the B-rep route with the B-spline records put back.
TEST_F(Prisms_test, SheetResultRetriedThenBrepRoute) {
  const int id = add_box_prism(b, 10, 20, 0, {0, 0, 1}, 0, 30);
  nx_fault_set("UF_MODL_ask_body_type", 1, UF_ERR_BAD_TAG);
  Csg_operation_row row;
  row.operand[0] = id;
  int count = b.block()->num_ents;
  std::vector<tag_t> features;
  ASSERT_EQ(create_prism_ug(b.block(), &count, id, row, 0, features), 0);
  nx_faults_off();
  ASSERT_EQ(features.size(), 1u);
  expect_volume(bodies_of(features), 6000);
  const std::string log = progress_text();
  EXPECT_NE(log.find("ERROR : Sheet body created as Extruded Feature\n"), std::string::npos);
  EXPECT_NE(log.find("INFO : Removing sketch and retrying\n"), std::string::npos);
  free_operation_row(row);

  // Lines given as degree-1 B-splines.
  Test_block p;
  p.add_empty();
  std::vector<int> curves;
  const std::vector<std::array<double, 3>> corners = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& a = corners[k];
    const auto& e = corners[(k + 1) % 4];
    curves.push_back(nxw::add_pcurve(p, 's', 1, {{a[0], a[1], a[2], 1}, {e[0], e[1], e[2], 1}}, {}, 0, {0, 0},
                                     Slot_spec{0, 'm', 'g'}));
  }
  const int prism = pf::add_prism(p, {pf::Contour_solid{{curves}}}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 30);
  p.slots()[prism].header->usage = 'u';
  gco_free_and_null(prism_record(p, prism).limit1_expr);
  gco_free_and_null(prism_record(p, prism).limit2_expr);
  Scoped_env env;
  env.set("VXC_TEMP_DIR", temp_path(""));
  env.set("VXC_LOAD_LIB", temp_path(""));
  nx_fault_set("UF_MODL_ask_body_type", 1, UF_ERR_BAD_TAG);
  nx_fault_set("UF_MODL_ask_body_type", 2, UF_ERR_BAD_TAG);
  Csg_operation_row second;
  second.operand[0] = prism;
  count = p.block()->num_ents;
  std::vector<tag_t> made;
  EXPECT_EQ(create_prism_ug(p.block(), &count, prism, second, 0, made), -1) << "no GCO to Parasolid program here";
  nx_faults_off();
  EXPECT_NE(progress_text().find("ERROR : Parasolid processing will be used for this feature\n"), std::string::npos)
      << progress_text();
  for (int c : curves) EXPECT_EQ(p.slots()[c].header->entity_type, GCO_PCURVE) << c;
  EXPECT_EQ(p.slots()[prism].header->usage, 'u') << "the usage is set back";
  free_operation_row(second);
}

// The NX faces nearest to the reference faces' box centres: centres
// 0.005 mm apart count once, a face 15 mm away is still taken (status 1),
// faces of two bodies give status 3.
TEST_F(Prisms_test, SelectFeatureFaces) {
  const double corner[3] = {0, 0, 0}, corner2[3] = {200, 0, 0};
  char l[] = "100", w[] = "100", h[] = "10";
  char* lengths[3] = {l, w, h};
  tag_t f1 = NULL_TAG, f2 = NULL_TAG, slab = NULL_TAG, other = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &f1), 0);
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner2, lengths, &f2), 0);
  UF_MODL_ask_feat_body(f1, &slab);
  UF_MODL_ask_feat_body(f2, &other);
  const tag_t bodies[2] = {slab, other};
  b.add_empty();
  auto square = [&](double x, double z) {
    return pf::add_plane_face(b, {x, 0, z}, {1, 0, 0}, {0, 1, 0},
                              {{{x, 0, z}, {x + 100, 0, z}, {x + 100, 100, z}, {x, 100, z}}});
  };
  const int top = square(0, 10), near_top = square(0.005, 10), above = square(0, 25), other_top = square(200, 10);
  struct Case {
    const char* name;
    std::vector<int> references;
    int status;
    std::vector<int> selected;  // per body
  } cases[] = {
      {"duplicate centres", {top, near_top}, 0, {1, 0}},
      {"a face far away", {above}, 1, {1, 0}},
      {"faces of two bodies", {top, other_top}, 3, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = add_box_prism(b, 10, 10, 20, {0, 0, -1}, 0, 50);
    set_finfo(prism_record(b, id), {}, {}, c.references);
    int status = -1;
    std::vector<uf_list_p_t> lists;
    ASSERT_EQ(select_feature_faces(b.block(), b.block()->num_ents, id, 2, bodies, &status, lists), 0);
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(lists.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
      int n = -1;
      UF_MODL_ask_list_count(lists[k], &n);
      EXPECT_EQ(n, c.selected[k]) << k;
      if (n == 1) {
        tag_t face = NULL_TAG;
        UF_MODL_ask_list_item(lists[k], 0, &face);
        int type = 0, sense = 0;
        double p[3], d[3], box[6], r = 0, rd = 0;
        UF_MODL_ask_face_data(face, &type, p, d, box, &r, &rd, &sense);
        EXPECT_NEAR(d[2], 1, 1e-9) << "the top face";
      }
      UF_MODL_delete_list(&lists[k]);
    }
  }
}

// The direction turned onto the contour's normal: limits scaled by the
// cosine, exchanged with the limit planes when the turn reverses them.
TEST_F(Prisms_test, OrientPrismSweep) {
  const double contour[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const double c = 0.9995, s = std::sqrt(1 - c * c);
  struct Case {
    double direction[3];
    double limits[2];
    double expected_direction[3];
    double expected[2];
    bool exchanged;
  } cases[] = {
      {{0, 0, -1}, {0, 10}, {0, 0, 1}, {-10, 0}, true},
      {{s, 0, c}, {2, 12}, {0, 0, 1}, {2 * c, 12 * c}, false},
      {{0.1, 0, std::sqrt(0.99)}, {0, 10}, {0.1, 0, std::sqrt(0.99)}, {0, 10}, false},
  };
  for (const Case& k : cases) {
    double d[3] = {k.direction[0], k.direction[1], k.direction[2]}, limits[2] = {k.limits[0], k.limits[1]};
    double p1[9] = {1}, p2[9] = {2};
    ASSERT_EQ(orient_prism_sweep(contour, p1, p2, d, limits), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], k.expected_direction[i], 1e-12) << i;
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(limits[j], k.expected[j], 1e-12) << j;
    EXPECT_EQ(p1[0], k.exchanged ? 2 : 1);
  }
}

// The GCO sketch of the prism's contour is opened again by the prism
// (update_ug_sketch) and its curves are extruded as they are.
TEST_F(Prisms_test, PrismUsesItsGcoSketch) {
  nxw::add_design(b);
  const std::vector<int> curves = pf::add_polygon(b, {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}});
  const int id = pf::add_prism(b, {pf::Contour_solid{{curves}}}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}, 0, 30);
  gco_free_and_null(prism_record(b, id).limit1_expr);
  gco_free_and_null(prism_record(b, id).limit2_expr);
  const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int sketch = b.add(GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 1, &id, static_cast<int>(curves.size()),
                                                     curves.data(), 0, nullptr, nullptr, 0, nullptr));
  ASSERT_EQ(wr_sketch_ug(b.slots(), b.block()->num_ents, sketch), 0) << progress_text();
  b.slots()[sketch].tg_id = 0;
  std::vector<tag_t> written;
  for (int c : curves) written.push_back(static_cast<tag_t>(b.slots()[c].tg_id));
  expect_prism_volume(b, id, 6000);
  EXPECT_GT(b.slots()[sketch].tg_id, 0) << "the sketch was updated";
  for (std::size_t k = 0; k < curves.size(); ++k)
    EXPECT_EQ(static_cast<tag_t>(b.slots()[curves[k]].tg_id), written[k]) << "no curve written again";
}

// ---- the shipped prism sample ---------------------------------------------------

namespace {

std::string prisms_sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_prisms.gco"; }

}  // namespace

TEST_F(Prisms_test, ShippedPrismSampleIsTheBuildersOutput) {
  Test_block s;
  nx_samples::csg_prisms_sample(s);
  const std::string built = temp_path("prisms.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, s.slots(), s.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    std::filesystem::copy_file(built, prisms_sample_path(), std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(prisms_sample_path())) << prisms_sample_path() << " differs";
}

// Every solid of the sample replayed: done, its volume within 1e-6 of its
// MPROPS volume.
TEST_F(Prisms_test, EveryPrismSolidReplaysToItsVolume) {
  clear_solid_results();
  Test_block s;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_prisms_sample(s);
  for (const nx_samples::Csg_case& c : cases) {
    std::vector<tag_t> bodies;
    EXPECT_EQ(write_csg_solid_ug(s.slots(), s.count(), c.id, &bodies), 0) << c.name << progress_text();
    EXPECT_NEAR(volume_of(bodies), c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
    ASSERT_FALSE(solid_results.csgs.empty());
    EXPECT_EQ(solid_results.csgs.back().success, 1) << c.name;
  }
  // The trimmed extrusion carried the subtraction: the operation is skipped.
  EXPECT_EQ(progress_text().find("SUBTRACT"), std::string::npos) << progress_text();
  clear_solid_results();
}

// The program with "smart" and "mprops" on the prism sample: exit 0, no
// error, every CSG solid done, the part holding each solid's body of its
// volume.
TEST_F(Prisms_test, ProgramWritesEveryPrismSolid) {
  Test_block s;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_prisms_sample(s);
  UF_PART_close_all();
  UF_terminate();
  const std::string dir = temp_path("run");
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(prisms_sample_path(), dir + "/prisms.gco");
  Folder_run run = run_in_folder(GCV_RE100_PATH, dir, temp_path("screen.txt"),
                                 {"prisms.gco", "prisms.prt", "smart", "mprops", "progress_file", "p.log"}, dir);
  const std::string progress = read_whole_file(dir + "/p.log");
  ASSERT_EQ(run.status, 0) << progress;
  EXPECT_EQ(progress.find("ERROR"), std::string::npos) << progress;
  ASSERT_EQ(UF_initialize(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open((dir + "/prisms.prt").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  for (const nx_samples::Csg_case& c : cases) {
    tag_t body = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_by_name(c.name.c_str(), &body), 0) << c.name;
    ASSERT_NE(body, NULL_TAG) << c.name;
    EXPECT_NEAR(volume_of({body}), c.mprops[0], 1e-6 * c.mprops[0]) << c.name;
  }
  char row[80];
  std::snprintf(row, sizeof row, "|%7d      |%7d           |%7d        |\n", static_cast<int>(cases.size()),
                static_cast<int>(cases.size()), 0);
  EXPECT_NE(progress.find(row), std::string::npos) << progress;
}

// A limit face opposite the record's limit plane square to the sweep: the
// contour is moved onto that plane and the extrusion stays where it was.
TEST_F(Prisms_test, FaceLimitMovesTheContourOntoTheLimitPlane) {
  const int id = add_box_prism(b, 10, 20, 0, {0, 0, 1}, 0, 30);
  const int face = pf::add_plane_face(b, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {{{-5, -5, 5}, {15, -5, 5}, {15, 25, 5}, {-5, 25, 5}}});
  set_finfo(prism_record(b, id), {face}, {3});
  expect_prism_volume(b, id, 10 * 20 * 25);
  const int first = prism_record(b, id).contour->csols[0]->doms[0]->curve_ids[0];
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(b.block(), first, ends), 0);
  EXPECT_NEAR(ends[2], 30, 1e-9) << "the contour moved onto the end plane";
  EXPECT_NEAR(prism_record(b, id).contour->plane_axes[2], 30, 1e-9);
}

// A contour of two domains: two extrusions, two bodies, the second
// feature's name.
TEST_F(Prisms_test, PrismOfTwoDomains) {
  b.add_empty();
  const std::vector<int> one = pf::add_polygon(b, {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}});
  const std::vector<int> two = pf::add_polygon(b, {{50, 0, 0}, {55, 0, 0}, {55, 5, 0}, {50, 5, 0}});
  const int id = pf::add_prism(b, {pf::Contour_solid{{one}}, pf::Contour_solid{{two}}}, {0, 0, 0, 1, 0, 0, 0, 1, 0},
                               {0, 0, 1}, 0, 30);
  gco_free_and_null(prism_record(b, id).limit1_expr);
  gco_free_and_null(prism_record(b, id).limit2_expr);
  Csg_operation_row row;
  row.operand[0] = id;
  std::string kind, feature;
  std::vector<tag_t> bodies;
  ASSERT_EQ(create_primitive_solid_ug(b.slots(), b.block()->num_ents, row, 0, kind, feature, bodies), 0)
      << progress_text();
  ASSERT_EQ(bodies.size(), 2u);
  expect_volume({bodies[0]}, 6000);
  expect_volume({bodies[1]}, 750);
  int n = 0;
  UF_MODL_ask_list_count(row.features[0], &n);
  EXPECT_EQ(n, 2);
  tag_t second = NULL_TAG;
  UF_MODL_ask_list_item(row.features[0], 1, &second);
  char* name = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_name(second, &name), 0);
  EXPECT_EQ(feature, name);
  UF_free(name);
  EXPECT_NE(progress_text().find("INFO : more than 1 Extruded solid created\n"), std::string::npos);
  free_operation_row(row);
}
