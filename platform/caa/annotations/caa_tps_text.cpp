// Text annotations: their values kept as attributes of their features
// (caa_tps_text.h).
#include "platform/caa/annotations/caa_tps_text.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_attributes.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_values.h"

const IID IID_CATTPSNonSemantic = {0xF4A2D395u, 0x3DDC, 0x11D3, {0xA9, 0x29, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};
const IID IID_CATTPSTextType = {0xF4A2D394u, 0x3DDC, 0x11D3, {0xA9, 0x29, 0x00, 0x60, 0x94, 0xB9, 0x9C, 0x4B}};

namespace {

using namespace caa_tps;

constexpr int text_factory_type = 13;

double dot(const CATMathVector& a, const CATMathVector& b) {
  return a.GetX() * b.GetX() + a.GetY() * b.GetY() + a.GetZ() * b.GetZ();
}

bool orthonormal(const CATMathVector& a, const CATMathVector& b) {
  constexpr double tol = 1e-9;
  return std::fabs(dot(a, a) - 1) < tol && std::fabs(dot(b, b) - 1) < tol && std::fabs(dot(a, b)) < tol;
}

bool colour_component(int c) { return c >= 0 && c <= 255; }

}  // namespace

// ---------------------------------------------------------------- the text

HRESULT CATITPSText::GetText(CATUnicodeString& text) { return get_string(this, "TPSText", text); }

HRESULT CATITPSText::GetAnchor(CATISpecObject_var& anchor) { return get_object(this, "TPSAnchor", anchor); }

HRESULT CATITPSText::GetPlane(CATMathPlane& plane) { return get_plane(this, "TPSPlane", plane); }

// ---------------------------------------------------------------- placing

HRESULT CATIDrwAnnotation::GetPosition(double& x, double& y) {
  double px = 0, py = 0;
  if (const HRESULT rc = get_double(this, "TPSPositionX", px); FAILED(rc)) return rc;
  if (const HRESULT rc = get_double(this, "TPSPositionY", py); FAILED(rc)) return rc;
  x = px, y = py;
  return S_OK;
}

HRESULT CATIDrwAnnotation::SetPosition(double x, double y) {
  // The standing leader keeps the point the text was made on.
  if (const HRESULT rc = keep_standing_start(this); FAILED(rc)) return rc;
  if (const HRESULT rc = set_double(this, "TPSPositionX", x); FAILED(rc)) return rc;
  return set_double(this, "TPSPositionY", y);
}

HRESULT CATIDrwAnnotation::GetAngle(double& degrees) { return get_double(this, "TPSAngle", degrees); }
HRESULT CATIDrwAnnotation::SetAngle(double degrees) { return set_double(this, "TPSAngle", degrees); }

// ---------------------------------------------------------------- text properties

namespace {

// A property's value, or its standard one with CAA_S_STANDARD when it
// was never set; the handle's failure as it is.
template <class T, class Get>
HRESULT or_standard(const CATIDrwTextProperties* h, const char* routine, Get get, T& value, const T& standard) {
  return read_through(h, routine, [&] {
    T read = standard;
    const HRESULT rc = get(read);
    if (rc == E_FAIL) {
      value = standard;
      return CAA_S_STANDARD;
    }
    if (SUCCEEDED(rc)) value = read;
    return rc;
  });
}

HRESULT integer_or_standard(const CATIDrwTextProperties* h, const char* routine, const char* name, int& value,
                            int standard) {
  return or_standard<int>(h, routine, [&](int& v) { return get_integer(h, name, v); }, value, standard);
}

HRESULT double_or_standard(const CATIDrwTextProperties* h, const char* routine, const char* name, double& value,
                           double standard) {
  return or_standard<double>(h, routine, [&](double& v) { return get_double(h, name, v); }, value, standard);
}

constexpr int font_styles = 7;
constexpr const char* standard_styles = "0000000";

}  // namespace

HRESULT CATIDrwTextProperties::Refresh(int) { return check(); }

HRESULT CATIDrwTextProperties::SetFontName(const CATUnicodeString& name) {
  return set_string(this, "TPSFontName", name);
}
HRESULT CATIDrwTextProperties::GetFontName(CATUnicodeString& name) {
  return or_standard<CATUnicodeString>(
      this, "CATIDrwTextProperties::GetFontName",
      [&](CATUnicodeString& v) { return get_string(this, "TPSFontName", v); }, name, CATUnicodeString("SSS1"));
}

HRESULT CATIDrwTextProperties::SetFontSize(double size) {
  if (!(size > 0)) return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetFontSize", "a size not above 0");
  return set_double(this, "TPSFontSize", size);
}
HRESULT CATIDrwTextProperties::GetFontSize(double& size) {
  return double_or_standard(this, "CATIDrwTextProperties::GetFontSize", "TPSFontSize", size, 3.5);
}

HRESULT CATIDrwTextProperties::SetAutoFlip(int on) { return set_integer(this, "TPSAutoFlip", on ? 1 : 0); }
HRESULT CATIDrwTextProperties::GetAutoFlip(int& on) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetAutoFlip", "TPSAutoFlip", on, 0);
}

HRESULT CATIDrwTextProperties::SetRatio(double ratio) {
  if (!(ratio > 0)) return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetRatio", "a ratio not above 0");
  return set_double(this, "TPSRatio", ratio);
}
HRESULT CATIDrwTextProperties::GetRatio(double& ratio) {
  return double_or_standard(this, "CATIDrwTextProperties::GetRatio", "TPSRatio", ratio, 1.0);
}

HRESULT CATIDrwTextProperties::SetJustification(int justification) {
  if (justification < 1 || justification > 4)
    return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetJustification", "no such justification");
  return set_integer(this, "TPSJustification", justification);
}
HRESULT CATIDrwTextProperties::GetJustification(int& justification) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetJustification", "TPSJustification", justification, 1);
}

HRESULT CATIDrwTextProperties::SetAnchorPoint(int anchor_point) {
  if (anchor_point < 1 || anchor_point > 19)
    return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetAnchorPoint", "no such anchor point");
  return set_integer(this, "TPSAnchorPoint", anchor_point);
}
HRESULT CATIDrwTextProperties::GetAnchorPoint(int& anchor_point) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetAnchorPoint", "TPSAnchorPoint", anchor_point, 1);
}

HRESULT CATIDrwTextProperties::SetTextColor(int red, int green, int blue, int alpha) {
  if (!colour_component(red) || !colour_component(green) || !colour_component(blue) || !colour_component(alpha))
    return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetTextColor", "a component outside 0 .. 255");
  char text[32];
  std::snprintf(text, sizeof text, "%d %d %d %d", red, green, blue, alpha);
  return set_string(this, "TPSTextColor", CATUnicodeString(text));
}

HRESULT CATIDrwTextProperties::GetTextColor(int& red, int& green, int& blue, int& alpha) {
  CATUnicodeString text;
  const HRESULT rc = read_through(this, "CATIDrwTextProperties::GetTextColor",
                                  [&] { return get_string(this, "TPSTextColor", text); });
  int c[4] = {0, 0, 0, 255};
  if (rc != E_FAIL && FAILED(rc)) return rc;
  if (SUCCEEDED(rc) && std::sscanf(text.ConvertToChar(), "%d %d %d %d", &c[0], &c[1], &c[2], &c[3]) != 4)
    return E_FAIL;
  red = c[0], green = c[1], blue = c[2], alpha = c[3];
  return rc == E_FAIL ? CAA_S_STANDARD : S_OK;
}

HRESULT CATIDrwTextProperties::SetFrameType(int frame_type) {
  if (frame_type < 0) return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetFrameType", "no such frame");
  return set_integer(this, "TPSFrameType", frame_type);
}
HRESULT CATIDrwTextProperties::GetFrameType(int& frame_type) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetFrameType", "TPSFrameType", frame_type, 0);
}

HRESULT CATIDrwTextProperties::SetFontStyle(Caa_font_style style, int on) {
  static const char* const routine = "CATIDrwTextProperties::SetFontStyle";
  if (style < 0 || style >= font_styles) return caa_fail(E_INVALIDARG, routine, "no such font style");
  CATUnicodeString text;
  std::string flags = SUCCEEDED(get_string(this, "TPSFontStyles", text)) && text.GetLengthInByte() == font_styles
                          ? text.utf8()
                          : std::string(standard_styles);
  flags[static_cast<std::size_t>(style)] = on ? '1' : '0';
  return set_string(this, "TPSFontStyles", CATUnicodeString(flags.c_str()));
}

HRESULT CATIDrwTextProperties::GetFontStyle(Caa_font_style style, int& on) {
  if (style < 0 || style >= font_styles)
    return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::GetFontStyle", "no such font style");
  CATUnicodeString text;
  const HRESULT rc = or_standard<CATUnicodeString>(
      this, "CATIDrwTextProperties::GetFontStyle",
      [&](CATUnicodeString& v) { return get_string(this, "TPSFontStyles", v); }, text,
      CATUnicodeString(standard_styles));
  if (FAILED(rc)) return rc;
  if (text.GetLengthInByte() != font_styles) return E_FAIL;
  on = text.utf8()[static_cast<std::size_t>(style)] == '1' ? 1 : 0;
  return rc;
}

HRESULT CATIDrwTextProperties::SetCharSpacing(double spacing) {
  if (!std::isfinite(spacing))
    return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetCharSpacing", "a spacing not finite");
  return set_double(this, "TPSCharSpacing", spacing);
}
HRESULT CATIDrwTextProperties::GetCharSpacing(double& spacing) {
  return double_or_standard(this, "CATIDrwTextProperties::GetCharSpacing", "TPSCharSpacing", spacing, 0.0);
}

HRESULT CATIDrwTextProperties::SetLineSpacing(int mode, double spacing) {
  if (mode < 0 || mode > 3 || !std::isfinite(spacing))
    return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetLineSpacing", "no such mode or a spacing not finite");
  if (const HRESULT rc = set_integer(this, "TPSLineSpacingMode", mode); FAILED(rc)) return rc;
  return set_double(this, "TPSLineSpacing", spacing);
}
HRESULT CATIDrwTextProperties::GetLineSpacing(double& spacing) {
  return double_or_standard(this, "CATIDrwTextProperties::GetLineSpacing", "TPSLineSpacing", spacing, 0.0);
}
HRESULT CATIDrwTextProperties::GetLineSpacingMode(int& mode) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetLineSpacingMode", "TPSLineSpacingMode", mode, 0);
}

HRESULT CATIDrwTextProperties::GetWrappingMode(int& mode) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetWrappingMode", "TPSWrapMode", mode, 0);
}
HRESULT CATIDrwTextProperties::GetWrappingWidth(double& width) {
  return read_through(this, "CATIDrwTextProperties::GetWrappingWidth",
                      [&] { return get_double(this, "TPSWrapWidth", width); });
}

HRESULT CATIDrwTextProperties::SetUnitDisplayMode(int mode) {
  if (mode < 0 || mode > 1)
    return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetUnitDisplayMode", "no such unit display mode");
  return set_integer(this, "TPSUnitDisplay", mode);
}
HRESULT CATIDrwTextProperties::GetUnitDisplayMode(int& mode) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetUnitDisplayMode", "TPSUnitDisplay", mode, 0);
}

HRESULT CATIDrwTextProperties::SetBoxDisplayType(int type) {
  if (type < 0) return caa_fail(E_INVALIDARG, "CATIDrwTextProperties::SetBoxDisplayType", "no such box display type");
  return set_integer(this, "TPSBoxDisplay", type);
}
HRESULT CATIDrwTextProperties::GetBoxDisplayType(int& type) {
  return integer_or_standard(this, "CATIDrwTextProperties::GetBoxDisplayType", "TPSBoxDisplay", type, 0);
}

// ---------------------------------------------------------------- the factory

HRESULT CATTPSInstantiateComponent(int component_type, CATITPSFactoryElementary*& factory) {
  static CATITPSFactoryElementary text_factory;
  factory = component_type == text_factory_type ? &text_factory : nullptr;
  return factory ? S_OK : E_NOINTERFACE;
}

HRESULT CATITPSFactoryElementary::CreateText(const CATBaseUnknown_var& vertex, const CATMathPlane& plane,
                                             const CATUnicodeString& text, CATVar<CATITPSText>& annotation) {
  static const char* const routine = "CATITPSFactoryElementary::CreateText";
  CATVar<CATIBRepAccess> access{vertex};
  CATCell cell;
  if (!access || FAILED(access->GetCell(cell)) || cell.GetDimension() != 0)
    return caa_fail(E_INVALIDARG, routine, "no vertex of a feature's result");
  CATMathPoint point;
  CATISpecObject_var feature = access->GetFeature();
  if (!feature || FAILED(cell.GetPoint(point))) return caa_fail(E_INVALIDARG, routine, "a vertex without its point");
  const CATMathVector first = plane.GetFirstDirection(), second = plane.GetSecondDirection();
  if (!orthonormal(first, second)) return caa_fail(E_INVALIDARG, routine, "a plane of directions not unit and square");
  if (text.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty text");
  Caa_ref document = feature->ref();
  document.kind = caa_kind_document;
  document.tag = 0;
  CATVar<CATITPSDocument> tps = CATVar<CATITPSDocument>::adopt(
      static_cast<CATITPSDocument*>(caa_make_handle(document, "CATITPSDocument")));
  if (!tps) return caa_fail(E_INVALIDARG, routine, "a vertex of no part");
  CATListValCATBaseUnknown_var sets;
  if (const HRESULT rc = tps->GetSets(sets); FAILED(rc)) return rc;
  int made_before = 0;
  for (int i = 1; i <= sets.Size(); ++i) {
    CATListValCATBaseUnknown_var members;
    if (CATVar<CATITPSSet> s{sets[i]}; s && SUCCEEDED(s->GetTPSs(members))) made_before += members.Size();
  }
  CATVar<CATITPSSet> set;
  if (sets.Size() > 0)
    set = CATVar<CATITPSSet>(sets[1]);
  else if (const HRESULT rc = tps->CreateSet(CATUnicodeString("Annotation Set.1"), set); FAILED(rc))
    return rc;
  const std::string name = "Text." + std::to_string(made_before + 1);
  CATVar<CATITPS> made;
  if (const HRESULT rc = set->CreateTPS("CATTPSText", CATUnicodeString(name.c_str()), IID_CATTPSNonSemantic,
                                        IID_CATTPSTextType, made);
      FAILED(rc))
    return rc;
  HRESULT rc = set_object(made.get(), "TPSAnchor", CATBaseUnknown_var(feature.get()));
  if (SUCCEEDED(rc)) rc = set_plane(made.get(), "TPSPlane", plane);
  if (SUCCEEDED(rc)) rc = set_string(made.get(), "TPSText", text);
  // Placed at its anchor, in the plane's coordinates from its origin.
  const CATMathPoint o = plane.GetOrigin();
  const CATMathVector at(point.GetX() - o.GetX(), point.GetY() - o.GetY(), point.GetZ() - o.GetZ());
  if (SUCCEEDED(rc)) rc = set_double(made.get(), "TPSPositionX", dot(at, first));
  if (SUCCEEDED(rc)) rc = set_double(made.get(), "TPSPositionY", dot(at, second));
  if (SUCCEEDED(rc)) rc = set_double(made.get(), "TPSAngle", 0.0);
  if (SUCCEEDED(rc)) rc = set_integer(made.get(), "TPSLeaders", 1);
  if (FAILED(rc)) return caa_fail(rc, routine, "the text's values were not kept");
  annotation = CATVar<CATITPSText>::adopt(new CATITPSText(made->ref(), "CATITPSText"));
  return S_OK;
}
