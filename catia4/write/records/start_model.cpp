#include "catia4/write/records/start_model.h"

#include <cmath>
#include <cstring>
#include <new>

#include "catia4/file/numbers.h"
#include "catia4/write/records/write_numbers.h"

namespace {

constexpr int kCard = 80;

struct Start_model {
  std::FILE* file = nullptr;
  long size = 0;
  int kind = START_MODEL_NONE;
  long header_end = 0;    // E
  long header_size = 0;   // S
  long data_start = 0;    // A
  long data_length = 0;
  long entry_start = 0;   // B
  long entry_length = 0;
  std::vector<unsigned char> table;  // the table's cards
  int positions[9] = {};
  double units = 0;
  int unit_code = 0;
  double dimension = 0;
};
Start_model g_model;

long rounded(long length) { return (length + 159) / 80 * 80; }

int32_t word_at(const unsigned char* p) { return static_cast<int32_t>(get_be32(p)); }

bool ebcdic_kind(int kind) { return kind == START_MODEL_EBCDIC || kind == START_MODEL_MULTI_EBCDIC || kind == 4; }

double table_double(const unsigned char* p) {
  return ebcdic_kind(g_model.kind) ? ibm_to_ieee_double(p) : swap_bytes_64(p);
}

int read_word(long offset, int32_t& value) {
  unsigned char b[4];
  const int rc = read_start_model_bytes(offset, 4, b);
  if (rc == 0) value = word_at(b);
  return rc;
}

// Header card n of the model as the table holds it.
const unsigned char* header_card(int n) {
  const int offset = g_model.kind == START_MODEL_SPOOL || g_model.kind == 4 ? 2 : 0;
  return get_start_part_card(n + offset);
}

uint32_t card_word(int card, int word) {
  const unsigned char* c = header_card(card);
  return c ? get_be32(c + 4 * word) : 0;
}

void print_mismatch(const char* what, uint32_t a, uint32_t b) {
  if (a != b) std::printf("Error %s %d %d\n", what, static_cast<int>(a), static_cast<int>(b));
}

}  // namespace

int read_start_model_bytes(long offset, int length, void* buffer) {
  if (g_model.file == nullptr || offset < 0 || length < 0) return -2;
  if (offset + length > g_model.size) return -1;
  if (std::fseek(g_model.file, offset, SEEK_SET) != 0) return -2;
  const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(length), g_model.file);
  if (n == static_cast<std::size_t>(length)) return 0;
  return std::feof(g_model.file) ? -1 : -2;
}

int classify_model_header(const unsigned char* first, const unsigned char* second) {
  static const unsigned char kEbcdic[6] = {0xC3, 0xC1, 0xE3, 0xC9, 0xC1, 0x40};
  if (std::memcmp(first, "CATIA ", 6) == 0) return START_MODEL_ASCII;
  if (std::memcmp(first, kEbcdic, 6) == 0) return START_MODEL_EBCDIC;
  if (std::memcmp(first, "      ", 6) == 0 && std::memcmp(second, "SPOOL ", 6) == 0) return START_MODEL_SPOOL;
  return START_MODEL_NONE;
}

int scan_model_header(long& header_end, long& last_length) {
  unsigned char first[8], second[8];
  int rc = read_start_model_bytes(80, 8, first);
  if (rc == 0) rc = read_start_model_bytes(136, 8, second);
  long p = 240;
  int32_t length = 0;
  if (rc == 0) rc = read_word(p, length);
  if (rc != 0) return rc;
  int kind = START_MODEL_NONE;
  // A part that ends (-1) is followed by the next one; each pass reads one
  // section of the part in hand.  The walk is bounded by the file.
  for (int pass = 1;; ++pass) {
    if (length < 0) return -3;
    const long l = rounded(length);
    const int k = classify_model_header(first, second);
    if (pass == 1 && k != START_MODEL_NONE) {
      kind = k;
      last_length = l;
      break;
    }
    if (pass > 1 && (k == START_MODEL_ASCII || k == START_MODEL_EBCDIC)) {
      kind = k == START_MODEL_ASCII ? START_MODEL_MULTI_ASCII : START_MODEL_MULTI_EBCDIC;
      last_length = l;
      break;
    }
    std::memset(first, 0, sizeof first);
    p += l;
    rc = read_word(p, length);
    if (rc != 0) return rc;
    if (length != -1) continue;
    p += 80;
    int32_t w = 0;
    rc = read_word(p, w);
    if (rc != 0) return rc;
    if (w == -1) return -3;
    p += 80;
    std::memset(first, 0, sizeof first);
    rc = read_start_model_bytes(p, 6, first);
    if (rc != 0) return rc;
    p += 160;
    rc = read_word(p, length);
    if (rc != 0) return rc;
  }
  g_model.kind = kind;
  header_end = p + 80;
  return 0;
}

int read_section_length(long position, long& length) {
  int32_t w = 0;
  const int rc = read_word(position - 80, w);
  if (rc != 0) return rc;
  if (w < 0) return -3;
  length = rounded(w);
  return 0;
}

int read_start_part_table() {
  if (g_model.file == nullptr) return 2;
  if (g_model.header_size < 0) return 4;
  const int cards = g_model.kind == START_MODEL_SPOOL || g_model.kind == 4 ? 27 : 25;
  try {
    g_model.table.assign(static_cast<std::size_t>(cards) * kCard, 0);
  } catch (const std::bad_alloc&) {
    return 5;
  }
  for (int i = 0; i < cards; ++i) {
    if (read_start_model_bytes(g_model.header_size + static_cast<long>(i) * kCard, kCard,
                               g_model.table.data() + static_cast<std::size_t>(i) * kCard) != 0) {
      g_model.table.clear();
      return 7 + i;
    }
  }
  int* E = g_model.positions;
  E[0] = static_cast<int>(card_word(12, 6));
  E[3] = static_cast<int>(card_word(12, 8));
  E[4] = static_cast<int>(card_word(12, 13));
  E[5] = static_cast<int>(card_word(12, 17));
  E[6] = static_cast<int>(card_word(12, 10));
  E[7] = static_cast<int>(card_word(12, 11));
  E[2] = static_cast<int>(card_word(13, 2));
  E[8] = static_cast<int>(card_word(13, 15));
  print_mismatch("master work space STP_IRA", card_word(13, 14), static_cast<uint32_t>(E[2]));
  if (card_word(13, 4) != static_cast<uint32_t>(E[3]) || card_word(13, 16) != static_cast<uint32_t>(E[3]))
    std::printf("Error draft STP_IRA %d %d %d\n", static_cast<int>(card_word(13, 4)),
                static_cast<int>(card_word(13, 16)), E[3]);
  print_mismatch("axis STP_IRA", card_word(13, 18), static_cast<uint32_t>(E[6]));
  print_mismatch("misc2 STP_IRA", card_word(13, 19), static_cast<uint32_t>(E[7]));
  print_mismatch("view STP_IRA", card_word(14, 1), static_cast<uint32_t>(E[4]));
  print_mismatch("set STP_IRA", card_word(14, 5), static_cast<uint32_t>(E[5]));
  E[1] = static_cast<int>(card_word(15, 18));
  for (int& e : g_model.positions)
    if (e < 0 || static_cast<uint32_t>(e) > WRITE_POSITION_LIMIT) e = 0;
  if (const unsigned char* c20 = header_card(20)) {
    g_model.units = table_double(c20 + 8);
    g_model.dimension = table_double(c20 + 16);
    if (!std::isfinite(g_model.units)) g_model.units = 0;
    if (!std::isfinite(g_model.dimension)) g_model.dimension = 0;
    g_model.unit_code = std::fabs(g_model.units - 1.0) < 1e-7 ? 1 : std::fabs(g_model.units - 25.4) < 1e-7 ? 2 : 0;
  }
  return 0;
}

int open_start_part(const char* path, int mvs) {
  close_start_part();
  if (path == nullptr || *path == '\0') return 1;
  g_model.file = std::fopen(path, "rb");
  if (g_model.file == nullptr) return 2;
  if (std::fseek(g_model.file, 0, SEEK_END) == 0) g_model.size = std::ftell(g_model.file);
  if (g_model.size < 0) g_model.size = 0;
  long end = 0, last = 0;
  if (scan_model_header(end, last) != 0) {
    close_start_part();
    return 3;
  }
  g_model.header_end = end;
  g_model.header_size = end - (g_model.kind == START_MODEL_SPOOL ? 560 : 320);
  g_model.data_start = end + last;
  long length = 0;
  if (read_section_length(g_model.data_start, length) == 0) {
    g_model.data_length = length;
    g_model.entry_start = g_model.data_start + length;
    if (read_section_length(g_model.entry_start, length) == 0) g_model.entry_length = length;
  }
  const int rc = read_start_part_table();
  if (rc != 0) {
    close_start_part();
    return rc;
  }
  const int k = g_model.kind;
  const bool ascii_kind = k == START_MODEL_ASCII || k == START_MODEL_SPOOL || k == START_MODEL_MULTI_ASCII;
  if (mvs ? ascii_kind : !ascii_kind) return 6;
  return 0;
}

int close_start_part() {
  if (g_model.file == nullptr) {
    g_model = Start_model{};
    return 1;
  }
  std::fclose(g_model.file);
  g_model = Start_model{};
  return 0;
}

bool catia_model_is_open() { return g_model.file != nullptr && !g_model.table.empty(); }
int start_model_kind() { return g_model.kind; }

const unsigned char* get_start_part_card(int n) {
  if (g_model.table.empty() || n < 1 || static_cast<std::size_t>(n) * kCard > g_model.table.size()) return nullptr;
  return g_model.table.data() + static_cast<std::size_t>(n - 1) * kCard;
}

double start_model_units() { return g_model.units; }
int start_model_unit_code() { return g_model.unit_code; }
double start_model_dimension() { return g_model.dimension; }

int start_element_position(int k) { return k >= 0 && k < 9 && catia_model_is_open() ? g_model.positions[k] : 0; }

std::vector<unsigned char> read_session_element(int entry_position) {
  std::vector<unsigned char> entry;
  if (!catia_model_is_open() || entry_position < 1) return entry;
  const long at = g_model.entry_start + 8L * (entry_position - 1);
  if (g_model.entry_length > 0 && 8L * (entry_position - 1) + 40 > g_model.entry_length) return entry;
  entry.resize(40);
  if (read_start_model_bytes(at, 40, entry.data()) != 0) return {};
  const int links = static_cast<int>(get_be16(entry.data() + 32));
  const std::size_t units = 5 + (static_cast<std::size_t>(links) + 1) / 2;
  if (units > 5) {
    entry.resize(8 * units, 0);
    if (read_start_model_bytes(at + 40, static_cast<int>(8 * units - 40), entry.data() + 40) != 0) return {};
  }
  return entry;
}

std::vector<unsigned char> read_session_record(uint32_t data_pointer) {
  std::vector<unsigned char> record;
  const uint32_t position = data_pointer & 0x00FFFFFFu;
  if (!catia_model_is_open() || position < 1) return record;
  const long at = g_model.data_start + 8L * (position - 1);
  unsigned char head[16];
  if (read_start_model_bytes(at, 16, head) != 0) return record;
  const uint32_t units = get_be32(head + 4);
  // A record lies within the data section of the model.
  const long room = g_model.entry_start - 80 - at;
  if (units < 2 || static_cast<long>(units) > room / 8) return record;
  record.resize(8 * static_cast<std::size_t>(units));
  if (read_start_model_bytes(at, static_cast<int>(record.size()), record.data()) != 0) return {};
  return record;
}

std::vector<unsigned char> read_session_workspace(int k) {
  const int e = start_element_position(k);
  return e > 0 ? read_session_element(e) : std::vector<unsigned char>{};
}

std::vector<unsigned char> read_start_element_record(int k) {
  const std::vector<unsigned char> entry = read_session_workspace(k);
  if (entry.size() < 40) return {};
  return read_session_record(get_be32(entry.data() + 20));
}

int get_entry_data_position(const std::vector<unsigned char>& e) {
  return e.size() >= 40 ? static_cast<int>(get_be32(e.data() + 20) & 0x00FFFFFFu) : 0;
}
int get_entry_first_link(const std::vector<unsigned char>& e) {
  return e.size() >= 40 ? static_cast<int>(get_be32(e.data() + 24) & 0x00FFFFFFu) : 0;
}
int get_entry_second_link(const std::vector<unsigned char>& e) {
  return e.size() >= 40 ? static_cast<int>(get_be32(e.data() + 28) & 0x00FFFFFFu) : 0;
}
int get_next_entry_position(const std::vector<unsigned char>& e) {
  return e.size() >= 40 ? static_cast<int>(get_be32(e.data() + 36) + get_be16(e.data())) : 0;
}
int get_entry_type(const std::vector<unsigned char>& e, int& subtype) {
  subtype = e.size() >= 40 ? e[5] : 0;
  return e.size() >= 40 ? e[4] : 0;
}

int copy_start_part_header(std::FILE* out) {
  if (out == nullptr || g_model.file == nullptr) return 1;
  if (g_model.kind != START_MODEL_MULTI_ASCII && g_model.kind != START_MODEL_MULTI_EBCDIC) return 2;
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(g_model.header_size));
  } catch (const std::bad_alloc&) {
    return 3;
  }
  if (!bytes.empty() && read_start_model_bytes(0, static_cast<int>(bytes.size()), bytes.data()) != 0) return 4;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) return 5;
  return 0;
}
