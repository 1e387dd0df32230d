// Fuzz target of the GCO to JT program's tess configuration file: the
// bytes as the file, read by the options object of the GCO side (its
// working copy in TMPDIR).  Properties: the copy exists while the object
// lives and is gone afterwards; no copy holds the source-system section
// once it was read; every key read is lower case; reading a section of
// the copy twice gives the same entries; the keywords made from the
// section only follow the arguments, which stay as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scratch_file.h"
#include "jt/config/gco_config_options.h"
#include "jt/structure/jt_file_helpers.h"

namespace {

[[noreturn]] void broken(const char* why) {
  std::fprintf(stderr, "jt config property broken: %s\n", why);
  std::abort();
}

std::vector<std::string> entries(Generic_CharChar_Hash& map) {
  Generic_Char_List keys;
  map.getKeys(keys);
  std::vector<std::string> out;
  for (int i = 0; i < keys.getCount(); ++i) {
    const std::string key = keys.getItem(i);
    for (char c : key)
      if (c >= 'A' && c <= 'Z') broken("a key is not lower case");
    out.push_back(key + "=" + map.getValue(key.c_str()));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* folder = std::getenv("TMPDIR");
  setenv("VX_TEMP_DIR", folder && *folder ? folder : "/tmp", 1);
  static const std::string path = fuzz_scratch_path("jt_config", ".config");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  std::string copy;
  {
    Gco_ConfigOptions options(path.c_str(), "GcoOptions");
    if (options.copyFileName()) {
      copy = options.copyFileName();
      if (!file_exists(copy.c_str())) broken("the working copy is missing");
      Generic_CharChar_Hash again;
      if (options.sourceSection().getCount() > 0 && options.readSection("GcoOptions", again))
        broken("the source-system section is still in the copy");
      Generic_CharChar_Hash first, second;
      options.readSection("RAZTranslator", first);
      options.readSection("RAZTranslator", second);
      if (entries(first) != entries(second)) broken("a second read of a section differs");
      entries(options.sourceSection());
    }
    std::string input = "in.gco";
    char* argv[] = {const_cast<char*>("gcv_jt80"), input.data(), nullptr};
    const std::vector<std::string> args = options.parse_option_list(2, argv);
    if (args.size() < 2 || args[0] != "gcv_jt80" || args[1] != "in.gco") broken("the arguments changed");
  }
  std::remove(path.c_str());
  if (!copy.empty() && file_exists(copy.c_str())) broken("the working copy was left behind");
  return 0;
}
