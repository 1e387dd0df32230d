// Allocation of the points buffer with its reduced-size retries.
#include "gco/access/point_buffer.h"

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

namespace {
// An array of count elements, or null; no array is needed for a count of 0.
void* allocate(int count, std::size_t size, bool& failed) {
  // A count of zero or less returns null without setting `failed`, so the caller can tell an array
  // that is not needed from one that could not be allocated.
  if (count <= 0) return nullptr;
  void* block = gco_calloc(static_cast<std::size_t>(count), size);
  if (!block) failed = true;
  return block;
}
}  // namespace

int alloc_point_arrays(double** points, int* point_capacity, void** segments, int* segment_capacity,
                       std::size_t segment_size) {
  if (!points || !point_capacity || !segments || !segment_capacity) return -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each retry shrinks the previous attempt's capacities, rounding down: 1000 becomes 800, then
    // 640. The product is formed in long long because four times a large capacity would not fit an
    // int.
    if (attempt > 0) {
      *point_capacity = static_cast<int>(static_cast<long long>(*point_capacity) * 4 / 5);
      *segment_capacity = static_cast<int>(static_cast<long long>(*segment_capacity) * 4 / 5);
    }
    bool failed = false;
    *points = static_cast<double*>(allocate(*point_capacity, 3 * sizeof(double), failed));
    *segments = allocate(*segment_capacity, segment_size, failed);
    if (!failed) return 0;
    // One array may exist although the other failed, so both are released before the next attempt
    // overwrites the pointers.
    gco_free_and_null(*points);
    gco_free_and_null(*segments);
    if (attempt == 0) {
      log_error("Failure to allocate memory for points array\n");
      log_error("Continuing with reduced points allocation");
    }
  }
  log_error("Memory unavailable for reduced number - terminating\n");
  return -1;
}
