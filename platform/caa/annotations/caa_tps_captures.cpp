// The captures of annotation sets, their cameras and the views' states
// (caa_tps_captures.h).
#include "platform/caa/annotations/caa_tps_captures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/store/store_properties.h"

using namespace caa_tps;

namespace caa_tps {

bool is_capture(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && o->properties[fe_type].text == capture_type;
}

bool is_camera(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && o->properties[fe_type].text == camera_type;
}

// The capture list row of a set, or null.
const Store_object* capture_list_of(const Store& store, int set) {
  for (int user : store_users(store, set)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_capture_list && o->properties[0].ints.size() == 1 && o->properties[0].ints[0] == set)
      return o;
  }
  return nullptr;
}

}  // namespace caa_tps

int caa_tps_capture_list_validate(const Store& store, int tag, const Store_object& o) {
  const auto& links = o.properties[0].ints;
  if (links.size() != 1 || !is_set(store, links[0])) return -1;
  const auto id = store.settings.find("identifier");
  if (id == store.settings.end() || id->second.text != o.properties[1].text) return -2;
  for (int user : store_users(store, links[0])) {
    const Store_object* other = store_find(store, user);
    if (user != tag && other && other->type == caa_capture_list && other->properties[0].ints == links) return -1;
  }
  return 0;
}

namespace {

constexpr const char* annotations_attribute = "TPSCaptureAnnotations";
constexpr const char* views_attribute = "TPSCaptureViews";
constexpr const char* active_attribute = "TPSActiveView";
constexpr const char* constructed_attribute = "TPSConstructed";
constexpr const char* parts_attribute = "TPSPartsAndBodies";

HRESULT list_of(const CATBaseUnknown* h, const char* routine, const char* name, const char* interface_name,
                CATListValCATBaseUnknown_var& list) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  append_handles(h->ref(), object_tags(h, name), interface_name, list);
  return S_OK;
}

// Appends the object to a list attribute once (S_FALSE when it holds it).
HRESULT add_once(const CATBaseUnknown* h, const char* name, const CATBaseUnknown_var& object) {
  const std::vector<int> had = object_tags(h, name);
  if (std::find(had.begin(), had.end(), object->ref().tag) != had.end()) return S_FALSE;
  return append_object(h, name, object);
}

bool finite(const CATMathVector& v) { return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ()); }

std::vector<double> xyz(double x, double y, double z) { return {x, y, z}; }

HRESULT get_xyz(const CATBaseUnknown* h, const char* routine, const char* name, double out[3]) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(h, routine, doc); FAILED(rc)) return rc;
  std::vector<double> v;
  if (FAILED(get_doubles(h, name, v, 3))) return E_FAIL;
  std::copy(v.begin(), v.end(), out);
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------- the capture list

HRESULT caa_tps_captures(const CATBaseUnknown_var& set, CATListValCATBaseUnknown_var& captures) {
  static const char* const routine = "CATITPSSet::GetCaptures";
  if (!set) return caa_fail(E_INVALIDARG, routine, "no set");
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(set.get(), routine, doc); FAILED(rc)) return rc;
  if (!is_set(doc->store, set->ref().tag)) return caa_fail(E_INVALIDARG, routine, "no set");
  if (!capture_list_of(doc->store, set->ref().tag)) return E_FAIL;
  std::vector<int> tags = children_of(doc->store, set->ref().tag);
  tags.erase(std::remove_if(tags.begin(), tags.end(), [&](int t) { return !is_capture(doc->store, t); }), tags.end());
  append_handles(set->ref(), tags, "CATITPSCapture", captures);
  return S_OK;
}

HRESULT caa_tps_create_capture(const CATBaseUnknown_var& set, const CATUnicodeString& name,
                               const CATUnicodeString& alias, CATVar<CATITPSCapture>& capture) {
  static const char* const routine = "CATITPSSet::CreateCapture";
  if (!set) return caa_fail(E_INVALIDARG, routine, "no set");
  if (const HRESULT rc = changeable(set.get(), routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(set->ref());
  if (!is_set(doc->store, set->ref().tag)) return caa_fail(E_INVALIDARG, routine, "no set");
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (!capture_list_of(doc->store, set->ref().tag)) {
    Store_object row;
    row.type = caa_capture_list;
    row.properties = {store_ints_property({set->ref().tag}, Store_kind::links),
                      store_text_property(doc->store.settings["identifier"].text)};
    if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  }
  const int tag = make_feature_under(set->ref(), capture_type, name);
  if (tag == 0) return caa_fail(E_FAIL, routine, "the capture's feature was not made");
  CATVar<CATITPSCapture> made =
      CATVar<CATITPSCapture>::adopt(new CATITPSCapture(ref_at(set->ref(), caa_kind_feature, tag), "CATITPSCapture"));
  HRESULT rc = S_OK;
  if (alias.IsNull()) {
    rc = set_integer(made.get(), "NoAlias", 1);
  } else {
    CATVar<CATIAlias> a{CATBaseUnknown_var(made.get())};
    rc = a ? a->SetAlias(alias) : E_NOINTERFACE;
  }
  if (FAILED(rc)) return caa_fail(rc, routine, "the capture's alias was not kept");
  capture = made;
  return S_OK;
}

// ---------------------------------------------------------------- captures

HRESULT CATITPSCapture::GetSet(CATBaseUnknown_var& set) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCapture::GetSet", doc); FAILED(rc)) return rc;
  const int father = father_of(doc->store, ref().tag);
  if (!is_set(doc->store, father)) return E_FAIL;
  set = CATBaseUnknown_var::adopt(caa_make_handle(ref_at(ref(), caa_kind_feature, father), "CATITPSSet"));
  return S_OK;
}

HRESULT CATITPSCapture::IsCurrent(CATBoolean& current) {
  return get_flag(this, "CATITPSCapture::IsCurrent", "TPSCurrent", current);
}

HRESULT CATITPSCapture::SetCurrent(CATBoolean current) {
  static const char* const routine = "CATITPSCapture::SetCurrent";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(ref());
  if (current) {
    for (int other : children_of(doc->store, father_of(doc->store, ref().tag))) {
      if (other == ref().tag || !is_capture(doc->store, other)) continue;
      const CATVar<CATITPSCapture> sibling = CATVar<CATITPSCapture>::adopt(
          new CATITPSCapture(ref_at(ref(), caa_kind_feature, other), "CATITPSCapture"));
      if (get_integer_or(sibling.get(), "TPSCurrent", 0) != 0)
        if (const HRESULT rc = set_integer(sibling.get(), "TPSCurrent", 0); FAILED(rc)) return rc;
    }
  }
  return set_integer(this, "TPSCurrent", current ? 1 : 0);
}

HRESULT CATITPSCapture::GetAnnotations(CATListValCATBaseUnknown_var& annotations) {
  return list_of(this, "CATITPSCapture::GetAnnotations", annotations_attribute, "CATITPS", annotations);
}

HRESULT CATITPSCapture::AddAnnotation(const CATBaseUnknown_var& annotation) {
  static const char* const routine = "CATITPSCapture::AddAnnotation";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(ref());
  if (!annotation || !same_document(annotation->ref(), ref()) || !row_of(doc->store, annotation->ref().tag) ||
      father_of(doc->store, annotation->ref().tag) != father_of(doc->store, ref().tag))
    return caa_fail(E_INVALIDARG, routine, "no annotation of the capture's set");
  return add_once(this, annotations_attribute, annotation);
}

namespace {

// Whether the view may be shown by the capture: one of its set's, or one
// made under it.
bool view_of_capture(const Store& store, const Caa_ref& capture, const CATBaseUnknown_var& view) {
  if (!view || !same_document(view->ref(), capture)) return false;
  const Store_object* o = feature_at(store, view->ref().tag);
  if (!o || !view_type(o->properties[fe_type].text)) return false;
  const int father = father_of(store, view->ref().tag);
  return father == capture.tag || father == father_of(store, capture.tag);
}

}  // namespace

HRESULT CATITPSCapture::GetViews(CATListValCATBaseUnknown_var& views) {
  return list_of(this, "CATITPSCapture::GetViews", views_attribute, "CATITPSView", views);
}

HRESULT CATITPSCapture::AddView(const CATBaseUnknown_var& view) {
  static const char* const routine = "CATITPSCapture::AddView";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!view_of_capture(caa_find_document(ref())->store, ref(), view))
    return caa_fail(E_INVALIDARG, routine, "no view of the capture's set");
  return add_once(this, views_attribute, view);
}

HRESULT CATITPSCapture::HasActiveView(CATBoolean& has) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCapture::HasActiveView", doc); FAILED(rc)) return rc;
  CATISpecObject_var view;
  has = SUCCEEDED(get_object(this, active_attribute, view)) && view ? TRUE_CAA : FALSE_CAA;
  return S_OK;
}

HRESULT CATITPSCapture::GetActiveView(CATBaseUnknown_var& view) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCapture::GetActiveView", doc); FAILED(rc)) return rc;
  CATISpecObject_var active;
  if (FAILED(get_object(this, active_attribute, active)) || !active) return E_FAIL;
  view = CATBaseUnknown_var::adopt(caa_make_handle(active->ref(), "CATITPSView"));
  return S_OK;
}

HRESULT CATITPSCapture::SetActiveView(const CATBaseUnknown_var& view) {
  static const char* const routine = "CATITPSCapture::SetActiveView";
  if (const HRESULT rc = AddView(view); FAILED(rc)) return rc;
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  return set_object(this, active_attribute, view);
}

HRESULT CATITPSCapture::GetActiveViewState(CATBoolean& on) {
  return get_flag(this, "CATITPSCapture::GetActiveViewState", "TPSActiveViewState", on);
}

HRESULT CATITPSCapture::SetActiveViewState(CATBoolean on) {
  return set_flag(this, "CATITPSCapture::SetActiveViewState", "TPSActiveViewState", on);
}

HRESULT CATITPSCapture::CreateExtractionView(const CATUnicodeString& name, const CATMathPlane& plane,
                                             CATVar<CATITPSView>& view) {
  static const char* const routine = "CATITPSCapture::CreateExtractionView";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (name.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty name");
  if (!orthonormal(plane))
    return caa_fail(E_INVALIDARG, routine, "a plane of directions not unit and square");
  const int tag = make_feature_under(ref(), "CATTPSExtractionView", name);
  if (tag == 0) return caa_fail(E_FAIL, routine, "the view's feature was not made");
  CATVar<CATITPSView> made =
      CATVar<CATITPSView>::adopt(new CATITPSView(ref_at(ref(), caa_kind_feature, tag), "CATITPSView"));
  CATVar<CATIAlias> alias{CATBaseUnknown_var(made.get())};
  HRESULT rc = set_integer(made.get(), "TPSViewType", 1);
  if (SUCCEEDED(rc)) rc = set_plane(made.get(), "TPSPlane", plane);
  if (SUCCEEDED(rc)) rc = alias ? alias->SetAlias(name) : E_NOINTERFACE;
  if (FAILED(rc)) return caa_fail(rc, routine, "the view's values were not kept");
  view = made;
  return S_OK;
}

HRESULT CATITPSCapture::GetCamera(CATVar<CATITPSCamera>& camera) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCapture::GetCamera", doc); FAILED(rc)) return rc;
  for (int child : children_of(doc->store, ref().tag))
    if (is_camera(doc->store, child)) {
      camera = CATVar<CATITPSCamera>::adopt(new CATITPSCamera(ref_at(ref(), caa_kind_feature, child), "CATITPSCamera"));
      return S_OK;
    }
  return E_FAIL;
}

HRESULT CATITPSCapture::SetCamera(const CATUnicodeString& name, int type, const CATMathPoint& eye,
                                  const CATMathVector& sight, const CATMathVector& up, const CATMathPoint& target,
                                  double angle, double zoom, CATVar<CATITPSCamera>& camera) {
  static const char* const routine = "CATITPSCapture::SetCamera";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(ref());
  for (int child : children_of(doc->store, ref().tag))
    if (is_camera(doc->store, child)) return caa_fail(E_FAIL, routine, "the capture has its camera");
  const double cx = sight.GetY() * up.GetZ() - sight.GetZ() * up.GetY();
  const double cy = sight.GetZ() * up.GetX() - sight.GetX() * up.GetZ();
  const double cz = sight.GetX() * up.GetY() - sight.GetY() * up.GetX();
  if (name.IsNull() || type < 0 || type > 3 || !finite(eye) || !finite(sight) || !finite(up) || !finite(target) ||
      !std::isfinite(angle) || !std::isfinite(zoom) || angle < 0 || zoom < 0 || sight.Norm() == 0 ||
      up.Norm() == 0 || cx * cx + cy * cy + cz * cz == 0)
    return caa_fail(E_INVALIDARG, routine, "camera values that make no camera");
  const int tag = make_feature_under(ref(), camera_type, name);
  if (tag == 0) return caa_fail(E_FAIL, routine, "the camera's feature was not made");
  CATVar<CATITPSCamera> made =
      CATVar<CATITPSCamera>::adopt(new CATITPSCamera(ref_at(ref(), caa_kind_feature, tag), "CATITPSCamera"));
  HRESULT rc = set_integer(made.get(), "TPSCameraType", type);
  if (SUCCEEDED(rc)) rc = append_doubles(made.get(), "TPSCameraEye", xyz(eye.GetX(), eye.GetY(), eye.GetZ()));
  if (SUCCEEDED(rc))
    rc = append_doubles(made.get(), "TPSCameraSight", xyz(sight.GetX(), sight.GetY(), sight.GetZ()));
  if (SUCCEEDED(rc)) rc = append_doubles(made.get(), "TPSCameraUp", xyz(up.GetX(), up.GetY(), up.GetZ()));
  if (SUCCEEDED(rc))
    rc = append_doubles(made.get(), "TPSCameraTarget", xyz(target.GetX(), target.GetY(), target.GetZ()));
  if (SUCCEEDED(rc)) rc = set_double(made.get(), "TPSCameraAngle", angle);
  if (SUCCEEDED(rc)) rc = set_double(made.get(), "TPSCameraZoom", zoom);
  if (FAILED(rc)) return caa_fail(rc, routine, "the camera's values were not kept");
  camera = made;
  return S_OK;
}

HRESULT CATITPSCapture::GetViewpointState(CATBoolean& on) {
  return get_flag(this, "CATITPSCapture::GetViewpointState", "TPSViewpointState", on);
}
HRESULT CATITPSCapture::SetViewpointState(CATBoolean on) {
  return set_flag(this, "CATITPSCapture::SetViewpointState", "TPSViewpointState", on);
}
HRESULT CATITPSCapture::IsHideShowManaged(CATBoolean& on) {
  return get_flag(this, "CATITPSCapture::IsHideShowManaged", "TPSManagedHideShow", on);
}
HRESULT CATITPSCapture::SetHideShowManaged(CATBoolean on) {
  return set_flag(this, "CATITPSCapture::SetHideShowManaged", "TPSManagedHideShow", on);
}
HRESULT CATITPSCapture::Get3DState(CATBoolean& on) { return get_flag(this, "CATITPSCapture::Get3DState", "TPS3DState", on); }
HRESULT CATITPSCapture::Set3DState(CATBoolean on) { return set_flag(this, "CATITPSCapture::Set3DState", "TPS3DState", on); }

HRESULT CATITPSCapture::GetConstructedGeometry(CATListValCATBaseUnknown_var& items) {
  return list_of(this, "CATITPSCapture::GetConstructedGeometry", constructed_attribute, "CATISpecObject", items);
}

HRESULT CATITPSCapture::AddConstructedGeometry(const CATBaseUnknown_var& item) {
  static const char* const routine = "CATITPSCapture::AddConstructedGeometry";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(ref());
  if (!item || !same_document(item->ref(), ref()) || !is_construction(doc->store, item->ref().tag) ||
      father_of(doc->store, item->ref().tag) != father_of(doc->store, ref().tag))
    return caa_fail(E_INVALIDARG, routine, "no construction item of the capture's set");
  return add_once(this, constructed_attribute, item);
}

HRESULT CATITPSCapture::GetPartInstancesAndBodies(CATListValCATBaseUnknown_var& items) {
  return list_of(this, "CATITPSCapture::GetPartInstancesAndBodies", parts_attribute, "CATISpecObject", items);
}

HRESULT CATITPSCapture::AddPartInstanceOrBody(const CATBaseUnknown_var& item) {
  static const char* const routine = "CATITPSCapture::AddPartInstanceOrBody";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  const bool body = item && same_document(item->ref(), ref()) &&
                    (caa_answers(item->ref(), "CATIBodyRequest") || caa_answers(item->ref(), "CATIGeometricalElement"));
  if (!body) return caa_fail(E_INVALIDARG, routine, "no body of the capture's part");
  return add_once(this, parts_attribute, item);
}

// ---------------------------------------------------------------- cameras

HRESULT CATITPSCamera::GetName(CATUnicodeString& name) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCamera::GetName", doc); FAILED(rc)) return rc;
  name = CATUnicodeString::from_utf8(feature_at(doc->store, ref().tag)->properties[fe_name].text);
  return S_OK;
}

HRESULT CATITPSCamera::GetCameraType(int& type) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCamera::GetCameraType", doc); FAILED(rc)) return rc;
  return get_integer(this, "TPSCameraType", type);
}

HRESULT CATITPSCamera::GetEye(CATMathPoint& eye) {
  double v[3];
  const HRESULT rc = get_xyz(this, "CATITPSCamera::GetEye", "TPSCameraEye", v);
  if (SUCCEEDED(rc)) eye = CATMathPoint(v);
  return rc;
}

HRESULT CATITPSCamera::GetSight(CATMathVector& sight) {
  double v[3];
  const HRESULT rc = get_xyz(this, "CATITPSCamera::GetSight", "TPSCameraSight", v);
  if (SUCCEEDED(rc)) sight.SetCoord(v[0], v[1], v[2]);
  return rc;
}

HRESULT CATITPSCamera::GetUp(CATMathVector& up) {
  double v[3];
  const HRESULT rc = get_xyz(this, "CATITPSCamera::GetUp", "TPSCameraUp", v);
  if (SUCCEEDED(rc)) up.SetCoord(v[0], v[1], v[2]);
  return rc;
}

HRESULT CATITPSCamera::GetTarget(CATMathPoint& target) {
  double v[3];
  const HRESULT rc = get_xyz(this, "CATITPSCamera::GetTarget", "TPSCameraTarget", v);
  if (SUCCEEDED(rc)) target = CATMathPoint(v);
  return rc;
}

HRESULT CATITPSCamera::GetAngle(double& angle) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCamera::GetAngle", doc); FAILED(rc)) return rc;
  return get_double(this, "TPSCameraAngle", angle);
}

HRESULT CATITPSCamera::GetZoom(double& zoom) {
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, "CATITPSCamera::GetZoom", doc); FAILED(rc)) return rc;
  return get_double(this, "TPSCameraZoom", zoom);
}

// ---------------------------------------------------------------- section sketches

HRESULT caa_tps_take_section_sketch(const CATBaseUnknown_var& view, const CATBaseUnknown_var& sketch) {
  static const char* const routine = "CATITPSView::TakeSectionSketch";
  if (!view || !sketch) return caa_fail(E_INVALIDARG, routine, "no view or sketch");
  if (const HRESULT rc = changeable(view.get(), routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(view->ref());
  const Store_object* v = feature_at(doc->store, view->ref().tag);
  if (!v || v->properties[fe_type].text != "CATTPSExtractionView" || !same_document(sketch->ref(), view->ref()) ||
      !caa_answers(sketch->ref(), "CATISketch"))
    return caa_fail(E_INVALIDARG, routine, "no extraction view, or no sketch of its document");
  const CATISpecObject_var spec = CATISpecObject_var::adopt(
      static_cast<CATISpecObject*>(caa_make_handle(sketch->ref(), "CATISpecObject")));
  const CATISpecObject_var father = CATISpecObject_var::adopt(spec->GetFather());
  const CATVar<CATIDescendants> from = CATVar<CATIDescendants>::adopt(
      father ? static_cast<CATIDescendants*>(caa_make_handle(father->ref(), "CATIDescendants")) : nullptr);
  const CATVar<CATIDescendants> to = CATVar<CATIDescendants>::adopt(
      static_cast<CATIDescendants*>(caa_make_handle(view->ref(), "CATIDescendants")));
  if (from)
    if (const HRESULT rc = from->RemoveChild(spec); FAILED(rc)) return caa_fail(rc, routine, "the sketch stays");
  if (const HRESULT rc = to->Append(spec); FAILED(rc)) return caa_fail(rc, routine, "the sketch was not taken");
  Store_object changed = *feature_at(doc->store, sketch->ref().tag);
  changed.properties[fe_type].text = "PRTSketch";
  store_replace(doc->store, sketch->ref().tag, std::move(changed));
  return S_OK;
}

// ---------------------------------------------------------------- views' states

HRESULT caa_tps_view_states(const CATBaseUnknown_var& view, CATBoolean& associative, CATBoolean& active) {
  if (!view) return E_INVALIDARG;
  CATBoolean a = FALSE_CAA, b = FALSE_CAA;
  if (const HRESULT rc = get_flag(view.get(), "CATITPSView::IsAssociative", "TPSAssociative", a); FAILED(rc)) return rc;
  if (const HRESULT rc = get_flag(view.get(), "CATITPSView::IsActive", "TPSActive", b); FAILED(rc)) return rc;
  associative = a, active = b;
  return S_OK;
}

HRESULT caa_tps_set_view_states(const CATBaseUnknown_var& view, CATBoolean associative, CATBoolean active) {
  if (!view) return E_INVALIDARG;
  if (const HRESULT rc = set_flag(view.get(), "CATITPSView::SetAssociative", "TPSAssociative", associative); FAILED(rc))
    return rc;
  return set_flag(view.get(), "CATITPSView::SetActive", "TPSActive", active);
}

// ---------------------------------------------------------------- layer hooks

bool caa_tps_capture_answers(const Store& store, int tag, const std::string& n) {
  if (n == "CATITPSCapture") return is_capture(store, tag);
  if (n == "CATITPSCamera") return is_camera(store, tag);
  return false;
}

CATBaseUnknown* caa_tps_capture_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATITPSCapture") return new CATITPSCapture(ref, "CATITPSCapture");
  if (n == "CATITPSCamera") return new CATITPSCamera(ref, "CATITPSCamera");
  return nullptr;
}
