// The rounded offset of a solid through Open CASCADE's offset builder,
// written back into the kernel's records as the booleans write their
// results (kernel_booleans_occt.h).
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <vector>

#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_rounded_offset.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_booleans_occt.h"

namespace {

// Makes a rounded offset of a solid in one pass: the body's record is converted to a shape, the
// shape is offset and the result is written back as one solid. ROUNOF is the entry point; it
// checks the arguments and hands rounded_offset to kernel_make_solid as a callback. Failures
// travel as integer codes, with 0 for success.
int rounded_offset(int body, double distance, int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(body, shape)) return code;
  BRepOffsetAPI_MakeOffsetShape maker;
  // GeomAbs_Arc fills the gaps that open at convex edges with round surfaces; an intersection join
  // would extend the neighbouring faces to sharp corners.
  maker.PerformByJoin(shape.shape, distance, 1e-7, BRepOffset_Skin, Standard_False, Standard_False, GeomAbs_Arc);
  if (!maker.IsDone()) return KERNEL_BLEND_FAILED;
  const TopoDS_Shape& result = maker.Shape();
  return kernel_write_one_solid(result, {&shape}, {}, KERNEL_BLEND_FAILED, made);
}

}  // namespace

void ROUNOF(const int* body, const double* distance, int* solid, int* ifail) {
  if (kernel_enter("ROUNOF", ifail)) return;
  if (!body || !distance || !solid) return kernel_report("ROUNOF", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(body, KERNEL_CLASS_BODY, &b);
  if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SOLID) code = KERNEL_WRONG_CLASS;
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too. Zero
  // and negative distances are also refused.
  if (code == 0 && !(*distance > KERNEL_RESOLUTION && *distance < 1e3)) code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("ROUNOF", ifail, code);
  kernel_make_solid("ROUNOF", [&](int* made) { return rounded_offset(*body, *distance, made); }, solid, ifail);
}
