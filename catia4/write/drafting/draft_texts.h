#pragma once
// The fonts of the drafting texts of the CATIA V4 writer, looked up in the
// drafting font table of the model read (one table for both legs): a
// text's graphism name ("CHR_DSUS", "NLS_ISO1" ...) and font id give the
// font number that its characters block carries, with the font's kind and
// its three factors.
#include <string>

// The font of a graphism: the number, kind and factors of the records of
// that name, the first whose font id is `font_id`, else the last of the
// name; number 1, kind 1 and factors 1 when no record has the name.
struct Text_font {
  int number = 1;
  int kind = 1;
  double factors[3] = {1, 1, 1};
};
Text_font lookup_font(const std::string& graphism, int font_id);
// The number of the first record of the graphism name; 1 when none.
int font_number_by_name(const std::string& graphism);

