// Sorted integer pairs and their search.
#include "geometry/eval/sorted_int_pairs.h"

#include "gco/model/gco_block.h"

void sort_int_pairs(int* keys, int* companions, int count) {
  if (!keys || !companions || count < 2) return;
  // Bubble passes: only strictly smaller later keys move, so equal keys keep
  // their order; a pass without a swap ends the sort.
  for (int pass = 0; pass < count; ++pass) {
    bool swapped = false;
    for (int i = 0; i + 1 < count - pass; ++i)
      if (keys[i + 1] < keys[i]) {
        swap_ints(keys[i], keys[i + 1]);
        swap_ints(companions[i], companions[i + 1]);
        swapped = true;
      }
    if (!swapped) break;
  }
}

int find_int_sorted(int value, const int* values, int count, int* index) {
  if (!values || count < 1 || !index) return -1;
  if (value == values[0]) {
    *index = 0;
    return 0;
  }
  if (value == values[count - 1]) {
    *index = count - 1;
    return 0;
  }
  if (value < values[0] || value > values[count - 1]) return -1;
  int low = 0, high = count - 1;
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    if (values[middle] == value) {
      *index = middle;
      return 0;
    }
    if (value < values[middle]) high = middle;
    else low = middle;
  }
  return -1;
}
