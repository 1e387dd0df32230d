// Text and datum-target dimensions written as 3D text annotations through
// the entity driver, read back through the layer from the saved part: the
// annotations of each sub-text on a text's first line with the whole text,
// their anchor points in the hidden "PMIPartPoints" set, their planes,
// places, leaders and text properties; and the text filter.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/leg/entity_driver.h"
#include "catia5/write/pmi/part_annotations.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/geometry/caa_body.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

template <class T>
T* calloc_of(int n = 1) {
  return static_cast<T*>(gco_calloc(static_cast<std::size_t>(n), sizeof(T)));
}

Gco_dim2_stxt* sub_text(const std::vector<int>& codes, int line, double x, double y) {
  Gco_dim2_stxt* s = create_dimension2_stxt(0);
  s->nline = line;
  s->origin = {x, y};
  s->string->nchars = static_cast<int>(codes.size());
  s->string->gco_chars = calloc_of<int>(static_cast<int>(codes.size()));
  for (std::size_t i = 0; i < codes.size(); ++i) s->string->gco_chars[i] = codes[i];
  s->params.height = 2.5;
  s->params.width = 2.0;
  s->params.line_spacing = 1.5;
  s->params.colour = 0x808080;
  s->params.font_id = 1;
  return s;
}

std::vector<int> codes_of(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

// A text at (10, 20, 5) of a plane turned a quarter about z (its x axis
// along y, its y axis along -x), justified 'r' (horizontally 'l') and 'm'.
Gco_char_block2* text_of(std::vector<Gco_dim2_stxt*> subs, int nlines) {
  Gco_char_block2* t = create_dimension2_text(0);
  t->origin = {10, 20, 5};
  const double orient[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) t->orient[i][k] = orient[i][k];
  t->nlines = nlines;
  t->nstxt = static_cast<int>(subs.size());
  t->stxt = calloc_of<Gco_dim2_stxt*>(t->nstxt);
  for (std::size_t i = 0; i < subs.size(); ++i) t->stxt[i] = subs[i];
  t->params.justification = 'r';
  t->params.vjustification = 'm';
  t->params.horiz_just = 'l';
  return t;
}

// A dimension of the type with the texts and, unless `graphics` is false,
// a green line from (3, 4) to (8, 9) whose terminator lies at its start.
DIMENSION2* dimension(int dim_type, std::vector<Gco_char_block2*> texts, bool graphics) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  d->ntext = static_cast<int>(texts.size());
  d->text = calloc_of<Gco_char_block2*>(d->ntext);
  for (std::size_t i = 0; i < texts.size(); ++i) d->text[i] = texts[i];
  if (!graphics) return d;
  d->ngraphics = 1;
  d->graphics = calloc_of<Gco_dim_graphics*>();
  Gco_dim_graphics* g = d->graphics[0] = calloc_of<Gco_dim_graphics>();
  g->dim_graphics.dim_line = {{3, 4}, {8, 9}};
  g->colour = 0x00ff00;
  g->nsymbols = 1;
  g->term_symbols = calloc_of<int>();
  d->nsymbols = 1;
  d->term_symbols = calloc_of<Gco_dim2_term_symbol*>();
  d->term_symbols[0] = calloc_of<Gco_dim2_term_symbol>();
  d->term_symbols[0]->location = 1;
  return d;
}

class Part_annotations : public Write_part_test {
 protected:
  void TearDown() override {
    if (again_) again_->Release();
    Write_part_test::TearDown();
  }
  // The entities written through the driver, the part saved and opened
  // again: its annotations in order.
  std::vector<CATVar<CATITPSText>> write_and_read(Test_block& block, const std::vector<int>& ids) {
    Catia5_write_context c = driver_context(block, ids[0]);
    for (const int id : ids) {
      c.gco_id = c.owner_id = id;
      wr_open_bodies_and_solids_CATIA5(c);
      EXPECT_EQ(c.error_flag, 0) << id << progress_text();
    }
    created_ = c.created_count;
    const std::string path = folder_.path("pmi.CATPart");
    EXPECT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString(path.c_str())), S_OK);
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), again_), S_OK);
    std::vector<CATVar<CATITPSText>> out;
    CATVar<CATITPSDocument> tps{CATBaseUnknown_var(again_)};
    CATListValCATBaseUnknown_var sets;
    if (!tps || FAILED(tps->GetSets(sets))) return out;
    sets_ = sets.Size();
    for (int i = 1; i <= sets.Size(); ++i) {
      CATListValCATBaseUnknown_var members;
      CATVar<CATITPSSet>(sets[i])->GetTPSs(members);
      for (int k = 1; k <= members.Size(); ++k) out.emplace_back(members[k]);
    }
    return out;
  }
  // The note `note` written alone and read back in the 8-bit form: the
  // codes of its characters (empty when it is not one annotation).
  std::vector<int> codes_read_back(Test_block& block, int note) {
    const std::vector<CATVar<CATITPSText>> made = write_and_read(block, {note});
    EXPECT_EQ(made.size(), 1u);
    if (made.size() != 1) return {};
    char* bytes = nullptr;
    VXC_read_fdt_text_text(0, made[0].get(), bytes);
    EXPECT_NE(bytes, nullptr);
    if (!bytes) return {};
    const int n = static_cast<int>(std::strlen(bytes));
    std::vector<int> back(static_cast<std::size_t>(n), 0);
    VXC_read_fdt_text_symbol(0, made[0].get(), n, bytes, back.data());
    std::free(bytes);
    return back;
  }
  static std::string text(const CATVar<CATITPSText>& a) {
    CATUnicodeString t;
    a->GetText(t);
    return t.utf8();
  }
  static int leaders(const CATVar<CATITPSText>& a) {
    int n = -1;
    CATVar<CATIDrwEltWithLeader>(a)->GetNbLeader(n);
    return n;
  }
  // The anchor's vertex point.
  static std::vector<double> anchor_point(const CATVar<CATITPSText>& a) {
    CATISpecObject_var anchor;
    a->GetAnchor(anchor);
    CATVar<CATIMfGeometryAccess> access{CATBaseUnknown_var(anchor.get())};
    CATListValCATBaseUnknown_var cells;
    if (!access || access->GetBReps(cells, 1) < 1) return {};
    CATCell cell;
    CATMathPoint p;
    if (FAILED(CATVar<CATIBRepAccess>(cells[1])->GetCell(cell)) || FAILED(cell.GetPoint(p))) return {};
    return {p.GetX(), p.GetY(), p.GetZ()};
  }
  Temp_folder folder_;
  CATDocument* again_ = nullptr;
  int created_ = 0;
  int sets_ = 0;
};

void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "value " << i;
}

TEST_F(Part_annotations, each_first_line_sub_text_is_an_annotation_with_the_whole_text) {
  set_catia5_write_unit_scale(2);
  Test_block block;
  block.add(GCO_DESIGN);
  // "AB" and "C" on line 1, "D" and a tab on line 2.
  Gco_char_block2* t = text_of({sub_text(codes_of("AB"), 1, 1, 2), sub_text(codes_of("C"), 1, 5, 2),
                                sub_text({'D', 9}, 2, 1, 0)},
                               2);
  const int note = block.add(GCO_DIMENSION2, dimension(9, {t}, true));
  block.add_text(note, 1001, "DATA_TAG", "NOTE_1", 'k');
  const std::vector<CATVar<CATITPSText>> made = write_and_read(block, {note});
  EXPECT_EQ(created_, 1);
  EXPECT_EQ(sets_, 1);
  ASSERT_EQ(made.size(), 2u);
  // X = (0, 1, 0), Y = (-1, 0, 0), N = z; the unit factor 2.
  const double u[2] = {2, 10};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CATVar<CATITPSText>& a = made[static_cast<std::size_t>(i)];
    EXPECT_EQ(text(a), "ABC\nD");
    CATISpecObject_var feature{CATBaseUnknown_var(a.get())};
    // The text's last annotation is named after the entity.
    EXPECT_EQ(alias(feature), i == 0 ? "Text.1" : "NOTE_1");
    // The leader ends at the line's start, where its terminator lies.
    expect_near(anchor_point(a), {-8, 6, 10});
    CATMathPlane plane;
    ASSERT_EQ(a->GetPlane(plane), S_OK);
    const CATMathPoint o = plane.GetOrigin();
    expect_near({o.GetX(), o.GetY(), o.GetZ()}, {-4, u[i], 10});
    const CATMathVector x = plane.GetFirstDirection(), y = plane.GetSecondDirection();
    expect_near({x.GetX(), x.GetY(), x.GetZ(), y.GetX(), y.GetY(), y.GetZ()}, {0, 1, 0, -1, 0, 0});
    // At the plane's origin, moved down by one line: 2 x 2.5 x 1.5.
    double px = 0, py = 0;
    ASSERT_EQ(CATVar<CATIDrwAnnotation>(a)->GetPosition(px, py), S_OK);
    EXPECT_NEAR(px, 0, 1e-9);
    EXPECT_NEAR(py, -7.5, 1e-9);
    EXPECT_EQ(leaders(a), i == 0 ? 1 : 0);
    CATVar<CATIDrwTextProperties> p(a);
    double size = 0, ratio = 0;
    int justification = 0, anchor = 0, frame = -1, flip = 0, rgba[4] = {-1, -1, -1, -1};
    p->GetFontSize(size);
    p->GetRatio(ratio);
    p->GetJustification(justification);
    p->GetAnchorPoint(anchor);
    p->GetFrameType(frame);
    p->GetAutoFlip(flip);
    p->GetTextColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    EXPECT_DOUBLE_EQ(size, 5);
    EXPECT_DOUBLE_EQ(ratio, 0.8);
    EXPECT_EQ(justification, 1);
    EXPECT_EQ(anchor, 8);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(flip, 1);
    EXPECT_EQ(std::vector<int>(rgba, rgba + 4), (std::vector<int>{128, 128, 128, 0}));
    CATVisPropertiesValues values;
    unsigned r = 0, g = 0, b = 0;
    ASSERT_EQ(CATVar<CATIVisProperties>(a)->GetPropertiesAtt(values, CATVPColor, CATVPPoint), S_OK);
    values.GetColor(r, g, b);
    EXPECT_EQ(std::vector<unsigned>({r, g, b}), (std::vector<unsigned>{0, 255, 0}));
  }
  // The anchor points in one hidden set.
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(again_)};
  CATVar<CATIPrtPart> part{container->GetPart()};
  std::vector<CATISpecObject_var> sets;
  for (const CATISpecObject_var& f : features_under(container->GetPart(), "GSMTool"))
    if (alias(f) == "PMIPartPoints") sets.push_back(f);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(features_under(sets[0], "GSMPoint").size(), 2u);
  CATVisPropertiesValues shown;
  CATShowAttribut show = CATShowAttr;
  CATVar<CATIVisProperties>{CATBaseUnknown_var(sets[0].get())}->GetPropertiesAtt(shown, CATVPShow, CATVPGlobalType);
  shown.GetShowAttr(show);
  EXPECT_EQ(show, CATNoShowAttr);
}

// The justification a text takes: its own (justification) for a block of
// another read leg, horiz_just where the CATIA V5 reader keeps it (a part's
// read, or a product's loaded from its .gco file: read leg 10, its first
// DESIGN carrying the CATIA V5 code) and for a block of no read leg.
TEST_F(Part_annotations, the_justification_is_where_the_read_leg_keeps_it) {
  const struct {
    const char* name;
    int read_leg, design_code;  // design_code -1: none
    int justification;
  } cases[] = {
      {"another reader's block", 7, -1, 3},
      {"a CATIA V5 part's read", 34, 34, 2},
      {"a CATIA V5 product's read loaded", 10, 34, 2},
      {"a GCO block", 10, 10, 3},
      {"no read leg", 0, -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (again_) again_->Release();  // the part read back last time
    again_ = nullptr;
    Test_block block;
    const int design = block.add(GCO_DESIGN);
    if (c.design_code >= 0)
      VXC_add_integer_attribute(nullptr, 0, block.slots(), design, "VX_ATTR_READ_LEG_CODE", c.design_code);
    block.block()->read_leg = c.read_leg;
    Gco_char_block2* t = text_of({sub_text(codes_of("C"), 1, 1, 0)}, 1);
    t->params.horiz_just = 'c';
    const int note = block.add(GCO_DIMENSION2, dimension(9, {t}, false));
    // The annotations of the part so far: this text's is the last.
    const std::vector<CATVar<CATITPSText>> made = write_and_read(block, {note});
    ASSERT_FALSE(made.empty());
    int justification = 0;
    CATVar<CATIDrwTextProperties>(made.back())->GetJustification(justification);
    EXPECT_EQ(justification, c.justification);
  }
}

// A leader without a terminator ends where the reader that made it puts
// its tip: the CATIA V5 reader's (a part's or a product's read) at the
// line's start, its first point, any other reader's at the line's end.
TEST_F(Part_annotations, a_leader_without_a_terminator_ends_at_the_readers_tip) {
  set_catia5_write_unit_scale(1);
  const struct {
    const char* name;
    int read_leg, design_code;  // design_code -1: none
    std::vector<double> anchor;
  } cases[] = {
      {"another reader's block", 7, -1, {-9, 8, 5}},
      {"a CATIA V5 part's read", 34, 34, {-4, 3, 5}},
      {"a CATIA V5 product's read loaded", 10, 34, {-4, 3, 5}},
      {"a GCO block", 10, 10, {-9, 8, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (again_) again_->Release();  // the part read back last time
    again_ = nullptr;
    Test_block block;
    const int design = block.add(GCO_DESIGN);
    if (c.design_code >= 0)
      VXC_add_integer_attribute(nullptr, 0, block.slots(), design, "VX_ATTR_READ_LEG_CODE", c.design_code);
    block.block()->read_leg = c.read_leg;
    DIMENSION2* d = dimension(9, {text_of({sub_text(codes_of("C"), 1, 1, 0)}, 1)}, true);
    d->graphics[0]->nsymbols = 0;  // the line from (3, 4) to (8, 9) alone
    const int note = block.add(GCO_DIMENSION2, d);
    const std::vector<CATVar<CATITPSText>> made = write_and_read(block, {note});
    ASSERT_FALSE(made.empty());
    expect_near(anchor_point(made.back()), c.anchor);
  }
}

// A datum target of UTF-8 text without graphics, turned by its angle, read
// by another leg (justification from the text's own, origin added); and
// the leaders of the five texts of a note with graphics.
TEST_F(Part_annotations, utf8_texts_angles_other_legs_and_the_leaders_of_several_texts) {
  Test_block block;
  block.add(GCO_DESIGN);
  block.block()->read_leg = 7;
  // UTF-8 bytes packed in the character elements, as the readers keep them.
  Gco_dim2_stxt* utf8 = sub_text({0, 0, 0}, 1, 1, 2);
  const char bytes[] = "\xC3\x98" "5";
  std::memcpy(utf8->string->gco_chars, bytes, sizeof bytes - 1);
  utf8->params.font_id = -2;
  std::snprintf(utf8->params.font_name, sizeof utf8->params.font_name, "%s", "Sans");
  Gco_char_block2* turned = text_of({utf8}, 1);
  turned->text_orientation = 3;
  turned->params.base_angle = pi / 6;
  const int target = block.add(GCO_DIMENSION2, dimension(12, {turned}, false));
  std::vector<Gco_char_block2*> five;
  for (int i = 0; i < 5; ++i)
    five.push_back(text_of({sub_text(codes_of(std::to_string(i)), 1, 0, 0), sub_text(codes_of("x"), 1, 1, 0)}, 1));
  const int note = block.add(GCO_DIMENSION2, dimension(9, five, true));
  const std::vector<CATVar<CATITPSText>> made = write_and_read(block, {target, note});
  EXPECT_EQ(created_, 2);
  ASSERT_EQ(made.size(), 11u);
  const CATVar<CATITPSText>& a = made[0];
  EXPECT_EQ(text(a), "\xC3\x98" "5");
  CATUnicodeString font;
  CATVar<CATIDrwTextProperties>(a)->GetFontName(font);
  EXPECT_STREQ(font.ConvertToChar(), "Sans");
  int justification = 0;
  CATVar<CATIDrwTextProperties>(a)->GetJustification(justification);
  EXPECT_EQ(justification, 3);
  double angle = 0;
  CATVar<CATIDrwAnnotation>(a)->GetAngle(angle);
  EXPECT_NEAR(angle, 30, 1e-9);
  EXPECT_EQ(leaders(a), 0);
  // No graphics: the leader ends at the sub-text's origin; the origin not
  // in use, the text's origin is added: (1 + 10, 2 + 20).
  expect_near(anchor_point(a), {-2, 1, 5});
  CATMathPlane plane;
  a->GetPlane(plane);
  expect_near({plane.GetOrigin().GetX(), plane.GetOrigin().GetY()}, {-22, 11});
  // Texts 1 and 2 lose their leaders, text 3 keeps it for its first
  // sub-text only, texts 0 and 4 keep theirs;
  // text 3's leader ends 1.42 h along and 0.9 h down from the first
  // sub-text's origin.
  const int expected[10] = {1, 1, 0, 0, 0, 0, 1, 0, 1, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(leaders(made[static_cast<std::size_t>(i + 1)]), expected[i]) << i;
  expect_near(anchor_point(made[7]), {0.9 * 2.5, 1.42 * 2.5, 5});
  expect_near(anchor_point(made[1]), {-4, 3, 5});
}

TEST_F(Part_annotations, the_text_keeps_line_feeds_and_codes_32_to_177) {
  const struct {
    std::vector<int> codes;
    const char* text;
  } cases[] = {
      {{9, 'A', 200, 'B'}, "AB"},
      {{32, 177, 10, 178, 31}, " \xC2\xB1\n"},
      {{-79}, "\xC2\xB1"},
  };
  for (const auto& k : cases) {
    Gco_char_block2* t = text_of({sub_text(k.codes, 1, 0, 0)}, 1);
    EXPECT_EQ(pmi_annotation_text(*t), k.text);
    free_dimension2_text(&t);
  }
  // A later sub-text whose first character is dropped adds no line feed
  // (and leaves the line where it was).
  Gco_char_block2* t = text_of({sub_text(codes_of("A"), 1, 0, 0), sub_text({9, 'B'}, 3, 0, 0),
                                sub_text(codes_of("C"), 2, 0, 0)},
                               3);
  EXPECT_EQ(pmi_annotation_text(*t), "AB\nC");
  free_dimension2_text(&t);
}

TEST_F(Part_annotations, utf8_sub_texts_are_joined_by_their_lines) {
  // UTF-8 bytes packed in the buffer, one sub-text per line as a reader
  // of 3D notes gives them.
  const auto packed = [](const std::string& bytes, int nline) {
    Gco_dim2_stxt* s = sub_text(std::vector<int>(bytes.size() + 1, 0), nline, 0, 0);
    std::memcpy(s->string->gco_chars, bytes.data(), bytes.size());
    s->string->nchars = static_cast<int>(bytes.size());
    s->params.font_id = -2;
    return s;
  };
  Gco_char_block2* t = text_of({packed("NOTE 1", 1), packed("\xC3\x98" "12 \xC2\xB1" "0.1", 2)}, 2);
  EXPECT_EQ(pmi_annotation_text(*t), "NOTE 1\n\xC3\x98" "12 \xC2\xB1" "0.1");
  free_dimension2_text(&t);
  // Lines 1 and 3: an empty line between; one sub-text gives its string.
  t = text_of({packed("A", 1), packed("B", 3)}, 3);
  EXPECT_EQ(pmi_annotation_text(*t), "A\n\nB");
  free_dimension2_text(&t);
  t = text_of({packed("\xC3\x98" "5", 1)}, 1);
  EXPECT_EQ(pmi_annotation_text(*t), "\xC3\x98" "5");
  free_dimension2_text(&t);
}

// A note in a colour of its own and on a layer: the annotation named
// after it (its text's last) takes both, its colour beside the one of its
// first graphic, in the part saved and opened again; the text's other
// annotation has neither, as it has no name.  A note without them keeps
// its graphic's colour and has no layer.
TEST_F(Part_annotations, the_named_annotation_takes_its_entitys_colour_and_layer) {
  struct Case {
    int colour, layer;
  };
  for (const Case& c : {Case{0x3366cc, 7}, Case{-1, 0}}) {
    SCOPED_TRACE(c.colour);
    if (again_) again_->Release();
    again_ = nullptr;
    Test_block block;
    block.add(GCO_DESIGN);
    Gco_char_block2* t = text_of({sub_text(codes_of("AB"), 1, 1, 2), sub_text(codes_of("C"), 1, 5, 2)}, 1);
    const int note = block.add(GCO_DIMENSION2, dimension(9, {t}, true));
    if (c.colour >= 0) set_colour_attribute(block.slots(), note, 100, c.colour);
    block[note].header->layer_number = c.layer;
    const std::vector<CATVar<CATITPSText>> made = write_and_read(block, {note});
    EXPECT_EQ(created_, 1);
    ASSERT_GE(made.size(), 2u);
    for (std::size_t k = made.size() - 2; k < made.size(); ++k) {
      SCOPED_TRACE(k);
      const bool named = k + 1 == made.size();
      CATVar<CATIVisProperties> vis(made[k]);
      ASSERT_TRUE(vis);
      CATVisPropertiesValues values;
      unsigned r = 0, g = 0, b = 0;
      const HRESULT own = vis->GetPropertiesAtt(values, CATVPColor, CATVPMesh);
      values.GetColor(r, g, b);
      if (c.colour >= 0 && named) {
        EXPECT_EQ(own, S_OK);
        EXPECT_EQ(std::vector<unsigned>({r, g, b}), (std::vector<unsigned>{0x33, 0x66, 0xcc}));
      } else {
        EXPECT_NE(own, S_OK);
      }
      ASSERT_EQ(vis->GetPropertiesAtt(values, CATVPColor, CATVPPoint), S_OK);
      values.GetColor(r, g, b);
      EXPECT_EQ(std::vector<unsigned>({r, g, b}), (std::vector<unsigned>{0, 255, 0}));
      CATVisPropertiesValues layer;
      unsigned on = 0;
      const HRESULT placed = vis->GetPropertiesAtt(layer, CATVPLayer, CATVPGlobalType);
      layer.GetLayer(on);
      if (c.layer != 0 && named) {
        EXPECT_EQ(placed, S_OK);
        EXPECT_EQ(on, static_cast<unsigned>(c.layer));
      } else {
        EXPECT_NE(placed, S_OK);
      }
    }
  }
}

// A note's characters written into the part and read back as the read of a
// 3D text takes them (its 8-bit text, then its symbols): a character goes
// round as itself.  A code of a CATIA V5 text symbol comes back as that
// code, whether the note held it as the code or as its signed byte; any
// other character above 127 comes back as its signed byte (the same
// character); the characters below 128 as they are.
TEST_F(Part_annotations, a_notes_characters_come_back_as_themselves) {
  struct Case {
    int code, back;
  };
  const Case cases[] = {
      {'A', 'A'}, {'0', '0'}, {131, 131}, {-125, 131},  // the diameter
      {130, 130}, {132, 132}, {134, 134}, {136, 136},   // degree, plus-minus, lower-or-equal, micro
      {138, 138}, {-118, 138}, {140, 140}, {149, 149},  // greater-or-equal, ohm, up-triangle
      {160, 160}, {176, 176}, {177, -79}, {-79, -79},   // position, envelope; the plain plus-minus
      {141, -115}, {-115, -115},                        // no symbol: its byte
  };
  Test_block block;
  block.add(GCO_DESIGN);
  std::vector<int> codes;
  for (const Case& c : cases) codes.push_back(c.code);
  Gco_char_block2* t = text_of({sub_text(codes, 1, 0, 0)}, 1);
  const int note = block.add(GCO_DIMENSION2, dimension(9, {t}, false));
  const std::vector<int> back = codes_read_back(block, note);
  const int n = static_cast<int>(back.size());
  ASSERT_EQ(n, static_cast<int>(std::size(cases)));
  for (int i = 0; i < n; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(back[static_cast<std::size_t>(i)], c.back) << "code " << c.code;
    EXPECT_EQ((back[static_cast<std::size_t>(i)] + 256) % 256, (c.code + 256) % 256) << "code " << c.code;
  }
}

// A UTF-8 note's characters read back in the 8-bit form: each special
// character the read knows as its GCO code (held as its signed byte), any
// other as its low byte; the degree sign, whose low byte is the envelope
// symbol's code, as the degree's code.
TEST_F(Part_annotations, a_utf8_notes_characters_read_in_the_8_bit_form_keep_their_meaning) {
  const struct {
    const char* utf8;
    int code;  // the GCO code, modulo 256
  } cases[] = {
      {"A", 'A'},
      {"\xC3\x98", 131},      // a capital O with stroke: the diameter
      {"\xE2\x8C\x80", 131},  // the diameter sign
      {"\xC2\xB0", 130},      // the degree sign
      {"\xE2\x92\xBA", 176},  // the circled E: the envelope
      {"\xC2\xB1", 177},      // the plus-minus sign, as itself
  };
  Test_block block;
  block.add(GCO_DESIGN);
  std::string text;
  for (const auto& c : cases) text += c.utf8;
  Gco_dim2_stxt* utf8 = sub_text(std::vector<int>(text.size() / 4 + 2, 0), 1, 0, 0);
  std::memcpy(utf8->string->gco_chars, text.data(), text.size());
  utf8->string->nchars = static_cast<int>(text.size());
  utf8->params.font_id = -2;
  const int note = block.add(GCO_DIMENSION2, dimension(9, {text_of({utf8}, 1)}, false));
  const std::vector<int> back = codes_read_back(block, note);
  const int n = static_cast<int>(back.size());
  ASSERT_EQ(n, static_cast<int>(std::size(cases)));
  for (int i = 0; i < n; ++i)
    EXPECT_EQ((back[static_cast<std::size_t>(i)] + 256) % 256, cases[i].code) << cases[i].utf8;
}

}  // namespace
