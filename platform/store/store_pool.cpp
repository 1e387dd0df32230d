// The free lists of the store's node blocks (store_pool.h).
#include "platform/store/store_pool.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr std::size_t SIZES = store_pool::LARGEST / store_pool::GRAIN;
constexpr std::size_t PIECE = std::size_t{64} << 10;  // bytes carved at a time

struct Free_block {
  Free_block* next;
};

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

void* new_piece() {
  void* piece = std::malloc(PIECE);
  if (!piece) throw std::bad_alloc();
  try {
    const std::lock_guard<std::mutex> hold(pieces_lock());
    pieces().push_back(piece);
  } catch (...) {
    std::free(piece);
    throw;
  }
  return piece;
}

// A thread's lists: the free blocks of each size, and what is left of the
// piece being carved.
struct Lists {
  Free_block* free[SIZES] = {};
  char* carve = nullptr;
  std::size_t left = 0;
};

Lists& lists() {
  thread_local Lists l;
  return l;
}

}  // namespace

void* store_pool::take(std::size_t size) {
  Lists& l = lists();
  const std::size_t k = size / GRAIN - 1;
  if (Free_block* b = l.free[k]) {
    l.free[k] = b->next;
    return b;
  }
  if (l.left < size) {
    // What is left of the piece goes to the lists of the sizes it holds.
    while (l.left >= GRAIN) {
      const std::size_t s = l.left >= LARGEST ? LARGEST : l.left / GRAIN * GRAIN;
      give(l.carve, s);
      l.carve += s;
      l.left -= s;
    }
    l.carve = static_cast<char*>(new_piece());
    l.left = PIECE;
  }
  void* block = l.carve;
  l.carve += size;
  l.left -= size;
  return block;
}

void store_pool::give(void* block, std::size_t size) noexcept {
  Lists& l = lists();
  Free_block* b = static_cast<Free_block*>(block);
  const std::size_t k = size / GRAIN - 1;
  b->next = l.free[k];
  l.free[k] = b;
}
