// The CAD system code table.
#include "runtime/core/system_names.h"

#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_env.h"

class SystemNamesTest : public Gcv_test {};

TEST_F(SystemNamesTest, CodesNameTheirSystems) {
  const std::vector<std::pair<char, const char*>> cases = {
      {'0', "Cadds"},       {'1', "Catia"},     {'5', "UG"},          {'6', "Parasolid"},
      {'9', "STEP_AP203"},  {'A', "3DPDF"},     {'Y', "Catia6"},      {'a', "GCO"},
      {'i', "DirectModel"}, {'j', "ProductView"}, {'y', "Catia5"},    {'z', "STEP_AP210"},
      {'F', "Undefined"},   {'Z', "Undefined"}, {'#', "Undefined"},   {'\0', "Undefined"},
  };
  for (const auto& [code, name] : cases) {
    SCOPED_TRACE(code);
    EXPECT_STREQ(cad_system_name(code), name);
    std::string text = "from ";
    append_system_name(code, text);
    EXPECT_EQ(text, std::string("from ") + name);
  }
}
