#pragma once
// Scratch space of a record reader: the values a body holds before its
// create operation copies them.  Most bodies hold a few values, which stay
// on the stack; a longer list takes the heap.  Like the std::vector it
// stands for, it is not an allocation of the model (the helper's fault
// counter does not see it) and its first max(n, 1) values start at zero,
// so that data() is never null.
#include <algorithm>
#include <cstddef>
#include <vector>

template <class T, std::size_t Local>
class Read_scratch {
 public:
  explicit Read_scratch(std::size_t n) {
    const std::size_t held = n > 0 ? n : 1;
    if (held > Local) {
      heap_.assign(held, T{});
      data_ = heap_.data();
    } else {
      std::fill_n(local_, held, T{});
      data_ = local_;
    }
  }
  Read_scratch(const Read_scratch&) = delete;
  Read_scratch& operator=(const Read_scratch&) = delete;

  T* data() { return data_; }
  T& operator[](std::size_t k) { return data_[k]; }

 private:
  T local_[Local];
  std::vector<T> heap_;
  T* data_;
};
