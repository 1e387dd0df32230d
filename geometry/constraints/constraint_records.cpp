// The constraint lists of the fixer: their arrays and the bounded append.
#include "geometry/constraints/constraint_records.h"

#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"

void free_surf_constraint_list(SURF_CONSTRAINT_LIST* record) {
  if (!record) return;
  gco_free_and_null(record->constraints);
  gco_free_and_null(record->before_list);
  gco_free_and_null(record->after_list);
  record->nconstraint = record->fconstraint = record->pconstraint = 0;
  record->nbefore = record->nafter = 0;
  record->room = 0;
}

int alloc_surf_constraint_list(SURF_CONSTRAINT_LIST* record, int room) {
  if (!record || room < 0) return -1;
  free_surf_constraint_list(record);
  // At least one entry each, so that a face without edges still owns them.
  const std::size_t n = static_cast<std::size_t>(room > 0 ? room : 1);
  record->constraints = static_cast<SURF_CONSTRAINT*>(gco_calloc(n, sizeof(SURF_CONSTRAINT)));
  record->before_list = static_cast<int*>(gco_calloc(n, sizeof(int)));
  record->after_list = static_cast<int*>(gco_calloc(n, sizeof(int)));
  if (!record->constraints || !record->before_list || !record->after_list) {
    free_surf_constraint_list(record);
    return -1;
  }
  record->room = room;
  return 0;
}

SURF_CONSTRAINT* append_surf_constraint(SURF_CONSTRAINT_LIST* record) {
  if (!record || !record->constraints || record->nconstraint >= record->room) {
    log_error("Constraint room of surface %d exceeded\n", record ? record->surf_gco_id : -1);
    return nullptr;
  }
  SURF_CONSTRAINT* c = &record->constraints[record->nconstraint++];
  *c = SURF_CONSTRAINT{};
  return c;
}
