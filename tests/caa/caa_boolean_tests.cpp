// Booleans' first operands in the CATIA V5 layer, kept across save and
// open, and the visual properties of result bodies' cells.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_brep_visu.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

class CaaBoolean : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    ASSERT_EQ(caa_build_spec_part(m_), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m_.document)};
    remove_ = container->CreateFeature("Remove", CATUnicodeString("Remove.1"));
    CATVar<CATIDescendants> body(m_.body);
    ASSERT_EQ(body->Append(remove_), S_OK);
  }
  void TearDown() override {
    remove_ = CATISpecObject_var();
    if (m_.document) m_.document->Release();
    m_ = Caa_spec_part();
    CaaSession::TearDown();
  }
  Caa_spec_part m_;
  CATISpecObject_var remove_;
};

TEST_F(CaaBoolean, OnlyBooleansAnswerAndTheirFirstOperandIsKept) {
  EXPECT_EQ(remove_->GetSuperType().utf8(), "BooleanOperation");
  EXPECT_EQ(remove_->IsSubTypeOf(CATUnicodeString("MechanicalFeature")), 1);
  EXPECT_FALSE(CATVar<CATIPrtBooleanOperation>(m_.body));
  CATVar<CATIPrtBooleanOperation> boolean(remove_);
  ASSERT_TRUE(boolean);
  CATISpecObject* operand = reinterpret_cast<CATISpecObject*>(1);
  EXPECT_EQ(boolean->GetFirstOperand(operand), S_FALSE);
  EXPECT_EQ(operand, nullptr);
  EXPECT_EQ(boolean->SetFirstOperand(CATISpecObject_var()), E_INVALIDARG);
  EXPECT_EQ(boolean->SetFirstOperand(remove_), E_INVALIDARG);
  ASSERT_EQ(boolean->SetFirstOperand(m_.solid2), S_OK);
  ASSERT_EQ(boolean->SetFirstOperand(m_.solid), S_OK);  // replaces the first
  ASSERT_EQ(boolean->GetFirstOperand(operand), S_OK);
  ASSERT_NE(operand, nullptr);
  EXPECT_EQ(operand->GetName().utf8(), "Solid.1");
  operand->Release();

  // Another document's feature is refused.
  Caa_spec_part other;
  ASSERT_EQ(caa_build_spec_part(other), S_OK);
  EXPECT_EQ(boolean->SetFirstOperand(other.solid), CAA_E_FOREIGN);
  other.document->Release();
  other = Caa_spec_part();

  Temp_folder folder("caa_boolean");
  const std::string path = folder.path("boolean.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(path)), S_OK);
  const std::string text = read_whole_file(path);
  EXPECT_NE(text.find(" boolean l2 "), std::string::npos) << text;
  EXPECT_EQ(text.find(" boolean l2 ", text.find(" boolean l2 ") + 1), std::string::npos);  // one row
  caa_reset();
  ASSERT_EQ(Create_Session("again", session_), S_OK);
  CATDocument* opened = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(path), opened), S_OK);
  {
    CATVar<CATIDescendants> all(CATVar<CATIPrtContainer>{CATBaseUnknown_var(opened)}->GetPart());
    CATListValCATBaseUnknown_var booleans;
    ASSERT_EQ(all->GetAllChildren("Remove", booleans), S_OK);
    ASSERT_EQ(booleans.Size(), 1);
    CATVar<CATIPrtBooleanOperation> read(booleans[1]);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetFirstOperand(operand), S_OK);
    EXPECT_EQ(operand->GetName().utf8(), "Solid.1");
    operand->Release();
  }
  opened->Release();

  // A row naming no feature fails the open with its line.
  std::string bad = text;
  const std::size_t at = bad.find(" boolean l2 ");
  const std::size_t end = bad.find('\n', at);
  bad.replace(at, end - at, " boolean l2 1 1");
  std::ofstream(folder.path("bad.CATPart"), std::ios::binary) << bad;
  EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("bad.CATPart")), opened),
            CAA_E_BAD_FILE);
}

TEST_F(CaaSession, ACellDecodesOnlyFromItsOwnElementAndGivesItsFaceColour) {
  kernel_session_start(0);
  CATDocument* document = nullptr;
  const std::string part = std::string(GCV_TEST_DATA_DIR) + "/caa/cube.CATPart";
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(part.c_str()), document), S_OK);
  {
    CATVar<CATIDescendants> all(CATVar<CATIPrtContainer>{CATBaseUnknown_var(document)}->GetPart());
    CATListValCATBaseUnknown_var solids, points;
    ASSERT_EQ(all->GetAllChildren("Solid", solids), S_OK);
    ASSERT_EQ(all->GetAllChildren("GSMPoint", points), S_OK);
    CATVar<CATIGeometricalElement> element(solids[1]), point(points[1]);
    ASSERT_TRUE(element && point);
    CATBody* body = element->GetBodyResult();
    std::vector<CATCell> faces;
    ASSERT_EQ(body->GetAllCells(faces, 2), S_OK);
    delete body;
    EXPECT_EQ(CATBRepDecode(faces[0], point.get()), nullptr);
    EXPECT_EQ(CATBRepDecode(faces[0], nullptr), nullptr);
    EXPECT_EQ(CATBRepDecode(CATCell(), element.get()), nullptr);
    CATIBRepAccess* access = CATBRepDecode(faces[1], element.get());
    ASSERT_NE(access, nullptr);
    CATVar<CATIVisProperties> vis(CATBaseUnknown_var::adopt(access));
    ASSERT_TRUE(vis);
    CATVisPropertiesValues values;
    unsigned int red = 0, green = 0, blue = 0, opacity = 0, layer = 0;
    ASSERT_EQ(vis->GetPropertiesAtt(values, CATVPColor, CATVPMesh), S_OK);  // its own
    values.GetColor(red, green, blue);
    EXPECT_EQ(red * 65536 + green * 256 + blue, 0xFFFF00u);
    ASSERT_EQ(vis->GetPropertiesAtt(values, CATVPOpacity, CATVPMesh), S_OK);
    values.GetOpacity(opacity);
    EXPECT_EQ(opacity, 128u);
    EXPECT_EQ(vis->GetPropertiesAtt(values, CATVPColor, CATVPEdge), CATVisInherited);  // the feature's
    EXPECT_EQ(vis->GetPropertiesAtt(values, CATVPLayer, CATVPGlobalType), CATVisInherited);
    values.GetLayer(layer);
    EXPECT_EQ(layer, CATVisLayerNone);
    EXPECT_EQ(vis->IsGeomTypeDefined(CATVPMesh), 1);
    EXPECT_EQ(vis->SetPropertiesAtt(values, CATVPLayer, CATVPGlobalType), CAA_E_FOREIGN);
  }
  document->Release();
}

}  // namespace
