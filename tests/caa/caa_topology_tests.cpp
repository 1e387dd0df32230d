// The topology of the CATIA V5 layer's bodies: domains, volumes, shells,
// faces, loops and edges of every kind of body, their orientations, sides
// and locations, the measures, the checker and the mass properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_solids_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The result body of the first "Solid" feature of an open part (the
// caller's), or null.
CATBody* first_solid_body(CATDocument* document) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  CATListValCATBaseUnknown_var solids;
  if (container) CATVar<CATIDescendants>(container->GetPart())->GetAllChildren("Solid", solids);
  CATVar<CATIGeometricalElement> element(solids.Size() > 0 ? solids[1] : CATBaseUnknown_var());
  return element ? element->GetBodyResult() : nullptr;
}

class CaaTopology : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
    ASSERT_EQ(caa_build_spec_part(m_), S_OK);
    std::string why;
    for (const Caa_solid& s : caa_solid_bodies(&why)) solids_[s.name] = s.kernel;
    ASSERT_TRUE(why.empty()) << why;
  }
  void TearDown() override {
    delete body_;
    if (m_.document) m_.document->Release();
    m_ = Caa_spec_part();
    CaaSession::TearDown();
  }
  // The body of the named fixture as the result of Solid.1.
  CATBody& body(const std::string& name) {
    delete body_;
    body_ = nullptr;
    CATVar<CATIGeometricalElement> element(m_.solid);
    EXPECT_EQ(element->SetResultFromKernel(solids_.at(name)), S_OK) << name;
    body_ = element->GetBodyResult();
    return *body_;
  }
  std::vector<CATDomain> domains(const CATBody& b) {
    std::vector<CATDomain> d;
    EXPECT_EQ(CATGetBodyDomains(b, d), S_OK);
    return d;
  }
  // The shells of a body: those of its volumes, or its own.
  std::vector<CATDomain> shells(const CATBody& b) {
    std::vector<CATDomain> out;
    for (const CATDomain& d : domains(b)) {
      CATVolume v;
      if (d.GetVolume(1, v) != S_OK) {
        if (d.kind() == CATDomain::shell) out.push_back(d);
        continue;
      }
      for (int i = 1; i <= v.GetNbDomains(); ++i) {
        CATDomain s;
        EXPECT_EQ(v.GetDomain(i, s), S_OK);
        out.push_back(s);
      }
    }
    return out;
  }

  Caa_spec_part m_;
  std::map<std::string, int> solids_;
  CATBody* body_ = nullptr;
};

// Each fixture's domains, shells, cells and locations.
TEST_F(CaaTopology, EachBodyHasTheDomainsOfItsKind) {
  struct Case {
    const char* name;
    int low;  // of its one domain
    std::vector<CATLocation> shells;
    std::vector<int> shell_closed;
    std::size_t faces, edges, vertices;
    int closed;
  };
  const Case cases[] = {
      {"Cube", 3, {CATLocationOuter}, {1}, 6, 12, 8, 1},
      {"Cylinder", 3, {CATLocationOuter}, {1}, 3, 2, 2, 1},
      {"Sphere", 3, {CATLocationOuter}, {1}, 1, 0, 0, 1},
      {"Torus", 3, {CATLocationOuter}, {1}, 1, 0, 0, 1},
      {"Block with void", 3, {CATLocationOuter, CATLocationInner}, {1, 1}, 12, 24, 16, 1},
      {"Sheet with hole", 2, {CATLocation3DSpace}, {0}, 1, 8, 8, 0},
      {"Closed wire", 1, {}, {}, 0, 1, 1, 1},
      {"Point", 0, {}, {}, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CATBody& b = body(c.name);
    const std::vector<CATDomain> d = domains(b);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].GetLowDimension(), c.low);
    EXPECT_EQ(d[0].IsClosed(), c.closed);
    EXPECT_EQ(d[0].GetNbVolumes(), c.low == 3 ? 1 : 0);
    const std::vector<CATDomain> s = shells(b);
    ASSERT_EQ(s.size(), c.shells.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].GetLocation(), c.shells[i]) << i;
      EXPECT_EQ(s[i].IsClosed(), c.shell_closed[i]) << i;
    }
    std::vector<CATCell> faces, edges, vertices;
    b.GetAllCells(faces, 2);
    b.GetAllCells(edges, 1);
    b.GetAllCells(vertices, 0);
    // (The kernel keeps a face without geometry in a wire or point body.)
    if (c.low >= 2) {
      EXPECT_EQ(faces.size(), c.faces);
    }
    EXPECT_EQ(edges.size(), c.edges);
    EXPECT_EQ(vertices.size(), c.vertices);
    // The shells' face uses cover the faces once each.
    std::set<unsigned> used;
    for (const CATDomain& shell : s)
      for (int i = 1; i <= shell.GetNbCellUses(); ++i) {
        CATCell f;
        CATOrientation o;
        ASSERT_EQ(shell.GetCellUse(i, f, o), S_OK);
        EXPECT_EQ(o, CATOrientationPositive);
        EXPECT_TRUE(used.insert(f.GetPersistentTag()).second);
      }
    EXPECT_EQ(used.size(), c.faces);
    EXPECT_EQ(CATBodyIsManifold(b), 1);
  }
}

// A body of the kernel is manifold while no edge has more than two fins:
// the cube is not once a third fin names one of its edges (put there
// before the layer is first asked: it keeps what it told of a kernel body,
// which it changes nowhere).
TEST_F(CaaTopology, ABodyWithAnEdgeOfThreeFinsIsNotManifold) {
  CATBody& cube = body("Cube");
  const int kernel = cube.kernel_body();
  ASSERT_NE(kernel, 0);
  Store& store = kernel_session().store;
  const Kernel_body_parts parts = kernel_body_parts(store, kernel);
  ASSERT_FALSE(parts.fins.empty());
  const int extra = store_insert(store, *store_find(store, parts.fins[3]));
  ASSERT_NE(extra, 0);
  EXPECT_EQ(CATBodyIsManifold(cube), 0);
  store_erase(store, extra);
  EXPECT_EQ(CATBodyIsManifold(body("Cylinder")), 1);
}

// The sheet's face has an outer and an inner loop; each loop runs on from
// edge to edge and each edge of a closed body is used once each way.
TEST_F(CaaTopology, LoopsHaveTheirLocationsAndEdgesTheirSides) {
  CATBody& sheet = body("Sheet with hole");
  std::vector<CATCell> faces;
  sheet.GetAllCells(faces, 2);
  ASSERT_EQ(faces.size(), 1u);
  std::vector<CATDomain> loops;
  ASSERT_EQ(CATFaceTopo(faces[0]).GetLoops(loops), S_OK);
  ASSERT_EQ(loops.size(), 2u);
  std::multiset<int> locations{loops[0].GetLocation(), loops[1].GetLocation()};
  EXPECT_EQ(locations, (std::multiset<int>{CATLocationInner, CATLocationOuter}));
  for (const CATDomain& loop : loops) {
    CATMathBox box;
    ASSERT_EQ(loop.GetBoundingBox(box), S_OK);
    double x0, x1, y0, y1, z0, z1;
    box.GetLimits(x0, x1, y0, y1, z0, z1);
    // The hole is [4, 6]^2.
    EXPECT_EQ(loop.GetLocation() == CATLocationInner, x1 - x0 < 3) << x0 << " " << x1;
  }
  // The cylinder's side face: two circles round its surface, the first
  // its outer loop and the second an inner one; the end faces one outer
  // loop each.
  CATBody& cylinder = body("Cylinder");
  std::vector<CATCell> cylinder_faces;
  cylinder.GetAllCells(cylinder_faces, 2);
  std::multiset<std::vector<int>> found;
  for (const CATCell& f : cylinder_faces) {
    ASSERT_EQ(CATFaceTopo(f).GetLoops(loops), S_OK);
    std::vector<int> each;
    for (const CATDomain& loop : loops) each.push_back(loop.GetLocation());
    found.insert(each);
  }
  EXPECT_EQ(found, (std::multiset<std::vector<int>>{
                       {CATLocationOuter}, {CATLocationOuter}, {CATLocationOuter, CATLocationInner}}));
  for (const char* name : {"Cube", "Cylinder", "Block with void"}) {
    SCOPED_TRACE(name);
    CATBody& b = body(name);
    std::vector<CATCell> edges;
    b.GetAllCells(edges, 1);
    for (const CATCell& cell : edges) {
      CATEdge edge(cell);
      std::vector<CATCell> uses;
      ASSERT_EQ(edge.GetFaces(uses), S_OK);
      ASSERT_EQ(uses.size(), 2u);
      CATSide first, second;
      ASSERT_EQ(edge.GetSideOnFace(uses[0], first), S_OK);
      ASSERT_EQ(edge.GetSideOnFace(uses[1], second), S_OK);
      EXPECT_EQ(first, -second);
      EXPECT_NE(first, CATSideFull);
      // The start vertex is the curve's point at the start parameter.
      CATCell start, end;
      double t0, t1;
      ASSERT_EQ(edge.GetVertices(start, end), S_OK);
      ASSERT_EQ(edge.GetVerticesParams(t0, t1), S_OK);
      CATOrientation o;
      ASSERT_EQ(edge.GetCurveOrientation(o), S_OK);
      EXPECT_EQ(o == CATOrientationPositive, t0 < t1);
    }
  }
  // A face the edge does not bound.
  CATBody& cube = body("Cube");
  std::vector<CATCell> faces_of_cube, edges;
  cube.GetAllCells(faces_of_cube, 2);
  cube.GetAllCells(edges, 1);
  int refused = 0;
  for (const CATCell& f : faces_of_cube) {
    CATSide side;
    refused += CATEdge(edges[0]).GetSideOnFace(f, side) == E_INVALIDARG;
  }
  EXPECT_EQ(refused, 4);
}

// A solid cylinder about the z axis from z (kernel lengths), or 0.
int kernel_cylinder(double z, double radius, double height) {
  const double base[3] = {0, 0, z}, axis[3] = {0, 0, 1};
  int body = 0, ifail = 0;
  CRCYSO(base, axis, &radius, &height, &body, &ifail);
  return ifail == 0 ? body : 0;
}

// A wire body swung a whole turn about the z axis into a sheet, or 0.
int kernel_swung(int wire) {
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1}, turn = 2 * pi;
  int swept = 0, ifail = 0;
  if (wire != 0) SWIENT(&wire, origin, up, &turn, &swept, &ifail);
  return wire != 0 && ifail == 0 ? wire : 0;
}

// The arc of the circle about the origin in the xz plane between the
// parameters, swung: a band of a sphere.
int kernel_arc_swung(double radius, double from, double to) {
  const double centre[3] = {0, 0, 0}, across[3] = {0, 1, 0}, interval[2] = {from, to};
  const int type = KERNEL_LIST_REALS, position = 1, two = 2;
  int circle = 0, ifail = 0, wire = 0;
  int options[2] = {KERNEL_CURVE_INTERVAL, 0};
  CRCICU(centre, across, &radius, &circle, &ifail);
  if (ifail == 0) CRLIST(&type, &options[1], &ifail);
  if (ifail == 0) PTRLLI(&options[1], &position, &two, interval, &ifail);
  if (ifail != 0 || kernel_wire_from_curve(circle, 1, options, &wire) != 0) return 0;
  return kernel_swung(wire);
}

// The line swung: an annulus, its circles in the order of the line's ends.
int kernel_line_swung(const kernel_bodies::Point& start, const kernel_bodies::Point& end) {
  const kernel_bodies::Made m = kernel_bodies::wire(start, end);
  return m.ok() ? kernel_swung(m.body) : 0;
}

// A face of several loops gives one outer loop, first, whatever the
// kernel's order: the washer's ends (a circle and its hole) and sides, the
// frustum's side, an annulus swung from either end, a band of a sphere
// below its equator (its circles measure outer and inner) and one across
// it (both measure inner: round the surface, the first bounds the face).
TEST_F(CaaTopology, TheOuterLoopOfAFaceComesFirst) {
  const double mm = 0.001;
  const double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, first = 3 * mm, second = 1 * mm, height = 5 * mm;
  int frustum = 0, ifail = 0;
  CRCOSO(base, axis, &first, &second, &height, &frustum, &ifail);
  ASSERT_EQ(ifail, 0);
  struct Case {
    const char* name;
    int kernel;
    std::size_t faces_of_two;  // faces of two loops
  };
  const Case cases[] = {
      {"Washer", caa_kernel_subtract(kernel_cylinder(0, 3 * mm, 1 * mm), kernel_cylinder(-1 * mm, 1 * mm, 3 * mm)), 4},
      {"Frustum", frustum, 1},
      {"Sphere band", kernel_arc_swung(3 * mm, 0.5, 1.0), 1},
      {"Band across", kernel_arc_swung(3 * mm, pi - 0.5, pi + 0.5), 1},
      {"Annulus out", kernel_line_swung({1 * mm, 0, 0}, {3 * mm, 0, 0}), 1},
      {"Annulus in", kernel_line_swung({3 * mm, 0, 0}, {1 * mm, 0, 0}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.kernel, 0);
    solids_[c.name] = c.kernel;
    CATBody& b = body(c.name);
    std::vector<CATCell> faces;
    b.GetAllCells(faces, 2);
    std::size_t several = 0;
    for (const CATCell& f : faces) {
      std::vector<CATDomain> loops;
      ASSERT_EQ(CATFaceTopo(f).GetLoops(loops), S_OK);
      ASSERT_FALSE(loops.empty());
      if (loops.size() > 1) ++several;
      EXPECT_EQ(loops.front().GetLocation(), CATLocationOuter) << "face " << f.GetPersistentTag();
      for (std::size_t k = 1; k < loops.size(); ++k)
        EXPECT_EQ(loops[k].GetLocation(), CATLocationInner) << "face " << f.GetPersistentTag();
    }
    EXPECT_EQ(several, c.faces_of_two);
  }
}

// Each face's normal at its centre points out of the matter: a point just
// outside along it is outside the solid, a point just behind it inside.
// The centre is where the face's surface has a normal of its own (its
// first derivatives apart): the sphere's whole face not at a pole.
TEST_F(CaaTopology, NormalsAtTheFacesCentresPointOutOfTheMatter) {
  for (const char* name : {"Cube", "Cylinder", "Sphere", "Torus", "Block with void"}) {
    SCOPED_TRACE(name);
    CATBody& b = body(name);
    const int kernel = b.kernel_body();
    std::vector<CATCell> faces;
    b.GetAllCells(faces, 2);
    for (const CATCell& cell : faces) {
      CATFaceTopo face(cell);
      CATSurParam centre;
      CATMathVector n;
      ASSERT_EQ(face.EstimateCenterParam(centre), S_OK);
      ASSERT_EQ(face.GetNormal(centre, n), S_OK);
      // The face's point there, and points beside it in the kernel's metres.
      CATFace with_surface(cell);
      CATMathPoint at;
      ASSERT_NE(with_surface.GetSurface(), nullptr);
      ASSERT_EQ(with_surface.GetSurface()->EvalPoint(centre, at), S_OK);
      CATSurEvalLocal local;
      ASSERT_EQ(with_surface.GetSurface()->Eval(centre, local), S_OK);
      const CATMathVector& du = local.du;
      const CATMathVector& dv = local.dv;
      const double cross[3] = {du.GetY() * dv.GetZ() - du.GetZ() * dv.GetY(),
                               du.GetZ() * dv.GetX() - du.GetX() * dv.GetZ(),
                               du.GetX() * dv.GetY() - du.GetY() * dv.GetX()};
      const double du2 = du.GetX() * du.GetX() + du.GetY() * du.GetY() + du.GetZ() * du.GetZ();
      const double dv2 = dv.GetX() * dv.GetX() + dv.GetY() * dv.GetY() + dv.GetZ() * dv.GetZ();
      EXPECT_GT(std::hypot(cross[0], cross[1], cross[2]), 1e-3 * std::max(du2, dv2)) << cell.GetPersistentTag();
      const double p[3] = {at.GetX(), at.GetY(), at.GetZ()};
      int ifail = 0;
      for (const double step : {1e-3, -1e-3}) {
        const double q[3] = {(p[0] + step * n.GetX()) / 1000, (p[1] + step * n.GetY()) / 1000,
                             (p[2] + step * n.GetZ()) / 1000};
        int point = 0, where = 0;
        ASSERT_EQ(PK_POINT_create(q, &point), 0);
        ENCONT(&kernel, &point, &where, &ifail);
        ASSERT_EQ(ifail, 0);
        EXPECT_EQ(where, step > 0 ? KERNEL_CONTAINED_OUTSIDE : KERNEL_CONTAINED_INSIDE) << cell.GetPersistentTag();
        DELENT(&point, &ifail);
      }
    }
  }
}

// Lengths, areas, volumes, centres and inertia against closed forms.
TEST_F(CaaTopology, MeasuresMatchClosedForms) {
  struct Case {
    const char* name;
    double volume, area;
    CATMathPoint centre;
    double ixx;  // about the centre
    double face_area, edge_length;  // of the first face and the first edge
  };
  const double r = 3, h = 5;
  const Case cases[] = {
      {"Cube", 1000, 600, CATMathPoint(5, 5, 5), 1000 * 200 / 12.0, 100, 10},
      {"Cylinder", pi * r * r * h, 2 * pi * r * h + 2 * pi * r * r, CATMathPoint(0, 0, 2.5),
       pi * r * r * h * (3 * r * r + h * h) / 12, -1, 2 * pi * r},
      {"Block with void", 1000 - 27, 600 + 54, CATMathPoint(5, 5, 5) , -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CATBody& b = body(c.name);
    CATSoftwareConfiguration* configuration = new CATSoftwareConfiguration;
    CATTopData data(configuration);
    CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(&data, &b);
    ASSERT_NE(mass, nullptr);
    EXPECT_NEAR(mass->GetVolume(), c.volume, 1e-4 * c.volume);
    EXPECT_NEAR(mass->GetWetArea(), c.area, 1e-4 * c.area);
    if (c.ixx > 0) {
      EXPECT_NEAR(mass->GetCenterOfGravity().DistanceTo(c.centre), 0, 1e-6);
      double inertia[9];
      mass->GetInertiaMatrix(inertia);
      EXPECT_NEAR(inertia[0], c.ixx, 1e-4 * c.ixx);
    }
    mass->Release();
    configuration->Release();
    std::vector<CATCell> faces, edges;
    b.GetAllCells(faces, 2);
    b.GetAllCells(edges, 1);
    double area = 0, length = 0, total = 0;
    for (const CATCell& f : faces) {
      ASSERT_EQ(CATFaceTopo(f).CalcArea(area), S_OK);
      total += area;
    }
    EXPECT_NEAR(total, c.area, 1e-4 * c.area);
    if (c.face_area > 0) {
      ASSERT_EQ(CATFaceTopo(faces[0]).CalcArea(area), S_OK);
      EXPECT_NEAR(area, c.face_area, 1e-6 * c.face_area);
    }
    if (c.edge_length > 0) {
      ASSERT_EQ(CATEdge(edges[0]).CalcLength(length), S_OK);
      EXPECT_NEAR(length, c.edge_length, 1e-9 * c.edge_length);
    }
  }
  // Wires and points have no mass properties.
  EXPECT_EQ(CATDynCreateMassProperties3D(nullptr, &body("Closed wire")), nullptr);
}

// The checker: clean bodies, the kernel's findings as texts naming the
// cell, and a body that is gone.
TEST_F(CaaTopology, TheCheckerGivesItsFindingsAsTexts) {
  CATGeoFactory* factory = reinterpret_cast<CATGeoFactory*>(1);  // the checker keeps no factory
  for (const char* name : {"Cube", "Cylinder", "Sheet with hole", "Closed wire", "Point"}) {
    SCOPED_TRACE(name);
    CATBody& b = body(name);
    CATBodyChecker* checker = CATBodyChecker::Create(factory, nullptr, &b);
    ASSERT_NE(checker, nullptr);
    checker->SetOption(1);
    ASSERT_EQ(checker->Run(), S_OK);
    EXPECT_EQ(checker->IsClean(), 1) << checker->GetDiagnosticText(1);
    CATBodyChecker::Remove(checker);
    EXPECT_EQ(checker, nullptr);
  }
  CATBody& cube = body("Cube");
  std::vector<CATCell> edges;
  cube.GetAllCells(edges, 1);
  kernel_fault_set_return("CHCKEN finding", 1, 13818, 2);
  CATBodyChecker* checker = CATBodyChecker::Create(factory, nullptr, &cube);
  ASSERT_EQ(checker->Run(), S_OK);
  kernel_faults_off();
  ASSERT_EQ(checker->GetNbDiagnostics(), 1);
  EXPECT_EQ(std::string(checker->GetDiagnosticText(1)),
            "cell " + std::to_string(edges[1].GetPersistentTag()) + ": a vertex lies off the edge's curve (13818)");
  EXPECT_STREQ(checker->GetDiagnosticText(2), "");
  CATBodyChecker::Remove(checker);
  EXPECT_EQ(CATBodyChecker::Create(nullptr, nullptr, &cube), nullptr);
}

// Domains and volumes carry tags of their own, kept across save and open;
// a body kept without them still gives its cells under their old tags.
TEST_F(CaaTopology, DomainTagsLastAcrossSaveAndOpen) {
  const auto tags_of = [this](const CATBody& b) {
    std::vector<unsigned> out;
    for (const CATDomain& d : domains(b)) out.push_back(d.GetPersistentTag());
    CATVolume v;
    if (domains(b)[0].GetVolume(1, v) == S_OK) out.push_back(v.GetPersistentTag());
    for (const CATDomain& s : shells(b)) out.push_back(s.GetPersistentTag());
    std::vector<CATCell> faces;
    b.GetAllCells(faces, 2);
    for (const CATCell& f : faces) {
      std::vector<CATDomain> loops;
      EXPECT_EQ(CATFaceTopo(f).GetLoops(loops), S_OK);
      for (const CATDomain& l : loops) out.push_back(l.GetPersistentTag());
    }
    return out;
  };
  const std::vector<unsigned> before = tags_of(body("Block with void"));
  std::set<unsigned> distinct(before.begin(), before.end());
  ASSERT_EQ(before.size(), 1 + 1 + 2 + 12u);
  EXPECT_EQ(distinct.size(), before.size() - 1);  // the lump is its volume
  EXPECT_EQ(distinct.count(0), 0u);
  Temp_folder folder("caa_domain_tags");
  const std::string file = folder.path("void.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  delete body_;
  body_ = nullptr;
  m_.document->Release();
  m_.document = nullptr;
  caa_reset();
  ASSERT_EQ(Create_Session("Again", session_), S_OK);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document), S_OK);
  CATBody* again = first_solid_body(document);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(tags_of(*again), before);
  delete again;
  document->Release();
}

TEST_F(CaaTopology, TheOlderCubeOpensWithItsCellsUnderTheirTags) {
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(
                CATUnicodeString::from_utf8(std::string(GCV_SOURCE_DIR) + "/tests/data/caa/older/cube.CATPart"),
                document),
            S_OK);
  CATBody* body = first_solid_body(document);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetPersistentTag(), 1001u);
  std::vector<CATCell> cells;
  body->GetAllCells(cells);
  ASSERT_EQ(cells.size(), 26u);
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].GetPersistentTag(), 1002 + i);
  std::vector<CATDomain> d;
  ASSERT_EQ(CATGetBodyDomains(*body, d), S_OK);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].GetPersistentTag(), 0u);
  EXPECT_EQ(d[0].GetLowDimension(), 3);
  delete body;
  document->Release();
}

std::string kept_solids() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/solids.CATPart"; }

TEST(CaaSolidsPart, TheBuilderMakesTheFileKept) {
  caa_reset();
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("Solids", session), S_OK);
  Temp_folder folder("caa_solids");
  ASSERT_EQ(caa_build_solids_part(folder.path("solids.CATPart")), S_OK);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    std::filesystem::copy_file(folder.path("solids.CATPart"), kept_solids(),
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(folder.path("solids.CATPart")), read_whole_file(kept_solids()));
  caa_reset();
}

// The kept part reports each body's topology and each solid's measures in
// a fresh session and saves again to the same text.
TEST(CaaSolidsPart, TheKeptFileReportsItsTopologyAndSavesTheSameText) {
  Temp_folder folder("caa_solids_report");
  std::filesystem::copy_file(kept_solids(), folder.path("solids.CATPart"));
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "solids.CATPart", "save", "copy.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Each solid result of the part body measured: volume, area and centre
  // in closed form.
  struct Measure {
    double volume, area, x, y, z;
  };
  std::vector<Measure> found;
  for (std::size_t at = run.out.find("solid PartBody "); at != std::string::npos;
       at = run.out.find("solid PartBody ", at + 1)) {
    Measure m{};
    ASSERT_EQ(std::sscanf(run.out.c_str() + at, "solid PartBody volume %lf area %lf centre %lf %lf %lf", &m.volume,
                          &m.area, &m.x, &m.y, &m.z),
              5);
    found.push_back(m);
  }
  const double pi = 3.14159265358979323846;
  // The cube, the cylinder (r 3, h 5), the sphere (r 4), the torus (5, 1)
  // and the block less its void; the sheet, wire and point are no solids.
  const Measure expected[] = {{1000, 600, 5, 5, 5},
                              {45 * pi, 48 * pi, 0, 0, 2.5},
                              {256 * pi / 3, 64 * pi, 0, 0, 0},
                              {10 * pi * pi, 20 * pi * pi, 0, 0, 0},
                              {973, 654, 0, 0, 0}};
  ASSERT_EQ(found.size(), std::size(expected)) << run.out;
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_NEAR(found[i].volume, expected[i].volume, 1e-6 * expected[i].volume) << i;
    EXPECT_NEAR(found[i].area, expected[i].area, 1e-6 * expected[i].area) << i;
    if (i + 1 == found.size()) continue;  // the void is off centre: below
    EXPECT_NEAR(found[i].x, expected[i].x, 1e-6) << i;
    EXPECT_NEAR(found[i].y, expected[i].y, 1e-6) << i;
    EXPECT_NEAR(found[i].z, expected[i].z, 1e-6) << i;
  }
  // The block's centre: (1000 * 5 - 27 * 4.5) / 973 on each axis.
  const double c = (1000 * 5 - 27 * 4.5) / 973;
  for (double v : {found.back().x, found.back().y, found.back().z}) EXPECT_NEAR(v, c, 1e-6);
  // The lines of each body, from its object line to the next.
  const auto section = [&](const std::string& name) {
    const std::size_t from = run.out.find("object Solid " + name + " ");
    const std::size_t to = from == std::string::npos ? from : run.out.find("object ", from + 1);
    return from == std::string::npos ? std::string() : run.out.substr(from, to - from);
  };
  struct Case {
    const char* name;
    std::vector<const char*> lines;  // each found in the section
    std::size_t edge_lines;
  };
  const Case cases[] = {
      {"Cube", {" shells 1\n", " location outer closed 1 faces 6\n", " in shell + surface + side right loops 1\n",
                " location outer edges 4\n", " side left\n", " side right\n"}, 24},
      {"Cylinder", {" location outer closed 1 faces 3\n", " side right loops 2\n", " location outer edges 1\n"}, 4},
      {"Sphere", {" location outer closed 1 faces 1\n", " side right loops 0\n"}, 0},
      {"Block with void", {" shells 2\n", " location outer closed 1 faces 6\n", " location inner closed 1 faces 6\n"}, 48},
      {"Sheet with hole", {" location space closed 0 faces 1\n", "loops 2\n", " location outer edges 4\n",
                           " location inner edges 4\n"}, 8},
      {"Closed wire", {" closed 1 edges 1\n", " curve +\n"}, 1},
      {"Point", {" vertices 1\n"}, 0},
      // Built cell by cell: the edge of three faces is in each face's loop.
      {"Three faces on one edge", {" domains 1 faces 3 edges 10 vertices 8\n", " location space closed 0 faces 3\n",
                                   " location outer edges 4\n"}, 12},
      {"First loop inner", {"loops 2\nloop ", " location inner edges 4\nedge ", " location outer edges 4\n"}, 8},
      {"Two faces on one surface", {" location space closed 0 faces 2\n"}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string lines = section(c.name);
    ASSERT_FALSE(lines.empty()) << run.out;
    for (const char* l : c.lines) EXPECT_NE(lines.find(l), std::string::npos) << l << "\n" << lines;
    std::size_t edges = 0;
    for (std::size_t at = lines.find("\nedge "); at != std::string::npos; at = lines.find("\nedge ", at + 1)) ++edges;
    EXPECT_EQ(edges, c.edge_lines) << lines;
    EXPECT_EQ(lines.find(" unknown"), std::string::npos) << lines;
    for (const char* untagged : {"\nvolume 0 ", "\nshell 0 ", "\nloop 0 ", "\nwire 0 ", "\npoints 0 "})
      EXPECT_EQ(lines.find(untagged), std::string::npos) << "a domain without its tag\n" << lines;
  }
  // The loops of a face are in the order they were built, the inner first.
  const std::string inner_first = section("First loop inner");
  const std::size_t first_loop = inner_first.find("\nloop ");
  ASSERT_NE(first_loop, std::string::npos) << inner_first;
  EXPECT_EQ(inner_first.substr(inner_first.find(" location ", first_loop), 16), " location inner ") << inner_first;
  EXPECT_EQ(read_whole_file(folder.path("copy.CATPart")), read_whole_file(folder.path("solids.CATPart")));
}

}  // namespace
