// Sorted integer pairs and their search, attribute text rows replaced as a
// whole, and knots inserted into NURBS psurfaces.
#include <cmath>
#include <string>
#include <vector>

#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/attribute_texts.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/eval/sorted_int_pairs.h"
#include "geometry/surface/psurface_knot_insertion.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// Exercises three separate groups of helpers: sorting and searching integer lists, replacing the
// texts of an attribute row, and inserting knots into a rational surface. Each test checks the
// result of accepted calls, and refused ones must return -1 and leave their outputs or records
// untouched. The surface tests share rational_patch as input, and samples, taken before and after,
// shows whether the shape held.
class SortedListsKnotsTest : public Gcv_test {};

std::vector<std::string> row_texts(const HEntity_definition& slot, int row) {
  std::vector<std::string> out;
  const ATTRIBUTE_ITEM& item = slot.attributes->items[row];
  // A std::string can't be built from a null pointer, so a missing text becomes a marker that
  // fails the comparison visibly.
  for (int i = 0; i < item.nvalues; ++i) out.push_back(item.values[i].t ? item.values[i].t : "<null>");
  return out;
}

// A cubic by cubic rational patch, 5 columns by 4 rows, with an interior u
// knot and weights away from 1.
PSURFACE* rational_patch() {
  // Poles run along a row first, four values each, with the column index changing fastest. The
  // weights cycle through 1, 1.25 and 1.5; column 1 of row 0 gets 1 + 0.25 * 2 = 1.5.
  const int ncols = 5, nrows = 4;
  std::vector<double> poles;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) {
      poles.push_back(c * 1.5);
      poles.push_back(r * 2.0 + 0.3 * c);
      poles.push_back(std::sin(c + 0.7 * r));
      poles.push_back(1.0 + 0.25 * ((r + 2 * c) % 3));
    }
  // Stored knots: ncols + 3 - 1 = 7 (u), nrows + 3 - 1 = 6 (v).
  const double uknots[7] = {0, 0, 0, 0.4, 1, 1, 1};
  const double vknots[6] = {0, 0, 0, 2, 2, 2};
  const double origin[3] = {0.5, -1.0, 2.0};
  return create_psurface(PSURFACE_MODE_NURBS, short{3}, short{3}, short{ncols}, short{nrows}, poles.data(),
                         0.0, uknots, vknots, origin, short{0}, short{0}, short{1}, short{0}, short{0},
                         short{0}, short{0});
}

// The grid is fixed to the patch's own ranges, u in [0, 1] and v in [0, 2], ends included. A
// surface with other ranges would need other factors.
std::vector<double> samples(PSURFACE* s) {
  std::vector<double> uv;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      uv.push_back(i / 9.0);
      uv.push_back(2.0 * j / 9.0);
    }
  std::vector<double> out(300);
  EXPECT_EQ(eval_psurface_point(s, 100, uv.data(), out.data()), 0);
  return out;
}
}  // namespace

TEST_F(SortedListsKnotsTest, PairsSortStablyWithTheirCompanions) {
  int keys[] = {5, 3, 5, 1};
  int companions[] = {'a', 'b', 'c', 'd'};
  sort_int_pairs(keys, companions, 4);
  EXPECT_EQ(std::vector<int>(keys, keys + 4), (std::vector<int>{1, 3, 5, 5}));
  // The two keys of 5 came with 'a' and then 'c', and must leave in that order.
  EXPECT_EQ(std::vector<int>(companions, companions + 4), (std::vector<int>{'d', 'b', 'a', 'c'}));
  int one[] = {4}, other[] = {9};
  sort_int_pairs(one, other, 1);
  EXPECT_EQ(one[0], 4);
}

TEST_F(SortedListsKnotsTest, SortedSearchFindsEndsAndRefusesGaps) {
  const int values[] = {2, 4, 6, 8, 10, 12, 14};
  struct Case {
    int value, result, index;
  } cases[] = {{2, 0, 0},   {14, 0, 6}, {8, 0, 3},  {4, 0, 1},   {12, 0, 5},
               {5, -1, -9}, {1, -1, -9}, {15, -1, -9}, {13, -1, -9}};
  for (const Case& c : cases) {
    // The starting value -9 shows whether a failed search wrote to index: it must still be there
    // afterwards.
    int index = -9;
    EXPECT_EQ(find_int_sorted(c.value, values, 7, &index), c.result) << c.value;
    EXPECT_EQ(index, c.index) << c.value;
  }
  int index = -9;
  EXPECT_EQ(find_int_sorted(2, nullptr, 7, &index), -1);
  EXPECT_EQ(find_int_sorted(2, values, 0, &index), -1);
  // Every length from 1 to 7 with every position covers odd and even counts and both ends of each
  // list.
  for (int n = 1; n <= 7; ++n)
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(find_int_sorted(values[k], values, n, &index), 0) << n << " " << k;
      EXPECT_EQ(index, k);
    }
}

// The same count replaces in place, fewer drops the texts above, more
// grows the row; a row of another type or none is refused.
TEST_F(SortedListsKnotsTest, AttributeTextsAreReplacedAsAWhole) {
  Test_block block;
  const int id = block.add(GCO_DIMENSION2);
  ATTRIBUTES* texts = create_attributes(1900, 1, 13, 'u', "T", 't', 3, "alpha", "beta", "gamma");
  // The attributes are handed over here and freed by the call, so texts must not be used
  // afterwards.
  ASSERT_EQ(add_and_free_attributes(block.slots(), id, texts), 0);
  // This becomes row 1, which holds reals; the refusals below address it by that position, and
  // position 2 is past the last row.
  block.add_reals(id, 11, "R", {1.0});
  const char* three[] = {"a", "longer text", "c"};
  ASSERT_EQ(set_attr_string_values(block.block(), id, 0, 3, three), 0);
  EXPECT_EQ(row_texts(block[id], 0), (std::vector<std::string>{"a", "longer text", "c"}));
  const char* one[] = {"only"};
  ASSERT_EQ(set_attr_string_values(block.block(), id, 0, 1, one), 0);
  EXPECT_EQ(row_texts(block[id], 0), (std::vector<std::string>{"only"}));
  const char* four[] = {"w", "x", "y", "z"};
  ASSERT_EQ(set_attr_string_values(block.block(), id, 0, 4, four), 0);
  EXPECT_EQ(row_texts(block[id], 0), (std::vector<std::string>{"w", "x", "y", "z"}));
  EXPECT_EQ(set_attr_string_values(block.block(), id, 1, 1, one), -1);
  EXPECT_EQ(set_attr_string_values(block.block(), id, 2, 1, one), -1);
  const char* missing[] = {"m", nullptr};
  // One null among the new texts refuses the whole call. The row still holds its four texts
  // afterwards, so not even the valid "m" may be written first.
  EXPECT_EQ(set_attr_string_values(block.block(), id, 0, 2, missing), -1);
  EXPECT_EQ(row_texts(block[id], 0), (std::vector<std::string>{"w", "x", "y", "z"}));
}

// A knot at the middle of a span adds one column (u) or one row (v) and
// one knot; the surface stays the same at 100 points.
TEST_F(SortedListsKnotsTest, KnotInsertionKeepsTheSurface) {
  struct Case {
    // The u knots 0.7 and 0.2 fall on either side of the interior knot 0.4; v has a single span,
    // [0, 2].
    bool u;
    double knot;
  } cases[] = {{true, 0.7}, {true, 0.2}, {false, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.u ? "u " : "v ") << c.knot);
    PSURFACE* s = rational_patch();
    ASSERT_NE(s, nullptr);
    const std::vector<double> before = samples(s);
    // Kept for comparing addresses only: a successful insertion replaces the record behind s, so
    // old must not be dereferenced afterwards.
    PSURFACE* const old = s;
    ASSERT_EQ(c.u ? insert_u_knot(&s, c.knot, 1) : insert_v_knot(&s, c.knot, 1), 0);
    EXPECT_NE(s, old);
    EXPECT_EQ(s->ncols, c.u ? 6 : 5);
    EXPECT_EQ(s->nrows, c.u ? 4 : 5);
    const double* knots = c.u ? s->uknots : s->vknots;
    // Stored knots number poles + degree - 1, here poles + 2: 8 after a u insertion, 7 after one
    // in v.
    const int n = c.u ? s->ncols + 2 : s->nrows + 2;
    int found = 0;
    // Exact equality works because the knot is expected to be stored as given, not computed.
    for (int i = 0; i < n; ++i) found += knots[i] == c.knot;
    EXPECT_EQ(found, 1);
    for (int i = 1; i < n; ++i) EXPECT_LE(knots[i - 1], knots[i]);
    EXPECT_EQ(s->rational, 1);
    // The poles are relative to the origin, so losing it would shift the whole surface.
    EXPECT_EQ(s->origin[1], -1.0);
    const std::vector<double> after = samples(s);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(before[i], after[i], 1e-12) << i;
    free_psurface(&s);
  }
}

// Refusals leave the record as it was.
TEST_F(SortedListsKnotsTest, KnotInsertionRefusals) {
  PSURFACE* s = rational_patch();
  PSURFACE* const old = s;
  EXPECT_EQ(insert_u_knot(&s, 0.5, 4), -1);  // above the degree
  EXPECT_EQ(insert_u_knot(&s, 0.5, 0), -1);
  EXPECT_EQ(insert_u_knot(&s, 1.5, 1), -1);  // outside the range
  EXPECT_EQ(insert_v_knot(&s, 0.0, 1), -1);  // at its end
  // 0.4 is already there once, and three more would make 4, above the degree of 3.
  EXPECT_EQ(insert_u_knot(&s, 0.4, 3), -1);  // past the degree's multiplicity
  s->form = 's';
  EXPECT_EQ(insert_v_knot(&s, 1.0, 1), -1);
  // The form is put back before the record is checked and freed.
  s->form = 'n';
  // Success swaps the pointer, so an unchanged one shows that no refused call replaced the record.
  EXPECT_EQ(s, old);
  EXPECT_EQ(s->ncols, 5);
  EXPECT_EQ(s->nrows, 4);
  PSURFACE* none = nullptr;
  EXPECT_EQ(insert_u_knot(&none, 0.5, 1), -1);
  free_psurface(&s);
}
