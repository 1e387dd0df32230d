#pragma once
// Round trips of GCO blocks through a CATIA V4 model file: a block written
// by the CATIA V4 write leg (write_catia_model) and read back by the model
// read (get_cat_gco).  Each written entity is paired with the entity read
// from its element (the written slot's tg_id is the read slot's he_id) and
// compared: its kind, layer, display state, TAG, COLOUR and its geometry
// at samples.  What the write changes by design is taken before the write
// into the expectations: layers beyond 254 go to 254, a TAG is written in
// upper case (and as the counted identifier without tag names), a
// line runs from its end nearer the origin, a text becomes one text point
// per line, a colour becomes the nearest colour of the model's table, and
// an axis system is compared by its placement and handedness alone.
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;

namespace c4rt {

struct Options {
  bool mvs = false;             // a mainframe (MVS) model
  bool tag_names = true;        // "use_tag"
  bool override_colour = false; // the colour table stored
  std::string start_model;      // "startpart", empty for none
  bool drafts = false;          // "draft" and "draw_lines": drawings written and read as drafts
  bool draw_2d_lines = false;   // with drafts "draw_2d_lines" in place of "draw_lines"
  int draw_symbols = 0;         // with drafts the symbol mode ("draw_symbols" 1, "draw_symbol_texts" 2)
  bool nurbs = false;           // "nurbs"
  double surfopt = 0;           // "surfopt" with its tolerance; 0 none
  bool shade_surf = false;      // "shade_surf": surfaces shaded
  bool create_edge_curves = false;  // "create_edge_curves": face edge curves as elements
  double shape_tolerance = 1e-9;  // curves: largest distance between the shapes
  bool prepared = true;  // false: the block written without the write leg's preparation
};

// What one written slot should read back as.
struct Expectation {
  int slot = -1;
  int type = 0;           // written entity type
  int layer = 0;
  bool shown = true;
  std::string tag;        // the TAG read back; empty: the counted identifier
  int colour = -1;        // the packed RGB read back; -1 not compared
  std::vector<double> samples;  // model points, three values each
  bool unordered = false;       // the samples may come back in reverse order
  double handedness = 0;        // axis systems: sign of the determinant
  double shape_tolerance = 0;   // curves: compared by shape (each curve's samples on the other)
  bool polyline = false;        // a string whose last section is a polyline: read back as a curve
};

// The expectations of every slot the write leg should write: the model
// entities of the kinds it writes.  `colour` per slot may be set by the
// caller afterwards.
std::vector<Expectation> expectations(const GCO_block_struct& block, const Options& options);

// Writes the block to the model file at `path` with the options (the run
// settings of the writer are set for the call and reset after it) and
// reads the model back into `read`, hidden elements and rational B-spline
// elements (the NCU and NSU masks) included.  The write
// leg's result; -100 when the model cannot be read.
int write_and_read(GCO_block_struct& block, const std::string& path, const Options& options,
                   GCO_block_struct& read, const std::string& title = "ROUND TRIP");

// Reads the model file at `path` as write_and_read does (hidden elements
// included; drafts read as drafts when asked): get_cat_gco's result, or -1
// when the file does not open.
int read_back(const std::string& path, GCO_block_struct& read, bool drafts = false);

// The differences between the expectations and the read block, paired by
// the written slots' tg_id and the read slots' he_id; empty when equal.
// Samples are compared to `tolerance` times (1 + their size).
std::vector<std::string> compare(const std::vector<Expectation>& expected, const GCO_block_struct& written,
                                 const GCO_block_struct& read, double tolerance = 1e-12);

// What a written DITTO or GROUP should read back as: a DITTO of the
// placement (a group: scale 1, identity) with the ditto TAG (empty: the
// counted "*DIT" identifier), placing a DETAIL with the detail TAG (empty:
// the generated "DET" identifier) whose members come from the elements of
// the written members.
struct Structure_expectation {
  int slot = -1;
  double scale = 1;
  double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::string ditto_tag;
  std::string detail_tag;
  std::vector<int> members;  // written slots
};
std::vector<std::string> compare_structure(const std::vector<Structure_expectation>& expected,
                                           const GCO_block_struct& written, const GCO_block_struct& read,
                                           double tolerance = 1e-12);

// The samples of an entity (as expectations takes them).
std::vector<double> entity_samples(const HEntity_definition& slot);
// The largest distance of the samples (three values each) of one curve
// from the other curve.
double curve_deviation(const std::vector<double>& samples, PCURVE* other);
// Shown as a model read marks it: `visible` not 'n' and no display row for
// all views with the font 0.
bool shown_as_read(const HEntity_definition& slot);

}  // namespace c4rt
