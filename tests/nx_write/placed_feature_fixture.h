#pragma once
// The fixture of the placed-feature tests: a GCO block with its DESIGN,
// feature primitives with their feature information, NX blocks, and the
// volumes and boxes of what was made.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "platform/nxopen/api/uf_types.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"

namespace placed {

using V3 = std::array<double, 3>;

// Where a feature stands and what it refers to.
struct Finfo {
  Finfo(V3 at, V3 n, V3 x, std::vector<int> f = {}, std::vector<int> e = {}, std::vector<int> extra = {})
      : location(at), first(n), second(x), faces(std::move(f)), edges(std::move(e)), extra_faces(std::move(extra)) {}
  V3 location;
  V3 first;   // N: the tool axis
  V3 second;  // X: a slot's direction, a pocket's or pad's X side
  std::vector<int> faces;
  std::vector<int> edges;
  std::vector<int> extra_faces;
};
// A new feature information block (the caller frees it).
FEATURE_INFO* make_finfo(const Finfo& f);

double volume_of(const std::vector<tag_t>& bodies);
double volume_of(tag_t body);
// The box of an NX face or body (x, y, z low, then high).
std::array<double, 6> box_of(tag_t object);
// The faces of a body in the kernel's order.
std::vector<tag_t> faces_of(tag_t body);

}  // namespace placed

class Placed_feature_test : public Nx_geometry_test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The NX block from the corner with its sizes: its body (signs 1 to 3
  // act on the body made before).
  tag_t nx_block(placed::V3 corner, placed::V3 sizes, int sign = 0);
  // A PRIMSOL slot of the type holding the record (the block takes it).
  int add_feature(int type, void* record);
  // The face of the body whose box is that one within 1e-6 (NULL_TAG when
  // none is).
  static tag_t face_with_box(tag_t body, const std::array<double, 6>& box);

  Test_block b;
};
