/*
 * Finds the model, data and index blocks of one model in a file and keeps its leading 80-byte
 * cards with the element addresses read from them. The file is a chain of blocks with a length
 * card before each; a walk along those lengths counts the model starts, and the block addresses
 * follow from the start that was asked for. The functions share one file record, which
 * open_session_file fills and close_model_file empties, so the cards and slots are those of the
 * model asked for last.
 */
#include "catia4/file/model_layout.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/numbers.h"

namespace {

Model_block_layout empty_layout() {
  Model_block_layout l{};
  // -1 stands for not known, because 0 is a real address: the first model's block begins at byte
  // 0.
  l.model_block_address = l.index_block_address = l.data_block_address = -1;
  return l;
}

struct Model_file {
  bool open = false;
  int file_kind = FILE_KIND_NONE;
  int model_count = 1;
  Model_block_layout layout = empty_layout();
  std::vector<std::array<unsigned char, 80>> records;
  int slots[ELEMENT_ADDRESS_SLOTS] = {};
  Model_file_reads reads{};
};

Model_file g_file;

// The result is signed on purpose: four 0xFF bytes give -1, the length by which the walk knows a
// separator.
int32_t be32(const unsigned char* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
}

int read_word(long position, long& word) {
  unsigned char b[4];
  const int r = read_model_file_bytes(position, 4, b);
  if (r == 0) word = be32(b);
  return r;
}

bool model_start(int kind) {
  return kind == FILE_KIND_MODEL_AIX || kind == FILE_KIND_MODEL_MVS || kind == FILE_KIND_SESSION_AIX ||
         kind == FILE_KIND_SESSION_V5;
}

// Rounds up to whole cards and adds one for the length card of the next block: 100 bytes take two
// cards, and (100 + 159) / 80 * 80 = 240 is three.
long rounded(long length) { return (length + 159) / 80 * 80; }

}  // namespace

bool is_session_kind(int kind) { return kind == FILE_KIND_SESSION_AIX || kind == FILE_KIND_SESSION_V5; }

int forced_model_kind() {
  const char* forced = std::getenv("ZRM_CATIA_FILE_TYPE");
  if (forced == nullptr) return -1;
  if (std::strcmp(forced, "model") == 0) return FILE_KIND_MODEL_AIX;
  if (std::strcmp(forced, "mvs_model") == 0) return FILE_KIND_MODEL_MVS;
  if (std::strcmp(forced, "session") == 0) return FILE_KIND_SESSION_AIX;
  if (std::strcmp(forced, "export") == 0) return FILE_KIND_EXPORT_AIX;
  return -1;
}

int classify_model_signatures(const unsigned char* at80, const unsigned char* at136, const unsigned char* at320) {
  unsigned char catia_ebcdic[6];
  std::memcpy(catia_ebcdic, "CATIA ", 6);
  ebcdic_ascii_convert(catia_ebcdic, 6, ASCII_TO_EBCDIC);
  // MODSES at 320 outweighs CATIA at 80: with both present the two model tests fail and the last
  // line gives FILE_KIND_SESSION_V5.
  const bool modses = std::memcmp(at320, "MODSES", 6) == 0;
  if (std::memcmp(at80, "CATIA ", 6) == 0 && !modses) return FILE_KIND_MODEL_AIX;
  if (std::memcmp(at80, catia_ebcdic, 6) == 0 && !modses) return FILE_KIND_MODEL_MVS;
  if (std::memcmp(at80, "      ", 6) == 0) {
    if (std::memcmp(at136, "SPOOL ", 6) == 0) return FILE_KIND_SESSION_AIX;
    if (std::memcmp(at136, "PROJEC", 6) == 0) return FILE_KIND_EXPORT_AIX;
    return FILE_KIND_NONE;
  }
  return modses ? FILE_KIND_SESSION_V5 : FILE_KIND_NONE;
}

int classify_model_header(const unsigned char* at80, const unsigned char* at136, const unsigned char* at320) {
  const int forced = forced_model_kind();
  return forced >= 0 ? forced : classify_model_signatures(at80, at136, at320);
}

int read_model_file_bytes(long position, long length, void* buffer) {
  if (!g_file.open) return -2;
  const long size = model_file_size();
  // Comparing the length with size - position keeps the sum from overflowing. In a file of 1000
  // bytes, position 900 takes at most 100. The last test guards the cast to int below.
  if (position < 0 || length < 0 || position > size || length > size - position || length > 0x7FFFFFFFL) return -1;
  if (length == 0) return 0;
  // Counted before the read, so a read that then fails is in the totals too.
  g_file.reads.bytes += length;
  if (position + length > g_file.reads.furthest_end) g_file.reads.furthest_end = position + length;
  return read_catia_model_bytes(position, static_cast<int>(length), buffer);
}

Model_file_reads model_file_reads() { return g_file.reads; }

// Calls visit for each model start, numbered from 1, until it returns true; only then is the
// result 0. Otherwise the walk ends with the status that stopped it, and starts tells how many
// were passed.
int walk_model_blocks(const std::function<bool(const Model_block_start&)>& visit, int& starts) {
  starts = 0;
  unsigned char at80[8], at136[8], at320[8];
  int status = read_model_file_bytes(80, 8, at80);
  if (status == 0) status = read_model_file_bytes(136, 8, at136);
  if (status == 0) status = read_model_file_bytes(320, 8, at320);
  // The first length card is at 240, which puts the first block at 320.
  long at = 240, length = 0, name_card = 0;
  if (status == 0) status = read_word(at, length);
  bool first = true;
  while (status == 0) {
    // A block of no length would keep the walk where it is.
    if (length < 1) {
      status = -1;
      break;
    }
    const long step = rounded(length);
    const int kind = classify_model_header(at80, at136, at320);
    if (model_start(kind)) {
      ++starts;
      // The step includes the next length card, so position + length is the position of the block
      // that follows, not the end of this one's bytes.
      const Model_block_start block{starts, kind, first, at + 80, step, name_card};
      if (visit(block)) return 0;
    }
    first = false;
    // A block passed is not met again: its signatures are cleared, those at
    // 136 and 320 too, so that the blocks that follow a session part are
    // not taken for models of their own.  A separator brings the next
    // model's first signature.
    std::memset(at80, 0, sizeof at80);
    std::memset(at136, 0, sizeof at136);
    std::memset(at320, 0, sizeof at320);
    at += step;
    if ((status = read_word(at, length)) != 0) break;
    if (length == -1) {
      // A separator: the next model's name card follows it, then its
      // identification card and its length card.
      long again = 0;
      // A second -1 straight after a separator means that no further model follows, and the walk
      // ends with -3.
      if ((status = read_word(at + 80, again)) != 0) break;
      if (again == -1) {
        status = -3;
        break;
      }
      name_card = at + 80;
      if ((status = read_model_file_bytes(at + 160, 6, at80)) != 0) break;
      // With the separator at S, the name card is at S + 80, the signature at S + 160 and the
      // length card at S + 320, the same spacing as 0, 80 and 240 at the file's start.
      at += 320;
      if ((status = read_word(at, length)) != 0) break;
    }
  }
  return status;
}

int locate_model(int n, long& position, long& length) {
  int starts = 0;
  Model_block_start found{};
  const int status = walk_model_blocks(
      [&](const Model_block_start& b) {
        if (b.number != n) return false;
        found = b;
        return true;
      },
      starts);
  // For a file with one model, n = 2 returns the status that ended the walk, while n = 3 returns
  // 7.
  if (status != 0) return starts == n - 1 ? status : 7;
  // A model found behind the first block shows that the file holds more than a single model, so
  // its kind becomes the matching export kind; a session kind leaves the file's kind as it was.
  if (found.first_block) g_file.file_kind = found.kind;
  else if (found.kind == FILE_KIND_MODEL_AIX) g_file.file_kind = FILE_KIND_EXPORT_AIX;
  else if (found.kind == FILE_KIND_MODEL_MVS) g_file.file_kind = FILE_KIND_EXPORT_MVS;
  position = found.position;
  length = found.length;
  return 0;
}

// Takes the position of a block's first byte and reads the length card just before it. The result
// reaches to the position of the next block.
int card_rounded_length(long position, long& length) {
  long word = 0;
  const int r = read_word(position - 80, word);
  if (r == 0) length = rounded(word);
  return r;
}

int compute_block_addresses(int n) {
  long p = 0, l = 0;
  int r = locate_model(n, p, l);
  if (r != 0) return r;
  // Worked on as a copy and stored at the end, so a failing read leaves the previous layout whole.
  Model_block_layout layout = g_file.layout;
  layout.file_kind = g_file.file_kind;
  layout.model_record_count = is_session_kind(g_file.file_kind) ? 27 : 25;
  // Going back 320 bytes reaches the model's first card: byte 0 for the first model, the name card
  // for one behind a separator.
  layout.model_block_address = p - 320;
  layout.model_block_length = l;
  // With p = 320 and a length word of 100, l is 240 and the data block starts at 560, its length
  // card at 480.
  long data = p + l;
  // The session kinds have a second part before the data block; its length is added to the model
  // block.
  if (is_session_kind(g_file.file_kind)) {
    long second = 0;
    if ((r = card_rounded_length(data, second)) != 0) return r;
    layout.model_block_length = l + second;
    data += second;
  }
  layout.data_block_address = data;
  if ((r = card_rounded_length(data, layout.data_block_length)) != 0) return r;
  layout.index_block_address = data + layout.data_block_length;
  if ((r = card_rounded_length(layout.index_block_address, layout.index_block_length)) != 0) return r;
  g_file.layout = layout;
  return 0;
}

Model_block_layout get_model_block_layout() {
  Model_block_layout l = g_file.layout;
  l.file_kind = g_file.file_kind;
  return l;
}

int open_session_file(const char* name, int n, std::FILE* report) {
  const bool was_open = g_file.open;
  // With a file already open the name is not looked at, and the call just moves to model n of that
  // file.
  if (!was_open) {
    if (name == nullptr || name[0] == '\0' || open_catia_model_file(name) != 0) return 2;
    g_file = Model_file{};
    g_file.open = true;
  }
  // Only a number outside the remembered model count of an already open file turns a failed search
  // into 9.
  const bool outside = was_open && (n < 1 || n > g_file.model_count);
  if (compute_block_addresses(n) != 0) return outside ? 9 : 3;
  g_file.records.clear();
  std::memset(g_file.slots, 0, sizeof g_file.slots);
  const Model_block_layout& l = g_file.layout;
  if (l.model_block_address < 0) return 5;
  for (int k = 0; k < l.model_record_count; ++k) {
    std::array<unsigned char, 80> card{};
    if (read_model_file_bytes(l.model_block_address + 80L * k, 80, card.data()) != 0) {
      g_file.records.clear();
      return 7 + k;
    }
    g_file.records.push_back(card);
  }
  // Model record d of the element addresses counts from 1, or from -1 in
  // the session kinds, whose two extra records come first.
  const int first = is_session_kind(g_file.file_kind) ? -1 : 1;
  // Words count from 0 within a card. Record 12 word 6 is byte 24 of the 12th card, or of the 14th
  // in the session kinds.
  auto word = [&](int d, int w) { return be32(g_file.records[static_cast<size_t>(d - first)].data() + 4 * w); };
  struct Source {
    int record, word;
  };
  const Source sources[ELEMENT_ADDRESS_SLOTS] = {{12, 6},  {15, 18}, {13, 2},  {12, 8},  {12, 13},
                                                 {12, 17}, {12, 10}, {12, 11}, {13, 15}, {15, 10}};
  for (int s = 0; s < ELEMENT_ADDRESS_SLOTS; ++s) g_file.slots[s] = word(sources[s].record, sources[s].word);
  // The repeats are only compared and written to the report; a mismatch changes neither the slots
  // nor the return code.
  if (report != nullptr) {
    const int* e = g_file.slots;
    if (word(13, 14) != e[SLOT_MASTER_WORK_SPACE])
      std::fprintf(report, "Error master work space STP_IRA %d %d\n", e[SLOT_MASTER_WORK_SPACE], word(13, 14));
    if (word(13, 4) != e[SLOT_CURRENT_DRAFT] || word(13, 16) != e[SLOT_CURRENT_DRAFT])
      std::fprintf(report, "Error draft STP_IRA %d %d %d\n", e[SLOT_CURRENT_DRAFT], word(13, 4), word(13, 16));
    // The single repeats: the element address, its repeat and the word
    // that holds the repeat.
    struct Check {
      const char* role;
      int slot, record, word;
    };
    const Check checks[] = {{"axis", SLOT_AXIS, 13, 18},
                            {"misc 2", SLOT_MISC_2, 13, 19},
                            {"view", SLOT_VIEW, 14, 1},
                            {"set", SLOT_CURRENT_SET, 14, 5}};
    for (const Check& c : checks)
      if (word(c.record, c.word) != e[c.slot])
        std::fprintf(report, "Error %s STP_IRA %d %d %d\n", c.role, e[c.slot], word(c.record, c.word), c.word);
  }
  const int kind = g_file.file_kind;
  const bool mvs_kind = kind == FILE_KIND_MODEL_MVS || kind == FILE_KIND_EXPORT_MVS;
  const bool aix_kind = kind == FILE_KIND_MODEL_AIX || kind == FILE_KIND_EXPORT_AIX || is_session_kind(kind);
  // Code 6 tells that the file's kind disagrees with the form set for reading. The cards and slots
  // are already filled by then.
  return (model_form_is_mvs() ? aix_kind : mvs_kind) ? 6 : 0;
}

// Counts cards from 1 in every kind, so in a session kind card 3 is what open_session_file calls
// record 1. The pointer holds until the cards are next cleared.
const unsigned char* model_record(int n) {
  if (n < 1 || static_cast<size_t>(n) > g_file.records.size()) return nullptr;
  return g_file.records[static_cast<size_t>(n) - 1].data();
}

// A bad slot number and a model not loaded both give 0, the same as a stored 0.
int element_address_slot(int slot) {
  if (slot < 0 || slot >= ELEMENT_ADDRESS_SLOTS || g_file.records.empty()) return 0;
  return g_file.slots[slot];
}

int close_model_file() {
  const bool was_open = g_file.open;
  if (was_open) close_catia_model_file();
  // What was read stays known until the next open.
  const Model_file_reads reads = g_file.reads;
  g_file = Model_file{};
  g_file.reads = reads;
  return was_open ? 0 : 1;
}

bool model_file_open() { return g_file.open; }

// Feeds the range test of open_session_file. Counts below 1 are ignored, and opening or closing a
// file sets it back to 1.
void remember_model_count(int count) {
  if (count >= 1) g_file.model_count = count;
}

int remembered_model_count() { return g_file.model_count; }
