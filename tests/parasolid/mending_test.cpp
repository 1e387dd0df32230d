// Mending and offsetting, which the kernel does not do: the arguments are
// checked, no call claims a mend (but through the fault table's test
// entry) or an offset, and the session stays as
// it was.
#include <cmath>
#include <limits>
#include <string>

#include "platform/parasolid/api/kernel_mending.h"
#include "platform/parasolid/core/kernel_records.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

// Adds nothing to KernelTest but its own suite name. Each case below brackets its call with two
// kernel_save_text() results, and their equality is how an unchanged session is shown.
class MendingTest : public KernelTest {};

TEST_F(MendingTest, MendingMendsNothingAndSaysSo) {
  const kb::Made cube = kb::cube(0.1);
  const kb::Made sheet = kb::patch_sheet(1, 1, 0.1);
  const kb::Made wire = kb::wire({0, 0, 0}, {0.1, 0, 0});
  ASSERT_TRUE(cube.ok() && sheet.ok() && wire.ok());
  // A tag that does exist but names a point, so its row is refused for its class, while tag 0 is
  // refused as unknown.
  const int point = kt::point({0, 0, 0});
  struct Case {
    const char* name;
    int option, body, code;
  } cases[] = {
      {"a solid", 1, cube.body, 0},
      {"a sheet", 1, sheet.body, 0},
      {"another option", 2, cube.body, KERNEL_NOT_OFFERED},
      {"a wire", 1, wire.body, KERNEL_WRONG_CLASS},
      {"a point", 1, point, KERNEL_WRONG_CLASS},
      {"no entity", 1, 0, KERNEL_UNKNOWN_TAG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = kernel_save_text();
    // These start at -1, so a value the call never wrote cannot pass for success or for a count of
    // 0.
    int return_code = -1, n_mended = -1, ifail = -1;
    MENDEN(&c.option, &c.body, &return_code, &n_mended, &ifail);
    EXPECT_EQ(ifail, c.code);
    if (c.code == 0) {
      EXPECT_EQ(return_code, KERNEL_MEND_NOTHING);
      EXPECT_EQ(n_mended, 0);
    }
    // Checked for the refused rows too: whatever they leave in return_code, it must not read as a
    // finished mend.
    EXPECT_NE(return_code, KERNEL_MEND_DONE);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

// The fault table's test entry makes the second mend from now report
// itself done, with nothing changed; the others still mend nothing.
TEST_F(MendingTest, TheTestEntryMakesOneMendReportItselfDone) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok());
  kernel_fault_set("MENDEN done", 2, 1);
  const std::string before = kernel_save_text();
  const int option = 1;
  // Three calls bracket the entry: call 1 comes before it takes effect, call 2 reports done, and
  // call 3 shows that it does not stay in force.
  for (int call = 1; call <= 3; ++call) {
    SCOPED_TRACE(call);
    int return_code = -1, n_mended = -1, ifail = -1;
    MENDEN(&option, &cube.body, &return_code, &n_mended, &ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(return_code, call == 2 ? KERNEL_MEND_DONE : KERNEL_MEND_NOTHING);
    // The count stays 0 even on call 2, so a caller cannot take the done code as proof that
    // something was mended.
    EXPECT_EQ(n_mended, 0);
  }
  EXPECT_EQ(kernel_save_text(), before);
}

TEST_F(MendingTest, OffsetsAreRefusedAfterTheirChecks) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first two rows pass the argument checks and end at KERNEL_NO_OFFSET. Each later row
  // changes one value of the first, so its code can be put down to that value alone.
  struct Case {
    const char* name;
    int body;
    double offset;
    int flag;
    double tolerance;
    int limit, code;
  } cases[] = {
      {"an offset the callers ask for", cube.body, 5e-3, 1, 0.1, 20, KERNEL_NO_OFFSET},
      {"an inward offset", cube.body, -5e-3, 0, 0.1, 20, KERNEL_NO_OFFSET},
      {"no body", 0, 5e-3, 1, 0.1, 20, KERNEL_UNKNOWN_TAG},
      {"no offset", cube.body, 0, 1, 0.1, 20, KERNEL_BAD_VALUE},
      {"an offset that is not a number", cube.body, nan, 1, 0.1, 20, KERNEL_BAD_VALUE},
      {"a flag of 2", cube.body, 5e-3, 2, 0.1, 20, KERNEL_BAD_VALUE},
      {"no tolerance", cube.body, 5e-3, 1, 0, 20, KERNEL_BAD_VALUE},
      {"no steps", cube.body, 5e-3, 1, 0.1, 0, KERNEL_BAD_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = kernel_save_text();
    const int zero = 0;
    int state = -1, ifail = -1;
    OFFABY(&c.body, &c.offset, &c.flag, &zero, &zero, &zero, &c.tolerance, &c.limit, &state, &ifail);
    EXPECT_EQ(ifail, c.code);
    // Starting from -1, state must come back as 0 in the refused rows as well, so OFFABY writes it
    // even when it fails.
    EXPECT_EQ(state, 0);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

}  // namespace
