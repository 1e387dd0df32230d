// Drafting symbols: cross-hatchings written as one symbol (definition and
// instance records field by field, the style of hatch lines, a hatch with
// nothing to place), and the symbols of entities sharing a symbol name
// ("draw_nfigs") read back as the exploded lines and arcs of one symbol.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/numbers.h"
#include "catia4/write/records/colours.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/drafting/dimension_elements.h"
#include "catia4/write/drafting/symbol_elements.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/run_state.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

class Symbol_records_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Catia4_write_test::SetUp();
    const std::string path = temp_path("symbols.model");
    ASSERT_TRUE(c4w::open_empty_model(path, "SYMBOLS", GetParam()));
  }
  std::vector<unsigned char> bytes(int stream, int position, int units) {
    std::vector<uint32_t> w(2 * static_cast<std::size_t>(units));
    EXPECT_EQ(read_model_words(stream, 2 * position - 1, static_cast<int>(w.size()), w.data()), 0);
    std::vector<unsigned char> out;
    for (uint32_t v : w)
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (24 - 8 * i)));
    return out;
  }
  std::vector<unsigned char> entry(int position) {
    const std::vector<unsigned char> head = bytes(STREAM_ENTRY, position, 1);
    return bytes(STREAM_ENTRY, position, head[0] << 8 | head[1]);
  }
  std::vector<unsigned char> record(int position) {
    const std::vector<unsigned char> head = bytes(STREAM_DATA, position, 1);
    return bytes(STREAM_DATA, position, static_cast<int>(be32(head.data() + 4)));
  }
  static uint32_t be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  }
  // The content of the sub-record of a kind, empty when none.
  static std::vector<unsigned char> sub(const std::vector<unsigned char>& r, unsigned kind) {
    for (std::size_t at = 16; at + 8 <= r.size();) {
      const std::size_t units = be32(r.data() + at + 4);
      if (units == 0) break;
      if ((r[at + 2] << 8 | r[at + 3]) == static_cast<int>(kind))
        return std::vector<unsigned char>(r.begin() + static_cast<long>(at) + 8,
                                          r.begin() + static_cast<long>(at + 8 * units));
      at += 8 * units;
    }
    return {};
  }
  double real(const unsigned char* p) const { return GetParam() ? ibm_to_ieee_double(p) : ieee(p); }
  static double ieee(const unsigned char* p) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | p[i];
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return d;
  }
};

// An X_HATCH of the boundary lines (one polygon) and hatch lines.
X_HATCH* hatch_of(const std::vector<std::array<double, 4>>& boundary, const std::vector<std::array<double, 4>>& lines,
                  int density) {
  X_HATCH* h = create_xhatch(0);
  for (const auto& l : boundary) {
    const double p[6] = {l[0], l[1], l[2], l[3], 0, 0};
    dr_cat_dim_grapics(10, 0.0, 0, 1, 1, p, h->ngraphics, h->graphics);
    h->graphics[h->ngraphics - 1]->line_density = density;
  }
  h->nlines = static_cast<int>(lines.size());
  h->lines = static_cast<Gco_line2d**>(gco_calloc(lines.size() + 1, sizeof(Gco_line2d*)));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    h->lines[k] = static_cast<Gco_line2d*>(gco_calloc(1, sizeof(Gco_line2d)));
    *h->lines[k] = Gco_line2d{{lines[k][0], lines[k][1]}, {lines[k][2], lines[k][3]}};
  }
  return h;
}

// A hatch of a triangle and two hatch lines: the definition (type 94, its
// geometry of five line items in sub-record kind 49, centre and radius in
// kind 43, chained into list 5) and the instance in the view (type 95,
// linked to the definition); the hatch lines solid, in the thickness of
// the last boundary item.
TEST_P(Symbol_records_test, AHatchIsADefinitionOfItsLinesAndOneInstance) {
  Test_block b;
  const int id = b.add(GCO_X_HATCH,
                       hatch_of({{0, 0, 4, 0}, {4, 0, 0, 3}, {0, 3, 0, 0}}, {{0, 1, 2, 1}, {0, 2, 1, 2}}, 3),
                       Slot_spec{9, 'd'});
  Catia4_writer_state& s = writer_state();
  s.current_view_number = 3;
  const int first = s.entry_position, lists5 = static_cast<int>(s.lists[5].end);
  ASSERT_EQ(wr_symbol_xhatch_catia(*b.block(), id, 1.0), 0);
  const std::vector<unsigned char> def = entry(first);
  EXPECT_EQ(def[4], 94);
  EXPECT_EQ(def[6] << 8 | def[7], 1);
  EXPECT_EQ(def[10], 9);
  EXPECT_EQ(def[34] << 8 | def[35], 1);
  EXPECT_NE(static_cast<int>(s.lists[5].end), lists5);
  const int definition = static_cast<int>(be32(def.data() + 20));
  EXPECT_EQ(b[id].tg_id, definition);
  const std::vector<unsigned char> r = record(definition);
  const std::vector<unsigned char> items = sub(r, 49);
  ASSERT_EQ(items.size(), 5u * 48);
  for (std::size_t k = 0; k < 5; ++k) {
    const unsigned char* item = items.data() + 48 * k;
    EXPECT_EQ(item[0] << 8 | item[1], 6) << k;
    EXPECT_EQ(item[2], 81) << k;
    EXPECT_EQ(item[4], 9) << k;
    EXPECT_EQ(item[5], 128) << k;
    // Density 3 (thin): thickness index 1; every line solid.
    EXPECT_EQ(item[6], 1) << k;
    EXPECT_EQ(item[7], 0) << k;
  }
  // The third hatch line item: y = 1 from x = 0 to 2: normal (0, 1), 1 from
  // the view origin, from 0 to 2.
  const unsigned char* line = items.data() + 48 * 3 + 8;
  EXPECT_NEAR(real(line), 0, 1e-12);
  EXPECT_NEAR(real(line + 8), 1, 1e-12);
  EXPECT_NEAR(real(line + 16), 1, 1e-12);
  EXPECT_NEAR(real(line + 24), 0, 1e-12);
  EXPECT_NEAR(real(line + 32), 2, 1e-12);
  // The centre: the mean of the five middles; the radius reaches every end.
  const std::vector<unsigned char> frame = sub(r, 43);
  ASSERT_EQ(frame.size(), 16u);
  const double cx = (2 + 2 + 0 + 1 + 0.5) / 5, cy = (0 + 1.5 + 1.5 + 1 + 2) / 5;
  const double x = GetParam() ? ibm_to_ieee_double(std::vector<unsigned char>{frame[0], frame[1], frame[2], frame[3], 0, 0, 0, 0}.data())
                              : static_cast<double>([&] {
                                  uint32_t bits = be32(frame.data());
                                  float f = 0;
                                  std::memcpy(&f, &bits, 4);
                                  return f;
                                }());
  EXPECT_NEAR(x, cx, 1e-5);
  double radius = 0;
  for (const auto& p : std::vector<std::array<double, 2>>{{0, 0}, {4, 0}, {0, 3}, {2, 1}, {1, 2}})
    radius = std::fmax(radius, std::hypot(p[0] - cx, p[1] - cy));
  EXPECT_NEAR(real(frame.data() + 8), radius, 1e-12);
  EXPECT_EQ(sub(r, 56), std::vector<unsigned char>(48, GetParam() ? 0x40 : 0x20));
  // The instance: in the current view, linked to the definition.
  const std::vector<unsigned char> instance = entry(first + 5);
  EXPECT_EQ(instance[4], 95);
  EXPECT_EQ(instance[6] << 8 | instance[7], 3);
  EXPECT_EQ(be32(instance.data() + 40), static_cast<uint32_t>(first));
  const std::vector<unsigned char> placement = sub(record(static_cast<int>(be32(instance.data() + 20))), 2);
  ASSERT_EQ(placement.size(), 64u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(real(placement.data() + 8 * k), k == 3 ? 1.0 : 0.0) << k;
}

// Hatch lines without boundary items: thickness index 2, colour code 128;
// a hatch with nothing to place writes no symbol and says so.
TEST_P(Symbol_records_test, HatchLinesAloneAndEmptyHatches) {
  Test_block b;
  const int lines = b.add(GCO_X_HATCH, hatch_of({}, {{0, 0, 5, 0}}, 1), Slot_spec{0, 'd'});
  const int empty = b.add(GCO_X_HATCH, hatch_of({}, {}, 1), Slot_spec{0, 'd'});
  Catia4_writer_state& s = writer_state();
  const int first = s.entry_position;
  ASSERT_EQ(wr_symbol_xhatch_catia(*b.block(), lines, 1.0), 0);
  const std::vector<unsigned char> items = sub(record(static_cast<int>(be32(entry(first).data() + 20))), 49);
  ASSERT_EQ(items.size(), 48u);
  EXPECT_EQ(items[5], 128);
  EXPECT_EQ(items[6], 2);
  const int counter = s.counters.symbols, next = s.entry_position;
  EXPECT_EQ(wr_symbol_xhatch_catia(*b.block(), empty, 1.0), 100);
  EXPECT_EQ(s.entry_position, next);
  EXPECT_EQ(s.counters.symbols, counter);
}

// The items of a list: (type, subtype, byte offset of the item).
std::vector<std::array<int, 3>> items_of(const Symbol_list& list) {
  std::vector<std::array<int, 3>> out;
  for (std::size_t at = 0; at + 8 <= list.size();) {
    const int units = list[at] << 8 | list[at + 1];
    if (units < 1) break;
    out.push_back({list[at + 2], list[at + 3], static_cast<int>(at)});
    at += 8 * static_cast<std::size_t>(units);
  }
  return out;
}

DIMENSION2* symbol_dimension(int type, int sub_type, Gco_xy at, double angle, double length, double diam) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 1;
  auto* t = static_cast<Gco_dim2_term_symbol*>(gco_calloc(1, sizeof(Gco_dim2_term_symbol)));
  t->type = type;
  t->sub_type = sub_type;
  t->position = at;
  t->angle = angle;
  t->length = length;
  t->diam = diam;
  t->visible = 'y';
  t->line_font = 1;
  t->line_density = 1;
  d->term_symbols = static_cast<Gco_dim2_term_symbol**>(gco_calloc(1, sizeof(Gco_dim2_term_symbol*)));
  d->term_symbols[0] = t;
  d->nsymbols = 1;
  return d;
}

// Terminator symbols in a symbol: a closed arrow as an arrow item from its
// tail, sized to read back with its length (a symbol's items read back at
// the symbol's own scale, so the view's does not enter); a filled dot as five circles added to the
// dimension and drawn as arcs; an X as two diagonal lines.
TEST_P(Symbol_records_test, TerminatorSymbolsBecomeArrowArcAndLineItems) {
  Test_block b;
  const int arrow = b.add(GCO_DIMENSION2, symbol_dimension(1, 2, {0, 0}, 90, 3, 1), Slot_spec{0, 'd'});
  const int dot = b.add(GCO_DIMENSION2, symbol_dimension(3, 3, {2, 2}, 0, 3, 1), Slot_spec{0, 'd'});
  const int x = b.add(GCO_DIMENSION2, symbol_dimension(6, 0, {1, 1}, 0, 3, 1), Slot_spec{0, 'd'});
  double cx = 0, cy = 0, r = 0;
  Symbol_list list;
  ASSERT_EQ(dim_to_symbol_geometry(*b.block(), arrow, 2.0, cx, cy, r, list), 0);
  auto items = items_of(list);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0][0], 100);
  EXPECT_EQ(items[0][1], 11);
  const unsigned char* v = list.data() + items[0][2] + 8;
  EXPECT_NEAR(real(v), 0, 1e-12);
  EXPECT_NEAR(real(v + 8), 3, 1e-12);
  EXPECT_NEAR(real(v + 16), 3 * 3.141592653589793 / 2, 1e-12);
  EXPECT_NEAR(real(v + 24), 3, 1e-12);
  EXPECT_NEAR(real(v + 32), 3 / kArrowHeadLength, 1e-12);
  list.clear();
  ASSERT_EQ(dim_to_symbol_geometry(*b.block(), dot, 1.0, cx, cy, r, list), 0);
  const DIMENSION2& d = *static_cast<const DIMENSION2*>(b[dot].entity);
  ASSERT_EQ(d.ngraphics, 5);
  EXPECT_EQ(d.graphics[5], nullptr);
  items = items_of(list);
  ASSERT_EQ(items.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(items[k][0], 82);
    EXPECT_NEAR(real(list.data() + items[k][2] + 8 + 16), 0.5 - 0.1 * static_cast<double>(k), 1e-12) << k;
  }
  EXPECT_NEAR(cx, 2, 1e-12);
  EXPECT_NEAR(r, 0.5, 1e-12);
  const DIMENSION2& e = *static_cast<const DIMENSION2*>(b[x].entity);
  list.clear();
  ASSERT_EQ(dim_to_symbol_geometry(*b.block(), x, 1.0, cx, cy, r, list), 0);
  ASSERT_EQ(e.ngraphics, 2);
  const Gco_line2d& a = e.graphics[0]->dim_graphics.dim_line;
  const Gco_line2d& c = e.graphics[1]->dim_graphics.dim_line;
  EXPECT_EQ((std::array<double, 4>{a.start.x, a.start.y, a.end.x, a.end.y}), (std::array<double, 4>{0, 0, 2, 2}));
  EXPECT_EQ((std::array<double, 4>{c.start.x, c.start.y, c.end.x, c.end.y}), (std::array<double, 4>{2, 0, 0, 2}));
  EXPECT_EQ(items_of(list).size(), 2u);
}

// Texts in a symbol: a text item (type 98, subtype 1) with the table of its
// six blocks and the font number and factors in its characters block (the
// text's own sizes, sheet sizes, in a view of scale 2 too); two sub-texts
// of one line and font joined by a blank, unless VX_DONT_CONCAT_STXT is
// set.  A dimension of nothing gives no symbol.
TEST_P(Symbol_records_test, TextsBecomeTextItemsJoinedOnTheirLine) {
  Test_block b;
  for (bool apart : {false, true}) {
    SCOPED_TRACE(apart);
    Scoped_env env;
    env.assign("VX_DONT_CONCAT_STXT", apart ? "1" : nullptr);
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = 9;
    Dim2_style style;
    style.colour = 3;
    style.font_name = "DSUS";
    style.height = 3.5;
    style.width = 2.375;
    add_dim2_text(d, dim2_text_of(9, {dim2_stxt_of("12", 1, style), dim2_stxt_of("34", 1, style)}, Gco_xyz{5, 6, 0}));
    const int id = b.add(GCO_DIMENSION2, d, Slot_spec{0, 'd'});
    double cx = 0, cy = 0, r = 0;
    Symbol_list list;
    ASSERT_EQ(dim_to_symbol_geometry(*b.block(), id, 2.0, cx, cy, r, list), 0);
    const auto items = items_of(list);
    ASSERT_EQ(items.size(), apart ? 2u : 1u);
    const unsigned char* item = list.data() + items[0][2];
    EXPECT_EQ(item[2], 98);
    EXPECT_EQ(item[3], 1);
    EXPECT_EQ(item[5], 130);
    EXPECT_EQ(item[6], 2);
    // The table: 160 right behind it, 163 and 167 empty; block 165 at the
    // position the table gives.
    const uint32_t first = be32(item + 8), p165 = be32(item + 8 + 8 * 5), l163 = be32(item + 8 + 8 * 3 + 4);
    EXPECT_EQ(first, static_cast<uint32_t>(items[0][2] + 8) / 8 + 8);
    EXPECT_EQ(l163, 0u);
    const unsigned char* chars = list.data() + 8 * p165;
    const int n = chars[24] << 8 | chars[25];
    std::string text(reinterpret_cast<const char*>(chars + 44), static_cast<std::size_t>(n));
    if (GetParam())
      ebcdic_ascii_convert(reinterpret_cast<unsigned char*>(text.data()), n, EBCDIC_TO_ASCII);
    EXPECT_EQ(text, apart ? "12" : "12 34");
    EXPECT_EQ(chars[27], 1);
    if (!GetParam()) {
      float h = 0, w = 0;
      const uint32_t hb = be32(chars + 16), wb = be32(chars + 20);
      std::memcpy(&h, &hb, 4);
      std::memcpy(&w, &wb, 4);
      EXPECT_FLOAT_EQ(h, 1.0f);
      EXPECT_FLOAT_EQ(w, 1.0f);
    }
  }
  const int empty = b.add(GCO_DIMENSION2, create_dimension2(0), Slot_spec{0, 'd'});
  const int next = writer_state().entry_position;
  EXPECT_EQ(wr_symbol_dimension_catia(*b.block(), empty, 1.0), 100);
  EXPECT_EQ(writer_state().entry_position, next);
}

INSTANTIATE_TEST_SUITE_P(Forms, Symbol_records_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "mvs" : "aix"; });

class Nfig_symbols_test : public Catia4_write_test {
 protected:
  void TearDown() override {
    free_gco_block(&read_);
    Catia4_write_test::TearDown();
  }
  GCO_block_struct read_{nullptr, 0, 0, 1};
};

int add_drawing(Test_block& b, int number, int he_id) {
  uint16_t all[16];
  for (uint16_t& w : all) w = 0xFFFF;
  DRAWING* d = create_drawing(1000, "SHEET", number, 1.0, 0.0, 0.0, 420.0, 297.0, 1.0, 0, nullptr, 256, all, 256,
                              all, 0, 0);
  Slot_spec spec;
  spec.he_id = he_id;
  return b.add(GCO_DRAWING, d, spec);
}

int in_symbol(Test_block& b, int id, int drawing, const char* name) {
  b[id].header->realm = 'd';
  b[id].header->realm_id = drawing;
  if (name) add_gco_text_attribute(b.slots(), id, 11001, "DSYM", name);
  return id;
}

std::string dsym_of(const HEntity_definition& s) {
  if (!s.attributes) return "";
  for (int i = 0; i < s.attributes->count; ++i)
    if (s.attributes->items[i].code == 11001 && s.attributes->items[i].values && s.attributes->items[i].values[0].t)
      return s.attributes->items[i].values[0].t;
  return "";
}

// Three lines, an arc and a dimension's arrow of one symbol name in one
// drawing become one symbol, read back as its exploded lines, arc and
// arrow at their places; a line
// of another name, and one of that name in another drawing, are not
// gathered into it.
TEST_F(Nfig_symbols_test, EntitiesOfOneNameBecomeOneSymbol) {
  Test_block b(16);
  c4w::add_design(b);
  c4w::add_point(b, {1, 2, 3});
  add_drawing(b, 5, 70);
  add_drawing(b, 6, 71);
  std::vector<int> members;
  for (const auto& l : std::vector<std::array<double, 4>>{{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 0, 5}})
    members.push_back(in_symbol(b, c4w::add_line(b, {l[0], l[1], 0}, {l[2], l[3], 0}), 5, "BOLT"));
  members.push_back(
      in_symbol(b, c4w::add_conic(b, 'a', {0, 2.5, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2.5, 2.5, 1.5707963267948966,
                                  4.71238898038469),
                5, "BOLT"));
  const int dimension = in_symbol(b, b.add(GCO_DIMENSION2, symbol_dimension(1, 2, {0, 0}, 0, 3, 1)), 5, "BOLT");
  const int other = in_symbol(b, c4w::add_line(b, {20, 0, 0}, {30, 0, 0}), 5, "NUT");
  const int elsewhere = in_symbol(b, c4w::add_line(b, {40, 0, 0}, {50, 0, 0}), 6, "BOLT");
  std::vector<std::vector<double>> samples;
  for (int id : members) samples.push_back(c4rt::entity_samples(b[id]));
  c4rt::Options options;
  options.drafts = true;
  run_settings.catia4_writer.draw_nfigs = 1;
  GCO_block_struct& read = read_;
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("nfig.model"), options, read), 0);
  run_settings.catia4_writer.draw_nfigs = 0;
  // The members are consumed by the symbol.
  for (int id : members) EXPECT_LT(b[id].he_id, 0) << id;
  EXPECT_LT(b[dimension].he_id, 0);
  std::vector<const HEntity_definition*> first, second, nut, arrows;
  for (int i = 0; i < read.num_ents; ++i) {
    const HEntity_definition& s = read.gco_data[i];
    if (!s.header || !s.entity) continue;
    const std::string name = dsym_of(s);
    if (name == "SYM1" && s.header->entity_type == GCO_DIMENSION2) arrows.push_back(&s);
    else if (name == "SYM1") first.push_back(&s);
    if (name == "SYM2") second.push_back(&s);
    if (name == "NUT" || name == "SYM3") nut.push_back(&s);
  }
  // Three lines and the arc, in their order; the symbol of the other name
  // and the other drawing's each of one line.
  ASSERT_EQ(first.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(first[k]->header->entity_type, k < 3 ? GCO_STRING : GCO_CONIC) << k;
    // Lines and arcs of a symbol keep their place, not always their sense.
    const std::vector<double> got = c4rt::entity_samples(*first[k]);
    const std::vector<double>& want = samples[k];
    ASSERT_EQ(got.size(), want.size()) << k;
    bool same = true, reversed = true;
    for (std::size_t i = 0; i < got.size(); ++i) {
      same = same && std::fabs(got[i] - want[i]) < 1e-6;
      reversed = reversed && std::fabs(got[i] - want[got.size() - 3 * (i / 3 + 1) + i % 3]) < 1e-6;
    }
    EXPECT_TRUE(same || reversed) << k;
  }
  // The dimension's arrow, pointing at its place.
  ASSERT_EQ(arrows.size(), 1u);
  const DIMENSION2& arrow = *static_cast<const DIMENSION2*>(arrows[0]->entity);
  ASSERT_EQ(arrow.nsymbols, 1);
  EXPECT_NEAR(arrow.term_symbols[0]->position.x, 0, 1e-9);
  EXPECT_NEAR(arrow.term_symbols[0]->position.y, 0, 1e-9);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_EQ(nut.size(), 1u);
  EXPECT_LT(b[other].he_id, 0);
  EXPECT_LT(b[elsewhere].he_id, 0);
}

}  // namespace
