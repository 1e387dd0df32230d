#include "nx/writer/structure/drawing_part_attrs.h"

#include <algorithm>
#include <cctype>

#include "nx/writer/drafting/look/title_block_ug.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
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

namespace {

// The title of line `line` (from 0) of a multi-line AUTOANN note, "" when
// the title takes no further lines; *joined when the lines go into one
// value.
std::string line_title(const std::string& title, int line, bool* joined) {
  *joined = false;
  if (line == 0) return title;
  if (!title.empty() && std::isdigit(static_cast<unsigned char>(title.back())) && title.back() - '0' == line - 1) {
    std::string t = title;
    t.back() = static_cast<char>('0' + line);
    if (nx_write.debug) log_debug("<ATTR> - AUTOANN title '%s'\n", t.c_str());
    return t;
  }
  if (title == "QF_CDF_DESG_NLNG" || title == "QF_CDF_DESG_SCND") {
    const std::string t = title == "QF_CDF_DESG_NLNG" ? "QF_CDF_DESG_SCND" : "QF_CDF_DESG_ILNG";
    if (nx_write.debug)
      log_debug("<ATTR> - AUTOANN title - line %d of '%s' ==> '%s'\n", line, title.c_str(), t.c_str());
    return t;
  }
  if (title.compare(0, 9, "QF_CDF_DR") == 0) return "";
  *joined = true;
  return title;
}

// The titles and values one line gives, before mapping.
void line_values(const std::string& title, std::string value, std::vector<std::string>& titles,
                 std::vector<std::string>& values) {
  char** t = nullptr;
  char** v = nullptr;
  int n = 0;
  if (title == "QF_CDF_SEQUENCE") {
    n = split_sequence_attribute(value.c_str(), &t, &v);
  } else if (is_date_attribute(title.c_str())) {
    n = split_date_attribute(title.c_str(), value.c_str(), &t, &v);
  } else {
    if (title == "QF_CDF_SHEET_NO") {
      const std::size_t digit = value.find_first_of("0123456789");
      value = digit == std::string::npos ? "" : value.substr(digit);
    }
    const int max = get_attribute_max_length(title.c_str());
    if (max > 0 && static_cast<int>(value.size()) > max) {
      const bool chop = os_getenv("VX_NO_CHOP_ATTR_LEN") == nullptr;
      const int before = static_cast<int>(value.size());
      std::vector<char> buffer(value.begin(), value.end());
      buffer.push_back('\0');
      shorten_attribute_value(title.c_str(), buffer.data(), max, chop);
      std::string shortened = buffer.data();
      if (static_cast<int>(shortened.size()) > max) {
        log_error("<INFO> - Error - Attribute '%s', value '%s' has length (%d) greater than max len (%d)\n",
                  title.c_str(), shortened.c_str(), static_cast<int>(shortened.size()), max);
        if (chop) {
          shortened.resize(static_cast<std::size_t>(max));
          log_error("<INFO> - Error - Attribute value truncated to '%s'\n", shortened.c_str());
        }
      }
      if (shortened != value)
        log_info("<INFO> - length before optimisation = %d, after = %d, str = '%s'\n", before,
                 static_cast<int>(shortened.size()), shortened.c_str());
      value = shortened;
    }
    titles.push_back(title);
    values.push_back(value);
    return;
  }
  for (int k = 0; k < n; ++k) {
    titles.emplace_back(t[k]);
    values.emplace_back(v[k]);
  }
  if (n > 0) {
    free_string_array(n, t);
    free_string_array(n, v);
  }
}

}  // namespace

int check_for_autoann_ent_props(tag_t part, std::vector<tag_t>& tags, Nx_part_attr_list& list) {
  int status = 0;
  std::vector<tag_t> deleted;
  for (std::size_t pos = 0; pos < tags.size(); ++pos) {
    const tag_t tag = tags[pos];
    int type = 0;
    if (UF_ATTR_find_attribute(tag, UF_ATTR_string, "AUTOANN", &type) != 0 || type != UF_ATTR_string) continue;
    UF_ATTR_value_t read{};
    status = report_uf_error("UF_ATTR_read_value", UF_ATTR_read_value(tag, "AUTOANN", UF_ATTR_string, &read));
    if (status != 0 || !read.value.string) {
      log_error("Error %d trying to read attr value for ent %d\n", status, static_cast<int>(tag));
      continue;
    }
    const std::string title = read.value.string;
    UF_free(read.value.string);
    char** lines = nullptr;
    int nlines = 0;
    get_annotation_text_lines_ug(static_cast<int>(tag), &lines, &nlines);
    if (nlines > 1) {
      log_debug("<ATTR> - Warning - AUTOANN title '%s' has multiple (%d) lines\n", title.c_str(), nlines);
      log_debug("<ATTR> - Warning - AUTOANN values will be re-assigned\n");
    }
    std::string joined_value;
    for (int line = 0; line < nlines; ++line) {
      const std::string text = lines[line];
      if (nx_write.debug)
        log_info("<INFO> - line %d of text = '%s', length = %d\n", line, text.c_str(), static_cast<int>(text.size()));
      bool joined = false;
      const std::string t = line_title(title, line, &joined);
      if (t.empty()) break;
      std::string value = text;
      if (joined) {
        log_debug("<ATTR> - Warning - Multi line text mapped to single attribute\n");
        log_debug("<ATTR> - Warning - Entity pos %d, Tag %d, attr '%s', nlines = %d\n", static_cast<int>(pos),
                  static_cast<int>(tag), title.c_str(), nlines);
        log_debug("<ATTR> - Warning - Multi line text converted to single line text\n");
        value = joined_value + "," + text;
      }
      joined_value = line == 0 ? text : joined_value + "," + text;
      std::vector<std::string> titles, values;
      line_values(t, value, titles, values);
      for (std::size_t k = 0; k < titles.size(); ++k) {
        char** mapped = nullptr;
        const int n = map_attribute_titles(nx_write.maps.autoann_map, titles[k].c_str(), &mapped);
        if (n < 0) {
          log_error("<Error> - malloc failure storing part attrs\n");
          free_string_array(nlines, lines);
          return -1;
        }
        for (int m = 0; m < n; ++m) {
          status = assign(part, mapped[m], values[k]);
          if (status != 0) {
            log_debug("<ATTR> - Error attempting to assign text '%s' to attr '%s'\n", values[k].c_str(), mapped[m]);
            continue;
          }
          if (nx_write.debug)
            log_debug("<ATTR> - AUTOANN part attr assigned - title '%s', val '%s'\n", mapped[m], values[k].c_str());
          remember(list, mapped[m], values[k], false);
        }
        free_string_array(n, mapped);
      }
    }
    free_string_array(nlines, lines);
    // The note has given its values.
    int nx_type = 0, nx_subtype = 0;
    report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(tag, &nx_type, &nx_subtype));
    if (nx_write.debug)
      log_debug("<ATTR> - Deleting ent '%d' id type %d, subtype %d\n", static_cast<int>(tag), nx_type, nx_subtype);
    status = report_uf_error("UF_OBJ_delete_object", UF_OBJ_delete_object(tag));
    if (status == 0) deleted.push_back(tag);
  }
  if (!deleted.empty()) {
    tags.erase(std::remove_if(tags.begin(), tags.end(),
                              [&](tag_t t) { return std::find(deleted.begin(), deleted.end(), t) != deleted.end(); }),
               tags.end());
    if (nx_write.debug) {
      log_debug("<ATTR> - %d ents in ent_list after %d deletions\n", static_cast<int>(tags.size()),
                static_cast<int>(deleted.size()));
      for (std::size_t k = 0; k < tags.size(); ++k)
        log_continue("%d%c", static_cast<int>(tags[k]), k % 10 == 9 || k + 1 == tags.size() ? '\n' : ' ');
    }
  }
  return status;
}
