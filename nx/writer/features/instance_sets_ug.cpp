// Instance sets of a CSG history (see instance_sets_ug.h).
#include "nx/writer/features/instance_sets_ug.h"

#include <cstdlib>

#include "gco/records/features.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/feature_expressions.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Turns an INSTANCE operation into an NX instance set feature. The entry point finds the instance
// record through the row's second operand, lets the circular or the linear creator build the set,
// then reads the new feature's name and body and files it in the row. Both creators pass counts
// and spacings to NX as expression strings, which they free after the call. The linear one works
// under a temporary WCS and has to put the earlier one back.
bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

// Gives null for an id outside 1 to count - 1, an empty slot or another primitive type. The entity
// is cast to PRIMSOL without a look at its header, so the id has to name a primitive solid.
const PINST* instance_of(HEntity_definition* slots, int count, int id) {
  if (id <= 0 || id >= count || !slots[id].entity) return nullptr;
  const PRIMSOL* solid = static_cast<const PRIMSOL*>(slots[id].entity);
  return solid->prim_type == PSOL_INSTANCE ? static_cast<const PINST*>(solid->primitive) : nullptr;
}

// Index 0 gives the location, 1 x_dir and any other value y_dir. Without feature information the
// shared zero vector is returned, so callers can index the result without a null test.
const double* vector_or_zero(const FEATURE_INFO* finfo, int which) {
  static const double zero[3] = {0, 0, 0};
  if (!finfo) return zero;
  return which == 0 ? finfo->location : which == 1 ? finfo->x_dir : finfo->y_dir;
}

}  // namespace

int create_circular_iset_ug(HEntity_definition* slots, int count, int id, uf_list_p_t features, tag_t* feature) {
  *feature = NULL_TAG;
  const PINST* inst = instance_of(slots, count, id);
  if (!inst) return -1;
  const double* o = vector_or_zero(inst->finfo, 0);
  const double* a = vector_or_zero(inst->finfo, 1);
  // NX takes the datum axis as two points, so a second one is set along the direction: origin
  // (1,2,3) and direction (0,0,1) give the end (1,2,13).
  const double end[3] = {o[0] + 10 * a[0], o[1] + 10 * a[1], o[2] + 10 * a[2]};
  tag_t axis = NULL_TAG, axis_feature = NULL_TAG;
  int status = report_uf_error("Failure to create fixed datum axis", UF_MODL_create_fixed_daxis(o, end, &axis));
  if (status != 0) return status;
  if ((status = report_uf_error("Failure to ask fixed datum axis feature", UF_MODL_ask_object_feat(axis, &axis_feature))) !=
      0)
    return status;
  char* name = nullptr;
  status = report_uf_error("Failure to ask fixed datum axis feature name", UF_MODL_ask_feat_name(axis_feature, &name));
  if (status == 0) log_debug("<FEAT> : Fixed datum axis %s created for circular array\n", name ? name : "");
  if (name) UF_free(name);
  if (feat_diags()) {
    double origin[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
    if (report_uf_error("Failure to ask fixed datum axis parms",
                        UF_MODL_ask_datum_axis_parms(axis_feature, origin, direction)) == 0) {
      log_debug("<FEAT> : Fixed datum axis origin : %f %f %f \n", origin[0], origin[1], origin[2]);
      log_debug("<FEAT> : Fixed datum axis direction : %f %f %f \n", direction[0], direction[1], direction[2]);
    }
  }
  // The axis joins the caller's list before the set is created from that same list, and it stays
  // there after the call.
  if ((status = report_uf_error("Failure to add datum axis to feature list", UF_MODL_put_list_item(features, axis_feature))) !=
      0)
    return status;
  // These strings are released with std::free, whereas the feature name above was allocated by NX
  // and needs UF_free.
  char* number = get_feature_expression(inst->count_expr, inst->count);
  char* angle = get_feature_expression(inst->angle_expr, inst->angle);
  status = report_uf_error("Failure to create instance feature",
                           UF_MODL_create_circular_iset(0, o, a, number, angle, features, feature));
  std::free(number);
  std::free(angle);
  return status;
}

int create_linear_iset_ug(HEntity_definition* slots, int count, int id, uf_list_p_t features, tag_t* feature) {
  *feature = NULL_TAG;
  const PINST* inst = instance_of(slots, count, id);
  if (!inst) return -1;
  const double* o = vector_or_zero(inst->finfo, 0);
  double matrix[9];
  // The matrix holds the X, Y and Z axes as rows. The reordering that follows transposes it, so
  // that matrix[1], the second component of X, lands at index 3.
  int status = report_uf_error("Failure to initialise matrix",
                               UF_MTX3_initialize(vector_or_zero(inst->finfo, 1), vector_or_zero(inst->finfo, 2), matrix));
  if (status != 0) return status;
  // create_ug_csys takes the axes as columns.
  const double orientation[9] = {matrix[0], matrix[3], matrix[6], matrix[1], matrix[4], matrix[7],
                                 matrix[2], matrix[5], matrix[8]};
  tag_t csys = NULL_TAG;
  if (create_ug_csys(o, orientation, &csys) != 0) return -1;
  // The linear call takes no direction arguments and follows the WCS axes, so the WCS is turned to
  // the primitive's vectors first. The current one must be saved before that.
  tag_t saved = NULL_TAG;
  status = report_uf_error("Failure to ask WCS", UF_CSYS_ask_wcs(&saved));
  if (status == 0) status = report_uf_error("Failure to set WCS", UF_CSYS_set_wcs(csys));
  if (status == 0) {
    char* nx = get_feature_expression(inst->x_count_expr, inst->x_count);
    char* sx = get_feature_expression(inst->x_offset_expr, inst->x_offset);
    char* ny = get_feature_expression(inst->y_count_expr, inst->y_count);
    char* sy = get_feature_expression(inst->y_offset_expr, inst->y_offset);
    status = report_uf_error("Failure to create instance feature",
                             UF_MODL_create_linear_iset(0, nx, sx, ny, sy, features, feature));
    for (char* t : {nx, sx, ny, sy}) std::free(t);
  }
  // Runs after a failed instance call too, so a saved WCS is put back on either outcome. The
  // reset's own status counts only if nothing failed earlier.
  if (saved != NULL_TAG) {
    const int reset = report_uf_error("Failure to reset WCS", UF_CSYS_set_wcs(saved));
    if (status == 0) status = reset;
  }
  // The temporary system is deleted only after the WCS has been set back from it. With diagnostics
  // on it stays in the part.
  if (!feat_diags()) {
    const int deleted = report_uf_error("deleting temporary coordinate system", UF_OBJ_delete_object(csys));
    if (status == 0) status = deleted;
  }
  return status;
}

int create_instance_set_ug(HEntity_definition* slots, int count, Csg_operation_row& row, uf_list_p_t features,
                           std::string& feature_name, tag_t* body) {
  *body = NULL_TAG;
  feature_name.clear();
  const int id = row.operand[1];
  const PINST* inst = instance_of(slots, count, id);
  // A missing record gives type 0, which ends in the same error branch as an unknown type.
  const int type = inst ? inst->inst_type : 0;
  tag_t feature = NULL_TAG;
  int status = 0;
  if (type == 2) {
    status = create_circular_iset_ug(slots, count, id, features, &feature);
  } else if (type == 1) {
    status = create_linear_iset_ug(slots, count, id, features, &feature);
  } else {
    log_error("ERROR : Unknown INSTANCE type %d found", type);
    return -1;
  }
  if (status != 0) return status;
  char* name = nullptr;
  status = report_uf_error("asking feature name", UF_MODL_ask_feat_name(feature, &name));
  if (name) {
    // The name is copied before the NX string is freed.
    feature_name = name;
    UF_free(name);
  }
  // The second operand's list is created on first use; an existing one is extended.
  if (!row.features[1]) status = report_uf_error("Failure to create feature list", UF_MODL_create_list(&row.features[1]));
  status = report_uf_error("Failure to add to feature list", UF_MODL_put_list_item(row.features[1], feature));
  status = report_uf_error("Failure to add to feature list", UF_MODL_ask_feat_body(feature, body));
  return status;
}
