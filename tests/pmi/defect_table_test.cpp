// The consistency check on one defect at a time: each row plants a defect
// in an annotation of the builder and gives the number of modifications
// the check reports, the number of "<ERR-DIM2>" lines it writes and the
// fields it must leave repaired.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "tests/pmi/pmi_test.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr double PI = 3.141592653589793;

using Step = std::function<void(Test_block&, int)>;

// One row of the table. The shape is built fresh, `plant` damages it, the check runs, and `expect`
// then looks at the result. `mods` and `lines` are separate because they can differ: the tilted
// extents count one modification without a line, and an invalidated annotation writes one line but
// counts no modification.
struct Defect {
  const char* name;
  Dim2_shape shape;
  Step plant;
  int mods;   // the check's result
  int lines;  // "<ERR-DIM2>" lines written
  Step expect;
};

// Looks the text up anew at each call. Rows rely on this, since the check may free, merge or split
// texts and a pointer kept from planting could dangle. The index isn't checked, so a row asserts
// the count first where the number of texts may have changed.
Gco_char_block2* text_of(Test_block& b, int id, int t) { return dim_of(b, id)->text[t]; }
Gco_dim2_stxt* stxt_of(Test_block& b, int id, int t, int j) { return text_of(b, id, t)->stxt[j]; }

// Angles are in degrees, unlike the radians of the extents row, and point from the arrow's tip
// back along its line: 0 at the left end of a horizontal line, 180 at the right. Location is 1 for
// an arrow at the line's start and 2 at its end.
void expect_arrow(const Gco_dim2_term_symbol* s, double x, double y, double angle, int location) {
  EXPECT_NEAR(s->position.x, x, 1e-9);
  EXPECT_NEAR(s->position.y, y, 1e-9);
  EXPECT_NEAR(s->angle, angle, 1e-9);
  EXPECT_EQ(s->location, location);
  EXPECT_EQ(s->type, 1);
  EXPECT_EQ(s->sub_type, 2);
}

// Copies the symbol indices a line lists, as far as its own count goes, so that order, length and
// duplicates are compared in one step. Entries beyond nsymbols are ignored.
std::vector<int> lists(const Gco_dim_graphics* g) {
  return std::vector<int>(g->term_symbols, g->term_symbols + g->nsymbols);
}


// The prefix width of five characters of three bytes, width 2 and spacing
// 1.2: the spacing factor 1.05 (or VX_PREFIX_FAC) squared three times.
double prefix_width(double factor) { return 5 * 1.2 * 2 * std::pow(factor, 8.0); }

// Shared by the table row and the environment test below. The prefix is appended after the value,
// so the value stays text 0 and the prefix becomes text 1. Its five characters take fifteen bytes,
// which tells a width counted in characters from one counted in bytes.
void plant_utf8_prefix(Test_block& b, int id) {
  add_box(b, id, 40.0, 5.0);
  Dim2_style style;
  style.width = 2.0;
  const std::string five = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A";
  add_dim2_text(dim_of(b, id), dim2_text_of(4, {dim2_utf8_stxt(five, 1, style)}, {-20.0, 2.0, 0.0}));
}

// Each row runs on a block of its own, so their order doesn't matter. The name becomes part of the
// test's name, so it must be unique and hold just letters, digits and underscores.
const Defect defects[] = {
    {"no_text_invalidated", Dim2_shape::linear,
     [](Test_block& b, int id) {
       // The texts go first, then the array that held them, and the count is set to 0 so that
       // nothing walks the freed array later.
       DIMENSION2* d = dim_of(b, id);
       for (int t = 0; t < d->ntext; ++t) free_dimension2_text(&d->text[t]);
       gco_free_and_null(d->text);
       d->ntext = 0;
     },
     0, 1, [](Test_block& b, int id) { EXPECT_EQ(b[id].he_id, -1); }},
    {"appearance_attached_uncounted", Dim2_shape::note,
     [](Test_block& b, int id) {
       DIMENSION2* d = dim_of(b, id);
       // The value record has to be freed before the appearance, which holds the pointer to it.
       gco_free(d->appearance->first_value);
       gco_free_and_null(d->appearance);
     },
     0, 0,
     [](Test_block& b, int id) {
       const Gco_dim2_appearance* a = dim_of(b, id)->appearance;
       ASSERT_NE(a, nullptr);
       EXPECT_EQ(a->standard, 0);
       EXPECT_EQ(a->first_value, nullptr);
       EXPECT_EQ(a->dual_value, nullptr);
       EXPECT_EQ(a->break_pos, 0.0);
     }},
    {"tilted_extents_rotated", Dim2_shape::note,
     [](Test_block& b, int id) {
       // Four corners as x, y pairs: (0, 0), (10, 10) and the two points 5 off that edge at a
       // right angle. With h = 3.54 this is a rectangle of 14.14 by 5, turned by 45 degrees.
       const double h = 5.0 / std::sqrt(2.0);
       add_gdt_extents(b, id, {0.0, 0.0, 10.0, 10.0, 10.0 - h, 10.0 + h, -h, h});
     },
     1, 0,
     [](Test_block& b, int id) {
       // The upright rectangle is expected in an attribute of its own, with the angle as a ninth
       // value behind the four corners.
       const ATTRIBUTE_ITEM* rot = first_attribute_item(b.slots(), id, 444446, 'd');
       ASSERT_NE(rot, nullptr);
       ASSERT_EQ(rot->nvalues, 9);
       const double w = std::sqrt(200.0);
       // The corners turned back onto the x axis, then the angle in radians. Its sign is negative
       // although the box leans upwards, as it is the turn that lays the box flat.
       const double want[9] = {0.0, 0.0, w, 0.0, w, 5.0, 0.0, 5.0, -PI / 4.0};
       for (int i = 0; i < 9; ++i) EXPECT_NEAR(rot->values[i].d, want[i], 1e-9) << i;
       EXPECT_NEAR(rot->values[8].d, -0.785398, 1e-6);
       // The text's own angle must stay 0; the tilt is kept in the attribute alone.
       EXPECT_EQ(text_of(b, id, 0)->params.base_angle, 0.0);
     }},
    {"bare_line_gets_two_arrows", Dim2_shape::linear,
     [](Test_block& b, int id) { free_symbols(dim_of(b, id)); }, 1, 1,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       // Two arrows are created here, yet the check counts and reports them as one modification.
       ASSERT_EQ(d->nsymbols, 2);
       expect_arrow(d->term_symbols[0], 0.0, 0.0, 0.0, 1);
       expect_arrow(d->term_symbols[1], 25.4, 0.0, 180.0, 2);
       EXPECT_EQ(lists(d->graphics[0]), (std::vector<int>{0, 1}));
       EXPECT_NEAR(d->term_symbols[0]->length, 1.0, 1e-12);  // the text height over 3
     }},
    // The start arrow is listed, the end arrow not: the end arrow joins the
    // line as its second symbol, and the listed one is not listed again.
    {"unlisted_end_arrow_assigned", Dim2_shape::linear,
     [](Test_block& b, int id) { dim_of(b, id)->graphics[0]->nsymbols = 1; }, 4, 4,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       // The planted defect just shortens the line's list while both symbols still exist, so a
       // count of 3 would mean that the check made a new arrow instead of assigning the unlisted
       // one.
       ASSERT_EQ(d->nsymbols, 2);
       expect_arrow(d->term_symbols[0], 0.0, 0.0, 0.0, 1);
       expect_arrow(d->term_symbols[1], 25.4, 0.0, 180.0, 2);
       EXPECT_EQ(lists(d->graphics[0]), (std::vector<int>{0, 1}));
     }},
    {"radius_line_gets_one_arrow", Dim2_shape::radius,
     [](Test_block& b, int id) { free_symbols(dim_of(b, id)); }, 1, 1,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       // Unlike the linear dimension, a radius line gets an arrow at its start alone, so its list
       // must hold the single index 0.
       ASSERT_EQ(d->nsymbols, 1);
       expect_arrow(d->term_symbols[0], 0.0, 0.0, 45.0, 1);
       EXPECT_EQ(lists(d->graphics[0]), std::vector<int>{0});
     }},
    {"label_arrow_away_from_text", Dim2_shape::label,
     [](Test_block& b, int id) { free_symbols(dim_of(b, id)); }, 1, 1,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       ASSERT_EQ(d->nsymbols, 1);
       // The arrow sits at the line's end, (5, 5), and 225 degrees leads from there down and to
       // the left, back along the line. Choosing the other end would give location 1.
       expect_arrow(d->term_symbols[0], 5.0, 5.0, 225.0, 2);
       EXPECT_EQ(lists(d->graphics[0]), std::vector<int>{0});
     }},
    {"prefixes_merged", Dim2_shape::linear,
     [](Test_block& b, int id) {
       add_dim2_text(dim_of(b, id), dim2_text_of(4, {dim2_stxt_of("A", 1)}, {-10.0, 2.0, 0.0}));
       add_dim2_text(dim_of(b, id), dim2_text_of(4, {dim2_stxt_of("B", 1)}, {-5.0, 2.0, 0.0}));
     },
     0, 0,
     [](Test_block& b, int id) {
       // The second prefix is joined to the first, and its own text keeps a blank instead of being
       // removed, so the indices of the texts don't shift. The merge is silent: no count and no
       // line.
       EXPECT_EQ(stxt_text(stxt_of(b, id, 1, 0)), "AB");
       EXPECT_EQ(stxt_text(stxt_of(b, id, 2, 0)), " ");
     }},
    {"char_spacing_below_range_silent", Dim2_shape::linear,
     [](Test_block& b, int id) { stxt_of(b, id, 0, 0)->params.inter_char_spacing = 0.5; }, 0, 0,
     [](Test_block& b, int id) { EXPECT_EQ(stxt_of(b, id, 0, 0)->params.inter_char_spacing, 1.3); }},
    {"char_spacing_one_reported", Dim2_shape::linear,
     [](Test_block& b, int id) { stxt_of(b, id, 0, 0)->params.inter_char_spacing = 1.0; }, 1, 1,
     [](Test_block& b, int id) { EXPECT_EQ(stxt_of(b, id, 0, 0)->params.inter_char_spacing, 1.3); }},
    {"char_spacing_top_of_range_kept", Dim2_shape::linear,
     [](Test_block& b, int id) { stxt_of(b, id, 0, 0)->params.inter_char_spacing = 1.7; }, 0, 0,
     [](Test_block& b, int id) { EXPECT_EQ(stxt_of(b, id, 0, 0)->params.inter_char_spacing, 1.7); }},
    {"line_spacing_below_one", Dim2_shape::linear,
     [](Test_block& b, int id) { stxt_of(b, id, 0, 0)->params.line_spacing = 0.4; }, 1, 1,
     [](Test_block& b, int id) { EXPECT_NEAR(stxt_of(b, id, 0, 0)->params.line_spacing, 1.4, 1e-12); }},
    {"line_spacing_zero", Dim2_shape::linear,
     [](Test_block& b, int id) { stxt_of(b, id, 0, 0)->params.line_spacing = 0.0; }, 1, 1,
     [](Test_block& b, int id) { EXPECT_EQ(stxt_of(b, id, 0, 0)->params.line_spacing, 1.5); }},
    {"line_spacing_kept", Dim2_shape::linear,
     [](Test_block& b, int id) { stxt_of(b, id, 0, 0)->params.line_spacing = 1.2; }, 0, 0,
     [](Test_block& b, int id) { EXPECT_EQ(stxt_of(b, id, 0, 0)->params.line_spacing, 1.2); }},
    {"first_text_justification_default", Dim2_shape::linear,
     [](Test_block& b, int id) {
       // Just one of the two alignments is missing. The check must fill in the vertical one with
       // 'b' and leave the horizontal 'c' alone.
       text_of(b, id, 0)->params.justification = 'c';
       text_of(b, id, 0)->params.vjustification = 0;
     },
     1, 1,
     [](Test_block& b, int id) {
       EXPECT_EQ(text_of(b, id, 0)->params.vjustification, 'b');
       EXPECT_EQ(text_of(b, id, 0)->params.justification, 'c');
     }},
    {"later_text_justification_from_first", Dim2_shape::gdt_frame,
     [](Test_block& b, int id) {
       text_of(b, id, 0)->params.justification = 'c';
       // A zero in a later text is filled from text 0, not from a fixed default; 'c' is planted
       // there so that the source of the value shows.
       text_of(b, id, 1)->params.justification = 0;
     },
     1, 1, [](Test_block& b, int id) { EXPECT_EQ(text_of(b, id, 1)->params.justification, 'c'); }},
    {"font_name_cut", Dim2_shape::linear,
     [](Test_block& b, int id) {
       // Sixteen letters are copied without a terminating zero. The check has to end the name
       // itself, which costs the last letter and leaves fifteen.
       std::memcpy(stxt_of(b, id, 0, 0)->params.font_name, "ABCDEFGHIJKLMNOP", 16);
     },
     1, 1,
     [](Test_block& b, int id) {
       EXPECT_EQ(std::string(stxt_of(b, id, 0, 0)->params.font_name), "ABCDEFGHIJKLMNO");
     }},
    {"line_break_split", Dim2_shape::note,
     [](Test_block& b, int id) { set_codes(stxt_of(b, id, 0, 0), {'A', 'B', 10, 'C', 'D'}); }, 0, 0,
     [](Test_block& b, int id) {
       const Gco_char_block2* t = text_of(b, id, 0);
       ASSERT_EQ(t->nstxt, 3);
       EXPECT_EQ(t->nlines, 3);
       const char* want[3] = {"AB", "CD", "SECOND"};
       for (int j = 0; j < 3; ++j) {
         EXPECT_EQ(stxt_text(t->stxt[j]), want[j]);
         EXPECT_EQ(t->stxt[j]->nline, j + 1);
       }
     }},
    {"lone_line_break_two_blanks", Dim2_shape::note,
     [](Test_block& b, int id) { set_codes(stxt_of(b, id, 0, 0), {10}); }, 0, 0,
     [](Test_block& b, int id) {
       const Gco_char_block2* t = text_of(b, id, 0);
       // A break with nothing on either side still yields two sub-texts. Each empty half becomes
       // one blank, so no sub-text is left without characters.
       ASSERT_EQ(t->nstxt, 3);
       EXPECT_EQ(stxt_text(t->stxt[0]), " ");
       EXPECT_EQ(stxt_text(t->stxt[1]), " ");
       EXPECT_EQ(stxt_text(t->stxt[2]), "SECOND");
     }},
    {"symmetric_tolerance_text", Dim2_shape::linear,
     [](Test_block& b, int id) {
       DIMENSION2* d = dim_of(b, id);
       // The tolerance is switched on without a text to show it, so the check has to write one.
       // Limits of equal size, -0.1 and 0.1, need a single sub-text with one number behind code
       // 132.
       d->appearance->first_value->tolerance_show = 'y';
       d->appearance->first_value->tolerance_type = 5;
       d->lower_tol_value[0] = -0.1;
       d->upper_tol_value[0] = 0.1;
     },
     1, 1,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       ASSERT_EQ(d->ntext, 2);
       const Gco_char_block2* t = d->text[1];
       EXPECT_EQ(t->text_type, 2);
       ASSERT_EQ(t->nstxt, 1);
       EXPECT_EQ(std::vector<int>(t->stxt[0]->string->gco_chars,
                                  t->stxt[0]->string->gco_chars + t->stxt[0]->string->nchars),
                 (std::vector<int>{132, '0', '.', '1'}));
       // After the value "25.4": four characters of width 3 spaced 1.2.
       EXPECT_NEAR(t->origin.x, 8.0 + 4 * 3.0 * 1.2, 1e-12);
       // The tolerance is written at three quarters of the value's height: 3.0 gives 2.25.
       EXPECT_NEAR(t->stxt[0]->params.height, 3.0 * 0.75, 1e-12);
     }},
    {"asymmetric_tolerance_text", Dim2_shape::linear,
     [](Test_block& b, int id) {
       DIMENSION2* d = dim_of(b, id);
       d->appearance->first_value->tolerance_show = 'y';
       d->appearance->first_value->tolerance_type = 5;
       d->lower_tol_value[0] = -0.1;
       // Limits of different size can't share one number, so the check writes two sub-texts on
       // consecutive lines, the upper limit first and each with its sign.
       d->upper_tol_value[0] = 0.2;
     },
     1, 1,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       ASSERT_EQ(d->ntext, 2);
       const Gco_char_block2* t = d->text[1];
       ASSERT_EQ(t->nstxt, 2);
       EXPECT_EQ(t->nlines, 2);
       EXPECT_EQ(stxt_text(t->stxt[0]), "+0.2");
       EXPECT_EQ(stxt_text(t->stxt[1]), "-0.1");
       EXPECT_EQ(t->stxt[1]->nline, t->stxt[0]->nline + 1);
       // The type changes from 5 to 6 along with the two-line text; the symmetric row plants the
       // same 5 but gets one line.
       EXPECT_EQ(d->appearance->first_value->tolerance_type, 6);
     }},
    {"rectangular_frame_made_graphics", Dim2_shape::note,
     [](Test_block& b, int id) {
       add_box(b, id, 30.0, 5.0);
       // A frame of type 0 as long as the box, without graphics of its own. The check must draw it
       // as four lines along the box of 30 by 5.
       text_of(b, id, 0)->frame = dim2_frame_of(0, 30.0);
     },
     0, 0,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       const Gco_dim2_frame* f = d->text[0]->frame;
       ASSERT_NE(f, nullptr);
       // Type -1 marks a frame that is drawn by the graphics items it lists, which is why the row
       // after this one expects such a frame to be removed when its list is empty.
       EXPECT_EQ(f->type, -1);
       ASSERT_EQ(f->ngraphics, 4);
       // The first corner is repeated as the fifth, so that line k always runs from corner k to
       // corner k + 1 and the last line closes the rectangle.
       const double corners[5][2] = {{0, 0}, {30, 0}, {30, 5}, {0, 5}, {0, 0}};
       for (int k = 0; k < 4; ++k) {
         // The frame stores indices into the dimension's graphics array, not pointers.
         const Gco_dim_graphics* g = d->graphics[f->graphics[k]];
         EXPECT_EQ(g->type, 4);
         EXPECT_EQ(g->sub_type, 0);
         EXPECT_EQ(g->dim_graphics.dim_line.start.x, corners[k][0]);
         EXPECT_EQ(g->dim_graphics.dim_line.start.y, corners[k][1]);
         EXPECT_EQ(g->dim_graphics.dim_line.end.x, corners[k + 1][0]);
         EXPECT_EQ(g->dim_graphics.dim_line.end.y, corners[k + 1][1]);
       }
     }},
    {"use_graphics_frame_without_graphics_removed", Dim2_shape::note,
     [](Test_block& b, int id) { text_of(b, id, 0)->frame = dim2_frame_of(-1, 30.0); }, 1, 1,
     [](Test_block& b, int id) { EXPECT_EQ(text_of(b, id, 0)->frame, nullptr); }},
    {"circle_frame_larger_than_its_text", Dim2_shape::label,
     [](Test_block& b, int id) {
       DIMENSION2* d = dim_of(b, id);
       Gco_dim2_frame* f = dim2_frame_of(7, 10.0);
       // The radius equals the frame's length of 10, so the circle is twice as wide as the frame
       // claims. The scale is 10 / 20, and the text height of 3.0 becomes 1.5.
       const int arc = add_dim2_arc(d, 4, {2.0, 1.0}, 10.0, 0.0, 2.0 * PI);
       f->graphics = static_cast<int*>(gco_malloc(sizeof(int)));
       f->graphics[0] = arc;
       f->ngraphics = 1;
       d->text[0]->frame = f;
     },
     2, 2,
     [](Test_block& b, int id) {
       // The frame is 10 long, its circle 20 across: the text is halved.
       EXPECT_EQ(stxt_of(b, id, 0, 0)->params.height, 1.5);
       EXPECT_EQ(stxt_of(b, id, 0, 0)->params.width, 1.5);
       // The leader and the circle: the repair scales the text and leaves the graphics in place.
       EXPECT_EQ(dim_of(b, id)->ngraphics, 2);
     }},
    {"unused_frame_graphics_dropped", Dim2_shape::label,
     [](Test_block& b, int id) {
       DIMENSION2* d = dim_of(b, id);
       add_dim2_line(d, 4, {-1.0, -1.0}, {9.0, -1.0});                // 1: no frame lists it
       const int stroke = add_dim2_line(d, 3, {5.0, 5.0}, {4.0, 4.5});  // 2: draws the arrow
       Gco_dim2_term_symbol* s = d->term_symbols[0];
       s->graphics = static_cast<int*>(gco_malloc(sizeof(int)));
       // The symbol refers to its stroke by index 2. Dropping item 1 moves the stroke to index 1,
       // so this reference has to be renumbered along with the removal.
       s->graphics[0] = stroke;
       s->ngraphics = 1;
       d->text[0]->frame = dim2_frame_of(0, 10.0);  // as long as the frame line
     },
     0, 0,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       // The leader and the stroke remain. The type 3 of the second item proves that the unlisted
       // frame line was dropped and not the stroke.
       ASSERT_EQ(d->ngraphics, 2);
       EXPECT_EQ(d->graphics[1]->type, 3);
       // The symbol still names the item that draws it.
       ASSERT_EQ(d->term_symbols[0]->ngraphics, 1);
       EXPECT_EQ(d->term_symbols[0]->graphics[0], 1);
       // Without extents the text frame goes to its sub-texts.
       EXPECT_EQ(d->text[0]->frame, nullptr);
       ASSERT_NE(stxt_of(b, id, 0, 0)->frame, nullptr);
       EXPECT_EQ(stxt_of(b, id, 0, 0)->frame->type, 0);
     }},
    {"composite_duplicate_characteristic_removed", Dim2_shape::gdt_frame,
     [](Test_block& b, int id) {
       DIMENSION2* raw = build_raw_composite_frame(157);
       DIMENSION2* old = dim_of(b, id);
       // This clears at most the local pointer, so the block's entity would still point at freed
       // memory without the assignment that follows.
       free_dimension2(&old);
       b[id].entity = raw;
     },
     3, 3,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       ASSERT_EQ(d->ntext, 1);
       const Gco_char_block2* t = d->text[0];
       EXPECT_EQ(t->frame, nullptr);
       ASSERT_EQ(t->nstxt, 5);
       // "\x9d" is 157, the code given to the builder. The second row repeats the same
       // characteristic, so its copy is dropped and one text of five sub-texts is left: the
       // characteristic, then value and datum of both rows.
       const char* want[5] = {"\x9d", "0.1", "A", "0.05", "A"};
       for (int j = 0; j < 5; ++j) {
         EXPECT_EQ(stxt_text(t->stxt[j]), want[j]);
         ASSERT_NE(t->stxt[j]->frame, nullptr);
         EXPECT_EQ(t->stxt[j]->frame->type, 20);
       }
     }},
    {"composite_second_characteristic_split", Dim2_shape::gdt_frame,
     [](Test_block& b, int id) {
       // Code 158 differs from the first row's characteristic, so the rows can't share one cell
       // and the frame is split into two texts of three sub-texts each.
       DIMENSION2* raw = build_raw_composite_frame(158);
       DIMENSION2* old = dim_of(b, id);
       free_dimension2(&old);
       b[id].entity = raw;
     },
     3, 3,
     [](Test_block& b, int id) {
       const DIMENSION2* d = dim_of(b, id);
       ASSERT_EQ(d->ntext, 2);
       EXPECT_EQ(d->text[0]->nstxt, 3);
       EXPECT_EQ(d->text[0]->nlines, 1);
       EXPECT_EQ(d->text[0]->origin.y, 6.0);  // up by twice the row height
       const Gco_char_block2* below = d->text[1];
       EXPECT_EQ(below->text_type, 10);
       EXPECT_EQ(below->origin.y, 0.0);
       ASSERT_EQ(below->nstxt, 3);
       EXPECT_EQ(stxt_text(below->stxt[0]), "\x9e");
       for (int t = 0; t < 2; ++t) {
         EXPECT_EQ(d->text[t]->frame, nullptr);
         for (int j = 0; j < d->text[t]->nstxt; ++j) {
           EXPECT_EQ(d->text[t]->stxt[j]->nline, 1);
           ASSERT_NE(d->text[t]->stxt[j]->frame, nullptr);
           EXPECT_EQ(d->text[t]->stxt[j]->frame->type, 0);
         }
       }
     }},
    {"value_text_placed_in_extents", Dim2_shape::linear,
     [](Test_block& b, int id) { add_box(b, id, 20.0, 5.0); }, 1, 1,
     [](Test_block& b, int id) {
       const Gco_char_block2* t = text_of(b, id, 0);
       EXPECT_EQ(t->origin.x, 0.0);
       EXPECT_EQ(t->origin.y, 1.5);
       // The sub-text's own origin is switched off once the text has been placed.
       EXPECT_EQ(t->stxt[0]->origin_in_use, 0);
     }},
    {"prefix_of_multibyte_characters", Dim2_shape::linear, plant_utf8_prefix, 0, 0,
     [](Test_block& b, int id) {
       // The value starts where the prefix ends: 5 * 1.2 * 2 = 12, times 1.05 to the eighth power,
       // about 1.477. Counting the fifteen bytes instead would give three times as much.
       EXPECT_NEAR(text_of(b, id, 0)->origin.x, prefix_width(1.05), 1e-9);
       // The same result as a plain number, so that a mistake in prefix_width can't hide one in
       // the check.
       EXPECT_NEAR(text_of(b, id, 0)->origin.x, 17.73, 0.005);
       EXPECT_EQ(text_of(b, id, 1)->origin.x, 0.0);
     }},
    {"symbol_index_outside_invalidated", Dim2_shape::linear,
     [](Test_block& b, int id) { dim_of(b, id)->graphics[0]->term_symbols[1] = 7; }, 0, 1,
     [](Test_block& b, int id) { EXPECT_EQ(b[id].he_id, -1); }},
    {"negative_symbol_index_invalidated", Dim2_shape::label,
     [](Test_block& b, int id) { dim_of(b, id)->graphics[0]->term_symbols[0] = -1; }, 0, 1,
     [](Test_block& b, int id) { EXPECT_EQ(b[id].he_id, -1); }},
    {"symbol_graphics_outside_invalidated", Dim2_shape::linear,
     [](Test_block& b, int id) {
       Gco_dim2_term_symbol* s = dim_of(b, id)->term_symbols[0];
       s->graphics = static_cast<int*>(gco_malloc(sizeof(int)));
       // An index past the graphics of the linear shape. The check doesn't try to mend a bad
       // reference; it gives the annotation up, with a line but no count.
       s->graphics[0] = 3;
       s->ngraphics = 1;
     },
     0, 1, [](Test_block& b, int id) { EXPECT_EQ(b[id].he_id, -1); }},
    {"frame_graphics_outside_invalidated", Dim2_shape::note,
     [](Test_block& b, int id) {
       Gco_dim2_frame* f = dim2_frame_of(-1, 10.0);
       f->graphics = static_cast<int*>(gco_malloc(sizeof(int)));
       // The note has no graphics at all, so even index 0 lies outside.
       f->graphics[0] = 0;
       f->ngraphics = 1;
       text_of(b, id, 0)->frame = f;
     },
     0, 1, [](Test_block& b, int id) { EXPECT_EQ(b[id].he_id, -1); }},
};

class DefectTable : public Pmi_test, public ::testing::WithParamInterface<Defect> {};

TEST_P(DefectTable, RepairedAndCounted) {
  const Defect& d = GetParam();
  Test_block block;
  const int id = add_dimension2(block, build_dimension2_shape(d.shape));
  d.plant(block, id);
  EXPECT_EQ(check(block, id), d.mods) << written;
  EXPECT_EQ(repair_lines(), d.lines) << written;
  // An ASSERT that fails inside `plant` or `expect` leaves just that lambda, not the test, so the
  // statements after the call still run.
  d.expect(block, id);
  // Setting SHOW in the environment prints the check's report for passing rows too, which helps
  // when working out the counts of a new row.
  if (std::getenv("SHOW")) std::printf("%s", written.c_str());
}

INSTANTIATE_TEST_SUITE_P(Defects, DefectTable, ::testing::ValuesIn(defects),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs on the plain fixture because it changes the environment, which the rows of the table have
// no field for.
TEST_F(Pmi_test, PrefixSpacingFactorFromTheEnvironment) {
  Scoped_env env;
  // The factor has to be in place before the check runs. With 1 the eighth power is 1 as well, so
  // the value starts at the bare width of 5 * 1.2 * 2 = 12.
  env.set("VX_PREFIX_FAC", "1");
  Test_block block;
  const int id = add_dimension2(block, build_dimension2_shape(Dim2_shape::linear));
  plant_utf8_prefix(block, id);
  EXPECT_EQ(check(block, id), 0) << written;
  EXPECT_NEAR(text_of(block, id, 0)->origin.x, 12.0, 1e-9);
}

}  // namespace
