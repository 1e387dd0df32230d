// External detail naming: the mapping file, its report, the lookups, the
// custom-mode file names and the renaming of the root node.
#include "jt/translate/jt_detail_naming.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gco/access/attribute_access.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

std::unique_ptr<ExternalDetailNaming> instance;

// The naming's report lines go to the progress file whatever the info
// switch says.
template <class... A>
void report(const char* format, A... args) {
  const int was = progress_switches.info;
  progress_switches.info = 1;
  if constexpr (sizeof...(A) == 0)
    log_info(own_text, format);
  else
    log_info(format, args...);
  progress_switches.info = was;
}

const std::string dashes69 = std::string(69, '-') + "\n";
const std::string dashes73 = std::string(73, '-') + "\n";

// The length counts the line's text, its newline left out.
bool is_heading(const char* line) {
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') --length;
  return length > 33 && std::strncmp(line, "DATA-FILE;Nomenclature", 22) == 0;
}

// One line of the file: 1 when recorded.
int parse_line(ExternalDetailNaming& n, char* line, int number) {
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  if (length <= 2) {
    report("(line %d) : ERROR : not enough text !\n", number);
    return 0;
  }
  char* separator = std::strchr(line, ';');
  if (!separator) {
    report("(line %d) Invalid : WARNING : Missing seperator [%c]\n", number, ';');
    return 0;
  }
  if (separator[1] == '\0') {
    report("(line %d) Invalid : WARNING : No text after seperator [%c]\n", number, ';');
    return 0;
  }
  *separator = '\0';
  report("\t(line %d) Valid   : [%s] -> [%s] recorded\n", number, line, separator + 1);
  if (n.table.addToHash(line, separator + 1)) ++n.entries;
  return 1;
}

void report_status(const ExternalDetailNaming& n) {
  const char* f = n.file.c_str();
  auto both = [&](const char* format, auto... args) {
    report(own_text, dashes69.c_str());
    report(format, args...);
    report(own_text, dashes69.c_str());
    log_screen(format, args...);
    log_screen("\n");
  };
  switch (n.status) {
    case NAMING_LOADED:
      both("External Detail Naming : File [%s] loaded okay\n", f);
      break;
    case NAMING_NO_FILE:
      both("External Detail Naming : ERROR : NULL mapping file provided\n");
      break;
    case NAMING_NOT_FOUND:
      both("External Detail Naming : ERROR : File [%s] not found\n", f);
      break;
    case NAMING_NOT_READABLE:
      both("External Detail Naming : ERROR : File [%s] failed to open for read\n", f);
      break;
    case NAMING_SOME_INVALID:
      both("External Detail Naming : WARNING : File [%s] has [%d] invalid lines\n", f, n.lines - n.valid);
      break;
    default:
      both("External Detail Naming : ERROR : File [%s] has NO valid lines\n", f);
      break;
  }
  if (n.status == NAMING_SOME_INVALID)
    ++jt_warning_count;
  else if (n.status != NAMING_LOADED)
    ++jt_error_count;
}

}  // namespace

ExternalDetailNaming::ExternalDetailNaming(const char* name) {
  if (!name) {
    status = NAMING_NO_FILE;
    report_status(*this);
    return;
  }
  file = name;
  struct stat st {};
  if (stat(name, &st) != 0) {
    status = errno == ENOENT || errno == ENOTDIR ? NAMING_NOT_FOUND : NAMING_NOT_READABLE;
    report_status(*this);
    return;
  }
  std::FILE* in = S_ISREG(st.st_mode) ? std::fopen(name, "r") : nullptr;
  if (!in) {
    status = NAMING_NOT_READABLE;
    report_status(*this);
    return;
  }
  report(own_text, dashes69.c_str());
  report("External Detail Naming : Process mapping file [%s] :\n", name);
  report(own_text, dashes69.c_str());
  char line[1024];
  for (int number = 0; std::fgets(line, sizeof line, in); ++number) {
    ++lines;
    if (line[0] == '\0') {
      report("\t(line %d) Ignored : Empty line\n", number);
    } else if (is_heading(line)) {
      report("\t(line %d) Ignored : Nomenclature line\n", number);
    } else {
      valid += parse_line(*this, line, number);
    }
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  status = failed ? NAMING_NOT_READABLE : valid == 0 ? NAMING_NONE_VALID : valid < lines ? NAMING_SOME_INVALID
                                                                                      : NAMING_LOADED;
  report_status(*this);
}

void ExternalDetailNaming::setCustomRoot(const char* root, const char* top) {
  has_root = root != nullptr;
  custom_root = root ? root : "";
  has_top = top != nullptr;
  top_name = top ? top : "";
  report("External Detail Naming : Custom Mode Output Root Dir [%s] [%s]\n", custom_root.c_str(),
         has_top ? top_name.c_str() : "(null)");
}

ExternalDetailNaming* get_external_detail_naming(const char* file) {
  if (!instance && file) instance = std::make_unique<ExternalDetailNaming>(file);
  return instance.get();
}

void reset_external_detail_naming() { instance.reset(); }

int naming_entry_count(const ExternalDetailNaming* naming) { return naming ? naming->entries : 0; }

const char* lookup_external_detail_name(ExternalDetailNaming* naming, const char* name) {
  if (!name) {
    log_error("External Detail Naming : ERROR : Mapping lookup provided with NULL name\n");
    return nullptr;
  }
  return naming ? naming->table.getValue(name) : nullptr;
}

const char* join_name_extension(ExternalDetailNaming* naming, const char* name, const char* extension) {
  if (!naming || !name || !extension) return nullptr;
  naming->joined = std::string(name) + "." + extension;
  return lookup_external_detail_name(naming, naming->joined.c_str());
}

const char* map_external_detail_name(ExternalDetailNaming* naming, const char* name) {
  if (!name) {
    report("External Detail Naming : ERROR : Mapping lookup provided with NULL name\n");
    ++jt_error_count;
    return nullptr;
  }
  if (naming_entry_count(naming) == 0) return nullptr;
  const char* found = naming->table.getValue(name);
  report(own_text, dashes73.c_str());
  if (found) {
    report("External Detail Naming : Mapping found [%s] -> [%s]\n", name, found);
  } else {
    // A name the file does not list keeps its own: the run goes on.
    report("External Detail Naming : ERROR : No Mapping found for [%s]\n", name);
    ++jt_warning_count;
  }
  report(own_text, dashes73.c_str());
  if (!found) return nullptr;
  naming->mapped = found;
  return naming->mapped.c_str();
}

const char* map_external_detail_name_ext(ExternalDetailNaming* naming, const char* name, const char* extension) {
  if (!naming || !name || !extension) return nullptr;
  naming->joined = std::string(name) + "." + extension;
  return map_external_detail_name(naming, naming->joined.c_str());
}

const char* makeFileName(ExternalDetailNaming* naming, const char* name, int flat) {
  if (!naming || !name) return nullptr;
  std::string base = name;
  if (base.size() >= 3 && base.compare(base.size() - 3, 3, ".jt") == 0) base.resize(base.size() - 3);
  if (!naming->has_root) {
    log_debug("External Detail Naming : makeFileName() No Custom Path set\n");
    return nullptr;
  }
  if (!naming->per_part || flat) {
    naming->file_name = base + ".jt";
  } else if (naming->has_top) {
    naming->file_name = naming->top_name + "/" + base + ".jt";
  } else {
    log_debug("External Detail Naming : makeFileName() No 'Top' level name\n");
    return nullptr;
  }
  log_debug("External Detail Naming : CUSTOM MODE JT FILE NAME : [%s]\n", naming->file_name.c_str());
  return naming->file_name.c_str();
}

void rename_root_node(GCO_block_struct* block, JtkAssembly* root) {
  const Jt_writer_settings& J = run_settings.jt;
  if (!block || !root || J.is_sub_part || J.ext_detail_naming.empty()) return;
  const JtkString root_name = root->name();
  if (!root_name.isUTF8Encoded()) log_info("Name of node is NOT UTF8 encoded \n");
  ExternalDetailNaming* naming = get_external_detail_naming(nullptr);
  if (naming_entry_count(naming) == 0) {
    report("External Detail Naming : ERROR : Unable to rename Part Node [%s]\n", root_name.getString());
    return;
  }
  const char* part_name = nullptr;
  for (int i = 0; i < block->num_ents && !part_name; ++i) {
    const HEntity_definition& s = block->gco_data[i];
    if (!s.header || gco_dispatch_type(s.header->entity_type) != GCO_DESIGN) continue;
    for (int k = 0; s.attributes && k < s.attributes->count && !part_name; ++k) {
      const ATTRIBUTE_ITEM& item = s.attributes->items[k];
      if (std::strcmp(item.name, "MPARTNAME") == 0 && item.value_type == 't' && item.nvalues > 0 && item.values[0].t)
        part_name = item.values[0].t;
    }
    break;
  }
  if (!part_name) return;
  const char* found = map_external_detail_name(naming, part_name);
  if (!found) return;
  const std::string mapped = found;
  root->setName(JtkString(mapped));
  Jt_translation_state& state = jt_translation();
  const Jt_path_parts p = split_jt_path(state.root_output_path);
  if (!state.root_output_path.empty() && p.has_directory && p.has_base && p.has_extension) {
    std::string name = mapped;
    const bool sanitised = state.names_sanitised && sanitize_node_name(name);
    state.root_output_path = p.directory + "/" + name + "." + p.extension;
    log_debug("External Detail Naming : Renamed Expected %s output root file [%s]\n", sanitised ? "(sanitized)" : "",
              state.root_output_path.c_str());
  }
  if (J.hybrid_jt) naming->setCustomRoot(p.directory.c_str(), mapped.c_str());
  if (J.hybrid_jt || J.assy_only) {
    const std::string file = mapped + "." + (p.has_extension ? p.extension : "jt");
    root->setJtFilename(JtkString(file));
    log_debug("External Detail Naming : Root JT Node [%s]\n", file.c_str());
  }
}
