// Crosshatches: lines clipped to closed boundaries by the even-odd rule,
// checked against a computation of their own; open boundaries and bad
// arguments refused; the lines read back as annotation data and kept in
// the part file.
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_xhatch.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

// Draws the boundary curves and sets the hatching values for the tests below. A crosshatch takes
// its angle, distance, material and colour from the part's preferences, so preferences() has to
// run before the crosshatch is created.
class Nx_crosshatch : public Nx_drafting_test {
 protected:
  // z applies to both ends, so the line stays parallel to the xy plane.
  tag_t line(double x1, double y1, double x2, double y2, double z = 0) {
    const UF_CURVE_line_t l = {{x1, y1, z}, {x2, y2, z}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  // The lines of a rectangle, in the order and direction given by `order`
  // (negative: drawn backwards), 1 bottom, 2 right, 3 top, 4 left.
  std::vector<tag_t> rectangle(double x0, double y0, double x1, double y1, std::vector<int> order = {1, 2, 3, 4}) {
    // The first corner is repeated at the end, so side k runs from corner k - 1 to corner k
    // without wrapping round. Side 4 goes from (x0, y1) to (x0, y0).
    const double corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    std::vector<tag_t> out;
    for (int k : order) {
      // The entries of order must be 1 to 4 or their negatives, because 0 would index before the
      // array. For -2, i is 1 and the right side is drawn from its top to its bottom.
      const int i = std::abs(k) - 1;
      const double* a = corners[i];
      const double* b = corners[i + 1];
      out.push_back(k > 0 ? line(a[0], a[1], b[0], b[1]) : line(b[0], b[1], a[0], a[1]));
    }
    return out;
  }
  // Returns nothing because ASSERT needs a void function. A failed ASSERT leaves this helper
  // alone, and the calling test goes on.
  static void preferences(double angle, double distance, int material = 2, int colour = 5) {
    int mpi[100];
    double mpr[70];
    char radius[27], diameter[27];
    // Reads the current values first, so that entries not named below go back as they were.
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
    mpi[31] = material;
    mpi[67] = colour;
    mpi[68] = 3;
    mpr[11] = angle;
    mpr[12] = distance;
    // The tolerance, the same for all crosshatches made here, as is the density in mpi[68].
    mpr[13] = 0.001;
    ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  }
};

// The segments of every line item, read through the annotation queries.
std::vector<std::vector<double>> read_segments(tag_t hatch, int* items = nullptr) {
  std::vector<std::vector<double>> out;
  // Asks for line items alone, which the check on the type below confirms.
  const int mask[4] = {1, 0, 0, 0};
  int cycle = 0, data[10], type = 0, form = 0, n = 0;
  double origin[2], angle = 0;
  int count = 0;
  do {
    // The query takes the tag by address, so each round starts again from the crosshatch itself.
    tag_t a = hatch;
    if (UF_DRF_ask_ann_data(&a, mask, &cycle, data, &type, &form, &n, origin, &angle) != 0) break;
    // The query moves cycle on by itself. Back at 0 it has no further item, and this round's data
    // must not be counted.
    if (cycle == 0) break;
    ++count;
    EXPECT_EQ(type, UF_DRF_ann_lines);
    // Segments are numbered from 1. They are read before the next query, which fills data anew.
    for (int s = 1; s <= n; ++s) {
      double a0[2], a1[2];
      EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(data, s, a0, a1), 0);
      out.push_back({a0[0], a0[1], a1[0], a1[1]});
    }
  } while (cycle != 0);
  if (items) *items = count;
  return out;
}

double total_length(const std::vector<std::vector<double>>& segments) {
  double sum = 0;
  for (const auto& s : segments) sum += std::hypot(s[2] - s[0], s[3] - s[1]);
  return sum;
}

TEST_F(Nx_crosshatch, square_with_hole_hatched_by_the_even_odd_rule) {
  struct Case {
    double angle, distance;
  };
  for (const Case c : {Case{45, 0.5}, Case{0, 0.7}, Case{30, 0.25}, Case{90, 1.3}}) {
    SCOPED_TRACE(c.angle);
    preferences(c.angle, c.distance);
    // The outer square with its lines out of direction, the hole drawn the
    // other way round.
    std::vector<tag_t> members = rectangle(0, 0, 10, 10, {1, 3, -2, -4});
    const std::vector<tag_t> hole = rectangle(3, 3, 7, 7, {-4, -3, -2, -1});
    members.insert(members.end(), hole.begin(), hole.end());
    // The members are one flat list, and the counts cut it into boundaries: the first 4 curves are
    // the square, the next 4 the hole.
    const int counts[2] = {4, 4};
    tag_t hatch = NULL_TAG;
    ASSERT_EQ(UF_DRF_create_crosshatch(2, counts, members.data(), NULL_TAG, &hatch), 0);
    ASSERT_NE(hatch, NULL_TAG);
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(hatch, &type, &subtype), 0);
    EXPECT_EQ(type, UF_drafting_entity_type);
    EXPECT_EQ(subtype, UF_draft_crosshatch_subtype);

    const auto segments = read_segments(hatch);
    ASSERT_FALSE(segments.empty());
    // Total length: the area over the distance, within one line's share.
    const double area = 100 - 16;
    // For distance 0.5 this expects 84 / 0.5 = 168. The allowance is the square's diagonal, about
    // 14.1, the longest a single hatch line can be.
    EXPECT_NEAR(total_length(segments), area / c.distance, 10 * std::sqrt(2.0));
    // (nx, ny) is the unit vector across the hatch lines, so a point's product with it is its
    // distance from the parallel line through the origin.
    const double a = c.angle * M_PI / 180, nx = -std::sin(a), ny = std::cos(a);
    for (const auto& s : segments) {
      // On a whole multiple of the distance, along the angle.
      const double off = (s[0] * nx + s[1] * ny) / c.distance;
      // Lines are counted from the origin and not from the boundary: at angle 0 and distance 0.7 a
      // segment at y = 1.4 gives 2.
      EXPECT_NEAR(off, std::round(off), 1e-9);
      EXPECT_NEAR((s[2] - s[0]) * nx + (s[3] - s[1]) * ny, 0, 1e-9);
      // Its middle inside the square and out of the hole.
      const double mx = (s[0] + s[2]) / 2, my = (s[1] + s[3]) / 2;
      EXPECT_TRUE(mx > -1e-9 && mx < 10 + 1e-9 && my > -1e-9 && my < 10 + 1e-9) << mx << " " << my;
      // A horizontal line through the hole left uncut would run from 0 to 10 with its middle at x
      // = 5, inside the hole, and fail here. The small margins let a segment on the hole's edge
      // pass.
      EXPECT_FALSE(mx > 3 + 1e-9 && mx < 7 - 1e-9 && my > 3 + 1e-9 && my < 7 - 1e-9) << mx << " " << my;
    }
    Nx_crosshatch_info info;
    ASSERT_EQ(nx_ask_crosshatch(hatch, &info), 0);
    EXPECT_EQ(info.boundary_counts, std::vector<int>({4, 4}));
    EXPECT_EQ(info.material, 2);
    EXPECT_EQ(info.colour, 5);
    EXPECT_EQ(info.density, 3);
    EXPECT_DOUBLE_EQ(info.angle, c.angle);
    EXPECT_DOUBLE_EQ(info.distance, c.distance);
    // Its curves are in use.
    EXPECT_EQ(UF_OBJ_delete_object(members[0]), UF_ERR_IN_USE);
  }
}

TEST_F(Nx_crosshatch, circle_hatched_to_its_area) {
  preferences(45, 0.2);
  tag_t matrix = NULL_TAG;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  // A full turn closes on itself, so this one curve is a whole boundary and its count is 1.
  const UF_CURVE_arc_t arc = {matrix, 0, 2 * M_PI, {20, 5, 0}, 5};
  tag_t circle = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&arc, &circle), 0);
  const int counts[1] = {1};
  tag_t hatch = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_crosshatch(1, counts, &circle, NULL_TAG, &hatch), 0);
  // The 64 chords lose a little of the disc's area.
  const double chords = 0.5 * 64 * 25 * std::sin(2 * M_PI / 64);
  // The chords enclose about 78.41 against the disc's 78.54, so about 392 of line is expected at
  // distance 0.2. The allowance of 10 is the diameter, the longest single line.
  EXPECT_NEAR(total_length(read_segments(hatch)), chords / 0.2, 10.0);
}

TEST_F(Nx_crosshatch, open_or_bad_boundaries_are_refused) {
  preferences(45, 1);
  const std::vector<tag_t> square = rectangle(0, 0, 10, 10);
  const tag_t u[3] = {square[0], square[1], square[2]};
  const tag_t far_line = line(20, 0, 30, 0);
  // Level despite its name: it lies 5 above the square's bottom side and, being a single line,
  // closes nothing.
  const tag_t tilted = line(0, 0, 10, 0, 5);
  tag_t point = NULL_TAG;
  const double at[3] = {1, 1, 0};
  ASSERT_EQ(UF_CURVE_create_point(at, &point), 0);
  const tag_t with_point[4] = {square[0], square[1], square[2], point};
  const tag_t gap[4] = {square[0], square[1], square[2], far_line};
  const tag_t two_planes[5] = {square[0], square[1], square[2], square[3], tilted};
  // This island is closed, but it lies at z = 5 while the square lies at 0.
  const tag_t raised[8] = {square[0], square[1], square[2], square[3], line(2, 2, 4, 2, 5), line(4, 2, 4, 4, 5),
                           line(4, 4, 2, 4, 5), line(2, 4, 2, 2, 5)};
  struct Case {
    const char* what;
    int boundaries;
    std::vector<int> counts;
    const tag_t* members;
    int status;
  };
  // The boundary count is judged apart from the list: 0 is refused although a usable count and
  // members are passed. The raised island gets the same status as an open boundary.
  const Case cases[] = {
      {"open U", 1, {3}, u, UF_ERR_OPEN_BOUNDARY},
      {"a gap", 1, {4}, gap, UF_ERR_OPEN_BOUNDARY},
      {"a point member", 1, {4}, with_point, UF_ERR_WRONG_CLASS},
      {"no boundary", 0, {4}, square.data(), UF_ERR_BAD_VALUE},
      {"an empty boundary", 1, {0}, square.data(), UF_ERR_BAD_VALUE},
      {"an open second boundary", 2, {4, 1}, two_planes, UF_ERR_OPEN_BOUNDARY},
      {"an island in another plane", 2, {4, 4}, raised, UF_ERR_OPEN_BOUNDARY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A value other than NULL_TAG, so the check after the call shows that a refusal clears it.
    tag_t hatch = 7;
    EXPECT_EQ(UF_DRF_create_crosshatch(c.boundaries, c.counts.data(), c.members, NULL_TAG, &hatch), c.status);
    EXPECT_EQ(hatch, NULL_TAG);
  }
  tag_t hatch = NULL_TAG;
  const int four[1] = {4};
  const tag_t bad[4] = {square[0], square[1], square[2], 999999};
  EXPECT_EQ(UF_DRF_create_crosshatch(1, four, bad, NULL_TAG, &hatch), UF_ERR_BAD_TAG);
  // The fourth argument may be NULL_TAG, but a line's tag there is the wrong class of object.
  EXPECT_EQ(UF_DRF_create_crosshatch(1, four, square.data(), square[0], &hatch), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRF_create_crosshatch(1, nullptr, square.data(), NULL_TAG, &hatch), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_create_crosshatch(1, four, square.data(), NULL_TAG, nullptr), UF_ERR_NULL_ARGUMENT);
  // A distance of 0 passes as a preference and is refused when a crosshatch is made from it.
  preferences(45, 0);
  EXPECT_EQ(UF_DRF_create_crosshatch(1, four, square.data(), NULL_TAG, &hatch), UF_ERR_BAD_VALUE);
  // None of the refusals left a crosshatch behind.
  int kinds = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &o) == 0 && o != NULL_TAG;)
    ++kinds;
  EXPECT_EQ(kinds, 0);
}

TEST_F(Nx_crosshatch, kept_in_the_part_file) {
  // Material 7 and colour 12 differ from the helper's defaults.
  preferences(30, 0.75, 7, 12);
  std::vector<tag_t> members = rectangle(0, 0, 8, 5);
  const int counts[1] = {4};
  tag_t hatch = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_crosshatch(1, counts, members.data(), NULL_TAG, &hatch), 0);
  int items = 0;
  const auto before = read_segments(hatch, &items);
  Nx_crosshatch_info made;
  ASSERT_EQ(nx_ask_crosshatch(hatch, &made), 0);
  // One annotation item stands for one hatch line, however many segments the boundary cuts it
  // into.
  EXPECT_EQ(items, static_cast<int>(made.lines.size()));
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  tag_t found = NULL_TAG;
  // The part holds a single drafting object, so the first one the cycle gives is the crosshatch.
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(opened, UF_drafting_entity_type, &found), 0);
  ASSERT_NE(found, NULL_TAG);
  Nx_crosshatch_info info;
  ASSERT_EQ(nx_ask_crosshatch(found, &info), 0);
  EXPECT_EQ(info.material, 7);
  EXPECT_EQ(info.colour, 12);
  EXPECT_EQ(info.boundary_counts, std::vector<int>({4}));
  EXPECT_EQ(info.curves.size(), 4u);
  // Compared without a tolerance: the segments must come back with the same values and in the same
  // order.
  EXPECT_EQ(read_segments(found), before);
}

// Each crosshatch answers as its preferences those it was made with (its
// material, colour, density, angle, distance and tolerance), whatever the
// part's preferences are later; the other entries are the part's.
TEST_F(Nx_crosshatch, answers_the_preferences_it_was_made_with) {
  const int counts[1] = {4};
  tag_t first = NULL_TAG, second = NULL_TAG;
  preferences(30, 0.75, 7, 12);
  std::vector<tag_t> a = rectangle(0, 0, 8, 5);
  ASSERT_EQ(UF_DRF_create_crosshatch(1, counts, a.data(), NULL_TAG, &first), 0);
  preferences(120, 2.5, 3, 40);
  std::vector<tag_t> b = rectangle(20, 0, 28, 5);
  ASSERT_EQ(UF_DRF_create_crosshatch(1, counts, b.data(), NULL_TAG, &second), 0);
  // These differ from both earlier settings in material, colour, angle and distance, so a
  // crosshatch that answered with the part's present values would fail.
  preferences(0, 9, 1, 1);
  int part_mpi[100];
  double part_mpr[70];
  char radius[27], diameter[27];
  // Asked after the last change, as the entries a crosshatch does not hold itself are compared
  // with the part's current ones.
  ASSERT_EQ(UF_DRF_ask_preferences(part_mpi, part_mpr, radius, diameter), 0);
  struct Made {
    tag_t hatch;
    int material, colour;
    double angle, distance;
  } made[] = {{first, 7, 12, 30, 0.75}, {second, 3, 40, 120, 2.5}};
  for (const Made& m : made) {
    int mpi[100];
    double mpr[70];
    ASSERT_EQ(UF_DRF_ask_object_preferences(m.hatch, mpi, mpr, radius, diameter), 0);
    EXPECT_EQ(mpi[31], m.material);
    EXPECT_EQ(mpi[67], m.colour);
    EXPECT_EQ(mpi[68], 3);
    EXPECT_EQ(mpr[11], m.angle);
    EXPECT_EQ(mpr[12], m.distance);
    EXPECT_EQ(mpr[13], 0.001);
    EXPECT_EQ(mpr[44], part_mpr[44]) << "the text size is the part's";
  }
}

}  // namespace
