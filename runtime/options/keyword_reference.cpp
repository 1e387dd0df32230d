// The keyword reference pages, made from the keyword tables.
#include "runtime/options/keyword_reference.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <vector>

#include "runtime/options/command_line.h"
#include "runtime/options/keyword_table.h"

namespace {

std::vector<std::string_view> spellings(const char* words) {
  std::vector<std::string_view> out;
  std::string_view rest = words ? words : "";
  while (!rest.empty()) {
    const auto start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const auto end = rest.find(' ');
    out.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  return out;
}

std::string number(double v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

std::string range_text(const Value_range& r) {
  std::string text;
  const bool low = std::isfinite(r.low);
  const bool high = std::isfinite(r.high);
  if (low && high) {
    text = (r.low_open ? "above " : "from ") + number(r.low) + (r.high_open ? " and below " : " to ") +
           number(r.high);
  } else if (low) {
    text = (r.low_open ? "above " : "at least ") + number(r.low);
  } else if (high) {
    text = (r.high_open ? "below " : "at most ") + number(r.high);
  }
  if (r.nonzero) text += text.empty() ? "not 0" : ", not 0";
  return text;
}

std::string value_text(const Keyword_row& row) {
  std::string text;
  switch (row.kind) {
    case Value_kind::none:
      return "none";
    case Value_kind::integer:
      text = "a whole number";
      break;
    case Value_kind::real:
      text = "a number";
      break;
    case Value_kind::text:
      text = "a text";
      if (row.text_check == Text_check::existing_file) text = "the name of a readable file";
      if (row.max_length > 0) text += " of at most " + std::to_string(row.max_length) + " characters";
      if (row.refuse_long) text += " (a longer one refuses the command line)";
      return text;
    case Value_kind::list:
      return "a list of names";
    case Value_kind::custom:
      if (row.value_text) return row.value_text;
      if (row.handler == take_word && row.data) {
        text = "one of";
        const auto* words = static_cast<const Word_value*>(row.data);
        for (; words->words; ++words)
          for (std::string_view w : spellings(words->words)) text += " `" + std::string(w) + "`";
        return text;
      }
      if (row.handler == toggle_setting) return "none (switches the setting over)";
      return "its own form";
  }
  const std::string range = range_text(row.range);
  if (!range.empty()) text += ", " + range;
  return text;
}

const char* spelling_text(Spelling s) {
  switch (s) {
    case Spelling::both_cases:
      return "as written or in capitals";
    case Spelling::exact:
      return "only as written";
    case Spelling::prefix:
      return "any argument that begins with it, as written or in capitals";
  }
  return "";
}

}  // namespace

std::string keyword_reference_file(Translator_program program) {
  return std::string(program_deliverable(program)) + ".md";
}

std::string keyword_reference_page(Translator_program program) {
  const Program_keywords keywords = program_keywords(program);
  std::ostringstream page;
  const std::string name = program_deliverable(program);
  page << "# Keywords of `" << name << "`\n\n"
       << "Made from the keyword tables of the parser; do not edit by hand (see the README).\n\n"
       << "    " << name;
  for (int i = 1; i <= keywords.positional; ++i) page << " <file " << i << ">";
  page << " [keywords ...]\n\n";
  if (keywords.usage) {
    page << "Usage text for too few arguments:\n\n";
    std::istringstream usage(program_usage_text(program, name.c_str()));
    std::string line;
    while (std::getline(usage, line)) page << "    " << line << "\n";
    page << "\n";
  }
  using enum Translator_program;
  const bool front_end = program == catia5_to_nx || program == catia5_to_gco || program == nx_to_catia5 ||
                         program == gco_to_catia5;
  page << "At each position the groups are tried in order; a group that takes a value moves the\n";
  if (front_end)
    page << "position onto it before the next group looks. A value that its keyword refuses is\n"
            "named in a warning; the other arguments go on to the CATIA V5 options.\n";
  else if (program == gco_to_3dpdf)
    page << "position onto it before the next group looks. The other arguments go on to the 3D PDF\n"
            "options (docs/programs/gcv_3dpdf.md) without a warning.\n";
  else
    page << "position onto it before the next group looks. An unknown argument, and a value that\n"
            "its keyword refuses, is named in a warning and skipped.\n";
  int number_of_group = 0;
  for (const auto& group : keywords.groups) {
    page << "\n## Group " << ++number_of_group << "\n\n"
         << "| Keyword | Spellings compared | Value |\n|---|---|---|\n";
    for (const Keyword_table& table : group) {
      for (const Keyword_row& row : table) {
        std::string words;
        for (std::string_view w : spellings(row.words)) words += (words.empty() ? "`" : ", `") + std::string(w) + "`";
        page << "| " << words << " | " << spelling_text(row.spelling) << " | " << value_text(row) << " |\n";
      }
    }
  }
  return page.str();
}
