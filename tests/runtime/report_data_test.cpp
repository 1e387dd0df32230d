// The file information attributes of a model file.
#include <pwd.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <string>

#include "gco/model/gco_alloc.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "gco/access/report_data.h"
#include "tests/support/block_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

class ReportDataTest : public Gcv_test {
 protected:
  Scoped_env env;
  std::string model;
  void SetUp() override {
    Gcv_test::SetUp();
    env.set("TZ", "UTC0");
    ::tzset();
    model = temp_path("bracket.model");
    std::ofstream(model, std::ios::binary) << std::string(1234, 'm');
    const utimbuf times{1700000000, 1700000000};
    ASSERT_EQ(::utime(model.c_str(), &times), 0);
  }
  void TearDown() override {
    os_faults_off();
    Gcv_test::TearDown();
  }
  ~ReportDataTest() override { ::tzset(); }

  static std::string item_text(const ATTRIBUTE_ITEM& item) {
    if (item.value_type == 't') return item.values[0].t;
    return std::to_string(item.values[0].i);
  }
};

TEST_F(ReportDataTest, AddsTheFileInformationOnce) {
  Test_block block;
  const int design = block.add(GCO_DESIGN);
  ASSERT_EQ(addReportData(model.c_str(), block.slots(), design), 1);
  const ATTRIBUTES* record = block[design].attributes;
  ASSERT_NE(record, nullptr);
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  struct Expected {
    int code;
    const char* name;
    char type;
    std::string text;
  };
  const Expected expected[] = {
      {33300000, "FILEOWNER", 't', me->pw_name},
      {33300001, "FILESAVETIME", 't', "Tue Nov 14 22:13:20 2023"},
      {33300005, "FILENAME", 't', model},
      {33300006, "FILESIZE", 'i', "1234"},
      {20010904, "MTIME", 't', "1700000000"},
  };
  ASSERT_EQ(record->count, 5);
  for (int i = 0; i < 5; ++i) {
    const ATTRIBUTE_ITEM& item = record->items[i];
    EXPECT_EQ(item.code, expected[i].code);
    EXPECT_STREQ(item.name, expected[i].name);
    EXPECT_EQ(item.class_, 'u');
    EXPECT_EQ(item.value_type, expected[i].type);
    EXPECT_EQ(item.nvalues, 1);
    EXPECT_EQ(item_text(item), expected[i].text) << expected[i].name;
  }
  // The second call changes nothing.
  EXPECT_EQ(addReportData(model.c_str(), block.slots(), design), 0);
  EXPECT_EQ(block[design].attributes->count, 5);
}

TEST_F(ReportDataTest, EarlierFileInformationGetsOnlyTheModificationTime) {
  Test_block block;
  const int with_time = block.add(GCO_DESIGN);
  block.add_text(with_time, 33300001, "FILESAVETIME", "Mon Jan  1 00:00:00 2001");
  EXPECT_EQ(addReportData(model.c_str(), block.slots(), with_time), 0);
  ASSERT_EQ(block[with_time].attributes->count, 2);
  EXPECT_EQ(block[with_time].attributes->items[1].code, 20010904);
  EXPECT_EQ(item_text(block[with_time].attributes->items[1]), "1700000000");

  const int with_both = block.add(GCO_DESIGN);
  block.add_text(with_both, 33300000, "FILEOWNER", "someone");
  block.add_text(with_both, 20010904, "MTIME", "12");
  EXPECT_EQ(addReportData(model.c_str(), block.slots(), with_both), 0);
  EXPECT_EQ(block[with_both].attributes->count, 2);
}

TEST_F(ReportDataTest, FailuresAndAMissingOwner) {
  Test_block block;
  const int design = block.add(GCO_DESIGN);
  EXPECT_EQ(addReportData(nullptr, block.slots(), design), -1);
  EXPECT_EQ(addReportData(temp_path("missing.model").c_str(), block.slots(), design), -1);
  EXPECT_EQ(block[design].attributes, nullptr);

  // An owner that cannot be found is left out.
  os_fault_set("os_file_owner", 1, OS_ERR_NO_ACCOUNT);
  ASSERT_EQ(addReportData(model.c_str(), block.slots(), design), 1);
  ASSERT_EQ(block[design].attributes->count, 4);
  EXPECT_EQ(block[design].attributes->items[0].code, 33300001);

  // An attribute that cannot be added is a failure, not a success.
  const int other = block.add(GCO_DESIGN);
  testing::internal::CaptureStdout();
  gco_alloc_fail_after(0, 1000);
  EXPECT_EQ(addReportData(model.c_str(), block.slots(), other), -1);
  gco_alloc_faults_off();
  testing::internal::GetCapturedStdout();
}
