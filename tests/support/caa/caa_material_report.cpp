#include "tests/support/caa/caa_material_report.h"

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/materials/caa_material.h"

namespace {

void report_support(const CATBaseUnknown_var& support, const std::string& name, std::string& out) {
  CATVar<CATIMaterialSupport> s(support);
  CATIMaterialLink* link = nullptr;
  if (!s || s->GetAppliedMaterial(link) != S_OK) return;
  CATUnicodeString label;
  link->GetLabel(label);
  int mode = 0;
  link->GetLinkMode(mode);
  const bool broken = link->IsBrokenLink() != 0;
  std::string family = "-", type = "-";
  CATIMaterialFeature* material = nullptr;
  if (link->GetMaterialFeature(material) == S_OK) {
    CATIMaterialFamily* f = nullptr;
    CATUnicodeString text;
    if (material->GetFamily(f) == S_OK) {
      if (SUCCEEDED(f->GetName(text))) family = text.utf8();
      f->Release();
    }
    CATIAnalysisMaterial* a = nullptr;
    if (material->GetAnalysisMaterial(a) == S_OK) {
      if (SUCCEEDED(a->GetType(text))) type = text.utf8();
      a->Release();
    }
    material->Release();
  }
  link->Release();
  out += "material " + name + " " + label.utf8() + " " + family + " " + type + " link " +
         (broken ? "broken" : mode == 0 ? "copy" : "ok") + "\n";
}

void report_products(const CATIProduct_var& root, std::string& out) {
  report_support(CATBaseUnknown_var(root), root->GetPartNumber().utf8(), out);
  CATListValCATBaseUnknown_var* all = root->GetAllChildren("CATIProduct");
  for (int i = 1; all && i <= all->Size(); ++i) {
    CATIProduct_var child((*all)[i]);
    CATUnicodeString name;
    if (child && SUCCEEDED(child->GetPrdInstanceName(name))) report_support(CATBaseUnknown_var(child), name.utf8(), out);
  }
  delete all;
}

}  // namespace

void caa_material_report(CATDocument& document, std::string& out) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(&document)};
  CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
  if (part) {
    report_support(CATBaseUnknown_var(part), part->GetName().utf8(), out);
    CATVar<CATIPartRequest> request(part);
    CATListValCATBaseUnknown_var bodies;
    if (request) request->GetAllBodies("", bodies);
    for (int i = 1; i <= bodies.Size(); ++i) {
      CATISpecObject_var body(bodies[i]);
      if (body) report_support(bodies[i], body->GetName().utf8(), out);
    }
  }
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(&document)};
  CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
  if (list && list->Size() > 0) {
    CATIProduct_var root((*list)[1]);
    if (root) report_products(root, out);
  }
  delete list;
}
