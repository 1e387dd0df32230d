#pragma once
// The detail a note object shows as a ditto (representation kind 2): a 2D
// object of its own holding a view with texts and area fills, and a sketch
// of its 2D geometry.
//
// The ditto is a feature of type word "DftDitto" under the note object's
// feature (made by CATITPSNoaDetail::CreateDitto); it answers
// CATIDftDitto, CATIDftView and CATIDftAnnotation (its orientation).  Its
// components are its child features: texts of type word "DftText"
// (CATIDftText, with their place through CATIDrwAnnotation and their text
// properties through CATIDrwTextProperties), area fills of type word
// "DftAreaFill" (CATIDrwAreaFill) and at most one sketch (type word
// "Sketch", a sketch of the part's as caa_sketch.h keeps them).  The values
// are attributes of those features.  Setters and getters answer as those
// of caa_tps_drafting.h.

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/core/caa_string.h"

class CATIDftText;
class CATIDrwAreaFill;

// The detail of a note object (kind 80).
class CATITPSNoaDetail : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSNoaDetail"; }
  // The ditto (CATIDftDitto): E_FAIL, empty, without one.
  HRESULT GetDitto(CATBaseUnknown_var& ditto);
  // Whether the note is placed associatively (its middle on its anchor):
  // false until set.
  HRESULT GetAssociativity(CATBoolean& on);
  HRESULT SetAssociativity(CATBoolean on);
  // The layer's own: the note object's ditto, of the 2D axis matrix given
  // (two directions and an origin, six numbers): S_OK; E_FAIL when it has
  // one; E_INVALIDARG for a value not finite.
  HRESULT CreateDitto(const double axis[6], CATBaseUnknown_var& ditto);
};

class CATIDftDitto : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDftDitto"; }
  HRESULT GetAxisMatrix(double axis[6]);
  // Its view (CATIDftView, the ditto itself).
  HRESULT GetView(CATBaseUnknown_var& view);
  // The sketch of the detail's 2D geometry (CATISketch, a sketch feature
  // under the ditto, caa_sketch.h): S_OK; E_FAIL, empty, without one.
  HRESULT GetSketch(CATBaseUnknown_var& sketch);
  // The layer's own: the ditto's sketch, in the plane of its 2D axis
  // matrix (the origin and the two directions at z 0), made by the part's
  // sketch factory and put under the ditto: S_OK; E_FAIL when it has one
  // or the part has no body to make it in; CAA_E_LOCKED for a read-only
  // document.
  HRESULT CreateSketch(CATBaseUnknown_var& sketch);
};

// The orientation of a ditto: its angle in degrees for an orientation
// reference (0 the sheet, 1 the view, 2 the element itself; the layer
// turns neither sheets nor views, so the three give the one angle kept),
// 0 with CAA_S_STANDARD until it is set; E_INVALIDARG for another
// reference or an angle not finite.
class CATIDftAnnotation : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDftAnnotation"; }
  HRESULT GetOrientationAngle(int reference, double& angle);
  HRESULT SetOrientationAngle(double angle);
};

class CATIDftView : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDftView"; }
  // Its components that answer the interface, in order, appended.
  HRESULT GetComponents(const char* interface_name, CATListValCATBaseUnknown_var& components);
  // The layer's own: a new text last among its components, at (x, y) in
  // the view at the angle, wrapped (flag) at the width: E_INVALIDARG for
  // a value not finite or a wrapped text without a width above 0.
  HRESULT AddText(const CATUnicodeString& text, double x, double y, double angle, int wrapped, double width,
                  CATBaseUnknown_var& made);
  // A new area fill of the pattern (the host's number, 0 a solid fill).
  HRESULT AddAreaFill(int pattern, CATBaseUnknown_var& made);
};

class CATIDftText : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDftText"; }
  HRESULT GetString(CATUnicodeString& text);
  HRESULT GetWrappingWidth(double& width);
  HRESULT GetWrappingFlag(int& wrapped);
};

class CATIDrwAreaFill : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwAreaFill"; }
  HRESULT GetPattern(int& pattern);
};
