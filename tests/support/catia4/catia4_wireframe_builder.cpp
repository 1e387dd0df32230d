#include "tests/support/catia4/catia4_wireframe_builder.h"

namespace c4test {

namespace {
std::string padded(const std::string& id) {
  std::string s = id;
  s.resize(std::max<size_t>(8, (s.size() + 7) / 8 * 8), ' ');
  return s;
}
Sub_record name_sub(const std::string& id) { return Sub_record{1, Payload().text(padded(id))}; }
}  // namespace

int add_named_line(Model_builder& b, const Vec3& a, const Vec3& e, const std::string& id) {
  const int h = b.add_line({0.0, 1.0, e[0] - a[0], e[1] - a[1], e[2] - a[2], a[0], a[1], a[2]});
  b.element(h).subs[0] = name_sub(id);
  return h;
}

int add_writer_conic(Model_builder& b, const Vec3& o, const Vec3& x, const Vec3& y,
                     const std::array<double, 7>& values, const std::string& id) {
  return b.add_conic({o[0], x[0], y[0], o[1], x[1], y[1], o[2], x[2], y[2]},
                     std::vector<double>(values.begin(), values.end()), id);
}

int add_plane(Model_builder& b, const Vec3& o, const Vec3& u, const Vec3& v, const std::string& id) {
  Element e;
  e.type = 4;
  e.subtype = 1;
  e.subs = {name_sub(id), Sub_record{2, Payload().f64s({o[0], u[0], v[0], o[1], u[1], v[1], o[2], u[2], v[2]})}};
  return b.add_element(e);
}

int add_axis(Model_builder& b, const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& o, const std::string& id) {
  Element e;
  e.type = 8;
  e.subtype = 1;
  e.subs = {name_sub(id), Sub_record{2, Payload().f64s({x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2], o[0],
                                                        o[1], o[2]})}};
  return b.add_element(e);
}

int add_text_point(Model_builder& b, const Vec3& at, const std::string& text, int angle,
                   const Text_attributes* a, bool identifier_block, const std::string& id) {
  const int h = b.add_point(at[0], at[1], at[2], id);
  Element& e = b.element(h);
  const size_t l = text.size();
  const size_t padded_text = (l + 7) / 8 * 8;
  const unsigned units = static_cast<unsigned>(5 + padded_text / 8 + (a ? 8 : 0));
  Payload p;
  p.u16(1).u16(units).u8(0x67).u8(0).u8(2).u8(16).f64s({at[0], at[1], at[2]});
  p.u32(static_cast<uint32_t>(l)).u16(0).u16(static_cast<unsigned>(angle) & 0xFFFF).text(text).zeros(padded_text - l);
  if (a) {
    std::string font = a->font;
    font.resize(8, ' ');
    p.u8(0).u8(a->colour > 0 ? a->colour - 1 : 0).u8(a->size - 1).u8(a->thickness - 1);
    p.u8((a->colour > 0 ? 0 : 0x80) | (a->centred ? 1 : 0)).u8(0).u8((a->fixed ? 1 : 0) | (a->shown ? 2 : 0));
    p.u8(a->italic ? 1 : 0).text(font);
    p.f64s({a->base[0], a->base[1], a->base[2], a->up[0], a->up[1], a->up[2]});
  }
  if (identifier_block)
    e.subs.push_back(Sub_record{4, Payload().u16(1).u16(5).u8(0x67).u8(0).u8(2).u8(0x10).f64s({at[0], at[1], at[2]}).zeros(8)});
  e.subs.push_back(Sub_record{4, p});
  return h;
}

void set_display(Model_builder& b, int handle, int layer, bool shown, int colour) {
  Element& e = b.element(handle);
  e.layer = layer;
  e.attributes = 0x01 + (shown ? 0x44 : 0) + 0x22 + (colour > 0 ? 0x80 : 0);
  e.colour = colour > 0 ? colour - 1 : 0;
}

Model_builder wireframe_sample(Form form) {
  Model_builder b(form, "WIREFRAME SAMPLE");
  const int p1 = b.add_point(0, 0, 0, "ORIGIN");
  const int p2 = b.add_point(100, 50, 25, "CORNER");
  set_display(b, p2, 5, true, 22);
  const int hidden = b.add_point(10, 10, 10, "HIDDEN");
  set_display(b, hidden, 0, false, 0);
  add_named_line(b, {0, 0, 0}, {100, 0, 0}, "EDGE X");
  const int l2 = add_named_line(b, {0, 0, 0}, {0, 100, 50}, "EDGE YZ");
  set_display(b, l2, 12, true, 3);
  const double pi = 3.14159265358979323846;
  const int c1 = add_writer_conic(b, {50, 50, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0, 20, 0, 0, 2 * pi}, "HOLE");
  set_display(b, c1, 0, true, 4);
  add_writer_conic(b, {0, 0, 30}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0, 15, 0, 0.25 * pi, 1.5 * pi}, "ARC");
  add_writer_conic(b, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0.6, 0, 0, 40, 0.5, 0, pi}, "ELLIPSE");
  (void)p1;
  add_plane(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, "GROUND");
  add_axis(b, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30}, "FIXTURE");
  add_text_point(b, {0, -20, 0}, "WIREFRAME SAMPLE", 0, nullptr, false, "TITLE");
  return b;
}

}  // namespace c4test
