#pragma once
// The points buffer: an array of points (three reals each) and an array of
// segment records whose content belongs to the caller, each with its
// capacity, a running real value and an integer chosen by the caller.
// Both arrays come from the GCO allocation helper (free them with
// gco_free_and_null).

#include <cstddef>

template <class Segment>
struct Point_buffer {
  double running_value;
  double* points;  // 3 * point_capacity reals
  int point_capacity;
  Segment* segments;  // segment_capacity records
  int segment_capacity;
  int caller_value;
};

// Allocates the two arrays (zero-filled) at the given capacities; when
// either allocation fails, writes "Failure to allocate memory for points
// array\n" and "Continuing with reduced points allocation" on the error
// channel and tries twice more, each time with 80 per cent of both
// capacities.  When the third attempt fails too it writes "Memory
// unavailable for reduced number - terminating\n" and gives -1 with both
// arrays null.  The capacities left are those of the last attempt.
int alloc_point_arrays(double** points, int* point_capacity, void** segments, int* segment_capacity,
                       std::size_t segment_size);

// The points buffer's allocation; 0, or -1 as above.  On success the
// running value is 0.
template <class Segment>
int alloc_point_buffer(Point_buffer<Segment>* buffer, int point_capacity, int segment_capacity,
                       int caller_value) {
  if (!buffer) return -1;
  buffer->point_capacity = point_capacity;
  buffer->segment_capacity = segment_capacity;
  buffer->caller_value = caller_value;
  void* segments = nullptr;
  const int result = alloc_point_arrays(&buffer->points, &buffer->point_capacity, &segments,
                                        &buffer->segment_capacity, sizeof(Segment));
  buffer->segments = static_cast<Segment*>(segments);
  if (result == 0) buffer->running_value = 0.0;
  return result;
}
