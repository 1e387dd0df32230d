#include "catia4/file/element_planes.h"

#include "catia4/file/element_size.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The test that tells whether the element lies on the current plane: 0 when
// it does, 14 when it lies on another.
int plane_test(int model, int element, int code) {
  int error = 0;
  switch (code) {
    case 90: {
      int head = 0;
      double t[6];
      read_ditto_plane(model, element, head, t, error);
      return error;
    }
    case 91: {
      Catia4_dimension_data dim{};
      cirdig(model, element, dim, error);
      return error;
    }
    case 99: {
      Catia4_text_data text{};
      cirdtg(model, element, text, error);
      if (debug_at(4)) log_debug("Debug: entity_bpln CAT_DTEXT ier %d bpln %d\n", error, get_current_background_plane());
      return error;
    }
    default: {
      int size = 0;
      cirsiz(model, element, size, error);
      return error;
    }
  }
}

// The walk over the planes of the current workspace until the element's
// test passes.
int plane_walk(int model, int element, int code, int& plane) {
  int status = 1;
  int previous = 0;
  int last_error = 0;
  const int bound = get_element_word_limit() + 1;
  for (int step = 0; step < bound; ++step) {
    int next = 0, end = 0, error = 0;
    cisbpl(model, previous, next, end, error);
    if (debug_at(4)) log_debug("Debug: cisbpl - nump %d numf %d iend %d ier %d\n", previous, next, end, error);
    if (end != 0) break;
    if (last_error != 0) log_error("Error: finding next background plane %d\n", last_error);
    last_error = error;
    plane = next;
    int err = 0;
    cicbpl(model, next, err);
    if (err != 0 && debug_at(4))
      log_debug("Debug: cicbpl - nump %d numf %d iend %d ptype %d ier %d\n", previous, next, end, code, err);
    status = plane_test(model, element, code);
    if (status == 0) break;
    if (next == previous) break;  // the walk does not move on
    previous = next;
  }
  return status;
}

}  // namespace

int entity_bpln(int model, int element, int code, int& plane) {
  plane = 0;
  switch (code) {
    case 80: case 81: case 82: case 83: case 86: case 87: case 88: case 89: case 93:
    case 182: case 186: case 187: case 188:
    case 90: case 91: case 99:
      return plane_walk(model, element, code, plane);
    // Grids carry their plane in their entry as symbols and arrows do.
    case 85: case 92:
    case 95: case 98: case 100: case 102: {
      int error = 0;
      get_element_plane(model, element, plane, error);
      if (error != 0) return error;
      cicbpl(model, plane, error);
      return error;
    }
    default:
      return 0;
  }
}

int find_element_bpln(int model, int element, int code, int& plane) { return entity_bpln(model, element, code, plane); }

