// The run's GCO model and its services: empty branches of the assembly,
// generated sub-assembly PMI lifted to the top level, the source system,
// the solid map, the run-state reset and the box of the model's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/prep/entity_selection.h"
#include "pdf3d/prep/gco_model.h"
#include "tests/support/block_builder.h"

namespace {

DETAIL* detail(std::vector<int> ids) { return create_detail(2700, static_cast<int>(ids.size()), ids.data()); }
DITTO* ditto(int detail_id) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  return create_ditto(2710, detail_id, 1.0, identity);
}
POINT* point() {
  const double xyz[3] = {1, 2, 3};
  return create_point_at(xyz);
}

// 1 point, 2 detail {1}, 3 empty detail, 4 ditto of 2, 5 ditto of 3,
// 6 assembly {5}, 7 ditto of 6, 8 assembly {4, 5}, 9 detail {3} (a
// detail member is not drawn), 10 assembly {11}, 11 ditto of 10 (a cycle).
class Pdf3d_model : public ::testing::Test {
 protected:
  void SetUp() override {
    b.add(GCO_DESIGN, create_design(-1));
    b.add(GCO_POINT, point());
    b.add(GCO_DETAIL, detail({1}));
    b.add(GCO_DETAIL, detail({}));
    b.add(GCO_DITTO, ditto(2));
    b.add(GCO_DITTO, ditto(3));
    b.add(GCO_DETAIL, detail({5}));
    b.add(GCO_DITTO, ditto(6));
    b.add(GCO_DETAIL, detail({4, 5}));
    b.add(GCO_DETAIL, detail({3}));
    b.add(GCO_DETAIL, detail({11}));
    b.add(GCO_DITTO, ditto(10));
    model.block = b.block();
  }
  Test_block b;
  GcoModel model;
};

TEST_F(Pdf3d_model, EmptyBranches) {
  struct Case {
    int id, leaf, subtree;
  };
  const Case cases[] = {
      {1, 1, 0}, {2, 0, 0}, {3, 1, 1}, {4, 0, 0}, {5, 1, 1},  {6, 1, 1},  {7, 1, 1},
      {8, 1, 0}, {9, 1, 1}, {0, 1, 0}, {-3, 1, 0}, {10, 1, 0}, {11, 1, 0}, {99, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_empty_leaf_detail(model, c.id), c.leaf) << c.id;
    EXPECT_EQ(is_empty_subtree(model, c.id), c.subtree) << c.id;
  }
}

TEST_F(Pdf3d_model, SubassemblyPmiLiftedToTopLevel) {
  Slot_spec generated;
  generated.usage = 'g';
  const int note = b.add(GCO_DIMENSION2, create_dimension2(0), generated);
  const int own = b.add(GCO_DIMENSION2, create_dimension2(0));  // not generated: stays
  const int sub = b.add(GCO_DETAIL, detail({note, 4, own}));
  b.add(GCO_DITTO, ditto(sub));
  model.block = b.block();
  lift_subassembly_pmi(model, false);
  EXPECT_EQ(static_cast<DETAIL*>(b[sub].entity)->num_ents, 3);
  lift_subassembly_pmi(model, true);
  const DETAIL* d = static_cast<DETAIL*>(b[sub].entity);
  ASSERT_EQ(d->num_ents, 2);
  EXPECT_EQ(d->member_ids[0], 4);
  EXPECT_EQ(d->member_ids[1], own);
  EXPECT_EQ(b[note].header->usage, 'n');
}

TEST_F(Pdf3d_model, SourceSystemAndRunState) {
  // The source system is the read-leg code on the first DESIGN entity,
  // whatever the block's own read leg says: a loaded CATIA V5 product has
  // the GCO side's read leg and a DESIGN per part without a code.
  struct Case {
    const char* what;
    int block_read_leg;
    int designs;     // DESIGN entities, the first with the code
    int code;        // -1: no code attribute
    const char* name;
    int catia5, nx;
  };
  const Case cases[] = {
      {"CATIA V4", 1, 1, 1, "Catia 4", 0, 0},
      {"NX", 5, 1, 5, "NX", 0, 1},
      {"CATIA V5", 34, 1, 34, "Catia V5", 1, 0},
      {"code 11", 11, 1, 11, "Catia V5", 0, 0},
      {"Creo", 22, 1, 22, "Creo", 0, 1},
      {"CATIA V6", 60, 1, 60, "Catia V6", 0, 0},
      {"JT", 18, 1, 18, "JT", 0, 0},
      {"another code", 7, 1, 7, "Unknown", 0, 0},
      {"code 0", 0, 1, 0, "Unknown", 0, 0},
      {"a product read loaded from a .gco file", 10, 3, 34, "Catia V5", 1, 0},
      {"an NX read loaded from a .gco file", 10, 1, 5, "NX", 0, 1},
      {"no code, the block's read leg 34", 34, 1, -1, "Not Set", 0, 0},
      {"no DESIGN", 34, 0, -1, "Not Set", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block source;
    for (int d = 0; d < c.designs; ++d) {
      const int id = source.add(GCO_DESIGN, create_design(-1));
      source.add_text(id, 1001, "TAG", "part");
    }
    source.add(GCO_POINT, point());
    if (c.code >= 0) source.add_ints(0, 30313, "VX_ATTR_READ_LEG_CODE", {c.code});
    source.block()->read_leg = c.block_read_leg;
    GcoModel run{};
    run.block = source.block();
    gcv_3dpdf::reset_run_state();
    EXPECT_STREQ(source_system_name(run), c.name);
    EXPECT_EQ(is_catia5_source(run), c.catia5);
    EXPECT_EQ(is_nx_or_creo_source(run), c.nx);
    // Asked once per run: a later change of the code is not seen.
    if (c.code >= 0) source[0].attributes->items[source[0].attributes->count - 1].values[0].i = c.catia5 ? 1 : 34;
    EXPECT_EQ(is_catia5_source(run), c.catia5);
  }
  record_issue(600, "x");
  gcv_3dpdf::reset_run_state();
  EXPECT_TRUE(pdf_issues().empty());
  EXPECT_EQ(pdf_model_run_state().version, "19.3.001");
  EXPECT_EQ(pdf_model_run_state().frame_rate, 10);
  // The run's model starts with an empty block of read leg 11.
  GcoModel& run = get_gco_model();
  EXPECT_EQ(run.block->num_ents, 0);
  EXPECT_EQ(run.block->read_leg, 11);
  EXPECT_EQ(&get_gco_model(), &run);
}

TEST_F(Pdf3d_model, GeometryBoxKeptUntilReset) {
  GcoModel& run = get_gco_model();
  GCO_block_struct* const own = run.block;
  run.block = b.block();
  gcv_3dpdf::reset_run_state();
  double box[6];
  model_geometry_extents(run, box);
  const double only[6] = {1, 2, 3, 1, 2, 3};
  EXPECT_TRUE(std::equal(box, box + 6, only));
  // Geometry added later leaves the kept box alone until the model is reset.
  const double far[3] = {10, 20, 30};
  b.add(GCO_POINT, create_point_at(far));
  run.block = b.block();
  model_geometry_extents(run, box);
  EXPECT_TRUE(std::equal(box, box + 6, only));
  gcv_3dpdf::reset_run_state();
  model_geometry_extents(run, box);
  const double both[6] = {1, 2, 3, 10, 20, 30};
  EXPECT_TRUE(std::equal(box, box + 6, both));
  run.block = own;
  gcv_3dpdf::reset_run_state();
}

TEST(Pdf3d_model_solids, MapLookup) {
  int a = 0, c = 0;
  Solid_map map{{5, 7, 5}, {&a, &c, &c}};
  EXPECT_EQ(solid_object_lookup(map, 5), &a);
  EXPECT_EQ(solid_object_lookup(map, 7), &c);
  EXPECT_EQ(solid_object_lookup(map, 8), nullptr);
  EXPECT_EQ(solid_object_lookup(map, -1), nullptr);
  map.objects.pop_back();
  EXPECT_EQ(solid_object_lookup(map, 5), nullptr);
  release_solid_map_lists(map);
  EXPECT_TRUE(map.solid_ids.empty());
}

}  // namespace
