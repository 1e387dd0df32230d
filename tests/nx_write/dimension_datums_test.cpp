// The faces named by a dimension's relations record become its datums.
#include <gtest/gtest.h>

#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/writer/drafting/datums/dimension_datums.h"
#include "tests/support/block_builder.h"

namespace {

struct Datum_case {
  const char* name;
  int dim_type;
  std::vector<int> datums;  // he_ids of the datums before
  std::vector<RELATION_ITEM> relations;
  std::vector<int> expected;  // he_ids after
};

int add_dimension(Test_block& b, int dim_type, const std::vector<int>& datums) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  d->datum = static_cast<Gco_dim_datum**>(gco_calloc(datums.size() + 1, sizeof(Gco_dim_datum*)));
  for (int id : datums) {
    auto* datum = static_cast<Gco_dim_datum*>(gco_calloc(1, sizeof(Gco_dim_datum)));
    datum->he_id = id;
    datum->type = 3;
    d->datum[d->ndatum++] = datum;
  }
  return b.add(GCO_DIMENSION2, d);
}

std::vector<int> datum_ids(const DIMENSION2& d) {
  std::vector<int> ids;
  for (int i = 0; i < d.ndatum; ++i) ids.push_back(d.datum[i]->he_id);
  return ids;
}

TEST(Dimension_datums, FaceRelationsBecomeNewFaceDatumsInTheirOrder) {
  const std::vector<Datum_case> cases = {
      {"faces appended in relation order", 1, {4}, {{'r', 1022, 7}, {'r', 1022, 5}}, {4, 7, 5}},
      {"other relation codes are not faces", 1, {}, {{'r', 1021, 7}, {'r', 1022, 6}}, {6}},
      {"a face already a datum is not added again", 2, {7}, {{'r', 1022, 7}, {'r', 1022, 8}, {'r', 1022, 8}},
       {7, 8}},
      {"a linear dimension of two datums keeps them", 0, {2, 3}, {{'r', 1022, 9}}, {2, 3}},
      {"a linear dimension of one datum gets the face", 0, {2}, {{'r', 1022, 9}}, {2, 9}},
  };
  for (const Datum_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int id = add_dimension(b, c.dim_type, c.datums);
    b[id].relations = create_relations(1701, static_cast<int>(c.relations.size()), c.relations.data());
    ASSERT_EQ(add_face_datums_from_relations(b.slots(), id), 0);
    const DIMENSION2& d = *static_cast<DIMENSION2*>(b[id].entity);
    EXPECT_EQ(datum_ids(d), c.expected);
    for (int i = static_cast<int>(c.datums.size()); i < d.ndatum; ++i) {
      EXPECT_EQ(d.datum[i]->type, 9);
      EXPECT_EQ(d.datum[i]->picture, 0);
      EXPECT_EQ(d.datum[i]->dim_point, 0);
    }
    EXPECT_EQ(b[id].relations, nullptr);
  }
}

TEST(Dimension_datums, AListThatCannotGrowFailsAndKeepsTheRelations) {
  Test_block b;
  const int id = add_dimension(b, 1, {4});
  b.set_relations(id, {{'r', 1022, 7}});
  gco_alloc_fail_after(0);
  EXPECT_EQ(add_face_datums_from_relations(b.slots(), id), -1);
  gco_alloc_faults_off();
  EXPECT_NE(b[id].relations, nullptr);
  EXPECT_EQ(datum_ids(*static_cast<DIMENSION2*>(b[id].entity)), std::vector<int>{4});
}

}  // namespace
