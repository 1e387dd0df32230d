// The kernel session of the GCO to Parasolid program in this process: the
// roll-back size and journal it starts with, the names it transmits under
// and the transmit version it passes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "parasolid/ps_session.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

class Ps_session : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    int ifail = 0;
    STOMOD(&ifail);
    Gcv_test::TearDown();
  }
};

struct Roll_case {
  const char* value;  // null: unset
  int bytes;
};

TEST_F(Ps_session, RollBackSizeFromTheEnvironment) {
  const Roll_case cases[] = {{nullptr, 10000000}, {"0", 10000000}, {"1", 1000000},  {"50", 50000000},
                             {"99", 99000000},    {"100", 10000000}, {"-5", 10000000}, {"x", 10000000}};
  for (const Roll_case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    Scoped_env env;
    env.assign("VXC_PS_ROLL_SIZE", c.value);
    env.assign("VXC_PS_JOURNAL", nullptr);
    int word = 0;
    ASSERT_EQ(open_ps_session(&word), 0);
    const int parameter = 5;
    int value = 0, ifail = 0;
    double real = 0;
    OUINTP(&parameter, &value, &real, &ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(value, c.bytes);
    STOMOD(&ifail);
  }
}

TEST_F(Ps_session, JournalOnlyWhenNamed) {
  const fs::path here = fs::current_path();
  fs::current_path(temp_path(""));
  Scoped_env env;
  env.assign("VXC_PS_JOURNAL", nullptr);
  int word = 0, ifail = 0;
  const int opened = open_ps_session(&word);
  STOMOD(&ifail);
  // No journal without the variable.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp_path(""))) ++files;
  env.set("VXC_PS_JOURNAL", "run");
  const int journalled = open_ps_session(&word);
  STOMOD(&ifail);
  env.set("VXC_PS_JOURNAL", "no_such_folder/run");
  const int refused = open_ps_session(&word);
  fs::current_path(here);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(files, 1u);  // the progress file alone
  EXPECT_EQ(journalled, 0);
  EXPECT_TRUE(fs::exists(temp_path("run.jnl_txt")));
  EXPECT_EQ(refused, -1);
  EXPECT_NE(progress_text().find("Error in attempt to open journal file  no_such_folder/run.jnl_txt"), std::string::npos)
      << progress_text();
}

TEST_F(Ps_session, TransmitNamesLoseOnlyTheirTransmitEnding) {
  const std::pair<const char*, const char*> cases[] = {
      {"out.x_t", "out"},         {"out.X_B", "out"},        {"dir.v2/out.xmt_txt", "dir.v2/out"},
      {"out.step", "out.step"},   {"out", "out"},            {"a.b.xmt_bin", "a.b"},
      {"out.x_t-01", "out"},      {"dir.x_t/out", "dir.x_t/out"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(ps_transmit_key(name), key) << name;
}

}  // namespace
