// A revolution about a datum axis: the layer's revolution of the profile
// about the axis's line, with the datum axis object kept among the
// feature's inputs (UF_MODL_ask_sweep_curves gives it as the revolution's
// guide, as NX does for an axis picked as a datum) and the datum axis
// feature among its parents.  Both are part state, saved with the part.
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

int nx_create_revolution_about_datum_axis(uf_list_p_t objects, char* limits[2], tag_t datum_axis,
                                          UF_FEATURE_SIGN sign, uf_list_p_t* features) {
  if (int s = nx_enter("nx_create_revolution_about_datum_axis")) return s;
  if (!objects || !limits || !limits[0] || !limits[1] || !features) return UF_ERR_NULL_ARGUMENT;
  *features = nullptr;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  double origin[3], direction[3];
  if (int s = UF_MODL_ask_datum_axis_parms(datum_axis, origin, direction)) return s;
  Nx_part* axis_part = nullptr;
  int axis_local = 0;
  if (int s = nx_find_kind(datum_axis, nx_feature, axis_part, axis_local)) return s;
  if (axis_part != part) return UF_ERR_WRONG_CLASS;
  // The datum axis object of the feature.
  int axis_object = 0;
  for (int user : store_users(part->store, axis_local)) {
    const Store_object* u = store_find(part->store, user);
    if (u && u->type == nx_datum_axis) axis_object = user;
  }
  if (axis_object == 0) return UF_ERR_WRONG_CLASS;
  char zero[] = "0";
  char* offsets[2] = {zero, zero};
  const double region[3] = {0, 0, 0};
  if (int s = UF_MODL_create_revolution(objects, nullptr, limits, offsets, region, false, true, origin, direction,
                                        sign, features))
    return s;
  tag_t feature = NULL_TAG;
  if (UF_MODL_ask_list_item(*features, 0, &feature) != 0 || !part->locals.count(feature)) return UF_ERR_BAD_TAG;
  const int local = part->locals.at(feature);
  Store_object o = *store_find(part->store, local);
  o.properties[nx_f_inputs].ints.push_back(axis_object);
  o.properties[nx_f_parents].ints.push_back(axis_local);
  nx_replace(*part, local, std::move(o));
  return 0;
}
