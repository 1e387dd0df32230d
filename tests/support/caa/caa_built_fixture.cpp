// Bodies built cell by cell for the B-rep readers' tests.
#include "tests/support/caa/caa_built_fixture.h"

#include <cmath>

#include "platform/caa/geometry/caa_operators.h"

namespace {

// Maps the plane's own coordinates into space as origin + u * first direction + v * second. On the
// frame at (0, 0, 10) with directions x and y, (4, 6) gives (4, 6, 10). face works in these
// coordinates and needs the space point only to find or make vertices.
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

// Gives the index of the vertex at p, making one only if none lies within 1e-9 of it. This merging
// is what lets faces built one after another meet in the same cells. An index is handed out, not a
// reference, as the vector may move its elements when it grows.
int Caa_polygon_kit::vertex(const CATMathPoint& p) {
  for (std::size_t i = 0; i < vertices.size(); ++i)
    if (gap(vertices[i].at, p) < 1e-9) return static_cast<int>(i);
  CATCell v = body->CreateVertex();
  CATCartesianPoint* point = factory->CreateCartesianPoint(p.GetX(), p.GetY(), p.GetZ());
  // Once rc has failed it stays as it is, so the first failure is the one reported. The entry is
  // still pushed, which keeps the returned index valid for the caller.
  if (SUCCEEDED(rc)) rc = point ? v.SetPoint(point) : E_FAIL;
  vertices.push_back({p, v});
  return static_cast<int>(vertices.size()) - 1;
}

// Finds the edge between two vertices whichever way round it was first made, and tells through
// `along` whether from -> to is its own direction. Two vertices can have only one edge here, which
// is enough because the kit's edges are straight lines.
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
  // The left cell is the edge's start and the right one its end, matching the line drawn from
  // `from` to `to`. A later caller going the other way gets this same edge with `along` false.
  if (SUCCEEDED(rc)) rc = e.AddBoundingCell(vertices[static_cast<std::size_t>(from)].cell, CATSideLeft);
  if (SUCCEEDED(rc)) rc = e.AddBoundingCell(vertices[static_cast<std::size_t>(to)].cell, CATSideRight);
  edges.push_back({from, to, e});
  return e;
}

// Adds one plane face to the shell, with one loop for each list of corners, in the order given. A
// failure shows only in rc: the returned cell may then be incomplete.
CATCell Caa_polygon_kit::face(const CATMathPlane& frame, CATPlane*& plane,
                              const std::vector<std::vector<CATMathPoint2D>>& loops, CATDomain& shell) {
  // A null plane is filled in for the caller; passing the same variable again puts the next face
  // on the same surface. The frame must then be the same too, since the corners are still placed
  // in space by the frame.
  if (!plane) plane = factory->CreatePlane(frame);
  CATCell f = body->CreateFace();
  if (SUCCEEDED(rc)) rc = plane ? f.SetSurface(plane, CATOrientationPositive) : E_FAIL;
  for (const std::vector<CATMathPoint2D>& corners : loops) {
    CATDomain loop = body->CreateLoop();
    if (SUCCEEDED(rc)) rc = f.AddDomain(loop);
    for (std::size_t i = 0; i < corners.size() && SUCCEEDED(rc); ++i) {
      const CATMathPoint2D& a = corners[i];
      // The modulus closes the loop: after the last corner comes the first, so the corner lists
      // must not repeat it at their end.
      const CATMathPoint2D& b = corners[(i + 1) % corners.size()];
      bool along = true;
      // The two vertex calls may run in either order, so the numbering of new vertices is not
      // fixed; nothing here depends on it.
      const CATCell e = edge(vertex(on_plane(frame, a)), vertex(on_plane(frame, b)), along);
      // The P-line runs as the edge does.
      CATPLine* pline = along ? factory->CreatePLine(CATSurParam(a.GetX(), a.GetY()), CATSurParam(b.GetX(), b.GetY()), plane)
                              : factory->CreatePLine(CATSurParam(b.GetX(), b.GetY()), CATSurParam(a.GetX(), a.GetY()), plane);
      // The side tells how the loop passes the edge: left when it runs with it, right when it runs
      // against it. Two faces that walk a shared edge in opposite directions thus take one side
      // each.
      if (SUCCEEDED(rc)) rc = pline ? f.AddBoundingCell(e, along ? CATSideLeft : CATSideRight, &loop, pline) : E_FAIL;
    }
  }
  if (SUCCEEDED(rc)) rc = shell.AddCell(f, CATOrientationPositive, CATSideRight);
  return f;
}

// Builds three named test bodies, each with its shell directly in the body and no volume. The
// result is all or nothing: one failure empties the list. `error` must be non-null and empty on
// entry, since text already in it also empties the list at the end.
std::vector<Caa_built_body> caa_built_bodies(CATGeoFactory& factory, std::string* error) {
  std::vector<Caa_built_body> out;
  const auto square = [](double u0, double v0, double u1, double v1) {
    return std::vector<CATMathPoint2D>{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  };
  // Hangs the shell in the body, completes it and records the result. Only the first failing body
  // writes its message. The body is dereferenced while rc holds success, so a kit without a body
  // must already carry a failing rc.
  const auto finish = [&](const char* name, Caa_polygon_kit& kit, CATDomain& shell) {
    if (SUCCEEDED(kit.rc)) kit.rc = kit.body->AddDomain(shell);
    if (SUCCEEDED(kit.rc)) kit.rc = kit.body->Completed();
    if (FAILED(kit.rc) && error->empty())
      *error = std::string("cannot build ") + name + ": " + (kit.body ? kit.body->GetCompletionFinding() : "no body");
    out.push_back({name, kit.body});
  };
  const CATMathPoint origin(0, 0, 0);
  {
    Caa_polygon_kit kit(factory);
    CATDomain shell = kit.body ? kit.body->CreateShell() : CATDomain();
    for (int k = 0; k < 3 && kit.body; ++k) {
      // The second directions stand at 0, 120 and 240 degrees about the x axis. Each square has
      // its side v = 0 from (0, 0, 0) to (10, 0, 0), so the kit makes that edge once and all three
      // faces use it: 8 vertices and 10 edges in all.
      const double a = 2 * 3.141592653589793 * k / 3;
      // Null again in each round, so each of the three faces gets its own plane.
      CATPlane* plane = nullptr;
      kit.face(CATMathPlane(origin, CATMathVector(1, 0, 0), CATMathVector(0, std::cos(a), std::sin(a))), plane,
               {square(0, 0, 10, 5)}, shell);
    }
    finish("Three faces on one edge", kit, shell);
  }
  {
    Caa_polygon_kit kit(factory);
    CATDomain shell = kit.body ? kit.body->CreateShell() : CATDomain();
    CATPlane* plane = nullptr;
    // The hole runs clockwise and comes first.
    const std::vector<CATMathPoint2D> hole{{4, 4}, {4, 6}, {6, 6}, {6, 4}};
    // The loops reach the face in the list's order, so the hole becomes its first domain and the
    // outer square its second.
    if (kit.body)
      kit.face(CATMathPlane(origin, CATMathVector(1, 0, 0), CATMathVector(0, 1, 0)), plane, {hole, square(0, 0, 10, 10)},
               shell);
    finish("First loop inner", kit, shell);
  }
  {
    Caa_polygon_kit kit(factory);
    CATDomain shell = kit.body ? kit.body->CreateShell() : CATDomain();
    // Declared once for both faces: the first call creates the plane, the second reuses it. The
    // squares cover u from 0 to 4 and from 6 to 10, so they share the surface but no vertex or
    // edge.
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

namespace {

// A solid of the body's shell: one volume, one lump.
HRESULT close_solid(CATBody& body, CATDomain& shell) {
  // Nested from the inside out: the shell in the volume, the volume in the lump, the lump in the
  // body, and Completed only once all of it hangs together. The caller checks its own result
  // first; failures from building the faces are not seen here.
  CATCell volume = body.CreateVolume();
  CATDomain lump = body.CreateLump(3);
  HRESULT rc = volume.AddDomain(shell);
  if (SUCCEEDED(rc)) rc = lump.AddCell(volume);
  if (SUCCEEDED(rc)) rc = body.AddDomain(lump);
  if (SUCCEEDED(rc)) rc = body.Completed();
  return rc;
}

// The six faces of the cube [at, at + s]^3 in the shell, each frame's
// first direction times its second pointing out; with `ring_top` the top
// is a ring whose first loop is the hole, and a second face fills it.
void cube_faces(Caa_polygon_kit& kit, CATDomain& shell, double at, double s, bool ring_top) {
  const auto corner = [&](double x, double y, double z) { return CATMathPoint(at + x, at + y, at + z); };
  const auto square = [](double u0, double v0, double u1, double v1) {
    return std::vector<CATMathPoint2D>{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  };
  // The order matters: index 1 must stay the top, which `ring_top` replaces below. As the normals
  // all point out, neighbouring faces walk their common edge in opposite directions. The bottom
  // makes the edge from (s, 0, 0) to (0, 0, 0); the face at y = 0 then finds it with `along` false
  // and takes its right side.
  const struct {
    CATMathPoint o;
    CATMathVector a, b;
  } sides[6] = {
      {corner(0, 0, 0), CATMathVector(0, 1, 0), CATMathVector(1, 0, 0)},
      {corner(0, 0, s), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0)},
      {corner(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 0, 1)},
      {corner(0, s, 0), CATMathVector(0, 0, 1), CATMathVector(1, 0, 0)},
      {corner(0, 0, 0), CATMathVector(0, 0, 1), CATMathVector(0, 1, 0)},
      {corner(s, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1)},
  };
  for (int k = 0; k < 6; ++k) {
    CATPlane* plane = nullptr;
    const CATMathPlane frame(sides[k].o, sides[k].a, sides[k].b);
    if (k == 1 && ring_top) {
      // For s = 10 the hole runs from 4 to 6 in both directions. The filling square has the same
      // corners but runs anticlockwise, so it picks up the hole's four edges backwards, on their
      // other side. Both faces lie on one plane, and the cube then has seven faces.
      const double l = 0.4 * s, h = 0.6 * s;
      const std::vector<CATMathPoint2D> hole{{l, l}, {l, h}, {h, h}, {h, l}};  // clockwise, first
      kit.face(frame, plane, {hole, square(0, 0, s, s)}, shell);
      kit.face(frame, plane, {square(l, l, h, h)}, shell);
    } else {
      kit.face(frame, plane, {square(0, 0, s, s)}, shell);
    }
  }
}

// The common end of the solid builders: the body on success, otherwise null with the reason in
// `error`. On success `error` is left untouched.
CATBody* finished(CATBody* body, HRESULT rc, const char* name, std::string* error) {
  if (SUCCEEDED(rc)) return body;
  *error = std::string("cannot build the ") + name + ": " + (body ? body->GetCompletionFinding() : "no body");
  return nullptr;
}

}  // namespace

// The cube spans 0 to size on each axis. The missing body is caught before CreateShell, which
// would need it.
CATBody* caa_built_cube(CATGeoFactory& factory, double size, std::string* error) {
  Caa_polygon_kit kit(factory);
  if (!kit.body) return finished(nullptr, E_FAIL, "cube", error);
  CATDomain shell = kit.body->CreateShell();
  cube_faces(kit, shell, 0, size, false);
  HRESULT rc = kit.rc;
  if (SUCCEEDED(rc)) rc = close_solid(*kit.body, shell);
  return finished(kit.body, rc, "cube", error);
}

CATBody* caa_built_cylinder(CATGeoFactory& factory, double radius, double height, std::string* error) {
  CATBody* body = factory.CreateBody();
  if (!body) return finished(nullptr, E_FAIL, "cylinder", error);
  const double two_pi = 2 * 3.141592653589793;
  const CATMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  HRESULT rc = S_OK;
  // Keeps the first failure. Unlike the kit's `if (SUCCEEDED(rc))` form, the argument is evaluated
  // before the test, so the call inside ok(...) is made even after an earlier failure; only its
  // result is dropped.
  const auto ok = [&](HRESULT r) {
    if (SUCCEEDED(rc)) rc = r;
    return SUCCEEDED(rc);
  };
  // The two circles, each a closed edge of one vertex, anticlockwise about z.
  CATCell vertex[2], edge[2];
  for (int k = 0; k < 2; ++k) {
    const double h = k * height;
    vertex[k] = body->CreateVertex();
    CATCartesianPoint* p = factory.CreateCartesianPoint(radius, 0, h);
    ok(p ? vertex[k].SetPoint(p) : E_FAIL);
    edge[k] = body->CreateEdge();
    CATCircle* c = factory.CreateCircle(radius, CATMathPlane(CATMathPoint(0, 0, h), x, y), 0, two_pi);
    ok(c ? edge[k].SetCurve(c) : E_FAIL);
    // One vertex at (radius, 0, h) serves as both start and end, which is where the circle's
    // angles 0 and two_pi meet.
    ok(edge[k].AddBoundingCell(vertex[k], CATSideLeft));
    ok(edge[k].AddBoundingCell(vertex[k], CATSideRight));
  }
  CATDomain shell = body->CreateShell();
  // The caps: the bottom's normal down (its loop runs against the circle),
  // the top's up.
  for (int k = 0; k < 2; ++k) {
    CATPlane* plane = k == 0 ? factory.CreatePlane(CATMathPlane(CATMathPoint(0, 0, 0), y, x))
                             : factory.CreatePlane(CATMathPlane(CATMathPoint(0, 0, height), x, y));
    CATCell face = body->CreateFace();
    CATDomain loop = body->CreateLoop();
    ok(plane ? face.SetSurface(plane) : E_FAIL);
    ok(face.AddDomain(loop));
    // The bottom circle has its cap on the right and the side face on the left, the top circle the
    // reverse. Changing a side here means changing the matching one in the side face's loop.
    ok(face.AddBoundingCell(edge[k], k == 0 ? CATSideRight : CATSideLeft, &loop));
    ok(shell.AddCell(face, CATOrientationPositive, CATSideRight));
  }
  // The side: its normal out, the bottom circle along its loop, the top
  // one against it, each with its P-line along the circle.
  CATCylinder* cylinder = factory.CreateCylinder(CATMathAxis(CATMathPoint(0, 0, 0), x, y, z), radius, 0, height, 0, two_pi);
  CATCell side = body->CreateFace();
  ok(cylinder ? side.SetSurface(cylinder) : E_FAIL);
  for (int k = 0; k < 2; ++k) {
    // The side face gets a loop of its own for each circle and no seam edge joining them.
    CATDomain loop = body->CreateLoop();
    const double v = k * height;
    // The first surface parameter is a length round the cylinder, not an angle: a radius of 5
    // gives a P-line from 0 to about 31.416. The second is the height.
    CATPLine* along = factory.CreatePLine(CATSurParam(0, v), CATSurParam(two_pi * radius, v), cylinder);
    ok(side.AddDomain(loop));
    ok(along ? side.AddBoundingCell(edge[k], k == 0 ? CATSideLeft : CATSideRight, &loop, along) : E_FAIL);
  }
  ok(shell.AddCell(side, CATOrientationPositive, CATSideRight));
  if (SUCCEEDED(rc)) rc = close_solid(*body, shell);
  return finished(body, rc, "cylinder", error);
}

CATBody* caa_built_cone(CATGeoFactory& factory, double radius, double height, int pieces, std::string* error) {
  CATBody* body = factory.CreateBody();
  // Fewer than one piece is refused before the divisions and the modulus by `pieces` below.
  if (!body || pieces < 1) return finished(nullptr, E_FAIL, "cone", error);
  const double two_pi = 2 * 3.141592653589793;
  const CATMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  HRESULT rc = S_OK;
  const auto ok = [&](HRESULT r) {
    if (SUCCEEDED(rc)) rc = r;
    return SUCCEEDED(rc);
  };
  // The rules run from the base circle (length 0) up to the apex: the
  // cone angle from the way out past the vertical.
  const double rule = std::hypot(radius, height), angle = two_pi / 2 - std::atan2(height, radius);
  CATCone* cone = factory.CreateCone(CATMathAxis(CATMathPoint(0, 0, 0), x, y, z), radius, angle, 0, two_pi, 0, rule);
  ok(cone ? S_OK : E_FAIL);
  std::vector<CATCell> vertices, arcs;
  for (int i = 0; i < pieces; ++i) {
    const double t = two_pi * i / pieces;
    CATCell v = body->CreateVertex();
    CATCartesianPoint* p = factory.CreateCartesianPoint(radius * std::cos(t), radius * std::sin(t), 0);
    ok(p ? v.SetPoint(p) : E_FAIL);
    vertices.push_back(v);
  }
  for (int i = 0; i < pieces; ++i) {
    CATCell e = body->CreateEdge();
    CATCircle* c = factory.CreateCircle(radius, CATMathPlane(CATMathPoint(0, 0, 0), x, y), two_pi * i / pieces,
                                        two_pi * (i + 1) / pieces);
    ok(c ? e.SetCurve(c) : E_FAIL);
    ok(e.AddBoundingCell(vertices[static_cast<std::size_t>(i)], CATSideLeft));
    // The last arc ends at vertex 0. With one piece both ends are the same vertex and the arc is
    // the full circle.
    ok(e.AddBoundingCell(vertices[static_cast<std::size_t>((i + 1) % pieces)], CATSideRight));
    arcs.push_back(e);
  }
  CATDomain shell = body->CreateShell();
  // The base, its normal down (its loop runs against the circle); the side
  // above the circle, which runs along its loop.
  CATPlane* plane = factory.CreatePlane(CATMathPlane(CATMathPoint(0, 0, 0), y, x));
  CATCell base = body->CreateFace(), side = body->CreateFace();
  // The side has just this one loop round the base; the apex gets neither a vertex nor an edge.
  CATDomain base_loop = body->CreateLoop(), side_loop = body->CreateLoop();
  ok(plane ? base.SetSurface(plane) : E_FAIL);
  ok(base.AddDomain(base_loop));
  if (cone) ok(side.SetSurface(cone));
  ok(side.AddDomain(side_loop));
  for (int i = 0; i < pieces && SUCCEEDED(rc); ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    CATPLine* along =
        cone ? factory.CreatePLine(CATSurParam(radius * two_pi * i / pieces, 0),
                                   CATSurParam(radius * two_pi * (i + 1) / pieces, 0), cone)
             : nullptr;
    // The base takes the arcs backwards so that its loop is walked in sequence against the circle:
    // with three pieces the base gets arcs 2, 1, 0 and the side 0, 1, 2.
    ok(base.AddBoundingCell(arcs[static_cast<std::size_t>(pieces - 1 - i)], CATSideRight, &base_loop));
    ok(along ? side.AddBoundingCell(arcs[at], CATSideLeft, &side_loop, along) : E_FAIL);
  }
  ok(shell.AddCell(base, CATOrientationPositive, CATSideRight));
  ok(shell.AddCell(side, CATOrientationPositive, CATSideRight));
  if (SUCCEEDED(rc)) rc = close_solid(*body, shell);
  return finished(body, rc, "cone", error);
}

// Builds a piece of a torus closed by two flat ends. `cuts[0]` and `cuts[1]` hold the angles about
// the tube, in radians, at which the rims at 0 and at `angle` are split. Each list must ascend
// within one turn, as an arc runs from one cut to the next; the two may differ in length.
CATBody* caa_built_bent_pipe(CATGeoFactory& factory, double major, double minor, double angle,
                             const std::vector<double> (&cuts)[2], std::string* error) {
  CATBody* body = factory.CreateBody();
  if (!body || cuts[0].empty() || cuts[1].empty()) return finished(nullptr, E_FAIL, "bent pipe", error);
  const double two_pi = 2 * 3.141592653589793;
  const CATMathVector z(0, 0, 1);
  HRESULT rc = S_OK;
  const auto ok = [&](HRESULT r) {
    if (SUCCEEDED(rc)) rc = r;
    return SUCCEEDED(rc);
  };
  CATTorus* torus = factory.CreateTorus(CATMathAxis(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0),
                                                    CATMathVector(0, 1, 0), z),
                                        major, 0, angle, minor, 0, two_pi);
  ok(torus ? S_OK : E_FAIL);
  CATCell wall = body->CreateFace();
  if (torus) ok(wall.SetSurface(torus));
  CATDomain shell = body->CreateShell();
  for (int k = 0; k < 2 && SUCCEEDED(rc); ++k) {
    // The end's frame: its centre, the way out from the axis and +z; each
    // arc runs about the tube from the outside towards +z.
    const double at = k * angle;
    const CATMathVector out(std::cos(at), std::sin(at), 0);
    const CATMathPoint centre(major * out.GetX(), major * out.GetY(), 0);
    const CATMathPlane frame(centre, out, z);
    const std::vector<double>& cut = cuts[k];
    std::vector<CATCell> vertices, arcs;
    for (double t : cut) {
      CATCell v = body->CreateVertex();
      CATCartesianPoint* p = factory.CreateCartesianPoint(centre.GetX() + minor * std::cos(t) * out.GetX(),
                                                          centre.GetY() + minor * std::cos(t) * out.GetY(),
                                                          minor * std::sin(t));
      ok(p ? v.SetPoint(p) : E_FAIL);
      vertices.push_back(v);
    }
    for (std::size_t i = 0; i < cut.size(); ++i) {
      // The last arc closes the rim one turn after the first cut: cuts {0, 2} give arcs 0 to 2 and
      // 2 to 6.283. A single cut gives one full circle whose two ends are the same vertex.
      const double from = cut[i], to = i + 1 < cut.size() ? cut[i + 1] : cut[0] + two_pi;
      CATCell e = body->CreateEdge();
      CATCircle* c = factory.CreateCircle(minor, frame, from, to);
      ok(c ? e.SetCurve(c) : E_FAIL);
      ok(e.AddBoundingCell(vertices[i], CATSideLeft));
      ok(e.AddBoundingCell(vertices[(i + 1) % cut.size()], CATSideRight));
      arcs.push_back(e);
    }
    // The end at angle 0 faces -y (the arcs run anticlockwise about its
    // normal: the face on their left), the one at the angle faces on
    // round the axis (the face on their right, the loop against them).
    CATPlane* plane = k == 0 ? factory.CreatePlane(CATMathPlane(centre, out, z))
                             : factory.CreatePlane(CATMathPlane(centre, z, out));
    CATCell end = body->CreateFace();
    CATDomain loop = body->CreateLoop();
    ok(plane ? end.SetSurface(plane) : E_FAIL);
    ok(end.AddDomain(loop));
    // The wall lies on the other side of each arc from its end.
    CATDomain rim = body->CreateLoop();
    ok(wall.AddDomain(rim));
    // The two sides must stay opposite, since each arc is shared by one end and the wall. The side
    // also decides the order below: left walks the arcs forwards, right walks them backwards.
    const CATSide end_side = k == 0 ? CATSideLeft : CATSideRight;
    const CATSide wall_side = k == 0 ? CATSideRight : CATSideLeft;
    // The torus parameters are lengths as well: the angle round the axis times `major`, and the
    // angle about the tube times `minor`. A major radius of 20 at a quarter turn gives u = 31.416,
    // constant along the whole rim.
    const double u = major * at;
    for (std::size_t n = 0; n < arcs.size() && SUCCEEDED(rc); ++n) {
      // In the loops' order: along the arcs, or back along them.
      const std::size_t i = end_side == CATSideLeft ? n : arcs.size() - 1 - n;
      ok(end.AddBoundingCell(arcs[i], end_side, &loop));
    }
    for (std::size_t n = 0; n < arcs.size() && SUCCEEDED(rc); ++n) {
      const std::size_t i = wall_side == CATSideLeft ? n : arcs.size() - 1 - n;
      // Must repeat the angles the arc was made with. The P-line follows the arc's own direction
      // even where the loop goes backwards; the side already carries the reversal.
      const double from = cut[i], to = i + 1 < cut.size() ? cut[i + 1] : cut[0] + two_pi;
      CATPLine* along = factory.CreatePLine(CATSurParam(u, minor * from), CATSurParam(u, minor * to), torus);
      ok(along ? wall.AddBoundingCell(arcs[i], wall_side, &rim, along) : E_FAIL);
    }
    ok(shell.AddCell(end, CATOrientationPositive, CATSideRight));
  }
  // The wall joins the shell only after both rounds, when it has its two rims.
  ok(shell.AddCell(wall, CATOrientationPositive, CATSideRight));
  if (SUCCEEDED(rc)) rc = close_solid(*body, shell);
  return finished(body, rc, "bent pipe", error);
}

// Builds one volume bounded by several cube shells. One kit serves them all, so cubes that touch
// share cells: a cube at 0 of size 10 and one at 10 of size 5 have the vertex (10, 10, 10) in
// common.
CATBody* caa_built_cubes_volume(CATGeoFactory& factory, const std::vector<Caa_cube_shell>& shells,
                                std::string* error) {
  Caa_polygon_kit kit(factory);
  if (!kit.body) return finished(nullptr, E_FAIL, "cubes volume", error);
  CATCell volume = kit.body->CreateVolume();
  for (const Caa_cube_shell& c : shells) {
    CATDomain shell = kit.body->CreateShell();
    cube_faces(kit, shell, c.at, c.size, c.ring_top);
    // The faces point out of their own cube for inner and outer cubes alike, so `location` alone
    // tells the volume how a shell lies. close_solid is not used because it adds a single shell
    // and passes no location.
    if (SUCCEEDED(kit.rc)) kit.rc = volume.AddDomain(shell, c.location);
  }
  CATDomain lump = kit.body->CreateLump(3);
  HRESULT rc = kit.rc;
  if (SUCCEEDED(rc)) rc = lump.AddCell(volume);
  if (SUCCEEDED(rc)) rc = kit.body->AddDomain(lump);
  if (SUCCEEDED(rc)) rc = kit.body->Completed();
  return finished(kit.body, rc, "cubes volume", error);
}
