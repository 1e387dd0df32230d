// Form features of a CSG history on NX bodies (see form_features_ug.h).
#include "nx/writer/features/form_features_ug.h"

#include "nx/writer/features/edge_features_ug.h"
#include "nx/writer/features/placed_features_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"

// Applies one form feature operation to the bodies built so far: the code picks the creator, and
// the result is then recorded for the caller. The first target is made active before a creator
// runs. The creators share one contract, a status and a feature tag, so a single tail can turn a
// new tag into a name and a list entry.
int create_form_feature_ug(int code, GCO_block_struct* block, int feature_id, const std::vector<tag_t>& targets,
                           Csg_solid_result* summary, std::string& feature_name, uf_list_p_t* features,
                           std::vector<tag_t>& bodies) {
  feature_name.clear();
  bodies = targets;
  if (!targets.empty())
    if (int s = report_uf_error("Failure to set active part", UF_MODL_active_part(targets[0], 0))) return s;
  const tag_t body = targets.empty() ? NULL_TAG : targets[0];
  tag_t feature = NULL_TAG;
  int status = 0;
  switch (code) {
    case 100: status = create_hole_ug(block, feature_id, body, &feature); break;
    case 101: status = create_slot_ug(block, feature_id, body, &feature); break;
    case 102: status = create_groove_ug(block, feature_id, body, &feature); break;
    case 103: status = create_pocket_ug(block, feature_id, body, &feature); break;
    case 104: status = create_boss_ug(block, feature_id, body, &feature); break;
    case 105: status = create_pad_ug(block, feature_id, body, &feature); break;
    // Fillets, tapers and chamfers get all the targets; the other creators work on the first body
    // alone.
    case 11: status = create_fillet_ug(block, feature_id, targets, summary, &feature); break;
    case 12: status = create_face_taper_ug(block, feature_id, targets, &feature); break;
    case 13: status = create_chamfer_ug(block, feature_id, targets, summary, &feature); break;
    case 14: status = create_hollow_ug(block, feature_id, body, &feature); break;
    case 20: log_warning("WARNING : NULL operation i.e. it does NOTHING to the model \n"); break;
    case 28: status = create_face_offset_ug(block, feature_id, body, &feature); break;
    // Transform (30) and Instance (107) come here with their writers.
    default: status = -1; break;
  }
  // Status 0 without a feature, as for code 20, also ends here, with the name empty and no list
  // created.
  if (status != 0 || feature == NULL_TAG) return status;
  char* name = nullptr;
  status = report_uf_error("Failure to ask feature name", UF_MODL_ask_feat_name(feature, &name));
  if (status == 0 && name) feature_name = name;
  if (name) UF_free(name);
  // The list is created for the first feature only; later calls with the same pointer append to
  // it.
  if (status == 0 && !*features) status = report_uf_error("Failure to create feature list", UF_MODL_create_list(features));
  if (status == 0) status = report_uf_error("Failure to add to feature list", UF_MODL_put_list_item(*features, feature));
  // A name is handed out only if the feature also reached the list.
  if (status != 0) feature_name.clear();
  return status;
}
