// The JT layer's B-rep topology and NURBS geometry: the degree limit of the
// factories, refused knot vectors, control points and null arguments, the
// counts a B-rep gives by type, and the whole of it kept in the text form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/jt/jtk_topology.h"
#include "tests/jt/jt_fixture.h"

namespace {

using JtTopology = JtLayer;

std::vector<double> clamped(int degree, int count) {
  std::vector<double> k(static_cast<std::size_t>(degree + 1), 0.0);
  for (int i = 1; i < count - degree; ++i) k.push_back(double(i) / (count - degree));
  k.insert(k.end(), static_cast<std::size_t>(degree + 1), 1.0);
  return k;
}

}  // namespace

TEST_F(JtTopology, FactoriesTakeDegreesUpToFifteenAndRefuseSixteen) {
  struct Case {
    const char* what;
    int u, v;
    int code;  // Jtk_OK when made
  };
  const Case cases[] = {{"degree 15", 15, 15, Jtk_OK},
                        {"u degree 16", 16, 3, JTK_E_UNSUPPORTED},
                        {"v degree 16", 3, 16, JTK_E_UNSUPPORTED},
                        {"degree 0", 0, 1, JTK_E_BAD_VALUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JtkXYZCurve* xyz = JtkEntityFactory::createXYZCurve(c.u, c.u + 1);
    EXPECT_EQ(xyz != nullptr, c.u <= 15 && c.u >= 1);
    JtkUVCurve* uv = JtkEntityFactory::createUVCurve(c.u, c.u + 1);
    EXPECT_EQ(uv != nullptr, c.u <= 15 && c.u >= 1);
    JtkNURBSSurface* s = JtkEntityFactory::createNURBSSurface(c.u, c.v, c.u + 1, c.v + 1);
    EXPECT_EQ(s != nullptr, c.code == Jtk_OK);
    if (!s) {
      EXPECT_EQ(jtk_last_error(), c.code);
    }
  }
  EXPECT_EQ(JtkEntityFactory::createXYZCurve(3, 3), nullptr);  // fewer points than degree + 1
  EXPECT_EQ(jtk_last_error(), JTK_E_BAD_VALUE);
}

TEST_F(JtTopology, BadKnotVectorsAndControlPointsAreRefusedAndChangeNothing) {
  JtkXYZCurve* curve = JtkEntityFactory::createXYZCurve(2, 4);
  ASSERT_NE(curve, nullptr);
  const std::vector<double> good = clamped(2, 4);  // 7 knots
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> knots;
  };
  const Case cases[] = {{"one knot short", {0, 0, 0, 0.5, 1, 1}},
                        {"one knot more", {0, 0, 0, 0.5, 1, 1, 1, 1}},
                        {"decreasing", {0, 0, 0, 0.6, 0.5, 1, 1}},
                        {"all equal", {1, 1, 1, 1, 1, 1, 1}},
                        {"not finite", {0, 0, 0, nan, 1, 1, 1}}};
  ASSERT_EQ(curve->setKnots(good.data(), static_cast<int>(good.size())), Jtk_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(curve->setKnots(c.knots.data(), static_cast<int>(c.knots.size())), JTK_E_BAD_VALUE);
    std::vector<double> kept;
    ASSERT_EQ(curve->getKnots(kept), Jtk_OK);
    EXPECT_EQ(kept, good);
  }
  EXPECT_EQ(curve->setKnots(nullptr, 7), JTK_E_NULL);

  const double points3[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const double zero_weight[16] = {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1};
  EXPECT_EQ(curve->setControlPoints(points3, 2), JTK_E_BAD_VALUE);
  EXPECT_EQ(curve->setControlPoints(zero_weight, 4), JTK_E_BAD_VALUE);
  EXPECT_EQ(curve->setControlPoints(nullptr, 3), JTK_E_NULL);
  ASSERT_EQ(curve->setControlPoints(points3, 3), Jtk_OK);
  EXPECT_EQ(curve->setType(6), JTK_E_BAD_VALUE);
  EXPECT_EQ(curve->setType(JtkCurve::DEGENERATE_CURVE), Jtk_OK);

  JtkUVCurve* uv = JtkEntityFactory::createUVCurve(1, 2);
  const double uv_points[6] = {0, 0, 1, 1, 0, 0};  // the second weight 0
  EXPECT_EQ(uv->setControlPoints(uv_points, 3), JTK_E_BAD_VALUE);
  EXPECT_EQ(uv->setControlPoints(zero_weight, 4), JTK_E_BAD_VALUE);  // UV curves take dimension 3 only
}

TEST_F(JtTopology, SettersRefuseNullAndEntitiesOfAnotherKind) {
  JtkFace* face = JtkEntityFactory::createFace(7);
  JtkEdge* edge = JtkEntityFactory::createEdge(8);
  JtkCoedge* coedge = JtkEntityFactory::createCoedge(-1);
  JtkUVCurve* uv = JtkEntityFactory::createUVCurve(1, 2);
  ASSERT_TRUE(face && edge && coedge && uv);
  EXPECT_EQ(face->setSurface(nullptr), JTK_E_NULL);
  EXPECT_EQ(edge->setCurve(nullptr), JTK_E_NULL);
  EXPECT_EQ(coedge->setEdge(nullptr), JTK_E_NULL);
  EXPECT_EQ(coedge->setCurve(nullptr), JTK_E_NULL);
  // A UV curve is no edge curve.
  EXPECT_EQ(edge->setCurve(reinterpret_cast<JtkXYZCurve*>(uv)), JTK_E_WRONG_TYPE);
  EXPECT_EQ(coedge->setEdgeDirection(0), JTK_E_BAD_VALUE);
  JtkNURBSSurface* none = nullptr;
  JtkXYZCurve* no_curve = nullptr;
  EXPECT_EQ(face->getSurface(none), Jtk_OK);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(edge->getCurve(no_curve), Jtk_OK);
  EXPECT_EQ(no_curve, nullptr);
  JtkLoop* loop = JtkEntityFactory::createLoop(-1);
  EXPECT_EQ(loop->setHoleType(3), JTK_E_BAD_VALUE);
  EXPECT_EQ(loop->setHoleType(JtkLoop::Jtk_HOLE), Jtk_OK);
  JtkWire* wire = JtkEntityFactory::createWire(9);
  EXPECT_EQ(wire->setDrawStyle(7, 0, 1), JTK_E_BAD_VALUE);
  EXPECT_EQ(wire->setDrawStyle(1, 3, 1), JTK_E_BAD_VALUE);
  EXPECT_EQ(wire->setDrawStyle(1, 4, 0), JTK_E_BAD_VALUE);
}

// A B-rep of one region, one shell of three faces and a wire: its counts
// by type, a second parent refused, and the whole kept in the text form
// with exact knots and points.
TEST_F(JtTopology, ABrepCountsItsChildrenByTypeAndKeepsInTheTextForm) {
  JtkBrep* brep = JtkEntityFactory::createBrep(-1);
  JtkRegion* region = JtkEntityFactory::createRegion(-1);
  JtkShell* shell = JtkEntityFactory::createShell(-1);
  ASSERT_TRUE(brep && region && shell);
  brep->ref();
  ASSERT_EQ(brep->addChild(region), Jtk_OK);
  ASSERT_EQ(region->addChild(shell), Jtk_OK);
  const std::vector<double> knots = clamped(3, 5);
  std::vector<double> points;
  for (int i = 0; i < 4 * 5; ++i) points.push_back(i % 4 == 3 ? 1 + 0.1 * i : std::sin(0.1 + i) / 3);
  for (int f = 0; f < 3; ++f) {
    JtkFace* face = JtkEntityFactory::createFace(100 + f);
    JtkNURBSSurface* s = JtkEntityFactory::createNURBSSurface(3, 1, 5, 2);
    const std::vector<double> v = clamped(1, 2);
    std::vector<double> p(5 * 2 * 4);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = i % 4 == 3 ? 0.5 + 0.1 * f : std::cos(0.3 * i + f);
    ASSERT_EQ(s->setKnots(knots.data(), 9, v.data(), 4), Jtk_OK);
    ASSERT_EQ(s->setControlPoints(p.data(), 4), Jtk_OK);
    ASSERT_EQ(face->setSurface(s), Jtk_OK);
    if (f == 1) {
      ASSERT_EQ(face->reverseNormals(), Jtk_OK);
    }
    JtkLoop* loop = JtkEntityFactory::createLoop(-1);
    ASSERT_EQ(loop->setHoleType(JtkLoop::Jtk_ANTIHOLE), Jtk_OK);
    JtkCoedge* coedge = JtkEntityFactory::createCoedge(-1);
    JtkEdge* edge = JtkEntityFactory::createEdge(200 + f);
    JtkXYZCurve* c = JtkEntityFactory::createXYZCurve(3, 5);
    ASSERT_EQ(c->setKnots(knots.data(), 9), Jtk_OK);
    ASSERT_EQ(c->setControlPoints(points.data(), 4), Jtk_OK);
    ASSERT_EQ(edge->setCurve(c), Jtk_OK);
    ASSERT_EQ(coedge->setEdge(edge), Jtk_OK);
    ASSERT_EQ(coedge->setEdgeDirection(-5), Jtk_OK);
    ASSERT_EQ(loop->addChild(coedge), Jtk_OK);
    ASSERT_EQ(face->addChild(loop), Jtk_OK);
    ASSERT_EQ(shell->addChild(face), Jtk_OK);
    EXPECT_EQ(shell->addChild(face), JTK_E_DUPLICATE);
  }
  JtkWire* wire = JtkEntityFactory::createWire(300);
  JtkXYZCurve* line = JtkEntityFactory::createXYZCurve(1, 2);
  const double ends[6] = {0, 0, 0, 1, 2, 3};
  const std::vector<double> line_knots = clamped(1, 2);
  ASSERT_EQ(line->setKnots(line_knots.data(), 4), Jtk_OK);
  ASSERT_EQ(line->setControlPoints(ends, 3), Jtk_OK);
  ASSERT_EQ(line->setType(JtkCurve::STRAIGHT), Jtk_OK);
  ASSERT_EQ(wire->setCurve(line), Jtk_OK);
  ASSERT_EQ(wire->setDrawStyle(JtkWire::JtkDASHED, JtkWire::JtkCUSTOM, 5), Jtk_OK);
  ASSERT_EQ(brep->addChild(wire), Jtk_OK);
  EXPECT_EQ(brep->numChildren(JtkREGION), 1);
  EXPECT_EQ(brep->numChildren(JtkFACE), 3);
  EXPECT_EQ(brep->numChildren(JtkWIRE), 1);
  EXPECT_EQ(region->numChildren(JtkFACE), 3);
  EXPECT_EQ(shell->numChildren(JtkFACE), 3);

  const std::string saved = jtk_save_text();
  std::string reason;
  ASSERT_EQ(jtk_load_text(saved, &reason), Jtk_OK) << reason;
  EXPECT_EQ(jtk_save_text(), saved);
  // The loaded wire's curve has the points to the bit.
  JtkEntity* loaded = jtk_entity(line->tag());
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->typeID(), JtkXYZCURVE);
  std::vector<double> back;
  int dimension = 0;
  ASSERT_EQ(static_cast<JtkXYZCurve*>(loaded)->getControlPoints(back, dimension), Jtk_OK);
  EXPECT_EQ(dimension, 3);
  EXPECT_EQ(back, std::vector<double>(ends, ends + 6));
  // A text whose knots run backwards is refused whole.
  std::string broken = saved;
  const std::string knot_text = " 0 0.5 1 ";
  const auto at = broken.find(knot_text);
  ASSERT_NE(at, std::string::npos);
  broken.replace(at, knot_text.size(), " 0 1.5 1 ");
  EXPECT_EQ(jtk_load_text(broken, &reason), JTK_E_BAD_FILE);
}
