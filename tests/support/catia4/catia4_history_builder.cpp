/*
 * Builds CATIA V4 history elements for tests and hands them to a Model_builder, or returns them
 * for the caller to add. Laid_payload gathers values by byte offset and turns them into a
 * sequential Payload, which most of the fixed-layout records here go through. Elements refer to
 * each other by handle, the index that add_element() returns, so functions that build rings or
 * walks work out handles before the elements exist and depend on adding them in a fixed order.
 * Byte order and float format are not settled here; Payload::encode() does that when the model is
 * written.
 */
#include "tests/support/catia4/catia4_history_builder.h"

#include <algorithm>
#include <cstdint>

namespace c4test {

Laid_payload& Laid_payload::f64(int offset, double v) {
  items_.push_back(Item{offset, true, v, 0});
  return *this;
}

Laid_payload& Laid_payload::f64s(int offset, std::initializer_list<double> v) {
  for (double d : v) {
    f64(offset, d);
    offset += 8;
  }
  return *this;
}

Laid_payload& Laid_payload::u16(int offset, unsigned v) {
  items_.push_back(Item{offset, false, 0, v});
  return *this;
}

Laid_payload& Laid_payload::size(int bytes) {
  size_ = std::max(size_, bytes);
  return *this;
}

// Sorts a copy of the items by offset and writes them in sequence, filling each gap with zeros.
// The sort must be stable: of two items at the same offset the one added first stays in front, and
// it is the one kept.
Payload Laid_payload::payload() const {
  std::vector<Item> sorted = items_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.offset < b.offset; });
  Payload p;
  int at = 0;
  for (const Item& i : sorted) {
    if (i.offset < at) continue;  // overlapping items: the first wins
    p.zeros(static_cast<size_t>(i.offset - at));
    if (i.real) {
      p.f64(i.d);
      at = i.offset + 8;
    } else {
      p.u16(i.u);
      at = i.offset + 2;
    }
  }
  // size_ is a minimum, so it pads a short record but never cuts a longer one.
  if (size_ > at) p.zeros(static_cast<size_t>(size_ - at));
  return p;
}

// Fills in only the contour part of the caller's record; an unknown code leaves it unchanged. As
// the first of two overlapping items wins, values the caller laid at these offsets beforehand take
// precedence.
void add_contour_support(Laid_payload& r, int code, const double plane[4], const std::vector<int>& edges, int flag) {
  const unsigned first = edges.empty() ? 0 : static_cast<unsigned>(edges[0]);
  auto plane_at = [&](int offset) { r.f64s(offset, {plane[0], plane[1], plane[2], plane[3]}); };
  switch (code) {
    case 4:
      plane_at(112);
      // The edge counts follow their own number directly: three loops put 3 at byte 144, the
      // counts at 146, 148 and 150, and end the record at byte 152.
      r.u16(144, static_cast<unsigned>(edges.size()));
      for (size_t k = 0; k < edges.size(); ++k) r.u16(146 + 2 * static_cast<int>(k), static_cast<unsigned>(edges[k]));
      r.size(146 + 2 * static_cast<int>(edges.size()));
      break;
    case 6:
      plane_at(48);
      r.u16(82, first);
      break;
    case 8:
      r.u16(32, static_cast<unsigned>(flag));
      r.u16(34, first);
      break;
    case 10:
      plane_at(88);
      r.u16(120, static_cast<unsigned>(flag));
      r.u16(122, first);
      break;
    case 24: r.u16(42, first); break;
    default: break;
  }
}

int add_composite_curve(Model_builder& m, const std::vector<int>& members, const std::string& id) {
  Element e;
  e.type = 12;
  e.chain = Chain::none;
  e.subs = {Sub_record{1, Payload().text(id)},
            Sub_record{2, Payload().u16(static_cast<unsigned>(members.size())).zeros(6)}};
  const int composite = m.add_element(e);
  // Word 11 of each entry leads to the next member (word 10 the same).
  auto link = [&](int from, int to) { m.element(from).links = {Link{0x7A, to}, Link{0x7A, to}}; };
  int from = composite;
  for (int member : members) {
    link(from, member);
    // Takes the member out of the group rings that build_cards() closes, leaving it reachable
    // through the composite's walk.
    m.element(member).chain = Chain::none;
    from = member;
  }
  // The last member leads back to the composite and closes the walk. A last member of type 12
  // keeps the links of its own walk, and with no members the composite itself is last and gets no
  // links.
  if (m.element(from).type != 12) link(from, composite);
  return composite;
}

int add_history_node(Model_builder& m, int code, const Payload& record, bool placement,
                     const std::vector<double>& trasfc, int layer) {
  Element e;
  e.type = 17;
  e.subtype = code;
  e.layer = layer;
  if (placement) {
    Payload p;
    if (trasfc.empty()) {
      p.f64s({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    } else {
      for (double v : trasfc) p.f64(v);
    }
    e.subs.push_back(Sub_record{2, p});
  }
  e.subs.push_back(Sub_record{14, record});
  return m.add_element(e);
}

// The leading half counts itself: two halves give 3, then the two values. Masking keeps the low 16
// bits, so -1 is written as 0xFFFF.
Payload history_list(const std::vector<int>& halves) {
  Payload p;
  p.u16(static_cast<unsigned>(halves.size() + 1));
  for (int h : halves) p.u16(static_cast<unsigned>(h) & 0xFFFF);
  return p;
}

int add_history_solid(Model_builder& m, const std::vector<int>& halves, const std::vector<int>& operands,
                      const std::vector<std::vector<int>>& local_histories) {
  Element solid;
  solid.type = 232;
  // An empty element reserves the handle first, because the solid and its local solids point at
  // each other. The ring head and local solids must then be added directly after it, with nothing
  // in between.
  const int handle = static_cast<int>(m.add_element(Element{}));
  const int head = handle + 1;
  const int n_local = static_cast<int>(local_histories.size());
  if (n_local > 0) {
    // With handle 10 and two local solids, the head is 11 and the locals are 12 and 13; pointer 1
    // gives 11 + 2 = 13, the last local.
    solid.links = {Link{0, head + n_local}, Link{0, head}};
  } else {
    // Null pointers still take up two places, so operand 1 is the third link with or without local
    // solids.
    solid.links = {Link{0, -1, 0}, Link{0, -1, 0}};
  }
  for (int o : operands) solid.links.push_back(Link{0, o});
  solid.subs = {Sub_record{11, history_list(halves)}};
  m.element(handle) = solid;
  if (n_local == 0) return handle;
  Element ring;
  ring.type = 253;
  ring.record = false;
  ring.chain = Chain::none;
  ring.links = {Link{0, handle}, Link{0, head + 1}};
  m.add_element(ring);
  for (int k = 0; k < n_local; ++k) {
    Element local;
    local.type = 254;
    local.subtype = 2;
    local.chain = Chain::none;
    // Continuing the example with head 11: local 0 leads to 11 + 2 + 0 = 13, and local 1, the
    // last, back to 11.
    const int next = k + 1 < n_local ? head + 2 + k : head;
    local.links = {Link{0, handle}, Link{0, next}};
    local.subs = {Sub_record{11, history_list(local_histories[static_cast<size_t>(k)])}};
    m.add_element(local);
  }
  return handle;
}


Element history_node(int code, const std::string& id, const std::vector<double>& values,
                     const std::vector<double>& placement) {
  Element e;
  e.type = 255;
  e.subtype = code;
  e.attributes = 0xE7;
  e.colour = 2;
  e.chain = Chain::none;
  Payload place;
  for (double v : placement) place.f64(v);
  Payload record;
  // These 24 bytes are words 2 to 7, since word k lies at byte 4k - 8; the first value therefore
  // starts at word 8.
  record.zeros(24);
  for (double v : values) record.f64(v);
  e.subs = {Sub_record{1, Payload().text(id)}, Sub_record{2, place}, Sub_record{14, record}};
  return e;
}

// Expects 3 centre and 9 edge reals. With the closing zero that makes 13 reals of two words each,
// the last at word 8 + 2 * 12 = 32.
std::vector<double> cuboid_values(const std::vector<double>& centre, const std::vector<double>& edges9) {
  std::vector<double> v;
  // Words 8 (centre), 14, 20, 26 (edges), 32 (the further real).
  v.insert(v.end(), centre.begin(), centre.end());
  v.insert(v.end(), edges9.begin(), edges9.end());
  v.push_back(0.0);
  return v;
}

std::vector<double> cylinder_values(double radius, const std::vector<double>& p1, const std::vector<double>& p2) {
  // Words 8 (not used), 10 (second radius), 12 (radius), 14 and 20 (ends).
  std::vector<double> v = {0.0, radius, radius};
  v.insert(v.end(), p1.begin(), p1.end());
  v.insert(v.end(), p2.begin(), p2.end());
  return v;
}

Element csg_solid(const std::string& id, const std::vector<int>& halves, const std::vector<int>& nodes, int layer,
                  int colour) {
  Element e;
  e.type = 17;
  e.layer = layer;
  e.attributes = 0xE7;
  e.colour = colour;
  e.subs = {Sub_record{1, Payload().text(id)}, Sub_record{11, history_list(halves)}};
  // Operand k designates link k + 1.
  const int first = nodes.empty() ? 0 : nodes[0];
  // Two leading links, both repeating the first node, hold the places before the operands, so that
  // operand 1 is found at index 2 of the list.
  e.links = {Link{0, first}, Link{0, first}};
  for (int n : nodes) e.links.push_back(Link{0, n});
  return e;
}

void lay_s32(Laid_payload& record, int offset, int value) {
  // Going through unsigned keeps the bit pattern of negative values: -2 becomes the halves 0xFFFF
  // and 0xFFFE.
  const uint32_t v = static_cast<uint32_t>(value);
  record.u16(offset, v >> 16).u16(offset + 2, v & 0xFFFF);
}

int add_relimited_edge(Model_builder& m, int bytes, int designation_type, int position, int primitive, int word2) {
  Laid_payload r;
  // Any size other than 40 takes the 56-byte offsets. In both layouts the position fills the last
  // four bytes, 36 to 39 or 52 to 55.
  const bool small = bytes == 40;
  r.size(bytes).u16(2, word2 >= 0 ? static_cast<unsigned>(word2) : small ? 4u : 6u);
  lay_s32(r, small ? 28 : 44, designation_type);
  lay_s32(r, small ? 36 : 52, position);
  Element e;
  e.type = 36;
  e.chain = Chain::none;
  e.links = {filler_link(), Link{0, primitive}};
  e.subs = {Sub_record{190, r.payload()}};
  return m.add_element(e);
}

int add_face(Model_builder& m, int base_surface) {
  Element e;
  e.type = 5;
  e.chain = Chain::none;
  e.links = {filler_link(), filler_link(), Link{0, base_surface}};
  e.subs = {Sub_record{2, Payload().zeros(8)}};
  return m.add_element(e);
}

int add_plane_surface(Model_builder& m) {
  Element e;
  e.type = 4;
  e.chain = Chain::none;
  e.subs = {Sub_record{2, Payload().f64s({0, 1, 0, 0, 0, 1, 0, 0, 0})}};
  return m.add_element(e);
}

// Groups start at byte 40 with a 16-byte header each, followed by their ordinals as 32-bit values.
int add_local_solid_part(Model_builder& m, const std::vector<int>& faces, const std::vector<Face_group>& groups) {
  Laid_payload r;
  lay_s32(r, 0, static_cast<int>(groups.size()));
  int at = 40;
  for (const Face_group& g : groups) {
    const int n = static_cast<int>(g.ordinals.size());
    r.u16(at + 2, static_cast<unsigned>(n)).u16(at + 10, static_cast<unsigned>(g.position));
    for (int i = 0; i < n; ++i) lay_s32(r, at + 16 + 4 * i, g.ordinals[static_cast<size_t>(i)]);
    // Ordinals are padded to whole doublewords: three take 16 bytes rather than 12, so a group at
    // byte 40 is followed by one at 40 + 16 + 16 = 72.
    at += 16 + 8 * ((n + 1) / 2);
  }
  r.size(at);
  Element e;
  e.type = 254;
  e.subtype = 0;
  e.chain = Chain::none;
  e.links = {filler_link(), filler_link()};
  for (int f : faces) e.links.push_back(Link{0, f});
  e.subs = {Sub_record{2, r.payload()}};
  return m.add_element(e);
}

Payload position_remap(const std::vector<std::array<int, 3>>& entries) {
  Laid_payload r;
  r.u16(2, static_cast<unsigned>(entries.size()));
  int at = 8;
  for (const auto& e : entries) {
    for (int i = 0; i < 3; ++i) r.u16(at + 2 * i, static_cast<unsigned>(e[static_cast<size_t>(i)]));
    at += 6;
  }
  // Entries take 6 bytes from byte 8 on, so one entry ends at 14 and is brought up to the minimum
  // of 16.
  r.size(std::max(at, 16));
  return r.payload();
}

Payload pick_record(const std::vector<std::array<int, 2>>& entries) {
  Laid_payload r;
  // The count is of values, not entries: two entries store 4. They lie 12 bytes apart, at 24 and
  // 36, with the 8 bytes after each pair left zero.
  r.u16(6, static_cast<unsigned>(2 * entries.size()));
  int at = 24;
  for (const auto& e : entries) {
    r.u16(at, static_cast<unsigned>(e[0])).u16(at + 2, static_cast<unsigned>(e[1]));
    at += 12;
  }
  r.size(at);
  return r.payload();
}

Payload surface_node_record(int nu, int nv, double first, double second) {
  // Word k of the record lies at byte 4 k - 8 of the payload.
  return Laid_payload().u16(16, static_cast<unsigned>(nu)).u16(18, static_cast<unsigned>(nv)).f64s(24, {first, second})
      .payload();
}

Element contour_node(int code, const std::string& id, const Laid_payload& record, const std::vector<int>& curves) {
  Element e;
  e.type = 255;
  e.subtype = code;
  e.attributes = 0xE7;
  e.colour = 2;
  e.chain = Chain::none;
  Payload place;
  place.f64s({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  e.subs = {Sub_record{1, Payload().text(id)}, Sub_record{2, place}, Sub_record{14, record.payload()}};
  for (int c : curves) e.links.push_back(Link{0, c});
  return e;
}

int add_segment(Model_builder& m, const std::vector<double>& a, const std::vector<double>& b) {
  // Parameter range 0 to 1, then direction, then origin. The direction is the full difference b -
  // a, so parameter 1 falls on b: from (1,0,0) to (3,0,0) the direction is (2,0,0).
  return m.add_line({0, 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], a[0], a[1], a[2]});
}

std::vector<int> add_polyline(Model_builder& m, const std::vector<std::vector<double>>& points) {
  std::vector<int> lines;
  // Comparing k + 1 keeps the unsigned size from wrapping, so an empty or one-point list yields no
  // lines.
  for (size_t k = 0; k + 1 < points.size(); ++k) lines.push_back(add_segment(m, points[k], points[k + 1]));
  return lines;
}

}  // namespace c4test

