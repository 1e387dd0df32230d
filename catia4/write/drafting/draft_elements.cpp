/*
 * Builds the records and directory entries of drafts, views, view planes and layer filters as byte
 * arrays and appends them to the model. A creation encodes the record, then an entry holding the
 * record's size in 8-byte units, adds the entry's number to a chain list and writes both. The
 * shared writer state supplies the next positions, the list of views and the current view, so the
 * steps depend on their order. The remaining functions patch words of records and entries already
 * written, finding them by position.
 */
#include "catia4/write/drafting/draft_elements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catia4/write/records/element_records.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Stays in force for all views made after it is set, a draft's own view included, until it is
// replaced or the state is reset.
std::string g_pending_view_name;
// Runs on from one draft to the next, so two renamed drafts get different suffixes until the
// numbers wrap after 99.
int g_rename_counter = 0;
std::vector<std::string> g_start_draft_names;

std::vector<unsigned char> blank_padded(const std::string& text, std::size_t length) {
  // The length is rounded up to whole 8-byte units: a 10-character name takes 16 bytes, the last
  // six blank. An empty name gives no bytes. The blanks are put in before the conversion so that
  // they are converted with the text.
  std::vector<unsigned char> b((length + 7) / 8 * 8, ' ');
  std::memcpy(b.data(), text.data(), std::min(length, text.size()));
  to_output_characters(b.data(), b.size());
  return b;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The byte offset of a view's description in its record at a data
// position: past the head and the identifier sub-record.  -1 when the
// record cannot be read.
long description_word(int view_position) {
  // Positions count 8-byte units from 1 and words count 4 bytes from 1, so position p starts at
  // word 2p - 1. The result is a word index too. For position 3 the record starts at word 5; an
  // identifier of 2 units, its head included, fills words 9 to 12, the description's head words 13
  // and 14, and the result is 15.
  const int record_word = 2 * view_position - 1;
  uint32_t length = 0;
  if (view_position < 1 || read_model_word(STREAM_DATA, record_word + 5, length) != 0 || length < 1) return -1;
  // Record head (4 words), identifier (2 length words), description head.
  return record_word + 4 + 2 * static_cast<long>(length) + 2;
}

// The first sub-record of a kind in a written record: the word index of its
// content and its length in units; false when it has none or a length
// cannot be read.
bool find_written_sub_record(int position, unsigned kind, int& content_word, int& units, bool& read_failed) {
  // Tells the two false results apart: a record that could not be read, or one that holds no such
  // sub-record. apply_layer_filter returns different codes for them.
  read_failed = false;
  const int record_word = 2 * position - 1;
  uint32_t head[4] = {};
  if (position < 1 || read_model_words(STREAM_DATA, record_word, 4, head) != 0) {
    read_failed = true;
    return false;
  }
  // The walk is bounded twice, by the sub-record count in the low half of the third word and by
  // the record's length in the second.
  const int count = static_cast<int>(head[2] & 0xFFFF);
  const int end = record_word + 2 * static_cast<int>(head[1]);
  int word = record_word + 4;
  for (int i = 0; i < count && word < end; ++i) {
    uint32_t sub[2] = {};
    // A length of 0 counts as a failed read, since the walk would never move on from it.
    if (read_model_words(STREAM_DATA, word, 2, sub) != 0 || sub[1] < 1) {
      read_failed = true;
      return false;
    }
    if ((sub[0] & 0xFFFF) == kind) {
      content_word = word + 2;
      // The length still includes the sub-record's own head unit, so 32 bytes of content are
      // reported as 5 units.
      units = static_cast<int>(sub[1]);
      return true;
    }
    word += 2 * static_cast<int>(sub[1]);
  }
  return false;
}

// The data position of the current view (0 when none is listed).
int current_view_position() {
  const Catia4_writer_state& s = writer_state();
  for (const Model_view& m : s.views) {
    uint32_t e = 0;
    // The first word of a record holds the number of its directory entry, which is how a listed
    // view is matched with the current entry. A view whose word cannot be read is passed over.
    if (read_model_word(STREAM_DATA, 2 * m.data_position - 1, e) == 0 && static_cast<int>(e) == s.current_view_entry)
      return m.data_position;
  }
  return 0;
}

// Refuses a view past the model view list.
bool view_list_full(const char* what) {
  // Callers ask this before they build or write anything, so a refused view leaves no trace in the
  // model.
  if (writer_state().views.size() < MAX_MODEL_VIEWS) return false;
  log_error("Error: %s not written: a model holds at most %d views\n", what, MAX_MODEL_VIEWS);
  return true;
}

}  // namespace

std::vector<std::string>& start_model_draft_names() { return g_start_draft_names; }

// The names of the start model's drafts are left as they are; only the pending view name and the
// suffix counter are cleared.
void reset_draft_state() {
  g_pending_view_name.clear();
  g_rename_counter = 0;
}

View_description default_view_description() {
  View_description d;
  const double m = writer_state().model_dimension;
  // The box reaches ten model dimensions to either side of zero: a dimension of 1000 gives -10000
  // to 10000 in both directions.
  d.clip[0] = d.clip[2] = -10 * m;
  d.clip[1] = d.clip[3] = 10 * m;
  return d;
}

int encode_view_description(const View_description& d, unsigned char out[56]) {
  std::memset(out, 0, 56);
  put_be16(out, d.shown ? 256 : 0);
  // The order fixes the byte offsets that modify_view_description patches later: translation at 24
  // and 28, scale at 32, clip box from 40 to 55. Moving a value here means changing the offsets
  // there.
  const double values[12] = {d.products[0], d.products[1], d.products[2], d.products[3], d.translation[0],
                             d.translation[1], d.scale, 0, d.clip[0], d.clip[1], d.clip[2], d.clip[3]};
  int rc = put_output_float(out + 4, 0, 0);
  for (int i = 0; i < 12; ++i) {
    // All values are encoded even after a failure, and the first failure is the one returned.
    const int r = put_output_float(out + 8 + 4 * i, values[i], 0);
    if (rc == 0) rc = r;
  }
  return rc;
}

std::string unique_draft_name(const std::string& given) {
  std::string name = given.substr(0, 16);
  const std::string old = name;
  bool renamed = false;
  for (std::size_t i = 0; i < g_start_draft_names.size(); ++i) {
    const std::string& other = g_start_draft_names[i];
    // The comparison covers only the length of the new name, so a name also clashes when a listed
    // one merely begins with it: PLAN is renamed if PLAN-2 is listed.
    if (other.compare(0, name.size(), name) != 0) continue;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", g_rename_counter++ % 100);
    // Built from the name as given, so suffixes do not pile up on repeated tries. Thirteen
    // characters and a three-character suffix keep within the limit of 16: PLAN becomes PLAN_00.
    name = old.substr(0, std::min<std::size_t>(old.size(), 13)) + suffix;
    renamed = true;
    // The largest unsigned value wraps to 0 at the loop's increment.
    i = static_cast<std::size_t>(-1);  // compared again from the first name
    if (g_rename_counter > 100) break;
  }
  if (renamed) log_warning("Warning: Draft \"%s\" has been used renamed to \"%s\"\n", old.c_str(), name.c_str());
  return name;
}

std::vector<unsigned char> build_draft_record(const std::string& name) {
  Catia4_writer_state& s = writer_state();
  Element_record r = begin_record(1);
  add_sub_record(r, 1, blank_padded(name, name.size()));
  const unsigned char anchor[8] = {};
  // Has to stay the second sub-record: build_view_entry patches the second sub-record of the
  // latest draft. It starts as eight zero bytes.
  add_sub_record(r, 108, anchor, 8);
  finish_record(r);
  ++s.counters.drafts;
  return std::move(r.bytes);
}

std::vector<unsigned char> build_draft_entry(int record_units) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e = begin_entry(5, 0, catia_model_is_open() ? 33 : 161, record_units);
  e[10] = static_cast<unsigned char>(s.element_layer);
  e[12] = 0x67;
  e[14] = 2;
  return e;
}

void set_pending_view_name(const std::string& name) { g_pending_view_name = name; }

std::vector<unsigned char> make_view_identifier() {
  Catia4_writer_state& s = writer_state();
  // A pending name is cut to 70 bytes, which the padding brings to 72. Without one the identifier
  // is numbered from the count of views built so far, so it must be made before build_view_record
  // raises that count.
  if (!g_pending_view_name.empty()) {
    const std::size_t length = std::min<std::size_t>(g_pending_view_name.size(), 70);
    return blank_padded(g_pending_view_name.substr(0, length), length);
  }
  const int width = s.counters.views >= 10000 ? 16 : 8;
  char text[17] = {};
  make_element_identifier("*VU ", s.counters.views + 1, text, width);
  std::vector<unsigned char> id(text, text + width);
  to_output_characters(id.data(), id.size());
  return id;
}

std::vector<unsigned char> build_view_record(const std::vector<unsigned char>& identifier,
                                             const unsigned char description[56]) {
  Catia4_writer_state& s = writer_state();
  Element_record r = begin_record(1);
  // description_word steps over exactly one sub-record to reach the description, so the identifier
  // has to come first and the description directly after it.
  add_sub_record(r, 1, identifier);
  add_sub_record(r, 6, description, 56);
  unsigned char layers[32];
  std::memset(layers, 0xFF, sizeof layers);
  // With its head this is 5 units, the least that apply_layer_filter accepts when it overwrites
  // these 32 bytes.
  add_sub_record(r, 21, layers, sizeof layers);
  s.draft_view_sequence = s.record_sequence;
  finish_record(r);
  ++s.counters.views;
  return std::move(r.bytes);
}

std::vector<unsigned char> build_view_entry(int record_units, int number, bool& listed, int& view_number,
                                            int& result) {
  Catia4_writer_state& s = writer_state();
  result = 0;
  listed = number != 0;
  // Zero asks for a new number, one above the largest in use: views 1, 4 and 7 give 8. A negative
  // number takes that of the first listed view, or 1 when there is none, and a positive one is
  // used as it is.
  if (number == 0) {
    int largest = 0;
    for (const Model_view& v : s.views) largest = std::max(largest, v.number);
    view_number = largest + 1;
  } else if (number < 0) {
    view_number = s.views.empty() ? 1 : s.views.front().number;
  } else {
    view_number = number;
  }
  // The type 30 and the mark 128 together are the 0x1E80 that switch_current_view_flag writes for
  // a current view. A view with a given number is thus written as current, and a newly numbered
  // one gets its mark afterwards.
  std::vector<unsigned char> e = begin_entry(6, 30, listed ? 128 : 0, record_units);
  put_be16(e, 6, static_cast<unsigned>(view_number));
  put_be16(e, 10, 256);
  put_be16(e, 12, 0x4500);
  put_be16(e, 14, 0x8220);
  put_be16(e, 32, 1);
  put_be16(e, 40, 0x5000);
  put_be16(e, 42, 11);
  // The latest draft's sequence anchor.
  const Chain_list& drafts = s.lists[3];
  // The list holds drafts as negative entry numbers and views as positive ones, so the first
  // negative member from the end is the latest draft. A failed patch is told only through the
  // result; the entry is returned all the same.
  for (int i = drafts.end; i >= 1; --i)
    if (drafts.members[static_cast<std::size_t>(i)] < 0) {
      if (patch_second_subrecord_sequence(-drafts.members[static_cast<std::size_t>(i)]) != 0) result = -3;
      break;
    }
  return e;
}

void view_axis_frame(const double origin[3], const double u[3], const double v[3], double axes[9],
                     double products[6]) {
  // Unit copies are made because the products need the vectors at their given lengths. With u =
  // (2, 0, 0), v = (0, 3, 0) and origin (5, 7, 0) the products are 2, 0, 0, 3, 10 and 21. The axes
  // are stored by coordinate: origin, first and second axis for x, then for y, then for z.
  double a[3] = {u[0], u[1], u[2]}, b[3] = {v[0], v[1], v[2]};
  normalise_vector(a);
  normalise_vector(b);
  for (int c = 0; c < 3; ++c) {
    axes[3 * c] = origin[c];
    axes[3 * c + 1] = a[c];
    axes[3 * c + 2] = b[c];
  }
  products[0] = dot(u, a);
  products[1] = dot(u, b);
  products[2] = dot(v, a);
  products[3] = dot(v, b);
  products[4] = dot(u, origin);
  products[5] = dot(v, origin);
}

std::vector<unsigned char> build_view_plane_record(const double products[6], int& result) {
  Element_record r = begin_record(1);
  unsigned char values[48];
  // The record is completed and returned even when a number cannot be encoded, so the caller has
  // to look at the result before writing it.
  result = put_output_doubles(values, products, 6, 0);
  add_sub_record(r, 2, values, sizeof values);
  unsigned char marks[8] = {};
  put_be16(marks, 14);
  put_be16(marks + 2, 28);
  add_sub_record(r, 4, marks, sizeof marks);
  finish_record(r);
  return std::move(r.bytes);
}

std::vector<unsigned char> build_view_plane_entry(int record_units, int view_number) {
  std::vector<unsigned char> e = begin_entry(5, 83, 129, record_units);
  // The same offset holds the number in the view's own entry, so plane and view carry the same
  // number.
  put_be16(e, 6, static_cast<unsigned>(view_number));
  put_be16(e, 10, 256);
  e[12] = 103;
  put_be16(e, 14, 512);
  return e;
}

int add_view_axes_to_master(int k, const double axes[9]) {
  Catia4_writer_state& s = writer_state();
  std::vector<unsigned char>& m = s.master_record;
  // An item is 8 bytes of head with the view number in front, then nine doubles: 80 bytes or 10
  // units.
  unsigned char item[80] = {};
  put_be16(item, static_cast<unsigned>(k));
  const int rc = put_output_doubles(item + 8, axes, 9, 0);
  if (rc != 0) return rc;
  std::size_t at = 0;
  // The remembered position is a word index from 1 and is turned into a byte offset here: position
  // 11 is byte 40. Without one, the sub-records are walked from byte 16 to the first of kind 9.
  if (s.view_slot_list_position > 0) at = 4 * static_cast<std::size_t>(s.view_slot_list_position - 1);
  if (at == 0 && m.size() >= 16) {
    const unsigned count = get_be16(m.data() + 10);
    std::size_t walk = 16;
    for (unsigned i = 0; i < count && walk + 8 <= m.size(); ++i) {
      if (get_be16(m.data() + walk + 2) == 9) {
        at = walk;
        break;
      }
      const std::size_t bytes = 8 * static_cast<std::size_t>(get_be32(m.data() + walk + 4));
      if (bytes < 8) break;
      walk += bytes;
    }
    if (at != 0) s.view_slot_list_position = static_cast<int>(at / 4 + 1);
  }
  // Checks a remembered position as well as one just found: it must lie past the record head,
  // inside the record and still on a sub-record of kind 9.
  if (at < 16 || at + 8 > m.size() || get_be16(m.data() + at + 2) != 9) return -1;
  const std::size_t units = get_be32(m.data() + at + 4);
  const std::size_t end = at + 8 * units;
  if (end > m.size() || units < 1) return -1;
  // View k has the k-th slot after the sub-record's head, so view 2 starts 88 bytes in. A slot
  // that lies within the sub-record is overwritten and no length changes.
  const std::size_t place = at + 8 + 80 * static_cast<std::size_t>(k - 1);
  if (k >= 1 && place + 80 <= end) {
    std::memcpy(m.data() + place, item, 80);
    return 0;
  }
  // The item goes in at the end of the sub-record, and both its length and the record's must grow
  // by the same 10 units or later walks would lose their place. The sub-record's own start does
  // not move, so the remembered position still holds.
  m.insert(m.begin() + static_cast<long>(end), item, item + 80);
  put_be32(m, at + 4, static_cast<uint32_t>(units + 10));
  put_be32(m, 4, get_be32(m.data() + 4) + 10);
  return 0;
}

void layer_filter_mask(const int shown[255], unsigned char mask[32]) {
  std::memset(mask, 0, 32);
  // A set bit marks a layer that is not shown, counted from the high bit of each byte: hiding
  // layer 10 sets 0x20 in byte 1. The very last bit of the mask stays 0, as the layers end at 254.
  for (int layer = 0; layer < 255; ++layer)
    if (!shown[layer]) mask[layer / 8] = static_cast<unsigned char>(mask[layer / 8] | (0x80 >> (layer % 8)));
}

std::vector<unsigned char> build_layer_filter_record(const std::string& name, const unsigned char mask[32]) {
  Element_record r = begin_record(0x8001);
  add_sub_record(r, 1, blank_padded(name, name.size()));
  add_sub_record(r, 2, mask, 32);
  finish_record(r);
  return std::move(r.bytes);
}

std::vector<unsigned char> build_layer_filter_entry(int record_units) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e = begin_entry(5, 251, 0, record_units);
  e[10] = static_cast<unsigned char>(s.element_layer);
  // Gives 1 with neither flag, 69 with show alone, 35 with pick alone and 103 with both, which is
  // the 0x67 a draft's entry always has.
  e[12] = static_cast<unsigned char>(1 + 68 * (s.element_show ? 1 : 0) + 34 * (s.element_pick ? 1 : 0));
  e[14] = 2;
  return e;
}

int switch_current_view_flag(int old_position, int new_position) {
  uint32_t old_entry = 0, new_entry = 0;
  // Both entry numbers are read before anything is written, so an unreadable record leaves the
  // marks untouched.
  if (read_model_word(STREAM_DATA, 2 * old_position - 1, old_entry) != 0 ||
      read_model_word(STREAM_DATA, 2 * new_position - 1, new_entry) != 0 || old_entry < 1 || new_entry < 1)
    return -3;
  // Entry offset 4: the type byte 30 and the current mark.
  for (const auto& [entry, mark] : {std::pair<uint32_t, unsigned>{old_entry, 0x1E00u}, {new_entry, 0x1E80u}}) {
    // This is the entry's second word: entry 5 starts at word 9 and its mark is in word 10. Only
    // the upper half is replaced, because the lower half holds the view number. The old view is
    // handled first, so when both positions are the same the view ends up marked.
    const int word = 2 * static_cast<int>(entry) - 1 + 1;
    uint32_t value = 0;
    if (read_model_word(STREAM_ENTRY, word, value) != 0) return -3;
    if (write_model_word(STREAM_ENTRY, word, (value & 0x0000FFFFu) | (static_cast<uint32_t>(mark) << 16)) != 0)
      return -4;
  }
  return static_cast<int>(new_entry);
}

int create_draft_catia(const std::string& given, int& draft_position, int& view_position) {
  Catia4_writer_state& s = writer_state();
  draft_position = view_position = 0;
  if (view_list_full("draft")) return DRAFT_ELEMENT_FAILED;
  const std::string name = unique_draft_name(given);
  const std::vector<unsigned char> record = build_draft_record(name);
  const std::vector<unsigned char> entry = build_draft_entry(static_cast<int>(record.size() / 8));
  // Both positions are noted before the write moves them on to the next free place.
  const int draft_entry = s.entry_position;
  draft_position = s.data_position;
  // The draft is listed with a negative number and has to be listed and written before its view's
  // entry is built, as that step looks it up to patch its record.
  if (append_to_chain_list(3, -draft_entry) != 0 || write_record_and_entry(record, entry) != 0) return DRAFT_ELEMENT_FAILED;
  // The draft's own view.
  View_description d = default_view_description();
  unsigned char description[56];
  if (encode_view_description(d, description) != 0) return DRAFT_ELEMENT_FAILED;
  const std::vector<unsigned char> view = build_view_record(make_view_identifier(), description);
  bool listed = false;
  int number = 0, result = 0;
  const std::vector<unsigned char> view_entry =
      build_view_entry(static_cast<int>(view.size() / 8), -1, listed, number, result);
  if (result != 0) return DRAFT_ELEMENT_FAILED;
  const int entry_position = s.entry_position;
  view_position = s.data_position;
  if (append_to_chain_list(3, entry_position) != 0 || write_record_and_entry(view, view_entry) != 0) return DRAFT_ELEMENT_FAILED;
  // Written current: the view current so far loses its mark.
  const int current = current_view_position();
  if (current > 0 && switch_current_view_flag(current, view_position) < 0) return DRAFT_ELEMENT_FAILED;
  s.views.push_back(Model_view{view_position, number});
  s.current_view_entry = entry_position;
  s.current_view_number = number;
  return 0;
}

int create_view_catia(const double origin[3], const double u[3], const double v[3], bool shown, int& view_number,
                      int& view_position, int& plane_position) {
  Catia4_writer_state& s = writer_state();
  view_number = view_position = plane_position = 0;
  // The joined text is a temporary that lives until the whole condition has been evaluated, long
  // enough for the message.
  if (view_list_full(g_pending_view_name.empty() ? "view" : ("view " + g_pending_view_name).c_str()))
    return DRAFT_ELEMENT_FAILED;
  double axes[9], products[6];
  view_axis_frame(origin, u, v, axes, products);
  View_description d = default_view_description();
  d.shown = shown ? 1 : 0;
  d.products[0] = products[0];
  // The description holds the two middle products the other way round: products of 1, 3, 4 and 2
  // are stored as 1, 4, 3 and 2. The plane record below takes them unswapped.
  d.products[1] = products[2];
  d.products[2] = products[1];
  d.products[3] = products[3];
  unsigned char description[56];
  if (encode_view_description(d, description) != 0) return DRAFT_ELEMENT_FAILED;
  const std::vector<unsigned char> record = build_view_record(make_view_identifier(), description);
  bool listed = false;
  int result = 0;
  const std::vector<unsigned char> entry =
      build_view_entry(static_cast<int>(record.size() / 8), 0, listed, view_number, result);
  if (result != 0) return DRAFT_ELEMENT_FAILED;
  const int entry_position = s.entry_position;
  view_position = s.data_position;
  if (append_to_chain_list(3, entry_position) != 0 || write_record_and_entry(record, entry) != 0) return DRAFT_ELEMENT_FAILED;
  int rc = 0;
  const std::vector<unsigned char> plane = build_view_plane_record(products, rc);
  if (rc != 0) return DRAFT_ELEMENT_FAILED;
  // The view number was chosen by build_view_entry above, so the plane can be built only after the
  // view's entry.
  const std::vector<unsigned char> plane_entry = build_view_plane_entry(static_cast<int>(plane.size() / 8), view_number);
  plane_position = s.data_position;
  if (append_to_chain_list(0, s.entry_position) != 0 || write_record_and_entry(plane, plane_entry) != 0)
    return DRAFT_ELEMENT_FAILED;
  // The new view becomes current.
  const int current = current_view_position();
  if (current > 0 && switch_current_view_flag(current, view_position) < 0) return DRAFT_ELEMENT_FAILED;
  s.views.push_back(Model_view{view_position, view_number});
  s.current_view_entry = entry_position;
  s.current_view_number = view_number;
  // Changes the master record held in memory, not the data stream, using the new view number as
  // the slot number.
  if (add_view_axes_to_master(view_number, axes) != 0) return DRAFT_ELEMENT_FAILED;
  return 0;
}

int set_current_view_catia(int view_position) {
  Catia4_writer_state& s = writer_state();
  const Model_view* target = nullptr;
  for (const Model_view& m : s.views)
    if (m.data_position == view_position) {
      target = &m;
      break;
    }
  if (target == nullptr) return VIEW_NOT_LISTED;
  const int old_position = current_view_position();
  // With no current view found, the target stands in for the old one: its mark is cleared and then
  // set.
  const int entry = switch_current_view_flag(old_position > 0 ? old_position : view_position, view_position);
  if (entry < 0) return VIEW_NOT_LISTED;
  s.current_view_entry = entry;
  s.current_view_number = target->number;
  return 0;
}

int modify_view_description(int view_position, double scale, double tx, double ty, const double clip[4]) {
  const long word = description_word(view_position);
  if (word < 0) return DRAFT_ELEMENT_FAILED;
  unsigned char bytes[4];
  // Takes byte offsets within the description and overwrites one 4-byte word in place, so offset
  // 40 is the eleventh word. Values already put stay written when a later one fails.
  auto put = [&](int offset, double value) {
    if (put_output_float(bytes, value, 0) != 0) return false;
    return write_model_word(STREAM_DATA, static_cast<int>(word + offset / 4), get_be32(bytes)) == 0;
  };
  if (!put(24, tx) || !put(28, ty)) return DRAFT_ELEMENT_FAILED;
  // The translation is written on each call, but a scale of 1e-5 or less keeps the one in the
  // record, and so does a clip box with no value above 1e-5, such as four zeros.
  if (scale > 1e-5 && !put(32, scale)) return DRAFT_ELEMENT_FAILED;
  bool box = false;
  for (int i = 0; i < 4; ++i)
    if (clip[i] > 1e-5) box = true;
  if (box)
    for (int i = 0; i < 4; ++i)
      if (!put(40 + 4 * i, clip[i])) return DRAFT_ELEMENT_FAILED;
  return 0;
}

int create_layer_filter_catia(const std::string& name, const int shown[255], int& filter_position) {
  Catia4_writer_state& s = writer_state();
  unsigned char mask[32];
  layer_filter_mask(shown, mask);
  const std::vector<unsigned char> record = build_layer_filter_record(name, mask);
  const std::vector<unsigned char> entry = build_layer_filter_entry(static_cast<int>(record.size() / 8));
  filter_position = s.data_position;
  // Filters go into chain list 2, apart from the drafts and views in list 3 and the view planes in
  // list 0.
  if (append_to_chain_list(2, s.entry_position) != 0 || write_record_and_entry(record, entry) != 0) return DRAFT_ELEMENT_FAILED;
  return 0;
}

int apply_layer_filter(int filter_position, bool skip, int view_position) {
  if (skip) return 0;
  int content = 0, units = 0;
  bool failed = false;
  // 901 to 903 concern the filter and 904 to 906 the view: sub-record absent, record unreadable,
  // then too short or failed to transfer.
  if (!find_written_sub_record(filter_position, 2, content, units, failed)) return failed ? 902 : 901;
  uint32_t mask[8] = {};
  // The mask is copied out before the second search, which reuses the same content and units
  // variables for the view.
  if (units < 5 || read_model_words(STREAM_DATA, content, 8, mask) != 0) return 903;
  if (!find_written_sub_record(view_position, 21, content, units, failed)) return failed ? 905 : 904;
  if (units < 5 || write_model_words(STREAM_DATA, content, 8, mask) != 0) return 906;
  return 0;
}
