// Swept primitives of a CSG history as NX features: vases of one and two
// domains with their angle limits, the vase's fall-back, tubes and their
// kernel pipe, thickened sheets and their kernel offset solid, free-form
// sweeps and sweeps along a guide.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "nx/writer/features/csg_primitives.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/services/write_state.h"
#include "nx/writer/features/swept_features_ug.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/scoped_env.h"

namespace {

namespace pf = primitive_fixtures;
constexpr double kPi = 3.14159265358979323846;

class Swept_feature_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    run_settings.nx_writer.feat_diags = 0;
  }
  void TearDown() override {
    nx_faults_off();
    run_settings.nx_writer.feat_diags = 0;
    Nx_geometry_test::TearDown();
  }

  // The primitive written as the first operand of a row.
  int write(Test_block& b, int id, std::vector<tag_t>& bodies, std::string* kind = nullptr,
            std::string* name = nullptr) {
    Csg_operation_row row;
    row.operand[0] = id;
    std::string k, n;
    const int status = create_primitive_solid_ug(b.slots(), b.count(), row, 0, k, n, bodies);
    free_operation_row(row);
    if (kind) *kind = k;
    if (name) *name = n;
    return status;
  }
};

double volume_of(const std::vector<tag_t>& bodies) {
  double props[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (bodies.empty() ||
      UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1.0, 1, acc, props, stats) != 0)
    return -1;
  return props[1] * 1000.0;
}

double centre_x(tag_t body) {
  double props[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  if (UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, acc, props, stats) != 0) return -1e9;
  return props[3] * 10;
}

// The expression strings of the part.
std::vector<std::string> expressions(tag_t part) {
  std::vector<std::string> out;
  tag_t e = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_expression_type, &e) == 0 && e != NULL_TAG) {
    char* s = nullptr;
    if (UF_MODL_ask_exp_tag_string(e, &s) == 0 && s) {
      out.emplace_back(s);
      UF_free(s);
    }
  }
  return out;
}

bool has(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

// A rectangle [x0, x1] x [0, h] in the xz plane (line STRINGs).
std::vector<int> xz_rectangle(Test_block& b, double x0, double x1, double h) {
  return pf::add_polygon(b, {{x0, 0, 0}, {x1, 0, 0}, {x1, 0, h}, {x0, 0, h}});
}

CONT_DEF* contour(const std::vector<std::vector<std::vector<int>>>& solids, const std::array<double, 9>& frame) {
  std::vector<CONT_SOL*> csols;
  for (const auto& loops : solids) {
    std::vector<CONT_DOM*> doms;
    for (const auto& ids : loops) {
      const std::vector<double> values(ids.size(), 0.0);
      const std::vector<const char*> texts(ids.size(), "0.0");
      doms.push_back(create_cont_dom(GCO_PSOL_MODE, static_cast<int>(ids.size()), ids.data(), values.data(), texts.data()));
    }
    csols.push_back(create_cont_sol(GCO_PSOL_MODE, static_cast<int>(doms.size()), doms.data(), 1));
    for (CONT_DOM*& d : doms) free_cont_dom(&d);
  }
  CONT_DEF* def = create_cont_def(GCO_PSOL_MODE, static_cast<int>(csols.size()), csols.data(), frame.data());
  for (CONT_SOL*& c : csols) free_cont_sol(&c);
  return def;
}

// A vase about the z axis of the contour solids in the xz plane.
int add_vase(Test_block& b, const std::vector<std::vector<std::vector<int>>>& solids, double a1, double a2,
             const char* t1 = nullptr, const char* t2 = nullptr) {
  CONT_DEF* def = contour(solids, {0, 0, 0, 1, 0, 0, 0, 0, 1});
  FEATURE_INFO* info = create_feature_info(0);
  const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_VASE);
  p->primitive = create_prswp(GCO_PSOL_MODE, info, def, point, axis, a1, t1, a2, t2, 0.0, nullptr, 0.0, nullptr);
  free_feature_info(&info);
  free_cont_def(&def);
  return b.add(GCO_PRIMSOL, p);
}

double ring(double r0, double r1, double h, double degrees) { return kPi * (r1 * r1 - r0 * r0) * h * degrees / 360; }

}  // namespace

// Two contour domains give two revolutions, two bodies and the name of the
// second feature.
TEST_F(Swept_feature_test, VaseOfTwoDomains) {
  Test_block b;
  b.add_empty();
  const std::vector<int> inner = xz_rectangle(b, 10, 20, 10), outer = xz_rectangle(b, 30, 40, 10);
  const int vase = add_vase(b, {{inner}, {outer}}, 0, 2 * kPi);
  std::vector<tag_t> bodies;
  std::string kind, name;
  ASSERT_EQ(write(b, vase, bodies, &kind, &name), 0) << progress_text();
  EXPECT_EQ(kind, "Primitive Rotational Sweep");
  ASSERT_EQ(bodies.size(), 2u);
  const double v0 = ring(10, 20, 10, 360), v1 = ring(30, 40, 10, 360);
  EXPECT_NEAR(volume_of({bodies[0]}), v0, 1e-6 * v0);
  EXPECT_NEAR(volume_of({bodies[1]}), v1, 1e-6 * v1);
  tag_t second = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object_feat(bodies[1], &second), 0);
  char* text = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_name(second, &text), 0);
  EXPECT_EQ(name, text);
  UF_free(text);
  EXPECT_NE(progress_text().find("INFO : more than 1 Revolved solid created"), std::string::npos);
  EXPECT_EQ(progress_text().find("Error creating sketch"), std::string::npos) << "revolved from sketches";
}

// The angle limits: turned into [0, 360) as plain numbers when they were
// changed, a whole turn "0" to "360", else the record's texts.
TEST_F(Swept_feature_test, VaseAngleLimits) {
  struct Case {
    double a1, a2;
    const char *t1, *t2;
    double degrees;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {-kPi / 2, kPi / 2, "s=-90", "e=90", 180, {"=270", "=450"}},
      {0, 359.99995 * kPi / 180, "s=0", "e=359.99995", 360, {"=0", "=360"}},
      {kPi / 2, kPi, "s=90", "e=180", 90, {"s=90", "e=180"}},
      {kPi, kPi / 2, "s=180", "e=90", 90, {"=90", "=180"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t2);
    UF_PART_close_all();
    tag_t fresh = NULL_TAG;
    ASSERT_EQ(UF_PART_new(temp_path(std::string("vase") + std::to_string(c.degrees) + c.t1).c_str(), UF_PART_METRIC,
                          &fresh),
              0);
    Test_block b;
    b.add_empty();
    const int vase = add_vase(b, {{xz_rectangle(b, 10, 20, 10)}}, c.a1, c.a2, c.t1, c.t2);
    std::vector<tag_t> bodies;
    ASSERT_EQ(write(b, vase, bodies), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(volume_of(bodies), ring(10, 20, 10, c.degrees), 1e-6 * ring(10, 20, 10, c.degrees));
    const std::vector<std::string> made = expressions(fresh);
    for (const std::string& t : c.texts) EXPECT_TRUE(has(made, t)) << t;
    if (c.degrees == 360) {
      EXPECT_FALSE(has(made, "359.9")) << "a whole turn";
    }
  }
}

// A revolution NX refuses (a profile whose rational spline side ends on
// the axis, which the kernel's swing does not offer) falls back to the GCO
// to Parasolid program (here a stand-in handing back a cylinder of radius
// 5 and height 20), the vase's usage set back afterwards.
TEST_F(Swept_feature_test, VaseFallsBackToParasolid) {
  Scoped_env env;
  const std::string bin = temp_path("bin"), temp = temp_path("tmp");
  ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(FAKE_GCOXT_PATH, (bin + "/gcoxt27").c_str()), 0);
  env.set("VXC_LOAD_LIB", bin);
  env.set("VXC_TEMP_DIR", temp);
  env.set("VXC_PROG_FILE", temp_path("child.log"));
  env.set("FAKE_GCOXT_PLAN", temp_path("plan"));
  const std::string transmit = temp_path("cylinder.xmt_txt");
  ASSERT_EQ(nx_write_transmit_file(nx_make_sample_body("cylinder"), transmit), 0);
  std::ofstream(temp_path("progress.src")) << "INFO : gco id 1 read\nParaSolids file created\n";
  std::ofstream(temp_path("plan")) << "progress " << temp_path("progress.src") << "\ntransmit " << transmit
                                   << "\nexit 0\n";
  reset_nx_write_state();
  start_solid_part();
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const int bottom = pf::add_line(b, {0, 0, 0}, {20, 0, 0});
  const int side = b.add(GCO_PCURVE,
                         curve_fixtures::nurbs_pcurve(2, {{20, 0, 0, 1}, {12.5, 0, 2.5, 0.5}, {0, 0, 10, 1}},
                                                      {0, 0, 1, 1}, {0, 0, 0}, 0, {0, 0}, 1),
                         Slot_spec{0, 'm', 'g'});
  const int back = pf::add_line(b, {0, 0, 10}, {0, 0, 0});
  const int vase = add_vase(b, {{{bottom, side, back}}}, 0, 2 * kPi);
  b.slots()[vase].header->usage = 'g';
  std::vector<tag_t> bodies;
  const int status = write(b, vase, bodies);
  finish_solid_part();
  const std::string log = progress_text();
  ASSERT_EQ(status, 0) << log;
  EXPECT_NE(log.find("Creating Revolved Solid"), std::string::npos) << log;
  EXPECT_NE(log.find("INFO : Rotational sweep solid successfully created via Parasolid"), std::string::npos) << log;
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(volume_of(bodies), kPi * 25 * 20, 1e-6 * kPi * 25 * 20);
  EXPECT_EQ(b.slots()[vase].header->usage, 'g');
  EXPECT_EQ(run_error_flag, 1);
}

// A pipe is one TUBE feature along its guide curves (one line, hollow,
// two lines, a line and an arc); when NX fails the tube the pipe is made
// the kernel's pipe solid.
TEST_F(Swept_feature_test, TubeAndItsKernelPipe) {
  struct Case {
    const char* name;
    int guides;  // 1 a line, 2 two lines, 3 a line and a quarter arc
    double inner;
    bool fault;
    const char* kind;  // of the body's feature, empty for a kernel body
    double volume;
  };
  const double r = 2;
  const std::vector<Case> cases = {
      {"line", 1, 0, false, "CABLE", kPi * r * r * 30},
      {"hollow", 1, 1, false, "CABLE", kPi * (r * r - 1) * 30},
      {"two lines", 2, 0, false, "CABLE", kPi * r * r * 50},
      {"line and arc", 3, 0, false, "CABLE", kPi * r * r * (30 + kPi / 2 * 10)},
      {"tube failed", 1, 0, true, "", kPi * r * r * 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nx_faults_off();
    Test_block b;
    b.add_empty();
    std::vector<int> curves = {pf::add_line(b, {0, 0, 0}, {30, 0, 0})};
    if (c.guides == 2) curves.push_back(pf::add_line(b, {30, 0, 0}, {50, 0, 0}));
    if (c.guides == 3) curves.push_back(pf::add_arc(b, {30, 10, 0}, 10, -kPi / 2, 0));
    const int pipe = pf::add_pipe(b, curves, r, c.inner);
    auto* record = static_cast<PPIPE*>(static_cast<PRIMSOL*>(b.slots()[pipe].entity)->primitive);
    for (char** text : {&record->outer_radius_expr, &record->inner_radius_expr}) gco_free_and_null(*text);
    if (c.fault) nx_fault_set("UF_MODL_create_tube", 1, UF_MODL_ERR_NOT_EVALUATED);
    std::vector<tag_t> bodies;
    std::string kind;
    ASSERT_EQ(write(b, pipe, bodies, &kind), 0) << progress_text();
    nx_faults_off();
    EXPECT_EQ(kind, "Primitive Pipe");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(volume_of(bodies), c.volume, 1e-6 * c.volume);
    tag_t feature = NULL_TAG;
    std::string made;
    if (UF_MODL_ask_object_feat(bodies[0], &feature) == 0 && feature != NULL_TAG) {
      char* text = nullptr;
      UF_MODL_ask_feat_name(feature, &text);
      made = text ? text : "";
      UF_free(text);
    }
    EXPECT_EQ(made.substr(0, made.find('(')), c.kind);
  }
}

// A sheet thickened by the first offset alone is the THICKEN feature; with
// a second offset NX refuses it and the kernel's offset solid is made.
TEST_F(Swept_feature_test, ThickenedSheetAndItsOffsetSolid) {
  struct Case {
    double first, second;
    bool retried;
    double volume;
  };
  // (the solid lies between the sheet moved by the two offsets)
  for (const Case& c : {Case{2, 0, false, 10 * 20 * 2}, Case{2, 1, true, 10 * 20 * 1}}) {
    SCOPED_TRACE(c.second);
    Test_block b;
    b.add_empty();
    const int sheet = b.add(GCO_PSURFACE, pf::psurface_of(pf::flat_patch(10, 20)));
    FEATURE_INFO* info = create_feature_info(0);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_OFFSET);
    p->primitive = create_pofst(GCO_PSOL_MODE, info, sheet, c.first, nullptr, c.second, nullptr);
    free_feature_info(&info);
    const int offset = b.add(GCO_PRIMSOL, p);
    std::vector<tag_t> bodies;
    std::string kind;
    ASSERT_EQ(write(b, offset, bodies, &kind), 0) << progress_text();
    EXPECT_EQ(kind, "Primitive Offset");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(volume_of(bodies), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(progress_text().find("INFO : Retrying using Parasolid") != std::string::npos, c.retried);
  }
}

// A guided sweep of a 10 x 10 square along a line of 30: with a reference
// plane or axis system the free-form sweep, without either the sweep along
// the guide; a guide starting 2 away from the axis system's origin moves
// the contour by that vector first.
TEST_F(Swept_feature_test, GuidedSweeps) {
  struct Case {
    const char* reference;  // "", "plane", "axes"
    double guide_x;
    const char* kind;
    double centre;
  };
  for (const Case& c : {Case{"", 0, "SWEEP_GUIDE", 5}, Case{"plane", 0, "SWEEP", 5}, Case{"axes", 2, "SWEEP", 7}}) {
    SCOPED_TRACE(c.reference);
    Test_block b;
    b.add_empty();
    const std::vector<int> square = pf::add_polygon(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    const int guide = pf::add_line(b, {c.guide_x, 0, 0}, {c.guide_x, 0, 30});
    int plane = -1, axes = -1;
    if (std::string(c.reference) == "plane") {
      const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
      plane = b.add(GCO_PLANE, create_plane(2500, 0.0, 0.0, 1.0, 0.0, org, u, v));
    } else if (std::string(c.reference) == "axes") {
      const double mapping[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      axes = b.add(GCO_ESPACE, create_espace(ESPACE_MODE_VALUES, "AXIS", 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, mapping));
    }
    CONT_DEF* def = contour({{square}}, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    FEATURE_INFO* info = create_feature_info(0);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_SWEEP_GUIDE);
    p->primitive = create_pswgd(GCO_PSOL_MODE, info, def, 0.0, nullptr, 0.0, nullptr, 0.0, nullptr, 1, &guide, plane, axes);
    free_feature_info(&info);
    free_cont_def(&def);
    const int sweep = b.add(GCO_PRIMSOL, p);
    std::vector<tag_t> bodies;
    std::string kind, name;
    ASSERT_EQ(write(b, sweep, bodies, &kind, &name), 0) << progress_text();
    EXPECT_EQ(kind, "Primitive Sweep along a guide");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NEAR(volume_of(bodies), 3000, 1e-6 * 3000);
    EXPECT_NEAR(centre_x(bodies[0]), c.centre, 1e-3);
    EXPECT_EQ(name.substr(0, name.find('(')), c.kind);
  }
}

// A square standing on the x axis swept a quarter turn along an arc of
// radius 25 about z, free-form (a reference plane) and along the guide:
// the quarter ring of Pappus.
TEST_F(Swept_feature_test, GuidedSweepAlongAnArc) {
  for (const bool referenced : {true, false}) {
    SCOPED_TRACE(referenced);
    Test_block b;
    b.add_empty();
    const std::vector<int> square = pf::add_polygon(b, {{20, 0, 0}, {30, 0, 0}, {30, 0, 10}, {20, 0, 10}});
    const int guide = pf::add_arc(b, {0, 0, 0}, 25, 0, kPi / 2);
    int plane = -1;
    if (referenced) {
      const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
      plane = b.add(GCO_PLANE, create_plane(2500, 0.0, 0.0, 1.0, 0.0, org, u, v));
    }
    CONT_DEF* def = contour({{square}}, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    FEATURE_INFO* info = create_feature_info(0);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_SWEEP_GUIDE);
    p->primitive = create_pswgd(GCO_PSOL_MODE, info, def, 0.0, nullptr, 0.0, nullptr, 0.0, nullptr, 1, &guide, plane, -1);
    free_feature_info(&info);
    free_cont_def(&def);
    const int sweep = b.add(GCO_PRIMSOL, p);
    std::vector<tag_t> bodies;
    std::string name;
    ASSERT_EQ(write(b, sweep, bodies, nullptr, &name), 0) << progress_text();
    ASSERT_EQ(bodies.size(), 1u);
    const double ring = 100 * 25 * kPi / 2;
    EXPECT_NEAR(volume_of(bodies), ring, 1e-6 * ring);
    EXPECT_EQ(name.substr(0, name.find('(')), referenced ? "SWEEP" : "SWEEP_GUIDE");
    // Swept from the contour's sketch at the first attempt.
    EXPECT_EQ(progress_text().find("Removing sketch"), std::string::npos) << progress_text();
    EXPECT_EQ(progress_text().find("Error creating sketch"), std::string::npos);
  }
}

// An open vase profile is closed against the axis for the revolution; the
// closing line lives only for the call (the caller's slots do not grow)
// and the contour is left as read.
TEST_F(Swept_feature_test, OpenVaseProfileClosedAgainstTheAxis) {
  Test_block b;
  b.add_empty();
  const std::vector<int> ids = {pf::add_line(b, {0, 0, 0}, {10, 0, 0}), pf::add_line(b, {10, 0, 0}, {10, 0, 10}),
                                pf::add_line(b, {10, 0, 10}, {0, 0, 10})};
  const int vase = add_vase(b, {{ids}}, 0, 2 * kPi);
  PRSWP* record = static_cast<PRSWP*>(static_cast<PRIMSOL*>(b.slots()[vase].entity)->primitive);
  record->contour->csols[0]->closed = 0;
  const HEntity_definition* before = b.slots();
  const int count = b.count();
  std::vector<tag_t> bodies;
  ASSERT_EQ(write(b, vase, bodies), 0) << progress_text();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(volume_of(bodies), kPi * 100 * 10, 1e-6 * kPi * 1000);
  EXPECT_EQ(b.slots(), before);
  EXPECT_EQ(b.count(), count);
  EXPECT_EQ(record->contour->csols[0]->doms[0]->ncurves, 3);
}
