// The size-class pool of the allocation helper.  The sanitizer build hands
// every block of the helper straight to malloc, so that AddressSanitizer
// sees it; this executable compiles the helper with its pool on, so that
// the pool's own paths (slab reuse, zeroing of recycled blocks, moves
// between size classes) are tested in that build too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"

namespace {

TEST(GcoPool, RecycledBlocksOfEverySizeComeBackZeroedFromCalloc) {
  const long live = gco_alloc_live();
  for (std::size_t size = 1; size <= 600; ++size) {
    std::vector<unsigned char*> blocks;
    for (int k = 0; k < 40; ++k) {
      auto* b = static_cast<unsigned char*>(gco_malloc(size));
      ASSERT_NE(b, nullptr);
      std::memset(b, 0xA5, size);
      blocks.push_back(b);
    }
    for (unsigned char* b : blocks) gco_free(b);
    for (int k = 0; k < 40; ++k) {
      auto* b = static_cast<unsigned char*>(gco_calloc(1, size));
      ASSERT_NE(b, nullptr);
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(b[i], 0) << "size " << size << " byte " << i;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
      blocks[k] = b;
    }
    for (unsigned char* b : blocks) gco_free(b);
  }
  EXPECT_EQ(gco_alloc_live(), live);
}

TEST(GcoPool, BlocksStayDistinctAndKeepTheirBytesAcrossGrowth) {
  std::vector<unsigned char*> blocks;
  for (int k = 0; k < 2000; ++k) {
    const std::size_t size = 1 + (k * 37) % 700;
    auto* b = static_cast<unsigned char*>(gco_malloc(size));
    ASSERT_NE(b, nullptr);
    std::memset(b, k & 0xFF, size);
    blocks.push_back(b);
  }
  // Grow and shrink across the size classes and past the largest one.
  for (int k = 0; k < 2000; ++k) {
    const std::size_t old_size = 1 + (k * 37) % 700;
    const std::size_t new_size = 1 + (k * 53) % 1200;
    auto* b = static_cast<unsigned char*>(gco_realloc(blocks[k], new_size));
    ASSERT_NE(b, nullptr);
    const std::size_t kept = old_size < new_size ? old_size : new_size;
    for (std::size_t i = 0; i < kept; ++i) ASSERT_EQ(b[i], k & 0xFF) << "block " << k;
    std::memset(b, (k + 1) & 0xFF, new_size);
    blocks[k] = b;
  }
  for (int k = 0; k < 2000; ++k) {
    const std::size_t size = 1 + (k * 53) % 1200;
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(blocks[k][i], (k + 1) & 0xFF) << "block " << k;
  }
  for (unsigned char* b : blocks) gco_free(b);
}

// Large zeroed blocks (a loaded block's slot array) are mapped on their
// own: zero after a large block of the same size was dirtied and freed,
// their bytes kept when grown or shrunk, and their memory counted.
TEST(GcoPool, LargeZeroedBlocksComeBackZeroAndKeepTheirBytesWhenResized) {
  const long live = gco_alloc_live();
  const std::size_t big = std::size_t{3} << 20;
  for (int round = 0; round < 3; ++round) {
    auto* b = static_cast<unsigned char*>(gco_calloc(big / 8, 8));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    for (std::size_t i = 0; i < big; i += 4093) ASSERT_EQ(b[i], 0) << "round " << round;
    ASSERT_EQ(b[big - 1], 0);
    std::memset(b, 0x5A, big);
    const Gco_alloc_stats held = gco_alloc_stats();
    EXPECT_GE(held.live_bytes, big);
    const std::size_t sizes[] = {big * 2, 1000, 100};
    std::size_t size = big;
    for (std::size_t next : sizes) {
      auto* moved = static_cast<unsigned char*>(gco_realloc(b, next));
      ASSERT_NE(moved, nullptr);
      const std::size_t kept = size < next ? size : next;
      for (std::size_t i = 0; i < kept; i += 997) ASSERT_EQ(moved[i], 0x5A);
      ASSERT_EQ(moved[kept - 1], 0x5A);
      std::memset(moved, 0x5A, next);
      b = moved;
      size = next;
    }
    gco_free(b);
  }
  EXPECT_EQ(gco_alloc_live(), live);
}

TEST(GcoPool, FaultsAndStatisticsHoldWithThePool) {
  const Gco_alloc_stats before = gco_alloc_stats();
  gco_alloc_fail_after(1, 1);
  void* first = gco_malloc(24);
  void* failed = gco_malloc(24);
  void* third = gco_calloc(3, 8);
  gco_alloc_faults_off();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(failed, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_GT(gco_alloc_stats().live_bytes, before.live_bytes);
  gco_free(first);
  gco_free(third);
  EXPECT_EQ(gco_alloc_stats().live_bytes, before.live_bytes);
  char* text = gco_strdup("pool");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "pool");
  gco_free_and_null(text);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
