#pragma once
// Product structure of the GCO to Parasolid writer: every detail a ditto
// places made into kernel bodies once per scale (a cache of the details
// made), kept in a kernel list, and placed once per ditto, as transformed
// copies of the bodies, or in assembly mode (`ps_assy`) as kernel
// sub-assemblies named after the detail.  Dittos nest to any depth the data
// has; the copies are limited to 20 levels, and a detail that places
// itself fails as a failed detail.

#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

// One ditto whose detail yielded a body list.  Rows of top-level dittos
// wait with done 0 for their placement; rows of nested dittos keep done 1
// and serve the lookup of nested lists.
struct Ditto_row {
  int list = 0;
  int gco_id = 0;
  int transform = 0;
  int done = 1;
};

// One detail made at one scale: its list (-1 when it failed) and size.
struct Detail_cache_row {
  int detail = 0;
  int list = 0;
  double scale = 1;
  long long size = 0;
};

// Writes one member entity that is not a ditto: 0 with its bodies and
// label, or the writer's failure.
using Detail_member_writer = std::function<int(int id, std::vector<int>& bodies, const char** label)>;

struct Detail_state {
  std::vector<Ditto_row> rows;
  std::vector<Detail_cache_row> cache;
  Detail_member_writer write_member;
  std::vector<int> open;  // details being made, outermost first
};

// The bodies of the ditto's detail at the accumulated scale and parent
// matrix (3 x 3, row by row: the images of the axes), their kernel list
// and the ditto's kernel transform: 0 or -1.  A detail without members
// gives list 0.
int create_detail_bodies(GCO_block_struct* block, int ditto_id, double scale, const double parent[9], int* list,
                         int* transform, Detail_state& state, long long* size);

// The kernel transform of twelve values (the images of the x, y and z
// axes, then the translation in model units): 0 or -1.  The axes must be
// pairwise orthogonal within 1e-6; they are made exactly orthonormal.
int create_ps_transform(const double values[12], int* transform);

// Default placement: each waiting row's list copied with its transforms
// into the assembly (instances counted); every row's list and transform
// deleted afterwards.  0 or the last kernel error.
int copy_ditto_instances(Detail_state& state, int assembly, int* instances, GCO_block_struct* block);
// The row's list copied at the depth with the transform stack into the
// assembly: 0 or an error.
int copy_ditto_list(Detail_state& state, std::size_t row, int depth, std::vector<int>& stack, int assembly);
// Assembly mode: each waiting row's detail as a named sub-assembly (one
// per list) placed with the row's transform.  0 or -1.
int add_detail_instances(Detail_state& state, int assembly, int* instances, GCO_block_struct* block);

// The names of a ditto's placement: the detail's TAG text, followed by
// "_%.6g" of factor x scale when that differs from 1 by more than 1e-7,
// and the ditto's own TAG text (empty when it has none).  The writer names
// its sub-assemblies with factor 1 and scale 1.
void detail_instance_name(GCO_block_struct* block, int ditto_id, double factor, double scale,
                          std::string& detail_name, std::string& ditto_name);

// The difference of the kernel's output statistics 13204 and 13205: the
// size of what the session holds for its transmit.
long long ps_statistics_size();
