// A named point of a support's part (part_points.h).
#include "catia5/read/electrical/part_points.h"

#include <memory>
#include <string>

#include "catia5/read/electrical/segment_shapes.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// The children of the object at the level, depth first: 1 at the first
// whose alias is the name.
int find_under(const CATBaseUnknown_var& object, const std::string& name, int level, double point[3]) {
  // An object that cannot be navigated ends its branch with "not found", which is also how the
  // recursion stops at leaves.
  CATVar<CATINavigateObject> navigate{object};
  if (!navigate) return 0;
  // The returned list is owned here, and the early returns in the loop free it too.
  const std::unique_ptr<CATListValCATBaseUnknown_var> children(navigate->GetChildren());
  const int count = children ? children->Size() : 0;
  log_info("level %d children %d\n", level, count);
  for (int i = 1; i <= count; ++i) {
    const CATBaseUnknown_var& child = (*children)[i];
    // A child that is no feature is skipped together with everything below it.
    if (!CATISpecObject_var(child)) continue;
    std::string alias;
    if (CATVar<CATIAlias> a{child}; a) alias = a->GetAlias().utf8();
    log_info("level %d child %d alias %s\n", level, i, alias.c_str());
    if (alias == name) {
      elec_point_coordinates(child, point);
      return 1;
    }
    // A child's whole subtree is searched before its next sibling. If the alias occurs both under
    // child 1 and on child 2 itself, the one under child 1 is taken.
    if (find_under(child, name, level + 1, point)) return 1;
  }
  return 0;
}

}  // namespace

int elec_find_part_point(std::FILE*, const CATBaseUnknown_var& product, const char* name, double point[3]) {
  CATVar<CATILinkableObject> linkable{product};
  if (!linkable || !name) return 0;
  CATDocument* document = linkable->GetDocument();
  if (!document) return 0;
  // The handle takes over the document pointer, so the returns below need no release of their own.
  const CATBaseUnknown_var document_handle = CATBaseUnknown_var::adopt(document);
  // "Error" is the type until a real one is read, so a document without an identifier fails the
  // CATPart test below.
  std::string identifier, type = "Error";
  if (CATIDocId* id = nullptr; SUCCEEDED(document->GetDocId(&id)) && id) {
    CATUnicodeString text;
    if (SUCCEEDED(id->GetIdentifier(text))) identifier = text.utf8();
    if (SUCCEEDED(id->GetType(text))) type = text.utf8();
    else type = "Error";
    id->Release();
  }
  log_info("Reference document identifier %s type %s\n", identifier.c_str(), type.c_str());
  if (type != "CATPart") return 0;
  CATVar<CATInit> init{document_handle};
  if (!init) return 0;
  CATBaseUnknown* root = init->GetRootContainer("CATIPrtContainer");
  if (!root) return 0;
  const CATBaseUnknown_var root_handle = CATBaseUnknown_var::adopt(root);
  CATVar<CATIPrtContainer> container{root_handle};
  if (!container) return 0;
  // The part feature is the start of the search and is not itself compared with the name; only
  // what lies below it can match.
  const CATISpecObject_var part = container->GetPart();
  if (!CATVar<CATIPrtPart>(CATBaseUnknown_var(part.get()))) return 0;
  return find_under(CATBaseUnknown_var(part.get()), name, 0, point);
}
