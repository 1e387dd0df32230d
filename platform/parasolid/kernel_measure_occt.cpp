// Mass properties through BRepGProp on the bodies' converted shapes.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_measure.h"
#include "platform/parasolid/kernel_occt_objects.h"
#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_state.h"

namespace {

int new_reals(std::vector<double> values, int* list) {
  return kernel_add(kernel_record(KT_REAL_LIST, {kernel_reals(std::move(values))}), list);
}

}  // namespace

void MASSPR(const int* n_entities, const int* entities, const int* option, const double* accuracy, int* area,
            int* volume, int* centre, int* inertia, int* ifail) {
  if (kernel_enter("MASSPR", ifail)) return;
  if (!n_entities || !option || !accuracy || !area || !volume || !centre || !inertia)
    return kernel_report("MASSPR", ifail, KERNEL_NULL_ARGUMENT);
  int code = 0;
  if (*n_entities < 1 || !std::isfinite(*accuracy) || !(*accuracy > 0 && *accuracy <= 1)) code = KERNEL_BAD_VALUE;
  else if (!entities) code = KERNEL_NULL_ARGUMENT;
  else if (*option != KERNEL_MASS_AREA_VOLUME && *option != KERNEL_MASS_WITH_CENTRE) code = KERNEL_NOT_OFFERED;
  if (code != 0) return kernel_report("MASSPR", ifail, code);
  // Every entity a body of one kind, each once.
  int kind = 0;
  std::set<int> seen;
  for (int k = 0; k < *n_entities && code == 0; ++k) {
    const Store_object* b = nullptr;
    code = kernel_lookup_class(&entities[k], KERNEL_CLASS_BODY, &b);
    if (code != 0) break;
    const int body_kind = b->properties[KB_KIND].ints[0];
    if (!seen.insert(entities[k]).second) code = KERNEL_BAD_VALUE;
    else if (body_kind != KERNEL_BODY_SOLID && body_kind != KERNEL_BODY_SHEET) code = KERNEL_NOT_OFFERED;
    else if (kind != 0 && body_kind != kind) code = KERNEL_MIXED_KINDS;
    kind = body_kind;
  }
  if (code != 0) return kernel_report("MASSPR", ifail, code);
  const double eps = std::max(1.0 - *accuracy, 1e-9);
  double total_area = 0, total_volume = 0;
  gp_XYZ moment(0, 0, 0);
  try {
    for (int k = 0; k < *n_entities && code == 0; ++k) {
      Kernel_shape shape;
      code = kernel_convert_body(entities[k], shape);
      if (code != 0) break;
      GProp_GProps surface;
      BRepGProp::SurfaceProperties(shape.shape, surface, eps);
      total_area += surface.Mass();
      if (kind == KERNEL_BODY_SOLID) {
        GProp_GProps solid;
        BRepGProp::VolumeProperties(shape.shape, solid, eps);
        total_volume += solid.Mass();
        moment += solid.CentreOfMass().XYZ() * solid.Mass();
      } else {
        moment += surface.CentreOfMass().XYZ() * surface.Mass();
      }
    }
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code != 0) return kernel_report("MASSPR", ifail, code);
  const double mass = kind == KERNEL_BODY_SOLID ? total_volume : total_area;
  if (*option == KERNEL_MASS_WITH_CENTRE && !(std::fabs(mass) > 0))
    return kernel_report("MASSPR", ifail, KERNEL_DEGENERATE);
  int lists[3] = {0, 0, 0};
  code = new_reals({total_area}, &lists[0]);
  if (code == 0) code = new_reals({total_volume}, &lists[1]);
  if (code == 0 && *option == KERNEL_MASS_WITH_CENTRE) {
    const gp_XYZ c = moment / mass;
    code = new_reals({c.X(), c.Y(), c.Z()}, &lists[2]);
  }
  if (code != 0) {
    for (int list : lists)
      if (list != 0) store_erase(kernel_session().store, list);
    return kernel_report("MASSPR", ifail, code);
  }
  *area = lists[0];
  *volume = lists[1];
  *centre = lists[2];
  *inertia = 0;
  kernel_report("MASSPR", ifail, 0);
}
