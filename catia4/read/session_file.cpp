/*
 * Loads a session file into memory and turns its blocks into a list of placed models.
 * check_session_file opens it through open_session_file, which finds the session model part,
 * follows the length cards to the data and index blocks, and fills the header and IRA table that
 * later reads depend on. index_session_records then maps record numbers to element positions. With
 * that index, collect_session_model takes an element that names a model and follows its reference
 * chain, adding an item per instance. Positions and pointers count doublewords of 8 bytes from 1,
 * while block offsets are bytes from the start of the file.
 */
#include "catia4/read/session_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "catia4/file/model_layout.h"
#include "catia4/file/numbers.h"
#include "runtime/core/message_format.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The high byte comes first whatever the byte order of the machine: 00 00 01 90 gives 400. Callers
// that expect a sign cast through int32_t, which turns FF FF FF FF into -1.
uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
// The cast brings in the sign: FF FE gives -2 here and 65534 from be16.
int be16s(const unsigned char* p) { return static_cast<int16_t>(be16(p)); }

bool tag_matches(const char* tag, const char* constant) { return std::memcmp(tag, constant, 6) == 0; }

bool debug30() { return run_settings.debug_level == 30; }

// A range that ends exactly at the end of the block still fits.
bool fits(long offset, long count, long start, long length) {
  return offset >= start && count >= 0 && offset + count <= start + length;
}

// Strips the padding at the end; blanks and zero bytes inside the text stay.
std::string trimmed(const unsigned char* p, size_t n) {
  std::string s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

// A forced kind wins before the tags are looked at. Classifications not handled here are returned
// as plain numbers, so the file layer's values have to agree with Session_block_kind.
int get_model_block_kind(const char* a, const char* b, const char* c) {
  const int forced = forced_model_kind();
  if (forced >= 0) return forced;
  // The file layer's classification, with the session rules of the
  // session reader: a session part carries "MODSES" at 320 whatever its
  // first tag says, and without it "SPOOL" alone names no model.
  const auto* ua = reinterpret_cast<const unsigned char*>(a);
  const auto* uc = reinterpret_cast<const unsigned char*>(c);
  const int kind = classify_model_signatures(ua, reinterpret_cast<const unsigned char*>(b), uc);
  if (kind == FILE_KIND_SESSION_V5) return BLOCK_SESSION_MODEL;
  if (kind == FILE_KIND_SESSION_AIX && !tag_matches(c, "MODSES  ")) return BLOCK_NOT_A_MODEL;
  return kind;
}

// The bytes come from the copy loaded by open_session_file, so after close() a read of one byte or
// more gives -1. out must have room for count bytes.
int Session_file::ses_read_cat_file(long offset, long count, unsigned char* out) const {
  if (debug30()) log_screen("ses_read_cat_file 0 addr %ld nbytes %ld\n", offset, count);
  if (offset < 0 || count < 0 || offset + count > static_cast<long>(bytes_.size())) {
    if (debug30()) log_screen("ses_read_cat_file 3 end of file %ld\n", offset);
    return -1;
  }
  std::memcpy(out, bytes_.data() + offset, static_cast<size_t>(count));
  return 0;
}

int Session_file::ses_get_block_length(long position, long& length) const {
  unsigned char word[4];
  const int r = ses_read_cat_file(position - 80, 4, word);
  if (r != 0) return r;
  const long n = static_cast<int32_t>(be32(word));
  if (n < 0) return -1;
  // The byte count is rounded up to whole 80-byte cards and one card is added for the length card:
  // 100 gives 259 / 80 = 3 cards, or 240. As position lies just after the block's own card,
  // position + length lies just after the next block's card, which lets open_session_file chain
  // these calls.
  length = (n + 159) / 80 * 80;
  if (debug30()) log_screen("ses_get_block_length 3 %ld %ld %ld %ld\n", position, n, length, position + length);
  return 0;
}

int Session_file::find_model_block(int model_number, long& offset, long& length) {
  char a[8], b[8], c[8];
  unsigned char word[4];
  auto read = [&](long at, void* out, long n) { return ses_read_cat_file(at, n, static_cast<unsigned char*>(out)); };
  int status = read(80, a, 8);
  if (status == 0) status = read(136, b, 8);
  if (status == 0) status = read(320, c, 8);
  if (status != 0) return model_number == 1 ? status : 7;
  // at is the position of a block's length card, and the contents begin 80 bytes later. For the
  // first block that gives offset 320, from which open_session_file gets a header offset of 0.
  long at = 240;
  if ((status = read(at, word, 4)) != 0) return model_number == 1 ? status : 7;
  long raw = static_cast<int32_t>(be32(word));
  int i = 1, j = 1;
  for (;;) {
    // A negative length counts as two cards so that the walk still advances; other lengths are
    // rounded as in ses_get_block_length.
    const long rounded = raw < 0 ? 160 : (raw + 159) / 80 * 80;
    // b and c stay those read at the start of the file for the whole walk; a alone changes between
    // blocks.
    const int kind = get_model_block_kind(a, b, c);
    if (debug30()) log_screen("find_model_block 1 %d %d %.8s\n", i, kind, a);
    const bool model = kind == BLOCK_MODEL || kind == BLOCK_MVS_MODEL || kind == BLOCK_SESSION_MODEL;
    if (i == model_number && model) {
      // j is 1 for the first block of the file. A later block of kind 1 or 3 is recorded as 2 or
      // 4, so a 2 in file_kind_ means a later ASCII model, not BLOCK_EXPORT, which is not accepted
      // as a model here.
      if (j == 1) file_kind_ = kind;
      else if (kind == BLOCK_MODEL) file_kind_ = 2;
      else if (kind == BLOCK_MVS_MODEL) file_kind_ = 4;
      offset = at + 80;
      length = rounded;
      if (debug30()) log_screen("found_model_block %ld\n", offset);
      return 0;
    }
    // The tag stays zero for the next block unless a -1 card below brings a new one; the six bytes
    // read there leave the last two at zero.
    std::memset(a, 0, sizeof a);
    if (model) ++i;
    // The walk only moves forward: every step is at least one card.
    at += rounded;
    if ((status = read(at, word, 4)) != 0) break;
    raw = static_cast<int32_t>(be32(word));
    // A length word of -1 announces a new tag, and a second -1 in the next card ends the walk with
    // -3. Otherwise the tag lies one card further on and its length word 160 bytes after it, the
    // same spacing as 80 and 240 at the start of the file.
    if (raw == -1) {
      at += 80;
      if ((status = read(at, word, 4)) != 0) break;
      if (static_cast<int32_t>(be32(word)) == -1) {
        status = -3;
        break;
      }
      at += 80;
      if ((status = read(at, a, 6)) != 0) break;
      at += 160;
      if ((status = read(at, word, 4)) != 0) break;
      raw = static_cast<int32_t>(be32(word));
    }
    ++j;
  }
  // The walk ended before the wanted model was met. The status is passed on when model_number - 1
  // models were counted, and 7 is returned when there were fewer: with one model in the file,
  // asking for the second gives the status and asking for the third gives 7.
  return i == model_number ? status : 7;
}

// The steps depend on one another: the model part gives the kind and the start of the data block,
// whose length gives the start of the index block. A result other than 0 or 6 can leave the state
// partly filled, and check_session_file then closes it.
int Session_file::open_session_file(const std::string& path, int session_number) {
  close();
  if (path.empty()) return 2;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 2;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes_.insert(bytes_.end(), buffer, buffer + n);
  // fread returns 0 both at the end of the file and on an error, so ferror has to tell a complete
  // file from a broken read.
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    close();
    return 2;
  }
  long l0 = 0, lh = 0;
  // Every failure of the search, its 7 included, becomes 3, which leaves 7 and above to the header
  // records.
  if (find_model_block(session_number, l0, lh) != 0) return 3;
  Session_header& h = header_;
  h.kind = file_kind_;
  h.header_count = h.kind == BLOCK_SESSION_MODEL ? 27 : 25;
  h.header_offset = l0 - 320;
  if (h.header_offset < 0) return 5;
  // If the first card, at 240, holds 100, l0 is 320 and lh is 240, so ld is 560 and the data
  // block's length card is read at 480.
  long ld = l0 + lh;
  if (h.kind == BLOCK_SESSION_MODEL) {
    if (ses_get_block_length(ld, h.extra) != 0) return 3;
    ld += h.extra;
  }
  h.data_start = ld;
  if (ses_get_block_length(ld, h.data_length) != 0) return 3;
  h.index_start = ld + h.data_length;
  if (ses_get_block_length(h.index_start, h.index_length) != 0) return 3;
  // The lengths come from the file's cards: each block is held to the bytes
  // the file has, so that nothing sized from a damaged card (the record
  // index, a data record) can ask for more than the file holds.
  const long size = static_cast<long>(bytes_.size());
  // A block of 400 bytes at 1000 in a file of 1200 is held to 200; one that starts past the end
  // gets length 0, so reads from it come back empty.
  auto held = [size](long start, long length) { return std::min(length, std::max(0L, size - start)); };
  // This has to follow the computation of index_start, which needs the full data length; clipping
  // first would move the index block.
  h.data_length = held(h.data_start, h.data_length);
  h.index_length = held(h.index_start, h.index_length);
  if (debug30()) {
    log_screen("data block length %ld %ld\n", h.data_start, h.data_length);
    log_screen("index block length %ld %ld\n", h.index_start, h.index_length);
  }
  for (int i = 0; i < h.header_count; ++i) {
    std::vector<unsigned char> record(80);
    if (ses_read_cat_file(h.header_offset + 80L * i, 80, record.data()) != 0) {
      header_records_.clear();
      return 7 + i;
    }
    header_records_.push_back(std::move(record));
  }
  // Header record d counts from 1 (kind 5: from -1).
  const int first = h.kind == BLOCK_SESSION_MODEL ? -1 : 1;
  // w counts 4-byte words from 0 to 19 within an 80-byte record. Record 13 is header_records_[14]
  // for kind 5 and header_records_[12] for the others.
  auto word = [&](int d, int w) { return static_cast<int>(be32(header_records_[d - first].data() + 4 * w)); };
  struct Source {
    int record, word;
  };
  // Entry e of the IRA table is taken from pair e. Entry 2, the master work space, is word 2 of
  // record 13, at its byte 8.
  const Source sources[10] = {{12, 6}, {15, 18}, {13, 2}, {12, 8}, {12, 13}, {12, 17}, {12, 10}, {12, 11}, {13, 15}, {15, 10}};
  for (int e = 0; e < 10; ++e) ira_[e] = word(sources[e].record, sources[e].word);
  struct Check {
    int entry, record, word;
    const char* role;
  };
  const Check checks[] = {{2, 13, 14, "master work space"}, {3, 13, 4, "draft"}, {3, 13, 16, "draft"},
                          {4, 14, 1, "view"}, {5, 14, 5, "set"}, {6, 13, 18, "axis"}, {7, 13, 19, "misc 2"}};
  // Some entries are stored in the header more than once. A difference is logged, the value from
  // sources is kept, and the open goes on.
  for (const Check& c : checks) {
    const int found = word(c.record, c.word);
    if (found != ira_[c.entry])
      log_screen("Session IRA %d (%s): expected %d found %d\n", c.entry, c.role, ira_[c.entry], found);
  }
  // Tested last, so a result of 6 comes with the blocks, header records and IRA table already
  // filled.
  const bool mvs_kind = h.kind == 3 || h.kind == 4;
  if (mvs_kind != expect_mvs) return 6;
  return 0;
}

// expect_mvs is left alone: the flip made by check_session_file has to survive the close() at the
// start of the second open.
void Session_file::close() {
  bytes_.clear();
  header_records_.clear();
  header_ = Session_header{};
  std::memset(ira_, 0, sizeof ira_);
}

std::vector<unsigned char> Session_file::read_session_record(long pointer) const {
  const long p = pointer & 0xFFFFFF;
  if (p <= 0) return {};
  // Pointer 1 is the first doubleword of the data block, and pointer 3 lies 16 bytes further on.
  const long at = header_.data_start + (p - 1) * 8;
  unsigned char head[16];
  if (!fits(at, 16, header_.data_start, header_.data_length) || ses_read_cat_file(at, 16, head) != 0) return {};
  const long length = static_cast<int32_t>(be32(head + 4));
  // The length word counts doublewords and includes the 16-byte head, so 2 is the smallest value
  // accepted. The whole record is held to the block before a buffer is sized from it.
  if (length < 2 || !fits(at, length * 8, header_.data_start, header_.data_length)) return {};
  std::vector<unsigned char> record(static_cast<size_t>(length * 8));
  if (ses_read_cat_file(at, length * 8, record.data()) != 0) return {};
  return record;
}

std::vector<unsigned char> Session_file::read_session_element(long position) const {
  if (position <= 0) return {};
  const long at = header_.index_start + (position - 1) * 8;
  // The fixed 40 bytes are read first because they hold the pointer count that gives the full
  // size.
  std::vector<unsigned char> entry(40);
  if (!fits(at, 40, header_.index_start, header_.index_length) || ses_read_cat_file(at, 40, entry.data()) != 0)
    return {};
  const int count = entry_pointer_count(entry);
  // The 4-byte pointers are padded to whole doublewords: 3 pointers take (3 + 1) / 2 = 2
  // doublewords, which makes an entry of 56 bytes.
  const long size = 40 + (count > 0 ? (count + 1) / 2 * 8L : 0);
  if (!fits(at, size, header_.index_start, header_.index_length)) return {};
  entry.resize(static_cast<size_t>(size));
  if (ses_read_cat_file(at, size, entry.data()) != 0) return {};
  return entry;
}

std::vector<unsigned char> Session_file::read_session_workspace(int entry) const {
  if (entry < 0 || entry > 9) return {};
  return read_session_element(ira_[entry]);
}

// This and the next four accessors do not test the size: they need the 40 bytes that a non-empty
// result of read_session_element has.
int Session_file::entry_step(const std::vector<unsigned char>& e) const { return be16(e.data()); }
int Session_file::entry_pointer_count(const std::vector<unsigned char>& e) const {
  // In the direct form byte 32 belongs to the reference, so the count has byte 33 alone; the other
  // form uses both bytes for the count.
  return direct() ? e[33] : be16(e.data() + 32);
}
int Session_file::entry_reference(const std::vector<unsigned char>& e) const {
  // The direct form yields 0 to 65535, while the other form is signed and can yield a negative
  // reference.
  return direct() ? e[30] * 256 + e[32] : be16s(e.data() + 30);
}
// The two halves of the pointer are not adjacent: 1 in byte 22 and 2 in byte 24 give 258.
long Session_file::entry_data_pointer(const std::vector<unsigned char>& e) const { return e[22] * 256L + e[24]; }
long Session_file::entry_number(const std::vector<unsigned char>& e) { return static_cast<int32_t>(be32(e.data() + 36)); }
int Session_file::entry_next(const std::vector<unsigned char>& e, bool positional) const {
  // The first pointer starts at byte 40 and its low half ends at byte 43, hence 44. Positions are
  // read unsigned so that those above 32767 stay positive; record numbers are signed, so FF FF
  // also gives -1.
  if (e.size() < 44) return -1;
  return positional ? be16(e.data() + 42) : be16s(e.data() + 42);
}

// Outside the direct form the entry is not consulted: the record is found by its owner word, at
// the cost of a scan from the start of the data block on each call.
std::vector<unsigned char> Session_file::element_record(const std::vector<unsigned char>& entry, long position) const {
  if (direct()) return read_session_record(entry_data_pointer(entry));
  // The records follow one another from pointer 1: the first one owned by
  // the element.  Every step moves forward, so the walk ends at the end of
  // the data block.
  long p = 1;
  for (;;) {
    std::vector<unsigned char> record = read_session_record(p);
    if (record.empty()) return {};
    if (record_owner(record) == position) return record;
    p = next_record_pointer(p, record);
  }
}

long record_owner(const std::vector<unsigned char>& record) {
  return record.size() < 4 ? 0 : static_cast<long>(be32(record.data()));
}

// Pointers and the length word both count doublewords, so they add without scaling. A record under
// 8 bytes gives the same pointer back, so a loop has to stop on an empty record first, as
// element_record does.
long next_record_pointer(long pointer, const std::vector<unsigned char>& record) {
  return record.size() < 8 ? pointer : pointer + static_cast<int32_t>(be32(record.data() + 4));
}

// On success the file is left open for the caller to read from and close; on failure it is closed
// here.
int check_session_file(Session_file& file, const std::string& path) {
  int r = file.open_session_file(path, 1);
  if (r == 6) {
    // The session is of the other form: accepted with the expectation flipped.
    file.expect_mvs = !file.expect_mvs;
    r = file.open_session_file(path, 1);
    if (r == 6) r = 0;
  }
  if (r == 0) return file.get_session_header().kind == BLOCK_SESSION_MODEL ? 1 : 0;
  char message[600];
  const std::string shown = shown_text(path);
  if (r == 2) std::snprintf(message, sizeof message, "\nError failed to open CATIA session %s\n", shown.c_str());
  else if (r == 3) std::snprintf(message, sizeof message, "\nError failed to read CATIA session %s\n", shown.c_str());
  else if (r == 7) std::snprintf(message, sizeof message, "\nError failed to read CATIA session %d from %s\n", 1, shown.c_str());
  else std::snprintf(message, sizeof message, "\nError reading CATIA session %s\n", shown.c_str());
  log_screen(own_text, message);
  log_error(own_text, message);
  file.close();
  return -1;
}

bool find_session_sub_record(const std::vector<unsigned char>& record, int kind, size_t& payload, size_t& length) {
  if (record.size() < 16) return false;
  const int count = be16(record.data() + 10);
  size_t at = 16;
  // Sub-records follow the 16-byte record head. Each has its kind at byte 2 and its length at byte
  // 4 in doublewords, head included, so a length of 3 gives a payload of 16 bytes.
  for (int i = 0; i < count && at + 8 <= record.size(); ++i) {
    const long words = static_cast<int32_t>(be32(record.data() + at + 4));
    // A length below 1 would not move the walk forward, and one beyond the record would give a
    // payload outside it; either ends the search.
    if (words < 1 || static_cast<size_t>(words) * 8 > record.size() - at) return false;
    if (be16(record.data() + at + 2) == kind) {
      payload = at + 8;
      length = static_cast<size_t>(words) * 8 - 8;
      return true;
    }
    at += static_cast<size_t>(words) * 8;
  }
  return false;
}

std::string session_identifier(const std::vector<unsigned char>& record) {
  size_t at = 0, n = 0;
  if (!find_session_sub_record(record, 1, at, n)) return {};
  return trimmed(record.data() + at, n);
}

bool session_model_name(const std::vector<unsigned char>& record, std::string& name, std::string& directory) {
  size_t at = 0, n = 0;
  name.clear();
  directory.clear();
  if (!find_session_sub_record(record, 16381, at, n)) return false;
  const unsigned char* p = record.data() + at;
  auto field = [&](size_t q, const char* tag) { return q + 4 <= n && std::memcmp(p + q, tag, 4) == 0; };
  long file = -1, nick = -1;
  bool spool = false;
  // Tags are looked for at 4-byte steps. The scan stops at a FILE field, so a NICK counts when it
  // comes before that field. After SPOL it goes on until a nickname or a FILE field turns up, as
  // SPOL by itself gives no name.
  for (size_t q = 0; q + 4 <= n; q += 4) {
    if (q + 6 <= n && std::memcmp(p + q, "TYPEC1", 6) == 0) {
      if (field(q + 8, "FILE")) {
        file = static_cast<long>(q + 8);
        break;
      }
      if (field(q + 8, "SPOL")) {
        spool = true;
        if (nick >= 0) break;
      }
    }
    if (field(q, "NICK")) nick = static_cast<long>(q);
  }
  if (nick >= 0) {
    // The NICK tag is followed by a 16-bit length and then the text. The test of q + 2 comes first
    // so that the unsigned n - q - 2 below cannot wrap.
    const size_t q = static_cast<size_t>(nick) + 4;
    if (q + 2 > n) return false;
    const size_t length = static_cast<size_t>(be16(p + q));
    if (length == 0 || length > n - q - 2) {
      log_error("Error: nickname of %zu characters does not fit its session record\n", length);
      return false;
    }
    name = trimmed(p + q + 2, length);
    return !name.empty();
  }
  if (file < 0) {
    if (spool) log_error("Error: Failed to locate filename in session\n");
    return false;
  }
  const size_t f = static_cast<size_t>(file);
  if (f + 16 > n) return false;
  // k moves the fields that follow: with k = 8 the name's length is at f + 30 and its text starts
  // at f + 32.
  const size_t k = static_cast<size_t>(be16(p + f + 14));
  if (f + k + 24 > n) {
    log_error("Error: file field of a session record does not fit the record\n");
    return false;
  }
  const size_t length = static_cast<size_t>(be16(p + f + k + 22));
  const size_t start = f + k + 24;
  if (length == 0 || length > n - start) {
    log_error("Error: file name of %zu characters does not fit its session record\n", length);
    return false;
  }
  name = trimmed(p + start, length);
  const size_t end = start + length;
  if (end + 8 <= n) {
    // Six bytes after the name are skipped before the directory's length. The name stands without
    // a directory: a length that does not fit is logged and leaves directory empty.
    const size_t dir_length = static_cast<size_t>(be16(p + end + 6));
    if (dir_length <= n - end - 8) directory = trimmed(p + end + 8, dir_length);
    else log_error("Error: directory of %zu characters does not fit its session record\n", dir_length);
  }
  return !name.empty();
}

std::string session_file_name(const std::string& name) {
  std::string s = name;
  // A slash left in the name would act as a path separator once session_candidates builds file
  // paths from it. The component name goes through the same mapping before it is compared.
  for (char& c : s) {
    if (c == ' ') c = static_cast<char>(0xB1);
    else if (c == '/') c = static_cast<char>(0xB4);
  }
  return s;
}

int read_session_member(const Session_file& file, const std::vector<long>& index, int number,
                        Session_model_item& item) {
  if (number < 0 || static_cast<size_t>(number) >= index.size() || index[static_cast<size_t>(number)] <= 0) return -1;
  const long position = index[static_cast<size_t>(number)];
  const std::vector<unsigned char> entry = file.read_session_element(position);
  if (entry.empty()) return -1;
  const std::vector<unsigned char> record = file.element_record(entry, position);
  if (record.empty()) return -1;
  item.instance_id = session_identifier(record);
  size_t at = 0, n = 0;
  // The twelve 8-byte reals start 40 bytes into the payload, so it needs 136 bytes. Without such a
  // sub-record the item keeps the placement it came in with.
  if (find_session_sub_record(record, 8385, at, n) && n >= 40 + 96) {
    for (int i = 0; i < 12; ++i) item.placement[i] = file_real_to_native(record.data() + at + 40 + 8 * i);
  }
  return file.entry_reference(entry);
}

std::vector<long> index_session_records(const Session_file& file, bool& positional) {
  const long records = file.get_session_header().index_length / 8;
  std::vector<long> index(static_cast<size_t>(records + 100), 0);
  positional = false;
  std::set<long> numbers;
  long position = 1;
  for (long count = 0; count < records; ++count) {
    const std::vector<unsigned char> entry = file.read_session_element(position);
    if (entry.empty()) break;
    long number = Session_file::entry_number(entry);
    // Number 0 on the first entry switches the whole index to numbering by position, which
    // entry_next must then be told about.
    if (count == 0 && number == 0) positional = true;
    if (positional) number = position;
    // The test comes before the index is written, so the first position stored for a number is
    // kept.
    if (!numbers.insert(number).second) {
      log_error("Error: session record number %ld met twice at position %ld: indexing ended\n", number, position);
      break;
    }
    if (number >= 0 && number < static_cast<long>(index.size())) index[static_cast<size_t>(number)] = position;
    const int step = file.entry_step(entry);
    if (step <= 0) {
      log_error("Error: session record at position %ld has no length: indexing ended\n", position);
      break;
    }
    // The step is in doublewords, like the position: a first entry with step 6 puts the next one
    // at position 7.
    position += step;
  }
  return index;
}

void collect_session_model(const Session_file& file, const std::vector<long>& index, int number, int first,
                           std::vector<Session_model_item>& list) {
  if (number < 0 || static_cast<size_t>(number) >= index.size() || index[static_cast<size_t>(number)] <= 0) return;
  const long position = index[static_cast<size_t>(number)];
  const std::vector<unsigned char> entry = file.read_session_element(position);
  if (entry.empty()) return;
  const std::vector<unsigned char> record = file.element_record(entry, position);
  if (record.empty()) return;
  Session_model_item model;
  // An element that names no model adds nothing to the list.
  if (!session_model_name(record, model.model_name, model.directory)) return;
  model.model_name = session_file_name(model.model_name);
  model.model_id = session_identifier(record);
  std::set<int> seen;
  // The references lead from the naming element through its instances and back to it, so first
  // equal to number means no instances.
  for (int r = first; r != number;) {
    if (!seen.insert(r).second || seen.size() > index.size()) {
      log_error("Error: instances of session model %s refer back to record %d: chain ended\n",
                model.model_name.c_str(), r);
      break;
    }
    // A fresh copy for each instance keeps the placement of the previous one from carrying over.
    Session_model_item item = model;
    const int next = read_session_member(file, index, r, item);
    // A failed read and a negative reference both end the chain before the item is added;
    // instances already listed stay.
    if (next < 0 && (r < 0 || static_cast<size_t>(r) >= index.size() || index[static_cast<size_t>(r)] <= 0)) break;
    if (next < 0) break;
    list.push_back(item);
    r = next;
  }
}
