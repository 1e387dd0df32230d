// Isolated solids of one and several bodies in both model forms: the body
// walks, the free solid reader and the isolate node of a solid history with
// its placements, slot order and element table.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/solids/isolated_solids.h"
#include "catia4/file/block_store.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/facet_solids.h"
#include "gco/records/features.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class Isolated_solid_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
  }
  void TearDown() override {
    block_.num_ents = count_;
    free_gco_block(&block_);
    free_colour_table();
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // A solid element (type 17) of the given bodies, with identifier "*SOL1"
  // and colour 3; a node element (code 0) whose word 10 refers to it.  The
  // block starts with one slot in use.
  void open_solid(const std::vector<c4test::Payload>& bodies) {
    Model_builder b(GetParam());
    c4test::Element solid;
    solid.type = 17;
    solid.layer = 12;
    solid.attributes = 0xE7;
    solid.colour = 3;
    solid.subs = {c4test::Sub_record{1, c4test::Payload().text("*SOL1")}};
    for (const c4test::Payload& p : bodies) solid.subs.push_back(c4test::Sub_record{2, p});
    const int s = b.add_element(solid);
    c4test::Element node;
    node.type = 17;
    node.subtype = 0;
    node.chain = c4test::Chain::none;
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("NODE")}};
    node.links = {c4test::Link{0, s}};
    const int n = b.add_element(node);
    const std::string path = temp_path("isol.model");
    ASSERT_TRUE(c4test::open_model_file(b, path, GetParam() == Form::mvs));
    solid_ = b.data_pointer(s);
    node_ = b.data_pointer(n);
    gco_ids_.assign(static_cast<size_t>(b.data_end()) + 1, -1);
    grow_gco_block(&block_, 2, 0, nullptr);
    block_.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    count_ = 1;
  }
  // One tetrahedron body, or two (the second moved by 5 in x).
  static std::vector<c4test::Payload> tetrahedra(int bodies) {
    std::vector<c4test::Payload> payloads = {c4test::tetrahedron_payload(1)};
    if (bodies == 2) payloads.push_back(c4test::tetrahedron_payload(2, {5, 0, 0}));
    return payloads;
  }
  // The block freed and the model closed, for the next case of a test.
  void start_again() {
    block_.num_ents = count_;
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    count_ = 0;
    finish_model_read(nullptr);
  }
  const FCETSOL* fsol(int slot) {
    const HEntity_definition& s = block_.gco_data[slot];
    EXPECT_NE(s.header, nullptr);
    if (s.header == nullptr) return nullptr;
    EXPECT_EQ(s.header->entity_type, GCO_FCETSOL) << slot;
    return static_cast<const FCETSOL*>(s.entity);
  }
  const PRIMSOL* isolate(int slot) {
    const HEntity_definition& s = block_.gco_data[slot];
    EXPECT_NE(s.header, nullptr);
    if (s.header == nullptr) return nullptr;
    EXPECT_EQ(s.header->entity_type, GCO_PRIMSOL) << slot;
    const PRIMSOL* p = static_cast<const PRIMSOL*>(s.entity);
    EXPECT_EQ(p->prim_type, PSOL_ISOL);
    return p;
  }
  std::string tag(int slot) {
    char text[64] = {};
    if (copy_tag_attribute_text(block_.gco_data, slot, text, sizeof text) != 0) return "";
    return text;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> gco_ids_;
  int count_ = 0;
  int solid_ = 0, node_ = 0;
};

TEST_P(Isolated_solid_test, BodyWalksCountFindAndGather) {
  c4test::Payload three_points;  // fewer than four points: not a body
  three_points.u16(3).u16(1).u16(6).u16(0).zeros(64);
  open_solid({c4test::tetrahedron_payload(1), three_points, c4test::tetrahedron_payload(2, {5, 0, 0}),
              c4test::tetrahedron_payload(3)});
  int element = solid_, count = 0, status = -5;
  count_solid_bodies(1, element, count, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 3);
  int size = 0;
  find_solid_body(1, solid_, 2, size, status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(size, 0);
  find_solid_body(1, solid_, 4, size, status);
  EXPECT_EQ(status, 4002);
  // Body 2 is the second accepted one: the tetrahedron of side 2 at x = 5.
  std::vector<double> data(64);
  int n = 64;
  read_solid_body_data(1, solid_, 2, n, data.data(), status);
  ASSERT_EQ(status, 0);
  HEntity_definition slot{};
  ASSERT_EQ(dr_cat_ent(1, solid_, data.data(), n, 117, 0, 0, 'n', &slot), 0);
  const FCETSOL* f = static_cast<const FCETSOL*>(slot.entity);
  ASSERT_EQ(f->npts, 4);
  ASSERT_EQ(f->nfac, 4);
  EXPECT_DOUBLE_EQ(f->points[1][0], 7);
  EXPECT_EQ(std::vector<int>(f->facets[2].loops, f->facets[2].loops + 4), (std::vector<int>{3, 1, 2, 3}));
  FCETSOL* owned = static_cast<FCETSOL*>(slot.entity);
  free_fsol(&owned);
  free_entity_header(&slot.header);
  // A buffer too small for the body is refused.
  n = 4;
  read_solid_body_data(1, solid_, 1, n, data.data(), status);
  EXPECT_EQ(status, 1992);
  read_solid_body_data(1, solid_, 4, n, data.data(), status);
  EXPECT_EQ(status, 4002);
}

TEST_P(Isolated_solid_test, FreeSolidsOfOneAndTwoBodies) {
  for (int bodies : {1, 2}) {
    open_solid(tetrahedra(bodies));
    open_progress();
    int ngco = count_;
    ASSERT_EQ(RD_isol_CATIA(1, solid_, block_, gco_ids_, ngco), 0) << progress_text();
    EXPECT_EQ(ngco, 1 + bodies);
    for (int s = 1; s <= bodies; ++s) {
      const FCETSOL* f = fsol(s);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->nfac, 4);
      EXPECT_DOUBLE_EQ(f->points[1][0], s == 1 ? 1 : 7);
      EXPECT_EQ(block_.gco_data[s].he_id, solid_);
      EXPECT_EQ(block_.gco_data[s].header->usage, 'n');
      EXPECT_EQ(block_.gco_data[s].header->layer_number, 12);
      EXPECT_EQ(tag(s), "*SOL1");
    }
    // The element names the last body's slot.
    EXPECT_EQ(gco_ids_[static_cast<size_t>(solid_)], bodies);
    EXPECT_NE(progress_text().find(bodies == 1 ? "solid catia id" : "multi-body solid catia id"), std::string::npos)
        << progress_text();
    count_ = ngco;
    start_again();
  }
}

TEST_P(Isolated_solid_test, IsolateNodesPlaceEachBodyBehindItsPrimsol) {
  // trasfc moves by (0, 0, 10); traspa by (100, 0, 0).
  const double trasfc[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 10};
  const double traspa[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0};
  for (int bodies : {1, 2}) {
    open_solid(tetrahedra(bodies));
    open_progress();
    int error = -5;
    read_isolated_solid_primitive(1, 900, node_, trasfc, traspa, gco_ids_, block_, count_, error);
    ASSERT_EQ(error, 0) << progress_text();
    // Facetted solid, PRIMSOL, (facetted solid, PRIMSOL).
    ASSERT_EQ(count_, 1 + 2 * bodies);
    for (int b = 0; b < bodies; ++b) {
      const int fs = 1 + 2 * b;
      const FCETSOL* f = fsol(fs);
      ASSERT_NE(f, nullptr);
      EXPECT_DOUBLE_EQ(f->points[1][0], (b == 0 ? 1 : 7) + 100);
      EXPECT_DOUBLE_EQ(f->points[1][2], 10);
      EXPECT_EQ(block_.gco_data[fs].header->usage, 'g');
      EXPECT_EQ(block_.gco_data[fs].he_id, solid_);
      const PRIMSOL* p = isolate(fs + 1);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->solid_id, fs);
      EXPECT_EQ(block_.gco_data[fs + 1].he_id, 900);
      EXPECT_EQ(block_.gco_data[fs + 1].header->usage, 'n');
      EXPECT_EQ(block_.gco_data[fs + 1].header->layer_number, 12);
    }
    EXPECT_EQ(gco_ids_[static_cast<size_t>(solid_)], bodies == 1 ? 1 : 3);
    // One line for every body but the last, which the history reader reports.
    const std::string line = "catia csol id 900 - gco id 2 - isolate primitive processed\n";
    EXPECT_EQ(progress_text().find(line) != std::string::npos, bodies == 2) << progress_text();
    start_again();
  }
}

TEST_P(Isolated_solid_test, AFailedPlacementFailsTheNode) {
  // A placement without a first column cannot be applied.
  const double flat[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int bodies : {1, 2}) {
    open_solid(tetrahedra(bodies));
    open_progress();
    int error = 0;
    read_isolated_solid_primitive(1, 900, node_, flat, kIdentity, gco_ids_, block_, count_, error);
    EXPECT_EQ(error, -1);
    // The first body's facetted solid stays; no PRIMSOL, no further body.
    EXPECT_EQ(count_, 2);
    EXPECT_NE(fsol(1), nullptr);
    EXPECT_NE(progress_text().find("Error: in transformation of facetted solid\n"), std::string::npos);
    start_again();
  }
}

TEST_P(Isolated_solid_test, BrokenReferencesAndDataAreReported) {
  c4test::Payload three_points;
  three_points.u16(3).u16(1).u16(6).u16(0).zeros(64);
  open_solid({three_points});
  open_progress();
  int error = 0;
  read_isolated_solid_primitive(1, 900, node_, kIdentity, kIdentity, gco_ids_, block_, count_, error);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(count_, 1);
  EXPECT_NE(progress_text().find("Error: isolated solid data is invalid\n"), std::string::npos) << progress_text();
  int ngco = count_;
  EXPECT_EQ(RD_isol_CATIA(1, solid_, block_, gco_ids_, ngco), -1);
  EXPECT_EQ(ngco, 1);
  // The solid element itself has no word 10.
  read_isolated_solid_primitive(1, 900, solid_, kIdentity, kIdentity, gco_ids_, block_, count_, error);
  EXPECT_EQ(error, 1992);
  EXPECT_NE(progress_text().find("Error: reading isolated solid identifier - solid 900\n"), std::string::npos);
  EXPECT_EQ(count_, 1);
}

TEST_P(Isolated_solid_test, CutBodiesAndLargeCountsFailCleanly) {
  const std::vector<unsigned char> whole = c4test::tetrahedron_payload(1).encode(GetParam());
  std::vector<c4test::Payload> cuts;
  for (size_t n = 8; n < whole.size(); n += 8)
    cuts.push_back(c4test::Payload().raw(std::vector<unsigned char>(whole.begin(), whole.begin() + n)));
  // Counts far beyond the data: points, faces, edges.
  for (size_t at : {0, 2, 4}) {
    std::vector<unsigned char> large = whole;
    large[at] = 0x7f;
    large[at + 1] = 0xff;
    cuts.push_back(c4test::Payload().raw(large));
  }
  for (const c4test::Payload& cut : cuts) {
    // Alone, and after a whole body: one body then, whose reading takes the
    // last kind-2 sub-record as a single body's data does, and fails too.
    for (bool second : {false, true}) {
      std::vector<c4test::Payload> bodies;
      if (second) bodies.push_back(c4test::tetrahedron_payload(1));
      bodies.push_back(cut);
      open_solid(bodies);
      int element = solid_, count = -1, status = -1;
      count_solid_bodies(1, element, count, status);
      EXPECT_EQ(count, second ? 1 : 0);
      int ngco = count_;
      const int rc = RD_isol_CATIA(1, solid_, block_, gco_ids_, ngco);
      EXPECT_NE(rc, 0);
      EXPECT_EQ(ngco, count_);
      count_ = ngco;
      int error = 0;
      read_isolated_solid_primitive(1, 900, node_, kIdentity, kIdentity, gco_ids_, block_, count_, error);
      EXPECT_NE(error, 0);
      start_again();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Isolated_solid_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace

// Isolated solids read by the model read from whole model files.
namespace {

class Isolated_solid_model_test : public Catia4_model_file_test {};

// A solid of one body ("*ONE"), one of two bodies ("*TWO") and a CSG solid
// whose history names a single operand ("*CSG").
Model_builder solids_model(Form f) {
  Model_builder b(f);
  auto solid = [&](const std::string& id, std::vector<c4test::Sub_record> subs) {
    c4test::Element e;
    e.type = 17;
    e.layer = 3;
    e.attributes = 0xE7;
    e.colour = 4;
    e.subs = {c4test::Sub_record{1, c4test::Payload().text(id)}};
    for (auto& s : subs) e.subs.push_back(s);
    b.add_element(e);
  };
  solid("*ONE", {c4test::Sub_record{2, c4test::tetrahedron_payload(1)}});
  solid("*TWO", {c4test::Sub_record{2, c4test::tetrahedron_payload(2, {5, 0, 0})},
                 c4test::Sub_record{2, c4test::tetrahedron_payload(3, {0, 9, 0})}});
  solid("*CSG", {c4test::Sub_record{11, c4test::Payload().u16(2).u16(1)},
                 c4test::Sub_record{2, c4test::tetrahedron_payload(1)}});
  return b;
}

TEST_F(Isolated_solid_model_test, TheWalkReadsIsolatedSolidsAndLeavesCsgSolids) {
  open_progress();
  std::filesystem::create_directories(temp_path("a"));
  std::filesystem::create_directories(temp_path("m"));
  ASSERT_EQ(read(solids_model(Form::aix), "a/part.model", blocks_[0]), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  ASSERT_EQ(read(solids_model(Form::mvs), "m/part.model", blocks_[1]), 0) << progress_text();
  EXPECT_EQ(run_read_error_flag, 0) << progress_text();
  const std::string progress = progress_text();
  for (GCO_block_struct* b : {&blocks_[0], &blocks_[1]}) {
    // The DESIGN, then the bodies in model order.
    ASSERT_EQ(b->num_ents, 4) << progress;
    const char* tags[] = {"*ONE", "*TWO", "*TWO"};
    for (int s = 1; s <= 3; ++s) {
      ASSERT_NE(b->gco_data[s].header, nullptr);
      EXPECT_EQ(b->gco_data[s].header->entity_type, GCO_FCETSOL);
      char text[64] = {};
      ASSERT_EQ(copy_tag_attribute_text(b->gco_data, s, text, sizeof text), 0);
      EXPECT_STREQ(text, tags[s - 1]);
    }
    EXPECT_EQ(b->gco_data[2].he_id, b->gco_data[3].he_id);
    const FCETSOL* f = static_cast<const FCETSOL*>(b->gco_data[3].entity);
    EXPECT_DOUBLE_EQ(f->points[2][1], 12);
  }
  EXPECT_NE(progress.find("multi-body solid catia id"), std::string::npos) << progress;
  // The CSG solid belongs to the solid pass, which the masks of the
  // program leave off: it is neither read nor reported by the walk.
  EXPECT_EQ(progress.find("csg solid"), std::string::npos) << progress;
  // The file attributes of the DESIGN (name, size, save time) aside.
  free_attributes(&blocks_[0].gco_data[0].attributes);
  free_attributes(&blocks_[1].gco_data[0].attributes);
  Differences d;
  compare_blocks(blocks_[0], blocks_[1], d);
  EXPECT_TRUE(d.empty()) << d.joined();
  expect_block_reloads(blocks_[0], GCO_FORM_ASCII, temp_path("solids.gco"), blocks_[2]);
}

TEST_F(Isolated_solid_model_test, ADataEndBeyondTheDataBlockDoesNotSizeTheElementTable) {
  const std::string path = temp_path("far.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(solids_model(Form::aix)).build()));
  run_settings.catia4_reader.model = 1;
  char title[81] = {};
  ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
  const int held = model_block_size(DATA_BLOCK) / 8;
  ASSERT_GT(held, 0);
  // A damaged Model block: Data end far beyond the block.
  catia4_reader_state().data_end = 3000000;
  run_settings.debug_level = 20;
  const int debug = progress_switches.debug;
  progress_switches.debug = 1;
  open_progress();
  ASSERT_EQ(get_cat_gco(blocks_[0]), 0);
  run_settings.debug_level = 0;
  progress_switches.debug = debug;
  finish_model_read(path.c_str());
  EXPECT_NE(progress_text().find("Malloc: gco_ids " + std::to_string((held + 1) * 4) + "\n"), std::string::npos)
      << progress_text().substr(0, 2000);
  EXPECT_EQ(blocks_[0].num_ents, 4);
}

}  // namespace
