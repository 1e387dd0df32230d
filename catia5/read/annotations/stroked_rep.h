#pragma once
// The stroked form of a 3D annotation: the tree of visualisation
// representations the annotation shows, walked with its matrices, its 2D
// primitives turned into the graphics items (lines, arcs, facetted solids)
// of one rendered DIMENSION2 drawn as CATIA V5 draws it, and, under the
// annotation debug bit, a CATIA V5 macro that redraws the strokes.
//
// The entry is RD_annotation_rep_CATIA5 (fdt_reader.h); the walk of one
// representation is RD_graphic_rep_CATIA5, the conversion of one custom
// representation's primitives stroke_custom_rep.  Arrow and symbol
// primitives go through stroke_symbol_primitive (stroked_symbols.cpp),
// geometric texts through stroke_text_primitive (stroked_texts.cpp); both
// share the custom representation's state.

#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/facet_solids.h"
#include "gco/records/dimension2.h"
#include "platform/caa/visualisation/caa_font.h"
#include "platform/caa/visualisation/caa_rep.h"

class catia5_read_args;

// The annotation macro of one annotation: a VBScript that redraws its
// strokes, kept while the annotation is walked and written at the end into
// the run's temporary folder as "Macro_text_<gco id>.catvbs", the gco id
// the annotation's entity gets.  The file is opened only as the running
// user's own regular file (emptied); a name that is not such a file is
// refused, named once a run, and nothing is written.
class Stroked_macro {
 public:
  Stroked_macro() = default;
  Stroked_macro(const Stroked_macro&) = delete;
  Stroked_macro& operator=(const Stroked_macro&) = delete;
  // Starts the macro with its frame.
  void begin();
  // The closing lines, then the file of the gco id: whether it was
  // written (nothing when not begun).
  bool finish(int gco_id);
  bool is_open() const { return open_; }
  // The file's name for a gco id.
  static std::string path_for(int gco_id);
  // A set b opened under the set of depth d, named by the text.
  void open_set(int b, int d, const std::string& name);
  // Line item n from (x0, y0) to (x1, y1) in set b.
  void line(int b, int n, double x0, double y0, double x1, double y1);
  // A circle of centre (x, y) from start to end (degrees) in set b.
  void arc(int b, double x, double y, double radius, double start, double end);
  // Outline point m of a polygon not drawn, in set b.
  void point(int b, int m, double x, double y);
  // Vertex j of the facetted solid of gco id g, in set s.
  void vertex(int s, int g, int j, double x, double y);
  // The three sides of facet k (vertices p0, p1, p2) of solid g in set s.
  void facet(int s, int g, int k, int p0, int p1, int p2);
  // Any other text, one line.
  void text(const std::string& line);

 private:
  void point_lines(int b, const std::string& name, double x, double y);
  void side(int s, const std::string& from, const std::string& to, const std::string& name);
  std::string lines_;
  bool open_ = false;
};

// The GD&T frame's rows and cells, for a frame (dim_type 10).
struct Stroked_gdt {
  int rows = 0;
  int boxes = 0;
  int above_lines = 0;
  int below_child = -1;
  std::vector<int> row_boxes, row_symbol, row_has_value;
  // Per row the child of its first text, and one more for the text below.
  std::vector<int> row_first_child;
};

// The row tables of a frame annotation (CATIDrwGDT): its rows' symbols,
// box counts and value flags, the texts above and below, the child of each
// row's first text.
void stroked_gdt_tables(void* annotation, bool trace, Stroked_gdt& gdt);

// The read options the walk takes once.
struct Stroked_options {
  int debug = 0;
  int print_info = 0;
  int read_stroked = 0;
  int fill_arrows = 0;
  int fill_text = 0;
  int use_gdi = 0;
  bool trace() const { return (debug & 64) != 0; }
};

// What stays the same over the walk of one annotation.
struct Stroked_walk {
  std::FILE* progress = nullptr;
  catia5_read_args* args = nullptr;
  Stroked_options options;
  GCO_block_struct* block = nullptr;
  DIMENSION2* record = nullptr;
  Stroked_macro* macro = nullptr;  // null, or open under debug
  int colour = 0;
  // The box of every graphics item made: x min, x max, y min, y max.
  double box[4] = {1e9, -1e9, 1e9, -1e9};
  int first_child_only = 0;
  std::string type_name;
  const Stroked_gdt* gdt = nullptr;          // frames only
  std::vector<std::string>* fields = nullptr;  // roughness fields 1 .. 7, emptied when placed
  int global_position = 0;
  char horiz_just = 'l';
  std::string alias;  // the annotation's, for what is named as not read
  bool texts_named = false;
};

// The frame's cell x positions and row y positions, filled by the lines of
// the frame drawing (child 1 of the frame's bag).
struct Stroked_cells {
  std::vector<float> cell_x, row_y;
};

// One representation's place in the walk.
struct Stroked_level {
  int child = -1;
  int parent_count = -1;
  int depth = 1;
  float u = 0, v = 0;
  float cell_offset = 0;
  int row = 0;
  Stroked_cells* parent_cells = nullptr;  // the parent level's arrays
  CAT3x3Matrix accumulated;
  // The centre and box of a 2D representation (for the text placement).
  float centre[2] = {0, 0};
  float rep_box[4] = {0, 0, 0, 0};
};

// The walk of one representation and its children (recursive).
void RD_graphic_rep_CATIA5(Stroked_walk& walk, Stroked_level level, const CATRep* rep);

// The cell offsets of a frame's children: one object over the children of
// the frame's bag.
class Stroked_cell_offsets {
 public:
  explicit Stroked_cell_offsets(const Stroked_gdt& gdt) : gdt_(gdt) {}
  // The offset of child c (`previous` the one before); `cells` the
  // frame's arrays (empty when not filled).
  float offset(int c, float previous, const Stroked_cells& cells);
  // The row index handed to child c.
  int row() const { return k_; }
  // After child c was walked.
  void after(int c, const Stroked_cells& cells);

 private:
  int symbol(int r) const;
  int first_child(int r) const;
  const Stroked_gdt& gdt_;
  int r_ = 0, k_ = 0, m_ = 1;
  float q_ = 0;
};

// ---------------------------------------------------------------- one custom representation

// The text layout state of one custom representation, shared with the
// symbol and text branches.
struct Stroked_layout {
  int placed = 0;
  float dx = 0, dy = 0;
  int nline = 0;
  int run = 0;  // placed texts in a row
  float frame_height = 0;
  int symbol_outline = 0;
  int polygon = 0;  // a polygon drew the rep's symbol
  float text_y[2] = {1e9f, -1e9f};
  // The text branch's own.
  int last_chars = 0;            // of the last placed text
  std::vector<float> frame;      // the rep's last primitive's points, a polygon's
  int frame_kind = 0;            // 1 a polygon of 4 points, -1 no polygon
  int frame_sign = 1;
  float previous_x = 0;          // the previous text's anchor x
  float previous_height = 0;
  float previous_strokes[2] = {0, 0};
  int symbol = 0;                // a text of a symbol font met
  int gdt_state = 0;
  CATMathPoint2Df reference[4], all_texts[4];  // frame texts' boxes
  int noa_lines = 1;
  int gdi_cell = -1;
  Gco_char_block2* second_text = nullptr;  // the semantic texts' item
};

// What the branches of one custom representation share.
struct Stroked_rep_state {
  const CAT2DCustomRep* rep = nullptr;
  int count = 0;        // N
  int colour = 0;       // the walk's, white for none
  int start = 0;        // ngraphics when the rep started
  int first = 0;        // ngraphics at primitive 0
  std::vector<int> line_index;  // per item from `start` on
  Stroked_layout layout;
  // Gives the items made since the last call their text line.
  void index_new(const DIMENSION2* record, int line);
};

// The primitives of one custom representation converted in order, then
// the line shift.
void stroke_custom_rep(Stroked_walk& walk, Stroked_level& level, const CAT2DCustomRep& rep);

// The symbol and text branches (primitive i of the rep): a symbol drawn
// from its position, direction, size and type as symbol items (type 3),
// filled ones as facetted solids under filled arrows; nothing when a
// polygon before it drew it.
void stroke_symbol_primitive(Stroked_walk& walk, Stroked_level& level, Stroked_rep_state& state, int i,
                             const CATGraphicPrimitive& gp, int thickness, int line_type);
void stroke_text_primitive(Stroked_walk& walk, Stroked_level& level, Stroked_rep_state& state, int i,
                           const CATGraphicPrimitive& gp, int thickness, int line_type);

// A triangle facet (vertex indices a, b, c) of the colour, facing the
// annotation plane's normal: false when out of memory.
bool stroked_facet(Facet& facet, int a, int b, int c, int colour);
// The solid entered at the block's next slot (usage 'g') with an fsol item
// of the type pointing to it (the slot's he_id the item count): its gco
// id, or -1 (the solid freed) when the item cannot be made.
int stroked_enter_solid(Stroked_walk& walk, FCETSOL* solid, int type, int colour);
// The triangles of a text in an outline font as one facetted solid placed
// at (u, v), with a render-text item (type 12) pointing to it.
void add_text_facets(Stroked_walk& walk, float u, float v, int colour, const CATTess2DTextTriangleList& triangles);

// The host's word of a symbol type ("UNKNOWN" outside 0 .. 32).
const char* stroked_symbol_word(int type);

// The line shift at the end of a rep: with nline above 1, every item from
// `start` on of text line k >= 1 (line_index[item - start]) moves down by
// k times frame_height / nline (arcs of type 4; lines and facetted solids
// of types 12 and 13).
void stroked_line_shift(DIMENSION2* record, GCO_block_struct* block, int start, const std::vector<int>& line_index,
                        int nline, float frame_height);

// ---------------------------------------------------------------- the item builders

// The GCO line font of a primitive line type.
int stroked_line_font(int line_type);
// Segments of `count` points (x, y pairs): step 1 a polyline, 2 pairs;
// offset by (u, v); a segment of at most 1e-5 in x and y is left out.
void add_stroked_polyline(Stroked_walk& walk, int step, int count, const float* points, float u, float v, int colour,
                          int thickness, int line_type, int body, int type, int sub_type = 0, int font = 0);
// One arc item (angles in radians).
void add_stroked_arc(Stroked_walk& walk, double cx, double cy, double radius, double start, double end, int colour,
                     int thickness, int line_type, int type, int body);
// A facetted solid of n points (x, y pairs, offset by (u, v)): mode 1
// triangles, 2 a strip; an FCETSOL entity in the block and a symbol item
// pointing to it.  `macro` says whether the macro lines are written.
void add_facet_solid(Stroked_walk& walk, bool macro, int depth, float u, float v, int colour, int mode, int n,
                     const float* points);
