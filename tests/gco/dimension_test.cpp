// DIMENSION and DIMENSION2 records: create modes, the DIMENSION2 copy and
// its failure paths, frees and dumps.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_records.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"

namespace {

// Creates, copies, prints and frees the two dimension records and checks the fields or the printed
// text. Printed output is caught by dump(), so a whole record can be compared as one string, and
// two records can be compared through their dumps. The DIMENSION tests build records through the
// create modes, while most DIMENSION2 tests start from the filled record of build_dimension2() and
// alter single fields. Allocation failures are driven by shared helpers that take the create,
// release and report steps as functions. Each test owns its records and frees them through the
// address of a pointer.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after the start of the last hit, not after its end, so
  // overlapping hits count too: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

class DimensionTest : public Annotation_test {};

TEST_F(DimensionTest, DimensionDefaultsAndEmptyRecord) {
  // Mode -1 fills in default values; the second argument is the number of dimension values, here
  // 2.
  DIMENSION* d = create_dimension(-1, 2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->record_type, 0);
  EXPECT_EQ(d->nvals, 2);
  EXPECT_EQ(d->value_factor, 1.0);
  EXPECT_EQ(d->associative, 'y');
  // The slot arrays have eight entries whatever nvals is. They must exist and start out null,
  // because the dump walks them until the first empty slot.
  for (Gco_char_block** slots : {d->value_text, d->upper_tol_text, d->lower_tol_text, d->prefix,
                                 d->suffix}) {
    ASSERT_NE(slots, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(slots[i], nullptr);
  }
  ASSERT_NE(d->text, nullptr);
  // Index 1 is the last of the two values asked for, so this shows that the array covers nvals
  // entries and is zeroed.
  EXPECT_EQ(d->value[1], 0.0);
  EXPECT_EQ(d->ndimline, 0);
  EXPECT_EQ(d->dimline, nullptr);
  const Gco_dim_appearance& a = *d->appearance;
  EXPECT_EQ(a.value_show, 'y');
  EXPECT_EQ(a.prefix_show, 'n');
  EXPECT_EQ(a.linear_precision, 1);
  EXPECT_EQ(a.toler_precision, 3);
  EXPECT_EQ(a.angular_precision, 's');
  EXPECT_EQ(a.decimal_separator, '.');
  EXPECT_STREQ(a.tolerance_type, "+-");
  EXPECT_STREQ(a.first_mode, "MM");
  EXPECT_STREQ(a.second_mode, "IN");
  EXPECT_EQ(a.arrow_type, 1);
  EXPECT_EQ(a.arrows_in, 'y');
  EXPECT_EQ(a.arrow_diam, 1.5);
  EXPECT_EQ(a.arrow_length, 5.0);
  // The free function takes the address of the pointer and nulls it, so d can't be used by mistake
  // afterwards.
  free_dimension(&d);
  EXPECT_EQ(d, nullptr);

  // Mode 0 still allocates the appearance but leaves its strings empty, and makes no text array.
  // Code that receives such a record can read the appearance but has to check text for null.
  DIMENSION* e = create_dimension(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->associative, '\0');  // the zero character, not 'n'
  ASSERT_NE(e->appearance, nullptr);
  EXPECT_STREQ(e->appearance->tolerance_type, "");
  EXPECT_EQ(e->value_factor, 0.0);
  EXPECT_EQ(e->text, nullptr);
  free_dimension(&e);
}

TEST_F(DimensionTest, DimensionAllValuesModeMakesDefaultItems) {
  // After the factor 0.5 come the counts: 1 value, 2 dimension lines, 1 extension line, 1 arc and
  // 1 datum. Then follow type 3, sub-type 4 and standard 2, the four show flags, the precisions
  // and the remaining appearance fields, and last the picture number, the two angles and the
  // associative flag.
  DIMENSION* d = create_dimension(DIMENSION_MODE_VALUES, 0.5, 1, 2, 1, 1, 1, 3, 4, 2, 'y', 'n',
                                  'n', 'y', 2, 4, 'd', ',', 'n', "TOLERANCE", 'y', "MM", "IN", 3,
                                  'n', 2.0, 4.0, 9, 15.0, 45.0, 'n');
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->value_factor, 0.5);
  EXPECT_EQ(d->dim_type, 3);
  EXPECT_EQ(d->sub_type, 4);
  EXPECT_EQ(d->appearance->standard, 2);
  EXPECT_EQ(d->appearance->text_show, 'y');
  EXPECT_EQ(d->appearance->decimal_separator, ',');
  // Seven of the nine characters of TOLERANCE survive, followed by the terminating zero that the
  // string comparison needs.
  EXPECT_STREQ(d->appearance->tolerance_type, "TOLERAN");  // cut to its field
  EXPECT_EQ(d->appearance->arrow_length, 4.0);
  EXPECT_EQ(d->picture_number, 9);
  EXPECT_EQ(d->proj_angle, 45.0);
  EXPECT_EQ(d->associative, 'n');
  // Fatal because dimline[1] is read next and exists only if two lines were made.
  ASSERT_EQ(d->ndimline, 2);
  EXPECT_EQ(d->dimline[1]->visible, 'y');
  EXPECT_EQ(d->dimline[1]->start_arrow, 'y');
  EXPECT_EQ(d->dimline[1]->end_arrow, 'y');
  ASSERT_EQ(d->nextline, 1);
  EXPECT_EQ(d->extline[0]->visible, 'y');
  // The default arrows depend on the kind of item: dimension lines start with arrows at both ends,
  // extension lines with none.
  EXPECT_EQ(d->extline[0]->start_arrow, 'n');
  EXPECT_EQ(d->extline[0]->end_arrow, 'n');
  EXPECT_EQ(d->dimarc[0]->end_arrow, 'y');
  EXPECT_EQ(d->dimarc[0]->radius, 0.0);
  EXPECT_EQ(d->datum[0]->he_id, 0);
  free_dimension(&d);
}

TEST_F(DimensionTest, DimensionCreateReleasesEverythingWhenAnAllocationFails) {
  // The helper makes the record with allocations failing and frees what it gets. All five counts
  // are 2, so an allocation can also fail when the first item of a list exists and the second does
  // not, which is where a cleanup that frees whole lists would meet a missing entry. The expected
  // report is error 6 under the name of the create function.
  expect_record_failures_reported(
      "create_dimension",
      [] {
        return create_dimension(DIMENSION_MODE_VALUES, 1.0, 2, 2, 2, 2, 2, 0, 0, 0, 'y', 'y', 'y',
                                'y', 0, 0, 's', '.', 'y', "+-", 'n', "MM", "IN", 1, 'y', 1.0, 1.0,
                                0, 0.0, 0.0, 'y');
      },
      free_dimension, report_is(gco_error_report(6, "create_dimension")));
}

TEST_F(DimensionTest, DimensionDump) {
  DIMENSION* d = create_dimension(DIMENSION_MODE_VALUES, 2.0, 1, 1, 0, 1, 1, 3, 1, 2, 'y', 'n',
                                  'n', 'y', 2, 4, 'd', ',', 'y', "+/-", 'y', "MM", "INCH", 2,
                                  'n', 2.5, 6.0, 4, 12.5, 90.0, 'y');
  // The create arguments carry only how many values there are, not the values themselves, so these
  // are filled in afterwards. Index 0 is the only valid one, as nvals is 1.
  d->value[0] = 10.5;
  d->lower_tol_value[0] = -0.25;
  d->upper_tol_value[0] = 0.5;
  // The suffix is set while its show flag is 'n'. The expected dump still contains it, because
  // printing goes by whether the slot is filled and not by the flag.
  d->suffix[0] = create_text(TEXT_MODE_VALUES, 0, 1.0, 2.0, 3.0, 'l', 'b', 'y', 'n', 3.5, 1.0,
                             0.0, 2.0, 0.0, 1.5, 0.0, 1, "F");
  *d->dimline[0] = {'y', 'n', 'y', {1.0, 2.0}, {3.0, 4.0}};
  *d->dimarc[0] = {'n', 'y', 'n', {0.5, 0.25}, 9.0, 0.125, 1.5};
  *d->datum[0] = {21, 1, 3, 2};
  // The whole text is compared, so tabs, spaces and order all count, down to "value_factor="
  // without a space before the sign. Slots that are null, such as the value text and the prefix,
  // give no line at all. The suffix prints as a complete text record with its own header and END
  // line, after which the dimension goes on with its angles, so the first END does not close the
  // dump.
  const std::string expected =
      "----------- GCO DIMENSION OBJECT STRUCTURE -----------\n"
      "<int>\t rd->dim_type = 3\n"
      "<int>\t rd->sub_type = 1\n"
      "<int>\t rd->appearance->standard = 2\n"
      "<char>\t rd->appearance->value_show = 'y'\n"
      "<char>\t rd->appearance->prefix_show = 'n'\n"
      "<char>\t rd->appearance->suffix_show = 'n'\n"
      "<char>\t rd->appearance->text_show = 'y'\n"
      "<int>\t rd->appearance->linear_precision = 2\n"
      "<int>\t rd->appearance->toler_precision = 4\n"
      "<char>\t rd->appearance->angular_precision = 'd'\n"
      "<char>\t rd->appearance->decimal_separator = ','\n"
      "<char>\t rd->appearance->tolerance_show = 'y'\n"
      "<char*>\t rd->appearance->tolerance_type = '+/-'\n"
      "<char>\t rd->appearance->dual_mode = 'y'\n"
      "<char*>\t rd->appearance->first_mode = 'MM'\n"
      "<char*>\t rd->appearance->second_mode = 'INCH'\n"
      "<int>\t rd->appearance->arrow_type = 2\n"
      "<char>\t rd->appearance->arrows_in = 'n'\n"
      "<double> rd->appearance->arrow_diam = 2.500000\n"
      "<double> rd->appearance->arrow_length = 6.000000\n"
      "<int>\t rd->picture_number = 4\n"
      "<double> rd->value_factor= 2.000000\n"
      "<int>\t rd->nvals = 1\n"
      "<double> rd->value[0] = 10.500000\n"
      "<double> rd->lower_tol_value[0] = -0.250000\n"
      "<double> rd->upper_tol_value[0] = 0.500000\n"
      "<Gco_char_block>  rd->suffix[0] ====> \n"
      "----------- GCO TEXT OBJECT STRUCTURE -----------\n"
      "<int>\t rd->nlines = 0\n"
      "<double> rd->origin.x = 1.000000\n"
      "<double> rd->origin.y = 2.000000\n"
      "<double> rd->origin.z = 3.000000\n"
      "<char>\t rd->params.justification = 'l'\n"
      "<char>\t rd->params.vjustification = 'b'\n"
      "<char>\t rd->params.proportional = 'y'\n"
      "<char>\t rd->params.mirror = 'n'\n"
      "<double> rd->params.height = 3.500000\n"
      "<double> rd->params.thickness = 1.000000\n"
      "<double> rd->params.slant = 0.000000\n"
      "<double> rd->params.width = 2.000000\n"
      "<double> rd->params.base_angle = 0.000000\n"
      "<double> rd->params.line_spacing = 1.500000\n"
      "<double> rd->params.inter_char_spacing = 0.000000\n"
      "<double> rd->orient[0][0] = 1.000000\n"
      "<double> rd->orient[0][1] = 0.000000\n"
      "<double> rd->orient[0][2] = 0.000000\n"
      "<double> rd->orient[1][0] = 0.000000\n"
      "<double> rd->orient[1][1] = 1.000000\n"
      "<double> rd->orient[1][2] = 0.000000\n"
      "<double> rd->orient[2][0] = 0.000000\n"
      "<double> rd->orient[2][1] = 0.000000\n"
      "<double> rd->orient[2][2] = 1.000000\n"
      "<int>\t rd->font_id = 1\n"
      "<char*>\t rd->font_name= 'F'\n"
      "---------------------- END ---------------------------\n"
      "<double> rd->dim_angle = 12.500000\n"
      "<double> rd->proj_angle = 90.000000\n"
      "<char>\t rd->associative = 'y'\n"
      "<int>\t rd->ndimline = 1\n"
      "<char>\t rd->dimline[0]->visible = 'y'\n"
      "<char>\t rd->dimline[0]->start_arrow = 'n'\n"
      "<char>\t rd->dimline[0]->end_arrow = 'y'\n"
      "<double> rd->dimline[0]->start.x = 1.000000\n"
      "<double> rd->dimline[0]->start.y = 2.000000\n"
      "<double> rd->dimline[0]->end.x = 3.000000\n"
      "<double> rd->dimline[0]->end.y = 4.000000\n"
      "<int>\t rd->nextline = 0\n"
      "<int>\t rd->ndimarc = 1\n"
      "<char>\t rd->dimarc[0]->visible = 'n'\n"
      "<char>\t rd->dimarc[0]->start_arrow = 'y'\n"
      "<char>\t rd->dimarc[0]->end_arrow = 'n'\n"
      "<double> rd->dimarc[0]->origin.x = 0.500000\n"
      "<double> rd->dimarc[0]->origin.y = 0.250000\n"
      "<double> rd->dimarc[0]->radius = 9.000000\n"
      "<double> rd->dimarc[0]->start_angle = 0.125000\n"
      "<double> rd->dimarc[0]->end_angle = 1.500000\n"
      "<int>\t rd->ndatum = 1\n"
      "<int>\t rd->datum[0]->he_id = 21\n"
      "<int>\t rd->datum[0]->picture = 1\n"
      "<int>\t rd->datum[0]->type = 3\n"
      "<int>\t rd->datum[0]->dim_point = 2\n"
      "---------------------- END ---------------------------\n";
  EXPECT_EQ(dump([&] { print_dimension(d); }), expected);
  free_dimension(&d);
}

TEST_F(DimensionTest, DimensionDumpStopsAtTwentyItemsAndAtTheFirstEmptyTextSlot) {
  // 25 dimension lines and 21 datums, both above the limit of 20. The 21 is the smallest count at
  // which an item is left out.
  DIMENSION* d = create_dimension(DIMENSION_MODE_VALUES, 1.0, 1, 25, 0, 0, 21, 0, 0, 0, 'y', 'n',
                                  'n', 'n', 1, 3, 's', '.', 'y', "+-", 'n', "MM", "IN", 1, 'y',
                                  1.5, 5.0, 0, 0.0, 0.0, 'y');
  d->value_text[0] = build_text("1", "2");
  d->value_text[2] = build_text("3", "4");  // behind an empty slot: not shown
  d->text[5] = build_text("5", "6");        // the first slot is empty: not shown
  const std::string out = dump([&] { print_dimension(d); });
  // Value text 0 is printed and the walk stops at the empty slot 1, so slot 2 is never reached:
  // one occurrence. The text array is empty from slot 0 on and gives none, although slot 5 is
  // filled.
  EXPECT_EQ(occurrences(out, "rd->value_text["), 1);
  EXPECT_EQ(occurrences(out, "rd->text["), 0);
  // There are no extension lines or arcs in this record, so each "->visible" belongs to a
  // dimension line and the count is the number of lines printed.
  EXPECT_EQ(occurrences(out, "->visible"), 20);
  EXPECT_EQ(occurrences(out, "->he_id"), 20);
  // The limit applies to the items only; the count line still gives the real number, 25.
  EXPECT_NE(out.find("<int>\t rd->ndimline = 25\n"), std::string::npos);
  free_dimension(&d);
}

TEST_F(DimensionTest, Dimension2Modes) {
  // Four modes, in two pairs. Modes 0 and -1 make no appearance, and differ in the dimension type,
  // -1 against 0. Modes 1 and -2 allocate an appearance: blank for 1, filled with defaults for -2.
  DIMENSION2* empty = create_dimension2(0);
  DIMENSION2* defaults = create_dimension2(-1);
  DIMENSION2* blank = create_dimension2(1);
  DIMENSION2* full = create_dimension2(-2);
  ASSERT_TRUE(empty && defaults && blank && full);
  EXPECT_EQ(empty->record_type, GCO_DIMENSION2);
  EXPECT_EQ(empty->dim_type, -1);
  EXPECT_EQ(empty->sub_type, -1);
  // A DIMENSION made with mode 0 has a zero character here, while this record has a real 'n', so
  // the two can't be tested for "not associative" in the same way.
  EXPECT_EQ(empty->associative, 'n');
  EXPECT_EQ(empty->value_factor, 0.0);
  EXPECT_EQ(empty->appearance, nullptr);
  EXPECT_EQ(defaults->dim_type, 0);
  EXPECT_EQ(defaults->sub_type, -1);
  EXPECT_EQ(defaults->appearance, nullptr);

  ASSERT_NE(blank->appearance, nullptr);
  EXPECT_EQ(blank->dim_type, -1);
  EXPECT_EQ(blank->appearance->break_pos, 0.0);
  // Mode 1 makes only the first value block; the dual one stays null and has to be checked before
  // it is read.
  EXPECT_EQ(blank->appearance->dual_value, nullptr);
  ASSERT_NE(blank->appearance->first_value, nullptr);
  // Blank means a space in the character fields, not a zero character, while the units are an
  // empty string.
  EXPECT_EQ(blank->appearance->first_value->angular_precision, ' ');
  EXPECT_EQ(blank->appearance->first_value->tolerance_show, ' ');
  EXPECT_STREQ(blank->appearance->first_value->units, "");

  ASSERT_NE(full->appearance, nullptr);
  EXPECT_EQ(full->dim_type, 0);
  EXPECT_EQ(full->appearance->break_pos, 0.5);
  // A reference into the record, valid only until the loop below frees it. Here value_show is a
  // number, unlike the 'y' or 'n' of the older record.
  const Gco_dim2_value& v = *full->appearance->first_value;
  EXPECT_EQ(v.value_show, 1);
  EXPECT_EQ(v.angular_precision, 'l');
  EXPECT_EQ(v.decimal_separator, '.');
  EXPECT_EQ(v.suppress_trailing_zeros, 'y');
  EXPECT_EQ(v.tolerance_show, 'n');
  EXPECT_STREQ(v.units, "MM");
  // The loop variable is a copy, so only that copy can be nulled. The four named pointers keep
  // their old addresses and must not be used after this line.
  for (DIMENSION2* d : {empty, defaults, blank, full}) free_dimension2(&d);

  // Mode 0 sets just a few parameters of the text, proportional 'y' and mirror 'n'; the
  // justification stays a zero character and there is no list of sub-texts.
  Gco_char_block2* text = create_dimension2_text(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->params.proportional, 'y');
  EXPECT_EQ(text->params.mirror, 'n');
  EXPECT_EQ(text->params.justification, '\0');
  EXPECT_EQ(text->stxt, nullptr);
  free_dimension2_text(&text);
  EXPECT_EQ(text, nullptr);

  // A sub-text brings its string record along, but without characters. It is taken apart by hand
  // here, the string first, because the sub-text holds the only pointer to it.
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  ASSERT_NE(stxt, nullptr);
  ASSERT_NE(stxt->string, nullptr);
  EXPECT_EQ(stxt->string->nchars, 0);
  EXPECT_EQ(stxt->string->gco_chars, nullptr);
  gco_free(stxt->string);
  gco_free(stxt);

  // Mode 1 is not one the text knows: it reports error 2 under the name create_dimension2 but
  // still returns a record. That record is plain zeros, which the zero proportional flag shows, as
  // mode 0 would have given 'y'. The caller has to free it like any other.
  testing::internal::CaptureStdout();
  text = create_dimension2_text(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(2, "create_dimension2"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->params.proportional, '\0');
  free_dimension2_text(&text);
}

TEST_F(DimensionTest, Dimension2CopyIsDeepAndKeepsTheValueFactor) {
  DIMENSION2* d = build_dimension2();
  // The built record has a factor of 1.0, so 25.4 can only reach the copy from the source field.
  d->value_factor = 25.4;
  DIMENSION2* c = copy_dimension2(&d);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->value_factor, 25.4);
  // Different addresses at each level show that nothing is shared: the appearance, its dual value,
  // the number arrays, the characters of a sub-text, and the index lists inside frames, graphics
  // and symbols. A shared pointer would be freed twice when both records go.
  EXPECT_NE(c->appearance, d->appearance);
  EXPECT_NE(c->appearance->dual_value, d->appearance->dual_value);
  EXPECT_NE(c->dual_upper_tol_value, d->dual_upper_tol_value);
  // The second element is checked because a copy that took only the first of the two values would
  // get past index 0.
  EXPECT_EQ(c->dual_upper_tol_value[1], 1.004);
  EXPECT_NE(c->text[0]->stxt[0]->string->gco_chars, d->text[0]->stxt[0]->string->gco_chars);
  EXPECT_EQ(c->text[0]->stxt[1]->string, nullptr);  // a sub-text without a string
  EXPECT_NE(c->text[0]->frame->graphics, d->text[0]->frame->graphics);
  EXPECT_NE(c->graphics[0]->term_symbols, d->graphics[0]->term_symbols);
  EXPECT_NE(c->term_symbols[1]->graphics, d->term_symbols[1]->graphics);
  EXPECT_NE(c->datum[1], d->datum[1]);
  // A graphics item of an unknown form copies without geometry.
  d->graphics[5]->dim_graphics.dim_line = {{9.0, 9.0}, {9.0, 9.0}};
  // Graphics item 5 has type 12 and sub-type 7, which select no geometry, so the copy leaves its
  // zeros in place and the 9.0 stays behind. A second copy is needed, since c was made before the
  // coordinates were set.
  DIMENSION2* again = copy_dimension2(&d);
  EXPECT_EQ(again->graphics[5]->dim_graphics.dim_line.end.y, 0.0);
  // Still equal although d now has 9.0 in item 5 and c has not: the dump prints an error line for
  // such an item instead of coordinates.
  EXPECT_EQ(dump([&] { print_dimension2(c); }), dump([&] { print_dimension2(d); }));
  for (DIMENSION2* r : {d, c, again}) free_dimension2(&r);
  // A null address is accepted as input and gives a null result, with nothing to free.
  EXPECT_EQ(copy_dimension2(nullptr), nullptr);
}

// Whatever allocation fails, the copy leaves that part out, reports it
// with error 1, and everything it made is freed with it.
TEST_F(DimensionTest, Dimension2CopyLeavesOutWhatCannotBeAllocated) {
  DIMENSION2* d = build_dimension2();
  // Shared by the three functions below: attempt sets it, release frees it, and report looks at it
  // to tell which message is due.
  DIMENSION2* c = nullptr;
  int reported = 0;
  expect_allocation_failures_reported(
      "copy_dimension2",
      {.attempt = [&] { return (c = copy_dimension2(&d)) != nullptr; },
       .release =
           [&] {
             // Null when the top record itself could not be made; then there is nothing to print
             // or free.
             if (!c) return;
             // The text is thrown away. Printing walks through the parts that remain, so a count
             // that promises more items than were copied would show up here as a bad read.
             dump([&] { print_dimension2(c); });  // what is left is whole
             free_dimension2(&c);
           },
       .report = [&](const std::string& out) {
         ++reported;
         // Two outcomes. If the top record fails, create_dimension2 reports error 6 and the copy
         // adds its own error 1. If a later part fails, the record exists and only error 1 is
         // printed. The function returns an empty string for a match and a message otherwise.
         const std::string expected =
             c ? gco_error_report(1, "copy_dimension2")
               : gco_error_report(6, "create_dimension2") + gco_error_report(1, "copy_dimension2");
         return out == expected ? std::string() : "expected:\n" + expected;
       }});
  // A copy with no failure must again match the source, which shows that the failed attempts left
  // d unchanged.
  c = copy_dimension2(&d);
  EXPECT_EQ(dump([&] { print_dimension2(c); }), dump([&] { print_dimension2(d); }));
  free_dimension2(&c);
  // Guards against a run that ends early: with only a few reports, most of the nested parts would
  // not have had their allocation fail.
  EXPECT_GT(reported, 20);
  free_dimension2(&d);
}

TEST_F(DimensionTest, Dimension2WordsOfTheDump) {
  struct Case {
    int dim_type, sub_type;
    const char* line;
  };
  // The word for a sub-type depends on the dimension type. Sub-type 5 of type 0 has a word, while
  // 6 of type 0 and 3 of type 2 are accepted with nothing after the number. Number 99 prints as
  // Rendered for type 0, 16 as unknown, and with the unlisted type 29 the sub-type is unknown too.
  const std::vector<Case> cases = {
      {-1, -1, "<int>    rd->sub_type = -1 Undefined\n"},
      {0, -1, "<int>    rd->sub_type = -1 undefined\n"},
      {0, 5, "<int>    rd->sub_type = 5 perpendicular / distance (2 datums)\n"},
      {0, 6, "<int>    rd->sub_type = 6 \n"},
      {2, 3, "<int>    rd->sub_type = 3 \n"},
      {1, 14, "<int>    rd->sub_type = 14 Radius Edge\n"},
      {20, 0, "<int>    rd->sub_type = 0 \n"},
      {20, 4, "<int>    rd->sub_type = 4 draft point\n"},
      {0, 99, "<int>    rd->sub_type = 99 Rendered\n"},
      {0, 16, "<int>    rd->sub_type = 16 unknown\n"},
      {28, 0, "<int>    rd->dim_type = 28 locator_designator\n"},
      {29, 0, "<int>    rd->dim_type = 29 unknown\n"},
      {29, 0, "<int>    rd->sub_type = 0 unknown\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Mode 0 leaves the record without appearance, texts or graphics, so the two numbers set below
    // are what decides the line looked for.
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = c.dim_type;
    d->sub_type = c.sub_type;
    // Each line searched for ends with its newline, so the end of the word is tested too. Without
    // it, "sub_type = 6 " would also match a line that goes on with some word.
    EXPECT_NE(dump([&] { print_dimension2(d); }).find(c.line), std::string::npos);
    free_dimension2(&d);
  }
  // Terminator symbols take the weld words in a weld annotation only.
  DIMENSION2* d = build_dimension2();
  // The built record has dimension type 10, so the ordinary symbol words apply: 24 is unknown and
  // sub-type 1 is Open.
  d->term_symbols[0]->type = 24;
  d->term_symbols[0]->sub_type = 1;
  std::string out = dump([&] { print_dimension2(d); });
  EXPECT_NE(out.find("rd->term_symbols[0]->type = 24 unknown\n"), std::string::npos);
  EXPECT_NE(out.find("rd->term_symbols[0]->sub_type = 1 Open\n"), std::string::npos);
  // Only the dimension type changes. The same symbol numbers 24 and 1 now read as a weld
  // combination and as "above", so the symbol printing has to look at the record that holds the
  // symbol.
  d->dim_type = 15;
  out = dump([&] { print_dimension2(d); });
  EXPECT_NE(out.find("rd->term_symbols[0]->type = 24 Combination - V + Fillet\n"),
            std::string::npos);
  EXPECT_NE(out.find("rd->term_symbols[0]->sub_type = 1 above\n"), std::string::npos);
  EXPECT_NE(out.find("rd->dim_type = 15 weld\n"), std::string::npos);
  free_dimension2(&d);
}

TEST_F(DimensionTest, Dimension2Dump) {
  // The builder fills at least one of each nested part, so the long dump passes through the
  // appearance, sub-texts, frames, scores, graphics, symbols and datums.
  DIMENSION2* d = build_dimension2();
  // Equal fields can print differently by place: the line density of a score is a bare 2 under a
  // sub-text but "2 Heavy" under the text itself. The angular precision 'd' puts its word on the
  // next line, while 'm' keeps it on the same one. Matching whole runs of lines holds such
  // differences fixed.
  const std::string out = dump([&] { print_dimension2(d); });
  // The parts of the dump whose layout differs from one kind of line to the
  // next, in the order they come.
  const std::vector<std::string> parts = {
      "----------- GCO DIMENSION2 OBJECT STRUCTURE ----------\n"
      "<int>    rd->dim_type = 10 gdt\n"
      "<int>    rd->sub_type = 3 \n"
      "<int>    rd->appearance->standard = 2 ANSI (American Standard)\n"
      "<int>    rd->appearance->dual_mode_display = 1 Display dual dimensions\n"
      "<int>    rd->appearance->dual_mode_position = 3 After\n"
      "<int>    rd->appearance->first_value->value_show = 1 Decimal\n"
      "<int>    rd->appearance->first_value->linear_precision = 2\n"
      "<int>    rd->appearance->first_value->toler_precision = 3\n"
      "<int>    rd->appearance->first_value->fraction_denominator = 16\n"
      "<char>   rd->appearance->first_value->angular_precision = 'd'\n"
      "decimal\n"
      "<char>   rd->appearance->first_value->decimal_separator = ','\n"
      "<char>   rd->appearance->first_value->suppress_trailing_zeros = 'y' suppressed\n"
      "<char>   rd->appearance->first_value->tolerance_show = 'y' show\n"
      "<int>    rd->appearance->first_value->tolerance_type = 5 (+-TOL)\n"
      "<int>    rd->appearance->first_value->tolerance_site = 2 After\n"
      "<char*>  rd->appearance->first_value->units = 'MM'\n"
      "<int>    rd->appearance->dual_value->value_show = 4 fraction\n",
      "<char>   rd->appearance->dual_value->angular_precision = 'm' minutes\n",
      "<char*>  rd->appearance->dual_value->units = 'IN'\n"
      "<int>    rd->appearance->presentation_type = 2 stacked\n"
      "<int>    rd->appearance->folded = 1 Parallel\n"
      "<int>    rd->appearance->text_pos = 1 CD\n"
      "<double> rd->appearance->break_pos = 0.250000\n"
      "<int>    rd->picture_number = 6\n"
      "<int>    rd->nvals = 2\n"
      "<double> rd->value_factor= 1.000000\n"
      "<double> rd->value[0] = 25.000000\n"
      "<double> rd->lower_tol_value[0] = -0.050000\n"
      "<double> rd->upper_tol_value[0] = 0.100000\n"
      "<double> rd->dual_lower_tol_value[0] = -0.002000\n"
      "<double> rd->dual_upper_tol_value[0] = 0.004000\n",
      "<int>    rd->ntext = 1\n"
      "<Gco_char_block2>  rd->text[0] ====> \n"
      "----------- GCO DIMENSION2 TEXT OBJECT STRUCTURE -----------\n"
      "<int>    rd->text_type = 1 Dimension value\n"
      "<int>    rd->nlines = 2\n"
      "<int>    rd->nstxt = 2\n"
      "<int>    rd->stxt[0]->nline = 1\n"
      "<int>    rd->stxt[0]->string->nchars = 5\n"
      "<int>    rd->stxt[0]->string->gco_chars[0] = 50  '2'\n",
      "<int>    rd->stxt[0]->origin_in_use = 1 absolute\n",
      "<char*>  rd->stxt[0]->params.font_name = 'chars'\n"
      "<int>    rd->stxt[0]->params.text_density = 2 Heavy\n"
      "<double> rd->stxt[0]->params.text_width = 0.300000\n"
      "<int>    rd->stxt[0]->frame->type = 7 Circle\n",
      "<int>    rd->stxt[0]->frame->line_density = 3 Thin\n"
      "<double> rd->stxt[0]->frame->line_width = 0.350000\n"
      "<int>    rd->stxt[0]->frame->ngraphics = 2\n"
      "<int>    rd->stxt[0]->frame->graphics[0] = 1\n"
      "<int>    rd->stxt[0]->frame->graphics[1] = 0\n"
      "<int>    rd->stxt[1]->nline = 2\n"
      "<int>    rd->stxt[1]->string->nchars = 0\n",
      "<double> rd->stxt[1]->params.text_width = 0.300000\n"
      "<int>    rd->stxt[1]->score->type = 0 Under\n"
      "<int>    rd->stxt[1]->score->colour = 6\n"
      "<double> rd->stxt[1]->score->dist = 0.750000\n"
      "<int>    rd->stxt[1]->score->line_font = 1 solid\n"
      "<int>    rd->stxt[1]->score->line_density = 2\n"
      "<double> rd->stxt[1]->score->line_width = 0.180000\n"
      "<int>    rd->stxt[1]->score->graphics = 3\n"
      "<double> rd->origin.x = 40.000000\n",
      "<char>   rd->params.direction = 'r'\n"
      "<double> rd->params.base_angle = 0.500000\n"
      "<double> rd->orient[0][0] = 1.000000\n",
      "<int>    rd->orientation_relative_to = 3 Dim line\n"
      "<int>    rd->text_orientation = 2 Vertical / Perpendicular\n"
      "<double> rd->text_to_dim_line_dist = 1.750000\n"
      "<int>    rd->frame->type = -1 Use graphics\n",
      "<int>    rd->score->type = 2 Over\n"
      "<int>    rd->score->colour = 6\n"
      "<double> rd->score->dist = 0.750000\n"
      "<int>    rd->score->line_font = 1 solid\n"
      "<int>    rd->score->line_density = 2 Heavy\n"
      "<double> rd->score->line_width = 0.180000\n"
      "<int>    rd->score->graphics = 3\n"
      "---------------------- END ---------------------------\n"
      "<double> rd->dim_angle = 45.000000\n"
      "<double> rd->proj_angle = 30.000000\n"
      "<char>   rd->associative = 'y'\n"
      "<int>    rd->ngraphics = 6\n"
      "<int>    rd->graphics[0]->type = 0 dimension\n"
      "<int>    rd->graphics[0]->sub_type = 0 line\n"
      "<double> rd->graphics[0]->dim_graphics.dim_line.start.x = 1.000000 \n",
      "<double> rd->graphics[0]->line_width = 0.250000\n"
      "<int>    rd->graphics[0]->nsymbols = 2\n"
      "<int>    rd->graphics[0]->term_symbols[0] = 0\n"
      "<int>    rd->graphics[0]->term_symbols[1] = 1\n"
      "<int>    rd->graphics[1]->type = 1 extension\n",
      "<int>    rd->graphics[3]->dim_graphics.dim_pcurve = 42 \n",
      "<int>    rd->graphics[4]->dim_graphics.dim_fsol = 43 \n",
      "<int>    rd->graphics[5]->type = 12 render txt\n"
      "<int>    rd->graphics[5]->sub_type = 7 unknown\n"
      "Error - sub_type is not a valid value\n"
      "<char>   rd->graphics[5]->visible = 'y' visible\n",
      "<int>    rd->graphics[5]->nsymbols = 0\n"
      "<int>    rd->nsymbols = 2\n"
      "<int>    rd->term_symbols[0]->type = 1 Arrow\n"
      "<int>    rd->term_symbols[0]->sub_type = 3 Filled\n"
      "<int>    rd->term_symbols[0]->assoc_graphics = 0\n"
      "<int>    rd->term_symbols[0]->location = 1 Start\n"
      "<char>   rd->term_symbols[0]->visible = 'y'\n"
      "<double> rd->term_symbols[0]->length = 3.500000\n"
      "<double> rd->term_symbols[0]->diam = 1.250000\n"
      "<double> rd->term_symbols[0]->angle = 31.500000\n"
      "<int>    rd->term_symbols[0]->symbol_in = 1 out\n"
      "<int>    rd->term_symbols[0]->colour = 7\n"
      "<int>    rd->term_symbols[0]->int_colour = 8\n"
      "<int>    rd->term_symbols[0]->line_font = 1 solid\n"
      "<int>    rd->term_symbols[0]->line_density = 1 Normal\n"
      "<double> rd->term_symbols[0]->line_width = 0.130000\n"
      "<double> rd->term_symbols[0]->position.x = 1.500000\n"
      "<double> rd->term_symbols[0]->position.y = -1.500000\n"
      "<int>    rd->term_symbols[0]->ngraphics = 1\n"
      "<int>    rd->term_symbols[0]->graphics[0] = 0\n"
      "<int>    rd->term_symbols[1]->type = 4 Circle\n",
      "<int>    rd->ndatum = 2\n"
      "<int>    rd->datum[0]->he_id = 2\n"
      "<int>    rd->datum[0]->picture = 0\n"
      "<int>    rd->datum[0]->type = 8 edge\n"
      "<int>    rd->datum[0]->dim_point = 1 End 1\n"
      "<int>    rd->datum[1]->he_id = 3\n"
      "<int>    rd->datum[1]->picture = 1\n"
      "<int>    rd->datum[1]->type = 1 tangent point\n"
      "<int>    rd->datum[1]->dim_point = 50 (tangency parameter (0-100))\n"
      "---------------------- END ---------------------------\n",
  };
  // The search position moves past each part that was found, so the parts must come in this order
  // without overlapping, while lines between two parts are not compared.
  std::size_t at = 0;
  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    const std::size_t found = out.find(part, at);
    // Fatal because adding a length to npos would wrap, and the remaining parts would then be
    // searched from a meaningless position.
    ASSERT_NE(found, std::string::npos);
    at = found + part.size();
  }
  // The last part must end exactly where the text does, so nothing may follow the closing line of
  // the record.
  EXPECT_EQ(at, out.size());

  // The datum's point words for the other cases.
  struct Case {
    int type, dim_point;
    const char* line;
  };
  // The datum type decides how the point number is read: 7 is the origin for type -1 but a vertex
  // id for type 5, and 0 with type -1 stands for all vertices.
  const Case cases[] = {{3, 2, "dim_point = 2 End 2\n"},
                        {-1, 7, "dim_point = 7 (Origin)\n"},
                        {5, 7, "dim_point = 7 (= vertex id)\n"},
                        {-1, 0, "dim_point = 0 All vertices\n"}};
  for (const Case& c : cases) {
    *d->datum[0] = {1, 0, c.type, c.dim_point};
    // The text searched for names no datum index, but the second datum has point 50, which matches
    // none of these lines, so a hit can only come from the datum just replaced.
    EXPECT_NE(dump([&] { print_dimension2(d); }).find(c.line), std::string::npos) << c.line;
  }
  free_dimension2(&d);
}
