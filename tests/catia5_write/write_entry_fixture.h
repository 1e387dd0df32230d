#pragma once
// The fixture of the write entry's tests: a clean layer and kernel, the
// progress switches handed to the helper library as a front end hands
// them, the write options by keyword, and the entry called as the front
// ends call it on the test's progress file (opened again afterwards).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catia5/helper_library/lookups.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/leg/write_entry.h"
#include "catia5/write/leg/write_run.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

class Write_entry_fixture : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    start_write_entry_test();
    options.set_default_write_args();
  }
  void TearDown() override {
    set_time_step_clock(nullptr);
    caa_faults_off();
    caa_reset();
    catia5_write_session = nullptr;
    Info_channel_test::TearDown();
  }
  void keywords(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    options.process_write_args(0, static_cast<int>(argv.size()), argv.data(), 0);
  }
  // The entry as the front ends call it, on the test's progress file.
  int put(Test_block& block, const std::string& output, double units = 1.0, int new_session = 1,
          const std::function<void(int)>& before_end = {}) {
    std::FILE* progress = progress_stream();
    const int result = VXC_put_CATIA5_gco_block(progress, 0, options, "V5-6R2020", units, -1.0, -1.0, "GCO id",
                                                output.c_str(), 1, 0, block.block(), errors, new_session, before_end);
    EXPECT_EQ(progress, nullptr);
    open_again();
    return result;
  }
  // Later calls write on into the same progress file.
  void open_again() {
    progress_append = 1;
    open_progress_file();
    progress_append = 0;
  }
  catia5_write_args options;
  int errors = 0;
};
