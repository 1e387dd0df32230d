// Faces of CATIA V4 model files read into B-rep entities: whole faces read
// alone through the single-face reader, checked for consistency.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/faces/face_read.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/structure.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_face_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Face_builder;
using c4test::Form;
using c4test::Element;
using c4test::Model_builder;
using c4test::uv_line;

// Writes models with plane, disc and bilinear-patch faces, reads the faces and checks the entities
// made, then runs a consistency check over the solid or the face. The builders return element
// handles: element() turns one into a data pointer, gco_ids turns that into a block id, and
// record() gives the entity in that slot. open() has to run before a read because it sizes
// gco_ids, and ngco must start at the first free slot. Tests that read several models finish the
// read, clear the slots from 1 up and set num_ents back to 1 in between.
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
    // Ids are looked up by data pointer, so the table spans the whole data area; refilling it with
    // -1 also drops the mappings of an earlier model.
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
    // c repeats its first corner as c[4]. Clockwise walks the list backwards: k = 0 gives a = 4
    // and b = 3, the side from (0, 0) to (0, 10), and k = 3 ends at c[0].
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
    // The face takes one slot and its vertices four, so the next free id is face + 5; the surface,
    // lines and edges lie below the face.
    EXPECT_EQ(ngco, face + 5);
    EXPECT_EQ(gco_ids[static_cast<size_t>(element(m, sq.face))], 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f->direction[k], 1);
    const auto faults = check_brep_consistency(block.block(), 1, 1e-6, 1e-9);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    finish_model_read(nullptr);
    // The second pass reads into slot 1 again, so what the first left must go: the read is closed
    // first, then the slots are cleared and the counters reset.
    for (int id = 1; id < block.count(); ++id) clear_face_slot(*block.block(), id);
    block.block()->num_ents = 1;
    item_start = 0;
  }
}

// A circle of radius 5 about (5, 5) on the plane z = 1 bounding a face by
// one edge, whose (u, v) curve is the inscribed diamond of four segments.
struct Disc {
  int face;
};
Disc add_disc(Model_builder& m, bool clockwise) {
  Face_builder f(m);
  const int plane = f.add_plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const double two_pi = 2 * 3.14159265358979323846;
  const int circle = m.add_conic({0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 5, 5, 5, 0, 0, two_pi}, "*CIR1");
  std::vector<c4test::Uv_segment> diamond;
  // The corners are the circle's points at 0, 90, 180 and 270 degrees, so the chain starts where
  // the circle does, at (10, 5). Between corners the chords run inside the circle: the (u, v)
  // curve meets the circle only at these four points.
  const double q[5][2] = {{10, 5}, {5, 10}, {0, 5}, {5, 0}, {10, 5}};
  for (int k = 0; k < 4; ++k) {
    const int a = clockwise ? 4 - k : k, b = clockwise ? 3 - k : k + 1;
    diamond.push_back(uv_line(q[a][0], q[a][1], q[b][0], q[b][1]));
  }
  const int edge = f.add_edge(plane, diamond, circle);
  return Disc{f.add_face({{edge}})};
}

TEST_F(Face_read_test, ASingleEdgeLoopIsSplitIntoTwoEdges) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    Model_builder m;
    const Disc d = add_disc(m, clockwise);
    open(m);
    int ngco = 1;
    block.block()->num_ents = 1;
    ASSERT_EQ(read_single_face(1, element(m, d.face), 0, 0, gco_ids, *block.block(), ngco), 0) << progress_text();
    ASSERT_EQ(type(1), GCO_OPENSOL);
    const int face = record<BREPSOL>(1)->faceid[0];
    const FACE* f = record<FACE>(face);
    ASSERT_EQ(f->ndom, 1);
    ASSERT_EQ(f->nedges[0], 2);
    const int expected = clockwise ? -1 : 1;
    EXPECT_EQ(f->direction[0], expected);
    EXPECT_EQ(f->direction[1], expected);
    // Two edges, two vertices: the circle's start and its half-way point.
    const EDGE* e0 = record<EDGE>(f->edgeptr[0]);
    const EDGE* e1 = record<EDGE>(f->edgeptr[1]);
    EXPECT_NE(e0->curvid, e1->curvid);
    const int v0 = e0->vertid[0], v1 = e0->vertid[1];
    EXPECT_NE(v0, v1);
    // The second half runs back from the split point to the start, so the two edges share both
    // vertices and close the loop.
    EXPECT_EQ(e1->vertid[0], v1);
    EXPECT_EQ(e1->vertid[1], v0);
    const auto faults = check_brep_consistency(block.block(), 1, 1e-6, 1e-6);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
    double halfway[3] = {0, 5, 1};
    const VERTEX* split = record<VERTEX>(v1);
    const VERTEX* start = record<VERTEX>(v0);
    // Whichever vertex has x = 0 is taken as the half-way point, so the check holds from either
    // end of the first edge; on the circle that is (0, 5), half a turn from the start (10, 5).
    const VERTEX* at_half = std::fabs(split->org[0]) < 1e-9 ? split : start;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(at_half->org[k], halfway[k], 1e-9);
    finish_model_read(nullptr);
    for (int id = 1; id < block.count(); ++id) clear_face_slot(*block.block(), id);
    block.block()->num_ents = 1;
  }
}

TEST_F(Face_read_test, AnEdgeWithoutCurveTakesTheCurveMadeForItsTwin) {
  Model_builder m;
  Face_builder f(m);
  const int plane = f.add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto straight = [&](double ua, double va, double ub, double vb, bool own_curve) {
    const int line = own_curve ? f.add_line_curve({ua, va, 0}, {ub, vb, 0}) : -1;
    return f.add_edge(plane, {uv_line(ua, va, ub, vb)}, line);
  };
  // Two squares side by side; the edge at u = 10 has no curve in either face.
  const int a_shared = straight(10, 0, 10, 10, false);
  const int a = f.add_face({{straight(0, 0, 10, 0, true), a_shared, straight(10, 10, 0, 10, true),
                             straight(0, 10, 0, 0, true)}});
  const int b_shared = straight(10, 10, 10, 0, false);
  const int b = f.add_face({{straight(10, 0, 20, 0, true), straight(20, 0, 20, 10, true),
                             straight(20, 10, 10, 10, true), b_shared}});
  // The ring links the two edges at u = 10 as twins, though they run in opposite senses: up in the
  // first face and down in the second.
  f.ring({a_shared, b_shared});
  open(m);
  item_start = 1;
  // Slot 1 is left free, so the faces' entities start at 2. Both reads share gco_ids, ngco and the
  // block, so the curve made during the first is there for the second to use.
  int ngco = 2;
  block.block()->num_ents = 2;
  Face_mass_properties props;
  ASSERT_EQ(RD_face_CATIA(1, element(m, a), 0, 0, 1, gco_ids, *block.block(), ngco, props), 0) << progress_text();
  ASSERT_EQ(RD_face_CATIA(1, element(m, b), 0, 0, 1, gco_ids, *block.block(), ngco, props), 0) << progress_text();
  // Read this way, an element maps to the face itself, not to a solid. The shared edge was listed
  // second in face a and last in face b, hence the places 1 and 3 below.
  const int fa = gco_ids[static_cast<size_t>(element(m, a))], fb = gco_ids[static_cast<size_t>(element(m, b))];
  const EDGE* ea = record<EDGE>(record<FACE>(fa)->edgeptr[1]);
  const EDGE* eb = record<EDGE>(record<FACE>(fb)->edgeptr[3]);
  ASSERT_GT(ea->curvid, 0);
  EXPECT_EQ(eb->curvid, ea->curvid);
  // The curve made from the (u, v) curve is marked as made by the reader.
  const ATTRIBUTES* at = block[ea->curvid].attributes;
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->items[0].code, 12407);
  for (int id : {fa, fb}) {
    const auto faults = check_face_consistency(block.block(), id);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
  finish_model_read(nullptr);
  for (int id = 1; id < block.count(); ++id) clear_face_slot(*block.block(), id);
}

TEST_F(Face_read_test, DeclaredEdgeCountsThatDisagreeWithTheReferences) {
  struct Case {
    std::vector<int> declared;
    int result;
  };
  // Four edges are referenced. With one loop they can only belong to it, so a declared 5 is
  // reported and the face still reads. With 3 and 2 declared, nothing tells which loop is one
  // short, and the face is given up with -100.
  for (const Case& c : {Case{{5}, 0}, Case{{3, 2}, -100}}) {
    SCOPED_TRACE(c.declared.size());
    Model_builder m;
    Face_builder f(m);
    const int plane = f.add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const double q[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    std::vector<int> edges;
    for (int k = 0; k < 4; ++k)
      edges.push_back(f.add_edge(plane, {uv_line(q[k][0], q[k][1], q[k + 1][0], q[k + 1][1])},
                                 f.add_line_curve({q[k][0], q[k][1], 0}, {q[k + 1][0], q[k + 1][1], 0})));
    const int face = f.add_face({edges}, "*FAC1", c.declared);
    open(m);
    open_progress();
    int ngco = 1;
    block.block()->num_ents = 1;
    EXPECT_EQ(read_single_face(1, element(m, face), 0, 0, gco_ids, *block.block(), ngco), c.result);
    EXPECT_NE(progress_text().find("edge count not consistent"), std::string::npos);
    if (c.result != 0) {
      // The surface and the lines stay, moved down from the solid's slot.
      EXPECT_EQ(type(1), GCO_PLANE);
      EXPECT_EQ(block[1].header->usage, 'n');
      for (int k = 2; k < ngco; ++k) EXPECT_EQ(type(k), GCO_STRING);
      // The plane in slot 1 and the four lines in 2 to 5 leave 6 as the next free slot.
      EXPECT_EQ(ngco, 6);
    }
    finish_model_read(nullptr);
    for (int id = 1; id < block.count(); ++id) clear_face_slot(*block.block(), id);
    block.block()->num_ents = 1;
  }
}

TEST_F(Face_read_test, ASingleFaceGrowsTheBlockAndLoadsBackEqualFromBothForms) {
  Model_builder m;
  const Disc d = add_disc(m, false);
  open(m);
  // A block of two slots must grow while the face is read.
  Test_block small(2);
  small.add(GCO_DESIGN, create_design(900, "faces", 'a', 1000, 2000, 1.0));
  int ngco = 1;
  ASSERT_EQ(read_single_face(1, element(m, d.face), 0, 0, gco_ids, *small.block(), ngco), 0) << progress_text();
  ASSERT_GE(small.block()->n_alloc, ngco);
  EXPECT_EQ(small.block()->num_ents, ngco);
  const auto faults = check_brep_consistency(small.block(), 1);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
  for (int form : {0, 1}) {
    SCOPED_TRACE(form);
    Loaded_block loaded;
    // Both file forms are loaded back and compared with the block in memory, so a link lost in
    // writing or loading would show as a difference or a fault.
    ASSERT_EQ(write_and_load(small, form, temp_path(form ? "face.asc.gco" : "face.bin.gco"), loaded), small.count());
    Differences diffs;
    compare_blocks(*small.block(), *loaded.block(), diffs);
    EXPECT_TRUE(diffs.list().empty()) << diffs.joined();
    const auto loaded_faults = check_brep_consistency(loaded.block(), 1);
    EXPECT_TRUE(loaded_faults.empty()) << join_faults(loaded_faults);
  }
}

TEST_F(Face_read_test, AnEdgeAlongACollapsedSideIsNullAndTheLoopClosesAcrossTheApex) {
  Model_builder m;
  Face_builder f(m);
  // One bilinear patch x = 10 v - 10 u v, y = 10 u v: the side v = 0 is the
  // apex at the origin.
  c4test::Power_patch patch;
  // With cu = cv = 2 the four coefficients belong to 1, u, v and u v in that order, so x = {0, 0,
  // 10, -10} is 10 v - 10 u v. At v = 0 both x and y vanish whatever u is.
  patch.cu = patch.cv = 2;
  patch.x = {0, 0, 10, -10};
  patch.y = {0, 0, 0, 10};
  patch.z = {0, 0, 0, 0};
  Element surface_element;
  surface_element.type = 5;
  const std::vector<double> net = c4test::surface_record(Form::aix, 1, 1, {patch});
  const auto* bytes = reinterpret_cast<const unsigned char*>(net.data());
  surface_element.subs = {c4test::Sub_record{2, c4test::Payload().raw({bytes, bytes + net.size() * 8})}};
  const int surface = m.add_element(surface_element);
  auto edge = [&](double ua, double va, double ub, double vb, std::vector<double> a, std::vector<double> b) {
    return f.add_edge(surface, {uv_line(ua, va, ub, vb)}, f.add_line_curve(a, b));
  };
  // Each line is the patch's image of its (u, v) side. At u = 1, x = 0 and y = 10 v, so e1 runs
  // from the origin to (0, 10, 0); along v = 1, e2 goes on to (10, 0, 0), and along u = 0, e3
  // returns to the origin.
  const int e1 = edge(1, 0, 1, 1, {0, 0, 0}, {0, 10, 0});
  const int e2 = edge(1, 1, 0, 1, {0, 10, 0}, {10, 0, 0});
  const int e3 = edge(0, 1, 0, 0, {10, 0, 0}, {0, 0, 0});
  // This edge gets no curve: in space the side is one point, though in (u, v) it has length 1 and
  // closes the loop from (0, 0) to (1, 0).
  const int apex = f.add_edge(surface, {uv_line(0, 0, 1, 0)});
  const int face = f.add_face({{e1, e2, e3, apex}});
  open(m);
  open_progress();
  int ngco = 1;
  block.block()->num_ents = 1;
  ASSERT_EQ(read_single_face(1, element(m, face), 0, 0, gco_ids, *block.block(), ngco), 0) << progress_text();
  const int fid = record<BREPSOL>(1)->faceid[0];
  const FACE* fr = record<FACE>(fid);
  ASSERT_EQ(fr->nedges[0], 4);
  int edges = 0, gaps = 0;
  // The conditional picks the counter to raise: a positive edgeptr is a real edge, and any other
  // value counts as a gap, the segment that keeps the loop closed in (u, v) where the null edge
  // was.
  for (int k = 0; k < 4; ++k) (fr->edgeptr[k] > 0 ? edges : gaps) += 1;
  EXPECT_EQ(edges, 3);
  EXPECT_EQ(gaps, 1);
  EXPECT_EQ(type(fr->surfid), GCO_PSURFACE);
  // The null edge's slot is blanked and its element no longer mapped.
  EXPECT_EQ(gco_ids[static_cast<size_t>(element(m, apex))], -1);
  const auto faults = check_brep_consistency(block.block(), 1, 1e-6, 1e-6);
  EXPECT_TRUE(faults.empty()) << join_faults(faults);
}

}  // namespace
