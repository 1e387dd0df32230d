// The reading side of the CATIA V5 layer's shape features: profiles and
// their contours, 2D elements, selecting objects, lines and planes; hole
// features made by the part factory, computed, kept and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_holes.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class CaaFeatureReading : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
    ASSERT_EQ(CATDocumentServices::New("Part", part_), S_OK);
    factory_ = CATVar<CATIPrtFactory>(CATBaseUnknown_var(part_));
  }
  void TearDown() override {
    factory_ = CATVar<CATIPrtFactory>();
    if (part_) part_->Release();
    caa_faults_off();
    CaaSession::TearDown();
  }
  CATISpecObject_var sketch_at(double z) {
    const double o[3] = {0, 0, z}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    CATISpecObject_var sketch = CATVar<CATISketchFactory>(CATBaseUnknown_var(part_))->CreateSketch(o, x, y);
    CATVar<CATISketch>(sketch)->OpenEdition();
    return sketch;
  }
  // A sketch of the 20 x 10 rectangle with a circle of radius 2 inside.
  CATISpecObject_var rectangle_and_circle() {
    CATISpecObject_var sketch = sketch_at(0);
    CATVar<CATI2DWFFactory> wf(sketch);
    const double p[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, c[2] = {10, 5};
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    wf->CreateCircle(c, 2, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    return sketch;
  }
  CATISpecObject_var box(double height) {
    CATISpecObject_var sketch = sketch_at(0);
    CATVar<CATI2DWFFactory> wf(sketch);
    const double p[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(sketch)->CloseEdition();
    CATISpecObject_var pad = factory_->CreatePad(sketch);
    CATVar<CATIPad>(pad)->ModifyLimitOffset(1, height);
    return pad;
  }
  static double volume_of(const CATISpecObject_var& feature) {
    CATVar<CATIGeometricalElement> element(feature);
    CATBody* body = element ? element->GetBodyResult() : nullptr;
    if (!body) return -1;
    CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, body);
    const double v = mass ? mass->GetVolume() : -1;
    if (mass) mass->Release();
    delete body;
    return v;
  }
  CATDocument* part_ = nullptr;
  CATVar<CATIPrtFactory> factory_;
};

// A sketch's profile: its elements, one contour per loop of its result
// (the rectangle's four edges, the circle's one), its plane.
TEST_F(CaaFeatureReading, AProfileGivesTheContoursOfItsSketch) {
  CATISpecObject_var sketch = rectangle_and_circle();
  CATVar<CATIPrtProfile> profile(sketch);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->GetContourCount(), 0);  // not updated yet: no result
  ASSERT_EQ(sketch->Update(), 0);
  EXPECT_EQ(profile->GetElementCount(), 5);
  ASSERT_EQ(profile->GetContourCount(), 2);
  std::vector<int> edges;
  for (int k = 1; k <= 2; ++k) {
    CATDomain contour;
    ASSERT_EQ(profile->GetContour(k, contour), S_OK);
    EXPECT_EQ(contour.IsClosed(), 1);
    edges.push_back(contour.GetNbCellUses());
  }
  EXPECT_EQ(edges, (std::vector<int>{4, 1}));
  CATDomain none;
  EXPECT_EQ(profile->GetContour(3, none), E_INVALIDARG);
  CATMathPlane plane;
  ASSERT_EQ(profile->GetPlane(plane), S_OK);
  EXPECT_EQ(plane.GetSecondDirection().GetY(), 1.0);
  // A pad answers no profile of its own; a fault fails the call.
  EXPECT_FALSE(CATVar<CATIPrtProfile>(factory_->CreatePad(sketch)));
  caa_fault_set("CATIPrtProfile::GetContour", 1, E_FAIL);
  CATDomain faulted;
  EXPECT_EQ(profile->GetContour(1, faulted), E_FAIL);
}

// The 2D elements' data as the sketch keeps it.
TEST_F(CaaFeatureReading, SketchElementsGiveTheirData) {
  CATISpecObject_var sketch = sketch_at(0);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double a[2] = {1, 2}, b[2] = {4, 6}, c[2] = {3, 3}, d[2] = {0, 1};
  CATISpecObject_var line = wf->CreateLine(a, b), arc = wf->CreateCircle(c, 2, 0, pi / 2);
  CATISpecObject_var axis = wf->CreateLine(c, d, 1);
  double o[2], dir[2], s[2], e[2], centre[2], radius = 0, start = 0, end = 0;
  ASSERT_EQ(CATVar<CATI2DLine>(line)->GetLineData(o, dir), S_OK);
  EXPECT_EQ(std::vector<double>({o[0], o[1], dir[0], dir[1]}), (std::vector<double>{1, 2, 3, 4}));
  ASSERT_EQ(CATVar<CATI2DLine>(axis)->GetLineData(o, dir), S_OK);
  EXPECT_EQ(std::vector<double>({o[0], o[1], dir[0], dir[1]}), (std::vector<double>{3, 3, 0, 1}));
  ASSERT_EQ(CATVar<CATI2DCircle>(arc)->GetCircleData(centre, radius, start, end), S_OK);
  EXPECT_EQ(std::vector<double>({centre[0], centre[1], radius, start}), (std::vector<double>{3, 3, 2, 0}));
  EXPECT_DOUBLE_EQ(end, pi / 2);
  ASSERT_EQ(CATVar<CATI2DCurve>(arc)->GetStartPoint(s), S_OK);
  ASSERT_EQ(CATVar<CATI2DCurve>(arc)->GetEndPoint(e), S_OK);
  EXPECT_DOUBLE_EQ(s[0], 5);
  EXPECT_NEAR(e[0], 3, 1e-12);
  EXPECT_DOUBLE_EQ(e[1], 5);
  EXPECT_FALSE(CATVar<CATI2DCircle>(line));
  EXPECT_FALSE(CATVar<CATI2DLine>(arc));
}

// A selecting object of an edge gives the cell of its tag; lines and
// planes of shape-design features give their geometry, a line no plane.
TEST_F(CaaFeatureReading, SelectingObjectsLinesAndPlanesGiveTheirGeometry) {
  CATISpecObject_var pad = box(5);
  ASSERT_EQ(pad->Update(), 0);
  CATListValCATBaseUnknown_var breps;
  CATVar<CATIMfGeometryAccess>(pad)->GetBReps(breps, 2);
  ASSERT_GT(breps.Size(), 0);
  CATCell cell;
  CATVar<CATIBRepAccess>(breps[1])->GetCell(cell);
  CATISpecObject_var selecting;
  ASSERT_EQ(CATVar<CATIFeaturize>(breps[1])->Featurize(selecting), S_OK);
  CATCell read;
  ASSERT_EQ(CATVar<CATIMfBRep>(selecting)->GetCell(read), S_OK);
  EXPECT_EQ(read.GetPersistentTag(), cell.GetPersistentTag());
  std::vector<CATEdge> edges;
  ASSERT_EQ(CATVar<CATIMfRedge>(selecting)->GetEdges(edges), S_OK);
  EXPECT_EQ(edges.size(), 1u);
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
  const double p[3] = {1, 2, 3}, q[3] = {1, 2, 7}, u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
  CATISpecObject_var line = gsm->CreateLine(gsm->CreatePoint(p), gsm->CreatePoint(q));
  CATISpecObject_var plane = gsm->CreatePlane(p, u, v);
  ASSERT_EQ(line->Update(), 0);
  ASSERT_EQ(plane->Update(), 0);
  CATMathPoint origin;
  CATMathVector direction;
  ASSERT_EQ(CATVar<CATIPrtAxis1>(line)->GetAxis(origin, direction), S_OK);
  EXPECT_EQ(origin.GetZ(), 3.0);
  EXPECT_EQ(direction.GetZ(), 1.0);
  CATMathPlane flat;
  ASSERT_EQ(CATVar<CATIPrtPlane1>(plane)->GetPlane(flat), S_OK);
  EXPECT_TRUE(std::abs(std::abs(flat.GetNormal().GetX()) - 1) < 1e-12);
  EXPECT_EQ(CATVar<CATIPrtPlane1>(line)->GetPlane(flat), E_FAIL);
}

// Holes: the factory's checks, the simple and counterbored drills taken
// from the solid, a tapered hole without its angle not computed, the
// values kept and read back from the saved file.
TEST_F(CaaFeatureReading, HolesAreMadeComputedAndKept) {
  CATISpecObject_var pad = box(5);
  const double at[3] = {10, 5, 5}, down[3] = {0, 0, -1}, none[3] = {0, 0, 0};
  EXPECT_FALSE(factory_->CreateHole(at, none, 0, 2, 5));
  EXPECT_FALSE(factory_->CreateHole(at, down, 5, 2, 5));
  EXPECT_FALSE(factory_->CreateHole(at, down, 0, 0, 5));
  EXPECT_FALSE(factory_->CreateHole(at, down, 0, 2, -1));
  CATISpecObject_var hole = factory_->CreateHole(at, down, 0, 2, 5);
  ASSERT_TRUE(hole);
  EXPECT_EQ(hole->GetType().utf8(), "Hole");
  EXPECT_EQ(hole->IsSubTypeOf(CATUnicodeString("ShapeFeature")), 1);
  ASSERT_EQ(hole->Update(), 0);
  EXPECT_NEAR(volume_of(hole), 1000 - pi * 5, 1e-6);
  CATVar<CATINewHole> reading(hole);
  EXPECT_EQ(reading->SetKindValues(4, 1, 0), S_OK);  // a simple hole keeps them as given
  const double beside[3] = {4, 5, 5};
  CATVar<CATINewHole> bored(factory_->CreateHole(beside, down, 2, 2, 5));
  EXPECT_EQ(bored->SetKindValues(-1, 1, 0), E_INVALIDARG);
  ASSERT_EQ(bored->SetKindValues(4, 1, 0), S_OK);
  EXPECT_EQ(bored->SetBottom(1, 180), E_INVALIDARG);
  EXPECT_EQ(bored->SetThread(1, 3, 2, 0.5), S_OK);
  CATISpecObject_var bored_feature(bored);
  ASSERT_EQ(bored_feature->Update(), 0);
  EXPECT_NEAR(volume_of(bored_feature), 1000 - pi * 5 - pi * 5 - (pi * 4 - pi) * 1, 1e-6);
  const double third[3] = {16, 5, 5};
  CATVar<CATINewHole> tapered(factory_->CreateHole(third, down, 1, 2, 5));
  EXPECT_EQ(CATISpecObject_var(tapered)->Update(), -1);  // its taper angle not set yet
  ASSERT_EQ(tapered->SetKindValues(30, 0, 0), S_OK);
  Temp_folder folder("gcv_caa_holes");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(folder.path("holes.CATPart"))), S_OK);
  CATDocument* back = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("holes.CATPart")), back), S_OK);
  CATListValCATBaseUnknown_var holes;
  CATVar<CATIDescendants>(CATVar<CATIPrtPart>(CATVar<CATIPrtContainer>(CATBaseUnknown_var(back))->GetPart())
                              ->GetMainTool())
      ->GetDirectChildren("Hole", holes);
  ASSERT_EQ(holes.Size(), 3);
  CATVar<CATINewHole> second(holes[2]);
  int type = -1, threaded = 0;
  double depth = 0, diameter = 0, pitch = 0, bore = 0, bore_depth = 0, limit = 0, angle = -1;
  ASSERT_EQ(second->GetHoleType(type), S_OK);
  EXPECT_EQ(type, 2);
  ASSERT_EQ(second->GetThread(threaded, depth, diameter, pitch), S_OK);
  EXPECT_EQ(std::vector<double>({double(threaded), depth, diameter, pitch}), (std::vector<double>{1, 3, 2, 0.5}));
  ASSERT_EQ(CATVar<CATICounterBoredHole>(holes[2])->GetCounterbore(bore, bore_depth), S_OK);
  EXPECT_EQ(bore, 4.0);
  EXPECT_FALSE(CATVar<CATITaperedHole>(holes[2]));
  CATISpecObject_var bottom = second->GetBottomLimit();
  ASSERT_EQ(CATVar<CATIPrtLimit>(bottom)->GetValue(limit), S_OK);
  EXPECT_EQ(limit, 5.0);
  ASSERT_EQ(CATVar<CATIHoleLimit>(bottom)->GetBottomAngle(angle), S_OK);
  EXPECT_EQ(angle, 0.0);
  back->Release();
  // A hole row short of an integer does not open.
  std::string text = read_whole_file(folder.path("holes.CATPart"));
  const std::size_t at_row = text.find("t4:hole i4 0 0 0 0 ");
  ASSERT_NE(at_row, std::string::npos);
  text.replace(at_row, 19, "t4:hole i3 0 0 0 ");
  {
    std::ofstream out(folder.path("short.CATPart"), std::ios::binary);
    out << text;
  }
  CATDocument* refused = nullptr;
  EXPECT_NE(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("short.CATPart")), refused), S_OK);
  EXPECT_EQ(refused, nullptr);
}

// A pad's two limits are limit objects of its own: their extent types and
// offsets as the pad keeps them, no limiting element, the kernel's limit
// type of each (an offset from the profile, the next cut along the axis);
// a hole is its own offset limit of its depth.  A limit answers no prism,
// the pad itself no limit; a fault or a gone pad fails each call.
TEST_F(CaaFeatureReading, APadsLimitsAndAHolesBottomAreLimitObjects) {
  CATISpecObject_var pad = box(5);
  CATVar<CATIPad> prism(pad);
  ASSERT_EQ(prism->ModifyLimitOffset(2, 1.5), S_OK);
  ASSERT_EQ(prism->ModifyLimitType(1, 1), S_OK);
  struct Case {
    CATISpecObject_var limit;
    int extent, kernel;
    double value;
  };
  const double at[3] = {10, 5, 5}, down[3] = {0, 0, -1};
  CATISpecObject_var hole = factory_->CreateHole(at, down, 0, 2, 3);
  ASSERT_TRUE(hole);
  const Case cases[] = {{prism->GetEndLimit(), 1, 2, 5}, {prism->GetStartLimit(), 0, 0, 1.5},
                        {CATVar<CATINewHole>(hole)->GetBottomLimit(), 0, 0, 3}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.limit);
    CATVar<CATIPrtSimpleLimit> simple{CATBaseUnknown_var(c.limit)};
    CATVar<CATIPrtLimit> limit{CATBaseUnknown_var(c.limit)};
    ASSERT_TRUE(simple && limit);
    int extent = -1, kernel = -1;
    double value = -1;
    ASSERT_EQ(simple->GetExtentType(extent), S_OK);
    ASSERT_EQ(simple->GetLimitType(kernel), S_OK);
    ASSERT_EQ(limit->GetValue(value), S_OK);
    EXPECT_EQ(std::vector<double>({double(extent), double(kernel), value}),
              (std::vector<double>{double(c.extent), double(c.kernel), c.value}));
    EXPECT_FALSE(simple->GetInit());
  }
  EXPECT_FALSE(CATVar<CATIPrism>(CATBaseUnknown_var(cases[0].limit)));
  EXPECT_FALSE(CATVar<CATIPrtSimpleLimit>(pad));
  EXPECT_EQ(cases[1].limit->GetName().utf8(), pad->GetName().utf8());
  CATVar<CATIPrtLimit> start{CATBaseUnknown_var(cases[1].limit)};
  caa_fault_set("CATIPrtLimit::GetValue", 1, E_FAIL);
  double value = 0;
  EXPECT_EQ(start->GetValue(value), E_FAIL);
  EXPECT_EQ(start->GetValue(value), S_OK);
  // A limit of a pad whose document is gone.
  CATDocument* other = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", other), S_OK);
  std::swap(part_, other);
  factory_ = CATVar<CATIPrtFactory>(CATBaseUnknown_var(part_));
  const CATISpecObject_var other_limit = CATVar<CATIPad>(box(2))->GetEndLimit();
  std::swap(part_, other);
  CATVar<CATIPrtLimit> gone{CATBaseUnknown_var(other_limit)};
  CATVar<CATIPrtSimpleLimit> gone_simple{CATBaseUnknown_var(other_limit)};
  ASSERT_TRUE(gone && gone_simple);
  ASSERT_EQ(CATDocumentServices::Remove(*other), S_OK);
  EXPECT_EQ(gone->GetValue(value), CAA_E_DEAD);
  int type = 0;
  EXPECT_EQ(gone_simple->GetExtentType(type), CAA_E_DEAD);
  other->Release();
}

// Every kind of hole, flat or with a V bottom, taken from a box of 20 x 10
// x 10 as real solids: the volume removed is the kinds' cones and
// cylinders together.  Values not set and a counterbore no wider than the
// hole fail the update.
TEST_F(CaaFeatureReading, EveryHoleKindIsTakenFromTheSolid) {
  auto cone = [](double r0, double r1, double h) { return pi * h * (r0 * r0 + r0 * r1 + r1 * r1) / 3; };
  const double t15 = std::tan(15 * pi / 180);
  const double drill = cone(2, 2, 6), v_tip = cone(2, 0, 2);
  struct Row {
    const char* what;
    int type;
    double first, second, third;
    int bottom;
    double bottom_angle;
    double removed;  // below 0: the update fails
  } rows[] = {
      {"simple", 0, 0, 0, 0, 0, 0, drill},
      {"simple with a V bottom of 90", 0, 0, 0, 0, 1, 90, drill + v_tip},
      {"tapered 30", 1, 30, 0, 0, 0, 0, cone(2 + 6 * t15, 2, 6)},
      {"tapered 30 with a V bottom", 1, 30, 0, 0, 1, 90, cone(2 + 6 * t15, 2, 6) + v_tip},
      {"counterbored 6 deep 2", 2, 6, 2, 0, 0, 0, drill + cone(3, 3, 2) - cone(2, 2, 2)},
      {"countersunk 90 deep 2", 3, 90, 2, 0, 0, 0, drill + cone(4, 2, 2) - cone(2, 2, 2)},
      {"counterdrilled 90, 6 deep 2", 4, 90, 6, 2, 0, 0,
       drill + cone(3, 3, 2) - cone(2, 2, 2) + cone(3, 2, 1) - cone(2, 2, 1)},
      {"counterdrilled with a V bottom", 4, 90, 6, 2, 1, 120,
       drill + cone(3, 3, 2) - cone(2, 2, 2) + cone(3, 2, 1) - cone(2, 2, 1) + cone(2, 0, 2 / std::tan(pi / 3))},
      {"tapered without its angle", 1, -1, 0, 0, 0, 0, -1},
      {"counterbored no wider than the hole", 2, 4, 2, 0, 0, 0, -1},
      {"counterdrilled no wider than the hole", 4, 90, 3, 2, 0, 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (part_) part_->Release();
    part_ = nullptr;
    ASSERT_EQ(CATDocumentServices::New("Part", part_), S_OK);
    factory_ = CATVar<CATIPrtFactory>(CATBaseUnknown_var(part_));
    CATISpecObject_var pad = box(10);
    const double at[3] = {10, 5, 10}, down[3] = {0, 0, -1};
    CATISpecObject_var hole = factory_->CreateHole(at, down, row.type, 4, 6);
    ASSERT_TRUE(hole);
    CATVar<CATINewHole> values(hole);
    if (row.first >= 0) {
      ASSERT_EQ(values->SetKindValues(row.first, row.second, row.third), S_OK);
    }
    if (row.bottom == 1) {
      ASSERT_EQ(values->SetBottom(1, row.bottom_angle), S_OK);
    }
    if (row.removed < 0) {
      EXPECT_EQ(hole->Update(), -1);
      continue;
    }
    ASSERT_EQ(hole->Update(), 0);
    EXPECT_NEAR(volume_of(hole), 2000 - row.removed, 1e-6);
  }
}

// A shaft turned about a line of the shape-design factory instead of its
// sketch's axis: the line keeps its two points, a point made of length
// parameters keeps them, the shaft keeps its axis element; all three read
// back from the saved file, and an inputs row of the wrong size does not
// open.
TEST_F(CaaFeatureReading, AShaftTurnsAboutItsRevolutionAxisElement) {
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(part_)};
  const double origin[3] = {0, 0, 0};
  CATISpecObject_var start = gsm->CreatePoint(origin);
  CATISpecObject_var end = gsm->CreatePoint(parameters->CreateLength("x", 0), parameters->CreateLength("y", 5),
                                            parameters->CreateLength("z", 0));
  CATISpecObject_var line = gsm->CreateLine(start, end);
  ASSERT_TRUE(line);
  // The ring of 2 to 4 from the line, 3 high along it.
  CATISpecObject_var sketch = sketch_at(0);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double p[4][2] = {{2, 0}, {4, 0}, {4, 3}, {2, 3}};
  for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
  CATVar<CATISketch>(sketch)->CloseEdition();
  CATISpecObject_var shaft = factory_->CreateShaft(sketch);
  CATVar<CATIShaft> turned(shaft);
  EXPECT_EQ(shaft->Update(), -1);  // the sketch has no axis line
  EXPECT_EQ(turned->ModifyRevolutionAxis(shaft), E_INVALIDARG);
  ASSERT_EQ(turned->ModifyRevolutionAxis(line), S_OK);
  ASSERT_EQ(shaft->Update(), 0);
  EXPECT_NEAR(volume_of(shaft), pi * (16 - 4) * 3, 1e-6);
  EXPECT_FALSE(CATVar<CATIGSMLine>(start));
  EXPECT_FALSE(CATVar<CATIGSMPointCoord>(start));
  EXPECT_TRUE(CATVar<CATIGSMPoint>(start));
  // A sketch on a plane keeps it as its support.
  const double nine[3] = {0, 0, 9}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  CATISpecObject_var plane = gsm->CreatePlane(nine, ex, ey);
  CATISpecObject_var on = CATVar<CATISketchFactory>(CATBaseUnknown_var(part_))->CreateSketch(plane);
  ASSERT_TRUE(on);
  EXPECT_FALSE(CATVar<CATIPrtProfile>(sketch)->GetSupport());
  // The sketch's positioning: evaluated with both switches, refused with
  // another; its modes from its plane.
  CATVar<CATISketchPositioning> positioning(sketch);
  ASSERT_TRUE(positioning);
  int support_status = -9, at = -9, turned_to = -9, mode = -9;
  EXPECT_EQ(positioning->Evaluate(2, 1, support_status, at, turned_to), E_INVALIDARG);
  ASSERT_EQ(positioning->Evaluate(1, 0, support_status, at, turned_to), S_OK);
  EXPECT_EQ(std::vector<int>({support_status, at, turned_to}), (std::vector<int>{0, -1, -1}));
  ASSERT_EQ(positioning->GetOrientationMode(mode), S_OK);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(positioning->GetOriginMode(mode), S_OK);
  EXPECT_EQ(mode, 0);
  // A fault of the table fails the line's kind.
  caa_fault_set("CATIGSMLine::GetLineType", 1, E_FAIL);
  int kind = -1;
  EXPECT_EQ(CATVar<CATIGSMLine>(line)->GetLineType(kind), E_FAIL);
  EXPECT_EQ(CATVar<CATIGSMLine>(line)->GetLineType(kind), S_OK);
  Temp_folder folder("gcv_caa_inputs");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(folder.path("inputs.CATPart"))), S_OK);
  // A copy, read afresh (the saved name is the open document's).
  std::string text = read_whole_file(folder.path("inputs.CATPart"));
  {
    std::ofstream out(folder.path("copy.CATPart"), std::ios::binary);
    out << text;
  }
  CATDocument* back = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("copy.CATPart")), back), S_OK);
  CATListValCATBaseUnknown_var shafts;
  CATVar<CATIDescendants>(CATVar<CATIPrtPart>(CATVar<CATIPrtContainer>(CATBaseUnknown_var(back))->GetPart())
                              ->GetMainTool())
      ->GetDirectChildren("Shaft", shafts);
  ASSERT_EQ(shafts.Size(), 1);
  CATISpecObject_var axis = CATVar<CATIRevol>(shafts[1])->GetRevolutionAxis();
  ASSERT_TRUE(axis);
  EXPECT_EQ(axis->GetName().utf8(), "Line.1");
  int type = -1;
  ASSERT_EQ(CATVar<CATIGSMLine>(axis)->GetLineType(type), S_OK);
  EXPECT_EQ(type, 0);
  CATISpecObject_var first, second;
  ASSERT_EQ(CATVar<CATIGSMLinePtPt>(axis)->GetPoints(first, second), S_OK);
  EXPECT_EQ(first->GetName().utf8() + " " + second->GetName().utf8(), "Point.1 Point.2");
  type = -1;
  ASSERT_EQ(CATVar<CATIGSMPoint>(second)->GetPointType(type), S_OK);
  EXPECT_EQ(type, 0);
  CATICkeParm_var x, y, z;
  ASSERT_EQ(CATVar<CATIGSMPointCoord>(second)->GetCoordinates(x, y, z), S_OK);
  ASSERT_TRUE(x && y && z);
  EXPECT_EQ(y->Value(), 5.0);
  CATListValCATBaseUnknown_var sketches;
  CATVar<CATIDescendants>(CATVar<CATIPrtPart>(CATVar<CATIPrtContainer>(CATBaseUnknown_var(back))->GetPart())
                              ->GetMainTool())
      ->GetDirectChildren("Sketch", sketches);
  ASSERT_EQ(sketches.Size(), 2);
  CATISpecObject_var support = CATVar<CATIPrtProfile>(sketches[2])->GetSupport();
  ASSERT_TRUE(support);
  EXPECT_EQ(support->GetName().utf8(), "Plane.1");
  // Back to the sketch's axis.
  EXPECT_EQ(CATVar<CATIShaft>(shafts[1])->ModifyRevolutionAxis(CATISpecObject_var()), S_OK);
  EXPECT_FALSE(CATVar<CATIRevol>(shafts[1])->GetRevolutionAxis());
  back->Release();
  const std::size_t row = text.find(" inputs l3 ");
  ASSERT_NE(row, std::string::npos);
  text.replace(row, 11, " inputs l2 ");
  const std::size_t line_end = text.find('\n', row);
  const std::size_t last_space = text.rfind(' ', line_end);
  text.erase(last_space, line_end - last_space);
  {
    std::ofstream out(folder.path("bad.CATPart"), std::ios::binary);
    out << text;
  }
  CATDocument* refused = nullptr;
  EXPECT_NE(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("bad.CATPart")), refused), S_OK);
  EXPECT_EQ(refused, nullptr);
}

// A sketch spline: the factory's checks, a pad of a line closed by a cubic
// spline whose volume is its area (integrated over the spline's Bernstein
// form) times its length, and the spline's data read back from a copy of
// the saved file.
TEST_F(CaaFeatureReading, ASplineOfASketchIsSweptAndReadBack) {
  CATISpecObject_var sketch = sketch_at(0);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double same[6] = {1, 1, 1, 1, 1, 1}, two[4] = {0, 0, 1, 1};
  EXPECT_FALSE(wf->CreateSpline(0, 2, two));
  EXPECT_FALSE(wf->CreateSpline(3, 2, two));
  EXPECT_FALSE(wf->CreateSpline(2, 3, same));
  EXPECT_FALSE(wf->CreateSpline(8, 2, two));
  const double a[2] = {0, 0}, b[2] = {10, 0};
  wf->CreateLine(a, b);
  const double poles[8] = {10, 0, 12, 5, -2, 5, 0, 0};
  CATISpecObject_var spline = wf->CreateSpline(3, 4, poles);
  ASSERT_TRUE(spline);
  EXPECT_EQ(spline->GetType().utf8(), "Spline2D");
  CATVar<CATISketch>(sketch)->CloseEdition();
  CATISpecObject_var pad = factory_->CreatePad(sketch);
  CATVar<CATIPad>(pad)->ModifyLimitOffset(1, 10);
  ASSERT_EQ(pad->Update(), 0);
  auto bernstein = [&](double t, int k, bool derivative) {
    const double u = 1 - t;
    const double* p = poles;
    if (!derivative) return u * u * u * p[k] + 3 * u * u * t * p[2 + k] + 3 * u * t * t * p[4 + k] + t * t * t * p[6 + k];
    return 3 * (u * u * (p[2 + k] - p[k]) + 2 * u * t * (p[4 + k] - p[2 + k]) + t * t * (p[6 + k] - p[4 + k]));
  };
  double area = 0;
  const int steps = 200;
  for (int i = 0; i <= steps; ++i) {  // Simpson's rule over x dy
    const double t = double(i) / steps, w = i == 0 || i == steps ? 1 : i % 2 ? 4 : 2;
    area += w * bernstein(t, 0, false) * bernstein(t, 1, true) / (3.0 * steps);
  }
  EXPECT_NEAR(volume_of(pad), area * 10, 1e-6 * area * 10);
  Temp_folder folder("gcv_caa_spline");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(folder.path("spline.CATPart"))), S_OK);
  const std::string text = read_whole_file(folder.path("spline.CATPart"));
  EXPECT_NE(text.find("t6:spline r9 3 10 0 12 5 -2 5 0 0"), std::string::npos);
  {
    std::ofstream out(folder.path("copy.CATPart"), std::ios::binary);
    out << text;
  }
  CATDocument* back = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("copy.CATPart")), back), S_OK);
  CATListValCATBaseUnknown_var splines;
  CATVar<CATIDescendants>(CATVar<CATIPrtPart>(CATVar<CATIPrtContainer>(CATBaseUnknown_var(back))->GetPart())
                              ->GetMainTool())
      ->GetAllChildren("Spline2D", splines);
  ASSERT_EQ(splines.Size(), 1);
  CATVar<CATI2DSplineCurve> read(splines[1]);
  ASSERT_TRUE(read);
  int degree = 0, closed = -1;
  std::vector<double> kept;
  ASSERT_EQ(read->GetDegree(degree), S_OK);
  ASSERT_EQ(read->GetClosure(closed), S_OK);
  ASSERT_EQ(read->GetPoles(kept), S_OK);
  EXPECT_EQ(degree, 3);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(kept, std::vector<double>(poles, poles + 8));
  double start[2], end[2];
  ASSERT_EQ(CATVar<CATI2DCurve>(splines[1])->GetStartPoint(start), S_OK);
  ASSERT_EQ(CATVar<CATI2DCurve>(splines[1])->GetEndPoint(end), S_OK);
  EXPECT_EQ(std::vector<double>({start[0], start[1], end[0], end[1]}), (std::vector<double>{10, 0, 0, 0}));
  EXPECT_FALSE(CATVar<CATI2DCircle>(splines[1]));
  back->Release();
  // Points of a polyline spline (degree 1, an inner knot at 0.5) and of a
  // quadratic one.
  const std::vector<double> polyline{1, 0, 0, 2, 0, 2, 2}, quadratic{2, 0, 0, 4, 8, 8, 0};
  EXPECT_EQ(caa_spline2d_knots(polyline), (std::vector<double>{0, 0, 0.5, 1, 1}));
  EXPECT_EQ(caa_spline2d_point(polyline, 0.25), (std::array<double, 2>{1, 0}));
  EXPECT_EQ(caa_spline2d_point(polyline, 0.75), (std::array<double, 2>{2, 1}));
  EXPECT_EQ(caa_spline2d_point(polyline, 1), (std::array<double, 2>{2, 2}));
  EXPECT_EQ(caa_spline2d_point(quadratic, 0.5), (std::array<double, 2>{4, 4}));
  EXPECT_FALSE(caa_spline2d_valid({2, 0, 0, 1, 1}));
}

}  // namespace
