// The shipped joined sample of feature mode (prisms with limit planes and
// a trimmed subtraction, a vase, pipes, guided sweeps, instance sets and a
// prism from a sketch with dimensions and constraints): the builder's
// output byte for byte (GCV_WRITE_SAMPLES=1 writes it anew), and gcv_re100
// with "smart" and "mprops" on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/records/sketch_records.h"
#include "nx/writer/features/sketches_ug.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/nx_csg_swept.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/nx/csg_swept.gco"; }

using Csg_swept_sample_test = Nx_geometry_test;

TEST_F(Csg_swept_sample_test, ShippedSampleIsTheBuildersOutput) {
  Test_block b;
  nx_samples::csg_swept_sample(b);
  const std::string built = temp_path("csg.gco");
  ASSERT_EQ(put_gco(built.c_str(), 1, b.slots(), b.count()), 0);
  if (std::getenv("GCV_WRITE_SAMPLES")) fs::copy_file(built, sample_path(), fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(built), read_whole_file(sample_path())) << sample_path() << " differs";
}

// The program with "smart" and "mprops": exit 0 without an ERROR line,
// every CSG solid done, none deviating in volume above 0.0001 %, and the
// sketch made well constrained with every dimension and constraint.
TEST_F(Csg_swept_sample_test, ProgramWritesEverySolidAndTheWellConstrainedSketch) {
  Test_block b;
  const std::vector<nx_samples::Csg_case> cases = nx_samples::csg_swept_sample(b);
  // At the default accuracy: the layer measures the body itself.
  Scoped_env env;
  env.unset("VX_UG_MASS_PROP_ACC");
  std::string progress, written;
  ASSERT_EQ(run_smart_sample(sample_path(), progress, written), 0) << progress;
  EXPECT_EQ(progress.find("ERROR"), std::string::npos) << progress;
  char row[80];
  const int n = static_cast<int>(cases.size());
  std::snprintf(row, sizeof row, "|%7d      |%7d           |%7d        |\n", n, n, 0);
  EXPECT_NE(progress.find(row), std::string::npos) << progress;
  EXPECT_EQ(progress.find("| No "), std::string::npos) << progress;
  const std::vector<double> deviations = volume_deviations(progress);
  EXPECT_EQ(deviations.size(), cases.size()) << progress;
  for (double d : deviations) EXPECT_LE(d, 0.0001) << progress;

  int sketches = 0;
  for (int id = 0; id < b.count(); ++id) {
    if (!b[id].header || b[id].header->entity_type != GCO_SKETCH) continue;
    ++sketches;
    const SKETCH* s = static_cast<const SKETCH*>(b[id].entity);
    const std::string name = sketch_name(b.slots(), id);
    std::string status = "SKETCH ";
    status += name;
    status += " STATUS (2) : Well constrained - 0 constraints required\n";
    EXPECT_NE(progress.find(status), std::string::npos) << progress;
    // "INFO : <n> <what> out of <n> successfully created<end>": all made.
    for (const auto& [n, what, end] : {std::tuple{s->no_of_dim2s, " Dimensions", "\n"},
                                       std::tuple{s->no_of_cons, " Sketch Constraints", " \n"}}) {
      std::string line = "INFO : ";
      line += std::to_string(n);
      line += what;
      line += " out of ";
      line += std::to_string(n);
      line += " successfully created";
      line += end;
      EXPECT_NE(progress.find(line), std::string::npos) << progress;
    }
    EXPECT_GT(s->no_of_dim2s, 0);
    EXPECT_GT(s->no_of_cons, 0);
    // In the written part each dimension's expression is its GCO
    // expression, by name and value.
    std::multiset<std::string> expected, found;
    for (int k = 0; k < s->no_of_dim2s; ++k)
      expected.insert(static_cast<const EXPRESSION*>(b[s->exp_ids[k]].entity)->expression);
    tag_t top = NULL_TAG, sketch = NULL_TAG;
    UF_PART_load_status_t loaded{};
    ASSERT_EQ(UF_PART_open(written.c_str(), &top, &loaded), 0);
    UF_PART_free_load_status(&loaded);
    ASSERT_EQ(UF_SKET_initialize_sketch(name.c_str(), &sketch), 0);
    ASSERT_NE(sketch, NULL_TAG);
    for (tag_t object = NULL_TAG; UF_OBJ_cycle_all(top, &object) == 0 && object != NULL_TAG;) {
      int type = 0, n = 0;
      tag_t expression = NULL_TAG;
      UF_SKET_dim_object_t* objects = nullptr;
      double origin[3];
      if (UF_SKET_read_dimensional_constraint(sketch, object, &type, &expression, &n, &objects, origin) != 0) continue;
      UF_free(objects);
      char* text = nullptr;
      ASSERT_EQ(UF_MODL_ask_exp_tag_string(expression, &text), 0);
      found.insert(text);
      UF_free(text);
    }
    UF_SKET_terminate_sketch();
    EXPECT_EQ(found, expected);
  }
  EXPECT_EQ(sketches, 1);
}

}  // namespace
