// Integers sorted with their names.
#include "geometry/eval/name_sort.h"

#include "gco/model/gco_alloc.h"

// Both copies are taken before either text is freed, because the frees end the texts they are read
// from.
void swap_strings(char** names, int i, int j) {
  char* old_i = names[i] ? gco_strdup(names[i]) : nullptr;
  char* new_i = names[j] ? gco_strdup(names[j]) : nullptr;
  gco_free(names[i]);
  gco_free(names[j]);
  names[i] = new_i;
  names[j] = old_i;
}

void sort_int_array_with_names(int* values, char** names, int count) {
  // Each pass carries the largest remaining value to index end: 3 1 2 becomes 1 2 3 in the first
  // pass, and the second exchanges nothing and stops.
  for (int end = count - 1; end > 0; --end) {
    bool swapped = false;
    for (int i = 0; i < end; ++i) {
      if (values[i] > values[i + 1]) {
        const int t = values[i];
        values[i] = values[i + 1];
        values[i + 1] = t;
        if (names) swap_strings(names, i, i + 1);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}
