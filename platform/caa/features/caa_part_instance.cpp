// The solid of one part document instantiated into another: the kernel's
// copy of the source's one solid result kept as a "Solid" feature of the
// destination (caa_gsm.h, CATIGSMFactory::InstantiatePartSolid).
#include <memory>
#include <string>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/geometry/caa_body.h"

namespace {

bool is_solid(const CATBody& body) {
  if (body.GetNbDomains() < 1) return false;
  for (int d = 1; d <= body.GetNbDomains(); ++d)
    if (body.GetDomainDimension(d) != 3) return false;
  return true;
}

// The solid results of the part's bodies (each body's results of one
// volume), appended to the list.
void solid_results(const CATISpecObject_var& part, CATListValCATBaseUnknown_var& solids) {
  CATVar<CATIDescendants> under(part);
  CATListValCATBaseUnknown_var bodies;
  if (under) under->GetAllChildren("MechanicalTool", bodies);
  for (int i = 1; i <= bodies.Size(); ++i) {
    CATVar<CATIBodyRequest> request{bodies[i]};
    CATListValCATBaseUnknown_var results;
    if (!request || FAILED(request->GetResults(CATUnicodeString(""), results))) continue;
    for (int r = 1; r <= results.Size(); ++r) {
      CATVar<CATIGeometricalElement> element{results[r]};
      std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
      if (body && is_solid(*body)) solids.Append(results[r]);
    }
  }
}

}  // namespace

CATISpecObject_var CATIGSMFactory::InstantiatePartSolid(CATDocument* source) {
  static const char* const routine = "CATIGSMFactory::InstantiatePartSolid";
  HRESULT rc = S_OK;
  Caa_doc* doc = caa_construction_part(this, routine, true, rc);
  if (!doc) return CATISpecObject_var();
  if (!source || FAILED(source->check()))
    return caa_fail(E_INVALIDARG, routine, "no part document to instantiate"), CATISpecObject_var();
  if (source->ref().session == ref().session && source->ref().document == ref().document)
    return caa_fail(E_INVALIDARG, routine, "a part instantiated into itself"), CATISpecObject_var();
  CATVar<CATIPrtContainer> from{CATBaseUnknown_var(source)};
  CATISpecObject_var part = from ? from->GetPart() : CATISpecObject_var();
  if (!part) return caa_fail(E_INVALIDARG, routine, "the document is no part"), CATISpecObject_var();
  CATListValCATBaseUnknown_var solids;
  solid_results(part, solids);
  if (solids.Size() != 1)
    return caa_fail(E_FAIL, routine,
                    solids.Size() == 0 ? std::string("the part holds no solid")
                                       : "the part holds " + std::to_string(solids.Size()) + " solids, not one"),
           CATISpecObject_var();
  CATVar<CATIGeometricalElement> element{solids[1]};
  std::unique_ptr<CATBody> body(element->GetBodyResult());
  const int kernel = body ? body->kernel_body() : 0;
  if (kernel == 0) return caa_fail(E_FAIL, routine, "the kernel holds no copy of the solid"), CATISpecObject_var();
  CATVar<CATIPrtContainer> container = caa_construction_container(this);
  CATISpecObject_var made =
      container->CreateFeature("Solid", CATUnicodeString::from_utf8(caa_next_feature_name(doc->store, "Solid", "Solid")));
  CATVar<CATIGeometricalElement> kept(made);
  const HRESULT set = kept ? kept->SetResultFromKernel(kernel) : E_NOINTERFACE;
  // The kernel bodies made on the way end now (each is made again from
  // its text when asked for).
  body->end_kernel();
  element->end_kernel_result();
  if (kept) kept->end_kernel_result();
  if (FAILED(set)) return caa_fail(set, routine, "the copy cannot be kept"), CATISpecObject_var();
  return made;
}
