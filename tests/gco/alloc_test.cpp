#include "gco/model/gco_alloc.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/test_env.h"

class AllocTest : public Gcv_test {};

TEST_F(AllocTest, FaultHookFailsTheChosenAllocationsOnly) {
  gco_alloc_fail_after(2, 2);
  void* a = gco_malloc(8);
  void* b = gco_calloc(2, 8);
  void* c = gco_malloc(8);     // third: fails
  void* d = gco_realloc(nullptr, 8);  // fourth: fails
  void* e = gco_malloc(8);     // faults over
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(d, nullptr);
  EXPECT_NE(e, nullptr);
  gco_free_and_null(a);
  gco_free_and_null(b);
  gco_free_and_null(e);
  EXPECT_EQ(a, nullptr);
}

TEST_F(AllocTest, StrdupCopiesAndHandlesNull) {
  char* copy = gco_strdup("FACE");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "FACE");
  gco_free_and_null(copy);
  EXPECT_EQ(gco_strdup(nullptr), nullptr);
  gco_alloc_fail_after(0);
  EXPECT_EQ(gco_strdup("x"), nullptr);
}

// Blocks of every small size and a few large ones, in and out of the pool:
// each is its own, keeps its bytes through a realloc into another size,
// comes zeroed from gco_calloc even where a freed block was, and gives its
// memory back to the counts when freed.
TEST_F(AllocTest, BlocksOfEverySizeAreDistinctKeepTheirBytesAndAreCounted) {
  const Gco_alloc_stats start = gco_alloc_stats();
  std::vector<unsigned char*> blocks;
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 600; size += 7) sizes.push_back(size);
  for (std::size_t size : {4096u, 100000u}) sizes.push_back(size);
  for (int round = 0; round < 3; ++round)
    for (std::size_t size : sizes) {
      auto* block = static_cast<unsigned char*>(gco_malloc(size));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
      std::memset(block, static_cast<int>(blocks.size() & 0xff), size);
      blocks.push_back(block);
    }
  EXPECT_GT(gco_alloc_stats().live_bytes, start.live_bytes);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const std::size_t size = sizes[k % sizes.size()];
    for (std::size_t b = 0; b < size; ++b)
      ASSERT_EQ(blocks[k][b], static_cast<unsigned char>(k & 0xff)) << k << " " << b;
  }
  // Grown from the pool to a large block and shrunk back: the bytes stay.
  auto* moved = static_cast<unsigned char*>(gco_malloc(40));
  ASSERT_NE(moved, nullptr);
  for (int b = 0; b < 40; ++b) moved[b] = static_cast<unsigned char>(b);
  for (std::size_t size : {100u, 3000u, 200000u, 64u, 24u}) {
    moved = static_cast<unsigned char*>(gco_realloc(moved, size));
    ASSERT_NE(moved, nullptr);
    for (int b = 0; b < 24; ++b) ASSERT_EQ(moved[b], b) << size;
  }
  gco_free(moved);
  for (unsigned char*& block : blocks) gco_free_and_null(block);
  // A freed block's place comes back zeroed from calloc.
  for (std::size_t size : {48u, 200u, 5000u}) {
    auto* dirty = static_cast<unsigned char*>(gco_malloc(size));
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xab, size);
    gco_free(dirty);
    auto* clean = static_cast<unsigned char*>(gco_calloc(size / 8, 8));
    ASSERT_NE(clean, nullptr);
    for (std::size_t b = 0; b < size; ++b) ASSERT_EQ(clean[b], 0) << size;
    gco_free(clean);
  }
  EXPECT_EQ(gco_alloc_stats().live_bytes, start.live_bytes);
  EXPECT_EQ(gco_calloc(SIZE_MAX / 2, 4), nullptr);  // the product overflows
  gco_free(nullptr);
}

TEST_F(AllocTest, PeaksFollowTheBlocksSinceTheirReset) {
  gco_alloc_reset_peaks();
  const Gco_alloc_stats start = gco_alloc_stats();
  EXPECT_EQ(start.peak_live_bytes, start.live_bytes);
  void* big = gco_malloc(1 << 20);
  ASSERT_NE(big, nullptr);
  gco_free(big);
  const Gco_alloc_stats after = gco_alloc_stats();
  EXPECT_EQ(after.live_bytes, start.live_bytes);
  EXPECT_GE(after.peak_live_bytes, start.live_bytes + (1 << 20));
  EXPECT_GE(after.peak_reserved_bytes, start.reserved_bytes + (1 << 20));
  gco_alloc_reset_peaks();
  EXPECT_EQ(gco_alloc_stats().peak_live_bytes, after.live_bytes);
}
