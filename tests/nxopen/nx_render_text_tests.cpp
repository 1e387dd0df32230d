// Texts of drafting objects drawn through the caller's pen: the strokes
// against the widths of the font tables and the annotation data of the
// text, control codes and multibyte lines, and the refusals that call
// nothing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/core/nx_text_font.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

// What the pen was told, in order.
struct Capture {
  // Holds one name for each callback entered, pushed before the callback answers, so the entry
  // being answered is the last one.
  std::vector<std::string> calls;
  std::vector<std::array<double, 4>> points;  // x, y, z, pen (0 moved, 1 drew)
  std::vector<std::array<double, 5>> arcs;    // centre x, y, radius, start, end
  std::vector<int> chars;
  std::vector<std::string> symbols;
  // Written by the push callback alone; a second push would overwrite the first.
  double orientation[9] = {};
  int fail_at = -1;  // the call (from 0) that returns 1
  // Relies on the callback having pushed its name already: size minus one is then the index of the
  // current call. With fail_at 4 the fifth call returns 1, and the default -1 matches no call
  // because the size is at least 1 here.
  int answer() { return static_cast<int>(calls.size()) - 1 == fail_at ? 1 : 0; }
};

// The pointer must be the address of a Capture, as render passes it; the cast checks nothing.
Capture& of(void* data) { return *static_cast<Capture*>(data); }

// The entries are positional, so their order has to follow the slots of the callback struct, with
// a null for the slot that is left empty. The lambdas capture nothing, which lets them convert to
// plain function pointers; what they record goes through the data pointer instead.
const UF_DRF_render_callbacks_t pen = {
    [](void* d) { of(d).calls.push_back("begin"); return of(d).answer(); },
    [](void* d) { of(d).calls.push_back("end"); return of(d).answer(); },
    [](const double p[3], void* d, int, logical* handled) {
      *handled = false;
      // The name goes in before the answer is worked out, here and in the other callbacks, because
      // answer counts the names.
      of(d).calls.push_back("move");
      of(d).points.push_back({p[0], p[1], p[2], 0});
      return of(d).answer();
    },
    [](const double p[3], const double from[3], int, void* d, logical* handled) {
      *handled = false;
      // A stroke has to begin exactly where the pen was left, in x and y, so the start is compared
      // with the last recorded point and without a tolerance. A draw before the first move fails
      // the test but doesn't read an empty vector.
      Capture& c = of(d);
      c.calls.push_back("draw");
      EXPECT_FALSE(c.points.empty());
      if (!c.points.empty()) {
        EXPECT_EQ(from[0], c.points.back()[0]);
        EXPECT_EQ(from[1], c.points.back()[1]);
      }
      // Stored after the comparison, since back() must still be the previous point while the start
      // is checked.
      c.points.push_back({p[0], p[1], p[2], 1});
      return c.answer();
    },
    [](const double centre[3], double radius, double start, double end, void* d) {
      of(d).calls.push_back("arc");
      of(d).arcs.push_back({centre[0], centre[1], radius, start, end});
      return of(d).answer();
    },
    [](const double[3], int character, void* d) {
      of(d).calls.push_back("char");
      of(d).chars.push_back(character);
      return of(d).answer();
    },
    nullptr,
    [](const char* name, const double[3], void* d) {
      of(d).calls.push_back("symbol");
      of(d).symbols.push_back(name);
      return of(d).answer();
    },
    [](const UF_DRF_render_cfw_t*, void* d) { of(d).calls.push_back("cfw"); return of(d).answer(); },
    [](const double m[9], void* d) {
      of(d).calls.push_back("push");
      // The nine values are copied so that a test can read the matrix after the callback has
      // returned.
      std::copy_n(m, 9, of(d).orientation);
      return of(d).answer();
    },
    [](void* d) { of(d).calls.push_back("pop"); return of(d).answer(); },
    [](int, const double*, double, void* d, logical* handled) {
      *handled = false;
      of(d).calls.push_back("fill");
      return of(d).answer();
    },
};

// Fixture for the tests below: note makes the text, render draws it into a Capture, and lettering
// reads back the size, aspect and gap factor from which the expected widths and heights are
// computed.
class Nx_render : public Nx_drafting_test {
 protected:
  tag_t note(const std::vector<std::string>& texts, const double origin[3]) {
    // The call takes writable char pointers, so the strings are copied. The copies are no longer
    // resized once their addresses are taken, and they live until the call has returned.
    std::vector<std::string> copies = texts;
    std::vector<char*> lines;
    for (std::string& t : copies) lines.push_back(t.data());
    tag_t n = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &n), 0);
    return n;
  }
  // Renders the note's first text item as NX hands it out: the status.
  int render(tag_t object, Capture& capture, const UF_DRF_render_callbacks_t* table = &pen) {
    // The lines and the item go back to the renderer just as the query returned them, so the query
    // and the drawing are tested as a pair. Items after the first are not drawn.
    int count = 0;
    UF_DRF_draft_aid_text_info_t* info = nullptr;
    EXPECT_EQ(UF_DRF_ask_draft_aid_text_info(object, &count, &info), 0);
    // An object without text gives -1, which differs from the success status the callers compare
    // with.
    if (count < 1) return -1;
    const int s = UF_DRF_render_text(part, object, info[0].num_lines, info[0].text, &info[0], table, &capture);
    // Released after the drawing, which still reads the lines and the item.
    UF_DRF_free_text(count, &info);
    return s;
  }
  static void lettering(tag_t object, double& size, double& aspect, double& gap) {
    // The results go out through references because ASSERT_EQ can only be used in a function that
    // returns void. Slots 44 to 46 belong to general text; dimension text has its own in 32 to 34.
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_object_preferences(object, mpi, mpr, r, d), 0);
    size = mpr[44];
    aspect = mpr[45];
    gap = mpr[46];
  }
};

// The width of a line of codes as the font tables measure it: every
// character's advance and its spacing times the gap factor, less the gap
// after the last one's ink.
double measured_width(const std::vector<int>& codes, const char* font, double width, double gap_factor) {
  // The table is loaded for the named font on each call, so widths in different fonts can be
  // compared without any state between calls.
  double table[256][3];
  nx_text_font_widths(font, table);
  double w = 0;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    double a, g, s;
    nx_text_char_metrics(table, codes[k], &a, &g, &s);
    // For two codes the sum is width * (a0 + gap_factor * s0) + width * (a1 - g1): the gap factor
    // acts between characters only. A single code gives width * (a - g), whatever the factor is,
    // and an empty list gives 0.
    w += k + 1 < codes.size() ? width * (a + gap_factor * s) : width * (a - g);
  }
  return w;
}

struct Box {
  // The limits start inverted, so the first point replaces all four of them. If nothing was drawn,
  // x0 stays greater than x1.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
};
Box box_of(const Capture& c, bool with_arcs) {
  Box b;
  for (const auto& p : c.points) {
    b.x0 = std::min(b.x0, p[0]), b.x1 = std::max(b.x1, p[0]);
    b.y0 = std::min(b.y0, p[1]), b.y1 = std::max(b.y1, p[1]);
  }
  // An arc counts as its whole circle, whatever its start and end angles: centre 5 and radius 2
  // reach from 3 to 7.
  if (with_arcs)
    for (const auto& a : c.arcs) {
      b.x0 = std::min(b.x0, a[0] - a[2]), b.x1 = std::max(b.x1, a[0] + a[2]);
      b.y0 = std::min(b.y0, a[1] - a[2]), b.y1 = std::max(b.y1, a[1] + a[2]);
    }
  return b;
}

std::vector<int> bytes_of(const std::string& s) {
  std::vector<int> codes;
  // Going through unsigned char keeps bytes above 127 positive: 0xE6 becomes 230, not -26.
  for (unsigned char c : s) codes.push_back(c);
  return codes;
}

struct Width_case {
  const char* text;
  const char* font;  // the note's font, by name
};
const Width_case width_cases[] = {
    {"AB12", "blockfont"},          {"HOLE 4X M6", "blockfont"}, {"W.I", "blockfont"},
    {"Ready 10.5", "full_leroy"},   {"WAVY/X", "full_leroy"},    {"a|b", "blockfont"},
};

TEST_F(Nx_render, StrokesSpanTheWidthTheFontTablesMeasureAndTheCharacterSize) {
  for (const Width_case& c : width_cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.font);
    // Starting the cycle from NULL_TAG yields the part's first font table.
    tag_t table = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table), 0);
    int font = 0;
    // The call hands back the number of the font, which is what preference 88 takes; the name
    // itself is used again for the width tables.
    ASSERT_EQ(UF_UGFONT_add_font(table, &font, c.font), 0);
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    // The setter takes the whole arrays, so they are read first and only the font and the gap
    // factor are changed.
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
    mpi[88] = font;
    mpr[46] = 0.3;
    ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
    const double origin[3] = {10, 20, 0};
    // Made after the preferences are set, so that the note is lettered in this row's font and gap
    // factor.
    const tag_t n = note({c.text}, origin);
    double size, aspect, gap;
    lettering(n, size, aspect, gap);
    Capture cap;
    ASSERT_EQ(render(n, cap), 0);
    // Arcs are included because the ink at the edge of a character can be an arc rather than a
    // stroke.
    const Box b = box_of(cap, true);
    // The note's origin is the lower left corner of the ink: x begins at 10 and y at 20, and the
    // height is one character size.
    EXPECT_NEAR(b.x0, 10, 1e-9);
    EXPECT_NEAR(b.x1 - b.x0, measured_width(bytes_of(c.text), c.font, size * aspect, gap), 1e-9);
    EXPECT_NEAR(b.y0, 20, 1e-9);
    EXPECT_NEAR(b.y1 - b.y0, size, 1e-9);
    EXPECT_EQ(cap.chars, bytes_of(c.text));
  }
}

TEST_F(Nx_render, TheCallsComeInOrderLineByLineAndEveryDrawStartsFromAMove) {
  ASSERT_EQ(set_general_line_space(1), 0);
  const double origin[3] = {0, 0, 0};
  const tag_t n = note({"T", "L"}, origin);
  Capture cap;
  ASSERT_EQ(render(n, cap), 0);
  // One push and pop enclose the whole text, while begin, cfw and end come once for each line. The
  // T takes two separate strokes, so two moves with a draw each; the L is one move followed by two
  // joined draws.
  const std::vector<std::string> expected = {"push",  "begin", "cfw",  "char", "move", "draw", "move", "draw", "end",
                                             "begin", "cfw",   "char", "move", "draw", "draw", "end",  "pop"};
  EXPECT_EQ(cap.calls, expected);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(cap.orientation[k], identity[k]);
  // The second line runs 1.5 character sizes below the first (the line
  // space factor 1).
  double size, aspect, gap;
  lettering(n, size, aspect, gap);
  // The T left points 0 to 3, so point 4 is where the L starts. Its foot lies at -1.5 sizes and
  // its top one size higher, at -0.5 sizes.
  EXPECT_NEAR(cap.points[4][1], -1.5 * size + size, 1e-9) << "the top of the L";
}

// A composite frame's row break ends a row: the second row is drawn as
// the next line, 1.5 character sizes lower at the line space factor 1, and
// the note's text box holds both rows.
TEST_F(Nx_render, ARowBreakDrawsTheRestAsTheNextLine) {
  ASSERT_EQ(set_general_line_space(1), 0);
  const double origin[3] = {0, 0, 0};
  // A single string goes in, yet two begin and end pairs are expected. The three codes themselves
  // produce no character and no symbol call.
  const tag_t n = note({"<&70>T<&80>T<&90>"}, origin);
  Capture cap;
  ASSERT_EQ(render(n, cap), 0);
  const std::vector<std::string> expected = {"push",  "begin", "cfw",  "char", "move", "draw", "move", "draw", "end",
                                             "begin", "cfw",   "char", "move", "draw", "move", "draw", "end",  "pop"};
  EXPECT_EQ(cap.calls, expected);
  double size, aspect, gap;
  lettering(n, size, aspect, gap);
  ASSERT_EQ(cap.points.size(), 8u);
  // Both rows hold a T, so each of the points 4 to 7 must be its counterpart from 0 to 3 shifted
  // straight down.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(cap.points[4 + k][1], cap.points[k][1] - 1.5 * size, 1e-9) << k;
  double corner[3], length = 0, height = 0;
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(n, corner, &length, &height), 0);
  // One pitch of 1.5 sizes between the rows plus one size for the height of a row.
  EXPECT_NEAR(height, 2.5 * size, 1e-9);
}

// The rows of a note lie its line space factor apart: 1.5 character
// sizes at the factor 1 and in proportion, never closer than one size;
// its text box holds them so.
TEST_F(Nx_render, RowsLieTheirLineSpaceFactorApart) {
  // The pitch is 1.5 times the factor, with 1 as its lower limit: 1.5 gives 2.25, while 0.5 would
  // give 0.75 and is raised to 1.
  const struct {
    double factor, pitch;  // pitch in character sizes
  } cases[] = {{0, 1}, {0.5, 1}, {1, 1.5}, {1.5, 2.25}, {2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("factor " + std::to_string(c.factor));
    ASSERT_EQ(set_general_line_space(c.factor), 0);
    const double origin[3] = {0, 0, 0};
    // A new note is made for each factor, after the factor has been set.
    const tag_t n = note({"T", "L", "T"}, origin);
    double size, aspect, gap;
    lettering(n, size, aspect, gap);
    Capture cap;
    ASSERT_EQ(render(n, cap), 0);
    const Box b = box_of(cap, true);
    EXPECT_NEAR(b.y1, size, 1e-9) << "the first row's top";
    // Three rows are two pitches apart from first to last. At the factor 2 the last foot is at -6
    // sizes and the text box is 7 sizes high.
    EXPECT_NEAR(b.y0, -2 * c.pitch * size, 1e-9) << "the last row's foot";
    double corner[3], length = 0, height = 0;
    ASSERT_EQ(UF_DRF_ask_annotation_text_box(n, corner, &length, &height), 0);
    EXPECT_NEAR(height, (1 + 2 * c.pitch) * size, 1e-9);
  }
}

TEST_F(Nx_render, ControlCodesDrawTheSymbolsAndSpacesTheyStandFor) {
  struct Case {
    const char* text;
    std::vector<int> codes;
    std::vector<std::string> symbols;
  };
  // Codes can become one character (131 for the first row's opening code), several ('3', '/', '4'
  // for the fraction), spaces, a named symbol or nothing at all. What is not understood is drawn
  // as written, such as <k> or a last "<" that nothing closes.
  const Case cases[] = {
      {"<O>25$t0.1", {131, '2', '5', 132, '0', '.', '1'}, {}},
      {"A<B2.4>B", {'A', ' ', ' ', 'B'}, {}},
      {"<#b>$q<&3>", {137, 168, 153}, {}},
      {"<C2.0>X<H>2<H>", {'X', '2'}, {}},
      {"1<R3!4>", {'1', '3', '/', '4'}, {}},
      {"$$<$v>x<", {'$', '$', 'x', '<'}, {}},
      {"<%FLAG>1", {'1'}, {"FLAG"}},
      {"<k>", {'<', 'k', '>'}, {}},
  };
  const double origin[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const tag_t n = note({c.text}, origin);
    Capture cap;
    ASSERT_EQ(render(n, cap), 0);
    EXPECT_EQ(cap.chars, c.codes);
    // Compared in each row, so a code that should give characters must not call the symbol slot as
    // well.
    EXPECT_EQ(cap.symbols, c.symbols);
  }
}

TEST_F(Nx_render, ADegreeAloneIsDrawnByArcsOnly) {
  const double origin[3] = {0, 0, 0};
  const tag_t n = note({"<$s>"}, origin);
  Capture cap;
  ASSERT_EQ(render(n, cap), 0);
  // No stroke means neither move nor draw was called, so a caller that left the arc slot null
  // would get no ink for this text.
  EXPECT_TRUE(cap.points.empty());
  ASSERT_EQ(cap.arcs.size(), 1u);
  double size, aspect, gap;
  lettering(n, size, aspect, gap);
  // The diameter of the circle is the whole width. With one character the gap factor plays no part
  // in it.
  EXPECT_NEAR(2 * cap.arcs[0][2], measured_width({130}, "blockfont", size * aspect, gap), 1e-9);
}

TEST_F(Nx_render, MultibyteLinesAreCharactersInUtf8ModeAndBytesInTheLocale) {
  ASSERT_EQ(UF_TEXT_set_text_mode(UF_TEXT_UTF8), 0);
  // The literal is split after \xa5 because a hex escape takes in every hex digit that follows,
  // and the "A" is one. The bytes are three for U+65E5, one for A and two for U+00D8.
  const std::string text = "\xe6\x97\xa5" "A\xc3\x98";  // three characters, six bytes
  const double origin[3] = {0, 0, 0};
  const tag_t n = note({text}, origin);
  double size, aspect, gap;
  lettering(n, size, aspect, gap);
  Capture utf8;
  ASSERT_EQ(render(n, utf8), 0);
  const std::vector<int> points = {0x65E5, 'A', 0xD8};
  EXPECT_EQ(utf8.chars, points);
  const Box b = box_of(utf8, true);
  // The widths are looked up by code point here, so three advances are measured and not six.
  EXPECT_NEAR(b.x1 - b.x0, measured_width(points, "blockfont", size * aspect, gap), 1e-9);
  // The note is left as it is and only the mode changes; the six bytes now come out as six
  // characters.
  ASSERT_EQ(UF_TEXT_set_text_mode(UF_TEXT_LOCALE), 0);
  Capture locale;
  ASSERT_EQ(render(n, locale), 0);
  EXPECT_EQ(locale.chars, bytes_of(text));
}

TEST_F(Nx_render, AMemberViewDrawsAtItsScaleFromTheTextItemOnTheSheet) {
  const tag_t d = drawing("SHEET1");
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  info.view_scale = 2;
  const double ref[2] = {150, 120};
  ASSERT_EQ(UF_DRAW_import_view_nocheck(d, view("FRONT"), ref, &info), 0);
  // The view is turned by 30 degrees, but the boxes checked below stay upright: the scale reaches
  // the strokes and the angle does not.
  ASSERT_EQ(UF_DRAW_set_view_angle(view("FRONT@1"), 30), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  ASSERT_EQ(set_general_line_space(1), 0);
  const double origin[3] = {5, 6, 0};
  const tag_t n = note({"HOLE", "M6"}, origin);
  // Puts the note into the imported member view, which is what makes the scale of 2 apply to it.
  ASSERT_EQ(uc6402("FRONT@1", n), 0);
  double size, aspect, gap;
  lettering(n, size, aspect, gap);
  Capture cap;
  ASSERT_EQ(render(n, cap), 0);
  // The first line's strokes start at the first text item and span twice
  // the measured width.
  const int text_only[4] = {0, 0, 1, 0};
  int flag = 0, data[10], type, form, segments;
  double at[2], angle;
  tag_t a = n;
  ASSERT_EQ(UF_DRF_ask_ann_data(&a, text_only, &flag, data, &type, &form, &segments, at, &angle), 0);
  Box first;
  // Index of the first "end" among the calls: what comes before it belongs to the first line of
  // the text.
  const std::size_t end = static_cast<std::size_t>(
      std::find(cap.calls.begin(), cap.calls.end(), "end") - cap.calls.begin());
  Capture line = cap;
  line.points.clear();
  // Calls and points need separate indexes, since only moves and draws leave a point. In the
  // sequence push, begin, cfw, char, move the fifth call owns point 0.
  std::size_t p = 0;
  for (std::size_t k = 0; k < end; ++k)
    if (cap.calls[k] == "move" || cap.calls[k] == "draw") line.points.push_back(cap.points[p++]);
  // Arcs are left out because the copied capture still holds those of both lines.
  first = box_of(line, false);
  EXPECT_NEAR(first.x0, at[0], 1e-9);
  EXPECT_NEAR(first.y0, at[1], 1e-9);
  EXPECT_NEAR(first.x1 - first.x0, 2 * measured_width(bytes_of("HOLE"), "blockfont", size * aspect, gap), 1e-9);
  EXPECT_NEAR(first.y1 - first.y0, 2 * size, 1e-9);
  // The second line 1.5 sizes lower on the sheet (the line space factor
  // 1), below the text item's origin (the item holds both lines).
  EXPECT_EQ(segments, 2);
  // The pitch of 1.5 sizes is doubled by the view scale, which makes 3 sizes on the sheet.
  const double at2[2] = {at[0], at[1] - 2 * 1.5 * size};
  Capture second = cap;
  second.points.clear();
  p = 0;
  for (std::size_t k = 0; k < cap.calls.size(); ++k)
    if (cap.calls[k] == "move" || cap.calls[k] == "draw") {
      if (k > end) second.points.push_back(cap.points[p]);
      // Advances for the first line's points too, although they are not kept; otherwise the index
      // would lag behind the calls.
      ++p;
    }
  const Box low = box_of(second, false);
  EXPECT_NEAR(low.x0, at2[0], 1e-9);
  EXPECT_NEAR(low.y0, at2[1], 1e-9);
}

TEST_F(Nx_render, RefusalsCallNothing) {
  const double origin[3] = {0, 0, 0};
  const tag_t n = note({"OK"}, origin);
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(n, &count, &info), 0);
  tag_t point = NULL_TAG;
  const double p[3] = {1, 2, 3};
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  char good[] = "GOOD";
  char bad[] = "\xff\xfe";
  char* mixed[2] = {good, bad};
  char* with_null[2] = {good, nullptr};
  // A copy of the item with one field changed. It shares the text pointers of the original, so
  // only the original is freed.
  UF_DRF_draft_aid_text_info_t no_size = info[0];
  no_size.size = 0;
  UF_DRF_draft_aid_text_info_t no_font = info[0];
  // A font number that the part does not have.
  no_font.text_font = 99;
  struct Case {
    const char* what;
    tag_t part, object;
    int lines;
    char* const* text;
    const UF_DRF_draft_aid_text_info_t* item;
    const UF_DRF_render_callbacks_t* table;
    bool utf8;
    int status;
  };
  // Each row spoils one argument of a call that otherwise works. The row with a good first line
  // and a bad second one shows that all lines are checked before the first callback is called.
  const Case cases[] = {
      {"no table", part, n, 1, info[0].text, &info[0], nullptr, false, UF_ERR_NULL_ARGUMENT},
      {"no text item", part, n, 1, info[0].text, nullptr, &pen, false, UF_ERR_NULL_ARGUMENT},
      {"a null line", part, n, 2, with_null, &info[0], &pen, false, UF_ERR_NULL_ARGUMENT},
      {"an unknown object", part, 987654, 1, info[0].text, &info[0], &pen, false, UF_ERR_BAD_TAG},
      {"no part", NULL_TAG, n, 1, info[0].text, &info[0], &pen, false, UF_ERR_BAD_TAG},
      {"a point", part, point, 1, info[0].text, &info[0], &pen, false, UF_ERR_WRONG_CLASS},
      {"negative lines", part, n, -1, info[0].text, &info[0], &pen, false, UF_ERR_BAD_VALUE},
      {"no size", part, n, 1, info[0].text, &no_size, &pen, false, UF_ERR_BAD_VALUE},
      {"an unknown font", part, n, 1, info[0].text, &no_font, &pen, false, UF_ERR_BAD_VALUE},
      {"a second line that is not UTF-8", part, n, 2, mixed, &info[0], &pen, true, UF_ERR_BAD_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each row, so the mode of one row does not carry over into the next.
    ASSERT_EQ(UF_TEXT_set_text_mode(c.utf8 ? UF_TEXT_UTF8 : UF_TEXT_LOCALE), 0);
    Capture cap;
    EXPECT_EQ(UF_DRF_render_text(c.part, c.object, c.lines, c.text, c.item, c.table, &cap), c.status);
    EXPECT_TRUE(cap.calls.empty());
  }
  // The same line is drawn in the locale.
  ASSERT_EQ(UF_TEXT_set_text_mode(UF_TEXT_LOCALE), 0);
  Capture cap;
  // 0xFF and 0xFE can't occur in UTF-8, but they can be drawn as single bytes in the locale mode.
  EXPECT_EQ(UF_DRF_render_text(part, n, 2, mixed, &info[0], &pen, &cap), 0);
  UF_DRF_free_text(count, &info);
}

TEST_F(Nx_render, ACallbackThatFailsStopsTheDrawingAndFailsTheCall) {
  const double origin[3] = {0, 0, 0};
  const tag_t n = note({"AB"}, origin);
  // A complete run comes first to learn the number of calls, from which the index of the last one
  // is taken.
  Capture all;
  ASSERT_EQ(render(n, all), 0);
  for (const int at : {0, 4, static_cast<int>(all.calls.size()) - 1}) {
    SCOPED_TRACE(at);
    Capture cap;
    cap.fail_at = at;
    // The callback returns 1, but the caller gets the library's own error code and not that value.
    EXPECT_EQ(render(n, cap), UF_ERR_BAD_VALUE);
    // A failure at call 4 leaves five entries: not even the closing end and pop follow it.
    EXPECT_EQ(cap.calls.size(), static_cast<std::size_t>(at) + 1) << "nothing called after the failure";
  }
}

TEST_F(Nx_render, NullSlotsAreSkipped) {
  const double origin[3] = {0, 0, 0};
  const tag_t n = note({"AB"}, origin);
  // Value initialization sets every slot to null; only the two that draw strokes are then filled
  // in.
  UF_DRF_render_callbacks_t strokes_only{};
  strokes_only.set_to_position = pen.set_to_position;
  strokes_only.draw_to_position = pen.draw_to_position;
  Capture cap;
  ASSERT_EQ(render(n, cap, &strokes_only), 0);
  Capture all;
  ASSERT_EQ(render(n, all), 0);
  // Leaving slots out must not move the pen: the points equal those of a run with the full table,
  // in value and in order.
  EXPECT_EQ(cap.points, all.points);
  EXPECT_TRUE(std::all_of(cap.calls.begin(), cap.calls.end(), [](const std::string& s) { return s == "move" || s == "draw"; }));
}


// An ID symbol's texts are general texts: their items are measured in the
// general text's aspect, as they are drawn, not in the dimensions'.
TEST_F(Nx_render, AnIdSymbolsTextItemsMeasureAsTheyRender) {
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  // Makes the two aspects differ by half, so that a length measured with the wrong one cannot pass
  // by chance.
  mpr[45] = 1.5 * mpr[33];
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  const double origin[3] = {40, 30, 0};
  tag_t symbol = NULL_TAG;
  ASSERT_EQ(nx_create_id_symbol(UF_DRF_sym_divided_circle, origin, 10, "A1", "B22", 3.5, &symbol), 0);
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(symbol, &count, &info), 0);
  ASSERT_EQ(count, 2);
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE(k);
    Capture cap;
    ASSERT_EQ(UF_DRF_render_text(part, symbol, 1, info[k].text, &info[k], &pen, &cap), 0);
    const Box b = box_of(cap, true);
    // The length reported by the query is held against the ink that the same item produces.
    EXPECT_NEAR(info[k].length, b.x1 - b.x0, 1e-9);
  }
  EXPECT_EQ(UF_DRF_free_text(count, &info), 0);
}

TEST_F(Nx_render, ADimensionsTextItemsRenderWhereItsAnnotationDataPutsThem) {
  const tag_t p1 = point(0, 0, 0), p2 = point(12.5, 0, 0);
  const double at[3] = {4, 6, 0};
  tag_t dim = NULL_TAG;
  ASSERT_EQ(nx_create_linear_dimension(1, p1, p2, at, nullptr, &dim), 0);
  // A named, writable string, because the appended text takes a char pointer that must stay valid
  // during the call.
  std::string before = "2X";
  char* rows[1] = {before.data()};
  const UF_DRF_appended_text_t appended[1] = {{UF_DRF_APPENDED_BEFORE, 1, rows}};
  ASSERT_EQ(UF_DRF_set_appended_text(dim, 1, appended), 0);
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_object_preferences(dim, mpi, mpr, r, d), 0);
  int count = 0;
  UF_DRF_draft_aid_text_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(dim, &count, &info), 0);
  ASSERT_EQ(count, 2);
  // The dimension's own value comes first, as type 1, and the appended text follows as type 5.
  EXPECT_EQ(info[0].text_type, 1);
  EXPECT_EQ(info[1].text_type, 5);
  const int text_only[4] = {0, 0, 1, 0};
  // The flag lives outside the loop because it carries the position of the query: from 0 the first
  // call gives the first text item, and the second call goes on to the next.
  int flag = 0, data[10], type, form, segments;
  double origin[2], angle;
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE(k);
    tag_t a = dim;
    ASSERT_EQ(UF_DRF_ask_ann_data(&a, text_only, &flag, data, &type, &form, &segments, origin, &angle), 0);
    char row[133];
    int length = 0;
    // Decodes the text from the annotation data, which gives a second source to compare the item's
    // text with.
    ASSERT_EQ(uc5574(1, data, row, sizeof row, &length), 0);
    ASSERT_EQ(info[k].num_lines, 1);
    EXPECT_STREQ(info[k].text[0], row);
    // Compared without a tolerance: both queries have to report the very same origin.
    EXPECT_EQ(info[k].origin[0], origin[0]);
    EXPECT_EQ(info[k].origin[1], origin[1]);
    // Dimension text takes its size, aspect and gap factor from slots 32 to 34, not from the
    // general text's 44 to 46.
    EXPECT_EQ(info[k].size, mpr[32]);
    Capture cap;
    ASSERT_EQ(UF_DRF_render_text(part, dim, 1, info[k].text, &info[k], &pen, &cap), 0);
    const Box b = box_of(cap, true);
    EXPECT_NEAR(b.x0, origin[0], 1e-9);
    EXPECT_NEAR(b.y0, origin[1], 1e-9);
    EXPECT_NEAR(b.x1 - b.x0, measured_width(bytes_of(row), "blockfont", info[k].size * mpr[33], mpr[34]), 1e-9);
    EXPECT_NEAR(b.y1 - b.y0, info[k].size, 1e-9);
    // The item's length and height are those of its strokes.
    EXPECT_NEAR(info[k].length, b.x1 - b.x0, 1e-9);
    EXPECT_NEAR(info[k].height, b.y1 - b.y0, 1e-9);
  }
  EXPECT_STREQ(info[0].text[0], "12.50");
  UF_DRF_free_text(count, &info);
}

}  // namespace
