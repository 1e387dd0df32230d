// Writes the seed files of the .gco fuzz target from the tests' own
// fixtures: the whole-model block (a record of every writable type) in both
// forms, and one small block per record family in both forms, each with a
// DESIGN entity first as every read leg makes it.  scripts/fuzz runs it into
// the campaign's working corpus; the hand-written older-version files of
// tests/data/ are added beside them there.
//
//   gco_seed_writer <folder>
#include <cstdio>
#include <functional>
#include <string>

#include "gco/file/gco_file.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/feature_samples.h"
#include "tests/support/topology_records.h"

namespace {

void design(Test_block& b) {
  const int id = b.add(GCO_DESIGN, create_design(900, "seed model", 'a', 1000, 2000, 25.4));
  b.add_text(id, 30317, "CAD_SOURCE", "gco");
}

void curves(Test_block& b) {
  for (const curve_fixtures::Curve_case& c : curve_fixtures::curve_cases()) b.add(c.type, c.record);
}

void structure(Test_block& b) {
  b.add(GCO_DETAIL, create_detail(2700, 2, (const int[]){1, 2}));
  b.add(GCO_GROUP, create_detail(2701, 1, (const int[]){3}));
  const double placement[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  b.add(GCO_DITTO, create_ditto(2710, b.count() - 2, 2.0, placement));
}

void topology(Test_block& b) {
  for (const topology_fixtures::Sample& s : topology_fixtures::samples()) b.add(s.type, s.make());
}

void cube(Test_block& b) { add_cube_brep(b); }

void primitives(Test_block& b) {
  for (int prim_type = 1; prim_type <= 31; ++prim_type)
    if (PRIMSOL* psol = sample_psol(prim_type)) b.add(GCO_PRIMSOL, psol);
}

void drawing(Test_block& b) {
  b.add(GCO_DRAWING, build_drawing());
  b.add(GCO_VIEW, build_view());
  b.add(GCO_ESPACE, build_espace());
  b.add(GCO_VIEW_3D, build_view_3d());
}

void annotations(Test_block& b) {
  b.add(GCO_TEXT, build_text("first line", "second line"));
  b.add(GCO_X_HATCH, build_xhatch());
  b.add(GCO_DIMENSION, build_dimension());
  b.add(GCO_DIMENSION2, build_dimension2());
}

void attributes(Test_block& b) {
  const int id = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  b.add_ints(id, 40001, "INTS", {1, -2, 3});
  b.add_reals(id, 40002, "REALS", {0.5, -1e300, 3.25});
  b.add_text(id, 40003, "TEXT", "a text");
  b.add_view_mask(id, 12, {3, 7});
  b.set_relations(id, {{'p', 5, 0}, {'c', 6, 0}});
}

void whole(Test_block& b) {
  curves(b);
  structure(b);
  topology(b);
  primitives(b);
  drawing(b);
  annotations(b);
}

int write(const std::string& folder, const char* name, const std::function<void(Test_block&)>& fill) {
  int failures = 0;
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    Test_block block;
    design(block);
    fill(block);
    const std::string path =
        folder + "/seed_" + name + (form == GCO_FORM_ASCII ? "_ascii" : "_binary") + ".gco";
    if (put_gco(path.c_str(), form, block.slots(), block.count()) != 0) {
      std::fprintf(stderr, "gco_seed_writer: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gco_seed_writer <folder>\n");
    return 2;
  }
  reset_run_state();
  run_settings.quiet = 1;
  const std::string folder = argv[1];
  int failures = 0;
  failures += write(folder, "whole_model", whole);
  failures += write(folder, "curves", curves);
  failures += write(folder, "structure", structure);
  failures += write(folder, "topology", topology);
  failures += write(folder, "cube_brep", cube);
  failures += write(folder, "primitives", primitives);
  failures += write(folder, "drawing", drawing);
  failures += write(folder, "annotations", annotations);
  failures += write(folder, "attributes", attributes);
  return failures == 0 ? 0 : 1;
}
