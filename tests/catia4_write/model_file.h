#pragma once
// A CATIA V4 model file as the tests read it back byte by byte: its cards,
// its data records by data position and its entries by entry position.
#include <cstdint>
#include <string>
#include <vector>

namespace c4w {

struct Model_file {
  std::vector<unsigned char> bytes;
  long data_start = 0;   // byte offset of the data section
  long data_bytes = 0;   // 8 x the data length card's count (the last position + 1)
  long entry_start = 0;  // byte offset of the entry section
  long entry_bytes = 0;

  // Reads and lays out a model without an export header; false when the
  // file cannot be read or its length cards are wrong.
  bool load(const std::string& path);
  // Card n (from 1).
  const unsigned char* card(int n) const { return bytes.data() + 80L * (n - 1); }
  // The entry at a position: 40 bytes and its link words.
  std::vector<unsigned char> entry(int position) const;
  // The data record at a position, by its length word.
  std::vector<unsigned char> record(int position) const;
  // The model's double at a byte of card n, read in its number form.
  double card_double(int n, int byte, bool mvs) const;
};

// The number of entries of a type in a written model file (-1 when it
// cannot be read).
int entries_of_type(const std::string& path, int type);

uint32_t be32(const unsigned char* p);
unsigned be16(const unsigned char* p);
// A real of the model's form as a native double.
double model_double(const unsigned char* p, bool mvs);
double model_float(const unsigned char* p, bool mvs);

// An expected data record, built field by field from the record layouts.
class Expected_record {
 public:
  Expected_record(unsigned kind_word, uint32_t sequence);
  // Starts a sub-record; its length is settled by the next one or by
  // bytes().
  Expected_record& sub(unsigned kind);
  Expected_record& u8(unsigned v);
  Expected_record& u16(unsigned v);
  Expected_record& u32(uint32_t v);
  Expected_record& f64(double v, bool mvs);
  Expected_record& f32(double v, bool mvs);
  Expected_record& f32_bits(uint32_t bits, bool mvs);
  Expected_record& text(const std::string& t, bool ebcdic);
  Expected_record& zeros(std::size_t n);
  // The record with entry position `entry`.
  std::vector<unsigned char> bytes(uint32_t entry) const;

 private:
  unsigned kind_word_;
  uint32_t sequence_;
  std::vector<std::vector<unsigned char>> subs_;
  std::vector<unsigned> kinds_;
};

}  // namespace c4w
