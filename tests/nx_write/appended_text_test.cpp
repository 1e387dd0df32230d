// The appended text of dimensions: the plain and framed builders on a
// dimension of the part, each result asked back from it; the sorting and
// merging of the texts; the merge of two texts; frames on texts.
#include <cstdio>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/writer/drafting/look/appended_text_ug.h"
#include "nx/writer/drafting/look/text_rows_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_write/dim_text_fixture.h"

namespace {

// The value text that the other texts are placed against. It lies at x = 10, y = 0, so in the
// cases a smaller x is before it, a larger x after it, and a y well under 0 below it.
const Text_spec value_25{.type = 1, .stxts = {{.chars = "25", .x = 10, .y = 0}}, .x = 10, .y = 0};

// Makes a text with a single sub-text and puts both at the same point, since text and sub-text
// each carry a position of their own.
Text_spec one(int type, const char* chars, double x, double y) {
  return {.type = type, .stxts = {{.chars = chars, .x = x, .y = y}}, .x = x, .y = y};
}

// What a dimension answers, as one text: "location:row|row;" per record.
std::string asked(tag_t dimension) {
  // The count starts at -1, so a call that reports success without setting it yields an empty
  // answer and no loop.
  int n = -1;
  UF_DRF_appended_text_t* a = nullptr;
  // A failed ask returns its status as text, so it shows up in the comparison instead of passing
  // for a dimension without appended text.
  if (int s = UF_DRF_ask_appended_text(dimension, &n, &a)) return "status " + std::to_string(s);
  std::string out;
  for (int k = 0; k < n; ++k) {
    out += std::to_string(a[k].location) + ":";
    // The bar stands between rows only. An answer such as 3:|ABC; therefore means an empty first
    // row with the text on the second.
    for (int r = 0; r < a[k].num_lines; ++r) out += (r ? "|" : "") + std::string(a[k].text[r]);
    out += ";";
  }
  // The records belong to the caller after the ask, so they are freed once their rows are copied
  // into out.
  UF_DRF_free_appended_text(n, a);
  return out;
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// SetUp makes a new dimension in the part for each test. Within a test the cases share it, so they
// clear its appended text before they build.
class Appended_text : public Dim_text_test {
 protected:
  void SetUp() override {
    Dim_text_test::SetUp();
    // The points lie 25 apart, matching the "25" of the value text.
    const double p0[3] = {0, 0, 0}, p1[3] = {25, 0, 0}, at[3] = {10, 8, 0};
    tag_t first = NULL_TAG, second = NULL_TAG;
    ASSERT_EQ(UF_CURVE_create_point(p0, &first), 0);
    ASSERT_EQ(UF_CURVE_create_point(p1, &second), 0);
    // A horizontal dimension attached to the two points.
    UF_DRF_object_t o1, o2;
    UF_DRF_init_object_structure(&o1);
    UF_DRF_init_object_structure(&o2);
    o1.object_assoc_type = o2.object_assoc_type = 1;
    o1.object_tag = first;
    o2.object_tag = second;
    char empty[] = "";
    UF_DRF_text_t text{empty, 0, nullptr};
    ASSERT_EQ(UF_DRF_create_horizontal_dim(&o1, &o2, &text, at, &dimension), 0);
    // Called for its effect: it drops what the set-up logged, so the next read holds a test's own
    // messages only.
    new_progress();
  }
  // The dimension's preferences are asked for once per dimension that has
  // an appended text: a refusal set on the first call names each ask.
  std::size_t preference_asks() {
    return count_of(new_progress(), "ERROR : UF_DRF_ask_preferences");
  }

  tag_t dimension = NULL_TAG;
};

// The field appended is written in the form that asked() returns, and asks is the number of
// refused preference asks expected in the progress text. Both builders are tested with this one
// type.
struct Builder_case {
  const char* name;
  bool qzd;
  std::vector<Text_spec> texts;
  std::string appended;
  std::size_t asks;
};

TEST_F(Appended_text, ThePlainBuilderSortsWritesAndSetsThePlaces) {
  // Types 6, 7, 9 and 10 come back as locations 0, 1, 2 and 3. In the case of three below texts, x
  // = 10, 30 and 14 against a value at 10 give the order A, B, C. A limit alone sets nothing but
  // still costs one ask, while value texts or a lone diameter sign cost none. The literal "\x83"
  // "2" is split because \x832 would be read as one escape.
  const std::vector<Builder_case> cases = {
      {"only value texts set nothing", false, {value_25}, "", 0},
      {"a before text met after an after text", false, {value_25, one(7, "H7", 20, 0), one(6, "2X", 0, 0)},
       "1:H7;0:2X;", 1},
      {"a lone diameter sign left of the value is not appended", false,
       {value_25, {.type = 4, .stxts = {{.chars = "\x83", .x = 5}}, .x = 5}}, "", 0},
      {"a diameter sign with more is", false, {value_25, one(4, "\x83" "2", 5, 0)}, "0:<O>2;", 1},
      {"two below texts, the nearer first, end as one", false,
       {value_25, one(10, "A", 10, -6), one(10, "C", 30, -6), one(10, "B", 14, -6)}, "3:|ABC;", 1},
      {"under qzd the empty row is reused", true, {value_25, one(10, "A", 10, -6)}, "3:A<C><F>;", 1},
      {"limits are never appended", false, {value_25, one(22, "+0.1", 20, 1), one(23, "-0.1", 20, -1)}, "", 1},
      {"above and below places", false, {value_25, one(9, "UP", 10, 6), one(10, "DN", 10, -6)}, "2:|UP;3:|DN;", 1},
      {"prefix and suffix on the line", false, {value_25, one(4, "M", 0, 0), one(5, "mm", 20, 0)}, "0:M;1:mm;", 1},
  };
  for (const Builder_case& c : cases) {
    set_qzd(c.qzd);
    // Removes the texts of the case before. Otherwise a builder that sets nothing would still find
    // the old ones, and an expected empty answer would fail.
    UF_DRF_set_appended_text(dimension, 0, nullptr);
    new_progress();
    // The refusal does not stop the builder: it is logged, and the call below must still return 0
    // and write its texts. Note that the logged name, UF_DRF_ask_preferences, differs from the one
    // the fault is set under.
    nx_fault_set("UF_DRF_ask_object_preferences", 1, UF_ERR_BAD_VALUE);
    DIMENSION2* d = make_dimension(c.texts);
    EXPECT_EQ(set_appended_text_ug(dimension, d), 0) << c.name;
    // The records can go before the question is put, as the answer comes from the part.
    free_dimension2(&d);
    EXPECT_EQ(asked(dimension), c.appended) << c.name;
    EXPECT_EQ(preference_asks(), c.asks) << c.name;
    // A case that asks for no preferences leaves its fault unused, and it would then strike the
    // next case.
    nx_faults_off();
  }
}

TEST_F(Appended_text, TheFramedBuilderWritesFrameCodesByPlace) {
  // Eleven sub-texts, each 4.5 lower than the last and with its own origin in use, so each starts
  // a row. The first lies at y = -6 and the last at -51.
  Text_spec eleven_lines{.type = 10, .stxts = {}};
  std::string ten_rows = "3:";
  for (int k = 0; k < 11; ++k) {
    const std::string chars = "X" + std::to_string(k);
    eleven_lines.stxts.push_back({.chars = chars, .x = 10, .y = -6 - 4.5 * k, .origin_in_use = 1});
    // Only X0 to X9 go into the expected answer, and X10 is left out.
    if (k < 10) ten_rows += (k ? "|" : "") + chars;
  }
  ten_rows += ";";
  // Framed twice: the text by frame_graphics and its sub-text by frame_type. Frame type 0 is a
  // real frame and does not mean that there is none.
  const Text_spec framed_after{.type = 7, .stxts = {{.chars = "A", .x = 20, .frame_type = 0}}, .x = 20, .frame_graphics = 3};
  // The records come back in the order of the texts, so the after text (1) stands ahead of the
  // before text (0) when it is given first. Below texts start on the first row here, as in 3:X|Y;,
  // whereas the plain builder leaves that row empty.
  const std::vector<Builder_case> cases = {
      {"only value texts set nothing", false, {value_25}, "", 0},
      {"a framed after text", false, {value_25, framed_after}, "1:<&70><+>A<+><&90>;", 1},
      // The text frame's end leaves the frame flag set: the next text of
      // another type closes it once more, in its own place.
      {"places take slots in the order written", false, {value_25, framed_after, one(4, "2X", 0, 0)},
       "1:<&70><+>A<+><&90>;0:<&90>2X;", 1},
      {"a new line outside a frame moves the row", false,
       {value_25,
        {.type = 10,
         .stxts = {{.chars = "X", .x = 10, .y = -6, .origin_in_use = 1}, {.chars = "Y", .x = 10, .y = -10.5, .origin_in_use = 1}}}},
       "3:X|Y;", 1},
      {"limits are never appended", false, {value_25, one(22, "+0.1", 20, 1)}, "", 1},
      // The writer stops at the end of the rows: ten of them are set.
      {"rows past the tenth are dropped", false, {value_25, eleven_lines}, ten_rows, 1},
  };
  for (const Builder_case& c : cases) {
    set_qzd(c.qzd);
    UF_DRF_set_appended_text(dimension, 0, nullptr);
    new_progress();
    nx_fault_set("UF_DRF_ask_object_preferences", 1, UF_ERR_BAD_VALUE);
    DIMENSION2* d = make_dimension(c.texts);
    // The builder returns 0 even where rows are dropped, so the answer of the dimension is the
    // only sign of how many were set.
    EXPECT_EQ(set_framed_appended_text_ug(dimension, d, 1, 1), 0) << c.name;
    free_dimension2(&d);
    EXPECT_EQ(asked(dimension), c.appended) << c.name;
    EXPECT_EQ(preference_asks(), c.asks) << c.name;
    nx_faults_off();
  }
}

// The variable gives the font a row starts from, and a code is written where the sub-text's font
// differs from it. With 3 against the sub-text's 0 the row ends in <C><F>; with 0 against 0
// nothing is added.
TEST_F(Appended_text, TheFrameFontIsTheVariablesUnderQzd) {
  const std::vector<Text_spec> texts = {value_25, one(7, "mm", 20, 0)};
  struct Case {
    bool qzd;
    const char* font;
    std::string appended;
  };
  const Case cases[] = {
      {false, nullptr, "1:mm;"},
      {false, "3", "1:mm;"},     // the variable is read only under qzd
      {true, nullptr, "1:mm;"},  // the first text's font
      {true, "3", "1:mm<C><F>;"},
      {true, "0", "1:mm;"},
  };
  for (const Case& c : cases) {
    set_qzd(c.qzd);
    // A null font is the case of the unset variable. It is assigned in every round, so no case
    // sees the value of the one before.
    env.assign("VX_DEFAULT_FRAME_FONT_ID", c.font);
    UF_DRF_set_appended_text(dimension, 0, nullptr);
    DIMENSION2* d = make_dimension(texts);
    EXPECT_EQ(set_framed_appended_text_ug(dimension, d, 1, 1), 0);
    // The check is limited to this case because ug_framed_rows is state kept by the writer between
    // calls. The value shows that the font moved on from the variable's 3 to the sub-text's own.
    if (c.font && c.qzd) {
      EXPECT_EQ(ug_framed_rows.last_font, 0) << "the sub-text's font is the last one";
    }
    free_dimension2(&d);
    EXPECT_EQ(asked(dimension), c.appended) << c.qzd << " " << (c.font ? c.font : "unset");
  }
}

// The two builders differ here: the framed one handles horizontal and vertical text only. It must
// refuse before it writes, so the dimension still answers with nothing.
TEST_F(Appended_text, AngledTextInTheFramedBuilderSetsNothing) {
  DIMENSION2* d = make_dimension({value_25, one(7, "mm", 20, 0)});
  // The angle is put on the value text alone, and that is enough for the whole dimension to be
  // refused.
  d->text[0]->params.base_angle = 0.5;
  EXPECT_EQ(set_framed_appended_text_ug(dimension, d, 1, 1), -99);
  EXPECT_EQ(asked(dimension), "");
  EXPECT_NE(new_progress().find("Error - only horiz/vertical appended text supported\n"), std::string::npos);
  // The plain builder writes angled text on its slope.
  EXPECT_EQ(set_appended_text_ug(dimension, d), 0);
  free_dimension2(&d);
  // Only some answer is required, as the rows of angled text are not fixed by this test. It
  // follows from the second builder, because the first one left the dimension empty.
  EXPECT_NE(asked(dimension), "");
}

// The type of a text is decided anew from its position against the value text, and texts of the
// same type are then joined. Both steps change the dimension in place, so the result is read from
// the remaining texts.
TEST_F(Appended_text, TextsAreSortedByWhereTheyLieAndMerged) {
  struct Case {
    const char* name;
    int tolerance_type;
    std::vector<Text_spec> texts;
    std::string result;  // type and characters of each text
  };
  // The second line lies at y = -3. With tolerance type 3 it becomes the reference, so a text at y
  // = -5 is only 2 lower and counts as after (7). With type 1 the reference stays at 0, and the
  // same text is 5 lower and becomes below (10).
  Text_spec two_line_value{.type = 1, .stxts = {{.chars = "25", .x = 10}, {.chars = "24", .x = 10, .y = -3}}, .x = 10};
  // At y = 4 the sub-text is under the limit of 1.5 heights, which is 4.5 for a height of 3, so it
  // is taken as an after text.
  Text_spec upper{.type = 5, .stxts = {{.chars = "U", .x = 20, .y = 4, .origin_in_use = 2}}, .x = 20, .y = 4};
  // The results keep the order of the texts, with a merged text at the place of the first of its
  // kind: X, P, Y gives 7:XY 6:P. A text at the value's own x keeps its type. Before texts go by
  // x, so A at 0 comes ahead of B at 5 although it is given later. Below texts go by their
  // distance from the value, and only those on one line are joined.
  const std::vector<Case> cases = {
      {"left before, right after, the same x kept", 0,
       {value_25, one(4, "P", 0, 0), one(5, "S", 20, 0), one(9, "K", 10, 1)}, "1:25 6:P 7:S 9:K"},
      {"a text far below becomes below, one far above stays", 0,
       {value_25, one(5, "B", 20, -4), one(4, "A", 0, 6)}, "1:25 10:B 4:A"},
      {"an upper sub-text within 1.5 heights above is on the line", 0, {value_25, upper}, "1:25 7:U"},
      {"limits and tolerances keep their types", 0, {value_25, one(22, "L", 0, -9), one(2, "T", 0, -9)},
       "1:25 22:L 2:T"},
      {"befores merge, the smaller x first", 0, {value_25, one(6, "B", 5, 0), one(6, "A", 0, 0)}, "1:25 6:AB"},
      {"afters merge in order", 0, {value_25, one(7, "X", 20, 0), one(4, "P", 0, 0), one(5, "Y", 25, 0)},
       "1:25 7:XY 6:P"},
      {"belows merge nearest first", 0,
       {value_25, one(10, "A", 10, -6), one(10, "C", 30, -6), one(10, "B", 14, -6)}, "1:25 10:ABC"},
      {"belows on another line stay apart", 0, {value_25, one(10, "A", 10, -6), one(10, "B", 14, -12)},
       "1:25 10:A 10:B"},
      {"two-line limits lower the reference line", 3, {two_line_value, one(5, "S", 20, -5)}, "1:25,24 7:S"},
      {"...which other tolerance types do not", 1, {two_line_value, one(5, "S", 20, -5)}, "1:25,24 10:S"},
      {"a sub-text of another height joins as a sub-text", 0,
       {value_25, one(6, "A", 0, 0), {.type = 6, .stxts = {{.chars = "B", .x = 5, .height = 5}}, .x = 5}},
       "1:25 6:A,B"},
  };
  for (const Case& c : cases) {
    DIMENSION2* d = make_dimension(c.texts);
    // Text_spec holds no tolerance type, so it is set on the finished dimension. It must be there
    // before the sorting, which picks its reference line by it.
    d->appearance->first_value->tolerance_type = c.tolerance_type;
    EXPECT_EQ(classify_appended_texts(d), 0) << c.name;
    std::string result;
    // The bound is read from the dimension after the call, because merging lowers ntext. Sub-texts
    // are parted by commas, so A,B shows two of them where AB shows one.
    for (int t = 0; t < d->ntext; ++t) {
      result += (t ? " " : "") + std::to_string(d->text[t]->text_type) + ":";
      for (int k = 0; k < d->text[t]->nstxt; ++k) {
        if (k) result += ",";
        const Gco_char_string* s = d->text[t]->stxt[k]->string;
        for (int n = 0; s && n < s->nchars; ++n) result += static_cast<char>(s->gco_chars[n]);
      }
    }
    EXPECT_EQ(result, c.result) << c.name;
    free_dimension2(&d);
  }
}

// The second text is merged into the first. Characters are joined only if the first has a single
// sub-text and the two look alike; otherwise the sub-text is added as it is.
TEST_F(Appended_text, MergingTwoTexts) {
  struct Case {
    const char* name;
    Text_spec a, b;
    int nstxt;
    std::string chars;
  };
  // The texts have a height of 3, so a tenth allows up to 3.3: that height still joins, and 3.31
  // does not. With two sub-texts in the first, even a matching one is added, which makes three.
  const Case cases[] = {
      {"alike sub-texts join their characters", one(6, "AB", 0, 0), one(6, "C", 5, 0), 1, "ABC"},
      {"within a tenth of the height", one(6, "A", 0, 0),
       {.type = 6, .stxts = {{.chars = "B", .height = 3.3}}}, 1, "AB"},
      {"beyond it the sub-text is taken", one(6, "A", 0, 0), {.type = 6, .stxts = {{.chars = "B", .height = 3.31}}},
       2, "AB"},
      {"several sub-texts are taken", {.type = 6, .stxts = {{.chars = "A"}, {.chars = "B"}}}, one(6, "C", 5, 0), 3,
       "ABC"},
  };
  for (const Case& c : cases) {
    Gco_char_block2* a = make_text(c.a);
    Gco_char_block2* b = make_text(c.b);
    EXPECT_EQ(merge_dimension2_texts(a, b), 0) << c.name;
    EXPECT_EQ(a->nstxt, c.nstxt) << c.name;
    std::string chars;
    for (int k = 0; k < a->nstxt; ++k)
      for (int n = 0; n < a->stxt[k]->string->nchars; ++n) chars += static_cast<char>(a->stxt[k]->string->gco_chars[n]);
    EXPECT_EQ(chars, c.chars) << c.name;
    free_dimension2_text(&b);  // what the caller does afterwards
    free_dimension2_text(&a);
  }
  // Another font name takes the sub-text.
  Gco_char_block2* a = make_text(one(6, "A", 0, 0));
  // This pair differs in the font name alone, as both sub-texts have the same height. The name is
  // then changed in place.
  Gco_char_block2* b = make_text(one(6, "B", 5, 0));
  std::snprintf(b->stxt[0]->params.font_name, sizeof b->stxt[0]->params.font_name, "Courier");
  EXPECT_EQ(merge_dimension2_texts(a, b), 0);
  EXPECT_EQ(a->nstxt, 2);
  free_dimension2_text(&b);
  // Out of memory: -1, both unchanged.
  b = make_text(one(6, "C", 5, 0));
  // With 0 the very next allocation fails, so the fault is set after the texts are made. It is
  // switched off before anything else needs memory.
  gco_alloc_fail_after(0);
  EXPECT_EQ(merge_dimension2_texts(a, b), -1);
  gco_alloc_faults_off();
  // The first text still has the two sub-texts from the merge before, and the second keeps its
  // own. Both stay valid and are freed by the caller as after a success.
  EXPECT_EQ(a->nstxt, 2);
  EXPECT_EQ(b->nstxt, 1);
  free_dimension2_text(&b);
  free_dimension2_text(&a);
}

// Either place is enough for a frame to be found: the text's frame_graphics or the frame_type of
// one sub-text.
TEST_F(Appended_text, AFrameOnTheTextOrASubText) {
  Gco_char_block2* plain = make_text(one(6, "A", 0, 0));
  Gco_char_block2* on_text = make_text({.type = 6, .stxts = {{.chars = "A"}}, .frame_graphics = 1});
  // The frame is on the second sub-text, so looking at the first alone would miss it. Its type is
  // 0, which has to count as a frame.
  Gco_char_block2* on_stxt = make_text({.type = 6, .stxts = {{.chars = "A"}, {.chars = "B", .frame_type = 0}}});
  EXPECT_EQ(dim2_text_has_frame(plain), 0);
  EXPECT_EQ(dim2_text_has_frame(on_text), 1);
  EXPECT_EQ(dim2_text_has_frame(on_stxt), 1);
  // A null text has no frame, so callers may ask without testing the pointer first.
  EXPECT_EQ(dim2_text_has_frame(nullptr), 0);
  free_dimension2_text(&plain);
  free_dimension2_text(&on_text);
  free_dimension2_text(&on_stxt);
}

}  // namespace
