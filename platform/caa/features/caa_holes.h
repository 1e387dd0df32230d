#pragma once
// Hole features of a part ("Hole", made by the part factory,
// CATIPrtFactory::CreateHole, put last under the part's current body): a
// drill of the diameter from the origin along the direction (made unit)
// down to the depth, of a type: 0 simple, 1 tapered, 2 counterbored, 3
// countersunk, 4 counterdrilled.  Its bottom is flat (0) or a V (1) of an
// angle (degrees).  The kind's values: tapered, the taper angle;
// counterbored, the counterbore's diameter and depth; countersunk, the
// countersink's angle and depth; counterdrilled, the counterdrill's angle,
// diameter and depth.  A threaded hole keeps its thread's depth, diameter
// and pitch.  The hole is its own bottom limit (ours): CATIPrtSimpleLimit
// gives an offset limit, CATIPrtLimit its depth, CATIHoleLimit its bottom
// angle.
//
// Its update takes the hole from the body's solid so far: the drill of
// the diameter down to the depth (a tapered hole's drill a cone from the
// top diameter, the diameter plus twice the depth times the tangent of
// half the taper angle, at the origin down to the diameter at the depth),
// the kind's wider piece at the top (a counterbore of its diameter and
// depth; a countersink's cone from the diameter plus twice its depth times
// the tangent of half its angle down to the diameter at its depth; a
// counterdrill of its diameter and depth with a cone of its angle below it
// down to the diameter) and, for a V bottom, a cone of the bottom angle
// below the depth closing to a point on the axis.  A kind's values not set
// (the factory leaves them 0), a counterbore or counterdrill no wider than
// the diameter, or a type above 4 fails the update.
//
// The arguments are kept in the document as an operation of kind hole:
//   <tag> operation l1 <the hole> t:hole i4 <type> <anchor> <bottom type>
//         <threaded> r15 <origin> <direction> <diameter> <depth> <bottom
//         angle> <the kind's three values> <thread depth> <diameter> <pitch>
// (a type above 4, from a later release, is kept and read as it is).

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"

// The arguments of a hole (answered by "Hole").  Each change leaves the
// hole to be updated; E_INVALIDARG for a value that is not finite or out of
// range, CAA_E_LOCKED when read only.
class CATINewHole : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATINewHole"; }
  HRESULT GetHoleType(int& type);
  HRESULT GetAnchorType(int& anchor);
  HRESULT GetBottomType(int& bottom);
  HRESULT GetDiameter(double& diameter);
  HRESULT GetOrigin(CATMathPoint& origin);
  HRESULT GetDirection(CATMathVector& direction);
  // The threaded flag (0 or 1) and the thread's values.
  HRESULT GetThread(int& threaded, double& depth, double& diameter, double& pitch);
  // The bottom limit: the hole itself (a new reference).
  CATISpecObject_var GetBottomLimit();
  // Anchor 0 or 1; bottom 0 (flat) or 1 (V, an angle above 0 and below
  // 180); the kind's values (lengths above 0, angles above 0 and below
  // 180; values the kind has not are kept as given); the thread (values at
  // or above 0).
  HRESULT SetAnchorType(int anchor);
  HRESULT SetBottom(int bottom, double angle);
  HRESULT SetKindValues(double first, double second, double third);
  HRESULT SetThread(int threaded, double depth, double diameter, double pitch);
};

// A limit of a feature: a hole's bottom (the hole itself), or a pad's or
// pocket's end or start limit (CATIPrism::GetEndLimit, GetStartLimit: the
// prism's own handle with the limit's number, ours; it answers, beside
// these two, what the prism answers as a feature, under the prism's name
// and type).  Its extent type is the feature's limit type: 0 an offset, 1
// up to the next face, 2 up to the last, 3 up to a plane, 4 up to a
// surface, 5 up through the next (a hole's is 0); its limiting element is
// the plane or surface of types 3 and 4 (none for the layer's types 0 and
// 1); its kernel limit type is what the sweep is limited by: 0 an offset
// from the profile, 1 until the limiting element, 2 the next cut along the
// axis, 3 the last cut along it, 4 through the next.
class CATIPrtSimpleLimit : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIPrtSimpleLimit"; }
  HRESULT GetExtentType(int& type);
  // The limiting element, or null.
  CATISpecObject_var GetInit();
  HRESULT GetLimitType(int& type);
};
// A limit with its offset: a hole's depth, a prism limit's offset.
class CATIPrtLimit : public CATIPrtSimpleLimit {
 public:
  using CATIPrtSimpleLimit::CATIPrtSimpleLimit;
  static const char* interface_name() { return "CATIPrtLimit"; }
  HRESULT GetValue(double& value);
};
// The hole's bottom limit: the V bottom's angle (degrees; 0 when flat).
class CATIHoleLimit : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIHoleLimit"; }
  HRESULT GetBottomAngle(double& angle);
};

// The values of each kind (answered by holes of that type).
class CATITaperedHole : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITaperedHole"; }
  HRESULT GetTaperAngle(double& angle);
};
class CATICounterBoredHole : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATICounterBoredHole"; }
  HRESULT GetCounterbore(double& diameter, double& depth);
};
class CATICounterSunkHole : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATICounterSunkHole"; }
  HRESULT GetCountersink(double& angle, double& depth);
};
class CATICounterDrilledHole : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATICounterDrilledHole"; }
  HRESULT GetCounterdrill(double& angle, double& diameter, double& depth);
};
