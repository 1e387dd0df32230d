#include "tests/support/caa/caa_geometry_fixture.h"

#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_operators.h"

namespace {

constexpr double pi = 3.141592653589793;

HRESULT fill(CATGeoFactory& f) {
  std::vector<bool> made;
  auto keep = [&made](const void* object) { made.push_back(object != nullptr); };
  const CATMathPlane plane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  const CATMathAxis axis(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0),
                         CATMathVector(0, 0, 1));
  // Curves.
  keep(f.CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(10, 0, 0)));
  keep(f.CreateCircle(5, plane, 0, pi));
  keep(f.CreateEllipse(4, 3, plane, 0, pi / 2));
  keep(f.CreateParabola(1, plane, -2, 2));
  keep(f.CreateHyperbola(2, 1, plane, -1, 1));
  CATKnotVector k;
  const double knots[] = {0, 1, 2};
  const int mults[] = {4, 1, 4};
  k.SetNonUniformKnotVector(3, 0, 3, knots, mults);
  CATMathSetOfPoints poles(5);
  for (int i = 0; i < 5; ++i) poles.SetPoint(CATMathPoint(2.5 * i, i % 2 ? 2 : 0, 0), i);
  CATNurbsCurve* nurbs_curve = f.CreateNurbsCurve(k, 0, poles, nullptr);
  keep(nurbs_curve);
  CATPlane* support = f.CreatePlane(plane);
  CATCylinder* cylinder = f.CreateCylinder(axis, 5, 0, 10, 0, 2 * pi);
  keep(support);
  keep(cylinder);
  keep(f.CreatePLine(CATSurParam(0, 0), CATSurParam(3, 4), support));
  keep(f.CreatePCircle(2, CATSurParam(5, 5), 0, pi, cylinder));
  keep(f.CreatePEllipse(3, 2, CATSurParam(5, 5), 0, 0, pi, support));
  keep(f.CreatePParabola(1, CATSurParam(5, 5), 0, -1, 1, support));
  keep(f.CreatePHyperbola(2, 1, CATSurParam(5, 5), 0, -1, 1, support));
  const std::vector<CATMathPoint2D> uv = {CATMathPoint2D(0, 0), CATMathPoint2D(2, 3), CATMathPoint2D(4, 1)};
  CATKnotVector k2;
  const double knots2[] = {0, 1};
  const int mults2[] = {3, 3};
  k2.SetNonUniformKnotVector(2, 0, 2, knots2, mults2);
  keep(f.CreatePNurbs(k2, 0, uv, nullptr, support));
  keep(f.CreatePSpline(uv, {0, 1, 2.5}, cylinder));
  CATLine* a = f.CreateLine(CATMathPoint(0, 5, 0), CATMathPoint(10, 5, 0));
  CATLine* b = f.CreateLine(CATMathPoint(10, 5, 0.0005), CATMathPoint(0, 5, 0.0005));
  CATLine* c = f.CreateLine(CATMathPoint(0, 6, 0), CATMathPoint(10, 6, 0));
  CATLine* d = f.CreateLine(CATMathPoint(0, 6, 0.0005), CATMathPoint(10, 6, 0.0005));
  keep(f.CreateMergedCurve({a, b}));
  keep(f.CreateSimCurve({c, d}));
  // Surfaces.
  keep(f.CreateCone(axis, 3, pi / 3, 0, 2 * pi, 0, 5));
  keep(f.CreateSphere(axis, 4));
  keep(f.CreateTorus(axis, 6, 0, 2 * pi, 2, 0, 2 * pi));
  CATKnotVector ku, kv;
  ku.SetUniformKnotVector(2, 0, 1, 0, 1);
  kv.SetUniformKnotVector(1, 0, 1, 0, 1);
  CATMathGridOfPoints grid(3, 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) grid.SetPoint(CATMathPoint(5 * i, 5 * j, i == 1 ? 2 : 0), i, j);
  CATNurbsSurface* nurbs = f.CreateNurbsSurface(ku, kv, 0, grid, nullptr);
  keep(nurbs);
  for (int kind = CatFilletKind; kind <= CatDirectionalKind; ++kind)
    keep(f.CreateDerivedSurface(static_cast<CATDerivedKind>(kind), nurbs, ku, kv, 0, grid, nullptr));
  keep(f.CreateRevolutionSurface(nurbs_curve, axis, 0, pi));
  keep(f.CreateTabulatedCylinder(nurbs_curve, CATMathDirection(0, 0, 1), 0, 5));
  keep(f.CreateOffsetSurface(cylinder, 1));
  for (bool ok : made)
    if (!ok) return E_FAIL;
  return a && b && c && d ? S_OK : E_FAIL;
}

}  // namespace

HRESULT caa_build_geometry_part(const std::string& file) {
  CATDocument* document = nullptr;
  if (HRESULT rc = CATDocumentServices::New("Part", document); FAILED(rc)) return rc;
  HRESULT rc = S_OK;
  {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATGeoFactory_var factory = container ? CATGeoFactory_var(container->GetGeometricContainer()) : CATGeoFactory_var();
    rc = factory ? fill(*factory.get()) : E_NOINTERFACE;
    if (SUCCEEDED(rc)) rc = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(file));
  }
  document->Release();
  return rc;
}
