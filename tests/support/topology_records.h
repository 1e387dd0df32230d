#pragma once
// Test-only sample records of the topology, facetted, analytic, CSG and
// sketch types: one or more records of every type, made afresh on each
// call, for the body, dispatch and round-trip tests.

#include <functional>
#include <initializer_list>
#include <vector>

struct FACE;
struct FCETSOL;
struct FCETSOL2;
struct CONSTRAINT;

namespace topology_fixtures {

// A new int list (gco_malloc) holding the values.
int* int_list(std::initializer_list<int> values);

// A face of two domains (three uses and one use) on surface 12 of solid
// 30; `curves` of its four uses get a (u, v) edge curve, from the first.
FACE* sample_face(int curves);

// Four points and two facets, one of them with two loops.
FCETSOL* sample_fsol();
// Three points, two facets and `groups` face groups of one facet each.
FCETSOL2* sample_fsol2(int groups);
// A parallel constraint over two lines with help data.
CONSTRAINT* sample_constraint();

struct Sample {
  const char* name;
  int type;  // entity type code of the slot
  std::function<void*()> make;
};

// Every type of the family, some twice (with and without optional parts).
const std::vector<Sample>& samples();
// The sample of that name; fails the test when there is none.
const Sample& sample(const char* name);

}  // namespace topology_fixtures
