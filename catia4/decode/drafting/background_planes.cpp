/*
 * Tells whether a plane number belongs to a drawing or view already made, and reads a background
 * plane's origin and axes from the CATIA model. The first two functions only search the slots. For
 * the geometry, get_bpln_transform calls gcrbpl, which selects the model in the shared reader
 * state and decodes the workspace element, and then builds a 4 x 3 transform from the result.
 */
#include "catia4/decode/drafting/background_planes.h"

#include <cstdlib>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/element_size.h"
#include "catia4/file/numbers.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "gco/records/drawing_view.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int drawing_number(const HEntity_definition& slot) {
  const DRAWING* d = static_cast<const DRAWING*>(slot.entity);
  return d ? d->number : 0;
}

int view_number(const HEntity_definition& slot) {
  const VIEW* v = static_cast<const VIEW*>(slot.entity);
  return v ? v->number : 0;
}

// Checking the header type before the cast is what makes the number functions above valid for a
// slot.
bool slot_of_type(const HEntity_definition& slot, int type) {
  return slot.header != nullptr && slot.header->entity_type == type && slot.entity != nullptr;
}

}  // namespace

int drawing_view_exists(int plane, const HEntity_definition* slots, int count) {
  // Plane 0 exists even without slots. Other planes need at least one drawing in the list, and
  // only the first drawing's number is compared, but any view may match.
  if (plane == 0) return 1;
  if (slots == nullptr) return 0;
  int first = -1;
  for (int s = 0; s < count; ++s)
    if (slot_of_type(slots[s], GCO_DRAWING)) {
      first = s;
      break;
    }
  if (first < 0) return 0;
  if (drawing_number(slots[first]) == plane) return 1;
  for (int s = 0; s < count; ++s)
    if (slot_of_type(slots[s], GCO_VIEW) && view_number(slots[s]) == plane) return 1;
  return 0;
}

// Unlike drawing_view_exists, this looks at every drawing and gives plane 0 no special treatment.
int is_drawing_plane(const HEntity_definition* slots, int count, int plane) {
  if (slots == nullptr) return 0;
  for (int s = 0; s < count; ++s)
    if (slot_of_type(slots[s], GCO_DRAWING) && drawing_number(slots[s]) == plane) return 1;
  return 0;
}

void gcrbpl(int model, int plane, double origin[3], double axis1[3], double axis2[3], int& error) {
  error = 0;
  select_catia_model(model, nullptr, nullptr, error);
  if (error != 0) {
    error = 1994;
    return;
  }
  // The walk head comes from the reader state, not from an argument, so the model has to be
  // selected first.
  const int workspace = element_id_of_entry(entry_position_of_pointer(catia4_reader_state().walk_head));
  if (workspace < 1) {
    error = 1994;
    return;
  }
  int bytes = 0, err = 0;
  unsigned char* record = read_element_words(record_of_element(workspace), 9, 1, bytes, err);
  if (record == nullptr) {
    error = err == -9999 ? 1998 : 1994;
    return;
  }
  const long values = bytes / 8;
  // Planes lie ten doubles apart: plane 1 starts at double 1, plane 2 at 11, and nine values are
  // taken from there.
  long first = 10L * plane - 9;
  if (plane < 1 || first + 9 > values) first = 0;
  if (first + 9 > values) {
    std::free(record);
    error = 1994;
    return;
  }
  double v[9];
  for (int i = 0; i < 9; ++i) v[i] = file_real_to_native(record + 8 * (first + i));
  std::free(record);
  // The values are stored by coordinate, not by vector: the first three are the x of origin, axis1
  // and axis2.
  for (int c = 0; c < 3; ++c) {
    origin[c] = v[3 * c];
    axis1[c] = v[3 * c + 1];
    axis2[c] = v[3 * c + 2];
  }
}

int get_bpln_transform(int model, int plane, double transform[4][3]) {
  if (debug_at(4)) log_debug("Debug: in get_bpln_transform\n");
  double o[3] = {0, 0, 0}, a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
  int error = 0;
  gcrbpl(model, plane, o, a, b, error);
  if (debug_at(4)) {
    log_debug("Debug: in get_bpln_transform ccrbpl err %d\n", error);
    log_debug("Debug: origin %f %f %f\n", o[0], o[1], o[2]);
    log_debug("Debug: axis1 %f %f %f\n", a[0], a[1], a[2]);
    log_debug("Debug: axis2 %f %f %f\n", b[0], b[1], b[2]);
  }
  if (error != 0) {
    // On failure the caller still gets a usable transform, the identity with a zero origin in row
    // 3.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) transform[r][c] = r == c ? 1.0 : 0.0;
    return error;
  }
  for (int c = 0; c < 3; ++c) {
    transform[0][c] = a[c];
    transform[1][c] = b[c];
    transform[3][c] = o[c];
  }
  // Row 2 is the cross product of the two axes, the plane's normal; it is not normalised, so it
  // has unit length only for perpendicular unit axes.
  transform[2][0] = a[1] * b[2] - a[2] * b[1];
  transform[2][1] = a[2] * b[0] - a[0] * b[2];
  transform[2][2] = a[0] * b[1] - a[1] * b[0];
  return 0;
}
