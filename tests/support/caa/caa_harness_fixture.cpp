// The electrical harness product of the readers' tests (caa_harness_fixture.h).
#include "tests/support/caa/caa_harness_fixture.h"

#include <map>
#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_attributes.h"
#include "platform/caa/features/caa_electrical.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

struct Builder {
  CATDocument* document = nullptr;
  CATIProduct_var root;
  CATVar<CATIEleDocServices> services;
  std::map<std::string, CATIProduct_var> made;
  HRESULT rc = S_OK;

  CATIProduct_var add(const char* name) {
    if (FAILED(rc)) return CATIProduct_var();
    CATIProduct_var p = root->AddNewProduct(CATUnicodeString::from_utf8(name));
    if (!p) {
      rc = E_FAIL;
      return p;
    }
    rc = p->SetPrdInstanceName(CATUnicodeString::from_utf8(name));
    made[name] = p;
    return p;
  }
  void electrical(const char* name, const char* kind, std::vector<const char*> leads_to, std::vector<double> reals = {}) {
    if (FAILED(rc)) return;
    CATListValCATBaseUnknown_var list;
    for (const char* l : leads_to) list.Append(CATBaseUnknown_var(made[l].get()));
    rc = services->MakeElectrical(made[name], CATUnicodeString::from_utf8(kind), list, reals);
  }
  void double_attribute(const char* name, const char* attribute, double value) {
    if (FAILED(rc)) return;
    CATVar<CATISpecAttrAccess> access{CATBaseUnknown_var(made[name].get())};
    CATISpecAttrKey key;
    rc = access ? access->AddAttribute(CATUnicodeString::from_utf8(attribute), tk_double, key) : E_NOINTERFACE;
    if (SUCCEEDED(rc)) rc = access->SetDouble(key, value);
  }
  void text_attribute(const char* name, const char* attribute, const char* value) {
    if (FAILED(rc)) return;
    CATVar<CATISpecAttrAccess> access{CATBaseUnknown_var(made[name].get())};
    CATISpecAttrKey key;
    rc = access ? access->AddAttribute(CATUnicodeString::from_utf8(attribute), tk_string, key) : E_NOINTERFACE;
    if (SUCCEEDED(rc)) rc = access->SetString(key, CATUnicodeString::from_utf8(value));
  }
  void hide(const char* name) {
    if (SUCCEEDED(rc)) rc = caa_hide_feature(CATBaseUnknown_var(made[name].get()));
  }
};

}  // namespace

HRESULT caa_build_harness_product(const std::string& file) {
  Builder b;
  if (HRESULT rc = CATDocumentServices::New("Product", b.document); FAILED(rc)) return rc;
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(b.document)};
  CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
  if (list && list->Size() > 0) b.root = CATIProduct_var((*list)[1]);
  delete list;
  b.services = CATVar<CATIEleDocServices>{CATBaseUnknown_var(b.document)};
  if (!b.root || !b.services) b.rc = E_NOINTERFACE;
  if (SUCCEEDED(b.rc)) b.rc = b.root->SetPartNumber("Harness");
  for (const char* name : {"Network1", "W1", "W2", "W3", "W4", "Branchable1", "MB1", "Bundle1", "Sleeve1", "Support1",
                           "W1_End", "CnctPt1", "Conn1", "SpliceElem1", "SpliceCnx1", "Splice1", "SpliceElem2",
                           "SpliceCnx2", "Splice2", "SpliceCnx3", "Splice3"})
    b.add(name);
  b.electrical("Network1", "Network", {});
  b.electrical("Sleeve1", "Protection", {}, {6.0, 120.0});
  b.electrical("W1", "BundleSegment", {"Sleeve1"});
  for (const char* w : {"W2", "W3", "W4"}) b.electrical(w, "BundleSegment", {});
  b.electrical("Branchable1", "Branchable", {"W1", "W2", "W3", "W4"});
  b.electrical("MB1", "MultiBranchable", {"Branchable1"});
  b.electrical("Bundle1", "GeoBundle", {"W1", "W2", "W3", "W4"});
  b.electrical("W1_End", "BnlSegmentExtremity", {});
  b.electrical("CnctPt1", "BundleCnctPt", {"W1_End"});
  b.electrical("Conn1", "SingleConnector", {"CnctPt1"});
  b.electrical("SpliceElem1", "BnlSegmentExtremity", {});
  b.electrical("SpliceCnx1", "BundleCnctPt", {"SpliceElem1"});
  b.electrical("Splice1", "InternalSplice", {"SpliceCnx1"}, {10.0, 20.0, 30.0});
  b.electrical("SpliceElem2", "BnlSegmentExtremity", {});
  b.electrical("SpliceCnx2", "BundleCnctPt", {"SpliceElem2"});
  b.electrical("Splice2", "InternalSplice", {"SpliceCnx2"}, {1.0, 2.0, 3.0});
  b.electrical("SpliceCnx3", "BundleCnctPt", {});
  b.electrical("Splice3", "InternalSplice", {"SpliceCnx3"}, {4.0, 5.0, 6.0});
  for (const char* o : {"SpliceElem1", "SpliceElem2", "W1", "W2", "W3", "W4"}) {
    if (std::string(o) != "W2") b.double_attribute(o, "Elec_Diameter", 0.004);
    b.text_attribute(o, "Color", "RED");
    b.double_attribute(o, "Weight", 12.5);
  }
  b.text_attribute("Splice1", "Elec_Offset", "2.5mm");
  b.hide("W4");
  b.hide("Splice2");
  if (SUCCEEDED(b.rc)) b.rc = CATDocumentServices::SaveAs(*b.document, CATUnicodeString::from_utf8(file));
  b.made.clear();
  b.root = CATIProduct_var();
  b.services = CATVar<CATIEleDocServices>();
  CATDocumentServices::Remove(*b.document);
  b.document->Release();
  return b.rc;
}
