// The slabs of the store's node blocks (store_pool.h).
#include "platform/store/store_pool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// How the C library's allocator keeps the memory of a large model, set
// once as the store's code is loaded (not in builds with the address
// sanitizer, whose allocator is its own):
// - the small blocks given back (the arrays of the objects' properties, a
//   text's bytes) are merged with their free neighbours there and then,
//   while those are still at hand, rather than kept on its fast lists to be
//   merged all together at the next large request or large block given
//   back: with a large model closed, that is one pass over every small
//   block of it, scattered over a heap that outgrows the caches, and its
//   cost per object grows with the model;
// - the memory given back stays with the process for the next model (up to
//   `kept_free` of it at the top of the heap), and blocks up to `mapped_from`
//   (a saved text, a file's bytes) come from the heap, not from pages mapped
//   afresh each time: otherwise a model past a few tens of MiB has the
//   system clear and map its pages again at every load and save, and a
//   smaller one does not;
// - the heap grows in steps of `grown_by` (room for addresses only: a page
//   is memory once it is touched), so that each new stretch is advised for
//   large pages (advise_heap) before most of it is touched.
constexpr bool tuned_here = store_pool::POOLED;

// The heap from where its pages are advised for large pages on, and how far
// that advice reaches (under pieces_lock).
std::uintptr_t heap_advised_to = 0;

std::uintptr_t heap_end() {
#if defined(__linux__) && defined(__GLIBC__)
  return reinterpret_cast<std::uintptr_t>(::sbrk(0));
#else
  return 0;
#endif
}

// The heap's pages served as large pages (2 MiB) where the system offers
// them on request (transparent huge pages in "madvise" mode): a large
// model's records fill some hundred MiB of small blocks, and each 4 KiB
// page touched the first time is a fault the system serves, 512 of them for
// one large page.  Advises the stretch the heap has grown by since it last
// did; the pool calls it as it takes a slab, which it does all along the
// work that fills the heap.
void advise_heap() {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if constexpr (tuned_here) {
    constexpr std::uintptr_t page = 4096;
    const std::uintptr_t end = (heap_end() + page - 1) & ~(page - 1);
    if (heap_advised_to == 0 || end <= heap_advised_to) return;
    ::madvise(reinterpret_cast<void*>(heap_advised_to), end - heap_advised_to, MADV_HUGEPAGE);
    heap_advised_to = end;
  }
#endif
}

[[maybe_unused]] const bool c_library_tuned = [] {
#if defined(__GLIBC__)
  constexpr int kept_free = 256 << 20, mapped_from = 32 << 20, grown_by = 32 << 20;
  if constexpr (tuned_here) {
    // The heap as it stands (its first pages already touched) is left as
    // it is; what it grows by from here on is advised.
    heap_advised_to = (heap_end() + 4095) & ~std::uintptr_t{4095};
    return mallopt(M_MXFAST, 0) == 1 && mallopt(M_MMAP_THRESHOLD, mapped_from) == 1 &&
           mallopt(M_TRIM_THRESHOLD, kept_free) == 1 && mallopt(M_TOP_PAD, grown_by) == 1;
  }
#endif
  return false;
}();

constexpr std::size_t SIZES = store_pool::LARGEST / store_pool::GRAIN;
constexpr std::size_t PIECE = std::size_t{64} << 10;  // bytes of a slab, aligned to its size

struct Free_block {
  Free_block* next;
};

// Where a slab is: the one its size is taken from (or full: on no list),
// among the slabs of its size with blocks given back, or empty.
enum class Slab_list : unsigned char { none, partial, empty };

// The head of a slab, at the start of its piece; its blocks follow.
struct Slab {
  std::uint64_t owner = 0;  // the thread whose lists hold it
  Slab* prev = nullptr;
  Slab* next = nullptr;
  Free_block* free = nullptr;  // blocks given back
  char* carve = nullptr;       // the next block never taken since the slab was last empty
  std::size_t size = 0;        // its blocks' size
  std::size_t live = 0;        // blocks taken and not given back
  Slab_list list = Slab_list::none;
};

constexpr std::size_t HEAD = (sizeof(Slab) + store_pool::GRAIN - 1) / store_pool::GRAIN * store_pool::GRAIN;

char* blocks_of(Slab* s) { return reinterpret_cast<char*>(s) + HEAD; }
char* end_of(Slab* s) { return reinterpret_cast<char*>(s) + PIECE; }
Slab* slab_of(void* block) {
  return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t{PIECE} - 1));
}

// The pieces taken from the C library, kept for the life of the process
// (every block of every thread lies in one of them).
std::mutex& pieces_lock() {
  static std::mutex m;
  return m;
}
std::vector<void*>& pieces() {
  static std::vector<void*>* kept = new std::vector<void*>;
  return *kept;
}

Slab* new_slab() {
  void* piece = std::aligned_alloc(PIECE, PIECE);
  if (!piece) throw std::bad_alloc();
  try {
    const std::lock_guard<std::mutex> hold(pieces_lock());
    advise_heap();
    pieces().push_back(piece);
  } catch (...) {
    std::free(piece);
    throw;
  }
  return ::new (piece) Slab;
}

void push(Slab*& head, Slab* s, Slab_list list) {
  s->prev = nullptr;
  s->next = head;
  if (head) head->prev = s;
  head = s;
  s->list = list;
}

void unlink(Slab*& head, Slab* s) {
  if (s->prev) s->prev->next = s->next;
  else head = s->next;
  if (s->next) s->next->prev = s->prev;
  s->prev = s->next = nullptr;
  s->list = Slab_list::none;
}

// A slab whose blocks are all back starts again from its first block, so
// that the next blocks taken from it lie in address order.
void restart(Slab* s) {
  s->free = nullptr;
  s->carve = blocks_of(s);
}

std::uint64_t new_owner() {
  static std::atomic<std::uint64_t> count{0};
  return ++count;
}

// A thread's lists: per size the slab blocks are taken from and the slabs
// with blocks given back, the empty slabs of any size, and per size the
// blocks of other threads' slabs this thread gave back.  Set up without code
// (its number is drawn when its first slab is), so that a take or give
// reaches it in one step, with no check whether it is made yet.
struct Lists {
  std::uint64_t id = 0;  // 0 until the thread owns a slab
  Slab* current[SIZES] = {};
  Slab* partial[SIZES] = {};
  Slab* empty = nullptr;
  Free_block* foreign[SIZES] = {};
};

Lists& lists() {
  thread_local Lists l;
  return l;
}

// The slab to take blocks of size index k from once the current one is
// used up: one with blocks given back, else an empty or a new one.
Slab* next_slab(Lists& l, std::size_t k, std::size_t size) {
  Slab* s = l.partial[k];
  if (s) {
    unlink(l.partial[k], s);
    return s;
  }
  s = l.empty;
  if (s) unlink(l.empty, s);
  else s = new_slab();
  if (l.id == 0) l.id = new_owner();
  s->owner = l.id;
  s->size = size;
  s->live = 0;
  restart(s);
  return s;
}

}  // namespace

void* store_pool::take(std::size_t size) {
  Lists& l = lists();
  const std::size_t k = size / GRAIN - 1;
  if (Free_block* b = l.foreign[k]) {
    l.foreign[k] = b->next;
    return b;
  }
  Slab* s = l.current[k];
  if (!s || (!s->free && end_of(s) - s->carve < static_cast<std::ptrdiff_t>(size))) {
    s = next_slab(l, k, size);
    l.current[k] = s;
  }
  ++s->live;
  if (Free_block* b = s->free) {
    s->free = b->next;
    return b;
  }
  void* block = s->carve;
  s->carve += size;
  return block;
}

void store_pool::give(void* block, std::size_t size) noexcept {
  Lists& l = lists();
  const std::size_t k = size / GRAIN - 1;
  Free_block* b = static_cast<Free_block*>(block);
  Slab* s = slab_of(block);
  if (s->owner != l.id) {
    b->next = l.foreign[k];
    l.foreign[k] = b;
    return;
  }
  b->next = s->free;
  s->free = b;
  if (--s->live == 0) {
    if (s == l.current[k]) {
      restart(s);
      return;
    }
    if (s->list == Slab_list::partial) unlink(l.partial[k], s);
    restart(s);
    push(l.empty, s, Slab_list::empty);
  } else if (s != l.current[k] && s->list == Slab_list::none) {
    push(l.partial[k], s, Slab_list::partial);
  }
}
