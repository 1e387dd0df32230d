// Names of the JT tree: sanitised file names and the update checks, the
// node names of dittos, the JT file names of leaf parts and the export of
// single nodes.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/access/attribute_access.h"
#include "gco/records/structure.h"
#include "jt/config/gco_config_options.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_detail_naming.h"
#include "jt/translate/jt_tree.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/search_paths.h"

namespace {

// Works out the names that JT nodes and their files get from the attributes of dittos and details,
// decides whether a JT file is older than its source, and exports single nodes. Sanitising and the
// update check share one JtNameCheck, which getJtNameCheck has to create and setUpSanitize has to
// prepare first. Without it names pass unchanged and each part counts as due for writing. Node
// names also depend on state kept between calls, namely the names already given out and the split
// file name, until reset_jt_node_names clears it. The export functions at the end set path and
// options on the exporter and go through export_jt_node.
std::unique_ptr<JtNameCheck> name_check;

// Null stands for a value of another type, an empty value list or a null string alike, so callers
// need a single test.
const char* first_text(const ATTRIBUTE_ITEM& item) {
  return item.value_type == 't' && item.nvalues > 0 && item.values[0].t ? item.values[0].t : nullptr;
}

// Keeps the attribute order, which callers rely on when they take the first or the last match. The
// pointers lead into the slot's attribute record and hold only while that is unchanged.
std::vector<const ATTRIBUTE_ITEM*> named_items(HEntity_definition* slots, int index, const char* name) {
  std::vector<const ATTRIBUTE_ITEM*> found;
  const ATTRIBUTES* a = slots[index].attributes;
  if (!a) return found;
  for (int i = 0; i < a->count; ++i)
    if (std::strcmp(a->items[i].name, name) == 0) found.push_back(&a->items[i]);
  return found;
}

std::string tag_text(HEntity_definition* slots, int index) {
  const ATTRIBUTE_ITEM* item = first_attribute_item(slots, index, 1001, 't');
  const char* t = item ? first_text(*item) : nullptr;
  return t ? t : "";
}

bool ends_in_jt(const std::string& name) {
  // A name needs at least one character before the extension: "a.JT" passes, while ".jt" alone
  // does not and would become ".jt.jt" in make_jt_file_name.
  if (name.size() <= 3) return false;
  const std::string tail = name.substr(name.size() - 3);
  return tail[0] == '.' && (tail[1] == 'j' || tail[1] == 'J') && (tail[2] == 't' || tail[2] == 'T');
}

// An unset and an empty variable both mean the current directory.
std::string tess_path() {
  const char* t = std::getenv("RAZ_TESS_PATH");
  return t && *t ? t : ".";
}

void check_utf8(const JtkString& name, const char* line) {
  if (!name.isUTF8Encoded()) log_info(own_text, line);
}

// A refused name is only logged. It raises neither the warning nor the error count.
void set_file_name(JtkUnitHierarchy* node, const std::string& name) {
  if (node->setJtFilename(JtkString(name)) != Jtk_OK)
    log_warning("JT file name [%s] not taken by the JT layer\n", name.c_str());
}

std::string time_text(const struct stat& s, bool ok, const char* none) {
  if (!ok) return none;
  const std::time_t t = s.st_mtime;
  const char* text = std::ctime(&t);
  // The text of ctime has 24 characters before its newline, which is cut off here. It is copied at
  // once because ctime reuses its buffer on the next call.
  return text ? std::string(text).substr(0, 24) : none;
}

}  // namespace

// ---------------------------------------------------------------- sanitising

Jt_path_parts split_jt_path(const std::string& path) {
  // The splitter takes a writable, terminated buffer, hence the copy. The parts are copied into
  // strings before that buffer goes away, and the has_ flags keep a missing part apart from an
  // empty one.
  std::vector<char> text(path.begin(), path.end());
  text.push_back('\0');
  char *d = nullptr, *b = nullptr, *e = nullptr;
  split_file_path(text.data(), &d, &b, &e);
  Jt_path_parts p;
  if (d) p.directory = d, p.has_directory = true;
  if (b) p.base = b, p.has_base = true;
  if (e) p.extension = e, p.has_extension = true;
  return p;
}

// Callers that pass 0 use the check only if it was set up before and must cope with null.
JtNameCheck* getJtNameCheck(int create) {
  if (!name_check && create) name_check = std::make_unique<JtNameCheck>();
  return name_check.get();
}

void reset_jt_name_check() { name_check.reset(); }

// ready says whether the final file name can be predicted. That holds when sanitising is off, or
// when it is on and the JT layer names its characters. An empty set leaves ready at 0, and then
// sanitizeFileName changes nothing and updateRequired asks for each part to be written.
int setUpSanitize(JtNameCheck* check, int on) {
  if (!check) return 0;
  check->sanitise = on;
  if (on) {
    JtkString set;
    JtkSanitizeString::GetCharactersToBeSanitized(set);
    if (!set.isUTF8Encoded()) log_info("Sanitize string is NOT UTF8 encoded \n");
    check->sanitise_set = set.getString();
    if (!check->sanitise_set.empty()) {
      log_info("Sanitize String : %s\n\n", check->sanitise_set.c_str());
      check->ready = 1;
    } else {
      log_warning("JT Filename Sanitize, no invalid chars defined\n");
      check->ready = 0;
    }
  } else {
    log_info("File Sanitize Disabled\n");
    check->ready = 1;
  }
  if (!check->ready) log_warning("updateChangedPartsOnly request, limited to JT API behaviour\n");
  return check->ready;
}

void disableUpdateCheck(JtNameCheck* check) {
  if (check) check->update_check = 0;
}

// Leaves the name as it is when the JT layer refuses it.
void sanitizeFileName(JtNameCheck* check, std::string& name) {
  if (!check || !check->sanitise || !check->ready || name.empty()) return;
  JtkString out;
  if (JtkSanitizeString::GetSanitizedFileName(JtkString(name), out) == Jtk_OK) {
    if (!out.isUTF8Encoded()) log_info("Sanitized file name is NOT UTF8 encoded \n");
    name = out.getString();
  }
}

// Returns 1 only if the name really changed, and 0 without a check. The work is done on a copy so
// that both forms can be logged.
int sanitize_node_name(std::string& name) {
  JtNameCheck* check = getJtNameCheck(0);
  if (!check) return 0;
  std::string copy = name;
  sanitizeFileName(check, copy);
  const int changed = copy != name;
  if (changed) log_debug("Name sanitized from [%s] to [%s]\n", name.c_str(), copy.c_str());
  name = copy;
  return changed;
}

void make_jt_file_name(JtNameCheck*, std::string& name) {
  if (!ends_in_jt(name)) name += ".jt";
}

// Sanitises before adding the extension, so the extension itself is not altered. Directory "out"
// and name "bolt" give "out/bolt.jt". The path stays in the check for lastTargetFile, and only a
// null check returns 0.
int makeTargetFile(JtNameCheck* check, const std::string& directory, const std::string& name) {
  if (!check) return 0;
  check->target_file.clear();
  std::string file = name;
  sanitizeFileName(check, file);
  make_jt_file_name(check, file);
  check->target_file = directory + "/" + file;
  return !check->target_file.empty();
}

// The pointer is good until the next makeTargetFile on this check or until reset_jt_name_check.
const char* lastTargetFile() { return name_check ? name_check->target_file.c_str() : nullptr; }

// Returns 1 when the part has to be written. Each doubtful case, such as null arguments, a missing
// source or a path that is no directory, also gives 1, so a part is skipped only when its file is
// known to be newer.
int jtPartUpdateRequired(const char* source, const char* directory, const char* name) {
  if (!source || !directory || !name) {
    log_warning("jtPartUpdateRequired, passed NULL args\n");
    ++jt_warning_count;
    return 1;
  }
  struct stat s {};
  if (stat(source, &s) != 0) {
    log_warning("jtPartUpdateRequired, input file [%s] doesnt exist\n", source);
    ++jt_warning_count;
    return 1;
  }
  if (stat(directory, &s) != 0 || !S_ISDIR(s.st_mode)) {
    log_warning("jtPartUpdateRequired, [%s] not a directory\n", directory);
    ++jt_warning_count;
    return 1;
  }
  JtNameCheck* check = getJtNameCheck(0);
  return check ? updateRequired(check, source, directory, name) : 1;
}

// The check must not be null here; jtPartUpdateRequired sees to that.
int updateRequired(JtNameCheck* check, const char* source, const char* directory, const char* name) {
  if (!check->update_check || !check->ready) return 1;
  struct stat src {}, jt {};
  const bool src_ok = stat(source, &src) == 0;
  const std::time_t source_time = src_ok ? src.st_mtime : 0;
  std::time_t jt_time = 0;
  bool jt_ok = false;
  if (makeTargetFile(check, directory, name)) {
    if (stat(check->target_file.c_str(), &jt) != 0)
      log_info("updateRequired, [%s] (no existing file)\n", check->target_file.c_str());
    else
      jt_ok = true, jt_time = jt.st_mtime;
  }
  // A time of 0 stands for a missing file. Equal times also mean writing, since the times are
  // compared in whole seconds and cannot tell which came first: source 100 and JT 100 give 1, JT
  // 101 gives 0.
  if (jt_time == 0 || source_time == 0 || source_time >= jt_time) return 1;
  if (run_settings.jt.verbose) {
    log_info("Update Change Parts Only [%s] not re-written :\n", check->target_file.c_str());
    log_info("     : Source file dated [%s]\n", time_text(src, src_ok, "NO DATE FOR I/P FILE").c_str());
    log_info("     : JT     file dated [%s]\n", time_text(jt, jt_ok, "NO DATE FOR O/P FILE").c_str());
  }
  return 0;
}

// ---------------------------------------------------------------- node names

namespace {

// Two parallel lists: counters[i] is the next number to append to names[i], so both must grow
// together.
struct Unique_names {
  std::vector<std::string> names;
  std::vector<unsigned> counters;
};
Unique_names unique_names;
std::string fdn_base;
// Tells that the split was done even if it gave an empty base. After the fdn setting changes,
// reset_jt_node_names is needed before the new value is used.
bool fdn_split = false;

}  // namespace

void reset_jt_node_names() {
  unique_names = {};
  fdn_base.clear();
  fdn_split = false;
}

// Returns 1 with the mapped name, or 0 with name untouched. The detail index is used unchecked and
// has to be valid.
int external_assembly_node_name(HEntity_definition* slots, int detail, std::string& name) {
  if (run_settings.jt.ext_detail_naming.empty()) return 0;
  ExternalDetailNaming* naming = get_external_detail_naming(nullptr);
  if (naming_entry_count(naming) == 0) {
    const int was = progress_switches.info;
    // Info output is forced on for this one message and then put back, so it shows even in a quiet
    // run.
    progress_switches.info = 1;
    log_info("External Detail Naming : ERROR : Unable to rename assy node [%s]\n", tag_text(slots, detail).c_str());
    progress_switches.info = was;
    return 0;
  }
  if (!slots[detail].header || gco_dispatch_type(slots[detail].header->entity_type) != GCO_DETAIL) return 0;
  // REFASSYNAME goes before MPARTNAME. It is looked up by its base name, with the extension if it
  // has one, while MPARTNAME is looked up as it stands.
  for (const ATTRIBUTE_ITEM* i : named_items(slots, detail, "REFASSYNAME")) {
    const Jt_path_parts p = split_jt_path(first_text(*i) ? first_text(*i) : "");
    if (!p.has_base) continue;
    const char* found = p.has_extension ? map_external_detail_name_ext(naming, p.base.c_str(), p.extension.c_str())
                                        : map_external_detail_name(naming, p.base.c_str());
    if (found) {
      name = found;
      return 1;
    }
  }
  for (const ATTRIBUTE_ITEM* i : named_items(slots, detail, "MPARTNAME")) {
    const char* found = first_text(*i) ? map_external_detail_name(naming, first_text(*i)) : nullptr;
    if (found) {
      name = found;
      return 1;
    }
  }
  return 0;
}

int use_alt_mpart_name(HEntity_definition* slots, int detail, std::string& name) {
  return get_ext_part_ref_attribute(slots, detail, name) == 0 ? 1 : 0;
}

// Tries the sources in a fixed order: external table, TAG of the ditto, MPARTNAME, hybrid
// reference and finally TAG of the detail. Only the last three can get a suffix. found is written
// only where a path was split, so the caller has to set it beforehand.
void jt_node_name(HEntity_definition* slots, int ditto, std::string& name, char read_leg, int& found) {
  Jt_writer_settings& J = run_settings.jt;
  const int detail = static_cast<const DITTO*>(slots[ditto].entity)->detail_id;
  if (external_assembly_node_name(slots, detail, name)) return;
  if (J.use_instance_names) {
    name = tag_text(slots, ditto);
    return;
  }
  // The ProE source switch is not among this writer's keywords yet, so
  // ALTMPARTNAME (use_alt_mpart_name) is not consulted here.
  const bool mpart_rule = read_leg == 'w' || jt_config.append_cad_extension != 0;
  // This stays set after the call, so later calls take the MPARTNAME rule whatever their read_leg
  // is.
  if (read_leg == 'w') jt_config.append_cad_extension = 1;
  bool named = false;
  if (mpart_rule) {
    const auto items = named_items(slots, detail, "MPARTNAME");
    if (!items.empty()) {
      const char* t = first_text(*items.front());
      const Jt_path_parts p = split_jt_path(t ? t : "");
      found = p.has_base;
      // Directories are dropped and the extension is kept: base "bolt" with extension "prt" gives
      // "bolt.prt".
      name = t && *t ? (p.has_extension ? p.base + "." + p.extension : p.base) : "";
      named = true;
    } else {
      log_debug("jt_node_name, failed to get MPARTNAME, will use TAG name\n");
    }
  }
  if (!named && J.hybrid_jt && slots[detail].attributes) {
    std::string ref;
    bool jt_type = false;
    // With several REFASSYNAME items the last one holding text counts. It is used only if some
    // REFASSYTYPE says "jt"; otherwise the TAG of the detail applies.
    for (const ATTRIBUTE_ITEM* i : named_items(slots, detail, "REFASSYNAME"))
      if (first_text(*i)) ref = first_text(*i);
    for (const ATTRIBUTE_ITEM* i : named_items(slots, detail, "REFASSYTYPE"))
      if (first_text(*i) && std::strcmp(first_text(*i), "jt") == 0) jt_type = true;
    if (!ref.empty() && jt_type) {
      const Jt_path_parts p = split_jt_path(ref);
      found = p.has_base;
      name = p.base;
      log_debug("Hybrid JT node name [%s]\n", name.c_str());
      named = true;
    }
  }
  if (!named) name = tag_text(slots, detail);
  // The suffix of expanded node names.
  if (!J.fdn.empty()) J.expand_node_names = 1;
  if (!J.expand_node_names) return;
  std::string suffix;
  // The reference of the detail itself comes first; the fdn base serves only details whose first
  // REFASSYNAME is missing or holds no text.
  const auto refs = named_items(slots, detail, "REFASSYNAME");
  if (!refs.empty() && first_text(*refs.front())) {
    const Jt_path_parts p = split_jt_path(first_text(*refs.front()));
    found = p.has_base;
    suffix = p.base;
  } else if (!J.fdn.empty()) {
    if (!fdn_split) fdn_base = split_jt_path(J.fdn).base, fdn_split = true;
    suffix = fdn_base;
  }
  if (suffix.empty()) return;
  // The underscore comes on top, so the longest expanded name has 510 characters. A longer one
  // leaves only this node without a suffix; the option stays on for others.
  if (name.size() + suffix.size() > 509) {
    log_warning("disable ExpandNodeNames option name [%s_%s] is too long !\n", suffix.c_str(), name.c_str());
    ++jt_warning_count;
    return;
  }
  name += "_" + suffix;
}

// Three dittos tagged "bolt" become "bolt", "bolt-1" and "bolt-2". Without a usable text, name and
// found stay as they were.
void unique_node_name(HEntity_definition* slots, int ditto, std::string& name, int& found) {
  const ATTRIBUTE_ITEM* tag = nullptr;
  const ATTRIBUTE_ITEM* mpart = nullptr;
  for (const ATTRIBUTE_ITEM* i : named_items(slots, ditto, "TAG")) tag = i;
  for (const ATTRIBUTE_ITEM* i : named_items(slots, ditto, "MPARTNAME")) mpart = i;
  // The last TAG wins over the last MPARTNAME. The choice falls before the text is read, so a TAG
  // without text is not replaced by MPARTNAME.
  const ATTRIBUTE_ITEM* chosen = tag ? tag : mpart;
  const char* text = chosen ? first_text(*chosen) : nullptr;
  if (!text) return;
  const bool by_tag = chosen == tag;
  found = 1;
  for (std::size_t i = 0; i < unique_names.names.size(); ++i)
    if (unique_names.names[i] == text) {
      name = std::string(text) + "-" + std::to_string(unique_names.counters[i]++);
      log_info(by_tag ? "JT node name (unique) [%s] TAG with appended UID\n"
                      : "JT node name (unique) [%s] MPART with appended UID\n",
               name.c_str());
      return;
    }
  unique_names.names.emplace_back(text);
  // The first use goes without a number, so counting starts at 1 for the second.
  unique_names.counters.push_back(1);
  name = text;
  log_info(by_tag ? "JT node name (unique) [%s] (TAG attr)\n" : "JT node name (unique) [%s] (MPART attr)\n",
           name.c_str());
}

// ---------------------------------------------------------------- file names of parts

namespace {

// A leaf of hybrid data: a reference (REFASSYNAME) to a JT file
// (REFASSYTYPE "jt") or to a part of another kind, named and filed through
// the external detail naming table; JT references join the hybrid table.
void set_hybrid_jt_filename(HEntity_definition* slots, int detail, JtkPart* part, JtkPartTable* hybrid) {
  log_debug("  Checking for Hybrid JT Files\n");
  const char* reference = nullptr;
  bool jt_reference = false;
  const ATTRIBUTES* a = slots[detail].attributes;
  for (int i = 0; a && i < a->count && !(reference && jt_reference); ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    const char* value = first_text(item);
    if (std::strcmp(item.name, "REFASSYNAME") == 0 && value) {
      reference = value;
      log_debug("    Found REFASSYNAME - %s\n", value);
    } else if (std::strcmp(item.name, "REFASSYTYPE") == 0) {
      // Another type ends the scan, so a reference to a part of another kind is seen only if
      // REFASSYNAME comes before REFASSYTYPE.
      if (!value || std::strcmp(value, "jt") != 0) break;
      jt_reference = true;
      log_debug("    Found REFASSYTYPE - JT\n");
    }
  }
  if (!reference) {
    log_error("Expected REFASSYNAME in GCO ID [%d]\n", detail);
    return;
  }
  const Jt_path_parts p = split_jt_path(reference);
  const std::string& table = run_settings.jt.ext_detail_naming;
  ExternalDetailNaming* naming = get_external_detail_naming(table.empty() ? nullptr : table.c_str());
  const char* found = p.has_extension ? join_name_extension(naming, p.base.c_str(), p.extension.c_str())
                                      : lookup_external_detail_name(naming, p.base.c_str());
  // Copied before the same table is asked again by makeFileName, so nothing below depends on the
  // returned pointer.
  const std::string mapped = found ? found : "";
  bool filed = false;
  if (found) {
    part->setName(JtkString(mapped));
    log_debug("    setName       - [%s]  %s (Renamed)\n", mapped.c_str(), jt_reference ? "JT Ref :" : "");
    if (!jt_reference) {
      std::string sanitised = mapped;
      if (jt_translation().names_sanitised && sanitize_node_name(sanitised))
        log_debug("    setName       - [%s]  (Sanitized)\n", sanitised.c_str());
      if (const char* file = makeFileName(naming, mapped.c_str(), 0)) {
        const std::string name = file;
        set_file_name(part, name);
        log_debug("    setJtFilename - [%s]  (Renamed)\n", name.c_str());
        filed = true;
      }
    }
  } else if (jt_reference) {
    part->setName(JtkString(p.base));
  }
  // Taken by JT references, mapped or not, and by other references still without a file name. The
  // file follows the base name of the reference, not the mapped name, and falls back to the whole
  // reference if the table gives nothing.
  if (!filed) {
    const char* file = makeFileName(naming, p.base.c_str(), 0);
    const std::string name = file ? file : reference;
    set_file_name(part, name);
    log_debug("    setJtFilename - [%s] (JT Node)\n", name.c_str());
  }
  if (jt_reference) {
    log_debug("    Add to Hybrid Table - [%s]\n", part->name().getString());
    // Added last, once node name and file name are both set.
    if (hybrid) hybrid->add(part);
  }
}

}  // namespace

// Applies the attributes in list order, and each match overwrites the one before. The last match
// therefore wins, except that MPARTNAME is ignored once a REFASSYNAME was seen.
void set_leaf_jt_filename(HEntity_definition* slots, int detail, JtkPart* part, JtkPartTable* hybrid) {
  const JtkString part_name = part->name();
  check_utf8(part_name, "Name of part is NOT UTF8 encoded \n");
  Jt_writer_settings& J = run_settings.jt;
  // For a normal write only hybrid data needs a file name here; other parts are left as they are.
  if (!J.assy_only && !run_settings.struct_read) {
    if (J.hybrid_jt) set_hybrid_jt_filename(slots, detail, part, hybrid);
    return;
  }
  const std::string T = tess_path();
  bool matched = false, refassy = false;
  const ATTRIBUTES* a = slots[detail].attributes;
  for (int i = 0; a && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    const char* value = first_text(item);
    if (!value) continue;
    std::string file;
    if (std::strcmp(item.name, "EXT_REF_PART") == 0) {
      // Joined before splitting, so directories within the value survive. Directory "./eng" and
      // base "bolt" give "./eng/bolt.jt".
      const Jt_path_parts p = split_jt_path(T + "/" + value);
      file = p.directory + "/" + p.base + ".jt";
    } else if (std::strcmp(item.name, "REFASSYNAME") == 0) {
      refassy = true;
      // Only the base name is kept, with no directory in front, unlike the other attributes.
      file = split_jt_path(value).base + ".jt";
    } else if (std::strcmp(item.name, "MPARTNAME") == 0 && !refassy) {
      file = T + "/" + value + ".jt";
    } else if (std::strcmp(item.name, "TAG") == 0) {
      file = T + "/" + value + ".jt";
    } else {
      continue;
    }
    set_file_name(part, file);
    matched = true;
  }
  if (!matched) {
    log_error("default part name to [%s]\n", part_name.getString());
    set_file_name(part, part_name.getString());
  }
}

// Follows the order rules of set_leaf_jt_filename, but does not look at TAG and has no default:
// without a match the part keeps the file name it had.
void make_external_part_reference(HEntity_definition* slots, int detail, JtkUnitHierarchy* part) {
  check_utf8(part->name(), "Name of part is NOT UTF8 encoded \n");
  const std::string T = tess_path();
  bool refassy = false;
  const ATTRIBUTES* a = slots[detail].attributes;
  for (int i = 0; a && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    const char* value = first_text(item);
    if (!value) continue;
    if (std::strcmp(item.name, "EXT_REF_PART") == 0) {
      const Jt_path_parts p = split_jt_path(T + "/" + value);
      set_file_name(part, p.directory + "/" + p.base + ".jt");
    } else if (std::strcmp(item.name, "REFASSYNAME") == 0) {
      refassy = true;
      set_file_name(part, split_jt_path(value).base + ".jt");
    } else if (std::strcmp(item.name, "MPARTNAME") == 0 && !refassy) {
      set_file_name(part, T + "/" + value + ".jt");
    }
  }
}

void make_jt_part_path(JtkUnitHierarchy* node, const std::string& sub_directory, const std::string& name,
                       JtkConfig* config, JtkCADExporter* exporter) {
  if (!config || !exporter) return;
  std::string sub = sub_directory, n = name;
  if (exporter->testOption(JtkNAME_SANITIZE) == 1) {
    sanitize_node_name(sub);
    sanitize_node_name(n);
  }
  // Per part, "eng" and "bolt" give "eng/bolt.jt"; full shatter gives "bolt.jt". Any other
  // structure leaves the file name alone.
  const int structure = exporter->getExportOption(JtkSTRUCTURE_MASK);
  if (structure == JtkPER_PART)
    set_file_name(node, sub + "/" + n + ".jt");
  else if (structure == JtkFULL_SHATTER)
    set_file_name(node, n + ".jt");
}

void export_jt_node(JtkCADExporter* exporter, JtkHierarchy* node) {
  if (exporter->exportJt(node) != Jtk_OK) {
    ++jt_error_count;
    log_screen("Error : JT Exporter failed\n");
    log_error("JT Exporter failed\n");
    account_write_failed("the JT export failed");
  }
  // Tests the total count, so an error from an earlier step is reported here even if this export
  // went well.
  if (jt_error_count != 0) log_screen("\nWrite Errors found - See progress File\n\n");
  log_continue("Export Complete...\n");
  // Both outputs are flushed so that the messages of this node are out before the next step
  // begins.
  std::fflush(stdout);
  if (std::FILE* f = progress_stream()) std::fflush(f);
}

int set_jt_export_path(JtkUnitHierarchy* node, const std::string& root, const std::string& sub_directory,
                       JtkConfig* config, JtkCADExporter* exporter) {
  // Runs even without a config or an exporter, so the node is read in each case.
  read_sub_assembly_node(node);
  if (!config || !exporter) return 0;
  std::string sub = sub_directory;
  if (exporter->testOption(JtkNAME_SANITIZE) == 1) sanitize_node_name(sub);
  const int structure = exporter->getExportOption(JtkSTRUCTURE_MASK);
  const Jt_writer_settings& J = run_settings.jt;
  std::string path;
  // Tested before the per-part case, so PLMXML-only and STEP BOM output goes to the root even when
  // the structure is per part. With any structure not covered here, nothing is exported.
  if (structure == JtkFULL_SHATTER || J.plmxml_only || J.write_stepbom)
    path = root;
  else if (structure == JtkPER_PART)
    path = root + "/" + sub;
  else
    return 0;
  log_debug("JT Export Path [%s]\n", path.c_str());
  exporter->setExportPath(JtkString(path));
  if (J.libra) exporter->setExportOption(60);
  log_debug("JT File Version [%d]\n", exporter->getExportOption(JtkVERSION_MASK));
  // This node is written as one file. The structure was read before the switch and is put back
  // after the export; otherwise the next node would be handled as monolithic.
  exporter->setExportOption(JtkMONOLITHIC);
  export_jt_node(exporter, node);
  exporter->setExportOption(structure);
  return 0;
}

// Exports the node in its own coordinates: its transform is replaced by the identity for the
// export and restored afterwards, whether or not the export succeeded.
int create_jt_transform(JtkHierarchy* node, const std::string& path, JtkConfig* config, JtkCADExporter* exporter) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  JtkTransform* kept = nullptr;
  node->getTransform(kept);
  // The extra reference keeps the transform alive while the node holds the identity instead. It is
  // given back only after the node has the transform again. A node that had none gets null back.
  if (kept) kept->ref();
  node->setTransform(JtkEntityFactory::createTransform(identity));
  if (config && exporter) {
    log_debug("JT Export Path [%s]\n", path.c_str());
    exporter->setExportPath(JtkString(path));
    if (run_settings.jt.libra) exporter->setExportOption(60);
    log_debug("JT File Version [%d]\n", exporter->getExportOption(JtkVERSION_MASK));
    export_jt_node(exporter, node);
  }
  node->setTransform(kept);
  if (kept) kept->unref();
  return 0;
}
