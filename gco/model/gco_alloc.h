#pragma once
// The one allocation helper of the GCO records.  Every record, owned array
// and text of the model is allocated, grown and freed through it, so that a
// test can make a chosen allocation fail and drive the out-of-memory paths.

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
