/*
 * Locates the sections of a written model by its 80-byte cards and cuts out single entries and
 * records, and builds expected records to compare them with. Model_file::load has to succeed
 * before the other readers are used; positions then count 8-byte units from 1 within their
 * section. Expected_record gathers big-endian fields in the sub-record opened last, and bytes()
 * adds the headers and lengths.
 */
#include "tests/catia4_write/model_file.h"

#include <cstring>
#include <fstream>

#include "catia4/file/numbers.h"
#include "tests/support/catia4/catia4_model_builder.h"

namespace c4w {

uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
unsigned be16(const unsigned char* p) { return (unsigned{p[0]} << 8) | p[1]; }

// The mvs form holds IBM hexadecimal reals, the other form big-endian IEEE ones.
double model_double(const unsigned char* p, bool mvs) { return mvs ? ibm_to_ieee_double(p) : swap_bytes_64(p); }
double model_float(const unsigned char* p, bool mvs) {
  return mvs ? ibm_single_to_ieee_double(p) : read_be_float(p);
}

bool Model_file::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() < 26 * 80 || bytes.size() % 80 != 0) return false;
  // Card 25: the data section's length card, after the 24 header cards.
  data_bytes = be32(card(25));
  // Card n starts at 80 (n - 1), so this is the byte right after card 25.
  data_start = 25 * 80;
  // The data are rounded up to whole cards: 2152 bytes take 27, which puts the entry length card
  // at 25 + 27 + 1 = 53 and the entries at byte 4240.
  const long data_cards = (data_bytes + 79) / 80;
  const long entry_card = 25 + data_cards + 1;
  if (80 * entry_card > static_cast<long>(bytes.size())) return false;
  entry_bytes = be32(card(static_cast<int>(entry_card)));
  entry_start = 80 * entry_card;
  return entry_start + entry_bytes <= static_cast<long>(bytes.size());
}

int entries_of_type(const std::string& path, int type) {
  Model_file m;
  if (!m.load(path)) return -1;
  int count = 0;
  for (long at = 0; at + 8 <= m.entry_bytes;) {
    const unsigned char* e = m.bytes.data() + m.entry_start + at;
    const unsigned units = be16(e);
    // An entry of zero length would keep the loop in place for ever, so it ends the count.
    if (units == 0) break;
    if (e[4] == type && be16(e + 2) == 191) ++count;
    at += 8L * units;
  }
  return count;
}

std::vector<unsigned char> Model_file::entry(int position) const {
  const long at = entry_start + 8L * (position - 1);
  // The fixed 40 bytes must lie in the section before the link count at byte 32 is read; a
  // position outside gives an empty result.
  if (position < 1 || at + 40 > entry_start + entry_bytes) return {};
  const unsigned links = be16(bytes.data() + at + 32);
  // Links take four bytes each, padded to a unit of eight: one or two links make 8 * (5 + 1) = 48
  // bytes.
  const std::size_t size = 8 * (5 + (links + 1) / 2);
  return std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + static_cast<long>(size));
}

std::vector<unsigned char> Model_file::record(int position) const {
  const long at = data_start + 8L * (position - 1);
  if (position < 1 || at + 16 > data_start + data_bytes) return {};
  // The record's second word is its whole length in 8-byte units, header included.
  const long size = 8L * be32(bytes.data() + at + 4);
  if (at + size > static_cast<long>(bytes.size())) return {};
  return std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + size);
}

double Model_file::card_double(int n, int byte, bool mvs) const { return model_double(card(n) + byte, mvs); }

Expected_record::Expected_record(unsigned kind_word, uint32_t sequence) : kind_word_(kind_word), sequence_(sequence) {}

// Has to come before the first field, since every field is appended to the last sub-record.
Expected_record& Expected_record::sub(unsigned kind) {
  subs_.emplace_back();
  kinds_.push_back(kind);
  return *this;
}

Expected_record& Expected_record::u8(unsigned v) {
  subs_.back().push_back(static_cast<unsigned char>(v));
  return *this;
}
Expected_record& Expected_record::u16(unsigned v) { return u8(v >> 8).u8(v & 0xFF); }
Expected_record& Expected_record::u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
Expected_record& Expected_record::f64(double v, bool mvs) {
  const std::vector<unsigned char> b = mvs ? c4test::ibm_long_bytes(v) : c4test::ieee_be_bytes(v);
  subs_.back().insert(subs_.back().end(), b.begin(), b.end());
  return *this;
}
Expected_record& Expected_record::f32(double v, bool mvs) {
  std::vector<unsigned char> b;
  if (mvs) {
    b = c4test::ibm_short_bytes(static_cast<float>(v));
  } else {
    const float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    b = {static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
         static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
  }
  subs_.back().insert(subs_.back().end(), b.begin(), b.end());
  return *this;
}
// The bits are an IEEE single's pattern; in the mvs form its value is encoded anew as an IBM
// single, so the bytes differ from the pattern given.
Expected_record& Expected_record::f32_bits(uint32_t bits, bool mvs) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f32(f, mvs);
}
Expected_record& Expected_record::text(const std::string& t, bool ebcdic) {
  const std::vector<unsigned char> b = ebcdic ? c4test::ebcdic_bytes(t) : std::vector<unsigned char>(t.begin(), t.end());
  subs_.back().insert(subs_.back().end(), b.begin(), b.end());
  return *this;
}
Expected_record& Expected_record::zeros(std::size_t n) {
  subs_.back().insert(subs_.back().end(), n, 0);
  return *this;
}

// The 16 header bytes are reserved first and filled last, when the total length is known. A record
// with sub-records of 8 and 96 content bytes comes to 16 + 16 + 104 = 136 bytes, or 17 units.
std::vector<unsigned char> Expected_record::bytes(uint32_t entry) const {
  std::vector<unsigned char> b(16, 0);
  // The helpers write by index into b, which stays valid when b grows.
  auto put32 = [&](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  auto put16 = [&](std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
  };
  for (std::size_t i = 0; i < subs_.size(); ++i) {
    std::vector<unsigned char> content = subs_[i];
    // Content is zero-filled to a multiple of eight, so 4 bytes become 8 and 8 stay 8.
    content.resize((content.size() + 7) / 8 * 8, 0);
    const std::size_t at = b.size();
    b.resize(at + 8, 0);
    put16(at, static_cast<unsigned>(i + 1));
    put16(at + 2, kinds_[i]);
    // The extra unit is the sub-record's own 8-byte header.
    put32(at + 4, static_cast<uint32_t>(content.size() / 8 + 1));
    b.insert(b.end(), content.begin(), content.end());
  }
  put32(0, entry);
  put32(4, static_cast<uint32_t>(b.size() / 8));
  put16(8, kind_word_);
  put16(10, static_cast<unsigned>(subs_.size()));
  put32(12, sequence_);
  return b;
}

}  // namespace c4w
