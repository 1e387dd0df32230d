// The stroke fonts of the CATIA V5 layer, drawn from the built-in fonts.
#include "platform/caa/visualisation/caa_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/caa/core/caa_system.h"
#include "platform/fonts/builtin_stroke_fonts.h"

namespace {

// Finds the layer's stroke fonts by name or index and turns a text into polylines in its plane.
// Tessellate and sComputeBoundingBox take the same path: usable checks the attributes, lay_out
// draws the strokes in the text's own frame, justified gives the shift along the base line, and
// place turns a point and moves it to the anchor. The fonts stand in this one array, and callers
// hold pointers into it. The third value of each must equal its place here, since of_index goes by
// it.
CATFont fonts[] = {CATFont("SSS1.font", 1, 0), CATFont("SYM1.font", 9, 1)};
constexpr int grid = 22;
constexpr int max_characters = 4096;

// A text laid out in its own frame (x along the base line from the pen's
// start, y up), before justification and turning.
struct Laid_out {
  std::vector<int> lengths;
  // The x values already carry the height and the compression factor while pen carries neither, so
  // a width taken from pen must be multiplied by both.
  std::vector<double> points;  // x y pairs
  double pen = 0;              // in heights, after the last glyph
};

Laid_out lay_out(int font_id, const wchar_t* text, int count, double h, double c) {
  Laid_out out;
  float pen = 0;
  for (int i = 0; i < count; ++i) {
    const int code = static_cast<int>(text[i]);
    const int entry = builtin_glyph_entry(font_id, code);
    // A code without a glyph adds no stroke. With c 0.5 it moves the pen by 0.7, which is 0.35
    // heights once x is scaled by c.
    if (entry < 0) {
      pen += static_cast<float>(c) + 0.2f;
      continue;
    }
    // Point numbers counted from the glyph's own first point, each stroke lying between two
    // neighbours: 0, 2, 5 would give two strokes, points 0 to 1 and 2 to 4, of lengths 2 and 3.
    const int* ends = builtin_font_indices + builtin_index_start[entry];
    const int nends = builtin_index_start[entry + 1] - builtin_index_start[entry];
    const double* values = builtin_font_points + builtin_point_start[entry];
    const int nvalues = builtin_point_start[entry + 1] - builtin_point_start[entry];
    double largest = 0;
    for (int s = 1; s < nends; ++s) {
      out.lengths.push_back(ends[s] - ends[s - 1]);
      for (int k = ends[s - 1]; k < ends[s]; ++k) {
        const double u = values[2 * k], v = values[2 * k + 1];
        out.points.push_back((pen + u) * h * c);
        out.points.push_back(v * h);
      }
    }
    for (int k = 0; k + 1 < nvalues; k += 2) largest = std::max(largest, values[k]);
    // Only an entry that starts a block of BUILTIN_FONT_GLYPHS and has no points moves the pen as
    // a blank; another empty one has a largest of 0 and moves it by 0.2 alone.
    if (nvalues == 0 && entry % BUILTIN_FONT_GLYPHS == 0)
      pen += static_cast<float>(c) + 0.2f;
    else
      pen += static_cast<float>(largest) + 0.2f;
  }
  out.pen = pen;
  return out;
}

// The shift of justification along the base line.
double justified(const CAT2DGeomTextAttributes& a, const Laid_out& l) {
  // Takes off the gap after the last glyph; the test keeps an empty text (pen 0) from a negative
  // width. With pen 1.9, height 10 and factor 0.5 the width is 8.5, so the shift is -8.5 for 3 and
  // -4.25 for 2.
  const double width = l.pen > 0.2 ? (l.pen - 0.2) * a.height * a.compression_factor : 0.0;
  if (a.horizontal_justification == 3) return -width;
  if (a.horizontal_justification == 2) return -width / 2;
  return 0;
}

struct Placed {
  double x, y;
};
// Turns first and moves second, so that the turn is about the anchor: at an angle of pi/2 the
// point (2, 0) lands 2 above it.
Placed place(const CAT2DGeomTextAttributes& a, double x, double y) {
  const double c = std::cos(a.angle), s = std::sin(a.angle);
  return {a.anchor_x + x * c - y * s, a.anchor_y + x * s + y * c};
}

bool usable(const CAT2DGeomTextAttributes& a) {
  // An infinite height or factor would pass the test against 0 below, so finiteness is tested
  // apart.
  const float values[] = {a.anchor_x, a.anchor_y, a.height, a.angle, a.compression_factor};
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return a.height > 0 && a.compression_factor > 0;
}

}  // namespace

CATFont* CATFont::Find(const char* name) {
  if (!name) {
    caa_fail(E_INVALIDARG, "CATFont::Find", "a null name");
    return nullptr;
  }
  for (CATFont& f : fonts)
    if (std::strcmp(f.name_, name) == 0) return &f;
  caa_fail(CAA_E_NOT_FOUND, "CATFont::Find", std::string("no font ") + name);
  return nullptr;
}

CATFont* CATFont::of_index(int index) {
  return index >= 0 && index < static_cast<int>(std::size(fonts)) ? &fonts[index] : nullptr;
}

void CATFont::Get(const char*& name, const char*& path, int& format, int& pitch, const char*& character_set,
                  int box[5]) const {
  name = name_;
  path = "";
  format = 0;
  pitch = 1;
  character_set = "ISO-8859-1";
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  for (int code = 32; code < 128; ++code) {
    const int entry = builtin_glyph_entry(font_id_, code);
    // The parity of k tells x from y, which needs each glyph's points to start at an even place in
    // the table.
    for (int k = builtin_point_start[entry]; k < builtin_point_start[entry + 1]; ++k) {
      lo[k % 2] = std::min(lo[k % 2], builtin_font_points[k]);
      hi[k % 2] = std::max(hi[k % 2], builtin_font_points[k]);
    }
  }
  if (box) {
    box[0] = grid;
    // Rounds to the nearest grid unit, halves upwards for negative values too: -0.25 times 22 is
    // -5.5 and gives -5.
    box[1] = static_cast<int>(std::floor(lo[0] * grid + 0.5));
    box[2] = static_cast<int>(std::floor(lo[1] * grid + 0.5));
    box[3] = static_cast<int>(std::floor(hi[0] * grid + 0.5));
    box[4] = static_cast<int>(std::floor(hi[1] * grid + 0.5));
  }
}

HRESULT CATFont::Tessellate(int mode, int count, const wchar_t* text, const CAT2DGeomTextAttributes& attributes,
                            CAT2DGeomTextBounding* bounding, CATTess2DTextPolylineList*& polylines,
                            CATTess2DTextTriangleList*& triangles) const {
  static const char* const routine = "CATFont::Tessellate";
  polylines = nullptr;
  triangles = nullptr;
  if (const HRESULT rc = caa_fault_check(routine); rc != 0) return caa_fail(rc, routine, "fault");
  if (mode == 1) return caa_fail(CAA_E_NO_OUTLINE, routine, std::string(name_) + " is a stroke font: no triangles");
  if (mode != 0) return caa_fail(E_INVALIDARG, routine, "a mode other than 0 and 1");
  if (!text || count < 0 || count > max_characters) return caa_fail(E_INVALIDARG, routine, "a null text or a bad count");
  if (!usable(attributes)) return caa_fail(E_INVALIDARG, routine, "a height, factor or position out of range");
  const Laid_out l = lay_out(font_id_, text, count, attributes.height, attributes.compression_factor);
  const double dx = justified(attributes, l);
  // Made only after the last check, so no failing return has a list to free; it passes to the
  // caller at the end.
  auto* list = new CATTess2DTextPolylineList;
  list->lengths = l.lengths;
  list->polyline_count = list->polyline_allocated_count = static_cast<int>(l.lengths.size());
  list->vertex_count = list->vertex_allocated_count = static_cast<int>(l.points.size() / 2);
  list->vertices.reserve(l.points.size());
  for (std::size_t k = 0; k + 1 < l.points.size(); k += 2) {
    const Placed p = place(attributes, l.points[k] + dx, l.points[k + 1]);
    list->vertices.push_back(static_cast<float>(p.x));
    list->vertices.push_back(static_cast<float>(p.y));
  }
  if (bounding) {
    CAT2DGeomTextBounding b;
    CAT2DBoundingBox box;
    for (std::size_t k = 0; k + 1 < list->vertices.size(); k += 2) box.Add(list->vertices[k], list->vertices[k + 1]);
    // A text of blanks has no vertex; the anchor then stands in, so that the centre and the cap
    // box are defined.
    if (box.IsEmpty()) box.Add(attributes.anchor_x, attributes.anchor_y);
    CATMathPoint2Df centre;
    box.GetCenter(centre);
    b.center[0] = centre.x;
    b.center[1] = centre.y;
    const double width = l.pen > 0.2 ? (l.pen - 0.2) * attributes.height * attributes.compression_factor : 0.0;
    const Placed start = place(attributes, dx, 0), end = place(attributes, dx + width, 0);
    // The two ends of the base line, x values first and then y values; hanging below holds the
    // same two points as x y pairs.
    b.base_box[0] = static_cast<float>(start.x);
    b.base_box[1] = static_cast<float>(end.x);
    b.base_box[2] = static_cast<float>(start.y);
    b.base_box[3] = static_cast<float>(end.y);
    box.GetParameters(b.cap_box[0], b.cap_box[1], b.cap_box[2], b.cap_box[3]);
    b.hanging[0] = b.base_box[0];
    b.hanging[1] = b.base_box[2];
    b.hanging[2] = b.base_box[1];
    b.hanging[3] = b.base_box[3];
    b.angle = attributes.angle;
    b.width = static_cast<float>(width);
    b.up = attributes.height;
    *bounding = b;
  }
  polylines = list;
  return S_OK;
}

// The box corners of a text drawn with a font (used by the text
// primitive): its strokes' box in its own turned frame.
HRESULT CAT2DGeometricTextGP::sComputeBoundingBox(const wchar_t* text, int count, CATFont* font,
                                                  const CAT2DGeomTextAttributes& a, CATMathPoint2Df corners[4]) {
  static const char* const routine = "CAT2DGeometricTextGP::sComputeBoundingBox";
  if (!text || !font || !corners || count < 0 || count > max_characters)
    return caa_fail(E_INVALIDARG, routine, "a null text, font or result");
  if (!usable(a)) return caa_fail(E_INVALIDARG, routine, "a height, factor or position out of range");
  const Laid_out l = lay_out(font->font_id(), text, count, a.height, a.compression_factor);
  const double dx = justified(a, l);
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  for (std::size_t k = 0; k + 1 < l.points.size(); k += 2) {
    const double x = l.points[k] + dx, y = l.points[k + 1];
    // The first point replaces the zeros, so the origin is not forced into the box. A text without
    // strokes keeps them, and all four corners fall on the anchor.
    if (k == 0) lo[0] = hi[0] = x, lo[1] = hi[1] = y;
    lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
    lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
  }
  // Anticlockwise from the low corner in the text's frame; they are turned only afterwards, so the
  // box leans with the text.
  const double xs[4] = {lo[0], hi[0], hi[0], lo[0]}, ys[4] = {lo[1], lo[1], hi[1], hi[1]};
  for (int i = 0; i < 4; ++i) {
    const Placed p = place(a, xs[i], ys[i]);
    corners[i] = CATMathPoint2Df(static_cast<float>(p.x), static_cast<float>(p.y));
  }
  return S_OK;
}
