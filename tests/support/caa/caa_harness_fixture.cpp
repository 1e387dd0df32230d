// The electrical harness product of the readers' tests (caa_harness_fixture.h).
#include "tests/support/caa/caa_harness_fixture.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_attributes.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_electrical.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

struct Builder {
  CATDocument* document = nullptr;
  CATIProduct_var root;
  CATVar<CATIEleDocServices> services;
  std::map<std::string, CATIProduct_var> made;
  HRESULT rc = S_OK;

  std::vector<CATDocument*> parts;
  std::map<std::string, CATIProduct_var> references;  // segment name -> its part's root

  // The part "<folder>/<lower case name>.CATPart" of a segment from a to b:
  // its line the electrical curve, the plane of normal x through a the
  // direction at a when asked.
  void segment_part(const std::string& folder, const char* name, const double a[3], const double b[3], bool plane) {
    if (FAILED(rc)) return;
    CATDocument* part = nullptr;
    if (FAILED(rc = CATDocumentServices::New("Part", part))) return;
    parts.push_back(part);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part)};
    CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(part)};
    CATVar<CATIEleCurveServices> curves{CATBaseUnknown_var(part)};
    if (!container || !gsm || !curves) {
      rc = E_NOINTERFACE;
      return;
    }
    // The segment's geometry in a geometrical set of the part, where a
    // harness design keeps it.
    CATVar<CATIMechanicalRootFactory> roots_factory{CATBaseUnknown_var(part)};
    CATISpecObject_var set;
    if (!roots_factory ||
        FAILED(rc = roots_factory->CreateGeometricalSet(CATUnicodeString(), container->GetPart(), set))) {
      if (SUCCEEDED(rc)) rc = E_NOINTERFACE;
      return;
    }
    CATVar<CATIDescendants> under{CATBaseUnknown_var(set)};
    CATISpecObject_var start = gsm->CreatePoint(a), end = gsm->CreatePoint(b);
    CATISpecObject_var line = start && end ? gsm->CreateLine(start, end) : CATISpecObject_var();
    const double y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    CATISpecObject_var across = plane ? gsm->CreatePlane(a, y, z) : CATISpecObject_var();
    if (!under || !line || (plane && !across)) {
      rc = E_FAIL;
      return;
    }
    for (const CATISpecObject_var& f : {start, end, line, across})
      if (f && FAILED(rc = under->Append(f))) return;
    CATListValCATBaseUnknown_var points, directions;
    points.Append(CATBaseUnknown_var(start));
    points.Append(CATBaseUnknown_var(end));
    directions.Append(CATBaseUnknown_var(across));
    directions.Append(CATBaseUnknown_var());
    if (FAILED(rc = curves->SetElecCurve(CATBaseUnknown_var(line), points, directions))) return;
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(part)};
    CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
    CATIProduct_var reference = list && list->Size() > 0 ? CATIProduct_var((*list)[1]) : CATIProduct_var();
    delete list;
    std::string file = name;
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!reference || FAILED(rc = reference->SetPartNumber(CATUnicodeString::from_utf8(name)))) {
      if (SUCCEEDED(rc)) rc = E_FAIL;
      return;
    }
    rc = CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder + "/" + file + ".CATPart"));
    references[name] = reference;
  }

  CATIProduct_var add(const char* name) {
    if (FAILED(rc)) return CATIProduct_var();
    const auto part = references.find(name);
    CATIProduct_var p = part != references.end() ? root->AddProduct(part->second)
                                                 : root->AddNewProduct(CATUnicodeString::from_utf8(name));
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
  // W1 and W2 meet at (50, 0, 0), where W3 branches off upwards with a
  // direction plane of its own.
  const std::string folder = std::filesystem::path(file).parent_path().string();
  const double o[3] = {0, 0, 0}, m[3] = {50, 0, 0}, e[3] = {100, 0, 0}, up[3] = {50, 0, 40};
  b.segment_part(folder, "W1", o, m, false);
  b.segment_part(folder, "W2", m, e, false);
  b.segment_part(folder, "W3", m, up, true);
  for (const char* name : {"Network1", "W1", "W2", "W3", "W4", "Branchable1", "MB1", "Bundle1", "Sleeve1", "Support1",
                           "W1_End", "CnctPt1", "Conn1", "SpliceElem1", "SpliceCnx1", "Splice1", "SpliceElem2",
                           "SpliceCnx2", "Splice2", "SpliceCnx3", "Splice3", "W1_Start", "W2_Start", "W2_End",
                           "W3_Start", "W3_End"})
    b.add(name);
  b.electrical("Network1", "Network", {});
  b.electrical("Sleeve1", "Protection", {}, {6.0, 120.0});
  b.electrical("W1", "BundleSegment", {"Sleeve1"});
  for (const char* w : {"W2", "W3", "W4"}) b.electrical(w, "BundleSegment", {});
  b.electrical("Branchable1", "Branchable", {"W1", "W2", "W3", "W4"});
  b.electrical("MB1", "MultiBranchable", {"Branchable1"});
  b.electrical("Bundle1", "GeoBundle", {"W1", "W2", "W3", "W4"});
  for (const char* e : {"W1_Start", "W1_End", "W2_Start", "W2_End", "W3_Start", "W3_End"})
    b.electrical(e, "BnlSegmentExtremity", {});
  for (const char* w : {"W1", "W2", "W3"})
    if (SUCCEEDED(b.rc))
      b.rc = b.services->SetSegmentEnds(b.made[w], b.made[std::string(w) + "_Start"], b.made[std::string(w) + "_End"]);
  // Support1 holds W1 nearer its start.
  if (SUCCEEDED(b.rc)) {
    CATListValCATBaseUnknown_var supports;
    supports.Append(CATBaseUnknown_var(b.made["Support1"].get()));
    b.rc = b.services->SetSegmentSupports(b.made["W1"], supports, {10.0, 40.0});
  }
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
  b.references.clear();
  for (CATDocument* part : b.parts) {
    CATDocumentServices::Remove(*part);
    part->Release();
  }
  b.root = CATIProduct_var();
  b.services = CATVar<CATIEleDocServices>();
  CATDocumentServices::Remove(*b.document);
  b.document->Release();
  return b.rc;
}
