#pragma once
// Sequential value writing and reading for the bodies of primitive records
// and their sub-records: each step is skipped once a value has failed, so
// that the first failure ends the body and is the one given back.

#include <climits>
#include <cstddef>

#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"

struct Body_writer {
  gco_stream* stream;
  int status = 0;

  void integer(int value) {
    if (!status) status = put_int(stream, value);
  }
  void real(double value) {
    if (!status) status = put_double(stream, value);
  }
  // A null text is written as an empty one.
  void text(const char* value) {
    if (!status) status = put_chars(stream, value ? value : "");
  }
  void integers(const int* values, int n) {
    for (int i = 0; i < n && !status; ++i) integer(values[i]);
  }
  void reals(const double* values, int n) {
    for (int i = 0; i < n && !status; ++i) real(values[i]);
  }
  // A sub-record writer returning its status.
  template <class Write>
  void sub(Write&& write) {
    if (!status) status = write();
  }
};

// The number of items of a list that can be written: the count when it is
// at least 1 and the items are there, else 0 (which the reader reads back as
// an empty list).
inline int items_to_write(int count, bool items_present) {
  return count > 0 && items_present ? count : 0;
}

struct Body_reader {
  gco_stream* stream;
  int status = 0;

  void integer(int& value) {
    if (!status) status = get_int(stream, &value);
  }
  void real(double& value) {
    if (!status) status = get_double(stream, &value);
  }
  // A new text owned by the caller.
  void text(char*& value) {
    if (!status) status = get_char_string(stream, &value);
  }
  void integers(int* values, int n) {
    for (int i = 0; i < n && !status; ++i) integer(values[i]);
  }
  void reals(double* values, int n) {
    for (int i = 0; i < n && !status; ++i) real(values[i]);
  }
  void texts(char** values, int n) {
    for (int i = 0; i < n && !status; ++i) text(values[i]);
  }
  // A list count, checked against what the rest of the file can hold
  // (each item taking at least `values_per_item` values) before anything is
  // allocated from it.
  void count(int& n, int values_per_item, const char* what) {
    n = 0;
    if (!status) status = get_checked_count(stream, &n, INT_MAX, values_per_item, what);
  }
  // A zero-filled array of n items (null for n below 1); a failed
  // allocation fails the read.
  template <class T>
  T* array(int n) {
    if (status || n < 1) return nullptr;
    T* items = static_cast<T*>(gco_calloc(static_cast<std::size_t>(n), sizeof(T)));
    if (!items) status = -1;
    return items;
  }
  // A sub-record reader returning its status.
  template <class Read>
  void sub(Read&& read) {
    if (!status) status = read();
  }
  bool ok() const { return status == 0; }
};
