// Coordinate systems and the failed-entity line.
#include "nx/read/geometry/coordinate_systems.h"

#include "gco/records/drawing_view.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/progress.h"

// Turns an NX coordinate system into an ESPACE record and, separately, logs objects that could not
// be read. The two enquiries must run in this order: the first yields the matrix tag from which
// the second fetches the nine values. If either fails, the result is -1 and the slot is untouched,
// since the entity pointer is set last.
int RD_csys_UG(tag_t tag, HEntity_definition* slot) {
  tag_t matrix = NULL_TAG;
  double origin[3] = {0, 0, 0};
  if (report_uf_error("UF_CSYS_ask_csys_info", UF_CSYS_ask_csys_info(tag, &matrix, origin)) != 0) return -1;
  if (nx_read_state.vxl_debug) log_debug("CSYS origin = %f %f %f\n", origin[0], origin[1], origin[2]);
  double m[9];
  if (report_uf_error("UF_CSYS_ask_matrix_values", UF_CSYS_ask_matrix_values(matrix, m)) != 0) return -1;
  if (nx_read_state.vxl_debug) {
    log_debug("Matrix :-\n");
    for (int r = 0; r < 3; ++r) log_debug("%f %f %f\n", m[3 * r], m[3 * r + 1], m[3 * r + 2]);
  }
  char name[UF_OBJ_NAME_LEN + 1] = {};
  // A failed name enquiry is tolerated: the buffer is emptied and the record still made.
  if (UF_OBJ_ask_name(tag, name) != 0) name[0] = 0;
  ESPACE* espace = create_espace(1800, name, origin[0], origin[1], origin[2], 1.0, 1.0, 1.0, m);
  if (!espace) return -1;
  slot->entity = espace;
  return 0;
}

void report_entity_read_error(tag_t tag, const char* kind) {
  char name[UF_OBJ_NAME_LEN + 1] = {};
  if (UF_OBJ_ask_name(tag, name) == 0 && name[0])
    log_error("Error for UG id %d ident %s type %s\n", static_cast<int>(tag), name, kind);
  else
    log_error("Error for UG id %d type %s\n", static_cast<int>(tag), kind);
}
