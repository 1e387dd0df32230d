/*
 * Makes NX dimensions that are not tied to geometry: arrows, lines, arcs and strings are gathered
 * from a DIMENSION2 into flat arrays and handed to NX in one creation call. Both drawing creators
 * share the gathering and that call; they differ in the text, which one takes from the text blocks
 * as they stand and the other from the frame layout, with the frame graphics left out. The label
 * creator prepares the text, may switch to a copy fitted to its frames, and goes through the frame
 * creator. For a label outside a drawing it sets the WCS to the text's orientation first and
 * restores it afterwards. Gathered positions are taken relative to the drawing's minimum extent.
 */
#include "nx/writer/drafting/objects/assorted_parts_ug.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/look/assortpart_text_ug.h"
#include "nx/writer/drafting/look/dim2_text_prep_ug.h"
#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/drafting/look/drafting_preferences_ug.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/drafting/look/frame_restructure_ug.h"
#include "nx/writer/drafting/look/frame_text_layout_ug.h"
#include "nx/writer/services/csys_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

enum { dim_linear = 0 };
enum { graphic_line = 0, graphic_arc = 1 };
// Compared with the type of a graphic, whereas the line and arc values above are compared with its
// sub_type.
enum { frame_graphic = 4 };
constexpr double kPi4 = 4.0;  // pi is taken as 4 atan(1)
const double pi = kPi4 * std::atan(1.0);
// Longer names are cut to this length before NX is given them.
constexpr int kName = 128;      // characters of a TAG name
// Also the limit to which the last row index is clipped, so at most rows 0 to 199 are read.
constexpr int kFrameRows = 200; // rows and origins the frame layout is given


// The four part lists of one dimension, as NX takes them.
struct Parts : Assortpart_lists {
  // Keeps the three text lists in step: string k has its origin at places 2k and 2k+1 of
  // text_origins, and each string counts as a text of one line.
  void add_text(std::string s, double x, double y) {
    texts.push_back(std::move(s));
    text_lines.push_back(1);
    text_origins.push_back(x);
    text_origins.push_back(y);
  }
};

// A failed initialisation is only logged and the creation goes on, so the callers zero the four
// records beforehand.
void init_lists(UF_DRF_assortpart_arc_t& arc, UF_DRF_assortpart_line_t& line, UF_DRF_assortpart_arrow_t& arrow,
                UF_DRF_assortpart_text_t& text) {
  if (int s = UF_DRF_init_assortpart_arc(&arc)) log_error("Error %d from UF_DRF_init_assortpart_arc\n", s);
  if (int s = UF_DRF_init_assortpart_line(&line)) log_error("Error %d from UF_DRF_init_assortpart_line\n", s);
  if (int s = UF_DRF_init_assortpart_arrow(&arrow)) log_error("Error %d from UF_DRF_init_assortpart_arrow\n", s);
  if (int s = UF_DRF_init_assortpart_text(&text)) log_error("Error %d from UF_DRF_init_assortpart_text\n", s);
}

// Steps 1 to 7 of both drawing creators: the lists cleared, the
// preferences set, the arrows, lines and arcs gathered (frame graphics
// left out when `skip_frames`).
void gather_graphics(HEntity_definition* slots, int count, int index, int drawing, DIMENSION2* dim,
                     bool skip_frames, Parts& p, double& ox, double& oy) {
  // Moves the text in the caller's record itself, so it has to come before either creator reads
  // the text origins.
  if (nx_write.qzd) adjust_prefix_origin(dim);
  dim->associative = 'n';
  change_drafting_parameters2_ug(slots, count, index, 0, -1, 0, dim);
  drawing_offset_of(slots, count, drawing, ox, oy);
  // Marks the graphics that an arrowhead already stands for, so that the second loop does not draw
  // them again as lines or arcs. A negative graphics count gives an empty list.
  std::vector<bool> owned(static_cast<std::size_t>(dim->ngraphics > 0 ? dim->ngraphics : 0), false);
  for (int s = 0; s < dim->nsymbols; ++s) {
    const Gco_dim2_term_symbol* sym = dim->term_symbols ? dim->term_symbols[s] : nullptr;
    if (!sym || sym->visible != 'y') continue;
    const int head = assortpart_arrow_type(sym, false);
    // Leaving here, before the symbol's graphics are marked as owned, is what lets the loop below
    // draw them as plain lines and arcs.
    if (head < 0) {
      log_warning("Warning - Dimension %d Symbol %d - processed as graphics\n", index, s);
      continue;
    }
    p.arrow_heads.push_back(head);
    // Three numbers per arrow: x, y and the angle, turned from degrees into radians, so 90 becomes
    // 1.5708.
    p.arrows.insert(p.arrows.end(), {sym->position.x - ox, sym->position.y - oy, sym->angle * pi / 180.0});
    for (int g = 0; sym->graphics && g < sym->ngraphics; ++g)
      if (sym->graphics[g] >= 0 && sym->graphics[g] < dim->ngraphics) owned[static_cast<std::size_t>(sym->graphics[g])] = true;
  }
  for (int g = 0; g < dim->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim->graphics ? dim->graphics[g] : nullptr;
    // Graphics are dropped only when marked 'n', while a symbol above must be marked 'y' to be
    // used.
    if (!item || item->visible == 'n' || owned[static_cast<std::size_t>(g)]) continue;
    if (skip_frames && item->type == frame_graphic) continue;
    if (item->sub_type == graphic_line) {
      const Gco_line2d& l = item->dim_graphics.dim_line;
      // Each line is a text-like entry of its own: one segment and four numbers, so the counts and
      // the coordinates must be added together.
      p.line_segments.push_back(1);
      p.lines.insert(p.lines.end(), {l.start.x - ox, l.start.y - oy, l.end.x - ox, l.end.y - oy});
    } else if (item->sub_type == graphic_arc) {
      const Gco_arc2d& a = item->dim_graphics.dim_arc;
      p.arc_segments.push_back(1);
      // Five numbers per arc: centre, radius, start and end. The angles are already in radians and
      // are not converted as those of the arrows are.
      p.arcs.insert(p.arcs.end(), {a.origin.x - ox, a.origin.y - oy, a.radius, a.start_angle,
                                   normalised_arc_end(a.start_angle, a.end_angle)});
    } else {
      // An unknown graphic is left out and flags the run, but the rest of the dimension is still
      // made.
      log_error("Error - Invalid DIM2 Graphics subtype %d dimension %d\n", item->sub_type, index);
      run_error_flag = 1;
    }
  }
}

// Step 9: the dimension made from the lists; its tag, or NULL_TAG.
tag_t create_from(Parts& p, UF_DRF_assortpart_arc_t& arc, UF_DRF_assortpart_line_t& line,
                  UF_DRF_assortpart_arrow_t& arrow, UF_DRF_assortpart_text_t& text) {
  // Holds pointers into the strings of the lists, so it has to live until the creation call has
  // returned.
  std::vector<char*> strings;
  point_assortpart_records(p, arc, line, arrow, text, strings);
  tag_t tag = NULL_TAG;
  const int status = UF_DRF_create_assortpart_dim(&arc, &arrow, &line, &text, &tag);
  if (status != 0) {
    log_error("Error %d from UF_DRF_create_assortpart_dim\n", status);
    report_uf_error("UF_DRF_create_assortpart_dim", status);
    // The callers judge success by the tag alone, so whatever a failed call may have left in it is
    // cleared.
    tag = NULL_TAG;
  }
  return tag;
}

// Null for an index out of range or an empty slot. The slot's type is not checked here: the index
// must be that of a DIMENSION2.
DIMENSION2* record_of(HEntity_definition* slots, int count, int index) {
  if (!slots || index < 0 || index >= count) return nullptr;
  return static_cast<DIMENSION2*>(slots[index].entity);
}

// Expects an index already checked by record_of. A slot without a header counts as outside a
// drawing.
bool in_drawing(HEntity_definition* slots, int index) {
  return slots[index].header && slots[index].header->realm == 'd';
}

}  // namespace

// Gives the NX arrowhead number, or -1 for a type without one. Type 1 gives 2 for sub-type 1 and
// otherwise 1; type 5 gives the same pair in the model but 7 on a drawing. The symbol must not be
// null.
int assortpart_arrow_type(const Gco_dim2_term_symbol* symbol, bool model_realm) {
  const int arrow = symbol->sub_type == 1 ? 2 : 1;
  switch (symbol->type) {
    case 0: return 6;
    case 1: return arrow;
    case 2:
    case 6:
    case 7: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return model_realm ? arrow : 7;
    default: return -1;
  }
}

// Brings the end angle to between zero and one full turn past the start, in radians. Start 3.0 and
// end 1.0 give 7.283; start 0 and end 7.0 are cut to 6.283. Equal angles stay equal, a sweep of
// zero.
double normalised_arc_end(double start, double end) {
  const double turn = 2 * pi;
  // An infinite start, or an end of minus infinity, would keep the loop below running for ever.
  if (!std::isfinite(start) || !std::isfinite(end)) return end;
  while (end - start < 0) end += turn;
  if (end - start > turn) end = start + turn;
  return end;
}

// The offset stays zero when the index is negative, out of range or not that of a drawing, and
// coordinates then pass through unchanged.
void drawing_offset_of(HEntity_definition* slots, int count, int drawing, double& x, double& y) {
  x = y = 0;
  if (!slots || drawing < 0 || drawing >= count || gco_slot_type(&slots[drawing]) != GCO_DRAWING) return;
  const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
  if (!d) return;
  x = d->extents.min_extent.x;
  y = d->extents.min_extent.y;
}

// Judged from the first text only: base angle 0 gives 'y', a quarter turn (1.570796 radians) gives
// 'x', and every other angle, half a turn included, gives 'n', as does a dimension without text.
char label_text_axis(const DIMENSION2* dim) {
  if (!dim || dim->ntext < 1 || !dim->text || !dim->text[0]) return 'n';
  const double angle = dim->text[0]->params.base_angle;
  if (std::fabs(angle) < 1e-5) return 'y';
  if (std::fabs(angle - 1.570796) < 1e-5) return 'x';
  return 'n';
}

// Collects the colour and name from the slot so that apply can put them on the object once it
// exists.
void Label_finish::read(HEntity_definition* slots, int index) {
  int first = 0, second = 0;
  has_colour = get_colour_attribute(slots, index, &first, &second) == 0;
  colour_system = first;
  colour = second;
  tag_text.clear();
  if (char* t = get_tag_attribute(slots, index)) {
    tag_text = t;
    // The attribute text belongs to the caller, so it is released once copied.
    gco_free(t);
    strip_trailing_blanks(tag_text);
  }
}

// Does nothing for NULL_TAG, so it can follow a creation that made nothing.
void Label_finish::apply(tag_t tag) const {
  if (tag == NULL_TAG) return;
  if (has_colour) {
    int nx_colour = 0;
    get_ug_colour(colour_system, colour, nx_colour);
    report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(tag, nx_colour));
  }
  bool named = false;
  if (!tag_text.empty()) {
    const std::string name = tag_text.substr(0, kName);
    named = UF_OBJ_set_name(tag, name.c_str()) == 0;
  }
  // Reached with no TAG name, one that was blank throughout, or one that NX refused; the object
  // then gets its name from set_ent_name.
  if (!named) set_ent_name(tag);
}

// Fills the NX records with pointers into the lists without copying. The lists and `strings` must
// therefore stay alive and unchanged until NX has been called; an empty list is passed as a null
// pointer with a count of 0.
void point_assortpart_records(Assortpart_lists& p, UF_DRF_assortpart_arc_t& arc, UF_DRF_assortpart_line_t& line,
                              UF_DRF_assortpart_arrow_t& arrow, UF_DRF_assortpart_text_t& text,
                              std::vector<char*>& strings) {
  arc.num_arcs = static_cast<int>(p.arc_segments.size());
  arc.num_arc_segments = p.arc_segments.empty() ? nullptr : p.arc_segments.data();
  arc.arc_data = p.arcs.empty() ? nullptr : p.arcs.data();
  arrow.num_arrows = static_cast<int>(p.arrow_heads.size());
  arrow.arrowhead_subtype = p.arrow_heads.empty() ? nullptr : p.arrow_heads.data();
  arrow.arrow_data = p.arrows.empty() ? nullptr : p.arrows.data();
  line.num_lines = static_cast<int>(p.line_segments.size());
  line.num_line_segments = p.line_segments.empty() ? nullptr : p.line_segments.data();
  line.line_data = p.lines.empty() ? nullptr : p.lines.data();
  strings.clear();
  // Taken only after all texts are in place: adding another could move the strings and leave these
  // pointers dangling.
  for (std::string& s : p.texts) strings.push_back(s.data());
  text.num_text = static_cast<int>(p.texts.size());
  text.num_lines_text = p.text_lines.empty() ? nullptr : p.text_lines.data();
  text.text = strings.empty() ? nullptr : strings.data();
  text.text_origin = p.text_origins.empty() ? nullptr : p.text_origins.data();
}

// The temporary system lies at the model origin and takes the orientation of the first text, row
// by row, so orient[1][2] goes to place 5. Without a text the identity is used.
int Text_wcs::begin(const DIMENSION2* dim) {
  const double origin[3] = {0, 0, 0};
  double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (dim && dim->ntext > 0 && dim->text && dim->text[0])
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) orient[3 * r + c] = dim->text[0]->orient[r][c];
  return begin_at(origin, orient);
}

// Can fail with the temporary system already made or the old WCS already noted, so the caller
// calls end() after a failure too.
int Text_wcs::begin_at(const double origin[3], const double orientation[9]) {
  if (create_ug_csys(origin, orientation, &temporary) != 0) {
    temporary = NULL_TAG;
    run_error_flag = 1;
    return -1;
  }
  // The current WCS has to be asked for before the next step replaces it, or end() would have
  // nothing to go back to.
  if (int s = UF_CSYS_ask_wcs(&saved)) {
    log_error("Error %d asking WCS - %s \n", s, uf_fail_text(s).c_str());
    saved = NULL_TAG;
    run_error_flag = 1;
    return -1;
  }
  if (int s = UF_CSYS_set_wcs(temporary)) {
    log_error("Error %d setting WCS - %s \n", s, uf_fail_text(s).c_str());
    run_error_flag = 1;
    return -1;
  }
  return 0;
}

// Puts the old WCS back before deleting the temporary system, which is in use until then. The
// deletion is tried even if the restoring failed, and either failure gives -1. Both tags are
// cleared, so a second call does nothing. `set_message` is a format taking the status number and
// then its text.
int Text_wcs::end(const char* set_message) {
  int rc = 0;
  if (saved != NULL_TAG) {
    if (int s = UF_CSYS_set_wcs(saved)) {
      log_error(set_message, s, uf_fail_text(s).c_str());
      run_error_flag = 1;
      rc = -1;
    }
    saved = NULL_TAG;
  }
  if (temporary != NULL_TAG) {
    if (int s = UF_OBJ_delete_object(temporary)) {
      log_error("Error %d deleting coordinate system UG tag %d \n", s, static_cast<int>(temporary));
      run_error_flag = 1;
      rc = -1;
    }
    temporary = NULL_TAG;
  }
  return rc;
}

// Shifts the first string back along its own text direction by height times the factor from the
// setting. Height 3.5 and factor 0.5 move it 1.75 to the left at angle 0, and 1.75 down at a
// quarter turn. Returns 1 when the shift was applied and 0 when the dimension does not qualify.
int adjust_prefix_origin(DIMENSION2* dim) {
  const char* factor_text = os_getenv("VXL_ADJUST_PREFIX_ORIGIN");
  if (!dim || dim->dim_type != dim_linear || !factor_text || dim->ntext < 1 || !dim->text || !dim->text[0])
    return 0;
  Gco_char_block2* text = dim->text[0];
  if (text->nlines <= 0 || text->nstxt <= 0 || !text->stxt || !text->stxt[0]) return 0;
  Gco_dim2_stxt* first = text->stxt[0];
  if (first->params.font_id != 9) return 0;
  const double f = std::atof(factor_text);
  const double h = first->params.height, theta = text->params.base_angle;
  if (nx_write_debug()) log_debug("<DIM_INFO> - dim txt origin before change = %f %f\n", first->origin.x, first->origin.y);
  first->origin.x -= std::cos(theta) * h * f;
  first->origin.y -= std::sin(theta) * h * f;
  if (nx_write_debug()) log_debug("<DIM_INFO> - dim origin changed to %f %f\n", first->origin.x, first->origin.y);
  return 1;
}

// Takes the slot's own record, and changes it while gathering. On failure the tag is NULL_TAG, the
// run is flagged and -1 is returned.
int create_non_associative_dimension2_ug(HEntity_definition* slots, int count, int index, int drawing,
                                         tag_t& tag) {
  tag = NULL_TAG;
  DIMENSION2* dim = record_of(slots, count, index);
  if (!dim) {
    log_error("Error creating non-associative UG dimension \n");
    run_error_flag = 1;
    return -1;
  }
  UF_DRF_assortpart_arc_t arc{};
  UF_DRF_assortpart_line_t line{};
  UF_DRF_assortpart_arrow_t arrow{};
  UF_DRF_assortpart_text_t text{};
  init_lists(arc, line, arrow, text);
  const bool debug = nx_write_debug();
  if (debug) {
    log_debug("<DEBUG> - Dim in 'create_non_associative_dimension2_ug'\n");
    print_dimension2(dim);
  }
  Parts p;
  double ox = 0, oy = 0;
  // Frame graphics are kept here and drawn as ordinary lines and arcs, since this creator does not
  // lay out frames as text.
  gather_graphics(slots, count, index, drawing, dim, false, p, ox, oy);
  for (int t = 0; t < dim->ntext; ++t) {
    if (!dim->text || !dim->text[t]) continue;
    std::vector<double> origins;
    std::vector<std::string> strings;
    build_assortpart_text_ug(dim->text[t], ox, oy, origins, strings);
    // Stops at the shorter of the two lists: three strings with only four origin numbers give two
    // texts.
    for (std::size_t k = 0; k < strings.size() && 2 * k + 1 < origins.size(); ++k) {
      // An empty string becomes one blank, so the text still goes to NX with its own origin.
      if (strings[k].empty()) {
        if (debug) log_debug("<DEBUG> - NULL stxt at pos %d in text[%d]\n", static_cast<int>(k), t);
        strings[k].assign(1, ' ');
      }
      p.add_text(std::move(strings[k]), origins[2 * k], origins[2 * k + 1]);
    }
  }
  tag = create_from(p, arc, line, arrow, text);
  if (tag == NULL_TAG) {
    log_error("Error creating non-associative UG dimension \n");
    run_error_flag = 1;
    return -1;
  }
  return 0;
}

int create_non_assoc_dim2_with_frame_ug(HEntity_definition* slots, int count, int index, int drawing,
                                        DIMENSION2* dimension, char axis, int frame_kind, int frame_lines,
                                        tag_t& tag) {
  tag = NULL_TAG;
  // A record passed in, such as a copy fitted to its frames, takes the place of the slot's own;
  // the index still serves for the preferences and messages.
  DIMENSION2* dim = dimension ? dimension : record_of(slots, count, index);
  // Without an object the plain dimension is made next: a warning here,
  // and the dispatcher's outcome sets the run's status.
  auto no_object = [] {
    log_warning("Error creating non-associative UG dimension \n");
    return -1;
  };
  if (!dim) return no_object();
  UF_DRF_assortpart_arc_t arc{};
  UF_DRF_assortpart_line_t line{};
  UF_DRF_assortpart_arrow_t arrow{};
  UF_DRF_assortpart_text_t text{};
  init_lists(arc, line, arrow, text);
  const bool debug = nx_write_debug();
  if (debug) {
    log_debug("<DEBUG> - Dim in 'create_non_assoc_dim2_with_frame_ug'\n");
    print_dimension2(dim);
  }
  Parts p;
  double ox = 0, oy = 0;
  // Frame graphics are skipped because the layout below puts the frames into the text; drawing
  // them as well would show them twice.
  gather_graphics(slots, count, index, drawing, dim, true, p, ox, oy);
  if (dim->ntext < 1) return no_object();
  // The rows are filled by the layout call as separately allocated strings, which this function
  // owns and releases with std::free.
  std::vector<char*> rows(kFrameRows, nullptr);
  // Three numbers per row, handed to the layout as an array of points.
  std::vector<double> origins(3 * kFrameRows, 0.0);
  int last = 0;
  const int laid = process_frame_text2_ug(dim, axis, frame_kind, frame_lines, rows.data(), &last,
                                          reinterpret_cast<double(*)[3]>(origins.data()));
  auto free_rows = [&rows] {
    for (char*& r : rows) {
      std::free(r);
      r = nullptr;
    }
  };
  // The parts gathered so far lack the frames, so nothing is made from them. Rows may already have
  // been filled, hence the release before leaving.
  if (laid != 0) {
    log_error("Error processing text and frames - retry with frame graphics\n");
    free_rows();
    return no_object();
  }
  // `last` is the index of the last row, not a count, so the loop below includes it: 0 still means
  // one row.
  if (last >= kFrameRows) last = kFrameRows - 1;
  if (debug) log_info("process_frame_text2_ug returns %d lines of text\n", last);
  for (int r = 0; r <= last; ++r) {
    const double* o = &origins[3 * static_cast<std::size_t>(r)];
    std::string s = rows[static_cast<std::size_t>(r)] ? rows[static_cast<std::size_t>(r)] : "";
    if (debug) log_info("<DEBUG> - text_str[%d] = '%s', origin (%f %f %f)\n", r, s.c_str(), o[0], o[1], o[2]);
    // A missing row is kept as a single blank, as in the plain creator.
    if (!rows[static_cast<std::size_t>(r)]) {
      if (debug) log_debug("<DEBUG> - NULL stxt at text_str[%d]\n", r);
      s.assign(1, ' ');
    }
    // The layout's origins still include the drawing's offset, which is taken off here; z is not
    // used.
    p.add_text(std::move(s), o[0] - ox, o[1] - oy);
  }
  // The texts were copied into the lists, so the rows are no longer needed when NX is called.
  free_rows();
  if (debug) {
    log_info("<DEBUG> - tot_ntext = %d\n", static_cast<int>(p.texts.size()));
    for (std::size_t k = 0; k < p.texts.size(); ++k)
      log_info("<DEBUG> - all_text[%d] = '%s', origin_xy = %f %f\n", static_cast<int>(k), p.texts[k].c_str(),
               p.text_origins[2 * k], p.text_origins[2 * k + 1]);
  }
  tag = create_from(p, arc, line, arrow, text);
  if (tag == NULL_TAG) return no_object();
  return 0;
}

// Changes the record in place, and only with the "qzd" option and VXL_NOPREPROCESS_LABEL not set.
// The result of the preparation is logged but does not stop the label.
void preprocess_label_text(DIMENSION2* dim, bool dump) {
  if (!nx_write.qzd || env_set("VXL_NOPREPROCESS_LABEL")) return;
  const int prepared = preprocess_dim2_text_ug(dim);
  if (prepared != 0 && nx_write_debug()) {
    log_debug("<DIM_INFO> - Label preprocess text returns '%d'\n", prepared);
    if (dump) print_dimension2(dim);
  }
}

// A result of 0 means that the steps were gone through; whether a dimension was made shows in the
// tag, which is NULL_TAG if not. The result is -1 for a missing record, a failed frame fit or a
// WCS that could not be set or restored.
int create_label_with_frame_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  DIMENSION2* dim = record_of(slots, count, index);
  if (!dim) return -1;
  const bool debug = nx_write_debug();
  const bool dump = env_set("VXL_PRINT_DIM2_LABEL") && debug && !run_settings.nx_writer.dim_diags;
  if (dump) print_dimension2(dim);
  // The axis and the graphics counts are taken from the record before its text is prepared.
  const char axis = label_text_axis(dim);
  int leaders = 0, frames = 0, dim_lines = 0, others = 0;
  count_dim2_graphics_ug(dim, &leaders, &frames, &dim_lines, &others);
  preprocess_label_text(dim, dump);
  if (leaders > 0 && frames > 0 && debug) {
    double x0, y0, x1, y1;
    dim2_graphics_extent(dim, &x0, &y0, &x1, &y1, 4, 0);
    log_debug("<DIM_INFO> - Frame min(%f,%f), max(%f,%f)\n", x0, y0, x1, y1);
    dim2_graphics_extent(dim, &x0, &y0, &x1, &y1, 2, 0);
    log_debug("<DIM_INFO> - Leader min(%f,%f), max(%f,%f)\n", x0, y0, x1, y1);
  }
  DIMENSION2* copy = nullptr;
  int frame_kind = 0, frame_lines = 0;
  // Without frames no copy is made, and the frame kind and number of lines stay 0.
  if (frames > 0 && count_graphic_frames(dim) != 0) {
    if (fit_label_text_in_frames_ug(dim, &copy, &frame_kind, &frame_lines, frames) == FRAME_RESTRUCTURE_FAILED) {
      free_dimension2(&copy);
      return -1;
    }
    if (copy && debug) {
      log_debug("<DEBUG> - Copy of label dim\n");
      print_dimension2(copy);
    }
  }
  // The copy, when there is one, belongs to this function and is released on every way out from
  // here; `work` must not be used after that.
  DIMENSION2* work = copy ? copy : dim;
  Label_finish finish;
  // Read from the slot by index, not from `work`, as the attributes belong to the entity.
  finish.read(slots, index);
  change_drafting_parameters2_ug(slots, count, index, 0, -1, 0, work);
  if (work->ntext > 0 && work->text && work->text[0]) {
    // A dimension without an appearance or first value counts as tolerance type 0.
    const int tolerance = work->appearance && work->appearance->first_value ? work->appearance->first_value->tolerance_type : 0;
    change_drafting_text2_ug(work->text[0], 87, 44, 0, tolerance);
  }
  Text_wcs wcs;
  // A label on a drawing keeps the current WCS; any other has it turned to its text for the
  // creation.
  const bool outside = !in_drawing(slots, index);
  if (outside && wcs.begin(work) != 0) {
    // Clears up whatever a half-finished begin left behind.
    wcs.end();
    free_dimension2(&copy);
    return -1;
  }
  // The result is not needed: a failure leaves NULL_TAG, which apply passes over, and the WCS must
  // be restored either way.
  create_non_assoc_dim2_with_frame_ug(slots, count, index, drawing, work, axis, frame_kind, frame_lines, tag);
  finish.apply(tag);
  // The tag may already name a finished dimension when this returns -1, because the WCS is
  // restored after the creation.
  if (outside && wcs.end() != 0) {
    free_dimension2(&copy);
    return -1;
  }
  free_dimension2(&copy);
  return 0;
}
