#pragma once
// GCO -> CATIA V5 -> GCO round trips of the tests: a .gco file through
// gcv_cv5 into a CATPart (or the CGR file the write leg makes instead) and
// the document through cv5_gcv into a second .gco file, both programs run
// as a user runs them; then every standalone entity of the input classed
// against what came back.
//
//   cv5trip::Trip first;
//   cv5trip::run_trip(programs, stamped_gco, folder, {}, first);
//   cv5trip::Table t = cv5trip::classify(first.in.block(), first.out.block(),
//   cv5trip::form_changes()); EXPECT_EQ(t.totals(), "...") << t.text();
//
// Entities are paired through their colour: the trip's input gives every
// standalone entity a colour of its own (stamp_colours), the write leg puts
// it on the datum, the solid or the group it makes and the read leg puts it
// back on the entity it reads.  A read entity of a colour no written entity
// had is new; a second read entity of a written one's colour is "also made"
// for it (a composite curve read back as its members).  Of the read
// entities of one colour the one of the written kind pairs first, for a
// primitive, CSG or facetted solid the B-rep solid (without one it is
// lost, the entities of its colour new).  Entities left without a partner
// of their colour pair with one of their kind and name, a note with one of
// its text (the other annotations of its text also made, as many as it has
// sub-texts on its first line beyond one), then by order within their kind
// ("paired by order").
//
// Pairs are made within placements: the block's own entities (through its
// groups) with the read top's, and each written ditto with the read
// instance of its name nearest the top (of a ditto without a name, the
// instance named after its detail's part number and a number, "Inner.1") (a ditto is written as an instance
// of a part or product, a geometrical set's too), then the members of its
// detail with what that instance holds, each entity where the two
// products place it (a detail placed twice gives rows for each ditto).
// The read side of a placement is entered through groups, geometrical sets
// and the instances that are the image of no written ditto: those and a
// placed part's own groups are the legs' structure (Table::made), each by
// its behaviour, and a ditto pair is compared by what it stands for (a set
// or an instance), its detail's members (the legs' structure taken out)
// and its placement from the top, a scale and mirror taken into the part's
// geometry told apart.
//
// A pair is compared by its header (layer, show state), its colour when
// asked, its name (the TAG text), and its record: within 1e-6 relative for
// the records that stand alone (an annotation that had no appearance and
// comes back with the blank one of a new record: its "appearance" apart,
// and the properties the read of a 3D text gives every text, "text
// properties", apart from the rest; a character read as its signed byte
// for its code, "signed character", and the block origin of a text of
// absolute sub-texts read at its first sub-text's point, "absolute text
// origin", apart too; and of a note read by the 8-bit read, each where it
// keeps the characters and their place: its sub-texts read as one of line
// feeds, "lines as line feeds", a UTF-8 sub-text as codes, a relative
// sub-text at an absolute origin, a datum target as a text, its lines
// with terminators as leaders from their points to the text, the
// annotations of a note of several first-line sub-texts together, and the
// fields a 3D text does not carry as a new text's, "text defaults"; a
// rendered note against the string of its sketch's line); a group by
// its members (through the
// pairing), a composite curve by its member count, an open or closed solid
// by the kinds of its faces' surfaces (a solid of several shells read as
// several solids, one paired and the others also made, by their faces
// together; an open solid the write left unsewn, read as a one-face open
// solid of each face, so too), a facetted solid by its point and facet counts; a primitive
// or CSG solid read back as a B-rep solid by its volume (solid_volume.h:
// the one its record holds or its sweep gives against the kernel's measure
// of the B-rep; of a body of volumes apart read as a solid of each, the
// one paired and the B-rep solids also made for it together: "pieces"; of
// a history whose features the write builds in shapes of its own, a blind
// slot with rounded ends, a ball-end groove with straight walls, a prism
// without its limits, the volume those shapes give to 1e-6: a difference
// for each such feature, "slot ends", "ball-end groove", "prism limits"),
// a volume that differs or that cannot be had a "volume" difference no row
// explains.  Curves,
// planes, free surfaces and faces (against the one-face open solids read
// for them) are compared by their shapes too (geometry_compare.h), within
// 1e-6 of their size: a record that differs but gives the same shape is
// "reparametrised" (by the written field the read gives another way:
// angles, theta, form, trim, knots, axes), which a row of the table
// explains; a shape that differs, also of a pair whose kind changed, is a
// "shape" difference no row explains.  Each pair is then
//   whole    - the same kind, nothing differs;
//   changed  - another kind, or differences, every one explained by a row
//              of the table of form changes (the row's behaviour named);
//   wrong    - a difference no row explains;
// and each written entity without a partner is lost.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gco/model/gco_block.h"
#include "tests/support/gco_roundtrip.h"

namespace cv5trip {

struct Programs {
  std::string gcv_cv5, cv5_gcv;
};

// The keywords of the two runs (after the file names) and the settings of
// their environment (a value set, none removed).
struct Keywords {
  std::vector<std::string> write;
  std::vector<std::string> read;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

struct Trip {
  std::string input, document,
      output;  // the .gco file read, the document, the .gco file written
  int write_exit = -99, read_exit = -99;
  std::string write_log, read_log;        // the two progress files
  std::string write_screen, read_screen;  // what each program said (out and err)
  double write_seconds = 0, read_seconds = 0;
  Loaded_block in, out;
};

// Gives every standalone slot of the block (usage 'n', the design left
// out) a colour of its own (the COLOUR attribute, replacing the one it had;
// a solid's faces take its colour);
// with `missing_only` only the slots without a colour or with one another
// slot has too (the read of a first trip keeps the colours it was given),
// groups, axis systems and annotations without a colour left so (the read
// gives a set, an axis system and a semantic annotation none).
void stamp_colours(GCO_block_struct& block, bool missing_only = false);

// Runs gcv_cv5 on the .gco file into "<folder>/<base>_<tag>.CATPart" (or
// the CGR file it writes instead: "<base>_<tag>.cgr"; of a block with
// top-level dittos the product "<base>_<tag>.CATProduct", its parts beside
// it) and cv5_gcv on that document (the product when there is one) into
// "<base>_<tag>.gco", and loads both .gco files, the written block scaled
// into the read's units when they differ (a model in inches is written and
// read back in millimetres).  True when
// the input loaded (the exit codes are in the trip; a read that wrote no
// file leaves the read block empty).
bool run_trip(const Programs& programs, const std::string& gco_file, const std::string& folder,
              const Keywords& keywords, Trip& trip, const std::string& tag = "1");

// One row of the table of form changes: the written kind and the read kind
// (0: any), the field it explains ("kind" for the kind itself, a field's
// name, "unnamed" a name given where there was none, "*" any), the values
// it explains (empty: any), and the behaviour of the legs that makes the
// change.
struct Form_change {
  int kind = 0, read_kind = 0;
  std::string field;
  std::string behaviour;
  std::string was, now;
  // A name explained only when it is the one the write leg's progress file
  // gives the solid datum it made for the entity (datum_names).
  bool datum_name = false;
  // A name explained only when it is one the write leg's progress file
  // says it gave a feature it made (datum_names' features).
  bool feature_name = false;
  // A name explained only when it is an add, remove or intersect feature's
  // ("Add.N", "Remove.N", "Intersect.N"): a history's boolean between two
  // bodies, made without a line of its own.
  bool boolean_name = false;
  // A name explained only when it is the one the write gave the solid datum
  // of an operand of the CSG solid written as a B-rep of its own (a
  // pyramid: a datum line of gco id 0 whose GCO id is the operand's).
  bool operand_datum_name = false;
  // Explained only for an open solid the write says it left unsewn
  // (datum_names' unsewn solids); a name only when it is the face feature's
  // of one of its faces ("Face N").
  bool unsewn = false;
};
// The changes the CATIA V5 legs make on a first trip.
std::vector<Form_change> form_changes();
// The changes every trip makes, a second one too: a solid's name written
// without name_solids and read without feature_name is its new datum's; an
// annotation read as its semantic entity comes back without a colour; a
// ditto is written as an instance in a product (a geometrical set's comes
// back as an instance, its scale and mirror in its part's geometry, without
// a colour).
std::vector<Form_change> second_trip_changes();

// A solid datum a write made: the gco id of the solid written (0 for one
// written from a copy, prepared or converted, that holds it at 0), the id
// of its source (H, its header's he_id), its data tag and the datum's name,
// from the progress file's line
// "Info: Created Solid tag T gco id N GCO id H :tag TAG Alias "NAME"";
// or a feature it made of a primitive or of a step of a history, from the
// line "Info: Created <kind> primitive NAME" or "Info: Created chamfer
// NAME" (no gco id, `feature` set); or an open solid whose faces the
// write left apart, from the line "Error: Open solid gco id N is not
// sewn: ..." (`unsewn` set).
struct Datum {
  int gco_id = -1;
  std::string tag, name;
  bool feature = false;
  int he_id = -1;
  bool unsewn = false;
};
std::vector<Datum> datum_names(const std::string& write_log);
// Whether the write named the datum of the solid at `gco_id`, named `was`,
// `now`: by its gco id, or for a copy's datum by its data tag.
bool datum_named(const std::vector<Datum>& datums, int gco_id, const std::string& was, const std::string& now);
// Whether the write left the faces of the open solid at `gco_id` apart.
bool left_unsewn(const std::vector<Datum>& datums, int gco_id);
// Whether the write named a feature `now`.
bool feature_named(const std::vector<Datum>& datums, const std::string& now);
// Whether the write named `now` the datum of a B-rep it made for an operand
// of the CSG solid at `gco_id` (a datum of gco id 0 whose source is the
// operand's he_id).
bool operand_datum_named(const std::vector<Datum>& datums, GCO_block_struct* block, int gco_id,
                         const std::string& now);
// Whether `name` is an add, remove or intersect feature's ("Remove.2").
bool boolean_feature_name(const std::string& name);

struct Difference {
  std::string field, was, now;
  std::string behaviour;  // the explaining row's; empty when none explains it
};

enum class Verdict { whole, changed, wrong, lost };
const char* verdict_name(Verdict v);

struct Row {
  int in_id = -1, out_id = -1;
  // The written dittos, from the top, through which the entity is placed
  // (empty for the block's own entities): a detail placed twice gives a row
  // for each placement.
  std::vector<int> through;
  int kind = 0, read_kind = 0;
  std::string name;
  bool by_order = false;
  std::vector<int> also_made;
  std::vector<Difference> differences;
  Verdict verdict = Verdict::whole;
};

// A read entity that is structure the legs make for the written structure
// (the instance of a product's own geometry part, a placed part's own
// groups): neither a written entity's nor new.
struct Made {
  std::string line;  // its id, kind, name and layer
  std::string behaviour;
};

struct Table {
  std::vector<Row> rows;               // one per standalone written entity and placement
  std::vector<int> new_ids;            // read entities paired with none
  std::vector<std::string> new_lines;  // each: its id, kind, name and layer
  std::vector<Made> made;
  int count(Verdict v) const;
  int also_made() const;
  // "whole W, changed C, wrong X, lost L, new N, also made A".
  std::string totals() const;
  // One line per row that is not whole, one per new entity and one per
  // entity of the legs' structure.
  std::string text() const;
  // The behaviours the changes of the table and its structure name, once
  // each.
  std::vector<std::string> behaviours() const;
  const Row* row_of(int in_id) const;
};

// Classes every standalone entity of the written block against the read
// one.  With `colours` the colour is compared too (the pairing holds it
// equal otherwise).  `datums` are the write's datum names (datum_names),
// which the rows of datum names need.
Table classify(GCO_block_struct* written, GCO_block_struct* read, const std::vector<Form_change>& changes,
               bool colours = false, const std::vector<Datum>& datums = {});

// The standalone slots of a block (usage 'n', a header, the design left
// out), in block order.
std::vector<int> standalone(const GCO_block_struct* block);
// The standalone slots of a block and, through its groups and dittos (a
// group read as a detail placed by a ditto of a geometrical set, an
// instance of a part or product), their members at every depth, each once,
// in block order.
std::vector<int> grouped(const GCO_block_struct* block);

}  // namespace cv5trip
