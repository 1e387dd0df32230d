// Fuzz target of the 3D PDF writer's attribute filter file: the bytes are
// the file, read from a scratch folder.  Properties: the result is 0 or 1,
// 1 exactly when an entry was taken; every name begins with a printable
// character and holds no byte below 32 or above 127; every name tests as
// listed; the character entries are positive.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scratch_file.h"
#include "pdf3d/prep/attribute_filter.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = fuzz_scratch_path("pdf3d_attr_filter", "");
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/filter.txt";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Gco_attribute_filter filter;
  const int result = create_gco_attribute_filter(path.c_str(), filter);
  check(result == 0 || result == 1);
  const bool any = !filter.name_list.empty() || !filter.char_list.empty() || filter.max_char > 0 || filter.min_char > 0;
  check(any == (result == 1));
  for (const std::string& name : filter.name_list) {
    check(!name.empty());
    check(static_cast<unsigned char>(name[0]) >= 33 && static_cast<unsigned char>(name[0]) <= 126);
    for (char c : name) check(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 127);
    check(is_filtered_attribute(name.c_str(), &filter) == 1);
  }
  for (int c : filter.char_list) check(c > 0);
  std::filesystem::remove_all(dir);
  return 0;
}
