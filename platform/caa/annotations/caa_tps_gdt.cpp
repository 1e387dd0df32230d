// The drafting data of geometric tolerances, datums, flag notes and
// roughness symbols (caa_tps_gdt.h).
#include "platform/caa/annotations/caa_tps_gdt.h"

#include <cmath>
#include <string>

#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/annotations/caa_tps_store.h"
#include "platform/caa/annotations/caa_tps_values.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"

using namespace caa_tps;

namespace {

bool tolerance_kind(int kind) { return (kind >= 10 && kind <= 41) || kind == 72; }

std::string cell(const char* name, int row, int column = -1) {
  std::string out = name;
  out += std::to_string(row);
  if (column >= 0) {
    out += '_';
    out += std::to_string(column);
  }
  return out;
}

int count_of(const CATBaseUnknown* h, const std::string& name) { return get_integer_or(h, name.c_str(), 0); }

HRESULT no_cell(const char* routine) { return caa_fail(E_INVALIDARG, routine, "no such cell"); }

// The kind code of an object's annotation, 0 for another object, of the
// handle's document only.
int kind_of_object(const CATBaseUnknown* h, const CATBaseUnknown_var& object) {
  if (!object) return 0;
  const Caa_ref& r = object->ref();
  const Caa_doc* doc = caa_find_document(h->ref());
  if (!doc || r.session != h->ref().session || r.document != h->ref().document || r.kind != caa_kind_feature) return 0;
  return caa_tps_kind_at(doc->store, r.tag);
}

// The set a feature is under, or 0.
int father_of(const CATBaseUnknown* h, int tag) {
  const Caa_doc* doc = caa_find_document(h->ref());
  const Store_object* o = doc ? feature_at(doc->store, tag) : nullptr;
  return o && !o->properties[fe_father].ints.empty() ? o->properties[fe_father].ints[0] : 0;
}

}  // namespace

// ---------------------------------------------------------------- layer hooks

bool caa_tps_gdt_answers(const Store& store, const Caa_ref& ref, const std::string& n) {
  if (ref.cell >= 0) return false;
  const int kind = caa_tps_kind_at(store, ref.tag);
  if (n == "CATIDrwGDT" || n == "CATIDftGDT") return tolerance_kind(kind);
  if (n == "CATITPSReferenceFrame") return tolerance_kind(kind) && has_attribute(store, ref.tag, "TPSRefFrameDatums");
  if (n == "CATITPSDatumSimple") return kind == 60 || kind == 62;
  if (n == "CATITPSDatumTarget") return kind == 61;
  if (n == "CATITPSFlagNote") return kind == 71;
  if (n == "CATITPSRoughness") return kind == caa_tps_roughness;
  return false;
}

CATBaseUnknown* caa_tps_gdt_make_handle(const Caa_ref& ref, const std::string& n) {
  if (n == "CATIDrwGDT") return new CATIDrwGDT(ref, "CATIDrwGDT");
  if (n == "CATIDftGDT") return new CATIDftGDT(ref, "CATIDftGDT");
  if (n == "CATITPSReferenceFrame") return new CATITPSReferenceFrame(ref, "CATITPSReferenceFrame");
  if (n == "CATITPSDatumSimple") return new CATITPSDatumSimple(ref, "CATITPSDatumSimple");
  if (n == "CATITPSDatumTarget") return new CATITPSDatumTarget(ref, "CATITPSDatumTarget");
  if (n == "CATITPSFlagNote") return new CATITPSFlagNote(ref, "CATITPSFlagNote");
  if (n == "CATITPSRoughness") return new CATITPSRoughness(ref, "CATITPSRoughness");
  return nullptr;
}

// ---------------------------------------------------------------- frames

HRESULT CATIDrwGDT::GetNbRow(int& rows) {
  return read_through(this, "CATIDrwGDT::GetNbRow", [&] {
    rows = count_of(this, "TPSGdtRows");
    return S_OK;
  });
}

HRESULT CATIDrwGDT::GetNbReference(int row, int& references) {
  static const char* const routine = "CATIDrwGDT::GetNbReference";
  return read_through(this, routine, [&] {
    if (row < 1 || row > count_of(this, "TPSGdtRows")) return no_cell(routine);
    references = count_of(this, cell("TPSGdtRefs", row));
    return S_OK;
  });
}

HRESULT CATIDrwGDT::GetToleranceType(int row, int& type) {
  static const char* const routine = "CATIDrwGDT::GetToleranceType";
  return read_through(this, routine, [&] {
    if (row < 1 || row > count_of(this, "TPSGdtRows")) return no_cell(routine);
    return get_integer(this, cell("TPSGdtType", row).c_str(), type);
  });
}

HRESULT CATIDrwGDT::GetToleranceParts(int row, int& leading, CATUnicodeString& text, int& trailing) {
  static const char* const routine = "CATIDrwGDT::GetToleranceParts";
  return read_through(this, routine, [&] {
    if (row < 1 || row > count_of(this, "TPSGdtRows")) return no_cell(routine);
    int l = 0, t = 0;
    CATUnicodeString s;
    if (FAILED(get_integer(this, cell("TPSGdtLead", row).c_str(), l)) ||
        FAILED(get_string(this, cell("TPSGdtText", row).c_str(), s)) ||
        FAILED(get_integer(this, cell("TPSGdtTrail", row).c_str(), t)))
      return E_FAIL;
    leading = l, text = s, trailing = t;
    return S_OK;
  });
}

HRESULT CATIDrwGDT::GetReferenceParts(int row, int column, CATUnicodeString& text, int& symbol) {
  static const char* const routine = "CATIDrwGDT::GetReferenceParts";
  return read_through(this, routine, [&] {
    if (row < 1 || row > count_of(this, "TPSGdtRows") || column < 1 || column > count_of(this, cell("TPSGdtRefs", row)))
      return no_cell(routine);
    CATUnicodeString s;
    int y = 0;
    if (FAILED(get_string(this, cell("TPSGdtRefText", row, column).c_str(), s)) ||
        FAILED(get_integer(this, cell("TPSGdtRefSymbol", row, column).c_str(), y)))
      return E_FAIL;
    text = s, symbol = y;
    return S_OK;
  });
}

HRESULT CATIDrwGDT::AddRow(int type, int leading, const CATUnicodeString& text, int trailing, int& row) {
  static const char* const routine = "CATIDrwGDT::AddRow";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (text.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty tolerance");
  const int n = count_of(this, "TPSGdtRows") + 1;
  HRESULT rc = set_integer(this, cell("TPSGdtType", n).c_str(), type);
  if (SUCCEEDED(rc)) rc = set_integer(this, cell("TPSGdtLead", n).c_str(), leading);
  if (SUCCEEDED(rc)) rc = set_string(this, cell("TPSGdtText", n).c_str(), text);
  if (SUCCEEDED(rc)) rc = set_integer(this, cell("TPSGdtTrail", n).c_str(), trailing);
  if (SUCCEEDED(rc)) rc = set_integer(this, "TPSGdtRows", n);
  if (SUCCEEDED(rc)) row = n;
  return rc;
}

HRESULT CATIDrwGDT::AddReference(int row, const CATUnicodeString& text, int symbol) {
  static const char* const routine = "CATIDrwGDT::AddReference";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (row < 1 || row > count_of(this, "TPSGdtRows")) return no_cell(routine);
  if (text.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty reference");
  const int n = count_of(this, cell("TPSGdtRefs", row)) + 1;
  HRESULT rc = set_string(this, cell("TPSGdtRefText", row, n).c_str(), text);
  if (SUCCEEDED(rc)) rc = set_integer(this, cell("TPSGdtRefSymbol", row, n).c_str(), symbol);
  if (SUCCEEDED(rc)) rc = set_integer(this, cell("TPSGdtRefs", row).c_str(), n);
  return rc;
}

namespace {

// Whether (row, column) names a cell of the frame or a text about it.
bool sub_text_cell(const CATBaseUnknown* h, int row, int column) {
  if (row == 0) return column == 0 || column == 1;
  return row >= 1 && row <= count_of(h, "TPSGdtRows") && column >= 0 && column <= count_of(h, cell("TPSGdtRefs", row));
}

}  // namespace

HRESULT CATIDftGDT::GetSubText(int row, int column, CATUnicodeString& text) {
  static const char* const routine = "CATIDftGDT::GetSubText";
  return read_through(this, routine, [&] {
    if (!sub_text_cell(this, row, column)) return no_cell(routine);
    return get_string(this, cell("TPSGdtSub", row, column).c_str(), text);
  });
}

HRESULT CATIDftGDT::SetSubText(int row, int column, const CATUnicodeString& text) {
  static const char* const routine = "CATIDftGDT::SetSubText";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!sub_text_cell(this, row, column)) return no_cell(routine);
  if (text.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty text");
  return set_string(this, cell("TPSGdtSub", row, column).c_str(), text);
}

HRESULT CATITPSReferenceFrame::GetDatums(CATListValCATBaseUnknown_var& datums) {
  return read_through(this, "CATITPSReferenceFrame::GetDatums", [&] {
    std::vector<CATISpecObject_var> objects;
    if (const HRESULT rc = get_objects(this, "TPSRefFrameDatums", objects); FAILED(rc)) return rc;
    std::vector<int> tags;
    for (const auto& o : objects)
      if (o) tags.push_back(o->ref().tag);
    append_handles(ref(), tags, "CATITPSDatumSimple", datums);
    return S_OK;
  });
}

// ---------------------------------------------------------------- datums and targets

HRESULT CATITPSDatumSimple::GetLabel(CATUnicodeString& label) {
  return read_through(this, "CATITPSDatumSimple::GetLabel", [&] { return get_string(this, "TPSSemDatumLabel", label); });
}

HRESULT CATITPSDatumSimple::SetLabel(const CATUnicodeString& label) {
  static const char* const routine = "CATITPSDatumSimple::SetLabel";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (label.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty label");
  return set_string(this, "TPSSemDatumLabel", label);
}

HRESULT CATITPSDatumSimple::GetTargets(CATListValCATBaseUnknown_var& targets) {
  static const char* const routine = "CATITPSDatumSimple::GetTargets";
  Caa_doc* doc = nullptr;
  if (const HRESULT rc = caa_open_call(this, routine, doc); FAILED(rc)) return rc;
  std::vector<int> tags;
  for (int t : children_of(doc->store, father_of(this, ref().tag))) {
    if (caa_tps_kind_at(doc->store, t) != 61) continue;
    CATVar<CATITPSDatumTarget> target =
        CATVar<CATITPSDatumTarget>::adopt(new CATITPSDatumTarget(ref_at(ref(), caa_kind_feature, t), "CATITPSDatumTarget"));
    CATISpecObject_var datum;
    if (SUCCEEDED(get_object(target.get(), "TPSSemTargetDatum", datum)) && datum && datum->ref().tag == ref().tag)
      tags.push_back(t);
  }
  append_handles(ref(), tags, "CATITPSDatumTarget", targets);
  return S_OK;
}

HRESULT CATITPSDatumSimple::AddToFrame(const CATBaseUnknown_var& tolerance) {
  static const char* const routine = "CATITPSDatumSimple::AddToFrame";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (!tolerance_kind(kind_of_object(this, tolerance))) return caa_fail(E_INVALIDARG, routine, "no tolerance frame");
  return append_object(tolerance.get(), "TPSRefFrameDatums", CATBaseUnknown_var(const_cast<CATITPSDatumSimple*>(this)));
}

HRESULT CATITPSDatumTarget::GetDatum(CATBaseUnknown_var& datum) {
  return read_through(this, "CATITPSDatumTarget::GetDatum", [&] {
    CATISpecObject_var o;
    datum = CATBaseUnknown_var();
    if (FAILED(get_object(this, "TPSSemTargetDatum", o)) || !o) return E_FAIL;
    if (!caa_answers(o->ref(), "CATITPSDatumSimple")) return E_FAIL;
    datum = CATBaseUnknown_var::adopt(caa_make_handle(o->ref(), "CATITPSDatumSimple"));
    return datum ? S_OK : E_FAIL;
  });
}

HRESULT CATITPSDatumTarget::GetTarget(int& form, CATUnicodeString& label, double& size) {
  return read_through(this, "CATITPSDatumTarget::GetTarget", [&] {
    int f = 0;
    double s = 0;
    CATUnicodeString l;
    if (FAILED(get_integer(this, "TPSSemTargetForm", f)) || FAILED(get_string(this, "TPSSemTargetLabel", l)) ||
        FAILED(get_double(this, "TPSSemTargetSize", s)))
      return E_FAIL;
    form = f, label = l, size = s;
    return S_OK;
  });
}

HRESULT CATITPSDatumTarget::SetTarget(const CATBaseUnknown_var& datum, int form, const CATUnicodeString& label,
                                      double size) {
  static const char* const routine = "CATITPSDatumTarget::SetTarget";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  const int kind = kind_of_object(this, datum);
  if ((kind != 60 && kind != 62) || father_of(this, datum->ref().tag) != father_of(this, ref().tag))
    return caa_fail(E_INVALIDARG, routine, "no simple datum of its set");
  if (form < 0 || form > 3 || label.IsNull() || !(size >= 0) || !std::isfinite(size))
    return caa_fail(E_INVALIDARG, routine, "no such form, an empty label or a size below 0");
  CATISpecObject_var had;
  if (SUCCEEDED(get_object(this, "TPSSemTargetDatum", had))) return caa_fail(E_FAIL, routine, "the target is set");
  HRESULT rc = set_object(this, "TPSSemTargetDatum", datum);
  if (SUCCEEDED(rc)) rc = set_integer(this, "TPSSemTargetForm", form);
  if (SUCCEEDED(rc)) rc = set_string(this, "TPSSemTargetLabel", label);
  if (SUCCEEDED(rc)) rc = set_double(this, "TPSSemTargetSize", size);
  return rc;
}

// ---------------------------------------------------------------- flag notes and roughness

HRESULT CATITPSFlagNote::GetText(CATUnicodeString& text) {
  return read_through(this, "CATITPSFlagNote::GetText", [&] { return get_string(this, "TPSFlagNoteText", text); });
}

HRESULT CATITPSFlagNote::SetText(const CATUnicodeString& text) {
  static const char* const routine = "CATITPSFlagNote::SetText";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (text.IsNull()) return caa_fail(E_INVALIDARG, routine, "an empty text");
  return set_string(this, "TPSFlagNoteText", text);
}

HRESULT CATITPSRoughness::GetObtention(int& obtention) {
  return read_through(this, "CATITPSRoughness::GetObtention",
                      [&] { return get_integer(this, "TPSRoughnessObtention", obtention); });
}

HRESULT CATITPSRoughness::GetApplicability(int& applicability) {
  return read_through(this, "CATITPSRoughness::GetApplicability",
                      [&] { return get_integer(this, "TPSRoughnessApplicability", applicability); });
}

HRESULT CATITPSRoughness::GetField(int field, CATUnicodeString& text) {
  static const char* const routine = "CATITPSRoughness::GetField";
  return read_through(this, routine, [&] {
    if (field < 1 || field > 7) return caa_fail(E_INVALIDARG, routine, "no such field");
    return get_string(this, cell("TPSRoughnessField", field).c_str(), text);
  });
}

HRESULT CATITPSRoughness::SetRoughness(int obtention, int applicability, const CATUnicodeString fields[7]) {
  static const char* const routine = "CATITPSRoughness::SetRoughness";
  if (const HRESULT rc = changeable(this, routine); FAILED(rc)) return rc;
  if (obtention < -1 || obtention > 2 || applicability < -1 || applicability > 2)
    return caa_fail(E_INVALIDARG, routine, "no such obtention or applicability");
  HRESULT rc = set_integer(this, "TPSRoughnessObtention", obtention);
  if (SUCCEEDED(rc)) rc = set_integer(this, "TPSRoughnessApplicability", applicability);
  for (int f = 1; f <= 7 && SUCCEEDED(rc); ++f) rc = set_string(this, cell("TPSRoughnessField", f).c_str(), fields[f - 1]);
  return rc;
}
