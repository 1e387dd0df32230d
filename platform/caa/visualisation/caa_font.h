#pragma once
// The fonts of the CATIA V5 layer's geometric texts: the built-in stroke
// fonts of platform/fonts, so that a text drawn here and one stroked by
// the PMI stroking show the same glyphs.
//
// Fonts (names ours): "SSS1.font" draws the glyphs of built-in font 1,
// "SYM1.font" those of font 9 (the GD&T symbols at the letters the
// dimension texts use).  Both are stroke fonts (format 0) of variable
// pitch (1) in the character set "ISO-8859-1" of codes 32 to 127; another
// character advances as a blank.  Their box (five values): the grid (22
// units a character height), then the low x, low y, high x and high y of
// their glyphs in that grid.
//
// Tessellation: a text's strokes in its plane, one polyline per stroke of
// each glyph.  A glyph's grid point (u, v), with the pen at p heights
// from the start, lies at (p + u) h c along the base line and v h up
// from it (h the height, c the compression factor), turned by the angle
// about the anchor; the pen moves on by the glyph's width and 0.2 (a
// blank, or a code the font lacks, by c and 0.2).  The horizontal
// justification moves the text left by its width (the last pen less 0.2,
// times h c) for 3, by half of it for 2.
// Outline fonts (triangle lists, mode 1) the layer has not: refused with
// CAA_E_NO_OUTLINE.

#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/visualisation/caa_gp.h"

constexpr HRESULT CAA_E_NO_OUTLINE = -2147220956;  // no outline font: no triangle lists (ours)

// The polylines of a tessellated text: the number of polylines and of
// vertices (allocated as many as held), each polyline's vertex count, and
// the vertices (x y pairs).
struct CATTess2DTextPolylineList {
  int polyline_allocated_count = 0, vertex_allocated_count = 0;
  int polyline_count = 0, vertex_count = 0;
  std::vector<int> lengths;
  std::vector<float> vertices;
};

// The triangles of a text in an outline font (the layer makes none).
struct CATTess2DTextTriangleList {
  int primitive_allocated_count = 0, index_allocated_count = 0, vertex_allocated_count = 0;
  int primitive_count = 0, index_count = 0, vertex_count = 0;
  std::vector<int> types, counts, indices;
  std::vector<float> vertices;
};

class CATFont {
 public:
  // The font of that name, kept by the layer (never deleted by the
  // caller), or null with a CATError of CAA_E_NOT_FOUND (E_INVALIDARG for
  // a null name).
  static CATFont* Find(const char* name);
  // Its name, path ("" for a built-in font), format (0 stroke, 1 Type 1,
  // 2 undefined), pitch (0 fixed, 1 variable), character set and box.
  void Get(const char*& name, const char*& path, int& format, int& pitch, const char*& character_set,
           int box[5]) const;
  // Tessellates `count` characters of the text with the attribute set: in
  // mode 0 a new polyline list (the caller deletes it) and, when given,
  // the bounding structure of the strokes; S_OK.  Mode 1:
  // CAA_E_NO_OUTLINE; another mode, a null text or a count outside 0 to
  // 4096: E_INVALIDARG; both lists null on failure.
  HRESULT Tessellate(int mode, int count, const wchar_t* text, const CAT2DGeomTextAttributes& attributes,
                     CAT2DGeomTextBounding* bounding, CATTess2DTextPolylineList*& polylines,
                     CATTess2DTextTriangleList*& triangles) const;

  // The layer's own: the built-in font id (1 or 9) and the font's index
  // among the fonts (0 or 1), and the font of an index (null outside).
  int font_id() const { return font_id_; }
  int index() const { return index_; }
  static CATFont* of_index(int index);
  CATFont(const char* name, int font_id, int index) : name_(name), font_id_(font_id), index_(index) {}

 private:
  const char* name_;
  int font_id_;
  int index_;
};
