// Annotation views, the sets' switches and properties, the placing and
// screen facing of annotations (caa_tps_views.h).
#include "platform/caa/annotations/caa_tps_views.h"

#include <algorithm>
#include <cmath>

#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/core/caa_system.h"

using namespace caa_tps;


namespace {

constexpr const char* assembly_property = "AssemblySet";

double dot(const CATMathVector& a, const CATMathVector& b) {
  return a.GetX() * b.GetX() + a.GetY() * b.GetY() + a.GetZ() * b.GetZ();
}

// The set a feature is under (its father), or 0.
int set_of(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  if (!o || o->properties[fe_father].ints.empty()) return 0;
  const int father = o->properties[fe_father].ints[0];
  return is_set(store, father) ? father : 0;
}

bool is_view(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && view_type(o->properties[fe_type].text);
}

constexpr const char* view_annotations = "TPSViewAnnotations";

}  // namespace

namespace caa_tps {

bool orthonormal(const CATMathPlane& plane) {
  constexpr double tol = 1e-9;
  const CATMathVector a = plane.GetFirstDirection(), b = plane.GetSecondDirection();
  return std::fabs(dot(a, a) - 1) < tol && std::fabs(dot(b, b) - 1) < tol && std::fabs(dot(a, b)) < tol;
}

std::vector<int> object_tags(const CATBaseUnknown* h, const char* name) {
  std::vector<CATISpecObject_var> objects;
  std::vector<int> tags;
  if (SUCCEEDED(get_objects(h, name, objects)))
    for (const auto& o : objects)
      if (o) tags.push_back(o->ref().tag);
  return tags;
}

HRESULT get_flag(const CATBaseUnknown* h, const char* routine, const char* name, CATBoolean& on) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  on = get_integer_or(h, name, 0) ? TRUE_CAA : FALSE_CAA;
  return S_OK;
}

HRESULT set_flag(const CATBaseUnknown* h, const char* routine, const char* name, CATBoolean on) {
  if (const HRESULT rc = changeable(h, routine); FAILED(rc)) return rc;
  return set_integer(h, name, on ? 1 : 0);
}

int father_of(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && !o->properties[fe_father].ints.empty() ? o->properties[fe_father].ints[0] : 0;
}

bool same_document(const Caa_ref& a, const Caa_ref& b) {
  return a.session == b.session && a.document == b.document && a.kind == caa_kind_feature;
}

bool finite(const CATMathPoint& p) { return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()); }

}  // namespace caa_tps

// ---------------------------------------------------------------- layer hooks

bool caa_tps_view_answers(const Store& store, int tag, const std::string& n) {
  if (n == "CATITPSSetActivation" || n == "CATIProperty") return is_set(store, tag);
  if (n == "CATITPSView") return is_view(store, tag);
  if (n == "CATITPSPlacement" || n == "CATITPSParallelOnScreen") return row_of(store, tag) != nullptr;
  if (n == "CATIDrwAnnotationComponent") return row_of(store, tag) && has_attribute(store, tag, "TPSCorners");
  return false;
}

CATBaseUnknown* caa_tps_view_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATITPSSetActivation") return new CATITPSSetActivation(ref, "CATITPSSetActivation");
  if (n == "CATIProperty") return new CATIProperty(ref, "CATIProperty");
  if (n == "CATITPSView") return new CATITPSView(ref, "CATITPSView");
  if (n == "CATITPSPlacement") return new CATITPSPlacement(ref, "CATITPSPlacement");
  if (n == "CATITPSParallelOnScreen") return new CATITPSParallelOnScreen(ref, "CATITPSParallelOnScreen");
  if (n == "CATIDrwAnnotationComponent") return new CATIDrwAnnotationComponent(ref, "CATIDrwAnnotationComponent");
  return nullptr;
}

// ---------------------------------------------------------------- sets

HRESULT CATIProperty::GetValue(const char* name, CORBAAny& value) {
  static const char* const routine = "CATIProperty::GetValue";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  if (!name || std::string(name) != assembly_property) return caa_fail(CAA_E_NOT_FOUND, routine, "no such property");
  value = CORBAAny(static_cast<short>(get_integer_or(this, assembly_property, 0)));
  return S_OK;
}

HRESULT CATIProperty::SetValue(const char* name, const CORBAAny& value) {
  static const char* const routine = "CATIProperty::SetValue";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!name || std::string(name) != assembly_property) return caa_fail(CAA_E_NOT_FOUND, routine, "no such property");
  short v = 0;
  if (!(value >>= v)) return caa_fail(E_INVALIDARG, routine, "an empty value");
  return set_integer(this, assembly_property, v);
}

HRESULT CATITPSSetActivation::IsSwitchedOn(CATBoolean& on) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSSetActivation::IsSwitchedOn", doc); FAILED(rc)) return rc;
  on = get_integer_or(this, "TPSSwitchedOff", 0) ? FALSE_CAA : TRUE_CAA;
  return S_OK;
}

HRESULT CATITPSSetActivation::SetSwitchedOn(CATBoolean on) {
  if (const HRESULT rc = changeable(this, "CATITPSSetActivation::SetSwitchedOn"); FAILED(rc)) return rc;
  return set_integer(this, "TPSSwitchedOff", on ? 0 : 1);
}

namespace {

HRESULT standard_text(CATITPSSet* set, const char* routine, const char* name, const char* standard,
                      CATUnicodeString& value) {
  return read_through(set, routine, [&] {
    CATUnicodeString read;
    if (FAILED(get_string(set, name, read))) {
      value = CATUnicodeString(standard);
      return CAA_S_STANDARD;
    }
    value = read;
    return S_OK;
  });
}

}  // namespace

HRESULT CATITPSSet::GetParentStandard(CATUnicodeString& parent) {
  return standard_text(this, "CATITPSSet::GetParentStandard", "TPSParentStandard", "ISO", parent);
}

HRESULT CATITPSSet::GetStandardName(CATUnicodeString& name) {
  return standard_text(this, "CATITPSSet::GetStandardName", "TPSStandardName", "ISO_3D", name);
}

HRESULT CATITPSSet::SetStandard(const CATUnicodeString& parent, const CATUnicodeString& name) {
  static const char* const routine = "CATITPSSet::SetStandard";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (parent.IsNull() || name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty standard");
  if (const HRESULT rc = set_string(this, "TPSParentStandard", parent); FAILED(rc)) return rc;
  return set_string(this, "TPSStandardName", name);
}

HRESULT CATITPSSet::GetViews(CATListValCATBaseUnknown_var& views) {
  static const char* const routine = "CATITPSSet::GetViews";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  std::vector<int> tags;
  for (int t : children_of(doc->store, ref().tag))
    if (is_view(doc->store, t)) tags.push_back(t);
  append_handles(ref(), tags, "CATITPSView", views);
  return S_OK;
}

HRESULT CATITPSSet::CreateView(const char* type, const CATUnicodeString& name, int view_type_number,
                               const CATMathPlane& plane, CATVar<CATITPSView>& view) {
  static const char* const routine = "CATITPSSet::CreateView";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  if (!type || !view_type(type)) return caa_fail(E_INVALIDARG, routine, "a type word that is not of a view");
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (view_type_number < 0 || view_type_number > 2) return caa_fail(E_INVALIDARG, routine, "no such view type");
  if (!orthonormal(plane)) return caa_fail(E_INVALIDARG, routine, "a plane of directions not unit and square");
  if (doc->read_only) return caa_fail(CAA_E_LOCKED, routine, "the document is read only");
  const int tag = make_feature_under(ref(), type, name);
  if (tag == 0) return caa_fail(E_FAIL, routine, "the view's feature was not made");
  CATVar<CATITPSView> made = CATVar<CATITPSView>::adopt(new CATITPSView(ref_at(ref(), caa_kind_feature, tag), "CATITPSView"));
  HRESULT rc = set_integer(made.get(), "TPSViewType", view_type_number);
  if (SUCCEEDED(rc)) rc = set_plane(made.get(), "TPSPlane", plane);
  if (FAILED(rc)) return caa_fail(rc, routine, "the view's values were not kept");
  view = made;
  return S_OK;
}

// ---------------------------------------------------------------- views

HRESULT CATITPSView::GetViewType(int& type) { return get_integer(this, "TPSViewType", type); }
HRESULT CATITPSView::GetPlane(CATMathPlane& plane) { return get_plane(this, "TPSPlane", plane); }
HRESULT CATITPSView::GetDrwViewName(CATUnicodeString& name) { return get_string(this, "TPSDrwViewName", name); }
HRESULT CATITPSView::GetDrwViewAlias(CATUnicodeString& alias) { return get_string(this, "TPSDrwViewAlias", alias); }
HRESULT CATITPSView::GetDrwViewType(int& type) { return get_integer(this, "TPSDrwViewType", type); }

HRESULT CATITPSView::SetDrwView(const CATUnicodeString& name, const CATUnicodeString& alias, int type) {
  static const char* const routine = "CATITPSView::SetDrwView";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (type < 0 || type > 15) return caa_fail(E_INVALIDARG, routine, "no such drafting view type");
  CATUnicodeString had;
  if (SUCCEEDED(get_string(this, "TPSDrwViewName", had))) return caa_fail(E_FAIL, routine, "the drafting view is set");
  HRESULT rc = set_string(this, "TPSDrwViewName", name);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSDrwViewAlias", alias);
  if (SUCCEEDED(rc)) rc = set_integer(this, "TPSDrwViewType", type);
  return rc;
}

HRESULT CATITPSView::GetTPSs(CATListValCATBaseUnknown_var& annotations) {
  static const char* const routine = "CATITPSView::GetTPSs";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  std::vector<int> tags;
  for (int t : object_tags(this, view_annotations))
    if (row_of(doc->store, t)) tags.push_back(t);
  append_handles(ref(), tags, "CATITPS", annotations);
  return S_OK;
}

HRESULT CATITPSView::AddTPS(const CATBaseUnknown_var& annotation) {
  static const char* const routine = "CATITPSView::AddTPS";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  doc = caa_find_document(ref());
  const Caa_ref& a = annotation ? annotation->ref() : ref();
  if (!annotation || a.session != ref().session || a.document != ref().document || a.kind != caa_kind_feature ||
      !row_of(doc->store, a.tag) || set_of(doc->store, a.tag) != set_of(doc->store, ref().tag))
    return caa_fail(E_INVALIDARG, routine, "no annotation of the view's set");
  const std::vector<int> had = object_tags(this, view_annotations);
  if (std::find(had.begin(), had.end(), a.tag) != had.end()) return S_FALSE;
  return append_object(this, view_annotations, annotation);
}

// ---------------------------------------------------------------- placing

HRESULT CATITPSPlacement::GetPlane(CATMathPlane& plane) {
  if (const HRESULT rc = check(); FAILED(rc)) return rc;
  if (SUCCEEDED(get_plane(this, "TPSPlane", plane))) return S_OK;
  CATVar<CATITPSView> view;
  if (FAILED(GetView(view))) return E_FAIL;
  return view->GetPlane(plane);
}

HRESULT CATITPSPlacement::SetPlane(const CATMathPlane& plane) {
  static const char* const routine = "CATITPSPlacement::SetPlane";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!orthonormal(plane)) return caa_fail(E_INVALIDARG, routine, "a plane of directions not unit and square");
  std::vector<double> had;
  if (SUCCEEDED(get_doubles(this, "TPSPlane", had))) return caa_fail(E_FAIL, routine, "the plane is set");
  return set_plane(this, "TPSPlane", plane);
}

HRESULT CATITPSPlacement::GetDrawableZ(double& z) {
  if (const HRESULT rc = check(); FAILED(rc)) return rc;
  double v = 0;
  if (FAILED(get_double(this, "TPSDrawableZ", v))) v = 0;
  z = v;
  return S_OK;
}

HRESULT CATITPSPlacement::SetDrawableZ(double z) {
  static const char* const routine = "CATITPSPlacement::SetDrawableZ";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!std::isfinite(z)) return caa_fail(E_INVALIDARG, routine, "a value not finite");
  return set_double(this, "TPSDrawableZ", z);
}

HRESULT CATITPSPlacement::GetView(CATVar<CATITPSView>& view) {
  static const char* const routine = "CATITPSPlacement::GetView";
  Caa_doc* doc = nullptr;
  view = CATVar<CATITPSView>();
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  const int set = set_of(doc->store, ref().tag);
  for (int t : children_of(doc->store, set)) {
    if (!is_view(doc->store, t)) continue;
    CATVar<CATITPSView> v = CATVar<CATITPSView>::adopt(new CATITPSView(ref_at(ref(), caa_kind_feature, t), "CATITPSView"));
    const std::vector<int> shown = object_tags(v.get(), view_annotations);
    if (std::find(shown.begin(), shown.end(), ref().tag) != shown.end()) {
      view = v;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT CATITPSPlacement::GetDrwAnnotation(CATBaseUnknown_var& annotation) {
  if (const HRESULT rc = check(); FAILED(rc)) return rc;
  annotation = caa_answers(ref(), "CATIDrwAnnotation")
                   ? CATBaseUnknown_var::adopt(caa_make_handle(ref(), "CATIDrwAnnotation"))
                   : CATBaseUnknown_var();
  return annotation ? S_OK : E_FAIL;
}

HRESULT CATIDrwAnnotationComponent::GetCorners(double corners[8]) {
  return read_through(this, "CATIDrwAnnotationComponent::GetCorners", [&] {
    std::vector<double> v;
    if (const HRESULT rc = get_doubles(this, "TPSCorners", v, 8); FAILED(rc)) return rc;
    std::copy(v.begin(), v.end(), corners);
    return S_OK;
  });
}

HRESULT caa_tps_set_corners(const CATBaseUnknown_var& annotation, const double corners[8]) {
  static const char* const routine = "caa_tps_set_corners";
  CATVar<CATITPSPlacement> placement(annotation);
  if (!placement) return caa_fail(E_INVALIDARG, routine, "no annotation");
  if (const HRESULT rc = changeable(placement.get(), routine); FAILED(rc)) return rc;
  for (int i = 0; i < 8; ++i)
    if (!std::isfinite(corners[i])) return caa_fail(E_INVALIDARG, routine, "a corner not finite");
  std::vector<double> had;
  if (SUCCEEDED(get_doubles(placement.get(), "TPSCorners", had))) return caa_fail(E_FAIL, routine, "the extent is set");
  return append_doubles(placement.get(), "TPSCorners", std::vector<double>(corners, corners + 8));
}

// ---------------------------------------------------------------- screen facing

HRESULT CATITPSParallelOnScreen::IsParallelOnScreen(CATBoolean& on) {
  return get_flag(this, "CATITPSParallelOnScreen::IsParallelOnScreen", "TPSParallelOnScreen", on);
}
HRESULT CATITPSParallelOnScreen::SetParallelOnScreen(CATBoolean on) {
  return set_flag(this, "CATITPSParallelOnScreen::SetParallelOnScreen", "TPSParallelOnScreen", on);
}
HRESULT CATITPSParallelOnScreen::IsZoomable(CATBoolean& on) {
  return get_flag(this, "CATITPSParallelOnScreen::IsZoomable", "TPSZoomable", on);
}
HRESULT CATITPSParallelOnScreen::SetZoomable(CATBoolean on) {
  return set_flag(this, "CATITPSParallelOnScreen::SetZoomable", "TPSZoomable", on);
}
