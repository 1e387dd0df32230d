// The knowledge parameters of a part as text attributes of its entity.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/features/part_parameters.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class Part_parameters : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    caa_reset();
    ASSERT_EQ(Create_Session("PartParameters", session_), S_OK);
    ASSERT_EQ(CATDocumentServices::New("Part", document_), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document_)};
    ASSERT_TRUE(container);
    part_ = container->GetPart();
    CATVar<CATICkeParmFactory> factory{CATBaseUnknown_var(document_)};
    CATVar<CATIParmPublisher> publisher{part_};
    ASSERT_TRUE(factory && publisher);
    const auto publish = [&](CATICkeParm_var p) { ASSERT_EQ(publisher->Append(CATBaseUnknown_var(p)), S_OK); };
    publish(factory->CreateString(CATUnicodeString("Part1\\Properties\\Material"), CATUnicodeString("Steel")));
    publish(factory->CreateLength(CATUnicodeString("Length.1"), 25));
    publish(factory->CreateString(CATUnicodeString("Part1\\Eigenschaften\\Gewicht"), CATUnicodeString("3kg")));
    publish(factory->CreateString(CATUnicodeString("\\Properties\\Lead"), CATUnicodeString("a")));
    publish(factory->CreateString(CATUnicodeString("Part1\\Attr\\Colour"), CATUnicodeString("red")));
  }
  void TearDown() override {
    part_ = CATISpecObject_var();
    if (document_) document_->Release();
    caa_reset();
    Info_channel_test::TearDown();
  }
  std::string text(const char* name) {
    char* t = VXC_get_text_attribute(b.slots(), entity, name);
    const std::string s = t ? t : "-";
    std::free(t);
    return s;
  }

  CATSession* session_ = nullptr;
  CATDocument* document_ = nullptr;
  CATISpecObject_var part_;
  Test_block b;
  int entity = b.add(GCO_DETAIL);
};

TEST_F(Part_parameters, EachParameterIsATextAttributeNamedByItsProperty) {
  Scoped_env env;
  env.set("VXC_CATIA5_ATTR_CHAR", "Attr");
  rd_part_parameters_CATIA5(progress_stream(), 4, 0, CATBaseUnknown_var(part_), b.block(), entity, 1);
  struct Case {
    const char* name;
    const char* value;
  };
  for (const Case& c : {Case{"Material", "Steel"}, Case{"Length.1", "25mm"}, Case{"Gewicht", "3kg"},
                        Case{"\\Properties\\Lead", "a"}, Case{"Colour", "red"}, Case{"Part1\\Properties\\Material", "-"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.name), c.value);
  }
  EXPECT_NE(progress_text().find(" The number of CATICkeParm parameters is : 5\n"), std::string::npos)
      << progress_text();
  EXPECT_NE(progress_text().find("The 1 parameter Material value is Steel\n"), std::string::npos);
}

TEST_F(Part_parameters, NothingIsStoredWithoutAddOrTheVariable) {
  rd_part_parameters_CATIA5(progress_stream(), 0, 0, CATBaseUnknown_var(part_), b.block(), entity, 0);
  EXPECT_EQ(b[entity].attributes ? b[entity].attributes->count : 0, 0);
  rd_part_parameters_CATIA5(progress_stream(), 0, 0, CATBaseUnknown_var(part_), b.block(), entity, 1);
  EXPECT_EQ(text("Part1\\Attr\\Colour"), "red") << "without VXC_CATIA5_ATTR_CHAR the path stays";
  EXPECT_EQ(progress_text().find("=Attributes"), std::string::npos) << "no listing without debug bit 4";
}

}  // namespace
