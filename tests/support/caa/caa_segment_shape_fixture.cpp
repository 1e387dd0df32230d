// A bundle segment with its shape (caa_segment_shape_fixture.h).
#include "tests/support/caa/caa_segment_shape_fixture.h"

#include "platform/caa/features/caa_electrical.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_spec.h"

namespace {

CATIProduct_var first_root(CATDocument* document) {
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
  CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
  CATIProduct_var root = list && list->Size() > 0 ? CATIProduct_var((*list)[1]) : CATIProduct_var();
  delete list;
  return root;
}

}  // namespace

HRESULT caa_build_segment_shape(const std::string& folder, Caa_segment_shape& s) {
  if (HRESULT rc = CATDocumentServices::New("Part", s.part); FAILED(rc)) return rc;
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(s.part)};
  CATVar<CATIGSMFactory> gsm{CATBaseUnknown_var(s.part)};
  if (!container || !gsm) return E_NOINTERFACE;
  const CATISpecObject_var part = container->GetPart();
  CATVar<CATIDescendants> under{CATBaseUnknown_var(part)};
  if (!under) return E_NOINTERFACE;
  const double at[3][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  CATListValCATBaseUnknown_var points, lines, directions;
  for (int i = 0; i < 3; ++i) {
    CATISpecObject_var p = gsm->CreatePoint(at[i]);
    if (!p || FAILED(under->Append(p))) return E_FAIL;
    s.points[i] = CATBaseUnknown_var(p);
    points.Append(s.points[i]);
  }
  for (int i = 1; i < 3; ++i) {
    CATISpecObject_var line = gsm->CreateLine(CATISpecObject_var(s.points[i - 1]), CATISpecObject_var(s.points[i]));
    if (!line || FAILED(under->Append(line))) return E_FAIL;
    lines.Append(CATBaseUnknown_var(line));
  }
  CATISpecObject_var join = gsm->CreateAssemble(lines);
  if (!join || FAILED(under->Append(join)) || join->Update() != 0) return E_FAIL;
  s.curve = CATBaseUnknown_var(join);
  const double y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  CATISpecObject_var plane = gsm->CreatePlane(at[1], y, z);
  if (!plane || FAILED(under->Append(plane))) return E_FAIL;
  s.plane = CATBaseUnknown_var(plane);
  directions.Append(CATBaseUnknown_var());
  directions.Append(s.plane);
  directions.Append(CATBaseUnknown_var());
  CATVar<CATIEleCurveServices> curves{CATBaseUnknown_var(s.part)};
  if (!curves) return E_NOINTERFACE;
  if (HRESULT rc = curves->SetElecCurve(s.curve, points, directions); FAILED(rc)) return rc;
  if (HRESULT rc = CATDocumentServices::SaveAs(*s.part, CATUnicodeString::from_utf8(folder + "/w1.CATPart"));
      FAILED(rc))
    return rc;
  if (HRESULT rc = CATDocumentServices::New("Product", s.product); FAILED(rc)) return rc;
  const CATIProduct_var root = first_root(s.product), reference = first_root(s.part);
  if (!root || !reference) return E_NOINTERFACE;
  s.segment = root->AddProduct(reference);
  s.first = root->AddNewProduct("W1_Start");
  s.second = root->AddNewProduct("W1_End");
  s.support = root->AddProduct(reference);
  if (!s.segment || !s.first || !s.second || !s.support) return E_FAIL;
  if (HRESULT rc = s.segment->SetPrdInstanceName("W1"); FAILED(rc)) return rc;
  if (HRESULT rc = s.support->SetPrdInstanceName("S1"); FAILED(rc)) return rc;
  CATVar<CATIEleDocServices> services{CATBaseUnknown_var(s.product)};
  if (!services) return E_NOINTERFACE;
  const CATListValCATBaseUnknown_var none;
  for (const CATIProduct_var& e : {s.first, s.second})
    if (HRESULT rc = services->MakeElectrical(e, "BnlSegmentExtremity", none, {}); FAILED(rc)) return rc;
  if (HRESULT rc = services->MakeElectrical(s.segment, "BundleSegment", none, {}); FAILED(rc)) return rc;
  if (HRESULT rc = services->SetSegmentEnds(s.segment, s.first, s.second); FAILED(rc)) return rc;
  CATListValCATBaseUnknown_var supports;
  supports.Append(CATBaseUnknown_var(s.support.get()));
  if (HRESULT rc = services->SetSegmentSupports(s.segment, supports, {4.0, 16.0}); FAILED(rc)) return rc;
  return CATDocumentServices::SaveAs(*s.product, CATUnicodeString::from_utf8(folder + "/segment.CATProduct"));
}

void caa_close_segment_shape(Caa_segment_shape& s) {
  s.segment = s.first = s.second = s.support = CATIProduct_var();
  s.curve = s.plane = CATBaseUnknown_var();
  for (auto& p : s.points) p = CATBaseUnknown_var();
  for (CATDocument** d : {&s.product, &s.part})
    if (*d) {
      CATDocumentServices::Remove(**d);
      (*d)->Release();
      *d = nullptr;
    }
}
