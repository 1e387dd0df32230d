// ENBXFA through Open CASCADE's box of the face on the converted shape.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>

#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_face_box.h"
#include "platform/parasolid/kernel_occt_objects.h"
#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_state.h"

void ENBXFA(const int* face, double box[6], int* ifail) {
  if (kernel_enter("ENBXFA", ifail)) return;
  if (!face || !box) return kernel_report("ENBXFA", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* f = nullptr;
  int code = kernel_lookup_class(face, KERNEL_CLASS_FACE, &f);
  if (code != 0) return kernel_report("ENBXFA", ifail, code);
  const Store& store = kernel_session().store;
  int body = 0;
  for (int user : store_users(store, *face)) {
    const Store_object* shell = store_find(store, user);
    if (!shell || shell->type != KT_SHELL) continue;
    for (int owner : store_users(store, user)) {
      const Store_object* b = store_find(store, owner);
      if (b && b->type == KT_BODY) body = owner;
    }
  }
  if (body == 0) return kernel_report("ENBXFA", ifail, KERNEL_BODY_INCOMPLETE);
  const int kind = store_find(store, body)->properties[KB_KIND].ints[0];
  if (kind != KERNEL_BODY_SOLID && kind != KERNEL_BODY_SHEET) return kernel_report("ENBXFA", ifail, KERNEL_NOT_OFFERED);
  Bnd_Box bounds;
  try {
    Kernel_shape shape;
    code = kernel_convert_body(body, shape);
    const auto it = shape.faces.find(*face);
    if (code == 0 && it == shape.faces.end()) code = KERNEL_EVALUATION_FAILED;
    if (code == 0) BRepBndLib::AddOptimal(it->second, bounds, Standard_False, Standard_False);
  } catch (const Standard_Failure&) {
    code = KERNEL_EVALUATION_FAILED;
  }
  if (code == 0 && bounds.IsVoid()) code = KERNEL_EVALUATION_FAILED;
  if (code != 0) return kernel_report("ENBXFA", ifail, code);
  bounds.Get(box[0], box[1], box[2], box[3], box[4], box[5]);
  kernel_report("ENBXFA", ifail, 0);
}
