// Bodies of every kind for the B-rep readers' tests.
#include "tests/support/caa/caa_solids_fixture.h"

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "tests/support/caa/caa_built_fixture.h"
#include "platform/parasolid/api/kernel_booleans.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

// The kernel's metres of the fixture's millimetres.
constexpr double mm = 0.001;

int box_at(double size, const kernel_bodies::Point& origin, double height = 0) {
  std::vector<kernel_bodies::Point> points = kernel_bodies::cube_points(size, origin);
  if (height > 0)
    for (auto& p : points) p[2] = origin[2] + (p[2] - origin[2]) * height / size;
  const kernel_bodies::Made m = kernel_bodies::polyhedron(points, kernel_bodies::cube_faces(), 15201);
  return m.ok() ? m.body : 0;
}

// A plate [0, 10]^2 x [0, 1] with the hole [4, 6]^2 through it, then its
// top face alone.
int sheet_with_hole() {
  const int plate =
      caa_kernel_less(box_at(10 * mm, {0, 0, 0}, 1 * mm), box_at(2 * mm, {4 * mm, 4 * mm, -0.5 * mm}, 2 * mm));
  if (plate == 0) return 0;
  int list = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&plate, &face_class, &list, &count, &ifail);
  std::vector<int> faces(static_cast<std::size_t>(count));
  const int position = 1;
  if (count > 0) GTTGLI(&list, &position, &count, faces.data(), &ifail);
  DELENT(&list, &ifail);
  for (int f : faces) {
    double box[6];
    ENBXFA(&f, box, &ifail);
    if (ifail == 0 && box[2] > 0.5 * mm) continue;  // the top
    PIERCE(&f, &ifail);
    if (ifail != 0) return 0;
  }
  return plate;
}

}  // namespace

int caa_kernel_less(int target, int tool) {
  if (target == 0 || tool == 0) return 0;
  const int type = KERNEL_LIST_TAGS, position = 1, one = 1;
  int tools = 0, n = 0, results = 0, ifail = 0, result = 0;
  CRLIST(&type, &tools, &ifail);
  PTTGLI(&tools, &position, &one, &tool, &ifail);
  SUBBYS(&target, &tools, &n, &results, &ifail);
  if (ifail == 0 && n == 1) GTTGLI(&results, &position, &one, &result, &ifail);
  int drop = 0;
  DELENT(&tools, &drop);
  if (results != 0) DELENT(&results, &drop);
  return ifail == 0 ? result : 0;
}

int caa_in_metres(int body) {
  const double m = 0.001;
  const double matrix[16] = {m, 0, 0, 0, 0, m, 0, 0, 0, 0, m, 0, 0, 0, 0, 1};
  int transform = 0, ifail = 0, drop = 0;
  if (body == 0) return 0;
  CRETFM(matrix, &transform, &ifail);
  if (ifail == 0) APPTRA(&body, &transform, &ifail);
  if (transform != 0) DELENT(&transform, &drop);
  return ifail == 0 ? body : 0;
}

double caa_kernel_distance(const double point[3], int entity, double closest[3]) {
  const double metres[3] = {point[0] / 1000, point[1] / 1000, point[2] / 1000};
  const double distance = kernel_bodies::distance_to(metres, entity, closest);
  for (int k = 0; k < 3; ++k) closest[k] *= 1000;
  return distance < 0 ? distance : distance * 1000;
}

std::vector<Caa_solid> caa_solid_bodies(std::string* error) {
  std::vector<Caa_solid> out;
  const auto add = [&](const char* name, int body) {
    if (body == 0 && error->empty()) *error = std::string("cannot make the ") + name;
    out.push_back({name, body});
  };
  const kernel_bodies::Made cube = kernel_bodies::cube(10 * mm), cylinder = kernel_bodies::cylinder(3 * mm, 5 * mm),
                            torus = kernel_bodies::torus(5 * mm, 1 * mm);
  add("Cube", cube.ok() ? cube.body : 0);
  add("Cylinder", cylinder.ok() ? cylinder.body : 0);
  const double centre[3] = {0, 0, 0}, radius = 4 * mm;
  int sphere = 0, ifail = 0;
  CRSPSO(centre, &radius, &sphere, &ifail);
  add("Sphere", ifail == 0 ? sphere : 0);
  add("Torus", torus.ok() ? torus.body : 0);
  add("Block with void", caa_kernel_less(box_at(10 * mm, {0, 0, 0}), box_at(3 * mm, {3 * mm, 3 * mm, 3 * mm})));
  add("Sheet with hole", sheet_with_hole());
  const double axis[3] = {0, 0, 1}, circle_radius = 2 * mm;
  int circle = 0, wire = 0;
  CRCICU(centre, axis, &circle_radius, &circle, &ifail);
  if (ifail != 0 || kernel_wire_from_curve(circle, 0, nullptr, &wire) != 0) wire = 0;
  add("Closed wire", wire);
  const double xyz[3] = {1 * mm, 2 * mm, 3 * mm};
  int point = 0, minimum = 0;
  if (PK_POINT_create(xyz, &point) != 0 || PK_POINT_make_minimum_body(point, &minimum) != 0) minimum = 0;
  add("Point", minimum);
  if (!error->empty()) out.clear();
  return out;
}

HRESULT caa_build_solids_part(const std::string& file) {
  kernel_session_start(0);
  std::string why;
  const std::vector<Caa_solid> bodies = caa_solid_bodies(&why);
  if (bodies.empty()) return E_FAIL;
  CATDocument* document = nullptr;
  if (HRESULT rc = CATDocumentServices::New("Part", document); FAILED(rc)) return rc;
  HRESULT rc = S_OK;
  {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
    CATISpecObject_var body = part ? CATVar<CATIPrtPart>(part)->GetMainTool() : CATISpecObject_var();
    if (!body) rc = E_FAIL;
    for (const Caa_solid& s : bodies) {
      if (FAILED(rc)) break;
      CATISpecObject_var solid = container->CreateFeature("Solid", CATUnicodeString(s.name.c_str()));
      rc = solid ? CATVar<CATIDescendants>(body)->Append(solid) : E_FAIL;
      CATVar<CATIGeometricalElement> element(solid);
      if (SUCCEEDED(rc)) rc = element ? element->SetResultFromKernel(s.kernel) : E_NOINTERFACE;
    }
    // The bodies built cell by cell, results of features as well.
    CATGeoFactory_var factory(container->GetGeometricContainer());
    std::string failure;
    const std::vector<Caa_built_body> built =
        SUCCEEDED(rc) && factory ? caa_built_bodies(*factory.get(), &failure) : std::vector<Caa_built_body>();
    if (SUCCEEDED(rc) && built.empty()) rc = E_FAIL;
    for (const Caa_built_body& b : built) {
      if (FAILED(rc)) break;
      CATISpecObject_var solid = container->CreateFeature("Solid", CATUnicodeString(b.name.c_str()));
      rc = solid ? CATVar<CATIDescendants>(body)->Append(solid) : E_FAIL;
      CATVar<CATIGeometricalElement> element(solid);
      if (SUCCEEDED(rc)) rc = element ? element->SetResult(b.body) : E_NOINTERFACE;
    }
    // A right-handed and a left-handed axis system.
    CATVar<CATIMf3DAxisSystemFactory> axes{CATBaseUnknown_var(document)};
    if (SUCCEEDED(rc) && !axes) rc = E_NOINTERFACE;
    for (int left = 0; left < 2 && SUCCEEDED(rc); ++left) {
      CATISpecObject_var system;
      rc = axes->CreateAxisSystem(CATMathAxis(CATMathPoint(20, 10 * left, 0), CATMathVector(1, 0, 0),
                                              CATMathVector(0, 1, 0), CATMathVector(0, 0, left ? -1 : 1)),
                                  system);
    }
    if (SUCCEEDED(rc) && part->Update() != 0) rc = E_FAIL;
    if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(file));
  }
  document->Release();
  return rc;
}
