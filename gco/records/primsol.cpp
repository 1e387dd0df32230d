// The PRIMSOL record: create, copy and free, reaching the primitive record
// through its primitive type.

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/primitive_layout.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"

namespace {
// Types 14 and 15 hold the gco id of a solid in place of a record.
bool holds_solid_id(int prim_type) {
  return prim_type == PSOL_VOLUME || prim_type == PSOL_ISOL;
}
}  // namespace

PRIMSOL* create_psol(int mode, int prim_type) {
  PRIMSOL* record = static_cast<PRIMSOL*>(gco_calloc(1, sizeof(PRIMSOL)));
  if (!record) {
    print_gco_error(GCO_NO_MEMORY, "create_psol");
    return nullptr;
  }
  record->record_type = GCO_PRIMSOL;
  if (mode == GCO_PSOL_MODE)
    record->prim_type = prim_type;
  else if (mode != 0 && mode != -1)
    print_gco_error(GCO_BAD_CREATE_ARGUMENT, "create_psol");
  return record;
}

PRIMSOL* copy_psol(PRIMSOL** source) {
  if (!source || !*source) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_psol");
    return nullptr;
  }
  const PRIMSOL& src = **source;
  PRIMSOL* copy = src.prim_type != 0 ? create_psol(GCO_PSOL_MODE, src.prim_type)
                                     : create_psol(0);
  if (!copy) {
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_psol");
    return nullptr;
  }
  if (holds_solid_id(src.prim_type)) {
    copy->solid_id = src.solid_id;
    return copy;
  }
  const Primitive_desc* desc = primitive_desc_of(src.prim_type);
  if (!desc && src.prim_type != PSOL_PLANE) {
    log_screen("ERROR: Primitive not set\n");
    return copy;
  }
  if (!src.primitive) return copy;  // nothing attached yet: nor in the copy
  if (desc) {
    copy->primitive = copy_primitive(*desc, src.primitive);
  } else {
    PLANE* plane = static_cast<PLANE*>(src.primitive);
    copy->primitive = copy_plane(&plane);
  }
  if (!copy->primitive) {
    // A copy without the primitive it should hold would lose it silently.
    gco_free(copy);
    print_gco_error(GCO_BAD_OBJECT_TYPE, "copy_psol");
    return nullptr;
  }
  return copy;
}

void free_psol(PRIMSOL** record) {
  if (!record || !*record) return;
  PRIMSOL* r = *record;
  if (r->prim_type == PSOL_PLANE) {
    PLANE* plane = static_cast<PLANE*>(r->primitive);
    free_plane(&plane);
  } else if (!holds_solid_id(r->prim_type)) {
    if (const Primitive_desc* desc = primitive_desc_of(r->prim_type))
      release_primitive(*desc, r->primitive);
  }
  gco_free(r);
  *record = nullptr;
}
