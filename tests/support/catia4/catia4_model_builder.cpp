/*
 * Writes complete CATIA V4 model files as bytes, in 80-byte cards, so that readers can be tested
 * on known input. Payload keeps typed values and encodes them late, as IBM floats and EBCDIC for
 * the mvs form and otherwise as big-endian IEEE and plain bytes. Model_builder collects the test's
 * elements, puts nine start elements before them, and lets layout() assign positions that
 * build_cards() then writes into the Model block, data stream and entry stream. Positions are
 * counted in doublewords from 1, so lengths computed in layout() must match the bytes produced
 * later. File_builder joins models with end cards and notes where each begins.
 */
#include "tests/support/catia4/catia4_model_builder.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace c4test {

Element element(int type, int subtype, std::vector<Sub_record> subs, std::vector<Link> links) {
  Element e;
  e.type = type;
  e.subtype = subtype;
  e.subs = std::move(subs);
  e.links = std::move(links);
  return e;
}

// ---------------------------------------------------------------------------
// Independent encoders.

std::vector<unsigned char> ieee_be_bytes(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  std::vector<unsigned char> b(8);
  // Peeling off the low byte from the end gives big-endian order on any host: 1.0 becomes 3F F0
  // followed by six zero bytes.
  for (int i = 7; i >= 0; --i) {
    b[static_cast<size_t>(i)] = static_cast<unsigned char>(bits & 0xFF);
    bits >>= 8;
  }
  return b;
}

// |v| = F * 16^c with 1/16 <= F < 1: c = ceil(e / 4) for |v| = m * 2^e, and
// the 56-bit fraction F * 2^56 = m * 2^(56 + e - 4c) is an integer.
std::vector<unsigned char> ibm_long_bytes(double v) {
  std::vector<unsigned char> b(8, 0);
  // Zero has no normalised fraction, so it is returned as eight zero bytes.
  if (v == 0.0) return b;
  int e = 0;
  const double m = std::frexp(std::fabs(v), &e);
  // This is ceil(e / 4). Integer division would give 0 for e = 1, and the fraction would reach 1
  // or more. Since c is stored plus 64 in seven bits, it must lie in -64 to 63, which limits |v|
  // to below about 7e75.
  const int c = static_cast<int>(-std::floor(-e / 4.0));
  // No precision is lost: the 53 bits of a double fit into 56 even with the up to three leading
  // zero bits of a hexadecimal fraction. For 1.0, m = 0.5, e = 1 and c = 1 give 2^52, written as
  // 41 10 and six zero bytes.
  const auto fraction = static_cast<uint64_t>(std::ldexp(m, 56 + e - 4 * c));
  b[0] = static_cast<unsigned char>((v < 0 ? 0x80 : 0) | (64 + c));
  for (int i = 7; i >= 1; --i) b[static_cast<size_t>(i)] = static_cast<unsigned char>((fraction >> (8 * (7 - i))) & 0xFF);
  return b;
}

std::vector<unsigned char> ibm_short_bytes(double v) {
  std::vector<unsigned char> b(4, 0);
  if (v == 0.0) return b;
  int e = 0;
  const double m = std::frexp(std::fabs(v), &e);
  const int c = static_cast<int>(-std::floor(-e / 4.0));
  // The cast cuts the fraction to 24 bits without rounding, so 0.1 gives 40 19 99 99, not a last
  // byte of 9A. For -100.0, e = 7 and c = 2 give C2 64 00 00.
  const auto fraction = static_cast<uint32_t>(std::ldexp(m, 24 + e - 4 * c));
  b[0] = static_cast<unsigned char>((v < 0 ? 0x80 : 0) | (64 + c));
  b[1] = static_cast<unsigned char>(fraction >> 16);
  b[2] = static_cast<unsigned char>(fraction >> 8);
  b[3] = static_cast<unsigned char>(fraction);
  return b;
}

std::vector<unsigned char> ebcdic_bytes(const std::string& ascii) {
  iconv_t cd = iconv_open("IBM037", "ISO-8859-1");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv IBM037 not available");
  // Both character sets use one byte per character, so the output needs exactly the input's
  // length.
  std::vector<unsigned char> out(ascii.size());
  // iconv takes a non-const source and moves the pointers it is given, hence the copy and the
  // separate src and dst.
  std::string in = ascii;
  char* src = in.data();
  size_t src_left = in.size();
  char* dst = reinterpret_cast<char*>(out.data());
  size_t dst_left = out.size();
  iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  return out;
}

bool write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a failed write; its
  // result counts too, because buffered data may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// Overwrites two bytes in place, high byte first. The buffer must already reach at + 2, as nothing
// is grown here.
void put_u16(std::vector<unsigned char>& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v & 0xFF);
}

void put_u32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  put_u16(b, at, v >> 16);
  put_u16(b, at + 2, v & 0xFFFF);
}

namespace {

std::vector<unsigned char> text_bytes(const std::string& ascii, Form form) {
  if (form == Form::mvs) return ebcdic_bytes(ascii);
  return std::vector<unsigned char>(ascii.begin(), ascii.end());
}

std::vector<unsigned char> double_bytes(double v, Form form) {
  return form == Form::mvs ? ibm_long_bytes(v) : ieee_be_bytes(v);
}

std::vector<unsigned char> float_bytes(double v, Form form) {
  // The mvs form shortens the double directly; the other form first rounds it to an IEEE single
  // and writes its bits.
  if (form == Form::mvs) return ibm_short_bytes(v);
  const auto f = static_cast<float>(v);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  std::vector<unsigned char> b(4);
  put_u32(b, 0, bits);
  return b;
}

void put_at(std::vector<unsigned char>& b, size_t at, const std::vector<unsigned char>& v) {
  // Copies over existing bytes and does not insert, so b must already have room for the whole of v
  // behind at.
  std::copy(v.begin(), v.end(), b.begin() + static_cast<long>(at));
}

// Identifier text padded with blanks to a multiple of 8 (at least 8).
std::string identifier(const std::string& id) {
  std::string s = id;
  // Seven characters become 8, nine become 16, and an empty identifier becomes eight blanks.
  const size_t width = std::max<size_t>(8, (s.size() + 7) / 8 * 8);
  s.resize(width, ' ');
  return s;
}

Sub_record id_sub(const std::string& id) { return Sub_record{1, Payload().text(identifier(id))}; }

std::vector<unsigned char> filler_card(uint32_t first_word) {
  // 0x40 is the blank in EBCDIC; it fills the card in both forms, behind a big-endian first word.
  std::vector<unsigned char> card(80, 0x40);
  put_u32(card, 0, first_word);
  return card;
}

// The 80-byte padding that ends a stream at position d on a card boundary.
void pad_stream(std::vector<unsigned char>& stream, int d) {
  // d is the position after the last doubleword, counted from 1, and a card holds ten. At d = 14
  // the stream has 13 doublewords, so 80 - 8 * 3 = 56 bytes complete the second card. At d = 11 a
  // full card of 80 is added, so there is room for the zero doubleword in every case.
  const int pad = 80 - 8 * ((d - 1) % 10);
  std::vector<unsigned char> p(static_cast<size_t>(pad), 0x40);
  std::fill(p.begin(), p.begin() + 8, 0);
  stream.insert(stream.end(), p.begin(), p.end());
}

constexpr int kFirstUserEntry = 49;
constexpr int kFirstUserData = 219;

}  // namespace

// ---------------------------------------------------------------------------
// Payload.

Payload& Payload::f64(double v) {
  // Items keep the value and its kind, not bytes, so one payload can be encoded for either form.
  items_.push_back(Item{Kind::f64, v, 0, {}});
  return *this;
}
Payload& Payload::f64s(std::initializer_list<double> v) {
  for (double d : v) f64(d);
  return *this;
}
Payload& Payload::f32(double v) {
  items_.push_back(Item{Kind::f32, v, 0, {}});
  return *this;
}
Payload& Payload::u8(unsigned v) {
  items_.push_back(Item{Kind::u8, 0, v, {}});
  return *this;
}
Payload& Payload::u16(unsigned v) {
  items_.push_back(Item{Kind::u16, 0, v, {}});
  return *this;
}
Payload& Payload::u32(uint32_t v) {
  items_.push_back(Item{Kind::u32, 0, v, {}});
  return *this;
}
Payload& Payload::text(const std::string& ascii) {
  items_.push_back(Item{Kind::text, 0, 0, std::vector<unsigned char>(ascii.begin(), ascii.end())});
  return *this;
}
Payload& Payload::raw(const std::vector<unsigned char>& bytes) {
  items_.push_back(Item{Kind::raw, 0, 0, bytes});
  return *this;
}
Payload& Payload::zeros(size_t n) { return raw(std::vector<unsigned char>(n, 0)); }

// Reals and text depend on the form; integers are big-endian in both, and raw bytes pass
// unchanged.
std::vector<unsigned char> Payload::encode(Form form) const {
  std::vector<unsigned char> out;
  for (const Item& it : items_) {
    std::vector<unsigned char> b;
    switch (it.kind) {
      case Kind::f64: b = double_bytes(it.d, form); break;
      case Kind::f32: b = float_bytes(it.d, form); break;
      case Kind::u8: b = {static_cast<unsigned char>(it.u)}; break;
      case Kind::u16: b = {static_cast<unsigned char>(it.u >> 8), static_cast<unsigned char>(it.u)}; break;
      case Kind::u32:
        b.resize(4);
        put_u32(b, 0, it.u);
        break;
      case Kind::text: b = text_bytes(std::string(it.bytes.begin(), it.bytes.end()), form); break;
      case Kind::raw: b = it.bytes; break;
    }
    out.insert(out.end(), b.begin(), b.end());
  }
  // Rounds up to whole doublewords with zeros, 10 bytes to 16, because record lengths and data
  // positions are counted in that unit. An empty payload stays empty.
  out.resize((out.size() + 7) / 8 * 8, 0);
  return out;
}

// ---------------------------------------------------------------------------
// Model.

Model_builder::Model_builder(Form form, std::string title) : form_(form), title_(std::move(title)) {}

int Model_builder::add_element(const Element& element) {
  elements_.push_back(element);
  // The handle is the index among the test's elements. The nine start elements stand before them
  // in the file, which is why handles are shifted by 9 wherever they index the layout.
  return static_cast<int>(elements_.size()) - 1;
}

int Model_builder::add_point(double x, double y, double z, const std::string& id) {
  Element e;
  e.type = 1;
  e.subs = {id_sub(id), Sub_record{2, Payload().f64s({x, y, z})}};
  return add_element(e);
}

int Model_builder::add_line(const std::vector<double>& values) {
  Element e;
  e.type = 2;
  Payload p2;
  // The first two values are the parameter range and go to sub-record 3; the rest, from index 2,
  // go to sub-record 2.
  for (size_t i = 2; i < values.size(); ++i) p2.f64(values[i]);
  Payload p3;
  for (size_t i = 0; i < 2 && i < values.size(); ++i) p3.f64(values[i]);
  e.subs = {id_sub("*LN1"), Sub_record{2, p2}, Sub_record{3, p3}};
  return add_element(e);
}

int Model_builder::add_spline_curve(const std::vector<double>& values, const std::string& id) {
  // A curve takes two elements that name each other: the container at this handle and its geometry
  // at the next. Both handles are fixed up front, so the two must be added back to back.
  const int container = static_cast<int>(elements_.size());
  Element c;
  c.type = 3;
  c.links = {Link{0x7A, container + 1}, Link{0x7A, container + 1}};
  c.subs = {id_sub(id)};
  add_element(c);
  Element g;
  g.type = 247;
  g.links = {Link{0x7A, container}, Link{0x7A, container}, Link{0x7C, container + 1}, Link{0x7C, container + 1}};
  Payload p2;
  for (double v : values) p2.f64(v);
  g.subs = {Sub_record{3, Payload().f64s({1.0, 2.0, 3.0})}, Sub_record{2, p2}};
  add_element(g);
  return container;
}

int Model_builder::add_conic(const std::vector<double>& plane9, const std::vector<double>& values7,
                             const std::string& id) {
  // Three elements in a row: with the plane at handle 5, the container is 6 and the geometry 7.
  // The geometry links back to both others, and the caller gets the container, 6.
  const int plane = static_cast<int>(elements_.size());
  Element p;
  p.type = 4;
  p.subtype = 24;
  p.attributes = 0x01;
  p.chain = Chain::master_group;
  Payload pp;
  for (double v : plane9) pp.f64(v);
  p.subs = {Sub_record{2, pp}};
  add_element(p);
  Element c;
  c.type = 3;
  c.links = {Link{0x7A, plane + 2}, Link{0x7A, plane + 2}};
  c.subs = {id_sub(id)};
  add_element(c);
  Element g;
  g.type = 248;
  g.subtype = 3;
  g.links = {Link{0x7A, plane + 1}, Link{0x7A, plane + 1}, Link{0x7C, plane + 2}, Link{0x7C, plane + 2},
             Link{0x18, plane}};
  Payload pg;
  for (double v : values7) pg.f64(v);
  g.subs = {Sub_record{2, pg}};
  add_element(g);
  return plane + 1;
}

// Indices 0 to 8 are fixed: build_cards() uses them for the ring lists, the data order and the
// sequence numbers, so an element cannot be moved or inserted here alone.
std::vector<Element> Model_builder::start_elements() const {
  std::vector<Element> s(9);
  const double m = dimension_;
  const double u = units_;
  // 0 model element
  s[0].type = 0;
  s[0].subtype = 32;
  s[0].record_kind = 32769;
  s[0].chain = Chain::none;
  {
    Payload names;
    // identifier() pads to at least 8 characters, so substr always yields exactly 8, whatever the
    // title's length. The names payload is then 8 + 2 + 14 + 48 = 72 bytes.
    std::string name = identifier(title_).substr(0, 8);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    names.text(name).text("  ").text("16.17410.05.03").text(std::string(48, ' '));
    s[0].subs = {Sub_record{108, Payload().u32(2).u32(0)},
                 Sub_record{46, Payload()
                                    .raw({1, 1, 1, 2, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1})
                                    .f32(1.0)
                                    .f32(1.0)},
                 Sub_record{47, Payload().raw({0, 2, 1, 1, 1, 0, 0, 0})},
                 Sub_record{117, names},
                 Sub_record{200, Payload().u16(56).u16(4).u16(1).u16(6).u16(0).u16(3).u16(2).u16(0)}};
  }
  // A user release replaces the whole list of sub-records set above and is not merged with it.
  if (!user_release_.empty()) s[0].subs = user_release_;
  // 1 misc-1
  s[1].type = 202;
  s[1].chain = Chain::none;
  {
    Payload colours;
    for (int i = 0; i < 256; ++i) colours.u16(0x0101);
    std::vector<unsigned char> table = colour_table_;
    // Brings the table to exactly 384 bytes, padding a short one with zeros and cutting a long
    // one.
    table.resize(384, 0);
    s[1].subs = {Sub_record{15, Payload().raw(table)},
                 Sub_record{16, Payload().f32(0.1 / u).f32(0.2 / u).f32(0.4 / u).f32(0.6 / u).f32(0.8 / u).f32(1.0 / u).u32(2).u32(0)},
                 Sub_record{17, colours}};
  }
  // 2 master work space
  s[2].type = 0;
  s[2].subtype = 35;
  s[2].record_kind = 32769;
  s[2].chain = Chain::none;
  // A target of -1 means that the third value is written as the entry pointer itself, not looked
  // up from a handle.
  s[2].links = {Link{0x7A, -1, set}, Link{0x7A, -1, set}};
  {
    Payload slot;
    if (workspace_planes_.empty()) {
      slot.u16(1).u16(0).u32(0).f64s({0, 1.0, 0, 0, 0, 1.0, 0, 0, 0});
    } else {
      // Rounds up to groups of ten reals, so 9 values count as 1 and 19 or 20 as 2.
      slot.u16(static_cast<unsigned>((workspace_planes_.size() + 9) / 10)).u16(0).u32(0);
      for (double v : workspace_planes_) slot.f64(v);
    }
    Payload mark;
    mark.u16(0).u16(1).u16(0).u16(0).raw({'D', 'A', 'T', 'A', 'M', 'A', 'R', 'K'});
    for (unsigned v : {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 2}) mark.u16(v);
    const std::string nls = "CAT_NLS_SUPPORT ";
    mark.raw(std::vector<unsigned char>(nls.begin(), nls.end()));
    s[2].subs = {id_sub("*MASTER"), Sub_record{108, Payload().u32(188).u32(0)}, Sub_record{9, slot},
                 Sub_record{8583, mark}};
  }
  // 3 draft
  s[3].type = 0;
  s[3].subtype = 161;
  s[3].chain = Chain::none;
  s[3].subs = {id_sub("*DRAFT"), Sub_record{108, Payload().u32(1).u32(0)}};
  // 4 view
  s[4].type = 30;
  s[4].subtype = 128;
  s[4].number = 1;
  s[4].attributes = 0x01;
  s[4].thickness = 0x82;
  s[4].line_type = 0x20;
  s[4].chain = Chain::none;
  s[4].links = {Link{0x50, -1, master}, Link{0, -1, 0}};
  {
    Payload v;
    v.u32(0);
    for (double f : {0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, -10 * m, 10 * m, -10 * m, 10 * m}) v.f32(f);
    Payload layers;
    for (int i = 0; i < 8; ++i) layers.u32(0xFFFFFFFFu);
    s[4].subs = {id_sub("*VU 1"), Sub_record{6, v}, Sub_record{21, layers}};
  }
  // 5 set
  s[5].type = 0;
  s[5].subtype = 128;
  s[5].chain = Chain::none;
  // The two set links lead to test elements when their handles are given and otherwise to the
  // master work space.
  s[5].links = {first_set_link_ >= 0 ? Link{0x7A, first_set_link_} : Link{0x7A, -1, master},
                next_set_ >= 0 ? Link{0x7A, next_set_} : Link{0x7A, -1, master}};
  s[5].subs = {id_sub("*SET1")};
  // 6 axis system
  s[6].type = 8;
  s[6].subtype = 131;
  s[6].chain = Chain::none;
  s[6].subs = {id_sub("*AXS1"), Sub_record{2, Payload().f64s({1.0, 0, 0, 0, 1.0, 0, 0, 0, 1.0, 0, 0, 0})}};
  // 7 misc-2
  s[7].type = 83;
  s[7].subtype = 129;
  s[7].number = 1;
  s[7].chain = Chain::none;
  s[7].subs = {Sub_record{2, Payload().f64s({1.0, 0, 0, 1.0, 0, 0})},
               Sub_record{4, Payload().u16(14).u16(28).u16(0).u16(0)}};
  // 8 display
  s[8].type = 201;
  s[8].record_kind = 32769;
  s[8].chain = Chain::none;
  {
    const double scale = 250.0 / (4000.0 * u);
    Payload d;
    d.u16(256).u16(0).u16(0).u16(0).u16(257).u16(265).u16(2561).u16(0).u16(0).u16(0);
    d.f32(scale * 1.22).f32(-0.70710748).f32(0.70710748).u32(0).f32(-0.40824884).f32(-0.40824884);
    d.f32(0.81649679).f32(0.57735008).f32(0.57735008).f32(0.57735008).f32(0).f32(0).f32(0).zeros(16);
    s[8].subs = {Sub_record{107, d}, Sub_record{122, Payload().zeros(24).f64(scale)}};
  }
  return s;
}

// Positions and sizes worked out before any byte is written, since entries and records point at
// each other. The vectors run in parallel, indexed by place in `all`, except data_order, which
// lists such indices. data_end and index_end are the first free positions behind each stream.
struct Model_builder::Layout {
  std::vector<Element> all;        // nine start elements, then the test's
  std::vector<int> entry;          // entry pointer per element
  std::vector<int> entry_length;   // doublewords
  std::vector<int> data;           // data position (0 none)
  std::vector<int> record_length;  // doublewords
  std::vector<int> data_order;     // elements in data stream order
  int data_end = 0;
  int index_end = 0;
};

namespace {
int sub_length(const Sub_record& s, Form form) {
  // The extra doubleword is the sub-record's own header.
  return static_cast<int>(s.payload.encode(form).size() / 8) + 1;
}
int record_length_of(const Element& e, Form form) {
  // Starts at 2 for the 16-byte record header. A point with an 8-byte identifier and three reals
  // takes 2 + (1 + 1) + (3 + 1) = 8 doublewords. The result must equal what record_bytes()
  // produces, or every later data position shifts.
  int n = 2;
  for (const Sub_record& s : e.subs) n += sub_length(s, form);
  return n;
}
}  // namespace

Model_builder::Layout Model_builder::layout() const {
  Layout l;
  l.all = start_elements();
  l.all.insert(l.all.end(), elements_.begin(), elements_.end());
  const size_t n = l.all.size();
  l.entry.assign(n, 0);
  l.entry_length.assign(n, 0);
  l.data.assign(n, 0);
  l.record_length.assign(n, 0);
  // Counting starts at 1, which leaves 0 free to mean no pointer.
  int e = 1;
  for (size_t i = 0; i < n; ++i) {
    const int links = static_cast<int>(l.all[i].links.size());
    // An entry has 40 fixed bytes, or 5 doublewords, and 4 bytes per link, rounded up to a pair:
    // three links make 5 + 2 = 7. The start elements thus stand at 1, 6, 11, 17, 22, 28, 34, 39
    // and 44, and the test's first entry at 49.
    l.entry_length[i] = 5 + (links + 1) / 2;
    l.entry[i] = e;
    e += l.entry_length[i];
    l.record_length[i] = l.all[i].record ? record_length_of(l.all[i], form_) : 0;
  }
  l.index_end = e;
  // Data order: the eight start records, the test's records, the master
  // work space record last (written when the model is closed).
  for (size_t i : {0, 1, 3, 4, 5, 6, 7, 8}) l.data_order.push_back(static_cast<int>(i));
  for (size_t i = 9; i < n; ++i) l.data_order.push_back(static_cast<int>(i));
  l.data_order.push_back(2);
  int d = 1;
  for (int i : l.data_order) {
    // An element without a record keeps data position 0 and length 0 but still has its entry.
    if (!l.all[static_cast<size_t>(i)].record) continue;
    l.data[static_cast<size_t>(i)] = d;
    d += l.record_length[static_cast<size_t>(i)];
  }
  l.data_end = d;
  return l;
}

// These accessors work out the whole layout on each call and describe the model as it stands.
// Later changes to links or sub-records can move positions, so a stored result may no longer fit.
int Model_builder::entry_pointer(int handle) const { return layout().entry[static_cast<size_t>(handle) + 9]; }
int Model_builder::data_pointer(int handle) const { return layout().data[static_cast<size_t>(handle) + 9]; }
int Model_builder::data_end() const { return layout().data_end; }
int Model_builder::index_end() const { return layout().index_end; }
// Four header cards and the 20 cards of the Model block come first, so this is card 25 whatever
// the model holds.
int Model_builder::data_length_card() const { return 25; }
int Model_builder::index_length_card() const {
  const int p = data_end();
  // The data stream fills p / 10 cards, rounded up, and the length card follows. At p = 14 that is
  // two cards, 26 and 27, so the index length card is 25 + 2 + 1 = 28.
  return 25 + (8 * p + 79) / 80 + 1;
}

std::vector<unsigned char> Model_builder::record_bytes(const Element& e, int entry_pointer, int sequence) const {
  std::vector<unsigned char> r(16, 0);
  put_u32(r, 0, static_cast<uint32_t>(entry_pointer));
  put_u16(r, 8, static_cast<unsigned>(e.record_kind));
  put_u16(r, 10, static_cast<unsigned>(e.subs.size()));
  put_u32(r, 12, static_cast<uint32_t>(sequence));
  int ordinal = 1;
  for (const Sub_record& s : e.subs) {
    const std::vector<unsigned char> payload = s.payload.encode(form_);
    std::vector<unsigned char> head(8, 0);
    put_u16(head, 0, static_cast<unsigned>(ordinal++));
    put_u16(head, 2, static_cast<unsigned>(s.kind));
    // An override changes just the length stated in the header, while the payload bytes stay as
    // they are. This allows records whose stated length disagrees with their content without
    // moving anything else.
    const long length = s.length_override >= 0 ? s.length_override : static_cast<long>(payload.size() / 8 + 1);
    put_u32(head, 4, static_cast<uint32_t>(length));
    r.insert(r.end(), head.begin(), head.end());
    r.insert(r.end(), payload.begin(), payload.end());
  }
  // Filled in last, when the size is known. It counts the bytes really present, so a length
  // override does not affect it.
  put_u32(r, 4, static_cast<uint32_t>(r.size() / 8));
  return r;
}

std::vector<unsigned char> Model_builder::model_block(const Layout& l) const {
  // The block covers cards 5 to 24, 20 cards of 80 bytes, which is why the helpers below subtract
  // 5 from the card number.
  std::vector<unsigned char> b(1600, 0);
  const Form f = form_;
  auto word = [&](int card, int w, uint32_t v) { put_u32(b, static_cast<size_t>((card - 5) * 80 + 4 * w), v); };
  // Halves are counted in twos of bytes, so halves 16 and 17 of a card together fill its word 8.
  auto half = [&](int card, int h, unsigned v) { put_u16(b, static_cast<size_t>((card - 5) * 80 + 2 * h), v); };
  auto dbl = [&](int card, int byte, double v) { put_at(b, static_cast<size_t>((card - 5) * 80 + byte), double_bytes(v, f)); };
  const auto p = static_cast<uint32_t>(l.data_end);
  const auto q = static_cast<uint32_t>(l.index_end);
  const double d = dimension_;
  const double u = units_;
  // Card 5: sizes.
  word(5, 0, 1568);
  word(5, 7, 1568);
  word(5, 1, 256);
  // Stream ends are positions in doublewords; doubled, the same figures are in 4-byte words.
  word(5, 3, 2 * p);
  word(5, 5, 2 * p);
  word(5, 4, 2 * q);
  word(5, 6, 2 * q);
  half(5, 16, 86);
  half(5, 17, 32192);
  word(5, 9, 501);
  word(5, 10, p);
  word(5, 14, p);
  word(5, 11, q);
  word(5, 15, q);
  for (int w : {12, 13, 16, 17, 18}) word(5, w, 1);
  word(5, 19, 191);
  // Card 6: counts.
  dbl(6, 0, 1.0);
  half(6, 16, 33553);
  half(6, 17, 7680);
  half(6, 18, 17);
  int counts[7] = {};
  // Counts the test's elements alone. The start elements also include types 1 to 6 in principle,
  // but they are not part of elements_ and must not enter these totals.
  for (const Element& e : elements_)
    if (e.type >= 1 && e.type <= 6) ++counts[e.type];
  for (int k = 0; k < 5; ++k) word(6, 14 + k, static_cast<uint32_t>(counts[k + 1]));
  word(6, 19, static_cast<uint32_t>(counts[6]));
  word(8, 3, 2);
  word(9, 18, 1);
  half(11, 20, 1);
  half(11, 21, 7);
  put_at(b, (11 - 5) * 80 + 45, text_bytes("S", f));
  // Cards 12 to 15: the start element positions.
  const uint32_t E0 = model_element, E1 = misc1, E2 = master, E3 = draft, E4 = view, E5 = set, E6 = axis,
                 E7 = misc2, E8 = display, H = 34;
  word(12, 6, E0);
  word(12, 8, E3);
  word(12, 9, H);
  word(12, 10, E6);
  word(12, 11, E7);
  word(12, 13, E4);
  word(12, 17, E5);
  word(13, 2, E2);
  word(13, 4, E3);
  word(13, 14, E2);
  word(13, 15, E8);
  word(13, 16, E3);
  word(13, 17, H);
  word(13, 18, E6);
  word(13, 19, E7);
  word(14, 1, E4);
  word(14, 5, E5);
  word(15, 18, E1);
  // Card 16: current layer, drawing settings.
  word(16, 0, 1);
  word(16, 2, static_cast<uint32_t>(current_layer_));
  word(16, 11, 8193);
  b[(16 - 5) * 80 + 48] = 3;
  word(16, 15, 3);
  for (int byte : {0, 24, 32, 56}) dbl(17, byte, 1.0);
  // At most 32 bytes are taken. Offset 1024 is byte 64 of card 17, so a full mask runs on to byte
  // 15 of card 18, clear of the reals that start at byte 64 there.
  for (size_t i = 0; i < layer_mask_.size() && i < 32; ++i) b[1024 + i] = layer_mask_[i];
  // Cards 18 to 24: tolerances, units, dimension, sheet.
  dbl(18, 64, d * 1e-5);
  dbl(18, 72, d * 1e-7);
  {
    const double v[10] = {d * 10, (d * 1e-7) * (d * 1e-7), 1e-6, d * 3e-6, d * 0.002, d * 1e-6, 0.1, 0.004, d * 1e-7, 1e-12};
    for (int i = 0; i < 10; ++i) dbl(19, 8 * i, v[i]);
  }
  // A range, not an equality test, recognises the inch unit of 25.4 despite rounding. Other units
  // divide the sheet size, so u = 1 gives 1188 by 840.
  const bool inches = u > 25 && u < 26;
  const double sw = inches ? 46.77165 : 1188 / u;
  const double sh = inches ? 33.07087 : 840 / u;
  dbl(20, 0, 1.0);
  dbl(20, 8, u);
  dbl(20, 16, d);
  dbl(20, 24, sw);
  dbl(20, 32, sh);
  word(21, 2, 5);
  word(21, 3, 5);
  word(21, 4, 9);
  // From here to the end of card 22 the reals of cards 18 and 19 are repeated, placed 8 bytes
  // earlier, with 1.0 added at the end. A changed tolerance has to be changed in both places.
  dbl(21, 56, d * 1e-5);
  dbl(21, 64, d * 1e-7);
  dbl(21, 72, d * 10);
  {
    const double v[10] = {(d * 1e-7) * (d * 1e-7), 1e-6, d * 3e-6, d * 0.002, d * 1e-6, 0.1, 0.004, d * 1e-7, 1e-12, 1.0};
    for (int i = 0; i < 10; ++i) dbl(22, 8 * i, v[i]);
  }
  dbl(23, 0, u);
  dbl(23, 8, d);
  dbl(23, 16, sw);
  dbl(23, 24, sh);
  word(24, 0, 5);
  word(24, 1, 5);
  word(24, 2, 9);
  // The block's stated length of 1568 bytes ends here, at 19 * 80 + 48; the remaining 32 bytes are
  // blank padding up to the card boundary.
  std::fill(b.begin() + (24 - 5) * 80 + 48, b.begin() + (24 - 5) * 80 + 80, 0x40);
  return b;
}

std::vector<unsigned char> Model_builder::build_cards() const {
  const Layout l = layout();
  const size_t n = l.all.size();
  std::vector<unsigned char> out;
  // Card 1: the title, upper case, EBCDIC; card 2: identification; card 3:
  // dates; card 4: the Model block length card.
  {
    std::string t = title_;
    for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Cuts or pads the title to exactly one card, as everything after it is placed by card number.
    t.resize(80, ' ');
    const std::vector<unsigned char> title = ebcdic_bytes(t);
    out.insert(out.end(), title.begin(), title.end());
    std::vector<unsigned char> id(80, 0);
    put_at(id, 0, text_bytes("CATIA   ", form_));
    put_u32(id, 32, 7);
    out.insert(out.end(), id.begin(), id.end());
    std::vector<unsigned char> dates(80, 0);
    put_at(dates, 0, ebcdic_bytes("16.17410.05.03"));
    if (form_ == Form::mvs) {
      put_at(dates, 14, ebcdic_bytes("16.17410.05.03"));
    } else {
      put_at(dates, 14, ebcdic_bytes("00.00000.00.0000.00000.000"));
      put_u32(dates, 52, 120);
    }
    put_at(dates, 48, ebcdic_bytes(form_ == Form::mvs ? "DATA" : "ASCI"));
    out.insert(out.end(), dates.begin(), dates.end());
    // States the used length of the Model block, the same 1568 as in its first word, not the 1600
    // bytes it occupies.
    const std::vector<unsigned char> length = filler_card(1568);
    out.insert(out.end(), length.begin(), length.end());
  }
  const std::vector<unsigned char> block = model_block(l);
  out.insert(out.end(), block.begin(), block.end());

  // Chains (words 6 and 7): closed rings as the writer's link pass makes them.
  std::vector<uint32_t> w6(n, 0), w7(n, 0);
  auto ring = [&](const std::vector<int>& members) {
    for (size_t i = 0; i < members.size(); ++i) {
      // Adding the size before subtracting 1 keeps the unsigned index from wrapping at i = 0. For
      // {2, 6, 7}, element 2 gets 7 as previous and 6 as next; a single member points to itself
      // both ways.
      const size_t prev = (i + members.size() - 1) % members.size();
      const size_t next = (i + 1) % members.size();
      w6[static_cast<size_t>(members[i])] = static_cast<uint32_t>(l.entry[static_cast<size_t>(members[prev])]);
      w7[static_cast<size_t>(members[i])] = static_cast<uint32_t>(l.entry[static_cast<size_t>(members[next])]);
    }
  };
  // The lists hold indices into l.all and begin with the start elements; the loop below appends
  // test elements in the order they were added.
  std::vector<int> list0 = {2, 6, 7};
  std::vector<int> list1 = {5};
  std::vector<int> list3 = {3, 4};
  std::vector<int> list2 = {0, 1, 8};
  for (size_t i = 9; i < n; ++i) {
    if (l.all[i].chain == Chain::set_group) list1.push_back(static_cast<int>(i));
    if (l.all[i].chain == Chain::master_group) list0.push_back(static_cast<int>(i));
    if (l.all[i].chain == Chain::draft_group) list3.push_back(static_cast<int>(i));
    if (l.all[i].chain == Chain::misc_group) list2.push_back(static_cast<int>(i));
  }
  ring(list0);
  ring(list1);
  ring(list2);
  ring(list3);
  // Elements outside the rings keep zeros in both words, unless a next handle is given, which sets
  // the forward word alone.
  for (size_t i = 9; i < n; ++i)
    if (l.all[i].chain == Chain::none && l.all[i].next >= 0)
      w7[i] = static_cast<uint32_t>(l.entry[static_cast<size_t>(l.all[i].next) + 9]);
  // Sets the top byte beside the 24-bit pointer. It has to come after the rings, whose assignment
  // would overwrite it.
  w7[2] |= 7u << 24;

  // Data stream.
  std::vector<unsigned char> data;
  int sequence = 4;
  const int fixed_sequence[9] = {1, 1, 2, 3, 1, 1, 2, 3, 2};
  for (int i : l.data_order) {
    const Element& e = l.all[static_cast<size_t>(i)];
    if (!e.record) continue;
    // Start records have set numbers; the test's records count up from 4 in the order they are
    // written, and elements without a record use up no number.
    const int seq = i < 9 ? fixed_sequence[i] : sequence++;
    const std::vector<unsigned char> r = record_bytes(e, l.entry[static_cast<size_t>(i)], seq);
    data.insert(data.end(), r.begin(), r.end());
  }
  pad_stream(data, l.data_end);
  // The stated length is 8 * data_end although the records end one doubleword sooner: it takes in
  // the zero doubleword that pad_stream() puts at that position.
  const std::vector<unsigned char> data_card = filler_card(static_cast<uint32_t>(8 * l.data_end));
  out.insert(out.end(), data_card.begin(), data_card.end());
  out.insert(out.end(), data.begin(), data.end());

  // Entry stream.
  auto target_pointer = [&](const Link& link) -> uint32_t {
    // A handle takes precedence and becomes its entry position; otherwise the literal pointer of
    // the link is used, with 0 for none.
    if (link.target >= 0) return static_cast<uint32_t>(l.entry[static_cast<size_t>(link.target) + 9]);
    return link.pointer;
  };
  std::vector<unsigned char> entries;
  // Entries follow the order of l.all, the order in which layout() gave out their positions,
  // unlike the records, which follow data_order.
  for (size_t i = 0; i < n; ++i) {
    const Element& e = l.all[i];
    std::vector<unsigned char> en(static_cast<size_t>(8 * l.entry_length[i]), 0);
    put_u16(en, 0, static_cast<unsigned>(l.entry_length[i]));
    put_u16(en, 2, 191);
    en[4] = static_cast<unsigned char>(e.type);
    en[5] = static_cast<unsigned char>(e.subtype);
    put_u16(en, 6, static_cast<unsigned>(e.number & 0xFFFF));
    en[10] = static_cast<unsigned char>(e.layer);
    en[12] = static_cast<unsigned char>(e.attributes);
    en[13] = static_cast<unsigned char>(e.colour);
    en[14] = static_cast<unsigned char>(e.thickness);
    en[15] = static_cast<unsigned char>(e.line_type);
    // The top byte is 1 and the length in doublewords sits in the lower 24 bits; it is 0 for an
    // element without a record.
    put_u32(en, 16, 0x01000000u | static_cast<uint32_t>(l.record_length[i]));
    // An override changes the pointer in the entry only; the record stays where layout() put it.
    const uint32_t dp = e.data_pointer_override >= 0 ? static_cast<uint32_t>(e.data_pointer_override)
                                                     : static_cast<uint32_t>(l.data[i]);
    put_u32(en, 20, dp);
    put_u32(en, 24, w6[i]);
    put_u32(en, 28, w7[i]);
    // Null links are not counted here, yet they keep their places in the list below, so this
    // number can be smaller than the number of places.
    put_u16(en, 32, static_cast<unsigned>(std::count_if(e.links.begin(), e.links.end(), [](const Link& k) {
              return k.target >= 0 || k.pointer != 0;
            })));
    put_u32(en, 36, static_cast<uint32_t>(l.entry[i]));
    for (size_t k = 0; k < e.links.size(); ++k) {
      const uint32_t t = target_pointer(e.links[k]);
      // A null pointer is written as a full zero word, without its kind; otherwise the kind goes
      // into the top byte, so pointers must fit in 24 bits.
      put_u32(en, 40 + 4 * k, t == 0 ? 0 : ((static_cast<uint32_t>(e.links[k].kind) << 24) | t));
    }
    entries.insert(entries.end(), en.begin(), en.end());
  }
  pad_stream(entries, l.index_end);
  const std::vector<unsigned char> entry_card = filler_card(static_cast<uint32_t>(8 * l.index_end));
  out.insert(out.end(), entry_card.begin(), entry_card.end());
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

// ---------------------------------------------------------------------------
// File.

File_builder& File_builder::add(const Model_builder& model) {
  // Stores a copy, so changes made to the model after this call do not reach the file.
  models_.push_back(model);
  return *this;
}

File_builder& File_builder::leading_item(const std::vector<int>& sections) {
  leading_ = sections;
  // The flag tells an item with no sections from no leading item at all: an empty list still
  // writes the three header cards and an end card.
  has_leading_ = true;
  return *this;
}

std::vector<unsigned char> File_builder::build() const {
  std::vector<unsigned char> out;
  auto& offsets = const_cast<std::vector<long>&>(offsets_);
  // Clearing first keeps the offsets at one per model, however often the file is built.
  offsets.clear();
  const std::vector<unsigned char> end = filler_card(0xFFFFFFFFu);
  if (has_leading_) {
    std::vector<unsigned char> a(80, 0x20);
    std::memcpy(a.data(), "FILE HEADER", 11);
    std::vector<unsigned char> b(80, 0x20);
    std::memcpy(b.data(), "NOT A MODEL", 11);
    std::vector<unsigned char> c(80, 0);
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    out.insert(out.end(), c.begin(), c.end());
    for (int length : leading_) {
      const std::vector<unsigned char> card = filler_card(static_cast<uint32_t>(length));
      out.insert(out.end(), card.begin(), card.end());
      // The card before it states the exact length, while the body is filled up to whole cards: a
      // length of 100 is followed by 160 bytes.
      out.insert(out.end(), static_cast<size_t>((length + 79) / 80 * 80), 0x11);
    }
    out.insert(out.end(), end.begin(), end.end());
  }
  for (size_t k = 0; k < models_.size(); ++k) {
    // One end card separates neighbouring models and two close the file, so a file with no models
    // still has the closing pair.
    if (k > 0) out.insert(out.end(), end.begin(), end.end());
    offsets.push_back(static_cast<long>(out.size()));
    const std::vector<unsigned char> cards = models_[k].build_cards();
    out.insert(out.end(), cards.begin(), cards.end());
  }
  out.insert(out.end(), end.begin(), end.end());
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

std::vector<int> File_builder::title_cards() const {
  // Builds the file for its offsets and drops the bytes, so the result fits the models added so
  // far.
  build();
  std::vector<int> cards;
  // Cards are numbered from 1, and all parts are whole cards, so the division is exact: offset 0
  // is card 1 and offset 320 is card 5.
  for (long o : offsets_) cards.push_back(static_cast<int>(o / 80) + 1);
  return cards;
}

long File_builder::model_offset(size_t k) const {
  build();
  // at() throws std::out_of_range when there is no model k.
  return offsets_.at(k);
}

}  // namespace c4test
