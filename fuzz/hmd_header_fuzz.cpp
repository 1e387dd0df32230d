// Fuzz target of the harness definition file's header file: arbitrary
// bytes as the header file of an empty harness.  Whatever the bytes, the
// file is written: it starts with the start tag, ends with the Info element
// of exactly one description line and the harness name, and the close of
// the harness; every word between "<Harness" and the Info element and the
// description's text are taken from the header file, never made up; and writing the same header twice gives the same file.  A
// broken property aborts, so libFuzzer and the replay both report it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "catia5/electrical/hmd_writer.h"
#include "runtime/core/progress.h"
#include "tests/support/platform/run_folder.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "hmd_header: %s\n", what);
    std::abort();
  }
}

std::string whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string write(const std::string& header, const std::string& out) {
  Hmd_component_list components;
  Hmd_topology topology;
  hmd_component_list_init(&components);
  hmd_topology_init(&topology);
  Hmd_writer writer{};
  check(hmd_open_files(&writer, out.c_str(), header.c_str()) == 0, "the output does not open");
  hmd_write_header(&writer, "H");
  check(writer.level == 1, "the header does not end at level 1");
  hmd_write_resources(&components, &writer, nullptr, &topology);
  hmd_write_topology(&topology, &writer);
  hmd_indent(&writer, -1);
  hmd_close_element(&writer, "Harness");
  check(hmd_close_files(&writer) == 0, "the output is not written");
  return whole(out);
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = run_folder("hmd_header_fuzz");
  const std::string header = folder + "/header.txt";
  {
    std::ofstream out(header, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string first = write(header, folder + "/first.hmd");
  check(write(header, folder + "/second.hmd") == first, "the same header gave another file");

  check(first.compare(0, 8, "<Harness") == 0, "no start tag");
  const std::string tail = "      <Harness_name>H</Harness_name>\n   </Info>\n</Harness>\n";
  check(ends_with(first, tail), "the file does not end with the harness name and the closes");
  const std::size_t info = first.rfind("   <Info>\n", first.size() - tail.size());
  check(info != std::string::npos, "no Info element");
  const std::string description = first.substr(info + 10, first.size() - tail.size() - info - 10);
  check(description.compare(0, 19, "      <Description>") == 0 && ends_with(description, "</Description>\n") &&
            description.find('\n') == description.size() - 1,
        "not one description line");
  const std::string text = description.substr(19, description.size() - 19 - 15);
  check(text == "Generated HMD file" || input.find(text) != std::string::npos, "a description not in the header");

  // The start tag: every word of it is a word of the header, the version
  // key joined to the first word of its value, or the closing '>'.
  const std::string start = first.substr(8, info - 8);
  std::size_t at = 0;
  while (at < start.size()) {
    const std::size_t b = start.find_first_not_of(" \t\n", at);
    if (b == std::string::npos) break;
    std::size_t e = start.find_first_of(" \t\n", b);
    if (e == std::string::npos) e = start.size();
    std::string word = start.substr(b, e - b);
    if (b == 1 && word.compare(0, 8, "version=") == 0 && word.size() > 8) word = word.substr(8);
    check(word == ">" || input.find(word) != std::string::npos, "a start tag word not in the header");
    at = e;
  }
  return 0;
}
