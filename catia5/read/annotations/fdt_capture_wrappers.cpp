// The capture wrappers: a document's annotation sets to each set's capture
// list, then the captures step, the associated-geometry step or the
// associated-structure step with it.
#include <cstdio>
#include <cstdlib>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_captures.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_captures.h"

namespace {

// Calls `step` with the capture list of every set of the document that
// has one, in set order.
template <class Step>
void each_capture_list(void* root, Step step) {
  CATVar<CATITPSDocument> sets_root = fdt_as<CATITPSDocument>(root);
  if (!sets_root) return;
  CATListValCATBaseUnknown_var sets;
  if (FAILED(sets_root->GetSets(sets)) || sets.Size() == 0) return;
  for (int i = 1; i <= sets.Size(); ++i) {
    CATVar<CATITPSSet> set = fdt_as<CATITPSSet>(sets[i].get());
    if (!set) continue;
    CATListValCATBaseUnknown_var captures;
    if (FAILED(caa_tps_captures(sets[i], captures))) continue;
    step(static_cast<void*>(&captures));
  }
}

}  // namespace

int VXC_RD_CATIA5_FDT_captures_wrapper(std::FILE* progress, catia5_read_args& args, int part, int top,
                                       path_element_list* paths, int enable, int first, GCO_block_struct* block,
                                       int reserved, int*& ids, double scale, void* root) {
  int result = 0;
  if (!enable || !root) return result;
  catia5_read_args* options = &args;
  each_capture_list(root, [&](void* captures) {
    // Only the last set's ids are handed back; the entities of the sets
    // before stay in the block.
    std::free(ids);
    ids = nullptr;
    result = VXC_RD_CATIA5_FDT_captures(progress, options, part, top, paths, enable, first, block, reserved, ids,
                                        scale, captures);
  });
  return result;
}

int VXC_RD_CATIA5_FDT_captures_associated_geometry_wrapper(std::FILE* progress, catia5_read_args& args, int ignored,
                                                           int enable, int first, name_tag_list* selection_sets,
                                                           surface_list* cache, CATGeoFactory* factory,
                                                           CATIPrtPart* product, GCO_block_struct* block, void* root,
                                                           VXC_Catia5_groups& groups) {
  if (!enable || !root) return 0;
  catia5_read_args* options = &args;
  int result = 0;
  each_capture_list(root, [&](void* captures) {
    result = VXC_RD_CATIA5_FDT_captures_associated_geometry(progress, options, ignored, first, selection_sets, cache,
                                                            factory, product, block, captures, groups);
  });
  return result;
}

int VXC_RD_CATIA5_FDT_captures_associated_structure_wrapper(std::FILE* progress, catia5_read_args& args,
                                                            CATListValCATUnicodeString& names, void* root) {
  if (!root) return 0;
  catia5_read_args* options = &args;
  int result = 0;
  each_capture_list(root, [&](void* captures) {
    result = VXC_RD_CATIA5_FDT_captures_associated_structure(progress, options, names, captures);
  });
  return result;
}
