// .gco body writers of the drawing-side records: DRAWING, VIEW, ESPACE and
// VIEW_3D.  Mask words are written with their two bytes swapped, as the
// unsigned 16-bit value.

#include "gco/file/annotation_io.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_dispatch.h"
#include "runtime/core/progress.h"
#include "gco/records/drawing_view.h"

using namespace gco_annotation;

namespace {

// bits is a number of bits, and mask_words turns it into the number of words. A null mask still
// writes that many zero words, so the length of the body agrees with the count written before it.
void put_mask(Body_writer& w, const uint16_t* mask, int bits) {
  for (int k = 0; k < mask_words(bits); ++k) w.word(mask ? mask[k] : 0);
}

void put_extents(Body_writer& w, const Gco_extents2d& e) {
  w.d(e.min_extent.x);
  w.d(e.min_extent.y);
  w.d(e.max_extent.x);
  w.d(e.max_extent.y);
}

// A missing record cannot be written; the write fails.
bool missing(const void* record, int* status) {
  // Sets -1 only where no error stands yet, so that the first failure survives.
  if (record) return false;
  if (*status == 0) *status = -1;
  return true;
}

}  // namespace

int put_drawing(gco_stream* stream, const DRAWING* rd, int* status) {
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  const bool debug = put_gco_debug_level != 0;
  // The name is logged after the matching write has been tried, whether or not it succeeded. The
  // last step in a log therefore does not show where a failure happened.
  const auto step = [&](const char* name) {
    if (debug) log_debug("DEBUG %s\n", name);
  };
  if (debug) log_debug("DEBUG in put_drawing\n");
  w.i(1);
  step("version");
  // A null string must not reach %s, so the log shows an empty name instead.
  if (debug) log_debug("DEBUG name is %s\n", rd->name ? rd->name : "");
  w.s(rd->name);
  step("name");
  w.i(rd->number);
  step("number");
  w.d(rd->units);
  step("units");
  put_extents(w, rd->extents);
  step("extents");
  w.d(rd->scale);
  step("scale");
  w.i(rd->view_count);
  step("view_count");
  w.ints(rd->view_ids, rd->view_count);
  step("view_ids");
  w.i(rd->layer_mask_count);
  step("layer_mask_count");
  // The mask words follow only a count above 0, and the count itself is always offered to the
  // writer. The step line is skipped along with the words.
  if (rd->layer_mask_count > 0) {
    put_mask(w, rd->layer_mask, rd->layer_mask_count);
    step("layer_mask");
  }
  w.i(rd->entity_mask_count);
  step("entity_mask_count");
  if (rd->entity_mask_count > 0) {
    put_mask(w, rd->entity_mask, rd->entity_mask_count);
    step("entity_mask");
  }
  w.i(rd->creation_date);
  step("creation_date");
  w.i(rd->last_modification_date);
  step("last_modification_date");
  return *status;
}

int put_view(gco_stream* stream, const VIEW* rd, int* status) {
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  w.i(3);
  w.s(rd->name);
  w.i(rd->number);
  w.i(rd->drawing_id);
  put_extents(w, rd->extents);
  w.d(rd->zmin);
  w.d(rd->zmax);
  w.d(rd->scale.x);
  w.d(rd->scale.y);
  w.d(rd->model_origin.x);
  w.d(rd->model_origin.y);
  // The matrix goes out row by row, with no count, as its size is fixed by the type.
  for (const auto& row : rd->model_to_draw)
    for (double v : row) w.d(v);
  w.i(rd->layer_mask_count);
  // A layer mask count may be negative. The count goes out with its sign, but the words are sized
  // by its magnitude: -64 is written as -64 and followed by the words for 64 bits.
  put_mask(w, rd->layer_mask, rd->layer_mask_count < 0 ? -rd->layer_mask_count : rd->layer_mask_count);
  w.i(rd->entity_mask_count);
  put_mask(w, rd->entity_mask, rd->entity_mask_count);
  w.i(rd->draw_data);
  w.d(rd->draw_angle);
  w.d(rd->draw_tr[0]);
  w.d(rd->draw_tr[1]);
  // A view without display parameters writes them as not given.
  const Gco_view_parms none{-1, -1, -1, -1, 0.0, -1, -1, -1, -1, 0.0, -1, -1, -1};
  // The reference picks one of the two without a copy. All 13 values are written either way, so
  // the body has the same layout with and without parameters.
  const Gco_view_parms& p = rd->parms ? *rd->parms : none;
  w.i(p.hidden_line);
  w.i(p.hidden_line_colour);
  w.i(p.hidden_line_font);
  w.i(p.hidden_line_density);
  w.d(p.hidden_line_width);
  w.i(p.smooth_edges);
  w.i(p.smooth_edge_colour);
  w.i(p.smooth_edge_font);
  w.i(p.smooth_edge_density);
  w.d(p.smooth_edge_width);
  w.i(p.silhouettes);
  w.i(p.section_background);
  w.i(p.section_xhatch);
  w.i(rd->view_type);
  w.i(rd->parent_view);
  w.i(rd->section_line);
  return *status;
}

int put_espace(gco_stream* stream, const ESPACE* rd, int* status) {
  if (*status != 0 || missing(rd, status)) return *status;
  Body_writer w(stream, status);
  w.i(3);
  w.s(rd->name);
  for (double v : rd->offset) w.d(v);
  for (double v : rd->scale) w.d(v);
  for (const auto& row : rd->mapping)
    for (double v : row) w.d(v);
  return *status;
}

int put_view_3d(gco_stream* stream, const VIEW_3D* record, int* status) {
  // Tested before the default view is made, so that nothing is allocated when nothing can be
  // written.
  if (*status != 0) return *status;
  // A missing record is written as a default view, which loads back.
  VIEW_3D* made = record ? nullptr : create_view_3d(0);
  const VIEW_3D* rd = record ? record : made;
  // This can only fail when no record was given and create_view_3d returned null; the status then
  // becomes -1.
  if (missing(rd, status)) return *status;
  Body_writer w(stream, status);
  w.i(4);
  w.s(rd->name);
  for (double v : rd->origin) w.d(v);
  for (double v : rd->xvec) w.d(v);
  for (double v : rd->yvec) w.d(v);
  w.i(rd->autofit);
  w.d(rd->scale);
  w.i(rd->zclip);
  w.d(rd->zmin);
  w.d(rd->zmax);
  w.i(rd->perspective);
  w.d(rd->pdist);
  w.d(rd->xmin);
  w.d(rd->xmax);
  w.d(rd->ymin);
  w.d(rd->ymax);
  // Only the view made here is released; the caller's record is left alone. No write above returns
  // early, so this point is reached after a failed write too.
  if (made) {
    void* release = made;
    free_record_by_type(GCO_VIEW_3D, &release);
  }
  return *status;
}
