// The arrangement product of the readers' tests (caa_reservation_fixture.h).
#include "tests/support/caa/caa_reservation_fixture.h"

#include <cmath>
#include <map>
#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_arrangement.h"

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
