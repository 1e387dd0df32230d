// The construction services of the CATIA V5 layer's parts: bodies and
// geometrical sets made under a father at a position, the feature in
// work, the containers of a document, and the power copies it has none of.
#include <gtest/gtest.h>

#include <string>

#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_knowledge.h"
#include "tests/caa/caa_fixture.h"

namespace {

class CaaConstruction : public CaaSession {
 protected:
  void SetUp() override {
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

TEST_F(CaaConstruction, BodiesAndSetsGoUnderTheirFatherAtThePositionAsked) {
  CATISpecObject_var body = factory_->CreatePRTTool("PartBody", root_);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetType().utf8(), "MechanicalTool");
  CATISpecObject_var second = factory_->CreatePRTTool("", root_);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetName().utf8(), "Body.2");
  CATISpecObject_var set, open, first;
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, set), S_OK);
  EXPECT_EQ(set->GetName().utf8(), "Geometrical Set.1");
  ASSERT_EQ(factory_->CreateGeometricalSet("Open_body", body, open, 1), S_OK);
  ASSERT_EQ(factory_->CreateGeometricalSet("", root_, first, 1), S_OK);
  EXPECT_EQ(children(root_), "Geometrical Set.3,PartBody,Body.2,Geometrical Set.1");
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
  EXPECT_EQ(children(root_), "Geometrical Set.3,PartBody,Body.2,Geometrical Set.1");
}

TEST_F(CaaConstruction, TheFeatureInWorkIsTheOneSetElseTheMainBody) {
  CATVar<CATIPrtPart> part(root_);
  EXPECT_FALSE(part->GetCurrentFeature());  // no body yet
  CATISpecObject_var body = factory_->CreatePRTTool("PartBody", root_), set;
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

}  // namespace
