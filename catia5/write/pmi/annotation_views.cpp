// Hiding the annotation views of a part or product.
#include "catia5/write/pmi/annotation_views.h"

#include "catia5/options/write_args.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"

namespace {

// The views of the child when it is an annotation set, each hidden: the
// number hidden.
int hide_set_views(std::FILE* progress, const catia5_write_args& options, const CATBaseUnknown_var& child) {
  CATISpecObject_var spec(child);
  if (!spec || spec->GetType() != CATUnicodeString("CATTPSSet")) return 0;
  CATVar<CATITPSSet> set(child);
  CATListValCATBaseUnknown_var views;
  if (!set || FAILED(set->GetViews(views))) return 0;
  const int count = views.Size();
  for (int j = 1; j <= count; ++j) {
    log_info("Info: Hiding 3D Annotation View %d of %d\n", j, count);
    wr_show_mode_CATIA5(progress, views[j].get(), options.get_write_arg(write_slot::debug), 0);
  }
  return count;
}

}  // namespace

int hide_annotation_views_CATIA5(std::FILE* progress, const catia5_write_args& options, CATBaseUnknown* object) {
  CATVar<CATINavigateObject> navigate{CATBaseUnknown_var(object)};
  CATListValCATBaseUnknown_var* children = navigate ? navigate->GetChildren() : nullptr;
  if (!children) return 0;
  int hidden = 0;
  for (int i = 1; i <= children->Size(); ++i) hidden += hide_set_views(progress, options, (*children)[i]);
  delete children;
  return hidden > 0 ? 1 : 0;
}

void hide_part_annotation_views_CATIA5(std::FILE* progress, const catia5_write_args& options, CATBaseUnknown* part) {
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(part)};
  CATListValCATBaseUnknown_var children;
  if (!descendants || FAILED(descendants->GetDirectChildren(nullptr, children))) return;
  for (int i = 1; i <= children.Size(); ++i) hide_set_views(progress, options, children[i]);
}
