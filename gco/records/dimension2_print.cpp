// The dump of a DIMENSION2 record, of its texts and of a graphics item, with
// the words that name the values of its fields.

#include <cstdio>

#include "gco/records/annotation_util.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"

namespace {

// The word of `value` in a list that starts at `first`; "unknown" outside.
template <std::size_t N>
const char* word(int value, int first, const char* const (&list)[N]) {
  // The subtraction turns a field value into a position, so a list that starts at -1 keeps its
  // "undefined" entry at position 0. With first -1, value 1 gives index 2; with first 0 it gives
  // index 1. An index below 0 or at N and beyond never reaches the array.
  const long index = static_cast<long>(value) - first;
  return index >= 0 && index < static_cast<long>(N) ? list[index] : "unknown";
}

// Looked up from -1, so an entry sits one place after its dim_type: "weld" at position 16 is
// dim_type 15. The last entry is dim_type 28, the same bound that sub_type_word tests, so a longer
// list needs that test changed too.
const char* const kDimTypes[] = {
    "undefined", "linear", "radius / diameter", "angular", "arc length", "folded", "slope",
    "chamfer", "thickness", "ordinate", "text", "gdt", "datum feature", "datum target",
    "balloon", "roughness", "weld", "assorted parts", "pattern", "centre line",
    "bolt circle", "point", "arrow", "section line", "rendered text/sym", "rendered dim",
    "splice", "weld line", "noa", "locator_designator"};

// The sub-type lists from here to kPointSubs are read from 0 through listed_sub, and sub_type_word
// picks one by dim_type. Inserting an entry in the middle renames the values after it.
const char* const kLinearSubs[] = {"horizontal", "vertical", "pnt to pnt", "variable axis",
                                   "parallel / length (1 datum)",
                                   "perpendicular / distance (2 datums)"};
// The longest of the sub-type lists, with positions 0 to 14. For example, sub_type 10 of dim_type
// 1 prints "Radius Hole".
const char* const kRadialSubs[] = {
    "Radial outer",  "Diameter outer",   "Radial inner",
    "Diameter inner", "Diameter Hole",   "Diameter Concentric circles",
    "Diameter Cylinder", "Diameter Tangential", "Diameter Cone",
    "Diameter Edge", "Radius Hole",      "Radius Concentric circles",
    "Radius Cylinder", "Radius Tangential", "Radius Edge"};
const char* const kSlopeSubs[] = {"slope", "conical"};
const char* const kChamferSubs[] = {"C1 type (distance)", "2 X 4 type (distance / distance)",
                                    "2 X 45* type (distance / angle)",
                                    "45* X 2 type (angle / distance)"};
const char* const kOrdinateSubs[] = {"horizontal", "vertical", "origin"};
const char* const kDatumFeatureSubs[] = {"iso", "ansi"};
const char* const kPatternSubs[] = {"cross hatching", "area fill", "solid fill"};
const char* const kCentreLineSubs[] = {"centre line", "linear",   "full circle",
                                       "part circle", "cylinder", "symmetrical"};
const char* const kBoltCircleSubs[] = {"full circle", "part circle"};
// Position 0 is blank on purpose of the numbering: sub_type 0 prints its number with no word, and
// "intersection point" is 1.
const char* const kPointSubs[] = {"", "intersection point", "target point",
                                  "offset centre point", "draft point"};

// Tests the upper end alone, so the caller must have removed negative values first, as
// sub_type_word does. Past the end it gives an empty word and not "unknown": sub_type 3 of an
// ordinate, whose list ends at 2, prints just the number.
template <std::size_t N>
const char* listed_sub(int sub_type, const char* const (&list)[N]) {
  return sub_type < static_cast<int>(N) ? list[sub_type] : "";
}

// Gives the word for a sub_type, whose meaning depends on dim_type. The tests run from the special
// values to the general ones, and the switch is reached with sub_type between 0 and 15. For
// example, 5 with 1 gives "conical", while 8 with 1 gives "vertical".
const char* sub_type_word(int dim_type, int sub_type) {
  // Tested before dim_type, so 99 reads "Rendered" whatever the dimension type is, even one
  // outside the known range.
  if (sub_type == 99) return "Rendered";
  if (dim_type < -1 || dim_type > 28) return "unknown";
  // Must come before the negative test below, which would turn -1 into "unknown". The capital
  // letter appears when the dimension type is undefined as well.
  if (sub_type == -1) return dim_type == -1 ? "Undefined" : "undefined";
  // Keeps negative values away from listed_sub. Values from 0 to 15 that a shorter list lacks
  // still pass and come out as an empty word.
  if (sub_type < 0 || sub_type > 15) return "unknown";
  switch (dim_type) {
    case 0: return listed_sub(sub_type, kLinearSubs);
    case 1: return listed_sub(sub_type, kRadialSubs);
    case 5: return listed_sub(sub_type, kSlopeSubs);
    case 6: return listed_sub(sub_type, kChamferSubs);
    case 8: return listed_sub(sub_type, kOrdinateSubs);
    case 11: return listed_sub(sub_type, kDatumFeatureSubs);
    case 17: return listed_sub(sub_type, kPatternSubs);
    case 18: return listed_sub(sub_type, kCentreLineSubs);
    case 19: return listed_sub(sub_type, kBoltCircleSubs);
    case 20: return listed_sub(sub_type, kPointSubs);
    // Types without a list of their own, such as 2 (angular) or 15 (weld), print the sub_type
    // number with no word.
    default: return "";
  }
}

// Read from 0 by the standard field. Entry 3 has blanks where the others have a name, so it still
// lines up in the dump.
const char* const kStandards[] = {"ISO  (International Standard)", "JIS  (Japanese Standard)",
                                  "ANSI (American Standard)", "     (Structural Standard)",
                                  "DIN", "ASME"};
const char* const kDualDisplay[] = {"Do not display", "Display dual dimensions",
                                    "Bracket secondary", "Primary / secondary"};
// Here 1, 2, 3 read Below, Above, After, while kToleranceSites has Below, After, Above for the
// same numbers. The two lists can't be merged.
const char* const kDualPosition[] = {"Do not display", "Below", "Above", "After", "Before"};
const char* const kPresentation[] = {"single value", "chained", "stacked", "cumulative"};
const char* const kFolded[] = {"none", "Parallel", "Converging"};
const char* const kTextPos[] = {"AB", "CD"};
// The empty first entry stands for value_show 0, so that 1 falls on "Decimal". Without it each
// word would move down by one.
const char* const kValueShow[] = {"", "Decimal", "2/3 fraction", "3/4 fraction", "fraction"};
// Value 0 prints the list's own "Unknown" with a capital; a value outside 0 to 10 prints the
// lower-case "unknown" from word().
const char* const kToleranceTypes[] = {
    "Unknown",  "(-LIM +LIM)",    "(+LIM -LIM)",    "(+LIM / -LIM)", "(-LIM / +LIM)", "(+-TOL)",
    "(+TOL / -TOL)", "(+TOL / -.000)", "(+.000 / -TOL)", "Basic",   "Ref"};
const char* const kToleranceSites[] = {"", "Below", "After", "Above"};
// The dual texts do not sit at a fixed distance from the plain ones: "Dimension value" is 1 and
// its dual is 12, "Suffix" is 5 and its dual is 15, and "Dual Prefix" comes last at 26. Look each
// number up here rather than computing it.
const char* const kTextTypes[] = {
    "Simple", "Dimension value", "Upper tolerance", "Lower tolerance", "Prefix", "Suffix",
    "Before", "After", "Insert", "Above", "Below", "Fake", "Dual Dimension value",
    "Dual Upper tolerance", "Dual Lower tolerance", "Dual Suffix", "Dual Before", "Dual After",
    "Dual Insert", "Dual Above", "Dual Below", "Dual Fake", "Upper Limit", "Lower Limit",
    "Dual Upper Limit", "Dual Lower Limit", "Dual Prefix"};
const char* const kOriginInUse[] = {"relative", "absolute", "upper", "lower"};
const char* const kRelativeTo[] = {"", "View", "Screen", "Dim line"};
const char* const kTextOrientation[] = {"", "Horizontal / Aligned", "Vertical / Perpendicular",
                                        "By angle"};
// Read from -1, so "Use graphics" is type -1, "Rectangular" is 0 and "Circle", at position 8, is
// type 7.
const char* const kFrameTypes[] = {
    "Use graphics", "Rectangular", "Pointed front", "Pointed both", "Pointed back",
    "Round front", "Round both", "Round back", "Circle", "Triangle up", "Triangle down",
    "Triangle left", "Triangle right", "Square", "Rhombus", "Hexagon", "Split Circle",
    "Split Square", "Split Hexagon", "Qtr circle", "Qtr square", "Rectangular Composite"};
const char* const kScoreTypes[] = {"Undefined", "Under", "Through", "Over"};
// Read from -1. Type -1 prints "unknown", the same word as a value outside the list, so the number
// printed beside it is what tells the two apart.
const char* const kGraphicsTypes[] = {"unknown", "dimension", "extension", "leader",
                                      "symbol",  "frame",     "score",     "separator",
                                      "dual bracket", "basic tol", "iso", "added",
                                      "render",  "render txt"};
const char* const kGraphicsForms[] = {"line", "arc", "conic", "pcurve", "fsol"};
// Shared by frames, scores, terminator symbols and graphics items, so a change here alters the
// dump of all four.
const char* const kLineFonts[] = {"undefined", "solid",  "dashed",      "phantom",      "centre line",
                                  "dotted",    "long dashed", "dotted dashed", "break"};
// Serves the text_density of sub-texts as well as the line densities, with 0 as "Specified" and 2
// as "Heavy".
const char* const kLineDensities[] = {"Specified", "Normal", "Heavy", "Thin"};
// Read from -1, unlike the weld list below, which is read from 0. symbol_type_word supplies the
// matching start, and swapping the starts would shift each word by one.
const char* const kSymbolTypes[] = {"Undefined", "None", "Arrow", "Cross", "Dot",
                                    "Circle",    "Triangle", "X", "/"};
const char* const kWeldSymbolTypes[] = {
    "None", "Groove - V", "Groove - Bevel", "Groove - U", "Groove - J",
    "Groove - Flare V (Edge)", "Groove - Flare Bevel (Corner)", "Groove - V (Broad Root Face)",
    "Groove - Bevel (Broad Root Face)", "Groove - Square", "Other  - Fillet",
    "Other  - Plug or Slot", "Other  - Spot", "Other  - Seam", "Other  - Backing (Sealing)",
    "Other  - Melt-Through", "Other  - Flange (Edge)", "Other  - Flange (Corner)",
    "Other  - Surfacing", "On Line - Spot", "On Line - Seam ", "On Line - Stud",
    "Other  - Scarf", "Other  - Stud", "Combination - V + Fillet",
    "Combination - Bevel + Fillet"};
const char* const kSymbolSubs[] = {"None", "Open", "Closed / Empty", "Filled", "Clipped",
                                   "Cross in circle"};
const char* const kWeldSymbolSubs[] = {"", "above", "below"};
const char* const kLocations[] = {"Undefined", "Start", "End"};
// Value 0 means "in" and 1 means "out", so symbol_in can't be read as a yes/no flag.
const char* const kSymbolIn[] = {"in", "out"};
// Types 0 and 4 have blank entries, which keep the later words on their numbers: "arc" is 5 and
// "face" is 9.
const char* const kDatumTypes[] = {"",    "tangent point", "point",  "line", "",
                                   "arc", "conic",         "spline", "edge", "face"};
// Indexed directly by print_datum without word(), so the 0 to 2 test there must stay in step with
// the length of this list.
const char* const kDimPoints[] = {"All vertices", "End 1", "End 2"};

// The words carry their own newline because the caller uses them to finish a line. A null result
// tells it that the character is not one of the four known codes.
const char* angular_word(char c) {
  switch (c) {
    case 'd': return "decimal\n";
    case 'l': return "linear\n";
    case 'm': return "minutes\n";
    case 's': return "seconds\n";
    default: return nullptr;
  }
}

// Dumps one value format; `name` is the member name put into each line. The pointer must not be
// null, which print_appearance checks before calling. `dual` changes the layout of the angular
// precision and nothing else.
void print_value_format(const char* name, const Gco_dim2_value* v, bool dual) {
  log_info("<int>    rd->appearance->%s->value_show = %d %s\n", name, v->value_show,
           word(v->value_show, 0, kValueShow));
  log_info("<int>    rd->appearance->%s->linear_precision = %d\n", name, v->linear_precision);
  log_info("<int>    rd->appearance->%s->toler_precision = %d\n", name, v->toler_precision);
  log_info("<int>    rd->appearance->%s->fraction_denominator = %d\n", name,
           v->fraction_denominator);
  const char* angular = angular_word(v->angular_precision);
  if (dual) {
    // The dual layout leaves the line open after the character, so that the word follows on the
    // same line: for 'd' it reads "= 'd' decimal".
    log_info("<char>   rd->appearance->%s->angular_precision = '%c' ", name, v->angular_precision);
    if (angular) log_info(own_text, angular);
  } else {
    log_info("<char>   rd->appearance->%s->angular_precision = '%c'\n", name,
             v->angular_precision);
    // In the first_value layout the line above is already closed, so the word stands on a line of
    // its own. The fallback replaces the null that angular_word gives for an unlisted character.
    log_info(own_text, angular ? angular : "Unknown\n");
  }
  log_info("<char>   rd->appearance->%s->decimal_separator = '%c'\n", name, v->decimal_separator);
  // Just 'n' reads as "don't suppress"; any other character counts as suppressed. tolerance_show
  // below follows the same rule.
  log_info("<char>   rd->appearance->%s->suppress_trailing_zeros = '%c' %s\n", name,
           v->suppress_trailing_zeros,
           v->suppress_trailing_zeros == 'n' ? "don't suppress" : "suppressed");
  log_info("<char>   rd->appearance->%s->tolerance_show = '%c' %s\n", name, v->tolerance_show,
           v->tolerance_show == 'n' ? "don't show" : "show");
  log_info("<int>    rd->appearance->%s->tolerance_type = %d %s\n", name, v->tolerance_type,
           word(v->tolerance_type, 0, kToleranceTypes));
  log_info("<int>    rd->appearance->%s->tolerance_site = %d %s\n", name, v->tolerance_site,
           word(v->tolerance_site, 0, kToleranceSites));
  // Printed as a C string, so the array must hold its terminating zero within its 8 bytes.
  log_info("<char*>  rd->appearance->%s->units = '%s'\n", name, v->units);
}

// Takes a null pointer, because a record may have no appearance. It then prints one "= 0" line and
// leaves out the rest.
void print_appearance(const Gco_dim2_appearance* a) {
  if (!a) {
    log_info("<int>    rd->appearance = 0\n");
    return;
  }
  log_info("<int>    rd->appearance->standard = %d %s\n", a->standard,
           word(a->standard, 0, kStandards));
  log_info("<int>    rd->appearance->dual_mode_display = %d %s\n", a->dual_mode_display,
           word(a->dual_mode_display, 0, kDualDisplay));
  log_info("<int>    rd->appearance->dual_mode_position = %d %s\n", a->dual_mode_position,
           word(a->dual_mode_position, 0, kDualPosition));
  // Each value format may be missing on its own. A missing one is reported as 0, so the dump shows
  // that it is absent and not merely skipped.
  if (a->first_value)
    print_value_format("first_value", a->first_value, false);
  else
    log_info("<int>    rd->appearance->first_value = 0\n");
  if (a->dual_value)
    print_value_format("dual_value", a->dual_value, true);
  else
    log_info("<int>    rd->appearance->dual_value = 0\n");
  log_info("<int>    rd->appearance->presentation_type = %d %s\n", a->presentation_type,
           word(a->presentation_type, 0, kPresentation));
  log_info("<int>    rd->appearance->folded = %d %s\n", a->folded, word(a->folded, 0, kFolded));
  log_info("<int>    rd->appearance->text_pos = %d %s\n", a->text_pos,
           word(a->text_pos, 0, kTextPos));
  log_info("<double> rd->appearance->break_pos = %f\n", a->break_pos);
}

// A frame; `who` is "stxt[i]->" for a sub-text's frame, "" for the text's.
void print_frame(const char* who, const Gco_dim2_frame* f) {
  // The type starts at -1, so that value prints "Use graphics". `who` goes between "rd->" and
  // "frame", which gives "rd->stxt[2]->frame->type" for a sub-text and "rd->frame->type" for a
  // text.
  log_info("<int>    rd->%sframe->type = %d %s\n", who, f->type, word(f->type, -1, kFrameTypes));
  log_info("<double> rd->%sframe->length = %f\n", who, f->length);
  log_info("<double> rd->%sframe->height = %f\n", who, f->height);
  log_info("<double> rd->%sframe->end_size = %f\n", who, f->end_size);
  log_info("<int>    rd->%sframe->colour = %d\n", who, f->colour);
  log_info("<int>    rd->%sframe->int_colour = %d\n", who, f->int_colour);
  log_info("<int>    rd->%sframe->line_font = %d %s\n", who, f->line_font,
           word(f->line_font, 0, kLineFonts));
  log_info("<int>    rd->%sframe->line_density = %d %s\n", who, f->line_density,
           word(f->line_density, 0, kLineDensities));
  log_info("<double> rd->%sframe->line_width = %f\n", who, f->line_width);
  log_info("<int>    rd->%sframe->ngraphics = %d\n", who, f->ngraphics);
  // The pointer is tested before the count. A frame with ngraphics 3 and no array still shows the
  // 3 above, but lists no indices.
  for (int i = 0; f->graphics && i < f->ngraphics; ++i)
    log_info("<int>    rd->%sframe->graphics[%d] = %d\n", who, i, f->graphics[i]);
}

// `density_word` adds the name of the line density. print_dimension2_text sets it for the score of
// a text, and print_stxt clears it for the score of a sub-text, so the same field has two layouts
// in one dump.
void print_score(const char* who, const Gco_dim2_score* s, bool density_word) {
  log_info("<int>    rd->%sscore->type = %d %s\n", who, s->type, word(s->type, -1, kScoreTypes));
  log_info("<int>    rd->%sscore->colour = %d\n", who, s->colour);
  log_info("<double> rd->%sscore->dist = %f\n", who, s->dist);
  log_info("<int>    rd->%sscore->line_font = %d %s\n", who, s->line_font,
           word(s->line_font, 0, kLineFonts));
  if (density_word)
    log_info("<int>    rd->%sscore->line_density = %d %s\n", who, s->line_density,
             word(s->line_density, 0, kLineDensities));
  else
    log_info("<int>    rd->%sscore->line_density = %d\n", who, s->line_density);
  log_info("<double> rd->%sscore->line_width = %f\n", who, s->line_width);
  log_info("<int>    rd->%sscore->graphics = %d\n", who, s->graphics);
}

// Dumps sub-text number i, characters first and its optional frame and score last. The caller has
// already left out null entries.
void print_stxt(int i, const Gco_dim2_stxt* t) {
  log_info("<int>    rd->stxt[%d]->nline = %d\n", i, t->nline);
  // A missing string counts as 0 characters, so the nchars line is printed in either case and the
  // loop below has nothing to do.
  const int nchars = t->string ? t->string->nchars : 0;
  log_info("<int>    rd->stxt[%d]->string->nchars = %d\n", i, nchars);
  // The character array is tested apart from the string, since a string may have a count but no
  // array.
  for (int k = 0; t->string && t->string->gco_chars && k < nchars; ++k) {
    const int c = t->string->gco_chars[k];
    // The printable ASCII range. Code 65 prints as "65  'A'", while 10 prints as a bare number, so
    // a control character can't break up the dump.
    if (c >= 32 && c <= 126)
      log_info("<int>    rd->stxt[%d]->string->gco_chars[%d] = %d  '%c'\n", i, k, c, c);
    else
      log_info("<int>    rd->stxt[%d]->string->gco_chars[%d] = %d\n", i, k, c);
  }
  log_info("<int>    rd->stxt[%d]->origin_in_use = %d %s\n", i, t->origin_in_use,
           word(t->origin_in_use, 0, kOriginInUse));
  log_info("<double> rd->stxt[%d]->origin.x = %f\n", i, t->origin.x);
  log_info("<double> rd->stxt[%d]->origin.y = %f\n", i, t->origin.y);
  log_info("<double> rd->stxt[%d]->radius = %f\n", i, t->radius);
  const Gco_dim2_stxt_params& p = t->params;
  log_info("<double> rd->stxt[%d]->params.height = %f\n", i, p.height);
  log_info("<double> rd->stxt[%d]->params.slant = %f\n", i, p.slant);
  log_info("<double> rd->stxt[%d]->params.width = %f\n", i, p.width);
  log_info("<double> rd->stxt[%d]->params.line_spacing = %f\n", i, p.line_spacing);
  log_info("<double> rd->stxt[%d]->params.inter_char_spacing = %f\n", i, p.inter_char_spacing);
  log_info("<int>    rd->stxt[%d]->params.colour = %d\n", i, p.colour);
  log_info("<int>    rd->stxt[%d]->params.font_id = %d\n", i, p.font_id);
  // Like units, this needs its terminating zero inside the array, here 16 bytes.
  log_info("<char*>  rd->stxt[%d]->params.font_name = '%s'\n", i, p.font_name);
  log_info("<int>    rd->stxt[%d]->params.text_density = %d %s\n", i, p.text_density,
           word(p.text_density, 0, kLineDensities));
  log_info("<double> rd->stxt[%d]->params.text_width = %f\n", i, p.text_width);
  // Prefix for the frame and score lines. With a 32-bit int the longest result,
  // "stxt[-2147483648]->", is 19 characters and a zero, so 32 bytes are enough; a longer prefix
  // text would need this checked again.
  char who[32];
  std::snprintf(who, sizeof who, "stxt[%d]->", i);
  // A missing frame or score prints nothing at all, unlike a missing appearance, which prints "=
  // 0".
  if (t->frame) print_frame(who, t->frame);
  if (t->score) print_score(who, t->score, false);
}

// The same number names different things by record type: type 1 is "Arrow" normally and "Groove -
// V" in a weld. Type -1 is "Undefined" normally but outside the weld list, so there it gives
// "unknown".
const char* symbol_type_word(bool weld, int type) {
  return weld ? word(type, 0, kWeldSymbolTypes) : word(type, -1, kSymbolTypes);
}

// Both lists start at 0 here. Sub-type 1 is "Open" normally and "above" for a weld.
const char* symbol_sub_word(bool weld, int sub_type) {
  return weld ? word(sub_type, 0, kWeldSymbolSubs) : word(sub_type, 0, kSymbolSubs);
}

// Dumps one terminator symbol. `weld` affects the words for type and sub_type and leaves the other
// lines alone; print_dimension2 works it out once for the whole record.
void print_term_symbol(int i, const Gco_dim2_term_symbol* s, bool weld) {
  log_info("<int>    rd->term_symbols[%d]->type = %d %s\n", i, s->type,
           symbol_type_word(weld, s->type));
  log_info("<int>    rd->term_symbols[%d]->sub_type = %d %s\n", i, s->sub_type,
           symbol_sub_word(weld, s->sub_type));
  log_info("<int>    rd->term_symbols[%d]->assoc_graphics = %d\n", i, s->assoc_graphics);
  log_info("<int>    rd->term_symbols[%d]->location = %d %s\n", i, s->location,
           word(s->location, 0, kLocations));
  log_info("<char>   rd->term_symbols[%d]->visible = '%c'\n", i, s->visible);
  log_info("<double> rd->term_symbols[%d]->length = %f\n", i, s->length);
  log_info("<double> rd->term_symbols[%d]->diam = %f\n", i, s->diam);
  log_info("<double> rd->term_symbols[%d]->angle = %f\n", i, s->angle);
  log_info("<int>    rd->term_symbols[%d]->symbol_in = %d %s\n", i, s->symbol_in,
           word(s->symbol_in, 0, kSymbolIn));
  log_info("<int>    rd->term_symbols[%d]->colour = %d\n", i, s->colour);
  log_info("<int>    rd->term_symbols[%d]->int_colour = %d\n", i, s->int_colour);
  log_info("<int>    rd->term_symbols[%d]->line_font = %d %s\n", i, s->line_font,
           word(s->line_font, 0, kLineFonts));
  log_info("<int>    rd->term_symbols[%d]->line_density = %d %s\n", i, s->line_density,
           word(s->line_density, 0, kLineDensities));
  log_info("<double> rd->term_symbols[%d]->line_width = %f\n", i, s->line_width);
  log_info("<double> rd->term_symbols[%d]->position.x = %f\n", i, s->position.x);
  log_info("<double> rd->term_symbols[%d]->position.y = %f\n", i, s->position.y);
  log_info("<int>    rd->term_symbols[%d]->ngraphics = %d\n", i, s->ngraphics);
  // These are indices into the record's graphics items, printed as stored and not checked against
  // ngraphics of the record.
  for (int k = 0; s->graphics && k < s->ngraphics; ++k)
    log_info("<int>    rd->term_symbols[%d]->graphics[%d] = %d\n", i, k, s->graphics[k]);
}

void print_datum(int i, const Gco_dim_datum* d) {
  log_info("<int>    rd->datum[%d]->he_id = %d\n", i, d->he_id);
  log_info("<int>    rd->datum[%d]->picture = %d\n", i, d->picture);
  log_info("<int>    rd->datum[%d]->type = %d %s\n", i, d->type, word(d->type, 0, kDatumTypes));
  // Must be the first test. For a tangent point dim_point is a parameter from 0 to 100, so a value
  // of 2 would otherwise be printed as "End 2".
  if (d->type == 1)
    log_info("<int>    rd->datum[%d]->dim_point = %d (tangency parameter (0-100))\n", i,
             d->dim_point);
  else if (d->dim_point >= 0 && d->dim_point <= 2)
    log_info("<int>    rd->datum[%d]->dim_point = %d %s\n", i, d->dim_point,
             kDimPoints[d->dim_point]);
  else if (d->type == -1)
    log_info("<int>    rd->datum[%d]->dim_point = %d (Origin)\n", i, d->dim_point);
  else
    log_info("<int>    rd->datum[%d]->dim_point = %d (= vertex id)\n", i, d->dim_point);
}

}  // namespace

// Prints entry i of up to three parallel arrays, and leaves out an array that is null. There is no
// check on i, so the caller must keep it below the length of each array it passes.
void gco_annotation::print_value_lines(int i, const double* value, const double* lower,
                                       const double* upper) {
  if (value) log_info("<double> rd->value[%d] = %f\n", i, value[i]);
  if (lower) log_info("<double> rd->lower_tol_value[%d] = %f\n", i, lower[i]);
  if (upper) log_info("<double> rd->upper_tol_value[%d] = %f\n", i, upper[i]);
}

// Dumps one item, which must not be null; print_dimension2 tests for that before the call. `i` is
// used for the labels alone, so it need not match a position in an array.
void print_dim_graphics(const Gco_dim_graphics* g, int i, bool with_symbols) {
  log_info("<int>    rd->graphics[%d]->type = %d %s\n", i, g->type,
           word(g->type, -1, kGraphicsTypes));
  log_info("<int>    rd->graphics[%d]->sub_type = %d %s\n", i, g->sub_type,
           word(g->sub_type, 0, kGraphicsForms));
  const Gco_dim_geometry& geo = g->dim_graphics;
  // sub_type tells which member of the union is in use, and each case reads just that one. Reading
  // a line as an arc would print meaningless numbers, so a new form needs its own case here and a
  // word in kGraphicsForms.
  switch (g->sub_type) {
    case 0:
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_line.start.x = %f \n", i,
               geo.dim_line.start.x);
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_line.start.y = %f \n", i,
               geo.dim_line.start.y);
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_line.end.x = %f \n", i,
               geo.dim_line.end.x);
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_line.end.y = %f \n", i,
               geo.dim_line.end.y);
      break;
    case 1:
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_arc.origin.x = %f \n", i,
               geo.dim_arc.origin.x);
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_arc.origin.y = %f \n", i,
               geo.dim_arc.origin.y);
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_arc.radius = %f \n", i,
               geo.dim_arc.radius);
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_arc.start_angle = %f \n", i,
               geo.dim_arc.start_angle);
      log_info("<double> rd->graphics[%d]->dim_graphics.dim_arc.end_angle = %f \n", i,
               geo.dim_arc.end_angle);
      break;
    case 2:
      log_info("<int>    rd->graphics[%d]->dim_graphics.dim_conic = %d \n", i, geo.dim_conic);
      break;
    case 3:
      log_info("<int>    rd->graphics[%d]->dim_graphics.dim_pcurve = %d \n", i, geo.dim_pcurve);
      break;
    case 4:
      log_info("<int>    rd->graphics[%d]->dim_graphics.dim_fsol = %d \n", i, geo.dim_fsol);
      break;
    default:
      // No union member is read for an unknown form. The message takes the place of the geometry,
      // and the remaining fields are still printed.
      log_info("Error - sub_type is not a valid value\n");
      break;
  }
  log_info("<char>   rd->graphics[%d]->visible = '%c' %s\n", i, g->visible,
           g->visible == 'n' ? "invisible" : "visible");
  log_info("<int>    rd->graphics[%d]->colour = %d\n", i, g->colour);
  log_info("<int>    rd->graphics[%d]->line_font = %d %s\n", i, g->line_font,
           word(g->line_font, 0, kLineFonts));
  log_info("<int>    rd->graphics[%d]->line_density = %d %s\n", i, g->line_density,
           word(g->line_density, 0, kLineDensities));
  log_info("<double> rd->graphics[%d]->line_width = %f\n", i, g->line_width);
  // Without the flag the dump ends here, before the symbol count as well as the list.
  // print_dimension2 passes true.
  if (!with_symbols) return;
  log_info("<int>    rd->graphics[%d]->nsymbols = %d\n", i, g->nsymbols);
  for (int k = 0; g->term_symbols && k < g->nsymbols; ++k)
    log_info("<int>    rd->graphics[%d]->term_symbols[%d] = %d\n", i, k, g->term_symbols[k]);
}

// Dumps a text on its own or as part of a record. Its lines begin with "rd->" in both cases, so
// inside a record dump "rd->origin.x" belongs to the text between the nearest heading and END
// line. The result is 0 for a null text too.
int print_dimension2_text(const Gco_char_block2* t) {
  if (!t) return 0;
  log_info("----------- GCO DIMENSION2 TEXT OBJECT STRUCTURE -----------\n");
  log_info("<int>    rd->text_type = %d %s\n", t->text_type, word(t->text_type, 0, kTextTypes));
  log_info("<int>    rd->nlines = %d\n", t->nlines);
  log_info("<int>    rd->nstxt = %d\n", t->nstxt);
  // A null entry is left out but keeps its number: with entry 1 missing, the dump goes from
  // stxt[0] to stxt[2].
  for (int i = 0; t->stxt && i < t->nstxt; ++i)
    if (t->stxt[i]) print_stxt(i, t->stxt[i]);
  log_info("<double> rd->origin.x = %f\n", t->origin.x);
  log_info("<double> rd->origin.y = %f\n", t->origin.y);
  log_info("<double> rd->origin.z = %f\n", t->origin.z);
  const Gco_dim2_text_params& p = t->params;
  log_info("<char>   rd->params.justification = '%c'\n", p.justification);
  log_info("<char>   rd->params.vjustification = '%c'\n", p.vjustification);
  log_info("<char>   rd->params.horiz_just = '%c'\n", p.horiz_just);
  log_info("<char>   rd->params.proportional = '%c'\n", p.proportional);
  log_info("<char>   rd->params.mirror = '%c'\n", p.mirror);
  log_info("<char>   rd->params.direction = '%c'\n", p.direction);
  // Printed in radians as stored, while dim_angle and proj_angle of the record are in degrees. The
  // dump converts neither.
  log_info("<double> rd->params.base_angle = %f\n", p.base_angle);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) log_info("<double> rd->orient[%d][%d] = %f\n", r, c, t->orient[r][c]);
  log_info("<int>    rd->orientation_relative_to = %d %s\n", t->orientation_relative_to,
           word(t->orientation_relative_to, 0, kRelativeTo));
  log_info("<int>    rd->text_orientation = %d %s\n", t->text_orientation,
           word(t->text_orientation, 0, kTextOrientation));
  log_info("<double> rd->text_to_dim_line_dist = %f\n", t->text_to_dim_line_dist);
  // The empty prefix gives "rd->frame->", which sets the frame of the whole text apart from those
  // of its sub-texts.
  if (t->frame) print_frame("", t->frame);
  if (t->score) print_score("", t->score, true);
  log_info("---------------------- END ---------------------------\n");
  return 0;
}

// Dumps the whole record in the order of its fields, passing each sub-record to its own printer.
// It changes nothing in the record and returns 0, also for a null pointer.
int print_dimension2(const DIMENSION2* rd) {
  if (!rd) return 0;
  log_info("----------- GCO DIMENSION2 OBJECT STRUCTURE ----------\n");
  log_info("<int>    rd->dim_type = %d %s\n", rd->dim_type, word(rd->dim_type, -1, kDimTypes));
  // Needs both fields, since sub_type has no meaning without dim_type.
  log_info("<int>    rd->sub_type = %d %s\n", rd->sub_type, sub_type_word(rd->dim_type, rd->sub_type));
  print_appearance(rd->appearance);
  log_info("<int>    rd->picture_number = %d\n", rd->picture_number);
  log_info("<int>    rd->nvals = %d\n", rd->nvals);
  log_info("<double> rd->value_factor= %f\n", rd->value_factor);
  // The dual tolerances belong with a dual value format. Without one they are not printed, even if
  // the arrays are there.
  const bool dual = rd->appearance && rd->appearance->dual_value;
  // Values are grouped by index and not by array: value, lower and upper tolerance of entry 0,
  // then its dual tolerances, then entry 1. Each array that is present must hold nvals entries.
  for (int i = 0; i < rd->nvals; ++i) {
    gco_annotation::print_value_lines(i, rd->value, rd->lower_tol_value, rd->upper_tol_value);
    if (dual && rd->dual_lower_tol_value)
      log_info("<double> rd->dual_lower_tol_value[%d] = %f\n", i, rd->dual_lower_tol_value[i]);
    if (dual && rd->dual_upper_tol_value)
      log_info("<double> rd->dual_upper_tol_value[%d] = %f\n", i, rd->dual_upper_tol_value[i]);
  }
  log_info("<int>    rd->ntext = %d\n", rd->ntext);
  // The arrow line is printed for a null text as well; print_dimension2_text then returns at once,
  // so the gap shows as a heading with no block after it.
  for (int i = 0; rd->text && i < rd->ntext; ++i) {
    log_info("<Gco_char_block2>  rd->text[%d] ====> \n", i);
    print_dimension2_text(rd->text[i]);
  }
  log_info("<double> rd->dim_angle = %f\n", rd->dim_angle);
  log_info("<double> rd->proj_angle = %f\n", rd->proj_angle);
  log_info("<char>   rd->associative = '%c'\n", rd->associative);
  log_info("<int>    rd->ngraphics = %d\n", rd->ngraphics);
  for (int i = 0; rd->graphics && i < rd->ngraphics; ++i)
    if (rd->graphics[i]) print_dim_graphics(rd->graphics[i], i, true);
  log_info("<int>    rd->nsymbols = %d\n", rd->nsymbols);
  // 15 is "weld" in kDimTypes, at position 16 because that list starts at -1. It switches all the
  // terminator symbols of the record to the weld words.
  const bool weld = rd->dim_type == 15;
  for (int i = 0; rd->term_symbols && i < rd->nsymbols; ++i)
    if (rd->term_symbols[i]) print_term_symbol(i, rd->term_symbols[i], weld);
  log_info("<int>    rd->ndatum = %d\n", rd->ndatum);
  // As with graphics and symbols, the array is tested before the count and each entry before use,
  // so a partly filled record can be dumped.
  for (int i = 0; rd->datum && i < rd->ndatum; ++i)
    if (rd->datum[i]) print_datum(i, rd->datum[i]);
  log_info("---------------------- END ---------------------------\n");
  return 0;
}
