// Allocation helper with a test-only fault counter, over a size-class pool.
//
// A model holds millions of small records (a point, an entity header, a
// face's few arrays), each allocated and freed on its own.  The C library's
// general allocator spends more time on them than the .gco file needs to
// read them, so small blocks come from 64 KiB slabs of one size class each:
// taking a block is a pop from the slab's free list, freeing one a push,
// both in line where they are called (gco_alloc.h).
// A slab whose blocks are all free again serves the next records of any
// class (one empty slab per class stays with its class): like the C
// library's heap, the memory of a freed block stays with the process, and a
// block loaded after another one is freed costs no fresh pages.
//
// The slabs lie in one range of address space reserved at the first small
// allocation (64 GiB without memory behind it, or less where a limit such
// as ulimit -v refuses it: a program's virtual size shows the range, its
// memory use only the slabs in use), each aligned to its size: a pooled block needs no head, since
// its address tells that it is pooled (it lies in the range) and names its
// slab (rounded down to the slab size).  Blocks above the largest class, and
// every block when no range could be reserved, come straight from the C
// library with a 16-byte head giving their size, so that the payload keeps
// the C library's 16-byte alignment.
//
// The sanitizer build takes every block straight from the C library, so
// that AddressSanitizer sees each allocation on its own: a leak, an overrun
// past a record, a double free, or a block handed to free() instead of
// gco_free, are all caught as they would be without the pool.  Its pool
// stays empty, so the inline paths always end here.
//
// Like the rest of the model (and the fault counter), the helper serves one
// thread.

#include "gco/model/gco_alloc.h"

#include <climits>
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

namespace gco_alloc_detail {
namespace {
// The slab of an empty class list: it has no room, so the inline take
// always passes it to the slow path.
Slab_head no_room{};

constexpr Pool empty_pool() {
  Pool p{};
  p.fault_skip = -1;
  for (Slab_head*& first : p.first) first = &no_room;
  return p;
}
}  // namespace

constinit Pool pool = empty_pool();
}  // namespace gco_alloc_detail

namespace {
using namespace gco_alloc_detail;

long fault_count = 0;

bool fail_now() {
  long& fault_skip = pool.fault_skip;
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

std::size_t reserved_bytes = 0;
std::size_t peak_reserved_bytes = 0;
std::size_t spare_bytes = 0;

void count_reserved(std::size_t bytes) {
  reserved_bytes += bytes;
  if (reserved_bytes > peak_reserved_bytes) peak_reserved_bytes = reserved_bytes;
}

// Live bytes fall only here and in push_block, which keep the peak first.
void uncount_live(std::size_t bytes) {
  if (pool.live_bytes > pool.peak_live_bytes) pool.peak_live_bytes = pool.live_bytes;
  pool.live_bytes -= bytes;
}

// --- Blocks of their own -------------------------------------------------

// The head in front of a block of its own.
struct alignas(16) Own_head {
  std::size_t bytes;  // the whole block, head included
  bool mapped;        // from the system's mapping rather than the C library
};
static_assert(sizeof(Own_head) == 16);
constexpr std::size_t head_size = sizeof(Own_head);

long own_blocks = 0;  // allocated and not yet freed

void* payload(Own_head* head) { return reinterpret_cast<char*>(head) + head_size; }
Own_head* head_of(void* block) {
  return reinterpret_cast<Own_head*>(static_cast<char*>(block) - head_size);
}

// Whole-block size for a payload of `size` bytes; 0 when it overflows.
std::size_t own_bytes_for(std::size_t size) {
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

Own_head* map_zeroed(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  // Such a block is filled from its start: in huge pages the part used
  // costs one fault per 2 MiB instead of one per 4 KiB (for a slot array
  // of a million entities, ten thousand faults a load).  Where the system
  // has no huge pages the hint is refused and changes nothing.
  madvise(p, bytes, MADV_HUGEPAGE);
  return static_cast<Own_head*>(p);
}
#endif

void* take_own(std::size_t size, bool zero) {
  const std::size_t bytes = own_bytes_for(size);
  if (bytes == 0) return nullptr;
  Own_head* head = nullptr;
  bool mapped = false;
#if GCO_ALLOC_MAPS
  if (zero && bytes >= mapped_min && (head = map_zeroed(bytes))) mapped = true;
#endif
  // The C library's calloc knows which fresh pages are zero already.
  if (!head) head = static_cast<Own_head*>(zero ? std::calloc(1, bytes) : std::malloc(bytes));
  if (!head) return nullptr;
  head->bytes = bytes;
  head->mapped = mapped;
  ++own_blocks;
  count_reserved(bytes);
  pool.live_bytes += bytes;
  return payload(head);
}

void give_back_own(void* block) {
  Own_head* head = head_of(block);
  --own_blocks;
  reserved_bytes -= head->bytes;
  uncount_live(head->bytes);
#if GCO_ALLOC_MAPS
  if (head->mapped) {
    munmap(head, head->bytes);
    return;
  }
#endif
  std::free(head);
}

// --- The slabs -----------------------------------------------------------

struct Slab : Slab_head {
  Slab* prev;  // in its class's list of slabs with room
  Slab* next;  // there, or in the list of spare slabs
  std::size_t klass;
  char* unlaid;  // the first block never yet on the free list, or null
};
// What a slab off its class's list (full, or spare) has added to its count
// of blocks handed out, so that the inline give back leaves it to
// give_back_pooled, which lists it again.
constexpr long unlisted = LONG_MIN / 2;
bool is_listed(const Slab* slab) { return slab->used >= 0; }
long blocks_out(const Slab* slab) { return is_listed(slab) ? slab->used : slab->used - unlisted; }
// The blocks of a slab start after its head, at a multiple of 16.
constexpr std::size_t slab_head_bytes = 64;
static_assert(sizeof(Slab) <= slab_head_bytes);
// The blocks of a slab are laid out on its free list a page at a time.
constexpr std::size_t page_bytes = 4096;

// The class of a payload of `size` bytes, 0 bytes taking the smallest.
std::size_t pooled_class(std::size_t size) { return class_of(size == 0 ? 1 : size); }

bool is_pooled(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) - pool.base < pool.span;
}
Slab* slab_of(const void* block) {
  return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(slab_size - 1));
}

#if GCO_ALLOC_MAPS
// The range is reserved without memory; slabs are made usable from its
// start a chunk at a time as they are needed.
constexpr std::size_t commit_bytes = std::size_t{1} << 20;
std::uintptr_t made_end = 0;       // slabs made so far end here
std::uintptr_t committed_end = 0;  // usable memory ends here
bool range_tried = false;

void reserve_range() {
  range_tried = true;
  // As much address space as the system grants, most first: address space
  // costs nothing, but a limit on it (ulimit -v) may refuse the largest.
  for (std::size_t span = std::size_t{64} << 30; span >= (std::size_t{256} << 20); span /= 4) {
    void* p = mmap(nullptr, span + slab_size, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) continue;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    pool.base = (start + slab_size - 1) & ~(slab_size - 1);
    pool.span = span;
    made_end = committed_end = pool.base;
    return;
  }
}

Slab* carve_slab() {
  if (!range_tried) reserve_range();
  if (made_end + slab_size > pool.base + pool.span) return nullptr;
  if (made_end == committed_end) {
    const std::size_t room = pool.base + pool.span - committed_end;
    const std::size_t bytes = room < commit_bytes ? room : commit_bytes;
    if (mprotect(reinterpret_cast<void*>(committed_end), bytes, PROT_READ | PROT_WRITE) != 0)
      return nullptr;
    committed_end += bytes;
  }
  auto* slab = reinterpret_cast<Slab*>(made_end);
  made_end += slab_size;
  return slab;
}
#else
// Without the system's mapping the pool stays empty.
constexpr std::uintptr_t made_end = 0;
Slab* carve_slab() { return nullptr; }
#endif

Slab* spare_slabs = nullptr;  // empty slabs kept for any class, linked through next
Slab* kept_empty[class_count] = {};  // per class, the empty slab it may keep

Slab* first_of(std::size_t klass) {
  Slab_head* first = pool.first[klass];
  return first == &no_room ? nullptr : static_cast<Slab*>(first);
}
void set_first(std::size_t klass, Slab* slab) {
  pool.first[klass] = slab ? static_cast<Slab_head*>(slab) : &no_room;
}

void list_slab(Slab* slab) {
  Slab* first = first_of(slab->klass);
  slab->prev = nullptr;
  slab->next = first;
  if (first) first->prev = slab;
  set_first(slab->klass, slab);
  slab->used -= unlisted;
}

void unlist_slab(Slab* slab) {
  if (slab->prev) slab->prev->next = slab->next;
  else set_first(slab->klass, slab->next);
  if (slab->next) slab->next->prev = slab->prev;
  slab->prev = slab->next = nullptr;
  slab->used += unlisted;
}

// The start of the last block of a slab of blocks of `bytes` bytes.
char* last_block(Slab* slab, std::size_t bytes) {
  char* const start = reinterpret_cast<char*>(slab) + slab_head_bytes;
  return start + ((slab_size - slab_head_bytes) / bytes - 1) * bytes;
}

// Puts on the free list of a slab whose list is empty the blocks not yet
// laid out that start in the next page of it, in address order: false when
// every block of the slab has been laid out.  A slab's blocks are laid out
// a page at a time, as they are first needed, so that a run that takes a
// few blocks of a class touches the page or two they lie in, not the
// sixteen pages of the whole slab (a program that makes one small model,
// such as the child that makes one solid, took a quarter of its page
// faults laying out slabs of which it used a few blocks).
bool lay_out_blocks(Slab* slab) {
  char* p = slab->unlaid;
  if (!p) return false;
  const std::size_t bytes = slab->block_bytes;
  char* const last = last_block(slab, bytes);
  const std::uintptr_t page_end = (reinterpret_cast<std::uintptr_t>(p) | (page_bytes - 1)) + 1;
  Free_block* const first = reinterpret_cast<Free_block*>(p);
  while (p < last && reinterpret_cast<std::uintptr_t>(p + bytes) < page_end) {
    reinterpret_cast<Free_block*>(p)->next = reinterpret_cast<Free_block*>(p + bytes);
    p += bytes;
  }
  reinterpret_cast<Free_block*>(p)->next = nullptr;
  slab->unlaid = p < last ? p + bytes : nullptr;
  slab->free = first;
  return true;
}

// An empty slab of a class, from the spare ones or fresh, its blocks to be
// laid out on its free list in address order (lay_out_blocks).  A spare
// slab's own free list is in the order its blocks were freed: a model
// loaded from it again, record after record, reads and writes memory in a
// scattered order, which made the load of a large model a third slower
// than the few steps of laying the list out again.
Slab* new_slab(std::size_t klass) {
  Slab* slab = spare_slabs;
  if (slab) {
    spare_slabs = slab->next;
    spare_bytes -= slab_size;
  } else if (!(slab = carve_slab())) {
    return nullptr;
  }
  count_reserved(slab_size);
  slab->free = nullptr;
  slab->unlaid = reinterpret_cast<char*>(slab) + slab_head_bytes;
  slab->used = unlisted;
  slab->block_bytes = (klass + 1) * class_step;
  slab->klass = klass;
  lay_out_blocks(slab);
  list_slab(slab);
  return slab;
}

// The slab to take a block of a class from: the first of its list, once
// the slabs that ran out of room are off it (a slab that runs out stays
// first until the next take finds it so, which keeps the inline take to
// one test); a slab whose free list is empty lays out its next blocks
// first.
Slab* slab_for(std::size_t klass) {
  Slab* slab = first_of(klass);
  while (slab && !slab->free && !lay_out_blocks(slab)) {
    unlist_slab(slab);
    slab = first_of(klass);
  }
  return slab ? slab : new_slab(klass);
}

void give_back_pooled(void* block) {
  Slab* slab = slab_of(block);
  push_block(slab, block);
  if (!is_listed(slab)) list_slab(slab);
  if (slab->used != 0) return;
  // One empty slab per class is enough to start the next record with;
  // the others are kept for any class.
  Slab*& kept = kept_empty[slab->klass];
  if (kept && kept != slab && kept->used == 0) {
    unlist_slab(slab);
    reserved_bytes -= slab_size;
    spare_bytes += slab_size;
    slab->next = spare_slabs;
    spare_slabs = slab;
  } else {
    kept = slab;
  }
}

// A block of `size` bytes, the fault counter already asked.
void* take(std::size_t size, bool zero) {
  const std::size_t klass = pooled_class(size);
  if (klass < class_count)
    if (Slab* slab = slab_for(klass)) {
      void* block = pop_block(slab, klass);
      if (zero) zero_pooled(block, size, klass);
      return block;
    }
  return take_own(size, zero);
}
}  // namespace

namespace gco_alloc_detail {
void* take_slow(std::size_t size, bool zero) {
  if (fail_now()) return nullptr;
  return take(size, zero);
}

void* calloc_slow(std::size_t count, std::size_t size) {
  if (fail_now()) return nullptr;
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
  return take(bytes, true);
}

void give_back_slow(void* block) {
  if (!block) return;
  if (is_pooled(block)) give_back_pooled(block);
  else give_back_own(block);
}
}  // namespace gco_alloc_detail

void* gco_realloc(void* block, std::size_t size) {
  if (fail_now()) return nullptr;
  if (!block) return take(size, false);
  std::size_t old_payload = 0;
  if (is_pooled(block)) {
    const Slab* slab = slab_of(block);
    if (pooled_class(size) == slab->klass) return block;
    old_payload = slab->block_bytes;
  } else {
    Own_head* head = head_of(block);
    const std::size_t bytes = own_bytes_for(size);
    if (bytes == 0) return nullptr;
    const std::size_t old_bytes = head->bytes;
    if (bytes == old_bytes) return block;
    // A block of its own that stays one is grown in place where it can be.
    if (!head->mapped && (pool.span == 0 || pooled_class(size) >= class_count)) {
      auto* moved = static_cast<Own_head*>(std::realloc(head, bytes));
      if (!moved) return nullptr;
      moved->bytes = bytes;
      reserved_bytes -= old_bytes;
      count_reserved(bytes);
      uncount_live(old_bytes);
      pool.live_bytes += bytes;
      return payload(moved);
    }
    old_payload = old_bytes - head_size;
  }
  void* moved = take(size, false);
  if (!moved) return nullptr;
  std::memcpy(moved, block, size < old_payload ? size : old_payload);
  give_back_slow(block);
  return moved;
}

char* gco_strdup(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(gco_malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void gco_alloc_fail_after(long skip, long count) {
  pool.fault_skip = skip < 0 ? 0 : skip;
  fault_count = count < 1 ? 1 : count;
}

void gco_alloc_faults_off() {
  pool.fault_skip = -1;
  fault_count = 0;
}

int gco_alloc_fault_pending() { return pool.fault_skip >= 0 ? 1 : 0; }

// The blocks of the slabs are counted by their slabs, so that taking and
// freeing one counts nothing more.
long gco_alloc_live() {
  long live = own_blocks;
  for (std::uintptr_t slab = pool.base; slab < made_end; slab += slab_size)
    live += blocks_out(reinterpret_cast<const Slab*>(slab));
  return live;
}

Gco_alloc_stats gco_alloc_stats() {
  const std::size_t live = pool.live_bytes;
  const std::size_t peak = pool.peak_live_bytes > live ? pool.peak_live_bytes : live;
  return {live, peak, reserved_bytes, peak_reserved_bytes, spare_bytes};
}

void gco_alloc_reset_peaks() {
  pool.peak_live_bytes = pool.live_bytes;
  peak_reserved_bytes = reserved_bytes;
}

// This file's macros end with it.
#undef GCO_ALLOC_PASS_THROUGH
#undef GCO_ALLOC_MAPS
