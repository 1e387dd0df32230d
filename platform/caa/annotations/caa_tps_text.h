#pragma once
// Text annotations of the CATIA V5 layer's part documents: a text on a
// vertex of a feature's result, in a plane, placed in that plane, with its
// leaders and its text properties.
//
// An annotation of type word "CATTPSText" answers CATITPSText; every
// annotation answers CATIDrwAnnotation, CATIDrwEltWithLeader and
// CATIDrwTextProperties (a text has its values from the factory).  Its
// values are attributes of its feature (CATISpecAttrAccess, saved with the
// document): "TPSAnchor" (the feature whose vertex it is on), "TPSPlane"
// (the plane's origin and two directions, nine reals), "TPSText",
// "TPSPosition" (two reals), "TPSAngle", "TPSLeaders", "TPSFontName",
// "TPSFontSize", "TPSAutoFlip", "TPSRatio", "TPSJustification",
// "TPSAnchorPoint", "TPSTextColor" (red, green, blue and alpha in one
// text) and
// "TPSFrameType", "TPSFontStyles" (seven flags in one text),
// "TPSCharSpacing", "TPSLineSpacing", "TPSLineSpacingMode",
// "TPSUnitDisplay" and "TPSBoxDisplay".  Every setter answers S_OK,
// CAA_E_LOCKED for a read-only document or the handle's failure; every
// getter S_OK (the value untouched when it has none yet: E_FAIL; the text
// properties' standard value and CAA_S_STANDARD) or the handle's failure.

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_leaders.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"

// The text, the anchor and the plane of a text annotation.
class CATITPSText : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATITPSText"; }
  HRESULT GetText(CATUnicodeString& text);
  HRESULT GetAnchor(CATISpecObject_var& anchor);
  HRESULT GetPlane(CATMathPlane& plane);
};

// The place of an annotation in its plane: the position is the text's
// point in the plane's coordinates from its origin O ((Q - O) . first,
// (Q - O) . second for the 3D point Q), first that of the anchor; the
// angle in degrees, first 0.
class CATIDrwAnnotation : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwAnnotation"; }
  HRESULT GetPosition(double& x, double& y);
  HRESULT SetPosition(double x, double y);
  HRESULT GetAngle(double& degrees);
  HRESULT SetAngle(double degrees);
};

// The font styles of a text (CATIDrwTextProperties::GetFontStyle).
enum Caa_font_style {
  caa_font_bold = 0,
  caa_font_italic,
  caa_font_underline,
  caa_font_overline,
  caa_font_strikethru,
  caa_font_superscript,
  caa_font_subscript,
};

// The text properties of an annotation.  Justification 1 left, 2 centre,
// 3 right, 4 justified; anchor point 1 .. 19 (the host's: 1 .. 9 top-left
// to bottom-right by columns, 11 .. 19 the cap, half and base lines);
// frame type 0 none, else the host's frame number; colour components 0 ..
// 255 (E_INVALIDARG otherwise, as for a size or ratio not above 0).  A
// property never set reads its standard value with CAA_S_STANDARD: font
// "SSS1", size 3.5, ratio 1, no flip, justification 1, anchor point 1,
// colour 0 0 0 255, no frame, no style, char and line spacing 0 of line
// spacing mode 0, wrapping off (the wrapping width has no standard: E_FAIL
// before it is set), unit display mode 0 and box display type 0.
class CATIDrwTextProperties : public CATBaseUnknown {
 public:
  using CATBaseUnknown::CATBaseUnknown;
  static const char* interface_name() { return "CATIDrwTextProperties"; }
  // The values set are applied as they are set: the handle's check only.
  HRESULT Refresh(int options);
  HRESULT SetFontName(const CATUnicodeString& name);
  HRESULT GetFontName(CATUnicodeString& name);
  HRESULT SetFontSize(double size);
  HRESULT GetFontSize(double& size);
  HRESULT SetAutoFlip(int on);
  HRESULT GetAutoFlip(int& on);
  HRESULT SetRatio(double ratio);
  HRESULT GetRatio(double& ratio);
  HRESULT SetJustification(int justification);
  HRESULT GetJustification(int& justification);
  HRESULT SetAnchorPoint(int anchor_point);
  HRESULT GetAnchorPoint(int& anchor_point);
  HRESULT SetTextColor(int red, int green, int blue, int alpha);
  HRESULT GetTextColor(int& red, int& green, int& blue, int& alpha);
  HRESULT SetFrameType(int frame_type);
  HRESULT GetFrameType(int& frame_type);
  // One font style, on (1) or off (0); E_INVALIDARG for no such style.
  HRESULT SetFontStyle(Caa_font_style style, int on);
  HRESULT GetFontStyle(Caa_font_style style, int& on);
  // The space added between characters (E_INVALIDARG when not finite).
  HRESULT SetCharSpacing(double spacing);
  HRESULT GetCharSpacing(double& spacing);
  // The line spacing and its mode (the host's 0 .. 3; E_INVALIDARG for
  // another or a spacing not finite).
  HRESULT SetLineSpacing(int mode, double spacing);
  HRESULT GetLineSpacing(double& spacing);
  HRESULT GetLineSpacingMode(int& mode);
  // The text's wrapping as CATIDrwText keeps it (caa_tps_strings.h).
  HRESULT GetWrappingMode(int& mode);
  HRESULT GetWrappingWidth(double& width);
  // Whether units are shown (0 or 1) and the text box display type (the
  // host's number from 0); E_INVALIDARG outside.
  HRESULT SetUnitDisplayMode(int mode);
  HRESULT GetUnitDisplayMode(int& mode);
  HRESULT SetBoxDisplayType(int type);
  HRESULT GetBoxDisplayType(int& type);
  // The symbol of the characters selected by CATIDrwSubString
  // (caa_tps_strings.h) of a 3D text or of a drawing text: -1 for none (of
  // several characters, the first's); E_FAIL without a selection;
  // E_INVALIDARG below -1.
  HRESULT GetSymbol(int& symbol);
  HRESULT SetSymbol(int symbol);
};

// The 3D annotation factory of the host's component type 13.
class CATITPSFactoryElementary {
 public:
  // A text annotation on the vertex (a CATIBRepAccess of a vertex of a
  // feature's result) in the plane, last in the first annotation set of
  // the vertex's part ("Annotation Set.1" made when it has none), named
  // "Text.<n>" by its place among the part's texts: S_OK; E_INVALIDARG for
  // no vertex, a plane whose directions are not unit and square or an
  // empty text; the failures of CATITPSSet::CreateTPS.
  HRESULT CreateText(const CATBaseUnknown_var& vertex, const CATMathPlane& plane, const CATUnicodeString& text,
                     CATVar<CATITPSText>& annotation);
};

// The factory of the component type (13): S_OK; E_NOINTERFACE for
// another type (null).
HRESULT CATTPSInstantiateComponent(int component_type, CATITPSFactoryElementary*& factory);

// The identifiers of the text annotation's kind (non-semantic, text).
extern const IID IID_CATTPSNonSemantic;
extern const IID IID_CATTPSTextType;
