// The dimension-line step of the annotation reader: a dimension of the
// layer given each case's line and extension lines, read into a record
// with one text block, in both forms; made and classified.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_dimension_lines.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_kinds.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/run_state.h"
#include "tests/support/dimension2_builder.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);

struct Xy {
  double x, y;
};

// One case: the host's values and the record's dim_type.
struct Line_case {
  const char* name;
  int host_type = 0;  // the host's dimension type
  int dim_type = 0;   // the record's (2 angular)
  Xy p1{}, p2{}, c{};
  int symbols[2] = {0, 0};
  int representation = 0;
  bool end_point = false;
  Xy u{};
  int side = 0;
  bool secondary = false;
  Xy e1{}, e2{};
  double gap = 0, overrun = 0;
  int visible[2] = {1, 1};
  double leader_length = 0;
};

class Dimension_line : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    ASSERT_EQ(Create_Session("fdt_dim_lines", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/pmi.CATPart"), document), S_OK);
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets;
    ASSERT_TRUE(root && SUCCEEDED(root->GetSets(sets)) && sets.Size() > 0);
    set = CATVar<CATITPSSet>(sets[1]);
    ASSERT_TRUE(set);
  }
  void TearDown() override {
    for (DIMENSION2*& r : records) free_dimension2(&r);
    set = CATVar<CATITPSSet>();
    if (document) document->Release();
    if (session) Delete_Session("fdt_dim_lines");
    caa_reset();
    unsetenv("VX_CATIA5_UNDERLINE");
  }
  // A new dimension of the layer holding the case's lines.
  CATBaseUnknown_var dimension(const Line_case& c) {
    const Caa_tps_kind* kind = caa_tps_kind(73);
    CATVar<CATITPS> made;
    const std::string name = "Line Case." + std::to_string(++made_count);
    EXPECT_EQ(set->CreateTPS("CATTPSNonSemanticDim", CATUnicodeString(name.c_str()),
                             caa_tps_kind(kind->super_code)->identifier, kind->identifier, made),
              S_OK);
    CATBaseUnknown_var handle(made.get());
    CATVar<CATIDrwDimDimension> dim(handle);
    EXPECT_TRUE(dim);
    EXPECT_EQ(dim->SetDimType(c.host_type), S_OK);
    Caa_dim_line_values line;
    line.points[0][0] = c.p1.x, line.points[0][1] = c.p1.y;
    line.points[1][0] = c.p2.x, line.points[1][1] = c.p2.y;
    line.points[2][0] = c.c.x, line.points[2][1] = c.c.y;
    line.symbols[0] = c.symbols[0], line.symbols[1] = c.symbols[1];
    line.graphics_kind = 0x112233;
    line.symbol_kind1 = 0x0000FF, line.symbol_value1 = 0.5;
    line.symbol_kind2 = 0x00FF00, line.symbol_value2 = 0.7;
    line.representation = c.representation;
    line.has_end_point = c.end_point;
    line.end_point[0] = c.u.x, line.end_point[1] = c.u.y;
    line.has_secondary = c.secondary;
    line.secondary_flag = c.side;
    line.leader_length = c.leader_length;
    EXPECT_EQ(dim->SetDimLine(line), S_OK);
    Caa_ext_line_values ext;
    ext.kind = 0x445566;
    ext.gap[0] = ext.gap[1] = c.gap;
    ext.overrun[0] = ext.overrun[1] = c.overrun;
    ext.flags[0] = c.visible[0], ext.flags[1] = c.visible[1];
    ext.points[0][0] = c.e1.x, ext.points[0][1] = c.e1.y;
    ext.points[1][0] = c.e2.x, ext.points[1][1] = c.e2.y;
    EXPECT_EQ(dim->SetExtLines(ext), S_OK);
    return handle;
  }
  // The case read into a record with one text at `origin` of height 4.
  DIMENSION2* read(const Line_case& c, bool utf8, Xy origin = {0, 0}, int classify = 0,
                   DIMENSION2* record = nullptr) {
    args.set_read_arg(107, utf8 ? 1 : 0);
    CATBaseUnknown_var handle = dimension(c);
    if (!record) {
      record = create_dimension2(1);
      records.push_back(record);
      Dim2_style style;
      style.height = 4;
      add_dim2_text(record, dim2_text_of(1, {dim2_stxt_of("10", 1, style)}, {origin.x, origin.y, 0}));
    }
    record->dim_type = c.dim_type;
    double centre[2] = {50, 50}, edge[2] = {1, 0};
    VXC_RD_CATIA5_FDT_dimension_line_wrapper(nullptr, args, handle.get(), 0, 0, 0.0, centre, edge, record, classify);
    return record;
  }

  catia5_read_args args;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  CATVar<CATITPSSet> set;
  std::vector<DIMENSION2*> records;
  int made_count = 0;
};

// The items of a type as (start, end) lines.
std::vector<std::vector<double>> lines_of(const DIMENSION2* r, int type) {
  std::vector<std::vector<double>> out;
  for (int i = 0; i < r->ngraphics; ++i)
    if (r->graphics[i]->type == type && r->graphics[i]->sub_type == 0) {
      const Gco_line2d& l = r->graphics[i]->dim_graphics.dim_line;
      out.push_back({l.start.x, l.start.y, l.end.x, l.end.y});
    }
  return out;
}

void expect_lines(const std::vector<std::vector<double>>& got, const std::vector<std::vector<double>>& want,
                  const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << name << " item " << i << " value " << k;
}

TEST_F(Dimension_line, ALinearLineWithClosedArrowsInBothForms) {
  Line_case c{"linear"};
  c.p1 = {0, 0}, c.p2 = {10, 0}, c.symbols[0] = c.symbols[1] = 2;
  c.e1 = {0, 0}, c.e2 = {10, 0};
  const DIMENSION2* r = read(c, true);
  ASSERT_EQ(r->nsymbols, 2);
  for (int k = 0; k < 2; ++k) {
    const Gco_dim2_term_symbol* t = r->term_symbols[k];
    EXPECT_EQ(t->type, 1);
    EXPECT_EQ(t->sub_type, 2);
    EXPECT_DOUBLE_EQ(t->length, 2.0);
    EXPECT_DOUBLE_EQ(t->diam, 1.0);
    EXPECT_EQ(t->location, 1);
    EXPECT_EQ(t->line_density, 1);
  }
  EXPECT_DOUBLE_EQ(r->term_symbols[0]->angle, 0.0);
  EXPECT_DOUBLE_EQ(r->term_symbols[1]->angle, -180.0);
  EXPECT_DOUBLE_EQ(r->term_symbols[1]->position.x, 10.0);
  // The host's 0x0000FF and 0x00FF00 reversed and inverted.
  EXPECT_EQ(r->term_symbols[0]->colour, 0x00FFFF);
  EXPECT_EQ(r->term_symbols[1]->colour, 0xFF00FF);
  EXPECT_DOUBLE_EQ(r->term_symbols[1]->line_width, 0.7);
  ASSERT_EQ(r->ngraphics, 1);  // P1 = E1 and P2 = E2: no extension lines
  const Gco_dim_graphics* line = r->graphics[0];
  EXPECT_EQ(line->type, 0);
  EXPECT_EQ(line->colour, 0x112233);
  ASSERT_EQ(line->nsymbols, 2);
  EXPECT_EQ(line->term_symbols[0], 0);
  EXPECT_EQ(line->term_symbols[1], 1);

  const DIMENSION2* plain = read(c, false);
  ASSERT_EQ(plain->nsymbols, 2);
  EXPECT_DOUBLE_EQ(plain->term_symbols[1]->angle, 0.0);
  EXPECT_DOUBLE_EQ(plain->term_symbols[1]->length, 0.0);
  EXPECT_EQ(plain->term_symbols[1]->location, 0);
  EXPECT_EQ(plain->term_symbols[1]->colour, 0);
  ASSERT_EQ(plain->ngraphics, 1);
  EXPECT_EQ(plain->graphics[0]->nsymbols, 0);
}

TEST_F(Dimension_line, AngularArcsAndTheirSymbolAngles) {
  struct Arc_case {
    const char* name;
    double from, to;            // degrees of P1 and P2 about the origin
    bool utf8;
    double start, end, a1, a2;  // degrees
  };
  const std::vector<Arc_case> cases = {
      {"quarter", 0, 90, true, 0, 90, 90, 0},
      {"across -180 wraps in UTF-8", 170, -170, true, 170, 190, 260, 100},
      {"across -180 kept in the plain form", 170, -170, false, 170, -170, 0, 0},
  };
  for (const Arc_case& a : cases) {
    Line_case c{a.name};
    c.dim_type = 2, c.host_type = 4;
    c.p1 = {10 * std::cos(a.from * CATDegreeToRadian), 10 * std::sin(a.from * CATDegreeToRadian)};
    c.p2 = {10 * std::cos(a.to * CATDegreeToRadian), 10 * std::sin(a.to * CATDegreeToRadian)};
    c.symbols[0] = c.symbols[1] = 3;
    c.e1 = c.p1, c.e2 = c.p2;
    const DIMENSION2* r = read(c, a.utf8);
    ASSERT_GE(r->ngraphics, 1) << a.name;
    const Gco_dim_graphics* arc = r->graphics[0];
    EXPECT_EQ(arc->sub_type, 1) << a.name;
    EXPECT_NEAR(arc->dim_graphics.dim_arc.radius, 10, 1e-9) << a.name;
    EXPECT_NEAR(arc->dim_graphics.dim_arc.start_angle * CATRadianToDegree, a.start, 1e-6) << a.name;
    EXPECT_NEAR(arc->dim_graphics.dim_arc.end_angle * CATRadianToDegree, a.end, 1e-6) << a.name;
    ASSERT_EQ(r->nsymbols, 2) << a.name;
    EXPECT_NEAR(r->term_symbols[0]->angle, a.a1, 1e-6) << a.name;
    EXPECT_NEAR(r->term_symbols[1]->angle, a.a2, 1e-6) << a.name;
  }
}

TEST_F(Dimension_line, ExtensionLinesByGapOverrunTypeAndCoincidence) {
  struct Ext_case {
    Line_case c;
    bool utf8;
    std::vector<std::vector<double>> lines;
  };
  std::vector<Ext_case> cases;
  {
    Line_case c{"gap 1 overrun 2"};
    c.p1 = {0, 10}, c.p2 = {20, 10}, c.e1 = {0, 0}, c.e2 = {20, 0}, c.gap = 1, c.overrun = 2;
    cases.push_back({c, true, {{0, 1, 0, 12}, {20, 1, 20, 12}}});
  }
  {
    Line_case c{"oblique gap 5 overrun 5, the second hidden"};
    c.p1 = {30, 40}, c.p2 = {60, 40}, c.e1 = {0, 0}, c.e2 = {60, 0}, c.gap = 5, c.overrun = 5, c.visible[1] = 0;
    cases.push_back({c, true, {{3, 4, 33, 44}}});
  }
  {
    Line_case c{"P1 = E1 and P2 = E2 within 1e-5"};
    c.p1 = {0, 0}, c.p2 = {20, 0}, c.e1 = {5e-6, -5e-6}, c.e2 = {20 + 9e-6, 0}, c.gap = 1;
    cases.push_back({c, true, {}});
  }
  {
    Line_case c{"radius in UTF-8"};
    c.host_type = 5, c.p1 = {0, 10}, c.p2 = {20, 10}, c.e1 = {0, 0}, c.e2 = {20, 0};
    cases.push_back({c, true, {}});
  }
  {
    Line_case c{"diameter in UTF-8"};
    c.host_type = 9, c.p1 = {0, 10}, c.p2 = {20, 10}, c.e1 = {0, 0}, c.e2 = {20, 0};
    cases.push_back({c, true, {}});
  }
  {
    Line_case c{"diameter in the plain form"};
    c.host_type = 9, c.p1 = {0, 10}, c.p2 = {20, 10}, c.e1 = {0, 0}, c.e2 = {20, 0};
    cases.push_back({c, false, {{0, 0, 0, 10}, {20, 0, 20, 10}}});
  }
  {
    Line_case c{"one end on its point"};
    c.p1 = {0, 0}, c.p2 = {20, 10}, c.e1 = {0, 0}, c.e2 = {20, 0}, c.gap = 1, c.overrun = 1;
    cases.push_back({c, true, {{0, 0, 0, 0}, {20, 1, 20, 11}}});
  }
  for (const Ext_case& e : cases) {
    const DIMENSION2* r = read(e.c, e.utf8);
    expect_lines(lines_of(r, 1), e.lines, e.c.name);
    for (int i = 0; i < r->ngraphics; ++i)
      if (r->graphics[i]->type == 1) {
        EXPECT_EQ(r->graphics[i]->colour, 0x112233) << e.c.name;
      }
  }
}

TEST_F(Dimension_line, PointsAreShiftedByTheTextOrigin) {
  Line_case c{"shifted"};
  c.p1 = {0, 10}, c.p2 = {20, 10}, c.e1 = {0, 0}, c.e2 = {20, 0};
  const DIMENSION2* r = read(c, true, {100, 200});
  expect_lines(lines_of(r, 0), {{100, 210, 120, 210}}, c.name);
  expect_lines(lines_of(r, 1), {{100, 200, 100, 210}, {120, 200, 120, 210}}, c.name);
}

TEST_F(Dimension_line, LeadersByRepresentationAndSide) {
  struct Leader_case {
    Line_case c;
    std::vector<std::vector<double>> leaders;
  };
  std::vector<Leader_case> cases;
  Line_case base{""};
  base.p1 = {0, 0}, base.p2 = {10, 0}, base.e1 = base.p1, base.e2 = base.p2, base.end_point = true;
  {
    Line_case c = base;
    c.name = "one part from the middle";
    c.u = {5, 8};
    cases.push_back({c, {{5, 0, 5, 8}}});
  }
  {
    Line_case c = base;
    c.name = "one part, side 1";
    c.u = {-4, 3}, c.secondary = true, c.side = 1;
    cases.push_back({c, {{0, 0, -4, 3}}});
  }
  {
    Line_case c = base;
    c.name = "DimLeader1Part";
    c.representation = 2, c.u = {5, 8};
    cases.push_back({c, {{5, 0, 5, 8}}});
  }
  {
    // The text's edge (1, 0) runs along the dimension line: the break
    // point is U's foot on it.
    Line_case c = base;
    c.name = "DimLine2Parts parallel to the text, side 2";
    c.representation = 1, c.u = {14, 6}, c.secondary = true, c.side = 2;
    cases.push_back({c, {{10, 0, 14, 0}, {14, 0, 14, 6}}});
  }
  {
    Line_case c = base;
    c.name = "DimLeader2Parts";
    c.representation = 3, c.u = {14, 6}, c.leader_length = 5;
    cases.push_back({c, {{5, 0, 14, 6}, {14, 6, 14, 11}}});
  }
  {
    Line_case c = base;
    c.name = "no end point";
    c.end_point = false, c.u = {14, 6};
    cases.push_back({c, {}});
  }
  {
    Line_case c = base;
    c.name = "unknown representation";
    c.representation = 7, c.u = {14, 6};
    cases.push_back({c, {}});
  }
  for (const Leader_case& l : cases) {
    const DIMENSION2* r = read(l.c, true);
    expect_lines(lines_of(r, 2), l.leaders, l.c.name);
    for (int i = 0; i < r->ngraphics; ++i)
      if (r->graphics[i]->type == 2) {
        EXPECT_EQ(r->graphics[i]->colour, 0x445566) << l.c.name;
      }
  }
}

TEST_F(Dimension_line, AnAngularLeaderIsAnArcFromTheNearerEnd) {
  Line_case c{"arc leader"};
  c.dim_type = 2, c.host_type = 4, c.p1 = {10, 0}, c.p2 = {0, 10}, c.e1 = c.p1, c.e2 = c.p2;
  c.end_point = true, c.u = {-10, 0};
  const DIMENSION2* r = read(c, true);
  const Gco_dim_graphics* leader = nullptr;
  for (int i = 0; i < r->ngraphics; ++i)
    if (r->graphics[i]->type == 2) leader = r->graphics[i];
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->sub_type, 1);
  EXPECT_NEAR(leader->dim_graphics.dim_arc.radius, 10, 1e-9);
  EXPECT_NEAR(leader->dim_graphics.dim_arc.start_angle, CATPI / 2, 1e-9);
  EXPECT_NEAR(leader->dim_graphics.dim_arc.end_angle, CATPI, 1e-9);
}

TEST_F(Dimension_line, UnderlinedOnlyWithTheVariable) {
  Line_case c{"underlined"};
  c.p1 = {0, 0}, c.p2 = {10, 0}, c.e1 = c.p1, c.e2 = c.p2, c.secondary = true, c.side = 1;
  c.symbols[0] = c.symbols[1] = 2;
  expect_lines(lines_of(read(c, true), 0), {{0, 0, 10, 0}}, "without the variable");
  setenv("VX_CATIA5_UNDERLINE", "", 1);
  const DIMENSION2* r = read(c, true);
  expect_lines(lines_of(r, 0), {{0, 0, -20, 0}, {10, 0, 50, 50}}, "with it");
  ASSERT_EQ(r->graphics[1]->nsymbols, 1);
  EXPECT_EQ(r->graphics[1]->term_symbols[0], 1);
}

TEST_F(Dimension_line, ClassifyingRetypesTheRenderedLinesAndMakesNothing) {
  Line_case c{"classified"};
  c.p1 = {0, 10}, c.p2 = {20, 10}, c.e1 = {0, 0}, c.e2 = {20, 0}, c.gap = 1, c.symbols[0] = 2;
  c.end_point = true, c.u = {10, 20};
  DIMENSION2* record = create_dimension2(1);
  records.push_back(record);
  add_dim2_text(record, dim2_text_of(1, {dim2_stxt_of("10", 1)}, {0, 0, 0}));
  add_dim2_line(record, 11, {20, 10}, {0, 10});  // the dimension line reversed
  add_dim2_line(record, 11, {0, 1}, {0, 10});    // extension line 1
  add_dim2_line(record, 11, {10, 10}, {10, 20}); // the leader from the middle
  add_dim2_line(record, 11, {5, 5}, {6, 6});     // none of them
  read(c, true, {0, 0}, 1, record);
  ASSERT_EQ(record->ngraphics, 4);
  EXPECT_EQ(record->nsymbols, 0);
  EXPECT_EQ(record->graphics[0]->type, 0);
  EXPECT_EQ(record->graphics[1]->type, 1);
  EXPECT_EQ(record->graphics[2]->type, 2);
  EXPECT_EQ(record->graphics[3]->type, 11);
}

TEST_F(Dimension_line, TheTextOrientationFollowsTheLine) {
  Line_case c{"oriented"};
  c.p1 = {0, 0}, c.p2 = {10, 0};
  // The layer's line is made horizontal relative to the screen: 1 and 2.
  const DIMENSION2* r = read(c, true);
  EXPECT_EQ(r->text[0]->orientation_relative_to, 2);
  EXPECT_EQ(r->text[0]->text_orientation, 1);
}

}  // namespace
