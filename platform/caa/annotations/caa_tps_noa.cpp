// The detail a note object shows as a ditto (caa_tps_noa.h).
#include "platform/caa/annotations/caa_tps_noa.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/core/caa_system.h"

using namespace caa_tps;

namespace {

constexpr const char* ditto_type = "DftDitto";
constexpr const char* text_type = "DftText";
constexpr const char* fill_type = "DftAreaFill";

const std::string& type_of(const Store& store, int tag) {
  static const std::string none;
  const Store_object* o = feature_at(store, tag);
  return o ? o->properties[fe_type].text : none;
}

int father_at(const Store& store, int tag) {
  const Store_object* o = feature_at(store, tag);
  return o && !o->properties[fe_father].ints.empty() ? o->properties[fe_father].ints[0] : 0;
}

// The ditto under the note object, or 0.
int ditto_of(const Store& store, int noa) {
  for (int t : children_of(store, noa))
    if (type_of(store, t) == ditto_type) return t;
  return 0;
}

bool finite_all(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

CATBaseUnknown_var handle_of(const Caa_ref& in, int tag, const char* interface_name) {
  const Caa_ref r = ref_at(in, caa_kind_feature, tag);
  if (!caa_answers(r, interface_name) || caa_fault_refused(r, interface_name)) return CATBaseUnknown_var();
  return CATBaseUnknown_var::adopt(caa_make_handle(r, interface_name));
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_tps_noa_interface(const std::string& n) {
  return n == "CATITPSNoaDetail" || n == "CATIDftDitto" || n == "CATIDftView" || n == "CATIDftAnnotation" ||
         n == "CATIDftText" || n == "CATIDrwAreaFill";
}

bool caa_tps_noa_answers(const Store& store, int tag, const std::string& n) {
  if (n == "CATITPSNoaDetail") return caa_tps_kind_at(store, tag) == 80;
  const std::string& type = type_of(store, tag);
  const int father = father_at(store, tag);
  if (n == "CATIDftDitto" || n == "CATIDftView" || n == "CATIDftAnnotation")
    return type == ditto_type && caa_tps_kind_at(store, father) == 80;
  if (n == "CATIDftText") return caa_tps_noa_text(store, tag);
  if (n == "CATIDrwAreaFill") return type == fill_type && type_of(store, father) == ditto_type;
  return false;
}

bool caa_tps_noa_text(const Store& store, int tag) {
  return type_of(store, tag) == text_type && type_of(store, father_at(store, tag)) == ditto_type;
}

CATBaseUnknown* caa_tps_noa_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATITPSNoaDetail") return new CATITPSNoaDetail(ref, "CATITPSNoaDetail");
  if (n == "CATIDftDitto") return new CATIDftDitto(ref, "CATIDftDitto");
  if (n == "CATIDftView") return new CATIDftView(ref, "CATIDftView");
  if (n == "CATIDftAnnotation") return new CATIDftAnnotation(ref, "CATIDftAnnotation");
  if (n == "CATIDftText") return new CATIDftText(ref, "CATIDftText");
  if (n == "CATIDrwAreaFill") return new CATIDrwAreaFill(ref, "CATIDrwAreaFill");
  return nullptr;
}

// ---------------------------------------------------------------- the note object's detail

HRESULT CATITPSNoaDetail::GetDitto(CATBaseUnknown_var& ditto) {
  static const char* const routine = "CATITPSNoaDetail::GetDitto";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  const int tag = ditto_of(doc->store, ref().tag);
  ditto = tag ? handle_of(ref(), tag, "CATIDftDitto") : CATBaseUnknown_var();
  return ditto ? S_OK : E_FAIL;
}

HRESULT CATITPSNoaDetail::GetAssociativity(CATBoolean& on) {
  return read_through(this, "CATITPSNoaDetail::GetAssociativity", [&] {
    on = get_integer_or(this, "TPSNoaAssociative", 0) ? TRUE_CAA : FALSE_CAA;
    return S_OK;
  });
}

HRESULT CATITPSNoaDetail::SetAssociativity(CATBoolean on) {
  if (const HRESULT rc = changeable(this, "CATITPSNoaDetail::SetAssociativity"); FAILED(rc)) return rc;
  return set_integer(this, "TPSNoaAssociative", on ? 1 : 0);
}

HRESULT CATITPSNoaDetail::CreateDitto(const double axis[6], CATBaseUnknown_var& ditto) {
  static const char* const routine = "CATITPSNoaDetail::CreateDitto";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(ref());
  if (!finite_all(axis, 6)) return caa_fail(E_INVALIDARG, routine, "a value not finite");
  if (ditto_of(doc->store, ref().tag)) return caa_fail(E_FAIL, routine, "the note object has its ditto");
  const int tag = make_feature_under(ref(), ditto_type, CATUnicodeString("Ditto"));
  if (tag == 0) return caa_fail(E_FAIL, routine, "the ditto's feature was not made");
  CATBaseUnknown_var made = handle_of(ref(), tag, "CATIDftDitto");
  if (!made) return caa_fail(E_FAIL, routine, "the ditto was not made");
  if (const HRESULT rc = append_doubles(made.get(), "DftAxis", std::vector<double>(axis, axis + 6)); FAILED(rc))
    return rc;
  ditto = made;
  return S_OK;
}

// ---------------------------------------------------------------- the ditto and its view

HRESULT CATIDftAnnotation::GetOrientationAngle(int reference, double& angle) {
  static const char* const routine = "CATIDftAnnotation::GetOrientationAngle";
  return read_through(this, routine, [&] {
    if (reference < 0 || reference > 2) return caa_fail(E_INVALIDARG, routine, "no such orientation reference");
    double a = 0;
    if (FAILED(get_double(this, "DftAngle", a))) {
      angle = 0;
      return CAA_S_STANDARD;
    }
    angle = a;
    return S_OK;
  });
}

HRESULT CATIDftAnnotation::SetOrientationAngle(double angle) {
  static const char* const routine = "CATIDftAnnotation::SetOrientationAngle";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!std::isfinite(angle)) return caa_fail(E_INVALIDARG, routine, "an angle not finite");
  return set_double(this, "DftAngle", angle);
}

HRESULT CATIDftDitto::GetAxisMatrix(double axis[6]) {
  return read_through(this, "CATIDftDitto::GetAxisMatrix", [&] {
    std::vector<double> v;
    if (const HRESULT rc = get_doubles(this, "DftAxis", v, 6); FAILED(rc)) return rc;
    for (int i = 0; i < 6; ++i) axis[i] = v[static_cast<std::size_t>(i)];
    return S_OK;
  });
}

namespace {

constexpr const char* sketch_type = "Sketch";

// The ditto's sketch feature, or 0.
int sketch_of(const Store& store, int ditto) {
  for (int t : children_of(store, ditto))
    if (type_of(store, t) == sketch_type) return t;
  return 0;
}

}  // namespace

HRESULT CATIDftDitto::GetSketch(CATBaseUnknown_var& sketch) {
  static const char* const routine = "CATIDftDitto::GetSketch";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  const int tag = sketch_of(doc->store, ref().tag);
  sketch = tag ? handle_of(ref(), tag, "CATISketch") : CATBaseUnknown_var();
  return sketch ? S_OK : E_FAIL;
}

HRESULT CATIDftDitto::CreateSketch(CATBaseUnknown_var& sketch) {
  static const char* const routine = "CATIDftDitto::CreateSketch";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  Caa_doc* doc = caa_find_document(ref());
  if (sketch_of(doc->store, ref().tag)) return caa_fail(E_FAIL, routine, "the ditto has its sketch");
  double axis[6] = {};
  if (const HRESULT rc = GetAxisMatrix(axis); FAILED(rc)) return rc;
  Caa_ref document = ref();
  document.kind = caa_kind_document;
  document.tag = 0;
  document.cell = -1;
  CATVar<CATISketchFactory> factory =
      CATVar<CATISketchFactory>::adopt(static_cast<CATISketchFactory*>(caa_make_handle(document, "CATISketchFactory")));
  if (!factory) return caa_fail(E_FAIL, routine, "no sketch factory for the part");
  const double origin[3] = {axis[4], axis[5], 0}, first[3] = {axis[0], axis[1], 0}, second[3] = {axis[2], axis[3], 0};
  CATISpecObject_var made = factory->CreateSketch(origin, first, second);
  if (!made) return caa_fail(E_FAIL, routine, "the sketch was not made");
  // Made in the part's current body: moved under the ditto.
  CATISpecObject_var father = CATISpecObject_var::adopt(made->GetFather());
  CATVar<CATIDescendants> from{CATBaseUnknown_var(father.get())};
  CATVar<CATIDescendants> to{CATBaseUnknown_var(this)};
  if (!from || !to || FAILED(from->RemoveChild(made)) || FAILED(to->Append(made)))
    return caa_fail(E_FAIL, routine, "the sketch was not put under the ditto");
  sketch = handle_of(ref(), made->ref().tag, "CATISketch");
  return sketch ? S_OK : caa_fail(E_FAIL, routine, "the sketch was not made");
}

HRESULT CATIDftDitto::GetView(CATBaseUnknown_var& view) {
  return read_through(this, "CATIDftDitto::GetView", [&] {
    view = handle_of(ref(), ref().tag, "CATIDftView");
    return view ? S_OK : E_FAIL;
  });
}

HRESULT CATIDftView::GetComponents(const char* interface_name, CATListValCATBaseUnknown_var& components) {
  static const char* const routine = "CATIDftView::GetComponents";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  if (!interface_name) return caa_fail(E_INVALIDARG, routine, "no interface");
  std::vector<int> tags;
  for (int t : children_of(doc->store, ref().tag))
    if (caa_answers(ref_at(ref(), caa_kind_feature, t), interface_name)) tags.push_back(t);
  append_handles(ref(), tags, interface_name, components);
  return S_OK;
}

HRESULT CATIDftView::AddText(const CATUnicodeString& text, double x, double y, double angle, int wrapped,
                             double width, CATBaseUnknown_var& made) {
  static const char* const routine = "CATIDftView::AddText";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  const double values[4] = {x, y, angle, width};
  if (!finite_all(values, 4) || (wrapped && !(width > 0)))
    return caa_fail(E_INVALIDARG, routine, "a value not finite or a wrapped text without its width");
  const int tag = make_feature_under(ref(), text_type, CATUnicodeString("Text"));
  CATBaseUnknown_var h = tag ? handle_of(ref(), tag, "CATIDftText") : CATBaseUnknown_var();
  if (!h) return caa_fail(E_FAIL, routine, "the text was not made");
  HRESULT rc = set_string(h.get(), "DftString", text);
  if (SUCCEEDED(rc)) rc = set_integer(h.get(), "DftWrapped", wrapped ? 1 : 0);
  if (SUCCEEDED(rc)) rc = set_double(h.get(), "DftWrapWidth", width);
  CATVar<CATIDrwAnnotation> place(h);
  if (SUCCEEDED(rc)) rc = place ? place->SetPosition(x, y) : E_FAIL;
  if (SUCCEEDED(rc)) rc = place->SetAngle(angle);
  if (SUCCEEDED(rc)) made = h;
  return rc;
}

HRESULT CATIDftView::AddAreaFill(int pattern, CATBaseUnknown_var& made) {
  static const char* const routine = "CATIDftView::AddAreaFill";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (pattern < 0) return caa_fail(E_INVALIDARG, routine, "no such pattern");
  const int tag = make_feature_under(ref(), fill_type, CATUnicodeString("Area Fill"));
  CATBaseUnknown_var h = tag ? handle_of(ref(), tag, "CATIDrwAreaFill") : CATBaseUnknown_var();
  if (!h) return caa_fail(E_FAIL, routine, "the area fill was not made");
  if (const HRESULT rc = set_integer(h.get(), "DftPattern", pattern); FAILED(rc)) return rc;
  made = h;
  return S_OK;
}

HRESULT CATIDftText::GetString(CATUnicodeString& text) {
  return read_through(this, "CATIDftText::GetString", [&] { return get_string(this, "DftString", text); });
}

HRESULT CATIDftText::GetWrappingWidth(double& width) {
  return read_through(this, "CATIDftText::GetWrappingWidth", [&] { return get_double(this, "DftWrapWidth", width); });
}

HRESULT CATIDftText::GetWrappingFlag(int& wrapped) {
  return read_through(this, "CATIDftText::GetWrappingFlag", [&] { return get_integer(this, "DftWrapped", wrapped); });
}

HRESULT CATIDrwAreaFill::GetPattern(int& pattern) {
  return read_through(this, "CATIDrwAreaFill::GetPattern", [&] { return get_integer(this, "DftPattern", pattern); });
}
