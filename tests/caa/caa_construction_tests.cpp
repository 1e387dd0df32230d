// The construction services of the CATIA V5 layer's parts: bodies and
// geometrical sets made under a father at a position, the feature in
// work, the containers of a document, and the power copies it has none of.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_doc_report.h"
#include "tests/support/platform/test_files.h"

namespace {

class CaaConstruction : public CaaSession {
 protected:
  void SetUp() override {
    kernel_session_start(0);
    CaaSession::SetUp();
    ASSERT_EQ(CATDocumentServices::New("Part", part_), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
    root_ = container->GetPart();
    factory_ = CATVar<CATIMechanicalRootFactory>{CATBaseUnknown_var(part_)};
    ASSERT_TRUE(root_ && factory_);
  }
  void TearDown() override {
    factory_ = CATVar<CATIMechanicalRootFactory>();
    root_ = CATISpecObject_var();
    if (part_) part_->Release();
    CaaSession::TearDown();
  }
  // Saves the part as the file, ends the session and opens the file in a
  // new one as the part (the fixture's handles dropped; a test's own go
  // stale).
  void save_and_reopen(const std::string& file) {
    ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(file)), S_OK);
    root_ = CATISpecObject_var();
    factory_ = CATVar<CATIMechanicalRootFactory>();
    part_->Release();
    part_ = nullptr;
    ASSERT_EQ(Delete_Session("TestSession"), S_OK);
    ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), part_), S_OK);
  }
  // The features of the type anywhere under the part.
  CATListValCATBaseUnknown_var under_part(const char* type) {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
    CATVar<CATIDescendants> under(container->GetPart());
    CATListValCATBaseUnknown_var found;
    if (under) under->GetAllChildren(type, found);
    return found;
  }
  // The names of a feature's children, in order.
  static std::string children(const CATISpecObject_var& f) {
    CATVar<CATIDescendants> under(f);
    CATListValCATBaseUnknown_var list;
    under->GetDirectChildren(nullptr, list);
    std::string out;
    for (int i = 1; i <= list.Size(); ++i) out += (i > 1 ? "," : "") + CATISpecObject_var(list[i])->GetName().utf8();
    return out;
  }
  CATDocument* part_ = nullptr;
  CATISpecObject_var root_;
  CATVar<CATIMechanicalRootFactory> factory_;
};

// A new part holds its reference planes and its main body, kept across a
// save; a new product and shape hold no part feature.
TEST_F(CaaConstruction, ANewPartHasItsReferencePlanesAndMainBody) {
  EXPECT_EQ(root_->GetName().utf8().rfind("Part", 0), 0u);
  EXPECT_EQ(children(root_), "xy plane,yz plane,zx plane,PartBody");
  Temp_folder folder("caa_new_part");
  save_and_reopen(folder.path("new.CATPart"));
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATISpecObject_var root = container->GetPart();
  ASSERT_TRUE(root);
  EXPECT_EQ(children(root), "xy plane,yz plane,zx plane,PartBody");
  CATVar<CATIDescendants> under(root);
  CATListValCATBaseUnknown_var planes;
  under->GetDirectChildren("GSMPlane", planes);
  ASSERT_EQ(planes.Size(), 3);
  for (int i = 1; i <= 3; ++i) {
    CATISpecObject_var plane(planes[i]);
    EXPECT_EQ(plane->GetType().utf8(), "RefPlane");
    EXPECT_TRUE(plane->IsSubTypeOf("GSMPlane"));
    CATVar<CATIGeometricalElement> element(plane);
    ASSERT_TRUE(element);
    std::unique_ptr<CATBody> result(element->GetBodyResult());
    EXPECT_FALSE(result);  // a reference plane carries no body
  }
  CATISpecObject_var main = CATVar<CATIPrtPart>(root)->GetMainTool();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->GetName().utf8(), "PartBody");
  EXPECT_EQ(main->GetType().utf8(), "MechanicalTool");
  // A user plane is the first of its type.
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  EXPECT_EQ(gsm->CreatePlane(o, x, y)->GetName().utf8(), "Plane.1");
  for (const char* type : {"Product", "Shape"}) {
    CATDocument* other = nullptr;
    ASSERT_EQ(CATDocumentServices::New(type, other), S_OK);
    EXPECT_FALSE(CATVar<CATIPrtContainer>(CATBaseUnknown_var(other))) << type;
    other->Release();
  }
}

TEST_F(CaaConstruction, BodiesAndSetsGoUnderTheirFatherAtThePositionAsked) {
  CATISpecObject_var body = CATVar<CATIPrtPart>(root_)->GetMainTool();
  ASSERT_TRUE(body);
  CATISpecObject_var second = factory_->CreatePRTTool("", root_);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetName().utf8(), "Body.2");
  CATISpecObject_var set, open, first;
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, set), S_OK);
  EXPECT_EQ(set->GetName().utf8(), "Geometrical Set.1");
  ASSERT_EQ(factory_->CreateGeometricalSet("Open_body", body, open, 1), S_OK);
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, first, 1), S_OK);
  EXPECT_EQ(children(root_), "Geometrical Set.3,xy plane,yz plane,zx plane,PartBody,Body.2,Geometrical Set.1");
  EXPECT_EQ(children(body), "Open_body");
  // Fathers that hold no set, of another document, or a document read only.
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATISpecObject_var solid = container->CreateFeature("Solid", "Solid.1");
  CATVar<CATIDescendants>(body)->Append(solid);
  CATISpecObject_var refused;
  EXPECT_EQ(factory_->CreateGeometricalSet("x", solid, refused), E_INVALIDARG);
  EXPECT_FALSE(factory_->CreatePRTTool("x", set));
  EXPECT_EQ(factory_->CreateGeometricalSet("x", CATISpecObject_var(), refused), E_INVALIDARG);
  CATDocument* other = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", other), S_OK);
  CATVar<CATIPrtContainer> other_container{CATBaseUnknown_var(other)};
  EXPECT_EQ(factory_->CreateGeometricalSet("x", other_container->GetPart(), refused), CAA_E_FOREIGN);
  EXPECT_FALSE(refused);
  other->Release();
  EXPECT_EQ(children(root_), "Geometrical Set.3,xy plane,yz plane,zx plane,PartBody,Body.2,Geometrical Set.1");
}

TEST_F(CaaConstruction, TheFeatureInWorkIsTheOneSetElseTheMainBody) {
  CATVar<CATIPrtPart> part(root_);
  ASSERT_TRUE(part->GetCurrentFeature());
  EXPECT_EQ(part->GetCurrentFeature()->GetName().utf8(), "PartBody");  // the main body of a new part
  CATISpecObject_var set;
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, set), S_OK);
  EXPECT_EQ(part->GetCurrentFeature()->GetName().utf8(), "PartBody");
  ASSERT_EQ(part->SetCurrentFeature(set), S_OK);
  EXPECT_EQ(part->GetCurrentFeature()->GetName().utf8(), "Geometrical Set.1");
  EXPECT_EQ(part->SetCurrentFeature(root_), E_INVALIDARG);
  EXPECT_EQ(part->SetCurrentFeature(CATISpecObject_var()), E_INVALIDARG);
  EXPECT_EQ(part->GetCurrentFeature()->GetName().utf8(), "Geometrical Set.1");
}

TEST_F(CaaConstruction, ContainersOfPartsAndProducts) {
  CATVar<CATIContainerOfDocument> of{CATBaseUnknown_var(part_)};
  ASSERT_TRUE(of);
  CATIContainer* spec = nullptr;
  CATIContainer* result = nullptr;
  ASSERT_EQ(of->GetSpecContainer(spec), S_OK);
  ASSERT_EQ(of->GetResultContainer(result), S_OK);
  EXPECT_TRUE(CATVar<CATICkeParmFactory>(CATBaseUnknown_var(spec)));
  EXPECT_TRUE(CATVar<CATICkeRelationFactory>(CATBaseUnknown_var(spec)));
  CATBaseUnknown_var geometry(result);
  void* factory = nullptr;
  EXPECT_EQ(geometry->QueryInterface("CATGeoFactory", &factory), S_OK);
  if (factory) static_cast<CATBaseUnknown*>(factory)->Release();
  spec->Release();
  result->Release();
  CATDocument* product = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", product), S_OK);
  CATVar<CATIContainerOfDocument> of_product{CATBaseUnknown_var(product)};
  ASSERT_TRUE(of_product);
  EXPECT_EQ(of_product->GetResultContainer(result), E_FAIL);
  EXPECT_EQ(result, nullptr);
  EXPECT_FALSE(CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(product)));
  product->Release();
}

TEST_F(CaaConstruction, APartHasNoPowerCopyAndInstantiatesNone) {
  CATVar<CATIUdfFactory> udf{CATBaseUnknown_var(part_)};
  ASSERT_TRUE(udf);
  for (CATListValCATBaseUnknown_var* list : {udf->GetPowerCopyList(), udf->GetUserFeatureList()}) {
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Size(), 0);
    delete list;
  }
  CATISpecObject_var feature;
  EXPECT_EQ(udf->GetUserFeature("CAAUserFeatureSample", feature), CAA_E_NOT_FOUND);
  EXPECT_FALSE(CATVar<CATIUdfInstantiate>(CATBaseUnknown_var(part_)));
  auto* instantiate = new CATIUdfInstantiate(Caa_ref(), "CATIUdfInstantiate");
  EXPECT_EQ(instantiate->SetDestinationPath(nullptr), CAA_E_NO_POWER_COPY);
  EXPECT_EQ(instantiate->UseIdenticalName(TRUE_CAA), CAA_E_NO_POWER_COPY);
  EXPECT_EQ(instantiate->Instantiate(nullptr), CAA_E_NO_POWER_COPY);
  EXPECT_EQ(instantiate->EndInstantiate(), CAA_E_NO_POWER_COPY);
  instantiate->Release();
}

// The cells and the middle of the box of a feature's result.
struct Result {
  std::size_t edges = 0, vertices = 0;
  double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};

Result result_of(const CATISpecObject_var& f) {
  Result r;
  CATVar<CATIGeometricalElement> element(f);
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  if (!body) return r;
  std::vector<CATCell> edges, vertices;
  body->GetAllCells(edges, 1);
  body->GetAllCells(vertices, 0);
  r.edges = edges.size();
  r.vertices = vertices.size();
  double box[6];
  if (SUCCEEDED(body->GetBox(box)))
    for (int i = 0; i < 3; ++i) r.low[i] = box[i], r.high[i] = box[i + 3];
  return r;
}

TEST_F(CaaConstruction, PointsAndLinesOfTheShapeDesignFactoryHoldKernelResults) {
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
  ASSERT_TRUE(gsm);
  const double a[3] = {1, 2, 3};
  CATISpecObject_var start = gsm->CreatePoint(a);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->GetName().utf8(), "Point.1");
  EXPECT_EQ(start->GetType().utf8(), "GSMPoint");
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(part_)};
  CATISpecObject_var end = gsm->CreatePoint(parameters->CreateLength("x", 4), parameters->CreateLength("y", 6),
                                            parameters->CreateLength("z", 15));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->GetName().utf8(), "Point.2");
  const Result p = result_of(end);
  EXPECT_EQ(p.vertices, 1u);
  EXPECT_EQ(p.edges, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR((p.low[i] + p.high[i]) / 2, (std::array<double, 3>{4, 6, 15})[i], 1e-9);
  CATISpecObject_var line = gsm->CreateLine(start, end);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->GetName().utf8(), "Line.1");
  const Result l = result_of(line);
  EXPECT_EQ(l.edges, 1u);
  EXPECT_EQ(l.vertices, 2u);
  // The box of the segment from (1, 2, 3) to (4, 6, 15) (of length 13).
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(l.low[i], a[i], 1e-6) << i;
    EXPECT_NEAR(l.high[i], (std::array<double, 3>{4, 6, 15})[i], 1e-6) << i;
  }
  // What it refuses.
  const double far[3] = {2e5, 0, 0}, nan[3] = {std::nan(""), 0, 0};
  EXPECT_FALSE(gsm->CreatePoint(far));
  EXPECT_FALSE(gsm->CreatePoint(nan));
  EXPECT_FALSE(gsm->CreatePoint(parameters->CreateReal("r", 1), parameters->CreateLength("y2", 1),
                                parameters->CreateLength("z2", 1)));
  EXPECT_FALSE(gsm->CreateLine(start, start));
  EXPECT_FALSE(gsm->CreateLine(start, line));
  // A copy turned 90 degrees about z and moved along x.
  const double turn[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 100, 0, 0};
  CATMathTransformation t;
  ASSERT_TRUE(t.SetCoef(turn));
  CATISpecObject_var moved = gsm->CreateTransformation(line, t);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->GetType().utf8(), "GSMLine");
  EXPECT_EQ(moved->GetName().utf8(), "Line.2");
  const Result m = result_of(moved);
  EXPECT_EQ(m.edges, 1u);
  // (1, 2, 3) and (4, 6, 15) go to (98, 1, 3) and (94, 4, 15).
  const double low[3] = {94, 1, 3}, high[3] = {98, 4, 15};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(m.low[i], low[i], 1e-6) << i;
    EXPECT_NEAR(m.high[i], high[i], 1e-6) << i;
  }
  EXPECT_NEAR(result_of(line).low[0], 1, 1e-6);  // the element stays
  const double shear[12] = {1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_TRUE(t.SetCoef(shear));
  EXPECT_FALSE(gsm->CreateTransformation(line, t));
  EXPECT_FALSE(gsm->CreateTransformation(root_, t));
  // Kept with the part, under a set.
  CATISpecObject_var set;
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, set), S_OK);
  for (const CATISpecObject_var& f : {start, end, line}) ASSERT_EQ(CATVar<CATIDescendants>(set)->Append(f), S_OK);
  Temp_folder folder("caa_gsm");
  save_and_reopen(folder.path("gsm.CATPart"));
  CATListValCATBaseUnknown_var lines = under_part("GSMLine");
  ASSERT_EQ(lines.Size(), 1);
  const Result kept = result_of(CATISpecObject_var(lines[1]));
  EXPECT_EQ(kept.edges, 1u);
  EXPECT_NEAR(kept.high[2], 15, 1e-6);
}

TEST_F(CaaConstruction, APlaneIsASquareSheetOnItsPlane) {
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
  // The second direction need not be square to the first.
  const double origin[3] = {0, 0, 5}, first[3] = {2, 0, 0}, second[3] = {1, 1, 0};
  CATISpecObject_var plane = gsm->CreatePlane(origin, first, second);
  ASSERT_TRUE(plane);
  EXPECT_EQ(plane->GetType().utf8(), "GSMPlane");
  EXPECT_EQ(plane->GetName().utf8(), "Plane.1");
  CATVar<CATIGeometricalElement> element(plane);
  std::unique_ptr<CATBody> body(element->GetBodyResult());
  ASSERT_TRUE(body);
  std::vector<CATCell> faces, edges, vertices;
  body->GetAllCells(faces, 2);
  body->GetAllCells(edges, 1);
  body->GetAllCells(vertices, 0);
  EXPECT_EQ(faces.size(), 1u);
  EXPECT_EQ(edges.size(), 4u);
  EXPECT_EQ(vertices.size(), 4u);
  double box[6];
  ASSERT_EQ(body->GetBox(box), S_OK);
  const double low[3] = {-50, -50, 5}, high[3] = {50, 50, 5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box[i], low[i], 1e-6) << i;
    EXPECT_NEAR(box[i + 3], high[i], 1e-6) << i;
  }
  // What it shows: the square's area.
  CATVar<CATI3DGeoVisu> visu(plane);
  CATRep* rep = visu ? visu->GiveRep() : nullptr;
  ASSERT_TRUE(rep);
  EXPECT_NEAR(caa_rep_totals(*rep).area, 10000, 1e-3);
  const double along[3] = {4, 0, 0}, far[3] = {0, 0, 2e5};
  EXPECT_FALSE(gsm->CreatePlane(origin, first, along));
  EXPECT_FALSE(gsm->CreatePlane(far, first, second));
}

TEST_F(CaaConstruction, AJoinSewsItsSheetsWithinItsMergingDistanceOrRaises) {
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(part_)};
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  // Squares of 100 mm: the second meets the first along x = 50, the third
  // stands 0.5 mm off it.
  const double o1[3] = {0, 0, 0}, o2[3] = {100, 0, 0}, o3[3] = {100.5, 0, 0};
  CATISpecObject_var first = gsm->CreatePlane(o1, x, y), touching = gsm->CreatePlane(o2, x, y),
                     apart = gsm->CreatePlane(o3, x, y);
  ASSERT_TRUE(first && touching && apart);
  CATISpecObject_var set;
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, set), S_OK);
  CATListValCATBaseUnknown_var elements;
  elements.Append(CATBaseUnknown_var(first));
  elements.Append(CATBaseUnknown_var(apart));
  CATISpecObject_var join = gsm->CreateAssemble(elements);
  ASSERT_TRUE(join);
  EXPECT_EQ(join->GetName().utf8(), "Join.1");
  ASSERT_EQ(CATVar<CATIDescendants>(set)->Append(join), S_OK);
  CATVar<CATIGSMAssemble> assemble(join);
  ASSERT_TRUE(assemble);
  EXPECT_DOUBLE_EQ(assemble->GetMergingDistance(), 0.001);
  // Apart by more than the merging distance: the update raises.
  bool raised = false;
  try {
    CATXHContext frame;
    root_->Update();
  } catch (CATError* e) {
    raised = true;
    EXPECT_NE(e->GetNLSMessage().utf8().find("within the merging distance of 0.001 mm"), std::string::npos)
        << e->GetNLSMessage().utf8();
    e->Release();
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(root_->Update(), -1);  // outside a frame: recorded
  EXPECT_FALSE(std::unique_ptr<CATBody>(CATVar<CATIGeometricalElement>(join)->GetBodyResult()));
  // The touching square in its place joins.
  ASSERT_EQ(assemble->ReplaceElement(2, touching), S_OK);
  EXPECT_EQ(assemble->ReplaceElement(3, touching), E_INVALIDARG);
  ASSERT_EQ(root_->Update(), 0);
  EXPECT_EQ(root_->IsUpToDate(), 1);
  {
    std::unique_ptr<CATBody> body(CATVar<CATIGeometricalElement>(join)->GetBodyResult());
    ASSERT_TRUE(body);
    std::vector<CATCell> faces, edges;
    body->GetAllCells(faces, 2);
    body->GetAllCells(edges, 1);
    EXPECT_EQ(body->GetNbDomains(), 1);
    EXPECT_EQ(faces.size(), 2u);
    EXPECT_EQ(edges.size(), 7u);  // the shared edge once
  }
  // A merging distance of 1 mm takes the square 0.5 mm off.
  CATListValCATBaseUnknown_var wide;
  wide.Append(CATBaseUnknown_var(first));
  wide.Append(CATBaseUnknown_var(apart));
  CATISpecObject_var loose = gsm->CreateAssemble(wide, parameters->CreateLength("distance", 1));
  ASSERT_EQ(CATVar<CATIDescendants>(set)->Append(loose), S_OK);
  ASSERT_EQ(root_->Update(), 0);
  EXPECT_TRUE(std::unique_ptr<CATBody>(CATVar<CATIGeometricalElement>(loose)->GetBodyResult()));
  // The coplanar squares are tangent.
  CATVar<CATIGSMAssemble> loose_assemble(loose);
  ASSERT_EQ(loose_assemble->SetTangencyContinuity(TRUE_CAA), S_OK);
  ASSERT_EQ(root_->Update(), 0);
  // A square standing up along the first one's edge x = -50 meets it at
  // 90 degrees: no tangency, and beyond an angular threshold of 1 radian
  // but within one of 2.
  const double z[3] = {0, 0, 1}, o4[3] = {-50, 0, 50};
  CATListValCATBaseUnknown_var corner;
  corner.Append(CATBaseUnknown_var(first));
  corner.Append(CATBaseUnknown_var(gsm->CreatePlane(o4, y, z)));
  CATISpecObject_var bent = gsm->CreateAssemble(corner);
  ASSERT_EQ(CATVar<CATIDescendants>(set)->Append(bent), S_OK);
  ASSERT_EQ(root_->Update(), 0);
  CATVar<CATIGSMAssemble> bent_assemble(bent);
  struct Check {
    bool tangency, threshold;
    double radians;
    int expected;
  };
  for (const Check c : {Check{true, false, 0, -1}, Check{false, true, 1, -1}, Check{false, true, 2, 0}}) {
    ASSERT_EQ(bent_assemble->SetTangencyContinuity(c.tangency ? TRUE_CAA : FALSE_CAA), S_OK);
    ASSERT_EQ(bent_assemble->SetAngularTolerance(parameters->CreateReal("angle", c.radians)), S_OK);
    ASSERT_EQ(bent_assemble->SetAngularToleranceMode(c.threshold ? TRUE_CAA : FALSE_CAA), S_OK);
    EXPECT_EQ(root_->Update(), c.expected) << c.tangency << " " << c.radians;
  }
  CATError* e = CATError::CATGetLastError(CAA_E_JOIN);
  ASSERT_TRUE(e);
  EXPECT_NE(e->GetNLSMessage().utf8().find("meet at 90 degrees"), std::string::npos) << e->GetNLSMessage().utf8();
  e->Release();
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  CATListValCATBaseUnknown_var wire;
  wire.Append(CATBaseUnknown_var(gsm->CreateLine(gsm->CreatePoint(a), gsm->CreatePoint(b))));
  CATISpecObject_var curves = gsm->CreateAssemble(wire);
  ASSERT_EQ(CATVar<CATIDescendants>(set)->Append(curves), S_OK);
  EXPECT_EQ(root_->Update(), 0);  // a join of wires is a wire
  std::unique_ptr<CATBody> joined(CATVar<CATIGeometricalElement>(curves)->GetBodyResult());
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->GetDomainDimension(1), 1);
  // What the factory refuses.
  CATListValCATBaseUnknown_var none, bad;
  EXPECT_FALSE(gsm->CreateAssemble(none));
  bad.Append(CATBaseUnknown_var(set));
  EXPECT_FALSE(gsm->CreateAssemble(bad));
  EXPECT_FALSE(gsm->CreateAssemble(elements, parameters->CreateReal("r", 1)));
}

// Two skins of a curved NURBS patch, its halves either side of a P-spline
// across it, each bounded by P-curves alone (as the face writer makes
// them): their datums keep their records, which the kernel has no twin
// of, and the join still sews them into one sheet of both faces meeting
// along the P-spline, of the area of the whole patch.
TEST_F(CaaConstruction, AJoinSewsSkinsCutByPCurvesOnACurvedSurface) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATGeoFactory_var geometry(container->GetGeometricContainer());
  CATKnotVector knots;
  const double ends[2] = {0, 1};
  const int mults[2] = {3, 3};
  ASSERT_EQ(knots.SetNonUniformKnotVector(2, 0, 2, ends, mults), S_OK);
  // A biquadratic patch over [0, 10] x [0, 10], its middle pole 4 high.
  CATMathGridOfPoints poles(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) poles.SetPoint(CATMathPoint(5.0 * i, 5.0 * j, i == 1 && j == 1 ? 4 : 0), i, j);
  CATNurbsSurface* patch = geometry->CreateNurbsSurface(knots, knots, 0, poles, nullptr);
  ASSERT_NE(patch, nullptr);
  const auto uv = [](double u, double v) { return CATSurParam(u, v); };
  // The cut, from (0.5, 0) to (0.5, 1), bending either way on the way.
  CATPSpline* cut = geometry->CreatePSpline({CATMathPoint2D(0.5, 0), CATMathPoint2D(0.4, 0.3), CATMathPoint2D(0.6, 0.7),
                                             CATMathPoint2D(0.5, 1)},
                                            {0, 1, 2, 3}, patch);
  ASSERT_NE(cut, nullptr);
  CATCrvLimits cut_limits;
  ASSERT_EQ(cut->GetLimits(cut_limits), S_OK);
  // One half: along v = 0 from u0 to the cut, the cut (along or back), along
  // v = 1 and back down u = u0.
  const auto half = [&](double u0) {
    const bool left = u0 < 0.5;
    std::vector<CATPCurve*> curves = {geometry->CreatePLine(uv(u0, 0), uv(0.5, 0), patch), cut,
                                      geometry->CreatePLine(uv(0.5, 1), uv(u0, 1), patch),
                                      geometry->CreatePLine(uv(u0, 1), uv(u0, 0), patch)};
    std::vector<CATCrvLimits> limits(4);
    for (std::size_t k = 0; k < 4; ++k) {
      if (k != 1) {
        EXPECT_EQ(curves[k]->GetLimits(limits[k]), S_OK);
      }
    }
    limits[1] = cut_limits;
    // The right half runs its loop the other way round: anticlockwise in
    // (u, v) either way.
    std::vector<int> orientations = {1, 1, 1, 1};
    if (!left) {
      std::reverse(curves.begin(), curves.end());
      std::reverse(limits.begin(), limits.end());
      for (int& o : orientations) o = -1;
    }
    CATTopData data;
    std::unique_ptr<CATTopSkin> skin(
        CATCreateTopSkin(geometry.get(), &data, patch, 4, curves.data(), limits.data(), orientations.data()));
    EXPECT_TRUE(skin && SUCCEEDED(skin->Run()));
    return skin && skin->GetResult() ? skin->GetResult() : nullptr;
  };
  CATBody* left = half(0);
  CATBody* right = half(1);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->kernel_body(), 0);
  EXPECT_EQ(right->kernel_body(), 0);
  CATVar<CATIDatumFactory> datums{CATBaseUnknown_var(part_)};
  CATISpecObject_var set, left_datum, right_datum;
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, set), S_OK);
  ASSERT_EQ(CATVar<CATIPrtPart>(root_)->SetCurrentFeature(set), S_OK);
  ASSERT_EQ(datums->InstanciateDatum(left, "GSMSurface", left_datum), S_OK);
  ASSERT_EQ(datums->InstanciateDatum(right, "GSMSurface", right_datum), S_OK);
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
  CATListValCATBaseUnknown_var elements;
  elements.Append(CATBaseUnknown_var(left_datum));
  elements.Append(CATBaseUnknown_var(right_datum));
  CATISpecObject_var join = gsm->CreateAssemble(elements);
  ASSERT_TRUE(join);
  ASSERT_EQ(CATVar<CATIDescendants>(set)->Append(join), S_OK);
  ASSERT_EQ(root_->Update(), 0);
  std::unique_ptr<CATBody> sewn(CATVar<CATIGeometricalElement>(join)->GetBodyResult());
  ASSERT_TRUE(sewn);
  std::vector<CATCell> faces, edges;
  sewn->GetAllCells(faces, 2);
  sewn->GetAllCells(edges, 1);
  EXPECT_EQ(sewn->GetNbDomains(), 1);
  EXPECT_EQ(sewn->GetDomainDimension(1), 2);
  EXPECT_EQ(faces.size(), 2u);
  EXPECT_EQ(edges.size(), 7u);  // the cut once
  const auto area = [](CATBody* b) {
    CATTopData data;
    CATDynMassProperties3D* m = b ? CATDynCreateMassProperties3D(&data, b) : nullptr;
    const double a = m ? m->GetWetArea() : -1;
    if (m) m->Release();
    return a;
  };
  CATSurLimits box;
  box.SetExtremities(uv(0, 0), uv(1, 1));
  CATTopData data;
  std::unique_ptr<CATTopSkin> whole(CATCreateTopSkin(geometry.get(), &data, patch, &box));
  ASSERT_TRUE(whole && SUCCEEDED(whole->Run()));
  const double expected = area(whole->GetResult());
  ASSERT_GT(expected, 100);
  EXPECT_NEAR(area(sewn.get()), expected, 1e-6 * expected);
  // The skins' own records are as they were.
  EXPECT_EQ(left->kernel_body(), 0);
  EXPECT_EQ(right->kernel_body(), 0);
  // What the join sewed: the left half's edges, the cut traced within a
  // hundredth of the resolution of the P-spline at its own parameters (the
  // others lines along the patch's straight sides).
  Caa_doc* doc = caa_find_document(patch->ref());
  ASSERT_NE(doc, nullptr);
  const int traced = caa_cgm_traced_twin(*doc, Caa_body_access::ref(*left).tag);
  ASSERT_NE(traced, 0);
  std::vector<int> kernel_edges;
  ASSERT_EQ(kernel_constituents(traced, KERNEL_CLASS_EDGE, kernel_edges), 0);
  EXPECT_EQ(kernel_edges.size(), 4u);
  int along_cut = 0;
  for (int edge : kernel_edges) {
    int curve = 0, ifail = 0;
    IDCOFE(&edge, &curve, &ifail);
    ASSERT_EQ(ifail, 0);
    double furthest = 0;
    for (int k = 0; k <= 32; ++k) {
      const double t = cut_limits.GetLow() + (cut_limits.GetHigh() - cut_limits.GetLow()) * k / 32;
      CATMathPoint on_cut;
      double p[3];
      ASSERT_EQ(cut->EvalPoint(CATCrvParam(t), on_cut), S_OK);
      if (PK_CURVE_eval(curve, t, 0, p) != 0) {
        furthest = 1e300;
        break;
      }
      caa_from_kernel_values(p, 3);
      furthest = std::max(furthest, CATMathPoint(p[0], p[1], p[2]).DistanceTo(on_cut));
    }
    if (furthest <= 1e-5) ++along_cut;
  }
  EXPECT_EQ(along_cut, 1);
  int ifail = 0;
  DELENT(&traced, &ifail);
  EXPECT_EQ(ifail, 0);
}

TEST_F(CaaConstruction, AxisSystemsKeepTheirAxisAndFeaturizeTheirPlanes) {
  CATVar<CATIMf3DAxisSystemFactory> systems{CATBaseUnknown_var(part_)};
  ASSERT_TRUE(systems);
  // Turned 90 degrees about z, at an origin given in inches.
  const CATMathAxis axis(CATMathPoint(25.4, 50.8, 76.2), CATMathVector(0, 1, 0), CATMathVector(-1, 0, 0),
                         CATMathVector(0, 0, 1));
  CATISpecObject_var system;
  ASSERT_EQ(systems->CreateAxisSystem(axis, system), S_OK);
  EXPECT_EQ(system->GetType().utf8(), "AxisSystem");
  EXPECT_EQ(system->GetName().utf8(), "Axis System.1");
  EXPECT_EQ(children(root_), "xy plane,yz plane,zx plane,PartBody,Axis System.1");
  CATVar<CATISpecUpdate> update(system);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->Update(), 0);
  struct Case {
    int which;
    int constant;  // the coordinate the plane keeps
    double value;
  };
  // Plane 1 is normal to the first axis (0, 1, 0): y stays; plane 3 to z.
  for (const Case c : {Case{1, 1, 50.8}, Case{2, 0, 25.4}, Case{3, 2, 76.2}}) {
    CATBaseUnknown_var plane;
    ASSERT_EQ(CATVar<CATIMf3DAxisSystem>(system)->GetPlaneComponent(c.which, plane), S_OK);
    CATVar<CATIFeaturize> featurize(plane);
    ASSERT_TRUE(featurize) << c.which;
    CATISpecObject_var made;
    ASSERT_EQ(featurize->Featurize(made), S_OK);
    EXPECT_EQ(made->GetType().utf8(), "GSMPlane");
    const Result r = result_of(made);
    EXPECT_NEAR(r.low[c.constant], c.value, 1e-6) << c.which;
    EXPECT_NEAR(r.high[c.constant], c.value, 1e-6) << c.which;
    EXPECT_NEAR(r.high[(c.constant + 1) % 3] - r.low[(c.constant + 1) % 3], 100, 1e-6) << c.which;
  }
  CATBaseUnknown_var none;
  EXPECT_EQ(CATVar<CATIMf3DAxisSystem>(system)->GetPlaneComponent(4, none), E_INVALIDARG);
  const CATMathAxis flat(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(2, 0, 0), CATMathVector(0, 0, 1));
  CATISpecObject_var refused;
  EXPECT_EQ(systems->CreateAxisSystem(flat, refused), E_INVALIDARG);
  // Kept with the part.
  Temp_folder folder("caa_axis");
  save_and_reopen(folder.path("axis.CATPart"));
  CATListValCATBaseUnknown_var kept = under_part("AxisSystem");
  ASSERT_EQ(kept.Size(), 1);
  CATMathAxis back;
  ASSERT_EQ(CATVar<CATIMf3DAxisSystem>(kept[1])->GetMathAxis(back), S_OK);
  EXPECT_EQ(back.GetOrigin().GetY(), 50.8);
  EXPECT_EQ(back.GetSecondDirection().GetX(), -1);
}

TEST_F(CaaConstruction, DatumsGoIntoTheFeatureInWorkWithACopyOfTheBody) {
  CATISpecObject_var body = CATVar<CATIPrtPart>(root_)->GetMainTool();
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATGeoFactory_var geometry(container->GetGeometricContainer());
  std::unique_ptr<CATTopPointOperator> op(CATCreateTopPointXYZ(geometry.get(), 7, 8, 9));
  ASSERT_TRUE(op);
  ASSERT_EQ(op->Run(), S_OK);
  CATVar<CATIDatumFactory> datums{CATBaseUnknown_var(part_)};
  ASSERT_TRUE(datums);
  CATISpecObject_var datum;
  EXPECT_EQ(datums->InstanciateDatum(op->GetResult(), "GSMSolid", datum), E_INVALIDARG);
  EXPECT_EQ(datums->InstanciateDatum(nullptr, "GSMPoint", datum), E_INVALIDARG);
  ASSERT_EQ(datums->InstanciateDatum(op->GetResult(), "GSMPoint", datum), S_OK);
  EXPECT_EQ(datum->GetName().utf8(), "Point.1");
  EXPECT_EQ(children(body), "Point.1");
  const Result r = result_of(datum);
  EXPECT_EQ(r.vertices, 1u);
  EXPECT_NEAR((r.low[2] + r.high[2]) / 2, 9, 1e-9);
  // Into the set in work once one is set.
  CATISpecObject_var set;
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, set), S_OK);
  ASSERT_EQ(CATVar<CATIPrtPart>(root_)->SetCurrentFeature(set), S_OK);
  ASSERT_EQ(datums->InstanciateDatum(op->GetResult(), "GSMPoint", datum), S_OK);
  EXPECT_EQ(children(set), "Point.2");
  // A body of another part.
  CATDocument* other = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", other), S_OK);
  CATVar<CATIDatumFactory> other_datums{CATBaseUnknown_var(other)};
  EXPECT_EQ(other_datums->InstanciateDatum(op->GetResult(), "GSMPoint", datum), CAA_E_FOREIGN);
  other->Release();
}

// The kernel bodies a datum is made through end with it: the body's (a
// built body's twin, a kernel body's copy), and no copy is read back from
// the datum's text, so that no body made meanwhile lives on.  Each is made
// again when asked for.
TEST_F(CaaConstruction, ADatumEndsTheKernelBodiesItIsMadeThrough) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATGeoFactory_var geometry(container->GetGeometricContainer());
  // A point (a kernel body of the factory) and a skin (built cell by cell,
  // with a kernel twin).
  std::unique_ptr<CATTopPointOperator> point(CATCreateTopPointXYZ(geometry.get(), 7, 8, 9));
  ASSERT_TRUE(point);
  ASSERT_EQ(point->Run(), S_OK);
  CATPlane* plane =
      geometry->CreatePlane(CATMathPlane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0)));
  ASSERT_TRUE(plane);
  const CATSurLimits box(CATSurParam(0, 0), CATSurParam(10, 20));
  std::unique_ptr<CATTopSkin> skin(CATCreateTopSkin(geometry.get(), nullptr, plane, &box));
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->Run(), S_OK);
  ASSERT_EQ(skin->GetResult()->is_built(), 1);
  ASSERT_EQ(skin->GetResult()->Completed(), S_OK);
  // Kernel tags only grow: points made before and after bound the tags of
  // every entity made between them.
  auto new_tag = [] {
    const double at[3] = {0, 0, 0};
    int tag = 0, ifail = -1;
    CRCAPO(at, &tag, &ifail);
    EXPECT_EQ(ifail, 0);
    return tag;
  };
  auto is_body = [](int tag) {
    int type = 0, ifail = 0;
    ENBYTY(&tag, &type, &ifail);
    return ifail == 0 && type != 0;
  };
  const struct {
    CATBody* body;
    const char* kind;
    std::size_t vertices;
  } cases[] = {{point->GetResult(), "GSMPoint", 1}, {skin->GetResult(), "GSMSurface", 4}};
  CATVar<CATIDatumFactory> datums{CATBaseUnknown_var(part_)};
  for (const auto& c : cases) {
    const int before = new_tag();
    const int kernel = c.body->kernel_body();
    ASSERT_TRUE(is_body(kernel)) << c.kind;
    CATISpecObject_var datum;
    ASSERT_EQ(datums->InstanciateDatum(c.body, c.kind, datum), S_OK) << c.kind;
    const int after = new_tag();
    EXPECT_FALSE(is_body(kernel)) << c.kind;
    for (int tag = before + 1; tag < after; ++tag) EXPECT_FALSE(is_body(tag)) << c.kind << " " << tag;
    std::unique_ptr<CATBody> result(CATVar<CATIGeometricalElement>(datum)->GetBodyResult());
    ASSERT_TRUE(result);
    const int again = result->kernel_body();
    EXPECT_GT(again, after) << c.kind;
    EXPECT_TRUE(is_body(again)) << c.kind;
    EXPECT_EQ(result_of(datum).vertices, c.vertices) << c.kind;
    const int body_again = c.body->kernel_body();
    EXPECT_GT(body_again, after) << c.kind;
    EXPECT_TRUE(is_body(body_again)) << c.kind;
  }
}

}  // namespace
