// Primitive nodes of solid histories read one by one through the node
// dispatch, in both model forms: placements, names, colours, and the nodes
// this version refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/solids/csg_primitive.h"
#include "catia4/decode/solids/feature_faces.h"
#include "catia4/decode/solids/volume_primitives.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/topology.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

// Packs the matrix values in the order given, with no check on their count. The tests hand it
// twelve: nine for the linear part, then the translation. Kind 2 carries the primitive's own
// placement, kind 34 the parent's, which the reader applies inverted.
c4test::Sub_record placement(int kind, const std::vector<double>& m) {
  c4test::Payload p;
  for (double v : m) p.f64(v);
  return c4test::Sub_record{kind, p};
}

// Identity in the first nine values and a shift of 100 along z, so a point at height 5 is expected
// at 105.
const std::vector<double> kRaised = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 100};

// The parameter is the model form, so each test body runs once for either form and must hold in
// both. A test builds a model, opens it, sizes gco_ids_ and then calls read; block_, count_ and
// gco_ids_ carry the state between those steps.
class Csg_primitive_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  // The model read is finished before the test starts as well as after it, because read state
  // lives outside the fixture and an earlier test in the same process could have left some. The
  // progress log must be open for progress_text to be of use.
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
    open_progress();
  }
  void TearDown() override {
    // The readers count used slots in count_, not in the block, so the count has to be copied over
    // before free_gco_block gets the block.
    block_.num_ents = count_;
    free_gco_block(&block_);
    free_colour_table();
    // The smart setting and the model form are process-wide. They go back to 0 here so that a test
    // that stops at a failed ASSERT does not hand its values to the next one.
    run_settings.smart = 0;
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // A node element of the code, identifier "*PRIM1", colour 2 and the given
  // sub-records; the block starts with one slot in use.
  int open_node(int code, std::vector<c4test::Sub_record> subs) {
    Model_builder m(GetParam());
    c4test::Element e;
    e.type = 17;
    // The dispatch picks the kind of primitive by this code; the type number that read reports is
    // a different numbering, for example code 7 gives type 17.
    e.subtype = code;
    e.attributes = 0xE7;
    e.colour = 2;
    e.layer = 6;
    e.subs = {c4test::Sub_record{1, c4test::Payload().text("*PRIM1")}};
    for (auto& s : subs) e.subs.push_back(s);
    const int handle = m.add_element(e);
    open(m);
    // The table is indexed by an element's data pointer, so it reaches up to data_end inclusive.
    // The value -1 marks an element that has no entity yet.
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    return m.data_pointer(handle);
  }
  // Returns void because fatal gtest assertions need that. Call it after the last add_element,
  // since it writes out the model as it stands.
  void open(const Model_builder& m) {
    const std::string path = temp_path("csg.model");
    ASSERT_TRUE(c4test::open_model_file(m, path, GetParam() == Form::mvs));
    grow_gco_block(&block_, 1, 0, nullptr);
    // Slot 0 holds a design header, which is why count_ starts at 1 and the first entity a reader
    // makes is expected in slot 1.
    block_.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    count_ = 1;
  }
  // Solid id 900 is fixed here; it comes back in the progress messages and as the he_id of a
  // volume's PRIMSOL. The reader gets count_ itself and moves it on as entities are added, so the
  // tests compare it after the call.
  int read(int node, int& type, int& gco_id) {
    return read_csg_primitive(1, 900, node, 0, 0, gco_ids_, block_, count_, type, gco_id);
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> gco_ids_;
  int count_ = 0;
};

TEST_P(Csg_primitive_test, ACylinderNodeIsPlacedNamedAndColoured) {
  c4test::Payload cylinder;
  // The last value, 8, comes back as 108 in axis[2] below: the axis is kept as an end point that
  // the placement moves, not as a direction, which a shift would leave alone.
  cylinder.zeros(24).f64s({0, 0.5, 3, 0, 0, 0, 0, 0, 8});
  const int node = open_node(7, {placement(2, kRaised), c4test::Sub_record{14, cylinder}});
  // No check expects -5 in either output, so a pass also shows that read wrote both of them. The
  // other tests start their outputs the same way.
  int type = -5, gco_id = -5;
  ASSERT_EQ(read(node, type, gco_id), 0) << progress_text();
  EXPECT_EQ(type, 17);
  EXPECT_EQ(gco_id, 1);
  EXPECT_EQ(count_, 2);
  const PRIMSOL* p = static_cast<const PRIMSOL*>(block_.gco_data[1].entity);
  ASSERT_EQ(p->prim_type, 3);
  const PROT* c = static_cast<const PROT*>(p->primitive);
  EXPECT_DOUBLE_EQ(c->origin[2], 100);
  EXPECT_DOUBLE_EQ(c->axis[2], 108);
  char text[64] = {};
  ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "*PRIM1");
  int system = 0, rgb = 0;
  ASSERT_EQ(get_colour_attribute(block_.gco_data, 1, &system, &rgb), 0);
  EXPECT_EQ(system, 100);
  // The variable goes in as the stored colour value and comes back as the rgb to compare with, so
  // the test does not spell out the colour table's contents.
  int expected = 3;  // colour code 2, stored as code + 1
  get_cat_colour(1, expected);
  EXPECT_EQ(rgb, expected);
  EXPECT_NE(progress_text().find("INFO : catia csol id 900 - gco id 1 - cylinder primitive processed\n"),
            std::string::npos)
      << progress_text();
}

TEST_P(Csg_primitive_test, TheSplitPlaneTakesTheInverseParentPlacement) {
  // The nine values run x of O, U, V, then the three y, then the three z, so the 5 in seventh
  // place is the height of O.
  c4test::Payload plane;
  // Side flag 1; O (0, 0, 5), U (1, 0, 0), V (0, 1, 0) by columns.
  plane.zeros(4).u16(1).zeros(2).f64s({0, 1, 0, 0, 0, 1, 5, 0, 0}).zeros(24);
  const int node = open_node(99, {placement(2, kRaised), placement(34, kRaised), c4test::Sub_record{14, plane}});
  int type = -5, gco_id = -5;
  ASSERT_EQ(read(node, type, gco_id), 0) << progress_text();
  EXPECT_EQ(type, 1);
  // This node gives a bare plane entity, not a PRIMSOL, so the cast below relies on this check.
  // The height is 5 - 100 + 100 = 5; with the parent matrix applied as it stands it would be 205.
  // With the normal along +z, d is minus that height.
  ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_PLANE);
  // Lowered by the parent's inverse, raised again by the primitive.
  const PLANE* pl = static_cast<const PLANE*>(block_.gco_data[1].entity);
  EXPECT_DOUBLE_EQ(pl->org[2], 5);
  EXPECT_DOUBLE_EQ(pl->d, -5);
}

// The node has no shape record of its own and reaches its geometry through a link. The linked
// solid is made first, in slot 1, and the PRIMSOL that refers to it follows in slot 2 and takes
// the node's name.
TEST_P(Csg_primitive_test, AnIsolateNodeGivesItsPrimsol) {
  Model_builder m(GetParam());
  c4test::Element solid;
  solid.type = 17;
  solid.subs = {c4test::Sub_record{2, c4test::tetrahedron_payload(1)}};
  const int s = m.add_element(solid);
  c4test::Element node;
  node.type = 17;
  node.subtype = 0;
  node.chain = c4test::Chain::none;
  node.subs = {c4test::Sub_record{1, c4test::Payload().text("*ISO")}, placement(2, kRaised)};
  node.links = {c4test::Link{0, s}};
  const int n = m.add_element(node);
  open(m);
  gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
  int type = -5, gco_id = -5;
  ASSERT_EQ(read(m.data_pointer(n), type, gco_id), 0) << progress_text();
  EXPECT_EQ(type, 0);
  ASSERT_EQ(count_, 3);
  EXPECT_EQ(gco_id, 2);
  EXPECT_EQ(static_cast<const PRIMSOL*>(block_.gco_data[2].entity)->solid_id, 1);
  // The entry for the linked element names the solid's slot, not the PRIMSOL's, so the table tells
  // which entity that element became.
  EXPECT_EQ(gco_ids_[static_cast<size_t>(m.data_pointer(s))], 1);
  char text[64] = {};
  ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 2, text, sizeof text), 0);
  EXPECT_STREQ(text, "*ISO");
}

TEST_P(Csg_primitive_test, ASkinNodeReadsItsSkinPlacedByBothMatrices) {
  // Skins are read in smart mode alone. The second round expects -1 and an untouched count, though
  // the type is still reported as 3.
  for (int smart : {1, 0}) {
    SCOPED_TRACE(smart);
    run_settings.smart = smart;
    // One test body reads several models, while SetUp and TearDown run once around them all, so
    // the block and its count have to be reset before each new model.
    c4test::restart_model_read(block_, count_);
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    const int skin = v.add_skin({v.add_square(10, 0)}, c4test::Skin_signs::bytes, {1});
    c4test::Element node;
    node.type = 17;
    node.subtype = 106;
    node.chain = c4test::Chain::none;
    // The parent lowered by 30 (its inverse raises by 30), the primitive
    // raised by 100.
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("*SKN")}, placement(2, kRaised),
                 placement(34, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -30})};
    node.links = {c4test::Link{0, skin}};
    const int n = m.add_element(node);
    open(m);
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    int type = -5, gco_id = -5;
    const int rc = read(m.data_pointer(n), type, gco_id);
    EXPECT_EQ(type, 3);
    if (smart == 0) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(count_, 1);
      continue;
    }
    ASSERT_EQ(rc, 0) << progress_text();
    ASSERT_EQ(gco_id, 1) << "the first entity the skin reader made";
    ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_OPENSOL);
    const BREPSOL* s = static_cast<const BREPSOL*>(block_.gco_data[1].entity);
    ASSERT_EQ(s->nshells, 1);
    const FACE* f = static_cast<const FACE*>(block_.gco_data[s->faceid[0]].entity);
    const PLANE* pl = static_cast<const PLANE*>(block_.gco_data[f->surfid].entity);
    // The square lies at z 0, so the plane ends at 0 + 30 + 100 = 130. Without inverting the
    // parent matrix it would end at 0 - 30 + 100 = 70.
    EXPECT_DOUBLE_EQ(pl->org[2], 130);
    char text[64] = {};
    ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "*SKN");
    EXPECT_NE(progress_text().find("skin primitive processed"), std::string::npos);
  }
}

TEST_P(Csg_primitive_test, ASkinNodeWithoutPointersIsUnsupported) {
  // Smart mode is on so that the refusal below comes from the missing links and not from the
  // setting that the skin test above covers.
  run_settings.smart = 1;
  const int node = open_node(106, {placement(2, kRaised)});
  int element = -5, type = -5, mode = -5, error = -5;
  // The check is called directly first, because the dispatch hides part of its answer: it reports
  // type 35 with error 0, so a skin without pointers is unsupported rather than unreadable. The
  // dispatch then turns this into -1 and names type 3.
  check_skin_primitive(1, 900, node, element, type, mode, error);
  EXPECT_EQ(type, 35);
  EXPECT_EQ(element, 0);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(error, 0);
  int node_type = -5, gco_id = -5;
  EXPECT_EQ(read(node, node_type, gco_id), -1);
  EXPECT_EQ(count_, 1);
  EXPECT_NE(progress_text().find("ERROR  : Unsupported primitive type 3 skin\n"), std::string::npos) << progress_text();
  run_settings.smart = 0;
}

TEST_P(Csg_primitive_test, AVolumeNodeWrapsItsPlacedSolidInAPrimsol) {
  struct Case {
    bool on_volume;  // else the node points at one of the cube's edge curves
    bool mirror;     // the primitive placement mirrors z (z to 100 - z)
    int result;
  };
  // Filled by the first case and compared by the second, so the plain case must stay ahead of the
  // mirrored one in the list.
  std::vector<int> plain_dirns;
  for (const Case c : {Case{true, false, 0}, Case{true, true, 0}, Case{false, false, 3032}}) {
    SCOPED_TRACE(c.on_volume);
    SCOPED_TRACE(c.mirror);
    c4test::restart_model_read(block_, count_);
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    const c4test::Cube_faces cube = v.add_cube({0, 0, 0}, 10);
    const int volume = v.add_volume(cube.faces);
    c4test::Element node;
    node.type = 17;
    node.subtype = 16;
    node.chain = c4test::Chain::none;
    // The parent lowered by 30 (its inverse raises by 30), the primitive
    // raised by 100.
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("*VOL")},
                 placement(2, c.mirror ? std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 100} : kRaised),
                 placement(34, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -30}),
                 c4test::Sub_record{14, c4test::Payload().f64(0).f64(0)}};
    // The edge curve is a valid element of the same model but no volume. The node's type is still
    // found to be 48, and the read then fails with 3032 before any entity is added.
    node.links = {c4test::Link{0, c.on_volume ? volume : cube.lines[0]}};
    const int n = m.add_element(node);
    open(m);
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    open_progress();
    int type = -5, gco_id = -5;
    const int rc = read(m.data_pointer(n), type, gco_id);
    EXPECT_EQ(type, 48);
    ASSERT_EQ(rc, c.result) << progress_text();
    if (!c.on_volume) {
      EXPECT_EQ(count_, 1);
      EXPECT_NE(progress_text().find("Error: reading volume data - solid 900\n"), std::string::npos)
          << progress_text();
      continue;
    }
    // The solid is looked up through the volume element's data pointer, since read itself returns
    // the slot of the PRIMSOL wrapped around it.
    const int s = gco_ids_[static_cast<size_t>(m.data_pointer(volume))];
    ASSERT_EQ(s, 1) << "the volume's solid first";
    EXPECT_EQ(block_.gco_data[s].header->entity_type, GCO_BREPSOL);
    EXPECT_EQ(block_.gco_data[s].header->usage, 'g');
    // The PRIMSOL is added last, after the solid with its faces and planes, because it refers to
    // the solid by slot. The usage letters tell the two apart: 'g' for the solid inside, 'n' for
    // the PRIMSOL that stands for the node.
    ASSERT_EQ(gco_id, count_ - 1);
    ASSERT_EQ(block_.gco_data[gco_id].header->entity_type, GCO_PRIMSOL);
    EXPECT_EQ(block_.gco_data[gco_id].header->usage, 'n');
    EXPECT_EQ(block_.gco_data[gco_id].he_id, 900);
    const PRIMSOL* p = static_cast<const PRIMSOL*>(block_.gco_data[gco_id].entity);
    EXPECT_EQ(p->prim_type, PSOL_VOLUME);
    EXPECT_EQ(p->solid_id, s);
    // Every face of the solid turned with the mirror: its dirn negated, once.
    const BREPSOL* solid = static_cast<const BREPSOL*>(block_.gco_data[s].entity);
    // Directions are gathered in the solid's face order. Both rounds build the same cube, so entry
    // f stands for the same face in either list.
    std::vector<int> dirns;
    for (int f = 0; f < solid->nfaces[0]; ++f)
      dirns.push_back(static_cast<const FACE*>(block_.gco_data[solid->faceid[f]].entity)->dirn);
    if (!c.mirror) {
      plain_dirns = dirns;
    } else {
      ASSERT_EQ(dirns.size(), plain_dirns.size());
      for (size_t f = 0; f < dirns.size(); ++f) EXPECT_EQ(dirns[f], -plain_dirns[f]) << f;
    }
    // Every plane of the cube moved up by 130: the two caps at 130 and 140;
    // mirrored, z + 30 becomes 100 - (z + 30): the caps at 60 and 70.
    int planes = 0;
    // The start values lie outside any height here, so the first plane found sets both.
    double low = 1e9, high = -1e9;
    for (int i = 1; i < count_; ++i) {
      // Slots without a header are passed over, as entity_type could not be read from them.
      if (block_.gco_data[i].header == nullptr || block_.gco_data[i].header->entity_type != GCO_PLANE) continue;
      const PLANE* pl = static_cast<const PLANE*>(block_.gco_data[i].entity);
      ++planes;
      low = std::min(low, pl->org[2]);
      high = std::max(high, pl->org[2]);
    }
    EXPECT_EQ(planes, 6);
    // The mirrored case also fixes the order of the two matrices. With the parent's inverse first,
    // the cap at 0 goes to 100 - (0 + 30) = 70; the other way round it would go to (100 - 0) + 30
    // = 130. The side planes enter the minimum and maximum too, so their origins must lie between
    // the caps.
    EXPECT_NEAR(low, c.mirror ? 60 : 130, 1e-9);
    EXPECT_NEAR(high, c.mirror ? 70 : 140, 1e-9);
    char text[64] = {};
    ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, gco_id, text, sizeof text), 0);
    EXPECT_STREQ(text, "*VOL");
    EXPECT_NE(progress_text().find("volume primitive processed"), std::string::npos);
  }
}

TEST_P(Csg_primitive_test, APlanarFaceNodeTakesItsPlaneAndRefusesOtherElements) {
  enum class Target { plane, face, surface, volume };
  struct Case {
    Target target;
    bool mirror;
    int result;
    const char* line;
  };
  // The unmirrored plane comes first because the mirrored case compares against the plain_c it
  // stores. A surface and a volume are both refused, but in different ways: 3032 for data that
  // gives no plane, -1 for an element of the wrong type.
  const Case cases[] = {
      {Target::plane, false, 0, "planar face primitive processed"},
      {Target::plane, true, 0, "planar face primitive processed"},
      {Target::face, false, 0, "planar face primitive processed"},
      {Target::surface, false, 3032, "Error: reading plane approximation data - solid 900\n"},
      {Target::volume, false, -1, "Plane approximation processing type error\n"},
  };
  double plain_c = 0;
  for (const Case& c : cases) {
    // Folds target and mirror into one number for the failure trace: the cases show as 0, 1, 2, 4
    // and 6.
    SCOPED_TRACE(static_cast<int>(c.target) * 2 + (c.mirror ? 1 : 0));
    c4test::restart_model_read(block_, count_);
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    int target = 0;
    if (c.target == Target::plane) {
      target = v.faces().add_plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
    } else if (c.target == Target::face) {
      target = v.add_square(10, 0);
    } else if (c.target == Target::surface) {
      target = c4test::add_polynomial_surface(m, {0, 0, 0, 0}, "*SUR");
    } else {
      target = v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
    }
    c4test::Element node;
    node.type = 17;
    node.subtype = 104;
    node.chain = c4test::Chain::none;
    const std::vector<double> mirrored = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 100};
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("*PLF")}, placement(2, c.mirror ? mirrored : kRaised),
                 c4test::Sub_record{14, c4test::Payload().f64(0).f64(0)}};
    node.links = {c4test::Link{0, target}};
    const int n = m.add_element(node);
    open(m);
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    open_progress();
    int type = -5, gco_id = -5;
    const int rc = read(m.data_pointer(n), type, gco_id);
    // Checked before the result because the type is expected even when the linked element is
    // refused.
    EXPECT_EQ(type, 50);
    ASSERT_EQ(rc, c.result) << progress_text();
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << progress_text();
    // A face arrives as an open solid rather than a bare plane, so its plane is reached through
    // the solid's first face and that face's surfid.
    if (c.target == Target::face) {
      // The open solid of the one face, raised with its plane.
      ASSERT_EQ(gco_id, 1);
      ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_OPENSOL);
      const BREPSOL* s = static_cast<const BREPSOL*>(block_.gco_data[1].entity);
      const FACE* f = static_cast<const FACE*>(block_.gco_data[s->faceid[0]].entity);
      EXPECT_NEAR(static_cast<const PLANE*>(block_.gco_data[f->surfid].entity)->org[2], 100, 1e-9);
      continue;
    }
    if (c.target != Target::plane) {
      EXPECT_EQ(gco_id, 0);
      continue;
    }
    ASSERT_EQ(gco_id, 1);
    ASSERT_EQ(count_, 2) << "the plane alone, no PRIMSOL";
    ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_PLANE);
    // The plane is recorded under the data pointer of the linked element, not under the solid id
    // 900 as a volume's PRIMSOL is.
    EXPECT_EQ(block_.gco_data[1].he_id, m.data_pointer(target));
    EXPECT_EQ(gco_ids_[static_cast<size_t>(m.data_pointer(target))], 1);
    const PLANE* pl = static_cast<const PLANE*>(block_.gco_data[1].entity);
    // The plane starts at height 5: raised it is at 5 + 100 = 105, mirrored at 100 - 5 = 95.
    EXPECT_NEAR(pl->org[2], c.mirror ? 95 : 105, 1e-9);
    // The mirror in z does not touch the y of V, so the change of sign here can come from turning
    // the plane over and from nothing else. The normal's z changes sign twice, once for the mirror
    // and once for the turn, and so equals the plain value.
    EXPECT_NEAR(pl->vvec[1], c.mirror ? -1 : 1, 1e-12) << "turned over under the mirror";
    if (!c.mirror) {
      plain_c = pl->c;
      EXPECT_NEAR(std::abs(pl->c), 1, 1e-12);
    } else {
      EXPECT_NEAR(pl->c, plain_c, 1e-12) << "mirrored and turned over";
    }
    char text[64] = {};
    ASSERT_EQ(copy_tag_attribute_text(block_.gco_data, 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "*PLF");
  }
}

// The face of the one-face open solid a surface node made, as its plane
// side and loop show it.
struct Face_view {
  int dirn = 0;
  double plane_c = 0;
  // One entry per edge of the first loop: the edge's slot, negative where the loop runs against
  // the edge. Slot 0 is the design header, so no edge loses its sign to a zero.
  std::vector<int> loop;
};

// Looks at the first face and its first loop. The casts are unchecked: the caller must have made
// sure that solid_id is an open solid, and the face must lie on a plane.
Face_view face_view(const GCO_block_struct& block, int solid_id) {
  Face_view out;
  const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[solid_id].entity);
  const FACE* f = static_cast<const FACE*>(block.gco_data[s->faceid[0]].entity);
  out.dirn = f->dirn;
  out.plane_c = static_cast<const PLANE*>(block.gco_data[f->surfid].entity)->c;
  for (int k = 0; k < f->nedges[0]; ++k) out.loop.push_back(f->edgeptr[k] * f->direction[k]);
  return out;
}

TEST_P(Csg_primitive_test, AFaceUnderAMirrorIsTurnedOverByBothSurfaceNodes) {
  const std::vector<double> mirrored = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 100};
  for (int code : {102, 104}) {
    SCOPED_TRACE(code);
    Face_view plain;
    // The plain round runs first and leaves its view in plain, which the mirrored round is
    // compared with.
    for (bool mirror : {false, true}) {
      SCOPED_TRACE(mirror);
      c4test::restart_model_read(block_, count_);
      Model_builder m(GetParam());
      c4test::Volume_builder v(m);
      const int face = v.add_square(10, 0);
      c4test::Element node;
      node.type = 17;
      node.subtype = code;
      node.chain = c4test::Chain::none;
      node.subs = {c4test::Sub_record{1, c4test::Payload().text("*SRF")},
                   placement(2, mirror ? mirrored : kRaised), c4test::Sub_record{14, c4test::Payload().zeros(24)}};
      node.links = {c4test::Link{0, face}};
      const int n = m.add_element(node);
      open(m);
      gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
      open_progress();
      int type = -5, gco_id = -5;
      ASSERT_EQ(read(m.data_pointer(n), type, gco_id), 0) << progress_text();
      EXPECT_EQ(type, code == 102 ? 49 : 50);
      ASSERT_EQ(gco_id, 1) << "the open solid of the face";
      ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_OPENSOL);
      const Face_view now = face_view(block_, 1);
      ASSERT_EQ(now.loop.size(), 4u);
      if (!mirror) {
        plain = now;
        continue;
      }
      // The mirror in z takes the face's side (dirn times the plane's
      // normal) from +z to -z; the node then turns the face over: back to
      // the side it had, its loop the other way round.
      EXPECT_NEAR(now.dirn * now.plane_c, plain.dirn * plain.plane_c, 1e-12);
      // With c at 1 or -1 the normal lies along z, so the products compared above are true sides
      // and not two zeros that happen to agree.
      EXPECT_NEAR(std::abs(now.plane_c), 1, 1e-12);
      std::vector<int> reversed;
      // Walking a loop the other way takes its edges in reverse order and each one backwards: a,
      // b, c, d becomes -d, -c, -b, -a. The exact comparison works because both rounds start from
      // a reset block and the same model, which gives the edges the same slots.
      for (auto it = plain.loop.rbegin(); it != plain.loop.rend(); ++it) reversed.push_back(-*it);
      EXPECT_EQ(now.loop, reversed);
    }
  }
}

TEST_P(Csg_primitive_test, APolyhedralSurfaceNodeTakesItsSurfaceReversedUnderAMirror) {
  enum class Target { surface, volume, none };
  struct Case {
    Target target;
    bool mirror;
    int result;
    const char* line;
  };
  const Case cases[] = {
      {Target::surface, false, 0, "polyhedral surface/face primitive processed"},
      {Target::surface, true, 0, "polyhedral surface/face primitive processed"},
      {Target::volume, false, -1, "Split surface processing type error\n"},
      // No node record and no continuation.
      {Target::none, false, 1992, "Error: reading split surface data - solid 900\n"},
  };
  const std::vector<double> mirrored = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 100};
  // A flat bilinear patch 10 x 10 rising in z along its first parameter.
  c4test::Power_patch patch;
  patch.cu = 2;
  patch.cv = 2;
  // The coefficients are constant, u, v and uv, so x = 10u, y = 10v and z = 2 + u. Over u from 0
  // to 1 the height runs from 2 to 3.
  patch.x = {0, 10, 0, 0};
  patch.y = {0, 0, 10, 0};
  patch.z = {2, 1, 0, 0};
  std::vector<std::array<double, 3>> plain;
  int plain_cols = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target) * 2 + (c.mirror ? 1 : 0));
    c4test::restart_model_read(block_, count_);
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    // The case without a node record still links to a volume, but its result is 1992 and not the
    // -1 of the volume case: the missing record is found before the linked element's type matters.
    int target = 0;
    if (c.target == Target::surface)
      target = c4test::add_polynomial_surface(m, c4test::surface_record(GetParam(), 1, 1, {patch}), "*SUR");
    else
      target = v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
    c4test::Element node;
    node.type = 17;
    node.subtype = 102;
    node.chain = c4test::Chain::none;
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("*POL")}, placement(2, c.mirror ? mirrored : kRaised)};
    // Word 6 of the node record: the grid counts 3 and 5.
    if (c.target != Target::none)
      node.subs.push_back(c4test::Sub_record{14, c4test::Payload().zeros(16).u16(3).u16(5).zeros(4)});
    node.links = {c4test::Link{0, target}};
    const int n = m.add_element(node);
    open(m);
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    open_progress();
    // The node reader is also called by itself once, as the grid counts and the linked element it
    // returns do not show in the outputs of read.
    if (c.target == Target::surface && !c.mirror) {
      int element = 0, nu = 0, nv = 0, error = -5;
      read_split_surface_node(1, 900, m.data_pointer(n), element, nu, nv, error);
      EXPECT_EQ(error, 0);
      EXPECT_EQ(element, m.data_pointer(target));
      EXPECT_EQ(nu, 3);
      EXPECT_EQ(nv, 5);
    }
    int type = -5, gco_id = -5;
    const int rc = read(m.data_pointer(n), type, gco_id);
    EXPECT_EQ(type, 49);
    ASSERT_EQ(rc, c.result) << progress_text();
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << progress_text();
    if (c.target != Target::surface) {
      EXPECT_EQ(gco_id, 0);
      continue;
    }
    ASSERT_EQ(gco_id, 1);
    ASSERT_EQ(count_, 2) << "the surface alone, no PRIMSOL";
    ASSERT_EQ(block_.gco_data[1].header->entity_type, GCO_PSURFACE);
    EXPECT_EQ(block_.gco_data[1].header->usage, 'n');
    EXPECT_EQ(block_.gco_data[1].he_id, m.data_pointer(target));
    EXPECT_EQ(gco_ids_[static_cast<size_t>(m.data_pointer(target))], 1);
    const PSURFACE* s = static_cast<const PSURFACE*>(block_.gco_data[1].entity);
    // Rows hold offsets from the surface's origin, so the origin is added back to get points that
    // can be compared between the two reads.
    std::vector<std::array<double, 3>> points;
    for (int r = 0; r < s->nrows; ++r)
      for (int col = 0; col < s->ncols; ++col)
        points.push_back({s->origin[0] + s->rows[r][col][0], s->origin[1] + s->rows[r][col][1],
                          s->origin[2] + s->rows[r][col][2]});
    if (!c.mirror) {
      // Raised by 100: z from 102 to 103.
      for (const auto& p : points) EXPECT_TRUE(p[2] > 101.9 && p[2] < 103.1) << p[2];
      plain = points;
      plain_cols = s->ncols;
      continue;
    }
    // Mirrored (z to 100 - z, where the plain read has z + 100) and each
    // row reversed.
    ASSERT_EQ(points.size(), plain.size());
    ASSERT_EQ(s->ncols, plain_cols);
    // The order of the rows stays while the points within a row are reversed, so column 0 meets
    // the last column of the plain read. Reversing one direction of the grid alone is what turns
    // the surface over.
    for (int r = 0; r < s->nrows; ++r)
      for (int col = 0; col < s->ncols; ++col) {
        const auto& p = points[static_cast<size_t>(r * s->ncols + col)];
        const auto& q = plain[static_cast<size_t>(r * s->ncols + (s->ncols - 1 - col))];
        EXPECT_NEAR(p[0], q[0], 1e-9);
        EXPECT_NEAR(p[1], q[1], 1e-9);
        // The plain height is q = z + 100 and the mirrored one is 100 - z, which makes 200 - q: a
        // plain 102 must come back as 98.
        EXPECT_NEAR(p[2], 200 - q[2], 1e-9);
      }
  }
}

TEST_P(Csg_primitive_test, RefusedAndEmptyNodes) {
  struct Case {
    int code;
    bool smart;
    const char* polyhedral;  // VX_ALLOW_CATIA_POL_ENT
    int result;
    const char* line;
  };
  // The messages name the reported type and not the node's code: code 12 shows as 51, code 16 as
  // 48, code 4 as 24 and code 48 as 44. Code 48 in smart mode returns 0 and yet makes nothing, so
  // a result of 0 does not promise an entity; gco_id has to be looked at as well.
  const Case cases[] = {
      {100, false, nullptr, 3032, "ERROR  : reading primitive - unsupported type 0 - solid id 900\n"},
      {26, false, nullptr, -1, "ERROR  : Unsupported primitive type 26 fillet\n"},
      {12, false, nullptr, 1992, "Error: reading offset data - solid 900\nERROR  : Error reading primitive type 51 offset\n"},
      // A volume node without its node record and without a continuation.
      {16, false, nullptr, 1992, "Error: reading volume data - solid 900\nERROR  : Error reading primitive type 48 volume\n"},
      // A prism node without its contour record.
      {4, false, nullptr, -5, "Error: reading prism contour data - solid 900\nERROR  : Error reading primitive type 24 prism\n"},
      {6, false, nullptr, -5,
       "Error: reading pyramid contour data - solid 900\nERROR  : Error reading primitive type 25 pyramid\n"},
      {48, true, nullptr, 0, "INFO : catia csol id 900 - gco id 0 - limit trim primitive processed\n"},
      {48, false, nullptr, -1, "ERROR  : Unsupported primitive type 44 limit trim\n"},
      {2, false, nullptr, 3032, "ERROR  : reading primitive - unsupported type -1 - solid id 900\n"},
  };
  for (const Case& c : cases) {
    Scoped_env env;
    env.assign("VX_ALLOW_CATIA_POL_ENT", c.polyhedral);
    run_settings.smart = c.smart ? 1 : 0;
    // Every case gets a name and a placement and no shape record, so the codes that need one fail
    // on its absence.
    const int node = open_node(c.code, {placement(2, kRaised)});
    open_progress();
    int type = 0, gco_id = -5;
    // These checks do not stop the test, so after a failed case the reset at the end of the loop
    // still runs and the remaining codes are tried.
    EXPECT_EQ(read(node, type, gco_id), c.result) << c.code;
    EXPECT_EQ(gco_id, 0) << c.code;
    EXPECT_EQ(count_, 1) << c.code;
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << c.code << progress_text();
    // The reset comes at the end of the round because open_node, at the top of the next one, opens
    // a new model and sets up slot 0 again.
    c4test::restart_model_read(block_, count_);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Csg_primitive_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
