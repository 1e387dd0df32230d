// The shape-design transformations of the layer's parts (caa_gsm_transfo.h).
#include "platform/caa/features/caa_gsm_transfo.h"

#include <cmath>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/store/store_properties.h"

namespace {

enum { tr_links = 0, tr_move };

struct Transfo_word {
  const char* type;
  const char* interface_name;
  const char* stem;
};
const Transfo_word transfo_words[] = {
    {"GSMTranslate", "CATIGSMTranslate", "Translate"},
    {"GSMRotate", "CATIGSMRotate", "Rotate"},
    {"GSMSymmetry", "CATIGSMSymmetry", "Symmetry"},
    {"GSMAxisToAxis", "CATIGSMAxisToAxis", "AxisToAxis"},
};

const Transfo_word* word_of_type(const std::string& type) {
  for (const Transfo_word& w : transfo_words)
    if (type == w.type) return &w;
  return nullptr;
}

const Store_object* feature_object(const Store& store, int tag) {
  const Store_object* o = tag > 0 ? store_find(store, tag) : nullptr;
  return o && o->type == caa_feature ? o : nullptr;
}

// The transformation row of a feature, or 0.
int transfo_row(const Store& store, int feature) {
  for (int user : store_users(store, feature)) {
    const Store_object* o = store_find(store, user);
    if (o && o->type == caa_transfo && o->properties[tr_links].ints[0] == feature) return user;
  }
  return 0;
}

// Finite coefficients whose matrix rows are orthonormal.
bool rigid_move(const double c[12]) {
  for (int k = 0; k < 12; ++k)
    if (!std::isfinite(c[k])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double dot = c[3 * i] * c[3 * j] + c[3 * i + 1] * c[3 * j + 1] + c[3 * i + 2] * c[3 * j + 2];
      if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
    }
  return true;
}

std::string next_name(const Store& store, const Transfo_word& word) {
  int n = 0;
  for (const auto& [tag, o] : store.objects)
    if (o.type == caa_feature && o.properties[fe_type].text == word.type) ++n;
  return std::string(word.stem) + "." + std::to_string(n + 1);
}

// The document and row of a transformation handle, or the failure.
HRESULT row_of(const CATBaseUnknown* h, const char* routine, Caa_doc*& doc, const Store_object*& row) {
  if (const HRESULT rc = caa_open_call(h, routine, doc, "the transformation is gone"); rc != S_OK) return rc;
  const int r = doc ? transfo_row(doc->store, h->ref().tag) : 0;
  if (r == 0) return caa_fail(CAA_E_DEAD, routine, "the transformation is gone");
  row = store_find(doc->store, r);
  return S_OK;
}

Caa_ref feature_ref(const Caa_ref& like, int tag) {
  Caa_ref r;
  r.kind = caa_kind_feature;
  r.session = like.session;
  r.document = like.document;
  r.tag = tag;
  return r;
}

CATMathVector moved(const CATMathTransformation& m, const CATMathVector& v) {
  double x[3];
  v.GetCoord(x);
  double out[3];
  for (int i = 0; i < 3; ++i) out[i] = m.Matrix(i, 0) * x[0] + m.Matrix(i, 1) * x[1] + m.Matrix(i, 2) * x[2];
  return {out[0], out[1], out[2]};
}

}  // namespace

HRESULT CATIGSMTransfoFactory::CreateTransfo(const CATUnicodeString& type, const CATISpecObject_var& element,
                                             const CATMathTransformation& move, CATISpecObject_var& made) {
  static const char* const routine = "CATIGSMTransfoFactory::CreateTransfo";
  made = CATISpecObject_var();
  HRESULT rc = S_OK;
  Caa_doc* doc = caa_construction_part(this, routine, true, rc);
  if (!doc) return rc;
  const Transfo_word* word = word_of_type(type.utf8());
  if (!word) return caa_fail(E_INVALIDARG, routine, "no transformation's type word: " + type.utf8());
  if (!element || FAILED(element->check()) || element->ref().kind != caa_kind_feature)
    return caa_fail(E_INVALIDARG, routine, "the element is no feature");
  if (element->ref().session != ref().session || element->ref().document != ref().document)
    return caa_fail(CAA_E_FOREIGN, routine, "an element of another document");
  if (!element->IsSubTypeOf("GeometricalElement")) return caa_fail(E_INVALIDARG, routine, "the element is no geometry");
  double c[12];
  move.GetCoef(c);
  if (!rigid_move(c)) return caa_fail(E_INVALIDARG, routine, "the move is no rotation or reflection");
  CATVar<CATIPrtContainer> container = caa_construction_container(this);
  CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  CATISpecObject_var under = part ? CATVar<CATIPrtPart>(part)->GetCurrentFeature() : CATISpecObject_var();
  if (!under) return caa_fail(E_FAIL, routine, "the part has no feature in work");
  CATISpecObject_var f =
      container ? container->CreateFeature(word->type, CATUnicodeString::from_utf8(next_name(doc->store, *word)))
                : CATISpecObject_var();
  if (!f) return caa_fail(E_OUTOFMEMORY, routine, "the feature cannot be made");
  if (const HRESULT appended = CATVar<CATIDescendants>(under)->Append(f); FAILED(appended)) return appended;
  Store_object row;
  row.type = caa_transfo;
  row.properties = {store_ints_property({f->ref().tag, element->ref().tag}, Store_kind::links),
                    store_reals_property(std::vector<double>(c, c + 12))};
  if (store_insert(doc->store, std::move(row)) == 0) return caa_fail(E_OUTOFMEMORY, routine, "no tags left");
  made = f;
  return S_OK;
}

HRESULT Caa_gsm_transfo::GetElem(CATISpecObject_var& element) {
  static const char* const routine = "CATIGSMTransfo::GetElem";
  element = CATISpecObject_var();
  Caa_doc* doc = nullptr;
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, routine, doc, row); FAILED(rc)) return rc;
  element = CATISpecObject_var::adopt(
      static_cast<CATISpecObject*>(caa_make_handle(feature_ref(ref(), row->properties[tr_links].ints[1]), "CATISpecObject")));
  return S_OK;
}

HRESULT Caa_gsm_transfo::GetTransformation(CATMathTransformation& move) {
  Caa_doc* doc = nullptr;
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, "CATIGSMTransfo::GetTransformation", doc, row); FAILED(rc)) return rc;
  move.SetCoef(row->properties[tr_move].reals.data());
  return S_OK;
}

HRESULT Caa_gsm_transfo::GetResultAxis(CATMathAxis& axis) {
  static const char* const routine = "CATIGSMTransfo::GetResultAxis";
  Caa_doc* doc = nullptr;
  const Store_object* row = nullptr;
  if (const HRESULT rc = row_of(this, routine, doc, row); FAILED(rc)) return rc;
  // The moves from this transformation down the chain; applied from the
  // axis system up.
  CATMathTransformation total;
  for (int guard = 0; guard < 10000; ++guard) {
    CATMathTransformation move;
    move.SetCoef(row->properties[tr_move].reals.data());
    total = total * move;
    const int element = row->properties[tr_links].ints[1];
    const Store_object* f = feature_object(doc->store, element);
    if (f && f->properties[fe_type].text == "AxisSystem") {
      CATVar<CATIMf3DAxisSystem> system{CATBaseUnknown_var::adopt(caa_make_handle(feature_ref(ref(), element), "CATISpecObject"))};
      CATMathAxis kept;
      if (!system || FAILED(system->GetMathAxis(kept))) return caa_fail(E_FAIL, routine, "the axis system has no axis");
      CATMathVector first, second, third;
      kept.GetDirections(first, second, third);
      axis = CATMathAxis(total * kept.GetOrigin(), moved(total, first), moved(total, second), moved(total, third));
      return S_OK;
    }
    const int next = transfo_row(doc->store, element);
    if (next == 0) return caa_fail(E_FAIL, routine, "the chain ends at no axis system");
    row = store_find(doc->store, next);
  }
  return caa_fail(E_FAIL, routine, "the chain runs on");
}

// ---------------------------------------------------------------- layer hooks

bool caa_transfo_answers(const Caa_ref& ref, const std::string& n) {
  const Caa_doc* doc = caa_find_document(ref);
  if (!doc) return false;
  if (ref.kind == caa_kind_document) return n == "CATIGSMTransfoFactory" && doc->type == "CATPart";
  if (ref.kind != caa_kind_feature) return false;
  const Store_object* f = feature_object(doc->store, ref.tag);
  const Transfo_word* word = f ? word_of_type(f->properties[fe_type].text) : nullptr;
  return word && n == word->interface_name && transfo_row(doc->store, ref.tag) != 0;
}

CATBaseUnknown* caa_transfo_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIGSMTransfoFactory") return new CATIGSMTransfoFactory(ref, "CATIGSMTransfoFactory");
  if (n == "CATIGSMTranslate") return new CATIGSMTranslate(ref, "CATIGSMTranslate");
  if (n == "CATIGSMRotate") return new CATIGSMRotate(ref, "CATIGSMRotate");
  if (n == "CATIGSMSymmetry") return new CATIGSMSymmetry(ref, "CATIGSMSymmetry");
  if (n == "CATIGSMAxisToAxis") return new CATIGSMAxisToAxis(ref, "CATIGSMAxisToAxis");
  return nullptr;
}

int caa_transfo_validate(const Store& store, const Store_object& o) {
  const std::vector<int>& l = o.properties[tr_links].ints;
  const std::vector<double>& c = o.properties[tr_move].reals;
  if (l.size() != 2 || l[0] == l[1] || c.size() != 12 || !rigid_move(c.data())) return -1;
  const Store_object* f = feature_object(store, l[0]);
  if (!f || !word_of_type(f->properties[fe_type].text) || !feature_object(store, l[1])) return -1;
  return 0;
}
