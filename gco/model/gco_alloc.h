#pragma once
// The one allocation helper of the GCO records.  Every record, owned array
// and text of the model is allocated, grown and freed through it, so that a
// test can make a chosen allocation fail and drive the out-of-memory paths.
// Small blocks come from a pool of size classes (see gco_alloc.cpp); every
// block is still freed on its own by gco_free, and only by it: a block of
// this helper must never reach free(), nor one of malloc() reach gco_free.
// Every block is aligned to 16 bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void* gco_malloc(std::size_t size);
inline void* gco_calloc(std::size_t count, std::size_t size);  // zero-filled
void* gco_realloc(void* block, std::size_t size);
inline void gco_free(void* block);

// A copy of a NUL-terminated text (null for a null text or a failed
// allocation).
char* gco_strdup(const char* text);

// Frees the block a pointer holds, when set, and nulls the pointer.
template <class T>
inline void gco_free_and_null(T*& pointer) {
  if (pointer) gco_free(const_cast<void*>(static_cast<const void*>(pointer)));
  pointer = nullptr;
}

// Test hook: after `skip` further allocations succeed, the next `count` fail
// (gco_malloc, gco_calloc and gco_realloc all count).  gco_alloc_faults_off()
// ends it.  Off unless a test turns it on.
void gco_alloc_fail_after(long skip, long count = 1);
void gco_alloc_faults_off();
// Test hooks: 1 while failures set by gco_alloc_fail_after have not all
// happened yet; and the number of blocks allocated through this helper and
// not yet freed.
int gco_alloc_fault_pending();
long gco_alloc_live();

// What the helper holds, in bytes: the blocks handed out and not freed
// (the size class of a pooled block, the head of a block of its own
// included), and the memory they take (the slabs of the pool in use and the
// large blocks), each with its peak since the last gco_alloc_reset_peaks();
// and the empty slabs kept for reuse.
struct Gco_alloc_stats {
  std::size_t live_bytes;
  std::size_t peak_live_bytes;
  std::size_t reserved_bytes;
  std::size_t peak_reserved_bytes;
  std::size_t spare_bytes;
};
Gco_alloc_stats gco_alloc_stats();
void gco_alloc_reset_peaks();

// The pool's common case, in line at every call: a block taken from, or
// given back to, a slab of its size class that needs no other change.
// Everything else (faults on, a slab full or emptied, a size of no class,
// a block of its own) goes to the out-of-line paths of gco_alloc.cpp.
namespace gco_alloc_detail {

constexpr std::size_t class_step = 16;
constexpr std::size_t largest_class = 512;  // payload bytes
constexpr int class_count = static_cast<int>(largest_class / class_step);
constexpr std::size_t slab_size = 64 * 1024;

struct Free_block {
  Free_block* next;
};

// The start of every slab; the slab of a pooled block is its address
// rounded down to the slab size.
struct Slab_head {
  Free_block* free;  // blocks of the slab not handed out
  // The blocks handed out; far below zero while the slab is off its
  // class's list, so that a block given back to it takes the slow path.
  long used;
  std::size_t block_bytes;
};

struct Pool {
  // The address range the slabs lie in: a block is pooled exactly when its
  // address lies in it (empty while the pool is off).
  std::uintptr_t base;
  std::uintptr_t span;
  long fault_skip;  // -1: faults off
  std::size_t live_bytes;
  std::size_t peak_live_bytes;  // brought up to date before live_bytes falls
  Slab_head* first[class_count];  // per class, the slab blocks are taken from
};
extern Pool pool;

void* take_slow(std::size_t size, bool zero);
void* calloc_slow(std::size_t count, std::size_t size);
void give_back_slow(void* block);

// The size class of a payload, or class_count and above for none (a size
// of 0 too: the slow path gives it a class of its own bytes).
inline std::size_t class_of(std::size_t size) { return (size - 1) / class_step; }

inline void* pop_block(Slab_head* slab, std::size_t klass) {
  Free_block* block = slab->free;
  slab->free = block->next;
  ++slab->used;
  pool.live_bytes += (klass + 1) * class_step;
  return block;
}

inline void push_block(Slab_head* slab, void* payload) {
  auto* block = static_cast<Free_block*>(payload);
  block->next = slab->free;
  slab->free = block;
  --slab->used;
  if (pool.live_bytes > pool.peak_live_bytes) pool.peak_live_bytes = pool.live_bytes;
  pool.live_bytes -= slab->block_bytes;
}

// Zeroes a pooled payload: a size known where the call is compiled as it
// stands, any other the whole class in 16-byte steps (most payloads are a
// few steps; the empty asm keeps the compiler from making the loop one
// string instruction, whose start costs more than these few stores).
inline void zero_pooled(void* payload, std::size_t size, std::size_t klass) {
  if (__builtin_constant_p(size)) {
    std::memset(payload, 0, size);
    return;
  }
  char* p = static_cast<char*>(payload);
  char* const end = p + (klass + 1) * class_step;
  while (p < end) {
    std::memset(p, 0, class_step);
    p += class_step;
    __asm__("" : "+r"(p));
  }
}

inline Slab_head* slab_with_room(std::size_t klass) {
  Slab_head* slab = pool.first[klass];
  return slab->free && pool.fault_skip < 0 ? slab : nullptr;
}

}  // namespace gco_alloc_detail

inline void* gco_malloc(std::size_t size) {
  using namespace gco_alloc_detail;
  const std::size_t klass = class_of(size);
  if (klass < class_count)
    if (Slab_head* slab = slab_with_room(klass)) return pop_block(slab, klass);
  return take_slow(size, false);
}

inline void* gco_calloc(std::size_t count, std::size_t size) {
  using namespace gco_alloc_detail;
  std::size_t bytes = 0;
  if (!__builtin_mul_overflow(count, size, &bytes)) {
    const std::size_t klass = class_of(bytes);
    if (klass < class_count)
      if (Slab_head* slab = slab_with_room(klass)) {
        void* block = pop_block(slab, klass);
        zero_pooled(block, bytes, klass);
        return block;
      }
  }
  return calloc_slow(count, size);
}

inline void gco_free(void* block) {
  using namespace gco_alloc_detail;
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  if (address - pool.base < pool.span) {
    auto* slab = reinterpret_cast<Slab_head*>(address & ~(slab_size - 1));
    if (slab->used > 1) {
      push_block(slab, block);
      return;
    }
  }
  give_back_slow(block);
}
