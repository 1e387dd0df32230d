#pragma once
// The style of the HTML data report, and the quote stripping of values
// taken from the environment.

#include <string>

// Removes one pair of enclosing double quotes in place when the text has at
// least two characters and both starts and ends with one; a null text is
// left alone.
void strip_quotes(char* text);
void strip_quotes(std::string& text);

// The style text of VX_HTML_DATA_CSS_STYLE: the variable names a file
// (one pair of enclosing quotes removed); its whole text when it can be
// read, else false (the report then uses its default style).
bool get_html_css_style(std::string& style);

// The level of the entity listing from LIST_ENTITIES: 0 when unset, 2 when
// set to an empty value, the number when it holds decimal digits only
// (a number beyond the range of an int counts as the largest int), 0 for
// any other value.
int listing_level_from_environment();
