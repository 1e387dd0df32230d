#pragma once
// The facet set the CATIA V4 facetting tests fill: the progress channels
// open, allocation faults off and the set freed after each test, points
// added one by one and a facet's loops read back as point lists.
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/facets/v4_face_facets.h"
#include "tests/support/test_env.h"

class V4_facet_set_test : public Gcv_test {
 protected:
  // `growth`: the set's allocation increment.
  explicit V4_facet_set_test(int growth) { set.growth = growth; }
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    gco_alloc_faults_off();
    free_v4_facet_set(&set);
    Gcv_test::TearDown();
  }
  // A new point of the set: its index, -1 when the set cannot grow.
  int point(double x, double y, double z) {
    if (grow_point_array(&set, 1) != 0) return -1;
    set.points[set.npoints][0] = x;
    set.points[set.npoints][1] = y;
    set.points[set.npoints][2] = z;
    return set.npoints++;
  }
  // Loop `which` of a facet, and all its loops.
  std::vector<int> loop(int facet, int which = 0) const {
    const int* l = set.facets[facet].loops;
    for (int k = 0; k < which; ++k) l += l[0] + 1;
    return std::vector<int>(l + 1, l + 1 + l[0]);
  }
  std::vector<std::vector<int>> loops(int facet) const {
    std::vector<std::vector<int>> out;
    for (int k = 0; k < set.facets[facet].nloops; ++k) out.push_back(loop(facet, k));
    return out;
  }
  v4_facet_set set{0, 0, nullptr, nullptr, 0, 0, 0};
};
