// The transformed copy of a geometry feature placed by a point, a plane
// and a line and stretched by three ratios (caa_gsm.h,
// CATIGSMFactory::CreateTransformedCopy).
#include <cmath>
#include <memory>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/geometry/caa_body.h"

namespace {

bool of_document(const CATISpecObject_var& f, const Caa_ref& factory, const char* type) {
  return f && SUCCEEDED(f->check()) && f->ref().kind == caa_kind_feature && f->ref().session == factory.session &&
         f->ref().document == factory.document && f->GetType().utf8() == type;
}

// The position of a point feature (the middle of its result's box).
bool position_of(const CATISpecObject_var& point, const Caa_ref& factory, CATMathVector& at) {
  if (!of_document(point, factory, "GSMPoint")) return false;
  CATVar<CATIGeometricalElement> element(point);
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  double box[6];
  if (!body || FAILED(body->GetBox(box))) return false;
  at = CATMathVector((box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2);
  return true;
}

// The unit direction of a line feature from its first point to its second.
bool direction_of(const CATISpecObject_var& line, const Caa_ref& factory, CATMathVector& direction) {
  if (!of_document(line, factory, "GSMLine")) return false;
  CATVar<CATIGSMLinePtPt> ends(line);
  CATISpecObject_var start, end;
  CATMathVector a, b;
  if (!ends || FAILED(ends->GetPoints(start, end)) || !position_of(start, factory, a) || !position_of(end, factory, b))
    return false;
  direction = b + (-1.0) * a;
  return direction.Normalize();
}

// The unit normal of a plane feature (its result's face).
bool normal_of(const CATISpecObject_var& plane, const Caa_ref& factory, CATMathVector& normal) {
  if (!of_document(plane, factory, "GSMPlane")) return false;
  CATVar<CATIGeometricalElement> element(plane);
  std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  std::vector<CATCell> faces;
  if (body) body->GetAllCells(faces, 2);
  CATMathPlane face;
  if (faces.empty() || FAILED(faces[0].GetPlane(face))) return false;
  normal = face.GetNormal();
  return normal.Normalize();
}

// The value of a length or real parameter of the document.
bool ratio_of(const CATICkeParm_var& p, const Caa_ref& factory, double& value) {
  if (!p || FAILED(p->check()) || p->ref().kind != caa_kind_knowledge || p->ref().session != factory.session ||
      p->ref().document != factory.document)
    return false;
  const std::string kind = p->Type().Name().utf8();
  if (kind != "Length" && kind != "Real") return false;
  value = p->Value();
  return std::isfinite(value);
}

}  // namespace

CATISpecObject_var CATIGSMFactory::CreateTransformedCopy(const CATISpecObject_var& element,
                                                         const CATISpecObject_var& point,
                                                         const CATISpecObject_var& plane,
                                                         const CATISpecObject_var& line,
                                                         const CATICkeParm_var& x_ratio,
                                                         const CATICkeParm_var& y_ratio,
                                                         const CATICkeParm_var& z_ratio) {
  static const char* const routine = "CATIGSMFactory::CreateTransformedCopy";
  HRESULT rc = S_OK;
  if (!caa_construction_part(this, routine, true, rc)) return CATISpecObject_var();
  CATMathVector origin, first, third;
  if (!position_of(point, ref(), origin))
    return caa_fail(E_INVALIDARG, routine, "a point of this part"), CATISpecObject_var();
  if (!direction_of(line, ref(), first))
    return caa_fail(E_INVALIDARG, routine, "a line of this part"), CATISpecObject_var();
  if (!normal_of(plane, ref(), third))
    return caa_fail(E_INVALIDARG, routine, "a plane of this part"), CATISpecObject_var();
  if (std::fabs(first * third) > 1e-6)
    return caa_fail(E_INVALIDARG, routine, "a line not lying in the plane"), CATISpecObject_var();
  first = first + (-(first * third)) * third;
  if (!first.Normalize()) return caa_fail(E_INVALIDARG, routine, "a line along the plane's normal"), CATISpecObject_var();
  const CATMathVector second = third ^ first;
  double r[3];
  if (!ratio_of(x_ratio, ref(), r[0]) || !ratio_of(y_ratio, ref(), r[1]) || !ratio_of(z_ratio, ref(), r[2]))
    return caa_fail(E_INVALIDARG, routine, "ratios that are length or real parameters of this part"),
           CATISpecObject_var();
  const double size = std::fabs(r[0]);
  if (!(size > 0) || std::fabs(std::fabs(r[1]) - size) > 1e-12 * size || std::fabs(std::fabs(r[2]) - size) > 1e-12 * size)
    return caa_fail(E_INVALIDARG, routine, "ratios of one size above 0"), CATISpecObject_var();
  // Columns: the frame's axes scaled by their ratios; the origin moves.
  const CATMathVector axes[3] = {r[0] * first, r[1] * second, r[2] * third};
  double coef[12];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      double c[3];
      axes[column].GetCoord(c);
      coef[row * 3 + column] = c[row];
    }
  origin.GetCoord(coef + 9);
  CATMathTransformation move;
  if (!move.SetCoef(coef)) return caa_fail(E_INVALIDARG, routine, "the frame gives no move"), CATISpecObject_var();
  return CreateTransformation(element, move);
}
