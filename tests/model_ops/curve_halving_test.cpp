// Halving a curve between two slots of a block.
#include "geometry/brep/curves/curve_halving.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/records/curves.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

STRING* line(double x0, double y0, double x1, double y1) {
  return create_string(STRING_ITEM_LINE, x0, y0, 0.0, x1, y1, 0.0, STRING_ITEM_END);
}

// A cubic of seven poles with the knots 0, 0, 0, 0.2, 0.5, 0.9, 1, 1, 1.
PCURVE* seven_pole_cubic() {
  // Nine knots serve seven poles of degree 3 (7 + 3 - 1), so an end knot is written three times,
  // not four. The interior knot 0.5 lies exactly at the middle of the range 0 to 1, which puts the
  // cut on an existing knot.
  return curve_fixtures::nurbs_pcurve(3,
                                      {{0, 0, 0, 1},
                                       {1, 2, 0, 1},
                                       {2, 0, 0, 1},
                                       {3, 2, 0, 1},
                                       {4, 0, 0, 1},
                                       {5, 1, 0, 1},
                                       {6, 0, 0, 1}},
                                      {0, 0, 0, 0.2, 0.5, 0.9, 1, 1, 1});
}

// The cast is unchecked: T has to be the record type that the slot really holds.
template <class T>
T* record(Test_block& block, int id) {
  return static_cast<T*>(block[id].entity);
}

// The 0 before the output has t taken in the curve's own knot range, not as a fraction of its run.
// On a half with knots from 0 to 0.5, t = 0.5 is therefore its end.
std::vector<double> point_at(PCURVE* curve, double t) {
  std::vector<double> p(3);
  EXPECT_EQ(eval_pcurve(curve, 1, &t, 0, p.data()), 0);
  return p;
}

}  // namespace

class CurveHalvingTest : public Gcv_test {};

TEST_F(CurveHalvingTest, CurvesAreHalvedBetweenTwoSlots) {
  // `make` returns a bare void*, so `type` must name the kind of record it builds, and `check`
  // must cast both slots to that same kind.
  struct Case {
    const char* name;
    std::function<void*()> make;
    int type;
    std::function<int(HEntity_definition*, int, int)> split;
    std::function<void(Test_block&)> check;  // source in slot 0, copy in slot 1
  };
  const Case cases[] = {
      {"arc", [] { return create_conic(-1); }, GCO_CONIC, split_conic_half,
       [](Test_block& b) {
         // The outer ends of the two halves are still those of the source arc, so its middle angle
         // can be worked out after the split.
         const CONIC* first = record<CONIC>(b, 0);
         const CONIC* second = record<CONIC>(b, 1);
         const double middle = 0.5 * (first->start_angle + second->end_angle);
         EXPECT_DOUBLE_EQ(first->end_angle, middle);
         EXPECT_DOUBLE_EQ(second->start_angle, middle);
         // An arc of zero span would meet both checks above trivially; this one rules it out.
         EXPECT_NE(first->end_angle, second->end_angle);
       }},
      {"string", [] { return line(0, 0, 2, 2); }, GCO_STRING, split_string_half,
       [](Test_block& b) {
         const STRING* first = record<STRING>(b, 0);
         const STRING* second = record<STRING>(b, 1);
         EXPECT_EQ(first->sections[0].points[0].x, 0.0);
         EXPECT_EQ(first->sections[0].points[1].x, 1.0);
         EXPECT_EQ(first->sections[0].points[1].y, 1.0);
         EXPECT_EQ(second->sections[0].points[0].x, 1.0);
         EXPECT_EQ(second->sections[0].points[0].y, 1.0);
         EXPECT_EQ(second->sections[0].points[1].x, 2.0);
       }},
      {"nurbs", [] { return seven_pole_cubic(); }, GCO_PCURVE, split_nurbs_pcurve,
       [](Test_block& b) {
         PCURVE* whole = seven_pole_cubic();
         PCURVE* first = record<PCURVE>(b, 0);
         PCURVE* second = record<PCURVE>(b, 1);
         // Cut at 0.5: both halves span 0.5 and keep their trim flag cleared.
         EXPECT_EQ(curve_fixtures::pcurve_knots(first),
                   (std::vector<double>{0, 0, 0, 0.2, 0.5, 0.5, 0.5}));
         // The second half is shifted to start at 0: 0.9 becomes 0.4 and 1 becomes 0.5, while the
         // cut itself becomes the triple 0.
         EXPECT_EQ(curve_fixtures::pcurve_knots(second),
                   (std::vector<double>{0, 0, 0, 0.4, 0.5, 0.5, 0.5}));
         EXPECT_EQ(first->trim_flag, 0);
         EXPECT_EQ(second->trim_flag, 0);
         // At u = 0.3 the first half is compared with the whole at 0.3 and the second with the
         // whole at 0.8. The cut is reached from both sides, by u = 0.5 on the first half and u =
         // 0 on the second.
         for (double u : {0.0, 0.3, 0.5}) {
           const std::vector<double> a = point_at(first, u), w = point_at(whole, u);
           const std::vector<double> c = point_at(second, u), v = point_at(whole, 0.5 + u);
           for (int i = 0; i < 3; ++i) {
             EXPECT_NEAR(a[i], w[i], 1e-12);
             EXPECT_NEAR(c[i], v[i], 1e-12);
           }
         }
         // This reference curve was never added to the block, so it is freed here.
         free_pcurve(&whole);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    block.add(c.type, c.make(), {.layer = 6, .he_id = 42});
    block.add_text(0, 1001, "TAG", "CURVE");
    // Slot 1 starts as a point with its own tg_id. After the split its type, layer and he_id must
    // match the source, while tg_id 9 must still be the slot's own.
    block.add(GCO_POINT, create_point(-1), {.tg_id = 9});
    // A failed split has to end the test here, since `check` would otherwise cast the point left
    // in slot 1 to a curve record.
    ASSERT_EQ(c.split(block.slots(), 0, 1), 0);
    ASSERT_NE(block[1].header, nullptr);
    EXPECT_EQ(block[1].header->entity_type, c.type);
    EXPECT_EQ(block[1].header->layer_number, 6);
    EXPECT_EQ(block[1].he_id, 42);
    EXPECT_EQ(block[1].tg_id, 9);
    char tag[8] = {};
    EXPECT_EQ(copy_tag_attribute_text(block.slots(), 1, tag, sizeof tag), 0);
    c.check(block);
  }
}

TEST_F(CurveHalvingTest, CurvesThatDoNotQualifyAreNotHalved) {
  struct Case {
    const char* name;
    std::function<void*()> make;
    int type;
    std::function<int(HEntity_definition*, int, int)> split;
  };
  // Three poles of four numbers each, x, y, z and weight.
  const std::vector<double> poles = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
  const Case cases[] = {
      {"b-spline form", [&] { return create_pcurve(PCURVE_MODE_BSPLINE, 2, 3, poles.data()); },
       GCO_PCURVE, split_nurbs_pcurve},
      {"point as conic", [] { return create_point(-1); }, GCO_POINT, split_conic_half},
      {"one-point string",
       [] { return create_string(STRING_ITEM_POINTS, 1, 1.0, 2.0, 3.0, STRING_ITEM_END); },
       GCO_STRING, split_string_half},
  };
  for (const Case& c : cases) {
    Test_block block;
    block.add(c.type, c.make());
    block.add(GCO_POINT, create_point(-1));
    // The pointer is kept to show that a refused split leaves the target slot holding the very
    // same record.
    void* before = block[1].entity;
    EXPECT_EQ(c.split(block.slots(), 0, 1), -1) << c.name;
    EXPECT_EQ(block[1].entity, before) << c.name;
    EXPECT_EQ(c.split(block.slots(), 0, 0), -1) << c.name;
    EXPECT_EQ(c.split(block.slots(), -1, 1), -1) << c.name;
  }
}
