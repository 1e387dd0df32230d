#pragma once
// Construction geometry of a part document of the CATIA V5 layer: the
// shape-design factory's points, lines, planes and transformed copies
// (CATIGSMFactory) and the
// isolated datums made from bodies (CATIDatumFactory), both answered by a
// part document.  Each result is a body of the kernel kept as the
// feature's result (CATIGeometricalElement): a point body, a wire of one
// bounded line, a sheet of one square face on a plane.  Coordinates in millimetres.
//
// The shape-design factory makes its features without a father (the
// caller puts them under a set, CATIDescendants); they are named
// "Point.<n>" and "Line.<n>", n one above the document's features of that
// type.  A point made of three length parameters takes their values when
// it is made.

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_spec.h"

class CATBody;

// The side of the square that stands for a plane (mm; ours).
constexpr double caa_plane_side = 100;

class CATIGSMFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIGSMFactory"; }
  // A point ("GSMPoint") at the coordinates, or at the values of three
  // length parameters of this document; null (with a CATError) for a
  // position that is not finite or beyond the model size (CAA_E_OUTSIDE),
  // parameters of another kind or document, or a read-only document.
  CATISpecObject_var CreatePoint(const double xyz[3]);
  CATISpecObject_var CreatePoint(const CATICkeParm_var& x, const CATICkeParm_var& y, const CATICkeParm_var& z);
  // The line ("GSMLine") from one point feature of this document to
  // another; null (with a CATError) for features that are no points, or
  // points that coincide.
  CATISpecObject_var CreateLine(const CATISpecObject_var& start, const CATISpecObject_var& end);
  // The plane ("GSMPlane") through the origin with the normal first x
  // second: its result a sheet of one square face of side caa_plane_side
  // centred at the origin, its sides along the first direction and the
  // normal x first (the plane's shown extent; ours).  Null (with a
  // CATError) for directions that span no plane or an origin beyond the
  // model size.
  CATISpecObject_var CreatePlane(const double origin[3], const double first[3], const double second[3]);
  // A copy of a geometry feature of this document with a result, moved
  // by the transformation (a rotation or reflection, scaled by a factor
  // above 0, and a translation): a feature of the element's type named as
  // a new one of that type; null (with a CATError) for an element without
  // a result or another document's, or a transformation of another form.
  CATISpecObject_var CreateTransformation(const CATISpecObject_var& element, const CATMathTransformation& transformation);
};

class CATIDatumFactory : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDatumFactory"; }
  // An isolated datum of the kind ("GSMPoint", "GSMCurve", "GSMSurface" or
  // "GSMPlane") holding a copy of the body (one of this document's) as its
  // result, put last under the part's feature in work (its main body when
  // none is set), named "<kind without GSM>.<n>": S_OK; E_INVALIDARG for a
  // null body or another kind; CAA_E_FOREIGN for another document's body;
  // E_FAIL when the part has no feature in work; CAA_E_LOCKED.
  HRESULT InstanciateDatum(CATBody* body, const char* kind, CATISpecObject_var& datum);
};
