// The views of the model as the PRC and PDF writer asks for them, and the
// eight standard views around the model box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "gco/model/attributes.h"
#include "model_ops/extents.h"
#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/base/pdf_option_values.h"
#include "pdf3d/prep/view_queries.h"
#include "tests/support/block_builder.h"
#include "tests/support/dimension2_builder.h"

namespace {

// Adds a view in axes mode with its origin at (1, 2, 3) and returns the id the block gives it. The
// axes are passed on as given, neither normalised nor checked, so a test can hand in long or
// nearly zero ones. Optional slot settings go in through spec.
int add_view(Test_block& b, const char* name, std::array<double, 3> x = {1, 0, 0},
             std::array<double, 3> y = {0, 1, 0}, const Slot_spec& spec = {}) {
  double o[3] = {1, 2, 3};
  return b.add(GCO_VIEW_3D, create_view_3d(VIEW_3D_MODE_AXES, name, o, x.data(), y.data()), spec);
}

// A block of a DESIGN (optionally with a read-leg code) and a line from
// `from` to `to`.
struct View_block {
  // The order of the adds fixes the ids: the design takes 0, which the read-leg attribute is then
  // attached to, and the line takes 1, the id that a later test expects in an issue text.
  explicit View_block(std::optional<int> read_leg = std::nullopt, std::array<double, 3> from = {0, 0, 0},
                      std::array<double, 3> to = {100, 0, 0}) {
    b.add(GCO_DESIGN, create_design(-1));
    if (read_leg) b.add_ints(0, 30313, "VX_ATTR_READ_LEG_CODE", {*read_leg});
    double points[6] = {from[0], from[1], from[2], to[0], to[1], to[2]};
    line = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, points, STRING_ITEM_END));
    model.block = b.block();
    // The model keeps a pointer to this object's own options, so a test may change v.options after
    // construction and the next call sees it. A copied View_block would still point at the options
    // of the first.
    model.options = &options;
    // The issue list is shared by the whole program, not held by the model. Without this, issues
    // of an earlier test would spoil the checks on its size and on its being empty.
    clear_pdf_issues();
  }
  Test_block b;
  Pdf_options options;
  GcoModel model;
  int line = 0;
};

TEST(Pdf3d_views, CaptureAnglesAreHeldWithinRange) {
  struct Case {
    std::optional<double> stored;
    double angle;
    int result;
  };
  // An angle above the range becomes 89, not 90, although 90 itself is kept: 120 gives 89 and 90
  // gives 90. One that is too small, 0.0005, becomes 1. Without the attribute the answer is 0, yet
  // the angle is still set, to 22.5.
  const Case cases[] = {{120, 89, 1}, {0.0005, 1, 1}, {90, 90, 1}, {45, 45, 1}, {std::nullopt, 22.5, 0}};
  for (const Case& c : cases) {
    View_block v;
    const int view = add_view(v.b, "V");
    if (c.stored) v.b.add_reals(view, 30307, "CAPTURE_ANGLE", {*c.stored});
    double angle = 0;
    EXPECT_EQ(get_capture_view_angle(v.model, view, &angle), c.result);
    EXPECT_DOUBLE_EQ(angle, c.angle) << (c.stored ? *c.stored : -1);
  }
}

TEST(Pdf3d_views, TheDefaultViewIsChosenOnceByTheRules) {
  struct Case {
    bool add_default_view;
    std::vector<int> asked;  // 0: the plain view, 1: the one with DEF_VIEW_HEID
    std::vector<int> answers;
  };
  // With add_default_view off, the marked view answers 1 however often it is asked and the plain
  // one 0. With it on, the first view asked about is the default and stays so: plain, marked,
  // plain gives 1, 0, 1, the mark making no difference.
  const Case cases[] = {
      {false, {0, 1, 0, 1}, {0, 1, 0, 1}},
      {true, {0, 1, 0}, {1, 0, 1}},
      {true, {1, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh model, since the answer depends on which views were asked about
    // before.
    View_block v;
    v.options.add_default_view = c.add_default_view;
    const int plain = add_view(v.b, "plain");
    const int marked = add_view(v.b, "marked");
    v.b.add_ints(marked, 20150216, "DEF_VIEW_HEID", {7});
    for (std::size_t i = 0; i < c.asked.size(); ++i)
      EXPECT_EQ(get_default_view(v.model, c.asked[i] ? marked : plain), c.answers[i]) << i;
  }
  // An id that is not a view answers 0 and records the type issue.
  View_block v;
  EXPECT_EQ(get_default_view(v.model, v.line), 0);
  ASSERT_EQ(pdf_issues().size(), 1u);
  EXPECT_EQ(pdf_issues()[0].code, 600);
  EXPECT_EQ(pdf_issues()[0].text, "Unexpected GCO Data - Id [1] is NOT TYPE [46]");
}

TEST(Pdf3d_views, CameraVectorIsYCrossXOfTheUnitAxes) {
  struct Case {
    std::array<double, 3> x, y, into;
  };
  // For the first case (0, 1, 0) x (1, 0, 0) = (0, 0, -1). The second has axes of length 3 and 2
  // and still gives a unit vector. In the third an x axis of length 1e-6 gives the zero vector
  // while the call answers 1, so a caller can't take 1 to mean a usable direction.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 3, 0}, {0, 0, 2}, {-1, 0, 0}},
      {{1e-6, 0, 0}, {0, 1, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    View_block v;
    const int view = add_view(v.b, "V", c.x, c.y);
    double frame[9], into[3];
    ASSERT_EQ(get_view_camera_vector(v.model, view, frame, into), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(into[i], c.into[i], 1e-12) << i;
      // The camera vector is also the last three numbers of the frame, compared exactly because
      // both must be the same value.
      EXPECT_EQ(frame[6 + i], into[i]);
    }
  }
  View_block v;
  double frame[9], into[3];
  EXPECT_EQ(get_view_camera_vector(v.model, 99, frame, into), 0);
  // Nothing is set in into beforehand, so the call has to fill it even when it answers 0 for an
  // unknown id.
  EXPECT_EQ(into[0], 1);
}

TEST(Pdf3d_views, TargetsAreReadByNameWithThreeReals) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int result;
    double x;
  };
  // The name must match in full and the count must be exactly three. One real too few, or one
  // letter more in the name, is answered with 0.
  const Case cases[] = {{"CAMERA_TARGET", {4, 5, 6}, 1, 4}, {"CAMERA_TARGET", {4, 5}, 0, 0},
                        {"CAMERA_TARGETS", {4, 5, 6}, 0, 0}};
  for (const Case& c : cases) {
    View_block v;
    const int view = add_view(v.b, "V");
    ATTRIBUTES* a = create_attributes(1902, 1, 444445, 'u', c.name, 'd', static_cast<int>(c.values.size()),
                                      c.values.data());
    ASSERT_EQ(add_and_free_attributes(v.b.slots(), view, a), 0);
    // The nines show that a failed read clears the target to 0 and doesn't leave the caller's
    // values in place.
    double target[3] = {9, 9, 9};
    EXPECT_EQ(get_view_target(v.model, view, target), c.result) << c.name << c.values.size();
    EXPECT_EQ(target[0], c.x);
  }
}

TEST(Pdf3d_views, CapturesByTheReadLegAndTheViewType) {
  struct Case {
    std::optional<int> read_leg;
    bool marked;
    int capture;
  };
  // Read-leg codes 18, 11 and 22 make a view a capture by themselves. With 34, 5 or no code at
  // all, it is one only if its VIEW_TYPE text says so.
  const Case cases[] = {{18, false, 1}, {11, false, 1}, {22, false, 1}, {34, false, 0}, {34, true, 1},
                        {5, false, 0},  {5, true, 1},   {std::nullopt, true, 1}, {std::nullopt, false, 0}};
  for (const Case& c : cases) {
    View_block v(c.read_leg);
    const int view = add_view(v.b, "V");
    if (c.marked) v.b.add_text(view, 30312, "VIEW_TYPE", "Capture");
    EXPECT_EQ(isViewACapture(v.model, view), c.capture) << (c.read_leg ? *c.read_leg : -1) << c.marked;
  }
}

TEST(Pdf3d_views, ClipPlanesAreCountedByNameAndValueCount) {
  View_block v;
  const int view = add_view(v.b, "V");
  v.b.add_reals(view, 444445, "CLIP_PLANE_ORG", {1, 2, 3});
  v.b.add_reals(view, 444445, "CLIP_PLANE_NORM", {0, 0, 1});
  v.b.add_reals(view, 444445, "CLIP_PLANE_ORG", {4, 5, 6});
  // Left out of the count because it has two values; the next one has three, but is left out for
  // its number 444446.
  v.b.add_reals(view, 444445, "CLIP_PLANE_ORG", {7, 8});
  v.b.add_reals(view, 444446, "CLIP_PLANE_ORG", {7, 8, 9});
  std::vector<float> origins, normals;
  EXPECT_EQ(get_clip_plane_origins(v.model, view, origins), 2);
  EXPECT_EQ(origins, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(get_clip_plane_normals(v.model, view, normals), 1);
  // An id of -1 is answered quietly with 0, while the unknown id 99 below also records an issue.
  EXPECT_EQ(get_clip_plane_origins(v.model, -1, origins), 0);
  EXPECT_TRUE(pdf_issues().empty());
  EXPECT_EQ(get_clip_plane_origins(v.model, 99, origins), 0);
  EXPECT_EQ(pdf_issues().back().text, "Unexpected GCO Data - Id [99] is NOT TYPE [-1]");
}

TEST(Pdf3d_views, ViewExtentsOfGeometryOrOfThePmiTexts) {
  View_block v;
  std::vector<int> none;
  double box[6];
  // With no PMI ids the box comes from the geometry, here the line from x = 0 to x = 100. Boxes
  // hold the three minima first, then the three maxima.
  ASSERT_EQ(compute_view_extents(v.model, none, box), 1);
  EXPECT_DOUBLE_EQ(box[3] - box[0], 100);
  // A dimension whose text plane is turned: x of the plane along model y.
  DIMENSION2* dim = build_dimension2_shape(Dim2_shape::linear);
  // Rows are model axes and columns are plane axes: model x = -(plane y) and model y = plane x. So
  // the largest plane y, negated, becomes the smallest model x.
  double turned[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  std::memcpy(dim->text[0]->orient, turned, sizeof turned);
  const int pmi = add_dimension2(v.b, dim);
  ASSERT_EQ(compute_view_extents(v.model, {pmi}, box), 1);
  // Starts inverted, minima above maxima, so that the first extents put in replace both ends.
  double flat[6] = {1e5, 1e5, 1e5, -1e5, -1e5, -1e5};
  dimension2_extents(dim, flat);
  EXPECT_DOUBLE_EQ(box[4], flat[3]);  // plane x max becomes model y max
  EXPECT_DOUBLE_EQ(box[0], -flat[4]);
  // PMI without texts leave the box inverted.
  DIMENSION2* bare = create_dimension2(0);
  const int empty = add_dimension2(v.b, bare);
  EXPECT_EQ(compute_view_extents(v.model, {empty}, box), 0);
  EXPECT_GT(box[0], box[3]);
}

TEST(Pdf3d_views, ViewsAreCountedOnceAtTopLevelAndInDetails) {
  View_block v;
  const int top = add_view(v.b, "top");
  add_view(v.b, "unnamed", {1, 0, 0}, {0, 1, 0}, {.he_id = -1});
  const int inner = add_view(v.b, "inner", {1, 0, 0}, {0, 1, 0}, {.usage = 'g'});
  const int members[] = {inner};
  v.b.add(GCO_DETAIL, create_detail(2700, 1, members));
  v.b.add(GCO_DETAIL, create_detail(2700, 1, members));
  std::vector<int> views;
  // The view with he_id -1 is skipped, and the inner view is listed once although two details hold
  // it. Top-level views come before those found in details.
  EXPECT_EQ(list_views(v.model, views), 2);
  EXPECT_EQ(views, (std::vector<int>{top, inner}));
  EXPECT_EQ(count_views(v.model), 2);
  add_view(v.b, "later");
  EXPECT_EQ(count_views(v.model), 2);  // counted once per run
}

// The eye of each standard view relative to the box centre, in units of
// the eye distance l (or m = l / sqrt 3 for the two diagonal views).
struct Expected_view {
  const char* name;
  std::array<double, 3> eye, x, y;
};

// Checks the eight views in the order they were built, so expected must follow that order. An
// ASSERT that fails here ends only this helper; the calling test goes on.
void expect_standard_views(GcoModel& model, const Expected_view (&expected)[8], double l, const double c[3]) {
  ASSERT_EQ(model.standard_views.size(), 8u);
  // An eye at (±m, ±m, ±m) is l away from the centre: for l = 50, m is 28.8675 and the root of 3 *
  // m * m is 50 again.
  const double m = l / std::sqrt(3.0);
  for (int i = 0; i < 8; ++i) {
    const int id = model.standard_views[i];
    ASSERT_GT(id, 0);
    const VIEW_3D* view = static_cast<const VIEW_3D*>(model.block->gco_data[id].entity);
    const Expected_view& e = expected[i];
    EXPECT_STREQ(view->name, e.name);
    const double step = i < 2 ? m : l;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(view->origin[k], c[k] + e.eye[k] * step, 1e-9) << e.name << k;
      EXPECT_EQ(view->xvec[k], e.x[k]) << e.name;
      EXPECT_EQ(view->yvec[k], e.y[k]) << e.name;
    }
    // The test blocks have no read-leg code, so this holds only if the builder marks each view as
    // a capture itself.
    EXPECT_EQ(isViewACapture(model, id), 1);
    double target[3];
    ASSERT_EQ(get_view_target(model, id, target), 1);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(target[k], c[k]);
    EXPECT_EQ(model.block->gco_data[id].he_id, 100);
  }
}

// These are compared exactly with the stored axes, so the builder has to use the same six-decimal
// values; 0.707107 replaced by a computed root of one half would fail.
constexpr std::array<double, 3> iso_x{0.707107, 0.707107, 0}, iso_y{-0.408248, 0.408248, 0.816497};
constexpr std::array<double, 3> tri_x{0.631219, 0.775605, 0}, tri_y{-0.291177, 0.236972, 0.926855};

TEST(Pdf3d_standard_views, ThirdAngleViewsAroundALineOf100) {
  View_block v;
  build_standard_views_3rd(v.model);
  const Expected_view expected[8] = {
      {"Std_ISOMETRIC", {1, -1, 1}, iso_x, iso_y}, {"Std_TRIMETRIC", {1, -1, 1}, tri_x, tri_y},
      {"Std_FRONT", {1, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {"Std_BACK", {-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
      {"Std_RIGHT", {0, 1, 0}, {0, 1, 0}, {0, 0, 1}}, {"Std_LEFT", {0, -1, 0}, {0, -1, 0}, {0, 0, 1}},
      {"Std_TOP", {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  {"Std_BOTTOM", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  const double c[3] = {50, 0, 0};
  // The eye distance is half the diagonal of the box: 100 / 2 = 50, measured from the box centre
  // at x = 50.
  expect_standard_views(v.model, expected, 50, c);
  // m for the box 100 x 0 x 0.
  const VIEW_3D* iso = static_cast<const VIEW_3D*>(v.b[v.model.standard_views[0]].entity);
  EXPECT_NEAR(iso->origin[1], -28.8675, 1e-4);
}

TEST(Pdf3d_standard_views, FirstAngleViewsDifferInTheDiagonalsTopAndBottom) {
  View_block v;
  build_standard_views_1st(v.model);
  // The diagonal eyes go to the opposite corner while their axes stay as in third angle. Top and
  // bottom swap sides in z and also get other axes.
  const Expected_view expected[8] = {
      {"Std_ISOMETRIC", {-1, 1, -1}, iso_x, iso_y}, {"Std_TRIMETRIC", {-1, 1, -1}, tri_x, tri_y},
      {"Std_FRONT", {1, 0, 0}, {1, 0, 0}, {0, 0, 1}},  {"Std_BACK", {-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
      {"Std_RIGHT", {0, 1, 0}, {0, 1, 0}, {0, 0, 1}},  {"Std_LEFT", {0, -1, 0}, {0, -1, 0}, {0, 0, 1}},
      {"Std_TOP", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   {"Std_BOTTOM", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
  };
  const double c[3] = {50, 0, 0};
  expect_standard_views(v.model, expected, 50, c);
}

TEST(Pdf3d_standard_views, ViewBoxBitOneTakesTheLargestDiagonal) {
  struct Case {
    int view_bb;
    double v;
  };
  // The box is 10 x 10 x 100. Its 10 x 10 face has the diagonal sqrt(200), its largest face
  // sqrt(100 + 10000) = sqrt(10100). Value 2 gives the same as 0, so only the lowest bit counts.
  for (const Case& c : {Case{0, std::sqrt(200.0)}, Case{1, std::sqrt(10100.0)}, Case{2, std::sqrt(200.0)}}) {
    View_block v(std::nullopt, {0, 0, 0}, {10, 10, 100});
    v.options.view_bb = c.view_bb;
    build_standard_views_3rd(v.model);
    const VIEW_3D* front = static_cast<const VIEW_3D*>(v.b[v.model.standard_views[2]].entity);
    // The front eye lies on x from the centre at 5, so its offset is half the diagonal: about 7.07
    // for 0 and 50.25 for 1.
    EXPECT_NEAR(front->origin[0] - 5, c.v / 2, 1e-9) << c.view_bb;
  }
}

TEST(Pdf3d_standard_views, AFullBlockGrowsBeforeTheFirstView) {
  View_block v;
  while (v.b.count() < v.b.block()->n_alloc) v.b.add(GCO_POINT, create_point_at(std::array<double, 3>{}.data()));
  const int full = v.b.count();
  // Without a block that is exactly full, the growth would not be put to the test. Ids start at 0,
  // so the first view must then get the id full.
  ASSERT_EQ(full, v.b.block()->n_alloc);
  build_standard_views_3rd(v.model);
  EXPECT_EQ(v.b.count(), full + 8);
  EXPECT_GE(v.b.block()->n_alloc, full + 1000);
  EXPECT_EQ(v.model.standard_views.front(), full);
}

}  // namespace

namespace {

TEST(Pdf3d_views, ZoomAndAdjustedBoxSizes) {
  View_block v;
  const int zoomed = add_view(v.b, "Z");
  v.b.add_reals(zoomed, 30306, "CAPTURE_ZOOM", {1.5});
  const int plain = add_view(v.b, "P");
  double zoom = 0;
  EXPECT_EQ(get_capture_zoom(v.model, zoomed, &zoom), 1);
  EXPECT_EQ(zoom, 1.5);
  EXPECT_EQ(get_capture_zoom(v.model, plain, &zoom), 0);
  // The 1.5 of the call before must not survive: a view without the attribute sets the zoom to 1.
  EXPECT_EQ(zoom, 1.0);
  struct Case {
    std::optional<std::array<double, 3>> direction;
    double size;
  };
  const double box[6] = {0, 0, 0, 3, 4, 12};
  // Without a direction the size is the largest face diagonal, sqrt(16 + 144), not the space
  // diagonal 13. Along z it is that of the 3 x 4 face, 5. Along y the face gives sqrt(9 + 144),
  // and the direction's length 0.5 halves it, whatever its sign.
  for (const Case& c : {Case{std::nullopt, std::sqrt(160.0)}, Case{std::array<double, 3>{0, 0, 1}, 5},
                        Case{std::array<double, 3>{0, -0.5, 0}, std::sqrt(153.0) / 2}}) {
    EXPECT_DOUBLE_EQ(adjusted_view_box_size(box, c.direction ? c.direction->data() : nullptr), c.size);
  }
}

}  // namespace
