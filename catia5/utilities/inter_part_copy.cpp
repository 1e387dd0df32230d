// Added bodies taken back out of their targets before a part is read.
#include "catia5/utilities/inter_part_copy.h"

#include <cstdio>
#include <set>
#include <string>

#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/features/caa_spec.h"

namespace {

bool is(const CATISpecObject_var& feature, const char* type) { return feature->GetType() == CATUnicodeString(type); }

// The operation's colour (mesh, else assembly kind): false when neither
// reading gives one.
bool colour_of(const CATISpecObject_var& operation, CATVisPropertiesValues& colour) {
  CATVar<CATIVisProperties> vis{CATBaseUnknown_var(operation.get())};
  if (!vis) return false;
  HRESULT rc = vis->GetPropertiesAtt(colour, CATVPColor, CATVPMesh);
  if (rc != S_OK && rc != CATVisInherited) rc = vis->GetPropertiesAtt(colour, CATVPColor, CATVPAsm);
  return rc == S_OK || rc == CATVisInherited;
}

// The hybrid body's solid copied into the main body, in the colour when
// it was read.
void copy_into_main_body(const CATISpecObject_var& operation, const CATISpecObject_var& main_body, bool coloured,
                         const CATVisPropertiesValues& colour) {
  CATVar<CATIPrtBooleanOperation> boolean{CATBaseUnknown_var(operation.get())};
  CATISpecObject* body = nullptr;
  if (!boolean || FAILED(boolean->GetBody(body)) || !body || !main_body) {
    if (body) body->Release();
    return;
  }
  const CATISpecObject_var source(body);
  body->Release();
  CATMmrInterPartCopy copy(source, main_body);
  CATISpecObject_var result;
  if (FAILED(copy.Run()) || FAILED(copy.GetResult(result)) || !result || !coloured) return;
  if (CATVar<CATIVisProperties> vis{CATBaseUnknown_var(result.get())})
    vis->SetPropertiesAtt(colour, CATVPColor, CATVPMesh);
}

}  // namespace

int inter_part_copy_CATIA5(CATIPrtContainer* container) {
  if (!container) return 0;
  const CATISpecObject_var part = container->GetPart();
  CATVar<CATIPrtPart> prt{CATBaseUnknown_var(part.get())};
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(part.get())};
  if (!part || !descendants) return 0;
  const CATISpecObject_var main_body = prt ? prt->GetMainTool() : CATISpecObject_var();
  // Operations handled already: one whose removal failed or changed
  // nothing would be found again by every later scan.
  std::set<std::string> handled;
  int removed = 0;
  for (bool again = true; again;) {
    again = false;
    // Every body of the part: a body a boolean brings in stands under it.
    CATListValCATBaseUnknown_var children;
    if (FAILED(descendants->GetAllChildren(nullptr, children))) break;
    for (int i = 1; i <= children.Size() && !again; ++i) {
      CATISpecObject_var child(children[i]);
      if (!child || (!is(child, "MechanicalTool") && !is(child, "HybridBody"))) continue;
      CATVar<CATIMechanicalTool> tool{CATBaseUnknown_var(child.get())};
      CATVar<CATIDescendants> under{CATBaseUnknown_var(child.get())};
      if (!tool || !under) continue;
      const CATISpecObject_var operation = tool->GetOperation();
      if (!operation || (!is(operation, "Assemble") && !is(operation, "Add"))) continue;
      const std::string key = operation->GetName().ConvertToChar();
      if (!handled.insert(key).second) continue;
      CATVisPropertiesValues colour;
      const bool coloured = colour_of(operation, colour);
      if (is(child, "HybridBody")) copy_into_main_body(operation, main_body, coloured, colour);
      if (!CATVar<CATIDescendants>{CATBaseUnknown_var(operation.get())}) continue;
      try {
        CATXHContext frame;
        if (SUCCEEDED(tool->RemoveOperation(operation, 0)) && !tool->GetOperation()) ++removed;
      } catch (CATError* error) {
        std::printf("Error:  : %s\n", error->GetNLSMessage().ConvertToChar());
        error->Release();
      }
      again = true;
    }
  }
  return removed;
}
