// Allocation helper with a test-only fault counter, over a size-class pool.
//
// A model holds millions of small records (a point, an entity header, a
// face's few arrays), each allocated and freed on its own.  The C library's
// general allocator spends more time on them than the .gco file needs to
// read them, so small blocks come from 64 KiB slabs of one size class each:
// taking a block is a pop from the slab's free list, freeing one a push.
// A slab whose blocks are all free again serves the next records of any
// class (one empty slab per class stays with its class): like the C
// library's heap, the memory of a freed block stays with the process, and a
// block loaded after another one is freed costs no fresh pages.
// Blocks above the largest class come straight from the C library.
//
// Every block starts with a 16-byte head naming its slab (null for a large
// block) and its size, so that gco_free and gco_realloc need nothing else
// and the payload keeps the C library's 16-byte alignment.
//
// The sanitizer build keeps the head but takes every block straight from
// the C library, so that AddressSanitizer sees each allocation on its own:
// a leak, an overrun past a record, a double free, or a block handed to
// free() instead of gco_free, are all caught as they would be without the
// pool.
//
// Like the rest of the model (and the fault counter), the helper serves one
// thread.

#include "gco/model/gco_alloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifndef GCO_ALLOC_PASS_THROUGH
#if defined(__SANITIZE_ADDRESS__)
#define GCO_ALLOC_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GCO_ALLOC_PASS_THROUGH 1
#endif
#endif
#endif
#ifndef GCO_ALLOC_PASS_THROUGH
#define GCO_ALLOC_PASS_THROUGH 0
#endif

#if !GCO_ALLOC_PASS_THROUGH && defined(__unix__)
#define GCO_ALLOC_MAPS 1
#include <sys/mman.h>
#else
#define GCO_ALLOC_MAPS 0
#endif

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

struct Slab;

// The head in front of every payload.
struct alignas(16) Block_head {
  Slab* slab;         // null for a block of its own
  std::size_t bytes;  // the whole block, head included
};
static_assert(sizeof(Block_head) == 16);

constexpr std::size_t head_size = sizeof(Block_head);
constexpr std::size_t class_step = 16;
constexpr std::size_t largest_class = 512;  // whole block, head included
constexpr int class_count = static_cast<int>(largest_class / class_step) + 1;
constexpr std::size_t slab_size = 64 * 1024;

// A free block of a slab keeps the next free block of its slab in its
// payload.
struct Free_block {
  Block_head head;
  Free_block* next;
};

struct alignas(16) Slab {
  Slab* prev;  // in its class's list of slabs with room
  Slab* next;
  Free_block* free;  // blocks given back
  char* fresh;       // blocks never handed out start here
  char* end;
  std::size_t block_bytes;
  int klass;
  int used;      // blocks handed out
  bool listed;   // in its class's list of slabs with room
};

struct Class_list {
  Slab* first;  // slabs with room
  int empty;    // slabs of the class with no block handed out
};

Gco_alloc_stats stats{};

void count_reserved(std::size_t bytes) {
  stats.reserved_bytes += bytes;
  if (stats.reserved_bytes > stats.peak_reserved_bytes) stats.peak_reserved_bytes = stats.reserved_bytes;
}

void count_live(std::size_t bytes) {
  stats.live_bytes += bytes;
  if (stats.live_bytes > stats.peak_live_bytes) stats.peak_live_bytes = stats.live_bytes;
}

void* payload(Block_head* head) { return reinterpret_cast<char*>(head) + head_size; }
Block_head* head_of(void* block) {
  return reinterpret_cast<Block_head*>(static_cast<char*>(block) - head_size);
}

// Whole-block size for a payload of `size` bytes; 0 when it overflows.
std::size_t block_bytes_for(std::size_t size) {
  if (size == 0) size = 1;
  if (size > SIZE_MAX - head_size - class_step) return 0;
  return (size + head_size + class_step - 1) / class_step * class_step;
}

#if GCO_ALLOC_MAPS
// Large zeroed blocks (a loaded block's slot array, for one) are mapped
// from the system on their own: its pages are zero already and cost
// nothing until touched.  The C library's calloc does the same only while
// the block is above its moving mapping threshold; below it, it clears the
// whole block, which for a slot array mostly never used is more bytes
// than the file it is loaded from.
constexpr std::size_t mapped_min = std::size_t{1} << 20;
alignas(16) char mapped_tag[16];
Slab* mapped_tag_of() { return reinterpret_cast<Slab*>(mapped_tag); }

Block_head* map_zeroed(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // Such a block is filled from its start: in huge pages the part used
  // costs one fault per 2 MiB instead of one per 4 KiB (for a slot array
  // of a million entities, ten thousand faults a load).  Where the system
  // has no huge pages the hint is refused and changes nothing.
  madvise(p, bytes, MADV_HUGEPAGE);
  return static_cast<Block_head*>(p);
}
#endif

// The rare paths of take (a block of its own, a new slab) stay out of
// line, so that taking a block of a slab with room costs no more than its
// own few steps.
[[gnu::noinline]] void* take_own(std::size_t bytes, bool zero) {
  Block_head* head = nullptr;
  Slab* tag = nullptr;
#if GCO_ALLOC_MAPS
  if (zero && bytes >= mapped_min && (head = map_zeroed(bytes))) tag = mapped_tag_of();
#endif
  // The C library's calloc knows which fresh pages are zero already.
  if (!head) head = static_cast<Block_head*>(zero ? std::calloc(1, bytes) : std::malloc(bytes));
  if (!head) return nullptr;
  head->slab = tag;
  head->bytes = bytes;
  count_reserved(bytes);
  count_live(bytes);
  return payload(head);
}

#if !GCO_ALLOC_PASS_THROUGH
// True for a block of its own (from the C library or mapped), false for a
// block of a slab.
bool is_own(const Block_head* head) {
#if GCO_ALLOC_MAPS
  if (head->slab == mapped_tag_of()) return true;
#endif
  return head->slab == nullptr;
}
#endif

void give_back_own(Block_head* head) {
  stats.reserved_bytes -= head->bytes;
  stats.live_bytes -= head->bytes;
#if GCO_ALLOC_MAPS
  if (head->slab == mapped_tag_of()) {
    munmap(head, head->bytes);
    return;
  }
#endif
  std::free(head);
}

#if !GCO_ALLOC_PASS_THROUGH
Class_list classes[class_count];
Slab* spare_slabs = nullptr;  // empty slabs of no class, linked through next

void list_slab(Class_list& list, Slab* slab) {
  slab->prev = nullptr;
  slab->next = list.first;
  if (list.first) list.first->prev = slab;
  list.first = slab;
  slab->listed = true;
}

void unlist_slab(Class_list& list, Slab* slab) {
  if (slab->prev) slab->prev->next = slab->next;
  else list.first = slab->next;
  if (slab->next) slab->next->prev = slab->prev;
  slab->prev = slab->next = nullptr;
  slab->listed = false;
}

[[gnu::noinline]] Slab* new_slab(int klass, std::size_t bytes) {
  Slab* slab = spare_slabs;
  if (slab) {
    spare_slabs = slab->next;
    stats.spare_bytes -= slab_size;
  } else if (!(slab = static_cast<Slab*>(std::malloc(slab_size)))) {
    return nullptr;
  }
  count_reserved(slab_size);
  std::memset(slab, 0, sizeof *slab);
  slab->fresh = reinterpret_cast<char*>(slab) + sizeof(Slab);
  slab->end = reinterpret_cast<char*>(slab) + slab_size;
  slab->block_bytes = bytes;
  slab->klass = klass;
  list_slab(classes[klass], slab);
  ++classes[klass].empty;
  return slab;
}

void* take_pooled(std::size_t bytes) {
  const int klass = static_cast<int>(bytes / class_step);
  Class_list& list = classes[klass];
  Slab* slab = list.first;
  if (!slab && !(slab = new_slab(klass, bytes))) return nullptr;
  Block_head* head = nullptr;
  if (slab->free) {
    head = &slab->free->head;
    slab->free = slab->free->next;
  } else {
    head = reinterpret_cast<Block_head*>(slab->fresh);
    slab->fresh += bytes;
  }
  if (slab->used++ == 0) --list.empty;
  if (!slab->free && slab->end - slab->fresh < static_cast<std::ptrdiff_t>(bytes))
    unlist_slab(list, slab);
  head->slab = slab;
  head->bytes = bytes;
  count_live(bytes);
  return payload(head);
}

void give_back_pooled(Block_head* head) {
  Slab* slab = head->slab;
  Class_list& list = classes[slab->klass];
  stats.live_bytes -= slab->block_bytes;
  auto* block = reinterpret_cast<Free_block*>(head);
  block->next = slab->free;
  slab->free = block;
  if (!slab->listed) list_slab(list, slab);
  if (--slab->used == 0) {
    if (list.empty > 0) {
      // One empty slab per class is enough to start the next record with;
      // the others are kept for any class.
      unlist_slab(list, slab);
      stats.reserved_bytes -= slab_size;
      stats.spare_bytes += slab_size;
      slab->next = spare_slabs;
      spare_slabs = slab;
    } else {
      ++list.empty;
    }
  }
}
#endif

#if !GCO_ALLOC_PASS_THROUGH
// Zeroes a payload of whole 16-byte steps, most of them a few steps long,
// one step at a time.  The empty asm hides the pointer from the compiler,
// which would otherwise make the loop one string instruction, whose start
// costs more than the few stores these payloads need.
inline void zero_steps(char* p, std::size_t n) {
  char* const end = p + n;
  while (p < end) {
    std::memset(p, 0, 16);
    p += 16;
    __asm__("" : "+r"(p));
  }
}
#endif

void* take(std::size_t size, bool zero) {
  const std::size_t bytes = block_bytes_for(size);
  if (bytes == 0) return nullptr;
#if !GCO_ALLOC_PASS_THROUGH
  if (bytes <= largest_class) {
    void* block = take_pooled(bytes);
    if (block && zero) zero_steps(static_cast<char*>(block), bytes - head_size);
    return counted(block);
  }
#endif
  return counted(take_own(bytes, zero));
}

void give_back(void* block) {
  --live_blocks;
  Block_head* head = head_of(block);
#if !GCO_ALLOC_PASS_THROUGH
  if (!is_own(head)) {
    give_back_pooled(head);
    return;
  }
#endif
  give_back_own(head);
}
}  // namespace

void* gco_malloc(std::size_t size) {
  if (fail_now()) return nullptr;
  return take(size, false);
}

void* gco_calloc(std::size_t count, std::size_t size) {
  if (fail_now()) return nullptr;
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
  return take(bytes, true);
}

void* gco_realloc(void* block, std::size_t size) {
  if (fail_now()) return nullptr;
  if (!block) return take(size, false);
  const std::size_t bytes = block_bytes_for(size);
  if (bytes == 0) return nullptr;
  Block_head* head = head_of(block);
  const std::size_t old_bytes = head->bytes;
  if (bytes == old_bytes) return block;
  if (!head->slab && (GCO_ALLOC_PASS_THROUGH || bytes > largest_class)) {
    auto* moved = static_cast<Block_head*>(std::realloc(head, bytes));
    if (!moved) return nullptr;
    moved->bytes = bytes;
    stats.live_bytes -= old_bytes;
    stats.reserved_bytes -= old_bytes;
    count_reserved(bytes);
    count_live(bytes);
    return payload(moved);
  }
  void* grown = take(size, false);
  if (!grown) return nullptr;
  const std::size_t keep = (bytes < old_bytes ? bytes : old_bytes) - head_size;
  std::memcpy(grown, block, keep);
  give_back(block);
  return grown;
}

void gco_free(void* block) {
  if (block) give_back(block);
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

Gco_alloc_stats gco_alloc_stats() { return stats; }

void gco_alloc_reset_peaks() {
  stats.peak_live_bytes = stats.live_bytes;
  stats.peak_reserved_bytes = stats.reserved_bytes;
}
