#pragma once
// Scratch space of a record reader: the values a body holds before its
// create operation copies them.  Most bodies hold a few values, which stay
// on the stack; a longer list takes the heap.  Like the std::vector it
// stands for, it is not an allocation of the model (the helper's fault
// counter does not see it).  It holds max(n, 1) values, so that data() is
// never null; they are not zeroed, since the reader reads every one of them
// before it uses any.
#include <cstddef>
#include <memory>

template <class T, std::size_t Local>
class Read_scratch {
 public:
  explicit Read_scratch(std::size_t n) {
    const std::size_t held = n > 0 ? n : 1;
    if (held > Local) {
      heap_ = std::make_unique_for_overwrite<T[]>(held);
      data_ = heap_.get();
    } else {
      data_ = local_;
    }
  }
  Read_scratch(const Read_scratch&) = delete;
  Read_scratch& operator=(const Read_scratch&) = delete;

  T* data() { return data_; }
  T& operator[](std::size_t k) { return data_[k]; }

 private:
  T local_[Local];
  std::unique_ptr<T[]> heap_;
  T* data_;
};
