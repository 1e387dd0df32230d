// Round trips of GCO blocks through the .gco file.
#include "tests/support/gco_roundtrip.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "gco/file/gco_file.h"
#include "platform/os/os_clock.h"
#include "runtime/core/run_state.h"
#include "tests/support/platform/test_clock.h"
#include "tests/support/record_compare.h"

Loaded_block::~Loaded_block() { free_gco_block(&block_); }

int write_and_load(Test_block& block, int form, const std::string& path, Loaded_block& loaded) {
  const int quiet = run_settings.quiet;
  run_settings.quiet = 1;
  EXPECT_EQ(put_gco(path.c_str(), form, block.slots(), block.count()), 0);
  run_settings.quiet = quiet;
  return load_gco_file(path.c_str(), loaded.block());
}

void expect_round_trip(const Block_build& build, const Block_change& change, int form,
                       const std::string& path) {
  SCOPED_TRACE(form == 1 ? "ASCII form" : "binary form");
  // The two builds take the same time wherever a record stamps one.
  std::optional<Fixed_clock> clock;
  if (!os_clock_is_fixed(nullptr)) {
    std::tm now{};
    os_local_now(&now);
    clock.emplace(now);
  }
  Test_block written;
  build(written);
  written.fold_references();
  Loaded_block loaded;
  EXPECT_EQ(write_and_load(written, form, path, loaded), written.count());
  Test_block expected;
  build(expected);
  expected.fold_references();
  if (change) change(expected);
  Differences d;
  compare_blocks(*expected.block(), *loaded.block(), d);
  EXPECT_TRUE(d.empty()) << "expected (left) and loaded (right) differ:\n" << d.joined();
}

void expect_block_reloads(const GCO_block_struct& block, int form, const std::string& path, GCO_block_struct& loaded) {
  ASSERT_EQ(put_gco(path.c_str(), form, block.gco_data, block.num_ents), 0);
  free_gco_block(&loaded);
  loaded = GCO_block_struct{nullptr, 0, 0, 1};
  ASSERT_EQ(load_gco_file(path.c_str(), &loaded), block.num_ents);
  Differences d;
  compare_blocks(block, loaded, d);
  EXPECT_TRUE(d.empty()) << d.joined();
}
