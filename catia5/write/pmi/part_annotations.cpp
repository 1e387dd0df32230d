// Part annotations of text and datum-target dimensions.
#include "catia5/write/pmi/part_annotations.h"

#include <cmath>
#include <cstring>
#include <string>

#include "catia5/options/write_args.h"
#include "catia5/read/drawing/drawing_symbols.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/services/feature_search.h"
#include "catia5/write/services/read_source.h"
#include "model_repair/colour_systems.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/annotations/caa_tps_strings.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "runtime/core/progress.h"

namespace {

// Turns one dimension text into 3D text annotations, each hung on the vertex of its own anchor
// point. wr_pmi_part_points_CATIA5 drives the work: it scales the text frame, makes the anchor
// point, files it in the shared points set, creates the annotation, and then sets position,
// leader, properties and symbols on it. The steps run in that order because each needs the object
// made by the one before. The points set is found or made once and handed back through the
// caller's reference, so further texts reuse it. Failures are mostly reported as null handles,
// which the driver tests after each step.
constexpr const char* points_alias = "PMIPartPoints";
constexpr int utf8_font = -2;
constexpr int rgb_system = 100;
constexpr int text_factory = 13;
constexpr int vertices = 1;

// a X + b Y + c N.
void combine_plane_axes_to_point(double a, double b, double c, const double* x, const double* y, const double* n,
                                 double* out) {
  // The offset c is used as given, so callers pass an already scaled origin.z while they scale a
  // and b themselves. With a = 2, b = 3, c = 5 and the unit axes the result is (2, 3, 5).
  for (int i = 0; i < 3; ++i) out[i] = a * x[i] + b * y[i] + c * n[i];
}

// A null object gives an empty handle, so callers need a single test for both a missing object and
// a missing interface.
template <class T>
CATVar<T> as(CATBaseUnknown* object) {
  return object ? CATVar<T>(CATBaseUnknown_var(object)) : CATVar<T>();
}

// Two bytes are enough here because the caller passes no code above 177. Code 176 becomes C2 B0:
// 176 >> 6 is 2, and the low six bits are 0x30.
void append_utf8(std::string& out, int code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The sub-text's colour as 0 .. 255 components: false for no colour or one
// that does not convert.
bool rgb_of(int colour, int rgb[3]) {
  double c[3];
  if (colour == -1 || convert_colour_system(rgb_system, colour, c) < 0) return false;
  // Components arrive as fractions and are rounded, not truncated: 0.5 gives 127.5 and so 128.
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<int>(std::lround(c[i] * 255));
  return true;
}

// Zero means the letter is not one of the three, and callers then leave the annotation's own
// setting alone.
int justification_of(char c) { return c == 'l' ? 1 : c == 'c' ? 2 : c == 'r' ? 3 : 0; }

}  // namespace

CATISpecObject_var pmi_points_set(std::FILE* progress, const catia5_write_args& options, CATIPrtContainer* container,
                                  const char* alias) {
  CATISpecObject_var part = container->GetPart();
  // The search comes first so that a part which already holds a set of this alias gets no second
  // one.
  CATISpecObject_var found =
      find_spec_object_by_name_CATIA5(progress, options, CATUnicodeString(alias), "GSMTool", part.get(), nullptr);
  if (found) return found;
  CATVar<CATIPrtPart> prt{CATBaseUnknown_var(part.get())};
  CATISpecObject_var main_body = prt ? prt->GetMainTool() : CATISpecObject_var();
  if (!main_body) {
    log_error("Error: Cannot locate main tool body\n");
    return main_body;
  }
  CATVar<CATIMechanicalRootFactory> roots = as<CATIMechanicalRootFactory>(container);
  CATISpecObject_var made;
  if (!roots || FAILED(roots->CreateGeometricalSet(CATUnicodeString(""), main_body, made, 0))) return {};
  // The alias is what the search above goes by, so without it a later call would not find this set
  // and would make another.
  if (CATVar<CATIAlias> a{CATBaseUnknown_var(made.get())}) a->SetAlias(CATUnicodeString(alias));
  wr_show_mode_CATIA5(progress, made.get(), options.get_write_arg(write_slot::debug), 0);
  return made;
}

// The result is told by `point`, not by the return value: it is cleared first and stays null when
// no position was found or there is no factory. Positions are collected in unscaled 2D plane
// coordinates and scaled once at the end.
int wr_pmi_anchor_point_CATIA5(const double origin[3], const double x_axis[3], const double y_axis[3],
                               const double normal[3], const DIMENSION2& d, Gco_dim_graphics** graphics,
                               CATIGSMFactory* gsm, int ntext, int text_index, CATISpecObject_var& point,
                               bool leader_from_start) {
  point = CATISpecObject_var();
  const double s = catia5_write_unit_scale();
  // Every level is checked since a dimension may have no text, an empty text or a null sub-text;
  // `first` is then null and the branches that need it find nothing.
  const Gco_dim2_stxt* first = d.ntext > 0 && d.text && d.text[0] && d.text[0]->nstxt > 0 && d.text[0]->stxt
                                   ? d.text[0]->stxt[0]
                                   : nullptr;
  double a = 0, b = 0;
  bool found = false;
  if (!graphics || d.ngraphics < 1) {
    if (first) a = first->origin.x, b = first->origin.y, found = true;
  } else if (ntext > 1 && text_index == 3) {
    if (first) {
      // With a height of 3.5 and an origin of (10, 20) the point lies at (14.97, 16.85). This
      // branch does not fall back to the graphics when there is no first sub-text.
      const double h = first->params.height;
      a = first->origin.x + 1.42 * h, b = first->origin.y - 0.9 * h, found = true;
    }
  } else {
    for (int i = 0; i < d.ngraphics && !found; ++i) {
      const Gco_dim_graphics* g = graphics[i];
      if (!g || g->nsymbols < 1 || !g->term_symbols) continue;
      // Graphics refer to terminators by index into the dimension's own table, so the index is
      // range checked before use. Only the first terminator of each item is looked at.
      const int k = g->term_symbols[0];
      const Gco_dim2_term_symbol* t = k >= 0 && k < d.nsymbols && d.term_symbols ? d.term_symbols[k] : nullptr;
      if (!t || (t->location != 1 && t->location != 2)) continue;
      // Location 1 stands for the start of the line and 2 for its end; other values were passed
      // over above. The first match ends the loop, so the order of the graphics decides.
      const Gco_xy& end = t->location == 1 ? g->dim_graphics.dim_line.start : g->dim_graphics.dim_line.end;
      a = end.x, b = end.y, found = true;
    }
    // No terminator gave a place, so the first graphics item's line is used, provided that entry
    // is not null.
    if (!found && graphics[0]) {
      const Gco_line2d& line = graphics[0]->dim_graphics.dim_line;
      const Gco_xy& tip = leader_from_start ? line.start : line.end;
      a = tip.x, b = tip.y, found = true;
    }
  }
  if (!found || !gsm) return 0;
  double xyz[3];
  // origin[2] is already scaled, hence no factor on it, while a and b take theirs here.
  combine_plane_axes_to_point(s * a, s * b, origin[2], x_axis, y_axis, normal, xyz);
  point = gsm->CreatePoint(xyz);
  return 0;
}

std::string pmi_utf8_string(const Gco_dim2_stxt& sub) {
  if (!sub.string || !sub.string->gco_chars || sub.string->nchars < 1) return std::string();
  const char* bytes = reinterpret_cast<const char*>(sub.string->gco_chars);
  // nchars counts int elements, not bytes, so 3 elements hold at most 12 bytes. The bounded length
  // keeps the read inside the buffer even when no NUL ends the string.
  return std::string(bytes, strnlen(bytes, sizeof(int) * static_cast<std::size_t>(sub.string->nchars)));
}

// Two strings are built side by side, each with its own line counter, because only the whole text
// tells whether UTF-8 sub-texts occur. Once one does, the 8-bit string is dropped entirely.
std::string pmi_annotation_text(const Gco_char_block2& text) {
  std::string out, utf8;
  bool any_utf8 = false;
  int line = 1, utf8_line = 1;
  for (int j = 0; j < text.nstxt && text.stxt; ++j) {
    const Gco_dim2_stxt* sub = text.stxt[j];
    if (!sub || !sub->string || !sub->string->gco_chars) continue;
    const Gco_char_string& str = *sub->string;
    if (sub->params.font_id == utf8_font) {
      // The UTF-8 bytes are packed in the buffer; a later sub-text goes on
      // its own line as the 8-bit ones do.
      if (any_utf8 && sub->nline > utf8_line) utf8.append(static_cast<std::size_t>(sub->nline - utf8_line), '\n');
      if (!any_utf8 || sub->nline > utf8_line) utf8_line = sub->nline;
      utf8 += pmi_utf8_string(*sub);
      any_utf8 = true;
      continue;
    }
    for (int k = 0; k < str.nchars; ++k) {
      // Codes may be stored as signed 8-bit values: -80 stands for 176. The range test below works
      // on the corrected code.
      const int code = str.gco_chars[k] < 0 ? str.gco_chars[k] + 256 : str.gco_chars[k];
      if (code != 10 && (code < 32 || code > 177)) continue;
      if (k == 0 && j > 0 && sub->nline > line) {
        out.append(static_cast<std::size_t>(sub->nline - line), '\n');
        line = sub->nline;
      }
      append_utf8(out, code);
    }
  }
  return any_utf8 ? utf8 : out;
}

bool pmi_text_from_utf8(const Gco_char_block2& text) {
  for (int j = 0; j < text.nstxt && text.stxt; ++j) {
    const Gco_dim2_stxt* sub = text.stxt[j];
    if (sub && sub->string && sub->string->gco_chars && sub->params.font_id == utf8_font) return true;
  }
  return false;
}

// The options and the normal are not used: the plane follows from the two axes, and the text is
// joined from all the sub-texts, not just the one being placed.
int wr_pmi_annotation_CATIA5(const catia5_write_args&, const CATISpecObject_var& anchor, const double origin[3],
                             const double x_axis[3], const double y_axis[3], const double[3],
                             const Gco_char_block2& text, CATVar<CATITPSText>& annotation) {
  return wr_pmi_text_on_vertex(anchor, origin, x_axis, y_axis, pmi_annotation_text(text), annotation);
}

// Returns 0 even when CreateText fails, with the annotation left null, so callers must check both
// the return value and the handle.
int wr_pmi_text_on_vertex(const CATISpecObject_var& anchor, const double origin[3], const double x_axis[3],
                          const double y_axis[3], const std::string& text, CATVar<CATITPSText>& annotation) {
  annotation = CATVar<CATITPSText>();
  CATVar<CATIMfGeometryAccess> access = as<CATIMfGeometryAccess>(anchor.get());
  CATListValCATBaseUnknown_var cells;
  // The annotation attaches to a boundary cell of the anchor, not to the feature itself, so an
  // anchor without a vertex cannot carry one.
  if (!access || access->GetBReps(cells, vertices) < 1) {
    log_error("Error: Failed to get object %d\n", 1);
    return -1;
  }
  CATITPSFactoryElementary* factory = nullptr;
  if (FAILED(CATTPSInstantiateComponent(text_factory, factory)) || !factory) {
    log_error("Error: Failed to Instantiate Annotation Factory for %d\n", 1);
    return -1;
  }
  const CATMathPlane plane(CATMathPoint(origin), CATMathVector(x_axis[0], x_axis[1], x_axis[2]),
                           CATMathVector(y_axis[0], y_axis[1], y_axis[2]));
  CATVar<CATITPSText> made;
  // The cell list counts from 1, so cells[1] is the first vertex.
  if (SUCCEEDED(factory->CreateText(cells[1], plane, CATUnicodeString::from_utf8(text), made))) annotation = made;
  return 0;
}

// Symbols are set in place on the finished annotation by selecting one character at a time. An
// annotation that lacks one of the three interfaces is left as it is.
int rd_drawing_text_strings(CATBaseUnknown* annotation) {
  CATVar<CATITPSText> text = as<CATITPSText>(annotation);
  CATVar<CATIDrwSubString> sub_string = as<CATIDrwSubString>(annotation);
  CATVar<CATIDrwTextProperties> properties = as<CATIDrwTextProperties>(annotation);
  CATUnicodeString value;
  if (!text || !sub_string || !properties || FAILED(text->GetText(value))) return 0;
  // The text's characters (UTF-8) by position from 1, each of the symbol
  // range given its annotation symbol.
  const std::string bytes = value.utf8();
  int position = 0;
  for (std::size_t k = 0; k < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[k]);
    int code = c;
    std::size_t width = 1;
    if ((c & 0xE0) == 0xC0 && k + 1 < bytes.size()) {
      // Undoes the two-byte form: C2 B0 gives (2 << 6) | 0x30 = 176, the code the symbol lookup
      // expects.
      code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(bytes[k + 1]) & 0x3F);
      width = 2;
    } else if ((c & 0xF0) == 0xE0) {
      width = 3;
    } else if ((c & 0xF8) == 0xF0) {
      width = 4;
    }
    k += width;
    // Selections count characters, not bytes: in "A" followed by C2 B0 the second character has
    // position 2 although its bytes are the second and third.
    ++position;
    int symbol = 0;
    if (code <= 123 || !gco_char_CATIA5_symbol(code, symbol)) continue;
    // The symbol applies to the current selection, so the one-character selection must come first;
    // the reset after the loop drops the last one.
    sub_string->SetSelection(position, position, 0);
    properties->SetSymbol(symbol);
  }
  sub_string->ResetSelection();
  return 0;
}

// With 4 texts and some graphics, text 0 keeps its leader for each sub-text, texts 1 and 2 lose
// theirs, and text 3 keeps it for sub-text 0 only. With a single text, only sub-text 0 keeps a
// leader, and only if there are graphics.
int set_pmi_leader_CATIA5(CATBaseUnknown* annotation, int ntext, int text_index, int sub_text_index,
                          int ngraphics) {
  CATVar<CATIDrwEltWithLeader> leaders = as<CATIDrwEltWithLeader>(annotation);
  if (!leaders) return -1;
  bool remove;
  if (ntext > 1 && ngraphics > 0)
    remove = text_index == 1 || text_index == 2 || (text_index == 3 && sub_text_index != 0);
  else
    remove = sub_text_index > 0 || ngraphics == 0;
  if (remove) leaders->RemoveLeader(1);
  return 0;
}

int set_pmi_text_properties_CATIA5(CATBaseUnknown* annotation, const GCO_block_struct* block,
                                   const Gco_char_block2& text, const Gco_dim2_stxt& sub, Gco_dim_graphics** graphics,
                                   int ngraphics, int text_index) {
  CATVar<CATIDrwTextProperties> p = as<CATIDrwTextProperties>(annotation);
  if (!p) return 0;
  const double s = catia5_write_unit_scale();
  bool arc = false;
  // A single graphics item of sub-type 1 is enough, and it affects the frame of text 0 only; other
  // texts get frame type 0.
  for (int i = 0; i < ngraphics && graphics; ++i) arc = arc || (graphics[i] && graphics[i]->sub_type == 1);
  p->SetFrameType(text_index == 0 && arc ? 3 : 0);
  if (sub.params.font_id == utf8_font) p->SetFontName(CATUnicodeString(sub.params.font_name));
  p->SetFontSize(s * sub.params.height);
  p->SetAutoFlip(1);
  // The ratio is width over height, so a zero height leaves the ratio unset instead of dividing by
  // zero.
  if (sub.params.height != 0) p->SetRatio(sub.params.width / sub.params.height);
  // A read leg's justification, except the CATIA V5 reader's own (a part's
  // or a product's read): it keeps the text's in horiz_just (its
  // justification names the corner the text stands on).
  const bool by_justification = block && block->read_leg != 0 && !filled_by_catia5_read(block);
  const int justification = justification_of(by_justification ? text.params.justification : text.params.horiz_just);
  if (justification) p->SetJustification(justification);
  const int row = text.params.vjustification == 't' ? 1 : text.params.vjustification == 'm' ? 2
                  : text.params.vjustification == 'b' ? 3 : 0;
  const int column = justification_of(text.params.justification);
  // Anchor points are numbered down the rows, then across the columns: top left is 1, middle
  // centre is 2 + 3 = 5, bottom right is 3 + 6 = 9. An unknown letter in either direction leaves
  // the anchor point unset.
  if (row && column) p->SetAnchorPoint(row + 3 * (column - 1));
  int rgb[3];
  if (rgb_of(sub.params.colour, rgb)) p->SetTextColor(rgb[0], rgb[1], rgb[2], 0);
  // The annotation's display colour comes from the first graphics item, separately from the text
  // colour set above; `rgb` is reused once the text colour has been handed over.
  if (ngraphics > 0 && graphics && graphics[0] && rgb_of(graphics[0]->colour, rgb)) {
    if (CATVar<CATIVisProperties> vis = as<CATIVisProperties>(annotation)) {
      CATVisPropertiesValues values;
      values.SetColor(static_cast<unsigned>(rgb[0]), static_cast<unsigned>(rgb[1]), static_cast<unsigned>(rgb[2]));
      vis->SetPropertiesAtt(values, CATVPColor, CATVPPoint);
    }
  }
  p->Refresh(0);
  return 0;
}

// Null is returned when an anchor point, the set, the leader or the properties fail, even if
// earlier sub-texts already gave annotations; when only the annotation itself fails, the last good
// one is returned.
CATISpecObject_var wr_pmi_part_points_CATIA5(std::FILE* progress, const catia5_write_args& options,
                                             GCO_block_struct* block, CATDocument* document, const DIMENSION2& d,
                                             const Gco_char_block2& text, int text_index, int ntext,
                                             Gco_dim_graphics** graphics, int ngraphics, CATISpecObject_var& points) {
  CATVar<CATIPrtContainer> container = as<CATIPrtContainer>(document);
  CATVar<CATIGSMFactory> gsm = as<CATIGSMFactory>(document);
  CATISpecObject_var last;
  if (!container || !gsm) return last;
  const double s = catia5_write_unit_scale();
  double x[3], y[3], n[3];
  // The axes are the columns of the orientation matrix, hence the index i on the row.
  for (int i = 0; i < 3; ++i) x[i] = text.orient[i][0], y[i] = text.orient[i][1], n[i] = text.orient[i][2];
  const double origin[3] = {s * text.origin.x, s * text.origin.y, s * text.origin.z};
  for (int i = 0; i < text.nstxt && text.stxt; ++i) {
    const Gco_dim2_stxt* sub = text.stxt[i];
    // Sub-texts of later lines are already contained in the annotation's text, so they get none of
    // their own.
    if (!sub || sub->nline != 1) continue;
    double u = s * sub->origin.x, v = s * sub->origin.y;
    // Here the sub-text's origin is relative to the text's: with a unit factor of 1, (2, 1) in a
    // text at (50, 30) gives (52, 31). Otherwise it is taken as a plane coordinate already.
    if (sub->origin_in_use == 0 && block && block->read_leg != 0) u += origin[0], v += origin[1];
    double at[3];
    combine_plane_axes_to_point(u, v, origin[2], x, y, n, at);
    CATISpecObject_var point;
    wr_pmi_anchor_point_CATIA5(origin, x, y, n, d, graphics, gsm.get(), ntext, text_index, point,
                               filled_by_catia5_read(block));
    if (!point) return CATISpecObject_var();
    // Made only once an anchor point exists, so a text without one leaves no empty set behind.
    if (!points) points = pmi_points_set(progress, options, container.get(), points_alias);
    if (!points) return CATISpecObject_var();
    if (CATVar<CATIDescendants> set = as<CATIDescendants>(points.get())) set->Append(point);
    CATVar<CATITPSText> annotation;
    if (wr_pmi_annotation_CATIA5(options, point, at, x, y, n, text, annotation) != 0 || !annotation) return last;
    // The text's place in its plane's coordinates from the plane's origin,
    // which is the text's own point: the origin itself, lowered by the
    // lines below the first.
    double dy = 0;
    // With a height of 3.5, a spacing of 1.5, 3 lines and a unit factor of 1, dy is -3.5 * 1.5 * 2
    // = -10.5.
    if (text.nlines > 1) dy = -s * sub->params.height * sub->params.line_spacing * (text.nlines - 1);
    if (CATVar<CATIDrwAnnotation> placed = as<CATIDrwAnnotation>(annotation.get())) {
      placed->SetPosition(0, dy);
      // SetAngle is given degrees, so base_angle is converted from radians; other orientations
      // keep the default angle.
      if (text.text_orientation == 3) placed->SetAngle(text.params.base_angle * 180.0 / M_PI);
    }
    if (set_pmi_leader_CATIA5(annotation.get(), ntext, text_index, i, ngraphics) != 0 ||
        set_pmi_text_properties_CATIA5(annotation.get(), block, text, *sub, graphics, ngraphics, text_index) != 0)
      return CATISpecObject_var();
    // This selects characters of the text already created, so it comes after creation, and UTF-8
    // texts skip it to keep their characters.
    if (!pmi_text_from_utf8(text)) rd_drawing_text_strings(annotation.get());
    last = CATISpecObject_var(CATBaseUnknown_var(annotation.get()));
  }
  return last;
}
