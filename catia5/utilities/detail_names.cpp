// Detail file names of the CATIA V5 write: the detail's name, the file name
// made from it, the character rules, and the name list file.
#include "catia5/utilities/detail_names.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/helper_library/lookups.h"
#include "catia5/options/write_args.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_system.h"
#include "runtime/core/progress.h"

int library_concat_assy = 0;

namespace {

constexpr int NAME_SIZE = 256;  // a detail name and a name part: 255 characters
constexpr int CURRENT_DIRECTORY_SIZE = 512;

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char text[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

char separator() { return CATGetOperatingSystem() == 1 ? '\\' : '/'; }

// The part of a path after its last separator.
const char* file_part(const char* path) {
  const int at = VXC_find_directory_separator(path);
  return at < 0 ? path : path + at + 1;
}

std::size_t file_part_length(const std::string& path) { return std::strlen(file_part(path.c_str())); }

std::string cut(const char* text) {
  std::string out = text ? text : "";
  if (out.size() >= NAME_SIZE) out.resize(NAME_SIZE - 1);
  return out;
}

std::string cleaned(const std::string& name) {
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  clean_detail_name(buffer.data());
  return buffer.data();
}

// The name without the extension of its file-name part.
std::string without_extension(const std::string& name) {
  const int at = VXC_find_directory_separator(name.c_str());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || static_cast<int>(dot) < at) return name;
  return name.substr(0, dot);
}

bool kind_matters(const char* document_type) {
  return document_type && (std::strcmp(document_type, "model") == 0 || std::strcmp(document_type, "cgr") == 0);
}

// A reference path that must not name an output as it stands: a ".." part
// or a control character.
bool unsafe_reference_path(const std::string& path) {
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

struct Name_parts {
  std::string directory;  // in front of every name
  std::string name;       // the name part
  bool scale_one = true;
  int scale_code = 0;
  int gco_id = 0;
};

std::string compose(const Name_parts& p, int state) {
  if (state < 0)
    return p.directory + (p.scale_one ? formatted("%d", p.gco_id) : formatted("%06d_%d", p.gco_id, p.scale_code));
  if (state == 0) return p.directory + p.name + (p.scale_one ? "" : formatted("_%06d", p.scale_code));
  return p.directory + p.name +
         (p.scale_one ? formatted("_%d", p.gco_id) : formatted("_%06d_%d", p.scale_code, p.gco_id));
}

// The file name of the state; a file-name part over the limit keeps the id:
// the name part is cut in front of it, and when nothing of the name fits
// the id alone is taken, shortened in front of the assembly path's length
// when even that is too long.
std::string fitted_name(Name_parts& p, int& state, int longest, const char* assembly_path) {
  std::string file = compose(p, state);
  if (static_cast<int>(file_part_length(file)) <= longest) return file;
  if (state >= 0 && !p.name.empty()) {
    const std::string empty_name = compose(Name_parts{p.directory, "", p.scale_one, p.scale_code, p.gco_id}, 1);
    const int room = longest - static_cast<int>(file_part_length(empty_name));
    if (room > 0) {
      state = 1;
      p.name.resize(std::min<std::size_t>(p.name.size(), static_cast<std::size_t>(room)));
      return compose(p, 1);
    }
  }
  state = -1;
  file = compose(p, -1);
  const int excess = static_cast<int>(file_part_length(file)) - longest;
  if (excess <= 0) return file;
  const int base = static_cast<int>(file.size() - file_part_length(file));
  int at = std::min<int>(static_cast<int>(std::strlen(assembly_path ? assembly_path : "")),
                         static_cast<int>(file.size()));
  if (at - excess < base) at = base + excess;
  file.erase(static_cast<std::size_t>(at - excess), static_cast<std::size_t>(excess));
  return file;
}

Catia5_reference* colliding_record(Catia5_reference* list, const std::string& file) {
  for (Catia5_reference* r = list; r; r = r->next)
    if (r->path && file == r->path) return r;
  return nullptr;
}

void log_both(int verbose, const char* format, const char* text) __attribute__((format(printf, 2, 0)));
void log_both(int verbose, const char* format, const char* text) {
  log_info(format, text);
  if (verbose) std::printf(format, text);
}

}  // namespace

int set_library_concat_assy(const char* word) {
  if (!word) return 0;
  for (const char* on : {"concat_assy", "CONCAT_ASSY", "contained"})
    if (std::strcmp(word, on) == 0) return library_concat_assy = 1, 1;
  for (const char* off : {"no_concat_assy", "NO_CONCAT_ASSY", "uncontained", "UNCONTAINED"})
    if (std::strcmp(word, off) == 0) return library_concat_assy = 0, 1;
  return 0;
}

Catia5_reference* make_detail_file_name(int source_kind, int delete_part, int naming_mode,
                                     const char* document_type, std::string& file_name, const char* detail_name,
                                     const char* directory_prefix, const char* assembly_path,
                                     const char* name_prefix, const char* name_suffix, int gco_id,
                                     int naming_state, double scale, int longest, Catia5_reference** list) {
  file_name.clear();
  if (!list) return nullptr;
  const std::string detail = cut(detail_name);
  const bool by_type = kind_matters(document_type);
  Name_parts parts;
  parts.directory = directory_prefix ? directory_prefix : "";
  parts.scale_one = std::fabs(scale - 1.0) <= 1e-7;
  parts.scale_code = static_cast<int>(std::fabs(scale) * 100);
  parts.gco_id = gco_id;

  int state = naming_state < 0 ? -1 : naming_state > 0 ? 1 : 0;
  Catia5_reference* added = nullptr;
  bool whole_reference = false;  // the reference path names the file itself
  if (state == 0) {
    int found_state = 0;
    Catia5_reference* last = nullptr;
    if (is_model_or_cgr_name(source_kind, document_type, detail.c_str(), gco_id, scale, &found_state, &last, *list)) {
      log_info("Info: Detail %d %s is reused\n", gco_id, detail.c_str());
      if (found_state == 0 && last) {
        file_name = last->path ? last->path : "";
        return last;
      }
      state = 1;
      parts.name = cleaned(detail);
    } else {
      log_info("Info: Detail %d %s is new\n", gco_id, detail.c_str());
      if (!add_reference_record(source_kind, document_type, list, &added, gco_id, detail.c_str(), nullptr, scale, 0))
        return nullptr;
      if (naming_mode == 2 && delete_part == 0 && document_type && std::strcmp(document_type, "CATPart") == 0) {
        whole_reference = true;
        const std::string stem = without_extension(detail);
        const int at = VXC_find_directory_separator(stem.c_str());
        parts.directory = stem.substr(0, static_cast<std::size_t>(at + 1));
        parts.name = stem.substr(static_cast<std::size_t>(at + 1));
      }
    }
  }
  if ((state == 0 && !whole_reference) || naming_state > 0) {
    const std::string clean = cleaned(detail);
    // A name part too long for a file name is cut by the naming loop, which
    // keeps the id behind it.
    parts.name = std::string(name_prefix ? name_prefix : "") + clean + (name_suffix ? name_suffix : "");
    // A name of refused characters alone leaves prefix, suffix and the id.
    if (clean.empty()) state = 1;
  }
  // Nothing of a name left: the id alone.
  if (state == 1 && parts.name.empty()) state = -1;

  for (;;) {
    if (whole_reference && state == 0)
      file_name = parts.directory + parts.name;
    else
      file_name = fitted_name(parts, state, longest, assembly_path);
    if (whole_reference && state == 0 && static_cast<int>(file_part_length(file_name)) > longest)
      file_name = fitted_name(parts, state, longest, assembly_path);
    if (by_type) break;
    Catia5_reference* hit = colliding_record(*list, file_name);
    const bool is_assembly = assembly_path && file_name == assembly_path;
    if (!hit && !is_assembly) break;
    if (state == 0) {
      state = 1;
      continue;
    }
    if (!hit && state == 1) {
      state = -1;
      continue;
    }
    log_warning("Warn: Unable to generate unique named file\n");
    // The record made for this detail on the first try has no file: it goes.
    remove_reference_record(list, added);
    return hit;
  }

  if (added) {
    if (set_reference_path(added, file_name.c_str())) return added;
    remove_reference_record(list, added);
    return nullptr;
  }
  Catia5_reference* record = nullptr;
  add_reference_record(source_kind, document_type, list, &record, gco_id, detail.c_str(), file_name.c_str(), scale, 0);
  return record;
}

Catia5_reference* set_detail_naming_attributes(const catia5_write_args& options, int source_kind,
                                            const CATUnicodeString& document_type, const char* assembly_path,
                                            GCO_block_struct* block, int gco_id, int mirror, double scale,
                                            int verbose, std::string& file_name, Catia5_reference** list) {
  file_name.clear();
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents) return nullptr;
  const char* assembly = assembly_path ? assembly_path : "";
  const char* mirror_text = mirror == 1 ? "no" : "yes";
  HEntity_definition* slots = block->gco_data;

  std::string directory;
  if (library_concat_assy) {
    directory = std::string(assembly) + '_';
  } else {
    const int at = VXC_find_directory_separator(assembly);
    if (at >= 0) {
      directory.assign(assembly, static_cast<std::size_t>(at + 1));
    } else {
      char current[CURRENT_DIRECTORY_SIZE] = "";
      if (!::getcwd(current, sizeof current)) current[0] = '\0';
      directory = std::string(current) + separator();
    }
  }

  const int use_ref_name = options.get_write_arg(55);
  std::string detail;
  int mode = 0;
  if (use_ref_name == 0 || !first_attribute_item(slots, gco_id, 21101)) {
    CATUnicodeString tag;
    if (VXC_get_gco_data_tag(slots, gco_id, tag) == 0) detail = cut(tag.ConvertToChar());
    if (char* part_name = get_text_attribute(slots, gco_id, 21001)) {
      log_info("Info: MpartN : %s\n", part_name);
      if (CATGetEnv("VX_DETAIL_MPARTNAME")) detail = cut(part_name);
      gco_free(part_name);
    }
    log_info("Info: TAGNAME %s\n", detail.c_str());
  } else {
    char* reference = get_text_attribute(slots, gco_id, 21101);
    detail = cut(reference);
    gco_free_and_null(reference);
    if (char* type = get_text_attribute(slots, gco_id, 21100)) {
      const std::size_t dot = detail.rfind('.');
      if (dot != std::string::npos && static_cast<int>(dot) > VXC_find_directory_separator(detail.c_str()) &&
          detail.compare(dot + 1, std::string::npos, type) == 0)
        detail.resize(dot);
      gco_free(type);
    }
    mode = use_ref_name;
    if (mode == 2 && unsafe_reference_path(detail)) {
      log_warning("Warn: Reference name %s is not used as a path, the detail is named from its file name\n",
                  detail.c_str());
      mode = 1;
    }
    if (mode == 1) detail = file_part(detail.c_str());
    log_info("Info: REFASSYNAME %s\n", detail.c_str());
  }
  // A detail without a name is named by its GCO id alone.
  int state = detail.empty() ? -1 : 0;
  if (verbose) std::printf("detail name is %s, inum = %d\n", detail.c_str(), state);

  const std::string full = mode == 2 ? detail : directory + detail;
  if (CATUnicodeString(full.c_str()).Compare(CATUnicodeString(assembly)) == 1)
    detail = cut((detail + formatted("_%d", gco_id)).c_str());

  const std::string type = document_type.ConvertToChar();
  Catia5_reference* record = make_detail_file_name(
      source_kind, options.get_write_arg(23), mode, type.c_str(), file_name, detail.c_str(), directory.c_str(),
      assembly, options.get_write_arg_char(110), options.get_write_arg_char(111), gco_id, state, scale,
      DETAIL_FILE_NAME_LIMIT, list);
  if (verbose) std::printf("File Name for this detail is '%s'\n", file_name.c_str());
  if (record) {
    log_both(verbose, "Info: Assy   : %s\n", assembly);
    log_both(verbose, "Info: Detail : %s\n", detail.c_str());
    log_both(verbose, "Info: File   : %s\n", file_name.c_str());
    log_info("Info: GCO id : %d :SCALE : %f :MIRROR : %s\n", gco_id, scale, mirror_text);
    if (verbose) std::printf("Info: GCO id : %d :SCALE : %f :MIRROR : %s\n", gco_id, scale, mirror_text);
  }
  return record;
}

int read_name_list_file(std::FILE* progress, const catia5_write_args& options, char*** list) {
  (void)progress;
  if (list) *list = nullptr;
  const char* path = options.get_write_arg_char(52);
  if (!list || !path) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (!file) {
    log_error("Error: Unable to open the name list file %s\n", path);
    return 0;
  }
  std::vector<std::string> names;
  std::string line;
  for (int c = 0; c != EOF;) {
    // A line is read whole and kept to its first 999 characters.
    line.clear();
    while ((c = std::fgetc(file)) != EOF && c != '\n')
      if (line.size() < 999) line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    const std::size_t first = line.find(';');
    const std::size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    if (second != std::string::npos) names.push_back(line.substr(first + 1, second - first - 1));
  }
  std::fclose(file);
  if (names.empty()) return 0;
  auto** out = static_cast<char**>(gco_calloc(names.size(), sizeof(char*)));
  if (!out) return 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!(out[i] = gco_strdup(names[i].c_str()))) {
      free_name_list(out, static_cast<int>(i));
      return 0;
    }
  }
  *list = out;
  return static_cast<int>(names.size());
}

void free_name_list(char** list, int count) {
  if (!list) return;
  for (int i = 0; i < count; ++i) gco_free_and_null(list[i]);
  gco_free(list);
}

int find_name_in_list(int count, char** names, const char* path) {
  if (!names || !path) return -1;
  const char* name = file_part(path);
  for (int i = 0; i < count; ++i)
    if (names[i] && std::strcmp(names[i], name) == 0) return i;
  return -1;
}

namespace {

struct Listed_search {
  Catia5_reference* list;
  GCO_block_struct* block;
  int count;
  char** names;
  std::vector<char> visiting;  // details on the current path, against loops
};

const DITTO* ditto_at(const GCO_block_struct* block, int id) {
  if (gco_slot_type(block, id, {.needs_entity = true}) != GCO_DITTO) return nullptr;
  return static_cast<const DITTO*>(block->gco_data[id].entity);
}

Catia5_reference* search_ditto(Listed_search& s, int ditto_id, int* index) {
  const DITTO* ditto = ditto_at(s.block, ditto_id);
  if (!ditto) return nullptr;
  const int detail_id = ditto->detail_id;
  if (gco_slot_type(s.block, detail_id, {.needs_entity = true}) == GCO_DETAIL &&
      !s.visiting[static_cast<std::size_t>(detail_id)]) {
    s.visiting[static_cast<std::size_t>(detail_id)] = 1;
    const auto* detail = static_cast<const DETAIL*>(s.block->gco_data[detail_id].entity);
    for (int m = 0; m < detail->num_ents && detail->member_ids; ++m)
      if (ditto_at(s.block, detail->member_ids[m]))
        if (Catia5_reference* r = search_ditto(s, detail->member_ids[m], index)) return r;
    s.visiting[static_cast<std::size_t>(detail_id)] = 0;
  }
  for (Catia5_reference* r = s.list; r; r = r->next) {
    if (r->detail_id != detail_id || !r->path) continue;
    if (find_name_in_list(s.count, s.names, r->path) >= 0) {
      *index = ditto_id;
      return r;
    }
  }
  return nullptr;
}

}  // namespace

Catia5_reference* find_listed_detail(Catia5_reference* list, GCO_block_struct* block, int start, int count,
                                  char** names, int* index) {
  if (index) *index = -1;
  if (!block || !block->gco_data || block->num_ents <= 0 || !names || count <= 0) return nullptr;
  int found = -1;
  Listed_search search{list, block, count, names, std::vector<char>(static_cast<std::size_t>(block->num_ents), 0)};
  Catia5_reference* record = nullptr;
  if (start >= 0) {
    record = search_ditto(search, start, &found);
  } else {
    for (int id = 1; id < block->num_ents && !record; ++id) {
      const HEntity_definition& slot = block->gco_data[id];
      if (ditto_at(block, id) && slot.header->usage == 'n') record = search_ditto(search, id, &found);
    }
  }
  if (index) *index = record ? found : -1;
  return record;
}
