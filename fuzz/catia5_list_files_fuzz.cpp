// Fuzz target of the list files of the CATIA V5 legs: the bytes are the
// file, read as a name list (an include list and the attribute filter
// list), a parameter filter file, a PMI attribute map and a comma list.
//
// Properties: every reader gives one entry for each line it keeps (a line
// ends at a line feed or the end of the file; a carriage return before the
// line end belongs to it), appended after the caller's entry: a name list
// the line with its trailing spaces removed (never its first character),
// the attribute filter list without the lines that begin with '#'; the
// parameter filter the same cut at its first "#!", empty ones skipped; the
// PMI map the text before the first ';' of every line not beginning with
// '#'; the comma list one name, mapped name and flag (0 or 1) for every line
// not beginning with '#'.  No entry holds a line feed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "catia5/utilities/list_files.h"
#include "catia5/write/services/reference_lists.h"
#include "fuzz/scratch_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

[[noreturn]] void broken(const char* why, const std::string& detail) {
  std::fprintf(stderr, "catia5_list_files property broken: %s (%.200s)\n", why, detail.c_str());
  std::abort();
}

std::vector<std::string> lines_of(std::string_view file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    if (end == std::string_view::npos) end = file.size();
    std::string line(file.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string trimmed(std::string line) {
  while (line.size() > 1 && line.back() == ' ') line.pop_back();
  return line;
}

CATUnicodeString as_entry(const std::string& text) { return CATUnicodeString(text.c_str(), text.size()); }

void expect_list(const char* reader, const CATListValCATUnicodeString& list, const std::vector<std::string>& expected) {
  if (list.Size() != static_cast<int>(expected.size()) + 1)
    broken("another number of entries", std::string(reader) + " " + std::to_string(list.Size() - 1) + " for " +
                                            std::to_string(expected.size()));
  if (list[1] != CATUnicodeString("caller")) broken("the caller's entry is lost", reader);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CATUnicodeString& got = list[static_cast<int>(i) + 2];
    if (got != as_entry(expected[i])) broken("an entry that is not its line's", std::string(reader) + " " + expected[i]);
    if (got.utf8().find('\n') != std::string::npos) broken("an entry holding a line feed", reader);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch_path("catia5_list_files", ".txt");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) broken("the scratch list file cannot be written", path);
  if (size && std::fwrite(data, 1, size, file) != size) broken("the scratch list file cannot be written", path);
  std::fclose(file);
  reset_run_state();
  const std::vector<std::string> lines = lines_of(std::string_view(reinterpret_cast<const char*>(data), size));

  std::vector<std::string> names, filter, parameters, pmi;
  std::size_t uncommented = 0;
  for (const std::string& line : lines) {
    const bool comment = !line.empty() && line[0] == '#';
    names.push_back(trimmed(line));
    if (!comment) {
      filter.push_back(trimmed(line));
      pmi.push_back(line.substr(0, line.find(';')));
      ++uncommented;
    }
    std::string parameter = trimmed(line);
    parameter = parameter.substr(0, parameter.find("#!"));
    if (!parameter.empty()) parameters.push_back(parameter);
  }

  const auto read = [&](const char* reader, auto fill, const std::vector<std::string>& expected) {
    CATListValCATUnicodeString list;
    list.Append("caller");
    fill(list);
    expect_list(reader, list, expected);
  };
  read("include list", [&](auto& l) { read_attribute_filter_list("Include List", path.c_str(), l); }, names);
  read("attribute filter", [&](auto& l) { read_attribute_filter_list("Attr Filter List", path.c_str(), l); }, filter);
  read("parameter filter", [&](auto& l) { read_parameter_filter_list(path.c_str(), l); }, parameters);
  read("PMI map", [&](auto& l) { read_pmi_attr_map(path.c_str(), l); }, pmi);

  CATListValCATUnicodeString comma_names, mapped;
  CATListVal<int> flags;
  const int count = read_comma_list_file("Comma List", path.c_str(), comma_names, mapped, flags);
  if (count != static_cast<int>(uncommented) || mapped.Size() != count || flags.Size() != count)
    broken("comma lists out of step", std::to_string(count) + " for " + std::to_string(uncommented));
  for (int i = 1; i <= count; ++i) {
    if (flags[i] != 0 && flags[i] != 1) broken("a flag other than 0 and 1", std::to_string(flags[i]));
    if (comma_names[i].utf8().find('\n') != std::string::npos || mapped[i].utf8().find('\n') != std::string::npos)
      broken("a comma list entry holding a line feed", "");
  }
  std::remove(path.c_str());
  reset_run_state();
  return 0;
}
