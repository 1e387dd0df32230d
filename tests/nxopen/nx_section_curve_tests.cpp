// The curves of lightweight sections: the outlines of the cut faces of the
// bodies the section's view shows, made as curves of the part on asking
// and taken away by an undo; the corners of a box section's box.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using B = NXOpen::LightweightSectionBuilder;

struct Plane {
  NXOpen::Point3d origin, normal;
  double thickness;
};

class Nx_section_curves : public Nx_drafting_test {
 protected:
  static NXOpen::Part* display() { return NXOpen::Session::GetSession()->Parts()->Display(); }
  static tag_t block(double x0, double size) {
    const double corner[3] = {x0, 0, 0};
    std::string s = std::to_string(size);
    std::vector<char> a(s.begin(), s.end());
    a.push_back(0);
    char* lengths[3] = {a.data(), a.data(), a.data()};
    tag_t feature = NULL_TAG, body = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
    EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
    return body;
  }
  // A committed section of the view name; its builder opened again.
  static B* section(const char* view, B::Type type, B::ClipType clip, const std::vector<Plane>& planes) {
    B* builder = display()->PmiManager()->CreateLightweightSectionBuilder(nullptr);
    builder->SetViewName(view);
    builder->SetType(type);
    builder->SetClipType(clip);
    for (std::size_t k = 0; k < planes.size(); ++k) {
      builder->SetActivePlane(static_cast<int>(k) + 1);
      builder->SetOrigin(planes[k].origin);
      builder->SetNormal(planes[k].normal);
      builder->SetPlaneThickness(planes[k].thickness);
    }
    NXOpen::NXObject* made = builder->Commit();
    builder->Destroy();
    EXPECT_NE(made, nullptr) << view;
    if (!made) return nullptr;
    return display()->PmiManager()->CreateLightweightSectionBuilder(
        display()->PmiManager()->LightweightSections()->FindObject(view));
  }
  static int type_of(tag_t t) {
    int type = 0, subtype = 0;
    return UF_OBJ_ask_type_and_subtype(t, &type, &subtype) == 0 ? type : -1;
  }
  static double distance_to(const double p[3], const Plane& plane, double along) {
    const NXOpen::Point3d& o = plane.origin;
    const NXOpen::Point3d& n = plane.normal;
    const double l = std::hypot(n.X, n.Y, n.Z);
    return ((p[0] - o.X) * n.X + (p[1] - o.Y) * n.Y + (p[2] - o.Z) * n.Z) / l + along;
  }
};

// A cube of edge 10 at the origin cut by one plane through its middle
// gives the four lines of its cap on the plane; a slice and two planes
// give both caps; a box the outlines of its three cut faces inside the
// cube; a plane that misses the cube, with the cube behind or ahead of
// it, gives none.  Each line lies on a section plane (or its copy at the
// thickness) and the undo to a mark set before asking takes them away.
TEST_F(Nx_section_curves, ACutThroughABoxGivesTheLinesOfItsCapsOnThePlanes) {
  struct Case {
    const char* view;
    B::Type type;
    B::ClipType clip;
    std::vector<Plane> planes;
    int lines;
    double length;  // of all the lines
  };
  const Case cases[] = {
      {"MIDDLE", B::TypeOnePlane, B::ClipTypeClip, {{{5, 5, 5}, {2, 0, 0}, 0}}, 4, 40},
      {"SLICE", B::TypeOnePlane, B::ClipTypeSlice, {{{6, 5, 5}, {1, 0, 0}, 3}}, 8, 80},
      {"TWO", B::TypeTwoParallelPlanes, B::ClipTypeClip, {{{5, 5, 8}, {0, 0, 1}, 2}}, 8, 80},
      // The box reaches from (7, 6, 9) back to (2, 2, 6): its three faces
      // at the corner lie inside the cube (5 x 4, 5 x 3 and 4 x 3); the
      // faces at the thicknesses too.
      {"BOX",
       B::TypeBox,
       B::ClipTypeClip,
       {{{7, 4, 7}, {1, 0, 0}, 5}, {{4, 6, 7}, {0, 1, 0}, 4}, {{4, 4, 9}, {0, 0, 1}, 3}},
       12,
       48},
      {"BEHIND", B::TypeOnePlane, B::ClipTypeClip, {{{20, 5, 5}, {1, 0, 0}, 0}}, 0, 0},
      {"AHEAD", B::TypeOnePlane, B::ClipTypeClip, {{{-5, 5, 5}, {1, 0, 0}, 0}}, 0, 0},
  };
  block(0, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    B* builder = section(c.view, c.type, c.clip, c.planes);
    ASSERT_NE(builder, nullptr);
    UF_UNDO_mark_id_t mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
    const std::vector<NXOpen::NXObject*> curves = builder->GetSectionCurves();
    builder->Destroy();
    EXPECT_EQ(static_cast<int>(curves.size()), c.lines);
    double length = 0;
    std::vector<tag_t> tags;
    for (NXOpen::NXObject* curve : curves) {
      tags.push_back(curve->Tag());
      ASSERT_EQ(type_of(curve->Tag()), UF_line_type);
      UF_CURVE_line_t line{};
      ASSERT_EQ(UF_CURVE_ask_line_data(curve->Tag(), &line), 0);
      length += std::hypot(line.end_point[0] - line.start_point[0], line.end_point[1] - line.start_point[1],
                           line.end_point[2] - line.start_point[2]);
      // Both ends on one plane of the section or its copy at the thickness.
      bool on = false;
      for (const Plane& p : c.planes)
        for (double along : {0.0, p.thickness})
          on = on || (std::fabs(distance_to(line.start_point, p, along)) < 1e-9 &&
                      std::fabs(distance_to(line.end_point, p, along)) < 1e-9);
      EXPECT_TRUE(on) << curve->Tag();
    }
    EXPECT_NEAR(length, c.length, 1e-9);
    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(UF_UNDO_delete_mark(mark, nullptr), 0);
    for (tag_t t : tags) EXPECT_EQ(type_of(t), -1) << "undone: " << t;
  }
}

// A cylinder cut across its axis gives its circle, cut aslant an ellipse,
// both on the plane about the axis; each asking makes its curves anew.
TEST_F(Nx_section_curves, ACylinderCutGivesACircleOrAnEllipse) {
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, origin, "20", "8", up, &feature), 0);
  struct Case {
    const char* view;
    NXOpen::Point3d normal;
    int type;
    double k1, k2;  // radius; the ellipse's semi-axes
  };
  const Case cases[] = {
      {"ACROSS", {0, 0, 1}, UF_circle_type, 4, 4},
      {"ASLANT", {1, 0, 1}, UF_conic_type, 4 * std::sqrt(2.0), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    B* builder = section(c.view, B::TypeOnePlane, B::ClipTypeClip, {{{0, 0, 10}, c.normal, 0}});
    ASSERT_NE(builder, nullptr);
    UF_UNDO_mark_id_t mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
    const std::vector<NXOpen::NXObject*> curves = builder->GetSectionCurves();
    ASSERT_EQ(curves.size(), 1u);
    const tag_t curve = curves[0]->Tag();
    ASSERT_EQ(type_of(curve), c.type);
    if (c.type == UF_circle_type) {
      UF_CURVE_arc_t arc{};
      ASSERT_EQ(UF_CURVE_ask_arc_data(curve, &arc), 0);
      EXPECT_NEAR(arc.radius, c.k1, 1e-9);
      EXPECT_NEAR(arc.end_angle - arc.start_angle, 2 * M_PI, 1e-9);
      EXPECT_NEAR(arc.arc_center[0], 0, 1e-9);
      EXPECT_NEAR(arc.arc_center[1], 0, 1e-9);
      EXPECT_NEAR(arc.arc_center[2], 10, 1e-9);
    } else {
      UF_CURVE_conic_t conic{};
      ASSERT_EQ(UF_CURVE_ask_conic_data(curve, &conic), 0);
      EXPECT_EQ(conic.conic_type, UF_conic_ellipse_subtype);
      EXPECT_NEAR(std::max(conic.k1, conic.k2), c.k1, 1e-6);
      EXPECT_NEAR(std::min(conic.k1, conic.k2), c.k2, 1e-6);
      EXPECT_NEAR(conic.center[2], 10, 1e-6);
    }
    // Asked again: new curves, the first ones stay till the undo.
    const std::vector<NXOpen::NXObject*> again = builder->GetSectionCurves();
    builder->Destroy();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0]->Tag(), curve);
    EXPECT_EQ(type_of(curve), c.type);
    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(UF_UNDO_delete_mark(mark, nullptr), 0);
    EXPECT_EQ(type_of(curve), -1);
  }
}

// A curve the part refuses part way ends the asking with its status and
// leaves none of the curves, nor their matrices, made before it: a slice
// of a cylinder gives two circles, the second refused.
TEST_F(Nx_section_curves, ARefusedCurveLeavesNoneOfTheSectionsCurves) {
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_cyl1(UF_NULLSIGN, origin, "20", "8", up, &feature), 0);
  B* builder = section("SLICED", B::TypeOnePlane, B::ClipTypeSlice, {{{0, 0, 15}, {0, 0, 1}, 5}});
  ASSERT_NE(builder, nullptr);
  auto count = [&](int type) {
    int n = 0;
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, type, &o) == 0 && o != NULL_TAG;) ++n;
    return n;
  };
  const int arcs = count(UF_circle_type), matrices = count(UF_matrix_type);
  nx_fault_set("UF_CURVE_create_arc", 2, UF_ERR_BAD_VALUE);
  int code = 0;
  try {
    builder->GetSectionCurves();
  } catch (const NXOpen::NXException& e) {
    code = e.ErrorCode();
  }
  nx_faults_off();
  EXPECT_EQ(code, UF_ERR_BAD_VALUE);
  EXPECT_EQ(count(UF_circle_type), arcs);
  EXPECT_EQ(count(UF_matrix_type), matrices);
  // Unrefused, the two circles come.
  const std::vector<NXOpen::NXObject*> curves = builder->GetSectionCurves();
  builder->Destroy();
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(count(UF_circle_type), arcs + 2);
}

// A box section's box: its eight corners, from the corner where the
// planes meet back by each thickness; one and two planes bound none.  A
// builder of a section not yet made has no view to ask curves of.
TEST_F(Nx_section_curves, ABoxSectionGivesItsCornersAndAnUnmadeSectionNoCurves) {
  block(0, 10);
  B* box = section("BOXED", B::TypeBox, B::ClipTypeClip,
                   {{{7, 4, 7}, {1, 0, 0}, 5}, {{4, 6, 7}, {0, 1, 0}, 4}, {{4, 4, 9}, {0, 0, 1}, 3}});
  ASSERT_NE(box, nullptr);
  const std::vector<NXOpen::Point3d> corners = box->GetBoundingBoxComponents();
  box->Destroy();
  ASSERT_EQ(corners.size(), 8u);
  const double expected[8][3] = {{7, 6, 9}, {2, 6, 9}, {7, 2, 9}, {2, 2, 9},
                                 {7, 6, 6}, {2, 6, 6}, {7, 2, 6}, {2, 2, 6}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(corners[static_cast<std::size_t>(k)].X, expected[k][0], 1e-9) << k;
    EXPECT_NEAR(corners[static_cast<std::size_t>(k)].Y, expected[k][1], 1e-9) << k;
    EXPECT_NEAR(corners[static_cast<std::size_t>(k)].Z, expected[k][2], 1e-9) << k;
  }
  B* two = section("TWOPLANES", B::TypeTwoParallelPlanes, B::ClipTypeClip, {{{5, 5, 8}, {0, 0, 1}, 2}});
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(two->GetBoundingBoxComponents().empty());
  two->Destroy();
  B* unmade = display()->PmiManager()->CreateLightweightSectionBuilder(nullptr);
  EXPECT_THROW(unmade->GetSectionCurves(), NXOpen::NXException);
  unmade->Destroy();
}

}  // namespace
