// The arrangement product of the readers' tests (caa_reservation_fixture.h).
#include "tests/support/caa/caa_reservation_fixture.h"

#include <cmath>
#include <map>
#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_arrangement.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "platform/caa/visualisation/caa_rep.h"
#include "platform/caa/visualisation/caa_visu.h"

namespace {

struct Builder {
  CATDocument* document = nullptr;
  CATIProduct_var root;
  CATVar<CATIArrDocServices> services;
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
  void reservation(const char* name, const Caa_reservation& data) {
    if (FAILED(rc)) return;
    add(name);
    if (SUCCEEDED(rc)) rc = services->MakeReservation(made[name], data);
    if (SUCCEEDED(rc)) show_box(name, data);
  }
  // Hangs a box about the run's nodes (a cube of 10 for none) on it as
  // its representation.
  void show_box(const char* name, const Caa_reservation& data) {
    float lo[3] = {0, 0, 0}, hi[3] = {10, 10, 10};
    double margin = 0;
    for (int k = 0; k < 4; ++k) margin = std::fmax(margin, data.measures[k] / 2);
    for (std::size_t n = 0; n + 4 <= data.nodes.size(); n += 4)
      for (int k = 0; k < 3; ++k) {
        const float v = static_cast<float>(data.nodes[n + static_cast<std::size_t>(k)]);
        lo[k] = n == 0 ? v - static_cast<float>(margin) : std::fmin(lo[k], v - static_cast<float>(margin));
        hi[k] = n == 0 ? v + static_cast<float>(margin) : std::fmax(hi[k], v + static_cast<float>(margin));
      }
    float v[24];
    for (int c = 0; c < 8; ++c) {
      v[3 * c] = c & 1 ? hi[0] : lo[0];
      v[3 * c + 1] = c & 2 ? hi[1] : lo[1];
      v[3 * c + 2] = c & 4 ? hi[2] : lo[2];
    }
    const float normal[3] = {0, 0, 1};
    const int corners[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    int triangles[36];
    for (int k = 0; k < 36; ++k) triangles[k] = 3 * corners[k];
    auto* top = new CAT3DBagRep;
    auto* custom = new CAT3DCustomRep;
    custom->AddGP(new CAT3DFaceGP(v, 24, normal, 3, triangles, 12, nullptr, 0, nullptr, nullptr, 0, nullptr),
                  CATGraphicAttributeSet());
    top->AddChild(*custom);
    custom->Destroy();
    CATVar<CATI3DGeoVisu> visu{CATBaseUnknown_var(made[name].get())};
    rc = visu ? visu->SetRep(*top) : E_NOINTERFACE;
    top->Destroy();
  }
};

Caa_reservation round_run(double diameter, double inside, std::vector<double> nodes) {
  Caa_reservation r;
  r.section_kind = CATRouSectionRound;
  r.measures[0] = diameter;
  r.measures[1] = inside;
  r.nodes = std::move(nodes);
  return r;
}

}  // namespace

HRESULT caa_build_reservation_product(const std::string& file) {
  Builder b;
  if (HRESULT rc = CATDocumentServices::New("Product", b.document); FAILED(rc)) return rc;
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(b.document)};
  CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
  if (list && list->Size() > 0) b.root = CATIProduct_var((*list)[1]);
  delete list;
  b.services = CATVar<CATIArrDocServices>{CATBaseUnknown_var(b.document)};
  if (!b.root || !b.services) b.rc = E_NOINTERFACE;
  if (SUCCEEDED(b.rc)) b.rc = b.root->SetPartNumber("Arrangement");

  Caa_reservation pipe = round_run(20, 16, {0, 0, 0, 0, 100, 0, 0, 30, 100, 100, 0, 30, 200, 100, 0, 0});
  pipe.colour = 0x00FF00;
  b.reservation("PipeRun", pipe);
  b.reservation("RodRun", round_run(10, 0, {0, 200, 0, 0, 150, 200, 0, 0}));

  Caa_reservation duct;
  duct.section_kind = CATRouSectionRectangle;
  duct.measures[2] = 20;  // height
  duct.measures[3] = 40;  // width
  duct.measures[4] = 16;
  duct.measures[5] = 36;
  const double s60 = std::sqrt(3.0) / 2;
  const double x3 = 100 + 100 * s60, y3 = -100 + 50;
  duct.nodes = {0, -200, 0, 0, 100, -200, 0, 0, 100, -100, 0, 0, x3, y3, 0, 50, x3, y3 + 100, 0, 0};
  b.reservation("DuctRun", duct);

  b.reservation("StraightBend", round_run(8, 0, {0, 400, 0, 0, 50, 400, 0, 10, 100, 400, 0, 0}));

  Caa_reservation oval;
  oval.section_kind = CATRouSectionFlatOval;
  oval.measures[2] = 10;
  oval.measures[3] = 30;
  oval.nodes = {0, 500, 0, 0, 80, 500, 0, 0};
  b.reservation("OvalRun", oval);

  Caa_reservation box;
  box.type = CATUnicodeString("ArrBox");
  box.section_kind = -1;
  b.reservation("Box1", box);
  b.add("Plain1");

  if (SUCCEEDED(b.rc)) b.rc = CATDocumentServices::SaveAs(*b.document, CATUnicodeString::from_utf8(file));
  b.made.clear();
  b.root = CATIProduct_var();
  b.services = CATVar<CATIArrDocServices>();
  CATDocumentServices::Remove(*b.document);
  b.document->Release();
  return b.rc;
}
