// The feature audit file.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/core/feature_audit.h"
#include "runtime/core/progress.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class FeatureAudit : public Gcv_test {
 protected:
  void TearDown() override {
    close_feature_audit_file();
    Gcv_test::TearDown();
  }
  Scoped_env env;
};

TEST_F(FeatureAudit, WithoutTheVariableNothingIsWritten) {
  env.unset("VX_FEATURE_AUDIT_FILE");
  EXPECT_EQ(open_feature_audit_file(), 0);
  EXPECT_FALSE(feature_audit_file_open());
  EXPECT_EQ(write_body_record(0, "m", 1, 2, 3, 4, 5, 6, 7), -1);
  EXPECT_EQ(update_body_record(1, 1, 1, 1, 0, 0, 0), 0);
}

TEST_F(FeatureAudit, RecordsAreCompletedInPlace) {
  const std::string file = temp_path("audit.txt");
  env.set("VX_FEATURE_AUDIT_FILE", file);
  ASSERT_EQ(open_feature_audit_file(), 0);
  EXPECT_EQ(write_body_record(0, "/data/parts\\wheel.model", 17, 3, 10, 9, 1, 0, 0), 0);
  EXPECT_EQ(write_body_record(0, "wheel.model", 18, 1, 4, 4, 0, 0, 0), 0);
  EXPECT_EQ(write_body_record(1, "wheel.model", 19, 2, 5, 5, 0, 0, 0), 0);
  close_feature_audit_file();
  const std::string before = read_whole_file(file);
  const std::string pad(255, ' ');
  EXPECT_EQ(before, "#BODY_RECORD wheel.model,17,3,10,9,1,0,0#" + pad + "\n" +
                        "#BODY_RECORD wheel.model,18,1,4,4,0,0,0#" + pad + "\n" +
                        "wheel.model,19,2,5,5,0,0,0,0,1,NA,NA,NA" + pad + "\n");

  ASSERT_EQ(open_feature_audit_file(), 0);
  EXPECT_EQ(update_body_record(18, 5, 3, 1, 0.5, -1.25, 0.001), 0);
  EXPECT_EQ(update_body_record(17, 1, 2, 0, -1, 0, 0), 0);
  // No open record of that id: nothing changes.
  EXPECT_EQ(update_body_record(99, 1, 1, 1, 0, 0, 0), 0);
  // A record is completed at most once.
  EXPECT_EQ(update_body_record(18, 5, 3, 1, 0.5, -1.25, 0.001), 0);
  close_feature_audit_file();
  const std::string after = read_whole_file(file);
  EXPECT_EQ(after.size(), before.size());
  const std::size_t first_end = after.find('\n');
  const std::string first = after.substr(0, first_end);
  EXPECT_EQ(first.rfind("wheel.model,17,4,10,9,1,0,0,2,0,NA,NA,NA ", 0), 0u) << first;
  const std::string second = after.substr(first_end + 1, after.find('\n', first_end + 1) - first_end - 1);
  EXPECT_EQ(second.rfind("wheel.model,18,6,4,4,0,0,0,3,1,0.5000 ,-1.2500,0.0010 ", 0), 0u) << second;
}

TEST_F(FeatureAudit, CompletionLongerThanItsRecordNeverReachesTheNext) {
  // A record cut short by hand (no pad), followed by another.
  const std::string file = temp_path("audit.txt");
  const std::string next = "#BODY_RECORD m,2,0,0,0,0,0,0#" + std::string(255, ' ') + "\n";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("#BODY_RECORD m,1,0,0,0,0,0,0#\n", f);
    std::fputs(next.c_str(), f);
    std::fclose(f);
  }
  env.set("VX_FEATURE_AUDIT_FILE", file);
  progress_switches.warnings = 1;
  open_progress();
  ASSERT_EQ(open_feature_audit_file(), 0);
  update_body_record(1, 0, 12345, 0, 1.5, 2.5, 3.5);
  close_feature_audit_file();
  const std::string after = read_whole_file(file);
  // ",12345,0,NA,NA,NA" does not fit the 29 characters either: left open.
  EXPECT_EQ(after, "#BODY_RECORD m,1,0,0,0,0,0,0#\n" + next);
  EXPECT_NE(progress_text().find("feature audit record of solid 1"), std::string::npos);

  // Room for the NA form but not for the numbers.
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("#BODY_RECORD m,1,0,0,0,0,0,0#     \n", f);
    std::fputs(next.c_str(), f);
    std::fclose(f);
  }
  ASSERT_EQ(open_feature_audit_file(), 0);
  update_body_record(1, 0, 1, 0, 1.5, 2.5, 3.5);
  close_feature_audit_file();
  const std::string na = read_whole_file(file);
  EXPECT_EQ(na.substr(0, na.find('\n')), "m,1,0,0,0,0,0,0,1,0,NA,NA,NA      ");
  EXPECT_EQ(na.substr(na.find('\n') + 1), next);
}

}  // namespace
