// Dimensions made on associated objects: what each kind shows through a
// member view (scale 2, turned 30 degrees on its sheet), the sheet and the
// WCS plane, against distances worked out here from the model points;
// the records refused; ordinate origins and margins; the read-back queries.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;
// The member view of FRONT on the drawing: FRONT's rows, the centre set
// here, scale 2, turned 30 degrees, its reference point.
const double view_x[3] = {1, 0, 0}, view_y[3] = {0, 0, 1};
// Only the x and z of this point matter to the expected values, because neither view axis has a y
// part. It is the model point that lands on view_ref, since in_view gives (0, 0) for it.
const double view_centre[3] = {5, 7, 3};
// The turn is kept in radians for std::cos and std::sin, while SetUp passes 30 in degrees to
// UF_DRAW_set_view_angle. The two must be changed together, or on_sheet no longer agrees with the
// view.
constexpr double view_scale = 2, view_turn = 30 * pi / 180;
const double view_ref[2] = {200, 150};

// A point in two coordinates, used both for view axes in model units and for sheet positions. The
// type doesn't tell them apart, so take care not to mix results of in_view and on_sheet.
struct Xy {
  double x, y;
};

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A model point in the view's own axes (unscaled) and on the sheet.
Xy in_view(const double p[3]) {
  // Taking the offset from the view centre first and then its parts along the two axes drops the
  // depth. For pa, (10, -4, 2), the offset is (5, -11, -1) and the result (5, -1); pb gives (26.5,
  // 14.25) and pc (-11, 37).
  const double d[3] = {p[0] - view_centre[0], p[1] - view_centre[1], p[2] - view_centre[2]};
  return {dot3(view_x, d), dot3(view_y, d)};
}
Xy on_sheet(const double p[3]) {
  // The order is scale, turn, then shift to the reference point. For pa the view point (5, -1)
  // becomes (10, -2) at scale 2, then after the 30 degree turn and the shift about (209.66,
  // 153.27) on the sheet.
  const Xy v = in_view(p);
  const double u = view_scale * v.x, w = view_scale * v.y;
  return {view_ref[0] + std::cos(view_turn) * u - std::sin(view_turn) * w,
          view_ref[1] + std::sin(view_turn) * u + std::cos(view_turn) * w};
}

// Builds an association record. The structure is initialised first, so that fields not set here
// hold the library's starting values and not stack contents. In the cases below, type 1 takes the
// object itself, with modifier 1 or 2 for a line's start or end and 0 for the whole object; type 2
// takes an arc's centre, and type 3 with modifier 50 all its vertices.
UF_DRF_object_t record(int type, tag_t object, tag_t view, int modifier = 0) {
  UF_DRF_object_t r;
  UF_DRF_init_object_structure(&r);
  r.object_assoc_type = type;
  r.object_tag = object;
  r.object_view_tag = view;
  r.object_assoc_modifier = modifier;
  return r;
}

// A type 5 record has no object: it carries a place on the drawing in assoc_dwg_pos, and the view
// decides along which axes and at which scale that place is measured.
UF_DRF_object_t position(double x, double y, tag_t view) {
  UF_DRF_object_t r = record(5, NULL_TAG, view);
  r.assoc_dwg_pos[0] = x;
  r.assoc_dwg_pos[1] = y;
  return r;
}

// What a dimension shows: its text items' lines, its arc items' radii,
// its arrow tips.
struct Shown {
  std::vector<std::string> texts;
  // Filled in step with texts, so entry i is the form of text i.
  std::vector<int> text_forms;
  std::vector<double> arc_radii;
  std::vector<Xy> arrows;
  // Counts the items that are neither text, arcs nor arrows; their geometry is not kept.
  int line_items = 0;
};

// Walks the dimension's annotation items with UF_DRF_ask_ann_data and sorts them by kind. An error
// also ends the walk, without a failure of its own, so callers notice it through missing entries:
// they check sizes or use at(0), which throws when there is no text.
Shown shown_of(tag_t dimension) {
  Shown s;
  const int mask[4] = {1, 1, 1, 1};
  int cycle = 0, data[10], type, form, segments;
  double origin[2], radius;
  tag_t d = dimension;
  // The library keeps its place in cycle, which starts at 0 and comes back as 0 when the items are
  // used up. The bound of 50 keeps a cycle that never returns to 0 from hanging the test run;
  // items past it would not be counted.
  for (int guard = 0; guard < 50; ++guard) {
    if (UF_DRF_ask_ann_data(&d, mask, &cycle, data, &type, &form, &segments, origin, &radius) != 0 || cycle == 0)
      break;
    if (type == UF_DRF_ann_text) {
      char line[133];
      int length = 0;
      EXPECT_EQ(uc5574(1, data, line, sizeof line, &length), 0);
      // The string is built from the length answered and not up to a terminator, so a wrong length
      // shows up as a failed comparison.
      s.texts.emplace_back(line, static_cast<std::size_t>(length));
      s.text_forms.push_back(form);
    } else if (type == UF_DRF_ann_arcs) {
      s.arc_radii.push_back(radius);
    } else if (type == UF_DRF_ann_arrows) {
      s.arrows.push_back({origin[0], origin[1]});
    } else {
      ++s.line_items;
    }
  }
  return s;
}

// Formats an expected value as the dimension should show it, trailing zeros included: 21.5 with
// two places is "21.50". Comparing strings therefore tests rounding and the number of places as
// well as the measurement.
std::string fixed(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

// Counts objects of UF_dimension_type by cycling from NULL_TAG until NULL_TAG comes back. Ordinate
// origins have this type too, so they are included in the count.
int count_dimensions(tag_t part) {
  int n = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) ++n;
  return n;
}

// Gives each test a drawing with a view of known centre, scale and turn, so that in_view and
// on_sheet can predict results without asking the library. The constants at the top and the calls
// in SetUp describe the same view and must stay equal.
class Nx_dimension_test : public Nx_drafting_test {
 protected:
  void SetUp() override {
    Nx_drafting_test::SetUp();
    // The centre of FRONT is set before the import, because the member view takes over FRONT's
    // settings; the import then puts it at view_ref with scale 2.
    ASSERT_EQ(uc6431("FRONT", view_centre, 1), 0);
    sheet_drawing = drawing("D1");
    UF_DRAW_view_info_t info;
    UF_DRAW_initialize_view_info(&info);
    info.view_scale = view_scale;
    ASSERT_EQ(UF_DRAW_import_view_nocheck(sheet_drawing, view("FRONT"), view_ref, &info), 0);
    member = view("FRONT@1");
    ASSERT_NE(member, NULL_TAG);
    ASSERT_EQ(UF_DRAW_set_view_angle(member, 30), 0);
    // The drawing's own sheet view. Records seen in it are measured in plain sheet units, without
    // the member view's scale and turn.
    sheet = view("D1@0");
    ASSERT_NE(sheet, NULL_TAG);
  }
  // Sets the number of decimals for dimensions made afterwards. The preferences are set as whole
  // arrays, so they are read first and only entry 3 is changed; otherwise the other settings would
  // be overwritten. A failed ASSERT leaves this helper only, and the calling test runs on.
  void places(int n) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
    mpi[3] = n;
    ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  }
  // Makes an arc whose angles are in radians, counted from the model's x towards its z. The third
  // matrix row, (0, -1, 0), is the cross product of the first two, which keeps the matrix
  // right-handed.
  static tag_t arc(const double centre[3], double radius, double start, double end) {
    // In FRONT's plane, facing it: X along x, Y along z.
    const double m[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    tag_t matrix = NULL_TAG, a = NULL_TAG;
    EXPECT_EQ(UF_CSYS_create_matrix(m, &matrix), 0);
    UF_CURVE_arc_t data{};
    data.matrix_tag = matrix;
    data.start_angle = start;
    data.end_angle = end;
    data.arc_center[0] = centre[0];
    data.arc_center[1] = centre[1];
    data.arc_center[2] = centre[2];
    data.radius = radius;
    EXPECT_EQ(UF_CURVE_create_arc(&data, &a), 0);
    return a;
  }
  static tag_t line3(const double a[3], const double b[3]) {
    UF_CURVE_line_t l = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  tag_t sheet_drawing = NULL_TAG, member = NULL_TAG, sheet = NULL_TAG;
};

// Model points of the cases.
const double pa[3] = {10, -4, 2}, pb[3] = {31.5, 8, 17.25}, pc[3] = {-6, 3, 40};
const double centre[3] = {12, 0, -9};

// Each case makes one dimension and compares its text with a value computed from the model points
// alone. The sheet scale must not appear in the text: pa and pb are 21.5 apart along the view's x
// and show "21.50", not 43. The number of decimals varies from case to case, so that the
// preference is tested along with the value.
TEST_F(Nx_dimension_test, EveryKindShowsTheValueWorkedOutFromTheModelPoints) {
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const double at[3] = {240, 190, 0};
  struct Case {
    const char* name;
    int decimals;
    std::function<int(tag_t*)> make;
    double expected;
  };
  const tag_t a = point(pa[0], pa[1], pa[2]), b = point(pb[0], pb[1], pb[2]), c = point(pc[0], pc[1], pc[2]);
  // ab and ba cover the same segment with their ends swapped. They show that modifier 1 follows
  // the line's own direction: it picks pa on ab and pb on ba.
  const tag_t ab = line3(pa, pb), ba = line3(pb, pa), ac = line3(pa, pc);
  const double r1 = 7.5, r2 = 11.25, sweep = 2.0;
  // Both arcs share one centre, as the concentric case needs. The first covers 2 radians, so its
  // length is 7.5 * 2 = 15; the second is a full circle.
  const tag_t arc1 = arc(centre, r1, 0.3, 0.3 + sweep), arc2 = arc(centre, r2, 0, 2 * pi);
  const Xy va = in_view(pa), vb = in_view(pb), vc = in_view(pc);
  // The distance from c to the line through a and b, in the view's plane.
  const double ux = vb.x - va.x, uy = vb.y - va.y, ul = std::hypot(ux, uy);
  // The cross product of a-b and a-c divided by the length of a-b. With (21.5, 15.25) and (-16,
  // 38) that is 1061 / 26.3593, about 40.251.
  const double to_line = std::fabs(ux * (vc.y - va.y) - uy * (vc.x - va.x)) / ul;
  // The angle between the lines a-b and a-c as the view shows them.
  const double wx = vc.x - va.x, wy = vc.y - va.y;
  // From the dot product: 235.5 / (26.3593 * 41.2311) is about 0.2167, which gives about 77.49
  // degrees. The major angle case expects the rest of the full turn, about 282.5.
  const double angle = std::acos((ux * wx + uy * wy) / (ul * std::hypot(wx, wy))) * 180 / pi;
  // Two drawing positions on the sheet, measured along the member view's
  // own x (turned 30 degrees) at its scale.
  const double q1[2] = {210, 160}, q2[2] = {260, 175};
  // The sheet offset (50, 15) is projected on the view's x axis as the sheet shows it, giving
  // about 50.801, and divided by the scale to return to model units: 25.401.
  const double along_x = (std::cos(view_turn) * (q2[0] - q1[0]) + std::sin(view_turn) * (q2[1] - q1[1])) / view_scale;
  const std::vector<Case> cases = {
      {"horizontal on points", 2, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, t);
       }, std::fabs(vb.x - va.x)},
      {"vertical on points", 3, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
         return UF_DRF_create_vertical_dim(&o1, &o2, &none, at, t);
       }, std::fabs(vb.y - va.y)},
      {"parallel on points", 4, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
         return UF_DRF_create_parallel_dim(&o1, &o2, &none, at, t);
       }, std::hypot(vb.x - va.x, vb.y - va.y)},
      {"horizontal on the two ends of a line", 1, [&](tag_t* t) {
         // One line serves both records; the modifiers 1 and 2 tell its start from its end.
         const UF_DRF_object_t o1 = record(1, ab, member, 1), o2 = record(1, ab, member, 2);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, t);
       }, std::fabs(vb.x - va.x)},
      {"parallel from a line's start to a point", 2, [&](tag_t* t) {
         // The result is the distance from pa to pc in the view, the square root of 16 * 16 + 38 *
         // 38 = 1700, so "41.23". Using pb by mistake would give 43.86.
         const UF_DRF_object_t o1 = record(1, ab, member, 1), o2 = record(1, c, member);
         return UF_DRF_create_parallel_dim(&o1, &o2, &none, at, t);
       }, std::hypot(vc.x - va.x, vc.y - va.y)},
      {"parallel from a reversed line's start to a point", 2, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, ba, member, 1), o2 = record(1, c, member);
         return UF_DRF_create_parallel_dim(&o1, &o2, &none, at, t);
       }, std::hypot(vc.x - vb.x, vc.y - vb.y)},
      {"perpendicular from a line to a point", 3, [&](tag_t* t) {
         // Modifier 0 takes the whole line as the base to measure from, and the second record is
         // the point measured.
         const UF_DRF_object_t o1 = record(1, ab, member), o2 = record(1, c, member);
         return UF_DRF_create_perpendicular_dim(&o1, &o2, &none, at, t);
       }, to_line},
      {"cylindrical on points", 2, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, c, member);
         return UF_DRF_create_cylindrical_dim(&o1, &o2, &none, at, t);
       }, std::hypot(vc.x - va.x, vc.y - va.y)},
      {"horizontal from an arc's centre to a point", 2, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(2, arc1, member), o2 = record(1, a, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, t);
       }, std::fabs(va.x - in_view(centre).x)},
      {"radius", 2, [&](tag_t* t) {
         const UF_DRF_object_t o = record(1, arc1, member);
         return UF_DRF_create_radius_dim(&o, &none, at, t);
       }, r1},
      {"diameter on all the arc's vertices", 0, [&](tag_t* t) {
         // The value 22.5 with no decimals is an exact tie, so this case depends on the dimension
         // and snprintf rounding it alike; rounding half to even gives "22".
         const UF_DRF_object_t o = record(3, arc2, member, 50);
         return UF_DRF_create_diameter_dim(&o, &none, at, t);
       }, 2 * r2},
      {"hole at the arc's centre", 1, [&](tag_t* t) {
         // Only the arc's centre is given, yet the value is the diameter, 15.0: the size comes
         // from the arc that the centre belongs to.
         const UF_DRF_object_t o = record(2, arc1, member);
         return UF_DRF_create_hole_dim(&o, &none, at, t);
       }, 2 * r1},
      {"concentric circles", 3, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, arc1, member), o2 = record(1, arc2, member);
         return UF_DRF_create_concir_dim(&o1, &o2, &none, at, t);
       }, r2 - r1},
      {"arc length", 4, [&](tag_t* t) {
         const UF_DRF_object_t o = record(1, arc1, member);
         return UF_DRF_create_arclength_dim(&o, &none, at, t);
       }, r1 * sweep},
      {"minor angle", 2, [&](tag_t* t) {
         // Both lines start at pa, so modifier 2 names the end away from the vertex on each.
         const UF_DRF_object_t o1 = record(1, ab, member, 2), o2 = record(1, ac, member, 2);
         return UF_DRF_create_angular_dim(1, &o1, &o2, &none, at, t);
       }, angle},
      {"major angle", 1, [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, ab, member, 2), o2 = record(1, ac, member, 2);
         return UF_DRF_create_angular_dim(2, &o1, &o2, &none, at, t);
       }, 360 - angle},
      {"horizontal on drawing positions through the turned view", 3, [&](tag_t* t) {
         // The same two positions give different results by view: through the member view they are
         // turned and scaled, while the next case reads their y difference, 15, straight from the
         // sheet.
         const UF_DRF_object_t o1 = position(q1[0], q1[1], member), o2 = position(q2[0], q2[1], member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, t);
       }, std::fabs(along_x)},
      {"vertical on drawing positions in the sheet view", 2, [&](tag_t* t) {
         const UF_DRF_object_t o1 = position(q1[0], q1[1], sheet), o2 = position(q2[0], q2[1], sheet);
         return UF_DRF_create_vertical_dim(&o1, &o2, &none, at, t);
       }, q2[1] - q1[1]},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    places(k.decimals);
    tag_t dim = NULL_TAG;
    // ASSERT stops the whole test at the first case that can't be made, since the cases after it
    // would say little; the trace names the case.
    ASSERT_EQ(k.make(&dim), 0);
    ASSERT_NE(dim, NULL_TAG);
    const Shown s = shown_of(dim);
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(s.texts[0], fixed(k.expected, k.decimals));
    EXPECT_EQ(s.text_forms[0], 1);
    // The item kinds depend on the dimension, a line for one and an arc for another, so only the
    // presence of at least one of them is asked.
    EXPECT_GE(s.line_items + static_cast<int>(s.arc_radii.size()), 1);
  }
}

TEST_F(Nx_dimension_test, AnAngularDimensionDrawsItsArcThroughTheOriginAndItsArrowsOnIt) {
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const tag_t ab = line3(pa, pb), ac = line3(pa, pc);
  const double at[3] = {230, 140, 0};
  const Xy vertex = on_sheet(pa);
  // The arc is centred on the vertex and passes through the origin given, so the radius follows
  // from these two points: about 24.28 in sheet units.
  const double radius = std::hypot(at[0] - vertex.x, at[1] - vertex.y);
  // The minor and the major angle share vertex, radius and arrow tips; they differ in which way
  // round the arc goes, so the same checks hold for both.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    const UF_DRF_object_t o1 = record(1, ab, member, 2), o2 = record(1, ac, member, 2);
    tag_t dim = NULL_TAG;
    ASSERT_EQ(UF_DRF_create_angular_dim(type, &o1, &o2, &none, at, &dim), 0);
    const Shown s = shown_of(dim);
    ASSERT_EQ(s.arc_radii.size(), 1u);
    EXPECT_NEAR(s.arc_radii[0], radius, 1e-9);
    ASSERT_EQ(s.arrows.size(), 2u);
    for (const Xy& tip : s.arrows) EXPECT_NEAR(std::hypot(tip.x - vertex.x, tip.y - vertex.y), radius, 1e-9);
    // The arrows lie where the two lines' sides meet the arc.
    for (const double* end : {pb, pc}) {
      // The far end of a line, brought onto the sheet, gives the direction of its side. Moving
      // from the vertex by radius in that direction gives the point where an arrow tip must lie.
      const Xy e = on_sheet(end);
      const double d = std::hypot(e.x - vertex.x, e.y - vertex.y);
      const Xy on = {vertex.x + radius * (e.x - vertex.x) / d, vertex.y + radius * (e.y - vertex.y) / d};
      double best = 1e300;
      // The nearest tip is taken, because the order in which the arrows are answered is not part
      // of what is tested.
      for (const Xy& tip : s.arrows) best = std::min(best, std::hypot(tip.x - on.x, tip.y - on.y));
      EXPECT_LT(best, 1e-9);
    }
  }
}

TEST_F(Nx_dimension_test, InModellingStateADimensionLiesInTheWcsPlane) {
  // The WCS turned about z by 90 degrees and moved: its x is the model's y.
  const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double o[3] = {4, 4, 4};
  tag_t matrix = NULL_TAG, csys = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(m, &matrix), 0);
  ASSERT_EQ(UF_CSYS_create_csys(o, matrix, &csys), 0);
  // The WCS must be set before the dimension is made, as its plane and axes are what a record
  // without a view is measured in.
  ASSERT_EQ(UF_CSYS_set_wcs(csys), 0);
  const tag_t a = point(pa[0], pa[1], pa[2]), b = point(pb[0], pb[1], pb[2]);
  const UF_DRF_object_t o1 = record(1, a, NULL_TAG), o2 = record(1, b, NULL_TAG);
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const double at[3] = {0, 0, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, &dim), 0);
  // Along the turned x the distance is 8 - (-4) = 12, so "12.00"; the model's own x would give
  // 21.50. The test doesn't call places, so it relies on the part starting with two decimals.
  EXPECT_EQ(shown_of(dim).texts.at(0), fixed(std::fabs(pb[1] - pa[1]), 2));
  UF_DRF_dim_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_dim_info(dim, &info), 0);
  // The origin given, taken into the WCS plane (z = 4).
  EXPECT_NEAR(info->dim_origin[0], at[0], 1e-12);
  EXPECT_NEAR(info->dim_origin[1], at[1], 1e-12);
  EXPECT_NEAR(info->dim_origin[2], o[2], 1e-12);
  EXPECT_EQ(UF_DRF_free_dimension(&info), 0);
  // Its matrix is the plane's axes, its text box's upper left in the model
  // on that plane.
  tag_t plane = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(dim, &plane), 0);
  double rows[9];
  ASSERT_EQ(UF_CSYS_ask_matrix_values(plane, rows), 0);
  // Exact comparison is right here: the entries are 0, 1 and -1, and the matrix should be handed
  // back as it was set.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(rows[k], m[k]) << k;
  double upper_left[3], length = 0, height = 0;
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(dim, upper_left, &length, &height), 0);
  EXPECT_NEAR(upper_left[2], o[2], 1e-12);
  // A record seen on the sheet cannot join one in the WCS plane.
  const UF_DRF_object_t on_sheet_record = record(1, b, member);
  // dim still holds the first dimension's tag at this point, so the NULL_TAG expected next shows
  // that a refused call clears its output.
  EXPECT_EQ(UF_DRF_create_horizontal_dim(&o1, &on_sheet_record, &none, at, &dim), UF_ERR_BAD_VALUE);
  EXPECT_EQ(dim, NULL_TAG);
}

// Each case has a fault of its own and expects the status for it. All must also clear the output
// tag and leave the number of dimensions in the part as it was.
TEST_F(Nx_dimension_test, BadRecordsAreRefusedAndNothingIsMade) {
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  char control[] = "1\t2";
  const UF_DRF_text_t bad_text = {control, 0, nullptr};
  // Claims one appended text without giving a list.
  const UF_DRF_text_t appended = {nullptr, 1, nullptr};
  const double at[3] = {240, 190, 0};
  const tag_t a = point(pa[0], pa[1], pa[2]), b = point(pb[0], pb[1], pb[2]);
  const tag_t ab = line3(pa, pb), cd = line3(pb, pc);
  // Both ends of ab are moved by 10 along x, so the new line is parallel to ab but separate from
  // it, and no angle has a vertex to stand on.
  const double pd[3] = {pa[0] + 10, pa[1], pa[2]}, pe[3] = {pb[0] + 10, pb[1], pb[2]};
  const tag_t parallel = line3(pd, pe);
  struct Case {
    const char* name;
    std::function<int(tag_t*)> make;
    int status;
  };
  const std::vector<Case> cases = {
      {"a modifier beyond the ends of a point", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member, 3), o2 = record(1, b, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, t);
       }, UF_ERR_BAD_VALUE},
      {"a radius on no arc", [&](tag_t* t) {
         const UF_DRF_object_t o = record(1, ab, member);
         return UF_DRF_create_radius_dim(&o, &none, at, t);
       }, UF_ERR_WRONG_CLASS},
      {"an arc centre of a line", [&](tag_t* t) {
         const UF_DRF_object_t o = record(2, ab, member);
         return UF_DRF_create_diameter_dim(&o, &none, at, t);
       }, UF_ERR_WRONG_CLASS},
      {"all vertices without modifier 50", [&](tag_t* t) {
         // The object is a line and not an arc as well, yet the status is UF_ERR_BAD_VALUE: the
         // modifier decides here, not the class.
         const UF_DRF_object_t o = record(3, ab, member, 0);
         return UF_DRF_create_hole_dim(&o, &none, at, t);
       }, UF_ERR_BAD_VALUE},
      {"an association type the layer does not know", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(7, a, member), o2 = record(1, b, member);
         return UF_DRF_create_parallel_dim(&o1, &o2, &none, at, t);
       }, UF_ERR_BAD_VALUE},
      {"a whole line where a point is asked", [&](tag_t* t) {
         // Modifier 0 on a line is valid for a perpendicular or an angle, but a vertical dimension
         // needs a single point at each side, hence a bad value and not a wrong class.
         const UF_DRF_object_t o1 = record(1, ab, member), o2 = record(1, b, member);
         return UF_DRF_create_vertical_dim(&o1, &o2, &none, at, t);
       }, UF_ERR_BAD_VALUE},
      {"a perpendicular from a point", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
         return UF_DRF_create_perpendicular_dim(&o1, &o2, &none, at, t);
       }, UF_ERR_WRONG_CLASS},
      {"an angle between parallel lines", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, ab, member), o2 = record(1, parallel, member);
         return UF_DRF_create_angular_dim(1, &o1, &o2, &none, at, t);
       }, UF_ERR_BAD_VALUE},
      {"an angle type 3", [&](tag_t* t) {
         // ab and cd meet at pb and are not parallel, so the angle type is the only thing left to
         // refuse; 1 and 2 are the types accepted.
         const UF_DRF_object_t o1 = record(1, ab, member), o2 = record(1, cd, member);
         return UF_DRF_create_angular_dim(3, &o1, &o2, &none, at, t);
       }, UF_ERR_BAD_VALUE},
      {"two points in one place", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, a, member);
         return UF_DRF_create_parallel_dim(&o1, &o2, &none, at, t);
       }, UF_ERR_BAD_VALUE},
      {"a text with a control byte", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &bad_text, at, t);
       }, UF_ERR_BAD_VALUE},
      {"appended texts at creation", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &appended, at, t);
       }, UF_ERR_BAD_VALUE},
      {"an unknown object", [&](tag_t* t) {
         const UF_DRF_object_t o1 = record(1, static_cast<tag_t>(999999), member), o2 = record(1, b, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, t);
       }, UF_ERR_BAD_TAG},
      {"a view that is no view", [&](tag_t* t) {
         // The point b is passed as the view: a live tag, so the status is about its class, unlike
         // the unknown tag in the case before.
         const UF_DRF_object_t o1 = record(1, a, b), o2 = record(1, b, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, t);
       }, UF_ERR_WRONG_CLASS},
      {"no text record", [&](tag_t* t) {
         // A null pointer for the text is an error, while the record none, with a null string
         // inside, is the way to ask for the measured value.
         const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
         return UF_DRF_create_horizontal_dim(&o1, &o2, nullptr, at, t);
       }, UF_ERR_NULL_ARGUMENT},
  };
  const int before = count_dimensions(part);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts as something other than NULL_TAG, so that a call which returns early without writing
    // its output is caught.
    tag_t dim = static_cast<tag_t>(1);
    EXPECT_EQ(k.make(&dim), k.status);
    EXPECT_EQ(dim, NULL_TAG);
  }
  EXPECT_EQ(count_dimensions(part), before);
}

TEST_F(Nx_dimension_test, AUserTextIsShownInPlaceOfTheValue) {
  char own[] = "12.5 REF";
  const UF_DRF_text_t text = {own, 0, nullptr};
  const tag_t a = point(pa[0], pa[1], pa[2]), b = point(pb[0], pb[1], pb[2]);
  const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
  const double at[3] = {240, 190, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &text, at, &dim), 0);
  EXPECT_EQ(shown_of(dim).texts.at(0), "12.5 REF");
}

// Covers what can be read back from a finished dimension: its type, the objects it hangs on in the
// order they were given, its origin and text box, and the hold it keeps on those objects.
TEST_F(Nx_dimension_test, TheAssociationsAndTheTypeAreAnswered) {
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const tag_t ab = line3(pa, pb), c = point(pc[0], pc[1], pc[2]);
  const UF_DRF_object_t o1 = record(1, ab, member, 2), o2 = record(1, c, member);
  const double at[3] = {240, 190, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_parallel_dim(&o1, &o2, &none, at, &dim), 0);
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(dim, &type, &subtype), 0);
  EXPECT_EQ(type, UF_dimension_type);
  EXPECT_EQ(subtype, UF_dim_parallel_subtype);
  int count = 0;
  UF_DRF_assoc_data_t* data = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(dim, &count, &data), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(data[0].first_object, ab);
  EXPECT_EQ(data[1].first_object, c);
  EXPECT_EQ(data[0].object_view, member);
  EXPECT_EQ(data[0].assoc_kind, 1);
  // The association array is allocated by the library for the caller and released with UF_free;
  // the dimension info below has its own call, UF_DRF_free_dimension.
  UF_free(data);
  UF_DRF_dim_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_dim_info(dim, &info), 0);
  EXPECT_NEAR(info->dim_origin[0], at[0], 1e-12);
  EXPECT_NEAR(info->dim_origin[1], at[1], 1e-12);
  EXPECT_EQ(info->num_text, 1);
  EXPECT_EQ(UF_DRF_free_dimension(&info), 0);
  // Its text box: the shown line from the origin up by the text size.
  double upper_left[3], length = 0, height = 0;
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(dim, upper_left, &length, &height), 0);
  const std::size_t n = shown_of(dim).texts.at(0).size();
  EXPECT_NEAR(upper_left[0], at[0], 1e-12);
  EXPECT_NEAR(upper_left[1], at[1] + height, 1e-12);
  EXPECT_GT(height, 0);
  // Each character is 0.6 of the height wide with gaps of 0.1 between them, so a line of five
  // characters is 0.6 * 5 + 0.1 * 4 = 3.4 heights long.
  EXPECT_NEAR(length, height * (0.6 * static_cast<double>(n) + 0.1 * static_cast<double>(n - 1)), 1e-9);
  // The objects it is attached to stay while it lives; deleting it frees them.
  EXPECT_EQ(UF_OBJ_delete_object(c), UF_ERR_IN_USE);
  EXPECT_EQ(UF_OBJ_delete_object(dim), 0);
  EXPECT_EQ(UF_OBJ_delete_object(c), 0);
}

// Builds the chain that ordinates need: an origin on a point, a margin on that origin, then a
// dimension on the margin. It has to be taken down in the reverse order.
TEST_F(Nx_dimension_test, OrdinateDimensionsHangOnTheirOriginAndMargin) {
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const tag_t a = point(pa[0], pa[1], pa[2]), b = point(pb[0], pb[1], pb[2]);
  const UF_DRF_object_t zero = record(1, a, member);
  tag_t origin = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_ordorigin(&zero, 1, 1, 2, "ORD_1", &origin), 0);
  UF_DRF_object_t no_object;
  UF_DRF_init_object_structure(&no_object);
  const Xy o = on_sheet(pa);
  // The margin starts where pa falls on the sheet and runs along the member view's x, turned 30
  // degrees. That direction is what makes the dimension measure along FRONT's x.
  const double margin_point[3] = {o.x, o.y, 0}, along[3] = {std::cos(view_turn), std::sin(view_turn), 0};
  tag_t margin = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_ordmargin(1, origin, &no_object, margin_point, along, 12, &margin), 0);
  const UF_DRF_object_t measured = record(1, b, member);
  const double at[3] = {260, 200, 0};
  tag_t dim = NULL_TAG;
  // The margin was made with 1 as its first argument, so the same measurement asked with 2 is
  // refused and with 1 accepted.
  EXPECT_EQ(UF_DRF_create_orddimension(margin, 2, &measured, 0, 0, &none, 1, at, &dim), UF_ERR_BAD_VALUE);
  ASSERT_EQ(UF_DRF_create_orddimension(margin, 1, &measured, 0, 0, &none, 1, at, &dim), 0);
  // Along the margin (the view's own x): the model distance along FRONT's x.
  EXPECT_EQ(shown_of(dim).texts.at(0), fixed(std::fabs(in_view(pb).x - in_view(pa).x), 2));
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(dim, &type, &subtype), 0);
  EXPECT_EQ(subtype, UF_dim_ordinate_horiz_subtype);
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(origin, &type, &subtype), 0);
  EXPECT_EQ(type, UF_dimension_type);
  EXPECT_EQ(subtype, UF_dim_ordinate_origin_subtype);
  UF_DRF_ordorigin_info_t info{};
  ASSERT_EQ(UF_DRF_ask_ordorigin_info(origin, &info), 0);
  EXPECT_STREQ(info.origin_name, "ORD_1");
  EXPECT_EQ(info.quadrant_type, 1);
  EXPECT_EQ(info.display_type, 2);
  ASSERT_EQ(info.num_assoc_objects, 1);
  EXPECT_EQ(info.assoc_objects[0].object_tag, a);
  EXPECT_EQ(info.assoc_objects[0].object_view_tag, member);
  // info lies on the stack, but its name and its object list were allocated for the caller, so
  // these two are released one by one.
  UF_free(info.origin_name);
  UF_free(info.assoc_objects);
  UF_DRF_dim_info_t* where = nullptr;
  ASSERT_EQ(UF_DRF_ask_dim_info(origin, &where), 0);
  EXPECT_NEAR(where->dim_origin[0], o.x, 1e-9);
  EXPECT_NEAR(where->dim_origin[1], o.y, 1e-9);
  EXPECT_EQ(UF_DRF_free_dimension(&where), 0);
  // An ordinate dimension shares the origin's object type but is not an origin, so the query
  // refuses it by class. Only the status is read; info's pointers were released above.
  EXPECT_EQ(UF_DRF_ask_ordorigin_info(dim, &info), UF_ERR_WRONG_CLASS);
  // The margin's origin is its point; the origin and the margin answer
  // their part's preferences.
  double margin_at[3] = {};
  ASSERT_EQ(UF_DRF_ask_origin(margin, margin_at), 0);
  EXPECT_NEAR(margin_at[0], o.x, 1e-9);
  EXPECT_NEAR(margin_at[1], o.y, 1e-9);
  int mpi[100] = {}, part_mpi[100] = {};
  double mpr[70] = {}, part_mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  ASSERT_EQ(UF_DRF_ask_preferences(part_mpi, part_mpr, radius, diameter), 0);
  for (tag_t t : {origin, margin}) {
    ASSERT_EQ(UF_DRF_ask_object_preferences(t, mpi, mpr, radius, diameter), 0);
    EXPECT_TRUE(std::equal(mpi, mpi + 100, part_mpi));
  }
  // A margin in use, and its origin, stay until their dimension goes.
  EXPECT_EQ(UF_OBJ_delete_object(margin), UF_ERR_IN_USE);
  EXPECT_EQ(UF_OBJ_delete_object(origin), UF_ERR_IN_USE);
  // Once the dimension is gone the margin can be deleted, and after the margin the origin; any
  // other order meets UF_ERR_IN_USE.
  EXPECT_EQ(UF_OBJ_delete_object(dim), 0);
  EXPECT_EQ(UF_OBJ_delete_object(margin), 0);
  EXPECT_EQ(UF_OBJ_delete_object(origin), 0);
  // Refused origins.
  EXPECT_EQ(UF_DRF_create_ordorigin(&zero, 6, 1, 1, "ORD_2", &origin), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_DRF_create_ordorigin(&zero, 1, 1, 1, "", &origin), UF_ERR_BAD_VALUE);
  EXPECT_EQ(origin, NULL_TAG);
}

// Runs without the fixture, so it starts the library and makes its own part in inches. The points
// are given in part units, and 3.25 - 1 must appear as 2.25, with no conversion to millimetres,
// which would give 57.15.
TEST(Nx_dimension_inch, AnInchPartShowsItsValueInInches) {
  ASSERT_EQ(UF_initialize(), 0);
  Temp_folder folder{"nxopen_inch_dims"};
  tag_t part = NULL_TAG;
  ASSERT_EQ(UF_PART_new(folder.path("inch.prt").c_str(), UF_PART_ENGLISH, &part), 0);
  const double p1[3] = {1, 1, 0}, p2[3] = {3.25, 2, 0};
  tag_t a = NULL_TAG, b = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(p1, &a), 0);
  ASSERT_EQ(UF_CURVE_create_point(p2, &b), 0);
  // With no view given, the dimension lies in the WCS plane, so no drawing is needed.
  UF_DRF_object_t o1 = record(1, a, NULL_TAG), o2 = record(1, b, NULL_TAG);
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const double at[3] = {0, 0, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, &dim), 0);
  EXPECT_EQ(shown_of(dim).texts.at(0), "2.25");
  UF_PART_close_all();
  UF_terminate();
}

}  // namespace

// Tells apart the part's preferences and the dimension's own copy by the decimals in entry 3. The
// dimension is made at 2 and keeps it when the part goes to 4; then its own value goes to 3 and
// the part stays at 4.
TEST_F(Nx_dimension_test, ADimensionKeepsThePreferencesItWasMadeWith) {
  int mpi[100], part_mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  mpi[3] = 2;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const tag_t a = point(pa[0], pa[1], pa[2]), b = point(pb[0], pb[1], pb[2]);
  const UF_DRF_object_t o1 = record(1, a, member), o2 = record(1, b, member);
  const double at[3] = {240, 190, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &none, at, &dim), 0);
  // The part's preferences change after it was made: it keeps its own.
  mpi[3] = 4;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  int own[100];
  ASSERT_EQ(UF_DRF_ask_object_preferences(dim, own, mpr, radius, diameter), 0);
  EXPECT_EQ(own[3], 2);
  // Its own are changed alone, the part's stay.
  own[3] = 3;
  ASSERT_EQ(UF_DRF_set_object_preferences(dim, own, mpr, radius, diameter), 0);
  // Overwritten before reading back, so that a query which leaves the array untouched can't pass
  // with the 3 set above.
  own[3] = -1;
  ASSERT_EQ(UF_DRF_ask_object_preferences(dim, own, mpr, radius, diameter), 0);
  EXPECT_EQ(own[3], 3);
  ASSERT_EQ(UF_DRF_ask_preferences(part_mpi, mpr, radius, diameter), 0);
  EXPECT_EQ(part_mpi[3], 4);
  // Bad values change nothing; objects that are no drafting objects have
  // no preferences.
  own[3] = 3;
  // The other entries of own were just read from the dimension, so the value at index 88 is what
  // gets refused. The read-back then shows that it was not stored.
  own[88] = 10000;
  EXPECT_NE(UF_DRF_set_object_preferences(dim, own, mpr, radius, diameter), 0);
  ASSERT_EQ(UF_DRF_ask_object_preferences(dim, own, mpr, radius, diameter), 0);
  EXPECT_EQ(own[3], 3);
  EXPECT_NE(own[88], 10000);
  EXPECT_EQ(UF_DRF_ask_object_preferences(a, own, mpr, radius, diameter), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRF_set_object_preferences(a, own, mpr, radius, diameter), UF_ERR_WRONG_CLASS);
  // Deleting the dimension takes its preferences with it.
  EXPECT_EQ(UF_OBJ_delete_object(dim), 0);
  // The tag itself is dead now, so the status is UF_ERR_BAD_TAG and not the UF_ERR_WRONG_CLASS
  // that the live point a gave.
  EXPECT_EQ(UF_DRF_ask_object_preferences(dim, own, mpr, radius, diameter), UF_ERR_BAD_TAG);
  // Succeeds only because the dimension that was attached to this point has been deleted first.
  EXPECT_EQ(UF_OBJ_delete_object(a), 0);
}
