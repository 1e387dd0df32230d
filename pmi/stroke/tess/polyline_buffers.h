#pragma once
// The two append-only containers in which the PMI stroking classes return
// their polylines: running polyline end indices as 16-bit values, and point
// coordinates as floats in blocks of 1000.  Both are read back by index.
//
// Layout used by the stroking classes: the short buffer holds a leading 0
// and then, for each polyline, the running count of points after it; the
// float buffer holds x, y pairs.

#include "pmi/stroke/tess/tess_api.h"

class PMI_TESS_API Generic_Short_Buffer {
 public:
  Generic_Short_Buffer();
  ~Generic_Short_Buffer();
  Generic_Short_Buffer(const Generic_Short_Buffer&) = delete;
  Generic_Short_Buffer& operator=(const Generic_Short_Buffer&) = delete;

  // Appends the value: 1, or 0 when the buffer already holds 65,535 values
  // or no node can be had (the buffer is then unchanged).
  int addTo(short value);
  // The value at a 0-based index, sign-extended; -1 past the count.
  int getValue(int index);
  // Replaces the value at a 0-based index: 1, or 0 past the count.
  int setValue(int index, short value);
  unsigned short getCount();

 private:
  struct Node {
    short value;
    Node* next;
  };
  unsigned short count_;
  Node* head_;
  Node* tail_;
};

class PMI_TESS_API Generic_Float_Buffer {
 public:
  struct ListBlock {
    // The entries all -1.0 ("ERROR : Generic_Float_Buffer::ListBlock()
    // malloc failed\n" on standard output when they cannot be had).
    explicit ListBlock(int size);
    ~ListBlock();
    ListBlock(const ListBlock&) = delete;
    ListBlock& operator=(const ListBlock&) = delete;
    float* values;
    ListBlock* next;
    int full;
  };

  Generic_Float_Buffer();
  ~Generic_Float_Buffer();
  Generic_Float_Buffer(const Generic_Float_Buffer&) = delete;
  Generic_Float_Buffer& operator=(const Generic_Float_Buffer&) = delete;

  // Stores the value at index count: 1, or 0 when a needed block cannot be
  // had (the buffer is then unchanged).
  int addTo(float value);
  // The value at an index; -1.0 past the count (as for a stored -1.0).
  float getValue(unsigned index);
  int getCount();

 private:
  int count_;
  int block_size_;
  ListBlock* first_;
};
