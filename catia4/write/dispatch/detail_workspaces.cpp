/*
 * Writes the details of a GCO block as workspaces of their own, then their contents, then the
 * model. A first loop writes four elements for each accepted detail (the detail, its set, its axis
 * system and its view) and keeps their positions in a table. Only then does wr_entities_catia run
 * once per table row and a last time for the model, so that dittos can find the entry of a detail
 * wherever it stands. The frame and the chain lists live in the shared writer state: the frame is
 * borrowed and restored around each detail, and lists 0 and 1 are swapped aside while a detail
 * pass runs.
 */
#include "catia4/write/dispatch/detail_workspaces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unordered_set>
#include <utility>

#include "catia4/write/records/element_map.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/dispatch/write_dispatch.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "model_ops/extents.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The single-precision values of the view block's axes.
constexpr uint32_t kMinusHalfRoot2 = 0xBF3504FF;  // -0.7071075
constexpr uint32_t kHalfRoot2 = 0x3F3504FF;       // 0.7071075
constexpr uint32_t kMinusY = 0xBED105FE;          // -0.4082488
constexpr uint32_t kUpY = 0x3F5105EF;             // 0.8164968
// The value is one over the square root of 3.
constexpr uint32_t kRoot3 = 0x3F13CD37;           // 0.5773501

// Element lists 0 and 1 not in use: the model's while a detail pass runs,
// else those of the last detail pass, whose storage the next pass fills
// again.
struct Lists_aside {
  bool in_detail = false;
  Chain_list lists[2];
};
Lists_aside g_aside;

// Calling it twice restores the starting state. The lists are exchanged, not copied, so both keep
// their storage, and the flag tells which set is now in the writer state.
void swap_lists_aside(Catia4_writer_state& s) {
  for (int i = 0; i < 2; ++i) std::swap(s.lists[i], g_aside.lists[i]);
  g_aside.in_detail = !g_aside.in_detail;
}

// A list of the members given, over the storage it already has.
void set_detail_list(Chain_list& l, std::initializer_list<int> members) {
  // The storage only grows, so entries after end can be left over from an earlier pass and must
  // not be read. end is the index of the last member: two members give 1.
  if (l.members.size() < members.size()) l.members.resize(members.size(), 0);
  std::copy(members.begin(), members.end(), l.members.begin());
  l.end = static_cast<int>(members.size()) - 1;
  l.cursor = 0;
}

float float_of(uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A prefix of four characters leaves four places in a width of 8, enough up to 9999; from 10000
// the wider form is used.
int identifier_width(int counter) { return counter < 10000 ? 8 : 16; }

// The 88-byte view block of the frame in the writer state.  The scale and
// centre as singles (0 below the smallest normal single); for MVS every
// single in IBM form.
std::vector<unsigned char> view_block() {
  // Ten halves fill bytes 0 to 19 and thirteen singles bytes 20 to 71; the last 16 bytes stay
  // zero.
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> b(88, 0);
  const unsigned halves[10] = {256, 0, 0, 0, 257, 263, 2561, 0, 0, 0};
  for (int i = 0; i < 10; ++i) put_be16(b, 2 * static_cast<std::size_t>(i), halves[i]);
  // After the scale come three unit vectors at right angles, the third along the diagonal (1, 1,
  // 1), which makes this an isometric view. The centre comes last.
  const double values[13] = {s.view_scale,          float_of(kMinusHalfRoot2), float_of(kHalfRoot2), 0,
                             float_of(kMinusY),     float_of(kMinusY),         float_of(kUpY),       float_of(kRoot3),
                             float_of(kRoot3),      float_of(kRoot3),          s.view_centre[0],     s.view_centre[1],
                             s.view_centre[2]};
  for (int i = 0; i < 13; ++i) {
    unsigned char* at = b.data() + 20 + 4 * i;
    // An out-of-range frame value is held as 0 rather than refusing the
    // detail: the frame only shows the workspace.
    if (i == 3 || put_output_float(at, values[i], s.mvs_output) != 0) std::memset(at, 0, 4);
  }
  return b;
}

std::vector<unsigned char> plain_entry(int units, int type, int subtype, int record_units) {
  std::vector<unsigned char> e = begin_entry(units, type, subtype, record_units);
  e[12] = 0x67;
  e[14] = 2;
  return e;
}

// 24 zero bytes and a real.
std::vector<unsigned char> scale_content(double value) {
  std::vector<unsigned char> c(32, 0);
  if (put_output_double(c.data() + 24, value, writer_state().mvs_output) != 0) std::memset(c.data() + 24, 0, 8);
  return c;
}

}  // namespace

namespace {

// The DETAIL or GROUP record of slot `id`, or null.
const DETAIL* detail_record(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[id];
  if (s.header == nullptr || s.entity == nullptr) return nullptr;
  const int type = s.header->entity_type;
  return type == GCO_DETAIL || type == GCO_GROUP ? static_cast<const DETAIL*>(s.entity) : nullptr;
}

// The details a walk has met: a mark per slot and the slots marked, so that
// a walk clears only what it marked and the marks serve every detail.
struct Walk_marks {
  std::vector<char> seen;
  std::vector<int> marked;
  void start(int slots) {
    // Only grows, so one set of marks can serve blocks or calls of different sizes. It must run
    // before a walk, which indexes seen by slot without a check of its own.
    if (seen.size() < static_cast<std::size_t>(slots)) seen.resize(static_cast<std::size_t>(slots), 0);
  }
  void clear() {
    for (int id : marked) seen[static_cast<std::size_t>(id)] = 0;
    marked.clear();
  }
};

// Walks the members of the detail `id`, the details it holds and those its
// dittos place, for the detail `target`: the member that leads back to it,
// else -1.  `marks` holds the details walked.
int member_leading_to(const GCO_block_struct& block, int id, int target, Walk_marks& marks) {
  const DETAIL* detail = detail_record(block, id);
  // The record test comes first because it also proves that id lies within the block, and so
  // within seen. A detail already marked is not entered again, which ends the recursion on loops
  // that do not pass through the target.
  if (detail == nullptr || detail->member_ids == nullptr || marks.seen[static_cast<std::size_t>(id)]) return -1;
  marks.seen[static_cast<std::size_t>(id)] = 1;
  marks.marked.push_back(id);
  for (int k = 0; k < detail->num_ents; ++k) {
    const int m = detail->member_ids[k];
    if (m < 0 || m >= block.num_ents || block.gco_data[m].header == nullptr) continue;
    // The answer is a member of the detail being walked, not the place where the loop closes. If
    // detail 5 holds ditto 8 of detail 9, and 9 holds ditto 12 of detail 5, the inner walk returns
    // 12 and the outer one returns 8.
    if (m == target) return m;
    int next = m;
    if (block.gco_data[m].header->entity_type == GCO_DITTO && block.gco_data[m].entity != nullptr) {
      next = static_cast<const DITTO*>(block.gco_data[m].entity)->detail_id;
      if (next == target) return m;
    }
    // Members that are neither details nor dittos end at once in the call, as they have no detail
    // record.
    if (member_leading_to(block, next, target, marks) >= 0) return m;
  }
  return -1;
}

// Returns slot itself when the detail is its own direct member, otherwise the member through which
// it comes back, or -1. The marks are cleared afterwards, so the same set can be used for the next
// detail.
int placing_itself(const GCO_block_struct& block, int slot, Walk_marks& marks) {
  if (block.num_ents <= 0) return -1;
  marks.start(block.num_ents);
  const int member = member_leading_to(block, slot, slot, marks);
  marks.clear();
  return member;
}

}  // namespace

int detail_placing_itself(const GCO_block_struct& block, int slot) {
  Walk_marks marks;
  return placing_itself(block, slot, marks);
}

void Detail_table::add(Detail_row row) {
  if (row.slot >= 0) {
    const std::size_t at = static_cast<std::size_t>(row.slot);
    // New places are filled with 0, which detail_entry_of returns for a slot that has no detail
    // entry.
    if (entry_of_slot.size() <= at) entry_of_slot.resize(at + 1, 0);
    entry_of_slot[at] = row.detail_entry;
  }
  rows.push_back(std::move(row));
}

int detail_entry_of(const Detail_table& table, int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= table.entry_of_slot.size()) return 0;
  return table.entry_of_slot[static_cast<std::size_t>(slot)];
}

void detail_view_extents(GCO_block_struct& block, int slot, double box[6], double& scale, double centre[3]) {
  const double units = writer_state().units > 0 ? writer_state().units : 1.0;
  for (int i = 0; i < 3; ++i) {
    // The box starts inside out, so that the first member's extents replace it whatever their
    // values.
    box[i] = 100000;
    box[3 + i] = -100000;
  }
  const HEntity_definition& d = block.gco_data[slot];
  if (d.header && d.header->entity_type == GCO_DETAIL && d.entity) {
    const DETAIL* detail = static_cast<const DETAIL*>(d.entity);
    for (int k = 0; k < detail->num_ents; ++k) {
      const int m = detail->member_ids[k];
      if (m < 0 || m >= block.num_ents) continue;
      const HEntity_definition& s = block.gco_data[m];
      if (s.header == nullptr || s.entity == nullptr) continue;
      switch (s.header->entity_type) {
        case GCO_POINT: case GCO_CONIC: case GCO_STRING: case GCO_PCURVE: case GCO_PSURFACE: case GCO_BREPSOL:
        case GCO_OPENSOL: case GCO_FCETSOL: case GCO_DITTO:
          entity_extents(&block, m, 0, box);
          break;
        default:
          break;
      }
    }
  }
  // Written as a negated test so that a box no member has touched and one holding a NaN both fall
  // back to a cube from -10 to 10.
  if (!(box[0] <= box[3])) {
    for (int i = 0; i < 3; ++i) {
      box[i] = -10;
      box[3 + i] = 10;
    }
  }
  bool near = true;
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(box[i]) <= 1000 / units)) near = false;
  // A box lying wholly within 1000 / units of the origin is stretched to take the origin in: with
  // units of 1, x from 20 to 30 becomes 0 to 30. A box that reaches farther out keeps its own
  // limits, as stretching it would shrink the contents in the view.
  if (near)
    for (int i = 0; i < 3; ++i) {
      box[i] = std::min(box[i], 0.0);
      box[3 + i] = std::max(box[3 + i], 0.0);
    }
  const double wx = box[3] - box[0], wy = box[4] - box[1], wz = box[5] - box[2];
  // Width and height of the box in the isometric view, measured so that an edge along z keeps its
  // full length. The floor of 10 on the width also keeps the division below from meeting zero. For
  // the fallback cube with units of 1, w is 34.64 and h is 40, so the scale is 250 / 40 = 6.25.
  const double w = std::max(0.866 * (wx + wy), 10.0);
  const double h = wz + 0.5 * (wx + wy);
  scale = 250 / (units * std::max(w, h));
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (box[i] + box[3 + i]);
}

namespace {

// Brings a name to upper case (ASCII letters only) and within limit, giving up the least telling
// characters first: trailing blanks, then blanks, then underscores, then the tail. With limit 16,
// "LEFT_WING RIB 0012A" is 3 too long; losing its two blanks and its underscore leaves
// "LEFTWINGRIB0012A". A name that already fits keeps its blanks.
std::string fit_name(std::string t, std::size_t limit) {
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (t.size() <= limit) return t;
  long excess = static_cast<long>(t.size() - limit);
  // Trailing blanks, back to the limit's own place (16th) or one beyond
  // it (69th).
  const std::size_t keep = limit == 16 ? 16 : limit + 1;
  while (t.size() >= keep && !t.empty() && t.back() == ' ') {
    t.pop_back();
    --excess;
  }
  for (char drop : {' ', '_'})
    for (std::size_t i = 0; excess > 0 && i < t.size();)
      if (t[i] == drop) {
        // The index stays put after an erase, so the next character of a run is not skipped.
        // Removal stops as soon as the name fits, so separators farther right can survive.
        t.erase(i, 1);
        --excess;
      } else {
        ++i;
      }
  if (t.size() > limit) t.resize(limit);
  return t;
}

}  // namespace

std::string fit_detail_name(std::string name) { return fit_name(std::move(name), 16); }
namespace {
int ditto_length = 68;
}  // namespace

// The length is shared by the whole process and applies to names fitted after the call; values
// below 1 become 1.
void set_ditto_name_length(int length) { ditto_length = length < 1 ? 1 : length; }
int ditto_name_length() { return ditto_length; }

std::string fit_ditto_name(std::string name) {
  return fit_name(std::move(name), static_cast<std::size_t>(ditto_length));
}

// Changes the tags in the block itself, so it has to run before the passes that write the dittos.
// Dittos without a tag, or with one that already fits, are left alone.
void fix_ditto_names(GCO_block_struct& block, int count) {
  for (int i = 0; i < count && i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (s.header == nullptr || s.header->entity_type != GCO_DITTO) continue;
    char buffer[512] = {};
    if (copy_tag_attribute_text(block.gco_data, i, buffer, sizeof buffer) != 0 || buffer[0] == '\0') continue;
    const std::string fitted = fit_ditto_name(buffer);
    if (fitted != buffer) set_tag_attribute(block.gco_data, i, fitted.c_str());
  }
}

std::vector<unsigned char> build_det_record(const std::vector<unsigned char>& identifier,
                                            const std::vector<unsigned char>& view, std::size_t& sequence_word) {
  Element_record r = begin_record(0x8001);
  add_sub_record(r, 1, identifier);
  const unsigned char anchor[8] = {0, 0, 0x13, 0x88, 0, 0, 0, 0};  // 5000, 0
  // The offset is relative to this record; the caller turns it into a stream position, where
  // close_detail_streams later stores the record sequence.
  sequence_word = add_sub_record(r, 108, anchor, sizeof anchor) + 8;
  std::vector<unsigned char> blanks(48, ' ');
  to_output_characters(blanks.data(), blanks.size());
  add_sub_record(r, 56, blanks);
  add_sub_record(r, 107, view);
  add_sub_record(r, 122, scale_content(writer_state().view_scale));
  const unsigned char three[8] = {0, 0, 0, 3, 0, 0, 0, 0};
  add_sub_record(r, 39, three, sizeof three);
  finish_record(r);
  return std::move(r.bytes);
}

std::vector<unsigned char> build_detail_view_entry(int record_units) { return plain_entry(5, 0xC9, 0x41, record_units); }

// Writes the four elements of one workspace and fills the row's positions. The view comes from the
// writer state, so the caller must set the frame first. name is changed when one has to be
// generated. Returns 0, 1002 when an identifier cannot be made, or 240 plus the code of a failed
// write; elements written before a failure stay in the streams.
int wr_detail_records_catia(std::string& name, Detail_row& row) {
  Catia4_writer_state& s = writer_state();
  // The detail element's identifier: the name of 1 to 16 characters,
  // blank-padded to 8 or 16, else the generated one.
  std::vector<unsigned char> identifier;
  if (!name.empty() && name.size() <= 16) {
    // "WHEEL" takes 8 characters and "LANDING GEAR" 16. The counter advances for given names too,
    // so it counts details and not just generated names.
    identifier.assign(name.size() <= 8 ? 8 : 16, ' ');
    std::memcpy(identifier.data(), name.data(), name.size());
    to_output_characters(identifier.data(), identifier.size());
    ++s.counters.details;
  } else {
    const int width = identifier_width(s.counters.details);
    char text[17];
    if (make_element_identifier("DET ", s.counters.details, text, width) != 0) {
      ++s.counters.details;
      return 1002;
    }
    ++s.counters.details;
    // Taken before the conversion to output characters, because the caller and the log need the
    // readable form.
    name.assign(text, text + width);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    log_info("Naming detail %s\n", name.c_str());
    identifier.assign(text, text + width);
    to_output_characters(identifier.data(), identifier.size());
  }
  const std::vector<unsigned char> set_id = counted_identifier("*SET", s.counters.sets);
  const std::vector<unsigned char> axis_id = counted_identifier("*AXS", s.counters.axes);
  // Checked before the first write, so this failure leaves no partial workspace behind.
  if (set_id.empty() || axis_id.empty()) return 1002;
  const int e = s.entry_position;
  row.detail_entry = e;
  // Positions count units of 8 bytes. The detail's entry takes 7 and the set's 6, hence 7 and 13.
  // They are needed now because the entries refer to each other before they are all written, so
  // the sizes and the order of the writes below must match these offsets.
  row.set_entry = e + 7;
  row.axis_entry = e + 13;
  const std::vector<unsigned char> view = view_block();

  // The detail element.
  std::size_t anchor_at = 0;
  const std::vector<unsigned char> detail = build_det_record(identifier, view, anchor_at);
  // Has to be computed before the record is written, while the stream's size is still the record's
  // start.
  row.sequence_offset = static_cast<int>(s.streams[STREAM_DATA].size() + anchor_at);
  std::vector<unsigned char> entry = plain_entry(7, 0, 37, static_cast<int>(detail.size() / 8));
  put_be32(entry, 24, static_cast<uint32_t>(e + 13));
  put_be32(entry, 28, static_cast<uint32_t>(e + 13));
  put_be16(entry, 32, 3);
  // The top byte is a fixed tag and the lower 24 bits hold the position: with e = 100 the set is
  // at 107 and the word is 0x7A00006B. A position of 2^24 or more would spill into the tag.
  put_be32(entry, 40, 0x7A000000u + static_cast<uint32_t>(e + 7));
  put_be32(entry, 44, 0x7A000000u + static_cast<uint32_t>(e + 7));
  put_be32(entry, 48, 0x54000000u + static_cast<uint32_t>(e));
  int rc = write_record_and_entry(detail, entry);
  if (rc != 0) return 240 + rc;

  // Its set.
  Element_record r = begin_record(1);
  add_sub_record(r, 1, set_id);
  finish_record(r);
  entry = plain_entry(6, 0, 128, static_cast<int>(r.bytes.size() / 8));
  put_be16(entry, 32, 2);
  // The set points back to the detail, as the axis system does below through words 24 and 28.
  put_be32(entry, 40, 0x7A000000u + static_cast<uint32_t>(e));
  put_be32(entry, 44, 0x7A000000u + static_cast<uint32_t>(e));
  rc = write_record_and_entry(r.bytes, entry);
  if (rc != 0) return 240 + rc;

  // Its axis system: the model's axes at the origin.
  r = begin_record(1);
  add_sub_record(r, 1, axis_id);
  // Three unit axes followed by the origin.
  const double axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  unsigned char values[96];
  put_output_doubles(values, axes, 12, s.mvs_output);
  add_sub_record(r, 2, values, sizeof values);
  finish_record(r);
  entry = plain_entry(5, 8, 0x83, static_cast<int>(r.bytes.size() / 8));
  put_be32(entry, 24, static_cast<uint32_t>(e));
  put_be32(entry, 28, static_cast<uint32_t>(e));
  rc = write_record_and_entry(r.bytes, entry);
  if (rc != 0) return 240 + rc;

  // Its view, in the model's chain of views.
  r = begin_record(0x8001);
  add_sub_record(r, 107, view);
  add_sub_record(r, 122, scale_content(s.view_scale * 1.28));
  finish_record(r);
  entry = build_detail_view_entry(static_cast<int>(r.bytes.size() / 8));
  // The list takes the position the view's entry is about to get, so this must come before the
  // write. List 2 is not among the swapped lists, so the views of the details stay in one chain.
  rc = append_to_chain_list(2, s.entry_position);
  if (rc == 0) rc = write_record_and_entry(r.bytes, entry);
  if (rc != 0) return 240 + rc;
  return 0;
}

// Called before the first detail. If an earlier run stopped inside a detail pass, the model's
// lists are still set aside; they are swapped back before the spare set is emptied.
void begin_detail_chains() {
  Catia4_writer_state& s = writer_state();
  if (g_aside.in_detail) swap_lists_aside(s);
  g_aside = Lists_aside{};
}

int open_detail_chains(int set_entry, int detail_entry, int axis_entry) {
  Catia4_writer_state& s = writer_state();
  // The model's lists go aside only if they are not there already. Swapping again would bring them
  // back, and the next two lines would overwrite them.
  if (!g_aside.in_detail) swap_lists_aside(s);
  set_detail_list(s.lists[1], {set_entry});
  set_detail_list(s.lists[0], {detail_entry, axis_entry});
  // List 4 has no spare copy; it is emptied here and again on closing.
  s.lists[4].end = -1;
  s.lists[4].cursor = 0;
  if (!s.lists[4].members.empty()) s.lists[4].members[0] = 0;
  return 0;
}

int close_detail_streams(int sequence_offset) {
  Catia4_writer_state& s = writer_state();
  int result = 0;
  // Words are numbered from 1, so byte offset 40 is word 11. On failure the linking below is
  // skipped, but the lists are still restored at the end.
  if (sequence_offset < 0 ||
      write_model_word(STREAM_DATA, sequence_offset / 4 + 1, static_cast<uint32_t>(s.record_sequence)) != 0)
    result = -1;
  // Only the cards that hold the detail's entries are linked: the detail's
  // lists name nothing else, and the rest of the entry stream is left as
  // it stands.
  std::vector<unsigned char>& stream = s.streams[STREAM_ENTRY];
  for (int list : {0, 1, 4}) {
    Chain_list& l = s.lists[list];
    l.cursor = 0;
    while (result == 0 && l.cursor <= l.end) {
      // Members can carry a sign, which is not part of the position; zeros are empty places and
      // are passed over.
      const int member = std::abs(l.members[static_cast<std::size_t>(l.cursor)]);
      if (member == 0) {
        ++l.cursor;
        continue;
      }
      // A card is 80 bytes, or 20 words. For member 100, word 205 lies in card 11, which starts at
      // byte 800.
      const int card = (2 * member + 5) / 20 + 1;
      const std::size_t at = static_cast<std::size_t>(card - 1) * 80;
      if (at >= stream.size()) {
        result = -11;
        break;
      }
      const std::size_t length = std::min<std::size_t>(80, stream.size() - at);
      // The last card may be short, so it is worked on in a zero-filled buffer and only the bytes
      // the stream really has are copied back.
      unsigned char buffer[80] = {};
      std::memcpy(buffer, stream.data() + at, length);
      const int before = l.cursor;
      link_chains_in_card(buffer, card, list);
      std::memcpy(stream.data() + at, buffer, length);
      // Linking a card can move the cursor past several members in it. If it has not moved, it is
      // stepped here, or the loop would never end.
      if (l.cursor == before) ++l.cursor;
    }
  }
  if (g_aside.in_detail) {
    swap_lists_aside(s);
    // The model's own pass has to link its lists from the start.
    s.lists[0].cursor = 0;
    s.lists[1].cursor = 0;
  }
  s.lists[4].end = -1;
  s.lists[4].cursor = 0;
  if (!s.lists[4].members.empty()) s.lists[4].members[0] = 0;
  return result;
}

// Returns 0 when something was written and there were fewer than 200 errors, even if a pass
// failed; otherwise the code of the model pass. written counts details and their entities
// together. With details at 0 the table stays empty and only the model is written.
int wr_details_catia(int first, int details, GCO_block_struct& block, int& written, int& errors) {
  Catia4_writer_state& s = writer_state();
  written = 0;
  errors = 0;
  Detail_table table;
  begin_detail_chains();
  Walk_marks marks;
  std::unordered_set<std::string> names;
  if (details) {
    const int cap = run_settings.max_nerr;
    for (int i = first < 0 ? 0 : first; i < block.num_ents; ++i) {
      // A limit of 0 means no limit. Reaching it ends only this loop: the details already in the
      // table and the model are still processed.
      if (cap != 0 && errors >= cap) break;
      HEntity_definition& slot = block.gco_data[i];
      if (slot.header == nullptr || slot.entity == nullptr) continue;
      const int type = slot.header->entity_type;
      if (type != GCO_DETAIL && type != GCO_GROUP) continue;
      if (slot.header->realm == 'd') {
        if (run_settings.validate) slot.tg_id = -3;
        continue;
      }
      if (slot.header->realm != 'm') continue;
      // A workspace cannot hold itself: such a detail is left out with its
      // dittos (the model would read back empty).
      const int loop = placing_itself(block, i, marks);
      if (loop >= 0) {
        if (loop == i)
          log_error("Error - detail id %d is a member of itself - not added\n", i);
        else
          log_error("Error - detail id %d placed within itself by member id %d - not added\n", i, loop);
        ++errors;
        continue;
      }
      char buffer[512] = {};
      std::string name;
      if (copy_tag_attribute_text(block.gco_data, i, buffer, sizeof buffer) == 0) name = fit_detail_name(buffer);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty() && names.count(name) > 0) {
        log_info("Detail name clash %s: name cannot be used\n", name.c_str());
        // An empty name makes wr_detail_records_catia generate one, so a clash costs the detail
        // its name but not its place in the model.
        name.clear();
      }
      const double saved_scale = s.view_scale;
      double saved_centre[3] = {s.view_centre[0], s.view_centre[1], s.view_centre[2]};
      double box[6];
      // The frame goes straight into the writer state, where the view and scale records read it.
      // It is put back right after the write, before the result is looked at, so a failed detail
      // cannot leave its frame to the model.
      detail_view_extents(block, i, box, s.view_scale, s.view_centre);
      Detail_row row;
      row.slot = i;
      // Kept from before the write, since writing moves the position on and the slot is mapped to
      // where the detail's data begins.
      const int data_position = s.data_position;
      const int rc = wr_detail_records_catia(name, row);
      s.view_scale = saved_scale;
      std::memcpy(s.view_centre, saved_centre, sizeof saved_centre);
      if (rc != 0) {
        log_error("Error %d writing the workspace of detail gco id %d: detail not written\n", rc, i);
        ++errors;
        // 244 is code 4 with the 240 that marks a failed write. These two codes end the loop, as
        // they end the passes below; after other failures the next detail is tried.
        if (rc == WRITE_PART_FULL + 240 || rc == 244) break;
        continue;
      }
      ++written;
      slot.tg_id = map_catia_tgid(i, data_position);
      row.name = name.size() > 19 ? name.substr(0, 19) : name;
      names.insert(row.name);
      table.add(std::move(row));
    }
  }
  fix_ditto_names(block, block.num_ents);
  for (const Detail_row& row : table.rows) {
    log_info("Begin processing for detail %s\n", row.name.c_str());
    int pass_written = 0, pass_errors = 0;
    const Detail_pass pass{row.slot, row.set_entry, row.detail_entry, row.axis_entry, row.sequence_offset};
    const int rc = wr_entities_catia(block, 2, 2, details, pass_written, pass_errors, &table, &pass);
    written += pass_written;
    errors += pass_errors;
    if (rc == 0) log_info("End of processing for detail %s\n", row.name.c_str());
    // Leaves the remaining details without contents, but the model pass below still runs.
    if (rc == WRITE_PART_FULL || rc == 4) break;
  }
  int model_written = 0, model_errors = 0;
  const int result = wr_entities_catia(block, 1, 1, details, model_written, model_errors, &table, nullptr);
  written += model_written;
  errors += model_errors;
  return written > 0 && errors < 200 ? 0 : result;
}
