/*
 * Fills a Model_builder with sheets and views, draw geometry, texts, symbols, dimensions and whole
 * sample models. The data and record functions produce contents alone; the add functions create
 * elements and hand back their handles, alone or in a Draft or Workspace. The caller keeps that
 * struct and passes it again for later views or members, since the ring is relinked from its list
 * each time. Bytes given to raw are already encoded, so they are built in the builder's own form.
 * Links hold handles, so an element is added before whatever refers to it: a symbol definition
 * before its symbol, an inner workspace before a ditto of it.
 */
#include "tests/support/catia4/catia4_drafting_builder.h"

#include <cmath>
#include <cstring>

namespace c4test {

namespace {
Sub_record name_sub(const std::string& id) {
  std::string s = id;
  // Rounds the length up to whole 8-byte words with a minimum of one: "SHEET1" takes 8 bytes, nine
  // characters take 16, and an empty name becomes 8 blanks.
  s.resize(std::max<size_t>(8, ((s.size() + 7) / 8) * 8), ' ');  // blanks: no name
  return Sub_record{1, Payload().text(s)};
}

// Chains the draft's ring through word 7: draft, views, back to the draft.
void rechain(Model_builder& b, const Draft& d) {
  int prev = d.handle;
  for (int v : d.views) {
    b.element(prev).next = v;
    prev = v;
  }
  // With no views prev is still the draft, so a new draft's ring closes on itself.
  b.element(prev).next = d.handle;
}
}  // namespace

Draft add_draft(Model_builder& b, const std::string& name) {
  Element e;
  e.type = 0;
  e.subtype = 161;
  e.chain = Chain::none;
  e.subs = {name_sub(name), Sub_record{108, Payload().u32(1).u32(0)}};
  Draft d;
  d.handle = b.add_element(e);
  rechain(b, d);
  return d;
}

int add_view(Model_builder& b, Draft& draft, const View_spec& v) {
  Element e;
  e.type = 30;
  e.subtype = 128;
  e.number = v.plane;
  e.attributes = 0x01;
  e.chain = Chain::none;
  e.links = {Link{0x50, -1, Model_builder::master}};
  const double r = v.angle * 3.14159265358979323846 / 180.0;
  Payload p;
  // Four bytes come first, then nine 4-byte reals (cosine at 8, sine at 12, translation at 24 and
  // 28, scale at 32), then the clip from 40. An angle of 90 gives a cosine of about 0 and a sine
  // of 1.
  p.u8(static_cast<unsigned>(v.show)).u8(0).u16(0);
  p.f32(0).f32(std::cos(r)).f32(std::sin(r)).f32(0).f32(1.0).f32(v.tx).f32(v.ty).f32(v.scale).f32(0);
  // c3 goes before c2, so the default clip {-100, 100, 100, -100} is stored as -100, 100, -100,
  // 100: two low-high pairs.
  p.f32(v.clip[0]).f32(v.clip[1]).f32(v.clip[3]).f32(v.clip[2]);
  e.subs = {name_sub(v.name)};
  if (v.record) e.subs.push_back(Sub_record{6, p});
  if (v.filter) {
    unsigned char bits[32] = {};
    // One bit per layer, highest bit first: layer 0 sets 0x80 in byte 0, layer 10 sets 0x20 in
    // byte 1. Layers must lie in 0 to 255 to stay within the 32 bytes.
    for (int L : v.filter_layers) bits[L / 8] = static_cast<unsigned char>(bits[L / 8] | (0x80 >> (L % 8)));
    Payload f;
    f.raw(std::vector<unsigned char>(bits, bits + 32));
    e.subs.push_back(Sub_record{21, f});
  }
  const int h = b.add_element(e);
  draft.views.push_back(h);
  rechain(b, draft);
  return h;
}

View_spec sheet_view(int plane) {
  View_spec v;
  v.name = "*SHEET";
  v.plane = plane;
  v.clip[0] = -200, v.clip[1] = 200, v.clip[2] = 200, v.clip[3] = -200;
  return v;
}

int add_background_plane(Model_builder& b, int number) {
  Element e;
  e.type = 83;
  e.subtype = 128;
  e.number = number;
  e.chain = Chain::master_group;
  e.subs = {Sub_record{2, Payload().f64s({0, 0})}};
  return b.add_element(e);
}

std::vector<double> plane_record_values(const std::vector<Plane_geometry>& planes) {
  std::vector<double> v;
  for (const Plane_geometry& g : planes) {
    // Values are interleaved by coordinate: origin x, axis1 x, axis2 x, then the y and z triples.
    // Plane n starts at index 10 * (n - 1).
    for (int c = 0; c < 3; ++c) {
      v.push_back(g.origin[static_cast<size_t>(c)]);
      v.push_back(g.axis1[static_cast<size_t>(c)]);
      v.push_back(g.axis2[static_cast<size_t>(c)]);
    }
    v.push_back(0);  // the unused tenth value
  }
  // The last plane goes without its tenth value, so three planes give 29 values; an empty list
  // stays empty.
  if (!v.empty()) v.pop_back();
  return v;
}

std::vector<double> element_words(const Payload& payload, Form form) {
  const std::vector<unsigned char> bytes = payload.encode(form);
  // The doubles serve as 8-byte containers: the encoded bytes are copied unconverted, so read as
  // host numbers they may mean nothing. Bytes past the last whole doubleword are left out.
  std::vector<double> words(bytes.size() / 8);
  if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 8);
  return words;
}

Payload arrow_data(double x, double y, double angle, double length, double scale, int follows_view,
                   int keeps_start) {
  Payload p;
  p.f64s({x, y, angle, length, scale}).u16(static_cast<unsigned>(follows_view)).u16(static_cast<unsigned>(keeps_start));
  return p;
}

Payload area_data(const std::vector<std::vector<std::array<double, 2>>>& polygons, int hatch_code) {
  Payload p;
  // A 32-byte head, then 8 bytes plus 16 per vertex for each polygon, then 16 bytes ending in the
  // hatch code. One triangle takes 32 + 8 + 48 + 16 = 104 bytes.
  p.u16(static_cast<unsigned>(polygons.size())).zeros(30);
  for (const auto& polygon : polygons) {
    p.u16(static_cast<unsigned>(polygon.size())).zeros(6);
    for (const auto& v : polygon) p.f64(v[0]).f64(v[1]);
  }
  p.zeros(14).u16(static_cast<unsigned>(hatch_code));
  return p;
}

int add_arrow(Model_builder& b, int plane, int subtype, const Payload& data) {
  // The five values in kind 2, the two flags in kind 194.
  const std::vector<unsigned char> bytes = data.encode(b.form());
  Element e;
  e.type = 100;
  e.subtype = subtype;
  e.number = plane;
  e.chain = Chain::master_group;
  // The five 8-byte reals end at byte 40. The data must encode to at least 40 bytes, as
  // arrow_data's does, or the iterator ranges are invalid.
  e.subs = {Sub_record{2, Payload().raw(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 40))},
            Sub_record{194, Payload().raw(std::vector<unsigned char>(bytes.begin() + 40, bytes.end()))}};
  return b.add_element(e);
}

int add_area(Model_builder& b, int plane, const Payload& data) {
  Element e;
  e.type = 102;
  e.number = plane;
  e.chain = Chain::master_group;
  e.subs = {Sub_record{2, Payload().raw(data.encode(b.form()))}};
  return b.add_element(e);
}

Payload grid_data(double x, double y, double angle1, double angle2, double step1, double step2, int k0, int k1,
                  int k2, int k3, int s0, int s1) {
  Payload p;
  p.f64s({x, y, angle1, angle2, step1, step2});
  // The mask keeps a negative value's low 16 bits: -1 is stored as 0xFFFF.
  for (int k : {k0, k1, k2, k3, s0, s1}) p.u16(static_cast<unsigned>(k) & 0xFFFFu);
  return p;
}

int add_grid(Model_builder& b, int type, int plane, const Payload& data) {
  Element e;
  e.type = type;
  e.number = plane;
  e.chain = Chain::master_group;
  e.subs = {Sub_record{2, data}};
  return b.add_element(e);
}

// Unlike the overload for detail workspaces, which rings its members from the second element, this
// one rings them from the returned head.
Workspace add_workspace(Model_builder& b, int plane) {
  Element head;
  head.type = 0;
  head.subtype = 0;
  head.chain = Chain::none;
  Workspace w;
  w.head = b.add_element(head);
  // The workspace's second, empty group leads back to the first (word 11),
  // which ends the element walk of the workspace.
  const int tail = b.add_element(head);
  b.element(tail).next = tail;
  b.element(tail).links = {Link{0x7A, w.head}, Link{0x7A, w.head}};
  b.element(w.head).links = {Link{0x7A, tail}, Link{0x7A, tail}};
  Element p;
  p.type = 83;
  p.subtype = 128;
  p.number = plane;
  add_to_workspace(b, w, p);
  return w;
}

int add_to_workspace(Model_builder& b, Workspace& w, Element e) {
  e.chain = Chain::none;
  const int h = b.add_element(e);
  w.members.push_back(h);
  int prev = w.head;
  // Relinks from the head through the members so far, the new one last: after one draw point the
  // ring is head, plane, point, head.
  for (int m : w.members) {
    b.element(prev).next = m;
    prev = m;
  }
  b.element(prev).next = w.head;
  return h;
}

Element draw_point(double x, double y, int plane) {
  Element e;
  e.type = 80;
  e.number = plane;
  e.subs = {Sub_record{2, Payload().f64s({x, y})}};
  return e;
}

Element draw_ditto(int plane, const Workspace& w, double x, double y, double angle, double scale) {
  Element e;
  e.type = 90;
  e.number = plane;
  e.links = {Link{0, w.head}};
  e.subs = {Sub_record{2, Payload().f64s({x, y, angle, scale})}};
  return e;
}

namespace {
std::vector<unsigned char> short_real(double v, Form form) {
  if (form == Form::mvs) return ibm_short_bytes(v);
  const float f = static_cast<float>(v);
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  // An IEEE single, high byte first whatever the host's byte order: 1.0 gives 3F 80 00 00.
  return {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 8),
          static_cast<unsigned char>(u)};
}
}  // namespace

std::vector<unsigned char> text_record_bytes(const Text_record_spec& t, Form form) {
  const size_t s = t.pieces.size(), nl = t.left.size(), nr = t.right.size();
  const bool leaders = nl + nr > 0;
  const size_t h = leaders ? nl + nr : 0;
  // The layout is 40 fixed bytes, 8 per leader, 8 per piece, one zero byte, then the characters.
  // With one leader and the pieces SEE and DETAIL, the leader is at 40, the line numbers are at 48
  // and 56, and the characters' part starts at 65.
  std::vector<unsigned char> r(40 + 8 * (h + s) + 1, 0);
  auto put_real = [&](size_t at, double v) {
    const std::vector<unsigned char> b = short_real(v, form);
    if (r.size() < at + 4) r.resize(at + 4, 0);
    std::copy(b.begin(), b.end(), r.begin() + static_cast<long>(at));
  };
  r[1] = static_cast<unsigned char>(s);
  r[4] = static_cast<unsigned char>(t.standard);
  r[5] = leaders ? 1 : 0;
  r[6] = static_cast<unsigned char>(nl);
  r[7] = static_cast<unsigned char>(nr);
  put_real(8, t.x);
  put_real(12, t.y);
  put_real(16, t.angle);
  r[24] = static_cast<unsigned char>(t.anchor);
  put_real(28, t.line_gap);
  put_real(32, t.box_o);
  put_real(36, t.box_d);
  size_t k = 0;
  // k runs on through both loops, so right leaders follow the left ones; a pair is an angle and, 4
  // bytes on, a length.
  for (const auto& pair : t.left) put_real(40 + 8 * k, pair[0]), put_real(44 + 8 * k, pair[1]), ++k;
  for (const auto& pair : t.right) put_real(40 + 8 * k, pair[0]), put_real(44 + 8 * k, pair[1]), ++k;
  for (size_t l = 1; l <= s; ++l) put_u32(r, 8 * (l + nl + nr) + 32, static_cast<uint32_t>(t.pieces[l - 1].line));
  r.resize(41 + 8 * (s + h));
  for (const auto& piece : t.pieces) {
    const std::vector<unsigned char> c = form == Form::mvs ? ebcdic_bytes(piece.chars)
                                                           : std::vector<unsigned char>(piece.chars.begin(), piece.chars.end());
    // The count is one byte, so a piece must not exceed 255 characters; a zero byte closes it.
    r.push_back(static_cast<unsigned char>(c.size()));
    r.insert(r.end(), c.begin(), c.end());
    r.push_back(0);
  }
  // Pads to a doubleword: SEE and DETAIL end at byte 78, so the next part starts at 80. The font
  // number goes there, or 8 bytes later when there are leaders.
  r.resize((r.size() + 7) / 8 * 8, 0);
  if (leaders) {
    const size_t at = r.size();
    r.resize(at + 8, 0);
    put_u32(r, at, 0);  // no further leader words
    r.resize(at + 8 + 8, 0);
    put_u16(r, at + 8, static_cast<unsigned>(t.font));
  } else {
    const size_t at = r.size();
    r.resize(at + 8, 0);
    put_u16(r, at, static_cast<unsigned>(t.font));
  }
  // Four reals close the record, which makes 112 bytes in the SEE and DETAIL example.
  const size_t tail = r.size();
  r.resize(tail + 16, 0);
  put_real(tail, t.spacing);
  put_real(tail + 4, t.slant);
  put_real(tail + 8, t.height);
  put_real(tail + 12, t.width);
  return r;
}

int add_text(Model_builder& b, int plane, int subtype, const Text_record_spec& t) {
  Element e;
  e.type = 99;
  e.subtype = subtype;
  e.number = plane;
  e.chain = Chain::master_group;
  e.subs = {Sub_record{2, Payload().raw(text_record_bytes(t, b.form()))}};
  return b.add_element(e);
}

int add_symbol_definition(Model_builder& b, const std::string& name, const std::vector<Symbol_part>& parts) {
  std::vector<unsigned char> records;
  for (const Symbol_part& p : parts) {
    const std::vector<unsigned char> data = p.data.encode(b.form());
    std::vector<unsigned char> h(8, 0);
    // The length in doublewords, header included: a point's two reals give 16 / 8 + 1 = 3. Part
    // data must fill whole doublewords, or the count and the start of the next part disagree.
    put_u16(h, 0, static_cast<unsigned>(data.size() / 8 + 1));
    h[2] = static_cast<unsigned char>(p.type & 0xFF);
    h[3] = static_cast<unsigned char>(p.subtype & 0xFF);
    h[5] = static_cast<unsigned char>(p.colour + 127);
    records.insert(records.end(), h.begin(), h.end());
    records.insert(records.end(), data.begin(), data.end());
  }
  Element e;
  e.type = 96;
  e.chain = Chain::none;
  e.subs = {name_sub(name), Sub_record{2, Payload().raw(records)}};
  return b.add_element(e);
}

int add_symbol(Model_builder& b, int plane, int definition, double x, double y, double angle, double scale,
               const std::vector<int>& suppressed) {
  Element e;
  e.type = 95;
  e.number = plane;
  e.chain = Chain::master_group;
  e.links = {Link{0x2A, definition}};
  e.subs = {Sub_record{2, Payload().f64s({x, y, angle, scale})}};
  // No list is written when nothing is left out; otherwise {1, 3} gives a count of 2, a zero word
  // and two 16-bit numbers, 12 bytes.
  if (!suppressed.empty()) {
    Payload list;
    list.u32(static_cast<uint32_t>(suppressed.size())).u32(0);
    for (int n : suppressed) list.u16(static_cast<unsigned>(n));
    e.subs.push_back(Sub_record{42, list});
  }
  return b.add_element(e);
}

int add_drafting_standard(Model_builder& b, const Drafting_standard& s) {
  Short_record r(b.form(), 496);
  r.byte(15, static_cast<unsigned>(s.terminator)).byte(42, static_cast<unsigned>(s.decimal));
  r.real(64, s.overshoot).real(72, s.half_angle).real(76, s.arrow).real(488, s.circle);
  for (int c = 0; c < 4; ++c) r.real(300 + 4 * c, s.heights[c]).real(316 + 4 * c, s.widths[c]);
  std::string fonts = s.fonts;
  // Cut or padded to exactly 16 characters, because the loop below reads names[0] to names[15].
  fonts.resize(16, ' ');
  const std::vector<unsigned char> names =
      b.form() == Form::mvs ? ebcdic_bytes(fonts) : std::vector<unsigned char>(fonts.begin(), fonts.end());
  for (size_t k = 0; k < 16; ++k) r.byte(80 + k, names[k]);
  Element e;
  e.type = 202;
  e.subtype = 1;
  e.chain = Chain::misc_group;
  e.subs = {Sub_record{2, Payload().raw(std::vector<unsigned char>(r.data(), r.data() + r.size()))}};
  return b.add_element(e);
}

int add_dimension(Model_builder& b, int plane, int subtype, const Short_record& record) {
  Element e;
  e.type = 91;
  e.subtype = subtype;
  e.number = plane;
  // Starts outside the chains; a caller that wants the dimension in the master group sets its
  // chain afterwards, as drafting_sample does.
  e.chain = Chain::none;
  e.subs = {Sub_record{2, Payload().raw(std::vector<unsigned char>(record.data(), record.data() + record.size()))}};
  return b.add_element(e);
}

Short_record distance_record(Form form, double x, double y, double angle) {
  Short_record r(form);
  r.byte(1, 1).byte(5, 2).byte(7, 6).byte(31, 1);
  r.real(8, x).real(12, y).real(16, angle);
  r.u16(38, 2).real(40, 5).u16(46, 1).real(48, 4);
  r.real(56, 1).real(64, 2).real(72, 3);
  // v is a byte offset: the two 8-byte slots at 40 and 48 and the three entries at 56, 64 and 72
  // put the values at 80 and 88.
  const long v = 40 + 16 + 8 + 16;
  r.real(v, 20).real(v + 8, 12);
  // e counts 4-byte words, not bytes: 4 * 24 = 96 is the first byte after the values. The
  // tolerances fill 96 to 111, and the text's length byte sits at 112.
  const long e = 2 + 8 + 10 + 4;
  r.real(4 * e, 0.5).real(4 * (e + 1), 0.5).real(4 * (e + 2), -0.25).real(4 * (e + 3), -0.25);
  r.text(4 * (e + 4), "AB");
  return r;
}

Short_record angle_record(Form form, double cx, double cy, double start, double span) {
  Short_record r(form);
  r.byte(5, 1).byte(7, 1).byte(23, 1).real(8, cx).real(12, cy).real(16, start).real(24, 10).real(40, span);
  return r;
}

Short_record radius_record(Form form, double value, double overhang, int ansi) {
  // Bytes not set below stay zero from the constructor, among them the direction at 16.
  Short_record r(form);
  r.byte(4, static_cast<unsigned>(ansi)).byte(5, 1).byte(7, 2).real(8, 2).real(12, 3).real(20, overhang);
  r.real(52, 1).real(56, value);
  return r;
}

Model_builder drafting_sample(Form form) {
  Model_builder b(form);
  // The position in the list gives the plane number: the first entry leaves plane 1 at its
  // defaults, the next two place planes 2 and 3.
  b.set_workspace_planes(plane_record_values({Plane_geometry{},
                                              Plane_geometry{{5, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                              Plane_geometry{{0, 0, 7}, {0, 1, 0}, {-1, 0, 0}}}));
  add_background_plane(b, 2);
  add_background_plane(b, 3);
  Draft one = add_draft(b, "SHEET1");
  View_spec front;
  front.name = "*FRONT";
  front.plane = 2;
  front.angle = 90;
  front.scale = 2;
  front.tx = 10;
  front.ty = 20;
  front.show = 1;
  add_view(b, one, front);
  View_spec side;
  side.name = "*SIDE";
  side.plane = 3;
  side.scale = 0.5;
  side.tx = -40;
  add_view(b, one, side);
  Draft two = add_draft(b, "SHEET2");
  View_spec other;
  other.name = "*OTHER";
  other.plane = 3;
  add_view(b, two, other);
  add_arrow(b, 2, 12, arrow_data(10, 20, 0, 5, 1));
  add_arrow(b, 5, 11, arrow_data(0, 0, 0, 1, 1));
  add_area(b, 3, area_data({{{0, 0}, {4, 0}, {0, 3}}}, 41));
  add_grid(b, 92, 3, grid_data(0, 0, 0, 1.5707963267948966, 10, 10, 1, 1, 1, 1));
  Text_record_spec note;
  note.pieces = {{1, "SEE"}, {2, "DETAIL"}};
  note.x = 30;
  note.y = 40;
  note.left = {{0, 6}};  // values both number forms hold exactly
  add_text(b, 2, 0, note);
  add_drafting_standard(b, Drafting_standard{});
  const int dim = add_dimension(b, 2, 17, distance_record(form, 4, 8));
  b.element(dim).chain = Chain::master_group;
  const int angle = add_dimension(b, 2, 64, angle_record(form, 4, 8, 0, 1.5));
  b.element(angle).chain = Chain::master_group;
  const int radius = add_dimension(b, 2, 85, radius_record(form, 8, 5));
  b.element(radius).chain = Chain::master_group;
  b.add_point(1, 2, 3);
  // Draw geometry: a point on plane 2 and one on plane 5, which has no view.
  add_background_plane(b, 5);
  for (int plane : {2, 5}) {
    Element p = draw_point(2, 3, plane);
    p.chain = Chain::master_group;
    b.add_element(p);
  }
  // A draw ditto on plane 3 of workspace W1, which holds a point and a ditto
  // of W2, which holds a point.
  Workspace w2 = add_workspace(b, 8);
  add_to_workspace(b, w2, draw_point(1, 0, 8));
  Workspace w1 = add_workspace(b, 7);
  add_to_workspace(b, w1, draw_point(0.5, 0.25, 7));
  add_to_workspace(b, w1, draw_ditto(7, w2, 1, 0, 3.14159265358979323846 / 6, 1.5));
  Element outer = draw_ditto(3, w1, 10, 0, 3.14159265358979323846 / 2, 2);
  outer.chain = Chain::master_group;
  b.add_element(outer);
  // A symbol of one draw point on plane 2.
  const int mark = add_symbol_definition(b, "MARK", {{80, 0, 0, Payload().f64s({1, 0})}});
  add_symbol(b, 2, mark, 4, 4, 0, 1);
  return b;
}

Model_builder two_drafts(Form form, bool listed_twice) {
  Model_builder b(form);
  Draft first = add_draft(b, "SHEET1");
  View_spec v;
  v.name = "*V1";
  add_view(b, first, v);
  Draft second = add_draft(b, "SHEET2");
  v.name = "*V2";
  add_view(b, second, v);
  if (listed_twice) {
    Element again;
    again.type = 0;
    again.subtype = 161;
    again.chain = Chain::none;
    // The entry gets no record of its own and borrows SHEET1's through the data pointer, so one
    // header is listed under two handles.
    again.record = false;
    again.data_pointer_override = b.data_pointer(first.handle);
    // A walk from this entry joins SHEET1's ring at its view, whose next leads to SHEET1's own
    // header and not back here.
    again.next = first.views[0];
    b.add_element(again);
  }
  return b;
}

}  // namespace c4test
