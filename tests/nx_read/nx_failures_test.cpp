// Every NX call of the entity readers and services failing once, through
// the layer's fault table: the reader's result, what it leaves in the
// block, and no entity half made.
#include <functional>
#include <string>
#include <vector>

#include "nx/read/geometry/coordinate_systems.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/entity_properties.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

// Builds one object for each kind of reader under test, so a case only has to name a tag. The
// tests pass this fixture into their readers by reference.
class Nx_failures : public Nx_read_test {
 protected:
  // Each ASSERT leaves SetUp at the first failed creation, and googletest then skips the test
  // body, so no case runs on a tag still at NULL_TAG.
  void SetUp() override {
    Nx_read_test::SetUp();
    const double p[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
    UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
    ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
    double m[9];
    ASSERT_EQ(UF_MTX3_initialize(x, y, m), 0);
    // One matrix serves the arc, the conic and the csys, which is why it must exist before all
    // three.
    tag_t matrix = NULL_TAG;
    ASSERT_EQ(UF_CSYS_create_matrix(m, &matrix), 0);
    UF_CURVE_arc_t a{matrix, 0, 1, {0, 0, 0}, 1};
    ASSERT_EQ(UF_CURVE_create_arc(&a, &arc), 0);
    UF_CURVE_conic_t c{UF_conic_ellipse_subtype, matrix, {0, 0, 0}, 0, 0, 1, 2, 1};
    ASSERT_EQ(UF_CURVE_create_conic(&c, &conic), 0);
    // Order 3 with 3 poles needs 3 + 3 = 6 knots; each pole is x, y, z and weight, so the array
    // holds 12 numbers.
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const double poles[] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
    int kf = 0, pf = 0;
    ASSERT_EQ(UF_MODL_create_spline(3, 3, knots, poles, &spline, &kf, &pf), 0);
    ASSERT_EQ(nx_create_traceline(spline, &traceline), 0);
    // Here x serves as the normal, so the plane through (1, 2, 3) is x = 1. The datum plane below
    // uses the same pair.
    ASSERT_EQ(UF_MODL_create_plane(p, x, &plane), 0);
    const double ku[] = {0, 0, 1, 1}, kv[] = {0, 0, 1, 1};
    const double sp[] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    ASSERT_EQ(nx_create_bsurface(2, 2, 2, 2, ku, kv, sp, &bsurface), 0);
    ASSERT_EQ(UF_CSYS_create_csys(p, matrix, &csys), 0);
    // The creation call returns a feature, while the datum reader takes the plane object, so the
    // tag is fetched from the feature's object list. That list is NX memory and goes back through
    // UF_free once the tag is copied.
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_fixed_dplane(p, x, &feature), 0);
    int count = 0;
    tag_t* objects = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_object(feature, &count, &objects), 0);
    datum = objects[0];
    UF_free(objects);
    UF_ATTR_value_t v{};
    v.type = UF_ATTR_integer;
    v.value.integer = 1;
    ASSERT_EQ(UF_ATTR_assign(point, "A", v), 0);
  }

 public:
  using Nx_read_test::block;
  using Nx_read_test::part;
  // A single-record reader into a fresh slot: its result.
  int single(int (*reader)(tag_t, HEntity_definition*), tag_t tag) {
    // Each call takes a slot of its own, so an entity left by an earlier read cannot satisfy or
    // spoil the null check below.
    const int id = take_slot();
    const int result = reader(tag, &block.gco_data[id]);
    if (result != 0) {
      EXPECT_EQ(block.gco_data[id].entity, nullptr);
    }
    return result;
  }
  // These are public because the lambdas reach them through an Nx_failures&; C++ denies the
  // derived test class protected access through a reference to its base.
  tag_t point = NULL_TAG, line = NULL_TAG, arc = NULL_TAG, conic = NULL_TAG, spline = NULL_TAG,
        traceline = NULL_TAG, plane = NULL_TAG, bsurface = NULL_TAG, csys = NULL_TAG, datum = NULL_TAG;
};

TEST_F(Nx_failures, EachFailingCallFailsItsReader) {
  struct Case {
    const char* routine;
    int call;
    // Takes the fixture as an argument, so captureless lambdas and those capturing locals fit the
    // same table.
    std::function<int(Nx_failures&)> run;
    int result;
    int entities;  // slots the multi-entity readers add
  };
  // The reader advances a local copy of num_ents, and the difference is what it added: starting at
  // 5 and ending at 6 gives 1.
  auto entities = [](Nx_failures& f, int (*reader)(tag_t, GCO_block_struct*, int*), tag_t tag, int* made) {
    int n = f.block.num_ents;
    const int before = n;
    const int result = reader(tag, &f.block, &n);
    *made = n - before;
    return result;
  };
  // Captured by reference in the table below, so it must be declared before the table and outlive
  // it.
  int made = 0;
  // A reader appears once for each NX call made to fail under it: the arc fails on its curve data
  // and again on its matrix values. The datum plane row differs from the rest, expecting result 0
  // with no entity added, so only the count shows the failure.
  const std::vector<Case> cases = {
      {"UF_CURVE_ask_point_data", 1, [](Nx_failures& f) { return f.single(dr_ug_point, f.point); }, -1, 0},
      {"UF_CURVE_ask_line_data", 1, [](Nx_failures& f) { return f.single(dr_ug_line, f.line); }, -1, 0},
      {"UF_CURVE_ask_arc_data", 1, [](Nx_failures& f) { return f.single(dr_ug_arc, f.arc); }, -1, 0},
      {"UF_CSYS_ask_matrix_values", 1, [](Nx_failures& f) { return f.single(dr_ug_arc, f.arc); }, -1, 0},
      {"UF_CURVE_ask_conic_data", 1, [](Nx_failures& f) { return f.single(dr_ug_conic, f.conic); }, -1, 0},
      {"UF_CSYS_ask_matrix_of_object", 1, [](Nx_failures& f) { return f.single(dr_ug_conic, f.conic); }, -1, 0},
      {"UF_CSYS_ask_matrix_values", 1, [](Nx_failures& f) { return f.single(dr_ug_conic, f.conic); }, -1, 0},
      {"UF_MODL_ask_spline", 1, [](Nx_failures& f) { return f.single(dr_ug_spline, f.spline); }, -1, 0},
      {"UF_MODL_ask_plane", 1, [](Nx_failures& f) { return f.single(dr_ug_plane, f.plane); }, -1, 0},
      {"uc5451", 1, [](Nx_failures& f) { return f.single(dr_ug_bsurface, f.bsurface); }, -1, 0},
      {"uc5452", 1, [](Nx_failures& f) { return f.single(dr_ug_bsurface, f.bsurface); }, -1, 0},
      {"UF_CSYS_ask_csys_info", 1, [](Nx_failures& f) { return f.single(RD_csys_UG, f.csys); }, -1, 0},
      {"UF_CSYS_ask_matrix_values", 1, [](Nx_failures& f) { return f.single(RD_csys_UG, f.csys); }, -1, 0},
      {"UF_DISP_ask_color", 1, [](Nx_failures&) { return dr_ug_colour(7); }, -1, 0},
      {"NXOpen::TraceLine::Shape", 1,
       [&](Nx_failures& f) { return entities(f, get_traceline_data, f.traceline, &made); }, -1, 0},
      {"UF_MODL_ask_spline", 1,
       [&](Nx_failures& f) { return entities(f, get_traceline_data, f.traceline, &made); }, -1, 0},
      {"NXOpen::DisplayableObject::IsBlanked", 1,
       [&](Nx_failures& f) { return entities(f, get_traceline_data, f.traceline, &made); }, -1, 0},
      {"NXOpen::DatumPlane::Origin", 1,
       [&](Nx_failures& f) { return entities(f, get_datum_plane_data, f.datum, &made); }, 0, 0},
      {"UF_ATTR_count_attributes", 1,
       [](Nx_failures& f) {
         int added = 0;
         return get_ug_attr(&f.block, 0, f.point, &added);
       },
       -1, 0},
      {"UF_ATTR_ask_part_attrs", 1,
       [](Nx_failures& f) {
         int added = 0;
         return get_ug_part_attrs(&f.block, 0, f.part, &added);
       },
       -1, 0},
      {"UF_GDT_ask_tolerancing_standard", 1,
       [](Nx_failures& f) { return add_gdt_standard_attr(f.part, &f.block, 0); }, -1, 0},
  };
  for (const Case& c : cases) {
    run_status = 0;
    // Rows that never write the count must still compare equal to their expected 0, whatever the
    // previous row left.
    made = 0;
    nx_fault_set(c.routine, c.call, UF_ERR_BAD_VALUE);
    EXPECT_EQ(c.run(*this), c.result) << c.routine;
    EXPECT_EQ(made, c.entities) << c.routine;
    // EXPECT does not leave the loop, so this is reached even after a mismatch and the fault
    // cannot leak into the next row.
    nx_faults_off();
  }
  // Without faults each of them reads.
  EXPECT_EQ(single(dr_ug_conic, conic), 0);
  EXPECT_EQ(single(RD_csys_UG, csys), 0);
  EXPECT_EQ(entities(*this, get_traceline_data, traceline, &made), 0);
  EXPECT_EQ(made, 1);
  // The result is 0 with or without the fault; the count of 1 here against 0 in the table tells
  // the two apart.
  EXPECT_EQ(entities(*this, get_datum_plane_data, datum, &made), 0);
  EXPECT_EQ(made, 1);
}

}  // namespace
