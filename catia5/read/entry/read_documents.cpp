#include "catia5/read/entry/read_documents.h"

#include <cstdio>

#include "catia5/fixup/face_fixup.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/entry/document_passes.h"
#include "platform/caa/documents/caa_document.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/utilities/surface_conversions.h"
#include "frame/reports/entity_listing.h"
#include "model_ops/detail_explosion.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The option slots the final passes read.
enum : int {
  arg_debug = 0,
  arg_off_ditto = 3,
  arg_time = 38,
  arg_simplify_solid = 54,
  arg_simplify_solid_tol = 55,
  arg_fixup_gco_block = 148
};

// The block's entities listed (every slot).
void list_block(GCO_block_struct& block) {
  int count = block.num_ents;
  list_gco_entities(block, count);
}

// The structure of a product read exploded into plain entities, with
// "off_ditto" or the component mode 2 ("components").
void explode_structure(catia5_read_args& args, GCO_block_struct* block, int* assembly_flag) {
  if (!block || block->num_ents < 1 || !reader_state.product_read) return;
  if (!args.get_read_arg(arg_off_ditto) && reader_state.component_mode != 2) return;
  if (explode_details(block) != 0) {
    log_error("Error: exploding structure\n");
    return;
  }
  if (assembly_flag) *assembly_flag = 0;
  log_info("Following explosion of structure:-\n");
  log_screen("  Following explosion of structure:-\n");
  list_block(*block);
}

// The face fix-up with the read leg's settings.  The faces and solids it
// finds bad (and deletes) are read errors of the run: the block still holds
// everything else, so "no data" is not what they mean.
void run_face_fixup(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block) {
  int errors = 0;
  initial_face_fixup(progress, args.get_read_arg(arg_debug), args.get_read_arg(arg_time), 0, 0, 0, 1, 1, 0, 0, 7, 0, 0, 1,
                     0.01, 0.005, block, &errors);
  if (errors > 0) {
    log_error("Error: the face fix-up found %d bad faces or solids\n", errors);
    set_read_error_flag();
  }
}

// "simplify_solid" (1 "simplify_to_srev", 2 "simplify_solid", 3
// "simplify_cylinder"): the NURBS faces simplified at "simplify_solid_tol"
// (single precision, in model units), the block listed and fixed up again.
void simplify_solids(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block) {
  const int mode = args.get_read_arg(arg_simplify_solid);
  if (mode <= 0) return;
  const double tol = static_cast<float>(args.get_read_arg_double(arg_simplify_solid_tol)) / reader_state.global_scale;
  if (simplify_face_surfaces_CATIA5(progress, args.get_read_arg(arg_debug), block, block->num_ents, tol, mode) != 0) {
    if (progress) std::fprintf(progress, "Error: simplifying solid\n");
    return;
  }
  if (progress) std::fprintf(progress, "Following simplification:-\n");
  log_screen("  Following simplification:-\n");
  list_block(*block);
  if (args.get_read_arg(arg_fixup_gco_block)) run_face_fixup(progress, args, block);
}

}  // namespace

void catia5_document_passes(std::FILE* progress, catia5_read_args& args, CATDocument* document,
                            GCO_block_struct* block, int* assembly_flag) {
  add_group_mass_properties(args, block);
  CATUnicodeString type;
  CATIDocId* id = nullptr;
  if (document && SUCCEEDED(document->GetDocId(&id)) && id) {
    if (FAILED(id->GetType(type))) type = "Error";
    id->Release();
  }
  set_capture_view_visibility(progress, args, type, block);
  explode_structure(args, block, assembly_flag);
}

void catia5_final_passes(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int* no_data,
                         int* assembly_flag) {
  (void)no_data;
  if (!block || block->num_ents < 1) return;
  if (args.get_read_arg(arg_fixup_gco_block)) run_face_fixup(progress, args, block);
  simplify_solids(progress, args, block);
  explode_structure(args, block, assembly_flag);
  split_body_structure(args, block);
}
