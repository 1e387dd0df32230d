// Splitting curves by gco id: halves and cuts at a parameter whose pieces
// together reproduce the curve, polylines cut at a middle point without
// overlap, and the refusals that leave the new slot as it was.
#include <cmath>
#include <functional>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/brep/curves/curve_halving.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
class CurveSplitTest : public Gcv_test {};

CONIC* arc() {
  CONIC* c = create_conic(-1);
  c->start_angle = 0.25;
  c->end_angle = 2.5;
  return c;
}

STRING* polyline(int n) {
  std::vector<double> xyz;
  for (int i = 0; i < n; ++i) xyz.insert(xyz.end(), {double(i), double(i * i), 0.5 * i});
  return create_string(STRING_ITEM_POINTS_ADDRESS, n, xyz.data(), STRING_ITEM_END);
}

PCURVE* cubic() {
  return curve_fixtures::nurbs_pcurve(
      3, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 1, 1}, {3, 2, 0, 1}, {4, 0, 0, 1}, {5, 1, 0, 1}},
      {0, 0, 0, 0.3, 0.6, 1, 1, 1}, {1, 2, 3});
}

// The point of curve `id` at the normalised t.
std::vector<double> at(Test_block& block, int id, double t) {
  std::vector<double> p(3);
  EXPECT_EQ(eval_gco_curve(block.block(), id, 1, &t, 1, p.data()), 0);
  return p;
}

void expect_near(const std::vector<double>& a, const std::vector<double>& b, double tol,
                 const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " coordinate " << i;
}

// Expects the source (slot 1) and the copy (slot 2) to be the curve of slot
// 0 on [0, f] and [f, 1] of its normalised range, sampled densely.
void expect_pieces_reproduce(Test_block& block, double f) {
  for (int k = 0; k <= 40; ++k) {
    const double s = k / 40.0;
    expect_near(at(block, 1, s), at(block, 0, s * f), 1e-9, "first piece");
    expect_near(at(block, 2, s), at(block, 0, f + s * (1 - f)), 1e-9, "second piece");
  }
}

// Slot 0 the whole curve, slot 1 the one to split, slot 2 the reserved slot.
void set_up(Test_block& block, int type, std::function<void*()> make) {
  block.add(type, make());
  block.add(type, make(), {.layer = 3, .he_id = 11});
  block.add_empty();
}
}  // namespace

TEST_F(CurveSplitTest, PiecesOfASplitReproduceTheCurve) {
  struct Case {
    const char* name;
    int type;
    std::function<void*()> make;
    double t;         // the cut in the curve's own parameter
    double fraction;  // the same cut as a fraction of the range
  };
  const Case cases[] = {
      {"arc", GCO_CONIC, [] { return arc(); }, 1.0, 0.75 / 2.25},
      {"line", GCO_STRING, [] { return polyline(2); }, 0.3, 0.3},
      {"cubic", GCO_PCURVE, [] { return cubic(); }, 0.45, 0.45},
      {"cubic at a knot", GCO_PCURVE, [] { return cubic(); }, 0.6, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    set_up(block, c.type, c.make);
    ASSERT_EQ(split_gco_curve_at_param(block.block(), 1, 2, c.t), 0);
    EXPECT_EQ(block[2].he_id, 11);
    EXPECT_EQ(block[2].header->layer_number, 3);
    expect_pieces_reproduce(block, c.fraction);
  }
}

TEST_F(CurveSplitTest, HalvesMeetWithoutOverlap) {
  struct Case {
    const char* name;
    int type;
    std::function<void*()> make;
    double fraction;
    int first_points, second_points;  // of a polyline
  };
  const Case cases[] = {
      {"arc", GCO_CONIC, [] { return arc(); }, 0.5, 0, 0},
      {"line", GCO_STRING, [] { return polyline(2); }, 0.5, 2, 2},
      {"three points", GCO_STRING, [] { return polyline(3); }, 0.5, 2, 2},
      {"four points", GCO_STRING, [] { return polyline(4); }, 0.5, 3, 3},
      {"seven points", GCO_STRING, [] { return polyline(7); }, 0.5, 4, 4},
      {"cubic", GCO_PCURVE, [] { return cubic(); }, 0.6, 0, 0},  // the knot nearest the middle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    set_up(block, c.type, c.make);
    ASSERT_EQ(split_gco_curve_half(block.block(), 1, 2), 0);
    if (c.type != GCO_STRING) {
      expect_pieces_reproduce(block, c.fraction);
      continue;
    }
    // The halves' points, the joint once, are the polyline's points with
    // the midpoint of the middle segment added for an even count.
    const STRING_SECTION& whole = static_cast<const STRING*>(block[0].entity)->sections[0];
    const STRING_SECTION& first = static_cast<const STRING*>(block[1].entity)->sections[0];
    const STRING_SECTION& second = static_cast<const STRING*>(block[2].entity)->sections[0];
    EXPECT_EQ(first.npoints, c.first_points);
    EXPECT_EQ(second.npoints, c.second_points);
    std::vector<double> expected, joined;
    for (int i = 0; i < whole.npoints; ++i) {
      const GCO_XYZ& p = whole.points[i];
      expected.insert(expected.end(), {p.x, p.y, p.z});
      if (whole.npoints % 2 == 0 && i == whole.npoints / 2 - 1) {
        const GCO_XYZ& q = whole.points[i + 1];
        expected.insert(expected.end(), {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
      }
    }
    for (int i = 0; i < first.npoints; ++i)
      joined.insert(joined.end(), {first.points[i].x, first.points[i].y, first.points[i].z});
    for (int i = 1; i < second.npoints; ++i)
      joined.insert(joined.end(), {second.points[i].x, second.points[i].y, second.points[i].z});
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(first.points[first.npoints - 1].x, second.points[0].x);
  }
}

TEST_F(CurveSplitTest, RefusedSplitsLeaveTheNewSlotEmpty) {
  Test_block block;
  set_up(block, GCO_STRING, [] { return polyline(3); });
  EXPECT_EQ(split_gco_curve_at_param(block.block(), 1, 2, 0.5), -1);
  EXPECT_EQ(block[2].header, nullptr);
  EXPECT_EQ(block[2].entity, nullptr);
  EXPECT_EQ(split_gco_curve_half(block.block(), 1, 1), -1);
  EXPECT_EQ(split_gco_curve_half(block.block(), 1, block.count()), -1);  // not reserved
  const int point = block.add(GCO_POINT, create_point(-1));
  EXPECT_EQ(split_gco_curve_half(block.block(), point, 2), -1);
  EXPECT_EQ(split_gco_curve_at_param(block.block(), point, 2, 0.5), -1);
  EXPECT_EQ(block[2].entity, nullptr);

  // A pcurve cut outside its knots fails with the source's trim; the copy
  // stays in the new slot untrimmed.
  Test_block curves;
  set_up(curves, GCO_PCURVE, [] { return cubic(); });
  EXPECT_EQ(split_gco_curve_at_param(curves.block(), 1, 2, 1.5), -1);
  ASSERT_NE(curves[2].entity, nullptr);
  const PCURVE* copy = static_cast<const PCURVE*>(curves[2].entity);
  EXPECT_EQ(copy->extents[0], 1.5);
  EXPECT_EQ(copy->npoints, 6);
}
