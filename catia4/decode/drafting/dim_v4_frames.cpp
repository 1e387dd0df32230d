/*
 * Builds the frame structure for one text of an annotation and enters its outline in the dimension
 * record. Frame records are scanned from 1 and matched by their text number. A match becomes a
 * newly allocated structure whose segments go into the record's graphics array, while the frame
 * itself holds only their indices. Segments that cannot be read or entered are skipped, so a frame
 * may come back with a partial or empty outline.
 */
#include "catia4/decode/drafting/dim_v4_frames.h"

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/drafting/annotation_parameters.h"
#include "catia4/decode/drafting/annotation_requests.h"
#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/decode/drafting/dim_v4_requests.h"
#include "catia4/file/visibility.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kFrameGraphic = 4;

const char* kind_label(int kind) {
  switch (kind) {
    case 1: return "rectangular";
    case 2: return "indication panel";
    case 3: return "oblong";
    case 4: return "circular";
    case 5: return "square";
    case 6: return "triangular";
    case 7: return "rhombus";
    case 8: return "split circle";
    default: return "Undefined";
  }
}

// The frame description number of a whole (1) or sub-text (2) frame is
// asked for and never answered: the frame stays as it is.
void read_frame_description(int model, int part, int which, Gco_dim2_frame* frame) {
  (void)which;
  (void)frame;
  Annotation_values p;
  util_dim_yrepn(model, part, "UNMENC2 ", ANN_PARAM_INT, 3, "frame description number", p);
}

}  // namespace

// Kinds 1 and 3 both give 0, so an oblong frame cannot be told from a rectangular one afterwards.
// A new kind needs an entry here and in kind_label.
int v4_frame_type(int kind) {
  switch (kind) {
    case 1: case 3: return 0;  // Rectangular
    case 2: return 1;          // Pointed front
    case 4: return 7;          // Circle
    case 5: return 12;         // Square
    case 6: return 8;          // Triangle up
    case 7: return 13;         // Rhombus
    case 8: return 15;         // Split Circle
    default: return -1;
  }
}

// The caller owns the frame returned, and the indices in it have a meaning only for the record `d`
// it was built with.
Gco_dim2_frame* dr_cat_text_frame_v4(int model, int part, int frames, int owner, DIMENSION2* d, int colour) {
  Gco_dim2_frame* result = nullptr;
  if (d == nullptr) return nullptr;
  for (int i = 1; i <= frames; ++i) {
    Frame_header h;
    if (get_frame_record(part, i, h) != 0 || h.text_number != owner) continue;
    const int contour = component_colour(model, h.contour_colour, colour);
    const int interior = component_colour(model, h.interior_colour, colour);
    Gco_dim2_frame* f = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
    if (f == nullptr) {
      log_warning("Warning: unable to malloc frame structure\n");
      continue;
    }
    // A later record of the same owner replaces the frame.
    free_dimension2_frame(&result);
    // The earlier frame is given up only once the new one is allocated, so a failed allocation
    // above leaves the earlier result standing.
    result = f;
    f->type = v4_frame_type(h.kind);
    f->colour = contour;
    f->int_colour = interior;
    f->line_font = map_line_type(h.texture);
    f->line_density = 0;
    f->line_width = h.thickness;
    if (debug_at(10)) {
      log_debug("Debug: frame type is %s\n", kind_label(h.kind));
      log_debug("Debug: frame thickness is %2.4f\n", h.thickness);
      log_debug("Debug: frame contour colour is %d\n", contour);
      log_debug("Debug: frame interior colour is %d\n", interior);
      log_debug("Debug: frame contour texture is %d\n", h.texture);
      log_debug("Debug: frame no. segs is %d\n", h.segments);
    }
    for (int j = 1; j <= h.segments; ++j) {
      Line_points s;
      int error = 0;
      if (get_frame_segment(annotation_address(part), i, j, s, error) != 0 || error != 0) continue;
      const double points[6] = {s.start[0], s.start[1], s.end[0], s.end[1], s.centre[0], s.centre[1]};
      const int g = dr_cat_dim_grapics(kFrameGraphic, h.thickness, contour, h.texture, s.plot_type, points, d->ngraphics,
                                       d->graphics);
      if (g < 0) continue;
      // The index array grows by one for each segment: with 2 entries it asks for room for 3. The
      // result goes to a separate pointer, so on failure the frame keeps the indices it had; the
      // graphic just entered then stays in the record without being listed in the frame.
      int* grown = static_cast<int*>(gco_realloc(f->graphics, static_cast<std::size_t>(f->ngraphics + 1) * sizeof(int)));
      if (grown == nullptr) {
        log_warning("Warning: unable to malloc frame graphics index\n");
        continue;
      }
      f->graphics = grown;
      f->graphics[f->ngraphics++] = g;
    }
    read_frame_description(model, part, owner == -1 ? 1 : 2, f);
  }
  return result;
}
