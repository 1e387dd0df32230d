/*
 * Collects elements and test overrides in memory, then lays them out as one big-endian byte image.
 * bytes() recomputes the whole image from that state on each call, so overrides may be set in any
 * order before it. It works in passes: data records first, because the index entries need their
 * positions, then chain and reference numbers, then the entries, and last the cards that wrap both
 * blocks with their lengths. write() puts the same image in a file.
 */
#include "tests/support/catia4/catia4_session_builder.h"

#include <cstring>
#include <fstream>

#include "tests/support/catia4/catia4_model_builder.h"

namespace {

// Keeps the low 16 bits, high byte first: 1600 (0x0640) becomes 06 40. Like put32 and put_text it
// overwrites existing bytes without a bounds check, so the caller must size the vector first.
void put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void put_text(std::vector<unsigned char>& b, size_t at, const std::string& s) {
  std::memcpy(b.data() + at, s.data(), s.size());
}
void pad(std::vector<unsigned char>& b, size_t unit, unsigned char fill = 0) {
  while (b.size() % unit) b.push_back(fill);
}
std::vector<unsigned char> card(uint32_t value) {
  std::vector<unsigned char> c(80, 0);
  put32(c, 0, value);
  return c;
}

// A sub-record: head (ordinal, kind, length in doublewords) and payload.
void add_sub(std::vector<unsigned char>& record, int ordinal, int kind, std::vector<unsigned char> payload) {
  pad(payload, 8);
  std::vector<unsigned char> head(8, 0);
  put16(head, 0, static_cast<unsigned>(ordinal));
  put16(head, 2, static_cast<unsigned>(kind));
  // The length counts the head as well: a 9-byte payload is padded to 16 and gives 16 / 8 + 1 = 3.
  // Padding first keeps the division exact.
  put32(head, 4, static_cast<uint32_t>(payload.size() / 8 + 1));
  record.insert(record.end(), head.begin(), head.end());
  record.insert(record.end(), payload.begin(), payload.end());
}

// Each field takes its start from the size before it grows the buffer, so a nickname shifts the
// TYPE and FILE fields along, and an empty one leaves no NICK field at all.
std::vector<unsigned char> file_reference(const std::string& nick, const std::string& file, const std::string& dir) {
  std::vector<unsigned char> p;
  p.reserve(8 + 12 + nick.size() + 8 + 24 + file.size() + 8 + dir.size());
  p.resize(8, 0);
  put_text(p, 0, "HEAD");
  if (!nick.empty()) {
    const size_t at = p.size();
    p.resize(at + 6 + nick.size(), 0);
    put_text(p, at, "NICK");
    put16(p, at + 4, static_cast<unsigned>(nick.size()));
    put_text(p, at + 6, nick);
    pad(p, 4);
  }
  const size_t t = p.size();
  p.resize(t + 8, ' ');
  put_text(p, t, "TYPEC1");
  // The file field: tag, offset k = 0 at 14, name length at 22, the name at
  // 24, the directory length 6 bytes after the name and the directory 2
  // bytes later.
  const size_t f = p.size();
  p.resize(f + 24 + file.size() + 8 + dir.size(), 0);
  put_text(p, f, "FILE");
  put16(p, f + 14, 0);
  put16(p, f + 22, static_cast<unsigned>(file.size()));
  put_text(p, f + 24, file);
  // Nothing is aligned after the name: with 7 characters it ends at f + 31, so the directory
  // length goes to f + 37 and the directory to f + 39.
  const size_t end = f + 24 + file.size();
  put16(p, end + 6, static_cast<unsigned>(dir.size()));
  put_text(p, end + 8, dir);
  return p;
}

}  // namespace

// Handle 0 must be taken here, before any model: bytes() looks for models from 1 on and closes the
// chain with number(0).
Catia4_session_builder::Catia4_session_builder(int kind) : kind_(kind) {
  Element mws;
  mws.id = "MWSP";
  elements_.push_back(mws);
}

int Catia4_session_builder::add_model(const std::string& id, const std::string& file_name,
                                      const std::string& directory, const std::string& nick) {
  Element e;
  e.id = id;
  e.file = file_name;
  e.directory = directory;
  e.nick = nick;
  e.model = true;
  elements_.push_back(e);
  return static_cast<int>(elements_.size()) - 1;
}

// Instances use up handles too: with a model at 1 and its instance at 2, the next model gets 3.
// The model handle is used as an index unchecked, so it must come from add_model.
void Catia4_session_builder::add_instance(int model, const std::string& id, const std::vector<double>& placement) {
  Element e;
  e.id = id;
  e.placement = placement;
  e.owner = model;
  elements_.push_back(e);
  elements_[static_cast<size_t>(model)].instances.push_back(static_cast<int>(elements_.size()) - 1);
}

std::vector<unsigned char> Catia4_session_builder::bytes() const {
  const size_t n = elements_.size();
  const bool direct = kind_ == 5;
  // Entries: 48 bytes (40 and two pointers), 6 doublewords each.
  std::vector<long> position(n);
  for (size_t i = 0; i < n; ++i) position[i] = 1 + 6 * static_cast<long>(i);
  // Handles 0, 1 and 2 are numbered 1, 7 and 13 by position, otherwise 100, 101 and 102. Chain and
  // reference links both go through here, so they agree on the scheme.
  auto number = [&](int handle) -> long { return positional_ ? position[static_cast<size_t>(handle)] : 100 + handle; };

  // Data records.
  std::vector<unsigned char> data;
  std::vector<long> pointer(n);
  for (size_t i = 0; i < n; ++i) {
    const Element& e = elements_[i];
    std::vector<unsigned char> r(16, 0);
    put32(r, 0, static_cast<uint32_t>(position[i]));
    put16(r, 8, 1);
    int subs = 0;
    std::vector<unsigned char> ident(e.id.begin(), e.id.end());
    pad(ident, 8, ' ');
    add_sub(r, ++subs, 1, ident);
    if (e.model) add_sub(r, ++subs, 16381, file_reference(e.nick, e.file, e.directory));
    if (!e.placement.empty()) {
      std::vector<unsigned char> p(40, 0);
      for (double v : e.placement) {
        const auto b = c4test::ieee_be_bytes(v);
        p.insert(p.end(), b.begin(), b.end());
      }
      add_sub(r, ++subs, 8385, p);
    }
    // The sub-record count and the record length are known only now, so they are filled into the
    // head reserved above.
    put16(r, 10, static_cast<unsigned>(subs));
    put32(r, 4, static_cast<uint32_t>(r.size() / 8));
    // Taken before the append, this is the record's first doubleword counted from 1. It is exact
    // because add_sub pads, so records are whole doublewords.
    pointer[i] = static_cast<long>(data.size() / 8) + 1;
    data.insert(data.end(), r.begin(), r.end());
  }

  // The chain and the reference numbers.
  std::vector<int> models;
  for (size_t i = 1; i < n; ++i)
    if (elements_[i].model) models.push_back(static_cast<int>(i));
  // Instances are not on the chain and keep this default, the master work space's number, as their
  // next pointer.
  std::vector<long> next(n, number(0)), reference(n, 0);
  int previous = 0;
  for (int m : models) {
    next[static_cast<size_t>(previous)] = number(m);
    previous = m;
  }
  next[static_cast<size_t>(previous)] = chain_loop_ >= 0 ? number(chain_loop_) : number(0);
  for (int m : models) {
    const auto& inst = elements_[static_cast<size_t>(m)].instances;
    // Without positional numbering, model 1 with instances 2 and 3 gives references 102, 103 and
    // 101 in handle order; loop_instances(1, 0) then turns the last into 102. A model without
    // instances refers to itself.
    reference[static_cast<size_t>(m)] = inst.empty() ? number(m) : number(inst[0]);
    for (size_t k = 0; k < inst.size(); ++k)
      reference[static_cast<size_t>(inst[k])] = k + 1 < inst.size() ? number(inst[k + 1]) : number(m);
    for (const auto& loop : loops_)
      if (loop.first == m && !inst.empty())
        reference[static_cast<size_t>(inst.back())] = number(inst[static_cast<size_t>(loop.second)]);
  }

  std::vector<unsigned char> index;
  for (size_t i = 0; i < n; ++i) {
    std::vector<unsigned char> en(48, 0);
    int step = 6;
    // Only the stored length changes, as the entry still takes 48 bytes. When a handle was set
    // twice, the later call wins.
    for (const auto& s : steps_)
      if (s.first == static_cast<int>(i)) step = s.second;
    put16(en, 0, static_cast<unsigned>(step));
    const long ref = reference[i];
    if (direct) {
      // The two bytes of each value lie apart, with a zero between them: pointer 300 is stored as
      // 1 at byte 22 and 44 at byte 24. Both values must fit in 16 bits.
      en[22] = static_cast<unsigned char>(pointer[i] >> 8);
      en[24] = static_cast<unsigned char>(pointer[i]);
      en[30] = static_cast<unsigned char>(ref >> 8);
      en[32] = static_cast<unsigned char>(ref);
      en[33] = 2;
    } else {
      put16(en, 30, static_cast<unsigned>(ref));
      put16(en, 32, 2);
    }
    for (const auto& t : types_)
      if (t.first == static_cast<int>(i)) en[5] = static_cast<unsigned char>(t.second);
    // This has to follow the branch above, since byte 34 copies the pointer count that both
    // layouts leave in byte 33.
    if (inspector_bytes_) {
      en[2] = static_cast<unsigned char>(step);
      en[3] = 191;
      en[34] = en[33];
    }
    put32(en, 36, positional_ ? 0 : static_cast<uint32_t>(number(static_cast<int>(i))));
    put32(en, 40, static_cast<uint32_t>(next[i] & 0xFFFF));
    put32(en, 44, 0);
    index.insert(index.end(), en.begin(), en.end());
  }

  // The cards.
  std::vector<unsigned char> out(320, 0);
  put_text(out, 0, "SESSION TEST");
  std::string tag_a = kind_ == 5 ? "        " : "CATIA   ";
  std::vector<unsigned char> a(tag_a.begin(), tag_a.end());
  if (kind_ == 3) a = c4test::ebcdic_bytes(tag_a);
  std::memcpy(out.data() + 80, a.data(), 8);
  put_text(out, 136, "SPOOL   ");
  // Must equal the size of the section appended just below.
  put32(out, 240, 1600);
  std::vector<unsigned char> model(1600, 0);
  put_text(model, 0, kind_ == 5 ? "MODSES  " : "SESSION ");
  out.insert(out.end(), model.begin(), model.end());
  if (kind_ == 5) {
    const auto c = card(80);
    out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), 80, 0);
  }
  // Header records: record d from 1 (kind 5: from -1) at 80-byte steps
  // from the start; the master work space in record 13, words 2 and 14.
  const size_t first = kind_ == 5 ? 2 : 0;
  // Overwrites bytes already in the buffer, so the section has to be appended before. Record 13
  // starts at byte 1120 for kind 5 and at 960 otherwise, which puts word 2 at 1128 or 968.
  auto record_word = [&](int d, int w, uint32_t v) { put32(out, first * 80 + static_cast<size_t>(d - 1) * 80 + 4 * w, v); };
  record_word(13, 2, static_cast<uint32_t>(position[0]));
  record_word(13, 14, static_cast<uint32_t>(position[0]));

  // Filling up before the length card is made lets the card count the fill; the record pointers
  // stay valid because the fill goes at the end.
  pad(data, 80, 0x40);
  const auto dc = card(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), dc.begin(), dc.end());
  out.insert(out.end(), data.begin(), data.end());
  pad(index, 80, 0x40);
  const auto ic = card(index_length_ != 0 ? index_length_ : static_cast<uint32_t>(index.size()));
  out.insert(out.end(), ic.begin(), ic.end());
  out.insert(out.end(), index.begin(), index.end());
  const auto end = card(0xFFFFFFFFu);
  out.insert(out.end(), end.begin(), end.end());
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

// If the file can't be opened the stream is already in a failed state, so nothing is written and
// the result is false.
bool Catia4_session_builder::write(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  const auto b = bytes();
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(f);
}
