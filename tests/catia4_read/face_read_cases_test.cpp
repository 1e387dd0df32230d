// Faces of CATIA V4 model files that cannot be read whole: an edge on a
// composite curve, a base element that is no surface; and the face-layer
// table of the drafting read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/decode/faces/face_points.h"
#include "catia4/decode/faces/face_read.h"
#include "catia4/decode/faces/face_steps.h"
#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/reader_state.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/catia4/catia4_face_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Element;
using c4test::Face_builder;
using c4test::Model_builder;
using c4test::uv_line;

// Builds small models, mostly around a unit square whose edges or base element can be varied,
// reads one element and checks the return code, the progress text and what is left in the block.
// open() must come before a read, since it opens the model and sizes gco_ids, which maps an
// element's data pointer to its block id, with -1 for none. The block and the face-layer table
// outlive a read, so loops that read twice repeat the clearing done in TearDown.
class Face_read_cases_test : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    finish_model_read(nullptr);
    for (int id = 1; id < block.block()->n_alloc; ++id) clear_face_slot(*block.block(), id);
    clear_face_geom_layers();
    Catia4_model_read_test::TearDown();
  }
  void open(const Model_builder& b) {
    const std::string path = temp_path("cases.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    gco_ids.assign(static_cast<size_t>(catia4_reader_state().data_end) + 1, -1);
    // Slot 0 counts as taken, which is why the reads start with ngco at 1.
    block.block()->num_ents = 1;
  }
  int type(int id) { return block[id].header != nullptr ? block[id].header->entity_type : 0; }
  // The unit square on `surface`; edge k's curve is curves[k] (-1: a line
  // of its own).
  int square(Model_builder& m, int surface, std::vector<int> curves = {-1, -1, -1, -1}, int edge_layer = 0) {
    Face_builder f(m);
    const double q[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    std::vector<int> edges;
    for (int k = 0; k < 4; ++k) {
      // q repeats its first corner so that edge 3 can end at q[4]. A curve passed in is used as it
      // is, whatever its ends; otherwise edge k gets a line from q[k] to q[k + 1].
      const int curve = curves[static_cast<size_t>(k)] >= 0
                            ? curves[static_cast<size_t>(k)]
                            : f.add_line_curve({q[k][0], q[k][1], 0}, {q[k + 1][0], q[k + 1][1], 0});
      edges.push_back(f.add_edge(surface, {uv_line(q[k][0], q[k][1], q[k + 1][0], q[k + 1][1])}, curve));
      m.element(edges.back()).layer = edge_layer;
    }
    return f.add_face({edges});
  }
  std::vector<int> gco_ids;
  Test_block block{32};
};

TEST_F(Face_read_cases_test, AnEdgeOnACompositeCurveAbandonsTheFaceKeepingItsSurface) {
  Model_builder m;
  Face_builder f(m);
  const int plane = f.add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Element composite;
  composite.type = 12;  // a composite curve
  const int c = m.add_element(composite);
  const int face = square(m, plane, {-1, c, -1, -1});
  open(m);
  open_progress();
  int ngco = 1;
  EXPECT_EQ(read_single_face(1, m.data_pointer(face), 0, 0, gco_ids, *block.block(), ngco), -100);
  EXPECT_NE(progress_text().find("has multiple geometric curves - not supported"), std::string::npos);
  // The surface stays, free-standing, moved into the solid's slot.
  EXPECT_EQ(type(1), GCO_PLANE);
  EXPECT_EQ(block[1].header->usage, 'n');
  // Slot 1 was held for the solid until the face failed. ngco ends at 2, just past the moved
  // plane, and the face's own element is left unmapped.
  EXPECT_EQ(ngco, 2);
  EXPECT_EQ(gco_ids[static_cast<size_t>(m.data_pointer(plane))], 1);
  EXPECT_EQ(gco_ids[static_cast<size_t>(m.data_pointer(face))], -1);
}

TEST_F(Face_read_cases_test, ABaseElementThatIsNoSurfaceFailsTheFace) {
  Model_builder m;
  const int curve = m.add_spline_curve({0, 0, 0, 0});
  // A spline curve stands where the surface belongs. The read gives up with -5 and leaves no slot
  // taken, so ngco is still 1.
  const int face = square(m, curve);
  open(m);
  open_progress();
  int ngco = 1;
  EXPECT_EQ(read_single_face(1, m.data_pointer(face), 0, 0, gco_ids, *block.block(), ngco), -5);
  EXPECT_NE(progress_text().find("not plane or surface"), std::string::npos);
  EXPECT_EQ(ngco, 1);
}

TEST_F(Face_read_cases_test, TheFaceLayerTableFillsOnlyWhileDraftsAreRead) {
  for (int drafts : {-1, 2}) {
    SCOPED_TRACE(drafts);
    Model_builder m;
    Face_builder f(m);
    const int plane = f.add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    m.element(plane).layer = 7;
    const int face = square(m, plane, {-1, -1, -1, -1}, 9);
    open(m);
    catia4_masks.draft_setting = drafts;
    int ngco = 1;
    ASSERT_EQ(read_single_face(1, m.data_pointer(face), 0, 0, gco_ids, *block.block(), ngco), 0);
    // The plane is on layer 7 and the four edges are on layer 9, so the table holds 7 and then 9
    // once, not four times. With the setting at -1 it stays empty.
    const std::vector<int> expected = drafts > 0 ? std::vector<int>{7, 9} : std::vector<int>{};
    EXPECT_EQ(face_geom_layers(0), expected);
    finish_model_read(nullptr);
    for (int id = 1; id < block.block()->n_alloc; ++id) clear_face_slot(*block.block(), id);
    clear_face_geom_layers();
    item_start = 0;
  }
  catia4_masks.draft_setting = -1;
}

TEST_F(Face_read_cases_test, APointElementGivesNoDescriptionPoint) {
  Model_builder m;
  const int point = m.add_point(1, 2, 3);
  open(m);
  open_progress();
  // The 9s are a mark: the call fails with -1 and must leave the caller's point as it was.
  double p[3] = {9, 9, 9};
  EXPECT_EQ(read_point_description(1, m.data_pointer(point), p), -1);
  EXPECT_NE(progress_text().find("ERROR : -1 getting description block for pt " +
                                 std::to_string(m.data_pointer(point))),
            std::string::npos);
  EXPECT_EQ(p[0], 9);
}

TEST_F(Face_read_cases_test, AFacesMassPropertiesGoOnTheFaceAndItsOpenSolid) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    Model_builder m;
    Face_builder f(m);
    const int plane = f.add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const int face = square(m, plane);
    if (stored) {
      // Real 1 unused, then the area (in the volume's place), the centre,
      // six reals more and the surface area.
      c4test::Payload p;
      p.f64s({-1, 1.0, 0.5, 0.25, 0.0, 0, 0, 0, 0, 0, 0, 1.0});
      m.element(face).subs.push_back(c4test::Sub_record{13, p});
    }
    open(m);
    open_progress();
    run_settings.mprops = 11295;
    int ngco = 1;
    ASSERT_EQ(read_single_face(1, m.data_pointer(face), 0, 0, gco_ids, *block.block(), ngco), 0);
    // The face element maps to the solid in slot 1, not to the face, so the face id has to come
    // from the solid's list. If the mapping is wrong, fid is -1 and the ASSERT stops the test
    // before an attribute lookup.
    const int fid = gco_ids[static_cast<size_t>(m.data_pointer(face))] == 1
                        ? static_cast<BREPSOL*>(block[1].entity)->faceid[0]
                        : -1;
    ASSERT_GT(fid, 0);
    // Returns the values of the first attribute with code 80001, or an empty list when the entity
    // has none, which is what the pass without a stored record expects.
    auto mprops_of = [&](int id) -> std::vector<double> {
      const ATTRIBUTES* a = block[id].attributes;
      for (int k = 0; a != nullptr && k < a->count; ++k)
        if (a->items[k].code == 80001) {
          std::vector<double> v;
          for (int i = 0; i < a->items[k].nvalues; ++i) v.push_back(a->items[k].values[i].d);
          return v;
        }
      return {};
    };
    if (stored) {
      // Twelve reals went in and five come back: 1.0 twice, then the centre 0.5, 0.25, 0.0. The
      // leading -1 and the six zeros after the centre are not passed on.
      EXPECT_EQ(mprops_of(fid), (std::vector<double>{1.0, 1.0, 0.5, 0.25, 0.0}));
      EXPECT_EQ(mprops_of(1), (std::vector<double>{1.0, 1.0, 0.5, 0.25, 0.0}));
    } else {
      EXPECT_TRUE(mprops_of(fid).empty());
      EXPECT_TRUE(mprops_of(1).empty());
      EXPECT_NE(progress_text().find("Warning: No mass props available for face"), std::string::npos);
    }
    run_settings.mprops = 0;
    finish_model_read(nullptr);
    for (int id = 1; id < block.block()->n_alloc; ++id) clear_face_slot(*block.block(), id);
    item_start = 0;
  }
}

}  // namespace
