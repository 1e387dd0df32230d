// Blends, chamfers, tapers, hollows and face offsets made on an NX block
// from the GCO feature records, the ribbon retries when the modeller
// refuses a blend, the summary counters and the reference curves left for
// what could not be made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "nx/writer/features/edge_features_ug.h"
#include "nx/writer/features/form_features_ug.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/nx_write/placed_feature_fixture.h"
#include "tests/support/brep_fixtures.h"

using placed::V3;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double W = 40, D = 30, H = 20, kBlock = W * D * H;
// The edges of the block's B-rep (the cube's layout): 2 the top front edge
// along x, 3 the top back edge, 6 the top left edge along y.
constexpr int kTopFront = 2, kTopBack = 3, kTopLeft = 6;
// Its faces: 1 the top, 5 the +x side.
constexpr int kTop = 1, kPlusX = 5;

class Edge_features_test : public Placed_feature_test {
 protected:
  void SetUp() override {
    Placed_feature_test::SetUp();
    run_error_flag = 0;
    std::vector<std::array<double, 3>> v;
    for (int k = 0; k < 8; ++k) v.push_back({(k & 1) * W, (k >> 1 & 1) * D, (k >> 2 & 1) * H});
    brep = add_polyhedron_brep(
        b, v, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
    row = Csg_solid_result{0, 0, "", 0, 0, 0, 0, 0, 0};
  }
  void TearDown() override {
    nx_faults_off();
    run_error_flag = 0;
    Placed_feature_test::TearDown();
  }
  std::vector<int> edges(std::initializer_list<int> k) const {
    std::vector<int> out;
    for (int i : k) out.push_back(brep.edges[static_cast<std::size_t>(i)]);
    return out;
  }
  FEATURE_INFO* finfo(std::vector<int> e, std::vector<int> faces = {}) const {
    return placed::make_finfo({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, std::move(faces), std::move(e)});
  }
  int fillet(std::vector<int> e, double radius) {
    FEATURE_INFO* f = finfo(std::move(e));
    PFILL* r = create_pfill(GCO_PSOL_MODE, f, radius, nullptr);
    free_feature_info(&f);
    return add_feature(PSOL_FILLET, r);
  }
  // One fillet edge per GCO edge, the radius points (radius, position).
  int variable_fillet(std::vector<int> e, std::vector<std::array<double, 2>> points, int type = 1) {
    std::vector<FILLET_POINT*> p;
    for (const auto& q : points) p.push_back(create_fillet_point(GCO_PSOL_MODE, q[0], nullptr, q[1], 0, 0));
    std::vector<FILLET_EDGE*> fe;
    for (int id : e)
      fe.push_back(create_fillet_edge(GCO_PSOL_MODE, type, id, -1, 0, nullptr, 0, nullptr, static_cast<int>(p.size()),
                                      p.data()));
    FEATURE_INFO* f = finfo(e);
    PVFLL* r = create_pvfll(GCO_PSOL_MODE, f, 0, 0, 0, 0, 0, 0, static_cast<int>(fe.size()), fe.data());
    free_feature_info(&f);
    for (FILLET_EDGE*& x : fe) free_fillet_edge(&x);
    for (FILLET_POINT*& x : p) free_fillet_point(&x);
    return add_feature(PSOL_VARIABLE_FILLET, r);
  }
  int chamfer(std::vector<int> e, int type, double d1, double d2, double angle, const char* d1_text = nullptr,
              const char* angle_text = nullptr, std::vector<int> faces = {}) {
    FEATURE_INFO* f = finfo(std::move(e), std::move(faces));
    PCHMF* r = create_pchmf(GCO_PSOL_MODE, f, type, d1, d1_text, d2, nullptr, angle, angle_text);
    free_feature_info(&f);
    return add_feature(PSOL_CHAMFER, r);
  }
  bool curve_named(int feature, int edge) const {
    const std::string name = "F" + std::to_string(feature) + "E" + std::to_string(edge);
    tag_t t = NULL_TAG;
    return UF_OBJ_cycle_by_name(name.c_str(), &t) == 0 && t != NULL_TAG;
  }
  Brep_fixture_ids brep;
  Csg_solid_result row{0, 0, "", 0, 0, 0, 0, 0, 0};
};

double fillet_loss(double r, double length) { return (1 - kPi / 4) * r * r * length; }

// Fillets and chamfers made on the block: the volume beside the closed
// form and the success counters.
TEST_F(Edge_features_test, MadeOnTheBlock) {
  struct Case {
    const char* what;
    int kind;  // 0 constant fillet, 1 variable fillet, 2 chamfer
    std::vector<int> edges;
    int chamfer_type;
    double value1, value2, angle;
    double loss;
    int made;
  } cases[] = {
      {"a constant fillet", 0, {kTopFront}, 0, 3, 0, 0, fillet_loss(3, W), 1},
      {"a constant fillet on two edges", 0, {kTopFront, kTopBack}, 0, 2, 0, 0, 2 * fillet_loss(2, W), 1},
      {"a variable fillet of one radius", 1, {kTopLeft}, 0, 2.5, 0, 0, fillet_loss(2.5, D), 1},
      {"a single-offset chamfer", 2, {kTopFront}, 1, 2, 0, 0, 2 * 2 / 2.0 * W, 1},
      {"a double-offset chamfer", 2, {kTopFront}, 2, 2, 3, 0, 2 * 3 / 2.0 * W, 1},
      {"a 45 degree offset-angle chamfer", 2, {kTopFront}, 3, 2, 0, 45, 2 * 2 / 2.0 * W, 1},
      {"two chamfer ribbons", 2, {kTopFront, kTopBack}, 1, 1.5, 0, 0, 2 * 1.5 * 1.5 / 2 * W, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    row = Csg_solid_result{0, 0, "", 0, 0, 0, 0, 0, 0};
    const tag_t body = nx_block({0, 0, 0}, {W, D, H});
    const std::vector<int> e = [&] {
      std::vector<int> out;
      for (int k : c.edges) out.push_back(brep.edges[static_cast<std::size_t>(k)]);
      return out;
    }();
    tag_t feature = NULL_TAG;
    int status = -1;
    if (c.kind == 0) status = create_fillet_ug(b.block(), fillet(e, c.value1), {body}, &row, &feature);
    if (c.kind == 1) status = create_fillet_ug(b.block(), variable_fillet(e, {{c.value1, 0}}), {body}, &row, &feature);
    if (c.kind == 2)
      status =
          create_chamfer_ug(b.block(), chamfer(e, c.chamfer_type, c.value1, c.value2, c.angle), {body}, &row, &feature);
    ASSERT_EQ(status, 0) << progress_text();
    EXPECT_NE(feature, NULL_TAG);
    EXPECT_NEAR(placed::volume_of(body), kBlock - c.loss, 1e-6 * kBlock);
    EXPECT_EQ(c.kind == 2 ? row.chamfers_ok : row.fillets_ok, c.made);
    EXPECT_EQ(row.fillets_failed + row.chamfers_failed + row.fillets_problem + row.chamfers_problem, 0);
    UF_OBJ_delete_object(body);
  }
}

// A radius running straight from 2 to 4 along the edge: the body's volume
// is that of the straight law's sections, (1 - pi / 4) r^2, to 1e-6.
TEST_F(Edge_features_test, RunningRadiusRunsStraightAlongTheEdge) {
  const tag_t body = nx_block({0, 0, 0}, {W, D, H});
  tag_t feature = NULL_TAG;
  ASSERT_EQ(create_fillet_ug(b.block(), variable_fillet(edges({kTopFront}), {{2, 0}, {4, 1}}), {body}, &row, &feature),
            0)
      << progress_text();
  const double loss = (1 - kPi / 4) * W * (2 * 2 + 2 * 4 + 4 * 4) / 3.0;
  EXPECT_NEAR(placed::volume_of(body), kBlock - loss, 1e-6 * (kBlock - loss));
  EXPECT_EQ(row.fillets_ok, 1);
}

// Face-face, tri-tangent and unknown fillet kinds are refused before any
// edge is looked up; a fillet of another primitive type is invalid.
TEST_F(Edge_features_test, UnsupportedFilletKindsRefused) {
  const tag_t body = nx_block({0, 0, 0}, {W, D, H});
  struct Case {
    int type;
    const char* message;
  } cases[] = {
      {3, "ERROR : Face-Face Fillet not currently supported in UG \n"},
      {5, "ERROR : Tri-Tangent Fillet not currently supported in UG \n"},
      {7, "ERROR : Unknown (Type 7) Fillet not currently supported in UG \n"},
  };
  for (const Case& c : cases) {
    const std::size_t before = progress_text().size();
    tag_t feature = NULL_TAG;
    EXPECT_EQ(
        create_fillet_ug(b.block(), variable_fillet(edges({kTopFront}), {{2, 0}}, c.type), {body}, &row, &feature), -1);
    EXPECT_NE(progress_text().find(c.message, before), std::string::npos) << c.message;
    EXPECT_EQ(progress_text().find("Edges for blend", before), std::string::npos);
  }
  tag_t feature = NULL_TAG;
  EXPECT_EQ(create_fillet_ug(b.block(), chamfer(edges({kTopFront}), 1, 2, 0, 0), {body}, &row, &feature), -1);
  EXPECT_NE(progress_text().find("ERROR : Fillet operation has invalid primitive type\n"), std::string::npos);
  EXPECT_NEAR(placed::volume_of(body), kBlock, 1e-6 * kBlock);
}

// Refused through the fault table: a whole set refused is tried again
// ribbon by ribbon, but a ribbon of the whole set is not; what is not made
// is counted failed and its edges are filed as reference curves.
TEST_F(Edge_features_test, RefusedBlendsAndChamfers) {
  struct Case {
    const char* what;
    const char* routine;
    int faults;  // calls refused from the first
    std::vector<int> edges;
    bool chamfer;
    bool fails;
    int ok, failed;
    double loss;
  } cases[] = {
      {"two ribbons after the whole set",
       "UF_MODL_create_blend",
       1,
       {kTopFront, kTopBack},
       false,
       false,
       2,
       0,
       2 * fillet_loss(2, W)},
      {"one ribbon, the whole set: not again", "UF_MODL_create_blend", 1, {kTopFront}, false, true, 0, 1, 0},
      {"every ribbon refused", "UF_MODL_create_blend", 3, {kTopFront, kTopBack}, false, true, 0, 2, 0},
      {"one ribbon of two refused",
       "UF_MODL_create_blend",
       2,
       {kTopFront, kTopBack},
       false,
       true,
       1,
       1,
       fillet_loss(2, W)},
      {"a variable blend's ribbons",
       "UF_MODL_create_edge_blend",
       1,
       {kTopFront, kTopBack},
       false,
       false,
       2,
       0,
       2 * fillet_loss(2, W)},
      {"a chamfer refused", "UF_MODL_create_chamfer", 1, {kTopFront}, true, true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    row = Csg_solid_result{0, 0, "", 0, 0, 0, 0, 0, 0};
    const tag_t body = nx_block({0, 0, 0}, {W, D, H});
    std::vector<int> e;
    for (int k : c.edges) e.push_back(brep.edges[static_cast<std::size_t>(k)]);
    const int id = c.chamfer ? chamfer(e, 1, std::sqrt(2 * fillet_loss(2, 1)), 0, 0)
                   : std::string(c.routine).find("edge") != std::string::npos ? variable_fillet(e, {{2, 0}})
                                                                              : fillet(e, 2);
    for (int k = 1; k <= c.faults; ++k) nx_fault_set(c.routine, k, UF_MODL_ERR_NOT_EVALUATED);
    tag_t feature = NULL_TAG;
    const int status = c.chamfer ? create_chamfer_ug(b.block(), id, {body}, &row, &feature)
                                 : create_fillet_ug(b.block(), id, {body}, &row, &feature);
    nx_faults_off();
    EXPECT_EQ(status != 0, c.fails) << status;
    EXPECT_NEAR(placed::volume_of(body), kBlock - c.loss, 1e-6 * kBlock);
    EXPECT_EQ(c.chamfer ? row.chamfers_ok : row.fillets_ok, c.ok);
    EXPECT_EQ(c.chamfer ? row.chamfers_failed : row.fillets_failed, c.failed);
    for (int edge : e) EXPECT_EQ(curve_named(id, edge), c.fails) << edge;
    UF_OBJ_delete_object(body);
  }
}

// A double-offset chamfer made the wrong way (here: refused once) is made
// again with its offsets exchanged; an offset-angle one with the angle
// 90-(a) and the first offset over tan(90-(a)).
TEST_F(Edge_features_test, ChamferInvertedOnce) {
  // The chamfer face's extents across the edge (y and z).
  const auto slant = [](tag_t body) {
    for (tag_t f : placed::faces_of(body)) {
      const std::array<double, 6> box = placed::box_of(f);
      const double dy = box[4] - box[1], dz = box[5] - box[2];
      if (dy > 1e-6 && dz > 1e-6 && dy < D - 1e-6 && dz < H - 1e-6) return std::array<double, 2>{dy, dz};
    }
    return std::array<double, 2>{0, 0};
  };
  const tag_t plain = nx_block({0, 0, 0}, {W, D, H});
  tag_t feature = NULL_TAG;
  ASSERT_EQ(create_chamfer_ug(b.block(), chamfer(edges({kTopFront}), 2, 2, 3, 0), {plain}, &row, &feature), 0);
  const std::array<double, 2> straight = slant(plain);
  UF_OBJ_delete_object(plain);
  const tag_t body = nx_block({0, 0, 0}, {W, D, H});
  nx_fault_set("UF_MODL_create_chamfer", 1, UF_MODL_ERR_NOT_EVALUATED);
  ASSERT_EQ(create_chamfer_ug(b.block(), chamfer(edges({kTopFront}), 2, 2, 3, 0), {body}, &row, &feature), 0);
  const std::array<double, 2> turned = slant(body);
  EXPECT_NEAR(turned[0], straight[1], 1e-9);
  EXPECT_NEAR(turned[1], straight[0], 1e-9);
  EXPECT_NE(straight[0], straight[1]);
  UF_OBJ_delete_object(body);

  const tag_t angled = nx_block({0, 0, 0}, {W, D, H});
  nx_fault_set("UF_MODL_create_chamfer", 1, UF_MODL_ERR_NOT_EVALUATED);
  ASSERT_EQ(
      create_chamfer_ug(b.block(), chamfer(edges({kTopFront}), 3, 2, 0, 30, "d=2", "a=30"), {angled}, &row, &feature),
      0)
      << progress_text();
  char* left = nullptr;
  char* right = nullptr;
  tag_t d = NULL_TAG;
  ASSERT_EQ(UF_MODL_dissect_exp_string("d=0", &left, &right, &d), 0);
  UF_free(left);
  UF_free(right);
  ASSERT_NE(d, NULL_TAG);
  char* text = nullptr;
  ASSERT_EQ(UF_MODL_ask_exp_tag_string(d, &text), 0);
  EXPECT_STREQ(text, "d=2/tan(90-(30))");
  UF_free(text);
  double value = 0;
  ASSERT_EQ(UF_MODL_ask_exp_tag_value(d, &value), 0);
  EXPECT_NEAR(value, 2 / std::tan(60 * kPi / 180), 1e-12);
  // Offsets 2 tan(30) and 2: the same loss as the offsets exchanged.
  EXPECT_NEAR(kBlock - placed::volume_of(angled), value * value * std::tan(60 * kPi / 180) / 2 * W, 1e-6 * kBlock);
  EXPECT_EQ(row.chamfers_ok, 3);
}

// A draft of the +x side, a shell without the top and a face offset of the
// top, each beside its closed form; an outside thickness is refused with
// an error and the shell made with the inside one.
TEST_F(Edge_features_test, DraftShellAndOffset) {
  const auto feature_at = [&](int type, void* r) { return add_feature(type, r); };
  FEATURE_INFO* side = placed::make_finfo({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {brep.faces[kPlusX]}});
  FEATURE_INFO* top = placed::make_finfo({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {brep.faces[kTop]}});
  const int draft = feature_at(PSOL_DRAFT, create_pdrft(GCO_PSOL_MODE, side, 5, nullptr));
  const int shell = feature_at(PSOL_SHELL, create_pshll(GCO_PSOL_MODE, top, -2, nullptr, 0, nullptr, 0, nullptr));
  const int outside = feature_at(PSOL_SHELL, create_pshll(GCO_PSOL_MODE, top, -2, nullptr, 1, nullptr, 0, nullptr));
  const double offsets[1] = {3};
  const char* texts[1] = {nullptr};
  const int thick = feature_at(PSOL_THICKNESS, create_pthck(GCO_PSOL_MODE, top, offsets, texts));
  free_feature_info(&side);
  free_feature_info(&top);
  const double walls = kBlock - (W - 4) * (D - 4) * (H - 2);
  struct Case {
    const char* what;
    int code, id;
    double volume;
    int error_flag;
  } cases[] = {
      {"a draft", 12, draft, kBlock - 0.5 * H * H * std::tan(5 * kPi / 180) * D, 0},
      {"a shell", 14, shell, walls, 0},
      {"a shell with an outside thickness", 14, outside, walls, 1},
      {"a face offset", 28, thick, kBlock + W * D * 3, 0},
      {"until", 20, draft, kBlock, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_error_flag = 0;
    const tag_t body = nx_block({0, 0, 0}, {W, D, H});
    std::string name;
    uf_list_p_t list = nullptr;
    std::vector<tag_t> out;
    EXPECT_EQ(create_form_feature_ug(c.code, b.block(), c.id, {body}, &row, name, &list, out), 0) << progress_text();
    EXPECT_EQ(out, std::vector<tag_t>{body});
    EXPECT_EQ(name.empty(), c.code == 20) << name;
    EXPECT_NEAR(placed::volume_of(body), c.volume, 1e-6 * kBlock);
    EXPECT_EQ(run_error_flag, c.error_flag);
    if (list) UF_MODL_delete_list(&list);
    UF_OBJ_delete_object(body);
  }
  EXPECT_NE(progress_text().find("ERROR : Outside thickness ignored for feature " + std::to_string(outside)),
            std::string::npos);
  EXPECT_NE(progress_text().find("WARNING : NULL operation i.e. it does NOTHING to the model \n"), std::string::npos);
}

// A fillet and a chamfer with one of their two GCO edges off the body are
// made on the other, counted as problems, with the mismatch warnings.
TEST_F(Edge_features_test, FewerEdgesFoundIsAProblem) {
  const int curve = nxw::add_string(b, {{{0, 50, 50}, {10, 50, 50}}});
  const int ends[2] = {0, 0}, faces[2] = {-1, -1};
  const int off = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, ends));
  for (bool is_chamfer : {false, true}) {
    SCOPED_TRACE(is_chamfer ? "chamfer" : "fillet");
    row = Csg_solid_result{0, 0, "", 0, 0, 0, 0, 0, 0};
    const std::size_t before = progress_text().size();
    const tag_t body = nx_block({0, 0, 0}, {W, D, H});
    std::vector<int> e = edges({kTopFront});
    e.push_back(off);
    tag_t feature = NULL_TAG;
    const int status = is_chamfer ? create_chamfer_ug(b.block(), chamfer(e, 1, 2, 0, 0), {body}, &row, &feature)
                                  : create_fillet_ug(b.block(), fillet(e, 2), {body}, &row, &feature);
    EXPECT_EQ(status, 0) << progress_text();
    EXPECT_NEAR(placed::volume_of(body), kBlock - (is_chamfer ? 2 * W : fillet_loss(2, W)), 1e-6 * kBlock);
    EXPECT_EQ(is_chamfer ? row.chamfers_problem : row.fillets_problem, 1);
    EXPECT_EQ(row.chamfers_ok + row.fillets_ok, 0);
    EXPECT_NE(progress_text().find("WARNING : Mismatch in the number of edges selected for feature \n", before),
              std::string::npos);
    UF_OBJ_delete_object(body);
  }
}

}  // namespace

namespace {

// A running radius follows its GCO edge's sense: rising from 2 at the GCO
// start to 4 at its end, whichever way the body's edge runs (the larger
// loss near the GCO end moves the body's centre of mass away from it); the
// record keeps its positions.
TEST_F(Edge_features_test, RunningRadiusFollowsTheGcoEdge) {
  for (const std::array<double, 2> ends : {std::array<double, 2>{0, W}, std::array<double, 2>{W, 0}}) {
    SCOPED_TRACE(ends[0]);
    row = Csg_solid_result{0, 0, "", 0, 0, 0, 0, 0, 0};
    const int curve = nxw::add_string(b, {{{ends[0], 0, H}, {ends[1], 0, H}}});
    const int no_ends[2] = {0, 0}, faces[2] = {-1, -1};
    const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, no_ends));
    const tag_t body = nx_block({0, 0, 0}, {W, D, H});
    tag_t feature = NULL_TAG;
    const int id = variable_fillet({edge}, {{2, 0}, {4, 1}});
    ASSERT_EQ(create_fillet_ug(b.block(), id, {body}, &row, &feature), 0);
    // The record keeps its positions.
    const PVFLL* record = static_cast<const PVFLL*>(static_cast<const PRIMSOL*>(b[id].entity)->primitive);
    EXPECT_EQ(record->edges[0]->points[0]->parameter, 0);
    EXPECT_EQ(record->edges[0]->points[1]->parameter, 1);
    double props[47] = {}, stats[13] = {};
    const double acc[11] = {1.0};
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, acc, props, stats), 0);
    const double x = props[3] * 10;  // centimetres to millimetres
    if (ends[0] == 0)
      EXPECT_LT(x, W / 2 - 1e-3);
    else
      EXPECT_GT(x, W / 2 + 1e-3);
    UF_OBJ_delete_object(body);
  }
}

}  // namespace
