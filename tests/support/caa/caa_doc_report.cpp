#include "tests/support/caa/caa_doc_report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/core/caa_system.h"

namespace {

std::string number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.16g", v);
  if (std::strtod(buffer, nullptr) != v) std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string error_line(HRESULT rc, const char* what) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "error %d %s\n", rc, what);
  return buffer;
}

void report_product(CATIProduct* reference, std::string& out, int depth) {
  CATListValCATBaseUnknown_var* children = reference->GetChildren("CATIProduct");
  const int n = children ? children->Size() : 0;
  out += "product " + reference->GetPartNumber().utf8() + " children " + std::to_string(n) + "\n";
  for (int i = 1; i <= n; ++i) {
    CATIProduct_var child((*children)[i]);
    if (!child) continue;
    CATUnicodeString name;
    child->GetPrdInstanceName(name);
    const bool broken = child->IsBrokenLink() != 0;
    out += "instance " + name.utf8() + " of " + child->GetPartNumber().utf8() + " link " + (broken ? "broken" : "ok") +
           " coef";
    CATVar<CATIMovable> movable(child);
    double coef[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    if (movable) movable->GetPosition().GetCoef(coef);
    for (double c : coef) out += " " + number(c);
    out += "\n";
    if (broken || depth > 100) continue;
    CATIProduct_var sub = child->GetReferenceProduct();
    if (sub && sub->GetChildrenCount() > 0) report_product(sub.get(), out, depth + 1);
  }
  delete children;
}

// The features under one, depth first: type, name, alias, the colour and
// show state of the whole (geometry kind 0) as the object shows them.
void report_feature(const CATISpecObject_var& feature, std::string& out, int depth) {
  if (!feature || depth > 1000) return;
  CATVar<CATIAlias> alias(feature);
  CATVar<CATIVisProperties> vis(feature);
  unsigned red = 0, green = 0, blue = 0;
  int shown = 1;
  if (vis) {
    CATVisPropertiesValues values;
    if (SUCCEEDED(vis->GetPropertiesAtt(values, CATVPColor, CATVPGlobalType))) values.GetColor(red, green, blue);
    CATShowAttribut show = CATShowAttr;
    if (SUCCEEDED(vis->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType)) && SUCCEEDED(values.GetShowAttr(show)))
      shown = show == CATNoShowAttr || show == CATNoShowCurrent ? 0 : 1;
  }
  char colour[64];
  std::snprintf(colour, sizeof colour, " colour %u %u %u show %d\n", red, green, blue, shown);
  out += "object " + feature->GetType().utf8() + " " + feature->GetName().utf8() + " alias " +
         (alias ? alias->GetAlias().utf8() : std::string()) + colour;
  CATVar<CATIGeometricalElement> element(feature);
  if (CATBody* body = element ? element->GetBodyResult() : nullptr) {
    std::vector<CATCell> faces, edges, vertices;
    body->GetAllCells(faces, 2);
    body->GetAllCells(edges, 1);
    body->GetAllCells(vertices, 0);
    char line[160];
    std::snprintf(line, sizeof line, "body %u domains %d faces %zu edges %zu vertices %zu\n", body->GetPersistentTag(),
                  body->GetNbDomains(), faces.size(), edges.size(), vertices.size());
    out += line;
    std::vector<int> red, green, blue, opacity;
    CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(faces, red, green, blue, opacity);
    for (std::size_t i = 0; i < faces.size() && i < red.size(); ++i) {
      if (red[i] < 0) continue;
      std::snprintf(line, sizeof line, "face %u colour %d %d %d opacity %d\n", faces[i].GetPersistentTag(), red[i],
                    green[i], blue[i], opacity[i]);
      out += line;
    }
    delete body;
  }
  CATVar<CATIDescendants> descendants(feature);
  if (!descendants) return;
  CATListValCATBaseUnknown_var children;
  descendants->GetDirectChildren(nullptr, children);
  for (int i = 1; i <= children.Size(); ++i) report_feature(CATISpecObject_var(children[i]), out, depth + 1);
}

// A coordinate of a point reported at mid-limits: nine digits, noise of
// the evaluation at 0 shown as 0.
std::string coordinate(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return buffer;
}

// Each curve and surface of the part's geometric factory, in the order of
// making, with its point at mid-limits.
void report_geometry(CATIPrtContainer& container, std::string& out) {
  CATGeoFactory_var factory(container.GetGeometricContainer());
  if (!factory) return;
  for (CATICGMObject* o = factory->Next(nullptr); o; o = factory->Next(o)) {
    CATMathPoint mid;
    HRESULT rc = E_FAIL;
    const char* what = nullptr;
    if (auto* curve = dynamic_cast<CATCurve*>(o)) {
      CATCrvLimits l;
      what = "curve";
      if (SUCCEEDED(rc = curve->GetLimits(l))) rc = curve->EvalPoint(CATCrvParam((l.GetLow() + l.GetHigh()) / 2), mid);
    } else if (auto* surface = dynamic_cast<CATSurface*>(o)) {
      CATSurLimits l;
      double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
      what = "surface";
      if (SUCCEEDED(rc = surface->GetLimits(l))) {
        l.GetExtremities(u0, v0, u1, v1);
        rc = surface->EvalPoint(CATSurParam((u0 + u1) / 2, (v0 + v1) / 2), mid);
      }
    }
    if (!what) continue;
    out += std::string(what) + " " + std::to_string(o->GetPersistentTag()) + " " + o->kind_word();
    out += SUCCEEDED(rc) ? " mid " + coordinate(mid.GetX()) + " " + coordinate(mid.GetY()) + " " +
                               coordinate(mid.GetZ()) + "\n"
                         : " mid none\n";
  }
}

}  // namespace

std::string caa_doc_report(const std::string& file, const std::string& copy) {
  CATSession* session = nullptr;
  if (HRESULT rc = Create_Session("ReportSession", session); FAILED(rc)) return error_line(rc, "no session");
  std::string out;
  CATDocument* document = nullptr;
  // Read only: a report changes nothing (a part without a tree gets none).
  HRESULT rc = CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document, TRUE_CAA);
  if (FAILED(rc)) {
    CATError* e = CATError::CATGetLastError(rc);
    out = error_line(rc, e ? e->GetNLSMessage().utf8().c_str() : "cannot open");
    if (e) e->Release();
  } else {
    CATIDocId* id = nullptr;
    CATUnicodeString type("unknown");
    if (SUCCEEDED(document->GetDocId(&id))) {
      id->GetType(type);
      id->Release();
    }
    out += "document " + file + " type " + type.utf8() + "\n";
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var* list = roots ? roots->GiveDocRoots() : nullptr;
    if (list && list->Size() > 0) {
      CATIProduct_var root((*list)[1]);
      if (root) report_product(root.get(), out, 0);
    }
    delete list;
    if (type.utf8() == "CATPart") {
      CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
      CATISpecObject_var part = container ? container->GetPart() : CATISpecObject_var();
      report_feature(part, out, 0);
      if (container) report_geometry(*container.get(), out);
      CATVar<CATIParmPublisher> publisher(part);
      CATListValCATBaseUnknown_var parameters;
      if (publisher) publisher->GetDirectChildren("CATICkeParm", parameters, 1);
      for (int i = 1; i <= parameters.Size(); ++i) {
        CATICkeParm_var p(parameters[i]);
        if (!p) continue;
        const bool length = p->Type().Name().utf8() == "Length";
        std::string shown = length ? number(p->Value()) : p->Show().utf8();
        out += "parameter " + p->Name().utf8() + " " + shown + " " + (length ? "mm" : "-") + "\n";
      }
    }
    if (!copy.empty()) {
      rc = CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(copy));
      out += FAILED(rc) ? error_line(rc, "cannot save the copy") : "save " + copy + "\n";
    }
    document->Release();
  }
  Delete_Session("ReportSession");
  return out;
}
