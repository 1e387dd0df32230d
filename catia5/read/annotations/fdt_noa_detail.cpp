// A note object shown by a detail (a ditto: a view with texts and a sketch
// of 2D geometry), as one DIMENSION2 of dim_type 27: the view's texts, the
// sketch's lines, circles and ellipses (an ellipse a CONIC of its own),
// placed on the annotation plane by the note's anchor; a detail with
// neither texts nor such geometry is read as its stroked drawing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_notes.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/features/feature_trace.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "frame/reports/entity_account.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/annotations/caa_tps_noa.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_sketch_ellipse.h"
#include "platform/caa/features/caa_spec.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Turns a note shown by a ditto into one record of the entity block, or into its stroked drawing
// when the view and sketch give nothing. The entry step collects the view's texts, or a one-space
// placeholder when the view lists none, then the sketch's graphics; texts, lines and circles widen
// one shared content box. That box, the note's extents and its anchor give a single shift that
// moves the content into place. The order matters: ellipses need the first text block's frame, the
// shift needs the finished box, and leaders are read after the shift. Detail_state carries the
// plane origin and box between the steps.
enum : int { arg_debug = 0, arg_utf8 = 107 };
constexpr int note_debug = 0x40;

// Anchors count from 1, so 5 gives names[4], "MiddleCenter". A value outside 1 to 18 other than -1
// gives null, which the caller tests before it prints.
const char* anchor_name(int anchor) {
  static const char* const names[] = {"BottomLeft", "BottomCenter", "BottomRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "TopLeft",     "TopCenter",   "TopRight",   "CapLeft",
                                      "CapRight",   "CapCenter",   "HalfLeft",    "HalfCenter", "HalfRight",
                                      "BaseLeft",   "BaseCenter",  "BaseRight"};
  if (anchor == -1) return "Unknown";
  return anchor >= 1 && anchor <= 18 ? names[anchor - 1] : nullptr;
}

// Recognises the block made by placeholder() by its contents, as no flag is kept on the record.
// Line number 0 sets it apart from a real text that is a single space, because detail_text numbers
// its lines from 1.
bool is_placeholder(const DIMENSION2* record) {
  if (record->ntext != 1 || !record->text[0]) return false;
  const Gco_char_block2* t = record->text[0];
  if (t->nlines != 1 || t->nstxt != 1 || !t->stxt[0]) return false;
  const Gco_dim2_stxt* s = t->stxt[0];
  return s->nline == 0 && s->string && s->string->nchars == 1 && s->params.font_id == 0 && s->string->gco_chars &&
         s->string->gco_chars[0] == 32;
}

// The placeholder text of a detail without texts: one space on line 0 at
// the plane's frame.
Gco_char_block2* placeholder(std::FILE* progress, catia5_read_args* options, void* annotation) {
  // The plane wrapper fills in the block's frame; only the in-plane x and y are then cleared, so
  // the depth z and the orientation stay usable for ellipses and leaders.
  Gco_char_block2* text = create_dimension2_text(0);
  if (!text) return nullptr;
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, text);
  text->origin.x = 0.0;
  text->origin.y = 0.0;
  Gco_dim2_stxt* s = create_dimension2_stxt(0);
  if (!s || !fdt_append_stxt(text, s)) {
    // The block has not taken the sub-text at this point, so each of the two has to be freed by
    // itself.
    free_dimension2_stxt(&s);
    free_dimension2_text(&text);
    return nullptr;
  }
  text->nlines = 1;
  s->nline = 0;
  s->origin_in_use = 0;
  s->origin = {0.0, 0.0};
  s->params.font_id = 0;
  const int space = 32;
  fdt_set_codes(s, &space, 1);
  return text;
}

// Working state of one note, shared by the calls of detail_text. The box grows with each line of
// text and each line or circle of the sketch. u and t are overwritten by each text block, so the
// last one made decides them, and they stay 0 when the view has no texts.
struct Detail_state {
  std::FILE* progress = nullptr;
  catia5_read_args* options = nullptr;
  bool utf8 = false;
  bool trace = false;
  void* annotation = nullptr;
  std::string type;  // the note object's type text
  Fdt_content_box box;
  double u = 0.0, t = 0.0;  // the last text block's in-plane origin
};

void trace_text_flip(const Detail_state& st, void* object) {
  if (!st.trace) return;
  CATVar<CATIDrwTextProperties> properties = fdt_as<CATIDrwTextProperties>(object);
  int flip = 0;
  if (properties && SUCCEEDED(properties->GetAutoFlip(flip))) log_info("NOA Text auto flip %s\n", flip ? "On" : "Off");
}

// One component of the view as a text block, or null when it is skipped.
Gco_char_block2* detail_text(Detail_state& st, DIMENSION2* record, void* component) {
  // A component that is no drafting text, or whose string cannot be read, gives null; the caller
  // skips it and goes on with the next one.
  CATVar<CATIDftText> text = fdt_as<CATIDftText>(component);
  if (!text) return nullptr;
  trace_text_flip(st, component);
  double width = 0.0;
  int wrapped = 0;
  text->GetWrappingWidth(width);
  text->GetWrappingFlag(wrapped);
  CATUnicodeString wide_text;
  if (FAILED(text->GetString(wide_text))) return nullptr;
  std::vector<unsigned short> wide = fdt_wide_text(wide_text.utf8());
  char* raw = nullptr;
  VXC_RD_CATIA5_FDT_non_semantic_NOA_text_string(st.utf8 ? 1 : 0, wide.data(), raw);
  // An empty text, which the 8-bit form leaves null, is one space.
  if (!raw && !(wide.size() == 1 && !st.utf8)) return nullptr;
  // The text is copied into the string before the buffer is released, and null or empty text
  // becomes one space, so the note characters are built from at least that.
  std::string s(raw && *raw ? raw : " ");
  std::free(raw);
  Gco_char_block2* block = create_dimension2_text(0);
  if (!block) return nullptr;
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(st.progress, st.options, st.annotation, block);
  // The plane's in-plane origin is set aside and cleared from the block, so that lines and sketch
  // graphics share coordinates relative to the plane. The caller adds u and t back once, as part
  // of the common shift.
  st.u = block->origin.x;
  st.t = block->origin.y;
  block->origin.x = 0.0;
  block->origin.y = 0.0;
  double px = 0, py = 0, angle = 0;
  VXC_RD_annotation_data_wrapper(component, &px, &py, &angle);
  if (st.trace) log_info("%-32sX%f Y%f angle=%f\n", "  Position :", px, py, angle);
  // The placeholders of a note's type: its left text is the type after its
  // first "_", its right text nothing.
  if (s == "Text_on_left" && !st.type.empty()) {
    // Only the first underscore cuts: a type "Flag_Note_A" gives "Note_A", and a type without an
    // underscore is used whole.
    const std::size_t at = st.type.find('_');
    s = at == std::string::npos ? st.type : st.type.substr(at + 1);
  } else if (s == "Text_on_left" || s == "Text_on_right") {
    // Reached for the right text, and for the left one when the note object has no type text.
    s.clear();
  }
  const std::vector<std::string> chars = fdt_note_characters(s, st.utf8);
  std::vector<std::string> lines;
  bool split = false;
  // A wrapped text is cut at a number of characters worked out from its width, any other at its
  // line feeds.
  if (wrapped) {
    CATVar<CATIDrwTextProperties> properties = fdt_as<CATIDrwTextProperties>(component);
    if (properties) {
      double size = -99.0, ratio = 0.0;
      properties->GetFontSize(size);
      properties->GetRatio(ratio);
      // One character is taken to be ratio times font size wide. With width 50, size 5 and ratio
      // 0.5 that is 2.5 per character, so 20 characters to a line. A zero product gives 0 instead
      // of dividing by it.
      const double per = ratio * size;
      const double c = per != 0.0 ? std::trunc(width / per) : 0.0;
      // The upper bound keeps the count within the range of int before the cast, and the
      // comparison is also false for NaN. A count that fails the test falls back to cutting at
      // line feeds.
      if (c >= 1.0 && c < 1e9)
        lines = fdt_note_wrapped(chars, static_cast<int>(c), true);
      else
        split = true;
    }
  } else {
    split = true;
  }
  if (split) lines = fdt_note_unwrapped(chars, false);
  int nline = 0;
  for (const std::string& line : lines) {
    Gco_dim2_stxt* sub = fdt_note_stxt(line, ++nline, st.utf8, st.utf8 ? nullptr : st.annotation);
    // When a line cannot be made or appended, it is freed and the loop ends; the block is still
    // returned with the lines taken so far.
    if (!sub || !fdt_append_stxt(block, sub)) {
      free_dimension2_stxt(&sub);
      break;
    }
    // All lines of the block get the same origin, the component's position; what tells them apart
    // is their line number.
    sub->origin = {px, py};
    st.box.widen(px, py);
  }
  block->nlines = block->nstxt;
  // The block takes over the origin of its first line, so that block and lines move together in
  // shift_content.
  if (block->nstxt >= 1) {
    block->origin.x = block->stxt[0]->origin.x;
    block->origin.y = block->stxt[0]->origin.y;
  }
  if (block->nstxt > 1) block->params.horiz_just = 'c';
  // The block is passed along with the record because the caller appends it only after this
  // function returns, so the record does not hold it yet.
  VXC_RD_CATIA5_FDT_text_properties_wrapper(st.progress, st.options, component, record, block);
  return block;
}

// Moves the content by one offset: each block with its sub-texts, both ends of each line, and the
// centre of each arc, whose radius and angles do not change. With X 10 and Y 5 a line from (0,0)
// to (4,0) ends up from (10,5) to (14,5). A graphic of sub_type 2 carries only the index of its
// CONIC, so it has no coordinates here to move.
void shift_content(DIMENSION2* record, double X, double Y) {
  for (int i = 0; i < record->ntext; ++i) {
    Gco_char_block2* t = record->text[i];
    if (!t) continue;
    t->origin.x += X;
    t->origin.y += Y;
    for (int k = 0; k < t->nstxt; ++k)
      if (t->stxt[k]) {
        t->stxt[k]->origin.x += X;
        t->stxt[k]->origin.y += Y;
      }
  }
  for (int g = 0; g < record->ngraphics; ++g) {
    Gco_dim_graphics* item = record->graphics[g];
    if (!item) continue;
    if (item->sub_type == 0) {
      item->dim_graphics.dim_line.start.x += X;
      item->dim_graphics.dim_line.start.y += Y;
      item->dim_graphics.dim_line.end.x += X;
      item->dim_graphics.dim_line.end.y += Y;
    } else if (item->sub_type == 1) {
      item->dim_graphics.dim_arc.origin.x += X;
      item->dim_graphics.dim_arc.origin.y += Y;
    }
  }
}

// The stroked drawing in place of a detail that shows nothing readable.
int stroked_note(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, void* annotation, bool trace) {
  // This path makes a record of its own; the caller has already freed the one it filled. It is
  // freed here when the stroked reader fails, and otherwise goes to fdt_close_annotation.
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 27;
  double box[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int colour = 0;
  const int made = fdt_read_stroked(progress, args, annotation, box, block, record, block->num_ents, colour, "NOA");
  if (made != 0) {
    free_dimension2(&record);
    // A reader still missing has marked the note (the type step names it);
    // otherwise it is named here, never lost without a line.
    if (!fdt_missing_pending()) fdt_name_note_not_read(annotation, "shows nothing to read: no text, no drawing");
    return -1;
  }
  // The colour attribute is attached through the entity index, which is known only once the
  // annotation has been closed into the block.
  const int id = fdt_close_annotation(args, block, annotation, record, box, "DIM_EXTENTS", true);
  add_colour_attribute(block->gco_data, id, 100, colour);
  if (trace) print_dimension2(record);
  return id;
}

}  // namespace

// Grows the box to take in one point. fmin and fmax return the other operand when one is NaN, so a
// NaN coordinate leaves the limits as they were.
void Fdt_content_box::widen(double x, double y) {
  xmin = std::fmin(xmin, x);
  xmax = std::fmax(xmax, x);
  ymin = std::fmin(ymin, y);
  ymax = std::fmax(ymax, y);
}

// Limits of -2 and 6 give 2. Limits in reverse order mean a box without content, and its centre
// counts as 0, so the anchor formulas then place the content as if it had no size.
double Fdt_content_box::centre_x() const { return xmin <= xmax ? (xmin + xmax) / 2.0 : 0.0; }
double Fdt_content_box::centre_y() const { return ymin <= ymax ? (ymin + ymax) / 2.0 : 0.0; }

// b holds the note's corners as x, y pairs in the order bottom left, bottom right, top left, top
// right. The result is the shift that brings the matching point of the content onto the anchor.
// For corners (0,0), (40,0), (0,20), (40,20) and a content centre of (5,3), anchor 1 gives (0,0),
// anchor 5 gives (15,7) and anchor 9 gives (30,14).
void fdt_note_offset(int anchor, const double b[8], const Fdt_content_box& box, double nx, double ny, double& x0,
               double& y0) {
  const double cx = box.centre_x(), cy = box.centre_y();
  switch (anchor) {
    case 1: x0 = b[0], y0 = b[1]; break;
    case 2: x0 = (b[0] + b[2]) / 2 - cx, y0 = b[1]; break;
    // Twice the centre stands for the content's far edge: for content that begins at 0, a centre
    // of 5 means a right edge at 10.
    case 3: x0 = b[2] - 2 * cx, y0 = b[3]; break;
    case 4: x0 = b[0], y0 = (b[1] + b[5]) / 2 - cy; break;
    case 5: x0 = (b[0] + b[2]) / 2 - cx, y0 = (b[1] + b[5]) / 2 - cy; break;
    case 6: x0 = b[2] - 2 * cx, y0 = (b[1] + b[5]) / 2 - cy; break;
    case 7: x0 = b[4], y0 = b[5] - 2 * cy; break;
    case 8: x0 = (b[0] + b[2]) / 2 - cx, y0 = b[5] - 2 * cy; break;
    case 9: x0 = b[6] - 2 * cx, y0 = b[7] - 2 * cy; break;
    // The unknown anchor -1 and the Cap, Half and Base anchors 10 to 18 have no corner of their
    // own here, so the note's own position is the shift.
    default: x0 = nx, y0 = ny; break;
  }
}


void read_noa_sketch_graphics(std::FILE* progress, catia5_read_args& args, CATISketch* sketch, DIMENSION2*& record,
                              GCO_block_struct* block, Fdt_content_box& box) {
  const int debug = args.get_read_arg(arg_debug);
  CATBoolean empty = FALSE_CAA;
  if (!sketch || !record) return;
  // Only a successful answer that the sketch is empty ends the read; if the question itself fails,
  // the components are still tried.
  if (SUCCEEDED(sketch->IsEmpty(empty)) && empty) {
    log_info("Info: NOA with Empty Sketch\n");
    return;
  }
  double root[3] = {0, 0, 0}, h[3] = {0, 0, 0}, v[3] = {0, 0, 0};
  // The sketch's axes in space serve the trace alone. The curves below are taken in the sketch's
  // own two coordinates.
  sketch->GetAbsolutePosition(root, h, v);
  if (debug & note_debug) {
    log_info("Info: NOA Sketch Axis RootPoint %g, %g, %g\n", root[0], root[1], root[2]);
    log_info("Info: NOA Sketch HAxis          %g, %g, %g\n", h[0], h[1], h[2]);
    log_info("Info: NOA Sketch VAxis          %g, %g, %g\n", v[0], v[1], v[2]);
  }
  CATListValCATBaseUnknown_var children;
  sketch->GetComponents(CATI2DCurve::ClassName(), children);
  if (debug & note_debug) log_info("Info: NOA Sketch has %d children\n", children.Size());
  // Font, width and colour come from the sketch element itself, not from the note, so each graphic
  // keeps its own look.
  const auto common = [&](Gco_dim_graphics* g, CATBaseUnknown* spec) {
    g->line_font = rd_vis_line_type_CATIA5(progress, debug, spec);
    g->line_width = static_cast<double>(rd_vis_line_width_CATIA5(progress, debug, spec));
    g->colour = static_cast<int>(rd_vis_line_colour_CATIA5(progress, debug, spec));
  };
  // The CAA list counts from 1, so the loop runs up to and including Size().
  for (int i = 1; i <= children.Size(); ++i) {
    CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(children[i].get());
    if (!spec) continue;
    const std::string type = spec->GetType().utf8();
    if (type == "2DLine" || type == "Line2D") {
      CATVar<CATI2DCurve> curve = fdt_as<CATI2DCurve>(children[i].get());
      if (!curve) continue;
      // The second argument is the graphic's sub_type, which also says which member of
      // dim_graphics is in use: 0 for dim_line, 1 for dim_arc, 2 for dim_conic. shift_content
      // relies on the same numbers.
      Gco_dim_graphics* g = fdt_add_frame_graphic(record, 0);
      if (!g) continue;
      common(g, spec.get());
      double p[2] = {0, 0};
      if (SUCCEEDED(curve->GetStartPoint(p))) {
        g->dim_graphics.dim_line.start = {p[0], p[1]};
        box.widen(p[0], p[1]);
      }
      if (SUCCEEDED(curve->GetEndPoint(p))) {
        g->dim_graphics.dim_line.end = {p[0], p[1]};
        box.widen(p[0], p[1]);
      }
    } else if (type == "2DCircle" || type == "Circle2D") {
      CATVar<CATI2DCircle> circle = fdt_as<CATI2DCircle>(children[i].get());
      if (!circle) continue;
      double c[2] = {0, 0}, r = 0, start = 0, end = 0;
      circle->GetCircleData(c, r, start, end);
      Gco_dim_graphics* g = fdt_add_frame_graphic(record, 1);
      if (!g) continue;
      common(g, spec.get());
      g->dim_graphics.dim_arc.origin = {c[0], c[1]};
      g->dim_graphics.dim_arc.radius = r;
      g->dim_graphics.dim_arc.start_angle = start;
      g->dim_graphics.dim_arc.end_angle = end;
      // The box takes the full circle even when the angles describe only an arc. Centre (10,5)
      // with radius 2 widens it to (8,3) and (12,7).
      box.widen(c[0] - r, c[1] - r);
      box.widen(c[0] + r, c[1] + r);
    } else if (type == "2DEllipse" || type == "Ellipse2D") {
      CATVar<CATI2DEllipse> ellipse = fdt_as<CATI2DEllipse>(children[i].get());
      if (!ellipse) continue;
      double centre[3] = {0, 0, 0}, major[3] = {0, 0, 0}, ratio = 0.0;
      ellipse->GetCenter(centre);
      ellipse->GetMajorAxis(major);
      ellipse->GetRatio(ratio);
      log_info("Info: Ellipse Center %g, %g, %g\n", centre[0], centre[1], centre[2]);
      log_info("Info: Ellipse Major axis %g, %g, %g\n", major[0], major[1], major[2]);
      // Its CONIC stands at its place in the note's plane: the centre taken
      // in the frame of the first text block (the plane's axes, the columns
      // of its orientation, and its origin).
      const Gco_char_block2* first = record->ntext > 0 ? record->text[0] : nullptr;
      // Without a text block there is no frame to place the ellipse in, so it is skipped. This is
      // why the caller adds the texts or the placeholder before it reads the sketch.
      if (!first) continue;
      double axis_x[3], axis_y[3], p[3];
      const double o[3] = {first->origin.x, first->origin.y, first->origin.z};
      for (int k = 0; k < 3; ++k) {
        axis_x[k] = first->orient[k][0];
        axis_y[k] = first->orient[k][1];
        // The block's origin is stored along its own axes, so it is first turned into a point in
        // space and the ellipse centre is then added along the two in-plane axes. With unit axes,
        // origin (10,20,0) and centre (3,4) give (13,24,0).
        const double w = first->orient[k][0] * o[0] + first->orient[k][1] * o[1] + first->orient[k][2] * o[2];
        p[k] = w + centre[0] * axis_x[k] + centre[1] * axis_y[k];
      }
      double local[3], orient[3][3];
      if (make_axis_system(p, axis_x, axis_y, local, orient) != 0) continue;
      // atan alone covers only the right half plane, so a negative x adds pi: a major axis of
      // (-1,1) gives -pi/4 + pi = 3pi/4. An x of zero makes the quotient useless, and the line for
      // that case replaces it with plus or minus pi/2.
      double theta = std::atan(major[1] / major[0]);
      if (major[0] < 0) theta += CATPI;
      if (major[0] == 0.0) theta = major[1] >= 0 ? CATPI / 2 : -CATPI / 2;
      // The in-plane length of the major axis vector is the semi-axis, and the ratio scales it to
      // the minor one: (3,4) with ratio 0.5 gives 5 and 2.5.
      const double hmajor = std::sqrt(major[0] * major[0] + major[1] * major[1]);
      CONIC* conic = create_conic(CONIC_MODE_ELLIPSE, local, theta, hmajor, hmajor * ratio, 0.0, 2.0 * CATPI,
                                  &orient[0][0]);
      if (!conic) continue;
      Gco_dim_graphics* g = fdt_add_frame_graphic(record, 2);
      if (!g) {
        // The CONIC is not in the entity block yet, so nothing else would release it.
        free_conic(&conic);
        continue;
      }
      common(g, spec.get());
      // Room is made before the slot is referenced, since a reference taken earlier could be left
      // pointing into an array that has moved.
      if (block->num_ents >= block->n_alloc) VXC_Update_Gco_block(1, block);
      const int id = block->num_ents;
      HEntity_definition& slot = block->gco_data[id];
      slot.header = create_entity_header(600, GCO_CONIC, 0, 'm', 'y', 'y', 'g');
      slot.relations = nullptr;
      slot.attributes = nullptr;
      slot.entity = conic;
      // Links the two both ways: the entity keeps the index of its graphic in the record, which is
      // the one just added, and the graphic keeps the index of the entity.
      slot.he_id = record->ngraphics - 1;
      slot.tg_id = 0;
      g->dim_graphics.dim_conic = id;
      // The count goes up only after the slot is filled, as num_ents is itself the index of the
      // next free slot.
      VXC_Increment_Gco_block_num_ents(block);
    } else {
      // An unknown element type is logged and passed over; the rest of the sketch is still read.
      log_info("Info: NOA Unsupported Graphics Type %s\n", type.c_str());
    }
  }
}

int VXC_RD_CATIA5_FDT_non_semantic_NOA_detail(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                              int, void* annotation) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  Detail_state st;
  st.progress = progress;
  st.options = &args;
  st.utf8 = args.get_read_arg(arg_utf8) != 0;
  const int debug = args.get_read_arg(arg_debug);
  st.trace = (debug & note_debug) != 0;
  st.annotation = annotation;
  CATUnicodeString type;
  VXC_RD_CATIA5_FDT_non_semantic_NOA_type_wrapper(debug, annotation, type);
  // The type text is kept in the same encoding as the texts, because detail_text may put part of
  // it in place of a placeholder string.
  st.type = st.utf8 ? type.utf8() : std::string(type.ConvertToChar());
  CATVar<CATITPSNoaDetail> noa = fdt_as<CATITPSNoaDetail>(annotation);
  if (!noa) return -1;
  CATBaseUnknown_var ditto;
  // These exits come before the record is created, so there is nothing to free.
  if (FAILED(noa->GetDitto(ditto)) || !ditto) return -1;
  if (st.trace) {
    if (CATVar<CATIDftAnnotation> turned = fdt_as<CATIDftAnnotation>(ditto.get()); turned) {
      // The default reference is taken as the view's.
      static const int references[] = {1, 0, 1, 2};
      static const char* const words[] = {"Default", "Sheet", "View", "Element"};
      for (int k = 0; k < 4; ++k) {
        double angle = 0.0;
        if (SUCCEEDED(turned->GetOrientationAngle(references[k], angle)))
          log_debug("Debug: DftAnnotation Orientation %s %g\n", words[k], angle);
      }
    }
  }
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  if (st.trace)
    for (int c = 0; c < 4; ++c) log_debug("Debug: NOA Extents %g, %g\n", extents[2 * c], extents[2 * c + 1]);
  // Bottom left is the anchor of a note that offers no text properties.
  int anchor = 1;
  if (CATVar<CATIDrwTextProperties> properties = fdt_as<CATIDrwTextProperties>(annotation); properties) {
    anchor = VXC_read_fdt_font_anchorpoint(properties.get());
    if (st.trace && progress && anchor != -1 && anchor_name(anchor))
      std::fprintf(progress, "NOA Anchor Point = %s\n", anchor_name(anchor));
    trace_text_flip(st, annotation);
  }
  CATBoolean associative = TRUE_CAA;
  noa->GetAssociativity(associative);
  // Tested after the font's anchor is read, so that an associative note is placed by its middle
  // centre whatever its properties say.
  if (associative) anchor = 5;
  if (st.trace) log_debug("Debug: NOA Assoc %s\n", associative ? "TRUE" : "FALSE");
  if (st.trace) {
    double axis[6] = {0, 0, 0, 0, 0, 0};
    if (CATVar<CATIDftDitto> d = fdt_as<CATIDftDitto>(ditto.get()); d) d->GetAxisMatrix(axis);
    log_debug("Debug: NOA 2DAxisMatrix %g, %g\n", axis[0], axis[1]);
    log_debug("Debug:                  %g, %g\n", axis[2], axis[3]);
    log_debug("Debug:                  %g, %g\n", axis[4], axis[5]);
  }
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 27;
  double nx = 0, ny = 0, nangle = 0;
  VXC_RD_annotation_data_wrapper(annotation, &nx, &ny, &nangle);
  if (st.trace) log_debug("Debug: NOA Position %g, %g Angle %g\n", nx, ny, nangle);

  // Becomes true only when the view lists its texts and there are none, and goes back to false
  // when the sketch adds at least one graphic.
  bool empty = false;
  double X = 0.0, Y = 0.0;
  CATBaseUnknown_var view_handle;
  CATVar<CATIDftDitto> shown = fdt_as<CATIDftDitto>(ditto.get());
  const bool has_view = shown && SUCCEEDED(shown->GetView(view_handle)) && view_handle;
  if (has_view) {
    if (CATVar<CATIDftView> view = fdt_as<CATIDftView>(view_handle.get()); view) {
      if (st.trace) {
        double vx = 0, vy = 0, va = 0;
        VXC_RD_annotation_data_wrapper(view_handle.get(), &vx, &vy, &va);
        log_debug("Debug: NOA View Position %g, %g Angle %g\n", vx, vy, va);
      }
      CATListValCATBaseUnknown_var texts;
      if (SUCCEEDED(view->GetComponents("CATIDftText", texts))) {
        if (texts.Size() > 0) {
          if (st.trace) log_info("Info: NOA has %d text\n", texts.Size());
          for (int i = 1; i <= texts.Size(); ++i)
            if (Gco_char_block2* block_made = detail_text(st, record, texts[i].get()))
              if (!fdt_append_text(record, block_made)) free_dimension2_text(&block_made);
        } else {
          empty = true;
          Gco_char_block2* text = placeholder(progress, st.options, annotation);
          if (text && !fdt_append_text(record, text)) free_dimension2_text(&text);
        }
        CATListValCATBaseUnknown_var fills;
        if (st.trace && SUCCEEDED(view->GetComponents("CATIDrwAreaFill", fills)) && fills.Size() > 0)
          log_info("Info: NOA Filled Area found but not processed\n");
      }
    }
    CATBaseUnknown_var sketch_handle;
    if (shown && SUCCEEDED(shown->GetSketch(sketch_handle)) && sketch_handle) {
      if (CATVar<CATISketch> sketch = fdt_as<CATISketch>(sketch_handle.get()); sketch) {
        if (st.trace) print_sketch_support_status(progress, sketch.get());
        // Reads into the same record and box as the texts, so the offset below is worked out from
        // the whole content.
        read_noa_sketch_graphics(progress, args, sketch.get(), record, block, st.box);
        if (empty && record->ngraphics > 0) empty = false;
      }
    }
    double x0 = 0.0, y0 = 0.0;
    // The box must be complete here. An anchor offset of (15,7) and a plane origin of (100,50)
    // give the common shift (115,57).
    fdt_note_offset(anchor, extents, st.box, nx, ny, x0, y0);
    X = x0 + st.u;
    Y = y0 + st.t;
    shift_content(record, X, Y);
    // The extents follow the first text block only when the plane's origin lies noticeably away
    // from zero; otherwise they stay as read.
    if ((std::fabs(st.u) > 1e-4 || std::fabs(st.t) > 1e-4) && record->ntext > 0 && record->text[0]) {
      if (st.trace)
        log_debug("Debug: Dim Extents 1 %g,%g %g,%g %g,%g %g,%g\n", extents[0], extents[1], extents[2], extents[3],
                  extents[4], extents[5], extents[6], extents[7]);
      for (int c = 0; c < 4; ++c) {
        extents[2 * c] += record->text[0]->origin.x;
        extents[2 * c + 1] += record->text[0]->origin.y;
      }
      if (st.trace)
        log_debug("Debug: Dim Extents 2 %g,%g %g,%g %g,%g %g,%g\n", extents[0], extents[1], extents[2], extents[3],
                  extents[4], extents[5], extents[6], extents[7]);
    }
  }
  if (empty) {
    // Neither texts nor sketch graphics: the drawing instead.  The CONICs
    // are not made without graphics, so nothing is left behind.
    free_dimension2(&record);
    return stroked_note(progress, args, block, annotation, st.trace);
  }
  // The answer is kept in a variable so that the move back and the move forward below are done
  // together or not at all.
  const bool hold = is_placeholder(record);
  if (hold) {
    // While the leaders are read, the placeholder's block stands at its unshifted origin; the
    // shift is put back straight afterwards. Real texts keep their shifted place throughout.
    record->text[0]->origin.x -= X;
    record->text[0]->origin.y -= Y;
  }
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, st.options, 14, annotation, record, 0);
  if (hold) {
    record->text[0]->origin.x += X;
    record->text[0]->origin.y += Y;
  }
  // The record is handed over here together with the extents, which by now include the shift made
  // for the first text.
  const int id = fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
  if (st.trace) print_dimension2(record);
  return id;
}
