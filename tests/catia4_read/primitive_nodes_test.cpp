// The analytic primitive nodes of solid histories read from model files of
// both forms: placed PRIMSOL records with their value texts, the cone's end
// exchange, the walk bound and the refused zero cuboid edge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/model_read.h"
#include "gco/model/entity_header.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// Twelve reals: the images of x, y and z in elements 0 to 2, 3 to 5 and 6 to 8, then the
// translation in 9 to 11. A point p goes to p[0] * first triple + p[1] * second + p[2] * third +
// translation.
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Runs its tests once per number form, taken from GetParam(). The open model, its form flag and
// the walk bound are state shared by the whole program, so a test that changes them must put them
// back.
class Primitive_node_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
  }
  void TearDown() override {
    // Releases what a test left in the slots. An entity still present is taken to be a PRIMSOL, so
    // a test that reads another entity type has to free it and null the pointer itself.
    for (HEntity_definition& s : slots_) {
      if (s.entity != nullptr) {
        PRIMSOL* p = static_cast<PRIMSOL*>(s.entity);
        free_psol(&p);
      }
      free_entity_header(&s.header);
    }
    finish_model_read(nullptr);
    // The form flag outlives the model, so it is reset for tests of other fixtures that run later
    // in the same process.
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // A model of one node element whose kind-14 record holds `values` from
  // word 8 on (words 2 to 7 zero); returns the node's element id.
  int open_node(const std::vector<double>& values) {
    c4test::Payload p;
    // 24 bytes are the six words 2 to 7. A real takes two words, so value i lies in words 8 + 2i
    // and 9 + 2i: 13 values end at word 33, 3 values at word 13.
    p.zeros(24);
    for (double v : values) p.f64(v);
    return open_payload(p);
  }
  // The same with the payload (from word 2 of the record) as given.
  int open_payload(const c4test::Payload& p) {
    Model_builder b(GetParam());
    c4test::Element e;
    e.type = 17;
    e.layer = 7;
    e.subs = {c4test::Sub_record{14, p}};
    const int handle = b.add_element(e);
    const std::string path = temp_path("node.model");
    // EXPECT, not ASSERT: a fatal assertion needs a function returning void, and this one returns
    // the id.
    EXPECT_TRUE(c4test::open_model_file(b, path, GetParam() == Form::mvs));
    return b.data_pointer(handle);
  }
  // Opens a model built by the test.
  void open_model(const Model_builder& b) {
    const std::string path = temp_path("nodes.model");
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(c4test::open_model_file(b, path, GetParam() == Form::mvs));
  }
  // Output of the readers, filled from index count_ on. The null entity and header of an unused
  // slot are what TearDown relies on.
  HEntity_definition slots_[4]{};
  // Grows by one with a successful read and stays as it was after a failed one. Setting it back to
  // 0 makes the next read reuse slot 0, whose contents must be freed first.
  int count_ = 0;
};

// Checks the slot's header and primitive type and returns the primitive as a T. A wrong type is
// reported but the cast is still made, so T must fit the number: PPIPD for 2, PROT for 1, 3, 4 and
// 5.
template <typename T>
const T* primitive(const HEntity_definition& s, int type) {
  EXPECT_NE(s.header, nullptr);
  if (s.header == nullptr) return nullptr;
  EXPECT_EQ(s.header->entity_type, GCO_PRIMSOL);
  const PRIMSOL* p = static_cast<const PRIMSOL*>(s.entity);
  EXPECT_EQ(p->prim_type, type);
  return static_cast<const T*>(p->primitive);
}

TEST_P(Primitive_node_test, CuboidCornerDirectionsAndLengthTexts) {
  // Centre 0; edges (2, 0, 0), (0, 4, 0), (0, 0, 6); the further real 0.1.
  const int node = open_node({0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 6, 0.1});
  // Starts at a value that is neither success nor an expected error, so the 0 below must have been
  // written by the reader. Tests that expect an error start from 0 for the same reason.
  int error = -5;
  read_cuboid_primitive(1, 900, node, kIdentity, slots_, count_, error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(slots_[0].he_id, 900);
  // The layer comes from the element that open_payload builds.
  EXPECT_EQ(slots_[0].header->layer_number, 7);
  const PPIPD* box = primitive<PPIPD>(slots_[0], 2);
  ASSERT_NE(box, nullptr);
  // The origin is a corner, the centre less half of each edge: 0 - (2, 4, 6) / 2 = (-1, -2, -3).
  EXPECT_EQ((std::vector<double>(box->origin, box->origin + 3)), (std::vector<double>{-1, -2, -3}));
  EXPECT_EQ((std::vector<double>(box->z_axis, box->z_axis + 3)), (std::vector<double>{0, 0, 1}));
  EXPECT_STREQ(box->length_exprs[0], "2");
  EXPECT_STREQ(box->length_exprs[1], "4");
  EXPECT_STREQ(box->length_exprs[2], "6");
  EXPECT_STREQ(box->value4_expr, "0.1");
}

TEST_P(Primitive_node_test, CuboidWithAZeroEdgeIsRefused) {
  // The second edge is (0, 0, 0), so it has neither length nor direction.
  const int node = open_node({0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 6, 0});
  int error = 0;
  open_progress();
  read_cuboid_primitive(1, 900, node, kIdentity, slots_, count_, error);
  EXPECT_EQ(error, 1992);
  EXPECT_EQ(count_, 0);
  EXPECT_NE(progress_text().find("Error: reading cuboid data - solid 900\n"), std::string::npos);
}

TEST_P(Primitive_node_test, ConeExchangesItsEndsBelowAThousandth) {
  struct Case {
    double ra;
    bool exchanged;
  };
  // The limit itself is not below the limit: 0.0005 exchanges the ends, 0.001 keeps them.
  for (const Case& c : {Case{0.0005, true}, Case{0.001, false}}) {
    // RB 20 at PB (0, 0, 10); RA at PA (0, 0, 0).
    const int node = open_node({20, c.ra, 0, 0, 10, 0, 0, 0});
    int error = -5;
    count_ = 0;
    read_cone_primitive(1, 5, node, kIdentity, slots_, count_, error);
    ASSERT_EQ(error, 0);
    const PROT* r = primitive<PROT>(slots_[0], 4);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->value1, c.exchanged ? 20 : c.ra);
    EXPECT_DOUBLE_EQ(r->value2, c.exchanged ? c.ra : 20);
    // The origin follows the end that comes first: PB at z 10 after an exchange, PA at z 0
    // otherwise. The height, |PB - PA| = 10, is the same both ways.
    EXPECT_DOUBLE_EQ(r->origin[2], c.exchanged ? 10 : 0);
    EXPECT_DOUBLE_EQ(r->value3, 10);
    PRIMSOL* p = static_cast<PRIMSOL*>(slots_[0].entity);
    free_psol(&p);
    // free_psol was given a local copy of the pointer, so the slot still holds the old address.
    // Without this line TearDown would free the entity a second time.
    slots_[0].entity = nullptr;
    free_entity_header(&slots_[0].header);
    finish_model_read(nullptr);
  }
}

TEST_P(Primitive_node_test, SphereCylinderAndTorusArePlaced) {
  // A placement turning x into y and moving by (1, 2, 3).
  const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
  {
    const int node = open_node({0, 0.5, 4, 1, 0, 0});  // B 0.5, A 4, centre (1, 0, 0)
    int error = -5;
    read_sphere_primitive(1, 5, node, t, slots_, count_, error);
    ASSERT_EQ(error, 0);
    const PROT* s = primitive<PROT>(slots_[0], 1);
    // The centre (1, 0, 0) turns into (0, 1, 0) and moves to (1, 3, 3). In a PROT the axis field
    // is a second point, not a direction; for a sphere it coincides with the origin.
    EXPECT_EQ((std::vector<double>(s->origin, s->origin + 3)), (std::vector<double>{1, 3, 3}));
    EXPECT_EQ((std::vector<double>(s->axis, s->axis + 3)), (std::vector<double>{1, 3, 3}));
    EXPECT_DOUBLE_EQ(s->value1, 4);
    EXPECT_STREQ(s->value3_expr, "0.0");
    // Closes the model but keeps the slot. count_ is not reset, so the torus goes to slot 1 and
    // the cylinder to slot 2.
    finish_model_read(nullptr);
  }
  {
    // R1 10, R2 2, centre 0, axis (0, 0, 5).
    const int node = open_node({10, 2, 0, 0, 0, 0, 0, 5});
    int error = -5;
    read_torus_primitive(1, 5, node, t, slots_, count_, error);
    ASSERT_EQ(error, 0);
    const PROT* r = primitive<PROT>(slots_[1], 5);
    // The turn keeps lengths, so the placed axis point is still 5 from the placed centre.
    EXPECT_DOUBLE_EQ(std::hypot(r->axis[0] - r->origin[0], r->axis[1] - r->origin[1], r->axis[2] - r->origin[2]), 5);
    finish_model_read(nullptr);
  }
  {
    // B 0, A 3, P1 (0, 0, 0), P2 (4, 0, 0) -> height 4.
    const int node = open_node({0, 0, 3, 0, 0, 0, 4, 0, 0});
    int error = -5;
    read_cylinder_primitive(1, 5, node, t, slots_, count_, error);
    ASSERT_EQ(error, 0);
    const PROT* c = primitive<PROT>(slots_[2], 3);
    EXPECT_DOUBLE_EQ(c->value3, 4);
    EXPECT_STREQ(c->value3_expr, "4");
    // P2 (4, 0, 0) turns into (0, 4, 0) and moves to (1, 6, 3).
    EXPECT_EQ((std::vector<double>(c->axis, c->axis + 3)), (std::vector<double>{1, 6, 3}));
  }
}

TEST_P(Primitive_node_test, WalkBoundOfOneAndShortRecordsFail) {
  const int node = open_node({0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 6, 0});
  std::vector<unsigned char> record;
  // Shows that the record reads under the normal bound, so the failures below come from the bound
  // alone.
  ASSERT_EQ(read_node_record(node, record), 0);
  const int bound = catia4_reader_state().element_bound;
  catia4_reader_state().element_bound = 1;
  EXPECT_EQ(read_node_record(node, record), 1991);
  catia4_reader_state().element_bound = 0;
  EXPECT_EQ(read_node_record(node, record), 1991);
  catia4_reader_state().element_bound = bound;
  // A torus needs words up to 23: a cuboid-sized record of 13 values is
  // enough, a sphere of 3 values is not.
  int error = 0;
  read_torus_primitive(1, 5, node, kIdentity, slots_, count_, error);
  EXPECT_EQ(error, 0);
  finish_model_read(nullptr);
  // Three values end at word 13, while a sphere's six values reach word 19.
  const int small = open_node({1, 2, 3});
  read_sphere_primitive(1, 5, small, kIdentity, slots_, count_, error);
  EXPECT_EQ(error, 1992);
  // Element id 0 gives the error of an unusable record, 1992, not the 1991 of an exhausted walk.
  EXPECT_EQ(read_node_record(0, record), 1992);
}

TEST_P(Primitive_node_test, SplitPlaneSideFlagAndMirror) {
  struct Case {
    int side;
    double mirror;  // x scale of trasfc
    std::vector<double> u, v, n;
  };
  const Case cases[] = {
      {-1, 1, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      {1, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // x mirrored: the placed u is (-1, 0, 0), flipped back; the normal
      // (0, 0, -1) of the placed frame is flipped too.
      {1, -1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    c4test::Payload p;
    // The side flag is a signed halfword, so -1 is stored as 0xFFFF. With the zeros around it, it
    // fills words 2 and 3, and the reals start at word 4.
    p.zeros(4).u16(static_cast<unsigned>(c.side) & 0xffff).zeros(2);
    // O (0, 0, 5), U (1, 0, 0), V (0, 1, 0), by columns.
    p.f64s({0, 1, 0, 0, 0, 1, 5, 0, 0});
    p.zeros(24);
    const int node = open_payload(p);
    const double t[12] = {c.mirror, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    int error = -5;
    count_ = 0;
    read_split_plane_primitive(1, 5, node, t, kIdentity, slots_, count_, error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(count_, 1);
    ASSERT_EQ(slots_[0].header->entity_type, GCO_PLANE);
    PLANE* plane = static_cast<PLANE*>(slots_[0].entity);
    EXPECT_EQ((std::vector<double>(plane->uvec, plane->uvec + 3)), c.u) << c.side << " " << c.mirror;
    EXPECT_EQ((std::vector<double>(plane->vvec, plane->vvec + 3)), c.v) << c.side << " " << c.mirror;
    // In all three cases the normal is u x v, for instance (1, 0, 0) x (0, -1, 0) = (0, 0, -1).
    EXPECT_EQ((std::vector<double>{plane->a, plane->b, plane->c}), c.n) << c.side << " " << c.mirror;
    // The plane is a*x + b*y + c*z + d = 0 through O (0, 0, 5), so d is -5 for the normal (0, 0,
    // 1) and 5 for (0, 0, -1).
    EXPECT_DOUBLE_EQ(plane->d, -5 * c.n[2]);
    free_plane(&plane);
    // TearDown would pass this PLANE to free_psol if the pointer stayed.
    slots_[0].entity = nullptr;
    free_entity_header(&slots_[0].header);
    finish_model_read(nullptr);
  }
  // U parallel to V.
  c4test::Payload p;
  // By the same layout U is (1, 0, 0) and V is (2, 0, 0); their cross product is zero and gives no
  // normal.
  p.zeros(8).f64s({0, 1, 2, 0, 0, 0, 0, 0, 0}).zeros(24);
  const int node = open_payload(p);
  int error = 0;
  open_progress();
  read_split_plane_primitive(1, 5, node, kIdentity, kIdentity, slots_, count_, error);
  EXPECT_EQ(error, -1);
  EXPECT_NE(progress_text().find("Degenerate plane defined\n"), std::string::npos);
}

// Placement sub-records: a kind-2 (or kind-34) payload of twelve reals by
// columns.
c4test::Sub_record placement(int kind, const std::vector<double>& m) {
  c4test::Payload p;
  for (double v : m) p.f64(v);
  return c4test::Sub_record{kind, p};
}

// The node reader returns its matrices in the number form of the model. They are converted here
// before they are compared or handed to code that works on native doubles.
std::vector<double> natives(const double model_form[12]) {
  std::vector<double> out;
  for (int i = 0; i < 12; ++i) out.push_back(file_real_to_native(&model_form[i]));
  return out;
}

TEST_P(Primitive_node_test, NodeCodesPlacementsAndThePolyhedralIsolate) {
  // A scaled turn about z (x -> 2y, y -> -2x, z -> 2z) moved by (1, 2, 3).
  const std::vector<double> parent = {0, 2, 0, -2, 0, 0, 0, 0, 2, 1, 2, 3};
  const std::vector<double> primitive_t = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  struct Case {
    int code;
    bool with_parent;
    bool allow_polyhedral;
    int error;
    int type;
  };
  // Code 100 is accepted only with the environment variable set, while code 2 is refused outright
  // and leaves type -1. The type is therefore checked on errors too.
  const Case cases[] = {
      {7, true, false, 0, 17},   {99, false, false, 0, 1}, {0, true, false, 0, 0},    {3, false, false, 0, 9},
      {48, false, false, 0, 44}, {100, true, false, 3032, 0}, {100, true, true, 0, 0}, {2, true, false, 3032, -1},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that one case's setting does not reach the next.
    Scoped_env env;
    env.assign("VX_ALLOW_CATIA_POL_ENT", c.allow_polyhedral ? "1" : nullptr);
    Model_builder b(GetParam());
    c4test::Element e;
    e.type = 17;
    e.subtype = c.code;
    e.colour = 5;
    e.attributes = 0xE7;  // coloured
    e.subs = {placement(2, primitive_t)};
    if (c.with_parent) e.subs.push_back(placement(34, parent));
    const int handle = b.add_element(e);
    open_model(b);
    int type = -5, colour = -5, error = -5;
    double trasfc[12], traspa[12];
    read_solide_node(1, 900, b.data_pointer(handle), type, colour, trasfc, traspa, error);
    EXPECT_EQ(error, c.error) << c.code;
    EXPECT_EQ(type, c.type) << c.code;
    if (c.error == 0) {
      EXPECT_EQ(colour, 6) << "the colour code + 1";
      EXPECT_EQ(natives(trasfc), primitive_t);
      const std::vector<double> t = natives(traspa);
      if (!c.with_parent) {
        // Without a kind-34 record the parent placement counts as identity, and so does its
        // inverse.
        EXPECT_EQ(t, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})) << c.code;
      } else {
        // The inverse undoes the parent placement of a point.
        const double p[3] = {0.5, -4, 7};
        double q[3], r[3];
        // Here q is (9, 3, 17): 0.5 * (0, 2, 0) - 4 * (-2, 0, 0) + 7 * (0, 0, 2) + (1, 2, 3).
        // Because the parent also scales by 2, a mere transpose of the turn would not lead back to
        // p.
        place_point(parent.data(), p, q);
        place_point(t.data(), q, r);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k], p[k], 1e-12) << c.code;
      }
    }
    finish_model_read(nullptr);
  }
}

TEST_P(Primitive_node_test, SingularOrShortPlacementsRefuseTheNode) {
  struct Case {
    std::vector<c4test::Sub_record> subs;
    int error;
  };
  const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  c4test::Payload short_payload;
  // Eleven reals, one short of a placement.
  short_payload.f64s({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0});
  const Case cases[] = {
      // Third column parallel to the first: no inverse.
      {{placement(2, identity), placement(34, {1, 0, 0, 0, 1, 0, 2, 0, 0, 5, 5, 5})}, 1992},
      {{placement(2, identity), placement(34, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}, 1992},
      {{placement(34, identity)}, 1992},  // no primitive placement
      {{c4test::Sub_record{2, short_payload}}, 1992},
  };
  open_progress();
  for (const Case& c : cases) {
    Model_builder b(GetParam());
    c4test::Element e;
    e.type = 17;
    e.subtype = 5;
    e.subs = c.subs;
    const int handle = b.add_element(e);
    open_model(b);
    int type = 0, colour = 0, error = 0;
    double trasfc[12], traspa[12];
    read_solide_node(1, 900, b.data_pointer(handle), type, colour, trasfc, traspa, error);
    EXPECT_EQ(error, c.error);
    finish_model_read(nullptr);
  }
  // The progress text is gathered over all the cases, so this shows that at least one of them
  // printed the message.
  EXPECT_NE(progress_text().find("Error: singular parent placement of node"), std::string::npos) << progress_text();
}

TEST_P(Primitive_node_test, NodeRecordsInAContinuationEntry) {
  // The node element holds only its identifier; its placements and its
  // cylinder record lie in the element that Index word 11 continues into.
  Model_builder b(GetParam());
  c4test::Element node;
  node.type = 17;
  node.subtype = 7;
  node.layer = 4;
  node.subs = {c4test::Sub_record{1, c4test::Payload().text("CYL")}};
  const int handle = b.add_element(node);
  c4test::Element cont;
  cont.type = 254;  // translator type -2
  cont.chain = c4test::Chain::none;
  c4test::Payload cylinder;
  cylinder.zeros(24).f64s({0, 0.5, 3, 0, 0, 0, 0, 0, 8});
  // Used for both placements: the primitive one comes back as +100 in z, the parent one inverted
  // as -100.
  const std::vector<double> moved = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 100};
  cont.subs = {placement(2, moved), placement(34, moved), c4test::Sub_record{14, cylinder}};
  const int continuation = b.add_element(cont);
  // Linked afterwards, because the continuation's handle exists only once that element has been
  // added.
  b.element(handle).links = {c4test::Link{0, continuation}, c4test::Link{0, continuation}};
  open_model(b);
  const int id = b.data_pointer(handle);
  int type = 0, colour = 0, error = -5;
  double trasfc[12], traspa[12];
  read_solide_node(1, 900, id, type, colour, trasfc, traspa, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(type, 17);
  EXPECT_DOUBLE_EQ(natives(trasfc)[11], 100);
  EXPECT_DOUBLE_EQ(natives(traspa)[11], -100);
  double t[12];
  // The primitive readers take a native matrix, unlike the one read_solide_node returned.
  for (int i = 0; i < 12; ++i) t[i] = natives(trasfc)[static_cast<size_t>(i)];
  read_cylinder_primitive(1, 900, id, t, slots_, count_, error);
  ASSERT_EQ(error, 0);
  const PROT* c = primitive<PROT>(slots_[0], 3);
  ASSERT_NE(c, nullptr);
  // P2 at z 8, moved by 100.
  EXPECT_DOUBLE_EQ(c->axis[2], 108);
  EXPECT_DOUBLE_EQ(c->value1, 3);
  // The layer is the node's own, although the cylinder record lies in the continuation.
  EXPECT_EQ(slots_[0].header->layer_number, 4);
  // With a walk bound of 1 nothing is scanned; of 2 only the node's own
  // record, which holds neither.
  const int bound = catia4_reader_state().element_bound;
  for (int limit : {1, 2}) {
    catia4_reader_state().element_bound = limit;
    read_solide_node(1, 900, id, type, colour, trasfc, traspa, error);
    EXPECT_EQ(error, 1991) << limit;
    open_progress();
    read_cylinder_primitive(1, 900, id, t, slots_, count_, error);
    EXPECT_EQ(error, 1991) << limit;
    EXPECT_NE(progress_text().find("Error: reading cylinder data - solid 900\n"), std::string::npos);
  }
  catia4_reader_state().element_bound = bound;
  // The two failed cylinder reads added no slot.
  EXPECT_EQ(count_, 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, Primitive_node_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
