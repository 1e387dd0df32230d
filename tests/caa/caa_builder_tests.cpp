// Bodies of the CATIA V5 layer built cell by cell: the fixtures' topology
// as built, the completion's findings, freezing, saving and opening, and
// the wire, skin and assembly operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_edge_curves.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_built_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class CaaBuilder : public CaaSpecPartFactory {
 protected:
  std::vector<CATDomain> domains(const CATBody& b) {
    std::vector<CATDomain> d;
    EXPECT_EQ(CATGetBodyDomains(b, d), S_OK);
    return d;
  }
  // The faces of the body's first shell.
  std::vector<CATCell> faces_of_shell(const CATBody& b) {
    std::vector<CATCell> out;
    const std::vector<CATDomain> d = domains(b);
    for (int i = 1; !d.empty() && i <= d[0].GetNbCellUses(); ++i) {
      CATCell c;
      CATOrientation o;
      EXPECT_EQ(d[0].GetCellUse(i, c, o), S_OK);
      out.push_back(c);
    }
    return out;
  }
  // The part saved in `file` opened in a new session, the one built here
  // ended: nullptr when the open fails.
  CATDocument* reopen(const std::string& file) {
    factory_ = CATGeoFactory_var();
    m_.document->Release();
    m_ = Caa_spec_part();
    caa_reset();
    EXPECT_EQ(Create_Session("Again", session_), S_OK);
    CATDocument* opened = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), opened), S_OK);
    return opened;
  }
};

const CATMathPlane ground(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
std::vector<CATMathPoint2D> square(double u0, double v0, double u1, double v1) {
  return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

// The three fixtures: their shells, loops in the order built with their
// locations, the shared edge's faces and sides, the manifold query and
// the checker's texts.
TEST_F(CaaBuilder, TheFixturesKeepTheirTopologyAsBuilt) {
  std::string why;
  const std::vector<Caa_built_body> built = caa_built_bodies(f(), &why);
  ASSERT_EQ(built.size(), 3u) << why;
  struct Case {
    const char* name;
    std::size_t faces;
    std::vector<std::vector<CATLocation>> loops;  // per face, in order
    int manifold;
    std::size_t findings;
  };
  const Case cases[] = {
      {"Three faces on one edge", 3, {{CATLocationOuter}, {CATLocationOuter}, {CATLocationOuter}}, 0, 1},
      {"First loop inner", 1, {{CATLocationInner, CATLocationOuter}}, 1, 0},
      {"Two faces on one surface", 2, {{CATLocationOuter}, {CATLocationOuter}}, 1, 0},
  };
  for (std::size_t k = 0; k < built.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(built[k].name, c.name);
    const CATBody& b = *built[k].body;
    EXPECT_EQ(b.is_built(), 1);
    EXPECT_EQ(b.GetNbDomains(), 1);
    EXPECT_EQ(b.GetDomainDimension(1), 2);
    const std::vector<CATCell> faces = faces_of_shell(b);
    ASSERT_EQ(faces.size(), c.faces);
    for (std::size_t i = 0; i < faces.size(); ++i) {
      std::vector<CATDomain> loops;
      ASSERT_EQ(CATFaceTopo(faces[i]).GetLoops(loops), S_OK);
      ASSERT_EQ(loops.size(), c.loops[i].size());
      for (std::size_t l = 0; l < loops.size(); ++l) EXPECT_EQ(loops[l].GetLocation(), c.loops[i][l]) << i << " " << l;
    }
    EXPECT_EQ(CATBodyIsManifold(b), c.manifold);
    CATBodyChecker* checker = CATBodyChecker::Create(&f(), nullptr, built[k].body);
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(checker->Run(), S_OK);
    EXPECT_EQ(static_cast<std::size_t>(checker->GetNbDiagnostics()), c.findings);
    if (c.findings > 0) {
      // The edge of three faces, by its tag: each face has it on its left.
      std::vector<CATCell> edges;
      b.GetAllCells(edges, 1);
      ASSERT_FALSE(edges.empty());
      EXPECT_EQ(std::string(checker->GetDiagnosticText(1)),
                "edge " + std::to_string(edges[0].GetPersistentTag()) + ": non-manifold, used by 3 faces");
      std::vector<CATCell> of_edge;
      ASSERT_EQ(CATEdge(edges[0]).GetFaces(of_edge), S_OK);
      EXPECT_EQ(of_edge.size(), 3u);
      for (const CATCell& face : of_edge) {
        CATSide side = CATSideUnknown;
        EXPECT_EQ(CATEdge(edges[0]).GetSideOnFace(face, side), S_OK);
        EXPECT_EQ(side, CATSideLeft);
      }
    }
    CATBodyChecker::Remove(checker);
  }
  // Both faces of the last one are on the one plane.
  const std::vector<CATCell> two = faces_of_shell(*built[2].body);
  CATSurParam centre[2];
  CATMathVector normal[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(CATFaceTopo(two[static_cast<std::size_t>(i)]).EstimateCenterParam(centre[i]), S_OK);
    ASSERT_EQ(CATFaceTopo(two[static_cast<std::size_t>(i)]).GetNormal(centre[i], normal[i]), S_OK);
    EXPECT_NEAR(normal[i].GetZ(), 1, 1e-12);
  }
  EXPECT_NEAR(centre[0].GetParamU(), 2, 1e-9);
  EXPECT_NEAR(centre[1].GetParamU(), 8, 1e-9);
}

// A square face on the ground plane with one fault planted by `plant`
// (given the kit and the face's pieces before the body is completed).
struct Planted {
  const char* name;
  std::function<void(CATGeoFactory&, Caa_polygon_kit&, CATCell& face, CATDomain& loop)> plant;
  const char* finding;  // the start of the finding
};

TEST_F(CaaBuilder, CompletedRefusesEachBrokenBodyNamingItsFinding) {
  const Planted cases[] = {
      {"an open loop",
       [](CATGeoFactory& factory, Caa_polygon_kit& kit, CATCell& face, CATDomain& loop) {
         // Three sides of a square in a loop of their own.
         CATPlane* plane = factory.CreatePlane(ground);
         face = kit.body->CreateFace();
         ASSERT_EQ(face.SetSurface(plane), S_OK);
         loop = kit.body->CreateLoop();
         ASSERT_EQ(face.AddDomain(loop), S_OK);
         const int v[4] = {kit.vertex(CATMathPoint(0, 0, 0)), kit.vertex(CATMathPoint(1, 0, 0)),
                           kit.vertex(CATMathPoint(1, 1, 0)), kit.vertex(CATMathPoint(0, 1, 0))};
         for (int i = 0; i < 3; ++i) {
           bool along = true;
           ASSERT_EQ(face.AddBoundingCell(kit.edge(v[i], v[i + 1], along), CATSideLeft, &loop), S_OK);
         }
       },
       "loop "},
      {"an edge whose curve misses its vertex",
       [](CATGeoFactory& factory, Caa_polygon_kit& kit, CATCell&, CATDomain&) {
         CATCell a = kit.body->CreateVertex(), b = kit.body->CreateVertex(), e = kit.body->CreateEdge();
         ASSERT_EQ(a.SetPoint(factory.CreateCartesianPoint(0, 0, 0)), S_OK);
         ASSERT_EQ(b.SetPoint(factory.CreateCartesianPoint(1, 0.002, 0)), S_OK);
         ASSERT_EQ(e.SetCurve(factory.CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(1, 0, 0))), S_OK);
         ASSERT_EQ(e.AddBoundingCell(a, CATSideLeft), S_OK);
         ASSERT_EQ(e.AddBoundingCell(b, CATSideRight), S_OK);
       },
       "edge "},
      {"a P-curve that misses its edge's curve",
       [](CATGeoFactory& factory, Caa_polygon_kit& kit, CATCell&, CATDomain&) {
         CATPlane* plane = nullptr;
         CATDomain shell = kit.body->CreateShell();
         const CATCell face = kit.face(ground, plane, {square(0, 0, 1, 1)}, shell);
         // A second loop whose one P-line lies 0.01 off its edge.
         CATCell f2 = face;
         CATDomain extra = kit.body->CreateLoop(CATOrientationNegative);
         ASSERT_EQ(f2.AddDomain(extra), S_OK);
         const int v[2] = {kit.vertex(CATMathPoint(0.2, 0.2, 0)), kit.vertex(CATMathPoint(0.4, 0.2, 0))};
         bool along = true;
         const CATCell e = kit.edge(v[0], v[1], along);
         CATCell closing = kit.body->CreateEdge();
         ASSERT_EQ(closing.SetCurve(factory.CreateLine(CATMathPoint(0.4, 0.2, 0), CATMathPoint(0.2, 0.2, 0))), S_OK);
         ASSERT_EQ(closing.AddBoundingCell(kit.vertices[static_cast<std::size_t>(v[1])].cell, CATSideLeft), S_OK);
         ASSERT_EQ(closing.AddBoundingCell(kit.vertices[static_cast<std::size_t>(v[0])].cell, CATSideRight), S_OK);
         CATPLine* off = factory.CreatePLine(CATSurParam(0.2, 0.21), CATSurParam(0.4, 0.21), plane);
         ASSERT_EQ(f2.AddBoundingCell(e, CATSideLeft, &extra, off), S_OK);
         ASSERT_EQ(f2.AddBoundingCell(closing, CATSideLeft, &extra), S_OK);
       },
       "edge "},
      {"a face without a surface",
       [](CATGeoFactory&, Caa_polygon_kit& kit, CATCell& face, CATDomain&) { face = kit.body->CreateFace(); },
       "face "},
      {"an edge without vertices",
       [](CATGeoFactory& factory, Caa_polygon_kit& kit, CATCell&, CATDomain&) {
         CATCell e = kit.body->CreateEdge();
         ASSERT_EQ(e.SetCurve(factory.CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(1, 0, 0))), S_OK);
       },
       "edge "},
  };
  const char* const words[] = {"is open after edge", "misses vertex", "the P-curve misses the edge's curve by",
                               "has no surface", "has no vertices"};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    Caa_polygon_kit kit(f());
    ASSERT_NE(kit.body, nullptr);
    CATCell face;
    CATDomain loop;
    cases[k].plant(f(), kit, face, loop);
    ASSERT_EQ(kit.rc, S_OK);
    const long long errors = caa_error_count();
    EXPECT_EQ(kit.body->Completed(), CAA_E_TOPOLOGY);
    EXPECT_EQ(caa_error_count(), errors + 1);
    const std::string finding = kit.body->GetCompletionFinding();
    EXPECT_EQ(finding.rfind(cases[k].finding, 0), 0u) << finding;
    EXPECT_NE(finding.find(words[k]), std::string::npos) << finding;
    // A refused body is not kept: it stays unfinished and cannot be frozen.
    EXPECT_EQ(kit.body->Freeze(), CAA_E_TOPOLOGY);
  }
}

// How far a P-curve strays from its edge's curve: the worst of its nine
// points, each followed to its foot on the curve, whether the P-curve lies
// along the edge either way, beside it, or leaves it at one end or crosses
// it (some of its points on the edge, the others off).
TEST_F(CaaBuilder, CompletedFindsHowFarAPCurveStraysFromItsEdge) {
  struct Case {
    const char* name;
    CATSurParam from, to;  // the P-line on the ground plane
    const char* by;        // the distance found, or null when the body completes
  };
  const Case cases[] = {
      {"along the edge", {0.2, 0.2}, {0.4, 0.2}, nullptr},
      {"against the edge", {0.4, 0.2}, {0.2, 0.2}, nullptr},
      {"within the resolution", {0.2, 0.2005}, {0.4, 0.2005}, nullptr},
      {"beside the edge", {0.2, 0.21}, {0.4, 0.21}, "0.01"},
      {"leaving it at one end", {0.2, 0.2}, {0.4, 0.25}, "0.05"},
      {"across it", {0.2, 0.19}, {0.4, 0.23}, "0.03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Caa_polygon_kit kit(f());
    ASSERT_NE(kit.body, nullptr);
    CATPlane* plane = nullptr;
    CATDomain shell = kit.body->CreateShell();
    CATCell face = kit.face(ground, plane, {square(0, 0, 1, 1)}, shell);
    // A second loop of two edges between the same two vertices: a line
    // with the P-line of the case, and its way back without one.
    CATDomain extra = kit.body->CreateLoop(CATOrientationNegative);
    ASSERT_EQ(face.AddDomain(extra), S_OK);
    const int v[2] = {kit.vertex(CATMathPoint(0.2, 0.2, 0)), kit.vertex(CATMathPoint(0.4, 0.2, 0))};
    bool along = true;
    const CATCell e = kit.edge(v[0], v[1], along);
    CATCell back = kit.body->CreateEdge();
    ASSERT_EQ(back.SetCurve(f().CreateLine(CATMathPoint(0.4, 0.2, 0), CATMathPoint(0.2, 0.2, 0))), S_OK);
    ASSERT_EQ(back.AddBoundingCell(kit.vertices[static_cast<std::size_t>(v[1])].cell, CATSideLeft), S_OK);
    ASSERT_EQ(back.AddBoundingCell(kit.vertices[static_cast<std::size_t>(v[0])].cell, CATSideRight), S_OK);
    CATPLine* pline = f().CreatePLine(c.from, c.to, plane);
    ASSERT_NE(pline, nullptr);
    ASSERT_EQ(face.AddBoundingCell(e, CATSideLeft, &extra, pline), S_OK);
    ASSERT_EQ(face.AddBoundingCell(back, CATSideLeft, &extra), S_OK);
    ASSERT_EQ(kit.rc, S_OK);
    ASSERT_EQ(kit.body->AddDomain(shell), S_OK);
    const HRESULT rc = kit.body->Completed();
    const std::string finding = kit.body->GetCompletionFinding();
    if (!c.by) {
      EXPECT_EQ(rc, S_OK) << finding;
      continue;
    }
    EXPECT_EQ(rc, CAA_E_TOPOLOGY);
    EXPECT_EQ(finding, "edge " + std::to_string(e.GetPersistentTag()) + " on face " +
                           std::to_string(face.GetPersistentTag()) + ": the P-curve misses the edge's curve by " + c.by);
  }
}

// A body completed again is checked anew when the geometry it lies on has
// changed since, and takes nothing new when nothing has.
TEST_F(CaaBuilder, CompletedAgainChecksAnewWhatChangedSince) {
  CATKnotVector knots;
  const double ends[2] = {0, 1};
  const int mults[2] = {2, 2};
  ASSERT_EQ(knots.SetNonUniformKnotVector(1, 0, 2, ends, mults), S_OK);
  // The bilinear patch over [0, 10]^2 at the height.
  const auto poles = [](double height) {
    CATMathGridOfPoints grid(2, 2);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) grid.SetPoint(CATMathPoint(10.0 * i, 10.0 * j, height), i, j);
    return grid;
  };
  CATNurbsSurface* surface = f().CreateNurbsSurface(knots, knots, 0, poles(0), nullptr);
  ASSERT_NE(surface, nullptr);
  Caa_polygon_kit kit(f());
  ASSERT_NE(kit.body, nullptr);
  CATDomain shell = kit.body->CreateShell();
  CATCell face = kit.body->CreateFace();
  ASSERT_EQ(face.SetSurface(surface, CATOrientationPositive), S_OK);
  CATDomain loop = kit.body->CreateLoop();
  ASSERT_EQ(face.AddDomain(loop), S_OK);
  const CATMathPoint2D corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    const CATMathPoint2D& a = corner[i];
    const CATMathPoint2D& b = corner[(i + 1) % 4];
    bool along = true;
    const CATCell e = kit.edge(kit.vertex(CATMathPoint(10 * a.GetX(), 10 * a.GetY(), 0)),
                               kit.vertex(CATMathPoint(10 * b.GetX(), 10 * b.GetY(), 0)), along);
    ASSERT_TRUE(along);
    CATPLine* pline = f().CreatePLine(CATSurParam(a.GetX(), a.GetY()), CATSurParam(b.GetX(), b.GetY()), surface);
    ASSERT_NE(pline, nullptr);
    ASSERT_EQ(face.AddBoundingCell(e, CATSideLeft, &loop, pline), S_OK);
  }
  ASSERT_EQ(shell.AddCell(face, CATOrientationPositive, CATSideRight), S_OK);
  ASSERT_EQ(kit.rc, S_OK);
  ASSERT_EQ(kit.body->AddDomain(shell), S_OK);
  ASSERT_EQ(kit.body->Completed(), S_OK) << kit.body->GetCompletionFinding();
  const long long errors = caa_error_count();
  EXPECT_EQ(kit.body->Completed(), S_OK);
  EXPECT_EQ(caa_error_count(), errors);
  // The surface raised off the edges' lines: its P-lines miss them.
  ASSERT_EQ(surface->Set(knots, knots, 0, poles(0.01), nullptr), S_OK);
  EXPECT_EQ(kit.body->Completed(), CAA_E_TOPOLOGY);
  EXPECT_NE(std::string(kit.body->GetCompletionFinding()).find("the P-curve misses the edge's curve by 0.01"),
            std::string::npos)
      << kit.body->GetCompletionFinding();
  // Back on them, it completes again.
  ASSERT_EQ(surface->Set(knots, knots, 0, poles(0), nullptr), S_OK);
  EXPECT_EQ(kit.body->Completed(), S_OK) << kit.body->GetCompletionFinding();
}

// Inside an error frame the refusal is thrown as a CATError naming the
// finding; a frozen body takes no more cells.
TEST_F(CaaBuilder, AFrozenBodyTakesNoMoreCellsAndRefusalsAreThrown) {
  Caa_polygon_kit kit(f());
  CATPlane* plane = nullptr;
  CATDomain shell = kit.body->CreateShell();
  kit.face(ground, plane, {square(0, 0, 1, 1)}, shell);
  ASSERT_EQ(kit.rc, S_OK);
  ASSERT_EQ(kit.body->AddDomain(shell), S_OK);
  ASSERT_EQ(kit.body->Completed(), S_OK);
  ASSERT_EQ(kit.body->Freeze(), S_OK);
  EXPECT_EQ(kit.body->IsFrozen(), 1);
  EXPECT_EQ(kit.body->CreateFace().GetDimension(), -1);
  CATError* frozen = CATError::CATGetLastError(CAA_E_FROZEN);
  ASSERT_NE(frozen, nullptr);
  frozen->Release();
  CATBody* open = f().CreateBody();
  CATCell v = open->CreateVertex();
  (void)v;
  std::string caught;
  try {
    CATXHContext frame;
    open->Completed();
  } catch (CATError* error) {
    caught = error->GetNLSMessage().utf8();
    error->Release();
  }
  EXPECT_NE(caught.find("has no point"), std::string::npos) << caught;
}

// The tokens of the records of the first built body's line: the line's
// start and the place of each record token in the text.
struct Records_at {
  std::size_t line = std::string::npos;
  std::vector<std::size_t> token;  // where each integer of the records starts
};
Records_at records_of(const std::string& text) {
  Records_at out;
  out.line = text.find(" body l1 ");
  if (out.line == std::string::npos) return out;
  const std::size_t end = text.find('\n', out.line);
  // The third integer list of the line holds the records.
  std::size_t at = out.line;
  for (int k = 0; k < 3; ++k) at = text.find(" i", at + 1);
  std::size_t p = text.find(' ', at + 1);
  while (p < end && text[p + 1] != 'l') {
    out.token.push_back(p + 1);
    p = text.find(' ', p + 1);
  }
  return out;
}

// Geometry made after bodies were built and completed takes tags above
// every tag of those bodies, their cells and their domains: the next tag is
// kept across the completion, not read again, and must count what it kept.
TEST_F(CaaBuilder, GeometryMadeAfterCompletedBodiesTakesTagsAboveTheirs) {
  // The square's geometry first, its cells last: nothing made after the
  // cells holds a tag above theirs until the completion.
  CATPlane* plane = f().CreatePlane(ground);
  ASSERT_NE(plane, nullptr);
  const CATMathPoint corner[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  CATCartesianPoint* points[4];
  CATLine* lines[4];
  CATPLine* plines[4];
  for (int i = 0; i < 4; ++i) {
    points[i] = f().CreateCartesianPoint(corner[i].GetX(), corner[i].GetY(), corner[i].GetZ());
    lines[i] = f().CreateLine(corner[i], corner[(i + 1) % 4]);
    plines[i] = f().CreatePLine(CATSurParam(corner[i].GetX(), corner[i].GetY()),
                                CATSurParam(corner[(i + 1) % 4].GetX(), corner[(i + 1) % 4].GetY()), plane);
    ASSERT_TRUE(points[i] && lines[i] && plines[i]);
  }
  CATBody* body = f().CreateBody();
  ASSERT_NE(body, nullptr);
  CATDomain shell = body->CreateShell();
  CATCell face = body->CreateFace();
  ASSERT_EQ(face.SetSurface(plane, CATOrientationPositive), S_OK);
  CATDomain loop = body->CreateLoop();
  ASSERT_EQ(face.AddDomain(loop), S_OK);
  CATCell vertices[4], edges[4];
  for (int i = 0; i < 4; ++i) {
    vertices[i] = body->CreateVertex();
    ASSERT_EQ(vertices[i].SetPoint(points[i]), S_OK);
  }
  for (int i = 0; i < 4; ++i) {
    edges[i] = body->CreateEdge();
    ASSERT_EQ(edges[i].SetCurve(lines[i], CATOrientationPositive), S_OK);
    ASSERT_EQ(edges[i].AddBoundingCell(vertices[i], CATSideLeft), S_OK);
    ASSERT_EQ(edges[i].AddBoundingCell(vertices[(i + 1) % 4], CATSideRight), S_OK);
    ASSERT_EQ(face.AddBoundingCell(edges[i], CATSideLeft, &loop, plines[i]), S_OK);
  }
  ASSERT_EQ(shell.AddCell(face, CATOrientationPositive, CATSideRight), S_OK);
  ASSERT_EQ(body->AddDomain(shell), S_OK);
  ASSERT_EQ(body->Completed(), S_OK) << body->GetCompletionFinding();
  unsigned highest = body->GetPersistentTag();
  std::vector<CATCell> cells;
  body->GetAllCells(cells);
  for (const CATCell& c : cells) highest = std::max(highest, c.GetPersistentTag());
  for (const CATDomain& d : domains(*body)) highest = std::max(highest, d.GetPersistentTag());
  CATCartesianPoint* point = f().CreateCartesianPoint(0, 0, 5);
  ASSERT_NE(point, nullptr);
  EXPECT_GT(point->GetPersistentTag(), highest);
  CATLine* line = f().CreateLine(CATMathPoint(0, 0, 5), CATMathPoint(1, 0, 5));
  ASSERT_NE(line, nullptr);
  EXPECT_GT(line->GetPersistentTag(), point->GetPersistentTag());
}

// A part whose solid's result is a built body saves and opens with the
// body's cells and domains under their tags; records whose uses name a
// cell of the wrong kind fail the open, naming the line.
TEST_F(CaaBuilder, ABuiltResultSavesAndOpensUnderItsTagsAndBadLinksFailTheOpen) {
  std::string why;
  const std::vector<Caa_built_body> built = caa_built_bodies(f(), &why);
  ASSERT_EQ(built.size(), 3u) << why;
  CATVar<CATIGeometricalElement> element(m_.solid);
  ASSERT_EQ(element->SetResult(built[0].body), S_OK);
  EXPECT_EQ(f().body_count(), 2);  // the result is the factory's no more
  EXPECT_EQ(element->SetResult(built[0].body), E_INVALIDARG);
  const auto tags_of = [](const CATBody& b) {
    std::vector<CATCell> cells;
    b.GetAllCells(cells);
    std::vector<unsigned> tags{b.GetPersistentTag()};
    for (const CATCell& c : cells) tags.push_back(c.GetPersistentTag());
    std::vector<CATDomain> d;
    CATGetBodyDomains(b, d);
    for (const CATDomain& x : d) tags.push_back(x.GetPersistentTag());
    return tags;
  };
  const std::vector<unsigned> before = tags_of(*built[0].body);
  // The feature's B-rep accesses reach each cell under its tag.
  CATVar<CATIMfGeometryAccess> access(m_.solid);
  ASSERT_TRUE(access);
  CATListValCATBaseUnknown_var breps;
  ASSERT_EQ(access->GetBReps(breps, 0), 21);  // 3 faces, 10 edges, 8 vertices
  for (int i = 1; i <= breps.Size(); ++i) {
    CATCell cell;
    ASSERT_EQ(CATVar<CATIBRepAccess>(breps[i])->GetCell(cell), S_OK);
    EXPECT_EQ(cell.GetPersistentTag(), before[static_cast<std::size_t>(i)]);
    // The cell decodes against its feature to an access of that cell.
    CATIBRepAccess* decoded = CATBRepDecode(cell, element.get());
    ASSERT_NE(decoded, nullptr);
    CATCell again;
    ASSERT_EQ(decoded->GetCell(again), S_OK);
    EXPECT_EQ(again.GetPersistentTag(), cell.GetPersistentTag());
    decoded->Release();
  }
  // A cell of a body that is not the feature's result does not decode.
  std::vector<CATCell> foreign;
  built[1].body->GetAllCells(foreign, 2);
  EXPECT_EQ(CATBRepDecode(foreign.at(0), element.get()), nullptr);
  Temp_folder folder("caa_built");
  const std::string file = folder.path("built.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  const std::string text = read_whole_file(file);
  ASSERT_NE(text.find("caa " + std::to_string(caa_text_version) + "\n"), std::string::npos);
  element = CATVar<CATIGeometricalElement>();
  CATDocument* opened = reopen(file);
  ASSERT_NE(opened, nullptr);
  {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(opened)};
    CATListValCATBaseUnknown_var solids;
    CATVar<CATIDescendants>(container->GetPart())->GetAllChildren("Solid", solids);
    ASSERT_GE(solids.Size(), 1);
    CATBody* result = CATVar<CATIGeometricalElement>(solids[1])->GetBodyResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->is_built(), 1);
    EXPECT_EQ(tags_of(*result), before);
    EXPECT_EQ(CATBodyIsManifold(*result), 0);
    delete result;
  }
  const std::string saved_again = folder.path("again.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*opened, CATUnicodeString::from_utf8(saved_again)), S_OK);
  EXPECT_EQ(read_whole_file(saved_again), text);
  opened->Release();
  // The first loop's first use names the face's own cell (0) instead of
  // its edge.
  const Records_at r = records_of(text);
  ASSERT_GT(r.token.size(), 10u) << text;
  const auto value = [&](std::size_t i) { return std::stoi(text.substr(r.token[i])); };
  const std::size_t n_cells = static_cast<std::size_t>(value(3));
  std::size_t at = 6 + static_cast<std::size_t>(value(5));
  for (std::size_t c = 0; c < n_cells; ++c) at += 7 + static_cast<std::size_t>(value(at + 6));
  // The domains: the shell first (kind, tag, orientation, location,
  // owner, low, uses, 4 per use), then the first loop.
  at += 7 + 4 * static_cast<std::size_t>(value(at + 6));
  ASSERT_EQ(value(at), 2) << "a loop";
  const std::size_t use = r.token[at + 7];
  std::string broken = text;
  broken.replace(use, text.find(' ', use) - use, "0");
  // The first cell's tag in the records other than the one the body lists
  // (the records themselves hold together).
  const std::size_t first_tag = r.token[6 + static_cast<std::size_t>(value(5)) + 1];
  std::string retagged = text;
  retagged.replace(first_tag, text.find(' ', first_tag) - first_tag, "999999");
  // The geometry the records name, listed by the body in another order.
  const std::size_t links = text.find(" l", r.token.back()) + 1;
  ASSERT_GE(std::stoi(text.substr(links + 1)), 2) << text.substr(links, 40);
  const std::size_t link1 = text.find(' ', links) + 1, link2 = text.find(' ', link1) + 1;
  const std::string first_link = text.substr(link1, link2 - 1 - link1);
  const std::string second_link = text.substr(link2, text.find_first_of(" \n", link2) - link2);
  ASSERT_NE(first_link, second_link);
  std::string reordered = text;
  reordered.replace(link1, first_link.size() + 1 + second_link.size(), second_link + " " + first_link);
  for (const auto& [what, bad_text] : {std::pair<const char*, std::string>{"a loop using its face", broken},
                                      {"a cell tag the body does not list", retagged},
                                      {"the named geometry listed in another order", reordered}}) {
    SCOPED_TRACE(what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad_text;
    CATDocument* bad = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), bad), CAA_E_BAD_FILE);
    EXPECT_EQ(bad, nullptr);
    CATError* e = CATError::CATGetLastError(CAA_E_BAD_FILE);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->GetNLSMessage().utf8().find("line"), std::string::npos) << e->GetNLSMessage().utf8();
    e->Release();
  }
}

// A wire of two lines meeting end to end, and a closed wire of a circle.
TEST_F(CaaBuilder, TheWireOperatorJoinsCurvesEndToEnd) {
  CATLine* a = f().CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(3, 0, 0));
  CATLine* b = f().CreateLine(CATMathPoint(3, 0, 0), CATMathPoint(3, 4, 0));
  CATCircle* c = f().CreateCircle(2, ground, 0, 2 * pi);
  ASSERT_TRUE(a && b && c);
  struct Case {
    const char* name;
    std::vector<CATCurve*> curves;
    std::vector<int> orientations;
    int closed;
    std::size_t vertices;
    double length;
    HRESULT rc;
  };
  const Case cases[] = {
      {"two lines", {a, b}, {1, 1}, 0, 3, 7, S_OK},
      {"a circle", {c}, {1}, 1, 1, 4 * pi, S_OK},
      {"a circle against its curve", {c}, {-1}, 1, 1, 4 * pi, S_OK},
      {"lines that do not meet", {b, a}, {1, 1}, 0, 0, 0, CAA_E_TOPOLOGY},
      {"a bad orientation", {a}, {0}, 0, 0, 0, E_INVALIDARG},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<CATCrvLimits> limits;
    for (CATCurve* curve : k.curves) {
      CATCrvLimits l;
      ASSERT_EQ(curve->GetLimits(l), S_OK);
      limits.push_back(l);
    }
    CATTopWire* op = CATCreateTopWire(&f(), nullptr, static_cast<int>(k.curves.size()), k.curves.data(),
                                      limits.data(), k.orientations.data());
    ASSERT_NE(op, nullptr);
    const int bodies = f().body_count();
    ASSERT_EQ(op->Run(), k.rc);
    CATBody* wire = op->GetResult();
    delete op;
    if (FAILED(k.rc)) {
      EXPECT_EQ(wire, nullptr);
      EXPECT_EQ(f().body_count(), bodies);  // nothing left behind
      continue;
    }
    ASSERT_NE(wire, nullptr);
    const std::vector<CATDomain> d = domains(*wire);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].kind(), CATDomain::wire);
    EXPECT_EQ(d[0].IsClosed(), k.closed);
    std::vector<CATCell> vertices, edges;
    wire->GetAllCells(vertices, 0);
    wire->GetAllCells(edges, 1);
    EXPECT_EQ(vertices.size(), k.vertices);
    double total = 0;
    for (const CATCell& e : edges) {
      double l = 0;
      ASSERT_EQ(CATEdge(e).CalcLength(l), S_OK);
      total += l;
      CATOrientation o;
      ASSERT_EQ(CATEdge(e).GetCurveOrientation(o), S_OK);
      EXPECT_EQ(o, k.orientations[0] > 0 ? CATOrientationPositive : CATOrientationNegative);
    }
    EXPECT_NEAR(total, k.length, 1e-9);
    // Its kernel twin is a wire of the same edges.
    const int twin = wire->kernel_body();
    ASSERT_NE(twin, 0);
    int type = 0, ifail = 0;
    ENBYTY(&twin, &type, &ifail);
    EXPECT_EQ(type, KERNEL_BODY_WIRE);
    for (const CATCell& e : edges) EXPECT_NE(e.kernel_entity(), 0);
    // The first vertex is where the wire starts.
    CATCell start, end;
    ASSERT_EQ(CATEdge(edges[0]).GetVertices(start, end), S_OK);
    CATMathPoint p;
    ASSERT_EQ(start.GetPoint(p), S_OK);
    EXPECT_NEAR(p.GetX(), k.closed ? 2 : 0, 1e-12);
  }
}

// Skins within P-curves with a hole and within the surface's limits, and
// two skins side by side assembled into one shell sharing their edge.
TEST_F(CaaBuilder, SkinsAndTheirAssemblyShareTheEdgeTheyMeetAt) {
  CATPlane* plane = f().CreatePlane(ground);
  const auto plines = [&](const std::vector<CATMathPoint2D>& corners, std::vector<CATPCurve*>& curves,
                          std::vector<CATCrvLimits>& limits, std::vector<int>& orientations) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const CATMathPoint2D& p = corners[i];
      const CATMathPoint2D& q = corners[(i + 1) % corners.size()];
      CATPLine* line = f().CreatePLine(CATSurParam(p.GetX(), p.GetY()), CATSurParam(q.GetX(), q.GetY()), plane);
      CATCrvLimits l;
      ASSERT_EQ(line->GetLimits(l), S_OK);
      curves.push_back(line);
      limits.push_back(l);
      orientations.push_back(1);
    }
  };
  std::vector<CATPCurve*> outer, hole;
  std::vector<CATCrvLimits> outer_limits, hole_limits;
  std::vector<int> outer_o, hole_o;
  plines(square(0, 0, 10, 10), outer, outer_limits, outer_o);
  plines({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, hole, hole_limits, hole_o);
  CATTopSkin* skin = CATCreateTopSkin(&f(), nullptr, plane, 4, outer.data(), outer_limits.data(), outer_o.data());
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->AddInternalDomain(4, hole.data(), hole_limits.data(), hole_o.data()), S_OK);
  ASSERT_EQ(skin->Run(), S_OK) << (skin->GetResult() ? "" : "no body");
  CATBody* holed = skin->GetResult();
  delete skin;
  const std::vector<CATCell> faces = faces_of_shell(*holed);
  ASSERT_EQ(faces.size(), 1u);
  std::vector<CATDomain> loops;
  ASSERT_EQ(CATFaceTopo(faces[0]).GetLoops(loops), S_OK);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[0].GetLocation(), CATLocationOuter);
  EXPECT_EQ(loops[1].GetLocation(), CATLocationInner);
  // A hole that does not close is refused.
  std::vector<CATPCurve*> open(hole.begin(), hole.begin() + 3);
  skin = CATCreateTopSkin(&f(), nullptr, plane, 3, open.data(), hole_limits.data(), hole_o.data());
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->Run(), CAA_E_TOPOLOGY);
  EXPECT_EQ(skin->GetResult(), nullptr);
  delete skin;
  // Two skins of the limits [0, 1] x [0, 1] and [1, 2] x [0, 1], assembled.
  CATBody* halves[2] = {};
  for (int i = 0; i < 2; ++i) {
    const CATSurLimits box(CATSurParam(i, 0), CATSurParam(i + 1, 1));
    CATTopSkin* s = CATCreateTopSkin(&f(), nullptr, plane, &box);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Run(), S_OK);
    halves[i] = s->GetResult();
    delete s;
    std::vector<CATCell> edges;
    halves[i]->GetAllCells(edges, 1);
    EXPECT_EQ(edges.size(), 4u);
  }
  CATTopAssemble* assemble = CATCreateTopAssemble(&f(), nullptr, {halves[0], halves[1]});
  ASSERT_NE(assemble, nullptr);
  ASSERT_EQ(assemble->Run(), S_OK);
  CATBody* both = assemble->GetResult();
  delete assemble;
  ASSERT_NE(both, nullptr);
  const std::vector<CATCell> joined = faces_of_shell(*both);
  ASSERT_EQ(joined.size(), 2u);
  std::vector<CATCell> edges, vertices;
  both->GetAllCells(edges, 1);
  both->GetAllCells(vertices, 0);
  EXPECT_EQ(edges.size(), 7u);
  EXPECT_EQ(vertices.size(), 6u);
  std::size_t shared = 0;
  for (const CATCell& e : edges) {
    std::vector<CATCell> of_edge;
    ASSERT_EQ(CATEdge(e).GetFaces(of_edge), S_OK);
    if (of_edge.size() != 2) continue;
    ++shared;
    CATSide sides[2];
    for (int i = 0; i < 2; ++i) ASSERT_EQ(CATEdge(e).GetSideOnFace(of_edge[static_cast<std::size_t>(i)], sides[i]), S_OK);
    EXPECT_NE(sides[0], sides[1]);  // the faces lie on either side of it
  }
  EXPECT_EQ(shared, 1u);
  EXPECT_EQ(domains(*both)[0].IsClosed(), 0);
}

}  // namespace

namespace {

// A solid of one face on the whole of a closed surface (a sphere's, a
// torus's), without loops: completed, or null.
CATBody* whole_surface_solid(CATGeoFactory& factory, CATSurface* surface) {
  CATBody* body = factory.CreateBody();
  if (!body || !surface) return nullptr;
  CATCell face = body->CreateFace(), volume = body->CreateVolume();
  CATDomain shell = body->CreateShell(), lump = body->CreateLump(3);
  const bool ok = SUCCEEDED(face.SetSurface(surface)) && SUCCEEDED(volume.AddDomain(shell)) &&
                  SUCCEEDED(volume.AddBoundingCell(face, CATSideRight, &shell, surface)) &&
                  SUCCEEDED(lump.AddCell(volume)) && SUCCEEDED(body->AddDomain(lump)) && SUCCEEDED(body->Completed());
  return ok ? body : nullptr;
}

// Built solids against their kernel twins: the same cells, the kernel's
// check clean, each face's normal at its centre pointing out of the
// twin's matter, the faces' matter sides right, the mass properties of
// the closed forms.
TEST_F(CaaBuilder, BuiltSolidsMatchTheirKernelTwins) {
  std::string why;
  const CATMathAxis axes(CATMathPoint(1, 2, 3), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1));
  struct Case {
    const char* name;
    CATBody* body;
    double volume, area;
    CATMathPoint centre;
  };
  const Case cases[] = {
      {"cube", caa_built_cube(f(), 10, &why), 1000, 600, CATMathPoint(5, 5, 5)},
      {"cylinder", caa_built_cylinder(f(), 3, 5, &why), 45 * pi, 48 * pi, CATMathPoint(0, 0, 2.5)},
      // Up to its apex, bounded by its base circle whole or in halves.
      {"cone", caa_built_cone(f(), 3, 4, 1, &why), 12 * pi, 24 * pi, CATMathPoint(0, 0, 1)},
      {"cone of half circles", caa_built_cone(f(), 3, 4, 2, &why), 12 * pi, 24 * pi, CATMathPoint(0, 0, 1)},
  };
  ASSERT_TRUE(why.empty()) << why;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, nullptr);
    const int twin = c.body->kernel_body();
    ASSERT_NE(twin, 0);
    std::vector<CATCell> cells;
    c.body->GetAllCells(cells);
    std::set<int> entities;
    for (const CATCell& cell : cells) entities.insert(cell.kernel_entity());
    EXPECT_EQ(entities.size(), cells.size());  // each cell its own entity
    EXPECT_EQ(entities.count(0), 0u);
    CATBodyChecker* checker = CATBodyChecker::Create(&f(), nullptr, c.body);
    ASSERT_EQ(checker->Run(), S_OK);
    EXPECT_EQ(checker->IsClean(), 1) << checker->GetDiagnosticText(1);
    CATBodyChecker::Remove(checker);
    EXPECT_EQ(CATBodyIsManifold(*c.body), 1);
    // Normals out of the matter at the centres of the faces with P-curves.
    const std::vector<CATDomain> d = domains(*c.body);
    ASSERT_EQ(d.size(), 1u);
    CATVolume volume;
    ASSERT_EQ(d[0].GetVolume(1, volume), S_OK);
    CATDomain shell;
    ASSERT_EQ(volume.GetDomain(1, shell), S_OK);
    EXPECT_EQ(shell.GetLocation(), CATLocationOuter);
    EXPECT_EQ(shell.IsClosed(), 1);
    int measured = 0;
    for (int i = 1; i <= shell.GetNbCellUses(); ++i) {
      CATCell face;
      CATOrientation o;
      ASSERT_EQ(shell.GetCellUse(i, face, o), S_OK);
      EXPECT_EQ(shell.GetCellSide(i), CATSideRight);
      CATSurParam centre;
      if (CATFaceTopo(face).EstimateCenterParam(centre) != S_OK) continue;
      CATMathVector n;
      ASSERT_EQ(CATFaceTopo(face).GetNormal(centre, n), S_OK);
      // A planar face gives its plane, whose normal is the face's here.
      CATMathPlane plane;
      if (face.GetPlane(plane) == S_OK) {
        const CATMathVector a = plane.GetFirstDirection(), b = plane.GetSecondDirection();
        EXPECT_NEAR(a.GetY() * b.GetZ() - a.GetZ() * b.GetY(), n.GetX(), 1e-12);
        EXPECT_NEAR(a.GetZ() * b.GetX() - a.GetX() * b.GetZ(), n.GetY(), 1e-12);
        EXPECT_NEAR(a.GetX() * b.GetY() - a.GetY() * b.GetX(), n.GetZ(), 1e-12);
      }
      // The point of the face's surface (the factory's) at the centre.
      CATFace with_surface(face);
      CATMathPoint at;
      ASSERT_NE(with_surface.GetSurface(), nullptr);
      ASSERT_EQ(with_surface.GetSurface()->EvalPoint(centre, at), S_OK);
      const double p[3] = {at.GetX(), at.GetY(), at.GetZ()};
      int ifail = 0;
      for (const double step : {1e-3, -1e-3}) {
        // In the twin's metres.
        const double q[3] = {(p[0] + step * n.GetX()) / 1000, (p[1] + step * n.GetY()) / 1000,
                             (p[2] + step * n.GetZ()) / 1000};
        int point = 0, where = 0;
        ASSERT_EQ(PK_POINT_create(q, &point), 0);
        ENCONT(&twin, &point, &where, &ifail);
        ASSERT_EQ(ifail, 0);
        EXPECT_EQ(where, step > 0 ? KERNEL_CONTAINED_OUTSIDE : KERNEL_CONTAINED_INSIDE) << face.GetPersistentTag();
        DELENT(&point, &ifail);
      }
      ++measured;
    }
    EXPECT_GE(measured, 1);
    // The faces' areas, through the twin, sum to the body's.
    double faces_area = 0;
    for (int i = 1; i <= shell.GetNbCellUses(); ++i) {
      CATCell face;
      CATOrientation o;
      double a = 0;
      ASSERT_EQ(shell.GetCellUse(i, face, o), S_OK);
      ASSERT_EQ(CATFaceTopo(face).CalcArea(a), S_OK);
      faces_area += a;
    }
    EXPECT_NEAR(faces_area, c.area, 1e-6 * c.area);
    CATTopData data;
    CATDynMassProperties3D* m = CATDynCreateMassProperties3D(&data, c.body);
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->GetVolume(), c.volume, 1e-6 * c.volume);
    EXPECT_NEAR(m->GetWetArea(), c.area, 1e-6 * c.area);
    const CATMathPoint g = m->GetCenterOfGravity();
    EXPECT_NEAR(g.GetX(), c.centre.GetX(), 1e-6);
    EXPECT_NEAR(g.GetY(), c.centre.GetY(), 1e-6);
    EXPECT_NEAR(g.GetZ(), c.centre.GetZ(), 1e-6);
    m->Release();
  }
  // Whole spheres and tori have twins of one face on the whole surface
  // (their mass properties are the kernel's as for any twin).
  for (CATSurface* whole : {static_cast<CATSurface*>(f().CreateSphere(axes, 4)),
                            static_cast<CATSurface*>(f().CreateTorus(axes, 5, 0, 2 * pi, 1, 0, 2 * pi))}) {
    CATBody* solid = whole_surface_solid(f(), whole);
    ASSERT_NE(solid, nullptr);
    const int twin = solid->kernel_body();
    ASSERT_NE(twin, 0);
    int type = 0, ifail = 0;
    ENBYTY(&twin, &type, &ifail);
    EXPECT_EQ(type, KERNEL_BODY_SOLID);
    EXPECT_EQ(domains(*solid).at(0).IsClosed(), 1);
    // The matter is inside: a point near the centre (in the tube of the
    // torus) is contained.
    const double inside[3] = {type == KERNEL_BODY_SOLID && whole->IsATypeOf(CATTorusType) ? 0.006 : 0.001, 0.002, 0.003};
    int point = 0, where = 0;
    ASSERT_EQ(PK_POINT_create(inside, &point), 0);
    ENCONT(&twin, &point, &where, &ifail);
    EXPECT_EQ(where, KERNEL_CONTAINED_INSIDE);
    DELENT(&point, &ifail);
  }
  // A non-manifold body has no twin: the kernel's measures are not offered.
  const std::vector<Caa_built_body> built = caa_built_bodies(f(), &why);
  ASSERT_FALSE(built.empty()) << why;
  EXPECT_EQ(built[0].body->kernel_body(), 0);
  CATTopData data;
  EXPECT_EQ(CATDynCreateMassProperties3D(&data, built[0].body), nullptr);
}

// Two curves along one edge: an edge curve within the gap tolerance (the
// resolution, then what the caller sets), none beyond it; points on the
// edge curve and a macro point of them keep what they are made of through
// a save and an open.
TEST_F(CaaBuilder, EdgeCurvesPointsOnThemAndMacroPointsKeepWhatTheyAreMadeOf) {
  CATLine* first = f().CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(10, 0, 0));
  CATLine* near = f().CreateLine(CATMathPoint(10, 0.3, 0), CATMathPoint(0, 0.3, 0));  // run the other way
  ASSERT_TRUE(first && near);
  CATSoftwareConfiguration configuration;
  std::unique_ptr<CATEdgeCurveComputation> merge(CATCreateEdgeCurveComputation(&f(), &configuration, first, near));
  ASSERT_TRUE(merge);
  EXPECT_EQ(merge->GetGapTolerance(), f().GetResolution());
  EXPECT_EQ(merge->Run(), E_FAIL);
  EXPECT_EQ(merge->GetResult(), nullptr);
  merge->SetGapTolerance(0.05);
  EXPECT_EQ(merge->Run(), E_FAIL);
  merge->SetGapTolerance(-1);  // refused: the tolerance stays
  EXPECT_EQ(merge->GetGapTolerance(), 0.05);
  merge->SetGapTolerance(0.5);
  ASSERT_EQ(merge->Run(), S_OK);
  CATEdgeCurve* edge = merge->GetResult();
  ASSERT_NE(edge, nullptr);
  EXPECT_TRUE(edge->IsATypeOf(CATMergedCurveType));
  EXPECT_NEAR(edge->GetMaxGap(), 0.3, 1e-12);
  EXPECT_EQ(edge->GetRelativeOrientation(near), -1);
  EXPECT_EQ(CATCreateEdgeCurveComputation(&f(), &configuration, first, nullptr), nullptr);
  // Points on it, at the member's parameters; one outside its limits is refused.
  CATPointOnEdgeCurve* start = f().CreatePointOnEdgeCurve(first, CATCrvParam(0), edge);
  CATPointOnEdgeCurve* end = f().CreatePointOnEdgeCurve(near, CATCrvParam(10), edge);
  ASSERT_TRUE(start && end);
  EXPECT_EQ(f().CreatePointOnEdgeCurve(first, CATCrvParam(11), edge), nullptr);
  CATLine* other = f().CreateLine(CATMathPoint(0, 5, 0), CATMathPoint(1, 5, 0));
  EXPECT_EQ(f().CreatePointOnEdgeCurve(other, CATCrvParam(0), edge), nullptr);
  EXPECT_EQ(start->GetType(), CATPointOnEdgeCurveType);
  EXPECT_EQ(start->GetEdgeCurve(), edge);
  EXPECT_EQ(end->GetCurve(), near);
  EXPECT_EQ(end->GetMathPoint().DistanceTo(CATMathPoint(0, 0.3, 0)), 0);
  CATMacroPoint* macro = f().CreateMacroPoint({start, end});
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->GetType(), CATMacroPointType);
  EXPECT_EQ(macro->GetNumberOfPoints(), 2);
  EXPECT_EQ(macro->GetOnePoint(2), end);
  EXPECT_EQ(macro->GetOnePoint(3), nullptr);
  EXPECT_NEAR(macro->GetMathPoint().DistanceTo(CATMathPoint(0, 0.15, 0)), 0, 1e-15);
  EXPECT_EQ(f().CreateMacroPoint({}), nullptr);
  const unsigned macro_tag = macro->GetPersistentTag(), start_tag = start->GetPersistentTag();
  // Saved and opened again: the same kinds and links.
  Temp_folder folder("caa_edge_curves");
  const std::string file = folder.path("part.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  CATDocument* again = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), again), S_OK);
  {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(again)};
    CATGeoFactory_var factory(container->GetGeometricContainer());
    auto* read_macro = dynamic_cast<CATMacroPoint*>(factory->FindObjectFromTag(macro_tag));
    ASSERT_NE(read_macro, nullptr);
    EXPECT_EQ(read_macro->GetNumberOfPoints(), 2);
    auto* read_start = dynamic_cast<CATPointOnEdgeCurve*>(factory->FindObjectFromTag(start_tag));
    ASSERT_NE(read_start, nullptr);
    ASSERT_NE(read_start->GetEdgeCurve(), nullptr);
    EXPECT_TRUE(read_start->GetEdgeCurve()->IsATypeOf(CATMergedCurveType));
    EXPECT_EQ(read_macro->GetOnePoint(1), read_start);
  }
  again->Release();
}

// A solid datum takes a body of a volume and stands in a body; a sheet is
// refused.
TEST_F(CaaBuilder, ASolidDatumTakesASolidBodyIntoABody) {
  std::string why;
  const std::vector<Caa_built_body> built = caa_built_bodies(f(), &why);
  ASSERT_EQ(built.size(), 3u) << why;
  CATVar<CATIDatumFactory> datums{CATBaseUnknown_var(m_.document)};
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m_.document)};
  CATVar<CATIPrtPart> part(container->GetPart());
  ASSERT_TRUE(datums && part);
  for (const Caa_built_body& b : built) {
    SCOPED_TRACE(b.name);
    CATISpecObject_var datum;
    const bool solid = b.body->GetNbDomains() == 1 && b.body->GetDomainDimension(1) == 3;
    EXPECT_EQ(SUCCEEDED(datums->InstanciateDatum(b.body, "Solid", datum)), solid);
    if (!solid) continue;
    ASSERT_TRUE(datum);
    EXPECT_EQ(std::string(datum->GetType().ConvertToChar()), "Solid");
    CATISpecObject_var father = CATISpecObject_var::adopt(datum->GetFather());
    ASSERT_TRUE(father);
    EXPECT_TRUE(father->IsSubTypeOf("MechanicalTool"));
  }
}

}  // namespace

namespace {

// A bent pipe's volume: its disc swept round the axis by the angle.
double bent_pipe_volume(double major, double minor, double angle) { return angle * major * pi * minor * minor; }

// The lumps of volumes among a body's domains.
int volume_lumps(const CATBody& body) {
  std::vector<CATDomain> domains;
  if (FAILED(CATGetBodyDomains(body, domains))) return -1;
  return static_cast<int>(std::count_if(domains.begin(), domains.end(), [](const CATDomain& d) {
    return d.kind() == CATDomain::lump && d.GetLowDimension() == 3;
  }));
}

}  // namespace

// A bent pipe whose ends are cut into arcs (the wall's rims of several
// edges, the seam the kernel runs through a vertex each end has at the
// same tube angle) is a solid datum of one lump of its volume, saved and
// opened so too.
TEST_F(CaaBuilder, ABentPipeOfArcsIsASolidDatumOfItsVolume) {
  const double R = 3, r = 0.25, angle = pi / 2;
  struct Case {
    const char* name;
    std::vector<double> cuts[2];
  };
  const Case cases[] = {
      {"whole circles", {{0}, {0}}},
      {"thirds and halves", {{0, 2 * pi / 3, 4 * pi / 3}, {pi / 3, 4 * pi / 3}}},
      {"quarters and a whole circle", {{-pi / 2, 0, pi / 2, pi}, {pi / 2}}},
  };
  Temp_folder folder("caa_bent_pipe");
  std::vector<std::string> files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    CATBody* body = caa_built_bent_pipe(f(), R, r, angle, c.cuts, &why);
    ASSERT_NE(body, nullptr) << why;
    CATVar<CATIDatumFactory> datums{CATBaseUnknown_var(m_.document)};
    CATISpecObject_var datum;
    ASSERT_EQ(datums->InstanciateDatum(body, "Solid", datum), S_OK) << caa_error_text(CAA_E_TOPOLOGY);
    std::unique_ptr<CATBody> result(CATVar<CATIGeometricalElement>(datum)->GetBodyResult());
    ASSERT_TRUE(result);
    EXPECT_EQ(volume_lumps(*result), 1);
    CATTopData data;
    CATDynMassProperties3D* m = CATDynCreateMassProperties3D(&data, result.get());
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->GetVolume(), bent_pipe_volume(R, r, angle), 1e-6 * bent_pipe_volume(R, r, angle));
    m->Release();
  }
  const std::string file = folder.path("pipes.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  CATDocument* opened = reopen(file);
  ASSERT_NE(opened, nullptr);
  {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(opened)};
    CATListValCATBaseUnknown_var solids;
    CATVar<CATIDescendants>(container->GetPart())->GetAllChildren("Solid", solids);
    int pipes = 0;
    for (int i = 1; i <= solids.Size(); ++i) {
      std::unique_ptr<CATBody> result(CATVar<CATIGeometricalElement>(solids[i])->GetBodyResult());
      if (!result || result->is_built()) continue;  // the fixture part's own solid
      ++pipes;
      EXPECT_EQ(volume_lumps(*result), 1) << i;
    }
    EXPECT_EQ(pipes, 3);
  }
  opened->Release();
}

// A completed body the kernel finds no volume in (a bent pipe whose ends
// are cut at no common tube angle: no seam runs between them) makes no
// solid datum, and leaves nothing behind: the next datum takes the first
// name.
TEST_F(CaaBuilder, ASolidDatumOfABodyTheKernelFindsNoVolumeInIsNotMade) {
  std::string why;
  const std::vector<double> apart[2] = {{0, pi}, {pi / 2, 3 * pi / 2}};
  CATBody* body = caa_built_bent_pipe(f(), 3, 0.25, pi / 2, apart, &why);
  ASSERT_NE(body, nullptr) << why;
  ASSERT_NE(body->kernel_body(), 0);
  CATVar<CATIDatumFactory> datums{CATBaseUnknown_var(m_.document)};
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m_.document)};
  const auto solids = [&] {
    CATListValCATBaseUnknown_var list;
    CATVar<CATIDescendants>(container->GetPart())->GetAllChildren("Solid", list);
    return list.Size();
  };
  const int before = solids();
  CATISpecObject_var datum;
  EXPECT_EQ(datums->InstanciateDatum(body, "Solid", datum), CAA_E_TOPOLOGY);
  EXPECT_FALSE(datum);
  EXPECT_EQ(caa_error_text(CAA_E_TOPOLOGY), "the kernel finds no volume in the body");
  EXPECT_EQ(solids(), before);
  const std::vector<double> along[2] = {{0, pi}, {pi, 2 * pi}};
  CATBody* good = caa_built_bent_pipe(f(), 3, 0.25, pi / 2, along, &why);
  ASSERT_NE(good, nullptr) << why;
  ASSERT_EQ(datums->InstanciateDatum(good, "Solid", datum), S_OK);
  EXPECT_EQ(std::string(datum->GetName().ConvertToChar()), "Solid." + std::to_string(before + 1));
  EXPECT_EQ(solids(), before + 1);
}
