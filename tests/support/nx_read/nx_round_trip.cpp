/*
 * Runs a .gco file through the GCO to NX program and the NX to GCO program in one process, pairs
 * each written slot with what was read back for it, and sorts the differences into explained and
 * unexplained ones. run_trip drives both programs and fills a Trip with the two blocks, the exit
 * codes, the logs and the creation rank of each slot's NX object, the link between the two
 * openings of the part. pair_slots turns the ranks into maps that the comparers and the allowed
 * changes look up, so it must run before them. compare picks a comparer by written and read kind,
 * collects the differences through a Diff_sink and gives each to the first Allowed_change that
 * holds. The NX session and the reader and writer state are global, so trips run one after another
 * and end_trips clears them.
 */
#include "tests/support/nx_read/nx_round_trip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>

#include "frame/sequence/legs.h"
#include "frame/sequence/program_row.h"
#include "frame/sequence/run_sequence.h"
#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "nx/read/leg/read_driver.h"
#include "nx/read/pmi/annotations/drafting_aid_readers.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/drafting/objects/asian_notes_ug.h"
#include "nx/writer/drafting/objects/pmi_attributes_ug.h"
#include "nx/writer/leg/write_leg.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/record_compare.h"

namespace nxtrip {

namespace {

// Twelve significant digits without trailing zeros: 1.0 gives "1" and 0.1 + 0.2 gives "0.3". Rows
// of the allowed changes test for exact texts such as "0" and "1", so another format would stop
// them matching. The rounding is far below the 1e-9 that near_value allows when it parses the text
// again.
std::string num(double v) {
  char s[64];
  std::snprintf(s, sizeof s, "%.12g", v);
  return s;
}

std::string xyz(const double p[3]) { return "(" + num(p[0]) + ", " + num(p[1]) + ", " + num(p[2]) + ")"; }

// Every object of the part -> its rank in the part's creation order.
std::map<tag_t, int> object_ranks(tag_t part) {
  // The rank, not the tag, links the two programs' runs: the written side is ranked before the
  // part is closed and the read side after it is opened again, when an object may carry another
  // tag. Equal ranks name the same object as long as both cycles visit the same objects in the
  // same order.
  std::map<tag_t, int> ranks;
  int rank = 0;
  // The cycle starts from a null tag and ends when it hands one back or reports an error. Ranks
  // count from 0.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_all(part, &o) == 0 && o != NULL_TAG;) ranks[o] = rank++;
  return ranks;
}

// The write leg of gcv_re100, ranking the object of every written slot
// in the top part just before the leg closes it.
class Ranking_write : public Write_leg {
 public:
  // Both references must outlive the object. ranks is the Trip's rank_in, which run_trip empties
  // before each trip, since write only adds to it.
  Ranking_write(Nx_write& leg, std::map<int, int>& ranks) : leg_(leg), ranks_(ranks) {}
  int write(const std::string& output, const std::string& title, GCO_block_struct& block) override {
    // The block's tg_id values are filled while the leg runs, so the ranks can only be taken from
    // within it. The hook is a global that holds the local block by reference, and it is cleared
    // after the write so that no later write calls it.
    nx_before_close_hook = [&]() {
      const std::map<tag_t, int> ranks = object_ranks(UF_PART_ask_display_part());
      for (int id = 0; id < block.num_ents; ++id) {
        const int tg = block.gco_data[id].tg_id;
        // A slot with no tag made no NX object and gets no rank. It can then pair only by name or
        // by order, or ends as "lost".
        if (tg < 1) continue;
        // A tag that the display part's cycle does not visit gets no rank either.
        const auto at = ranks.find(static_cast<tag_t>(tg));
        if (at != ranks.end()) ranks_[id] = at->second;
      }
    };
    const int result = leg_.write(output, title, block);
    nx_before_close_hook = nullptr;
    return result;
  }
  // The other two calls go straight to the wrapped leg, so the sequence sees the same output name
  // and file handling as without the ranking.
  std::string output_file(const std::string& output) const override { return leg_.output_file(output); }
  void keep_files_read() override { leg_.keep_files_read(); }

 private:
  Nx_write& leg_;
  std::map<int, int>& ranks_;
};

// args is taken by value: the program gets writable pointers into these strings, which live until
// the run returns, and the caller's list stays as it was.
int run(const Program_row& row, std::vector<std::string> args, Program_legs& legs) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return run_translator(row, static_cast<int>(argv.size()), argv.data(), legs);
}

// A file that cannot be opened gives an empty text, the same as an empty file, so a missing log
// does not stop a trip. Binary mode keeps the bytes as they are.
std::string read_file(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Slots that stand for themselves: a header, a source id and not usage 'g'.
bool standalone(const HEntity_definition* s) { return s && s->header && s->he_id >= 0 && s->header->usage != 'g'; }

// Pairs in four passes from the strongest evidence to the weakest: the same NX object, the same
// name, made just before a written object, and last the same kind in order. Each pass skips what
// an earlier one took, so changing their order changes the pairs. A written slot left over is
// reported as "lost", a read slot left over as "new".
void pair_slots(Trip& t) {
  std::map<int, std::vector<int>> read_of_rank;
  // One NX object can give several read slots, so each rank keeps a list. It is in ascending slot
  // order, since rank_out is a map by slot id.
  for (const auto& [id, rank] : t.rank_out) read_of_rank[rank].push_back(id);
  std::set<int> taken;
  // The one place that makes a pair: it keeps out_of and in_of each other's inverse and takes the
  // read slot out of the later passes. Only the last pass sets by_order, which compare reports as
  // a difference of its own.
  auto take = [&](int in, int out, bool by_order) {
    t.out_of[in] = out;
    t.in_of[out] = in;
    taken.insert(out);
    if (by_order) t.by_order[in] = true;
  };
  // Slot 0 pairs with slot 0 whatever its rank. compare starts at slot 1, so this pair is never
  // compared itself and only lets references to slot 0 resolve.
  if (standalone(t.in.slot(0)) && standalone(t.out.slot(0))) take(0, 0, false);
  for (const auto& [in, rank] : t.rank_in) {
    if (!standalone(t.in.slot(in)) || t.out_of.count(in)) continue;
    const auto at = read_of_rank.find(rank);
    if (at == read_of_rank.end()) continue;
    int chosen = -1;
    // A read slot of the written kind is preferred, so that an object which reads back as several
    // slots pairs with its like.
    for (int out : at->second)
      if (!taken.count(out) && standalone(t.out.slot(out)) && t.out.type(out) == t.in.type(in)) {
        chosen = out;
        break;
      }
    // With no slot of the same kind, any free slot of the object will do: a STRING whose object
    // reads back as a PCURVE pairs here, and compare then reports the change of type.
    if (chosen < 0)
      for (int out : at->second)
        if (!taken.count(out) && standalone(t.out.slot(out))) {
          chosen = out;
          break;
        }
    if (chosen >= 0) take(in, chosen, false);
  }
  // Views and drawings left pair by their names (a standard view the part
  // has already stands for the written one).
  auto record_name = [](const Block& b, int id) -> std::string {
    const HEntity_definition* s = b.slot(id);
    if (!s || !s->entity) return "";
    // Only these three kinds have a name in their record. A null name becomes an empty text, which
    // the loop below skips, so that unnamed views do not pair with each other.
    switch (b.type(id)) {
      case GCO_VIEW_3D: return static_cast<const VIEW_3D*>(s->entity)->name ? static_cast<const VIEW_3D*>(s->entity)->name : "";
      case GCO_VIEW: return static_cast<const VIEW*>(s->entity)->name ? static_cast<const VIEW*>(s->entity)->name : "";
      case GCO_DRAWING: return static_cast<const DRAWING*>(s->entity)->name ? static_cast<const DRAWING*>(s->entity)->name : "";
      default: return "";
    }
  };
  // Names must be equal letter for letter and the kinds the same. Of several read slots with one
  // name the lowest free one is taken.
  for (int in = 1; in < t.in.data.num_ents; ++in) {
    if (!standalone(t.in.slot(in)) || t.out_of.count(in)) continue;
    const std::string name = record_name(t.in, in);
    if (name.empty()) continue;
    for (int out = 1; out < t.out.data.num_ents; ++out)
      if (!taken.count(out) && standalone(t.out.slot(out)) && t.out.type(out) == t.in.type(in) &&
          record_name(t.out, out) == name) {
        take(in, out, false);
        break;
      }
  }
  // The objects made just before a written slot's own, after the written
  // object before it, were made for it.
  std::map<int, int> written_at;  // rank -> written gco id
  // Only written slots that are already paired mark a place in the creation order. Where two share
  // a rank, the higher slot id stays.
  for (const auto& [in, rank] : t.rank_in)
    if (standalone(t.in.slot(in)) && t.out_of.count(in)) written_at[rank] = in;
  for (const auto& [out, rank] : t.rank_out) {
    if (taken.count(out) || !standalone(t.out.slot(out))) continue;
    // Finds the first written object at or after this rank. With written objects at ranks 10 and
    // 20, a read slot of rank 17 was made for the one at 20, and so was a further read slot of
    // rank 20 itself. Rank 5 finds the first entry and rank 25 finds none, so both are left for
    // the last pass.
    const auto next = written_at.lower_bound(rank);
    // Before the first written object the part holds its own (the
    // standard views of a new part): made for none.
    if (next == written_at.end() || next == written_at.begin()) continue;
    t.also_made[next->second].push_back(out);
    t.made_for[out] = next->second;
    taken.insert(out);
  }
  // What is left pairs by kind in order.
  std::map<int, std::vector<int>> left_out;
  // Slots that pass three gave to a written slot count as taken, so they cannot be used up here as
  // somebody's partner.
  for (int id = 1; id < t.out.data.num_ents; ++id)
    if (standalone(t.out.slot(id)) && !taken.count(id)) left_out[t.out.type(id)].push_back(id);
  std::map<int, std::size_t> next;
  for (int id = 1; id < t.in.data.num_ents; ++id) {
    if (!standalone(t.in.slot(id)) || t.out_of.count(id)) continue;
    const int kind = t.in.type(id);
    // Each kind has its own counter: the third unpaired DIMENSION2 of the written block gets the
    // third one left in the read block. When the read side runs out, the remaining written slots
    // stay unpaired.
    std::size_t& k = next[kind];
    const auto at = left_out.find(kind);
    if (at == left_out.end() || k >= at->second.size()) continue;
    // This pairing is a guess from position alone, hence the by_order mark: one missing object
    // shifts all later pairs of its kind.
    take(id, at->second[k++], true);
  }
}

// Frees what the block held from an earlier trip first, so a Trip can be used again. Pointers into
// the old slots are dead after this. A negative result means the file could not be loaded, and
// run_trip gives up on it.
int load(const std::string& path, Block& b) {
  free_gco_block(&b.data);
  b.data = GCO_block_struct{nullptr, 0, 0, 0};
  return load_gco_file(path.c_str(), &b.data);
}

}  // namespace

// The first list is for the writer and is empty, so the write runs in its defaults. The rows that
// ask written_with about write_attrs_all, assoc or qzd depend on that.
Keywords reads_everything() { return {{}, {"draft", "read_views", "read_pmi", "read_gdt"}}; }

// The block owns its slots and records: a pointer from slot() is good only until the block is
// destroyed or loaded again.
Block::~Block() { free_gco_block(&data); }

// Gives null for an id out of range, so an unpaired id of -1 or a relation to a slot that does not
// exist can be passed in without a test first.
const HEntity_definition* Block::slot(int id) const {
  if (!data.gco_data || id < 0 || id >= data.num_ents) return nullptr;
  return &data.gco_data[id];
}

// Gives 0 for a slot without a header or outside the block. Kinds are compared as dispatch types
// throughout, not as the raw entity_type of the header.
int Block::type(int id) const {
  const HEntity_definition* s = slot(id);
  return s && s->header ? gco_dispatch_type(s->header->entity_type) : 0;
}

// The parts are closed before the session ends, and both steps are skipped when no session is
// open. The reader and writer state is reset in either case, since it outlives the session and
// would carry over into the next trip.
void end_trips() {
  if (UF_is_initialized() == 1) {
    UF_PART_close_all();
    UF_terminate();
  }
  reset_nx_read_state();
  reset_nx_write_state();
}

// Returns 0 only when both programs ended with 0, else -1. A program that fails does not stop the
// trip: as long as both .gco files load, the slots are still paired, so the caller can look at the
// logs and the differences of a failed run.
int run_trip(const std::string& gco_file, const std::string& folder, const Keywords& keywords, Trip& t,
             const std::string& tag) {
  // With the input "plate.gco" and the tag "a" the files are plate_a.prt, plate_a.gco,
  // plate_a_write.log and plate_a_read.log in the folder. Two trips with the same stem, tag and
  // folder overwrite each other's files.
  const std::string base = std::filesystem::path(gco_file).stem().string() + "_" + tag;
  t.input = gco_file;
  t.write_keywords = keywords.write;
  t.part = folder + "/" + base + ".prt";
  t.output = folder + "/" + base + ".gco";
  const std::string write_log = folder + "/" + base + "_write.log";
  const std::string read_log = folder + "/" + base + "_read.log";
  // The maps are only added to later on, so what a former trip left in them would mix with this
  // one.
  t.rank_in.clear();
  t.rank_out.clear();
  t.out_of.clear();
  t.in_of.clear();
  t.by_order.clear();
  t.also_made.clear();
  t.made_for.clear();

  // The GCO to NX program's run, as its main sets it up.
  {
    // The build is selected before the row is filled in, because the suffix for the output part is
    // taken from nx_build, which belongs to the selected build.
    select_nx_build(100);
    Program_row row = program_row(Translator_program::gco_to_nx);
    row.name = "gcv_re100";
    row.target_suffix = nx_build.release_text;
    Gco_to_nx_legs legs;
    // The ranking stands in for the write leg in the sequence and passes the work on to it. Both
    // live until the end of this scope, past the run.
    Ranking_write ranking(legs.write, t.rank_in);
    legs.legs.write = &ranking;
    install_annotation_text_reader();
    install_annotation_segment_readers();
    install_drafting_aid_readers();
    set_pmi_readback_ug(RD_drafting_aid2_stroke_UG);
    std::vector<std::string> args = {"gcv_re100", gco_file, t.part, "progress_file", write_log};
    args.insert(args.end(), keywords.write.begin(), keywords.write.end());
    t.write_exit = run(row, args, legs.legs);
    t.write_log = read_file(write_log);
  }

  // The NX to GCO program's run on the part held open in this session.
  {
    // The session is opened again if the first program left it closed, since the part must be
    // opened here, ahead of the reading program.
    if (UF_is_initialized() != 1) UF_initialize();
    tag_t part = NULL_TAG;
    UF_PART_load_status_t status{};
    const int opened = UF_PART_open(t.part.c_str(), &part, &status);
    UF_PART_free_load_status(&status);
    // The ranks are taken in the session in which the reading program then runs. The source ids it
    // writes are tags of this opening of the part, so only a table made now can translate them.
    std::map<tag_t, int> ranks;
    if (opened == 0) ranks = object_ranks(part);
    select_nx_read_build(100);
    Program_row row = program_row(Translator_program::nx_to_gco);
    row.name = "re100_gcv";
    row.source_suffix = "10.0";
    Nx_to_gco_legs legs;
    // "internal" makes the program read the part that is already open. If it opened the part anew,
    // the source ids it writes might not be the tags in ranks.
    std::vector<std::string> args = {"re100_gcv", t.part, t.output, "progress_file", read_log, "internal"};
    args.insert(args.end(), keywords.read.begin(), keywords.read.end());
    // -100 marks a part that could not be opened, apart from the exit codes of the program itself.
    // The reading program is not run then.
    t.read_exit = opened == 0 ? run(row, args, legs.legs) : -100;
    t.read_log = read_file(read_log);
    if (UF_is_initialized() == 1) {
      UF_PART_close_all();
      UF_terminate();
    }
    // If either file cannot be loaded there is nothing to pair, and the maps stay as empty as they
    // were cleared above.
    if (load(t.input, t.in) < 0 || load(t.output, t.out) < 0) return -1;
    for (int id = 0; id < t.out.data.num_ents; ++id) {
      // The source id of a read slot is the tag of its NX object. Ids of 0 or less and ids that
      // are no object of the part get no rank.
      const int he = t.out.data.gco_data[id].he_id;
      const auto at = ranks.find(static_cast<tag_t>(he));
      if (he > 0 && at != ranks.end()) t.rank_out[id] = at->second;
    }
  }
  pair_slots(t);
  return t.write_exit == 0 && t.read_exit == 0 ? 0 : -1;
}

// The block is first written to a .gco file, so it goes through the same path as a file from disk.
// -2 means that this file could not be written, which keeps it apart from the -1 of a failed trip.
int run_block_trip(const GCO_block_struct& block, const std::string& folder, const std::string& name,
                   const Keywords& keywords, Trip& trip) {
  const std::string path = folder + "/" + name + ".gco";
  if (put_gco(path.c_str(), 0, block.gco_data, block.num_ents) != 0) return -2;
  return run_trip(path, folder, keywords, trip);
}

// ---------------------------------------------------------------------------
// Differences.

std::string describe(const Difference& d) {
  // Gives for instance "TEXT->DIMENSION2 4->7 height: 3 -> 2.5". The second kind is left out when
  // it equals the first or is 0, as for a lost slot, and an id of -1 stands for the side that has
  // no slot.
  std::string s = std::string(gco_type_name(d.kind));
  if (d.read_kind != 0 && d.read_kind != d.kind) s += "->" + std::string(gco_type_name(d.read_kind));
  s += " " + std::to_string(d.in_id) + "->" + std::to_string(d.out_id) + " " + d.field + ": " + d.was + " -> " + d.now;
  return s;
}

// The sink holds the identity of one pair and appends to a list shared by all pairs, so a comparer
// only has to name the field and the two values.
void Diff_sink::add(const std::string& field, const std::string& was, const std::string& now) {
  out_.push_back({kind_, read_kind_, in_id_, out_id_, field, was, now});
}

void Diff_sink::number(const std::string& field, long long was, long long now) {
  if (was != now) add(field, std::to_string(was), std::to_string(now));
}

// The tolerance is close to 1e-9 for small values and grows with the size of large ones: at 1000 a
// difference of 1.001e-6 still passes. A NaN on either side fails the test and so is reported.
void Diff_sink::real(const std::string& field, double was, double now) {
  if (std::fabs(was - now) <= 1e-9 * (1 + std::fmax(std::fabs(was), std::fabs(now)))) return;
  add(field, num(was), num(now));
}

void Diff_sink::text(const std::string& field, const std::string& was, const std::string& now) {
  if (was != now) add(field, was, now);
}

// -1 for an unpaired slot. Read ids are never negative, so a reference to a lost entity shows up
// as a difference.
int Pair::out_of(int in_gco_id) const {
  const auto at = trip.out_of.find(in_gco_id);
  return at == trip.out_of.end() ? -1 : at->second;
}

// Gives a copy, and an empty list when nothing else was made for the written slot.
std::vector<int> Pair::also_made() const {
  const auto at = trip.also_made.find(in_id);
  return at == trip.also_made.end() ? std::vector<int>{} : at->second;
}

// Drawings and views refer to each other by source id and not by slot id, so those references are
// looked up here and in out_slot_of_he_id. The first slot with a header wins, and -1 means none.
int Pair::in_slot_of_he_id(int he_id) const {
  for (int id = 0; id < trip.in.data.num_ents; ++id)
    if (trip.in.data.gco_data[id].he_id == he_id && trip.in.data.gco_data[id].header) return id;
  return -1;
}

int Pair::out_slot_of_he_id(int he_id) const {
  for (int id = 0; id < trip.out.data.num_ents; ++id)
    if (trip.out.data.gco_data[id].he_id == he_id && trip.out.data.gco_data[id].header) return id;
  return -1;
}

namespace {

// A run of codes of a text (a TEXT's line, a sub-text) in its font, put
// on the string: false when it cannot be.
using Run_put = std::function<bool(const char* font, int font_id, const Gco_char_string& run, std::string& s)>;

// The runs of a TEXT's lines or of a DIMENSION2's texts put on one line per
// line (the runs of one line joined), the texts of a DIMENSION2 parted by
// " | "; false when a run could not be put.
bool put_runs(const HEntity_definition& slot, const Run_put& put, std::string& s) {
  // A slot that holds no text of its own leaves the string as it is and counts as success. false
  // comes only from the put function, and s then holds what was put before the run that failed.
  if (!slot.header || !slot.entity) return true;
  const int type = gco_dispatch_type(slot.header->entity_type);
  if (type == GCO_TEXT) {
    const auto* t = static_cast<const Gco_char_block*>(slot.entity);
    for (int l = 0; l < t->nlines && t->string; ++l) {
      if (l > 0) s += '\n';
      if (!put(t->font_name, t->font_id, t->string[l], s)) return false;
    }
  } else if (type == GCO_DIMENSION2) {
    const auto* d = static_cast<const DIMENSION2*>(slot.entity);
    for (int k = 0; k < d->ntext && d->text; ++k) {
      const Gco_char_block2* t = d->text[k];
      if (!t) continue;
      if (k > 0) s += " | ";
      // -1 means that no sub-text of this text has been put yet, so the first one never starts
      // with a line break.
      int line = -1;
      for (int j = 0; j < t->nstxt && t->stxt; ++j) {
        const Gco_dim2_stxt* st = t->stxt[j];
        if (!st || !st->string) continue;
        // Sub-texts with the same line number join without a break: line numbers 1, 1, 2 with the
        // strings "A", "B", "C" give "AB", then a new line with "C".
        if (line >= 0 && st->nline != line) s += '\n';
        line = st->nline;
        if (!put(st->params.font_name, st->params.font_id, *st->string, s)) return false;
      }
    }
  }
  return true;
}

// Turns the mark between texts into a line break, so that "A | B" and two lines of one text
// compare equal. A writer that merges texts or splits a text into several then shows no difference
// in the characters.
std::string rows_of(std::string s) {
  for (std::size_t at; (at = s.find(" | ")) != std::string::npos;) s.replace(at, 3, "\n");
  return s;
}

// Takes code points up to 0xFFFF, which need at most three bytes; the conversions below give
// 16-bit values, so the four-byte form cannot occur. A shift binds tighter than an or, so each
// lead byte takes the top bits: U+00B0 gives C2 B0 and U+20AC gives E2 82 AC.
void put_utf8(std::string& s, unsigned u) {
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | u >> 6);
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | u >> 12);
    s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// The UTF-8 of a run of codes in a Japanese font (Shift_JIS pairs) or a
// Chinese one (CADDS columns of the font); false when a code has no
// character or the font is neither.
bool asian_utf8(const char* font, int font_id, const Gco_char_string& run, std::string& s) {
  // The font's name decides how the codes are read: two codes make one character in a Kanji font,
  // one code does in a Chinese font.
  const bool kanji = std::strncmp(font, "KAN", 3) == 0, chinese = std::strncmp(font, "chinese", 7) == 0;
  if (!kanji && !chinese) return false;
  const int* codes = run.gco_chars;
  const int n = run.nchars;
  for (int k = 0; k < n; k += kanji ? 2 : 1) {
    uint16_t u = 0;
    // An odd number of codes leaves the last Kanji pair without its second half, which fails the
    // run just as an unknown code does.
    if (kanji ? k + 1 >= n || sjis_to_unicode(codes[k], codes[k + 1], &u) != 0
              : cadds_chinese_to_unicode(font_id, codes[k], &u) != 0)
      return false;
    put_utf8(s, u);
  }
  return true;
}

}  // namespace

std::string text_lines(const HEntity_definition& slot) {
  std::string s;
  put_runs(
      slot,
      [](const char*, int font_id, const Gco_char_string& run, std::string& out) {
        // A run of UTF-8 bytes shows as its text.
        if (font_id == -2 && run.gco_chars) {
          // Under font id -2 the code array holds the bytes of a string that ends in a zero, not
          // one integer per character, so it is read as bytes and nchars is not used.
          out += reinterpret_cast<const char*>(run.gco_chars);
          return true;
        }
        for (int k = 0; k < run.nchars; ++k) {
          const int c = run.gco_chars[k];
          // ASCII codes stand for themselves, 0 is dropped, and the rest are written out: the
          // codes 131, 53, 48 give "<131>50". The allowed changes for national characters and size
          // symbols look for this form.
          if (c > 0 && c < 128) out += static_cast<char>(c);
          else if (c != 0) out += "<" + std::to_string(c) + ">";
        }
        return true;
      },
      s);
  return s;
}

std::string text_rows(const HEntity_definition& slot) { return rows_of(text_lines(slot)); }

std::string unicode_rows(const HEntity_definition& slot) {
  std::string s;
  // Empty when a run has no Unicode form, since a half converted text must not be compared.
  // Callers therefore test for an empty result before they match against it.
  return put_runs(slot, asian_utf8, s) ? rows_of(s) : "";
}

namespace {

// The rows of the read slot and of the further DIMENSION2s made for the
// same written slot, in the order they were made.
std::string rows_made(const Pair& p) {
  // The slot's own rows come last, because a written slot pairs with the last object made for it
  // and the others were made before. A text written as three notes reads here as note 1, note 2
  // and then the slot's own note 3.
  std::string s;
  for (int out : p.also_made())
    if (p.trip.out.type(out) == GCO_DIMENSION2) s += text_rows(*p.trip.out.slot(out)) + "\n";
  return s + text_rows(p.out());
}

// The first item with the code, or null, also when the slot has no attributes at all.
const ATTRIBUTE_ITEM* find_item(const HEntity_definition& s, int code) {
  for (int k = 0; s.attributes && k < s.attributes->count; ++k)
    if (s.attributes->items[k].code == code) return &s.attributes->items[k];
  return nullptr;
}

// The item's value type says which member holds its values. Values are joined with commas, so the
// integers 100 and 16777215 give "100,16777215", the form the colour rows test for.
std::string item_values(const ATTRIBUTE_ITEM& a) {
  std::string s;
  for (int k = 0; k < a.nvalues && a.values; ++k) {
    if (k > 0) s += ",";
    switch (a.value_type) {
      case 'c': s += a.values[k].c; break;
      case 'd': s += num(a.values[k].d); break;
      case 'f': s += num(a.values[k].f); break;
      case 'i': s += std::to_string(a.values[k].i); break;
      case 's': s += std::to_string(a.values[k].s); break;
      case 't': s += a.values[k].t ? a.values[k].t : ""; break;
      default: break;
    }
  }
  return s;
}

// The entity's name is kept as attribute 1001. It counts only as a text; an item of another type
// or a null text reads as no name.
std::string tag_of(const HEntity_definition& s) {
  const ATTRIBUTE_ITEM* a = find_item(s, 1001);
  return a && a->value_type == 't' && a->nvalues > 0 && a->values[0].t ? a->values[0].t : "";
}

std::string colour_of(const HEntity_definition& s) {
  const ATTRIBUTE_ITEM* a = find_item(s, 1002);
  return a ? item_values(*a) : "";
}

// The user attributes by name and code (COLOUR and TAG aside), the
// values of each item joined; several items of a name listed in order.
// The items that hold gco ids (the view visibility states: view gco id,
// view tag, state; the views paired with a dimension) hold them through
// `id_of` (the written slot's pair, or the read slot itself) and leave the
// tag, which is a source id of its trip, out.
std::map<std::string, std::string> user_attributes(const HEntity_definition& s,
                                                    const std::function<int(int)>& id_of) {
  // Items with one name and code are collected first, because an entity may have several, as with
  // one visibility state for each view.
  std::map<std::string, std::vector<std::string>> items;
  for (int k = 0; s.attributes && k < s.attributes->count; ++k) {
    const ATTRIBUTE_ITEM& a = s.attributes->items[k];
    // Only class 'u' counts as a user attribute. The codes 1001 and 1002 are left out because
    // compare_common compares them as name and colour.
    if (a.class_ != 'u' || a.code == 1001 || a.code == 1002) continue;
    std::string value;
    // For the written side id_of gives the paired read slot, so both sides speak of read ids. A
    // written item with the values 3, 812 and 1 whose view 3 pairs with slot 9 gives "view 9 state
    // 1"; the middle value is left out.
    if (a.code == 20150109 && a.value_type == 'i' && a.nvalues == 3)
      value = "view " + std::to_string(id_of(a.values[0].i)) + " state " + std::to_string(a.values[2].i);
    else if (a.code == 30301 && a.value_type == 'i' && a.nvalues == 1)
      value = "gco id " + std::to_string(id_of(a.values[0].i));
    else
      value = item_values(a);
    // The code is part of the key, so that two attributes with one name stay apart. The allowed
    // changes use this form, such as "AT-TYPE#8884".
    items[std::string(a.name) + "#" + std::to_string(a.code)].push_back(value);
  }
  std::map<std::string, std::string> out;
  for (auto& [name, values] : items) {
    // Sorted, so that only the set of values counts and not the order in which they were read.
    std::sort(values.begin(), values.end());
    std::string joined;
    for (const std::string& v : values) joined += (joined.empty() ? "" : "; ") + v;
    out[name] = joined;
  }
  return out;
}

// The differences of two records as the record comparison of the .gco
// round trips finds them (1e-9 relative): "<field>: <a> != <b>".
void record_differences(int type, const void* a, const void* b, Diff_sink& d) {
  // compare_records reports lines of text, which are taken apart again into a field and two
  // values: "poles[2].x: 1 != 2" gives the field "poles[2].x" with "1" and "2". The fields are
  // thus named by the record comparison, and allowed changes for them must use its names.
  Differences found;
  found.set_tolerance(1e-9);
  compare_records(type, a, b, found);
  for (const std::string& line : found.list()) {
    const std::size_t colon = line.find(": ");
    // The search starts at the colon, so only the part with the values is split. A line without a
    // colon is kept whole as the field.
    const std::size_t neq = line.find(" != ", colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos) {
      d.add(line, "", "");
    } else if (neq == std::string::npos) {
      d.add(line.substr(0, colon), line.substr(colon + 2), "");
    } else {
      d.add(line.substr(0, colon), line.substr(colon + 2, neq - colon - 2), line.substr(neq + 4));
    }
  }
}

// A written he_id (a DRAWING's view, a VIEW's drawing) against the read
// one, through the pairing.
void he_id_reference(const Pair& p, Diff_sink& d, const std::string& field, int in_he, int out_he) {
  // Source ids differ from trip to trip, so the comparison goes by slot: the written id is looked
  // up in the written block, carried through the pairing and compared with the slot of the read
  // id. With written view 812 in slot 3 and slot 3 paired with 9, the read id must belong to slot
  // 9. Two references that both lead nowhere are equal, -1 on each side.
  const int in = p.in_slot_of_he_id(in_he);
  const int out = p.out_slot_of_he_id(out_he);
  const int want = in >= 0 ? p.out_of(in) : -1;
  if (want != out) d.add(field, std::to_string(in_he) + " (gco id " + std::to_string(in) + ")",
                         std::to_string(out_he) + " (gco id " + std::to_string(out) + ", expected " +
                             std::to_string(want) + ")");
}

// Both records are read as the written kind, so this fits only table entries whose two kinds are
// the same.
void compare_geometry(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  record_differences(p.trip.in.type(p.in_id), p.in().entity, p.out().entity, d);
}

// A polyline read back as the degree-1 spline it was written as: its
// points are the spline's poles (which a PCURVE holds from its origin).
void compare_polyline_as_pcurve(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const STRING*>(p.in().entity);
  const auto& b = *static_cast<const PCURVE*>(p.out().entity);
  d.number("nsections", a.nsections, 1);
  // A PCURVE stands for one section only. With more, or with none, the points have no partner and
  // the count alone is reported.
  if (a.nsections != 1 || !a.sections) return;
  const STRING_SECTION& s = a.sections[0];
  d.number("degree", 1, b.degree);
  d.number("npoints", s.npoints, b.npoints);
  // The shorter count bounds the loop: a difference in length is reported once above and neither
  // array is read past its end.
  for (int k = 0; k < std::min<int>(s.npoints, b.npoints) && b.poles; ++k) {
    const double at[3] = {s.points[k].x, s.points[k].y, s.points[k].z};
    // With an origin of (10, 0, 0) and a pole of (5, 0, 0) the point is (15, 0, 0). Comparing the
    // poles alone would report every point of a spline whose origin is not at zero.
    for (int c = 0; c < 3; ++c)
      d.real("point[" + std::to_string(k) + "][" + std::to_string(c) + "]", at[c], b.origin[c] + b.poles[k][c]);
  }
}

void compare_text_record(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const Gco_char_block*>(p.in().entity);
  const auto& b = *static_cast<const Gco_char_block*>(p.out().entity);
  // All the characters are compared as one string of rows, so a changed line break counts as one
  // difference and not one for each line.
  d.text("chars", text_rows(p.in()), text_rows(p.out()));
  const double ao[3] = {a.origin.x, a.origin.y, a.origin.z}, bo[3] = {b.origin.x, b.origin.y, b.origin.z};
  for (int k = 0; k < 3; ++k) d.real("origin[" + std::to_string(k) + "]", ao[k], bo[k]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      d.real("orient[" + std::to_string(r) + "][" + std::to_string(c) + "]", a.orient[r][c], b.orient[r][c]);
  d.real("height", a.params.height, b.params.height);
  d.real("width", a.params.width, b.params.width);
  d.real("base_angle", a.params.base_angle, b.params.base_angle);
  d.number("justification", a.params.justification, b.params.justification);
  d.text("font_name", a.font_name, b.font_name);
}

// The framed sub-texts of every text, each as "[its characters]" (the
// compartments of a frame).
std::string frame_cells(const DIMENSION2& dim) {
  std::string s;
  for (int t = 0; t < dim.ntext && dim.text; ++t)
    for (int k = 0; dim.text[t] && k < dim.text[t]->nstxt && dim.text[t]->stxt; ++k) {
      const Gco_dim2_stxt* st = dim.text[t]->stxt[k];
      // Sub-texts without a frame are passed over, so a text without compartments gives an empty
      // string.
      if (!st || !st->frame) continue;
      s += "[";
      for (int c = 0; st->string && c < st->string->nchars; ++c) {
        const int code = st->string->gco_chars[c];
        // Codes 32 to 126 stand for themselves and all others are written as numbers, so codes 131
        // and 53 in one compartment give "[<131>5]". A framed sub-text without characters gives
        // "[]", which an allowed change later strips.
        s += code >= 32 && code < 127 ? std::string(1, static_cast<char>(code)) : "<" + std::to_string(code) + ">";
      }
      s += "]";
    }
  return s;
}

// Null when the dimension has no texts. first_stxt takes that null as well, so the two can be
// chained.
const Gco_char_block2* first_text(const DIMENSION2& dim) { return dim.ntext > 0 && dim.text ? dim.text[0] : nullptr; }
const Gco_dim2_stxt* first_stxt(const Gco_char_block2* t) { return t && t->nstxt > 0 && t->stxt ? t->stxt[0] : nullptr; }

void compare_dimension2_record(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  compare_relations(p, d);
  const auto& a = *static_cast<const DIMENSION2*>(p.in().entity);
  const auto& b = *static_cast<const DIMENSION2*>(p.out().entity);
  d.number("dim_type", a.dim_type, b.dim_type);
  d.number("sub_type", a.sub_type, b.sub_type);
  d.number("nvals", a.nvals, b.nvals);
  // Counts may differ, so only the values that both sides have are compared. The arrays may also
  // be missing on one side, and each is tested by itself.
  for (int k = 0; k < std::min(a.nvals, b.nvals); ++k) {
    const std::string at = "[" + std::to_string(k) + "]";
    if (a.value && b.value) d.real("value" + at, a.value[k], b.value[k]);
    if (a.upper_tol_value && b.upper_tol_value) d.real("upper_tol" + at, a.upper_tol_value[k], b.upper_tol_value[k]);
    if (a.lower_tol_value && b.lower_tol_value) d.real("lower_tol" + at, a.lower_tol_value[k], b.lower_tol_value[k]);
  }
  d.number("ntext", a.ntext, b.ntext);
  // The read side includes the rows of other DIMENSION2s made for the same slot, so an entity that
  // was split into several still compares as a whole.
  d.text("chars", text_rows(p.in()), rows_made(p));
  d.text("frame cells", frame_cells(a), frame_cells(b));
  const Gco_char_block2* ta = first_text(a);
  const Gco_char_block2* tb = first_text(b);
  // Placement, orientation, height and font are compared for the first text only. Further texts
  // are covered by the characters and the count.
  if (ta && tb) {
    const double ao[3] = {ta->origin.x, ta->origin.y, ta->origin.z}, bo[3] = {tb->origin.x, tb->origin.y, tb->origin.z};
    for (int k = 0; k < 3; ++k) d.real("text.origin[" + std::to_string(k) + "]", ao[k], bo[k]);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        d.real("text.orient[" + std::to_string(r) + "][" + std::to_string(c) + "]", ta->orient[r][c],
               tb->orient[r][c]);
    d.number("text.justification", ta->params.justification, tb->params.justification);
    const Gco_dim2_stxt* sa = first_stxt(ta);
    const Gco_dim2_stxt* sb = first_stxt(tb);
    if (sa && sb) {
      d.real("text.height", sa->params.height, sb->params.height);
      d.text("text.font_name", sa->params.font_name, sb->params.font_name);
    }
  }
  d.number("ndatum", a.ndatum, b.ndatum);
}

// A TEXT read back as a DIMENSION2 (a note): its characters, origin,
// orientation and height.
void compare_text_as_dimension2(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const Gco_char_block*>(p.in().entity);
  const auto& b = *static_cast<const DIMENSION2*>(p.out().entity);
  d.text("chars", text_rows(p.in()), rows_made(p));
  const Gco_char_block2* tb = first_text(b);
  // Without a text there is nothing to place, so one difference stands for the origin,
  // orientation, height and font that cannot be compared.
  if (!tb) {
    d.add("text", "1", "none");
    return;
  }
  const double ao[3] = {a.origin.x, a.origin.y, a.origin.z}, bo[3] = {tb->origin.x, tb->origin.y, tb->origin.z};
  for (int k = 0; k < 3; ++k) d.real("origin[" + std::to_string(k) + "]", ao[k], bo[k]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      d.real("orient[" + std::to_string(r) + "][" + std::to_string(c) + "]", a.orient[r][c], tb->orient[r][c]);
  if (const Gco_dim2_stxt* sb = first_stxt(tb)) {
    d.real("height", a.params.height, sb->params.height);
    d.text("font_name", a.font_name, sb->params.font_name);
  }
}

void compare_drawing_record(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const DRAWING*>(p.in().entity);
  const auto& b = *static_cast<const DRAWING*>(p.out().entity);
  d.text("name", a.name ? a.name : "", b.name ? b.name : "");
  d.real("extents.min.x", a.extents.min_extent.x, b.extents.min_extent.x);
  d.real("extents.min.y", a.extents.min_extent.y, b.extents.min_extent.y);
  d.real("extents.max.x", a.extents.max_extent.x, b.extents.max_extent.x);
  d.real("extents.max.y", a.extents.max_extent.y, b.extents.max_extent.y);
  d.real("scale", a.scale, b.scale);
  d.number("view_count", a.view_count, b.view_count);
  // view_ids holds source ids, which go through the pairing. The entries are compared in their
  // order, so one dropped view shifts all that follow it.
  for (int k = 0; k < std::min(a.view_count, b.view_count) && a.view_ids && b.view_ids; ++k)
    he_id_reference(p, d, "view_ids[" + std::to_string(k) + "]", a.view_ids[k], b.view_ids[k]);
}

void compare_view_record(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const VIEW*>(p.in().entity);
  const auto& b = *static_cast<const VIEW*>(p.out().entity);
  d.text("name", a.name ? a.name : "", b.name ? b.name : "");
  he_id_reference(p, d, "drawing_id", a.drawing_id, b.drawing_id);
  d.real("extents.min.x", a.extents.min_extent.x, b.extents.min_extent.x);
  d.real("extents.min.y", a.extents.min_extent.y, b.extents.min_extent.y);
  d.real("extents.max.x", a.extents.max_extent.x, b.extents.max_extent.x);
  d.real("extents.max.y", a.extents.max_extent.y, b.extents.max_extent.y);
  d.real("scale.x", a.scale.x, b.scale.x);
  d.real("scale.y", a.scale.y, b.scale.y);
  d.real("model_origin.x", a.model_origin.x, b.model_origin.x);
  d.real("model_origin.y", a.model_origin.y, b.model_origin.y);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      d.real("model_to_draw[" + std::to_string(r) + "][" + std::to_string(c) + "]", a.model_to_draw[r][c],
             b.model_to_draw[r][c]);
  d.number("view_type", a.view_type, b.view_type);
}

// Two points or vectors, each component within the sink's tolerance; a
// difference names the field with both triples.
void vector3(Diff_sink& d, const std::string& field, const double a[3], const double b[3]) {
  // Tests each component with the same tolerance as Diff_sink::real but reports the whole triple
  // once, as an origin with one coordinate off is easier to read complete.
  for (int k = 0; k < 3; ++k)
    if (std::fabs(a[k] - b[k]) > 1e-9 * (1 + std::fmax(std::fabs(a[k]), std::fabs(b[k])))) {
      d.add(field, xyz(a), xyz(b));
      return;
    }
}

void compare_view_3d_record(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const VIEW_3D*>(p.in().entity);
  const auto& b = *static_cast<const VIEW_3D*>(p.out().entity);
  d.text("name", a.name ? a.name : "", b.name ? b.name : "");
  vector3(d, "origin", a.origin, b.origin);
  vector3(d, "xvec", a.xvec, b.xvec);
  vector3(d, "yvec", a.yvec, b.yvec);
  d.real("scale", a.scale, b.scale);
  d.number("zclip", a.zclip, b.zclip);
  d.number("perspective", a.perspective, b.perspective);
}

void compare_hatch_record(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const X_HATCH*>(p.in().entity);
  const auto& b = *static_cast<const X_HATCH*>(p.out().entity);
  d.number("hatch_type", a.hatch_type, b.hatch_type);
  d.number("nbnds", a.nbnds, b.nbnds);
  d.number("ngraphics", a.ngraphics, b.ngraphics);
  d.real("angle", a.angle, b.angle);
  d.real("offset", a.offset, b.offset);
  d.number("nents", a.nents, b.nents);
  // ent_list holds slot ids of the written block, so they are translated before the comparison; an
  // entity that was lost gives -1. The order of the list counts here, unlike the members of a
  // group.
  for (int k = 0; k < std::min(a.nents, b.nents) && a.ent_list && b.ent_list; ++k)
    d.number("ent_list[" + std::to_string(k) + "]", p.out_of(a.ent_list[k]), b.ent_list[k]);
}

// A cross-hatch read back as a DIMENSION2: its common fields and the lines
// it is drawn with (the hatch's own, when it gives them).
void compare_hatch_as_dimension2(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const X_HATCH*>(p.in().entity);
  const auto& b = *static_cast<const DIMENSION2*>(p.out().entity);
  // A hatch that gives no lines of its own has them computed by NX, so there is no count to
  // compare with.
  if (a.nlines > 0) d.number("lines", a.nlines, b.ngraphics);
  // The angle and distance of its lines, which the dimension keeps.
  if (a.offset > 0) {
    // The dimension keeps the distance between lines as its first value. When it has no value, 0
    // is compared and the loss is reported.
    d.real("offset", a.offset, b.nvals > 0 && b.value ? b.value[0] : 0);
    // The hatch has its angle in radians and the dimension in degrees: pi / 4 must come back as
    // 45.
    d.real("angle", a.angle * 180 / std::numbers::pi, b.dim_angle);
  }
}

void compare_group_record(const Pair& p, Diff_sink& d) {
  compare_common(p, d);
  const auto& a = *static_cast<const DETAIL*>(p.in().entity);
  const auto& b = *static_cast<const DETAIL*>(p.out().entity);
  // Members are compared as sorted lists, so their order does not matter but repeated members do.
  // A lost member appears as -1.
  std::vector<int> want, got;
  for (int k = 0; k < a.num_ents && a.member_ids; ++k) want.push_back(p.out_of(a.member_ids[k]));
  for (int k = 0; k < b.num_ents && b.member_ids; ++k) got.push_back(b.member_ids[k]);
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  auto list = [](const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
  };
  d.text("members", list(want), list(got));
}

}  // namespace

// Compares what entities of every kind have: header, colour, name and user attributes. Both slots
// must have a header, which holds because only standalone slots are paired.
void compare_common(const Pair& p, Diff_sink& d) {
  const HEntity_definition& a = p.in();
  const HEntity_definition& b = p.out();
  d.number("layer", a.header->layer_number, b.header->layer_number);
  d.text("realm", std::string(1, a.header->realm), std::string(1, b.header->realm));
  d.text("visible", std::string(1, a.header->visible), std::string(1, b.header->visible));
  d.text("colour", colour_of(a), colour_of(b));
  d.text("name", tag_of(a), tag_of(b));
  // Ids inside written attributes are translated into read ids and those of the read side are
  // taken as they are, so that equal references give equal text.
  const auto ua = user_attributes(a, [&](int id) { return p.out_of(id); });
  const auto ub = user_attributes(b, [](int id) { return id; });
  for (const auto& [name, value] : ua) {
    const auto at = ub.find(name);
    d.text("attribute " + name, value, at == ub.end() ? "(none)" : at->second);
  }
  // The second pass finds what only the read side has. "(none)" stands for the missing side in
  // both passes, and allowed changes test for that word.
  for (const auto& [name, value] : ub)
    if (!ua.count(name)) d.text("attribute " + name, "(none)", value);
}

// Gives both sides in one form, so that their relations compare as text. A target that is paired
// is named by its read slot, any other by its kind: a relation to an unpaired face reads "FACE" on
// both sides and matches, while one to a paired slot must lead to that very partner.
std::vector<std::pair<int, std::string>> relation_items(const Trip& t, int id, bool written) {
  std::vector<std::pair<int, std::string>> v;
  const HEntity_definition* s = written ? t.in.slot(id) : t.out.slot(id);
  for (int k = 0; s && s->relations && k < s->relations->count; ++k) {
    const int code = s->relations->items[k].code, e = s->relations->items[k].id;
    std::string target;
    // For these two codes the id is a plain number, so looking it up as a slot would give a wrong
    // target.
    if (code == 1024 || code == 1025) {
      target = std::to_string(e);  // a marker, no entity
    } else if (written) {
      const auto at = t.out_of.find(e);
      target = at != t.out_of.end() ? std::to_string(at->second) : gco_type_name(t.in.type(e));
    } else {
      target = t.in_of.count(e) ? std::to_string(e) : gco_type_name(t.out.type(e));
    }
    v.push_back({code, target});
  }
  // Sorted by code and then target, so the order in the file does not matter.
  std::sort(v.begin(), v.end());
  return v;
}

// Gives for instance "1022:9,1022:FACE", in the order the list already has.
std::string relation_list(const std::vector<std::pair<int, std::string>>& v) {
  std::string s;
  for (const auto& [code, id] : v) s += (s.empty() ? "" : ",") + std::to_string(code) + ":" + id;
  return s;
}

void compare_relations(const Pair& p, Diff_sink& d) {
  d.text("relations", relation_list(relation_items(p.trip, p.in_id, true)),
         relation_list(relation_items(p.trip, p.out_id, false)));
}

// The key is the written kind and then the read kind. compare reports a pair of kinds without an
// entry by its type alone, or not at all when the two kinds are equal, so a new kind needs a row
// here before its fields are checked.
Kind_table drafting_kinds() {
  Kind_table t;
  for (int kind : {GCO_POINT, GCO_CONIC, GCO_STRING, GCO_PCURVE}) t[{kind, kind}] = compare_geometry;
  t[{GCO_STRING, GCO_PCURVE}] = compare_polyline_as_pcurve;
  t[{GCO_TEXT, GCO_TEXT}] = compare_text_record;
  t[{GCO_TEXT, GCO_DIMENSION2}] = compare_text_as_dimension2;
  t[{GCO_DIMENSION2, GCO_DIMENSION2}] = compare_dimension2_record;
  t[{GCO_DRAWING, GCO_DRAWING}] = compare_drawing_record;
  t[{GCO_VIEW, GCO_VIEW}] = compare_view_record;
  t[{GCO_VIEW_3D, GCO_VIEW_3D}] = compare_view_3d_record;
  t[{GCO_X_HATCH, GCO_X_HATCH}] = compare_hatch_record;
  t[{GCO_X_HATCH, GCO_DIMENSION2}] = compare_hatch_as_dimension2;
  t[{GCO_GROUP, GCO_GROUP}] = compare_group_record;
  return t;
}

namespace {

// The cast keeps bytes above 127 from reaching toupper as negative numbers, for which its result
// is undefined.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Matches upper case only. Names that come from a written block are passed through upper first,
// names read from NX are not.
bool is_standard_view_name(const std::string& name) {
  static const char* const names[] = {"TOP", "FRONT", "RIGHT", "BACK", "BOTTOM", "LEFT", "TFR-ISO", "TFR-TRI"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Null for a "lost" difference, whose out_id is -1. written_slot is null for a "new" one in the
// same way, so rows for those fields must test before they use it.
const HEntity_definition* read_slot(const Difference& d, const Trip& t) { return t.out.slot(d.out_id); }
const HEntity_definition* written_slot(const Difference& d, const Trip& t) { return t.in.slot(d.in_id); }

}  // namespace

// A row names the written kind (0 for any), the field, a test and the reason the change is
// expected. compare takes the first row that holds, and a row with too wide a test would hide real
// differences.
std::vector<Allowed_change> model_changes() {
  std::vector<Allowed_change> rows = {
      {0, "colour", [](const Difference& d, const Trip&) { return d.was.empty() && d.now == "100,16777215"; },
       "an entity without a colour is made in NX's default colour (white), and the read gives every object "
       "the RGB value of its colour"},
      {0, "name",
       [](const Difference& d, const Trip&) {
         // "ENT" must be followed by digits alone: "ENT40213" is a name made by NX, while "ENT"
         // and "ENT4A" are not and stay differences.
         return d.was.empty() && d.now.size() > 3 && d.now.rfind("ENT", 0) == 0 &&
                d.now.find_first_not_of("0123456789", 3) == std::string::npos;
       },
       "an entity without a name is named ENT<tag> in NX, and the read names every entity after its object"},
      {0, "attribute VX_GCO_OBJ_3D_VIEW_VIS#20150109",
       [](const Difference& d, const Trip&) { return d.was == "(none)"; },
       "with the model views read, every entity records the views it is visible in"},
      {GCO_VIEW_3D, "new",
       [](const Difference& d, const Trip& t) {
         // A new slot has no written partner, so the kind of this row is the read kind and the
         // test looks at the read record.
         const HEntity_definition* s = read_slot(d, t);
         const auto* v = s && s->entity ? static_cast<const VIEW_3D*>(s->entity) : nullptr;
         return v && v->name && is_standard_view_name(v->name);
       },
       "a new part holds NX's standard model views, which the view read reads as VIEW_3D entities"},
      {GCO_STRING, "type",
       [](const Difference& d, const Trip& t) {
         const HEntity_definition* s = written_slot(d, t);
         const auto* str = s && s->entity ? static_cast<const STRING*>(s->entity) : nullptr;
         // A polyline of two points is not covered: it has to come back as a STRING.
         return d.now == "PCURVE" && str && str->nsections == 1 && str->sections[0].npoints > 2;
       },
       "a polyline of more than two points is written as a degree-1 spline, and a spline reads back as a PCURVE"},
  };
  // A model view named as a standard view is that view of the part.
  for (const char* field : {"origin", "xvec", "yvec", "scale", "zclip"})
    rows.push_back({GCO_VIEW_3D, field,
                    [](const Difference& d, const Trip& t) {
                      const HEntity_definition* s = written_slot(d, t);
                      const auto* v = s && s->entity ? static_cast<const VIEW_3D*>(s->entity) : nullptr;
                      // The written name may be in any case, so "Front" counts as NX's view FRONT.
                      return v && v->name && is_standard_view_name(upper(v->name));
                    },
                    "a model view named as one of NX's standard views stands for that view of the part, which keeps "
                    "its own origin, axes, scale and clipping"});
  return rows;
}

namespace {

// Gives null when the slot is missing, has no record or is of another kind, so the rows can call
// it for any difference, "lost" and "also made" included.
const DIMENSION2* read_dim2(const Difference& d, const Trip& t) {
  const HEntity_definition* s = read_slot(d, t);
  return s && s->entity && t.out.type(d.out_id) == GCO_DIMENSION2 ? static_cast<const DIMENSION2*>(s->entity) : nullptr;
}
const DIMENSION2* written_dim2(const Difference& d, const Trip& t) {
  const HEntity_definition* s = written_slot(d, t);
  return s && s->entity && t.in.type(d.in_id) == GCO_DIMENSION2 ? static_cast<const DIMENSION2*>(s->entity) : nullptr;
}
// A text that does not begin with a number never matches. The tolerance is the one of
// Diff_sink::real, wide enough for values that num rounded to twelve digits.
bool near_value(const std::string& text, double want) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && std::fabs(v - want) <= 1e-9 * (1 + std::fabs(want));
}

// A written drawing (or view) dimension with graphics read back as
// assorted parts.
bool as_assorted_parts(const Difference& d, const Trip& t) {
  // Tests both ends: the written dimension lies on a drawing or in a view and has graphics or
  // symbols, and the read one has type 16. as_note asks for neither graphics nor symbols, so no
  // dimension fits both.
  const DIMENSION2* a = written_dim2(d, t);
  const DIMENSION2* b = read_dim2(d, t);
  const HEntity_definition* s = written_slot(d, t);
  return a && b && (s->header->realm == 'd' || s->header->realm == 'v') && (a->ngraphics > 0 || a->nsymbols > 0) &&
         b->dim_type == 16;
}

// Looks at the keywords of this trip, letter for letter. A mode that is the default shows as the
// absence of its keyword.
bool written_with(const Trip& t, const char* keyword) {
  return std::find(t.write_keywords.begin(), t.write_keywords.end(), keyword) != t.write_keywords.end();
}

// The first VIEW of the written block with the number (-1 none).
int view_of_number(const Trip& t, int number) {
  // The realm_id of a view-dependent entity is its view's number, not a slot or source id. Several
  // views may share a number, and the lowest slot is taken.
  for (int id = 0; id < t.in.data.num_ents; ++id)
    if (t.in.type(id) == GCO_VIEW && t.in.slot(id)->he_id >= 0 && t.in.slot(id)->entity &&
        static_cast<const VIEW*>(t.in.slot(id)->entity)->number == number)
      return id;
  return -1;
}

// A drawing entity read back that copies a view-dependent entity of a
// view used on several drawings (VIEWs of one number on two drawings) onto
// another of them: its kind that of a written entity dependent in it.
bool copied_for_shared_view(const Difference& d, const Trip& t) {
  // Only entities that ended up on a drawing can be such copies.
  const HEntity_definition* r = t.out.slot(d.out_id);
  if (!r || !r->header || r->header->realm != 'd') return false;
  for (int v = 0; v < t.in.data.num_ents; ++v) {
    if (t.in.type(v) != GCO_VIEW || !t.in.slot(v)->entity) continue;
    const auto* a = static_cast<const VIEW*>(t.in.slot(v)->entity);
    for (int w = v + 1; w < t.in.data.num_ents; ++w) {
      if (t.in.type(w) != GCO_VIEW || !t.in.slot(w)->entity) continue;
      const auto* b = static_cast<const VIEW*>(t.in.slot(w)->entity);
      // Sharing means the same number on two different drawings. Two views with one number on the
      // same drawing do not count.
      if (a->number != b->number || a->drawing_id == b->drawing_id) continue;
      for (int id = 0; id < t.in.data.num_ents; ++id) {
        const HEntity_definition* s = t.in.slot(id);
        // A hatch is looked for as a DIMENSION2, since that is the kind it reads back as.
        const int kind = t.in.type(id) == GCO_X_HATCH ? GCO_DIMENSION2 : t.in.type(id);
        if (s && s->header && s->header->realm == 'v' && s->header->realm_id == a->number &&
            kind == t.out.type(d.out_id))
          return true;
      }
    }
  }
  return false;
}

// Whether the written VIEW shows a model entity (one not erased in it) or
// holds view-dependent ones.
bool view_shows_model(const Trip& t, int view) {
  for (int id = 1; id < t.in.data.num_ents; ++id) {
    const HEntity_definition* s = t.in.slot(id);
    const int type = t.in.type(id);
    // Drawings and views can stand in the model realm themselves but are no model contents, so
    // they do not make a view show something.
    if (s && s->header && s->he_id >= 0 && s->header->realm == 'm' && s->header->usage != 'g' &&
        type != GCO_DRAWING && type != GCO_VIEW && type != GCO_VIEW_3D &&
        !is_ent_erased_in_view(t.in.slot(view)->attributes, id))
      return true;
  }
  return false;
}
bool view_holds_entities(const Trip& t, int view) {
  // The view id must be that of a VIEW slot with its record, as neither is tested here.
  const int number = static_cast<const VIEW*>(t.in.slot(view)->entity)->number;
  for (int id = 1; id < t.in.data.num_ents; ++id) {
    const HEntity_definition* s = t.in.slot(id);
    if (s && s->header && s->he_id >= 0 && s->header->realm == 'v' && s->header->realm_id == number) return true;
  }
  return false;
}

// A written view-dependent annotation's position (axis 0 x, 1 y) as it
// is moved into its drawing's space: scaled by the view's scale, turned by
// its drawing angle and moved by its drawing translation (by its model
// origin without drawing data), less its drawing's lower-left corner.  A
// drawing without extents has them made by the writer from its views: any
// position holds then.
bool moved_from_view(const Difference& d, const Trip& t, int axis, double x, double y) {
  const HEntity_definition* s = written_slot(d, t);
  if (!s || !s->header || s->header->realm != 'v') return false;
  // From the entity to its view by number, from there to its drawing by source id: both steps must
  // succeed, or the row does not hold.
  const int view = view_of_number(t, s->header->realm_id);
  if (view < 0) return false;
  const auto* v = static_cast<const VIEW*>(t.in.slot(view)->entity);
  const double a = v->draw_data == 1 ? v->draw_angle : 0;
  const double tx = v->draw_data == 1 ? v->draw_tr[0] : v->model_origin.x;
  const double ty = v->draw_data == 1 ? v->draw_tr[1] : v->model_origin.y;
  // A TEXT is scaled by the view's x scale along both axes, other kinds by each axis's own scale.
  const double sx = v->scale.x, sy = t.in.type(d.in_id) == GCO_TEXT ? v->scale.x : v->scale.y;
  for (int id = 0; id < t.in.data.num_ents; ++id) {
    if (t.in.type(id) != GCO_DRAWING || t.in.slot(id)->he_id != v->drawing_id || !t.in.slot(id)->entity) continue;
    const Gco_extents2d& e = static_cast<const DRAWING*>(t.in.slot(id)->entity)->extents;
    // The writer chose the corner of such a drawing, so no expected position can be worked out
    // here.
    if (e.max_extent.x - e.min_extent.x == 0 || e.max_extent.y - e.min_extent.y == 0) return true;
    // With scale 2, no angle, translation (10, 20) and corner (5, 5), the point (3, 4) goes to x =
    // 6 + 10 - 5 = 11 and y = 8 + 20 - 5 = 23. The point is scaled before it is turned, which
    // matters when the two scales differ.
    const double want = axis == 0 ? std::cos(a) * x * sx - std::sin(a) * y * sy + tx - e.min_extent.x
                                  : std::sin(a) * x * sx + std::cos(a) * y * sy + ty - e.min_extent.y;
    return near_value(d.now, want);
  }
  return false;
}
// A written dimension without graphics read back as a note.
bool as_note(const Difference& d, const Trip& t) {
  // No graphics and no symbols on the written side and type 9 on the read side, the type of a
  // note.
  const DIMENSION2* a = written_dim2(d, t);
  const DIMENSION2* b = read_dim2(d, t);
  return a && b && a->ngraphics == 0 && a->nsymbols == 0 && b->dim_type == 9;
}
// The lower-left corner of the drawing a written drawing-realm entity or
// VIEW stands on: false when it has none.
bool drawing_corner(const Trip& t, int in_id, double& x, double& y) {
  const HEntity_definition* s = t.in.slot(in_id);
  if (!s || !s->header) return false;
  int number = -1, he_id = -1;
  // A VIEW names its drawing by source id, an entity in the drawing realm by the drawing's number.
  // The one that does not apply stays -1 and is skipped in the search. Entities of other realms
  // have no corner, and x and y are left as they were.
  if (t.in.type(in_id) == GCO_VIEW && s->entity) he_id = static_cast<const VIEW*>(s->entity)->drawing_id;
  else if (s->header->realm == 'd') number = s->header->realm_id;
  else return false;
  for (int id = 0; id < t.in.data.num_ents; ++id) {
    const HEntity_definition* d = t.in.slot(id);
    if (t.in.type(id) != GCO_DRAWING || !d->entity) continue;
    const auto* drawing = static_cast<const DRAWING*>(d->entity);
    if ((number >= 0 && drawing->number == number) || (he_id >= 0 && d->he_id == he_id)) {
      x = drawing->extents.min_extent.x;
      y = drawing->extents.min_extent.y;
      return true;
    }
  }
  return false;
}

// Whether the dimension's texts are two or more framed texts (every
// sub-text framed) stacked at one x, and the lowest one's origin y.
bool stacked_frames(const DIMENSION2* dim, double& lowest) {
  if (!dim || dim->ntext < 2 || !dim->text) return false;
  for (int k = 0; k < dim->ntext; ++k) {
    const Gco_char_block2* text = dim->text[k];
    if (!text || text->nstxt < 1 || !text->stxt) return false;
    for (int s = 0; s < text->nstxt; ++s)
      if (!text->stxt[s] || !text->stxt[s]->frame) return false;
    // Texts count as stacked when their origins lie less than one character width apart in x: with
    // a width of 3, origins at 10 and 12 are stacked, at 10 and 13 they are not.
    if (std::fabs(text->origin.x - dim->text[0]->origin.x) >= text->stxt[0]->params.width) return false;
    // The first text starts the minimum, so what the caller passes in does not matter. The value
    // counts only when the function returns true.
    lowest = k == 0 ? text->origin.y : std::min(lowest, text->origin.y);
  }
  return true;
}

// A drawing-space position read back moved by its drawing's lower-left
// corner (axis 0 x, 1 y).
bool moved_by_corner(const Difference& d, const Trip& t, int axis) {
  // With the corner at (10, 20) a y of 50 must come back as 30. An entity without a drawing has no
  // corner and never matches.
  double x = 0, y = 0;
  if (!drawing_corner(t, d.in_id, x, y)) return false;
  char* end = nullptr;
  const double was = std::strtod(d.was.c_str(), &end);
  return end != d.was.c_str() && near_value(d.now, was - (axis == 0 ? x : y));
}

const Gco_char_block* written_text(const Difference& d, const Trip& t) {
  const HEntity_definition* s = written_slot(d, t);
  return s && s->entity && t.in.type(d.in_id) == GCO_TEXT ? static_cast<const Gco_char_block*>(s->entity) : nullptr;
}

// Where a written TEXT's last note reads back (axis 0 x, 1 y, 2 z): the
// note of its last chunk of lines, which begins k lines down, a pitch of
// h (2s - 1) each along the text's angle, is read at its last line, m - 1
// of the note's own line pitches lower (its line spacing times its
// height, the height alone for a spacing of 1 or less), less its
// drawing's corner on a drawing.
bool text_note_origin(const Difference& d, const Trip& t, int axis) {
  const Gco_char_block* a = written_text(d, t);
  const DIMENSION2* b = read_dim2(d, t);
  if (!a || !b || b->ntext < 1 || !b->text || !b->text[0] || b->text[0]->nstxt < 1) return false;
  const Gco_char_block2& note = *b->text[0];
  const Gco_dim2_stxt_params& r = note.stxt[0]->params;
  // m is the number of lines in the note read back, counted as 1 when it has none, and k the
  // number of lines in the notes before it. A note with more lines than the text cannot be its
  // last part.
  const int m = note.nlines > 0 ? note.nlines : 1, k = a->nlines - m;
  if (k < 0) return false;
  const double h = a->params.height, s = a->params.line_spacing;
  // Two pitches add up. For 150 lines of height 2 and spacing 1.5 with 50 in the last note, k =
  // 100 lines at 2 x (2 x 1.5 - 1) = 4 each give 400, and 49 lines at 2 x 1.5 = 3 give 147, so the
  // note lies 547 below the text's origin.
  const double drop = k * h * (2 * s - 1) + (m - 1) * (r.line_spacing > 1 ? r.height * r.line_spacing : r.height);
  double cx = 0, cy = 0;
  // In model space the corner stays (0, 0). On a drawing a missing corner means that the position
  // cannot be foretold.
  if (written_slot(d, t)->header->realm == 'd' && !drawing_corner(t, d.in_id, cx, cy)) return false;
  // Down is measured along the text's own angle, in radians: at angle 0 the drop goes straight off
  // y, at a quarter turn it is added to x. z does not change.
  const double at[3] = {a->origin.x + std::sin(a->params.base_angle) * drop - cx,
                        a->origin.y - std::cos(a->params.base_angle) * drop - cy, a->origin.z};
  return near_value(d.now, at[axis]);
}

}  // namespace

// Rows that hold for trips of more than one kind of contents. drafting_changes adds them to its
// own; model_changes does not.
std::vector<Allowed_change> every_trip_changes() {
  std::vector<Allowed_change> rows;
  rows.push_back({GCO_DIMENSION2, "attribute AT-TYPE#8884",
                  [](const Difference& d, const Trip& t) {
                    const HEntity_definition* s = read_slot(d, t);
                    if (!s || !s->relations) return false;
                    // Builds the text the read must have made, from the faces in the order of the
                    // relations: two faces with source ids 501 and 502 give "FACE,501,FACE,502". A
                    // relation of this code that leads to anything but a face ends the test, and
                    // so does having none.
                    std::string faces;
                    for (int k = 0; k < s->relations->count; ++k) {
                      const RELATION_ITEM& r = s->relations->items[k];
                      if (r.code != 1022) continue;
                      const HEntity_definition* face = t.out.slot(r.id);
                      if (!face || t.out.type(r.id) != GCO_FACE) return false;
                      faces += (faces.empty() ? "FACE," : ",FACE,") + std::to_string(face->he_id);
                    }
                    return !faces.empty() && d.now == faces;
                  },
                  "a GD&T object read from NX names the faces it applies to in \"AT-TYPE\" by their NX tags (the "
                  "source ids of the faces read), which each write of the part makes anew"});
  return rows;
}

std::vector<Allowed_change> drafting_changes() {
  // The rows are tried from the top and the first that holds gets the credit, so where two could
  // explain one difference their order decides which of them Comparison::used reports.
  std::vector<Allowed_change> rows = {
      {0, "layer", [](const Difference& d, const Trip&) { return d.was == "0" && d.now == "256"; },
       "layer 0 is no NX layer: the writer brings every layer into 1 to 256, 0 to 256"},
      {GCO_VIEW, "name",
       [](const Difference& d, const Trip&) {
         // A view "Sect a" must come back as "SECT A_D@" with digits after it, such as "SECT
         // A_D@3"; the bare prefix is not enough.
         const std::string made = upper(d.was) + "_D@";
         return d.now.rfind(made, 0) == 0 && d.now.size() > made.size() &&
                d.now.find_first_not_of("0123456789", made.size()) == std::string::npos;
       },
       "a view is made as the modelling view NAME_D, shown on its drawing as the member view NAME_D@n, "
       "and the read names the VIEW after the member view"},
      {GCO_VIEW, "realm", [](const Difference& d, const Trip&) { return d.was == "d" && d.now == "m"; },
       "the read gives a drawing's views the model realm"},
      {GCO_VIEW, "also made",
       [](const Difference& d, const Trip& t) {
         // An "also made" difference carries the kind of the written slot, here VIEW, although the
         // extra slot is a VIEW_3D. The read kind has to be tested by itself.
         const HEntity_definition* s = read_slot(d, t);
         const HEntity_definition* w = written_slot(d, t);
         if (!s || !w || t.out.type(d.out_id) != GCO_VIEW_3D || !s->entity || !w->entity) return false;
         const char* name = static_cast<const VIEW_3D*>(s->entity)->name;
         const char* view = static_cast<const VIEW*>(w->entity)->name;
         return name && view && upper(view) + "_D" == name;
       },
       "the modelling view NAME_D a view is made from is a model view of the part, read back as a VIEW_3D"},
      {GCO_DIMENSION2, "dim_type", as_note,
       "a dimension without graphics is written as a note, and a note reads back as a text (type 9)"},
      {GCO_DIMENSION2, "sub_type",
       [](const Difference& d, const Trip& t) { return (as_note(d, t) || as_assorted_parts(d, t)) && d.now == "-1"; },
       "notes and assorted-parts dimensions read back without a sub-type"},
      {GCO_DIMENSION2, "sub_type",
       [](const Difference& d, const Trip& t) {
         // b is used only after as_assorted_parts has held, which includes that the read record is
         // there.
         const DIMENSION2* b = read_dim2(d, t);
         return as_assorted_parts(d, t) && d.now == "99" && b->ngraphics > 0 && b->nsymbols == 0 && b->ntext == 1;
       },
       "an assorted-parts dimension of one text drawn with graphics and no terminator symbols reads back as "
       "rendered (sub-type 99)"},
      {GCO_DIMENSION2, "sub_type",
       [](const Difference& d, const Trip& t) {
         const DIMENSION2* a = written_dim2(d, t);
         const DIMENSION2* b = read_dim2(d, t);
         return a && b && (a->dim_type == 9 || a->dim_type == 10) && a->ngraphics > 0 && b->dim_type == a->dim_type &&
                d.now == "-1";
       },
       "a text or GD&T dimension with leaders is written as an NX label, and a label reads back without a "
       "sub-type"},
      {GCO_DIMENSION2, "nvals",
       [](const Difference& d, const Trip& t) {
         const DIMENSION2* a = written_dim2(d, t);
         const DIMENSION2* b = read_dim2(d, t);
         return a && b && a->dim_type == 10 && a->ngraphics > 0 && b->dim_type == 10 && d.now == "0";
       },
       "a GD&T dimension with leaders is written as an NX GD&T symbol, a label of its text, which reads back "
       "without values (they stay in its text)"},
      {0, "attribute view_visible_pmi#30301", [](const Difference& d, const Trip&) { return d.was == "(none)"; },
       "with the model views read, each dimension and view records the views and dimensions shown together"},
  };
  // The sheet of a drawing begins at (0, 0).
  for (const char* field : {"extents.min.x", "extents.min.y", "extents.max.x", "extents.max.y"})
    rows.push_back({GCO_DRAWING, field,
                    [field](const Difference& d, const Trip& t) {
                      const HEntity_definition* w = written_slot(d, t);
                      if (!w || !w->entity) return false;
                      const auto* drawing = static_cast<const DRAWING*>(w->entity);
                      const Gco_extents2d& e = drawing->extents;
                      const std::string f = field;
                      // A drawing from (100, 50) to (520, 347) must come back from (0, 0) to (420,
                      // 297): the lower corner goes to zero and the size stays.
                      const double want = f == "extents.min.x" || f == "extents.min.y" ? 0
                                          : f == "extents.max.x" ? e.max_extent.x - e.min_extent.x
                                                                 : e.max_extent.y - e.min_extent.y;
                      return near_value(d.now, want);
                    },
                    "a drawing's sheet begins at (0, 0): its extents, and every position in drawing space, move "
                    "by its lower-left corner"});
  for (const char* field : {"text.origin[0]", "text.origin[1]", "extents.min.x", "extents.min.y", "extents.max.x",
                            "extents.max.y", "model_origin.x", "model_origin.y"}) {
    // The axis is taken from the field's name: a final 'y' or an index [1] means y, all else x.
    const int axis = std::string(field).back() == 'y' || std::string(field).find("[1]") != std::string::npos ? 1 : 0;
    rows.push_back({0, field, [axis](const Difference& d, const Trip& t) { return moved_by_corner(d, t, axis); },
                    "a drawing's sheet begins at (0, 0): every position in drawing space moves by its lower-left "
                    "corner"});
  }
  for (const char* field : {"dim_type", "nvals", "value[0]", "upper_tol[0]", "lower_tol[0]", "ndatum"})
    rows.push_back({GCO_DIMENSION2, field, as_assorted_parts,
                    "without associativity asked (the default) a drawing dimension with graphics is written as an "
                    "assorted-parts dimension, which reads back as assorted parts (type 16, no value, no datums): "
                    "its kind and value stay in its text"});
  rows.push_back({GCO_DIMENSION2, "frame cells",
                  [](const Difference& d, const Trip& t) {
                    const DIMENSION2* a = written_dim2(d, t);
                    // The frame belongs to the whole text and not to its sub-texts, so the written
                    // side has no compartments at all and d.was is empty. After the trip each
                    // sub-text must show as a compartment.
                    if (!a || a->ntext != 1 || !a->text[0] || !a->text[0]->frame || !d.was.empty()) return false;
                    std::string cells;
                    for (int k = 0; k < a->text[0]->nstxt; ++k) {
                      const Gco_dim2_stxt* st = a->text[0]->stxt[k];
                      cells += "[";
                      for (int c = 0; st && st->string && c < st->string->nchars; ++c)
                        cells += static_cast<char>(st->string->gco_chars[c]);
                      cells += "]";
                    }
                    return d.now == cells;
                  },
                  "a text in a frame of its own is written inside frame codes, which the read gives its sub-texts"});
  // Framed texts stacked one above the other.
  rows.push_back({GCO_DIMENSION2, "ntext",
                  [](const Difference& d, const Trip& t) {
                    double lowest = 0;
                    return stacked_frames(written_dim2(d, t), lowest) && d.now == "1";
                  },
                  "framed texts stacked one above the other are merged into one text of their lines before the "
                  "writer makes the NX object"});
  rows.push_back({GCO_DIMENSION2, "text.origin[1]",
                  [](const Difference& d, const Trip& t) {
                    // y stays 0 for a dimension in model space, so only one on a drawing is moved
                    // by its corner.
                    double lowest = 0, x = 0, y = 0;
                    if (!stacked_frames(written_dim2(d, t), lowest)) return false;
                    if (written_slot(d, t)->header->realm == 'd' && !drawing_corner(t, d.in_id, x, y)) return false;
                    return near_value(d.now, lowest - y);
                  },
                  "framed texts stacked one above the other are merged into one text at the lowest one's origin"});
  // An assorted-parts dimension's text of several lines.
  rows.push_back({GCO_DIMENSION2, "ntext",
                  [](const Difference& d, const Trip& t) {
                    // A text of 3 lines must come back as 3 texts. Dimensions written with several
                    // texts are left to other rows.
                    const DIMENSION2* a = written_dim2(d, t);
                    if (!as_assorted_parts(d, t) || a->ntext != 1 || !a->text[0]) return false;
                    return d.now == std::to_string(a->text[0]->nlines);
                  },
                  "an assorted-parts dimension draws each line of its text as a text of its own, each read back as "
                  "a text"});
  for (int axis = 0; axis < 2; ++axis)
    rows.push_back({GCO_DIMENSION2, axis == 0 ? "text.origin[0]" : "text.origin[1]",
                    [axis](const Difference& d, const Trip& t) {
                      const DIMENSION2* a = written_dim2(d, t);
                      if (!as_assorted_parts(d, t) || a->ntext != 1 || !a->text[0] || a->text[0]->nstxt < 1) return false;
                      const Gco_char_block2& text = *a->text[0];
                      const Gco_dim2_stxt_params& p = text.stxt[0]->params;
                      // The height of the block of lines above its last one: 3 lines of height 4
                      // with spacing 1 give 2 x 4 = 8, with spacing 1.5 they give 2 x 6 = 12. The
                      // read text lies that far above the written origin, along the text's angle.
                      const double up = (text.nlines - 1) * (p.line_spacing > 1 ? p.height * p.line_spacing : p.height);
                      double x = 0, y = 0;
                      if (!drawing_corner(t, d.in_id, x, y)) return false;
                      const double want = axis == 0 ? text.origin.x - std::sin(text.params.base_angle) * up - x
                                                    : text.origin.y + std::cos(text.params.base_angle) * up - y;
                      return near_value(d.now, want);
                    },
                    "an assorted-parts dimension draws each line of its text as a text of its own: the first read "
                    "back is its first line, the lines below it above the text's origin (its last line)"});
  // Japanese and Chinese texts.
  for (const char* field : {"text.font_name", "font_name"})
    rows.push_back({0, field,
                    [](const Difference& d, const Trip&) { return d.was.rfind("KAN", 0) == 0 && d.now == "KANJ"; },
                    "a Kanji text is written in NX's font kanji, which reads back named KANJ"});
  rows.push_back({GCO_TEXT, "height",
                  [](const Difference& d, const Trip& t) {
                    const Gco_char_block* a = written_text(d, t);
                    return a && std::strncmp(a->font_name, "KAN", 3) == 0 &&
                           near_value(d.now, 1.25 * a->params.height);
                  },
                  "a Kanji text is written as a Kanji note of character height 1.25 times its height, which reads "
                  "back as a note of that height"});
  rows.push_back({0, "chars",
                  [](const Difference& d, const Trip& t) {
                    // Any other text gives an empty string here. Without the test for it, a Latin
                    // text whose characters were all lost would match.
                    const std::string want = unicode_rows(*written_slot(d, t));
                    return !want.empty() && d.now == want;
                  },
                  "a Japanese or Chinese text is written as an NX note of its characters in Unicode, and a note in "
                  "such a font reads back as its lines in UTF-8 (font id -2)"});
  for (const char* field : {"text.font_name", "font_name"})
    rows.push_back({0, field, [](const Difference& d, const Trip&) { return d.now == "blockfont"; },
                    "a font the part has no NX font of (or none, by number) is drawn in the part's blockfont, which "
                    "the read names"});
  rows.push_back({GCO_DIMENSION2, "frame cells",
                  [](const Difference& d, const Trip&) {
                    // "[A][][B][]" becomes "[A][B]", which must be the written text. As no "[]" is
                    // left after the loop, a frame that was written with an empty compartment is
                    // never explained here.
                    std::string now = d.now;
                    for (std::size_t at; (at = now.find("[]")) != std::string::npos;) now.erase(at, 2);
                    return now == d.was && d.now != d.was;
                  },
                  "the read starts a sub-text at each compartment boundary of a frame, after the codes that end the "
                  "compartment's own: every compartment is followed by an empty framed sub-text"});
  // Views that make no NX view, and drawings without extents.
  rows.push_back({GCO_VIEW, "lost",
                  [](const Difference& d, const Trip& t) {
                    // Two cases: the view has nothing to show at all, or it has only
                    // view-dependent entities and neither keyword for associativity was given. A
                    // view that shows a model entity must not get lost in any mode.
                    return t.in.type(d.in_id) == GCO_VIEW && !view_shows_model(t, d.in_id) &&
                           (!view_holds_entities(t, d.in_id) ||
                            (!written_with(t, "assoc") && !written_with(t, "pt_assoc")));
                  },
                  "a view that shows no model entity makes no NX view when it holds no view-dependent entities, or "
                  "in the default non-associative mode: its view-dependent entities go to its drawing's own view"});
  rows.push_back({GCO_DRAWING, "*",
                  [](const Difference& d, const Trip& t) {
                    if (d.field != "view_count" && d.field.rfind("view_ids[", 0) != 0) return false;
                    const int he = written_slot(d, t)->he_id;
                    // One view of this drawing that was not made is enough for the count and for
                    // every entry of the list, since the entries after a missing view all move up.
                    for (int id = 1; id < t.in.data.num_ents; ++id)
                      if (t.in.type(id) == GCO_VIEW && t.in.slot(id)->entity &&
                          static_cast<const VIEW*>(t.in.slot(id)->entity)->drawing_id == he && !t.out_of.count(id))
                        return true;
                    return false;
                  },
                  "a drawing lists only the views made in NX"});
  for (const char* field : {"extents.min.x", "extents.min.y", "extents.max.x", "extents.max.y"})
    rows.push_back({GCO_DRAWING, field,
                    [](const Difference& d, const Trip& t) {
                      // Any read value is accepted then, as the writer worked it out from the
                      // contents. The row above for the same fields expects the written size and
                      // does not fit this case.
                      const Gco_extents2d& e = static_cast<const DRAWING*>(written_slot(d, t)->entity)->extents;
                      return e.max_extent.x - e.min_extent.x == 0 || e.max_extent.y - e.min_extent.y == 0;
                    },
                    "a drawing without extents is given the extents of its views and their contents (a standard "
                    "sheet when they give none)"});
  rows.push_back({0, "name",
                  [](const Difference& d, const Trip&) {
                    // "A/B 1 " becomes "A_B 1": blanks at the end go, other blanks stay, and a
                    // slash turns into an underscore. The result may also come back in upper case,
                    // or in upper case with "_D@" after it for a view.
                    std::string want = d.was;
                    while (!want.empty() && want.back() == ' ') want.pop_back();
                    for (char& c : want)
                      if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '.') c = '_';
                    return d.now != d.was && (d.now == want || d.now == upper(want) || d.now.rfind(upper(want) + "_D@", 0) == 0);
                  },
                  "NX names hold letters, digits, blanks, '-', '_' and '.': a name's other characters become "
                  "underscores (a drawing's and a view's letters upper case)"});
  rows.push_back({0, "*",
                  [](const Difference& d, const Trip& t) {
                    // Covers only attributes missing on the read side; one that came back with
                    // another value is still a difference.
                    return d.field.rfind("attribute ", 0) == 0 && d.now == "(none)" &&
                           !written_with(t, "write_attrs_all");
                  },
                  "the user attributes of entities are written only with write_attrs_all"});
  // View-dependent entities.
  rows.push_back({0, "realm",
                  [](const Difference& d, const Trip& t) {
                    // Texts, dimensions and hatches always move from the view to its drawing. For
                    // other kinds the move is expected only when their view exists in the written
                    // block and has no partner in the read one.
                    if (d.was != "v" || d.now != "d") return false;
                    const int kind = t.in.type(d.in_id);
                    if (kind == GCO_TEXT || kind == GCO_DIMENSION2 || kind == GCO_X_HATCH) return true;
                    const int view = view_of_number(t, written_slot(d, t)->header->realm_id);
                    return view >= 0 && !t.out_of.count(view);
                  },
                  "view-dependent texts, dimensions and cross-hatches are moved into their drawing's space, and the "
                  "entities of a view that makes no NX view go to the drawing's own view: both read back in the "
                  "drawing realm"});
  for (int axis = 0; axis < 2; ++axis)
    rows.push_back({0, axis == 0 ? "text.origin[0]" : "text.origin[1]",
                    [axis](const Difference& d, const Trip& t) {
                      // The first text is used because compare_dimension2_record compares the
                      // origin of that text alone.
                      const DIMENSION2* a = written_dim2(d, t);
                      if (!a || a->ntext < 1 || !a->text[0]) return false;
                      return moved_from_view(d, t, axis, a->text[0]->origin.x, a->text[0]->origin.y);
                    },
                    "a view-dependent dimension is moved into its drawing's space: its texts scaled by the view's "
                    "scale, turned by its drawing angle and moved by its drawing translation"});
  rows.push_back({0, "*",
                  [](const Difference& d, const Trip& t) {
                    const HEntity_definition* s = written_slot(d, t);
                    const int kind = t.in.type(d.in_id);
                    if (!s || !s->header || s->header->realm != 'v' || (kind != GCO_POINT && kind != GCO_STRING))
                      return false;
                    // These are the field names the record comparison gives the coordinates of a
                    // POINT and the sections of a STRING, so a change in any other field is not
                    // covered.
                    if (d.field != "x" && d.field != "y" && d.field != "z" && d.field.rfind("sections[", 0) != 0)
                      return false;
                    const int view = view_of_number(t, s->header->realm_id);
                    // Holds only when the view is known and was not made. The curves of a view
                    // that came back must keep their coordinates.
                    if (view < 0 || t.out_of.count(view)) return false;
                    // The drawing's extents are made by the writer from its views.
                    for (int id = 0; id < t.in.data.num_ents; ++id)
                      if (t.in.type(id) == GCO_DRAWING && t.in.slot(id)->entity &&
                          t.in.slot(id)->he_id == static_cast<const VIEW*>(t.in.slot(view)->entity)->drawing_id) {
                        const Gco_extents2d& e = static_cast<const DRAWING*>(t.in.slot(id)->entity)->extents;
                        return e.max_extent.x - e.min_extent.x == 0 || e.max_extent.y - e.min_extent.y == 0;
                      }
                    return false;
                  },
                  "the curves of a view that makes no NX view are moved into the drawing's own view by the view's "
                  "scale, its model-to-drawing axes and its model origin on a sheet the writer sized"});
  // GD&T read from NX: features (frames and size tolerances), datum
  // features and targets.
  auto gdt_record = [](const Difference& d, const Trip& t) {
    // Types 10, 11 and 12 are the GD&T feature, the datum feature and the datum target. The test
    // looks at the read side, so it holds whatever the written type was. Null means that the
    // difference is of none of them.
    const DIMENSION2* b = read_dim2(d, t);
    return b && b->dim_type >= 10 && b->dim_type <= 12 ? b : nullptr;
  };
  rows.push_back({GCO_DIMENSION2, "layer",
                  [gdt_record](const Difference& d, const Trip& t) { return gdt_record(d, t) && d.now == "1"; },
                  "a GD&T feature, datum feature or target read from NX is made with the standard header of a "
                  "dimension the read builds: layer 1"});
  rows.push_back({GCO_DIMENSION2, "sub_type",
                  [gdt_record](const Difference& d, const Trip& t) {
                    // A target, type 12, keeps its sub-type, so it is left out.
                    const DIMENSION2* b = gdt_record(d, t);
                    return b && b->dim_type != 12 && d.now == "-1";
                  },
                  "a GD&T feature or datum feature read from NX has no sub-type"});
  rows.push_back({GCO_DIMENSION2, "name",
                  [gdt_record](const Difference& d, const Trip& t) {
                    const DIMENSION2* b = gdt_record(d, t);
                    // The new name must be the beginning of the entity's own text; any other name
                    // is still reported.
                    return b && b->dim_type != 10 && d.was.empty() && !d.now.empty() &&
                           text_rows(*read_slot(d, t)).rfind(d.now, 0) == 0;
                  },
                  "a datum feature or target read from NX is named by its label (its TAG)"});
  rows.push_back({GCO_DIMENSION2, "*",
                  [gdt_record](const Difference& d, const Trip& t) {
                    const DIMENSION2* b = gdt_record(d, t);
                    if (!b || d.field.rfind("text.", 0) != 0 || d.field == "text.chars") return false;
                    if (b->ntext < 1 || !b->text[0]) return false;
                    const Gco_xyz& o = b->text[0]->origin;
                    // An origin of exactly (0, 0, 0) shows that the text has no placement, and
                    // then zeros and empty names are expected. A text that was placed is compared
                    // in full.
                    return o.x == 0 && o.y == 0 && o.z == 0 && (d.now == "0" || d.now.empty());
                  },
                  "a GD&T feature, datum feature or target read from NX holds its text without placement, font or "
                  "height; the NX writer places it again from the object's own display"});
  // Frames of several characteristics in one GD&T feature, and the
  // multiple datums they refer to.
  auto characteristics = [](const DIMENSION2* a) {
    // One code for each text, the first character of its first sub-text, and 0 for a text without
    // any. For frames this is the symbol of the characteristic.
    std::vector<int> codes;
    for (int k = 0; a && k < a->ntext; ++k) {
      const Gco_char_block2* text = a->text[k];
      const Gco_dim2_stxt* st = text && text->nstxt > 0 ? text->stxt[0] : nullptr;
      codes.push_back(st && st->string && st->string->nchars > 0 ? st->string->gco_chars[0] : 0);
    }
    return codes;
  };
  // The written GD&T feature of frames of several characteristics.
  auto split_frames = [characteristics](const Difference& d, const Trip& t) {
    const DIMENSION2* a = written_dim2(d, t);
    if (!a || a->dim_type != 10) return false;
    const std::vector<int> codes = characteristics(a);
    // The split is expected only with two or more different codes. Several frames of one
    // characteristic stay together in one control frame.
    return std::set<int>(codes.begin(), codes.end()).size() > 1;
  };
  for (const char* field : {"ntext", "nvals"})
    rows.push_back({GCO_DIMENSION2, field,
                    [split_frames, characteristics, field](const Difference& d, const Trip& t) {
                      if (!split_frames(d, t)) return false;
                      // The slot pairs with the first control frame, which takes the leading run
                      // of equal codes: with the codes a, a, b it must read back with 2 texts and
                      // 2 values. split_frames has held, so there is at least one code.
                      const std::vector<int> codes = characteristics(written_dim2(d, t));
                      int first = 0;
                      while (first < static_cast<int>(codes.size()) && codes[static_cast<std::size_t>(first)] == codes[0]) ++first;
                      return d.now == std::to_string(first) || (std::string(field) == "nvals" && near_value(d.now, first));
                    },
                    "an NX control frame holds frames of one characteristic: the frames of a GD&T feature of "
                    "several characteristics are made as one control frame for each, each read back as a GD&T "
                    "feature of its own (the first its slot's)"});
  rows.push_back({GCO_DIMENSION2, "also made",
                  [split_frames](const Difference& d, const Trip& t) {
                    const DIMENSION2* b = read_dim2(d, t);
                    return split_frames(d, t) && b && b->dim_type == 10;
                  },
                  "an NX control frame holds frames of one characteristic: the frames of a GD&T feature of "
                  "several characteristics are made as one control frame for each, each read back as a GD&T "
                  "feature of its own (the first its slot's)"});
  rows.push_back({GCO_DIMENSION2, "relations",
                  [split_frames](const Difference& d, const Trip& t) {
                    if (!split_frames(d, t)) return false;
                    // Collects the relations of the slot and of all features made with it. They
                    // are compared as sets, since faces and markers are repeated on each control
                    // frame, and equality means that none was lost and none was added.
                    std::vector<std::pair<int, std::string>> read = relation_items(t, d.out_id, false);
                    const auto made = t.also_made.find(d.in_id);
                    if (made != t.also_made.end())
                      for (int out : made->second) {
                        const auto more = relation_items(t, out, false);
                        read.insert(read.end(), more.begin(), more.end());
                      }
                    const auto written = relation_items(t, d.in_id, true);
                    return std::set<std::pair<int, std::string>>(read.begin(), read.end()) ==
                           std::set<std::pair<int, std::string>>(written.begin(), written.end());
                  },
                  "the datum references and markers of a GD&T feature of several characteristics are shared out "
                  "among the control frames made of it, each on the feature's faces"});
  rows.push_back({GCO_DIMENSION2, "chars",
                  [gdt_record](const Difference& d, const Trip& t) {
                    if (!gdt_record(d, t) || !written_dim2(d, t) || written_dim2(d, t)->dim_type != 10) return false;
                    // The written rows without their datum letters.
                    auto rows_of = [](const std::string& text) {
                      // A multiset of the lines: their order does not matter, but two equal lines
                      // must both be there.
                      std::multiset<std::string> out;
                      std::size_t at = 0;
                      for (;;) {
                        const std::size_t end = text.find('\n', at);
                        out.insert(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
                        if (end == std::string::npos) break;
                        at = end + 1;
                      }
                      return out;
                    };
                    std::multiset<std::string> want;
                    for (std::string row : rows_of(d.was)) {
                      // Takes capital letters and dashes off the end of each written row, so
                      // "0.2A-B" becomes "0.2". Letters before the last other character stay.
                      while (!row.empty() && (std::isupper(static_cast<unsigned char>(row.back())) || row.back() == '-'))
                        row.pop_back();
                      want.insert(row);
                    }
                    return want == rows_of(d.now);
                  },
                  "a GD&T feature read from NX holds each frame's characteristic, value and material condition as "
                  "its text; the datums it refers to are its relations, not its text"});
  rows.push_back({GCO_GROUP, "lost",
                  [](const Difference& d, const Trip& t) {
                    // The group is looked for by the rank of its NX object. Its read slot has
                    // usage 'g', which keeps it out of the pairing, and so the written group is
                    // reported as lost although it came back.
                    const auto rank = t.rank_in.find(d.in_id);
                    if (rank == t.rank_in.end()) return false;
                    for (const auto& [id, r] : t.rank_out)
                      if (r == rank->second && t.out.type(id) == GCO_GROUP && t.out.slot(id)->header->usage == 'g')
                        return true;
                    return false;
                  },
                  "a multiple datum is written as an NX multiple datum, which reads back as a GROUP of its member "
                  "datum features that stands for no entity of its own (usage 'g')"});
  // Size tolerances: a dimension whose text opens with a size symbol
  // (diameter 131, radius 82) and that names its faces.
  struct Size {
    // A symbol of 0 means that the difference is not of a size tolerance; the rows below test it
    // first.
    int symbol = 0, faces = 0;
  };
  auto written_size = [](const Difference& d, const Trip& t) {
    Size z;
    const DIMENSION2* a = written_dim2(d, t);
    const HEntity_definition* s = written_slot(d, t);
    if (!a || a->nvals < 1 || a->ntext < 1 || !a->text[0] || a->text[0]->nstxt < 1 || !a->text[0]->stxt[0] ||
        !a->text[0]->stxt[0]->string || a->text[0]->stxt[0]->string->nchars < 1)
      return z;
    const int c = a->text[0]->stxt[0]->string->gco_chars[0];
    if (c != 131 && c != 82) return z;
    for (int k = 0; s->relations && k < s->relations->count; ++k)
      if (s->relations->items[k].code == 1022) ++z.faces;
    // The symbol is set only once a face has been found: a dimension with a diameter sign and no
    // face is an ordinary dimension.
    if (z.faces > 0) z.symbol = c;
    return z;
  };
  rows.push_back({GCO_DIMENSION2, "dim_type",
                  [written_size](const Difference& d, const Trip& t) {
                    return written_size(d, t).symbol != 0 && (d.was == "0" || d.was == "1") && d.now == "10";
                  },
                  "a dimension whose text opens with a size symbol and that names its faces is written as an NX "
                  "GD&T size tolerance, which reads back as a GD&T feature (type 10)"});
  for (const char* field : {"value[0]", "upper_tol[0]"})
    rows.push_back({GCO_DIMENSION2, field,
                    [written_size](const Difference& d, const Trip& t) {
                      const Size z = written_size(d, t);
                      // A diameter of 20 with an upper limit of 0.2 on two faces must come back as
                      // 10 and 0.1. On one face, or for a radius, these fields must not change.
                      return z.symbol == 131 && z.faces == 2 && near_value(d.now, std::strtod(d.was.c_str(), nullptr) / 2);
                    },
                    "a diameter size tolerance on two faces is written as a radius tolerance: half its nominal "
                    "value and limits"});
  rows.push_back({GCO_DIMENSION2, "lower_tol[0]",
                  [written_size](const Difference& d, const Trip& t) {
                    const Size z = written_size(d, t);
                    const double was = std::strtod(d.was.c_str(), nullptr);
                    // A lower tolerance of 0.1 comes back as -0.1, and as -0.05 for a diameter on
                    // two faces.
                    return z.symbol != 0 && near_value(d.now, z.symbol == 131 && z.faces == 2 ? -was / 2 : -was);
                  },
                  "the NX writer gives a size tolerance NX's lower limit as its lower tolerance negated, the read "
                  "keeps NX's: the lower tolerance comes back with its sign turned (halved for a diameter on two "
                  "faces)"});
  rows.push_back({GCO_DIMENSION2, "chars",
                  [written_size](const Difference& d, const Trip& t) {
                    const Size z = written_size(d, t);
                    if (z.symbol == 0) return false;
                    // The symbols in the form text_lines gives them: code 131 is written out as
                    // "<131>", while code 82 is the letter R.
                    const std::string symbol = z.symbol == 131 && z.faces == 2 ? "R" : z.symbol == 131 ? "<131>" : "R";
                    return d.now == symbol;
                  },
                  "a size tolerance read from NX holds its symbol alone as its text (its values are its values), "
                  "the radius sign for a diameter made a radius"});
  for (const Allowed_change& row : every_trip_changes()) rows.push_back(row);
  // Cross-hatches.
  rows.push_back({GCO_X_HATCH, "type",
                  [](const Difference& d, const Trip& t) {
                    // The hatch's own fields are compared by compare_hatch_as_dimension2. This row
                    // accepts the change of kind alone, and only into a dimension of the pattern
                    // type.
                    const HEntity_definition* s = read_slot(d, t);
                    if (!s || !s->entity || t.out.type(d.out_id) != GCO_DIMENSION2) return false;
                    const auto* b = static_cast<const DIMENSION2*>(s->entity);
                    return b->dim_type == 17 && b->sub_type == 0;
                  },
                  "a cross-hatch is written as an NX crosshatch, which reads back as a pattern dimension (type 17, "
                  "cross hatching) drawn with the hatch lines NX computes inside its boundary (none where the "
                  "boundary is narrower than the distance), its angle and distance kept"});
  rows.push_back({GCO_X_HATCH, "colour",
                  [](const Difference& d, const Trip&) { return d.was.empty() && d.now.rfind("100,", 0) == 0; },
                  "a cross-hatch without a colour is made in the part's crosshatching colour, whose RGB value the "
                  "read gives"});
  // Drawing texts.
  rows.push_back({0, "chars",
                  [](const Difference& d, const Trip& t) {
                    if (written_with(t, "qzd") || d.was == d.now) return false;
                    std::string want = d.was;
                    // Walks the "<n>" codes of the written text: "a<210>b" becomes "a$b", while
                    // "<131>" stays and the search goes on behind its bracket. A '<' without a
                    // closing bracket counts as code 0 and stays too.
                    for (std::size_t at = 0; (at = want.find('<', at)) != std::string::npos;) {
                      const std::size_t end = want.find('>', at);
                      const int code = end == std::string::npos ? 0 : std::atoi(want.substr(at + 1, end - at - 1).c_str());
                      if (code >= 201 && code <= 254) want.replace(at, end - at + 1, "$");
                      else ++at;
                    }
                    return want == d.now;
                  },
                  "a national character (codes 201 to 254) is written as NX's replacement character '$' unless "
                  "national characters are taken as they are (qzd)"});
  rows.push_back({GCO_DIMENSION2, "*",
                  [](const Difference& d, const Trip& t) {
                    const DIMENSION2* a = written_dim2(d, t);
                    const HEntity_definition* r = read_slot(d, t);
                    if (!a || !r || r->header->realm != 'd' || d.field.rfind("text.orient[", 0) != 0) return false;
                    // The text's normal must be the sheet's own, so that its orientation is only a
                    // turn in the sheet. A text tilted out of it is still reported.
                    if (a->ntext < 1 || !a->text[0] || std::fabs(a->text[0]->orient[2][2] - 1) > 1e-9) return false;
                    const bool diagonal = d.field == "text.orient[0][0]" || d.field == "text.orient[1][1]" ||
                                          d.field == "text.orient[2][2]";
                    // Compared as text, in the form num gives exact values: "1" on the diagonal
                    // and "0" elsewhere.
                    return d.now == (diagonal ? "1" : "0");
                  },
                  "a drawing dimension's text is placed on its sheet by its angle alone: the turn in its plane that "
                  "its orientation holds is not written, and it reads back with the identity"});
  rows.push_back({0, "chars",
                  [](const Difference& d, const Trip& t) {
                    const HEntity_definition* s = written_slot(d, t);
                    if (!s || !s->header || s->header->realm != 'v') return false;
                    const int view = view_of_number(t, s->header->realm_id);
                    // Only a scale above 1 moves lines apart while their height stays the same. At
                    // 1 or less no empty lines are expected.
                    if (view < 0 || !(static_cast<const VIEW*>(t.in.slot(view)->entity)->scale.x > 1)) return false;
                    auto unspaced = [](std::string text) {
                      // Folds any run of line breaks into one by taking out one at a time. Both
                      // sides are folded, so they must still agree in every line that is not
                      // empty.
                      for (std::size_t at; (at = text.find("\n\n")) != std::string::npos;) text.erase(at, 1);
                      return text;
                    };
                    return d.now != d.was && unspaced(d.now) == unspaced(d.was);
                  },
                  "a view-dependent text is moved into its drawing's space with its positions scaled by the view's "
                  "scale and its heights not: lines further apart than their pitch are written with empty lines "
                  "between them"});
  for (const char* field : {"new", "also made"})
    rows.push_back({0, field, copied_for_shared_view,
                    "a view used on several drawings (views sharing one number) has its view-dependent entities "
                    "copied onto each drawing: the copies read back as entities of their own"});
  rows.push_back({GCO_X_HATCH, "also made",
                  [](const Difference& d, const Trip& t) {
                    const HEntity_definition* w = written_slot(d, t);
                    const auto* x = w && w->entity ? static_cast<const X_HATCH*>(w->entity) : nullptr;
                    // The hatch names no bounding entities and carries its boundary as graphics. A
                    // hatch bounded by entities makes no extra lines.
                    return x && x->nents == 0 && x->ngraphics > 0 && t.out.type(d.out_id) == GCO_STRING;
                  },
                  "a cross-hatch bounded by graphics has its boundary made as NX lines, which read back as "
                  "STRINGs"});
  rows.push_back({GCO_VIEW, "also made",
                  [](const Difference& d, const Trip& t) {
                    const HEntity_definition* r = read_slot(d, t);
                    const HEntity_definition* w = written_slot(d, t);
                    if (!r || !w || t.out.type(d.out_id) != GCO_VIEW_3D || !r->entity || !w->entity) return false;
                    const char* name = static_cast<const VIEW_3D*>(r->entity)->name;
                    const char* own = static_cast<const VIEW*>(w->entity)->name;
                    if (!name || !own) return false;
                    // The whole name is made fit for NX here, blanks included: "A B/1" must give
                    // the modelling view "A_B_1_D". The earlier row for such views only turns the
                    // name into upper case.
                    std::string want = own;
                    for (char& c : want)
                      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
                    return std::string(name) == upper(want) + "_D";
                  },
                  "a drawing view is made with a modelling view of its name and \"_D\", which the view read reads "
                  "as a VIEW_3D"});
  // Texts.
  rows.push_back({GCO_TEXT, "type", [](const Difference& d, const Trip&) { return d.now == "DIMENSION2"; },
                  "a text is written as NX notes, and a note reads back as a DIMENSION2 text (type 9)"});
  rows.push_back({GCO_TEXT, "also made",
                  [](const Difference& d, const Trip& t) {
                    const Gco_char_block* a = written_text(d, t);
                    if (!a || t.out.type(d.out_id) != GCO_DIMENSION2) return false;
                    int chars = 0;
                    for (int k = 0; k < a->nlines && a->string; ++k) chars += a->string[k].nchars;
                    // The same limits at which the writer splits a text. At or below both of them
                    // one note is expected, and a second one is a difference.
                    return chars > 600 || a->nlines > 100;
                  },
                  "a text of more than 600 characters or 100 lines is written as several notes, the text's slot "
                  "standing for the last"});
  for (int axis = 0; axis < 3; ++axis)
    rows.push_back({GCO_TEXT, "origin[" + std::to_string(axis) + "]",
                    [axis](const Difference& d, const Trip& t) { return text_note_origin(d, t, axis); },
                    "a text's origin is at its first line, a note's is read at its last line; a text written as "
                    "several notes places each a pitch of h (2s - 1) per line lower; on a drawing the sheet begins "
                    "at (0, 0)"});
  rows.push_back({GCO_TEXT, "name",
                  [](const Difference& d, const Trip&) {
                    // A text named "NOTE" may come back as "NOTE#1" or "NOTE#12". An empty name is
                    // left out, as it would let "#1" pass.
                    const std::string made = d.was + "#";
                    return !d.was.empty() && d.now.rfind(made, 0) == 0 && d.now.size() > made.size() &&
                           d.now.find_first_not_of("0123456789", made.size()) == std::string::npos;
                  },
                  "a text with a name names its notes after it, numbered from 1 (#n)"});
  rows.push_back({GCO_TEXT, "colour",
                  [](const Difference& d, const Trip&) {
                    // The written value begins with 5 and holds an NX colour number, the read one
                    // begins with 100 and holds an RGB value. White is shut out because it is what
                    // an entity without a colour gets, so it could mean that the colour was
                    // dropped.
                    return d.was.rfind("5,", 0) == 0 && d.now.rfind("100,", 0) == 0 && d.now != "100,16777215";
                  },
                  "a text's colour given by NX colour number is made in that colour, and the read gives its RGB "
                  "value"});
  return rows;
}

// Lets a test find rows that explain nothing. Rows are told apart by address, so the row must be
// the very element of the list that was given to compare, not a copy, and that list must still be
// there unchanged.
bool Comparison::used(const Allowed_change& row) const {
  for (const auto& [d, by] : explained)
    if (by == &row) return true;
  return false;
}

// Collects every difference first and explains them afterwards, so a row's test sees the whole
// trip. The result keeps pointers into allowed, which must therefore outlive it.
Comparison compare(const Trip& trip, const Kind_table& kinds, const std::vector<Allowed_change>& allowed) {
  std::vector<Difference> found;
  Comparison c;
  for (int id = 1; id < trip.in.data.num_ents; ++id)
    if (standalone(trip.in.slot(id))) ++c.count_in[trip.in.type(id)];
  for (int id = 1; id < trip.out.data.num_ents; ++id)
    if (standalone(trip.out.slot(id))) ++c.count_out[trip.out.type(id)];
  for (int id = 1; id < trip.in.data.num_ents; ++id) {
    if (!standalone(trip.in.slot(id))) continue;
    const int kind = trip.in.type(id);
    const auto at = trip.out_of.find(id);
    if (at == trip.out_of.end()) {
      // The written text goes into the difference, so a message shows which entity is missing. The
      // read kind 0 and the id -1 mark that there is no partner.
      found.push_back({kind, 0, id, -1, "lost", text_lines(*trip.in.slot(id)), ""});
      continue;
    }
    const int out = at->second;
    const int read_kind = trip.out.type(out);
    Diff_sink sink(kind, read_kind, id, out, found);
    // The guess is reported with the pair, so a test passes only if it allows pairs made by order
    // or has none.
    if (trip.by_order.count(id)) sink.add("paired by order", "", "");
    if (read_kind != kind) sink.add("type", gco_type_name(kind), gco_type_name(read_kind));
    // A pair with no entry in the table has only its kinds compared. The records must be there on
    // both sides, since the comparers use them without a test.
    const auto row = kinds.find({kind, read_kind});
    if (row != kinds.end() && trip.in.slot(id)->entity && trip.out.slot(out)->entity)
      row->second(Pair{trip, id, out}, sink);
  }
  // Goes over the read slots that no written slot claimed. One made for a written slot is listed
  // under that slot's kind, so the rows for "also made" are found by the written kind; any other
  // is listed under its own kind as "new".
  for (int id = 1; id < trip.out.data.num_ents; ++id) {
    if (!standalone(trip.out.slot(id)) || trip.in_of.count(id)) continue;
    const auto made = trip.made_for.find(id);
    if (made != trip.made_for.end())
      found.push_back({trip.in.type(made->second), trip.out.type(id), made->second, id, "also made", "",
                       text_lines(*trip.out.slot(id))});
    else
      found.push_back({trip.out.type(id), trip.out.type(id), -1, id, "new", "", text_lines(*trip.out.slot(id))});
  }
  for (const Difference& d : found) {
    // A row applies when its kind is 0 or the difference's, its field is "*" or the same name, and
    // its test holds. A row without a test accepts every difference of its kind and field.
    const Allowed_change* by = nullptr;
    for (const Allowed_change& row : allowed)
      if ((row.kind == 0 || row.kind == d.kind) && (row.field == "*" || row.field == d.field) &&
          (!row.holds || row.holds(d, trip))) {
        by = &row;
        break;
      }
    if (by) c.explained.push_back({d, by});
    else c.unexplained.push_back(d);
  }
  return c;
}

}  // namespace nxtrip
