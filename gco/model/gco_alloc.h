#pragma once
// The one allocation helper of the GCO records.  Every record, owned array
// and text of the model is allocated, grown and freed through it, so that a
// test can make a chosen allocation fail and drive the out-of-memory paths.
// Small blocks come from a pool of size classes (see gco_alloc.cpp); every
// block is still freed on its own by gco_free, and only by it: a block of
// this helper must never reach free(), nor one of malloc() reach gco_free.

#include <cstddef>

void* gco_malloc(std::size_t size);
void* gco_calloc(std::size_t count, std::size_t size);  // zero-filled
void* gco_realloc(void* block, std::size_t size);
void gco_free(void* block);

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
// (heads included), and the memory they take (the slabs of the pool in use
// and the large blocks), each with its peak since the last
// gco_alloc_reset_peaks(); and the empty slabs kept for reuse.
struct Gco_alloc_stats {
  std::size_t live_bytes;
  std::size_t peak_live_bytes;
  std::size_t reserved_bytes;
  std::size_t peak_reserved_bytes;
  std::size_t spare_bytes;
};
Gco_alloc_stats gco_alloc_stats();
void gco_alloc_reset_peaks();
