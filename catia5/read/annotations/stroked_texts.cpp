// The geometric texts of an annotation's custom representation: placed by
// the layout rules (fitted to their rep or frame, justified, stacked line
// under line, set into a frame's cells and rows or a roughness symbol's
// fields) and stroked with their font into render-text lines; in the
// stroked-and-semantic mode also kept as sub-texts of a second text item.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/stroked_rep.h"
#include "gco/model/gco_alloc.h"
#include "platform/caa/core/caa_string.h"
#include "platform/caa/visualisation/caa_font.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "runtime/core/progress.h"

namespace {

// Given to add_stroked_polyline for the strokes and to stroked_enter_solid for the filled facets,
// so both forms of a text carry the same value.
constexpr int render_text = 12;

// A null primitive counts as no match, so callers can pass the result of GetGP() straight in.
bool is(const CATGraphicPrimitive* gp, const char* name) { return gp && gp->IsAKindOf(name); }

// A null text or a negative count gives an empty string. BuildFromWChar gets a pointer without a
// length, so a NUL inside the counted characters ends the text there.
std::string utf8_of(const wchar_t* text, int count) {
  std::wstring wide(text ? text : L"", text ? static_cast<std::size_t>(std::max(count, 0)) : 0);
  CATUnicodeString s;
  s.BuildFromWChar(wide.c_str());
  return s.utf8();
}

// Whether the text is empty or one blank.
bool blank(const wchar_t* text, int count) { return count <= 0 || !text || (count == 1 && text[0] == L' '); }

// Whether every character is NUL, a space, '_' or DEL.
bool only_blanks(const wchar_t* text, int count) {
  // The caller asks this only after blank() was false, so text is not null and count is at least
  // 1.
  for (int k = 0; k < count; ++k)
    if (text[k] != 0 && text[k] != L' ' && text[k] != L'_' && text[k] != 0x7F) return false;
  return true;
}

// The box of the strokes: x from, x to, y from, y to (zero without strokes).
struct Stroke_box {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The vertices are a flat list of x, y pairs over all polylines: {1, 2, 4, 0} gives x 1 to 4 and y
// 0 to 2. Starting from the first vertex rather than from zero keeps the origin out of the box.
Stroke_box box_of(const CATTess2DTextPolylineList* list) {
  Stroke_box b;
  if (!list || list->vertices.size() < 2) return b;
  b.x0 = b.x1 = list->vertices[0];
  b.y0 = b.y1 = list->vertices[1];
  for (std::size_t k = 0; k + 1 < list->vertices.size(); k += 2) {
    b.x0 = std::min(b.x0, list->vertices[k]), b.x1 = std::max(b.x1, list->vertices[k]);
    b.y0 = std::min(b.y0, list->vertices[k + 1]), b.y1 = std::max(b.y1, list->vertices[k + 1]);
  }
  return b;
}

// The rep's geometric texts, in order.
std::vector<const CAT2DGeometricTextGP*> texts_of(const Stroked_rep_state& state) {
  // The pointers are borrowed from the rep. Primitives of other kinds, such as a closing frame
  // polygon, are left out, so an index into this list is not an index for GetGP().
  std::vector<const CAT2DGeometricTextGP*> out;
  for (int k = 0; k < state.count; ++k)
    if (const CATGraphicPrimitive* gp = state.rep->GetGP(k); is(gp, "CAT2DGeometricTextGP"))
      out.push_back(static_cast<const CAT2DGeometricTextGP*>(gp));
  return out;
}

// The roughness field a text goes to: (dx, dy) of the table, by the
// exact match first, then the partial one.
bool roughness_place(std::vector<std::string>& fields, const std::string& text, const std::string& all, int n,
                     bool symbol, double h, double xr, float& dx, float& dy) {
  // Offsets are multiples of the text height h; xr is the right edge of the rep's last text, taken
  // off where the text should end at a position. With h 10 and xr 3, field 1 gives dx 5 - 3 = 2
  // and dy 30.
  const auto exact = [&](int f) -> std::pair<double, double> {
    switch (f) {
      case 1: return {0.5 * h - xr, 3 * h};
      case 2: return {0.5 * h - xr, 1.7 * h};
      case 3: return {-1.5 * h - xr, 0};
      case 4: return {2 * h, symbol ? 3.5 * h : 4 * h};
      case 5: return {2 * h, 1.7 * h};
      case 6: return {2 * h, 0};
      default: return {h, 0};
    }
  };
  // Fields are numbered from 1 while the vector starts at 0, and a vector with fewer than seven
  // entries just ends the search early.
  for (int f = 1; f <= 7 && f <= static_cast<int>(fields.size()); ++f) {
    std::string& field = fields[static_cast<std::size_t>(f - 1)];
    // A field may have been split over several texts, so with n above 1 the joined string of the
    // whole rep is compared too.
    if (!field.empty() && (text == field || (n > 1 && all == field))) {
      const auto [x, y] = exact(f);
      dx = static_cast<float>(x), dy = static_cast<float>(y);
      // A used field is emptied so that a second text with the same content goes on to the next
      // field that holds it.
      field.clear();
      return true;
    }
    // Reached only when seven fields exist and none of them matched exactly; the sign is then
    // placed whatever field 7 holds.
    if (f == 7 && text == "\xE2\x8A\xA5") {  // U+22A5
      dx = static_cast<float>(0.5 * h), dy = 0;
      return true;
    }
  }
  // An empty string is found at position 0 of any field, so without this return it would be placed
  // in field 1.
  if (text.empty()) return false;
  for (int f = 1; f <= 7 && f <= static_cast<int>(fields.size()); ++f) {
    const std::string& field = fields[static_cast<std::size_t>(f - 1)];
    const std::size_t at = field.find(text);
    // The text has to start the field or follow one leading byte; a failed find gives npos and is
    // skipped here as well. Unlike an exact match, a partial one leaves the field filled, so
    // further parts of it can still match.
    if (at != 0 && at != 1) continue;
    double x = 0, y = 0;
    switch (f) {
      // A text at the field's start is moved left by the field's length in steps of xr. With h 10,
      // xr 3 and field "3.2", the text "3" gets 5 - (3 + 1) * 3 = -7; found at position 1 it gets
      // 5 - 3 = 2.
      case 1: x = at == 1 ? 0.5 * h - xr : 0.5 * h - (static_cast<double>(field.size()) + 1) * xr, y = 3 * h; break;
      case 2: x = 0.5 * h - xr, y = 1.7 * h; break;
      case 3: x = -1.5 * h - xr, y = 0; break;
      case 4: x = 2 * h, y = 4 * h; break;
      case 5: x = 2 * h, y = 1.7 * h; break;
      case 6: x = 2 * h, y = 0; break;
      default: x = 1.5 * h, y = 0; break;
    }
    dx = static_cast<float>(x), dy = static_cast<float>(y);
    return true;
  }
  return false;
}

// The corner-wise union of two boxes (bottom left, bottom right, top right,
// top left).
void unite(CATMathPoint2Df out[4], const CATMathPoint2Df b[4]) {
  // Grows the box already in out, so the caller has to fill it with a first box beforehand.
  out[0] = {std::min(out[0].x, b[0].x), std::min(out[0].y, b[0].y)};
  out[1] = {std::max(out[1].x, b[1].x), std::min(out[1].y, b[1].y)};
  out[2] = {std::max(out[2].x, b[2].x), std::max(out[2].y, b[2].y)};
  out[3] = {std::min(out[3].x, b[3].x), std::max(out[3].y, b[3].y)};
}

}  // namespace

// Places one text of the rep and emits its strokes. state.layout carries the offset, line number
// and previous extents from call to call, so the texts must come in rep order, beginning with i ==
// 0, where the frame and the reference boxes are set up. Sections A and B prepare that state, C
// and D read and stroke the text, E to G choose dx and dy, and H applies them and updates the
// state for the next text.
void stroke_text_primitive(Stroked_walk& walk, Stroked_level& level, Stroked_rep_state& state, int i,
                           const CATGraphicPrimitive& gp, int thickness, int line_type) {
  const auto& geometric = static_cast<const CAT2DGeometricTextGP&>(gp);
  Stroked_layout& layout = state.layout;
  DIMENSION2* record = walk.record;
  const bool trace = walk.options.trace();
  const int n = state.count;
  const std::string& name = walk.type_name;
  const Stroked_gdt* gdt = walk.gdt;
  const bool frame_text = level.child > 2 && record->dim_type == 10;
  const bool below = gdt && level.child == gdt->below_child;
  CATMathPoint2Df box[4];
  geometric.GetBoundingBox(box);
  // The state describes this text against the reference box only, so it must not carry over from
  // the previous text.
  layout.gdt_state = 0;
  // A. Before the rep's first text: its frame, the frame's text boxes,
  // the note object's lines.
  if (i == 0) {
    // The frame, if there is one, is the rep's last primitive, so it has to be fetched ahead of
    // its turn to be known for the first text.
    const CATGraphicPrimitive* last = state.rep->GetGP(n - 1);
    if (is(last, "CAT2DPolygonGP")) {
      layout.frame = static_cast<const CAT2DPolygonGP*>(last)->points();
      layout.frame_kind = 0;
      // Eight floats are four x, y points. The height is the second point's y less the first's:
      // with y values -2 and 6 it is 8, and frame_sign is -1 because the first y is negative.
      if (layout.frame.size() == 8) {
        layout.placed = 1;
        layout.dx = layout.frame[0];
        layout.dy = 0;
        layout.frame_height = layout.frame[3] - layout.frame[1];
        layout.frame_sign = layout.frame[1] < 0 ? -1 : 1;
        // Zero here stops the line step back in section C from running for the first text,
        // although placed is already 1.
        layout.last_chars = 0;
        layout.frame_kind = 1;
      }
    } else {
      // Marks a rep without a closing polygon; the note, frame cell and roughness rules further
      // down require this value.
      layout.frame_kind = -1;
    }
    if (frame_text) {
      // reference is the box of the line being built and follows the texts as they come; all_texts
      // is the union over the whole rep and later serves to centre it in its cell.
      std::copy(box, box + 4, layout.reference);
      std::copy(box, box + 4, layout.all_texts);
      for (const CAT2DGeometricTextGP* other : texts_of(state)) {
        CATMathPoint2Df b[4];
        other->GetBoundingBox(b);
        unite(layout.all_texts, b);
      }
    } else if (n > 1 && name == "NOA") {
      for (const CAT2DGeometricTextGP* other : texts_of(state)) {
        if (other == &geometric) continue;
        CATMathPoint2Df b[4];
        other->GetBoundingBox(b);
        // A text that begins left of the first text's right edge cannot continue its line, so it
        // is counted as a line of its own.
        if (b[0].x < box[1].x) ++layout.noa_lines;
      }
    }
  } else if (frame_text) {
    // B. The frame's text state.
    if (layout.reference[1].x > box[0].x) {
      // The text begins left of the reference's right edge and so starts a new line, with its own
      // box as reference. With a reference from 0 to 10, a text starting at 4 comes here, while
      // one from 12 to 15 only widens the reference to 0 to 15.
      layout.gdt_state = 1;
      std::copy(box, box + 4, layout.reference);
    } else if (layout.reference[1].x - layout.reference[0].x < 1e-4f && below) {
      // The reference has no width yet, so this text takes its place as the start of the line.
      layout.gdt_state = 2;
      std::copy(box, box + 4, layout.reference);
    } else {
      layout.reference[1].x = box[1].x;
      layout.reference[2].x = box[2].x;
    }
  }
  // C. The text.
  int count = 0;
  const wchar_t* text = nullptr;
  CATFont* font = nullptr;
  CAT2DGeomTextAttributes attributes;
  attributes.anchor_x = attributes.anchor_y = -100;
  attributes.height = 10;
  attributes.spacing_factor = -10000;
  CAT2DGeomTextBounding bounding;
  geometric.Get(count, text, font, attributes, bounding);
  const float x = attributes.anchor_x, y = attributes.anchor_y, h = attributes.height;
  // A text anchored at or to the right of the previous one continues that line, so the step made
  // after the previous text is taken back. If nline went from 0 to 1 after a text at x 0, a text
  // at x 12 returns it to 0.
  if (layout.placed && std::fabs(x) > 1e-5f && std::fabs(x) > layout.previous_x - 1e-5f && layout.last_chars > 0)
    --layout.nline;
  const std::string utf8 = utf8_of(text, count);
  CATUnicodeString unicode = CATUnicodeString::from_utf8(utf8);
  // Characters here, UTF-8 bytes below; the two differ as soon as the text holds a non-ASCII
  // character, which the symbol test relies on.
  const int length = unicode.GetLengthInChar();
  const int bytes = static_cast<int>(utf8.size());
  Gco_dim2_stxt* semantic = nullptr;
  if (walk.options.read_stroked == 2) {
    // The second text is created with the first stroked text that needs it and shared by the
    // following ones. It is freed here only if the record did not take it.
    if (!layout.second_text) {
      layout.second_text = create_dimension2_text(0);
      if (layout.second_text && !fdt_append_text(record, layout.second_text)) free_dimension2_text(&layout.second_text);
    }
    semantic = layout.second_text ? create_dimension2_stxt(0) : nullptr;
    if (semantic && !fdt_append_stxt(layout.second_text, semantic)) free_dimension2_stxt(&semantic);
    if (semantic) {
      ++layout.second_text->nlines;
      semantic->params.colour = state.colour;
      semantic->nline = layout.nline;
      // The origin is the text's own anchor, without the layout offset that is applied to the
      // strokes later.
      semantic->origin = {x, y};
      semantic->origin_in_use = 1;
      semantic->params.slant = attributes.base_angle;
      semantic->params.height = h;
      // One GCO character a text character.
      std::vector<wchar_t> wide(static_cast<std::size_t>(length) + 1, 0);
      unicode.ConvertToWChar(wide.data());
      semantic->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(length) + 1, sizeof(int)));
      // nchars is set only together with the array, so a failed allocation does not leave a count
      // without characters.
      if (semantic->string->gco_chars) {
        for (int k = 0; k < length; ++k) semantic->string->gco_chars[k] = static_cast<int>(wide[static_cast<std::size_t>(k)]);
        semantic->string->nchars = length;
      }
    }
  } else if (record->ntext > 0 && record->text[0]->nstxt > 0) {
    // Without a second text the height goes to the first existing sub-text. Each call overwrites
    // it, so the last text's height remains.
    record->text[0]->stxt[0]->params.height = h;
  }
  if (walk.macro) walk.macro->open_set(level.depth + 1, level.depth, "Text " + std::to_string(i));
  // The height against the previous text's.
  if (i == 0) layout.previous_height = h;
  // Heights are compared only at the start of a line (x near 0), so a smaller text within a line
  // does not change the line count.
  if (std::fabs(x) < 1e-5f && std::fabs(layout.previous_height - h) > 1e-5f && layout.previous_height > 0 && h > 0) {
    if (h > layout.previous_height) {
      // A taller text takes up extra lines: from height 10 to 25 the quotient 2.5 less 1 is cut to
      // 1 more line. previous_height stays at 10, so later texts are still measured against the
      // smaller unit.
      const int more = static_cast<int>(h / layout.previous_height - 1);
      layout.nline += more;
      if (trace)
        log_info("Incrementing nlines by %d as text height %g greater than %g\n", more, h, layout.previous_height);
    } else {
      const int k = static_cast<int>(layout.previous_height / h);
      for (int& line : state.line_index) line *= k;
      if (trace) log_info("Upscaling nlines by %d as %g %g\n", k, layout.previous_height, h);
      layout.previous_height = h;
    }
  }
  if (trace) {
    log_info("oCharCountPtr %d %s\n", count, utf8.c_str());
    log_info("Point %g, %g Height %g %g %d\n", x, y, h, bounding.up, attributes.horizontal_justification);
    log_info("Bounding Box %g, %g   %g, %g   %g, %g   %g, %g\n", box[0].x, box[0].y, box[1].x, box[1].y, box[2].x,
             box[2].y, box[3].x, box[3].y);
  }
  if (walk.options.use_gdi && (record->dim_type == 10 || trace)) {
    log_info("Info: Retrieve GDI attributes.\n");
    CAT2DGeomTextGDIAttributes gdi;
    gdi.cell_height = -1;
    geometric.GetGDIAttributes(gdi);
    // The first positive cell height is kept for the rest of the layout. Section F uses it as the
    // line step when it exceeds the text's height.
    if (layout.gdi_cell <= 0 && gdi.cell_height > 0) layout.gdi_cell = gdi.cell_height;
    if (trace) log_info("Cell height %d (the GDI font's height in pixels)\n", gdi.cell_height);
  }
  // Font::Get replaces this start value. Later, format 0 adds 2 to the height of texts above a
  // frame, and format 1 is required for filling.
  int format = 2;
  if (font) {
    const char* font_name = "";
    const char* path = "";
    const char* set = "";
    int pitch = 0, font_box[5] = {0, 0, 0, 0, 0};
    font->Get(font_name, path, format, pitch, set, font_box);
    if (trace) log_info("Font Name %s Path %s Format %d\n", font_name, path, format);
    const std::string fn = font_name ? font_name : "";
    // The cast matters because isalnum is undefined for negative values, which the lead byte of a
    // multi-byte character can be where char is signed.
    const bool plain_first = length == 1 && (std::isalnum(static_cast<unsigned char>(utf8[0])) || utf8[0] == '.');
    // In these two fonts a text counts as a symbol if it has a non-ASCII character or is a single
    // character other than a letter, digit or '.'. "A" does not set the flag, "±" does. The flag
    // is not cleared here, so it also affects the texts that follow.
    if ((fn == "SYM2.font" || fn == "SYM1.font") && (bytes != length || (length == 1 && !plain_first)))
      layout.symbol = 1;
    // With the state back at 0, a text that merely opened the line below the frame is not stepped
    // down in section F; only state 1 does that.
    if (record->dim_type == 10 && below && layout.gdt_state == 2) layout.gdt_state = 0;
    if (semantic) {
      // The font is passed on by name; a name longer than the field is cut and still terminated.
      semantic->params.font_id = -2;
      std::snprintf(semantic->params.font_name, sizeof semantic->params.font_name, "%s", fn.c_str());
    }
  }
  // D. The strokes.
  CATTess2DTextPolylineList* polylines = nullptr;
  CATTess2DTextTriangleList* triangles = nullptr;
  if (font) {
    font->Tessellate(0, count, text, attributes, &bounding, polylines, triangles);
    const bool empty = blank(text, count);
    if (!polylines && !empty) {
      // No list for a text that is not blank: the drawn form is fetched and tried instead.
      // GetDrawn may replace count, text, font and attributes, and font is tested again as it can
      // change. x, y, h and utf8 keep the values read first.
      geometric.GetDrawn(count, text, font, attributes, bounding);
      if (font) font->Tessellate(0, count, text, attributes, &bounding, polylines, triangles);
    } else if (polylines && polylines->polyline_count == 0 && !empty) {
      const char* font_name = "";
      const char* path = "";
      const char* set = "";
      int pitch = 0, font_box[5] = {0, 0, 0, 0, 0}, f = 0;
      font->Get(font_name, path, f, pitch, set, font_box);
      // An empty result is accepted only for SICH.font with blank-like characters, which have
      // nothing to stroke. Otherwise both lists are released before the retry, because Tessellate
      // overwrites the pointers.
      if (std::string(font_name ? font_name : "") != "SICH.font" || !only_blanks(text, count)) {
        delete polylines;
        polylines = nullptr;
        delete triangles;
        triangles = nullptr;
        geometric.GetDrawn(count, text, font, attributes, bounding);
        if (font) font->Tessellate(0, count, text, attributes, &bounding, polylines, triangles);
      }
    }
  }
  // Both lists belong to this function. The triangles are not used for strokes; filling asks for
  // its own list at the end.
  delete triangles;
  std::unique_ptr<CATTess2DTextPolylineList> strokes(polylines);
  // Without strokes the text takes no line: only previous_x moves on, and the offset, line number
  // and previous extents stay as they were.
  if (!strokes) {
    if (font) log_error("Error: Reading GeomTextPolylineList: %s\n", utf8.c_str());
    layout.previous_x = x;
    return;
  }
  // Taken before any offset is applied; the layout rules compare this box with the frame and with
  // the previous text's equally unshifted one.
  const Stroke_box s = box_of(strokes.get());
  const float hs = std::fabs(s.y1 - s.y0), ws = s.x1 - s.x0;
  if (trace) log_info("Stroke Min x,y %g,%g  Max x,y %g,%g  \n", s.x0, s.y0, s.x1, s.y1);
  const float cx = level.centre[0], cy = level.centre[1];
  const float rx0 = level.rep_box[0], rx1 = level.rep_box[1], ry0 = level.rep_box[2], ry1 = level.rep_box[3];
  const bool noa_or_text = name == "NOA" || name == "Text";
  // E. The placement.
  const auto justify = [&] {
    // Unless centred or right-justified, the text is inset by 2% of its width. In a rep box from 0
    // to 100, strokes from 0 to 20 get dx 0.4 by default, 50 - 10 = 40 for 'c' and 100 - 20 = 80
    // for 'r'.
    layout.dx = 0.02f * ws;
    if (walk.horiz_just == 'c') {
      layout.placed = 1;
      layout.dx = (rx1 - rx0) / 2 - ws / 2;
      if (trace) log_info("Adjust x,y center %g,%g\n", layout.dx, layout.dy);
    } else if (walk.horiz_just == 'r') {
      layout.placed = 1;
      layout.dx = rx1 - s.x1;
      if (trace) log_info("Adjust x,y right %g,%g\n", layout.dx, layout.dy);
    }
  };
  if (!layout.placed && !layout.symbol && name != "Datum Target") {
    layout.placed = 1;
    const bool outside = s.x1 < rx0 || s.x0 > rx1 || s.y1 < ry0 || s.y0 > ry1;
    // A lone primitive, or a text whose strokes lie wholly outside the rep's box, is centred on
    // the rep. The size test keeps texts with practically no strokes out of the second case.
    if (n == 1 || (outside && std::fabs(ws) > 1e-4f && hs > 1e-4f)) {
      layout.dx = cx - ws / 2;
      layout.dy = cy - hs / 2;
      if (trace) log_info("Adjust x,y %g,%g\n", layout.dx, layout.dy);
    } else if (noa_or_text) {
      justify();
    }
  } else if (layout.placed && layout.symbol && name != "Roughness") {
    // A symbol outside a roughness rep drops the offset of the earlier texts and stays at its own
    // coordinates unless a later rule places it again.
    layout.dx = 0;
    layout.placed = 0;
  } else if (noa_or_text) {
    // Half the free height of the frame centres the text: a frame 10 high and strokes 6 high add
    // 2. The amount is added to dy, so with several note lines it builds on the offset already
    // reached.
    if (name == "NOA" && (i == 0 || layout.noa_lines > 1) && layout.frame_sign == 1)
      layout.dy += (std::fabs(layout.frame_height) - hs) / 2;
    justify();
  }
  // Two points are the least needed, as frame[1] and frame[3] are read below.
  const bool has_frame = layout.frame.size() >= 4;
  if (layout.nline == 0 && has_frame && std::fabs(layout.dy) < 1e-4f && i > 0) {
    // A margin of 5% at both ends lets strokes slightly overlap a frame edge and still count as
    // outside: strokes from 0 to 10 are tested as 0.5 to 9.5.
    const float m = 0.05f * (s.y1 - s.y0), lo = s.y0 + m, hi = s.y1 - m;
    const float y0 = layout.frame[1], y1 = layout.frame[3];
    if ((lo >= y0 && lo >= y1) || (y0 >= hi && y1 >= hi)) {
      if (trace) log_info("Upper line adjustment\n");
      if (layout.placed) {
        // dy is stored but placed is cleared, so the strokes are moved by it only if a rule below
        // or a later text sets placed again.
        layout.dy = y0;
        layout.placed = 0;
      }
    } else if ((s.y0 >= y0 || y1 >= s.y1) && 2 * (s.y1 - s.y0) > layout.frame_height) {
      if (trace) log_info("Overlap line adjustment\n");
      if (layout.placed) {
        layout.dy = y0;
        layout.placed = 0;
        // Strokes that cross y = 0 have a part below it; subtracting s.y0 puts their lowest point
        // on the frame's y0.
        if (s.y0 < 0 && 0 < s.y1) layout.dy = y0 - s.y0;
      }
    }
  }
  // A text anchored left of the previous one starts a new line and therefore uses the layout
  // offset again.
  if (i > 0 && layout.previous_x > x) layout.placed = 1;
  const Stroked_cells* cells = level.parent_cells;
  if (name == "NOA" && layout.frame_kind == -1) {
    // Without a frame, each further note line goes down by its own stroke height.
    if (layout.nline > 0) layout.dy -= hs;
    layout.placed = 1;
  } else if (frame_text && layout.frame_kind == -1 && gdt && cells && !cells->row_y.empty()) {
    // F. A frame's cell and row.
    const std::vector<float>& rows = cells->row_y;
    const auto row_y = [&](int r) {
      // Row k lies between row_y(k) and row_y(k + 1). An index outside the table reads as 0
      // instead of running past the vector.
      return r >= 0 && r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)] : 0.0f;
    };
    const float spacing = attributes.spacing_factor, a = static_cast<float>(gdt->above_lines);
    const float cell = static_cast<float>(layout.gdi_cell);
    const bool above = level.child == 3 && gdt->above_lines > 0;
    const int k = level.row;
    layout.placed = 1;
    // Texts above or below the frame start at the cell offset, the others are centred on it by the
    // width of all texts together: offset 20 and texts from 0 to 6 give 17.
    layout.dx = above || below ? level.cell_offset
                               : level.cell_offset - (layout.all_texts[1].x - layout.all_texts[0].x) / 2;
    // The texts' height so far (0 before any).
    const float ty = layout.text_y[0] <= layout.text_y[1] ? layout.text_y[1] - layout.text_y[0] : 0.0f;
    if (i == 0) {
      // A text with practically no strokes still needs a line's height, so the nominal text height
      // stands in.
      float th = hs < 1e-4f ? h : hs;
      if (above) {
        if (format == 0) th += 2;
        int l = 0;
        // Counts the rows directly after row k that have the same symbol. With symbols A, A, B and
        // k = 0, l becomes 1, and the text is raised by one line more.
        for (int r = k + 1; r < gdt->rows && gdt->row_symbol[static_cast<std::size_t>(r)] ==
                                                 gdt->row_symbol[static_cast<std::size_t>(k)];
             ++r)
          ++l;
        // With a usable cell height the text goes a cells above the middle of row 0: bounds 10 and
        // 0, a 2 and cell 5 give 5 + 10 = 15. Otherwise the height is stacked: spacing 0.5, th 4,
        // a 2 and l 1 give 1.5 * 4 * 3 + 3 * 0.5 = 19.5.
        layout.dy = cell > 0 && cell > th ? (row_y(0) + row_y(1)) / 2 + a * cell
                                          : (spacing + 1) * th * (a + l) + (l + 2) * spacing;
        if (s.y0 < 0 && 0 < s.y1) layout.dy -= s.y0;
      } else if (below) {
        // row_y(gdt->rows) is the far bound of the last row; the text goes one line step beyond
        // it.
        layout.dy = row_y(gdt->rows) - (spacing + 1) * th;
      } else {
        // For a symbol the height is reduced by twice the difference to the rep box: box 5 and
        // strokes 4 give 2, so it starts 1 below the row's middle instead of 2.
        if (layout.symbol) th -= 2 * (std::fabs(ry1 - ry0) - th);
        layout.dy = (row_y(k) + row_y(k + 1)) / 2 - th / 2;
      }
    } else {
      const float px0 = layout.previous_strokes[0], px1 = layout.previous_strokes[1];
      const bool sym = layout.symbol != 0;
      if (above) {
        // A new line starts when the text begins left of the previous strokes' right edge, when
        // both are at x 0, or when the previous text had no width. Empty texts have their own
        // cases, and a symbol suppresses the last three conditions.
        const bool new_line = (count > 0 && px1 > s.x0 && px1 > 1e-4f) ||
                              (count > 0 && s.x0 < 1e-4f && x < 1e-4f && px1 < 1e-4f) ||
                              (count == 0 && s.x0 < 1e-4f && x > 1e-4f && px1 > x && px1 > 1e-4f && !sym) ||
                              (count == 0 && s.x0 < 1e-4f && x < 1e-4f && !sym) ||
                              (std::fabs(px1 - px0) < 1e-4f && !sym);
        if (new_line) {
          const float th = hs + (format == 0 ? 2 : 0);
          // An empty text has no height of its own, so the step is then taken from the height of
          // the texts so far.
          layout.dy -= cell > 0 && cell > th ? cell : (spacing + 1) * (count == 0 ? ty : th);
        }
      } else if (level.child == 3 && gdt->above_lines == 0 && !sym) {
        // The first text's offset was worked out from its own height, so each later one is centred
        // in the row again with its own.
        layout.dy = (row_y(k) + row_y(k + 1)) / 2 - hs / 2;
      }
      if (below && layout.gdt_state != 0) {
        if (cell > 0 && cell > hs) {
          layout.dy -= cell;
          log_info("prev_height 13a %g\n", cell);
        } else {
          layout.dy -= (spacing + 1) * (count == 0 ? ty : hs);
        }
      }
    }
  } else if (level.child > 2 && layout.frame_kind == -1 && record->dim_type == 14 && i == 0 && walk.fields) {
    // G. A roughness field.
    const std::vector<const CAT2DGeometricTextGP*> all = texts_of(state);
    CATMathPoint2Df last_box[4];
    all.back()->GetBoundingBox(last_box);
    std::string joined;
    for (const CAT2DGeometricTextGP* t : all) {
      int c = 0;
      const wchar_t* w = nullptr;
      CATFont* f = nullptr;
      CAT2DGeomTextAttributes at;
      CAT2DGeomTextBounding bo;
      t->Get(c, w, f, at, bo);
      joined += utf8_of(w, c);
    }
    // The rep's place is looked up once, with its first text. Later texts reuse dx and dy as long
    // as placed stays set.
    if (roughness_place(*walk.fields, utf8, joined, n, layout.symbol != 0, h, last_box[1].x, layout.dx, layout.dy))
      layout.placed = 1;
  } else if (has_frame && !layout.placed && n > 1 && layout.nline == 0 && !noa_or_text) {
    if (trace) log_info("Center line adjustment\n");
    layout.placed = 1;
    // Moves the line to the middle of the frame by half the height the strokes leave free.
    layout.dy += (std::fabs(layout.frame_height) - hs) / 2;
  }
  // H. The strokes emitted.
  std::size_t at = 0;
  for (int p = 0; p < strokes->polyline_count && p < static_cast<int>(strokes->lengths.size()); ++p) {
    const int points = strokes->lengths[static_cast<std::size_t>(p)];
    // Stops at a polyline that would read past the vertex list; those before it have already been
    // emitted.
    if (points < 0 || at + 2 * static_cast<std::size_t>(points) > strokes->vertices.size()) break;
    float* v = strokes->vertices.data() + at;
    at += 2 * static_cast<std::size_t>(points);
    // The vertices are shifted in place, while s keeps the unshifted box that is stored for the
    // next text.
    if (layout.placed)
      for (int q = 0; q < points; ++q) v[2 * q] += layout.dx, v[2 * q + 1] += layout.dy;
    add_stroked_polyline(walk, 1, points, v, level.u, level.v, state.colour, thickness, line_type, level.depth + 1,
                         render_text);
  }
  // Must come before nline moves on, so that the strokes just added get the line of this text.
  state.index_new(record, layout.nline);
  if (trace) log_info("Ngraphics %d u %g v %g nline %d\n", record->ngraphics, level.u, level.v, layout.nline);
  if (layout.placed) {
    ++layout.run;
    layout.last_chars = count;
    // Steps ahead on the assumption that the next text starts a new line; section C takes it back
    // if it does not.
    ++layout.nline;
  } else if (layout.nline > 1 && i >= n - 2 && layout.symbol) {
    // An unplaced symbol among the rep's last two primitives also takes a line once more than one
    // has been counted.
    ++layout.nline;
  }
  layout.previous_strokes[0] = s.x0, layout.previous_strokes[1] = s.x1;
  layout.text_y[0] = std::min(layout.text_y[0], s.y0);
  layout.text_y[1] = std::max(layout.text_y[1], s.y1);
  if (walk.options.fill_text && format == 1 && font) {
    CATTess2DTextPolylineList* none = nullptr;
    CATTess2DTextTriangleList* filled = nullptr;
    // The first argument 1 asks for filled triangles instead of polylines. Any polyline list
    // returned as well is deleted, since the strokes are already emitted.
    font->Tessellate(1, count, text, attributes, nullptr, none, filled);
    delete none;
    std::unique_ptr<CATTess2DTextTriangleList> list(filled);
    if (!list) {
      log_error("Error: While Reading GeomTextTriPrimitiveList: %s\n", utf8.c_str());
    } else {
      // The strokes had the offset added to their vertices; the facets are still unshifted, so it
      // goes into their origin to make both coincide.
      add_text_facets(walk, level.u + (layout.placed ? layout.dx : 0), level.v + (layout.placed ? layout.dy : 0),
                      state.colour, *list);
      // Once a text has been placed nline is one ahead, so the facets take the line before it.
      state.index_new(record, layout.run > 0 ? layout.nline - 1 : 0);
    }
  }
  layout.previous_x = x;
}

// Turns a font's triangle list into one flat faceted solid at (u, v), enters it through
// stroked_enter_solid and, if a macro is being written, repeats it there. The list is only read
// and stays the caller's.
void add_text_facets(Stroked_walk& walk, float u, float v, int colour, const CATTess2DTextTriangleList& list) {
  const bool trace = walk.options.trace();
  if (trace) {
    log_info("Tess2DText PrimitiveAllocatedCount       %d\n", list.primitive_allocated_count);
    log_info("           IndexAllocatedCount           %d\n", list.index_allocated_count);
    log_info("           VertexAllocatedCount          %d\n", list.vertex_allocated_count);
    log_info("           PrimitiveCount                %d\n", list.primitive_count);
    log_info("           IndexCount                    %d\n", list.index_count);
    log_info("           VertexCount                   %d\n", list.vertex_count);
  }
  // The stated counts are limited to what the arrays hold, at two floats a vertex, so the loops
  // below cannot run past them.
  const int vertices = std::min(list.vertex_count, static_cast<int>(list.vertices.size() / 2));
  const int primitives = std::min({list.primitive_count, static_cast<int>(list.types.size()),
                                   static_cast<int>(list.counts.size())});
  if (primitives <= 0 || vertices <= 0) {
    if (trace) log_info("Info: No FSOL data\n");
    return;
  }
  // The facets' vertex triples (0-based), primitive by primitive.
  std::vector<int> triples;
  std::size_t at = 0;
  for (int p = 0; p < primitives; ++p) {
    const int type = list.types[static_cast<std::size_t>(p)], count = list.counts[static_cast<std::size_t>(p)];
    // A primitive that overruns the index list ends the reading; the triples collected before it
    // are kept.
    if (count < 0 || at + static_cast<std::size_t>(count) > list.indices.size()) break;
    const int* idx = list.indices.data() + at;
    at += static_cast<std::size_t>(count);
    // Type 4 takes separate triples, type 5 each run of three neighbours, type 6 a fan around the
    // first index. Indices 1, 2, 3, 4 give (0,1,2) for type 4, (0,1,2) and (1,2,3) for type 5, and
    // (0,1,2) and (0,2,3) for type 6. Other types add nothing.
    if (type == 4)
      for (int l = 0; l + 2 < count; l += 3) triples.insert(triples.end(), {idx[l] - 1, idx[l + 1] - 1, idx[l + 2] - 1});
    else if (type == 5)
      for (int l = 0; l + 2 < count; ++l) triples.insert(triples.end(), {idx[l] - 1, idx[l + 1] - 1, idx[l + 2] - 1});
    else if (type == 6)
      for (int l = 1; l + 1 < count; ++l) triples.insert(triples.end(), {idx[0] - 1, idx[l] - 1, idx[l + 1] - 1});
  }
  // One index out of range drops the whole fill, before anything is allocated. An index of 0 in
  // the list has become -1 and fails here too.
  for (int index : triples)
    if (index < 0 || index >= vertices) return;
  const int facets = static_cast<int>(triples.size() / 3);
  if (facets < 1) return;
  FCETSOL* solid = create_fsol(CREATE_FSOL_FULL, vertices, facets);
  if (!solid || !solid->points || !solid->facets) {
    // The solid can exist without its arrays, so it is released even when only a part of it could
    // be created.
    free_fsol(&solid);
    return;
  }
  for (int j = 0; j < vertices; ++j) {
    solid->points[j][0] = u + list.vertices[2 * static_cast<std::size_t>(j)];
    solid->points[j][1] = v + list.vertices[2 * static_cast<std::size_t>(j) + 1];
    solid->points[j][2] = 0;
  }
  for (int k = 0; k < facets; ++k)
    if (!stroked_facet(solid->facets[k], triples[3 * k], triples[3 * k + 1], triples[3 * k + 2], colour)) {
      free_fsol(&solid);
      return;
    }
  const int id = stroked_enter_solid(walk, solid, render_text, colour);
  if (id < 0 || !walk.macro) return;
  const int set = id;
  walk.macro->text("");
  walk.macro->open_set(set, set - 1, "BagRep " + std::to_string(set - 1) + "." + std::to_string(walk.record->ngraphics));
  // The points already include u and v, so the macro gets final coordinates.
  for (int j = 0; j < vertices; ++j) walk.macro->vertex(set, id, j, solid->points[j][0], solid->points[j][1]);
  for (int k = 0; k < facets; ++k) walk.macro->facet(set, id, k, triples[3 * k], triples[3 * k + 1], triples[3 * k + 2]);
}
