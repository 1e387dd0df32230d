// Knowledge parameters of a parameter set as the attributes of the
// entities made for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/visualisation/parameter_attributes.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_knowledge.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class Parameter_attributes : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    caa_reset();
    ASSERT_EQ(Create_Session("ParameterSession", session_), S_OK);
    ASSERT_EQ(CATDocumentServices::New("Part", document_), S_OK);
    factory_ = CATVar<CATICkeParmFactory>(CATBaseUnknown_var(document_));
    ASSERT_TRUE(factory_);
  }
  void TearDown() override {
    factory_ = CATVar<CATICkeParmFactory>();
    if (document_) document_->Release();
    caa_reset();
    Info_channel_test::TearDown();
  }
  CATICkeParm_var text(const char* name, const char* value) {
    return factory_->CreateString(CATUnicodeString(name), CATUnicodeString(value));
  }
  // The two attributes given to a new point, "-" for one not given.
  std::pair<std::string, std::string> add(CATICkeParm_var parameter) {
    const int id = b.add(GCO_POINT);
    add_parameter_as_attribute_to_gco(progress_stream(), args, b.block(), id, parameter, name, role, value);
    const auto get = [&](const char* attribute) {
      char* t = VXC_get_text_attribute(b.slots(), id, attribute);
      const std::string s = t ? t : "-";
      std::free(t);
      return s;
    };
    return {get("PARAMETER_NAME"), get("PARAMETER_VALUE")};
  }
  using Pair = std::pair<std::string, std::string>;

  CATSession* session_ = nullptr;
  CATDocument* document_ = nullptr;
  CATVar<CATICkeParmFactory> factory_;
  Test_block b;
  catia5_read_args args;
  CATUnicodeString name, role, value;
};

TEST_F(Parameter_attributes, APathNameIsCutToItsRoleAfterABackslash) {
  struct Case {
    const char* name;
    const char* role;
    const char* expected;
  };
  for (const Case& c : {Case{"PartBody\\Pad.1\\Length", "Length", "Length"}, Case{"Pad.1Length", "Length", "Pad.1Length"},
                        Case{"Length", "Length", "Length"}, Case{"Set\\Width", "", "Set\\Width"}}) {
    SCOPED_TRACE(c.name);
    CATICkeParm_var p = factory_->CreateLength(CATUnicodeString(c.name), 25);
    ASSERT_TRUE(p);
    if (*c.role) {
      ASSERT_EQ(p->SetRole(CATUnicodeString(c.role)), S_OK);
    }
    EXPECT_EQ(add(p), (Pair{c.expected, "25mm"}));
    EXPECT_EQ(role.utf8(), c.role);
  }
}

TEST_F(Parameter_attributes, TheMaterialsOwnNameParameterGetsNothing) {
  EXPECT_EQ(add(text("Material Name", "Steel")), (Pair{"Material Name", "Steel"}));
  EXPECT_EQ(add(text("Steel", "x")), (Pair{"-", "-"}));
  // The remembered texts stay: the next is compared with them again.
  EXPECT_EQ(name.utf8(), "Material Name");
  EXPECT_EQ(add(text("Steel", "y")), (Pair{"-", "-"}));
  EXPECT_EQ(add(text("Density", "7.8")), (Pair{"Density", "7.8"}));
  EXPECT_EQ(add(text("Steel", "z")), (Pair{"Steel", "z"}));
}

TEST_F(Parameter_attributes, AFormulasTextFollowsTheShownValue) {
  open_progress();
  ASSERT_EQ(args.set_read_arg(23, 1), 1);
  CATICkeParm_var length = factory_->CreateLength(CATUnicodeString("Length.1"), 25);
  CATICkeParm_var width = factory_->CreateLength(CATUnicodeString("Width"), 10);
  CATListValCATBaseUnknown_var inputs;
  inputs.Append(CATBaseUnknown_var(width));
  ASSERT_TRUE(factory_->CreateFormula(CATUnicodeString("Formula.1"), length, inputs, CATUnicodeString("Width*2.5")));
  EXPECT_EQ(add(length), (Pair{"Length.1", "25mm=Width*2.5"}));
  EXPECT_EQ(add(width), (Pair{"Width", "10mm"}));
  EXPECT_NE(progress_text().find("Info: Parameter Length.1 25mm=Width*2.5\n"), std::string::npos) << progress_text();
}

}  // namespace
