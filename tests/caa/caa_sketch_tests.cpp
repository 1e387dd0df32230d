// Sketches of a part and the pads and pockets swept from them in the
// CATIA V5 layer, computed by the kernel, kept across save and open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

// Builds sketches through the part's factories, sweeps or turns them into solids, and compares the
// results with volumes, areas, cell counts and surface kinds worked out by hand. The usual path is
// to create a sketch on a plane, open its edition, draw, close it, make a feature from it, set the
// feature's limits and update, after which a body can be measured. The fixture's part_ is shared
// by the steps of a test, so looped feature cases remove what they made or start a new part. The
// saving tests compare report text and file bytes, partly through a separate report program, and
// the last one opens edited store text.
constexpr double pi = 3.14159265358979323846;

// Adds drawing and measuring helpers to the part session. The drawing helpers return void because
// gtest's ASSERT macros need that; a failed ASSERT leaves the helper alone, and the calling test
// goes on.
class CaaSketch : public CaaPartSession {
 protected:
  // Gives an empty handle both when the part has no sketch factory and when the factory refuses
  // the axes, so callers test the handle once.
  CATISpecObject_var sketch_on(const double origin[3], const double h[3], const double v[3]) {
    CATVar<CATISketchFactory> factory{CATBaseUnknown_var(part_)};
    return factory ? factory->CreateSketch(origin, h, v) : CATISpecObject_var();
  }
  // A rectangle from (0, 0) to (a, b) with its sides constrained.
  static void rectangle(const CATISpecObject_var& sketch, double a, double b) {
    // The helper opens and closes the edition itself and insists on S_OK, so it must be given a
    // sketch whose edition is closed: a second OpenEdition returns S_FALSE and would end the
    // helper before it draws.
    CATVar<CATISketch> edition(sketch);
    ASSERT_EQ(edition->OpenEdition(), S_OK);
    CATVar<CATI2DWFFactory> wf(sketch);
    CATVar<CATI2DConstraintFactory> constraints(sketch);
    const double p[4][2] = {{0, 0}, {a, 0}, {a, b}, {0, b}};
    for (int i = 0; i < 4; ++i) {
      // The index wraps, so side 3 runs from (0, b) back to (0, 0) and closes the loop. Even sides
      // lie along the first axis and odd ones along the second, which is what the choice of
      // constraint below relies on.
      CATISpecObject_var line = wf->CreateLine(p[i], p[(i + 1) % 4]);
      ASSERT_TRUE(line);
      EXPECT_EQ(constraints->CreateConstraint(line, i % 2 == 0 ? CATCst2DType_Horizontal : CATCst2DType_Vertical), S_OK);
    }
    ASSERT_EQ(edition->CloseEdition(), S_OK);
  }
  static void circle(const CATISpecObject_var& sketch, double u, double v, double r) {
    CATVar<CATISketch> edition(sketch);
    ASSERT_EQ(edition->OpenEdition(), S_OK);
    const double c[2] = {u, v};
    // A whole turn from 0 to 2 pi makes the circle a closed profile by itself, with no other
    // element needed.
    ASSERT_TRUE(CATVar<CATI2DWFFactory>(sketch)->CreateCircle(c, r, 0, 2 * pi));
    ASSERT_EQ(edition->CloseEdition(), S_OK);
  }
  // Measures a feature's own result. The body handed out belongs to the caller, so it is deleted
  // here, after the mass operator that was created on it has been released.
  static double volume_of(const CATISpecObject_var& feature) {
    CATVar<CATIGeometricalElement> element(feature);
    CATBody* body = element ? element->GetBodyResult() : nullptr;
    // A volume of -1 stands for no body or no operator; it lies far from the positive volumes
    // expected, so the comparison in the calling test fails instead of the helper crashing.
    if (!body) return -1;
    CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, body);
    const double v = mass ? mass->GetVolume() : -1;
    if (mass) mass->Release();
    delete body;
    return v;
  }
  CATISpecObject_var main_body() {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
    return CATVar<CATIPrtPart>(container->GetPart())->GetMainTool();
  }
};

// Walks one sketch through refused and accepted calls. A refused creation gives an empty handle,
// while a refused constraint gives E_INVALIDARG, so the two are checked in different ways.
TEST_F(CaaSketch, ElementsNeedAnOpenEditionAndValidValues) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  EXPECT_FALSE(sketch_on(o, x, x));  // parallel axes make no plane
  CATISpecObject_var sketch = sketch_on(o, x, y);
  ASSERT_TRUE(sketch);
  EXPECT_EQ(sketch->GetType().utf8(), "Sketch");
  CATVar<CATI2DWFFactory> wf(sketch);
  const double a[2] = {0, 0}, b[2] = {5, 0}, c[2] = {5, 5};
  EXPECT_FALSE(wf->CreateLine(a, b));  // not in edition
  CATVar<CATISketch> edition(sketch);
  ASSERT_EQ(edition->OpenEdition(), S_OK);
  // Opening twice is not an error but is reported: the code is S_FALSE, which a check for failure
  // codes alone would let pass as success.
  EXPECT_EQ(edition->OpenEdition(), S_FALSE);
  // These values describe no curve: a line whose ends coincide, a circle of radius 0, and an arc
  // whose end angle 0 lies below its start angle pi.
  EXPECT_FALSE(wf->CreateLine(a, a));
  EXPECT_FALSE(wf->CreateCircle(a, 0, 0, pi));
  EXPECT_FALSE(wf->CreateCircle(a, 1, pi, 0));
  const double d[2] = {1, 0};
  EXPECT_FALSE(wf->CreateEllipse(a, d, 1, 2, 0, pi));  // minor above major
  EXPECT_TRUE(wf->CreateEllipse(a, d, 2, 1, 0, pi));
  // The line runs from (0, 0) to (5, 5), so a horizontal constraint contradicts its geometry. The
  // constraint is checked against the line as drawn; it does not move the line to fit.
  CATISpecObject_var slanted = wf->CreateLine(a, c);
  CATVar<CATI2DConstraintFactory> constraints(sketch);
  EXPECT_EQ(constraints->CreateConstraint(slanted, CATCst2DType_Horizontal), E_INVALIDARG);
  EXPECT_EQ(constraints->CreateConstraint(slanted, 7), E_INVALIDARG);
  CATISpecObject_var flat = wf->CreateLine(a, b);
  EXPECT_EQ(constraints->CreateConstraint(flat, CATCst2DType_Horizontal), S_OK);
  std::vector<int> types;
  ASSERT_EQ(constraints->GetConstraints(flat, types), S_OK);
  EXPECT_EQ(types, std::vector<int>{CATCst2DType_Horizontal});
}

// A sketch's result: a sheet of a planar face per closed loop of material
// (a loop inside another a hole in it, one inside the hole a face again),
// else a wire of its chains, in the sketch's plane.
TEST_F(CaaSketch, TheResultIsAFaceForEachClosedLoopElseAWire) {
  // The expected cells of one sketch result. A full circle counts as one edge with one vertex, so
  // two separate circles give 2 faces, 2 edges and 2 vertices.
  struct Case {
    const char* what;
    int shape;  // 0 two circles apart, 1 an open polyline of two lines and an arc, 2 a rectangle,
                // 3 a circle inside another, 4 three circles each inside the next
    std::size_t faces, edges, vertices;
    double area;
  };
  // Areas alternate by nesting depth: radii 3 and 1 leave 9 pi - pi = 8 pi, and radii 3, 2 and 1
  // leave 9 pi - 4 pi + pi = 6 pi, where the innermost disc is material again. An area of 0 marks
  // the wire case.
  const Case cases[] = {
      {"two circles", 0, 2, 2, 2, pi + 4 * pi},
      {"open polyline", 1, 0, 3, 4, 0},
      {"rectangle", 2, 1, 4, 4, 200},
      {"a ring", 3, 1, 2, 2, 9 * pi - pi},
      {"a ring about a disc", 4, 2, 3, 3, 9 * pi - 4 * pi + pi},
  };
  // The plane lies at height 7, away from the origin, so that the centre of gravity below shows
  // whether the faces were placed in the sketch's plane.
  const double o[3] = {0, 0, 7}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var sketch = sketch_on(o, x, y);
    if (c.shape == 2) rectangle(sketch, 20, 10);
    else {
      CATVar<CATISketch>(sketch)->OpenEdition();
      CATVar<CATI2DWFFactory> wf(sketch);
      const double a[2] = {0, 0}, b[2] = {10, 0}, d[2] = {0, 5}, e[2] = {5, 5}, f[2] = {5, 0};
      if (c.shape == 0) {
        wf->CreateCircle(a, 1, 0, 2 * pi);
        wf->CreateCircle(b, 2, 0, 2 * pi);
      } else if (c.shape >= 3) {
        // The inner circles first: a loop's depth does not follow the order.
        wf->CreateCircle(a, 1, 0, 2 * pi);
        if (c.shape == 4) wf->CreateCircle(a, 2, 0, 2 * pi);
        wf->CreateCircle(a, 3, 0, 2 * pi);
      } else {
        // The arc first: the chain grows from it both ways.
        wf->CreateCircle(a, 5, 0, pi / 2);
        // The arc runs from (5, 0) to (0, 5). This line ends where the arc ends and the next one
        // ends where the arc starts, giving the chain (10, 0), (5, 0), (0, 5), (5, 5): 3 edges and
        // 4 vertices, with one line taken backwards.
        wf->CreateLine(e, d);
        wf->CreateLine(b, f);
      }
      CATVar<CATISketch>(sketch)->CloseEdition();
    }
    // The sketch is updated directly, with no feature made from it; its own result is what gets
    // counted.
    ASSERT_EQ(sketch->Update(), 0);
    CATVar<CATIGeometricalElement> element(sketch);
    CATBody* body = element->GetBodyResult();
    ASSERT_NE(body, nullptr);
    std::vector<CATCell> faces, edges, vertices;
    // The second argument is the dimension of the cells wanted: 2 for faces, 1 for edges, 0 for
    // vertices.
    body->GetAllCells(faces, 2);
    body->GetAllCells(edges, 1);
    body->GetAllCells(vertices, 0);
    if (c.area > 0) {
      EXPECT_EQ(faces.size(), c.faces);
    }
    EXPECT_EQ(edges.size(), c.edges);
    EXPECT_EQ(vertices.size(), c.vertices);
    if (c.area > 0) {
      CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, body);
      ASSERT_NE(mass, nullptr);
      // On a sheet the wet area counts a face once, not once per side: the 20 x 10 rectangle must
      // give 200, not 400.
      EXPECT_NEAR(mass->GetWetArea(), c.area, 1e-6 * c.area);
      EXPECT_NEAR(mass->GetCenterOfGravity().GetZ(), 7, 1e-9);
      mass->Release();
    }
    delete body;
  }
}

// Closed forms of pads and pockets of lines, arcs and elliptic arcs: the
// side of a line is a plane and the side of an arc a cylinder (an elliptic
// arc's stays the surface swept from it), each facing out of the solid.
TEST_F(CaaSketch, PadsAndPocketsGiveTheirClosedForms) {
  struct Case {
    const char* what;
    double origin[3], h[3], v[3];
    // 0 rectangle 20 x 10, 1 circle r 3, 2 half ellipse 4 x 2 closed by its
    // diameter, 3 slot of two arcs, 4 triangle 3 x 4 drawn clockwise
    int shape;
    // The lengths swept along the sketch's normal and against it, passed as limits 1 and 2. The
    // volume is the profile's area times their sum.
    double end, start;
    double volume;
    const char* surfaces;
  };
  // Worked volumes: 200 x 5 and 200 x (2 + 3) are both 1000, 9 pi x 2 is 18 pi, half of pi x 4 x 2
  // is 4 pi, the slot is 20 + pi, and the triangle is 6 x 2 = 12. The planes include the two end
  // caps, so a rectangle has 4 + 2 = 6 and a half ellipse 2 + 1 = 3.
  const Case cases[] = {
      {"rectangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 5, 0, 1000, "planes 6, cylinders 0, others 0"},
      {"rectangle both ways", {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, 0, 2, 3, 1000, "planes 6, cylinders 0, others 0"},
      {"circle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 2, 0, 18 * pi, "planes 2, cylinders 1, others 0"},
      {"half ellipse", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 1, 0, 4 * pi, "planes 3, cylinders 0, others 1"},
      {"slot", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3, 1, 0, 20 + pi, "planes 4, cylinders 2, others 0"},
      {"clockwise triangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 2, 0, 12, "planes 5, cylinders 0, others 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var sketch = sketch_on(c.origin, c.h, c.v);
    ASSERT_TRUE(sketch);
    if (c.shape == 0) rectangle(sketch, 20, 10);
    if (c.shape == 1) circle(sketch, 1, 1, 3);
    if (c.shape >= 2) {
      CATVar<CATISketch>(sketch)->OpenEdition();
      CATVar<CATI2DWFFactory> wf(sketch);
      if (c.shape == 4) {
        // From (0, 0) up to (0, 4) and then to (3, 0) is clockwise, with signed area -6. The pad
        // must still come out with a positive volume of 12, so the drawing direction cannot decide
        // which side is material.
        const double p[3][2] = {{0, 0}, {0, 4}, {3, 0}};
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(wf->CreateLine(p[i], p[(i + 1) % 3]));
      } else if (c.shape == 2) {
        const double centre[2] = {0, 0}, major[2] = {1, 0}, left[2] = {-4, 0}, right[2] = {4, 0};
        ASSERT_TRUE(wf->CreateEllipse(centre, major, 4, 2, 0, pi));
        ASSERT_TRUE(wf->CreateLine(left, right));  // runs the same way as the arc's ends: chained reversed
      } else {
        // Two half circles of radius 1 about (0, 0) and (10, 0) and the
        // sides joining them: 10 x 2 plus a circle.
        const double a[2] = {0, 0}, b[2] = {10, 0}, p[4][2] = {{0, -1}, {10, -1}, {10, 1}, {0, 1}};
        // This arc goes from (0, 1) through (-1, 0) to (0, -1), where the first side begins. The
        // second arc starts at -pi / 2 and not 3 pi / 2 because an end angle below the start is
        // refused.
        ASSERT_TRUE(wf->CreateCircle(a, 1, pi / 2, 3 * pi / 2));
        ASSERT_TRUE(wf->CreateLine(p[0], p[1]));
        ASSERT_TRUE(wf->CreateCircle(b, 1, -pi / 2, pi / 2));
        ASSERT_TRUE(wf->CreateLine(p[2], p[3]));
      }
      CATVar<CATISketch>(sketch)->CloseEdition();
    }
    CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(part_)};
    CATISpecObject_var pad = factory->CreatePad(sketch);
    ASSERT_TRUE(pad);
    CATVar<CATIPad> args(pad);
    ASSERT_TRUE(args);
    // Both limits are set before the update, since the update is what computes the solid from
    // them.
    EXPECT_EQ(args->ModifyLimitOffset(1, c.end), S_OK);
    EXPECT_EQ(args->ModifyLimitOffset(2, c.start), S_OK);
    ASSERT_EQ(pad->Update(), 0);
    EXPECT_EQ(pad->IsUpToDate(), 1);
    EXPECT_NEAR(volume_of(pad), c.volume, 1e-6 * c.volume);
    CATBody* body = CATVar<CATIGeometricalElement>(pad)->GetBodyResult();
    EXPECT_EQ(caa_face_surface_kinds(body), c.surfaces);
    delete body;
    // Each case's pad is taken away again for the next.
    CATVar<CATIDescendants>(main_body())->RemoveChild(pad);
  }
}

// Shafts and grooves turn the profile about the sketch's axis line.
TEST_F(CaaSketch, ShaftsAndGroovesGiveTheirClosedForms) {
  struct Case {
    const char* what;
    double first, second;  // the shaft's angles
    bool groove;           // then a groove of [4, 6] x [2, 8] all round
    double volume, centre_z;
  };
  // The profile [0, 5] x [0, 10] gives pi x 25 x 10 = 250 pi, and 45 + 45 degrees a quarter of
  // that, 62.5 pi. The groove reaches radius 6 but meets material only between 4 and 5, so it
  // takes away pi x (25 - 16) x 6 = 54 pi and leaves 196 pi.
  const Case cases[] = {
      {"a whole turn", 360, 0, false, 250 * pi, 0},
      {"a quarter both ways", 45, 45, false, 62.5 * pi, 0},
      {"a groove", 360, 0, true, 196 * pi, 0},
  };
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(part_)};
  // Draws an axis and a rectangle between two corners in a new sketch. It returns the sketch, so
  // ASSERT cannot be used inside, and EXPECT takes its place.
  auto turned = [&](double u0, double v0, double u1, double v1) {
    CATISpecObject_var sketch = sketch_on(o, x, y);
    CATVar<CATISketch>(sketch)->OpenEdition();
    CATVar<CATI2DWFFactory> wf(sketch);
    const double p[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, a[2] = {0, 0}, d[2] = {0, 1};
    // The last argument makes this line the axis and not a side of the profile. It runs along the
    // second sketch direction, which here is the global Y.
    EXPECT_TRUE(wf->CreateLine(a, d, 1));
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(sketch)->CloseEdition();
    return sketch;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var shaft = factory->CreateShaft(turned(0, 0, 5, 10));
    CATVar<CATIShaft> angles(shaft);
    ASSERT_TRUE(angles);
    EXPECT_FALSE(CATVar<CATIGroove>(shaft));
    // A new shaft already turns 360 degrees in its first angle, so even 1 degree the other way
    // exceeds a whole turn.
    EXPECT_EQ(angles->ModifyAngle(2, 1), E_INVALIDARG);  // 361 together
    // The first angle has to come down before the second goes up: for 45 and 45 the opposite order
    // would ask for 360 + 45 and be refused.
    ASSERT_EQ(angles->ModifyAngle(1, c.first), S_OK);
    ASSERT_EQ(angles->ModifyAngle(2, c.second), S_OK);
    CATISpecObject_var last = shaft;
    if (c.groove) last = factory->CreateGroove(turned(4, 2, 6, 8));
    // The whole body is updated so that the shaft is computed before the groove that cuts it.
    ASSERT_EQ(main_body()->Update(), 0);
    EXPECT_NEAR(volume_of(last), c.volume, 1e-6 * c.volume);
    CATVar<CATIGeometricalElement> element(last);
    CATBody* body = element->GetBodyResult();
    CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, body);
    // Equal angles on both sides of the sketch's plane keep the centre at Z = 0, where a quarter
    // turned one way would move it off. Y stays at 5 because the profile spans 0 to 10 and the
    // groove 2 to 8, both centred on 5.
    EXPECT_NEAR(mass->GetCenterOfGravity().GetZ(), c.centre_z, 1e-9);
    EXPECT_NEAR(mass->GetCenterOfGravity().GetY(), 5, 1e-9);
    mass->Release();
    delete body;
    CATVar<CATIDescendants>(main_body())->RemoveChild(shaft);
    if (c.groove) CATVar<CATIDescendants>(main_body())->RemoveChild(last);
  }
  // A profile across the axis is refused by the kernel: the update fails.
  CATISpecObject_var across = factory->CreateShaft(turned(-1, 0, 5, 10));
  EXPECT_EQ(across->Update(), -1);
  EXPECT_EQ(across->IsUpToDate(), 0);
}

// Cuts a hole of radius 2 through a pad 5 high, checks the volumes, and then sends the part
// through save, open and save again. The hole removes pi x 4 x 5 = 20 pi from 1000.
TEST_F(CaaSketch, PadLessThroughPocketSavesAndOpensWithTheSameReport) {
  const double o[3] = {0, 0, 0}, top[3] = {0, 0, 5}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  CATISpecObject_var base = sketch_on(o, x, y);
  rectangle(base, 20, 10);
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(part_)};
  CATISpecObject_var pad = factory->CreatePad(base);
  ASSERT_EQ(CATVar<CATIPad>(pad)->ModifyLimitOffset(1, 5), S_OK);
  // The hole is drawn on the pad's top face at Z = 5, so the pocket has to run along -Z to meet
  // material.
  CATISpecObject_var hole = sketch_on(top, x, y);
  circle(hole, 10, 5, 2);
  CATISpecObject_var pocket = factory->CreatePocket(hole);
  CATVar<CATIPocket> args(pocket);
  ASSERT_TRUE(args);
  EXPECT_FALSE(CATVar<CATIPad>(pocket));
  CATMathVector d;
  ASSERT_EQ(args->GetDirection(d), S_OK);
  EXPECT_EQ(d.GetZ(), -1);  // into the material, against the sketch's normal
  EXPECT_EQ(args->ModifyLimitType(1, 2), E_INVALIDARG);
  EXPECT_EQ(args->ModifyDirection(CATMathVector(1, 0, 0)), E_INVALIDARG);  // along the sketch
  ASSERT_EQ(args->ModifyLimitType(1, 1), S_OK);
  CATISpecObject_var body = main_body();
  ASSERT_EQ(body->Update(), 0);
  const double expected = 1000 - 20 * pi;
  // After the whole body is updated the pad still answers 1000, its result before the cut, while
  // the pocket answers the solid with the hole. A feature's result is the body as it stands after
  // that feature.
  EXPECT_NEAR(volume_of(pad), 1000, 1e-6 * 1000);
  EXPECT_NEAR(volume_of(pocket), expected, 1e-6 * expected);

  Temp_folder folder("gcv_caa_sketch");
  const std::string file = folder.path("pocket.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(file)), S_OK);
  // The report of the file in a fresh session, which saves it again; then
  // the report of the copy.
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "pocket.CATPart", "save", "again.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const Program_run again = run_program({GCV_CAA_DOC_REPORT, "again.CATPart"}, Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  const std::string& first = run.out;
  const std::string& second = again.out;
  // In this row a limit reads as type, then offset. Limit 1 has the type 1 set above and an offset
  // of 20 that this test never sets, so the offset comes from the pocket's creation.
  EXPECT_NE(first.find("feature Pocket Pocket.1 active 1 updated 1 sketch=Sketch.2 direction=0,0,-1 limit1=1,20 "
                       "limit2=0,0\n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("feature Sketch Sketch.1 active 1 updated 1 origin=0,0,0 axis1=1,0,0 axis2=0,1,0\n"),
            std::string::npos);
  // One solid for the body: its last shape feature's.
  const std::size_t solid = first.find("solid PartBody volume ");
  ASSERT_NE(solid, std::string::npos) << first;
  EXPECT_EQ(first.find("solid PartBody", solid + 1), std::string::npos);
  // The number begins 22 characters on, the length of "solid PartBody volume " with its last
  // space; stod stops at the first character after the number.
  EXPECT_NEAR(std::stod(first.substr(solid + 22)), expected, 1e-6 * expected);
  // Cuts off the first line and whatever starts at the last "save ", which can differ between the
  // two runs. Where there is no "save ", rfind gives npos and the count reaches past the end,
  // which substr shortens to the rest of the text.
  const auto body_of = [](const std::string& s) { return s.substr(s.find('\n'), s.rfind("save ") - s.find('\n')); };
  EXPECT_EQ(body_of(first), body_of(second));
  // The first file was written by this process and the second by the report program after opening
  // the first, so equal bytes mean that reading and writing again lose nothing and reorder
  // nothing.
  EXPECT_EQ(read_whole_file(file), read_whole_file(folder.path("again.CATPart")));
}

// Elements take colours as the sketch writer gives them (lines on their
// points, arcs on their edges), kept across save and open.
TEST_F(CaaSketch, ElementsKeepTheirColoursAcrossSaveAndOpen) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  CATISpecObject_var sketch = sketch_on(o, x, y);
  ASSERT_EQ(CATVar<CATISketch>(sketch)->OpenEdition(), S_OK);
  const double a[2] = {0, 0}, b[2] = {5, 0}, c[2] = {2, 2};
  CATVar<CATI2DWFFactory> wf(sketch);
  // Ties an element to the kind of geometry its colour is set on. The same kind must be used for
  // reading back, as the colour is stored for that kind.
  struct Case {
    CATISpecObject_var element;
    CATVisGeomType kind;
    unsigned red, green, blue;
  };
  const Case cases[] = {{wf->CreateLine(a, b), CATVPPoint, 255, 255, 255}, {wf->CreateCircle(c, 1, 0, pi), CATVPEdge, 10, 20, 30}};
  ASSERT_EQ(CATVar<CATISketch>(sketch)->CloseEdition(), S_OK);
  for (const Case& k : cases) {
    CATVisPropertiesValues values;
    ASSERT_EQ(values.SetColor(k.red, k.green, k.blue), S_OK);
    ASSERT_EQ(CATVar<CATIVisProperties>(k.element)->SetPropertiesAtt(values, CATVPColor, k.kind), S_OK);
  }
  Temp_folder folder("gcv_caa_sketch_colours");
  const std::string file = folder.path("coloured.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(file)), S_OK);
  // Out of the session, so that the open reads the file.
  CATDocumentServices::Remove(*part_);
  CATDocument* opened = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), opened), S_OK);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(opened)};
  CATListValCATBaseUnknown_var sketches, elements;
  // A type name narrows the children to sketches, while the null pointer further down asks for
  // children of any type. These lists count from 1.
  CATVar<CATIDescendants>(CATVar<CATIPrtPart>(container->GetPart())->GetMainTool())->GetDirectChildren("Sketch", sketches);
  ASSERT_EQ(sketches.Size(), 1);
  CATVar<CATIDescendants>(sketches[1])->GetDirectChildren(nullptr, elements);
  ASSERT_EQ(elements.Size(), 2);
  for (int i = 0; i < 2; ++i) {
    // Pairs the reopened elements with the cases by position, so it also relies on the children
    // keeping their order of creation. The handles in the cases belong to the first document; just
    // their kinds and colours are read here.
    const Case& k = cases[i];
    CATVar<CATIVisProperties> vis(elements[i + 1]);
    ASSERT_TRUE(vis);
    CATVisPropertiesValues values;
    ASSERT_EQ(vis->GetPropertiesAtt(values, CATVPColor, k.kind), S_OK);
    // The expected components are all above 0, so a component that GetColor left unwritten would
    // fail the comparison.
    unsigned red = 0, green = 0, blue = 0;
    values.GetColor(red, green, blue);
    EXPECT_EQ(red, k.red);
    EXPECT_EQ(green, k.green);
    EXPECT_EQ(blue, k.blue);
  }
  CATDocumentServices::Remove(*opened);
  opened->Release();
}

// Two lines from (0, 0) to (5, 0) to (5, 5) leave the third side missing. Creating the pad is
// accepted; the open profile is found at the update, which returns -1 and leaves the reason in the
// last CATError.
TEST_F(CaaSketch, AnOpenProfileFailsTheUpdateWithACATError) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  CATISpecObject_var sketch = sketch_on(o, x, y);
  CATVar<CATISketch>(sketch)->OpenEdition();
  const double p[3][2] = {{0, 0}, {5, 0}, {5, 5}};
  CATVar<CATI2DWFFactory> wf(sketch);
  wf->CreateLine(p[0], p[1]);
  wf->CreateLine(p[1], p[2]);
  CATVar<CATISketch>(sketch)->CloseEdition();
  CATISpecObject_var pad = CATVar<CATIPrtFactory>(CATBaseUnknown_var(part_))->CreatePad(sketch);
  EXPECT_EQ(pad->Update(), -1);
  // The error is looked up by its identifier and comes with a reference that the test must release
  // once the message has been read.
  CATError* error = CATError::CATGetLastError(CAA_E_PROFILE);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->GetNLSMessage().utf8().find("the pad Pad.1 cannot be computed: the profile is open"),
            std::string::npos)
      << error->GetNLSMessage().utf8();
  error->Release();
  EXPECT_EQ(pad->IsUpToDate(), 0);
  CATVar<CATIGeometricalElement> element(pad);
  // A failed update leaves no body behind, so the call gives null and there is nothing to delete.
  EXPECT_EQ(element->GetBodyResult(), nullptr);
}

// Each factory call and update fails under its fault-table entry, and
// the steps after it find nothing made.
TEST_F(CaaSketch, EachCallFailsUnderItsFault) {
  const char* const routines[] = {"CATISketchFactory::CreateSketch", "CATISketch::OpenEdition",
                                  "CATI2DWFFactory::CreateLine",    "CATI2DConstraintFactory::CreateConstraint",
                                  "CATIPrtFactory::CreatePad",       "CATIPad::Update"};
  // (shafts and grooves share the pads' path, under "CATIShaft::Update" and "CATIGroove::Update")
  for (const char* routine : routines) {
    SCOPED_TRACE(routine);
    // Every routine gets a fresh part, so nothing made under the previous fault remains. Clearing
    // the pointer keeps the fixture from holding a document already released.
    if (part_) part_->Release();
    part_ = nullptr;
    ASSERT_EQ(CATDocumentServices::New("Part", part_), S_OK);
    // The fault is armed after the document exists, so that it can strike just the steps below.
    caa_fault_set(routine, 1, E_FAIL);
    std::string failed;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, a[2] = {0, 0}, b[2] = {4, 0};
    // The chain stops at the first step that fails and records its name. If no step fails the name
    // stays empty and the comparison at the end reports that too.
    CATISpecObject_var sketch = sketch_on(o, x, y);
    CATISpecObject_var pad;
    if (!sketch) failed = "CATISketchFactory::CreateSketch";
    else if (CATVar<CATISketch>(sketch)->OpenEdition() != S_OK) failed = "CATISketch::OpenEdition";
    else if (CATISpecObject_var line = CATVar<CATI2DWFFactory>(sketch)->CreateLine(a, b); !line)
      failed = "CATI2DWFFactory::CreateLine";
    else if (CATVar<CATI2DConstraintFactory>(sketch)->CreateConstraint(line, CATCst2DType_Horizontal) != S_OK)
      failed = "CATI2DConstraintFactory::CreateConstraint";
    else if (!(pad = CATVar<CATIPrtFactory>(CATBaseUnknown_var(part_))->CreatePad(sketch)))
      failed = "CATIPrtFactory::CreatePad";
    else {
      // The rest of a closed triangle, then the update.
      const double c[2] = {0, 3};
      // The pad was made while the sketch held a single line. That works because the profile is
      // read at the update, so the triangle (0, 0), (4, 0), (0, 3) need not be closed until now.
      CATVar<CATI2DWFFactory>(sketch)->CreateLine(b, c);
      CATVar<CATI2DWFFactory>(sketch)->CreateLine(c, a);
      if (pad->Update() != 0) failed = "CATIPad::Update";
    }
    EXPECT_EQ(failed, routine);
    // Faults are switched off before the next round creates its document.
    caa_faults_off();
  }
}

std::string kept_features() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/features.CATPart"; }

// The kept part: a pad of 20 x 10 by 5 less a through pocket of radius 2
// in the main body, and a body of its own with a 5 x 10 rectangle turned
// a whole turn about its side.
TEST_F(CaaSketch, TheBuilderMakesTheFeaturesFileKept) {
  const double o[3] = {0, 0, 0}, top[3] = {0, 0, 5}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, far[3] = {40, 0, 0};
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(part_)};
  CATISpecObject_var base = sketch_on(o, x, y);
  rectangle(base, 20, 10);
  ASSERT_EQ(CATVar<CATIPad>(factory->CreatePad(base))->ModifyLimitOffset(1, 5), S_OK);
  CATISpecObject_var hole = sketch_on(top, x, y);
  circle(hole, 10, 5, 2);
  ASSERT_EQ(CATVar<CATIPocket>(factory->CreatePocket(hole))->ModifyLimitType(1, 1), S_OK);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATISpecObject_var part = container->GetPart();
  CATISpecObject_var shafts =
      CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(part_))->CreatePRTTool(CATUnicodeString("Shaft body"), part);
  ASSERT_TRUE(shafts);
  // Sketches and shape features go to the current body, so this has to come before the profile is
  // created; otherwise the shaft would land in the main body with the pad.
  ASSERT_EQ(CATVar<CATIPrtPart>(part)->SetCurrentFeature(shafts), S_OK);
  // The origin at X = 40 keeps the shaft, which reaches from 35 to 45, clear of the pad that ends
  // at 20.
  CATISpecObject_var profile = sketch_on(far, x, y);
  CATVar<CATISketch>(profile)->OpenEdition();
  const double a[2] = {0, 0}, d[2] = {0, 1};
  CATVar<CATI2DWFFactory>(profile)->CreateLine(a, d, 1);
  CATVar<CATISketch>(profile)->CloseEdition();
  // The axis was drawn in an edition of its own and closed first, because the rectangle helper
  // opens the edition itself and fails if it is already open. The axis lies along the rectangle's
  // left side, giving a full cylinder of radius 5 and height 10.
  rectangle(profile, 5, 10);
  ASSERT_TRUE(factory->CreateShaft(profile));
  ASSERT_EQ(part->Update(), 0);
  Temp_folder folder("gcv_caa_features");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(folder.path("features.CATPart"))), S_OK);
  // With the variable set, the kept file is replaced by the one just saved, and the comparison
  // below then reads that new file. This is how to renew the sample after an intended change to
  // the saved text.
  if (std::getenv("GCV_WRITE_SAMPLES"))
    std::filesystem::copy_file(folder.path("features.CATPart"), kept_features(),
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(folder.path("features.CATPart")), read_whole_file(kept_features()));
}

// A plain TEST, since the part is opened by the report program and not in this process. It works
// on a copy in a temporary folder, leaving the kept file untouched.
TEST(CaaFeaturesPart, TheKeptFileReportsItsBodiesVolumesAndSavesTheSameText) {
  Temp_folder folder("gcv_caa_features_report");
  std::filesystem::copy_file(kept_features(), folder.path("features.CATPart"));
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "features.CATPart", "save", "copy.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::pair<const char*, double> bodies[] = {{"solid PartBody volume ", 1000 - 20 * pi},
                                                   {"solid Shaft body volume ", 250 * pi}};
  for (const auto& [line, volume] : bodies) {
    const std::size_t at = run.out.find(line);
    ASSERT_NE(at, std::string::npos) << line << run.out;
    EXPECT_NEAR(std::stod(run.out.substr(at + std::string(line).size())), volume, 1e-6 * volume) << line;
  }
  // The angles 360 and 0 are those a shaft is created with, as the builder sets none. Sketch.3
  // shows that numbering runs on across the bodies of a part.
  EXPECT_NE(run.out.find("feature Shaft Shaft.1 active 1 updated 1 sketch=Sketch.3 angle1=360 angle2=0\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(read_whole_file(folder.path("copy.CATPart")), read_whole_file(folder.path("features.CATPart")));
}

// A text with sketches and a pad opens; one with a bad row does not.
TEST_F(CaaSketch, BadRowsFailTheOpen) {
  // The length is given because the header holds a zero byte after its first 7 characters, where a
  // plain literal would end. It must match the literal: 7 + 1 + 18 = 26. In the rows, a t field
  // carries its text's length, r and i fields their count of values, and l fields the numbers of
  // the rows they refer to.
  const std::string text = std::string("V5_CFV2\0gcv_store 1 caa 9\n", 26) +
      "setting identifier t5:Part1\n"
      "setting saved_by t0:\n"
      "setting type t7:CATPart\n"
      "1 product t5:Part1 t0: t0: t0: t0: i2 0 1\n"
      "2 feature l1 0 t4:Part t5:Part1 t0: i3 1 1 0\n"
      "3 feature l1 2 t14:MechanicalTool t8:PartBody t0: i3 1 1 1\n"
      "4 feature l1 3 t6:Sketch t8:Sketch.1 t0: i3 1 0 1\n"
      "5 sketch l1 4 r9 0 0 0 1 0 0 0 1 0\n"
      "6 feature l1 4 t6:Line2D t6:Line.1 t0: i3 1 0 1\n"
      "7 element2d l2 6 4 t4:line r4 0 0 20 0 i1 12\n"
      "8 feature l1 4 t6:Line2D t6:Line.2 t0: i3 1 0 2\n"
      "9 element2d l2 8 4 t4:line r4 20 0 20 10 i1 100\n"
      "10 feature l1 4 t6:Line2D t6:Line.3 t0: i3 1 0 3\n"
      "11 element2d l2 10 4 t4:line r4 20 10 0 10 i0\n"
      "12 feature l1 4 t8:Circle2D t8:Circle.1 t0: i3 1 0 4\n"
      "13 element2d l2 12 4 t6:circle r5 0 5 5 1.5707963267948966 4.71238898038469 i0\n"
      "14 feature l1 4 t6:Axis2D t6:Axis.1 t0: i3 1 0 5\n"
      "15 element2d l2 14 4 t4:axis r4 0 0 1 0 i0\n"
      "16 feature l1 3 t3:Pad t5:Pad.1 t0: i3 1 0 2\n"
      "17 prism l2 16 4 i2 0 1 r5 0 0 1 5 0\n"
      "end 17\n"
      ;
  // The altered fields keep their own counts right, as in "r3 0 0 20" or the six letters of
  // "t6:spiral", so a row is refused for its content and not for a miscount. The limit is searched
  // for as "16 4 i2 0 1" because "i2 0 1" alone also occurs in the product row.
  expect_opens_only_as_written(text, {
      {"as written", "", ""},
      {"a frame of eight values", "r9 0 0 0 1 0 0 0 1 0", "r8 0 0 0 1 0 0 0 1"},
      {"a line of three values", "r4 0 0 20 0", "r3 0 0 20"},
      {"an unknown kind", "t6:circle", "t6:spiral"},
      {"an element of no sketch", "element2d l2 6 4", "element2d l2 6 3"},
      {"an unknown constraint", "i1 12", "i1 13"},
      {"a limit type 2", "16 4 i2 0 1", "16 4 i2 0 2"},
      {"a value that is not finite", "r5 0 0 1 5 0", "r5 0 0 1 nan 0"},
  });
}

}  // namespace
