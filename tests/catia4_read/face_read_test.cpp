// Faces of CATIA V4 model files read into B-rep entities: whole faces read
// alone through the single-face reader, checked for consistency.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/reader/faces/face_read.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4_face_builder.h"
#include "tests/support/catia4_read_fixture.h"

namespace {

using c4test::Face_builder;
using c4test::Form;
using c4test::Model_builder;
using c4test::uv_line;

class Face_read_test : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    finish_model_read(nullptr);
    Catia4_model_read_test::TearDown();
  }
  // Writes and opens the model; gco_ids sized for its elements.
  void open(const Model_builder& b, const std::string& name = "faces.model") {
    const std::string path = temp_path(name);
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    gco_ids.assign(static_cast<size_t>(catia4_reader_state().data_end) + 1, -1);
  }
  int element(const Model_builder& b, int handle) const { return b.data_pointer(handle); }

  template <typename T>
  T* record(int id) {
    return static_cast<T*>(block[id].entity);
  }
  int type(int id) { return block[id].header != nullptr ? block[id].header->entity_type : 0; }

  std::vector<int> gco_ids;
  Test_block block{64};
};

// A square of side 10 on the plane z = 1: four straight edges, each with
// its own line, the loop counter-clockwise in (u, v).
struct Square {
  int plane, face;
  std::vector<int> edges;
};
Square add_square(Model_builder& m, bool clockwise = false) {
  Face_builder f(m);
  Square s;
  s.plane = f.add_plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const double c[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    const int a = clockwise ? 4 - k : k, b = clockwise ? 3 - k : k + 1;
    const int line = f.add_line_curve({c[a][0], c[a][1], 1}, {c[b][0], c[b][1], 1});
    s.edges.push_back(f.add_edge(s.plane, {uv_line(c[a][0], c[a][1], c[b][0], c[b][1])}, line));
  }
  s.face = f.add_face({s.edges});
  return s;
}

TEST_F(Face_read_test, APlaneSquareBecomesAnOpenSolidOfOneFace) {
  for (Form form : {Form::aix, Form::mvs}) {
    SCOPED_TRACE(form == Form::aix ? "aix" : "mvs");
    Model_builder m(form);
    const Square sq = add_square(m);
    open(m);
    int ngco = 1;
    block.block()->num_ents = 1;
    ASSERT_EQ(read_single_face(1, element(m, sq.face), 0, 0, gco_ids, *block.block(), ngco), 0) << progress_text();
    ASSERT_EQ(type(1), GCO_OPENSOL);
    const int face = record<BREPSOL>(1)->faceid[0];
    ASSERT_EQ(type(face), GCO_FACE);
    const FACE* f = record<FACE>(face);
    EXPECT_EQ(f->ndom, 1);
    EXPECT_EQ(f->nedges[0], 4);
    EXPECT_EQ(f->solid, 1);
    EXPECT_EQ(type(f->surfid), GCO_PLANE);
    // The vertices follow the face directly.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(type(face + k), GCO_VERTEX);
    EXPECT_EQ(ngco, face + 5);
    EXPECT_EQ(gco_ids[static_cast<size_t>(element(m, sq.face))], 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f->direction[k], 1);
    const auto faults = check_brep_consistency(block.block(), 1, 1e-6, 1e-9);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    finish_model_read(nullptr);
    for (int id = 1; id < block.count(); ++id) clear_face_slot(*block.block(), id);
    block.block()->num_ents = 1;
    item_start = 0;
  }
}

}  // namespace
