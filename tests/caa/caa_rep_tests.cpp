// Representations and graphic primitives of the CATIA V5 layer: holding,
// the edit modes of surfacic representations, matrices and bounding
// elements, class tests, the finders, 2D texts, and primitives made of
// data that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/caa/visualisation/caa_font.h"
#include "platform/caa/visualisation/caa_rep.h"
#include "tests/caa/caa_fixture.h"

namespace {

const CATGraphicAttributeSet plain;

bool recorded(HRESULT code) {
  CATError* e = CATError::CATGetLastError(code);
  if (e) e->Release();
  return e != nullptr;
}
const float square[] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
const float up[] = {0, 0, 1};

TEST_F(CaaSession, BagsRefuseCyclesTwiceHeldChildrenAndForeignKinds) {
  auto* outer = new CAT3DBagRep;
  auto* inner = new CAT3DBagRep;
  auto* flat = new CAT2DCustomRep;
  ASSERT_EQ(outer->AddChild(*inner), S_OK);
  EXPECT_EQ(inner->AddChild(*outer), CAA_E_REP_CYCLE);
  EXPECT_EQ(inner->AddChild(*inner), CAA_E_REP_CYCLE);
  EXPECT_EQ(outer->AddChild(*inner), CAA_E_REP_HELD);
  EXPECT_EQ(outer->AddChild(*flat), CAA_E_FOREIGN);
  auto* plane = new CAT2DTo3DRep;
  EXPECT_EQ(plane->AddChild(*flat), S_OK);
  EXPECT_EQ(plane->AddChild(*inner), CAA_E_FOREIGN);
  // A child held by a bag outlives its maker's Destroy.
  inner->Destroy();
  ASSERT_EQ(outer->GetChildren()->size(), 1u);
  EXPECT_EQ(outer->GetChildren()->front()->ClassName(), std::string("CAT3DBagRep"));
  inner->Destroy();  // a second time
  EXPECT_TRUE(recorded(CAA_E_RELEASED));
  EXPECT_EQ(outer->RemoveChild(*plane), E_INVALIDARG);
  // A primitive is held once.
  auto* custom = new CAT3DCustomRep;
  auto* line = new CAT3DLineGP(square, 4, 2);
  ASSERT_EQ(custom->AddGP(line, plain), S_OK);
  EXPECT_EQ(custom->AddGP(line, plain), CAA_E_REP_HELD);
  EXPECT_EQ(custom->AddGP(new CAT3DLineGP(square, 4, 2), plain), S_OK);
  auto* flat_line = new CAT2DLineGP(square, 2, 1);
  EXPECT_EQ(custom->AddGP(flat_line, plain), CAA_E_FOREIGN);
  delete flat_line;
  flat->Destroy();
  plane->Destroy();
  custom->Destroy();
  outer->Destroy();
}

TEST(CaaReps, ClassTestsFollowTheClassChain) {
  struct Case {
    CATRep* rep;
    const char* name;
    std::vector<const char*> kinds, not_kinds;
  } cases[] = {
      {new CAT3DBagRep, "CAT3DBagRep", {"CAT3DBagRep", "CAT3DRep", "CATRep"}, {"CAT2DRep", "CATSurfacicRep"}},
      {new CAT2DTo3DRep, "CAT2DTo3DRep", {"CAT2DTo3DRep", "CAT3DBagRep", "CAT3DRep", "CATRep"}, {"CAT2DRep"}},
      {new CATSurfacicRep, "CATSurfacicRep", {"CATSurfacicRep", "CAT3DRep"}, {"CAT3DBagRep"}},
      {new CAT3DLodRep, "CAT3DLodRep", {"CAT3DLodRep", "CAT3DRep"}, {"CAT3DBagRep"}},
      {new CAT2DBagRep, "CAT2DBagRep", {"CAT2DBagRep", "CAT2DRep", "CATRep"}, {"CAT3DRep", "CAT3DBagRep"}},
      {new CAT2DCustomRep, "CAT2DCustomRep", {"CAT2DCustomRep", "CAT2DRep"}, {"CAT3DCustomRep", nullptr}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rep->ClassName(), std::string(c.name));
    for (const char* k : c.kinds) EXPECT_EQ(c.rep->IsAKindOf(k), 1) << c.name << " " << k;
    for (const char* k : c.not_kinds) EXPECT_EQ(c.rep->IsAKindOf(k), 0) << c.name << " " << (k ? k : "null");
    c.rep->Destroy();
  }
  CAT3DCylinderGP cylinder(CATMathPointf(0, 0, 0), CATMathPointf(0, 0, 1), 1);
  EXPECT_EQ(cylinder.IsAKindOf("CAT3DFaceGP"), 1);
  EXPECT_EQ(cylinder.IsAKindOf("CATGraphicPrimitive"), 1);
  EXPECT_EQ(cylinder.IsAKindOf("CAT3DCurvedPipeGP"), 0);
  CAT2DArrowSymbolGP arrow(CATMathPoint2Df(0, 0), CATMathVector2Df(1, 0), 1, 0.2f, 3);
  EXPECT_EQ(arrow.IsAKindOf("CAT2DSymbolGP"), 1);
}

TEST(CaaReps, EditModeZeroSharesTheBuffersWithFacesAtTheirOffsets) {
  auto* rep = new CATSurfacicRep;
  const int triangles[] = {0, 3, 6, 0, 6, 9};
  const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  ASSERT_EQ(rep->AddGeomFace(new CAT3DFaceGP(square, 12, normals, 12, triangles, 2, nullptr, 0, nullptr, nullptr, 0,
                                             nullptr),
                             plain),
            S_OK);
  const int strip[] = {0, 3, 9, 6}, strip_length[] = {4};
  ASSERT_EQ(rep->AddGeomFace(new CAT3DFaceGP(square, 12, up, 3, nullptr, 0, strip, 1, strip_length, nullptr, 0, nullptr),
                             plain),
            S_OK);
  // Mode 1: each face as made.
  const float* v = nullptr;
  const int* t = nullptr;
  int nv = 0, nn = 0, nt = 0, ns = 0, nf = 0;
  const int *s = nullptr, *sl = nullptr;
  rep->GeomFace(1)->Get(&v, &nv, nullptr, &nn, &t, &nt, &s, &ns, &sl, nullptr, &nf, nullptr);
  EXPECT_EQ(nv, 12);
  EXPECT_EQ(nn, 3);  // one normal
  EXPECT_EQ(nt, 0);
  ASSERT_EQ(ns, 1);
  EXPECT_EQ(sl[0], 4);
  EXPECT_EQ(s[2], 9);
  // Mode 0: one buffer of 24 floats, the second face's indices moved by 12.
  ASSERT_EQ(rep->SetEditMode(0), S_OK);
  EXPECT_EQ(rep->GetNumberOfVertices(), 24);
  EXPECT_FLOAT_EQ(rep->GetVertices()[12 + 3], 2);
  EXPECT_FLOAT_EQ(rep->GetNormals()[12 + 9 + 2], 1);  // the one normal repeated
  rep->GeomFace(1)->Get(&v, &nv, nullptr, &nn, nullptr, nullptr, &s, &ns, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(v, rep->GetVertices());
  EXPECT_EQ(nv, 24);
  EXPECT_EQ(s[0], 12);
  EXPECT_EQ(s[2], 21);
  rep->GeomFace(0)->Get(nullptr, nullptr, nullptr, nullptr, &t, &nt, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
  EXPECT_EQ(nt, 2);
  EXPECT_EQ(t[5], 9);
  EXPECT_EQ(rep->SetEditMode(2), E_INVALIDARG);
  EXPECT_EQ(rep->GeomFace(2), nullptr);
  rep->Destroy();
}

TEST(CaaReps, MatricesComposeChildFirstAndPlaceTheBoundingElements) {
  const CAT4x4Matrix a(CATMathVector(0, 1, 0), CATMathVector(-1, 0, 0), CATMathVector(0, 0, 1), CATMathPoint(10, 0, 0));
  const CAT4x4Matrix b(CATMathVector(2, 0, 0), CATMathVector(0, 2, 0), CATMathVector(0, 0, 2), CATMathPoint(0, 1, 0));
  const CATMathPoint p(1, 2, 3);
  const CATMathPoint both = (b * a).Apply(p), stepwise = a.Apply(b.Apply(p));
  EXPECT_NEAR(both.DistanceTo(stepwise), 0, 1e-12);
  EXPECT_NEAR(both.DistanceTo(CATMathPoint(5, 2, 6)), 0, 1e-12);
  // A bag of B under a bag of A: the sphere about the square placed by both.
  auto* outer = new CAT3DBagRep(a);
  auto* inner = new CAT3DBagRep(b);
  auto* custom = new CAT3DCustomRep;
  custom->AddGP(new CAT3DLineGP(square, 4, 2), plain);
  inner->AddChild(*custom);
  outer->AddChild(*inner);
  const CAT3DBoundingSphere sphere = outer->GetBoundingElement();
  ASSERT_EQ(sphere.IsEmpty(), 0);
  const CATMathPoint centre = (b * a).Apply(CATMathPoint(1, 1, 0));
  EXPECT_NEAR(sphere.GetCenter().x, centre.GetX(), 1e-5);
  EXPECT_NEAR(sphere.GetCenter().y, centre.GetY(), 1e-5);
  EXPECT_NEAR(sphere.GetRadius(), 2 * std::sqrt(2.0), 1e-5);
  EXPECT_EQ(CAT3DBagRep().GetBoundingElement().IsEmpty(), 1);
  // An axis system's placement, as an axis representation holds it.
  const CATMathAxis axis(CATMathPoint(1, 2, 3), CATMathVector(0, 0, 1), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  CAT3DAxisRep* axes = new CAT3DAxisRep(CAT4x4Matrix(axis), 15, 5);
  CATMathVector x, y, z;
  CATMathPoint o;
  axes->GetAxes().GetComponents(x, y, z, o);
  EXPECT_EQ(x.GetZ(), 1);
  EXPECT_EQ(y.GetX(), 1);
  EXPECT_EQ(z.GetY(), 1);
  EXPECT_NEAR(o.DistanceTo(CATMathPoint(1, 2, 3)), 0, 0);
  axes->Destroy();
  double nan_values[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, std::nan(""), 0, 0};
  CAT4x4Matrix m;
  EXPECT_FALSE(m.SetValues(nan_values));
  EXPECT_TRUE(m.IsIdentity());
  custom->Destroy();
  inner->Destroy();
  outer->Destroy();
  // 2D: a bag's matrix places its children's box.
  auto* bag = new CAT2DBagRep(CAT3x3Matrix(CATMathVector2Df(0, 1), CATMathVector2Df(-1, 0), CATMathPoint2Df(5, 5)));
  auto* flat = new CAT2DCustomRep;
  flat->AddGP(new CAT2DRectangleGP(CATMathPoint2Df(0, 0), CATMathPoint2Df(4, 2)), plain);
  bag->AddChild(*flat);
  float x1, x2, y1, y2;
  bag->GetBoundingElement().GetParameters(x1, x2, y1, y2);
  EXPECT_FLOAT_EQ(x1, 3);
  EXPECT_FLOAT_EQ(x2, 5);
  EXPECT_FLOAT_EQ(y1, 5);
  EXPECT_FLOAT_EQ(y2, 9);
  flat->Destroy();
  bag->Destroy();
}

TEST(CaaReps, TheFindersGiveAPipeOrCylinderOfACustomRepresentation) {
  auto* custom = new CAT3DCustomRep;
  custom->AddGP(new CAT3DLineGP(square, 4, 1), plain);
  const float path[] = {0, 0, 0, 5, 0, 0};
  auto* pipe = new CAT3DCurvedPipeGP(path, 2, 0.5f, 4);
  custom->AddGP(pipe, plain);
  auto* cylinder = new CAT3DCylinderGP(CATMathPointf(0, 0, 0), CATMathPointf(0, 0, 5), 1, 6);
  custom->AddGP(cylinder, plain);
  EXPECT_EQ(CATVisGetCurvedPipeGPFromRep(custom), pipe);
  EXPECT_EQ(CATVisGetCylinderGPFromRep(custom), cylinder);
  // The cylinder's one strip about its axis: every vertex at the radius.
  const std::vector<float>& v = cylinder->vertices();
  ASSERT_EQ(cylinder->strip_lengths().size(), 1u);
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) EXPECT_NEAR(std::hypot(v[i], v[i + 1]), 1, 1e-6);
  CAT3DBagRep* bag = new CAT3DBagRep;
  EXPECT_EQ(CATVisGetCylinderGPFromRep(bag), nullptr);
  EXPECT_EQ(CATVisGetCurvedPipeGPFromRep(nullptr), nullptr);
  bag->Destroy();
  custom->Destroy();
}

TEST_F(CaaSession, APrimitiveOfDataThatDoNotFitHoldsNothingAndIsRefused) {
  const int past[] = {0, 3, 12};
  const int odd[] = {0, 3, 5};
  const float nan_square[] = {0, 0, 0, std::nanf(""), 0, 0, 2, 2, 0};
  const int group_types[] = {3}, group_counts[] = {3}, indices[] = {1, 2, 3};
  struct Case {
    const char* what;
    CATGraphicPrimitive* gp;
  } cases[] = {
      {"an index past the vertices", new CAT3DFaceGP(square, 12, up, 3, past, 1, nullptr, 0, nullptr, nullptr, 0, nullptr)},
      {"an index inside a vertex", new CAT3DFaceGP(square, 12, up, 3, odd, 1, nullptr, 0, nullptr, nullptr, 0, nullptr)},
      {"a null array with a count", new CAT3DFaceGP(nullptr, 12, up, 3, past, 1, nullptr, 0, nullptr, nullptr, 0, nullptr)},
      {"a value not finite", new CAT3DLineGP(nan_square, 3, 1)},
      {"a line type out of range", new CAT3DLineGP(square, 4, 3)},
      {"a group type refused", new CAT2DPolygonGP(square, 3, 1, 1, group_types, group_counts, indices)},
      {"an arc ending before it starts", new CAT2DArcCircleGP(CATMathPoint2Df(0, 0), 1, 2, 1)},
      {"a text without a font", new CAT2DGeometricTextGP(L"A", 1, nullptr, CAT2DGeomTextAttributes())},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.gp->IsInvalid(), 1) << c.what;
    auto* custom = caa_gp_is_3d(*c.gp) ? static_cast<CATRep*>(new CAT3DCustomRep) : new CAT2DCustomRep;
    const HRESULT rc = custom->IsAKindOf("CAT3DCustomRep") ? static_cast<CAT3DCustomRep*>(custom)->AddGP(c.gp, plain)
                                                          : static_cast<CAT2DCustomRep*>(custom)->AddGP(c.gp, plain);
    EXPECT_EQ(rc, E_INVALIDARG) << c.what;
    delete c.gp;
    custom->Destroy();
  }
  EXPECT_TRUE(recorded(E_INVALIDARG));
}

TEST(CaaReps, AGeometricTextAnswersItsGettersBoxAndGdiAttributes) {
  CAT2DGeomTextAttributes a;
  a.anchor_x = 10;
  a.anchor_y = 20;
  a.height = 4;
  a.angle = static_cast<float>(std::acos(-1.0) / 2);  // a quarter turn
  CATFont* font = CATFont::Find("SSS1.font");
  CAT2DGeometricTextGP text(L"HI", 2, font, a);
  ASSERT_EQ(text.IsInvalid(), 0);
  int count = 0, count2 = 0;
  const wchar_t *chars = nullptr, *chars2 = nullptr;
  CATFont *f = nullptr, *f2 = nullptr;
  CAT2DGeomTextAttributes got, got2;
  CAT2DGeomTextBounding bounding, bounding2;
  text.Get(count, chars, f, got, bounding);
  text.GetDrawn(count2, chars2, f2, got2, bounding2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::wstring(chars, 2), L"HI");
  EXPECT_EQ(f, font);
  EXPECT_FLOAT_EQ(got.height, 4);
  EXPECT_EQ(count2, count);
  EXPECT_FLOAT_EQ(bounding2.width, bounding.width);
  EXPECT_GT(bounding.width, 0);
  // Turned a quarter: the box runs up from the anchor, to its left
  // (within a height of it).
  CATMathPoint2Df corners[4];
  text.GetBoundingBox(corners);
  EXPECT_LE(corners[0].x, 10 + 1e-4);
  EXPECT_GT(corners[0].x, 10 - 4);
  EXPECT_GT(corners[1].y, corners[0].y);
  EXPECT_LT(corners[3].x, corners[0].x);
  CATMathPoint2Df computed[4];
  ASSERT_EQ(CAT2DGeometricTextGP::sComputeBoundingBox(L"HI", 2, font, a, computed), S_OK);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(computed[i].y, corners[i].y);
  EXPECT_EQ(CAT2DGeometricTextGP::sComputeBoundingBox(L"HI", 2, nullptr, a, computed), E_INVALIDARG);
  CAT2DGeomTextGDIAttributes g;
  text.GetGDIAttributes(g);
  EXPECT_EQ(g.cell_height, 4);
  EXPECT_EQ(g.escapement, 900);
  EXPECT_EQ(g.face_name, "SSS1.font");
  EXPECT_EQ(g.string, "HI");
  EXPECT_EQ(g.character_count, 2);
  EXPECT_FLOAT_EQ(g.x, 10);
}

}  // namespace
