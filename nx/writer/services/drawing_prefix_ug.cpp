#include "nx/writer/services/drawing_prefix_ug.h"

#include <cctype>

#include "nx/writer/services/write_state.h"
#include "runtime/core/progress.h"

namespace {

bool begins_with(const std::string& name, const std::string& start) { return name.compare(0, start.size(), start) == 0; }

}  // namespace

int map_drawing_prefix_ug(const char* drawing_name, const std::vector<Dwg_prefix_entry>* map, std::string& prefix) {
  const std::string name = drawing_name ? drawing_name : "";
  prefix = "dr";
  int matched = 0;
  for (std::size_t e = 0; map && e < map->size() && !matched; ++e) {
    for (const std::string& old : (*map)[e].old_prefixes) {
      std::string upper = old;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!old.empty() && (begins_with(name, old) || begins_with(name, upper))) {
        prefix = (*map)[e].prefix;
        matched = 1;
        break;
      }
    }
  }
  if (nx_write.debug)
    log_info("<INFO> - Orig Dwg '%s' maps to dwg prefix (%d) '%s'\n", name.c_str(), matched, prefix.c_str());
  return 0;
}
