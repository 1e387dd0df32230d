#pragma once
// The solids the CATIA V4 writer's preparation is tried on, placed apart in
// one block: the cube, the capped cylinder, the seamed sphere and the torus
// of brep_fixtures.h, each moved along x so that no two boxes meet.  The
// same block is shipped as tests/data/prep_solids.gco (ASCII form); a test
// compares it byte for byte with a fresh write (GCV_WRITE_SAMPLES=1 writes
// the file anew).

#include <string>
#include <vector>

#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

// One solid of the fixture: its ids in the block, its exact volume and its
// surface area.
struct Prep_solid {
  const char* name;
  Brep_fixture_ids ids;
  double volume;
  double area;
};

// The sizes and the offsets along x of the four solids.
constexpr double kPrepCubeSize = 10.0;
constexpr double kPrepCylinderRadius = 2.0, kPrepCylinderHeight = 5.0;
constexpr double kPrepSphereRadius = 3.0;
constexpr double kPrepTorusMajor = 5.0, kPrepTorusMinor = 1.5;
constexpr double kPrepOffsets[4] = {0.0, 30.0, 50.0, 70.0};

// Appends the four solids (cube, cylinder, sphere, torus, in this order) to
// the block; their ids, volumes and areas in the same order.
std::vector<Prep_solid> add_prep_solids(Test_block& block);

// Moves the entities of slots first .. end - 1 (points of vertices and
// curves, surfaces; faces keep their (u, v) curves) by the translation.
void translate_brep_slots(Test_block& block, int first, int end, const double translation[3]);

// Where the shipped file lies (the test programs know the data folder).
#ifdef GCV_TEST_DATA_DIR
inline std::string prep_solids_sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/prep_solids.gco"; }
#endif
