/*
 * Treats a CATIA V4 file as numbered 80-byte cards and brings one model of it into memory.
 * read_model_section drives this: mode 0 opens the file, mode 1 finds the model's start card,
 * checks its extent and loads the Model block, and mode 2 then loads the Data and Index blocks.
 * The steps share Catia4_reader_state, where start cards are remembered and current_card tells the
 * next load where the last one ended. The set and workspace routines further down follow links
 * between the entries of the loaded model.
 */
#include "catia4/file/model_section.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Builds the big-endian word byte by byte, so neither the host's byte order nor the alignment of
// the card matters. n runs from 0 to 19 on an 80-byte card.
uint32_t card_word(const unsigned char* card, int n) {
  const unsigned char* p = card + 4 * n;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool is_end_card(const unsigned char* card) { return card_word(card, 0) == 0xFFFFFFFFu; }

// Tests less than set_part_format does: "CATIA" is enough here, while the form is set to AIX only
// when three blanks follow it.
bool is_model_mark(const unsigned char* card) {
  static const unsigned char kEbcdic[4] = {0xC3, 0xC1, 0xE3, 0xC9};
  return std::memcmp(card, "CATIA", 5) == 0 || std::memcmp(card, kEbcdic, 4) == 0;
}

// Decodes in the current number form, so set_part_format must have run for this model first. An
// absent block or a range outside it gives 0.0.
double model_double_at(int byte) {
  const unsigned char* block = model_block_bytes(MODEL_BLOCK);
  if (block == nullptr || byte < 0 || byte + 8 > model_block_size(MODEL_BLOCK)) return 0.0;
  return file_real_to_native(block + byte);
}

// Words count from 0, so word 10 lies at byte 40. The status of the read is not passed on; v
// starts at 0 for that case.
uint32_t model_word(int word) {
  uint32_t v = 0;
  block_u32(MODEL_BLOCK, 4L * word, &v);
  return v;
}

// The reader state taken from a freshly loaded Model block.
void fill_state_from_model_block() {
  Catia4_reader_state& st = catia4_reader_state();
  st.data_end = static_cast<int>(model_word(10));
  st.index_end = static_cast<int>(model_word(11));
  // An entry of 40 bytes is five units of 8 bytes, so an index end of 5000 gives a bound of 1000
  // entries. A zero or negative end gives 0.
  st.element_bound = st.index_end > 0 ? st.index_end / 5 : 0;
  st.walk_head = static_cast<int>(model_word(162));
  st.current_layer = static_cast<int>(model_word(222));
  uint32_t v = 0;
  // The two unit words are kept in the reverse of their file order: byte 1212 goes to slot 0 and
  // byte 1208 to slot 1.
  block_u32(MODEL_BLOCK, 1212, &v);
  st.unit_words[0] = v;
  v = 0;
  block_u32(MODEL_BLOCK, 1208, &v);
  st.unit_words[1] = v;
  st.curve_tolerance = model_double_at(1104);
  st.point_tolerance = model_double_at(1112);
  st.model_dimension = model_double_at(1216);
}

// The current background plane: bytes 6-7 of the entry at Model word 153.
void set_plane_from_index() {
  Catia4_reader_state& st = catia4_reader_state();
  const uint32_t p = model_word(153);
  int plane = 0;
  // The pointer counts 8-byte units from 1, so 3 leads to byte 22. The upper limit keeps the
  // product within a 32-bit long. A zero pointer or a failed read leaves current_bpln as it was.
  if (p >= 1 && p <= 0x0FFFFFFF && block_s16(INDEX_BLOCK, (static_cast<long>(p) - 1) * 8 + 6, &plane) == 0)
    st.current_bpln = plane;
}

// Models beyond MAX_CATIA_MODELS are passed over silently; they can still be reached, but are
// searched for anew each time.
void remember_start(int model, int card) {
  if (model < 1 || model > MAX_CATIA_MODELS) return;
  Catia4_reader_state& st = catia4_reader_state();
  st.start_cards[model - 1] = card;
  st.start_known[model - 1] = 1;
}

bool known_start(int model, int& card) {
  if (model < 1 || model > MAX_CATIA_MODELS) return false;
  const Catia4_reader_state& st = catia4_reader_state();
  if (!st.start_known[model - 1]) return false;
  card = st.start_cards[model - 1];
  return true;
}

}  // namespace

// Cards count from 1, so card 3 starts at byte 160. The end of the file stays distinct from other
// read failures, which share 61994 with a card number below 1.
int read_card(int n, unsigned char card[80]) {
  if (n < 1) return 61994;
  const int rc = read_catia_model_bytes((static_cast<long>(n) - 1) * 80, 80, card);
  if (rc == -1) return 4004;
  if (rc != 0) return 61994;
  return 0;
}

// A -1 card counts as a negative length and gives 4001, so a caller that expects a separator must
// test is_end_card first. count is 0 on every error.
int card_block_length(const unsigned char card[80], int& count) {
  count = 0;
  const auto length = static_cast<int32_t>(card_word(card, 0));
  if (length < 0) return 4001;
  if (length % 4 != 0) return 4002;
  for (int i = 1; i < 20; ++i) {
    const uint32_t w = card_word(card, i);
    // The filler may be binary zeros or EBCDIC blanks (0x40).
    if (w != 0 && w != 0x40404040u) return 4003;
  }
  // A started card counts in full: 164 bytes take 3 cards, 160 take 2 and 0 take none.
  count = length / 80 + (length % 80 != 0 ? 1 : 0);
  return 0;
}

// A card with neither mark leaves the form of the previously read model in force.
void set_part_format(const unsigned char card[80]) {
  static const unsigned char kEbcdic[4] = {0xC3, 0xC1, 0xE3, 0xC9};
  const int was = model_form_is_mvs();
  int mvs = -1;
  if (std::memcmp(card, "CATIA   ", 8) == 0) mvs = 0;
  else if (std::memcmp(card, kEbcdic, 4) == 0) mvs = 1;
  if (mvs < 0) return;
  if (run_settings.debug_level == 4) {
    if (mvs == 0) log_debug(was ? "Debug: Part is AIX but MVS was selected\n" : "Debug: Part is AIX and MVS was not selected\n");
    else log_debug(was ? "Debug: Part is MVS and MVS was selected\n" : "Debug: Part is MVS and MVS was not selected\n");
  }
  set_model_form_mvs(mvs);
}

int open_model_section_file(const char* path) { return open_catia_model_file(path) == 0 ? 0 : 71994; }

namespace {

// The one record behind model_file_shortfall, which returns a reference to it: a caller who needs
// the values after the next mode 0 or mode 1 call must copy them.
Model_file_shortfall g_shortfall{0, 0, false};

// The four cards of a model's header: title, identification, one more and
// the Model block's length card.
constexpr long kHeaderBytes = 4 * 80L;

}  // namespace

const Model_file_shortfall& model_file_shortfall() { return g_shortfall; }

// Follows the length cards without loading a block. With c = 0 the Model length card is card 4 and
// ends at byte 320; if it announces 8000 bytes, which are 100 cards, the block ends at byte 8320
// and the Data length card is card 105.
int check_model_extent(int c) {
  const long size = model_file_size();
  auto short_of = [&](long needed, int code) {
    g_shortfall = {size, needed, false};
    return code;
  };
  // Card n ends at byte 80 n; a block of k cards after its length card n
  // ends at byte 80 (n + k).
  int card_number = c + 4;
  // One code for each block in file order: Model, Data, Index.
  const int codes[3] = {203, 203, 204};
  for (int block = 0; block < 3; ++block) {
    const long card_end = 80L * card_number;
    if (card_end > size) return short_of(card_end, 4004);
    unsigned char card[80];
    int rc = read_card(card_number, card);
    if (rc != 0) return rc;
    int count = 0;
    rc = card_block_length(card, count);
    if (rc != 0) return rc;
    const long block_end = card_end + 80L * count;
    if (block_end > size) return short_of(block_end, codes[block]);
    card_number += count + 1;
  }
  return 0;
}

// A start card c is the card before the title, 0 for a model at the head of the file. With c = 0
// and blocks of 100, 250 and 40 cards, the length cards are 4, 105 and 356, and next becomes 397,
// the start card for the following search. On an error next stays at c.
int skip_model_blocks(int c, int& next) {
  next = c;
  int pos = c + 4;
  unsigned char card[80];
  for (int block = 0; block < 3; ++block) {
    int rc = read_card(pos, card);
    if (rc != 0) return rc;
    int count = 0;
    rc = card_block_length(card, count);
    if (rc != 0) return rc;
    pos += count + 1;
  }
  next = pos;
  return 0;
}

// c is the separator before the candidate, or 0. A -1 card directly after it ends the list of
// models with 217. Without that second -1 the search runs on until read_card or card_block_length
// reports an error.
int find_next_model(int c, int& start) {
  start = c;
  unsigned char card[80];
  for (;;) {
    int rc = read_card(c + 1, card);
    if (rc != 0) return rc;
    if (is_end_card(card)) return 217;
    rc = read_card(c + 2, card);
    if (rc != 0) return rc;
    if (is_model_mark(card)) {
      start = c;
      return 0;
    }
    // Not a model: skip its sections up to the next -1 card.
    int pos = c + 4;
    for (;;) {
      rc = read_card(pos, card);
      if (rc != 0) return rc;
      if (is_end_card(card)) break;
      int count = 0;
      rc = card_block_length(card, count);
      if (rc != 0) return rc;
      pos += count + 1;
    }
    // The -1 card just found serves as the start card of the next candidate.
    c = pos;
  }
}

// Leaves current_card on the last card of the block, so the next section's length card is at
// current_card + 1. This is why the blocks must be loaded in the order Model, Data, Index.
int load_model_section(int kind, int c) {
  Catia4_reader_state& st = catia4_reader_state();
  unsigned char card[80];
  int length_card = c + 1;
  int rc = 0;
  if (kind == MODEL_BLOCK) {
    rc = read_card(c + 1, card);
    if (rc != 0) return rc;
    std::memcpy(st.title, card, 80);
    st.title[80] = '\0';
    rc = read_card(c + 2, card);
    if (rc != 0) return rc;
    // The form must be set before fill_state_from_model_block, which decodes the tolerances and
    // the model dimension with it.
    set_part_format(card);
    length_card = c + 4;
  } else if (kind != DATA_BLOCK && kind != INDEX_BLOCK) {
    return 41994;
  }
  rc = read_card(length_card, card);
  if (rc != 0) return rc;
  int count = 0;
  rc = card_block_length(card, count);
  if (rc != 0) return rc;
  rc = load_model_block(kind, length_card, count);
  if (rc != 0) {
    if (rc == -2) return 61994;
    return kind == INDEX_BLOCK ? 204 : 203;
  }
  st.current_card = length_card + count;
  if (kind == MODEL_BLOCK) fill_state_from_model_block();
  if (kind == INDEX_BLOCK) {
    // Needs both blocks: the pointer comes from the Model block and the plane from the Index block
    // just loaded.
    set_plane_from_index();
    // No chain can be longer than the entries the Index block holds (at
    // least 40 bytes each): a larger Index end in the Model block does not
    // lengthen the walks.
    const int most = model_block_size(INDEX_BLOCK) / 40 + 1;
    if (st.element_bound > most) st.element_bound = most;
    // Steps onto the separator after the Index block, which is the start card of a following
    // model.
    st.current_card += 1;
  }
  return 0;
}

void read_model_section(int model, int what, const char* path, int& error) {
  Catia4_reader_state& st = catia4_reader_state();
  error = 0;
  if (what == 0) {
    g_shortfall = {0, 0, false};
    error = open_model_section_file(path);
    return;
  }
  if (what == 2) {
    if (model != st.current_model) {
      error = 21994;
      return;
    }
    // Cleared first, so that a failure in either load leaves the index marked as not loaded.
    st.index_loaded = 0;
    // The Data length card follows the last card of the Model block.
    if (model >= 1 && model <= MAX_CATIA_MODELS && st.start_known[model - 1]) {
      unsigned char card[80];
      // Works the position out again from the start card, because an earlier Index load has moved
      // current_card on; this lets mode 2 run repeatedly. For a Model length card 4 with 100
      // cards, current_card becomes 104. Without a remembered start, current_card must still stand
      // where the Model load left it.
      const int pos = st.start_cards[model - 1] + 4;
      error = read_card(pos, card);
      if (error != 0) return;
      int count = 0;
      error = card_block_length(card, count);
      if (error != 0) return;
      st.current_card = pos + count;
    }
    error = load_model_section(DATA_BLOCK, st.current_card);
    if (error == 0) error = load_model_section(INDEX_BLOCK, st.current_card);
    if (error == 0) st.index_loaded = 1;
    return;
  }
  if (what != 1) {
    error = 31994;
    return;
  }
  if (model == st.current_model) {
    error = 11994;
    return;
  }
  if (model < 1) {
    error = 220;
    return;
  }
  g_shortfall = {0, 0, false};
  // A file that cannot hold the header cards of one model ends here, before
  // any search through it.
  if (model_file_is_open() && model_file_size() < kHeaderBytes) {
    g_shortfall = {model_file_size(), kHeaderBytes, true};
    error = 4004;
    return;
  }
  int start = 0;
  if (!known_start(model, start)) {
    // Walk on from the last model whose start is known.
    int from = 0;
    int card = 0;
    // Searches downwards for the nearest known start, so asking for model 7 after model 5 reads no
    // cards of models 1 to 4.
    for (int k = std::min(model - 1, MAX_CATIA_MODELS); k >= 1; --k) {
      if (known_start(k, card)) {
        from = k;
        break;
      }
    }
    int c = 0;
    if (from > 0) {
      error = skip_model_blocks(card, c);
      if (error != 0) return;
    }
    for (int k = from + 1; k <= model; ++k) {
      error = find_next_model(c, start);
      if (error != 0) return;
      // Starts passed on the way are remembered too, and stay known even if a later step fails.
      remember_start(k, start);
      if (k < model) {
        error = skip_model_blocks(start, c);
        if (error != 0) return;
      }
    }
  }
  remember_start(model, start);
  // Deselects the old model before its blocks can be replaced, so that a failure below does not
  // leave it marked as current.
  st.current_model = 0;
  st.index_loaded = 0;
  error = check_model_extent(start);
  if (error != 0) return;
  error = load_model_section(MODEL_BLOCK, start);
}

void open_model_section(int model, int mode, const char* path, int& error) {
  read_model_section(model, mode, path, error);
}

namespace {

// The start of a set walk: nothing found yet, and the model selected; false
// with the selection's error.
bool start_set_walk(int model, int& next, int& end, int& error) {
  // The outputs are cleared before the selection, so a caller sees no stale set or end flag when
  // it fails.
  next = 0;
  end = 0;
  error = 0;
  char title[81];
  select_catia_model(model, nullptr, title, error);
  return error == 0;
}

}  // namespace

// Advances one step round the ring per call: current 0 starts at the workspace, and the id
// returned is passed in as current next time. When the link leads back to the workspace, end is 1
// and next stays 0. A missing entry or link gives 1992.
void next_set(int model, int current, int& next, int& end, int& error) {
  if (!start_set_walk(model, next, end, error)) return;
  const Catia4_reader_state& st = catia4_reader_state();
  const int workspace = entry_position_of_pointer(st.walk_head);
  const int from = current == 0 ? workspace : entry_of_element(current);
  const int w = from >= 0 ? get_element_word(from, 11) : -1;
  if (w < 0) {
    error = 1992;
    return;
  }
  if (w == workspace) {
    end = 1;
    return;
  }
  const int id = element_id_of_entry(w);
  if (id < 0) {
    error = 1992;
    return;
  }
  next = id;
}

// Follows word 7 from the set, or from the previous member when one is given; set is used only for
// the first step. An entry of type 0 closes the chain and sets end.
void next_set_member(int model, int set, int previous, int& next, int& end, int& error) {
  if (!start_set_walk(model, next, end, error)) return;
  int w = entry_of_element(previous == 0 ? set : previous);
  if (w < 0) {
    error = 1992;
    return;
  }
  const int bound = get_element_word_limit();
  // The bound stops a chain that loops without reaching a type 0 entry; that case ends in 1991.
  for (int step = 0; step < bound; ++step) {
    w = get_element_word(w, 7);
    if (w < 0) {
      error = 1992;
      return;
    }
    const int type = get_element_type(w);
    if (type == 0) {
      end = 1;
      return;
    }
    // Entries with a negative type are stepped over, not reported as members.
    if (type < 0) continue;
    const int id = element_id_of_entry(w);
    if (id < 0) {
      error = 1992;
      return;
    }
    next = id;
    return;
  }
  error = 1991;
}

// A slot takes one set name: when a record with code 11001 is already there, the result is -2 and
// the slot is unchanged. Other failures give -1.
int add_set_attribute(HEntity_definition* slots, int slot, const char* set_name) {
  ATTRIBUTES* current = slots[slot].attributes;
  if (current != nullptr)
    for (int i = 0; i < current->count; ++i)
      if (current->items[i].code == 11001) return -2;
  ATTRIBUTES* record = create_attributes(1900, 1, 11001, 'u', "SET", 't', 1, set_name);
  return add_and_free_attributes(slots, slot, record) == 0 ? 0 : -1;
}

// Only an entry of type 0 is accepted as a workspace. A missing entry, a broken link, a chain
// without a plane and an exhausted bound all return 0, so the caller cannot tell them apart.
int workspace_first_plane(int workspace) {
  const int w = entry_of_element(workspace);
  if (w < 0 || get_element_type(w) != 0) return 0;
  int cur = w;
  const int bound = get_element_word_limit();
  for (int step = 0; step < bound; ++step) {
    cur = get_element_word(cur, 7);
    if (cur < 0) return 0;
    const int type = get_element_type(cur);
    if (type == 0) return 0;
    // The first entry of type 83 decides the result, even when its number cannot be used and 0 is
    // returned.
    if (type == 83) {
      const int plane = read_element_number(cur * 4);
      return plane < 0 ? 0 : plane;
    }
  }
  return 0;
}

// Works on the loaded model; the model argument is ignored. error must be 0 on entry, since any
// other value is returned at once. mode is written only on success.
int get_decimal_sign_mode(int, int& mode, int& error) {
  if (error != 0) return error;
  // The second misc1 record: the reader type -54 entry of subtype 1.
  int data = 0;
  if (find_typed_index_entry(1, data) != 0) {
    error = -11;
    return error;
  }
  int bytes = 0;
  int err = 0;
  unsigned char* copy = read_element_words(data, 2, 1, bytes, err);
  // Byte 42 is read below, so at least 43 bytes are needed. The copy belongs to this function and
  // is freed on both paths.
  if (copy == nullptr || bytes < 43) {
    std::free(copy);
    error = -11;
    return error;
  }
  mode = copy[42] + 1;
  std::free(copy);
  return 0;
}

void read_model_attribute_values(int& error) { error = -1; }
