/*
 * Builds an associative dimension in the model from a DIMENSION2 slot and works out where its text
 * goes. The record is first tuned (distance marking, character gaps, text fitted into frames),
 * then a scoped object switches the WCS to the plane of the first text, and the shared datum
 * creator runs with drawing -1 and that plane's axes. The creator calls back to the text-origin
 * function here for a 2D position in the plane. A fitted copy, if made, stands in for the record
 * and is freed before returning.
 */
#include "nx/writer/drafting/objects/assoc_3d_dims_ug.h"

#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "model_ops/dimension_queries.h"
#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/drafting/look/frame_restructure_ug.h"
#include "nx/writer/drafting/look/text_gaps_ug.h"
#include "nx/writer/drafting/objects/assoc_dims_ug.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/write_settings.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kAdjustedCode = 5430101;

const char* fail_text(int status, char message[133]) {
  if (UF_get_fail_message(status, message) != 0) message[0] = '\0';
  return message;
}

// Yields -1 when a link of the chain is missing, so callers can compare the result with character
// codes without further checks.
int first_char(const Gco_char_block2* t) {
  if (!t || t->nstxt < 1 || !t->stxt || !t->stxt[0] || !t->stxt[0]->string || t->stxt[0]->string->nchars < 1 ||
      !t->stxt[0]->string->gco_chars)
    return -1;
  return t->stxt[0]->string->gco_chars[0];
}

// The WCS set to a temporary system for the dimension, and back.
struct Plane {
  tag_t csys = NULL_TAG, saved = NULL_TAG;
  bool set = false;
  double axes[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};  // origin, X, Y

  // The columns of orient are the plane's X, Y and normal. On failure a system already created
  // stays in csys, and the destructor deletes it.
  int enter(const Gco_char_block2* text) {
    double orientation[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) orientation[3 * r + c] = text->orient[r][c];
    double origin[3] = {0, 0, 0};
    // Only the height along the normal moves the origin: z = 5 with normal (0,0,1) gives (0,0,5).
    // The text's x and y stay plane coordinates and are added when the dimension's origin is
    // computed.
    if (std::fabs(text->origin.z) > 1e-6)
      for (int r = 0; r < 3; ++r) origin[r] = text->origin.z * text->orient[r][2];
    for (int r = 0; r < 3; ++r) {
      axes[r] = origin[r];
      axes[3 + r] = text->orient[r][0];
      axes[6 + r] = text->orient[r][1];
    }
    if (create_ug_csys(origin, orientation, &csys) != 0) {
      csys = NULL_TAG;
      return -1;
    }
    char message[133];
    if (int s = UF_CSYS_ask_wcs(&saved)) {
      log_error("Error %d asking WCS - %s \n", s, fail_text(s, message));
      run_error_flag = 1;
      return -1;
    }
    if (int s = UF_CSYS_set_wcs(csys)) {
      log_error("Error %d setting WCS - %s \n", s, fail_text(s, message));
      run_error_flag = 1;
      return -1;
    }
    // Raised only after the switch worked, so the destructor does not restore a WCS that was not
    // replaced.
    set = true;
    return 0;
  }
  // The saved WCS goes back first, so that the temporary system is no longer in use as the WCS
  // when it is deleted.
  ~Plane() {
    char message[133];
    if (set) {
      if (int s = UF_CSYS_set_wcs(saved)) {
        log_error("Error %d resetting WCS - %s \n", s, fail_text(s, message));
        run_error_flag = 1;
      }
    }
    if (csys != NULL_TAG) {
      if (int s = UF_OBJ_delete_object(csys)) {
        log_error("Error %d deleting coordinate system UG tag %d \n", s, static_cast<int>(csys));
        run_error_flag = 1;
      }
    }
  }
};

}  // namespace

void dim2_text_origin(const DIMENSION2* dim, double origin[3]) {
  origin[0] = origin[1] = origin[2] = 0;
  if (!dim || dim->ntext < 1 || !dim->text || !dim->text[0]) return;
  const Gco_char_block2* base = dim->text[0];
  // The search starts at 1, so text[0] serves as the value text only when no later text has type
  // 1.
  for (int i = 1; i < dim->ntext; ++i)
    if (dim->text[i] && dim->text[i]->text_type == 1) {
      base = dim->text[i];
      break;
    }
  origin[0] = base->origin.x;
  origin[1] = base->origin.y;
  for (int i = 0; i < dim->ntext; ++i) {
    const Gco_char_block2* t = dim->text[i];
    // origin[0] shrinks as texts qualify, so the leftmost wins: from 10, a type 6 text at 4 gives
    // 4, and a later symbol at 7 is skipped.
    if (!t || t->origin.x >= origin[0]) continue;
    const int c = first_char(t);
    const bool symbol = std::fabs(t->origin.y - origin[1]) <= 0.1 && (c == 131 || c == 133 || c == 137);
    if (t->text_type == 6 || symbol) origin[0] = t->origin.x;
  }
  const Gco_dim2_value* first = dim->appearance ? dim->appearance->first_value : nullptr;
  // This case leaves before the lowest-text search: y = 20 with a sub-text height of 4 gives 18.
  if (first && first->tolerance_type == 9) {
    const Gco_char_block2* t = dim->text[0];
    if (t->nstxt > 0 && t->stxt && t->stxt[0]) origin[1] -= t->stxt[0]->params.height / 2;
    return;
  }
  const Gco_char_block2* lowest = nullptr;
  for (int i = 0; i < dim->ntext; ++i)
    if (dim->text[i] && (!lowest || dim->text[i]->origin.y < lowest->origin.y)) lowest = dim->text[i];
  if (!lowest || lowest->origin.y >= origin[1]) return;
  origin[1] = lowest->origin.y;
  // Only the first framed sub-text counts: a lowest y of 12 with height 4 gives 10.
  for (int s = 0; s < lowest->nstxt; ++s)
    if (lowest->stxt && lowest->stxt[s] && lowest->stxt[s]->frame) {
      origin[1] -= lowest->stxt[s]->params.height / 2;
      break;
    }
}

namespace {
int create_3d_assoc_dimension2(HEntity_definition* slots, int count, int index, tag_t& tag);
}  // namespace

int create_3d_assoc_dimension2_ug(HEntity_definition* slots, int count, int index, int /*drawing*/, tag_t& tag) {
  // As on drawings: the dispatcher's fallback decides the run's status.
  const int flag = run_error_flag;
  const int rc = create_3d_assoc_dimension2(slots, count, index, tag);
  if (rc != 0) run_error_flag = flag;
  return rc;
}

namespace {
int create_3d_assoc_dimension2(HEntity_definition* slots, int count, int index, tag_t& tag) {
  tag = NULL_TAG;
  if (!slots || index < 0 || index >= count || !slots[index].entity) return -1;
  DIMENSION2* rec = static_cast<DIMENSION2*>(slots[index].entity);
  GCO_block_struct block{slots, count, count, 0};
  if (rec->dim_type == 0) {
    mark_edge_face_distance_dimension(&block, index);
    // Read again because the marking call works on the slot, and the steps below must use the
    // entity it holds now.
    rec = static_cast<DIMENSION2*>(slots[index].entity);
  }
  int row = 0;
  // Fitting changes the record itself, not a copy, so the marker attribute keeps a later pass from
  // fitting the same text again.
  if (os_getenv("VX_ADJUST_STEP_CHAR_WIDTH") && find_attribute_index(slots, index, kAdjustedCode, &row) != 0) {
    fit_dim2_text_gaps_ug(rec);
    add_int_attribute(&block, index, kAdjustedCode, "adjusted", kAdjustedCode);
  }
  DIMENSION2* copy = nullptr;
  int kind = 0, lines = 0;
  int leaders = 0, frames = 0, dim_lines = 0, others = 0;
  count_dim2_graphics_ug(rec, &leaders, &frames, &dim_lines, &others);
  if (count_appended_texts(rec) != 0 && frames > 4 && count_graphic_frames(rec) >= 1) {
    if (fit_dim_text_in_frames_ug(rec, &copy, &kind, &lines, frames) == 0 && copy) {
      if (nx_write_debug()) {
        log_debug("<DEBUG> - Copy of dim after frame adjust\n");
        print_dimension2(copy);
      }
    } else {
      free_dimension2(&copy);
    }
  }
  DIMENSION2* working = copy ? copy : rec;
  int rc = -1;
  {
    // The enclosing block bounds the temporary WCS: it is restored after uc6401, and on the early
    // return too.
    Plane plane;
    // Without a first text the WCS is left alone and no axes are passed, so the origin is used as
    // computed.
    if (working->ntext > 0 && working->text && working->text[0] && plane.enter(working->text[0]) != 0) {
      free_dimension2(&copy);
      return -1;
    }
    rc = create_assoc_from_datums(slots, count, index, -1, working, copy != nullptr, kind, lines, tag,
                                  plane.set ? plane.axes : nullptr);
    if (tag != NULL_TAG) {
      const int s = uc6401("", tag);
      log_info("UC6401 for %d - return code %d\n", static_cast<int>(tag), s);
    }
  }
  free_dimension2(&copy);
  return rc;
}
}  // namespace
