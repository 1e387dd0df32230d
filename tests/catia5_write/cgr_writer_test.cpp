// The CGR output of a GCO block, each file read back through the layer's
// CGR reader: which entities are drawn, the representations of solids,
// facetted solids, axis systems and groups, colours and transparency,
// units, and the result codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/write/cgr/cgr_writer.h"
#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/facet_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/visualisation/caa_rep.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/catia5_write/cgr_test_blocks.h"
#include "tests/support/test_env.h"

namespace {

class CgrWriter : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    caa_reset();
    options_.set_default_write_args();
  }
  void TearDown() override {
    if (tree_) tree_->Destroy();
    caa_reset();
    Gcv_test::TearDown();
  }

  // Writes the block and reads the file back (null tree when none).
  int write_and_read(Test_block& block) {
    path_ = temp_path("out.cgr");
    const int result = write_cgr_file(progress_stream(), options_, path_.c_str(), block.block());
    if (tree_) tree_->Destroy();
    tree_ = CATReadCgr(path_.c_str(), 7, 32);
    return result;
  }
  const CATRepList& top() const { return *tree_->GetChildren(); }
  // The faces of the first solid written.
  std::size_t top_size() const { return top()[0]->GetChildren()->size(); }

  catia5_write_args options_;
  std::string path_;
  CAT3DRep* tree_ = nullptr;
};

const CAT3DFaceGP* face_of(const CATRep* rep) {
  return rep && rep->IsAKindOf("CATSurfacicRep") ? static_cast<const CATSurfacicRep*>(rep)->made_face(0) : nullptr;
}

CATGraphicAttributeSet face_set_of(const CATRep* rep) {
  CATGraphicAttributeSet set;
  static_cast<const CATSurfacicRep*>(rep)->GetGeomFaceAttribut(0, set);
  return set;
}

}  // namespace

TEST_F(CgrWriter, EveryDrawableKindComesBackInBlockOrderAndTheRestIsLeftOut) {
  Test_block block;
  const double offset[3] = {1, 2, 3}, mapping[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  add_cgr_part(block, -1, offset, mapping);
  // Not drawn: subordinate, in a drawing, a ditto.
  auto box = make_box_fcetsol({20, 0, 0}, {30, 10, 10});
  add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  add_fcetsol_copy(block, *box, Slot_spec{.realm = 'd'});
  block.add(GCO_DITTO, create_ditto(-1));

  ASSERT_EQ(write_and_read(block), 1);  // the status of a created file
  ASSERT_NE(tree_, nullptr);
  ASSERT_EQ(top().size(), 3u);

  // The cube: a bag of six faces, each with its four edges, in millimetres
  // inside the cube, drawn in the solid's colour or the face's own.
  ASSERT_TRUE(top()[0]->IsAKindOf("CAT3DBagRep"));
  const CATRepList& faces = *top()[0]->GetChildren();
  ASSERT_EQ(faces.size(), 6u);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const CAT3DFaceGP* gp = face_of(faces[f]);
    ASSERT_NE(gp, nullptr) << f;
    EXPECT_EQ(faces[f]->GetGraphicAttributeSet(), CATGraphicAttributeSet(0xFD040420u, 0xFFu));
    EXPECT_EQ(static_cast<const CATSurfacicRep*>(faces[f])->GeomNumberOfEdges(), 4) << f;
    ASSERT_FALSE(gp->strips().empty());
    EXPECT_EQ(gp->strips().size(), 3 * gp->strip_lengths().size());
    for (float v : gp->vertices()) {
      EXPECT_GE(v, -1e-4f);
      EXPECT_LE(v, 10.0001f);
    }
    unsigned int r, g, b, a;
    face_set_of(faces[f]).GetColorRGBA(r, g, b, a);
    EXPECT_EQ(r, f == 1 ? 0u : 255u) << f;
    EXPECT_EQ(g, f == 1 ? 255u : 0u) << f;
    EXPECT_EQ(a, 255u);
  }
  // The facetted box: twelve triangles of its facets' normals, in the
  // default grey; the rep's own words with the colour.
  const CAT3DFaceGP* box_gp = face_of(top()[1]);
  ASSERT_NE(box_gp, nullptr);
  EXPECT_EQ(box_gp->strip_lengths(), std::vector<int>(12, 3));
  const CATGraphicAttributeSet rep_set = top()[1]->GetGraphicAttributeSet();
  EXPECT_EQ(rep_set.GetWord32(0), 0xFF040420u);
  EXPECT_EQ(rep_set.GetWord32(1), 0x646464FFu);
  EXPECT_EQ(face_set_of(top()[1]).GetWord32(0), 0xFF040420u);
  const CAT3DBoundingSphere sphere = static_cast<const CAT3DRep*>(top()[1])->GetBoundingElement();
  EXPECT_NEAR(sphere.GetCenter().x, 25.0f, 1e-4);
  EXPECT_NEAR(sphere.GetRadius(), std::sqrt(75.0f), 1e-4);
  // The axis system at its offset, its axes the mapping's rows.
  ASSERT_TRUE(top()[2]->IsAKindOf("CAT3DAxisRep"));
  const auto* axes = static_cast<const CAT3DAxisRep*>(top()[2]);
  double values[12];
  axes->GetAxes().GetValues(values);
  const double expected[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(values[i], expected[i]) << i;
  EXPECT_FLOAT_EQ(axes->GetLength(), 15.0f);
  EXPECT_EQ(axes->GetThickness(), 5);
}

TEST_F(CgrWriter, CoordinatesAreInMillimetresAndNormalsStayUnscaled) {
  run_settings.units = 25.4;
  Test_block block;
  auto box = make_box_fcetsol({0, 0, 0}, {1, 2, 3});
  add_fcetsol_copy(block, *box);
  const double offset[3] = {1, 1, 1}, mapping[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  add_espace(block, offset, mapping);
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top().size(), 2u);
  const CAT3DFaceGP* gp = face_of(top()[0]);
  ASSERT_NE(gp, nullptr);
  float high[3] = {0, 0, 0};
  for (std::size_t i = 0; i < gp->vertices().size(); ++i)
    high[i % 3] = std::max(high[i % 3], gp->vertices()[i]);
  EXPECT_FLOAT_EQ(high[0], 25.4f);
  EXPECT_FLOAT_EQ(high[1], 50.8f);
  EXPECT_FLOAT_EQ(high[2], 76.2f);
  for (std::size_t i = 0; i + 2 < gp->normals().size(); i += 3) {
    const float* n = &gp->normals()[i];
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-6);
  }
  double values[12];
  static_cast<const CAT3DAxisRep*>(top()[1])->GetAxes().GetValues(values);
  EXPECT_DOUBLE_EQ(values[9], 25.4);
}

TEST_F(CgrWriter, AnyOpacityBelowOneGivesTheSameFixedTransparency) {
  Test_block block;
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  for (double opacity : {0.5, 0.1, 1.0}) {
    const int id = add_fcetsol_copy(block, *box);
    block.add_ints(id, 1002, "COLOUR", {1, 0x102030});
    block.add_reals(id, 99991006, "OPACITY", {0, opacity}, 'k');  // as the readers keep it
  }
  add_fcetsol_copy(block, *box);  // no opacity: opaque
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top().size(), 4u);
  const unsigned int transparent0 = 0xFF0404A0u, opaque0 = 0xFF040420u;
  const unsigned int words[4][2] = {{transparent0, 0x102030B3u},
                                    {transparent0, 0x102030B3u},
                                    {opaque0, 0x102030FFu},
                                    {opaque0, 0x646464FFu}};
  for (int i = 0; i < 4; ++i) {
    const CATGraphicAttributeSet set = face_set_of(top()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(set.GetWord32(0), words[i][0]) << i;
    EXPECT_EQ(set.GetWord32(1), words[i][1]) << i;
  }
}

TEST_F(CgrWriter, NothingDrawableGivesThreeWithoutAFileOrAnEmptyFileWhenAsked) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(900, "cgr", 0, 0, 0, 1.0));
  block.add(GCO_DITTO, create_ditto(-1));
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  EXPECT_EQ(write_and_read(block), 3);
  EXPECT_EQ(tree_, nullptr);  // no file
  options_.set_write_arg(97, 1);  // "create_empty_file"
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_NE(tree_, nullptr);
  EXPECT_TRUE(tree_->IsAKindOf("CAT3DBagRep"));
  EXPECT_TRUE(top().empty());
}

TEST_F(CgrWriter, TheLayerWritersResultsGiveTheFileStatus) {
  Test_block block;
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  add_fcetsol_copy(block, *box);
  // A folder that does not exist: the layer's 1, a file not written.
  EXPECT_EQ(write_cgr_file(nullptr, options_, temp_path("missing/out.cgr").c_str(), block.block()), 0);
  const struct {
    int code, status;
    const char* message;
  } cases[] = {{20, 2, "Error: Out of memory saving CGR\n"}, {5, 3, nullptr}};
  for (const auto& c : cases) {
    caa_fault_set("CATWriteCgr", 1, c.code);
    EXPECT_EQ(write_cgr_file(nullptr, options_, temp_path("out.cgr").c_str(), block.block()), c.status) << c.code;
    caa_faults_off();
    if (c.message) {
      EXPECT_NE(progress_text().find(c.message), std::string::npos);
    }
  }
  EXPECT_EQ(progress_text().find("Error: Out of memory saving CGR\n"),
            progress_text().rfind("Error: Out of memory saving CGR\n"));  // once
}

TEST_F(CgrWriter, AGroupOfOneIsItsMemberAndAGroupOfMoreABagOfThem) {
  Test_block block;
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  const int a = add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  const int b = add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  const int c = add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  const int one[] = {a};
  block.add(GCO_GROUP, create_detail(2701, 1, one));
  // A group holding itself beside its members: the members are drawn, the
  // walk ends at the group.
  const int self = block.count();
  const int two[] = {c, self, b};
  block.add(GCO_GROUP, create_detail(2701, 3, two));
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top().size(), 2u);
  EXPECT_TRUE(top()[0]->IsAKindOf("CATSurfacicRep"));
  ASSERT_TRUE(top()[1]->IsAKindOf("CAT3DBagRep"));
  ASSERT_EQ(top()[1]->GetChildren()->size(), 2u);
  for (const CATRep* member : *top()[1]->GetChildren()) EXPECT_TRUE(member->IsAKindOf("CATSurfacicRep"));
}

// Members are drawn by their groups, once each: a member that stands
// alone too (usage 'n'), a nested group that does, and a member a second
// group lists again (named) are not drawn a second time.
TEST_F(CgrWriter, GroupMembersAreDrawnOnceInTheFirstGroupListingThem) {
  Test_block block;
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  const int alone = add_fcetsol_copy(block, *box);
  const int inner_member = add_fcetsol_copy(block, *box);
  const int shared = add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  const int inner_list[] = {inner_member, shared};
  const int inner = block.add(GCO_GROUP, create_detail(2701, 2, inner_list));
  const int outer_list[] = {inner, alone};
  block.add(GCO_GROUP, create_detail(2701, 2, outer_list));
  const int again_list[] = {shared};
  const int again = block.add(GCO_GROUP, create_detail(2701, 1, again_list));
  // After the groups: the walk still leaves it to the group before it.
  const int late = add_fcetsol_copy(block, *box);
  const int last_list[] = {late};
  block.add(GCO_GROUP, create_detail(2701, 1, last_list), {.usage = 'g'});
  const int late_group[] = {block.count() - 1};
  block.add(GCO_GROUP, create_detail(2701, 1, late_group));

  ASSERT_EQ(write_and_read(block), 1);
  // The outer group, the group listing the shared member again (drawn in
  // the inner group: nothing), the late member through its two groups.
  ASSERT_EQ(top().size(), 2u);
  ASSERT_TRUE(top()[0]->IsAKindOf("CAT3DBagRep"));
  const CATRepList& outer = *top()[0]->GetChildren();
  ASSERT_EQ(outer.size(), 2u);
  ASSERT_TRUE(outer[0]->IsAKindOf("CAT3DBagRep"));
  EXPECT_EQ(outer[0]->GetChildren()->size(), 2u);
  EXPECT_TRUE(outer[1]->IsAKindOf("CATSurfacicRep"));
  EXPECT_TRUE(top()[1]->IsAKindOf("CATSurfacicRep"));
  EXPECT_NE(progress_text().find("Warn: Group gco id " + std::to_string(again) + " lists gco id " +
                                 std::to_string(shared) + ", already drawn in a group\n"),
            std::string::npos)
      << progress_text();
}

// Two groups standing alone that list each other: the first is drawn, the
// second inside it (the walk ends where the first comes round again).
TEST_F(CgrWriter, OfTwoGroupsListingEachOtherTheFirstIsDrawnWithTheSecondInside) {
  Test_block block;
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  const int x = add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  const int y = add_fcetsol_copy(block, *box, Slot_spec{.usage = 'g'});
  const int first = block.count(), second = first + 1;
  const int first_list[] = {second, x}, second_list[] = {first, y};
  block.add(GCO_GROUP, create_detail(2701, 2, first_list));
  block.add(GCO_GROUP, create_detail(2701, 2, second_list));
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top().size(), 1u);
  const CATRepList& drawn = *top()[0]->GetChildren();
  ASSERT_EQ(drawn.size(), 2u);
  ASSERT_TRUE(drawn[0]->IsAKindOf("CAT3DBagRep"));
  EXPECT_EQ(drawn[0]->GetChildren()->size(), 1u);
  EXPECT_TRUE(drawn[1]->IsAKindOf("CATSurfacicRep"));
}

TEST_F(CgrWriter, FacettedSolidsFromCgrDataKeepTheirStripsNormalsAndFacetColour) {
  // Four vertices then their normals; two strips of three.
  std::vector<std::array<double, 3>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                               {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  Fcetsol_facet first{{{0, 1, 2}}, 0x00FF00}, second{{{1, 3, 2}}, 0x0000FF};
  Fcetsol_slot made(points, {first, second});
  Test_block block;
  const int id = add_fcetsol_copy(block, made);
  block.add_text(id, 46238, "CGR_FLAG", "CGR");
  ASSERT_EQ(has_cgr_flag(&block[id]), 1);
  // The same points read as a plain facetted solid: triangles of the
  // facets' normals, and the default colour.
  const int plain = add_fcetsol_copy(block, made);
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top().size(), 2u);
  const CAT3DFaceGP* gp = face_of(top()[0]);
  ASSERT_NE(gp, nullptr);
  EXPECT_EQ(gp->vertices().size(), 12u);
  EXPECT_EQ(gp->strips(), (std::vector<int>{0, 3, 6, 3, 9, 6}));
  EXPECT_EQ(gp->strip_lengths(), (std::vector<int>{3, 3}));
  for (std::size_t i = 0; i < gp->normals().size(); ++i) EXPECT_FLOAT_EQ(gp->normals()[i], i % 3 == 2 ? 1 : 0);
  EXPECT_EQ(face_set_of(top()[0]).GetWord32(1), 0x00FF00FFu);
  EXPECT_EQ(top()[0]->GetGraphicAttributeSet().GetWord32(0), 0xFF040420u);
  const CAT3DFaceGP* triangles = face_of(top()[1]);
  ASSERT_NE(triangles, nullptr);
  EXPECT_EQ(triangles->vertices().size(), 18u);
  EXPECT_EQ(face_set_of(top()[1]).GetWord32(1), 0x646464FFu);
  EXPECT_EQ(top()[1]->GetGraphicAttributeSet().GetWord32(0), 0xFF040420u);  // 0x30 less 0x10
  (void)plain;
}

TEST_F(CgrWriter, APlainFacettedSolidIsTriangulatedInACopy) {
  Test_block block;
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  const int id = add_fcetsol_copy(block, *box);
  ASSERT_EQ(write_and_read(block), 1);
  const FCETSOL* record = static_cast<const FCETSOL*>(block[id].entity);
  EXPECT_EQ(record->nfac, 6);  // the block's facets are as they were
  EXPECT_EQ(record->facets[0].loops[0], 4);
  EXPECT_EQ(face_of(top()[0])->strip_lengths().size(), 12u);
}

TEST_F(CgrWriter, ASingleFacetSolidIsOneStripWithNormalsFromItsNeighbours) {
  // A zig-zag strip in the plane z = 0 whose first triangle runs
  // clockwise seen from +z, with no normals (the second half of the points
  // zero): every vertex gets -z, the odd ones through the alternation.
  std::vector<std::array<double, 3>> points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  std::vector<std::array<double, 3>> all = points;
  all.resize(12, {0, 0, 0});
  Fcetsol_slot made(all, {Fcetsol_facet{{{0, 1, 2, 3, 4, 5}}}});
  Test_block block;
  add_fcetsol_copy(block, made);
  ASSERT_EQ(write_and_read(block), 1);
  const CAT3DFaceGP* gp = face_of(top()[0]);
  ASSERT_NE(gp, nullptr);
  EXPECT_EQ(gp->strip_lengths(), std::vector<int>{6});
  EXPECT_EQ(gp->strips(), (std::vector<int>{0, 3, 6, 9, 12, 15}));
  ASSERT_EQ(gp->normals().size(), 18u);
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(gp->normals()[3 * k + 0], 0, 1e-6) << k;
    EXPECT_NEAR(gp->normals()[3 * k + 1], 0, 1e-6) << k;
    EXPECT_NEAR(gp->normals()[3 * k + 2], -1, 1e-6) << k;
  }
}

TEST_F(CgrWriter, ASolidsFacesGetTheirEdgeCurvesMadeAndArePreparedAndListedWhenAsked) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_without_edge_curves(block);
  options_.set_write_arg(16, -1);  // "prepare_brep"
  options_.set_write_arg(0, 1);    // "debug" 1
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top().size(), 1u);
  ASSERT_EQ(top()[0]->GetChildren()->size(), 6u);
  for (const CATRep* face : *top()[0]->GetChildren())
    EXPECT_EQ(static_cast<const CATSurfacicRep*>(face)->GeomNumberOfEdges(), 4);
  const std::string text = progress_text();
  for (std::size_t i = 0; i < cube.faces.size(); ++i) {
    EXPECT_NE(text.find(std::to_string(i) + " " + std::to_string(cube.faces[i]) + "\n"), std::string::npos) << i;
    EXPECT_NE(text.find("Info: Write face gco_id " + std::to_string(cube.faces[i]) + " CGR #vertices "),
              std::string::npos)
        << i;
  }
  EXPECT_NE(static_cast<FACE*>(block[cube.faces[0]].entity)->edgecurve[0], nullptr);  // made in the block
}

TEST_F(CgrWriter, FacetCullingRemovesFacetsWithShortEdges) {
  Test_block block;
  add_cube_brep(block, 10.0);
  const auto triangles = [this] {
    int n = 0;
    for (const CATRep* face : *top()[0]->GetChildren()) n += static_cast<int>(face_of(face)->strip_lengths().size());
    return n;
  };
  options_.set_write_arg(107, 1e-4);
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top()[0]->GetChildren()->size(), 6u);
  const int kept = triangles();
  EXPECT_GE(kept, 12);
  // Every edge of the cube's facets is shorter than 20: no facet is left.
  options_.set_write_arg(107, 20.0);
  ASSERT_EQ(write_and_read(block), 1);
  ASSERT_EQ(top()[0]->GetChildren()->size(), 6u);
  EXPECT_EQ(triangles(), 0);
}

TEST_F(CgrWriter, FacesWhoseEdgeCurvesCannotBeMadeAreLeftOutAndTheRestWritten) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_without_edge_curves(block);
  // The first edge's curve is no curve: neither face on it gets its list.
  static_cast<EDGE*>(block[cube.edges[0]].entity)->curvid = cube.solid;
  ASSERT_EQ(write_and_read(block), 1);
  EXPECT_EQ(top_size(), 4u);
  int without = 0;
  for (int f : cube.faces) {
    const FACE* face = static_cast<const FACE*>(block[f].entity);
    bool none = true;
    for (int u = 0; u < face->nedges[0]; ++u) none = none && face->edgecurve[u] == nullptr;
    without += none ? 1 : 0;
  }
  EXPECT_EQ(without, 2);  // their partial lists freed
}
