// The block itself: type names, pointer and emptiness tests, trimming, layer
// remapping and the small vector helpers.
#include <cmath>
#include <string>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// Checks functions that work on a block's slots and the plain helpers beside them, largely with
// tables of inputs and expected results. Two status results are easy to mix up: check_gco_pointer
// returns 0 for a usable pointer, while check_null_structure returns 0 for an empty record and -1
// for one with contents. remap_layer_numbers also reads the global run_settings, which has to be
// set before the call.
class BlockTest : public Gcv_test {};

}  // namespace

TEST_F(BlockTest, TypeNamesStandByCodeAndUnknownOutsideTheTable) {
  struct Case {
    int code;
    const char* name;
  };
  // Code 0 gives the same name as codes beyond the table, so the name alone does not tell them
  // apart.
  const Case cases[] = {{0, "UNKNOWN"},   {1, "POINT"},     {5, "DESIGN_INSTANCE"},
                        {17, "ENTITY_HEADER"}, {21, "HENTITY"}, {24, "EDGE"},
                        {37, "DIMENSION2"}, {45, "GROUP"},   {47, "FCETSOL2"},
                        {48, "UNKNOWN"},  {-1, "UNKNOWN"},  {200, "UNKNOWN"}};
  for (const Case& c : cases) EXPECT_STREQ(gco_type_name(c.code), c.name) << c.code;
}

TEST_F(BlockTest, DispatchTypeIsTheLowByteReadAsSigned) {
  EXPECT_EQ(gco_dispatch_type(25), 25);
  EXPECT_EQ(gco_dispatch_type(127), 127);
  // As a signed byte 200 reads 200 - 256 = -56, so codes above 127 dispatch as negative numbers.
  EXPECT_EQ(gco_dispatch_type(200), -56);
  EXPECT_EQ(gco_dispatch_type(256 + 1), 1);
}

TEST_F(BlockTest, PointerTestAcceptsOnlyItsKindsWithASetPointer) {
  ENTITY_HEADER* header = create_entity_header(-1, 0, 0, 0, 0, 0, 0);
  for (int kind = -1; kind <= 48; ++kind) {
    // The same header address is passed for each kind, so only the kind can change the result. 11,
    // 22 to 45, 47 and 48 are refused even with a set pointer.
    const bool accepted = (kind >= 1 && kind <= 10) || (kind >= 12 && kind <= 21) || kind == 46;
    EXPECT_EQ(check_gco_pointer(kind, &header), accepted ? 0 : -1) << kind;
  }
  ENTITY_HEADER* none = nullptr;
  EXPECT_EQ(check_gco_pointer(17, &none), -1);
  EXPECT_EQ(check_gco_pointer(17, static_cast<ENTITY_HEADER**>(nullptr)), -1);
  free_entity_header(&header);
}

TEST_F(BlockTest, EmptinessOfTheSlotSubRecords) {
  ENTITY_HEADER header{};
  ENTITY_HEADER* h = &header;
  EXPECT_EQ(check_null_structure(17, &h), 0);
  header.entity_type = 25;
  EXPECT_EQ(check_null_structure(17, &h), -1);

  RELATION_ITEM item{'k', 1023, 4};
  // Relations have contents only with both a count above 0 and an item array; lacking either, they
  // are empty.
  RELATIONS relations{0, &item};
  RELATIONS* r = &relations;
  EXPECT_EQ(check_null_structure(18, &r), 0);
  relations.count = 1;
  EXPECT_EQ(check_null_structure(18, &r), -1);
  relations.items = nullptr;
  EXPECT_EQ(check_null_structure(18, &r), 0);

  ATTRIBUTE_ITEM attribute{};
  ATTRIBUTES attributes{1, &attribute};
  ATTRIBUTES* a = &attributes;
  EXPECT_EQ(check_null_structure(19, &a), -1);
  attributes.count = 0;
  EXPECT_EQ(check_null_structure(19, &a), 0);

  int record = 0;
  HEntity_definition slot{3, -1, &header, nullptr, nullptr, &record};
  HEntity_definition* s = &slot;
  EXPECT_EQ(check_null_structure(21, &s), -1);
  // A he_id of 0 is enough to make the slot empty. It is set back to 3 below so that the next
  // check turns on the null entity alone.
  slot.he_id = 0;
  EXPECT_EQ(check_null_structure(21, &s), 0);
  slot.he_id = 3;
  slot.entity = nullptr;
  EXPECT_EQ(check_null_structure(21, &s), 0);

  ENTITY_HEADER* missing = nullptr;
  EXPECT_EQ(check_null_structure(17, &missing), 0);
}

TEST_F(BlockTest, EmptinessTestOfAKindWithoutOneReportsBadObjectType) {
  // These kinds are reported on stdout but still return 0, just as an empty record does, so the
  // return value alone cannot show the mistake.
  for (int kind : {0, 11, 43, 99}) {
    ENTITY_HEADER header{};
    ENTITY_HEADER* h = &header;
    testing::internal::CaptureStdout();
    EXPECT_EQ(check_null_structure(kind, &h), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error_report(1, "check_null_structure"));
  }
}

TEST_F(BlockTest, TrimKeepsFiveTimesTheEntitiesPlusAThousand) {
  struct Case {
    int n_alloc;
    int expected;
  };
  // Ten entities keep 5 * 10 + 1000 = 1050 slots, and an allocation at or below that is left as it
  // is.
  for (const Case& c : {Case{1000, 1000}, Case{1050, 1050}, Case{2000, 1050}}) {
    Test_block block(c.n_alloc);
    for (int i = 0; i < 10; ++i) block.add(GCO_POINT);
    // Surplus slots beyond what is kept hold sub-records that trim releases.
    for (int i : {1049, 1050, 1999}) {
      // 1049 is the last slot kept, 1050 the first dropped and 1999 the last of 2000. Filling them
      // directly leaves the entity count at 10, on which the limit depends.
      if (i >= c.n_alloc) continue;
      block[i].header = create_entity_header(601, GCO_FACE, 0, 0, 0, 0, 0);
      EXPECT_EQ(add_tag_attribute(block.slots(), i, "surplus"), 0);
      block[i].relations = create_relations(0);
    }
    trim_gco_block(block.block());
    EXPECT_EQ(block.block()->n_alloc, c.expected) << c.n_alloc;
    EXPECT_EQ(block.count(), 10);
    if (c.n_alloc > 1049) {
      // A kept slot keeps what it holds; free_gco_block releases the slots
      // in use only, so this one is released here.
      EXPECT_NE(block[1049].header, nullptr);
      EXPECT_NE(block[1049].attributes, nullptr);
      EXPECT_EQ(free_gco_entity(block.slots(), 1049), 0);
    }
  }
}

TEST_F(BlockTest, RemapBringsLayersIntoTheRange) {
  struct Case {
    int cycle;
    int base;
    int layer;
    int expected;
  };
  // With cycling, layers wrap in steps of 256: 300 becomes 44 and 0 becomes 256. Without it, a
  // layer outside goes to 256, even 0 from below. A base layer of 10 replaces that target, but
  // under cycling only for layers below the range, so 257 still wraps to 1.
  const Case cases[] = {
      {1, -1, 257, 1},  {1, -1, 0, 256},  {1, -1, 256, 256}, {1, -1, 513, 1},
      {1, -1, 300, 44}, {1, 10, 0, 10},   {1, 10, 257, 1},   {0, -1, 257, 256},
      {0, -1, 0, 256},  {0, -1, 100, 100}, {0, 10, 0, 10},   {0, 10, 257, 10},
  };
  for (const Case& c : cases) {
    run_settings.cycle_layer = c.cycle;
    run_settings.base_layer = c.base;
    Test_block block;
    Slot_spec spec;
    spec.layer = c.layer;
    const int id = block.add(GCO_POINT, nullptr, spec);
    EXPECT_EQ(remap_layer_numbers(block.slots(), block.count(), 1, 256), 0);
    EXPECT_EQ(block[id].header->layer_number, c.expected)
        << "cycle " << c.cycle << " base " << c.base << " layer " << c.layer;
  }
}

TEST_F(BlockTest, RemapLeavesSlotsWithoutIdOrHeaderAndRefusesBadRanges) {
  run_settings.cycle_layer = 1;
  Test_block block;
  Slot_spec unnumbered;
  unnumbered.he_id = -1;
  unnumbered.layer = 257;
  const int kept = block.add(GCO_POINT, nullptr, unnumbered);
  block.add_empty();
  Slot_spec beyond;
  beyond.layer = 900;
  const int last = block.add(GCO_POINT, nullptr, beyond);
  // Only the first `count` slots are remapped.
  EXPECT_EQ(remap_layer_numbers(block.slots(), 2, 1, 256), 0);
  EXPECT_EQ(block[kept].header->layer_number, 257);
  EXPECT_EQ(block[last].header->layer_number, 900);

  // The count now takes in the slot with layer 900, which cycling would turn into 900 - 3 * 256 =
  // 132. That it stays 900 shows that a refused call changes nothing.
  EXPECT_EQ(remap_layer_numbers(block.slots(), block.count(), -1, 256), -1);
  EXPECT_EQ(remap_layer_numbers(block.slots(), block.count(), 5, 5), -1);
  // The base layer must lie within the range too.
  run_settings.base_layer = 300;
  EXPECT_EQ(remap_layer_numbers(block.slots(), block.count(), 1, 256), -1);
  EXPECT_EQ(block[last].header->layer_number, 900);
}

TEST_F(BlockTest, DeterminantAndRotation) {
  const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 2};  // x -> y, y -> -x, z -> 2z
  double det = 0;
  transform_determinant(m, &det);
  EXPECT_DOUBLE_EQ(det, 2.0);
  const double mirror[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
  transform_determinant(mirror, &det);
  EXPECT_DOUBLE_EQ(det, -1.0);

  double p[3] = {1, 2, 3};
  // The rows of m are the images of the axes, and the result is their sum weighted by the
  // coordinates: 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 2) = (-2, 1, 6).
  rotate_point(p, m);
  EXPECT_DOUBLE_EQ(p[0], -2);
  EXPECT_DOUBLE_EQ(p[1], 1);
  EXPECT_DOUBLE_EQ(p[2], 6);

  struct Point_record {
    int record_type;
    double x, y, z;
  };
  Point_record point{1, 1, 0, 0};
  Point_record* record = &point;
  EXPECT_EQ(rotate_point_record(m, &record), 0);
  EXPECT_DOUBLE_EQ(point.x, 0);
  EXPECT_DOUBLE_EQ(point.y, 1);
  Point_record* none = nullptr;
  EXPECT_EQ(rotate_point_record(m, &none), -1);
}

TEST_F(BlockTest, MatrixToAxesGivesRowProductsAndColumns) {
  const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const double p[3] = {1, 0, -1};
  double out[3], c0[3], c1[3], c2[3];
  // Unlike rotate_point, this multiplies each row by p: 1 - 3, 4 - 6 and 7 - 9 are all -2, where a
  // weighted sum of rows would give -6. The last three arguments receive the columns, the first
  // being 1, 4, 7.
  matrix_to_axes(p, m, out, c0, c1, c2);
  EXPECT_DOUBLE_EQ(out[0], -2);
  EXPECT_DOUBLE_EQ(out[1], -2);
  EXPECT_DOUBLE_EQ(out[2], -2);
  EXPECT_DOUBLE_EQ(c0[1], 4);
  EXPECT_DOUBLE_EQ(c1[2], 8);
  EXPECT_DOUBLE_EQ(c2[0], 3);
}

TEST_F(BlockTest, NormaliseOrZero) {
  double v[3] = {3, 0, 4};
  normalise_vector_or_zero(v);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], 0.8);
  // A vector this short becomes exactly zero instead of being scaled to length 1, so callers must
  // expect a result without a direction.
  double tiny[3] = {1e-6, 0, 0};
  normalise_vector_or_zero(tiny);
  EXPECT_EQ(tiny[0], 0.0);
}

TEST_F(BlockTest, VectorAngle) {
  struct Case {
    double a[3];
    double b[3];
    double angle;
  };
  // A zero vector yields 0, the same as parallel vectors. The last pair is perpendicular, yet 1e-4
  // * 1e-3 = 1e-7 is under the limit and gives 0 as well.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 0}, 0.0},
      {{1, 0, 0}, {-1, 0, 0}, M_PI},
      {{2, 0, 0}, {3, 0, 0}, 0.0},
      {{1, 0, 0}, {0, 5, 0}, M_PI / 2},
      {{1, 0, 0}, {1, 1, 0}, M_PI / 4},
      {{1e-4, 0, 0}, {0, 1e-3, 0}, 0.0},  // product of lengths below 1e-6
  };
  for (const Case& c : cases) EXPECT_NEAR(vector_angle(c.a, c.b), c.angle, 1e-15);
}

TEST_F(BlockTest, SortSwapAndFreeAndNull) {
  int values[] = {5, -1, 3, 3, 0};
  sort_int_array(values, 5);
  const int sorted[] = {-1, 0, 3, 3, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(values[i], sorted[i]);
  int a = 1, b = 2;
  swap_ints(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  int* block = static_cast<int*>(gco_malloc(sizeof(int)));
  // Passing the pointer's address lets the call clear the caller's own copy, so a repeated call
  // finds null.
  free_and_null(&block);
  EXPECT_EQ(block, nullptr);
  free_and_null(&block);  // a null pointer is left alone
}
