// The write leg's feature search by alias or name over a part's feature
// tree, and points of an assembly carried down a path of dittos into the
// detail at its end, against the placements composed by model_ops.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catia5/options/write_args.h"
#include "catia5/write/services/feature_search.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "model_ops/transform.h"
#include "platform/caa/core/caa_session.h"
#include "tests/support/block_builder.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

class Feature_search_test : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
    ASSERT_EQ(caa_build_spec_part(m_), S_OK);
  }
  void TearDown() override {
    if (m_.document) m_.document->Release();
    m_ = Caa_spec_part();
    caa_reset();
  }
  void alias(const CATISpecObject_var& feature, const char* text) {
    CATVar<CATIAlias> a(feature);
    ASSERT_EQ(a->SetAlias(CATUnicodeString(text)), S_OK);
  }
  // The name of the feature found, or "-".
  std::string find(const char* name, const char* type, CATBaseUnknown* start, CATBaseUnknown* second = nullptr) {
    const CATISpecObject_var found =
        find_spec_object_by_name_CATIA5(nullptr, options_, CATUnicodeString(name), type, start, second);
    return found ? found->GetName().utf8() : "-";
  }

  CATSession* session_ = nullptr;
  Caa_spec_part m_;
  catia5_write_args options_;
};

TEST_F(Feature_search_test, FeaturesAreFoundByAliasThenNameDepthFirst) {
  // Part: PartBody ("Main body") > Solid.1; Body.2 > Solid.2; Geometrical
  // Set.1 > Point.1, Plane.1.
  alias(m_.solid, "Main body");
  alias(m_.solid2, "Twin");
  alias(m_.point, "Twin");
  alias(m_.hybrid, "Pair");
  alias(m_.solid2, "Pair");
  struct Search {
    const char* name;
    const char* type;
    const char* found;
  };
  const Search searches[] = {
      {"Main body", nullptr, "PartBody"},        // its alias; a child before its descendants
      {"Main body", "Solid", "Solid.1"},         // the body's type differs: the search goes below it
      {"Solid.1", nullptr, "Solid.1"},           // by name when the alias differs
      {"Pair", nullptr, "Body.2"},               //
      {"Twin", "GSMPoint", "Point.1"},           //
      {"Point.1", "GSMPlane", "-"},              //
      {"Nothing", nullptr, "-"},                 //
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(std::string(s.name) + " " + (s.type ? s.type : "-"));
    EXPECT_EQ(find(s.name, s.type, m_.part.get()), s.found);
  }
  // Two matches in different branches: the first met depth first.
  alias(m_.solid2, "Twin");
  EXPECT_EQ(find("Twin", nullptr, m_.part.get()), "Solid.2");
  // The second start object when the first is null; only below the start.
  EXPECT_EQ(find("Point.1", nullptr, nullptr, m_.set.get()), "Point.1");
  EXPECT_EQ(find("Point.1", nullptr, m_.body.get(), m_.set.get()), "-");
  EXPECT_EQ(find("Geometrical Set.1", nullptr, m_.set.get()), "-");
  EXPECT_EQ(find("Point.1", nullptr, nullptr, nullptr), "-");
}

// A ditto of the detail with axis rows turned by `angle` about z (and a
// quarter turn about x for `tilt`), moved by `t`.
DITTO* placed(int detail, double angle, bool tilt, const double t[3]) {
  const double c = std::cos(angle), s = std::sin(angle);
  double rows[12] = {c, s, 0, -s, c, 0, 0, 0, 1, t[0], t[1], t[2]};
  if (tilt) {  // then a quarter turn about x: y -> z, z -> -y
    for (int r = 0; r < 3; ++r) {
      const double y = rows[3 * r + 1], z = rows[3 * r + 2];
      rows[3 * r + 1] = -z;
      rows[3 * r + 2] = y;
    }
  }
  return create_ditto(2710, detail, 1.0, rows);
}

TEST(Ditto_path, PointsComeDownTwoLevelsAsTheComposedPlacementsTookThemUp) {
  Test_block block;
  block.add(GCO_DESIGN, create_design(-1));
  const double xyz[3] = {1, 2, 3};
  const int p = block.add(GCO_POINT, create_point_at(xyz));
  const int leaf = block.add(GCO_DETAIL, create_detail(2700, 1, &p));
  const double t_inner[3] = {4, -1, 2}, t_outer[3] = {10, 20, 30};
  const int inner = block.add(GCO_DITTO, placed(leaf, 0.7, true, t_inner));
  const int middle = block.add(GCO_DETAIL, create_detail(2700, 1, &inner));
  const int outer = block.add(GCO_DITTO, placed(middle, -1.9, false, t_outer));
  const int stray = block.add(GCO_DITTO, placed(leaf, 0.3, false, t_inner));

  // Up: the inner placement composed with the outer one.
  DITTO* composed = copy_ditto(reinterpret_cast<DITTO**>(&block[inner].entity));
  const auto* o = static_cast<const DITTO*>(block[outer].entity);
  Gco_transform outer_transform, unit;
  for (int k = 0; k < 12; ++k) {
    outer_transform[k / 3][k % 3] = o->transform[k];
    unit[k / 3][k % 3] = k < 9 ? o->transform[k] : 0.0;
  }
  ASSERT_EQ(transform_object_ditto(composed, outer_transform, unit, 1.0), 0);
  Gco_transform whole;
  for (int k = 0; k < 12; ++k) whole[k / 3][k % 3] = composed->transform[k];
  free_ditto(&composed);
  double up[3] = {1, 2, 3};
  transform_point3(whole, up);

  const int path[2] = {outer, inner};
  double point[3] = {up[0], up[1], up[2]};
  EXPECT_EQ(point_to_ditto_path(block.slots(), 2, path, point), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], xyz[k], 1e-12);

  // The second entry outside the first one's detail: 2, the point carried
  // through the first entry alone.
  const int wrong[2] = {outer, stray};
  double carried[3] = {up[0], up[1], up[2]}, once[3] = {up[0], up[1], up[2]};
  EXPECT_EQ(point_to_ditto_path(block.slots(), 1, wrong, once), 0);
  EXPECT_EQ(point_to_ditto_path(block.slots(), 2, wrong, carried), 2);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(carried[k], once[k]);
  const int not_ditto[2] = {outer, p};
  double other[3] = {up[0], up[1], up[2]};
  EXPECT_EQ(point_to_ditto_path(block.slots(), 2, not_ditto, other), 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(other[k], once[k]);
  EXPECT_EQ(point_to_ditto_path(block.slots(), 1, &p, other), 1);
  EXPECT_EQ(point_to_ditto_path(block.slots(), 0, nullptr, other), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(other[k], once[k]);

  // A plain move by (10, 0, 0).
  const double t[3] = {10, 0, 0};
  const int moved = block.add(GCO_DITTO, placed(leaf, 0.0, false, t));
  double q[3] = {15, 1, 2};
  EXPECT_EQ(point_to_ditto_path(block.slots(), 1, &moved, q), 0);
  EXPECT_EQ(q[0], 5);
  EXPECT_EQ(q[1], 1);
  EXPECT_EQ(q[2], 2);
}

}  // namespace
