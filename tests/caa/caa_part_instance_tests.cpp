// One part's solid instantiated into another and its transformed copy
// placed by a point, a plane and a line of the shape-design factory.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_solids_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

struct Mass {
  double volume = 0;
  std::array<double, 3> centre{};
};

Mass mass_of(const CATISpecObject_var& feature) {
  Mass m;
  CATVar<CATIGeometricalElement> element(feature);
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  CATDynMassProperties3D* mass = body ? CATDynCreateMassProperties3D(nullptr, body.get()) : nullptr;
  if (!mass) return m;
  m.volume = mass->GetVolume();
  mass->GetCenterOfGravity().GetCoord(m.centre.data());
  mass->Release();
  return m;
}

class CaaPartInstance : public CaaPartSession {
 protected:
  void SetUp() override {
    CaaPartSession::SetUp();
    ASSERT_EQ(CATDocumentServices::New("Part", detail_), S_OK);
    gsm_ = CATVar<CATIGSMFactory>{CATBaseUnknown_var(part_)};
    parameters_ = CATVar<CATICkeParmFactory>{CATBaseUnknown_var(part_)};
    ASSERT_TRUE(gsm_ && parameters_);
  }
  void TearDown() override {
    gsm_ = CATVar<CATIGSMFactory>();
    parameters_ = CATVar<CATICkeParmFactory>();
    if (detail_) detail_->Release();
    CaaPartSession::TearDown();
  }
  // A solid of the cube [0, size]^3 put in the document's main body.
  static void add_cube(CATDocument* document, double size) {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATISpecObject_var body = CATVar<CATIPrtPart>(container->GetPart())->GetMainTool();
    CATISpecObject_var solid = container->CreateFeature("Solid", CATUnicodeString("Solid.1"));
    ASSERT_TRUE(body && solid);
    ASSERT_EQ(CATVar<CATIDescendants>(body)->Append(solid), S_OK);
    const kernel_bodies::Made cube = kernel_bodies::cube(size);
    ASSERT_TRUE(cube.ok()) << cube.error;
    ASSERT_EQ(CATVar<CATIGeometricalElement>(solid)->SetResultFromKernel(caa_in_metres(cube.body)), S_OK);
  }
  // The frame's point, line (from it along the first axis) and plane.
  struct Frame {
    CATISpecObject_var point, line, plane;
  };
  Frame frame(const std::array<double, 3>& origin, const std::array<double, 3>& first,
              const std::array<double, 3>& second) {
    Frame f;
    f.point = gsm_->CreatePoint(origin.data());
    const double tip[3] = {origin[0] + first[0], origin[1] + first[1], origin[2] + first[2]};
    f.line = gsm_->CreateLine(f.point, gsm_->CreatePoint(tip));
    f.plane = gsm_->CreatePlane(origin.data(), first.data(), second.data());
    EXPECT_TRUE(f.point && f.line && f.plane);
    return f;
  }
  CATDocument* detail_ = nullptr;
  CATVar<CATIGSMFactory> gsm_;
  CATVar<CATICkeParmFactory> parameters_;
};

TEST_F(CaaPartInstance, APartsSolidIsCopiedIntoThePartInWork) {
  add_cube(detail_, 10);
  CATISpecObject_var made = gsm_->InstantiatePartSolid(detail_);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetType().utf8(), "Solid");
  EXPECT_EQ(made->GetName().utf8(), "Solid.1");
  const Mass m = mass_of(made);
  EXPECT_NEAR(m.volume, 1000, 1e-6);
  for (double c : m.centre) EXPECT_NEAR(c, 5, 1e-9);
  // The detail keeps its own solid; a second instance is a new feature.
  CATISpecObject_var again = gsm_->InstantiatePartSolid(detail_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetName().utf8(), "Solid.2");
}

TEST_F(CaaPartInstance, OnlyAnotherPartOfOneSolidIsInstantiated) {
  EXPECT_FALSE(gsm_->InstantiatePartSolid(nullptr));
  EXPECT_FALSE(gsm_->InstantiatePartSolid(detail_));  // no solid yet
  add_cube(part_, 10);
  EXPECT_FALSE(gsm_->InstantiatePartSolid(part_));  // itself
  add_cube(detail_, 10);
  add_cube(detail_, 20);
  EXPECT_FALSE(gsm_->InstantiatePartSolid(detail_));  // two solids
  CATDocument* product = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", product), S_OK);
  EXPECT_FALSE(gsm_->InstantiatePartSolid(product));
  product->Release();
}

// The detail's cube placed by frames: a quarter turn about z to
// (100, 20, 30), the same reflected in its xy plane, and twice the size.
TEST_F(CaaPartInstance, TheTransformedCopyCarriesTheSolidOntoTheFrame) {
  add_cube(detail_, 10);
  CATISpecObject_var solid = gsm_->InstantiatePartSolid(detail_);
  ASSERT_TRUE(solid);
  const Frame f = frame({100, 20, 30}, {0, 1, 0}, {-1, 0, 0});
  const struct {
    const char* name;
    std::array<double, 3> ratios;
    double volume;
    std::array<double, 3> centre;
  } cases[] = {
      {"turned", {1, 1, 1}, 1000, {95, 25, 35}},
      {"reflected", {1, 1, -1}, 1000, {95, 25, 25}},
      {"doubled", {2, 2, 2}, 8000, {90, 30, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CATICkeParm_var r[3];
    for (int i = 0; i < 3; ++i) r[i] = parameters_->CreateLength(CATUnicodeString("lengthParam"), c.ratios[i]);
    CATISpecObject_var copy = gsm_->CreateTransformedCopy(solid, f.point, f.plane, f.line, r[0], r[1], r[2]);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetType().utf8(), "Solid");
    const Mass m = mass_of(copy);
    EXPECT_NEAR(m.volume, c.volume, 1e-6 * c.volume);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.centre[i], c.centre[i], 1e-9) << i;
  }
  EXPECT_NEAR(mass_of(solid).centre[0], 5, 1e-9);  // the element stays
}

TEST_F(CaaPartInstance, TheTransformedCopyRefusesWhatGivesNoMove) {
  add_cube(detail_, 10);
  CATISpecObject_var solid = gsm_->InstantiatePartSolid(detail_);
  ASSERT_TRUE(solid);
  const Frame f = frame({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Frame tilted = frame({0, 0, 0}, {0, 0, 1}, {0, 1, 0});  // its line along x's normal plane
  CATICkeParm_var one = parameters_->CreateLength(CATUnicodeString("lengthParam"), 1);
  CATICkeParm_var two = parameters_->CreateReal(CATUnicodeString("r"), 2);
  CATICkeParm_var zero = parameters_->CreateReal(CATUnicodeString("z"), 0);
  CATICkeParm_var text = parameters_->CreateString(CATUnicodeString("s"), CATUnicodeString("1"));
  ASSERT_TRUE(gsm_->CreateTransformedCopy(solid, f.point, f.plane, f.line, one, one, one));
  const struct {
    const char* name;
    CATISpecObject_var element, point, plane, line;
    CATICkeParm_var x, y, z;
  } cases[] = {
      {"ratios of two sizes", solid, f.point, f.plane, f.line, one, two, one},
      {"a ratio of 0", solid, f.point, f.plane, f.line, zero, zero, zero},
      {"a text ratio", solid, f.point, f.plane, f.line, one, one, text},
      {"no ratio", solid, f.point, f.plane, f.line, one, one, CATICkeParm_var()},
      {"a line off the plane", solid, f.point, f.plane, tilted.line, one, one, one},
      {"the plane as the point", solid, f.plane, f.plane, f.line, one, one, one},
      {"the point as the line", solid, f.point, f.plane, f.point, one, one, one},
      {"the line as the plane", solid, f.point, f.line, f.line, one, one, one},
      {"an element without a result", CATVar<CATIPrtContainer>{CATBaseUnknown_var(part_)}->GetPart(), f.point,
       f.plane, f.line, one, one, one},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(gsm_->CreateTransformedCopy(c.element, c.point, c.plane, c.line, c.x, c.y, c.z));
  }
}

}  // namespace
