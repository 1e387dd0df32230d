// Fuzz target of the CATIA V5 layer's documents: arbitrary bytes opened as
// a product document beside the parts of the product fixture.  Whatever
// the bytes, CATDocumentServices::Open either refuses them with a code and
// an error that names a line (or the missing signature), loading nothing,
// or accepts them; a document it accepts must survive its own text: it
// saves, the saved file opens in a fresh session, and that document saves
// to the same text.  Every product reached from the root answers its part
// number and position, and every curve and surface of a part's geometric
// factory is evaluated at mid-limits (a refusal is fine, a crash is not).
// A CGR file it accepts reads as a tree (unless it holds no
// representation), and the tree written, read and written again gives the
// same text.  A broken property aborts, so libFuzzer and the
// replay both report it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "tests/support/caa/caa_fixture.h"
#include "tests/support/platform/run_folder.h"

namespace {

std::string whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "caa_document: %s\n", what);
    std::abort();
  }
}

const std::string& folder() {
  static std::string made;
  if (made.empty()) {
    made = run_folder("caa_document_fuzz");
    CATSession* session = nullptr;
    check(Create_Session("FuzzSession", session) == S_OK, "no session for the fixture");
    check(caa_build_product_fixture(made) == S_OK, "the fixture was not made");
    check(Delete_Session("FuzzSession") == S_OK, "the fixture's session was not deleted");
  }
  return made;
}

void evaluate_geometry(CATDocument* document) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  CATGeoFactory_var factory = container ? CATGeoFactory_var(container->GetGeometricContainer()) : CATGeoFactory_var();
  if (!factory) return;
  for (CATICGMObject* o = factory->Next(nullptr); o; o = factory->Next(o)) {
    if (auto* curve = dynamic_cast<CATCurve*>(o)) {
      CATCrvLimits l;
      CATCrvEvalLocal at;
      if (SUCCEEDED(curve->GetLimits(l))) curve->Eval(CATCrvParam((l.GetLow() + l.GetHigh()) / 2), at);
    } else if (auto* surface = dynamic_cast<CATSurface*>(o)) {
      CATSurLimits l;
      CATSurEvalLocal at;
      double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
      if (SUCCEEDED(surface->GetLimits(l))) {
        l.GetExtremities(u0, v0, u1, v1);
        surface->Eval(CATSurParam((u0 + u1) / 2, (v0 + v1) / 2), at);
      }
    }
  }
}

void walk(CATDocument* document) {
  evaluate_geometry(document);
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
  check(static_cast<bool>(roots), "a document without roots");
  CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
  check(list != nullptr, "no root list");
  for (int i = 1; i <= list->Size(); ++i) {
    CATIProduct_var root((*list)[i]);
    check(static_cast<bool>(root), "a root that is no product");
    CATListValCATBaseUnknown_var* all = root->GetAllChildren("CATIProduct");
    check(all != nullptr, "no children list");
    for (int k = 1; k <= all->Size(); ++k) {
      CATIProduct_var child((*all)[k]);
      CATVar<CATIMovable> movable(child);
      check(child && movable, "a child without its interfaces");
      double coef[12];
      movable->GetAbsPosition().GetCoef(coef);
      child->GetPartNumber();
    }
    delete all;
  }
  delete list;
}

bool open(const std::string& path, CATDocument*& document) {
  CATSession* session = nullptr;
  check(Create_Session("FuzzSession", session) == S_OK, "no session");
  const HRESULT rc = CATDocumentServices::Open(CATUnicodeString::from_utf8(path), document);
  if (FAILED(rc)) {
    check(document == nullptr, "a refused document");
    CATError* e = CATError::CATGetLastError(rc);
    check(e != nullptr, "a refusal without its error");
    const std::string why = e->GetNLSMessage().utf8();
    check(rc != CAA_E_BAD_FILE || why.find("line ") != std::string::npos ||
              why.find("not a document") != std::string::npos || why.find("holds itself") != std::string::npos,
          "a refusal without its line");
    e->Release();
    return false;
  }
  return true;
}

// The tree of an accepted CGR file survives its own text.
void check_cgr(CATDocument* document, const std::string& input) {
  CATIDocId* id = nullptr;
  CATUnicodeString type;
  if (FAILED(document->GetDocId(&id))) return;
  id->GetType(type);
  id->Release();
  if (type.utf8() != "cgr") return;
  CAT3DRep* tree = CATReadCgr(input.c_str(), 7, 32);
  if (!tree) {
    CATError* e = CATError::CATGetLastError(CAA_E_BAD_FILE);
    check(e && e->GetNLSMessage().utf8().find("no representation") != std::string::npos,
          "an accepted CGR file whose tree does not read");
    if (e) e->Release();
    return;
  }
  const std::string third = folder() + "/third.cgr", fourth = folder() + "/fourth.cgr";
  check(CATWriteCgr(tree, third.c_str(), 0, nullptr, 32) == 0, "a tree read does not write");
  tree->Destroy();
  tree = CATReadCgr(third.c_str(), 7, 32);
  check(tree != nullptr, "a tree written does not read");
  check(CATWriteCgr(tree, fourth.c_str(), 0, nullptr, 32) == 0, "a tree read again does not write");
  tree->Destroy();
  check(whole(third) == whole(fourth), "the tree's text changed between writes");
}

void close_session(CATDocument* document) {
  if (document) document->Release();
  check(Delete_Session("FuzzSession") == S_OK, "the session was not deleted");
  caa_reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = folder() + "/input.CATProduct", first = folder() + "/first.CATProduct",
                    second = folder() + "/second.CATProduct";
  {
    std::ofstream out(input, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::remove(first.c_str());
  std::remove(second.c_str());
  CATDocument* document = nullptr;
  if (!open(input, document)) {
    close_session(nullptr);
    return 0;
  }
  walk(document);
  check_cgr(document, input);
  check(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(first)) == S_OK,
        "an accepted document does not save");
  close_session(document);
  document = nullptr;
  check(open(first, document), "a saved document does not open");
  walk(document);
  check(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(second)) == S_OK,
        "the reopened document does not save");
  check(whole(first) == whole(second), "the text changed between saves");
  close_session(document);
  return 0;
}
