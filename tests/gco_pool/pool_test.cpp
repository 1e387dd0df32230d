// The size-class pool of the allocation helper.  The sanitizer build hands
// every block of the helper straight to malloc, so that AddressSanitizer
// sees it; this executable compiles the helper with its pool on, so that
// the pool's own paths (slab reuse, zeroing of recycled blocks, moves
// between size classes) are tested in that build too.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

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

// Blocks taken and given back in a shuffled order over many slabs, of
// every class and some large ones: each keeps its own bytes, the live
// counts follow every block, and the slabs emptied by one class serve the
// next class without growing the memory held.
TEST(GcoPool, ShuffledTakesAndFreesKeepEveryBlockAndTheCountsExact) {
  const long live = gco_alloc_live();
  const Gco_alloc_stats start = gco_alloc_stats();
  struct Held {
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Held> held;
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  auto check_and_free = [&](std::size_t k) {
    const Held h = held[k];
    for (std::size_t i = 0; i < h.size; ++i) ASSERT_EQ(h.bytes[i], h.fill) << "size " << h.size;
    gco_free(h.bytes);
    held[k] = held.back();
    held.pop_back();
  };
  for (int step = 0; step < 60000; ++step) {
    if (held.size() > 0 && next() % 5 < 2) {
      check_and_free(next() % held.size());
      if (HasFatalFailure()) return;
      continue;
    }
    const std::size_t size = next() % 50 == 0 ? 513 + next() % 3000 : next() % 513;
    auto* b = static_cast<unsigned char*>(next() % 2 ? gco_calloc(1, size) : gco_malloc(size));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    const auto fill = static_cast<unsigned char>(next());
    std::memset(b, fill, size);
    held.push_back({b, size, fill});
  }
  EXPECT_EQ(gco_alloc_live(), live + static_cast<long>(held.size()));
  while (!held.empty()) {
    check_and_free(held.size() - 1);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(gco_alloc_live(), live);
  EXPECT_EQ(gco_alloc_stats().live_bytes, start.live_bytes);

  // One class fills many slabs and frees them: another class takes them
  // over, so the memory held does not grow past its peak.
  std::vector<void*> blocks;
  for (int k = 0; k < 20000; ++k) blocks.push_back(gco_malloc(48));
  // Every other block freed and taken again: the full slabs take them back.
  gco_alloc_reset_peaks();
  const std::size_t full = gco_alloc_stats().reserved_bytes;
  for (std::size_t k = 0; k < blocks.size(); k += 2) gco_free(blocks[k]);
  for (std::size_t k = 0; k < blocks.size(); k += 2) blocks[k] = gco_malloc(40);
  EXPECT_EQ(gco_alloc_stats().peak_reserved_bytes, full);
  for (void* b : blocks) gco_free(b);
  gco_alloc_reset_peaks();
  const std::size_t held_before = gco_alloc_stats().reserved_bytes + gco_alloc_stats().spare_bytes;
  EXPECT_GT(gco_alloc_stats().spare_bytes, 0u);
  blocks.clear();
  for (int k = 0; k < 3500; ++k) {
    auto* b = static_cast<unsigned char*>(gco_calloc(3, 80));
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 240; ++i) ASSERT_EQ(b[i], 0);
    std::memset(b, k & 0xFF, 240);
    blocks.push_back(b);
  }
  EXPECT_LE(gco_alloc_stats().peak_reserved_bytes, held_before);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    auto* b = static_cast<unsigned char*>(blocks[k]);
    for (int i = 0; i < 240; ++i) ASSERT_EQ(b[i], k & 0xFF);
    gco_free(b);
  }
  EXPECT_EQ(gco_alloc_live(), live);
}

// A pooled block counts the bytes of its size class, a large one its own
// bytes with its head; the peak is the most ever held at once, also when
// it is asked for after blocks were freed.
TEST(GcoPool, LiveBytesAndTheirPeakAreExact) {
  for (std::size_t size = 1; size <= 1100; ++size) {
    const std::size_t before = gco_alloc_stats().live_bytes;
    void* b = gco_malloc(size);
    ASSERT_NE(b, nullptr);
    const std::size_t counted = gco_alloc_stats().live_bytes - before;
    EXPECT_EQ(counted % 16, 0u) << size;
    EXPECT_GE(counted, size);
    EXPECT_LE(counted, size + (size <= 512 ? 15 : 31)) << size;
    gco_free(b);
    EXPECT_EQ(gco_alloc_stats().live_bytes, before);
  }
  gco_alloc_reset_peaks();
  const std::size_t base = gco_alloc_stats().live_bytes;
  void* a = gco_malloc(100);  // 112 bytes
  void* b = gco_malloc(300);  // 304
  void* c = gco_malloc(2000);
  const std::size_t most = gco_alloc_stats().live_bytes;
  gco_free(b);
  gco_free(c);
  void* d = gco_calloc(1, 64);
  EXPECT_EQ(gco_alloc_stats().peak_live_bytes, most);
  EXPECT_EQ(gco_alloc_stats().live_bytes, base + 112 + 64);
  gco_free(a);
  gco_free(d);
  gco_alloc_reset_peaks();
  EXPECT_EQ(gco_alloc_stats().peak_live_bytes, base);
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

// A slab new from the system has its blocks laid out as they are taken: the
// first block taken leaves the pages past the next one untouched, and the
// blocks that follow come from the slab in address order across its pages.
TEST(GcoPool, AFreshSlabTouchesOnlyThePagesOfTheBlocksTaken) {
  if (::sysconf(_SC_PAGESIZE) != 4096) GTEST_SKIP() << "pages of another size";
  constexpr std::uintptr_t slab = 64 * 1024;
  constexpr std::size_t size = 500;  // the largest class: 127 blocks a slab
  std::vector<void*> held;
  std::uintptr_t fresh = 0;
  // Blocks are held until one is the first of a slab whose later pages no
  // one touched (the spare slabs of earlier tests come first).
  for (int k = 0; k < 200 * 127 && fresh == 0; ++k) {
    void* b = gco_malloc(size);
    ASSERT_NE(b, nullptr);
    held.push_back(b);
    const auto at = reinterpret_cast<std::uintptr_t>(b);
    const std::uintptr_t start = at & ~(slab - 1);
    if (at != start + 64) continue;
    unsigned char resident[16] = {};
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(start), slab, resident), 0);
    bool untouched = true;
    for (int page = 2; page < 16; ++page) untouched = untouched && (resident[page] & 1) == 0;
    if (untouched) fresh = start;
  }
  ASSERT_NE(fresh, 0u) << "every new slab had all its pages touched at its first block";
  for (std::uintptr_t k = 1; k < 127; ++k) {
    void* b = gco_malloc(size);
    ASSERT_NE(b, nullptr);
    held.push_back(b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b), fresh + 64 + k * 512) << "block " << k;
  }
  void* next = gco_malloc(size);
  held.push_back(next);
  EXPECT_NE(reinterpret_cast<std::uintptr_t>(next) & ~(slab - 1), fresh);
  for (void* b : held) gco_free(b);
}

}  // namespace
