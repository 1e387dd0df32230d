// Allocation helper with a test-only fault counter.
#include "gco/model/gco_alloc.h"

#include <cstdlib>
#include <cstring>

namespace {
long fault_skip = -1;  // -1: faults off
long fault_count = 0;
long live_blocks = 0;  // allocated and not yet freed

void* counted(void* block) {
  if (block) ++live_blocks;
  return block;
}

bool fail_now() {
  if (fault_skip < 0) return false;
  if (fault_skip > 0) {
    --fault_skip;
    return false;
  }
  if (fault_count > 0) {
    if (--fault_count == 0) fault_skip = -1;
    return true;
  }
  fault_skip = -1;
  return false;
}
}  // namespace

void* gco_malloc(std::size_t size) {
  if (fail_now()) return nullptr;
  return counted(std::malloc(size ? size : 1));
}

void* gco_calloc(std::size_t count, std::size_t size) {
  if (fail_now()) return nullptr;
  if (count == 0 || size == 0) return counted(std::calloc(1, 1));
  return counted(std::calloc(count, size));
}

void* gco_realloc(void* block, std::size_t size) {
  if (fail_now()) return nullptr;
  void* grown = std::realloc(block, size ? size : 1);
  return block ? grown : counted(grown);
}

void gco_free(void* block) {
  if (block) --live_blocks;
  std::free(block);
}

char* gco_strdup(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(gco_malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void gco_alloc_fail_after(long skip, long count) {
  fault_skip = skip < 0 ? 0 : skip;
  fault_count = count < 1 ? 1 : count;
}

void gco_alloc_faults_off() {
  fault_skip = -1;
  fault_count = 0;
}

int gco_alloc_fault_pending() { return fault_skip >= 0 ? 1 : 0; }

long gco_alloc_live() { return live_blocks; }
