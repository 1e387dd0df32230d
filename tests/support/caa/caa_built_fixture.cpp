// Bodies built cell by cell for the B-rep readers' tests.
#include "tests/support/caa/caa_built_fixture.h"

#include <cmath>

#include "platform/caa/geometry/caa_operators.h"

namespace {

CATMathPoint on_plane(const CATMathPlane& frame, const CATMathPoint2D& uv) {
  const CATMathPoint o = frame.GetOrigin();
  const CATMathVector a = frame.GetFirstDirection(), b = frame.GetSecondDirection();
  return CATMathPoint(o.GetX() + uv.GetX() * a.GetX() + uv.GetY() * b.GetX(),
                      o.GetY() + uv.GetX() * a.GetY() + uv.GetY() * b.GetY(),
                      o.GetZ() + uv.GetX() * a.GetZ() + uv.GetY() * b.GetZ());
}

double gap(const CATMathPoint& a, const CATMathPoint& b) {
  const double dx = a.GetX() - b.GetX(), dy = a.GetY() - b.GetY(), dz = a.GetZ() - b.GetZ();
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

int Caa_polygon_kit::vertex(const CATMathPoint& p) {
  for (std::size_t i = 0; i < vertices.size(); ++i)
    if (gap(vertices[i].at, p) < 1e-9) return static_cast<int>(i);
  CATCell v = body->CreateVertex();
  CATCartesianPoint* point = factory->CreateCartesianPoint(p.GetX(), p.GetY(), p.GetZ());
  if (SUCCEEDED(rc)) rc = point ? v.SetPoint(point) : E_FAIL;
  vertices.push_back({p, v});
  return static_cast<int>(vertices.size()) - 1;
}

CATCell Caa_polygon_kit::edge(int from, int to, bool& along) {
  for (const Edge& e : edges)
    if ((e.from == from && e.to == to) || (e.from == to && e.to == from)) {
      along = e.from == from;
      return e.cell;
    }
  along = true;
  CATCell e = body->CreateEdge();
  CATLine* line = factory->CreateLine(vertices[static_cast<std::size_t>(from)].at,
                                      vertices[static_cast<std::size_t>(to)].at);
  if (SUCCEEDED(rc)) rc = line ? e.SetCurve(line, CATOrientationPositive) : E_FAIL;
  if (SUCCEEDED(rc)) rc = e.AddBoundingCell(vertices[static_cast<std::size_t>(from)].cell, CATSideLeft);
  if (SUCCEEDED(rc)) rc = e.AddBoundingCell(vertices[static_cast<std::size_t>(to)].cell, CATSideRight);
  edges.push_back({from, to, e});
  return e;
}

CATCell Caa_polygon_kit::face(const CATMathPlane& frame, CATPlane*& plane,
                              const std::vector<std::vector<CATMathPoint2D>>& loops, CATDomain& shell) {
  if (!plane) plane = factory->CreatePlane(frame);
  CATCell f = body->CreateFace();
  if (SUCCEEDED(rc)) rc = plane ? f.SetSurface(plane, CATOrientationPositive) : E_FAIL;
  for (const std::vector<CATMathPoint2D>& corners : loops) {
    CATDomain loop = body->CreateLoop();
    if (SUCCEEDED(rc)) rc = f.AddDomain(loop);
    for (std::size_t i = 0; i < corners.size() && SUCCEEDED(rc); ++i) {
      const CATMathPoint2D& a = corners[i];
      const CATMathPoint2D& b = corners[(i + 1) % corners.size()];
      bool along = true;
      const CATCell e = edge(vertex(on_plane(frame, a)), vertex(on_plane(frame, b)), along);
      // The P-line runs as the edge does.
      CATPLine* pline = along ? factory->CreatePLine(CATSurParam(a.GetX(), a.GetY()), CATSurParam(b.GetX(), b.GetY()), plane)
                              : factory->CreatePLine(CATSurParam(b.GetX(), b.GetY()), CATSurParam(a.GetX(), a.GetY()), plane);
      if (SUCCEEDED(rc)) rc = pline ? f.AddBoundingCell(e, along ? CATSideLeft : CATSideRight, &loop, pline) : E_FAIL;
    }
  }
  if (SUCCEEDED(rc)) rc = shell.AddCell(f, CATOrientationPositive, CATSideRight);
  return f;
}

std::vector<Caa_built_body> caa_built_bodies(CATGeoFactory& factory, std::string* error) {
  std::vector<Caa_built_body> out;
  const auto square = [](double u0, double v0, double u1, double v1) {
    return std::vector<CATMathPoint2D>{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  };
  const auto finish = [&](const char* name, Caa_polygon_kit& kit, CATDomain& shell) {
    if (SUCCEEDED(kit.rc)) kit.rc = kit.body->AddDomain(shell);
    if (SUCCEEDED(kit.rc)) kit.rc = kit.body->Completed();
    if (FAILED(kit.rc) && error->empty())
      *error = std::string("cannot build ") + name + ": " + (kit.body ? kit.body->GetCompletionFinding() : "no body");
    out.push_back({name, kit.body});
  };
  const CATMathPoint origin(0, 0, 0);
  {
    Caa_polygon_kit kit;
    kit.factory = &factory;
    kit.body = factory.CreateBody();
    CATDomain shell = kit.body ? kit.body->CreateShell() : CATDomain();
    for (int k = 0; k < 3 && kit.body; ++k) {
      const double a = 2 * 3.141592653589793 * k / 3;
      CATPlane* plane = nullptr;
      kit.face(CATMathPlane(origin, CATMathVector(1, 0, 0), CATMathVector(0, std::cos(a), std::sin(a))), plane,
               {square(0, 0, 10, 5)}, shell);
    }
    finish("Three faces on one edge", kit, shell);
  }
  {
    Caa_polygon_kit kit;
    kit.factory = &factory;
    kit.body = factory.CreateBody();
    CATDomain shell = kit.body ? kit.body->CreateShell() : CATDomain();
    CATPlane* plane = nullptr;
    // The hole runs clockwise and comes first.
    const std::vector<CATMathPoint2D> hole{{4, 4}, {4, 6}, {6, 6}, {6, 4}};
    if (kit.body)
      kit.face(CATMathPlane(origin, CATMathVector(1, 0, 0), CATMathVector(0, 1, 0)), plane, {hole, square(0, 0, 10, 10)},
               shell);
    finish("First loop inner", kit, shell);
  }
  {
    Caa_polygon_kit kit;
    kit.factory = &factory;
    kit.body = factory.CreateBody();
    CATDomain shell = kit.body ? kit.body->CreateShell() : CATDomain();
    CATPlane* plane = nullptr;
    const CATMathPlane frame(origin, CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
    if (kit.body) {
      kit.face(frame, plane, {square(0, 0, 4, 4)}, shell);
      kit.face(frame, plane, {square(6, 0, 10, 4)}, shell);
    }
    finish("Two faces on one surface", kit, shell);
  }
  if (!error->empty()) out.clear();
  return out;
}
