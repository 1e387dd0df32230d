#pragma once
// GCO -> NX -> GCO round trips of the tests: a .gco file through the run of
// the GCO to NX program (gcv_re100's legs: the .gco read, the NX write leg)
// into a part, and the part through the run of the NX to GCO program
// (re100_gcv's legs: the part read, the PMI pass, the .gco write) into a
// second .gco file, both in this process with the keywords a user gives;
// then the two blocks compared entity by entity.
//
//   nxtrip::Trip first;
//   ASSERT_EQ(nxtrip::run_trip(sample, folder, nxtrip::reads_everything(), first), 0);
//   nxtrip::Comparison c = nxtrip::compare(first, nxtrip::drafting_kinds(), allowed);
//   for (const nxtrip::Difference& d : c.unexplained) ADD_FAILURE() << nxtrip::describe(d);
//
// Entities are paired through the NX object each became: the write leg's
// tag of a slot (its tg_id) is ranked in the written part's creation order
// just before the leg closes it, the read runs in the session that holds
// the part (the "internal" keyword: the session and the part stay) and the
// read slot's source id (he_id, the object's tag) is ranked in the same
// order.  A written slot pairs with the first read slot of its object (the
// first of its own kind when there are several).  A writer that makes
// several objects of one slot (a long text as several notes, the points a
// dimension stands on) hands back the last: the read slots of the objects
// made between the written slot before it and its own object are also
// made for it ("also made", in Trip::also_made).  The written slots left
// pair with read slots of their kind in order ("paired by order" in their
// differences), the rest are lost or new.
//
// What is compared is a table of kinds (Kind_table): per pair of GCO types
// (the written kind, the read kind) a function that puts its differences
// into a Diff_sink; compare adds the lost, new and also made entities and
// counts the standalone entities per kind.  Every difference is then held against a table of allowed
// changes: a row names the kind and the field it explains and, when it
// has one, a test of the difference (and of the pair) that holds only when
// the change is the one the row describes.  A caller adds kinds to a table
// (kinds[{GCO_BREPSOL, GCO_BREPSOL}] = ...) and rows to its own list.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_block.h"

namespace nxtrip {

// The keywords of the two runs (after the file names).
struct Keywords {
  std::vector<std::string> write;  // gcv_re100's
  std::vector<std::string> read;   // re100_gcv's ("internal" is added)
};
// The read keywords that read everything a part holds: drafting, model
// views, PMI by meaning ("draft read_views read_pmi read_gdt": the last PMI
// mode given holds).
Keywords reads_everything();

// A block loaded from a .gco file; freed when it goes.
struct Block {
  GCO_block_struct data{nullptr, 0, 0, 0};
  Block() = default;
  ~Block();
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  const HEntity_definition* slot(int id) const;
  int type(int id) const;  // the slot's GCO type, 0 without a header
};

struct Trip {
  std::string input, part, output;  // the .gco file read, the part, the .gco file written
  int write_exit = -99, read_exit = -99;
  std::string write_log, read_log;  // the two progress files
  std::vector<std::string> write_keywords;  // gcv_re100's, as given
  Block in, out;
  std::map<int, int> rank_in;   // written gco id -> its object's rank in the part
  std::map<int, int> rank_out;  // read gco id -> its object's rank
  std::map<int, int> out_of;    // written gco id -> its read gco id
  std::map<int, int> in_of;     // read gco id -> its written gco id
  std::map<int, bool> by_order; // written gco id -> paired by order
  // written gco id -> the read slots of the further objects made for it
  // (in creation order), and the reverse.
  std::map<int, std::vector<int>> also_made;
  std::map<int, int> made_for;
};

// Closes the session the trips left open (every part in it) and resets
// both legs' states: for a test's TearDown.
void end_trips();

// Runs both legs on the .gco file, every file in the folder (a block with
// B-rep solids needs VXC_LOAD_LIB naming the folder of gcoxt27) (named after
// the input's base name and the trip's tag: "<base>_<tag>.prt", ".gco",
// ".log"): 0 when both runs ended with exit code 0 and both files loaded
// (the codes are in the trip).
int run_trip(const std::string& gco_file, const std::string& folder, const Keywords& keywords, Trip& trip,
             const std::string& tag = "1");
// The same for a block: written to "<folder>/<name>.gco" first.
int run_block_trip(const GCO_block_struct& block, const std::string& folder, const std::string& name,
                   const Keywords& keywords, Trip& trip);

// One difference of a pair, or of the block.
struct Difference {
  int kind = 0;      // the written kind (the read kind for a new entity)
  int read_kind = 0; // the read kind (0 when lost)
  int in_id = -1, out_id = -1;
  std::string field;  // "lost", "new", "also made", "type", or the field compared
  std::string was, now;
};
std::string describe(const Difference& d);

// Where a kind comparison puts its differences; numbers within 1e-9
// relative of each other (1e-9 x (1 + the larger size)) count as equal.
class Diff_sink {
 public:
  Diff_sink(int kind, int read_kind, int in_id, int out_id, std::vector<Difference>& out)
      : kind_(kind), read_kind_(read_kind), in_id_(in_id), out_id_(out_id), out_(out) {}
  void add(const std::string& field, const std::string& was, const std::string& now);
  void number(const std::string& field, long long was, long long now);
  void real(const std::string& field, double was, double now);
  void text(const std::string& field, const std::string& was, const std::string& now);

 private:
  int kind_, read_kind_, in_id_, out_id_;
  std::vector<Difference>& out_;
};

// What a kind comparison sees: the trip, and the two slots of the pair.
struct Pair {
  const Trip& trip;
  int in_id, out_id;
  const HEntity_definition& in() const { return *trip.in.slot(in_id); }
  const HEntity_definition& out() const { return *trip.out.slot(out_id); }
  // The read gco id paired with a written one (-1 none); the written slot
  // whose he_id is the given source id (-1 none), the same for the read.
  int out_of(int in_gco_id) const;
  int in_slot_of_he_id(int he_id) const;
  int out_slot_of_he_id(int he_id) const;
  // The read slots of the further objects made for the written one.
  std::vector<int> also_made() const;
};

using Kind_compare = std::function<void(const Pair&, Diff_sink&)>;
// (written kind, read kind) -> its comparison.  A pair of kinds without a
// row is compared by the header's type alone.
using Kind_table = std::map<std::pair<int, int>, Kind_compare>;

// The kinds of the drafting round trips: points, lines and arcs (their
// geometry), TEXT, DIMENSION2 (and TEXT read back as DIMENSION2),
// DRAWING, VIEW, VIEW_3D, X_HATCH and GROUP; each with its layer, visibility,
// colour, name and user attributes.
Kind_table drafting_kinds();

// What every kind compares first: the header's layer, realm and
// visibility, the COLOUR and TAG attributes and the user attributes (class
// 'u', other than those two) by name.
void compare_common(const Pair& p, Diff_sink& d);
// The relations by code, the ids taken through the pairing.
void compare_relations(const Pair& p, Diff_sink& d);
// The relations of a written or read slot as compare_relations holds them,
// sorted: (code, target) with the target the read gco id of an entity the
// trip pairs, the kind of one it does not pair (a face of a solid), the
// value of a marker (codes 1024 and 1025); and one line of them.
std::vector<std::pair<int, std::string>> relation_items(const Trip& t, int id, bool written);
std::string relation_list(const std::vector<std::pair<int, std::string>>& v);

struct Allowed_change {
  int kind = 0;          // the written kind (0: any)
  std::string field;     // the field it explains ("*": any)
  std::function<bool(const Difference&, const Trip&)> holds;  // null: always
  std::string behaviour;  // what makes the change
};

// The changes every model trip makes (colours, names, the view
// visibility records and standard views of a view read, polylines as
// splines).
std::vector<Allowed_change> model_changes();

// The changes a trip of drafting makes: layer 0 brought to NX's 256, a
// drawing's sheet moved to begin at (0, 0) with every drawing-space
// position, a view's modelling and member view names, a dimension without graphics made
// a note and a dimension with graphics an assorted-parts one (without
// associativity asked), a font NX has not drawn in blockfont, notes and
// assorted parts read without a sub-type, and the view pairings of a view
// read.
std::vector<Allowed_change> drafting_changes();

// The changes every trip makes, the second too (in drafting_changes as
// well): the NX tags of the faces a GD&T object applies to, named in its
// "AT-TYPE".
std::vector<Allowed_change> every_trip_changes();

struct Comparison {
  std::vector<Difference> unexplained;
  std::vector<std::pair<Difference, const Allowed_change*>> explained;
  std::map<int, int> count_in, count_out;  // standalone entities per kind
  // The rows that explained at least one difference.
  bool used(const Allowed_change& row) const;
};

Comparison compare(const Trip& trip, const Kind_table& kinds, const std::vector<Allowed_change>& allowed);

// The characters of a TEXT's lines or a DIMENSION2's texts as one UTF-8
// line per line (sub-texts of one line joined), for comparisons and
// messages; codes above 127 as "<n>", a sub-text of UTF-8 bytes (font id
// -2) as its text.
std::string text_lines(const HEntity_definition& slot);
// The same with every text of a DIMENSION2 on rows of its own: the rows a
// reader sees, however they are split into texts.
std::string text_rows(const HEntity_definition& slot);
// The rows of a text all in Japanese fonts (Shift_JIS pairs) or Chinese
// ones (CADDS columns) in UTF-8, as text_rows has them; empty when some
// sub-text is in another font or a code has no character.
std::string unicode_rows(const HEntity_definition& slot);

}  // namespace nxtrip
