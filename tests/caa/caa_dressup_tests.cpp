// Dress-ups, patterns, mirrors, splits, solids of surfaces and booleans
// between bodies in the CATIA V5 layer, computed by the kernel from the
// body's solid so far; selecting objects that follow their cells.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class CaaDressUp : public CaaSession {
 public:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
    ASSERT_EQ(CATDocumentServices::New("Part", part_), S_OK);
    factory_ = CATVar<CATIPrtFactory>(CATBaseUnknown_var(part_));
    ASSERT_TRUE(factory_);
  }
  void TearDown() override {
    factory_ = CATVar<CATIPrtFactory>();
    if (part_) part_->Release();
    CaaSession::TearDown();
  }

  // The first of a feature's faces by key (`count` of them), with the
  // limits of its box.
  static void keyed_face(const CATISpecObject_var& feature, MfKey key, int count, CATCell& cell, double lo[3],
                         double hi[3]) {
    CATListValCATBaseUnknown_var faces;
    ASSERT_EQ(CATVar<CATIMfGeometryAccess>(feature)->GetBReps(key, faces), count);
    ASSERT_EQ(CATVar<CATIBRepAccess>(faces[1])->GetCell(cell), S_OK);
    CATMathBox box;
    CATFaceTopo(cell).GetBoundingBox(box);
    box.GetLimits(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
  }
  // A sketch on the plane of the origin and axes, open for edition.
  CATISpecObject_var sketch_on(const double o[3], const double h[3], const double v[3]) {
    CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(part_)};
    CATISpecObject_var sketch = sketches->CreateSketch(o, h, v);
    CATVar<CATISketch>(sketch)->OpenEdition();
    return sketch;
  }
  // A sketch of a quarter circle of radius 10 in the xy plane from the
  // origin, leaving it along -y towards (10, -10).
  CATISpecObject_var quarter_circle() {
    const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, centre[2] = {10, 0};
    CATISpecObject_var path = sketch_on(o, ex, ey);
    CATVar<CATI2DWFFactory>(path)->CreateCircle(centre, 10, pi, 1.5 * pi);
    CATVar<CATISketch>(path)->CloseEdition();
    return path;
  }
  CATISpecObject_var sketch_at(double z) {
    const double o[3] = {0, 0, z}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(part_)};
    CATISpecObject_var sketch = sketches->CreateSketch(o, x, y);
    CATVar<CATISketch>(sketch)->OpenEdition();
    return sketch;
  }
  // A pad of the rectangle [u0, u1] x [v0, v1] from z = 0 up by the height.
  CATISpecObject_var box(double u0, double v0, double u1, double v1, double height) {
    CATISpecObject_var sketch = sketch_at(0);
    CATVar<CATI2DWFFactory> wf(sketch);
    const double p[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(sketch)->CloseEdition();
    CATISpecObject_var pad = factory_->CreatePad(sketch);
    CATVar<CATIPad>(pad)->ModifyLimitOffset(1, height);
    return pad;
  }
  // A new body under the part of a cylinder of radius r about (u, v) from
  // z = 0 up by 10, added to the main body: the Add.
  CATISpecObject_var added_cylinder(double u, double v, double r) {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
    CATISpecObject_var tool = CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(part_))
                                  ->CreatePRTTool(CATUnicodeString(""), container->GetPart());
    CATVar<CATIPrtPart>(container->GetPart())->SetCurrentFeature(tool);
    CATISpecObject_var sketch = sketch_at(0);
    const double centre[2] = {u, v};
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(centre, r, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    CATVar<CATIPad>(factory_->CreatePad(sketch))->ModifyLimitOffset(1, 10);
    return CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(part_))->CreateAdd(tool, main_body());
  }
  // A through pocket of radius r about (u, v) from the top at z = 5.
  CATISpecObject_var hole(double u, double v, double r) {
    CATISpecObject_var sketch = sketch_at(5);
    const double c[2] = {u, v};
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(c, r, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    CATISpecObject_var pocket = factory_->CreatePocket(sketch);
    CATVar<CATIPocket>(pocket)->ModifyLimitType(1, 1);
    return pocket;
  }
  // The selecting objects of the edges (faces) of a feature's result
  // whose ends (box) pass the test, in the result's order.
  CATListValCATBaseUnknown_var cells(const CATISpecObject_var& feature, int code,
                                     const std::function<bool(const double lo[3], const double hi[3])>& test) {
    CATListValCATBaseUnknown_var breps, chosen;
    CATVar<CATIMfGeometryAccess>(feature)->GetBReps(breps, code);
    for (int i = 1; i <= breps.Size(); ++i) {
      CATVar<CATIBRepAccess> access(breps[i]);
      CATCell cell;
      access->GetCell(cell);
      double lo[3], hi[3];
      if (code == 2) {
        CATCell a, b;
        CATEdge(cell).GetVertices(a, b);
        CATMathPoint p, q;
        a.GetPoint(p);
        b.GetPoint(q);
        lo[0] = p.GetX(), lo[1] = p.GetY(), lo[2] = p.GetZ(), hi[0] = q.GetX(), hi[1] = q.GetY(), hi[2] = q.GetZ();
      } else {
        CATMathBox b;
        CATFaceTopo(cell).GetBoundingBox(b);
        b.GetLimits(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
      }
      if (!test(lo, hi)) continue;
      CATISpecObject_var selecting;
      EXPECT_EQ(CATVar<CATIFeaturize>(breps[i])->Featurize(selecting), S_OK);
      chosen.Append(CATBaseUnknown_var(selecting));
    }
    return chosen;
  }
  static bool near(double a, double b) { return std::abs(a - b) < 1e-6; }
  CATListValCATBaseUnknown_var top_edges(const CATISpecObject_var& f) {
    return cells(f, 2, [](const double* a, const double* b) { return near(a[2], 5) && near(b[2], 5); });
  }
  CATListValCATBaseUnknown_var face_at(const CATISpecObject_var& f, int axis, double at) {
    return cells(f, 3, [=](const double* lo, const double* hi) { return near(lo[axis], at) && near(hi[axis], at); });
  }
  CATISpecObject_var gsm_plane(const double o[3], const double a[3], const double b[3]) {
    CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
    return gsm->CreatePlane(o, a, b);
  }
  CATISpecObject_var gsm_line(const double a[3], const double b[3]) {
    CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part_)};
    return gsm->CreateLine(gsm->CreatePoint(a), gsm->CreatePoint(b));
  }
  static double volume_of(const CATISpecObject_var& feature, double* centre_x = nullptr) {
    CATVar<CATIGeometricalElement> element(feature);
    CATBody* body = element ? element->GetBodyResult() : nullptr;
    if (!body) return -1;
    CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, body);
    const double v = mass ? mass->GetVolume() : -1;
    if (mass && centre_x) *centre_x = mass->GetCenterOfGravity().GetX();
    if (mass) mass->Release();
    delete body;
    return v;
  }
  CATISpecObject_var main_body() {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
    return CATVar<CATIPrtPart>(container->GetPart())->GetMainTool();
  }
  static std::string last_error(HRESULT code) {
    CATError* error = CATError::CATGetLastError(code);
    if (!error) return "";
    const std::string text = error->GetNLSMessage().utf8();
    error->Release();
    return text;
  }

  CATDocument* part_ = nullptr;
  CATVar<CATIPrtFactory> factory_;
};

// Closed forms of the dress-ups on a pad of 20 x 10 by 5.
TEST_F(CaaDressUp, DressUpsGiveTheirClosedForms) {
  const double r = 1;
  // Four fillets along the top: each takes (1 - pi/4) r^2 per length, and
  // at each corner two meet, their overlap (5/3 - pi/2) r^3 counted twice.
  const double filleted = 1000 - 60 * (1 - pi / 4) * r * r + 4 * (5.0 / 3 - pi / 2) * r * r * r;
  struct Case {
    const char* what;
    std::function<CATISpecObject_var(CaaDressUp&, const CATISpecObject_var& pad)> make;
    double volume;
  };
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  const Case cases[] = {
      {"a fillet on the four top edges",
       [&](CaaDressUp& t, const CATISpecObject_var& pad) {
         CATListValCATBaseUnknown_var edges = t.top_edges(pad);
         EXPECT_EQ(edges.Size(), 4);
         return t.factory_->CreateEdgeFillet(edges, 1, r, CATISpecObject_var(), -1);
       },
       filleted},
      {"a chamfer of 1 x 1 on the edge y = 0 of the top",
       [](CaaDressUp& t, const CATISpecObject_var& pad) {
         CATListValCATBaseUnknown_var edges = t.cells(pad, 2, [](const double* a, const double* b) {
           return near(a[2], 5) && near(b[2], 5) && near(a[1], 0) && near(b[1], 0);
         });
         return t.factory_->CreateChamfer(edges, 0, 0, 1, 1, 0, CATISpecObject_var(), -1);
       },
       1000 - 10},
      {"a chamfer of length 1 at 45 degrees",
       [](CaaDressUp& t, const CATISpecObject_var& pad) {
         CATListValCATBaseUnknown_var edges = t.cells(pad, 2, [](const double* a, const double* b) {
           return near(a[2], 5) && near(b[2], 5) && near(a[1], 0) && near(b[1], 0);
         });
         return t.factory_->CreateChamfer(edges, 0, 1, 1, 45, 0, CATISpecObject_var(), -1);
       },
       1000 - 10},
      {"a draft of 5 degrees on the face x = 20 about the bottom",
       [&](CaaDressUp& t, const CATISpecObject_var& pad) {
         const double pull[3] = {0, 0, 1};
         CATISpecObject_var bottom = t.gsm_plane(o, x, y);
         return t.factory_->CreateDraft(t.face_at(pad, 0, 20), 0, bottom, 0, CATISpecObject_var(), pull,
                                        CATISpecObject_var(), 0, 5, 0);
       },
       1000 - 0.5 * 5 * 5 * std::tan(5 * pi / 180) * 10},
      {"the same draft with the bottom as its parting element",
       [&](CaaDressUp& t, const CATISpecObject_var& pad) {
         const double pull[3] = {0, 0, 1};
         CATISpecObject_var bottom = t.gsm_plane(o, x, y);
         return t.factory_->CreateDraft(t.face_at(pad, 0, 20), 0, bottom, 1, t.gsm_plane(o, y, x), pull,
                                        CATISpecObject_var(), 0, 5, 0);
       },
       1000 - 0.5 * 5 * 5 * std::tan(5 * pi / 180) * 10},
      {"a shell of 1 open at the top",
       [](CaaDressUp& t, const CATISpecObject_var& pad) { return t.factory_->CreateShell(t.face_at(pad, 2, 5), 1, 0); },
       1000 - 18 * 8 * 4},
      {"a shell of 1 inside and 2 outside open at the top",
       [](CaaDressUp& t, const CATISpecObject_var& pad) { return t.factory_->CreateShell(t.face_at(pad, 2, 5), 1, 2); },
       24 * 14 * 7 - 18 * 8 * 4},
      {"a thickness of 2 on the top",
       [](CaaDressUp& t, const CATISpecObject_var& pad) { return t.factory_->CreateThickness(t.face_at(pad, 2, 5), 2); },
       1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var pad = box(0, 0, 20, 10, 5);
    ASSERT_EQ(pad->Update(), 0);
    CATISpecObject_var made = c.make(*this, pad);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->IsSubTypeOf("DressUpFeature"), 1);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    EXPECT_EQ(made->IsUpToDate(), 1);
    EXPECT_NEAR(volume_of(made), c.volume, 1e-6 * c.volume);
    CATVar<CATIDescendants>(main_body())->RemoveChild(made);
    CATVar<CATIDescendants>(main_body())->RemoveChild(pad);
  }
}

// A draft whose parting element lies apart from its neutral plane drafts
// the faces only on the pulling side of the parting element, turned about
// the neutral plane; the element is kept and reported.
TEST_F(CaaDressUp, ADraftPartedApartFromItsNeutralPlaneDraftsBeyondTheParting) {
  const double t = std::tan(5 * pi / 180);
  struct Case {
    const char* what;
    double parting_z;
    double pull_z;
    double volume;
  };
  // The face x = 20 leans in by z tan 5 above the parting plane: 10 t
  // (25 - h^2) / 2 less material for a parting plane at height h; pulled
  // down, the part below it leans out.
  const Case cases[] = {
      {"parted at z = 2, pulled up", 2, 1, 1000 - 10 * t * (25 - 4) / 2},
      {"parted at z = 2, pulled down", 2, -1, 1000 + 10 * t * 4 / 2},
      {"parted above the pad, nothing beyond it", 7, 1, 1000},
  };
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var pad = box(0, 0, 20, 10, 5);
    ASSERT_EQ(pad->Update(), 0);
    const double up[3] = {0, 0, c.parting_z}, pull[3] = {0, 0, c.pull_z};
    CATISpecObject_var neutral = gsm_plane(o, x, y), parting = gsm_plane(up, x, y);
    CATISpecObject_var draft =
        factory_->CreateDraft(face_at(pad, 0, 20), 0, neutral, 1, parting, pull, CATISpecObject_var(), 0, 5, 0);
    ASSERT_TRUE(draft);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    EXPECT_NEAR(volume_of(draft), c.volume, 1e-6 * c.volume);
    std::string text;
    ASSERT_TRUE(caa_dressup_arguments(draft, text));
    EXPECT_NE(text.find(" parting=Plane."), std::string::npos) << text;
    CATVar<CATIDescendants> body(main_body());
    body->RemoveChild(draft);
    body->RemoveChild(pad);
  }
}

// Patterns of a through pocket of radius 1, a mirror, and a split that
// keeps each side in turn.
TEST_F(CaaDressUp, PatternsMirrorsAndSplitsGiveTheirClosedForms) {
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  const double at5[3] = {5, 0, 0}, up[3] = {10, 5, 10}, centre[3] = {10, 5, 0};
  struct Case {
    const char* what;
    int kind;  // 0 rectangular, 1 circular, 2 mirror, 3 split, 4 the other side
    double volume, centre_x;
  };
  const Case cases[] = {
      {"3 x 2 holes", 0, 1000 - 6 * 5 * pi, 10},
      {"two holes half a turn apart", 1, 1000 - 2 * 5 * pi, 10},
      {"a mirror in the plane x = 20", 2, 2000, 20},
      {"a split keeping x above 5", 3, 750, 12.5},
      {"a split keeping x below 5", 4, 250, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var pad = box(0, 0, 20, 10, 5);
    CATISpecObject_var pocket, made;
    if (c.kind == 0) {
      // Holes at (5, 3), (10, 3), (15, 3) and 4 higher: symmetric about x = 10.
      pocket = hole(5, 3, 1);
      CATISpecObject_var along = gsm_line(o, ex), across = gsm_line(o, ey);
      made = factory_->CreateRectPattern(pocket, along, across, true, true, 3, 2, 5, 4, 1, 1, 0.0, 0);
    } else if (c.kind == 1) {
      pocket = hole(14, 5, 1);
      made = factory_->CreateCircPattern(pocket, gsm_line(centre, up), CATISpecObject_var(), true, 1, 2, 1.0, 180, 1,
                                         1, 0.0, true, false, 0);
    } else if (c.kind == 2) {
      const double at20[3] = {20, 0, 0};
      made = factory_->CreateMirror(gsm_plane(at20, ey, ez));
    } else {
      made = factory_->CreateSplit(gsm_plane(at5, ey, ez), c.kind == 4);
    }
    ASSERT_TRUE(made);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    double x = 0;
    EXPECT_NEAR(volume_of(made, &x), c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(x, c.centre_x, 1e-6);
    CATVar<CATIDescendants> body(main_body());
    body->RemoveChild(made);
    if (pocket) body->RemoveChild(pocket);
    body->RemoveChild(pad);
  }
}

// A chamfer of lengths 1 and 2 on an edge of a 20 x 10 x 5 pad: in
// orientation 0 its first length lies on the edge's face that comes first
// among the pad's faces (the cap before a side, the front before the
// right side), in orientation 1 on the other face; the removed prism's
// centre lies a third of each length in from the edge along its face.
TEST_F(CaaDressUp, AChamfersFirstLengthLiesOnTheEdgesFirstFaceUnlessReversed) {
  struct Case {
    const char* what;
    double edge[3];  // a point of the edge's middle
    int orientation;
    double removed;  // the edge's length times the triangle's area, 1
    double centre[3];
  };
  const Case cases[] = {
      {"the top front edge", {10, 0, 5}, 0, 20, {10, 1.0 / 3, 5 - 2.0 / 3}},
      {"the top front edge reversed", {10, 0, 5}, 1, 20, {10, 2.0 / 3, 5 - 1.0 / 3}},
      {"the front right edge", {20, 0, 2.5}, 0, 5, {20 - 1.0 / 3, 2.0 / 3, 2.5}},
      {"the front right edge reversed", {20, 0, 2.5}, 1, 5, {20 - 2.0 / 3, 1.0 / 3, 2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var pad = box(0, 0, 20, 10, 5);
    ASSERT_EQ(main_body()->Update(), 0);
    CATListValCATBaseUnknown_var edges = cells(pad, 2, [&](const double* a, const double* b) {
      for (int k = 0; k < 3; ++k)
        if (!near((a[k] + b[k]) / 2, c.edge[k])) return false;
      return true;
    });
    ASSERT_EQ(edges.Size(), 1);
    CATISpecObject_var chamfer = factory_->CreateChamfer(edges, 0, 0, 1, 2, c.orientation, CATISpecObject_var(), -1);
    ASSERT_TRUE(chamfer);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    CATBody* result = CATVar<CATIGeometricalElement>(chamfer)->GetBodyResult();
    ASSERT_TRUE(result);
    CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, result);
    ASSERT_TRUE(mass);
    const double volume = mass->GetVolume(), removed = 1000 - volume;
    const CATMathPoint g = mass->GetCenterOfGravity();
    mass->Release();
    delete result;
    EXPECT_NEAR(removed, c.removed, 1e-6);
    const double whole[3] = {10, 5, 2.5}, at[3] = {g.GetX(), g.GetY(), g.GetZ()};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((1000 * whole[k] - volume * at[k]) / removed, c.centre[k], 1e-6) << k;
    CATVar<CATIDescendants> body(main_body());
    body->RemoveChild(chamfer);
    body->RemoveChild(pad);
  }
}

// A 10 mm cube split by a datum of a whole sphere of radius 5 about its
// corner (a skin of the factory's sphere over its limits, which the
// kernel has no twin of): side 0 keeps the side the face's normal points
// to, outwards on a right-handed sphere, inwards on a left-handed one; a
// datum of part of a sphere is no splitting element.
TEST_F(CaaDressUp, ASplitByAWholeSphereKeepsTheSideItsNormalPointsTo) {
  const double eighth = pi * 125 / 6;
  struct Case {
    const char* what;
    bool left_handed, side, whole;
    double volume;
  };
  const Case cases[] = {
      {"outward, the outer side", false, false, true, 1000 - eighth},
      {"outward, the inner side", false, true, true, eighth},
      {"inward, the inner side", true, false, true, eighth},
      {"half a sphere", false, false, false, 0},
  };
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATGeoFactory_var geometry(container->GetGeometricContainer());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var pad = box(0, 0, 10, 10, 10);
    const CATMathVector z(0, 0, 1), x(1, 0, 0), y = c.left_handed ? CATMathVector(0, -1, 0) : CATMathVector(0, 1, 0);
    CATSphere* sphere = geometry->CreateSphere(CATMathAxis(CATMathPoint(0, 0, 0), x, y, z), 5);
    ASSERT_TRUE(sphere);
    CATSurLimits limits;
    ASSERT_EQ(sphere->GetLimits(limits), S_OK);
    if (!c.whole) {
      CATSurParam low, high;
      limits.GetExtremities(low, high);
      limits = CATSurLimits(low, CATSurParam((low.GetParamU() + high.GetParamU()) / 2, high.GetParamV()));
    }
    std::unique_ptr<CATTopSkin> skin(CATCreateTopSkin(geometry.get(), nullptr, sphere, &limits));
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->Run(), S_OK);
    CATISpecObject_var datum;
    ASSERT_EQ(CATVar<CATIDatumFactory>(CATBaseUnknown_var(part_))->InstanciateDatum(skin->GetResult(), "GSMSurface", datum),
              S_OK);
    CATISpecObject_var split = factory_->CreateSplit(datum, c.side);
    ASSERT_TRUE(split);
    CATVar<CATIDescendants> body(main_body());
    if (!c.whole) {
      EXPECT_NE(main_body()->Update(), 0);
      EXPECT_NE(last_error(CAA_E_NOT_COMPUTED).find("no plane and no surface of one face"), std::string::npos)
          << last_error(CAA_E_NOT_COMPUTED);
    } else {
      ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
      EXPECT_NEAR(volume_of(split), c.volume, 1e-6 * c.volume);
    }
    body->RemoveChild(split);
    body->RemoveChild(pad);
  }
}

// A pocket through the middle of a pad and a split through a pad of two
// pieces: the result keeps every piece as a lump of one body, through save
// and open as well.
TEST_F(CaaDressUp, ResultsFallingApartKeepEveryPiece) {
  const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, at2[3] = {0, 0, 2};
  struct Case {
    const char* what;
    int kind;  // 0 the pocket, 1 and 2 the split keeping above and below z = 2
    double volume;
  };
  const Case cases[] = {
      {"a pocket across the middle", 0, 900},
      {"a split keeping both pieces above", 1, 2 * 4 * 10 * 3},
      {"a split keeping both pieces below", 2, 2 * 4 * 10 * 2},
  };
  Temp_folder folder("gcv_caa_apart");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var made;
    if (c.kind == 0) {
      box(0, 0, 20, 10, 5);
      CATISpecObject_var sketch = sketch_at(5);
      const double p[4][2] = {{9, -1}, {11, -1}, {11, 11}, {9, 11}};
      for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(sketch)->CreateLine(p[i], p[(i + 1) % 4]);
      CATVar<CATISketch>(sketch)->CloseEdition();
      made = factory_->CreatePocket(sketch);
      CATVar<CATIPocket>(made)->ModifyLimitType(1, 1);
    } else {
      // Two blocks of 4 x 10 by 5 at either end of the 20.
      CATISpecObject_var sketch = sketch_at(0);
      CATVar<CATI2DWFFactory> wf(sketch);
      for (double u0 : {0.0, 16.0}) {
        const double p[4][2] = {{u0, 0}, {u0 + 4, 0}, {u0 + 4, 10}, {u0, 10}};
        for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
      }
      CATVar<CATISketch>(sketch)->CloseEdition();
      CATVar<CATIPad>(factory_->CreatePad(sketch))->ModifyLimitOffset(1, 5);
      made = factory_->CreateSplit(gsm_plane(at2, ex, ey), c.kind == 2);
    }
    ASSERT_TRUE(made);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED) << last_error(CAA_E_PROFILE);
    double x = 0;
    EXPECT_NEAR(volume_of(made, &x), c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(x, 10, 1e-6);  // by symmetry
    CATBody* result = CATVar<CATIGeometricalElement>(made)->GetBodyResult();
    ASSERT_TRUE(result);
    std::vector<CATDomain> lumps;
    ASSERT_EQ(CATGetBodyDomains(*result, lumps), S_OK);
    delete result;
    ASSERT_EQ(lumps.size(), 2u);
    for (const CATDomain& lump : lumps) EXPECT_EQ(lump.GetNbVolumes(), 1);
    // Saved and opened again, the same pieces, updated to the same text.
    const std::string file = folder.path("apart.CATPart"), copy = folder.path("copy.CATPart");
    ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(file)), S_OK);
    std::ofstream(copy, std::ios::binary) << read_whole_file(file);
    CATDocument* opened = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(copy), opened), S_OK);
    CATVar<CATIPrtContainer> reopened{CATBaseUnknown_var(opened)};
    CATISpecObject_var body = CATVar<CATIPrtPart>(reopened->GetPart())->GetMainTool();
    ASSERT_EQ(body->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    CATListValCATBaseUnknown_var children;
    CATVar<CATIDescendants>(body)->GetDirectChildren("", children);
    EXPECT_NEAR(volume_of(CATISpecObject_var(children[children.Size()])), c.volume, 1e-6 * c.volume);
    const std::string again = folder.path("again.CATPart");
    ASSERT_EQ(CATDocumentServices::SaveAs(*opened, CATUnicodeString::from_utf8(again)), S_OK);
    EXPECT_EQ(read_whole_file(again), read_whole_file(file));
    CATDocumentServices::Remove(*opened);
    opened->Release();
    CATVar<CATIDescendants> main(main_body());
    CATListValCATBaseUnknown_var made_here;
    main->GetDirectChildren("", made_here);
    for (int i = made_here.Size(); i >= 1; --i) main->RemoveChild(CATISpecObject_var(made_here[i]));
  }
}

// A thick surface of a square sheet and a closed surface: solids of
// surfaces, in a body with nothing before them.
TEST_F(CaaDressUp, SurfacesBecomeSolids) {
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  CATISpecObject_var plane = gsm_plane(o, ex, ey);
  const double side = caa_plane_side;
  struct Case {
    double first, second, thickness, centre_z;
  };
  const Case cases[] = {{2, 1, 3, 0.5}, {2, -1, 1, 1.5}, {-1, 3, 2, -2}, {0, 2, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    SCOPED_TRACE(c.second);
    CATISpecObject_var thick = factory_->CreateThickSurface(plane, 0, c.first, c.second);
    ASSERT_TRUE(thick);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    const double volume = side * side * c.thickness;
    CATVar<CATIGeometricalElement> element(thick);
    CATBody* body = element->GetBodyResult();
    CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(nullptr, body);
    EXPECT_NEAR(mass->GetVolume(), volume, 1e-6 * volume);
    EXPECT_NEAR(mass->GetCenterOfGravity().GetZ(), c.centre_z, 1e-6);
    mass->Release();
    delete body;
    CATVar<CATIDescendants>(main_body())->RemoveChild(thick);
  }
  EXPECT_FALSE(factory_->CreateThickSurface(plane, 0, 1, -1));  // no thickness
  // A sheet that does not close is refused, the feature kept not up to date.
  CATISpecObject_var closed = factory_->CreateCloseSurface(plane);
  EXPECT_EQ(main_body()->Update(), -1);
  EXPECT_NE(last_error(CAA_E_NOT_COMPUTED).find("the feature CloseSurface.1 (CloseSurface) cannot be computed"),
            std::string::npos);
  EXPECT_EQ(closed->IsUpToDate(), 0);
  EXPECT_EQ(volume_of(closed), -1);
}

// A fillet on edges selected before a later pocket resolves them by their
// tags; an edge the pocket consumed fails the update.
TEST_F(CaaDressUp, SelectedCellsFollowTheirTagsUntilConsumed) {
  CATISpecObject_var pad = box(0, 0, 20, 10, 5);
  ASSERT_EQ(pad->Update(), 0);
  CATListValCATBaseUnknown_var edges = top_edges(pad);
  ASSERT_EQ(edges.Size(), 4);
  // Featurizing a cell again gives the same selecting object.
  CATListValCATBaseUnknown_var again = top_edges(pad);
  EXPECT_EQ(CATISpecObject_var(again[1])->ref().tag, CATISpecObject_var(edges[1])->ref().tag);
  EXPECT_EQ(CATISpecObject_var(edges[1])->GetType().utf8(), "BRepEdge");
  CATISpecObject_var pocket = hole(10, 5, 2);
  CATISpecObject_var fillet = factory_->CreateEdgeFillet(edges, 1, 1, CATISpecObject_var(), -1);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_CELL_GONE);
  const double filleted = 1000 - 60 * (1 - pi / 4) + 4 * (5.0 / 3 - pi / 2) - 20 * pi;
  EXPECT_NEAR(volume_of(fillet), filleted, 1e-6 * filleted);
  // The pad's top edges keep their tags through the pocket and the fillet's
  // update again.
  CATListValCATBaseUnknown_var after = top_edges(pocket);
  EXPECT_EQ(after.Size(), 5);  // the four and the hole's rim
  ASSERT_EQ(main_body()->Update(), 0);
  EXPECT_NEAR(volume_of(fillet), filleted, 1e-6 * filleted);

  // A pocket along the side y = 10 takes the top edge there away.
  CATVar<CATIDescendants>(main_body())->RemoveChild(fillet);
  CATISpecObject_var sketch = sketch_at(5);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double p[4][2] = {{-1, 9}, {21, 9}, {21, 11}, {-1, 11}};
  for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
  CATVar<CATISketch>(sketch)->CloseEdition();
  CATISpecObject_var slot = factory_->CreatePocket(sketch);
  CATVar<CATIPocket>(slot)->ModifyLimitOffset(1, 1);
  CATISpecObject_var late = factory_->CreateEdgeFillet(edges, 1, 1, CATISpecObject_var(), -1);
  EXPECT_EQ(main_body()->Update(), -1);
  EXPECT_NE(last_error(CAA_E_CELL_GONE).find("is gone from the solid"), std::string::npos);
  EXPECT_EQ(late->IsUpToDate(), 0);
  EXPECT_EQ(volume_of(late), -1);
  EXPECT_NEAR(volume_of(slot), 1000 - 20 * pi - 20, 1e-6 * 1000);  // the body keeps its solid so far
}

// A pad swept aslant has its ends where a pad along its sketch's normal
// has them: the profile's plane and that plane where the sweep ends,
// however far along the direction the end limit runs.
TEST_F(CaaDressUp, APadSweptAslantHasItsEndsByKey) {
  CATISpecObject_var pad = box(0, 0, 10, 10, 8);
  const CATMathVector aslant(0, 0.6, 0.8);
  CATVar<CATIPad>(pad)->ModifyDirection(aslant);
  ASSERT_EQ(main_body()->Update(), 0);
  for (const auto& [key, z] : {std::pair{MfKeyTop, 6.4}, std::pair{MfKeyBottom, 0.0}}) {
    SCOPED_TRACE(key == MfKeyTop ? "top" : "bottom");
    CATCell cell;
    double lo[3], hi[3];
    ASSERT_NO_FATAL_FAILURE(keyed_face(pad, key, 1, cell, lo, hi));
    EXPECT_NEAR(lo[2], z, 1e-9);
    EXPECT_NEAR(hi[2], z, 1e-9);
    EXPECT_NEAR(lo[1], key == MfKeyTop ? 4.8 : 0, 1e-9);
  }
  EXPECT_NEAR(volume_of(pad), 640, 1e-6 * 640);
}

// A pad's top and bottom faces by key; a floor fillet on a blind pocket's
// top edges, found through the top face's edges relative to the pocket.
TEST_F(CaaDressUp, KeyedFacesAndEdgesRelativeToAFeature) {
  CATISpecObject_var pad = box(0, 0, 20, 10, 5);
  CATISpecObject_var sketch = sketch_at(5);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double p[4][2] = {{5, 2}, {15, 2}, {15, 8}, {5, 8}};
  for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
  CATVar<CATISketch>(sketch)->CloseEdition();
  CATISpecObject_var pocket = factory_->CreatePocket(sketch);
  CATVar<CATIPocket>(pocket)->ModifyLimitOffset(1, 2);  // a floor at z = 3
  ASSERT_EQ(main_body()->Update(), 0);
  struct Case {
    const CATISpecObject_var* feature;
    MfKey key;
    int count;
    double z, area;
  };
  const Case cases[] = {{&pad, MfKeyTop, 1, 5, 200},
                        {&pad, MfKeyBottom, 1, 0, 200},
                        {&pocket, MfKeyTop, 1, 3, 60},
                        {&pocket, MfKeyBottom, 1, 5, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE((*c.feature)->GetName().utf8() + (c.key == MfKeyTop ? " top" : " bottom"));
    CATCell cell;
    double lo[3], hi[3];
    ASSERT_NO_FATAL_FAILURE(keyed_face(*c.feature, c.key, c.count, cell, lo, hi));
    EXPECT_NEAR(lo[2], c.z, 1e-9);
    EXPECT_NEAR(hi[2], c.z, 1e-9);
    double area = 0;
    CATFaceTopo(cell).CalcArea(area);
    EXPECT_NEAR(area, c.area, 1e-6 * c.area);
  }
  CATListValCATBaseUnknown_var none;
  EXPECT_EQ(CATVar<CATIMfGeometryAccess>(pad)->GetBReps(static_cast<MfKey>(3), none), -1);
  // The floor's four edges, decoded against the pocket, taken relative to
  // it and featurized, fillet the floor: a quarter round of 1 along 32 mm
  // of edges and the corners where two meet.
  CATListValCATBaseUnknown_var top, edges;
  CATVar<CATIMfGeometryAccess>(pocket)->GetBReps(MfKeyTop, top);
  CATCell floor;
  CATVar<CATIBRepAccess>(top[1])->GetCell(floor);
  std::vector<CATDomain> loops;
  CATFaceTopo(floor).GetLoops(loops);
  ASSERT_EQ(loops.size(), 1u);
  CATVar<CATIGeometricalElement> element(pocket);
  for (int i = 1; i <= loops[0].GetNbCellUses(); ++i) {
    CATCell edge;
    CATOrientation orientation;
    ASSERT_EQ(loops[0].GetCellUse(i, edge, orientation), S_OK);
    CATIBRepAccess* access = CATBRepDecode(edge, element.get());
    ASSERT_NE(access, nullptr);
    CATListValCATBaseUnknown_var relative;
    EXPECT_EQ(access->GetFeatures(pocket, relative, 4), E_INVALIDARG);
    ASSERT_EQ(access->GetFeatures(pocket, relative, 5), S_OK);
    access->Release();
    ASSERT_EQ(relative.Size(), 1);
    CATISpecObject_var selecting;
    ASSERT_EQ(CATVar<CATIFeaturize>(relative[1])->Featurize(selecting), S_OK);
    edges.Append(CATBaseUnknown_var(selecting));
  }
  CATISpecObject_var fillet = factory_->CreateEdgeFillet(edges, 0, 1, CATISpecObject_var(), -1);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED) << last_error(CAA_E_CELL_GONE);
  // Material comes back along the floor: (1 - pi/4) per length, less the
  // corners' overlap counted twice (5/3 - pi/2 each).
  const double expected = 1000 - 120 + 32 * (1 - pi / 4) - 4 * (5.0 / 3 - pi / 2);
  EXPECT_NEAR(volume_of(fillet), expected, 1e-6 * expected);
}

// Thin pads: the wall between the profile moved in and out.
TEST_F(CaaDressUp, ThinPadsAreWallsOfTheProfile) {
  struct Case {
    double inwards, outwards, volume;
  };
  const Case cases[] = {{1, 0, (200 - 18 * 8) * 5.0}, {-1, 2, (24 * 14 - 22 * 12) * 5.0}, {0.5, 0.5, (21 * 11 - 19 * 9) * 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outwards);
    CATISpecObject_var pad = box(0, 0, 20, 10, 5);
    CATVar<CATIPad> args(pad);
    EXPECT_EQ(args->ModifyThinWallValue(3, 1), E_INVALIDARG);
    ASSERT_EQ(args->ModifyThinWallValue(1, c.inwards), S_OK);
    ASSERT_EQ(args->ModifyThinWallValue(2, c.outwards), S_OK);
    ASSERT_EQ(args->SetThinWallMode(1), S_OK);
    ASSERT_EQ(pad->Update(), 0) << last_error(CAA_E_PROFILE);
    EXPECT_NEAR(volume_of(pad), c.volume, 1e-6 * c.volume);
    int on = 0;
    double in = 0, out = 0;
    ASSERT_EQ(args->GetThinWall(on, in, out), S_OK);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(in, c.inwards);
    EXPECT_EQ(out, c.outwards);
    CATVar<CATIDescendants>(main_body())->RemoveChild(pad);
  }
  CATISpecObject_var flat = box(0, 0, 20, 10, 5);
  CATVar<CATIPad>(flat)->ModifyThinWallValue(1, -1);
  CATVar<CATIPad>(flat)->SetThinWallMode(1);
  EXPECT_EQ(flat->Update(), -1);
  EXPECT_NE(last_error(CAA_E_PROFILE).find("the thin wall has no thickness"), std::string::npos);
}

// Profiles of several loops: a loop inside another is a hole, one inside
// the hole material again; a shaft of a ring is a tube.
TEST_F(CaaDressUp, LoopsInsideLoopsAreHolesAndIslands) {
  struct Case {
    const char* what;
    std::vector<double> radii;  // circles about (10, 5) inside the 20 x 10 rectangle
    double volume;
  };
  const Case cases[] = {
      {"a hole", {2}, 1000 - 20 * pi},
      {"an island in the hole, a solid apart", {2, 1}, 1000 - 20 * pi + 5 * pi},
      {"two holes side by side", {}, 1000 - 2 * 5 * pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var sketch = sketch_at(0);
    CATVar<CATI2DWFFactory> wf(sketch);
    const double p[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    const double centre[2] = {10, 5}, left[2] = {4, 5}, right[2] = {16, 5};
    for (double r : c.radii) wf->CreateCircle(centre, r, 0, 2 * pi);
    if (c.radii.empty()) {
      wf->CreateCircle(left, 1, 0, 2 * pi);
      wf->CreateCircle(right, 1, 0, 2 * pi);
    }
    CATVar<CATISketch>(sketch)->CloseEdition();
    CATISpecObject_var pad = factory_->CreatePad(sketch);
    CATVar<CATIPad>(pad)->ModifyLimitOffset(1, 5);
    ASSERT_EQ(pad->Update(), 0) << last_error(CAA_E_PROFILE);
    EXPECT_NEAR(volume_of(pad), c.volume, 1e-6 * c.volume);
    CATVar<CATIDescendants>(main_body())->RemoveChild(pad);
  }
  // The square ring [1, 4] x [0, 4] less [2, 3] x [1, 3] turned a whole
  // turn about the sketch's second axis: a tube with a hollow inside.
  CATISpecObject_var sketch = sketch_at(0);
  CATVar<CATI2DWFFactory> wf(sketch);
  const double a[2] = {0, 0}, d[2] = {0, 1};
  wf->CreateLine(a, d, 1);
  const double outer[4][2] = {{1, 0}, {4, 0}, {4, 4}, {1, 4}}, inner[4][2] = {{2, 1}, {3, 1}, {3, 3}, {2, 3}};
  for (int i = 0; i < 4; ++i) wf->CreateLine(outer[i], outer[(i + 1) % 4]);
  for (int i = 0; i < 4; ++i) wf->CreateLine(inner[i], inner[(i + 1) % 4]);
  CATVar<CATISketch>(sketch)->CloseEdition();
  CATISpecObject_var shaft = factory_->CreateShaft(sketch);
  ASSERT_EQ(shaft->Update(), 0) << last_error(CAA_E_PROFILE);
  const double expected = pi * (16 - 1) * 4 - pi * (9 - 4) * 2;
  EXPECT_NEAR(volume_of(shaft), expected, 1e-6 * expected);
}

// Sketches on featurized planes: a plane of the shape-design factory and
// the top face of a pad.
TEST_F(CaaDressUp, SketchesLieOnFeaturizedPlanes) {
  CATISpecObject_var pad = box(0, 0, 20, 10, 5);
  ASSERT_EQ(pad->Update(), 0);
  CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(part_)};
  const double o[3] = {0, 0, 8}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  CATListValCATBaseUnknown_var top = face_at(pad, 2, 5);
  ASSERT_EQ(top.Size(), 1);
  struct Case {
    const char* what;
    CATISpecObject_var plane;
    double origin_z, volume;
  };
  const Case cases[] = {
      {"the top face", CATISpecObject_var(top[1]), 5, 1000 + 2 * pi},
      {"a plane at z = 8, apart", gsm_plane(o, ex, ey), 8, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CATISpecObject_var sketch = sketches->CreateSketch(c.plane);
    ASSERT_TRUE(sketch) << last_error(E_INVALIDARG);
    double origin[3], h[3], v[3];
    ASSERT_EQ(CATVar<CATISketch>(sketch)->GetAbsolutePosition(origin, h, v), S_OK);
    EXPECT_NEAR(origin[2], c.origin_z, 1e-9);
    EXPECT_NEAR(h[0] * v[1] - h[1] * v[0], 1, 1e-9);  // the normal +z
    if (c.volume < 0) continue;
    EXPECT_NEAR(origin[0], 10, 1e-9);
    EXPECT_NEAR(origin[1], 5, 1e-9);
    CATVar<CATISketch>(sketch)->OpenEdition();
    const double centre[2] = {0, 0};
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(centre, 1, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    CATISpecObject_var boss = factory_->CreatePad(sketch);
    CATVar<CATIPad>(boss)->ModifyLimitOffset(1, 2);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_PROFILE);
    double x = 0;
    EXPECT_NEAR(volume_of(boss, &x), c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(x, 10, 1e-6);
  }
  EXPECT_FALSE(sketches->CreateSketch(CATISpecObject_var(top_edges(pad)[1])));  // an edge is no plane
}

// Ribs along a line and a quarter arc, and a slot through a pad.
TEST_F(CaaDressUp, RibsAndSlotsSweepTheirProfileAlongTheGuide) {
  auto rectangle = [](const CATISpecObject_var& sketch, double u0, double v0, double u1, double v1) {
    CATVar<CATI2DWFFactory> wf(sketch);
    const double p[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(sketch)->CloseEdition();
  };
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  // A rectangle of 2 by 1 in the plane x = 0 along a line of 10 from its centre.
  CATISpecObject_var profile = sketch_on(o, ey, ez);
  rectangle(profile, 0, 0, 2, 1);
  const double a[3] = {0, 1, 0.5}, b[3] = {10, 1, 0.5};
  CATISpecObject_var rib = factory_->CreateRib(profile, gsm_line(a, b));
  ASSERT_TRUE(rib);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  double x = 0;
  EXPECT_NEAR(volume_of(rib, &x), 20, 1e-6 * 20);
  EXPECT_NEAR(x, 5, 1e-6);
  // Its sides along the line are planes, as a pad's are.
  CATBody* result = CATVar<CATIGeometricalElement>(rib)->GetBodyResult();
  EXPECT_EQ(caa_face_surface_kinds(result), "planes 6, cylinders 0, others 0");
  delete result;
  CATVar<CATIDescendants>(main_body())->RemoveChild(rib);
  // A rectangle of 2 by 1 about the start of a quarter circle of radius 10
  // (a sketch's open arc), square to it: 2 x 10 x pi/2 by Pappus.
  CATISpecObject_var section = sketch_on(o, ex, ez);
  rectangle(section, -1, -0.5, 1, 0.5);
  CATISpecObject_var bent = factory_->CreateRib(section, quarter_circle());
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  EXPECT_NEAR(volume_of(bent), 10 * pi, 1e-6 * 10 * pi);
  CATVar<CATIDescendants>(main_body())->RemoveChild(bent);
  // A circle of radius 1 swept through a pad of 20 x 10 by 5 along x.
  CATISpecObject_var pad = box(0, 0, 20, 10, 5);
  const double start[3] = {-1, 5, 2.5}, end[3] = {21, 5, 2.5};
  CATISpecObject_var round = sketch_on(start, ey, ez);
  const double c0[2] = {0, 0};
  CATVar<CATI2DWFFactory>(round)->CreateCircle(c0, 1, 0, 2 * pi);
  CATVar<CATISketch>(round)->CloseEdition();
  CATISpecObject_var slot = factory_->CreateSlot(round, gsm_line(start, end));
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  EXPECT_NEAR(volume_of(slot), 1000 - 20 * pi, 1e-6 * 1000);
  // The round slot's wall along the line is a cylinder.
  result = CATVar<CATIGeometricalElement>(slot)->GetBodyResult();
  EXPECT_EQ(caa_face_surface_kinds(result), "planes 6, cylinders 1, others 0");
  delete result;
  // A guide that is no chain of lines and arcs (a plane's square sheet has
  // a closed one) fails the update.
  CATISpecObject_var wrong = factory_->CreateRib(round, gsm_plane(o, ex, ey));
  EXPECT_EQ(main_body()->Update(), -1);
  EXPECT_NE(last_error(CAA_E_NOT_COMPUTED).find("the guide cannot be followed"), std::string::npos);
  EXPECT_FALSE(factory_->CreateRib(pad, round));  // the profile must be a sketch
}

// A ring's two circles (radii 2 and 1) swept along a line of 10 and a
// quarter circle of radius 10: the outer loop's sweep less the inner's.
TEST_F(CaaDressUp, RibsOfSeveralLoopsTakeTheInnerLoopsSweepsAway) {
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  auto ring = [this](const double at[3], const double h[3], const double v[3]) {
    CATISpecObject_var sketch = sketch_on(at, h, v);
    const double c[2] = {0, 0};
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(c, 2, 0, 2 * pi);
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(c, 1, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    return sketch;
  };
  const double b[3] = {10, 0, 0};
  CATISpecObject_var straight = factory_->CreateRib(ring(o, ey, ez), gsm_line(o, b));
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  double x = 0;
  EXPECT_NEAR(volume_of(straight, &x), 3 * pi * 10, 1e-6 * 30 * pi);
  EXPECT_NEAR(x, 5, 1e-6);
  // The tube's walls along the line are cylinders, its ends planes.
  CATBody* tube = CATVar<CATIGeometricalElement>(straight)->GetBodyResult();
  EXPECT_EQ(caa_face_surface_kinds(tube), "planes 2, cylinders 2, others 0");
  delete tube;
  CATVar<CATIDescendants>(main_body())->RemoveChild(straight);
  CATISpecObject_var bent = factory_->CreateRib(ring(o, ex, ez), quarter_circle());
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  EXPECT_NEAR(volume_of(bent), 3 * pi * 5 * pi, 1e-6 * 15 * pi * pi);
}

// A pattern of a slot, a split by a cylinder's face, and ribs whose
// profile holds an elliptic arc (along a line and an arc) or whose guide
// is a B-curve's datum curve or an elliptic arc.
TEST_F(CaaDressUp, SlotsArePatternedSurfacesSplitAndEllipsesSwept) {
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  auto circle = [&](const double at[3], const double h[3], const double v[3], double radius) {
    CATISpecObject_var sketch = sketch_on(at, h, v);
    const double c[2] = {0, 0};
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(c, radius, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    return sketch;
  };
  CATVar<CATIDescendants> body(main_body());
  {
    SCOPED_TRACE("three slots of radius 1 across the pad, 5 apart");
    CATISpecObject_var pad = box(0, 0, 20, 10, 5);
    const double start[3] = {5, -1, 2.5}, end[3] = {5, 11, 2.5};
    CATISpecObject_var slot = factory_->CreateSlot(circle(start, ex, ez, 1), gsm_line(start, end));
    CATISpecObject_var pattern =
        factory_->CreateRectPattern(slot, gsm_line(o, ex), gsm_line(o, ey), true, true, 3, 1, 5, 1, 1, 1, 0.0, 0);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    double x = 0;
    EXPECT_NEAR(volume_of(pattern, &x), 1000 - 30 * pi, 1e-6 * 1000);
    EXPECT_NEAR(x, 10, 1e-6);
    body->RemoveChild(pattern);
    body->RemoveChild(slot);
    body->RemoveChild(pad);
  }
  {
    SCOPED_TRACE("a split by the side of a cylinder of radius 3 about the pad's end x = 20, in another body");
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
    CATVar<CATIPrtPart> part(container->GetPart());
    CATISpecObject_var tool =
        CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(part_))->CreatePRTTool(CATUnicodeString(""), container->GetPart());
    part->SetCurrentFeature(tool);
    const double below[3] = {20, 5, -1};
    CATISpecObject_var cylinder = factory_->CreatePad(circle(below, ex, ey, 3));
    CATVar<CATIPad>(cylinder)->ModifyLimitOffset(1, 10);
    ASSERT_EQ(tool->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    CATListValCATBaseUnknown_var side =
        cells(cylinder, 3, [](const double* lo, const double* hi) { return near(lo[2], -1) && near(hi[2], 9); });
    ASSERT_EQ(side.Size(), 1);
    part->SetCurrentFeature(main_body());
    for (int inside = 0; inside < 2; ++inside) {
      CATISpecObject_var pad = box(0, 0, 20, 10, 5);
      CATISpecObject_var split = factory_->CreateSplit(CATISpecObject_var(side[1]), inside == 1);
      ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
      // Half the cylinder lies in the pad, its centre 4r / 3 pi from the axis.
      const double half = 22.5 * pi, half_x = 20 - 4 / pi;
      const double volume = inside ? half : 1000 - half;
      const double centre_x = inside ? half_x : (1000 * 10 - half * half_x) / (1000 - half);
      double x = 0;
      EXPECT_NEAR(volume_of(split, &x), volume, 1e-6 * volume);
      EXPECT_NEAR(x, centre_x, 1e-6);
      body->RemoveChild(split);
      body->RemoveChild(pad);
    }
  }
  {
    SCOPED_TRACE("half an ellipse of radii 2 and 1 closed by its major axis along a line of 10");
    CATISpecObject_var profile = sketch_on(o, ey, ez);
    const double c[2] = {0, 0}, major[2] = {1, 0}, left[2] = {-2, 0}, right[2] = {2, 0};
    CATVar<CATI2DWFFactory>(profile)->CreateEllipse(c, major, 2, 1, 0, pi);
    CATVar<CATI2DWFFactory>(profile)->CreateLine(left, right);
    CATVar<CATISketch>(profile)->CloseEdition();
    const double far[3] = {10, 0, 0};
    CATISpecObject_var rib = factory_->CreateRib(profile, gsm_line(o, far));
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    double x = 0;
    EXPECT_NEAR(volume_of(rib, &x), 10 * pi, 1e-6 * 10 * pi);
    EXPECT_NEAR(x, 5, 1e-6);
    body->RemoveChild(rib);
  }
  {
    SCOPED_TRACE("an ellipse of radii 1 and 0.5 along a quarter circle of radius 10");
    CATISpecObject_var section = sketch_on(o, ex, ez);
    const double c[2] = {0, 0}, major[2] = {1, 0};
    CATVar<CATI2DWFFactory>(section)->CreateEllipse(c, major, 1, 0.5, 0, 2 * pi);
    CATVar<CATISketch>(section)->CloseEdition();
    CATISpecObject_var rib = factory_->CreateRib(section, quarter_circle());
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    const double volume = 0.5 * pi * 10 * pi / 2;  // Pappus
    EXPECT_NEAR(volume_of(rib), volume, 1e-6 * volume);
    body->RemoveChild(rib);
  }
  {
    SCOPED_TRACE("a circle of radius 1 along a datum curve of a B-curve running straight for 10");
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
    CATGeoFactory_var geometry(container->GetGeometricContainer());
    CATKnotVector knots;
    ASSERT_EQ(knots.SetUniformKnotVector(2, 0, 1, 0, 1), S_OK);
    CATMathSetOfPoints poles(3);
    poles.SetPoint(CATMathPoint(10, 0, 0), 0);
    poles.SetPoint(CATMathPoint(10, 4, 0), 1);
    poles.SetPoint(CATMathPoint(10, 10, 0), 2);
    CATCurve* arc = geometry->CreateNurbsCurve(knots, 0, poles, nullptr);
    ASSERT_TRUE(arc);
    CATCrvLimits limits;
    ASSERT_EQ(arc->GetLimits(limits), S_OK);
    const int forward = 1;
    std::unique_ptr<CATTopWire> wire(CATCreateTopWire(geometry.get(), nullptr, 1, &arc, &limits, &forward));
    ASSERT_TRUE(wire);
    ASSERT_EQ(wire->Run(), S_OK);
    CATISpecObject_var guide;
    ASSERT_EQ(CATVar<CATIDatumFactory>(CATBaseUnknown_var(part_))->InstanciateDatum(wire->GetResult(), "GSMCurve", guide),
              S_OK);
    const double start[3] = {10, 0, 0};
    CATISpecObject_var rib = factory_->CreateRib(circle(start, ex, ez, 1), guide);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    EXPECT_NEAR(volume_of(rib), 10 * pi, 1e-6 * 10 * pi);
    body->RemoveChild(rib);
  }
  {
    SCOPED_TRACE("a circle of radius 0.5 along a quarter of an ellipse of radii 10 and 5");
    // The section's centre follows the guide: its area times the guide's
    // length, a quarter of the ellipse's perimeter (Simpson's rule).
    double length = 0;
    const int steps = 20000;
    for (int i = 0; i <= steps; ++i) {
      const double t = -pi / 2 + (pi / 2) * i / steps;
      const double w = i == 0 || i == steps ? 1 : i % 2 ? 4 : 2;
      length += w * std::hypot(10 * std::sin(t), 5 * std::cos(t));
    }
    length *= (pi / 2) / steps / 3;
    const double start[3] = {0, -5, 0};
    CATISpecObject_var guide = sketch_on(o, ex, ey);
    const double c[2] = {0, 0}, major[2] = {1, 0};
    CATVar<CATI2DWFFactory>(guide)->CreateEllipse(c, major, 10, 5, -pi / 2, 0);
    CATVar<CATISketch>(guide)->CloseEdition();
    CATISpecObject_var rib = factory_->CreateRib(circle(start, ey, ez, 0.5), guide);
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    const double volume = pi * 0.25 * length;
    EXPECT_NEAR(volume_of(rib), volume, 1e-5 * volume);
    body->RemoveChild(rib);
  }
}

// Booleans between bodies: add, remove and intersect a cylinder body with
// the main body, the tool under its boolean, then the add taken out.
TEST_F(CaaDressUp, BooleansCombineBodiesAndAnAddCanBeRemoved) {
  CATVar<CATIMechanicalRootFactory> roots{CATBaseUnknown_var(part_)};
  CATVar<CATIPrtBooleanFactory> booleans{CATBaseUnknown_var(part_)};
  ASSERT_TRUE(booleans);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATVar<CATIPrtPart> part(container->GetPart());
  struct Case {
    const char* what;
    const char* type;
    double volume;
  };
  const Case cases[] = {
      {"add", "Add", 1000 + 4 * pi * 5},  // the cylinder stands out of the top by 5
      {"remove", "Remove", 1000 - 4 * pi * 5},
      {"intersect", "Intersect", 4 * pi * 5},
      {"assemble", "Assemble", 1000 + 4 * pi * 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    part->SetCurrentFeature(main_body());
    CATISpecObject_var pad = box(0, 0, 20, 10, 5);
    CATISpecObject_var tool = roots->CreatePRTTool(CATUnicodeString(""), container->GetPart());
    ASSERT_TRUE(tool);
    part->SetCurrentFeature(tool);
    CATISpecObject_var sketch = sketch_at(0);
    const double centre[2] = {10, 5};
    CATVar<CATI2DWFFactory>(sketch)->CreateCircle(centre, 2, 0, 2 * pi);
    CATVar<CATISketch>(sketch)->CloseEdition();
    CATISpecObject_var cylinder = factory_->CreatePad(sketch);
    CATVar<CATIPad>(cylinder)->ModifyLimitOffset(1, 10);
    const std::string type = c.type;
    CATISpecObject_var op = type == "Add"        ? booleans->CreateAdd(tool, main_body())
                            : type == "Remove"   ? booleans->CreateRemove(tool, main_body())
                            : type == "Intersect" ? booleans->CreateIntersect(tool, main_body())
                                                 : booleans->CreateAssemble(tool, main_body());
    ASSERT_TRUE(op);
    EXPECT_EQ(op->GetType().utf8(), type);
    CATISpecObject_var first;
    CATISpecObject* operand = nullptr;
    ASSERT_EQ(CATVar<CATIPrtBooleanOperation>(op)->GetFirstOperand(operand), S_OK);
    EXPECT_EQ(operand->ref().tag, pad->ref().tag);
    operand->Release();
    // The tool is under its boolean, which consumes it; a body in a boolean
    // cannot be taken again.
    CATISpecObject* brought = nullptr;
    ASSERT_EQ(CATVar<CATIPrtBooleanOperation>(op)->GetBody(brought), S_OK);
    EXPECT_EQ(brought->ref().tag, tool->ref().tag);
    brought->Release();
    CATISpecObject* father = tool->GetFather();
    EXPECT_EQ(father->ref().tag, op->ref().tag);
    father->Release();
    EXPECT_EQ(CATVar<CATIMechanicalTool>(tool)->GetOperation()->ref().tag, op->ref().tag);
    EXPECT_FALSE(booleans->CreateAdd(tool, main_body()));
    EXPECT_FALSE(booleans->CreateAdd(main_body(), tool));  // the main body is never a tool
    ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
    const double expected = c.volume;
    EXPECT_NEAR(volume_of(op), expected, 1e-6 * expected);
    // The body's results: its last step, the boolean.
    CATListValCATBaseUnknown_var results;
    CATVar<CATIBodyRequest>(main_body())->GetResults(CATUnicodeString(" "), results);
    ASSERT_GE(results.Size(), 1);
    EXPECT_EQ(CATISpecObject_var(results[results.Size()])->ref().tag, op->ref().tag);
    // A fillet on an edge of the boolean's result, selected before it goes.
    CATISpecObject_var fillet;
    part->SetCurrentFeature(main_body());
    if (type == "Add")
      fillet = factory_->CreateEdgeFillet(cells(op, 2, [](const double* a, const double* b) {
                                            return near(a[2], 0) && near(b[2], 0) && near(a[1], 0) && near(b[1], 0);
                                          }),
                                          1, 1, CATISpecObject_var(), -1);
    // Taken out: the tool back under the part, the boolean gone, the main
    // body its pad again.
    CATVar<CATIMechanicalTool> mechanical(tool);
    EXPECT_EQ(mechanical->RemoveOperation(op, 1), E_INVALIDARG);
    ASSERT_EQ(mechanical->RemoveOperation(op, 0), S_OK);
    EXPECT_FALSE(mechanical->GetOperation());
    EXPECT_TRUE(FAILED(op->check()));
    father = tool->GetFather();
    EXPECT_EQ(father->GetType().utf8(), "MechanicalPart");
    father->Release();
    if (fillet) {
      // Its selecting object names a cell of a result gone with the boolean.
      EXPECT_EQ(main_body()->Update(), -1);
      EXPECT_NE(last_error(CAA_E_CELL_GONE).find("names no cell"), std::string::npos);
      CATVar<CATIDescendants>(main_body())->RemoveChild(fillet);
    }
    ASSERT_EQ(main_body()->Update(), 0);
    EXPECT_NEAR(volume_of(pad), 1000, 1e-6 * 1000);
    CATVar<CATIDescendants>(main_body())->RemoveChild(pad);
    CATVar<CATIDescendants>(container->GetPart())->RemoveChild(tool);
  }
}

// A boolean with several objects of its own (its result and its colours on
// two kinds of cell) takes them all with it: the part saved afterwards opens
// again, with the main body's pad as its solid.
TEST_F(CaaDressUp, ARemovedBooleanTakesEveryObjectOfItsOwn) {
  box(0, 0, 20, 10, 5);
  CATISpecObject_var add = added_cylinder(10, 5, 2);
  ASSERT_TRUE(add);
  CATISpecObject* tool = nullptr;
  ASSERT_EQ(CATVar<CATIPrtBooleanOperation>(add)->GetBody(tool), S_OK);
  CATISpecObject_var taken = CATISpecObject_var::adopt(tool);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  for (const CATVisGeomType kind : {CATVPGlobalType, CATVPEdge}) {
    CATVisPropertiesValues values;
    ASSERT_EQ(values.SetColor(10, 20, 30), S_OK);
    ASSERT_EQ(CATVar<CATIVisProperties>(add)->SetPropertiesAtt(values, CATVPColor, kind), S_OK) << kind;
  }
  ASSERT_EQ(CATVar<CATIMechanicalTool>(taken)->RemoveOperation(add, 0), S_OK);
  Temp_folder folder("gcv_caa_removed_boolean");
  const std::string file = folder.path("removed.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(file)), S_OK);
  // Out of the session, so that the open loads the file: a record left
  // linking to one of the boolean's objects fails it.
  CATDocumentServices::Remove(*part_);
  CATDocument* opened = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), opened), S_OK) << last_error(CAA_E_BAD_FILE);
  CATVar<CATIPrtContainer> reopened{CATBaseUnknown_var(opened)};
  CATISpecObject_var body = CATVar<CATIPrtPart>(reopened->GetPart())->GetMainTool();
  ASSERT_EQ(body->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  CATListValCATBaseUnknown_var results;
  CATVar<CATIBodyRequest>(body)->GetResults(CATUnicodeString(" "), results);
  ASSERT_GE(results.Size(), 1);
  EXPECT_EQ(CATISpecObject_var(results[results.Size()])->GetType().utf8(), "Pad");
  CATDocumentServices::Remove(*opened);
  opened->Release();
}

// A child deleted goes with every feature under it and what each holds:
// the boolean with its tool body, pad and sketch, its colour; a body with
// the objects its fillet selects by; the part saved afterwards opens again.  Only a direct child is deleted, and none that a
// feature outside it links to (a split's plane in a geometrical set).
TEST_F(CaaDressUp, ADeletedChildGoesWithEverythingUnderIt) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATVar<CATIDescendants> part(container->GetPart()), main(main_body());
  CATISpecObject_var add = added_cylinder(10, 5, 2);
  ASSERT_TRUE(add);
  CATISpecObject* held = nullptr;
  ASSERT_EQ(CATVar<CATIPrtBooleanOperation>(add)->GetBody(held), S_OK);
  CATISpecObject_var tool = CATISpecObject_var::adopt(held);
  CATVar<CATIPrtPart>(container->GetPart())->SetCurrentFeature(main_body());
  CATISpecObject_var pad = box(0, 0, 20, 10, 5);
  CATVisPropertiesValues values;
  ASSERT_EQ(values.SetColor(10, 20, 30), S_OK);
  ASSERT_EQ(CATVar<CATIVisProperties>(add)->SetPropertiesAtt(values, CATVPColor, CATVPGlobalType), S_OK);
  CATISpecObject_var set;
  ASSERT_EQ(CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(part_))
                ->CreateGeometricalSet(CATUnicodeString("Planes"), container->GetPart(), set),
            S_OK);
  const double at5[3] = {5, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  CATISpecObject_var plane = gsm_plane(at5, ey, ez);
  CATVar<CATIDescendants> planes(set);
  if (CATISpecObject* father = plane->GetFather()) {
    CATVar<CATIDescendants>(CATBaseUnknown_var(father))->RemoveChild(plane);
    father->Release();
  }
  ASSERT_EQ(planes->Append(plane), S_OK);
  CATVar<CATIPrtPart>(container->GetPart())->SetCurrentFeature(main_body());
  CATISpecObject_var split = factory_->CreateSplit(plane, true);
  ASSERT_TRUE(split);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);

  EXPECT_EQ(main->DeleteChild(CATISpecObject_var()), E_INVALIDARG);
  EXPECT_EQ(part->DeleteChild(add), CAA_E_NOT_FOUND);
  EXPECT_EQ(main->DeleteChild(tool), CAA_E_NOT_FOUND);
  EXPECT_EQ(planes->DeleteChild(plane), E_FAIL);
  EXPECT_TRUE(SUCCEEDED(plane->check()));
  EXPECT_EQ(planes->GetPosition(plane), 1);

  ASSERT_EQ(main->DeleteChild(add), S_OK);
  EXPECT_TRUE(FAILED(add->check()));
  EXPECT_TRUE(FAILED(tool->check()));
  ASSERT_EQ(main->DeleteChild(split), S_OK);
  ASSERT_EQ(planes->DeleteChild(plane), S_OK);
  EXPECT_TRUE(FAILED(plane->check()));
  EXPECT_EQ(planes->GetNumberOfChildren(), 0);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  EXPECT_NEAR(volume_of(pad), 1000, 1e-6 * 1000);
  // A body whose fillet selects its pad's edges: the selecting objects,
  // held by no father, go with it.
  CATISpecObject_var other = CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(part_))
                                 ->CreatePRTTool(CATUnicodeString(""), container->GetPart());
  CATVar<CATIPrtPart>(container->GetPart())->SetCurrentFeature(other);
  CATISpecObject_var second = box(40, 0, 60, 10, 5);
  ASSERT_EQ(second->Update(), 0);
  CATListValCATBaseUnknown_var edges = top_edges(second);
  ASSERT_EQ(edges.Size(), 4);
  ASSERT_TRUE(factory_->CreateEdgeFillet(edges, 1, 1, CATISpecObject_var(), -1));
  ASSERT_EQ(other->Update(), 0) << last_error(CAA_E_CELL_GONE);
  ASSERT_EQ(part->DeleteChild(other), S_OK);
  EXPECT_TRUE(FAILED(edges[1]->check()));
  CATListValCATBaseUnknown_var left;
  CATVar<CATIDescendants>(container->GetPart())->GetAllChildren("MechanicalTool", left);
  EXPECT_EQ(left.Size(), 1);

  Temp_folder folder("gcv_caa_deleted_child");
  const std::string file = folder.path("deleted.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(file)), S_OK);
  // Out of the session, so that the open loads the file: a record left
  // linking to one of the deleted features fails it.
  CATDocumentServices::Remove(*part_);
  CATDocument* opened = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), opened), S_OK) << last_error(CAA_E_BAD_FILE);
  CATDocumentServices::Remove(*opened);
  opened->Release();
}

// The copy of a body's solid into the main body as a solid without link.
TEST_F(CaaDressUp, AnInterPartCopyKeepsTheSourceSolid) {
  CATVar<CATIMechanicalRootFactory> roots{CATBaseUnknown_var(part_)};
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part_)};
  CATISpecObject_var body = roots->CreatePRTTool(CATUnicodeString(""), container->GetPart());
  CATVar<CATIPrtPart>(container->GetPart())->SetCurrentFeature(body);
  box(0, 0, 20, 10, 5);
  ASSERT_EQ(body->Update(), 0);
  CATMmrInterPartCopy before_run(body, main_body());
  CATISpecObject_var result;
  EXPECT_EQ(before_run.GetResult(result), E_FAIL);
  CATMmrInterPartCopy copy(body, main_body());
  ASSERT_EQ(copy.Run(), S_OK);
  ASSERT_EQ(copy.GetResult(result), S_OK);
  EXPECT_EQ(result->GetType().utf8(), "Solid");
  EXPECT_NEAR(volume_of(result), 1000, 1e-6 * 1000);
  // A source whose last step is a boolean gives the boolean's solid.
  CATISpecObject_var other = roots->CreatePRTTool(CATUnicodeString(""), container->GetPart());
  CATVar<CATIPrtPart>(container->GetPart())->SetCurrentFeature(other);
  box(20, 0, 30, 10, 5);
  CATVar<CATIPrtBooleanFactory>(CATBaseUnknown_var(part_))->CreateAdd(other, body);
  ASSERT_EQ(body->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  CATMmrInterPartCopy joined(body, main_body());
  ASSERT_EQ(joined.Run(), S_OK);
  ASSERT_EQ(joined.GetResult(result), S_OK);
  EXPECT_NEAR(volume_of(result), 1500, 1e-6 * 1500);
  CATMmrInterPartCopy self(body, body);
  EXPECT_EQ(self.Run(), E_INVALIDARG);
  CATMmrInterPartCopy empty(main_body(), body);
  EXPECT_EQ(empty.Run(), E_FAIL);  // the main body holds no solid of its own steps
}

// Bad arguments are refused by each factory call; each call and update
// fails under its fault-table entry.
TEST_F(CaaDressUp, BadArgumentsAndFaultsFailTheCalls) {
  CATISpecObject_var pad = box(0, 0, 20, 10, 5);
  ASSERT_EQ(pad->Update(), 0);
  CATListValCATBaseUnknown_var edges = top_edges(pad), faces = face_at(pad, 2, 5), none, foreign;
  foreign.Append(CATBaseUnknown_var(pad));  // a feature, not a selecting object
  const CATISpecObject_var null;
  EXPECT_FALSE(factory_->CreateEdgeFillet(none, 1, 1, null, -1));
  EXPECT_FALSE(factory_->CreateEdgeFillet(foreign, 1, 1, null, -1));
  EXPECT_FALSE(factory_->CreateEdgeFillet(faces, 1, 1, null, -1));  // faces for edges
  EXPECT_FALSE(factory_->CreateEdgeFillet(edges, 1, 0, null, -1));
  EXPECT_FALSE(factory_->CreateEdgeFillet(edges, 1, std::nan(""), null, -1));
  EXPECT_FALSE(factory_->CreateChamfer(edges, 0, 1, 1, 90, 0, null, -1));
  EXPECT_FALSE(factory_->CreateChamfer(edges, 0, 2, 1, 1, 0, null, -1));
  EXPECT_FALSE(factory_->CreateThickness(faces, 0));
  EXPECT_FALSE(factory_->CreateShell(faces, 0, 0));
  EXPECT_FALSE(factory_->CreateMirror(null));
  EXPECT_FALSE(factory_->CreateRectPattern(pad, null, null, true, true, 2, 2, 1, 1, 1, 1, 0.0, 0));
  struct Case {
    const char* routine;
    bool update;
  };
  const Case cases[] = {{"CATIPrtFactory::CreateEdgeFillet", false}, {"CATIEdgeFillet::Update", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    caa_fault_set(c.routine, 1, E_FAIL);
    CATISpecObject_var fillet = factory_->CreateEdgeFillet(edges, 1, 1, null, -1);
    EXPECT_EQ(!fillet, !c.update);
    if (fillet) {
      EXPECT_EQ(fillet->Update(), -1);
    }
    caa_faults_off();
    if (fillet) CATVar<CATIDescendants>(main_body())->RemoveChild(fillet);
  }
}

// A part with a fillet, a chamfer setting, a pattern and a boolean saves,
// opens in a fresh session with the same report, and saves the same text.
TEST_F(CaaDressUp, FeaturesSaveAndOpenWithTheSameReportAndTags) {
  CATISpecObject_var pad = box(0, 0, 20, 10, 5);
  ASSERT_EQ(pad->Update(), 0);
  CATISpecObject_var pocket = hole(5, 3, 1);
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0};
  CATISpecObject_var along = gsm_line(o, ex), across = gsm_line(o, ey);
  factory_->CreateRectPattern(pocket, along, across, true, true, 3, 1, 5, 1, 1, 1, 0.0, 0);
  CATISpecObject_var fillet = factory_->CreateEdgeFillet(top_edges(pad), 1, 1, CATISpecObject_var(), -1);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  CATListValCATBaseUnknown_var chamfer_edges = cells(pad, 2, [](const double* a, const double* b) {
    return near(a[2], 0) && near(b[2], 0) && near(a[1], 0) && near(b[1], 0);
  });
  CATISpecObject_var chamfer = factory_->CreateChamfer(chamfer_edges, 0, 0, 1, 2, 0, CATISpecObject_var(), -1);
  CATVar<CATIChamfer> setting(chamfer);
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->SetOrientation(2), E_INVALIDARG);
  ASSERT_EQ(setting->SetOrientation(1), S_OK);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED) << last_error(CAA_E_CELL_GONE);
  // A body of a cylinder of radius 1 standing 5 out of the top, added.
  ASSERT_TRUE(added_cylinder(10, 7.5, 1));
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  const double expected = 1000 - 3 * 5 * pi - 60 * (1 - pi / 4) + 4 * (5.0 / 3 - pi / 2) - 20 + 5 * pi;

  Temp_folder folder("gcv_caa_dressup");
  const std::string file = folder.path("dressed.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*part_, CATUnicodeString::from_utf8(file)), S_OK);
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "dressed.CATPart", "save", "again.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("feature Chamfer Chamfer.1 active 1 updated 1 kind=chamfer elements=Edge."),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(" integers=0,0,1,-1 values=1,2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("feature RectPattern RectPattern.1 active 1 updated 1 kind=rectpattern "
                         "elements=Pocket.1,Line.1,Line.2 integers=1,1,3,1,1,1,0 values=5,1,0\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("feature Add Add.1 active 1 updated 1 tool=Body.2 operand=Chamfer.1\n"), std::string::npos)
      << run.out;
  const std::size_t solid = run.out.find("solid PartBody volume ");
  ASSERT_NE(solid, std::string::npos) << run.out;
  EXPECT_NEAR(std::stod(run.out.substr(solid + 22)), expected, 1e-6 * expected);
  EXPECT_EQ(read_whole_file(file), read_whole_file(folder.path("again.CATPart")));
  // Opened again here, the part updates to the same text: tags kept.
  CATDocument* opened = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("again.CATPart")), opened), S_OK);
  CATVar<CATIPrtContainer> reopened{CATBaseUnknown_var(opened)};
  CATISpecObject_var body = CATVar<CATIPrtPart>(reopened->GetPart())->GetMainTool();
  ASSERT_EQ(body->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  ASSERT_EQ(CATDocumentServices::SaveAs(*opened, CATUnicodeString::from_utf8(folder.path("third.CATPart"))), S_OK);
  EXPECT_EQ(read_whole_file(folder.path("third.CATPart")), read_whole_file(file));

  CATDocumentServices::Remove(*opened);
  opened->Release();
}

// Operation rows that do not fit their kind fail the open.
TEST_F(CaaDressUp, BadOperationRowsFailTheOpen) {
  const std::string text = std::string("V5_CFV2\0gcv_store 1 caa 10\n", 27) +
      "setting identifier t5:Part1\n"
      "setting saved_by t0:\n"
      "setting type t7:CATPart\n"
      "1 product t5:Part1 t0: t0: t0: t0: i2 0 1\n"
      "2 feature l1 0 t4:Part t5:Part1 t0: i3 1 1 0\n"
      "3 feature l1 2 t14:MechanicalTool t8:PartBody t0: i3 1 1 1\n"
      "4 feature l1 0 t8:BRepEdge t6:Edge.1 t0: i3 1 1 0\n"
      "5 operation l2 4 3 t4:brep i2 1001 1 r0\n"
      "6 feature l1 3 t10:EdgeFillet t12:EdgeFillet.1 t0: i3 1 0 1\n"
      "7 operation l2 6 4 t6:fillet i2 1 -1 r1 1\n"
      "end 7\n";
  expect_opens_only_as_written(text, {
      {"as written", "", ""},
      {"an unknown kind", "t6:fillet", "t6:spiral"},
      {"a fillet without its radius", "r1 1\n", "r0\n"},
      {"a dimension of 3", "i2 1001 1", "i2 1001 3"},
      {"an edge that is no feature", "l2 6 4", "l2 6 5"},
      {"a radius that is not finite", "r1 1\n", "r1 inf\n"},
  });
}

}  // namespace

namespace {

// The results of part features as the readers see them: the two faces of
// every edge see it on opposite sides, and a use along the edge is on the
// left, also on the faces that run against their surfaces (a pad's
// bottom, a pocket's floor).
TEST_F(CaaDressUp, EveryEdgeOfAResultLiesOnOppositeSidesOfItsTwoFaces) {
  struct Case {
    const char* what;
    std::function<CATISpecObject_var(CaaDressUp&)> make;
  };
  const Case cases[] = {
      {"a pad with a hole", [](CaaDressUp& t) { t.box(0, 0, 20, 10, 5); return t.hole(10, 5, 2); }},
      {"a block with a blind pocket",
       [](CaaDressUp& t) {
         t.box(0, 0, 20, 10, 5);
         CATISpecObject_var sketch = t.sketch_at(5);
         const double p[4][2] = {{5, 2}, {15, 2}, {15, 8}, {5, 8}};
         for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(sketch)->CreateLine(p[i], p[(i + 1) % 4]);
         CATVar<CATISketch>(sketch)->CloseEdition();
         CATISpecObject_var pocket = t.factory_->CreatePocket(sketch);
         CATVar<CATIPocket>(pocket)->ModifyLimitOffset(1, 2);
         return pocket;
       }},
      {"a filleted block",
       [](CaaDressUp& t) {
         CATISpecObject_var pad = t.box(0, 0, 20, 10, 5);
         EXPECT_EQ(pad->Update(), 0);
         return t.factory_->CreateEdgeFillet(t.top_edges(pad), 1, 1, CATISpecObject_var(), -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    CATISpecObject_var feature = c.make(*this);
    ASSERT_EQ(main_body()->Update(), 0);
    CATBody* body = CATVar<CATIGeometricalElement>(feature)->GetBodyResult();
    ASSERT_NE(body, nullptr);
    std::vector<CATCell> faces, edges;
    body->GetAllCells(faces, 2);
    body->GetAllCells(edges, 1);
    for (const CATCell& cell : edges) {
      std::vector<CATCell> of_edge;
      ASSERT_EQ(CATEdge(cell).GetFaces(of_edge), S_OK);
      ASSERT_EQ(of_edge.size(), 2u);
      CATSide sides[2];
      for (int i = 0; i < 2; ++i) ASSERT_EQ(CATEdge(cell).GetSideOnFace(of_edge[i], sides[i]), S_OK);
      EXPECT_EQ(sides[0], -sides[1]) << "edge " << cell.GetPersistentTag();
    }
    for (const CATCell& face : faces) {
      std::vector<CATDomain> loops;
      ASSERT_EQ(CATFaceTopo(face).GetLoops(loops), S_OK);
      for (const CATDomain& loop : loops)
        for (int k = 1; k <= loop.GetNbCellUses(); ++k) {
          CATCell edge;
          CATOrientation use = CATOrientationPositive;
          ASSERT_EQ(loop.GetCellUse(k, edge, use), S_OK);
          EXPECT_EQ(loop.GetCellSide(k), use == CATOrientationPositive ? CATSideLeft : CATSideRight)
              << "face " << face.GetPersistentTag();
        }
    }
    delete body;
  }
}

// A ramp (a pad 100 x 100 whose top slants from z = 10 up to z = 20) far
// from the origin, with a stadium pocket from z = 20 down through it, its
// walls drafted in by 5 degrees about the sketch's plane.  The draft
// leaves the lines one plane wall shares with the half-cones tolerant (no
// curve of their own: their fins carry it): each plane wall keeps its
// four edges, every loop of the result runs round, and every edge has a
// curve from its start vertex to its end one.
TEST_F(CaaDressUp, ADraftedStadiumPocketThroughARampKeepsItsWallsEdges) {
  constexpr double X0 = 1600;
  const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  CATISpecObject_var side = sketch_on(o, ex, ez);
  {
    CATVar<CATI2DWFFactory> wf(side);
    const double p[4][2] = {{X0, 0}, {X0 + 100, 0}, {X0 + 100, 20}, {X0, 10}};
    for (int i = 0; i < 4; ++i) wf->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(side)->CloseEdition();
  }
  CATISpecObject_var ramp = factory_->CreatePad(side);
  CATVar<CATIPrism>(ramp)->ModifyDirection(CATMathVector(0, 1, 0));
  CATVar<CATIPad>(ramp)->ModifyLimitOffset(1, 100);
  ASSERT_EQ(ramp->Update(), 0);
  const double so[3] = {X0 + 40, 45, 20};
  CATISpecObject_var stadium = sketch_on(so, ex, ey);
  {
    CATVar<CATI2DWFFactory> wf(stadium);
    const double a[2] = {0, -2}, b[2] = {6, -2}, c[2] = {6, 2}, d[2] = {0, 2}, right[2] = {6, 0}, left[2] = {0, 0};
    wf->CreateLine(a, b);
    wf->CreateCircle(right, 2, -pi / 2, pi / 2);
    wf->CreateLine(c, d);
    wf->CreateCircle(left, 2, pi / 2, 1.5 * pi);
    CATVar<CATISketch>(stadium)->CloseEdition();
  }
  CATISpecObject_var pocket = factory_->CreatePocket(stadium);
  CATVar<CATIPrism>(pocket)->ModifyDirection(CATMathVector(0, 0, -1));
  CATVar<CATIPrism>(pocket)->ModifyLimitType(1, 0);
  CATVar<CATIPrism>(pocket)->ModifyLimitOffset(1, 50);
  ASSERT_EQ(pocket->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  CATListValCATBaseUnknown_var walls = cells(pocket, 3, [=](const double* lo, const double* hi) {
    return lo[0] > X0 + 37 && hi[0] < X0 + 49 && lo[1] > 42 && hi[1] < 48;
  });
  ASSERT_EQ(walls.Size(), 4);
  const double pull[3] = {0, 0, -1};
  CATISpecObject_var draft = factory_->CreateDraft(walls, 0, stadium, 0, CATISpecObject_var(), pull, stadium, 0, -5, 0);
  ASSERT_TRUE(draft);
  ASSERT_EQ(main_body()->Update(), 0) << last_error(CAA_E_NOT_COMPUTED);
  CATBody* body = CATVar<CATIGeometricalElement>(draft)->GetBodyResult();
  ASSERT_NE(body, nullptr);
  auto point_of = [](const CATCell& vertex) {
    CATMathPoint p;
    EXPECT_EQ(vertex.GetPoint(p), S_OK);
    return p;
  };
  std::vector<CATCell> faces, edges;
  body->GetAllCells(faces, 2);
  body->GetAllCells(edges, 1);
  EXPECT_EQ(faces.size(), 10u);
  int plane_walls = 0;
  for (const CATCell& face : faces) {
    SCOPED_TRACE("face " + std::to_string(face.GetPersistentTag()));
    std::vector<CATDomain> loops;
    ASSERT_EQ(CATFaceTopo(face).GetLoops(loops), S_OK);
    for (const CATDomain& loop : loops) {
      // Each use ends at the vertex the next one starts from.
      const int n = loop.GetNbCellUses();
      ASSERT_GT(n, 0);
      std::vector<CATCell> starts(n), ends(n);
      for (int k = 1; k <= n; ++k) {
        CATCell edge;
        CATOrientation use = CATOrientationPositive;
        ASSERT_EQ(loop.GetCellUse(k, edge, use), S_OK);
        CATCell a, b;
        ASSERT_EQ(CATEdge(edge).GetVertices(a, b), S_OK);
        starts[k - 1] = use == CATOrientationPositive ? a : b;
        ends[k - 1] = use == CATOrientationPositive ? b : a;
      }
      for (int k = 0; k < n; ++k)
        EXPECT_EQ(ends[k].GetPersistentTag(), starts[(k + 1) % n].GetPersistentTag()) << "use " << k + 1;
    }
    CATMathBox box;
    CATFaceTopo(face).GetBoundingBox(box);
    double lo[3], hi[3];
    box.GetLimits(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    CATMathPlane plane;
    const bool wall = lo[0] > X0 + 39 && hi[0] < X0 + 47 && lo[1] > 42 && hi[1] < 48;
    if (!wall || FAILED(face.GetPlane(plane))) continue;
    ++plane_walls;
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].GetNbCellUses(), 4);
  }
  EXPECT_EQ(plane_walls, 2);
  for (const CATCell& cell : edges) {
    SCOPED_TRACE("edge " + std::to_string(cell.GetPersistentTag()));
    const CATEdge edge(cell);
    CATCurve* curve = edge.GetCurve();
    ASSERT_NE(curve, nullptr);
    CATOrientation orientation = CATOrientationUnknown;
    ASSERT_EQ(edge.GetCurveOrientation(orientation), S_OK);
    double s = 0, e = 0;
    ASSERT_EQ(edge.GetVerticesParams(s, e), S_OK);
    CATCell a, b;
    ASSERT_EQ(edge.GetVertices(a, b), S_OK);
    CATMathPoint at_start, at_end;
    ASSERT_EQ(curve->EvalPoint(CATCrvParam(s), at_start), S_OK);
    ASSERT_EQ(curve->EvalPoint(CATCrvParam(e), at_end), S_OK);
    EXPECT_LT(at_start.DistanceTo(point_of(a)), 1e-3);
    EXPECT_LT(at_end.DistanceTo(point_of(b)), 1e-3);
  }
  delete body;
}

}  // namespace

