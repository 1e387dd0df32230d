// The id range of a B-rep solid: its own id, faces, surfaces, edges, edge
// curves and vertices, with a negative reference failing the range.
#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "gco/records/brep_entity_ids.h"
#include "gco/records/topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class FaceIdRangeTest : public Gcv_test {};

TEST_F(FaceIdRangeTest, RangeCoversTheSolidAndEverythingItsFacesUse) {
  Test_block block;
  block.add(GCO_POINT);  // the sheet's ids do not start at 0
  block.add(GCO_POINT);
  const Brep_fixture_ids sheet = add_square_sheet(block);
  int lo = sheet.solid, hi = sheet.solid;
  for (const auto* list : {&sheet.faces, &sheet.surfaces, &sheet.edges, &sheet.curves, &sheet.vertices})
    for (int id : *list) {
      lo = std::min(lo, id);
      hi = std::max(hi, id);
    }
  int got_lo = -7, got_hi = -7;
  ASSERT_EQ(face_id_range(block.block(), sheet.solid, &got_lo, &got_hi), 0);
  EXPECT_EQ(got_lo, lo);
  EXPECT_EQ(got_hi, hi);
  EXPECT_GE(got_lo, 2);

  // A vertex loop's vertex beyond the rest widens the range.
  auto* face = static_cast<FACE*>(block[sheet.faces[0]].entity);
  face->edgeptr[1] = -(hi + 5);
  ASSERT_EQ(face_id_range(block.block(), sheet.solid, &got_lo, &got_hi), 0);
  EXPECT_EQ(got_hi, hi + 5);
}

TEST_F(FaceIdRangeTest, NegativeReferencesFailAndOtherTypesAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(Test_block&, const Brep_fixture_ids&);
  };
  const Case cases[] = {
      {"surface", [](Test_block& b, const Brep_fixture_ids& s) {
         static_cast<FACE*>(b[s.faces[0]].entity)->surfid = -3;
       }},
      {"edge curve", [](Test_block& b, const Brep_fixture_ids& s) {
         static_cast<EDGE*>(b[s.edges[2]].entity)->curvid = -4;
       }},
      {"vertex", [](Test_block& b, const Brep_fixture_ids& s) {
         static_cast<EDGE*>(b[s.edges[1]].entity)->vertid[1] = -1;
       }},
      {"face", [](Test_block& b, const Brep_fixture_ids& s) {
         static_cast<BREPSOL*>(b[s.solid].entity)->faceid[0] = -9;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block block;
    const Brep_fixture_ids sheet = add_square_sheet(block);
    c.spoil(block, sheet);
    int lo = 0, hi = 0;
    EXPECT_EQ(face_id_range(block.block(), sheet.solid, &lo, &hi), -1);
    EXPECT_LT(lo, 0);
  }
  Test_block block;
  const Brep_fixture_ids sheet = add_square_sheet(block);
  int lo = 11, hi = 12;
  EXPECT_EQ(face_id_range(block.block(), sheet.faces[0], &lo, &hi), -1);
  EXPECT_EQ(lo, 11);
  EXPECT_EQ(hi, 12);
}

}  // namespace

namespace {

// An edge use of INT_MIN has no vertex to stand for (its negation is no
// int): every walk over the solid passes it over.
TEST_F(FaceIdRangeTest, AnEdgeUseWithoutANegationNamesNothing) {
  Test_block block;
  const Brep_fixture_ids sheet = add_square_sheet(block);
  std::vector<int> before;
  ASSERT_EQ(collect_solid_entity_ids(block.block(), sheet.solid, before), 0);
  auto* face = static_cast<FACE*>(block[sheet.faces[0]].entity);
  face->edgeptr[1] = INT_MIN;
  std::vector<int> ids;
  ASSERT_EQ(collect_solid_entity_ids(block.block(), sheet.solid, ids), 0);
  EXPECT_LE(ids.size(), before.size());
  for (int id : ids) EXPECT_GT(id, 0);
  EXPECT_GE(highest_solid_entity_id(block.block(), sheet.solid), sheet.solid);
  int lo = 0, hi = 0;
  face_id_range(block.block(), sheet.solid, &lo, &hi);
  EXPECT_GE(lo, 0);
}

}  // namespace
