#include "nx/writer/structure/drawing_part_attrs.h"

#include <algorithm>
#include <cctype>

#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/uf_objects.h"
#include "runtime/core/progress.h"
#include "runtime/core/search_paths.h"

namespace {

constexpr std::size_t kTitleMax = 150, kValueMax = 400;

int assign(tag_t part, const std::string& title, const std::string& value) {
  UF_ATTR_value_t v{};
  v.type = UF_ATTR_string;
  v.value.string = const_cast<char*>(value.c_str());
  return report_uf_error("UF_ATTR_assign for string ", UF_ATTR_assign(part, title.c_str(), v));
}

void remember(Nx_part_attr_list& list, const std::string& title, const std::string& value, bool replace) {
  Nx_part_attr a{title.substr(0, kTitleMax), value.substr(0, kValueMax)};
  if (replace) {
    auto same = std::find_if(list.begin(), list.end(), [&](const Nx_part_attr& e) { return e.title == a.title; });
    if (same != list.end()) {
      same->value = a.value;
      return;
    }
  }
  list.push_back(std::move(a));
}

}  // namespace

std::string equip_id_attr_value(const std::string& equip_id) {
  std::string id = equip_id;
  if (!id.empty() && id[0] == '/') {
    std::vector<std::string> folders;
    read_search_path("VX_CADDS_SEARCH_PATH", folders);
    for (std::size_t i = 0; i < folders.size(); ++i) {
      if (nx_write.debug) log_info("<INFO> - search path %d = '%s'\n", static_cast<int>(i), folders[i].c_str());
    }
    for (const std::string& folder : folders) {
      if (folder.empty() || id.compare(0, folder.size(), folder) != 0) continue;
      // Only a whole folder: the id goes on with a separator, or the
      // folder ends with one.
      if (folder.back() == '/') {
        id.erase(0, folder.size());
      } else if (id.size() > folder.size() && id[folder.size()] == '/') {
        id.erase(0, folder.size() + 1);
      } else {
        continue;
      }
      if (nx_write.debug) log_info("<INFO> - equip_id_attr = '%s'\n", id.c_str());
      break;
    }
  }
  for (char& c : id) c = c == '/' ? '.' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

int set_equip_id_attrs(tag_t part, const char* drawing_part_name, const char* equip_id, Nx_part_attr_list& list) {
  const std::string given = equip_id ? equip_id : "";
  const std::string number = drawing_part_name ? drawing_part_name : "";
  if (nx_write.debug)
    log_info("<INFO> - Equip_id = '%s', (len = %d)\n", given.c_str(), static_cast<int>(given.size()));
  const std::string id = equip_id_attr_value(given);
  // The failure lines of the part name and number name their title in
  // the text; the other two take it as a value.
  struct Row {
    const char* title;
    const std::string& value;
    bool equip;
  };
  const Row rows[] = {{"QF_EXT_EQUIP_ID", id, true},
                      {"DB_PART_NAME", id, false},
                      {"DB_PART_NUMBER", number, false},
                      {"QF_CDF_DOC_NUMBER", number, false}};
  int status = 0;
  for (const Row& r : rows) {
    const std::string title = r.title;
    status = assign(part, title, r.value);
    if (status == 0) {
      remember(list, title, r.value, title == "QF_CDF_DOC_NUMBER");
      if (r.equip)
        log_debug("<DIM_INFO> - EQUIP_ID part attr assigned - title '%s', val '%s'\n", r.title, r.value.c_str());
      else
        log_debug("<DIM_INFO> - part attr assigned - title '%s', val '%s'\n", r.title, r.value.c_str());
    } else if (title == "DB_PART_NAME") {
      log_debug("<DIM_INFO> - Error assigning val '%s' to part attr 'DB_PART_NAME'\n", r.value.c_str());
    } else if (title == "DB_PART_NUMBER") {
      log_debug("<DIM_INFO> - Error assigning val '%s' to part attr 'DB_PART_NUMBER'\n", r.value.c_str());
    } else {
      log_debug("<DIM_INFO> - Error assigning val '%s' to part attr '%s'\n", r.value.c_str(), r.title);
    }
  }
  return status;
}

int set_part_attrs(tag_t part, const Nx_part_attr_list& list, bool reset) {
  if (nx_write.debug) log_debug("<DIM_INFO> - 'set_part_attrs' for part tag %d\n", static_cast<int>(part));
  int status = 0;
  for (const Nx_part_attr& a : list) {
    if (reset) {
      if (a.title == "DB_PART_NAME" || a.title == "DB_PART_NUMBER") continue;
      status = assign(part, a.title, " ");
      if (nx_write.debug) log_debug("<DIM_INFO> - master part attr '%s' reset\n", a.title.c_str());
    } else {
      status = assign(part, a.title, a.value);
      if (nx_write.debug)
        log_debug("<DIM_INFO> - dwg part attr assigned - title '%s', val '%s'\n", a.title.c_str(), a.value.c_str());
    }
  }
  return status;
}
