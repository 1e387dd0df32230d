#include "tests/support/catia4/catia4_annotation_builder.h"

#include <algorithm>
#include <stdexcept>

namespace c4test {

Fields& Fields::u8(long at, unsigned v) {
  fields_[at] = Field{Field::b8, 0, v & 0xFF, {}};
  return *this;
}
Fields& Fields::u16(long at, unsigned v) {
  fields_[at] = Field{Field::b16, 0, v & 0xFFFF, {}};
  return *this;
}
Fields& Fields::f32(long at, double v) {
  fields_[at] = Field{Field::r32, v, 0, {}};
  return *this;
}
Fields& Fields::f64(long at, double v) {
  fields_[at] = Field{Field::r64, v, 0, {}};
  return *this;
}
Fields& Fields::raw(long at, const std::vector<unsigned char>& bytes) {
  fields_[at] = Field{Field::bytes, 0, 0, bytes};
  return *this;
}
Fields& Fields::size(long n) {
  size_ = std::max(size_, n);
  return *this;
}

Payload Fields::payload() const {
  Payload p;
  long at = 0;
  for (const auto& [offset, f] : fields_) {
    if (offset < at) throw std::logic_error("overlapping sub-record fields");
    p.zeros(static_cast<size_t>(offset - at));
    switch (f.kind) {
      case Field::b8: p.u8(f.u); at = offset + 1; break;
      case Field::b16: p.u16(f.u); at = offset + 2; break;
      case Field::r32: p.f32(f.value); at = offset + 4; break;
      case Field::r64: p.f64(f.value); at = offset + 8; break;
      case Field::bytes: p.raw(f.raw); at = offset + static_cast<long>(f.raw.size()); break;
    }
  }
  if (size_ > at) p.zeros(static_cast<size_t>(size_ - at));
  return p;
}

namespace {
template <typename T>
void set_at(std::vector<T>& v, int k, T value) {
  if (k < 0) throw std::logic_error("negative area index");
  if (static_cast<size_t>(k) >= v.size()) v.resize(static_cast<size_t>(k) + 1, T{});
  v[static_cast<size_t>(k)] = value;
}
}  // namespace

Areas161& Areas161::d(int k, double v) {
  set_at(D, k, v);
  return *this;
}
Areas161& Areas161::s(int k, double v) {
  set_at(S, k, v);
  return *this;
}
Areas161& Areas161::w(int k, int v) {
  set_at(W, k, v);
  return *this;
}
Areas161& Areas161::b(int k, int v) {
  set_at(B, k, v);
  return *this;
}

Payload header_payload(const Header160& h) {
  return Fields()
      .u8(1, static_cast<unsigned>(h.standard))
      .u8(4, static_cast<unsigned>(h.kind))
      .u8(5, static_cast<unsigned>(h.subkind))
      .u8(19, static_cast<unsigned>(h.link))
      .f64(24, h.angle)
      .f64(32, h.x)
      .f64(40, h.y)
      .payload();
}

Payload areas_payload(const Areas161& a) {
  // The D area holds w0 + w1 doubles; W0 takes what W1 does not.
  const int doubles = std::max<int>(static_cast<int>(a.D.size()), a.w0 + a.w1);
  const int w0 = doubles - a.w1;
  Payload p;
  p.u16(static_cast<unsigned>(w0)).u16(static_cast<unsigned>(a.w1)).u16(static_cast<unsigned>(a.S.size())).u16(0);
  p.u16(static_cast<unsigned>(a.W.size())).u16(0).u16(0).u16(0);
  for (int k = 0; k < doubles; ++k) p.f64(static_cast<size_t>(k) < a.D.size() ? a.D[static_cast<size_t>(k)] : 0.0);
  for (double s : a.S) p.f32(s);
  for (int w : a.W) p.u16(static_cast<unsigned>(w) & 0xFFFF);
  for (int b : a.B) p.u8(static_cast<unsigned>(b) & 0xFF);
  return p;
}

Payload values_payload(const Values164& v) {
  Fields f;
  const unsigned count = v.count_override >= 0 ? static_cast<unsigned>(v.count_override) : v.values.size();
  const unsigned tols = v.tolerance_override >= 0 ? static_cast<unsigned>(v.tolerance_override) : v.tolerances.size();
  f.u8(1, static_cast<unsigned>(v.projection)).u8(3, count).u8(5, tols);
  const long block = !v.values.empty() && v.values[0].text_code == 48 ? 40 : 32;
  long at = 8;
  for (const Value_block& b : v.values) {
    f.f64(at, b.value).f64(at + 8, b.precision).f32(at + 16, b.height);
    f.u16(at + 20, static_cast<unsigned>(b.format)).u16(at + 22, static_cast<unsigned>(b.text_code));
    f.u8(at + 25, static_cast<unsigned>(b.precision_type)).u8(at + 26, static_cast<unsigned>(b.refinement));
    at += block;
  }
  f.size(at);
  for (const Tolerance_entry& t : v.tolerances) {
    f.u16(at + 2, static_cast<unsigned>(t.value_number)).u8(at + 4, static_cast<unsigned>(t.kind)).f64(at + 8, t.value);
    at += 16;
  }
  f.size(at);
  return f.payload();
}

Payload texts_payload(const Texts165& t) {
  Fields f;
  const unsigned count = t.count_override >= 0 ? static_cast<unsigned>(t.count_override) : t.items.size();
  f.u16(2, count).f32(8, t.size);
  long s = 16;
  for (const Text_spec& item : t.items) {
    const long n = static_cast<long>(item.chars.size());
    f.f32(s, item.factor).u16(s + 8, static_cast<unsigned>(n)).u16(s + 10, static_cast<unsigned>(item.graphism));
    f.u8(s + 12, static_cast<unsigned>(item.role)).u8(s + 15, static_cast<unsigned>(item.group));
    if (n > 0) f.raw(s + 28, std::vector<unsigned char>(item.chars.begin(), item.chars.end()));
    s += 28 + 4 * ((n + 3) / 4);
    // An item of another group than the first carries 8 bytes more.
    if (item.group != t.items.front().group) s += 8;
    f.size(s);
  }
  f.size(s);
  return f.payload();
}

Graphic_item graphic_item(int code, int c, int d, int f, int size) {
  Graphic_item item;
  item.code = code;
  item.c = c;
  item.d = d;
  item.f = f;
  item.size = size;
  return item;
}

Payload graphic_payload(const Graphic166& g) {
  Fields f = g.extra;
  const unsigned count = g.count_override >= 0 ? static_cast<unsigned>(g.count_override) : g.items.size();
  f.u8(3, count).u16(6, static_cast<unsigned>((g.mask_a & 31) | ((g.mask_b & 31) << 5)));
  long hw = 5;
  for (const Graphic_item& item : g.items) {
    f.u8(2 * hw, static_cast<unsigned>(item.code)).u8(2 * hw + 1, static_cast<unsigned>((item.c << 4) | item.d));
    f.u8(2 * hw + 3, static_cast<unsigned>(item.f));
    for (const auto& [k, v] : item.halves) f.u16(2 * (hw + k), static_cast<unsigned>(v));
    hw += std::max(item.size, 2);
    f.size(2 * hw);
  }
  return f.payload();
}

int add_annotation(Model_builder& b, const Annotation& a) {
  Element e;
  e.type = a.type;
  auto wanted = [&](int kind) { return std::find(a.omit.begin(), a.omit.end(), kind) == a.omit.end(); };
  if (wanted(160)) e.subs.push_back(Sub_record{160, header_payload(a.header)});
  if (wanted(161)) e.subs.push_back(Sub_record{161, areas_payload(a.areas)});
  if (wanted(163)) e.subs.push_back(Sub_record{163, Fields(a.geometry).size(8).payload()});
  if (wanted(164)) e.subs.push_back(Sub_record{164, values_payload(a.values)});
  if (wanted(165)) e.subs.push_back(Sub_record{165, texts_payload(a.texts)});
  if (wanted(166)) e.subs.push_back(Sub_record{166, graphic_payload(a.graphic)});
  if (a.with_head && wanted(167)) e.subs.push_back(Sub_record{167, Fields(a.head).size(32).payload()});
  for (int target : a.links) e.links.push_back(Link{122, target});
  return b.add_element(e);
}

Annotation framed_distance(int frame) {
  Annotation a;
  a.header.kind = 1;
  a.geometry.u8(1, 1).u8(2, 1).u8(5, 1).f64(8, 0).f64(16, 0).f64(24, 40).f64(32, 0).size(200);
  a.texts.size = 2.0;
  a.areas.d(8, 0).s(40, 0).w(12, 0).b(90, 0).b(14, 1).b(18, 3).b(5, 2);
  Value_block v;
  v.value = 25;
  a.values.values = {v};
  Graphic_item framed = graphic_item(3, 8, 0, 0, 10);
  framed.halves[7] = frame;
  a.graphic.items = {frame ? framed : graphic_item(1, 0, 0, 0, 8)};
  return a;
}

}  // namespace c4test
