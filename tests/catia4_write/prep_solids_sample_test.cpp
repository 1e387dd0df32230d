// The shipped block of the preparation's solids: tests/data/prep_solids.gco
// is the .gco writer's output of the fixture, byte for byte
// (GCV_WRITE_SAMPLES=1 writes it anew), and loads back as the four solids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/brep/prep_solids.h"
#include "tests/support/gco_roundtrip.h"

namespace {

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class Prep_solids_sample_test : public Catia4_write_test {};

TEST_F(Prep_solids_sample_test, ShippedFileIsTheWritersOutputOfTheFixture) {
  Test_block b;
  add_prep_solids(b);
  run_settings.units = 1.0;
  const std::string path = temp_path("prep_solids.gco");
  const int quiet = run_settings.quiet;
  run_settings.quiet = 1;
  const int rc = put_gco(path.c_str(), GCO_FORM_ASCII, b.slots(), b.count());
  run_settings.quiet = quiet;
  ASSERT_EQ(rc, 0);
  const std::vector<unsigned char> built = file_bytes(path);
  ASSERT_FALSE(built.empty());
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    std::ofstream out(prep_solids_sample_path(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(built.data()), static_cast<std::streamsize>(built.size()));
  }
  EXPECT_EQ(file_bytes(prep_solids_sample_path()), built) << prep_solids_sample_path() << " differs from the fixture";
}

TEST_F(Prep_solids_sample_test, LoadsAsFourClosedSolidsApart) {
  Loaded_block loaded;
  Test_block b;
  const std::vector<Prep_solid> solids = add_prep_solids(b);
  ASSERT_EQ(load_gco_file(prep_solids_sample_path().c_str(), loaded.block()), b.count());
  ASSERT_EQ(solids.size(), 4u);
  const int faces[4] = {6, 3, 1, 1};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(solids[k].name);
    const HEntity_definition& s = loaded[solids[k].ids.solid];
    ASSERT_EQ(s.header->entity_type, GCO_BREPSOL);
    const auto* rec = static_cast<const BREPSOL*>(s.entity);
    EXPECT_EQ(rec->complet, 0);
    EXPECT_EQ(sum_counts(rec->nfaces, rec->nshells), faces[k]);
    // Every vertex of the solid lies in its own slab of x.
    for (const int v : solids[k].ids.vertices) {
      ASSERT_EQ(loaded[v].header->entity_type, GCO_VERTEX);
      const double x = static_cast<const VERTEX*>(loaded[v].entity)->org[0];
      EXPECT_GT(x, kPrepOffsets[k] - 10.0);
      EXPECT_LT(x, kPrepOffsets[k] + 10.0 + 1e-9);
    }
  }
}

}  // namespace
