// Bundle segment curves as GCO curves: the knot vector without its outer
// knots, poles relative to the first pole, periodic curves unrolled.
#include <gtest/gtest.h>

#include <vector>

#include "catia5/read/electrical/segment_curves.h"
#include "catia5/read/electrical/electrical_network.h"
#include "catia5/read/electrical/part_points.h"
#include "catia5/read/electrical/segment_nodes.h"
#include "catia5/read/electrical/segment_shapes.h"
#include "platform/caa/features/caa_gsm.h"
#include "tests/support/caa/caa_segment_shape_fixture.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_topology.h"
#include <memory>
#include "tests/catia5_read/geometry_read_fixture.h"
#include "tests/catia5_read/progress_capture.h"

namespace {

// Checks how NURBS curves and the shapes of electrical segments are turned into GCO records and
// topology data. The curve tests build a CAA curve from distinct knots, multiplicities and poles,
// convert it with elec_nurbs_to_pcurve and compare knots and poles. The shape tests build points,
// planes and joined lines under a part, read them into block_ as PCURVE entities, and check the
// nodes, frames and links kept in an Hmd_topology. Frames are worked out from curves already in
// the block, so the curve has to be read first. Records stay in block_ between calls, so a test
// that reads twice counts from the number of entities before each call.
class SegmentCurves : public GeometryRead {
 protected:
  // Makes the poles itself as (1+i, 2i, 3+i*i). Five of them run from (1, 0, 3) to (5, 8, 19); a
  // test that expects poles relative to the first one depends on these numbers.
  CATNurbsCurve* curve(int degree, int periodic, const std::vector<double>& distinct, const std::vector<int>& mult,
                       int poles) {
    // Poles off one line, so that no knot is one the curve can do without.
    std::vector<CATMathPoint> p;
    for (int i = 0; i < poles; ++i) p.emplace_back(1.0 + i, 2.0 * i, 3.0 + i * i);
    return curve(degree, periodic, distinct, mult, p);
  }
  // The caller must keep the counts consistent: without a period the multiplicities add up to
  // poles + degree + 1, as in 4+1+4 = 5+3+1. As many multiplicities are read as there are distinct
  // knots, so mult may not be shorter than distinct.
  CATNurbsCurve* curve(int degree, int periodic, const std::vector<double>& distinct, const std::vector<int>& mult,
                       const std::vector<CATMathPoint>& poles) {
    CATKnotVector k;
    EXPECT_EQ(k.SetNonUniformKnotVector(degree, periodic, static_cast<int>(distinct.size()), distinct.data(),
                                        mult.data()),
              S_OK);
    CATMathSetOfPoints p(static_cast<int>(poles.size()));
    for (std::size_t i = 0; i < poles.size(); ++i) p.SetPoint(poles[i], static_cast<int>(i));
    // The curve is not rational and has no weights, so the fourth coordinate of 1 seen in a
    // converted pole is supplied by the conversion.
    return factory_->CreateNurbsCurve(k, 0, p, nullptr);
  }
  static std::vector<double> knots(const PCURVE* c) {
    // A full knot vector has npoints + degree + 1 entries; without the two outer ones npoints +
    // degree - 1 remain, which is 5+3-1 = 7 for five cubic poles. The record does not carry this
    // length itself here, so a wrong count would read past the array.
    return std::vector<double>(c->knots, c->knots + c->npoints + c->degree - 1);
  }
};

TEST_F(SegmentCurves, AClampedCubicLosesItsOuterKnotsAndIsPlacedAtItsFirstPole) {
  CATNurbsCurve* c = curve(3, 0, {0.0, 0.5, 1.0}, {4, 1, 4}, 5);
  ASSERT_NE(c, nullptr);
  PCURVE* p = elec_nurbs_to_pcurve(*c);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->form, 'n');
  EXPECT_EQ(p->degree, 3);
  ASSERT_EQ(p->npoints, 5);
  EXPECT_EQ(knots(p), (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
  // The first pole (1, 0, 3) becomes the origin and is taken off every pole, so the first is
  // stored as zero and the last as (5, 8, 19) - (1, 0, 3) = (4, 8, 16).
  EXPECT_EQ(p->origin[0], 1.0);
  EXPECT_EQ(p->origin[2], 3.0);
  EXPECT_EQ(p->poles[0][0], 0.0);
  EXPECT_EQ(p->poles[4][0], 4.0);
  EXPECT_EQ(p->poles[4][1], 8.0);
  EXPECT_EQ(p->poles[4][2], 16.0);
  EXPECT_EQ(p->poles[4][3], 1.0);
  EXPECT_EQ(p->rational, 0);
  free_pcurve(&p);
}

// A cubic Bezier with its middle knot inserted twice: the second copy is
// one the curve can do without, the first stays (no knot goes whole).
TEST_F(SegmentCurves, AKnotCopyTheCurveCanDoWithoutIsRemoved) {
  const CATMathPoint b[4] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}};
  auto mid = [](const CATMathPoint& a, const CATMathPoint& c) {
    return CATMathPoint((a.GetX() + c.GetX()) / 2, (a.GetY() + c.GetY()) / 2, (a.GetZ() + c.GetZ()) / 2);
  };
  // Midpoints of the Bezier's three legs: q1 = (0.5, 1, 0), q2 = (2, 2.5, 0.5), q3 = (3.5, 1.5,
  // 1.5). Inserting the knot 0.5 once gives the poles b0, q1, q2, q3, b3; the second insertion
  // replaces q2 by the midpoints on either side of it.
  const CATMathPoint q1 = mid(b[0], b[1]), q2 = mid(b[1], b[2]), q3 = mid(b[2], b[3]);
  CATNurbsCurve* c = curve(3, 0, {0.0, 0.5, 1.0}, {4, 2, 4}, {b[0], q1, mid(q1, q2), mid(q2, q3), q3, b[3]});
  ASSERT_NE(c, nullptr);
  // Makes sure the factory kept all six poles, so that the drop to five below is the work of
  // elec_nurbs_to_pcurve.
  ASSERT_EQ(c->GetNumberOfControlPoints(), 6);
  PCURVE* p = elec_nurbs_to_pcurve(*c);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->npoints, 5);
  EXPECT_EQ(knots(p), (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
  // The curve is where it was: its poles are the one insertion's.
  const CATMathPoint once[5] = {b[0], q1, q2, q3, b[3]};
  // The first pole is (0, 0, 0), so poles relative to it equal the absolute ones and can be
  // compared directly.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(p->poles[i][0], once[i].GetX(), 1e-9) << i;
    EXPECT_NEAR(p->poles[i][1], once[i].GetY(), 1e-9) << i;
    EXPECT_NEAR(p->poles[i][2], once[i].GetZ(), 1e-9) << i;
  }
  free_pcurve(&p);
}

TEST_F(SegmentCurves, APeriodicCubicGainsThreePolesAndSixKnots) {
  // Six simple knots bound five spans, and a periodic curve has one pole for each span. Unrolling
  // repeats the first three, the degree, which makes 5+3 = 8 poles and 8+3-1 = 10 knots.
  CATNurbsCurve* c = curve(3, 1, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, 5);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetNumberOfControlPoints(), 5);
  PCURVE* p = elec_nurbs_to_pcurve(*c);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->npoints, 8);
  // K = 4 inner knots 1..4, then three before and three after.
  EXPECT_EQ(knots(p).size(), 10u);
  // The curve closes because poles 5, 6 and 7 repeat poles 0, 1 and 2 exactly, the weight in the
  // fourth coordinate included.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p->poles[5 + i][k], p->poles[i][k]) << i << " " << k;
  free_pcurve(&p);
}

// A bundle segment's shape in a part: its points, planes and a wire of
// three straight edges joined from lines.
class SegmentShapes : public GeometryRead {
 protected:
  // The base class has to go first: the factory and the part are taken from its document and
  // container.
  void SetUp() override {
    GeometryRead::SetUp();
    gsm_ = CATVar<CATIGSMFactory>(CATBaseUnknown_var(document_));
    ASSERT_TRUE(gsm_);
    part_ = container_->GetPart();
    ASSERT_TRUE(part_);
  }
  // Both handles refer to objects of the base class's document, so they are dropped before the
  // base class tears it down.
  void TearDown() override {
    gsm_ = CATVar<CATIGSMFactory>();
    part_ = CATISpecObject_var();
    GeometryRead::TearDown();
  }
  // Appends the point under the part. A failed creation comes back as a null handle and is not
  // appended.
  CATISpecObject_var point(double x, double y, double z) {
    const double at[3] = {x, y, z};
    CATISpecObject_var p = gsm_->CreatePoint(at);
    if (p) CATVar<CATIDescendants>(CATBaseUnknown_var(part_))->Append(p);
    return p;
  }
  // The join of the lines through the points, in order, under the part.
  CATISpecObject_var wire(const std::vector<std::vector<double>>& at) {
    std::vector<CATISpecObject_var> points;
    for (const auto& p : at) points.push_back(point(p[0], p[1], p[2]));
    CATListValCATBaseUnknown_var lines;
    // Neighbouring points give one line each, so four points make three edges. Both lines at a
    // corner use the same point feature and therefore meet exactly.
    for (std::size_t i = 1; i < points.size(); ++i) {
      CATISpecObject_var line = gsm_->CreateLine(points[i - 1], points[i]);
      if (!line) return line;
      CATVar<CATIDescendants>(CATBaseUnknown_var(part_))->Append(line);
      lines.Append(CATBaseUnknown_var(line));
    }
    CATISpecObject_var join = gsm_->CreateAssemble(lines);
    if (!join) return join;
    CATVar<CATIDescendants>(CATBaseUnknown_var(part_))->Append(join);
    // The join has no result to read until it is updated. A failed update gives a null handle,
    // which the callers assert on.
    if (join->Update() != 0) return CATISpecObject_var();
    return join;
  }
  // Counts over the whole block, not just the latest read, and passes over slots without a header.
  int pcurves() const {
    int n = 0;
    for (int i = 0; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == GCO_PCURVE) ++n;
    return n;
  }
  CATVar<CATIGSMFactory> gsm_;
  CATISpecObject_var part_;
};

TEST_F(SegmentShapes, APointFeatureGivesItsCoordinatesAndOtherFeaturesNone) {
  CATISpecObject_var p = point(1.5, -2, 30);
  ASSERT_TRUE(p);
  double at[3] = {9, 9, 9};
  EXPECT_EQ(elec_point_coordinates(CATBaseUnknown_var(p), at), 1);
  EXPECT_NEAR(at[0], 1.5, 1e-9);
  EXPECT_NEAR(at[1], -2.0, 1e-9);
  EXPECT_NEAR(at[2], 30.0, 1e-9);
  CATISpecObject_var w = wire({{0, 0, 0}, {10, 0, 0}});
  ASSERT_TRUE(w);
  // The sevens show that a feature without coordinates leaves the output array untouched.
  double left[3] = {7, 7, 7};
  EXPECT_EQ(elec_point_coordinates(CATBaseUnknown_var(w), left), 0);
  EXPECT_EQ(left[0], 7.0);
  EXPECT_EQ(elec_point_coordinates(CATBaseUnknown_var(), left), 0);
}

TEST_F(SegmentShapes, APlaneGivesItsAxesNegatedAtTheFirstPoint) {
  // The directions are y and z, so the normal is y × z = x. Index 2 gives it as it is, index 1
  // turned round to -x, while the first row stays y for both.
  const double origin[3] = {5, 6, 7}, first[3] = {0, 1, 0}, second[3] = {0, 0, 1};
  CATISpecObject_var plane = gsm_->CreatePlane(origin, first, second);
  ASSERT_TRUE(plane);
  struct Case {
    int index;
    double sign;
  };
  for (const Case c : {Case{2, 1.0}, Case{1, -1.0}}) {
    double m[9] = {0}, at[3] = {0};
    ASSERT_EQ(elec_plane_axes(CATBaseUnknown_var(plane), c.index, m, at), 1) << c.index;
    // Rows: first direction, second, normal (x).
    EXPECT_NEAR(m[1], 1.0, 1e-9) << c.index;
    EXPECT_NEAR(m[3] * m[3] + m[4] * m[4] + m[5] * m[5], 1.0, 1e-9);
    EXPECT_NEAR(m[6], c.sign, 1e-9) << c.index;
    EXPECT_NEAR(at[0], 5.0, 1e-9);
    EXPECT_NEAR(at[2], 7.0, 1e-9);
  }
  double m[9] = {4}, at[3] = {4};
  // A point feature has no plane: the result is 0 and the fours put in beforehand are still there.
  EXPECT_EQ(elec_plane_axes(CATBaseUnknown_var(point(0, 0, 0)), 2, m, at), 0);
  EXPECT_EQ(m[0], 4.0);
}

TEST_F(SegmentShapes, EveryEdgeOfAWireBecomesAPcurveFittedFromItsLine) {
  CATISpecObject_var w = wire({{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {10, 20, 5}});
  ASSERT_TRUE(w);
  PCURVE* last = elec_segment_curve_to_gco(nullptr, CATBaseUnknown_var(w), &block_);
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(pcurves(), 3);
  const HEntity_definition& slot = block_.gco_data[block_.num_ents - 1];
  EXPECT_EQ(slot.entity, last);
  EXPECT_EQ(slot.he_id, block_.num_ents - 1);
  EXPECT_EQ(slot.header->realm, 'm');
  // Each straight edge within 1e-5 of its line, from its first pole.
  double total = 0;
  for (int i = 0; i < block_.num_ents; ++i) {
    if (!block_.gco_data[i].header || block_.gco_data[i].header->entity_type != GCO_PCURVE) continue;
    const auto* c = static_cast<const PCURVE*>(block_.gco_data[i].entity);
    const double* e = c->poles[c->npoints - 1];
    // Poles are relative to the first one, so the length of the last pole is the straight distance
    // between the edge's ends. Over the three edges that makes 10+20+5 = 35.
    total += std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    for (int k = 1; k + 1 < c->npoints; ++k) {
      const double* q = c->poles[k];
      // The cross product of an inner pole with the last pole is zero when the inner pole lies on
      // the line between the ends. The end poles are left out of the loop since they lie on it by
      // definition.
      const double x = q[1] * e[2] - q[2] * e[1], y = q[2] * e[0] - q[0] * e[2], z = q[0] * e[1] - q[1] * e[0];
      EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 0.0, 1e-6) << i << " " << k;
    }
  }
  EXPECT_NEAR(total, 35.0, 1e-5);
  // Not a wire: nothing added.
  const int before = block_.num_ents;
  EXPECT_EQ(elec_segment_curve_to_gco(nullptr, CATBaseUnknown_var(point(1, 1, 1)), &block_), nullptr);
  EXPECT_EQ(block_.num_ents, before);
}

TEST_F(SegmentShapes, WhenTheLastEdgeFailsTheRecordOfTheEdgeBeforeIsTheResult) {
  CATISpecObject_var w = wire({{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {10, 20, 5}});
  ASSERT_TRUE(w);
  // The third curve creation is the one that fails, so of the wire's three edges two leave a
  // record and the second of them must be returned.
  caa_fault_set("CATGeoFactory::CreateNurbsCurve", 3, E_FAIL);
  PCURVE* last = elec_segment_curve_to_gco(nullptr, CATBaseUnknown_var(w), &block_);
  // Switched off ahead of the assertions: a failing ASSERT leaves the test at once, and the fault
  // would then still be set for what runs after it.
  caa_faults_off();
  ASSERT_EQ(pcurves(), 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(block_.gco_data[block_.num_ents - 1].entity, last);
}

// A stand-in for the layer's electrical curve: its points and the planes
// of its directions.
struct Curve_points : Elec_curve_access {
  // A null element in planes stands for an end without a plane. The lists are counted from zero
  // but asked for from one, so point(1) is points[0].
  std::vector<CATBaseUnknown_var> points, planes;
  int point_count() const override { return static_cast<int>(points.size()); }
  CATBaseUnknown_var point(int i) const override {
    return i >= 1 && i <= point_count() ? points[static_cast<std::size_t>(i - 1)] : CATBaseUnknown_var();
  }
  // Compares the tags of the objects, not their places: a second point feature at the same
  // coordinates is not found and gives 0.
  int index_of(const CATBaseUnknown_var& p) const override {
    for (int i = 1; i <= point_count(); ++i)
      if (points[static_cast<std::size_t>(i - 1)].get() && p.get() &&
          points[static_cast<std::size_t>(i - 1)]->ref().tag == p->ref().tag)
        return i;
    return 0;
  }
  // Any number outside the list gives a null element, so planes may be left empty, as the shape
  // frame test does.
  CATBaseUnknown_var direction_element(int i) const override {
    return i >= 1 && i <= static_cast<int>(planes.size()) ? planes[static_cast<std::size_t>(i - 1)]
                                                          : CATBaseUnknown_var();
  }
};

TEST_F(SegmentShapes, SegmentsMeetingAtAPointShareItsNodeWithAMountFrameForEachPlane) {
  Hmd_topology topology;
  hmd_topology_init(&topology);
  // b and b2 are separate features at the same place, which lets the test tell matching by
  // position from matching by object.
  const CATBaseUnknown_var a(point(0, 0, 0)), b(point(10, 0, 0)), b2(point(10, 0, 0)), c(point(10, 10, 0));
  const double o[3] = {10, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  // The normals differ: y × z = x for flat and x × z = -y for upright. Both planes pass through
  // (10, 0, 0), where the two segments meet.
  const CATBaseUnknown_var flat(gsm_->CreatePlane(o, y, z)), upright(gsm_->CreatePlane(o, x, z));
  Curve_points first, second;
  first.points = {a, b};
  first.planes = {CATBaseUnknown_var(), flat};
  second.points = {b2, c};
  second.planes = {upright, CATBaseUnknown_var()};
  const char* frame_a = nullptr;
  const char* frame_b = nullptr;
  const char* frame_b2 = nullptr;
  const char* frame_again = nullptr;
  const char* node_a = hmd_add_segment_node(&topology.nodes, nullptr, "S1", "constrained", 1, a, &first, &frame_a);
  const char* node_b = hmd_add_segment_node(&topology.nodes, nullptr, "S1", "constrained", 2, b, &first, &frame_b);
  ASSERT_NE(node_a, nullptr);
  ASSERT_NE(node_b, nullptr);
  EXPECT_STRNE(node_a, node_b);
  ASSERT_EQ(topology.nodes.count, 2);
  // The node is named after its point; at the end with a plane its axes
  // are the plane's, at the point.
  const Hmd_node* end = topology.nodes.tail;
  EXPECT_STREQ(end->name, CATISpecObject_var(b)->GetDisplayName().utf8().c_str());
  EXPECT_NEAR(end->matrix[1], 1.0, 1e-9);
  EXPECT_NEAR(end->position[0], 10.0, 1e-9);
  EXPECT_NEAR(end->position[1], 0.0, 1e-9);
  // Another point object at the same place, another plane: the node is
  // reused and gains a second mount frame; the same plane again finds it.
  const char* node_b2 = hmd_add_segment_node(&topology.nodes, nullptr, "S2", "constrained", 1, b2, &second, &frame_b2);
  // This compares pointers, not text: the id handed back is the node's own string, so a reused
  // node returns the same address.
  EXPECT_EQ(node_b2, node_b);
  EXPECT_EQ(topology.nodes.count, 2);
  EXPECT_EQ(end->mount_frames.count, 2);
  ASSERT_NE(frame_b2, nullptr);
  EXPECT_STRNE(frame_b2, frame_b);
  EXPECT_EQ(hmd_add_segment_node(&topology.nodes, nullptr, "S3", "constrained", 2, b, &first, &frame_again), node_b);
  EXPECT_STREQ(frame_again, frame_b);
  EXPECT_EQ(end->mount_frames.count, 2);
  // No feature, or one without coordinates: no node.
  const char* none = "x";
  EXPECT_EQ(hmd_add_segment_node(&topology.nodes, nullptr, "S4", "constrained", 1, CATBaseUnknown_var(), &first, &none),
            nullptr);
  EXPECT_EQ(none, nullptr);
  // A plane is a feature but has no point coordinates. The curve and the frame output are both
  // null here, and the call still just returns null.
  EXPECT_EQ(hmd_add_segment_node(&topology.nodes, nullptr, "S4", "constrained", 1, flat, nullptr, nullptr), nullptr);
  EXPECT_EQ(topology.nodes.count, 2);
  hmd_topology_free(&topology);
}

TEST_F(SegmentShapes, ShapeFramesFollowTheEdgesWithTheirDistancesAndTangents) {
  CATISpecObject_var w = wire({{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {10, 20, 5}});
  ASSERT_TRUE(w);
  // Taken before the read, since the frames are measured along the PCURVE entities found from this
  // index on.
  const int first = block_.num_ents;
  ASSERT_NE(elec_segment_curve_to_gco(nullptr, CATBaseUnknown_var(w), &block_), nullptr);
  Curve_points shape;
  for (const auto& p : std::vector<std::vector<double>>{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {50, 50, 50}, {10, 20, 0},
                                                         {10, 20, 5}})
    shape.points.push_back(CATBaseUnknown_var(point(p[0], p[1], p[2])));
  Hmd_segment s{};
  ASSERT_EQ(hmd_add_shape_frames(&s, &block_, first, shape), 6);
  // Distances run along the wire: (10, 20, 0) lies 10+20 = 30 from the start and the end 35. The
  // point off the curve has 0 as well, the same as the first point, and only its zero axes tell
  // the two apart.
  const double distances[6] = {0, 5, 10, 0, 30, 35};
  for (int f = 0; f < 6; ++f) EXPECT_NEAR(s.shape_distances[f], distances[f], 1e-4) << f;
  // Along x at (5, 0, 0): the third axis x, the first z, the second -y.
  EXPECT_NEAR(s.shape_points[3], 5.0, 1e-9);
  EXPECT_NEAR(s.shape_third_axes[3], 1.0, 1e-6);
  EXPECT_NEAR(s.shape_first_axes[5], 1.0, 1e-6);
  EXPECT_NEAR(s.shape_second_axes[4], -1.0, 1e-6);
  // Up the last edge at its end.
  EXPECT_NEAR(s.shape_third_axes[17], 1.0, 1e-6);
  // Off the curve: the point only.
  EXPECT_NEAR(s.shape_points[9], 50.0, 1e-9);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.shape_third_axes[9 + k], 0.0);
  // This segment belongs to no topology, so hmd_topology_free will not reach its arrays and each
  // is released here.
  gco_free_and_null(s.shape_points);
  gco_free_and_null(s.shape_first_axes);
  gco_free_and_null(s.shape_second_axes);
  gco_free_and_null(s.shape_third_axes);
  gco_free_and_null(s.shape_distances);
}

// A segment of the layer with its shape: the segment part's electrical
// curve and the two extremities.
TEST_F(SegmentShapes, ASegmentOfTheLayerGetsItsEndNodesAndWithTheInitialShapeItsCurveAndFrames) {
  Temp_folder folder("segment_shape_read");
  Caa_segment_shape shape;
  ASSERT_EQ(caa_build_segment_shape(folder.path(""), shape), S_OK);
  Catia5_product tree;
  for (const int initial : {1, 0}) {
    Hmd_topology topology;
    hmd_topology_init(&topology);
    // Slot 136 decides whether the curve and the frames are read; the end nodes are made with
    // either value.
    args_.set_read_arg(136, initial);
    // Both passes add to the same block, so the second would also count the first one's curves
    // without this start.
    const int before = block_.num_ents;
    hmd_add_segment(&topology, nullptr, args_, &block_, tree, "Net : W1", "constrained", "ID_Comp_1",
                    CATBaseUnknown_var(shape.segment.get()), 120.0);
    ASSERT_EQ(topology.segment_count, 1);
    const Hmd_segment* s = topology.head;
    EXPECT_EQ(s->length, 120.0);
    ASSERT_EQ(topology.nodes.count, 2) << initial;
    ASSERT_NE(s->attachment_node_ids[0], nullptr);
    ASSERT_NE(s->attachment_node_ids[1], nullptr);
    EXPECT_STREQ(s->attachment_node_ids[0], topology.nodes.head->id);
    EXPECT_STREQ(s->attachment_node_ids[1], topology.nodes.tail->id);
    EXPECT_EQ(s->attachment_end_codes[1], 2);
    EXPECT_NEAR(topology.nodes.tail->position[0], 10.0, 1e-9);
    EXPECT_NEAR(topology.nodes.tail->position[1], 10.0, 1e-9);
    int added = 0;
    for (int i = before; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == GCO_PCURVE) ++added;
    if (initial) {
      EXPECT_EQ(added, 2);
      // The shape runs over (0, 0, 0), (10, 0, 0) and (10, 10, 0): two edges of 10, three points,
      // at distances 0, 10 and 20.
      ASSERT_EQ(s->shape_frame_count, 3);
      EXPECT_NEAR(s->shape_distances[1], 10.0, 1e-4);
      EXPECT_NEAR(s->shape_distances[2], 20.0, 1e-4);
    } else {
      EXPECT_EQ(added, 0);
      EXPECT_EQ(s->shape_frame_count, 0);
    }
    hmd_topology_free(&topology);
  }
  // A segment without extremities: its length only.
  Hmd_topology topology;
  hmd_topology_init(&topology);
  hmd_add_segment(&topology, nullptr, args_, &block_, tree, "Net : E", "constrained", "ID_Comp_1",
                  CATBaseUnknown_var(shape.first.get()), 5.0);
  EXPECT_EQ(topology.nodes.count, 0);
  EXPECT_EQ(topology.head->attachment_node_ids[0], nullptr);
  hmd_topology_free(&topology);
  caa_close_segment_shape(shape);
}

// A named point of a segment's part, found by its alias under the part;
// a product document, or a name no feature has, gives none.
TEST_F(SegmentShapes, APartPointIsFoundByItsAliasInTheReferencesPart) {
  Temp_folder folder("segment_part_point");
  Caa_segment_shape shape;
  ASSERT_EQ(caa_build_segment_shape(folder.path(""), shape), S_OK);
  // The third shape point, at (10, 10, 0), gets the name searched for below.
  CATVar<CATIAlias> alias{shape.points[2]};
  ASSERT_TRUE(alias);
  ASSERT_EQ(alias->SetAlias(CATUnicodeString::from_utf8("Start Point_R")), S_OK);
  // The search needs the reference product, which leads to the part. The segment itself, tried
  // further down with the same name, finds nothing.
  const CATBaseUnknown_var reference{shape.segment->GetReferenceProduct().get()};
  double at[3] = {-1, -1, -1};
  EXPECT_EQ(elec_find_part_point(nullptr, reference, "Start Point_R", at), 1);
  EXPECT_NEAR(at[0], 10.0, 1e-9);
  EXPECT_NEAR(at[1], 10.0, 1e-9);
  EXPECT_NEAR(at[2], 0.0, 1e-9);
  double none[3] = {-1, -1, -1};
  EXPECT_EQ(elec_find_part_point(nullptr, reference, "Start Point_L", none), 0);
  EXPECT_EQ(elec_find_part_point(nullptr, CATBaseUnknown_var(shape.segment.get()), "Start Point_R", none), 0);
  EXPECT_EQ(none[0], -1.0);
  caa_close_segment_shape(shape);
}

// A segment's support nearer its first extremity links the start node to
// the support's ".jt" file, renaming it; the named points of the support's
// part are traced.  A support of an empty part number links nothing and
// leaves the run's output name.
TEST_F(SegmentShapes, ASupportLinksTheNearerEndNodeToItsGeometryFile) {
  Temp_folder folder("segment_supports_read");
  Caa_segment_shape shape;
  ASSERT_EQ(caa_build_segment_shape(folder.path(""), shape), S_OK);
  // The names go to the points at (0, 0, 0) and (10, 0, 0). The direction traced from right to
  // left is their difference scaled to length one, (-1, 0, 0), which is at right angles to z.
  CATVar<CATIAlias>(shape.points[0])->SetAlias(CATUnicodeString::from_utf8("Start Point_L"));
  CATVar<CATIAlias>(shape.points[1])->SetAlias(CATUnicodeString::from_utf8("Start Point_R"));
  Catia5_product tree;
  Hmd_topology topology;
  hmd_topology_init(&topology);
  const std::string log = ::progress_of(folder.path("supports.log"), [&](std::FILE* f) {
    hmd_add_segment(&topology, f, args_, &block_, tree, "Net : W1", "constrained", "ID_Comp_1",
                    CATBaseUnknown_var(shape.segment.get()), 120.0);
  });
  EXPECT_NE(log.find("Elec: Segment has 1 supports\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Elec: Segment Support 1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Found Start Point_L - 0, 0, 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Found Start Point_R - 10, 0, 0\n"), std::string::npos) << log;
  // From the right point to the left one, against the third row (z).
  EXPECT_NE(log.find("Found -1, 0, 0 - 0, 0, 1  - 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" S1 position 1, 0, 0 location 4 from Start 16 from End\n"), std::string::npos) << log;
  ASSERT_EQ(topology.nodes.count, 2);
  // The support lies 4 from the start and 16 from the end, so the start node is linked and takes
  // the support's name S1 in place of its point's.
  const Hmd_node* start = topology.nodes.head;
  ASSERT_NE(start->linked_geometry_id, nullptr);
  EXPECT_STREQ(start->name, "S1");
  EXPECT_EQ(topology.nodes.tail->linked_geometry_id, nullptr);
  ASSERT_EQ(topology.geometries.count, 1);
  EXPECT_STREQ(start->linked_geometry_id, topology.geometries.head->id);
  const std::string file = topology.geometries.head->file_name;
  EXPECT_EQ(file.substr(file.size() - 3), ".jt");
  hmd_topology_free(&topology);

  // Nearer the second extremity (equal distances too): the end node; an
  // empty part number: nothing linked and slot 131 as it was.
  caa_close_segment_shape(shape);
  // The shape is built anew in the same folder, so the first one has to be closed before this.
  ASSERT_EQ(caa_build_segment_shape(folder.path(""), shape), S_OK);
  ASSERT_EQ(shape.support->GetReferenceProduct()->SetPartNumber(CATUnicodeString()), S_OK);
  // A known value is put in slot 131 so that the check after the read can tell whether it was
  // overwritten.
  args_.set_read_arg(static_cast<Catia5_read_arg_type>(131), "run_output");
  // The topology variable is used a second time, so it is initialised again after being freed.
  hmd_topology_init(&topology);
  const std::string quiet = ::progress_of(folder.path("empty.log"), [&](std::FILE* f) {
    hmd_add_segment(&topology, f, args_, &block_, tree, "Net : W1", "constrained", "ID_Comp_1",
                    CATBaseUnknown_var(shape.segment.get()), 120.0);
  });
  EXPECT_EQ(topology.geometries.count, 0) << quiet;
  EXPECT_EQ(topology.nodes.head->linked_geometry_id, nullptr);
  EXPECT_STREQ(args_.get_read_arg_char(static_cast<Catia5_read_arg_type>(131)), "run_output");
  hmd_topology_free(&topology);
  caa_close_segment_shape(shape);
}

}  // namespace
