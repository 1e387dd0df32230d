// The semantic drafting-aid reader (drafting_aid_semantic.h): the dim2 of
// a drafting aid typed by its subtype, its annotation data, the roles of
// its graphics, the frame of an ID symbol, the text of a frame a label
// refers to, then the object's builder data and its associated objects.
#include "nx/read/pmi/annotations/drafting_aid_semantic.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"
#include "nx/read/pmi/annotations/drafting_aid_symbols.h"
#include "nx/read/pmi/annotations/pmi_builder_readers.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/records/associativity.h"
#include "nx/read/pmi/records/dim2_items.h"
#include "nx/read/pmi/records/dim2_styles.h"
#include "nx/read/pmi/records/graphic_roles.h"
#include "nx/read/pmi/records/slot_at_index.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool debugging() { return nx_read_state.vxl_debug != 0; }
bool diags() { return run_settings.nx_reader.rddim_diags != 0; }

constexpr int drafting_aid_type = 25;
constexpr double pi = 3.14159265358979323846;

// Gives null for a null dim2, a missing list or an index out of range, so callers have one pointer
// to test.
Gco_dim_graphics* graphic_of(const DIMENSION2* dim2, int k) {
  return dim2 && dim2->graphics && k >= 0 && k < dim2->ngraphics ? dim2->graphics[k] : nullptr;
}

// The dim2 that is the record of the slot, or null.
DIMENSION2* dim2_in(const GCO_block_struct* block, int slot) {
  // The slot is checked against the allocated count, not the used one, because the record being
  // read is not counted yet.
  if (!block || !block->gco_data || slot < 0 || slot >= block->n_alloc) return nullptr;
  auto* dim2 = static_cast<DIMENSION2*>(block->gco_data[slot].entity);
  return dim2 && dim2->record_type == GCO_DIMENSION2 ? dim2 : nullptr;
}

// The GCO type and subtype of a drafting-aid subtype.
void set_type_of_subtype(DIMENSION2* dim2, int subtype) {
  // Each subtype has one row, so the order of the rows does not matter. Subtype 8 gives dim_type
  // 20 and sub_type 1, for example.
  struct Row {
    int subtype, dim_type, sub_type;
  };
  static constexpr Row rows[] = {
      {2, 9, -1},  {3, 13, -1}, {4, 11, -1}, {5, 18, 0},  {6, 17, 0},  {7, 16, -1}, {8, 20, 1},
      {9, 20, 2},  {10, 14, -1}, {11, 17, 1}, {12, 17, 2}, {13, 18, 1}, {14, 18, 2}, {15, 18, 3},
      {16, 19, 0}, {17, 19, 1}, {18, 20, 3}, {19, 18, 4}, {20, 18, 5}, {37, 20, 4},
  };
  // Set before the search so that a subtype with no row, such as 21, still gets a type: the same 9
  // and -1 as subtype 2.
  dim2->dim_type = 9;
  dim2->sub_type = -1;
  for (const Row& row : rows)
    if (row.subtype == subtype) {
      dim2->dim_type = row.dim_type;
      dim2->sub_type = row.sub_type;
      return;
    }
}

// An absolute tolerance, whatever the size of the coordinates; near() further down uses a relative
// one.
bool points_equal(const Gco_xy& a, const Gco_xy& b) {
  return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4;
}

// A label's first leader attached to objects: each object a point datum at
// end 1.  False without memory (the datums made so far kept).
bool add_leader_datums(DIMENSION2* dim2, const UF_DRF_leader_t& leader) {
  // A leader without objects counts as success and adds nothing; false is kept for a failed
  // append.
  const int n = leader.num_assoc_objects;
  if (n <= 0 || !leader.assoc_objects) return true;
  for (int k = 0; k < n; ++k) {
    const UF_DRF_object_t& object = leader.assoc_objects[k];
    if (!append_dim2_datum(dim2, {static_cast<int>(object.object_tag), static_cast<int>(object.object_view_tag), 2, 1}))
      return false;
  }
  return true;
}

// Step 2 of the reader: the leader datums of a label.
void read_label_leaders(tag_t tag, DIMENSION2* dim2) {
  tag_t label = tag;
  // Outside ditto mode, with ref_set on, an occurrence is replaced by its prototype, and the label
  // information is asked of that. A null prototype leaves the occurrence's own tag in use.
  if (!run_settings.ditto && run_settings.nx_reader.ref_set && UF_ASSEM_is_occurrence(tag)) {
    const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(tag);
    if (debugging())
      log_debug("INFO : draft tag is an occurrence tag %d, proto tag %d\n", static_cast<int>(tag),
                static_cast<int>(prototype));
    if (prototype != NULL_TAG) label = prototype;
  }
  // Leaves before anything is asked, so the dim2 gets no leader datums here and its associative
  // flag keeps the value it had.
  if (nx_read_state.release_flag == 0) {
    log_info("INFO : NX9 label leader info retrieval unsupported for this version of NX9 (9.0.1 or later is reqd)\n");
    log_screen("INFO : NX9 label leader info retrieval unsupported for this version of NX9 (9.0.1 or later is reqd)\n");
    return;
  }
  UF_DRF_label_info_t* info = nullptr;
  if (report_uf_error("calling UF_DRF_ask_label_info", UF_DRF_ask_label_info(label, &info)) != 0) {
    // The information is released on the failed path too, so every way out after the call ends
    // with this free.
    UF_DRF_free_label_info(&info);
    return;
  }
  if (info && info->num_leaders > 0 && info->leaders) {
    // Only the first leader decides: attached to objects it gives the datums and 'y', attached
    // otherwise it gives 'n'. A label with no leaders leaves the flag alone.
    const UF_DRF_leader_t& first = info->leaders[0];
    if (diags()) log_info("leader attach type = %d\n", first.attach_type);
    if (first.attach_type == UF_DRF_leader_attach_object && first.num_assoc_objects > 0) {
      if (add_leader_datums(dim2, first)) {
        dim2->associative = 'y';
      } else {
        print_gco_error(GCO_NO_MEMORY, "RD_drafting_aid2_semantic_UG");
        set_read_error_flag();
        // Running out of memory does not stop the read. Datums appended before the failure stay,
        // so the flag is 'y' if there is at least one and 'n' if there is none.
        dim2->associative = dim2->ndatum > 0 ? 'y' : 'n';
      }
    } else {
      dim2->associative = 'n';
    }
  }
  UF_DRF_free_label_info(&info);
}

// Step 4: a datum feature whose text starts with a GD&T characteristic.
bool starts_with_characteristic(const DIMENSION2* dim2) {
  // Looks at the first code of every sub-text in every text, so a match in a later sub-text counts
  // as much as one in the first. Empty or missing sub-texts are passed over and do not end the
  // search.
  for (int t = 0; t < dim2->ntext; ++t) {
    const Gco_char_block2* text = dim2_text_at(dim2, t);
    for (int s = 0; text && s < text->nstxt; ++s) {
      const Gco_dim2_stxt* stxt = dim2_stxt_at(text, s);
      if (!stxt || !stxt->string || stxt->string->nchars < 1 || !stxt->string->gco_chars) continue;
      const int code = stxt->string->gco_chars[0];
      if (code >= 151 && code <= 164) return true;
    }
  }
  return false;
}

// Up to 20 characters of the first sub-text of the record's one text, one
// byte per code, when it holds more than 10 and begins with "<": a frame
// reference candidate.
bool reference_text(const DIMENSION2* dim2, char out[21]) {
  if (dim2->ntext != 1) return false;
  const Gco_dim2_stxt* stxt = dim2_stxt_at(dim2_text_at(dim2, 0), 0);
  if (!stxt || !stxt->string || !stxt->string->gco_chars) return false;
  const Gco_char_string& s = *stxt->string;
  // Code 60 is "<". The length must exceed 10, so a text of exactly 10 characters is refused.
  if (s.nchars <= 10 || s.gco_chars[0] != 60) return false;
  // Twenty characters and the closing null just fill out[21]: a text of 25 codes gives 20
  // characters with the null at out[20], one of 12 gives 12 with the null at out[12].
  const int n = s.nchars < 20 ? s.nchars : 20;
  for (int k = 0; k < n; ++k) out[k] = static_cast<char>(s.gco_chars[k]);
  out[n] = '\0';
  return true;
}

// Only no_memory obliges the caller to put the outer record back in its slot; done also covers the
// case where one side had no text and nothing was merged.
enum class Merge { done, no_memory };

// Step 8's merge: the label (outer) takes the text of the frame it refers
// to (inner), placed at the label's origin, with the label's sub-texts
// after the first appended; the inner record is freed.  Without memory
// for the sub-texts nothing of the outer is changed (the inner is freed
// all the same).
Merge merge_frame_text(DIMENSION2* outer, DIMENSION2** inner_record) {
  DIMENSION2* inner = *inner_record;
  Gco_char_block2* outer_text = dim2_text_at(outer, 0);
  Gco_char_block2* inner_text = dim2_text_at(inner, 0);
  // With no first text on one side there is nothing to join, and the label keeps its own text,
  // reference included.
  if (!outer_text || !inner_text) {
    free_dimension2(inner_record);
    return Merge::done;
  }
  // The sub-text list grows first, so that a failure leaves both records
  // as they were.
  const int moved = outer_text->nstxt > 1 ? outer_text->nstxt - 1 : 0;
  // The label's first sub-text holds the reference and is not moved: a label text of three
  // sub-texts needs room for two more.
  if (moved > 0) {
    auto** grown = static_cast<Gco_dim2_stxt**>(
        gco_realloc(inner_text->stxt, sizeof(Gco_dim2_stxt*) * static_cast<std::size_t>(inner_text->nstxt + moved)));
    if (!grown) {
      print_gco_error(GCO_NO_MEMORY, "RD_drafting_aid2_semantic_UG");
      free_dimension2(inner_record);
      return Merge::no_memory;
    }
    // Stored at once, because the old list pointer is no longer valid after a successful realloc.
    inner_text->stxt = grown;
  }
  std::memcpy(inner_text->orient, outer_text->orient, sizeof inner_text->orient);
  double shift = 0;
  const Gco_dim2_stxt* first = dim2_stxt_at(inner_text, 0);
  const double height = first ? first->params.height : 0;
  // A frame with more lines than the label text is lowered by the lines it has in excess; with as
  // many or fewer, shift stays 0.
  if (inner_text->nlines > outer_text->nlines) {
    const double spacing = first ? first->params.line_spacing : 0;
    // A line spacing of 1 or less is replaced by 1.5. With height 3 and spacing 1.5 the gap is 4.5
    // - 3 = 1.5, so two extra lines give a shift of (1.5 + 3) * 2 = 9. When the text or its first
    // sub-text has a frame of type 20 the gap counts twice, giving (1.5 + 1.5 + 3) * 2 = 12.
    const double gap = (spacing > 1 ? spacing * height : 1.5 * height) - height;
    const bool composite = (inner_text->frame && inner_text->frame->type == 20) ||
                           (first && first->frame && first->frame->type == 20);
    const double extra = composite ? gap : 0;
    const int lines = inner_text->nlines - outer_text->nlines;
    shift = (extra + gap + height) * lines;
    if (debugging()) log_debug("INFO : adjusting y-coord by -%f for %d extra lines\n", shift, lines);
  }
  inner_text->origin = outer_text->origin;
  inner_text->origin.y -= shift;
  // Each sub-text changes owner here. Clearing the old entry keeps the freeing of the outer texts
  // below from destroying what the inner text now holds.
  for (int k = 1; k < outer_text->nstxt; ++k) {
    inner_text->stxt[inner_text->nstxt++] = outer_text->stxt[k];
    outer_text->stxt[k] = nullptr;
  }
  // Guarded by moved so that a label text with no sub-texts is not given a count of one.
  if (moved > 0) outer_text->nstxt = 1;
  // A sixth of the text height goes back up after the shift: with height 3 and shift 9 the text
  // ends 8.5 below the label's origin.
  inner_text->origin.y += height / 6;

  // Frees the label's old texts, and with them the sub-text that held the reference, before the
  // frame's text list takes their place.
  for (int t = 0; t < outer->ntext; ++t) free_dimension2_text(&outer->text[t]);
  gco_free_and_null(outer->text);
  outer->text = inner->text;
  outer->ntext = inner->ntext;
  // The list now belongs to the outer record, so it is detached here; otherwise freeing the inner
  // record below would free it as well.
  inner->text = nullptr;
  inner->ntext = 0;
  // Only texts are carried over. Graphics and symbols of the frame go with the inner record, and
  // the log gives their number.
  if (inner->ngraphics > 0) log_warning("FCF sub entity read - missing %d graphics\n", inner->ngraphics);
  if (inner->nsymbols > 0) log_warning("FCF sub entity read - missing %d symbols\n", inner->nsymbols);
  free_dimension2(inner_record);
  return Merge::done;
}

// ID symbol frames.

struct Frame_style {
  // Worked out once from the preferences in add_id_symbol_frame and copied to each stroke, so that
  // the outline agrees with the frame's own attributes.
  int colour, line_font, line_density;
};

// One frame graphic appended to the dim2 and listed in the frame: false
// without memory.
Gco_dim_graphics* frame_graphic(DIMENSION2* dim2, Gco_dim2_frame* frame, const Frame_style& style, int form) {
  // The index list grows before the graphic is made. If the append then fails, the list merely has
  // a spare place; the other order could leave a graphic in the dim2 that the frame does not list.
  auto* list = static_cast<int*>(
      gco_realloc(frame->graphics, sizeof(int) * static_cast<std::size_t>(frame->ngraphics + 1)));
  if (!list) return nullptr;
  frame->graphics = list;
  Gco_dim_graphics* g = append_dim2_graphic(dim2, 4, form, "add_id_symbol_frame");
  if (!g) return nullptr;
  g->colour = style.colour;
  g->line_font = style.line_font;
  g->line_density = style.line_density;
  g->line_width = 0;
  g->nsymbols = 0;
  // The new graphic is the last of the dim2, so its index is the count less one.
  // merge_frame_with_drawn_outline may renumber it later.
  frame->graphics[frame->ngraphics++] = dim2->ngraphics - 1;
  return g;
}

bool frame_line(DIMENSION2* dim2, Gco_dim2_frame* frame, const Frame_style& style, double x1, double y1, double x2,
                double y2) {
  Gco_dim_graphics* g = frame_graphic(dim2, frame, style, 0);
  if (!g) return false;
  g->dim_graphics.dim_line = {{x1, y1}, {x2, y2}};
  return true;
}

// Angles are in radians: callers pass 0 to 2 pi for a full circle.
bool frame_arc(DIMENSION2* dim2, Gco_dim2_frame* frame, const Frame_style& style, double cx, double cy, double radius,
               double start, double end) {
  Gco_dim_graphics* g = frame_graphic(dim2, frame, style, 1);
  if (!g) return false;
  g->dim_graphics.dim_arc.origin = {cx, cy};
  g->dim_graphics.dim_arc.radius = radius;
  g->dim_graphics.dim_arc.start_angle = start;
  g->dim_graphics.dim_arc.end_angle = end;
  return true;
}

// The closed outline through the points.
bool frame_polygon(DIMENSION2* dim2, Gco_dim2_frame* frame, const Frame_style& style,
                   const std::vector<Gco_xy>& corners) {
  const std::size_t n = corners.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Gco_xy& a = corners[k];
    const Gco_xy& b = corners[(k + 1) % n];
    if (!frame_line(dim2, frame, style, a.x, a.y, b.x, b.y)) return false;
  }
  return true;
}

// A divided circle: the first geometry line (else the horizontal
// diameter), then the first geometry arc (else the circle).
bool divided_circle(DIMENSION2* dim2, Gco_dim2_frame* frame, const Frame_style& style,
                    const UF_DRF_id_symbol_geometry_t& geometry, double x, double y, double size) {
  // NX's line is read as four numbers, the x and y of each end, and its arc as five: centre x and
  // y, radius, start and end angle. Line and arc fall back separately, so a given line can go with
  // a computed circle.
  bool ok = geometry.num_lines > 0 && geometry.lines
                ? frame_line(dim2, frame, style, geometry.lines[0], geometry.lines[1], geometry.lines[2],
                             geometry.lines[3])
                : frame_line(dim2, frame, style, x - size / 2, y, x + size / 2, y);
  if (!ok) return false;
  return geometry.num_arcs > 0 && geometry.arcs
             ? frame_arc(dim2, frame, style, geometry.arcs[0], geometry.arcs[1], geometry.arcs[2], geometry.arcs[3],
                         geometry.arcs[4])
             : frame_arc(dim2, frame, style, x, y, size / 2, 0, 2 * pi);
}

// The width w is measured corner to corner and h flat to flat. At the origin with w 4 and h 3.464,
// the corners (2, 0) and (1, -1.732) are 2 apart, so the sides come out equal.
std::vector<Gco_xy> hexagon(double x, double y, double w, double h) {
  return {{x + w / 2, y},         {x + w / 4, y - h / 2}, {x - w / 4, y - h / 2},
          {x - w / 2, y},         {x - w / 4, y + h / 2}, {x + w / 4, y + h / 2}};
}

std::vector<Gco_xy> square(double x, double y, double w) {
  return {{x - w / 2, y - w / 2}, {x + w / 2, y - w / 2}, {x + w / 2, y + w / 2}, {x - w / 2, y + w / 2}};
}

// The frame's type, sizes and graphics by NX symbol type: false without
// memory.
bool build_id_frame(DIMENSION2* dim2, Gco_dim2_frame* frame, const Frame_style& style,
                    const UF_DRF_id_symbol_info_t& info, const UF_DRF_id_symbol_geometry_t& geometry,
                    const double* mpr) {
  const double x = info.origin[0], y = info.origin[1], size = info.size;
  const double root3 = std::sqrt(3.0);
  // Holds for the circles, the datum target and unknown types; the other cases overwrite both
  // sizes.
  frame->length = frame->height = size;
  switch (info.symbol_type) {
    case UF_DRF_sym_circle:
      frame->type = 7;
      return frame_arc(dim2, frame, style, x, y, size / 2, 0, 2 * pi);
    case UF_DRF_sym_divided_circle:
      frame->type = 15;
      return divided_circle(dim2, frame, style, geometry, x, y, size);
    case UF_DRF_sym_square:
    case UF_DRF_sym_divided_square: {
      const bool divided = info.symbol_type == UF_DRF_sym_divided_square;
      frame->type = divided ? 16 : 12;
      // The symbol size is the diagonal, so the square fits in a circle of that diameter: size 10
      // gives sides of 7.071.
      const double w = size / std::sqrt(2.0);
      frame->length = frame->height = w;
      if (divided && !frame_line(dim2, frame, style, x - w / 2, y, x + w / 2, y)) return false;
      return frame_polygon(dim2, frame, style, square(x, y, w));
    }
    case UF_DRF_sym_hexagon:
    case UF_DRF_sym_divided_hexagon: {
      const bool divided = info.symbol_type == UF_DRF_sym_divided_hexagon;
      frame->type = divided ? 17 : 14;
      // The height follows from the width for a regular hexagon: size 10 gives a height of 8.66.
      const double w = size, h = root3 * size / 2;
      frame->length = w;
      frame->height = h;
      if (divided && !frame_line(dim2, frame, style, x - w / 2, y, x + w / 2, y)) return false;
      return frame_polygon(dim2, frame, style, hexagon(x, y, w, h));
    }
    case UF_DRF_sym_triangle_up:
    case UF_DRF_sym_triangle_down: {
      const bool up = info.symbol_type == UF_DRF_sym_triangle_up;
      frame->type = up ? 8 : 9;
      const double w = root3 * size / 2;
      frame->length = w;
      frame->height = root3 * w / 2;
      // With -1 the same three corners are turned half way round the centre, so one list serves
      // both the upward and the downward triangle.
      const double s = up ? 1 : -1;
      return frame_polygon(dim2, frame, style,
                           {{x + s * w / 2, y - s * w / 4}, {x - s * w / 2, y - s * w / 4}, {x, y + s * w / 2}});
    }
    case UF_DRF_sym_datum:
      frame->type = 18;
      // Adds the vertical diameter; divided_circle then supplies the other dividing line and the
      // circle.
      if (!frame_line(dim2, frame, style, x, y + size / 2, x, y - size / 2)) return false;
      return divided_circle(dim2, frame, style, geometry, x, y, size);
    case UF_DRF_sym_rounded_box: {
      frame->type = 5;
      const double end = mpr[44];
      const double w = size, h = 2 * end;
      frame->length = w;
      frame->height = h;
      frame->end_size = end;
      // Distance from the centre to the centre of each rounded end. Size 20 and end size 3 give a
      // height of 6 and d = 7, so the arcs of radius 3 reach out to 10 on either side.
      const double d = (w - h) / 2;
      return frame_arc(dim2, frame, style, x - d, y, h / 2, pi / 2, 3 * pi / 2) &&
             frame_arc(dim2, frame, style, x + d, y, h / 2, -pi / 2, pi / 2) &&
             frame_line(dim2, frame, style, x - d, y - h / 2, x + d, y - h / 2) &&
             frame_line(dim2, frame, style, x - d, y + h / 2, x + d, y + h / 2);
    }
    default:
      // An unknown symbol type is no failure: the frame keeps its size and style, with type -1 and
      // no strokes.
      frame->type = -1;
      return true;
  }
}

// The text list of the dim2 with one more empty text: false without
// memory.
bool append_empty_text(DIMENSION2* dim2) {
  // The text is made before the list grows and belongs to this function until it is stored, which
  // is why the failed path frees it.
  Gco_char_block2* text = create_dimension2_text(0);
  if (!text) return false;
  auto** grown = static_cast<Gco_char_block2**>(
      gco_realloc(dim2->text, sizeof(Gco_char_block2*) * static_cast<std::size_t>(dim2->ntext + 1)));
  if (!grown) {
    free_dimension2_text(&text);
    return false;
  }
  dim2->text = grown;
  dim2->text[dim2->ntext++] = text;
  return true;
}

// Step 8: the frame a text refers to, read by its own subtype into the
// slot and merged into the outer record, which the slot no longer holds
// afterwards.  -1 when the merge ran out of memory (the outer record then
// back in the slot, unchanged, with the outer tag), else 0.
int follow_frame_reference(tag_t tag, GCO_block_struct* block, int slot, int* index, DIMENSION2* outer) {
  char head[21] = {};
  if (!reference_text(outer, head)) return 0;
  // Emptied before the nested read, so that what the slot holds afterwards can be taken as the
  // frame's record. The caller stores the outer record again on each path that returns 0.
  block->gco_data[slot].entity = nullptr;
  if (std::strncmp(head, "<!FCF=", 6) != 0) return 0;
  const tag_t frame = fcf_reference_tag(head);
  if (frame == NULL_TAG) return 0;
  // Starts as a failure, so a followed reference counts as read only when the callback has set it
  // to 0.
  int inner_result = -1;
  const int followed = follow_fcf_reference(
      frame,
      [&](tag_t frame_tag, int frame_subtype) {
        // The nested read is given the same block and index, so it fills this very slot and may
        // move *index on. The slot number is therefore kept apart from *index.
        return RD_drafting_aid2_semantic_UG(frame_tag, frame_subtype, block, index);
      },
      &inner_result);
  if (!followed) return 0;
  // Looked up only after the nested read, which was handed the block and works on its slots.
  HEntity_definition& s = block->gco_data[slot];
  if (inner_result != 0) {
    // What a failed read left in the slot is not this drafting aid's.
    if (s.entity) {
      DIMENSION2* left = dim2_in(block, slot);
      if (left) free_dimension2(&left);
      s.entity = nullptr;
    }
    return 0;
  }
  DIMENSION2* inner = dim2_in(block, slot);
  // Cleared before the merge, which frees the inner record on every path; otherwise the slot would
  // point at freed memory.
  s.entity = nullptr;
  if (!inner) return 0;
  if (merge_frame_text(outer, &inner) == Merge::no_memory) {
    block->gco_data[slot].entity = outer;
    // The nested read left the frame's tag here, so the label's own tag has to be restored along
    // with its record.
    block->gco_data[slot].he_id = static_cast<int>(tag);
    set_read_error_flag();
    return -1;
  }
  return 0;
}

}  // namespace

void set_datum_symbol_leaders(DIMENSION2* dim2) {
  if (!dim2 || dim2->nsymbols != 1 || !dim2->term_symbols || !dim2->term_symbols[0]) return;
  if (dim2->term_symbols[0]->type != 5 || dim2->ntext != 1) return;
  const Gco_char_block2* text = dim2_text_at(dim2, 0);
  if (!text || text->nstxt != 1) return;
  const Gco_dim2_stxt* stxt = dim2_stxt_at(text, 0);
  if (!stxt || !stxt->frame) return;
  for (int k = 0; k < dim2->ngraphics; ++k) {
    Gco_dim_graphics* g = graphic_of(dim2, k);
    // Only dimension lines change role; graphics of any other type keep theirs.
    if (g && g->type == 0) g->type = 2;
  }
}

void set_gdt_leader_line(DIMENSION2* dim2) {
  if (!dim2 || dim2->dim_type != 10 || dim2->nsymbols != 1 || dim2->ngraphics != 2) return;
  if (!dim2->term_symbols || !dim2->term_symbols[0]) return;
  Gco_dim_graphics* first = graphic_of(dim2, 0);
  const Gco_dim_graphics* second = graphic_of(dim2, 1);
  if (!first || !second || first->type != 0 || first->sub_type != 0 || second->type != 2 || second->sub_type != 0)
    return;
  const Gco_line2d& a = first->dim_graphics.dim_line;
  const Gco_line2d& b = second->dim_graphics.dim_line;
  // Held as pairs so that 1 - i names the other end. With lines (0,0)-(5,0) and (5,0)-(8,3), the
  // shared ends are a_ends[1] and b_ends[0]. A symbol at (8,3) lies on b_ends[1], so the first
  // line becomes a leader; a symbol at the shared point (5,0) changes nothing.
  const Gco_xy a_ends[2] = {a.start, a.end}, b_ends[2] = {b.start, b.end};
  const Gco_xy& at = dim2->term_symbols[0]->position;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      if (!points_equal(a_ends[i], b_ends[j])) continue;
      // The shared ends are a_ends[i] and b_ends[j]; the free ends the others.
      if (points_equal(at, a_ends[1 - i]) || points_equal(at, b_ends[1 - j])) {
        first->type = 2;
        return;
      }
    }
}

namespace {

// The tolerance grows with the values: about 1e-6 around zero and about 0.001 at 1000.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * (1 + std::fmax(std::fabs(a), std::fabs(b))); }

// The angle taken into [0, 2 pi).
double turn_of(double angle) {
  constexpr double full = 2 * 3.14159265358979323846;
  // fmod keeps the sign of the angle, so -pi/2 stays negative and one full turn is added to give 3
  // pi/2.
  double a = std::fmod(angle, full);
  if (a < 0) a += full;
  // An angle a hair under a full turn becomes 0; otherwise two equal directions on either side of
  // zero would compare as nearly 2 pi apart.
  return near(a, full) ? 0 : a;
}

// Whether two line or arc graphics draw the same stroke (a line either
// way round; an arc over the same span).
bool same_stroke(const Gco_dim_graphics& a, const Gco_dim_graphics& b) {
  if (a.sub_type != b.sub_type) return false;
  if (a.sub_type == 0) {
    const Gco_line2d& p = a.dim_graphics.dim_line;
    const Gco_line2d& q = b.dim_graphics.dim_line;
    const auto same = [](Gco_xy u, Gco_xy v) { return near(u.x, v.x) && near(u.y, v.y); };
    return (same(p.start, q.start) && same(p.end, q.end)) || (same(p.start, q.end) && same(p.end, q.start));
  }
  // Graphics that are neither lines nor arcs never match, so they are not merged.
  if (a.sub_type != 1) return false;
  const Gco_arc2d& p = a.dim_graphics.dim_arc;
  const Gco_arc2d& q = b.dim_graphics.dim_arc;
  if (!near(p.origin.x, q.origin.x) || !near(p.origin.y, q.origin.y) || !near(p.radius, q.radius)) return false;
  // Full circles are told by their span because their start is arbitrary: 0 to 2 pi and pi to 3 pi
  // draw the same circle. A circle never matches a partial arc.
  const bool full_p = near(std::fabs(p.end_angle - p.start_angle), 2 * 3.14159265358979323846);
  const bool full_q = near(std::fabs(q.end_angle - q.start_angle), 2 * 3.14159265358979323846);
  if (full_p || full_q) return full_p == full_q;
  // Comparing reduced angles makes -pi/2 to pi/2 equal to 3 pi/2 to 5 pi/2. Start and end are not
  // interchangeable, since swapping them gives the other part of the circle.
  return near(turn_of(p.start_angle), turn_of(q.start_angle)) && near(turn_of(p.end_angle), turn_of(q.end_angle));
}

// The outline NX drew for the symbol was read with its lines and arcs
// before the frame was built: each frame graphic that draws one of those
// strokes again takes the earlier graphic's place (which becomes the
// frame's, in the frame's style) and is dropped, so the outline is there
// once.
void merge_frame_with_drawn_outline(DIMENSION2* dim2, Gco_dim2_frame* frame, int drawn) {
  if (!dim2->graphics || !frame->graphics) return;
  // Maps the old index of each graphic to its new one. -1 means not replaced by a drawn stroke,
  // which the closing-up loop relies on.
  std::vector<int> index_of(static_cast<std::size_t>(dim2->ngraphics), -1);
  for (int k = 0; k < frame->ngraphics; ++k) {
    const int made = frame->graphics[k];
    if (made < drawn || made >= dim2->ngraphics) continue;
    const Gco_dim_graphics& g = *dim2->graphics[made];
    // A stroke the frame draws twice is the one graphic too.
    for (int i = 0; i < drawn; ++i) {
      Gco_dim_graphics* d = dim2->graphics[i];
      if (!d || !same_stroke(*d, g)) continue;
      // The earlier graphic keeps its geometry and takes only the role and style of the frame's
      // stroke. The search stops at the first match.
      d->type = g.type;
      d->colour = g.colour;
      d->line_font = g.line_font;
      d->line_density = g.line_density;
      d->line_width = g.line_width;
      index_of[static_cast<std::size_t>(made)] = i;
      break;
    }
  }
  // The graphics made after the drawn ones close up behind them.
  int kept = drawn;
  // Say 3 graphics were drawn, the frame added 3, 4 and 5, and 4 repeats graphic 1. Then 4 is
  // freed, 3 stays, 5 moves to 4 and the count becomes 5. The frame's list 3, 4, 5 turns into 3,
  // 1, 4.
  for (int j = drawn; j < dim2->ngraphics; ++j) {
    if (index_of[static_cast<std::size_t>(j)] >= 0) {
      free_dim_graphics(&dim2->graphics[j]);
      continue;
    }
    index_of[static_cast<std::size_t>(j)] = kept;
    dim2->graphics[kept++] = dim2->graphics[j];
  }
  // The pointers left in the tail were either freed or moved down, so they are cleared to leave
  // one owner for each graphic.
  for (int j = kept; j < dim2->ngraphics; ++j) dim2->graphics[j] = nullptr;
  dim2->ngraphics = kept;
  for (int k = 0; k < frame->ngraphics; ++k)
    if (frame->graphics[k] >= drawn) frame->graphics[k] = index_of[static_cast<std::size_t>(frame->graphics[k])];
}

}  // namespace

int add_id_symbol_frame(DIMENSION2* dim2, const int* mpi, const double* mpr, tag_t tag) {
  if (!dim2 || !mpi || !mpr) return -1;
  // Taken before any frame stroke is appended: this count is the border between what NX drew and
  // what the frame adds.
  const int drawn = dim2->ngraphics;
  UF_DRF_id_symbol_info_t info{};
  int status = UF_DRF_ask_id_symbol_info(tag, &info);
  if (status != 0) {
    log_error("Error %d asking ID symbol information for tag\n", status);
    set_read_error_flag();
    return status;
  }
  // Zeroed so that the arrays released on the later paths are null when NX did not fill them.
  UF_DRF_id_symbol_geometry_t geometry{};
  status = UF_DRF_ask_id_symbol_geometry(tag, &geometry);
  if (status != 0) {
    UF_free(geometry.lines);
    UF_free(geometry.arcs);
    log_error("Error %d asking ID symbol information for tag\n", status);
    set_read_error_flag();
    return status;
  }
  int result = 0;
  if (dim2->ntext < 1 && !append_empty_text(dim2)) result = -1;
  Gco_char_block2* text = result == 0 ? dim2_text_at(dim2, 0) : nullptr;
  // A frame the text already has is kept and filled in again; only a missing one is allocated.
  if (text && !text->frame) {
    text->frame = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
    if (!text->frame) result = -1;
  }
  if (result == 0 && text) {
    Gco_dim2_frame* frame = text->frame;
    // Only the list of indices is dropped; the graphics it named stay in the dim2.
    gco_free_and_null(frame->graphics);
    frame->ngraphics = 0;
    const int colour = dr_ug_colour(mpi[59]);
    // Values outside the accepted ranges fall back to 1: a font of 9 becomes 1 and a font of 4
    // stays 4, while a density is kept only if it is 2 or 3.
    const Frame_style style = {colour, mpi[60] >= 2 && mpi[60] <= 7 ? mpi[60] : 1,
                               mpi[61] == 2 || mpi[61] == 3 ? mpi[61] : 1};
    // Must come before build_id_frame, which replaces it for a rounded box; for the other symbols
    // -1 remains.
    frame->end_size = -1;
    frame->colour = frame->int_colour = colour;
    frame->line_font = style.line_font;
    frame->line_density = style.line_density;
    frame->line_width = 0;
    // The merge runs only on a completely built frame. After a failure, the strokes made so far
    // stay in the dim2 unmerged.
    if (!build_id_frame(dim2, frame, style, info, geometry, mpr)) result = -1;
    else merge_frame_with_drawn_outline(dim2, frame, drawn);
  }
  if (result != 0) {
    print_gco_error(GCO_NO_MEMORY, "add_id_symbol_frame");
    set_read_error_flag();
  }
  UF_free(geometry.lines);
  UF_free(geometry.arcs);
  return result;
}

int get_draft_aid_instance_data(tag_t tag, int subtype, GCO_block_struct* block, int* index) {
  switch (subtype) {
    case UF_draft_label_subtype: return get_pmi_label_data(tag, block, index);
    case UF_draft_id_symbol_subtype: return get_pmi_symbol_data(tag, block, index);
    case UF_draft_gdt_symbol_subtype: {
      // Subtype 4 starts as dim_type 11 and becomes 10 when its text opens with a characteristic.
      // The dim2 must therefore be typed and in its slot before this call.
      const DIMENSION2* dim2 = index ? dim2_in(block, *index) : nullptr;
      if (dim2 && dim2->dim_type == 10) return get_pmi_fcf_data(tag, block, index);
      if (dim2 && dim2->dim_type == 11) return get_pmi_datum_data(tag, block, index);
      return 0;
    }
    default:
      if (debugging())
        log_debug("INFO : draft aid subtype %d, not supported in get_draft_aid_instance_data\n", subtype);
      return -1;
  }
}

void keep_crosshatch_spacing(DIMENSION2* dim2, double degrees, double distance) {
  double* kept[3] = {};
  // All three values are allocated before the dimension is touched, so a failure can leave it as
  // it was.
  for (double*& v : kept) v = static_cast<double*>(gco_calloc(1, sizeof(double)));
  if (!kept[0] || !kept[1] || !kept[2]) {
    for (double* v : kept) gco_free(v);
    print_gco_error(GCO_NO_MEMORY, "keep_crosshatch_spacing");
    return;
  }
  double** arrays[3] = {&dim2->value, &dim2->lower_tol_value, &dim2->upper_tol_value};
  for (int k = 0; k < 3; ++k) {
    gco_free_and_null(*arrays[k]);
    *arrays[k] = kept[k];
  }
  // One value in each of the three arrays matches this count; the two tolerances stay at the zero
  // they were allocated with.
  dim2->nvals = 1;
  dim2->value[0] = distance;
  dim2->dim_angle = degrees;
}

// Builds the dim2 outside the block and stores it only after any frame reference has been
// followed, since that read uses the same slot. The order matters: type, texts and lines, then
// arrows, then the roles that depend on arrows, then styles and frame, and last the builder data
// and associativity, which need the stored record.
int RD_drafting_aid2_semantic_UG(tag_t tag, int subtype, GCO_block_struct* block, int* index) {
  if (!block || !block->gco_data || !index || *index < 0 || *index >= block->n_alloc) return -1;
  // Remembered because the nested frame read and the builder readers may advance *index, while the
  // drafting aid stays in this slot.
  const int slot = *index;
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  // A failure here does not end the read: it goes on with the arrays, which start as zeros, and
  // only the crosshatch spacing is skipped.
  const bool object_preferences = report_uf_error("calling UF_DRF_ask_object_preferences",
                                                  UF_DRF_ask_object_preferences(tag, mpi, mpr, radius, diameter)) == 0;
  DIMENSION2* dim2 = create_dimension2(0);
  if (!dim2) {
    set_read_error_flag();
    return -1;
  }
  dim2->record_type = GCO_DIMENSION2;
  set_type_of_subtype(dim2, subtype);
  if (subtype == UF_draft_crosshatch_subtype && object_preferences && mpr[12] > 0)
    keep_crosshatch_spacing(dim2, mpr[11], mpr[12]);

  if (subtype == UF_draft_label_subtype) read_label_leaders(tag, dim2);

  double value = 0;
  // The first pass leaves out the arrows, which the second mask asks for alone once the graphics
  // have been ordered.
  const int texts_mask[4] = {1, 1, 1, 0};
  dr_ug_dim2_ann_data(tag, 2, dim2, texts_mask, mpi, mpr, &value);
  if (dim2->ntext == 0) dr_ug_dim2_placement(tag, dim2);

  // A GD&T symbol, or a label drawn with a frame of one (as the NX writer
  // makes a GD&T label), whose text opens with a characteristic is GD&T.
  if ((subtype == UF_draft_gdt_symbol_subtype || subtype == UF_draft_label_subtype) &&
      starts_with_characteristic(dim2))
    dim2->dim_type = 10;

  order_dim2_graphics(dim2);
  const int arrows_mask[4] = {0, 0, 0, 1};
  dr_ug_dim2_ann_data(tag, 2, dim2, arrows_mask, mpi, mpr, &value);

  // Both leader steps count terminator symbols, so they must follow the arrow pass. They come
  // before the styles, so that styles are set on graphics whose roles are settled.
  set_datum_symbol_leaders(dim2);
  set_gdt_leader_line(dim2);
  int first_dimension = -1, first_extension = -1;
  set_dim2_graphics_styles(dim2, mpi, &first_dimension, &first_extension);
  set_dim2_arrow_attrs(dim2, mpi);

  // The result is not looked at: a failed frame sets the run's error flag, and the drafting aid is
  // still read without it.
  if (subtype == UF_draft_id_symbol_subtype) add_id_symbol_frame(dim2, mpi, mpr, tag);
  else if (subtype == UF_draft_user_defined_subtype) dr_ug_ud_symbol(dim2, tag);

  // On -1 the outer record is already back in the slot and owned by the block, so it must not be
  // freed here.
  if (follow_frame_reference(tag, block, slot, index, dim2) != 0) return -1;

  block->gco_data[slot].entity = dim2;
  // The pcurves of 3D leaders take the drafting aid's tag from its slot.
  block->gco_data[slot].he_id = static_cast<int>(tag);
  {
    // The inner scope ends this object's life right after the builder call, before the slot is
    // looked up again.
    Slot_at_index at(block, slot, index);
    get_draft_aid_instance_data(tag, subtype, block, index);
  }
  // The builder readers work on the slot's record, so it is fetched again. If no dim2 is there any
  // more, the one built here is put back.
  DIMENSION2* now = dim2_in(block, slot);
  if (now) dim2 = now;
  else block->gco_data[slot].entity = dim2;

  if (debugging()) log_debug("INFO : Calling dr_ug_dim2_associativity for draft aid tag %d\n", static_cast<int>(tag));
  dr_ug_dim2_associativity(tag, dim2);
  if (debugging()) log_debug("INFO : After   dr_ug_dim2_associativity for draft aid tag %d\n", static_cast<int>(tag));
  // This loop only asks for the types and logs them; the datums are not changed.
  for (int k = 0; k < dim2->ndatum; ++k) {
    const Gco_dim_datum* datum = dim2->datum ? dim2->datum[k] : nullptr;
    if (!datum) continue;
    int type = 0, datum_subtype = 0;
    report_uf_error("UF_OBJ_ask_type_and_subtype",
                    UF_OBJ_ask_type_and_subtype(static_cast<tag_t>(datum->he_id), &type, &datum_subtype));
    if (debugging()) log_debug("INFO : datum id %d is type, subtype (%d %d)\n", datum->he_id, type, datum_subtype);
  }

  // Subtype 7 arrives here as dim_type 16 with sub_type -1. With graphics, no symbols and one text
  // it becomes 16 and 99, and if that text is a single blank (code 32) it ends as 23 and 99.
  if (dim2->dim_type == 16 && dim2->ngraphics >= 1 && dim2->nsymbols == 0 && dim2->ntext == 1) {
    dim2->sub_type = 99;
    const Gco_char_block2* text = dim2_text_at(dim2, 0);
    const Gco_dim2_stxt* stxt = dim2_stxt_at(text, 0);
    if (text && text->nstxt == 1 && stxt && stxt->string && stxt->string->nchars == 1 && stxt->string->gco_chars &&
        stxt->string->gco_chars[0] == 32)
      dim2->dim_type = 23;
  }
  block->gco_data[slot].entity = dim2;
  if (diags()) print_dimension2(dim2);
  return 0;
}
