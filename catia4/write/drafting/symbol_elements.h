#pragma once
// The drafting symbols of the CATIA V4 writer: a symbol geometry list of
// compact items (points, lines, arcs, arrows, texts), the symbol
// definition that holds it with its centre and radius, and one instance of
// it placed in the current view; cross-hatchings, dimensions and the
// entities of a symbol name written as symbols.
//
// An item: u16 its length in 8-byte units (header included), u8 type, u8
// subtype (terminator code + 10 for arrows), u8 layer, u8 colour code
// (colour + 127, 128 for colour 0), u8 thickness, u8 (line type - 1) x 16
// (a point: point type x 16); then its reals in the output form.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

using Symbol_list = std::vector<unsigned char>;

// How an item is drawn.
struct Item_style {
  int thickness = 2;
  int line_type = 1;
  int layer = 0;
  int colour = 0;
};

// Each appends one item: 0, or TEXT_ELEMENT_FAILED (1994) for a value the
// model form cannot hold (the list then stays as it was).
// A point (type 80) with the point type.
int add_point_item(double x, double y, int point_type, int layer, int colour, Symbol_list& list);
// A line (81) in its normal form seen from the current view's origin.
int add_line_item(const double start[2], bool start_limited, const double end[2], bool end_limited,
                  const Item_style& style, Symbol_list& list);
// An arc (82), its angles in degrees.
int add_arc_item(double cx, double cy, double radius, double start, double end, const Item_style& style,
                 Symbol_list& list);
// An arrow (100) from its tip to its tail with its size and terminator code.
int add_arrow_item(const double tip[2], const double tail[2], double size, int terminator, const Item_style& style,
                   Symbol_list& list);

// An ellipse (86) of radii a >= b, a parabola (87) of its vertex and
// focal value (the limits stored negated), a hyperbola (88) of its
// asymptote angle, their angles in degrees; a curve (89) of its polynomial
// segment list (its display counts and boxes completed here).
int add_ellipse_item(double cx, double cy, double a, double b, double rotation, double start, double end,
                     const Item_style& style, Symbol_list& list);
int add_parabola_item(double vx, double vy, double p, double rotation, double u0, double u1, const Item_style& style,
                      Symbol_list& list);
int add_hyperbola_item(double cx, double cy, double a, double asymptote, double rotation, double start, double end,
                       const Item_style& style, Symbol_list& list);
struct Curve_block_2d;
int add_curve_item(Curve_block_2d& segments, const Item_style& style, Symbol_list& list);

// The entry of a symbol definition (type 94) on the current layer, with
// the definition's entry position out.
std::vector<unsigned char> build_symbol_entry(int record_units, int& definition_entry);

// The symbol: its definition (identifier "SYM " and the symbol counter,
// the list, centre and radius; chain list 5) and its instance in the
// current view (chain list 1), in the colour.  0 with `definition` the
// definition's data position and `identifier` its name; 1002 when the
// identifier cannot be made; TEXT_ELEMENT_FAILED when a record cannot be
// written.  The symbol counter advances either way.
int create_symbol_catia(double cx, double cy, double radius, const Symbol_list& list, int colour, int& definition,
                        std::string& identifier);

// The items of an X_HATCH (its boundary lines and arcs and its hatch
// lines) with the centre (the mean of their middles) and the radius
// (largest distance from it).  The status of the last item; 0 with nothing
// to average (the centre and radius then stay as given).
int xhatch_to_symbol_geometry(GCO_block_struct& block, int gco_id, double& cx, double& cy, double& radius,
                              Symbol_list& list);
struct DIMENSION2;
struct Gco_dim2_term_symbol;
// Graphics items of a terminator symbol added to the dimension's own
// graphics list (which keeps a null entry after its last item): k arcs
// about its position of radii diam / 2 x (k - i) / k; a cross of half size
// length / 3 (diam / 2 for a circle), turned by 45 degrees when
// `diagonal`.  The number of items added.
int add_circle_graphics(DIMENSION2& d, int k, const Gco_dim2_term_symbol& t);
int add_cross_graphics(DIMENSION2& d, bool diagonal, const Gco_dim2_term_symbol& t);

// The mean position of a dimension's text runs and the radius they reach.
struct Symbol_frame {
  double cx = 0, cy = 0, radius = 0;
  int runs = 0;
};
// The texts of a DIMENSION2 as text items: cut into runs of one font as the
// drafting texts are (sub-texts of one line and font joined unless
// VX_DONT_CONCAT_STXT is set; later runs of an absolute sub-text placed by
// the characters before them unless VX_NO_CUM_WIDTH_CALC is set), frames
// and scores without graphics as line items, those with graphics cleared
// in `flags`.  0.
int dim_text_symbol_items(GCO_block_struct& block, int gco_id, std::vector<int>& flags, double scale,
                          Symbol_frame& frame, Symbol_list& list);
// The items of a DIMENSION2: arrows and triangles as arrow items, dots,
// circles and crosses as arcs and lines added to its graphics list, its
// texts, and every graphics item no symbol, frame or score draws; the
// centre (the mean of the lines' middles, the arcs' centres and the texts'
// mean position) and the radius.  The status of the last item.
int dim_to_symbol_geometry(GCO_block_struct& block, int gco_id, double scale, double& cx, double& cy,
                           double& radius, Symbol_list& list);
// A dimension as one symbol of the current view (as a hatch below).
int wr_symbol_dimension_catia(GCO_block_struct& block, int gco_id, double scale);

// A cross-hatching as one symbol of the current view, on the item layer,
// in the entity's colour: 0, or the error of its items or of the symbol.
// A hatch with no item to place writes no symbol and is reported (result
// 100).  The slot's tg_id takes the symbol definition.
int wr_symbol_xhatch_catia(GCO_block_struct& block, int gco_id, double scale);

// The symbol name of a drawing entity ("draw_nfigs"): the first text of
// its attribute 11001, empty when it has none.
std::string symbol_name(const HEntity_definition& slot);
// The symbol of a name: every drawing entity of the realm of slot `first`
// from there on that carries the name, gathered as items (points, lines of
// a string's first section, conics, pcurves, dimensions, cross-hatchings)
// into one symbol centred in their box.  A member
// without error is consumed (its he_id made negative) and, with
// "validate", registered for the symbol's definition.  The error of the
// last member (`counter` advances when it is 0), or the symbol's; a symbol
// of no item is not written (its members stay, result 100 or the last
// error).
int wr_nfig_symbol_catia(GCO_block_struct& block, int first, const std::string& name, int& counter);
