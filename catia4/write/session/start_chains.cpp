/*
 * Copies chosen element chains of a start model into the model being written, reading each element
 * as an entry and a record, adjusting its links and writing both at the running positions held in
 * writer_state. Walks follow either the ring of an element or the entry table from its start.
 * copy_start_model_chains runs the steps in a fixed order, since later ones look up pairs of start
 * position and new position left by earlier ones: the set chain needs the symbol and view pairs,
 * and the standards need the set pairs. A nonzero step result ends the run.
 */
#include "catia4/write/session/start_chains.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "catia4/file/ebcdic.h"
#include "catia4/write/drafting/draft_elements.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "runtime/core/progress.h"

namespace {

// Start position first, position of the copy second; copy_set_chain uses these to move the links
// of type 95 elements.
std::vector<std::pair<int, int>> g_symbol_pairs;
// The same pairing for the members of the set chain; copy_standard_members resolves links that
// leave a standard through it.
std::vector<std::pair<int, int>> g_set_pairs;

// The most elements one walk of a ring of the start model visits: a ring
// that never comes round is a broken model, not a reason to loop.
constexpr int kWalkLimit = 1000000;

// An element of the start model: its entry and record.
struct Start_element {
  // Stays the start model's position after the copy is written, so links can still be compared
  // with it.
  int position = 0;
  std::vector<unsigned char> entry;
  std::vector<unsigned char> record;
  int type = 0;
  int subtype = 0;
  // False when the entry is shorter than the 40 bytes that precede the links. True does not
  // promise a record, so callers that need one test it for being empty; passing false for
  // `with_record` spares the read when only type or links matter.
  bool read(int at, bool with_record = true) {
    position = at;
    entry = read_session_element(at);
    if (entry.size() < 40) return false;
    type = get_entry_type(entry, subtype);
    if (with_record) record = read_session_record(static_cast<uint32_t>(get_entry_data_position(entry)));
    return true;
  }
  int links() const { return entry.size() >= 40 ? static_cast<int>(get_be16(entry.data() + 32)) : 0; }
  // A link is the low 24 bits of its word; the top byte is masked off. Link 1 sits at byte 44, and
  // a word 0x05000123 there gives 0x123, or 291. An index past the end of the entry gives -1.
  int link(int k) const {
    const std::size_t at = 40 + 4 * static_cast<std::size_t>(k);
    return at + 4 <= entry.size() ? static_cast<int>(get_be32(entry.data() + at) & 0xFFFFFFu) : -1;
  }
  // Keeps the top byte of the word and ignores an index past the end, so an entry never grows.
  void set_link(int k, int p) {
    const std::size_t at = 40 + 4 * static_cast<std::size_t>(k);
    if (at + 4 > entry.size()) return;
    put_be32(entry.data() + at, (get_be32(entry.data() + at) & 0xFF000000u) | (static_cast<uint32_t>(p) & 0xFFFFFFu));
  }
  int successor() const { return get_entry_second_link(entry); }
};

// The position of the entry at `p` with its kind byte kept.
uint32_t relinked(uint32_t word, int p) { return (word & 0xFF000000u) | (static_cast<uint32_t>(p) & 0xFFFFFFu); }

// Raises the 16-bit number at byte 6 of the entry by one when the writer state has drafts. It must
// run before write_copy; views, work space members and set members all get the same shift.
void add_view_number(Start_element& e) {
  if (writer_state().drafts) put_be16(e.entry.data() + 6, get_be16(e.entry.data() + 6) + 1);
}

// The common rule: new positions, the sequence number (the running one,
// or the start model's when `keep_sequence`), the element list, then the
// record and the entry written.  `list_member` is the member added
// (negative for the head of a sub-chain).
int write_copy(Start_element& e, bool keep_sequence, int list, bool head = false) {
  // These positions are where this copy will go, so a caller that wants to remember them has to
  // read the writer state before calling.
  Catia4_writer_state& s = writer_state();
  put_be32(e.entry.data() + 20, relinked(get_be32(e.entry.data() + 20), s.data_position));
  put_be32(e.entry.data() + 36, static_cast<uint32_t>(s.entry_position));
  put_be32(e.record.data(), static_cast<uint32_t>(s.entry_position));
  // With `keep_sequence` the record's own number stays and the running counter does not move.
  if (!keep_sequence) put_be32(e.record.data() + 12, static_cast<uint32_t>(s.record_sequence++));
  const int rc = append_to_chain_list(list, head ? -s.entry_position : s.entry_position);
  if (rc != 0) return rc;
  return write_record_and_entry(e.record, e.entry);
}

// Links to the element's own start position follow it.
void relink_self(Start_element& e) {
  // Valid only before write_copy, while entry_position is still the place this element's copy will
  // take.
  const int now = writer_state().entry_position;
  for (int k = 0; k < e.links(); ++k)
    if (e.link(k) == e.position) e.set_link(k, now);
}

// The first match wins; -1 means the start position was not copied.
int find_pair(const std::vector<std::pair<int, int>>& pairs, int start) {
  for (const auto& [from, to] : pairs)
    if (from == start) return to;
  return -1;
}

// Calls `visit` for each member of the ring of the element at `head`
// (its ring successors until the head comes round, or an entry cannot be
// read); `visit` returns 0 to go on, else the walk's result.
template <typename Visit>
int walk_ring(int head, Visit visit) {
  // The head itself is not visited, and a missing or unreadable head counts as an empty ring.
  Start_element h;
  if (head <= 0 || !h.read(head, false)) return 0;
  int at = h.successor();
  for (int step = 0; step < kWalkLimit && at > 0 && at != head; ++step) {
    Start_element e;
    if (!e.read(at)) return 0;
    // Taken before `visit`, which may rewrite the entry's links; the walk must go on along the
    // start model's positions.
    const int next = e.successor();
    const int rc = visit(e);
    if (rc != 0) return rc;
    at = next;
  }
  return 0;
}

// The first element of the table of a type and subtype, or 0.
int find_in_table(int type, int subtype) {
  int at = 1;
  for (int step = 0; step < kWalkLimit && at > 0; ++step) {
    Start_element e;
    if (!e.read(at, false)) return 0;
    if (e.type == type && e.subtype == subtype) return at;
    const int next = get_next_entry_position(e.entry);
    // Positions have to rise through the table, so a next position that does not ends the search
    // instead of circling.
    if (next <= at) return 0;
    at = next;
  }
  return 0;
}

// Finds the first block of kind 1 and returns its text without trailing blanks and nulls. Blocks
// start at byte 16, with the kind at +2, the length in 8-byte units at +4 and the data at +8. The
// length includes the 8-byte header: 3 units at byte 16 give the text in bytes 24 to 39.
std::string identifier_text(const std::vector<unsigned char>& record) {
  if (record.size() < 24) return "";
  const unsigned count = get_be16(record.data() + 10);
  std::size_t at = 16;
  for (unsigned k = 0; k < count && at + 8 <= record.size(); ++k) {
    const std::size_t units = get_be32(record.data() + at + 4);
    if (get_be16(record.data() + at + 2) == 1) {
      const std::size_t end = std::min(record.size(), at + 8 * std::max<std::size_t>(units, 1));
      std::string t(record.begin() + static_cast<long>(at + 8), record.begin() + static_cast<long>(end));
      // Converted before trimming, because an EBCDIC blank is 0x40 and the trimming loop looks for
      // the ASCII one.
      if (writer_state().mvs_output)
        ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(t.data()), static_cast<int>(t.size()), EBCDIC_TO_ASCII);
      while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
      return t;
    }
    // A length of zero would leave `at` on the same block.
    if (units < 1) break;
    at += 8 * units;
  }
  return "";
}

// Copies one draft and the views in its ring; an element that is not a draft of subtype 33 or 161
// is passed over with 0. Only a subtype 33 draft other than element 3 gets a head of its own in
// list 3; otherwise just the views are added there.
int copy_draft_chain(int a) {
  Catia4_writer_state& s = writer_state();
  Start_element d;
  if (!d.read(a) || d.record.empty() || d.type != 0 || (d.subtype != 33 && d.subtype != 161)) return 0;
  start_model_draft_names().push_back(identifier_text(d.record));
  const int master = start_element_position(2);
  int result = 0;
  if (d.subtype == 33 && a != start_element_position(3)) {
    for (int k = 0; k < d.links(); ++k)
      if (d.link(k) == master) d.set_link(k, s.standard_positions[2]);
    result = write_copy(d, false, 3, true);
    if (result != 0) return result;
  }
  return walk_ring(a, [&](Start_element& v) {
    if (v.type != 30 || (v.subtype != 0 && v.subtype != 128) || v.record.empty()) return 0;
    if (v.subtype == 128 && v.position == start_element_position(4) && !s.drafts) return 0;
    if (d.subtype == 161 && v.subtype == 128) v.entry[5] = 0;
    add_view_number(v);
    // Recorded before write_copy, while entry_position is still this view's new place;
    // copy_set_chain later resolves links to views through these pairs.
    s.view_pairs.emplace_back(v.position, s.entry_position);
    for (int k = 0; k < v.links(); ++k)
      if (v.link(k) == master) v.set_link(k, s.standard_positions[2]);
    // The data position is also read ahead of the write, and the number after add_view_number, so
    // Model_view matches what the copy holds.
    const int data = s.data_position;
    const int number = static_cast<int>(get_be16(v.entry.data() + 6));
    const int rc = write_copy(v, d.subtype != 161, 3);
    if (rc != 0) return rc;
    // Views past the limit are still copied, just not listed.
    if (s.views.size() < MAX_MODEL_VIEWS) s.views.push_back(Model_view{data, number});
    return 0;
  });
}

// The members of a standard, from its ring: copied after their links are
// checked and moved with them.
int copy_standard_members(int standard, bool& pending) {
  // Works in two passes because a member may link to one further on: the whole ring is read and
  // given new positions first, and only then are links changed and copies written. The standard's
  // head must already be written, as the first member is placed at the current entry_position.
  Start_element head;
  if (!head.read(standard, false)) return 0;
  std::vector<Start_element> members;
  int at = head.successor();
  for (int step = 0; step < kWalkLimit && at > 0 && at != standard; ++step) {
    Start_element e;
    if (!e.read(at) || e.record.empty()) break;
    at = e.successor();
    members.push_back(std::move(e));
  }
  // Where each member goes: its entry follows the one before it.
  std::map<int, int> moved;
  int next = writer_state().entry_position;
  for (const Start_element& m : members) {
    moved[m.position] = next;
    // Positions count 8-byte units: a 48-byte entry at 1000 puts the next one at 1006. Nothing
    // else may be written between the members, or the computed positions no longer hold.
    next += static_cast<int>(m.entry.size() / 8);
  }
  for (Start_element& m : members) {
    if (pending) read_visualisation_standards(m.record);
    for (int k = 0; k < m.links(); ++k) {
      const int p = m.link(k);
      const auto inside = moved.find(p);
      if (inside != moved.end()) {
        m.set_link(k, inside->second);
        continue;
      }
      // A link out of the standard must lead to a copied set member; otherwise the copy ends with
      // -2.
      const int out = find_pair(g_set_pairs, p);
      if (out < 0) {
        log_error(own_text, "Error found unknown extra pointer on standard chain\n");
        return -2;
      }
      m.set_link(k, out);
    }
    const int rc = write_copy(m, false, 6);
    if (rc != 0) return rc;
  }
  return 0;
}

// Follows link 1 from the set element through the standards and appends each copy at the end of
// the output's chain, where link 0 names the one before and link 1 the master work space. A chain
// that leads straight back to the set or to the master is empty.
int copy_standard_chain(int first_standard) {
  Catia4_writer_state& s = writer_state();
  Start_element set;
  if (!set.read(start_element_position(5), false) || set.links() < 2) return 0;
  const int start_set = set.position, master = start_element_position(2);
  const int out_set = s.standard_positions[5], out_master = s.standard_positions[2];
  int c = set.link(1);
  if (c == start_set || c == master) return 0;
  int prev = out_set;
  bool pending = false;
  for (int step = 0; step < kWalkLimit && c != start_set && c > 0; ++step) {
    Start_element e;
    if (!e.read(c) || e.links() < 2) return 0;
    // Read before link 1 is overwritten below. Elements that are not standards are stepped over by
    // it too.
    const int following = e.link(1);
    if (e.type == 0 && (e.subtype == 30 || e.subtype == 158)) {
      if (e.record.empty()) return 0;
      if (c == first_standard) {
        s.first_standard_position = s.entry_position;
        pending = true;
      }
      const int now = s.entry_position;
      e.set_link(0, prev);
      e.set_link(1, out_master);
      // The master work space's first link and the one before's second
      // link name the copy.
      uint32_t w = 0;
      // These entries are already in the stream, so their words are patched in place, read first
      // to keep the top byte. A position spans two words: position 100 has link 0 in word 209 and
      // link 1 in word 210.
      if (read_model_word(STREAM_ENTRY, 2 * out_master + 9, w) != 0) return 952;
      if (write_model_word(STREAM_ENTRY, 2 * out_master + 9, relinked(w, now)) != 0) return 953;
      if (read_model_word(STREAM_ENTRY, 2 * prev + 10, w) != 0) return 952;
      if (write_model_word(STREAM_ENTRY, 2 * prev + 10, relinked(w, now)) != 0) return 953;
      prev = now;
      // The head goes out before its members, whose positions are counted from the entry after it.
      int rc = write_copy(e, false, 6, true);
      if (rc != 0) return rc;
      rc = copy_standard_members(c, pending);
      if (rc != 0) return rc;
    }
    c = following;
  }
  return 0;
}

}  // namespace

const std::vector<std::pair<int, int>>& copied_symbol_pairs() { return g_symbol_pairs; }

// Draft names are only ever appended during a copy, so without this a second run would add to the
// names of the first.
void reset_start_chains() {
  start_model_draft_names().clear();
  g_symbol_pairs.clear();
  g_set_pairs.clear();
}

// Copies the wanted types from the ring of element 0 into list 2; type 202 subtype 2 is taken only
// when there are no drafts. Links of an element to itself are moved before the write.
int copy_model_chain() {
  const bool drafts = writer_state().drafts != 0;
  return walk_ring(start_element_position(0), [&](Start_element& e) {
    const int t = e.type, u = e.subtype;
    const bool wanted = (t == 251 && (u == 0 || u == 128)) ||
                        (t == 201 && (u == 1 || u == 2 || u == 65 || u == 129 || u == 130)) ||
                        (t == 202 && (u == 1 || u == 3 || u == 4 || u == 5 || (u == 2 && !drafts)));
    if (!wanted || e.record.empty()) return 0;
    relink_self(e);
    return write_copy(e, false, 2);
  });
}

int copy_draft_chains() {
  // A draft or view that cannot be copied fails the step: the model would
  // otherwise lack it without a word.
  int rc = copy_draft_chain(start_element_position(3));
  if (rc != 0) return rc;
  int at = 1;
  for (int step = 0; step < kWalkLimit && at > 0; ++step) {
    Start_element e;
    if (!e.read(at, false)) break;
    if (e.type == 0 && e.subtype == 33) {
      rc = copy_draft_chain(at);
      if (rc != 0) return rc;
    }
    const int next = get_next_entry_position(e.entry);
    // As in find_in_table, a position that does not rise ends the scan.
    if (next <= at) break;
    at = next;
  }
  return 0;
}

// Element 7 of the start model is copied only when there are drafts; other members of the same
// type and subtype are copied either way.
int copy_work_space_chain() {
  const bool drafts = writer_state().drafts != 0;
  const int misc2 = start_element_position(7);
  return walk_ring(start_element_position(2), [&](Start_element& e) {
    const bool wanted = (e.type == 83 && e.subtype == 129 && !(e.position == misc2 && !drafts)) ||
                        (e.type == 143 && e.subtype == 0);
    if (!wanted || e.record.empty()) return 0;
    add_view_number(e);
    return write_copy(e, false, 0);
  });
}

namespace {

// A chain whose head is the table's first element of (0, subtype): the
// head and then its ring, into `list`.
int copy_headed_chain(int subtype, int list, bool pairs, bool keep_members) {
  Catia4_writer_state& s = writer_state();
  const int head = find_in_table(0, subtype);
  Start_element h;
  // A head that is alone in its ring is not copied at all.
  if (head <= 0 || !h.read(head) || h.record.empty() || h.successor() == head || h.successor() <= 0) return 0;
  int rc = write_copy(h, false, list);
  if (rc != 0) return rc;
  return walk_ring(head, [&](Start_element& e) {
    // -1 marks a member without a record; both callers turn it into 0, so it ends the chain
    // without failing the step.
    if (e.record.empty()) return -1;
    // The pair has to be taken before the write moves on to the next position.
    if (pairs) g_symbol_pairs.emplace_back(e.position, s.entry_position);
    return write_copy(e, keep_members, list);
  });
}

}  // namespace

int copy_symbol_chain() {
  g_symbol_pairs.clear();
  const int rc = copy_headed_chain(38, 5, true, false);
  return rc == -1 ? 0 : rc;
}

int copy_type45_chain() {
  const int rc = copy_headed_chain(45, 7, false, true);
  return rc == -1 ? 0 : rc;
}

// Copies the wanted ring members of element 5 into list 1, then the standards. It has to run after
// the symbol and draft steps: type 95 links are looked up among the symbols, those of types 96 and
// 98 among the views.
int copy_set_chain() {
  Catia4_writer_state& s = writer_state();
  g_set_pairs.clear();
  const int set = start_element_position(5);
  bool round = true;
  const int rc = walk_ring(set, [&](Start_element& e) {
    const bool wanted = (e.type == 95 && e.subtype == 0) || (e.type == 96 && e.subtype == 0) ||
                        (e.type == 98 && e.subtype == 1);
    if (!wanted || e.record.empty()) return 0;
    add_view_number(e);
    g_set_pairs.emplace_back(e.position, s.entry_position);
    const int now = s.entry_position;
    for (int k = 0; k < e.links(); ++k) {
      const int p = e.link(k);
      if (p == e.position) {
        e.set_link(k, now);
      } else if (e.type == 95) {
        const int out = find_pair(g_symbol_pairs, p);
        if (out >= 0) e.set_link(k, out);
      } else {
        const int out = find_pair(s.view_pairs, p);
        if (out >= 0) e.set_link(k, out);
        else log_error(own_text, "Error: found unknown extra pointer in set chain\n");
      }
    }
    const int written = write_copy(e, false, 1);
    // After a failed write first_standard stays 0, which matches no position in the standard
    // chain, so no first standard is noted.
    if (written != 0) round = false;
    return written;
  });
  int first_standard = 0;
  Start_element again;
  if (round && again.read(set, false) && again.links() >= 2) first_standard = again.link(1);
  // A standard that cannot be written fails the step; an unknown link on
  // the standard chain only ends that chain's copy (-2).
  const int standards = copy_standard_chain(round ? first_standard : 0);
  // A failure of the set walk takes precedence over one of the standards.
  return rc != 0 ? rc : (standards > 0 ? standards : 0);
}

int copy_start_model_chains() {
  // `base` is added to a step's failure so that the result tells which step failed: 952 from the
  // standard chain comes back as 5952.
  struct Step {
    int (*run)();
    int base;
  };
  const Step steps[] = {{copy_model_chain, 16000}, {copy_draft_chains, 0},    {copy_work_space_chain, 13000},
                        {copy_symbol_chain, 10000}, {copy_type45_chain, 4000}, {copy_set_chain, 5000}};
  reset_start_chains();
  for (const Step& step : steps) {
    const int rc = step.run();
    if (rc != 0) return rc + step.base;
  }
  return 0;
}
