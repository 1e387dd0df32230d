// TEXT and X_HATCH records (create modes, copies, dumps), the UTF-16 to
// UTF-8 conversion and the font character maps.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_records.h"
#include "gco/records/text_hatch.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"

// Builds text and hatch records in their create modes, copies them, and compares records through
// the text their print functions produce. dump() runs a print callback and returns its output, so
// equal dumps stand for equal contents, while unequal addresses show that a copy shares no block
// with its source. The conversion and font map tests run tables of inputs against exact outputs,
// including what is left in the output arguments after a failure. Arrays handed out by
// list_charsets belong to the caller, so the tests free the names first and then the arrays that
// hold them.
class TextHatchTest : public Annotation_test {};

// The create mode decides what a record starts with: -1 gives defaults and an identity
// orientation, 0 gives zeros in the orientation as well, and TEXT_MODE_VALUES takes the arguments
// that follow it.
TEST_F(TextHatchTest, TextModes) {
  Gco_char_block* d = create_text(-1);
  // An ASSERT is needed here because the checks below read through d; an EXPECT would report the
  // null and then dereference it.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_type, GCO_TEXT);
  EXPECT_EQ(d->nlines, 0);
  EXPECT_EQ(d->string, nullptr);
  EXPECT_EQ(d->params.justification, 'l');
  EXPECT_EQ(d->params.vjustification, 'b');
  EXPECT_EQ(d->params.proportional, '\0');
  EXPECT_EQ(d->params.mirror, 'n');
  // These defaults (4, 1, 2.5 and 1.5) are exact in binary, so plain equality is enough and no
  // tolerance is needed.
  EXPECT_EQ(d->params.height, 4.0);
  EXPECT_EQ(d->params.thickness, 1.0);
  EXPECT_EQ(d->params.width, 2.5);
  EXPECT_EQ(d->params.line_spacing, 1.5);
  EXPECT_EQ(d->params.inter_char_spacing, 0.0);
  EXPECT_EQ(d->orient[0][0], 1.0);
  EXPECT_EQ(d->orient[2][2], 1.0);
  EXPECT_STREQ(d->font_name, "");

  Gco_char_block* z = create_text(0);
  ASSERT_NE(z, nullptr);
  // The diagonal is 0 here and not 1, so a record made in mode 0 has no valid rotation until the
  // caller fills the matrix.
  EXPECT_EQ(z->orient[0][0], 0.0);
  EXPECT_EQ(z->params.height, 0.0);

  // Mode 500: the values, no lines yet, the identity orientation, and a
  // font name cut to the 19 characters its field holds.
  Gco_char_block* v = create_text(TEXT_MODE_VALUES, 3, 1.0, 2.0, 3.0, 'r', 't', 'y', 'y', 5.0,
                                  0.5, 0.1, 3.0, 0.25, 2.0, 0.3, 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->nlines, 3);
  // The count is already 3 while there is no line array, so a non-zero nlines alone does not prove
  // that there are lines to walk.
  EXPECT_EQ(v->string, nullptr);
  EXPECT_EQ(v->origin.z, 3.0);
  EXPECT_EQ(v->params.mirror, 'y');
  EXPECT_EQ(v->params.base_angle, 0.25);
  EXPECT_EQ(v->params.inter_char_spacing, 0.3);
  EXPECT_EQ(v->orient[1][1], 1.0);
  EXPECT_EQ(v->font_id, 7);
  // S is the 19th letter, so T to Z are dropped. The string comparison also needs a terminating
  // zero behind the S, which the cut must leave room for.
  EXPECT_STREQ(v->font_name, "ABCDEFGHIJKLMNOPQRS");
  // The record v goes in with nlines 3 and a null string, so freeing must not walk the lines by
  // the count alone. The loop variable is a copy of each pointer, so d, z and v themselves are not
  // reset and must not be used afterwards.
  for (Gco_char_block* t : {d, z, v}) free_text(&t);
}

TEST_F(TextHatchTest, TextCopyIsDeep) {
  Gco_char_block* t = build_text("AB", "CDE");
  Gco_char_block* c = copy_text(&t);
  ASSERT_NE(c, nullptr);
  // The addresses are compared at two levels, the array of lines and the characters of one line,
  // because copying only the outer array would still share the characters.
  EXPECT_NE(c->string, t->string);
  EXPECT_NE(c->string[1].gco_chars, t->string[1].gco_chars);
  EXPECT_EQ(c->string[1].nchars, 3);
  // The sample's orientation is not the identity, so a copy that merely set the default matrix
  // would be noticed here.
  EXPECT_EQ(c->orient[0][1], 1.0);
  EXPECT_EQ(dump([&] { print_text(c); }), dump([&] { print_text(t); }));
  // Both records are freed in full, which works only because the copy owns its blocks; a shared
  // one would be released twice.
  free_text(&c);
  free_text(&t);

  // A null source is reported on stdout as well as by the null result, so the capture has to start
  // before the call. Fetching the captured text also ends the capture.
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_text(nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(1, "copy_text"));
}

TEST_F(TextHatchTest, TextDumpShowsOtherCodesAsNumbersOnly) {
  // The builder stores the code 200 as the first character of the second line, not the 120 of 'x'.
  // That gives the dump one code it shows without a letter, next to 65 'A' and 121 'y'.
  Gco_char_block* t = build_text("A", "xy");
  // The pieces join into one string that is compared byte for byte. The mix of tabs and spaces
  // after the type, and the missing space before the equals sign of font_name, are therefore part
  // of the checked layout, as are the six decimals.
  const std::string expected =
      "----------- GCO TEXT OBJECT STRUCTURE -----------\n"
      "<int>\t rd->nlines = 2\n"
      "<int>         rd->string[0].nchars = 1\n"
      "<int>         rd->string[0].gco_chars[0] = 65 'A'\n"
      "<int>         rd->string[1].nchars = 2\n"
      "<int>         rd->string[1].gco_chars[0] = 200\n"
      "<int>         rd->string[1].gco_chars[1] = 121 'y'\n"
      "<double> rd->origin.x = 12.500000\n"
      "<double> rd->origin.y = -4.000000\n"
      "<double> rd->origin.z = 0.750000\n"
      "<char>\t rd->params.justification = 'c'\n"
      "<char>\t rd->params.vjustification = 'h'\n"
      "<char>\t rd->params.proportional = 'y'\n"
      "<char>\t rd->params.mirror = 'n'\n"
      "<double> rd->params.height = 3.500000\n"
      "<double> rd->params.thickness = 0.500000\n"
      "<double> rd->params.slant = 0.200000\n"
      "<double> rd->params.width = 2.750000\n"
      "<double> rd->params.base_angle = 0.785398\n"
      "<double> rd->params.line_spacing = 1.250000\n"
      "<double> rd->params.inter_char_spacing = 0.050000\n"
      "<double> rd->orient[0][0] = 0.000000\n"
      "<double> rd->orient[0][1] = 1.000000\n"
      "<double> rd->orient[0][2] = 0.000000\n"
      "<double> rd->orient[1][0] = -1.000000\n"
      "<double> rd->orient[1][1] = 0.000000\n"
      "<double> rd->orient[1][2] = 0.000000\n"
      "<double> rd->orient[2][0] = 0.000000\n"
      "<double> rd->orient[2][1] = 0.000000\n"
      "<double> rd->orient[2][2] = 1.000000\n"
      "<int>\t rd->font_id = 3\n"
      "<char*>\t rd->font_name= 'SIMPLEX'\n"
      "---------------------- END ---------------------------\n";
  EXPECT_EQ(dump([&] { print_text(t); }), expected);
  free_text(&t);
}

TEST_F(TextHatchTest, HatchModesAndCopy) {
  X_HATCH* a = create_xhatch(-1);
  X_HATCH* b = create_xhatch(0);
  // Both pointers are checked at once, before either record is read.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->hatch_type, 1);
  // Mode 0 does not clear everything to zero: the type starts at -1, while the angle does start at
  // 0.
  EXPECT_EQ(b->hatch_type, -1);
  EXPECT_EQ(a->graphics, nullptr);
  EXPECT_EQ(b->angle, 0.0);
  free_xhatch(&a);
  free_xhatch(&b);

  X_HATCH* h = build_xhatch();
  X_HATCH* c = copy_xhatch(&h);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->graphics, h->graphics);
  EXPECT_NE(c->graphics[0], h->graphics[0]);
  // The checks go down to the blocks owned by a single graphics entry. EXPECT_NE would also fail
  // on two null pointers, so they hold only because the sample really carries these blocks.
  EXPECT_NE(c->graphics[0]->term_symbols, h->graphics[0]->term_symbols);
  EXPECT_NE(c->lines[1], h->lines[1]);
  EXPECT_NE(c->ent_list, h->ent_list);
  EXPECT_EQ(dump([&] { print_xhatch(c); }), dump([&] { print_xhatch(h); }));
  free_xhatch(&c);
  free_xhatch(&h);

  // Unlike copy_text, copying a null hatch prints no report; the null result is the only sign.
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_xhatch(nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(TextHatchTest, HatchDumpByBoundary) {
  X_HATCH* h = build_xhatch();
  // Entries are numbered straight through all boundaries. Boundary 0 has 2 entities and takes
  // indexes 0 and 1, so boundary 1 starts at index 2, and the counts 2 + 1 add up to ngraphics 3.
  // The entity list is split in the same way into 11, 12 and 13. The sub_type decides which
  // geometry is printed: four coordinates for a line, centre, radius and angles for an arc, a
  // single int for a conic.
  const std::string expected =
      "------------- GCO X_HATCH OBJECT STRUCTURE ------------\n"
      "<int>    rd->hatch_type = 2 Steel\n"
      "<int>    rd->nbnds = 2\n"
      "<int>    rd->nbnd_graphics[0] = 2\n"
      "<int>    rd->nbnd_graphics[1] = 1\n"
      "<int>    rd->ngraphics = 3\n"
      "Boundary 0 2 entities\n"
      "<int>    rd->graphics[0]->type = 0 dimension\n"
      "<int>    rd->graphics[0]->sub_type = 0 line\n"
      "<double> rd->graphics[0]->dim_graphics.dim_line.start.x = 1.000000 \n"
      "<double> rd->graphics[0]->dim_graphics.dim_line.start.y = 2.000000 \n"
      "<double> rd->graphics[0]->dim_graphics.dim_line.end.x = 3.000000 \n"
      "<double> rd->graphics[0]->dim_graphics.dim_line.end.y = 4.000000 \n"
      "<char>   rd->graphics[0]->visible = 'y' visible\n"
      "<int>    rd->graphics[0]->colour = 10\n"
      "<int>    rd->graphics[0]->line_font = 0 undefined\n"
      "<int>    rd->graphics[0]->line_density = 0 Specified\n"
      "<double> rd->graphics[0]->line_width = 0.250000\n"
      "<int>    rd->graphics[1]->type = 0 dimension\n"
      "<int>    rd->graphics[1]->sub_type = 1 arc\n"
      "<double> rd->graphics[1]->dim_graphics.dim_arc.origin.x = 5.500000 \n"
      "<double> rd->graphics[1]->dim_graphics.dim_arc.origin.y = -6.250000 \n"
      "<double> rd->graphics[1]->dim_graphics.dim_arc.radius = 7.000000 \n"
      "<double> rd->graphics[1]->dim_graphics.dim_arc.start_angle = 0.125000 \n"
      "<double> rd->graphics[1]->dim_graphics.dim_arc.end_angle = 3.062500 \n"
      "<char>   rd->graphics[1]->visible = 'n' invisible\n"
      "<int>    rd->graphics[1]->colour = 11\n"
      "<int>    rd->graphics[1]->line_font = 1 solid\n"
      "<int>    rd->graphics[1]->line_density = 1 Normal\n"
      "<double> rd->graphics[1]->line_width = 1.250000\n"
      "Boundary 1 1 entities\n"
      "<int>    rd->graphics[2]->type = 9 iso\n"
      "<int>    rd->graphics[2]->sub_type = 2 conic\n"
      "<int>    rd->graphics[2]->dim_graphics.dim_conic = 41 \n"
      "<char>   rd->graphics[2]->visible = 'y' visible\n"
      "<int>    rd->graphics[2]->colour = 12\n"
      "<int>    rd->graphics[2]->line_font = 2 dashed\n"
      "<int>    rd->graphics[2]->line_density = 2 Heavy\n"
      "<double> rd->graphics[2]->line_width = 2.250000\n"
      "<int>    rd->nents = 3\n"
      "Boundary 0 2 entities\n"
      "<int>    rd->ent_list[0] = 11\n"
      "<int>    rd->ent_list[1] = 12\n"
      "Boundary 1 1 entities\n"
      "<int>    rd->ent_list[2] = 13\n"
      "<double> rd->angle = 0.785398\n"
      "<double> rd->offset = 2.500000\n"
      "<double> rd->tolerance = 0.010000\n"
      "<int>    rd->nlines = 2\n"
      "<double> rd->lines[0]->start.x = 0.000000 \n"
      "<double> rd->lines[0]->start.y = 2.000000 \n"
      "<double> rd->lines[0]->end.x = 3.000000 \n"
      "<double> rd->lines[0]->end.y = 4.000000 \n"
      "<double> rd->lines[1]->start.x = 1.000000 \n"
      "<double> rd->lines[1]->start.y = 2.000000 \n"
      "<double> rd->lines[1]->end.x = 3.000000 \n"
      "<double> rd->lines[1]->end.y = 5.000000 \n"
      "-------------------------------------------------------\n";
  EXPECT_EQ(dump([&] { print_xhatch(h); }), expected);

  // Boundaries given by reference only: no graphics block at all.
  for (int i = 0; i < h->ngraphics; ++i) free_dim_graphics(&h->graphics[i]);
  // The entries had to go first, since their addresses are lost with the array. Setting ngraphics
  // to 0 matches the missing array, but the counts per boundary are left as they were, so neither
  // the dump nor the free function may reach for graphics because of them.
  gco_free_and_null(h->graphics);
  h->ngraphics = 0;
  // Type 2 is printed with a name, while 20 has none and must come out as "unknown".
  h->hatch_type = 20;
  const std::string by_reference = dump([&] { print_xhatch(h); });
  EXPECT_NE(by_reference.find("rd->hatch_type = 20 unknown\n"), std::string::npos);
  // With nents directly behind ngraphics, no boundary heading for the graphics can stand between
  // them.
  EXPECT_NE(by_reference.find("<int>    rd->ngraphics = 0\n<int>    rd->nents = 3\n"),
            std::string::npos);
  // The "rd->" in front matters: the dump may still print nbnd_graphics[, which a search for
  // "graphics[" alone would find.
  EXPECT_EQ(by_reference.find("rd->graphics["), std::string::npos);
  free_xhatch(&h);
}

TEST_F(TextHatchTest, Utf16ToUtf8) {
  struct Case {
    const char* what;
    std::vector<uint16_t> in;  // without the terminating zero
    std::vector<unsigned char> out;
  };
  // A high and a low half join into one character: 0xD83D gives 0x3D, shifted by 10 bits 0xF400,
  // plus 0x200 from 0xDE00 and 0x10000 makes 0x1F600, which is F0 9F 98 80. A half without its
  // partner becomes EF BF BD, and the unit behind it is still read on its own. So in 0xD83D,
  // 0xD83D, 0xDE00 only the first unit is replaced and the other two form the pair.
  const std::vector<Case> cases = {
      {"one, two and three bytes", {0x41, 0xE9, 0x20AC}, {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
      {"limits of the byte counts", {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF},
       {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
      {"a pair outside the basic plane", {0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
      {"the last character", {0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
      {"the first pair", {0x61, 0xD800, 0xDC00, 0x62}, {0x61, 0xF0, 0x90, 0x80, 0x80, 0x62}},
      {"a high half without its low half", {0xD800, 0x41}, {0xEF, 0xBF, 0xBD, 0x41}},
      {"a high half at the end", {0x41, 0xDBFF}, {0x41, 0xEF, 0xBF, 0xBD}},
      {"a low half alone", {0xDC00}, {0xEF, 0xBF, 0xBD}},
      {"halves in the wrong order", {0xDE00, 0xD83D}, {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
      {"two high halves then a low one", {0xD83D, 0xD83D, 0xDE00},
       {0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80}},
      {"an empty text", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> in = c.in;
    // No length is passed to the function, so the zero is what ends the text. It goes onto a copy
    // because the cases are const.
    in.push_back(0);
    // Three bytes per unit are enough: a single unit or a replaced half needs at most three, and a
    // pair needs four for its two units. One more byte holds the terminator. The fill value 0x55
    // lets a zero written by the function be told from an untouched byte.
    std::vector<char> buffer(3 * c.in.size() + 1, '\x55');
    char* out = buffer.data();
    const int n = check_unicode_char(in.data(), &out);
    // The result counts bytes without the terminator. It must be right before going on, because
    // the next lines use n as a position in the buffer.
    ASSERT_EQ(n, static_cast<int>(c.out.size()));
    // The pointer is passed by address, and after a conversion it must still stand at the start of
    // the text, not behind the last byte written.
    EXPECT_EQ(out, buffer.data());
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + n), c.out);
    EXPECT_EQ(buffer[static_cast<std::size_t>(n)], '\0');
  }
  char room[4];
  char* out = room;
  // A null text differs from an empty one: the count is 0 for both, but here the caller's pointer
  // is set to null. A caller that allocated its buffer must therefore keep a second pointer to it.
  EXPECT_EQ(check_unicode_char(nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
}

TEST_F(TextHatchTest, FontCharacterMaps) {
  // Codes above 127 need the cast because char may be signed. The expected 130 shows that they are
  // read as unsigned; as a signed char the same byte would be -126. The array has no terminating
  // zero, so the length has to be passed.
  const char text[] = {'A', '\'', '@', '~', 10, static_cast<char>(130), static_cast<char>(164),
                       static_cast<char>(203), static_cast<char>(213), static_cast<char>(200)};
  const int n = static_cast<int>(sizeof text);
  struct Case {
    const char* what;
    int kind, number;
    const char* name;
    int result;
    std::vector<int> out;
  };
  // These are the input codes unchanged. They are expected from a map that alters nothing and also
  // whenever no map is found.
  const std::vector<int> bytes = {65, 39, 64, 126, 10, 130, 164, 203, 213, 200};
  // The kind is part of the search, so STANDARD is found under kind 4 but not under 6. A number
  // other than 0 decides alone, and with 0 the name is used. STANDARD turns 39 into 96 and 64 into
  // 132, while DSUS leaves both alone and turns 126 into 142.
  const std::vector<Case> cases = {
      {"STANDARD by number", 4, 1, nullptr, 0, {65, 96, 132, 126, 0, 130, 0, 0, 0, 0}},
      {"the number wins over the name", 4, 1, "DIN", 0, {65, 96, 132, 126, 0, 130, 0, 0, 0, 0}},
      {"STANDARD by name", 4, 0, "STANDARD", 0, {65, 96, 132, 126, 0, 130, 0, 0, 0, 0}},
      {"DSUS by name", 6, 0, "DSUS", 0, {65, 39, 64, 142, 10, 130, 166, 124, 128, 200}},
      {"$$OLD by name", 6, 0, "$$OLD", 0, {65, 39, 64, 142, 10, 130, 166, 124, 128, 200}},
      {"DSIS keeps every code", 6, 0, "DSIS", 0, bytes},
      {"PDGS1 by number", 44, 1, nullptr, 0, bytes},
      {"an unknown name", 6, 0, "DSXX", -1, bytes},
      {"a name of another kind", 6, 0, "STANDARD", -1, bytes},
      {"an unknown number", 4, 11, nullptr, -1, bytes},
      {"the end entry is no map", -1, -1, "LAST", -1, bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No expected output contains -7, so an element that was not written shows up, also after a
    // result of -1.
    std::vector<int> out(static_cast<std::size_t>(n), -7);
    EXPECT_EQ(map_font_chars(c.kind, text, n, c.number, c.name, out.data()), c.result);
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(TextHatchTest, CharacterSlotOfACode) {
  struct Case {
    const char* what;
    int kind, number;
    const char* name;
    int code;
    int result, slot;
  };
  // This is the search in the other direction. DSUS holds 142 in slot 126, so code 142 gives slot
  // 126, and the plain 126 is not found at all. STANDARD maps several bytes to 0, among them 10;
  // the answer for code 0 is slot 1, the lowest one after slot 0.
  const std::vector<Case> cases = {
      {"DSUS holds the tilde's code in its own slot", 6, 0, "DSUS", 142, 0, 126},
      {"DSUS gives no slot to the plain tilde", 6, 0, "DSUS", 126, -1, 0},
      {"DSIS keeps the tilde", 6, 0, "DSIS", 126, 0, 126},
      {"a code held only in slot 0", 6, 0, "DSUS", 0, 0, 0},
      {"slot 0 gives way to a later slot", 4, 1, nullptr, 0, 0, 1},
      {"by number the name is not looked at", 4, 1, "DSUS", 96, 0, 39},
      {"a name of another kind", 6, 0, "STANDARD", 65, -1, 0},
      {"names are compared exactly", 6, 0, "dsus", 65, -1, 0},
      {"a name's start is not the name", 6, 0, "DSU", 65, -1, 0},
      {"no name, no number", 6, 0, nullptr, 65, -1, 0},
      {"the end entry is no map", -1, -1, "LAST", 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The start value shows that the slot is written on failure too, where it must become 0.
    int slot = -7;
    EXPECT_EQ(find_charset_slot(c.kind, &slot, c.number, c.name, c.code), c.result);
    EXPECT_EQ(slot, c.slot);
    // A failure also leaves slot 0, and only the result tells it from a real slot 0. The way back
    // is therefore tried for found slots above 0 only.
    if (c.result == 0 && c.slot > 0) {
      // The slot found maps back onto the code.
      const char byte = static_cast<char>(c.slot);
      int mapped = -1;
      ASSERT_EQ(map_font_chars(c.kind, &byte, 1, c.number, c.name, &mapped), 0);
      EXPECT_EQ(mapped, c.code);
    }
  }
}

TEST_F(TextHatchTest, CharacterSetsOfAKind) {
  // The pointers start as non-null values that are no real addresses, so list_charsets must
  // overwrite them without reading or freeing what they held.
  int* numbers = reinterpret_cast<int*>(1);
  char** names = reinterpret_cast<char**>(1);
  ASSERT_EQ(list_charsets(6, &numbers, &names), 17);
  ASSERT_NE(numbers, nullptr);
  ASSERT_NE(names, nullptr);
  EXPECT_STREQ(names[0], "DSUS");
  EXPECT_STREQ(names[1], "DSIS");
  EXPECT_STREQ(names[16], "$$OLD");
  for (int i = 0; i < 17; ++i) {
    // The sets of kind 6 all have the number 0, so they can be told apart by name only.
    EXPECT_EQ(numbers[i], 0) << i;
    // Every listed name finds its own map.
    int slot = -1;
    EXPECT_EQ(find_charset_slot(6, &slot, 0, names[i], 'A'), 0) << names[i];
    // Each name is a block of its own, freed after its last use and before the array that holds
    // its address.
    gco_free(names[i]);
  }
  gco_free(names);
  gco_free(numbers);

  ASSERT_EQ(list_charsets(4, &numbers, &names), 12);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_STREQ(names[0], "STANDARD");
  // The twelfth set has number 17, so the numbers have gaps and cannot be derived from the
  // position in the list.
  EXPECT_EQ(numbers[11], 17);
  EXPECT_STREQ(names[11], "DIN");
  for (int i = 0; i < 12; ++i) gco_free(names[i]);
  gco_free(names);
  gco_free(numbers);

  // For a kind without sets the count is 0, both arrays are null and the number of live blocks is
  // unchanged, so the caller has nothing to free.
  const long live = gco_alloc_live();
  EXPECT_EQ(list_charsets(7, &numbers, &names), 0);
  EXPECT_EQ(numbers, nullptr);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(gco_alloc_live(), live);
}

TEST_F(TextHatchTest, CharacterSetListShortOfMemoryHandsBackNothing) {
  // A run that meets the failure must say so (-1) rather than hand back a
  // shorter list, and must leave both arrays null.
  int* numbers = nullptr;
  char** names = nullptr;
  int count = 0;
  std::vector<std::string> faults;
  // The attempt returns true only when the list was built, and the release frees what it left.
  // Faults are collected in a vector because the attempt runs several times; they are checked once
  // at the end.
  expect_allocation_failures_reported(
      "list_charsets", {.attempt =
                            [&] {
                              count = list_charsets(6, &numbers, &names);
                              // A failure must be exactly -1 with both pointers null; an array
                              // left behind could not be freed properly, since the count no longer
                              // says how many names it holds.
                              if (count < 0 && (count != -1 || numbers || names))
                                faults.push_back("a failure hands back arrays");
                              if (count > 0 && count != 17) faults.push_back("a short list");
                              return count > 0;
                            },
                        .release =
                            [&] {
                              // After a failed attempt names is null and count is -1, so the loop
                              // touches nothing.
                              for (int i = 0; names && i < count; ++i) gco_free(names[i]);
                              gco_free_and_null(names);
                              gco_free_and_null(numbers);
                            }});
  // The message part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(faults.empty()) << faults.front();
}
