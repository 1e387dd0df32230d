#pragma once
// The allocator of the store's table nodes (an object under its tag, the
// users of a tag): a node is one small block of a fixed size, taken from
// slabs of blocks of that size (64 KiB each, aligned to their size), so
// that the many nodes of a large model cost neither a call into the C
// library each nor its search of its free lists.  A slab whose blocks are
// all given back (a part closed) is empty again and starts over from its
// first block, for any size: the nodes of the next model lie in the order
// they are made, as in a fresh process, not scattered over the memory the
// last one left.  The slabs stay for the next nodes of any store of the
// process; a thread keeps its own slabs (a block freed by another thread
// joins that one's lists and is taken by it first; the slabs of a thread
// that ends are not taken again).
// Arrays (the tables' buckets) go to the C library as before; so does every
// block in builds with the address sanitizer, which then sees each node.

#include <cstddef>
#include <memory>

namespace store_pool {

// Blocks are a multiple of this size, up to the largest pooled.
constexpr std::size_t GRAIN = 16;
constexpr std::size_t LARGEST = 128;

// A block of `size` bytes (a multiple of GRAIN, at most LARGEST); throws
// std::bad_alloc when no memory is left.
void* take(std::size_t size);
// Gives back a block taken with the same size.
void give(void* block, std::size_t size) noexcept;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif
#else
constexpr bool POOLED = true;
#endif

}  // namespace store_pool

template <class T>
struct Store_node_allocator {
  using value_type = T;

  Store_node_allocator() noexcept = default;
  template <class U>
  Store_node_allocator(const Store_node_allocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (pooled(n)) return static_cast<T*>(store_pool::take(block_size()));
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (pooled(n)) store_pool::give(p, block_size());
    else std::allocator<T>{}.deallocate(p, n);
  }

  template <class U>
  bool operator==(const Store_node_allocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr bool pooled(std::size_t n) {
    return store_pool::POOLED && n == 1 && sizeof(T) <= store_pool::LARGEST &&
           alignof(T) <= store_pool::GRAIN;
  }
  static constexpr std::size_t block_size() {
    return (sizeof(T) + store_pool::GRAIN - 1) / store_pool::GRAIN * store_pool::GRAIN;
  }
};
