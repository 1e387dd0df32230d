// The leader steps of the annotation reader on leaders given to the kept
// part's note: segments, the joining segment, anchors and the underline,
// terminators by symbol and default, leaders of leaders, the text form's
// polyline and several leaders, and the classification of rendered lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_dimension_lines.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/records/dimension2.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/run_state.h"
#include "tests/support/dimension2_builder.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);

// Opens the kept part in a fresh session for each test and finds the note called Text.1, whose
// leader interface is held in element. Tests give leaders to that note with add, run a leader step
// with six or seven on a record, and compare the record's graphics. The records belong to the
// fixture and are freed in TearDown.
class Leader_step : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_run_state();
    args.set_default_read_args();
    args.set_read_arg(23, 0);
    ASSERT_EQ(Create_Session("fdt_leaders", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/pmi.CATPart"), document), S_OK);
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets, annotations;
    root->GetSets(sets);
    CATVar<CATITPSSet>(sets[1])->GetTPSs(annotations);
    // The host's lists count from 1, so the loop runs from 1 up to and including Size().
    for (int i = 1; i <= annotations.Size(); ++i)
      if (CATVar<CATIAlias> a{annotations[i]}; a && a->GetAlias().utf8() == "Text.1") note = annotations[i];
    ASSERT_TRUE(note);
    // The conversion gives an empty handle when the note has no leader interface, which the next
    // check turns into a failure of the set-up.
    element = CATVar<CATIDrwEltWithLeader>(note);
    ASSERT_TRUE(element);
    progress = std::tmpfile();
  }
  void TearDown() override {
    for (DIMENSION2*& r : records) free_dimension2(&r);
    // Both handles point into the document, so they are emptied before it is released and its
    // session deleted.
    element = CATVar<CATIDrwEltWithLeader>();
    note = CATBaseUnknown_var();
    if (document) document->Release();
    if (session) Delete_Session("fdt_leaders");
    if (progress) std::fclose(progress);
    caa_reset();
    // A failed ASSERT leaves a test before its own unsetenv, so the variable is cleared here too
    // and cannot change the leaders of later tests.
    unsetenv("VX_CATIA5_UNDERLINE");
  }
  // Points are x, y pairs relative to the note, and (x, y) is where the leader is attached. A
  // symbol of -1 or an anchor of 0 is left unset on the leader, not written as a value. With on
  // given, the leader is added to that object instead of the note.
  CATVar<CATIDrwLeader> add(const std::vector<double>& points, double x, double y, int symbol = -1, int anchor = 0,
                            CATIDrwEltWithLeader* on = nullptr) {
    CATVar<CATIDrwLeader> leader;
    EXPECT_EQ((on ? on : element.get())->AddLeader(points, x, y, leader), S_OK);
    if (symbol != -1) {
      EXPECT_EQ(leader->SetSymbol(symbol), S_OK);
    }
    if (anchor) {
      EXPECT_EQ(leader->SetAnchorPoint(anchor), S_OK);
    }
    return leader;
  }
  void box() {
    // Corners are x, y pairs in the order bottom left, bottom right, top left, top right, for a
    // box 20 wide and 6 high. With the text at (100, 200) the bottom right corner lands at (120,
    // 200).
    const double corners[8] = {0, 0, 20, 0, 0, 6, 20, 6};
    ASSERT_EQ(caa_tps_set_corners(note, corners), S_OK);
  }
  // A record of one text at (100, 200), height 4, colour 0x0000FF.
  DIMENSION2* record(int dim_type = 9) {
    DIMENSION2* r = create_dimension2(1);
    // Kept in the fixture's list at once, so the record is freed however the test ends.
    records.push_back(r);
    r->dim_type = dim_type;
    Dim2_style style;
    style.height = 4;
    style.colour = 0x0000FF;
    add_dim2_text(r, dim2_text_of(1, {dim2_stxt_of("N", 1, style)}, {100, 200, 0}));
    return r;
  }
  // Runs the leader step for a whole record. Without a record it makes one; mode 0 adds graphics
  // and symbols, mode 1 just retypes the lines the record already has. The result stays owned by
  // the fixture.
  DIMENSION2* six(int default_symbol = 14, int mode = 0, DIMENSION2* r = nullptr) {
    if (!r) r = record();
    catia5_read_args* a = &args;
    VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, a, default_symbol, note.get(), r, mode);
    return r;
  }
  // Runs the text form of the step on the record's first text block, so the record must have one.
  DIMENSION2* seven(DIMENSION2* r, int mode = 0) {
    catia5_read_args* a = &args;
    fdt_leader_lines_in_text(progress, a, 14, note.get(), r->text[0], r, mode);
    return r;
  }
  std::string progress_text() {
    // The stream was last written to; C requires a flush or a reposition before it may be read.
    std::fflush(progress);
    std::rewind(progress);
    std::string out;
    // The character is held in an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(progress)) != EOF;) out += static_cast<char>(c);
    return out;
  }

  catia5_read_args args;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  CATBaseUnknown_var note;
  CATVar<CATIDrwEltWithLeader> element;
  std::FILE* progress = nullptr;
  std::vector<DIMENSION2*> records;
};

// (type, x0, y0, x1, y1) of every graphics item.
std::vector<std::vector<double>> items(const DIMENSION2* r) {
  std::vector<std::vector<double>> out;
  for (int i = 0; i < r->ngraphics; ++i) {
    // The item is read as a line whatever its kind, so this helper suits records made of lines
    // alone.
    const Gco_line2d& l = r->graphics[i]->dim_graphics.dim_line;
    out.push_back({static_cast<double>(r->graphics[i]->type), l.start.x, l.start.y, l.end.x, l.end.y});
  }
  return out;
}

// The note starts with one leader of its own that yields nothing. Later tests therefore see just
// what they add, and their first added leader is number 2.
TEST_F(Leader_step, TheKeptNotesStandingLeaderHasNoLengthAndGivesNothing) {
  const DIMENSION2* r = six();
  EXPECT_EQ(r->ngraphics, 0);
  EXPECT_EQ(r->nsymbols, 0);
}

// The symbol sits at the leader's first point and its angle, in degrees from 0 to 360, is the
// direction from the first point to the second. For {0, 0, -1, -1} both differences are negative,
// which gives 225.
TEST_F(Leader_step, SymbolAnglesAndTheDegenerateJoiningPairDropped) {
  struct Angle_case {
    const char* name;
    std::vector<double> points;
    double angle;
  };
  const std::vector<Angle_case> cases = {
      {"back and down", {0, 0, -1, -1}, 225}, {"up and right", {0, 0, 1, 1}, 45}, {"straight up", {0, 0, 0, 3}, 90}};
  for (const Angle_case& c : cases) {
    // Attached at its last point: the joining pair has no length.
    CATVar<CATIDrwLeader> leader = add(c.points, c.points[2], c.points[3]);
    const DIMENSION2* r = six();
    ASSERT_EQ(r->ngraphics, 1) << c.name;
    // Leader points are offset by the text's origin: (-1, -1) becomes (99, 199).
    EXPECT_EQ(items(r)[0], (std::vector<double>{2, 100, 200, 100 + c.points[2], 200 + c.points[3]})) << c.name;
    ASSERT_EQ(r->nsymbols, 1) << c.name;
    const Gco_dim2_term_symbol* t = r->term_symbols[0];
    EXPECT_NEAR(t->angle, c.angle, 1e-9) << c.name;
    EXPECT_EQ(t->type, 1) << c.name;
    EXPECT_EQ(t->sub_type, 1) << c.name;
    // The sizes go with the record's text height of 4: a length of 2 and a diameter of 1.
    EXPECT_DOUBLE_EQ(t->length, 2.0) << c.name;
    EXPECT_DOUBLE_EQ(t->diam, 1.0) << c.name;
    EXPECT_EQ(t->colour, 0x0000FF) << c.name;
    EXPECT_DOUBLE_EQ(t->position.x, 100.0) << c.name;
    EXPECT_EQ(r->graphics[0]->colour, 0x0000FF) << c.name;
    ASSERT_EQ(r->graphics[0]->nsymbols, 1) << c.name;
    // The graphic refers to its symbol by index in the record's list, so 0 is the first symbol and
    // not a missing one.
    EXPECT_EQ(r->graphics[0]->term_symbols[0], 0) << c.name;
    // The standing leader is 1 and the added one 2; left in place, it would add its segments to
    // the next case.
    EXPECT_EQ(element->RemoveLeader(2), S_OK);
  }
}

// A symbol of -1 falls back on the default handed to the step, so the same leader gives 1/1 with
// 14 and 5/4 with 24. A set symbol wins over the default, and -999 suppresses the terminator
// altogether.
TEST_F(Leader_step, TerminatorsBySymbolAndDefault) {
  struct Symbol_case {
    const char* name;
    int symbol, default_symbol;
    int nsymbols, type, sub_type;
  };
  const std::vector<Symbol_case> cases = {{"-1 takes the default 14", -1, 14, 1, 1, 1},
                                          {"-1 on a simple datum", -1, 24, 1, 5, 4},
                                          {"its own symbol", 20, 14, 1, 4, 3},
                                          {"-999 none", -999, 14, 0, 0, 0}};
  for (const Symbol_case& c : cases) {
    add({0, 0, 10, 0}, 10, 5, c.symbol);
    const DIMENSION2* r = six(c.default_symbol);
    // The segments do not depend on the symbol: the leader's own pair, then the joining pair from
    // its last point (10, 0) to the attachment (10, 5).
    EXPECT_EQ(items(r), (std::vector<std::vector<double>>{{2, 100, 200, 110, 200}, {2, 110, 200, 110, 205}}))
        << c.name;
    ASSERT_EQ(r->nsymbols, c.nsymbols) << c.name;
    if (c.nsymbols) {
      EXPECT_EQ(r->term_symbols[0]->type, c.type) << c.name;
      EXPECT_EQ(r->term_symbols[0]->sub_type, c.sub_type) << c.name;
    } else {
      EXPECT_EQ(r->graphics[0]->nsymbols, 0) << c.name;
    }
    EXPECT_EQ(element->RemoveLeader(2), S_OK);
  }
}

TEST_F(Leader_step, TheAnchorSegmentTheUnderlineAndAnInvalidAnchor) {
  box();
  add({-10, 3}, -5, 2, -1, 2);
  // Leader 2's joining pair, then from its attachment to anchor 2 (20, 0).
  const std::vector<std::vector<double>> without = {{2, 90, 203, 95, 202}, {2, 95, 202, 120, 200}};
  EXPECT_EQ(items(six()), without);
  // The step sees the variable at its next call, so the same leader can be read without and with
  // the underline in one test.
  setenv("VX_CATIA5_UNDERLINE", "1", 1);
  std::vector<std::vector<double>> with = without;
  with.push_back({2, 120, 200, 100, 200});  // the underline back to anchor 1
  EXPECT_EQ(items(six()), with);
  unsetenv("VX_CATIA5_UNDERLINE");
  // Anchor 3 of 2: the box's anchor 3 (its bottom-left corner).
  EXPECT_EQ(element->RemoveLeader(2), S_OK);
  add({-10, 3}, -5, 2, -1, 3);
  EXPECT_EQ(items(six()), (std::vector<std::vector<double>>{{2, 90, 203, 95, 202}, {2, 95, 202, 100, 200}}));
  // The warning goes with a result, not a failure: the leader is still drawn to (100, 200).
  EXPECT_NE(progress_text().find("Warn: Invalid Anchor Point 3 2\n"), std::string::npos);
}

TEST_F(Leader_step, ALeaderOfALeaderContinuesItsArrays) {
  CATVar<CATIDrwLeader> leader = add({0, 0, 10, 0}, 10, 5);
  // The leader itself is converted to an element with leaders, so add can hang a second leader on
  // it.
  CATVar<CATIDrwEltWithLeader> nested{CATBaseUnknown_var(leader.get())};
  ASSERT_TRUE(nested);
  // One point leaves just the joining pair, from (104, 194) up to (104, 200). It carries the
  // symbol, hence the angle of 90 and the position at y 194.
  add({4, -6}, 4, 0, 17, 0, nested.get());
  const DIMENSION2* r = six();
  EXPECT_EQ(items(r), (std::vector<std::vector<double>>{
                          {2, 100, 200, 110, 200}, {2, 110, 200, 110, 205}, {2, 104, 194, 104, 200}}));
  ASSERT_EQ(r->nsymbols, 2);
  EXPECT_EQ(r->term_symbols[1]->sub_type, 3);  // 17: filled arrow
  EXPECT_NEAR(r->term_symbols[1]->angle, 90, 1e-9);
  EXPECT_DOUBLE_EQ(r->term_symbols[1]->position.y, 194);
}

// In mode 1 the record's lines are matched against the leader's pairs in either direction. The
// reversed joining pair turns from type 11 to 2, the unrelated line keeps 11, and no line or
// symbol is added.
TEST_F(Leader_step, ClassifyingRetypesEveryPairAndMakesNothing) {
  add({0, 0, 10, 0}, 10, 5);
  DIMENSION2* r = record();
  add_dim2_line(r, 11, {110, 205}, {110, 200});  // the joining pair, reversed
  add_dim2_line(r, 11, {0, 0}, {1, 1});
  six(14, 1, r);
  ASSERT_EQ(r->ngraphics, 2);
  EXPECT_EQ(r->graphics[0]->type, 2);
  EXPECT_EQ(r->graphics[1]->type, 11);
  EXPECT_EQ(r->nsymbols, 0);
}

TEST_F(Leader_step, TheTextFormsPolylineAndSeveralLeaders) {
  box();
  // With the standing leader gone, the leaders added below are numbers 1 and 2.
  ASSERT_EQ(element->RemoveLeader(1), S_OK);  // the standing leader
  add({-10, 3, -8, 8}, -5, 2, -1, 1);
  // One leader: its points, its attachment, its anchor; the graphics
  // replaced, in the leader colour, no symbols.
  DIMENSION2* r = record(9);
  // A line that was there before; the step must replace it, not append to it.
  add_dim2_line(r, 4, {0, 0}, {1, 1});
  seven(r);
  EXPECT_EQ(items(r), (std::vector<std::vector<double>>{
                          {2, 90, 203, 92, 208}, {2, 92, 208, 95, 202}, {2, 95, 202, 100, 200}}));
  EXPECT_EQ(r->nsymbols, 0);
  EXPECT_EQ(r->graphics[0]->colour, 0x0000FF);
  // Two leaders of a GD&T frame: extension lines to the anchor and the
  // underline without any variable.
  add({30, 3}, 25, 0, -1, 2);
  DIMENSION2* frame = record(10);
  seven(frame);
  // With two leaders the first one's point pair comes out reversed, from (92, 208) to (90, 203),
  // and it gets no line to its anchor. The second runs from its attachment (125, 200) to anchor 2
  // at (120, 200) and on to (100, 200), both as type 1.
  EXPECT_EQ(items(frame), (std::vector<std::vector<double>>{{2, 92, 208, 90, 203},
                                                              {2, 92, 208, 95, 202},
                                                              {2, 130, 203, 125, 200},
                                                              {1, 125, 200, 120, 200},
                                                              {1, 120, 200, 100, 200}}));
  // No leaders: the text form still empties the graphics.
  EXPECT_EQ(element->RemoveLeader(2), S_OK);
  // Leader 2 was removed first, so number 1 still names the remaining one.
  EXPECT_EQ(element->RemoveLeader(1), S_OK);
  DIMENSION2* empty = record(9);
  add_dim2_line(empty, 4, {0, 0}, {1, 1});
  seven(empty);
  EXPECT_EQ(empty->ngraphics, 0);
}

}  // namespace
